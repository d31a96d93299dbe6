/*
 * Moves chat text between the game connection or portal and the chat context. Outgoing text is cut
 * to a fixed size and sent as a packed struct whose layout follows a field table. A game line
 * comes in as text pieces followed by a header that names channel and sender, while whispers come
 * as portal records through the event handler. Received names and texts are checked before they
 * become coded lines, and data that fails is logged and dropped. Handlers look up the thread's
 * context on each call and do nothing without one; ChatRegisterMsgs has to run before the tables
 * can take effect.
 */
#include "Game/Chat/CtCliInt.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Event/Event.h"
#include "Engine/Event/EventQueue.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharAccount.h"
#include "Game/Comm/CommCli.h"
#include "Game/DataLink/DlApi.h"
#include "Game/Net/GamePortalEvent.h"
#include "Game/Net/GcApi.h"
#include "Game/Net/GcPortal.h"
#include "Game/Portal/PortalUtil.h"
#include "Services/GameLib/GmChatText.h"
#include "Services/Msg/MsgPack.h"
#include "Services/Msg/MsgSchema.h"
#include "Services/PortalCli/PortalCli.h"

#include <iterator>
#include <mutex>

namespace ChatClient {

namespace {

constexpr uint16_t MSG_MEGAPHONE = 0x48;
constexpr uint16_t MSG_CHANNEL_TEXT = 0x49;
constexpr uint16_t MSG_TEXT_PIECE = 0xfc;
constexpr uint16_t MSG_LINE = 0xfd;
// Used both for the local copies and for the limit in the field tables, so a text that fits the
// copy also fits the message. Change it in one place only through this constant.
constexpr uint32_t SEND_TEXT_CHARS = 200;
constexpr uint32_t PIECE_CHARS = 256;
constexpr uint32_t SENDER_NAME_CHARS = 72;
constexpr uint32_t WHISPER_TEXT_CHARS = 200;
constexpr uint32_t PORTAL_NAME_CHARS = 72;
constexpr uint32_t LOCAL_NAME_CHARS = 72;
// The most text one line may gather from its pieces.
constexpr uint32_t CHAT_PENDING_TEXT_MAX = 0x10000;

constexpr uint16_t RESULT_NO_ACCOUNT = 3002;
constexpr uint16_t RESULT_NOT_ONLINE = 3007;

// The unpacked forms: packed, strings by pointer.
#pragma pack(push, 1)
struct MsgMegaphone {
    // Without packing, itemId would move from offset 2 to 4 and text from 6 to 8, and the struct
    // would no longer match its field table. The order of the members must equal the order of the
    // rows there.
    uint16_t msgId;
    uint32_t itemId;
    const wchar* text;
};
struct MsgChannelText {
    uint16_t msgId;
    const wchar* text;
    uint8_t channel;
};
struct MsgTextPiece {
    uint16_t msgId;
    const wchar* piece;
};
// The id is a byte array and not a Guid, so packing raises no alignment question; RecvLine copies
// it into a real Guid.
struct MsgLine {
    uint16_t msgId;
    uint8_t channel;
    uint8_t type;
    const wchar* senderName;
    uint8_t senderId[16];
};
struct RecordWhisper {
    uint16_t msgId;
    uint8_t senderId[16];
    const wchar* senderName;
    const wchar* text;
};
// Must match the schema that GamePortalEventSchema gives for this kind, field by field, since
// OnPortalRecord copies the unpacked record straight over it.
struct RecordWhisperResult {
    uint16_t msgId;
    uint32_t value;
    uint64_t result;
    uint8_t peerId[16];
    uint8_t center[16];
    const wchar* peerName;
    const wchar* text;
    const wchar* away;
    const wchar* channel;
};
#pragma pack(pop)

// Each row describes one member of MsgMegaphone in order, and MP_END closes the table. A member
// added to the struct needs its row at the same place.
MsgFieldDef SEND_MEGAPHONE[] = {
    {MP_MSGID, u"", MSG_MEGAPHONE, nullptr, 0, 0},
    {MP_DWORD, u"itemId", 0, nullptr, 0, 0},
    {MP_STRING, u"text", SEND_TEXT_CHARS, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef SEND_CHANNEL_TEXT[] = {
    {MP_MSGID, u"", MSG_CHANNEL_TEXT, nullptr, 0, 0},
    {MP_STRING, u"text", SEND_TEXT_CHARS, nullptr, 0, 0},
    {MP_BYTE, u"channel", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_TEXT_PIECE[] = {
    {MP_MSGID, u"", MSG_TEXT_PIECE, nullptr, 0, 0},
    {MP_STRING, u"piece", PIECE_CHARS, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef RECV_LINE[] = {
    {MP_MSGID, u"", MSG_LINE, nullptr, 0, 0},
    {MP_BYTE, u"channel", 0, nullptr, 0, 0},
    {MP_BYTE, u"type", 0, nullptr, 0, 0},
    {MP_STRING, u"senderName", SENDER_NAME_CHARS, nullptr, 0, 0},
    {MP_BYTES16, u"senderId", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};

MsgFieldDef* const SEND[] = {SEND_MEGAPHONE, SEND_CHANNEL_TEXT};

// Copies the struct out first, so the code does not depend on how the received block is aligned.
// It returns 1 with or without a context; without one the piece is simply lost.
int32_t RecvTextPiece(uintptr_t, void* received) {
    MsgTextPiece msg;
    memcpy(&msg, received, sizeof(msg));
    if (CContext* context = ChatContextFromSlot())
        context->AppendPendingText(msg.piece);
    return 1;
}

// Ends the line that earlier pieces began. The one-byte channel and type widen to 32 bits, so
// PostPendingText may get a channel up to 255 and must check its range.
int32_t RecvLine(uintptr_t, void* received) {
    MsgLine msg;
    memcpy(&msg, received, sizeof(msg));
    Guid senderId;
    memcpy(&senderId, msg.senderId, sizeof(senderId));
    if (CContext* context = ChatContextFromSlot())
        context->PostPendingText(msg.channel, msg.type, msg.senderName, senderId);
    return 1;
}

// Pairs a table with its handler. The handler casts blindly to its own struct, so a table must
// stand beside the function that expects its layout.
const MsgRecvDef RECV[] = {
    {RECV_TEXT_PIECE, RecvTextPiece},
    {RECV_LINE, RecvLine},
};

ChatConnSource s_connSource = nullptr;

// The text of a received record field: a valid literal or none.
const wchar* Literal(const wchar* text) {
    return text && TextValidateLiteral(text) ? text : nullptr;
}

}  // namespace

void ChatSetConnSource(ChatConnSource source) {
    s_connSource = source;
}

MsgConn* ChatSendConn() {
    return s_connSource ? s_connSource() : GcApiGetGameConn();
}

//============================================================================
// Sending
//============================================================================

int32_t CContext::SendChannelText(uint32_t channel, const wchar* text) {
    // The plain tests after the assertions keep null or empty text from going further where an
    // assertion does not stop the program.
    ASSERTMSG(text != nullptr, "text != NULL");
    if (!text)
        return 0;
    ASSERTMSG(*text != u'\0', "*text != L'\\0'");
    if (!*text)
        return 0;
    // A non-zero result means the text was handled there, so it is passed back and nothing goes to
    // the server.
    if (const int32_t handled = CommProcessTextForTarget(text))
        return handled;
    // The message has a single byte for the channel; a larger number would lose its high bits,
    // with 256 becoming 0.
    ASSERTMSG(channel <= 255, "channel <= MAX_BYTE");
    wchar copy[SEND_TEXT_CHARS];
    StrCopy(copy, text, SEND_TEXT_CHARS);
    const MsgChannelText msg = {MSG_CHANNEL_TEXT, copy, static_cast<uint8_t>(channel)};
    // Without a connection the text is dropped, and the result is 0 just as after a send, so a
    // caller cannot tell the two apart.
    if (MsgConn* conn = ChatSendConn())
        MsgSendRaw(conn, sizeof(msg), &msg);
    return 0;
}

void CContext::SendMegaphone(uint32_t itemId, const wchar* text) {
    // Null becomes an empty string here, so the copy has a source in each case and the message
    // carries a valid pointer.
    wchar copy[SEND_TEXT_CHARS];
    StrCopy(copy, text ? text : u"", SEND_TEXT_CHARS);
    const MsgMegaphone msg = {MSG_MEGAPHONE, itemId, copy};
    if (MsgConn* conn = ChatSendConn())
        MsgSendRaw(conn, sizeof(msg), &msg);
    // The account manager runs the cool-down and tells the chat through the
    // character host.
    if (CharClient::CAccountMgr* account = ChatControlledAccount())
        account->StartMegaphoneCooldown();
    else
        LogPrintf(LOG_ERROR, "Chat: a megaphone line without a controlled player (player)");
}

int32_t CContext::SendWhisper(const wchar* userName, const wchar* text) {
    if (!text || !*text || !userName || !*userName)
        return 0;
    if (const int32_t handled = CommProcessTextForTarget(text))
        return handled;
    // The filter is given 199 units of the 200, which leaves the last one for the terminator
    // written below.
    wchar filtered[WHISPER_TEXT_CHARS];
    uint32_t failure = 0;
    ChatTextFilter(filtered, text, WHISPER_TEXT_CHARS - 1, &failure);
    filtered[WHISPER_TEXT_CHARS - 1] = 0;
    wchar portalName[PORTAL_NAME_CHARS];
    PortalMakeLocalUserName(userName, portalName, PORTAL_NAME_CHARS);
    // The id is left zero, so the recipient is named by the portal form of the name alone. No line
    // is added here; the sender sees the whisper when the result record with code 0 arrives in
    // OnPortalRecord.
    GcPortalPresWhisper(PortalCliUser{Guid{}, portalName}, filtered);
    return 0;
}

//============================================================================
// Receiving
//============================================================================

void CContext::AppendPendingText(const wchar* piece) {
    if (!piece || !*piece)
        return;
    const uint32_t chars = StrLen(piece);
    // Bounds what a server can make the client store without sending a header. With 65500 units
    // pending, a piece of 36 still fits and one of 37 discards everything gathered so far.
    if (m_pending.Count() + chars > CHAT_PENDING_TEXT_MAX) {
        LogPrintf(LOG_ERROR, "Chat: a line's text passed %u units before its header; dropped", CHAT_PENDING_TEXT_MAX);
        FreeText(&m_pending);
        return;
    }
    m_pending.AppendSubstring(piece, chars, 0);
}

void CContext::PostPendingText(uint32_t channel, uint32_t type, const wchar* name, const Guid& userId) {
    // The pending text is consumed by every line header, good or bad, so
    // that one broken line never spoils the lines after it.
    TStrBuf<wchar> text;
    text.AppendSubstring(m_pending.Count() ? m_pending.Str() : nullptr, m_pending.Count(), 0);
    FreeText(&m_pending);
    // The server's literals are what players wrote: quoted against markup.
    TextBuffer quoted;
    // Refuses three cases: no text at all, a text that begins with a terminator, and one the
    // quoting cannot handle. From here on only the quoted form is used.
    if (!text.Count() || !text.Str()[0] || !MarkupQuoteCodedLiterals(text.Str(), &quoted, MARKUP_QUOTE_ONE_LINE)) {
        LogPrintf(LOG_ERROR, "Invalid coded string received from server");
        return;
    }
    // The static test must come first, because it is what keeps the channel number within
    // m_channels; the second test covers a static channel without an object.
    if (!ConstChatChannelIsStatic(channel) || !m_channels[channel]) {
        LogPrintf(LOG_ERROR, "Chat: a line for channel %u, which has no channel object; dropped", channel);
        return;
    }
    if (name && *name && !TextValidateLiteral(name)) {
        LogPrintf(LOG_ERROR, "Chat: TextValidateLiteral(rawName) failed for a line's sender; dropped");
        return;
    }
    // A name with a zero id marks an NPC, which has no user to link to. A name with a real id goes
    // on to AddChannelLine below, and so does a line without a name.
    if (name && *name && GuidIsZero(userId)) {
        // An NPC's name comes as a literal: made coded to be linked.
        const wchar* coded = ConstChatLiteral(name);
        if (const wchar* line = EncodeName(coded, quoted.Ptr()))
            m_channels[channel]->AddText(line, type);
        return;
    }
    AddChannelLine(channel, type, quoted.Ptr(), name, userId);
}

// Unpacks a portal record and turns it into a whisper or an error line. The buffer is the storage
// for the unpacking, so it has to live until the last string of the record is used.
void CContext::OnPortalRecord(uint32_t kind, const void* data, uint32_t bytes) {
    TFArray<uint8_t> buffer;
    MsgFieldDef* schema = GamePortalEventSchema(kind);
    const void* record = schema && data && bytes ? MsgUnpackFromBuffer(&buffer, schema, data, bytes) : nullptr;
    if (!record) {
        LogPrintf(LOG_ERROR, "Chat: a whisper record (%u) of %u bytes does not unpack; dropped", kind, bytes);
        return;
    }
    wchar localName[LOCAL_NAME_CHARS];
    if (kind == GC_PORTAL_EVENT_WHISPER) {
        RecordWhisper whisper;
        memcpy(&whisper, record, sizeof(whisper));
        const wchar* name = Literal(whisper.senderName);
        const wchar* text = Literal(whisper.text);
        Guid sender;
        memcpy(&sender, whisper.senderId, sizeof(sender));
        // An empty name is refused because the line needs someone to link to, whereas an empty
        // text passes this test.
        if (!name || !*name || !text) {
            LogPrintf(LOG_ERROR, "Chat: a whisper without a valid sender name or text; dropped");
            return;
        }
        StrCopy(localName, PortalNameSkipScope(name), LOCAL_NAME_CHARS);
        ReceiveWhisper(sender, localName, localName, text, ENCODE_LINKED_NAME_FLAG_INCOMING, 0);
        return;
    }
    // ChatOnEventMessage lets just two kinds through, so what is not a whisper is read as a
    // whisper result.
    RecordWhisperResult result;
    memcpy(&result, record, sizeof(result));
    // Only the low 16 bits decide; the rest of the value is ignored. A result of 0x50BBA gives
    // 0xBBA, which is 3002 and selects RESULT_NO_ACCOUNT.
    const int16_t code = static_cast<int16_t>(result.result & 0xFFFF);
    switch (code) {
        // The whisper went out, so the sender's own copy is shown now, marked as outgoing and
        // under the peer's name and id.
        case 0: {
            const wchar* name = Literal(result.peerName);
            const wchar* text = Literal(result.text);
            Guid peer;
            memcpy(&peer, result.peerId, sizeof(peer));
            if (!name || !*name || !text) {
                LogPrintf(LOG_ERROR, "Chat: a whisper result without a valid peer name or text; dropped");
                return;
            }
            StrCopy(localName, PortalNameSkipScope(name), LOCAL_NAME_CHARS);
            ReceiveWhisper(peer, localName, localName, text, ENCODE_LINKED_NAME_FLAG_OUTGOING, 1);
            return;
        }
        // Errors go to the feedback channel with no name and a zero id, since no one is the
        // sender.
        case RESULT_NO_ACCOUNT:
            AddChannelLine(CHAT_CHANNEL_FEEDBACK, CHAT_MSG_TYPE_ERROR, TextEncodeId(CHAT_TEXT_NO_ACCOUNT), nullptr,
                           Guid{});
            return;
        case RESULT_NOT_ONLINE:
            AddChannelLine(CHAT_CHANNEL_FEEDBACK, CHAT_MSG_TYPE_ERROR, TextEncodeId(CHAT_TEXT_NOT_ONLINE), nullptr,
                           Guid{});
            return;
        default:
            return;
    }
}

void ChatOnEventMessage(const EventInfo* info, const void* data) {
    // The block must hold a whole head before it is copied; this also keeps the subtraction
    // further down from wrapping below zero.
    if (!info || !data || info->bytes < sizeof(EventMessageHead))
        return;
    EventMessageHead head;
    memcpy(&head, data, sizeof(head));
    if (head.code != GC_PORTAL_EVENT_WHISPER && head.code != GC_PORTAL_EVENT_WHISPER_RESULT)
        return;
    CContext* context = ChatContextFromSlot();
    if (!context)
        return;
    // The size stated in the head is not trusted beyond the block: with 40 bytes after the head
    // and a stated size of 64, only 40 are passed on.
    uint32_t bytes = head.bytes;
    if (bytes > info->bytes - sizeof(EventMessageHead))
        bytes = info->bytes - static_cast<uint32_t>(sizeof(EventMessageHead));
    context->OnPortalRecord(head.code, static_cast<const uint8_t*>(data) + sizeof(EventMessageHead), bytes);
}

//============================================================================
// Encoders
//============================================================================

const wchar* EncodeName(const wchar* codedName, const wchar* codedText) {
    // The name and the text may be a server's: no coded text, no line.
    if (!codedName || !TextValidateCoded(codedName)) {
        LogPrintf(LOG_ERROR, "Chat: TextValidateCoded(codedName) failed for a line's speaker; dropped");
        return nullptr;
    }
    if (!codedText || !TextValidateCoded(codedText)) {
        LogPrintf(LOG_ERROR, "Chat: TextValidateCoded(codedText) failed for a line; dropped");
        return nullptr;
    }
    // The link is built as plain text, wrapped, then encoded as a literal, because the line's
    // parameters must be coded text. The link fills the first segment of CHAT_TEXT_LINE and the
    // spoken text the second.
    TStrBuf<wchar> link;
    DataLinkEncodeNpc(&link, codedName);
    TextBuffer codedLink;
    TextEncodeLiteralTo(&codedLink, DataLinkWrapLiteral(link.Str()));
    return TextEncodeIdArgs(CHAT_TEXT_LINE, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, codedLink.Ptr()),
                                             TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1, codedText)});
}

// Builds a player's line much as EncodeName does an NPC's, but from a literal name and a user id.
// It gives null for a zero id, a missing argument or text that fails validation, so callers must
// test the result.
const wchar* EncodeLinkedName(const wchar* rawName, const Guid& userId, const wchar* codedText, uint32_t flags) {
    ASSERTMSG(!GuidIsZero(userId), "!userId.IsZero()");
    ASSERTMSG(rawName, "rawName");
    ASSERTMSG(codedText, "codedText");
    const uint32_t direction = flags & DIRECTION_MASK;
    ASSERTMSG(direction != DIRECTION_MASK, "(flags & DIRECTION_MASK) == 0 || MathIsPow2(flags & DIRECTION_MASK)");
    ASSERTMSG(!(flags & ENCODE_LINKED_NAME_FLAG_WHISPER) || direction,
              "!flags.TestBits(ENCODE_LINKED_NAME_FLAG_WHISPER) || flags.TestBits(DIRECTION_MASK)");
    if (GuidIsZero(userId) || !rawName || !codedText || !TextValidateCoded(codedText))
        return nullptr;
    if (!TextValidateLiteral(rawName)) {
        LogPrintf(LOG_ERROR, "Chat: TextValidateLiteral(rawName) failed; the line is dropped");
        return nullptr;
    }
    TStrBuf<wchar> link;
    DataLinkEncodeUser(&link, rawName, userId);
    TextBuffer codedLink;
    TextEncodeLiteralTo(&codedLink, DataLinkWrapLiteral(link.Str()));
    // Flags of 5 wrap the link in CHAT_TEXT_WHISPER_IN and 6 in CHAT_TEXT_WHISPER_OUT; a direction
    // without the whisper bit leaves it bare. The wrapped form needs its own buffer, because
    // codedLink is still being read while it is written.
    if ((flags & ENCODE_LINKED_NAME_FLAG_WHISPER) && direction) {
        const uint32_t wrapper = direction == ENCODE_LINKED_NAME_FLAG_INCOMING ? CHAT_TEXT_WHISPER_IN
                                                                               : CHAT_TEXT_WHISPER_OUT;
        TextBuffer wrapped;
        TextEncodeIdArgsTo(&wrapped, wrapper, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, codedLink.Ptr())});
        codedLink = std::move(wrapped);
    }
    return TextEncodeIdArgs(CHAT_TEXT_LINE, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, codedLink.Ptr()),
                                             TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1, codedText)});
}

}  // namespace ChatClient

void ChatRegisterMsgs() {
    // The flag makes later calls do nothing, even when several threads arrive at once. The tables
    // handed over have static storage, so they stay valid for as long as the program runs.
    static std::once_flag s_registered;
    std::call_once(s_registered, [] {
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, static_cast<uint32_t>(std::size(ChatClient::SEND)),
                           ChatClient::SEND, static_cast<uint32_t>(std::size(ChatClient::RECV)), ChatClient::RECV);
    });
}
