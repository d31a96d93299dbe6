/*
 * Owns the debug shapes and reports metrics over the game connection. Server shapes pass through
 * Store, which files them by id or, for id 0, by expiry; agent shapes are kept until their owner's
 * are removed or all are cleared. Advance moves the clock that expiry is measured on, frees what
 * is due and moves the agent shapes while they are shown. Connecting starts the report timer,
 * which OnTimer arms again each time. Callers reach the context through DebugInfoClientContext,
 * which prefers an override, then the module slot, then an idle context.
 */
#include "Game/DebugInfo/DiCliContext.h"

#include "Core/Common/PropContext.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Agent/AgentWorld.h"
#include "Engine/Gr/GrPerf.h"
#include "Game/Net/GcApi.h"
#include "Game/Pref/Pref.h"
#include "Services/Log/LogQueue.h"
#include "Services/Msg/MsgPack.h"
#include "Services/Msg/MsgPerf.h"

#include <cstring>

namespace DebugInfoClient {

namespace {

constexpr uint16_t MSG_METRIC = 0x4f;
constexpr uint32_t GR_COUNTER_FRAMES = 4;
constexpr uint32_t GR_PERIOD_REPORT = 3;
constexpr uint32_t FRAME_TIME_WITHOUT_FRAMES = 40;

#pragma pack(push, 1)
// Holds a pointer to the values and not the values themselves, so its packed size does not depend
// on count.
struct MsgMetric {
    uint16_t msgId;
    uint32_t metricId;
    uint8_t count;
    const uint32_t* values;
};
#pragma pack(pop)

// Shown in the world until their owner goes; the timed ones sorted by expiry.
template <typename T>
void DeleteAll(TFArray<T*>* list) {
    for (T*& item : *list)
        MemDelete(item);
    list->SetCount(0);
}

}  // namespace

CContext::CContext() {
    m_timedShapes.SetGrowStep(32);
    m_shapesById.SetGrowStep(64);
    m_agentShapes.SetGrowStep(64);
    m_outlinePoints.SetGrowStep(32);
    m_logReader = LogQueueCreate(0);
    m_shapesShown = PrefGetFlag(PREF_FLAG_CHARACTER_COLLIDERS_OVERLAY_IS_SHOWN) != 0;
}

CContext::~CContext() {
    Cancel();
    ClearShapes();
    if (m_logReader)
        LogQueueDestroy(m_logReader);
}

void CContext::Advance(uint32_t elapsedMs) {
    m_clock += elapsedMs;
    // The list is sorted by expiry, so checking its front is enough. The signed difference
    // survives a wrap of the clock: expiry 0xFFFFFFF0 against clock 0x10 gives -32, which is due.
    while (m_timedShapes.Count() && static_cast<int32_t>(m_timedShapes[0].expiry - m_clock) <= 0) {
        MemDelete(m_timedShapes[0].shape);
        m_timedShapes.RemoveAt(0);
    }
    if (m_shapesShown)
        for (CMovingShape* shape : m_agentShapes)
            shape->Move();
    if (m_flags & FLAG_CONNECTED) {
        // Set when the connection came up before the agent world; tried again each frame until the
        // world exists.
        if (m_reportPending)
            ScheduleReport();
        int severity = 0;
        while (m_logReader && LogQueueRead(m_logReader, &severity)) {
        }
    }
}

void CContext::ClearShapes() {
    for (TimedShape& timed : m_timedShapes)
        MemDelete(timed.shape);
    m_timedShapes.SetCount(0);
    DeleteAll(&m_shapesById);
    DeleteAll(&m_agentShapes);
}

void CContext::ScheduleReport() {
    // The report runs on the agent world's clock; without a world it waits.
    m_reportPending = AgentWorldGet() == nullptr;
    if (!m_reportPending)
        Schedule(REPORT_PERIOD_MS);
}

void CContext::OnConnected() {
    if (m_flags & FLAG_CONNECTED) {
        LogPrintf(LOG_ERROR, "DebugInfo: connected twice (!m_flags.TestBits(FLAG_CONNECTED))");
        return;
    }
    m_flags |= FLAG_CONNECTED;
    ScheduleReport();
}

void CContext::OnDisconnected() {
    m_flags &= ~FLAG_CONNECTED;
}

void CContext::SendMetricValues(uint32_t metricId, const uint32_t* values, uint32_t count) {
    // The message holds at most 16 values.
    if (count > METRIC_VALUES_MAX) {
        LogPrintf(LOG_ERROR, "DebugInfo: metric 0x%08x has %u values; the first %u are sent", metricId, count,
                  METRIC_VALUES_MAX);
        // Cut before the cast to uint8_t in the message, which would turn a count of 256 into 0.
        count = METRIC_VALUES_MAX;
    }
    MsgConn* conn = GcApiGetGameConn();
    if (!conn)
        return;
    const MsgMetric msg{MSG_METRIC, metricId, static_cast<uint8_t>(count), values};
    MsgSendRaw(conn, sizeof(msg), &msg);
}

void CContext::SendMetric(uint32_t metricId, uint32_t value1, uint32_t value2) {
    const uint32_t values[2] = {value1, value2};
    SendMetricValues(metricId, values, 2);
}

void CContext::OnTimer() {
    // Out of play nothing is sent, but the timer is still armed again below so that reports resume
    // with play.
    if (m_flags & FLAG_IN_PLAY) {
        const uint32_t frames = GrPerfCounterGet(GR_COUNTER_FRAMES, GR_PERIOD_REPORT);
        // A count of 50 gives 20; a count of zero cannot be divided by, so a fixed value is sent.
        SendMetric(METRIC_FRAME_TIME, frames ? 1000 / frames : FRAME_TIME_WITHOUT_FRAMES, 0);
        SendMetric(METRIC_MESSAGE_RATES, MsgPerfGetRate(1), MsgPerfGetRate(0));
    }
    ScheduleReport();
}

void CContext::OnViewChanged(uint32_t, uint32_t newView) {
    if (newView == VIEW_GAMEPLAY)
        m_flags |= FLAG_IN_PLAY;
    else
        m_flags &= ~FLAG_IN_PLAY;
}

void CContext::AddAgentShape(const void* owner, const uint8_t colour[4], float radius, float height,
                             PositionCallback position) {
    if (!owner || !position) {
        LogPrintf(LOG_ERROR, "DebugInfo: an agent shape without %s", owner ? "callback" : "owner");
        return;
    }
    CMovingShape* shape = MEM_NEW(MEM_ARENA_DEFAULT, 128, CMovingShape)(owner, colour, radius, height, position);
    if (m_shapesShown)
        shape->SetShown(true);
    m_agentShapes.Add(shape);
}

void CContext::RemoveAgentShapes(const void* owner) {
    // Runs backwards because RemoveAt moves the later entries down, and goes on after a match
    // since an owner may have several shapes.
    for (uint32_t i = m_agentShapes.Count(); i-- > 0;) {
        if (m_agentShapes[i]->GetOwner() != owner)
            continue;
        MemDelete(m_agentShapes[i]);
        m_agentShapes.RemoveAt(i);
    }
}

void CContext::SetShapesShown(bool shown) {
    if (shown == m_shapesShown)
        return;
    m_shapesShown = shown;
    for (CMovingShape* shape : m_agentShapes)
        shape->SetShown(shown);
}

// Takes ownership of the shape: it ends up in one of the two lists or is deleted. With a nonzero
// id the duration is ignored, and the shape stays until its id is reused or deleted or everything
// is cleared.
void CContext::Store(uint32_t shapeId, uint32_t durationMs, CShape* shape) {
    if (!shape)
        return;
    if (shapeId != 0) {
        // The server's id indexes the list: a bounded one.
        if (shapeId >= SHAPE_ID_LIMIT) {
            LogPrintf(LOG_ERROR, "DebugInfo: shape id %u is above the limit of %u; the shape is dropped", shapeId,
                      SHAPE_ID_LIMIT);
            MemDelete(shape);
            return;
        }
        // Fills the gap with nulls so the id can be the index: id 5 in an empty list makes six
        // entries.
        while (m_shapesById.Count() <= shapeId)
            m_shapesById.Add(nullptr);
        MemDelete(m_shapesById[shapeId]);
        m_shapesById[shapeId] = shape;
        return;
    }
    const uint32_t expiry = m_clock + durationMs;
    uint32_t at = m_timedShapes.Count();
    // Keeps the order Advance relies on, using the same signed comparison. Among expiries 100, 300
    // and 500, a new 300 goes to index 2, behind the equal one.
    while (at > 0 && static_cast<int32_t>(m_timedShapes[at - 1].expiry - expiry) > 0)
        --at;
    m_timedShapes.InsertAt(TimedShape{expiry, shape}, at);
}

void CContext::OnSectorShape(const SectorShape& shape) {
    Store(shape.shapeId, shape.durationMs, CShape::Sector(shape));
}

void CContext::OnCylinderShape(const CylinderShape& shape) {
    Store(shape.shapeId, shape.durationMs, CShape::Cylinder(shape));
}

void CContext::OnOutlineShape(const OutlineShape& shape) {
    // Points arrive four at a time, so more may be collected than the outline uses: five points
    // take two messages and leave eight.
    if (shape.pointCount < 3 || shape.pointCount > m_outlinePoints.Count())
        LogPrintf(LOG_ERROR, "DebugInfo: an outline of %u points with %u collected; no shape", shape.pointCount,
                  m_outlinePoints.Count());
    else
        Store(shape.shapeId, shape.durationMs, CShape::Outline(shape, m_outlinePoints.Ptr()));
    // Emptied after a refused outline too, so leftover points cannot start the next one.
    m_outlinePoints.SetCount(0);
}

void CContext::OnOutlinePoints(const float points[8]) {
    if (m_outlinePoints.Count() + 4 > OUTLINE_POINTS_LIMIT) {
        LogPrintf(LOG_ERROR, "DebugInfo: more than %u outline points; the points are dropped", OUTLINE_POINTS_LIMIT);
        return;
    }
    for (uint32_t i = 0; i < 4; ++i)
        m_outlinePoints.Add(Vec2{points[2 * i], points[2 * i + 1]});
}

void CContext::OnSphereShape(const SphereShape& shape) {
    Store(shape.shapeId, shape.durationMs, CShape::Sphere(shape));
}

void CContext::OnDeleteShape(uint32_t shapeId) {
    if (shapeId >= m_shapesById.Count())
        return;
    // The entry stays as null instead of being removed, because removal would shift the ids behind
    // it.
    MemDelete(m_shapesById[shapeId]);
    m_shapesById[shapeId] = nullptr;
}

namespace {

IContext* s_override = nullptr;

StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_DEBUG_INFO_CLIENT, DebugInfoClientContextCreate);
    PropSetDestroyFunc(PROP_SLOT_DEBUG_INFO_CLIENT, DebugInfoClientContextDestroy);
    DebugInfoRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_DEBUG_INFO, "Game.DebugInfo.Context", Startup);

}  // namespace

}  // namespace DebugInfoClient

void* DebugInfoClientContextCreate() {
    // Goes into the void pointer as IContext, the type DebugInfoClientContext casts it back to;
    // with several base classes a CContext address could differ.
    return static_cast<DebugInfoClient::IContext*>(MEM_NEW(MEM_ARENA_DEFAULT, 128, DebugInfoClient::CContext)());
}

void DebugInfoClientContextDestroy(void* context) {
    MemDelete(static_cast<DebugInfoClient::CContext*>(static_cast<DebugInfoClient::IContext*>(context)));
}

DebugInfoClient::IContext* DebugInfoClientContext() {
    static DebugInfoClient::CIdleContext s_idle;
    if (DebugInfoClient::s_override)
        return DebugInfoClient::s_override;
    PropContext* prop = PropContextGet();
    void* slot = prop ? prop->slot[PROP_SLOT_DEBUG_INFO_CLIENT] : nullptr;
    return slot ? static_cast<DebugInfoClient::IContext*>(slot) : &s_idle;
}

void DebugInfoClientContextSet(DebugInfoClient::IContext* context) {
    DebugInfoClient::s_override = context;
}
