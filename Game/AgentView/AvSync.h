#pragma once
// The sync axes of an agent, a developer aid: arrow markers where the
// client's agent faces and moves and where its view faces and moves, each
// switched by a bit of one module-wide flag byte.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Vector.h"
#include "Engine/Agent/Agent.h"

namespace AgentView {

constexpr uint8_t AV_SYNC_VIEW_FACING = 1;
constexpr uint8_t AV_SYNC_AGENT_FACING = 2;
constexpr uint8_t AV_SYNC_VIEW_MOVE = 8;
constexpr uint8_t AV_SYNC_AGENT_MOVE = 16;
constexpr uint32_t AV_SYNC_MARKERS = 4;
constexpr float AV_SYNC_MARKER_SCALE = 0.3f;
// The arrow model every marker is made of.
constexpr uint32_t AV_SYNC_ARROW_MODEL_FILE = 0x00013A58;
constexpr uint32_t AV_SYNC_ARROW_LOAD_FLAGS = 16;
constexpr uint32_t AV_SYNC_ARROW_MEM_CATEGORY = 141;
constexpr uint32_t AV_SYNC_ARROW_MEM_ARENA = 2;

uint8_t AvSyncGetFlags();
void AvSyncSetFlags(uint8_t flags);

// What the markers need of the graphics side: one arrow model per marker.
class IAvSyncHost {
public:
    virtual void* CreateMarker(const float color[4]) = 0;
    virtual void DestroyMarker(void* marker) = 0;
    virtual void SetMarkerVisible(void* marker, bool visible) = 0;
    virtual void DrawMarker(void* marker, const Mat34& transform) = 0;

protected:
    ~IAvSyncHost() = default;
};

// The markers' host; without one installed, a host that makes no markers.
IAvSyncHost* AvSyncHost();
void AvSetSyncHost(IAvSyncHost* host);
// The host that makes the markers engine models of the arrow file.
void AvSyncInstallEngineHost();
void AvSyncRemoveEngineHost();

// What the view shows of its agent.
struct AvSyncView {
    Vec3 position;
    Vec3 facing;
    Vec3 moving;
};

class CAvSyncAxes {
public:
    CAvSyncAxes(IAvSyncHost* host, Agent::IAgent* agent);
    ~CAvSyncAxes();
    CAvSyncAxes(const CAvSyncAxes&) = delete;
    CAvSyncAxes& operator=(const CAvSyncAxes&) = delete;

    void Update(const AvSyncView& view);
    void Clear();
    bool HasMarkers() const { return m_initialized; }

    // The marker transform of a position and direction: turned half a turn
    // about up and scaled down.
    static void MarkerTransform(Mat34* out, const Vec3& position, const Vec3& direction);

private:
    void DestroyMarkers();

    IAvSyncHost* m_host;
    TRef<Agent::IAgent> m_agent;
    bool m_initialized = false;
    void* m_markers[AV_SYNC_MARKERS] = {};
};

}  // namespace AgentView
