#include "Game/AgentView/CinQueue.h"

#include "Engine/Audio/AuScriptTestSupport.h"
#include "Engine/Cinema/CinTestSupport.h"
#include "Game/AgentView/CinematicClientContext.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace CinematicClient;

// An item that records its calls and is done when told.
class CItem final : public ICinemaQueueItem {
public:
    CItem(std::vector<std::string>* log, std::string name, bool skippable = true)
        : m_log(log), m_name(std::move(name)), m_skippable(skippable) {}
    bool Update(float) override {
        m_log->push_back(m_name + " update");
        return true;
    }
    bool IsDone() override { return done; }
    void StepBack() override { m_log->push_back(m_name + " back"); }
    bool Skip() override {
        m_log->push_back(m_name + (m_skippable ? " skip" : " refuse"));
        return m_skippable;
    }
    bool Start() override {
        m_log->push_back(m_name + " start");
        return true;
    }
    bool done = false;

private:
    std::vector<std::string>* m_log;
    std::string m_name;
    bool m_skippable;
};

struct Serial {
    explicit Serial(std::vector<bool> skippable) {
        CinemaQueue queue;
        for (size_t i = 0; i < skippable.size(); ++i) {
            auto item = std::make_unique<CItem>(&log, std::string(1, static_cast<char>('a' + i)), skippable[i]);
            items.push_back(item.get());
            queue.push_back(std::move(item));
        }
        player = std::make_unique<CSerialPlayer>(std::move(queue));
    }
    std::vector<std::string> log;
    std::vector<CItem*> items;
    std::unique_ptr<CSerialPlayer> player;
};

TEST(CinemaQueue, SerialPlayerMovesOnAFrameAfterAnItemIsDone) {
    Serial s({true, true});
    s.player->Start();
    s.player->Update(0.1f);
    s.items[0]->done = true;
    s.player->Update(0.1f);
    s.player->Update(0.1f);
    EXPECT_EQ(s.log, (std::vector<std::string>{"a start", "a update", "b start", "b update"}));
    s.items[1]->done = true;
    s.player->Update(0.1f);
    EXPECT_TRUE(s.player->IsDone());
}

TEST(CinemaQueue, SkipStopsAtARefusingItemAndStepBackFromTheFirstFinishes) {
    Serial s({false, true});
    s.player->Start();
    EXPECT_FALSE(s.player->Skip());
    EXPECT_EQ(s.player->GetPosition(), 0u);
    EXPECT_FALSE(s.player->JumpTo(1, true));
    s.player->StepBack();
    EXPECT_TRUE(s.player->IsDone());

    Serial t({true, true});
    t.player->Start();
    EXPECT_TRUE(t.player->Skip());
    EXPECT_EQ(t.player->GetPosition(), 1u);
    t.player->StepBack();
    EXPECT_EQ(t.player->GetPosition(), 0u);
    EXPECT_EQ(t.log.back(), "a start");
}

TEST(CinemaQueue, ParallelPlayerIsDoneWhenEveryItemIs) {
    std::vector<std::string> log;
    CinemaQueue queue;
    auto a = std::make_unique<CItem>(&log, "a");
    auto b = std::make_unique<CTransitionWait>(0.7f);
    CItem* first = a.get();
    queue.push_back(std::move(a));
    queue.push_back(std::move(b));
    CParallelPlayer parallel(std::move(queue));
    parallel.Start();
    first->done = true;
    parallel.Update(0.5f);
    EXPECT_FALSE(parallel.IsDone());
    EXPECT_FALSE(parallel.Skip());  // the wait refuses
    parallel.Update(0.25f);
    EXPECT_TRUE(parallel.IsDone());
}

class CLineHost final : public ILineHost {
public:
    Audio::IScript* StartVoice() override { return voice; }
    bool HasAudioOutput() override { return output; }
    void OnReaction() override { ++reactions; }
    void OnFinished() override { ++finished; }
    Audio::IScript* voice = nullptr;
    bool output = true;
    int reactions = 0;
    int finished = 0;
};

struct Voice final : AuTest::ScriptStub {
    float GetVoiceLength() override { return length; }
    int IsPlaying() override { return 1; }
    void Release() override { ++releases; }
    void Stop() override {}
    float length = 3.0f;
    int releases = 0;
};

float RunLine(CPlayLine* line) {
    line->Start();
    float t = 0.0f;
    while (!line->IsDone() && t < 60.0f) {
        line->Update(0.05f);
        t += 0.05f;
    }
    return t;
}

TEST(CinemaQueue, LineLastsItsVoiceOrSevenSeconds) {
    CLineHost host;
    {
        CPlayLine line(&host, CINEMA_LINE_LEAD_IN, 0.5f);
        EXPECT_NEAR(RunLine(&line), 7.1f, 0.051f);
        EXPECT_EQ(host.reactions, 1);
    }
    Voice voice;
    host.voice = &voice;
    {
        CPlayLine line(&host, CINEMA_LINE_LEAD_IN, 0.5f);
        EXPECT_NEAR(RunLine(&line), 3.0f + 0.5f - 0.6f, 0.051f);
    }
    EXPECT_EQ(voice.releases, 1);
    // Without an output device the voice's length does not count.
    host.output = false;
    {
        CPlayLine line(&host, CINEMA_LINE_LEAD_IN, 0.5f);
        EXPECT_NEAR(RunLine(&line), 7.1f, 0.051f);
        EXPECT_TRUE(line.Skip());
        EXPECT_EQ(host.finished, 1);
    }
}

TEST(CinemaQueue, SceneKeysAndFraming) {
    EXPECT_EQ(CinemaSceneKey(1, 7, 1), 0x000A9579481350F2ull);
    EXPECT_EQ(CinemaSceneKey(0, 12, 0), 0x0005942CCC67D0B3ull);
    EXPECT_EQ(CinemaSceneKey(0, 3, 2), 0u);
    float f[6];
    CinemaFraming(1, 1, 0, f);
    EXPECT_FLOAT_NEAR(f[0], -25.0f);
    EXPECT_FLOAT_NEAR(f[1], -12.5f);
    EXPECT_FLOAT_NEAR(f[2], 40.0f);
    EXPECT_FLOAT_NEAR(f[3], -45.0f);
    CinemaFraming(0, 3, 1, f);
    EXPECT_FLOAT_NEAR(f[0], 7.0f);
    EXPECT_FLOAT_NEAR(f[1], 7.0f);
    EXPECT_FLOAT_NEAR(f[2], 30.0f);
}

}  // namespace

namespace {

using namespace CinematicClient;

class CDriver final : public ILcDriver {
public:
    void SetActorSlot(uint32_t side, LcActor* record) override { slots.push_back({side, record->roleId}); }
    void HideActorSlot(uint32_t side, int32_t generation) override { hidden.push_back({side, generation}); }
    void SetMood(uint32_t mood) override { moods.push_back(mood); }
    std::vector<std::pair<uint32_t, int32_t>> slots, hidden;
    std::vector<uint32_t> moods;
};

TEST(CinemaQueue, ATransitionWithoutChangesIsDoneAtOnce) {
    CDriver driver;
    CinTest::CRecordingScene scene(u"s", nullptr);
    LcActor left, right;
    left.roleId = 1, left.generation = 0;
    right.roleId = 2, right.generation = 0;
    CTransition in(&driver, &scene, left, right, true);
    in.Start();
    EXPECT_TRUE(in.IsDone());
    EXPECT_EQ(driver.slots.size(), 2u);
}

TEST(CinemaQueue, LeavingActorsRunTheirScriptsAndAreHiddenWhenDone) {
    CDriver driver;
    CinTest::CRecordingScene scene(u"s", nullptr);
    LcActor left, right;
    left.roleId = 1, left.generation = 1, left.transition = LC_TRANSITION_LEAVE, left.race = 3, left.sex = 1;
    right.roleId = 2, right.generation = 0;
    CTransition out(&driver, &scene, left, right, false);
    out.Start();
    EXPECT_FALSE(out.IsDone());
    out.Update(0.5f);
    EXPECT_FALSE(out.IsDone());
    out.Update(0.25f);
    EXPECT_TRUE(out.IsDone());
    EXPECT_EQ(driver.hidden, (std::vector<std::pair<uint32_t, int32_t>>{{0, 1}}));
    const std::vector<uint64_t> scripts = scene.Events();
    EXPECT_NE(std::find(scripts.begin(), scripts.end(), CinemaSceneKey(0, 7, 1)), scripts.end());
    EXPECT_NE(std::find(scripts.begin(), scripts.end(), CinemaSceneKey(0, 8, 1)), scripts.end());
    EXPECT_EQ(std::find(scripts.begin(), scripts.end(), CinemaSceneKey(1, 7, 0)), scripts.end());
    // The leaving actor's framing went into the scene's number variables.
    bool framed = false;
    for (const auto& e : scene.log)
        framed = framed || (e.kind == 'f' && e.name == CinemaSceneKey(0, 2, 1) && std::fabs(e.value - 30.0f) < 1e-5f);
    EXPECT_TRUE(framed);
    EXPECT_FALSE(out.Skip());

    CPlayMoodMusic mood(&driver, 3);
    mood.Start();
    mood.StepBack();
    EXPECT_EQ(driver.moods, (std::vector<uint32_t>{3, 9}));
}

}  // namespace

namespace {

using namespace CinematicClient;

class CPlayerHost final : public ICinematicHost {
public:
    bool GetPlayerRaceSex(uint32_t agentId, uint32_t* race, uint32_t* sex) override {
        asked = agentId;
        *race = 1;
        *sex = 1;
        return true;
    }
    uint32_t asked = 0;
};

TEST(CinemaQueue, AnInsertedCinematicIsDoneOnceItPlaysAndAnswersForTheAgent) {
    CinTest::CRecordingCinema cinema;
    CinemaContextSet(&cinema);
    CPlayerHost host;
    CinematicClientSetHost(&host);
    {
        CPlayInsertedCinematic inserted(u"insert.cin", 42);
        ASSERT_EQ(cinema.scenes.size(), 1u);
        CinTest::CRecordingScene* scene = cinema.scenes[0].get();
        EXPECT_FALSE(inserted.IsDone());
        inserted.Start();
        EXPECT_TRUE(inserted.IsDone());
        uint64_t race = 0;
        scene->notify->CinemaGetToken(CINEMATIC_KEY_RACE, &race);
        EXPECT_EQ(race, 0x0000000001290503ull);
        EXPECT_EQ(host.asked, 42u);
    }
    EXPECT_EQ(cinema.scenes[0]->refs, 0);
    CPlayInsertedCinematic none(u"", 1);
    EXPECT_TRUE(none.IsDone());
    CinematicClientSetHost(nullptr);
    CinemaContextSet(nullptr);
}

}  // namespace
