/*
 * Drives the cinematic client from outside and compares what it does with what fakes recorded. The
 * fixture installs a recording cinema, a host, an audio context and a content table, then sends
 * play and stop requests to one client context. The tests take the engine's part as well: they
 * call the scene's notify methods by hand and advance time with Update. Results are read back as
 * lists of views, audio snapshots, sent bytes and listener calls, so order and repetition count.
 * Later tests swap in a host that knows a player character and a character-creation context, to
 * check how the scene's queries about the player are answered.
 */
#include "Game/AgentView/CinematicClientContext.h"

#include "Engine/Cinema/CinTestSupport.h"
#include "Engine/Model/Model.h"
#include "Services/File3/FileArchive.h"
#include "Engine/Text/TextDecode.h"
#include "Engine/Text/TextFileSet.h"
#include "Engine/Text/TextPacks.h"
#include "Game/AgentView/AuContext.h"
#include "Game/AgentView/CinLimited.h"
#include "Game/AgentView/CinLimitedCinematic.h"
#include "Game/Char/CharCreateContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace CinematicClient;

// Records the client's requests and lets a test steer its two gates: loading holds back the start
// of playback, and screen holds back the start of a pending limited cinematic.
class CHost final : public ICinematicHost {
public:
    bool IsGameLoadView() override { return loading; }
    void EnterCinematicView() override { views.push_back("enter"); }
    void ShowCinematicPlaying() override { views.push_back("playing"); }
    void LeaveCinematicView() override { views.push_back("leave"); }
    // Kept as a balance, not a flag: 1 while the world is hidden, 0 once it is shown again, and -1
    // if it were shown without having been hidden.
    void DisableWorldRendering() override { ++worldDisabled; }
    void EnableWorldRendering() override { --worldDisabled; }
    // Copies the bytes into a vector of their own, so whole messages can be compared after the
    // call has returned.
    void SendRaw(const void* data, uint32_t bytes) override {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        sent.emplace_back(p, p + bytes);
    }
    void PrintText(const wchar* text) override { printed.emplace_back(text); }
    bool HasActiveCinemaScreen() override { return screen; }
    void RunPerformanceTool(const wchar* file) override { perf.emplace_back(file); }

    bool loading = false;
    bool screen = false;
    int worldDisabled = 0;
    std::vector<std::string> views;
    std::vector<std::vector<uint8_t>> sent;
    std::vector<std::u16string> printed;
    std::vector<std::u16string> perf;
};

// Pushes and pops go into one list, so a test sees their order and also a pop that had no push.
class CAudio final : public Au::IAuContext {
public:
    void PushSnapshot(uint32_t n) override { snapshots.push_back("push " + std::to_string(n)); }
    void PopSnapshot(uint32_t n) override { snapshots.push_back("pop " + std::to_string(n)); }
    std::vector<std::string> snapshots;
};

// Knows cinematics 10 and 11 and limited cinematic 30. Tests use ids outside these, such as 12, 31
// or 99, for content that does not exist or does not match.
class CContent final : public Content::IContext {
public:
    CContent() {
        for (uint32_t i = 0; i < 2; ++i) {
            cinematics[i] = Content::CCinematicDef{};
            cinematics[i].m_header.m_contentType = Content::CCinematicDef::TYPE;
            cinematics[i].m_DataId = 10 + i;
        }
        cinematics[0].m_FileCinematic = {u"intro.cin", 0};
        cinematics[1].m_FileCinematic = {u"outro.cin", 0};
        // Cinematic 11 keeps the audio and 10 does not, so a test picks the snapshot behaviour by
        // picking the id.
        cinematics[1].m_Flags = CINEMATIC_DEF_FLAG_KEEP_AUDIO;
        limited = Content::CLimitedCinematicDef{};
        limited.m_header.m_contentType = Content::CLimitedCinematicDef::TYPE;
        limited.m_DataId = 30;
        limited.m_FileTheme = {u"talk.cin", 0};
    }
    // Both type and id must match: 30 asked for as a plain cinematic finds nothing. The result
    // points into this object, and tests compare the client's definition pointers with these
    // members by address.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t id) override {
        if (type == Content::CCinematicDef::TYPE)
            for (auto& c : cinematics)
                if (c.m_DataId == id)
                    return &c.m_header;
        if (type == Content::CLimitedCinematicDef::TYPE && id == limited.m_DataId)
            return &limited.m_header;
        return nullptr;
    }
    Content::CCinematicDef cinematics[2];
    Content::CLimitedCinematicDef limited;
};

// Writes down the four notifications checked here; OnCinematicEvent keeps its empty default and
// leaves no trace.
class CListener final : public ICinematicNotify {
public:
    void OnContinue() override { heard.push_back("continue"); }
    void OnCinematicDestroyed() override { heard.push_back("destroyed"); }
    void OnCinematicFinished() override { heard.push_back("finished"); }
    void OnPaused() override { heard.push_back("paused"); }
    std::vector<std::string> heard;
};

// The message id 0x004B with its low byte first, then the skipped byte: 1 when the cinematic was
// cut short, 0 when it ran to its end.
const std::vector<uint8_t> END_SKIPPED = {0x4B, 0x00, 0x01};
const std::vector<uint8_t> END_RAN = {0x4B, 0x00, 0x00};

// Shared by the tests that need a client context. The context is created without any install step,
// while the fakes become reachable only through the setters in SetUp.
class CinematicClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        CinemaContextSet(&m_cinema);
        CinematicClientSetHost(&m_host);
        AuContextSet(&m_audio);
        ContentContextSet(&m_content);
    }
    void TearDown() override {
        // Must come first: ending the holders still calls the host, the audio and the cinema, and
        // those calls have to reach the fakes before they are uninstalled.
        m_context.Clear();
        ContentContextSet(nullptr);
        AuContextSet(nullptr);
        CinematicClientSetHost(nullptr);
        CinemaContextSet(nullptr);
    }
    // The newest scene the client has made. At least one must exist, since back() on an empty list
    // is undefined.
    CinTest::CRecordingScene* LastScene() { return m_cinema.scenes.back().get(); }
    // Plays cinematic 10 with two lines of texts 700 and 701; the holder.
    CCinemaScene* PlayTwoLines() {
        m_lines[0].m_TextLine = 700;
        m_lines[1].m_TextLine = 701;
        // The definition only borrows the fixture's pointer array, with its count of 2. Tests that
        // use it set the lines back to empty when they are done.
        m_content.cinematics[0].m_CinematicLine = {m_linePointers, 2};
        m_context.OnPlayMessage(7, 10);
        return m_context.GetPlaying();
    }

    Content::CCinematicLine m_lines[2] = {};
    const Content::CCinematicLine* m_linePointers[2] = {&m_lines[0], &m_lines[1]};
    CinTest::CRecordingCinema m_cinema;
    CHost m_host;
    CAudio m_audio;
    CContent m_content;
    // Declared last, so it is destroyed before the cinema, host, audio and content objects its
    // holders work with.
    CContext m_context;
};

TEST_F(CinematicClientTest, ASecondPlayEndsTheFirstAndReportsItSkipped) {
    m_context.OnPlayMessage(7, 10);
    ASSERT_NE(m_context.GetPlaying(), nullptr);
    EXPECT_EQ(m_context.GetPlaying()->GetFileName(), u"intro.cin");
    CListener listener;
    m_context.GetPlaying()->AddListener(&listener);
    // The first cinematic came from a server message, so replacing it owes the server an end
    // report. Its listener hears "finished" here, not the "destroyed" that Clear gives.
    m_context.OnPlayMessage(7, 11);
    EXPECT_EQ(m_host.sent, (std::vector<std::vector<uint8_t>>{END_SKIPPED}));
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"finished"}));
    EXPECT_EQ(m_context.GetPlaying()->GetFileName(), u"outro.cin");

    // A file played by the view asks for no report.
    m_host.sent.clear();
    m_context.PlayFile(u"front.cin", 0, 0.0f, 0, false, false);
    EXPECT_EQ(m_host.sent.size(), 1u);  // the outro, asked by the server
    m_host.sent.clear();
    // Replaces front.cin, which was played with reportEnd false, so this time no message goes out.
    m_context.PlayFile(u"other.cin", 0, 0.0f, 0, false, false);
    EXPECT_TRUE(m_host.sent.empty());
}

TEST_F(CinematicClientTest, StopForAnotherCinematicKeepsItButClearsThePendingLimited) {
    m_context.OnPlayLimitedMessage(7, 30, 2);
    ASSERT_NE(m_context.GetPlaying(), nullptr);
    // The holder counts as limited from the moment it plays, although the screen is not active and
    // the limited cinematic itself is still pending.
    EXPECT_TRUE(m_context.GetPlaying()->IsLimited());
    EXPECT_EQ(m_context.GetPendingLimited(), &m_content.limited);
    // Id 99 matches nothing, yet the pending start is forgotten. The holder plays on and no end is
    // reported.
    m_context.Stop(99);
    EXPECT_NE(m_context.GetPlaying(), nullptr);
    EXPECT_EQ(m_context.GetPendingLimited(), nullptr);
    EXPECT_TRUE(m_host.sent.empty());

    // The holder is still recognised by id 30 after the pending definition has been cleared, and
    // ends as skipped.
    m_context.Stop(30);
    EXPECT_EQ(m_context.GetPlaying(), nullptr);
    EXPECT_EQ(m_host.sent, (std::vector<std::vector<uint8_t>>{END_SKIPPED}));

    m_context.OnPlayMessage(7, 10);
    // Drops the report of the limited cinematic, so the last check sees only what stopping
    // cinematic 10 sends.
    m_host.sent.clear();
    m_context.Stop(11);
    EXPECT_NE(m_context.GetPlaying(), nullptr);
    m_context.Stop(10);
    EXPECT_EQ(m_context.GetPlaying(), nullptr);
    EXPECT_EQ(m_host.sent, (std::vector<std::vector<uint8_t>>{END_SKIPPED}));
}

TEST_F(CinematicClientTest, PendingLimitedStartsOnceTheScreenIsActive) {
    // With nothing playing a stop does nothing.
    m_context.Stop(30);
    EXPECT_TRUE(m_host.sent.empty());
    m_context.OnPlayLimitedMessage(7, 30, 1);
    // The screen is still inactive, so this update leaves the start pending; the same call after
    // screen is set hands the definition to the holder.
    m_context.Update(0.1f);
    EXPECT_EQ(m_context.GetPendingLimited(), &m_content.limited);
    m_host.screen = true;
    m_context.Update(0.1f);
    EXPECT_EQ(m_context.GetPendingLimited(), nullptr);
    EXPECT_EQ(m_context.GetPlaying()->GetLimitedDef(), &m_content.limited);
    // Once started, it stops only for its own id.
    m_context.Stop(99);
    EXPECT_NE(m_context.GetPlaying(), nullptr);
    m_context.Stop(30);
    EXPECT_EQ(m_context.GetPlaying(), nullptr);
}

TEST_F(CinematicClientTest, ALimitedCinematicPlaysForTheMessagesAgentFromItsStartLine) {
    Content::CLimitedCinematicDefRole role{};
    role.m_Condition = -1;
    const Content::CLimitedCinematicDefRole* roles[] = {&role};
    Content::CLimitedCinematicDefLineBlockActor actor{};
    Content::CLimitedCinematicDefLineBlock block{};
    // One actor serves both sides, and the same block is listed twice below. That is enough for a
    // line count of 2 without building two different blocks.
    block.m_LeftSideActor = block.m_RightSideActor = &actor;
    block.m_MoodMusic = 12;
    block.m_Condition = -1;
    const Content::CLimitedCinematicDefLineBlock* blocks[] = {&block, &block};
    m_content.limited.m_Role = {roles, 1};
    m_content.limited.m_LineBlock = {blocks, 2};
    m_host.screen = true;
    m_context.OnPlayLimitedMessage(7, 30, 1);
    // The message only leaves the start pending; it is this update, with the screen active, that
    // creates the driver.
    m_context.Update(0.1f);
    CCinemaScene* holder = m_context.GetPlaying();
    ASSERT_NE(holder, nullptr);
    ASSERT_NE(holder->GetDriver(), nullptr);
    EXPECT_EQ(holder->GetLineCount(), 2u);
    EXPECT_EQ(holder->GetDriver()->GetStarAgentId(), 7u);
    EXPECT_EQ(holder->GetDriver()->GetLines().blocks, (std::vector<uint32_t>{1}));
    // Once the actors have entered, the scene's slot queries get their
    // animation-set keys.
    role.m_Race = 3;
    role.m_Sex = 1;
    holder->GetDriver()->Start(holder->GetScene(), &m_content.limited, 7, 0);
    // Actors appear only after models and context have both advanced. The limit of 40 rounds, 4
    // seconds in steps of 0.1, makes a missing actor fail the checks below instead of hanging the
    // test.
    for (int i = 0; i < 40 && !holder->GetDriver()->GetActorSlot(3); ++i) {
        ModelUpdate(false, 0.1f, 1.0f);
        m_context.Update(0.1f);
    }
    uint64_t key = 0;
    // Null for the model and scale asks for the key alone. The expected value is the key of race 3
    // and sex 1.
    holder->CinemaGetActorModel(0x00064FA0C343C86Cull, 0, 0, 0, nullptr, nullptr, &key);
    EXPECT_EQ(key, 0x0000AC0B4A6749EEull);
    // The scene is handed the role's default model with a reference of its own.
    NModel::CModel* model = nullptr;
    holder->CinemaGetActorModel(0x00064FA0C343C86Cull, 0, 0, 0, &model, nullptr, nullptr);
    ASSERT_NE(model, nullptr);
    // Reading the count again after Release is valid only because the driver's side still holds a
    // reference; the count must drop by exactly the one given to the scene.
    const int32_t references = model->GetRefCount();
    model->Release();
    EXPECT_EQ(model->GetRefCount(), references - 1);
    key = 0;
    // This slot has no actor, so the key stays at the 0 set before the call.
    holder->CinemaGetActorModel(0x000A4FA0C343C86Cull, 0, 0, 0, nullptr, nullptr, &key);
    EXPECT_EQ(key, 0u);
    holder->TogglePause();
    EXPECT_TRUE(holder->GetDriver()->IsPaused());
    // The role, actor and block are locals of this test. The holder has to end before they go out
    // of scope, and the definition must not keep pointing at them, hence the two resets that
    // follow.
    m_context.Clear();
    m_content.limited.m_Role = {};
    m_content.limited.m_LineBlock = {};
}

// The controlled character, agent 9, a player of race 3 and sex 1 whose
// model copies into a model of its own.
class CPlayerModelHost final : public ICinematicHost {
public:
    uint32_t GetControlledAgentId() override { return controlled; }
    bool GetPlayerRaceSex(uint32_t agentId, uint32_t* race, uint32_t* sex) override {
        if (agentId != 9)
            return false;
        *race = 3;
        *sex = 1;
        return true;
    }
    NModel::CModel* CopyCharacterModel(uint32_t agentId, uint8_t*, bool* inGuild) override {
        // Noted before the agent is checked, so a test can tell that a copy was asked for even
        // when the result is null.
        copied.push_back(agentId);
        *inGuild = false;
        wchar path[FILE_ID_PATH_CHARS];
        // Agent 9 gets a fresh model with one reference for the caller; another agent, or a path
        // that cannot be made, gets null.
        return agentId == 9 && FileMakeIdPath(LC_DEFAULT_ACTOR_MODEL_FILE, path)
                   ? ModelCreate(path, 0, 0, nullptr, 141, 2)
                   : nullptr;
    }
    const wchar* GetPlayerName(uint32_t agentId) override { return agentId == 9 ? u"Mara" : nullptr; }
    // Only one question has an answer, so the same player serves for the answered and the
    // unanswered case.
    const wchar* GetBiographyAnswer(uint32_t agentId, uint64_t question) override {
        return agentId == 9 && question == 0x0039E93959290503ull ? u"Vlm.Common.MadLib.MadLib Object:Cohort:Ember"
                                                                 : nullptr;
    }
    uint32_t controlled = 9;
    std::vector<uint32_t> copied;
};

// The holder answers the scene's token and text questions for its
// character: a biography answer by question key, the player's name.
TEST_F(CinematicClientTest, TheHolderAnswersBiographyTokensAndThePlayersName) {
    CPlayerModelHost host;
    // Replaces the fixture's host before the play, so the holder's queries reach the host that
    // knows agent 9.
    CinematicClientSetHost(&host);
    m_context.OnPlayMessage(9, 10);
    CCinemaScene* holder = m_context.GetPlaying();
    ASSERT_NE(holder, nullptr);
    // Starts from 5, a value that is no expected answer, so an output left untouched can be told
    // from one that was written.
    uint64_t value = 5;
    holder->CinemaGetToken(0x0039E93959290503ull, &value);
    EXPECT_EQ(value, 0x000008985CF49CACull);
    value = 5;
    holder->CinemaGetToken(0x0011C54C8D290503ull, &value);  // no answer
    EXPECT_EQ(value, 5u);
    const wchar* text = nullptr;
    holder->CinemaGetText(0x1234, &text);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::u16string(text), u"Mara");
    // The local host dies with this test. The holder is ended while it still exists, and the
    // fixture's host is put back so that TearDown does not reach a destroyed object.
    m_context.Clear();
    CinematicClientSetHost(&m_host);
}

TEST_F(CinematicClientTest, ThePlayersSlotsGetACopyOfTheControlledCharactersModelAndItsAnimationSet) {
    CPlayerModelHost host;
    CinematicClientSetHost(&host);
    // Played for agent 7, of whom this host knows nothing. The key and model below therefore come
    // from the controlled agent 9, not from the cinematic's own character.
    CCinemaScene* holder = PlayTwoLines();
    ASSERT_NE(holder, nullptr);
    const uint64_t raceSexKey = 0x0000AC0B4A6749EEull;  // race 3, sex 1
    uint64_t key = 0;
    NModel::CModel* model = nullptr;
    holder->CinemaGetActorModel(CINEMATIC_KEY_PLAYER_ANIMATION_SET, 0, 0, 0, &model, nullptr, &key);
    EXPECT_EQ(key, raceSexKey);
    EXPECT_EQ(model, nullptr);  // the key alone
    EXPECT_TRUE(host.copied.empty());
    key = 0;
    holder->CinemaGetActorModel(CINEMATIC_KEY_PLAYER_MODEL, 0, 0, 0, &model, nullptr, &key);
    EXPECT_EQ(key, raceSexKey);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(host.copied, (std::vector<uint32_t>{9}));
    // The scene's reference passes to whoever asked, so the test has to release it.
    model->Release();
    // Without a controlled character the scene keeps its defaults.
    host.controlled = 0;
    // A preset of 5 shows that without a controlled character the key is left alone, not set to
    // zero.
    key = 5;
    model = nullptr;
    holder->CinemaGetActorModel(CINEMATIC_KEY_PLAYER_MODEL, 0, 0, 0, &model, nullptr, &key);
    EXPECT_EQ(key, 5u);
    EXPECT_EQ(model, nullptr);
    m_context.Clear();
    CinematicClientSetHost(&m_host);
}

// A character being made: race 4, sex 1, with a preview model.
class CCreation final : public CharCreate::IContext {
public:
    bool IsActive() override { return active; }
    uint32_t GetRace() override { return race; }
    uint32_t GetSex() override { return sex; }
    // Counts the calls, so a test can show that asking for the key alone builds no model. The
    // model carries one reference for the caller.
    IRefCount* MakePreview(NModel::CModel** model, uint32_t, uint32_t, uint32_t) override {
        ++previews;
        wchar path[FILE_ID_PATH_CHARS];
        *model = FileMakeIdPath(LC_DEFAULT_ACTOR_MODEL_FILE, path) ? ModelCreate(path, 0, 0, nullptr, 141, 2) : nullptr;
        return nullptr;
    }
    bool active = false;
    int previews = 0;
    uint32_t race = 4, sex = 1;
};

// The race and sex a scene asks for are those of the character being made,
// else of the cinematic's character, else of the controlled character.
TEST_F(CinematicClientTest, ThePlayersRaceAndSexComeFromCreationTheCinematicsCharacterOrTheControlledOne) {
    CPlayerModelHost host;  // agent 9: race 3, sex 1
    CinematicClientSetHost(&host);
    CCreation creation;
    // The fixture installs no creation context, so this test sets its own and must take it away
    // again before the local object is destroyed.
    CharCreateContextSet(&creation);
    // UNSET is none of the expected tokens, so finding it afterwards means the query was not
    // answered.
    constexpr uint64_t UNSET = 0x77, SEX_1 = 0x000000000AC0B4A6ull, SEX_OTHER = 0x000000000002B02Dull;
    constexpr uint64_t RACE_3 = 0x00000000000749EEull, RACE_4 = 0x00000000241B3333ull;
    // The data field is the agent id the cinematic was played for. With nobody known, as for
    // controlled 0 and data 5, sex still gets the token of the other sex while race is left
    // unanswered.
    struct Case {
        bool creating;
        uint32_t controlled, data;
        uint64_t sex, race;
    } cases[] = {
        {false, 0, 9, SEX_1, RACE_3},        // the cinematic's character
        {false, 9, 5, SEX_1, RACE_3},        // none of agent 5: the controlled one
        {false, 9, 0, SEX_1, RACE_3},
        {false, 0, 5, SEX_OTHER, UNSET},     // nobody at all
        {true, 9, 9, SEX_1, RACE_4},         // being made
    };
    for (const Case& c : cases) {
        creation.active = c.creating;
        host.controlled = c.controlled;
        uint64_t sex = UNSET, race = UNSET;
        CinematicPlayerToken(c.data, CINEMATIC_KEY_SEX, &sex);
        CinematicPlayerToken(c.data, CINEMATIC_KEY_RACE, &race);
        EXPECT_EQ(sex, c.sex) << c.creating << " " << c.controlled << " " << c.data;
        EXPECT_EQ(race, c.race) << c.creating << " " << c.controlled << " " << c.data;
    }
    // A known sex 0 is the other sex; a race past the table is unanswered.
    creation.active = true;
    creation.sex = 0;
    creation.race = 5;
    uint64_t sex = UNSET, race = UNSET;
    CinematicPlayerToken(9, CINEMATIC_KEY_SEX, &sex);
    CinematicPlayerToken(9, CINEMATIC_KEY_RACE, &race);
    EXPECT_EQ(sex, SEX_OTHER);
    EXPECT_EQ(race, UNSET);
    // Back to race 4 and sex 1, a pair that has a key, for the actor slots below.
    creation.sex = 1;
    creation.race = 4;
    // The player's slots show the character being made, not a copy.
    host.controlled = 9;
    uint64_t key = 0;
    NModel::CModel* model = nullptr;
    EXPECT_TRUE(CinematicPlayerActor(CINEMATIC_KEY_PLAYER_ANIMATION_SET, &model, &key));
    EXPECT_EQ(key, 0x02B02D29A41B3333ull);  // race 4, sex 1
    EXPECT_EQ(model, nullptr);
    // The animation-set slot is answered from race and sex alone; only the model slot makes a
    // preview.
    EXPECT_EQ(creation.previews, 0);
    key = 0;
    EXPECT_TRUE(CinematicPlayerActor(CINEMATIC_KEY_PLAYER_MODEL, &model, &key));
    EXPECT_EQ(key, 0x02B02D29A41B3333ull);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(creation.previews, 1);
    // Agent 9 could have been copied, but creation takes precedence and the host is not even
    // asked.
    EXPECT_TRUE(host.copied.empty());
    model->Release();
    CharCreateContextSet(nullptr);
    CinematicClientSetHost(&m_host);
}

// Index 1 is the first element of the definition's array and 2 the second. Index 0 and an index
// past the count both give 0, the value for no text.
TEST_F(CinematicClientTest, LineTextsComeFromTheDefinitionsLinesCountedFromOne) {
    CCinemaScene* holder = PlayTwoLines();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->GetLineTextId(1), 700u);
    EXPECT_EQ(holder->GetLineTextId(2), 701u);
    EXPECT_EQ(holder->GetLineTextId(0), 0u);
    EXPECT_EQ(holder->GetLineTextId(3), 0u);
    // A text still being decoded when the holder goes is dropped with it.
    holder->CinemaRequestText(2, 0, 2);
    // Each request keeps a pointer to its holder, so a decode that outlived the holder would
    // report to a destroyed object. The active count must be 0 straight after Clear.
    m_context.Clear();
    EXPECT_EQ(TextDecodeActiveCount(), 0u);
    m_content.cinematics[0].m_CinematicLine = {};
}

TEST_F(CinematicClientTest, LineEntriesAreTheVoicesOfTheLinesForTheActorsRaceAndSex) {
    // Text 700 is voiced 9000, for race 3 and sex 1 (slot 7) 9005. Text
    // 701 has no voice.
    TextPackVoice voiceRows[] = {{700, 9000}};
    TextPackVariantId variantIds[8] = {};
    // The slot is race times 2 plus sex: 3 * 2 + 1 = 7, the last of the 8. The others stay 0 and
    // count as no variant, which is why race 0 and sex 0 falls back to voice 9000.
    variantIds[3 * 2 + 1].textId = 9005;
    TextPackVariant variantRows[] = {{700, {8, variantIds}}};
    TextPackVoices voices{{1, voiceRows}};
    TextPackVariants variants{{1, variantRows}};
    CCinemaScene* holder = PlayTwoLines();
    ASSERT_NE(holder, nullptr);
    TextFileSet* set = TextFileSetGet();
    // The file set is shared by the whole process and the tables are locals, so the old pointers
    // are kept and put back at the end.
    void* saved[2] = {set->data[2], set->data[3]};
    set->data[2] = &variants;
    set->data[3] = &voices;
    struct Case {
        uint32_t index;
        uint64_t key;
        uint32_t voice;
        uint64_t category;
    };
    const Case cases[] = {
        {1, 0, 9000, CINEMATIC_KEY_LINE_ENTRY},
        {1, LcRaceSexKey(3, 1), 9005, CINEMATIC_KEY_LINE_ENTRY},
        {1, LcRaceSexKey(0, 0), 9000, CINEMATIC_KEY_LINE_ENTRY},  // no variant: the line's own voice
        {2, 0, 0, CINEMATIC_KEY_LINE_ENTRY},
        {3, 0, 0, 0},  // no such line: unanswered
    };
    for (const Case& c : cases) {
        uint32_t voice = 0;
        uint64_t category = 0;
        holder->CinemaGetVoice(c.index, c.key, &voice, &category);
        EXPECT_EQ(voice, c.voice) << c.index << " " << c.key;
        EXPECT_EQ(category, c.category) << c.index << " " << c.key;
    }
    m_context.Clear();
    m_content.cinematics[0].m_CinematicLine = {};
    set->data[2] = saved[0];
    set->data[3] = saved[1];
}

TEST_F(CinematicClientTest, EngineEndRunsTheViewsAudioAndReport) {
    m_context.OnPlayMessage(7, 10);
    CinTest::CRecordingScene* scene = LastScene();
    EXPECT_EQ(scene->path, u"intro.cin");
    // Called by hand in place of the engine. The "enter" view came with the start; "playing" and
    // the audio snapshot wait for this call.
    scene->notify->CinemaReady();
    EXPECT_EQ(m_host.views, (std::vector<std::string>{"enter", "playing"}));
    EXPECT_EQ(m_audio.snapshots, (std::vector<std::string>{"push 1"}));
    // This only marks the holder as finished. It ends in the next update, for which an elapsed
    // time of 0 is enough, so the scene is not torn down from inside its own callback.
    scene->notify->CinemaFinished();
    m_context.Update(0.0f);
    EXPECT_EQ(m_context.GetPlaying(), nullptr);
    EXPECT_EQ(m_host.views.back(), "leave");
    EXPECT_EQ(m_audio.snapshots, (std::vector<std::string>{"push 1", "pop 1"}));
    EXPECT_EQ(m_host.sent, (std::vector<std::vector<uint8_t>>{END_RAN}));

    // Definition flag 1: the snapshot is never entered, but always left.
    m_audio.snapshots.clear();
    m_context.OnPlayMessage(7, 11);
    LastScene()->notify->CinemaReady();
    // Ends the holder at once, without an update, and the context destroys it; a pointer to it
    // must not be used afterwards.
    m_context.GetPlaying()->Stop();
    EXPECT_EQ(m_audio.snapshots, (std::vector<std::string>{"pop 1"}));
}

TEST_F(CinematicClientTest, DuringAGameLoadPlaybackWaitsWithTheWorldHidden) {
    m_host.loading = true;
    m_context.OnPlayMessage(7, 10);
    // The play message hides the world straight away, but no cinematic view is entered while the
    // game is loading.
    EXPECT_EQ(m_host.worldDisabled, 1);
    EXPECT_TRUE(m_host.views.empty());
    EXPECT_TRUE(m_context.GetPlaying()->GetFlags() & FLAG_PENDING);
    m_host.loading = false;
    m_context.ResumePending();
    // There is no "playing" yet because the scene has not reported ready. The world stays hidden
    // until the holder ends.
    EXPECT_EQ(m_host.views, (std::vector<std::string>{"enter"}));
    EXPECT_EQ(m_host.worldDisabled, 1);
    m_context.GetPlaying()->Stop();
    EXPECT_EQ(m_host.worldDisabled, 0);
}

// A holder whose scene failed to load ends as soon as it is started again,
// reporting that it ran only when asked to.
TEST_F(CinematicClientTest, AFailedHolderEndsAtOnceWhenStarted) {
    for (const bool reportEnd : {true, false}) {
        m_host.sent.clear();
        // Played without a report, so what is sent later depends only on the reportEnd given to
        // the second Start.
        m_context.PlayFile(u"broken.cin", 0, 0.0f, 7, false, false);
        CCinemaScene* holder = m_context.GetPlaying();
        ASSERT_NE(holder, nullptr);
        holder->CinemaLoadFailed();
        EXPECT_EQ(m_context.GetPlaying(), holder) << "a failure only marks the holder";
        const size_t scenes = m_cinema.scenes.size();
        // Ends and destroys the holder inside the call. From here on its pointer is stale, and the
        // checks go through the context.
        holder->Start(1.0f, 7, reportEnd, 0);
        EXPECT_EQ(m_context.GetPlaying(), nullptr) << reportEnd;
        EXPECT_EQ(m_cinema.scenes.size(), scenes) << "no scene is made for it";
        // A failed load is reported with skipped byte 0, the same message as a cinematic that ran
        // to its end.
        EXPECT_EQ(m_host.sent, reportEnd ? std::vector<std::vector<uint8_t>>{END_RAN}
                                         : std::vector<std::vector<uint8_t>>{})
            << reportEnd;
    }
}

// The definition's flags decide the control hints and the audio snapshot;
// the scene plays from the start time given.
TEST_F(CinematicClientTest, DefinitionFlagsChooseHintsAndSnapshotAndTheScenePlaysFromItsStartTime) {
    // Flags combine as bits: 11 is 1 + 2 + 8, so it hides the hints, picks the alternate hint and
    // keeps the audio. The snapshot is taken only when neither 1 nor 2 is set, as the row for 8
    // shows.
    const struct {
        uint32_t defFlags;
        bool hidesHints, alternateHint, snapshot;
    } cases[] = {
        {0, false, false, true}, {1, false, false, false}, {2, true, false, false},
        {8, false, true, true},  {11, true, true, false},
    };
    for (const auto& c : cases) {
        m_audio.snapshots.clear();
        m_context.PlayFile(u"flags.cin", c.defFlags, 2.5f, 7, false, false);
        CCinemaScene* holder = m_context.GetPlaying();
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->HidesControlHints(), c.hidesHints) << c.defFlags;
        EXPECT_EQ(holder->UsesAlternateHint(), c.alternateHint) << c.defFlags;
        // Nothing has called CinemaReady yet, so the holder is not loaded, and reportEnd was
        // false, so no report is owed.
        EXPECT_EQ(holder->GetFlags() & (FLAG_FAILED | FLAG_LOADED | FLAG_REPORT_END), 0u) << c.defFlags;
        EXPECT_TRUE(holder->GetFlags() & FLAG_PLAY) << c.defFlags;
        const CinTest::CRecordingScene* scene = LastScene();
        ASSERT_FALSE(scene->log.empty());
        EXPECT_EQ(scene->log.back().kind, 'p');
        EXPECT_FLOAT_NEAR(scene->log.back().value, 2.5f);
        LastScene()->notify->CinemaReady();
        EXPECT_EQ(m_audio.snapshots, c.snapshot ? std::vector<std::string>{"push 1"} : std::vector<std::string>{})
            << c.defFlags;
        // Nothing waits: resuming changes nothing, and the end shows the
        // world it never hid.
        const size_t views = m_host.views.size(), played = scene->log.size();
        // The holder is not pending, so this must neither enter the view a second time nor ask the
        // scene to play again.
        m_context.ResumePending();
        EXPECT_EQ(m_host.views.size(), views);
        EXPECT_EQ(scene->log.size(), played);
        holder->Stop();
        // A call to show the world again would have taken the balance to -1, so 0 means the end
        // made none.
        EXPECT_EQ(m_host.worldDisabled, 0);
    }
}

// A scene that loads while its start waits for the game load plays at
// once on resuming: the playing view and the snapshot come with it.
TEST_F(CinematicClientTest, ASceneLoadedDuringTheGameLoadPlaysAtOnceOnResuming) {
    const struct {
        uint32_t id;
        std::vector<std::string> snapshots;
    } cases[] = {{10, {"push 1"}}, {11, {}}};  // cinematic 11 keeps the audio
    for (const auto& c : cases) {
        m_host.views.clear();
        m_audio.snapshots.clear();
        m_host.loading = true;
        m_context.OnPlayMessage(7, c.id);
        // Ready arrives while the start is still held back. The holder has to remember it, since
        // the notification is not repeated after the load.
        LastScene()->notify->CinemaReady();
        EXPECT_TRUE(m_host.views.empty()) << c.id;
        EXPECT_TRUE(m_audio.snapshots.empty()) << c.id;
        m_host.loading = false;
        m_context.ResumePending();
        EXPECT_EQ(m_host.views, (std::vector<std::string>{"enter", "playing"})) << c.id;
        EXPECT_EQ(m_audio.snapshots, c.snapshots) << c.id;
        EXPECT_FALSE(m_context.GetPlaying()->GetFlags() & FLAG_PENDING);
        // Ends this row's holder before the next one; whatever that records is wiped at the top of
        // the loop.
        m_context.Clear();
    }
}

TEST_F(CinematicClientTest, PreloadKeepsOneHolderPerFileAndPlayTakesIt) {
    struct Case {
        uint32_t id;
        uint32_t flags;
        uint32_t holders;
    };
    // The third number is the total expected after each call: 10 twice stays at 1, 11 makes 2, 30
    // makes 3, and the repeats add nothing. The limited flag makes 30 be looked up among the
    // limited cinematics.
    const Case cases[] = {{10, 0, 1}, {10, 0, 1}, {11, 0, 2}, {30, CINEMATIC_DEF_FLAG_LIMITED, 3},
                          {30, CINEMATIC_DEF_FLAG_LIMITED, 3}, {11, 0, 3}};
    for (const Case& c : cases) {
        m_context.Preload(c.id, c.flags);
        EXPECT_EQ(m_context.PreloadCount(), c.holders) << "after " << c.id;
    }
    // Playing by name moves the matching holder out of the preloaded list, so 3 becomes 2 and then
    // 1 after the next play.
    m_context.PlayFile(u"outro.cin", 0, 0.0f, 0, false, false);
    EXPECT_EQ(m_context.PreloadCount(), 2u);
    EXPECT_EQ(m_context.GetPlaying()->GetFileName(), u"outro.cin");
    m_context.PlayFile(u"intro.cin", 0, 0.0f, 0, false, false);
    EXPECT_EQ(m_context.PreloadCount(), 1u);
    // The holder was preloaded through id 10, but a play by file name has no definition to give
    // it.
    EXPECT_EQ(m_context.GetPlaying()->GetDef(), nullptr);
}

TEST_F(CinematicClientTest, UnknownContentIsLoggedAndDropped) {
    TestSupport::CLogLines log;
    m_context.OnPlayMessage(7, 12);
    m_context.OnPlayLimitedMessage(7, 31, 0);
    m_context.Preload(12, 0);
    m_context.Preload(31, CINEMATIC_DEF_FLAG_LIMITED);
    // A definition without a scene file preloads nothing either.
    m_content.cinematics[1].m_FileCinematic = {};
    m_context.Preload(11, 0);
    EXPECT_EQ(m_context.GetPlaying(), nullptr);
    EXPECT_EQ(m_context.PreloadCount(), 0u);
    // Five requests are dropped and five errors logged: four for unknown ids and one for cinematic
    // 11, whose file was taken away.
    EXPECT_EQ(log.Count(LOG_ERROR), 5u);
    EXPECT_TRUE(log.Has("without a scene file", LOG_ERROR));
}

TEST_F(CinematicClientTest, TestCommand) {
    m_context.RunTestCommand(u"0");
    m_context.RunTestCommand(u"");
    ASSERT_EQ(m_host.printed.size(), 2u);
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the prefix.
    EXPECT_EQ(m_host.printed[0].rfind(u"Cinematic test commands\n", 0), 0u);
    m_context.RunTestCommand(u"12");
    EXPECT_EQ(m_host.printed.back(), u"Could not find requested cinematic\n");
    // Two spaces and an option in capitals are accepted; the cinematic with the id in front of
    // them still plays.
    m_context.RunTestCommand(u"10  -PERF");
    ASSERT_NE(m_context.GetPlaying(), nullptr);
    EXPECT_EQ(m_context.GetPlaying()->GetFileName(), u"intro.cin");
    // A name ending in .xml in either case goes to the performance tool. The intro that was
    // playing ends as well.
    m_context.RunTestCommand(u"run.XML");
    EXPECT_EQ(m_host.perf, (std::vector<std::u16string>{u"run.XML"}));
    EXPECT_EQ(m_context.GetPlaying(), nullptr) << "the recording is sampled, not played";
}

// Nothing plays without a scene file; a limited cinematic plays its theme
// from the start, even one named like a recording.
TEST_F(CinematicClientTest, APlayNeedsASceneFileAndALimitedOnePlaysItsThemeFromTheStart) {
    TestSupport::CLogLines log;
    m_context.PlayFile(nullptr, 0, 0.0f, 0, false, false);
    m_context.PlayFile(u"", 0, 0.0f, 0, false, false);
    m_content.limited.m_FileTheme = {};
    m_context.OnPlayLimitedMessage(7, 30, 0);
    EXPECT_EQ(m_context.GetPlaying(), nullptr);
    EXPECT_TRUE(m_cinema.scenes.empty());
    // A refused play must leave nothing pending, or a later update could start a limited cinematic
    // without its scene.
    EXPECT_EQ(m_context.GetPendingLimited(), nullptr);
    // Three plays are refused but only one error is logged, so a missing file name is not an error
    // on each path.
    EXPECT_EQ(log.Count(LOG_ERROR), 1u);

    // The test command would send such a name to the performance tool; a limited cinematic plays
    // it as an ordinary scene.
    m_content.limited.m_FileTheme = {u"talk.xml", 0};
    m_context.OnPlayLimitedMessage(7, 30, 0);
    ASSERT_NE(m_context.GetPlaying(), nullptr);
    EXPECT_TRUE(m_host.perf.empty());
    ASSERT_FALSE(m_cinema.scenes.empty());
    ASSERT_FALSE(LastScene()->log.empty());
    EXPECT_EQ(LastScene()->log.back().kind, 'p');
    EXPECT_FLOAT_NEAR(LastScene()->log.back().value, 0.0f);
}

TEST_F(CinematicClientTest, ListenersHearPauseAndContinue) {
    TestSupport::CLogLines log;
    m_context.OnPlayMessage(7, 10);
    CListener listener;
    ICinemaScene* playing = m_context.GetPlayingCinematic();
    playing->AddListener(&listener);
    // Adding the same listener twice logs an error and does not register it again: each event
    // below is heard once.
    playing->AddListener(&listener);
    EXPECT_EQ(log.Count(LOG_ERROR), 1u);
    LastScene()->notify->CinemaPaused();
    playing->Continue();
    // Clearing the context tells the listener "destroyed", whereas a cinematic replaced by another
    // tells it "finished".
    m_context.Clear();
    EXPECT_EQ(listener.heard, (std::vector<std::string>{"paused", "continue", "destroyed"}));
}

}  // namespace

namespace {

// Needs no fixture, since the function takes both the question and the answer as arguments. An
// answer the question does not list still succeeds, with the question's fallback token.
TEST(CinematicBiography, AnswersByContentKeyWithAFallback) {
    uint64_t token = 0;
    // The answer key is in lower case here, while the player host above returns its key in mixed
    // case.
    EXPECT_TRUE(CinematicClient::CinematicBiographyToken(
        0x0011C54C8D290503ull, u"vlm.common.madlib.madlib object:friends:euryale", &token));
    EXPECT_EQ(token, 0x00000001581CCAA5ull);
    EXPECT_TRUE(CinematicClient::CinematicBiographyToken(0x0684B222641B3333ull, u"something else", &token));
    EXPECT_EQ(token, 0x0000070D265A2517ull);
    // No answer, or no question of that key: unanswered.
    token = 7;
    EXPECT_FALSE(CinematicClient::CinematicBiographyToken(0x0684B222641B3333ull, nullptr, &token));
    EXPECT_FALSE(CinematicClient::CinematicBiographyToken(0x1234ull, u"x", &token));
    // Both refused calls returned false without writing to the output, so a caller keeps its own
    // default.
    EXPECT_EQ(token, 7u);
}

}  // namespace
