/*
 * Sends mouse, key and control messages to real button frames and checks what the parent hears,
 * which states read back, which keys are registered and what is drawn. The parent's notices pile
 * up in the fixture until Got takes them, so each check covers what happened since the one before.
 * RecordingLookProc stands between the messages and CtlBtnProc to show what a derived look sees
 * and what happens when it destroys the button.
 */
#include "Engine/Controls/CtlBtn.h"

#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

using CtlTest::Str;

namespace {

// A derived look that records the checked state each message 78 shows and,
// when asked, destroys its button there.
std::vector<uint32_t> s_checkedSeen;
bool s_destroyOnChecked = false;

int32_t RecordingLookProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    // Naming CtlBtnProc as base is what lets FrameDefProc pass the other messages on to it.
    if (hdr.msgId == FRAME_MSG_CLASS_INFO)
        return Ctl::AnswerBase(p1, CtlBtnProc);
    if (hdr.msgId == CTL_BTN_MSG_CHECKED_CHANGED) {
        // Reads the state back from inside the change message, which proves that it is set before
        // the message goes out.
        s_checkedSeen.push_back(CtlGetMsg74(hdr.frameId));
        if (s_destroyOnChecked) {
            FrameDestroy(hdr.frameId);
            // The frame is destroyed, so the message must not go on to the base.
            return 0;
        }
    }
    return FrameDefProc(hdr, p1, p2);
}

class CtlBtnTest : public CtlTest::CFixture {
protected:
    // The two strings are the texts that TextEncodeId(0) and TextEncodeId(1) refer to. The
    // recorder's variables are global, so each new fixture clears them.
    CtlBtnTest() : CFixture({u"_Save", u"Other _1"}) {
        s_checkedSeen.clear();
        s_destroyOnChecked = false;
    }

    // The code is what the parent sees as childCode, which tells several buttons apart in the
    // notices.
    FrameId Make(uint32_t styles = 0, int32_t code = 1, FrameProc proc = CtlBtnProc) {
        const FrameId id = FrameCreate(parent, styles, code, proc, 0);
        FrameSetPlacement(id, {0, 0}, {100, 30});
        return id;
    }
    // Press and release of button 0 inside the frame; the last argument is the held-button mask, 1
    // for the press and none for the release.
    void Click(FrameId id) {
        Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1);
        Mouse(id, FRAME_MSG_MOUSE_UP, 0, true);
    }
    // Takes the collected notices as pairs of child code and notice id and empties the list. It
    // also checks that a button's notices carry neither value nor data.
    std::vector<std::pair<int32_t, uint32_t>> Got() {
        std::vector<std::pair<int32_t, uint32_t>> out;
        for (const CtlTest::Notice& n : notices) {
            EXPECT_EQ(0u, n.value);
            EXPECT_EQ(nullptr, n.data);
            out.emplace_back(n.childCode, n.notifyId);
        }
        notices.clear();
        return out;
    }
    using Got_ = std::vector<std::pair<int32_t, uint32_t>>;
};

TEST_F(CtlBtnTest, CheckBoxNotifiesCheckedOrUncheckedThenClicked) {
    const FrameId box = Make(CTL_BTN_STYLE_CHECK_BOX);
    Click(box);
    EXPECT_EQ((Got_{{1, CTL_BTN_NOTIFY_CHECKED}, {1, CTL_BTN_NOTIFY_CLICKED}}), Got());
    EXPECT_EQ(1u, CtlGetMsg74(box));
    Click(box);
    EXPECT_EQ((Got_{{1, CTL_BTN_NOTIFY_UNCHECKED}, {1, CTL_BTN_NOTIFY_CLICKED}}), Got());
    CtlSetMsg72(box, 1);  // set without notification
    EXPECT_TRUE(Got().empty());
    EXPECT_EQ(1u, CtlGetMsg74(box));
}

TEST_F(CtlBtnTest, RadioGroupsEndAtGroupStyle) {
    const uint32_t radio = CTL_BTN_STYLE_RADIO;
    // Two groups: buttons 1 to 3 and buttons 4 and 5.
    const FrameId b[5] = {Make(radio | CTL_BTN_STYLE_GROUP, 1), Make(radio, 2), Make(radio, 3),
                          Make(radio | CTL_BTN_STYLE_GROUP, 4), Make(radio, 5)};
    auto checked = [&] {
        std::vector<uint32_t> out;
        for (FrameId id : b)
            out.push_back(CtlGetMsg74(id));
        return out;
    };
    // Setting the state by message doesn't touch the siblings, so all five can be checked at once,
    // and what a click clears becomes visible.
    for (FrameId id : b)
        CtlSetMsg72(id, 1);
    // Walks back over 2 and 1, and forward only as far as 4, which starts the next group.
    Click(b[2]);
    EXPECT_EQ((std::vector<uint32_t>{0, 0, 1, 1, 1}), checked());
    EXPECT_EQ((Got_{{3, CTL_BTN_NOTIFY_CLICKED}}), Got());  // already checked: no 4
    for (FrameId id : b)
        CtlSetMsg72(id, 1);
    // Cleared first, so that the click really checks the button and the CHECKED notice comes.
    // Button 1 starts its group, so only 2 and 3 are unchecked.
    CtlSetMsg72(b[0], 0);
    Click(b[0]);
    EXPECT_EQ((std::vector<uint32_t>{1, 0, 0, 1, 1}), checked());
    EXPECT_EQ((Got_{{1, CTL_BTN_NOTIFY_CHECKED}, {1, CTL_BTN_NOTIFY_CLICKED}}), Got());
    // The walk back ends at the group's first button: B4 (0x2000) and B5
    // uncheck each other, B3 before their group stays checked.
    for (FrameId id : b)
        CtlSetMsg72(id, 1);
    Click(b[4]);
    EXPECT_EQ((std::vector<uint32_t>{1, 1, 1, 0, 1}), checked());
}

TEST_F(CtlBtnTest, ARadioGroupWithoutAGroupStartIsTheWholeParent) {
    // No button has the group style, so the walk back from the third runs to the first. The
    // derived look on the third is still treated as a button.
    const FrameId b[3] = {Make(CTL_BTN_STYLE_RADIO, 1), Make(CTL_BTN_STYLE_RADIO, 2),
                          Make(CTL_BTN_STYLE_RADIO, 3, RecordingLookProc)};
    CtlSetMsg72(b[0], 1);
    CtlSetMsg72(b[1], 1);
    s_checkedSeen.clear();
    Click(b[2]);
    EXPECT_EQ(0u, CtlGetMsg74(b[0]));
    EXPECT_EQ(0u, CtlGetMsg74(b[1]));
    EXPECT_EQ(1u, CtlGetMsg74(b[2]));
    // The derived look sees the new state once, before the parent hears of it.
    EXPECT_EQ((std::vector<uint32_t>{1}), s_checkedSeen);
    EXPECT_EQ((Got_{{3, CTL_BTN_NOTIFY_CHECKED}, {3, CTL_BTN_NOTIFY_CLICKED}}), Got());
}

TEST_F(CtlBtnTest, ALookSeesEachCheckedChangeAndMayDestroyTheButtonThere) {
    const FrameId box = Make(CTL_BTN_STYLE_CHECK_BOX, 1, RecordingLookProc);
    Click(box);
    Click(box);
    EXPECT_EQ((std::vector<uint32_t>{1, 0}), s_checkedSeen);
    notices.clear();
    // Destroyed by its look: the parent hears only of the destruction.
    s_destroyOnChecked = true;
    // Click has a separate branch for each style, with its own validity test after the message.
    for (uint32_t styles : {CTL_BTN_STYLE_CHECK_BOX, CTL_BTN_STYLE_RADIO}) {
        // With click on press, a single message brings the button to its destruction, and no
        // release has to be sent to a dead frame.
        const FrameId id = Make(styles | CTL_BTN_STYLE_CLICK_ON_DOWN, 2, RecordingLookProc);
        Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1);
        EXPECT_FALSE(FrameIsValid(id));
        EXPECT_EQ((Got_{{2, FRAME_NOTIFY_DESTROYED}}), Got()) << styles;
    }
}

TEST_F(CtlBtnTest, PressFollowsThePointerAndClickOnDownStyle) {
    const FrameId id = Make();
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1);
    EXPECT_EQ(1u, CtlGetMsg75(id));
    // Leaving with the button held releases the look, so the release outside counts as no click.
    Mouse(id, FRAME_MSG_MOUSE_MOVE, 0, false, 1);
    EXPECT_EQ(0u, CtlGetMsg75(id));
    Mouse(id, FRAME_MSG_MOUSE_UP, 0, false);
    EXPECT_TRUE(Got().empty());
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1);
    Mouse(id, FRAME_MSG_MOUSE_MOVE, 0, false, 1);
    // Coming back with the button still held pushes it again, and the release then clicks.
    Mouse(id, FRAME_MSG_MOUSE_MOVE, 0, true, 1);
    FrameSendMsg(id, CTL_BTN_MSG_CLICK, 0, 0);  // pushed: nothing
    EXPECT_TRUE(Got().empty());
    Mouse(id, FRAME_MSG_MOUSE_UP, 0, true);
    EXPECT_EQ((Got_{{1, CTL_BTN_NOTIFY_CLICKED}}), Got());
    // Button 2 with mask 4 fails the test for button 0, so nothing is pushed.
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 2, true, 4);  // not the left button
    EXPECT_EQ(0u, CtlGetMsg75(id));

    const FrameId down = Make(CTL_BTN_STYLE_CLICK_ON_DOWN, 2);
    Mouse(down, FRAME_MSG_MOUSE_DOWN, 0, true, 1);
    EXPECT_EQ((Got_{{2, CTL_BTN_NOTIFY_CLICKED}}), Got());
    // The click was already reported on the press; the release must add none.
    Mouse(down, FRAME_MSG_MOUSE_UP, 0, true);
    EXPECT_TRUE(Got().empty());

    // Mouse, message and key are each tried, as they take different ways to the click.
    FrameEnable(id, false);
    Click(id);
    FrameSendMsg(id, CTL_BTN_MSG_CLICK, 0, 0);
    Key(id, FRAME_MSG_KEY_DOWN, 20);
    EXPECT_TRUE(Got().empty());
}

TEST_F(CtlBtnTest, AcceleratorComesFromTheLabelAndMovesWithIt) {
    struct Case {
        const wchar* label;
        uint32_t key;
    };
    // The characters '`' and '{' lie just outside a to z, '/' and ':' just outside 0 to 9, so a
    // range test that is off by one shows up here. The accented letter comes back unfolded.
    const Case cases[] = {{u"_Save", 'S'}, {u"_save", 'S'}, {u"Item _1", '1'}, {u"End_", 0},
                          {u"a_-b", 0},    {u"none", 0},    {u"_\u00e9t\u00e9", 0x00e9},
                          {u"_a", 'A'},    {u"_z", 'Z'},    {u"_0", '0'},     {u"_9", '9'},
                          {u"_`", 0},      {u"_{", 0},      {u"_/", 0},       {u"_:", 0},
                          {u"_-_b", 0}};  // only the first '_' counts
    for (const Case& c : cases)
        EXPECT_EQ(c.key, CtlBtnAcceleratorOf(c.label)) << std::u16string(c.label).size();
    EXPECT_EQ(0u, CtlBtnAcceleratorOf(nullptr));

    const FrameId id = Make(CTL_BTN_STYLE_ENTER | CTL_BTN_STYLE_ESCAPE);
    EXPECT_TRUE(FrameKeyIsRegistered(id, 20, 0));
    EXPECT_TRUE(FrameKeyIsRegistered(id, 105, 0));
    EXPECT_TRUE(FrameKeyIsRegistered(id, 21, 0));
    EXPECT_TRUE(FrameKeyIsRegistered(id, 9, 0));
    // Text 0 is "_Save", but it is only requested here; the key follows once Decode has delivered
    // it.
    CtlSetMsg76(id, TextEncodeId(0));
    EXPECT_FALSE(FrameKeyIsRegistered(id, 'S', 0));  // not until decoded
    Decode();
    EXPECT_TRUE(FrameKeyIsRegistered(id, 'S', 0));
    EXPECT_TRUE(FrameKeyIsRegistered(id, 'S', 3));
    // A raw label swaps the keys at once, and both registrations of S, plain and with flags, have
    // to go.
    CtlSetMsg77(id, u"_Quit");
    EXPECT_FALSE(FrameKeyIsRegistered(id, 'S', 0));
    EXPECT_FALSE(FrameKeyIsRegistered(id, 'S', 3));
    EXPECT_TRUE(FrameKeyIsRegistered(id, 'Q', 3));
    TFArray<wchar> label;
    CtlBtnGetLabel(id, &label);
    EXPECT_EQ(u"_Quit", Str(label));
    Key(id, FRAME_MSG_KEY_DOWN, 'Q');
    EXPECT_EQ((Got_{{1, CTL_BTN_NOTIFY_CLICKED}}), Got());
}

TEST_F(CtlBtnTest, DefaultLookDrawsStateColoursAndWidensAnEmptyLabel) {
    const FrameId id = Make(CTL_BTN_STYLE_CHECK_BOX, 1, CtlBtnDefaultLookProc);
    // The radio walk finds siblings by this class test, so a derived look must pass it.
    EXPECT_TRUE(FrameHasClass(id, CtlBtnProc));
    const Vec2 empty = FrameMeasureNativeSize(id, {500, 500});
    // The default line height (20), widened to 4.5 times, plus 6.
    EXPECT_FLOAT_NEAR(90 + 6, empty.x);
    EXPECT_FLOAT_NEAR(20 + 6, empty.y);
    // The 17 characters measure 170, above the minimum of 90, so the text itself sets the width.
    CtlSetMsg77(id, u"A long label text");
    const Vec2 labelled = FrameMeasureNativeSize(id, {500, 500});
    EXPECT_FLOAT_NEAR(170 + 6, labelled.x);

    // A frame has to run first, so that the invalidated content is rebuilt before the colours are
    // read.
    auto colours = [&] {
        Frame();
        return DrawnColours();
    };
    EXPECT_EQ((std::vector<uint32_t>{CTL_BTN_COLOR_NORMAL, CTL_BTN_COLOR_UNCHECKED}), colours());
    // The label wraps in the 100-wide button.
    EXPECT_EQ((std::vector<std::u16string>{u"A long", u"label text"}), TakeDrawnTexts());
    // Left pressed on purpose: the pushed colour wins over hover, while the inner quad shows the
    // checked state.
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true, 1);
    CtlSetMsg72(id, 1);
    EXPECT_EQ((std::vector<uint32_t>{CTL_BTN_COLOR_PUSHED, CTL_BTN_COLOR_CHECKED}), colours());
}

}  // namespace
