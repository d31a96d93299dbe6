/*
 * Runs a small state machine over a coin meter, an amount entry and three buttons. From idle, a
 * click on deposit or withdraw opens the entry; a second click on the same button confirms the
 * amount to the owner, and leave cancels. SetState decides which children are visible, and Layout
 * and NativeSize both follow that visibility, so a hidden entry takes no room.
 */
#include "Game/Ui/Widgets/Money/Currency.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Services/Sizing/Sizing.h"
#include "Game/Ui/Widgets/Common/Meter.h"
#include "Game/Ui/Widgets/Money/MoneyEdit.h"

#include <algorithm>

namespace Ui {
namespace {

constexpr uint32_t METER_STYLES = 0x130;
constexpr uint32_t ENTRY_STYLES = 0x200030;
constexpr uint32_t BUTTON_STYLES = 0x30;
constexpr uint32_t TEXT_LEAVE = 49022;
constexpr uint32_t TEXT_DEPOSIT = 47576;
constexpr uint32_t TEXT_WITHDRAW = 48565;
constexpr uint32_t PLACE_TOP_RIGHT_CONSUME =
    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT;
// Shared by Layout and NativeSize, so the row is measured with the same buttons in the same order
// as it is placed.
constexpr int32_t ROW[] = {CURRENCY_CHILD_DEPOSIT, CURRENCY_CHILD_WITHDRAW, CURRENCY_CHILD_LEAVE};

}  // namespace

void CCurrency::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    FrameCreate(self, METER_STYLES, CURRENCY_CHILD_METER, &MoneyMeter::Proc, nullptr);
    FrameCreate(self, ENTRY_STYLES, CURRENCY_CHILD_ENTRY, &MoneyEditMeter::Proc, nullptr);
    FrameCreate(self, BUTTON_STYLES, CURRENCY_CHILD_LEAVE, CtlBtnStandardProc, TextEncodeId(TEXT_LEAVE));
    FrameCreate(self, BUTTON_STYLES, CURRENCY_CHILD_DEPOSIT, CtlBtnStandardProc, TextEncodeId(TEXT_DEPOSIT));
    FrameCreate(self, BUTTON_STYLES, CURRENCY_CHILD_WITHDRAW, CtlBtnStandardProc, TextEncodeId(TEXT_WITHDRAW));
    // Has to follow the creation of the children, since SetState messages the entry and shows or
    // hides each child. The flags start with all bits set, so a new control goes idle with both
    // transfers allowed.
    if (Has(FLAG_RETURN))
        SetState(CURRENCY_STATE_IDLE);
}

// Also called with the current state to refresh button visibility after a flag change.
void CCurrency::SetState(int32_t state) {
    m_state = state;
    // Indexed by child code, so the codes must stay 0 to 4 without gaps; the loop below relies on
    // this too.
    bool shown[5] = {true, true, true, true, true};
    if (state == CURRENCY_STATE_IDLE) {
        // Clears the amount so that one transfer's figure does not reappear in the next.
        FrameSendMsg(Child(CURRENCY_CHILD_ENTRY), EDIT_METER_MSG_SET_VALUE, 0u, nullptr);
        shown[CURRENCY_CHILD_ENTRY] = shown[CURRENCY_CHILD_LEAVE] = false;
        shown[CURRENCY_CHILD_DEPOSIT] = Has(FLAG_DEPOSIT);
        shown[CURRENCY_CHILD_WITHDRAW] = Has(FLAG_WITHDRAW);
    } else if (state == CURRENCY_STATE_DEPOSITING) {
        // The deposit button stays, as it now confirms; withdrawing mirrors this.
        shown[CURRENCY_CHILD_WITHDRAW] = false;
    } else if (state == CURRENCY_STATE_WITHDRAWING) {
        shown[CURRENCY_CHILD_DEPOSIT] = false;
    }
    for (int32_t code = CURRENCY_CHILD_METER; code <= CURRENCY_CHILD_WITHDRAW; ++code)
        if (const FrameId child = Child(code))
            FrameShow(child, shown[code]);
    // The entry's height comes and goes with the state, so the old measurement no longer holds.
    FrameInvalidateNativeSize(ThisFrame());
}

void CCurrency::SetFlag(uint8_t flag, bool on) {
    // The operands are widened to int, hence the cast: clearing 4 from 0xFF leaves 0xFB.
    m_flags = static_cast<uint8_t>(on ? m_flags | flag : m_flags & ~flag);
}

void CCurrency::SetDepositAllowed(bool allowed) {
    SetFlag(FLAG_DEPOSIT, allowed);
    // Losing the permission while its entry is open drops back to idle and discards the amount. A
    // withdrawal under way is kept, amount included.
    const bool leave = !allowed && m_state == CURRENCY_STATE_DEPOSITING && Has(FLAG_RETURN);
    SetState(leave ? CURRENCY_STATE_IDLE : m_state);
}

void CCurrency::SetWithdrawAllowed(bool allowed) {
    SetFlag(FLAG_WITHDRAW, allowed);
    const bool leave = !allowed && m_state == CURRENCY_STATE_WITHDRAWING && Has(FLAG_RETURN);
    SetState(leave ? CURRENCY_STATE_IDLE : m_state);
}

void CCurrency::SetAmount(uint32_t coins) {
    FrameSendMsg(Child(CURRENCY_CHILD_METER), METER_MSG_SET_VALUE, coins, nullptr);
}

void CCurrency::Confirm(bool deposit) {
    uint32_t amount = 0;
    // Must be read before the return to idle below, which sets the entry to 0.
    FrameSendMsg(Child(CURRENCY_CHILD_ENTRY), EDIT_METER_MSG_GET_VALUE, nullptr, &amount);
    if (ICurrencyNotify* notify = static_cast<ICurrencyNotify*>(GetNotify())) {
        if (deposit)
            notify->Deposit(amount);
        else
            notify->Withdraw(amount);
    }
    if (Has(FLAG_RETURN))
        SetState(CURRENCY_STATE_IDLE);
}

// A button's meaning depends on the state: it opens its transfer from idle, confirms it when open,
// and is otherwise ignored.
void CCurrency::Clicked(int32_t button) {
    if (button == CURRENCY_CHILD_LEAVE) {
        if (m_state != CURRENCY_STATE_IDLE && Has(FLAG_RETURN))
            SetState(CURRENCY_STATE_IDLE);
    } else if (button == CURRENCY_CHILD_DEPOSIT) {
        if (m_state == CURRENCY_STATE_IDLE && Has(FLAG_DEPOSIT))
            SetState(CURRENCY_STATE_DEPOSITING);
        else if (m_state == CURRENCY_STATE_DEPOSITING)
            Confirm(true);
    } else if (button == CURRENCY_CHILD_WITHDRAW) {
        if (m_state == CURRENCY_STATE_IDLE && Has(FLAG_WITHDRAW))
            SetState(CURRENCY_STATE_WITHDRAWING);
        else if (m_state == CURRENCY_STATE_WITHDRAWING)
            Confirm(false);
    }
}

void CCurrency::Layout(const FrameLayoutRec& rec) {
    // A working copy: each placement takes its height off the top, so the buttons get what the
    // meter and a visible entry leave.
    RectF m = rec.content;
    if (const FrameId meter = Child(CURRENCY_CHILD_METER))
        FramePlaceInMargins(meter, PLACE_TOP_RIGHT_CONSUME, &m, nullptr);
    const FrameId entry = Child(CURRENCY_CHILD_ENTRY);
    if (entry && FrameIsShown(entry))
        FramePlaceInMargins(entry, PLACE_TOP_RIGHT_CONSUME, &m, nullptr);
    SizingLayoutRow(ThisFrame(), m, ROW, 3, FRAME_MARGINS_PLACE_TOP, FRAME_MARGINS_PLACE_RIGHT, 0.0f, true, nullptr,
                    true);
}

void CCurrency::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        // Codes below the leave button are the meter and the entry, whose notifications are not
        // button clicks.
        if (rec && rec->notifyId == CTL_BTN_NOTIFY_CLICKED && rec->childCode >= CURRENCY_CHILD_LEAVE)
            Clicked(rec->childCode);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    }
}

int32_t CCurrency::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId meter = Child(CURRENCY_CHILD_METER);
    const FrameId entry = Child(CURRENCY_CHILD_ENTRY);
    const Vec2 meterSize = meter ? FrameGetNativeSize(meter) : Vec2{0.0f, 0.0f};
    const Vec2 entrySize = entry && FrameIsShown(entry) ? FrameGetNativeSize(entry) : Vec2{0.0f, 0.0f};
    // Measures only, with an empty rectangle and a false last argument where Layout passes true.
    // The parts are stacked, so widths take the largest and heights add up: a 100 x 20 meter, a
    // hidden entry and a 160 x 30 row give 160 x 50.
    const Vec2 row = SizingLayoutRow(ThisFrame(), {}, ROW, 3, FRAME_MARGINS_PLACE_TOP, FRAME_MARGINS_PLACE_RIGHT,
                                     0.0f, true, nullptr, false);
    *query->nativeSize = {std::max({meterSize.x, entrySize.x, row.x}), meterSize.y + entrySize.y + row.y};
    return 0;
}

}  // namespace Ui
