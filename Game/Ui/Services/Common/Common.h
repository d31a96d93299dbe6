#pragma once
// Drawing and geometry helpers of the UI widgets: a nine-part bordered
// image, decorative edge bands, a two-layer corner glow, texture-coordinate
// rotations and atlas cells, rectangle mappings, colour blends and a
// clamped spring step. The drawing helpers add items to a frame's content.

#include "Core/Basics/SpringDamper.h"
#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

struct FrameContentParams;

// A spring whose value stays in 0..1 and snaps to its target within the
// snap distance.
struct UiClampedSpring {
    CSpringDamper spring;
    float snapDistance;
};

// Nine items: corners keep their texel size, edges stretch along one axis,
// the centre along both. The template's model rectangle must be at least
// the two borders wide and high.
void UiCommonDrawNineSlice(uint32_t frameId, const FrameContentParams& item, float borderX, float borderY);
// A band of the template's image along each edge of its model rectangle,
// tiled from a start that depends on the frame id.
void UiCommonDrawEdgeBands(uint32_t frameId, const FrameContentParams& item);
// The glow around a rectangle, on two layers, with an opacity of 0..1.
void UiCommonDrawCornerGlow(uint32_t frameId, uint32_t firstLayer, uint32_t secondLayer, const RectF& rect,
                            float opacity);

// 3 x 4 texture matrices: a rotation about the texture's centre by an
// angle, or by quarter turns.
float* UiUvRotateAngle(float out[12], float radians);
float* UiUvRotateQuarter(float out[12], uint32_t quarterTurns);
// The texture rectangle of cell n of an atlas of equal cells, left to right
// and from the top row down (v grows upwards).
RectF* UiAtlasCellUvRect(RectF* out, uint32_t cell, const Vec2& imageSize, const Vec2& cellSize);

RectF* MathRectDivide(RectF* out, const Vec2& size, const RectF& rect);
RectF* MathRectLerp(RectF* out, const RectF& a, const RectF& b, float t);
// The rectangle (0, 0)-(size) carried from the space of a into that of b.
RectF* MathRectMapExtent(RectF* out, const RectF& b, const Vec2& size, const RectF& a);
// rect in the unit space of frame.
RectF* MathRectToUnit(RectF* out, const RectF& frame, const RectF& rect);

// Colours are 0xAARRGGBB words.
uint32_t* UiColorLerp(uint32_t* out, uint32_t a, uint32_t b, float t);
// Saturation about the luminance, then a tint of the parts near a key
// colour; each adjustment only when given.
uint32_t* UiColorAdjust(uint32_t* out, uint32_t colour, const float* saturation, const uint32_t* key,
                        const uint32_t* tint);
void UiSpringStepClamped(UiClampedSpring* spring, float seconds);

// Art files and shader of the corner glow.
constexpr uint32_t UI_CORNER_GLOW_FILES[4] = {110820, 110821, 110818, 110819};
constexpr uint32_t UI_CORNER_GLOW_SHADER = 25;

//============================================================================
// Item sounds, icons, dye colours, window placement, coins, character slots,
// margins and the mouse buttons
//============================================================================

namespace Content {
struct CColorDef;
struct CItemDef;
}  // namespace Content
struct PrefWindow;

// Sound types: 0 removed or moved, 1 equipped or received, 2 used.
constexpr uint32_t UI_ITEM_SOUND_TYPES = 3;
// The entry of a sound triple that plays nothing.
constexpr uint32_t UI_ITEM_SOUND_NONE = 156;

// Plays the item type's UI sound and, for a Legendary item, the Legendary
// one after it. A definition whose type part is missing is logged and plays
// nothing.
void UiPlayItemSound(const Content::CItemDef* itemDef, uint32_t soundType);
// The three sounds of an item's type (false, logged, without its part).
bool UiItemSoundTriple(const Content::CItemDef* itemDef, uint32_t out[UI_ITEM_SOUND_TYPES]);

constexpr uint32_t UI_CRAFTING_DISCIPLINES = 8;
// The icon art path of a crafting discipline (0 to 7); null (logged) for
// another.
const wchar* UiCraftingDisciplineIcon(uint32_t discipline);
// The small or large icon of a profession (1 to 8); null for a profession
// that is not valid.
const wchar* UiProfessionIcon(uint32_t profession, bool large);

// The displayed colour {r, g, b, 255} of a dye for a material index (1 by
// default); false, out untouched, without the dye palette.
bool UiDyeColorToRgb(uint8_t out[4], const Content::CColorDef* colorDef, uint32_t materialIndex);
bool UiDyeColorToRgbDefault(uint8_t out[4], const Content::CColorDef* colorDef);

// The saved placement of a window at position (bottom-left, y up) and size:
// each axis is kept relative to the nearest edge or the centre.
void UiWindowPlacementFromRect(PrefWindow* out, const Vec2& position, const Vec2& size, bool callerFlag);
// The position and size of a placement on the current root frame.
void UiWindowPlacementToRect(const PrefWindow& placement, Vec2* position, Vec2* size);
// The same for a window preference (0 to 3) as the preferences hold it.
void UiWindowPlacementLoad(uint32_t pref, Vec2* position, Vec2* size);

// gold x 10000 + silver x 100 + copper, and back.
uint32_t UiCoinsJoin(uint32_t copper, uint32_t silver, uint32_t gold);
void UiCoinsSplit(uint32_t amount, uint32_t* copper, uint32_t* silver, uint32_t* gold);

// The account's character slots: 5 plus its extra slots (account record 1).
uint32_t UiCharacterSlotCount();

// The margins moved inward on each edge by its amount.
void UiMarginsInset(RectF* margins, float left, float right, float top, float bottom);
// A quad of one colour (0xAARRGGBB) over rect on the layer.
void UiCommonDrawSolid(uint32_t frameId, uint32_t layer, const RectF& rect, uint32_t argb);
// The inset panel background over rect on the layer, at the opacity.
// No art is named for the inset panel: one dark solid quad for every
// variant.
void UiDrawInsetBackground(uint32_t frameId, uint32_t layer, uint32_t variant, const RectF& rect, float opacity);

// The process's own mouse-button swap (buttons 0 and 2 exchanged before the
// frame system sees them); the desktop's pointer map is never changed.
uint32_t UiIsMouseSwapped();
void UiSwapMouseButton(uint32_t swap);
