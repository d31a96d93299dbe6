/*
 * Keeps up to four arrow markers in step with a view and its agent. CAvSyncAxes::Update drives it:
 * the module-wide flag byte decides whether markers exist at all and which are visible, and a
 * visible one with a usable direction gets its matrix from MarkerTransform and is drawn through
 * the host. Each CAvSyncAxes keeps the host it was constructed with, so a later AvSetSyncHost does
 * not reach it. That host must outlive the object, because the destructor may still hand markers
 * back to it.
 */
#include "Game/AgentView/AvSync.h"

#include "Game/AgentView/AvUtil.h"

#include <cmath>

namespace AgentView {

namespace {

uint8_t s_flags = 0;

// Without an installed host no marker is made.
class CNoSyncHost final : public IAvSyncHost {
public:
    void* CreateMarker(const float[4]) override { return nullptr; }
    void DestroyMarker(void*) override {}
    void SetMarkerVisible(void*, bool) override {}
    void DrawMarker(void*, const Mat34&) override {}
};

CNoSyncHost s_noHost;
IAvSyncHost* s_host = &s_noHost;

enum EMarker { MARKER_VIEW_FACING, MARKER_AGENT_FACING, MARKER_VIEW_MOVE, MARKER_AGENT_MOVE };

// Indexed by EMarker, as is s_markerColors, so the three must keep one order. The bits skip 4, so
// a marker's bit can't be had by shifting 1 by its index.
constexpr uint8_t s_markerFlags[AV_SYNC_MARKERS] = {AV_SYNC_VIEW_FACING, AV_SYNC_AGENT_FACING, AV_SYNC_VIEW_MOVE,
                                                    AV_SYNC_AGENT_MOVE};
constexpr float s_markerColors[AV_SYNC_MARKERS][4] = {
    {0.7608f, 1.0f, 0.4510f, 1.0f},
    {0.3686f, 0.6510f, 0.0f, 1.0f},
    {0.4510f, 0.6706f, 1.0f, 1.0f},
    {0.0f, 0.2627f, 0.6510f, 1.0f},
};

// The direction as a unit vector; false when it has no length.
bool Normalised(const Vec3& v, Vec3* out) {
    const float length = MathMagnitude(v);
    // On failure out stays unwritten. v is fully read before out is assigned, so both may be the
    // same vector, as for the agent's facing. (3, 4, 0) has length 5 and gives (0.6, 0.8, 0).
    if (length <= 1e-6f)
        return false;
    *out = Vec3{v.x / length, v.y / length, v.z / length};
    return true;
}

}  // namespace

uint8_t AvSyncGetFlags() {
    return s_flags;
}

void AvSyncSetFlags(uint8_t flags) {
    s_flags = flags;
}

IAvSyncHost* AvSyncHost() {
    return s_host;
}

void AvSetSyncHost(IAvSyncHost* host) {
    // Null brings back the empty host, so s_host is never null.
    s_host = host ? host : &s_noHost;
}

CAvSyncAxes::CAvSyncAxes(IAvSyncHost* host, Agent::IAgent* agent) : m_host(host) {
    m_agent.Set(agent);
}

CAvSyncAxes::~CAvSyncAxes() {
    Clear();
}

void CAvSyncAxes::Clear() {
    DestroyMarkers();
    m_agent.Set(nullptr);
}

void CAvSyncAxes::DestroyMarkers() {
    if (!m_initialized)
        return;
    for (void*& marker : m_markers) {
        if (marker)
            m_host->DestroyMarker(marker);
        marker = nullptr;
    }
    m_initialized = false;
}

void CAvSyncAxes::MarkerTransform(Mat34* out, const Vec3& position, const Vec3& direction) {
    Mat34 placed{};
    TransformFromForward(&placed, position, direction);
    Mat34 turn{};
    MathMat34FromAxisAngle(&turn, Vec3{0.0f, 0.0f, -1.0f}, 3.14159265f);
    Mat34 turned{};
    // The turn acts before the placement, about the arrow's own origin. The other way round it
    // would swing the position too, (5, 6, 7) to (-5, -6, 7).
    MathMat34Multiply(&turned, turn, placed);
    MathMat34Scale(&turned, Vec3{AV_SYNC_MARKER_SCALE, AV_SYNC_MARKER_SCALE, AV_SYNC_MARKER_SCALE});
    *out = turned;
}

void CAvSyncAxes::Update(const AvSyncView& view) {
    Agent::IAgent* agent = m_agent.Get();
    if (!s_flags || !agent) {
        DestroyMarkers();
        return;
    }
    if (!m_initialized) {
        for (uint32_t i = 0; i < AV_SYNC_MARKERS; ++i)
            m_markers[i] = m_host->CreateMarker(s_markerColors[i]);
        // Set even if the host returned null for some markers: creation is not tried again until
        // DestroyMarkers has run.
        m_initialized = true;
    }
    Point3f p{};
    agent->GetPosition(&p);
    const Vec3 agentPosition{p.x, p.y, p.z};
    for (uint32_t i = 0; i < AV_SYNC_MARKERS; ++i) {
        void* marker = m_markers[i];
        if (!marker)
            continue;
        const bool on = (s_flags & s_markerFlags[i]) != 0;
        m_host->SetMarkerVisible(marker, on);
        if (!on)
            continue;
        Vec3 position{};
        Vec3 direction{};
        bool place = true;
        switch (i) {
            case MARKER_VIEW_FACING:
                position = view.position;
                place = Normalised(view.facing, &direction);
                break;
            case MARKER_AGENT_FACING:
                position = agentPosition;
                agent->GetFacing(&direction);
                place = Normalised(direction, &direction);
                break;
            case MARKER_VIEW_MOVE:
                position = view.position;
                place = Normalised(view.moving, &direction);
                break;
            case MARKER_AGENT_MOVE: {
                position = agentPosition;
                Vec3 velocity{};
                agent->GetVelocity(&velocity);
                place = Normalised(velocity, &direction);
                break;
            }
            default:
                break;
        }
        // Without a direction the marker stays visible but gets no DrawMarker call in this update.
        if (!place)
            continue;
        Mat34 transform{};
        MarkerTransform(&transform, position, direction);
        m_host->DrawMarker(marker, transform);
    }
}

}  // namespace AgentView
