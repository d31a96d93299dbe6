/*
 * Moves a capsule character through the collision scene in fixed steps of 0.04. Steering calls
 * mostly record intent (direction, target, jump flags) and wake the collider, and Step packs that
 * intent into an input for ProxyStep. There the movement context picks a velocity, the capsule is
 * swept along it, and the result lands in m_proxy, whose position is the feet in world space. Step
 * then converts that position to the parent platform's frame, refreshes the saved fallback
 * position, and lets SyncBody update the display values and drive the body, whose origin lies half
 * the height above the feet.
 */
#include "Engine/Map/Collide/CoCharacter.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Collide/CoScene.h"
#include "Engine/Map/Collide/CoVec.h"

#include <cmath>

namespace MapCollide {

namespace {

// Length of one step. The factor 25 in SyncBody is its reciprocal, so the two have to change
// together.
constexpr float STEP = 0.04f;
// Gap left between the capsule and a surface it was swept against, so the next sweep does not
// begin in contact.
constexpr float SKIN = 0.005f;
constexpr float SUPPORT_UP = 0.05f;
constexpr float SUPPORT_DOWN = 0.1f;
constexpr float SUPPORT_TOLERANCE = 0.06f;
// Limits how far one contact may push the capsule out in a step: 3.0 * 0.04 = 0.12.
constexpr float RECOVERY_SPEED = 3.0f;
constexpr uint32_t SOLVER_ITERATIONS = 4;
// Steps without motion after which the body counts as deactivated.
constexpr uint32_t STILL_STEPS_TO_SLEEP = 50;
const Quat IDENTITY{0, 0, 0, 1};

// The proxy's contact collector: drops contacts steeper than the maximum
// slope but not walls unless their body reaches into the step box, keeps
// the nearest of the rest and notes the platform met.
class CProxyCollector final : public Physics::IContactCollector {
public:
    CProxyCollector(float threshold, const TFArray<Physics::CBody*>* stepBodies, const Vec3& direction)
        : m_threshold(threshold), m_stepBodies(stepBodies), m_direction(direction) {}

    void AddContact(const Physics::ContactHit& hit) override {
        if (!Keep(hit))
            return;
        // A sweep meets only what it moves into.
        if (VLenSq(m_direction) > 0.0f && VDot(hit.normal, m_direction) >= -1e-4f)
            return;
        // The nearest hit is tracked apart from the list below, so it stays right even when there
        // are more contacts than slots.
        if (!found || hit.fraction < best.fraction) {
            best = hit;
            found = true;
            // Hits beyond the nearest one are of no use to a sweep. An overlap query passes a zero
            // direction and leaves the limit alone, because the recovery loop wants the other
            // contacts too.
            if (VLenSq(m_direction) > 0.0f)
                m_earlyOutFraction = hit.fraction;
        }
        // Once eight contacts are stored, further ones overwrite slot 7 and count stays at 8, so
        // the array is not overrun.
        penetrations[count < 8 ? count : 7] = hit;
        if (count < 8)
            ++count;
    }

    // Decides whether a contact counts and, as a side effect, records its platform. AddContact
    // calls this before its direction test, so a platform is noted even when the contact is then
    // discarded for facing along the sweep.
    bool Keep(const Physics::ContactHit& hit) {
        const float d = hit.normal.z;
        // This band holds surfaces that lean upwards but are too steep to stand on. With a 60
        // degree limit the threshold is 0.5: a normal with z 0.3 is dropped unless its body is in
        // the step list, while z 0.7 (walkable) and z 0 (a wall) pass.
        if (d >= 0.01f && d <= m_threshold) {
            bool inStep = false;
            for (Physics::CBody* body : *m_stepBodies)
                inStep |= body == hit.body;
            if (!inStep)
                return false;
        }
        IEntity* entity = EntityFromUserData(hit.body->GetUserData());
        const uint32_t layer = entity ? entity->GetCollisionLayer() : 0;
        if (layer == COLLIDE_LAYER_FIXED_MODEL || layer == COLLIDE_LAYER_FIXED_BOX) {
            CColliderBase* collider = entity->AsColliderBase();
            ASSERTMSG(collider, "collider");
            // The last rider-carrying contact reported wins, which need not be the nearest one.
            if (collider->CarriesRiders())
                platformSection = collider->GetPlatformSectionId();
        }
        return true;
    }

    bool found = false;
    Physics::ContactHit best{};
    Physics::ContactHit penetrations[8];
    uint32_t count = 0;
    // All bits set means that no platform was met; ProxyStep tests for this value before it
    // replaces an earlier result.
    uint32_t platformSection = 0xFFFFFFFFu;

private:
    float m_threshold;
    // Borrowed from the character, and read during queries, so the list must be filled before a
    // collector is used and must not change while one runs.
    const TFArray<Physics::CBody*>* m_stepBodies;
    Vec3 m_direction;
};

// Gathers the bodies of an overlap query without duplicates: a body touching at several points is
// reported several times but listed once.
class CBodyCollector final : public Physics::IContactCollector {
public:
    explicit CBodyCollector(TFArray<Physics::CBody*>* out) : m_out(out) {}
    void AddContact(const Physics::ContactHit& hit) override {
        for (Physics::CBody* body : *m_out)
            if (body == hit.body)
                return;
        m_out->Add(hit.body);
    }

private:
    TFArray<Physics::CBody*>* m_out;
};

}  // namespace

// Sizes arrive in map units and are divided by 32. The order matters: the shapes need the final
// radius and height, and the display position is copied from m_position after the creation
// position has been stored.
CColliderCharacter::CColliderCharacter(CCollideScene* scene, IColliderNotify* owner, uint32_t typeFlags,
                                       const Point3f& position, float height, float radius, float maxSlopeDegrees)
    : TColliderCommon(COLLIDER_TYPE_CHARACTER, scene, owner), m_context(CHAR_STATE_ON_GROUND) {
    if (typeFlags & 1)
        m_flags |= CHAR_FLAG_TYPE2;
    if (height < 2.0f * radius)
        height = 2.0f * radius + 0.1f;
    m_radius = radius / 32.0f;
    // The height must exceed the step height, or the step box built below would have no height
    // left. A height of 16 and radius of 8 become 0.5 and 0.25, and the height is then raised to
    // 0.75 + 0.1 = 0.85, leaving a step box 0.1 tall.
    m_height = fmaxf(height / 32.0f, fmaxf(2.0f * m_radius, CHAR_STEP_HEIGHT) + 0.1f);
    m_slopeCos = cosf(maxSlopeDegrees * 0.017453292f);
    const Vec3 world = StoreCreationPosition(position, "CColliderCharacter");
    m_savedPosition = world;
    m_displayPosition = m_position;
    Physics::BodyInfo info;
    // Radius times the square root of 2 is the side of the square inscribed in the capsule's
    // circle, so a radius of 0.5 gives 0.707.
    info.shape = scene->GetBoxShape(m_radius * 1.41421356f, m_height);
    info.layer = GetCollisionLayer();
    info.position = VAdd(world, Vec3{0, 0, m_height * 0.5f});
    info.motion = Physics::MOTION_KEYFRAMED;
    info.mass = 100.0f;
    info.friction = 0.0f;
    AttachBody(new Physics::CBody(info), COLLIDER_COLOUR_CHARACTER);
    // Gives up the reference obtained from GetBoxShape once the body has been built from the
    // shape. The step box and the capsule keep theirs until the destructor.
    info.shape->Release();
    m_stepBox = scene->GetBoxShape((m_radius + CHAR_STEP_REACH) * 1.41421356f, m_height - CHAR_STEP_HEIGHT);
    m_proxy.capsule = scene->GetCapsuleShape(m_radius, m_height);
    m_proxy.position = world;
    if (world.z <= CHAR_SWIM_LINE)
        m_context = CCharacterContext(CHAR_STATE_SWIMMING_DEEP);
    m_stepBodies.SetGrowStep(16);
    scene->DeactivateCollider(this);
    SetParentPlatformFromWord(m_section);
    // The member's default is (1, 0, 0), which IsIdle would read as steering. Zeroing it makes a
    // new character start idle.
    m_desiredDirection = Vec3{};
}

CColliderCharacter::~CColliderCharacter() {
    if (m_stepBox)
        m_stepBox->Release();
    if (m_proxy.capsule)
        m_proxy.capsule->Release();
    m_stepBodies.Free();
}

// Queries --------------------------------------------------------------------

Vec3 CColliderCharacter::FeetPoint() const {
    // Before the scene is entered the proxy already holds the feet. Afterwards the answer comes
    // from the interpolated body, whose origin is the centre, hence the half height taken off.
    if (!TestFlags(COLLIDER_FLAG_ENTERED_SCENE))
        return m_proxy.position;
    return VSub(m_scene->InterpolateBodyPosition(m_rigidBody), Vec3{0, 0, m_height * 0.5f});
}

void CColliderCharacter::GetVelocity(Vec3* out) {
    *out = CollideVelocityToMap(m_displayVelocity);
}

void CColliderCharacter::GetInterpolatedPosition(Point3f* out) {
    *out = CollideToMapPoint(m_scene->InterpolatePoint(m_displayVelocity, m_displayPosition), m_section);
}

void CColliderCharacter::GetBodyVelocity(Vec3* out) {
    // Speeds below 0.01 are reported as zero, since the limit of 0.0001 applies to the squared
    // length.
    const Vec3 v = m_rigidBody->GetLinearVelocity();
    *out = VLenSq(v) < 0.0001f ? Vec3{} : CollideVelocityToMap(v);
}

void CColliderCharacter::GetPositionAndVelocity(Point3f* position, Vec3* velocity) {
    GetPosition(position);
    GetVelocity(velocity);
}

uint32_t CColliderCharacter::GetMovementState() {
    switch (m_context.GetState()) {
    case CHAR_STATE_ON_GROUND:
        return 0;
    case CHAR_STATE_IN_AIR:
        return 1;
    case CHAR_STATE_JUMPING:
        return 2;
    case CHAR_STATE_SWIMMING_DEEP:
        return 3;
    case CHAR_STATE_SWIMMING_SURFACE:
        return 4;
    default:
        return 5;
    }
}

// Settled means on the ground with a sliding count of zero, or swimming at the surface. The
// literals 0 and 4 are GetMovementState's results and must follow any change there.
bool CColliderCharacter::IsSettled() {
    const uint32_t state = GetMovementState();
    return (state == 0 && m_context.m_slidingCount == 0) || state == 4;
}

bool CColliderCharacter::IsIdle() {
    return !TestFlags(CHAR_FLAG_MOVING_TO_POINT) && VWithin(m_desiredDirection, Vec3{}, 0.01f);
}

// The capsule's origin is at the feet, so the position is used as given, without the half height
// that the box body needs.
uint32_t CColliderCharacter::TestShapeAt(const Point3f& position, TFArray<CollidePenetration>* out) {
    return m_scene->PenetrationAll(m_proxy.capsule, m_scene->ToKitPosition(position), out);
}

uint32_t CColliderCharacter::CastShape(const Point3f& from, const Point3f& to, CollideHit* out) {
    return m_scene->CastShapeFirst(m_proxy.capsule, IDENTITY, m_scene->ToKitPosition(from),
                                   m_scene->ToKitPosition(to), COLLIDE_MASK_STATIC, out);
}

uint32_t CColliderCharacter::CastShapeBy(const Vec3& displacement, CollideHit* out) {
    return m_scene->CastShapeFirst(m_proxy.capsule, IDENTITY, m_proxy.position,
                                   VAdd(m_proxy.position, CollideSizeToKit(CollideFlipZ(displacement))),
                                   COLLIDE_MASK_STATIC, out);
}

uint32_t CColliderCharacter::CastRay(const Point3f& from, const Point3f& to, Point3f* position, Vec3* normal) {
    CCollideScene::FastRayHit hit;
    // On a miss the outputs are left untouched, so a caller has to check the result before reading
    // them.
    if (!m_scene->CastRayFast(m_scene->ToKitPosition(from), m_scene->ToKitPosition(to), COLLIDE_MASK_STATIC, &hit))
        return 0;
    *position = m_scene->HitPoint(hit.body, Vec3{hit.position.x, hit.position.y, hit.position.z});
    *normal = CollideFlipZ(Vec3{hit.normal.x, hit.normal.y, hit.normal.z});
    return 1;
}

// Steering --------------------------------------------------------------------

void CColliderCharacter::SteeringFlags(uint32_t flags) {
    m_context.SetFilter(!(flags & 2));
    // Both limits are cleared first, so each call replaces the earlier choice. Note the different
    // tests: 2 is checked as a bit but 4 as the whole value, so flags of 6 lift the acceleration
    // limit without turning on the turn limits.
    m_flags = (m_flags & ~(CHAR_FLAG_NO_ACCEL_LIMIT | CHAR_FLAG_TURN_LIMITS)) | ((flags & 2) ? CHAR_FLAG_NO_ACCEL_LIMIT : 0) |
              (flags == 4 ? CHAR_FLAG_TURN_LIMITS : 0);
}

// Drops the steering but not the motion: m_proxy.velocity is kept, and slowing down is left to the
// movement states.
void CColliderCharacter::CancelMove() {
    m_desiredDirection = Vec3{};
    m_target = Vec3{};
    m_flags &= ~(CHAR_FLAG_MOVING_TO_POINT | CHAR_FLAG_KEEP_SPEED);
}

void CColliderCharacter::UpdateFacing() {
    Vec3 f = m_desiredDirection;
    // Above the swim line the facing is kept level; below it the character may face up or down
    // along its direction.
    if (m_proxy.position.z > CHAR_SWIM_LINE)
        f = VNormalized(VHorizontal(f));
    // A direction too short to face along, such as zero after a stop, keeps the previous facing.
    if (VLenSq(f) >= 0.0001f)
        m_facing = f;
}

void CColliderCharacter::Jump() {
    if (!IsInScene())
        return;
    Wake();
    // The request waits in the flags until the next full Step copies it into its input and clears
    // it. Jumping twice before that step still gives one request.
    m_flags |= CHAR_FLAG_JUMP;
}

void CColliderCharacter::JumpTimed(uint32_t ms) {
    if (!IsInScene())
        return;
    m_jumpMs = ms;
    Wake();
    m_flags |= CHAR_FLAG_JUMP | CHAR_FLAG_JUMP_TIMED;
}

void CColliderCharacter::SetMoveDirection(const Vec3& direction, float reach, uint32_t flags) {
    (void)reach;
    if (!IsInScene())
        return;
    SteeringFlags(flags);
    // Cancelling first ends a move to a point and leaves the direction at zero, so a zero or
    // non-finite direction below amounts to a stop.
    CancelMove();
    const Vec3 d = CollideFlipZ(direction);
    const float lengthSq = VLenSq(d);
    if (MathIsUnitVector(direction, 0.01f)) {
        m_desiredDirection = d;
    } else if (lengthSq > 0.0001f && std::isfinite(lengthSq)) {
        // A server direction that is neither unit nor zero: its direction counts.
        LogPrintf(0, "CColliderCharacter::SetMoveDirection: direction of length %g normalised", sqrtf(lengthSq));
        // For example (0, 3, 4) has length 5 and becomes (0, 0.6, -0.8), with z flipped from map
        // to kit orientation.
        m_desiredDirection = VScale(d, 1.0f / sqrtf(lengthSq));
    } else if (!std::isfinite(lengthSq)) {
        LogPrintf(0, "CColliderCharacter::SetMoveDirection: direction not finite, taken as zero");
    }
    UpdateFacing();
    Wake();
}

void CColliderCharacter::AppendPath(const Point3f* points, uint32_t count, uint32_t flags) {
    (void)points, (void)count, (void)flags;
}

void CColliderCharacter::MoveToPoint(const Point3f& point, uint32_t flags) {
    if (!IsInScene() || (!CollideIsFinite(point) && !CollideRefuse("MoveToPoint target")))
        return;
    SteeringFlags(flags);
    m_target = m_scene->ToKitPosition(point);
    m_flags |= CHAR_FLAG_MOVING_TO_POINT;
    const Vec3 d = VSub(m_target, m_proxy.position);
    // Closer than 0.01 there is no reliable direction to normalise, so a fixed unit axis stands
    // in. UpdateFacing will turn the character to that axis as well.
    m_desiredDirection = VLen(d) < 0.01f ? Vec3{1, 0, 0} : VNormalized(d);
    UpdateFacing();
    Wake();
}

// Clearing the still count gives a moved character a fresh 50 steps before it may sleep. The body
// is not touched here, so callers follow up with SyncBody.
void CColliderCharacter::PlaceProxy(const Vec3& world, const Vec3& velocity) {
    m_proxy.position = world;
    m_proxy.velocity = velocity;
    m_stillSteps = 0;
}

void CColliderCharacter::SetPosition(const Point3f& position) {
    m_position = CollideToKit(position);
    m_section = position.section;
    Vec3 world = WorldPosition();
    // A position outside the broad phase is replaced by the last saved one. That one is in world
    // space, so the section must be reset to 0 with it.
    if (!m_scene->BroadphaseContains(world)) {
        world = m_savedPosition;
        m_position = world;
        m_section = 0;
    }
    SetParentPlatformFromWord(m_section);
    m_savedPosition = world;
    PlaceProxy(world, Vec3{});
    SyncBody();
    Wake();
}

void CColliderCharacter::Teleport(const Point3f& position, const Vec3& velocity) {
    if (!IsInScene())
        return;
    m_position = CollideToKit(position);
    m_section = position.section;
    Vec3 world = WorldPosition();
    Vec3 v = CollideToKit(velocity);
    // Adding the components tests all three at once: a NaN or an infinity in any of them makes the
    // sum non-finite. A bad position or a bad velocity discards both, and the character rests at
    // the saved position.
    if (!m_scene->BroadphaseContains(world) || !std::isfinite(v.x + v.y + v.z)) {
        world = m_savedPosition;
        m_position = world;
        m_section = 0;
        v = Vec3{};
    }
    SetParentPlatformFromWord(m_section);
    m_savedPosition = world;
    PlaceProxy(world, v);
    SyncBody();
    Wake();
}

void CColliderCharacter::SetFacing(const Vec3& facing) {
    ASSERTMSG(MathIsUnitVector(facing, 0.01f), "MathIsUnitVector(facing, EPSILON_POINT_COMPARE)");
    m_facing = CollideFlipZ(facing);
}

void CColliderCharacter::SetVelocity(const Vec3& velocity) {
    if (!IsInScene() || (!CollideIsFinite(velocity) && !CollideRefuse("SetVelocity velocity")))
        return;
    m_proxy.velocity = CollideToKit(velocity);
    // The body gets the velocity at once, so GetBodyVelocity reports it before the next step has
    // run.
    m_rigidBody->SetLinearVelocity(m_proxy.velocity);
    Wake();
}

void CColliderCharacter::SetSwimmingDisabled(bool disabled) {
    m_flags = disabled ? (m_flags | CHAR_FLAG_NO_SWIMMING) : (m_flags & ~CHAR_FLAG_NO_SWIMMING);
}

void CColliderCharacter::Stop() {
    if (!IsInScene())
        return;
    Wake();
    CancelMove();
}

void CColliderCharacter::SetPositionAwake(const Point3f& position) {
    SetPosition(position);
    m_flags |= CHAR_FLAG_STEP_ASLEEP;
}

// Scene membership ---------------------------------------------------------------

void CColliderCharacter::EnterScene() {
    ASSERTMSG(!TestFlags(COLLIDER_FLAG_ENTERED_SCENE), "!m_flags.TestBits(COLLIDER_FLAG_ENTERED_SCENE)");
    EnterStep();
    Wake();
}

void CColliderCharacter::LeaveScene() {
    ASSERTMSG(TestFlags(COLLIDER_FLAG_ENTERED_SCENE), "m_flags.TestBits(COLLIDER_FLAG_ENTERED_SCENE)");
    Sleep();
    CancelMove();
    LeaveStep();
}

void CColliderCharacter::Sleep() {
    // Sliding is reset only on the change from awake to asleep, so a repeated call leaves the
    // context alone.
    if (TestFlags(COLLIDER_FLAG_AWAKE))
        m_context.ResetSliding();
    CColliderBase::Sleep();
}

void CColliderCharacter::OnLeftWorldBounds() {
    const Vec3 p = m_scene->ClampToInner(m_proxy.position);
    PlaceProxy(p, Vec3{});
    SyncBody();
    // The body may have lost its world by leaving the bounds. It is put back after it has been
    // moved inside, and only if the character still belongs to the scene.
    if (m_rigidBody->GetWorld() == nullptr && IsInScene())
        m_scene->AddEntity(m_rigidBody);
}

void CColliderCharacter::OnPlatformTransformChanged(CColliderBase* platform) {
    ASSERTMSG(platform == m_parentMovingPlatform, "movingPlatform == m_parentMovingPlatform");
    // The stored position is relative to the platform, so working out the world position again
    // carries the character along. The display values stay in the platform's frame and see no
    // motion from this.
    PlaceProxy(WorldPosition(), Vec3{});
    Wake();
    SyncBody();
}

void CColliderCharacter::SyncBody() {
    // The velocity that closes the display gap in exactly one step: a gap of 0.5 gives 12.5, and
    // 12.5 * 0.04 is 0.5 again.
    m_displayVelocity = VScale(VSub(m_position, m_displayPosition), 25.0f);
    // The limit is a speed of about 32.01, or a gap of about 1.28. A gap of 2 gives 50, whose
    // square of 2500 is over it, so the display jumps to the position instead of gliding there.
    if (VLenSq(m_displayVelocity) > 1024.64f) {
        m_displayVelocity = Vec3{};
        m_displayPosition = m_position;
    }
    DriveBodyPosition(m_rigidBody, VAdd(m_proxy.position, Vec3{0, 0, m_height * 0.5f}));
}

// The step --------------------------------------------------------------------

void CColliderCharacter::ProxyStep(const CharMovementInput& base, CharMovementOutput* output) {
    CharMovementInput input = base;
    Physics::CWorld* world = m_scene->GetWorld();
    const uint32_t layer = GetCollisionLayer();
    // The bodies reaching into the step box: steep contacts with them stop the character.
    m_stepBodies.SetCount(0);
    CBodyCollector bodies(&m_stepBodies);
    // The box spans from the step height to the top of the character. With a height of 2 its
    // centre is (2 + 0.75) / 2 = 1.375 above the feet and it is 1.25 tall, reaching from 0.75 to
    // 2. This must run before the other queries, because their filter reads the list it fills.
    world->Penetrations(m_stepBox, VAdd(m_proxy.position, Vec3{0, 0, (m_height + CHAR_STEP_HEIGHT) * 0.5f}), IDENTITY,
                        layer, &bodies);
    // Support: what lies just below the feet.
    CProxyCollector support(m_slopeCos, &m_stepBodies, Vec3{0, 0, -1});
    // Starting slightly above the feet lets the cast still meet ground that the feet touch or have
    // sunk into a little.
    const Vec3 from = VAdd(m_proxy.position, Vec3{0, 0, SUPPORT_UP});
    world->CastShape(m_proxy.capsule, IDENTITY, from, VSub(m_proxy.position, Vec3{0, 0, SUPPORT_DOWN}), layer,
                     &support);
    float supportDistance = 0.0f;
    input.surface = CharSurface{CHAR_SUPPORT_NONE, Vec3{0, 0, 1}, Vec3{}};
    if (support.found) {
        // Turns the fraction into a distance below the feet. The cast is 0.15 long, so 0.4 gives
        // 0.06 - 0.05 = 0.01 below, and 0.2 gives -0.02, ground slightly above the feet.
        supportDistance = support.best.fraction * (SUPPORT_UP + SUPPORT_DOWN) - SUPPORT_UP;
        if (supportDistance <= SUPPORT_TOLERANCE) {
            const Vec3 n = support.best.normal;
            input.surface.normal = n;
            input.surface.velocity = support.best.body->GetLinearVelocity();
            // Sliding support can come only from bodies in the step list, since the collector has
            // already dropped the other steep contacts.
            input.surface.supported = n.z > m_slopeCos ? CHAR_SUPPORT_FULL : n.z >= 0.01f ? CHAR_SUPPORT_SLIDING
                                                                                          : CHAR_SUPPORT_NONE;
        }
    }
    // The state may change here. The GetState tests further down see the new state, while
    // input.surface still describes the support found before the move.
    m_context.Update(input, output);
    Vec3 position = m_proxy.position;
    Vec3 velocity = output->velocity;
    // Stay on the ground while standing on it.
    if (input.surface.supported == CHAR_SUPPORT_FULL && m_context.GetState() == CHAR_STATE_ON_GROUND &&
        supportDistance > 0.0f && VDot(velocity, input.up) <= 0.001f)
        position.z -= supportDistance;
    // Integrate: sweep, stop at what is kept, slide along it.
    float remaining = STEP;
    // Later finds replace earlier ones: first the support, then each sweep, and last the contacts
    // at the final position.
    uint32_t platformSection = support.platformSection;
    for (uint32_t i = 0; i < SOLVER_ITERATIONS && remaining > 0.0f; ++i) {
        const Vec3 move = VScale(velocity, remaining);
        const float length = VLen(move);
        // Without this a blocked or resting character would divide by a length of zero.
        if (length < 1e-6f)
            break;
        const Vec3 direction = VScale(move, 1.0f / length);
        CProxyCollector sweep(m_slopeCos, &m_stepBodies, direction);
        world->CastShape(m_proxy.capsule, IDENTITY, position, VAdd(position, move), layer, &sweep);
        if (!sweep.found) {
            position = VAdd(position, move);
            break;
        }
        if (sweep.platformSection != 0xFFFFFFFFu)
            platformSection = sweep.platformSection;
        // Stops one SKIN short of the hit, but does not move backwards when the hit is closer than
        // that.
        const float travel = fmaxf(0.0f, sweep.best.fraction * length - SKIN);
        position = VMad(position, direction, travel);
        // With velocity 5 along x the move is 0.2. A wall at fraction 0.5 gives a travel of 0.1 -
        // 0.005 = 0.095 and leaves 0.02 of time; the velocity into the wall is then removed, and
        // what remains along it uses up the rest.
        remaining *= 1.0f - sweep.best.fraction;
        const float into = VDot(velocity, sweep.best.normal);
        if (into < 0.0f)
            velocity = VSub(velocity, VScale(sweep.best.normal, into));
    }
    // Step over what was walked into below the step height.
    if (m_context.GetState() == CHAR_STATE_ON_GROUND && input.surface.supported != CHAR_SUPPORT_NONE) {
        CProxyCollector step(m_slopeCos, &m_stepBodies, Vec3{0, 0, -1});
        const Vec3 top = VAdd(position, Vec3{0, 0, CHAR_STEP_HEIGHT});
        world->CastShape(m_proxy.capsule, IDENTITY, top, VSub(position, Vec3{0, 0, SKIN}), layer, &step);
        // A fraction near zero means that the raised capsule was already touching something, so
        // there is no room to step up. The surface must also be flat enough to stand on.
        if (step.found && step.best.fraction > 1e-4f && step.best.normal.z > m_slopeCos) {
            // A top 0.3 above the feet is hit after 0.45 of the 0.755 cast, so z becomes 0.75 -
            // 0.45 + 0.005 = 0.305, one SKIN above it.
            const float z = top.z - step.best.fraction * (CHAR_STEP_HEIGHT + SKIN) + SKIN;
            if (z > position.z + 0.001f)
                position.z = z;
        }
    }
    // Penetration recovery along the kept contacts.
    CProxyCollector contacts(m_slopeCos, &m_stepBodies, Vec3{});
    world->Penetrations(m_proxy.capsule, position, IDENTITY, layer, &contacts);
    for (uint32_t i = 0; i < contacts.count; ++i) {
        const Physics::ContactHit& c = contacts.penetrations[i];
        // A negative distance is the depth of the overlap. Contacts that merely touch cause no
        // push, but still lose the velocity into them below.
        if (c.distance < 0.0f)
            position = VMad(position, c.normal, fminf(-c.distance, RECOVERY_SPEED * STEP));
        const float into = VDot(velocity, c.normal);
        if (into < 0.0f)
            velocity = VSub(velocity, VScale(c.normal, into));
    }
    if (contacts.platformSection != 0xFFFFFFFFu)
        platformSection = contacts.platformSection;
    // Counts steps in a row with neither movement nor speed, and any other step resets it. It
    // compares against the position at the start of the step, so it must run before m_proxy is
    // overwritten.
    m_stillSteps = VWithin(position, m_proxy.position, 1e-4f) && VLenSq(velocity) < 1e-6f ? m_stillSteps + 1 : 0;
    m_proxy.position = position;
    m_proxy.velocity = velocity;
    SetParentPlatformBySection(platformSection);
}

void CColliderCharacter::Step(double time) {
    if (!IsInScene())
        return;
    // 1.
    m_displayPosition = VMad(m_displayPosition, m_displayVelocity, STEP);
    // 2. A body the kit let rest is stepped again only when steered; a
    // position set awake buys one step at the first rest.
    if (m_stillSteps >= STILL_STEPS_TO_SLEEP && IsIdle() && !(m_flags & CHAR_FLAG_JUMP)) {
        if (m_flags & CHAR_FLAG_STEP_ASLEEP) {
            // The still count is not reset, so if this extra step brings no movement the next one
            // puts the character to sleep.
            m_flags &= ~CHAR_FLAG_STEP_ASLEEP;
        } else {
            Sleep();
            return;
        }
    }
    // 3.
    const Vec3 p = m_proxy.position;
    // Outside the inner bounds the step is spent on bringing the character back at rest. A pending
    // jump survives, because its flags are cleared further down.
    if (!VInside(p, m_scene->GetInnerMin(), m_scene->GetInnerMax())) {
        PlaceProxy(m_scene->ClampToInner(p), Vec3{});
        SyncBody();
        m_currentSpeed = 0.0f;
        return;
    }
    // 5.
    CharMovementInput input;
    input.inputUD = IsIdle() ? 0.0f : -1.0f;
    input.forward = m_desiredDirection;
    input.stepStart = float(time) - STEP;
    input.stepEnd = float(time);
    input.position = p;
    input.velocity = m_proxy.velocity;
    input.gravity = Vec3{0, 0, m_gravity};
    input.turnClass = 0;
    if (!IsIdle() && !TestFlags(CHAR_FLAG_MOVING_TO_POINT)) {
        const float d = VDot(m_desiredDirection, m_facing);
        // Facing straight ahead (d = 1) gives 0, a right angle (d = 0) gives 2, and turning right
        // round (d = -1) gives 1.
        input.turnClass = d >= 0.5f ? 0 : d > -0.38268343f ? 2 : 1;
    }
    // Must be copied before the jump flags are cleared below, or the request would be lost.
    input.flags = m_flags;
    input.speed = m_speed;
    input.target = m_target;
    input.jumpMs = m_jumpMs;
    // 6.
    m_flags &= ~(CHAR_FLAG_JUMP | CHAR_FLAG_JUMP_TIMED);
    // 7, 8.
    CharMovementOutput output;
    ProxyStep(input, &output);
    // 10.
    uint32_t section;
    // Runs after ProxyStep has chosen the parent platform, so that the position is stored relative
    // to the new one.
    const Vec3 stored = ToPlatformPoint(m_proxy.position, &section);
    m_position = stored;
    m_section = section;
    // Saving only positions inside the broad phase keeps the fallback of SetPosition and Teleport
    // usable.
    if (m_scene->BroadphaseContains(m_proxy.position))
        m_savedPosition = m_proxy.position;
    // 11, 12.
    m_currentSpeed = output.requestedSpeed;
    m_desiredDirection = output.direction;
    if (output.flags & CHAR_OUTPUT_REACHED) {
        // Has to follow the assignment of the output direction, which would otherwise restore the
        // steering and keep IsIdle false.
        CancelMove();
        m_scene->GetNotifyQueue()->Post(COLLIDE_EVENT_TARGET_REACHED, m_owner);
    } else if (output.flags & CHAR_OUTPUT_CLAMPED) {
        // Takes effect in the next step, whose input carries these flags.
        m_flags |= CHAR_FLAG_KEEP_SPEED;
    }
    // 13.
    SyncBody();
    FollowBody(m_proxy.position, false);
}

}  // namespace MapCollide
