#include "Game/Ui/Controls/CtlDialog.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrCache.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrInternal.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Content/ConstKeys.h"
#include "Game/Ui/Controls/CtlDialogInt.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Engine/Controls/CtlView.h"
#include "Game/Ui/Controls/CtlMessageBox.h"
#include "Tests/Support/FloatNear.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Services/File3/FileArchive.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

constexpr uint32_t PREF_FLAG_CLOSE_KEY_OFF = 43;

class CSounds final : public Au::IAuContext {
public:
    void PlayCue(uint32_t cue) override { cues.push_back(cue); }
    std::vector<uint32_t> cues;
};

// The chrome's art: fake materials of the harness's graphics, with the
// first file of each and its shader noted.
struct ArtRequest {
    std::u16string file;
    uint32_t count;
    uint32_t shader;
    CIGrMaterial* material;
};
FrTest::CHarness* s_harness = nullptr;
std::vector<ArtRequest> s_art;

CIGrMaterial* FakeArt(const wchar* const* paths, uint32_t count, uint32_t shader) {
    CIGrMaterial* material = s_harness->gr.NewMaterial();
    s_art.push_back({paths[0], count, shader, material});
    return material;
}
void FakeRelease(CIGrMaterial* material) {
    s_harness->gr.HandleRelease(material);
}
constexpr CtlDialogArtSource FAKE_ART = {FakeArt, FakeRelease};

std::u16string Path(uint32_t fileId) {
    wchar path[FILE_ID_PATH_CHARS];
    EXPECT_TRUE(FileMakeIdPath(fileId, path));
    return path;
}

// The page notes the tab selections its dialog reports.
std::vector<int32_t> s_pageTabs;

int32_t PageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == CTL_DIALOG_PAGE_MSG_TAB_SELECTED && p1)
        s_pageTabs.push_back(*p1.As<const int32_t>());
    return FrameDefProc(hdr, p1, p2);
}

class CtlDialogTest : public testing::Test {
protected:
    void SetUp() override {
        PrefResetForTest();
        PrefInit();
        RandomSeed(7);
        AuContextSet(&m_sounds);
        s_harness = &m_ui;
        s_art.clear();
        CtlDialogSetArtSourceForTest(&FAKE_ART);
        m_parent = FrameCreate(0, 0, 1, FrTest::CProcs::Proc(0), nullptr);
        FrameSetPlacement(m_parent, {0.0f, 0.0f}, {1024.0f, 768.0f});
    }
    void TearDown() override {
        if (FrameIsValid(m_parent))
            FrameDestroy(m_parent);
        AuContextSet(nullptr);
        CtlDialogSetArtSourceForTest(nullptr);
        s_harness = nullptr;
        PrefResetForTest();
    }

    FrameId Dialog(uint32_t styles, int32_t code = 2) {
        const FrameId dialog = CtlDialogCreate(m_parent, styles, code, 0, PageProc, nullptr);
        FrameSetPlacement(dialog, {100.0f, 100.0f}, {400.0f, 300.0f});
        m_ui.Frame();
        return dialog;
    }
    static int32_t Hit(FrameId dialog, float x, float y) { return FrameHitTest(dialog, {100.0f + x, 100.0f + y}); }
    static Vec2 SizeQuery(FrameId dialog, float w, float h) {
        float out[2] = {0.0f, 0.0f};
        FrameSizeQueryMsg query = {w, h, out};
        Frame::FrSend(Frame::FrFind(dialog), FRAME_MSG_SIZE_QUERY, &query, 0);
        return {out[0], out[1]};
    }
    // Advances until the frame is gone; false when it outlives a bounded wait.
    bool AdvanceUntilGone(FrameId id) {
        for (int i = 0; i < 2000 && FrameIsValid(id); ++i)
            m_ui.Frame();
        return !FrameIsValid(id);
    }

    FrTest::CHarness m_ui;
    FrTest::CProcs m_procs;
    CSounds m_sounds;
    FrameId m_parent = 0;
};

TEST_F(CtlDialogTest, HitTestFindsCloseBoxCaptionGripAndBody) {
    const FrameId dialog = Dialog(CTL_DIALOG_STYLE_TITLE | CTL_DIALOG_STYLE_CLOSE | CTL_DIALOG_STYLE_RESIZE);
    // Rect 400 x 300; compact title strip 24 high; close box x 358..390.
    const struct {
        float x, y;
        int32_t element;
    } CASES[] = {
        {370.0f, 288.0f, FRAME_ELEMENT_CLOSE},  {200.0f, 290.0f, FRAME_ELEMENT_MOVE},
        {50.0f, 305.0f, FRAME_ELEMENT_MOVE},    {390.0f, 5.0f, FRAME_ELEMENT_SIZE_BOTTOM_RIGHT},
        {200.0f, 150.0f, FRAME_ELEMENT_CLIENT}, {150.0f, 305.0f, FRAME_ELEMENT_NONE},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(c.element, Hit(dialog, c.x, c.y)) << c.x << ", " << c.y;

    // Without a title there is no strip: the top is body, the grip still sizes.
    const FrameId plain = Dialog(CTL_DIALOG_STYLE_RESIZE, 3);
    EXPECT_EQ(FRAME_ELEMENT_CLIENT, Hit(plain, 200.0f, 290.0f));
    EXPECT_EQ(FRAME_ELEMENT_SIZE_BOTTOM_RIGHT, Hit(plain, 390.0f, 5.0f));
}

TEST_F(CtlDialogTest, SizeQueryClampsToTheBackgroundAndPageSitsInsideTheMargins) {
    const FrameId dialog = Dialog(CTL_DIALOG_STYLE_TITLE);
    const Vec2 big = SizeQuery(dialog, 2000.0f, 2000.0f);
    EXPECT_NEAR(920.0f, big.x, 0.01f);
    EXPECT_NEAR(1000.0f, big.y, 0.01f);
    const Vec2 tiny = SizeQuery(dialog, 1.0f, 1.0f);
    EXPECT_GE(tiny.x, 45.0f);
    EXPECT_GE(tiny.y, 27.0f);

    // Page: margins {25, 17, 20, 10} inside the body under the 24-unit strip.
    const RectF page = FrameGetRect(CtlDialogGetPageFrame(dialog));
    EXPECT_NEAR(125.0f, page.x0, 0.01f);
    EXPECT_NEAR(117.0f, page.y0, 0.01f);
    EXPECT_NEAR(480.0f, page.x1, 0.01f);
    EXPECT_NEAR(366.0f, page.y1, 0.01f);
}

TEST_F(CtlDialogTest, TitledDialogStaysOnItsParent) {
    const FrameId dialog = Dialog(CTL_DIALOG_STYLE_TITLE);
    RectF out = {};
    const struct {
        RectF proposed, expected;
    } CASES[] = {
        // Dragged above the top: the top edge comes back to the parent's top.
        {{100.0f, 600.0f, 500.0f, 900.0f}, {100.0f, 468.0f, 500.0f, 768.0f}},
        // Far to the left: 200 units of width stay on the parent.
        {{-900.0f, 100.0f, -500.0f, 400.0f}, {-200.0f, 100.0f, 200.0f, 400.0f}},
        // Wider than the parent: pulled to its left and right edges.
        {{-50.0f, 100.0f, 1500.0f, 400.0f}, {0.0f, 100.0f, 1024.0f, 400.0f}},
    };
    for (const auto& c : CASES) {
        FrameConstrainRec rec = {{0.0f, 0.0f, 1024.0f, 768.0f}, c.proposed, &out};
        Frame::FrSend(Frame::FrFind(dialog), FRAME_MSG_CONSTRAIN_RECT, &rec, 0);
        EXPECT_NEAR(c.expected.x0, out.x0, 0.01f);
        EXPECT_NEAR(c.expected.y0, out.y0, 0.01f);
        EXPECT_NEAR(c.expected.x1, out.x1, 0.01f);
        EXPECT_NEAR(c.expected.y1, out.y1, 0.01f);
    }
}

TEST_F(CtlDialogTest, WindowPreferencePlacesAndStoresTheRectangle) {
    PrefSetWindow(3, {0, 200.0f, 500.0f, 600.0f, 150.0f});
    const FrameId dialog = Dialog(CTL_DIALOG_STYLE_TITLE);
    CtlDialogSetWindowPref(dialog, 3);
    m_ui.Frame();
    EXPECT_NEAR(200.0f, FrameGetPosition(dialog).x, 0.01f);
    EXPECT_NEAR(150.0f, FrameGetPosition(dialog).y, 0.01f);
    EXPECT_NEAR(400.0f, FrameGetSize(dialog).x, 0.01f);
    EXPECT_NEAR(350.0f, FrameGetSize(dialog).y, 0.01f);

    FrameSetPlacement(dialog, {50.0f, 60.0f}, {300.0f, 200.0f});
    m_ui.Frame();
    Frame::FrSend(Frame::FrFind(dialog), FRAME_MSG_MOVE_END, 0, 0);
    PrefWindow stored = {};
    PrefGetWindow(3, &stored);
    EXPECT_EQ(18u, stored.flags);
    EXPECT_NEAR(50.0f, stored.left, 0.01f);
    EXPECT_NEAR(260.0f, stored.top, 0.01f);
    EXPECT_NEAR(350.0f, stored.right, 0.01f);
    EXPECT_NEAR(60.0f, stored.bottom, 0.01f);

    // Rebinding saves the old binding first; unbound, nothing is written.
    FrameSetPlacement(dialog, {70.0f, 80.0f}, {300.0f, 200.0f});
    m_ui.Frame();
    PrefSetWindow(2, {0, 10.0f, 400.0f, 410.0f, 10.0f});
    CtlDialogSetWindowPref(dialog, 2);
    PrefGetWindow(3, &stored);
    EXPECT_NEAR(70.0f, stored.left, 0.01f);
    CtlDialogSetWindowPref(dialog, PREF_WINDOWS);
    PrefWindow second = {};
    PrefGetWindow(2, &second);
    FrameSetPlacement(dialog, {90.0f, 90.0f}, {300.0f, 200.0f});
    m_ui.Frame();
    Frame::FrSend(Frame::FrFind(dialog), FRAME_MSG_MOVE_END, 0, 0);
    PrefWindow after = {};
    PrefGetWindow(2, &after);
    EXPECT_NEAR(second.left, after.left, 0.01f);
}

TEST_F(CtlDialogTest, CloseWipesOutThenDestroysAndToggleBringsItBack) {
    const FrameId dialog = Dialog(CTL_DIALOG_STYLE_TITLE | CTL_DIALOG_STYLE_CLOSE);
    EXPECT_EQ(std::vector<uint32_t>{45}, m_sounds.cues);
    FrameClose(dialog);
    ASSERT_TRUE(FrameIsValid(dialog));
    EXPECT_EQ(WIPE_STATE_OUT, CtlDialogGetWipeState(dialog));
    EXPECT_EQ(0u, FrameMouseGetEnable(dialog));
    EXPECT_EQ((std::vector<uint32_t>{45, 43}), m_sounds.cues);

    // Create-or-toggle on a wiping-out dialog brings it back, no second frame.
    EXPECT_EQ(dialog, CtlDialogCreateOrToggle(m_parent, CTL_DIALOG_STYLE_TITLE, 2, 0, PageProc, nullptr));
    EXPECT_EQ(WIPE_STATE_IN, CtlDialogGetWipeState(dialog));

    // The close key closes too; the dialog is gone once its wipe ends.
    FrameKeyMsg key = {9, 0, 0, 0};
    Frame::FrSend(Frame::FrFind(dialog), FRAME_MSG_KEY_DOWN, &key, 0);
    EXPECT_TRUE(AdvanceUntilGone(dialog));
}

// A window toggled back while it wipes out comes in front of the windows
// opened after it, among plain frames and among popups alike.
TEST_F(CtlDialogTest, AWindowToggledBackComesToTheFront) {
    for (const uint32_t popup : {0u, static_cast<uint32_t>(FRAME_STYLE_POPUP)}) {
        const uint32_t styles = CTL_DIALOG_STYLE_TITLE | popup;
        const FrameId first = Dialog(styles, 2);
        const FrameId second = Dialog(styles, 3);
        const auto drawnAt = [](FrameId frame) {
            std::vector<FrameId> drawn(256);
            drawn.resize(FrameCacheGetFrames(drawn.data(), static_cast<uint32_t>(drawn.size())));
            return std::find(drawn.begin(), drawn.end(), frame) - drawn.begin();
        };
        ASSERT_LT(drawnAt(first), drawnAt(second)) << popup;
        FrameClose(first);
        CtlDialogCreateOrToggle(m_parent, styles, 2, 0, PageProc, nullptr);
        m_ui.Frame();
        EXPECT_GT(drawnAt(first), drawnAt(second)) << popup;
        EXPECT_GT(drawnAt(CtlDialogGetPageFrame(first)), drawnAt(CtlDialogGetPageFrame(second))) << popup;
        // It keeps its order value: later windows still come over it.
        EXPECT_EQ(0, FrameGetZOrder(first)) << popup;
        FrameDestroy(first);
        FrameDestroy(second);
    }
}

TEST_F(CtlDialogTest, TheTitleLineShowsTheKeyBoundToTheTitlesKeyId) {
    const FrameId dialog = Dialog(CTL_DIALOG_STYLE_TITLE);
    const auto coded = [&](int32_t child) {
        CtlText::CCtlText* control = CtlText::CCtlText::FromFrameId(FrameGetChild(dialog, child));
        EXPECT_NE(control, nullptr);
        TFArray<wchar> text;
        if (control)
            control->GetCodedText(&text);
        return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
    };
    const std::u16string empty = TextEncodeIdArgs(49789, {});
    uint32_t table[FRAME_KEY_BINDINGS];
    std::copy(FrameKeyGetRemapTable(), FrameKeyGetRemapTable() + FRAME_KEY_BINDINGS, table);
    constexpr uint32_t OS_KEY = 65;  // "A"
    const uint32_t saved = table[OS_KEY];
    constexpr uint32_t ACTION = 150;
    table[OS_KEY] = ACTION;
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, table);

    const std::u16string title = TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"Guild")});
    CtlDialogSetTitle(dialog, title.c_str(), ACTION);
    EXPECT_EQ(TextEncodeIdArgs(49017, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, ConstKeyGetText(OS_KEY))}),
              coded(CTL_DIALOG_CHILD_TEXT_KEY));
    EXPECT_EQ(TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, title.c_str())}),
              coded(CTL_DIALOG_CHILD_TEXT_TITLE));
    EXPECT_EQ(empty, coded(CTL_DIALOG_CHILD_TEXT_SUBTITLE));

    // No key bound to the id: the key line is the empty text.
    table[OS_KEY] = saved;
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, table);
    CtlDialogSetTitle(dialog, title.c_str(), ACTION);
    EXPECT_EQ(empty, coded(CTL_DIALOG_CHILD_TEXT_KEY));

    // The keyless codes are bound to the unbound id, so a title naming that id names no key.
    constexpr uint32_t KEYLESS = 44;
    const uint32_t savedKeyless = table[KEYLESS];
    table[KEYLESS] = CONST_KEY_UNBOUND;
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, table);
    CtlDialogSetTitle(dialog, title.c_str(), CONST_KEY_UNBOUND);
    EXPECT_EQ(empty, coded(CTL_DIALOG_CHILD_TEXT_KEY));
    table[KEYLESS] = savedKeyless;
    FrameKeySetRemapTable(FRAME_KEY_BINDINGS, table);
}

TEST_F(CtlDialogTest, CloseKeyFollowsPreferenceFlag43) {
    const FrameId dialog = Dialog(CTL_DIALOG_STYLE_TITLE | CTL_DIALOG_STYLE_CLOSE);
    EXPECT_TRUE(FrameKeyIsRegistered(dialog, 9, 1));
    PrefSetFlag(PREF_FLAG_CLOSE_KEY_OFF, 1);
    EXPECT_FALSE(FrameKeyIsRegistered(dialog, 9, 1));
    PrefSetFlag(PREF_FLAG_CLOSE_KEY_OFF, 0);
    EXPECT_TRUE(FrameKeyIsRegistered(dialog, 9, 1));
}

TEST_F(CtlDialogTest, OpacityFadesOverTheEndOfTheWipeInFromTheBase) {
    const FrameId dialog = CtlDialogCreate(m_parent, 0, 2, 0, PageProc, nullptr);
    FrameSetPlacement(dialog, {0.0f, 0.0f}, {1024.0f, 300.0f});
    CtlDialogSetWipeParams(dialog, 2.0f, 0.0f, 0.0f, 1.0f, 0.6f);
    m_ui.Frame();
    EXPECT_NEAR(0.6f, CtlDialogGetOpacity(dialog), 0.01f);
    for (int i = 0; i < 2000 && CtlDialogGetWipeState(dialog) != WIPE_STATE_SHOWN; ++i)
        m_ui.Frame();
    EXPECT_NEAR(1.0f, CtlDialogGetOpacity(dialog), 0.01f);
    EXPECT_NEAR(1.0f, FrameGetOpacity(CtlDialogGetPageFrame(dialog)), 0.01f);
}

TEST_F(CtlDialogTest, PageNotificationsReachTheCreator) {
    m_procs.Watch({FRAME_MSG_CHILD_NOTIFY});
    const FrameId dialog = Dialog(0);
    FrameNotifyParent(CtlDialogGetPageFrame(dialog), 9, 4, nullptr);
    ASSERT_EQ(1u, m_procs.m_log.size());
    EXPECT_EQ(dialog, m_procs.m_log[0].notify.childId);
    EXPECT_EQ(9u, m_procs.m_log[0].notify.notifyId);
    EXPECT_EQ(4u, m_procs.m_log[0].notify.value);
    // A destroyed page takes its dialog with it.
    FrameDestroy(CtlDialogGetPageFrame(dialog));
    EXPECT_FALSE(FrameIsValid(dialog));
}

TEST_F(CtlDialogTest, MessageBoxWithTheSecondButtonOnly) {
    m_procs.Watch({FRAME_MSG_CHILD_NOTIFY});
    const FrameId box = CtlMessageBoxCreate2(m_parent, 0, 5, u"text", u"ok");
    ASSERT_NE(0u, box);
    const FrameId page = CtlDialogGetPageFrame(box);
    EXPECT_EQ(0u, FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_BTN_1));
    const FrameId button = FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_BTN_2);
    ASSERT_NE(0u, button);
    FrameNotifyParent(button, CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    ASSERT_EQ(1u, m_procs.m_log.size());
    EXPECT_EQ(5, m_procs.m_log[0].notify.childCode);
    EXPECT_EQ(uint32_t{CTL_MESSAGE_BOX_NOTIFY_BTN_2}, m_procs.m_log[0].notify.notifyId);
    EXPECT_EQ(WIPE_STATE_OUT, CtlDialogGetWipeState(box));
    EXPECT_TRUE(AdvanceUntilGone(box));

    // With 0x1000 the box stays after the press.
    const FrameId stays = CtlMessageBoxCreate3(m_parent, CTL_MESSAGE_BOX_STYLE_STAY_OPEN, 6, u"text", u"a", u"b");
    FrameNotifyParent(FrameGetChild(CtlDialogGetPageFrame(stays), CTL_MESSAGE_BOX_CHILD_BTN_1),
                      CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_EQ(uint32_t{CTL_MESSAGE_BOX_NOTIFY_BTN_1}, m_procs.m_log.back().notify.notifyId);
    EXPECT_NE(uint32_t{WIPE_STATE_OUT}, CtlDialogGetWipeState(stays));
}

// Each function puts the message into the box's view and makes the buttons
// it chose, in the game's look.
TEST_F(CtlDialogTest, AMessageBoxShowsItsMessageAndTheButtonsItChose) {
    const auto literal = [](const wchar* text) {
        return std::u16string(TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_LITERAL_FIRST, text)}));
    };
    const std::u16string message = literal(u"Leave?");
    const std::u16string yes = literal(u"Yes");
    const std::u16string no = literal(u"No");
    const auto coded = [](FrameId view) {
        TFArray<wchar> text;
        const FrameId page = view ? CtlViewGetPageFrameId(view) : 0;
        if (page)
            FrameSendMsg(page, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &text);
        return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
    };
    const struct {
        int which;
        const char16_t* first;
        const char16_t* second;
    } CASES[] = {{1, u"Yes", nullptr}, {2, nullptr, u"No"}, {3, u"Yes", u"No"}};
    for (const auto& c : CASES) {
        const FrameId box = c.which == 1   ? CtlMessageBoxCreate1(m_parent, 0, 4, message.c_str(), yes.c_str())
                            : c.which == 2 ? CtlMessageBoxCreate2(m_parent, 0, 4, message.c_str(), no.c_str())
                                           : CtlMessageBoxCreate3(m_parent, 0, 4, message.c_str(), yes.c_str(),
                                                                  no.c_str());
        ASSERT_NE(0u, box) << c.which;
        const FrameId page = CtlDialogGetPageFrame(box);
        EXPECT_EQ(message, coded(FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_TEXT))) << c.which;
        const FrameId first = FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_BTN_1);
        const FrameId second = FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_BTN_2);
        EXPECT_EQ(c.first != nullptr, first != 0) << c.which;
        EXPECT_EQ(c.second != nullptr, second != 0) << c.which;
        EXPECT_NEAR(5.0f, CtlDialogGetMargins(box).bottom, 0.01f);
        FrameDestroy(box);
    }
}

// The game's message box: standard buttons, the game's view and scroll bar,
// a check box whose toggles reach the creator without closing the box, and
// the tooltip window's look.
TEST_F(CtlDialogTest, MessageBoxWithACheckBoxAndTheGameLook) {
    m_procs.Watch({FRAME_MSG_CHILD_NOTIFY});
    const FrameId box = CtlMessageBoxCreate1(m_parent, CTL_MESSAGE_BOX_STYLE_BTN_CHECK, 7, u"text", u"ok");
    ASSERT_NE(0u, box);
    const FrameId page = CtlDialogGetPageFrame(box);
    EXPECT_EQ(0u, FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_BTN_2));
    const FrameId check = FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_CHECK);
    ASSERT_NE(0u, check);
    EXPECT_TRUE(FrameHasClass(FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_BTN_1), CtlBtnStandardProc));
    EXPECT_TRUE(FrameHasClass(check, CtlBtnStandardProc));
    const FrameId view = FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_TEXT);
    EXPECT_TRUE(FrameHasClass(view, CtlViewSkinProc));
    if (const FrameId bar = FrameGetChild(view, CTL_VIEW_CHILD_VBAR))
        EXPECT_TRUE(FrameHasClass(bar, CtlScrollSkinProc));
    const CtlDialogMargins margins = CtlDialogGetMargins(box);
    EXPECT_NEAR(5.0f, margins.left, 0.01f);
    EXPECT_NEAR(5.0f, margins.top, 0.01f);

    const auto checked = [&] {
        uint32_t state = 9;
        FrameSendMsg(box, CTL_MESSAGE_BOX_MSG_GET_CHECKED, nullptr, &state);
        return state;
    };
    EXPECT_EQ(0u, checked());
    FrameMouseMsg down = {0, 0, 5.0f, 5.0f, 1, 1, 0};
    Frame::FrSend(Frame::FrFind(check), FRAME_MSG_MOUSE_DOWN, &down, 0);
    FrameMouseMsg up = {0, 0, 5.0f, 5.0f, 1, 0, 0};
    Frame::FrSend(Frame::FrFind(check), FRAME_MSG_MOUSE_UP, &up, 0);
    ASSERT_FALSE(m_procs.m_log.empty());
    EXPECT_EQ(7, m_procs.m_log.back().notify.childCode);
    EXPECT_EQ(uint32_t{CTL_MESSAGE_BOX_NOTIFY_CHECK}, m_procs.m_log.back().notify.notifyId);
    EXPECT_EQ(1u, m_procs.m_log.back().notify.value);
    EXPECT_EQ(1u, checked());
    EXPECT_NE(uint32_t{WIPE_STATE_OUT}, CtlDialogGetWipeState(box));
}
}  // namespace

namespace {

TEST_F(CtlDialogTest, ChromeOfATitledDialogAndItsHoveredArt) {
    auto files = [] {
        std::vector<std::u16string> out;
        for (const ArtRequest& r : s_art)
            out.push_back(r.file);
        return out;
    };
    const FrameId dialog = CtlDialogCreate(m_parent, CTL_DIALOG_STYLE_TITLE | CTL_DIALOG_STYLE_CLOSE, 2, 0, PageProc,
                                           nullptr);
    CtlDialogSetBackgroundBase(dialog, 0);
    CtlDialogSetBackgroundMask(dialog, 0);
    CtlDialogSetBackgroundWipe(dialog, 0);
    FrameSetPlacement(dialog, {100.0f, 100.0f}, {400.0f, 300.0f});
    s_art.clear();
    m_ui.Frame();
    // No masks: the base and wipe composite; a title: no edge bands; the
    // corner ornament, title bar and cap, and the close box.
    const std::vector<std::u16string> want = {Path(110795), Path(110832), Path(110859), Path(110861), Path(54096)};
    EXPECT_EQ(want, files());

    // The mouse over the close box (x 458..490, y 376..400 of the root) shows
    // its hovered art; off it, the plain art again.
    constexpr uint32_t EVENT_MOUSE_MOVE = 26;
    s_art.clear();
    m_ui.PostMouse(EVENT_MOUSE_MOVE, 5, 470.0f / 1024.0f, 388.0f / 768.0f);
    m_ui.Frame();
    EXPECT_EQ(Path(54095), files().empty() ? std::u16string() : files().back());
    s_art.clear();
    m_ui.PostMouse(EVENT_MOUSE_MOVE, 5, 300.0f / 1024.0f, 200.0f / 768.0f);
    m_ui.Frame();
    EXPECT_EQ(Path(54096), files().empty() ? std::u16string() : files().back());
    ASSERT_FALSE(s_art.empty());
    EXPECT_EQ(2u, s_art[0].count);
    EXPECT_EQ(UI_SHADER_WIPE, s_art[0].shader);

    // Both masks: one four-file composite.
    CtlDialogSetBackgroundMask(dialog, 1);
    CtlDialogSetBackgroundMask2(dialog, 2);
    s_art.clear();
    m_ui.Frame();
    ASSERT_FALSE(s_art.empty());
    EXPECT_EQ(4u, s_art[0].count);
}

// Every background type draws a background: a type without art of its own
// has type 0's, both when a creator sets it and when a new dialog picks one.
TEST_F(CtlDialogTest, EveryBackgroundTypeDrawsABackground) {
    const FrameId dialog = Dialog(0);
    CtlDialogSetBackgroundMask(dialog, 0);
    const struct {
        uint32_t type, file;
    } cases[] = {{0, 110795}, {1, 110795}, {4, 110795}, {17, 110795}, {28, 110831}, {32, 110795}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        CtlDialogSetBackgroundBase(dialog, c.type);
        s_art.clear();
        m_ui.Frame();
        ASSERT_FALSE(s_art.empty());
        EXPECT_EQ(Path(c.file), s_art[0].file);
    }
    FrameDestroy(dialog);
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        RandomSeed(seed);
        s_art.clear();
        const FrameId picked = Dialog(0);
        ASSERT_FALSE(s_art.empty());
        EXPECT_EQ(Path(110795), s_art[0].file);
        FrameDestroy(picked);
    }
}

// The background quad: the base texture's 1024 units from the body's
// top-left, cut to the body and the masks' margins with both masks; a
// stand-in base without masks (the login page's) is cut to the body's
// right and bottom edges instead of filling 1024 units beside a small
// dialog.
TEST(CtlDialogBackground, TheQuadCoversTheTextureOrIsCutToTheBody) {
    const RectF body = {100.0f, 200.0f, 400.0f, 320.0f};
    const float column = 180.0f;
    const struct {
        const float* columnRight;
        float inset;
        bool masks, standIn;
        RectF quad;
    } cases[] = {
        {nullptr, 30.0f, false, false, {70.0f, -680.0f, 1094.0f, 344.0f}},
        {&column, 40.0f, false, false, {180.0f, -680.0f, 1084.0f, 344.0f}},
        {nullptr, 30.0f, true, false, {70.0f, 136.0f, 464.0f, 344.0f}},
        {nullptr, 30.0f, true, true, {70.0f, 136.0f, 464.0f, 344.0f}},
        {nullptr, 30.0f, false, true, {70.0f, 200.0f, 400.0f, 344.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.masks << c.standIn << (c.columnRight != nullptr));
        const RectF quad = CtlDialogBackgroundQuad(body, c.inset, c.columnRight, c.masks, c.standIn);
        EXPECT_FLOAT_NEAR(quad.x0, c.quad.x0);
        EXPECT_FLOAT_NEAR(quad.y0, c.quad.y0);
        EXPECT_FLOAT_NEAR(quad.x1, c.quad.x1);
        EXPECT_FLOAT_NEAR(quad.y1, c.quad.y1);
    }
    // A dialog wider than the texture reaches 74 beyond its body.
    EXPECT_FLOAT_NEAR(CtlDialogBackgroundQuad({0.0f, 0.0f, 1200.0f, 100.0f}, 30.0f, nullptr, false, false).x1, 1274.0f);
}

// With both masks, each mask's across-edge coordinate runs from its top
// row inside the dialog, through its middle on the body's edge, to its
// bottom row on the quad's outer edge: the right edge's mask is the bottom
// one turned a quarter turn, not stretched along the dialog's height.
TEST(CtlDialogBackground, TheMasksRunFromInsideToOutsideAcrossBothEdges) {
    const RectF body = {100.0f, 200.0f, 400.0f, 320.0f};
    const RectF quad = CtlDialogBackgroundQuad(body, 30.0f, nullptr, true, false);
    const RectF base = {70.0f, -680.0f, 1094.0f, 344.0f};
    const RectF mask1 = {70.0f, 136.0f, 1094.0f, 264.0f};
    const RectF mask2 = {336.0f, -680.0f, 464.0f, 344.0f};
    float m[4][12];
    CtlDialogMaskedBackgroundTextures(quad, base, mask1, mask2, m);
    // (u, v from the top row) of set i at the frame point (x, y).
    const auto at = [&](uint32_t i, float x, float y) {
        const float s = (x - quad.x0) / (quad.x1 - quad.x0), t = (quad.y1 - y) / (quad.y1 - quad.y0);
        return Vec2{m[i][0] * s + m[i][1] * t + m[i][3], m[i][4] * s + m[i][5] * t + m[i][7]};
    };
    const struct {
        uint32_t set;
        float x, y, u, v;
    } cases[] = {
        // The base's usable top-left on the body's top-left.
        {0, 100.0f, 320.0f, 30.0f / 1024.0f, 24.0f / 1024.0f},
        {0, 464.0f, 136.0f, 394.0f / 1024.0f, 208.0f / 1024.0f},
        // Mask 1 across the bottom edge.
        {1, 200.0f, 264.0f, 130.0f / 1024.0f, 0.0f},
        {1, 200.0f, 200.0f, 130.0f / 1024.0f, 0.5f},
        {1, 200.0f, 136.0f, 130.0f / 1024.0f, 1.0f},
        // Mask 2 across the right edge, its length up the edge.
        {2, 336.0f, 300.0f, 980.0f / 1024.0f, 0.0f},
        {2, 400.0f, 300.0f, 980.0f / 1024.0f, 0.5f},
        {2, 464.0f, 300.0f, 980.0f / 1024.0f, 1.0f},
        {2, 464.0f, 136.0f, 816.0f / 1024.0f, 1.0f},
        // The wipe over the whole quad.
        {3, 70.0f, 344.0f, 0.0f, 0.0f},
        {3, 464.0f, 136.0f, 1.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "set " << c.set << " at " << c.x << ", " << c.y);
        const Vec2 uv = at(c.set, c.x, c.y);
        EXPECT_NEAR(c.u, uv.x, 1e-4f);
        EXPECT_NEAR(c.v, uv.y, 1e-4f);
    }
}

// The title strip is drawn through the wipe shader: it carries the
// dialog's wipe values, so that an open dialog shows its strip (a wipe-in
// of 0 shows nothing).
TEST_F(CtlDialogTest, AnOpenDialogsTitleStripCarriesTheWipeThatShowsIt) {
    const FrameId dialog = CtlDialogCreate(m_parent, CTL_DIALOG_STYLE_TITLE | CTL_DIALOG_STYLE_CLOSE, 2, 0, PageProc,
                                           nullptr);
    FrameSetPlacement(dialog, {100.0f, 100.0f}, {400.0f, 300.0f});
    for (int i = 0; i < 200; ++i)
        m_ui.Frame();
    s_art.clear();
    FrameInvalidateContent(dialog);
    m_ui.Frame();
    CIGrMaterial* strip = nullptr;
    for (const ArtRequest& r : s_art)
        if (r.file == Path(110859))
            strip = r.material;
    ASSERT_NE(nullptr, strip);
    const FrTest::Object* model = nullptr;
    for (const auto& o : m_ui.gr.m_objects)
        if (o->kind == FrTest::Kind::Model && o->material == FrTest::CFakeGrDevice::Of(strip))
            model = o.get();
    ASSERT_NE(nullptr, model);
    const auto param = model->constants.find(FRAME_CONTENT_PARAM_CONSTANT);
    ASSERT_NE(model->constants.end(), param);
    EXPECT_GT(param->second[0], 0.5f) << "wiped in";
    EXPECT_LT(param->second[1], 0.5f) << "not wiped out";
}

// An interior-look dialog asks for the two-layer corner glow (two pairs of
// glow art) in place of the textured background.
TEST_F(CtlDialogTest, AnInteriorDialogDrawsTheCornerGlowInPlaceOfTheBackground) {
    constexpr uint32_t GLOW_SHADER = 25;
    McTest::CRecordingMaterialCache cache;
    for (const uint32_t styles : {0u, static_cast<uint32_t>(CTL_DIALOG_STYLE_INTERIOR)}) {
        const bool interior = styles != 0;
        const FrameId dialog = Dialog(styles);
        CtlDialogSetBackgroundMask(dialog, 0);
        s_art.clear();
        cache.requests.clear();
        FrameInvalidateContent(dialog);
        m_ui.Frame();
        EXPECT_EQ(interior ? 1u : 0u, cache.Count(110820, GLOW_SHADER)) << interior;
        EXPECT_EQ(interior ? 1u : 0u, cache.Count(110818, GLOW_SHADER)) << interior;
        bool base = false;
        for (const ArtRequest& r : s_art)
            base = base || r.file == Path(110795);
        EXPECT_EQ(!interior, base) << interior;
        FrameDestroy(dialog);
    }
}

// A resizable titled dialog draws the grip (not the corner ornament, and not
// hovered while the mouse is away) on layer 4 and its close box on layer 9.
TEST_F(CtlDialogTest, AResizableDialogDrawsItsGripAndItsCloseBoxOnTheTopLayer) {
    const FrameId dialog = Dialog(CTL_DIALOG_STYLE_TITLE | CTL_DIALOG_STYLE_CLOSE | CTL_DIALOG_STYLE_RESIZE);
    s_art.clear();
    FrameInvalidateContent(dialog);
    m_ui.Frame();
    const auto drawn = [](uint32_t file) {
        return std::count_if(s_art.begin(), s_art.end(), [&](const ArtRequest& r) { return r.file == Path(file); });
    };
    EXPECT_EQ(1, drawn(110833));
    EXPECT_EQ(0, drawn(110834));
    EXPECT_EQ(0, drawn(110832));
    const Frame::CFrame* frame = Frame::FrFind(dialog);
    ASSERT_NE(nullptr, frame);
    ASSERT_GE(frame->layers.Count(), 10u);
    EXPECT_EQ(1u, frame->layers[4].Count());
    EXPECT_EQ(1u, frame->layers[9].Count());
}

TEST_F(CtlDialogTest, EdgeBandsOnlyOnUntitledDialogsWithABorder) {
    const FrameId dialog = CtlDialogCreate(m_parent, 0, 2, 0, PageProc, nullptr);
    FrameSetPlacement(dialog, {100.0f, 100.0f}, {400.0f, 300.0f});
    s_art.clear();
    m_ui.Frame();
    const auto bands = [] {
        int n = 0;
        for (const ArtRequest& r : s_art)
            n += r.file == Path(110742);
        return n;
    };
    EXPECT_EQ(1, bands());
    CtlDialogSetBorder(dialog, 0);
    s_art.clear();
    m_ui.Frame();
    EXPECT_EQ(0, bands());
}

}  // namespace

namespace {

TEST_F(CtlDialogTest, TooltipTextStacksTitleOverBodyAndMeasuresAtWidth350) {
    const FrameId tip = CtlTooltipCreateText(m_parent, 7, nullptr, u"body", 0);
    ASSERT_NE(0u, tip);
    EXPECT_TRUE(FrameTestStyles(tip, FRAME_STYLE_TIP));
    const FrameId host = CtlDialogGetPageFrame(tip);
    FrameId content = 0;
    FrameSendMsg(tip, 71, nullptr, &content);
    ASSERT_NE(0u, content);
    EXPECT_EQ(FrameGetChild(host, 0), content);
    // A null title still has its control; the gap of 10 stays.
    ASSERT_NE(0u, FrameGetChild(content, 0));
    ASSERT_NE(0u, FrameGetChild(content, 1));
    // The content is found through the host, not as the dialog's page.
    EXPECT_EQ(content, CtlTooltipGetContent(tip));
    EXPECT_EQ(FrameGetChild(content, 1), CtlTooltipGetTextBody(tip));
    for (int i = 0; i < 2000 && CtlDialogGetWipeState(tip) != WIPE_STATE_SHOWN; ++i)
        m_ui.Frame();
    const RectF title = FrameGetRect(FrameGetChild(content, 0));
    const RectF body = FrameGetRect(FrameGetChild(content, 1));
    EXPECT_NEAR(10.0f, title.y0 - body.y1, 0.01f);
    // The content widget is measured at 350 whatever the parent offers.
    const Vec2 native = FrameMeasureNativeSize(host, {40.0f, 40.0f});
    const Vec2 direct = FrameMeasureNativeSize(content, {350.0f, 0.0f});
    EXPECT_NEAR(direct.x, native.x, 0.01f);
    EXPECT_NEAR(direct.y, native.y, 0.01f);
    // The dialog look fades the dialog: full opacity once the timer has run.
    EXPECT_NEAR(1.0f, FrameGetOpacity(tip), 0.01f);
    // Another content widget is found the same way; it has no text body.
    EXPECT_EQ(0u, CtlTooltipGetContent(content));
    const FrameId plain = CtlDialogCreateDefault(m_parent, 8, 0, CtlTextProc, u"plain");
    EXPECT_TRUE(FrameHasClass(CtlTooltipGetContent(plain), CtlTextProc));
    EXPECT_EQ(0u, CtlTooltipGetTextBody(plain));
    FrameDestroy(plain);
}

// Title and body take the tooltip text styles; a plain text page is made
// tooltip body text, with either look; the content keeps its own styles.
TEST_F(CtlDialogTest, TooltipTextsTakeTheTooltipStylesAndFormat) {
    const FrameId plain = FrameCreate(m_parent, 0x30, 99, CtlTextProc, nullptr);
    const uint32_t plainFormat = CtlText::CCtlText::FromFrameId(plain)->GetTextFormat();
    FrameDestroy(plain);
    const auto text = [](FrameId frame) { return CtlText::CCtlText::FromFrameId(frame); };

    const FrameId tip = CtlTooltipCreateText(m_parent, 7, u"title", u"body", 0x8);
    const FrameId content = CtlTooltipGetContent(tip);
    ASSERT_NE(0u, content);
    EXPECT_EQ(0x28u, FrameTestStyles(content, 0xFFu));
    const struct {
        int32_t code;
        int32_t style;
    } parts[] = {{0, 21}, {1, 22}};
    for (const auto& part : parts) {
        const FrameId frame = FrameGetChild(content, part.code);
        ASSERT_NE(nullptr, text(frame)) << part.code;
        EXPECT_EQ(0x30u, FrameTestStyles(frame, 0xFFu)) << part.code;
        EXPECT_EQ(part.style, text(frame)->TextStyle()) << part.code;
        EXPECT_EQ(plainFormat, text(frame)->GetTextFormat()) << part.code;
    }

    const FrameId dialogLook = CtlDialogCreateDefault(m_parent, 8, 0, CtlTextProc, u"plain");
    const FrameId bare = CtlDialogCreatePage(m_parent, 9, 0, CtlTextProc, u"bare");
    for (const FrameId page : {CtlTooltipGetContent(dialogLook), FrameGetChild(bare, 0)}) {
        ASSERT_NE(nullptr, text(page));
        EXPECT_EQ(22, text(page)->TextStyle());
        EXPECT_EQ(0x10u, text(page)->GetTextFormat() ^ plainFormat);
    }
    FrameDestroy(bare);
    FrameDestroy(dialogLook);
    FrameDestroy(tip);

    // Any other page keeps its text settings.
    m_procs.Watch({CTL_TEXT_MSG_SET_TEXT_FORMAT, CTL_TEXT_MSG_SET_TEXT_STYLE});
    const FrameId other = CtlDialogCreateDefault(m_parent, 10, 0, FrTest::CProcs::Proc(1), nullptr);
    ASSERT_NE(0u, CtlTooltipGetContent(other));
    EXPECT_TRUE(m_procs.Lines().empty());
    FrameDestroy(other);

    // The content is offered 350 wide, unlimited high, whatever the room.
    Vec2 offered = {-1.0f, -1.0f};
    m_procs.On(2, FRAME_MSG_NATIVE_SIZE, [&offered](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
        offered = {rec->availableWidth, rec->availableHeight};
        *rec->nativeSize = {120.0f, 40.0f};
        return 0;
    });
    const FrameId sized = CtlDialogCreateDefault(m_parent, 11, 0, FrTest::CProcs::Proc(2), nullptr);
    const Vec2 native = FrameMeasureNativeSize(CtlDialogGetPageFrame(sized), {2000.0f, 900.0f});
    EXPECT_NEAR(350.0f, offered.x, 0.01f);
    EXPECT_GT(offered.y, 900.0f) << "unlimited height";
    EXPECT_NEAR(120.0f, native.x, 0.01f);
    EXPECT_NEAR(40.0f, native.y, 0.01f);
    FrameDestroy(sized);
}

TEST_F(CtlDialogTest, ABareTooltipFadesItselfAndASecondClosesTheFirst) {
    const FrameId first = CtlDialogCreatePage(m_parent, 7, 0, CtlTextProc, u"one");
    EXPECT_NEAR(0.0f, FrameGetOpacity(first), 0.01f);
    for (int i = 0; i < 100 && FrameGetOpacity(first) < 1.0f; ++i)
        m_ui.Frame();
    EXPECT_NEAR(1.0f, FrameGetOpacity(first), 0.01f);
    const FrameId second = CtlDialogCreatePage(m_parent, 8, 0, CtlTextProc, u"two");
    m_ui.Frame();
    EXPECT_TRUE(FrameIsValid(second));
    EXPECT_FALSE(FrameIsValid(first));
}

}  // namespace

namespace {

// Labels are coded texts: a literal under text 49787.
std::u16string Coded(const wchar* literal) {
    return TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_LITERAL_FIRST, literal)});
}

CtlDialogTab Tab(int32_t id, const std::u16string& label) {
    return {id, 1001, 1002, 1003, 1004, label.c_str()};
}

// The selected tab opens onto the page: the column's backdrop and divider
// leave out its band, where the window's background shows.
TEST_F(CtlDialogTest, TheSelectedTabsBandShowsTheBackgroundThroughTheColumn) {
    const FrameId dialog = Dialog(CTL_DIALOG_STYLE_TITLE);
    CtlDialogSetBackgroundBase(dialog, 0);
    CtlDialogSetBackgroundMask(dialog, 0);
    CtlDialogSetBackgroundWipe(dialog, 0);
    const std::u16string label = Coded(u"label");
    for (int32_t id : {0, 1, 2})
        CtlDialogAddTab(dialog, Tab(id, label));
    CtlDialogSelectTab(dialog, 1);
    s_art.clear();
    m_ui.Frame();
    const auto requests = [](uint32_t file) {
        return std::count_if(s_art.begin(), s_art.end(), [&file](const ArtRequest& r) { return r.file == Path(file); });
    };
    EXPECT_EQ(2, requests(110855)) << "the backdrop above and below the selected tab";
    EXPECT_EQ(2, requests(110743)) << "the divider above and below the selected tab";
    EXPECT_EQ(2, requests(110795)) << "the background, and again behind the selected tab";
}

TEST_F(CtlDialogTest, TabsStackByIdAndTheFirstIsSelectedSilently) {
    m_procs.Watch({FRAME_MSG_CHILD_NOTIFY});
    const FrameId dialog = Dialog(CTL_DIALOG_STYLE_TITLE);
    const float pageTop = FrameGetRect(CtlDialogGetPageFrame(dialog)).y1;
    m_sounds.cues.clear();
    const std::u16string label = Coded(u"label");
    for (int32_t id : {3, 0, 1})
        CtlDialogAddTab(dialog, Tab(id, label));
    m_ui.Frame();
    const FrameId tabs = FrameGetChild(dialog, CTL_DIALOG_CHILD_TABS);
    ASSERT_NE(0u, tabs);
    const float y0 = FrameGetRect(FrameGetChild(tabs, 0)).y1;
    const float y1 = FrameGetRect(FrameGetChild(tabs, 1)).y1;
    const float y3 = FrameGetRect(FrameGetChild(tabs, 3)).y1;
    EXPECT_GT(y0, y1);
    EXPECT_GT(y1, y3);
    EXPECT_NEAR(44.0f, y0 - y1, 0.01f);
    EXPECT_EQ(3, CtlDialogGetSelectedTab(dialog));
    EXPECT_TRUE(m_sounds.cues.empty());
    // The title strip grows to 32: the page moves down by 8.
    EXPECT_NEAR(pageTop - 8.0f, FrameGetRect(CtlDialogGetPageFrame(dialog)).y1, 0.01f);
    EXPECT_NEAR(910.0f, SizeQuery(dialog, 2000.0f, 2000.0f).x, 0.01f);

    CtlDialogSelectTab(dialog, 1);
    CtlDialogSelectTab(dialog, 1);
    EXPECT_EQ(std::vector<uint32_t>{46}, m_sounds.cues);
    EXPECT_EQ(1, CtlDialogGetSelectedTab(dialog));

    // A click on a disabled tab only sounds 153.
    CtlDialogSetTabDisabled(dialog, 0, true);
    FrameMouseMsg click = {0, 0, 1.0f, 1.0f, 1, 1, 0};
    Frame::FrSend(Frame::FrFind(FrameGetChild(tabs, 0)), FRAME_MSG_MOUSE_DOWN, &click, 0);
    EXPECT_EQ((std::vector<uint32_t>{46, 153}), m_sounds.cues);
    EXPECT_EQ(1, CtlDialogGetSelectedTab(dialog));
    CtlDialogSetTabDisabled(dialog, 0, false);
    Frame::FrSend(Frame::FrFind(FrameGetChild(tabs, 0)), FRAME_MSG_MOUSE_DOWN, &click, 0);
    EXPECT_EQ(0, CtlDialogGetSelectedTab(dialog));

    // Removing the selected tab keeps its id as the selection.
    CtlDialogRemoveTab(dialog, 0);
    EXPECT_EQ(0u, FrameGetChild(tabs, 0));
    EXPECT_EQ(0, CtlDialogGetSelectedTab(dialog));
}

// A removed tab leaves no hole: the tabs after it move up, the last one too,
// and a tab added later stacks by its id.
TEST_F(CtlDialogTest, RemovingATabClosesItsPlaceInTheColumn) {
    const FrameId dialog = Dialog(CTL_DIALOG_STYLE_TITLE);
    const std::u16string label = Coded(u"label");
    for (int32_t id : {0, 1, 2})
        CtlDialogAddTab(dialog, Tab(id, label));
    m_ui.Frame();
    const FrameId tabs = FrameGetChild(dialog, CTL_DIALOG_CHILD_TABS);
    ASSERT_NE(0u, tabs);
    const auto below = [tabs](int32_t id) {
        return FrameGetRect(FrameGetChild(tabs, 0)).y1 - FrameGetRect(FrameGetChild(tabs, id)).y1;
    };
    const auto height = [tabs] { return FrameMeasureNativeSize(tabs, {2000.0f, 2000.0f}).y; };
    EXPECT_NEAR(88.0f, below(2), 0.01f);
    EXPECT_NEAR(32.0f + 3 * 44.0f, height(), 0.01f);
    CtlDialogRemoveTab(dialog, 1);
    m_ui.Frame();
    EXPECT_NEAR(44.0f, below(2), 0.01f);
    EXPECT_NEAR(32.0f + 2 * 44.0f, height(), 0.01f);
    CtlDialogRemoveTab(dialog, 2);
    CtlDialogAddTab(dialog, Tab(5, label));
    m_ui.Frame();
    EXPECT_NEAR(44.0f, below(5), 0.01f);
    EXPECT_NEAR(32.0f + 2 * 44.0f, height(), 0.01f);
}

TEST_F(CtlDialogTest, ThePageHearsEachSelectionAndBadgesComeAndGo) {
    const FrameId dialog = Dialog(CTL_DIALOG_STYLE_TITLE);
    s_pageTabs.clear();
    CtlDialogAddTab(dialog, Tab(0, Coded(u"First")));
    CtlDialogAddTab(dialog, Tab(1, Coded(u"Second")));
    CtlDialogSelectTab(dialog, 1);
    EXPECT_EQ((std::vector<int32_t>{0, 1}), s_pageTabs);
    m_ui.Frame();

    s_art.clear();
    CtlDialogSetTabBadge(dialog, {16.0f, 16.0f, 2001, 8.0f, 8.0f, 1});
    m_ui.Frame();
    const auto badges = [] {
        int n = 0;
        for (const ArtRequest& r : s_art)
            n += r.file == Path(2001);
        return n;
    };
    EXPECT_EQ(1, badges());
    CtlDialogSetTabBadge(dialog, {16.0f, 16.0f, 0, 8.0f, 8.0f, 1});
    s_art.clear();
    m_ui.Frame();
    EXPECT_EQ(0, badges());
}

// Each tab draws the image of its state: disabled over active, active over
// hovered, hovered only while enabled; a label opens a tooltip on entry.
TEST_F(CtlDialogTest, ATabDrawsTheImageOfItsStateAndItsLabelAsATooltip) {
    const FrameId dialog = Dialog(CTL_DIALOG_STYLE_TITLE);
    const std::u16string label = Coded(u"label");
    CtlDialogAddTab(dialog, Tab(0, label));
    CtlDialogAddTab(dialog, Tab(1, label));
    CtlDialogAddTab(dialog, Tab(2, std::u16string()));
    m_ui.Frame();
    const FrameId tabs = FrameGetChild(dialog, CTL_DIALOG_CHILD_TABS);
    ASSERT_NE(0u, tabs);
    const auto drawn = [] {
        std::vector<std::u16string> files;
        for (const ArtRequest& r : s_art)
            for (uint32_t file : {1001u, 1002u, 1003u, 1004u})
                if (r.file == Path(file))
                    files.push_back(r.file);
        std::sort(files.begin(), files.end());
        return files;
    };
    const auto images = [](std::vector<uint32_t> files) {
        std::vector<std::u16string> out;
        for (uint32_t file : files)
            out.push_back(Path(file));
        std::sort(out.begin(), out.end());
        return out;
    };
    s_art.clear();
    FrameInvalidateContent(FrameGetChild(tabs, 0));
    FrameInvalidateContent(FrameGetChild(tabs, 1));
    FrameInvalidateContent(FrameGetChild(tabs, 2));
    m_ui.Frame();
    EXPECT_EQ(images({1001, 1004, 1004}), drawn());

    // The mouse over tab 1: its hovered image and its label's tooltip.
    constexpr uint32_t EVENT_MOUSE_MOVE = 26;
    const Vec2 centre = CtlDialogGetTabCenter(dialog, 1);
    s_art.clear();
    m_ui.PostMouse(EVENT_MOUSE_MOVE, 5, centre.x / 1024.0f, centre.y / 768.0f);
    m_ui.Frame();
    ASSERT_TRUE(FrameIsMouseOver(FrameGetChild(tabs, 1)));
    EXPECT_EQ(images({1003}), drawn());
    EXPECT_NE(0u, FrameGetChild(FrameGetChild(tabs, 1), 0));
    // Disabled under the mouse: the disabled image.
    s_art.clear();
    CtlDialogSetTabDisabled(dialog, 1, true);
    m_ui.Frame();
    EXPECT_EQ(images({1002}), drawn());

    // A tab without a label opens no tooltip.
    const Vec2 unlabelled = CtlDialogGetTabCenter(dialog, 2);
    m_ui.PostMouse(EVENT_MOUSE_MOVE, 5, unlabelled.x / 1024.0f, unlabelled.y / 768.0f);
    m_ui.Frame();
    ASSERT_TRUE(FrameIsMouseOver(FrameGetChild(tabs, 2)));
    EXPECT_EQ(0u, FrameGetChild(FrameGetChild(tabs, 2), 0));
}

// The button texts reach the buttons each function chose.
class MessageBoxLabelTest : public CtlTest::CFixture {
protected:
    MessageBoxLabelTest() : CFixture({u"Yes", u"No", u"Leave?"}) {}
    static std::u16string Label(FrameId box, int32_t button) {
        TFArray<wchar> text;
        if (const FrameId id = FrameGetChild(CtlDialogGetPageFrame(box), button))
            CtlBtnGetLabel(id, &text);
        return text.Count() ? std::u16string(text.Ptr()) : std::u16string();
    }

    McTest::CRecordingMaterialCache materials;
};

TEST_F(MessageBoxLabelTest, TheButtonTextsReachTheirButtons) {
    const std::u16string yes = TextEncodeId(0), no = TextEncodeId(1), message = TextEncodeId(2);
    const FrameId one = CtlMessageBoxCreate1(parent, 0, 4, message.c_str(), yes.c_str());
    const FrameId two = CtlMessageBoxCreate2(parent, 0, 5, message.c_str(), no.c_str());
    const FrameId both = CtlMessageBoxCreate3(parent, 0, 6, message.c_str(), yes.c_str(), no.c_str());
    Decode();
    Frame();
    EXPECT_EQ(u"Yes", Label(one, CTL_MESSAGE_BOX_CHILD_BTN_1));
    EXPECT_EQ(u"No", Label(two, CTL_MESSAGE_BOX_CHILD_BTN_2));
    EXPECT_EQ(u"Yes", Label(both, CTL_MESSAGE_BOX_CHILD_BTN_1));
    EXPECT_EQ(u"No", Label(both, CTL_MESSAGE_BOX_CHILD_BTN_2));
}

}  // namespace
