/*
 * Sends the player's tournament request to the game server and passes the server's result on to
 * registered observers. Start-up sets the slot's create and destroy functions and registers the
 * message tables, which lead an incoming result to RecvResult and from there to the current
 * context. Results are not stored, so an observer hears just those that arrive while it is
 * registered.
 */
#include "Game/Tournament/TournamentClientContext.h"

#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Net/GcApi.h"
#include "Services/Msg/MsgPack.h"
#include "Services/Msg/MsgSchema.h"

#include <cstring>
#include <iterator>
#include <mutex>

namespace TournamentClient {

CContext::~CContext() {
    // Observers that stayed are forgotten with the context.
    while (!m_notify.IsEmpty())
        m_notify.Erase(m_notify.Head());
}

void CContext::SendTournamentRequest() {
    // The id goes out low byte first; the fixed 0 is its high byte and holds as long as the id
    // stays below 0x100.
    const uint8_t wire[2] = {static_cast<uint8_t>(TOURNAMENT_MSG_REQUEST), 0};
    if (MsgConn* conn = GcApiGetGameConn())
        MsgSendRaw(conn, sizeof(wire), wire);
    else
        LogPrintf(LOG_ERROR, "Tournament: no game connection for the request");
}

void CContext::NotifyTournamentResult(uint32_t result) {
    m_notify.Notify(&ITournamentContextNotify::OnTournamentResult, result);
}

void CContext::AddNotify(ITournamentContextNotify* notify) {
    // An observer may be registered once at a time; a second entry would also outlive a single
    // RemoveNotify.
    ASSERTMSG(!m_notify.Find(notify).IsValid(), "!iterator.IsValid()");
    m_notify.InsertAfter(notify, nullptr);
}

void CContext::RemoveNotify(ITournamentContextNotify* notify) {
    TagListIterator iterator = m_notify.Find(notify);
    ASSERTMSG(iterator.IsValid(), "iterator.IsValid()");
    m_notify.Erase(iterator);
}

namespace {

#pragma pack(push, 1)
// Mirrors the fields of RECV_RESULT. Packing puts result at offset 2, right behind the id, instead
// of at 4.
struct MsgResult {
    uint16_t msgId;
    uint32_t result;
};
#pragma pack(pop)

int32_t RecvResult(uintptr_t, void* msg) {
    MsgResult message;
    memcpy(&message, msg, sizeof(message));
    if (IContext* context = TournamentClientContext())
        context->NotifyTournamentResult(message.result);
    else
        LogPrintf(LOG_ERROR, "Tournament: message 0x%x arrived without the module's context", message.msgId);
    return 1;
}

constexpr MsgFieldDef F(uint32_t type, uint32_t param = 0) {
    return MsgFieldDef{type, u"", param, nullptr, 0, 0};
}

MsgFieldDef SEND_REQUEST[] = {F(MP_MSGID, TOURNAMENT_MSG_REQUEST), F(MP_END)};
MsgFieldDef RECV_RESULT[] = {F(MP_MSGID, TOURNAMENT_MSG_RESULT), F(MP_DWORD), F(MP_END)};
MsgFieldDef* const SEND[] = {SEND_REQUEST};
const MsgRecvDef RECV[] = {{RECV_RESULT, RecvResult}};

StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_TOURNAMENT_CLIENT, TournamentClientContextCreate);
    PropSetDestroyFunc(PROP_SLOT_TOURNAMENT_CLIENT, TournamentClientContextDestroy);
    TournamentClientRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_TOURNAMENT, "Game.Tournament.Client", Startup);

}  // namespace

}  // namespace TournamentClient

void* TournamentClientContextCreate() {
    // The slot is read back as an IContext pointer, so the conversion to that base has to come
    // before the one to void. The destroy function undoes the two casts in reverse order.
    return static_cast<TournamentClient::IContext*>(
        MEM_NEW(MEM_ARENA_DEFAULT, 128, TournamentClient::CContext)());
}

void TournamentClientContextDestroy(void* context) {
    MemDelete(static_cast<TournamentClient::CContext*>(static_cast<TournamentClient::IContext*>(context)));
}

void TournamentClientRegisterMsgs() {
    static std::once_flag s_registered;
    // Start-up and the test fixture both call this, and the flag keeps the tables from being
    // registered twice.
    std::call_once(s_registered, [] {
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, static_cast<uint32_t>(std::size(TournamentClient::SEND)),
                           TournamentClient::SEND, static_cast<uint32_t>(std::size(TournamentClient::RECV)),
                           TournamentClient::RECV);
    });
}
