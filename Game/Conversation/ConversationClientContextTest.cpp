// Conversations as the server's messages drive them, what the listeners
// hear and what the client sends back, on the wire.

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentPool.h"
#include "Game/Conversation/ConvTestSupport.h"

#include "Tests/Support/FloatNear.h"
#include "Tests/Support/StartupCheck.h"

#include <gtest/gtest.h>

namespace {

using ConversationClient::IConversationInstance;
using ConversationClient::IConversationResponse;
using ConvTest::CWire;

constexpr uint32_t CONV = 70;
constexpr uint32_t STEP = 3;

CWire Start(uint32_t conversationId, uint32_t stepId, const std::u16string& name = u"Keeper") {
    return std::move(CWire(0x106).U32(9).U32(conversationId).U32(stepId).U8(1).Text(name));
}

// The numbers tell the fields apart in the checks: the byte 7 is line value 1, 21 to 23 are values
// 2 to 4, the byte 24 is value 5 and 26 is value 6. No test reads back 0xDEAD or 0xBEEF. The empty
// text at the end makes GetExtraText null.
CWire Line(uint32_t conversationId, uint32_t stepId, uint32_t flags, const std::u16string& text,
           uint32_t duration = 1000) {
    return std::move(CWire(0x108)
                         .U32(conversationId)
                         .U32(stepId)
                         .U32(duration)
                         .U32(0xDEAD)
                         .U8(7)
                         .U32(flags)
                         .U32(21)
                         .U32(22)
                         .U32(23)
                         .U8(24)
                         .Text(text)
                         .U32(0xBEEF)
                         .U32(26)
                         .Text(u"Speaker")
                         .Text(u""));
}

// After the response id come a content id of 0, value4 as 44 and the own values 1, 2 and 3, the
// last one as a byte.
CWire Response(uint32_t conversationId, uint32_t stepId, uint32_t responseId, const std::u16string& text) {
    return std::move(
        CWire(0x104).U32(conversationId).U32(stepId).U32(responseId).U32(0).U32(44).U32(1).U32(2).U8(3).Text(text));
}

// The closing report as it stands on the wire: a 16-bit message id and the 32-bit conversation id,
// six bytes.
std::vector<uint8_t> Ended(uint32_t conversationId) {
    std::vector<uint8_t> wire;
    MsgTest::Put16(wire, 0x4E);
    MsgTest::Put32(wire, conversationId);
    return wire;
}

// Writes each call down as event and conversation id, such as State1=4:70, so a test can compare
// the order of events as well as their content. The single OnConversationEnded overrides the
// method of both bases.
class CRecorder final : public ConversationClient::IConversationContextNotify,
                        public ConversationClient::IConversationNotify {
public:
    void OnConversationStarted(IConversationInstance* c) override { Add("Started", c); }
    void OnConversationEnded(IConversationInstance* c) override { Add("ContextEnded", c); }
    void OnPrompt(IConversationInstance* c, uint32_t value) override { Add("Prompt" + std::to_string(value), c); }
    void OnLineComplete(IConversationInstance* c) override { Add("LineComplete", c); }
    void OnResponseState(IConversationInstance* c, uint32_t id, uint32_t state) override {
        Add("State" + std::to_string(id) + "=" + std::to_string(state), c);
    }
    void OnSelection(IConversationInstance* c, int32_t id) override { Add("Selection" + std::to_string(id), c); }

    std::vector<std::string> log;

private:
    void Add(const std::string& what, IConversationInstance* c) {
        log.push_back(what + ":" + std::to_string(c->GetConversationId()));
    }
};

// The conversation's own ending reaches IConversationNotify::OnConversationEnded,
// which shares its name with the context's; a second recorder tells them apart.
class CInstanceRecorder final : public ConversationClient::IConversationNotify {
public:
    void OnConversationEnded(IConversationInstance* c) override {
        log.push_back("Ended:" + std::to_string(c->GetConversationId()));
    }
    void OnLineComplete(IConversationInstance* c) override {
        log.push_back("LineComplete:" + std::to_string(c->GetConversationId()));
    }
    std::vector<std::string> log;
};

// The recorder listens on the context in every test here; a test that wants a conversation's own
// events adds a listener to that conversation itself. m_recorder is destroyed before m_scope, so
// TearDown takes it off the context while both still exist.
class Conversation : public testing::Test {
protected:
    void SetUp() override { m_scope.context->AddListener(&m_recorder); }
    void TearDown() override { m_scope.context->RemoveListener(&m_recorder); }
    IConversationInstance* Active() { return m_scope.context->GetActive(); }
    void StartWithLine() {
        ASSERT_TRUE(m_scope.Feed(Start(CONV, STEP)));
        ASSERT_TRUE(m_scope.Feed(Line(CONV, STEP, 0, u"Welcome")));
        // Drops Started:70, so the tests' expected logs begin after the set-up. Bytes sent are not
        // cleared here, so a test that compares them calls Sent first.
        m_recorder.log.clear();
    }

    ConvTest::CScope m_scope;
    CRecorder m_recorder;
};

// Walks one conversation through the messages that open it: 0x106 starts it, 0x108 sets the line,
// 0x104 and 0x105 add responses.
TEST_F(Conversation, StartLineAndResponsesFromTheServer) {
    ASSERT_TRUE(m_scope.Feed(Start(CONV, STEP)));
    ASSERT_TRUE(Active());
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"Started:70"}));
    EXPECT_EQ(Active()->GetOwnerId(), 9u);
    EXPECT_EQ(Active()->GetStartFlag(), 1u);
    EXPECT_EQ(std::u16string(Active()->GetName()), u"Keeper");
    EXPECT_EQ(Active()->GetLine(), nullptr);

    // Flags 0x6 set bits 1 and 2 and leave the keep bit clear, so the line's text is taken.
    ASSERT_TRUE(m_scope.Feed(Line(CONV, STEP, 0x6, u"Welcome", 1000)));
    const ConversationClient::IConversationLine* line = Active()->GetLine();
    ASSERT_TRUE(line);
    EXPECT_EQ(std::u16string(line->GetText()), u"Welcome");
    EXPECT_EQ(std::u16string(line->GetSpeakerName()), u"Speaker");
    EXPECT_EQ(line->GetExtraText(), nullptr);
    EXPECT_EQ(Active()->GetDuration(), 1000u);
    EXPECT_EQ(Active()->GetRemaining(), 750u);
    EXPECT_EQ(Active()->GetLineValue1(), 7u);
    EXPECT_EQ(Active()->GetLineValue4(), 23u);
    EXPECT_EQ(Active()->GetLineValue5(), 24u);
    EXPECT_EQ(Active()->GetLineValue6(), 26u);
    EXPECT_TRUE(Active()->LineFlagBit1());
    EXPECT_TRUE(Active()->LineFlagBit2());

    ASSERT_TRUE(m_scope.Feed(Response(CONV, STEP, 1, u"Who are you?")));
    // The byte before the text decides the kinds: 1 copies line values 4 and 5, here 23 and 24,
    // into the response, and 0 leaves the defaults.
    ASSERT_TRUE(m_scope.Feed(CWire(0x105).U32(CONV).U32(STEP).U32(2).U32(0).U32(5).U8(1).Text(u"Farewell")));
    ASSERT_TRUE(m_scope.Feed(CWire(0x105).U32(CONV).U32(STEP).U32(3).U32(0).U32(5).U8(0).Text(u"Later")));
    const auto& responses = Active()->GetResponses();
    ASSERT_EQ(responses.Count(), 3u);
    EXPECT_EQ(std::u16string(responses[0]->GetText()), u"Who are you?");
    EXPECT_EQ(responses[0]->GetValue4(), 44u);
    EXPECT_EQ(responses[0]->GetOwnValue1(), 1u);
    EXPECT_EQ(responses[0]->GetOwnValue3(), 3u);
    // Copies of the line's values at the time the response was made.
    EXPECT_EQ(responses[0]->GetLineValue1(), 7u);
    EXPECT_EQ(responses[0]->GetLineValue2(), 21u);
    EXPECT_EQ(responses[0]->GetLineValue3(), 22u);
    // Line kinds on request, else 0 and 2.
    EXPECT_EQ(responses[1]->GetKind1(), 23u);
    EXPECT_EQ(responses[1]->GetKind2(), 24u);
    EXPECT_EQ(responses[1]->GetOwnValue2(), 9u);
    EXPECT_EQ(responses[2]->GetKind1(), 0u);
    EXPECT_EQ(responses[2]->GetKind2(), 2u);
    // Comes from the 0x104 response; those of 0x105 carry no own value 1.
    EXPECT_TRUE(Active()->HasResponseWithOwnValue1());
}

// Content definitions by uid, for the responses that name one.
class CContent final : public Content::IContext {
public:
    // Installs itself as the content context for as long as it lives, which must cover the moment
    // a response is made, since the lookup happens in the response's constructor. Responses made
    // meanwhile outlive it in the fixture but do not touch the definition when they are deleted.
    CContent() {
        def.m_uid = 900;
        ContentContextSet(this);
    }
    ~CContent() override { ContentContextSet(nullptr); }
    CContent(const CContent&) = delete;
    CContent& operator=(const CContent&) = delete;
    const Content::IContentDef* FindByUidAnyType(uint32_t uid) override { return uid == def.m_uid ? &def : nullptr; }
    Content::IContentDef def{};
};

// Each field of the two response messages lands where it belongs, with
// distinct values so that no two can pass for each other.
TEST_F(Conversation, TheResponseMessagesFillEveryField) {
    CContent content;
    ASSERT_TRUE(m_scope.Feed(Start(CONV, STEP)));
    ASSERT_TRUE(m_scope.Feed(CWire(0x108)
                                 .U32(CONV).U32(STEP).U32(1000).U32(0).U8(0x31).U32(0).U32(21).U32(22).U32(23)
                                 .U8(0x35).Text(u"Hail").U32(0).U32(26).Text(u"Guard").Text(u"Aside")));
    EXPECT_EQ(Active()->GetLineValue5(), 0x35u);
    EXPECT_EQ(std::u16string(Active()->GetLine()->GetExtraText()), u"Aside");
    ASSERT_TRUE(m_scope.Feed(
        CWire(0x104).U32(CONV).U32(STEP).U32(11).U32(900).U32(41).U32(0).U32(43).U8(45).Text(u"Own")));
    ASSERT_TRUE(m_scope.Feed(CWire(0x105).U32(CONV).U32(STEP).U32(12).U32(900).U32(51).U8(0).Text(u"Plain")));
    // Names the next step, so it is dropped and the count below stays at 2.
    ASSERT_TRUE(m_scope.Feed(CWire(0x105).U32(CONV).U32(STEP + 1).U32(13).U32(0).U32(52).U8(1).Text(u"Late")));
    const auto& r = Active()->GetResponses();
    ASSERT_EQ(r.Count(), 2u);
    // Own values 2 and 3 of the 0x105 row, 9 and 10, are not in its message, which carries just 51
    // for value4; the 0x104 row gets its three own values from the wire.
    const struct {
        std::u16string text;
        uint32_t id, kind1, kind2, ownValue1, ownValue2, ownValue3, value4;
    } rows[] = {
        {u"Own", 11, 0, 2, 0, 43, 45, 41},
        {u"Plain", 12, 0, 2, 0, 9, 10, 51},
    };
    for (uint32_t i = 0; i < 2; ++i) {
        const auto& row = rows[i];
        EXPECT_EQ(std::u16string(r[i]->GetText()), row.text) << i;
        EXPECT_EQ(r[i]->GetId(), row.id) << i;
        EXPECT_EQ(r[i]->GetKind1(), row.kind1) << i;
        EXPECT_EQ(r[i]->GetKind2(), row.kind2) << i;
        EXPECT_EQ(r[i]->GetOwnValue1(), row.ownValue1) << i;
        EXPECT_EQ(r[i]->GetOwnValue2(), row.ownValue2) << i;
        EXPECT_EQ(r[i]->GetOwnValue3(), row.ownValue3) << i;
        EXPECT_EQ(r[i]->GetValue4(), row.value4) << i;
        EXPECT_EQ(r[i]->GetContentDef(), &content.def) << i;
        EXPECT_EQ(r[i]->GetLineValue1(), 0x31u) << i;
    }
}

// A message that arrives while no table holds the module is dropped.
TEST_F(Conversation, MessagesWithoutTheModuleAreDropped) {
    void*& slot = PropContextGet()->slot[PROP_SLOT_CONVERSATION_CLIENT];
    void* held = slot;
    // Emptied by hand, with the context kept in held: it has to be back before the scope ends,
    // whose destructor deletes what the slot holds.
    slot = nullptr;
    // Feed still reports success: dropping a message is not an error of the connection.
    for (const CWire& wire : {Start(CONV, STEP), Line(CONV, STEP, 0, u"Hi"), CWire(0x10A).U32(CONV),
                              Response(CONV, STEP, 1, u"Yes")})
        EXPECT_TRUE(m_scope.Feed(wire));
    slot = held;
    EXPECT_FALSE(Active());
    EXPECT_TRUE(m_scope.Sent().empty());
}

TEST_F(Conversation, ALineWithTheKeepFlagKeepsTextAndResponses) {
    StartWithLine();
    ASSERT_TRUE(m_scope.Feed(Response(CONV, STEP, 1, u"Yes")));
    // Flags of 1 are the keep bit: the step and the times move on while the text given here is not
    // stored.
    ASSERT_TRUE(m_scope.Feed(Line(CONV, STEP + 1, 1, u"Ignored text", 100)));
    EXPECT_EQ(std::u16string(Active()->GetLine()->GetText()), u"Welcome");
    EXPECT_EQ(Active()->GetResponses().Count(), 1u);
    EXPECT_EQ(Active()->GetStepId(), STEP + 1);
    EXPECT_EQ(Active()->GetRemaining(), 0u);  // 100 ms is within the lead
    EXPECT_FALSE(Active()->LineFlagBit1());
    EXPECT_FALSE(Active()->LineFlagBit2());

    ASSERT_TRUE(m_scope.Feed(Line(CONV, STEP + 2, 0, u"Next")));
    EXPECT_EQ(std::u16string(Active()->GetLine()->GetText()), u"Next");
    EXPECT_EQ(Active()->GetResponses().Count(), 0u);
}

// Every message that names a step applies only to the current one.
TEST_F(Conversation, MessagesForAnotherStepAreDropped) {
    StartWithLine();
    ASSERT_TRUE(m_scope.Feed(Response(CONV, STEP, 1, u"Yes")));
    IConversationInstance* active = Active();
    active->AddListener(&m_recorder);
    // The wrong step goes first. If one of its messages got through, it would show as a third
    // response or a doubled entry in the log, since the second round sends the same messages with
    // the right step.
    for (uint32_t step : {STEP + 1, STEP}) {
        ASSERT_TRUE(m_scope.Feed(Response(CONV, step, 2, u"Other")));
        ASSERT_TRUE(m_scope.Feed(CWire(0x10B).U32(CONV).U32(step).U32(1).U32(4)));
        ASSERT_TRUE(m_scope.Feed(CWire(0x1F5).U32(CONV).U32(step).U32(1)));
        ASSERT_TRUE(m_scope.Feed(CWire(0x109).U32(CONV).U32(step)));
        ASSERT_TRUE(m_scope.Feed(CWire(0x107).U32(CONV).U32(step).U32(8).U32(5).U32(6).U32(7).Text(u"Go")));
    }
    EXPECT_EQ(active->GetResponses().Count(), 2u);
    EXPECT_EQ(active->GetResponses()[0]->GetState(), 4u);
    EXPECT_EQ(m_recorder.log,
              (std::vector<std::string>{"State1=4:70", "Selection1:70", "LineComplete:70", "Prompt8:70"}));
    const IConversationResponse* prompt = active->GetPrompt();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->GetId(), 5u);
    EXPECT_EQ(prompt->GetOwnValue2(), 6u);
    // Own value 3 and line value 1 are fixed by SetPrompt, 10 and 4, and not taken from the
    // message.
    EXPECT_EQ(prompt->GetOwnValue3(), 10u);
    EXPECT_EQ(prompt->GetLineValue1(), 4u);
    EXPECT_EQ(std::u16string(prompt->GetText()), u"Go");
    active->RemoveListener(&m_recorder);
}

TEST_F(Conversation, TheServerEndingAConversationStillSendsTheReport) {
    StartWithLine();
    CInstanceRecorder own;
    Active()->AddListener(&own);
    // Find adds a reference, which keeps the object alive after the context drops its own and is
    // given back by the Release below.
    IConversationInstance* held = m_scope.context->Find(CONV);
    ASSERT_EQ(held, Active());
    // Reading what was sent also empties it, so the next comparison sees just what follows.
    m_scope.Sent();
    ASSERT_TRUE(m_scope.Feed(CWire(0x10A).U32(CONV)));
    // The report goes out although the server itself asked for the end: EndWithReport makes no
    // difference by who ended it.
    EXPECT_EQ(m_scope.Sent(), Ended(CONV));
    EXPECT_FALSE(m_scope.context->HasActive());
    EXPECT_EQ(own.log, (std::vector<std::string>{"Ended:70"}));
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"ContextEnded:70"}));
    // The caller's reference keeps the conversation readable.
    EXPECT_EQ(std::u16string(held->GetLine()->GetText()), u"Welcome");
    held->RemoveListener(&own);
    held->Release();
    // A message for a conversation that is gone is ignored.
    ASSERT_TRUE(m_scope.Feed(CWire(0x10A).U32(CONV)));
    ASSERT_TRUE(m_scope.Feed(Line(CONV, STEP, 0, u"Late")));
    EXPECT_TRUE(m_scope.Sent().empty());
}

TEST_F(Conversation, ChoosingAResponseSendsItsId) {
    StartWithLine();
    m_scope.Sent();
    // No response with id 12 exists: Choose sends the number as given, without looking it up in
    // the responses.
    Active()->Choose(12);
    std::vector<uint8_t> expected;
    MsgTest::Put16(expected, 0x4D);
    MsgTest::Put32(expected, CONV);
    MsgTest::Put32(expected, 12);
    EXPECT_EQ(m_scope.Sent(), expected);
}

TEST_F(Conversation, ANewConversationEndsTheActiveOneAndWaitsForActivate) {
    StartWithLine();
    m_scope.Sent();
    // 70 is active, so 71 ends it and stays pending.
    ASSERT_TRUE(m_scope.Feed(Start(CONV + 1, 1)));
    EXPECT_EQ(m_scope.Sent(), Ended(CONV));
    EXPECT_FALSE(m_scope.context->HasActive());
    ASSERT_TRUE(m_scope.context->GetPending());
    // The pending one takes messages and keeps its complete line for later.
    ASSERT_TRUE(m_scope.Feed(CWire(0x109).U32(CONV + 1).U32(1)));
    // Added after the completion arrived, so the entry below can only come from Activate
    // announcing it again.
    CInstanceRecorder own;
    m_scope.context->GetPending()->AddListener(&own);
    m_scope.context->Activate();
    ASSERT_TRUE(Active());
    EXPECT_EQ(own.log, (std::vector<std::string>{"LineComplete:71"}));
    // 72 ends 71 and waits in turn.
    ASSERT_TRUE(m_scope.Feed(Start(CONV + 2, 1)));
    EXPECT_EQ(own.log, (std::vector<std::string>{"LineComplete:71", "Ended:71"}));
    // With none active, a new one ends the pending one and is active at once.
    ASSERT_TRUE(m_scope.Feed(Start(CONV + 3, 1)));
    // Nothing was read since 70 ended, so the reports of 71 and 72 come out together, in the order
    // they ended.
    std::vector<uint8_t> both = Ended(CONV + 1);
    const std::vector<uint8_t> second = Ended(CONV + 2);
    both.insert(both.end(), second.begin(), second.end());
    EXPECT_EQ(m_scope.Sent(), both);
    ASSERT_TRUE(Active());
    EXPECT_EQ(Active()->GetConversationId(), CONV + 3);
    // 72 ended while pending, so it has an end without a start.
    EXPECT_EQ(m_recorder.log, (std::vector<std::string>{"ContextEnded:70", "Started:71", "ContextEnded:71",
                                                        "ContextEnded:72", "Started:73"}));
    m_scope.context->EndAll();
    EXPECT_EQ(m_scope.Sent(), Ended(CONV + 3));
    EXPECT_FALSE(m_scope.context->GetPending());
}

// A response state goes to the first response of that id; a prompt is
// replaced by the next one and carries the fixed copies of a prompt.
TEST_F(Conversation, ResponseStatesAndPromptsOfTheCurrentStep) {
    StartWithLine();
    for (uint32_t id : {1u, 1u, 2u})
        ASSERT_TRUE(m_scope.Feed(CWire(0x105).U32(CONV).U32(STEP).U32(id).U32(0).U32(5).U8(0).Text(u"Line")));
    // 0x105 leaves own value 1 at zero, so three such responses still give false.
    EXPECT_FALSE(Active()->HasResponseWithOwnValue1());
    ASSERT_TRUE(m_scope.Feed(CWire(0x10B).U32(CONV).U32(STEP).U32(1).U32(6)));
    const auto& responses = Active()->GetResponses();
    ASSERT_EQ(responses.Count(), 3u);
    EXPECT_EQ(responses[0]->GetState(), 6u);
    EXPECT_EQ(responses[1]->GetState(), 0u);
    EXPECT_EQ(responses[2]->GetState(), 0u);

    for (const std::u16string& text : {std::u16string(u"First"), std::u16string(u"Second")})
        ASSERT_TRUE(m_scope.Feed(CWire(0x107).U32(CONV).U32(STEP).U32(8).U32(5).U32(6).U32(7).Text(text)));
    // Fetched after both messages, as the second one deletes the first prompt.
    const IConversationResponse* prompt = Active()->GetPrompt();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(std::u16string(prompt->GetText()), u"Second");
    EXPECT_EQ(prompt->GetValue4(), 7u);
    EXPECT_EQ(prompt->GetOwnValue1(), 0u);
    EXPECT_EQ(prompt->GetKind1(), 0u);
    EXPECT_EQ(prompt->GetKind2(), 2u);
    // Not the line's values (21, 7, 22): a prompt's own.
    EXPECT_EQ(prompt->GetLineValue2(), 0u);
    EXPECT_EQ(prompt->GetLineValue1(), 4u);
    EXPECT_EQ(prompt->GetLineValue3(), 0u);
    EXPECT_EQ(prompt->GetContentDef(), nullptr);
}

// The server may end the conversation that waits as well as the active
// one; a listener taken away hears nothing more.
TEST_F(Conversation, EndingThePendingConversation) {
    StartWithLine();
    ASSERT_TRUE(m_scope.Feed(Start(CONV + 1, 1)));
    m_scope.Sent();
    // 70 ended when 71 started, so its id matches neither slot and no second report goes out.
    ASSERT_TRUE(m_scope.Feed(CWire(0x10A).U32(CONV)));
    EXPECT_TRUE(m_scope.Sent().empty());
    ASSERT_TRUE(m_scope.context->GetPending());
    ASSERT_TRUE(m_scope.Feed(CWire(0x10A).U32(CONV + 1)));
    EXPECT_EQ(m_scope.Sent(), Ended(CONV + 1));
    EXPECT_FALSE(m_scope.context->GetPending());

    // With both slots empty 72 is active at once; 73 then ends it and waits, so EndAll has just a
    // pending conversation to end.
    ASSERT_TRUE(m_scope.Feed(Start(CONV + 2, 1)));
    ASSERT_TRUE(m_scope.Feed(Start(CONV + 3, 1)));
    m_scope.Sent();
    m_scope.context->RemoveListener(&m_recorder);
    m_recorder.log.clear();
    m_scope.context->EndAll();
    EXPECT_EQ(m_scope.Sent(), Ended(CONV + 3));
    EXPECT_FALSE(m_scope.context->GetPending());
    EXPECT_TRUE(m_recorder.log.empty());
    // Puts the fixture back as SetUp left it, for TearDown to undo.
    m_scope.context->AddListener(&m_recorder);
}

// The program's start-up gives every new module table its conversation
// context in slot 19. Run in a child, as the start-up lasts for the process.
TEST(ConversationSlotDeathTest, EveryModuleTableHasItsContextAfterStartUp) {
    // Builds a table of its own and destroys it, so each check looks at a table made at that
    // moment.
    const auto tableHasContext = [] {
        PropContext* table = PropContextCreate(0);
        const bool has = table->slot[PROP_SLOT_CONVERSATION_CLIENT] != nullptr;
        PropContextDestroy(table);
        return has;
    };
    // The first check wants a new table without the context, the second one with it; together they
    // show that the start-up code is what fills the slot.
    TestSupport::ExpectStartUpBuilds([&] { return !tableHasContext(); }, tableHasContext);
}

TEST(ConversationTick, CountsDownAndReportsTheShareLeft) {
    ConvTest::CScope scope;
    // Remaining time starts at the duration less 250. For 1250 that is 1000: a tick of 500 leaves
    // 500, a share of 500 / 1250 = 0.4, and 5000 stops at 0. A duration of 0 gives 0 without
    // dividing, and 200 lies within the lead, so nothing remains even before a tick.
    const struct {
        uint32_t duration;
        uint32_t tick;
        uint32_t remaining;
        float share;
    } rows[] = {
        {1250, 500, 500, 0.4f}, {1250, 5000, 0, 0.0f}, {0, 10, 0, 0.0f}, {200, 0, 0, 0.0f},
    };
    for (const auto& row : rows) {
        // The null name is stored as an empty text, which GetName gives back as null.
        IConversationInstance* c = scope.context->Start(1, 1, 5, 0, nullptr);
        ConversationClient::ConversationLineData line;
        line.stepId = 1;
        line.duration = row.duration;
        c->SetLine(line);
        EXPECT_FLOAT_NEAR(c->Tick(row.tick), row.share) << row.duration << " " << row.tick;
        EXPECT_EQ(c->GetRemaining(), row.remaining);
        EXPECT_EQ(c->GetName(), nullptr);
        c->Release();
        // Start gave one reference to the caller and one to the context. Release returns the first
        // and EndAll the second, so the conversation is deleted and the next row starts with empty
        // slots.
        scope.context->EndAll();
    }
}

}  // namespace
