#include "Game/Ui/Widgets/Money/MoneyEdit.h"
#include "Game/Ui/Widgets/Money/Currency.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Notice {
    uint32_t id;
    uint32_t value;
};
std::vector<Notice> s_notices;

int32_t ParentProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY)
        if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
            s_notices.push_back({rec->notifyId, rec->value});
    return FrameDefProc(hdr, p1, p2);
}

class MoneyEditTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        s_notices.clear();
        m_owner = FrameCreate(parent, 0x30, 7, ParentProc, nullptr);
    }
    void TearDown() override {
        FrameDestroy(m_owner);
        CFixture::TearDown();
    }
    FrameId Money(const uint32_t* amount = nullptr) {
        return FrameCreate(m_owner, 0x30, 0, &Ui::MoneyEditMeter::Proc, amount);
    }
    static uint32_t Value(FrameId frame) {
        uint32_t value = 0;
        FrameSendMsg(frame, EDIT_METER_MSG_GET_VALUE, nullptr, &value);
        return value;
    }
    static std::u16string Text(FrameId field) {
        wchar text[16] = {};
        CtlEditGetText(FrameGetChild(field, ICON_EDIT_CHILD_EDIT), 16, text);
        return text;
    }
    // Types into a field's edit box as the user would.
    static void Type(FrameId field, const wchar* text) {
        const FrameId edit = FrameGetChild(field, ICON_EDIT_CHILD_EDIT);
        CtlEditSetText(edit, text);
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
    EXPECT_EQ(Value(money), 12345u);
    ASSERT_FALSE(s_notices.empty());
    EXPECT_EQ(s_notices.back().id, EDIT_METER_NOTIFY_CHANGED);
    EXPECT_EQ(s_notices.back().value, 12345u);
    // The full low field advances past the last field: the meter is left.
    bool leftForward = false;
    for (const Notice& n : s_notices)
        leftForward |= n.id == EDIT_METER_NOTIFY_TAB && n.value == 0;
    EXPECT_TRUE(leftForward);
}

TEST_F(MoneyEditTest, NumbersAboveAFieldsMaximumAreRewritten) {
    const FrameId money = Money();
    const FrameId high = FrameGetChild(money, MONEY_EDIT_CHILD_HIGH);
    Type(high, u"250000");
    EXPECT_EQ(Text(high), u"100000");
    EXPECT_EQ(Value(high), 100000u);
    EXPECT_EQ(Value(money), 100000u * 10000u);
    Type(high, u"x");
    EXPECT_EQ(Value(high), 0u);
}

TEST_F(MoneyEditTest, AnAmountPastTheHighMaximumReadsAsShown) {
    const uint32_t amount = 2000000000u;
    const FrameId money = Money(&amount);
    EXPECT_EQ(Text(FrameGetChild(money, MONEY_EDIT_CHILD_HIGH)), u"100000");
    EXPECT_EQ(Value(money), 100000u * 10000u);
    FrameSendMsg(money, EDIT_METER_MSG_SET_VALUE, 98765u, nullptr);
    EXPECT_EQ(Text(FrameGetChild(money, MONEY_EDIT_CHILD_HIGH)), u"9");
    EXPECT_EQ(Text(FrameGetChild(money, MONEY_EDIT_CHILD_MIDDLE)), u"87");
    EXPECT_EQ(Text(FrameGetChild(money, MONEY_EDIT_CHILD_LOW)), u"65");
    EXPECT_EQ(Value(money), 98765u);
}

TEST_F(MoneyEditTest, TabsMoveBetweenFieldsAndLeaveAtTheEnds) {
    const FrameId money = Money();
    const struct {
        int32_t field;
        uint32_t backwards;
        bool leaves;
    } cases[] = {{0, 0, false}, {1, 0, false}, {2, 0, true}, {0, 1, true}, {2, 1, false}};
    for (const auto& c : cases) {
        s_notices.clear();
        const FrameId edit = FrameGetChild(FrameGetChild(money, c.field), ICON_EDIT_CHILD_EDIT);
        FrameNotifyParent(edit, CTL_EDIT_NOTIFY_TAB, c.backwards, nullptr);
        const bool left = !s_notices.empty() && s_notices.back().id == EDIT_METER_NOTIFY_TAB &&
                          s_notices.back().value == c.backwards;
        EXPECT_EQ(left, c.leaves) << c.field << " " << c.backwards;
    }
}

}  // namespace

namespace {

class CBank final : public Ui::ICurrencyNotify {
public:
    void Deposit(uint32_t amount) override { deposits.push_back(amount); }
    void Withdraw(uint32_t amount) override { withdrawals.push_back(amount); }
    std::vector<uint32_t> deposits, withdrawals;
};

class CurrencyTest : public MoneyEditTest {
protected:
    void SetUp() override {
        MoneyEditTest::SetUp();
        m_frame = FrameCreate(m_owner, 0xB0, 1, &Ui::CCurrency::Proc, static_cast<Ui::ICurrencyNotify*>(&m_bank));
        m_currency = Ui::CCurrency::FromFrameId(m_frame);
    }
    void Click(int32_t button) const {
        FrameNotifyParent(FrameGetChild(m_frame, button), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    }
    bool Shown(int32_t code) const { return FrameIsShown(FrameGetChild(m_frame, code)); }
    CBank m_bank;
    FrameId m_frame = 0;
    Ui::CCurrency* m_currency = nullptr;
};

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
    Click(CURRENCY_CHILD_WITHDRAW);
    EXPECT_EQ(m_bank.withdrawals, std::vector<uint32_t>{0u});
}

TEST_F(CurrencyTest, LeavingOrLosingThePermissionReportsNothing) {
    Click(CURRENCY_CHILD_DEPOSIT);
    Click(CURRENCY_CHILD_LEAVE);
    EXPECT_EQ(m_currency->GetState(), CURRENCY_STATE_IDLE);
    Click(CURRENCY_CHILD_DEPOSIT);
    m_currency->SetDepositAllowed(false);
    EXPECT_EQ(m_currency->GetState(), CURRENCY_STATE_IDLE);
    EXPECT_FALSE(Shown(CURRENCY_CHILD_DEPOSIT));
    Click(CURRENCY_CHILD_DEPOSIT);
    EXPECT_EQ(m_currency->GetState(), CURRENCY_STATE_IDLE);
    EXPECT_TRUE(m_bank.deposits.empty());
    m_currency->SetWithdrawAllowed(false);
    EXPECT_FALSE(Shown(CURRENCY_CHILD_WITHDRAW));
}

}  // namespace
