/*
 * Declares how the rest of the client reads and observes gadgets, and the packed bytes that create
 * and change them. A creation record opens with the common part, and the gadget type decides which
 * fields follow it; afterwards agent orders, tagged by their first byte, and numbered server
 * messages alter the state, and the notify interfaces carry the changes outwards. The context
 * finds gadgets and attack targets by agent id, and the As... casts lead from a gadget to the
 * interface of its kind. Observers are registered as bare pointers, so each has to be removed
 * before it dies.
 */
#pragma once
// Gadgets: the client objects of the world's interactive objects that are
// not characters (doors, levers, resource nodes, stations, chests, turrets,
// shrines, capture points, prop bosses). The server places each gadget as
// a static agent of type 8 and each part that can be attacked on its own
// as a static agent of type 9; the context in module slot 25 gives each of
// them a client object and tells its observers. Client thread only.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Core/Common/PropContext.h"
#include "Engine/Agent/AgentTypes.h"

namespace Agent {
class IAgent;
class IAgentStatic;
}  // namespace Agent
namespace Content {
class IContentDef;
}
namespace CombatClient {
class ICombatant;
}

namespace GadgetClient {

// Gadget types (what the gadget's agent reports).
constexpr uint32_t GADGET_TYPE_CAPTURE_POINT = 2;
constexpr uint32_t GADGET_TYPE_CONTAINER = 3;
constexpr uint32_t GADGET_TYPE_CRAFTING_STATION = 4;
// Gates, levers, on/off switches and shrines have no interface of their own: the As... casts
// answer null for them, so GetType is what tells them apart.
constexpr uint32_t GADGET_TYPE_GATE = 5;
constexpr uint32_t GADGET_TYPE_LEVER = 6;
constexpr uint32_t GADGET_TYPE_METER = 7;
constexpr uint32_t GADGET_TYPE_ON_OFF = 8;
constexpr uint32_t GADGET_TYPE_PROP_BOSS = 9;
constexpr uint32_t GADGET_TYPE_RES_SHRINE = 11;
constexpr uint32_t GADGET_TYPE_RESOURCE_NODE = 12;
constexpr uint32_t GADGET_TYPE_TURRET = 16;

// Gadget flag bits (m_flags).
constexpr uint32_t GADGET_FLAG_BIT0 = 1u << 0;
// Has a say in a container's name too: one that cannot be used shows its name only when this bit
// and GADGET_FLAG_NAME_SHOWN are both set.
constexpr uint32_t GADGET_FLAG_HEALTH_SHOWN = 1u << 4;
// With this bit and no mission running, CanInteract refuses even a usable gadget.
constexpr uint32_t GADGET_FLAG_BIT5 = 1u << 5;
constexpr uint32_t GADGET_FLAG_BIT6 = 1u << 6;
// Necessary but not always enough: resource nodes, shrines and containers add conditions of their
// own before IsNameShown says yes.
constexpr uint32_t GADGET_FLAG_NAME_SHOWN = 1u << 7;
constexpr uint32_t GADGET_FLAG_CAMERA_TRANSPARENT = 1u << 8;
// Wins over GADGET_FLAG_USABLE in CanInteract, while IsUsable still answers true for a gadget that
// has both bits.
constexpr uint32_t GADGET_FLAG_NO_INTERACT = 1u << 11;
constexpr uint32_t GADGET_FLAG_NEEDS_CLIENT_FLAG = 1u << 12;
constexpr uint32_t GADGET_FLAG_USABLE = 1u << 16;
constexpr uint32_t GADGET_FLAG_PROP = 1u << 17;

// Length of the buffer a caller must hand to GetName, the terminator included; a shorter one could
// be overrun.
constexpr uint32_t GADGET_NAME_CHARS = 128;
constexpr uint32_t GADGET_TEXT_NAME_CHARS = 8;
constexpr uint32_t GADGET_MEM_CATEGORY = 128;
constexpr uint32_t GADGET_ATTACK_TARGET_MEM_CATEGORY = 1;
constexpr uint32_t GADGET_SKILL_CHALLENGE_NONE = 0xFFFFFFFFu;
constexpr uint8_t GADGET_SUBSTATE_NONE = 255;

// Resource-node sequence tokens.
constexpr uint64_t GADGET_SEQUENCE_NODE_READY = 463;
// Resource nodes answer this or the ready token depending on their node flags. A shrine whose
// agent reports it hides its name and health.
constexpr uint64_t GADGET_SEQUENCE_NODE_SPENT = 6351;

// The server's gadget messages.
constexpr uint16_t GADGET_MSG_TURRET_IMAGE = 0x78;
constexpr uint16_t GADGET_MSG_ATTITUDE = 0x12a;
constexpr uint16_t GADGET_MSG_CYLINDER = 0x12b;
// Carries one point and no agent id. Points gather until GADGET_MSG_POLYGON names the capture
// point they belong to, so they have to arrive before it.
constexpr uint16_t GADGET_MSG_POLYGON_POINT = 0x12c;
constexpr uint16_t GADGET_MSG_POLYGON = 0x12d;
constexpr uint16_t GADGET_MSG_CLIENT_FLAG = 0x12e;
constexpr uint16_t GADGET_MSG_PROP_BOSS_EFFECT = 0x12f;
// Makes a substate known without selecting it; the boss has no current one until
// AGENT_ORDER_PROP_BOSS_SET_SUBSTATE picks it.
constexpr uint16_t GADGET_MSG_PROP_BOSS_SUBSTATE = 0x130;
constexpr uint16_t GADGET_MSG_UPDATE = 0x131;
constexpr uint16_t GADGET_MSG_NODE_FLAG0 = 0x132;
constexpr uint16_t GADGET_MSG_NODE_FLAG1 = 0x133;
// Stores the guild that GetGuildGuid answers, whereas AGENT_ORDER_GUILD only tells the observers.
constexpr uint16_t GADGET_MSG_GUILD = 0x253;
constexpr uint16_t GADGET_MSG_SKILL_CHALLENGE = 0x257;

// Creation records and agent orders, packed little-endian as they arrive.
#pragma pack(push, 1)
struct ReportBehaviorData {
    uint32_t animTimeMs;
    // 0 for none. AGENT_ORDER_ATTACH_TO_AGENT can change the attachment later and
    // AGENT_ORDER_BEGIN_DESTROY ends it.
    uint32_t attachAgentId;
    uint8_t clientFlags;
    uint32_t flags;
    float healthCurr;
    // Above 0 the gadget gets health and is a combatant, even at 0.5. At 0 it has no health, and
    // health orders for it are dropped with an error line.
    float healthMax;
    float healthRate;
    float interactRadius;
    // Fallback for kinds with a text per state: a switch that is on, with 500 here and 0 as its on
    // text, answers text 500.
    uint32_t interactText;
    // Eight characters fill the field and leave no room for a terminator, so it cannot be read as
    // a C string where it lies.
    char16_t textName[GADGET_TEXT_NAME_CHARS];
};
// Each kind's record is the common part followed by its own fields, so base must stay first. Sizes
// are compared for equality: a turret needs 49 + 4 + 4 = 57 bytes, and 56 or 58 make no gadget.
struct ReportTurretBehaviorData {
    ReportBehaviorData base;
    uint32_t rotationRateMs;
    float rotationRadians;
};
struct ReportResourceNodeBehaviorData {
    ReportBehaviorData base;
    // Type 3 can be interacted with without a controlled character and during looting; type 0
    // needs the character and no looting going on.
    uint8_t gatherType;
    // Bits 0 and 1 together mean ready, and bit 2 swaps the sequence that follows from them: 3
    // gives the ready token, 7 the spent one, and 4 the ready one again.
    uint8_t resourceNodeFlags;
};
struct ReportMeterBehaviorData {
    ReportBehaviorData base;
    float progress;
};
struct ReportOnOffBehaviorData {
    ReportBehaviorData base;
    uint32_t interactTextOn;
    uint32_t interactTextOff;
    // Any value but 0 counts as on, so compare with 0 and not with 1.
    uint8_t isOn;
};
using ReportLeverBehaviorData = ReportOnOffBehaviorData;
struct ReportGateBehaviorData {
    ReportBehaviorData base;
    uint32_t interactTextOpen;
    uint32_t interactTextClose;
    uint8_t isOpen;
};
struct ReportCraftingStationBehaviorData {
    ReportBehaviorData base;
    uint8_t craftingStationType;
};
struct ReportContainerBehaviorData {
    ReportBehaviorData base;
    // Bit 0 means looted already, bit 1 that loot stands behind the container. With 2 it waits for
    // its looting to end; with 3 it has nothing left to wait for.
    uint8_t containerFlags;
    // 0 means no key, even where the content has an item of id 0.
    uint32_t keyDataId;
};
struct ReportCapturePointBehaviorData {
    ReportBehaviorData base;
    uint32_t capturePointFlags;
    uint8_t teamColor;
    // Answered by a capture point made without an attachment. One made with an attachment answers
    // its carrier's place instead, and its own agent's place once the carrier is gone.
    float tripwirePosition[2];
};
// Has no common part: 4 + 1 + 8 = 13 bytes. The owner must already exist as a gadget with health
// when this record arrives, or no attack target is made.
struct ReportAttackTargetBehaviorData {
    uint32_t ownerAgentId;
    uint8_t active;
    uint64_t attachBone;
};
#pragma pack(pop)
// These sizes are the wire format. Received byte counts are checked against sizeof, so padding or
// a new field would make every record of the kind fail. The common part is 4 + 4 + 1 + 6 * 4 + 8 *
// 2 = 49.
static_assert(sizeof(ReportBehaviorData) == 49);
static_assert(sizeof(ReportTurretBehaviorData) == 57);
static_assert(sizeof(ReportResourceNodeBehaviorData) == 51);
static_assert(sizeof(ReportMeterBehaviorData) == 53);
static_assert(sizeof(ReportOnOffBehaviorData) == 58);
static_assert(sizeof(ReportGateBehaviorData) == 58);
static_assert(sizeof(ReportCraftingStationBehaviorData) == 50);
static_assert(sizeof(ReportContainerBehaviorData) == 54);
static_assert(sizeof(ReportCapturePointBehaviorData) == 62);
static_assert(sizeof(ReportAttackTargetBehaviorData) == 13);

// Agent orders: the first byte selects the order.
enum EAgentOrder : uint8_t {
    AGENT_ORDER_ANIM_LOOP_BREAK = 0,
    AGENT_ORDER_ATTACH_TO_AGENT = 1,
    // Drops the attachment before observers are told, so GetAttachAgentId already answers 0 in
    // OnGadgetBeginDestroy.
    AGENT_ORDER_BEGIN_DESTROY = 2,
    AGENT_ORDER_CAPTURE_POINT_RADIUS_HIDE = 3,
    AGENT_ORDER_CAPTURE_POINT_RADIUS_SHOW = 4,
    AGENT_ORDER_CAPTURE_POINT_RADIUS_UPDATE = 5,
    AGENT_ORDER_DAMAGE = 6,
    // Gate, lever and on/off orders each act on their own kind alone; sent to another kind, they
    // end in the base, which ignores them.
    AGENT_ORDER_GATE_OPEN = 7,
    AGENT_ORDER_GUILD = 8,
    AGENT_ORDER_HEALTH_ADJUST = 9,
    AGENT_ORDER_HEALTH_CURR = 10,
    AGENT_ORDER_HEALTH_MAX = 11,
    AGENT_ORDER_HEALTH_RATE = 12,
    // Reaches the gadget's observers as OnGadgetUpdated.
    AGENT_ORDER_INIT_ANIM = 13,
    AGENT_ORDER_LEVER_ON = 14,
    AGENT_ORDER_METER_PROGRESS = 15,
    // 16 is not assigned, and an order with that first byte changes nothing.
    AGENT_ORDER_ON_OFF_IS_ON = 17,
    AGENT_ORDER_PROP_BOSS_SET_SUBSTATE = 18,
    // Goes to the agent of an attack target. The change is told to observers of the context
    // through OnAttackTargetActiveChanged.
    AGENT_ORDER_SET_ATTACK_TARGET_ACTIVE = 19,
    AGENT_ORDER_SET_FLAGS = 20,
    AGENT_ORDER_COUNT = 21,
};

#pragma pack(push, 1)
// Shared by the orders that carry one byte: radius show and update, gate, lever, on/off, substate
// and attack-target active. Both bytes must be there, as a size that differs gets the order
// dropped.
struct AgentOrderByte {
    uint8_t order;
    uint8_t value;
};
struct AgentOrderAttachToAgent {
    uint8_t order;
    // An id without an agent clears the attachment instead of keeping the old one.
    uint32_t agentId;
};
struct AgentOrderDamage {
    uint8_t order;
    float damage;
    uint32_t skillId;
    uint32_t sourceAgentId;
    uint8_t damageType;
    uint8_t damageFlags;
    uint8_t weaponType;
};
struct AgentOrderGuild {
    uint8_t order;
    uint8_t guildGuid[16];
};
struct AgentOrderHealthAdjust {
    uint8_t order;
    float delta;
    uint32_t skillId;
    uint32_t sourceAgentId;
    uint32_t proxyAgentId;
};
// Shared by the current health, maximum health and meter progress orders.
struct AgentOrderFloat {
    uint8_t order;
    float value;
};
// The rate travels with a current value because GetValueCurr extrapolates: a new rate needs the
// value it starts from. An order of 60 with rate 0 leaves the meter standing at 60.
struct AgentOrderHealthRate {
    uint8_t order;
    float valueCurr;
    float valueRate;
};
struct AgentOrderSetFlags {
    uint8_t order;
    uint32_t flags;
};
#pragma pack(pop)
static_assert(sizeof(AgentOrderByte) == 2);
static_assert(sizeof(AgentOrderAttachToAgent) == 5);
static_assert(sizeof(AgentOrderDamage) == 16);
static_assert(sizeof(AgentOrderGuild) == 17);
static_assert(sizeof(AgentOrderHealthAdjust) == 17);
static_assert(sizeof(AgentOrderFloat) == 5);
static_assert(sizeof(AgentOrderHealthRate) == 9);
static_assert(sizeof(AgentOrderSetFlags) == 5);


class IGadget;
class IGadgetAttackTarget;
class IGadgetCapturePoint;
class IGadgetContainer;
class IGadgetCraftingStation;
class IGadgetMeter;
class IGadgetPropBoss;
class IGadgetResourceNode;
class IGadgetTurret;
class IHealth;

// The calls have empty bodies, so an observer overrides just what it needs. The protected
// destructor keeps outside code from deleting an observer through this type.
class IHealthNotify {
public:
    virtual void OnHealthAdjust(IGadget* gadget, float delta, const Content::IContentDef* skillDef,
                                Agent::IAgent* sourceAgent, Agent::IAgent* proxyAgent) {
        (void)gadget, (void)delta, (void)skillDef, (void)sourceAgent, (void)proxyAgent;
    }
    virtual void OnHealthCurrChanged(IGadget* gadget, float valueCurr) { (void)gadget, (void)valueCurr; }
    virtual void OnHealthMaxChanged(IGadget* gadget, float valueMax) { (void)gadget, (void)valueMax; }
    virtual void OnHealthRateChanged(IGadget* gadget, float valueRate) { (void)gadget, (void)valueRate; }
    // The meter goes away; observers unregister in the call.
    virtual void OnHealthDestroyed(IGadget* gadget) { (void)gadget; }

protected:
    ~IHealthNotify() = default;
};

class IHealth {
public:
    // The current value extrapolated to now.
    virtual float GetValueCurr() const = 0;
    virtual float GetValueMax() const = 0;
    virtual float GetValueRate() const = 0;
    virtual IGadget* GetGadget() const = 0;
    virtual void AddNotify(IHealthNotify* notify) = 0;
    virtual void RemoveNotify(IHealthNotify* notify) = 0;

protected:
    ~IHealth() = default;
};

// State is changed before the matching call, so an observer may read it back from the gadget: when
// OnCapturePointRadiusShow brings colour 3, GetTeamColor answers 3 already.
class IGadgetNotify {
public:
    virtual void OnGadgetUpdated(IGadget* gadget) { (void)gadget; }
    virtual void OnGadgetAnimLoopBreak(IGadget* gadget) { (void)gadget; }
    virtual void OnGadgetAttitudeChanged(IGadget* gadget) { (void)gadget; }
    // The gadget still lives and the observer stays registered; OnGadgetDestroyed is the call in
    // which to let go.
    virtual void OnGadgetBeginDestroy(IGadget* gadget) { (void)gadget; }
    virtual void OnCapturePointRadiusHide(IGadget* gadget) { (void)gadget; }
    virtual void OnCapturePointRegionChanged(IGadget* gadget) { (void)gadget; }
    virtual void OnCapturePointRadiusShow(IGadget* gadget, uint32_t color) { (void)gadget, (void)color; }
    virtual void OnCapturePointRadiusUpdate(IGadget* gadget, uint32_t color) { (void)gadget, (void)color; }
    virtual void OnGadgetDamage(IGadget* gadget, float damage, const Content::IContentDef* skillDef,
                                Agent::IAgent* sourceAgent, uint8_t damageType, uint8_t damageFlags,
                                uint8_t weaponType) {
        (void)gadget, (void)damage, (void)skillDef, (void)sourceAgent, (void)damageType, (void)damageFlags,
            (void)weaponType;
    }
    // The gadget goes away; observers remove themselves in the call.
    virtual void OnGadgetDestroyed(IGadget* gadget) { (void)gadget; }
    virtual void OnGadgetFlagsChanged(IGadget* gadget) { (void)gadget; }
    // Names no gadget, so one observer registered with several cannot tell whose guild changed.
    // GetGuildGuid may hold other bytes than these, as the order does not store its guid.
    virtual void OnGadgetGuildChanged(const uint8_t* guildGuid) { (void)guildGuid; }
    virtual void OnPropBossSubstateChanged(IGadget* gadget) { (void)gadget; }
    virtual void OnGadgetCombatEvent(IGadget* gadget, uint32_t event, uint32_t value) {
        (void)gadget, (void)event, (void)value;
    }
    virtual void OnTurretImageChanged(const wchar* text) { (void)text; }
    virtual void OnTurretImageShown(uint32_t value) { (void)value; }

protected:
    ~IGadgetNotify() = default;
};

class IGadget {
public:
    // Stricter than IsUsable, which does not look at GADGET_FLAG_NO_INTERACT.
    virtual bool CanInteract() = 0;
    virtual Agent::IAgent* GetAgent() const = 0;
    // A resource node works it out from its node flags unless GADGET_FLAG_BIT0 is set, in which
    // case they have no say.
    virtual uint64_t GetSequence() = 0;
    // A word the server never fills; always 0.
    virtual uint32_t GetReserved() const = 0;
    virtual Agent::IAgent* GetAttachAgent() const = 0;
    virtual AgentId GetAttachAgentId() const = 0;
    virtual uint32_t GetAttitude() const = 0;
    // The coded interaction text (in the thread's text pool), null for none.
    virtual const wchar* GetInteractText() const = 0;
    virtual const wchar* GetTextName() const = 0;
    virtual CombatClient::ICombatant* GetCombatant() = 0;
    // Gives the base of the gadget and not its middle: half the height is taken off z.
    virtual Vec3& GetPosition(Vec3& out) const = 0;
    virtual const uint8_t* GetGuildGuid() const = 0;
    virtual IHealth* GetHealth() const = 0;
    virtual float GetInteractRadius() const = 0;
    virtual uint32_t GetAnimTimeMs() const = 0;
    virtual uint32_t GetLevel() const = 0;
    // Into out (GADGET_NAME_CHARS, always terminated): the name the server
    // gave, else the agent's own; null with an empty buffer without one.
    virtual const wchar* GetName(wchar* out) const = 0;
    virtual uint64_t GetCreationToken() const = 0;
    // Null when empty.
    virtual const wchar* GetSecondaryName() const = 0;
    virtual uint64_t GetPropId() const = 0;
    virtual uint32_t GetType() const = 0;
    virtual bool IsPropBoss() const = 0;
    // The kind interfaces do not derive from IGadget, so these casts are the way to reach them. A
    // kind overrides its own, and null means the gadget is of another kind.
    virtual IGadgetCapturePoint* AsCapturePoint() { return nullptr; }
    virtual IGadgetContainer* AsContainer() { return nullptr; }
    virtual IGadgetCraftingStation* AsCraftingStation() { return nullptr; }
    virtual IGadgetMeter* AsMeter() { return nullptr; }
    virtual IGadgetPropBoss* AsPropBoss() { return nullptr; }
    virtual IGadgetResourceNode* AsResourceNode() { return nullptr; }
    virtual IGadgetTurret* AsTurret() { return nullptr; }
    // Needs a current value of at least 1: a gadget at 0.5 of 0.5 has health and is a combatant,
    // but is not alive.
    virtual bool IsAlive() const = 0;
    virtual bool IsFlagBit0Set() const = 0;
    // The camera's collision ignores the gadget.
    virtual bool IsCameraTransparent() const = 0;
    virtual bool IsClientFlagSet() const = 0;
    virtual bool IsCombatant() const = 0;
    virtual bool IsHealthShown() = 0;
    virtual bool IsFlagBit5Set() const = 0;
    virtual bool IsFlagBit6Set() const = 0;
    virtual bool IsNameShown() = 0;
    virtual bool IsProp() const = 0;
    virtual bool IsUsable() = 0;
    virtual void NotifyCombatEvent(uint32_t event, uint32_t value) = 0;
    virtual void AddNotify(IGadgetNotify* notify) = 0;
    virtual void RemoveNotify(IGadgetNotify* notify) = 0;
    // Public, so a gadget can be deleted through IGadget; the protected destructors of the kind
    // interfaces forbid that to outside code.
    virtual ~IGadget() = default;
};

class IGadgetAttackTarget {
public:
    virtual Agent::IAgent* GetAgent() const = 0;
    virtual uint64_t GetAttachBone() const = 0;
    // Null once the owner went away.
    virtual IGadget* GetOwner() const = 0;
    virtual Vec3& GetPosition(Vec3& out) const = 0;
    virtual bool IsActive() const = 0;
    // Takes observers of health, not of gadgets; who wants to hear of IsActive registers with the
    // context.
    virtual void AddNotify(IHealthNotify* notify) = 0;
    virtual void RemoveNotify(IHealthNotify* notify) = 0;

protected:
    ~IGadgetAttackTarget() = default;
};

class IGadgetTurret {
public:
    // A level unit vector at angle 2 pi less the agent's yaw: yaw 1.5 gives angle 4.783 and x
    // about 0.071. While OnGadgetCreated runs it is still the initial one with x = 1.
    virtual const Vec3* GetDirection() const = 0;
    virtual uint32_t GetRotationRateMs() const = 0;
    virtual float GetRotationRadians() const = 0;
    virtual void ShowImage(uint32_t value) = 0;
    // The image text of message 0x78.
    virtual const wchar* GetImage() const = 0;

protected:
    ~IGadgetTurret() = default;
};

class IGadgetResourceNode {
public:
    virtual uint32_t GetGatherType() const = 0;
    virtual bool IsNodeFlag3Set() const = 0;
    // Changes that one bit and then calls OnGadgetUpdated, so observers find the new usability and
    // name.
    virtual void SetNodeFlag1(bool on) = 0;

protected:
    ~IGadgetResourceNode() = default;
};

class IGadgetMeter {
public:
    virtual float GetProgress() const = 0;

protected:
    ~IGadgetMeter() = default;
};

class IGadgetCraftingStation {
public:
    virtual uint32_t GetCraftingStationType() const = 0;
    virtual IGadget* GetGadget() = 0;

protected:
    ~IGadgetCraftingStation() = default;
};

class IGadgetContainer {
public:
    virtual IGadget* GetGadget() = 0;
    virtual const Content::IContentDef* GetKeyItemDef() const = 0;
    virtual bool IsLootBacked() const = 0;

protected:
    ~IGadgetContainer() = default;
};

class IGadgetCapturePointCylinder {
public:
    virtual float GetRadius() const = 0;
    // x is the lower end and y the upper. A free point answers the heights of its message, a
    // carried one heights around its carrier's z.
    virtual Vec2& GetHeightRange(Vec2& out) const = 0;

protected:
    ~IGadgetCapturePointCylinder() = default;
};

class IGadgetCapturePointPoly {
public:
    virtual uint32_t GetPointCount() const = 0;
    virtual const Vec2* GetPoints() const = 0;
    virtual Vec2& GetHeightRange(Vec2& out) const = 0;

protected:
    ~IGadgetCapturePointPoly() = default;
};

class IGadgetCapturePoint {
public:
    // Ask again after OnCapturePointRegionChanged: a later region message can turn a cylinder into
    // a polygon and back, so an older pointer may no longer fit.
    virtual IGadgetCapturePointCylinder* AsCylinder() = 0;
    virtual IGadgetCapturePointPoly* AsPoly() = 0;
    virtual uint32_t GetTeamColor() const = 0;
    virtual Vec2& GetTripwirePosition(Vec2& out) const = 0;
    virtual bool IsCapturePointFlag0Set() const = 0;

protected:
    ~IGadgetCapturePoint() = default;
};

// A prop-boss effect entry as message 0x12f gives it.
struct PropBossEffectEntry {
    uint32_t first;
    uint32_t effectDataId;
    uint32_t value;
    uint32_t last;
};
static_assert(sizeof(PropBossEffectEntry) == 16);

// substateIndex is the number the server uses. The order selects by it and not by position: with 2
// and 4 known, order value 4 finds the one numbered 4.
struct PropBossSubstate {
    TFArray<PropBossEffectEntry> effects;
    uint32_t substateIndex;
};

class IGadgetPropBoss {
public:
    virtual IGadgetAttackTarget* GetNextAttackTarget(uint32_t& index) = 0;
    // Null until an order has selected a substate, even when messages have made some known.
    virtual const PropBossSubstate* GetCurrentSubstate() const = 0;

protected:
    ~IGadgetPropBoss() = default;
};

class IContextNotify {
public:
    virtual void OnAttackTargetActiveChanged(IGadgetAttackTarget* target) { (void)target; }
    virtual void OnAttackTargetCreated(IGadgetAttackTarget* target) { (void)target; }
    virtual void OnAttackTargetDeleted(IGadgetAttackTarget* target) { (void)target; }
    virtual void OnGadgetConcealed(IGadget* gadget) { (void)gadget; }
    virtual void OnGadgetRevealed(IGadget* gadget) { (void)gadget; }
    // Comes before the gadget is fully set up; a turret has not yet turned to its agent's yaw
    // here.
    virtual void OnGadgetCreated(IGadget* gadget) { (void)gadget; }
    virtual void OnGadgetDeleted(IGadget* gadget) { (void)gadget; }

protected:
    ~IContextNotify() = default;
};

class IContext {
public:
    virtual ~IContext() = default;
    // From index on, the next gadget (index left one past it); null at the end.
    virtual IGadget* GetNextGadget(uint32_t& index) = 0;
    // Null for an id without an agent of type 8 (or 9) or without an object.
    virtual IGadget* GetGadget(AgentId agentId) = 0;
    virtual IGadgetAttackTarget* GetAttackTarget(AgentId agentId) = 0;
    // Deletes every gadget; observers of the context are not told.
    virtual void Reset() = 0;
    // Adding an observer twice keeps it once, and removing one that is not registered does
    // nothing.
    virtual void AddNotify(IContextNotify* notify) = 0;
    virtual void RemoveNotify(IContextNotify* notify) = 0;
};

// Test seam of GadgetClientContext: a context in place of the slot's.
inline IContext* s_contextOverride = nullptr;

}  // namespace GadgetClient

// The gadget context of the thread's module table (slot 25), or null.
inline GadgetClient::IContext* GadgetClientContext() {
    // Asked before the module table, so an installed override answers even on a thread without
    // one. It is a single variable for all threads.
    if (GadgetClient::s_contextOverride)
        return GadgetClient::s_contextOverride;
    PropContext* prop = PropContextGet();
    // Callers must expect null: without a table there is no context, and an empty slot gives none
    // either.
    return prop ? static_cast<GadgetClient::IContext*>(prop->slot[PROP_SLOT_GADGET_CLIENT]) : nullptr;
}
// Installs a context in place of the slot's (null: the slot's again).
inline void GadgetClientContextSet(GadgetClient::IContext* context) {
    // Ownership does not pass: whoever installs a context has to take it out again before it dies.
    GadgetClient::s_contextOverride = context;
}

// The result is a bare pointer that GadgetClientContext casts straight to IContext, so it has to
// start out as an IContext pointer.
void* GadgetClientContextCreate();
void GadgetClientContextDestroy(void* context);
// Registers the gadget messages with the message layer; later calls do nothing.
void GadgetClientRegisterMsgs();
