/*
 * Feeds hand-made mouse, wheel, drag and timer messages to a CMouse and checks what reaches a fake
 * agent selection and a fake world view. The fixture's fakes are in place before SetUp builds the
 * mouse, which observes the selection until it is destroyed. An interaction is read from the
 * selection's locked agent, from the count of targeting reports in a hint context, or from the
 * signals of the controlled agent. Press length comes from a settable millisecond clock, while
 * double clicks are timed by the seconds given to Advance.
 */
#include "Game/Ui/Scenes/Gameplay/GpMouse.h"

#include "Game/Char/CharInventoryTestSupport.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Hint/HintContext.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Scenes/Gameplay/GpPartTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace Ui::Gameplay;

// The clock stands still unless a test moves it, so a press and its release are 0 ms apart by
// default. It is a static and keeps its value between tests; a test that depends on the start
// value sets it first.
uint32_t s_now = 1000;
uint32_t Now() {
    return s_now;
}

// The harness root is 1024 wide: 1/512 of it is 2 units, 5/512 is 10.
class GpMouseTest : public testing::Test, public GpTest::CSceneFixture {
protected:
    // The preferences are initialised before the mouse exists. The timer range starts at 0 and the
    // child range at 500032, and the checks on timer ids and child codes further down rely on
    // these starts.
    void SetUp() override {
        PrefResetForTest();
        PrefInit();
        m_mouse = std::make_unique<CMouse>();
        m_mouse->Init(m_scene, 0, 100000, 500032, 600032);
        m_mouse->SetClockForTest(Now);
    }
    // The mouse goes first, while the fake selection it has to unregister from still lives. The
    // preferences are reset last, so a flag set by one test does not reach the next.
    void TearDown() override {
        m_mouse.reset();
        DestroyScene();
        PrefResetForTest();
    }
    // The first field carries the button for presses and releases, but the wheel tests pass the
    // wheel delta in it. The held mask describes the buttons after the event: 1 for the left, 4
    // for the right, 5 for both, 0 once all are up.
    static FrameMouseMsg Msg(int32_t button, float x, float y, uint32_t held) {
        return {button, 0, x, y, 1, held, 0};
    }
    void Down(int32_t button, float x, float y, uint32_t held) { m_mouse->OnButtonDown(Msg(button, x, y, held)); }
    // Moves pass a held mask of 0 even in the middle of a drag, so the drags in these tests start
    // from the press that the mouse remembers.
    void Move(float x, float y) { m_mouse->OnMove(Msg(0, x, y, 0)); }
    void Up(int32_t button, float x, float y, uint32_t held) { m_mouse->OnButtonUp(Msg(button, x, y, held)); }

    // Declared before the mouse, so the fakes are destroyed after it.
    GpTest::CFakeSelection m_selection;
    GpTest::CFakeWorldView m_view;
    CharTest::CFakeAgent m_agent{7, CharTest::MonsterWord(1)};
    std::unique_ptr<CMouse> m_mouse;
};

TEST_F(GpMouseTest, ALeftClickInPlaceDeselectsOnEmptyGroundAndLocksAnAgent) {
    m_selection.locked = &m_agent;
    Down(0, 100.0f, 100.0f, 1);
    // One unit on each axis gives a squared distance of 2, below the limit of 2 * 2 = 4. The 3
    // units of the next click give 9, which is above it.
    Up(0, 101.0f, 101.0f, 0);  // within 2 units
    EXPECT_EQ(1u, m_selection.clears);
    EXPECT_EQ(nullptr, m_selection.locked);

    // Farther than 1/512 of the width: not a click on the spot.
    m_selection.locked = &m_agent;
    Down(0, 100.0f, 100.0f, 1);
    Up(0, 103.0f, 100.0f, 0);
    EXPECT_EQ(1u, m_selection.clears);

    m_selection.locked = nullptr;
    m_selection.hover = &m_agent;
    // At x = 300 the normalised position is 300 / 1024 * 2 - 1, about -0.414, on a scale from -1
    // at the left edge to 1 at the right.
    Down(0, 300.0f, 100.0f, 1);
    Up(0, 300.0f, 100.0f, 0);
    EXPECT_EQ(&m_agent, m_selection.locked);
    EXPECT_EQ(1u, m_selection.clears);
    // The press also gave the selection the normalised position.
    EXPECT_NEAR(300.0f / 1024.0f * 2.0f - 1.0f, m_selection.cursor.x, 1e-5f);
}

TEST_F(GpMouseTest, TheWheelZoomsWholeStepsOf120) {
    for (int32_t delta : {120, 240, 100, -120})
        m_mouse->OnWheel(Msg(delta, 0.0f, 0.0f, 0));
    // A delta of 100 is less than one step and gives 0, yet the view is still called, so the list
    // has four entries. The sign survives the division: -120 gives -1.
    EXPECT_EQ((std::vector<int32_t>{1, 2, 0, -1}), m_view.zooms);
}

TEST_F(GpMouseTest, WithoutACameraNothingIsAskedOfIt) {
    m_view.camera = 0;
    m_mouse->OnWheel(Msg(120, 0.0f, 0.0f, 0));
    // With a camera, this 50 unit right drag would switch camera mode 9 on and off again, as the
    // drag tests below show.
    Down(2, 100.0f, 100.0f, 4);
    Move(150.0f, 100.0f);
    Up(2, 150.0f, 100.0f, 0);
    m_selection.chase = &m_agent;
    // The fake selection raises no change events of its own, so the test calls its registered
    // observers. The argument is the previous chase agent; the new one is read back from the
    // selection.
    for (auto* notify : m_selection.notifies)
        notify->OnActionChaseSelectionChanged(nullptr);
    EXPECT_TRUE(m_view.zooms.empty());
    EXPECT_TRUE(m_view.modes.empty());
    EXPECT_EQ(nullptr, m_view.chased);
}

TEST_F(GpMouseTest, ARightDragInteractsOnlyWhenReleasedWithin250Ms) {
    const struct {
        uint32_t heldMs;
        bool interacts;
    } rows[] = {{251, false}, {250, true}, {10, true}};
    // The limit is inclusive: 250 ms still interacts and 251 ms does not. The camera mode goes on
    // and off in each row, whether or not the release interacts.
    for (const auto& row : rows) {
        m_selection.locked = nullptr;
        m_selection.hover = &m_agent;
        m_view.modes.clear();
        s_now = 1000;
        Down(2, 100.0f, 100.0f, 4);
        m_selection.hover = nullptr;  // the agent was under the press only
        // Four units give a squared distance of 16 against the limit of 4, so the right press
        // turns into a drag before its release.
        Move(104.0f, 100.0f);         // beyond 1/512: a camera drag
        EXPECT_EQ((std::vector<std::string>{"9 on"}), m_view.modes);
        s_now += row.heldMs;
        Up(2, 104.0f, 100.0f, 0);
        // The hover agent is already null here, so a locked agent can only come from the one
        // remembered at the press.
        EXPECT_EQ(row.interacts ? &m_agent : nullptr, m_selection.locked) << row.heldMs;
        EXPECT_EQ((std::vector<std::string>{"9 on", "9 off"}), m_view.modes);
    }
    // A right click in place on nothing interacts with nothing.
    m_selection.locked = nullptr;
    Down(2, 100.0f, 100.0f, 4);
    Up(2, 100.0f, 100.0f, 0);
    EXPECT_EQ(nullptr, m_selection.locked);
}

TEST_F(GpMouseTest, TheCameraDragLastsUntilBothButtonsAreUp) {
    // Starts at 1 so that the change to 0 is visible. The left press alone leaves it; only the
    // right press, with the held mask at 5, clears it.
    m_view.leftButtonLook = 1;
    Down(0, 100.0f, 100.0f, 1);
    EXPECT_EQ(1u, m_view.leftButtonLook);
    Move(120.0f, 100.0f);
    Down(2, 120.0f, 100.0f, 5);
    EXPECT_EQ(0u, m_view.leftButtonLook);  // the right button looks now
    // The mask is still 4 after this release, so the mode list stays at one entry. The release
    // that brings the mask to 0 adds the "9 off".
    Up(0, 120.0f, 100.0f, 4);
    EXPECT_EQ((std::vector<std::string>{"9 on"}), m_view.modes);
    Up(2, 120.0f, 100.0f, 0);
    EXPECT_EQ((std::vector<std::string>{"9 on", "9 off"}), m_view.modes);
}

TEST_F(GpMouseTest, AnActionChaseFollowsTheSelectionAndTheTimerIsThePartsOwn) {
    m_selection.chase = &m_agent;
    for (auto* notify : m_selection.notifies)
        notify->OnActionChaseSelectionChanged(nullptr);
    EXPECT_EQ(&m_agent, m_view.chased);
    EXPECT_EQ((std::vector<std::string>{"0 on"}), m_view.modes);

    m_selection.hover = &m_agent;
    Down(0, 10.0f, 10.0f, 1);
    // The timer range starts at 0 and the mouse has one timer, so id 0 is its own and id 1 is left
    // to others.
    EXPECT_EQ(0, m_mouse->OnTimer(1));
    EXPECT_EQ(1, m_mouse->OnTimer(0));
    // Code 400000 lies below the child range and is not taken; 500032 is the first code inside it.
    EXPECT_EQ(0, m_mouse->OnChildNotify({0, 400000, FRAME_NOTIFY_EX, 0, nullptr}));
    EXPECT_EQ(1, m_mouse->OnChildNotify({0, 500032, FRAME_NOTIFY_EX, 0, nullptr}));
    // Destroying the mouse has to remove its observer entry, or the selection would keep a pointer
    // to a dead object.
    m_mouse.reset();
    EXPECT_TRUE(m_selection.notifies.empty());
}

TEST_F(GpMouseTest, DraggingAnItemOverTheWorldAsksForItsResult) {
    CharTest::CFakeItem item(5, nullptr);
    item.SetLocation({4, nullptr, 0});
    MouseDragItem data{0, &item};
    const struct {
        uint32_t kind;
        uint32_t flags;
        bool soulbound;
        int32_t result;
    } rows[] = {
        {MOUSE_DRAG_KIND_ITEM, 0, true, MOUSE_DROP_REFUSED},   // soulbound in the account inventory
        {MOUSE_DRAG_KIND_ITEM, 1, false, MOUSE_DROP_REFUSED},  // the drag says so
        {MOUSE_DRAG_KIND_ITEM, 0, false, -1},                  // no controlled character holds it
        {MOUSE_DRAG_KIND_FLAGS, 1, false, 1},
        {MOUSE_DRAG_KIND_FLAGS, 0, false, 0},
    };
    for (const auto& row : rows) {
        data.flags = row.flags;
        item.soulboundWithoutBit0 = row.soulbound;
        // Filled with -1 beforehand, so the row that expects -1 also passes when the handler
        // writes no result. The drag counts as taken in every row, whatever the result is.
        int32_t result = -1;
        FrameDragMsg msg{0, 0, row.kind, &data, 0, &result, 0, 0};
        EXPECT_EQ(1, m_mouse->OnDragOver(msg));
        EXPECT_EQ(row.result, result) << row.kind << " " << row.flags;
    }
    // A refused drop opens no confirmation.
    int32_t refused = MOUSE_DROP_REFUSED;
    m_mouse->OnDrop({0, 0, MOUSE_DRAG_KIND_ITEM, &data, 0, &refused, 0, 0});
    // Code 500033 is offset 1 in the mouse's child range; a frame there would mean that the
    // refused drop had opened a child.
    EXPECT_EQ(0u, Child(500033));
    // A drop without data is dropped.
    int32_t result = 1;
    // The result 1 equals MOUSE_DROP_DESTROY, so the missing data is what has to stop this drop.
    EXPECT_EQ(1, m_mouse->OnDrop({0, 0, MOUSE_DRAG_KIND_ITEM, nullptr, 0, &result, 0, 0}));
}

}  // namespace

namespace {

// A hint context that counts the targeting reports.
class CTargetHints final : public HintClient::IContext {
public:
    // Installed for the lifetime of the object. The destructor sets the context to null and does
    // not restore an earlier one, so these objects must not be nested.
    CTargetHints() { HintClientContextSet(this); }
    ~CTargetHints() { HintClientContextSet(nullptr); }
    bool CanShowHint(uint32_t) override { return false; }
    void CloseHint(uint32_t, bool) override {}
    void CompleteHint(uint32_t) override {}
    void ResetHints() override {}
    void OnHintStatusReceived() override {}
    bool IsHintComplete(uint32_t) override { return false; }
    bool IsHintPaused() override { return false; }
    void PersistHintComplete(uint32_t) override {}
    void OnHintStatusCleared() override {}
    void ResumeHints() override {}
    void PauseHints() override {}
    void ShowHint(uint32_t) override {}
    void AddNotify(HintClient::IHintContextNotify*) override {}
    void RemoveNotify(HintClient::IHintContextNotify*) override {}
    void OnMailDialogOpened() override {}
    void OnMapTravelUsed() override {}
    void OnStoryMarkerFocus(bool) override {}
    void OnAgentTargeted() override { ++targeted; }
    void OnTvtScoreTimerUrgent(bool) override {}
    void OnTvtScoreOpened() override {}
    void OnTvtSupplyShown() override {}
    void OnWeaponSetsShown() override {}
    void Advance(float) override {}
    uint32_t targeted = 0;
};

TEST_F(GpMouseTest, InteractingWithAHostileAgentAttacksItAndTellsTheHints) {
    CharTest::CHost host;
    CharTest::CContextScope context;
    CTargetHints hints;
    CharTest::CFakeAgent self(3, CharTest::PlayerWord(2));
    context->PlayerCreate(2, u"Ann", Guid{});
    CharClient::CCharacter* own = context->CharacterCreate(&self);
    CharClient::CCharacter* foe = context->CharacterCreate(&m_agent);
    // The && chain stops at a null character before Finalize is called on it. Both characters are
    // finalised before control is taken and attitudes are set.
    ASSERT_TRUE(own && own->Finalize() && foe && foe->Finalize());
    context->PlayerFind(2)->TakeControl(own);
    const struct {
        uint32_t attitude;
        uint32_t targeted;
    } rows[] = {{0, 0}, {1, 1}, {2, 1}, {3, 0}};
    // Every attitude locks the agent, but only 1 and 2 raise a targeting report. The count is
    // reset in each row, so it is 0 or 1.
    for (const auto& r : rows) {
        hints.targeted = 0;
        ASSERT_TRUE(foe->NotifyAttitude(r.attitude));
        m_selection.locked = nullptr;
        m_selection.hover = &m_agent;
        Down(2, 100.0f, 100.0f, 4);
        Up(2, 100.0f, 100.0f, 0);
        EXPECT_EQ(&m_agent, m_selection.locked) << r.attitude;
        EXPECT_EQ(r.targeted, hints.targeted) << r.attitude;
    }
    m_selection.hover = nullptr;
    m_selection.locked = nullptr;
}

// Interacting with the interaction selection uses it (a downed foe is
// finished) instead of locking and attacking it.
TEST_F(GpMouseTest, InteractingWithTheInteractionSelectionUsesIt) {
    CharTest::CHost host;
    CharTest::CContextScope context;
    CharTest::CFakeAgent self(3, CharTest::PlayerWord(2));
    context->PlayerCreate(2, u"Ann", Guid{});
    CharClient::CCharacter* own = context->CharacterCreate(&self);
    CharClient::CCharacter* foe = context->CharacterCreate(&m_agent);
    ASSERT_TRUE(own && own->Finalize() && foe && foe->Finalize());
    context->PlayerFind(2)->TakeControl(own);
    // Attitude 1 would lock the foe and report it as targeted in an ordinary interaction, so an
    // empty lock below shows that the other path was taken.
    ASSERT_TRUE(foe->NotifyAttitude(1));
    foe->SetInitialLifeState(CharClient::CHAR_LIFE_DOWNED);
    m_selection.hover = &m_agent;
    m_selection.interaction = &m_agent;
    m_selection.locked = nullptr;
    Down(2, 100.0f, 100.0f, 4);
    Up(2, 100.0f, 100.0f, 0);
    EXPECT_EQ(nullptr, m_selection.locked);
    // One signal in total: the press and the release together send the order once, not once each.
    ASSERT_EQ(1u, self.signals.size());
    EXPECT_EQ(6u, self.signals[0].second[0]) << "the finish order";
    m_selection.hover = nullptr;
    m_selection.interaction = nullptr;
}

// With "DoubleClickToInteract" a second left press on the locked agent
// within 0.5 s interacts; that press ends the double click, so the next
// press starts a new one. A second press on another agent starts a new one
// there; a late press, or one without the preference, only locks.
TEST_F(GpMouseTest, ADoubleClickOnTheLockedAgentInteractsOnlyWithItsPreference) {
    constexpr uint32_t PREF_FLAG_DOUBLE_CLICK_TO_INTERACT = 14;
    CharTest::CHost host;
    CharTest::CContextScope context;
    CTargetHints hints;
    CharTest::CFakeAgent self(3, CharTest::PlayerWord(2));
    CharTest::CFakeAgent other(8, CharTest::MonsterWord(2));
    context->PlayerCreate(2, u"Ann", Guid{});
    CharClient::CCharacter* own = context->CharacterCreate(&self);
    // Both agents get attitude 1, so each interaction with either adds exactly one to the
    // targeting count.
    for (CharTest::CFakeAgent* foe : {&m_agent, &other}) {
        CharClient::CCharacter* character = context->CharacterCreate(foe);
        ASSERT_TRUE(character && character->Finalize() && character->NotifyAttitude(1));
    }
    ASSERT_TRUE(own && own->Finalize());
    context->PlayerFind(2)->TakeControl(own);
    CharTest::CFakeAgent* const a = &m_agent;
    CharTest::CFakeAgent* const b = &other;
    // The count is cumulative over the table. Presses 0 and 1 make the first double click, 2 and 3
    // the second with 0.45 s between them, and 6 and 7 the third on the other agent, which ends
    // the count at 3.
    const struct {
        bool flag;
        float wait;  // seconds before the press, in steps of at most 0.3
        CharTest::CFakeAgent* hover;
        uint32_t targeted;  // interactions so far
    } presses[] = {
        {true, 0.0f, a, 0},  {true, 0.0f, a, 1},   // a double click within the same frame
        {true, 0.05f, a, 1}, {true, 0.45f, a, 2},  // the next press starts a new one
        {true, 0.6f, a, 2},  {true, 1.2f, a, 2},   // too late
        {true, 0.1f, b, 2},  {true, 0.1f, b, 3},   // another agent: a new one there
        {false, 0.1f, a, 3}, {false, 0.1f, a, 3},  // no preference
    };
    int n = 0;
    for (const auto& p : presses) {
        PrefSetFlag(PREF_FLAG_DOUBLE_CLICK_TO_INTERACT, p.flag ? 1 : 0);
        // Splits the wait over several calls, so the countdown has to add up across frames: 0.45 s
        // arrives as 0.3 and then 0.15. A wait of 0 makes no call at all, which puts both presses
        // in the same frame.
        for (float left = p.wait; left > 0.0f; left -= 0.3f)
            m_mouse->Advance(std::min(left, 0.3f));
        m_selection.hover = p.hover;
        Down(0, 100.0f, 100.0f, 1);
        Up(0, 100.0f, 100.0f, 0);
        // Each press leaves the hovered agent locked, including the presses that interact and
        // those made without the preference.
        EXPECT_EQ(p.hover, m_selection.locked) << "press " << n;
        EXPECT_EQ(p.targeted, hints.targeted) << "press " << n;
        ++n;
    }
    m_selection.hover = nullptr;
    m_selection.locked = nullptr;
}

}  // namespace
