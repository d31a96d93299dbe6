/*
 * Runs the character's animation machine against a state machine and a host built in memory. A
 * test sets fields of the fake host, calls a reaction or advances a frame, then reads the state
 * the machine requested or entered and the animations that reached the fake model. Requests pass
 * from the machine to the animation channels and are handed to the model when the channels start
 * them, so some tests stop halfway to look at what is pending. The animation context is global: it
 * must be set before OnModelChanged loads the states and cleared before the context dies. Machines
 * built inside a fixture test share the fixture's states through it. The last test needs no
 * machine and checks how a skill's step data is turned into an animation.
 */
#include "Game/AgentView/AvCharMachine.h"
#include "Game/AgentView/AvUtil.h"

#include "Game/AgentView/AgentViewConst.h"
#include "Game/AgentView/AnimationContext.h"
#include "Game/AgentView/AvCharTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Tests/Support/FloatNear.h"

#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace AgentView;
using namespace AvCharTest;
using namespace Animation;

// A state machine made in memory: every listed state plays one animation
// whose token is the state number shifted past the letter fields.
constexpr uint64_t StateToken(uint32_t state) {
    // One is added so that state 0 also has a token other than zero. The low 20 bits stay clear,
    // which leaves the 5-bit letter fields 0 to 3 empty for the machine to fill: state 47 gives 48
    // << 20, and with the letter u in field 0 the played token is that value | 21.
    return uint64_t{state + 1} << 20;
}

// A play action with fixed values. The base interface tells kinds of action apart by GetType and
// by which As method returns a pointer, so this one answers null for the other two kinds.
class Play final : public IMachineActionPlayAnimation {
public:
    Play(uint64_t token, float blendIn, float blendOut, uint32_t flags)
        : m_token(token), m_in(blendIn), m_out(blendOut), m_flags(flags) {}
    uint32_t GetType() const override { return ANIM_ACTION_PLAY_ANIMATION; }
    const IMachineActionPlayAnimation* AsPlayAnimation() const override { return this; }
    const IMachineActionSetAnimationOptions* AsSetAnimationOptions() const override { return nullptr; }
    const IMachineActionSetRotation* AsSetRotation() const override { return nullptr; }
    uint64_t GetAnimation() const override { return m_token; }
    float GetValue0() const override { return m_in; }
    float GetValue1() const override { return m_out; }
    uint32_t GetFlags() const override { return m_flags; }

private:
    uint64_t m_token;
    float m_in, m_out;
    uint32_t m_flags;
};

// Owns its actions; the pointers it hands out are valid as long as the block lives. An index past
// the end gives null.
class Block final : public IMachineActionBlock {
public:
    uint32_t GetCount() const override { return static_cast<uint32_t>(actions.size()); }
    const IMachineAction* GetAction(uint32_t index) const override {
        return index < actions.size() ? actions[index].get() : nullptr;
    }
    std::vector<std::unique_ptr<Play>> actions;
};

class Transition final : public IMachineTransition {
public:
    const IMachineActionBlock* GetActions() const override { return &block; }
    Block block;
};

// Joins target and qualifier into one map key. A null qualifier leaves nothing after the bar, so
// the unnamed transition to a target has an entry of its own beside the named ones.
std::u16string Key(const wchar* target, const wchar* qualifier) {
    return std::u16string(target) + u"|" + (qualifier ? qualifier : u"");
}

// Ignores the two numbers passed with each lookup, so the same actions and transitions are found
// whatever the machine passes there. A transition is matched by target name and qualifier alone,
// and a missing one gives null, which is what makes the machine try its fallback.
class State final : public IMachineState {
public:
    const wchar* GetName() const override { return name.c_str(); }
    const IMachineActionBlock* GetActions(uint32_t, uint32_t) const override { return &block; }
    const IMachineTransition* FindTransition(const wchar* target, const wchar* qualifier, uint32_t,
                                             uint32_t) const override {
        auto it = transitions.find(Key(target, qualifier));
        return it == transitions.end() ? nullptr : it->second.get();
    }
    std::u16string name;
    Block block;
    std::map<std::u16string, std::unique_ptr<Transition>> transitions;
};

class Machine final : public IMachine {
public:
    // The name becomes a string for the lookup, so it must not be null. A state that was not added
    // gives null, and the tests use such gaps to reach the fallbacks.
    const IMachineState* FindState(const wchar* name, uint32_t, uint32_t) const override {
        auto it = states.find(name);
        return it == states.end() ? nullptr : it->second.get();
    }
    // Adding a state a second time replaces the first together with its transitions, so
    // transitions have to be added after their state. The returned pointer stays valid while other
    // states are added, because the map holds the states by pointer.
    State* Add(uint32_t state, uint32_t actionFlags = 0) {
        auto s = std::make_unique<State>();
        s->name = CharAnimName(state);
        s->block.actions.push_back(std::make_unique<Play>(StateToken(state), 0.2f, 0.3f, actionFlags));
        State* raw = s.get();
        states[s->name] = std::move(s);
        return raw;
    }
    // The source state must have been added before: the map's operator[] would otherwise create a
    // null entry, which is then dereferenced. The target needs no entry, since only its name goes
    // into the key.
    void AddTransition(uint32_t from, uint32_t to, const wchar* qualifier, uint64_t token) {
        auto t = std::make_unique<Transition>();
        t->block.actions.push_back(std::make_unique<Play>(token, 0.1f, 0.1f, 0));
        states[CharAnimName(from)]->transitions[Key(CharAnimName(to), qualifier)] = std::move(t);
    }
    std::map<std::u16string, std::unique_ptr<State>> states;
};

// Gives the same machine for every model name and no sequence at all, so the animations in these
// tests get their blend times from the actions or from the host.
class Context final : public IContext {
public:
    bool Load() override { return true; }
    const IMachine* GetMachine(const wchar*) override { return machine; }
    const PackAnimSequence* FindSequence(uint32_t, uint32_t, uint32_t, uint32_t) override { return nullptr; }
    const IMachine* machine = nullptr;
};

class MachineHost final : public IAvCharMachineHost {
public:
    CAvCharAnimChannels* GetChannels() override { return &channels; }
    // Read from the channels' own fake host, so the machine and the channels see the same agent
    // state and a test sets it in one place.
    uint32_t GetAgentState() override { return anim.agentState; }
    uint32_t GetMedium() override { return medium; }
    float GetTurnRate() override { return turnRate; }
    float GetMovementSpeed() override { return speed; }
    float GetDownwardSpeed() override { return downward; }
    // The directions are written even when the result is false, so the result alone tells whether
    // they count.
    bool GetMoveDirection(uint32_t* d2, uint32_t* d3) override {
        *d2 = direction2d;
        *d3 = direction3d;
        return hasDirection;
    }
    uint32_t GetViewFlags() override { return viewFlags; }
    bool IsDead() override { return dead; }
    bool IsDowned() override { return false; }
    bool IsPreparingJump() override { return false; }
    bool IsLimping() override { return false; }
    bool AreWeaponsDrawn() override { return weaponsDrawn; }
    bool IsPlayer() override { return player; }
    bool IsPlayerLike() override { return player; }
    float GetSpeciesRunSpeed() override { return 100.0f; }
    bool HasDeathOverride() override { return deathOverride; }
    bool CanReactToHits() override { return true; }
    bool IsSkillRunning() override { return false; }
    bool IsEmoting() override { return false; }
    float GetAttackSpeed() override { return 2.0f; }
    float GetHardLandingHeight() override { return 400.0f; }
    const wchar* GetModelName() override { return u"Model"; }
    void GetModelTokens(uint64_t* a, uint64_t* b) override {
        *a = 0;
        *b = 0;
    }
    bool HasComposite() override { return true; }
    EAvWieldKind GetWieldKind() override { return AV_WIELD_NONE; }
    bool IsInFront(IAvAgent*) override { return inFront; }
    CAvCharAnimChannels* GetHitSource(IAvAgent*, uint32_t, uint32_t, uint32_t* flags) override {
        *flags = attackFlags;
        return sourceChannels;
    }
    bool GetEmoteAnimation(uint32_t id, AvEmoteAnimation* out) override {
        if (id != 7)
            return false;
        out->token = 0x7700;
        return true;
    }
    bool GetLurkAnimation(uint32_t, bool, AvLurkAnimation*) override { return false; }
    bool GetSkillAnimation(uint32_t, AvSkillAnimation* out, uint32_t* skillFlags) override {
        if (!hasSkill)
            return false;
        *out = skill;
        *skillFlags = 4;
        return true;
    }
    // Timers are recorded and do not run by themselves; a test that wants one to fire calls
    // OnTimer.
    void ScheduleTimer(uint32_t key, uint32_t delayMs) override { timers.push_back({key, delayMs}); }
    void CancelTimer(uint32_t key) override { cancelled.push_back(key); }
    uint32_t GetTimeMs() override { return now; }
    float RandomUnitInclusive() override { return 0.5f; }
    void PlayHardLanding() override { ++hardLandings; }
    void PlaySoftLanding() override { ++softLandings; }

    // Must stay declared before the channels, which take its address when they are built; members
    // are built in the order of their declaration and destroyed in reverse.
    FakeHost anim;
    CAvCharAnimChannels channels{&anim};
    CAvCharAnimChannels* sourceChannels = nullptr;
    uint32_t attackFlags = 0;
    uint32_t medium = 0;
    float turnRate = 0.0f;
    float speed = 0.0f;
    float downward = 0.0f;
    bool hasDirection = false;
    uint32_t direction2d = 0, direction3d = 0;
    uint32_t viewFlags = 0;
    bool dead = false;
    bool weaponsDrawn = false;
    bool player = true;
    bool deathOverride = false;
    bool inFront = false;
    bool hasSkill = false;
    AvSkillAnimation skill;
    std::vector<std::pair<uint32_t, uint32_t>> timers;
    std::vector<uint32_t> cancelled;
    // Milliseconds, moved on by the tests themselves. Time stands still between calls unless a
    // test adds to it.
    uint32_t now = 10000;
    uint32_t hardLandings = 0, softLandings = 0;
};

// The order of the members matters: the host exists before the machine that keeps a pointer to it
// and outlives it on the way down.
struct CharMachine : testing::Test {
    Machine states;
    Context context;
    MachineHost host;
    CAvCharMachine machine{&host};

    CharMachine() {
        // State 67, the ground spawn, is left out on purpose for the tests' sake: with no
        // animation for it, loading the model leaves no request behind and a test starts from
        // CHAR_STATE_NONE. States 33 and 36 are missing too, which the death cases rely on.
        for (uint32_t s : {0u, 29u, 31u, 32u, 34u, 35u, 37u, 38u, 46u, 47u, 50u, 51u, 57u, 58u, 60u, 68u, 78u, 84u})
            states.Add(s);
        context.machine = &states;
        // Has to come before OnModelChanged, which looks up the state machine through the global
        // context.
        AnimationContextSet(&context);
        machine.OnModelChanged();
    }
    // Runs before the members are destroyed, so the global pointer never refers to a dead context.
    ~CharMachine() override { AnimationContextSet(nullptr); }

    // One frame in the order the tests rely on: the machine decides first, the channels then move
    // their time on, and the requests made in this frame start last. What the channels notice in
    // their update can therefore reach the machine no earlier than the next frame.
    void Frame(float dt = 0.05f) {
        machine.Advance(dt);
        host.channels.Update(dt);
        host.channels.StartRequests();
    }
    FakeModel& Model() { return host.anim.model; }
};

TEST(AvCharMachineTokens, PackLetterToken) {
    // w is the 23rd letter, and upper case counts the same. In field 1 the value moves up by 5
    // bits, so a gives 1 << 5 = 32.
    EXPECT_EQ(PackLetterToken(0, 'w', 0), 23u);
    EXPECT_EQ(PackLetterToken(0, 'W', 0), 23u);
    EXPECT_EQ(PackLetterToken(1, 'a', 0), 1u << 5);
    // Field 2 covers bits 10 to 14. They are cleared before 26 is written, so an old letter cannot
    // mix with the new one, and the bits around them are kept.
    EXPECT_EQ(PackLetterToken(2, 'z', 0xFFFF0000FFFFFFFFull), (0xFFFF0000FFFFFFFFull & ~(0x1Full << 10)) | (26u << 10));
    // A character that is no letter empties the field: 0x37 without its low five bits is 0x20.
    EXPECT_EQ(PackLetterToken(0, '.', 0x37), 0x20u);
    // 0x400 lies in field 2 and does not count here. Field 0 already holds 3 and keeps it, so w is
    // dropped and g (7) goes into field 1.
    EXPECT_EQ(FillLetterFields(0x400 | 3, 'w', 'g'), 0x400u | 3u | (7u << 5));
    EXPECT_EQ(FillLetterFields(0x400 | (2u << 5), 'w', 'g'), 0x400u | 23u | (2u << 5));
    // Bit 8 belongs to field 1, so 0x100 means that field 1 already holds 8. The u still goes into
    // field 0.
    EXPECT_EQ(FillLetterFields(0x100, 'u', '.'), 0x100u | 21u);
    EXPECT_STREQ(reinterpret_cast<const char*>(CharAnimName(0)), reinterpret_cast<const char*>(u"Air Fall"));
    EXPECT_EQ(std::u16string(CharAnimName(161)), u"Water Threaten");
    EXPECT_EQ(std::u16string(CharAnimName(94)), u"Water Idle");
    // 162 is the number of states and also CHAR_STATE_NONE, one past the last name.
    EXPECT_EQ(CharAnimName(162), nullptr);
    EXPECT_EQ(std::u16string(CharTransitionName(1)), u"Land Hard");
}

TEST_F(CharMachine, SpawnEntersStateAndPlaysItsAnimationWithStanceLetter) {
    EXPECT_EQ(machine.GetRequestedState(), CHAR_STATE_NONE);
    states.Add(67);
    // The model is loaded again because the fixture loaded it without state 67. Now the spawn has
    // an animation and is requested.
    machine.OnModelChanged();
    EXPECT_EQ(machine.GetRequestedState(), CHAR_STATE_GROUND_SPAWN);
    host.anim.agentState = 0;
    Frame();
    EXPECT_EQ(machine.GetCurrentState(), CHAR_STATE_GROUND_SPAWN);
    ASSERT_EQ(Model().played.size(), 1u);
    // The state's token has an empty field 0, so the machine fills in the stance letter. The
    // second field stays empty.
    EXPECT_EQ(Model().played[0].request.token, StateToken(67) | 21u);  // 'u'
    EXPECT_FLOAT_NEAR(Model().played[0].request.blendIn, 0.2f);
}

TEST_F(CharMachine, RequestsWhileStunnedAreDropped) {
    host.viewFlags = 1;
    machine.OnModelChanged();
    EXPECT_EQ(machine.GetRequestedState(), CHAR_STATE_NONE);
    machine.PlayDeath(0, 1, 0);
    EXPECT_EQ(machine.GetRequestedState(), CHAR_STATE_NONE);
    machine.BeginKnockdown(nullptr, 0);
    EXPECT_FALSE(machine.RequestState(1, 47, 0, CHAR_TRANSITION_NONE));
    EXPECT_EQ(machine.GetRequestedState(), CHAR_STATE_NONE);
    // A stun clears an earlier request too.
    host.viewFlags = 0;
    machine.PlayDeath(0, 1, 0);
    host.viewFlags = 1;
    // The stun flag is already up, so no new request can take the death's place. CHAR_STATE_NONE
    // afterwards means that BeginStun itself removed the older request.
    machine.BeginStun(1);
    EXPECT_EQ(machine.GetRequestedState(), CHAR_STATE_NONE);
}

TEST_F(CharMachine, LandingHeights) {
    struct Case {
        float height;
        uint32_t transition;
        uint32_t hard, soft;
    } cases[] = {{32.0f, CHAR_TRANSITION_NONE, 0, 0},
                 {33.0f, CHAR_TRANSITION_LAND, 0, 1},
                 {399.0f, CHAR_TRANSITION_LAND, 0, 1},
                 {400.0f, CHAR_TRANSITION_LAND_HARD, 1, 0}};
    // The limits differ at their edges: a fall of exactly 32 is still no landing, while exactly
    // 400, the host's hard landing height, is already a hard one. These machines load no model, as
    // the height and the host are enough for OnLand. The transition is kept as pending for a later
    // state change.
    for (const Case& c : cases) {
        MachineHost h;
        CAvCharMachine m(&h);
        m.OnLand(c.height);
        EXPECT_EQ(m.GetPendingTransition(), c.transition) << c.height;
        EXPECT_EQ(h.hardLandings, c.hard);
        EXPECT_EQ(h.softLandings, c.soft);
    }
}

TEST_F(CharMachine, HardLandingPlaysNamedTransitionOrFallsBackToUnnamed) {
    states.AddTransition(0, 47, u"Land Hard", 0xAA00000);
    states.AddTransition(0, 29, nullptr, 0xBB00000);
    host.anim.agentState = 3;
    machine.RequestState(1, 0, 516, CHAR_TRANSITION_NONE);
    // Enters the fall first. A transition is looked up in the state being left, so without this
    // step there would be nothing to land from.
    Frame();
    ASSERT_EQ(machine.GetCurrentState(), 0u);

    machine.OnLand(500.0f);
    host.anim.agentState = 0;
    Frame();
    // While the transition plays, the target is committed but is not the current state yet. The
    // two getters differ during this time.
    EXPECT_EQ(machine.GetCommittedState(), 47u);
    EXPECT_EQ(Model().played.back().request.token, 0xAA00000u | 21u);
    // The transition is waited for; the idle follows once its animation ends.
    Model().Last()->remaining = 0.0f;
    Frame();
    Frame();
    EXPECT_EQ(machine.GetCurrentState(), 47u);
    EXPECT_EQ(Model().played.back().request.token, StateToken(47) | 21u);

    // No "Land" variant toward 29: the unnamed transition plays.
    MachineHost h;
    CAvCharMachine m(&h);
    m.OnModelChanged();
    h.anim.agentState = 3;
    m.RequestState(1, 0, 516, CHAR_TRANSITION_NONE);
    m.Advance(0.05f);
    m.OnLand(100.0f);
    h.weaponsDrawn = true;
    h.anim.agentState = 0;
    m.Advance(0.05f);
    EXPECT_EQ(m.GetCommittedState(), 29u);
    // Advance only leaves requests with the channels, and StartRequests has not run yet. Not even
    // the fall has reached the model, so the last animation played below is the transition.
    EXPECT_EQ(h.anim.model.played.size(), 0u);
    h.channels.StartRequests();
    EXPECT_EQ(h.anim.model.played.back().request.token, 0xBB00000u | 21u);
}

TEST_F(CharMachine, HitsWithinHalfASecondFlinchOnce) {
    // Agent state 2 is a moving agent, for which a hit plays an additive flinch and requests no
    // state. The flinch goes to the model at once, which is why played grows here without
    // StartRequests.
    host.anim.agentState = 2;
    machine.PlayHit(1, 0, nullptr, 1, 0);
    host.now += 400;
    machine.PlayHit(1, 0, nullptr, 1, 0);
    ASSERT_EQ(Model().played.size(), 1u);
    EXPECT_EQ(Model().played[0].layer, AV_ANIM_LAYER_ADDITIVE);
    // The unarmed stance's letter in the first field, the second empty,
    // played from its start with no blends.
    EXPECT_EQ(Model().played[0].request.token, 0x0000004A8E1C2000ull | 21u);
    EXPECT_EQ(AvFlinchToken(AV_STANCE_HEAVY), 0x0000004A8E1C2000ull | 8u);
    EXPECT_FLOAT_NEAR(Model().played[0].request.start, 0.0f);
    EXPECT_FLOAT_NEAR(Model().played[0].request.blendIn, 0.0f);
    EXPECT_FLOAT_NEAR(Model().played[0].request.blendOut, 0.0f);
    // Now 500 ms after the first flinch, which is enough: 400 ms was too early, exactly half a
    // second is not. The hit that was dropped at 400 ms did not restart the wait.
    host.now += 100;
    machine.PlayHit(1, 0, nullptr, 1, 0);
    EXPECT_EQ(Model().played.size(), 2u);
    EXPECT_EQ(machine.GetRequestedState(), CHAR_STATE_NONE);

    // Resting: the big reaction, suppressed while it is requested.
    host.anim.agentState = 0;
    // No time has passed since the last flinch, so the half-second limit does not hold back the
    // reaction of a resting character.
    machine.PlayHit(1, 0, nullptr, 1, 0);
    EXPECT_EQ(machine.GetRequestedState(), CHAR_STATE_GROUND_HIT_LARGE);
    EXPECT_EQ(machine.GetRequestedFlags(), 9u);
    machine.PlayHit(1, 0, nullptr, 1, 0x2);
    EXPECT_EQ(machine.GetRequestedState(), CHAR_STATE_GROUND_HIT_LARGE);
}

// A hit neither flinches a moving character nor knocks a resting one while
// it is stunned, for damage flags 2 and 4, or while a state that suppresses
// hit reactions is requested or playing; damage flag 1 does not stop it.
TEST(AvCharMachineHits, ReactUnlessStunnedFlaggedOrInASuppressingState) {
    // In the two state columns 0 stands for no state, so state 0 itself cannot be tested through
    // them.
    struct Case {
        const char* what;
        uint32_t viewFlags, damageFlags;
        uint32_t requested;  // left requested
        uint32_t playing;    // requested and played
        bool reacts;
    } const cases[] = {
        {"plain", 0, 0, 0, 0, true},          {"damage flag 1", 0, 1, 0, 0, true},
        {"stunned", 1, 0, 0, 0, false},       {"damage flag 2", 0, 2, 0, 0, false},
        {"damage flag 4", 0, 4, 0, 0, false}, {"suppressing request", 0, 0, 50, 0, false},
        {"suppressing play", 0, 0, 0, 50, false}, {"plain play", 0, 0, 0, 47, true},
    };
    for (const Case& c : cases)
        for (const bool moving : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (moving ? ", moving" : ", resting"));
            Machine states;
            for (uint32_t s : {0u, 29u, 46u, 47u, 50u})
                states.Add(s);
            Context context;
            context.machine = &states;
            AnimationContextSet(&context);
            MachineHost h;
            CAvCharMachine m(&h);
            m.OnModelChanged();
            if (c.playing) {
                // The agent state, the stun flag and the counts below come after this setup on
                // purpose. A stunned machine would refuse the request, and the animation started
                // here must not be counted as a reaction.
                m.RequestState(1, c.playing, 0, CHAR_TRANSITION_NONE);
                m.Advance(0.05f);
                h.channels.StartRequests();
                ASSERT_EQ(m.GetCurrentState(), c.playing);
            }
            if (c.requested)
                m.RequestState(1, c.requested, 0, CHAR_TRANSITION_NONE);
            const uint32_t requestedBefore = m.GetRequestedState();
            // The animations played so far are the base for the moving case, where a reaction adds
            // exactly one. For the resting case the earlier request is the base: a suppressed hit
            // has to leave it as it was.
            const size_t playedBefore = h.anim.model.played.size();
            h.anim.agentState = moving ? 2 : 0;
            h.viewFlags = c.viewFlags;
            m.PlayHit(1, 0, nullptr, 1, c.damageFlags);
            if (moving)
                EXPECT_EQ(h.anim.model.played.size(), playedBefore + (c.reacts ? 1 : 0));
            else
                EXPECT_EQ(m.GetRequestedState(), c.reacts ? CHAR_STATE_GROUND_HIT_LARGE : requestedBefore);
            // The context belongs to this round of the loop, so the global pointer is taken back
            // before it goes out of scope.
            AnimationContextSet(nullptr);
        }
}

TEST_F(CharMachine, HitPausesTheSource) {
    FakeHost sourceHost;
    CAvCharAnimChannels source(&sourceHost);
    // The source needs a running animation, since the pause works by changing the speed of what it
    // plays.
    source.RequestActionAnimation(0, 0x500, -1.0f, 0, 0, 0);
    source.StartRequests();
    host.sourceChannels = &source;
    // Attack flag 1 selects the big pause, by default 0.2 s for the source. After 0.19 s it still
    // runs; after 0.21 s it is over.
    host.attackFlags = 1;
    machine.PlayHit(1, 0, nullptr, 1, 0);
    EXPECT_FLOAT_NEAR(sourceHost.model.Last()->speed, 0.00001f);
    source.Update(0.19f);
    EXPECT_TRUE(source.IsTimedSpeedRunning());
    source.Update(0.02f);
    EXPECT_FALSE(source.IsTimedSpeedRunning());

    // A small hit pauses the source for 0.08 s; the target pauses for the
    // tweaked time.
    host.attackFlags = 0;
    AvCharMachineGetTweaks().hitPause[AV_HIT_PAUSE_NORMAL_TARGET].duration = 0.1f;
    machine.PlayHit(1, 0, nullptr, 1, 0);
    // The tweaks are shared by the whole process, so they go back to their defaults at once. The
    // pause has already taken its values from PlayHit and keeps them.
    AvCharMachineGetTweaks() = AvCharMachineTweaks{};
    // 0.07 s is still within the source's 0.08 s, and 0.09 s is past it. The target's own channels
    // have not been updated since the hit, so its 0.1 s pause is still whole.
    source.Update(0.07f);
    EXPECT_TRUE(source.IsTimedSpeedRunning());
    EXPECT_TRUE(host.channels.IsTimedSpeedRunning());
    source.Update(0.02f);
    EXPECT_FALSE(source.IsTimedSpeedRunning());

    // The tweaked big pauses hold the source and the target that long, at
    // their speed.
    host.channels.Update(0.2f);
    ASSERT_FALSE(host.channels.IsTimedSpeedRunning());
    host.attackFlags = 1;
    AvCharMachineGetTweaks().hitPause[AV_HIT_PAUSE_BIG_SOURCE] = {0.5f, 0.25f};
    AvCharMachineGetTweaks().hitPause[AV_HIT_PAUSE_BIG_TARGET] = {0.3f, 0.5f};
    machine.PlayHit(1, 0, nullptr, 1, 0);
    AvCharMachineGetTweaks() = AvCharMachineTweaks{};
    EXPECT_FLOAT_NEAR(sourceHost.model.Last()->speed, 0.25f);
    // 0.45 s of 0.5 s, then 0.55 s. Below, the target stands at 0.25 s of 0.3 s and then at 0.35
    // s.
    source.Update(0.45f);
    EXPECT_TRUE(source.IsTimedSpeedRunning());
    source.Update(0.1f);
    EXPECT_FALSE(source.IsTimedSpeedRunning());
    host.channels.Update(0.25f);
    EXPECT_TRUE(host.channels.IsTimedSpeedRunning());
    host.channels.Update(0.1f);
    EXPECT_FALSE(host.channels.IsTimedSpeedRunning());

    FakeHost quietHost;
    CAvCharAnimChannels quiet(&quietHost);
    host.sourceChannels = &quiet;
    // With attack flag 2 and a source that plays nothing, the source gets no timed speed.
    host.attackFlags = 2;
    machine.PlayHit(1, 0, nullptr, 1, 0);
    EXPECT_FALSE(quiet.IsTimedSpeedRunning());
}

TEST_F(CharMachine, LocomotionBySpeedAndThresholds) {
    // Both player limits belong to the faster state: 105 already runs and 280 already sprints. For
    // others the change comes at 120 with the host's species run speed of 100, and even at 5000
    // they stay in state 60.
    struct Case {
        bool player;
        float speed;
        uint32_t state;
    } cases[] = {{true, 50.0f, 78}, {true, 105.0f, 60}, {true, 279.0f, 60}, {true, 280.0f, 68},
                 {false, 119.0f, 78}, {false, 120.0f, 60}, {false, 5000.0f, 60}};
    for (const Case& c : cases) {
        MachineHost h;
        CAvCharMachine m(&h);
        m.OnModelChanged();
        h.player = c.player;
        h.anim.agentState = 2;
        h.speed = c.speed;
        h.hasDirection = true;
        // One Advance both picks and enters the state. There is no state to leave yet, so no
        // transition comes in between.
        m.Advance(0.05f);
        EXPECT_EQ(m.GetCurrentState(), c.state) << c.player << " " << c.speed;
    }
}

TEST_F(CharMachine, SwimmingStraightUpOrDownTakesTheThreeDimensionalDirectionAlone) {
    struct Case {
        uint32_t direction2d, direction3d;
        uint32_t state;
    } cases[] = {
        {AV_TURN_NONE, 8, 138},   // down
        {AV_TURN_NONE, 17, 152},  // up
        {2, 11, 145},             // down and left
        {AV_TURN_NONE, AV_TURN_NONE, 147},  // none: the start's forward
    };
    // All targets are added before the first case runs, so a wrong choice would also find an
    // animation and show up as the wrong state.
    for (const Case& c : cases)
        states.Add(c.state);
    for (const Case& c : cases) {
        MachineHost h;
        CAvCharMachine m(&h);
        m.OnModelChanged();
        h.anim.agentState = 6;
        h.medium = 2;
        h.hasDirection = true;
        h.direction2d = c.direction2d;
        h.direction3d = c.direction3d;
        m.Advance(0.05f);
        EXPECT_EQ(m.GetCurrentState(), c.state) << c.direction2d << " " << c.direction3d;
    }
}

TEST_F(CharMachine, LocomotionRequestsAndFlags) {
    host.anim.agentState = 0;
    Frame();
    EXPECT_EQ(machine.GetCurrentState(), CHAR_STATE_GROUND_IDLE);
    // Idle schedules a fidget in 5 + 15 r seconds.
    ASSERT_FALSE(host.timers.empty());
    // The random value is fixed at 0.5, so the delay is 5 + 15 * 0.5 = 12.5 s, passed in
    // milliseconds.
    EXPECT_EQ(host.timers.back().second, 12500u);
    const size_t played = Model().played.size();
    // The idle goes on without being requested or played again. The long step also takes the time
    // in state past the 2 s needed below.
    Frame(3.0f);
    EXPECT_EQ(Model().played.size(), played);
    EXPECT_EQ(machine.GetRequestedState(), CHAR_STATE_NONE);

    // Once the time in state passes 2 s no lightweight transition is added.
    host.weaponsDrawn = true;
    machine.RequestLocomotion(1, 29);
    EXPECT_EQ(machine.GetRequestedFlags(), 516u);
    EXPECT_EQ(machine.GetRequestedTransition(), CHAR_TRANSITION_NONE);
    host.anim.agentState = 7;
    machine.SetLocomotionTransition(4);
    machine.RequestLocomotion(1, 47);
    // 2564 is 516 with bit 0x800 added. The turn set by SetLocomotionTransition replaces the
    // CHAR_TRANSITION_NONE of the request before.
    EXPECT_EQ(machine.GetRequestedFlags(), 2564u | 0x20u | 0x1000u);
    EXPECT_EQ(machine.GetRequestedTransition(), CHAR_TRANSITION_TURN_180);

    // The fidget follows the idle state.
    host.anim.agentState = 0;
    // Uses the same host and channels as the first machine but has its own request and state, so
    // nothing requested above carries over.
    CAvCharMachine fresh(&host);
    fresh.OnModelChanged();
    fresh.RequestState(1, 47, 516, CHAR_TRANSITION_NONE);
    fresh.Advance(0.05f);
    // Key 0 is the fidget's timer, the same key that a death cancels. State 45 has no animation
    // here, and it is requested all the same.
    fresh.OnTimer(0);
    EXPECT_EQ(fresh.GetRequestedState(), CHAR_STATE_GROUND_FIDGET);
    EXPECT_EQ(fresh.GetRequestedFlags(), 24u);
}

TEST_F(CharMachine, LightweightTransitionEarlyInState) {
    host.anim.agentState = 0;
    // No frame has run, so the time in state is 0 and the lightweight transition is added.
    machine.RequestLocomotion(1, 47);
    EXPECT_EQ(machine.GetRequestedTransition(), CHAR_TRANSITION_LIGHTWEIGHT);
    // The model token changed when the machine was loaded.
    EXPECT_EQ(machine.GetRequestedFlags(), 516u | 0x400u);
}

TEST_F(CharMachine, DeathStates) {
    // Flag 0x20 goes before everything else: it gives 38 even for kind 2 in water. Without it,
    // water gives 84. On the ground, kind 2 gives 32, and otherwise the damage type chooses: 0
    // gives 31, 2 gives 34 and 3 gives 35.
    struct Case {
        uint32_t kind, damageType, flags, medium;
        uint32_t state;
    } cases[] = {
        {0, 0, 0, 0, 31}, {0, 2, 0, 0, 34},    {0, 3, 0, 0, 35},   {0, 4, 0, 0, 37}, {0, 1, 0, 0, 37},
        {2, 0, 0, 0, 32}, {0, 0, 0x20, 0, 38}, {0, 0, 0x8, 0, 37}, {0, 0, 0, 2, 84}, {2, 0, 0x20, 2, 38},
    };
    // 36 and 33 have no animation here and fall back to 37.
    for (const Case& c : cases) {
        MachineHost h;
        CAvCharMachine m(&h);
        m.OnModelChanged();
        h.medium = c.medium;
        m.PlayDeath(c.kind, c.damageType, c.flags);
        EXPECT_EQ(m.GetRequestedState(), c.state) << c.kind << " " << c.damageType << " " << c.flags;
        EXPECT_EQ(m.GetRequestedFlags(), 129u);
        // Exactly one timer is cancelled, the fidget's, so an idle gesture cannot come up after
        // the death.
        EXPECT_EQ(h.cancelled, std::vector<uint32_t>{0});
    }
    host.deathOverride = true;
    // Leaves a base animation waiting, so that the check below can tell that the death removed it
    // although it requested no state of its own.
    host.channels.RequestBaseAnimation(0x900, -1, 0, 0, Quat{0, 0, 0, 1}, 0);
    machine.PlayDeath(0, 0, 0);
    EXPECT_EQ(machine.GetRequestedState(), CHAR_STATE_NONE);
    EXPECT_FALSE(host.channels.HasPendingBase());
}

TEST_F(CharMachine, ServerValuesOutOfRangeAreDropped) {
    machine.BeginEvade(8);
    EXPECT_EQ(machine.GetRequestedState(), CHAR_STATE_NONE);
    // Eight directions are accepted, 0 to 7, and neighbours share a state: 3 gives 42 on the
    // ground, and 7 gives 90 in water.
    machine.BeginEvade(3);
    EXPECT_EQ(machine.GetRequestedState(), 42u);
    host.medium = 2;
    machine.BeginEvade(7);
    EXPECT_EQ(machine.GetRequestedState(), 90u);
    host.medium = 0;

    // A value out of range still ends in a revive. A player gets 58 here; the later cases show
    // that other characters get 57 after state 1 and 58 after state 2.
    machine.PlayRevive(9);
    EXPECT_EQ(machine.GetRequestedState(), CHAR_STATE_GROUND_RECOVER_DOWNED);
    host.player = false;
    machine.PlayRevive(1);
    EXPECT_EQ(machine.GetRequestedState(), CHAR_STATE_GROUND_RECOVER_BACK);
    machine.PlayRevive(2);
    EXPECT_EQ(machine.GetRequestedState(), CHAR_STATE_GROUND_RECOVER_DOWNED);

    // The fake knows emote 7 alone and has no skill by default. When the host gives no animation,
    // nothing is left pending.
    machine.PlayEmote(8, 0);
    EXPECT_FALSE(host.channels.HasPendingAction());
    machine.PlaySkillAnimation(1, 0);
    EXPECT_FALSE(host.channels.HasPendingAction());
    // A movement direction out of range counts as none.
    host.anim.agentState = 2;
    host.hasDirection = true;
    host.direction2d = 40;
    host.speed = 50.0f;
    CAvCharMachine fresh(&host);
    fresh.OnModelChanged();
    // Direction 40 is dropped and the first direction is used instead, so a speed of 50 leads to
    // state 78, the same as for plain forward movement.
    fresh.Advance(0.05f);
    EXPECT_EQ(fresh.GetCurrentState(), 78u);
}

TEST_F(CharMachine, KnockdownDirections) {
    // In mode 0 a source in front gives 51, and one behind or none gives 50. Mode 1 turns this
    // around. There, moving straight forward (direction 0) gives 51 even with the source in front,
    // while direction 2 does not change the result.
    struct Case {
        uint32_t mode;
        bool source, front, moving;
        uint32_t direction;
        uint32_t state;
    } cases[] = {
        {0, false, false, false, 0, 50}, {0, true, true, false, 0, 51}, {0, true, false, false, 0, 50},
        {1, false, false, false, 0, 51}, {1, true, true, false, 0, 50}, {1, true, true, true, 2, 50},
        {1, true, true, true, 0, 51},
    };
    for (const Case& c : cases) {
        MachineHost h;
        CAvCharMachine m(&h);
        h.inFront = c.front;
        h.anim.agentState = 2;
        h.hasDirection = c.moving;
        h.direction2d = c.direction;
        h.dead = true;  // keeps locomotion out
        // The machine takes the movement direction from the host in Advance, so a frame has to
        // pass before the knockdown can use it.
        m.Advance(0.05f);
        // The pointer has to be something other than null and nothing more: the fake's IsInFront
        // ignores it and answers from its field.
        m.BeginKnockdown(c.source ? reinterpret_cast<IAvAgent*>(&h) : nullptr, c.mode);
        EXPECT_EQ(m.GetRequestedState(), c.state) << c.mode << c.source << c.front << c.moving << c.direction;
    }
}

TEST_F(CharMachine, KnockbackFallsForwardWhenPushedFromTheFrontOrPulledFromBehind) {
    // From the front, a distance above 0 gives the forward state; from behind, a distance of 0 or
    // less does. A missing source counts as behind, whatever IsInFront would say. The distance is
    // not rounded: 0.5 from the front gives 49, while 0 gives 48. Water swaps 48 and 49 for 95 and
    // 96.
    struct Case {
        bool source, front;
        float distance;
        uint32_t medium, state;
    } cases[] = {
        {true, true, 100.0f, 0, 49},  {true, true, 0.0f, 0, 48},    {true, false, -50.0f, 0, 49},
        {true, false, 0.0f, 0, 49},   {true, false, 100.0f, 0, 48}, {false, true, 100.0f, 0, 48},
        {false, true, -1.0f, 0, 49},  {true, true, 100.0f, 2, 96},  {true, false, 100.0f, 2, 95},
        {true, true, 0.5f, 0, 49},    {true, false, 0.5f, 0, 48},
    };
    for (const Case& c : cases) {
        MachineHost h;
        CAvCharMachine m(&h);
        h.inFront = c.front;
        h.medium = c.medium;
        m.BeginKnockback(c.source ? reinterpret_cast<IAvAgent*>(&h) : nullptr, c.distance);
        EXPECT_EQ(m.GetRequestedState(), c.state) << c.source << c.front << c.distance << c.medium;
        EXPECT_EQ(m.GetRequestedFlags(), 1u) << c.source << c.front << c.distance << c.medium;
    }
}

TEST_F(CharMachine, KnockdownRecoveryAndReviveGetUpByHowTheCharacterFell) {
    host.dead = true;  // keeps locomotion out
    // Mode 1 from the front while moving right: the backward knockdown.
    host.inFront = true;
    host.anim.agentState = 2;
    host.hasDirection = true;
    host.direction2d = 6;
    Frame();
    machine.BeginKnockdown(reinterpret_cast<IAvAgent*>(&host), 1);
    EXPECT_EQ(50u, machine.GetRequestedState());
    EXPECT_EQ(129u, machine.GetRequestedFlags());
    // The recovery depends on the knockdown that is playing, so the requested state has to be
    // entered first. 50 is followed by 57, and 51 by 59.
    Frame();
    ASSERT_EQ(50u, machine.GetCurrentState());
    machine.PlayKnockdownRecover();
    EXPECT_EQ(57u, machine.GetRequestedState());
    EXPECT_EQ(8u, machine.GetRequestedFlags());
    machine.BeginKnockdown(nullptr, 1);
    Frame();
    ASSERT_EQ(51u, machine.GetCurrentState());
    machine.PlayKnockdownRecover();
    EXPECT_EQ(59u, machine.GetRequestedState());
    EXPECT_EQ(8u, machine.GetRequestedFlags());

    const struct {
        uint32_t previous;
        bool player;
        uint32_t medium, state;
        // Errors logged: a previous health state out of range is reported once and still leads to
        // a revive.
        size_t errors;
    } revives[] = {
        {1, true, 0, 58, 0}, {1, false, 0, 57, 0}, {2, false, 0, 58, 0}, {2, true, 0, 58, 0},
        {9, true, 0, 58, 1}, {9, false, 0, 57, 1}, {1, true, 2, CHAR_STATE_NONE, 0},
    };
    // A revive ends the state it leaves, also under water where it plays none.
    machine.Reset();
    machine.PlayDeath(1, 1, 0);
    Frame();
    ASSERT_EQ(37u, machine.GetCurrentState());
    host.medium = 2;
    machine.PlayRevive(1);
    Frame();
    // No new state was requested, so the death can have ended only through the revive itself.
    EXPECT_EQ(CHAR_STATE_NONE, machine.GetCurrentState());
    host.medium = 0;
    for (const auto& r : revives) {
        TestSupport::CLogLines log;
        // Starts each row without a request, so a state left by the row before cannot pass for
        // this row's result.
        machine.Reset();
        host.player = r.player;
        host.medium = r.medium;
        machine.PlayRevive(r.previous);
        EXPECT_EQ(r.state, machine.GetRequestedState()) << r.previous << r.player << r.medium;
        if (r.state != CHAR_STATE_NONE)
            EXPECT_EQ(8u, machine.GetRequestedFlags()) << r.previous << r.player;
        EXPECT_EQ(r.errors, log.Count(LOG_ERROR)) << r.previous << r.player << r.medium;
    }
}

TEST_F(CharMachine, FullBodyActionEndsTheStateAndClearsRequests) {
    host.anim.agentState = 0;
    machine.RequestState(1, 47, 0x80, CHAR_TRANSITION_NONE);
    Frame();
    ASSERT_EQ(machine.GetCurrentState(), 47u);
    // Left waiting so that the emote has something to clear.
    machine.RequestState(1, 29, 0, CHAR_TRANSITION_NONE);
    machine.PlayEmote(7, 1500);
    EXPECT_EQ(machine.GetRequestedState(), CHAR_STATE_NONE);
    EXPECT_TRUE(host.channels.IsBaseFinished());
    const AnimChannel& pending = host.channels.GetPendingAction();
    // The token comes through unchanged although its field 0 is empty: an emote gets no stance
    // letter, unlike the skill animation in the next test.
    EXPECT_EQ(pending.token, 0x7700u);
    // The offset is given in milliseconds and the channel takes seconds, so 1500 becomes 1.5. The
    // fake's emote has no timing, which gives the 0.25 s blend.
    EXPECT_FLOAT_NEAR(pending.start, 1.5f);
    EXPECT_FLOAT_NEAR(pending.blendIn, 0.25f);
    Frame();
    EXPECT_EQ(machine.GetCurrentState(), CHAR_STATE_NONE);
    // No locomotion while the full-body action runs.
    Frame();
    EXPECT_EQ(machine.GetRequestedState(), CHAR_STATE_NONE);
    EXPECT_EQ(machine.GetCommittedState(), CHAR_STATE_NONE);
}

TEST_F(CharMachine, SkillAnimationSteps) {
    host.hasSkill = true;
    host.skill.token = 0x4400;
    host.skill.chargeStep = 1;
    host.skill.lastStep = 2;
    host.skill.stepCount = 3;
    host.skill.flags = 1;
    host.skill.stepSpeed[0] = 1.5f;
    host.skill.stepSpeed[2] = 0.5f;
    host.anim.agentState = 2;
    machine.PlaySkillAnimation(5, 0);
    const AnimChannel& pending = host.channels.GetPendingAction();
    // Both letter fields of 0x4400 are empty. Field 0 gets the stance's u and field 1 stays empty.
    EXPECT_EQ(pending.token, 0x4400u | 21u);
    EXPECT_EQ(pending.requestedMode, 1u);
    EXPECT_EQ(pending.flags, 264u);
    EXPECT_FLOAT_NEAR(pending.start, -1.0f);
    // The step's own speed times the attack speed: 1.5 * 2.
    EXPECT_FLOAT_NEAR(pending.speed, 3.0f);
    host.channels.StartRequests();
    // A later step changes the animation that is already running instead of requesting a new one,
    // so its effect shows without StartRequests. Step 2 is the last one: the animation is no
    // longer open-ended, and its speed becomes 0.5 * 2 = 1.
    machine.PlaySkillAnimation(5, 2);
    EXPECT_FALSE(host.channels.GetAction().flags & AV_ANIM_OPEN_ENDED);
    EXPECT_FLOAT_NEAR(host.channels.GetAction().speed, 1.0f);
}

}  // namespace

namespace {

// A skill order's animation data as the machine plays it: the skill's
// token, the first charge step and the last step, the steps' own speeds
// (missing or broken ones play at 1) and the sequence's blend times.
TEST(CharMachineSkillData, AnOrdersAnimationGivesTokenStepsSpeedsAndBlends) {
    static constexpr Content::TypeRecord ABILITY_RECORD = {0, u"SkillAbility", 0, 0, nullptr, 0, nullptr};
    Content::CSkillAbility ability{};
    ability.m_record = &ABILITY_RECORD;
    ability.m_Animation = 0x4400;
    Content::CSkillDef skill{};
    skill.m_TypePart = &ability;
    // Timed at speed 1.5, charge (no speed), timed at a broken speed, charge
    // at 0.5.
    const float speeds[4] = {1.5f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f};
    const uint8_t types[4] = {0, 1, 0, 1};
    uint8_t steps[4 * CharCommon::SKILL_ANIM_STEP_BYTES] = {};
    for (uint32_t i = 0; i < 4; ++i) {
        uint8_t* step = steps + i * CharCommon::SKILL_ANIM_STEP_BYTES;
        step[0] = types[i];
        // The speed starts at byte 1 of the step and so is not aligned for a float; memcpy writes
        // it without that need.
        memcpy(step + 1, &speeds[i], 4);
        step[9] = step[13] = 100;
    }
    const CharCommon::AbilityAnimationRecord record = {4, steps, 0, nullptr, 0, nullptr};
    CharCommon::CSkillAnimationData data;
    ASSERT_TRUE(data.InitWithRecord(&skill, 0, &record));
    PackAnimSequence sequence{};
    sequence.blendIn = 0.15f;
    sequence.blendOut = 0.25f;
    AvSkillAnimation out;
    AvSkillAnimationFromData(data, &sequence, &out);
    EXPECT_EQ(0x4400u, out.token);
    EXPECT_EQ(1u, out.flags);
    // Steps 1 and 3 are both charge steps, and the first one counts. The last step is an index,
    // one less than the count of 4.
    EXPECT_EQ(1u, out.chargeStep);
    EXPECT_EQ(3u, out.lastStep);
    EXPECT_EQ(4u, out.stepCount);
    // The charge step without a speed and the one with NaN both play at 1; the other two keep
    // their values.
    const float played[4] = {1.5f, 1.0f, 1.0f, 0.5f};
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_FLOAT_NEAR(played[i], out.stepSpeed[i]) << i;
    EXPECT_FLOAT_NEAR(0.15f, out.blendIn);
    EXPECT_FLOAT_NEAR(0.25f, out.blendOut);
    // Without a sequence, no blends (nothing kept from the last call).
    AvSkillAnimationFromData(data, nullptr, &out);
    EXPECT_FLOAT_NEAR(0.0f, out.blendIn);
    EXPECT_FLOAT_NEAR(0.0f, out.blendOut);
    // Blend times that are no time play without a blend.
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (const float broken : {-1.0f, inf, nan}) {
        sequence.blendIn = sequence.blendOut = broken;
        AvSkillAnimationFromData(data, &sequence, &out);
        EXPECT_FLOAT_NEAR(0.0f, out.blendIn) << broken;
        EXPECT_FLOAT_NEAR(0.0f, out.blendOut) << broken;
    }
    // Steps past the speeds the machine keeps are counted, not read.
    uint8_t many[(AV_SKILL_ANIM_MAX_STEPS + 1) * CharCommon::SKILL_ANIM_STEP_BYTES] = {};
    const CharCommon::AbilityAnimationRecord long_ = {AV_SKILL_ANIM_MAX_STEPS + 1, many, 0, nullptr, 0, nullptr};
    ASSERT_TRUE(data.InitWithRecord(&skill, 0, &long_));
    AvSkillAnimationFromData(data, nullptr, &out);
    // Nine steps give the last index 8, which equals the size of the speed array. The index can
    // therefore lie outside stepSpeed and has to be checked before it is used there. The last
    // speed kept is 1, because the steps are all zero bytes.
    EXPECT_EQ(AV_SKILL_ANIM_MAX_STEPS, out.lastStep);
    EXPECT_FLOAT_NEAR(1.0f, out.stepSpeed[AV_SKILL_ANIM_MAX_STEPS - 1]);
    // No steps: the last step is the first.
    const CharCommon::AbilityAnimationRecord none = {0, nullptr, 0, nullptr, 0, nullptr};
    ASSERT_TRUE(data.InitWithRecord(&skill, 0, &none));
    AvSkillAnimationFromData(data, nullptr, &out);
    EXPECT_EQ(0u, out.lastStep);
    EXPECT_EQ(0u, out.stepCount);
    // One timed step, no sequence: no charge step, no blends.
    const CharCommon::AbilityAnimationRecord one = {1, steps, 0, nullptr, 0, nullptr};
    // Reads the first of the four steps built above, a timed one. With no charge step the flag is
    // clear as well, and chargeStep holds SKILL_ANIM_NONE instead of an index.
    ASSERT_TRUE(data.InitWithRecord(&skill, 0, &one));
    AvSkillAnimationFromData(data, nullptr, &out);
    EXPECT_EQ(0u, out.flags);
    EXPECT_EQ(CharCommon::SKILL_ANIM_NONE, out.chargeStep);
    EXPECT_EQ(0u, out.lastStep);
    EXPECT_EQ(1u, out.stepCount);
    EXPECT_FLOAT_NEAR(0.0f, out.blendIn);
    EXPECT_FLOAT_NEAR(0.0f, out.blendOut);
}

}  // namespace
