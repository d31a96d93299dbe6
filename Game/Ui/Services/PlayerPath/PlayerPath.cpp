/*
 * Samples the controlled agent's position on each Advance, keeps it in a ring and tells listeners
 * of each new point. Samples too close to the newest point are dropped. Until the ring is full,
 * points sit in order of age; after that m_newest marks the seam.
 */
#include "Game/Ui/Services/PlayerPath/PlayerPath.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Common/Point3f.h"
#include "Engine/Agent/Agent.h"
#include "Game/Char/CharClient.h"

namespace Ui {

CPlayerPath::~CPlayerPath() {
    m_listeners.Destroy();
}

// Leaves out untouched when there is no context or no controlled agent.
bool CPlayerPath::GetPlayerPosition(Vec2* out) {
    CharClient::CContext* context = CharClientContext();
    Agent::IAgent* agent = context ? context->GetControlledAgent() : nullptr;
    if (!agent)
        return false;
    Point3f position{};
    agent->GetPosition(&position);
    *out = {position.x, position.y};
    return true;
}

void CPlayerPath::Advance() {
    Vec2 p;
    if (!GetPlayerPosition(&p))
        return;
    if (!m_points.empty()) {
        const Vec2& newest = m_points[static_cast<size_t>(m_newest)];
        // Compares squared distances, so no root is needed; only x and y count.
        const float dx = p.x - newest.x, dy = p.y - newest.y;
        if (dx * dx + dy * dy < PLAYER_PATH_SPACING_SQUARED)
            return;
    }
    // The full ring overwrites its oldest point: after slot 499 comes slot 0.
    if (m_points.size() == PLAYER_PATH_POINTS) {
        m_newest = (m_newest + 1) % static_cast<int32_t>(PLAYER_PATH_POINTS);
        m_points[static_cast<size_t>(m_newest)] = p;
    } else {
        m_points.push_back(p);
        m_newest = static_cast<int32_t>(m_points.size()) - 1;
    }
    m_listeners.Notify(&IPlayerPathNotify::OnPointAdded, p);
}

void CPlayerPath::GetPoint(Vec2* out, uint32_t index) const {
    ASSERTMSG(index < m_points.size(), "index < m_count");
    if (m_points.size() < PLAYER_PATH_POINTS) {
        *out = m_points[index];
        return;
    }
    // The oldest point sits just after the newest. With m_newest 0, index 0 reads slot 1 and index
    // 499 reads slot 0.
    const uint32_t newest = static_cast<uint32_t>(m_newest);
    const uint32_t last = PLAYER_PATH_POINTS - 1;
    *out = m_points[index < last - newest ? index + newest + 1 : index + newest - last];
}

void CPlayerPath::AddNotify(IPlayerPathNotify* listener) {
    ASSERTMSG(!m_listeners.Find(listener).IsValid(), "!iterator.IsValid()");
    m_listeners.InsertAfter(listener, nullptr);
}

void CPlayerPath::RemoveNotify(IPlayerPathNotify* listener) {
    ASSERTMSG(m_listeners.Find(listener).IsValid(), "iterator.IsValid()");
    m_listeners.Remove(listener);
}

}  // namespace Ui

Ui::IPlayerPath* UiGetPlayerPath() {
    static Ui::CPlayerPath s_path;
    return &s_path;
}
