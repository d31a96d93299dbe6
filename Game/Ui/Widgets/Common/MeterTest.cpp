/*
 * Builds the meters under a test parent, drives them with the control messages their owners would
 * send, and reads the result back from their child controls. Amounts are checked as coded text,
 * the form a text control stores before decoding, so expected and shown numbers compare as strings
 * without any language data. Sizes are checked through the native size the frame reports, and
 * refused input through death tests. The fixture's helpers create money meters and collect the
 * units they show.
 */
#include "Game/Ui/Widgets/Common/Meter.h"

#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Near 180 neighbouring floats lie about 1.5e-5 apart, so there this tolerance asks for the exact
// value.
constexpr float EPS = 1e-5f;

std::u16string Number(uint32_t textId, uint32_t value) {
    return TextEncodeIdArgs(textId, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, value)});
}
std::u16string Number(uint32_t value) {
    return Number(METER_TEXT_NUMBER, value);
}

std::u16string CodedText(FrameId text) {
    CtlText::CCtlText* control = CtlText::CCtlText::FromFrameId(text);
    if (!control)
        return u"<none>";
    TFArray<wchar> coded;
    control->GetCodedText(&coded);
    return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
}

class MeterTest : public CtlTest::CFixture {
protected:
    // The create parameter points at this call's own argument, so it is valid only until the
    // function returns. The running child code lets one test hold several meters under the same
    // parent.
    FrameId Money(uint32_t styles, uint32_t amount) {
        const FrameId id = FrameCreate(parent, styles, m_next++, &Ui::MoneyMeter::Proc, &amount);
        EXPECT_NE(0u, id);
        return id;
    }
    // The numbers of the shown units, high to low; each coin is shown with
    // its number.
    static std::vector<std::u16string> Units(FrameId meter) {
        std::vector<std::u16string> out;
        for (int32_t code : {MONEY_METER_CHILD_HIGH_TEXT, MONEY_METER_CHILD_MIDDLE_TEXT, MONEY_METER_CHILD_LOW_TEXT}) {
            const FrameId text = FrameGetChild(meter, code);
            // Relies on the child codes placing each coin directly after its number.
            EXPECT_EQ(FrameIsShown(text), FrameIsShown(FrameGetChild(meter, code + 1))) << code;
            if (FrameIsShown(text))
                out.push_back(CodedText(text));
        }
        return out;
    }

    int32_t m_next = 10;
};

TEST_F(MeterTest, AmountsSplitIntoTheirShownUnits) {
    using V = std::vector<std::u16string>;
    // One high unit is 10000 low ones and one middle unit is 100, so 1234567 gives 123, 45 and 67.
    // Leading zero units drop out (345 gives 3 and 45), but a zero after a shown unit stays unless
    // zeros are hidden. The single unit style takes the largest unit that divides the amount
    // evenly: 10500 is 105 middle units, while 10005 stays in low ones.
    const struct {
        uint32_t styles;
        uint32_t amount;
        V units;
    } cases[] = {
        {0, 10005, {Number(1), Number(0), Number(5)}},
        {METER_STYLE_HIDE_ZEROS, 10005, {Number(1), Number(5)}},
        {METER_STYLE_SINGLE_UNIT, 10005, {Number(10005)}},
        {METER_STYLE_SINGLE_UNIT, 10500, {Number(105)}},
        {METER_STYLE_SINGLE_UNIT, 20000, {Number(2)}},
        {0, 0, {Number(0)}},
        {METER_STYLE_ALL_UNITS, 0, {Number(0), Number(0), Number(0)}},
        {0, 1234567, {Number(123), Number(45), Number(67)}},
        {0, 345, {Number(3), Number(45)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "styles " << c.styles << " amount " << c.amount);
        const FrameId meter = Money(c.styles, c.amount);
        EXPECT_EQ(c.units, Units(meter));
        // The same through the control message.
        FrameSendMsg(meter, METER_MSG_SET_VALUE, 0, 0);
        // The zero sent just before replaces the amount from creation, so the second check can't
        // pass on what was already shown.
        FrameSendMsg(meter, METER_MSG_SET_VALUE, c.amount, 0);
        EXPECT_EQ(c.units, Units(meter));
    }
}

TEST_F(MeterTest, UnpackedMetersStandInThreeColumns) {
    // These amounts show one, one and three units, yet the width must not change: 40 a column, or
    // 60 in the large style.
    for (uint32_t amount : {0u, 5u, 999999u}) {
        EXPECT_NEAR(120.0f, FrameGetNativeSize(Money(0, amount)).x, EPS);
        EXPECT_NEAR(180.0f, FrameGetNativeSize(Money(METER_STYLE_LARGE, amount)).x, EPS);
    }
    // Packed, the width follows the shown units: the number, 2, the coin (16)
    // and 5 after a low or middle unit.
    const FrameId packed = Money(METER_STYLE_PACKED, 5);
    // Measured from the child, because the width of the digits depends on the font.
    const float number = FrameGetNativeSize(FrameGetChild(packed, MONEY_METER_CHILD_LOW_TEXT)).x;
    EXPECT_NEAR(number + 2.0f + 16.0f + 5.0f, FrameGetNativeSize(packed).x, EPS);
    // The coin size override counts in the height.
    const FrameId meter = Money(METER_STYLE_PACKED, 5);
    const float size = 50.0f;
    FrameSendMsg(meter, METER_MSG_SET_ICON_SIZE, &size, 0);
    EXPECT_NEAR(50.0f, FrameGetNativeSize(meter).y, EPS);
}

TEST_F(MeterTest, TooltipTextDecidesWhetherThePointerIsTaken) {
    const FrameId meter = Money(0, 1);
    EXPECT_EQ(0u, FrameMouseGetEnable(meter));
    FrameSendMsg(meter, METER_MSG_SET_TOOLTIP, TextEncodeId(46797), 0);
    EXPECT_EQ(0x10u, FrameMouseGetEnable(meter));
    // Hovering creates the tooltip child, which needs the text set beforehand.
    Send(meter, FRAME_MSG_MOUSE_OVER, 1);
    EXPECT_NE(0u, FrameGetChild(meter, MONEY_METER_CHILD_TOOLTIP));
    FrameSendMsg(meter, METER_MSG_SET_TOOLTIP, u"", 0);
    EXPECT_EQ(0u, FrameMouseGetEnable(meter));

    // The vendor meter takes no tooltip at all.
    const FrameId vendor = FrameCreate(parent, 0, 30, &Ui::VendorIconMeter::Proc, nullptr);
    FrameSendMsg(vendor, METER_MSG_SET_TOOLTIP, TextEncodeId(46797), 0);
    EXPECT_EQ(0u, FrameMouseGetEnable(vendor));
}

TEST_F(MeterTest, IconMetersShowOneNumber) {
    const FrameId karma = FrameCreate(parent, 0, 30, &Ui::KarmaMeter::Proc, nullptr);
    FrameSendMsg(karma, METER_MSG_SET_VALUE, 250, 0);
    EXPECT_EQ(Number(250), CodedText(FrameGetChild(karma, 0)));
    const FrameId all = FrameCreate(parent, METER_STYLE_ALL_UNITS, 31, &Ui::KarmaMeter::Proc, nullptr);
    FrameSendMsg(all, METER_MSG_SET_VALUE, 250, 0);
    // With this style the karma meter wraps the number in a different text, so the same 250 is
    // expected under another id.
    EXPECT_EQ(Number(49784, 250), CodedText(FrameGetChild(all, 0)));
    // The bank meter has no second text.
    const FrameId bank = FrameCreate(parent, METER_STYLE_ALL_UNITS, 32, &Ui::BankIconMeter::Proc, nullptr);
    FrameSendMsg(bank, METER_MSG_SET_VALUE, 3, 0);
    EXPECT_EQ(Number(3), CodedText(FrameGetChild(bank, 0)));
    // The icon stands beside the text: 16 wide, or 32 packed.
    const float text = FrameGetNativeSize(FrameGetChild(karma, 0)).x;
    EXPECT_NEAR(text + 2.0f + 16.0f, FrameGetNativeSize(karma).x, EPS);
}

TEST_F(MeterTest, CoinIconTakesOnlyItsThreeTypes) {
    const FrameId meter = Money(0, 1);
    const FrameId coin = FrameGetChild(meter, MONEY_METER_CHILD_LOW_COIN);
    // Types run from 0 to 2, making 3 the first value out of range. Each death statement runs in a
    // child process, so the meter and coin here remain usable for the next check.
    EXPECT_DEATH(CtlSetMsg72(coin, 3), "'type'");
    EXPECT_DEATH(FrameSendMsg(coin, 75, 0, 0), "'hdr.msgId'");
    EXPECT_DEATH(
        {
            const float size = 0.0f;
            FrameSendMsg(meter, METER_MSG_SET_ICON_SIZE, &size, 0);
        },
        "0.0f < overrideHeight");
}

}  // namespace
