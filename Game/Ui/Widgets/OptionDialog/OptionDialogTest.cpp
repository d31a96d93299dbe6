/*
 * Runs the options dialog with its real pages on fake view, audio, chat and metric contexts, and
 * checks what each control stores in the preferences, the graphics device and the language
 * settings. The base fixture installs the fakes and opens the dialog; derived fixtures add what
 * one page needs, such as a key to rebind or a full-screen device. Tests act as the player either
 * by sending a control a message or by sending the page the notification that the control would
 * send. Whatever the dialog reads while it is created, such as the view and the launch flags, has
 * to be set before it opens.
 */
#include "Game/Ui/Widgets/OptionDialog/OptionDialog.h"

#include "Engine/Audio/AudioDevice.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlMessageBox.h"
#include "Engine/Controls/CtlSlider.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInternal.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Map/MapPref.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Chat/ChatNullContext.h"
#include "Game/Content/ConstKeys.h"
#include "Game/DebugInfo/DebugInfoClientContext.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Game/Param/Param.h"
#include "Game/Param/ParamInternal.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/UiServiceLife.h"
#include "Game/Ui/Widgets/OptionDialog/OptionControls.h"
#include "Game/Ui/Widgets/OptionDialog/OptionGraphics.h"
#include "Tests/Support/FloatNear.h"
#include "Game/View/ViewFakeContext.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The game audio front end as the sound page sees it: six volumes, reset
// to 1.
class CAudio final : public Au::IAuContext {
public:
    // The channel indexes the array unchecked, so it must be 0 to 5. The log in sets lets a test
    // prove that nothing else was written.
    void SetGroupVolume(uint32_t channel, float volume) override {
        volumes[channel] = volume;
        sets.emplace_back(channel, volume);
    }
    float GetGroupVolume(uint32_t channel) override { return volumes[channel]; }
    // Writes the array directly, so a reset leaves no trace in sets. It also puts the overall
    // level back through AudioContext(), which therefore has to be installed.
    void ResetGroupVolumes() override {
        for (float& v : volumes)
            v = 1.0f;
        AudioContext()->SetVolumeScale(1.0f);
    }
    // Six different values, so a slider wired to the wrong channel shows the wrong number.
    float volumes[6] = {0.5f, 0.25f, 0.75f, 1.0f, 0.0f, 0.125f};
    std::vector<std::pair<uint32_t, float>> sets;
};

// The audio context's level.
class CAudioContext final : public Audio::IContext {
public:
    float GetVolumeScale() override { return scale; }
    void SetVolumeScale(float value) override { scale = value; }
    float scale = 1.0f;
};

class CDebugInfo final : public DebugInfoClient::CIdleContext {
public:
    // Rows keep the order of the calls, and tests compare the whole list.
    void SendMetric(uint32_t key, uint32_t a, uint32_t b) override { sent.push_back({key, a, b}); }
    std::vector<std::vector<uint32_t>> sent;
};

// The fakes are members and outlive the dialog, which TearDown destroys before it uninstalls them.
// Tests that need another view or launch line change it between SetUp and Open.
class OptionDialogTest : public CtlTest::CFixture {
protected:
    explicit OptionDialogTest(std::vector<std::u16string> texts = {}) : CFixture(std::move(texts)) {}
    void SetUp() override {
        CFixture::SetUp();
        // Preferences are global, so each test begins with a fresh table.
        PrefResetForTest();
        PrefInit();
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
        // Gameplay is the view in which all four tabs are added.
        m_view.view = VIEW_GAMEPLAY;
        // The context in place before is kept so that TearDown can put it back.
        m_previous = ViewSetContextForTest(&m_view);
        AuContextSet(&m_audio);
        AudioContextSet(&m_level);
        DebugInfoClientContextSet(&m_debug);
        // A launch line without switches, so neither the demo nor the restricted tabs apply.
        Launch(u"vl");
    }
    void TearDown() override {
        // The dialog goes first, while the contexts its pages use are still installed. The
        // validity check covers tests that destroyed it without clearing m_dialog.
        if (m_dialog && FrameIsValid(m_dialog))
            FrameDestroy(m_dialog);
        AudioContextSet(nullptr);
        DebugInfoClientContextSet(nullptr);
        AuContextSet(nullptr);
        ViewSetContextForTest(m_previous);
        CtlDialogSetArtSourceForTest(nullptr);
        ParamResetForTest(nullptr, 0, nullptr);
        PrefResetForTest();
        CFixture::TearDown();
    }
    void Launch(const std::u16string& line) {
        // ParamResetForTest receives a bare pointer, so the text is held in a member that stays
        // alive after this call.
        m_line = line;
        ParamResetForTest(m_line.data(), 0, nullptr);
        ParamInit();
    }
    void Open() {
        m_dialog = CtlDialogCreate(parent, CTL_DIALOG_STYLE_TITLE, 4, 0, OptionDialogProc, nullptr);
        m_options = CtlDialogGetPageFrame(m_dialog);
        // A failed ASSERT leaves only this helper; the test that called it carries on.
        ASSERT_NE(0u, m_options);
    }
    // Gives 0 for a tab that was not added, which Tabs() relies on.
    FrameId Tab(int32_t id) const { return FrameGetChild(FrameGetChild(m_dialog, CTL_DIALOG_CHILD_TABS), id); }
    // Looked up afresh each time, because every tab selection replaces the frame. An id kept
    // across a selection is stale.
    FrameId Page() const { return FrameGetChild(m_options, OPTION_DIALOG_CHILD_PAGE); }
    FrameId Child(int32_t code) const { return FrameGetChild(Page(), code); }
    // Sends the press alone, with no release after it, so it suits controls that act on
    // mouse-down.
    void Click(FrameId frame) const {
        FrameMouseMsg click = {0, 0, 1.0f, 1.0f, 1, 1, 0};
        Frame::FrSend(Frame::FrFind(frame), FRAME_MSG_MOUSE_DOWN, &click, 0);
    }
    // Ids are tried in rising order, so the result is sorted and can be compared directly.
    std::vector<int32_t> Tabs() const {
        std::vector<int32_t> out;
        for (int32_t id = 0; id < 4; ++id)
            if (Tab(id))
                out.push_back(id);
        return out;
    }
    // Selects the tab explicitly, so tests do not depend on the one the dialog opens with.
    void OpenTab(uint32_t tab) {
        Open();
        CtlDialogSelectTab(m_dialog, static_cast<int32_t>(tab));
        ASSERT_NE(0u, Page());
    }
    int32_t SliderValue(int32_t code) const {
        // Starts at -1 so that a message nobody answers is not mistaken for a slider at 0.
        int32_t value = -1;
        FrameSendMsg(Child(code), CTL_SLIDER_MSG_GET_VALUE, nullptr, &value);
        return value;
    }
    void MoveSlider(int32_t code, uint32_t value) const {
        // Tells the page about a move without setting the slider's own position. A test that reads
        // the position back sets it with CTL_SLIDER_MSG_SET_VALUE first.
        FrameNotifyParent(Child(code), CTL_SLIDER_NOTIFY_CHANGED, value, nullptr);
    }

    // The device the graphics page reads, windowed unless a test makes
    // another.
    CGrTestDevice m_device;
    ViewTest::CFakeContext m_view;
    CAudio m_audio;
    CAudioContext m_level;
    CDebugInfo m_debug;
    View::IContext* m_previous = nullptr;
    std::u16string m_line;
    FrameId m_dialog = 0;
    // The dialog's page frame, which in turn holds the current tab page as its child.
    FrameId m_options = 0;
};

//============================================================================
// The dialog and its tabs
//============================================================================

TEST_F(OptionDialogTest, OutsidePlayOnlyGraphicsAndSoundExist) {
    // Create reads the view once, so this has to come before Open.
    m_view.view = VIEW_CHARACTER_SELECT;
    Open();
    EXPECT_EQ((std::vector<int32_t>{1, 2}), Tabs());
    // No tab was selected by the test: the dialog lands on graphics by itself when general is
    // absent.
    EXPECT_TRUE(FrameHasClass(Page(), OptionGraphicsPageProc));
    EXPECT_TRUE(UiGetDialogMgr()->IsDialogOpen(DIALOG_OPTIONS));
    FrameDestroy(m_dialog);
    // Cleared so that TearDown does not look at the destroyed dialog.
    m_dialog = 0;
    EXPECT_FALSE(UiGetDialogMgr()->IsDialogOpen(DIALOG_OPTIONS));
}

TEST_F(OptionDialogTest, InPlayEveryTabAndEachSelectionBuildsAFreshPage) {
    Open();
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 3}), Tabs());
    const FrameProc procs[4] = {OptionGeneralPageProc, OptionGraphicsPageProc, OptionSoundPageProc,
                                OptionControlsPageProc};
    // Neighbouring entries differ, so each step is a real change of tab. Tab 2 comes twice to show
    // that going back builds a new page as well.
    for (int32_t tab : {3, 2, 1, 0, 2}) {
        const FrameId before = Page();
        CtlDialogSelectTab(m_dialog, tab);
        EXPECT_TRUE(FrameHasClass(Page(), procs[tab])) << tab;
        EXPECT_NE(before, Page());
        // A new id alone would not prove that the old page is gone, so its validity is checked
        // too.
        EXPECT_FALSE(FrameIsValid(before));
    }
}

TEST_F(OptionDialogTest, TheDemoOpensOnGeneralWithGraphicsAndSoundDisabled) {
    // This one switch has to raise both flags that Create tests: the demo flag that selects
    // general and the flag that disables two tabs.
    Launch(u"vl -demo");
    Open();
    EXPECT_EQ(0, CtlDialogGetSelectedTab(m_dialog));
    EXPECT_TRUE(FrameHasClass(Page(), OptionGeneralPageProc));
    for (int32_t tab : {1, 2}) {
        Click(Tab(tab));
        EXPECT_EQ(0, CtlDialogGetSelectedTab(m_dialog)) << tab;
    }
    // The same kind of click works on an enabled tab, which shows that the refusals above come
    // from the disabling and not from the click.
    Click(Tab(3));
    EXPECT_EQ(3, CtlDialogGetSelectedTab(m_dialog));
}

TEST_F(OptionDialogTest, TheNativeSizeLeavesOutTheDialogMargins) {
    Open();
    const Vec2 size = FrameGetNativeSize(m_options);
    // 450 less the side margins of 15 each gives 420; 650 less 30 at the top and 15 at the bottom
    // gives 605.
    EXPECT_NEAR(420.0f, size.x, 0.01f);
    EXPECT_NEAR(605.0f, size.y, 0.01f);
}

//============================================================================
// Sound page
//============================================================================

TEST_F(OptionDialogTest, SoundSlidersShowTheVolumesAndWriteEachMove) {
    // Slider 18 shows preference 36 and slider 11 the overall level. Both are set away from their
    // defaults before the page reads them.
    PrefSetValue(36, 1);
    AudioContext()->SetVolumeScale(0.5f);
    OpenTab(OPTION_DIALOG_TAB_SOUND);
    // Slider -> channel: 1 -> 5, 3 -> 1, 5 -> 2, 7 -> 3, 9 -> 4, 13 -> 0.
    const std::pair<int32_t, int32_t> shown[] = {{1, 12}, {3, 25}, {5, 75}, {7, 100}, {9, 0}, {13, 50}};
    // Volumes show as whole percents. Slider 1 reads channel 5, whose 0.125 is 12.5 percent and
    // shows as 12.
    for (const auto& [slider, percent] : shown)
        EXPECT_EQ(percent, SliderValue(slider)) << slider;
    EXPECT_EQ(1, SliderValue(18));
    EXPECT_EQ(50, SliderValue(11));

    // Not connected to a game: nothing goes to the server.
    MoveSlider(3, 40);
    // The comparison covers the whole log, so it also proves that opening the page and filling the
    // sliders set no volume.
    EXPECT_EQ((std::vector<std::pair<uint32_t, float>>{{1, 0.4f}}), m_audio.sets);
    // The preference keeps the percent, 40, while the audio side gets the fraction 0.4.
    EXPECT_EQ(40u, PrefGetValue(41));
    EXPECT_TRUE(m_debug.sent.empty());
    // Slider 11 drives the overall level instead of a channel: 30 is stored in preference 37 and
    // reaches the audio context as 0.3.
    MoveSlider(11, 30);
    EXPECT_EQ(30u, PrefGetValue(37));
    EXPECT_NEAR(0.3f, AudioContext()->GetVolumeScale(), 1e-5f);
    // Slider 18 holds a small step number, which is stored as it is and not as a percent.
    MoveSlider(18, 4);
    EXPECT_EQ(4u, PrefGetValue(36));
}

// In a game each volume move is reported with the slider's category, and
// a move of the other sliders is not.
TEST_F(OptionDialogTest, AVolumeMovedInAGameIsReportedToTheServer) {
    MissionTest::CSlot mission;
    // Connection is the condition for reporting. The slot must live until the end of the test, or
    // the page would see no game.
    mission.SetConnected(true);
    OpenTab(OPTION_DIALOG_TAB_SOUND);
    MoveSlider(5, 30);
    MoveSlider(13, 70);
    MoveSlider(11, 20);
    MoveSlider(18, 2);
    // The middle number is the slider's category, not its channel: slider 5 sets channel 2 but
    // reports 3. Sliders 11 and 18 add no row.
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{0xCCEBB3F3u, 3, 30}, {0xCCEBB3F3u, 0, 70}}), m_debug.sent);
    EXPECT_EQ(30u, PrefGetValue(43));
}

TEST_F(OptionDialogTest, SoundResetStoresTheDefaultsAndShowsThem) {
    OpenTab(OPTION_DIALOG_TAB_SOUND);
    // Each value is moved off its default first, so that a setting the reset forgets is noticed.
    for (uint32_t pref : {41u, 42u, 43u, 44u, 45u, 46u})
        PrefSetValue(pref, 10);
    PrefSetValue(36, 0);
    PrefSetValue(37, 20);
    AudioContext()->SetVolumeScale(0.2f);
    FrameNotifyParent(Child(19), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    for (uint32_t pref : {41u, 42u, 43u, 44u, 45u, 46u})
        EXPECT_EQ(100u, PrefGetValue(pref)) << pref;
    EXPECT_EQ(3u, PrefGetValue(36));
    EXPECT_EQ(100u, PrefGetValue(37));
    // The stored values and the sliders are checked apart, since the page could reset one and
    // leave the other stale.
    for (int32_t slider : {1, 3, 5, 7, 9, 13, 11})
        EXPECT_EQ(100, SliderValue(slider)) << slider;
    EXPECT_EQ(3, SliderValue(18));
}

TEST_F(OptionDialogTest, TheSoundCheckBoxWritesItsFlagEachTime) {
    OpenTab(OPTION_DIALOG_TAB_SOUND);
    const FrameId box = Child(14);
    // Two clicks, because a handler that only ever set the flag would pass with one.
    FrameSendMsg(box, CTL_BTN_MSG_CLICK, 0, 0);
    EXPECT_EQ(1u, PrefGetFlag(34));
    FrameSendMsg(box, CTL_BTN_MSG_CLICK, 0, 0);
    EXPECT_EQ(0u, PrefGetFlag(34));
}

//============================================================================
// Controls page
//============================================================================

class OptionControlsTest : public OptionDialogTest {
protected:
    // The texts go through to the base fixture, so that derived fixtures can choose what the text
    // ids decode to.
    explicit OptionControlsTest(std::vector<std::u16string> texts = {}) : OptionDialogTest(std::move(texts)) {}
    void SetUp() override {
        OptionDialogTest::SetUp();
        // A key that the defaults bind to one bindable action, and another
        // bindable action to move it to.
        const uint32_t* defaults = ConstKeyGetDefaultBindings();
        // m_key == 0 means nothing found yet, so key 0 can never be the result: if it qualified,
        // the loop would store 0 and go on. A slot below CONST_ACTION_FIRST holds no action.
        for (uint32_t k = 0; k < CONST_KEY_BINDINGS && !m_key; ++k)
            if (k != CONST_KEY_UNBOUND && defaults[k] >= CONST_ACTION_FIRST && ConstKeyIsBindable(defaults[k]))
                m_key = k;
        ASSERT_NE(0u, m_key);
        m_owner = defaults[m_key];
        // Takes the first bindable action besides the owner. The range includes CONST_ACTION_LAST.
        for (uint32_t id = CONST_ACTION_FIRST; id <= CONST_ACTION_LAST && !m_other; ++id)
            if (id != m_owner && ConstKeyIsBindable(id))
                m_other = id;
        ASSERT_NE(0u, m_other);
        // Opened last, so the page starts from the default bindings, which are also what Revert
        // returns to.
        OpenTab(OPTION_DIALOG_TAB_CONTROLS);
    }
    void SelectAction(uint32_t id) const {
        // The entries of the list are coded by action id.
        CtlFrameListSetSelection(OptionControlsActionList(Page()), static_cast<int32_t>(id));
    }
    void Press(uint32_t key) const { Key(Child(OPTION_CONTROLS_CHILD_CAPTURE), FRAME_MSG_KEY_DOWN, key); }
    // The notification reaches the page whether or not the button is enabled, so tests check
    // Enabled themselves where it matters.
    void Button(int32_t code) const { FrameNotifyParent(Child(code), CTL_BTN_NOTIFY_CLICKED, 0, nullptr); }
    bool Enabled(int32_t code) const { return FrameIsEnabled(Child(code)); }
    std::vector<uint32_t> Stored() const {
        // The table is copied, so a snapshot taken before a change still holds the old bindings
        // afterwards.
        const uint32_t* keys = PrefGetKeys();
        return std::vector<uint32_t>(keys, keys + CONST_KEY_BINDINGS);
    }
    // The bound-keys list holds the key.
    bool Lists(uint32_t key) const {
        return CtlDropListHasEntry(Child(OPTION_CONTROLS_CHILD_BOUND), static_cast<int32_t>(key)) != 0;
    }
    // -1 when the selected action has no key left.
    int32_t BoundSelection() const { return CtlDropListGetSelectedCode(Child(OPTION_CONTROLS_CHILD_BOUND)); }

    // A key and the action that holds it by default; m_other is the action that tests move it to.
    uint32_t m_key = 0;
    uint32_t m_owner = 0;
    uint32_t m_other = 0;
};

// The controls page with its texts decoded: the names of the actions and
// keys (literal texts) read as themselves.
class OptionControlsTextTest : public OptionControlsTest {
protected:
    OptionControlsTextTest() : OptionControlsTest(LiteralTexts()) {}
    static std::vector<std::u16string> LiteralTexts() {
        constexpr uint32_t TEXT_LITERAL = 49787;
        // One slot past the literal id, so that this id is the last valid index. Every other text
        // becomes a short word, which gives the page's labels a width.
        std::vector<std::u16string> texts(TEXT_LITERAL + 1, u"Word");
        // The pattern puts out its first string argument unchanged, which is how literal names
        // read as themselves.
        texts[TEXT_LITERAL] = u"%str1%";
        return texts;
    }
    // The dialog placed at 800 x 400 with its texts decoded and laid out.
    void LayOut() {
        FrameSetPlacement(m_dialog, {0, 0}, {800, 400});
        for (int i = 0; i < 4; ++i) {
            // Decoded text changes the sizes of the controls and so the layout, hence several
            // rounds before anything is measured.
            Decode();
            Frame();
        }
    }
};

// The actions' list is taller than a page of a few hundred units: it
// scrolls in a view that stays inside the page, with a bar.
TEST_F(OptionControlsTextTest, TheActionListScrollsInsideThePage) {
    LayOut();
    const FrameId view = Child(OPTION_CONTROLS_CHILD_ACTIONS);
    const RectF page = FrameGetRect(Page()), shown = FrameGetRect(view);
    // Has to come first: a view without height would pass the two bounds checks below.
    ASSERT_GT(shown.y1 - shown.y0, 0.0f);
    // Half a unit of slack absorbs rounding in the layout.
    EXPECT_GE(shown.y0, page.y0 - 0.5f);
    EXPECT_LE(shown.y1, page.y1 + 0.5f);
    const FrameId list = OptionControlsActionList(Page());
    ASSERT_NE(0u, list);
    // The list keeps its full height inside the view, and that excess is what makes the view
    // scroll.
    EXPECT_GT(FrameGetSize(list).y, shown.y1 - shown.y0);
    EXPECT_EQ(1u, CtlViewGetScrollData(view).present);
}

// Every action's name shows whole where the page is wide enough only with
// a narrower column of controls beside the list: the column gives way to
// the longest name (the test font is wider than the game's, so the page is
// wider than the dialog's own width here), and stays wide enough for its
// buttons.
TEST_F(OptionControlsTextTest, TheControlsColumnGivesWaySoNoActionNameIsCut) {
    const Vec2 native = FrameGetNativeSize(m_options);
    // The size is for the whole dialog: 420 + 130 = 550 across and 605 + 40 = 645 down, with the
    // margins still to come off for the page.
    FrameSetPlacement(m_dialog, {0, 0}, {native.x + 130.0f, native.y + 40.0f});
    for (int i = 0; i < 4; ++i) {
        Decode();
        Frame();
    }
    const FrameId list = OptionControlsActionList(Page());
    uint32_t listed = 0;
    for (uint32_t id = CONST_ACTION_FIRST; id <= CONST_ACTION_LAST; ++id) {
        // Gives 0 for an action that the list does not show, so such ids are skipped and not
        // counted.
        const FrameId entry = CtlFrameListGetItemFrameId(list, static_cast<int32_t>(id));
        if (!entry)
            continue;
        ++listed;
        const FrameId name = FrameGetChild(entry, 0);
        TFArray<wchar> text;
        // An empty name leaves the array without elements, so the count is checked before the
        // pointer is used.
        CtlTextGetDecodedText(name, &text);
        const std::u16string shown = text.Count() ? std::u16string(text.Ptr()) : std::u16string();
        // Names the action in the message if the width check below fails.
        SCOPED_TRACE(std::string(shown.begin(), shown.end()));
        // Compares the width the layout gave with the width the text asks for. A smaller one would
        // mean a cut name.
        EXPECT_GE(FrameGetSize(name).x + 0.5f, FrameMeasureNativeSize(name, {0.0f, 0.0f}).x);
    }
    // Without a minimum the loop could skip every id and still pass.
    EXPECT_GT(listed, 40u);
    const RectF box = FrameGetRect(Child(OPTION_CONTROLS_CHILD_CAPTURE));
    EXPECT_GE(box.x1 - box.x0, 100.0f);
}

// The capture box is a box a player sees and clicks: empty, it still takes
// a line's height between the binding text and Bind, and a click gives it
// the keyboard focus.
TEST_F(OptionControlsTextTest, TheEmptyCaptureBoxHasALinesHeightAndAClickFocusesIt) {
    LayOut();
    const FrameId box = Child(OPTION_CONTROLS_CHILD_CAPTURE);
    // The box must be empty here, or the height measured below could come from a key's name.
    ASSERT_EQ(-1, OptionKeyCaptureGetKey(box));
    const RectF shown = FrameGetRect(box);
    const RectF binding = FrameGetRect(Child(OPTION_CONTROLS_CHILD_KEY_BINDING));
    const RectF bind = FrameGetRect(Child(OPTION_CONTROLS_CHILD_BIND));
    EXPECT_GE(shown.y1 - shown.y0, 10.0f);
    EXPECT_GT(shown.x1 - shown.x0, 50.0f);
    // Rows run down the page: y grows upwards.
    EXPECT_LE(shown.y1, binding.y0 + 0.5f);
    // With y upwards, y1 is a top edge: the box ends above the top of Bind, and its own top lies
    // below the binding text.
    EXPECT_GE(shown.y0, bind.y1 - 0.5f);
    Click(box);
    EXPECT_TRUE(FrameHasFocus(box));
}

TEST_F(OptionControlsTest, BindingAKeyOfAnotherActionMovesIt) {
    const std::vector<uint32_t> opening = Stored();
    SelectAction(m_owner);
    EXPECT_TRUE(Lists(m_key));
    SelectAction(m_other);
    EXPECT_FALSE(Lists(m_key));
    // With an action selected but no key captured there is nothing to bind.
    EXPECT_FALSE(Enabled(OPTION_CONTROLS_CHILD_BIND));
    Press(m_key);
    EXPECT_EQ(static_cast<int32_t>(m_key), OptionKeyCaptureGetKey(Child(OPTION_CONTROLS_CHILD_CAPTURE)));
    ASSERT_TRUE(Enabled(OPTION_CONTROLS_CHILD_BIND));
    Button(OPTION_CONTROLS_CHILD_BIND);

    // The table maps each key to one action. A move is thus a single changed slot, and comparing
    // whole tables shows that no other key was touched.
    std::vector<uint32_t> expected = opening;
    expected[m_key] = m_other;
    EXPECT_EQ(expected, Stored());
    EXPECT_TRUE(Lists(m_key));
    // A bind empties the box, which in turn disables the button until another key is pressed.
    EXPECT_EQ(-1, OptionKeyCaptureGetKey(Child(OPTION_CONTROLS_CHILD_CAPTURE)));
    EXPECT_FALSE(Enabled(OPTION_CONTROLS_CHILD_BIND));
    // The stored table now differs from the one the page opened with.
    EXPECT_TRUE(Enabled(OPTION_CONTROLS_CHILD_REVERT));
    // The old owner lost the key.
    SelectAction(m_owner);
    EXPECT_FALSE(Lists(m_key));
}

TEST_F(OptionControlsTest, UnbindGivesTheKeyItsOwnCodeAndAnUnboundActionListsNone) {
    SelectAction(m_owner);
    ASSERT_TRUE(Enabled(OPTION_CONTROLS_CHILD_UNBIND));
    // Unbind each key the action has until none is left.
    for (int guard = 0; guard < 8 && BoundSelection() != -1; ++guard) {
        // Read before the click, because unbinding moves the selection on to the next key or to
        // -1.
        const int32_t key = BoundSelection();
        Button(OPTION_CONTROLS_CHILD_UNBIND);
        // An unbound key is stored as its own code: slot 26 would hold 26. Setting it to 0 would
        // name another code.
        EXPECT_EQ(static_cast<uint32_t>(key), Stored()[static_cast<uint32_t>(key)]);
    }
    // The loop gives up after eight rounds, so an Unbind that does nothing fails here and does not
    // hang the test.
    EXPECT_EQ(-1, BoundSelection());
    EXPECT_FALSE(Enabled(OPTION_CONTROLS_CHILD_UNBIND));
}

// The box is an edit: it shows the pressed key's name as plain text.
TEST_F(OptionControlsTest, TheCaptureBoxShowsTheKeysNameAsPlainText) {
    SelectAction(m_other);
    constexpr uint32_t PAGE_DOWN = 26;
    Press(PAGE_DOWN);
    // Zeroed, so the comparison below reads a terminated string even if nothing is written.
    wchar shown[32] = {};
    CtlEditGetText(Child(OPTION_CONTROLS_CHILD_CAPTURE), 32, shown);
    EXPECT_EQ(std::u16string(u"Page Down"), std::u16string(shown));
}

TEST_F(OptionControlsTest, TheCaptureBoxRefusesKey116AndClearsOnCode18) {
    // With an action selected, the state of Bind depends on the box alone.
    SelectAction(m_other);
    Press(CONST_KEY_UNBOUND);
    EXPECT_EQ(-1, OptionKeyCaptureGetKey(Child(OPTION_CONTROLS_CHILD_CAPTURE)));
    EXPECT_FALSE(Enabled(OPTION_CONTROLS_CHILD_BIND));
    // 18 in an empty box is a key like any other; in a filled one it clears.
    Press(18);
    EXPECT_EQ(18, OptionKeyCaptureGetKey(Child(OPTION_CONTROLS_CHILD_CAPTURE)));
    EXPECT_TRUE(Enabled(OPTION_CONTROLS_CHILD_BIND));
    // The second press is where 18 changes meaning, since the box is no longer empty.
    Press(18);
    EXPECT_EQ(-1, OptionKeyCaptureGetKey(Child(OPTION_CONTROLS_CHILD_CAPTURE)));
    EXPECT_FALSE(Enabled(OPTION_CONTROLS_CHILD_BIND));
    // Tab, Enter and Escape are taken only by an empty box.
    Press(9);
    EXPECT_EQ(9, OptionKeyCaptureGetKey(Child(OPTION_CONTROLS_CHILD_CAPTURE)));
    // The box still holds 9, so 20 is ignored: it neither replaces the key nor clears it.
    Press(20);
    EXPECT_EQ(9, OptionKeyCaptureGetKey(Child(OPTION_CONTROLS_CHILD_CAPTURE)));
}

TEST_F(OptionControlsTest, RevertRestoresTheOpeningTableAfterSeveralStores) {
    const std::vector<uint32_t> opening = Stored();
    SelectAction(m_other);
    // Several stores in a row, so that a Revert which undid only the latest one would be caught. A
    // key that does not enable Bind is passed over.
    for (uint32_t key : {m_key, 1u, 2u}) {
        Press(key);
        if (Enabled(OPTION_CONTROLS_CHILD_BIND))
            Button(OPTION_CONTROLS_CHILD_BIND);
    }
    // Proves that at least one of the binds changed the table.
    ASSERT_NE(opening, Stored());
    // Defaults is a store of its own, and Revert has to reach back past it to the opening table.
    Button(OPTION_CONTROLS_CHILD_DEFAULTS);
    EXPECT_EQ(std::vector<uint32_t>(ConstKeyGetDefaultBindings(), ConstKeyGetDefaultBindings() + CONST_KEY_BINDINGS),
              Stored());
    Button(OPTION_CONTROLS_CHILD_REVERT);
    EXPECT_EQ(opening, Stored());
    // With the opening table back there is nothing left to revert.
    EXPECT_FALSE(Enabled(OPTION_CONTROLS_CHILD_REVERT));
}

// The controls page with the texts of the captured key's binding decoded.
class OptionControlsBindingTextTest : public OptionControlsTest {
protected:
    OptionControlsBindingTextTest() : OptionControlsTest(Texts()) {}
    static std::vector<std::u16string> Texts() {
        // Sized for the highest id used below, 49789.
        std::vector<std::u16string> texts(49790);
        texts[49787] = u"%str1%";
        // The captured key's line: its argument is the name of the holding action, or text 47390 -
        // 2 for a key that has none.
        texts[47090] = u"on %str1%";
        texts[47388] = u"unbound";
        texts[49789] = u"none";
        return texts;
    }
    // Decoding must run first, since a text control shows a new text only after it.
    std::u16string Shown(FrameId text) {
        Decode();
        TFArray<wchar> decoded;
        CtlTextGetDecodedText(text, &decoded);
        return decoded.Count() ? std::u16string(decoded.Ptr()) : std::u16string();
    }
    // A key's or an action's name as a text control shows it.
    std::u16string Name(uint32_t id) {
        // A temporary text control sends the name through the same decoding as the page's texts,
        // so the two strings can be compared.
        const FrameId text = FrameCreate(parent, 0, 90, CtlTextProc, ConstKeyGetText(id));
        const std::u16string name = Shown(text);
        FrameDestroy(text);
        return name;
    }
    FrameId EntryKey(uint32_t action) const {
        // Child 1 of an entry shows its key; child 0 shows the action's name.
        return FrameGetChild(CtlFrameListGetItemFrameId(OptionControlsActionList(Page()), static_cast<int32_t>(action)),
                             1);
    }
};

// The captured key's line names the action that holds it; after a bind the
// entries show where the key went.
TEST_F(OptionControlsBindingTextTest, TheCapturedKeysLineAndTheEntriesFollowTheBindings) {
    // This id stays good through the test, because binding does not rebuild the page.
    const FrameId binding = Child(OPTION_CONTROLS_CHILD_KEY_BINDING);
    EXPECT_EQ(u"none", Shown(binding));
    SelectAction(m_other);
    Press(m_key);
    EXPECT_EQ(u"on " + Name(m_owner), Shown(binding));
    uint32_t unbound = 0;
    // Looks for a key bound to nothing by default, which is one stored as its own code. The
    // excluded codes are skipped because the box still holds m_key at that point and does not take
    // every key when filled. 0 means not found, so the search starts at 1.
    for (uint32_t k = 1; k < CONST_KEY_UNBOUND && !unbound; ++k)
        if (ConstKeyGetDefaultBindings()[k] == k && k != 9 && k != 18 && k != 20 && k != 22)
            unbound = k;
    ASSERT_NE(0u, unbound);
    // An ordinary key replaces the captured one without clearing the box first.
    Press(unbound);
    EXPECT_EQ(u"on unbound", Shown(binding));

    // The box holds the unbound key by now, so m_key has to be captured again before the bind.
    Press(m_key);
    Button(OPTION_CONTROLS_CHILD_BIND);
    EXPECT_EQ(u"none", Shown(binding));
    // The key is the other action's now, and the owner's first key is
    // another one or none.
    const std::u16string other = Shown(EntryKey(m_other));
    const std::u16string owner = Shown(EntryKey(m_owner));
    EXPECT_NE(Name(m_key), owner);
    // An entry shows the action's lowest key. If that is not m_key, the action must already have
    // had a smaller one.
    if (other != Name(m_key)) {
        // The other action had an earlier key of its own.
        bool earlier = false;
        // The defaults still serve here, because the bind changed only the slot of m_key.
        for (uint32_t k = 0; k < m_key; ++k)
            earlier = earlier || ConstKeyGetDefaultBindings()[k] == m_other;
        EXPECT_TRUE(earlier) << std::string(other.begin(), other.end());
    }
}

// The last action's entry follows a bind as the others do.
TEST_F(OptionControlsBindingTextTest, TheLastActionsEntryShowsAKeyBoundToIt) {
    ASSERT_TRUE(ConstKeyIsBindable(CONST_ACTION_LAST));
    // If key 0 already belonged to this action, the bind would prove nothing.
    ASSERT_NE(CONST_ACTION_LAST, ConstKeyGetDefaultBindings()[0]);
    SelectAction(CONST_ACTION_LAST);
    // Key 0 is a real key, so the page must not take it for an empty box, which is -1. As the
    // lowest code it is also the one the entry shows first.
    Press(0);
    ASSERT_TRUE(Enabled(OPTION_CONTROLS_CHILD_BIND));
    Button(OPTION_CONTROLS_CHILD_BIND);
    EXPECT_EQ(Name(0), Shown(EntryKey(CONST_ACTION_LAST)));
}

//============================================================================
// Graphics page
//============================================================================

TEST(OptionGraphicsModesTest, KeepsLargeEnoughModesSortedWithTheirRates) {
    // Not created yet, so that the adapter's modes can be scripted before the device reads them.
    CGrTestDevice device(false);
    // The modes are out of order, 1280 x 720 at 60 Hz is listed twice, and two of the sizes are
    // ones the result leaves out.
    rd9::RecordGetScript().adapters[0].modes = {
        {1920, 1080, 60, rd9::FORMAT_X8R8G8B8}, {1280, 720, 75, rd9::FORMAT_X8R8G8B8},
        {800, 600, 60, rd9::FORMAT_X8R8G8B8},   {1280, 720, 60, rd9::FORMAT_X8R8G8B8},
        {1152, 648, 60, rd9::FORMAT_X8R8G8B8},  {1024, 768, 60, rd9::FORMAT_X8R8G8B8},
        {1280, 720, 60, rd9::FORMAT_X8R8G8B8},
    };
    ASSERT_TRUE(device.Create());
    TFArray<OptionGraphicsMode> modes;
    TFArray<uint32_t> rates;
    OptionGraphicsBuildModes(&modes, &rates);
    struct Expected {
        uint32_t mode, width, height, flags;
        std::vector<uint32_t> rates;
    };
    // Two windowed entries come first, each with the single rate 0. 800 x 600 and 1152 x 648 are
    // dropped, and the three 1280 x 720 modes merge into one entry with 60 and 75.
    const Expected expected[] = {
        {GR_MODE_WINDOWED, 0, 0, 0, {0}},
        {GR_MODE_WINDOWED, 0, 0, OPTION_GRAPHICS_MODE_FLAG_WINDOWED_FULL_SCREEN, {0}},
        {GR_MODE_FULLSCREEN, 1024, 768, 0, {60}},
        {GR_MODE_FULLSCREEN, 1280, 720, 0, {60, 75}},
        {GR_MODE_FULLSCREEN, 1920, 1080, 0, {60}},
    };
    ASSERT_EQ(std::size(expected), modes.Count());
    for (uint32_t i = 0; i < modes.Count(); ++i) {
        const OptionGraphicsMode& m = modes[i];
        EXPECT_EQ(expected[i].mode, m.mode) << i;
        EXPECT_EQ(expected[i].width, m.width) << i;
        EXPECT_EQ(expected[i].height, m.height) << i;
        EXPECT_EQ(expected[i].flags, m.flags) << i;
        // All modes share one rate array, and each owns the rateCount entries from firstRate on.
        EXPECT_EQ(expected[i].rates, std::vector<uint32_t>(rates.Ptr() + m.firstRate,
                                                           rates.Ptr() + m.firstRate + m.rateCount))
            << i;
    }
}

TEST(OptionGraphicsValueTest, SliderAndDisplayValueMapBothWays) {
    // 0 to 1000 maps linearly onto 0.5 to 3.5: 500 gives 0.5 + 3 * 0.5 = 2.0. Positions outside
    // the range are clamped.
    const std::pair<int32_t, float> toValue[] = {{0, 0.5f}, {500, 2.0f}, {1000, 3.5f}, {-5, 0.5f}, {2000, 3.5f}};
    for (const auto& [position, value] : toValue)
        EXPECT_FLOAT_NEAR(value, OptionGraphicsValueFromSlider(position)) << position;
    // The value 1.0 lies at 166.67 and gives 166, so fractions are cut. Yet 3.499, at 999.67, has
    // to give the full 1000.
    const std::pair<float, int32_t> toSlider[] = {{0.5f, 0}, {1.0f, 166}, {2.0f, 500}, {3.499f, 1000}, {3.5f, 1000},
                                                  {0.0f, 0},  {9.0f, 1000}};
    for (const auto& [value, position] : toSlider)
        EXPECT_EQ(position, OptionGraphicsSliderFromValue(value)) << value;
}

class OptionGraphicsTest : public OptionDialogTest {
protected:
    void OpenGraphics() { OpenTab(OPTION_DIALOG_TAB_GRAPHICS); }
    // The message changes the list, and the notification with value 1 makes it a pick.
    // OptionListPicked turns away a value of 0.
    void Choose(int32_t list, int32_t code) const {
        FrameSendMsg(Child(list), CTL_DROP_LIST_MSG_SELECT, code, nullptr);
        // As the player picks it.
        FrameNotifyParent(Child(list), CTL_DROP_LIST_NOTIFY_SELECTION, 1, nullptr);
    }
    int32_t Chosen(int32_t list) const { return CtlDropListGetSelectedCode(Child(list)); }
    // A full-screen device at 1280 x 720 and 60 Hz, with 75 Hz offered too.
    void FullScreen() {
        // The fixture's device is released so that the new one is created from the modes scripted
        // here.
        m_device.Release();
        rd9::RecordGetScript().adapters[0].modes = {{1280, 720, 60, rd9::FORMAT_X8R8G8B8},
                                                    {1280, 720, 75, rd9::FORMAT_X8R8G8B8},
                                                    {1600, 900, 60, rd9::FORMAT_X8R8G8B8}};
        ASSERT_TRUE(m_device.Create());
        // The size and rate are set while the mode is not yet active, so the switch below needs
        // one flush only.
        GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_WIDTH, 1280);
        GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_HEIGHT, 720);
        GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE, 60);
        GrSetMode(GR_MODE_FULLSCREEN);
        ASSERT_EQ(1, GrFlushState());
    }
};

TEST_F(OptionGraphicsTest, ARefreshRateChangeAsksAndTheCountdownPutsItBack) {
    FullScreen();
    OpenGraphics();
    // Entries 0 and 1 are the windowed ones, so 2 is the first full-screen size, 1280 x 720. In
    // the rate list the code is the rate itself.
    ASSERT_EQ(2, Chosen(OPTION_GRAPHICS_CHILD_MODE));
    EXPECT_EQ(60, Chosen(OPTION_GRAPHICS_CHILD_RATE));
    EXPECT_TRUE(FrameIsEnabled(Child(OPTION_GRAPHICS_CHILD_RATE)));
    Choose(OPTION_GRAPHICS_CHILD_RATE, 75);
    // The new rate is applied and stored at once; the box only decides whether it stays.
    EXPECT_EQ(75u, GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE));
    EXPECT_EQ(75u, PrefGetValue(33));
    ASSERT_NE(0u, Child(OPTION_GRAPHICS_CHILD_CONFIRM));
    // The countdown runs out on its own.
    for (uint32_t s = 0; s < 2 * OPTION_GRAPHICS_CONFIRM_SECONDS && Child(OPTION_GRAPHICS_CHILD_CONFIRM); ++s)
        ui.Advance(1.0f);
    // The loop stops after twice the countdown, so a box that never closes fails here and does not
    // hang the test.
    EXPECT_EQ(0u, Child(OPTION_GRAPHICS_CHILD_CONFIRM));
    EXPECT_EQ(60u, GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE));
    EXPECT_EQ(60, Chosen(OPTION_GRAPHICS_CHILD_RATE));
    EXPECT_EQ(GR_MODE_FULLSCREEN, GrGetMode());
}

TEST_F(OptionGraphicsTest, KeepingAResolutionAcceptsItForTheNextUndo) {
    FullScreen();
    OpenGraphics();
    // Entry 3 is 1600 x 900, which follows 1280 x 720 in the sorted list.
    Choose(OPTION_GRAPHICS_CHILD_MODE, 3);
    EXPECT_EQ(1600u, GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_WIDTH));
    const FrameId confirm = Child(OPTION_GRAPHICS_CHILD_CONFIRM);
    ASSERT_NE(0u, confirm);
    // The answer is handed to the page as the box's own notification, with button 1 standing for
    // keeping the mode.
    FrameNotifyRec answer = {confirm, OPTION_GRAPHICS_CHILD_CONFIRM, CTL_MESSAGE_BOX_NOTIFY_BTN_1, 0, nullptr};
    Send(Page(), FRAME_MSG_CHILD_NOTIFY, &answer);
    // Windowed needs no confirmation; an undo now would go back to 1600.
    Choose(OPTION_GRAPHICS_CHILD_MODE, 0);
    EXPECT_EQ(GR_MODE_WINDOWED, GrGetMode());
    // Going windowed leaves the full-screen size alone, so 1600 here shows that the kept size was
    // not undone.
    EXPECT_EQ(1600u, GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_WIDTH));
}

// A resolution the device refuses shows the failure box and puts the old one
// back, on the device and in the list, with nothing to confirm.
TEST_F(OptionGraphicsTest, ARefusedResolutionShowsTheFailureAndPutsTheOldOneBack) {
    FullScreen();
    OpenGraphics();
    // Set after the page is open, so the first device is accepted and only the 1600 wide one is
    // refused.
    rd9::RecordGetScript().acceptDevice = [](const rd9::PresentParameters& p) {
        return p.backBufferWidth == 1600 ? 0 : 1;
    };
    Choose(OPTION_GRAPHICS_CHILD_MODE, 3);
    EXPECT_NE(0u, Child(OPTION_GRAPHICS_CHILD_FAILED));
    EXPECT_EQ(0u, Child(OPTION_GRAPHICS_CHILD_CONFIRM));
    EXPECT_EQ(2, Chosen(OPTION_GRAPHICS_CHILD_MODE));
    EXPECT_EQ(1280u, GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_WIDTH));
    EXPECT_EQ(720u, GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_HEIGHT));
    // A successful flush shows that no refused setting is left waiting, and the last parameters
    // show what the device really received.
    EXPECT_EQ(1, GrFlushState());
    EXPECT_EQ(1280u, rd9::RecordLastParameters().backBufferWidth);
}

TEST_F(OptionGraphicsTest, APresetThenOneSettingTurnsTheStateToCustom) {
    OpenGraphics();
    // The position is set first because the notification does not move the slider, and the test
    // reads it back at the end.
    FrameSendMsg(Child(OPTION_GRAPHICS_CHILD_PRESET), CTL_SLIDER_MSG_SET_VALUE, 3, nullptr);
    FrameNotifyParent(Child(OPTION_GRAPHICS_CHILD_PRESET), CTL_SLIDER_NOTIFY_CHANGED, 3, nullptr);
    EXPECT_EQ(3u, PrefGetValue(17));
    // Preference 30 holds the quality state: 0 detected, 1 custom, 2 a preset.
    EXPECT_EQ(2u, PrefGetValue(30));
    EXPECT_FLOAT_NEAR(1.0f, FrameGetOpacity(Child(OPTION_GRAPHICS_CHILD_PRESET)));
    // Preset 3 of the table.
    EXPECT_EQ(2u, PrefGetValue(9));
    EXPECT_EQ(2u, PrefGetEnum(4));
    EXPECT_EQ(1u, PrefGetEnum(1));
    EXPECT_EQ(3u, PrefGetEnum(3));
    EXPECT_EQ(3u, PrefGetEnum(2));
    EXPECT_EQ(1u, PrefGetValue(28));
    EXPECT_EQ(0u, PrefGetFlag(13));
    EXPECT_EQ(1u, PrefGetValue(2));
    EXPECT_EQ(0u, GrGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_TEXTURE_DETAIL));
    // The lists have to follow the preset as well, not just the stored values.
    EXPECT_EQ(2, Chosen(OPTION_GRAPHICS_CHILD_TERRAIN));

    Choose(OPTION_GRAPHICS_CHILD_TERRAIN, 0);
    // One setting changed by hand makes the state custom and dims the slider, which nevertheless
    // stays at the last preset.
    EXPECT_EQ(1u, PrefGetValue(30));
    EXPECT_EQ(0u, PrefGetEnum(4));
    EXPECT_FLOAT_NEAR(0.5f, FrameGetOpacity(Child(OPTION_GRAPHICS_CHILD_PRESET)));
    EXPECT_EQ(3, SliderValue(OPTION_GRAPHICS_CHILD_PRESET));
}

TEST_F(OptionGraphicsTest, DetectionStoresTheDisplayValueOneAndStaysDetected) {
    OpenGraphics();
    // Moves the state to custom first, so that the 0 after detection is a real change.
    FrameNotifyParent(Child(OPTION_GRAPHICS_CHILD_VALUE), CTL_SLIDER_NOTIFY_CHANGED, 900, nullptr);
    EXPECT_EQ(1u, PrefGetValue(30));
    FrameNotifyParent(Child(OPTION_GRAPHICS_CHILD_DETECT), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
    EXPECT_EQ(0u, PrefGetValue(30));
    // The display value is stored in fixed point with 16 fraction bits, so 65536 is 1.0. On the
    // slider that is position 166.
    EXPECT_EQ(65536u, PrefGetValue(15));
    EXPECT_EQ(65536u, GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_GAMMA));
    EXPECT_EQ(166, SliderValue(OPTION_GRAPHICS_CHILD_VALUE));
    EXPECT_EQ(u"1.000000", Text(Child(OPTION_GRAPHICS_CHILD_VALUE_BOX)));
    EXPECT_TRUE(CtlGetMsg74(Child(OPTION_GRAPHICS_CHILD_VSYNC)) != 0);
}

// Each stored quality state shows in its own colour (alpha, red, green,
// blue) with the preset slider's opacity; opening the page stores nothing.
TEST_F(OptionGraphicsTest, EachQualityStateHasItsColourAndOpeningLeavesIt) {
    struct Case {
        uint32_t state, argb;
        float opacity;
    };
    // Only the preset state shows the slider at full opacity; detected and custom both halve it.
    for (const Case& c : {Case{0, 0xFF008000u, 0.5f}, Case{1, 0xFF0000A0u, 0.5f}, Case{2, 0xFFA08000u, 1.0f}}) {
        PrefSetValue(30, c.state);
        OpenGraphics();
        const auto* text = CtlText::CCtlText::FromFrameId(Child(OPTION_GRAPHICS_CHILD_QUALITY_STATE));
        ASSERT_NE(nullptr, text);
        EXPECT_EQ(c.argb, text->BaseState().textColor) << c.state;
        EXPECT_FLOAT_NEAR(c.opacity, FrameGetOpacity(Child(OPTION_GRAPHICS_CHILD_PRESET))) << c.state;
        // Filling the controls could look like changes made by the player and turn the state to
        // custom, so the stored state is read again.
        EXPECT_EQ(c.state, PrefGetValue(30));
        // Every round needs a newly opened page, since the stored state is shown when the page is
        // built.
        FrameDestroy(m_dialog);
        m_dialog = 0;
    }
}

// Each control shows its stored setting, for two sets of settings; the
// texture list's codes run against the stored values.
TEST_F(OptionGraphicsTest, OpeningShowsEachStoredSetting) {
    struct Stored {
        uint32_t highRes, antiAlias, post, reflections, shader, terrain, shadows, texture;
        uint32_t stereo, gamma, vsync;
        int32_t textureCode, slider;
        const char16_t* value;
    };
    // The texture codes run backwards: a stored 2 is entry 0 and a stored 1 is entry 1. The second
    // set has gamma 0, which shows as 1.0 with the slider at 166.
    const Stored cases[] = {
        {1, 1, 1, 2, 3, 1, 4, 2, 1, 2 * 65536, 1, 0, 500, u"2.000000"},
        {0, 0, 2, 0, 1, 2, 0, 1, 0, 0, 0, 1, 166, u"1.000000"},
    };
    for (const Stored& c : cases) {
        PrefSetFlag(13, c.highRes);
        PrefSetValue(2, c.antiAlias);
        PrefSetValue(9, c.post);
        PrefSetEnum(1, c.reflections);
        PrefSetEnum(2, c.shader);
        PrefSetEnum(4, c.terrain);
        PrefSetEnum(3, c.shadows);
        PrefSetValue(39, c.texture);
        // These three are set for the full-screen mode only. If opening the page applied what it
        // shows, stereo would turn up in the windowed mode too.
        GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_STEREO, c.stereo);
        GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_GAMMA, c.gamma);
        GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_VSYNC, c.vsync);
        OpenGraphics();
        EXPECT_EQ(c.highRes, CtlGetMsg74(Child(OPTION_GRAPHICS_CHILD_HIGH_RES)) ? 1u : 0u);
        EXPECT_EQ(c.stereo, CtlGetMsg74(Child(OPTION_GRAPHICS_CHILD_STEREO)) ? 1u : 0u);
        EXPECT_EQ(c.vsync, CtlGetMsg74(Child(OPTION_GRAPHICS_CHILD_VSYNC)) ? 1u : 0u);
        const std::pair<int32_t, int32_t> lists[] = {
            {OPTION_GRAPHICS_CHILD_ANTI_ALIAS, static_cast<int32_t>(c.antiAlias)},
            {OPTION_GRAPHICS_CHILD_POST, static_cast<int32_t>(c.post)},
            {OPTION_GRAPHICS_CHILD_REFLECTIONS, static_cast<int32_t>(c.reflections)},
            {OPTION_GRAPHICS_CHILD_SHADER, static_cast<int32_t>(c.shader)},
            {OPTION_GRAPHICS_CHILD_TERRAIN, static_cast<int32_t>(c.terrain)},
            {OPTION_GRAPHICS_CHILD_SHADOWS, static_cast<int32_t>(c.shadows)},
            {OPTION_GRAPHICS_CHILD_TEXTURE, c.textureCode},
        };
        for (const auto& [list, code] : lists)
            EXPECT_EQ(code, Chosen(list)) << list;
        EXPECT_EQ(c.slider, SliderValue(OPTION_GRAPHICS_CHILD_VALUE));
        EXPECT_EQ(std::u16string(c.value), Text(Child(OPTION_GRAPHICS_CHILD_VALUE_BOX)));
        // Showing them applied nothing.
        EXPECT_EQ(0u, GrGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_STEREO));
        FrameDestroy(m_dialog);
        m_dialog = 0;
    }
}

// Any change writes the plain settings as the page shows them; the shader,
// texture and vertical-sync settings only when their own control changed.
TEST_F(OptionGraphicsTest, AChangeWritesThePlainSettingsAndOnlyTheChangedGuardedOnes) {
    // Cleared so that the values checked later can only have come from the page.
    for (uint32_t pref : {1u, 2u, 4u})
        MapSetPref(pref, 0);
    OpenGraphics();
    // Values, flags and enums are numbered apart: flag 41 is vertical sync, while value 41 is a
    // volume.
    const uint32_t shader = PrefGetEnum(2), texture = PrefGetValue(39), vsync = PrefGetFlag(41);
    // Changes what a list shows without the picked notification, so the page has no player's
    // choice to act on yet.
    const auto show = [this](int32_t list, int32_t code) {
        FrameSendMsg(Child(list), CTL_DROP_LIST_MSG_SELECT, code, nullptr);
    };
    show(OPTION_GRAPHICS_CHILD_REFLECTIONS, 2);
    show(OPTION_GRAPHICS_CHILD_SHADOWS, 3);
    show(OPTION_GRAPHICS_CHILD_POST, 1);
    show(OPTION_GRAPHICS_CHILD_ANTI_ALIAS, 1);
    // The guarded controls are set to something other than the stored value; otherwise a wrong
    // write would go unnoticed.
    show(OPTION_GRAPHICS_CHILD_SHADER, shader == 3 ? 1 : 3);
    show(OPTION_GRAPHICS_CHILD_TEXTURE, texture == 2 ? 1 : 0);
    CtlSetMsg72(Child(OPTION_GRAPHICS_CHILD_STEREO), 1);
    CtlSetMsg72(Child(OPTION_GRAPHICS_CHILD_HIGH_RES), 1);
    CtlSetMsg72(Child(OPTION_GRAPHICS_CHILD_VSYNC), vsync ? 0 : 1);
    // The one real change. It has to carry along the other plain settings shown above.
    Choose(OPTION_GRAPHICS_CHILD_TERRAIN, 1);
    EXPECT_EQ(1u, MapGetPref(4));
    EXPECT_EQ(1u, PrefGetEnum(4));
    EXPECT_EQ(2u, MapGetPref(1));
    EXPECT_EQ(2u, PrefGetEnum(1));
    // Map preference and enum number need not agree: shadows are 2 in the map and 3 among the
    // enums.
    EXPECT_EQ(3u, MapGetPref(2));
    EXPECT_EQ(3u, PrefGetEnum(3));
    EXPECT_EQ(1u, PrefGetValue(9));
    EXPECT_EQ(1u, PrefGetValue(2));
    EXPECT_EQ(1u, PrefGetFlag(13));
    for (uint32_t mode : {GR_MODE_FULLSCREEN, GR_MODE_WINDOWED})
        EXPECT_EQ(1u, GrGetModeMetric(mode, GR_METRIC_STEREO)) << mode;
    // The three guarded settings keep their old values although their controls show others.
    EXPECT_EQ(shader, PrefGetEnum(2));
    EXPECT_EQ(texture, PrefGetValue(39));
    EXPECT_EQ(vsync, PrefGetFlag(41));

    // The boxes cleared and the lists back at their first entries.
    CtlSetMsg72(Child(OPTION_GRAPHICS_CHILD_STEREO), 0);
    CtlSetMsg72(Child(OPTION_GRAPHICS_CHILD_HIGH_RES), 0);
    show(OPTION_GRAPHICS_CHILD_ANTI_ALIAS, 0);
    show(OPTION_GRAPHICS_CHILD_POST, 0);
    // A second plain change, now with the boxes and lists at zero, shows that settings are written
    // when they are off too.
    FrameNotifyParent(Child(OPTION_GRAPHICS_CHILD_HIGH_RES), CTL_BTN_NOTIFY_UNCHECKED, 0, nullptr);
    EXPECT_EQ(0u, PrefGetFlag(13));
    EXPECT_EQ(0u, PrefGetValue(2));
    EXPECT_EQ(0u, PrefGetValue(9));
    for (uint32_t mode : {GR_MODE_FULLSCREEN, GR_MODE_WINDOWED})
        EXPECT_EQ(0u, GrGetModeMetric(mode, GR_METRIC_STEREO)) << mode;

    Choose(OPTION_GRAPHICS_CHILD_SHADER, 2);
    Choose(OPTION_GRAPHICS_CHILD_TEXTURE, 0);
    EXPECT_EQ(2u, PrefGetEnum(2));
    // Entry 0 of the texture list stores 2, because the codes run against the stored values.
    EXPECT_EQ(2u, PrefGetValue(39));
    for (uint32_t mode : {GR_MODE_FULLSCREEN, GR_MODE_WINDOWED}) {
        EXPECT_EQ(2u, GrGetModeMetric(mode, GR_METRIC_SHADER_QUALITY)) << mode;
        EXPECT_EQ(2u, GrGetModeMetric(mode, GR_METRIC_TEXTURE_DETAIL)) << mode;
    }
    // Vertical sync on, then off.
    for (const uint32_t on : {1u, 0u}) {
        // The box is set first and the page told afterwards, so that shown state and notification
        // agree.
        CtlSetMsg72(Child(OPTION_GRAPHICS_CHILD_VSYNC), on);
        FrameNotifyParent(Child(OPTION_GRAPHICS_CHILD_VSYNC), on ? CTL_BTN_NOTIFY_CHECKED : CTL_BTN_NOTIFY_UNCHECKED,
                          0, nullptr);
        EXPECT_EQ(on, PrefGetFlag(41));
        for (uint32_t mode : {GR_MODE_FULLSCREEN, GR_MODE_WINDOWED})
            EXPECT_EQ(on, GrGetModeMetric(mode, GR_METRIC_VSYNC)) << mode;
    }
    // A plain change after a guarded one leaves the guarded one alone.
    show(OPTION_GRAPHICS_CHILD_SHADER, 3);
    FrameNotifyParent(Child(OPTION_GRAPHICS_CHILD_HIGH_RES), CTL_BTN_NOTIFY_UNCHECKED, 0, nullptr);
    // The list shows 3, but only a change of the shader list itself may store it, so 2 stays.
    EXPECT_EQ(2u, PrefGetEnum(2));
}

TEST_F(OptionGraphicsTest, TypedDisplayValuesAreCleanedAndClamped) {
    OpenGraphics();
    struct Case {
        const char16_t* typed;
        const char16_t* shown;
        int32_t slider;
    };
    // The cleaning drops the x and the second dot, so 1.2.3 becomes 1.23. 9 and 0.1 are clamped to
    // 3.5 and 0.5. The slider cuts fractions: 1.23 lies at 243.33 and shows as 243.
    for (const Case& c : {Case{u"2.5x", u"2.500000", 666}, Case{u"9", u"3.500000", 1000},
                          Case{u"0.1", u"0.500000", 0}, Case{u"1.2.3", u"1.230000", 243}}) {
        CtlEditSetText(Child(OPTION_GRAPHICS_CHILD_VALUE_BOX), c.typed);
        FrameNotifyParent(Child(OPTION_GRAPHICS_CHILD_VALUE_BOX), CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
        EXPECT_EQ(std::u16string(c.shown), Text(Child(OPTION_GRAPHICS_CHILD_VALUE_BOX)));
        EXPECT_EQ(c.slider, SliderValue(OPTION_GRAPHICS_CHILD_VALUE));
    }
    // Depends on 1.2.3 being the last case. The typed 1.23 gives 80609, while slider step 243
    // would stand for 1.229 and give 80543.
    const uint32_t fixed = PrefGetValue(15);
    // The typed value itself is stored, not the slider's step.
    EXPECT_EQ(static_cast<uint32_t>(1.23 * 65536), fixed);
}

//============================================================================
// General page
//============================================================================

class OptionGeneralTest : public OptionGraphicsTest {
protected:
    void SetUp() override {
        OptionGraphicsTest::SetUp();
        // Bit n of the mask allows language n for voice, so 0xF allows 0 to 3. Text and voice both
        // start at 1, and flag 20, which makes the voice follow the text, is off.
        LanguageSetVoiceMask(0xF);
        LanguageTrySet(1, LANGUAGE_USE_TEXT, nullptr);
        LanguageTrySet(1, LANGUAGE_USE_VOICE, nullptr);
        PrefSetFlag(20, 0);
    }
    void TearDown() override {
        // Language and mouse settings are global and would leak into the next test if they were
        // not put back.
        LanguageSetVoiceMask(0xF);
        LanguageTrySet(0, LANGUAGE_USE_TEXT, nullptr);
        LanguageTrySet(0, LANGUAGE_USE_VOICE, nullptr);
        UiSwapMouseButton(0);
        OptionGraphicsTest::TearDown();
    }
    // Child codes of the page's lists, followed by the code of the voice list's same-as-text
    // entry.
    static constexpr int32_t TEXT_LIST = 2;
    static constexpr int32_t VOICE_LIST = 4;
    static constexpr int32_t CHAT_LIST = 6;
    static constexpr int32_t SAME_AS_TEXT = 0xFFFF;
};

TEST_F(OptionGeneralTest, SameAsTextForTheSameVoiceLanguageOnlySetsTheFlag) {
    OpenTab(OPTION_DIALOG_TAB_GENERAL);
    EXPECT_EQ(1, Chosen(TEXT_LIST));
    EXPECT_EQ(1, Chosen(VOICE_LIST));
    Choose(VOICE_LIST, SAME_AS_TEXT);
    EXPECT_EQ(1u, PrefGetFlag(20));
    // Voice and text were both 1 already, so the flag is the only thing that changes.
    EXPECT_EQ(1u, LanguageGet(LANGUAGE_USE_VOICE));
    // With the flag set a new text language takes the voice along.
    Choose(TEXT_LIST, 2);
    EXPECT_EQ(2u, LanguageGet(LANGUAGE_USE_TEXT));
    EXPECT_EQ(2u, LanguageGet(LANGUAGE_USE_VOICE));
}

TEST_F(OptionGeneralTest, ARefusedVoiceLanguageRestoresTheFlagAndTheSelection) {
    OpenTab(OPTION_DIALOG_TAB_GENERAL);
    // Language 3 stops being a voice language while the page is open.
    LanguageSetVoiceMask(0x7);
    // Mask 0x7 lacks bit 3, but the list was filled before the change and still offers language 3.
    Choose(VOICE_LIST, 3);
    EXPECT_EQ(0u, PrefGetFlag(20));
    EXPECT_EQ(1u, LanguageGet(LANGUAGE_USE_VOICE));
    EXPECT_EQ(1, Chosen(VOICE_LIST));
    // Once more with the flag on. The refusal must bring back what was there before, so the flag
    // ends at 1 and the list at its same-as-text entry.
    PrefSetFlag(20, 1);
    Choose(VOICE_LIST, 3);
    EXPECT_EQ(1u, PrefGetFlag(20));
    EXPECT_EQ(SAME_AS_TEXT, Chosen(VOICE_LIST));
}

TEST_F(OptionGeneralTest, EachCheckBoxWritesItsFlagOnEveryChange) {
    OpenTab(OPTION_DIALOG_TAB_GENERAL);
    // Pairs of child code and preference flag.
    const std::pair<int32_t, uint32_t> boxes[] = {{9, 7}, {10, 12}, {19, 39}, {24, 37}, {27, 31}};
    for (const auto& [child, flag] : boxes) {
        // Compared with the earlier state, so the test does not depend on the defaults.
        const uint32_t before = PrefGetFlag(flag);
        FrameSendMsg(Child(child), CTL_BTN_MSG_CLICK, 0, 0);
        EXPECT_NE(before, PrefGetFlag(flag)) << child;
        FrameSendMsg(Child(child), CTL_BTN_MSG_CLICK, 0, 0);
        EXPECT_EQ(before, PrefGetFlag(flag)) << child;
    }
    // Without the demo there is no mouse-button box.
    EXPECT_EQ(0u, Child(13));
}

TEST_F(OptionGeneralTest, TheDemoBoxSwapsTheClientsMouseButtons) {
    // Has to come before the page is built, because the mouse-button box is created only in the
    // demo.
    Launch(u"vl -demo");
    OpenTab(OPTION_DIALOG_TAB_GENERAL);
    ASSERT_NE(0u, Child(13));
    FrameSendMsg(Child(13), CTL_BTN_MSG_CLICK, 0, 0);
    EXPECT_EQ(1u, UiIsMouseSwapped());
    FrameSendMsg(Child(13), CTL_BTN_MSG_CLICK, 0, 0);
    EXPECT_EQ(0u, UiIsMouseSwapped());
}

TEST_F(OptionGeneralTest, ATextLanguageTakesTheVoiceAlongOnlyWhenItFollowsAndTheSameOneChangesNothing) {
    const struct {
        uint32_t follows;
        uint32_t voice;  // before
        int32_t picked;
        uint32_t text, voiceAfter;
    } CASES[] = {
        {0, 1, 2, 2, 1},  // the voice keeps its own language
        {1, 2, 1, 1, 2},  // the text language it already is: nothing is set
        {1, 2, 3, 3, 3},
    };
    for (const auto& c : CASES) {
        // The languages carry over from one round to the next, so both are set again each time.
        LanguageTrySet(1, LANGUAGE_USE_TEXT, nullptr);
        LanguageTrySet(c.voice, LANGUAGE_USE_VOICE, nullptr);
        PrefSetFlag(20, c.follows);
        OpenTab(OPTION_DIALOG_TAB_GENERAL);
        Choose(TEXT_LIST, c.picked);
        EXPECT_EQ(c.text, LanguageGet(LANGUAGE_USE_TEXT)) << c.picked;
        EXPECT_EQ(c.voiceAfter, LanguageGet(LANGUAGE_USE_VOICE)) << c.picked;
        EXPECT_EQ(c.follows, PrefGetFlag(20)) << c.picked;
        // m_dialog keeps the dead id. The next round overwrites it, and after the last one
        // TearDown finds it invalid.
        FrameDestroy(m_dialog);
    }
}

TEST_F(OptionGeneralTest, AVoiceLanguageOfItsOwnStopsItFollowingTheText) {
    // Picking a language must leave the flag off from either start: it stays off in the first
    // round and is cleared in the second.
    for (const uint32_t follows : {0u, 1u}) {
        LanguageTrySet(1, LANGUAGE_USE_VOICE, nullptr);
        PrefSetFlag(20, follows);
        OpenTab(OPTION_DIALOG_TAB_GENERAL);
        Choose(VOICE_LIST, 2);
        EXPECT_EQ(2u, LanguageGet(LANGUAGE_USE_VOICE)) << follows;
        EXPECT_EQ(1u, LanguageGet(LANGUAGE_USE_TEXT)) << follows;
        EXPECT_EQ(0u, PrefGetFlag(20)) << follows;
        FrameDestroy(m_dialog);
    }
}

// The chat module's setting as the page sets and reads it.
class CChatLevel final : public ChatTest::CNullContext {
public:
    void SetFilterLevel(uint32_t value) override {
        level = value;
        // The log tells a write of the same value from no write at all, which the level alone
        // cannot.
        sets.push_back(value);
    }
    uint32_t GetFilterLevel() override { return level; }
    uint32_t level = 0;
    std::vector<uint32_t> sets;
};

// The chat list shows the module's setting, a level above 1 as the last
// entry, writes each choice and shows the setting again on a text reload.
TEST_F(OptionGeneralTest, TheChatListShowsAndWritesTheChatSetting) {
    CChatLevel chat;
    // The list ends at entry 2, so level 3 is shown there, and the empty log proves that the page
    // did not write the reduced value back.
    chat.level = 3;
    ChatClientContextSet(&chat);
    OpenTab(OPTION_DIALOG_TAB_GENERAL);
    EXPECT_EQ(2, Chosen(CHAT_LIST));
    EXPECT_TRUE(chat.sets.empty());
    Choose(CHAT_LIST, 1);
    EXPECT_EQ(std::vector<uint32_t>{1}, chat.sets);
    // Changed behind the page's back, so only reading the module again can bring the list to 0.
    chat.level = 0;
    Send(Page(), FRAME_MSG_TEXT_RELOAD);
    EXPECT_EQ(0, Chosen(CHAT_LIST));
    // The chat object is local to this test, so the dialog has to go while it is still installed,
    // before TearDown runs.
    FrameDestroy(m_dialog);
    m_dialog = 0;
    ChatClientContextSet(nullptr);
}

}  // namespace
