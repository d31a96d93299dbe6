/*
 * Runs a timed command from its due time to its end and packs it into a message. OnTimer applies a
 * due command through its agent, or directly when it has none; afterwards CheckEndTime or Stop
 * ends it along the same route. Send lets the kind refresh its data, writes the header and the
 * kind's fields into a local record and hands that to a sender. The angle helpers at the top use
 * +infinity in memory, and a reserved 16-bit code on the wire, for "no angle".
 */
#include "Engine/Agent/AgentCommand.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentFieldIo.h"
#include "Engine/Agent/AgentWorld.h"
#include "Services/Msg/MsgPack.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace Agent {

const float AGENT_ANGLE_NONE = std::numeric_limits<float>::infinity();

namespace {

constexpr float PI = 3.14159265358979323846f;
// One less than the largest int16_t, so PI encodes to 32766 and 0x7FFF stays free for "no angle".
constexpr float ANGLE_SCALE = 32766.0f;
constexpr float DIRECTION_EPS = 1e-6f;
constexpr uint32_t WIRE_DURATION_MAX = 65535;

}  // namespace

// Only +infinity counts. NaN and -infinity are not "none" here, although AngleEncode gives them
// the same code.
bool AngleIsNone(float radians) {
    return std::isinf(radians) && radians > 0.0f;
}

int16_t AngleEncode(float radians) {
    // No angle, and anything that is not a number of radians.
    if (!std::isfinite(radians))
        return AGENT_ANGLE_NONE_CODE;
    // Far outside one turn, the wrap below would take too many steps; such
    // angles reduce by whole turns first.
    if (std::fabs(radians) > 64.0f * PI)
        radians = std::remainder(radians, 2.0f * PI);
    while (radians < -PI)
        radians += 2.0f * PI;
    while (radians > PI)
        radians -= 2.0f * PI;
    // The wrapped angle lies within one half turn either way, so the result fits 16 bits. For
    // example, 1.5 PI wraps to -0.5 PI and encodes to -16383.
    return static_cast<int16_t>(MathRoundToInt(radians / PI * ANGLE_SCALE));
}

float AngleDecode(int16_t value) {
    if (value == AGENT_ANGLE_NONE_CODE)
        return AGENT_ANGLE_NONE;
    return static_cast<float>(value) * PI / ANGLE_SCALE;
}

Vec3 DirectionFromAngles(float pitch, float yaw) {
    // A zero vector stands for "no direction"; AnglesFromDirection maps it back to two missing
    // angles.
    if (AngleIsNone(pitch) || AngleIsNone(yaw))
        return Vec3{0.0f, 0.0f, 0.0f};
    // Yaw 0 points along +x and positive pitch raises z: pitch 0 with yaw PI/2 gives (0, 1, 0).
    const Vec3 v{std::cos(yaw) * std::cos(pitch), std::sin(yaw) * std::cos(pitch), std::sin(pitch)};
    Vec3 out;
    MathNormalizeTo(&out, v, DIRECTION_EPS);
    return out;
}

static float YawOf(const Vec3& direction) {
    Vec2 h;
    MathVec2NormalizeMin(&h, Vec2{direction.x, direction.y}, DIRECTION_EPS);
    return std::atan2(h.y, h.x);
}

void AnglesFromDirection(const Vec3& direction, float* pitch, float* yaw) {
    if (direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f) {
        *pitch = AGENT_ANGLE_NONE;
        *yaw = AGENT_ANGLE_NONE;
        return;
    }
    // The z component is taken as the sine of the pitch, so the direction should have unit length.
    // The clamp keeps a z that rounding pushed past 1 from making asin return NaN.
    float z = direction.z;
    z = z < -1.0f ? -1.0f : (z > 1.0f ? 1.0f : z);
    *pitch = std::asin(z);
    *yaw = YawOf(direction);
}

Vec3 DirectionFromYaw(float yaw) {
    if (AngleIsNone(yaw))
        return Vec3{0.0f, 0.0f, 0.0f};
    return Vec3{std::cos(yaw), std::sin(yaw), 0.0f};
}

float YawFromDirection(const Vec3& direction) {
    if (direction.x == 0.0f && direction.y == 0.0f && direction.z == 0.0f)
        return AGENT_ANGLE_NONE;
    return YawOf(direction);
}

Point3f PositionNone() {
    return Point3f{std::numeric_limits<float>::infinity(), 0.0f, 0.0f, 0};
}

bool PositionIsNone(const Point3f& position) {
    return std::isinf(position.x) && position.x > 0.0f;
}

void CMsgSendToServer::Send(uint32_t byteCount, const void* data) {
    MsgProp* prop = MsgPropGet();
    // Without a connection there is no one to tell; the command has been
    // applied all the same.
    if (!prop->msgConns.Count() || !prop->msgConns[0])
        return;
    MsgSendRaw(prop->msgConns[0], byteCount, data);
}

//============================================================================
// CCommand
//============================================================================

CCommand::CCommand(uint32_t type, uint32_t flags) : m_flags(flags), m_type(static_cast<uint8_t>(type)) {
    // Zeroed instead of initialised, so a received command draws no new command id; where the kind
    // carries a behaviour, its Fields fills it in.
    memset(&m_behavior, 0, sizeof(m_behavior));
}

CCommand::CCommand(uint32_t type, uint32_t flags, CWorld* world, CAgentBase* agent)
    : m_agent(agent), m_flags(flags), m_type(static_cast<uint8_t>(type)), m_world(world) {
    AgentBehaviorInit(&m_behavior);
}

CCommand::CCommand(uint32_t type, uint32_t flags, CWorld* world, CAgentBase* agent, const AgentBehavior* behavior)
    : m_agent(agent), m_flags(flags), m_type(static_cast<uint8_t>(type)), m_world(world) {
    if (behavior)
        AgentBehaviorCopy(&m_behavior, behavior);
    else
        AgentBehaviorInit(&m_behavior);
}

CCommand::~CCommand() {
    m_agentLink.Unlink();
    AgentBehaviorFree(&m_behavior);
    Cancel();
}

void CCommand::Bind(CWorld* world, CAgentBase* agent) {
    m_world = world;
    m_agent = agent;
}

void CCommand::SetEndTime(uint32_t timeMs) {
    m_endTimeMs = timeMs;
    // A new end time means a normal end: without this, CheckEndTime would take the interrupt path.
    m_flags &= ~CMD_FLAG_INTERRUPT;
}

AgentId CCommand::HeaderAgentId() const {
    return m_agent ? m_agent->m_agentId : m_headerAgentId;
}

void CCommand::OnTimer() {
    ASSERTMSG(m_world, "m_world");
    // A command without an agent, such as a creation, is finished with after one run and deletes
    // itself here.
    if (!m_agent) {
        Execute();
        if (m_flags & CMD_FLAG_END_AT_ONCE)
            Finish();
        delete this;
        return;
    }
    // Once the agent is being destroyed, only type 6 still runs; other commands are deleted
    // without being executed.
    if (m_agent->TestFlags(AGENT_FLAG_DESTROYING) && m_type != 6) {
        delete this;
        return;
    }
    m_agentLink.Unlink();
    // Checked before Execute, which relies on the category; a negative value accepts any agent.
    const int32_t category = RequiredCategory();
    if (category >= 0 && m_agent->m_category != static_cast<uint32_t>(category)) {
        LogPrintf(LOG_ERROR, "Agent: command %u for agent %u of category %u, which needs category %d; dropped",
                  m_type, m_agent->m_agentId, m_agent->m_category, category);
        delete this;
        return;
    }
    CAgentBase* agent = m_agent;
    agent->ExecuteCommand(this);
    // The flags are read after ExecuteCommand returns, so that call must leave this command alive.
    if (m_flags & CMD_FLAG_END_AT_ONCE)
        agent->EndCommand(this, nullptr);
}

void CCommand::CheckEndTime() {
    // The signed difference keeps the test right when the clock wraps: with an end time of
    // 0xFFFFFFFB and the clock at 5 the difference is 10, so the command is due. An end time of 0
    // means none is set.
    if (!m_endTimeMs || static_cast<int32_t>(m_world->GetTime() - m_endTimeMs) < 0)
        return;
    // Cleared before calling out, so a nested CheckEndTime or Stop returns at its first test. No
    // member is touched after the call.
    m_endTimeMs = 0;
    if (m_flags & CMD_FLAG_INTERRUPT) {
        if (m_agent)
            m_agent->InterruptCommand(this);
        else
            OnInterrupt();
        return;
    }
    if (m_agent)
        m_agent->EndCommand(this, nullptr);
    else
        Finish();
}

// Ends the command early, but only while an end time is pending. Unlike CheckEndTime it ignores
// CMD_FLAG_INTERRUPT and always takes the normal end.
void CCommand::Stop() {
    if (!m_endTimeMs)
        return;
    m_endTimeMs = 0;
    if (m_agent)
        m_agent->EndCommand(this, nullptr);
    else
        Finish();
}

bool CCommand::IsClient() const {
    const bool issued = (m_flags & CMD_FLAG_ISSUED) != 0;
    // The condition groups as (m_world && IsClient()) ? issued : !issued, so a command without a
    // world is treated as being outside a client world.
    return m_world && m_world->IsClient() ? issued : !issued;
}

bool CCommand::IsServer() const {
    const bool issued = (m_flags & CMD_FLAG_ISSUED) != 0;
    return m_world && m_world->IsServer() ? issued : !issued;
}

void CCommand::SendToServer() {
    // A kind that sets CMD_FLAG_SEND also needs a ClientMsgId, since Send asserts on id 0 in
    // client mode.
    if (!(m_flags & CMD_FLAG_SEND) || !m_world || !m_world->IsClient())
        return;
    CMsgSendToServer sender;
    Send(CONTEXT_TYPE_CLIENT, &sender);
}

uint32_t CCommand::WireDuration(uint32_t durationMs) const {
    uint32_t ms = durationMs;
    // The end time overrides the argument: with end time 5000 and clock 4200 the result is 800,
    // even for a durationMs of 3000.
    if (m_endTimeMs) {
        const uint32_t now = m_world ? m_world->GetTime() : 0;
        ms = m_endTimeMs > now ? m_endTimeMs - now : 0;
    }
    // A longer time would wrap to a short one in 16 bits; the most that
    // fits is the closest answer.
    return ms > WIRE_DURATION_MAX ? WIRE_DURATION_MAX : ms;
}

void CCommand::Send(uint32_t mode, IMsgSender* sender) {
    const uint32_t id = mode == CONTEXT_TYPE_CLIENT ? ClientMsgId() : ServerMsgId();
    // Having no server message is normal and sends nothing; having no client message trips the
    // assert.
    if (!id) {
        ASSERTMSG(mode == CONTEXT_TYPE_SERVER, "type == CONTEXT_TYPE_SERVER");
        return;
    }
    // Must come before Fields, which writes the members that this refreshes.
    PrepareSend();
    uint8_t record[AGENT_MSG_RECORD_MAX];
    CFieldIo io(record, sizeof(record), this);
    WriteHeader(io, id);
    Fields(io);
    ASSERTMSG(io.Ok(), "io.Ok()");
    // The record is on the stack, so a sender must be done with the bytes, or have copied them,
    // before it returns.
    sender->Send(io.Used(), record);
}

void CCommand::WriteHeader(CFieldIo& io, uint32_t msgId) {
    io.MsgId(msgId);
    uint32_t agentId = HeaderAgentId();
    io.U16(agentId);
    uint32_t tick = m_world ? m_world->GetTick() : AGENT_TICK_NONE;
    io.U32(tick);
    if (HasFlagsByte()) {
        // Only the low eight flag bits travel; higher ones stay local.
        uint32_t flags = m_flags & 0xFF;
        io.U8(flags);
    }
}

}  // namespace Agent
