/*
 * Runs the limited cinematic driver against recording doubles of the scene, the cinema, the audio
 * context and the cinematic host, and compares what they recorded with the expected play. Each
 * test builds a small definition in memory, adjusts its roles, blocks or conditions, and only then
 * calls Start, which reads them. Time moves only by hand: the fixture steps the model runtime and
 * then the driver in slices of 0.05 s until the line player is done. Hosts and contexts sit in
 * global slots, so a test that installs one clears it again before the object leaves scope.
 */
#include "Game/AgentView/CinLimitedCinematic.h"

#include "Core/Basics/Str.h"
#include "Engine/Audio/AuScriptTestSupport.h"
#include "Engine/Audio/AudioDevice.h"
#include "Engine/Cinema/CinTestSupport.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextFileSet.h"
#include "Engine/Text/TextPacks.h"
#include "Game/AgentView/AvCompositeTestSupport.h"
#include "Game/AgentView/CinQueueTestSupport.h"
#include "Game/AgentView/CinematicClientContext.h"
#include "Game/Composite/CompositeContext.h"
#include "Game/Content/ContentDefs.h"
#include "Services/File3/FileArchive.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <iterator>
#include <utility>
#include <vector>

namespace {

using namespace CinematicClient;

// Takes the place of the audio context and keeps every request in call order, so a test can
// compare whole vectors and catch a repeated or extra call as well as a missing one.
class CMusic final : public Audio::IContext {
public:
    void PlayMusic(uint64_t key, int) override { played.push_back(key); }
    void StopMusic(uint64_t key) override { stopped.push_back(key); }
    // Notes the voice id before handing back a stub script, so a line whose text has no voice
    // shows up as the absence of an entry in voices.
    Audio::IScript* CreateVoiceScript(int voiceId, Audio::IEmitter*, uint64_t) override {
        voices.push_back(voiceId);
        return new AuTest::ScriptStub;
    }
    std::vector<uint64_t> played;
    std::vector<uint64_t> stopped;
    std::vector<int> voices;
};

// A definition of three roles and its line blocks, made in memory.
struct Definition {
    // One line block in short form: left, right and speaker are role ids, and the speaker should
    // equal one of the two sides. The defaults give a spoken line without mood or inserted
    // cinematic, so {0, 1, 0} is role 0 speaking to role 1.
    struct Line {
        int32_t left, right, speaker;
        uint32_t mood = LC_MOOD_NONE;
        bool noDialogue = false;
        const wchar* inserted = nullptr;
    };
    // Builds the tree bottom up, because the content structs hold raw pointers: first the roles,
    // then the actors, the blocks and last the definition over the pointer vectors. The pointers
    // lead into this object's own vectors, so it must not be copied and must outlive the driver's
    // use of def.
    explicit Definition(std::vector<Line> lines) {
        for (int32_t id = 0; id < 3; ++id) {
            Content::CLimitedCinematicDefRole role{};
            role.m_Id = id;
            // An index of -1 names no condition, so the role is free to play; the line blocks
            // below use the same value.
            role.m_Condition = -1;
            // The race equals the role id and the sex is 1, so a test can tell from a record's
            // race which role filled it: role 2 gives race 2.
            role.m_Race = static_cast<uint32_t>(id);
            role.m_Sex = 1;
            role.m_Type = 3;
            roles.push_back(role);
        }
        // The pointers are taken only once roles has its final size, since a push_back that grows
        // the vector would move the elements. The blocks are handled the same way further down.
        for (const Content::CLimitedCinematicDefRole& role : roles)
            rolePointers.push_back(&role);
        // Two actors are pushed for each line while pointers to the earlier ones are already
        // stored in blocks. Without the reserve, a growing vector would leave those pointers
        // dangling.
        actors.reserve(lines.size() * 2);
        blocks.reserve(lines.size());
        for (const Line& line : lines) {
            Content::CLimitedCinematicDefLineBlockActor left{}, right{};
            left.m_RoleId = line.left;
            right.m_RoleId = line.right;
            actors.push_back(left);
            const Content::CLimitedCinematicDefLineBlockActor* leftActor = &actors.back();
            actors.push_back(right);
            Content::CLimitedCinematicDefLineBlock block{};
            block.m_LeftSideActor = leftActor;
            block.m_RightSideActor = &actors.back();
            block.m_RoleId = line.speaker;
            block.m_MoodMusic = line.mood;
            block.m_IsLogOnly = line.noDialogue ? 1 : 0;
            block.m_FileInsertedCinematic.str = line.inserted;
            block.m_Condition = -1;
            // The size is read before the push, so it is the block's own index: the first block
            // gets text 100, the second 101.
            block.m_TextLineDefault = 100 + static_cast<uint32_t>(blocks.size());
            blocks.push_back(block);
        }
        for (const Content::CLimitedCinematicDefLineBlock& block : blocks)
            blockPointers.push_back(&block);
        def.m_header.m_contentType = Content::CLimitedCinematicDef::TYPE;
        def.m_DataId = 77;
        def.m_Role.data = rolePointers.data();
        def.m_Role.count = static_cast<uint32_t>(rolePointers.size());
        def.m_LineBlock.data = blockPointers.data();
        def.m_LineBlock.count = static_cast<uint32_t>(blockPointers.size());
    }
    std::vector<Content::CLimitedCinematicDefRole> roles;
    std::vector<const Content::CLimitedCinematicDefRole*> rolePointers;
    std::vector<Content::CLimitedCinematicDefLineBlockActor> actors;
    std::vector<Content::CLimitedCinematicDefLineBlock> blocks;
    std::vector<const Content::CLimitedCinematicDefLineBlock*> blockPointers;
    Content::CLimitedCinematicDef def{};
};

// The driver is the last member and so the first to be destroyed, while the scene and the cinema
// it was started with still exist. TearDown runs before the members are destroyed, so by then the
// audio context is already null; a test that wants to see music stop must call Reset itself.
class LimitedDriverTest : public ::testing::Test {
protected:
    void SetUp() override { AudioContextSet(&m_music); }
    void TearDown() override { AudioContextSet(nullptr); }
    // One frame: the model runtime loads the role models, then the driver.
    void Step(float seconds) {
        ModelUpdate(false, seconds, 1.0f);
        m_driver.Update(seconds);
    }
    // Steps of 0.05 s until the line player finishes; the seconds it took.
    float RunToEnd(float limit = 60.0f) {
        // Needs a successful Start, because the line player is used without a null check. A player
        // that never finishes ends the loop at the limit instead of hanging, and the caller sees
        // it in the returned time.
        float t = 0.0f;
        while (!m_driver.GetLinePlayer()->IsDone() && t < limit) {
            Step(0.05f);
            t += 0.05f;
        }
        return t;
    }

    CMusic m_music;
    CinTest::CRecordingCinema m_cinema;
    CinTest::CRecordingScene m_scene{u"lc.cinematic", nullptr};
    CLimitedCinematic m_driver;
};

TEST_F(LimitedDriverTest, SidesKeepTheirGenerationWhileTheSameRoleStays) {
    // The left roles run 0, 0, 0, 1 and the right ones 1, 1, 2, 2. A side's generation flips only
    // when its role differs from the line before, which gives 0, 0, 0, 1 on the left and 0, 0, 1,
    // 1 on the right. Old and new actor thus hold different slots while one leaves and the other
    // enters.
    Definition d({{0, 1, 0}, {0, 1, 1}, {0, 2, 2}, {1, 2, 1}});
    ASSERT_TRUE(m_driver.Start(&m_scene, &d.def, 5, 0));
    const LcLines& lines = m_driver.GetLines();
    ASSERT_EQ(lines.blocks.size(), 4u);
    std::vector<int32_t> left, right;
    for (size_t k = 0; k < 4; ++k) {
        left.push_back(lines.left[k].generation);
        right.push_back(lines.right[k].generation);
    }
    EXPECT_EQ(left, (std::vector<int32_t>{0, 0, 0, 1}));
    EXPECT_EQ(right, (std::vector<int32_t>{0, 0, 1, 1}));
    EXPECT_EQ(lines.right[2].role, d.rolePointers[2]);
    EXPECT_EQ(lines.right[2].race, 2);
    // The second line is spoken by role 1, which stands on the right, so the speaker mark belongs
    // to that side's record.
    EXPECT_EQ(lines.right[1].isSpeaker, 1);
    EXPECT_EQ(m_driver.GetLineCount(), 4u);
    EXPECT_EQ(m_driver.GetStarAgentId(), 5u);
}

// The scene is set up once, before anything else; the first line's
// out-transition runs on fresh records of generation 1, the second's on
// the first line's records.
TEST_F(LimitedDriverTest, TheSceneIsSetUpOnceFirstAndTheFirstOutTransitionTakesGenerationOne) {
    // Both lines keep the same two actors, so their own records stay in generation 0. The events
    // of generation 1 counted below therefore come from the setup and from the first line's
    // out-transition, not from a change of role.
    Definition d({{0, 1, 0}, {0, 1, 1}});
    ASSERT_TRUE(m_driver.Start(&m_scene, &d.def, 5, 0));
    RunToEnd();
    const std::vector<uint64_t> events = m_scene.Events();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0], CinemaSceneKey(0, 7, 0));
    // Counts the events of one script for one side and generation. Script 7 must appear once for
    // each of the four side and generation pairs, which shows that the setup is not repeated for
    // the second line.
    auto count = [&](uint32_t side, uint32_t script, int32_t generation) {
        return std::count(events.begin(), events.end(), CinemaSceneKey(side, script, generation));
    };
    for (uint32_t side = 0; side < 2; ++side) {
        EXPECT_EQ(count(side, 7, 0), 1) << side;
        EXPECT_EQ(count(side, 7, 1), 1) << side;
        EXPECT_EQ(count(side, 10, 0), 2) << side;
        EXPECT_EQ(count(side, 10, 1), 2) << side;
    }
}

TEST_F(LimitedDriverTest, LinesPlayInTurnAndTheSceneStopsAtTheEnd) {
    // The first line carries mood 3 and the second none. Role 1 gives way to role 2 on the right,
    // while role 0 stays on the left throughout.
    Definition d({{0, 1, 0, 3}, {0, 2, 2}});
    // Marks the scene as playing by hand, so that the drop to 0 at the end can be seen.
    m_scene.playing = 1;
    ASSERT_TRUE(m_driver.Start(&m_scene, &d.def, 5, 0));
    const float seconds = RunToEnd();
    // Setup 0.7; the first line's 0.7 s transition wait; the second's right
    // actor leaves (0.7 s) before the next enters (0.45 s); two silent lines
    // of 7.1 s and the 2 s end wait; each item also takes a frame to pass on.
    const float expected = 0.7f + 0.7f + (0.7f + 0.45f) + 2 * 7.1f + 2.0f;
    // The parts add up to 18.75 s, so the run must take between 18.65 and 19.75 s. The upper
    // margin is the wider one because every queue item that passes on a frame later adds 0.05 s.
    EXPECT_GT(seconds, expected - 0.1f);
    EXPECT_LT(seconds, expected + 1.0f);
    // One entry only: the second line has no mood, and a line without one must neither restart nor
    // replace the music.
    EXPECT_EQ(m_music.played, (std::vector<uint64_t>{LcMoodKey(3)}));
    // The actors that entered stand in their slots.
    ASSERT_NE(m_driver.GetActorSlot(1), nullptr);
    // Selector 1 is side 0 in generation 0, where role 0 stayed. Selector 4 is side 1 in
    // generation 1, since role 2 took the generation that role 1 did not hold.
    EXPECT_EQ(m_driver.GetActorSlot(1)->roleId, 0);
    ASSERT_NE(m_driver.GetActorSlot(4), nullptr);
    EXPECT_EQ(m_driver.GetActorSlot(4)->roleId, 2);
    // The line player being done does not stop the scene by itself. The driver notices it in its
    // next Update, so the count goes from 0 to 1 only after one more step.
    EXPECT_EQ(m_scene.Count('s'), 0u);
    Step(0.05f);
    EXPECT_EQ(m_scene.Count('s'), 1u);
    EXPECT_EQ(m_scene.playing, 0u);
    // Reset stops the mood's music.
    m_driver.Reset();
    EXPECT_EQ(m_music.stopped, (std::vector<uint64_t>{LcMoodKey(3)}));
    EXPECT_EQ(m_driver.GetActorSlot(1), nullptr);
}

TEST_F(LimitedDriverTest, ANoDialogueLineStillSetsTheMoodAndInsertsItsCinematic) {
    // The only line is log-only, yet it carries mood 5 and an inserted cinematic. Both must take
    // effect although no actor enters and no voice or text is played in the scene.
    Definition d({{0, 1, 0, 5, true, u"inserted.cinematic"}});
    ASSERT_TRUE(m_driver.Start(&m_scene, &d.def, 5, 0));
    // The inserted cinematic is already known to the cinema after Start, before the first step; it
    // only begins to play when the queue reaches it.
    ASSERT_NE(m_cinema.Find(u"inserted.cinematic"), nullptr);
    RunToEnd(10.0f);
    EXPECT_EQ(m_music.played, (std::vector<uint64_t>{LcMoodKey(5)}));
    EXPECT_EQ(m_cinema.Find(u"inserted.cinematic")->playing, 1u);
    // No line was spoken: nobody entered.
    EXPECT_EQ(m_driver.GetActorSlot(1), nullptr);
}

TEST_F(LimitedDriverTest, ASpokenLinePlaysTheVoiceOfItsText) {
    // The default texts of the two blocks are 100 and 101; 100 is voiced.
    TextPackVoice voiceRows[] = {{100, 4100}};
    TextPackVoices voices{{1, voiceRows}};
    // Puts the voice table into its slot of the text file set and restores the old entry on
    // destruction, also when an ASSERT leaves the test early. It is declared after the table, so
    // the slot is restored before the table goes out of scope.
    struct Installed {
        explicit Installed(void* voices) : saved(TextFileSetGet()->data[3]) { TextFileSetGet()->data[3] = voices; }
        ~Installed() { TextFileSetGet()->data[3] = saved; }
        void* saved;
    } installed(&voices);
    Definition d({{0, 1, 0}, {0, 1, 1}});
    ASSERT_TRUE(m_driver.Start(&m_scene, &d.def, 5, 0));
    RunToEnd();
    // Text 100 maps to voice 4100. Text 101 has no row, so its line must not ask for a script at
    // all, not even for voice 0.
    EXPECT_EQ(m_music.voices, std::vector<int>{4100}) << "the second line has no voice";
}

// Checks two refusals, then the pause. A null definition and a start line past the end each log
// one error and leave no line player behind, and the same driver can still be started properly
// afterwards.
TEST_F(LimitedDriverTest, PauseHoldsTheLinesAndBadStartsStartNothing) {
    Definition d({{0, 1, 0}});
    {
        TestSupport::CLogLines log;
        EXPECT_FALSE(m_driver.Start(&m_scene, nullptr, 5, 0));
        // The definition has a single block, so the only valid start line is 0 and 1 is already
        // out of range.
        EXPECT_FALSE(m_driver.Start(&m_scene, &d.def, 5, 1));
        EXPECT_EQ(log.Count(LOG_ERROR), 2u);
        EXPECT_EQ(m_driver.GetLinePlayer(), nullptr);
        // A step on a driver that never started must pass without a line player.
        Step(0.1f);
    }
    ASSERT_TRUE(m_driver.Start(&m_scene, &d.def, 5, 0));
    m_driver.TogglePause();
    EXPECT_TRUE(m_driver.IsPaused());
    // 400 steps make 20 s, well beyond what the single line needs, so a player that is still not
    // done proves that the pause holds its time.
    for (int i = 0; i < 400; ++i)
        Step(0.05f);
    EXPECT_FALSE(m_driver.GetLinePlayer()->IsDone());
    m_driver.TogglePause();
    EXPECT_LT(RunToEnd(), 12.0f);
}

}  // namespace

namespace {

// A player of race 2, sex 0, whose answer to question "Q" is "a".
class CStarHost final : public ICinematicHost {
public:
    // Remembers the last agent asked about, so the test can check that the driver passed on the
    // star's id.
    bool GetPlayerRaceSex(uint32_t agentId, uint32_t* race, uint32_t* sex) override {
        asked = agentId;
        *race = 2;
        *sex = 0;
        return true;
    }
    // The question is found regardless of case, and the answer comes back as "a" while the content
    // asks for "A". The condition can thus hold only if the driver compares answers without regard
    // to case.
    const wchar* GetBiographyAnswerByName(uint32_t, const wchar* question) override {
        return StrCmpI(question, u"q") == 0 ? u"a" : nullptr;
    }
    uint32_t asked = 0;
};

// Conditions are evaluated first, one bit each; then they choose the role behind a proxy and the
// blocks that play. Here conditions 0 and 2 hold and 1 fails, so the mask is 0b101, the proxy
// takes its second role and blocks 0 and 2 remain.
TEST_F(LimitedDriverTest, ConditionsPickTheProxysRoleAndSkipTheirLines) {
    CStarHost host;
    CinematicClientSetHost(&host);
    // With proxies in use, the ids in a line block name proxies, not roles. There is one proxy, so
    // every actor and speaker is 0.
    Definition d({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    Content::CLimitedCinematicConditionCheck checks[4] = {};
    // The flags are a mask with one bit per race, so 1 << 2 accepts race 2. A mask left at zero
    // tests nothing: this check passes although its gender flags are empty.
    checks[0].m_RaceFlags = 1u << 2;    // holds
    // Bit 1 accepts sex 1, but the host's player has sex 0, so this check fails.
    checks[1].m_GenderFlags = 1u << 1;  // fails
    Content::CLimitedCinematicConditionMadlibCheck madlib{};
    madlib.m_MadlibQuestion.str = u"Q";
    madlib.m_MadlibAnswer.str = u"A";
    const Content::CLimitedCinematicConditionMadlibCheck* madlibs[] = {&madlib};
    checks[2].m_LimitedCinematicConditionMadLibCheck = {madlibs, 1};  // holds
    checks[3].m_RaceFlags = 1u << 2;
    const Content::CLimitedCinematicConditionCheck* checkPointers[4] = {&checks[0], &checks[1], &checks[2], &checks[3]};
    Content::CLimitedCinematicCondition conditions[3] = {};
    conditions[0].m_LimitedCinematicConditionCheck = {&checkPointers[0], 1};
    // Every check must pass: the race holds but the sex does not.
    const Content::CLimitedCinematicConditionCheck* both[] = {&checks[3], &checks[1]};
    conditions[1].m_LimitedCinematicConditionCheck = {both, 2};
    conditions[2].m_LimitedCinematicConditionCheck = {&checkPointers[2], 1};
    const Content::CLimitedCinematicCondition* conditionPointers[] = {&conditions[0], &conditions[1], &conditions[2]};
    d.def.m_LimitedCinematicCondition = {conditionPointers, 3};
    // The first candidate depends on condition 1, which fails, and the second on condition 2,
    // which holds. The proxy must therefore pass over the first role and settle on roles[1].
    d.roles[0].m_Condition = 1;
    d.roles[1].m_Condition = 2;
    const Content::CLimitedCinematicDefRole* proxyRoles[] = {&d.roles[0], &d.roles[1]};
    Content::CLimitedCinematicProxyRole proxy{};
    proxy.m_LimitedCinematicDefRole = {proxyRoles, 2};
    const Content::CLimitedCinematicProxyRole* proxies[] = {&proxy};
    d.def.m_LimitedCinematicProxyRole = {proxies, 1};
    // Has to be set along with the conditions and the proxies, for it tells the driver that this
    // definition uses them.
    d.def.m_UsesConditions = 1;
    d.blocks[1].m_Condition = 1;
    d.blocks[2].m_Condition = 2;
    {
        TestSupport::CLogLines log;
        // No condition has index 40. Such a block is dropped with one logged error, and Start
        // still succeeds with the others.
        d.blocks[3].m_Condition = 40;
        ASSERT_TRUE(m_driver.Start(&m_scene, &d.def, 9, 0));
        EXPECT_EQ(log.Count(LOG_ERROR), 1u);
    }
    // The host is a local object, while the fixture's driver lives on after the test body, so the
    // global slot must not keep pointing to it.
    CinematicClientSetHost(nullptr);
    EXPECT_EQ(host.asked, 9u);
    EXPECT_EQ(m_driver.GetConditionResults(), 0b101u);
    EXPECT_EQ(m_driver.GetLines().blocks, (std::vector<uint32_t>{0, 2}));
    const LcActor& left = m_driver.GetLines().left[0];
    EXPECT_EQ(left.role, d.rolePointers[1]);
    // roleIndex is the role the proxy chose, here 1, while roleId keeps the id the line block
    // gave, here proxy 0.
    EXPECT_EQ(left.roleIndex, 1);
    EXPECT_EQ(left.roleId, 0);
}

// Agent 9 is of race 0, the controlled player 7 of race 2; the first
// picker finds the controlled player.
class CTargetHost final : public ICinematicHost {
public:
    // Agents other than 9 and 7 get race 4, which no check here accepts, so asking the wrong agent
    // cannot pass by chance.
    bool GetPlayerRaceSex(uint32_t agentId, uint32_t* race, uint32_t* sex) override {
        *race = agentId == 9 ? 0 : agentId == 7 ? 2 : 4;
        *sex = 0;
        return true;
    }
    uint32_t PickPlayer(uint32_t picker, uint32_t) override { return picker == 0 ? 7 : 0; }
};

// The star is race 0 and the picked player race 2. Target 1 with race 0 holds and with race 2
// fails; target 0 with race 0 fails and with race 2 holds; target 2 with race 2 holds. Bits 0, 3
// and 4 make 0b11001.
TEST_F(LimitedDriverTest, AConditionOfTargetOneAsksTheStarAndAnyOtherThePlayerTheFirstPickerFinds) {
    CTargetHost host;
    CinematicClientSetHost(&host);
    Definition d({{0, 0, 0}});
    Content::CLimitedCinematicConditionCheck race0{}, race2{};
    race0.m_RaceFlags = 1u << 0;
    race2.m_RaceFlags = 1u << 2;
    const Content::CLimitedCinematicConditionCheck* checks0[] = {&race0};
    const Content::CLimitedCinematicConditionCheck* checks2[] = {&race2};
    // Target, check: bit set when the condition holds.
    const struct {
        uint32_t target;
        const Content::CLimitedCinematicConditionCheck** checks;
    } rows[] = {{1, checks0}, {1, checks2}, {0, checks0}, {0, checks2}, {2, checks2}};
    Content::CLimitedCinematicCondition conditions[5] = {};
    const Content::CLimitedCinematicCondition* pointers[5];
    for (int i = 0; i < 5; ++i) {
        conditions[i].m_Target = rows[i].target;
        conditions[i].m_LimitedCinematicConditionCheck = {rows[i].checks, 1};
        pointers[i] = &conditions[i];
    }
    d.def.m_LimitedCinematicCondition = {pointers, 5};
    d.def.m_UsesConditions = 1;
    const Content::CLimitedCinematicDefRole* proxyRoles[] = {&d.roles[0]};
    Content::CLimitedCinematicProxyRole proxy{};
    proxy.m_LimitedCinematicDefRole = {proxyRoles, 1};
    const Content::CLimitedCinematicProxyRole* proxies[] = {&proxy};
    d.def.m_LimitedCinematicProxyRole = {proxies, 1};
    ASSERT_TRUE(m_driver.Start(&m_scene, &d.def, 9, 0));
    EXPECT_EQ(m_driver.GetConditionResults(), 0b11001u);
    EXPECT_EQ(m_driver.GetLines().left[0].role, d.rolePointers[0]) << "a role of no condition plays";
    // A start without conditions keeps no bit of the last one.
    d.def.m_LimitedCinematicCondition = {pointers, 0};
    ASSERT_TRUE(m_driver.Start(&m_scene, &d.def, 9, 0));
    CinematicClientSetHost(nullptr);
    EXPECT_EQ(m_driver.GetConditionResults(), 0u);
}

// Thirty-three conditions that all hold meet a mask of 32 bits. The last one, index 32, wraps to
// bit 0 and the mask reads all ones. A block may name a condition up to 31; naming 32 costs it its
// place in the play.
TEST_F(LimitedDriverTest, ConditionBitsWrapAfterThirtyOneAndABlockNamingABitBeyondIsRefused) {
    CTargetHost host;
    CinematicClientSetHost(&host);
    Definition d({{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}});
    Content::CLimitedCinematicConditionCheck race0{};
    race0.m_RaceFlags = 1u << 0;  // the star's race
    const Content::CLimitedCinematicConditionCheck* checks[] = {&race0};
    std::vector<Content::CLimitedCinematicCondition> conditions(33);
    std::vector<const Content::CLimitedCinematicCondition*> pointers;
    for (Content::CLimitedCinematicCondition& condition : conditions) {
        condition.m_Target = LC_CONDITION_TARGET_STAR_AGENT;
        condition.m_LimitedCinematicConditionCheck = {checks, 1};
        pointers.push_back(&condition);
    }
    d.def.m_LimitedCinematicCondition = {pointers.data(), 33};
    d.def.m_UsesConditions = 1;
    const Content::CLimitedCinematicDefRole* left[] = {&d.roles[0]};
    const Content::CLimitedCinematicDefRole* right[] = {&d.roles[1]};
    // Both sides need a proxy of their own, because the line blocks name ids 0 and 1. Each proxy
    // has one role without a condition, so the choice is fixed and only the blocks' conditions
    // matter.
    Content::CLimitedCinematicProxyRole proxy[2] = {};
    proxy[0].m_LimitedCinematicDefRole = {left, 1};
    proxy[1].m_LimitedCinematicDefRole = {right, 1};
    const Content::CLimitedCinematicProxyRole* proxies[] = {&proxy[0], &proxy[1]};
    d.def.m_LimitedCinematicProxyRole = {proxies, 2};
    d.blocks[0].m_Condition = 0;
    d.blocks[1].m_Condition = 31;
    // 31 is the highest index a block may name and 32 the first one refused, even though a
    // condition with index 32 exists and holds.
    d.blocks[2].m_Condition = 32;
    {
        TestSupport::CLogLines log;
        ASSERT_TRUE(m_driver.Start(&m_scene, &d.def, 9, 0));
        // The single error belongs to block 2; evaluating the condition with index 32 logs
        // nothing.
        EXPECT_EQ(log.Count(LOG_ERROR), 1u);
    }
    CinematicClientSetHost(nullptr);
    EXPECT_EQ(m_driver.GetConditionResults(), 0xFFFFFFFFu);
    EXPECT_EQ(m_driver.GetLines().blocks, (std::vector<uint32_t>{0, 1, 3}));
}

// The star has completed progress "done" and not "open"; it knows no other.
class CProgressHost final : public ICinematicHost {
public:
    // Returns false for an unknown name and leaves the result untouched, which is a different
    // answer from known but not complete. The call is recorded before the name is looked at, so
    // unknown names count too.
    bool GetProgressComplete(uint32_t agentId, const wchar* name, uint32_t lifetime, bool* complete) override {
        asked.push_back({agentId, lifetime});
        if (StrCmp(name, u"done") != 0 && StrCmp(name, u"open") != 0)
            return false;
        *complete = StrCmp(name, u"done") == 0;
        return true;
    }
    std::vector<std::pair<uint32_t, uint32_t>> asked;
};

// Mode 1 holds when the progress is complete and mode 0 when it is not. A name the host does not
// know holds in neither way, and neither does mode 2. Of the six cases only the first and the
// third hold, so the expected mask is 0b101.
TEST_F(LimitedDriverTest, ProgressChecksHoldByTheirMode) {
    CProgressHost host;
    CinematicClientSetHost(&host);
    Definition d({{0, 0, 0}});
    struct Case {
        const wchar* name;
        uint32_t mode;
        bool holds;
    };
    const Case cases[] = {
        {u"done", 1, true}, {u"done", 0, false}, {u"open", 0, true},
        {u"open", 1, false}, {u"missing", 0, false}, {u"done", 2, false},
    };
    constexpr uint32_t N = std::size(cases);
    // Fixed arrays rather than vectors, since every level stores pointers into the level below.
    // Condition i gets a list of one check, made from the address of element i in the pointer
    // array.
    Content::CLimitedCinematicConditionProgressCheck progress[N] = {};
    const Content::CLimitedCinematicConditionProgressCheck* progressPointers[N] = {};
    Content::CLimitedCinematicConditionCheck checks[N] = {};
    const Content::CLimitedCinematicConditionCheck* checkPointers[N] = {};
    Content::CLimitedCinematicCondition conditions[N] = {};
    const Content::CLimitedCinematicCondition* conditionPointers[N] = {};
    uint32_t expected = 0;
    for (uint32_t i = 0; i < N; ++i) {
        progress[i].m_ProgressName.str = cases[i].name;
        progress[i].m_Type = cases[i].mode;
        progress[i].m_LifetimeType = 3;
        progressPointers[i] = &progress[i];
        checks[i].m_LimitedCinematicConditionProgressCheck = {&progressPointers[i], 1};
        checkPointers[i] = &checks[i];
        conditions[i].m_LimitedCinematicConditionCheck = {&checkPointers[i], 1};
        conditionPointers[i] = &conditions[i];
        expected |= cases[i].holds ? 1u << i : 0u;
    }
    d.def.m_LimitedCinematicCondition = {conditionPointers, N};
    const Content::CLimitedCinematicDefRole* proxyRoles[] = {&d.roles[0]};
    Content::CLimitedCinematicProxyRole proxy{};
    proxy.m_LimitedCinematicDefRole = {proxyRoles, 1};
    const Content::CLimitedCinematicProxyRole* proxies[] = {&proxy};
    d.def.m_LimitedCinematicProxyRole = {proxies, 1};
    d.def.m_UsesConditions = 1;
    ASSERT_TRUE(m_driver.Start(&m_scene, &d.def, 9, 0));
    CinematicClientSetHost(nullptr);
    EXPECT_EQ(m_driver.GetConditionResults(), expected);
    ASSERT_FALSE(host.asked.empty());
    EXPECT_EQ(host.asked[0], std::make_pair(9u, 3u)) << "the star, in the check's lifetime";
    // Five of the six cases reach the host, the unknown name among them, and each exactly once.
    EXPECT_EQ(host.asked.size(), N - 1) << "mode 2 is never asked";
}

}  // namespace

namespace {

// The star player "Star" of race 4, sex 0; the chat lines it was handed.
class CChatHost final : public ICinematicHost {
public:
    const wchar* GetPlayerName(uint32_t agentId) override { return agentId == 5 ? u"Star" : nullptr; }
    bool GetPlayerRaceSex(uint32_t, uint32_t* race, uint32_t* sex) override {
        *race = 4;
        *sex = 0;
        return true;
    }
    // A null name or text is kept as an empty string, because a string cannot be built from a null
    // pointer.
    void PostChatLine(const wchar* name, const wchar* text) override {
        lines.emplace_back(name ? name : u"", text ? text : u"");
    }
    std::vector<std::pair<std::u16string, std::u16string>> lines;
};

// Copies the coded form of a text id into a string, so that comparing it with a recorded chat line
// compares the contents and not the pointers.
std::u16string Coded(uint32_t textId) {
    return TextEncodeId(textId);
}

// Follows a text from the block to the chat and to the actor slots. A block's text line for the
// speaker comes first, and the block's default is used when it has no text lines. The chat lines
// are all posted during Start, before any step, and a line whose text id is 0 logs an error and
// posts nothing.
TEST_F(LimitedDriverTest, LineTextsAreTheSpeakersAndEveryLineGoesToChatWithItsSpeakersName) {
    CChatHost host;
    CinematicClientSetHost(&host);
    Definition d({{0, 1, 0}, {0, 1, 1}, {0, 2, 2}});
    d.roles[0].m_Type = LC_ROLE_PLAYER;
    d.roles[1].m_TextName = 601;
    d.roles[2].m_TextName = 602;
    Content::CLimitedCinematicTextLine lines[2] = {};
    lines[0].m_Role = &d.roles[0];
    lines[0].m_Text = 1000;
    lines[1].m_Role = &d.roles[2];  // no text id
    const Content::CLimitedCinematicTextLine* first[] = {&lines[0]};
    const Content::CLimitedCinematicTextLine* third[] = {&lines[1]};
    d.blocks[0].m_LimitedCinematicTextLine = {first, 1};
    d.blocks[1].m_TextLineDefault = 2000;  // no text lines: the default
    d.blocks[2].m_LimitedCinematicTextLine = {third, 1};
    {
        TestSupport::CLogLines log;
        ASSERT_TRUE(m_driver.Start(&m_scene, &d.def, 5, 0));
        EXPECT_TRUE(log.Has("Textline (0) text id is invalid!", LOG_ERROR)) << "the third line has no text";
        EXPECT_TRUE(log.Has("Unable to create model for Player. Role 0", LOG_ERROR)) << "no character view here";
        EXPECT_EQ(log.Count(LOG_ERROR), 2u);
    }
    ASSERT_EQ(host.lines.size(), 2u);
    // A player's name goes to the chat as a literal inside a coded text, while the other roles
    // send the coded id of their display name, such as 601 for role 1.
    EXPECT_EQ(host.lines[0].first,
              std::u16string(TextEncodeIdArgs(49787, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"Star")})));
    EXPECT_EQ(host.lines[0].second, Coded(1000));
    EXPECT_EQ(host.lines[1].first, Coded(601));
    EXPECT_EQ(host.lines[1].second, Coded(2000));

    const LcLines& played = m_driver.GetLines();
    // Role 0 was made with race 0, so the 4 can only come from the host.
    EXPECT_EQ(played.left[0].race, 4) << "a player role stands as the player's race";
    EXPECT_EQ(played.right[0].race, 1);
    EXPECT_EQ(m_driver.GetRecordText(played.left[0]), 1000u);
    {
        TestSupport::CLogLines log;
        // Text 1000 belongs to role 0, the speaker. The right-hand record refers to the same block
        // but to role 1, so it gets 0 and an error.
        EXPECT_EQ(m_driver.GetRecordText(played.right[0]), 0u) << "the line is not the listener's";
        LcActor stray;
        // The definition has three blocks, so index 9 lies past the end and must be refused before
        // it is used.
        stray.lineBlock = 9;
        EXPECT_EQ(m_driver.GetRecordText(stray), 0u);
        EXPECT_EQ(log.Count(LOG_ERROR), 2u);
    }

    // The slots the scene asks about while the first line's actors stand.
    for (int i = 0; i < 100 && !m_driver.GetActorSlot(3); ++i)
        Step(0.05f);
    EXPECT_EQ(m_driver.GetSlotText(1), 1000u);
    EXPECT_EQ(m_driver.GetSlotText(7), 601u) << "a role's display name";
    // Selector 5 is the name of side 0 in generation 0, held by the player role. The call returns
    // 0 and writes "Star" into text variable 5, the number of the selector.
    EXPECT_EQ(m_driver.GetSlotText(5), 0u) << "a player's name goes to the scenes";
    ASSERT_EQ(m_cinema.textVariables.size(), 1u);
    EXPECT_EQ(m_cinema.textVariables[0], std::make_pair(5u, std::u16string(u"Star")));
    // The valid selectors end at 8.
    EXPECT_EQ(m_driver.GetSlotText(9), 0u);
    // The third line's right actor took the other generation; the one who
    // left is hidden.
    RunToEnd();
    // Role 2 replaced role 1 on side 1 and took generation 1, so its name answers to selector 8,
    // while selector 7 finds an empty slot.
    EXPECT_EQ(m_driver.GetSlotText(8), 602u);
    EXPECT_EQ(m_driver.GetSlotText(7), 0u);
    CinematicClientSetHost(nullptr);
}

}  // namespace

namespace {

// A role that is neither a player nor a species gets the default actor model. A player role
// without a host gets none; its entry stays null so that the other models keep their role's index.
TEST_F(LimitedDriverTest, RolesOfNoPlayerOrSpeciesPlayTheDefaultModelAndTheSceneWaitsForIt) {
    Definition d({{0, 1, 0}, {2, 1, 1}});
    d.roles[0].m_Type = LC_ROLE_PLAYER;
    ASSERT_TRUE(m_driver.Start(&m_scene, &d.def, 5, 0));
    const std::vector<NModel::CModel*>& models = m_driver.GetRoleModels();
    ASSERT_EQ(models.size(), 3u);
    EXPECT_EQ(models[0], nullptr) << "the player has no character view here: no copy";
    ASSERT_NE(models[1], nullptr);
    ASSERT_NE(models[2], nullptr);
    EXPECT_EQ(m_driver.GetLines().right[0].model, models[1]);
    EXPECT_EQ(m_driver.GetLines().left[1].model, models[2]);
    EXPECT_FALSE(m_driver.IsSceneReady()) << "the models still load";
    // Readiness depends on the model runtime alone, so the driver is not updated here. The null
    // entry of role 0 must not keep the scene waiting.
    for (int i = 0; i < 100 && !m_driver.IsSceneReady(); ++i)
        ModelUpdate(false, 0.05f, 1.0f);
    EXPECT_TRUE(m_driver.IsSceneReady());
    // Read before Reset, since the driver lets go of its reference there and the pointer must not
    // be used afterwards.
    const int32_t references = models[1]->GetRefCount();
    m_driver.Reset();
    EXPECT_TRUE(m_driver.GetRoleModels().empty());
    EXPECT_GE(references, 1);
}

// The faulty block stands between two good ones, so the refusal comes when others are fine. Start
// must then leave nothing half done: no line player, no role models and no collected lines.
TEST_F(LimitedDriverTest, ALineBlockWithoutBothActorsStartsNothingAndKeepsNoModel) {
    Definition d({{1, 2, 1}, {2, 1, 2}, {1, 2, 1}});
    for (const bool leftMissing : {true, false}) {
        // The actors lie in pairs, left then right, so block 1 owns entries 2 and 3. Each pass
        // removes one side and puts the other back to its own actor.
        d.blocks[1].m_LeftSideActor = leftMissing ? nullptr : &d.actors[2];
        d.blocks[1].m_RightSideActor = leftMissing ? &d.actors[3] : nullptr;
        TestSupport::CLogLines log;
        EXPECT_FALSE(m_driver.Start(&m_scene, &d.def, 5, 0)) << leftMissing;
        EXPECT_EQ(log.Count(LOG_ERROR), 1u);
        EXPECT_EQ(m_driver.GetLinePlayer(), nullptr);
        EXPECT_TRUE(m_driver.GetRoleModels().empty());
        EXPECT_TRUE(m_driver.GetLines().blocks.empty());
    }
}

TEST_F(LimitedDriverTest, ASecondStartLetsGoOfTheFirstsModelsAndLines) {
    Definition d({{1, 2, 1}, {2, 1, 2}});
    ASSERT_TRUE(m_driver.Start(&m_scene, &d.def, 5, 0));
    ASSERT_TRUE(m_driver.Start(&m_scene, &d.def, 5, 1));
    const std::vector<NModel::CModel*>& models = m_driver.GetRoleModels();
    ASSERT_EQ(models.size(), 3u);
    EXPECT_EQ(m_driver.GetLines().blocks, (std::vector<uint32_t>{1}));
    EXPECT_EQ(m_driver.GetLines().left[0].model, models[2]);
    EXPECT_EQ(m_driver.GetLines().right[0].model, models[1]);
}

}  // namespace

namespace {

// Copies a model of its own for agent 5, a player of race 1 in no guild.
class CCopyHost final : public ICinematicHost {
public:
    // Gives a model only for agent 5, and notes each request first, so the test can see that a
    // role without a picked player never comes this far.
    NModel::CModel* CopyCharacterModel(uint32_t agentId, uint8_t*, bool* inGuild) override {
        asked.push_back(agentId);
        *inGuild = false;
        wchar path[FILE_ID_PATH_CHARS];
        if (agentId != 5 || !FileMakeIdPath(LC_DEFAULT_ACTOR_MODEL_FILE, path))
            return nullptr;
        return ModelCreate(path, 0, 0, nullptr, 141, 2);
    }
    // Walks the linked list of a model's animation banks. A null model counts as 0.
    static uint32_t Banks(const NModel::CModel* model) {
        uint32_t n = 0;
        for (const auto* bank = model ? model->m_animationBanks : nullptr; bank; bank = bank->m_next)
            ++n;
        return n;
    }
    bool GetPlayerRaceSex(uint32_t, uint32_t* race, uint32_t* sex) override {
        *race = 1;
        *sex = 0;
        return true;
    }
    // Returning false means the player is not transformed, and the driver then goes by the plain
    // race and sex.
    bool GetTransformedRaceSex(uint32_t, uint32_t* race, uint32_t* sex) override {
        if (!transformed)
            return false;
        *race = 9;  // beyond the table: no animation set
        *sex = 0;
        return true;
    }
    std::vector<uint32_t> asked;
    bool transformed = false;
};

// Role 0 asks for the star and gets a copy of its model. Role 1 asks for player type 3, for which
// nobody is found, so it logs an error and stays null. Start succeeds all the same.
TEST_F(LimitedDriverTest, PlayerRolesPlayACopyOfThePickedPlayersModel) {
    CCopyHost host;
    CinematicClientSetHost(&host);
    Definition d({{0, 1, 0}});
    d.roles[0].m_Type = LC_ROLE_PLAYER;
    d.roles[1].m_Type = LC_ROLE_PLAYER;
    d.roles[1].m_PlayerType = 3;  // the built-in picker knows only the star
    {
        TestSupport::CLogLines log;
        ASSERT_TRUE(m_driver.Start(&m_scene, &d.def, 5, 0));
        EXPECT_TRUE(log.Has("Player could not be found.  Player type 3, Role 1", LOG_ERROR));
    }
    const std::vector<NModel::CModel*>& models = m_driver.GetRoleModels();
    ASSERT_EQ(models.size(), 3u);
    ASSERT_NE(models[0], nullptr);
    EXPECT_EQ(models[1], nullptr);
    // One request only: the failed pick of role 1 must not reach the host.
    EXPECT_EQ(host.asked, std::vector<uint32_t>{5});
    EXPECT_EQ(m_driver.GetLines().left[0].model, models[0]);
    // The animation set of the player's race and sex is added to the
    // model's own banks.
    for (int i = 0; i < 100 && !m_driver.IsSceneReady(); ++i)
        ModelUpdate(false, 0.05f, 1.0f);
    ASSERT_TRUE(m_driver.IsSceneReady());
    // Counted once the scene is ready, as the banks arrive with the loaded files. The number is
    // the yardstick for the transformed run below.
    const uint32_t withSet = CCopyHost::Banks(models[0]);
    EXPECT_GE(withSet, 1u);
    m_driver.Reset();
    {
        // A transformed player's set follows its species' key.
        TestSupport::CLogLines log;
        host.transformed = true;
        ASSERT_TRUE(m_driver.Start(&m_scene, &d.def, 5, 0));
        ASSERT_NE(m_driver.GetRoleModels()[0], nullptr);
        for (int i = 0; i < 100 && !m_driver.IsSceneReady(); ++i)
            ModelUpdate(false, 0.05f, 1.0f);
        // Race 9 has no animation set, so the model has exactly one bank fewer than before: if
        // withSet was 2, this run has 1.
        EXPECT_EQ(CCopyHost::Banks(m_driver.GetRoleModels()[0]) + 1, withSet) << "no set for race 9";
        EXPECT_TRUE(log.Has("GetAnimNameFromRaceAndSex: Race(9) not found!", LOG_ERROR));
        m_driver.Reset();
        host.transformed = false;
    }
    {
        TestSupport::CLogLines log;
        CLimitedCinematic noStar;
        // 0xFFFFFFFF stands for no star, so the player role finds nobody to copy and its model
        // stays null, while the start itself succeeds.
        ASSERT_TRUE(noStar.Start(&m_scene, &d.def, 0xFFFFFFFFu, 0));
        EXPECT_EQ(noStar.GetRoleModels()[0], nullptr);
        EXPECT_TRUE(log.Has("Star player does not exist", LOG_ERROR));
    }
    CinematicClientSetHost(nullptr);
}

// Role 0 overrides the variant and role 1 leaves it at zero, so one model takes 0x77 and the other
// the species' 0x51. A species role without a species, or with an unusable composite, ends up
// without a model but does not stop the start.
TEST_F(LimitedDriverTest, SpeciesRolesPlayTheSpeciesModelInTheRolesVariant) {
    Definition d({{0, 1, 0}, {2, 1, 1}});
    Content::CSpeciesDef species{};
    species.m_header.m_contentType = Content::CSpeciesDef::TYPE;
    species.m_FileModel = {u"creature.model", 0};
    species.m_Permutation = 0x51;
    // Copied from the plain species, so it still names a model file. The non-empty composite list
    // decides all the same, and as its only entry is null, the role gets no model instead of
    // falling back to that file.
    Content::CSpeciesDef composite = species;
    const Content::CSpeciesComposite* parts[1] = {nullptr};
    composite.m_Composite = {parts, 1};
    for (Content::CLimitedCinematicDefRole& role : d.roles)
        role.m_Type = LC_ROLE_SPECIES;
    d.roles[0].m_Species.ptr = &species.m_header;
    d.roles[0].m_VariantOverride = 0x77;
    d.roles[1].m_Species.ptr = &species.m_header;
    d.roles[2].m_Species.ptr = &composite.m_header;
    {
        TestSupport::CLogLines log;
        Definition missing({{0, 1, 0}});
        missing.roles[0].m_Type = LC_ROLE_SPECIES;
        // Declared after the definition it plays, so it is destroyed first and never holds a
        // pointer to content that is gone.
        CLimitedCinematic other;
        ASSERT_TRUE(other.Start(&m_scene, &missing.def, 5, 0));
        EXPECT_EQ(other.GetRoleModels()[0], nullptr);
        EXPECT_TRUE(log.Has("Unable to find SpeciesDef for Role 0", LOG_ERROR));
    }
    ASSERT_TRUE(m_driver.Start(&m_scene, &d.def, 5, 0));
    const std::vector<NModel::CModel*>& models = m_driver.GetRoleModels();
    ASSERT_EQ(models.size(), 3u);
    ASSERT_NE(models[0], nullptr);
    ASSERT_NE(models[1], nullptr);
    EXPECT_EQ(models[0]->GetPermutation(), 0x77u) << "the role's variant";
    EXPECT_EQ(models[1]->GetPermutation(), 0x51u) << "the species' own";
    EXPECT_EQ(models[2], nullptr) << "a composite species without an entry has no model";
    for (int i = 0; i < 100 && !m_driver.IsSceneReady(); ++i)
        ModelUpdate(false, 0.05f, 1.0f);
    ASSERT_TRUE(m_driver.IsSceneReady());
    // Each carries its race's animation set besides its own.
    EXPECT_TRUE(models[0]->m_animationBanks && models[0]->m_animationBanks->m_next);
}

}  // namespace

namespace {

// Counts the animation banks linked to a model, 0 for null, so the tests can measure what the
// lines add as a difference and need not know how many banks a model starts with.
uint32_t BankCount(const NModel::CModel* model) {
    uint32_t n = 0;
    for (const auto* bank = model ? model->m_animationBanks : nullptr; bank; bank = bank->m_next)
        ++n;
    return n;
}

// First measures the species model without line animations, then starts again with them and
// expects one bank more for each species role. The last part shows what a malformed property path
// does to the same roles.
TEST_F(LimitedDriverTest, RoleModelsCarryTheAnimationFilesTheirLinesAddressToThem) {
    Definition d({{0, 1, 0}, {2, 1, 1}});
    Content::CSpeciesDef species{};
    species.m_header.m_contentType = Content::CSpeciesDef::TYPE;
    species.m_FileModel = {u"creature.model", 0};
    for (int32_t id : {0, 2}) {
        d.roles[static_cast<size_t>(id)].m_Type = LC_ROLE_SPECIES;
        d.roles[static_cast<size_t>(id)].m_Species.ptr = &species.m_header;
    }
    // Without line animations: each species model has its own bank and its
    // race's animation set.
    ASSERT_TRUE(m_driver.Start(&m_scene, &d.def, 5, 0));
    for (int i = 0; i < 100 && !m_driver.IsSceneReady(); ++i)
        ModelUpdate(false, 0.05f, 1.0f);
    const uint32_t plain = BankCount(m_driver.GetRoleModels()[0]);
    m_driver.Reset();

    // wave and nod are two animations from one file, bow comes from another. Banks are added per
    // file, so the two keys of role 0 must add a single bank.
    CinTest::Animation wave(0x31, 4, u"wave.anim"), nod(0x32, 1, u"wave.anim"), bow(0x33, 1, u"bow.anim");
    CinTest::Properties first, second;
    first.Add(u"/Roles[0]/Gesture", {{0.0f, wave.Value()}, {1.0f, nod.Value()}});  // one file, once
    second.Add(u"/Roles[2]/Pose", {{0.0f, bow.Value()}});
    second.Add(u"/Roles[1]/Pose", {{0.0f, bow.Value()}});  // the default model takes none
    d.blocks[0].m_Animations = first.Get();
    d.blocks[1].m_Animations = second.Get();
    ASSERT_TRUE(m_driver.Start(&m_scene, &d.def, 5, 0));
    for (int i = 0; i < 100 && !m_driver.IsSceneReady(); ++i)
        ModelUpdate(false, 0.05f, 1.0f);
    const std::vector<NModel::CModel*>& models = m_driver.GetRoleModels();
    ASSERT_EQ(models.size(), 3u);
    EXPECT_EQ(BankCount(models[0]), plain + 1);
    EXPECT_EQ(BankCount(models[2]), plain + 1);
    // The species models are marked ready once they carry their animations.
    EXPECT_EQ(models[0]->GetOwnerFlags() & LC_MODEL_FLAG_READY, LC_MODEL_FLAG_READY);
    EXPECT_EQ(models[2]->GetOwnerFlags() & LC_MODEL_FLAG_READY, LC_MODEL_FLAG_READY);
    m_driver.Reset();

    // A property path that names no role fails the models that would take
    // its animations.
    CinTest::Properties stray;
    // The leading slash is missing, so the path names no role. Both species roles lose their
    // model, though the path seems to concern role 0, because every role that takes line
    // animations goes through all the paths. Role 1 plays the default model, takes none and keeps
    // it.
    stray.Add(u"Roles[0]/Pose", {{0.0f, bow.Value()}});
    d.blocks[1].m_Animations = stray.Get();
    TestSupport::CLogLines log;
    ASSERT_TRUE(m_driver.Start(&m_scene, &d.def, 5, 0));
    EXPECT_EQ(m_driver.GetRoleModels()[0], nullptr);
    EXPECT_NE(m_driver.GetRoleModels()[1], nullptr);
    EXPECT_EQ(m_driver.GetRoleModels()[2], nullptr);
    EXPECT_TRUE(log.Has("PropertyPath (Roles[0]/Pose) has changed for LC Animations and no longer starts with "
                        "'/Proxies[' or '/Roles['.",
                        LOG_ERROR));
}

// A composite whose model is a real engine model, which it releases.
class CRoleComposite final : public AvTest::CEngineComposite {
public:
    using CEngineComposite::CEngineComposite;
    // The composite holds the reference to the model it was given and releases it here, so the
    // driver has only the composite to let go of.
    ~CRoleComposite() override {
        if (model)
            model->Release();
    }
};

// Makes the composites of a species' tokens.
class CRoleComposites final : public Composite::IContext {
public:
    // Installs itself for as long as it lives, so a species with composites has a context to ask
    // from the moment of construction.
    CRoleComposites() { CompositeContextSet(this); }
    ~CRoleComposites() override { CompositeContextSet(nullptr); }
    // Records the three tokens of each request before making anything. The composites stay owned
    // by made, so a test can still read their reference count after the driver has released them.
    Composite::IComposite* CreateCompositeFromTokens(uint64_t race, uint64_t variant, uint64_t modelToken, uint32_t,
                                                     uint32_t) override {
        requests.push_back({race, variant, modelToken});
        wchar path[FILE_ID_PATH_CHARS];
        if (!FileMakeIdPath(LC_DEFAULT_ACTOR_MODEL_FILE, path))
            return nullptr;
        made.push_back(std::make_unique<CRoleComposite>(ModelCreate(path, 0, 0, nullptr, 141, 2)));
        return made.back().get();
    }
    std::vector<std::vector<uint64_t>> requests;
    std::vector<std::unique_ptr<CRoleComposite>> made;
};

// Both roles share one species, and only its first entry is used; race 0x601 of the second is
// never requested. The variant override replaces the third token alone, turning 0x503 into 0x777
// for role 1.
TEST_F(LimitedDriverTest, CompositeSpeciesRolesPlayTheirCompositesModelOnceItIsReady) {
    CRoleComposites composites;
    Definition d({{0, 1, 0}});
    Content::CSpeciesComposite entries[2] = {};
    entries[0].m_Race = 0x501, entries[0].m_Variant = 0x502, entries[0].m_Permutation = 0x503;
    entries[1].m_Race = 0x601;
    const Content::CSpeciesComposite* entryPointers[] = {&entries[0], &entries[1]};
    Content::CSpeciesDef species{};
    species.m_header.m_contentType = Content::CSpeciesDef::TYPE;
    species.m_Composite = {entryPointers, 2};
    for (Content::CLimitedCinematicDefRole* role : {&d.roles[0], &d.roles[1]}) {
        role->m_Type = LC_ROLE_SPECIES;
        role->m_Species.ptr = &species.m_header;
    }
    d.roles[1].m_VariantOverride = 0x777;
    ASSERT_TRUE(m_driver.Start(&m_scene, &d.def, 5, 0));
    // The species' first entry, in the role's variant when it gives one.
    EXPECT_EQ(composites.requests,
              (std::vector<std::vector<uint64_t>>{{0x501, 0x502, 0x503}, {0x501, 0x502, 0x777}}));
    ASSERT_EQ(composites.made.size(), 2u);
    const std::vector<NModel::CModel*>& models = m_driver.GetRoleModels();
    EXPECT_EQ(models[0], composites.made[0]->model);
    EXPECT_EQ(models[1], composites.made[1]->model);
    EXPECT_EQ(m_driver.GetLines().left[0].model, models[0]);
    // Five seconds are enough for the engine models to load, so what still holds the scene back is
    // the composites' own ready flag.
    for (int i = 0; i < 100; ++i)
        ModelUpdate(false, 0.05f, 1.0f);
    EXPECT_FALSE(m_driver.IsSceneReady()) << "the composites are still at work";
    composites.made[0]->ready = composites.made[1]->ready = true;
    EXPECT_TRUE(m_driver.IsSceneReady());
    EXPECT_EQ(composites.made[0]->refs, 1);
    // Has to happen before the test ends: the composites are local, while the fixture's driver
    // would otherwise hold on to them until after they are destroyed.
    m_driver.Reset();
    EXPECT_EQ(composites.made[0]->refs, 0) << "released with the role models";
    EXPECT_EQ(composites.made[1]->refs, 0);
}

// Plays one line with a live pose for the left actor and a gesture at 0.5 s for the right. The
// pose 0x41 is played twice, on entering and again as the line's key at 0, and the gesture 0x42
// follows.
TEST_F(LimitedDriverTest, ALinesActorsEnterInTheirLivePosesAndPlayTheLinesKeys) {
    CinTest::CRecordingActors actors;
    Definition d({{0, 1, 0}});
    CinTest::Animation stand(0x41, 1), shrug(0x42, 2);
    CinTest::Properties properties;
    properties.Add(u"/Roles[0]/LivePose", {{0.0f, stand.Value()}});
    properties.Add(u"/Roles[1]/Gesture", {{0.5f, shrug.Value()}});
    d.blocks[0].m_Animations = properties.Get();
    ASSERT_TRUE(m_driver.Start(&m_scene, &d.def, 5, 0));
    for (int i = 0; i < 400 && !m_driver.GetLinePlayer()->IsDone(); ++i) {
        Step(0.05f);
        // Moves the sequence runtime by the same span as the step above, 50 for 0.05 s, so the
        // line's keys keep pace with the driver.
        SequenceContext()->Update(50);
    }
    const std::vector<NModel::CModel*>& models = m_driver.GetRoleModels();
    std::vector<std::pair<NModel::CModel*, uint64_t>> played;
    for (const auto& play : actors.plays)
        played.emplace_back(play.model, play.play.key);
    // The live pose as the actor enters, then the line's keys: the live pose
    // path is a pose key too (which the layer already playing it ignores).
    EXPECT_EQ(played, (std::vector<std::pair<NModel::CModel*, uint64_t>>{
                          {models[0], 0x41}, {models[0], 0x41}, {models[1], 0x42}}));
    ASSERT_EQ(actors.sides.size(), 2u);
    EXPECT_EQ(actors.sides[1].model, models[1]);
}

// Aiming is off after Start and comes on when the actors enter. Only role 1 has a live eye value,
// so only its model gets its eyes enabled; the live pose and face pose of role 0 do not switch
// them on.
TEST_F(LimitedDriverTest, TheModelRuntimeAimsTheActorsOfALine) {
    Definition d({{0, 1, 0}});
    CinTest::Animation stand(0x41, 1), blink(0x43, 8);
    CinTest::Properties properties;
    properties.Add(u"/Roles[0]/LivePose", {{0.0f, stand.Value()}});
    properties.Add(u"/Roles[0]/LiveFacePose", {{0.0f, blink.Value()}});
    properties.Add(u"/Roles[1]/LiveEye", {{0.0f, CinTest::Number(0.5f)}});
    d.blocks[0].m_Animations = properties.Get();
    ASSERT_TRUE(m_driver.Start(&m_scene, &d.def, 5, 0));
    const std::vector<NModel::CModel*>& models = m_driver.GetRoleModels();
    EXPECT_FALSE(models[0]->AimIKIsEnabled());
    // Waits for the right actor in side 1, generation 0, the slot this single line fills, and
    // gives up after 5 s.
    for (int i = 0; i < 100 && !m_driver.GetActorSlot(3); ++i) {
        Step(0.05f);
        SequenceContext()->Update(50);
    }
    EXPECT_TRUE(models[0]->AimIKIsEnabled());
    EXPECT_TRUE(models[1]->AimIKIsEnabled());
    EXPECT_TRUE(models[1]->AimIKAreEyesEnabled());
    EXPECT_FALSE(models[0]->AimIKAreEyesEnabled());
    // The right-hand actor's model carries the side flag, the left one not.
    EXPECT_EQ(models[0]->GetOwnerFlags() & LC_MODEL_FLAG_RIGHT_SIDE, 0u);
    // Both models are checked, because a flag set on either side alike would pass a test of the
    // right one alone.
    EXPECT_EQ(models[1]->GetOwnerFlags() & LC_MODEL_FLAG_RIGHT_SIDE, LC_MODEL_FLAG_RIGHT_SIDE);
    RunToEnd();
}

}  // namespace
