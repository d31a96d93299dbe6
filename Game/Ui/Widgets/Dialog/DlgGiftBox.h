#pragma once
// The gift box dialog (dialog 11): asks the server to open a gift box and
// meanwhile spins a wheel of six reward pictures drawn at random from the
// box's reward table; when the reward arrives the wheel slows down and stops
// on it, and 3 seconds later the reward's information is shown.

#include "Core/Collections/Array.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrRect.h"

#include <cfloat>

namespace Content {
struct CRewardTableDef;
class IContentDef;
}  // namespace Content

enum : int32_t {
    GIFT_BOX_CHILD_LOWER_FRAME = 0,
    GIFT_BOX_CHILD_UPPER_FRAME = 1,
    GIFT_BOX_CHILD_TEXT = 2,
    GIFT_BOX_CHILD_SELECTOR = 3,
    GIFT_BOX_CHILD_POINTER = 4,
    GIFT_BOX_CHILD_ITEM_INFO = 5,
    GIFT_BOX_CHILD_BONUS_ITEM = 6,
    GIFT_BOX_CHILD_BONUS_POINTER = 7,
    GIFT_BOX_CHILD_BONUS_FRAME = 8,
    GIFT_BOX_CHILD_BONUS_TEXT = 9,
};
constexpr uint32_t GIFT_BOX_CELLS = 6;
// The cell that shows the result once the wheel stops.
constexpr uint32_t GIFT_BOX_RESULT_CELL = 4;

namespace Ui::DialogGiftBox {

// The wheel: a position on [0, 6) turning at a speed of at most 12
// positions a second; with a target it decelerates to stop on it.
class CWheel {
public:
    static constexpr float LENGTH = 6.0f;
    static constexpr float MAX_SPEED = 12.0f;
    static constexpr float NO_TARGET = FLT_MAX;

    void Advance(float seconds);

    float m_acceleration = 0.0f;
    float m_position = 0.0f;
    float m_target = NO_TARGET;
    float m_speed = 0.0f;
};

// A reward picked from the table, every item definition equally likely;
// null (logged) for a table without any.
const Content::IContentDef* PickRandomReward(const Content::CRewardTableDef* table);

// The pointer's four small arrows, 8 units long, at the middle of each
// edge of rect and pointing inward, as solid strips 2 units deep that
// narrow from 8 units at the edge to 2 at the tip (top, bottom, left,
// right; four strips each).
void PointerArrowStrips(const RectF& rect, TFArray<RectF>* strips);

}  // namespace Ui::DialogGiftBox

// Control message 71 carries the gift box item's id.
int32_t DlgGiftBoxProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The wheel of pictures (child 3 of the dialog); for tests, its state
// (0 to 3), the definition of each cell and its wheel.
int32_t DlgGiftBoxSelectorProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
uint32_t DlgGiftBoxSelectorState(FrameId selector);
const Content::IContentDef* DlgGiftBoxSelectorCell(FrameId selector, uint32_t cell);
const Ui::DialogGiftBox::CWheel* DlgGiftBoxSelectorWheel(FrameId selector);
void DlgGiftBoxSelectorInit(FrameId selector, const Content::CRewardTableDef* table);
void DlgGiftBoxSelectorSetResult(FrameId selector, const Content::IContentDef* result);
