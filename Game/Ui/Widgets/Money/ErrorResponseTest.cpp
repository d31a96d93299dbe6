/*
 * Tests the message box and the supply meter on live frames, reading results back through child
 * lookups, style masks, native sizes and coded texts. The box tests share one fixture, which
 * creates dialogs without art and removes whatever box a test leaves under child code 5. Two
 * derived fixtures supply their own text tables, where the index of an entry is its text id, for
 * the tests that need decoded words. The supply meter has a plain fixture at the end.
 */
#include "Game/Ui/Widgets/Money/ErrorResponse.h"
#include "Game/Ui/Widgets/Money/SupplyMeter.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Services/File3/FileArchive.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// The tests put their box under child code 5 of parent; TearDown relies on that code to find it.
class ErrorResponseTest : public CtlTest::CFixture {
protected:
    ErrorResponseTest() = default;
    explicit ErrorResponseTest(std::vector<std::u16string> texts) : CFixture(std::move(texts)) {}
    void SetUp() override {
        CFixture::SetUp();
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
    }
    // The box is destroyed while the dialog art source for tests is still in place, and before the
    // base fixture shuts down. A test whose box is already gone passes the lookup with 0.
    void TearDown() override {
        if (const FrameId box = FrameGetChild(parent, 5))
            FrameDestroy(box);
        CtlDialogSetArtSourceForTest(nullptr);
        CFixture::TearDown();
    }
};

TEST_F(ErrorResponseTest, ASecondBoxReplacesTheFirstAndKeepsItsStyles) {
    const FrameId first = ErrorResponseFrameCreate(parent, 5, true, TextEncodeId(1001));
    ASSERT_NE(first, 0u);
    const FrameId page = CtlDialogGetPageFrame(first);
    const FrameId button = FrameGetChild(page, ERROR_RESPONSE_CHILD_BUTTON);
    ASSERT_NE(button, 0u);
    // Bit 0x200 is in the flagged button styles 0x230 and not in the plain 0x130, so it tells
    // which flag built the box.
    EXPECT_TRUE(FrameTestStyles(button, 0x200));
    // A later set changes nothing.
    const Ui::ErrorResponseParam again = {false, TextEncodeId(1002)};
    // The flag is now false. Had the box been rebuilt, the button would have a new id or would
    // have lost bit 0x200.
    FrameSendMsg(page, ERROR_RESPONSE_MSG_SET, &again, nullptr);
    EXPECT_EQ(FrameGetChild(page, ERROR_RESPONSE_CHILD_BUTTON), button);
    EXPECT_TRUE(FrameTestStyles(button, 0x200));

    const FrameId second = ErrorResponseFrameCreate(parent, 5, false, TextEncodeId(1002));
    // The first dialog must be gone, not just hidden behind the second, and code 5 must lead to
    // the new one.
    EXPECT_FALSE(FrameIsValid(first));
    EXPECT_EQ(FrameGetChild(parent, 5), second);
    const FrameId plain = FrameGetChild(CtlDialogGetPageFrame(second), ERROR_RESPONSE_CHILD_BUTTON);
    EXPECT_FALSE(FrameTestStyles(plain, 0x200));
    EXPECT_FLOAT_NEAR(FrameGetNativeSize(CtlDialogGetPageFrame(second)).x, 250.0f);
}

TEST_F(ErrorResponseTest, TheBoxIsSetOnceAndStandsTheIconBesideTheTextAboveTheButton) {
    const FrameId box = ErrorResponseFrameCreate(parent, 5, false, TextEncodeId(1001));
    const FrameId page = CtlDialogGetPageFrame(box);
    const FrameId text = FrameGetChild(page, ERROR_RESPONSE_CHILD_TEXT);
    const FrameId icon = FrameGetChild(page, ERROR_RESPONSE_CHILD_ICON);
    const FrameId button = FrameGetChild(page, ERROR_RESPONSE_CHILD_BUTTON);
    ASSERT_TRUE(text && icon && button);
    // Both the flag and the text differ from the first set, so a change to either would show in
    // the checks below.
    const Ui::ErrorResponseParam again = {true, TextEncodeId(1002)};
    FrameSendMsg(page, ERROR_RESPONSE_MSG_SET, &again, nullptr);
    EXPECT_EQ(text, FrameGetChild(page, ERROR_RESPONSE_CHILD_TEXT));
    EXPECT_EQ(icon, FrameGetChild(page, ERROR_RESPONSE_CHILD_ICON));
    EXPECT_EQ(button, FrameGetChild(page, ERROR_RESPONSE_CHILD_BUTTON));
    // Equal ids alone would not reveal extra children added by the second message, so the children
    // are counted by walking them in creation order.
    uint32_t children = 0;
    for (FrameId child = FrameGetRelative(page, FRAME_REL_FIRST_CREATED, 0); child;
         child = FrameGetRelative(page, FRAME_REL_NEXT_CREATED, child))
        ++children;
    EXPECT_EQ(3u, children);
    TFArray<wchar> coded;
    // The coded text is compared, not the decoded one, so the test needs no text table; it must
    // still be 1001.
    FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    EXPECT_EQ(std::u16string(TextEncodeId(1001)), std::u16string(coded.Ptr()));

    const Vec2 iconSize = FrameGetNativeSize(icon);
    EXPECT_FLOAT_NEAR(32.0f, iconSize.x);
    EXPECT_FLOAT_NEAR(32.0f, iconSize.y);
    // Beside a short text the icon sets the height.
    const float buttonHeight = FrameGetNativeSize(button).y;
    EXPECT_GT(buttonHeight, 0.0f);
    // Text 1001 needs less height than the icon, so the row above the button is max(32, text) =
    // 32.
    EXPECT_FLOAT_NEAR(buttonHeight + 32.0f, FrameGetNativeSize(page).y);
    EXPECT_FLOAT_NEAR(250.0f, FrameGetNativeSize(page).x);
}

// Text 1 shows its parameter.
class ErrorResponseTextTest : public ErrorResponseTest {
protected:
    // Entry 0 is a filler that puts the pattern at index 1.
    ErrorResponseTextTest() : ErrorResponseTest({u"", u"%str1%"}) {}
};

TEST_F(ErrorResponseTextTest, ALongMessageWrapsBesideTheIconAndMakesTheBoxTaller) {
    const std::u16string words(60, u'w');  // 600 units of text: three lines in 218
    const FrameId box = ErrorResponseFrameCreate(
        parent, 5, false, TextEncodeIdArgs(1, {TextParamString(TEXT_PARAM_LITERAL_FIRST, words.c_str())}));
    // The sizes below are taken after decoding, so they are those of the sixty letters.
    Decode();
    const FrameId page = CtlDialogGetPageFrame(box);
    const FrameId text = FrameGetChild(page, ERROR_RESPONSE_CHILD_TEXT);
    const float buttonHeight = FrameGetNativeSize(FrameGetChild(page, ERROR_RESPONSE_CHILD_BUTTON)).y;
    // The same width as in NativeSize: 250 - 32 = 218. 600 / 218 is about 2.75, so three lines,
    // each 20 high, give 60.
    EXPECT_FLOAT_NEAR(60.0f, FrameMeasureNativeSize(text, {250.0f - 32.0f, 0.0f}).y);
    EXPECT_FLOAT_NEAR(buttonHeight + 60.0f, FrameGetNativeSize(page).y);
}

// Text 48707 is the button's label.
class ErrorResponseLabelTest : public ErrorResponseTest {
protected:
    ErrorResponseLabelTest() : ErrorResponseTest(Texts()) {}
    static std::vector<std::u16string> Texts() {
        // One entry more than the highest id, so that index 48707 exists; the other texts stay
        // empty.
        std::vector<std::u16string> texts(48708);
        texts[48707] = u"Close";
        return texts;
    }
};

// The flag picks the button's styles and the icon; the rest is the same.
TEST_F(ErrorResponseLabelTest, TheFlagPicksTheButtonsStylesAndTheIcon) {
    // The expected numbers are written out because the constants of the box are local to its
    // source file.
    const struct {
        bool flag;
        uint32_t buttonStyles;
        FileId icon;
    } CASES[] = {{true, 0x230, 110207}, {false, 0x130, 110202}};
    for (const auto& c : CASES) {
        // The second round uses the same child code, so it replaces the box of the first.
        const FrameId box = ErrorResponseFrameCreate(parent, 5, c.flag, TextEncodeId(1001));
        ASSERT_NE(0u, box);
        // The mask keeps the low byte, so style bits above it do not affect the comparison.
        EXPECT_EQ(6u, FrameTestStyles(box, 0xFFu)) << c.flag;
        const FrameId page = CtlDialogGetPageFrame(box);
        const FrameId button = FrameGetChild(page, ERROR_RESPONSE_CHILD_BUTTON);
        // The mask covers twelve bits, so a stray bit among them fails the test as well as a
        // missing one.
        EXPECT_EQ(c.buttonStyles, FrameTestStyles(button, 0xFFFu)) << c.flag;
        Decode();
        TFArray<wchar> label;
        CtlBtnGetLabel(button, &label);
        // The label must have content before its pointer is used to build a string.
        ASSERT_TRUE(label.Count());
        EXPECT_EQ(u"Close", std::u16string(label.Ptr())) << c.flag;
        for (const int32_t code : {ERROR_RESPONSE_CHILD_ICON, ERROR_RESPONSE_CHILD_TEXT})
            EXPECT_EQ(0x30u, FrameTestStyles(FrameGetChild(page, code), 0xFFFu)) << c.flag << code;
        const auto* image =
            Ui::SimpleImage::CSimpleImageFrame::FromFrameId(FrameGetChild(page, ERROR_RESPONSE_CHILD_ICON));
        ASSERT_NE(nullptr, image);
        wchar file[FILE_ID_PATH_CHARS] = {};
        ASSERT_TRUE(FileMakeIdPath(c.icon, file));
        // A string cannot be built from a null pointer, so the file name is checked first.
        ASSERT_NE(nullptr, image->GetFileName());
        EXPECT_EQ(std::u16string(file), std::u16string(image->GetFileName())) << c.flag;
    }
}

TEST_F(ErrorResponseTest, TheButtonClosesTheBox) {
    const FrameId box = ErrorResponseFrameCreate(parent, 5, false, TextEncodeId(1001));
    const FrameId page = CtlDialogGetPageFrame(box);
    // The click is imitated by the notification the button sends to its parent, which is the page.
    FrameNotifyParent(FrameGetChild(page, ERROR_RESPONSE_CHILD_BUTTON), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_FALSE(FrameIsValid(page));
}

}  // namespace

namespace {

class SupplyMeterTest : public CtlTest::CFixture {};

// The second style value sets two bits: 0x200 switches the text id from 49780 to 49784, and 0x100
// widens the icon from 16 to 32. The expected width is the text, a gap of 2 and the icon, so 18 or
// 34 more than the text.
TEST_F(SupplyMeterTest, ValueTextFollowsTheStyleAndTheIconWidensTheMeter) {
    for (const uint32_t styles : {0x30u, 0x330u}) {
        const FrameId frame = FrameCreate(parent, styles, 3, &Ui::CSupplyMeter::Proc, nullptr);
        Ui::CSupplyMeter* meter = Ui::CSupplyMeter::FromFrameId(frame);
        ASSERT_NE(meter, nullptr);
        meter->SetValue(0);
        const uint32_t textId = (styles & 0x200) ? 49784 : 49780;
        // The coded form with its number argument is compared, so no decoding is needed.
        const std::u16string expected = TextEncodeIdArgs(textId, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 0)});
        CtlText::CCtlText* control = CtlText::CCtlText::FromFrameId(FrameGetChild(frame, SUPPLY_METER_CHILD_TEXT));
        ASSERT_NE(control, nullptr);
        TFArray<wchar> coded;
        control->GetCodedText(&coded);
        ASSERT_TRUE(coded.Count());
        EXPECT_EQ(std::u16string(coded.Ptr()), expected) << styles;
        const FrameId text = FrameGetChild(frame, SUPPLY_METER_CHILD_TEXT);
        const float icon = (styles & 0x100) ? 32.0f : 16.0f;
        EXPECT_FLOAT_NEAR(FrameGetNativeSize(frame).x, FrameGetNativeSize(text).x + 2.0f + icon);
        // The next round creates its meter under the same code 3, so this one has to go first.
        FrameDestroy(frame);
    }
}

}  // namespace
