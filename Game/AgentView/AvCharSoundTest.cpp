/*
 * Tests CAvCharSound against fakes that log calls and answer from plain fields. GameAudio installs
 * itself as the audio context, Model hands out recording scripts, and Host reports whatever the
 * test has set. A test changes the fields, drives the view through ReadScript, Advance or an
 * event, and then reads the tokens, floats and call logs. ReadScript loads the identity values,
 * but equipment and movement values need an Advance after it. Script pointers must be fetched
 * again after each ReadScript, because the view releases the old script.
 */
#include "Game/AgentView/AvCharSound.h"

#include "Engine/Audio/AuEmitter.h"
#include "Engine/Audio/AuScriptTestSupport.h"
#include "Game/AgentView/AgentViewConst.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace AgentView;
using AuTest::RecordingScript;

using Emitter = AuTest::EmitterStub;

// Must be built before a CAvCharSound and destroyed after it, because the view's destructor still
// calls the context. The calls are logged in order and nothing is acted on.
class GameAudio final : public Au::IAuContext {
public:
    GameAudio() { AuContextSet(this); }
    ~GameAudio() override { AuContextSet(nullptr); }
    void PlayCue(uint32_t cue) override { cues.push_back(cue); }
    void RegisterCombatant(Au::IAuAgent* agent) override { updated.push_back(agent); }
    void RegisterEnemy(Au::IAuAgent* agent) override { hostile.push_back(agent); }
    void UnregisterCombatant(Au::IAuAgent* agent) override { removed.push_back(agent); }
    void SetHealth(float fraction, bool dead) override {
        health = fraction;
        healthDead = dead;
    }
    bool IsArmorDebugging() override { return debug[DEBUG_ARMOR]; }
    bool IsCombatDebugging() override { return debug[DEBUG_HIT]; }
    bool IsTerrainDebugging() override { return debug[DEBUG_TERRAIN]; }
    enum { DEBUG_ARMOR, DEBUG_HIT, DEBUG_TERRAIN };

    std::vector<uint32_t> cues;
    std::vector<Au::IAuAgent*> updated, hostile, removed;
    // Lies outside the range of a real fraction, so a test can tell that no health was reported.
    float health = -1.0f;
    bool healthDead = false;
    bool debug[3] = {false, false, false};
};

class Model final : public IAvSoundModel {
public:
    bool IsReady() override { return ready; }
    Audio::IEmitter* GetSoundEmitter() override {
        // Counts the reference handed to the view, so a test can check that it is given back.
        emitter.AddRef();
        return &emitter;
    }
    Audio::IScript* GetAudioScript() override {
        if (!hasScript)
            return nullptr;
        ++scriptsHanded;
        // The log belongs to the model and outlives the script, so a script's release can still be
        // checked after it is gone. The script member does not own what it points to.
        script = new RecordingScript(&calls, true);
        // Gives PlayHit an attacker size to copy when this model belongs to the attacker.
        script->SetPropertyToken(AV_SOUND_SIZE, TokenFromStringA("big"));
        return script;
    }
    bool IsAudible() override { return audible; }
    void SetAudible(bool value) override { audible = value; }
    // Looks in the map, while GetProperties returns the separate list. Different values in the two
    // show which way the view took.
    uint64_t GetPropertyToken(uint64_t key, uint64_t fallback) override {
        auto it = properties.find(key);
        return it == properties.end() ? fallback : it->second;
    }
    void GetProperties(std::vector<AvModelProperty>* out) override { *out = list; }

    bool ready = true, hasScript = true, audible = false;
    int scriptsHanded = 0;
    Emitter emitter;
    std::vector<std::string> calls;
    RecordingScript* script = nullptr;
    std::map<uint64_t, uint64_t> properties;
    std::vector<AvModelProperty> list;
};

// The defaults describe a hostile player who is not controlled, holds a main-hand weapon, uses no
// skill and is in a state that counts as moving. The level is 12 and the effective level 10, so a
// mix-up would show.
class Host final : public IAvCharSoundHost {
public:
    IAvSoundModel* GetSoundModel() override { return hasModel ? &model : nullptr; }
    bool HasComposite() override { return composite; }
    bool IsControlled() override { return controlled; }
    bool IsPlayer() override { return player; }
    bool IsDead() override { return dead; }
    bool GetAttitudeTowardControlled(uint32_t* out) override {
        *out = attitude;
        return hasControlled;
    }
    uint32_t GetLevel() override { return 12; }
    uint32_t GetEffectiveLevel() override { return 10; }
    uint32_t GetActiveSkillSlot() override { return skillSlot; }
    Vec3 GetPosition() override { return {1, 2, 3}; }
    Vec3 GetVelocity() override { return velocity; }
    // Fills the outputs even when it returns false, so the view has to put its own defaults back.
    bool GetSpecies(float* value, uint64_t* token) override {
        *value = 0.5f;
        *token = 77;
        return species;
    }
    uint32_t GetProfession() override { return 3; }
    uint32_t GetRace() override { return race; }
    uint32_t GetSex() override { return 1; }
    // Writes a type even for an empty hand, so the view must go by the return value.
    bool GetActiveWeapon(bool offHand, uint32_t* type) override {
        *type = offHand ? 4 : 2;
        return offHand ? offWeapon : mainWeapon;
    }
    // The skill number doubles as the weapon kind, and skill 0 has no definition: PlayHit(7, ...)
    // yields kind 7.
    bool GetSkillWeaponKind(uint32_t skill, uint32_t* kind) override {
        *kind = skill;
        return skill != 0;
    }
    bool IsTargetSelection() override { return targetSelection; }
    uint32_t GetAgentState() override { return agentState; }
    uint32_t GetMedium() override { return medium; }
    bool IsAtWaterSurface() override { return atSurface; }
    float GetReferenceSpeed() override { return referenceSpeed; }
    uint64_t GetSurfaceToken() override { return surface; }
    bool IsInLifeForce() override { return lifeForce; }
    bool GetHealth(float* current, float* maximum) override {
        *current = healthCurrent;
        *maximum = healthMaximum;
        return true;
    }
    CAvCharSound* GetSoundOf(IAvAgent* agent) override {
        auto it = views.find(agent);
        return it == views.end() ? nullptr : it->second;
    }
    Audio::IScript* CreateVoiceScript(const wchar* name, Audio::IEmitter* emitter, uint64_t group) override {
        // The view should pass the emitter it took from the model, so tests with a model call
        // ReadScript before playing a voice.
        EXPECT_EQ(emitter, hasModel ? &model.emitter : nullptr);
        voiceNames.push_back(std::u16string(name));
        groups.push_back(group);
        lastVoice = new RecordingScript(&voiceCalls, true);
        return lastVoice;
    }
    void WriteDebugLine(const char* line) override { lines.push_back(line); }

    Model model;
    bool hasModel = true, composite = false, controlled = false, player = true, dead = false;
    bool hasControlled = true, species = false, mainWeapon = true, offWeapon = false;
    bool targetSelection = false, atSurface = false, lifeForce = false;
    uint32_t attitude = 1, skillSlot = 17, race = 2, agentState = 2, medium = 0;
    Vec3 velocity{0, 0, 0};
    float referenceSpeed = 300.0f;
    float healthCurrent = 30.0f, healthMaximum = 120.0f;
    uint64_t surface = 0;
    std::map<IAvAgent*, CAvCharSound*> views;
    std::vector<std::u16string> voiceNames;
    std::vector<uint64_t> groups;
    std::vector<std::string> voiceCalls;
    RecordingScript* lastVoice = nullptr;
    std::vector<std::string> lines;
};

// Makes distinct pointers that serve as map keys and are not dereferenced. Agent(1) is address 64;
// n must not be 0, which would give null.
IAvAgent* Agent(uintptr_t n) {
    return reinterpret_cast<IAvAgent*>(n * 64);
}

// A missing key reads as all ones, which keeps "never written" apart from a token written as 0.
uint64_t Token(RecordingScript* script, uint64_t key) {
    auto it = script->tokens.find(key);
    return it == script->tokens.end() ? ~0ull : it->second;
}
// A missing key reads as -1, which keeps it apart from a written 0.
float Float(RecordingScript* script, uint64_t key) {
    auto it = script->floats.find(key);
    return it == script->floats.end() ? -1.0f : it->second;
}

// Members are destroyed in reverse order, so the view goes first, while the host and the audio
// context it calls are still there.
class CharSoundTest : public testing::Test {
protected:
    // The cast holds because Model hands out nothing but RecordingScript objects. The result is
    // null before a script is loaded.
    RecordingScript* Script() { return static_cast<RecordingScript*>(sound.GetScript()); }

    GameAudio audio;
    Host host;
    CAvCharSound sound{&host};
};

TEST_F(CharSoundTest, ScriptIdentityParameters) {
    struct Case {
        bool controlled, player, species;
        uint64_t kind;
    } cases[] = {
        {true, true, false, AV_SOUND_KIND_CONTROLLED},
        {false, true, true, AV_SOUND_KIND_PLAYER},
        {false, false, true, AV_SOUND_KIND_MONSTER},
    };
    for (const Case& c : cases) {
        host.controlled = c.controlled;
        host.player = c.player;
        host.species = c.species;
        sound.ReadScript();
        ASSERT_NE(Script(), nullptr);
        EXPECT_EQ(Token(Script(), AV_SOUND_AGENT_KIND), c.kind);
        EXPECT_EQ(host.model.audible, c.controlled);
        EXPECT_FLOAT_NEAR(Float(Script(), AV_SOUND_SPECIES_VALUE), c.species ? 0.5f : 1.0f);
        // Host writes 77 in all three cases, so the expected 0 shows that the view discards it
        // when there is no species.
        EXPECT_EQ(Token(Script(), AV_SOUND_SPECIES_TOKEN), c.species ? 77u : 0u);
        EXPECT_EQ(Token(Script(), AV_SOUND_PROFESSION), ProfessionToken(3));
        EXPECT_EQ(Token(Script(), AV_SOUND_RACE), RaceToken(2));
        EXPECT_EQ(Token(Script(), AV_SOUND_SEX), SexToken(1));
    }
    // One registration for each of the three reads, although the agent is the same.
    EXPECT_EQ(audio.updated.size(), 3u);
    // Each read released the script and emitter it held.
    EXPECT_EQ(host.model.emitter.refs, 1);

    // The first argument is the low half, so 0x22 ends up in the lower 32 bits and 0x11 above it.
    sound.SetScriptValue(0x22, 0x11);
    EXPECT_EQ(Token(Script(), AV_SOUND_SPECIES_TOKEN), 0x0000001100000022u);
    sound.PlayScriptEvent(5, 1);
    EXPECT_EQ(host.model.calls.back(), "cue " + std::to_string(0x100000005ull));
}

TEST_F(CharSoundTest, ScriptWaitsForTheModelAndAModelWithoutOneIsNotAskedAgain) {
    host.model.ready = false;
    // The model is not ready, so the request stays open and the next Advance tries again.
    sound.ReadScript();
    EXPECT_EQ(sound.GetScript(), nullptr);
    host.model.ready = true;
    host.model.hasScript = false;
    // This call finds the model ready but without a script and closes the request; the second one
    // must not open it again.
    sound.Advance(0.1f);
    sound.Advance(0.1f);
    EXPECT_EQ(sound.GetScript(), nullptr);
    host.model.hasScript = true;
    // The model has a script by now, but Advance does not ask until ReadScript clears the request
    // flag.
    sound.Advance(0.1f);
    EXPECT_EQ(sound.GetScript(), nullptr);
    sound.ReadScript();
    EXPECT_NE(sound.GetScript(), nullptr);
    EXPECT_EQ(host.model.scriptsHanded, 1);
}

TEST_F(CharSoundTest, VoicePriorities) {
    // The ranks decide: 4 after 2 is dropped (2 < 3), 0 after 1 replaces it (1 > 0), and 4 after 4
    // replaces it because a tie is enough.
    struct Case {
        uint32_t playing, next;
        bool replaced;
    } cases[] = {
        {2, 4, false}, {4, 0, false}, {3, 0, false}, {1, 0, true}, {5, 4, true},
        {6, 2, true},  {4, 4, true},  {0, 3, true},  {4, 2, true},
    };
    sound.ReadScript();
    for (const Case& c : cases) {
        // Leaves no line playing, so the first line of each case starts whatever its rank.
        sound.StopVoice();
        sound.PlayVoice(u"first", c.playing);
        // A replaced voice is freed, so its successor may take its address:
        // the scripts made tell the replacement.
        const size_t made = host.voiceNames.size();
        sound.PlayVoice(u"second", c.next);
        EXPECT_EQ(host.voiceNames.size() != made, c.replaced) << c.playing << " then " << c.next;
        EXPECT_EQ(sound.GetVoice(), host.lastVoice);
        EXPECT_EQ(sound.GetVoicePriority(), c.replaced ? c.next : c.playing);
    }
    // Dropped lines make no script; only type 3 lines join the group.
    ASSERT_EQ(host.groups.size(), 15u);
    for (size_t i = 0; i < host.groups.size(); ++i)
        EXPECT_EQ(host.groups[i], i == 2 || i == 12 ? AV_SOUND_VOICE_GROUP : 0u) << i;
    sound.PlayVoice(u"grouped", 3);
    // A null name returns before a script is made, so "grouped" stays the last name.
    sound.PlayVoice(nullptr, 5);
    EXPECT_EQ(host.voiceNames.back(), u"grouped");
}

TEST_F(CharSoundTest, VoiceParameterFollowsTheLine) {
    sound.ReadScript();
    sound.PlayVoice(u"line", 0);
    EXPECT_FLOAT_NEAR(Float(Script(), AV_SOUND_VOICE), 1.0f);
    EXPECT_EQ(host.voiceCalls.back(), "start");

    // An emote's end stops only lines of type 0.
    sound.PlayVoice(u"held", 2);
    // The playing line has priority 2, so it must survive this call.
    sound.StopVoiceUnlessHeld();
    EXPECT_NE(sound.GetVoice(), nullptr);
    sound.StopVoice();
    EXPECT_EQ(sound.GetVoice(), nullptr);
    // With no voice left, the part of Advance that handles an ended line does not run, so the
    // parameter keeps its 1.
    sound.Advance(0.1f);
    EXPECT_FLOAT_NEAR(Float(Script(), AV_SOUND_VOICE), 1.0f);

    sound.PlayVoice(u"emote", 0);
    sound.StopVoiceUnlessHeld();
    EXPECT_EQ(sound.GetVoice(), nullptr);

    sound.PlayVoice(u"done", 1);
    // Makes the script report that it is no longer playing, as a line does at its end.
    host.lastVoice->started = false;
    sound.Advance(0.1f);
    EXPECT_EQ(sound.GetVoice(), nullptr);
    EXPECT_FLOAT_NEAR(Float(Script(), AV_SOUND_VOICE), 0.0f);
}

// The first hit at 0 seconds and the second at 7 show that a hit restarts the 8 seconds instead of
// adding to what is left.
TEST_F(CharSoundTest, HitByTheControlledCharacterIsHeardForEightSeconds) {
    Host controlledHost;
    controlledHost.controlled = true;
    CAvCharSound controlled(&controlledHost);
    // Each host must know the other view, because PlayHit looks up the attacker through the host
    // of the one hit.
    host.views[Agent(1)] = &controlled;
    controlledHost.views[Agent(2)] = &sound;

    sound.PlayHit(0, Agent(1), 1, 0);
    EXPECT_FLOAT_NEAR(sound.GetCombatTime(), 8.0f);
    EXPECT_FLOAT_NEAR(controlled.GetCombatTime(), 8.0f);
    EXPECT_TRUE(host.model.audible);
    EXPECT_EQ(audio.hostile, std::vector<Au::IAuAgent*>{&sound});

    for (int i = 0; i < 7; ++i)
        sound.Advance(1.0f);
    sound.PlayHit(0, Agent(1), 1, 0);
    // Both timers reach 0 in the eighth call. The model is still audible after it, because the
    // switch-off comes in a later call.
    for (int i = 0; i < 8; ++i)
        sound.Advance(1.0f);
    EXPECT_TRUE(host.model.audible);
    EXPECT_FLOAT_NEAR(sound.GetCombatTime(), 0.0f);
    // Being the target selection holds the model audible although its time has run out.
    host.targetSelection = true;
    sound.Advance(1.0f);
    EXPECT_TRUE(host.model.audible);
    host.targetSelection = false;
    sound.Advance(1.0f);
    EXPECT_FALSE(host.model.audible);

    // The controlled character hitting back marks its attacker.
    controlled.PlayHit(0, Agent(2), 1, 0);
    EXPECT_EQ(audio.hostile.back(), &sound);
    EXPECT_TRUE(host.model.audible);
    EXPECT_FLOAT_NEAR(sound.GetAudibleTime(), 8.0f);

    // A dead character takes no combat time.
    host.dead = true;
    sound.OnDeath();
    EXPECT_FALSE(host.model.audible);
    // The attacker is given, but the one hit is dead, so its combat time stays at the 0 that
    // OnDeath set.
    sound.PlayHit(0, Agent(1), 1, 0);
    EXPECT_FLOAT_NEAR(sound.GetCombatTime(), 0.0f);
}

TEST_F(CharSoundTest, HitParametersAndDebugLine) {
    Host attackerHost;
    // A controlled attacker is enough to turn on the debug line for a hit on somebody else.
    attackerHost.controlled = true;
    CAvCharSound attacker(&attackerHost);
    // The attacker needs a script of its own, since its size and kind are read from there.
    attacker.ReadScript();
    host.views[Agent(1)] = &attacker;
    sound.ReadScript();
    audio.debug[GameAudio::DEBUG_HIT] = true;

    // 0x11 sets bits 0 and 4, so critical and fumble read 1 and the flag between them 0. Skill 7
    // becomes weapon kind 7.
    sound.PlayHit(7, Agent(1), 1, 0x11);
    EXPECT_FLOAT_NEAR(Float(Script(), AV_SOUND_HIT_CRITICAL), 1.0f);
    EXPECT_FLOAT_NEAR(Float(Script(), AV_SOUND_HIT_FLAG2), 0.0f);
    EXPECT_FLOAT_NEAR(Float(Script(), AV_SOUND_HIT_FUMBLE), 1.0f);
    EXPECT_EQ(Token(Script(), AV_SOUND_HIT_WEAPON), WeaponSkillToken(7));
    EXPECT_EQ(Token(Script(), AV_SOUND_ATTACKER_SIZE), TokenFromStringA("big"));
    EXPECT_EQ(Token(Script(), AV_SOUND_ATTACKER_KIND), AV_SOUND_KIND_CONTROLLED);
    EXPECT_EQ(host.model.calls.back(), "cue " + std::to_string(AV_SOUND_HIT_EVENT));
    ASSERT_EQ(host.lines.size(), 1u);
    // The armor is unset because no Advance has run since ReadScript, and the armor token is
    // written there.
    EXPECT_EQ(host.lines[0], "Other player is hit! | Weapon: wskillh | Armor: (unset) | Attack size: big");

    // A weapon kind beyond the table gives no token instead of ending.
    sound.PlayHit(25, Agent(1), 1, 0);
    EXPECT_EQ(Token(Script(), AV_SOUND_HIT_WEAPON), 0u);

    // Without a script only the debug line.
    host.model.hasScript = false;
    sound.ReadScript();
    sound.PlayHit(7, Agent(1), 1, 0);
    EXPECT_EQ(host.lines.back(), "Missing audio script for this character!");
    audio.debug[GameAudio::DEBUG_HIT] = false;
    sound.PlayHit(7, Agent(1), 1, 0);
    // The two hits with a script and the first one without it each wrote a line; the last hit came
    // with debugging off.
    EXPECT_EQ(host.lines.size(), 3u);
}

// Rows 1 and 2 check the two remapped foot values, row 3 a value that passes through, and rows 4
// and 5 that race 1 gets its token with and without a foot property. Row 6 is not composite, so
// its armor comes from the map and its foot stays unwritten.
TEST_F(CharSoundTest, ModelParameters) {
    struct Case {
        bool composite;
        uint32_t race;
        uint64_t armor, foot;
        uint64_t wantArmor, wantFoot;
    } cases[] = {
        {true, 2, AV_SOUND_ARMOR_DEFAULT, 0x0A3DE2, AV_SOUND_ARMOR_DEFAULT, 0x88},
        {true, 2, 0, 0x90, AV_SOUND_ARMOR_DEFAULT, 0xD3},
        {true, 2, 0x1234, 0x55, 0x1234, 0x55},
        {true, 1, 0x1234, 0x55, 0x1234, AV_SOUND_FOOT_RACE1},
        {true, 1, 0x1234, ~0ull, 0x1234, AV_SOUND_FOOT_RACE1},
        {false, 2, 0x1234, 0x55, 0x999, ~0ull},
    };
    for (const Case& c : cases) {
        host.composite = c.composite;
        host.race = c.race;
        host.model.list.clear();
        host.model.list.push_back({AV_SOUND_ARMOR, AV_MODEL_PROPERTY_TOKEN, c.armor});
        // Has the armor key but another type and comes last, so it would win if the type were not
        // checked.
        host.model.list.push_back({AV_SOUND_ARMOR, 1, 0x4444});
        // All ones in the foot column means that the model has no foot property.
        if (c.foot != ~0ull)
            host.model.list.push_back({AV_SOUND_FOOT_PROPERTY, AV_MODEL_PROPERTY_TOKEN, c.foot});
        host.model.properties = {{AV_SOUND_ARMOR, 0x999}};
        sound.ReadScript();
        // ReadScript just marks the parameters as dirty; this call writes them.
        sound.Advance(0.016f);
        EXPECT_EQ(Token(Script(), AV_SOUND_ARMOR), c.wantArmor);
        EXPECT_EQ(Token(Script(), AV_SOUND_BLING), AV_SOUND_BLING_DEFAULT);
        uint64_t foot = c.wantFoot == ~0ull ? ~0ull : c.wantFoot;
        EXPECT_EQ(Token(Script(), AV_SOUND_FOOT), foot) << c.race;
    }
    // A composite model without a foot property gets the default foot.
    host.composite = true;
    host.race = 2;
    host.model.list.clear();
    sound.ReadScript();
    sound.Advance(0.016f);
    EXPECT_EQ(Token(Script(), AV_SOUND_FOOT), AV_SOUND_FOOT_DEFAULT);
    EXPECT_EQ(Token(Script(), AV_SOUND_MAIN_HAND), WeaponToken(2));
    // The off hand holds no weapon, and that is written as 0 and not left out.
    EXPECT_EQ(Token(Script(), AV_SOUND_OFF_HAND), 0u);

    // Parameters are read once until invalidated.
    host.offWeapon = true;
    // The dirty flag is clear, so the new off-hand weapon goes unnoticed until
    // InvalidateParameters is called.
    sound.Advance(0.016f);
    EXPECT_EQ(Token(Script(), AV_SOUND_OFF_HAND), 0u);
    sound.InvalidateParameters();
    sound.Advance(0.016f);
    EXPECT_EQ(Token(Script(), AV_SOUND_OFF_HAND), WeaponToken(4));
}

// States 0, 5 and 7 give 0 even at twice the reference speed. Against a reference of 300, 297.1 is
// about 0.9903 and rounds up to 1, while 296 is about 0.9867 and stays.
TEST_F(CharSoundTest, MovementIntensity) {
    sound.ReadScript();
    struct Case {
        uint32_t state;
        float speed;
        float intensity;
    } cases[] = {
        {0, 600, 0.0f}, {5, 600, 0.0f}, {7, 600, 0.0f}, {2, 150, 0.5f},
        {2, 297.1f, 1.0f}, {8, 600, 1.0f}, {2, 296.0f, 296.0f / 300.0f},
    };
    for (const Case& c : cases) {
        host.agentState = c.state;
        host.velocity = {c.speed, 0, 0};
        sound.Advance(0.016f);
        EXPECT_FLOAT_NEAR(Float(Script(), AV_SOUND_MOVEMENT), c.intensity);
    }
    // Only above 0.99 does the intensity round up; any reference speed above
    // 0 divides.
    host.agentState = 2;
    struct Reference {
        float reference, speed, intensity;
    };
    // 99 of 100 lies on the limit and is not rounded up. A reference of 0.5 shows that small
    // values are not treated as zero.
    for (const Reference& r : {Reference{100.0f, 99.0f, 0.99f}, Reference{0.5f, 0.25f, 0.5f}}) {
        host.referenceSpeed = r.reference;
        host.velocity = {r.speed, 0, 0};
        sound.Advance(0.016f);
        EXPECT_FLOAT_NEAR(Float(Script(), AV_SOUND_MOVEMENT), r.intensity);
    }
    // A reference of 0 must give intensity 0 and not a division by zero.
    host.referenceSpeed = 0.0f;
    sound.Advance(0.016f);
    EXPECT_FLOAT_NEAR(Float(Script(), AV_SOUND_MOVEMENT), 0.0f);
}

TEST_F(CharSoundTest, TerrainFastTimeAndWater) {
    sound.ReadScript();
    host.agentState = 2;
    host.velocity = {300, 0, 0};
    host.surface = 4563;
    sound.Advance(0.5f);
    EXPECT_EQ(Token(Script(), AV_SOUND_TERRAIN), 4563u);
    // No surface is reported now, so the earlier token must remain.
    host.surface = 0;
    sound.Advance(0.5f);
    EXPECT_EQ(Token(Script(), AV_SOUND_TERRAIN), 4563u);
    // Full speed is above the 0.7 threshold in both calls, so 0.5 and 0.5 add up to 1 second.
    EXPECT_FLOAT_NEAR(sound.GetFastTime(), 1.0f);
    EXPECT_FLOAT_NEAR(Float(Script(), AV_SOUND_FAST_TIME), 1.0f);
    EXPECT_GT(Float(Script(), AV_SOUND_MOVEMENT_SMOOTHED), 0.0f);
    EXPECT_LT(Float(Script(), AV_SOUND_MOVEMENT_SMOOTHED), 0.7f);
    // Resting, the smoothed value is still low, so the fast time ends.
    host.agentState = 0;
    sound.Advance(0.1f);
    EXPECT_FLOAT_NEAR(sound.GetFastTime(), 0.0f);

    host.medium = 2;
    sound.Advance(0.1f);
    EXPECT_FLOAT_NEAR(Float(Script(), AV_SOUND_UNDER_WATER), 1.0f);
    // Swimming at the surface does not count as under water, although the medium is unchanged.
    host.atSurface = true;
    sound.Advance(0.1f);
    EXPECT_FLOAT_NEAR(Float(Script(), AV_SOUND_UNDER_WATER), 0.0f);
    EXPECT_FLOAT_NEAR(Float(Script(), AV_SOUND_LEVEL), 12.0f);
}

// The view must be controlled, since the armor and terrain lines are written for that character
// alone. The limits are the buffer sizes of 48 and 128 less the terminator.
TEST_F(CharSoundTest, DebugLinesAreBounded) {
    host.controlled = true;
    sound.ReadScript();
    audio.debug[GameAudio::DEBUG_ARMOR] = true;
    audio.debug[GameAudio::DEBUG_TERRAIN] = true;
    host.agentState = 2;
    host.surface = TokenFromStringA("abcdefghijkl99");
    sound.Advance(0.016f);
    // Advance writes the terrain line before the armor line, which fixes the indexes below.
    ASSERT_EQ(host.lines.size(), 2u);
    EXPECT_LE(host.lines[0].size(), 47u);
    EXPECT_EQ(host.lines[0].rfind("Terrain type: ", 0), 0u);
    EXPECT_LE(host.lines[1].size(), 127u);
    EXPECT_EQ(host.lines[1].rfind("Armor type: ", 0), 0u);
}

// The slots sit on both sides of each border: 4 and 5 split the two halves, 9 and 10 end the bar,
// and 17 stands for no skill.
TEST_F(CharSoundTest, AgentAnswers) {
    struct Slot {
        uint32_t slot, skillClass;
    } slots[] = {{0, 6}, {4, 10}, {5, 1}, {9, 5}, {10, 0}, {17, 0}};
    for (const Slot& s : slots) {
        host.skillSlot = s.slot;
        EXPECT_EQ(sound.GetActiveSkillClass(), s.skillClass) << s.slot;
    }
    struct Relation {
        // In the first row the attitude is friendly but there is no controlled character, so the
        // answer must be 1. Attitude 2 is neither friendly nor hostile and gives 1 too.
        bool controlled;
        uint32_t attitude, relation;
    } relations[] = {{false, 0, 1}, {true, 0, 2}, {true, 1, 3}, {true, 2, 1}};
    for (const Relation& r : relations) {
        host.hasControlled = r.controlled;
        host.attitude = r.attitude;
        EXPECT_EQ(sound.GetRelation(), r.relation);
    }
    Vec3 out;
    EXPECT_FLOAT_NEAR(sound.GetPosition(&out).z, 3.0f);
}

TEST_F(CharSoundTest, CuesByWhoTheCharacterIs) {
    host.player = false;
    // The host is neither a player nor controlled, so the five restricted cues are dropped and 20,
    // which has no rule, passes.
    for (uint32_t cue : {13u, 49u, 62u, 68u, 69u, 20u})
        sound.PlayCue(cue);
    EXPECT_EQ(audio.cues, std::vector<uint32_t>{20});
    audio.cues.clear();
    host.player = true;
    // Both fields are needed: cue 13 asks for a player, the other four for the controlled
    // character.
    host.controlled = true;
    for (uint32_t cue : {13u, 49u, 62u, 68u, 69u})
        sound.PlayCue(cue);
    EXPECT_EQ(audio.cues, (std::vector<uint32_t>{13, 49, 62, 68, 69}));
    audio.cues.clear();
    // Death does not go through PlayCue of the view; OnDeath makes its own check and plays 47.
    sound.OnDeath();
    EXPECT_EQ(audio.cues, std::vector<uint32_t>{47});
}

// The defaults of 30 out of 120 give 0.25.
TEST_F(CharSoundTest, ControlledHealthReachesTheGameAudio) {
    host.controlled = true;
    sound.Advance(0.1f);
    EXPECT_FLOAT_NEAR(audio.health, 0.25f);
    // Life force hides the real health and reports 1, while the dead flag is passed on unchanged.
    host.lifeForce = true;
    host.dead = true;
    sound.Advance(0.1f);
    EXPECT_FLOAT_NEAR(audio.health, 1.0f);
    EXPECT_TRUE(audio.healthDead);
    // A health without a maximum reads as full; any maximum divides.
    host.lifeForce = false;
    host.healthMaximum = 0.0f;
    sound.Advance(0.1f);
    EXPECT_FLOAT_NEAR(audio.health, 1.0f);
    // 0.25 out of 1 is 0.25 again, so a maximum as low as 1 still divides.
    host.healthCurrent = 0.25f;
    host.healthMaximum = 1.0f;
    sound.Advance(0.1f);
    EXPECT_FLOAT_NEAR(audio.health, 0.25f);
}

// A hit between two others marks the attacker only when the one hit is
// friendly to the controlled character, and makes neither heard.
TEST_F(CharSoundTest, AHitBetweenOthersMarksTheAttackerOfAFriend) {
    Host attackerHost;
    CAvCharSound attacker(&attackerHost);
    host.views[Agent(1)] = &attacker;
    // Attitude 0 makes the one hit a friend, so its attacker is registered; with 1 the list stays
    // empty. The attacker gains combat time either way.
    for (uint32_t attitude : {0u, 1u}) {
        audio.hostile.clear();
        host.attitude = attitude;
        sound.PlayHit(0, Agent(1), 1, 0);
        EXPECT_EQ(attitude == 0 ? 1u : 0u, audio.hostile.size()) << attitude;
        EXPECT_TRUE(audio.hostile.empty() || audio.hostile[0] == &attacker);
        EXPECT_FALSE(attackerHost.model.audible);
        EXPECT_FLOAT_NEAR(attacker.GetCombatTime(), 8.0f);
    }
}

TEST(CharSoundLife, DestructionLeavesTheListsAndEndsLowHealth) {
    GameAudio audio;
    Host host;
    host.controlled = true;
    {
        CAvCharSound sound(&host);
        sound.ReadScript();
        sound.PlayVoice(u"line", 1);
    }
    // Compares the whole list, so an additional cue would fail the test as well.
    EXPECT_EQ(audio.cues, std::vector<uint32_t>{AU_CUE_LEAVE_LOW_HEALTH});
    EXPECT_EQ(audio.removed.size(), 1u);
    // Zero means that the single reference taken in ReadScript was given back.
    EXPECT_EQ(host.model.emitter.refs, 0);
    EXPECT_EQ(host.model.calls.back(), "release");
    EXPECT_EQ(host.voiceCalls.back(), "release");
}

TEST_F(CharSoundTest, TargetChangeAndSkillEnd) {
    Host otherHost;
    CAvCharSound other(&otherHost);
    host.views[Agent(3)] = &other;
    otherHost.model.audible = true;
    // The view has no combat time, so the previous target is silenced, while its own model becomes
    // audible.
    sound.OnTargetChanged(Agent(3));
    EXPECT_TRUE(host.model.audible);
    EXPECT_FALSE(otherHost.model.audible);

    // The target has no combat time yet, so there is nothing to pass on.
    sound.OnSkillEnd(Agent(3));
    EXPECT_FLOAT_NEAR(sound.GetCombatTime(), 0.0f);
    // A hit without an attacker still starts the combat time of the one hit.
    other.PlayHit(0, nullptr, 0, 0);
    sound.OnSkillEnd(Agent(3));
    EXPECT_FLOAT_NEAR(sound.GetCombatTime(), 8.0f);
    // With combat time the previous target stays heard.
    otherHost.model.audible = true;
    sound.OnTargetChanged(Agent(3));
    EXPECT_TRUE(otherHost.model.audible);

    sound.SetControlled(true);
    EXPECT_EQ(audio.updated.back(), &sound);
}

TEST_F(CharSoundTest, ScriptParametersCopyInOrder) {
    sound.ReadScript();
    // Logs to another list than the source script, so the copies can be compared without other
    // entries.
    RecordingScript target(&host.voiceCalls, true);
    // Removes the entries made while the script was loaded.
    host.model.calls.clear();
    sound.ApplyScriptParameters(&target);
    std::vector<std::string> want;
    for (uint64_t key : {AV_SOUND_AGENT_KIND, AV_SOUND_LEVEL, AV_SOUND_PROFESSION, AV_SOUND_RACE, AV_SOUND_SEX,
                         AV_SOUND_SKILL_SLOT, AV_SOUND_TERRAIN, AV_SOUND_OFF_HAND, AV_SOUND_MAIN_HAND})
        want.push_back("copy " + std::to_string(key));
    EXPECT_EQ(host.model.calls, want);
    EXPECT_EQ(target.tokens[AV_SOUND_AGENT_KIND], AV_SOUND_KIND_PLAYER);
    // The view has a script here, but the assertion on the argument fires before it is used.
    EXPECT_DEATH(sound.ApplyScriptParameters(nullptr), "script");
}

}  // namespace
