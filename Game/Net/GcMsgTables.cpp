/*
 * Holds the message schemas of the game and authentication connections as static tables and hands
 * them to the message layer's channels. Two forms sit side by side: word arrays wrapped in send
 * and receive rows, and field lists for the portal messages. The getters expose the very tables
 * that the register functions pass on, so a caller can compare or mirror them. The game and portal
 * tables share the MSG_PROTOCOL_GAME channel but register separately, the portal ones from a
 * start-up initialiser. Received messages go to GcGameOnMessage or GcAuthOnMessage, except the
 * portal result, whose handler can be swapped at run time.
 */
#include "Game/Net/GcMsgTables.h"

#include "Core/Common/Startup.h"
#include "Game/Net/GcInternal.h"
#include "Game/Net/GcMsgs.h"

#include <atomic>
#include <cstddef>
#include <iterator>
#include <mutex>

namespace {

// Game server (protocol 0).
constexpr uint32_t GAME_SEND_00[] = {0x1};
// The number in an array's name is its row in the table, not its message id: GAME_RECV_02 is the
// third row received and carries id 0x1E5.
constexpr uint32_t GAME_SEND_01[] = {0x2, 0x404};
constexpr uint32_t GAME_RECV_00[] = {0x1, 0x204, 0x204, 0x204, 0x204};
constexpr uint32_t GAME_RECV_01[] = {0x2, 0x204, 0x80017};
constexpr uint32_t GAME_RECV_02[] = {0x1E5, 0x404, 0x204, 0x204, 0x204, 0x204};
constexpr uint32_t GAME_RECV_03[] = {0x3};
constexpr uint32_t GAME_RECV_04[] = {0x4, 0x404};
constexpr uint32_t GAME_RECV_05[] = {0x5, 0x404};

// Authentication server (protocol 3).
constexpr uint32_t AUTH_SEND_00[] = {0x0, 0x404};
// A new message needs both an array here and a row in the table below, since an array without a
// row is not registered. Row order, ids and words are pinned by the table test, so its expected
// values change along with them.
constexpr uint32_t AUTH_SEND_01[] = {0x1, 0x2017, 0x2017};
constexpr uint32_t AUTH_SEND_02[] = {0x2, 0x404, 0x1005};
constexpr uint32_t AUTH_SEND_03[] = {0xF, 0x5C0B, 0x6, 0x1005};
constexpr uint32_t AUTH_SEND_04[] = {0x1E, 0x404, 0x404, 0x1A17};
constexpr uint32_t AUTH_SEND_05[] = {0x35, 0x404, 0x404, 0x4017, 0x1409};
constexpr uint32_t AUTH_SEND_06[] = {0x3, 0x404, 0x1005, 0x4017, 0x1A17};
constexpr uint32_t AUTH_SEND_07[] = {0x15, 0x404};
constexpr uint32_t AUTH_SEND_08[] = {0x32, 0x404};
constexpr uint32_t AUTH_SEND_09[] = {0x36, 0x404, 0x404, 0x1409, 0x4017};
constexpr uint32_t AUTH_SEND_10[] = {0x5, 0x404, 0x1005, 0x1005, 0x1417};
constexpr uint32_t AUTH_SEND_11[] = {0xC, 0x404};
constexpr uint32_t AUTH_SEND_12[] = {0x22, 0x404};
constexpr uint32_t AUTH_SEND_13[] = {0x20, 0x404, 0x2000B, 0x6};
constexpr uint32_t AUTH_SEND_14[] = {0x21, 0x404, 0x404};
constexpr uint32_t AUTH_SEND_15[] = {0x26, 0x104};
constexpr uint32_t AUTH_SEND_16[] = {0x28, 0x404, 0x1C17, 0x1C17, 0x2017, 0x2017, 0xC17, 0x1C17, 0x1C17};
constexpr uint32_t AUTH_SEND_17[] = {0x7, 0x404, 0x1417};
constexpr uint32_t AUTH_SEND_18[] = {0x8, 0x404, 0x1005, 0x1417};
constexpr uint32_t AUTH_SEND_19[] = {0x9, 0x404, 0x1417, 0x2000B, 0x6};
constexpr uint32_t AUTH_SEND_20[] = {0xA, 0x404, 0x1417};
constexpr uint32_t AUTH_SEND_21[] = {0x2A, 0x404, 0x1417, 0x1417};
constexpr uint32_t AUTH_SEND_22[] = {0x31, 0x404};
constexpr uint32_t AUTH_SEND_23[] = {0xB, 0x404, 0x404, 0x404, 0x404};
constexpr uint32_t AUTH_SEND_24[] = {0x29, 0x404, 0x404, 0x404, 0x404, 0x404};
constexpr uint32_t AUTH_SEND_25[] = {0xD, 0x404};
constexpr uint32_t AUTH_SEND_26[] = {0x16, 0x404};
constexpr uint32_t AUTH_SEND_27[] = {0x23, 0x404};
constexpr uint32_t AUTH_SEND_28[] = {0x10, 0x404};
constexpr uint32_t AUTH_SEND_29[] = {0x14, 0x404, 0x404, 0x4017, 0x4017, 0x10017};
constexpr uint32_t AUTH_SEND_30[] = {0x1C, 0x404, 0x1A17};
// Ids are separate for each direction. Id 0x1E is sent with three field commands (AUTH_SEND_04)
// but received with none (AUTH_RECV_19), so a schema is identified by direction and id together.
constexpr uint32_t AUTH_RECV_00[] = {0x0, 0x404};
constexpr uint32_t AUTH_RECV_01[] = {0x1, 0x404};
constexpr uint32_t AUTH_RECV_02[] = {0x3, 0x404, 0x204, 0x204, 0x204, 0x204};
constexpr uint32_t AUTH_RECV_03[] = {0x4, 0x404, 0x80017};
constexpr uint32_t AUTH_RECV_04[] = {0x11, 0x404, 0x1005, 0x1005, 0x404, 0x404, 0x404, 0x404, 0x2005, 0x1901B, 0x6,
                                     0x2005};
constexpr uint32_t AUTH_RECV_05[] = {0x16, 0x404, 0x4000B, 0x6};
constexpr uint32_t AUTH_RECV_06[] = {0x5, 0x404, 0x1C17, 0x1C17, 0x2017, 0x2017, 0xC17, 0x1C17, 0x1C17};
constexpr uint32_t AUTH_RECV_07[] = {0xE, 0x404, 0x404, 0x101B, 0x6};
constexpr uint32_t AUTH_RECV_08[] = {0x18, 0x404, 0x1901B, 0x6};
constexpr uint32_t AUTH_RECV_09[] = {0x27, 0x404, 0x204, 0x204, 0x204, 0x204, 0x2005};
constexpr uint32_t AUTH_RECV_10[] = {0x25, 0x404, 0x204, 0x204, 0x204, 0x204};
constexpr uint32_t AUTH_RECV_11[] = {0x7, 0x404, 0x1005, 0x404, 0x1417, 0x2000B, 0x6};
constexpr uint32_t AUTH_RECV_12[] = {0x28, 0x404, 0x1005, 0x404, 0x1417, 0x2000B, 0x6};
constexpr uint32_t AUTH_RECV_13[] = {0x1A, 0x404, 0x40C, 0x104, 0x104};
constexpr uint32_t AUTH_RECV_14[] = {0x9, 0x404, 0x404, 0x404, 0x404, 0x1C05, 0x404};
constexpr uint32_t AUTH_RECV_15[] = {0x8, 0x404, 0x404, 0x1C05, 0x204, 0x204, 0x204, 0x204};
constexpr uint32_t AUTH_RECV_16[] = {0x1B, 0x404, 0x404, 0x404, 0x204, 0x204, 0x204, 0x204};
constexpr uint32_t AUTH_RECV_17[] = {0x17, 0x10000B, 0x6};
constexpr uint32_t AUTH_RECV_18[] = {0x2, 0x404, 0x404};
constexpr uint32_t AUTH_RECV_19[] = {0x1E};
constexpr uint32_t AUTH_RECV_20[] = {0x20, 0x404, 0x404, 0x404, 0x404, 0x404, 0x404};
constexpr uint32_t AUTH_RECV_21[] = {0x1F};

// Each row pairs an array with its length in words, and that length includes the id. GAME_SEND_01
// therefore counts 2: the id 0x2 and one field command, 0x404. Code that wants only the fields
// starts at cmds + 1 and still ends at cmds + count.
const MsgCmdSendDef GAME_SEND[] = {
    MsgCmdSend(GAME_SEND_00),
    MsgCmdSend(GAME_SEND_01),
};
// All rows name the same handler, so one function receives every message of this table.
const MsgCmdRecvDef GAME_RECV[] = {
    MsgCmdRecv(GAME_RECV_00, GcGameOnMessage),
    MsgCmdRecv(GAME_RECV_01, GcGameOnMessage),
    MsgCmdRecv(GAME_RECV_02, GcGameOnMessage),
    MsgCmdRecv(GAME_RECV_03, GcGameOnMessage),
    MsgCmdRecv(GAME_RECV_04, GcGameOnMessage),
    MsgCmdRecv(GAME_RECV_05, GcGameOnMessage),
};

const MsgCmdSendDef AUTH_SEND[] = {
    MsgCmdSend(AUTH_SEND_00),
    MsgCmdSend(AUTH_SEND_01),
    MsgCmdSend(AUTH_SEND_02),
    MsgCmdSend(AUTH_SEND_03),
    MsgCmdSend(AUTH_SEND_04),
    MsgCmdSend(AUTH_SEND_05),
    MsgCmdSend(AUTH_SEND_06),
    MsgCmdSend(AUTH_SEND_07),
    MsgCmdSend(AUTH_SEND_08),
    MsgCmdSend(AUTH_SEND_09),
    MsgCmdSend(AUTH_SEND_10),
    MsgCmdSend(AUTH_SEND_11),
    MsgCmdSend(AUTH_SEND_12),
    MsgCmdSend(AUTH_SEND_13),
    MsgCmdSend(AUTH_SEND_14),
    MsgCmdSend(AUTH_SEND_15),
    MsgCmdSend(AUTH_SEND_16),
    MsgCmdSend(AUTH_SEND_17),
    MsgCmdSend(AUTH_SEND_18),
    MsgCmdSend(AUTH_SEND_19),
    MsgCmdSend(AUTH_SEND_20),
    MsgCmdSend(AUTH_SEND_21),
    MsgCmdSend(AUTH_SEND_22),
    MsgCmdSend(AUTH_SEND_23),
    MsgCmdSend(AUTH_SEND_24),
    MsgCmdSend(AUTH_SEND_25),
    MsgCmdSend(AUTH_SEND_26),
    MsgCmdSend(AUTH_SEND_27),
    MsgCmdSend(AUTH_SEND_28),
    MsgCmdSend(AUTH_SEND_29),
    MsgCmdSend(AUTH_SEND_30),
};
// Registration does not copy the word arrays: the channel's entries point at these very words, so
// the arrays must keep static lifetime.
const MsgCmdRecvDef AUTH_RECV[] = {
    MsgCmdRecv(AUTH_RECV_00, GcAuthOnMessage),
    MsgCmdRecv(AUTH_RECV_01, GcAuthOnMessage),
    MsgCmdRecv(AUTH_RECV_02, GcAuthOnMessage),
    MsgCmdRecv(AUTH_RECV_03, GcAuthOnMessage),
    MsgCmdRecv(AUTH_RECV_04, GcAuthOnMessage),
    MsgCmdRecv(AUTH_RECV_05, GcAuthOnMessage),
    MsgCmdRecv(AUTH_RECV_06, GcAuthOnMessage),
    MsgCmdRecv(AUTH_RECV_07, GcAuthOnMessage),
    MsgCmdRecv(AUTH_RECV_08, GcAuthOnMessage),
    MsgCmdRecv(AUTH_RECV_09, GcAuthOnMessage),
    MsgCmdRecv(AUTH_RECV_10, GcAuthOnMessage),
    MsgCmdRecv(AUTH_RECV_11, GcAuthOnMessage),
    MsgCmdRecv(AUTH_RECV_12, GcAuthOnMessage),
    MsgCmdRecv(AUTH_RECV_13, GcAuthOnMessage),
    MsgCmdRecv(AUTH_RECV_14, GcAuthOnMessage),
    MsgCmdRecv(AUTH_RECV_15, GcAuthOnMessage),
    MsgCmdRecv(AUTH_RECV_16, GcAuthOnMessage),
    MsgCmdRecv(AUTH_RECV_17, GcAuthOnMessage),
    MsgCmdRecv(AUTH_RECV_18, GcAuthOnMessage),
    MsgCmdRecv(AUTH_RECV_19, GcAuthOnMessage),
    MsgCmdRecv(AUTH_RECV_20, GcAuthOnMessage),
    MsgCmdRecv(AUTH_RECV_21, GcAuthOnMessage),
};

// The portal context's messages (protocol 0, first schema form).
MsgFieldDef PORTAL_SEND_RESERVED[] = {
    {MP_MSGID, u"", Gc::GC_PORTAL_MSG_RESERVED, nullptr, 0, 0},
    {MP_DWORD, u"value", 0, nullptr, 0, 0},
    {MP_BYTES16, u"first", 0, nullptr, 0, 0},
    {MP_BYTES16, u"second", 0, nullptr, 0, 0},
    {MP_BUFFER_VAR_SMALL, u"data", 120, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
// The list is passed around as a bare pointer with no length, so the MP_END row is what marks its
// end. The MP_MSGID row in front carries the message id in its third member.
MsgFieldDef PORTAL_SEND_REPRESENT_GUILD[] = {
    {MP_MSGID, u"", Gc::GC_PORTAL_MSG_REPRESENT_GUILD, nullptr, 0, 0},
    {MP_BYTES16, u"guildId", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef PORTAL_SEND_LOOKING_FOR_GROUP[] = {
    {MP_MSGID, u"", Gc::GC_PORTAL_MSG_LOOKING_FOR_GROUP, nullptr, 0, 0},
    {MP_BYTE, u"lookingForGroup", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
MsgFieldDef PORTAL_SEND_CREATE_SQUAD[] = {
    {MP_MSGID, u"", Gc::GC_PORTAL_MSG_CREATE_SQUAD, nullptr, 0, 0},
    {MP_DWORD, u"requestId", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};
// The four words after requestId form one error value, in the order error, product, module, line.
// The fields have to follow the layout of Gc::MsgPortalRequestResult, because the handler reads
// the unpacked message as that record.
MsgFieldDef PORTAL_RECV_REQUEST_RESULT[] = {
    {MP_MSGID, u"", Gc::GC_PORTAL_MSG_REQUEST_RESULT, nullptr, 0, 0},
    {MP_DWORD, u"requestId", 0, nullptr, 0, 0},
    {MP_WORD, u"error", 0, nullptr, 0, 0},
    {MP_WORD, u"product", 0, nullptr, 0, 0},
    {MP_WORD, u"module", 0, nullptr, 0, 0},
    {MP_WORD, u"line", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};

// Shared between whoever installs the handler and whoever dispatches message 446, hence atomic.
// Its null start value is a constant initialisation, so it is in place before any start-up
// initialiser runs.
std::atomic<MsgRecvHandler> s_portalResultHandler{nullptr};

// Forwards message 446 to the installed handler and returns that handler's result. The registered
// table can then stay constant while the handler comes and goes.
int32_t GcGameOnPortalResult(uintptr_t userWord, void* msg) {
    // The pointer is loaded once into a local, so the null test and the call see the same value
    // even if the handler is cleared in between. A dispatch that has already loaded the old
    // handler still calls it after the clearing. The acquire pairs with the release in
    // GcMsgSetPortalResultHandler, which makes data written before the installation visible to the
    // handler.
    const MsgRecvHandler handler = s_portalResultHandler.load(std::memory_order_acquire);
    // Without a handler the message is dropped but still reported as 1, the same result the test's
    // handler gives for a message it took.
    return handler ? handler(userWord, msg) : 1;
}

// Holds only pointers, one per message, so the count given at registration is the number of
// messages and not of fields.
MsgFieldDef* const PORTAL_SEND[] = {
    PORTAL_SEND_RESERVED,
    PORTAL_SEND_REPRESENT_GUILD,
    PORTAL_SEND_LOOKING_FOR_GROUP,
    PORTAL_SEND_CREATE_SQUAD,
};
// Names the forwarding function and not the real handler, which may be installed long after this
// row has been registered.
const MsgRecvDef PORTAL_RECV[] = {
    {PORTAL_RECV_REQUEST_RESULT, GcGameOnPortalResult},
};

// Runs the same guarded registration that other callers use, so an explicit call later finds the
// work done. It returns no exit function, as nothing is undone at shutdown.
StartupExitFn PortalSchemasStartup() {
    GcMsgRegisterPortal();
    return nullptr;
}
STARTUP_INIT(STARTUP_GAME_NET_SCHEMAS, "Game.Net.PortalSchemas", PortalSchemasStartup);

}  // namespace

// Writes the row count through the pointer without testing it, so count must not be null. The
// table is static: callers neither free it nor need to copy it.
const MsgCmdSendDef* GcMsgGetGameSendTable(uint32_t* count) {
    *count = static_cast<uint32_t>(std::size(GAME_SEND));
    return GAME_SEND;
}
const MsgCmdRecvDef* GcMsgGetGameRecvTable(uint32_t* count) {
    *count = static_cast<uint32_t>(std::size(GAME_RECV));
    return GAME_RECV;
}
const MsgCmdSendDef* GcMsgGetAuthSendTable(uint32_t* count) {
    *count = static_cast<uint32_t>(std::size(AUTH_SEND));
    return AUTH_SEND;
}
const MsgCmdRecvDef* GcMsgGetAuthRecvTable(uint32_t* count) {
    *count = static_cast<uint32_t>(std::size(AUTH_RECV));
    return AUTH_RECV;
}

// The once flag belongs to this function alone, so registering one table set never marks another
// as done. Threads that call at the same time wait until the first has finished, and each caller
// returns with the schemas in place.
void GcMsgRegisterAuth() {
    static std::once_flag s_registered;
    std::call_once(s_registered, [] {
        MsgChannelRegisterCmds(MSG_PROTOCOL_AUTH, 0, AUTH_SEND, static_cast<uint32_t>(std::size(AUTH_SEND)), AUTH_RECV,
                               static_cast<uint32_t>(std::size(AUTH_RECV)));
    });
}

// Adds to the channel that GcMsgRegisterPortal also fills. Neither function calls the other, so
// code that needs both sets has to see that both have run.
void GcMsgRegisterGame() {
    static std::once_flag s_registered;
    std::call_once(s_registered, [] {
        MsgChannelRegisterCmds(MSG_PROTOCOL_GAME, 0, GAME_SEND, static_cast<uint32_t>(std::size(GAME_SEND)), GAME_RECV,
                               static_cast<uint32_t>(std::size(GAME_RECV)));
    });
}

MsgFieldDef* const* GcMsgGetPortalSendSchemas(uint32_t* count) {
    *count = static_cast<uint32_t>(std::size(PORTAL_SEND));
    return PORTAL_SEND;
}
const MsgRecvDef* GcMsgGetPortalRecvTable(uint32_t* count) {
    *count = static_cast<uint32_t>(std::size(PORTAL_RECV));
    return PORTAL_RECV;
}

void GcMsgRegisterPortal() {
    static std::once_flag s_registered;
    std::call_once(s_registered, [] {
        // This call takes each count before its table, the reverse of MsgChannelRegisterCmds
        // above.
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, static_cast<uint32_t>(std::size(PORTAL_SEND)), PORTAL_SEND,
                           static_cast<uint32_t>(std::size(PORTAL_RECV)), PORTAL_RECV);
    });
}

// Replaces the previous handler, with no list or chaining. Null uninstalls it, and the release
// store publishes what the caller set up beforehand.
void GcMsgSetPortalResultHandler(MsgRecvHandler handler) {
    s_portalResultHandler.store(handler, std::memory_order_release);
}
