/*
 * Implements the dynamic agent, which flies and can follow a target, and the static agent, a
 * placed object that can move on rails. Both constructors register the agent, make its collider
 * and ask the type's factory for a notify object; the static agent then enters the world at once,
 * while the dynamic one waits for an enter command. Requests to move are issued to the world as
 * commands, and OnCommandKind carries them out: it drives the collider, tells the notify object
 * where there is something to tell, and sends the command on. Start-up registers the two creation
 * functions by category.
 */
#include "Engine/Agent/AgentObjects.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Fifo.h"
#include "Core/Common/Startup.h"
#include "Core/Common/WorldPos.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/AgentChar.h"
#include "Engine/Agent/AgentCommandKinds.h"
#include "Engine/Agent/AgentPath.h"
#include "Engine/Agent/AgentWorld.h"
#include "Services/File3/FileArchive.h"

#include <cmath>

namespace Agent {

namespace {

// Records lie at least 80 ms apart and those older than 480 ms are dropped before a push, so the
// trail holds at most seven: ages 480, 400, 320, 240, 160, 80 and 0.
constexpr uint32_t TRAIL_MIN_GAP_MS = 80;
constexpr uint32_t TRAIL_MAX_AGE_MS = 480;

bool Visible(const CAgentBase* agent) {
    return agent->IsVisible();
}

}  // namespace

// The dynamic agent ---------------------------------------------------------------

class CAgentDynamic final : public TAgent<IAgentDynamic> {
public:
    // Leaves the agent outside the world: CCommandWorldEnterDynamic brings it in and gives it its
    // motion. The type must have a factory, but the factory may return no notify object, so later
    // uses check m_notify.
    CAgentDynamic(CWorld* world, const AgentCreateParams& params, const AgentBehavior& behavior)
        : TAgent(world, params.agentId, params.agentType, AGENT_CATEGORY_DYNAMIC, params.creationWord,
                 params.agentFlags, params.radius, 0.0f) {
        ASSERTMSG(params.radius > 0.0f, "radiusCollision > 0");
        Register();
        m_collider = CollideDynamicCreate(params.position, this, params.radius, 100.0f);
        IAgentFactoryNotify* factory = AgentGetFactory(params.agentType);
        ASSERTMSG(factory, "factory");
        m_notify = factory->OnAgentCreate(this, &behavior);
        if (m_notify)
            m_notify->OnAgentCreated();
    }

    IAgentDynamic* AsDynamic() override { return this; }

    // The facing is the collider's direction of travel: a velocity of (0, 3, 4) has length 5 and
    // gives (0, 0.6, 0.8). Without a collider, or when almost at rest, it is +x, which also avoids
    // dividing by zero. The limit applies to the squared length, so 1e-12 means a speed of 1e-6.
    void GetFacing(Vec3* out) override {
        Vec3 v{};
        if (Collider())
            Collider()->GetVelocity(&v);
        const float lengthSq = v.x * v.x + v.y * v.y + v.z * v.z;
        if (lengthSq < 1e-12f) {
            *out = Vec3{1, 0, 0};
            return;
        }
        const float length = sqrtf(lengthSq);
        *out = Vec3{v.x / length, v.y / length, v.z / length};
    }
    float GetFacingAngle() override {
        Vec3 f;
        GetFacing(&f);
        return AgentFacingAngle(f);
    }
    float GetHeight() override { return 2.0f * m_radius; }
    // The fallback is the unit x vector, not zero, so a caller cannot take a zero velocity as the
    // sign of a hidden agent.
    void GetVelocity(Vec3* out) override {
        if (Visible(this) && Collider())
            Collider()->GetBodyVelocity(out);
        else
            *out = Vec3{1, 0, 0};
    }
    // The height is taken after conversion to world coordinates. Above zero gives 2; zero and
    // below give 1, where the static agent gives 0.
    uint32_t GetMedium() override {
        Point3f p;
        GetPosition(&p);
        float world[3];
        CWorldPos::Get(p, world);
        return world[2] > 0.0f ? 2 : 1;
    }

    // The command carries the target's id rather than its place. OnCommandKind looks the target up
    // when the command runs, so the agent aims at where the target is then.
    void EnterTowardAgent(uint32_t mode, AgentId targetAgentId, float speed) override {
        ASSERTMSG(!IsInWorld(), "!IsInWorld()");
        Point3f position{};
        GetPosition(&position);
        auto* command = new CCommandWorldEnterDynamic(m_world, this, position, targetAgentId, speed, 1);
        // The mode travels in m_option, where OnCommandKind reads it: 0 launches, 1 glides,
        // anything else flies.
        command->m_option = mode;
        m_world->IssueCommand(command);
    }
    // With no target id in the command there is nothing to follow: the point stays the aim and no
    // trail is begun.
    void EnterTowardPoint(uint32_t mode, const Point3f& target, float speed) override {
        ASSERTMSG(!IsInWorld(), "!IsInWorld()");
        Point3f position{};
        GetPosition(&position);
        auto* command = new CCommandWorldEnterDynamic(m_world, this, position, target, speed, 1);
        command->m_option = mode;
        m_world->IssueCommand(command);
    }
    void GetTarget(Point3f* out) override {
        if (Visible(this) && Collider())
            Collider()->GetTarget(out);
        else
            *out = Point3f{};
    }

    // Acts only on the start of an enter command. The steps are: find the aim, set the collider
    // moving, enter and reveal, then send.
    void OnCommandKind(CCommand* command, bool finish) override {
        if (finish || command->m_type != CCommandWorldEnterDynamic::KIND_TYPE)
            return;
        auto* c = static_cast<CCommandWorldEnterDynamic*>(command);
        // Checked again here because a received command does not pass through the asserts of the
        // two Enter methods; such a command is logged and dropped.
        if (IsInWorld()) {
            LogPrintf(LOG_ERROR, "Agent %u: enters the world while in it; dropped", m_agentId);
            return;
        }
        Point3f aim = c->m_position2;
        // m_value16 is the target's agent id, 0 for none. If that agent is not in this world, the
        // aim stays the command's own point and nothing is followed.
        if (c->m_value16) {
            if (CAgentBase* target = m_world->GetAgent(c->m_value16)) {
                m_target.Set(target->m_agent);
                Point3f center;
                target->m_agent->GetSimulatedCenter(&center);
                Vec3 velocity;
                target->m_agent->GetVelocity(&velocity);
                // This first record starts the following: Advance returns early on an empty trail,
                // so without it the agent would never steer toward its target.
                m_trail.Push(AgentTrailRecord{m_world->GetTime(), Point3f{center.x, center.y, center.z,
                                                                          c->m_position.section},
                                              velocity});
                aim = center;
            }
        }
        if (IColliderDynamic* collider = Collider()) {
            // A command from the server already holds the finished motion, so it is applied as it
            // stands and the aim worked out above is not used.
            if (c->m_fromServer) {
                collider->SetMotionState(
                    CollideMotionState{c->m_position, c->m_position2, c->m_vector, c->m_float, uint8_t(c->m_option)});
            } else {
                switch (c->m_option) {
                case 0:
                    collider->Launch(aim, c->m_float);
                    break;
                case 1:
                    collider->GlideTo(aim, c->m_float);
                    break;
                default:
                    collider->FlyTo(aim, c->m_float);
                    break;
                }
                // Reads back the motion the collider settled on and stores it in the command, so
                // the receiver repeats this very motion instead of working out its own. This has
                // to happen before SendToServer below.
                CollideMotionState state;
                collider->GetMotionState(&state);
                c->m_position = state.position;
                c->m_position2 = state.target;
                c->m_vector = state.velocity;
                c->m_float = state.speed;
                c->m_option = state.mode;
                // Makes whoever handles the command next take the branch that applies the stored
                // state.
                c->m_fromServer = 1;
            }
        }
        // The motion is set before the agent enters and is revealed, so it does not appear without
        // a course.
        EnterWorld(m_size2);
        Reveal();
        c->SendToServer();
    }

    // Follows the target in steps. The check for a leap runs on each call, but steering and
    // recording wait until the newest record is 80 ms old.
    void Advance(uint32_t elapsedMs) override {
        CAgentBase::Advance(elapsedMs);
        if (!Visible(this))
            return;
        IAgent* target = m_target.Get();
        // A trail belongs to the current target; once there is none, what is left of it is
        // released here, including after a teleport ended the following in an earlier call.
        if (!target) {
            if (!m_trail.IsEmpty())
                m_trail.Free();
            return;
        }
        Point3f center;
        target->GetSimulatedCenter(&center);
        float p[3];
        CWorldPos::Get(center, p);
        // Aims a quarter of the target's height below its centre: for a height of 80, 20 units
        // lower. The trail records the centre itself.
        const float aimZ = p[2] - target->GetHeight() * 0.25f;
        if (m_trail.IsEmpty())
            return;
        IAgentChar* character = target->AsChar();
        // A target that is not a character counts as having speed 0, so its reach is 0 and any
        // sideways move since the newest record ends the following.
        const float speed = character ? character->GetSpeed() : 0.0f;
        const uint32_t now = m_world->GetTime();
        // A reference into the trail: use it only before the Pop and Push below.
        const AgentTrailRecord& newest = m_trail.Back();
        const uint32_t dt = now - newest.timeMs;
        const float dx = p[0] - newest.position.x, dy = p[1] - newest.position.y;
        // Twice the distance the target could cover since the newest record: at speed 300 after
        // 100 ms, 2 * 300 * 100 * 0.001 = 60 units. Only the horizontal distance is compared, so
        // rising or falling does not count as a leap.
        const float reach = 2.0f * speed * float(dt) * 0.001f;
        if (dx * dx + dy * dy > reach * reach) {
            // Faster than it can move: a teleport; the following ends.
            m_target.Set(nullptr);
            return;
        }
        // Returning before the push lets dt keep growing from the same record until the gap is
        // reached.
        if (dt < TRAIL_MIN_GAP_MS)
            return;
        if (IColliderDynamic* collider = Collider())
            if (collider->IsInScene())
                collider->SetTarget(Point3f{p[0], p[1], aimZ, 0});
        // The front is the oldest record. One exactly 480 ms old is kept.
        while (!m_trail.IsEmpty() && now - m_trail.Front().timeMs > TRAIL_MAX_AGE_MS)
            m_trail.Pop();
        Vec3 velocity;
        target->GetVelocity(&velocity);
        m_trail.Push(AgentTrailRecord{now, Point3f{p[0], p[1], p[2], center.section}, velocity});
    }

    // Reports a hit to the notify object, provided that it implements the dynamic interface and
    // the agent is visible. The other agent's id is filled in only for a visible character or
    // static agent; other hits are reported without it.
    void OnContact(const CollideHit* contact) override {
        auto* notify = m_notify ? dynamic_cast<IAgentDynamicNotify*>(m_notify) : nullptr;
        if (!notify || !Visible(this))
            return;
        AgentContactReport report{};
        report.point = contact->hitPosition;
        report.normal = contact->normal;
        report.distance = contact->distance;
        report.kind = contact->kind;
        report.ownerId = contact->ownerId;
        CAgentBase* other = AgentBaseFromCollider(contact->collider);
        if (other && (other->m_category == AGENT_CATEGORY_CHAR || other->m_category == AGENT_CATEGORY_STATIC) &&
            other->IsVisible()) {
            report.otherAgentId = other->m_agentId;
            // Only a hit on the followed target hands over the trail and ends the following; after
            // a hit on something else the agent keeps its target.
            if (m_target.Get() == other->m_agent) {
                // Copied before m_trail is freed. Target and trail are already cleared when the
                // callback runs.
                for (uint32_t i = 0; i < m_trail.Count(); ++i)
                    report.trail.Add(m_trail.At(i));
                m_trail.Free();
                m_target.Set(nullptr);
            }
        }
        notify->OnDynamicContact(report);
        // The report's trail lives only for the callback; a notify object that wants it later has
        // to copy it.
        report.trail.Free();
    }

    // Lets go of the target and trail first; nothing in this object is touched after the collider
    // call.
    void DestroyNow() override {
        m_trail.Free();
        m_target.Set(nullptr);
        DestroyThroughCollider();
    }

    uint32_t TrailCount() const { return m_trail.Count(); }

private:
    // The cast relies on the constructor filling m_collider from CollideDynamicCreate; a null
    // collider stays null.
    IColliderDynamic* Collider() const { return static_cast<IColliderDynamic*>(m_collider); }

    // The agent being followed, or null. Set on entering; cleared by a teleport, a hit on the
    // target or destruction.
    TRef<IAgent> m_target;
    TFifo<AgentTrailRecord> m_trail;
};

// The static agent ------------------------------------------------------------------

class CAgentStatic final : public TAgent<IAgentStatic> {
public:
    // Takes its shape from the first source that applies: a collision file, then a prop key, and a
    // plain box if neither yields a collider. The entered flag is masked out of the creation flags
    // because the constructor enters the world itself at its end. The creation command may be
    // null; the defaults then stand and the result is a box.
    CAgentStatic(CWorld* world, const AgentCreateParams& params, const AgentBehavior& behavior)
        : TAgent(world, params.agentId, params.agentType, AGENT_CATEGORY_STATIC, params.creationWord,
                 params.agentFlags & ~AGENT_FLAG_ENTERED_WORLD, params.radius, 0.0f) {
        const auto* create = static_cast<const CCommandCreateStatic*>(params.command);
        uint64_t collisionKey = 0;
        // An infinite x means that no rotation was given; rotationGiven below tests for it.
        Vec3 angles{INFINITY, 0, 0};
        uint64_t sequence = 0;
        const wchar* file = nullptr;
        if (create) {
            m_height = create->m_height;
            // Keys arrive as two 32-bit halves, low half first: 0x11223344 and 0x55667788 make
            // 0x5566778811223344.
            m_staticKey = (uint64_t(create->m_staticKey[1]) << 32) | create->m_staticKey[0];
            m_staticFlags = uint8_t(create->m_staticFlags);
            collisionKey = (uint64_t(create->m_collisionKey[1]) << 32) | create->m_collisionKey[0];
            angles = Vec3{create->m_rotation[0], create->m_rotation[1], create->m_rotation[2]};
            sequence = (uint64_t(create->m_sequence[1]) << 32) | create->m_sequence[0];
            // An empty name counts as no file.
            file = create->m_collisionFile && create->m_collisionFile[0] ? create->m_collisionFile : nullptr;
            if (file) {
                m_collisionFile = FileConvertPathToId(file, nullptr);
                m_collisionScale = create->m_collisionScale;
            }
        }
        ASSERTMSG(params.radius > 0.0f, "radiusCollision > 0");
        Register();
        // An object counts as moving if bit 0 of its flags is set or if its position is relative.
        const bool moving = (m_staticFlags & 0x01) || Point3fIsRelative(params.position);
        const bool rotationGiven = !std::isinf(angles.x);
        // If no path can be made from the file id, the collider stays null and the box below is
        // used; the prop key is not tried as a second choice.
        if (m_collisionFile) {
            wchar path[FILE_ID_PATH_CHARS];
            if (FileMakeIdPath(m_collisionFile, path))
                m_collider = CollideFixedCreateFromModelFile(path, params.position, collisionKey, m_collisionScale,
                                                             rotationGiven ? angles : Vec3{}, sequence, moving, this);
        } else if (collisionKey) {
            // Without a rotation the creation position is withheld too: infinities are passed for
            // both position and angles.
            const float inf = INFINITY;
            m_collider = rotationGiven
                             ? CollideFixedCreateFromProp(collisionKey, sequence, moving, this, params.position, angles)
                             : CollideFixedCreateFromProp(collisionKey, sequence, moving, this,
                                                          Point3f{inf, inf, inf, 0}, Vec3{inf, inf, inf});
        }
        // A real shape overrides the radius and height from the creation; the box is built from
        // those two values instead.
        if (m_collider) {
            TakeBounds();
        } else {
            m_collider = CollideFixedCreateBox(params.position, rotationGiven ? angles : Vec3{}, collisionKey,
                                               m_radius, m_height, sequence, moving, this);
        }
        IAgentFactoryNotify* factory = AgentGetFactory(params.agentType);
        ASSERTMSG(factory, "factory");
        m_notify = factory->OnAgentCreate(this, &behavior);
        if (m_notify)
            m_notify->OnAgentCreated();
        // Comes last, so the collider and notify object exist when the agent enters.
        EnterWorld(m_size2);
        Reveal();
    }

    IAgentStatic* AsStatic() override { return this; }

    // While the world is advancing its agents the destruction is put off, so that an agent does
    // not vanish in the middle of that pass.
    void Destroy() override {
        if (m_world->IsAdvancing())
            m_world->DeferDestroy(this);
        else
            DestroyNow();
    }
    void GetFacing(Vec3* out) override {
        const float a = GetFacingAngle();
        *out = Vec3{cosf(a), sinf(a), 0.0f};
    }
    // The angle is the negated z rotation: 0.5 gives -0.5, so GetFacing returns about (0.88,
    // -0.48, 0).
    float GetFacingAngle() override {
        Vec3 angles{};
        GetRotation(&angles);
        return -angles.z;
    }
    float GetHeight() override { return m_height; }
    void GetVelocity(Vec3* out) override {
        if (m_collider)
            m_collider->GetBodyVelocity(out);
        else
            *out = Vec3{};
    }
    uint32_t GetMedium() override {
        Point3f p;
        GetSimulatedPosition(&p);
        return p.z > 0.0f ? 2 : 0;
    }

    void MoveOnRail(CAgentPath* path, uint32_t flags, const AgentBehavior* behavior) override {
        m_world->IssueCommand(new CCommandMoveOnRail(m_world, this, path, flags, behavior));
    }
    void MoveToPointRotTimed(const Point3f& point, const Vec3& rotation, uint32_t durationMs, uint32_t flags,
                             const AgentBehavior* behavior) override {
        // Durations are cut to whole 40 ms ticks, with at least one: 100 ms becomes 2 ticks and 30
        // ms becomes 1. OnCommandKind multiplies back, so the collider and notify object get 80
        // and 40 ms, not the values asked for.
        const uint32_t ticks = durationMs / 40 ? durationMs / 40 : 1;
        m_world->IssueCommand(new CCommandMoveToPointRotTimed(m_world, this, point, rotation, ticks, flags, behavior));
    }
    void SetRotationCommand(const Vec3& rotation, uint32_t flags, const AgentBehavior* behavior) override {
        const float r[3] = {rotation.x, rotation.y, rotation.z};
        m_world->IssueCommand(new CCommandSetRotation(m_world, this, r, flags, behavior));
    }
    void SetSequenceCommand(uint32_t keyLow, uint32_t keyHigh, uint32_t flags, const AgentBehavior* behavior) override {
        m_world->IssueCommand(new CCommandSetSequence(m_world, this, keyLow, keyHigh, flags, behavior));
    }
    uint64_t GetPropId() override { return Fixed() ? Fixed()->GetPropId() : 0; }
    uint64_t GetStaticKey() override { return m_staticKey; }
    void GetRotation(Vec3* out) override {
        if (Fixed())
            Fixed()->GetInterpolatedRotation(out);
        else
            *out = Vec3{};
    }
    float GetCollisionFileScale() override { return m_collisionScale; }
    // A static agent's name is its collision file's archive id.
    const wchar* GetName(wchar* out, uint32_t chars) override {
        // The buffer is checked before the terminator is written. Without a collision file the
        // buffer is left empty and the result is null.
        if (!out || !chars)
            return nullptr;
        out[0] = 0;
        if (!m_collisionFile)
            return nullptr;
        StrPrintf(out, chars, u"0x%x", static_cast<uint32_t>(m_collisionFile));
        return out;
    }
    uint64_t GetSequence() override { return Fixed() ? Fixed()->GetSequence() : 0; }
    bool IsObstacle() override { return Fixed() && Fixed()->IsObstacle(); }
    bool HasRailMotion() override { return Fixed() && Fixed()->HasRailMotion(); }
    // Without a collider both the result and *out are 1; out must not be null in that case.
    uint32_t TestPropFlag(uint32_t a, uint32_t b, uint32_t* out) override {
        if (Fixed())
            return Fixed()->TestPropFlag(a, b, out);
        *out = 1;
        return 1;
    }
    // Without a collision file the path is an empty string and the result false.
    bool GetCollisionFile(wchar path[FILE_ID_PATH_CHARS]) override {
        path[0] = 0;
        return m_collisionFile && FileMakeIdPath(m_collisionFile, path);
    }

    void OnCommandKind(CCommand* command, bool finish) override;
    void OnRailFinished() override;

    void DestroyNow() override { DestroyThroughCollider(); }

private:
    IColliderFixed* Fixed() const { return static_cast<IColliderFixed*>(m_collider); }
    // Null also when the notify object does not implement the static interface, so callers test
    // the result.
    IAgentStaticNotify* Notify() const { return m_notify ? dynamic_cast<IAgentStaticNotify*>(m_notify) : nullptr; }
    // Needs a collider. The radius is half the horizontal diagonal, at least 8, and the height at
    // least 16: bounds 60 by 80 by 10 give a radius of 50 and a height of 16.
    void TakeBounds() {
        Vec3 lo, hi;
        Fixed()->GetBounds(&lo, &hi);
        m_height = fmaxf(hi.z - lo.z, 16.0f);
        const float dx = hi.x - lo.x, dy = hi.y - lo.y;
        m_radius = fmaxf(0.5f * sqrtf(dx * dx + dy * dy), 8.0f);
    }
    // A command without a start position leaves the object where it is.
    void PlaceAtStart(const Point3f& position, const float rotation[3]) {
        if (Fixed() && !PositionIsNone(position))
            Fixed()->SetTransform(position, Vec3{rotation[0], rotation[1], rotation[2]});
    }

    float m_height = 0.0f;
    // 0 means no collision file; the scale then stays 1.
    FileId m_collisionFile = 0;
    float m_collisionScale = 1.0f;
    uint64_t m_staticKey = 0;
    uint8_t m_staticFlags = 0;
};

// Carries out the static agent's commands, mostly in the order collider, notify object, send. The
// finish pass matters to the rail move, which reports its end; the timed move ignores it.
void CAgentStatic::OnCommandKind(CCommand* command, bool finish) {
    IColliderFixed* fixed = Fixed();
    IAgentStaticNotify* notify = Notify();
    const uint32_t flags = command->m_flags;
    const AgentBehavior* behavior = &command->m_behavior;
    switch (command->m_type) {
    case CCommandMoveOnRail::KIND_TYPE: {
        auto* c = static_cast<CCommandMoveOnRail*>(command);
        if (finish) {
            if (notify)
                notify->OnRailEnd(c->m_path, flags, behavior);
            return;
        }
        m_staticFlags |= 0x01;
        // The server gives the collider the whole path. A client gets one stretch at a time: this
        // command holds the first, and CCommandMoveRailSegment brings later ones.
        if (m_world->IsServer()) {
            if (fixed && c->m_path && c->m_path->GetCount()) {
                TFArray<CollideRailPointRecord> points;
                for (uint32_t i = 0; i < c->m_path->GetCount(); ++i) {
                    const Point3f& p = c->m_path->GetPoint(i);
                    // Only the path's positions are used; the record's other fields are zero.
                    points.Add(CollideRailPointRecord{p.x, p.y, p.z, p.section, {0, 0, 0}, 0, 0});
                }
                // Rails of paths run at the object's default speed of 32 map units a second.
                fixed->MoveOnRail(CollideRail{32.0f, points.Ptr(), points.Count()});
            }
        } else {
            PlaceAtStart(c->m_position, c->m_startRotation);
            // Zero ticks means there is no stretch to run yet. Otherwise 5 ticks make a move of
            // 200 ms.
            if (fixed && c->m_targetTicks)
                fixed->MoveTo(c->m_target, c->m_rotation, c->m_targetTicks * 40);
        }
        if (notify)
            notify->OnRailBegin(c->m_path, flags, behavior);
        c->SendToServer();
        return;
    }
    case CCommandMoveToPointRotTimed::KIND_TYPE: {
        auto* c = static_cast<CCommandMoveToPointRotTimed*>(command);
        if (finish)
            return;
        // The client's object may stand elsewhere, so it is first put where the move starts; then
        // both sides run the same timed move.
        m_staticFlags |= 0x01;
        if (!m_world->IsServer())
            PlaceAtStart(c->m_position, c->m_startRotation);
        if (fixed)
            fixed->MoveTo(c->m_target, c->m_rotation, c->m_targetTicks * 40);
        if (notify)
            notify->OnMoveRotTimed(c->m_target, c->m_rotation, c->m_targetTicks * 40, flags, behavior);
        c->SendToServer();
        return;
    }
    case CCommandMoveRailSegment::KIND_TYPE: {
        auto* c = static_cast<CCommandMoveRailSegment*>(command);
        if (m_world->IsServer()) {
            LogPrintf(LOG_ERROR, "Agent %u: a rail segment on a server world; ignored", m_agentId);
            return;
        }
        // A segment extends the move that is already active. If that has ended, or is not a
        // segmented move, the segment is dropped without a log line.
        CCommand* active = m_commandActive;
        if (!active || !active->IsSegmentedMove())
            return;
        // The segment's length counts from now, but the active command is given its end as a world
        // tick: at tick 1000, 25 ticks end at 1025. The collider below still gets the length, 1000
        // ms.
        const uint32_t tick = m_world->GetTick() + c->m_targetTicks;
        if (active->m_type == CCommandMoveOnRail::KIND_TYPE)
            static_cast<CCommandMoveOnRail*>(active)->SetRailSegment(c->m_position, c->m_rotation, tick,
                                                                     c->m_segmentOption);
        else if (active->m_type == CCommandMoveToPointRotTimed::KIND_TYPE)
            static_cast<CCommandMoveToPointRotTimed*>(active)->SetRailSegment(c->m_position, c->m_rotation, tick);
        if (fixed)
            fixed->MoveTo(c->m_position, c->m_rotation, c->m_targetTicks * 40);
        return;
    }
    case CCommandSetRotation::KIND_TYPE: {
        auto* c = static_cast<CCommandSetRotation*>(command);
        const Vec3 r{c->m_rotation[0], c->m_rotation[1], c->m_rotation[2]};
        if (fixed)
            fixed->SetRotationStop(r);
        if (notify)
            notify->OnRotationSet(r, flags, behavior);
        c->SendToServer();
        return;
    }
    case CCommandSetSequence::KIND_TYPE: {
        auto* c = static_cast<CCommandSetSequence*>(command);
        if (fixed) {
            fixed->SetSequence(c->m_value1, c->m_value2);
            // Another sequence can change the shape, so radius and height are measured again
            // before the notify object is told.
            TakeBounds();
        }
        if (notify)
            notify->OnSequenceSet(c->m_value1, c->m_value2, flags, behavior);
        c->SendToServer();
        return;
    }
    default:
        return;
    }
}

// Ends the active segmented move once the collider has finished. Anything else that is active is
// left alone.
void CAgentStatic::OnRailFinished() {
    CCommand* active = m_commandActive;
    if (!active || !active->IsSegmentedMove())
        return;
    // On a client, a rail move whose absolute target tick is 0 stays active although the collider
    // has stopped.
    if (!m_world->IsServer() && active->m_type == CCommandMoveOnRail::KIND_TYPE &&
        static_cast<CCommandMoveOnRail*>(active)->m_currentTargetTickAbsolute == 0)
        return;
    EndCommand(active, nullptr);
}

CAgentBase* AgentDynamicCreate(CWorld* world, const AgentCreateParams& params, const AgentBehavior& behavior) {
    return new CAgentDynamic(world, params, behavior);
}

// The agent returned is already registered and in the world, and its notify object has been told
// of the creation.
CAgentBase* AgentStaticCreate(CWorld* world, const AgentCreateParams& params, const AgentBehavior& behavior) {
    return new CAgentStatic(world, params, behavior);
}

namespace {

// Hands the world one creation function per category; a later AgentSetClassCreate can replace
// them. Returning null means there is nothing to undo at exit.
StartupExitFn AgentObjectsStartup() {
    AgentSetClassCreate(AGENT_CATEGORY_DYNAMIC, AgentDynamicCreate);
    AgentSetClassCreate(AGENT_CATEGORY_STATIC, AgentStaticCreate);
    return nullptr;
}
STARTUP_INIT(STARTUP_ENGINE_AGENT, "Engine.Agent.Objects", AgentObjectsStartup);

}  // namespace

}  // namespace Agent
