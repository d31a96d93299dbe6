/*
 * Defines what each kind of command carries in its message, which received values are refused, and
 * how creation and destruction are carried out. The order of calls in a Fields method is the wire
 * layout, so both ends must change together. A received command is filled by Fields and then
 * passes CheckReceived; a sent one goes through PrepareSend first, which refreshes positions and
 * tick counts. Target ticks are kept absolute in memory and sent as ticks from now.
 */
#include "Engine/Agent/AgentCommandKinds.h"

#include "Core/Basics/Vector.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Agent/AgentWorld.h"

#include <cmath>

namespace Agent {

namespace {

// The same limit as the 16-bit wire duration, so a capped local move lasts no longer than its
// message can say.
constexpr uint32_t DURATION_LOCAL_MAX = 65535;
constexpr uint32_t CHAR_FLAG_IGNORED = 0x80;
constexpr float UNIT_EPS = 0.01f;
// Agent flags that only the world sets.
constexpr uint32_t AGENT_FLAGS_WORLD_ONLY =
    AGENT_FLAG_DELETING | AGENT_FLAG_DESTROYING | AGENT_FLAG_ENTERED_WORLD | AGENT_FLAG_REVEALED;

// Shared by the kinds that report where the agent is; a change here alters all their messages at
// once.
void HeaderWhere(CFieldIo& io, CommandWhere& where) {
    io.Pos(where.position);
    io.Vec(where.velocity);
}

// Caps instead of wrapping: 70000 becomes 65535, where 16 bits alone would leave 4464.
uint32_t CapDuration(uint32_t durationMs) {
    return durationMs > DURATION_LOCAL_MAX ? DURATION_LOCAL_MAX : durationMs;
}

// Takes the reference that the path commands give back in their destructors. A null path is
// allowed and holds nothing.
void HoldPath(CAgentPath* path) {
    if (path)
        path->AddRef();
}

// Ticks from now to an absolute tick, as the wire carries them.
uint32_t TicksFromNow(const CWorld* world, uint32_t tickAbsolute) {
    // Unsigned subtraction: target 1050 at tick 1000 gives 50, but a target already past would
    // wrap to a huge count, which is why callers assert first. Without a world the tick passes
    // through unchanged.
    return world ? tickAbsolute - world->GetTick() : tickAbsolute;
}

}  // namespace

//============================================================================
// Abort, actions
//============================================================================

CCommandAbort::CCommandAbort(uint32_t withPosition) : m_withPosition(withPosition) {}

// No behaviour is handed on, so the command gets a new command id; Fields does not send it.
CCommandAbort::CCommandAbort(CWorld* world, CAgentBase* agent, uint32_t flags, uint32_t withPosition)
    : TReportsWhere(world, agent, flags, nullptr), m_withPosition(withPosition) {}

void CCommandAbort::PrepareSend() {
    // An abort without a position has nothing to refresh, and so may name an agent of any
    // category.
    if (!m_withPosition)
        return;
    ASSERTMSG(m_agent && m_agent->m_category == AGENT_CATEGORY_CHAR,
              "m_agent->GetCategory() == AGENT_CATEGORY_CHAR");
    TReportsWhere::PrepareSend();
}

void CCommandAbort::Fields(CFieldIo& io) {
    // The record does not say which of the two layouts it has, so m_withPosition must be right
    // before Fields runs, on the reading side too.
    if (m_withPosition)
        HeaderWhere(io, m_where);
}

CCommandAction::CCommandAction(CWorld* world, CAgentBase* agent, uint32_t durationMs, uint32_t flags,
                               const AgentBehavior* behavior)
    : TCommandKind(world, agent, flags, behavior), m_durationMs(durationMs) {}

void CCommandAction::Fields(CFieldIo& io) {
    io.Behavior(m_behavior);
    io.Duration(m_durationMs);
}

bool CCommandAction::CheckReceived() {
    if (m_durationMs)
        return true;
    LogPrintf(LOG_ERROR, "Agent: an action without a duration (command->m_durationMs); dropped");
    return false;
}

// Position, velocity and facing sit between the behaviour and the duration, so this record cannot
// be read with the layout of CCommandAction.
void CCommandActionChar::Fields(CFieldIo& io) {
    io.Behavior(m_behavior);
    HeaderWhere(io, m_where);
    io.Facing(m_facing);
    io.Duration(m_durationMs);
}

//============================================================================
// Creation and destruction
//============================================================================

bool CCommandCreate::CheckReceived() {
    // Tests run in order and only the first failure is logged. Writing the radius test as
    // !(m_radius > 0) also catches NaN, which m_radius <= 0 would let through; isfinite then
    // refuses infinity.
    const char* problem = nullptr;
    if (!m_headerAgentId)
        problem = "agent id 0";
    else if (!(m_radius > 0.0f) || !std::isfinite(m_radius))
        problem = "radiusCollision > 0";
    else if (m_agentFlags & AGENT_FLAGS_WORLD_ONLY)
        problem = "initial agent flags that only the world sets";
    else if (!AgentGetFactory(m_agentType))
        problem = "factory";
    if (!problem)
        return true;
    LogPrintf(LOG_ERROR, "Agent: creation of agent %u of type %u fails \"%s\"; dropped", m_headerAgentId,
              m_agentType, problem);
    return false;
}

void CCommandCreate::Execute() {
    // The factory is looked up again because CheckReceived covers received commands only. Both
    // lookups come before PrepareAgentSlot, so a failed creation leaves the slot alone.
    const AgentClassCreateFunc create = AgentGetClassCreate(m_category);
    if (!create || !AgentGetFactory(m_agentType)) {
        LogPrintf(LOG_ERROR, "Agent: no agent class or factory for agent %u of type %u (category %u); not created",
                  m_headerAgentId, m_agentType, m_category);
        return;
    }
    m_world->PrepareAgentSlot(m_headerAgentId);
    // The command passes itself along so that the class's create function can reach the kind's own
    // data, such as a character's facing. OnTimer deletes an agentless command soon after Execute,
    // so that pointer must not be kept.
    const AgentCreateParams params{m_headerAgentId, m_creationWord, m_agentType, m_agentFlags,
                                   m_radius,        m_position,     this};
    create(m_world, params, m_behavior);
}

void CCommandCreateChar::Fields(CFieldIo& io) {
    io.Behavior(m_behavior);
    io.U8(m_agentType);
    io.U32(m_creationWord);
    io.U8(m_agentFlags);
    io.U8(m_charFlags);
    io.Pos(m_position);
    io.Facing(m_facing);
    // Holds speed, turn speed and height as x, y and z, for example {244, 3, 64}.
    io.Vec(m_movement);
    io.F32(m_radius);
}

bool CCommandCreateChar::CheckReceived() {
    // The bit is dropped silently and the creation goes on: 0x85 becomes 0x05.
    m_charFlags &= ~CHAR_FLAG_IGNORED;
    // A length within the tolerance of 1 passes, so small rounding does no harm, while a zero
    // facing is refused. This runs before the common checks, so a bad facing is the problem logged
    // when there are several.
    if (!MathIsUnitVector(m_facing, UNIT_EPS)) {
        LogPrintf(LOG_ERROR, "Agent: character %u created with a facing that fails \"MathIsUnitVector(facing, 0.01f)\"; dropped",
                  m_headerAgentId);
        return false;
    }
    return CCommandCreate::CheckReceived();
}

void CCommandCreateDynamic::Fields(CFieldIo& io) {
    io.Behavior(m_behavior);
    io.U8(m_agentType);
    io.U32(m_creationWord);
    io.U8(m_agentFlags);
    // The radius comes before the position here, but after it in the character and static records.
    io.F32(m_radius);
    io.Pos(m_position);
}

// The command owns this string; code that needs the name for longer than the command lives must
// copy it.
CCommandCreateStatic::~CCommandCreateStatic() {
    MemFree(m_collisionFile);
}

void CCommandCreateStatic::Fields(CFieldIo& io) {
    io.Behavior(m_behavior);
    io.U8(m_agentType);
    io.U32(m_creationWord);
    io.U8(m_agentFlags);
    io.U8(m_staticFlags);
    io.U64(m_collisionKey[0], m_collisionKey[1]);
    io.Pos(m_position);
    io.Angles3(m_rotation);
    io.U64(m_staticKey[0], m_staticKey[1]);
    io.U64(m_sequence[0], m_sequence[1]);
    io.F32(m_height);
    io.F32(m_radius);
    // Reading replaces the string, so the old one is freed first and would otherwise leak. When
    // writing, it must stay, because io.String is about to send it.
    if (io.Reading()) {
        MemFree(m_collisionFile);
        m_collisionFile = nullptr;
    }
    io.String(m_collisionFile);
    io.F32(m_collisionScale);
}

// During an advance the agent is handed to the world for later destruction, so it does not vanish
// in the middle of the advance.
void CCommandDestroy::Execute() {
    if (m_world->IsAdvancing())
        m_world->DeferDestroy(m_agent);
    else
        m_agent->DestroyNow();
}

//============================================================================
// Movement
//============================================================================

void CCommandJump::Fields(CFieldIo& io) {
    io.Behavior(m_behavior);
    HeaderWhere(io, m_where);
}

void CCommandJumpCustom::Fields(CFieldIo& io) {
    io.Behavior(m_behavior);
    HeaderWhere(io, m_where);
    io.U16(m_jumpParam);
}

void CCommandMoveDirection::Fields(CFieldIo& io) {
    io.Behavior(m_behavior);
    HeaderWhere(io, m_where);
    io.Vec(m_direction);
    io.Facing(m_facing);
}

// Not CCommandMoveDirection with fields appended: the target comes before the facing, and speed
// and duration follow it.
void CCommandMoveDirectionTimed::Fields(CFieldIo& io) {
    io.Behavior(m_behavior);
    HeaderWhere(io, m_where);
    io.Vec(m_direction);
    io.PosSplit(m_target);
    io.Facing(m_facing);
    io.F32(m_speed);
    io.Duration(m_durationMs);
}

// Adds its own reference to the path, so the caller keeps the one it had. The duration is capped
// at 65535 ms.
CCommandMoveOnPath::CCommandMoveOnPath(CWorld* world, CAgentBase* agent, CAgentPath* path, float speed,
                                       uint32_t durationMs, uint32_t flags, const AgentBehavior* behavior)
    : TReportsWhere(world, agent, flags, behavior),
      m_path(path),
      m_speed(speed),
      m_durationMs(CapDuration(durationMs)) {
    HoldPath(path);
}

CCommandMoveOnPath::~CCommandMoveOnPath() {
    RefCountPtrRelease(m_path);
}

// The path itself is not sent; the message carries only the target, speed and duration.
void CCommandMoveOnPath::Fields(CFieldIo& io) {
    io.Behavior(m_behavior);
    HeaderWhere(io, m_where);
    io.Pos(m_target);
    io.F32(m_speed);
    io.Duration(m_durationMs);
}

CCommandMoveOnRail::CCommandMoveOnRail(CWorld* world, CAgentBase* agent, CAgentPath* path, uint32_t flags,
                                       const AgentBehavior* behavior)
    : TCommandKindWithEnd(world, agent, flags, behavior), m_path(path) {
    HoldPath(path);
}

CCommandMoveOnRail::~CCommandMoveOnRail() {
    RefCountPtrRelease(m_path);
}

void CCommandMoveOnRail::PrepareSend() {
    // Without an agent the last stored position is sent. The velocity is fetched only because the
    // call returns both.
    if (m_agent) {
        Vec3 unused;
        m_agent->GetPositionAndVelocity(&m_position, &unused);
    }
    // Strictly later than now, because a count of 0 in the message already means that there is no
    // target tick.
    ASSERTMSG(!m_currentTargetTickAbsolute || !m_world || m_currentTargetTickAbsolute > m_world->GetTick(),
              "!m_currentTargetTickAbsolute || m_currentTargetTickAbsolute > m_world->GetTick()");
    // An absolute tick of 0 means none is set. Otherwise target 1050 at tick 1000 is sent as 50.
    m_targetTicks = m_currentTargetTickAbsolute ? TicksFromNow(m_world, m_currentTargetTickAbsolute) : 0;
}

void CCommandMoveOnRail::Fields(CFieldIo& io) {
    io.Behavior(m_behavior);
    io.Pos(m_position);
    io.Rotation(m_startRotation);
    io.Pos(m_target);
    io.Vec(m_rotation);
    // Written as PrepareSend left it, so that call has to come first.
    io.U32(m_targetTicks);
    io.U8(m_segmentOption);
    // The option comes with a segment, never with the message.
    if (io.Reading())
        m_segmentOption = 0;
}

// Stores the next segment only. The tick is absolute, and 0 clears it; the position is where the
// segment leads, not where the agent is.
void CCommandMoveOnRail::SetRailSegment(const Point3f& position, const Vec3& rotation, uint32_t targetTick,
                                        uint32_t option) {
    m_target = position;
    m_rotation = rotation;
    m_currentTargetTickAbsolute = targetTick;
    m_segmentOption = option;
}

void CCommandMoveRailSegment::Fields(CFieldIo& io) {
    io.Pos(m_position);
    io.Vec(m_rotation);
    io.U8(m_segmentOption);
    // The count is worked out here and not in PrepareSend, and only when writing, so that reading
    // keeps the value from the record. A target equal to the current tick is allowed and is sent
    // as 0.
    if (io.Mode() == CFieldIo::MODE_WRITE) {
        ASSERTMSG(!m_world || m_tickAbsolute >= m_world->GetTick(), "m_tickAbsolute >= m_world->GetTick()");
        m_targetTicks = TicksFromNow(m_world, m_tickAbsolute);
    }
    io.U32(m_targetTicks);
}

void CCommandMoveRotate::Fields(CFieldIo& io) {
    io.Behavior(m_behavior);
    io.F32(m_turnRate);
    io.Facing(m_facing);
}

void CCommandMoveRotateToFace::Fields(CFieldIo& io) {
    io.Behavior(m_behavior);
    io.Yaw(m_startFacing);
    io.Yaw(m_endFacing);
    io.Duration(m_durationMs);
}

// Carries two positions and no behaviour record, unlike most of the other moves.
void CCommandMoveSegment::Fields(CFieldIo& io) {
    io.Pos(m_position);
    io.Pos(m_segmentTarget);
}

CCommandMoveTeleport::CCommandMoveTeleport(CWorld* world, CAgentBase* agent, const Point3f& position,
                                           const Vec3& facing, uint32_t replace, uint32_t flags,
                                           const AgentBehavior* behavior)
    : TCommandKind(world, agent, flags | (replace ? REPLACE_FLAGS : 0), behavior),
      m_position(position),
      m_facing(facing),
      m_replace(replace) {}

void CCommandMoveTeleport::Fields(CFieldIo& io) {
    io.Behavior(m_behavior);
    io.Pos(m_position);
    io.Facing(m_facing);
    io.U8(m_replace);
}

bool CCommandMoveTeleport::CheckReceived() {
    // When a received command is constructed, m_replace has not been read yet, so the flags that
    // the local constructor adds are set here instead.
    if (m_replace)
        m_flags |= REPLACE_FLAGS;
    return true;
}

// The segment target is not an argument, so it keeps its initial value until something sets it.
// The duration is capped at 65535 ms.
CCommandMoveToPoint::CCommandMoveToPoint(CWorld* world, CAgentBase* agent, const Point3f& target, float speed,
                                         uint32_t durationMs, uint32_t moveOption, uint32_t flags,
                                         const AgentBehavior* behavior)
    : TReportsWhere(world, agent, flags, behavior),
      m_target(target),
      m_durationMs(CapDuration(durationMs)),
      m_speed(speed),
      m_moveOption(moveOption) {}

// The move option is not among the fields, so it does not reach the other side.
void CCommandMoveToPoint::Fields(CFieldIo& io) {
    io.Behavior(m_behavior);
    HeaderWhere(io, m_where);
    io.Pos(m_target);
    io.PosSplit(m_segmentTarget);
    io.F32(m_speed);
    io.Duration(m_durationMs);
}

void CCommandMoveToPointTimed::Fields(CFieldIo& io) {
    io.Behavior(m_behavior);
    io.Pos(m_position);
    io.Duration(m_durationMs);
}

// Turns the relative count into an absolute tick at once, so time spent waiting is not added to
// the move. Built at tick 1000 with 40 ticks, it targets 1040; sent at tick 1010, it reports 30.
// Without a world the count starts from 0.
CCommandMoveToPointRotTimed::CCommandMoveToPointRotTimed(CWorld* world, CAgentBase* agent, const Point3f& target,
                                                         const Vec3& rotation, uint32_t targetTicks, uint32_t flags,
                                                         const AgentBehavior* behavior)
    : TCommandKindWithEnd(world, agent, flags, behavior),
      m_target(target),
      m_rotation(rotation),
      m_targetTicks(targetTicks),
      m_targetTickAbsolute((world ? world->GetTick() : 0) + targetTicks) {}

void CCommandMoveToPointRotTimed::PrepareSend() {
    if (m_agent) {
        Vec3 unused;
        m_agent->GetPositionAndVelocity(&m_position, &unused);
    }
    // The target may be the current tick, which gives 0, but not an earlier one: the subtraction
    // below would wrap.
    ASSERTMSG(!m_world || m_targetTickAbsolute >= m_world->GetTick(), "m_targetTickAbsolute >= m_world->GetTick()");
    m_targetTicks = TicksFromNow(m_world, m_targetTickAbsolute);
}

void CCommandMoveToPointRotTimed::Fields(CFieldIo& io) {
    io.Behavior(m_behavior);
    io.Pos(m_position);
    io.Rotation(m_startRotation);
    io.Pos(m_target);
    io.Vec(m_rotation);
    io.U32(m_targetTicks);
}

// Takes an absolute tick. The relative count is not updated here and stays old until the next
// PrepareSend.
void CCommandMoveToPointRotTimed::SetRailSegment(const Point3f& position, const Vec3& rotation,
                                                 uint32_t targetTick) {
    m_target = position;
    m_rotation = rotation;
    m_targetTickAbsolute = targetTick;
}

//============================================================================
// State
//============================================================================

CCommandParam::CCommandParam(CWorld* world, CAgentBase* agent, uint32_t index, float value)
    : TCommandKind(world, agent, 0, nullptr), m_index(index), m_value(value) {}

void CCommandParam::Fields(CFieldIo& io) {
    io.U8(m_index);
    io.F32(m_value);
}

bool CCommandParam::CheckReceived() {
    // The index travels as a byte, so values from 3 to 255 can arrive and are refused here.
    if (m_index <= 2)
        return true;
    LogPrintf(LOG_ERROR, "Agent: parameter index %u of agent %u is not 0 to 2; dropped", m_index, m_headerAgentId);
    return false;
}

void CCommandSetFacing::Fields(CFieldIo& io) {
    io.Behavior(m_behavior);
    io.Facing(m_facing);
}

void CCommandSetRotation::Fields(CFieldIo& io) {
    io.Behavior(m_behavior);
    io.Angles3(m_rotation);
}

void CCommandSetSequence::Fields(CFieldIo& io) {
    io.Behavior(m_behavior);
    io.U64(m_value1, m_value2);
}

CCommandUpdateFlagsChar::CCommandUpdateFlagsChar(CWorld* world, CAgentBase* agent, uint32_t mask, uint32_t values)
    : TCommandKind(world, agent, 0, nullptr), m_mask(mask), m_values(values) {}

// Mask and values take one byte each, so this message can reach only the low eight flags.
void CCommandUpdateFlagsChar::Fields(CFieldIo& io) {
    io.U8(m_mask);
    io.U8(m_values);
}

void CCommandWorldEnterChar::Fields(CFieldIo& io) {
    io.U8(m_charFlags);
    io.U8(m_options);
    io.Pos(m_position);
    io.Facing(m_facing);
}

bool CCommandWorldEnterChar::CheckReceived() {
    // Drops the same bit as character creation does; nothing in this message causes a refusal.
    m_charFlags &= ~CHAR_FLAG_IGNORED;
    return true;
}

void CCommandWorldEnterDynamic::Fields(CFieldIo& io) {
    io.Pos(m_position);
    io.Pos(m_position2);
    io.U16(m_value16);
    io.Vec(m_vector);
    io.F32(m_float);
    // Keeps its place in the layout: written as 0 and discarded when read. Without it, the option
    // after it would be read from the wrong offset.
    float reserved = 0.0f;
    io.F32(reserved);
    io.U8(m_option);
}

bool CCommandWorldEnterDynamic::CheckReceived() {
    // Not part of the record. Only received commands are checked, so setting it here marks where
    // the command came from.
    m_fromServer = 1;
    return true;
}

}  // namespace Agent
