/*
 * Connects the conversation module to the game server's messages. Incoming messages reach a
 * handler through the receive table; the handler reads the unpacked structure, finds the
 * conversation by id through the shared module context and applies the change to it. Several
 * handlers first compare the message's step id with the conversation's current one and drop a
 * mismatch. Outgoing messages are filled in as packed structures and sent on the game connection.
 * Each structure, its schema row and its handler must agree on field order.
 */
#include "Game/Conversation/ConvCliMsgs.h"

#include "Core/Platform/Common/Log.h"
#include "Game/Conversation/ConversationClientContext.h"
#include "Game/Net/GcApi.h"
#include "Services/Msg/MsgCmdTables.h"
#include "Services/Msg/MsgPack.h"

#include <cstring>

using namespace ConversationClient;

namespace {

#pragma pack(push, 1)
// The structures the message layer unpacks: the u32 id, then each field in
// its slot (integers in 4 bytes, texts inline and terminated).
struct MsgAddResponse {
    // The members follow the order of the fields in MSG_RECV_00, which differs from the order used
    // in ConversationResponseData.
    uint32_t msgId;
    uint32_t conversationId;
    uint32_t stepId;
    uint32_t responseId;
    uint32_t contentId;
    uint32_t value4;
    uint32_t ownValue1;
    uint32_t ownValue2;
    uint32_t ownValue3;
    wchar text[CONVERSATION_TEXT_CHARS];
};
struct MsgAddLineResponse {
    uint32_t msgId;
    uint32_t conversationId;
    uint32_t stepId;
    uint32_t responseId;
    uint32_t contentId;
    uint32_t value4;
    uint32_t useLineKinds;
    wchar text[CONVERSATION_TEXT_CHARS];
};
struct MsgStart {
    uint32_t msgId;
    uint32_t ownerId;
    uint32_t conversationId;
    uint32_t stepId;
    uint32_t startFlag;
    wchar name[CONVERSATION_NAME_CHARS];
};
struct MsgPrompt {
    uint32_t msgId;
    uint32_t conversationId;
    uint32_t stepId;
    uint32_t promptValue;
    uint32_t responseId;
    uint32_t ownValue2;
    uint32_t value4;
    wchar text[CONVERSATION_TEXT_CHARS];
};
// Packing puts unread2 directly behind text, whatever the length of the text array. The two unread
// members are not passed on, but they hold their slots so that the members after them line up with
// MSG_RECV_04.
struct MsgLine {
    uint32_t msgId;
    uint32_t conversationId;
    uint32_t stepId;
    uint32_t duration;
    uint32_t unread1;
    uint32_t lineValue1;
    uint32_t lineFlags;
    uint32_t lineValue2;
    uint32_t lineValue3;
    uint32_t lineValue4;
    uint32_t lineValue5;
    wchar text[CONVERSATION_TEXT_CHARS];
    uint32_t unread2;
    uint32_t lineValue6;
    wchar speakerName[CONVERSATION_SPEAKER_CHARS];
    wchar extraText[CONVERSATION_EXTRA_CHARS];
};
struct MsgStep {
    uint32_t msgId;
    uint32_t conversationId;
    uint32_t stepId;
};
struct MsgEnd {
    uint32_t msgId;
    uint32_t conversationId;
};
struct MsgResponseState {
    uint32_t msgId;
    uint32_t conversationId;
    uint32_t stepId;
    uint32_t responseId;
    uint32_t state;
};
struct MsgSelection {
    uint32_t msgId;
    uint32_t conversationId;
    uint32_t stepId;
    uint32_t responseId;
};
// Sent as raw bytes, so the layout is the message itself: 12 bytes here and 8 for SendEnded.
struct SendChoose {
    uint32_t msgId;
    uint32_t conversationId;
    uint32_t responseId;
};
struct SendEnded {
    uint32_t msgId;
    uint32_t conversationId;
};
#pragma pack(pop)

// Copies the whole structure, text arrays included, so msg must point to a full-sized T and not
// just to the characters in use.
template <typename T>
T Read(const void* msg) {
    T message;
    memcpy(&message, msg, sizeof(message));
    return message;
}

IContext* Context(uint32_t msgId) {
    // The context is looked up for each message, so one that arrives while the module has none is
    // logged and dropped.
    IContext* context = ConversationClientContext();
    if (!context)
        LogPrintf(LOG_ERROR, "Conversation: message 0x%x arrived without the module's context", msgId);
    return context;
}

// Runs apply on the conversation of the id, when there is one.
template <typename F>
int32_t WithConversation(uint32_t msgId, uint32_t conversationId, F&& apply) {
    IContext* context = Context(msgId);
    if (!context)
        return 1;
    // Find hands over a reference that is released once apply returns. An id without a
    // conversation is ignored silently. The handlers' lambdas can capture locals by reference
    // because apply runs before this function returns.
    if (IConversationInstance* conversation = context->Find(conversationId)) {
        apply(conversation);
        conversation->Release();
    }
    // The result is 1 on every path, so a dropped message does not show in the return value.
    return 1;
}

int32_t RecvAddResponse(const void* msg, void*) {
    const auto m = Read<MsgAddResponse>(msg);
    return WithConversation(m.msgId, m.conversationId, [&](IConversationInstance* conversation) {
        // A response for a step the conversation is no longer on is dropped. The return leaves
        // only the lambda, so the reference is still released.
        if (conversation->GetStepId() != m.stepId)
            return;
        ConversationResponseData data;
        data.id = m.responseId;
        data.contentId = m.contentId;
        data.ownValue1 = m.ownValue1;
        data.ownValue2 = m.ownValue2;
        // Only the low byte counts. The members masked this way are the ones whose schema command
        // is 0x104.
        data.ownValue3 = m.ownValue3 & 0xFF;
        data.kind1 = 0;
        data.kind2 = 2;
        data.value4 = m.value4;
        // Points into the message buffer and not into the local copy, so the text is tied to that
        // buffer's lifetime.
        data.text = static_cast<const MsgAddResponse*>(msg)->text;
        conversation->AddResponse(data);
    });
}

int32_t RecvAddLineResponse(const void* msg, void*) {
    const auto m = Read<MsgAddLineResponse>(msg);
    return WithConversation(m.msgId, m.conversationId, [&](IConversationInstance* conversation) {
        if (conversation->GetStepId() != m.stepId)
            return;
        ConversationResponseData data;
        data.id = m.responseId;
        data.contentId = m.contentId;
        data.ownValue1 = 0;
        data.ownValue2 = 9;
        data.ownValue3 = 10;
        // A set flag takes both kinds from the conversation's line values 4 and 5, which RecvLine
        // supplies, so the outcome depends on the line held at that moment. A clear low byte, as
        // in 0x100, gives the fixed kinds 0 and 2 that RecvAddResponse uses.
        const bool lineKinds = (m.useLineKinds & 0xFF) != 0;
        data.kind1 = lineKinds ? conversation->GetLineValue4() : 0;
        data.kind2 = lineKinds ? conversation->GetLineValue5() : 2;
        data.value4 = m.value4;
        data.text = static_cast<const MsgAddLineResponse*>(msg)->text;
        conversation->AddResponse(data);
    });
}

int32_t RecvStart(const void* msg, void*) {
    const auto* m = static_cast<const MsgStart*>(msg);
    IContext* context = Context(m->msgId);
    if (!context)
        return 1;
    // Start takes the step id before the conversation id, the reverse of the message. Both are
    // plain integers, so a swap would compile unnoticed.
    IConversationInstance* conversation =
        context->Start(m->ownerId, m->stepId, m->conversationId, m->startFlag & 0xFF, m->name);
    // The handler keeps nothing, so it gives back the reference that Start returned.
    conversation->Release();
    return 1;
}

int32_t RecvPrompt(const void* msg, void*) {
    const auto m = Read<MsgPrompt>(msg);
    return WithConversation(m.msgId, m.conversationId, [&](IConversationInstance* conversation) {
        if (conversation->GetStepId() == m.stepId)
            conversation->SetPrompt(m.promptValue, m.responseId, m.ownValue2, m.value4,
                                    static_cast<const MsgPrompt*>(msg)->text);
    });
}

int32_t RecvLine(const void* msg, void*) {
    const auto* m = static_cast<const MsgLine*>(msg);
    uint32_t msgId = 0;
    uint32_t conversationId = 0;
    // Only the two ids are copied out, because the packed members carry no alignment guarantee.
    // The rest is read in place, which avoids copying three text arrays.
    memcpy(&msgId, &m->msgId, sizeof(msgId));
    memcpy(&conversationId, &m->conversationId, sizeof(conversationId));
    return WithConversation(msgId, conversationId, [&](IConversationInstance* conversation) {
        ConversationLineData line;
        // No comparison with the current step here, unlike the response handlers: the line brings
        // its own step id and SetLine receives it.
        line.stepId = m->stepId;
        line.duration = m->duration;
        line.lineValue1 = m->lineValue1 & 0xFF;
        line.lineFlags = m->lineFlags;
        line.lineValue2 = m->lineValue2;
        line.lineValue3 = m->lineValue3;
        line.lineValue4 = m->lineValue4;
        line.lineValue5 = m->lineValue5 & 0xFF;
        line.lineValue6 = m->lineValue6;
        line.text = m->text;
        line.speakerName = m->speakerName;
        line.extraText = m->extraText;
        conversation->SetLine(line);
    });
}

int32_t RecvLineComplete(const void* msg, void*) {
    const auto m = Read<MsgStep>(msg);
    // The step id is handed on to MarkLineComplete and not compared here.
    return WithConversation(m.msgId, m.conversationId,
                            [&](IConversationInstance* conversation) { conversation->MarkLineComplete(m.stepId); });
}

int32_t RecvEnd(const void* msg, void*) {
    const auto m = Read<MsgEnd>(msg);
    // Ending goes through the context by id, so there is no conversation reference to take or
    // release.
    if (IContext* context = Context(m.msgId))
        context->End(m.conversationId);
    return 1;
}

int32_t RecvResponseState(const void* msg, void*) {
    const auto m = Read<MsgResponseState>(msg);
    return WithConversation(m.msgId, m.conversationId, [&](IConversationInstance* conversation) {
        if (conversation->GetStepId() == m.stepId)
            conversation->SetResponseState(m.responseId, m.state);
    });
}

int32_t RecvSelection(const void* msg, void*) {
    const auto m = Read<MsgSelection>(msg);
    return WithConversation(m.msgId, m.conversationId, [&](IConversationInstance* conversation) {
        // The cast makes the id signed, so 0xFFFFFFFF arrives as -1.
        if (conversation->GetStepId() == m.stepId)
            conversation->SetSelection(static_cast<int32_t>(m.responseId));
    });
}

constexpr uint32_t MSG_SEND_00[] = {0x4D, 0x404, 0x404};
constexpr uint32_t MSG_SEND_01[] = {0x4E, 0x404};
// The first word is the message id and the later 0x104 is a field command, although the numbers
// are equal here. The nine words after the id match the nine members of MsgAddResponse after
// msgId.
constexpr uint32_t MSG_RECV_00[] = {0x104, 0x404, 0x404, 0x404, 0x404, 0x404, 0x404, 0x404, 0x104, 0x20017};
constexpr uint32_t MSG_RECV_01[] = {0x105, 0x404, 0x404, 0x404, 0x404, 0x404, 0x104, 0x20017};
constexpr uint32_t MSG_RECV_02[] = {0x106, 0x404, 0x404, 0x404, 0x104, 0x4017};
constexpr uint32_t MSG_RECV_03[] = {0x107, 0x404, 0x404, 0x404, 0x404, 0x404, 0x404, 0x20017};
constexpr uint32_t MSG_RECV_04[] = {0x108, 0x404, 0x404, 0x404, 0x404, 0x104, 0x404, 0x404, 0x404, 0x404, 0x104,
                                    0x20017, 0x404, 0x404, 0x4017, 0x8017};
constexpr uint32_t MSG_RECV_05[] = {0x109, 0x404, 0x404};
constexpr uint32_t MSG_RECV_06[] = {0x10A, 0x404};
constexpr uint32_t MSG_RECV_07[] = {0x10B, 0x404, 0x404, 0x404, 0x404};
constexpr uint32_t MSG_RECV_08[] = {0x1F5, 0x404, 0x404, 0x404};

const MsgCmdSendDef MSG_SEND[] = {
    MsgCmdSend(MSG_SEND_00),
    MsgCmdSend(MSG_SEND_01),
};
// Pairs each schema with its handler. Handlers take an untyped pointer, so the compiler does not
// notice a row paired with a handler for another structure.
const MsgCmdRecvDef MSG_RECV[] = {
    MsgCmdRecv(MSG_RECV_00, RecvAddResponse),
    MsgCmdRecv(MSG_RECV_01, RecvAddLineResponse),
    MsgCmdRecv(MSG_RECV_02, RecvStart),
    MsgCmdRecv(MSG_RECV_03, RecvPrompt),
    MsgCmdRecv(MSG_RECV_04, RecvLine),
    MsgCmdRecv(MSG_RECV_05, RecvLineComplete),
    MsgCmdRecv(MSG_RECV_06, RecvEnd),
    MsgCmdRecv(MSG_RECV_07, RecvResponseState),
    MsgCmdRecv(MSG_RECV_08, RecvSelection),
};

// constinit guarantees constant initialisation, so the object is ready before any start-up
// initialiser calls ConvCliRegisterMsgs.
constinit CMsgCmdTables s_tables(MSG_PROTOCOL_GAME, MSG_SEND, MSG_RECV);

template <typename T>
void Send(const T& message) {
    // Without a connection the message is logged and dropped; nothing is queued for later. T needs
    // a msgId member for that log line.
    if (MsgConn* conn = GcApiGetGameConn())
        MsgSendBytes(conn, &message, sizeof(message));
    else
        LogPrintf(LOG_ERROR, "Conversation: no game connection for message 0x%x", message.msgId);
}

}  // namespace

const MsgCmdSendDef* ConvCliGetMsgSendTable(uint32_t* count) {
    return s_tables.Send(count);
}

const MsgCmdRecvDef* ConvCliGetMsgRecvTable(uint32_t* count) {
    return s_tables.Recv(count);
}

void ConvCliRegisterMsgs() {
    s_tables.Register();
}

void ConvCliSendChoose(uint32_t conversationId, uint32_t responseId) {
    Send(SendChoose{CONVERSATION_MSG_CHOOSE, conversationId, responseId});
}

void ConvCliSendEnded(uint32_t conversationId) {
    Send(SendEnded{CONVERSATION_MSG_ENDED, conversationId});
}
