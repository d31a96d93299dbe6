// The UI context's life cycle and the root frame's scenes, keys, dialogs
// and debug graphs, on the frame system of the recording graphics layer.

#include "Game/Ui/UiInt.h"

#include "Engine/Controls/CtlMessageBox.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrInternal.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Text/Text.h"
#include "Game/Param/Param.h"
#include "Game/Param/ParamInternal.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/UiTextStyles.h"
#include "Game/Ui/Scenes/UiScenes.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/AnimController/AcController.h"
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"
#include "Game/Ui/Services/CombatTracker/DamageLog.h"
#include "Game/Ui/Services/DyeManager/DmManager.h"
#include "Game/Ui/Services/ItemText/IsMaterials.h"
#include "Game/Ui/Services/Portraits/PortraitManager.h"
#include "Game/Ui/Services/Language/Language.h"
#include "Game/Ui/Services/Screenshot/Screenshot.h"
#include "Game/Ui/Services/UiServiceLife.h"
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"
#include "Game/Ui/Widgets/Reconnect/Reconnect.h"
#include "Game/View/ViewFakeContext.h"
#include "Engine/Input/InputApi.h"
#include "Tests/Support/LogLines.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

// The preference store's calls.
void PrefInit();
void PrefResetForTest();
void PrefSetFlag(uint32_t pref, uint32_t value);
void PrefSetValue(uint32_t pref, uint32_t value);

namespace {

// Flag ids go to PrefSetFlag and value ids to PrefSetValue. While the match flag is set, the voice
// starts from the text language and the separate audio preference is not consulted.
constexpr uint32_t PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT = 20;
constexpr uint32_t PREF_VALUE_LANGUAGE = 24;
constexpr uint32_t PREF_VALUE_LANGUAGE_AUDIO = 25;

// One log is shared by all the recorders, so a test can check the order of calls across different
// services and not just within one. It is static and outlives each test, which is why SetUp
// empties it.
std::vector<std::string>& Calls() {
    static std::vector<std::string> s_calls;
    return s_calls;
}


// Recording services, one per kind, each writing "<name>.<call>".
template <typename T>
class TRecord : public T {
public:
    explicit TRecord(const char* name) : m_name(name) {}
    void Init() override { Calls().push_back(m_name + ".Init"); }
    void Shutdown() override { Calls().push_back(m_name + ".Shutdown"); }
    void EnterGame() override { Calls().push_back(m_name + ".EnterGame"); }
    void LeaveGame() override { Calls().push_back(m_name + ".LeaveGame"); }

protected:
    std::string m_name;
};

// Adds the per-frame call for the service kinds whose Advance takes a single time. The base
// depends on T, so m_name must be reached through this; an unqualified name would not be looked up
// there.
template <typename T>
class TTimedRecord final : public TRecord<T> {
public:
    using TRecord<T>::TRecord;
    void Advance(float) override { Calls().push_back(this->m_name + ".Advance"); }
};

class CRecordController final : public Ui::CController {
public:
    void Start() override { Calls().push_back("Controller.Start"); }
    void Stop() override { Calls().push_back("Controller.Stop"); }
    void Advance(float, float) override { Calls().push_back("Controller.Advance"); }
    uint32_t ResetChatTween() override {
        Calls().push_back("Controller.ResetChatTween");
        // An arbitrary value that ResetAnimations must hand back unchanged, so a test can tell
        // that the result came from the controller.
        return 7;
    }
};

// The dye manager is driven through Init and Shutdown, not through EnterGame and LeaveGame. The
// context still calls them on entering and leaving play, so they show up among the in-game calls.
class CRecordDyes final : public Ui::CManager {
public:
    void Init() override { Calls().push_back("Dyes.Init"); }
    void Shutdown() override { Calls().push_back("Dyes.Shutdown"); }
};

// Fonts by key: every key asked for is kept.
class CKeyFonts final : public Frame::ITextFontManager {
public:
    // Hands out the same fixed font for every key, so the recorded key is the only thing that
    // tells two text styles apart. The font belongs to this object, and Release therefore has
    // nothing to do.
    const Frame::ITextFont* Acquire(const FrameFontKey& key, uint32_t* fontFlags) override {
        keys.push_back(key);
        *fontFlags = 0;
        return &font;
    }
    void Release(const Frame::ITextFont*) override {}
    CtlTest::CFixedFont font;
    std::vector<FrameFontKey> keys;
};

// Hears the anchor-point dispatch of the advance.
class CAnchorRecord final : public Ui::IAnchorPointNotify {
public:
    void OnAnchorPointsChanged(const AnchorPoint&, uint32_t) override { Calls().push_back("Anchor.Advance"); }
};

// Puts a recorder in the place of each service the context drives, with a plain launch line and
// fresh preferences. It does not call Init itself, so a test can also look at the context before
// its root frame exists.
class UiContextTest : public testing::Test {
protected:
    void SetUp() override {
        // The text style start-up entry may already have run in this process. It is run here only
        // if it has not, and its exit function is kept so that TearDown undoes exactly what this
        // fixture started.
        const CStartupEntry* entry = StartupTable()->Find("Game.UiTextStyles");
        ASSERT_NE(nullptr, entry);
        if (!entry->HasRun())
            m_exit = entry->Init()();
        // The launch line is passed as a writable buffer, so it lives in a member that lasts as
        // long as the fixture. The reset has to come before ParamInit, which reads the new line.
        ParamResetForTest(m_line.data(), 0, nullptr);
        ParamInit();
        PrefResetForTest();
        PrefInit();
        UiSetPortraitManager(&m_portraits);
        UiSetAnimController(&m_controller);
        UiSetCollectionManager(&m_collections);
        UiSetCombatTracker(&m_combat);
        UiSetCraftingMaterialManager(&m_crafting);
        UiSetDamageLog(&m_damage);
        UiSetDyeManager(&m_dyes);
        AnchorPointAddNotify(&m_anchors);
        UiRootSetViewForTest(&m_view);
        // The harness's graphics know none of the material cache's materials.
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
        // Cleared last, so that nothing logged while the recorders were being installed counts
        // against a test.
        Calls().clear();
    }
    void TearDown() override {
        // Play is left before the context shuts down, the reverse of the order in which a test
        // enters them. Both steps are conditional because some tests never enter play, never call
        // Init or have already shut down.
        if (m_context.HasEnteredGame())
            m_context.LeaveGame();
        // The root frame lives from Init to Shutdown; the services' Shutdown
        // follows only an Init.
        if (Root())
            m_context.Shutdown();
        // The icons hold textures of this test's graphics layer.
        CtlMessageBoxReleaseImageList();
        // From here on every installed pointer to a fixture member is taken back. The members die
        // with the fixture, and a later test would otherwise reach a destroyed recorder.
        UiRootSetViewForTest(nullptr);
        CtlDialogSetArtSourceForTest(nullptr);
        AnchorPointRemoveNotify(&m_anchors);
        UiSetPortraitManager(nullptr);
        UiSetAnimController(nullptr);
        UiSetCollectionManager(nullptr);
        UiSetCombatTracker(nullptr);
        UiSetCraftingMaterialManager(nullptr);
        UiSetDamageLog(nullptr);
        UiSetDyeManager(nullptr);
        // Bit n of the mask says that language n has a voice, so 0xF gives one to languages 0 to
        // 3. The language tests narrow the mask, and it is global state that would carry over.
        LanguageSetVoiceMask(0xF);
        if (m_exit)
            m_exit();
    }

    // The root frame is child 0 of frame 0. The result is 0 before Init and after Shutdown, which
    // TearDown uses to decide whether a Shutdown is due.
    static FrameId Root() { return FrameGetChild(0, 0); }
    static FrameId Scene() { return FrameGetChild(Root(), UI_ROOT_CHILD_SCENE); }
    // Sends the key-down straight to the root frame instead of through the input system. Keys
    // therefore still arrive after a test has switched input off, which the second press in the UI
    // key test relies on.
    static void Key(uint32_t key, uint32_t modifiers) {
        FrameKeyMsg msg = {key, 0, 0, modifiers};
        Frame::FrSend(Frame::FrFind(Root()), FRAME_MSG_KEY_DOWN, &msg, 0);
    }
    // The message carries the address of this function's own parameter, so a receiver must read
    // the view during the broadcast and not keep the pointer.
    static void ViewChanged(uint32_t view) { FrameBroadcastMsg(VIEW_MSG_VIEW_CHANGED, &view, nullptr); }

    // Declared first, so it is built before the context and the recorders and destroyed after
    // them; the frame system is there for their whole life.
    FrTest::CHarness m_ui;
    std::u16string m_line = u"vl";
    // Stays null when the start-up entry had already run before this test, and TearDown then
    // leaves it alone.
    StartupExitFn m_exit = nullptr;
    Ui::CContext m_context;
    ViewTest::CFakeContext m_view;
    CAnchorRecord m_anchors;
    TTimedRecord<Ui::Portraits::CPortraitManager> m_portraits{"Portraits"};
    CRecordController m_controller;
    TRecord<Ui::CClManager> m_collections{"Collections"};
    TTimedRecord<Ui::CCombatTracker> m_combat{"Combat"};
    TRecord<Ui::CCraftingMaterialManager> m_crafting{"Crafting"};
    TTimedRecord<Ui::CDamageLog> m_damage{"DamageLog"};
    CRecordDyes m_dyes;
};

TEST_F(UiContextTest, InitStartsTheServicesAndMakesTheRootFrame) {
    m_context.Init();
    // Of the recorded services only the portraits start with Init. The others wait for EnterGame,
    // so the Shutdown below, with play never entered, reports the portraits alone.
    EXPECT_EQ((std::vector<std::string>{"Portraits.Init"}), Calls());
    const FrameId root = Root();
    ASSERT_NE(0u, root);
    EXPECT_TRUE(FrameHasClass(FrameGetChild(root, UI_ROOT_CHILD_PERSISTENT), UiPersistentLayerProc));
    EXPECT_EQ(1, FrameGetZOrder(FrameGetChild(root, UI_ROOT_CHILD_PERSISTENT)));
    EXPECT_TRUE(FrameKeyIsRegistered(root, 149, 4));
    EXPECT_TRUE(FrameKeyIsRegistered(root, 41, 0x21));
    EXPECT_TRUE(FrameKeyIsRegistered(root, 41, 0x29));
    EXPECT_TRUE(FrameKeyIsRegistered(root, 72, 0x29));
    // Init makes no scene; the first one comes with a view change broadcast.
    EXPECT_EQ(0u, Scene());

    Calls().clear();
    m_context.Shutdown();
    EXPECT_EQ(0u, Root());
    EXPECT_EQ((std::vector<std::string>{"Portraits.Shutdown"}), Calls());
}

TEST_F(UiContextTest, TextStylesNameTheirFontsByPackedName) {
    CKeyFonts fonts;
    // Installed before Init, so the styles resolve their fonts through it. The manager is local to
    // this test, so the context is shut down and the manager taken out before it goes; TearDown
    // then finds no root frame and skips its own Shutdown.
    FrameTextSetFontManager(&fonts);
    TestSupport::CLogLines log;
    m_context.Init();
    EXPECT_FALSE(log.Has("which the font table lacks", LOG_ERROR)) << "every style's font is in the table";
    struct Case {
        int32_t style;
        const char* font;
    };
    const Case cases[] = {{13, "WORLD_MAP_LABEL"}, {15, "NORMAL"}, {25, "HEADING_C"}, {0, "BANNER_SUB"}};
    for (const Case& c : cases) {
        fonts.keys.clear();
        // Asking for the line height makes the style acquire its font, which records the key. The
        // list is emptied before each style, so the last key belongs to the style being checked.
        EXPECT_GT(FrameTextStyleLineHeight(c.style), 0.0f) << c.style;
        ASSERT_FALSE(fonts.keys.empty()) << c.style;
        // A font name packs into 64 bits: the low half becomes the key's font and the high half
        // its param. A token of 0x0000000500000007, for example, would give font 7 and param 5.
        const uint64_t token = TokenFromStringA(c.font);
        EXPECT_EQ(static_cast<uintptr_t>(token & 0xFFFFFFFFu), fonts.keys.back().font) << c.style;
        EXPECT_EQ(static_cast<uint32_t>(token >> 32), fonts.keys.back().param) << c.style;
    }
    m_context.Shutdown();
    FrameTextSetFontManager(nullptr);
}

// Needs no fixture, since the colours can be read without Init. In 0xFFF8C56E the alpha is 255,
// red 248, green 197 and blue 110; a table read with red and blue exchanged would give 0xFF6EC5F8
// and fail.
TEST(UiTextStyleColours, AreTheTablesRedGreenAndBlueWithFullAlpha) {
    const struct {
        uint32_t style, argb;
    } cases[] = {{3, 0xFFFFFFFFu}, {14, 0xFFB4B4B4u}, {15, 0xFFFFEAB8u}, {16, 0xFFA0A0A0u}, {21, 0xFFF8C56Eu}};
    for (const auto& c : cases)
        EXPECT_EQ(c.argb, Ui::UiTextStyleColour(c.style)) << c.style;
}

TEST_F(UiContextTest, PlayDrivesTheInGameServicesAndNothingElse) {
    // Outside play both calls must do nothing, so a view that advances every frame or leaves twice
    // does not touch services that never started.
    m_context.Advance(0.1f, 0.1f);
    m_context.LeaveGame();
    EXPECT_TRUE(Calls().empty());

    // Play is entered without Init, which shows that the in-game services do not depend on the
    // root frame.
    m_context.EnterGame();
    EXPECT_EQ((std::vector<std::string>{"Controller.Start", "Collections.EnterGame", "Combat.EnterGame",
                                        "Crafting.EnterGame", "DamageLog.EnterGame", "Dyes.Init"}),
              Calls());
    Calls().clear();
    // A point stored this frame is told at the end of the advance.
    AnchorPointSetFlags(20, 1);
    m_context.Advance(0.1f, 0.2f);
    // The whole sequence is compared, so a change in the order of the advance fails here. The
    // anchor notice comes last and tells of the point stored just above in the same frame.
    EXPECT_EQ((std::vector<std::string>{"Controller.Advance", "Combat.Advance", "DamageLog.Advance",
                                        "Portraits.Advance", "Anchor.Advance"}),
              Calls());

    // No root frame: the services stop all the same.
    Calls().clear();
    m_context.LeaveGame();
    // Six stops answer the six starts of EnterGame. Only the dye manager's place at the end is
    // fixed; the order of the other five is left open.
    EXPECT_EQ(6u, Calls().size());
    EXPECT_EQ("Dyes.Shutdown", Calls().back());
    EXPECT_FALSE(m_context.HasEnteredGame());
    EXPECT_EQ(7u, m_context.ResetAnimations());
}

TEST_F(UiContextTest, LanguagesFallBackPerUse) {
    PrefSetValue(PREF_VALUE_LANGUAGE, 2);
    PrefSetFlag(PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT, 1);
    PrefSetValue(PREF_VALUE_LANGUAGE_AUDIO, 3);
    // 0x9 has bits 0 and 3 set. The match flag makes the voice try the text language 2, which has
    // no voice, and then search from 0. Language 3 has a voice and is the audio preference, yet it
    // is not chosen, because the flag sets that preference aside.
    LanguageSetVoiceMask(0x9);
    m_context.Init();
    EXPECT_EQ(2u, LanguageGet(LANGUAGE_USE_TEXT));
    // The voice takes the text's language first; 2 has no voice, 0 has.
    EXPECT_EQ(0u, LanguageGet(LANGUAGE_USE_VOICE));
}

TEST_F(UiContextTest, NoUiLowersTheInputEnableCountOnce) {
    std::u16string line = u"vl -noui";
    ParamResetForTest(line.data(), 0, nullptr);
    ParamInit();
    ASSERT_TRUE(FrameIsInputEnabled());
    m_context.Init();
    EXPECT_FALSE(FrameIsInputEnabled());
    // Input enabling is a count, not a switch. If Init had lowered it twice, this single raise
    // would leave input off.
    FrameEnableInput(true);
    EXPECT_TRUE(FrameIsInputEnabled()) << "one raise undoes it";
    // The local line ends with this test, so the parameters go back to the fixture's line before
    // TearDown runs.
    ParamResetForTest(m_line.data(), 0, nullptr);
    ParamInit();
}

TEST_F(UiContextTest, TheVoiceFallsBackToTheFirstLanguageThatHasOne) {
    PrefSetValue(PREF_VALUE_LANGUAGE, 1);
    PrefSetFlag(PREF_FLAG_LANGUAGE_AUDIO_MATCH_TEXT, 0);
    PrefSetValue(PREF_VALUE_LANGUAGE_AUDIO, 2);
    // 0x8 leaves language 3 as the only one with a voice. With the match flag clear the voice
    // starts from its own preference 2, finds none, and the search from 0 passes 1 and 2 before it
    // stops at 3. The text stays at 1, since the mask concerns only the voice.
    LanguageSetVoiceMask(0x8);
    m_context.Init();
    EXPECT_EQ(1u, LanguageGet(LANGUAGE_USE_TEXT));
    EXPECT_EQ(3u, LanguageGet(LANGUAGE_USE_VOICE)) << "0, 1 and 2 have no voice";
}

// The words are the English names of the languages, compared without regard to case. A word that
// is not known, such as a language's name for itself, gives language 0, and so does null.
TEST_F(UiContextTest, DemoLanguageWords) {
    EXPECT_EQ(3u, UiDemoLanguageFromWord(u"GERMAN"));
    EXPECT_EQ(2u, UiDemoLanguageFromWord(u"French"));
    EXPECT_EQ(1u, UiDemoLanguageFromWord(u"korean"));
    EXPECT_EQ(0u, UiDemoLanguageFromWord(u"deutsch"));
    EXPECT_EQ(0u, UiDemoLanguageFromWord(u""));
    EXPECT_EQ(0u, UiDemoLanguageFromWord(nullptr));
}

// The view context the option pages ask, for one test.
struct CViewSeam {
    // Installs the view and keeps the one it replaced, so that leaving the scope puts it back even
    // when an assertion ends the test early. Copying is barred because a second copy would restore
    // again. This is separate from UiRootSetViewForTest, which serves only the root frame.
    explicit CViewSeam(View::IContext* view) : previous(ViewSetContextForTest(view)) {}
    ~CViewSeam() { ViewSetContextForTest(previous); }
    CViewSeam(const CViewSeam&) = delete;
    CViewSeam& operator=(const CViewSeam&) = delete;
    View::IContext* previous;
};

// Starts each test with the root frame in place and the log of Init's own calls already dropped.
class UiRootTest : public UiContextTest {
protected:
    void SetUp() override {
        UiContextTest::SetUp();
        m_context.Init();
        Calls().clear();
    }
    // The coded text of the error box that the root's child shows.
    static std::u16string ErrorText(int32_t childCode) {
        // The error box is child 0 of the frame that holds the root's child slot, and its text
        // sits inside the dialog's page frame. The text is returned in coded form, and as an empty
        // string when the box has none.
        const FrameId box = FrameGetChild(FrameGetChild(Root(), childCode), 0);
        const FrameId text = FrameGetChild(CtlDialogGetPageFrame(box), CTL_MESSAGE_BOX_CHILD_TEXT);
        TFArray<wchar> coded;
        FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }
};

TEST_F(UiRootTest, EachViewGetsItsSceneAsChildEight) {
    // The login scene asks the device for its adapter.
    CGrTestDevice device;
    struct Case {
        uint32_t view;
        FrameProc proc;
    };
    // Both loading views share one scene proc. The empty scene of view 7 is still a frame, unlike
    // a view past the table, which leaves no scene frame at all.
    const Case cases[] = {
        {VIEW_LOGIN, UiSceneLoginProc},        {VIEW_CHARACTER_SELECT, UiSceneCharSelectProc},
        {VIEW_GAMEPLAY, UiSceneGameplayProc},  {VIEW_GAME_LOAD, UiSceneGameLoadProc},
        {VIEW_LOADING_VARIANT, UiSceneGameLoadProc}, {VIEW_POINT_OF_INTEREST, UiSceneTaskRegionProc},
        {7, UiSceneEmptyProc},                 {9, UiSceneCinemaProc},
    };
    // A frame that waits for a join stays through view changes.
    const FrameId waiting = FrameCreate(Root(), 0, UI_ROOT_CHILD_JOIN_FRAME, FrameDefProc, nullptr);
    for (const Case& c : cases) {
        ViewChanged(c.view);
        EXPECT_TRUE(FrameHasClass(Scene(), c.proc)) << c.view;
    }
    EXPECT_TRUE(FrameIsValid(waiting));
    // The same view again builds the scene anew.
    const FrameId before = Scene();
    // 9 was the last view of the loop, so this repeats the current one. A new frame id shows that
    // the old scene was destroyed and not reused.
    ViewChanged(9);
    EXPECT_NE(0u, Scene());
    EXPECT_NE(before, Scene());
    // A view past the table leaves the root without a scene.
    ViewChanged(VIEWS);
    EXPECT_EQ(0u, Scene());
}

TEST_F(UiRootTest, LeavingTheGameKeepsOnlyTheLoadingScene) {
    // The fake's view and the broadcast must agree: the broadcast builds the scene, while the fake
    // is what the root frame gets when it asks the view which one is current.
    m_view.view = VIEW_GAME_LOAD;
    ViewChanged(VIEW_GAME_LOAD);
    m_context.EnterGame();
    m_context.LeaveGame();
    EXPECT_NE(0u, Scene());

    m_view.view = VIEW_GAMEPLAY;
    ViewChanged(VIEW_GAMEPLAY);
    m_context.EnterGame();
    m_context.LeaveGame();
    EXPECT_EQ(0u, Scene());
}

TEST_F(UiRootTest, TheGraphKeyMakesTheGraphsOnceAndSwitchesTheDebugMode) {
    CGrTestDevice device;
    const bool input = FrameIsInputEnabled();
    // With ctrl held as well, key 41 must not bring up the graphs. Shift alone creates them on the
    // first press; later presses reuse them and switch the debug mode 1, 0, 1.
    Key(41, KEY_MODIFIER_SHIFT | KEY_MODIFIER_CTRL);
    EXPECT_FALSE(UiRootNetGraphsShown());
    Key(41, KEY_MODIFIER_SHIFT);
    EXPECT_TRUE(UiRootNetGraphsShown());
    EXPECT_EQ(input, FrameIsInputEnabled());
    EXPECT_TRUE(UiRootNetGraphsExist());
    EXPECT_EQ(1u, GrGetDebugMode());
    Key(41, KEY_MODIFIER_SHIFT);
    EXPECT_EQ(0u, GrGetDebugMode());
    EXPECT_TRUE(UiRootNetGraphsExist());
    Key(41, KEY_MODIFIER_SHIFT);
    EXPECT_EQ(1u, GrGetDebugMode());
    // Runs once while the graphs exist; the timer has to manage without an event record or data.
    UiRootGraphTimer(nullptr, nullptr);
    // Shut down here and not in TearDown, so that the end of the graphs can be checked.
    m_context.Shutdown();
    EXPECT_FALSE(UiRootNetGraphsExist());
}

TEST_F(UiRootTest, TheUiKeyTogglesInputOnlyWithCtrlAndShift) {
    const bool enabled = FrameIsInputEnabled();
    Key(72, KEY_MODIFIER_SHIFT);
    EXPECT_EQ(enabled, FrameIsInputEnabled());
    Key(72, KEY_MODIFIER_SHIFT | KEY_MODIFIER_CTRL);
    EXPECT_NE(enabled, FrameIsInputEnabled());
    Key(72, KEY_MODIFIER_SHIFT | KEY_MODIFIER_CTRL);
    EXPECT_EQ(enabled, FrameIsInputEnabled());
    // The key does nothing else: no log-out question comes with it.
    EXPECT_EQ(0u, FrameGetChild(Root(), UI_ROOT_CHILD_LOG_OUT));
}

TEST_F(UiRootTest, TheLogOutBoxAsksTheViewOnlyOnItsFirstButton) {
    // While the view does not allow leaving, the key must not even ask the question.
    m_view.canLeave = 0;
    Key(149, 0);
    EXPECT_EQ(0u, FrameGetChild(Root(), UI_ROOT_CHILD_LOG_OUT));

    m_view.canLeave = 1;
    Key(149, 0);
    FrameId box = FrameGetChild(Root(), UI_ROOT_CHILD_LOG_OUT);
    ASSERT_NE(0u, box);
    {
        TFArray<wchar> coded;
        FrameSendMsg(FrameGetChild(CtlDialogGetPageFrame(box), CTL_MESSAGE_BOX_CHILD_TEXT),
                     CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        // The texts are compared in coded form, so the check holds whatever language is shown.
        EXPECT_EQ(std::u16string(TextEncodeId(48807)), coded.Count() ? std::u16string(coded.Ptr()) : u"");
    }
    // Notice 5 is the answer that only closes the box; notice 3, sent further down, is the first
    // button and closes it with a log-out. Sending them from the box's id stands for the player's
    // click.
    FrameNotifyParent(box, 5, 0, nullptr);
    EXPECT_EQ(0u, FrameGetChild(Root(), UI_ROOT_CHILD_LOG_OUT));
    EXPECT_TRUE(m_view.calls.empty());

    Key(149, 0);
    box = FrameGetChild(Root(), UI_ROOT_CHILD_LOG_OUT);
    ASSERT_NE(0u, box);
    FrameNotifyParent(box, 3, 0, nullptr);
    EXPECT_EQ(0u, FrameGetChild(Root(), UI_ROOT_CHILD_LOG_OUT));
    EXPECT_EQ(std::vector<std::u16string>{u"log out"}, m_view.calls);
}

TEST_F(UiRootTest, TheOptionsDialogOpensCentredOnceAndToggles) {
    // In play it opens on the general page, which needs no device.
    m_view.view = VIEW_GAMEPLAY;
    CViewSeam seam(&m_view);
    FrameBroadcastMsg(UI_MSG_OPTIONS_OPEN, nullptr, nullptr);
    const FrameId options = FrameGetChild(Root(), UI_ROOT_CHILD_OPTIONS);
    ASSERT_NE(0u, options);
    // One frame lets the layout run before size and position are read. In a root 1024 wide, for
    // example, a dialog 600 wide belongs at x = 212.
    m_ui.Frame();
    const Vec2 root = FrameGetRootSize();
    const Vec2 size = FrameGetSize(options);
    const Vec2 at = FrameGetPosition(options);
    EXPECT_NEAR((root.x - size.x) * 0.5f, at.x, 0.5f);
    EXPECT_NEAR((root.y - size.y) * 0.5f, at.y, 0.5f);
    FrameBroadcastMsg(UI_MSG_OPTIONS_OPEN, nullptr, nullptr);
    EXPECT_EQ(options, FrameGetChild(Root(), UI_ROOT_CHILD_OPTIONS));

    // The key closes an open dialog by starting its wipe, so the frame still exists here. A toggle
    // during the wipe turns it round instead of opening a second dialog.
    Key(159, 0);
    EXPECT_EQ(WIPE_STATE_OUT, CtlDialogGetWipeState(options));
    FrameBroadcastMsg(UI_MSG_OPTIONS_TOGGLE, nullptr, nullptr);
    EXPECT_EQ(WIPE_STATE_IN, CtlDialogGetWipeState(options));
    FrameBroadcastMsg(UI_MSG_OPTIONS_CLOSE, nullptr, nullptr);
    // The dialog wipes out, then is gone.
    for (int i = 0; i < 1000 && FrameGetChild(Root(), UI_ROOT_CHILD_OPTIONS); ++i)
        m_ui.Frame();
    // The loop above stops after 1000 frames, so a dialog that never finishes its wipe fails here
    // instead of hanging the test.
    EXPECT_EQ(0u, FrameGetChild(Root(), UI_ROOT_CHILD_OPTIONS));
    FrameBroadcastMsg(UI_MSG_OPTIONS_TOGGLE, nullptr, nullptr);
    EXPECT_NE(0u, FrameGetChild(Root(), UI_ROOT_CHILD_OPTIONS));
}

TEST_F(UiRootTest, ErrorCodeOneShowsNoErrorFrame) {
    // The join record is nine words. The low half of the first is the error code, and a nonzero
    // fourth word asks for the reconnect offer instead of the error box.
    uint32_t join[9] = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    FrameBroadcastMsg(VIEW_MSG_JOIN_FAILED, join, nullptr);
    EXPECT_EQ(0u, FrameGetChild(Root(), UI_ROOT_CHILD_JOIN_ERROR));
    join[0] = 5;
    FrameBroadcastMsg(VIEW_MSG_JOIN_FAILED, join, nullptr);
    EXPECT_NE(0u, FrameGetChild(Root(), UI_ROOT_CHILD_JOIN_ERROR));
    join[3] = 1;
    FrameBroadcastMsg(VIEW_MSG_JOIN_FAILED, join, nullptr);
    EXPECT_NE(0u, FrameGetChild(Root(), UI_ROOT_CHILD_RECONNECT));

    // Code 1 is passed over for a disconnect just as for a failed join.
    ViewDisconnectRecord disconnect = {ClientErr(1, 0, 0, 0), 0, {}};
    FrameBroadcastMsg(VIEW_MSG_DISCONNECT, &disconnect, nullptr);
    EXPECT_EQ(0u, FrameGetChild(Root(), UI_ROOT_CHILD_DISCONNECT_ERROR));
    disconnect.reason = ClientErr(CLIENT_ERR_DISCONNECTED, CLIENT_PRODUCT_GC, 4, 182);
    FrameBroadcastMsg(VIEW_MSG_DISCONNECT, &disconnect, nullptr);
    EXPECT_NE(0u, FrameGetChild(Root(), UI_ROOT_CHILD_DISCONNECT_ERROR));
}

// The message that broke the connection is named in the error box; a
// disconnect without one names none.
TEST_F(UiRootTest, ADisconnectNamesTheMessageThatEndedIt) {
    ViewDisconnectRecord disconnect = {ClientErr(CLIENT_ERR_DISCONNECTED, CLIENT_PRODUCT_GC, 4, 182), 4660, {}};
    StrCopy(disconnect.text, u"AgentMove", 128);
    FrameBroadcastMsg(VIEW_MSG_DISCONNECT, &disconnect, nullptr);
    EXPECT_NE(std::u16string::npos, ErrorText(UI_ROOT_CHILD_DISCONNECT_ERROR).find(u"Bad Message id=4660 'AgentMove'"));
    // A zero message id means that no message is to blame, so the line naming it must vanish
    // although the name is still in the record.
    disconnect.code = 0;
    FrameBroadcastMsg(VIEW_MSG_DISCONNECT, &disconnect, nullptr);
    const std::u16string shown = ErrorText(UI_ROOT_CHILD_DISCONNECT_ERROR);
    EXPECT_EQ(std::u16string::npos, shown.find(u"Bad Message"));
    // The box's detail line carries the error words in their order.
    EXPECT_NE(std::u16string::npos, shown.find(u"7:11:4:182:")) << std::string(shown.begin(), shown.end());

    // A name that fills the record without its terminator is cut, not read past.
    disconnect.code = 9;
    // Fills the name to its last place. The box shows 127 letters, one fewer than the 128 the
    // record holds, because the last place has to give way to a terminator.
    for (wchar& c : disconnect.text)
        c = u'A';
    FrameBroadcastMsg(VIEW_MSG_DISCONNECT, &disconnect, nullptr);
    EXPECT_NE(std::u16string::npos,
              ErrorText(UI_ROOT_CHILD_DISCONNECT_ERROR).find(u"'" + std::u16string(127, u'A') + u"'"));
    // A broadcast without its record changes nothing.
    const FrameId shownBox = FrameGetChild(Root(), UI_ROOT_CHILD_DISCONNECT_ERROR);
    FrameBroadcastMsg(VIEW_MSG_DISCONNECT, nullptr, nullptr);
    EXPECT_EQ(shownBox, FrameGetChild(Root(), UI_ROOT_CHILD_DISCONNECT_ERROR));
}

// A failed join takes away the frame that waited for it; it offers to
// reconnect (with the countdown, in place of any earlier offer) or shows
// its error words, but never both.
TEST_F(UiRootTest, AFailedJoinOffersAReconnectOrShowsItsError) {
    const auto waiting = [this] { return FrameCreate(Root(), 0, UI_ROOT_CHILD_JOIN_FRAME, FrameDefProc, nullptr); };
    FrameId frame = waiting();
    FrameBroadcastMsg(VIEW_MSG_TRAVEL_REQUESTED, nullptr, nullptr);
    EXPECT_FALSE(FrameIsValid(frame));

    // Each word packs two halves: 5 with 11 above it is 0x000B0005, and 4 with 182 above it is
    // 0x00B60004. Unpacked in order they give the 5:11:4:182: looked for in the error box below.
    uint32_t join[9] = {5 | (11u << 16), 4 | (182u << 16), 0, 1, 0, 0, 0, 0, 0};
    frame = waiting();
    FrameBroadcastMsg(VIEW_MSG_JOIN_FAILED, join, nullptr);
    EXPECT_FALSE(FrameIsValid(frame));
    const FrameId offer = FrameGetChild(Root(), UI_ROOT_CHILD_RECONNECT);
    ASSERT_NE(0u, offer);
    EXPECT_EQ(-3, ReconnectGetCountdownSeconds(CtlDialogGetPageFrame(offer)));
    EXPECT_EQ(0u, FrameGetChild(Root(), UI_ROOT_CHILD_JOIN_ERROR));
    FrameBroadcastMsg(VIEW_MSG_JOIN_FAILED, join, nullptr);
    // A second failure replaces the offer with a new frame, so an old countdown does not run on
    // beside it.
    EXPECT_FALSE(FrameIsValid(offer));
    EXPECT_NE(0u, FrameGetChild(Root(), UI_ROOT_CHILD_RECONNECT));

    join[3] = 0;
    FrameBroadcastMsg(VIEW_MSG_JOIN_FAILED, join, nullptr);
    const std::u16string shown = ErrorText(UI_ROOT_CHILD_JOIN_ERROR);
    EXPECT_NE(std::u16string::npos, shown.find(u"5:11:4:182:")) << std::string(shown.begin(), shown.end());

    // A broadcast without its record only takes the waiting frame away.
    frame = waiting();
    const FrameId error = FrameGetChild(Root(), UI_ROOT_CHILD_JOIN_ERROR);
    FrameBroadcastMsg(VIEW_MSG_JOIN_FAILED, nullptr, nullptr);
    EXPECT_FALSE(FrameIsValid(frame));
    EXPECT_EQ(error, FrameGetChild(Root(), UI_ROOT_CHILD_JOIN_ERROR));
}

// Only the log-out box's answers log out: another child's first-button
// notice is no answer to it.
TEST_F(UiRootTest, OnlyTheLogOutBoxsAnswerLogsOut) {
    // Leaving is allowed here, so a refusal by the view cannot be the reason that nothing is
    // logged out. The root has to look at which child sent the notice, not just at its code.
    m_view.canLeave = 1;
    const FrameId other = FrameCreate(Root(), 0, UI_ROOT_CHILD_JOIN_FRAME, FrameDefProc, nullptr);
    FrameNotifyParent(other, 3, 0, nullptr);
    FrameNotifyParent(other, 5, 0, nullptr);
    EXPECT_TRUE(FrameIsValid(other));
    EXPECT_TRUE(m_view.calls.empty());
}

// The launch line of one test (the fixture's is plain).
class CLaunchLine {
public:
    // The body uses the member, because the parameter has been moved from by then; the hidden
    // difference is only in the spelling of the names. The destructor body runs before the members
    // are destroyed, so the plain line is still there when it is put back.
    explicit CLaunchLine(std::u16string line) : m_line(std::move(line)) { Reset(m_line); }
    ~CLaunchLine() { Reset(m_plain); }

private:
    static void Reset(std::u16string& line) {
        ParamResetForTest(line.data(), 0, nullptr);
        ParamInit();
    }
    std::u16string m_line;
    std::u16string m_plain = u"vl";
};

std::vector<uint32_t>& Captures() {
    static std::vector<uint32_t> s_captures;
    return s_captures;
}

// The view's capture, recorded; it never renders, so each capture is
// forgotten before the next key.
void RecordCapture(ScreenshotRenderCallback callback, uint32_t flags) {
    (void)callback;
    Captures().push_back(flags);
}

TEST_F(UiRootTest, EachScreenshotKeyAsksForItsCapture) {
    ScreenshotSetCapture(RecordCapture);
    ScreenshotSetReadBackForTest(nullptr, 8, 8);
    // Shift adds flag 1, while ctrl and alt change nothing. Key 169 adds the stereoscopic flag,
    // and key 167 carries the high-resolution flag together with 1 even without shift.
    const struct {
        uint32_t key;
        uint32_t modifiers;
        uint32_t flags;
    } CASES[] = {
        {168, 0, 0},
        {168, KEY_MODIFIER_SHIFT, 1},
        {168, KEY_MODIFIER_CTRL | KEY_MODIFIER_ALT, 0},
        {169, 0, SCREENSHOT_FLAG_STEREOSCOPIC},
        {169, KEY_MODIFIER_SHIFT | KEY_MODIFIER_CTRL, SCREENSHOT_FLAG_STEREOSCOPIC | 1},
        {167, 0, SCREENSHOT_FLAG_HIGH_RES | 1},
    };
    for (const auto& c : CASES) {
        Captures().clear();
        ScreenshotResetForTest();
        Key(c.key, c.modifiers);
        EXPECT_EQ(std::vector<uint32_t>{c.flags}, Captures()) << c.key << " " << c.modifiers;
    }
    ScreenshotResetForTest();
    ScreenshotSetReadBackForTest(nullptr, 0, 0);
}

// In the demo the options key only works in play.
TEST_F(UiRootTest, TheDemosOptionsKeyOnlyOpensTheOptionsInPlay) {
    CViewSeam seam(&m_view);
    CLaunchLine demo(u"vl -demo");
    // The same key is pressed in both views and only the view differs, so the refusal comes from
    // the view and not from the demo line alone.
    m_view.view = VIEW_CHARACTER_SELECT;
    Key(159, 0);
    EXPECT_EQ(0u, FrameGetChild(Root(), UI_ROOT_CHILD_OPTIONS));
    m_view.view = VIEW_GAMEPLAY;
    Key(159, 0);
    EXPECT_NE(0u, FrameGetChild(Root(), UI_ROOT_CHILD_OPTIONS));
}

// The demo hands the next player the mouse buttons as the machine had them
// each time it comes back to the login screen; nothing else restores them.
TEST_F(UiRootTest, TheDemosLoginScreenRestoresTheMouseButtons) {
    CGrTestDevice device;
    const bool atStart = InputIsMouseSwapped();
    const struct {
        const char16_t* line;
        uint32_t view;
        bool restored;
    } CASES[] = {
        {u"vl -demo", VIEW_LOGIN, true},
        {u"vl -demo", 7, false},
        {u"vl", VIEW_LOGIN, false},
    };
    for (const auto& c : CASES) {
        CLaunchLine line(c.line);
        // Set to the opposite of the starting state, so a restore is visible. If the buttons began
        // unswapped, they are swapped here, and only the demo's login view may turn them back.
        InputSetMouseSwapped(!atStart);
        ViewChanged(c.view);
        EXPECT_EQ(c.restored ? atStart : !atStart, InputIsMouseSwapped()) << c.view;
    }
    InputSetMouseSwapped(atStart);
}

int32_t s_textReloads = 0;
// Counts the text reloads and passes every message on, so the frame otherwise behaves as a default
// one. The count is a global because a frame proc is a plain function with no object behind it.
int32_t CountReloads(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_TEXT_RELOAD)
        ++s_textReloads;
    return FrameDefProc(hdr, p1, p2);
}

// The language key shows the other language, but not in a demo that is not
// a press demo.
TEST_F(UiRootTest, TheLanguageKeyTogglesTheShownLanguageOutsideThePlainDemo) {
    const char* locale = getenv("LC_ALL");
    // The value is copied because setenv may invalidate the pointer from getenv. Afterwards the
    // pointer serves only to tell a variable that was set from one that was not.
    const std::string saved = locale ? locale : "";
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    // Child code 40 is outside the root's own child codes, so the listener does not take the place
    // of a real child. It has to register for the reload message to hear the broadcast.
    const FrameId listener = FrameCreate(Root(), 0, 40, CountReloads, nullptr);
    FrameRegisterMsg(listener, FRAME_MSG_TEXT_RELOAD);
    const struct {
        const char16_t* line;
        bool toggles;
    } CASES[] = {
        {u"vl", true},
        {u"vl -demo", false},
        {u"vl -demo -pressdemo", true},
        {u"vl -pressdemo", true},
    };
    for (const auto& c : CASES) {
        CLaunchLine line(c.line);
        s_textReloads = 0;
        Key(182, 0);
        // Only whether a reload came is checked, not how many. The demo option blocks the key by
        // itself, and the press demo option lifts that block.
        EXPECT_EQ(c.toggles, s_textReloads > 0) << std::string(c.line, c.line + std::char_traits<char16_t>::length(c.line));
    }
    FrameDestroy(listener);
    if (locale)
        setenv("LC_ALL", saved.c_str(), 1);
    else
        unsetenv("LC_ALL");
}

// At login the text language is checked: one that is no longer valid gives
// way to the defaults, a valid one stays.
TEST_F(UiRootTest, LoginCompleteReplacesOnlyAnInvalidTextLanguage) {
    const uint32_t zero = 0;
    ASSERT_TRUE(LanguageTrySet(2, LANGUAGE_USE_TEXT, nullptr));
    FrameBroadcastMsg(VIEW_MSG_LOGIN_READY, &zero, nullptr);
    EXPECT_EQ(2u, LanguageGet(LANGUAGE_USE_TEXT));
    // After the reset there is no text language, which stands for the invalid case.
    LanguageResetForTest();
    ASSERT_EQ(LANGUAGE_NONE, LanguageGet(LANGUAGE_USE_TEXT));
    FrameBroadcastMsg(VIEW_MSG_LOGIN_READY, &zero, nullptr);
    // Any language below the count will do; which one the defaults yield is not fixed here.
    EXPECT_GT(LANGUAGE_TEXT_LANGUAGES, LanguageGet(LANGUAGE_USE_TEXT));
}

}  // namespace
