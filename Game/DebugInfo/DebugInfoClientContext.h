#pragma once
// Debug information: named metrics for the game server, the performance
// report during play, and the debug shapes the server places in the world
// or that follow agents. The context lives in module slot 20.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

namespace DebugInfoClient {

// The owner's current world position.
using PositionCallback = Vec3 (*)(const void* owner);

constexpr uint32_t METRIC_VALUES_MAX = 16;
constexpr uint32_t REPORT_PERIOD_MS = 10000;
constexpr uint32_t METRIC_FRAME_TIME = 0xd509c5a8;
constexpr uint32_t METRIC_MESSAGE_RATES = 0x4c4da73f;

// Server shape messages as the receivers take them.
struct SectorShape {
    uint32_t shapeId, colour, durationMs;
    float position[3];
    float direction[2];
    float height, radius, angle;
};
struct CylinderShape {
    uint32_t shapeId, colour, durationMs;
    float position[2];
    float bottom, top, radius;
};
struct OutlineShape {
    uint32_t shapeId, colour, durationMs;
    float bottom, top;
    uint32_t pointCount;
};
struct SphereShape {
    uint32_t shapeId, colour, durationMs;
    float centre[3];
    float radius;
};

class IContext {
public:
    virtual ~IContext() = default;
    // Once per frame, the milliseconds since the last.
    virtual void Advance(uint32_t elapsedMs) = 0;
    virtual void ClearShapes() = 0;
    virtual void OnConnected() = 0;
    virtual void OnDisconnected() = 0;
    // Message 0x4f with at most METRIC_VALUES_MAX values (more are cut).
    virtual void SendMetricValues(uint32_t metricId, const uint32_t* values, uint32_t count) = 0;
    virtual void SendMetric(uint32_t metricId, uint32_t value1, uint32_t value2) = 0;
    // A shape that follows the owner: a cylinder of the colour (bytes in
    // material order), radius and height standing on its position.
    virtual void AddAgentShape(const void* owner, const uint8_t colour[4], float radius, float height,
                               PositionCallback position) = 0;
    virtual void RemoveAgentShapes(const void* owner) = 0;
    virtual void SetShapesShown(bool shown) = 0;
    // The server's shapes (messages 0x10c to 0x111).
    virtual void OnSectorShape(const SectorShape& shape) = 0;
    virtual void OnCylinderShape(const CylinderShape& shape) = 0;
    virtual void OnOutlineShape(const OutlineShape& shape) = 0;
    virtual void OnOutlinePoints(const float points[8]) = 0;
    virtual void OnSphereShape(const SphereShape& shape) = 0;
    virtual void OnDeleteShape(uint32_t shapeId) = 0;
    // The client's view changed (the performance report runs in play only).
    virtual void OnViewChanged(uint32_t oldView, uint32_t newView) = 0;
};

// The context in use when the thread has no module table: it keeps and
// sends nothing. Tests derive their fakes from it.
class CIdleContext : public IContext {
public:
    void Advance(uint32_t) override {}
    void ClearShapes() override {}
    void OnConnected() override {}
    void OnDisconnected() override {}
    void SendMetricValues(uint32_t, const uint32_t*, uint32_t) override {}
    void SendMetric(uint32_t, uint32_t, uint32_t) override {}
    void AddAgentShape(const void*, const uint8_t*, float, float, PositionCallback) override {}
    void RemoveAgentShapes(const void*) override {}
    void SetShapesShown(bool) override {}
    void OnSectorShape(const SectorShape&) override {}
    void OnCylinderShape(const CylinderShape&) override {}
    void OnOutlineShape(const OutlineShape&) override {}
    void OnOutlinePoints(const float*) override {}
    void OnSphereShape(const SphereShape&) override {}
    void OnDeleteShape(uint32_t) override {}
    void OnViewChanged(uint32_t, uint32_t) override {}
};

}  // namespace DebugInfoClient

// The context of the thread's module table; without one, a context that
// keeps nothing and sends nothing.
DebugInfoClient::IContext* DebugInfoClientContext();
// Installs a context in place of the slot's (null: the slot's again).
void DebugInfoClientContextSet(DebugInfoClient::IContext* context);
