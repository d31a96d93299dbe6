/*
 * Runs the time widget on a clock the tests set by hand and compares the coded string in its text
 * child with one built from text ids. A test steps s_now and then calls ui.Advance() for the
 * per-frame broadcast, as moving the clock alone changes no text. The fixture supplies a new frame
 * for each test; the last test checks the free function SimpleTimeElapsedMs without it.
 */
#include "Game/Ui/Widgets/Common/SimpleTime.h"

#include "Core/Platform/Common/Time.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Text/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

uint32_t s_now = 0;
uint32_t Clock() {
    return s_now;
}

class SimpleTimeTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        // The wrap is 4096 ms away, so any longer step of the clock in a test crosses it.
        s_now = 0xFFFFF000u;  // close to the wrap of the millisecond clock
        // Installed before the frame exists, so the widget sees test time from its creation on.
        TimeSetTestClock(Clock);
        m_frame = FrameCreate(parent, 0x30, 2, &Ui::CSimpleTime::Proc, nullptr);
        m_time = Ui::CSimpleTime::FromFrameId(m_frame);
        ASSERT_NE(nullptr, m_time);
    }
    void TearDown() override {
        // The frame goes while the test clock is still in place and before the base fixture is
        // taken down.
        FrameDestroy(m_frame);
        TimeSetTestClock(nullptr);
        CFixture::TearDown();
    }
    // Gives an empty string both for a missing text child and for one without text.
    std::u16string Shown() const {
        auto* text = CtlText::CCtlText::FromFrameId(FrameGetChild(m_frame, 0));
        TFArray<wchar> coded;
        if (text)
            text->GetCodedText(&coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }
    // The expected clock form below one hour; minutes and seconds go in as strings already padded
    // to two digits.
    static std::u16string Clock2(const char16_t* m, const char16_t* s) {
        return TextEncodeIdArgs(46818, {TextParamString(8, m), TextParamString(9, s)});
    }
    // The expected one-unit form: a number and the unit's name, itself a coded text nested as a
    // parameter.
    static std::u16string Unit(uint32_t count, uint32_t unitText) {
        return TextEncodeIdArgs(49177, {TextParamNumber(1, count), TextParamString(13, TextEncodeId(unitText))});
    }

    FrameId m_frame = 0;
    Ui::CSimpleTime* m_time = nullptr;
};

TEST_F(SimpleTimeTest, CountdownRoundsSecondsDownAcrossTheClockWrapAndStopsOnceRunOut) {
    EXPECT_EQ(u"", Shown());
    m_time->StartCountdown(59999);
    EXPECT_EQ(Clock2(u"00", u"59"), Shown());
    EXPECT_TRUE(m_time->IsRefreshing());
    // 29999 ms remain, which rounds down to 29 seconds.
    s_now += 30000;
    ui.Advance();
    EXPECT_EQ(Clock2(u"00", u"29"), Shown());
    EXPECT_TRUE(m_time->IsRefreshing());
    // Now 70000 ms have passed of 59999, so the remainder must be held at zero and not wrap to a
    // huge span.
    s_now += 40000;
    ui.Advance();
    EXPECT_EQ(Clock2(u"00", u"00"), Shown());
    EXPECT_FALSE(m_time->IsRefreshing());

    // A countdown of zero shows zero at once but stays registered until the next broadcast finds
    // it run out.
    m_time->StartCountdown(0);
    EXPECT_EQ(Clock2(u"00", u"00"), Shown());
    ui.Advance();
    EXPECT_FALSE(m_time->IsRefreshing());
}

TEST_F(SimpleTimeTest, DisplayTypesAndTheHourForm) {
    m_time->SetFixed(3600000);
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(
                  48612, {TextParamString(7, u"01"), TextParamString(8, u"00"), TextParamString(9, u"00")})),
              Shown());
    EXPECT_FALSE(m_time->IsRefreshing());
    // 23 hours, 59 minutes and 59 seconds: the largest unit alone is shown, rounded down to 23.
    m_time->SetFixed(86399000);
    m_time->SetDisplayType(Ui::SIMPLE_TIME_DISPLAY_LARGEST_UNIT);
    EXPECT_EQ(Unit(23, 48222), Shown());
    // 1209600 seconds are 14 days, shown as 2 of the next larger unit. The two unit forms name it
    // with different texts.
    m_time->SetFixed(1209600000u);
    EXPECT_EQ(Unit(2, 47307), Shown());
    m_time->SetDisplayType(Ui::SIMPLE_TIME_DISPLAY_DURATION);
    EXPECT_EQ(Unit(2, 47796), Shown());
}

TEST_F(SimpleTimeTest, CountUpShowsTheElapsedTimeAtOnceAndKeepsCounting) {
    m_time->StartCountUp(5000);
    EXPECT_EQ(Clock2(u"00", u"05"), Shown());
    // 5000 and 61000 ms make 66 seconds, shown as 01 and 06.
    s_now += 61000;
    ui.Advance();
    EXPECT_EQ(Clock2(u"01", u"06"), Shown());
    EXPECT_TRUE(m_time->IsRefreshing());
    // A fixed time does not end the registration itself; the broadcast after it does.
    m_time->SetFixed(0);
    ui.Advance();
    EXPECT_FALSE(m_time->IsRefreshing());
}

TEST_F(SimpleTimeTest, ACountdownStopsAtTheMomentItRunsOut) {
    m_time->StartCountdown(1000);
    // One millisecond is left: the text already reads zero, yet the timer must go on running.
    s_now += 999;
    ui.Advance();
    EXPECT_TRUE(m_time->IsRefreshing());
    s_now += 1;
    ui.Advance();
    EXPECT_EQ(Clock2(u"00", u"00"), Shown());
    EXPECT_FALSE(m_time->IsRefreshing());
}

// The same display type again keeps the old text; another one shows the
// time as it is now.
TEST_F(SimpleTimeTest, OnlyANewDisplayTypeRefreshesTheText) {
    m_time->StartCountUp(0);
    // No broadcast follows this step, so a new text can come only from SetDisplayType.
    s_now += 7000;
    m_time->SetDisplayType(Ui::SIMPLE_TIME_DISPLAY_CLOCK);
    EXPECT_EQ(Clock2(u"00", u"00"), Shown());
    m_time->SetDisplayType(Ui::SIMPLE_TIME_DISPLAY_DURATION);
    EXPECT_EQ(Unit(7, 47687), Shown());
}

TEST_F(SimpleTimeTest, ColourStyleAndTooltipReachTheirPlaces) {
    auto* text = CtlText::CCtlText::FromFrameId(FrameGetChild(m_frame, 0));
    ASSERT_NE(nullptr, text);
    // Style 3 is what Create gives the text child.
    EXPECT_EQ(3, text->TextStyle());
    m_time->SetTextColor(0xFF00FF00u);
    m_time->SetTextStyle(5);
    EXPECT_EQ(0xFF00FF00u, text->BaseState().textColor);
    EXPECT_EQ(5, text->TextStyle());

    // No tooltip, or an empty one: the pointer is not taken and opens nothing.
    m_time->SetTooltipText(u"");
    EXPECT_EQ(0u, FrameMouseGetEnable(m_frame));
    Send(m_frame, FRAME_MSG_MOUSE_OVER, 1);
    EXPECT_EQ(0u, FrameGetChild(m_frame, 1));
    // A text in a buffer of its exact size is copied no further than its end.
    const std::u16string coded = TextEncodeId(1001);
    // With no room behind the terminator, a copy that ran on would leave the buffer, where a
    // memory checker can catch it.
    const auto exact = std::make_unique<char16_t[]>(coded.size() + 1);
    std::copy(coded.c_str(), coded.c_str() + coded.size() + 1, exact.get());
    m_time->SetTooltipText(exact.get());
    EXPECT_EQ(0x10u, FrameMouseGetEnable(m_frame));
    Send(m_frame, FRAME_MSG_MOUSE_OVER, 0);
    EXPECT_EQ(0u, FrameGetChild(m_frame, 1));
    Send(m_frame, FRAME_MSG_MOUSE_OVER, 1);
    const FrameId tip = FrameGetChild(m_frame, 1);
    ASSERT_NE(0u, tip);
    // Removed so that the last check for child 1 can find only a tooltip opened by the message
    // just before it.
    FrameDestroy(tip);
    // An empty text leaves the pointer bits but opens nothing.
    m_time->SetTooltipText(u"");
    EXPECT_EQ(0x10u, FrameMouseGetEnable(m_frame));
    Send(m_frame, FRAME_MSG_MOUSE_OVER, 1);
    EXPECT_EQ(0u, FrameGetChild(m_frame, 1));
}

TEST(SimpleTimeElapsedTest, FutureStampsGiveZeroAndOldOnesSaturate) {
    EXPECT_EQ(0u, SimpleTimeElapsedMs(100, 100));
    EXPECT_EQ(0u, SimpleTimeElapsedMs(200, 100));
    EXPECT_EQ(5000u, SimpleTimeElapsedMs(95, 100));
    // 50 days would wrap a 32-bit product.
    EXPECT_EQ(0xFFFFFFFFu, SimpleTimeElapsedMs(0, 50u * 86400u));
}

}  // namespace
