/*
 * Implements the character agent, which adds movement, falling, client control and a second
 * command layer to the common agent. Moves, jumps and speed changes are issued as commands and
 * take effect only when the world has them executed and OnCommandKind drives the collider and
 * tells the observer. Advance drops superseded commands, checks end times and turns the character,
 * while PostAdvance derives the agent state and the fall from what the collider reports. Position
 * and velocity live in the collider, which may be gone before the agent is. The control bits in
 * m_charFlags, the two active slots and the queue together decide whether a client command is
 * allowed.
 */
#include "Engine/Agent/AgentChar.h"

#include "Core/Common/Startup.h"
#include "Core/Common/WorldPos.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/AgentCommandKinds.h"
#include "Engine/Agent/AgentPath.h"
#include "Engine/Agent/AgentWorld.h"

#include <cmath>

namespace Agent {

namespace {

constexpr float FACING_MIN_SQ = 1e-12f;
// A fall that begins within this time of the last landing continues the earlier fall in TrackFall.
constexpr uint32_t LANDING_MERGE_MS = 250;
// Downward speed from which TrackFall counts a character outside water as falling, whatever its
// ground state; z grows downward, so falling is positive.
constexpr float FALL_SPEED = 280.0f;

// A character runs two command layers side by side; the flag picks layer 1, and a command without
// it belongs to layer 0.
uint32_t LayerOf(const CCommand* command) {
    return (command->m_flags & CMD_FLAG_LAYER) ? 1 : 0;
}

bool LongerThanZero(const Vec3& v) {
    return v.x * v.x + v.y * v.y + v.z * v.z > FACING_MIN_SQ;
}

bool IsZeroVector(const Vec3& v) {
    return v.x * v.x + v.y * v.y + v.z * v.z <= 1e-12f;
}

// A hit on a moving platform is relative to it.
Vec3 WorldOf(const Point3f& point) {
    float world[3];
    CWorldPos::Get(point, world);
    return Vec3{world[0], world[1], world[2]};
}

// A range test, so the water states have to stay next to one another in the enumeration, with
// DEEP_IDLE first and SURFACE_SWIMMING last.
bool IsWaterState(uint32_t state) {
    return state >= CHAR_STATE_DEEP_IDLE && state <= CHAR_STATE_SURFACE_SWIMMING;
}

}  // namespace

bool AgentCharStateIsIdle(uint32_t state) {
    return state == CHAR_STATE_STANDING || state == CHAR_STATE_DEEP_IDLE || state == CHAR_STATE_SURFACE_IDLE;
}

// Relies on the order of the state values: up to MOVING gives 0, up to RISING gives 1, and
// everything above gives 2, so a new state has to be placed in the right group.
uint32_t AgentCharStateMedium(uint32_t state) {
    if (state <= CHAR_STATE_MOVING)
        return 0;
    return state <= CHAR_STATE_RISING ? 1 : 2;
}

// The character class. Layer 0 uses the base's active slot and layer 1 its own; the collider
// callbacks look at layer 0 only. Facing, position and velocity are read from the collider, with
// fallbacks for when there is none, while speeds, height and the fall record are kept here.
class CAgentChar final : public TAgent<IAgentChar> {
public:
    CAgentChar(CWorld* world, const AgentCreateParams& params, const AgentBehavior& behavior);
    ~CAgentChar() override = default;

    IAgentChar* AsChar() override { return this; }

    // IAgent.
    void GetFacing(Vec3* out) override;
    float GetFacingAngle() override;
    float GetHeight() override { return m_height; }
    void GetVelocity(Vec3* out) override;
    uint32_t GetMedium() override { return AgentCharStateMedium(m_agentState); }

    // IAgentChar: issuing.
    void ActionAt(const Vec3& facing, uint32_t durationMs, uint32_t flags, const AgentBehavior* behavior) override;
    void SetFacingCommand(const Vec3& facing, uint32_t flags, const AgentBehavior* behavior) override;
    void MoveDirectionTimed(const Vec3& direction, const Vec3& facing, float speed, uint32_t durationMs,
                            uint32_t flags, const AgentBehavior* behavior) override;
    void MoveDirection(const Vec3& direction, const Vec3& facing, uint32_t flags,
                       const AgentBehavior* behavior) override;
    void MoveOnPath(CAgentPath* path, float speed, uint32_t durationMs, uint32_t flags,
                    const AgentBehavior* behavior) override;
    void MoveRotate(float turnFactor, uint32_t flags, const AgentBehavior* behavior) override;
    void MoveRotateToFace(uint32_t durationMs, const Vec3& facing, uint32_t flags,
                          const AgentBehavior* behavior) override;
    void MoveTeleport(const Point3f& position, const Vec3& facing, uint32_t longRunning, uint32_t flags,
                      const AgentBehavior* behavior) override;
    void MoveToPoint(const Point3f& target, float speed, uint32_t durationMs, uint32_t moveOption, uint32_t flags,
                     const AgentBehavior* behavior) override;
    void Jump(uint32_t flags, const AgentBehavior* behavior) override;
    void JumpCustom(uint32_t jumpParam, uint32_t flags, const AgentBehavior* behavior) override;
    // IAgentChar: queries and parameters.
    bool CastRay(const Point3f& from, const Point3f& to, Point3f* hit, Vec3* normal) override;
    bool CastShape(const Point3f& from, const Point3f& to, Vec3* hit, Vec3* normal) override;
    bool CastShapeBy(const Vec3& displacement, Vec3* hit, Vec3* normal) override;
    uint32_t FindPath(const Point3f& target, bool direct, CAgentPath** path) override;
    void SetGravity(float value) override;
    void SetTurnSpeed(float value) override;
    void SetSpeed(float value) override;
    void SetSwimmingDisabled(bool disabled) override;
    bool IsSettled() override { return Collider() && Collider()->IsSettled(); }
    float GetFallDistance() override;
    uint32_t GetFallDuration() override;
    float GetGravity() override { return IsVisible() && Collider() ? Collider()->GetGravity() : 0.0f; }
    float GetTurnSpeed() override { return m_turnSpeed; }
    float GetTurnRate() override { return m_turnRate; }
    float GetSpeed() override { return m_speed; }
    float GetCurrentSpeed() override { return m_currentSpeed; }
    float GetColliderSpeed() override { return IsVisible() && Collider() ? Collider()->GetCurrentSpeed() : 0.0f; }
    uint32_t GetAgentState() override { return m_agentState; }
    bool IsControlledChar() override { return m_charFlags & CHAR_FLAG_CONTROLLED; }
    bool IsFalling() override { return m_charFlags & CHAR_FLAG_FALLING; }
    bool IsInWater() override { return IsWaterState(m_agentState); }
    bool IsRevealed() override { return TestFlags(AGENT_FLAG_REVEALED); }
    bool IsSwimmingDisabled() override { return m_charFlags & CHAR_FLAG_NO_SWIMMING; }
    bool HasClientControl(uint32_t layer) override {
        // Both are needed: the layer's bit alone does not make this the controlled character.
        return (m_charFlags & CHAR_FLAG_CONTROLLED) && (m_charFlags & LayerFlag(layer));
    }

    // CAgentBase.
    void Advance(uint32_t elapsedMs) override;
    void PostAdvance(uint32_t elapsedMs) override;
    void ExecuteCommand(CCommand* command) override;
    bool ValidateCommand(CCommand* command) override;
    void ClearCommands() override;
    void EndCommand(CCommand* command, CCommand* next) override;
    void AddCommand(CCommand* command) override;
    void OnCommandAbort(CCommand* command) override;
    void DestroyNow() override;
    void OnCommandKind(CCommand* command, bool finish) override;
    bool IsControlled() const override { return m_charFlags & CHAR_FLAG_CONTROLLED; }
    void SetControlledMark(bool on) override {
        m_charFlags = on ? (m_charFlags | CHAR_FLAG_CONTROLLED) : (m_charFlags & ~CHAR_FLAG_CONTROLLED);
    }
    void SetClientControl(uint32_t layer, bool on) override;
    void GetPositionAndVelocity(Point3f* position, Vec3* velocity) override;

    // IColliderNotify.
    void OnColliderDestroyed() override;
    void OnColliderLost() override;
    void OnTargetReached() override;
    uint32_t GetNextPathPoints(TFArray<Point3f>* out) override;

private:
    static uint32_t LayerFlag(uint32_t layer) { return layer == 1 ? CHAR_FLAG_CONTROL_LAYER1 : CHAR_FLAG_CONTROL_LAYER0; }
    // The cast holds because the constructor fills m_collider only from the character collider
    // functions.
    IColliderCharacter* Collider() const { return static_cast<IColliderCharacter*>(m_collider); }
    // The observer's character side; an observer of the plain kind hears none of it.
    IAgentCharNotify* Notify() const { return m_notify ? dynamic_cast<IAgentCharNotify*>(m_notify) : nullptr; }
    // Returns the slot itself, so callers can assign through it; any layer other than 1 means
    // layer 0.
    CCommand*& Active(uint32_t layer) { return layer == 1 ? m_commandActive1 : m_commandActive; }
    bool ValidateClientControl() const { return m_world->IsClient() && (m_charFlags & CHAR_FLAG_CONTROLLED); }
    // A full collider is given the whole move. A simple one without server simulation walks to the
    // segment targets it receives instead.
    bool IsFullCollider() const {
        return !(m_charFlags & CHAR_FLAG_SIMPLE) || (m_charFlags & CHAR_FLAG_SERVER_SIMULATED);
    }
    void Issue(CCommand* command) { m_world->IssueCommand(command); }
    void SetColliderFacing(const Vec3& facing);
    void ServerCorrection(CCommand* command, const CommandWhere& where);
    // In a move command a speed of 0 stands for the character's own speed.
    float SpeedOf(float speed) const { return speed != 0.0f ? speed : m_speed; }
    void ApplySpeed(float speed);
    void MoveEnd(CCommand* command);
    void EnsureSyncPos();
    void UpdateAgentState();
    void TrackFall(uint32_t state);
    float SimulatedZ();
    void EnterWorldChar(CCommandWorldEnterChar* command);

    uint16_t m_charFlags = 0;
    CCommand* m_commandActive1 = nullptr;
    uint32_t m_constantWord = 0;
    float m_fallStartHeight = 0.0f;
    float m_lastLandingHeight = INFINITY;
    uint32_t m_fallStartTime = 0;
    // 0 means there is no landing to measure from or to merge a new fall with.
    uint32_t m_lastLandingTime = 0;
    // The default speed. m_currentSpeed may differ from it during a move and returns to it in
    // MoveEnd.
    float m_speed;
    float m_turnSpeed;
    float m_height;
    // Radians per second, signed; 0 means not turning.
    float m_turnRate = 0.0f;
    float m_currentSpeed;
    uint8_t m_agentState = CHAR_STATE_STANDING;
};

CAgentChar::CAgentChar(CWorld* world, const AgentCreateParams& params, const AgentBehavior& behavior)
    : TAgent(world, params.agentId, params.agentType, AGENT_CATEGORY_CHAR, params.creationWord, params.agentFlags,
             params.radius, 0.0f) {
    const auto* create = static_cast<const CCommandCreateChar*>(params.command);
    Vec3 facing{1, 0, 0};
    // The defaults when there is no creation command: speed, turn speed in radians per second and
    // height, in that order.
    Vec3 movement{244.0f, 3.14159265f, 64.0f};
    if (create) {
        m_charFlags = uint16_t(create->m_charFlags & 0xFF);
        facing = create->m_facing;
        movement = create->m_movement;
    }
    // One non-finite value discards all three, because NaN or infinity would spread into later
    // motion. The height becomes 0 as well, and the collider height below makes up for it.
    if (!std::isfinite(movement.x) || !std::isfinite(movement.y) || !std::isfinite(movement.z)) {
        LogPrintf(LOG_ERROR, "Agent %u: movement parameters not finite; speed and turn speed 0", params.agentId);
        movement = Vec3{0.0f, 0.0f, 0.0f};
    }
    m_speed = movement.x;
    m_turnSpeed = movement.y;
    m_height = movement.z;
    m_currentSpeed = m_speed;
    ASSERTMSG(params.radius > 0.0f, "radiusCollision > 0");
    // Joins the world before the collider and the observer exist, so both are still null if the
    // world looks at the agent now.
    Register();
    // Decides how moves are driven later: IsFullCollider treats a simple character on the server
    // like a full one.
    if ((m_charFlags & CHAR_FLAG_SIMPLE) && world->IsServer())
        m_charFlags |= CHAR_FLAG_SERVER_SIMULATED;
    float height = m_height;
    // The collider may not be lower than its own diameter: radius 12 with height 20 gives 24.1.
    // m_height keeps 20, so GetHeight and the center still use the given value.
    if (height < 2.0f * params.radius)
        height = 2.0f * params.radius + 0.1f;
    const uint32_t type = (m_charFlags & CHAR_FLAG_TYPE2) ? 1 : 0;
    if (m_charFlags & CHAR_FLAG_SERVER_SIMULATED)
        m_collider = CollideCharacterSimpleCreate(type, params.position, height, params.radius, 50.0f, this);
    else if (m_charFlags & CHAR_FLAG_SIMPLE)
        m_collider = CollideCharacterSimpleCreate(type, params.position, height, params.radius, 55.0f, this);
    else
        m_collider = CollideCharacterCreate(type, params.position, height, params.radius, 50.0f, this);
    ASSERTMSG(MathIsUnitVector(facing, 0.01f), "MathIsUnitVector(facing, 0.01f)");
    // Has to follow the creation of the collider, since without one the facing would be dropped.
    SetColliderFacing(facing);
    IAgentFactoryNotify* factory = AgentGetFactory(params.agentType);
    ASSERTMSG(factory, "factory");
    // m_notify is set only when the factory returns, so events raised inside OnAgentCreate do not
    // reach the new observer.
    m_notify = factory->OnAgentCreate(this, &behavior);
    if (m_notify)
        m_notify->OnAgentCreated();
}

// The gate for facings that come out of commands: a zero or non-unit vector leaves the old facing
// in place.
void CAgentChar::SetColliderFacing(const Vec3& facing) {
    if (Collider() && LongerThanZero(facing) && MathIsUnitVector(facing, 0.01f))
        Collider()->SetFacing(facing);
}

// IAgent -------------------------------------------------------------------------

void CAgentChar::GetFacing(Vec3* out) {
    if (Collider())
        Collider()->GetFacing(out);
    else
        *out = Vec3{1, 0, 0};
}

float CAgentChar::GetFacingAngle() {
    Vec3 f;
    GetFacing(&f);
    return AgentFacingAngle(f);
}

void CAgentChar::GetVelocity(Vec3* out) {
    if (Collider())
        Collider()->GetVelocity(out);
    else
        *out = Vec3{};
}

void CAgentChar::GetPositionAndVelocity(Point3f* position, Vec3* velocity) {
    if (Collider()) {
        Collider()->GetPositionAndVelocity(position, velocity);
    } else {
        *position = Point3f{};
        *velocity = Vec3{};
    }
}

// Issuing ------------------------------------------------------------------------

void CAgentChar::ActionAt(const Vec3& facing, uint32_t durationMs, uint32_t flags, const AgentBehavior* behavior) {
    // Like the other movement calls, this is meant for the controlled character of a client world.
    // The stop and the end time follow when the command is executed.
    ASSERTMSG(ValidateClientControl(), "ValidateClientControl()");
    Issue(new CCommandActionChar(m_world, this, facing, durationMs, flags, behavior));
}

void CAgentChar::SetFacingCommand(const Vec3& facing, uint32_t flags, const AgentBehavior* behavior) {
    // Needs no client control, unlike the movement calls, but the facing has to be a unit vector.
    ASSERTMSG(MathIsUnitVector(facing, 0.01f), "MathIsUnitVector(facing, 0.01f)");
    Issue(new CCommandSetFacing(m_world, this, facing, flags, behavior));
}

void CAgentChar::MoveDirectionTimed(const Vec3& direction, const Vec3& facing, float speed, uint32_t durationMs,
                                    uint32_t flags, const AgentBehavior* behavior) {
    ASSERTMSG(ValidateClientControl(), "ValidateClientControl()");
    ASSERTMSG(MathIsUnitVector(direction, 0.01f), "MathIsUnitVector(direction, 0.01f)");
    ASSERTMSG(MathIsUnitVector(facing, 0.01f), "MathIsUnitVector(facing, 0.01f)");
    ASSERTMSG(speed >= 0.0f, "speedTemp >= 0");
    // The constructor takes the duration before the facing and the speed, in a different order
    // from this method's own parameters.
    Issue(new CCommandMoveDirectionTimed(m_world, this, direction, durationMs, facing, speed, flags, behavior));
}

void CAgentChar::MoveDirection(const Vec3& direction, const Vec3& facing, uint32_t flags,
                               const AgentBehavior* behavior) {
    ASSERTMSG(ValidateClientControl(), "ValidateClientControl()");
    // A zero direction is allowed here, unlike in MoveDirectionTimed.
    ASSERTMSG(IsZeroVector(direction) || MathIsUnitVector(direction, 0.01f),
              "MathIsZeroVector(direction) || MathIsUnitVector(direction, 0.01f)");
    ASSERTMSG(MathIsUnitVector(facing, 0.01f), "MathIsUnitVector(facing, 0.01f)");
    Issue(new CCommandMoveDirection(m_world, this, direction, facing, flags, behavior));
}

void CAgentChar::MoveOnPath(CAgentPath* path, float speed, uint32_t durationMs, uint32_t flags,
                            const AgentBehavior* behavior) {
    ASSERTMSG(ValidateClientControl(), "ValidateClientControl()");
    ASSERTMSG(speed >= 0.0f, "speed >= 0");
    Issue(new CCommandMoveOnPath(m_world, this, path, speed, durationMs, flags, behavior));
}

void CAgentChar::MoveRotate(float turnFactor, uint32_t flags, const AgentBehavior* behavior) {
    ASSERTMSG(ValidateClientControl(), "ValidateClientControl()");
    // The present facing goes into the command, so that whoever executes it starts the turn from
    // the same heading.
    Vec3 facing;
    GetFacing(&facing);
    Issue(new CCommandMoveRotate(m_world, this, turnFactor, facing, flags, behavior));
}

void CAgentChar::MoveRotateToFace(uint32_t durationMs, const Vec3& facing, uint32_t flags,
                                  const AgentBehavior* behavior) {
    ASSERTMSG(ValidateClientControl(), "ValidateClientControl()");
    ASSERTMSG(MathIsUnitVector(facing, 0.01f), "MathIsUnitVector(facing, 0.01f)");
    // Start and end are both recorded, since the handler derives the turn rate from the angle
    // between them.
    Vec3 start;
    GetFacing(&start);
    Issue(new CCommandMoveRotateToFace(m_world, this, durationMs, start, facing, flags, behavior));
}

void CAgentChar::MoveTeleport(const Point3f& position, const Vec3& facing, uint32_t longRunning, uint32_t flags,
                              const AgentBehavior* behavior) {
    ASSERTMSG(ValidateClientControl(), "ValidateClientControl()");
    ASSERTMSG(MathIsUnitVector(facing, 0.01f), "MathIsUnitVector(facing, 0.01f)");
    Issue(new CCommandMoveTeleport(m_world, this, position, facing, longRunning, flags, behavior));
}

void CAgentChar::MoveToPoint(const Point3f& target, float speed, uint32_t durationMs, uint32_t moveOption,
                             uint32_t flags, const AgentBehavior* behavior) {
    ASSERTMSG(ValidateClientControl(), "ValidateClientControl()");
    ASSERTMSG(speed >= 0.0f, "speed >= 0");
    Issue(new CCommandMoveToPoint(m_world, this, target, speed, durationMs, moveOption, flags, behavior));
}

void CAgentChar::Jump(uint32_t flags, const AgentBehavior* behavior) {
    ASSERTMSG(ValidateClientControl(), "ValidateClientControl()");
    Issue(new CCommandJump(m_world, this, flags, behavior));
}

void CAgentChar::JumpCustom(uint32_t jumpParam, uint32_t flags, const AgentBehavior* behavior) {
    ASSERTMSG(ValidateClientControl(), "ValidateClientControl()");
    Issue(new CCommandJumpCustom(m_world, this, jumpParam, flags, behavior));
}

// Queries and parameters ------------------------------------------------------------

bool CAgentChar::CastRay(const Point3f& from, const Point3f& to, Point3f* hit, Vec3* normal) {
    // On a miss both results are set to zero, which could also be a real position, so only the
    // return value tells a miss.
    if (Collider() && Collider()->CastRay(from, to, hit, normal))
        return true;
    *hit = Point3f{};
    *normal = Vec3{};
    return false;
}

bool CAgentChar::CastShape(const Point3f& from, const Point3f& to, Vec3* hit, Vec3* normal) {
    CollideHit result;
    if (Collider() && Collider()->CastShape(from, to, &result)) {
        *hit = WorldOf(result.hitPosition);
        *normal = result.normal;
        return true;
    }
    *hit = *normal = Vec3{};
    return false;
}

bool CAgentChar::CastShapeBy(const Vec3& displacement, Vec3* hit, Vec3* normal) {
    CollideHit result;
    if (Collider() && Collider()->CastShapeBy(displacement, &result)) {
        *hit = WorldOf(result.hitPosition);
        *normal = result.normal;
        return true;
    }
    *hit = *normal = Vec3{};
    return false;
}

uint32_t CAgentChar::FindPath(const Point3f& target, bool direct, CAgentPath** path) {
    // Cleared first, so the caller has null on an early return and on a route without points. A
    // null path asks for the result alone.
    if (path)
        *path = nullptr;
    if (!IsVisible() || !Collider())
        return 0;
    TFArray<Point3f> points;
    const uint32_t result = Collider()->FindRoute(target, direct ? 8 : 16, &points);
    ASSERTMSG(result <= 3, "No valid case for switch variable 'result'");
    if (points.Count() && path) {
        auto* found = new CAgentPath(&points);
        // This reference belongs to the caller, who has to release it.
        found->AddRef();
        *path = found;
    }
    return result <= 3 ? result : 0;
}

// Goes straight to the collider without a command and without a copy here, so a value set while
// the agent is hidden is lost. Zero, negative and NaN values are ignored.
void CAgentChar::SetGravity(float value) {
    if (IsVisible() && Collider() && value > 0.0f)
        Collider()->SetGravity(value);
}

// The index selects the parameter in the CCommandParam handler: 1 is the turn speed, 0 the speed.
// m_turnSpeed keeps its old value until the command runs.
void CAgentChar::SetTurnSpeed(float value) {
    Issue(new CCommandParam(m_world, this, 1, value));
}

void CAgentChar::SetSpeed(float value) {
    Issue(new CCommandParam(m_world, this, 0, value));
}

void CAgentChar::SetSwimmingDisabled(bool disabled) {
    // Asking for the state it already has issues nothing. The flag changes only when the command
    // runs, so it can lag behind a request.
    if (disabled == bool(m_charFlags & CHAR_FLAG_NO_SWIMMING))
        return;
    Issue(new CCommandUpdateFlagsChar(m_world, this, CHAR_FLAG_NO_SWIMMING, disabled ? CHAR_FLAG_NO_SWIMMING : 0));
}

float CAgentChar::SimulatedZ() {
    Point3f p;
    GetSimulatedPosition(&p);
    return p.z;
}

// z grows downward, so a drop is positive: from z -500 to z -200 is 300. During a fall it is
// measured to the simulated position, after one to the last landing, and it is 0 if there was none
// or the character ended higher.
float CAgentChar::GetFallDistance() {
    float distance = 0.0f;
    if (m_charFlags & CHAR_FLAG_FALLING)
        distance = SimulatedZ() - m_fallStartHeight;
    else if (m_lastLandingTime)
        distance = m_lastLandingHeight - m_fallStartHeight;
    return distance > 0.0f ? distance : 0.0f;
}

uint32_t CAgentChar::GetFallDuration() {
    if (m_charFlags & CHAR_FLAG_FALLING)
        return m_world->GetTime() - m_fallStartTime;
    // The comparison comes first because the times are unsigned: with no landing recorded the
    // difference would wrap to a huge value.
    return m_lastLandingTime > m_fallStartTime ? m_lastLandingTime - m_fallStartTime : 0;
}

// Control ------------------------------------------------------------------------------

void CAgentChar::SetClientControl(uint32_t layer, bool on) {
    const uint32_t flag = LayerFlag(layer);
    if (bool(m_charFlags & flag) == on)
        return;
    m_charFlags = on ? (m_charFlags | flag) : (m_charFlags & ~flag);
    if (Notify())
        Notify()->OnClientControlChanged(layer, on);
}

// Decides whether a client command may run. A command marked ANY_LAYER passes; any other needs
// control of its layer and no server command with INITIATIVE active or waiting on that layer.
bool CAgentChar::ValidateCommand(CCommand* command) {
    ASSERTMSG(command->IsClient(), "commandNew->IsClient()");
    if (command->m_flags & CMD_FLAG_ANY_LAYER)
        return true;
    const uint32_t layer = LayerOf(command);
    if (!(m_charFlags & LayerFlag(layer)))
        return false;
    auto holds = [layer](const CCommand* c) {
        return c && c->IsServer() && LayerOf(c) == layer && (c->m_flags & CMD_FLAG_INITIATIVE);
    };
    if (holds(Active(layer)))
        return false;
    // The queue counts too, so a client command cannot slip in ahead of a server command that has
    // arrived but not yet run.
    for (CCommand* c = m_commands.Head(); c; c = m_commands.Next(c))
        if (holds(c))
            return false;
    return true;
}

// Works like the base version but per layer: a long command on layer 1 leaves the one on layer 0
// running.
void CAgentChar::ExecuteCommand(CCommand* command) {
    const uint32_t layer = LayerOf(command);
    CCommand*& active = Active(layer);
    if (active && (command->m_flags & (CMD_FLAG_ABORT | CMD_FLAG_LONG))) {
        // A copy is needed because active refers to the slot that EndCommand empties.
        CCommand* old = active;
        if ((command->m_flags & (CMD_FLAG_ISSUED | CMD_FLAG_REPLACER)) || !(old->m_flags & CMD_FLAG_INITIATIVE)) {
            old->m_flags |= CMD_FLAG_REPLACED;
            command->m_flags |= CMD_FLAG_REPLACER;
        }
        EndCommand(old, command);
    }
    if (command->m_flags & CMD_FLAG_LONG) {
        command->m_flags |= CMD_FLAG_ACTIVE;
        // Filled before Execute, so that GetNextPathPoints finds the new command if the collider
        // asks for points while the handler starts the move.
        Active(layer) = command;
    }
    command->Execute();
    if ((command->m_flags & CMD_FLAG_LONG) && !(command->m_flags & CMD_FLAG_SILENT) && m_notify)
        m_notify->OnCommandBegin(command->m_flags, &command->m_behavior);
}

// Ends a command in a fixed order: the slot is emptied, control may go back to the client, Finish
// runs, the observer is told, and the command is deleted. A command that is not long skips the
// slot and the report.
void CAgentChar::EndCommand(CCommand* command, CCommand* next) {
    const uint32_t layer = LayerOf(command);
    if (command->m_flags & CMD_FLAG_LONG) {
        ASSERTMSG(Active(layer) == command, "m_commandActive[layer] == command");
        Active(layer) = nullptr;
    }
    const uint32_t override = CMD_FLAG_OVERRIDE | CMD_FLAG_INITIATIVE;
    const uint32_t returns = CMD_FLAG_OVERRIDE | CMD_FLAG_02;
    // Gives control of the layer back after an override that asks for it, unless another override
    // follows directly or waits in the queue. With two such overrides on one layer, the end of the
    // first leaves control off and the end of the second turns it on.
    if ((command->m_flags & returns) == returns &&
        (!next || (next->m_flags & override) != override || LayerOf(next) != layer)) {
        bool waiting = false;
        for (CCommand* c = m_commands.Head(); c; c = m_commands.Next(c))
            waiting |= (c->m_flags & override) == override && LayerOf(c) == layer;
        if (!waiting)
            SetClientControl(layer, true);
    }
    // Runs before the observer is told, the reverse of the base order, so that a callback finds a
    // move already stopped.
    command->Finish();
    if ((command->m_flags & CMD_FLAG_LONG) && !(command->m_flags & CMD_FLAG_SILENT) && m_notify) {
        if (command->m_flags & CMD_FLAG_REPLACED)
            m_notify->OnCommandReplaced(command->m_flags, &command->m_behavior);
        else
            m_notify->OnCommandEnd(command->m_flags, &command->m_behavior);
    }
    delete command;
}

// Marks older commands that the new one makes pointless; they stay in the queue until Advance
// drops them.
void CAgentChar::AddCommand(CCommand* command) {
    const uint32_t layer = LayerOf(command);
    const bool local = (command->m_flags & CMD_FLAG_ISSUED) != 0;
    // On a client, a new local command of the supersedable kind outdates its waiting predecessors
    // on the layer, so repeated input does not pile up.
    if (m_world->IsClient() && local && (command->m_flags & CMD_FLAG_SUPERSEDABLE)) {
        for (CCommand* c = m_commands.Head(); c; c = m_commands.Next(c))
            if ((c->m_flags & CMD_FLAG_ISSUED) && (c->m_flags & CMD_FLAG_SUPERSEDABLE) && LayerOf(c) == layer)
                c->m_flags |= CMD_FLAG_SUPERSEDED;
    }
    // A server command with INITIATIVE outdates the waiting client commands of its layer; those
    // marked ANY_LAYER are kept, matching ValidateCommand.
    if (command->IsServer() && (command->m_flags & CMD_FLAG_INITIATIVE)) {
        for (CCommand* c = m_commands.Head(); c; c = m_commands.Next(c))
            if (c->IsClient() && LayerOf(c) == layer && !(c->m_flags & CMD_FLAG_ANY_LAYER))
                c->m_flags |= CMD_FLAG_SUPERSEDED;
    }
    // Inserted after both loops so that the new command cannot mark itself.
    m_commands.InsertTail(command);
}

void CAgentChar::ClearCommands() {
    for (uint32_t layer = 0; layer < 2; ++layer) {
        if (CCommand* active = Active(layer)) {
            active->Stop();
            // Stop may already have ended and deleted the command, so the pointers are only
            // compared and the old one is not read through.
            if (Active(layer) == active) {
                Active(layer) = nullptr;
                delete active;
            }
        }
    }
    while (CCommand* command = m_commands.Head())
        delete command;
}

// Stepping ---------------------------------------------------------------------------------

void CAgentChar::Advance(uint32_t elapsedMs) {
    if (!TestFlags(AGENT_FLAG_ENTERED_WORLD) || TestFlags(AGENT_FLAG_DESTROYING))
        return;
    for (CCommand* c = m_commands.Head(); c;) {
        // Taken before the delete, which would leave no link to follow.
        CCommand* next = m_commands.Next(c);
        if (c->m_flags & CMD_FLAG_SUPERSEDED) {
            if (m_notify && !(c->m_flags & (CMD_FLAG_SILENT | CMD_FLAG_ABORT)))
                m_notify->OnCommandDropped(c->m_flags, &c->m_behavior);
            delete c;
        }
        c = next;
    }
    for (uint32_t layer = 0; layer < 2; ++layer)
        if (CCommand* active = Active(layer))
            active->CheckEndTime();
    if (m_turnRate != 0.0f && Collider()) {
        const float angle = GetFacingAngle();
        // AgentFacingAngle returns infinity for a zero facing, and cosf of that would be NaN.
        if (!std::isinf(angle)) {
            // Turns by rate times elapsed time: 3.14 radians per second over 50 ms adds 0.157. The
            // facing is rebuilt from the heading alone, so it becomes horizontal.
            const float heading = angle + m_turnRate * float(elapsedMs) / 1000.0f;
            const Vec3 facing{cosf(heading), sinf(heading), 0.0f};
            if (LongerThanZero(facing))
                Collider()->SetFacing(facing);
        }
    }
}

void CAgentChar::PostAdvance(uint32_t elapsedMs) {
    (void)elapsedMs;
    if (!TestFlags(AGENT_FLAG_ENTERED_WORLD) || TestFlags(AGENT_FLAG_DESTROYING))
        return;
    UpdateAgentState();
}

// Maps the collider's movement state, refined by idleness, sliding and vertical speed, to a
// CHAR_STATE value, then lets TrackFall see it before it is stored.
void CAgentChar::UpdateAgentState() {
    if (!Collider())
        return;
    const uint32_t m = Collider()->GetMovementState();
    const bool idle = Collider()->IsIdle();
    Vec3 velocity;
    Collider()->GetVelocity(&velocity);
    uint32_t state;
    switch (m) {
    case 0:
        // Sliding is tested first, so a sliding character is not taken for a standing one even if
        // the collider is idle.
        state = Collider()->IsSliding() ? CHAR_STATE_SLIDING : idle ? CHAR_STATE_STANDING : CHAR_STATE_MOVING;
        break;
    case 1:
        // Upward speed is negative z. A character that leaves the ground at z speed -50 is rising,
        // but once it is FALLING it stays so, whatever its speed, while the collider reports 1.
        state = (m_agentState != CHAR_STATE_FALLING && velocity.z < 0.0f) ? CHAR_STATE_RISING : CHAR_STATE_FALLING;
        break;
    case 2:
        state = CHAR_STATE_RISING;
        break;
    case 3:
        state = idle ? CHAR_STATE_DEEP_IDLE : CHAR_STATE_DEEP_SWIMMING;
        break;
    case 4:
        state = idle ? CHAR_STATE_SURFACE_IDLE : CHAR_STATE_SURFACE_SWIMMING;
        break;
    default:
        // An unknown movement state keeps the agent state and the fall as they were.
        return;
    }
    // The landing stores the state before it is compared: the change is
    // still told, so that the observer hears the character land.
    const uint32_t old = m_agentState;
    // Runs even if the state is unchanged, because speed alone can start or end a fall.
    TrackFall(state);
    if (state == old)
        return;
    m_agentState = uint8_t(state);
    if (Notify())
        Notify()->OnStateChanged(
            AgentStateRecord{old, AgentCharStateMedium(old), state, AgentCharStateMedium(state)});
}

// Starts, continues or ends a fall. The caller has checked that there is a collider.
// CHAR_FLAG_FALLING remembers whether a fall is under way, so that a landing is reported once.
void CAgentChar::TrackFall(uint32_t state) {
    Vec3 velocity;
    Collider()->GetVelocity(&velocity);
    // Fast downward motion counts even in a ground state, for example MOVING at z speed 300; in a
    // water state speed does not count.
    const bool falling = state == CHAR_STATE_SLIDING || state == CHAR_STATE_FALLING ||
                         (velocity.z >= FALL_SPEED && !IsWaterState(state));
    const uint32_t now = m_world->GetTime();
    if (falling && !(m_charFlags & CHAR_FLAG_FALLING)) {
        if (m_lastLandingTime && now - m_lastLandingTime <= LANDING_MERGE_MS) {
            // Moves the start forward by the time spent on the ground, so that it does not count.
            // Fall from 1000, landing at 1600, falling again at 1700: the start becomes 1100, and
            // a landing at 2000 reports 900 in all, with 600 for the first part. The start height
            // and the first landing height stay.
            m_fallStartTime += now - m_lastLandingTime;
            m_lastLandingTime = now;
            m_charFlags |= CHAR_FLAG_FALL_INTERRUPTED | CHAR_FLAG_FALLING;
        } else {
            m_fallStartTime = now;
            m_lastLandingTime = 0;
            m_fallStartHeight = SimulatedZ();
            m_lastLandingHeight = INFINITY;
            m_charFlags |= CHAR_FLAG_FALLING;
        }
    } else if (!falling && (m_charFlags & CHAR_FLAG_FALLING)) {
        // Stored early, so that a query from OnLanded already finds the new state.
        m_agentState = uint8_t(state);
        const float z = SimulatedZ();
        if (Notify()) {
            AgentFallRecord fall{now - m_fallStartTime, z - m_fallStartHeight, 0, 0.0f};
            if (m_charFlags & CHAR_FLAG_FALL_INTERRUPTED) {
                // For a merged fall m_lastLandingTime holds the moment the fall resumed, with the
                // start shifted to match, which makes this difference the length of the earlier
                // part.
                fall.firstDurationMs = m_lastLandingTime - m_fallStartTime;
                fall.firstDrop = m_lastLandingHeight - m_fallStartHeight;
            }
            Notify()->OnLanded(fall);
        }
        // Written after the report, which still needs the earlier landing's values.
        m_lastLandingTime = now;
        m_lastLandingHeight = z;
        m_charFlags &= ~(CHAR_FLAG_FALLING | CHAR_FLAG_FALL_INTERRUPTED);
    }
}

// Handlers -----------------------------------------------------------------------------------

void CAgentChar::ServerCorrection(CCommand* command, const CommandWhere& where) {
    if ((command->m_flags & CMD_FLAG_ISSUED) || LayerOf(command) != 0 || !Collider())
        return;
    Collider()->Teleport(where.position, where.velocity);
}

// Leaves m_speed alone, so that MoveEnd can go back to it.
void CAgentChar::ApplySpeed(float speed) {
    m_currentSpeed = speed;
    if (Collider())
        Collider()->SetSpeed(speed);
}

// Common end of the timed, path and point moves. Only the side that issued the move follows it
// with a position command.
void CAgentChar::MoveEnd(CCommand* command) {
    if (Collider())
        Collider()->Stop();
    ApplySpeed(m_speed);
    if (command->m_flags & CMD_FLAG_ISSUED)
        EnsureSyncPos();
}

void CAgentChar::EnsureSyncPos() {
    // With another move or a teleport already queued, no separate position is issued.
    for (CCommand* c = m_commands.Head(); c; c = m_commands.Next(c))
        if ((c->m_flags & CMD_FLAG_MOVEMENT) || c->m_type == CCommandMoveTeleport::KIND_TYPE)
            return;
    Point3f position{};
    if (Collider())
        Collider()->GetPosition(&position);
    Issue(new CCommandSyncPos(m_world, this, 0, position));
}

void CAgentChar::OnCommandAbort(CCommand* command) {
    auto* abort = static_cast<CCommandAbort*>(command);
    // Corrected before the stop, so the character stops at the reported place.
    if (abort->m_withPosition)
        ServerCorrection(command, abort->m_where);
    // An abort on layer 1 leaves movement and turning alone.
    if (LayerOf(command) == 0) {
        if (Collider() && !Collider()->IsIdle())
            Collider()->Stop();
        m_turnRate = 0.0f;
    }
    command->SendToServer();
    if (m_notify)
        m_notify->OnAbort(command->m_flags);
}

// Carries out character commands by type; each cast below relies on the type code. finish selects
// the ending step, which only the timed, path and point moves and the turn to a facing have.
void CAgentChar::OnCommandKind(CCommand* command, bool finish) {
    IColliderCharacter* collider = Collider();
    IAgentCharNotify* notify = Notify();
    const uint32_t flags = command->m_flags;
    const AgentBehavior* behavior = &command->m_behavior;
    switch (command->m_type) {
    case CCommandActionChar::KIND_TYPE: {
        auto* c = static_cast<CCommandActionChar*>(command);
        ServerCorrection(c, c->m_where);
        SetColliderFacing(c->m_facing);
        if (LayerOf(c) == 0) {
            m_turnRate = 0.0f;
            if (collider && !collider->IsIdle())
                collider->Stop();
        }
        if (c->m_durationMs)
            c->SetEndTime(m_world->GetTime() + c->m_durationMs);
        c->SendToServer();
        if (m_notify)
            m_notify->OnAction(c->m_facing, c->m_durationMs, flags, behavior);
        return;
    }
    case CCommandSetFacing::KIND_TYPE: {
        auto* c = static_cast<CCommandSetFacing*>(command);
        SetColliderFacing(c->m_facing);
        if (notify)
            notify->OnCharSetFacing(c->m_facing, flags, behavior);
        c->SendToServer();
        return;
    }
    case CCommandJump::KIND_TYPE:
    case CCommandJumpCustom::KIND_TYPE: {
        // A local jump off the ground does nothing at all.
        if ((flags & CMD_FLAG_ISSUED) && !(collider && collider->IsSettled()))
            return;
        const bool custom = command->m_type == CCommandJumpCustom::KIND_TYPE;
        const CommandWhere& where = custom ? static_cast<CCommandJumpCustom*>(command)->m_where
                                           : static_cast<CCommandJump*>(command)->m_where;
        // Only a local jump needs settled ground; one from elsewhere is carried out as told,
        // starting from the position it brings.
        ServerCorrection(command, where);
        if (collider) {
            if (custom)
                collider->JumpTimed(static_cast<CCommandJumpCustom*>(command)->m_jumpParam);
            else
                collider->Jump();
        }
        if (notify)
            notify->OnCharJump(flags, behavior);
        command->SendToServer();
        return;
    }
    case CCommandMoveDirection::KIND_TYPE: {
        auto* c = static_cast<CCommandMoveDirection*>(command);
        ServerCorrection(c, c->m_where);
        if (collider)
            collider->SetMoveDirection(c->m_direction, 1000.0f, 4);
        SetColliderFacing(c->m_facing);
        // A new direction cancels a turn begun by MoveRotate.
        m_turnRate = 0.0f;
        if (notify)
            notify->OnCharMoveDirection(c->m_direction, c->m_facing, flags, behavior);
        c->SendToServer();
        return;
    }
    case CCommandMoveDirectionTimed::KIND_TYPE: {
        auto* c = static_cast<CCommandMoveDirectionTimed*>(command);
        if (finish) {
            MoveEnd(c);
            if (notify)
                notify->OnCharMoveTimedEnd(c->m_direction, c->m_facing, c->m_speed, c->m_durationMs, flags, behavior);
            return;
        }
        ServerCorrection(c, c->m_where);
        const float speed = SpeedOf(c->m_speed);
        ApplySpeed(speed);
        if (collider) {
            if (IsFullCollider()) {
                // The collider is given a distance, speed times seconds: 280 for 500 ms is 140.
                collider->SetMoveDirection(c->m_direction, speed * float(c->m_durationMs) * 0.001f, 2);
            } else {
                // Stopped first, so without a known target the character stands still instead of
                // following its old move.
                collider->Stop();
                if (!PositionIsNone(c->m_target))
                    collider->MoveToPoint(c->m_target, 2);
            }
        }
        SetColliderFacing(c->m_facing);
        m_turnRate = 0.0f;
        // Set even for a duration of 0, unlike for the path and point moves, where 0 means no time
        // limit.
        c->SetEndTime(m_world->GetTime() + c->m_durationMs);
        if (notify)
            notify->OnCharMoveTimedBegin(c->m_direction, c->m_facing, speed, c->m_durationMs, flags, behavior);
        c->SendToServer();
        return;
    }
    case CCommandMoveOnPath::KIND_TYPE: {
        auto* c = static_cast<CCommandMoveOnPath*>(command);
        if (finish) {
            MoveEnd(c);
            if (notify)
                notify->OnCharPathEnd(c->m_path, c->m_speed, c->m_durationMs, flags, behavior);
            return;
        }
        ServerCorrection(c, c->m_where);
        ApplySpeed(SpeedOf(c->m_speed));
        if (collider) {
            // Heads for the path's current point only; the collider gets further ones through
            // GetNextPathPoints.
            if (IsFullCollider() && c->m_path && c->m_path->GetCount()) {
                collider->MoveToPoint(c->m_path->GetCurrentPoint(), 1);
            } else if (!PositionIsNone(c->m_target)) {
                collider->MoveToPoint(c->m_target, 1);
            }
        }
        if (c->m_durationMs)
            c->SetEndTime(m_world->GetTime() + c->m_durationMs);
        // The speed is passed as issued, so the observer may see 0 for the default; the timed move
        // passes the resolved speed when it begins.
        if (notify)
            notify->OnCharPathBegin(c->m_path, c->m_speed, c->m_durationMs, flags, behavior);
        c->SendToServer();
        return;
    }
    case CCommandMoveToPoint::KIND_TYPE: {
        auto* c = static_cast<CCommandMoveToPoint*>(command);
        if (finish) {
            MoveEnd(c);
            if (notify)
                notify->OnCharMoveToPointEnd(c->m_target, c->m_speed, c->m_durationMs, flags, behavior);
            return;
        }
        ServerCorrection(c, c->m_where);
        ApplySpeed(SpeedOf(c->m_speed));
        const uint32_t mode = c->m_moveOption ? 9 : 17;
        if (collider) {
            // A simple collider without server simulation goes to the segment target and is given
            // no new move while none is set.
            if (IsFullCollider())
                collider->MoveToPoint(c->m_target, mode);
            else if (!PositionIsNone(c->m_segmentTarget))
                collider->MoveToPoint(c->m_segmentTarget, mode);
        }
        if (c->m_durationMs)
            c->SetEndTime(m_world->GetTime() + c->m_durationMs);
        if (notify)
            notify->OnCharMoveToPointBegin(c->m_target, c->m_speed, c->m_durationMs, flags, behavior);
        c->SendToServer();
        return;
    }
    case CCommandMoveRotate::KIND_TYPE: {
        auto* c = static_cast<CCommandMoveRotate*>(command);
        // The command holds a factor of the turn speed: 0.5 at 3.14 radians per second gives 1.57,
        // which Advance applies until it is changed.
        m_turnRate = m_turnSpeed * c->m_turnRate;
        SetColliderFacing(c->m_facing);
        if (notify)
            notify->OnCharRotate(c->m_turnRate, flags, behavior);
        c->SendToServer();
        return;
    }
    case CCommandMoveRotateToFace::KIND_TYPE: {
        auto* c = static_cast<CCommandMoveRotateToFace*>(command);
        if (finish) {
            // Sets the exact end facing, removing what the steps of Advance left over or overshot.
            SetColliderFacing(c->m_endFacing);
            m_turnRate = 0.0f;
            return;
        }
        SetColliderFacing(c->m_startFacing);
        // Signed horizontal angle from start to end, the shorter way round. From (1, 0) to (0, 1)
        // in 500 ms: cross 1, dot 0, angle 1.571, rate 3.14 radians per second.
        const float cross = c->m_startFacing.x * c->m_endFacing.y - c->m_startFacing.y * c->m_endFacing.x;
        const float dot = c->m_startFacing.x * c->m_endFacing.x + c->m_startFacing.y * c->m_endFacing.y;
        const float seconds = float(c->m_durationMs) / 1000.0f;
        // A zero duration would divide by zero, so no turn is started and the end time falls on
        // the present moment.
        m_turnRate = seconds > 0.0f ? atan2f(cross, dot) / seconds : 0.0f;
        c->SetEndTime(m_world->GetTime() + c->m_durationMs);
        c->SendToServer();
        return;
    }
    case CCommandMoveSegment::KIND_TYPE: {
        auto* c = static_cast<CCommandMoveSegment*>(command);
        CCommand* active = Active(0);
        if (!active)
            return;
        if (!active->IsSegmentedMove()) {
            // A server segment for a move that is not segmented has nothing to continue.
            LogPrintf(0, "Agent %u: move segment without a segmented move; ignored", m_agentId);
            return;
        }
        // The running move is given its next target instead of being replaced, so the observer
        // hears no end or begin for a segment.
        if (active->m_type == CCommandMoveToPoint::KIND_TYPE)
            static_cast<CCommandMoveToPoint*>(active)->SetSegmentTarget(c->m_segmentTarget);
        else if (active->m_type == CCommandMoveOnPath::KIND_TYPE)
            static_cast<CCommandMoveOnPath*>(active)->SetSegmentTarget(c->m_segmentTarget);
        else if (active->m_type == CCommandMoveDirectionTimed::KIND_TYPE)
            static_cast<CCommandMoveDirectionTimed*>(active)->SetSegmentTarget(c->m_segmentTarget);
        if (collider) {
            // Set before the move, so that the segment starts from the reported position.
            collider->SetPosition(c->m_position);
            collider->MoveToPoint(c->m_segmentTarget, (active->m_flags >> 9) & 1);
        }
        return;
    }
    case CCommandMoveTeleport::KIND_TYPE: {
        auto* c = static_cast<CCommandMoveTeleport*>(command);
        // The height crossed by a teleport must not count as a drop, so the fall is forgotten
        // without OnLanded.
        m_charFlags &= ~(CHAR_FLAG_FALLING | CHAR_FLAG_FALL_INTERRUPTED);
        if (collider) {
            collider->Stop();
            collider->SetPositionAwake(c->m_position);
        }
        m_turnRate = 0.0f;
        SetColliderFacing(c->m_facing);
        if (notify)
            notify->OnCharTeleport(c->m_position, c->m_facing, c->m_replace, flags, behavior);
        c->SendToServer();
        return;
    }
    case CCommandSyncPos::KIND_TYPE: {
        auto* c = static_cast<CCommandSyncPos*>(command);
        // A local sync took its position from this very collider, so only one from elsewhere is
        // applied.
        if (collider && !(flags & CMD_FLAG_ISSUED))
            collider->SetPosition(c->m_position);
        c->SendToServer();
        return;
    }
    case CCommandParam::KIND_TYPE: {
        auto* c = static_cast<CCommandParam*>(command);
        // Neither stored nor sent. NaN differs from every number, so the comparisons below would
        // let it through.
        if (!std::isfinite(c->m_value)) {
            LogPrintf(LOG_ERROR, "Agent %u: parameter %u not finite; ignored", m_agentId, c->m_index);
            return;
        }
        // A new speed applies at once, even during a move that was given its own.
        if (c->m_index == 0 && c->m_value != m_speed) {
            m_speed = c->m_value;
            ApplySpeed(c->m_value);
        } else if (c->m_index == 1 && c->m_value != m_turnSpeed) {
            // A turn under way keeps its factor: rate 1.5 at turn speed 3 becomes 3 at turn speed
            // 6. With an old turn speed of 0 there is no factor to recover, and the rate stays.
            if (m_turnSpeed != 0.0f)
                m_turnRate = m_turnRate / m_turnSpeed * c->m_value;
            m_turnSpeed = c->m_value;
        }
        c->SendToServer();
        return;
    }
    case CCommandUpdateFlagsChar::KIND_TYPE: {
        auto* c = static_cast<CCommandUpdateFlagsChar*>(command);
        if (c->m_mask & CHAR_FLAG_NO_SWIMMING) {
            const bool disabled = (c->m_values & CHAR_FLAG_NO_SWIMMING) != 0;
            m_charFlags = disabled ? (m_charFlags | CHAR_FLAG_NO_SWIMMING) : (m_charFlags & ~CHAR_FLAG_NO_SWIMMING);
            // The flag is kept for a hidden agent as well; EnterWorldChar hands it to the collider
            // on entry when it is set.
            if (IsVisible() && collider)
                collider->SetSwimmingDisabled(disabled);
        }
        c->SendToServer();
        return;
    }
    case CCommandInitiativeRemove::KIND_TYPE:
    case CCommandInitiativeRestore::KIND_TYPE:
        // INITIATIVE on an active server command makes ValidateCommand refuse client commands on
        // its layer unless they are marked ANY_LAYER; clearing it removes that obstacle.
        if (CCommand* active = Active(0)) {
            if (command->m_type == CCommandInitiativeRemove::KIND_TYPE)
                active->m_flags |= CMD_FLAG_INITIATIVE;
            else
                active->m_flags &= ~CMD_FLAG_INITIATIVE;
        }
        command->SendToServer();
        return;
    // Server messages may ask for a step the agent has already taken: the
    // request is logged and dropped.
    case CCommandWorldEnterChar::KIND_TYPE:
        if (TestFlags(AGENT_FLAG_ENTERED_WORLD)) {
            LogPrintf(LOG_ERROR, "Agent %u: enters the world while in it; dropped", m_agentId);
            return;
        }
        EnterWorldChar(static_cast<CCommandWorldEnterChar*>(command));
        return;
    case CCommandWorldConceal::KIND_TYPE:
        if (!TestFlags(AGENT_FLAG_REVEALED)) {
            LogPrintf(LOG_ERROR, "Agent %u: concealed while not revealed; dropped", m_agentId);
            return;
        }
        // REVEALED is cleared by OnLeftScene when the collider reports it, not here.
        Conceal();
        command->SendToServer();
        return;
    case CCommandWorldLeave::KIND_TYPE:
        if (!TestFlags(AGENT_FLAG_ENTERED_WORLD)) {
            LogPrintf(LOG_ERROR, "Agent %u: leaves the world while not in it; dropped", m_agentId);
            return;
        }
        LeaveWorld();
        command->SendToServer();
        return;
    case CCommandWorldReveal::KIND_TYPE:
        if (TestFlags(AGENT_FLAG_REVEALED)) {
            LogPrintf(LOG_ERROR, "Agent %u: revealed while revealed; dropped", m_agentId);
            return;
        }
        Reveal();
        command->SendToServer();
        return;
    default:
        return;
    }
}

// Brings the character into the world in an order the observer can notice: control, state, entry,
// then reveal. In m_options the value 1 keeps it hidden, 2 gives control of layer 0 and 4 of layer
// 1, so 3 means layer 0 control while hidden.
void CAgentChar::EnterWorldChar(CCommandWorldEnterChar* command) {
    m_agentFlags |= AGENT_FLAG_ENTERING;
    SetClientControl(0, (command->m_options & 2) != 0);
    SetClientControl(1, (command->m_options & 4) != 0);
    // Adds bits only; a flag set at creation cannot be cleared by this command.
    m_charFlags |= uint16_t(command->m_charFlags);
    SetColliderFacing(command->m_facing);
    if (IColliderCharacter* collider = Collider()) {
        // The place and the swimming rule are set before UpdateAgentState, which reads the
        // collider's movement state.
        collider->SetPosition(command->m_position);
        collider->SetSpeed(m_speed);
        if (m_charFlags & CHAR_FLAG_NO_SWIMMING)
            collider->SetSwimmingDisabled(true);
    }
    // Called directly because PostAdvance skips an agent that has not entered yet; the state is up
    // to date by the time OnAgentEnterWorld is heard.
    UpdateAgentState();
    EnterWorld(0.0f);
    if (!(command->m_options & 1))
        Reveal();
    command->SendToServer();
    m_agentFlags &= ~AGENT_FLAG_ENTERING;
}

// Collider reports and destruction -------------------------------------------------------------

void CAgentChar::OnColliderDestroyed() {
    // DestroyAgent asserts that the world is not advancing, so it cannot run inside a step.
    if (m_world->IsAdvancing()) {
        // Released inside a step by someone else: the agent goes after the step.
        if (Notify())
            Notify()->OnCharColliderLost();
        // Cleared at once, so that the rest of the step does not reach the released collider.
        m_collider = nullptr;
        m_world->DeferDestroy(this);
        return;
    }
    TAgent::OnColliderDestroyed();
}

void CAgentChar::OnColliderLost() {
    if (Notify())
        Notify()->OnCharColliderLost();
}

// Gives the collider the way to the next point of the path being followed. It returns 1 with a
// route in out; 0 comes either with the single next point or with an empty list, so the caller has
// to look at the count.
uint32_t CAgentChar::GetNextPathPoints(TFArray<Point3f>* out) {
    out->SetCount(0);
    CCommand* active = Active(0);
    // Type 14 has to be the path move's code, because the cast below depends on it.
    if (!active || active->GetType() != 14)
        return 0;
    CAgentPath* path = static_cast<CCommandMoveOnPath*>(active)->m_path;
    ASSERTMSG(path, "agentPath");
    if (!path || path->GetWholePathMode() != 0 || path->IsAtLastPoint())
        return 0;
    Point3f next;
    path->NextPoint(&next);
    if (Collider() && Collider()->FindRoute(next, 0, out) == 1)
        return 1;
    // Drops anything an unsuccessful search left behind, so that the next point stands alone.
    out->SetCount(0);
    out->Add(next);
    return 0;
}

// Ends only segmented moves; one without the flag goes on until its end time or until something
// else ends it.
void CAgentChar::OnTargetReached() {
    CCommand* active = Active(0);
    if (active && (active->m_flags & CMD_FLAG_SEGMENTED))
        EndCommand(active, nullptr);
}

void CAgentChar::DestroyNow() {
    DestroyThroughCollider();
}

CAgentBase* AgentCharCreate(CWorld* world, const AgentCreateParams& params, const AgentBehavior& behavior) {
    return new CAgentChar(world, params, behavior);
}

namespace {

// Registers the class at start-up, so that AgentGetClassCreate finds it for this category; null
// means there is nothing to run at exit.
StartupExitFn AgentCharStartup() {
    AgentSetClassCreate(AGENT_CATEGORY_CHAR, AgentCharCreate);
    return nullptr;
}
STARTUP_INIT(STARTUP_ENGINE_AGENT, "Engine.Agent.Char", AgentCharStartup);

}  // namespace

}  // namespace Agent
