// The icon button: the icon of its state, the tints that ease, the hotkey
// that pushes and clicks it and the tooltip with the key's name.

#include "Game/Ui/Controls/CtlBtnIcon.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Engine/Text/Text.h"
#include "Game/Content/ConstKeys.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The button has an icon for every state. Its 64 x 64 art and 32 x 32 region differ in size, so a
// mix-up of the two shows in the measured size.
class CtlBtnIconTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        const CtlBtnIconParams params = {64.0f, 64.0f, {8.0f, 8.0f, 40.0f, 40.0f}, {u"n", u"h", u"p", u"d"}};
        button = FrameCreate(parent, 0x30, 4, CtlBtnIconProc, FrameParam(&params));
        FrameSetRect(button, {0.0f, 0.0f, 32.0f, 32.0f});
    }
    std::u16string Shown() const {
        const wchar* icon = CtlBtnIconGetShownIcon(button);
        return icon ? std::u16string(icon) : std::u16string();
    }

    // Records what is asked of it, so the tests can read the icon name and shader of each request.
    McTest::CRecordingMaterialCache materials;
    FrameId button = 0;
};

TEST_F(CtlBtnIconTest, ShowsTheIconOfItsStateAndTellsItsParentOfAClick) {
    // The size follows the region, 40 - 8 = 32 on both axes, and not the 64 of the art.
    Vec2 native = FrameMeasureNativeSize(button, {0.0f, 0.0f});
    EXPECT_FLOAT_NEAR(32.0f, native.x);
    EXPECT_FLOAT_NEAR(32.0f, native.y);
    EXPECT_EQ(u"n", Shown());
    // Its art comes from the material cache by the icon's name.
    Frame();
    ASSERT_FALSE(materials.requests.empty());
    EXPECT_EQ(u"n", materials.requests.back().files.front());

    // The pushed icon is expected without a frame in between, because the choice of icon goes by
    // the spring's target and not its eased value.
    Mouse(button, FRAME_MSG_MOUSE_DOWN, 0, true, 1, 5.0f, 5.0f);
    EXPECT_EQ(u"p", Shown());
    Mouse(button, FRAME_MSG_MOUSE_UP, 0, true, 0, 5.0f, 5.0f);
    // A press and release inside the button give the parent exactly one notice.
    EXPECT_EQ(std::vector<uint32_t>{CTL_BTN_NOTIFY_CLICKED}, NoticeIds());

    FrameEnable(button, false);
    EXPECT_EQ(u"d", Shown());

    // The button is still disabled here; the key id is stored all the same.
    const uint32_t key = 152;
    FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_KEY, &key, nullptr);
    EXPECT_EQ(152u, CtlBtnIconGetKey(button));
}

// The create parameter is the icon art: the base button takes none of it
// for a coded label (a width of 33.3 does not read as an empty string).
TEST_F(CtlBtnIconTest, ItsArtIsNoLabelOfTheBaseButton) {
    // Watches both rounds: art read as a label would leave a coded string error in the log.
    TestSupport::CLogLines log;
    // The low half of 64.0f (0x42800000) is zero, so read as text it would pass for an empty
    // string. The low half of 33.3f (0x42053333) is 0x3333, which would read as a character and
    // expose the mistake.
    for (const float width : {64.0f, 33.3f}) {
        const CtlBtnIconParams params = {width, width, {0.0f, 0.0f, 32.0f, 32.0f}, {u"n", nullptr, nullptr, nullptr}};
        const FrameId id = FrameCreate(parent, 0x30, 6, CtlBtnIconProc, FrameParam(&params));
        Frame();
        TFArray<wchar> label;
        CtlBtnGetLabel(id, &label);
        // An empty label may come back as no characters at all or as a lone terminator.
        EXPECT_TRUE(label.Count() <= 1 && (!label.Count() || !label[0])) << width;
        // Frees child code 6 for the next round.
        FrameDestroy(id);
    }
    EXPECT_EQ(0u, log.Count(u"coded string", LOG_ERROR));
}

// The buttons here have no pushed or disabled icon, so those two tints ease; each test chooses
// whether hover has an icon.
class CtlBtnIconTintTest : public CtlTest::CFixture {
protected:
    FrameId Make(const wchar* hover) {
        const CtlBtnIconParams params = {32.0f, 32.0f, {0.0f, 0.0f, 32.0f, 32.0f}, {u"n", hover, nullptr, nullptr}};
        const FrameId id = FrameCreate(parent, 0x30, 5, CtlBtnIconProc, FrameParam(&params));
        FrameSetRect(id, {0.0f, 0.0f, 32.0f, 32.0f});
        return id;
    }
    // Frames until the tint settles on the value, at most 100.
    bool Settles(FrameId id, uint32_t state, float value) {
        // The exact comparison can succeed because the button snaps a spring within 0.001 of its
        // target onto it. A hundred steps of 0.02 add up to 2.0, well over the longest smooth time
        // of 0.15.
        for (int i = 0; i < 100 && Tint(id, state) != value; ++i)
            ui.Frame(0.02f);
        return Tint(id, state) == value;
    }
    static float Tint(FrameId id, uint32_t state) {
        // Needs no initial values, as CtlBtnIconGetTints fills all three before it looks for the
        // button.
        float tints[3];
        CtlBtnIconGetTints(id, tints);
        return tints[state];
    }

    McTest::CRecordingMaterialCache materials;
};

TEST_F(CtlBtnIconTintTest, WithoutAHoverIconTheTintEasesInAndOutAndWithOneItSwitchesAtOnce) {
    const FrameId eased = Make(nullptr);
    Send(eased, FRAME_MSG_MOUSE_OVER, 1);
    ui.Frame(0.02f);
    // One step of 0.02 against a smooth time of 0.06: a value strictly between 0 and 1 shows that
    // the tint eases and does not jump.
    const float early = Tint(eased, 0);
    EXPECT_GT(early, 0.0f);
    EXPECT_LT(early, 1.0f);
    for (int i = 0; i < 50 && Tint(eased, 0) != 1.0f; ++i)
        ui.Frame(0.02f);
    EXPECT_FLOAT_NEAR(1.0f, Tint(eased, 0));
    Send(eased, FRAME_MSG_MOUSE_OVER, 0);
    ui.Frame(0.02f);
    EXPECT_LT(Tint(eased, 0), 1.0f);
    FrameDestroy(eased);

    const FrameId iconed = Make(u"h");
    Send(iconed, FRAME_MSG_MOUSE_OVER, 1);
    // Checked before a frame runs: the icon follows the target at once, while the tint needs an
    // advance to jump to 1.
    EXPECT_EQ(u"h", std::u16string(CtlBtnIconGetShownIcon(iconed)));
    ui.Frame(0.02f);
    EXPECT_FLOAT_NEAR(1.0f, Tint(iconed, 0));
    Send(iconed, FRAME_MSG_MOUSE_OVER, 0);
    EXPECT_EQ(u"n", std::u16string(CtlBtnIconGetShownIcon(iconed)));
}

TEST_F(CtlBtnIconTintTest, TheHotkeyPushesAndClicksAndADisabledButtonLosesThePush) {
    const FrameId button = Make(nullptr);
    CtlBtnIconSetHotkey(button, 150);
    // The 4 matches the flags the button registers its key with.
    EXPECT_TRUE(FrameKeyIsRegistered(button, 150, 4));
    Key(button, FRAME_MSG_KEY_DOWN, 150);
    // The press alone sends no notice; the click belongs to the release.
    EXPECT_TRUE(NoticeIds().empty());
    EXPECT_TRUE(Settles(button, 1, 1.0f));
    Key(button, FRAME_MSG_KEY_UP, 150);
    EXPECT_EQ(std::vector<uint32_t>{CTL_BTN_NOTIFY_CLICKED}, NoticeIds());
    EXPECT_TRUE(Settles(button, 1, 0.0f));

    // This press gets no release, so disabling alone has to lift the push while the disabled tint
    // rises.
    Key(button, FRAME_MSG_KEY_DOWN, 150);
    FrameEnable(button, false);
    EXPECT_TRUE(Settles(button, 1, 0.0f));
    EXPECT_TRUE(Settles(button, 2, 1.0f));

    // No key: every registration goes.
    CtlBtnIconSetHotkey(button, CTL_BTN_ICON_NO_KEY);
    EXPECT_FALSE(FrameKeyIsRegistered(button, 150, 4));
    EXPECT_EQ(CTL_BTN_ICON_NO_KEY, CtlBtnIconGetKey(button));
}

TEST_F(CtlBtnIconTintTest, TheTooltipShowsWhileTheMouseIsOverAndGoesWithAnEmptyText) {
    const FrameId button = Make(nullptr);
    const std::u16string coded = TextEncodeId(5);
    FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_TOOLTIP, coded.c_str(), nullptr);
    // Set while the mouse is elsewhere, the text is only stored; the popup appears with the
    // mouse-over.
    EXPECT_EQ(0u, FrameGetChild(button, CTL_BTN_ICON_CHILD_TOOLTIP));
    Send(button, FRAME_MSG_MOUSE_OVER, 1);
    const FrameId tip = FrameGetChild(button, CTL_BTN_ICON_CHILD_TOOLTIP);
    ASSERT_NE(0u, tip);
    // One text page, the tooltip's body text, without a title line above.
    const FrameId page = CtlTooltipGetContent(tip);
    EXPECT_TRUE(page && FrameHasClass(page, CtlTextProc));
    // The same text again keeps the tooltip as it is.
    FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_TOOLTIP, coded.c_str(), nullptr);
    EXPECT_EQ(tip, FrameGetChild(button, CTL_BTN_ICON_CHILD_TOOLTIP));
    // Another text goes into the shown tooltip's body.
    {
        // The log covers just this change, to show that rewriting the text does not run into the
        // branch that replaces a foreign child.
        TestSupport::CLogLines log;
        const std::u16string other = TextEncodeId(6);
        FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_TOOLTIP, other.c_str(), nullptr);
        // An unchanged popup and page show that the text was written in place.
        EXPECT_EQ(tip, FrameGetChild(button, CTL_BTN_ICON_CHILD_TOOLTIP));
        EXPECT_EQ(page, CtlTooltipGetContent(tip));
        EXPECT_EQ(0u, log.Count(u"tooltip child", LOG_ERROR));
    }
    // A null text closes the tooltip even though the mouse is still over the button.
    FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_TOOLTIP, nullptr, nullptr);
    // The tooltip closes (its window wipes out first).
    for (int i = 0; i < 200 && FrameIsValid(tip); ++i)
        Frame();
    EXPECT_FALSE(FrameIsValid(tip));
    EXPECT_EQ(nullptr, CtlBtnIconGetTooltip(button));
}

// The tooltip names the keyboard key bound to the hotkey; a hotkey without
// a bound key, or none, leaves the name out. A button whose owner keeps the
// key registers for none.
TEST_F(CtlBtnIconTintTest, TheTooltipNamesTheKeyBoundToTheHotkey) {
    // KEY_A is a keyboard key, the index into the remap table; the other two are hotkey ids, of
    // which only BOUND is given a key below.
    constexpr uint32_t KEY_A = 65;
    constexpr uint32_t BOUND = 150;
    constexpr uint32_t UNBOUND = 151;
    uint32_t table[FRAME_KEY_BINDINGS];
    // Works on a copy with one entry changed, so the other bindings stay and the old entry can be
    // put back at the end.
    const uint32_t* current = FrameKeyGetRemapTable();
    std::copy(current, current + FRAME_KEY_BINDINGS, table);
    const uint32_t kept = table[KEY_A];
    // The table leads from keyboard key to hotkey id, so entry 65 now yields 150. The tooltip
    // needs the way back, from 150 to 65.
    table[KEY_A] = BOUND;
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, table);

    const FrameId button = Make(nullptr);
    const std::u16string tip = TextEncodeId(5);
    FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_TOOLTIP, tip.c_str(), nullptr);
    Send(button, FRAME_MSG_MOUSE_OVER, 1);
    // Looks the tooltip up afresh on each call, so it reads the current page even if the popup was
    // made anew.
    const auto shown = [&] {
        TFArray<wchar> text;
        FrameSendMsg(CtlTooltipGetContent(FrameGetChild(button, CTL_BTN_ICON_CHILD_TOOLTIP)),
                     CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &text);
        return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
    };
    const std::u16string plain =
        TextEncodeIdArgs(CTL_BTN_ICON_TEXT_TOOLTIP, {TextParamString(13, tip.c_str())});
    const std::u16string keyed = TextEncodeIdArgs(
        CTL_BTN_ICON_TEXT_TOOLTIP_KEY, {TextParamString(13, tip.c_str()), TextParamString(14, ConstKeyGetText(KEY_A))});
    EXPECT_EQ(plain, shown());
    // Setting the key under the mouse rewrites the tooltip at once, with no new mouse-over.
    CtlBtnIconSetHotkey(button, BOUND);
    EXPECT_EQ(keyed, shown());
    CtlBtnIconSetHotkey(button, UNBOUND);
    EXPECT_EQ(plain, shown());
    // Binds the key once more, so the check below proves that a registration was really taken
    // away.
    CtlBtnIconSetHotkey(button, BOUND);
    CtlBtnIconSetHotkey(button, CTL_BTN_ICON_NO_KEY);
    EXPECT_FALSE(FrameKeyIsRegistered(button, BOUND, 4));

    const CtlBtnIconParams params = {32.0f, 32.0f, {0.0f, 0.0f, 32.0f, 32.0f}, {u"n", nullptr, nullptr, nullptr}};
    // 0x4030 is the 0x30 of the other buttons plus CTL_BTN_ICON_STYLE_OWNER_KEY (0x4000).
    const FrameId owned = FrameCreate(parent, 0x4030, 7, CtlBtnIconProc, FrameParam(&params));
    CtlBtnIconSetHotkey(owned, BOUND);
    EXPECT_FALSE(FrameKeyIsRegistered(owned, BOUND, 4));
    EXPECT_EQ(BOUND, CtlBtnIconGetKey(owned));

    // Puts the old binding back for whatever runs next. The test has no fatal assertion, so a
    // failed check does not skip this.
    table[KEY_A] = kept;
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, table);
}

// A child of the tooltip's code that is no text tooltip is replaced by the
// button's tooltip, with a log line, rather than written into.
TEST_F(CtlBtnIconTintTest, AForeignChildInTheTooltipsPlaceIsReplaced) {
    const FrameId button = Make(nullptr);
    // Takes the tooltip's child code before the button has made a tooltip, so the button finds
    // this frame in its place.
    const FrameId foreign = FrameCreate(button, 0x30, CTL_BTN_ICON_CHILD_TOOLTIP, FrTest::CProcs::Proc(0), nullptr);
    ASSERT_EQ(foreign, FrameGetChild(button, CTL_BTN_ICON_CHILD_TOOLTIP));
    TestSupport::CLogLines log;
    const std::u16string coded = TextEncodeId(5);
    FrameSendMsg(button, CTL_BTN_ICON_MSG_SET_TOOLTIP, coded.c_str(), nullptr);
    Send(button, FRAME_MSG_MOUSE_OVER, 1);
    // Exactly one line: setting the text without the mouse over the button did not look at the
    // child, and the mouse-over replaced it once.
    EXPECT_EQ(1u, log.Count(u"tooltip child", LOG_ERROR));
    for (int i = 0; i < 200 && FrameIsValid(foreign); ++i)
        Frame();
    EXPECT_FALSE(FrameIsValid(foreign));
    // The same child code must now lead to the new tooltip and no longer to the closed frame.
    const FrameId tip = FrameGetChild(button, CTL_BTN_ICON_CHILD_TOOLTIP);
    ASSERT_NE(0u, tip);
    const FrameId page = CtlTooltipGetContent(tip);
    EXPECT_TRUE(page && FrameHasClass(page, CtlTextProc));
}

// The normal icon is drawn with the state tint, a state's own icon plainly.
TEST_F(CtlBtnIconTest, AStateIconIsDrawnWithoutTheTint) {
    // Drops the requests of earlier frames, so the last one belongs to the frame run next.
    materials.requests.clear();
    Frame();
    ASSERT_FALSE(materials.requests.empty());
    EXPECT_EQ(u"n", materials.requests.back().files.front());
    EXPECT_EQ(UI_SHADER_STATE, materials.requests.back().shader);
    // This button has a hover icon, so the request changes both its file and its shader.
    Send(button, FRAME_MSG_MOUSE_OVER, 1);
    materials.requests.clear();
    Frame();
    ASSERT_FALSE(materials.requests.empty());
    EXPECT_EQ(u"h", materials.requests.back().files.front());
    EXPECT_EQ(UI_SHADER_TEXTURED, materials.requests.back().shader);
}

}  // namespace
