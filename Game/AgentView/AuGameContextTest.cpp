#include "Game/AgentView/AuGameContext.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Audio/Services/AuSvContext.h"
#include "Engine/Gr/GrDebug.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Map/Map.h"
#include "Game/AgentView/AvCollideTestSupport.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <bit>
#include <cstdlib>

#include <string>
#include <vector>

namespace {

using namespace Au;

// Records what the game audio asks of the engine.
class CEngine final : public Audio::IContext {
public:
    // Snapshot calls are kept in the order made, which lets a test demand that the old snapshots
    // are left before the new one is entered.
    void StartSnapshot(uint64_t s) override { calls.push_back("enter " + Snapshot(s)); }
    void StopSnapshot(uint64_t s) override { calls.push_back("leave " + Snapshot(s)); }
    // Only records: musicPlaying does not follow, so a test has to set that field itself to say
    // whether the engine is playing.
    void PlayMusic(uint64_t music, int arg) override {
        calls.push_back("music " + std::to_string(music) + " " + std::to_string(arg));
    }
    void StopMusic(uint64_t music) override { calls.push_back("stop " + std::to_string(music)); }
    void SetLogLevel(int level) override { calls.push_back("level " + std::to_string(level)); }
    void SetMute(int mute) override { calls.push_back("mute " + std::to_string(mute)); }
    void SetSoloFilter(uint64_t token) override { calls.push_back("solo " + std::to_string(token)); }
    // Returns no script, so the callers in these tests also go through the case of a voice that
    // yields none.
    Audio::IScript* CreateVoiceScript(int voiceId, Audio::IEmitter*, uint64_t) override {
        calls.push_back("voice " + std::to_string(voiceId));
        return nullptr;
    }
    int IsMusicPlaying() override { return musicPlaying; }
    void CreateExternalPlaylist(const wchar* path, uint64_t token) override {
        std::string narrow;
        // Each character is narrowed by a plain cast, which keeps the text only for ASCII paths
        // like the ones used here.
        for (const wchar* c = path; *c; ++c)
            narrow += static_cast<char>(*c);
        // Cuts the path down to the file name, because the temporary directory differs from run to
        // run. Without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole text is
        // kept.
        playlists.push_back(narrow.substr(narrow.rfind('/') + 1) + " " + std::to_string(token));
    }
    std::vector<std::string> playlists;

    // Turns an opaque token back into its index so that expectations can be written as small
    // numbers. Zero becomes "all", and a token outside the table becomes "?", which makes a wrong
    // one visible in the failure text.
    static std::string Snapshot(uint64_t token) {
        if (!token)
            return "all";
        for (uint32_t i = 0; i < AU_SNAPSHOTS; ++i)
            if (AuSnapshotToken(i) == token)
                return std::to_string(i);
        return "?";
    }
    // Swapping leaves the record empty, so a second Take without a call in between returns
    // nothing.
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
    std::vector<std::string> calls;
    // Starts as playing; the tests that need battle music to begin set it to 0 first.
    int musicPlaying = 1;
};

// A host without map or debug model of its own: it answers only the water, text and time questions
// and inherits the rest from IAuHost.
class CHost final : public IAuHost {
public:
    bool IsCameraUnderWater() override { return underwater; }
    void PrintText(const wchar* text) override { printed.emplace_back(text); }
    float GetTimeOfDayHours() override { return 12.0f; }
    bool underwater = false;
    std::vector<std::u16string> printed;
};

// An agent whose answers are plain public fields. Tests flip combat between updates to move the
// same registered agent in and out of a fight.
class CAgent final : public IAuAgent {
public:
    // In these tests relation 1 goes with the controlled player, 2 with allies and 3 with enemies.
    // The level serves as effective level too, so the power ratios can be worked out from it
    // directly.
    CAgent(uint32_t relation, bool controlled, Vec3 at, uint32_t level = 10)
        : relation(relation), controlled(controlled), at(at), level(level) {}
    uint32_t GetRelation() override { return relation; }
    uint32_t GetLevel() override { return level; }
    uint32_t GetEffectiveLevel() override { return level; }
    uint32_t GetActiveSkillClass() override { return 0; }
    // Fills the caller's vector and returns a reference to that same vector, so out must not be
    // null.
    Vec3& GetPosition(Vec3* out) override { return *out = at; }
    bool IsControlled() override { return controlled; }
    bool HasCombatTime() override { return combat; }
    bool IsPlayer() override { return controlled; }
    uint32_t relation;
    bool controlled;
    Vec3 at;
    uint32_t level;
    bool combat = false;
};

// Engine and host are declared before the context, so the context is destroyed first, while both
// still exist.
class AuGameContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioContextSet(&m_engine);
        m_context.SetHost(&m_host);
    }
    // Runs before the fixture's members are destroyed, so the context's destructor runs with no
    // engine set. Calls that a test wants to see at the end have to be provoked in its body.
    void TearDown() override { AudioContextSet(nullptr); }

    CEngine m_engine;
    CHost m_host;
    CContext m_context;
};

TEST_F(AuGameContextTest, WaterAndCombatPickTheSnapshots) {
    CAgent player(1, true, Vec3{});
    m_context.RegisterCombatant(&player);
    m_context.Update(0.0f);
    // With neither water nor combat, all three snapshots are left and none is entered. The first
    // update asks for this even though nothing was entered before.
    EXPECT_EQ(m_engine.Take(), (std::vector<std::string>{"leave 8", "leave 0", "leave 7"}));
    player.combat = true;
    m_context.Update(0.0f);
    // On land in combat the choice is 0. The two others are left first and the chosen one is
    // entered last.
    EXPECT_EQ(m_engine.Take(), (std::vector<std::string>{"leave 8", "leave 7", "enter 0"}));
    m_host.underwater = true;
    m_context.Update(0.0f);
    // Water together with combat selects 8, so it is a state of its own and not 0 with something
    // added.
    EXPECT_EQ(m_engine.Take(), (std::vector<std::string>{"leave 7", "leave 0", "enter 8"}));
    // Nothing changed: nothing is asked again.
    m_context.Update(0.0f);
    EXPECT_TRUE(m_engine.Take().empty());
    player.combat = false;
    m_context.Update(0.0f);
    // Still under water but out of combat, the choice falls to 7. Together with the steps above
    // this covers all four pairings of the two flags.
    EXPECT_EQ(m_engine.Take(), (std::vector<std::string>{"leave 8", "leave 0", "enter 7"}));
    // The agent is a local, so the context must drop its pointer before the test returns.
    m_context.UnregisterCombatant(&player);
}

// The low state has different limits for entering and leaving, so a fraction that wavers between
// them does not flip it. The test walks 0.6, 0.5, 0.6, 0.7: the same 0.6 is normal on the way down
// and low on the way up.
TEST_F(AuGameContextTest, HealthStatesFollowTheFraction) {
    m_context.SetHealth(0.6f, false);
    EXPECT_EQ(m_context.GetHealthState(), AU_HEALTH_NORMAL);
    m_context.SetHealth(0.5f, false);
    EXPECT_EQ(m_context.GetHealthState(), AU_HEALTH_LOW);
    // Both low targets here fit (1 - fraction) x 0.6: 0.5 gives 0.3, and 0.6 gives 0.24 below.
    EXPECT_FLOAT_NEAR(m_context.GetHealthTarget(), 0.3f);
    m_context.SetHealth(0.6f, false);
    EXPECT_EQ(m_context.GetHealthState(), AU_HEALTH_LOW);
    EXPECT_FLOAT_NEAR(m_context.GetHealthTarget(), 0.24f);
    m_context.SetHealth(0.7f, false);
    EXPECT_EQ(m_context.GetHealthState(), AU_HEALTH_NORMAL);
    EXPECT_FLOAT_NEAR(m_context.GetHealthTarget(), 0.0f);

    // Throws away what the earlier steps recorded so that only the calls for going down are
    // compared.
    m_engine.Take();
    m_context.SetHealth(0.5f, true);
    EXPECT_EQ(m_context.GetHealthState(), AU_HEALTH_DOWNED);
    // Going down starts its music first and then enters snapshot 4; the order is part of the
    // expectation.
    EXPECT_EQ(m_engine.Take(), (std::vector<std::string>{"music " + std::to_string(0x00228129245C8590ull) + " 4",
                                                         "enter 4"}));
    // Downed once: a second report changes nothing.
    m_context.SetHealth(0.5f, true);
    EXPECT_TRUE(m_engine.Take().empty());
    m_context.PlayCue(AU_CUE_DEFEATED);
    m_context.SetHealth(0.5f, false);
    // After the defeated cue the same fraction of 0.5 no longer gives 0.3 but 0.65, so the target
    // depends on what came before and not on the fraction alone.
    EXPECT_FLOAT_NEAR(m_context.GetHealthTarget(), 0.65f);
}

// Follows one fight from silence to the start of the music and on to its stop. The two limits
// differ, so a total between 3 and 8 neither starts the music nor ends it.
TEST_F(AuGameContextTest, BattleMusicStartsAboveEightAndStopsBelowThree) {
    CAgent player(1, true, Vec3{});
    player.combat = true;
    std::vector<CAgent> enemies;
    // The context keeps the addresses of these elements once they are registered, so the vector
    // must not grow after that point.
    enemies.reserve(4);
    for (int i = 0; i < 4; ++i) {
        enemies.emplace_back(3, false, Vec3{100.0f * static_cast<float>(i), 0, 0}, 20);
        enemies.back().combat = true;
    }
    // Matches the other enemies in level and combat flag and differs only in its distance of 1300,
    // so a wrong range would show as a count of 5.
    CAgent far(3, false, Vec3{1300, 0, 0}, 20);
    far.combat = true;
    m_context.RegisterCombatant(&player);
    for (CAgent& e : enemies)
        m_context.RegisterCombatant(&e);
    m_context.RegisterCombatant(&far);
    // The battle music is expected to start while the engine reports silence; the fake does not
    // switch this by itself.
    m_engine.musicPlaying = 0;
    m_context.Update(1.0f);
    // A reference, not a copy: the checks after later updates read the new values through it.
    const AuCombatState& c = m_context.GetCombatState();
    // Four engaged enemies of twice the player's power; the far one is out of range.
    EXPECT_FLOAT_NEAR(c.engagedEnemies, 4.0f);
    // Summed levels would give 10 / 80 = 0.125, so the 0.25 expected here is not the bare
    // quotient.
    EXPECT_FLOAT_NEAR(c.allyRatio, 0.25f);
    // The player is measured against the average enemy: 10 / (80 / 4) = 0.5.
    EXPECT_FLOAT_NEAR(c.playerRatio, 0.5f);
    EXPECT_GT(c.params[AU_PARAM_TOTAL_VAL], AU_BATTLE_START_TOTAL);
    EXPECT_TRUE(c.battleMusic);
    // Still the starting limit although the music has just begun; the lower one appears with the
    // next evaluation.
    EXPECT_FLOAT_NEAR(c.params[AU_PARAM_TRIGGER_VAL], 8.0f);
    const std::string battle = "music " + std::to_string(0x000014089AF1BB24ull) + " 2";
    const std::vector<std::string> calls = m_engine.Take();
    // Counted rather than compared in full, because the same update also makes the snapshot calls.
    // More than one start would fail.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), battle), 1);

    // The fight ends: the total falls below 3 and the music stops.
    player.combat = false;
    for (CAgent& e : enemies)
        m_context.UnregisterCombatant(&e);
    m_context.UnregisterCombatant(&far);
    m_engine.musicPlaying = 1;
    m_context.Update(1.0f);
    // The playing score holds the music for a while and then lets it go.
    EXPECT_FLOAT_NEAR(c.params[AU_PARAM_TRIGGER_VAL], 3.0f);
    EXPECT_TRUE(c.battleMusic);
    // Starts at 1 because the update above already used the first second after the fight.
    int seconds = 1;
    // The limit of 120 only ends the loop should the music never stop; the real bound is checked
    // after it.
    while (c.battleMusic && seconds < 120) {
        m_context.Update(1.0f);
        ++seconds;
    }
    EXPECT_FALSE(c.battleMusic);
    EXPECT_LT(c.params[AU_PARAM_TOTAL_VAL], AU_BATTLE_STOP_TOTAL);
    // The score of the playing music runs down over 60 seconds, as (60 - 1) / 60 x 3 in the
    // evaluation test shows. The total therefore drops under the stop limit before the minute is
    // over.
    EXPECT_LT(seconds, 60);
    // Looking only at the last call also requires that nothing is asked of the engine after the
    // stop.
    EXPECT_EQ(m_engine.Take().back(), "stop " + std::to_string(0x000014089AF1BB24ull));
    m_context.UnregisterCombatant(&player);
}

// Idle enemies near the player count as unengaged against the engaged
// count raised to 0.01; far agents count for nothing.
TEST_F(AuGameContextTest, TheScanCountsNearbyAgentsAfterRaisingTheEngagedCount) {
    // Distances count from the player, not from the origin.
    CAgent player(1, true, Vec3{5000, 0, 0});
    // The enemies lie 300, 1100 and 1200 from the player, and the first two count, so the range
    // ends between 1100 and 1200. Measured from the origin all three would be out.
    CAgent idle1(3, false, Vec3{5300, 0, 0});
    CAgent idle2(3, false, Vec3{5000, 1100, 0});
    CAgent farEnemy(3, false, Vec3{6200, 0, 0});
    CAgent ally(2, false, Vec3{5000, -500, 0});
    ally.combat = true;
    // Off along z alone, at 1250, so the distance has to take height into account. Its level of 30
    // would also raise the allied side if it were counted.
    CAgent farAlly(2, false, Vec3{5000, 0, 1250}, 30);
    for (CAgent* a : {&player, &idle1, &idle2, &farEnemy, &ally, &farAlly})
        m_context.RegisterCombatant(a);
    m_engine.musicPlaying = 1;
    m_context.Update(1.0f);
    const AuCombatState& c = m_context.GetCombatState();
    // No enemy has its combat flag set, so the count is 0 raised to 0.01.
    EXPECT_NEAR(c.engagedEnemies, 0.01f, 1e-6f);
    // Two idle enemies in range less the raised count: 2 - 0.01 = 1.99.
    EXPECT_NEAR(c.unengagedEnemies, 1.99f, 1e-5f);
    // The player and the near ally in combat.
    EXPECT_NEAR(c.combatCount, 2.01f, 1e-5f);
    // With no enemy engaged there is no strength to divide by, yet both ratios come out as a
    // finite 4.
    EXPECT_FLOAT_NEAR(c.allyRatio, 4.0f);
    EXPECT_FLOAT_NEAR(c.playerRatio, 4.0f);
    // Out of combat and without battle music the weight is 0.5.
    EXPECT_NEAR(c.params[AU_PARAM_ENEMY_COUNT], 0.5f * 1.99f * 0.4f, 1e-5f);
    // The 2.01 is the raised 0.01 plus two; the player counts although its own combat flag is not
    // set here. The result is 2.01 x 0.5 x 0.65 = 0.65325.
    EXPECT_NEAR(c.params[AU_PARAM_COMBAT_COUNT], 2.01f * 0.5f * 0.65f, 1e-5f);
    // The player gone, the counts fall back.
    for (CAgent* a : {&player, &idle1, &idle2, &farEnemy, &ally, &farAlly})
        m_context.UnregisterCombatant(a);
    m_context.Update(1.0f);
    // Exactly zero and not 0.01: without a player the counts are not raised.
    EXPECT_FLOAT_NEAR(c.engagedEnemies, 0.0f);
    EXPECT_FLOAT_NEAR(c.unengagedEnemies, 0.0f);
    EXPECT_FLOAT_NEAR(c.combatCount, 0.0f);
    EXPECT_FLOAT_NEAR(c.allyRatio, 1.0f);
    EXPECT_FLOAT_NEAR(c.playerRatio, 1.0f);
}

// The combat-time factor rises by 1/240 a second in combat up to 1 and
// falls by 1/140 a second out of it down to 0.01.
TEST_F(AuGameContextTest, TheCombatTimeFactorRisesInCombatAndFallsOutOfIt) {
    // Alone and without enemies, so the player's combat flag is the only thing that changes
    // between the steps.
    CAgent player(1, true, Vec3{});
    m_context.RegisterCombatant(&player);
    const AuCombatState& c = m_context.GetCombatState();
    // The steps run on one context, so each begins where the previous one ended. 24 s in combat
    // give 0.11, 300 s more hit the cap of 1, 14 s out of it give 0.9, and 200 s would fall far
    // below the floor.
    struct Step {
        bool combat;
        int seconds;
        float factor;
    } const steps[] = {
        {true, 24, 0.01f + 24.0f / 240.0f},
        {true, 300, 1.0f},
        {false, 14, 1.0f - 14.0f / 140.0f},
        {false, 200, 0.01f},
    };
    for (const Step& s : steps) {
        player.combat = s.combat;
        for (int i = 0; i < s.seconds; ++i)
            m_context.Update(1.0f);
        EXPECT_NEAR(c.combatTime, s.factor, 1e-4f) << s.combat << " " << s.seconds;
        // The parameter is the factor times 2.5, so its tolerance is widened by the same amount.
        EXPECT_NEAR(c.params[AU_PARAM_COMBAT_TIME], s.factor * 2.5f, 2.5e-4f);
    }
    m_context.PlayCue(AU_CUE_RESET_COMBAT_TIME);
    // The cue goes to 0, beneath the floor of 0.01 that the slow fall respects.
    EXPECT_FLOAT_NEAR(c.combatTime, 0.0f);
    m_context.UnregisterCombatant(&player);
}

// Every parameter of the evaluation in a fight, before and after the
// battle music starts (the weight is 1 in combat).
TEST_F(AuGameContextTest, TheEvaluationWeighsTheFightIntoTheNineParameters) {
    CAgent player(1, true, Vec3{}, 10);
    player.combat = true;
    std::vector<CAgent> enemies;
    enemies.reserve(5);
    for (int i = 0; i < 5; ++i) {
        // Places them 100 to 500 from the player, all well within range, so only the combat flag
        // separates the fifth from the rest.
        enemies.emplace_back(3, false, Vec3{100.0f * static_cast<float>(i + 1), 0, 0}, 20);
        enemies.back().combat = i < 4;  // the fifth stands by
    }
    // Level 30 with the player's 10 gives the allied 40 set against 4 x 20 = 80 on the enemy side.
    CAgent ally(2, false, Vec3{0, 200, 0}, 30);
    ally.combat = true;
    CAgent farAlly(2, false, Vec3{0, 1300, 0}, 30);  // out of range: counts for nothing
    farAlly.combat = true;
    m_context.RegisterCombatant(&player);
    for (CAgent& e : enemies)
        m_context.RegisterCombatant(&e);
    m_context.RegisterCombatant(&ally);
    m_context.RegisterCombatant(&farAlly);
    const AuCombatState& c = m_context.GetCombatState();
    struct Expected {
        int musicPlaying;
        // The total adds allied, playerPower, count, time, music and score, but neither enemy nor
        // trigger: 2.3 + 2.3 + 3.9 + 0.0354167 + 1.25 = 9.7854167 in the first row. The second
        // drops the 1.25 and gains the 2.95, with time at 0.0458333, which makes 11.4958333. The
        // count is (4 + 2) x 0.65 = 3.9.
        float allied, playerPower, count, enemy, time, music, trigger, score, total;
    } const rows[] = {
        // ally ratio 40/80, player ratio 10/(80/4), 4 engaged + 2 allies in combat, 1 unengaged
        {0, 2.3f, 2.3f, 3.9f, 0.4f, (0.01f + 1.0f / 240) * 2.5f, 1.25f, 8.0f, 0.0f, 9.7854167f},
        // the music plays: its first second scores (60 - 1) / 60 x 3
        {1, 2.3f, 2.3f, 3.9f, 0.4f, (0.01f + 2.0f / 240) * 2.5f, 0.0f, 3.0f, 2.95f, 11.4958333f},
    };
    for (const Expected& e : rows) {
        // Has to be set before the update, which asks the engine for it while evaluating.
        m_engine.musicPlaying = e.musicPlaying;
        m_context.Update(1.0f);
        // Read again through the live state, so each row sees the result of its own update.
        const float* p = c.params;
        SCOPED_TRACE(testing::Message() << "music playing " << e.musicPlaying);
        EXPECT_NEAR(p[AU_PARAM_ALLIED_POWER], e.allied, 1e-4f);
        EXPECT_NEAR(p[AU_PARAM_PLAYER_POWER], e.playerPower, 1e-4f);
        EXPECT_NEAR(p[AU_PARAM_COMBAT_COUNT], e.count, 1e-4f);
        EXPECT_NEAR(p[AU_PARAM_ENEMY_COUNT], e.enemy, 1e-4f);
        EXPECT_NEAR(p[AU_PARAM_COMBAT_TIME], e.time, 1e-4f);
        EXPECT_NEAR(p[AU_PARAM_MUSIC_PLAYING], e.music, 1e-4f);
        EXPECT_NEAR(p[AU_PARAM_TRIGGER_VAL], e.trigger, 1e-4f);
        EXPECT_NEAR(p[AU_PARAM_PLAYING_SCORE], e.score, 1e-4f);
        EXPECT_NEAR(p[AU_PARAM_TOTAL_VAL], e.total, 1e-3f);
        EXPECT_TRUE(c.battleMusic);
    }
    // All these agents live on the stack or in the local vector and have to leave the lists before
    // they go.
    m_context.UnregisterCombatant(&player);
    for (CAgent& e : enemies)
        m_context.UnregisterCombatant(&e);
    m_context.UnregisterCombatant(&ally);
    m_context.UnregisterCombatant(&farAlly);
}

TEST_F(AuGameContextTest, WithoutAPlayerTheScanFallsBackAndMusicCanStop) {
    // Two halves make up the full second that other tests pass in one call.
    m_context.Update(0.5f);
    m_context.Update(0.5f);
    const AuCombatState& c = m_context.GetCombatState();
    EXPECT_FLOAT_NEAR(c.allyRatio, 1.0f);
    EXPECT_FLOAT_NEAR(c.playerRatio, 1.0f);
    EXPECT_FLOAT_NEAR(c.engagedEnemies, 0.0f);
    EXPECT_FALSE(c.battleMusic);
}

// Shows how a line is read word by word: names ignore case, a command takes the word after it as
// its argument, and what happens next depends on the kind of mistake.
TEST_F(AuGameContextTest, TestCommandsPrintAndSkipUnknownLevels) {
    m_context.RunTestCommand(u"debuglevel verbose mute MUTE");
    // The unknown level is swallowed without a message or an engine call, and the rest of the line
    // still runs.
    EXPECT_EQ(m_host.printed, (std::vector<std::u16string>{u"Audio muted", u"Audio unmuted"}));
    EXPECT_EQ(m_engine.Take(), (std::vector<std::string>{"mute 1", "mute 0"}));
    m_host.printed.clear();
    m_context.RunTestCommand(u"debuglevel warning armor");
    EXPECT_EQ(m_host.printed,
              (std::vector<std::u16string>{u"Audio debugging set to level WARNING",
                                           u"Audio armor debugging turned on"}));
    EXPECT_TRUE(m_context.IsArmorDebugging());
    m_host.printed.clear();
    m_context.RunTestCommand(u"bogus armor");
    ASSERT_EQ(m_host.printed.size(), 1u);
    EXPECT_EQ(m_host.printed[0].rfind(u"Audio test commands\n  armor\n", 0), 0u);
    // Armor was on already, so had the word after the unknown command been run, this would now be
    // off. An unknown command prints the help and ends the line.
    EXPECT_TRUE(m_context.IsArmorDebugging());
    m_host.printed.clear();
    // A missing argument is answered with the help, unlike an unknown level, which is passed over.
    m_context.RunTestCommand(u"solocategory");
    ASSERT_EQ(m_host.printed.size(), 1u);
    EXPECT_EQ(m_host.printed[0].rfind(u"Audio test commands", 0), 0u);
    // The voice id is told as the number it was read as.
    m_host.printed.clear();
    m_context.RunTestCommand(u"voice 0042");
    EXPECT_EQ(m_host.printed, (std::vector<std::u16string>{u"Playing voice id: 42"}));
}

// "debug" opens the audio panel and closes it the next time, silently.
TEST_F(AuGameContextTest, DebugTogglesTheAudioPanel) {
    // Records only the panel calls; the other methods are empty because the interface demands
    // them.
    struct CServices final : Audio::Services::IContext {
        void Update(float) override {}
        void Initialize(Audio::Services::IContextCloseNotify*) override {}
        void OpenPanel() override { calls.push_back("open"); }
        void ClosePanel() override { calls.push_back("close"); }
        void Shutdown() override {}
        std::vector<std::string> calls;
    } services;
    AudioServicesContextSet(&services);
    m_context.RunTestCommand(u"debug DEBUG debug");
    // The services object is local, so the global pointer is cleared before it goes out of scope.
    AudioServicesContextSet(nullptr);
    EXPECT_EQ(services.calls, (std::vector<std::string>{"open", "close", "open"}));
    EXPECT_TRUE(m_host.printed.empty());
}

// Each line on a fresh context: what is printed and what the engine is told.
TEST_F(AuGameContextTest, EachTestCommandTogglesAndTellsItsState) {
    struct Case {
        const char16_t* line;
        std::vector<std::u16string> printed;
        std::vector<std::string> engine;
    };
    // Stands for the whole help text in the table, so that a change to its wording does not touch
    // each row.
    const std::u16string usage = u"usage";
    // The two large voice ids both fit in 32 unsigned bits, so the refusal comes earlier than
    // 2^32. Before their last digit they read 268435455 (0x0FFFFFFF) and 268435456 (0x10000000);
    // only the first may take another digit. The accepted id reaches the engine as a negative int,
    // hence the cast in its expectation.
    const Case cases[] = {
        {u"combat combat", {u"Audio combat debugging turned on", u"Audio combat debugging turned off"}, {}},
        {u"armor Armor", {u"Audio armor debugging turned on", u"Audio armor debugging turned off"}, {}},
        {u"terrain terrain", {u"Audio terrain debugging turned on", u"Audio terrain debugging turned off"}, {}},
        {u"scan scan", {u"Terrain debug scan turned on", u"Terrain debug scan turned off"}, {}},
        {u"visualize mute", {u"Audio muted"}, {"mute 1"}},
        {u"debuglevel off debuglevel INFO debuglevel error",
         {u"Audio debugging turned off", u"Audio debugging set to level INFO", u"Audio debugging set to level ERROR"},
         {"level 0", "level 1", "level 3"}},
        {u"debuglevel Warning", {u"Audio debugging set to level WARNING"}, {"level 2"}},
        {u"solocategory OFF", {u"Solo category function turned off."}, {"solo 0"}},
        {u"solocategory Music", {u"Solo category set to: Music"}, {"solo " + std::to_string(TokenFromString(u"Music"))}},
        {u"voice 7 combat", {u"Playing voice id: 7", u"Audio combat debugging turned on"}, {"voice 7"}},
        {u"voice x7 combat", {usage}, {}},
        {u"voice 19", {u"Playing voice id: 19"}, {"voice 19"}},
        // The largest ids read; one more digit's worth is refused, not wrapped.
        {u"voice 2684354559", {u"Playing voice id: 2684354559"}, {"voice " + std::to_string(static_cast<int>(2684354559u))}},
        {u"voice 2684354569", {usage}, {}},
        {u"voice", {usage}, {}},
        {u"debuglevel", {usage}, {}},
        // Without a map the map debugging is left alone and the next word read.
        {u"debugmap armor", {u"Audio armor debugging turned on"}, {}},
        {u"", {usage}, {}},
    };
    for (const Case& c : cases) {
        // Narrows the line character by character for the failure text; this suffices because the
        // commands are ASCII.
        SCOPED_TRACE(std::string(c.line, c.line + std::char_traits<char16_t>::length(c.line)));
        CHost host;
        // Declared after the host so that it is destroyed before it. A new context per line means
        // that each toggle starts switched off.
        CContext context;
        context.SetHost(&host);
        // The engine is shared by all rows, so calls left over from before this line are dropped
        // here.
        m_engine.Take();
        context.RunTestCommand(c.line);
        std::vector<std::u16string> printed;
        for (const std::u16string& line : host.printed)
            printed.push_back(line.rfind(u"Audio test commands\n", 0) == 0 ? usage : line);
        EXPECT_EQ(printed, c.printed);
        EXPECT_EQ(m_engine.Take(), c.engine);
    }
}

// The capture object is shared by the whole process, so the test takes the lines out and switches
// capturing off again.
TEST(AuLogCapture, LinesAreCutAndTheQueueIsBounded) {
    CAuLogCapture& capture = CAuLogCapture::Get();
    capture.Add(u"dropped while not capturing");
    capture.SetCapturing(true);
    std::u16string longLine(300, u'x');
    capture.Add(longLine.c_str());
    for (uint32_t i = 0; i < AU_LOG_QUEUE_LINES + 10; ++i)
        capture.Add(u"line");
    std::vector<std::u16string> lines = capture.Take();
    capture.SetCapturing(false);
    ASSERT_EQ(lines.size(), AU_LOG_QUEUE_LINES);
    EXPECT_EQ(lines.back(), u"line");
    capture.SetCapturing(true);
    capture.Add(longLine.c_str());
    lines = capture.Take();
    capture.SetCapturing(false);
    // A single line also proves that nothing of the first round was left in the queue.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), AU_LOG_LINE_CHARS);
}

}  // namespace

namespace {

TEST_F(AuGameContextTest, InitAndShutdownHoldTheEngineScriptsAndVolumes) {
    TestSupport::CTempDir data;
    const char* previous = getenv("XDG_DATA_HOME");
    // Copied before setenv, which may invalidate the text that getenv pointed to. Afterwards
    // previous is only compared with null.
    const std::string saved = previous ? previous : "";
    setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
    // mkdir makes one level at a time, so the parent has to come first.
    mkdir((data.Path() + "/VlmDemo").c_str(), 0700);
    mkdir((data.Path() + "/VlmDemo/Music").c_str(), 0700);
    TestSupport::WriteFileText(data.Path() + "/VlmDemo/Music/Battle.m3u", "a.ogg\n");
    TestSupport::WriteFileText(data.Path() + "/VlmDemo/Music/Battle.pls", "a.ogg\n");
    m_context.Init();
    if (previous)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    // Each playlist of a group, in the extensions' order.
    EXPECT_EQ(m_engine.playlists, (std::vector<std::string>{"Battle.m3u " + std::to_string(0x000000000ACA5022ull),
                                                            "Battle.pls " + std::to_string(0x000000000ACA5022ull)}));
    m_context.SetGroupVolume(2, 0.25f);
    EXPECT_FLOAT_NEAR(m_context.GetGroupVolume(2), 0.25f);
    m_context.Update(1.0f);
    m_context.Shutdown();
    // Called after Shutdown on purpose: resetting has to work without the engine's volume controls
    // and still bring the stored 0.25 back to 1.
    m_context.ResetGroupVolumes();
    EXPECT_FLOAT_NEAR(m_context.GetGroupVolume(2), 1.0f);
}

}  // namespace

namespace {

// Answers every ray with one scripted hit, or none.
class CScriptedScene final : public AvTest::CCollideScene {
public:
    // Records the ray before deciding the answer, so misses are listed too. The result is cleared
    // first, so a miss leaves no old hit behind.
    uint32_t RayCast(const Vec3& from, const Vec3& to, uint32_t mask, CollideRayHit* out) override {
        rays.push_back({from, to});
        layerMask = mask;
        *out = CollideRayHit{};
        if (!blocked)
            return 0;
        out->hitPosition = hitAt;
        out->surfaceId = surface;
        return 1;
    }
    bool blocked = false;
    Vec3 hitAt{};
    uint16_t surface = 0;
    uint32_t layerMask = 0;
    std::vector<std::pair<Vec3, Vec3>> rays;
};

class CMapHost final : public IAuHost {
public:
    bool IsCameraUnderWater() override { return false; }
    bool HasMap() override { return map; }
    // Fills both vectors even without a map; the return value tells whether they count.
    bool GetMapCamera(Vec3* position, Vec3* focus) override {
        *position = camera;
        *focus = lookAt;
        return map;
    }
    // All ones is the answer for no map, the same as the built-in host gives.
    uint64_t GetSurfaceKey(const Vec3&) override { return map ? 0x77 : ~0ull; }
    // Makes no model, so the lines in these tests exist without anything to draw.
    CGrDebugModel* CreateDebugModel() override { return nullptr; }
    void PrintText(const wchar* text) override { printed.emplace_back(text); }
    float GetTimeOfDayHours() override { return 0.0f; }
    bool map = true;
    Vec3 camera{0, 0, 0};
    Vec3 lookAt{0, 10, 0};
    std::vector<std::u16string> printed;
};

// Shared by the tests of this program and only moved forward, so a test adds to it instead of
// relying on a start value.
uint32_t s_clockMs = 1000;
uint32_t TestClock() {
    return s_clockMs;
}

class AuOcclusionTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioContextSet(&m_engine);
        m_context.SetHost(&m_host);
        // Replaces the millisecond clock, which makes the 200 ms scan interval exact instead of
        // dependent on the machine.
        TimeSetTestClock(TestClock);
    }
    void TearDown() override {
        TimeSetTestClock(nullptr);
        AudioContextSet(nullptr);
    }
    struct Answer {
        int result;
        float first;
        float second;
        float hit[3];
        uint64_t environment;
    };
    Answer Ask(const float from[3], const float to[3]) {
        Answer a{};
        // Preset to values that no answer has: all bits set read as a float are NaN, and first
        // starts at -1. An output that was not written therefore fails its comparison.
        int second = -1;
        a.first = -1.0f;
        a.result = m_context.RayQuery(from, to, &a.first, &second, a.hit, &a.environment);
        // The int carries the bits of a float, so it is reinterpreted and not converted.
        a.second = std::bit_cast<float>(second);
        return a;
    }

    CEngine m_engine;
    CMapHost m_host;
    // Nothing here passes the scene to the context, yet the context's rays arrive in it. The
    // member is needed even in tests that do not name it.
    CScriptedScene m_scene;
    CContext m_context;
};

// Covers the sources of the pair: nothing in the way, the surface's own entry, the entry for hits
// above the ground, and the default. A blocked and an unblocked ray both return 1, so the result
// tells only that the query was answered.
TEST_F(AuOcclusionTest, BlockedRaysTakeTheHitMaterialsValues) {
    const float from[3] = {0, 0, -10};
    const float to[3] = {100, 0, -10};
    struct Case {
        bool blocked;
        float hitZ;
        uint16_t surface;
        float first, second;
    } cases[] = {
        {false, 0.0f, 0x1242, 0.0f, 0.0f},  // reaches the source
        {true, 5.0f, 0x1242, 0.6f, 0.7f},   // at ground level: its own material
        {true, 5.0f, 0x2097, 0.6f, 0.4f},
        {true, -3.0f, 0x1242, 0.7f, 1.0f},  // above the ground
        {true, 5.0f, 0x9999, 0.5f, 0.5f},   // not in the table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface);
        m_scene.blocked = c.blocked;
        m_scene.hitAt = Vec3{40, 0, c.hitZ};
        m_scene.surface = c.surface;
        const Answer a = Ask(from, to);
        EXPECT_EQ(a.result, 1);
        EXPECT_EQ(a.environment, 0x77u);
        EXPECT_FLOAT_NEAR(a.first, c.first);
        EXPECT_FLOAT_NEAR(a.second, c.second);
        // A free ray reports its own end point as the hit; a blocked one reports the place where
        // it was stopped.
        EXPECT_FLOAT_NEAR(a.hit[0], c.blocked ? 40.0f : 100.0f);
        EXPECT_FLOAT_NEAR(a.hit[2], c.blocked ? c.hitZ : -10.0f);
    }
    EXPECT_EQ(m_scene.layerMask, COLLIDE_MASK_STATIC);
    // Lines are kept only while rays are visualised, which is off by default.
    EXPECT_TRUE(m_context.GetLineElements().empty());
}

TEST_F(AuOcclusionTest, WithoutAMapNothingIsCast) {
    m_host.map = false;
    m_scene.blocked = true;
    const float from[3] = {0, 0, 0};
    const float to[3] = {1, 2, 3};
    const Answer a = Ask(from, to);
    // Result 0 means no answer, but the outputs are still written, so the caller does not read
    // leftovers.
    EXPECT_EQ(a.result, 0);
    EXPECT_FLOAT_NEAR(a.first, 0.0f);
    EXPECT_FLOAT_NEAR(a.second, 0.0f);
    // The scene would have reported a hit, so the empty list proves that the map is checked before
    // the cast.
    EXPECT_TRUE(m_scene.rays.empty());
    EXPECT_EQ(m_context.GetEnvironment(to), ~0ull);
}

TEST_F(AuOcclusionTest, VisualizedRaysFadeAndGoAfterHalfASecond) {
    m_context.RunTestCommand(u"visualize");
    const float from[3] = {0, 0, 0};
    const float to[3] = {100, 0, 0};
    Ask(from, to);
    m_scene.blocked = true;
    Ask(from, to);
    const std::vector<CAuLineElement*>& lines = m_context.GetLineElements();
    ASSERT_EQ(lines.size(), 2u);
    // The first ray ran free and is red; the second was stopped with the query answered and is
    // green.
    EXPECT_EQ(lines[0]->GetColor(), 0xFFFF0000u);
    EXPECT_EQ(lines[1]->GetColor(), 0xFF00FF00u);
    m_context.Update(0.25f);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FLOAT_NEAR(lines[0]->GetAlpha(), 0.5f);
    EXPECT_FLOAT_NEAR(lines[0]->GetLife(), 0.25f);
    // The second quarter brings the life from 0.25 to 0, and a line at 0 is removed in that same
    // update.
    m_context.Update(0.25f);
    EXPECT_TRUE(lines.empty());
}

TEST_F(AuOcclusionTest, TerrainScanCastsFromAboveTheCameraAtMostEvery200Ms) {
    m_context.RunTestCommand(u"scan");
    // Switching the scan on prints a message of its own, which would otherwise stand before the
    // scan's line.
    m_host.printed.clear();
    m_host.camera = Vec3{10, 20, 30};
    // The offset (0, 3, 4) has length 5, so the direction is (0, 0.6, 0.8).
    m_host.lookAt = Vec3{10, 20 + 3, 30 + 4};
    m_context.Update(0.0f);
    ASSERT_EQ(m_scene.rays.size(), 1u);
    const Vec3 start = m_scene.rays[0].first;
    const Vec3 end = m_scene.rays[0].second;
    // 30 - 40 = -10: the start is lifted by 40 against a z that grows downward. The end is
    // reckoned from the lifted start, giving z = -10 + 16000.
    EXPECT_FLOAT_NEAR(start.z, -10.0f);
    EXPECT_FLOAT_NEAR(end.y, 20.0f + 0.6f * 20000.0f);
    EXPECT_FLOAT_NEAR(end.z, -10.0f + 0.8f * 20000.0f);
    EXPECT_EQ(m_host.printed, (std::vector<std::u16string>{u"collision: no, terrain: (unset)"}));
    ASSERT_EQ(m_context.GetLineElements().size(), 1u);
    EXPECT_EQ(m_context.GetLineElements()[0]->GetColor(), 0xFFFF0000u);

    m_scene.blocked = true;
    m_scene.surface = 0;
    // No time passes for Update itself in this test; the clock alone decides whether a scan is
    // due.
    s_clockMs += 199;
    m_context.Update(0.0f);
    EXPECT_EQ(m_scene.rays.size(), 1u);
    s_clockMs += 1;
    m_context.Update(0.0f);
    ASSERT_EQ(m_scene.rays.size(), 2u);
    // A hit on surface 0 prints the same "(unset)" as a miss, so only the first half of the text
    // tells them apart.
    EXPECT_EQ(m_host.printed.back(), u"collision: yes, terrain: (unset)");
    m_context.Shutdown();
    // Their life was not over, since the updates passed 0 seconds; Shutdown removed them.
    EXPECT_TRUE(m_context.GetLineElements().empty());
}

// A blocked ray names the surface it hit; a camera that looks at its own
// position casts a ray of no length rather than one of no numbers.
TEST_F(AuOcclusionTest, TerrainScanNamesTheSurfaceAndSurvivesAZeroDirection) {
    m_context.RunTestCommand(u"scan");
    m_host.printed.clear();
    m_host.camera = Vec3{5, 6, 7};
    m_host.lookAt = m_host.camera;
    m_scene.blocked = true;
    // The surface id is a token cut to 16 bits, and the two letters are still printed back from
    // it.
    m_scene.surface = static_cast<uint16_t>(TokenFromString(u"ab"));
    s_clockMs += 1000;
    m_context.Update(0.0f);
    ASSERT_EQ(m_scene.rays.size(), 1u);
    const Vec3 start = m_scene.rays[0].first;
    const Vec3 end = m_scene.rays[0].second;
    EXPECT_FLOAT_NEAR(start.z, 7.0f - 40.0f);
    // Making a zero vector unit length would divide by zero, and NaN would fail these comparisons.
    // Start and end have to coincide instead.
    EXPECT_FLOAT_NEAR(end.x, start.x);
    EXPECT_FLOAT_NEAR(end.y, start.y);
    EXPECT_FLOAT_NEAR(end.z, start.z);
    EXPECT_EQ(m_host.printed, (std::vector<std::u16string>{u"collision: yes, terrain: ab"}));
    ASSERT_EQ(m_context.GetLineElements().size(), 1u);
    EXPECT_EQ(m_context.GetLineElements()[0]->GetColor(), 0xFF00FF00u);
    m_context.Shutdown();
}

}  // namespace

namespace {

// Water whose surface lies at z = 100 (z grows downward).
class CWater final : public NMap::IWater {
public:
    bool IsVisible() const override { return visible; }
    // Writes only the outputs that are asked for; either pointer may be null.
    void GetSurface(const Vec3& point, Vec3* position, Vec3* normal) override {
        if (position)
            *position = Vec3{point.x, point.y, 100.0f};
        if (normal)
            *normal = Vec3{0.0f, 0.0f, -1.0f};
    }
    bool visible = true;
};

// Works on the built-in host, first with no map at all and then with one whose camera moves
// through the surface at z = 100. Below the surface means a larger z: 150 is under water and 50 is
// above it.
TEST(AuHost, TheCameraIsUnderWaterBelowTheVisibleSurfaceOfTheMap) {
    IAuHost host;
    EXPECT_FALSE(host.IsCameraUnderWater());
    EXPECT_FALSE(host.HasMap());
    EXPECT_EQ(host.GetSurfaceKey(Vec3{}), ~0ull);
    PropContext* previous = PropContextGet();
    PropContext* context = PropContextCreate(PROP_CONTEXT_BARE);
    PropContextSet(context);
    NMap::CMap* map =
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, NMap::CMap)(u"water.map", NMap::MAP_TYPE_CLIENT, 1);
    CWater water;
    map->SetModuleCount(NMap::MAP_MODULE_WATER);
    map->SetModule(NMap::MAP_MODULE_WATER, &water);
    MapThunkSetMap(map);
    const Vec3 up{0, 0, -1};
    map->Update(0.0f, Vec3{0, 0, 150}, Vec3{0, 10, 150}, up);
    EXPECT_TRUE(host.IsCameraUnderWater());
    // The camera has not moved, so hidden water alone must turn the answer to false.
    water.visible = false;
    EXPECT_FALSE(host.IsCameraUnderWater());
    water.visible = true;
    map->Update(0.0f, Vec3{0, 0, 50}, Vec3{0, 10, 50}, up);
    EXPECT_FALSE(host.IsCameraUnderWater());
    // With a map present but no surface data the key is 0, distinct from the all ones given
    // without a map.
    EXPECT_EQ(host.GetSurfaceKey(Vec3{}), 0u);
    // The water object is local and not the map's to keep, so it is taken out before the map is
    // destroyed.
    map->SetModule(NMap::MAP_MODULE_WATER, nullptr);
    MapThunkDestroyMap();
    // The bare context stays current until the map is gone, and is destroyed only once the
    // previous one is back in place.
    PropContextSet(previous);
    PropContextDestroy(context);
}

// A visualised ray's line model, made by the built-in host, draws in the
// current map's scene.
TEST(AuHost, AVisualizedRaysLineDrawsInTheMapsScene) {
    CGrTestDevice device;
    CEngine engine;
    AudioContextSet(&engine);
    PropContext* previous = PropContextGet();
    PropContext* context = PropContextCreate(PROP_CONTEXT_BARE);
    PropContextSet(context);
    NMap::CMap* map =
        MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UNCATEGORIZED, NMap::CMap)(u"lines.map", NMap::MAP_TYPE_CLIENT, 1);
    CIGrScene* scene = GrSceneCreate();
    map->SetScene(scene);
    MapThunkSetMap(map);
    // Not handed to anything by name, but the ray below is cast against it.
    CScriptedScene collide;
    // Declared before the audio context, which keeps a pointer to it and is destroyed first.
    IAuHost host;
    CContext audio;
    audio.SetHost(&host);
    audio.RunTestCommand(u"visualize");
    const float from[3] = {0, 0, 0};
    const float to[3] = {100, 0, 0};
    float first = 0.0f;
    int second = 0;
    float hit[3] = {};
    uint64_t environment = 0;
    // The query is needed for its side effect as well: it leaves the line that is examined next.
    ASSERT_EQ(audio.RayQuery(from, to, &first, &second, hit, &environment), 1);
    // Zero seconds, so the line keeps its full life through this update.
    audio.Update(0.0f);
    ASSERT_EQ(audio.GetLineElements().size(), 1u);
    CGrDebugModel* line = audio.GetLineElements()[0]->GetModel();
    ASSERT_NE(nullptr, line);
    ASSERT_NE(nullptr, line->GetModel());
    EXPECT_EQ(scene, line->GetModel()->m_scene);
    // Drops the line and its model while the map and the scene they belong to still exist.
    audio.Shutdown();
    MapThunkDestroyMap();
    // Gives back the reference from GrSceneCreate, after the map that used the scene is gone.
    scene->Release();
    PropContextSet(previous);
    PropContextDestroy(context);
    AudioContextSet(nullptr);
}

}  // namespace
