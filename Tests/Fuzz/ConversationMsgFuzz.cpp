// The conversation messages of the game server (0x0104 to 0x010B, 0x01F5)
// on an enciphered game connection, fed in pieces of the first byte's size.
// Whatever arrives, at most one conversation is active, texts end within
// their bounds and every response of the active one is readable.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Conversation/ConvTestSupport.h"

#include <string>

namespace {

using ConvTest::CWire;

// Plays server messages into a conversation client and inspects what is left active. Append and
// Line build the seeds' byte streams, Line covering the long 0x108 message. FuzzOne takes the
// piece size from the first byte and feeds the rest to the connection in pieces, so messages can
// be split at any point. It then checks the active conversation, ticks it and ends everything. The
// message handlers are registered once, in FuzzInit, before any input arrives.
void Append(FuzzBytes& out, const CWire& wire) {
    out.insert(out.end(), wire.bytes.begin(), wire.bytes.end());
}

CWire Line(uint32_t conversationId, uint32_t stepId, uint32_t flags, const std::u16string& text) {
    return std::move(CWire(0x108)
                         .U32(conversationId)
                         .U32(stepId)
                         .U32(2000)
                         .U32(0)
                         .U8(1)
                         .U32(flags)
                         .U32(2)
                         .U32(3)
                         .U32(4)
                         .U8(5)
                         .Text(text)
                         .U32(0)
                         .U32(6)
                         .Text(u"Speaker")
                         .Text(u"Extra"));
}

}  // namespace

void FuzzInit() {
    ConvCliRegisterMsgs();
}

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    ConvTest::CScope scope;
    // The pieces are 1 to 32 bytes long: the first seed's 9 gives 10, and a byte of 32 gives 1.
    scope.Connection().FeedPieces(data + 1, size - 1, 1 + data[0] % 32);
    // Having no active conversation, or an active one without a line, is a normal outcome, so both
    // are tested before use.
    if (ConversationClient::IConversationInstance* active = scope.context->GetActive()) {
        if (const ConversationClient::IConversationLine* line = active->GetLine()) {
            // The length must stay below the bound, not equal to it, as the terminating zero needs
            // a place too.
            FUZZ_CHECK(std::char_traits<wchar>::length(line->GetText()) < ConversationClient::CONVERSATION_TEXT_CHARS);
            FUZZ_CHECK(std::char_traits<wchar>::length(line->GetSpeakerName()) <
                       ConversationClient::CONVERSATION_SPEAKER_CHARS);
        }
        for (const ConversationClient::IConversationResponse* response : active->GetResponses())
            FUZZ_CHECK(std::char_traits<wchar>::length(response->GetText()) <
                       ConversationClient::CONVERSATION_TEXT_CHARS);
        active->Tick(100);
    }
    // Ends what the input started while the scope that owns the connection and context is still
    // alive.
    scope.context->EndAll();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    FuzzBytes talk = {9};
    // Conversation 40 starts at step 3, and the messages that follow repeat both numbers so that
    // they apply to it. The later Line moves to step 4 with an empty text, and 0x10A carries only
    // the conversation id.
    Append(talk, CWire(0x106).U32(1).U32(40).U32(3).U8(0).Text(u"Keeper"));
    Append(talk, Line(40, 3, 0, u"Welcome, traveller."));
    Append(talk, CWire(0x104).U32(40).U32(3).U32(1).U32(0).U32(0).U32(1).U32(0).U8(0).Text(u"Who are you?"));
    Append(talk, CWire(0x105).U32(40).U32(3).U32(2).U32(0).U32(0).U8(1).Text(u"Farewell"));
    Append(talk, CWire(0x107).U32(40).U32(3).U32(1).U32(3).U32(0).U32(0).Text(u"Hurry"));
    Append(talk, CWire(0x1F5).U32(40).U32(3).U32(1));
    Append(talk, CWire(0x10B).U32(40).U32(3).U32(1).U32(2));
    Append(talk, CWire(0x109).U32(40).U32(3));
    Append(talk, Line(40, 4, 1, u""));
    Append(talk, CWire(0x10A).U32(40));
    seeds->push_back({"talk-then-end", talk});

    FuzzBytes two = {4};
    Append(two, CWire(0x106).U32(1).U32(40).U32(1).U8(1).Text(u""));
    // Conversation 41 starts while 40 has not been ended, and gets a line. Then 42 arrives with
    // both still open.
    Append(two, CWire(0x106).U32(2).U32(41).U32(1).U8(0).Text(u"Second"));
    Append(two, Line(41, 1, 0, u"Pending line"));
    Append(two, CWire(0x106).U32(3).U32(42).U32(1).U8(0).Text(u"Third"));
    seeds->push_back({"start-over-active-and-pending", two});
}
