#include "Game/Ui/Scenes/UiScenes.h"

#include "Core/Basics/Str.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrInternal.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Game/AgentView/AvCollideTestSupport.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Movement/MovementContext.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Scenes/Gameplay/GpPartTestSupport.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapTestSupport.h"
#include "Game/Ui/Widgets/InteractButton/InteractButton.h"
#include "Kits/Window/Clipboard.h"
#include "Kits/Window/InputRecord.h"
#include "Services/WorldState/WorldState.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr uint32_t PREF_FLAG_GAMEPAD_UI_SHOWN = 19;
constexpr int32_t CHILD_INTERACT = 7;
constexpr int32_t CHILD_WORLD_MAP = 26;
// The child id of dialog 0, the game menu: a dialog's child id in the scene is 200029 plus its
// dialog number.
constexpr int32_t GAME_MENU_DIALOG = 200029;

// The movement entry points the scene calls, into a log the test shares.
class CMovementRecorder final : public Movement::IContext {
public:
    // Hands out a pointer into the vector itself, so controls must not change size while a caller
    // still holds the array.
    void GetControls(uint32_t* count, const uint32_t** array) override {
        *count = static_cast<uint32_t>(controls.size());
        *array = controls.data();
    }
    // Logs before it answers, so a key the movement refuses still shows in the log. That is how a
    // test sees that the dispatch got this far.
    void ControlDown(uint32_t control, bool* consumed) override {
        calls->push_back("move down " + std::to_string(control));
        *consumed = control == handledKey;
    }
    void ControlUp(uint32_t control) override { calls->push_back("move up " + std::to_string(control)); }
    // Returns false for each button, so the movement never claims one here; the log entry alone
    // shows that it was asked.
    bool ButtonDown(uint32_t button) override {
        calls->push_back("move button down " + std::to_string(button));
        return false;
    }
    bool ButtonUp(uint32_t button) override {
        calls->push_back("move button up " + std::to_string(button));
        return false;
    }
    bool IsAutoRunning() override { return autoRunning; }
    // Clears the flag as a real stop would, so that a second Esc finds no auto-run and goes on to
    // its next step.
    void StopAutoRun() override {
        autoRunning = false;
        calls->push_back("move stop auto-run");
    }

    std::vector<uint32_t> controls{201};
    // No test sends the key ~0u, so by default the movement takes nothing and keys pass on to the
    // selection.
    uint32_t handledKey = ~0u;
    bool autoRunning = false;
    std::vector<std::string> ownCalls;
    // Points at the recorder's own log until the fixture redirects it to the shared one. The
    // pointer is never null, so the methods use it unchecked.
    std::vector<std::string>* calls = &ownCalls;
};

// The real gameplay scene over a fake world view, agent selection and
// movement that all write one log; the interact button (child 7) can be
// swapped for a stand-in that answers as the test says.
class GpSceneKeysTest : public testing::Test {
protected:
    void SetUp() override {
        AnchorPointClearAll();
        PrefResetForTest();
        PrefInit();
        CtlDialogSetArtSourceForTest(CtlDialogArtSourceNone());
        // The movement has to be in place before Start, because the scene asks it for the controls
        // to register.
        MovementContextSet(&m_movement);
        // The three fakes write to the same vector, which makes the order between them visible and
        // not just the order within each.
        m_view.calls = &m_log;
        m_selection.calls = &m_log;
        m_movement.calls = &m_log;
    }
    void TearDown() override {
        // A test may have destroyed the scene itself, hence the validity check. The scene goes
        // while the movement context is still set, so it can still reach it on its way out.
        if (m_scene && FrameIsValid(m_scene))
            FrameDestroy(m_scene);
        MovementContextSet(nullptr);
        CtlDialogSetArtSourceForTest(nullptr);
        PrefResetForTest();
        AnchorPointClearAll();
    }
    // Call this after setting the fakes' controls, actions and buttons, since the scene registers
    // them when it is made. The frame lets the new scene settle, and clearing the log drops
    // whatever starting up wrote.
    void Start() {
        m_scene = FrameCreate(0, 0x8, 8, UiSceneGameplayProc, nullptr);
        m_ui.Frame();
        m_log.clear();
    }
    // Child 7 becomes a frame that logs the interact messages and answers
    // with m_interactAnswer.
    void StandInForTheInteractButton() {
        if (const FrameId real = FrameGetChild(m_scene, CHILD_INTERACT))
            FrameDestroy(real);
        for (uint32_t msg : {Ui::InteractButton::INTERACT_MSG_USE, Ui::InteractButton::INTERACT_MSG_RELEASE}) {
            m_procs.On(0, msg, [this](const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
                // The answer goes out through the first parameter: 1 means the button used the
                // message, 0 lets the scene pass the key on. It is read when the message arrives,
                // so a test can change it between two keys.
                m_log.push_back("interact " + std::to_string(hdr.msgId));
                *p1.As<uint32_t>() = m_interactAnswer;
                return 0;
            });
        }
        FrameCreate(m_scene, 0, CHILD_INTERACT, FrTest::CProcs::Proc(0), nullptr);
    }
    // Sends the record straight to the scene's frame, past key registration and the binding table.
    // A key therefore reaches the handler even with modifiers it is not registered for.
    void Key(uint32_t msgId, uint32_t key, uint32_t modifiers = 0) {
        FrameKeyMsg record = {key, 0, 0, modifiers};
        Frame::FrSend(Frame::FrFind(m_scene), msgId, &record, nullptr);
    }
    void Press(uint32_t key, uint32_t modifiers = 0) { Key(FRAME_MSG_KEY_DOWN, key, modifiers); }
    void Release(uint32_t key, uint32_t modifiers = 0) { Key(FRAME_MSG_KEY_UP, key, modifiers); }
    // Unlike Key, this posts an input event through the harness, so registration and the physical
    // button bindings take part.
    void Pad(uint32_t eventId, uint32_t button) {
        const EventPadData data = {0, button, 1.0f};
        m_ui.Post(eventId, &data, sizeof(data));
    }
    std::vector<std::string> TakeLog() {
        std::vector<std::string> log;
        // The swap empties m_log in place. Its address stays the same, so the fakes' pointers to
        // it remain good.
        log.swap(m_log);
        return log;
    }
    bool GameMenuOpen() const { return FrameGetChild(m_scene, GAME_MENU_DIALOG) != 0; }

    // Members are destroyed in reverse order of declaration, so the device outlives the harness
    // and the fakes that follow it. The scene itself is already gone by then, destroyed in
    // TearDown.
    CGrTestDevice m_device;
    FrTest::CHarness m_ui;
    FrTest::CProcs m_procs;
    McTest::CRecordingMaterialCache m_materials;
    WorldMapTest::CRecordingGraphics m_graphics;
    GpTest::CFakeWorldView m_view;
    GpTest::CFakeSelection m_selection;
    CMovementRecorder m_movement;
    std::vector<std::string> m_log;
    uint32_t m_interactAnswer = 0;
    FrameId m_scene = 0;
};

using Log = std::vector<std::string>;

TEST_F(GpSceneKeysTest, TheSceneRegistersTheMovementTheSelectionAndItsOwnKeys) {
    // Set before Start, as the scene reads these lists on creation. The numbers differ from the
    // defaults, so finding them registered shows that the lists were really asked for.
    m_movement.controls = {201, 199};
    m_selection.inputActions = {147, 176, 178};
    Start();
    const struct {
        uint32_t key;
        uint32_t flags;
    } CASES[] = {
        // The movement's and the agent selection's lists.
        {201, FRAME_KEY_IGNORE_MODIFIERS}, {199, FRAME_KEY_IGNORE_MODIFIERS}, {147, FRAME_KEY_IGNORE_MODIFIERS},
        {176, FRAME_KEY_IGNORE_MODIFIERS}, {178, FRAME_KEY_IGNORE_MODIFIERS},
        // Esc, Ctrl+. and the debug props' chord.
        {9, FRAME_KEY_IGNORE_MODIFIERS}, {12, FRAME_KEY_CTRL},
        {42, FRAME_KEY_PRIORITY | FRAME_KEY_CTRL | FRAME_KEY_SHIFT},
        // The scene's commands.
        {129, 4}, {130, 4}, {131, 4}, {166, 4}, {153, 4}, {180, 4}, {148, 4}, {151, 4}, {150, 4}, {177, 4},
        {175, 4}, {179, 4}, {164, 4}, {138, 4}, {137, 4}, {136, 4}, {139, 4},
    };
    for (const auto& c : CASES)
        EXPECT_TRUE(FrameKeyIsRegistered(m_scene, c.key, c.flags)) << c.key;
    // The full stop reaches the scene only with Ctrl.
    EXPECT_FALSE(FrameKeyIsRegistered(m_scene, 12, FRAME_KEY_IGNORE_MODIFIERS));
}

// Each step of the key dispatch ends it when it handles the key; a key that
// none takes reaches the scene's own keys (130 zooms the camera in).
TEST_F(GpSceneKeysTest, AKeyGoesToTheCameraInteractButtonMovementAndSelectionInTurnUntilOneTakesIt) {
    // Starts as shown, so that the check at the end can see it cleared by the rows in which the
    // movement takes the key.
    PrefSetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN, 1);
    Start();
    StandInForTheInteractButton();
    // A 0 means that this party refuses the key. Parties after the expected taker would accept it
    // too: in the camera row the movement and the selection both want 130, yet the log ends at
    // "view down 130", which proves that the dispatch stopped there.
    const struct {
        const char* name;
        uint32_t key;
        uint32_t viewTakes, interactAnswer, movementTakes, selectionTakes;
        Log log;
        bool zoomed;
    } CASES[] = {
        {"camera", 130, 130, 0, 130, 130, {"view down 130"}, false},
        {"movement", 130, 0, 0, 130, 130, {"view down 130", "move down 130"}, false},
        {"selection", 130, 0, 0, 0, 130, {"view down 130", "move down 130", "select down 130 4"}, false},
        {"scene", 130, 0, 0, 0, 0, {"view down 130", "move down 130", "select down 130 4"}, true},
        // Only the interact key asks the interact button; a use ends it.
        {"interact used", 148, 0, 1, 148, 148, {"view down 148", "interact 71"}, false},
        {"interact idle", 148, 0, 0, 148, 148, {"view down 148", "interact 71", "move down 148"}, false},
    };
    for (const auto& c : CASES) {
        // The table's 0 becomes ~0u, a key that is not sent, so the party refuses.
        m_view.handledKey = c.viewTakes ? c.viewTakes : ~0u;
        m_interactAnswer = c.interactAnswer;
        m_movement.handledKey = c.movementTakes ? c.movementTakes : ~0u;
        m_selection.handledAction = c.selectionTakes ? c.selectionTakes : ~0u;
        m_view.zooms.clear();
        // Shift is held so that the modifiers show up in the log: "select down 130 4" ends in 4
        // here, while the same call without modifiers ends in 0.
        Press(c.key, KEY_MODIFIER_SHIFT);
        EXPECT_EQ(c.log, TakeLog()) << c.name;
        // The zoom is recorded apart from the log. Comparing with exactly {1} also fails when the
        // scene zooms twice.
        EXPECT_EQ(c.zoomed, m_view.zooms == std::vector<int32_t>{1}) << c.name;
    }
    // Only a key the movement took tells that the keyboard is in use.
    EXPECT_EQ(0u, PrefGetFlag(PREF_FLAG_GAMEPAD_UI_SHOWN));
}

TEST_F(GpSceneKeysTest, TheCameraKeysHoldWhileDownAndZoomStepByStep) {
    Start();
    // Nobody takes these keys, so a press runs through view, movement and selection before the
    // scene starts its hold, as with "view heading 1" for 129. On release the selection comes
    // first, then the hold ends with 0, and only then do the view and the movement hear of the
    // key.
    const struct {
        uint32_t key;
        Log down, up;
    } CASES[] = {
        {129, {"view down 129", "move down 129", "select down 129 0", "view heading 1"},
         {"select up 129 0", "view heading 0", "view up 129", "move up 129"}},
        {166, {"view down 166", "move down 166", "select down 166 0", "view behind 1"},
         {"select up 166 0", "view behind 0", "view up 166", "move up 166"}},
    };
    for (const auto& c : CASES) {
        Press(c.key);
        EXPECT_EQ(c.down, TakeLog()) << c.key;
        Release(c.key);
        EXPECT_EQ(c.up, TakeLog()) << c.key;
    }
    Press(130);
    Press(131);
    Press(131);
    // 130 steps by 1 and 131 by -1. Each press counts as one step, even the second 131 with no
    // release between.
    EXPECT_EQ((std::vector<int32_t>{1, -1, -1}), m_view.zooms);
    TakeLog();
    // Without a camera nothing is asked of it.
    m_view.camera = 0;
    m_view.zooms.clear();
    Press(129);
    Press(130);
    // A release can also arrive with no camera there, and must not try to end a hold on it.
    Release(166);
    EXPECT_TRUE(m_view.zooms.empty());
    // Searching backwards from position 0 matches only at the very start, so this tells whether a
    // line begins with "view". The movement and the selection may still log the keys.
    for (const std::string& line : TakeLog())
        EXPECT_NE(0u, line.rfind("view", 0)) << line;
}

// A release reaches the camera and the movement even when the interact
// button or the selection took it, so nothing stays held.
TEST_F(GpSceneKeysTest, KeyUpsGoToTheInteractButtonSelectionThenAlwaysToCameraAndMovement) {
    Start();
    StandInForTheInteractButton();
    // In the last row the button would answer 1, but 177 is not the interact key, so it is not
    // asked and the selection hears of the release.
    const struct {
        const char* name;
        uint32_t key;
        uint32_t interactAnswer;
        Log log;
    } CASES[] = {
        {"interact keeps it", 148, 1, {"interact 72", "view up 148", "move up 148"}},
        {"interact passes", 148, 0, {"interact 72", "select up 148 0", "view up 148", "move up 148"}},
        {"other key", 177, 1, {"select up 177 0", "view up 177", "move up 177"}},
    };
    for (const auto& c : CASES) {
        m_interactAnswer = c.interactAnswer;
        // No press comes before it: a release is passed on whether or not the scene saw the key go
        // down.
        Release(c.key);
        EXPECT_EQ(c.log, TakeLog()) << c.name;
    }
}

// Registered buttons come in through the gamepad layer: the world view's
// own (129 here) and the scene's; 133 asks the interact button first and
// 135 also toggles the world map.
TEST_F(GpSceneKeysTest, GamepadButtonsReachTheInteractButtonCameraAndMovement) {
    m_view.buttons = {129};
    Start();
    StandInForTheInteractButton();
    // With the answer 1 the button keeps both halves of 133, so neither the camera nor the
    // movement hears of its press or its release.
    m_interactAnswer = 1;
    const struct {
        uint32_t button;
        Log log;
    } CASES[] = {
        {129, {"view command 129", "move button down 129", "move button up 129"}},
        {131, {"view command 131", "move button down 131", "move button up 131"}},
        {133, {"interact 71", "interact 72"}},
        {139, {"view command 139", "move button down 139", "move button up 139"}},
        {148, {"view command 148", "move button down 148", "move button up 148"}},
        // Not registered.
        {136, {}},
    };
    for (const auto& c : CASES) {
        Pad(EVENT_PAD_DOWN, c.button);
        Pad(EVENT_PAD_UP, c.button);
        EXPECT_EQ(c.log, TakeLog()) << c.button;
    }
    // Now the button declines, and the same press goes on to the camera and the movement after it
    // was asked.
    m_interactAnswer = 0;
    Pad(EVENT_PAD_DOWN, 133);
    EXPECT_EQ((Log{"interact 71", "view command 133", "move button down 133"}), TakeLog());
    Pad(EVENT_PAD_UP, 133);
    // Buttons below the commands are no buttons of the scene's.
    const FrameGamepadMsg low = {100, 0};
    // Sent directly to the frame, since 100 is not registered and a posted event would not show
    // how the handler treats it. The log taken next holds the release of 133 alone, so 100 left no
    // trace.
    Frame::FrSend(Frame::FrFind(m_scene), FRAME_MSG_GAMEPAD_DOWN, &low, nullptr);
    EXPECT_EQ((Log{"interact 72", "move button up 133"}), TakeLog());

    // The map is made on demand, and the buttons pressed so far must not have opened it.
    EXPECT_EQ(0u, FrameGetChild(m_scene, CHILD_WORLD_MAP));
    Pad(EVENT_PAD_DOWN, 135);
    Pad(EVENT_PAD_UP, 135);
    EXPECT_NE(0u, FrameGetChild(m_scene, CHILD_WORLD_MAP));
}

// The scene binds the physical buttons as the preferred gamepad
// configuration says, again whenever that preference is set: 9 is 131,
// 2 the interact button's 133, 2 under a held 9 skill slot 139, 34 the
// camera's 129.
TEST_F(GpSceneKeysTest, ThePreferredGamepadConfigurationBindsThePhysicalButtons) {
    m_view.buttons = {129};
    // Binds physical button 9 to command 148 before the scene exists. That 9 then acts as 131
    // shows that the scene replaces bindings it finds on starting.
    const FrameGamepadBinding stale[] = {{148, 9, FRAME_GAMEPAD_NONE}};
    FrameGamepadSetBindings(stale, 1);
    Start();
    StandInForTheInteractButton();
    m_interactAnswer = 1;
    const Log asConfigured = {"view command 131", "move button down 131", "move button up 131"};
    const struct {
        uint32_t button;
        Log log;
    } CASES[] = {
        {9, asConfigured},
        {2, {"interact 71", "interact 72"}},
        {34, {"view command 129", "move button down 129", "move button up 129"}},
    };
    for (const auto& c : CASES) {
        Pad(EVENT_PAD_DOWN, c.button);
        Pad(EVENT_PAD_UP, c.button);
        EXPECT_EQ(c.log, TakeLog()) << c.button;
    }
    // While 9 is held, 2 acts as 139 and not as 133, so the interact button is not asked although
    // it would answer 1. The release of 2 ends 139 and the release of 9 ends 131, each matching
    // its own press.
    Pad(EVENT_PAD_DOWN, 9);
    Pad(EVENT_PAD_DOWN, 2);
    Pad(EVENT_PAD_UP, 2);
    Pad(EVENT_PAD_UP, 9);
    EXPECT_EQ((Log{"view command 131", "move button down 131", "view command 139", "move button down 139",
                   "move button up 139", "move button up 131"}),
              TakeLog());

    // Bindings changed behind the scene's back come back with the preference.
    FrameGamepadSetBindings(stale, 1);
    // First shows that the stale binding is really in force, or the return to 131 below would
    // prove nothing.
    Pad(EVENT_PAD_DOWN, 9);
    Pad(EVENT_PAD_UP, 9);
    EXPECT_EQ((Log{"view command 148", "move button down 148", "move button up 148"}), TakeLog());
    PrefSetValue(PREF_VALUE_GAMEPAD_CONFIG, 0);
    m_ui.Frame();
    Pad(EVENT_PAD_DOWN, 9);
    Pad(EVENT_PAD_UP, 9);
    EXPECT_EQ(asConfigured, TakeLog());
}

TEST_F(GpSceneKeysTest, CtrlFullStopCopiesTheWorldStateReport) {
    Start();
    WorldStateSetMapId(42);
    WorldStateSetCameraPos(1.0f, 2.0f, 3.0f);
    WorldStateSetFps(60);
    // Emptied first, so that text left over from elsewhere cannot pass for a copied report.
    ClipboardSetText(u"");
    // Without Ctrl the key still arrives, because Key skips registration. This checks that the
    // handler itself asks for the modifier.
    Press(12);
    TFArray<wchar> text;
    ClipboardGetText(STR_NO_LIMIT, &text);
    EXPECT_EQ(std::u16string(), std::u16string(text.Ptr()));
    Press(12, KEY_MODIFIER_CTRL);
    text.SetCount(0);
    ClipboardGetText(STR_NO_LIMIT, &text);
    const std::u16string copied(text.Ptr());
    EXPECT_NE(std::u16string::npos, copied.find(u"WorldState")) << std::string(copied.begin(), copied.end());
    // The placement fields and the camera, not the rendering counters.
    WorldStateRecord record;
    ASSERT_TRUE(WorldStateParse(&record, text.Ptr()));
    EXPECT_EQ(42u, record.mapId);
    EXPECT_NE(0u, record.mask & WORLDSTATE_CAMERA_POS);
    // 60 is the frame rate set above. The other values set, 42 and 1 to 3, do not contain these
    // digits, so finding them would mean that the rate was written.
    EXPECT_EQ(std::u16string::npos, copied.find(u"60"));
}

// The depth under the mouse: the camera ray through it, as long as the
// camera sees, into the collision scene; the caller's value when it hits
// nothing.
class CRayScene final : public AvTest::CCollideScene {
public:
    // Keeps each cast as seven floats: the start, the end and the layer mask. The result is
    // whatever the test has set, with no geometry worked out.
    uint32_t RayCast(const Vec3& from, const Vec3& to, uint32_t layerMask, CollideRayHit* out) override {
        casts.push_back({from.x, from.y, from.z, to.x, to.y, to.z, static_cast<float>(layerMask)});
        *out = CollideRayHit{};
        out->hitPosition = hitPosition;
        return hit;
    }
    uint32_t hit = 0;
    Vec3 hitPosition{0, 0, 0};
    std::vector<std::vector<float>> casts;
};

TEST_F(GpSceneKeysTest, TheCursorDepthIsHowFarTheMouseRayRunsIntoTheWorld) {
    CRayScene collide;
    m_view.rayOrigin = {10.0f, 0.0f, 0.0f};
    m_view.rayDirection = {0.0f, 1.0f, 0.0f};
    m_view.depthFar = 500.0f;
    Start();
    const Vec2 size = FrameGetSize(m_scene);
    FrameMouseMsg mouse = {};
    // Three quarters across and half way down. The view is asked for a ray in coordinates that run
    // from -1 to 1 with 0 in the middle, so x becomes 0.75 * 2 - 1 = 0.5 and y becomes 0.
    mouse.x = size.x * 0.75f;
    mouse.y = size.y * 0.5f;
    // A value that the scene would not produce here, so finding it again after the miss shows that
    // depth was left alone.
    float depth = 3.0f;
    Frame::FrSend(Frame::FrFind(m_scene), FRAME_MSG_CURSOR_DEPTH, &mouse, &depth);
    EXPECT_FLOAT_EQ(3.0f, depth);
    ASSERT_EQ(1u, collide.casts.size());
    // The ray starts at (10, 0, 0) and runs along y for the far depth of 500, so it ends at (10,
    // 500, 0). The last number is the layer mask.
    EXPECT_EQ((std::vector<float>{10.0f, 0.0f, 0.0f, 10.0f, 500.0f, 0.0f, 7702.0f}), collide.casts[0]);
    ASSERT_FALSE(m_view.rays.empty());
    EXPECT_NEAR(0.5f, m_view.rays.back()[0], 1e-5f);
    EXPECT_NEAR(0.0f, m_view.rays.back()[1], 1e-5f);
    collide.hit = 1;
    collide.hitPosition = {10.0f, 120.0f, 0.0f};
    Frame::FrSend(Frame::FrFind(m_scene), FRAME_MSG_CURSOR_DEPTH, &mouse, &depth);
    // From the ray's origin (10, 0, 0) to the hit at (10, 120, 0) is 120.
    EXPECT_NEAR(120.0f, depth, 1e-3f);
}

// A controlled player character whose orders the test starts through the
// agent's behaviours.
class GpSceneControlledTest : public GpSceneKeysTest {
protected:
    // The 2 in the creation word is the number of the player that SetUp creates and looks up; the
    // two must agree.
    GpSceneControlledTest() : m_agent(3) { m_agent.creationWord = CharTest::PlayerWord(2); }
    void SetUp() override {
        GpSceneKeysTest::SetUp();
        // The player is made first, then the character is created and finalised, and then control
        // is taken. Start comes last, so the scene finds a controlled character when it is made.
        m_chars->PlayerCreate(2, u"Ann", Guid{});
        m_character = m_chars->CharacterCreate(&m_agent);
        ASSERT_TRUE(m_character && m_character->Finalize());
        m_player = m_chars->PlayerFind(2);
        m_player->TakeControl(m_character);
        Start();
    }
    void TearDown() override {
        if (m_scene && FrameIsValid(m_scene))
            FrameDestroy(m_scene);
        // Zeroed so that the base TearDown does not look at a frame that is already gone.
        m_scene = 0;
        GpSceneKeysTest::TearDown();
    }
    // Starts a server order on a track: kind and flag bytes.
    void Order(uint32_t track, uint8_t kind, uint8_t flags) {
        AgentBehavior behavior;
        AgentBehaviorInit(&behavior);
        // Gives the orders of the two tracks different ids, 20 and 21.
        behavior.id = 20 + track;
        // The track is told twice, in the order's flag byte here and in the command flag below,
        // and both must name the same one.
        const uint8_t bytes[] = {kind, static_cast<uint8_t>(flags | (track ? CharClient::ORDER_BASE_FLAG_TRACK : 0))};
        AgentBehaviorSetData(&behavior, sizeof(bytes), bytes);
        m_character->OnCommandBegin(track ? CharClient::ORDER_COMMAND_FLAG_TRACK : 0, &behavior);
        AgentBehaviorFree(&behavior);
    }
    void Escape() {
        Press(9);
        Release(9);
    }

    CharTest::CHost m_host;
    // Declared before the context, so the context and its characters are destroyed while the agent
    // they were created on still exists.
    CharTest::CCharAgent m_agent;
    CharTest::CContextScope m_chars;
    // Made through m_chars and not deleted here; the fixture just keeps the pointers for the
    // tests.
    CharClient::CCharacter* m_character = nullptr;
    CharClient::CPlayer* m_player = nullptr;
};

using Sent = CharTest::CCharAgent::Sent;

// Esc cancels what can be cancelled, the skill track first; walking is
// left alone; in combat it opens no menu.
TEST_F(GpSceneControlledTest, EscCancelsTheCancelableOrderFirstThenTheAutoRunThenTogglesTheMenu) {
    using namespace CharClient;
    // In the first two rows an auto-run is under way too, yet it goes on: one Esc does one thing.
    // The middle byte of the signal follows the track, 1 for the skill track and 0 for the other.
    // Walking sends no signal although it is cancelable, and the Esc goes to the auto-run.
    const struct {
        const char* name;
        uint32_t track;
        uint8_t kind, flags;
        bool autoRunning, inCombat;
        std::vector<Sent> signals;
        bool stopsAutoRun, menu;
    } CASES[] = {
        {"skill track", 1, ORDER_MOVE_ROTATE, ORDER_BASE_FLAG_CANCELABLE, true, false, {{0, {0, 1, 0}}}, false, false},
        {"standing order", 0, ORDER_FACE, ORDER_BASE_FLAG_CANCELABLE, true, false, {{0, {0, 0, 0}}}, false, false},
        {"walking", 0, ORDER_MOVE_DIR, ORDER_BASE_FLAG_CANCELABLE, true, false, {}, true, false},
        {"not cancelable", 1, ORDER_MOVE_ROTATE, 0, false, false, {}, false, true},
        {"in combat", 0, ORDER_FACE, 0, false, true, {}, false, false},
    };
    for (const auto& c : CASES) {
        Order(c.track, c.kind, c.flags);
        m_movement.autoRunning = c.autoRunning;
        m_character->NotifyFlag4(c.inCombat ? 1 : 0);
        // Starting the order and the combat flag may leave signals and log lines behind; both
        // lists are emptied so that they show the effect of Esc alone.
        m_agent.signals.clear();
        TakeLog();
        Escape();
        EXPECT_EQ(c.signals, m_agent.signals) << c.name;
        const Log log = TakeLog();
        // Looks for one entry instead of comparing the whole log, as the fakes may also have
        // logged the Esc key itself.
        EXPECT_EQ(c.stopsAutoRun, std::find(log.begin(), log.end(), "move stop auto-run") != log.end()) << c.name;
        EXPECT_EQ(c.menu, GameMenuOpen()) << c.name;
        // Each row needs a character without orders and a closed menu, or the next Esc would act
        // on what this row left.
        m_character->GetOrderMgr()->AbortAll();
        if (GameMenuOpen())
            UiGetDialogMgr()->ToggleGameMenu();
        // The menu takes time to close. The bound of five one-second frames keeps a menu that
        // stays open from hanging the test.
        for (int second = 0; second < 5 && GameMenuOpen(); ++second)
            m_ui.Frame(1.0f);
    }
}

TEST_F(GpSceneControlledTest, CtrlTCallsTheSelectedTargetAndTSelectsOnlyACalledOne) {
    CharTest::CFakeAgent foe(7, CharTest::MonsterWord(1));
    // Nothing selected: nothing to call.
    Press(179, KEY_MODIFIER_CTRL);
    EXPECT_TRUE(m_host.sent.empty());
    m_selection.target = &foe;
    Press(179, KEY_MODIFIER_CTRL);
    ASSERT_EQ(1u, m_host.sent.size());
    const std::vector<uint8_t>& message = m_host.sent[0];
    ASSERT_GE(message.size(), 4u);
    // The message ends with the agent's id in four bytes, lowest first, so agent 7 gives 7, 0, 0,
    // 0. What comes before it is not checked.
    EXPECT_EQ((std::vector<uint8_t>{7, 0, 0, 0}), std::vector<uint8_t>(message.end() - 4, message.end()));
    // With Shift as well it is neither form.
    Press(179, KEY_MODIFIER_CTRL | KEY_MODIFIER_SHIFT);
    EXPECT_EQ(1u, m_host.sent.size());
    // The called agent is not in this world: T selects nothing.
    Press(179);
    EXPECT_EQ(nullptr, m_selection.locked);
}

TEST_F(GpSceneKeysTest, TWithoutAControlledPlayerLogsAndGoesOn) {
    // A character context exists but no player is controlled, which is the state that both forms
    // of the key have to survive.
    CharTest::CContextScope chars;
    Start();
    TestSupport::CLogLines log;
    Press(179);
    Press(179, KEY_MODIFIER_CTRL);
    EXPECT_EQ(2u, log.Count(LOG_ERROR));
    EXPECT_EQ(nullptr, m_selection.locked);
    // The scene must go before the local character context does, and TearDown would come too late
    // for that.
    FrameDestroy(m_scene);
    m_scene = 0;
}

}  // namespace
