/*
 * Tests the two edit meters and the currency panel that uses the coin meter as its entry. The
 * frames hang under an owner frame whose procedure records the notifications it receives in one
 * shared list, so a test can see what leaves a control. Typing, tabbing and clicking are imitated
 * by the notifications the inner controls would send, and results are read back by message, by
 * text or by rectangle. The currency tests build on the same fixture and add a listener that
 * records the transfers reported to it.
 */
#include "Game/Ui/Widgets/Money/MoneyEdit.h"
#include "Game/Ui/Widgets/Money/Currency.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Services/File3/FileArchive.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps what the tests compare of a notification; for a tab the value is the direction, for a
// change the number.
struct Notice {
    uint32_t id;
    uint32_t value;
};
// Lives outside the fixture because ParentProc is a plain function. SetUp empties it, and tests
// empty it again before a step whose notifications they check alone.
std::vector<Notice> s_notices;

// Records the notifications; lays child 1 out at the top right at its native
// size, as the bank page does its coin transfer.
int32_t ParentProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY)
        if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
            s_notices.push_back({rec->notifyId, rec->value});
    // Child code 1 is used by the currency panel. The meters are created under code 0, so this
    // layout leaves them alone.
    if (hdr.msgId == FRAME_MSG_LAYOUT)
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            if (const FrameId child = FrameGetChild(hdr.frameId, 1)) {
                RectF m = rec->content;
                FramePlaceInMargins(child, 0x118, &m, nullptr);
            }
    // Reached for recorded messages too, so the owner otherwise acts as a default frame.
    return FrameDefProc(hdr, p1, p2);
}

class MoneyEditTest : public CtlTest::CFixture {
protected:
    MoneyEditTest() = default;
    explicit MoneyEditTest(std::vector<std::u16string> texts) : CFixture(std::move(texts)) {}
    void SetUp() override {
        CFixture::SetUp();
        s_notices.clear();
        m_owner = FrameCreate(parent, 0x30, 7, ParentProc, nullptr);
    }
    void TearDown() override {
        // The owner goes before the base fixture shuts down, and before the members of a derived
        // fixture, such as the currency listener, are destroyed.
        FrameDestroy(m_owner);
        CFixture::TearDown();
    }
    // With no amount the meter receives a null create parameter and starts at 0.
    FrameId Money(const uint32_t* amount = nullptr) {
        return FrameCreate(m_owner, 0x30, 0, &Ui::MoneyEditMeter::Proc, amount);
    }
    // Works for a single field and for the whole coin meter, since both answer the same message. A
    // frame that does not answer reads as 0.
    static uint32_t Value(FrameId frame) {
        uint32_t value = 0;
        FrameSendMsg(frame, EDIT_METER_MSG_GET_VALUE, nullptr, &value);
        return value;
    }
    // Reads what the edit box shows, which can differ from the stored value: a typed "x" stays in
    // the box while the value is 0.
    static std::u16string Text(FrameId field) {
        wchar text[16] = {};
        CtlEditGetText(FrameGetChild(field, ICON_EDIT_CHILD_EDIT), 16, text);
        return text;
    }
    // Types into a field's edit box as the user would.
    static void Type(FrameId field, const wchar* text) {
        const FrameId edit = FrameGetChild(field, ICON_EDIT_CHILD_EDIT);
        CtlEditSetText(edit, text);
        // Sent by hand after the text is in place, so the field parses the complete text, as it
        // does after a key press.
        FrameNotifyParent(edit, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
    }
    FrameId m_owner = 0;
};

TEST_F(MoneyEditTest, TypedUnitsMakeTheAmountAndFullFieldsAdvance) {
    const FrameId money = Money();
    const FrameId high = FrameGetChild(money, MONEY_EDIT_CHILD_HIGH);
    const FrameId middle = FrameGetChild(money, MONEY_EDIT_CHILD_MIDDLE);
    const FrameId low = FrameGetChild(money, MONEY_EDIT_CHILD_LOW);
    Type(high, u"1");
    Type(middle, u"23");
    Type(low, u"45");
    // 1 * 10000 + 23 * 100 + 45 = 12345.
    EXPECT_EQ(Value(money), 12345u);
    ASSERT_FALSE(s_notices.empty());
    EXPECT_EQ(s_notices.back().id, EDIT_METER_NOTIFY_CHANGED);
    EXPECT_EQ(s_notices.back().value, 12345u);
    // The full low field advances past the last field: the meter is left.
    bool leftForward = false;
    // The list is searched because the tab is not the last entry: the field sends its changed
    // notification after it. The tab of the full middle field moves on to the low one and does not
    // reach the owner.
    for (const Notice& n : s_notices)
        leftForward |= n.id == EDIT_METER_NOTIFY_TAB && n.value == 0;
    EXPECT_TRUE(leftForward);
}

TEST_F(MoneyEditTest, NumbersAboveAFieldsMaximumAreRewritten) {
    const FrameId money = Money();
    const FrameId high = FrameGetChild(money, MONEY_EDIT_CHILD_HIGH);
    // Six digits are as many as the high field holds, yet the number is above 100000, so both the
    // text and the value are cut.
    Type(high, u"250000");
    EXPECT_EQ(Text(high), u"100000");
    EXPECT_EQ(Value(high), 100000u);
    EXPECT_EQ(Value(money), 100000u * 10000u);
    // No leading digit reads as 0, which is not above the maximum, so only the value is checked.
    Type(high, u"x");
    EXPECT_EQ(Value(high), 0u);
}

TEST_F(MoneyEditTest, AnAmountPastTheHighMaximumReadsAsShown) {
    // 2000000000 / 10000 = 200000 high units, twice what the field allows.
    const uint32_t amount = 2000000000u;
    const FrameId money = Money(&amount);
    EXPECT_EQ(Text(FrameGetChild(money, MONEY_EDIT_CHILD_HIGH)), u"100000");
    EXPECT_EQ(Value(money), 100000u * 10000u);
    // Setting a new amount has to replace all three parts, including the limited one.
    FrameSendMsg(money, EDIT_METER_MSG_SET_VALUE, 98765u, nullptr);
    EXPECT_EQ(Text(FrameGetChild(money, MONEY_EDIT_CHILD_HIGH)), u"9");
    EXPECT_EQ(Text(FrameGetChild(money, MONEY_EDIT_CHILD_MIDDLE)), u"87");
    EXPECT_EQ(Text(FrameGetChild(money, MONEY_EDIT_CHILD_LOW)), u"65");
    EXPECT_EQ(Value(money), 98765u);
}

TEST_F(MoneyEditTest, TabsMoveBetweenFieldsAndLeaveAtTheEnds) {
    const FrameId money = Money();
    // Forward tabs leave from the low field (2) and backward ones from the high field (0); the
    // others stay inside and move the focus.
    const struct {
        int32_t field;
        uint32_t backwards;
        bool leaves;
    } cases[] = {{0, 0, false}, {1, 0, false}, {2, 0, true}, {0, 1, true}, {2, 1, false}};
    for (const auto& c : cases) {
        s_notices.clear();
        const FrameId edit = FrameGetChild(FrameGetChild(money, c.field), ICON_EDIT_CHILD_EDIT);
        FrameNotifyParent(edit, CTL_EDIT_NOTIFY_TAB, c.backwards, nullptr);
        // The value is compared too, because the direction must reach the owner unchanged.
        const bool left = !s_notices.empty() && s_notices.back().id == EDIT_METER_NOTIFY_TAB &&
                          s_notices.back().value == c.backwards;
        EXPECT_EQ(left, c.leaves) << c.field << " " << c.backwards;
    }
}

TEST_F(MoneyEditTest, ATooltipTextOpensOnHoverOnlyWhileSet) {
    const FrameId money = Money();
    const struct {
        FrameId meter;
        int32_t tooltipCode;
    } cases[] = {{money, MONEY_EDIT_CHILD_TOOLTIP},
                 {FrameGetChild(money, MONEY_EDIT_CHILD_MIDDLE), ICON_EDIT_CHILD_TOOLTIP}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tooltipCode);
        // With no tooltip text the meter does not take the mouse, and a hover message sent to it
        // regardless must open nothing.
        EXPECT_EQ(FrameMouseGetEnable(c.meter), 0u);
        Send(c.meter, FRAME_MSG_MOUSE_OVER, 1);
        EXPECT_EQ(FrameGetChild(c.meter, c.tooltipCode), 0u);
        FrameSendMsg(c.meter, EDIT_METER_MSG_SET_TOOLTIP, TextEncodeId(46797), nullptr);
        EXPECT_EQ(FrameMouseGetEnable(c.meter), 0x10u);
        // A value of 0 means the pointer left, so no tooltip may open even though a text is set.
        Send(c.meter, FRAME_MSG_MOUSE_OVER, 0);
        EXPECT_EQ(FrameGetChild(c.meter, c.tooltipCode), 0u);
        Send(c.meter, FRAME_MSG_MOUSE_OVER, 1);
        const FrameId tooltip = FrameGetChild(c.meter, c.tooltipCode);
        ASSERT_NE(tooltip, 0u);
        // Removed so that the last check can tell a newly opened tooltip from this one.
        FrameDestroy(tooltip);
        // An empty text lets the pointer through again and opens nothing.
        FrameSendMsg(c.meter, EDIT_METER_MSG_SET_TOOLTIP, u"", nullptr);
        EXPECT_EQ(FrameMouseGetEnable(c.meter), 0u);
        Send(c.meter, FRAME_MSG_MOUSE_OVER, 1);
        EXPECT_EQ(FrameGetChild(c.meter, c.tooltipCode), 0u);
    }
}

TEST_F(MoneyEditTest, OnlyTheFieldsAndTheirEditBoxesAreHeard) {
    // Notifications of a tooltip child are not the fields'.
    const FrameId money = Money();
    // The middle field stands for the single meters; the coin meter is the other case.
    const FrameId middle = FrameGetChild(money, MONEY_EDIT_CHILD_MIDDLE);
    const struct {
        FrameId meter;
        int32_t code;
        uint32_t notifyId;
    } cases[] = {{money, MONEY_EDIT_CHILD_TOOLTIP, EDIT_METER_NOTIFY_TAB},
                 {money, MONEY_EDIT_CHILD_TOOLTIP, EDIT_METER_NOTIFY_CHANGED},
                 {middle, ICON_EDIT_CHILD_TOOLTIP, CTL_EDIT_NOTIFY_TAB},
                 {middle, ICON_EDIT_CHILD_ICON, CTL_EDIT_NOTIFY_CHANGED}};
    for (const auto& c : cases) {
        s_notices.clear();
        // The record is made by hand, so it can name a child that does not exist here, such as a
        // tooltip that was not opened.
        FrameNotifyRec rec = {0, c.code, c.notifyId, 0, nullptr};
        Send(c.meter, FRAME_MSG_CHILD_NOTIFY, &rec);
        EXPECT_TRUE(s_notices.empty()) << c.code << " " << c.notifyId;
    }
}

TEST_F(MoneyEditTest, AnEmptyOneDigitFieldDoesNotAdvance) {
    wchar icon[FILE_ID_PATH_CHARS] = {};
    ASSERT_TRUE(FileMakeIdPath(111569, icon));
    // A maximum of 9 has one digit, so the buffer holds two characters. An empty text has length 0
    // and 0 + 1 is not 2; "7" gives 1 + 1 = 2 and is full.
    const Ui::IconEditMeterParam param = {icon, 0, 9};
    // Contains the auto-advance style 0x200000; without it no text would advance.
    const FrameId field = FrameCreate(m_owner, 0x200030, 0, &Ui::IconEditMeter::Proc, &param);
    const auto advanced = [] {
        for (const Notice& n : s_notices)
            if (n.id == EDIT_METER_NOTIFY_TAB)
                return true;
        return false;
    };
    // The list is not emptied between the two inputs, which works because the first must add no
    // tab.
    s_notices.clear();
    Type(field, u"");
    EXPECT_FALSE(advanced());
    Type(field, u"7");
    EXPECT_TRUE(advanced());
    EXPECT_EQ(Value(field), 7u);
}

// Rects of the children, in the parent's own coordinates.
RectF ChildRect(FrameId parent, int32_t code) {
    return FrameRectToClient(parent, FrameGetRect(FrameGetChild(parent, code)));
}

TEST_F(MoneyEditTest, FieldsSizeByTheirDigitsAndKeepTheIconAtTheRight) {
    const FrameId money = Money();
    const FrameId high = FrameGetChild(money, MONEY_EDIT_CHILD_HIGH);
    const FrameId low = FrameGetChild(money, MONEY_EDIT_CHILD_LOW);
    // Nine units per character of the digits and the terminator, and the icon.
    const Vec2 highSize = FrameGetNativeSize(high), lowSize = FrameGetNativeSize(low);
    // Six digits and the terminator make 7 characters, so 79.
    EXPECT_PRED_FORMAT2(TestSupport::FloatNear, highSize.x, 9.0f * 7 + 16);
    // Two digits and the terminator make 3 characters, so 43; the total below is 79 + 2 * 43 =
    // 165.
    EXPECT_PRED_FORMAT2(TestSupport::FloatNear, lowSize.x, 9.0f * 3 + 16);
    const float editHeight = FrameGetNativeSize(FrameGetChild(low, ICON_EDIT_CHILD_EDIT)).y;
    EXPECT_PRED_FORMAT2(TestSupport::FloatNear, lowSize.y, std::max(editHeight, 16.0f));
    const Vec2 total = FrameGetNativeSize(money);
    EXPECT_PRED_FORMAT2(TestSupport::FloatNear, total.x, highSize.x + 2 * lowSize.x);
    EXPECT_PRED_FORMAT2(TestSupport::FloatNear, total.y, lowSize.y);

    // The width is exactly what the fields need. The height of 40 leaves room to show the
    // centring, whose middle is at 20.
    FrameSetPlacement(money, {0, 0}, {total.x, 40});
    Frame();
    // Left to right, high first, each at its own width.
    const RectF h = ChildRect(money, MONEY_EDIT_CHILD_HIGH), m = ChildRect(money, MONEY_EDIT_CHILD_MIDDLE),
                l = ChildRect(money, MONEY_EDIT_CHILD_LOW);
    EXPECT_PRED_FORMAT2(TestSupport::FloatNear, h.x0, 0.0f);
    EXPECT_PRED_FORMAT2(TestSupport::FloatNear, m.x0, h.x1);
    EXPECT_PRED_FORMAT2(TestSupport::FloatNear, l.x0, m.x1);
    EXPECT_PRED_FORMAT2(TestSupport::FloatNear, l.x1 - l.x0, lowSize.x);
    EXPECT_PRED_FORMAT2(TestSupport::FloatNear, (l.y0 + l.y1) / 2, 20.0f);
    // In a field: the 16 x 16 icon at the right, centred; the box takes the rest.
    const RectF icon = ChildRect(low, ICON_EDIT_CHILD_ICON), edit = ChildRect(low, ICON_EDIT_CHILD_EDIT);
    const float fieldWidth = l.x1 - l.x0, fieldHeight = l.y1 - l.y0;
    EXPECT_PRED_FORMAT2(TestSupport::FloatNear, icon.x1, fieldWidth);
    EXPECT_PRED_FORMAT2(TestSupport::FloatNear, icon.x1 - icon.x0, 16.0f);
    EXPECT_PRED_FORMAT2(TestSupport::FloatNear, icon.y1 - icon.y0, 16.0f);
    EXPECT_PRED_FORMAT2(TestSupport::FloatNear, (icon.y0 + icon.y1) / 2, fieldHeight / 2);
    EXPECT_PRED_FORMAT2(TestSupport::FloatNear, edit.x0, 0.0f);
    // No gap and no overlap: the edit box ends where the icon begins.
    EXPECT_PRED_FORMAT2(TestSupport::FloatNear, edit.x1, icon.x0);
}

TEST_F(MoneyEditTest, FocusGoesToTheHighFieldAndTabsToTheNextOne) {
    const FrameId money = Money();
    // Takes a field's code and returns the edit box inside it, because that frame holds the focus,
    // not the field or the meter.
    auto edit = [&](int32_t field) { return FrameGetChild(FrameGetChild(money, field), ICON_EDIT_CHILD_EDIT); };
    FrameSendMsg(money, EDIT_METER_MSG_FOCUS, nullptr, nullptr);
    EXPECT_EQ(FrameGetFocusFrame(), edit(MONEY_EDIT_CHILD_HIGH));
    FrameNotifyParent(edit(MONEY_EDIT_CHILD_HIGH), CTL_EDIT_NOTIFY_TAB, 0, nullptr);
    EXPECT_EQ(FrameGetFocusFrame(), edit(MONEY_EDIT_CHILD_MIDDLE));
    // The value 1 makes this a backward tab, from middle to high.
    FrameNotifyParent(edit(MONEY_EDIT_CHILD_MIDDLE), CTL_EDIT_NOTIFY_TAB, 1, nullptr);
    EXPECT_EQ(FrameGetFocusFrame(), edit(MONEY_EDIT_CHILD_HIGH));
    // A full middle field hands the focus on to the low one; one digit does not.
    Type(FrameGetChild(money, MONEY_EDIT_CHILD_MIDDLE), u"5");
    // The text was set without moving the focus, so it is still where the backward tab left it.
    EXPECT_EQ(FrameGetFocusFrame(), edit(MONEY_EDIT_CHILD_HIGH));
    Type(FrameGetChild(money, MONEY_EDIT_CHILD_MIDDLE), u"56");
    EXPECT_EQ(FrameGetFocusFrame(), edit(MONEY_EDIT_CHILD_LOW));
}

}  // namespace

namespace {

// Keeps the amounts in order of arrival, so a test sees both how often a transfer was reported and
// how much.
class CBank final : public Ui::ICurrencyNotify {
public:
    void Deposit(uint32_t amount) override { deposits.push_back(amount); }
    void Withdraw(uint32_t amount) override { withdrawals.push_back(amount); }
    std::vector<uint32_t> deposits, withdrawals;
};

class CurrencyTest : public MoneyEditTest {
protected:
    CurrencyTest() = default;
    explicit CurrencyTest(std::vector<std::u16string> texts) : MoneyEditTest(std::move(texts)) {}
    void SetUp() override {
        MoneyEditTest::SetUp();
        // The parameter is cast to the interface first, since the panel receives it as an untyped
        // create parameter. Child code 1 is the one ParentProc lays out.
        m_frame = FrameCreate(m_owner, 0xB0, 1, &Ui::CCurrency::Proc, static_cast<Ui::ICurrencyNotify*>(&m_bank));
        m_currency = Ui::CCurrency::FromFrameId(m_frame);
    }
    // Sends the click even if the button is hidden, which lets a test check that the panel itself
    // refuses it.
    void Click(int32_t button) const {
        FrameNotifyParent(FrameGetChild(m_frame, button), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    }
    bool Shown(int32_t code) const { return FrameIsShown(FrameGetChild(m_frame, code)); }
    McTest::CRecordingMaterialCache m_cache;
    CBank m_bank;
    FrameId m_frame = 0;
    Ui::CCurrency* m_currency = nullptr;
};

// The same button does two jobs: the first click opens the entry, the second reports the typed
// amount, closes the entry and resets it to 0.
TEST_F(CurrencyTest, DepositOpensTheEntryAndConfirmsTheTypedAmount) {
    ASSERT_NE(m_currency, nullptr);
    EXPECT_EQ(m_currency->GetState(), CURRENCY_STATE_IDLE);
    EXPECT_FALSE(Shown(CURRENCY_CHILD_ENTRY));
    Click(CURRENCY_CHILD_DEPOSIT);
    EXPECT_EQ(m_currency->GetState(), CURRENCY_STATE_DEPOSITING);
    EXPECT_TRUE(Shown(CURRENCY_CHILD_ENTRY));
    EXPECT_FALSE(Shown(CURRENCY_CHILD_WITHDRAW));
    const FrameId entry = FrameGetChild(m_frame, CURRENCY_CHILD_ENTRY);
    Type(FrameGetChild(entry, MONEY_EDIT_CHILD_HIGH), u"1");
    Type(FrameGetChild(entry, MONEY_EDIT_CHILD_MIDDLE), u"23");
    Type(FrameGetChild(entry, MONEY_EDIT_CHILD_LOW), u"45");
    Click(CURRENCY_CHILD_DEPOSIT);
    EXPECT_EQ(m_bank.deposits, std::vector<uint32_t>{12345u});
    EXPECT_EQ(m_currency->GetState(), CURRENCY_STATE_IDLE);
    EXPECT_EQ(Value(entry), 0u);
    // An empty withdrawal still reports 0.
    Click(CURRENCY_CHILD_WITHDRAW);
    // The first click opened the entry, this one confirms it with nothing typed.
    Click(CURRENCY_CHILD_WITHDRAW);
    EXPECT_EQ(m_bank.withdrawals, std::vector<uint32_t>{0u});
}

TEST_F(CurrencyTest, LeavingOrLosingThePermissionReportsNothing) {
    Click(CURRENCY_CHILD_DEPOSIT);
    Click(CURRENCY_CHILD_LEAVE);
    EXPECT_EQ(m_currency->GetState(), CURRENCY_STATE_IDLE);
    Click(CURRENCY_CHILD_DEPOSIT);
    // Taking the permission away in the middle of an entry must cancel the entry, not just hide
    // the button.
    m_currency->SetDepositAllowed(false);
    EXPECT_EQ(m_currency->GetState(), CURRENCY_STATE_IDLE);
    EXPECT_FALSE(Shown(CURRENCY_CHILD_DEPOSIT));
    // The button is hidden by now; its click must not open the entry again.
    Click(CURRENCY_CHILD_DEPOSIT);
    EXPECT_EQ(m_currency->GetState(), CURRENCY_STATE_IDLE);
    EXPECT_TRUE(m_bank.deposits.empty());
    m_currency->SetWithdrawAllowed(false);
    EXPECT_FALSE(Shown(CURRENCY_CHILD_WITHDRAW));
}

TEST_F(CurrencyTest, TheMeterTheEntryAndTheButtonRowStackFromTheTopRight) {
    const FrameId meter = FrameGetChild(m_frame, CURRENCY_CHILD_METER);
    const FrameId entry = FrameGetChild(m_frame, CURRENCY_CHILD_ENTRY);
    // Sizes of the single parts, from which the expected panel size and positions are worked out
    // below.
    const Vec2 meterSize = FrameGetNativeSize(meter), entrySize = FrameGetNativeSize(entry);
    const Vec2 depositSize = FrameGetNativeSize(FrameGetChild(m_frame, CURRENCY_CHILD_DEPOSIT));
    const Vec2 withdrawSize = FrameGetNativeSize(FrameGetChild(m_frame, CURRENCY_CHILD_WITHDRAW));
    const Vec2 leaveSize = FrameGetNativeSize(FrameGetChild(m_frame, CURRENCY_CHILD_LEAVE));
    FrameSetPlacement(m_owner, {0, 0}, {400, 300});
    // The cases build on one another: the panel starts idle, opens a deposit, leaves it, then
    // opens a withdrawal. Reordering them would change the state each click meets.
    const struct {
        int32_t button;  // clicked before the layout; -1: none
        int32_t first, second;  // the row, left to right
        bool entryShown;
    } cases[] = {
        {-1, CURRENCY_CHILD_DEPOSIT, CURRENCY_CHILD_WITHDRAW, false},
        {CURRENCY_CHILD_DEPOSIT, CURRENCY_CHILD_DEPOSIT, CURRENCY_CHILD_LEAVE, true},
        {CURRENCY_CHILD_LEAVE, CURRENCY_CHILD_DEPOSIT, CURRENCY_CHILD_WITHDRAW, false},
        {CURRENCY_CHILD_WITHDRAW, CURRENCY_CHILD_WITHDRAW, CURRENCY_CHILD_LEAVE, true},
    };
    const auto size = [&](int32_t code) {
        return code == CURRENCY_CHILD_DEPOSIT ? depositSize
               : code == CURRENCY_CHILD_WITHDRAW ? withdrawSize
                                                 : leaveSize;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        if (c.button >= 0)
            Click(c.button);
        // Runs after the click, so that the rectangles read below belong to the new state.
        Frame();
        // The meter in every state; of the rest only the entry and the row's two.
        for (int32_t code = CURRENCY_CHILD_METER; code <= CURRENCY_CHILD_WITHDRAW; ++code)
            EXPECT_EQ(Shown(code), code == CURRENCY_CHILD_METER || code == c.first || code == c.second ||
                                       (code == CURRENCY_CHILD_ENTRY && c.entryShown))
                << code;
        const Vec2 first = size(c.first), second = size(c.second);
        // A hidden entry must take up no room, in height here and in width below.
        const float entryHeight = c.entryShown ? entrySize.y : 0.0f;
        const float rowHeight = std::max(first.y, second.y);
        const Vec2 native = FrameMeasureNativeSize(m_frame, {400, 300});
        EXPECT_PRED_FORMAT2(TestSupport::FloatNear, native.x,
                            std::max({meterSize.x, c.entryShown ? entrySize.x : 0.0f, first.x + second.x}));
        EXPECT_PRED_FORMAT2(TestSupport::FloatNear, native.y, meterSize.y + entryHeight + rowHeight);
        // Placed at that size, the parts stack down from its top right.
        const RectF frame = FrameGetRect(m_frame);
        const float w = frame.x1 - frame.x0, h = frame.y1 - frame.y0;
        EXPECT_PRED_FORMAT2(TestSupport::FloatNear, w, native.x);
        EXPECT_PRED_FORMAT2(TestSupport::FloatNear, h, native.y);
        const RectF m = ChildRect(m_frame, CURRENCY_CHILD_METER);
        // The meter's upper edge is y1 and equals the frame height, so y grows upwards: a part
        // below another has its y1 at the other's y0.
        EXPECT_PRED_FORMAT2(TestSupport::FloatNear, m.x1, w);
        EXPECT_PRED_FORMAT2(TestSupport::FloatNear, m.y1, h);
        // The lower edge of the parts stacked so far. The button row hangs from it, whether or not
        // the entry lies between.
        float below = m.y0;
        if (c.entryShown) {
            const RectF e = ChildRect(m_frame, CURRENCY_CHILD_ENTRY);
            EXPECT_PRED_FORMAT2(TestSupport::FloatNear, e.x1, w);
            EXPECT_PRED_FORMAT2(TestSupport::FloatNear, e.y1, m.y0);
            EXPECT_PRED_FORMAT2(TestSupport::FloatNear, e.x1 - e.x0, entrySize.x);
            below = e.y0;
        }
        const RectF left = ChildRect(m_frame, c.first), right = ChildRect(m_frame, c.second);
        // The row is aligned to the right: its second button touches the right edge and the first
        // one ends where the second begins.
        EXPECT_PRED_FORMAT2(TestSupport::FloatNear, right.x1, w);
        EXPECT_PRED_FORMAT2(TestSupport::FloatNear, left.x1, right.x0);
        EXPECT_PRED_FORMAT2(TestSupport::FloatNear, left.y1, below);
        EXPECT_PRED_FORMAT2(TestSupport::FloatNear, right.y1, below);
    }
}

// Button labels wider than the meter and the entry.
std::vector<std::u16string> LongLabels() {
    // Sized one past the highest id used, so that 49022 is a valid index; the remaining texts are
    // empty.
    std::vector<std::u16string> texts(49023);
    texts[47576] = u"Deposit the amount typed into the bank now";
    texts[48565] = u"Withdraw the amount typed from the bank now";
    texts[49022] = u"Leave the entry and transfer nothing at all";
    return texts;
}

class CurrencyLongLabelsTest : public CurrencyTest {
protected:
    CurrencyLongLabelsTest() : CurrencyTest(LongLabels()) {}
};

TEST_F(CurrencyLongLabelsTest, TheButtonRowOfTheStateSetsTheWidth) {
    // Decoded before measuring, so that the button widths include the long labels.
    Decode();
    Frame();
    const float meter = FrameGetNativeSize(FrameGetChild(m_frame, CURRENCY_CHILD_METER)).x;
    const float entry = FrameGetNativeSize(FrameGetChild(m_frame, CURRENCY_CHILD_ENTRY)).x;
    const float deposit = FrameGetNativeSize(FrameGetChild(m_frame, CURRENCY_CHILD_DEPOSIT)).x;
    const float withdraw = FrameGetNativeSize(FrameGetChild(m_frame, CURRENCY_CHILD_WITHDRAW)).x;
    const float leave = FrameGetNativeSize(FrameGetChild(m_frame, CURRENCY_CHILD_LEAVE)).x;
    // Guards the test's premise: if the meter or the entry were wider than a button, the sums
    // below might not decide the width.
    ASSERT_GT(deposit, std::max(meter, entry));
    // Idle shows deposit and withdraw. An open entry replaces the other transfer button with
    // leave, so the sum changes with the state.
    EXPECT_PRED_FORMAT2(TestSupport::FloatNear, FrameMeasureNativeSize(m_frame, {1000, 300}).x, deposit + withdraw);
    Click(CURRENCY_CHILD_DEPOSIT);
    EXPECT_PRED_FORMAT2(TestSupport::FloatNear, FrameMeasureNativeSize(m_frame, {1000, 300}).x, deposit + leave);
    // Back to idle first, because the withdraw button is hidden while a deposit is open.
    Click(CURRENCY_CHILD_LEAVE);
    Click(CURRENCY_CHILD_WITHDRAW);
    EXPECT_PRED_FORMAT2(TestSupport::FloatNear, FrameMeasureNativeSize(m_frame, {1000, 300}).x, withdraw + leave);
}

}  // namespace
