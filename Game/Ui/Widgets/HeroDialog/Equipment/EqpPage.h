#pragma once
// The equipment page of the hero dialog: the controlled character's
// equipment, its two outfit buttons and the dye controls, cross-faded
// between the normal arrangement, those of outfits 1 and 2, and dye mode.

#include "Engine/Frame/Frame.h"

#include <cstdint>

enum : int32_t {
    EQP_PAGE_CHILD_OUTFIT_0 = 1,
    EQP_PAGE_CHILD_OUTFIT_1 = 2,
    EQP_PAGE_CHILD_ERASER = 3,
    EQP_PAGE_CHILD_DYE_REVERT = 4,
    // The bank of the armour worn outside the outfits.
    EQP_PAGE_CHILD_BANK_ARMOR = 19,
};

// Message of the page: p1 the inventory (CharClient::CInventory*) to show.
constexpr uint32_t EQP_PAGE_MSG_SET_INVENTORY = 71;

namespace Ui::Equipment {

// A value that moves toward its target at the rate that makes every move
// last the duration.
struct CFadeAnimator {
    float duration = 0.0f;
    float value = 0.0f;
    float target = 0.0f;
    float rate = 1.0f;

    void SetTarget(float t);
    // Value and target at once, without a fade.
    void Set(float v);
    void Step(float dt);
};

}  // namespace Ui::Equipment

int32_t EqpPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The page's fades (p outfit 1, q outfit 2, d dye mode), for tests.
void EqpPageGetFades(FrameId page, float* p, float* q, float* d);
