/*
 * Keeps the server's debug shapes and the agents' own shapes alive, and sends metric values back
 * over the game connection. Shape messages end in one of two lists: id zero goes to the timed list
 * and leaves when the clock passes its expiry, other ids stay until deleted or cleared. Outline
 * points arrive ahead of their outline and wait in between. Advance moves the clock and, while
 * shapes are shown, the agent shapes.
 */
#pragma once
// The debug-information context and its server messages.

#include "Core/Collections/Array.h"
#include "Engine/Agent/AgentTimer.h"
#include "Game/DebugInfo/DebugInfoClientContext.h"
#include "Game/DebugInfo/DiCliShape.h"

struct LogQueue;

namespace DebugInfoClient {

constexpr uint32_t FLAG_CONNECTED = 1u << 0;
constexpr uint32_t FLAG_IN_PLAY = 1u << 1;
constexpr uint32_t VIEW_GAMEPLAY = 15;
// Shape ids index a list: ids at or above this are refused.
constexpr uint32_t SHAPE_ID_LIMIT = 4096;
constexpr uint32_t OUTLINE_POINTS_LIMIT = 4096;

class CContext final : public IContext, public Agent::CAgentTimer {
public:
    CContext();
    ~CContext() override;

    void Advance(uint32_t elapsedMs) override;
    void ClearShapes() override;
    void OnConnected() override;
    void OnDisconnected() override;
    void SendMetricValues(uint32_t metricId, const uint32_t* values, uint32_t count) override;
    void SendMetric(uint32_t metricId, uint32_t value1, uint32_t value2) override;
    void AddAgentShape(const void* owner, const uint8_t colour[4], float radius, float height,
                       PositionCallback position) override;
    void RemoveAgentShapes(const void* owner) override;
    void SetShapesShown(bool shown) override;
    void OnSectorShape(const SectorShape& shape) override;
    void OnCylinderShape(const CylinderShape& shape) override;
    void OnOutlineShape(const OutlineShape& shape) override;
    void OnOutlinePoints(const float points[8]) override;
    void OnSphereShape(const SphereShape& shape) override;
    void OnDeleteShape(uint32_t shapeId) override;
    void OnViewChanged(uint32_t oldView, uint32_t newView) override;

    // The performance report.
    void OnTimer() override;

    // Read by tests.
    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetClock() const { return m_clock; }
    uint32_t GetTimedShapeCount() const { return m_timedShapes.Count(); }
    const TFArray<CShape*>& GetShapesById() const { return m_shapesById; }
    const TFArray<CMovingShape*>& GetAgentShapes() const { return m_agentShapes; }
    uint32_t GetOutlinePointCount() const { return m_outlinePoints.Count(); }

private:
    struct TimedShape {
        // A value of m_clock, not a duration: a shape that arrives at 100 with 500 ms goes once
        // the clock reaches 600.
        uint32_t expiry;
        CShape* shape;
    };
    void Store(uint32_t shapeId, uint32_t durationMs, CShape* shape);
    void ScheduleReport();

    uint32_t m_flags = 0;
    uint32_t m_clock = 0;
    bool m_shapesShown = false;
    bool m_reportPending = false;
    TFArray<TimedShape> m_timedShapes;
    // The index is the shape id, so gaps hold null: id 40 alone makes 41 entries.
    TFArray<CShape*> m_shapesById;
    TFArray<CMovingShape*> m_agentShapes;
    // The next outline message empties this, whether or not it makes a shape.
    TFArray<Vec2> m_outlinePoints;
    LogQueue* m_logReader = nullptr;
};

// Registers the module's messages with the game protocol (once).
void DebugInfoRegisterMsgs();

}  // namespace DebugInfoClient

// The void pointer holds an IContext address; cast through IContext before going down to CContext,
// which has a second base.
void* DebugInfoClientContextCreate();
void DebugInfoClientContextDestroy(void* context);
