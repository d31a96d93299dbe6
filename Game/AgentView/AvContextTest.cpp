/*
 * Drives the module's context from AvContextGet with fake agents, characters, effects and shadow
 * owners, and checks what its table, counters and observers report. The fixture connects that
 * context to a character context made for the test, so finalising a character makes a view and
 * destroying the character removes it. The sync point test and the lifecycle tests run without the
 * fixture and set up the parts they need themselves. The context is shared and outlives a test, so
 * tests undo what they change in it: connection, load phase, registered shadow owners and model
 * presets.
 */
#include "Game/AgentView/AvContext.h"

#include "Game/AgentView/AvChar.h"
#include "Game/AgentView/AvCharModel.h"
#include "Game/AgentView/AvSelectionEffect.h"
#include "Engine/Model/ModelIk.h"
#include "Game/AgentView/AvCharEffectTestSupport.h"
#include "Game/Char/CharTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace AgentView;
using CharTest::CFakeAgent;

namespace {

// Records the notices in the order they come. Entry i of registered belongs to entry i of created,
// so a test can tell for a given view whether it could be found at the moment of the notice.
class CHeard final : public IAvContextNotify {
public:
    // The lookup is made inside the notice, since after the call a view that entered the table too
    // late would look the same.
    void OnAvCharacterCreated(IAvCharacter* av) override {
        // Told after the view entered the table.
        registered.push_back(AvGetFromAgent(av->GetAgent()) != nullptr);
        created.push_back(av);
    }
    void OnAvCharacterDestroyed(IAvCharacter* av) override { destroyed.push_back(av); }
    std::vector<bool> registered;
    std::vector<IAvCharacter*> created;
    std::vector<IAvCharacter*> destroyed;
};

// The module's context connected to a character context of the test.
class AvContextTest : public ::testing::Test {
protected:
    // Members are built before this body runs, so the character context already exists when
    // Connect registers with it.
    AvContextTest() {
        av->Connect();
        av->RegisterNotify(&heard);
    }
    // The body runs before the members are destroyed, so the context lets go of the character
    // context while that still exists. BeginLoadPhase clears the flag a test may have set with
    // EndLoadPhase, which would otherwise stop load counting in later tests.
    ~AvContextTest() override {
        av->UnregisterNotify(&heard);
        av->Disconnect();
        av->BeginLoadPhase();
    }

    // A finalised character of the agent (told to the view context).
    CharClient::CCharacter* Make(CFakeAgent& agent) {
        CharClient::CCharacter* character = characters->CharacterCreate(&agent);
        character->Finalize();
        return character;
    }

    // The order matters: the host comes before the characters and goes after them.
    CharTest::CHost host;
    CharTest::CContextScope characters;
    CContext* av = AvContextGet();
    CHeard heard;
};

// Follows one view from creation to removal, with the table, the sync object and the observer
// checked at both ends.
TEST_F(AvContextTest, ACreatedCharacterEntersTheTableBeforeItsObserversHear) {
    CFakeAgent agent(5, CharTest::MonsterWord(1));
    CharClient::CCharacter* character = Make(agent);
    // The table is indexed by agent id, so id 5 needs slots 0 to 5, which makes 6.
    EXPECT_EQ(6u, av->GetManager()->Count());
    ASSERT_EQ(1u, heard.created.size());
    EXPECT_TRUE(heard.registered[0]);
    IAvBase* view = AvGetFromAgent(&agent);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(heard.created[0], view->AsCharacter());
    EXPECT_EQ(5u, view->GetAgentId());
    EXPECT_EQ(AGENT_TYPE_CHAR, view->GetAgentType());
    EXPECT_NE(nullptr, av->GetManager()->GetSync(5));
    // Outside the table, inside it without a view, and null: no view.
    CFakeAgent beyond(6, CharTest::MonsterWord(1)), empty(2, CharTest::MonsterWord(1));
    // Id 6 is one past the last slot of a table of 6, while id 2 has a slot that holds nothing.
    EXPECT_EQ(nullptr, AvGetFromAgent(&beyond));
    EXPECT_EQ(nullptr, AvGetFromAgent(&empty));
    EXPECT_EQ(nullptr, AvGetFromAgent(nullptr));
    characters->CharacterDestroy(character);
    EXPECT_EQ((std::vector<IAvCharacter*>{heard.created[0]}), heard.destroyed);
    EXPECT_EQ(nullptr, AvGetFromAgent(&agent));
    EXPECT_EQ(nullptr, av->GetManager()->GetSync(5));
    // Removing the view empties its slot but leaves the table at its length.
    EXPECT_EQ(6u, av->GetManager()->Count());
}

// Without a model builder a view has no model to wait for: its load is
// counted in and out as it is made.
TEST_F(AvContextTest, LoadCountsMeetAtOnceWhenNoModelIsBuilt) {
    // The counters belong to the shared context, so they are zeroed before absolute values are
    // compared.
    av->ResetLoadProgress();
    CFakeAgent a(1, CharTest::MonsterWord(1)), b(2, CharTest::MonsterWord(1)), c(3, CharTest::MonsterWord(1));
    Make(a);
    CharClient::CCharacter* second = Make(b);
    EXPECT_EQ(2u, av->GetLoadRequestCount());
    EXPECT_EQ(2u, av->GetLoadCompleteCount());
    // This view's load was already counted as complete when it was made, so its removal must not
    // count it again: the figure stays 2 and does not become 3.
    characters->CharacterDestroy(second);
    av->Advance(0.016f);
    EXPECT_EQ(2u, av->GetLoadCompleteCount());
    // Views made after the load phase announce nothing.
    av->EndLoadPhase();
    // The third view would raise both counts to 3 if the ended phase were ignored.
    Make(c);
    av->Advance(0.016f);
    EXPECT_EQ(2u, av->GetLoadRequestCount());
    EXPECT_EQ(2u, av->GetLoadCompleteCount());
    av->ResetLoadProgress();
    EXPECT_EQ(0u, av->GetLoadRequestCount());
    EXPECT_EQ(0u, av->GetLoadCompleteCount());
}

// The controlled character's view never outlives the view it names: not
// between its deletion and the change notice, not after a disconnect.
TEST_F(AvContextTest, TheControlledViewIsClearedWithItsView) {
    CFakeAgent agent(3, CharTest::MonsterWord(1));
    CharClient::CCharacter* character = Make(agent);
    characters->SetControlledCharacter(character);
    IAvBase* view = AvGetFromAgent(&agent);
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(view->AsCharacter(), av->GetControlledCharacter());
    EXPECT_EQ(static_cast<IAvAgent*>(view), av->GetControlledAgent());
    // The const and the non-const getter are separate overloads and have to agree.
    EXPECT_EQ(av->GetControlledAgent(), static_cast<const CContext*>(av)->GetControlledAgent());

    // Deleting the controlled character's view clears the pointer at once.
    struct CChecker final : public CharClient::IContextNotify {
        CContext* av;
        bool nullOnDestroy = false;
        bool sawNull = false;
        // The state is sampled during the notices, because a check after CharacterDestroy returns
        // could not show when the pointer was cleared.
        void OnCharacterDestroyed(CharClient::CCharacter*) override { nullOnDestroy = !av->GetControlledAgent(); }
        void OnControlledCharacterChanged(CharClient::CCharacter*) override { sawNull = !av->GetControlledAgent(); }
    } checker;
    checker.av = av;
    characters->RegisterNotify(&checker);
    characters->CharacterDestroy(character);
    characters->UnregisterNotify(&checker);
    EXPECT_TRUE(checker.nullOnDestroy);
    EXPECT_TRUE(checker.sawNull);
    EXPECT_EQ(nullptr, av->GetControlledCharacter());

    // The second half keeps the character alive and disconnects instead, so the view goes for
    // another reason than its character's end.
    CFakeAgent other(4, CharTest::MonsterWord(1));
    characters->SetControlledCharacter(Make(other));
    ASSERT_NE(nullptr, av->GetControlledAgent());
    av->Disconnect();
    EXPECT_EQ(nullptr, av->GetControlledAgent());
    EXPECT_EQ(nullptr, AvGetFromAgent(&other));
    // Puts the context back into the connected state the fixture's constructor left it in.
    av->Connect();
}

TEST_F(AvContextTest, ListsFollowAgentIdOrderAndLinksLetGoOfDeletedViews) {
    std::vector<std::unique_ptr<CFakeAgent>> agents;
    std::vector<CharClient::CCharacter*> made;
    // The ids are created out of order and with wide gaps, so creation order cannot pass for id
    // order and the empty slots between them must be skipped.
    for (AgentId id : {9u, 2u, 70u, 4u}) {
        agents.push_back(std::make_unique<CFakeAgent>(id, CharTest::MonsterWord(1)));
        made.push_back(Make(*agents.back()));
    }
    TFArray<IAvAgent*> plain;
    av->GetAgents(&plain);
    ASSERT_EQ(4u, plain.Count());
    std::vector<AgentId> order;
    for (uint32_t i = 0; i < plain.Count(); ++i)
        order.push_back(plain[i]->GetAgentId());
    EXPECT_EQ((std::vector<AgentId>{2, 4, 9, 70}), order);
    TFArray<IAvCharacter*> views;
    av->GetCharacters(&views);
    EXPECT_EQ(4u, views.Count());
    TFArray<IAvGadget*> gadgets;
    av->GetGadgets(&gadgets);
    EXPECT_EQ(0u, gadgets.Count());

    // Links stay bound while their array grows, and read null once their
    // view is gone.
    TFArray<TRef<IAvAgent>> links;
    // The small step is there to make the array grow often while it already holds bound links.
    links.SetGrowStep(1);
    // GetAgents appends and does not clear, so three rounds of 4 views give 12 links. Index 8 is
    // the first of the third round and again names agent 2.
    for (int round = 0; round < 3; ++round)
        av->GetAgents(&links);
    ASSERT_EQ(12u, links.Count());
    EXPECT_EQ(plain[0], links[8].Get());
    // Agent 2 was created second but comes first in id order, so it stands at links 0 and 4. Link
    // 5 is agent 4, second in its round, and must stay bound.
    characters->CharacterDestroy(made[1]);  // agent 2
    EXPECT_EQ(nullptr, links[0].Get());
    EXPECT_EQ(nullptr, links[4].Get());
    EXPECT_EQ(plain[1], links[5].Get());
}

// Markers the sync axes make: how many live, which show, where they are drawn.
class CSyncMarkers final : public IAvSyncHost {
public:
    // Installs itself as the sync host for its lifetime. The destructor also clears the sync
    // flags, which would otherwise still be set in the next test.
    CSyncMarkers() { AvSetSyncHost(this); }
    ~CSyncMarkers() {
        AvSetSyncHost(nullptr);
        AvSyncSetFlags(0);
    }
    // The handle is a running number cast to a pointer. It starts at 1, so it is not null, and it
    // must not be dereferenced.
    void* CreateMarker(const float[4]) override {
        ++live;
        return reinterpret_cast<void*>(++made);
    }
    // The marker's entry in drawn is kept, so a test that counts one frame's drawings has to clear
    // that map first.
    void DestroyMarker(void* marker) override {
        --live;
        shown.erase(marker);
    }
    void SetMarkerVisible(void* marker, bool on) override { shown[marker] = on; }
    void DrawMarker(void* marker, const Mat34& transform) override { drawn[marker] = transform; }
    int Shown() const {
        int n = 0;
        for (const auto& entry : shown)
            n += entry.second ? 1 : 0;
        return n;
    }
    int live = 0;
    uintptr_t made = 0;
    std::map<void*, bool> shown;
    std::map<void*, Mat34> drawn;
};

TEST_F(AvContextTest, EachViewShowsItsSyncAxesAfterTheFrameAndLosesThemWithTheView) {
    CSyncMarkers markers;
    CFakeAgent agent(4, CharTest::MonsterWord(1));
    agent.position = Point3f{10.0f, 20.0f, -5.0f};
    CharClient::CCharacter* character = Make(agent);
    // With no flag set, a frame creates no markers at all.
    av->Advance(0.016f);
    EXPECT_EQ(0, markers.live);
    // One box ticked: all four markers, one shown, drawn where the view stands.
    AvSyncSetFlags(AV_SYNC_VIEW_FACING);
    av->Advance(0.016f);
    EXPECT_EQ(4, markers.live);
    EXPECT_EQ(1, markers.Shown());
    ASSERT_EQ(1u, markers.drawn.size());
    AvPlacement placement{};
    AvGetFromAgent(&agent)->GetPlacement(&placement);
    // The matrix is stored by rows, so the translation is the last element of each row: 3, 7 and
    // 11.
    const Mat34& facing = markers.drawn.begin()->second;
    EXPECT_FLOAT_NEAR(placement.position.x, facing.m[3]);
    EXPECT_FLOAT_NEAR(placement.position.y, facing.m[7]);
    EXPECT_FLOAT_NEAR(placement.position.z, facing.m[11]);
    // The agent's movement marker follows its velocity.
    agent.velocity = Vec3{0.0f, 3.0f, 0.0f};
    AvSyncSetFlags(AV_SYNC_AGENT_MOVE);
    // Without this the facing marker of the earlier frame would still be in the map and the count
    // below would be 2.
    markers.drawn.clear();
    av->Advance(0.016f);
    EXPECT_EQ(4, markers.live);
    EXPECT_EQ(1, markers.Shown());
    EXPECT_EQ(1u, markers.drawn.size());
    AvSyncSetFlags(0);
    av->Advance(0.016f);
    EXPECT_EQ(0, markers.live);
    // The view's removal and the disconnect take the markers along.
    AvSyncSetFlags(AV_SYNC_AGENT_FACING);
    av->Advance(0.016f);
    EXPECT_EQ(4, markers.live);
    // No frame is advanced before the check: the sync object is deleted with the table entry and
    // takes its markers with it.
    characters->CharacterDestroy(character);
    EXPECT_EQ(0, markers.live);
    CFakeAgent other(2, CharTest::MonsterWord(1));
    Make(other);
    av->Advance(0.016f);
    EXPECT_EQ(4, markers.live);
    av->Disconnect();
    EXPECT_EQ(0, markers.live);
    av->Connect();
}

// A view whose action channel the test sets.
class CActionView final : public CAvCharacter {
public:
    using CAvCharacter::CAvCharacter;
    // Keeps the key it was asked for, so the test can see that the context passes it on unchanged.
    bool GetActionSync(uint32_t syncKey, AvActionSync* out) override {
        lastKey = syncKey;
        *out = action;
        return action.playing;
    }
    AvActionSync action{};
    uint32_t lastKey = 0;
};

// A blob host that always shows shadows, with one model for every slot.
class CShadowsAlways final : public IAvShadowHost, public IAvShadowModel, public IAvShadowOwner {
public:
    // One object plays host, model and owner, so the test can compare the model handed to the
    // owner with itself.
    CShadowsAlways() { AvSetShadowHost(this); }
    ~CShadowsAlways() override { AvSetShadowHost(nullptr); }
    IAvShadowModel* CreateBlobModel() override { return this; }
    // Mode is answered with 1 and other preferences with 0.
    uint32_t GetShadowPref(uint32_t pref) override { return pref == AV_SHADOW_PREF_MODE ? 1 : 0; }
    bool GetCameraPosition(Vec3* position) override {
        *position = Vec3{};
        return true;
    }
    // Must not delete anything, because the object lives on the test's stack.
    void Release() override {}
    void SetVisible(bool) override {}
    void SetOpacity(uint8_t) override {}
    void SetPlacement(const Vec3&, float) override {}
    Vec3 GetShadowPosition() override { return Vec3{10.0f, 0.0f, 0.0f}; }
    void SetShadowModel(IAvShadowModel* model) override { shown = model; }
    void SetShadowStrength(float) override {}
    IAvShadowModel* shown = nullptr;
};

TEST_F(AvContextTest, TheFrameAdvancesTheShadowsAndTheSelectionClock) {
    CShadowsAlways shadows;
    av->GetShadowManager()->Register(&shadows);
    // The clock is static and keeps running between tests, so only its increase is checked.
    const float clock = AvSelectionEffect::GetClock();
    av->Advance(0.25f);
    // The cast picks the model base. With several bases its address can differ from that of the
    // whole object.
    EXPECT_EQ(static_cast<IAvShadowModel*>(&shadows), shadows.shown);
    EXPECT_FLOAT_NEAR(clock + 0.25f, AvSelectionEffect::GetClock());
    // The manager outlives this local object, so owner and models must leave it before the scope
    // ends.
    av->GetShadowManager()->Unregister(&shadows);
    av->GetShadowManager()->Clear();
}

// The context is not connected here, so creating the character makes no view and the slot is free
// for the one built by hand.
TEST(AvContextSync, ASyncPointLiesAheadWhileTheActionHasNotPassedIt) {
    CharTest::CHost host;
    CharTest::CContextScope characters;
    CFakeAgent agent(7, CharTest::MonsterWord(1));
    CharClient::CCharacter* character = characters->CharacterCreate(&agent);
    CContext* av = AvContextGet();
    CActionView* view = new CActionView(av, character);
    struct Case {
        AvActionSync action;
        bool ahead;
    };
    const Case cases[] = {
        {{false, true, 0.0f, 0.0f, 1.0f}, false},  // nothing plays
        {{true, false, 0.0f, 0.0f, 1.0f}, false},  // no such event
        {{true, true, 0.5f, 2.0f, 1.0f}, true},    // the action has a start time
        {{true, true, 0.0f, 0.4f, 1.0f}, true},
        {{true, true, 0.0f, 1.0f, 1.0f}, false},
        {{true, true, 0.0f, 1.5f, 1.0f}, false},
    };
    // The last three rows compare the fourth value with the fifth: 0.4 before 1.0 is ahead, while
    // 1.0 and 1.5 are not, so equality counts as passed. In the third row the start time of 0.5
    // decides, although 2.0 lies beyond 1.0.
    for (const Case& c : cases) {
        view->action = c.action;
        EXPECT_EQ(c.ahead, av->IsSyncPointAhead(character, nullptr, 12)) << c.action.currentTime;
        EXPECT_EQ(12u, view->lastKey);
    }
    // The destructor takes the view out of the table, which leaves the same character without one.
    delete view;
    // A character without a view has no sync point ahead (logged).
    TestSupport::CLogLines log;
    EXPECT_FALSE(av->IsSyncPointAhead(character, nullptr, 12));
    EXPECT_EQ(1u, log.Count("AgentView:", LOG_ERROR));
}

TEST(AvContextLifecycle, DisconnectWithoutConnectDoesNothingAndConnectingTwiceIsAnError) {
    CharTest::CContextScope characters;
    CContext* av = AvContextGet();
    av->Disconnect();
    EXPECT_EQ(0u, av->GetFlags() & CContext::FLAG_CONNECTED);
    av->Connect();
    EXPECT_TRUE(characters->IsRegistered(av));
    EXPECT_EQ(av, characters->GetSyncProvider());
    // The death test runs the second Connect in a child process, so this process stays connected
    // once and can disconnect normally.
    EXPECT_DEATH(av->Connect(), "FLAG_CONNECTED");
    av->Disconnect();
    EXPECT_EQ(nullptr, characters->GetSyncProvider());
    // With no other context installed, the public accessor answers the module's own.
    EXPECT_EQ(AgentViewContext(), static_cast<IAvContext*>(av));
}

TEST(AvContextLifecycle, TheDeveloperWindowsStayShutWhileDisconnected) {
    CContext* av = AvContextGet();
    // A precondition: if an earlier test had left the shared context connected, the toggles below
    // would prove nothing.
    ASSERT_EQ(0u, av->GetFlags() & CContext::FLAG_CONNECTED);
    av->ToggleVisualizer();
    av->ToggleTweaker();
    EXPECT_EQ(nullptr, av->GetVisualizer());
    EXPECT_EQ(nullptr, av->GetTweaker());
}

TEST(AvContextLifecycle, InitializeRegistersTheThreeAimDefinitions) {
    // The presets are global to the model runtime. Clearing them first makes the count of 3 exact,
    // and clearing them again leaves nothing for later tests.
    NModel::ModelIKClearPresets();
    AgentViewContext()->Initialize();
    for (uint64_t key : {AV_AIM_DEFINITION_SKILL, AV_AIM_DEFINITION_WIDE, AV_AIM_DEFINITION_NONE})
        EXPECT_TRUE(NModel::ModelIKHasPreset(key)) << std::hex << key;
    EXPECT_EQ(3u, NModel::ModelIKPresetCount());
    NModel::ModelIKClearPresets();
}

TEST(AvContextLifecycle, WhileConnectedTheContextGivesNewEffectsTheirSourceAgent) {
    CharTest::CContextScope characters;
    // The fake effect context has to be in place before Connect, which is when the view context
    // registers with it.
    AvEffectTest::FakeEffects effects;
    CContext* av = AvContextGet();
    av->Connect();
    ASSERT_EQ(effects.notifies.count(av), 1u);
    AvEffectTest::FakeEffect effect;
    CFakeAgent agent(7, 0);
    (*effects.notifies.begin())->OnEffectCreated(&effect, &agent);
    EXPECT_EQ(effect.sourceAgent, &agent);
    av->Disconnect();
    EXPECT_TRUE(effects.notifies.empty());
}

}  // namespace
