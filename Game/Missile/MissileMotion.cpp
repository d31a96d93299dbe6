/*
 * Flies one missile in fixed steps of 480 ms, or 120 ms when hovering, and answers positions
 * between them in closed form. A launch checks its input, settles the target point and runs
 * FirstStep, which picks a velocity, works out where the step ends and queues the timers. The step
 * timer runs NextStep, which starts from that planned end, re-aims while the track flag holds and
 * queues the next step. Ray casts, gadget positions and random offsets go through a replaceable
 * world object. World z grows downward, so gravity adds to z and a smaller z is higher.
 */
#include "Game/Missile/MissileMotion.h"

#include "Core/Common/PropContext.h"
#include "Core/Common/WorldPos.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/AgentChar.h"
#include "Engine/Agent/AgentWorld.h"
#include "Engine/Map/Collide/CollideApi.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Gadget/GadgetClient.h"

#include <cmath>

namespace MissileCommon {

namespace {

constexpr float NORMALISE_EPSILON = 1e-6f;
constexpr float ZERO_VECTOR_SQ = 1e-12f;
constexpr uint32_t SPECIES_FLAG_FLYING = 0x40;
constexpr uint32_t LOCOMOTION_AIRBORNE = 1;

IMissileWorld s_builtInWorld;
// Shared by all missiles and not owned: an installed world must stay alive until MissileWorldSet
// replaces it.
IMissileWorld* s_world = &s_builtInWorld;

Vec3 Resolve(const Point3f& point) {
    float v[3];
    CWorldPos::Get(point, v);
    return Vec3{v[0], v[1], v[2]};
}

Point3f Tagged(const Vec3& v, uint32_t section) {
    return Point3f{v.x, v.y, v.z, section};
}

Vec3 Add(const Vec3& a, const Vec3& b) {
    return Vec3{a.x + b.x, a.y + b.y, a.z + b.z};
}

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return Vec3{a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 Scale(const Vec3& v, float f) {
    return Vec3{v.x * f, v.y * f, v.z * f};
}

// Normalises v in place and returns its length (zero below the epsilon).
float Normalise(Vec3* v) {
    const float length = MathMagnitude(*v);
    if (length <= NORMALISE_EPSILON) {
        *v = Vec3{};
        return 0.0f;
    }
    *v = Scale(*v, 1.0f / length);
    return length;
}

float HorizontalLength(const Vec3& v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}

bool IsFinite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool IsZero(const Vec3& v) {
    return MathMagnitudeSq(v) <= ZERO_VECTOR_SQ;
}

// A ray cast that passes through gadgets that do not stop missiles.
bool MissileRayCast(const Vec3& from, const Vec3& to, Vec3* hit, Vec3* normal) {
    IMissileWorld* world = MissileWorld();
    const Point3f a{from.x, from.y, from.z, 0};
    const Point3f b{to.x, to.y, to.z, 0};
    Agent::IAgent* agent = nullptr;
    if (!world->CastRay(a, b, MISSILE_RAY_MASK, hit, normal, &agent))
        return false;
    // The whole ray is cast again with a mask lacking bit 0x10, and that second answer stands even
    // when it is a miss. Hit and normal may then hold leftovers of the first cast.
    if (agent && world->IsPassableGadget(agent))
        return world->CastRay(a, b, MISSILE_RAY_MASK_THROUGH, hit, normal, &agent);
    return true;
}

}  // namespace

bool IMissileWorld::IsFlyingCharacter(Agent::IAgent* agent) {
    CharClient::CContext* characters = CharClientContext();
    if (!characters)
        return false;
    const CharClient::CCharacter* character = characters->CharacterFindByAgent(agent);
    if (!character)
        return false;
    const auto* species = Content::ContentDefCast<Content::CSpeciesDef>(character->GetSpeciesDef());
    return species && (species->m_Flags & SPECIES_FLAG_FLYING) != 0;
}

namespace {

// The position of a gadget or attack target, with tag 0.
template <typename T>
bool PositionOf(const T* object, Point3f* out) {
    if (!object)
        return false;
    Vec3 position{};
    object->GetPosition(position);
    *out = Point3f{position.x, position.y, position.z, 0};
    return true;
}

}  // namespace

bool IMissileWorld::GetGadgetPosition(Agent::IAgent* agent, Point3f* out) {
    GadgetClient::IContext* gadgets = GadgetClientContext();
    return PositionOf(gadgets ? gadgets->GetGadget(agent->GetAgentId()) : nullptr, out);
}

bool IMissileWorld::GetAttackTargetPosition(Agent::IAgent* agent, Point3f* out) {
    GadgetClient::IContext* gadgets = GadgetClientContext();
    return PositionOf(gadgets ? gadgets->GetAttackTarget(agent->GetAgentId()) : nullptr, out);
}

bool IMissileWorld::IsPassableGadget(Agent::IAgent* agent) {
    GadgetClient::IContext* gadgets = GadgetClientContext();
    const GadgetClient::IGadget* gadget = gadgets ? gadgets->GetGadget(agent->GetAgentId()) : nullptr;
    return gadget && gadget->IsCombatant() && gadget->IsAlive() && !gadget->IsFlagBit6Set();
}

// A map without a collision scene counts as a miss. On a miss the agent is null while hit and
// normal keep their old values.
bool IMissileWorld::CastRay(const Point3f& from, const Point3f& to, uint32_t mask, Vec3* hit, Vec3* normal,
                            Agent::IAgent** agent) {
    *agent = nullptr;
    ICollideScene* scene = MapCollideScene();
    if (!scene)
        return false;
    CollideHit result{};
    if (!scene->CastRayFirst(from, to, mask, &result))
        return false;
    *hit = Vec3{result.hitPosition.x, result.hitPosition.y, result.hitPosition.z};
    *normal = result.normal;
    *agent = result.collider ? Agent::AgentFromCollider(result.collider) : nullptr;
    return true;
}

void IMissileWorld::UnitDisc(float* out) {
    RandomUnitDisc(out);
}

IMissileWorld* MissileWorld() {
    return s_world;
}

void MissileWorldSet(IMissileWorld* world) {
    s_world = world ? world : &s_builtInWorld;
}

bool MissileIsValidPoint(const Point3f& point) {
    return std::isfinite(point.x) && std::isfinite(point.y) && std::isfinite(point.z);
}

CMissileMotion::CMissileMotion(const Point3f& launchPoint, uint32_t creationByte)
    : m_point(launchPoint), m_nextPoint(launchPoint), m_creationByte(creationByte) {}

CMissileMotion::~CMissileMotion() {
    CancelAll();
    m_targetAgent.Set(nullptr);
}

// Takes t in seconds from the start of the current step. An arc adds half of gravity times t
// squared: at 0.48 s that is 192.9 * 0.2304 = 44.444, the drop given to PlaceNextPoint, so the
// path does not jump where one step hands over to the next.
Point3f CMissileMotion::PositionAt(float t) const {
    if (m_landed)
        return m_point;
    Vec3 p = Add(Resolve(m_point), Scale(m_velocity, t));
    if (m_motion == MISSILE_MOTION_ARC)
        p.z += MISSILE_HALF_GRAVITY * t * t;
    return Tagged(p, m_point.section);
}

Vec3 CMissileMotion::VelocityAt(float t) const {
    if (m_landed)
        return Vec3{};
    Vec3 v = m_velocity;
    if (m_motion == MISSILE_MOTION_ARC)
        v.z += MISSILE_GRAVITY * t;
    return v;
}

Point3f CMissileMotion::TargetPosition(Agent::IAgent* agent) {
    Point3f position{};
    agent->GetPosition(&position);
    IMissileWorld* world = MissileWorld();
    switch (agent->GetAgentType()) {
        case AGENT_TYPE_CHAR: {
            const float height = agent->GetHeight();
            // Subtracting from z raises the aim. For a character 80 high that is 10 above its
            // position, and for a flying one 10 + 16 = 26 above.
            position.z -= 0.125f * height;
            if (world->IsFlyingCharacter(agent))
                position.z -= 0.2f * height;
            break;
        }
        case AGENT_TYPE_GADGET: {
            Point3f gadget{};
            if (world->GetGadgetPosition(agent, &gadget))
                position = gadget;
            break;
        }
        case AGENT_TYPE_GADGET_ATTACK_TARGET: {
            Point3f target{};
            if (world->GetAttackTargetPosition(agent, &target)) {
                position = target;
                position.section = 0;
            }
            break;
        }
        default:
            break;
    }
    return position;
}

// Finds where a missile of constant horizontal speed meets a target that keeps its velocity. Reads
// m_point and m_speed, so Launch must have run. The meeting time comes from x and y alone.
Point3f CMissileMotion::LeadTarget(Agent::IAgent* agent) const {
    const Point3f target = TargetPosition(agent);
    const Vec3 m = Resolve(m_point);
    const Vec3 t = Resolve(target);
    const float dx = t.x - m.x;
    const float dy = t.y - m.y;
    const float distanceSq = dx * dx + dy * dy;
    if (distanceSq < 1.0f)
        return target;
    Vec3 v{};
    agent->GetVelocity(&v);
    const float targetSq = v.x * v.x + v.y * v.y;
    if (targetSq == 0.0f)
        return target;
    float speedSq = m_speed * m_speed;
    // A target at least as fast as the missile might never be caught. Raising the squared speed to
    // one above the target's keeps a positive, which gives exactly one positive root. At huge
    // speeds rounding swallows the added 1, and the finite check below catches the result.
    if (speedSq <= targetSq)
        speedSq = targetSq + 1.0f;
    // Setting the missile's reach equal to the target's distance gives a * time^2 + b * time -
    // distanceSq = 0. For a missile at speed 100 and a target 100 away crossing at 50, a is 7500,
    // b is 0 and time is sqrt(3e8) / 15000 = 1.155 s, so the aim moves 57.7 along the target's
    // path.
    const float a = speedSq - targetSq;
    const float b = 2.0f * ((m.x - t.x) * v.x + (m.y - t.y) * v.y);
    const double discriminant =
        static_cast<double>(b) * b + 4.0 * static_cast<double>(a) * static_cast<double>(distanceSq);
    if (discriminant < 0.0)
        return target;
    float time = static_cast<float>((std::sqrt(discriminant) - b) / (2.0 * a));
    if (!std::isfinite(time)) {
        LogPrintf(LOG_ERROR, "Missile: intercept time is not finite");
        return target;
    }
    if (time < 0.0f)
        return target;
    // A missile barely faster than its target yields very long times; the cap bounds how far ahead
    // the aim can run.
    if (time > MISSILE_LEAD_MAX_SECONDS)
        time = MISSILE_LEAD_MAX_SECONDS;
    if (Agent::IAgentChar* character = agent->AsChar()) {
        const uint32_t state = character->GetAgentState();
        // States 3 and 4 map to airborne. Their vertical speed is dropped, so a passing rise or
        // fall is not stretched over the whole flight.
        const uint32_t locomotion = state <= 2 ? 0 : state <= 4 ? LOCOMOTION_AIRBORNE : 2;
        if (locomotion == LOCOMOTION_AIRBORNE)
            v.z = 0.0f;
    }
    return Tagged(Add(t, Scale(v, time)), target.section);
}

// Holds the horizontal speed at m_speed, which fixes the flight time, then solves for the vertical
// speed that ends at the target's height. From z -10 to -30 over 480 units at speed 1000, the time
// is 0.48 and the z velocity -20 / 0.48 - 192.9 * 0.48 = -134.26, an upward start.
bool CMissileMotion::ArcVelocity(Vec3* velocity, float* flightTime) const {
    const Vec3 p = Resolve(m_point);
    const Vec3 t = Resolve(m_targetPoint);
    Vec3 h{t.x - p.x, t.y - p.y, 0.0f};
    const float length = Normalise(&h);
    const float time = length / m_speed;
    if (time <= 1e-6f) {
        *velocity = Vec3{};
        *flightTime = 0.0f;
        return false;
    }
    *velocity = Vec3{m_speed * h.x, m_speed * h.y, (t.z - p.z) / time - MISSILE_HALF_GRAVITY * time};
    *flightTime = time;
    return IsFinite(*velocity) && !IsZero(*velocity);
}

// Plans one short step: first the horizontal direction, then r, the height to reach by the step's
// end, probed from the ground under that point. When tracking, m_targetPoint must be refreshed
// before the call.
Vec3 CMissileMotion::HoverVelocity(float* timeToTarget) const {
    const Vec3 p = Resolve(m_point);
    const float s = m_speed * MISSILE_SHORT_STEP;
    const float h = m_motion == MISSILE_MOTION_HOVER_LOW ? MISSILE_HOVER_HEIGHT_LOW : MISSILE_HOVER_HEIGHT;
    Vec3 d{};
    if ((m_flags & MISSILE_FLAG_TRACK) && m_targetAgent.Get()) {
        const Vec3 t = Resolve(m_targetPoint);
        d = Vec3{t.x - p.x, t.y - p.y, 0.0f};
        *timeToTarget = Normalise(&d) / m_speed;
    } else {
        // Without tracking the last velocity supplies the direction; its length is ignored. The
        // infinite time keeps callers from clearing the track flag on this path.
        d = Vec3{m_velocity.x, m_velocity.y, 0.0f};
        Normalise(&d);
        *timeToTarget = INFINITY;
    }
    const Vec3 n{p.x + d.x * s, p.y + d.y * s, p.z};
    // These bound the ordinary climb and drop of one step. At speed 400, s is 48, so the missile
    // may rise 33.6 or sink 68.16. The plane z = -h takes precedence over both.
    const Vec3 above{n.x, n.y, n.z - 0.7f * s};
    const Vec3 below{n.x, n.y, n.z + 1.42f * s};
    float r;
    Vec3 hit{};
    Vec3 normal{};
    // Even the steepest climb would end below the plane z = -h, so the plane itself is taken
    // without probing the ground.
    if (above.z > -h) {
        r = -h;
    } else {
        // The ray reaches h beyond the lowest allowed height, because ground found there puts the
        // missile just at below.z. With h 39, ground at -100 gives a height of -139.
        if (MissileRayCast(above, Vec3{below.x, below.y, below.z + h}, &hit, &normal))
            r = std::max(above.z, hit.z - h);
        else
            r = below.z;
        r = std::min(r, -h);
    }
    // Something stands between the missile and the planned point. The climb grows with the slope,
    // 0 for a level surface and 1 for a vertical wall, but stays within above.z.
    if (MissileRayCast(p, Vec3{n.x, n.y, r}, &hit, &normal)) {
        const float slope = HorizontalLength(normal);
        r = std::max(p.z - slope * m_speed * MISSILE_SHORT_STEP, above.z);
    }
    Vec3 velocity{m_speed * d.x, m_speed * d.y, (r - p.z) / MISSILE_SHORT_STEP};
    // With no direction and the right height already reached, the missile would hang still, so it
    // is sent along x.
    if (IsZero(velocity))
        velocity = Vec3{m_speed, 0.0f, velocity.z};
    return velocity;
}

Vec3 CMissileMotion::LineVelocity() const {
    Vec3 d = Sub(Resolve(m_targetPoint), Resolve(m_point));
    Normalise(&d);
    return Scale(d, m_speed);
}

// Must agree with the step length given to PlaceNextPoint for the same kind, 120 ms with 0.12 and
// 480 ms with 0.48. Otherwise the timer would fire before or after the missile reaches m_nextPoint
// and the path would jump.
uint32_t CMissileMotion::StepMs() const {
    return m_motion == MISSILE_MOTION_HOVER || m_motion == MISSILE_MOTION_HOVER_LOW ? MISSILE_SHORT_STEP_MS
                                                                                    : MISSILE_LONG_STEP_MS;
}

void CMissileMotion::PlaceNextPoint(float step, float drop) {
    Vec3 next = Add(Resolve(m_point), Scale(m_velocity, step));
    next.z += drop;
    m_nextPoint = Tagged(next, m_point.section);
}

void CMissileMotion::Arrive() {
    if (m_owner)
        m_owner->OnMissileMotionArrived();
}

// Launch has to come first: it moves m_point to the present position and sets the speed and flags
// read when choosing the target point. A refused launch leaves a running flight untouched. A
// tracking missile aims at the present position, since later steps correct it; without tracking
// the lead is computed once.
void CMissileMotion::LaunchAtAgent(uint32_t kind, Agent::IAgent* targetAgent, float speed, uint32_t flags) {
    if (!targetAgent) {
        LogPrintf(LOG_ERROR, "Missile: launch at an agent without one");
        return;
    }
    if (!Launch(kind, speed, flags))
        return;
    m_targetAgent.Set(targetAgent);
    m_targetPoint = (m_flags & MISSILE_FLAG_TRACK) ? TargetPosition(targetAgent) : LeadTarget(targetAgent);
    if (!MissileIsValidPoint(m_targetPoint)) {
        LogPrintf(LOG_ERROR, "Missile: target of agent %u is not a valid point", targetAgent->GetAgentId());
        // Aiming at the missile's own point falls within FirstStep's near limit, so the disc
        // offset supplies a direction.
        m_targetPoint = m_point;
    }
    FirstStep();
}

void CMissileMotion::LaunchAtPoint(uint32_t kind, const Point3f& point, float speed, uint32_t flags) {
    if (!MissileIsValidPoint(point)) {
        LogPrintf(LOG_ERROR, "Missile: launch at a point that is not valid");
        return;
    }
    if (!Launch(kind, speed, flags))
        return;
    m_targetAgent.Set(nullptr);
    m_targetPoint = point;
    FirstStep();
}

bool CMissileMotion::Launch(uint32_t kind, float speed, uint32_t flags) {
    if (kind >= MISSILE_MOTION_NONE) {
        LogPrintf(LOG_ERROR, "Missile: launch of motion kind %u ignored", kind);
        return false;
    }
    // Written as a negation so that NaN is refused too. The speed later serves as a divisor.
    if (!(speed > 0.0f) || !std::isfinite(speed)) {
        LogPrintf(LOG_ERROR, "Missile: launch at speed %f ignored", static_cast<double>(speed));
        return false;
    }
    const uint32_t now = AgentWorldGetTime();
    // A relaunch in flight starts from where the missile is now. PositionAt still needs the old
    // kind, velocity and landed flag, so this runs before they are overwritten. The old timers are
    // cancelled so they cannot act on the new flight.
    if (m_motion != MISSILE_MOTION_NONE) {
        CancelAll();
        const Point3f point = PositionAt(static_cast<float>(now - m_stepStart) / 1000.0f);
        if (MissileIsValidPoint(point))
            m_point = point;
        else
            LogPrintf(LOG_ERROR, "Missile: position at relaunch is not valid; the step's start is kept");
    }
    m_landed = false;
    m_motion = kind;
    m_flags = flags;
    m_speed = speed;
    m_velocity = Vec3{};
    m_stepStart = now;
    return true;
}

void CMissileMotion::FirstStep() {
    const bool pointTarget = (m_targetAgent.Get() == nullptr);
    const Vec3 p = Resolve(m_point);
    Vec3 t = Resolve(m_targetPoint);
    // A target this close gives no dependable horizontal direction, so the disc offset shifts it.
    // Half a unit away counts as near for an agent but not for a point.
    const float nearLimit = pointTarget ? 0.01f : 1.0f;
    if (HorizontalLength(Vec3{t.x - p.x, t.y - p.y, 0.0f}) < nearLimit) {
        float disc[2];
        MissileWorld()->UnitDisc(disc);
        m_targetPoint.x += disc[0];
        m_targetPoint.y += disc[1];
        t = Resolve(m_targetPoint);
    }
    const float horizontal = HorizontalLength(Vec3{t.x - p.x, t.y - p.y, 0.0f});

    switch (m_motion) {
        case MISSILE_MOTION_ARC: {
            float flightTime = 0.0f;
            if (!ArcVelocity(&m_velocity, &flightTime)) {
                // No time to fly: the missile is where it was aimed.
                m_velocity = Vec3{};
                m_flags &= ~MISSILE_FLAG_TRACK;
                m_point = Tagged(t, m_point.section);
                m_nextPoint = m_point;
                // Set before Arrive, so an owner asking for the position in its callback gets the
                // resting point without gravity added.
                m_landed = true;
                Arrive();
                return;
            }
            if (flightTime <= MISSILE_LONG_STEP)
                m_flags &= ~MISSILE_FLAG_TRACK;
            PlaceNextPoint(MISSILE_LONG_STEP, MISSILE_ARC_STEP_DROP);
            // Apart from the immediate landing above, arrival is announced for point targets only;
            // agent targets give step notices.
            if (pointTarget)
                Schedule(MISSILE_TIMER_ARRIVAL, static_cast<uint32_t>(std::lround(flightTime * 1000.0f)), nullptr);
            break;
        }
        case MISSILE_MOTION_HOVER:
        case MISSILE_MOTION_HOVER_LOW: {
            // On this path HoverVelocity takes its direction from m_velocity, which Launch has
            // just zeroed, so it is seeded here.
            if (!(m_flags & MISSILE_FLAG_TRACK) || pointTarget)
                m_velocity = Sub(t, p);
            float timeToTarget = 0.0f;
            m_velocity = HoverVelocity(&timeToTarget);
            if (timeToTarget <= MISSILE_SHORT_STEP)
                m_flags &= ~MISSILE_FLAG_TRACK;
            PlaceNextPoint(MISSILE_SHORT_STEP, 0.0f);
            if (pointTarget)
                Schedule(MISSILE_TIMER_ARRIVAL, static_cast<uint32_t>(std::lround(horizontal / m_speed * 1000.0f)),
                         nullptr);
            break;
        }
        case MISSILE_MOTION_LINE: {
            m_velocity = LineVelocity();
            if (MathMagnitude(Sub(t, p)) / m_speed <= MISSILE_LONG_STEP)
                m_flags &= ~MISSILE_FLAG_TRACK;
            PlaceNextPoint(MISSILE_LONG_STEP, 0.0f);
            if (pointTarget)
                Schedule(MISSILE_TIMER_ARRIVAL, static_cast<uint32_t>(std::lround(horizontal / m_speed * 1000.0f)),
                         nullptr);
            break;
        }
        default:
            return;
    }
    // The arrival timer may already be queued at this point, so it is cancelled along with the
    // flight.
    if (!MissileIsValidPoint(m_nextPoint) || !IsFinite(m_velocity)) {
        LogPrintf(LOG_ERROR, "Missile: first step is not a valid point; the missile stops");
        CancelAll();
        m_velocity = Vec3{};
        m_nextPoint = m_point;
        return;
    }
    Schedule(MISSILE_TIMER_STEP, StepMs(), nullptr);
}

void CMissileMotion::NextStep() {
    // Start time and start point move together because PositionAt counts from both. Starting at
    // the planned m_nextPoint keeps the path independent of how late the timer ran.
    m_stepStart = AgentWorldGetTime();
    m_point = m_nextPoint;
    Agent::IAgent* target = m_targetAgent.Get();
    const bool tracking = (m_flags & MISSILE_FLAG_TRACK) && target;
    switch (m_motion) {
        case MISSILE_MOTION_ARC: {
            if (!tracking) {
                // The parabola goes on: this is 385.8 * 0.48, the speed gravity added during the
                // step just ended.
                m_velocity.z += MISSILE_ARC_STEP_GAIN;
            } else {
                m_targetPoint = TargetPosition(target);
                Vec3 velocity{};
                float flightTime = 0.0f;
                ArcVelocity(&velocity, &flightTime);
                // ArcVelocity yields zero for a target straight above or below; the missile then
                // falls on along its present arc.
                if (IsZero(velocity) || !IsFinite(velocity))
                    m_velocity.z += MISSILE_ARC_STEP_GAIN;
                else
                    m_velocity = velocity;
                if (flightTime <= MISSILE_LONG_STEP)
                    m_flags &= ~MISSILE_FLAG_TRACK;
            }
            PlaceNextPoint(MISSILE_LONG_STEP, MISSILE_ARC_STEP_DROP);
            break;
        }
        case MISSILE_MOTION_HOVER:
        case MISSILE_MOTION_HOVER_LOW: {
            if (tracking)
                m_targetPoint = TargetPosition(target);
            float timeToTarget = 0.0f;
            m_velocity = HoverVelocity(&timeToTarget);
            if (timeToTarget <= MISSILE_SHORT_STEP)
                m_flags &= ~MISSILE_FLAG_TRACK;
            PlaceNextPoint(MISSILE_SHORT_STEP, 0.0f);
            break;
        }
        case MISSILE_MOTION_LINE: {
            if (m_flags & MISSILE_FLAG_TRACK) {
                if (target) {
                    m_targetPoint = TargetPosition(target);
                    m_velocity = LineVelocity();
                }
                const Vec3 d = Sub(Resolve(m_targetPoint), Resolve(m_point));
                // Compares squared times to avoid a root, 0.2304 being 0.48 squared. At speed 1000
                // tracking ends within 480 units.
                if (MathMagnitudeSq(d) / (m_speed * m_speed) <= MISSILE_LONG_STEP_SQ)
                    m_flags &= ~MISSILE_FLAG_TRACK;
            }
            PlaceNextPoint(MISSILE_LONG_STEP, 0.0f);
            break;
        }
        default:
            return;
    }
    if (!MissileIsValidPoint(m_nextPoint) || !IsFinite(m_velocity)) {
        LogPrintf(LOG_ERROR, "Missile: step is not a valid point; the missile stops");
        m_velocity = Vec3{};
        m_nextPoint = m_point;
        return;
    }
    // Queued before the owner is told, so a relaunch from the callback cancels this timer and
    // leaves only its own.
    Schedule(MISSILE_TIMER_STEP, StepMs(), nullptr);
    if (m_owner)
        m_owner->OnMissileMotionStep();
}

void CMissileMotion::OnQueuedTimer(uint32_t key, IParam* param) {
    (void)param;
    if (key == MISSILE_TIMER_STEP)
        NextStep();
    else if (key == MISSILE_TIMER_ARRIVAL)
        Arrive();
}

}  // namespace MissileCommon
