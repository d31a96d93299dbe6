/*
 * Turns the script trace messages of the game connection into readable lines. Startup installs the
 * create and destroy functions of the module slot and registers the RECV table, which pairs each
 * message layout with a handler. A handler copies the message into a packed struct,
 * ScriptTraceLine formats it by message id, and Print hands the line to chat, or to the error log
 * when there is no chat. The chat is looked up per line, so it may be installed or removed between
 * messages.
 */
#include "Game/Script/ScriptCliContext.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Text/Text.h"
#include "Game/Chat/ChatClientContext.h"
#include "Services/Msg/MsgSchema.h"

#include <cstring>
#include <iterator>
#include <mutex>

namespace ScriptClient {

namespace {

constexpr uint32_t TEXT_LITERAL = 49787;
constexpr uint16_t MSG_STATEMENT = 0x1db;
constexpr uint16_t MSG_CONDITION = 0x1dc;
constexpr uint16_t MSG_CONDITION_BLOCK = 0x1dd;
constexpr uint16_t MSG_HANDLER = 0x1de;
constexpr uint16_t MSG_END = 0x1df;
constexpr uint16_t MSG_SLEEP = 0x1e0;

// A null text gives an empty string, and a longer one is cut after SCRIPT_TRACE_CHARS characters:
// 300 become 244.
std::u16string Bounded(const wchar* text) {
    std::u16string out;
    for (uint32_t i = 0; text && text[i] && i < SCRIPT_TRACE_CHARS; ++i)
        out.push_back(text[i]);
    return out;
}

const char16_t* Truth(uint32_t result) {
    return result ? u"True" : u"False";
}

}  // namespace

// The id alone decides which arguments are read: text is ignored for condition blocks and sleeps,
// value for statements and handlers. MSG_END falls to the default and gives an empty line.
std::u16string ScriptTraceLine(uint16_t msgId, const wchar* text, uint32_t value) {
    switch (msgId) {
        case MSG_STATEMENT:
            return u"    " + Bounded(text);
        case MSG_CONDITION:
            return u"        " + Bounded(text) + u" evaluated " + Truth(value);
        case MSG_CONDITION_BLOCK:
            return std::u16string(u"    Condition block evaluated ") + Truth(value);
        case MSG_HANDLER:
            return u"Handler: " + Bounded(text);
        case MSG_SLEEP: {
            // The value is shown as signed, so 0xFFFFFFFF prints as -1. Digits and the minus sign
            // are ASCII, so each char widens directly to UTF-16.
            const std::string number = std::to_string(static_cast<int32_t>(value));
            return u"    Sleep for " + std::u16string(number.begin(), number.end());
        }
        default:
            return {};
    }
}

namespace {

#pragma pack(push, 1)
// These structs are packed and must keep the field order and widths of the RECV_ tables below:
// here the id is at offset 0, the dword at 2 and the text pointer at 6. Padding would shift every
// field after the id.
struct MsgText {
    uint16_t msgId;
    uint32_t unused;
    const wchar* text;
};
struct MsgTextResult {
    uint16_t msgId;
    uint32_t unused;
    const wchar* text;
    uint8_t result;
};
struct MsgResult {
    uint16_t msgId;
    uint32_t unused;
    uint8_t result;
};
struct MsgValue {
    uint16_t msgId;
    uint32_t unused;
    uint32_t value;
};
#pragma pack(pop)

template <typename T>
T Read(const void* msg) {
    T message;
    // Copying avoids reading a multi-byte field through a pointer that may not be aligned for it.
    memcpy(&message, msg, sizeof(message));
    return message;
}

void Print(const std::u16string& line) {
    ChatClient::IContext* chat = ChatClientContext();
    if (!chat) {
        LogPrintf(LOG_ERROR, "Script: no chat for the trace line %S", line.c_str());
        return;
    }
    // The line travels as a string parameter of a text id rather than as encoded text itself, so
    // markup in a script's name stays literal.
    chat->AddChannelText(SCRIPT_TRACE_CHAT_CHANNEL, TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(7, line.c_str())}));
}

int32_t RecvText(uintptr_t, void* msg) {
    const auto m = Read<MsgText>(msg);
    Print(ScriptTraceLine(m.msgId, m.text, 0));
    return 1;
}

int32_t RecvTextResult(uintptr_t, void* msg) {
    const auto m = Read<MsgTextResult>(msg);
    Print(ScriptTraceLine(m.msgId, m.text, m.result));
    return 1;
}

int32_t RecvResult(uintptr_t, void* msg) {
    const auto m = Read<MsgResult>(msg);
    Print(ScriptTraceLine(m.msgId, nullptr, m.result));
    return 1;
}

// The end message has no line, but its handler still accepts it so that the messages behind it are
// processed.
int32_t RecvEnd(uintptr_t, void*) {
    return 1;
}

int32_t RecvValue(uintptr_t, void* msg) {
    const auto m = Read<MsgValue>(msg);
    Print(ScriptTraceLine(m.msgId, nullptr, m.value));
    return 1;
}

constexpr MsgFieldDef F(uint32_t type, uint32_t param = 0) {
    return MsgFieldDef{type, u"", param, nullptr, 0, 0};
}

MsgFieldDef RECV_STATEMENT[] = {F(MP_MSGID, MSG_STATEMENT), F(MP_DWORD), F(MP_STRING, SCRIPT_TRACE_CHARS), F(MP_END)};
MsgFieldDef RECV_CONDITION[] = {F(MP_MSGID, MSG_CONDITION), F(MP_DWORD), F(MP_STRING, SCRIPT_TRACE_CHARS),
                                F(MP_BYTE), F(MP_END)};
MsgFieldDef RECV_CONDITION_BLOCK[] = {F(MP_MSGID, MSG_CONDITION_BLOCK), F(MP_DWORD), F(MP_BYTE), F(MP_END)};
MsgFieldDef RECV_HANDLER[] = {F(MP_MSGID, MSG_HANDLER), F(MP_DWORD), F(MP_STRING, SCRIPT_TRACE_CHARS), F(MP_END)};
MsgFieldDef RECV_END[] = {F(MP_MSGID, MSG_END), F(MP_DWORD), F(MP_END)};
MsgFieldDef RECV_SLEEP[] = {F(MP_MSGID, MSG_SLEEP), F(MP_DWORD), F(MP_DWORD), F(MP_END)};

// Each handler must read the struct that matches its table. Statement and handler messages share
// RecvText because their layouts are equal; the id passed on tells their lines apart.
const MsgRecvDef RECV[] = {
    {RECV_STATEMENT, RecvText}, {RECV_CONDITION, RecvTextResult}, {RECV_CONDITION_BLOCK, RecvResult},
    {RECV_HANDLER, RecvText},   {RECV_END, RecvEnd},              {RECV_SLEEP, RecvValue},
};

StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_SCRIPT_CLIENT, ScriptClientContextCreate);
    PropSetDestroyFunc(PROP_SLOT_SCRIPT_CLIENT, ScriptClientContextDestroy);
    ScriptClientRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_SCRIPT, "Game.Script.Client", Startup);

}  // namespace

}  // namespace ScriptClient

void* ScriptClientContextCreate() {
    // The cast to IContext comes before the conversion to void*, because ScriptClientContext() and
    // the destroy function cast the slot's pointer back to that same type.
    return static_cast<ScriptClient::IContext*>(MEM_NEW(MEM_ARENA_DEFAULT, 128, ScriptClient::CContext)());
}

void ScriptClientContextDestroy(void* context) {
    MemDelete(static_cast<ScriptClient::CContext*>(static_cast<ScriptClient::IContext*>(context)));
}

void ScriptClientRegisterMsgs() {
    static std::once_flag s_registered;
    std::call_once(s_registered, [] {
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, 0, nullptr, static_cast<uint32_t>(std::size(ScriptClient::RECV)),
                           ScriptClient::RECV);
    });
}
