#include "Game/Ui/Widgets/Money/MoneyEdit.h"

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
