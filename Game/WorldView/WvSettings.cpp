/*
 * Keeps the camera's field of view and distance range in two springs, whose targets come from the
 * tweaker or from an override definition. Init loads the tweaker's values and registers for its
 * changes, Update moves the springs and passes the range on to the camera manager, and SetOverride
 * switches the source. While an override is set, tweaker notifications leave the springs alone.
 */
#include "Game/WorldView/WvSettings.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentDefs.h"
#include "Game/WorldView/WvCamera.h"

#include <algorithm>
#include <cmath>

namespace WorldViewInt {

CCameraSettings::CCameraSettings() = default;

// The tweaker holds a pointer to this object, so it must be taken off the list before the object
// goes.
CCameraSettings::~CCameraSettings() {
    if (IsRegistered()) {
        CameraSettings()->RemoveNotify(this);
        m_flags &= ~(1u << BIT_CAMERA_TWEAKER_REGISTERED);
    }
}

void CCameraSettings::Init() {
    ICameraTweaker* tweaker = CameraSettings();
    m_fov.m_smoothTime = 0.1f;
    m_distance.m_smoothTime = 0.1f;
    m_fov.Set(tweaker->GetFieldOfView());
    const Vec2 range = tweaker->GetDistanceRange();
    const float values[2] = {range.x, range.y};
    m_distance.Set(values);
    // The flag keeps a second Init from registering twice.
    if (!IsRegistered()) {
        tweaker->AddNotify(this);
        m_flags |= 1u << BIT_CAMERA_TWEAKER_REGISTERED;
    }
}

void CCameraSettings::Update(float elapsed) {
    m_fov.Update(elapsed);
    m_distance.Update(elapsed);
    // Runs after the springs have moved, so the manager receives this frame's range; it may not
    // exist yet.
    if (Camera::CCameraManager* manager = Camera::CCameraManager::Get())
        manager->FollowDistanceRange(GetDistanceRange());
}

void CCameraSettings::SetOverride(const Content::CCameraDef* definition) {
    if (definition == m_override)
        return;
    if (definition) {
        // Content data: a definition the camera cannot use is refused.
        const float fov = definition->GetFov();
        const float* range = definition->GetDistance();
        // The tests are written as negations so that a NaN fails them too. Equal distances pass. A
        // refused definition leaves the current override in force.
        if (!(fov > 0.0f && fov < 180.0f) || !std::isfinite(range[0]) || !std::isfinite(range[1]) ||
            !(range[0] <= range[1])) {
            LogPrintf(LOG_ERROR, "WorldView: camera definition with field of view %f and distances %f, %f ignored",
                      static_cast<double>(fov), static_cast<double>(range[0]), static_cast<double>(range[1]));
            return;
        }
        const float seconds = static_cast<float>(definition->GetTimeTransition()) / 1000.0f;
        // The transition is in milliseconds with a floor of 0.1 seconds: 2000 gives 2 seconds, 50
        // gives 0.1.
        const float smooth = std::max(seconds, 0.1f);
        m_fov.m_smoothTime = smooth;
        m_distance.m_smoothTime = smooth;
        // Degrees to radians: 75 becomes about 1.309.
        m_fov.m_target = definition->GetFov() * 0.017453292f;
        m_distance.m_target[0] = definition->GetDistance()[0];
        m_distance.m_target[1] = definition->GetDistance()[1];
    } else {
        // The smooth times stay as the override left them, so the way back takes the same pace.
        ICameraTweaker* tweaker = CameraSettings();
        m_fov.m_target = tweaker->GetFieldOfView();
        const Vec2 range = tweaker->GetDistanceRange();
        m_distance.m_target[0] = range.x;
        m_distance.m_target[1] = range.y;
    }
    m_override = definition;
}

void CCameraSettings::OnFieldOfViewChanged(float previous) {
    (void)previous;
    // The change is not lost: clearing the override reads the tweaker again.
    if (m_override)
        return;
    m_fov.Set(CameraSettings()->GetFieldOfView());
}

void CCameraSettings::OnDistanceRangeChanged(const Vec2* previous) {
    (void)previous;
    if (m_override)
        return;
    const Vec2 range = CameraSettings()->GetDistanceRange();
    const float values[2] = {range.x, range.y};
    m_distance.Set(values);
}

void CCameraSettings::OnTweakerDestroyed() {
    ASSERTMSG(IsRegistered(), "m_flags.TestBit(BIT_CAMERA_TWEAKER_REGISTERED)");
    CameraSettings()->RemoveNotify(this);
    // Keeps the destructor from removing the notification a second time.
    m_flags &= ~(1u << BIT_CAMERA_TWEAKER_REGISTERED);
}

}  // namespace WorldViewInt
