/*
 * Holds shared UI helpers: drawing of framed, glowing and solid rectangles, rectangle and colour
 * arithmetic, item sounds, icon paths, window placement and small conversions. The drawing
 * functions set up a FrameContentParams and pass it to FrameAddContent once per piece; material
 * references obtained here are released after that. Most arithmetic helpers write to out and also
 * return it. Screen and texture y both grow upwards, which the slices, atlas cells and window
 * anchors rely on. Saving and restoring a window placement are inverse steps and have to change
 * together.
 */
#include "Game/Ui/Services/Common/Common.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Input/InputApi.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharConst.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Item/ItemConst.h"
#include "Game/Net/GcApi.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Services/DyeManager/DyeManager.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>

namespace {

// The glow reaches this far beyond the given rectangle, 41 at the left and right and 23 at the
// bottom and top.
constexpr float GLOW_MARGIN_X = 41.0f;
constexpr float GLOW_MARGIN_Y = 23.0f;
constexpr float GLOW_SQUARE = 512.0f;
constexpr float QUARTER_TURN = 1.5707964f;

uint32_t Channel(uint32_t colour, uint32_t shift) {
    return (colour >> shift) & 0xFF;
}

// Clamped before the cast, because converting a negative float to unsigned is undefined and a
// value above 255 would spill into the next channel. 0.5 gives 127.5, rounded to 128.
uint32_t ToByte(float fraction) {
    const float v = std::round(fraction * 255.0f);
    return v <= 0.0f ? 0u : v >= 255.0f ? 255u : static_cast<uint32_t>(v);
}

// Overwrites the rectangles in the caller's item and leaves its other settings, so material,
// colour and rotation carry over from piece to piece.
void AddPiece(uint32_t frameId, FrameContentParams& item, const RectF& model, const RectF& texture) {
    item.SetModelRect(model);
    item.SetTextureRect(texture);
    FrameAddContent(frameId, item);
}

// One glow layer: the material of two art files over the rectangle E, its
// two texture sets mapping E into the two reference squares.
void AddGlowLayer(uint32_t frameId, uint32_t layer, uint32_t file0, uint32_t file1, const RectF& e, uint32_t argb,
                  const RectF& set0, const RectF& set1) {
    wchar path0[FILE_ID_PATH_CHARS], path1[FILE_ID_PATH_CHARS];
    // If a path or the material cannot be had, this layer is left out without a message; the other
    // layer is still tried.
    if (!FileMakeIdPath(file0, path0) || !FileMakeIdPath(file1, path1))
        return;
    CIGrMaterial* material = UiGetMaterialCache()->GetMaterial(path0, path1, UI_CORNER_GLOW_SHADER);
    if (!material)
        return;
    FrameContentParams item;
    item.Init();
    item.SetLayer(layer);
    item.SetMaterial(material, {GLOW_SQUARE, GLOW_SQUARE});
    item.SetModelRect(e);
    item.SetColor(argb);
    item.SetTextureRectAt(0, set0, {0.0f, 0.0f});
    item.SetTextureRectAt(1, set1, {0.0f, 0.0f});
    FrameAddContent(frameId, item);
    // The reference from GetMaterial belongs to this function and is given back once the item has
    // been added.
    RefCountPtrRelease(material);
}

}  // namespace

// Cuts the texture into a 3 by 3 grid. The corners keep their size, the edge pieces stretch along
// one axis and the centre along both.
void UiCommonDrawNineSlice(uint32_t frameId, const FrameContentParams& templateItem, float borderX, float borderY) {
    FrameContentParams item = templateItem;
    // A copy, since AddPiece overwrites item.modelRect with the first piece.
    const RectF d = item.modelRect;
    ASSERTMSG(d.x1 - d.x0 >= borderX && d.y1 - d.y0 >= borderY,
              "destRect.x1 - destRect.x0 >= borderWidth.x && destRect.y1 - destRect.y0 >= borderWidth.y");
    // The border as a fraction of the texture: 16 of a 64 wide material gives u = 0.25, so the
    // middle column samples 0.25 to 0.75.
    const float u = borderX / item.materialDims.x;
    const float v = borderY / item.materialDims.y;
    const float bx = borderX, by = borderY;
    // Pairs of model and texture rectangle, the row at y1 first and each row from left to right.
    // Both halves of a pair have to name the same grid cell.
    const RectF pieces[9][2] = {
        {{d.x0, d.y1 - by, d.x0 + bx, d.y1}, {0, 1 - v, u, 1}},
        {{d.x0 + bx, d.y1 - by, d.x1 - bx, d.y1}, {u, 1 - v, 1 - u, 1}},
        {{d.x1 - bx, d.y1 - by, d.x1, d.y1}, {1 - u, 1 - v, 1, 1}},
        {{d.x0, d.y0 + by, d.x0 + bx, d.y1 - by}, {0, v, u, 1 - v}},
        {{d.x0 + bx, d.y0 + by, d.x1 - bx, d.y1 - by}, {u, v, 1 - u, 1 - v}},
        {{d.x1 - bx, d.y0 + by, d.x1, d.y1 - by}, {1 - u, v, 1, 1 - v}},
        {{d.x0, d.y0, d.x0 + bx, d.y0 + by}, {0, 0, u, v}},
        {{d.x0 + bx, d.y0, d.x1 - bx, d.y0 + by}, {u, 0, 1 - u, v}},
        {{d.x1 - bx, d.y0, d.x1, d.y0 + by}, {1 - u, 0, 1, v}},
    };
    for (const auto& piece : pieces)
        AddPiece(frameId, item, piece[0], piece[1]);
}

// Draws one strip of the texture along each side of the rectangle, centred on the edge so that
// half its height lies outside. Texture coordinates run past 1 along the strip, one repeat for
// each material width.
void UiCommonDrawEdgeBands(uint32_t frameId, const FrameContentParams& templateItem) {
    FrameContentParams item = templateItem;
    const RectF d = item.modelRect;
    const float w = item.materialDims.x, h = item.materialDims.y;
    const float half = h / 2.0f;
    // The start within the texture comes from the frame id, so different frames tend to show
    // different stretches while one frame keeps its own from draw to draw.
    const uint32_t hash = HashU32Bytes(&frameId);
    const uint32_t width = static_cast<uint32_t>(std::lround(w));
    // A material narrower than half a unit rounds to width 0, which must not reach the modulo.
    const float offset = width ? static_cast<float>(hash % width) : 0.0f;
    const float u0 = offset / w;
    const float across = (d.x1 - d.x0) / w;
    // Divided by the width, not the height, because the upright strips also run the texture's u
    // along their length: 512 high with a 256 wide material gives 2 repeats.
    const float up = (d.y1 - d.y0) / w;
    AddPiece(frameId, item, {d.x0, d.y0 - half, d.x1, d.y0 + half}, {u0, 0, u0 + across, 1});
    // Turned upside down against the strip at y0, so the texture's v = 1 side faces the inside of
    // the rectangle on both.
    AddPiece(frameId, item, {d.x0, d.y1 - half, d.x1, d.y1 + half}, {-u0, 1, across - u0, 0});
    // The upright strips are laid out flat, as long as the rectangle is high, and turned a quarter
    // about the middle of their starting end. The rotation stays set in item, so the two flat
    // strips have to be added first.
    item.SetRotationCenter(QUARTER_TURN, {0.0f, half});
    AddPiece(frameId, item, {d.x0, d.y0 - half, d.x0 + (d.y1 - d.y0), d.y0 + half}, {u0, 0, u0 + up, 1});
    AddPiece(frameId, item, {d.x1, d.y0 - half, d.x1 + (d.y1 - d.y0), d.y0 + half}, {-u0, 1, up - u0, 0});
}

void UiCommonDrawCornerGlow(uint32_t frameId, uint32_t firstLayer, uint32_t secondLayer, const RectF& rect,
                            float opacity) {
    // Opacity has to lie in 0 to 1, as nothing here clamps it. The cast truncates: 0.5 gives 127.
    const uint32_t alpha = static_cast<uint32_t>(opacity * 255.0f);
    const uint32_t argb = (alpha << 24) | 0x00FFFFFFu;
    const RectF e = {rect.x0 - GLOW_MARGIN_X, rect.y0 - GLOW_MARGIN_Y, rect.x1 + GLOW_MARGIN_X,
                     rect.y1 + GLOW_MARGIN_Y};
    // The two reference squares sit in opposite corners of the enlarged rectangle, a at x0 and y1,
    // b at x1 and y0.
    const RectF a = {e.x0, e.y1 - GLOW_SQUARE, e.x0 + GLOW_SQUARE, e.y1};
    const RectF b = {e.x1 - GLOW_SQUARE, e.y0, e.x1, e.y0 + GLOW_SQUARE};
    RectF ta, tb;
    // Expresses E in units of each square. With E 1024 wide and 512 high, ta is {0, 0, 2, 1} and
    // tb is {-1, 0, 1, 1}, so each texture fills its own 512 square and the rest of E lies outside
    // 0 to 1.
    MathRectToUnit(&ta, a, e);
    MathRectToUnit(&tb, b, e);
    AddGlowLayer(frameId, firstLayer, UI_CORNER_GLOW_FILES[0], UI_CORNER_GLOW_FILES[1], e, argb, ta, tb);
    // The second layer swaps the squares: its first file sits at b and its second at a.
    AddGlowLayer(frameId, secondLayer, UI_CORNER_GLOW_FILES[2], UI_CORNER_GLOW_FILES[3], e, argb, tb, ta);
}

namespace {

// Three rows of four, the last column being the shift. The shift keeps the texture's centre in
// place: (0.5, 0.5) maps to (0.5, 0.5) for any angle, and the third coordinate passes through
// unchanged.
float* RotationMatrix(float out[12], float c, float s) {
    const float rows[12] = {c, -s, 0, s / 2 - c / 2 + 0.5f, s, c, 0, 0.5f - (s / 2 + c / 2), 0, 0, 1, 0};
    for (uint32_t i = 0; i < 12; ++i)
        out[i] = rows[i];
    return out;
}

}  // namespace

float* UiUvRotateAngle(float out[12], float radians) {
    return RotationMatrix(out, std::cos(radians), std::sin(radians));
}

// Takes the cosine from the sine table one step further on, which gives exact 0 and 1 where
// std::cos of a quarter turn leaves a small remainder. Turns wrap at 4. One turn has c = 0 and s =
// 1, so (u, v) becomes (1 - v, u).
float* UiUvRotateQuarter(float out[12], uint32_t quarterTurns) {
    static const float SINES[4] = {0, 1, 0, -1};
    return RotationMatrix(out, SINES[(quarterTurns + 1) % 4], SINES[quarterTurns % 4]);
}

// Cells count from left to right, starting with the top row, while texture y grows upwards, hence
// the subtraction from the image height. In a 256 by 128 image with cells of 64, cell 5 is column
// 1 of row 1 and gives {0.25, 0, 0.5, 0.5}.
RectF* UiAtlasCellUvRect(RectF* out, uint32_t cell, const Vec2& imageSize, const Vec2& cellSize) {
    const uint32_t columns = static_cast<uint32_t>(imageSize.x / cellSize.x);
    ASSERTMSG(columns, "columns");
    // A cell wider than the image gives no columns; cell 0 is then used instead of dividing by
    // zero.
    const uint32_t column = columns ? cell % columns : 0;
    const uint32_t row = columns ? cell / columns : 0;
    *out = {column * cellSize.x / imageSize.x, (imageSize.y - cellSize.y * (row + 1)) / imageSize.y,
            (column * cellSize.x + cellSize.x) / imageSize.x, (imageSize.y - cellSize.y * row) / imageSize.y};
    return out;
}

RectF* MathRectDivide(RectF* out, const Vec2& size, const RectF& rect) {
    *out = {rect.x0 / size.x, rect.y0 / size.y, rect.x1 / size.x, rect.y1 / size.y};
    return out;
}

// t is not clamped: 0 gives a, 1 gives b, and values outside extend the line beyond them, unlike
// in UiColorLerp.
RectF* MathRectLerp(RectF* out, const RectF& a, const RectF& b, float t) {
    const float s = 1.0f - t;
    *out = {a.x0 * s + b.x0 * t, a.y0 * s + b.y0 * t, a.x1 * s + b.x1 * t, a.y1 * s + b.y1 * t};
    return out;
}

// Finds the scale and shift that carry a onto b and applies them to the rectangle from the origin
// to size. With a = {10, 10, 20, 20}, b = {0, 0, 1, 1} and size 40 by 40 the scale is 0.1, the
// shift -1 and the result {-1, -1, 3, 3}. The sides of a are divisors and must not be zero.
RectF* MathRectMapExtent(RectF* out, const RectF& b, const Vec2& size, const RectF& a) {
    ASSERTMSG(MathRectIsValid(a), "MathRectIsValid(rect)");
    ASSERTMSG(MathRectIsValid(b), "MathRectIsValid(rect)");
    const float sx = (b.x1 - b.x0) / (a.x1 - a.x0);
    const float sy = (b.y1 - b.y0) / (a.y1 - a.y0);
    const float ox = b.x0 - a.x0 * sx;
    const float oy = b.y0 - a.y0 * sy;
    *out = {ox, oy, ox + size.x * sx, oy + size.y * sy};
    return out;
}

// Gives rect in coordinates where frame runs from 0 to 1. Parts of rect outside the frame come out
// below 0 or above 1, which the corner glow uses. The frame needs a width and a height, as both
// are divisors.
RectF* MathRectToUnit(RectF* out, const RectF& frame, const RectF& rect) {
    ASSERTMSG(MathRectIsValid(frame), "MathRectIsValid(rect)");
    const float w = frame.x1 - frame.x0, h = frame.y1 - frame.y0;
    *out = {(rect.x0 - frame.x0) / w, (rect.y0 - frame.y0) / h, (rect.x1 - frame.x0) / w, (rect.y1 - frame.y0) / h};
    return out;
}

uint32_t* UiColorLerp(uint32_t* out, uint32_t a, uint32_t b, float t) {
    // With t held to 0 to 1 a blended channel stays within its two ends; beyond that it could
    // leave its 8 bits and disturb its neighbours. Alpha is blended like the rest: 16 and 32 at t
    // = 0.25 give 20.
    t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    uint32_t result = 0;
    for (uint32_t shift = 0; shift < 32; shift += 8) {
        const float ca = static_cast<float>(Channel(a, shift)), cb = static_cast<float>(Channel(b, shift));
        result |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
    }
    *out = result;
    return out;
}

// Changes saturation first, then pulls colours close in hue to key towards tint. A null saturation
// skips the first step, and the second needs both key and tint. The alpha of colour is kept.
uint32_t* UiColorAdjust(uint32_t* out, uint32_t colour, const float* saturation, const uint32_t* key,
                        const uint32_t* tint) {
    const float in[3] = {Channel(colour, 16) / 255.0f, Channel(colour, 8) / 255.0f, Channel(colour, 0) / 255.0f};
    float c[3] = {in[0], in[1], in[2]};
    // The brightness of the input; the weights add up to 1, so a grey has its own value as l and
    // the saturation step leaves it alone. A saturation of 0 gives grey, 1 no change.
    const float l = 0.2125f * in[0] + 0.7154f * in[1] + 0.0721f * in[2];
    if (saturation) {
        for (float& v : c)
            v = l + (v - l) * *saturation;
    }
    if (key && tint) {
        // Dividing by the mean compares the proportions of the channels and not their brightness.
        // Black has no proportions, so its mean is replaced by 1 and the ratios become 0.
        float m = (in[0] + in[1] + in[2]) / 3.0f;
        if (m < 1e-6f)
            m = 1.0f;
        float k3[3];
        for (uint32_t i = 0; i < 3; ++i)
            k3[i] = std::max(Channel(*key, 16 - 8 * i) / 255.0f, 0.004f);
        const float km = (k3[0] + k3[1] + k3[2]) / 3.0f;
        float d = 0.0f;
        for (uint32_t i = 0; i < 3; ++i)
            d += std::fabs(in[i] / m - k3[i] / km);
        d /= 3.0f;
        d = d < 0.0f ? 0.0f : d > 1.0f ? 1.0f : d;
        float k = 1.0f - d;
        // A complete mismatch has to stay out of pow: with a key alpha of 0 the exponent is 0 and
        // pow(0, 0) is 1, which would tint it fully. The key's alpha sets how quickly the effect
        // falls off with distance, the tint's alpha its strength.
        if (k >= 1e-6f)
            k = std::pow(k, Channel(*key, 24) / 255.0f) * (Channel(*tint, 24) / 255.0f);
        for (uint32_t i = 0; i < 3; ++i) {
            const float t = Channel(*tint, 16 - 8 * i) / 255.0f;
            // Moves the channel by the share k towards the tint scaled to the input's brightness;
            // k = 1 replaces it, k = 0 leaves the saturation result.
            c[i] += k * (l * t - c[i]);
        }
    }
    *out = (colour & 0xFF000000u) | ToByte(c[0]) << 16 | ToByte(c[1]) << 8 | ToByte(c[2]);
    return out;
}

void UiSpringStepClamped(UiClampedSpring* clamped, float seconds) {
    CSpringDamper& spring = clamped->spring;
    // Taken before Update, since the crossing test below needs the side of the target the step
    // started from.
    const float before = spring.m_value;
    spring.Update(seconds);
    const float value = spring.m_value < 0.0f ? 0.0f : spring.m_value > 1.0f ? 1.0f : spring.m_value;
    if (value != spring.m_value) {
        spring.m_value = value;
        // Without this the spring would keep pushing against the bound it has just been held to.
        spring.m_velocity = 0.0f;
    }
    // Negative when the step began on one side of the target and ended on the other: from 0.4 to
    // 0.55 with target 0.5 gives -0.1 * 0.05. The value then stops at the target, so no overshoot
    // is seen.
    const bool crossed = (before - spring.m_target) * (spring.m_value - spring.m_target) < 0.0f;
    if (std::fabs(spring.m_value - spring.m_target) < clamped->snapDistance || crossed) {
        spring.m_value = spring.m_target;
        spring.m_velocity = 0.0f;
    }
}

//============================================================================
// Item sounds
//============================================================================

namespace {

using SoundTriple = uint32_t[UI_ITEM_SOUND_TYPES];

// A triple holds one sound id for each sound type, in the order of the soundType that
// UiPlayItemSound takes as its index.
constexpr SoundTriple SOUNDS_DEFAULT = {97, 82, 112};
constexpr SoundTriple SOUNDS_LIGHT = {95, 80, 110};
constexpr SoundTriple SOUNDS_MEDIUM = {98, 83, 113};
constexpr SoundTriple SOUNDS_HEAVY = {102, 87, 117};
constexpr SoundTriple SOUNDS_ARMOR_OTHER = {101, 86, 116};
constexpr SoundTriple SOUNDS_CONSUMABLE = {96, 81, 111};
constexpr SoundTriple SOUNDS_MECHANICAL = {100, 85, 115};
constexpr SoundTriple SOUNDS_SMALL = {93, 78, 108};
constexpr SoundTriple SOUNDS_PAPER = {104, 89, 119};
constexpr SoundTriple SOUNDS_RANGED = {107, 92, 122};
constexpr SoundTriple SOUNDS_MELEE = {103, 88, 118};
// Played in addition to the item's own sound, not in its place.
constexpr SoundTriple SOUNDS_LEGENDARY = {105, 90, 120};

constexpr uint32_t RARITY_LEGENDARY = 6;
constexpr uint32_t WEIGHT_MEDIUM = 2;
constexpr uint32_t WEIGHT_HEAVY = 3;

// Weapon types: Sword, Hammer, BowLong, BowShort, Axe, Dagger, Greatsword,
// Mace, Pistol, Polearm, Rifle, Scepter, Staff, Focus, Torch, Warhorn,
// Shield, BundleSmall, BundleLarge, Harpoon, Speargun, Trident (then Toy).
const uint32_t* WeaponSounds(uint32_t weaponType) {
    // Indexed by the weapon type, so the entries have to follow the order listed above. A type
    // past the end, such as Toy, gets the heavy sounds.
    static const uint32_t* const table[] = {
        SOUNDS_MELEE,  SOUNDS_MELEE,  SOUNDS_RANGED,     SOUNDS_RANGED,     SOUNDS_MELEE,      SOUNDS_MELEE,
        SOUNDS_MELEE,  SOUNDS_MELEE,  SOUNDS_MECHANICAL, SOUNDS_MELEE,      SOUNDS_MECHANICAL, SOUNDS_RANGED,
        SOUNDS_RANGED, SOUNDS_RANGED, SOUNDS_RANGED,     SOUNDS_RANGED,     SOUNDS_RANGED,     SOUNDS_HEAVY,
        SOUNDS_HEAVY,  SOUNDS_MELEE,  SOUNDS_MECHANICAL, SOUNDS_MELEE,
    };
    return weaponType < std::size(table) ? table[weaponType] : SOUNDS_HEAVY;
}

// Classes 0 and 1 count as light, 2 as medium, 3 as heavy, and anything higher gets its own set.
const uint32_t* ArmorSounds(uint32_t weightClass) {
    if (weightClass < WEIGHT_MEDIUM)
        return SOUNDS_LIGHT;
    if (weightClass == WEIGHT_MEDIUM)
        return SOUNDS_MEDIUM;
    return weightClass == WEIGHT_HEAVY ? SOUNDS_HEAVY : SOUNDS_ARMOR_OTHER;
}

// Null means that an armor, consumable or weapon item lacks the part its type calls for. A type
// without a case of its own still has the default sounds.
const uint32_t* ItemSounds(const Content::CItemDef* itemDef) {
    using namespace ConstItem;
    switch (itemDef->GetType()) {
        case ITEM_TYPE_ARMOR: {
            const Content::CItemArmor* armor = itemDef->GetItemArmor();
            if (!armor) {
                LogPrintf(LOG_ERROR, "Ui: an armor item without its armor part (armor); no sound");
                return nullptr;
            }
            return ArmorSounds(armor->GetWeightClass());
        }
        case ITEM_TYPE_BAG:
            return SOUNDS_LIGHT;
        case ITEM_TYPE_CONSUMABLE:
            if (!itemDef->GetItemConsumable()) {
                LogPrintf(LOG_ERROR, "Ui: a consumable item without its consumable part (consumable); no sound");
                return nullptr;
            }
            return SOUNDS_CONSUMABLE;
        case ITEM_TYPE_CONTAINER:
            return SOUNDS_MEDIUM;
        case ITEM_TYPE_GIZMO:
            return SOUNDS_MECHANICAL;
        case ITEM_TYPE_KEY:
        case ITEM_TYPE_TRINKET:
            return SOUNDS_SMALL;
        case ITEM_TYPE_PAGE:
        case ITEM_TYPE_TRAIT_GUIDE:
            return SOUNDS_PAPER;
        case ITEM_TYPE_TOOL:
            return SOUNDS_HEAVY;
        case ITEM_TYPE_WEAPON: {
            const Content::CItemWeapon* weapon = itemDef->GetItemWeapon();
            if (!weapon) {
                LogPrintf(LOG_ERROR, "Ui: a weapon item without its weapon part (weapon); no sound");
                return nullptr;
            }
            return WeaponSounds(weapon->GetType());
        }
        default:
            return SOUNDS_DEFAULT;
    }
}

void PlayEntry(uint32_t sound) {
    if (sound != UI_ITEM_SOUND_NONE)
        AuPlayUiSound(sound);
}

}  // namespace

// On false, for a null item or one missing its part, out is left as it was.
bool UiItemSoundTriple(const Content::CItemDef* itemDef, uint32_t out[UI_ITEM_SOUND_TYPES]) {
    ASSERTMSG(itemDef, "itemDef");
    const uint32_t* sounds = itemDef ? ItemSounds(itemDef) : nullptr;
    if (!sounds)
        return false;
    std::copy(sounds, sounds + UI_ITEM_SOUND_TYPES, out);
    return true;
}

void UiPlayItemSound(const Content::CItemDef* itemDef, uint32_t soundType) {
    ASSERTMSG(soundType < UI_ITEM_SOUND_TYPES, "soundType < UI_ITEM_SOUND_TYPES");
    uint32_t sounds[UI_ITEM_SOUND_TYPES];
    // The assertions may let execution go on, so a bad type or a null item ends here without a
    // sound.
    if (soundType >= UI_ITEM_SOUND_TYPES || !UiItemSoundTriple(itemDef, sounds))
        return;
    PlayEntry(sounds[soundType]);
    // itemDef is not null at this point, because UiItemSoundTriple returns false for null.
    if (itemDef->GetRarity() == RARITY_LEGENDARY)
        PlayEntry(SOUNDS_LEGENDARY[soundType]);
}

//============================================================================
// Icons and dye colours
//============================================================================

namespace {

// Armorsmith, Cook, Enchanter, Huntsman, Jeweler, Leatherworker, Tailor,
// Weaponsmith.
constexpr FileId DISCIPLINE_ICONS[UI_CRAFTING_DISCIPLINES] = {356494, 356496, 356495, 356497,
                                                               356498, 356499, 356500, 356501};
constexpr uint32_t PROFESSIONS = 8;
// Small and large, for professions 1 to 8.
constexpr FileId PROFESSION_ICONS[PROFESSIONS][2] = {
    {111338, 111339}, {111347, 111348}, {111336, 111337}, {111344, 111345},
    {101556, 111346}, {111334, 111335}, {111340, 111341}, {111342, 111343},
};

// The path of an icon, kept for the process.
struct IconPath {
    wchar path[FILE_ID_PATH_CHARS];
    bool made;
};

// Builds the path on first use and returns the same buffer afterwards. A failure leaves made
// false, so the next call tries again. The pointer stays valid because the callers' tables are
// static.
const wchar* PathOf(IconPath& icon, FileId fileId) {
    if (!icon.made)
        icon.made = FileMakeIdPath(fileId, icon.path);
    return icon.made ? icon.path : nullptr;
}

}  // namespace

const wchar* UiCraftingDisciplineIcon(uint32_t discipline) {
    // Static storage starts zeroed, so made is false for every icon.
    static IconPath s_paths[UI_CRAFTING_DISCIPLINES];
    if (discipline >= UI_CRAFTING_DISCIPLINES) {
        LogPrintf(LOG_ERROR, "Ui: No valid case for switch variable 'discipline' (%u)", discipline);
        return nullptr;
    }
    return PathOf(s_paths[discipline], DISCIPLINE_ICONS[discipline]);
}

const wchar* UiProfessionIcon(uint32_t profession, bool large) {
    static IconPath s_paths[PROFESSIONS][2];
    if (profession < 1 || profession > PROFESSIONS) {
        // Profession 0 returns null without an error message, while numbers above 8 are logged.
        if (profession != 0)
            LogPrintf(LOG_ERROR, "Ui: No valid case for switch variable 'profession' (%u)", profession);
        return nullptr;
    }
    if (!ConstCharProfessionIsValid(profession))
        return nullptr;
    // Selects the column, 0 for small and 1 for large; professions count from 1, so profession 1
    // in large reads PROFESSION_ICONS[0][1], which is 111339.
    const uint32_t size = large ? 1 : 0;
    return PathOf(s_paths[profession - 1][size], PROFESSION_ICONS[profession - 1][size]);
}

bool UiDyeColorToRgb(uint8_t out[4], const Content::CColorDef* colorDef, uint32_t materialIndex) {
    ASSERTMSG(colorDef, "colorDef");
    if (!colorDef)
        return false;
    return DyeColorToRgbMaterial(out, colorDef, materialIndex);
}

// The same conversion with material index 1.
bool UiDyeColorToRgbDefault(uint8_t out[4], const Content::CColorDef* colorDef) {
    return UiDyeColorToRgb(out, colorDef, 1);
}

//============================================================================
// Window placement
//============================================================================

void UiWindowPlacementFromRect(PrefWindow* out, const Vec2& position, const Vec2& size, bool callerFlag) {
    // On each axis the window is tied to the nearest of the two screen edges and the centre, and
    // its sides are stored relative to that. It then keeps its distance to the anchor when the
    // root size changes.
    const Vec2 root = FrameGetRootSize();
    const float x = position.x, y = position.y, w = size.x, h = size.y;
    const float W = root.x, H = root.y;
    // Flags of 0 mean centred on both axes; the branches below add an edge.
    PrefWindow placement = {};

    const float left = x;
    const float right = W - (x + w);
    const float horzCentre = std::fabs(W * 0.5f - (x + w * 0.5f));
    // The comparisons are strict, so a tie falls to the centre. With a root 1000 wide, x = 100 and
    // w = 200 the distances are 100, 700 and 300, and the window is tied to the left.
    if (left < right && left < horzCentre) {
        placement.flags |= PREF_WINDOW_FLAG_LEFT;
        placement.left = x;
        placement.right = x + w;
    } else if (left > right && right < horzCentre) {
        placement.flags |= PREF_WINDOW_FLAG_RIGHT;
        // Both sides are measured from the right edge, so left is the larger number. In a root of
        // 1000, x = 750 and w = 200 store 250 and 50.
        placement.left = W - x;
        placement.right = W - (x + w);
    } else {
        placement.left = x - W * 0.5f;
        placement.right = x + w - W * 0.5f;
    }

    // y grows upwards from the bottom of the screen, so y itself is the gap below the window.
    const float bottom = y;
    const float top = H - (y + h);
    const float vertCentre = std::fabs(H * 0.5f - (y + h * 0.5f));
    if (bottom > top && top < vertCentre) {
        placement.flags |= PREF_WINDOW_FLAG_TOP;
        // Measured down from the top edge, so bottom is the larger: H = 800, y = 500 and h = 250
        // store top 50 and bottom 300.
        placement.top = H - (y + h);
        placement.bottom = H - y;
    } else if (bottom < top && bottom < vertCentre) {
        placement.flags |= PREF_WINDOW_FLAG_BOTTOM;
        placement.bottom = y;
        placement.top = y + h;
    } else {
        placement.bottom = y - H * 0.5f;
        placement.top = y + h - H * 0.5f;
    }
    if (callerFlag)
        placement.flags |= PREF_WINDOW_FLAG_INITIAL;
    *out = placement;
}

// Undoes UiWindowPlacementFromRect for the current root size. If both flags of an axis are set,
// left wins over right and top over bottom.
void UiWindowPlacementToRect(const PrefWindow& placement, Vec2* position, Vec2* size) {
    const Vec2 root = FrameGetRootSize();
    const float W = root.x, H = root.y;
    const float hStart = placement.left, hEnd = placement.right;
    const float vStart = placement.bottom, vEnd = placement.top;
    if (placement.flags & PREF_WINDOW_FLAG_LEFT) {
        position->x = hStart;
        size->x = hEnd - hStart;
    } else if (placement.flags & PREF_WINDOW_FLAG_RIGHT) {
        // The stored sides are distances from the right edge: 250 and 50 in a root now 1200 wide
        // give x = 950 and a width of 200, again 50 from the edge.
        position->x = W - hStart;
        size->x = hStart - hEnd;
    } else {
        position->x = hStart + W * 0.5f;
        size->x = hEnd - hStart;
    }
    if (placement.flags & PREF_WINDOW_FLAG_TOP) {
        // Both values count down from the top, so the height is bottom minus top, the reverse of
        // the other two cases.
        position->y = H - vStart;
        size->y = vStart - vEnd;
    } else if (placement.flags & PREF_WINDOW_FLAG_BOTTOM) {
        position->y = vStart;
        size->y = vEnd - vStart;
    } else {
        position->y = H * 0.5f + vStart;
        size->y = vEnd - vStart;
    }
}

void UiWindowPlacementLoad(uint32_t pref, Vec2* position, Vec2* size) {
    // These values hold if PrefGetWindow leaves them unchanged. They give position 0, 0 and size
    // 0, 0 for every root size, so a caller can recognise a missing placement by its empty size.
    PrefWindow placement = {PREF_WINDOW_FLAG_LEFT | PREF_WINDOW_FLAG_BOTTOM, 0.0f, 0.0f, 0.0f, 0.0f};
    PrefGetWindow(pref, &placement);
    // The preference file is outside data: a value that is not a number
    // counts as no saved placement.
    if (!std::isfinite(placement.left) || !std::isfinite(placement.top) || !std::isfinite(placement.right) ||
        !std::isfinite(placement.bottom))
        placement = {PREF_WINDOW_FLAG_LEFT | PREF_WINDOW_FLAG_BOTTOM, 0.0f, 0.0f, 0.0f, 0.0f};
    UiWindowPlacementToRect(placement, position, size);
}

//============================================================================
// Coins, character slots, margins, mouse buttons
//============================================================================

uint32_t UiCoinsJoin(uint32_t copper, uint32_t silver, uint32_t gold) {
    // 3 copper, 2 silver and 1 gold give 10203. The sum is 32 bits wide, so gold from 429497
    // upwards wraps around.
    return gold * 10000 + silver * 100 + copper;
}

void UiCoinsSplit(uint32_t amount, uint32_t* copper, uint32_t* silver, uint32_t* gold) {
    ConstItem::SplitCoins(amount, copper, silver, gold);
}

uint32_t UiCharacterSlotCount() {
    constexpr uint32_t BASE_CHARACTER_SLOTS = 5;
    constexpr uint32_t ACCOUNT_EXTRA_SLOTS = 1;
    // The account feature's value is added as a number of further slots.
    return BASE_CHARACTER_SLOTS + GcApiGetAccountFeature(ACCOUNT_EXTRA_SLOTS);
}

void UiCommonDrawSolid(uint32_t frameId, uint32_t layer, const RectF& rect, uint32_t argb) {
    // Splits the colour with its lowest byte first: blue, green, red, alpha.
    const uint8_t colour[4] = {static_cast<uint8_t>(argb), static_cast<uint8_t>(argb >> 8),
                               static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 24)};
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    // Without a cache or a material nothing is drawn.
    CIGrMaterial* material = cache ? cache->GetSolidMaterial(colour, UI_SHADER_SOLID) : nullptr;
    if (!material)
        return;
    FrameContentParams params;
    params.Init();
    params.SetLayer(layer);
    params.SetMaterialDefault(material);
    params.SetModelRect(rect);
    FrameAddContent(frameId, params);
    // Released after the add, as the reference from GetSolidMaterial belongs to this function.
    RefCountPtrRelease(material);
}

void UiDrawInsetBackground(uint32_t frameId, uint32_t layer, uint32_t variant, const RectF& rect, float opacity) {
    (void)variant;
    // An empty or inverted rectangle draws nothing.
    if (rect.x1 <= rect.x0 || rect.y1 <= rect.y0)
        return;
    const float clamped = opacity < 0.0f ? 0.0f : (opacity > 1.0f ? 1.0f : opacity);
    // Dark grey whose alpha reaches 192 at full opacity, so what lies behind still shows through;
    // 0.5 gives 96. The clamp above keeps the alpha within its byte.
    UiCommonDrawSolid(frameId, layer, rect, static_cast<uint32_t>(192.0f * clamped) << 24 | 0x101010u);
}

// The four calls work on the same margins one after another, so each starts from what the one
// before it left.
void UiMarginsInset(RectF* margins, float left, float right, float top, float bottom) {
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, margins, left);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, margins, right);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, margins, top);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, margins, bottom);
}

uint32_t UiIsMouseSwapped() {
    return InputIsMouseSwapped() ? 1 : 0;
}

// Sets the state instead of toggling it: passing 1 twice leaves the buttons swapped, and 0
// restores them.
void UiSwapMouseButton(uint32_t swap) {
    InputSetMouseSwapped(swap != 0);
}
