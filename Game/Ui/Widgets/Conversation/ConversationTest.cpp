/*
 * Drives the conversation window and its child frames through real frame messages, and checks what
 * they show, play and report. The fixture swaps in a recording audio context and a fake
 * conversation module, then collects the target status broadcasts. A window test adds responses to
 * a fake conversation, creates the window on it, calls StateChanged and steps time with Run before
 * it looks at child frames. Other tests create a list, line, timer fill or price panel directly
 * and send it messages. Conversations live on the test's stack, so a window has to be destroyed
 * before its conversation goes out of scope.
 */
#include "Game/Ui/Widgets/Conversation/Conversation.h"
#include "Game/Ui/Widgets/Conversation/ConvLine.h"
#include "Game/Ui/Widgets/Conversation/ConvResponse.h"
#include "Game/Ui/Widgets/Conversation/ConvArt.h"
#include "Game/Ui/Widgets/Conversation/ConvCommon.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharConst.h"
#include "Game/Conversation/ConversationTestSupport.h"
#include "Game/Gadget/GadgetStub.h"
#include "Game/Ui/Services/Portraits/PortraitTestSupport.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"
#include "Game/WorldView/WvTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

// Declared by hand and outside the unnamed namespace: inside it the name would get internal
// linkage and no longer refer to the program's function. The parameter types have to match the
// definition, or the link fails.
void PrefSetFlag(uint32_t pref, uint32_t value);

namespace {

// Stands in for the audio context and keeps the cues in the order played, so a test can count one
// cue without hearing anything.
class CRecordingAu final : public Au::IAuContext {
public:
    void PlayCue(uint32_t cue) override { cues.push_back(cue); }
    size_t Count(uint32_t cue) const { return static_cast<size_t>(std::count(cues.begin(), cues.end(), cue)); }
    std::vector<uint32_t> cues;
};

// Shared ground of the window tests. Child, Entry and the tests themselves work on the frame last
// stored in window, so a test that opens several windows destroys one before it creates the next.
class ConversationTest : public SbTest::CControlledFixture {
protected:
    void SetUp() override {
        CControlledFixture::SetUp();
        AuContextSet(&au);
        // The broadcast is registered with this as user data, because the handler is static and
        // finds the fixture through that pointer. TearDown has to pass the same three values to
        // take it off again.
        FrameRegisterBroadcast(UI_MSG_TARGET_STATUS_SHOW, &ConversationTest::OnTargetStatus, this);
    }
    // Undoes SetUp in reverse. The audio context goes last, so a cue played while the base fixture
    // tears down still lands in au, which lives until the fixture object is destroyed; without the
    // reset the global pointer would outlive it.
    void TearDown() override {
        FrameUnregisterBroadcast(UI_MSG_TARGET_STATUS_SHOW, &ConversationTest::OnTargetStatus, this);
        CControlledFixture::TearDown();
        AuContextSet(nullptr);
    }
    // The parameter points to the sent value, so the value itself is copied into the vector here.
    static void OnTargetStatus(uint32_t, const void* param, void* user) {
        static_cast<ConversationTest*>(user)->targetStatus.push_back(*static_cast<const uint32_t*>(param));
    }
    // Steps the UI in slices of at most 0.05 s, so that delays and fades pass through their stages
    // instead of being jumped over. Run(0.12f) makes frames of 0.05, 0.05 and 0.02. The 1e-6 limit
    // keeps a rounding remainder, as after three slices of 0.15, from adding a frame of almost no
    // length.
    void Run(float seconds) {
        for (; seconds > 1e-6f; seconds -= 0.05f)
            ui.Frame(std::min(seconds, 0.05f));
    }
    // Creates the window and hands it the conversation, but shows no state yet: a test calls
    // StateChanged itself, which lets it look at the window before and after.
    FrameId CreateWindow(ConvTest::CConversation& conversation) {
        window = FrameCreate(parent, 0x10, 9, ConversationFrameProc, nullptr);
        FrameSetPlacement(window, {0, 0}, {800, 700});
        FrameSendMsg(window, CONVERSATION_MSG_SET, &conversation, nullptr);
        return window;
    }
    // Gives 0 when the window has no such child, which is how the tests check that a part is
    // absent.
    FrameId Child(int32_t code) const { return FrameGetChild(window, code); }
    // A window on a timed conversation with one response, its timer shown.
    bool OpenTimed(ConvTest::CConversation& conversation, uint32_t durationMs = 20000) {
        conversation.AddResponse(1);
        conversation.duration = durationMs;
        // A quarter of a second is already gone when the window opens: a duration of 10000 starts
        // with 9750 left, the figure the test of the ended conversation compares with.
        conversation.remaining = durationMs - 250;
        CreateWindow(conversation);
        conversation.StateChanged();
        Run(1.5f);
        return Child(CONVERSATION_CHILD_TIMER) != 0;
    }
    // Reports a selection of response 1, the id that OpenTimed adds, to the registered listeners
    // as the module would.
    static void Select(ConvTest::CConversation& conversation) {
        for (ConversationClient::IConversationNotify* listener : conversation.Listeners())
            listener->OnSelection(&conversation, 1);
    }
    // List entries are found by child code and not by response id, so the id is converted first;
    // an id without a code would look up code 0, the list's background.
    FrameId Entry(int32_t responseId) const {
        return FrameGetChild(Child(CONVERSATION_CHILD_LIST), ConvResponseChildCode(responseId));
    }
    // A choice needs both halves of the click, so the press and the release go to the same frame.
    void Click(FrameId frame) {
        Mouse(frame, FRAME_MSG_MOUSE_DOWN, 0, true);
        Mouse(frame, FRAME_MSG_MOUSE_UP, 0, true);
    }

    CRecordingAu au;
    // Stands in for the conversation module and notes the conversations asked to end and how often
    // a conversation was activated. A test that loops over rows clears ended itself.
    ConvTest::CContext module;
    FrameId window = 0;
    std::vector<uint32_t> targetStatus;
};

// A plain response that has no price, requirement, personality or vote, so that a test sets just
// the fields it is about. The initialiser goes by position: a field added to or moved within
// ConvResponseInfo shifts the values here.
ConvResponseInfo Info(int32_t id) {
    return {u"answer",
            id,
            nullptr,
            0,
            CONV_ICON_NONE,
            0,
            0,
            CONV_REQUIREMENT_NONE,
            CONV_PERSONALITY_NONE,
            0,
            CONV_COST_NONE,
            0,
            CONV_GROUP_ROLE_NONE};
}

// Child codes have to be positive, so ids are folded into two ranges. An id from 0 to 9999 gets id
// + 1, and one from -10000 to -1 gets id + 20002: -1 gives 20001 and -10000 gives 10002. Code 0
// means no entry, and 10001 lies unused between the ranges.
TEST(ConvResponseCodes, IdsMapToEntryCodesBothWays) {
    const struct {
        int32_t id;
        int32_t code;
    } rows[] = {{0, 1}, {9999, 10000}, {-1, 20001}, {-10000, 10002}, {10000, 0}, {-10001, 0}};
    for (const auto& row : rows) {
        EXPECT_EQ(row.code, ConvResponseChildCode(row.id)) << row.id;
        // The start value is no valid id, so a conversion that returned true without writing the
        // result would be noticed.
        int32_t back = 12345;
        if (row.code) {
            ASSERT_TRUE(ConvResponseIdFromCode(row.code, &back));
            EXPECT_EQ(row.id, back);
        }
    }
    int32_t id = 0;
    EXPECT_FALSE(ConvResponseIdFromCode(0, &id));      // the background
    EXPECT_FALSE(ConvResponseIdFromCode(10001, &id));  // no id maps here
    EXPECT_FALSE(ConvResponseIdFromCode(20002, &id));
}

// Fields with unknown values fall back to their "none" value and the response stays usable. An id
// out of range has no such fallback, since the entry could not get a child code, so the whole
// response is refused; 10000 is the first id too high.
TEST(ConvResponseCodes, ServerValuesOutOfRangeAreMadeSafe) {
    ConvResponseInfo info = Info(5);
    info.icon = 30;
    info.costType = 7;
    info.requirementPersonality = 12;
    info.personality = 40;
    ASSERT_TRUE(ConvResponseInfoSanitize(&info));
    EXPECT_EQ(CONV_ICON_NONE, info.icon);
    EXPECT_EQ(uint32_t(CONV_COST_NONE), info.costType);
    EXPECT_EQ(CONV_REQUIREMENT_NONE, info.requirementPersonality);
    EXPECT_EQ(CONV_PERSONALITY_NONE, info.personality);
    ConvResponseInfo outside = Info(10000);
    EXPECT_FALSE(ConvResponseInfoSanitize(&outside));
    // Aspects of the personality types.
    const uint32_t aspects[9] = {0, 2, 0, 0, 1, 2, 2, 1, 1};
    // The nine types share three aspects: 0, 2 and 3 give aspect 0; 4, 7 and 8 give 1; 1, 5 and 6
    // give 2.
    for (uint32_t type = 0; type < 9; ++type)
        EXPECT_EQ(aspects[type], ConvPersonalityAspect(type)) << type;
}

// A name is refused when it is null or empty, holds a slash, backslash or colon, or starts with a
// dot.
TEST(ConvPortraitName, OnlyArchiveNamesAreTaken) {
    EXPECT_TRUE(ConvPortraitNameIsSafe(u"portrait_ann"));
    for (const char16_t* name : {u"", u"../etc/passwd", u"/etc/passwd", u"a/b", u"a\\b", u"C:x", u".hidden"})
        EXPECT_FALSE(ConvPortraitNameIsSafe(name));
    EXPECT_FALSE(ConvPortraitNameIsSafe(nullptr));
}

// The conversation's texts take their format as a value (a pointer would
// pass its address as the format).
TEST_F(ConversationTest, ItsTextsTakeTheirFormat) {
    const FrameId text = ConvCreateText(parent, 0, 40, 3, 0);
    const CtlText::CCtlText* control = CtlText::CCtlText::FromFrameId(text);
    ASSERT_NE(nullptr, control);
    EXPECT_EQ(0x10u, control->GetTextFormat());
    FrameDestroy(text);
}

// The flag makes the first entry, id 3, look hovered though the mouse is nowhere near. The hover
// is applied again at each addition, hence three cues for three entries.
TEST_F(ConversationTest, TheFirstEntryShowsItsHoverWhileTheHintFlagIsSet) {
    PrefSetFlag(19, 1);
    const FrameId list = FrameCreate(parent, 0x30, 4, ConvResponseListProc, nullptr);
    for (int32_t id : {3, -2, 8}) {
        const ConvResponseInfo info = Info(id);
        FrameSendMsg(list, CONV_LIST_MSG_ADD, &info, nullptr);
    }
    ConvResponseState state = {};
    const bool hovered[3] = {true, false, false};
    const int32_t ids[3] = {3, -2, 8};
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(ConvResponseGetState(FrameGetChild(list, ConvResponseChildCode(ids[i])), &state));
        EXPECT_EQ(hovered[i], state.hovered) << i;
    }
    EXPECT_EQ(3u, au.Count(26));  // the first entry hovered once per entry added
    PrefSetFlag(19, 0);
    // The broadcast carries the preference and its new value. The hover is checked only after both
    // the stored flag has changed and the frames have been told.
    const uint32_t cleared[2] = {19, 0};
    FrameBroadcastMsg(0x1000002D, cleared, nullptr);
    ASSERT_TRUE(ConvResponseGetState(FrameGetChild(list, ConvResponseChildCode(3)), &state));
    EXPECT_FALSE(state.hovered);
}

// A response that expresses a personality names it beside its text.
TEST_F(ConversationTest, AnEntryNamesThePersonalityItsResponseExpresses) {
    const FrameId list = FrameCreate(parent, 0x30, 4, ConvResponseListProc, nullptr);
    const std::u16string said = TextEncodeId(50100);
    // The personality doubles as the response id, which gives the entries different child codes
    // and lets the lookup below find the right one. The values used here therefore have to stay
    // within the id range.
    for (const uint32_t personality : {3u, 9u, uint32_t(CONV_PERSONALITY_NONE)}) {
        SCOPED_TRACE(personality);
        ConvResponseInfo info = Info(static_cast<int32_t>(personality));
        info.text = said.c_str();
        info.personality = personality;
        FrameSendMsg(list, CONV_LIST_MSG_ADD, &info, nullptr);
        // Without a personality the entry shows the bare text. Otherwise both the text and the
        // personality's name go as parameters 13 and 14 into a combining format.
        const std::u16string expected =
            personality == CONV_PERSONALITY_NONE
                ? said
                : std::u16string(TextEncodeIdArgs(49341, {TextParamString(13, said.c_str()),
                                                          TextParamString(14, ConstCharPersonalityGetText(personality))}));
        TFArray<wchar> coded;
        // The coded form is compared, before it is turned into readable words, so the result does
        // not depend on a language.
        FrameSendMsg(FrameGetChild(FrameGetChild(list, ConvResponseChildCode(static_cast<int32_t>(personality))), 2),
                     CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        ASSERT_NE(0u, coded.Count());
        EXPECT_EQ(expected, std::u16string(coded.Ptr()));
    }
    FrameDestroy(list);
}

TEST_F(ConversationTest, EntriesStayInvisibleUntilTheListIsMoreThanHalfIn) {
    const FrameId list = FrameCreate(parent, 0x30, 4, ConvResponseListProc, nullptr);
    const ConvResponseInfo info = Info(1);
    FrameSendMsg(list, CONV_LIST_MSG_ADD, &info, nullptr);
    const struct {
        float in, out, opacity;
    } rows[] = {{0.5f, 0.0f, 0.0f}, {0.75f, 0.0f, 0.5f}, {1.0f, 0.25f, 0.5f},
                {1.0f, 0.0f, 1.0f}, {2.0f, -1.0f, 1.0f}, {1.0f, 0.6f, 0.0f}};
    for (const auto& row : rows) {
        const float fade[2] = {row.in, row.out};
        FrameSendMsg(list, CONV_LIST_MSG_FADE, fade, nullptr);
        EXPECT_FLOAT_NEAR(row.opacity, ConvResponseListGetOpacity(list));
        // Child 2 is the entry of response 1, whose code is its id plus one. The entry has to
        // carry the same opacity as the list reports.
        EXPECT_FLOAT_NEAR(row.opacity, FrameGetOpacity(FrameGetChild(list, 2)));
    }
}

// Three entries cover the cases: a free one, one locked because 1 of 5 required is reached, and
// the one that gets chosen. Its negative id checks that a click finds its way back from code 19997
// to an entry.
TEST_F(ConversationTest, AClickChoosesTheResponseAndLocksTheOthers) {
    const FrameId list = FrameCreate(parent, 0x30, 4, ConvResponseListProc, nullptr);
    ConvResponseInfo locked = Info(2);
    locked.requirementPersonality = 3;
    locked.currentAmount = 1;
    locked.requiredAmount = 5;
    for (const ConvResponseInfo& info : {Info(1), locked, Info(-5)})
        FrameSendMsg(list, CONV_LIST_MSG_ADD, &info, nullptr);
    // A locked entry takes no click.
    Click(FrameGetChild(list, ConvResponseChildCode(2)));
    EXPECT_TRUE(notices.empty());
    ConvResponseState state = {};
    ASSERT_TRUE(ConvResponseGetState(FrameGetChild(list, ConvResponseChildCode(2)), &state));
    EXPECT_TRUE(state.locked);

    Click(FrameGetChild(list, ConvResponseChildCode(-5)));
    ASSERT_EQ(1u, notices.size());
    EXPECT_EQ(uint32_t(CONV_NOTIFY_LIST_CHOICE), notices[0].notifyId);
    const ConvResponseInfo* chosen = static_cast<const ConvResponseInfo*>(notices[0].data);
    ASSERT_NE(nullptr, chosen);
    EXPECT_EQ(1u, au.Count(25));
    // After the choice the other free entry is disabled, while the chosen one stays enabled.
    EXPECT_FALSE(FrameIsEnabled(FrameGetChild(list, ConvResponseChildCode(1))));
    EXPECT_TRUE(FrameIsEnabled(FrameGetChild(list, ConvResponseChildCode(-5))));
}

// Only a requirement about a personality that the player falls short of
// locks an entry.
TEST_F(ConversationTest, AnEntryIsLockedOnlyShortOfAPersonalityRequirement) {
    const FrameId list = FrameCreate(parent, 0x30, 4, ConvResponseListProc, nullptr);
    // Having exactly the required amount, 5 of 5, is enough. With no personality named, the
    // amounts are ignored even though 1 is less than 5.
    const struct {
        uint32_t personality, current, required;
        bool locked;
    } cases[] = {{3, 1, 5, true}, {uint32_t(CONV_REQUIREMENT_NONE), 1, 5, false}, {3, 5, 5, false}};
    // A fresh id per case keeps the entries apart, as they share one list.
    int32_t id = 1;
    for (const auto& c : cases) {
        ConvResponseInfo info = Info(id);
        info.requirementPersonality = c.personality;
        info.currentAmount = c.current;
        info.requiredAmount = c.required;
        FrameSendMsg(list, CONV_LIST_MSG_ADD, &info, nullptr);
        ConvResponseState state = {};
        ASSERT_TRUE(ConvResponseGetState(FrameGetChild(list, ConvResponseChildCode(id)), &state));
        EXPECT_EQ(c.locked, state.locked) << id;
        ++id;
    }
    FrameDestroy(list);
}

// In a voting group the player's click shows as one vote at once, before any count has come in.
TEST_F(ConversationTest, AChoiceInAVotingGroupCountsItsOwnVote) {
    const FrameId list = FrameCreate(parent, 0x30, 4, ConvResponseListProc, nullptr);
    ConvResponseInfo info = Info(4);
    info.voteFlag = 1;
    info.groupRole = 2;
    FrameSendMsg(list, CONV_LIST_MSG_ADD, &info, nullptr);
    const FrameId entry = FrameGetChild(list, ConvResponseChildCode(4));
    const FrameId vote = FrameGetChild(entry, 1);
    ASSERT_NE(0u, vote);
    Click(entry);
    uint32_t votes = 0;
    // This 71 goes to the vote frame and fetches its count. CONVERSATION_MSG_SET has the same
    // number, so a message number has its meaning only together with the frame that receives it.
    FrameSendMsg(vote, 71, &votes, nullptr);
    EXPECT_EQ(1u, votes);
    // The server's count replaces it.
    const uint32_t record[2] = {4, 3};
    // The record holds the response id 4 and then the count 3. The count is taken as a total: the
    // result is 3, not the player's own vote plus 3.
    FrameSendMsg(list, CONV_LIST_MSG_VOTES, record, nullptr);
    FrameSendMsg(vote, 71, &votes, nullptr);
    EXPECT_EQ(3u, votes);
}

TEST_F(ConversationTest, ResponsesOutOfRangeAreLeftOutOfTheList) {
    ConvTest::CConversation conversation;
    conversation.AddResponse(10000);
    conversation.AddResponse(-10001);
    // A bad icon is repaired and the response kept, unlike the two bad ids before it.
    conversation.AddResponse(7).icon = 99;
    CreateWindow(conversation);
    conversation.StateChanged();
    Run(0.5f);
    const FrameId list = Child(CONVERSATION_CHILD_LIST);
    ASSERT_NE(0u, list);
    EXPECT_NE(0u, Entry(7));
    // Counts the list's children with a code other than 0, because code 0 is the background and no
    // response.
    uint32_t entries = 0;
    for (FrameId child = FrameGetRelative(list, FRAME_REL_FIRST_CREATED, 0); child;
         child = FrameGetRelative(list, FRAME_REL_NEXT_CREATED, child))
        entries += FrameGetChildCode(child) != 0;
    EXPECT_EQ(1u, entries);
    FrameDestroy(window);
}

// Follows one conversation from opening through a choice to the next state, then destroys the
// window and checks that it gives back its reference and its listener.
TEST_F(ConversationTest, TheWindowShowsTheStateAndSendsTheChoice) {
    ConvTest::CConversation conversation;
    conversation.speakerAgentId = 0;
    conversation.AddResponse(1, u"yes");
    conversation.AddResponse(-1, u"no");
    CreateWindow(conversation);
    EXPECT_EQ(1, conversation.refs);
    EXPECT_EQ(1u, au.Count(29));
    EXPECT_EQ(std::vector<uint32_t>{0},
              targetStatus);                         // hidden while the window is shown
    EXPECT_NE(0u, Child(CONVERSATION_CHILD_KARMA));  // the player chooses
    EXPECT_NE(0u, Child(CONVERSATION_CHILD_COST));
    EXPECT_NE(0u, Child(CONVERSATION_CHILD_RESPONDER));
    EXPECT_NE(0u, Child(CONVERSATION_CHILD_CLOSE));

    conversation.StateChanged();
    EXPECT_EQ(0u, au.Count(27));  // the first state is no new line
    EXPECT_NE(0u, Child(CONVERSATION_CHILD_LINE));
    EXPECT_NE(0u, Child(CONVERSATION_CHILD_SPEAKER));
    // The list is there at once and fades in after 0.2 s.
    EXPECT_FLOAT_NEAR(0.0f, ConvResponseListGetOpacity(Child(CONVERSATION_CHILD_LIST)));
    // 0.15 s stays short of the 0.2 s delay, so the list must still be invisible; the second after
    // that is enough for line and list to fade in fully.
    Run(0.15f);
    EXPECT_FLOAT_NEAR(0.0f, ConvResponseListGetOpacity(Child(CONVERSATION_CHILD_LIST)));
    Run(1.0f);
    ASSERT_NE(0u, Entry(1));
    ASSERT_NE(0u, Entry(-1));
    EXPECT_NEAR(1.0f, ConvLineGetTextOpacity(Child(CONVERSATION_CHILD_LINE)), 1e-3f);
    EXPECT_NEAR(1.0f, ConvResponseListGetOpacity(Child(CONVERSATION_CHILD_LIST)), 1e-3f);

    Click(Entry(-1));
    EXPECT_EQ(std::vector<int32_t>{-1}, conversation.chosen);
    // The player's own agent appears as responder right after the click, without a report from the
    // module.
    EXPECT_EQ(m_character->GetAgentId(), ConvResponderGetAgent(Child(CONVERSATION_CHILD_RESPONDER)));

    // The next state: the old list leaves fast and a new one is built.
    conversation.prompt = std::make_unique<ConvTest::CResponse>(-1, u"no");
    conversation.ClearResponses();
    conversation.AddResponse(5, u"bye");
    conversation.StateChanged();
    EXPECT_EQ(1u, au.Count(27));
    EXPECT_NE(0u, Child(CONVERSATION_CHILD_PREV_RESPONSE));
    Run(1.0f);
    // The old entries are gone after a second, so the child code of the list leads to the new list
    // by then.
    EXPECT_EQ(0u, Entry(1));
    EXPECT_NE(0u, Entry(5));
    FrameDestroy(window);
    EXPECT_EQ(0, conversation.refs);
    EXPECT_TRUE(conversation.listeners.empty());
}

// With the vote flag set, roles 1 and 2 cannot close and role 4 can; without the flag role 1 can
// as well. Both ways to close are tried, the key and the button, so a row that may close expects
// the id twice.
TEST_F(ConversationTest, AVotingGroupCannotCloseTheConversation) {
    const struct {
        uint32_t voteFlag, groupRole;
        bool closes;
    } rows[] = {{1, 1, false}, {1, 2, false}, {1, 4, true}, {0, 1, true}};
    for (const auto& row : rows) {
        ConvTest::CConversation conversation(40 + row.groupRole);
        conversation.voteFlag = row.voteFlag;
        conversation.groupRole = row.groupRole;
        CreateWindow(conversation);
        conversation.StateChanged();
        EXPECT_EQ(row.closes, FrameIsShown(Child(CONVERSATION_CHILD_CLOSE)));
        Key(window, FRAME_MSG_KEY_DOWN, 9);
        Click(Child(CONVERSATION_CHILD_CLOSE));
        const std::vector<uint32_t> expected =
            row.closes ? std::vector<uint32_t>{conversation.id, conversation.id} : std::vector<uint32_t>{};
        EXPECT_EQ(expected, module.ended) << row.voteFlag << " " << row.groupRole;
        module.ended.clear();
        FrameDestroy(window);
    }
}

// The end starts a fade, and the window removes itself afterwards. Only then is the target status
// shown again and the module's activation counted.
TEST_F(ConversationTest, AnEndedConversationGoesOnlyOnceEverythingHasFadedOut) {
    ConvTest::CConversation conversation;
    ASSERT_TRUE(OpenTimed(conversation, 10000));
    EXPECT_LT(conversation.remaining, 9750u);  // the window counts the time down

    conversation.Ended();
    EXPECT_EQ(1u, au.Count(28));
    ui.Frame(0.05f);
    EXPECT_TRUE(FrameIsValid(window));  // still fading
    EXPECT_EQ(0u, module.activated);
    // At most 400 frames, 20 s of UI time: a window that stayed would fail the check below instead
    // of hanging the test.
    for (int frame = 0; frame < 400 && FrameIsValid(window); ++frame)
        ui.Frame(0.05f);
    EXPECT_FALSE(FrameIsValid(window));
    EXPECT_EQ((std::vector<uint32_t>{0, 1}), targetStatus);
    EXPECT_EQ(1u, module.activated);
    EXPECT_EQ(0, conversation.refs);
}

TEST_F(ConversationTest, ASelectionWithTimeLeftFadesTheTimerOutForGood) {
    ConvTest::CConversation conversation;
    ASSERT_TRUE(OpenTimed(conversation));
    Select(conversation);
    Run(0.9f);
    EXPECT_NE(0u, Child(CONVERSATION_CHILD_TIMER));  // the fade waits 1 s
    Run(3.0f);
    EXPECT_EQ(0u, Child(CONVERSATION_CHILD_TIMER));
    // Waits once more, since time is still left in the conversation and the window could otherwise
    // build the timer again.
    Run(3.0f);
    EXPECT_EQ(0u, Child(CONVERSATION_CHILD_TIMER));  // and does not come back
    FrameDestroy(window);
}

// Only more than a second left stops the timer at a selection; a window
// without a conversation ignores the close key.
TEST_F(ConversationTest, ASelectionStopsTheTimerOnlyWithMoreThanASecondLeft) {
    // The two values sit on either side of the limit: 1000 ms keeps the timer, 1001 ms lets it go.
    // The time is set right before the selection, after the opening has used up some of it.
    for (const auto& [left, goes] : {std::pair{1000u, false}, std::pair{1001u, true}}) {
        SCOPED_TRACE(left);
        ConvTest::CConversation conversation;
        ASSERT_TRUE(OpenTimed(conversation));
        conversation.remaining = left;
        Select(conversation);
        Run(3.0f);
        EXPECT_EQ(goes, Child(CONVERSATION_CHILD_TIMER) == 0);
        FrameDestroy(window);
    }
    window = FrameCreate(parent, 0x10, 9, ConversationFrameProc, nullptr);
    Key(window, FRAME_MSG_KEY_DOWN, 9);
    EXPECT_TRUE(module.ended.empty());
    FrameDestroy(window);
}

TEST_F(ConversationTest, AChoiceReportedByTheModuleShowsWhoChoseAndWhat) {
    ConvTest::CConversation conversation;
    conversation.AddResponse(3, u"this one");
    CreateWindow(conversation);
    conversation.StateChanged();
    Run(1.0f);
    // Agent 0 reports nothing.
    for (ConversationClient::IConversationNotify* listener : conversation.Listeners())
        listener->OnPrompt(&conversation, 0);
    EXPECT_EQ(0u, ConvResponderGetAgent(Child(CONVERSATION_CHILD_RESPONDER)));
    // OnPrompt carries the agent but not the response, so the chosen response has to be in the
    // conversation before the listeners are told.
    conversation.prompt = std::make_unique<ConvTest::CResponse>(3, u"this one");
    for (ConversationClient::IConversationNotify* listener : conversation.Listeners())
        listener->OnPrompt(&conversation, 44);
    EXPECT_EQ(44u, ConvResponderGetAgent(Child(CONVERSATION_CHILD_RESPONDER)));
    ASSERT_NE(0u, Child(CONVERSATION_CHILD_PREV_RESPONSE));
    EXPECT_FALSE(FrameIsEnabled(Entry(3)));  // every entry is locked
    // The chosen response and its responder stay while the hold lasts.
    Run(2.0f);
    EXPECT_NEAR(1.0f, FrameGetOpacity(Child(CONVERSATION_CHILD_PREV_RESPONSE)), 1e-6f);
    EXPECT_NEAR(1.0f, FrameGetOpacity(Child(CONVERSATION_CHILD_RESPONDER)), 1e-3f);
    FrameDestroy(window);
}

// A speaker or responder is drawn from its character's view or, when it is
// a gadget, from its gadget's view; an agent that is neither draws nothing.
TEST_F(ConversationTest, AGadgetsPortraitIsAskedOfItsGadgetView) {
    PortraitTest::CRecordingPortraits portraits;
    PortraitTest::CFakeView speaker{m_self.GetAgentId()};
    PortraitTest::COneView views{&speaker};
    WvTest::CFakeAgent gadgetView;
    gadgetView.character = false;
    gadgetView.agentId = 40;
    views.gadget = &gadgetView;
    GadgetTest::CGadgetStub gadget;
    GadgetTest::CContextStub gadgets;
    gadgets.Set(40, &gadget);
    GadgetClientContextSet(&gadgets);
    const FrameId line = FrameCreate(parent, 0x30, 0, ConvLineProc, nullptr);
    FrameSetPlacement(line, {0, 0}, {1024, 512});
    const float shown[2] = {1.0f, 0.0f};
    FrameSendMsg(line, CONV_LINE_MSG_FADE, shown, nullptr);
    const FrameId responder = FrameCreate(parent, 0x30, 1, ConvResponderPortraitProc, nullptr);
    FrameSetPlacement(responder, {0, 0}, {64, 64});
    // Agent 41 has neither a character view nor a gadget and must leave no request. The player's
    // agent has a view, and 40 is the gadget.
    for (uint32_t agent : {41u, m_self.GetAgentId(), 40u}) {
        const ConvLineText text = {u"hello", nullptr, agent};
        FrameSendMsg(line, CONV_LINE_MSG_TEXT, &text, nullptr);
        FrameSendMsg(responder, CONV_SIDE_MSG_SET, &agent, nullptr);
        ui.Frame(0.05f);
    }
    struct Asked {
        AgentId agent;
        uint32_t size, kind, flags;
        bool operator==(const Asked&) const = default;
    };
    // Line and responder ask independently, so the requests are sorted by size before the
    // comparison. The two sizes per agent differ, 64 and 256, which makes the order definite.
    const auto bySize = [](const auto& requests) {
        std::vector<Asked> asked;
        for (const auto& request : requests)
            asked.push_back({request.agent, request.size, request.kind, request.flags});
        std::sort(asked.begin(), asked.end(), [](const Asked& a, const Asked& b) { return a.size < b.size; });
        return asked;
    };
    const AgentId self = m_self.GetAgentId();
    EXPECT_EQ((std::vector<Asked>{{self, 64, 0, 0}, {self, 256, 1, 0}}), bySize(portraits.requests));
    EXPECT_EQ((std::vector<Asked>{{40, 64, 0, 0}, {40, 256, 1, 0}}), bySize(portraits.gadgetRequests));
    FrameDestroy(line);
    FrameDestroy(responder);
    // Both frames are gone by now, so a portrait still held would be one they failed to release.
    EXPECT_EQ(0, portraits.held);
    // The context points to objects on this test's stack and has to be taken back before they go.
    GadgetClientContextSet(nullptr);
}

// The line's art through the wipe shader: its background and strip always,
// the overlay's aspect art by personality type (a type past the table takes
// the background; 9 none); the portrait right under the top, 100 in from
// the right; the text 150 in from the left, centred in a band 100 high
// under an 80 margin.
TEST_F(ConversationTest, TheLineDrawsItsArtByOverlayAndPlacesItsPortraitAndText) {
    const FrameId line = FrameCreate(parent, 0x30, 0, ConvLineProc, nullptr);
    FrameSetPlacement(line, {0, 0}, {1024, 512});
    const float shown[2] = {1.0f, 0.0f};
    FrameSendMsg(line, CONV_LINE_MSG_FADE, shown, nullptr);
    const ConvLineText text = {u"hello", nullptr, 0};
    FrameSendMsg(line, CONV_LINE_MSG_TEXT, &text, nullptr);
    const struct {
        uint32_t type;
        uint32_t aspect;  // 0: none
        size_t backgrounds;
    } rows[] = {{CONV_REQUIREMENT_NONE, 0, 1},
                {5, ConvArt::LINE_ASPECTS[ConvPersonalityAspect(5)], 1},
                {12, 0, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        const ConvLineOverlay overlay = {row.type, 0.5f};
        FrameSendMsg(line, CONV_LINE_MSG_OVERLAY, &overlay, nullptr);
        // The requests are cleared before the one frame that is counted. Type 12 is past the
        // table, so the background is asked for twice in it: once for the line itself and once for
        // the overlay.
        materials.requests.clear();
        ui.Frame(0.05f);
        EXPECT_EQ(row.backgrounds, materials.Count(ConvArt::LINE_BACKGROUND, UI_SHADER_WIPE));
        EXPECT_EQ(1u, materials.Count(ConvArt::LINE_STRIP, UI_SHADER_WIPE));
        for (uint32_t aspect : ConvArt::LINE_ASPECTS)
            EXPECT_EQ(aspect == row.aspect ? 1u : 0u, materials.Count(aspect, UI_SHADER_WIPE)) << aspect;
    }
    const FrameId portrait = FrameGetChild(line, 1);
    // With y growing upwards the portrait of 256 lies at x = 1024 - 100 - 256 = 668 and y = 512 -
    // 256 = 256, so its top touches the line's top.
    EXPECT_FLOAT_NEAR(1024.0f - 100.0f - 256.0f, FrameGetPosition(portrait).x);
    EXPECT_FLOAT_NEAR(512.0f - 256.0f, FrameGetPosition(portrait).y);
    const FrameId words = FrameGetChild(line, 0);
    const Vec2 size = FrameGetSize(words);
    EXPECT_FLOAT_NEAR(150.0f, FrameGetPosition(words).x);
    // Compares the top edge of the text. A text 40 high would end at 512 - 80 - 30 = 402 and start
    // at 362, centred in the band from 332 to 432.
    EXPECT_FLOAT_NEAR(512.0f - 80.0f - (100.0f - size.y) * 0.5f, FrameGetPosition(words).y + size.y);
    FrameDestroy(line);
}

// The line's text uses the same half-way rule as the list, so 0.5 in and 0.5 out both give 0. The
// timer fill clamps its fraction to 0 to 1 and is 64 + 398 * fraction wide: 0.5 gives 263.
TEST_F(ConversationTest, TheLineAndTimerFillFollowTheirValues) {
    const FrameId line = FrameCreate(parent, 0x30, 0, ConvLineProc, nullptr);
    const struct { float in, out, opacity; } rows[] = {{1.0f, 0.0f, 1.0f}, {0.5f, 0.0f, 0.0f}, {1.0f, 0.5f, 0.0f}};
    for (const auto& row : rows) {
        const float fade[2] = {row.in, row.out};
        FrameSendMsg(line, CONV_LINE_MSG_FADE, fade, nullptr);
        EXPECT_FLOAT_NEAR(row.opacity, ConvLineGetTextOpacity(line));
    }
    const FrameId fill = FrameCreate(parent, 0x30, 1, ConvTimerFillProc, nullptr);
    const struct {
        float fraction, fill, width;
    } fills[] = {{0.0f, 0.0f, 64.0f}, {-2.0f, 0.0f, 64.0f}, {3.0f, 1.0f, 462.0f}, {0.5f, 0.5f, 263.0f}};
    for (const auto& row : fills) {
        FrameSendMsg(fill, CONV_SIDE_MSG_SET, &row.fraction, nullptr);
        EXPECT_FLOAT_NEAR(row.fill, ConvTimerFillGetFill(fill));
        EXPECT_FLOAT_NEAR(row.width, FrameMeasureNativeSize(fill, {0, 0}).x);
    }
}

// One panel goes through the rows in turn, so the last two also check that the children made for
// coins and karma are removed again.
TEST_F(ConversationTest, ThePricePanelShowsCoinsOrKarmaAndNothingForAnUnknownKind) {
    const FrameId cost = FrameCreate(parent, 0x10, 10, ConvCostProc, nullptr);
    const struct {
        uint32_t type;
        bool shown;
    } rows[] = {{CONV_COST_COINS, true}, {CONV_COST_KARMA, true}, {CONV_COST_NONE, false}, {9, false}};
    for (const auto& row : rows) {
        const ConvCostParams params = {25, row.type};
        FrameSendMsg(cost, CONV_SIDE_MSG_SET, &params, nullptr);
        for (int32_t code = 0; code < 4; ++code)
            EXPECT_EQ(row.shown, FrameGetChild(cost, code) != 0) << row.type << " " << code;
    }
}

}  // namespace
