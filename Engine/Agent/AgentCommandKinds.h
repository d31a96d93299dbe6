/*
 * Models each order that can be given to an agent as an object handled through the CCommand
 * virtuals. Construction fixes the type code and flags. On the way out PrepareSend brings the data
 * up to date and Fields passes it through a CFieldIo, and a received command uses the same Fields
 * and can be refused by CheckReceived. Execute then hands the command to a handler on the agent,
 * and kinds with an end call that handler again from Finish. Most of these handlers are reached
 * through m_agent without a null test, so a command needs its agent before Execute; the creation
 * kinds are the exception.
 */
#pragma once
// The command kinds: one class each, with its type code, fixed flags, the
// agent category it acts on, its data in message order and its message ids.
// Every kind has a constructor for a received message (unbound, data from
// the message) and one for a local command (world, agent, extra flags and
// an optional behaviour record); issuers fill the data fields of the latter.

#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentFieldIo.h"
#include "Engine/Agent/AgentPath.h"

namespace Agent {

// Supplies the constant answers of a kind as template arguments, so a derived class overrides just
// what differs. The arguments are type, flags, client message id, server message id and category.
// Four of them are plain integers, so swapping two still compiles.
template <uint32_t TYPE, uint32_t FLAGS, uint32_t CLIENT_ID, uint32_t SERVER_ID, int32_t CATEGORY>
class TCommandKind : public CCommand {
public:
    static constexpr uint32_t KIND_TYPE = TYPE;
    static constexpr uint32_t KIND_FLAGS = FLAGS;

    // Leaves world, agent and behaviour to the CCommand constructor that takes no agent. Execute
    // dereferences m_agent, so a command built this way must be bound first.
    TCommandKind() : CCommand(TYPE, FLAGS) {}
    // Extra flags are ORed onto the fixed ones, so a caller can add bits but cannot remove any. A
    // CCommandJump given 0x3 ends up with 0x8000 | 0x3 = 0x8003.
    TCommandKind(CWorld* world, CAgentBase* agent, uint32_t flags, const AgentBehavior* behavior)
        : CCommand(TYPE, FLAGS | flags, world, agent, behavior) {}

    uint32_t ClientMsgId() const override { return CLIENT_ID; }
    uint32_t ServerMsgId() const override { return SERVER_ID; }
    int32_t RequiredCategory() const override { return CATEGORY; }
    // The agent class's handler of this kind.
    void Execute() override { m_agent->OnCommandKind(this, false); }
    // The default adds no data to the message. A kind that gains data must override this, or its
    // fields stay at their initial values on the receiving side.
    void Fields(CFieldIo& io) override { (void)io; }
};

// Returned by RequiredCategory for kinds that are not tied to one agent category. It is negative,
// which is why categories are carried as int32_t here although the enumerators are cast to
// uint32_t elsewhere.
constexpr int32_t ANY = -1;
constexpr int32_t CHAR = static_cast<int32_t>(AGENT_CATEGORY_CHAR);
constexpr int32_t STATIC = static_cast<int32_t>(AGENT_CATEGORY_STATIC);

// A kind whose Finish runs the agent class's end handler.
template <uint32_t TYPE, uint32_t FLAGS, uint32_t CLIENT_ID, uint32_t SERVER_ID, int32_t CATEGORY>
class TCommandKindWithEnd : public TCommandKind<TYPE, FLAGS, CLIENT_ID, SERVER_ID, CATEGORY> {
public:
    using TCommandKind<TYPE, FLAGS, CLIENT_ID, SERVER_ID, CATEGORY>::TCommandKind;
    // Calls the same handler as Execute, with true in place of false, so the agent's handler must
    // look at that argument to tell start from end. The null test lets a command finish without an
    // agent. The this-> is required because m_agent lives in a template-dependent base.
    void Finish() override {
        if (this->m_agent)
            this->m_agent->OnCommandKind(this, true);
    }
};

// Position and velocity that a sent message reports, refreshed from the agent.
struct CommandWhere {
    // Both members start at zero, which cannot be told apart from an agent standing still at the
    // origin.
    Point3f position{};
    Vec3 velocity{};
};

// A kind whose message reports where its agent is when it is sent.
template <typename K>
class TReportsWhere : public K {
public:
    using K::K;
    // Overwrites m_where on each call, so values put there by hand do not survive sending when an
    // agent is bound. Without an agent the old values stay. It replaces any PrepareSend of K
    // without calling it, and a further derived class that overrides it must do the refresh itself
    // if it still wants it.
    void PrepareSend() override {
        if (this->m_agent)
            this->m_agent->GetPositionAndVelocity(&m_where.position, &m_where.velocity);
    }
    CommandWhere m_where;
};

// One class covers two message forms, with and without a position. The ids 3 and 8 in the template
// arguments belong to the form without one and are overridden below.
class CCommandAbort : public TReportsWhere<TCommandKind<0, 0x208800, 3, 8, ANY>> {
public:
    // There is no default constructor, so whoever decodes a message must say which form it has
    // before the fields are read.
    explicit CCommandAbort(uint32_t withPosition);
    CCommandAbort(CWorld* world, CAgentBase* agent, uint32_t flags, uint32_t withPosition);
    // The id must follow the form that Fields handles. With m_withPosition 0 the ids are 3 and 8;
    // with 1 they are 4 and 9.
    uint32_t ClientMsgId() const override { return m_withPosition ? 4 : 3; }
    uint32_t ServerMsgId() const override { return m_withPosition ? 9 : 8; }
    void Execute() override { m_agent->OnCommandAbort(this); }
    void PrepareSend() override;
    void Fields(CFieldIo& io) override;
    // Has no initializer, so each constructor must set it; both message ids depend on it.
    uint32_t m_withPosition;
};

class CCommandAction : public TCommandKind<1, 0x201000, 5, 10, ANY> {
public:
    CCommandAction() = default;
    CCommandAction(CWorld* world, CAgentBase* agent, uint32_t durationMs, uint32_t flags,
                   const AgentBehavior* behavior);
    // Uses its own handler and passes the duration as an argument, so the handler need not read it
    // from the command. There is no Finish override, so no end call comes from this class.
    void Execute() override { m_agent->OnCommandAction(this, m_durationMs); }
    void Fields(CFieldIo& io) override;
    bool CheckReceived() override;
    uint32_t m_durationMs = 0;
};

// Unlike CCommandAction, this kind keeps the default Execute, so the agent's OnCommandKind handles
// it and reads the duration and facing from the command.
class CCommandActionChar : public TReportsWhere<TCommandKind<2, 0x201000, 6, 11, CHAR>> {
public:
    using TReportsWhere::TReportsWhere;
    CCommandActionChar() = default;
    // Leaves m_facing at zero. The inherited four-argument constructor is also available, so a
    // call that leaves out the duration still compiles and gives a duration of 0.
    CCommandActionChar(CWorld* world, CAgentBase* agent, uint32_t durationMs, uint32_t flags,
                       const AgentBehavior* behavior)
        : TReportsWhere(world, agent, flags, behavior), m_durationMs(durationMs) {}
    CCommandActionChar(CWorld* world, CAgentBase* agent, const Vec3& facing, uint32_t durationMs, uint32_t flags,
                       const AgentBehavior* behavior)
        : TReportsWhere(world, agent, flags, behavior), m_durationMs(durationMs), m_facing(facing) {}
    void Fields(CFieldIo& io) override;
    uint32_t m_durationMs = 0;
    Vec3 m_facing{};
};

// The creation kinds: no agent when they run; they build one.
class CCommandCreate : public CCommand {
public:
    // Type and category arrive as constructor arguments instead of template arguments, so all
    // creation kinds share one class with one Execute. World and agent are not set here.
    CCommandCreate(uint32_t type, uint32_t category) : CCommand(type, 0xC080), m_category(category) {}
    // This concerns the agent a command is bound to, and a creation has none yet. The category of
    // the agent to be built is in m_category.
    int32_t RequiredCategory() const override { return ANY; }
    // The id comes from a stored member because there is no agent to ask for it.
    AgentId HeaderAgentId() const override { return m_headerAgentId; }
    void Execute() override;
    bool CheckReceived() override;
    // Set once by the derived constructor, not by the issuer, so it agrees with the type code: 3
    // for characters, 4 for dynamic agents, 5 for static ones.
    uint32_t m_category;
    uint32_t m_creationWord = 0;
    uint32_t m_agentType = 0;
    uint32_t m_agentFlags = 0;
    float m_radius = 0.0f;
    Point3f m_position{};
};

// Overrides the server message id alone, as the other creation kinds do; the client id stays
// whatever CCommand answers.
class CCommandCreateChar : public CCommandCreate {
public:
    CCommandCreateChar() : CCommandCreate(3, AGENT_CATEGORY_CHAR) {}
    uint32_t ServerMsgId() const override { return 12; }
    void Fields(CFieldIo& io) override;
    bool CheckReceived() override;
    uint32_t m_charFlags = 0;
    Vec3 m_facing{};
    Vec3 m_movement{};
};

class CCommandCreateDynamic : public CCommandCreate {
public:
    CCommandCreateDynamic() : CCommandCreate(4, AGENT_CATEGORY_DYNAMIC) {}
    uint32_t ServerMsgId() const override { return 13; }
    void Fields(CFieldIo& io) override;
};

class CCommandCreateStatic : public CCommandCreate {
public:
    CCommandCreateStatic() : CCommandCreate(5, AGENT_CATEGORY_STATIC) {}
    ~CCommandCreateStatic() override;
    uint32_t ServerMsgId() const override { return 14; }
    void Fields(CFieldIo& io) override;
    uint32_t m_staticFlags = 0;
    uint32_t m_collisionKey[2] = {};
    float m_rotation[3] = {};
    uint32_t m_staticKey[2] = {};
    uint32_t m_sequence[2] = {};
    float m_height = 0.0f;
    // Null until something sets it, so code that uses it must cope with its absence. It is a raw
    // pointer, so a memberwise copy of the command would point at the same characters.
    wchar* m_collisionFile = nullptr;
    float m_collisionScale = 0.0f;
};

class CCommandDestroy : public TCommandKind<6, 0x8080, 0, 15, ANY> {
public:
    CCommandDestroy() = default;
    // Takes no extra flags and no behaviour, so a local destroy is built with exactly 0x8080.
    CCommandDestroy(CWorld* world, CAgentBase* agent) : TCommandKind(world, agent, 0, nullptr) {}
    void Execute() override;
};

class CCommandEffect : public TCommandKind<7, 0x8000, 0, 16, ANY> {
public:
    using TCommandKind::TCommandKind;
    // Bits 0 and 1, the same answer as CCommandParam and CCommandUpdateFlagsChar give. The other
    // kinds here leave it to CCommand.
    uint32_t ClearedFlags() const override { return 0x3; }
    void Execute() override { m_agent->OnCommandEffect(this); }
    // The behaviour record is the whole of this kind's own data.
    void Fields(CFieldIo& io) override { io.Behavior(m_behavior); }
};

// The low byte of the flags is part of the type: 0x18049 gives 0x49 here and 0x1804A gives 0x4A in
// CCommandInitiativeRestore. The receiving constructor therefore has these bits without reading
// them from the message.
class CCommandInitiativeRemove : public TCommandKind<8, 0x18049, 0, 22, CHAR> {
public:
    using TCommandKind::TCommandKind;
    bool HasFlagsByte() const override { return false; }
};

class CCommandInitiativeRestore : public TCommandKind<9, 0x1804A, 0, 23, CHAR> {
public:
    using TCommandKind::TCommandKind;
    bool HasFlagsByte() const override { return false; }
};

// Adds no members beyond m_where, so the reported position and velocity are all the extra state it
// holds.
class CCommandJump : public TReportsWhere<TCommandKind<10, 0x8000, 7, 24, CHAR>> {
public:
    using TReportsWhere::TReportsWhere;
    void Fields(CFieldIo& io) override;
};

class CCommandJumpCustom : public TReportsWhere<TCommandKind<11, 0x8000, 0, 563, CHAR>> {
public:
    using TReportsWhere::TReportsWhere;
    CCommandJumpCustom() = default;
    // The jump parameter comes before the flags and both are uint32_t, so swapping them compiles
    // silently.
    CCommandJumpCustom(CWorld* world, CAgentBase* agent, uint32_t jumpParam, uint32_t flags,
                       const AgentBehavior* behavior)
        : TReportsWhere(world, agent, flags, behavior), m_jumpParam(jumpParam) {}
    void Fields(CFieldIo& io) override;
    uint32_t m_jumpParam = 0;
};

class CCommandMoveDirection : public TReportsWhere<TCommandKind<12, 0x2C1000, 8, 25, CHAR>> {
public:
    using TReportsWhere::TReportsWhere;
    CCommandMoveDirection() = default;
    // Direction and facing are both Vec3 and are told apart by order alone: direction first.
    CCommandMoveDirection(CWorld* world, CAgentBase* agent, const Vec3& direction, const Vec3& facing, uint32_t flags,
                          const AgentBehavior* behavior)
        : TReportsWhere(world, agent, flags, behavior), m_direction(direction), m_facing(facing) {}
    void Fields(CFieldIo& io) override;
    Vec3 m_direction{};
    Vec3 m_facing{};
};

// Has the same fixed flags as CCommandMoveDirection, but its Finish calls the agent's handler a
// second time with true.
class CCommandMoveDirectionTimed : public TReportsWhere<TCommandKindWithEnd<13, 0x2C1000, 9, 26, CHAR>> {
public:
    using TReportsWhere::TReportsWhere;
    CCommandMoveDirectionTimed() = default;
    CCommandMoveDirectionTimed(CWorld* world, CAgentBase* agent, const Vec3& direction, uint32_t durationMs,
                               const Vec3& facing, float speed, uint32_t flags, const AgentBehavior* behavior)
        : TReportsWhere(world, agent, flags, behavior),
          m_direction(direction),
          m_facing(facing),
          m_speed(speed),
          m_durationMs(durationMs) {}
    void Fields(CFieldIo& io) override;
    // Only stores the point. Until it is called m_target is PositionNone(), so the origin remains
    // usable as a real target.
    void SetSegmentTarget(const Point3f& position) { m_target = position; }
    Vec3 m_direction{};
    Point3f m_target = PositionNone();
    Vec3 m_facing{};
    float m_speed = 0.0f;
    uint32_t m_durationMs = 0;
};

// Does not inherit the general constructors, so a local command cannot be made without stating a
// path argument.
class CCommandMoveOnPath : public TReportsWhere<TCommandKindWithEnd<14, 0xC1200, 0, 27, CHAR>> {
public:
    CCommandMoveOnPath() = default;
    CCommandMoveOnPath(CWorld* world, CAgentBase* agent, CAgentPath* path, float speed, uint32_t durationMs,
                       uint32_t flags, const AgentBehavior* behavior);
    ~CCommandMoveOnPath() override;
    void Fields(CFieldIo& io) override;
    void SetSegmentTarget(const Point3f& position) { m_target = position; }
    // Null in a default-constructed command, so code that follows the path must allow for that.
    CAgentPath* m_path = nullptr;
    Point3f m_target = PositionNone();
    float m_speed = 0.0f;
    uint32_t m_durationMs = 0;
};

// Does not use TReportsWhere: position and rotation are members of its own, and PrepareSend is
// declared here for that reason separately.
class CCommandMoveOnRail : public TCommandKindWithEnd<15, 0xC1000, 0, 593, ANY> {
public:
    CCommandMoveOnRail() = default;
    CCommandMoveOnRail(CWorld* world, CAgentBase* agent, CAgentPath* path, uint32_t flags,
                       const AgentBehavior* behavior);
    ~CCommandMoveOnRail() override;
    void PrepareSend() override;
    void Fields(CFieldIo& io) override;
    void SetRailSegment(const Point3f& position, const Vec3& rotation, uint32_t targetTick, uint32_t option);
    CAgentPath* m_path = nullptr;
    Point3f m_position{};
    float m_startRotation[3] = {};
    // Starts as PositionNone(), while m_position starts at zero, so an unset target can be
    // recognised but an unset position cannot.
    Point3f m_target = PositionNone();
    Vec3 m_rotation{};
    uint32_t m_currentTargetTickAbsolute = 0;
    uint32_t m_targetTicks = 0;
    uint32_t m_segmentOption = 0;
};

// Has no constructor that takes its data, so an issuer must assign every field after construction;
// a forgotten one goes out as zero.
class CCommandMoveRailSegment : public TCommandKind<16, 0x48000, 0, 594, STATIC> {
public:
    using TCommandKind::TCommandKind;
    void Fields(CFieldIo& io) override;
    Point3f m_position{};
    Vec3 m_rotation{};
    uint32_t m_segmentOption = 0;
    uint32_t m_targetTicks = 0;
    uint32_t m_tickAbsolute = 0;
};

class CCommandMoveRotate : public TCommandKind<17, 0x241000, 10, 28, CHAR> {
public:
    using TCommandKind::TCommandKind;
    CCommandMoveRotate() = default;
    // The turn rate comes before the facing in the arguments, though the members are declared, and
    // so initialised, in the opposite order.
    CCommandMoveRotate(CWorld* world, CAgentBase* agent, float turnRate, const Vec3& facing, uint32_t flags,
                       const AgentBehavior* behavior)
        : TCommandKind(world, agent, flags, behavior), m_facing(facing), m_turnRate(turnRate) {}
    void Fields(CFieldIo& io) override;
    Vec3 m_facing{};
    float m_turnRate = 0.0f;
};

class CCommandMoveRotateToFace : public TCommandKindWithEnd<18, 0x41000, 0, 524, CHAR> {
public:
    using TCommandKindWithEnd::TCommandKindWithEnd;
    CCommandMoveRotateToFace() = default;
    // The start facing comes before the end facing; both are Vec3, so a swap compiles and reverses
    // the turn.
    CCommandMoveRotateToFace(CWorld* world, CAgentBase* agent, uint32_t durationMs, const Vec3& startFacing,
                             const Vec3& endFacing, uint32_t flags, const AgentBehavior* behavior)
        : TCommandKindWithEnd(world, agent, flags, behavior),
          m_startFacing(startFacing),
          m_endFacing(endFacing),
          m_durationMs(durationMs) {}
    void Fields(CFieldIo& io) override;
    Vec3 m_startFacing{};
    Vec3 m_endFacing{};
    uint32_t m_durationMs = 0;
};

class CCommandMoveSegment : public TCommandKind<19, 0x48000, 0, 29, CHAR> {
public:
    using TCommandKind::TCommandKind;
    void Fields(CFieldIo& io) override;
    Point3f m_position{};
    // PositionNone() marks a segment without a target, whereas m_position starts at zero.
    Point3f m_segmentTarget = PositionNone();
};

class CCommandMoveTeleport : public TCommandKind<20, 0x8000, 11, 30, CHAR> {
public:
    // Not part of this kind's fixed flags, which are just 0x8000. The value equals the fixed flags
    // of CCommandMoveRotate, so a change to either should consider the other.
    static constexpr uint32_t REPLACE_FLAGS = 0x241000;
    CCommandMoveTeleport() = default;
    CCommandMoveTeleport(CWorld* world, CAgentBase* agent, const Point3f& position, const Vec3& facing,
                         uint32_t replace, uint32_t flags, const AgentBehavior* behavior);
    void Fields(CFieldIo& io) override;
    bool CheckReceived() override;
    Point3f m_position{};
    Vec3 m_facing{};
    uint32_t m_replace = 0;
};

// Keeps two points apart: m_target is the destination and m_segmentTarget the point of the current
// segment.
class CCommandMoveToPoint : public TReportsWhere<TCommandKindWithEnd<21, 0xC1200, 12, 31, ANY>> {
public:
    CCommandMoveToPoint() = default;
    CCommandMoveToPoint(CWorld* world, CAgentBase* agent, const Point3f& target, float speed, uint32_t durationMs,
                        uint32_t moveOption, uint32_t flags, const AgentBehavior* behavior);
    void Fields(CFieldIo& io) override;
    // Writes m_segmentTarget and leaves m_target alone. In CCommandMoveDirectionTimed and
    // CCommandMoveOnPath the method of the same name writes m_target instead.
    void SetSegmentTarget(const Point3f& position) { m_segmentTarget = position; }
    Point3f m_target = PositionNone();
    Point3f m_segmentTarget = PositionNone();
    uint32_t m_durationMs = 0;
    float m_speed = 0.0f;
    uint32_t m_moveOption = 0;
};

// No constructor takes the point or the duration, so the issuer must set both after construction
// or they remain zero.
class CCommandMoveToPointTimed : public TCommandKindWithEnd<22, 0x41000, 0, 32, ANY> {
public:
    using TCommandKindWithEnd::TCommandKindWithEnd;
    void Fields(CFieldIo& io) override;
    Point3f m_position{};
    uint32_t m_durationMs = 0;
};

class CCommandMoveToPointRotTimed : public TCommandKindWithEnd<23, 0xC1000, 0, 33, ANY> {
public:
    CCommandMoveToPointRotTimed() = default;
    CCommandMoveToPointRotTimed(CWorld* world, CAgentBase* agent, const Point3f& target, const Vec3& rotation,
                                uint32_t targetTicks, uint32_t flags, const AgentBehavior* behavior);
    void PrepareSend() override;
    void Fields(CFieldIo& io) override;
    // Resembles the method in CCommandMoveOnRail but has no option argument, since this kind
    // stores none.
    void SetRailSegment(const Point3f& position, const Vec3& rotation, uint32_t targetTick);
    Point3f m_position{};
    float m_startRotation[3] = {};
    Point3f m_target = PositionNone();
    Vec3 m_rotation{};
    uint32_t m_targetTicks = 0;
    uint32_t m_targetTickAbsolute = 0;
};

class CCommandParam : public TCommandKind<24, 0x8000, 13, 34, CHAR> {
public:
    CCommandParam() = default;
    // Takes neither flags nor a behaviour record from the caller, unlike the setters below.
    CCommandParam(CWorld* world, CAgentBase* agent, uint32_t index, float value);
    uint32_t ClearedFlags() const override { return 0x3; }
    void Fields(CFieldIo& io) override;
    bool CheckReceived() override;
    uint32_t m_index = 0;
    float m_value = 0.0f;
};

class CCommandSetFacing : public TCommandKind<26, 0x8000, 15, 35, CHAR> {
public:
    using TCommandKind::TCommandKind;
    CCommandSetFacing() = default;
    CCommandSetFacing(CWorld* world, CAgentBase* agent, const Vec3& facing, uint32_t flags,
                      const AgentBehavior* behavior)
        : TCommandKind(world, agent, flags, behavior), m_facing(facing) {}
    void Fields(CFieldIo& io) override;
    Vec3 m_facing{};
};

class CCommandSetRotation : public TCommandKind<27, 0x8000, 0, 36, STATIC> {
public:
    using TCommandKind::TCommandKind;
    CCommandSetRotation() = default;
    // Taking the array by reference makes the compiler reject any length but three. The elements
    // are copied one by one because an array member cannot be initialised from another array.
    CCommandSetRotation(CWorld* world, CAgentBase* agent, const float (&rotation)[3], uint32_t flags,
                        const AgentBehavior* behavior)
        : TCommandKind(world, agent, flags, behavior), m_rotation{rotation[0], rotation[1], rotation[2]} {}
    void Fields(CFieldIo& io) override;
    float m_rotation[3] = {};
};

class CCommandSetSequence : public TCommandKind<28, 0x8000, 0, 37, STATIC> {
public:
    using TCommandKind::TCommandKind;
    CCommandSetSequence() = default;
    // The order of the two values matters: both are uint32_t like the flags after them, so the
    // compiler cannot catch a mix-up.
    CCommandSetSequence(CWorld* world, CAgentBase* agent, uint32_t value1, uint32_t value2, uint32_t flags,
                        const AgentBehavior* behavior)
        : TCommandKind(world, agent, flags, behavior), m_value1(value1), m_value2(value2) {}
    void Fields(CFieldIo& io) override;
    uint32_t m_value1 = 0;
    uint32_t m_value2 = 0;
};

class CCommandSignal : public TCommandKind<29, 0xA000, 16, 39, ANY> {
public:
    using TCommandKind::TCommandKind;
    // Goes to a handler of its own, as CCommandEffect does, so OnCommandKind does not see signals
    // through this class.
    void Execute() override { m_agent->OnCommandSignal(this); }
    void Fields(CFieldIo& io) override { io.Behavior(m_behavior); }
};

class CCommandSyncPos : public TCommandKind<30, 0x18000, 17, 40, ANY> {
public:
    using TCommandKind::TCommandKind;
    CCommandSyncPos() = default;
    // The position is whatever the caller passes and is not refreshed on sending, unlike in kinds
    // built on TReportsWhere. The flags come before the position here.
    CCommandSyncPos(CWorld* world, CAgentBase* agent, uint32_t flags, const Point3f& position)
        : TCommandKind(world, agent, flags, nullptr), m_position(position) {}
    void Fields(CFieldIo& io) override { io.Pos(m_position); }
    Point3f m_position{};
};

class CCommandUpdateFlagsChar : public TCommandKind<31, 0x8000, 0, 41, CHAR> {
public:
    CCommandUpdateFlagsChar() = default;
    CCommandUpdateFlagsChar(CWorld* world, CAgentBase* agent, uint32_t mask, uint32_t values);
    uint32_t ClearedFlags() const override { return 0x3; }
    // Drops value bits that the mask does not select, so none outside it are sent: mask 0x0F with
    // values 0x35 leaves 0x05. A repeated call changes nothing more. Code that reads m_values
    // before this has run should apply m_mask itself.
    void PrepareSend() override { m_values &= m_mask; }
    void Fields(CFieldIo& io) override;
    uint32_t m_mask = 0;
    uint32_t m_values = 0;
};

// Has no data of its own, so the kind and its agent say everything; the leave and reveal kinds
// below work the same way.
class CCommandWorldConceal : public TCommandKind<32, 0x8000, 0, 17, CHAR> {
public:
    using TCommandKind::TCommandKind;
};

// Accepts any category, although conceal, leave and reveal are limited to characters.
class CCommandWorldEnterChar : public TCommandKind<33, 0x8000, 0, 18, ANY> {
public:
    using TCommandKind::TCommandKind;
    void Fields(CFieldIo& io) override;
    bool CheckReceived() override;
    Point3f m_position{};
    uint32_t m_options = 0;
    uint32_t m_charFlags = 0;
    Vec3 m_facing{};
};

class CCommandWorldEnterDynamic : public TCommandKind<34, 0x8000, 0, 19, ANY> {
public:
    using TCommandKind::TCommandKind;
    CCommandWorldEnterDynamic() = default;
    // The two local constructors differ in the fourth argument. An integer there fills m_value16
    // and leaves m_position2 at zero; a point fills m_position2 and leaves m_value16 at 0. Both
    // pass no extra flags and no behaviour.
    CCommandWorldEnterDynamic(CWorld* world, CAgentBase* agent, const Point3f& position, uint32_t value16,
                              float value, uint32_t local)
        : TCommandKind(world, agent, 0, nullptr), m_position(position), m_value16(value16), m_float(value),
          m_local(local) {}
    CCommandWorldEnterDynamic(CWorld* world, CAgentBase* agent, const Point3f& position, const Point3f& position2,
                              float value, uint32_t local)
        : TCommandKind(world, agent, 0, nullptr), m_position(position), m_position2(position2), m_float(value),
          m_local(local) {}
    void Fields(CFieldIo& io) override;
    bool CheckReceived() override;
    Point3f m_position{};
    // Not set by any constructor, so it is 0 in a new command, as are m_vector and m_option; an
    // issuer that needs them must assign them afterwards.
    uint32_t m_fromServer = 0;
    Point3f m_position2{};
    uint32_t m_value16 = 0;
    Vec3 m_vector{};
    float m_float = 0.0f;
    uint32_t m_local = 0;
    uint32_t m_option = 0;
};

class CCommandWorldLeave : public TCommandKind<35, 0x8000, 0, 20, CHAR> {
public:
    using TCommandKind::TCommandKind;
};

class CCommandWorldReveal : public TCommandKind<36, 0x8000, 0, 21, CHAR> {
public:
    using TCommandKind::TCommandKind;
};

}  // namespace Agent
