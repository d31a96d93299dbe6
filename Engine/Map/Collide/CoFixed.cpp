/*
 * Holds a body in place or carries it along rails and fixed durations, for plain boxes as well as
 * for bodies built from a prop. Callers set a logical transform (position, section, rotation), and
 * each step turns it into a drive of the keyframed body. The section says which platform the
 * logical position is measured from, so a change of parent has to convert it. Movable colliders
 * own a RailMotion, which holds the rail points, the smoothed display position and the riders that
 * are told of moves, wakes and sleeps. The Create methods build and attach the body first, and the
 * other methods count on it being there.
 */
#include "Engine/Map/Collide/CoFixed.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Collide/CoModels.h"
#include "Engine/Map/Collide/CoScene.h"
#include "Engine/Map/Collide/CoVec.h"

#include <cmath>

namespace MapCollide {

namespace {

// Seconds in one step, so 25 steps make a second. The literal 25 and 40 (milliseconds) in the rail
// and display code are the same rate and have to change together with it.
constexpr float STEP = 0.04f;
constexpr uint32_t RAIL_GROW_STEP = 4;
// The kit's category, as the collision's other allocations.
constexpr uint32_t MEM_CATEGORY_COLLIDER = 138;

// A quaternion of length zero has no direction to keep and becomes the identity, which also avoids
// the division by zero.
Quat Normalized(const Quat& q) {
    const float len = sqrtf(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return len > 0.0f ? Quat{q.x / len, q.y / len, q.z / len, q.w / len} : Quat{0, 0, 0, 1};
}

// Creation angles that are not finite turn nothing.
Vec3 SafeAngles(const Vec3& angles) {
    return CollideIsFinite(angles) || CollideRefuse("creation angles") ? angles : Vec3{};
}

// The second word becomes the high half: a = 1, b = 2 gives 0x200000001.
uint64_t SequenceOf(uint32_t a, uint32_t b) {
    return (uint64_t(b) << 32) | a;
}

// The rotation between two orientations, on the shorter way round.
bool SmallRotation(const Quat& a, const Quat& b) {
    // b times the conjugate of a is the turn that leads from a to b. A quaternion and its negative
    // are the same turn, so a negative w is flipped first.
    Quat r = Physics::QuatMultiply(b, Physics::QuatConjugate(a));
    if (r.w < 0.0f)
        r = Quat{-r.x, -r.y, -r.z, -r.w};
    // The vector part has the length sin(angle / 2), so for small turns four times its square is
    // close to the angle squared. The limit 1e-6 therefore means about 0.001 radians.
    return 4.0f * (r.x * r.x + r.y * r.y + r.z * r.z) < 1e-6f;
}

}  // namespace

CColliderFixed::CColliderFixed(CCollideScene* scene, IColliderNotify* owner)
    : TColliderCommon(COLLIDER_TYPE_FIXED_BODY, scene, owner) {}

CColliderFixed::~CColliderFixed() {
    if (m_railMotion) {
        // Riders keep no pointer to a platform that is gone; they take their
        // world places while the registry still finds it.
        while (m_railMotion->riders.Count()) {
            // The rider leaves the list before it is told, so the loop gets shorter whether or not
            // the callback also calls RemoveRider.
            CColliderBase* rider = m_railMotion->riders[m_railMotion->riders.Count() - 1];
            m_railMotion->riders.SetCount(m_railMotion->riders.Count() - 1);
            rider->OnPlatformRemoved(this);
        }
        m_railMotion->points.Free();
        m_railMotion->riders.Free();
        MemDelete(m_railMotion);
        m_railMotion = nullptr;
    }
    // Comes after the riders have been let go, since they still need to find this collider while
    // they work out their world places.
    m_scene->UnregisterFixedCollider(this);
    if (m_modelProp) {
        // The prop owns the body: the base must not free it.
        if (m_rigidBody && m_rigidBody->GetWorld())
            m_scene->RemoveEntity(m_rigidBody);
        // The body can live on inside a prop that goes back to the scene, and its user word must
        // not lead to this collider any longer.
        if (m_rigidBody)
            m_rigidBody->SetUserData(0);
        m_rigidBody = nullptr;
        // A prop taken over from the map by CreateFromProp returns to the scene; one built here
        // from a model file belongs to this collider and dies with it.
        if (TestFlags(FIXED_FLAG_MAP_PROP))
            m_scene->AddProp(m_modelProp);
        else
            MemDelete(m_modelProp);
        m_modelProp = nullptr;
    }
}

// Builds ---------------------------------------------------------------------

void CColliderFixed::CreateBox(const Point3f& position, const Vec3& angles, uint64_t propId, float width,
                               float height, uint64_t sequence, bool movable) {
    m_propId = propId;
    m_sequence = sequence;
    const Vec3 world = StoreCreationPosition(position, "CColliderFixed");
    m_rotation = AnglesToRotation(SafeAngles(angles));
    const float w = width / 32.0f, h = height / 32.0f;
    Physics::CShape* shape;
    Vec3 centre = world;
    // Small boxes (width up to 16 and height up to 32 map units) take a shape from the scene and
    // are not clipped. Larger ones get a shape of their own below.
    if (w <= 0.5f && h <= 1.0f) {
        shape = m_scene->GetBoxShape(w, h);
    } else {
        // The width counts as the half extent in x and y, while the height is the full one. Width
        // 64 and height 96 give w = 2 and h = 3, so the half extents are 2, 2 and 1.5.
        const Vec3 half{w, w, h * 0.5f};
        // The two corners are clamped separately, so a box that reaches over the inner bounds is
        // cut there and its centre moves inwards. The body then stands at that centre and not at
        // the creation position.
        const Vec3 lo = m_scene->ClampToInner(VSub(world, half));
        const Vec3 hi = m_scene->ClampToInner(VAdd(world, half));
        centre = VScale(VAdd(lo, hi), 0.5f);
        const Vec3 clipped = VScale(VSub(hi, lo), 0.5f);
        // A box clamped away completely would have no thickness, so each half extent keeps at
        // least 0.01 kit units.
        shape = Physics::ShapeCreateBox(Vec3{fmaxf(clipped.x, 0.01f), fmaxf(clipped.y, 0.01f), fmaxf(clipped.z, 0.01f)});
    }
    if (movable) {
        m_railMotion = MEM_NEW(2, MEM_CATEGORY_COLLIDER, RailMotion)();
        m_railMotion->points.SetGrowStep(RAIL_GROW_STEP);
        m_railMotion->displayPosition = m_position;
    }
    Physics::BodyInfo info;
    info.shape = shape;
    info.layer = COLLIDE_LAYER_FIXED_BOX;
    info.position = centre;
    info.rotation = m_rotation;
    // The motion kind is chosen when the body is built. BodyDrive only drives keyframed bodies, so
    // a later change to movable goes through a new body in MakeMovable.
    info.motion = movable ? Physics::MOTION_KEYFRAMED : Physics::MOTION_FIXED;
    AttachBody(new Physics::CBody(info), COLLIDER_COLOUR_FIXED_BOX);
    // Both ways of getting the shape leave a reference to give up here, once the body has been
    // built with it.
    shape->Release();
    if (m_propId)
        m_scene->RegisterFixedCollider(this);
    m_scene->DeactivateCollider(this);
    SetParentPlatformFromWord(m_section);
}

bool CColliderFixed::CreateFromModelFile(const wchar* fileName, const Point3f& position, uint64_t propId, float scale,
                                         const Vec3& angles, uint64_t sequence, bool movable) {
    ASSERTMSG(fileName, "modelFilename");
    // Looked up before anything is stored, so that a failure returns false with the collider
    // unchanged.
    CGeometry* geometry = m_scene->GetDynamicGeometry(fileName);
    if (!geometry)
        return false;
    StoreCreationPosition(position, "CColliderFixed");
    m_rotation = AnglesToRotation(SafeAngles(angles));
    m_flags |= FIXED_FLAG_MODEL_FILE;
    // An id of 0 means that the caller has none, and the scene hands out the next one. The
    // registry entry below therefore has an id in either case.
    m_propId = propId ? propId : m_scene->NextPropId();
    m_sequence = sequence;
    m_modelProp = MEM_NEW(2, MEM_CATEGORY_COLLIDER, CModelProp)(geometry, m_propId, sequence, WorldPosition(), m_rotation,
                                                             scale);
    if (movable) {
        m_railMotion = MEM_NEW(2, MEM_CATEGORY_COLLIDER, RailMotion)();
        m_railMotion->points.SetGrowStep(RAIL_GROW_STEP);
        m_railMotion->displayPosition = m_position;
    }
    // A body placed relative to a platform has to be keyframed even without a rail, because it
    // must be driven along when the platform moves.
    const bool keyframed = movable || Point3fIsRelative(position);
    m_modelProp->BuildBody(m_scene, COLLIDE_LAYER_FIXED_MODEL, keyframed, this);
    AttachBody(m_modelProp->GetModelRigidBody(), COLLIDER_COLOUR_FIXED_MODEL);
    m_scene->RegisterFixedCollider(this);
    m_scene->DeactivateCollider(this);
    SetParentPlatformFromWord(m_section);
    return true;
}

bool CColliderFixed::CreateFromProp(uint64_t propId, uint64_t sequence, bool movable, const Point3f& position,
                                    const Vec3& angles) {
    // The scene gives up the prop here and the destructor returns it. For an id the scene does not
    // hold, nothing has been changed when this returns false.
    CModelProp* prop = m_scene->RemoveProp(propId);
    if (!prop)
        return false;
    m_modelProp = prop;
    // An infinite x is the caller's sign to leave the prop where the map put it. Other positions
    // overwrite the prop's placement as well as its body.
    if (std::isinf(position.x)) {
        m_position = prop->GetPlacementPosition();
        m_section = 0;
        m_rotation = prop->GetPlacementRotation();
    } else {
        StoreCreationPosition(position, "CColliderFixed");
        m_rotation = AnglesToRotation(SafeAngles(angles));
        prop->SetPlacement(WorldPosition(), m_rotation);
        prop->MoveBody(WorldPosition(), m_rotation);
    }
    m_propId = propId;
    // Set before MakeMovable, which reads the flag to decide whether the section frame starts from
    // the prop's placement.
    m_flags |= FIXED_FLAG_MAP_PROP;
    prop->BuildBody(m_scene, COLLIDE_LAYER_FIXED_MODEL, movable, this);
    AttachBody(prop->GetModelRigidBody(), COLLIDER_COLOUR_FIXED_MODEL);
    if (movable) {
        MakeMovable();
        m_railMotion->displayPosition = m_position;
    }
    // Needs the prop and its body in place, because a changed animation rebuilds the body at once.
    ApplySequence(sequence);
    m_scene->RegisterFixedCollider(this);
    m_scene->DeactivateCollider(this);
    return true;
}

// Gives a fixed collider its rail data and swaps the body for a keyframed one. Calling it again
// does nothing. The rail data must exist before RebuildObstacleBody, which looks at m_railMotion
// to choose the motion kind.
void CColliderFixed::MakeMovable() {
    if (m_railMotion)
        return;
    m_railMotion = MEM_NEW(2, MEM_CATEGORY_COLLIDER, RailMotion)();
    m_railMotion->points.SetGrowStep(RAIL_GROW_STEP);
    m_railMotion->displayPosition = m_position;
    if (IsObstacle()) {
        RebuildObstacleBody();
        if (TestFlags(FIXED_FLAG_MAP_PROP)) {
            ASSERTMSG(m_modelProp, "m_modelProp");
            // The inverse of the placement. With it, section coordinates of a map prop equal world
            // coordinates for as long as the prop stands at its placement. Placed unturned at x =
            // 10 and now at x = 13, it takes the section point x = 11 to 11 - 10 + 13 = 14.
            const Quat r = Physics::QuatConjugate(m_modelProp->GetPlacementRotation());
            m_railMotion->referenceRotation = r;
            m_railMotion->referencePosition = VScale(Physics::QuatRotate(r, m_modelProp->GetPlacementPosition()), -1.0f);
        }
    } else {
        RebuildBoxBody(true);
    }
    // 0xFFFFFFFF stands for no section id; without an id there is nothing the scene could register
    // the platform under.
    if (m_platformSectionId != 0xFFFFFFFFu)
        m_scene->RegisterPlatform(this);
}

void CColliderFixed::RebuildObstacleBody() {
    ASSERTMSG(!m_scene->IsAdvancing(), "!m_scene->IsAdvancing()");
    ASSERTMSG(IsObstacle(), "IsObstacle()");
    ASSERTMSG(m_modelProp, "m_modelProp");
    // Being carried is reason enough for a keyframed body, even when the collider has no rail of
    // its own.
    const bool movable = m_railMotion || m_parentMovingPlatform;
    // The prop replaces its body (in the world when the old one was).
    m_rigidBody = nullptr;
    m_modelProp->BuildBody(m_scene, COLLIDE_LAYER_FIXED_MODEL, movable, this);
    AttachBody(m_modelProp->GetModelRigidBody(), COLLIDER_COLOUR_FIXED_MODEL);
}

// Builds a second body with the shape and transform of the old one, but not its velocities. The
// old body leaves the world before it is replaced, and the new one enters only if the old one was
// there.
void CColliderFixed::RebuildBoxBody(bool movable) {
    Physics::CBody* old = m_rigidBody;
    const bool inWorld = old->GetWorld() != nullptr;
    if (inWorld)
        m_scene->RemoveEntity(old);
    Physics::BodyInfo info;
    info.shape = old->GetShape();
    info.layer = COLLIDE_LAYER_FIXED_BOX;
    info.position = old->GetPosition();
    info.rotation = old->GetRotation();
    info.motion = movable ? Physics::MOTION_KEYFRAMED : Physics::MOTION_FIXED;
    Physics::CBody* body = new Physics::CBody(info);
    AttachBody(body, COLLIDER_COLOUR_FIXED_BOX);
    if (inWorld)
        m_scene->AddEntity(body);
}

// Placing, sequences -----------------------------------------------------------

void CColliderFixed::Place(const Quat& rotation, const Vec3& position, uint32_t section) {
    // Done before the early returns, so that a change of section takes effect even when the body
    // already stands at the right world place.
    SetParentPlatformFromWord(section);
    const Vec3 world = m_scene->ToKitWorld(position, section, 0);
    // Within 0.001 kit units (0.032 map units) and about 0.001 radians the body stays as it is,
    // and the riders are not disturbed.
    if (VWithin(m_rigidBody->GetPosition(), world, 0.001f) && SmallRotation(m_rigidBody->GetRotation(), rotation))
        return;
    if (!m_scene->BroadphaseContains(world)) {
        LogPrintf(0, "CColliderFixed: placing outside the broad phase refused: propId=%llu",
                  static_cast<unsigned long long>(m_propId));
        return;
    }
    // This is a jump and not a drive. Riders are told directly, since no step carries them through
    // it.
    m_rigidBody->SetTransform(world, rotation);
    if (m_railMotion && IsMovingPlatform())
        for (uint32_t i = 0; i < m_railMotion->riders.Count(); ++i)
            m_railMotion->riders[i]->OnPlatformTransformChanged(this);
}

void CColliderFixed::StopRail() {
    if (!m_railMotion)
        return;
    // A keyframed body keeps the velocity it was last driven with, so emptying the rail alone
    // would let it glide on.
    m_rigidBody->SetLinearVelocity(Vec3{});
    m_rigidBody->SetAngularVelocity(Vec3{});
    m_railMotion->Empty();
}

void CColliderFixed::SetTransform(const Point3f& point, const Vec3& angles) {
    if ((!CollideIsFinite(point) || !CollideIsFinite(angles)) && !CollideRefuse("SetTransform point or angles"))
        return;
    // The logical transform follows the placing, so that a rail begins there.
    m_position = CollideToKit(point);
    m_section = point.section;
    m_rotation = AnglesToRotation(angles);
    Place(m_rotation, m_position, m_section);
}

// Ends the rail and jumps to the point. The orientation is read from the body, so a turn under way
// stops at the angle it has reached.
void CColliderFixed::SetPositionStop(const Point3f& point) {
    if (!CollideIsFinite(point) && !CollideRefuse("SetPositionStop point"))
        return;
    StopRail();
    m_position = CollideToKit(point);
    m_section = point.section;
    m_rotation = m_rigidBody->GetRotation();
    Place(m_rotation, m_position, m_section);
}

// The counterpart of SetPositionStop: the rail ends, the logical position and section stay, and
// only the rotation is replaced.
void CColliderFixed::SetRotationStop(const Vec3& angles) {
    if (!CollideIsFinite(angles) && !CollideRefuse("SetRotationStop angles"))
        return;
    StopRail();
    m_rotation = AnglesToRotation(angles);
    Place(m_rotation, m_position, m_section);
}

// Applies the sequence at once, or at the next step when the scene is in the middle of advancing,
// as bodies cannot be rebuilt then. A later request during the same advance replaces the waiting
// one.
void CColliderFixed::SetSequence(uint32_t a, uint32_t b) {
    const uint64_t sequence = SequenceOf(a, b);
    if (sequence == m_sequence)
        return;
    if (IsMovingPlatform()) {
        LogPrintf(0, "CColliderFixed::SetSequence: Cannot change sequence of a moving platform: propId=%llu",
                  static_cast<unsigned long long>(m_propId));
        return;
    }
    if (m_scene->IsAdvancing()) {
        // Awake, so that its next step applies it.
        m_pendingSequence = sequence;
        m_flags |= FIXED_FLAG_SEQUENCE_PENDING;
        Wake();
        return;
    }
    ApplySequence(sequence);
}

// The body is rebuilt only when the prop reports a real change, so setting the same animation
// again costs no new body.
void CColliderFixed::ApplySequence(uint64_t sequence) {
    ASSERTMSG(!m_scene->IsAdvancing(), "!m_scene->IsAdvancing()");
    if (IsObstacle() && m_modelProp) {
        bool changed = false;
        m_modelProp->RequestAnimation(sequence);
        if (m_modelProp->TrySetAnimation(sequence, &changed) && changed)
            RebuildObstacleBody();
    }
    m_sequence = sequence;
}

uint32_t CColliderFixed::TestPropFlag(uint32_t a, uint32_t b, uint32_t* out) {
    (void)a;
    (void)b;
    // Props of this map carry no flags: every question answers 1.
    *out = 1;
    return 1;
}

// Queries ------------------------------------------------------------------------

void CColliderFixed::GetVelocity(Vec3* out) {
    *out = m_railMotion ? CollideVelocityToMap(m_railMotion->displayVelocity) : Vec3{};
}

// Follows the smoothed display position and not the body, and answers in the frame of m_section.
// GetInterpolatedBodyPosition follows the body and answers in world space.
void CColliderFixed::GetInterpolatedPosition(Point3f* out) {
    if (!m_railMotion) {
        GetPosition(out);
        return;
    }
    *out = CollideToMapPoint(m_scene->InterpolatePoint(m_railMotion->displayVelocity, m_railMotion->displayPosition),
                             m_section);
}

void CColliderFixed::GetBodyVelocity(Vec3* out) {
    *out = CollideVelocityToMap(m_rigidBody->GetLinearVelocity());
}

void CColliderFixed::GetSimulatedPosition(Point3f* out) {
    ASSERTMSG(m_rigidBody, "m_rigidBody");
    *out = CollideToMapPoint(m_rigidBody->GetPosition(), 0);
}

void CColliderFixed::GetInterpolatedBodyPosition(Point3f* out) {
    *out = CollideToMapPoint(m_scene->InterpolateBodyPosition(m_rigidBody), 0);
}

// Flipping z also swaps the ends of its range: kit z from 1 to 3 becomes map z from -96 to -32, so
// the minimum comes from hi and the maximum from lo.
void CColliderFixed::GetBounds(Vec3* min, Vec3* max) {
    Vec3 lo, hi;
    m_rigidBody->GetAabb(&lo, &hi);
    *min = Vec3{lo.x * 32.0f, lo.y * 32.0f, -hi.z * 32.0f};
    *max = Vec3{hi.x * 32.0f, hi.y * 32.0f, -lo.z * 32.0f};
}

void CColliderFixed::GetTransform(Point3f* position, Vec3* angles) {
    ASSERTMSG(m_rigidBody, "m_rigidBody");
    GetPosition(position);
    GetRotation(angles);
}

void CColliderFixed::GetInterpolatedTransform(Point3f* position, Vec3* angles) {
    ASSERTMSG(m_rigidBody, "m_rigidBody");
    GetInterpolatedPosition(position);
    GetInterpolatedRotation(angles);
}

void CColliderFixed::GetInterpolatedRotation(Vec3* angles) {
    // Interpolation is asked for only while the body is in the world. The result is normalized, so
    // that RotationToAngles gets a unit quaternion.
    const Quat q = m_rigidBody->GetWorld() ? Normalized(m_scene->InterpolateBodyRotation(m_rigidBody))
                                            : m_rigidBody->GetRotation();
    *angles = RotationToAngles(q);
}

// Scene membership, waking --------------------------------------------------------

void CColliderFixed::EnterScene() {
    ASSERTMSG(m_rigidBody, "m_rigidBody");
    ASSERTMSG(!TestFlags(COLLIDER_FLAG_ENTERED_SCENE), "!m_flags.TestBits(COLLIDER_FLAG_ENTERED_SCENE)");
    EnterStep();
}

void CColliderFixed::Destroy() {
    // A collider still in the scene leaves it first. If a leave is already pending, LeaveScene
    // must not run a second time.
    if (TestFlags(COLLIDER_FLAG_ENTERED_SCENE) && !TestFlags(COLLIDER_FLAG_LEAVE_PENDING))
        LeaveScene();
    DestroyStep();
}

void CColliderFixed::LeaveScene() {
    ASSERTMSG(m_rigidBody, "m_rigidBody");
    ASSERTMSG(TestFlags(COLLIDER_FLAG_ENTERED_SCENE), "m_flags.TestBits(COLLIDER_FLAG_ENTERED_SCENE)");
    if (m_railMotion) {
        // Riders of a map prop are let go as soon as it leaves the scene; those of other colliders
        // stay listed until the destructor lets them go.
        if (TestFlags(FIXED_FLAG_MAP_PROP)) {
            while (m_railMotion->riders.Count()) {
                CColliderBase* rider = m_railMotion->riders[m_railMotion->riders.Count() - 1];
                m_railMotion->riders.SetCount(m_railMotion->riders.Count() - 1);
                rider->OnPlatformRemoved(this);
            }
        }
        m_railMotion->Empty();
    }
    Sleep();
    LeaveStep();
}

// Riders hear of every wake and sleep, also of an awake platform's new move:
// one that went to sleep on it is woken again.
void CColliderFixed::Wake() {
    CColliderBase::Wake();
    if (m_railMotion)
        for (uint32_t i = 0; i < m_railMotion->riders.Count(); ++i)
            m_railMotion->riders[i]->OnPlatformMoved(this);
}

void CColliderFixed::Sleep() {
    CColliderBase::Sleep();
    if (m_railMotion)
        for (uint32_t i = 0; i < m_railMotion->riders.Count(); ++i)
            m_railMotion->riders[i]->RefreshDeactivation();
}

// Turns everything measured from the platform into world coordinates while it can still be looked
// up. That is why the rail points and the own position are converted before the base call, which
// drops the parent. All rail points are converted, including those on other platforms, which from
// then on no longer follow them.
void CColliderFixed::OnPlatformRemoved(CColliderBase* platform) {
    if (m_railMotion) {
        for (RailPoint& point : m_railMotion->points) {
            point.position = PointWorld(point);
            point.section = 0;
        }
    }
    const Vec3 world = WorldPosition();
    CColliderBase::OnPlatformRemoved(platform);
    m_position = world;
    m_section = 0;
}

void CColliderFixed::AddRider(CColliderBase* rider) {
    // Only a movable collider has a rider list, so MakeMovable or a movable creation must come
    // first. The list is not searched for duplicates.
    ASSERTMSG(m_railMotion, "m_railMotion");
    m_railMotion->riders.Add(rider);
}

void CColliderFixed::RemoveRider(CColliderBase* rider) {
    ASSERTMSG(m_railMotion, "m_railMotion");
    TFArray<CColliderBase*>& riders = m_railMotion->riders;
    for (uint32_t i = 0; i < riders.Count(); ++i) {
        if (riders[i] == rider) {
            // The last rider fills the gap, so the order of the list is not kept. A rider that is
            // not listed changes nothing.
            riders[i] = riders[riders.Count() - 1];
            riders.SetCount(riders.Count() - 1);
            return;
        }
    }
}

// Section frames -------------------------------------------------------------------

Quat CColliderFixed::SectionRotation(uint32_t frame) const {
    // Frame 1 is the interpolated body, 2 the logical transform and any other value the body as
    // last stepped. FramePosition must pick by the same numbers, or rotation and position would
    // come from different moments.
    switch (frame) {
    case 1:
        return m_rigidBody->GetWorld() ? Normalized(m_scene->InterpolateBodyRotation(m_rigidBody))
                                        : m_rigidBody->GetRotation();
    case 2:
        return m_rotation;
    default:
        return m_rigidBody->GetRotation();
    }
}

static Vec3 FramePosition(const CColliderFixed* fixed, CCollideScene* scene, Physics::CBody* body, uint32_t frame,
                          const Vec3& logical) {
    switch (frame) {
    case 1:
        return body->GetWorld() ? scene->InterpolateBodyPosition(body) : body->GetPosition();
    case 2:
        return logical;
    default:
        (void)fixed;
        return body->GetPosition();
    }
}

// Takes the point through the reference transform first and then through the chosen frame.
// WorldToSection undoes the same two stages in reverse order, so a change to one has to be made in
// both.
Vec3 CColliderFixed::SectionToWorld(const Vec3& local, uint32_t frame) const {
    ASSERTMSG(IsMovingPlatform(), "IsMovingPlatform()");
    Vec3 p = local;
    if (m_railMotion)
        p = VAdd(Physics::QuatRotate(m_railMotion->referenceRotation, p), m_railMotion->referencePosition);
    // The logical frame's own position goes through its parent's current frame only.
    const Vec3 logical = m_parentMovingPlatform ? m_parentMovingPlatform->SectionToWorld(m_position, 0) : m_position;
    return VAdd(Physics::QuatRotate(SectionRotation(frame), p),
                FramePosition(this, m_scene, m_rigidBody, frame, logical));
}

Vec3 CColliderFixed::WorldToSection(const Vec3& world, uint32_t frame) const {
    ASSERTMSG(IsMovingPlatform(), "IsMovingPlatform()");
    const Vec3 logical = m_parentMovingPlatform ? m_parentMovingPlatform->SectionToWorld(m_position, 0) : m_position;
    Vec3 p = Physics::QuatRotate(Physics::QuatConjugate(SectionRotation(frame)),
                                 VSub(world, FramePosition(this, m_scene, m_rigidBody, frame, logical)));
    if (m_railMotion)
        p = Physics::QuatRotate(Physics::QuatConjugate(m_railMotion->referenceRotation),
                                VSub(p, m_railMotion->referencePosition));
    return p;
}

// Rails --------------------------------------------------------------------------------

uint32_t CColliderFixed::RailSection(uint32_t section) {
    if (!Point3fIsRelative(Point3f{0, 0, 0, section}))
        return section;
    CColliderBase* platform = m_scene->GetPlatformBase(section & 0xFFFFFFu);
    // The low 24 bits of the section name the platform. A target measured from the collider's own
    // frame would shift with each move towards it and never be reached. Sections whose platform is
    // not found are passed on unchanged.
    if (platform && IsCarriedBy(platform)) {
        LogPrintf(0, "CColliderFixed: a rail point relative to the platform itself is taken as a world point: propId=%llu",
                  static_cast<unsigned long long>(m_propId));
        return 0;
    }
    return section;
}

// Builds a rail of two points, from the logical transform of this moment to the target, so a new
// call during a move continues from where that one stands.
void CColliderFixed::MoveTo(const Point3f& point, const Vec3& angles, uint32_t durationMs) {
    if ((!CollideIsFinite(point) || !CollideIsFinite(angles)) && !CollideRefuse("MoveTo point or angles"))
        return;
    if (!durationMs)
        LogPrintf(0, "CColliderFixed::MoveTo without a duration: moved in one step: propId=%llu",
                  static_cast<unsigned long long>(m_propId));
    if (!m_railMotion) {
        LogPrintf(0, "CColliderFixed::MoveTo called on non-movable collider: propId=%llu",
                  static_cast<unsigned long long>(m_propId));
        MakeMovable();
    }
    m_railMotion->Empty();
    RailPoint start{m_rotation, m_position, m_section, m_scene->GetStepCounter(), 0.0f, 0};
    // Rounds to the nearest step of 40 ms: 100 ms gives 120 / 40 = 3 steps, and 10 ms gives 0,
    // which is raised to 1 below. With at least one step, TakeNextPoint does not need a speed for
    // this target.
    uint32_t steps = (durationMs + 20) / 40;
    RailPoint end{AnglesToRotation(angles), CollideToKit(point), RailSection(point.section), 0, 0.0f,
                  steps ? steps : 1};
    m_railMotion->points.Add(start);
    m_railMotion->points.Add(end);
    // The rail is only followed in Step, so a sleeping collider has to be woken.
    Wake();
}

void CColliderFixed::MoveOnRail(const CollideRail& rail) {
    // Checked before the old rail is emptied, so a rail that is too short leaves a running move
    // alone.
    if (rail.count < 2) {
        LogPrintf(0, "CColliderFixed::MoveOnRail rail contains fewer than 2 points: propId=%llu",
                  static_cast<unsigned long long>(m_propId));
        return;
    }
    if (!m_railMotion) {
        LogPrintf(0, "CColliderFixed::MoveTo called on non-movable collider: propId=%llu",
                  static_cast<unsigned long long>(m_propId));
        MakeMovable();
    }
    m_railMotion->Empty();
    m_railMotion->defaultSpeed = rail.defaultSpeed / 32.0f;
    for (uint32_t i = 0; i < rail.count; ++i) {
        const CollideRailPointRecord& r = rail.points[i];
        if (!CollideIsFinite(Point3f{r.x, r.y, r.z, 0}) || !CollideIsFinite(Vec3{r.angles[0], r.angles[1], r.angles[2]}) ||
            !std::isfinite(r.speed)) {
            // One bad point drops the whole rail, including the points already added; a shortened
            // path is not followed.
            CollideRefuse("rail point");
            m_railMotion->Empty();
            return;
        }
        const Vec3 angles{r.angles[0], r.angles[1], r.angles[2]};
        // Durations are cut down to whole steps here and not rounded as in MoveTo: 100 ms gives 2
        // steps. Below 40 ms the count is 0, and TakeNextPoint works it out from the speed.
        m_railMotion->points.Add(RailPoint{AnglesToRotation(angles), CollideToKit(Point3f{r.x, r.y, r.z, r.section}),
                                           RailSection(r.section), 0, r.speed / 32.0f, r.durationMs / 40});
    }
    // The collider jumps to the first point at once, and movement starts towards the second. The
    // first point's speed and duration are therefore not used.
    const RailPoint& first = m_railMotion->points[0];
    m_position = first.position;
    m_section = first.section;
    m_rotation = first.rotation;
    Place(first.rotation, first.position, first.section);
    Wake();
}

Vec3 CColliderFixed::PointWorld(const RailPoint& point) const {
    return m_scene->ToKitWorld(point.position, point.section, 0);
}

// Tells the owner which point is being approached, in map units and angles, and in how many steps.
// It expects currentTargetIndex to have been advanced already, since point 0 is a start and not a
// target.
void CColliderFixed::PostSegment(const RailPoint& point, bool isLast, uint32_t steps) {
    ASSERTMSG(m_railMotion->currentTargetIndex > 0, "m_currTargetIndex > 0");
    ASSERTMSG(m_railMotion->currentTargetIndex < m_railMotion->points.Count(), "m_currTargetIndex < m_points.Count()");
    const Point3f map = CollideToMapPoint(point.position, point.section);
    const Vec3 angles = RotationToAngles(point.rotation);
    const float words[7] = {map.x, map.y, map.z, 0.0f, angles.x, angles.y, angles.z};
    CollideEventPayload payload;
    memcpy(payload.railPoint.words, words, sizeof(words));
    // Fills the gap left by the 0.0f in the copied floats with the section number.
    payload.railPoint.words[3] = point.section;
    payload.isLast = isLast;
    payload.steps = steps;
    m_scene->GetNotifyQueue()->Post(COLLIDE_EVENT_RAIL_SEGMENT, m_owner, &payload);
}

void CColliderFixed::TakeNextPoint(uint32_t now) {
    RailMotion* rail = m_railMotion;
    ASSERTMSG(rail->currentTargetIndex + 1 < rail->points.Count(), "m_currTargetIndex + 1 < m_points.Count()");
    const RailPoint& previous = rail->points[rail->currentTargetIndex];
    ++rail->currentTargetIndex;
    RailPoint& point = rail->points[rail->currentTargetIndex];
    uint32_t steps = point.steps;
    if (!steps) {
        // The point's own speed goes first and the rail's default fills in for 0. One of them must
        // be non-zero when a point has no step count. The sign is dropped below.
        const float speed = point.speed != 0.0f ? point.speed : rail->defaultSpeed;
        ASSERTMSG(speed != 0.0f, "speed");
        const float distance = VLen(VSub(PointWorld(point), PointWorld(previous)));
        // Distance over speed gives seconds, times 25 steps: 10 kit units at 2 units a second make
        // 125 steps. Both ends are taken at their present world places, so a platform moving later
        // does not change the count.
        const float exact = distance / fabsf(speed) * 25.0f;
        // The cap keeps the arrival well within the signed comparison in RailAdvance. A quotient
        // that is infinite or not a number fails the test and gets the cap too.
        steps = exact < float(0x3FFFFF) ? MathRoundToUnsigned(exact) : 0x3FFFFFu;
        // A point nearer than half a step's travel still takes one step.
        if (!steps)
            steps = 1;
    }
    point.arrivalStep = now + steps;
    PostSegment(point, rail->currentTargetIndex + 1 == rail->points.Count(), steps);
}

// Works out the logical transform for this step only; BodyDrive then moves the body there. Each
// step covers one part in n of the way still left, with n the steps remaining. Nine units in 3
// steps go 1/3 of 9, 1/2 of 6 and all of 3, an even pace that also makes up for a body that has
// fallen behind.
void CColliderFixed::RailAdvance() {
    ASSERTMSG(m_railMotion, "m_railMotion");
    ASSERTMSG(!m_railMotion->IsExhausted(), "!m_railMotion->activeRail.IsExhausted()");
    RailMotion* rail = m_railMotion;
    const uint32_t now = m_scene->GetStepCounter();
    if (rail->currentTargetIndex == 0) {
        const RailPoint& first = rail->points[0];
        m_position = first.position;
        m_section = first.section;
        m_rotation = first.rotation;
        TakeNextPoint(now);
    }
    {
        const RailPoint& point = rail->points[rail->currentTargetIndex];
        // The signed difference keeps working when the step counter wraps: now = 2 and arrival =
        // 0xFFFFFFFE give 4, which counts as arrived.
        if (int32_t(now - point.arrivalStep) >= 0) {
            SetParentPlatformFromWord(point.section);
            if (rail->currentTargetIndex + 1 == rail->points.Count()) {
                // The last point is stored exactly as given, in its own section, so no rounding
                // from the steps before remains.
                m_position = point.position;
                m_section = point.section;
                m_rotation = point.rotation;
                rail->Empty();
                m_scene->GetNotifyQueue()->Post(COLLIDE_EVENT_RAIL_FINISHED, m_owner);
                return;
            }
            TakeNextPoint(now);
        }
    }
    const RailPoint& point = rail->points[rail->currentTargetIndex];
    // Looked up anew in each step, so a target on a moving platform is followed.
    const Vec3 target = PointWorld(point);
    // At least one step is left here: a point that was due has just been replaced by one at least
    // one step ahead, so the division below is not by zero.
    const float remaining = float(point.arrivalStep - now) * STEP;
    const float f = STEP / remaining;
    const Vec3 bodyPosition = m_rigidBody->GetPosition();
    const Vec3 position = VMad(bodyPosition, VSub(target, bodyPosition), f);
    const Quat body = m_rigidBody->GetRotation();
    Quat r = Physics::QuatMultiply(point.rotation, Physics::QuatConjugate(body));
    if (r.w < 0.0f)
        r = Quat{-r.x, -r.y, -r.z, -r.w};
    Quat rotation = body;
    const float axisSq = r.x * r.x + r.y * r.y + r.z * r.z;
    // With almost no turn left there is no axis to divide by, and the body's rotation is kept.
    // Otherwise the angle is scaled by f about the same axis: 90 degrees with f = 1/3 turns 30.
    if (axisSq > 1.4210855e-14f) {
        const float angle = 2.0f * acosf(fminf(fabsf(r.w), 1.0f)) * f;
        const float s = sinf(angle * 0.5f) / sqrtf(axisSq);
        rotation = Normalized(Physics::QuatMultiply(Quat{r.x * s, r.y * s, r.z * s, cosf(angle * 0.5f)}, body));
    }
    // The step was worked out in world space; this stores it relative to the platform again and
    // sets m_section to match.
    m_position = ToPlatformPoint(position, &m_section);
    m_rotation = rotation;
}

void CColliderFixed::BodyDrive() {
    if (m_railMotion) {
        RailMotion* rail = m_railMotion;
        // The velocity that closes the gap to the logical position in one step. Step applies it
        // the next time, so the display runs one step behind.
        rail->displayVelocity = VScale(VSub(m_position, rail->displayPosition), 25.0f);
        // The limit is the square of 32.01 kit units a second, or about 1.28 units in one step. A
        // larger gap is shown as a jump and not as a fast glide.
        if (VLenSq(rail->displayVelocity) > 1024.64f) {
            rail->displayVelocity = Vec3{};
            rail->displayPosition = m_position;
        }
    }
    if (m_rigidBody->GetMotion() != Physics::MOTION_KEYFRAMED) {
        // Nothing drives a fixed body: after its step it sleeps again.
        Sleep();
        return;
    }
    const Vec3 target = WorldPosition();
    // The single | makes both drives run; with || a changed position would skip the rotation.
    const uint32_t moved = DriveBodyPosition(m_rigidBody, target) | DriveBodyRotation(m_rigidBody, m_rotation);
    const bool platformAwake = m_parentMovingPlatform && m_parentMovingPlatform->TestFlags(COLLIDER_FLAG_AWAKE);
    // Keyframed bodies of the layer never deactivate by themselves: an
    // undriven one counts as inactive.
    if (!moved && !HasRailPoints() && !platformAwake)
        Sleep();
}

// The order matters: the display first moves by the velocity of the previous step, then a waiting
// sequence may replace the body, and only after that is the body read. The rail sets the new
// logical transform before BodyDrive uses it.
void CColliderFixed::Step(double time) {
    (void)time;
    if (m_railMotion)
        m_railMotion->displayPosition = VMad(m_railMotion->displayPosition, m_railMotion->displayVelocity, STEP);
    if (TestFlags(FIXED_FLAG_SEQUENCE_PENDING)) {
        m_flags &= ~FIXED_FLAG_SEQUENCE_PENDING;
        ApplySequence(m_pendingSequence);
    }
    FollowBody(m_rigidBody->GetPosition(), false);
    if (HasRailPoints())
        RailAdvance();
    BodyDrive();
}

}  // namespace MapCollide
