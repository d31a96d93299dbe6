/*
 * Builds the rule tables at compile time, answers lookups into them, and turns seconds and file
 * times into coded text. The tables are constexpr, so static_asserts can check their end values
 * during the build and nothing writes to them at run time. Level getters go through Get, which
 * asserts the index before reading. Formatting is split in two: ConstTimeDurationUnit,
 * ConstTimeClockParts and ConstTimeOfDayParts do the arithmetic, and the Format functions pass
 * those parts to the text encoder, widening digits to 16 bits first.
 */
#include "Game/Content/ConstTables.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Text/Text.h"

#include <array>

namespace {

// Ids 1 to 8 are stored at 0 to 7, hence the minus one at each access.
constexpr uint32_t PROFESSIONS = 8;

// The order is the weapon type number that callers pass, so a name can't move without changing the
// meaning of their numbers: GREATSWORD is 6, the bundles are 17 and 18 as in the header, and TOY
// is 22, the last index below CONST_WEAPON_TYPES.
enum EWeapon : uint32_t {
    SWORD, HAMMER, BOW_LONG, BOW_SHORT, AXE, DAGGER, GREATSWORD, MACE, PISTOL, POLEARM, RIFLE, SCEPTER,
    STAFF, FOCUS, TORCH, WARHORN, SHIELD, BUNDLE_SMALL, BUNDLE_LARGE, HARPOON, SPEARGUN, TRIDENT, TOY,
};

using Proficiency = std::array<std::array<std::array<uint32_t, 2>, CONST_WEAPON_TYPES>, PROFESSIONS>;

// Starts from all zeros, which means not usable, and marks the listed pairs with level 1. The
// exceptions come afterwards and overwrite those marks.
constexpr Proficiency MakeProficiency() {
    Proficiency table{};
    // One row covers one hand of one profession; hand 0 is the main hand and 1 the off hand, the
    // same index the table uses last.
    struct Usable {
        uint32_t profession;
        uint32_t hand;
        uint32_t weapons[10];
        // Must equal the number of names listed. Unfilled slots of weapons are zero, and zero is
        // SWORD, so a count that is too high would grant a sword, while one too low drops the last
        // names.
        uint32_t count;
    };
    // A row holds at most ten weapons, and the main hand of profession 2 fills all ten; an
    // eleventh needs a larger array.
    constexpr Usable usable[] = {
        {1, 0, {SWORD, HAMMER, GREATSWORD, MACE, SCEPTER, STAFF, HARPOON, TRIDENT, TOY}, 9},
        {1, 1, {FOCUS, TORCH, SHIELD}, 3},
        {2, 0, {SWORD, HAMMER, BOW_LONG, AXE, GREATSWORD, MACE, RIFLE, HARPOON, SPEARGUN, TOY}, 10},
        {2, 1, {SWORD, AXE, MACE, WARHORN, SHIELD}, 5},
        {3, 0, {PISTOL, RIFLE, SPEARGUN, TOY}, 4},
        {3, 1, {PISTOL, SHIELD}, 2},
        {4, 0, {SWORD, BOW_LONG, BOW_SHORT, AXE, GREATSWORD, HARPOON, SPEARGUN, TOY}, 8},
        {4, 1, {AXE, DAGGER, TORCH, WARHORN}, 4},
        {5, 0, {SWORD, BOW_SHORT, DAGGER, PISTOL, HARPOON, SPEARGUN, TOY}, 7},
        {5, 1, {DAGGER, PISTOL}, 2},
        {6, 0, {DAGGER, SCEPTER, STAFF, TRIDENT, TOY}, 5},
        {6, 1, {DAGGER, FOCUS}, 2},
        {7, 0, {SWORD, GREATSWORD, SCEPTER, STAFF, HARPOON, TRIDENT, TOY}, 7},
        {7, 1, {SWORD, PISTOL, FOCUS, TORCH}, 4},
        {8, 0, {AXE, DAGGER, SCEPTER, STAFF, HARPOON, TRIDENT, TOY}, 7},
        {8, 1, {DAGGER, FOCUS, WARHORN}, 3},
    };
    for (const Usable& u : usable) {
        for (uint32_t i = 0; i < u.count; ++i)
            table[u.profession - 1][u.weapons[i]][u.hand] = 1;
    }
    // Has to follow the loop, which has just written 1 here. ConstProficiencyGet(7, 6, 0)
    // therefore gives 10.
    table[7 - 1][GREATSWORD][0] = 10;
    // Both bundles are open to each profession in either hand from level 1, so the rows above
    // leave them out.
    for (auto& profession : table) {
        profession[BUNDLE_SMALL] = {1, 1};
        profession[BUNDLE_LARGE] = {1, 1};
    }
    return table;
}

// Evaluated by the compiler, so a row with an index outside the table fails the build.
constexpr Proficiency PROFICIENCY = MakeProficiency();

using Lut = std::array<uint32_t, CONST_LEVELS>;

// Each level adds the step of its band: bands[i] = {last level, step}.
template <size_t N>
constexpr Lut Stepped(uint32_t start, const uint32_t (&bands)[N][2]) {
    Lut lut{};
    // Level 0 takes the start value as it is; the bands apply from level 1.
    lut[0] = start;
    for (uint32_t level = 1; level < CONST_LEVELS; ++level) {
        // Stays 0 for a level past the last band, which would leave the curve flat there. The last
        // band of each list in use therefore ends at 100.
        uint32_t step = 0;
        // The first band that reaches the level wins, so the bands must be listed by rising last
        // level.
        for (const auto& band : bands) {
            if (level <= band[0]) {
                step = band[1];
                break;
            }
        }
        // With HEALTH_BANDS, levels 1 to 19 add 20 each and give 380 at level 19; level 20 falls
        // into the next band and adds 50, giving 430.
        lut[level] = lut[level - 1] + step;
    }
    return lut;
}

// Straight lines between the values at every tenth level, rounded to a
// multiple of unit.
constexpr Lut Tenths(const uint32_t (&points)[11], uint32_t unit = 1) {
    Lut lut{};
    for (uint32_t level = 0; level < CONST_LEVELS; ++level) {
        const uint32_t low = level / 10;
        const uint32_t at = level % 10;
        const uint32_t a = points[low];
        // On a tenth level the upper point isn't needed. At level 100 low is 10, the last index,
        // so reading low + 1 would run past the array.
        const uint32_t b = at ? points[low + 1] : a;
        // The difference is unsigned, so the points must not fall. Adding 5 before dividing by 10
        // rounds to the nearest whole: level 5 between 5 and 62 gives 5 + (57 * 5 + 5) / 10 = 34.
        const uint32_t value = a + ((b - a) * at + 5) / 10;
        // With unit 1 this changes nothing. With unit 10, level 3 between 80 and 200 first gives
        // 116, then (116 + 5) / 10 * 10 = 120.
        lut[level] = (value + unit / 2) / unit * unit;
    }
    return lut;
}

// Written out level by level, with 0 at both level 0 and level 1. From level 76 each entry is
// 44565 above the one before. A missing entry would shift the rest and leave a zero at the end,
// which the check of EXPERIENCE[100] below catches.
constexpr Lut EXPERIENCE = {
    0,       0,       400,     1000,    1800,    2900,    4400,    6400,    9000,    12100,   15600,   20800,
    25200,   30100,   35500,   41400,   47800,   54700,   62100,   70000,   78400,   87300,   96800,   106800,
    117400,  128500,  140200,  152500,  165300,  178700,  192700,  207300,  222500,  238300,  254700,  271700,
    289300,  307500,  326300,  345700,  365800,  386500,  407800,  429800,  452400,  475700,  499600,  524200,
    549400,  575300,  601800,  629000,  656900,  685500,  714700,  744600,  775200,  806500,  838500,  871200,
    904500,  938500,  973200,  1008600, 1044800, 1081700, 1119300, 1157600, 1196600, 1236300, 1276700, 1317900,
    1359800, 1402400, 1445800, 1489900, 1534465, 1579030, 1623595, 1668160, 1712725, 1757290, 1801855, 1846420,
    1890985, 1935550, 1980115, 2024680, 2069245, 2113810, 2158375, 2202940, 2247505, 2292070, 2336635, 2381200,
    2425765, 2470330, 2514895, 2559460, 2604025,
};

constexpr Lut MakeUpgradeBase() {
    Lut lut{};
    lut[0] = 150;
    for (uint32_t level = 1; level < CONST_LEVELS; ++level) {
        // The step grows by 6 every ten levels: 12 for levels 1 to 9, 18 from level 10, so level 9
        // holds 258 and level 10 holds 276. It reaches 60 at level 80, and the limit takes effect
        // from level 90, where the formula would give 66.
        const uint32_t step = 12 + 6 * (level / 10);
        lut[level] = lut[level - 1] + (step < 60 ? step : 60);
    }
    return lut;
}

// The same pattern without a limit: levels 1 to 9 add 4 and reach 56, level 10 adds 6 for 62, and
// level 100 adds 24.
constexpr Lut MakeAttributeBase() {
    Lut lut{};
    lut[0] = 20;
    for (uint32_t level = 1; level < CONST_LEVELS; ++level)
        lut[level] = lut[level - 1] + 4 + 2 * (level / 10);
    return lut;
}

// Level 39 ends its band at 1380, and level 40 adds 100 for 1480.
constexpr uint32_t HEALTH_BANDS[][2] = {{19, 20}, {39, 50}, {59, 100}, {79, 150}, {100, 200}};
constexpr uint32_t ITEM_POWER_BANDS[][2] = {{9, 3},   {19, 5},  {29, 6},  {39, 8},  {49, 9},
                                            {59, 11}, {69, 12}, {79, 14}, {100, 15}};

constexpr Lut PLAYER_HEALTH = Stepped(0, HEALTH_BANDS);
// Starts at 170, so level 9 holds 197 and level 10, the first with step 5, holds 202.
constexpr Lut PLAYER_ITEM_POWER = Stepped(170, ITEM_POWER_BANDS);
constexpr Lut UPGRADE_BASE = MakeUpgradeBase();
constexpr Lut ATTRIBUTE_BASE = MakeAttributeBase();
// The eleven points are the values at levels 0, 10, 20 and so on to 100, and come out of Tenths
// unchanged.
constexpr Lut MONSTER_ATTRIBUTE = Tenths({5, 62, 124, 206, 339, 516, 744, 1028, 1374, 1786, 2237});
constexpr Lut MONSTER_DEFENSE = Tenths({123, 175, 255, 354, 482, 629, 804, 1000, 1223, 1463, 1703});
constexpr Lut MONSTER_POWER = Tenths({112, 194, 331, 528, 805, 1164, 1626, 2195, 2891, 3707, 4602});
// Rounded to tens. The points are themselves multiples of ten, so the rounding moves just the
// levels between them.
constexpr Lut ATTRIBUTE_MAX = Tenths({80, 200, 370, 590, 860, 1190, 1580, 2010, 2500, 3050, 3660}, 10);
constexpr Lut ITEM_DEFENSE = Tenths({115, 162, 232, 319, 431, 560, 714, 885, 1081, 1291, 1501});

// These sums depend on every step before them, so a changed band or start value stops the build
// until the expected end is changed too.
static_assert(PLAYER_HEALTH[100] == 10580);
static_assert(PLAYER_ITEM_POWER[100] == 1162);
static_assert(UPGRADE_BASE[100] == 4038);
static_assert(ATTRIBUTE_BASE[100] == 1340);
static_assert(EXPERIENCE[75] == 1489900 && EXPERIENCE[100] == 2604025);

// Tenths of a point: 10 at level 0, each level adds 1..5 by band.
constexpr uint32_t CRITICAL_BANDS[][2] = {{20, 1}, {40, 2}, {60, 3}, {80, 4}, {100, 5}};
// Kept as whole tenths so that the steps add up exactly; the getter divides once at the end. Level
// 20 holds 10 + 20 = 30, which reads as 3.0.
constexpr Lut CRITICAL_TENTHS = Stepped(10, CRITICAL_BANDS);
static_assert(CRITICAL_TENTHS[100] == 310);

// The shared bounds check of the level getters. The assertion text comes from the caller, so a
// failure tells which getter was given the bad level.
uint32_t Get(const Lut& lut, uint32_t level, const char* assertion) {
    ASSERTMSG(level < lut.size(), assertion);
    return lut[level];
}

// Indexed by EConstTimeUnit and falling in size, which the search in ConstTimeDurationUnit relies
// on. A year counts 365 days and a month 30, whatever the calendar says.
constexpr uint32_t UNIT_SECONDS[CONST_TIME_UNITS] = {31536000, 2592000, 604800, 86400, 3600, 60, 1};

}  // namespace

// Profession 0 and 9 assert, as neither has a row. Any nonzero offHand selects the off hand.
uint32_t ConstProficiencyGet(uint32_t profession, uint32_t weaponType, uint32_t offHand) {
    ASSERTMSG(profession > CONST_PROFESSION_NONE && profession < CONST_PROFESSION_MONSTER,
              "profession > CHAR_PROFESSION_NONE && profession < CHAR_PROFESSION_MONSTER");
    ASSERTMSG(weaponType < CONST_WEAPON_TYPES, "weaponType < Content::ITEM_WEAPON_TYPES");
    return PROFICIENCY[profession - 1][weaponType][offHand ? 1 : 0];
}

float ConstTableGetCriticalDefense(uint32_t level) {
    return static_cast<float>(Get(CRITICAL_TENTHS, level, "level < arrsize(s_criticalDefenseLut)")) / 10.0f;
}
uint32_t ConstTableGetExperienceForLevel(uint32_t level) {
    return Get(EXPERIENCE, level, "level < arrsize(s_experienceForLevelLut)");
}
uint32_t ConstTableGetItemUpgradeAttributeBase(uint32_t level) {
    return Get(UPGRADE_BASE, level, "level < arrsize(s_itemUpgradeAttributeBaseLut)");
}
uint32_t ConstTableGetMonsterAttribute(uint32_t level) {
    return Get(MONSTER_ATTRIBUTE, level, "level < arrsize(s_monsterAttributeLut)");
}
uint32_t ConstTableGetMonsterDefense(uint32_t level) {
    return Get(MONSTER_DEFENSE, level, "level < arrsize(s_monsterDefenseLut)");
}
// Reads the same table as ConstTableGetPlayerHealth, so a change to HEALTH_BANDS moves both; they
// differ in their assertion text.
uint32_t ConstTableGetMonsterHealth(uint32_t level) {
    return Get(PLAYER_HEALTH, level, "level < arrsize(s_monsterHealthLut)");
}
uint32_t ConstTableGetMonsterPower(uint32_t level) {
    return Get(MONSTER_POWER, level, "level < arrsize(s_monsterPowerLut)");
}
uint32_t ConstTableGetPlayerAttributeBase(uint32_t level) {
    return Get(ATTRIBUTE_BASE, level, "level < arrsize(s_playerAttributeBaseLut)");
}
uint32_t ConstTableGetPlayerAttributeMax(uint32_t level) {
    return Get(ATTRIBUTE_MAX, level, "level < arrsize(s_playerAttributeMaxLut)");
}
uint32_t ConstTableGetPlayerHealth(uint32_t level) {
    return Get(PLAYER_HEALTH, level, "level < arrsize(s_playerHealthLut)");
}
uint32_t ConstTableGetPlayerItemDefense(uint32_t level) {
    return Get(ITEM_DEFENSE, level, "level < arrsize(s_playerItemDefenseLut)");
}
uint32_t ConstTableGetPlayerItemPower(uint32_t level) {
    return Get(PLAYER_ITEM_POWER, level, "level < arrsize(s_playerItemPowerLut)");
}

uint32_t ConstTimeUnitSeconds(uint32_t unit) {
    ASSERT(unit < CONST_TIME_UNITS);
    return UNIT_SECONDS[unit];
}

// Walks from years down to the first unit that fits, and drops the remainder. 86399 is one second
// short of a day, so it becomes unit hours with count 23.
uint32_t ConstTimeDurationUnit(uint32_t seconds, uint32_t* count) {
    uint32_t unit = 0;
    // The first condition stops the walk at seconds, so a duration of 0 gives unit seconds and
    // count 0 without reading past the table.
    while (unit + 1 < CONST_TIME_UNITS && seconds < UNIT_SECONDS[unit])
        ++unit;
    // Callers that want just the unit may pass null.
    if (count)
        *count = seconds / UNIT_SECONDS[unit];
    return unit;
}

namespace {

// The unit's text is encoded by itself and goes into the outer text as a segment, next to the
// count as a number.
const wchar* FormatDuration(uint32_t seconds, const std::array<uint32_t, CONST_TIME_UNITS>& unitTexts) {
    constexpr uint32_t TEXT_DURATION = 49177;
    uint32_t count = 0;
    const uint32_t unit = ConstTimeDurationUnit(seconds, &count);
    return TextEncodeIdArgs(TEXT_DURATION, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, count),
                                            TextParamString(TEXT_PARAM_SEGMENT_FIRST, TextEncodeId(unitTexts[unit]))});
}

// "%02u" digits of a clock part as 16-bit text.
void Widen(const char* in, wchar* out, uint32_t chars) {
    uint32_t i = 0;
    // Stops one short of chars to keep room for the terminator below, which is written in every
    // case, so chars must be at least 1.
    for (; in[i] && i + 1 < chars; ++i)
        out[i] = static_cast<wchar>(in[i]);
    out[i] = 0;
}

}  // namespace

const wchar* ConstTimeFormatDuration(uint32_t seconds) {
    // In the order of EConstTimeUnit, years first, because FormatDuration indexes it with the
    // unit.
    static constexpr std::array<uint32_t, CONST_TIME_UNITS> UNIT_TEXTS = {46769, 46369, 47796, 46447,
                                                                          47713, 47578, 47687};
    return FormatDuration(seconds, UNIT_TEXTS);
}

const wchar* ConstTimeFormatDurationAlt(uint32_t seconds) {
    static constexpr std::array<uint32_t, CONST_TIME_UNITS> UNIT_TEXTS = {49318, 49161, 47307, 49355,
                                                                          48222, 48963, 47546};
    return FormatDuration(seconds, UNIT_TEXTS);
}

const wchar* ConstTimeFormatClock(uint32_t seconds) {
    constexpr uint32_t TEXT_MINUTES = 46818;
    constexpr uint32_t TEXT_HOURS = 48612;
    ConstClockText clock;
    ConstTimeClockParts(seconds, &clock);
    // As large as the matching fields of ConstClockText, so Widen cuts nothing off.
    wchar hours[12], minutes[4], secs[4];
    Widen(clock.hours, hours, 12);
    Widen(clock.minutes, minutes, 4);
    Widen(clock.seconds, secs, 4);
    // ConstTimeClockParts leaves hours empty below one hour, and that picks the text. Minutes and
    // seconds keep the same parameter slots in both texts.
    if (!hours[0])
        return TextEncodeIdArgs(TEXT_MINUTES, {TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, minutes),
                                               TextParamString(TEXT_PARAM_LITERAL_FIRST + 2, secs)});
    return TextEncodeIdArgs(TEXT_HOURS, {TextParamString(TEXT_PARAM_LITERAL_FIRST, hours),
                                         TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, minutes),
                                         TextParamString(TEXT_PARAM_LITERAL_FIRST + 2, secs)});
}

const wchar* ConstTimeGetMonthName(uint32_t month, uint32_t form) {
    // Month names have no text of their own; they go through the literal text.
    constexpr uint32_t TEXT_LITERAL = 49787;
    // Column 0 is a filler that lets the month number index the row directly; the assertion on
    // month keeps it from being read.
    static constexpr const wchar* s_monthStr[2][13] = {
        {u"", u"January", u"February", u"March", u"April", u"May", u"June", u"July", u"August", u"September",
         u"October", u"November", u"December"},
        {u"", u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun", u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"}};
    ASSERTMSG(month, "month");
    ASSERTMSG(month < std::size(s_monthStr[0]), "month < arrsize(s_monthStr)");
    return TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, s_monthStr[form ? 1 : 0][month])});
}

// Hours aren't wrapped at a day: 90000 seconds give "25". The largest input gives seven digits,
// which fit the field.
void ConstTimeClockParts(uint32_t seconds, ConstClockText* out) {
    StrPrintf(out->minutes, sizeof(out->minutes), "%02u", (seconds % 3600) / 60);
    StrPrintf(out->seconds, sizeof(out->seconds), "%02u", seconds % 60);
    if (seconds / 3600)
        StrPrintf(out->hours, sizeof(out->hours), "%02u", seconds / 3600);
    else
        out->hours[0] = 0;
}

void ConstTimeOfDayParts(uint32_t hour, uint32_t minute, uint32_t flags, char hourText[4], char minuteText[4],
                         bool* pm) {
    const bool use24 = (flags & CONST_TIME_USE24) != 0;
    const bool showAmPm = (flags & CONST_TIME_SHOW_AM_PM) != 0;
    // AM and PM make sense with twelve hours alone, so asking for both forms asserts.
    ASSERTMSG(!showAmPm || !use24, "!showAmPm || !use24");
    uint32_t shown = hour % 24;
    if (!use24) {
        // Hours 0 and 12 both leave 0 here and are shown as 12, while 19 becomes 7.
        shown %= 12;
        if (!shown)
            shown = 12;
    }
    StrPrintf(hourText, 4, (flags & CONST_TIME_PAD_HOURS) ? "%02u" : "%u", shown);
    StrPrintf(minuteText, 4, "%02u", minute % 60);
    // Taken from the full hour, since shown may have lost the half of the day. It is set whatever
    // the flags are, and pm may be null.
    if (pm)
        *pm = hour % 24 >= 12;
}

namespace {

// Shifts to local time before splitting, so that the day, month and year can change along with the
// hour.
TimeDesc LocalTimeOf(uint64_t fileTime) {
    TimeDesc desc{};
    TimeFileTimeToDesc(&desc, TimeFileTimeToLocal(fileTime));
    return desc;
}

}  // namespace

const wchar* ConstTimeFormatDate(uint64_t fileTime) {
    const TimeDesc date = LocalTimeOf(fileTime);
    return TextEncodeIdArgs(CONST_TEXT_DATE, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, static_cast<uint32_t>(date.day)),
                                              TextParamNumber(TEXT_PARAM_NUMERIC_FIRST + 1, static_cast<uint32_t>(date.month)),
                                              TextParamNumber(TEXT_PARAM_NUMERIC_FIRST + 2, static_cast<uint32_t>(date.year))});
}

const wchar* ConstTimeFormatTimeOfDay(const TimeDesc& time, uint32_t flags) {
    char hourText[4], minuteText[4];
    bool pm = false;
    ConstTimeOfDayParts(static_cast<uint32_t>(time.hour), static_cast<uint32_t>(time.minute), flags, hourText,
                        minuteText, &pm);
    wchar hour[4], minute[4];
    Widen(hourText, hour, 4);
    Widen(minuteText, minute, 4);
    const TextParam hourParam = TextParamString(TEXT_PARAM_LITERAL_FIRST, hour);
    const TextParam minuteParam = TextParamString(TEXT_PARAM_LITERAL_FIRST + 1, minute);
    if (!(flags & CONST_TIME_SHOW_AM_PM))
        return TextEncodeIdArgs(CONST_TEXT_TIME_OF_DAY, {hourParam, minuteParam});
    // The AM or PM text is itself a coded text, so it goes in as a segment; the offset 2 puts it
    // after the hour and minute at 0 and 1.
    const wchar* amPm = TextEncodeId(pm ? CONST_TEXT_PM : CONST_TEXT_AM);
    return TextEncodeIdArgs(CONST_TEXT_TIME_OF_DAY_AM_PM,
                            {hourParam, minuteParam, TextParamString(TEXT_PARAM_SEGMENT_FIRST + 2, amPm)});
}

const wchar* ConstTimeFormatFileTimeOfDay(uint64_t fileTime, uint32_t flags) {
    return ConstTimeFormatTimeOfDay(LocalTimeOf(fileTime), flags);
}
