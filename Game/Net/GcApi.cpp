/*
 * Starts, polls and stops the connection layer and carries events in both directions. GcApiInit
 * keeps the active event context and creates the poll group; GcPostEvent and GcPostEventParts then
 * post to that context, while OnMessage hands incoming events to the server code and pumps the
 * transactions. These functions share the file's static state, which GcApiInit sets up and
 * GcApiDestroy clears again. GcApiPoll drives timeouts and held-back sends, and
 * GcApiUpdateLoggedIn keeps a cached flag that is posted only when it changes.
 */
#include "Game/Net/GcApi.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Event/Event.h"
#include "Game/Net/GcAuthServer.h"
#include "Game/Net/GcInternal.h"
#include "Game/Net/GcPortal.h"
#include "Game/Net/GcTrans.h"
#include "Game/Net/NetMon.h"
#include "Services/Msg/MsgConn.h"
#include "Services/Msg/MsgSchema.h"

namespace {

// The poll group's pass period.
constexpr uint32_t GC_POLL_PERIOD_MS = 50;
// Connection events are handled before the client's own handlers.
constexpr int32_t GC_EVENT_PRIORITY = 1000;

Event::CContext* s_eventContext;
MsgQueue* s_pollGroup;
bool s_initialized;
uint32_t s_loggedIn;

// Reads an event as a head followed by its payload. The byte count in the head is cut to what
// follows it: a head that claims 100 bytes with 40 behind it passes on 40.
void OnMessage(const EventInfo* info, const void* data) {
    if (info->bytes < sizeof(EventMessageHead))
        return;
    const EventMessageHead* head = static_cast<const EventMessageHead*>(data);
    const uint8_t* payload = static_cast<const uint8_t*>(data) + sizeof(EventMessageHead);
    uint32_t bytes = head->bytes;
    if (bytes > info->bytes - sizeof(EventMessageHead))
        bytes = info->bytes - sizeof(EventMessageHead);
    if (head->code == GC_EVENT_PORTAL_STATE) {
        if (info->stop)
            *info->stop = 1;
        GcApiUpdateLoggedIn();
        return;
    }
    if (GcSrvOnEvent(head->code, head->word, payload, bytes)) {
        if (info->stop)
            *info->stop = 1;
        GcTransPump();
    }
}

}  // namespace

void GcSetEventContext(Event::CContext* context) {
    s_eventContext = context;
}

int GcPostEvent(uint32_t code, const void* data, uint32_t bytes, uint32_t word) {
    return EventPostToContext(s_eventContext, word, code, bytes, data);
}

int GcPostEventParts(uint32_t code, uint32_t count, const void* const* data, const uint32_t* sizes, uint32_t word) {
    return EventPostToContext(s_eventContext, word, code, count, data, sizes);
}

MsgQueue* GcGetPollGroup() {
    return s_pollGroup;
}

void GcApiUpdateLoggedIn() {
    uint8_t userId[16];
    GcApiGetPortalUserId(userId);
    // A login that ended without the account's configuration data (a time-
    // out, a server that never sent them) is no login.
    const uint32_t loggedIn =
        (!GcIdIsZero(userId) && GcAuthIsLoggedIn() && GcAccountGetConfigDataError() != CLIENT_ERR_PENDING) ? 1 : 0;
    if (loggedIn == s_loggedIn)
        return;
    // Stored before the event is posted, so a handler that calls GcApiIsLoggedIn sees the new
    // value.
    s_loggedIn = loggedIn;
    GcPostEvent(GC_API_EVENT_LOGGED_IN, &loggedIn, sizeof(loggedIn));
}

uint32_t GcApiIsLoggedIn() {
    return s_loggedIn;
}

void GcApiInit(uint16_t port) {
    ASSERTMSG(!s_initialized, "!s_initialized");
    if (s_initialized)
        return;
    s_initialized = true;
    // The context and the poll group come before the registrations and the connection start,
    // because GcPostEvent and GcGetPollGroup hand out these statics.
    s_eventContext = EventContextGetActive();
    s_pollGroup = MsgQueueCreate(GC_POLL_PERIOD_MS);
    s_loggedIn = 0;
    GcAccountReset();
    GcAuthRegister();
    GcGameRegister();
    GcConnInit(port);
    if (const wchar* authServer = GcGetAuthServer(); authServer && authServer[0])
        GcConnSetAuthServer(authServer);
    EventRegister(EVENT_MESSAGE, OnMessage, GC_EVENT_PRIORITY);
    GcPortalInit();
    if (NetMonIsSwitchedOn())
        NetMonOpen();
    GcAccountLoadDatacenterRecord();
    GcClientConnInstall(true);
}

void GcApiDestroy() {
    if (!s_initialized)
        return;
    GcClientConnInstall(false);
    GcTransDeleteAll();
    // A queue that is not due yet (wait above 0) is flushed too, unlike in GcApiPoll, because the
    // connections are closed next.
    if (MsgQueueGetWait(s_pollGroup) >= 0)
        MsgQueueFlush(s_pollGroup);
    GcSrvDisconnectAll();
    GcConnShutdown();
    GcPortalShutdown();
    NetMonStopTimer();
    GcSrvDestroyAll();
    GcConnDestroy();
    GcAuthUnregister();
    GcGameUnregister();
    GcAuthReset();
    GcGameReset();
    NetMonClose();
    EventUnregister(EVENT_MESSAGE, OnMessage);
    // Destroyed after the connections, which are attached to it through GcGetPollGroup.
    MsgQueueDestroy(s_pollGroup);
    s_pollGroup = nullptr;
    s_eventContext = nullptr;
    s_loggedIn = 0;
    s_initialized = false;
}

void GcApiPoll() {
    if (!s_pollGroup)
        return;
    NetMonPoll();
    GcTransCheckTimeout();
    const int32_t wait = MsgQueueGetWait(s_pollGroup);
    // A wait of 0 is due now and a positive one is left for a later frame.
    if (wait == 0)
        MsgQueueFlush(s_pollGroup);
    else if (wait < 0)
        MsgScratchRecycle(MsgPropGet());
}

void GcApiCancelKind(uint32_t kind) {
    // The mask turns 0xFFFFFFFF into 0xFFFF, so a caller cannot reach the value GcApiLogout passes
    // to cancel everything.
    GcTransCancel(kind & 0xFFFF);
    GcTransPump();
}

void GcApiLogout() {
    GcTransCancel(0xFFFFFFFFu);
    GcTransPump();
    // Each logout goes once: a second call finds neither session logged in.
    if (GcAuthIsLoggedIn())
        GcAuthLogout(0);
    uint8_t userId[16];
    GcApiGetPortalUserId(userId);
    if (!GcIdIsZero(userId))
        GcPortalLogout();
    GcAccountReset();
    // Comes last, so that the flag is judged after both logouts and the account reset.
    GcApiUpdateLoggedIn();
}

void GcApiSetLanguage(uint32_t language) {
    GcAuthSetOption(language);
}
