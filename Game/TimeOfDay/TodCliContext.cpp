/*
 * Runs a game clock from server messages and turns it into a daylight level. A set-time message
 * goes through RecvSetTime to SetTime, which replaces time and rate; Advance then adds scaled real
 * time between messages. Both recompute the clock and end in ApplyDaylight, which passes the level
 * to the installed host. The context is reached through a property slot, so Startup registers its
 * create and destroy functions along with the message table.
 */
#include "Game/TimeOfDay/TodCliContext.h"

#include "Core/Basics/Math.h"
#include "Core/Common/PropContext.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Map.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Services/Msg/MsgSchema.h"

#include <cmath>
#include <cstring>
#include <iterator>
#include <mutex>

namespace TimeOfDayClient {

namespace {

constexpr uint32_t TOD_MEM_CATEGORY = 131;

class CBuiltInHost final : public ITodHost {};
CBuiltInHost s_builtInHost;
// Never null, so callers use it unchecked. It is not owned: an installed host must outlive its use
// here.
ITodHost* s_host = &s_builtInHost;

// A range of clock seconds, both ends included; wraps past midnight when
// the start lies after the end.
bool InRange(uint32_t s, uint32_t a, uint32_t b) {
    return a <= b ? (s >= a && s <= b) : (s >= a || s <= b);
}

constexpr uint32_t Hours(uint32_t h) {
    return h * 3600;
}

}  // namespace

void ITodHost::SetDaylight(float level) {
    if (!MapThunkIsMapCreated())
        return;
    // The cast yields null for a missing environment or one of another type, and the level is then
    // dropped.
    if (auto* environment = dynamic_cast<NMap::IEnv::CEnvContext*>(MapThunkGetEnvironment()))
        environment->SetTime(level);
}

void TodCliSetHost(ITodHost* host) {
    s_host = host ? host : &s_builtInHost;
}

// Each unit divides the remainder of the larger one: 1,000,000 ms gives hour 3, leaves 100,000 ms,
// and so reads 03:20:00.
TodClock TimeOfDayFromMs(uint32_t ms) {
    const uint32_t t = ms % TIME_OF_DAY_DAY_MS;
    TodClock clock;
    clock.hour = static_cast<uint8_t>(t / TIME_OF_DAY_HOUR_MS);
    clock.minute = static_cast<uint8_t>(t % TIME_OF_DAY_HOUR_MS / TIME_OF_DAY_MINUTE_MS);
    clock.second = static_cast<uint8_t>(t % TIME_OF_DAY_MINUTE_MS / TIME_OF_DAY_SECOND_MS);
    ASSERTMSG(clock.hour <= 24, "hour <= 24");
    ASSERTMSG(clock.minute <= 60, "minute <= 60");
    ASSERTMSG(clock.second <= 60, "second <= 60");
    return clock;
}

// The order of tests matters: full day and full night claim the shared end points first, leaving
// only the ramps' interiors. At 05:30, s is 19800 and the level is 1 - 1800/3600 = 0.5; at 20:15
// it is 2700/3600 = 0.75.
float TimeOfDayDaylight(const TodClock& clock) {
    const uint32_t s = clock.hour * 3600u + clock.minute * 60u + clock.second;
    float daylight;
    if (InRange(s, Hours(6), Hours(20)))
        daylight = 1.0f;
    else if (InRange(s, Hours(21), Hours(5)))
        daylight = 0.0f;
    else if (InRange(s, Hours(5), Hours(6)))
        daylight = 1.0f - static_cast<float>(static_cast<int32_t>(Hours(6)) - static_cast<int32_t>(s)) / 3600.0f;
    else
        daylight = static_cast<float>(static_cast<int32_t>(Hours(21)) - static_cast<int32_t>(s)) / 3600.0f;
    return daylight < 0.0f ? 0.0f : daylight > 1.0f ? 1.0f : daylight;
}

// Takes effect even while frozen, since only Advance checks that flag. Dropping the fraction keeps
// leftovers of the old time out of the new one.
void CContext::SetTime(uint32_t timeMs, float rate) {
    m_fraction = 0.0f;
    m_time = timeMs;
    m_rate = rate;
    m_clock = TimeOfDayFromMs(m_time);
    ApplyDaylight();
}

void CContext::Advance(uint32_t ms) {
    if (m_flags & TIME_OF_DAY_FLAG_FROZEN)
        return;
    // The server's rate is outside data: a negative or non-finite rate, or a
    // long hitch at a high rate, must not leave the floor's range.
    float x = m_rate * static_cast<float>(ms);
    // The negated comparisons also catch NaN, which fails both; it then becomes 0 below, while
    // positive infinity becomes the maximum.
    if (!(x >= 0.0f) || !(x <= static_cast<float>(TIME_OF_DAY_ADVANCE_MAX))) {
        static bool s_logged = false;
        if (!s_logged) {
            s_logged = true;
            LogPrintf(LOG_ERROR, "TimeOfDay: step %f (rate %f over %u ms) clamped", static_cast<double>(x),
                      static_cast<double>(m_rate), ms);
        }
        x = x > 0.0f ? static_cast<float>(TIME_OF_DAY_ADVANCE_MAX) : 0.0f;
    }
    uint32_t whole = MathFloorToUnsigned(x);
    // Carries the sub-millisecond part so slow rates don't lose time. At rate 0.1, two 16 ms steps
    // of 1.6 add 1, then 2, and leave about 0.2.
    m_fraction += x - static_cast<float>(whole);
    if (m_fraction >= 1.0f) {
        const uint32_t w = MathFloorToUnsigned(m_fraction);
        m_fraction -= static_cast<float>(w);
        whole += w;
    }
    if (!whole)
        return;
    m_time += whole;
    m_clock = TimeOfDayFromMs(m_time);
    ApplyDaylight();
}

void CContext::ApplyDaylight() {
    // The built-in host answers false, so no level is sent until another host is installed.
    if (!s_host->IsGameplayView())
        return;
    s_host->SetDaylight(TimeOfDayDaylight(m_clock));
}

// Only sets the flag: a later map without it stays frozen until ClearFlags is called.
void CContext::OnMapLoaded(uint32_t mapId) {
    const auto* map = Content::ContentDefCast<Content::CMapDef>(ContentContext()->GetMapDef(mapId));
    if (!map) {
        LogPrintf(LOG_ERROR, "TimeOfDay: no map definition for map %u", mapId);
        return;
    }
    if (map->GetFlags() & TIME_OF_DAY_MAP_FLAG_FROZEN)
        m_flags |= TIME_OF_DAY_FLAG_FROZEN;
}

}  // namespace TimeOfDayClient

using namespace TimeOfDayClient;

//============================================================================
// Message and slot
//============================================================================

namespace {

#pragma pack(push, 1)
// Packed to 10 bytes, with timeMs at offset 2; the fields must keep the order of RECV_SET_TIME.
struct MsgSetTime {
    uint16_t msgId;
    uint32_t timeMs;
    float rate;
};
#pragma pack(pop)

int32_t RecvSetTime(uintptr_t, void* msg) {
    MsgSetTime message;
    memcpy(&message, msg, sizeof(message));
    if (auto* context = static_cast<CContext*>(TimeOfDayClientContext()))
        context->SetTime(message.timeMs, message.rate);
    else
        LogPrintf(LOG_ERROR, "TimeOfDay: message %u arrived without the module's context", message.msgId);
    return 1;
}

MsgFieldDef RECV_SET_TIME[] = {
    {MP_MSGID, u"", TIME_OF_DAY_MSG_SET_TIME, nullptr, 0, 0},
    {MP_DWORD, u"timeMs", 0, nullptr, 0, 0},
    {MP_DWORD, u"rate", 0, nullptr, 0, 0},
    {MP_END, u"", 0, nullptr, 0, 0},
};

const MsgRecvDef RECV[] = {
    {RECV_SET_TIME, RecvSetTime},
};

StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_TIME_OF_DAY_CLIENT, TodCliContextCreate);
    PropSetDestroyFunc(PROP_SLOT_TIME_OF_DAY_CLIENT, TodCliContextDestroy);
    TodCliRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_TIME_OF_DAY, "Game.TimeOfDay.Client", Startup);

}  // namespace

void TodCliRegisterMsgs() {
    static std::once_flag s_registered;
    std::call_once(s_registered, [] {
        MsgChannelRegister(MSG_PROTOCOL_GAME, 0, 0, nullptr, static_cast<uint32_t>(std::size(RECV)), RECV);
    });
}

TimeOfDayClient::IContext* TimeOfDayClientContext() {
    PropContext* prop = PropContextGet();
    return prop ? static_cast<IContext*>(prop->slot[PROP_SLOT_TIME_OF_DAY_CLIENT]) : nullptr;
}

void* TodCliContextCreate() {
    // The void pointer must hold an IContext pointer, because TimeOfDayClientContext and
    // TodCliContextDestroy cast it back to that type first.
    return static_cast<IContext*>(MEM_NEW(MEM_ARENA_DEFAULT, TOD_MEM_CATEGORY, CContext)());
}

void TodCliContextDestroy(void* context) {
    MemDelete(static_cast<CContext*>(static_cast<IContext*>(context)));
}
