#include "Engine/Cinema/CinScene.h"

#include "Engine/Cinema/CinContent.h"
#include "Engine/Cinema/CinContentTestSupport.h"
#include "Engine/Cinema/CinLog.h"
#include "Engine/Cinema/CinSceneFileTestSupport.h"
#include "Engine/Cinema/CinScriptFunctions.h"
#include "Engine/Cinema/CinSequence.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AudioDevice.h"
#include "Services/File3/FileTestSupport.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/Script/Script.h"

#include "Engine/PostProc/PostProcTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace Cinema;

// The fake clock, in units of which ten million make a second. It is not reset between tests, so
// checks have to rest on differences of time and not on its value.
uint64_t s_now = 1000000000ull;
uint64_t Now() {
    return s_now;
}
// Advances the clock without updating a scene; 0.25 s adds 2,500,000 units.
void Tick(double seconds) {
    s_now += static_cast<uint64_t>(seconds * 10000000.0);
}

// Notes the events in calls in the order they arrive, so that a test can compare the whole
// sequence of them. Pauses are counted apart and do not appear in that list.
struct Observer : INotify {
    std::vector<std::string> calls;
    // The answer to a map request; 0 refuses the map and makes the load fail.
    uint32_t acceptMap = 1;
    // Full progress by default, so a scene in the world view does not wait for its map unless a
    // test lowers this.
    float mapProgress = 1.0f;
    float CinemaMapProgress() override { return mapProgress; }
    void CinemaWorldView() override { calls.push_back("world view"); }
    void CinemaPaused() override { ++paused; }
    int paused = 0;
    void CinemaFinished() override { calls.push_back("finished"); }
    void CinemaLoadStarted() override { calls.push_back("started"); }
    void CinemaReady() override { calls.push_back("ready"); }
    void CinemaLoadFailed() override { calls.push_back("failed"); }
    uint32_t CinemaLoadMap(const wchar*) override {
        calls.push_back("map");
        return acceptMap;
    }
    std::map<uint64_t, uint64_t> tokens;
    std::map<uint64_t, float> floats;
    // An unknown name leaves the value as the caller set it, so the caller's initial value is what
    // a script receives.
    void CinemaGetToken(uint64_t name, uint64_t* value) override {
        if (tokens.count(name))
            *value = tokens[name];
    }
    void CinemaGetFloat(uint64_t name, float* value) override {
        // Same rule as for tokens: the value is written for a known name and otherwise left alone.
        if (floats.count(name))
            *value = floats[name];
    }
};

// Stands in for the owner of the picture and keeps what the scene asks of it. It sits in the
// fixture and outlives the scenes that point to it.
struct Host : ISceneHost {
    bool worldView = false;
    bool HasWorldView() override { return worldView; }
    void ResetFraming() override {}
    void ResetEffects() override {}
    void EndEffects() override {}
    Script::IContext* ScriptContext() override { return script; }
    void SetCinematicView(bool on) override { cinematic = on; }
    // Counts up and down, so 0 after the contents are released means that each framing taken was
    // given back.
    void ChangeFramingCount(bool up) override { framings += up ? 1 : -1; }
    void SetFramingMode(uint32_t m) override { mode = m; }
    // Copies the four bytes, in the order red, green, blue, opacity, instead of keeping the
    // pointer.
    void FramingBars(const uint8_t c[4]) override { bars.push_back({c[0], c[1], c[2], c[3]}); }
    const float* PictureViewport() override { return picture; }
    void ApplyViewport() override { ++viewports; }
    int viewports = 0;
    // Left, top, right and bottom as parts of the screen; the narrowed sides let a test tell this
    // rectangle from the full picture.
    float picture[4] = {0.1f, 0, 0.9f, 1};
    bool cinematic = false;
    int framings = 0;
    uint32_t mode = 0;
    std::vector<std::vector<uint8_t>> bars;
    // Null unless the fixture is CinScriptTest, which sets and releases it.
    Script::IContext* script = nullptr;
};

// Holds one scene at a time, with two references on it: one for the test as its creator and one in
// place of the scene list. Code that creates a scene itself must also call AddRef once, or Drop
// would release too often.
class CinSceneTest : public ::testing::Test {
protected:
    void SetUp() override { CinSetTimeSourceForTest(Now); }
    // The scene goes before the clock is restored, so it spends its whole life on the fake time.
    void TearDown() override {
        Drop();
        CinSetTimeSourceForTest(nullptr);
    }
    // Both references go: the test's and the list's.
    void Drop() {
        // Does nothing without a scene, so a test may call Drop itself and TearDown may call it
        // again.
        if (scene) {
            scene->Release();
            scene->Release();
        }
        scene = nullptr;
    }
    // A scene held by the test and by a stand-in for the list.
    void Load(CinTest::Scene& description, bool observed = true) {
        // The previous scene goes first, because the next statement replaces the buffer it was
        // loaded from.
        Drop();
        bytes = CinTest::Write(description);
        scene = new CScene(&host);
        // Adds the second reference to the one the constructor gives.
        scene->AddRef();
        // Without observation the scene gets a null observer.
        scene->LoadFromMemory(bytes.data(), static_cast<uint32_t>(bytes.size()), observed ? &observer : nullptr);
    }
    // The clock moves first, so the update sees the time that has passed.
    void Step(double seconds) {
        Tick(seconds);
        scene->UpdateState();
    }
    // Loaded, ready and playing.
    void StartPlaying() {
        // Two updates take the scene from the load request through the wait for the map to ready.
        // Play then merely asks, and the last update starts the sequence. A scene with slow
        // content, such as audio, needs more updates and cannot use this.
        scene->UpdateState();
        scene->UpdateState();
        scene->Play(0);
        scene->UpdateState();
    }
    // A ten-second sequence with one script content and these triggers.
    static CinTest::Scene ScriptScene(const std::vector<TriggerKeyData>& triggers) {
        CinTest::Scene s = TwoSecondScene();
        // Long enough that the pause points at 2, 3 and 6 seconds lie well inside the sequence.
        s.sequences[0].length = 10;
        CinTest::Group script;
        script.kind = CIN_KIND_SCRIPT;
        CinTest::Track points;
        // The track type that Skip reads; with type 33 the same points have no effect.
        points.type = 34;
        points.triggers = triggers;
        script.tracks = {points};
        s.sequences[0].groups = {script};
        return s;
    }
    static CinTest::Scene TwoSecondScene() {
        CinTest::Scene s;
        // The scene's starting name stays 0 and matches nothing, so the first sequence becomes the
        // current one.
        s.sequences[0].name = 1;
        s.sequences[0].length = 2.0f;
        return s;
    }

    Host host;
    Observer observer;
    // A member and not a local of Load, so the bytes remain in place while the scene is used.
    std::vector<uint8_t> bytes;
    // A plain pointer: the references behind it are counted by hand in Load and Drop.
    CScene* scene = nullptr;
};

// Walks through the whole life of a scene, including that after its end it keeps its current
// sequence at time 0 and can be played again.
TEST_F(CinSceneTest, LoadsInTwoUpdatesPlaysToItsEndAndStandsAtTheStartAgain) {
    CinTest::Scene s = TwoSecondScene();
    Load(s);
    // Loading from memory only records the request; the work begins with the first update.
    EXPECT_EQ(scene->GetState(), SCENE_LOAD_REQUESTED);
    scene->UpdateState();
    EXPECT_EQ(scene->GetState(), SCENE_WAIT_MAP);
    scene->UpdateState();
    EXPECT_EQ(scene->GetState(), SCENE_READY);
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"started", "ready"}));
    EXPECT_FALSE(scene->IsPlaying());

    scene->Play(0);
    scene->UpdateState();
    EXPECT_TRUE(scene->IsPlaying());
    // The clock moves at most 0.25 s an update.
    Step(10);
    // Ten seconds passed on the clock, yet one update counts 0.25 s of them.
    EXPECT_FLOAT_NEAR(scene->GetTime(), 0.25f);
    // From 0.25 s, nine steps of 0.2 s pass the end at 2 s. The limit of 20 is there to end the
    // loop should the scene never finish.
    for (int i = 0; i < 20 && scene->GetState() == SCENE_PLAYING; ++i) {
        Step(0.2);
    }
    EXPECT_EQ(scene->GetState(), SCENE_DONE);
    EXPECT_EQ(observer.calls.back(), "finished");
    ASSERT_NE(scene->Current(), nullptr);
    EXPECT_EQ(scene->Playing().front(), scene->Current());
    // Time is back at 0 although the sequence is still first on the playing list.
    EXPECT_FLOAT_NEAR(scene->GetTime(), 0.0f);
    EXPECT_TRUE(scene->IsDone());

    // Play in state 9 plays again.
    scene->Play(0);
    scene->UpdateState();
    EXPECT_TRUE(scene->IsPlaying());
}

// A scene read from the archive: the file's data is let go before its
// handle, and the scene gets ready and plays.
TEST_F(CinSceneTest, AFileOfTheArchiveLoadsGetsReadyAndPlays) {
    FileTest::CDefaultArchive archive;
    ASSERT_TRUE(archive.IsOpen());
    CinTest::Scene s = TwoSecondScene();
    bytes = CinTest::Write(s);
    constexpr FileId FILE_SCENE = 0x5123;
    wchar path[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(FILE_SCENE, path));
    File::CFileHandle* file = FileOpen(path, FILE_OPEN_WRITE, nullptr);
    ASSERT_NE(file, nullptr);
    FileWrite(file, bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
    // The handle is released before the scene opens the same path for reading.
    HandleRelease(file);

    // Made by hand, because Load takes bytes only; the two references are the same, so Drop works
    // on it.
    scene = new CScene(&host);
    scene->AddRef();
    ASSERT_TRUE(scene->LoadFromFile(path, &observer));
    auto has = [&](const char* call) {
        return std::find(observer.calls.begin(), observer.calls.end(), call) != observer.calls.end();
    };
    // The read finishes in its own time, not after a fixed number of updates, so the loop polls
    // until ready or failed. With a sleep of 1 ms a round, 4000 rounds allow at least about four
    // seconds.
    for (int i = 0; i < 4000 && !has("ready") && !has("failed"); ++i) {
        scene->UpdateState();
        ThreadSleep(1);
    }
    EXPECT_TRUE(has("ready"));
    EXPECT_FALSE(has("failed"));
    scene->Play(0);
    scene->UpdateState();
    EXPECT_TRUE(scene->IsPlaying());
    // Has to happen here: the archive is a local and is gone before TearDown would drop the scene.
    Drop();
}

// Covers an observer that accepts the map, no observer, and an observer that refuses. In the last
// two the scene ends up empty.
TEST_F(CinSceneTest, AClientMapNeedsAnObserverThatAcceptsIt) {
    CinTest::Scene s = TwoSecondScene();
    s.sequences[0].clientMap = u"Maps/Keep";
    Load(s);
    scene->UpdateState();
    // The map was accepted, so this first update stops at the wait and ready is not reported yet.
    EXPECT_EQ(scene->GetState(), SCENE_WAIT_MAP);
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"started", "map"}));
    Drop();

    // Nobody observing: the scene's own observer refuses the map.
    Load(s, false);
    scene->UpdateState();
    EXPECT_EQ(scene->GetState(), SCENE_EMPTY);
    EXPECT_TRUE(scene->IsDone());
    Drop();

    // The list still holds the calls of the first load, and the comparison below is exact.
    observer.calls.clear();
    observer.acceptMap = 0;
    Load(s);
    scene->UpdateState();
    EXPECT_EQ(scene->GetState(), SCENE_EMPTY);
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"started", "map", "failed"}));
}

// Only a scene played in the world view waits for the map it loads.
TEST_F(CinSceneTest, AWorldViewSceneWaitsForItsMapAndNoOtherDoes) {
    // With the world view, progress 0.5 keeps the scene waiting and 0.98 is already enough, so the
    // map need not report a full 1. Without it, 0.5 does not hold the scene back.
    const struct {
        bool worldView;
        float progress;
        ESceneState after;
    } cases[] = {
        {true, 0.5f, SCENE_WAIT_MAP},
        {true, 0.98f, SCENE_READY},
        {false, 0.5f, SCENE_READY},
    };
    for (const auto& c : cases) {
        // Set before Load, so the scene has the right answer from its first update on.
        host.worldView = c.worldView;
        observer.mapProgress = c.progress;
        CinTest::Scene s = TwoSecondScene();
        Load(s);
        scene->UpdateState();
        scene->UpdateState();
        EXPECT_EQ(scene->GetState(), c.after) << c.worldView << " " << c.progress;
    }
}

// The creator's observer hears of the scene only while the creator holds
// it; a ready scene nobody asked to play stays ready.
TEST_F(CinSceneTest, OnlyAHeldSceneTellsItsCreatorAndNoneStartsUnasked) {
    CinTest::Scene s = TwoSecondScene();
    Load(s);
    scene->Release();  // the creator lets go: only the list holds it
    scene->UpdateState();
    scene->UpdateState();
    EXPECT_TRUE(observer.calls.empty());
    // Gives back the reference released above, since Load drops the old scene with two releases.
    scene->AddRef();
    Load(s);
    // Four further updates with time passing; two of them suffice to get ready, and the others
    // must not start it.
    for (int i = 0; i < 4; ++i)
        Step(0.1);
    EXPECT_EQ(scene->GetState(), SCENE_READY);
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"started", "ready"}));
}

// In the world view a scene without a client map says so when it loads and
// again when it finishes.
TEST_F(CinSceneTest, AWorldViewSceneTellsOfTheWorldViewAtLoadAndAtTheEnd) {
    host.worldView = true;
    CinTest::Scene s = TwoSecondScene();
    Load(s);
    StartPlaying();
    // Only a request while the scene plays; the update inside the next Step carries it out and
    // reports the end.
    scene->Stop();
    Step(0.1);
    EXPECT_EQ(observer.calls,
              (std::vector<std::string>{"started", "world view", "ready", "finished", "world view"}));
}

// Sequences that scripts and triggers play join the playing list where
// their mode puts them, next to the current one; a running one is left
// where it is; the one made current becomes the current.
TEST_F(CinSceneTest, PlayedSequencesJoinWhereTheirModePutsThem) {
    const struct {
        uint32_t mode;
        std::vector<uint64_t> order;
    } cases[] = {
        {0, {3, 2, 1, 4}}, {1, {2, 1, 3, 4}}, {2, {2, 3, 1, 4}}, {3, {2, 1, 4, 3}},
    };
    for (const auto& c : cases) {
        CinTest::Scene s = TwoSecondScene();
        // Copies of the first sequence under the names 2, 3 and 4, none of which runs until it is
        // played.
        for (uint64_t name : {2, 3, 4}) {
            CinTest::Sequence q = s.sequences[0];
            q.name = name;
            s.sequences.push_back(q);
        }
        Load(s);
        StartPlaying();
        // The list starts as 1, the current sequence. Mode 0 puts 2 at the front and mode 3 puts 4
        // at the end, giving 2, 1, 4. Sequence 3 then goes to the front with mode 0, right after 1
        // with mode 1, right before 1 with mode 2 and to the end with mode 3.
        scene->PlaySequence(2, 0, false);
        scene->PlaySequence(4, 3, false);
        // The last argument makes the sequence current, here in the mode 2 case alone.
        scene->PlaySequence(3, c.mode, c.mode == 2);
        scene->PlaySequence(1, 0, false);  // running: stays
        std::vector<uint64_t> order;
        for (const CSequence* q : scene->Playing())
            order.push_back(q->GetName());
        EXPECT_EQ(order, c.order) << c.mode;
        EXPECT_EQ(scene->Current()->GetName(), c.mode == 2 ? 3u : 1u) << c.mode;
        EXPECT_TRUE(scene->FindSequence(3)->IsRunning()) << c.mode;
    }
}

// Only a playing scene draws its sequences' contents.
TEST_F(CinSceneTest, OnlyAPlayingSceneDraws) {
    CinTest::Scene s = TwoSecondScene();
    CinTest::Group camera;
    // A camera content, which applies the viewport when it draws and so makes drawing countable.
    camera.kind = 2;
    s.sequences[0].groups = {camera};
    Load(s);
    scene->UpdateState();
    scene->UpdateState();
    // The scene is ready but not playing, so this pass must leave the count at 0.
    scene->RenderPass(1);
    EXPECT_EQ(host.viewports, 0);
    scene->Play(0);
    scene->UpdateState();
    scene->RenderPass(1);
    EXPECT_EQ(host.viewports, 1);
}

// Play while playing starts every sequence that is not running, also those
// never played, the first at the start time and the rest from 0; the time
// is used once.
TEST_F(CinSceneTest, PlayWhilePlayingStartsTheSequencesNotRunning) {
    CinTest::Scene s = TwoSecondScene();
    s.sequences.resize(3);
    for (uint32_t i = 0; i < 3; ++i) {
        s.sequences[i].name = i + 1;
        s.sequences[i].length = 10.0f;
    }
    Load(s);
    StartPlaying();
    Step(0.2);
    CSequence* first = scene->FindSequence(1);
    CSequence* second = scene->FindSequence(2);
    CSequence* third = scene->FindSequence(3);
    ASSERT_TRUE(first && second && third);
    ASSERT_EQ(scene->Playing().size(), 1u);
    EXPECT_FALSE(second->IsRunning());

    // Takes effect at once for a playing scene; no update is needed before the checks.
    scene->Play(3.0f);
    EXPECT_EQ(scene->Playing().size(), 3u);
    EXPECT_TRUE(second->IsRunning());
    EXPECT_TRUE(third->IsRunning());
    // Still at the 0.2 s it had reached, since a running sequence neither restarts nor uses up the
    // given time.
    EXPECT_FLOAT_NEAR(first->GetTime(), 0.2f);  // running: not started again
    EXPECT_FLOAT_NEAR(second->GetTime(), 3.0f);
    EXPECT_FLOAT_NEAR(third->GetTime(), 0.0f);

    // One sequence to start: it takes the time, and the time is used up.
    third->Stop();
    // First and second are running, so the third is the first to be started and takes the 5 s.
    scene->Play(5.0f);
    EXPECT_FLOAT_NEAR(third->GetTime(), 5.0f);
    second->Stop();
    scene->PlaySequence(2, 3, false);
    // Starts at 0 and not at 5, because the third sequence already used the time.
    EXPECT_FLOAT_NEAR(second->GetTime(), 0.0f);
}

TEST_F(CinSceneTest, StopWhileLoadingEndsWithoutFinishingAndWhilePlayingAtTheNextUpdate) {
    CinTest::Scene s = TwoSecondScene();
    Load(s);
    scene->UpdateState();
    // The scene is still waiting for its map, so it is done at once and the observer hears no end.
    scene->Stop();
    EXPECT_EQ(scene->GetState(), SCENE_DONE);
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"started"}));
    Drop();

    observer.calls.clear();
    Load(s);
    StartPlaying();
    scene->Stop();
    // Stop has not acted yet; the state changes in the next update.
    EXPECT_EQ(scene->GetState(), SCENE_PLAYING);
    scene->UpdateState();
    EXPECT_EQ(scene->GetState(), SCENE_DONE);
    EXPECT_EQ(observer.calls.back(), "finished");
}

// The failure is reported from within LoadFromMemory, without a started call and without an
// update.
TEST_F(CinSceneTest, BadDataFailsTheLoadAndTellsTheObserver) {
    const uint8_t junk[] = {1, 2, 3, 4};
    scene = new CScene(&host);
    scene->AddRef();
    EXPECT_FALSE(scene->LoadFromMemory(junk, sizeof junk, &observer));
    EXPECT_EQ(scene->GetState(), SCENE_EMPTY);
    EXPECT_EQ(observer.calls, (std::vector<std::string>{"failed"}));
}

// Checks that variables exist without being declared, and that texts are set by index but cleared
// by name.
TEST_F(CinSceneTest, VariablesStartAtZeroAndTextsAreReplaced) {
    CinTest::Scene s = TwoSecondScene();
    // Links the name 0x77 to text index 4, so clearing 0x77 empties what SetText stored at 4.
    s.texts.push_back({0x77, 4, {}});
    Load(s);
    // Start at 99, so that a 0 afterwards must have been written by the scene.
    uint64_t token = 99;
    float value = 99;
    scene->GetVariableToken(5, &token);
    scene->GetVariableFloat(5, &value);
    EXPECT_EQ(token, 0u);
    EXPECT_FLOAT_NEAR(value, 0.0f);
    scene->SetVariableFloat(5, 2.5f);
    // Uses the same name as the float above; both values survive, as a name keeps a token and a
    // float side by side.
    scene->SetVariableToken(5, 7);
    scene->GetVariableFloat(5, &value);
    scene->GetVariableToken(5, &token);
    EXPECT_FLOAT_NEAR(value, 2.5f);
    EXPECT_EQ(token, 7u);

    scene->SetText(4, reinterpret_cast<const wchar*>(u"one"));
    scene->SetText(4, reinterpret_cast<const wchar*>(u"two"));
    EXPECT_EQ(NPackFile::PackReadString(scene->GetText(4)), u"two");
    scene->ClearText(0x77);
    EXPECT_EQ(scene->GetText(4), nullptr);
}

TEST_F(CinSceneTest, AnUnknownContentKindIsLoggedAndInert) {
    // The log is shared by the whole program, so it is reset before use and again at the end.
    CinemaLogResetForTest();
    std::string logged;
    // The callback is a lambda without captures and can reach the local string only through a
    // static.
    static std::string* s_logged;
    s_logged = &logged;
    CinemaLogOpen(0);
    CinemaLogSetCallback([](uint32_t, const char* text) { *s_logged += text; });
    CinTest::Scene s = TwoSecondScene();
    CinTest::Group g;
    g.name = 0x42;
    g.kind = 200;
    s.sequences[0].groups = {g};
    Load(s);
    // The sequence and its contents exist as soon as Load returns, before any update.
    ASSERT_NE(scene->Current(), nullptr);
    ASSERT_EQ(scene->Current()->ContentCount(), 1u);
    EXPECT_EQ(scene->Current()->GetContent(0)->GetKind(), CIN_KIND_INERT);
    EXPECT_NE(logged.find("Unknown cinema content group!"), std::string::npos) << logged;
    // Takes the callback away while the string it writes to is still alive.
    CinemaLogResetForTest();
}

// One solo group is enough to disable the groups without the flag. Group 3 is solo too, but its
// own disabled flag still counts.
TEST_F(CinSceneTest, SoloGroupsDisableTheOthers) {
    CinTest::Scene s = TwoSecondScene();
    CinTest::Group a, b, c;
    a.name = 1;
    b.name = 2;
    b.flags = CIN_GROUP_SOLO;
    c.name = 3;
    c.flags = CIN_GROUP_SOLO | CIN_GROUP_DISABLED;
    s.sequences[0].groups = {a, b, c};
    Load(s);
    CSequence* q = scene->Current();
    EXPECT_TRUE(q->FindContent(1)->IsDisabled());
    EXPECT_FALSE(q->FindContent(2)->IsDisabled());
    EXPECT_TRUE(q->FindContent(3)->IsDisabled());
    EXPECT_EQ(q->FindContent(4), nullptr);
}

// Skip moves to the next pause point of the script content, or does
// nothing when none lies ahead.
TEST_F(CinSceneTest, SkipSeeksToTheNextPausePoint) {
    // The second number of a trigger tells pause points from others: 3 at 2 s and 6 s pauses, 1 at
    // 3 s does not.
    CinTest::Scene s = ScriptScene({{2, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                    {3, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
                                    {6, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
    Load(s);
    StartPlaying();
    Step(0.2);
    scene->Skip();
    EXPECT_FLOAT_NEAR(scene->GetTime(), 2.0f);
    // The pause point fires at the next update and holds the sequence;
    // Skip on a held sequence plays it on.
    Step(0.2);
    EXPECT_FALSE(scene->Current()->IsRunning());
    scene->Skip();
    EXPECT_TRUE(scene->Current()->IsRunning());
    Step(0.2);
    scene->Skip();
    // Went from just after 2 s to 6 s, past the trigger at 3 s, which is no pause point.
    EXPECT_FLOAT_NEAR(scene->GetTime(), 6.0f);
    Step(0.2);
    scene->Skip();
    Step(0.2);
    // Both pause points lie behind now, so a further Skip must leave this time as it is.
    const float before = scene->GetTime();
    scene->Skip();
    EXPECT_FLOAT_NEAR(scene->GetTime(), before);
}

// A start time given before the scene starts goes to the first sequence
// started after it, once; resetting a scene that does not play leaves the
// sequence alone on the playing list.
TEST_F(CinSceneTest, TheStartTimeGoesOnceAndAResetLeavesOneSequence) {
    CinTest::Scene s = TwoSecondScene();
    CinTest::Sequence second = s.sequences[0];
    second.name = 2;
    s.sequences.push_back(second);
    Load(s);
    scene->UpdateState();
    scene->UpdateState();
    // The scene is ready but not started, so the 0.5 s is kept for whichever sequence starts
    // first.
    scene->Play(0.5f);
    // Sequence 2 starts before the update that starts the current one, and so receives the kept
    // time.
    scene->PlaySequence(2, 3, false);
    EXPECT_FLOAT_NEAR(scene->FindSequence(2)->GetTime(), 0.5f);
    scene->UpdateState();  // starts the current one, at 0
    EXPECT_FLOAT_NEAR(scene->FindSequence(1)->GetTime(), 0.0f);
    EXPECT_EQ(scene->Playing().size(), 2u);
    scene->Stop();
    scene->UpdateState();
    // Two sequences were on the list; the reset leaves the named one alone and makes it current.
    scene->ResetToSequence(2);
    ASSERT_EQ(scene->Playing().size(), 1u);
    EXPECT_EQ(scene->Playing().front()->GetName(), 2u);
    EXPECT_EQ(scene->Current()->GetName(), 2u);
}

// Skip looks only at the pause points of script contents' pause-point
// tracks, stops its scan at a point beyond the sequence's end, and takes
// the first point after the present time and before the end.
TEST_F(CinSceneTest, SkipReadsOnlyPausePointsAheadWithinTheSequence) {
    // Each scene stands at 0.2 s when Skip is called, so 0.2 means that nothing was found. In {12,
    // 3} the point at 12 lies beyond the 10 s length and ends the scan before 3 is seen. In {10,
    // 3} the point at exactly 10 is passed over and the scan goes on to 3. In {0.2, 5} the first
    // point equals the present time and does not count as ahead.
    const struct {
        uint8_t kind;
        uint8_t property;
        std::vector<float> points;
        float after;
    } cases[] = {
        {CIN_KIND_SCRIPT, 34, {2}, 2.0f},
        {CIN_KIND_SCRIPT, 33, {2}, 0.2f},  // another track
        {2, 34, {2}, 0.2f},                // another kind of content
        {CIN_KIND_SCRIPT, 34, {12, 3}, 0.2f},
        {CIN_KIND_SCRIPT, 34, {10, 3}, 3.0f},
        {CIN_KIND_SCRIPT, 34, {0.2f, 5}, 5.0f},
    };
    for (const auto& c : cases) {
        // An empty point track, filled below with the kind, the type and the points of the case.
        CinTest::Scene s = ScriptScene({});
        s.sequences[0].groups[0].kind = c.kind;
        CinTest::Track& track = s.sequences[0].groups[0].tracks[0];
        track.type = c.property;
        for (float at : c.points)
            track.triggers.push_back({at, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0});
        Load(s);
        StartPlaying();
        Step(0.2);
        scene->Skip();
        EXPECT_FLOAT_NEAR(scene->GetTime(), c.after) << int(c.kind) << " " << int(c.property) << " " << c.points[0];
    }
}

// Pausing the current sequence tells the observer.
TEST_F(CinSceneTest, PausingTheCurrentSequenceTellsTheObserver) {
    CinTest::Scene s = TwoSecondScene();
    Load(s);
    StartPlaying();
    scene->PauseAll();
    EXPECT_EQ(observer.paused, 1);
}

TEST_F(CinSceneTest, AFadeWithStopWhenDoneStopsTheSequenceAsItCompletes) {
    CinTest::Scene s = TwoSecondScene();
    // Far longer than the test runs, so the fade and not the sequence's own end must stop it.
    s.sequences[0].length = 100;
    Load(s);
    StartPlaying();
    CSequence* q = scene->Current();
    // Fades from 1 to 0 in half a second, so 0.25 s leaves 0.5.
    q->FadeTo(0, 0.5f, true);
    Step(0.25);
    EXPECT_FLOAT_NEAR(q->GetFade(), 0.5f);
    EXPECT_TRUE(q->IsRunning());
    Step(0.25);
    EXPECT_FLOAT_NEAR(q->GetFade(), 0.0f);
    // It was the one sequence playing, so its stop ends the scene in the same update.
    EXPECT_EQ(scene->GetState(), SCENE_DONE);
}

}  // namespace

namespace {

using CinTest::Code;

// Function numbers as they stand in the byte code; other functions are called by plain numbers
// further down.
constexpr uint16_t FN_IS_RUNNING = 3, FN_GET_VARIABLE = 11, FN_SET_VARIABLE = 12, FN_FADE_PRECEDING = 26,
                   FN_FADE_FOLLOWING = 27, FN_ZERO = 2;

// Runs byte code in a real scene, with the cinema functions registered in the host's script
// context.
class CinScriptTest : public CinSceneTest {
protected:
    void SetUp() override {
        CinSceneTest::SetUp();
        // Created before any scene, so that it is there when a scene asks the host for it.
        host.script = ScriptContextCreate();
        CinRegisterScriptFunctions(host.script);
    }
    void TearDown() override {
        // The scene is dropped first, while the context it gets from the host still exists.
        CinSceneTest::TearDown();
        host.script->Release();
    }
};

TEST_F(CinScriptTest, FunctionsAreCalledByTheirNumbers) {
    CinTest::Scene s = TwoSecondScene();
    s.sequences.resize(2);
    s.sequences[1].name = 2;
    // v1 = zero(); v2 = IsSequenceRunning(1); v3 = IsSequenceRunning(9)
    s.scripts = {{0x51, Code()
                            .Call(FN_ZERO)
                            .Token(0x71)
                            .Call(FN_SET_VARIABLE)
                            .Token(1)
                            .Call(FN_IS_RUNNING)
                            .Token(0x72)
                            .Call(FN_SET_VARIABLE)
                            .Token(9)
                            .Call(FN_IS_RUNNING)
                            .Token(0x73)
                            .Call(FN_SET_VARIABLE)
                            .End()}};
    Load(s);
    StartPlaying();
    // Gives the variable a value other than 0, so that the 0 read later shows the script ran. In
    // the code the value is pushed before the name when a variable is set.
    scene->SetVariableFloat(0x71, 5);
    EXPECT_EQ(scene->RunScript(0x51, 0), 1u);
    float v1 = -1, v2 = -1, v3 = -1;
    scene->GetVariableFloat(0x71, &v1);
    scene->GetVariableFloat(0x72, &v2);
    scene->GetVariableFloat(0x73, &v3);
    EXPECT_FLOAT_NEAR(v1, 0.0f);
    EXPECT_FLOAT_NEAR(v2, 1.0f);
    EXPECT_FLOAT_NEAR(v3, 0.0f);
    // A name without a script returns 0 and runs nothing; the known script above returns 1.
    EXPECT_EQ(scene->RunScript(0x52, 0), 0u);
}

// A sequence's update script runs at each update while the sequence runs,
// and not while it is paused.
TEST_F(CinScriptTest, TheUpdateScriptRunsWhileTheSequenceRuns) {
    CinTest::Scene s = TwoSecondScene();
    s.sequences[0].updateScript = 0x51;
    // Copies variable 0x61 to 0x62, so the target shows whether the script ran since the source
    // last changed.
    s.scripts = {{0x51, Code().Token(0x61).Call(FN_GET_VARIABLE).Token(0x62).Call(FN_SET_VARIABLE).End()}};
    Load(s);
    scene->SetVariableFloat(0x61, 4.5f);
    StartPlaying();
    Step(0.1);
    float copied = 0;
    scene->GetVariableFloat(0x62, &copied);
    EXPECT_FLOAT_NEAR(copied, 4.5f);
    scene->Current()->Pause();
    // Changed while paused: 0x62 keeps 4.5 through the next update and becomes 7 after the
    // sequence resumes.
    scene->SetVariableFloat(0x61, 7.0f);
    Step(0.1);
    scene->GetVariableFloat(0x62, &copied);
    EXPECT_FLOAT_NEAR(copied, 4.5f);
    scene->Current()->Resume();
    Step(0.1);
    scene->GetVariableFloat(0x62, &copied);
    EXPECT_FLOAT_NEAR(copied, 7.0f);
}

TEST_F(CinScriptTest, GetVariableGivesTheFloatWhenTheTokenIsZero) {
    CinTest::Scene s = TwoSecondScene();
    s.scripts = {{0x51, Code().Token(0x61).Call(FN_GET_VARIABLE).Token(0x62).Call(FN_SET_VARIABLE).End()}};
    Load(s);
    // The token under this name was not set and is 0, so reading the variable gives the float.
    scene->SetVariableFloat(0x61, 4.5f);
    EXPECT_EQ(scene->RunScript(0x51, 0), 1u);
    float copied = 0;
    // Starts at 1, so the 0 checked below must come from the scene.
    uint64_t token = 1;
    scene->GetVariableFloat(0x62, &copied);
    scene->GetVariableToken(0x62, &token);
    EXPECT_FLOAT_NEAR(copied, 4.5f);
    EXPECT_EQ(token, 0u);
    // A token value wins.
    scene->SetVariableToken(0x61, 0xBEEF);
    EXPECT_EQ(scene->RunScript(0x51, 0), 1u);
    scene->GetVariableToken(0x62, &token);
    EXPECT_EQ(token, 0xBEEFu);
}

TEST_F(CinScriptTest, FadingAroundAContentStopsAtTheEnds) {
    CinTest::Scene s = TwoSecondScene();
    s.sequences[0].groups.resize(3);
    for (uint32_t i = 0; i < 3; ++i)
        s.sequences[0].groups[i].name = 0x10 + i;
    // Builds a fade to 0.25 over 0 s around the named content. With no duration the result shows
    // right after RunScript, without an update.
    const auto fade = [](uint16_t fn, uint64_t id) {
        return Code().Float(0).Float(0.25f).Token(id).Call(fn).End();
    };
    // Scripts 1 to 3 have nothing to fade: no content before the first, none after the last, and
    // no content called 0x99. Script 4 fades the two before the last.
    s.scripts = {{1, fade(FN_FADE_PRECEDING, 0x10)},
                 {2, fade(FN_FADE_FOLLOWING, 0x12)},
                 {3, fade(FN_FADE_FOLLOWING, 0x99)},
                 {4, fade(FN_FADE_PRECEDING, 0x12)}};
    Load(s);
    CSequence* q = scene->Current();
    // The scripts still return 1, since finding no content to fade is no error.
    for (uint64_t script = 1; script <= 3; ++script)
        EXPECT_EQ(scene->RunScript(script, 0), 1u);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_NEAR(q->GetContent(i)->GetFade(), 1.0f) << i;
    EXPECT_EQ(scene->RunScript(4, 0), 1u);
    EXPECT_FLOAT_NEAR(q->GetContent(0)->GetFade(), 0.25f);
    EXPECT_FLOAT_NEAR(q->GetContent(1)->GetFade(), 0.25f);
    // The named content itself is not faded, just those before it.
    EXPECT_FLOAT_NEAR(q->GetContent(2)->GetFade(), 1.0f);
}

// The numbers are part of the file format: each one reaches its own
// function (those that other tests call by number are left out).
TEST_F(CinScriptTest, EachNumberCallsItsOwnFunction) {
    CinTest::Scene s = TwoSecondScene();
    s.sequences.resize(2);
    s.sequences[0].length = 10;
    s.sequences[1].name = 2;
    s.sequences[1].length = 2;
    s.sequences[0].groups.resize(1);
    s.sequences[0].groups[0].name = 0x10;
    s.texts.push_back({0x40, 3, {}});
    // As the checks below show, 0 sets the time, 1 plays a sequence, and 6 and 7 fetch a token and
    // a float from the game. 16 fades the sequence, 17 and 18 fade a content's opacity and
    // intensity, 19 runs a script for a named sequence and 21 clears a text.
    s.scripts = {
        {0x50, Code().Float(1.5f).Call(0).End()},
        {0x51, Code().Float(0).Float(0).Token(2).Call(1).End()},
        // A value the game gives, and one it does not know (0).
        {0x52, Code().Token(0x61).Call(6).Token(0x71).Call(FN_SET_VARIABLE).Token(0x63).Call(6).Token(0x74)
                   .Call(FN_SET_VARIABLE).End()},
        {0x53, Code().Token(0x62).Call(7).Token(0x72).Call(FN_SET_VARIABLE).Token(0x63).Call(7).Token(0x75)
                   .Call(FN_SET_VARIABLE).End()},
        {0x54, Code().Float(0).Float(0).Float(0.5f).Call(16).End()},
        {0x55, Code().Float(0).Float(0.25f).Token(0x10).Call(17).End()},
        {0x56, Code().Float(0).Float(0.75f).Token(0x10).Call(18).End()},
        // The named sequence runs the script, and the running one when
        // none has the name.
        {0x57, Code().Token(0x58).Token(2).Call(19).Token(0x5B).Token(0x99).Call(19).End()},
        {0x58, Code().Float(0.75f).Call(0).End()},
        {0x59, Code().Token(0x40).Call(21).End()},
        // A leading token is passed over; stop when faded.
        {0x5A, Code().Float(1).Float(0).Float(0.4f).Token(0x99).Call(16).End()},
        {0x5B, Code().Float(1.25f).Call(0).End()},
    };
    Load(s);
    StartPlaying();
    CSequence* q = scene->Current();
    ASSERT_NE(q, nullptr);
    scene->SetText(3, reinterpret_cast<const wchar*>(u"Set by the game"));
    // This and the float below start at 5, so the 0 for a name the game does not know has to be
    // written by the script.
    scene->SetVariableToken(0x74, 5);
    scene->SetVariableFloat(0x75, 5);
    observer.tokens[0x61] = 0xFACE;
    observer.floats[0x62] = 6.5f;
    // Ascending order matters, as later scripts build on earlier ones: 0x51 starts the sequence on
    // which 0x57 runs a script. 0x58 is left out because it is to be run through 0x57; called
    // directly it would move the current sequence.
    for (uint64_t script = 0x50; script <= 0x59; ++script)
        if (script != 0x58)
            EXPECT_EQ(scene->RunScript(script, 0), 1u) << script;

    // Script 0x50 set 1.5, then 0x57 ran 0x5B for the unknown name 0x99, which fell back to the
    // running sequence and set 1.25.
    EXPECT_FLOAT_NEAR(q->GetTime(), 1.25f);
    // Set by 0x58, run by 0x57 for sequence 2 by name.
    EXPECT_FLOAT_NEAR(scene->FindSequence(2)->GetTime(), 0.75f);
    EXPECT_TRUE(scene->FindSequence(2)->IsRunning());
    uint64_t token = 1;
    float value = 0;
    scene->GetVariableToken(0x71, &token);
    EXPECT_EQ(token, 0xFACEu);
    scene->GetVariableToken(0x74, &token);
    EXPECT_EQ(token, 0u);
    scene->GetVariableFloat(0x72, &value);
    EXPECT_FLOAT_NEAR(value, 6.5f);
    scene->GetVariableFloat(0x75, &value);
    EXPECT_FLOAT_NEAR(value, 0.0f);
    EXPECT_FLOAT_NEAR(q->GetFade(), 0.5f);
    EXPECT_FLOAT_NEAR(q->GetContent(0)->OpacityFade().current, 0.25f);
    EXPECT_FLOAT_NEAR(q->GetContent(0)->IntensityFade().current, 0.75f);
    EXPECT_EQ(scene->GetText(3), nullptr);

    // A fade that does not stop the sequence, then one that does.
    Step(0.05);
    EXPECT_TRUE(q->IsRunning());
    EXPECT_EQ(scene->RunScript(0x5A, 0), 1u);
    // The fade has no duration, so its value is there at once, while the stop waits for the update
    // in the next Step.
    EXPECT_FLOAT_NEAR(q->GetFade(), 0.4f);
    Step(0.05);
    EXPECT_FALSE(q->IsRunning());
}

// Functions that need the running sequence stop the program without one.
TEST(CinScriptFunctions, ThoseThatNeedTheSequenceStopWithoutOne) {
    // This style runs the statement in a freshly started process instead of a bare fork, which
    // suits a program that may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const uint16_t fn : {11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 26, 27}) {
        // The context is created inside the statement, so it exists in the dying process and the
        // parent has nothing to release.
        EXPECT_DEATH(
            {
                Script::IContext* script = ScriptContextCreate();
                CinRegisterScriptFunctions(script);
                const std::vector<uint8_t> code = Code().Call(fn).End();
                script->Execute(code.data(), static_cast<uint32_t>(code.size()), nullptr);
            },
            "sequence")
            << fn;
    }
}

}  // namespace

namespace {

// One key at time 0 makes the track constant, so a check does not depend on the exact time.
CinTest::Track Curve(uint8_t property, float value) {
    CinTest::Track t;
    t.type = property;
    t.curve = {{0, value, 0, 0}};
    return t;
}

TEST_F(CinSceneTest, ACameraContentGivesTheSceneItsCamera) {
    CinTest::Scene s = TwoSecondScene();
    CinTest::Group camera;
    camera.name = 0xCA;
    camera.kind = 2;
    // Types 24, 25 and 26 give the position in x, y and z, and 13 the field of view in degrees.
    camera.tracks = {Curve(24, 10), Curve(25, 20), Curve(26, -5), Curve(13, 60)};
    s.sequences[0].groups = {camera};
    Load(s);
    StartPlaying();
    Step(0.1);
    Vec3 position, target, up;
    float fov = 0;
    ASSERT_EQ(scene->Current()->Cameras().GetLookAt(&position, &target, &up, &fov), 1u);
    EXPECT_FLOAT_NEAR(position.x, 10.0f);
    EXPECT_FLOAT_NEAR(position.y, 20.0f);
    EXPECT_FLOAT_NEAR(position.z, -5.0f);
    // The content turns degrees into radians: 60 becomes about 1.0472.
    EXPECT_NEAR(fov, 60.0f * 3.14159265f / 180.0f, 1e-5f);
    // Yaw 0: the camera looks along x.
    EXPECT_GT(target.x, position.x);
}

TEST_F(CinSceneTest, APausePointTriggerPausesWithoutEndingTheScene) {
    CinTest::Scene s = ScriptScene({{0.3f, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0}});
    Load(s);
    StartPlaying();
    // The updates reach 0.2 and 0.4 s. The second passes the point at 0.3 and holds the sequence,
    // so the last two steps add nothing.
    for (int i = 0; i < 4; ++i) {
        Step(0.2);
    }
    EXPECT_EQ(scene->GetState(), SCENE_PLAYING);
    EXPECT_FALSE(scene->Current()->IsRunning());
    // The sequence holds at the end of the step that passed the point, not at the point's own time
    // of 0.3 s.
    EXPECT_NEAR(scene->GetTime(), 0.4f, 1e-4f);
    scene->Current()->Resume();
    Step(0.2);
    EXPECT_NEAR(scene->GetTime(), 0.6f, 1e-4f);
}

// A framing group: colour flag (static 18), mode (19), override (52), and
// constant blue (7), green (8), red (9) and opacity (22) tracks.
CinTest::Group Framing(uint64_t name, uint64_t mode, bool colour, bool override) {
    CinTest::Group g;
    g.name = name;
    g.kind = CIN_KIND_FRAMING;
    g.props = {{18, colour ? 1u : 0u, {}}, {19, mode, {}}, {52, override ? 1u : 0u, {}}};
    // In the order of the types below. The fractions show that colours are cut and not rounded, so
    // 200.7 gives 200; opacity is a percentage, so 80 gives 204 of 255.
    const float values[4] = {200.7f, 100.2f, 50.9f, 80.0f};
    const uint8_t types[4] = {7, 8, 9, 22};
    for (int i = 0; i < 4; ++i) {
        CinTest::Track t;
        t.type = types[i];
        t.curve = {{0, values[i], 0, 0}};
        g.tracks.push_back(t);
    }
    return g;
}

TEST_F(CinSceneTest, FramingSetsTheModeAndColoursTheBarsOfItsPass) {
    CinTest::Scene s = TwoSecondScene();
    // Both groups have the same colour tracks, but the second has its colour flag off and must
    // ignore them.
    s.sequences[0].groups = {Framing(1, 2, true, false), Framing(2, 3, false, false)};
    Load(s);
    StartPlaying();
    // Each framing content has counted itself in by the time the scene plays.
    EXPECT_EQ(host.framings, 2);
    Step(0.1);
    scene->RenderPass(1);
    // Both draw, from the last content back; the plain one black and opaque.
    const std::vector<std::vector<uint8_t>> expected = {{0, 0, 0, 255}, {50, 100, 200, 204}};
    EXPECT_EQ(host.bars, expected);
    // The mode that remains is that of the first content, not the 3 of the second.
    EXPECT_EQ(host.mode, 2u);
    // Gives back both counts while the scene itself still exists.
    scene->ReleaseContent();
    EXPECT_EQ(host.framings, 0);
}

TEST_F(CinSceneTest, AnOverridingFramingIsTheOnlyOneDrawn) {
    CinTest::Scene s = TwoSecondScene();
    CinTest::Group solo = Framing(3, 1, true, true);
    // Solo disables the other two framings. That alone would not hide them, as a disabled framing
    // still draws faintly; the override is what leaves one set of bars.
    solo.flags = CIN_GROUP_SOLO;
    s.sequences[0].groups = {Framing(1, 2, true, false), solo, Framing(4, 7, false, false)};
    Load(s);
    StartPlaying();
    Step(0.1);
    scene->RenderPass(1);
    // The solo override alone, at its 80 % opacity; mode 1.
    ASSERT_EQ(host.bars.size(), 1u);
    EXPECT_EQ(host.bars[0], (std::vector<uint8_t>{50, 100, 200, 204}));
    EXPECT_EQ(host.mode, 1u);
}

TEST_F(CinSceneTest, ADisabledFramingStillDrawsItsBarsFaintly) {
    CinTest::Scene s = TwoSecondScene();
    CinTest::Group other;
    other.name = 9;
    // This group has no other purpose than to disable the framing beside it by being solo.
    other.flags = CIN_GROUP_SOLO;
    CinTest::Group framing = Framing(1, 7, false, false);
    s.sequences[0].groups = {framing, other};
    Load(s);
    StartPlaying();
    Step(0.1);
    // Any value but the expected 0, so that the check shows the pass has set the mode.
    host.mode = 5;
    scene->RenderPass(1);
    // Black at 40 % opacity, which is 102 of 255.
    EXPECT_EQ(host.bars, (std::vector<std::vector<uint8_t>>{{0, 0, 0, 102}}));
    EXPECT_EQ(host.mode, 0u) << "a mode outside 0 to 3 from the file is 0";
}

// A colour filter over the picture: shown (property 0), blue (7), green (8),
// red (9), opacity (22); static 6 multiplies instead.
CinTest::Group Filter(uint64_t name, bool modulate, float visible) {
    CinTest::Group g;
    g.name = name;
    g.kind = CIN_KIND_COLOUR_FILTER;
    g.props = {{6, modulate ? 1u : 0u, {}}};
    // The first value serves the shown flag, the rest are blue, green, red and an opacity of 50 %.
    const float values[5] = {visible, 255.0f, 127.9f, 0.0f, 50.0f};
    const uint8_t types[5] = {0, 7, 8, 9, 22};
    for (int i = 0; i < 5; ++i) {
        CinTest::Track t;
        t.type = types[i];
        // The shown property is read from flag keys, unlike the others, which are curves.
        if (types[i] == 0)
            t.flags = {{0, visible}};
        else
            t.curve = {{0, values[i], 0, 0}};
        g.tracks.push_back(t);
    }
    return g;
}

TEST_F(CinSceneTest, AColourFilterCoversThePictureByItsOpacityOrMultipliesIt) {
    CRecordingPasses passes;
    // The recorder is a local behind a global pointer. It is taken out right after the pass,
    // before an ASSERT below can leave the test early.
    PostProcPassesSet(&passes);
    CinTest::Scene s = TwoSecondScene();
    s.sequences[0].groups = {Filter(1, false, 1), Filter(2, true, 1), Filter(3, false, 0)};
    Load(s);
    StartPlaying();
    Step(0.1);
    scene->RenderPass(1);
    PostProcPassesSet(nullptr);
    // From the last content back; the hidden one draws nothing.
    EXPECT_EQ(passes.calls, (std::vector<std::string>{"modulate 0>0", "fill 0>0"}));
    ASSERT_EQ(passes.fills.size(), 2u);
    const std::vector<float> picture(host.picture, host.picture + 4);
    // The rectangle is the host's picture viewport and not the whole screen.
    EXPECT_FLOAT_NEAR(passes.fills[0].rect, picture);
    // Colours come as red, green, blue, opacity. Green 127.9 is cut to 127. The multiplying filter
    // has full opacity, while the covering one below has 50 % of 255, cut to 127.
    EXPECT_FLOAT_NEAR(passes.fills[0].colour, (std::vector<float>{0, 127 / 255.0f, 1, 1}));
    EXPECT_FLOAT_NEAR(passes.fills[1].colour, (std::vector<float>{0, 127 / 255.0f, 1, 127 / 255.0f}));
}

TEST_F(CinSceneTest, ScreenEffectsSwitchTheCinematicView) {
    CinTest::Scene s = TwoSecondScene();
    CinTest::Group effects;
    effects.kind = CIN_KIND_SCREEN_EFFECTS;
    CinTest::Track on;
    on.type = 10;
    // On from the start and off from 0.5 s.
    on.flags = {{0, 1}, {0.5f, 0}};
    effects.tracks = {on};
    s.sequences[0].groups = {effects};
    Load(s);
    StartPlaying();
    Step(0.1);
    EXPECT_TRUE(host.cinematic);
    // Three steps bring the time from 0.1 to 0.7 s, past the key that switches the view off.
    for (int i = 0; i < 3; ++i) {
        Step(0.2);
    }
    EXPECT_FALSE(host.cinematic);
}

}  // namespace

namespace {

// An audio script, loading, that records what the content asks of it.
struct FakeScript : CinTest::RecordingScript {
    // Starts as not loaded and writes to the log of its creator, so that creation, start, cues and
    // release stand in one ordered list.
    explicit FakeScript(std::vector<std::string>* log) : RecordingScript(log, false) {}
};

// Hands out recording scripts in place of real ones and notes the file asked for.
struct FakeAudio : Audio::IContext {
    std::vector<std::string> calls;
    FakeScript* last = nullptr;
    Audio::IScript* CreateScript(const wchar* file, Audio::IEmitter*) override {
        const std::u16string name = NPackFile::PackReadString(file);
        calls.push_back("create " + std::string(name.begin(), name.end()));
        // The caller gets the script and releases it; last is a plain pointer for the test and is
        // valid just until then.
        return last = new FakeScript(&calls);
    }
};

TEST_F(CinSceneTest, AnAudioContentWaitsForItsScriptAndPlaysItsCues) {
    FakeAudio audio;
    // Has to be in place before Load, because the content asks for its script while the scene
    // loads.
    AudioContextSet(&audio);
    CinTest::Scene s = TwoSecondScene();
    CinTest::Group sound;
    sound.kind = 1;
    sound.props = {{5, 0, u"Sounds/Theme.aud"}};
    CinTest::Track cues;
    cues.type = 4;
    // One cue at 0.05 s; the token 77 is the cue's number.
    cues.triggers = {{0.05f, 0, 0, 0, 0, 77, 0, 0.5f, 0, 0, 0}};
    sound.tracks = {cues};
    s.sequences[0].groups = {sound};
    Load(s);
    ASSERT_NE(audio.last, nullptr);
    EXPECT_EQ(audio.calls.front(), "create Sounds/Theme.aud");
    scene->UpdateState();
    scene->UpdateState();
    // Not loaded yet: the scene waits for its content.
    EXPECT_EQ(scene->GetState(), SCENE_WAIT_CONTENT);
    // Stands for the end of loading; the next update notices it and makes the scene ready.
    audio.last->loaded = true;
    scene->UpdateState();
    EXPECT_EQ(scene->GetState(), SCENE_READY);
    scene->Play(0);
    scene->UpdateState();
    // Moves to 0.1 s, past the cue at 0.05 s, which is therefore played once, after the start.
    Step(0.1);
    EXPECT_EQ(audio.calls, (std::vector<std::string>{"create Sounds/Theme.aud", "start", "cue 77"}));
    // Releases the script while the log and the context still exist; only then is the global
    // context cleared.
    Drop();
    EXPECT_EQ(audio.calls.back(), "release");
    AudioContextSet(nullptr);
}

}  // namespace
