#include "Game/AgentView/AuGameContext.h"

#include "Engine/Audio/AudioDevice.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

#include <string>
#include <vector>

namespace {

using namespace Au;

// Records what the game audio asks of the engine.
class CEngine final : public Audio::IContext {
public:
    void StartSnapshot(uint64_t s) override { calls.push_back("enter " + Snapshot(s)); }
    void StopSnapshot(uint64_t s) override { calls.push_back("leave " + Snapshot(s)); }
    void PlayMusic(uint64_t music, int arg) override {
        calls.push_back("music " + std::to_string(music) + " " + std::to_string(arg));
    }
    void StopMusic(uint64_t music) override { calls.push_back("stop " + std::to_string(music)); }
    void SetLogLevel(int level) override { calls.push_back("level " + std::to_string(level)); }
    void SetMute(int mute) override { calls.push_back("mute " + std::to_string(mute)); }
    int IsMusicPlaying() override { return musicPlaying; }
    void CreateExternalPlaylist(const wchar* path, uint64_t token) override {
        std::string narrow;
        for (const wchar* c = path; *c; ++c)
            narrow += static_cast<char>(*c);
        playlists.push_back(narrow.substr(narrow.rfind('/') + 1) + " " + std::to_string(token));
    }
    std::vector<std::string> playlists;

    static std::string Snapshot(uint64_t token) {
        if (!token)
            return "all";
        for (uint32_t i = 0; i < AU_SNAPSHOTS; ++i)
            if (AuSnapshotToken(i) == token)
                return std::to_string(i);
        return "?";
    }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }
    std::vector<std::string> calls;
    int musicPlaying = 1;
};

class CHost final : public IAuHost {
public:
    bool IsCameraUnderWater() override { return underwater; }
    void PrintText(const wchar* text) override { printed.emplace_back(text); }
    float GetTimeOfDayHours() override { return 12.0f; }
    bool underwater = false;
    std::vector<std::u16string> printed;
};

class CAgent final : public IAuAgent {
public:
    CAgent(uint32_t relation, bool controlled, Vec3 at, uint32_t level = 10)
        : relation(relation), controlled(controlled), at(at), level(level) {}
    uint32_t GetRelation() override { return relation; }
    uint32_t GetLevel() override { return level; }
    uint32_t GetEffectiveLevel() override { return level; }
    uint32_t GetActiveSkillClass() override { return 0; }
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

class AuGameContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioContextSet(&m_engine);
        m_context.SetHost(&m_host);
    }
    void TearDown() override { AudioContextSet(nullptr); }

    CEngine m_engine;
    CHost m_host;
    CContext m_context;
};

TEST_F(AuGameContextTest, WaterAndCombatPickTheSnapshots) {
    CAgent player(1, true, Vec3{});
    m_context.RegisterCombatant(&player);
    m_context.Update(0.0f);
    EXPECT_EQ(m_engine.Take(), (std::vector<std::string>{"leave 8", "leave 0", "leave 7"}));
    player.combat = true;
    m_context.Update(0.0f);
    EXPECT_EQ(m_engine.Take(), (std::vector<std::string>{"leave 8", "leave 7", "enter 0"}));
    m_host.underwater = true;
    m_context.Update(0.0f);
    EXPECT_EQ(m_engine.Take(), (std::vector<std::string>{"leave 7", "leave 0", "enter 8"}));
    // Nothing changed: nothing is asked again.
    m_context.Update(0.0f);
    EXPECT_TRUE(m_engine.Take().empty());
    player.combat = false;
    m_context.Update(0.0f);
    EXPECT_EQ(m_engine.Take(), (std::vector<std::string>{"leave 8", "leave 0", "enter 7"}));
    m_context.UnregisterCombatant(&player);
}

TEST_F(AuGameContextTest, HealthStatesFollowTheFraction) {
    m_context.SetHealth(0.6f, false);
    EXPECT_EQ(m_context.GetHealthState(), AU_HEALTH_NORMAL);
    m_context.SetHealth(0.5f, false);
    EXPECT_EQ(m_context.GetHealthState(), AU_HEALTH_LOW);
    EXPECT_FLOAT_NEAR(m_context.GetHealthTarget(), 0.3f);
    m_context.SetHealth(0.6f, false);
    EXPECT_EQ(m_context.GetHealthState(), AU_HEALTH_LOW);
    EXPECT_FLOAT_NEAR(m_context.GetHealthTarget(), 0.24f);
    m_context.SetHealth(0.7f, false);
    EXPECT_EQ(m_context.GetHealthState(), AU_HEALTH_NORMAL);
    EXPECT_FLOAT_NEAR(m_context.GetHealthTarget(), 0.0f);

    m_engine.Take();
    m_context.SetHealth(0.5f, true);
    EXPECT_EQ(m_context.GetHealthState(), AU_HEALTH_DOWNED);
    EXPECT_EQ(m_engine.Take(), (std::vector<std::string>{"music " + std::to_string(0x00228129245C8590ull) + " 4",
                                                         "enter 4"}));
    // Downed once: a second report changes nothing.
    m_context.SetHealth(0.5f, true);
    EXPECT_TRUE(m_engine.Take().empty());
    m_context.PlayCue(AU_CUE_DEFEATED);
    m_context.SetHealth(0.5f, false);
    EXPECT_FLOAT_NEAR(m_context.GetHealthTarget(), 0.65f);
}

TEST_F(AuGameContextTest, BattleMusicStartsAboveEightAndStopsBelowThree) {
    CAgent player(1, true, Vec3{});
    player.combat = true;
    std::vector<CAgent> enemies;
    enemies.reserve(4);
    for (int i = 0; i < 4; ++i) {
        enemies.emplace_back(3, false, Vec3{100.0f * static_cast<float>(i), 0, 0}, 20);
        enemies.back().combat = true;
    }
    CAgent far(3, false, Vec3{1300, 0, 0}, 20);
    far.combat = true;
    m_context.RegisterCombatant(&player);
    for (CAgent& e : enemies)
        m_context.RegisterCombatant(&e);
    m_context.RegisterCombatant(&far);
    m_engine.musicPlaying = 0;
    m_context.Update(1.0f);
    const AuCombatState& c = m_context.GetCombatState();
    // Four engaged enemies of twice the player's power; the far one is out of range.
    EXPECT_FLOAT_NEAR(c.engagedEnemies, 4.0f);
    EXPECT_FLOAT_NEAR(c.allyRatio, 0.25f);
    EXPECT_FLOAT_NEAR(c.playerRatio, 0.5f);
    EXPECT_GT(c.params[AU_PARAM_TOTAL_VAL], AU_BATTLE_START_TOTAL);
    EXPECT_TRUE(c.battleMusic);
    EXPECT_FLOAT_NEAR(c.params[AU_PARAM_TRIGGER_VAL], 8.0f);
    const std::string battle = "music " + std::to_string(0x000014089AF1BB24ull) + " 2";
    const std::vector<std::string> calls = m_engine.Take();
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
    int seconds = 1;
    while (c.battleMusic && seconds < 120) {
        m_context.Update(1.0f);
        ++seconds;
    }
    EXPECT_FALSE(c.battleMusic);
    EXPECT_LT(c.params[AU_PARAM_TOTAL_VAL], AU_BATTLE_STOP_TOTAL);
    EXPECT_LT(seconds, 60);
    EXPECT_EQ(m_engine.Take().back(), "stop " + std::to_string(0x000014089AF1BB24ull));
    m_context.UnregisterCombatant(&player);
}

TEST_F(AuGameContextTest, WithoutAPlayerTheScanFallsBackAndMusicCanStop) {
    m_context.Update(0.5f);
    m_context.Update(0.5f);
    const AuCombatState& c = m_context.GetCombatState();
    EXPECT_FLOAT_NEAR(c.allyRatio, 1.0f);
    EXPECT_FLOAT_NEAR(c.playerRatio, 1.0f);
    EXPECT_FLOAT_NEAR(c.engagedEnemies, 0.0f);
    EXPECT_FALSE(c.battleMusic);
}

TEST_F(AuGameContextTest, TestCommandsPrintAndSkipUnknownLevels) {
    m_context.RunTestCommand(u"debuglevel verbose mute MUTE");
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
    EXPECT_TRUE(m_context.IsArmorDebugging());
    m_host.printed.clear();
    m_context.RunTestCommand(u"solocategory");
    ASSERT_EQ(m_host.printed.size(), 1u);
    EXPECT_EQ(m_host.printed[0].rfind(u"Audio test commands", 0), 0u);
}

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
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].size(), AU_LOG_LINE_CHARS);
}

}  // namespace

namespace {

TEST_F(AuGameContextTest, InitAndShutdownHoldTheEngineScriptsAndVolumes) {
    TestSupport::CTempDir data;
    const char* previous = getenv("XDG_DATA_HOME");
    const std::string saved = previous ? previous : "";
    setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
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
    m_context.ResetGroupVolumes();
    EXPECT_FLOAT_NEAR(m_context.GetGroupVolume(2), 1.0f);
}

}  // namespace
