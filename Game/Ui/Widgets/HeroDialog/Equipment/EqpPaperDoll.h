#pragma once
// The rules of the hero paper doll, the turnable preview of the character on
// the equipment page: camera and native size by race, the projection, the
// render target size, the turn of a mouse drag, where a held item attaches
// to the model, and which weapon model paths it loads. Its lights are the
// character preview's rig (CHAR_PREVIEW_LIGHT_TABLE).

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

#include <cstdint>

constexpr float PAPER_DOLL_FAR = 5000.0f;
constexpr float PAPER_DOLL_FIELD_OF_VIEW = 0.3f;
constexpr float PAPER_DOLL_TURN_PER_UNIT = 0.003f;
constexpr uint32_t PAPER_DOLL_RACES = 5;

struct PaperDollCamera {
    float distance;
    float topFraction;
    float modelHeight;
};

// The perspective rectangle at the far distance, and the depth range.
struct PaperDollProjection {
    RectF rect;
    float nearDistance;
    float farDistance;
};

struct PaperDollWeaponTokens {
    uint64_t attach;
    uint64_t link;  // 0: none
};

// The camera of the race; race 0's (logged) for a race outside 0 to 4.
PaperDollCamera PaperDollRaceCamera(uint32_t race);
// The native size of the doll of the race; race 0's (logged) for another.
Vec2 PaperDollNativeSize(uint32_t race);
// The projection of a frame of the size; false for an empty frame.
bool PaperDollProject(float width, float height, float topFraction, PaperDollProjection* out);
// The render target of a frame: its size rounded, within the device limits, at least 1 x 1.
void PaperDollTargetSize(float width, float height, uint32_t maxWidth, uint32_t maxHeight, uint32_t* outWidth,
                         uint32_t* outHeight);
// The rotation after a horizontal mouse movement.
float PaperDollTurn(float rotation, float dx);
// Where a held item attaches: by item type, then weapon type, then the
// equipment slot it is in. Slots outside the rules are logged and attach at
// the back.
PaperDollWeaponTokens PaperDollAttachTokens(uint32_t itemType, uint32_t weaponType, uint32_t toolKind,
                                            uint32_t equipSlot);
// An off-hand item that is the main-hand item (a two-handed weapon) gets no model.
bool PaperDollShowsOffHand(const void* mainHand, const void* offHand);
// A weapon model path from content is loaded only when it is an archive
// file id path or a relative name under the data root: no absolute path, no
// drive, no "..".
bool PaperDollIsSafeModelPath(const wchar* path);
