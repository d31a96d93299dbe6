#pragma once
// The timed agent command: every change to an agent arrives as one. A
// command names one agent, carries a behaviour record and its kind's data,
// waits in the world's timer heap until due, and is applied by its agent.

#include "Core/Basics/Vector.h"
#include "Core/Collections/List.h"
#include "Core/Common/Point3f.h"
#include "Engine/Agent/AgentTimer.h"
#include "Engine/Agent/AgentTypes.h"

namespace Agent {

class CAgentBase;
class CWorld;
class CFieldIo;

// Hands one agent message (the packed record of its send definition) to
// whoever transmits it.
class IMsgSender {
public:
    virtual void Send(uint32_t byteCount, const void* data) = 0;

protected:
    ~IMsgSender() = default;
};

// Sends on the thread's first message connection.
class CMsgSendToServer : public IMsgSender {
public:
    void Send(uint32_t byteCount, const void* data) override;
};

// No angle, in memory.
extern const float AGENT_ANGLE_NONE;
constexpr int16_t AGENT_ANGLE_NONE_CODE = 0x7FFF;

int16_t AngleEncode(float radians);
float AngleDecode(int16_t value);
Vec3 DirectionFromAngles(float pitch, float yaw);
void AnglesFromDirection(const Vec3& direction, float* pitch, float* yaw);
Vec3 DirectionFromYaw(float yaw);
float YawFromDirection(const Vec3& direction);
bool AngleIsNone(float radians);
// A position with x = +infinity: no position.
Point3f PositionNone();
bool PositionIsNone(const Point3f& position);

class CCommand : public CAgentTimer {
public:
    // A received command: unbound, behaviour cleared.
    CCommand(uint32_t type, uint32_t flags);
    // A local command with a new command id.
    CCommand(uint32_t type, uint32_t flags, CWorld* world, CAgentBase* agent);
    // A local command with a copy of a behaviour record, or a new command id
    // without one.
    CCommand(uint32_t type, uint32_t flags, CWorld* world, CAgentBase* agent, const AgentBehavior* behavior);
    ~CCommand() override;
    CCommand(const CCommand&) = delete;
    CCommand& operator=(const CCommand&) = delete;

    void OnTimer() override;
    virtual void Execute() = 0;
    virtual void OnInterrupt() {}
    virtual void Finish() {}
    // Builds this command's message for a world of that context type.
    virtual void Send(uint32_t mode, IMsgSender* sender);

    // The kind's data after the header, in message order; one description
    // for the definition, for reading a received record and for writing one.
    virtual void Fields(CFieldIo& io) = 0;
    // Refreshes what a sent message reports of the agent (position and the
    // like); kinds that report nothing leave it empty.
    virtual void PrepareSend() {}
    // Message ids; 0 for none.
    virtual uint32_t ClientMsgId() const { return 0; }
    virtual uint32_t ServerMsgId() const = 0;
    // Whether the header has a flags byte.
    virtual bool HasFlagsByte() const { return true; }
    // The agent id the header carries.
    virtual AgentId HeaderAgentId() const;
    // Checks a received command's values before it is queued; false drops it
    // (with its own log line).
    virtual bool CheckReceived() { return true; }
    // The category Execute needs, or -1 for any.
    virtual int32_t RequiredCategory() const { return -1; }
    // Flag bits that the message's flags byte may not set.
    virtual uint32_t ClearedFlags() const { return 0; }

    void Bind(CWorld* world, CAgentBase* agent);
    void SetEndTime(uint32_t timeMs);
    void CheckEndTime();
    void Stop();
    bool IsClient() const;
    bool IsServer() const;
    bool IsSegmentedMove() const { return (m_flags & CMD_FLAG_SEGMENTED) != 0; }
    void SendToServer();
    // The remaining time of a duration as it goes on the wire: the time to
    // the end time when one is set, else the duration; at most 65535.
    uint32_t WireDuration(uint32_t durationMs) const;

    uint32_t GetType() const { return m_type; }
    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags |= flags; }
    void ClearFlags(uint32_t flags) { m_flags &= ~flags; }
    CAgentBase* GetAgent() const { return m_agent; }
    AgentBehavior& Behavior() { return m_behavior; }
    const AgentBehavior& Behavior() const { return m_behavior; }
    // The message id, agent id, tick and (when the kind has one) flags byte.
    void WriteHeader(CFieldIo& io, uint32_t msgId);

    CAgentBase* m_agent = nullptr;
    AgentBehavior m_behavior;
    uint32_t m_endTimeMs = 0;
    uint32_t m_flags;
    uint8_t m_type;
    CWorld* m_world = nullptr;
    TLink<CCommand> m_agentLink;
    // The header's agent id of a command without an agent (creation).
    AgentId m_headerAgentId = 0;
};

}  // namespace Agent
