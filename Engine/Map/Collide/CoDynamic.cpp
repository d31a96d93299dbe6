/*
 * Steers a sphere body by writing its velocity. Launch, GlideTo, FlyTo and SetTarget store a
 * speed, a mode and a target and set a first velocity; Step then adds gravity on an arc, follows
 * the ground in ground mode, and leaves the velocity alone in the other modes. The target is kept
 * in kit units with its section and turned into a world position whenever it is needed. The
 * interface speaks map units, 32 to a kit unit, so speeds are divided by 32 on the way in and
 * multiplied on the way out.
 */
#include "Engine/Map/Collide/CoDynamic.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Collide/CoScene.h"
#include "Engine/Map/Collide/CoVec.h"

namespace MapCollide {

namespace {

// Seconds in one scene step. Step turns distances into velocities with it, so it has to match the
// step the scene really runs.
constexpr float STEP = 0.04f;

}  // namespace

// The flight time follows from the horizontal distance and speed, and the upward part is then
// chosen to arrive at the target's height at that time. For 10 units at speed 10 on level ground,
// t is 1 and the velocity is 10 forward and 4.9 up.
Vec3 DynamicLaunchVelocity(const Vec3& start, const Vec3& target, float speed) {
    const Vec3 d = VSub(target, start);
    const float horizontalSq = d.x * d.x + d.y * d.y;
    // Straight up or down, or no speed: no arc reaches the target, so the
    // body flies straight (a zero flight time would divide by zero).
    if (!(speed > 0.0f) || horizontalSq <= 1e-12f)
        return VScale(VNormalized(d), speed > 0.0f ? speed : 0.0f);
    const float t = sqrtf(horizontalSq / (speed * speed));
    // Dividing the whole offset by t also covers the height difference; the term added below only
    // makes up for the fall, 0.5 * g * t * t, over the flight.
    Vec3 v = VScale(d, 1.0f / t);
    v.z += 0.5f * DYNAMIC_GRAVITY * t;
    return v;
}

CColliderDynamic::CColliderDynamic(CCollideScene* scene, IColliderNotify* owner, const Point3f& position,
                                   float radius, float mass)
    : TColliderCommon(COLLIDER_TYPE_DYNAMIC_BODY, scene, owner), m_radius(radius / 32.0f) {
    // The returned position is used rather than the argument, because a point outside the broad
    // phase is brought back inside.
    const Vec3 world = StoreCreationPosition(position, "CColliderDynamic");
    Physics::BodyInfo info;
    info.shape = scene->GetSphereShape(m_radius);
    info.layer = COLLIDE_LAYER_DYNAMIC;
    info.position = world;
    info.motion = Physics::MOTION_DYNAMIC;
    info.mass = mass;
    info.restitution = 0.0f;
    info.inertiaBoxHalfExtent = m_radius;
    // A body can travel far more than its own size in a step: 3000 map units a second is 93.75 kit
    // units, or 3.75 per step, against a radius of 0.5 for a 16 unit sphere.
    info.continuous = true;
    info.reportImpacts = true;
    AttachBody(new Physics::CBody(info), COLLIDER_COLOUR_DYNAMIC);
    // Drops the reference GetSphereShape gave, only after the body has been built from the shape.
    info.shape->Release();
    // Starts inactive; EnterScene wakes it.
    scene->DeactivateCollider(this);
    SetParentPlatformFromWord(m_section);
}

CColliderDynamic::~CColliderDynamic() = default;

// Relative to the platform the body is on, with that platform's section. GetSimulatedPosition
// gives the plain world position with section 0 instead.
void CColliderDynamic::GetPosition(Point3f* out) {
    uint32_t section;
    const Vec3 p = ToPlatformPoint(m_rigidBody->GetPosition(), &section);
    *out = CollideToMapPoint(p, section);
}

void CColliderDynamic::GetInterpolatedPosition(Point3f* out) {
    // Outside the scene no step moves the body, so its own position is used.
    const Vec3 world = IsInScene() ? m_scene->InterpolateBodyPosition(m_rigidBody) : m_rigidBody->GetPosition();
    uint32_t section;
    const Vec3 p = ToPlatformPoint(world, &section);
    *out = CollideToMapPoint(p, section);
}

void CColliderDynamic::GetBodyVelocity(Vec3* out) {
    *out = IsInScene() ? CollideVelocityToMap(m_rigidBody->GetLinearVelocity()) : Vec3{};
}

void CColliderDynamic::GetSimulatedPosition(Point3f* out) {
    *out = CollideToMapPoint(m_rigidBody->GetPosition(), 0);
}

void CColliderDynamic::GetInterpolatedBodyPosition(Point3f* out) {
    *out = CollideToMapPoint(m_scene->InterpolateBodyPosition(m_rigidBody), 0);
}

void CColliderDynamic::EnterScene() {
    ASSERTMSG(!TestFlags(COLLIDER_FLAG_ENTERED_SCENE), "!m_flags.TestBits(COLLIDER_FLAG_ENTERED_SCENE)");
    ASSERTMSG(m_rigidBody, "m_rigidBody");
    EnterStep();
    Wake();
}

void CColliderDynamic::LeaveScene() {
    ASSERTMSG(m_rigidBody, "m_rigidBody");
    ASSERTMSG(TestFlags(COLLIDER_FLAG_ENTERED_SCENE), "m_flags.TestBits(COLLIDER_FLAG_ENTERED_SCENE)");
    // Undoes EnterScene in reverse order, so the owner hears sleep before left.
    Sleep();
    LeaveStep();
}

void CColliderDynamic::OnContact(const CollideHit& contact) {
    CollideEventPayload payload;
    payload.contact = contact;
    // Goes through the queue instead of calling the owner directly, so that a contact found during
    // a step is heard only once the queue delivers it.
    m_scene->GetNotifyQueue()->Post(COLLIDE_EVENT_CONTACT, m_owner, &payload);
}

void CColliderDynamic::WriteVelocity(const Vec3& kitVelocity) {
    // Activated first, so that a body the kit has let come to rest moves again.
    m_rigidBody->Activate();
    m_rigidBody->SetLinearVelocity(kitVelocity);
}

// Worked out anew on each call, so the result fits where the target's section is now.
Vec3 CColliderDynamic::TargetWorld() const {
    return m_scene->ToKitWorld(m_target, m_targetSection, 0);
}

Vec3 CColliderDynamic::StraightVelocity() const {
    return VScale(VNormalized(VSub(TargetWorld(), m_rigidBody->GetPosition())), m_desiredSpeed);
}

// Starts from the body's present position, so a new target in mid-flight gives a new arc from
// there. With no mode the body is stopped.
void CColliderDynamic::ApplyModeVelocity() {
    switch (m_mode) {
    case DYNAMIC_MODE_BALLISTIC:
        WriteVelocity(DynamicLaunchVelocity(m_rigidBody->GetPosition(), TargetWorld(), m_desiredSpeed));
        break;
    case DYNAMIC_MODE_GROUND:
    case DYNAMIC_MODE_STRAIGHT:
        WriteVelocity(StraightVelocity());
        break;
    default:
        WriteVelocity(Vec3{});
        break;
    }
}

void CColliderDynamic::SetTargetPoint(const Point3f& target) {
    m_target = CollideToKit(target);
    m_targetSection = target.section;
}

void CColliderDynamic::GetMotionState(CollideMotionState* out) {
    GetPosition(&out->position);
    GetTarget(&out->target);
    out->velocity = CollideVelocityToMap(m_rigidBody->GetLinearVelocity());
    out->speed = m_desiredSpeed * 32.0f;
    out->mode = uint8_t(m_mode);
}

void CColliderDynamic::GetTarget(Point3f* out) {
    *out = CollideToMapPoint(m_target, m_targetSection);
}

void CColliderDynamic::Launch(const Point3f& target, float speed) {
    // Values that are not finite end the call only if CollideRefuse returns false.
    if ((!CollideIsFinite(target) || !std::isfinite(speed)) && !CollideRefuse("Launch target or speed"))
        return;
    m_desiredSpeed = speed / 32.0f;
    m_mode = DYNAMIC_MODE_BALLISTIC;
    SetTargetPoint(target);
    // Comes last because it reads the speed, mode and target set above.
    ApplyModeVelocity();
}

void CColliderDynamic::SetBodyVelocity(const Vec3& velocity) {
    if (!CollideIsFinite(velocity) && !CollideRefuse("SetBodyVelocity velocity"))
        return;
    m_mode = DYNAMIC_MODE_BALLISTIC;
    // Only the horizontal part counts, as in a launch: (96, 128) gives 160 / 32 = 5. A later
    // SetTarget uses this speed; after a purely vertical throw it is 0 and SetTarget does nothing.
    m_desiredSpeed = sqrtf(velocity.x * velocity.x + velocity.y * velocity.y) / 32.0f;
    WriteVelocity(CollideToKit(velocity));
}

void CColliderDynamic::GlideTo(const Point3f& target, float speed) {
    if ((!CollideIsFinite(target) || !std::isfinite(speed)) && !CollideRefuse("GlideTo target or speed"))
        return;
    m_desiredSpeed = speed / 32.0f;
    m_mode = DYNAMIC_MODE_GROUND;
    SetTargetPoint(target);
    // Only the first velocity heads straight for the target; from the next Step on the ground
    // decides the height.
    WriteVelocity(StraightVelocity());
}

void CColliderDynamic::FlyTo(const Point3f& target, float speed) {
    if ((!CollideIsFinite(target) || !std::isfinite(speed)) && !CollideRefuse("FlyTo target or speed"))
        return;
    m_desiredSpeed = speed / 32.0f;
    m_mode = DYNAMIC_MODE_STRAIGHT;
    SetTargetPoint(target);
    // Set once and not corrected by Step, so the body keeps going past the target.
    WriteVelocity(StraightVelocity());
}

void CColliderDynamic::SetTarget(const Point3f& target) {
    if (!CollideIsFinite(target) && !CollideRefuse("SetTarget target"))
        return;
    // A body entered with speed 0 has nothing to steer with.
    if (m_desiredSpeed == 0.0f) {
        LogPrintf(0, "CColliderDynamic::SetTarget without a speed: the target is not followed");
        return;
    }
    // Compared as world positions, so the same spot given in another section counts as unchanged.
    // A shift of 0.1 map units is about 0.003 and is ignored.
    const Vec3 before = TargetWorld();
    const Vec3 after = m_scene->ToKitWorld(CollideToKit(target), target.section, 0);
    if (VWithin(before, after, 0.01f))
        return;
    SetTargetPoint(target);
    SetParentPlatformFromWord(target.section);
    ApplyModeVelocity();
}

void CColliderDynamic::SetPosition(const Point3f& position) {
    const Vec3 world = m_scene->ToKitWorld(CollideToKit(position), position.section, 0);
    // Checked before anything is changed, so a refused position leaves both the body and its
    // platform as they were.
    if (!m_scene->BroadphaseContains(world)) {
        LogPrintf(0, "CColliderDynamic::SetPosition: (%g, %g, %g) outside the broad phase, ignored", position.x,
                  position.y, position.z);
        return;
    }
    SetParentPlatformFromWord(position.section);
    m_rigidBody->SetPosition(world);
}

void CColliderDynamic::SetMotionState(const CollideMotionState& state) {
    if ((!CollideIsFinite(state.target) || !CollideIsFinite(state.velocity) || !std::isfinite(state.speed)) &&
        !CollideRefuse("SetMotionState record"))
        return;
    m_desiredSpeed = state.speed / 32.0f;
    // The mode comes from a record and may be any byte; values above 3 become DYNAMIC_MODE_NONE.
    m_mode = state.mode <= DYNAMIC_MODE_NONE ? uint32_t(state.mode) : uint32_t(DYNAMIC_MODE_NONE);
    SetTargetPoint(state.target);
    SetPosition(state.position);
    // The record's own velocity is written, not one worked out from mode and target, so a body in
    // mid-arc carries on as recorded.
    WriteVelocity(CollideToKit(state.velocity));
}

void CColliderDynamic::Step(double time) {
    (void)time;
    const Vec3 p = m_rigidBody->GetPosition();
    // A body that drifts out of the inner bounds takes itself out of the scene. The second test
    // keeps LeaveScene from being called, and asserting, when it has already left.
    if (!VInside(p, m_scene->GetInnerMin(), m_scene->GetInnerMax()) && IsInScene())
        LeaveScene();
    if (m_mode == DYNAMIC_MODE_BALLISTIC) {
        Vec3 v = m_rigidBody->GetLinearVelocity();
        // Takes off 9.8 * 0.04 = 0.392 each step, the same gravity the launch velocity allows for.
        v.z -= DYNAMIC_GRAVITY * STEP;
        WriteVelocity(v);
    } else if (m_mode == DYNAMIC_MODE_GROUND) {
        // The distance covered in one step: 64 map units a second is 2 kit units, so a is 0.08.
        // Within two such steps, 0.16, of the target, ground following ends.
        const float a = STEP * m_desiredSpeed;
        const Vec3 c = VHorizontal(VSub(TargetWorld(), p));
        const float distance = VLen(c);
        // On the target itself (at any speed, even 0) there is no way to
        // step along: the body goes on straight.
        if (distance > 0.0f && 2.0f * a <= distance) {
            // One step ahead towards the target at the present height, as c has no vertical part.
            const Vec3 e = VMad(p, c, a / distance);
            CCollideScene::FastRayHit hit;
            Vec3 next;
            // Looks from a above the next place to a + 1 below it, so ground that rises or falls
            // by up to one step's length is still found. The body's centre is then held 1 kit unit
            // above the hit.
            if (m_scene->CastRayFast(VAdd(e, Vec3{0, 0, a}), VSub(e, Vec3{0, 0, a + 1.0f}), COLLIDE_MASK_STATIC,
                                     &hit)) {
                next = Vec3{hit.position.x, hit.position.y, hit.position.z + 1.0f};
            } else {
                // No ground within reach: sink by half a step's length, unless a ray two radii
                // below the body, along the same path, meets something; then stay level.
                const Vec3 m = VSub(e, Vec3{0, 0, a * 0.5f});
                const Vec3 below{0, 0, 2.0f * m_radius};
                const bool blocked =
                    m_scene->CastRayFast(VSub(p, below), VSub(m, below), COLLIDE_MASK_STATIC, &hit) != 0;
                next = blocked ? e : m;
            }
            // The velocity that covers the way to next in exactly one step.
            WriteVelocity(VScale(VSub(next, p), 1.0f / STEP));
        } else {
            // Keeps the present direction at the wanted speed and changes mode, so later steps no
            // longer steer and the body passes over the target without stopping.
            WriteVelocity(VScale(VNormalized(m_rigidBody->GetLinearVelocity()), m_desiredSpeed));
            m_mode = DYNAMIC_MODE_STRAIGHT;
        }
    }
    // Not forced, so the phantom may lag a little until a fourth step or a larger gap makes it
    // catch up.
    FollowBody(m_rigidBody->GetPosition(), false);
}

}  // namespace MapCollide
