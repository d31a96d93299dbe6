/*
 * Drives the cinema queue's items and players by hand: a test builds an item, calls Start, feeds
 * it seconds through Update and asks IsDone, then compares what small recording fakes collected.
 * Hosts, drivers and scenes are handed to the items as plain pointers, so they are declared first
 * and outlive them. Actor animation, aiming and eye calls end up in a recorder that no item
 * receives as an argument. The keyed tracks of a line run on the shared sequence context, whose
 * clock counts milliseconds and is advanced apart from the line's own Update.
 */
#include "Game/AgentView/CinQueue.h"

#include "Engine/Audio/AuScriptTestSupport.h"
#include "Engine/Cinema/CinTestSupport.h"
#include "Game/AgentView/CinQueueTestSupport.h"
#include "Game/AgentView/CinematicClientContext.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace CinematicClient;

// An item that records its calls and is done when told.
class CItem final : public ICinemaQueueItem {
public:
    // The log is borrowed and shared between items, so one vector shows the order of calls across
    // a whole queue. It has to outlive the item.
    CItem(std::vector<std::string>* log, std::string name, bool skippable = true)
        : m_log(log), m_name(std::move(name)), m_skippable(skippable) {}
    bool Update(float) override {
        m_log->push_back(m_name + " update");
        return true;
    }
    // Leaves no trace in the log, so a player may poll it any number of times without changing the
    // expected call order.
    bool IsDone() override { return done; }
    void StepBack() override { m_log->push_back(m_name + " back"); }
    // Logs a refusal as well, under a different word, so a test can tell a refused skip from one
    // that was not asked for.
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

// Builds a serial player over items named a, b and so on, one for each flag; the flag says whether
// that item lets itself be skipped.
struct Serial {
    explicit Serial(std::vector<bool> skippable) {
        CinemaQueue queue;
        for (size_t i = 0; i < skippable.size(); ++i) {
            auto item = std::make_unique<CItem>(&log, std::string(1, static_cast<char>('a' + i)), skippable[i]);
            // The raw pointer is taken before the move, since the queue and then the player own
            // the item from there on. It serves to set done from outside and is valid while the
            // player keeps the item.
            items.push_back(item.get());
            queue.push_back(std::move(item));
        }
        player = std::make_unique<CSerialPlayer>(std::move(queue));
    }
    // Declared before player and so destroyed after it: the items the player owns hold a pointer
    // to this vector.
    std::vector<std::string> log;
    std::vector<CItem*> items;
    std::unique_ptr<CSerialPlayer> player;
};

TEST(CinemaQueue, SerialPlayerMovesOnAFrameAfterAnItemIsDone) {
    Serial s({true, true});
    s.player->Start();
    s.player->Update(0.1f);
    s.items[0]->done = true;
    // This update finds a done and spends itself on starting b: neither item gets an Update call
    // from it. The first "b update" comes from the next call, which is why two updates give only
    // two log entries here.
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
    // A jump forward is held up by the refusing first item just as Skip is, so asking for position
    // 1 fails.
    EXPECT_FALSE(s.player->JumpTo(1, true));
    // There is no item before position 0, so stepping back ends the player instead of starting the
    // first item over.
    s.player->StepBack();
    EXPECT_TRUE(s.player->IsDone());

    Serial t({true, true});
    t.player->Start();
    EXPECT_TRUE(t.player->Skip());
    EXPECT_EQ(t.player->GetPosition(), 1u);
    t.player->StepBack();
    EXPECT_EQ(t.player->GetPosition(), 0u);
    // Going back to an item calls its Start again; the last log entry is that second start and not
    // the "a back" of an item being undone.
    EXPECT_EQ(t.log.back(), "a start");
}

TEST(CinemaQueue, ParallelPlayerIsDoneWhenEveryItemIs) {
    std::vector<std::string> log;
    CinemaQueue queue;
    auto a = std::make_unique<CItem>(&log, "a");
    auto b = std::make_unique<CTransitionWait>(0.7f);
    // Kept because the queue takes ownership on the move below, while the test still has to mark
    // the item done.
    CItem* first = a.get();
    queue.push_back(std::move(a));
    queue.push_back(std::move(b));
    CParallelPlayer parallel(std::move(queue));
    parallel.Start();
    first->done = true;
    parallel.Update(0.5f);
    // One item is done, but the wait has seen 0.5 of its 0.7 seconds. The next 0.25 brings it to
    // 0.75 and the player is done.
    EXPECT_FALSE(parallel.IsDone());
    EXPECT_FALSE(parallel.Skip());  // the wait refuses
    parallel.Update(0.25f);
    EXPECT_TRUE(parallel.IsDone());
}

// Supplies a line with a voice and counts its callbacks. A null voice stands for a line without
// sound, and the host does not own the voice it returns.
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

// A voice with a length set by the test. It reports that it is playing at any time, so a line that
// ends does so by elapsed time and not because the voice fell silent.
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
        // The voice's 3 seconds plus the 0.5 reaction delay less 0.6 make 2.9 seconds, well short
        // of the 7.1 that a line without a voice takes.
        EXPECT_NEAR(RunLine(&line), 3.0f + 0.5f - 0.6f, 0.051f);
    }
    // Checked after the block so that the line is already destroyed: by then it has given the
    // voice back exactly once.
    EXPECT_EQ(voice.releases, 1);
    // Without an output device the voice's length does not count.
    host.output = false;
    {
        CPlayLine line(&host, CINEMA_LINE_LEAD_IN, 0.5f);
        EXPECT_NEAR(RunLine(&line), 7.1f, 0.051f);
        EXPECT_TRUE(line.Skip());
        // The host is shared by the three lines above. The first two ran out and were destroyed
        // without a call to OnFinished, so the single count comes from this Skip, which still
        // succeeds on a line whose time is up.
        EXPECT_EQ(host.finished, 1);
    }
}

// A voice counts once it is longer than a millisecond; a line cut below
// zero by the reaction offset is over at once; the reaction comes when
// the elapsed time reaches its delay.
TEST(CinemaQueue, ALinesLengthFollowsItsVoiceAndItsReactionComesOnTime) {
    struct Case {
        float voice;
        float reaction;
        float seconds;  // the line's length, in steps of 0.05 s
    } const cases[] = {
        {0.0005f, 0.5f, 7.1f},  // too short to count
        {0.001f, 0.5f, 7.1f},   // not above a millisecond
        {1.0f, 0.5f, 0.9f},     // 1 + 0.1 + 0.5 - 0.7
        {0.2f, 0.1f, 0.0f},     // below zero: over at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "voice " << c.voice);
        CLineHost host;
        Voice voice;
        voice.length = c.voice;
        host.voice = &voice;
        // Host and voice are made afresh for each case and declared before the line, so the line
        // is destroyed while both still exist.
        CPlayLine line(&host, CINEMA_LINE_LEAD_IN, c.reaction);
        EXPECT_NEAR(RunLine(&line), c.seconds, 0.051f);
    }
    CLineHost host;
    CPlayLine line(&host, CINEMA_LINE_LEAD_IN, 0.5f);
    line.Start();
    // Steps of 0.25 are exact in binary, so two of them give exactly 0.5. That tests the moment of
    // equality with the delay, which sums of 0.05 could miss by rounding.
    line.Update(0.25f);
    EXPECT_EQ(host.reactions, 0);
    line.Update(0.25f);
    EXPECT_EQ(host.reactions, 1);
    // Time past the delay must not bring the reaction a second time.
    line.Update(0.25f);
    EXPECT_EQ(host.reactions, 1);
}

TEST(CinemaQueue, SceneKeysAndFraming) {
    EXPECT_EQ(CinemaSceneKey(1, 7, 1), 0x000A9579481350F2ull);
    EXPECT_EQ(CinemaSceneKey(0, 12, 0), 0x0005942CCC67D0B3ull);
    // A combination without a key gives 0 and not some hash, so 0 can be told from the real keys
    // above.
    EXPECT_EQ(CinemaSceneKey(0, 3, 2), 0u);
    float f[6];
    CinemaFraming(1, 1, 0, f);
    EXPECT_FLOAT_NEAR(f[0], -25.0f);
    EXPECT_FLOAT_NEAR(f[1], -12.5f);
    EXPECT_FLOAT_NEAR(f[2], 40.0f);
    EXPECT_FLOAT_NEAR(f[3], -45.0f);
    // The arguments are side, race and sex: a left actor of race 3 and sex 1. The 30 in f[2] is
    // the same value that the leaving actor below writes to its scene.
    CinemaFraming(0, 3, 1, f);
    EXPECT_FLOAT_NEAR(f[0], 7.0f);
    EXPECT_FLOAT_NEAR(f[1], 7.0f);
    EXPECT_FLOAT_NEAR(f[2], 30.0f);
}

}  // namespace

namespace {

using namespace CinematicClient;

// Notes which side was set or hidden. The role id is copied at the moment of the call, so later
// changes to the actor do not show in the record.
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
    // Even with neither actor entering or leaving, Start hands both of them to the driver, one
    // slot for each side.
    EXPECT_EQ(driver.slots.size(), 2u);
}

// The scene's transition variables: the setup clears the out one, a
// transition out sets it to the scenes' 0.55 (bit for bit: the scenes test
// it against that value), a transition in sets its own to 0.45.
TEST(CinemaQueue, TransitionsSetTheScenesTransitionVariables) {
    CDriver driver;
    LcActor left, right;
    left.roleId = 1, right.roleId = 2;
    // Picks the writes to the two transition variables out of the scene's log, in order, as raw
    // bits. Comparing the whole list also proves that no second write and no write to the other
    // variable took place.
    const auto floats = [](const CinTest::CRecordingScene& scene) {
        std::vector<std::pair<uint64_t, uint32_t>> out;
        for (const auto& e : scene.log)
            if (e.kind == 'f' && (e.name == CINEMA_KEY_TRANSITION_OUT || e.name == CINEMA_KEY_TRANSITION_IN))
                out.emplace_back(e.name, std::bit_cast<uint32_t>(e.value));
        return out;
    };
    using Sets = std::vector<std::pair<uint64_t, uint32_t>>;
    CinTest::CRecordingScene outScene(u"s", nullptr);
    CTransition out(&driver, &outScene, left, right, false);
    out.Start();
    // The bits matter: 0.55 times 2^24 is 9227468.8, which rounds up to 0x3F0CCCCD as a float
    // literal. The expected 0x3F0CCCCC is one step lower, so a plain 0.55f would fail an exact
    // comparison.
    EXPECT_EQ(floats(outScene), (Sets{{0x0A55F22B5341860Full, 0x3F0CCCCCu}}));
    CinTest::CRecordingScene inScene(u"s", nullptr);
    CTransition in(&driver, &inScene, left, right, true);
    in.Start();
    EXPECT_EQ(floats(inScene), (Sets{{0x0039322B5341860Full, std::bit_cast<uint32_t>(0.45f)}}));
    CinTest::CRecordingScene setupScene(u"s", nullptr);
    CSceneSetup setup(&setupScene);
    setup.Start();
    EXPECT_EQ(floats(setupScene), (Sets{{0x0A55F22B5341860Full, 0u}}));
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
    // Brings the total to 0.75 seconds. The leave is still running at 0.5, so its length lies
    // between the two.
    out.Update(0.25f);
    EXPECT_TRUE(out.IsDone());
    // Just the leaving left actor is hidden, by side 0 and its generation 1; the right actor stays
    // in its slot.
    EXPECT_EQ(driver.hidden, (std::vector<std::pair<uint32_t, int32_t>>{{0, 1}}));
    // Asked again, it hides nothing more.
    EXPECT_TRUE(out.IsDone());
    EXPECT_EQ(driver.hidden.size(), 1u);
    const std::vector<uint64_t> scripts = scene.Events();
    // The leaving side runs both of its scripts, 7 and 8, under keys built from its side and
    // generation. The right actor stays, so its script 7 must not appear.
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
    // StepBack sends mood 9 and does not repeat the 3 that Start sent.
    EXPECT_EQ(driver.moods, (std::vector<uint32_t>{3, 9}));
}

}  // namespace

namespace {

using namespace CinematicClient;

class CPlayerHost final : public ICinematicHost {
public:
    bool GetPlayerRaceSex(uint32_t agentId, uint32_t* race, uint32_t* sex) override {
        // The answer is the same for any agent, so this is what tells a test whose race and sex
        // were asked for. It holds the latest id and is overwritten by each call.
        asked = agentId;
        *race = 1;
        *sex = 1;
        return true;
    }
    uint32_t GetControlledAgentId() override { return 9; }
    uint32_t asked = 0;
};

TEST(CinemaQueue, AnInsertedCinematicIsDoneOnceItPlaysAndAnswersForTheAgent) {
    CinTest::CRecordingCinema cinema;
    // The context and the host are set before the item is built, because its constructor already
    // creates the scene: the check below finds it before Start.
    CinemaContextSet(&cinema);
    CPlayerHost host;
    CinematicClientSetHost(&host);
    {
        CPlayInsertedCinematic inserted(u"insert.cin", 42);
        ASSERT_EQ(cinema.scenes.size(), 1u);
        // The recording cinema keeps the scene, so its reference count can still be read after the
        // item has been destroyed. A count of 0 there shows that the item gave back what it held.
        CinTest::CRecordingScene* scene = cinema.scenes[0].get();
        EXPECT_FALSE(inserted.IsDone());
        inserted.Start();
        // Done means that playing has begun, not that it has ended, so a queue moves on while the
        // inserted cinematic is still running.
        EXPECT_TRUE(inserted.IsDone());
        uint64_t race = 0;
        scene->notify->CinemaGetToken(CINEMATIC_KEY_RACE, &race);
        EXPECT_EQ(race, 0x0000000001290503ull);
        // The race token is answered for the agent given to the constructor, unlike the animation
        // set below, which goes by the controlled agent 9.
        EXPECT_EQ(host.asked, 42u);
        // The player's animation set is the controlled character's.
        uint64_t key = 0;
        scene->notify->CinemaGetActorModel(CINEMATIC_KEY_PLAYER_ANIMATION_SET, 0, 0, 0, nullptr, nullptr, &key);
        EXPECT_EQ(key, 0x001581694D290503ull);  // race 1, sex 1
        EXPECT_EQ(host.asked, 9u);
    }
    EXPECT_EQ(cinema.scenes[0]->refs, 0);
    CPlayInsertedCinematic none(u"", 1);
    EXPECT_TRUE(none.IsDone());
    // Both point at locals of this test, so they are cleared before those go out of scope and
    // later tests find nothing stale.
    CinematicClientSetHost(nullptr);
    CinemaContextSet(nullptr);
}

}  // namespace

namespace {

using namespace CinematicClient;

// Depth values here are near -10000, where neighbouring floats are about 0.00098 apart. The
// tolerance of 0.001 therefore allows about one step of rounding.
void ExpectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST(CinemaQueue, AnEnteringActorTakesItsLivePosesAndLooksTowardTheOtherSide) {
    CinTest::CRecordingActors actors;
    NModel::CModel* leftModel = CinTest::FakeModel(1);
    NModel::CModel* rightModel = CinTest::FakeModel(2);
    // Only the left model gets a head position. Its depth of -9950 returns in the first aim
    // target, while its x and y do not.
    actors.heads.push_back({leftModel, {3.0f, 4.0f, -9950.0f}});
    CDriver driver;
    CinTest::CRecordingScene scene(u"s", nullptr);
    LcActor left, right;
    left.roleId = 1, left.generation = 0, left.transition = LC_TRANSITION_ENTER, left.model = leftModel;
    left.livePose = 0x11, left.liveFacePose = 0x22, left.liveHead = 0.5f, left.liveEye = 0.3f;
    right.roleId = 2, right.generation = 0, right.model = rightModel;
    right.livePose = 0x33;  // it stays: no pose of its own
    CTransition in(&driver, &scene, left, right, true);
    in.Start();

    ASSERT_EQ(actors.plays.size(), 2u);
    EXPECT_EQ(actors.plays[0].model, leftModel);
    EXPECT_EQ(actors.plays[0].layer, CINEMA_LAYER_BODY);
    EXPECT_EQ(actors.plays[0].play.key, 0x11u);
    EXPECT_FALSE(actors.plays[0].face);
    EXPECT_EQ(actors.plays[1].layer, CINEMA_LAYER_FACE);
    EXPECT_EQ(actors.plays[1].play.key, 0x22u);
    EXPECT_TRUE(actors.plays[1].face) << "the face layer keeps to the face bones";
    for (const auto& play : actors.plays) {
        EXPECT_FLOAT_NEAR(play.play.start, -1.0f);
        EXPECT_FLOAT_NEAR(play.play.timing1, 0.0f);
        EXPECT_FLOAT_NEAR(play.play.timing2, 0.25f);
    }
    // The aim starts straight ahead at the head's height, then turns half
    // way toward the other side.
    EXPECT_EQ(actors.aims, std::vector<NModel::CModel*>{leftModel});
    ASSERT_EQ(actors.targets.size(), 2u);
    ExpectNear(actors.targets[0].target, {0.0f, -250.0f, -9950.0f});
    // With a head weight of 0.5 this is the midpoint between (0, -250, -9950) and (30, -210,
    // -10078): x is 15, y is -250 + 20 and z is -9950 - 64.
    ExpectNear(actors.targets[1].target, {15.0f, -230.0f, -10014.0f});
    ASSERT_EQ(actors.eyes.size(), 1u);
    EXPECT_TRUE(actors.eyes[0].on);
    EXPECT_FLOAT_NEAR(actors.eyes[0].weight, 0.3f);
    // Both actors are marked with their sides.
    ASSERT_EQ(actors.sides.size(), 2u);
    EXPECT_EQ(actors.sides[0].model, leftModel);
    EXPECT_EQ(actors.sides[0].side, 0u);
    EXPECT_EQ(actors.sides[1].model, rightModel);
    EXPECT_EQ(actors.sides[1].side, 1u);
}

class CFinishHost final : public ILineHost {
public:
    Audio::IScript* StartVoice() override { return nullptr; }
    bool HasAudioOutput() override { return false; }
    void OnReaction() override {}
    void OnFinished() override { ++finished; }
    int finished = 0;
};

// A left actor of a species role (race 2, sex 1) and a right player (race
// 3, sex 0), and the animations their line keys.
struct LineFixture {
    LineFixture() {
        // Race and sex are bit masks in a definition but plain numbers in an actor: race 2 and sex
        // 1 match the bits 1 << 2 and 1 << 1. For the right actor, race 3 and sex 0 give 1 << 3
        // and 1 << 0.
        humanFemale.def.m_Race = 1u << 2, humanFemale.def.m_Sex = 1u << 1;
        zozeMale.def.m_Race = 1u << 3, zozeMale.def.m_Sex = 1u << 0;
        gestureHumanFemale.def.m_Race = 1u << 2, gestureHumanFemale.def.m_Sex = 1u << 1;
        gestureZozeMale.def.m_Race = 1u << 3, gestureZozeMale.def.m_Sex = 1u << 0;
        pose.SetVariants({&humanFemale, &zozeMale});
        gesture.SetVariants({&gestureHumanFemale, &gestureZozeMale});
        species.m_Type = LC_ROLE_SPECIES;
        player.m_Type = LC_ROLE_PLAYER;
        left.roleId = 0, left.race = 2, left.sex = 1, left.model = CinTest::FakeModel(1), left.role = &species;
        right.roleId = 1, right.race = 3, right.sex = 0, right.model = CinTest::FakeModel(2), right.role = &player;
    }
    CinTest::Animation humanFemale{0xA1, 1}, zozeMale{0xA2, 1}, pose{0xA0, 1};
    CinTest::Animation face{0xB0, 8}, fidget{0xD0, 2};
    CinTest::Animation gestureHumanFemale{0xC1, 4}, gestureZozeMale{0xC2, 4}, gesture{0xC0, 4};
    Content::CLimitedCinematicDefRole species{}, player{};
    LcActor left, right;
    CinTest::Properties properties;
};

TEST(CinemaQueue, ALinesKeysPlayItsActorsAnimationsOnTheirLayers) {
    CinTest::CRecordingActors actors;
    CFinishHost host;
    LineFixture f;
    f.properties.Add(u"/Roles[1]/Pose", {{0.0f, f.pose.Value(), {2.0f, 0.1f, 0.2f}}});
    f.properties.Add(u"/Roles[0]/FacePose", {{0.0f, f.face.Value(), {0.5f, 0.0f, 0.0f}}});
    f.properties.Add(u"/Roles[1]/Gesture", {{0.0f, f.gesture.Value()}});
    f.properties.Add(u"/Roles[1]/Gesture/ZozeMale", {{0.0f, f.gesture.Value()}});
    f.properties.Add(u"/Roles[0]/Gesture", {{0.0f, f.gesture.Value()}});
    f.properties.Add(u"/Roles[0]/Fidget", {{0.0f, f.fidget.Value(), {0.5f, 0.1f, 0.3f}}});
    // Seven tracks are added but six plays are expected below: a lip sync key plays no animation,
    // though it carries the same value as the fidget.
    f.properties.Add(u"/Roles[0]/LipSync", {{0.0f, f.fidget.Value()}});
    CPlayLine line(&host, f.left, f.right, f.properties.Get(), CINEMA_LINE_LEAD_IN, 0.5f);
    ASSERT_NE(line.GetSequencePlayer(), nullptr);
    line.Start();
    // The keys at time 0 play from the shared context's clock; the line's own Update is not called
    // in this test.
    SequenceContext()->Update(100);

    struct Expected {
        NModel::CModel* model;
        uint32_t layer;
        uint64_t key;
        float start;
        bool face;
    };
    const Expected expected[] = {
        // Poses and face poses take the actor's variant and their own start.
        {f.right.model, CINEMA_LAYER_BODY, 0xA2, -1.0f, false},
        {f.left.model, CINEMA_LAYER_FACE, 0xB0, -1.0f, true},
        // A player's gesture takes a variant only where the path names its
        // race and sex; a species role's always does.
        {f.right.model, CINEMA_LAYER_GESTURE, 0xC0, 0.0f, false},
        {f.right.model, CINEMA_LAYER_GESTURE, 0xC2, 0.0f, false},
        {f.left.model, CINEMA_LAYER_GESTURE, 0xC1, 0.0f, false},
        {f.left.model, CINEMA_LAYER_GESTURE, 0xD0, 0.5f, false},
    };
    // The count comes first because the loop indexes both lists together. Plays are compared in
    // the order in which the tracks were added.
    ASSERT_EQ(actors.plays.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(actors.plays[i].model, expected[i].model);
        EXPECT_EQ(actors.plays[i].layer, expected[i].layer);
        EXPECT_EQ(actors.plays[i].play.key, expected[i].key);
        EXPECT_FLOAT_NEAR(actors.plays[i].play.start, expected[i].start);
        EXPECT_EQ(actors.plays[i].face, expected[i].face);
    }
    // The pose keeps the second and third numbers of its key, 0.1 and 0.2, although its first
    // number, 2.0, gave way to a start of -1. The fidget at index 5 does keep its first number,
    // 0.5.
    EXPECT_FLOAT_NEAR(actors.plays[0].play.timing1, 0.1f);
    EXPECT_FLOAT_NEAR(actors.plays[0].play.timing2, 0.2f);
    EXPECT_FLOAT_NEAR(actors.plays[5].play.timing2, 0.3f);
    // Both actors aim from the start.
    EXPECT_EQ(actors.aims, (std::vector<NModel::CModel*>{f.left.model, f.right.model}));
}

TEST(CinemaQueue, ALinesEyeAndHeadKeysTurnItsActorsAndItsEndLetsThemGo) {
    CinTest::CRecordingActors actors;
    CFinishHost host;
    LineFixture f;
    const Vec3 leftHead = {20.0f, -200.0f, -9940.0f};
    const Vec3 rightHead = {-20.0f, -200.0f, -9960.0f};
    actors.heads = {{f.left.model, leftHead}, {f.right.model, rightHead}};
    f.properties.Add(u"/Roles[0]/Eye", {{0.0f, CinTest::Number(1.6f)}, {0.5f, CinTest::Number(0.0f)}});
    f.properties.Add(u"/Roles[1]/Head", {{0.0f, CinTest::Number(0.0f)}, {1.0f, CinTest::Number(1.0f)}});
    // Taken before the line exists, so the same count after the block shows that destroying the
    // line removes its sequence player from the shared context.
    const uint32_t players = static_cast<Sequence::CContext*>(SequenceContext())->PlayerCount();
    {
        CPlayLine line(&host, f.left, f.right, f.properties.Get(), CINEMA_LINE_LEAD_IN, 0.5f);
        line.Start();
        // Drops whatever aiming Start recorded, so the targets read below come from the clock's
        // updates.
        actors.targets.clear();
        SequenceContext()->Update(250);
        ASSERT_EQ(actors.eyes.size(), 1u);
        EXPECT_EQ(actors.eyes[0].model, f.left.model);
        EXPECT_TRUE(actors.eyes[0].on);
        EXPECT_FLOAT_NEAR(actors.eyes[0].weight, 1.0f) << "clamped";
        // A quarter of the way the eased weight is 0.15625: the right actor
        // turns that far from straight ahead toward the left actor's head.
        ASSERT_FALSE(actors.targets.empty());
        EXPECT_EQ(actors.targets.back().model, f.right.model);
        const Vec3 straight = {0.0f, -250.0f, rightHead.z};
        // Smooth easing of t = 0.25: 3t² - 2t³ = 0.1875 - 0.03125. From (0, -250, -9960) toward
        // (20, -200, -9940) this gives (3.125, -242.1875, -9956.875).
        const float w = 0.15625f;
        ExpectNear(actors.targets.back().target,
                   {straight.x + (leftHead.x - straight.x) * w, straight.y + (leftHead.y - straight.y) * w,
                    straight.z + (leftHead.z - straight.z) * w});
        // Half a second has now passed, which reaches the second eye key and its value of 0.
        SequenceContext()->Update(250);
        ASSERT_EQ(actors.eyes.size(), 2u);
        EXPECT_FALSE(actors.eyes[1].on) << "a weight of 0 turns the eyes off";

        EXPECT_TRUE(line.Skip());
        EXPECT_EQ(host.finished, 1);
        // Skip lets the line layer go with weight 0, in two calls for the two actors.
        ASSERT_EQ(actors.layerWeights.size(), 2u);
        for (const auto& weight : actors.layerWeights) {
            EXPECT_EQ(weight.layer, CINEMA_LAYER_LINE);
            EXPECT_FLOAT_NEAR(weight.weight, 0.0f);
        }
        // A finished line's keys no longer play.
        const size_t eyes = actors.eyes.size();
        SequenceContext()->Update(250);
        EXPECT_EQ(actors.eyes.size(), eyes);
    }
    EXPECT_EQ(static_cast<Sequence::CContext*>(SequenceContext())->PlayerCount(), players);
    {
        TestSupport::CLogLines log;
        CPlayLine line(&host, f.left, f.right, nullptr, CINEMA_LINE_LEAD_IN, 0.5f);
        EXPECT_EQ(line.GetSequencePlayer(), nullptr);
        // Without properties there is no sequence player, and the callbacks are called directly
        // with null arguments. Each logs one error and returns, which makes the two counted below.
        line.OnKey(nullptr, nullptr, 0.0f, 0.0f, 0.0f);
        line.OnBlend(u"/Roles[0]/Head", nullptr, nullptr, 0.5f);
        EXPECT_EQ(log.Count(LOG_ERROR), 2u);
    }
}

}  // namespace
