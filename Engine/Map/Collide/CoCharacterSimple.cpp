/*
 * Moves a character along a list of waypoints and takes its height from a thin box cast downwards,
 * without sweeping against walls. Each Step first applies the velocities worked out last time,
 * then advances m_position along the path, and UpdatePosition probes the ground and derives the
 * velocities for the next step. The ground probe sees only static bodies gathered in the
 * character's phantom, a box around it that Step refreshes every fourth time. m_positionWorld and
 * m_groundPoint are box centres, half the height above the feet, while m_position is the feet in
 * the platform's frame.
 */
#include "Engine/Map/Collide/CoCharacterSimple.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Collide/CoScene.h"
#include "Engine/Map/Collide/CoVec.h"

#include <cmath>

namespace MapCollide {

namespace {

// The factor 25 in UpdatePosition is its reciprocal; change them together.
constexpr float STEP = 0.04f;
const Quat IDENTITY{0, 0, 0, 1};

bool IsStatic(const Physics::CBody* body) {
    IEntity* entity = EntityFromUserData(body->GetUserData());
    // A body without an entity gets 32, which the range test rejects before the shift, as shifting
    // a 32-bit mask that far is undefined.
    const uint32_t layer = entity ? entity->GetCollisionLayer() : 32;
    return layer < 32 && ((COLLIDE_MASK_STATIC >> layer) & 1);
}

// The nearest hit of a box cast among the phantom's bodies.
class CPhantomCastCollector final : public Physics::IContactCollector {
public:
    explicit CPhantomCastCollector(const CPhantomCollision* phantom) : m_phantom(phantom) {}
    void AddContact(const Physics::ContactHit& hit) override {
        // Hits on bodies outside the phantom are passed over without narrowing the cast, so they
        // cannot hide the ground behind them.
        if (!m_phantom->Contains(hit.body))
            return;
        if (!found || hit.fraction < fraction) {
            found = true;
            fraction = hit.fraction;
            m_earlyOutFraction = hit.fraction;
        }
    }
    bool found = false;
    float fraction = 1.0f;

private:
    const CPhantomCollision* m_phantom;
};

}  // namespace

void CPhantomCollision::AddOverlap(Physics::CBody* body) {
    // Static bodies are stored once, which is why RemoveOverlap may stop at the first match.
    if (IsStatic(body) && !Contains(body))
        m_bodies.Add(body);
}

void CPhantomCollision::RemoveOverlap(Physics::CBody* body) {
    for (uint32_t i = 0; i < m_bodies.Count(); ++i) {
        if (m_bodies[i] == body) {
            m_bodies.RemoveAt(i);
            return;
        }
    }
}

void CPhantomCollision::SetBox(const Vec3& min, const Vec3& max) {
    m_min = min;
    m_max = max;
    // Outside a world there is no broad phase entry to move, so the new box is just kept.
    if (GetWorld())
        UpdateBroadPhase();
}

bool CPhantomCollision::Holds(const Vec3& point) const {
    return VInside(point, m_min, m_max);
}

bool CPhantomCollision::Contains(const Physics::CBody* body) const {
    for (const Physics::CBody* b : m_bodies)
        if (b == body)
            return true;
    return false;
}

// The starting phase is random from 0 to 3 when a prop context exists, which spreads the phantom
// refreshes of many characters over different steps. Otherwise it is 0.
CColliderCharacterSimple::CColliderCharacterSimple(CCollideScene* scene, IColliderNotify* owner, uint32_t typeFlags,
                                                   const Point3f& position, float height, float radius,
                                                   float maxSlopeDegrees)
    : TColliderCommon(COLLIDER_TYPE_CHARACTER, scene, owner), m_phase(PropContextGet() ? RandomNext() % 4 : 0) {
    if (typeFlags & 1)
        m_flags |= SIMPLE_FLAG_TYPE2;
    // Written as a negated comparison so that a NaN height also fails it and is replaced.
    if (!(height >= 2.0f * radius))
        height = 2.0f * radius + 0.1f;
    m_height = height / 32.0f;
    // The probe is kept thin: a radius of 16 would be 0.5 but is capped at 0.05, so the height is
    // sampled close to the character's axis.
    m_radius = fminf(radius / 32.0f, 0.05f);
    if (m_height <= 2.0f * m_radius)
        m_height += 0.1f;
    ASSERTMSG(m_height >= 2.0f * m_radius, "height >= 2 * radius");
    // Rise per unit of horizontal distance at the steepest slope, 1 at 45 degrees; UpdatePhantom
    // uses it to size the box vertically.
    m_slopeFactor = tanf(maxSlopeDegrees * 0.017453292f);
    m_waypoints.SetGrowStep(1);
    m_probe = scene->GetBoxShape(m_radius, m_height);
    if (!AcceptPosition(position)) {
        LogPrintf(0, "CColliderCharacterSimple: position (%g, %g, %g) outside the broad phase, moved inside",
                  position.x, position.y, position.z);
        m_position = scene->ClampToInner(CollideToKit(position));
        m_section = 0;
    }
    const Vec3 world = WorldPosition();
    // The order up to the first probe is fixed: the phantom is built around m_positionWorld, and
    // GroundProbe needs both the phantom's bodies and m_probe.
    m_positionWorld = VAdd(world, Vec3{0, 0, m_height * 0.5f});
    UpdatePhantom();
    m_groundPoint = GroundProbe(world);
    m_positionWorld = m_groundPoint;
    scene->DeactivateCollider(this);
    SetParentPlatformFromWord(m_section);
}

CColliderCharacterSimple::~CColliderCharacterSimple() {
    if (m_collisionPhantom) {
        // The phantom is owned here and must leave the world before it is deleted.
        if (m_collisionPhantom->GetWorld())
            m_scene->RemovePhantom(m_collisionPhantom, false);
        delete m_collisionPhantom;
    }
    if (m_probe)
        m_probe->Release();
    m_waypoints.Free();
}

// Tests the position in world space but stores it as given, relative to its section. On refusal
// nothing is changed, so callers can keep the old position or choose another.
bool CColliderCharacterSimple::AcceptPosition(const Point3f& position) {
    const Vec3 kit = CollideToKit(position);
    if (!m_scene->BroadphaseContains(m_scene->ToKitWorld(kit, position.section, 0)))
        return false;
    m_position = kit;
    m_section = position.section;
    return true;
}

float CColliderCharacterSimple::FeetZ() const {
    return m_positionWorld.z - m_height * 0.5f;
}

// Queries -----------------------------------------------------------------------

void CColliderCharacterSimple::GetVelocity(Vec3* out) {
    *out = CollideVelocityToMap(m_groundVelocity);
}

void CColliderCharacterSimple::GetInterpolatedPosition(Point3f* out) {
    const Vec3 p = m_scene->InterpolatePoint(m_groundVelocity, m_groundPoint);
    *out = CollideToMapPoint(VSub(p, Vec3{0, 0, m_height * 0.5f}), m_section);
}

void CColliderCharacterSimple::GetBodyVelocity(Vec3* out) {
    *out = IsInScene() ? CollideVelocityToMap(m_worldVelocity) : Vec3{};
}

// Looks one full step ahead along the current velocity, then lowers the centre to the feet.
void CColliderCharacterSimple::GetSimulatedPosition(Point3f* out) {
    *out = CollideToMapPoint(VSub(VMad(m_positionWorld, m_worldVelocity, STEP), Vec3{0, 0, m_height * 0.5f}), 0);
}

void CColliderCharacterSimple::GetInterpolatedBodyPosition(Point3f* out) {
    const Vec3 p = IsInScene() ? m_scene->InterpolatePoint(m_worldVelocity, m_positionWorld) : m_positionWorld;
    *out = CollideToMapPoint(VSub(p, Vec3{0, 0, m_height * 0.5f}), 0);
}

void CColliderCharacterSimple::GetPositionAndVelocity(Point3f* position, Vec3* velocity) {
    GetPosition(position);
    GetVelocity(velocity);
}

uint32_t CColliderCharacterSimple::TestShapeAt(const Point3f& position, TFArray<CollidePenetration>* out) {
    return m_scene->PenetrationAll(m_probe, VAdd(m_scene->ToKitPosition(position), Vec3{0, 0, m_height * 0.5f}), out);
}

uint32_t CColliderCharacterSimple::CastShape(const Point3f& from, const Point3f& to, CollideHit* out) {
    const uint32_t hit = m_scene->CastShapeFirst(m_probe, IDENTITY, m_scene->ToKitPosition(from),
                                                 m_scene->ToKitPosition(to), COLLIDE_MASK_STATIC, out);
    if (hit)
        out->hitPosition.z += m_height * 0.5f * 32.0f;
    return hit;
}

uint32_t CColliderCharacterSimple::CastShapeBy(const Vec3& displacement, CollideHit* out) {
    const Point3f from = CollideToMapPoint(m_groundPoint, 0);
    return CastShape(from, Point3f{from.x + displacement.x, from.y + displacement.y, from.z + displacement.z, 0}, out);
}

uint32_t CColliderCharacterSimple::CastRay(const Point3f& from, const Point3f& to, Point3f* position, Vec3* normal) {
    CCollideScene::FastRayHit hit;
    if (!m_scene->CastRayFast(m_scene->ToKitPosition(from), m_scene->ToKitPosition(to), COLLIDE_MASK_STATIC, &hit))
        return 0;
    *position = m_scene->HitPoint(hit.body, Vec3{hit.position.x, hit.position.y, hit.position.z});
    *normal = CollideFlipZ(Vec3{hit.normal.x, hit.normal.y, hit.normal.z});
    return 1;
}

// Steering ------------------------------------------------------------------------

void CColliderCharacterSimple::AppendPath(const Point3f* points, uint32_t count, uint32_t flags) {
    if (!IsInScene())
        return;
    Wake();
    // The flags are compared as whole values, so the two modes exclude each other and any other
    // value clears both.
    m_flags = (m_flags & ~(SIMPLE_FLAG_TURN_LIMITS | SIMPLE_FLAG_FACE_MOTION)) |
              (flags == 4 ? SIMPLE_FLAG_TURN_LIMITS : 0) | (flags == 1 ? SIMPLE_FLAG_FACE_MOTION : 0);
    // New points go behind those still waiting. They keep their own section and are resolved when
    // followed, so a path on a moving platform moves with it.
    for (uint32_t i = 0; i < count; ++i)
        if (CollideIsFinite(points[i]) || CollideRefuse("waypoint"))
            m_waypoints.Add(Waypoint{CollideToKit(points[i]), points[i].section});
}

void CColliderCharacterSimple::ClearWaypoints() {
    m_waypoints.Free();
}

// Unlike SetPosition this keeps the waypoints, so the character goes on along its path from the
// new place. The velocity is not used, and a refused position still wakes the collider.
void CColliderCharacterSimple::Teleport(const Point3f& position, const Vec3& velocity) {
    (void)velocity;
    if (!IsInScene())
        return;
    Wake();
    if (!AcceptPosition(position)) {
        LogPrintf(0, "CColliderCharacterSimple::Teleport outside the broad phase ignored");
        return;
    }
    SetParentPlatformFromWord(m_section);
    UpdatePosition();
}

void CColliderCharacterSimple::SetFacing(const Vec3& facing) {
    ASSERTMSG(MathIsUnitVector(facing, 0.01f), "MathIsUnitVector(facing, 0.01f)");
    m_facing = CollideFlipZ(facing);
}

void CColliderCharacterSimple::SetPosition(const Point3f& position) {
    Wake();
    // The path is dropped even if the position is then refused.
    ClearWaypoints();
    if (!AcceptPosition(position)) {
        LogPrintf(0, "CColliderCharacterSimple::SetPosition outside the broad phase ignored");
        return;
    }
    SetParentPlatformFromWord(m_section);
    UpdatePosition();
    UpdatePhantom();
}

void CColliderCharacterSimple::SetSpeed(float speed) {
    // The negated comparison refuses NaN along with negative speeds; the second test refuses
    // infinity.
    if (!(speed >= 0.0f) || !std::isfinite(speed)) {
        LogPrintf(0, "CColliderCharacterSimple::SetSpeed: speed %g refused", speed);
        return;
    }
    m_speed = speed / 32.0f;
    if (speed != 0.0f)
        Wake();
    // The phantom's reach depends on the speed, so a faster character needs the larger box at once
    // and not at the next refresh.
    UpdatePhantom();
}

void CColliderCharacterSimple::Stop() {
    if (!IsInScene())
        return;
    Wake();
    ClearWaypoints();
    m_groundVelocity = Vec3{};
    m_worldVelocity = Vec3{};
}

// Scene membership ------------------------------------------------------------------

void CColliderCharacterSimple::EnterScene() {
    ASSERTMSG(!TestFlags(COLLIDER_FLAG_ENTERED_SCENE), "!m_flags.TestBits(COLLIDER_FLAG_ENTERED_SCENE)");
    ASSERTMSG(m_collisionPhantom, "m_collisionPhantom");
    m_scene->AddPhantom(m_collisionPhantom);
    EnterStep();
    Wake();
}

void CColliderCharacterSimple::LeaveScene() {
    ASSERTMSG(TestFlags(COLLIDER_FLAG_ENTERED_SCENE), "m_flags.TestBits(COLLIDER_FLAG_ENTERED_SCENE)");
    ASSERTMSG(m_collisionPhantom, "m_collisionPhantom");
    ClearWaypoints();
    Sleep();
    m_scene->RemovePhantom(m_collisionPhantom, false);
    m_collisionPhantom->Forget();
    LeaveStep();
}

void CColliderCharacterSimple::RemoveFromScene() {
    if (IsInScene())
        LeaveScene();
}

void CColliderCharacterSimple::OnLeftWorldBounds() {
    m_positionWorld = m_scene->ClampToInner(m_positionWorld);
    m_worldVelocity = Vec3{};
    ClearWaypoints();
}

void CColliderCharacterSimple::OnPlatformRemoved(CColliderBase* platform) {
    // The conversion to world space has to come before the base call at the end, while the
    // platform can still be used to resolve positions. Waypoints are converted for the same
    // reason.
    m_position = WorldPosition();
    m_section = 0;
    for (Waypoint& w : m_waypoints) {
        w.position = m_scene->ToKitWorld(w.position, w.section, 0);
        w.section = 0;
    }
    CColliderBase::OnPlatformRemoved(platform);
}

void CColliderCharacterSimple::OnPlatformTransformChanged(CColliderBase* platform) {
    ASSERTMSG(platform == m_parentMovingPlatform, "movingPlatform == m_parentMovingPlatform");
    Wake();
    UpdatePosition();
    UpdatePhantom();
}

// Motion --------------------------------------------------------------------------------

Vec3 CColliderCharacterSimple::GroundProbe(const Vec3& world) {
    // Puts the bottom of the box 1.5 above the feet at the start. With a height of 2, a is 2.5 and
    // the centre travels from 2.5 to -2.5; ground at 0.2 stops it at 1.2, fraction 0.26, which is
    // the centre of a box standing on that ground.
    const float a = m_height * 0.5f + 1.5f;
    const Vec3 from = VAdd(world, Vec3{0, 0, a});
    // At or below -1.25 the cast ends with the box centre at the path's own height, so the
    // character is not drawn down to ground far beneath it.
    const Vec3 to = world.z <= -1.25f ? world : VSub(world, Vec3{0, 0, a});
    if (m_collisionPhantom && m_scene->GetWorld()) {
        CPhantomCastCollector collector(m_collisionPhantom);
        m_scene->GetWorld()->CastShape(m_probe, IDENTITY, from, to, GetCollisionLayer(), &collector);
        if (collector.found)
            return VMad(from, VSub(to, from), collector.fraction);
    }
    // Without ground the path's height is used, raised to the box centre like a hit.
    return VAdd(world, Vec3{0, 0, m_height * 0.5f});
}

void CColliderCharacterSimple::FollowWaypoints() {
    // The distance that one step may cover, which can use up several waypoints. At speed 5 it is
    // 0.2: a point 0.15 away is reached and removed, and the remaining 0.05 goes towards the next.
    float budget = m_speed * STEP;
    Vec3 b = WorldPosition();
    uint32_t section = m_section;
    while (budget > 0.0f && m_waypoints.Count()) {
        const Waypoint& w = m_waypoints[0];
        const Vec3 target = m_scene->ToKitWorld(w.position, w.section, 0);
        // A waypoint marked at once costs no distance, so the character jumps to it.
        const float d = (w.section & SIMPLE_WAYPOINT_AT_ONCE) ? 0.0f : VLen(VSub(target, b));
        if (budget < d) {
            // Here d is greater than a positive budget, so the division cannot be by zero.
            b = VMad(b, VSub(target, b), budget / d);
            break;
        }
        // The section is copied before RemoveAt, after which w no longer refers to this waypoint.
        // A point that was not reached does not change the section.
        section = w.section & ~SIMPLE_WAYPOINT_AT_ONCE;
        budget -= d;
        b = target;
        m_waypoints.RemoveAt(0);
    }
    // The parent is set first so that ToPlatformPoint stores the position in the new platform's
    // frame.
    SetParentPlatformFromWord(section);
    m_position = ToPlatformPoint(b, &m_section);
}

void CColliderCharacterSimple::UpdatePosition() {
    const Vec3 w = WorldPosition();
    const Vec3 g = GroundProbe(w);
    const Vec3 offset = VSub(g, w);
    const Vec3 target = VAdd(w, offset);
    m_groundVelocity = VScale(VSub(target, m_groundPoint), 25.0f);
    if (m_flags & SIMPLE_FLAG_FACE_MOTION) {
        Vec3 f = m_groundVelocity;
        // Above this level the climb or drop is left out of the facing, so slopes do not tilt the
        // character.
        if (m_positionWorld.z > -1.25f)
            f.z = 0.0f;
        if (VLenSq(f) >= 0.0001f)
            m_facing = VNormalized(f);
    }
    // As a gap this is about 1.28 per step; beyond it the point is set on the target rather than
    // moved there.
    if (VLenSq(m_groundVelocity) > 1024.64f) {
        m_groundVelocity = Vec3{};
        m_groundPoint = target;
    }
    const Vec3 d = VSub(target, m_positionWorld);
    // A gap under 0.01 counts as arrived; without that tolerance tiny remainders would keep the
    // character awake.
    m_worldVelocity = VWithin(d, Vec3{}, 0.01f) ? Vec3{} : VScale(d, 25.0f);
    if (VLenSq(m_worldVelocity) > 1024.64f) {
        m_worldVelocity = Vec3{};
        m_positionWorld = target;
        UpdatePhantom();
    } else if (VLenSq(m_worldVelocity) > 0.0f) {
        // Still on the way, so the next Step applies this velocity and the sleep test waits until
        // the target is reached.
        return;
    }
    const bool platformAwake = m_parentMovingPlatform && m_parentMovingPlatform->TestFlags(COLLIDER_FLAG_AWAKE);
    // Sleep needs both an empty path and a platform that is absent or asleep; an awake platform
    // may still move the ground.
    if (!platformAwake && !m_waypoints.Count()) {
        m_positionWorld = target;
        UpdatePhantom();
        ClearWaypoints();
        Sleep();
    }
}

void CColliderCharacterSimple::UpdatePhantom() {
    // 0.16 is four steps of 0.04, the time between refreshes. Speed 5 gives 0.8, and speeds under
    // 1 count as 1, so a standing character still has a margin.
    const float reach = fmaxf(m_speed, 1.0f) * 0.16f;
    const float vertical = fmaxf(reach, m_slopeFactor * reach);
    const Vec3 half{m_radius + reach + 0.5f, m_radius + reach + 0.5f, vertical + m_height + 2.5f};
    Vec3 lo = VSub(m_positionWorld, half), hi = VAdd(m_positionWorld, half);
    if (!m_scene->BroadphaseContainsBox(lo, hi)) {
        // The box may reach past the bounds while the position lies inside.
        lo = m_scene->ClampToInner(lo);
        hi = m_scene->ClampToInner(hi);
    }
    if (!m_collisionPhantom) {
        m_collisionPhantom = new CPhantomCollision(lo, hi);
        m_collisionPhantom->SetUserData(EntityToUserData(this, 0));
        // Gathered at once, so that the first ground probe finds the ground.
        if (m_scene->GetWorld()) {
            // Bodies are collected by hand because the phantom has not been added to the world
            // yet; AddOverlap filters them to static ones.
            TFArray<Physics::CBody*> bodies;
            m_scene->GetWorld()->QueryAabb(lo, hi, &bodies);
            for (Physics::CBody* body : bodies)
                m_collisionPhantom->AddOverlap(body);
        }
        return;
    }
    m_collisionPhantom->SetBox(lo, hi);
}

void CColliderCharacterSimple::Step(double time) {
    (void)time;
    if (!IsInScene())
        return;
    // Both points advance before new velocities are computed, since UpdatePosition measures the
    // gaps from where they are now.
    m_positionWorld = VMad(m_positionWorld, m_worldVelocity, STEP);
    m_groundPoint = VMad(m_groundPoint, m_groundVelocity, STEP);
    if (++m_phase > 3) {
        m_phase = 0;
        UpdatePhantom();
    }
    // Without a path the old velocity is dropped, and UpdatePosition derives a new one from
    // whatever gap is left, or lets the character sleep.
    if (!m_waypoints.Count())
        m_worldVelocity = Vec3{};
    else
        FollowWaypoints();
    UpdatePosition();
}

}  // namespace MapCollide
