/*
 * Chooses one camera from a list and caches its pose in radians for the two getters. Update reads
 * the current source's properties, then either aims at the target point or follows the angles. The
 * getters run Update themselves only while nothing has been computed yet, so after a later change
 * the caller has to run it. The lists hold plain pointers that are not deleted here, so a source
 * has to be removed before it dies.
 */
#include "Engine/Cinema/CinCameraMgr.h"

#include "Engine/Cinema/CinCameraMath.h"

#include <algorithm>

namespace Cinema {

namespace {

constexpr float DEGREES = 3.14159265358979f / 180.0f;

Vec3 PositionOf(const ICameraSource* source) {
    return {source->GetValue(CIN_PROP_POSITION_X), source->GetValue(CIN_PROP_POSITION_X + 1),
            source->GetValue(CIN_PROP_POSITION_X + 2)};
}

void Unlink(std::vector<ICameraSource*>& list, ICameraSource* source) {
    list.erase(std::remove(list.begin(), list.end(), source), list.end());
}

}  // namespace

void CCameraManager::AddCamera(ICameraSource* camera) {
    m_cameras.push_back(camera);
}

void CCameraManager::RemoveCamera(ICameraSource* camera) {
    Unlink(m_cameras, camera);
    // Update would otherwise read the removed camera; with null it falls back to the first one in
    // the list.
    if (m_current == camera)
        m_current = nullptr;
}

void CCameraManager::AddTarget(ICameraSource* target) {
    m_targets.push_back(target);
}

void CCameraManager::RemoveTarget(ICameraSource* target) {
    Unlink(m_targets, target);
}

void CCameraManager::SelectCamera(uint64_t id) {
    if (m_current && m_current->IsSolo())
        return;
    for (ICameraSource* camera : m_cameras) {
        // The first camera in list order that matches the id or is solo decides, so a solo camera
        // ahead of the wanted one wins. If the deciding camera is disabled, the search ends with
        // the selection unchanged.
        if (camera->GetId() == id || camera->IsSolo()) {
            if (!camera->IsDisabled())
                m_current = camera;
            return;
        }
    }
}

// One target: its position. Several with camera blending on: their
// positions weighted, up to the first weight of 0; with blending off the
// first target.
bool CCameraManager::TargetPoint(Vec3* point) const {
    if (m_targets.empty())
        return false;
    // With two or more targets m_current is read here, so it must be set before the call, as
    // Update does.
    if (m_targets.size() == 1 || !m_current->GetValue(CIN_PROP_CAMERA_BLEND)) {
        *point = PositionOf(m_targets.front());
        return true;
    }
    Vec3 sum = {0, 0, 0};
    float weights = 0.0f;
    for (const ICameraSource* target : m_targets) {
        const float w = target->GetValue(CIN_PROP_WEIGHT);
        if (w == 0.0f)
            break;
        const Vec3 p = PositionOf(target);
        sum = {sum.x + p.x * w, sum.y + p.y * w, sum.z + p.z * w};
        weights += w;
    }
    // Guards the division when the first target has weight 0; Update then uses the camera's own
    // angles.
    if (weights == 0.0f)
        return false;
    *point = {sum.x / weights, sum.y / weights, sum.z / weights};
    return true;
}

void CCameraManager::Update() {
    if (m_cameras.empty())
        return;
    if (!m_current)
        m_current = m_cameras.front();
    m_position = PositionOf(m_current);
    m_yaw = m_current->GetValue(CIN_PROP_YAW) * DEGREES;
    m_pitch = m_current->GetValue(CIN_PROP_PITCH) * DEGREES;
    m_roll = m_current->GetValue(CIN_PROP_ROLL) * DEGREES;
    m_fov = m_current->GetValue(CIN_PROP_FOV) * DEGREES;
    Vec3 point;
    if (TargetPoint(&point)) {
        // Yaw and pitch from the properties are overwritten, while the roll stays and tilts the up
        // vector.
        CinDirectionToAngles(m_position, point, &m_yaw, &m_pitch);
        CinLookAtUp(m_position, point, m_roll, &m_up);
        m_target = point;
    } else {
        const CinBasis basis = CinAnglesToBasis(m_yaw, m_pitch, m_roll);
        m_up = basis.up;
        m_target = {m_position.x + 1000 * basis.forward.x, m_position.y + 1000 * basis.forward.y,
                    m_position.z + 1000 * basis.forward.z};
    }
    m_valid = 1;
}

uint32_t CCameraManager::GetLookAt(Vec3* position, Vec3* target, Vec3* up, float* fov) {
    if (!m_valid)
        Update();
    // Update leaves m_valid at 0 only when there is no camera.
    if (!m_valid)
        return 0;
    if (position)
        *position = m_position;
    if (target)
        *target = m_target;
    if (up)
        *up = m_up;
    if (fov)
        *fov = m_fov;
    return 1;
}

uint32_t CCameraManager::GetAngles(Vec3* position, float* yaw, float* pitch, float* roll, float* fov) {
    if (!m_valid)
        Update();
    if (!m_valid)
        return 0;
    if (position)
        *position = m_position;
    if (yaw)
        *yaw = m_yaw;
    if (pitch)
        *pitch = m_pitch;
    if (roll)
        *roll = m_roll;
    if (fov)
        *fov = m_fov;
    return 1;
}

}  // namespace Cinema
