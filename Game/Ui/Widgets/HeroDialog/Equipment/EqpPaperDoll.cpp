/*
 * Supplies the numeric and selection rules of the paper doll as free functions that keep no state,
 * so they can be called in any order. Race lookups pass through one checked index into two
 * parallel tables, the projection and target size are worked out from a frame's width and height,
 * and the attach rules take the first match in a fixed order of tests. Input outside the rules
 * ends in a fallback value or a false result, never in a read past a table.
 */
#include "Game/Ui/Widgets/HeroDialog/Equipment/EqpPaperDoll.h"

#include "Core/Platform/Common/Log.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>

namespace {

// Rows are in race order and pair with those of NATIVE_SIZES. When PAPER_DOLL_RACES grows both
// tables need a new row, because a missing one is zero-filled without a compile error.
constexpr PaperDollCamera CAMERAS[PAPER_DOLL_RACES] = {
    {310.0f, 0.46f, 37.0f}, {510.0f, 0.51f, 73.0f}, {360.0f, 0.69f, 70.0f},
    {510.0f, 0.67f, 96.0f}, {360.0f, 0.62f, 64.0f},
};

constexpr Vec2 NATIVE_SIZES[PAPER_DOLL_RACES] = {
    {300.0f, 400.0f}, {400.0f, 400.0f}, {250.0f, 400.0f}, {320.0f, 400.0f}, {250.0f, 400.0f},
};


constexpr uint32_t ITEM_TYPE_BACK = 1;
constexpr uint32_t ITEM_TYPE_GATHERING = 6;

constexpr PaperDollWeaponTokens BACK = {0x058C229169363D03ull, 0};
constexpr PaperDollWeaponTokens TOOL = {0x0000047051441D32ull, 0x000004705104C8F2ull};
constexpr PaperDollWeaponTokens MAIN_HAND = {0x058C229169363D0Cull, 0x00000B184577D26Cull};
constexpr PaperDollWeaponTokens OFF_HAND = {0x058C229169363D12ull, 0x00000B184577D272ull};
constexpr PaperDollWeaponTokens SLOT_MAIN = {0x0041289169363D0Cull, 0x000000825177D26Cull};
constexpr PaperDollWeaponTokens SLOT_OFF = {0x0041289169363D12ull, 0x000000825177D272ull};

uint32_t CheckedRace(uint32_t race) {
    if (race < PAPER_DOLL_RACES)
        return race;
    LogPrintf(LOG_ERROR, "Ui: the paper doll has no camera for race %u", race);
    return 0;
}

bool OneOf(uint32_t value, std::initializer_list<uint32_t> set) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

}  // namespace

PaperDollCamera PaperDollRaceCamera(uint32_t race) {
    return CAMERAS[CheckedRace(race)];
}

Vec2 PaperDollNativeSize(uint32_t race) {
    return NATIVE_SIZES[CheckedRace(race)];
}

bool PaperDollProject(float width, float height, float topFraction, PaperDollProjection* out) {
    // The negated comparisons also reject NaN, which a plain test for <= 0 would let through. On
    // false, out is left untouched.
    if (!(width > 0.0f) || !(height > 0.0f))
        return false;
    const float a = width / height;
    // d is half the diagonal of the far rectangle, so the field of view runs from corner to
    // corner. With half height f and half width f * a, Pythagoras gives f. For 300 x 400, a is
    // 0.75, d about 755.7, f about 604.5 and g about 453.4.
    const float d = PAPER_DOLL_FAR * std::tan(PAPER_DOLL_FIELD_OF_VIEW / 2.0f);
    const float f = d / std::sqrt(a * a + 1.0f);
    const float g = f * a;
    // The height stays 2f whatever the fraction, which only moves the view axis: 0.46 puts 46% of
    // the height on the negative y side.
    out->rect = {-g, -2.0f * f * topFraction, g, 2.0f * f * (1.0f - topFraction)};
    out->nearDistance = PAPER_DOLL_FAR / 4096.0f;
    out->farDistance = PAPER_DOLL_FAR;
    return true;
}

void PaperDollTargetSize(float width, float height, uint32_t maxWidth, uint32_t maxHeight, uint32_t* outWidth,
                         uint32_t* outHeight) {
    auto fit = [](float v, uint32_t limit) {
        // Converting NaN or an oversized float to an integer is undefined, so the value is made
        // finite here and bounded before the cast. Infinity becomes 1, not the limit.
        const float rounded = std::isfinite(v) ? std::round(std::max(v, 1.0f)) : 1.0f;
        const float bound = static_cast<float>(std::max(limit, 1u));
        return static_cast<uint32_t>(std::min(rounded, bound));
    };
    *outWidth = fit(width, maxWidth);
    *outHeight = fit(height, maxHeight);
}

float PaperDollTurn(float rotation, float dx) {
    return rotation + dx * PAPER_DOLL_TURN_PER_UNIT;
}

PaperDollWeaponTokens PaperDollAttachTokens(uint32_t itemType, uint32_t weaponType, uint32_t toolKind,
                                            uint32_t equipSlot) {
    if (itemType == ITEM_TYPE_BACK || weaponType == 16)
        return BACK;
    // A tool kind of 3 or more falls through to the later rules, so the slot can still place it.
    if (itemType == ITEM_TYPE_GATHERING && toolKind < 3)
        return TOOL;
    if (OneOf(weaponType, {1, 9, 12, 19, 21}))
        return MAIN_HAND;
    if (OneOf(weaponType, {2, 3, 6, 10, 20}))
        return OFF_HAND;
    // Weapon type 22 wins over the slot: in slot 30 it takes SLOT_MAIN, though that slot alone
    // would give SLOT_OFF.
    if (weaponType == 22 || OneOf(equipSlot, {26, 27, 29, 31, 50, 52}))
        return SLOT_MAIN;
    if (OneOf(equipSlot, {28, 30, 32, 51, 53}))
        return SLOT_OFF;
    if (OneOf(equipSlot, {24, 25, 48, 49})) {
        LogPrintf(LOG_ERROR, "Ui: the aquatic weapon in slot %u has weapon type %u, which attaches nowhere",
                  equipSlot, weaponType);
        return SLOT_MAIN;
    }
    LogPrintf(LOG_ERROR, "Ui: an item in equipment slot %u has no weapon attach point; it goes on the back",
              equipSlot);
    return BACK;
}

bool PaperDollShowsOffHand(const void* mainHand, const void* offHand) {
    return offHand && offHand != mainHand;
}

bool PaperDollIsSafeModelPath(const wchar* path) {
    if (!path || !path[0])
        return false;
    if (FileConvertPathToId(path, nullptr))
        return true;
    if (path[0] == u'/' || path[0] == u'\\' || (path[0] && path[1] == u':'))
        return false;
    // A ".." component anywhere (between separators or at either end).
    const wchar* part = path;
    for (const wchar* p = path;; ++p) {
        // The terminator counts as a separator, so a closing ".." is caught too. Only a component
        // of exactly two dots is refused; "..sword" passes.
        if (*p == u'/' || *p == u'\\' || *p == 0) {
            if (p - part == 2 && part[0] == u'.' && part[1] == u'.')
                return false;
            if (*p == 0)
                break;
            part = p + 1;
        } else if (*p == u':') {
            return false;
        }
    }
    return true;
}
