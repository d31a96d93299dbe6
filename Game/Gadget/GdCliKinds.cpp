/*
 * Implements the concrete gadget kinds and the function that makes the right one for a type
 * number. Creation copies the raw bytes into the record struct of the kind, and the constructor
 * hands the common part to the base and keeps the rest. After that, orders and direct setters
 * change the state, and many of these changes are announced to the gadget's listeners. Several
 * kinds also narrow the base answers about use, names or interaction by their own state. The
 * container and the prop boss hold ties to other systems, which their destructors undo.
 */
#include "Core/Platform/Common/Mem.h"
#include "Engine/Agent/AgentWorld.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Effect/EffectClientHost.h"
#include "Game/Gadget/GdCliInt.h"

#include <cmath>

namespace GadgetClient {

namespace {

// Two pi, a full turn in radians.
constexpr float TURRET_FULL_TURN = 6.2831855f;

// Kinds whose record carries the common 49 bytes and fields of their own.
template <typename Record>
class TRecordGadget : public CGadget {
public:
    TRecordGadget(CContext* context, Agent::IAgentStatic* agent, const Record& record) : CGadget(context, agent) {
        // Runs while only the CGadget part and this layer exist, before the members of the kind
        // are set up. A virtual call made from ApplyCommon would therefore not reach an override
        // in the kind.
        ApplyCommon(record.base);
    }
};

bool ByteOrder(const uint8_t* data, uint32_t bytes, uint8_t* value) {
    AgentOrderByte order;
    // A wrong size leaves *value unset, so callers use it only after a true result.
    if (!GadgetReadRecord(data, bytes, &order, "agent order"))
        return false;
    *value = order.value;
    return true;
}

//----------------------------------------------------------------------------

class CGadgetTurret final : public TRecordGadget<ReportTurretBehaviorData>,
                            public IGadgetTurret,
                            public CGadgetTurretBase {
public:
    CGadgetTurret(CContext* context, Agent::IAgentStatic* agent, const ReportTurretBehaviorData& record)
        : TRecordGadget(context, agent, record),
          m_rotationRateMs(record.rotationRateMs),
          m_rotationRadians(record.rotationRadians) {}

    IGadgetTurret* AsTurret() override { return this; }
    const Vec3* GetDirection() const override { return &m_direction; }
    uint32_t GetRotationRateMs() const override { return m_rotationRateMs; }
    float GetRotationRadians() const override { return m_rotationRadians; }
    // Nothing is stored here. The value goes straight to the listeners, and one that registers
    // later does not learn of it.
    void ShowImage(uint32_t value) override { Notify(&IGadgetNotify::OnTurretImageShown, value); }
    const wchar* GetImage() const override { return m_image; }

    // The direction is worked out in this hook and not in the constructor, so until it runs
    // GetDirection returns the default along x.
    void OnCreated() override {
        Vec3 rotation{};
        StaticAgent()->GetRotation(&rotation);
        // Subtracting from a full turn reverses the sense of the angle: x keeps its cosine and y
        // changes sign. A rotation.z of 0 gives (1, 0, 0), while a quarter turn of about 1.57
        // becomes about 4.71 and gives roughly (0, -1, 0).
        const float angle = TURRET_FULL_TURN - rotation.z;
        m_direction = Vec3{cosf(angle), sinf(angle), 0.0f};
    }
    void SetImage(const wchar* text) override {
        // Starting at 0 makes a null text behave like an empty one. The test on i + 1 keeps the
        // last place free for the terminator, so a longer text is cut to GADGET_NAME_CHARS - 1
        // characters.
        uint32_t i = 0;
        if (text)
            for (; i + 1 < GADGET_NAME_CHARS && text[i]; ++i)
                m_image[i] = text[i];
        m_image[i] = 0;
        // Listeners get a pointer to the member buffer, which the next SetImage overwrites. They
        // must copy the text if they want to keep it.
        Notify(&IGadgetNotify::OnTurretImageChanged, static_cast<const wchar*>(m_image));
    }

private:
    wchar m_image[GADGET_NAME_CHARS] = {};
    Vec3 m_direction{1.0f, 0.0f, 0.0f};
    uint32_t m_rotationRateMs;
    float m_rotationRadians;
};

//----------------------------------------------------------------------------

class CGadgetResourceNode final : public TRecordGadget<ReportResourceNodeBehaviorData>,
                                  public IGadgetResourceNode,
                                  public CGadgetResourceNodeBase {
public:
    CGadgetResourceNode(CContext* context, Agent::IAgentStatic* agent, const ReportResourceNodeBehaviorData& record)
        : TRecordGadget(context, agent, record),
          m_gatherType(record.gatherType),
          m_resourceNodeFlags(record.resourceNodeFlags) {}

    IGadgetResourceNode* AsResourceNode() override { return this; }
    uint32_t GetGatherType() const override { return m_gatherType; }
    bool IsNodeFlag3Set() const override { return (m_resourceNodeFlags & 8) != 0; }
    // Only bit 1 changes: flags of 7 become 5 when it is switched off. Listeners are told even if
    // the bit already had that value, so they should not take the call as proof of a change.
    void SetNodeFlag1(bool on) override {
        m_resourceNodeFlags = on ? (m_resourceNodeFlags | 2) : (m_resourceNodeFlags & ~2);
        Notify(&IGadgetNotify::OnGadgetUpdated, static_cast<IGadget*>(this));
    }
    void SetNodeFlag0(bool on) override {
        // The flags are written before the notification, because listeners may call IsUsable or
        // GetSequence in response.
        m_resourceNodeFlags = on ? (m_resourceNodeFlags | 1) : (m_resourceNodeFlags & ~1);
        Notify(&IGadgetNotify::OnGadgetUpdated, static_cast<IGadget*>(this));
    }

    // The base conditions come first and can only be narrowed here. Gather type 3 then passes
    // without further tests. Other types need a controlled character and are refused while some
    // lootable is already current.
    bool CanInteract() override {
        if (!CGadget::CanInteract())
            return false;
        if (m_gatherType == 3)
            return true;
        LootClient::IContext* loot = LootClientContext();
        // Without a loot context this test is skipped and does not block the interaction.
        if (loot && loot->GetCurrentLootable())
            return false;
        CharClient::CContext* chars = CharClientContext();
        return chars && chars->GetControlledCharacter();
    }
    uint64_t GetSequence() override {
        // With this flag set the base class decides, and the node flags have no influence.
        if (m_flags & GADGET_FLAG_BIT0)
            return CGadget::GetSequence();
        // Bits 0 and 1 must both be set for the ready sequence, and bit 2 swaps the outcome. Flags
        // of 3 give ready and 7 gives spent, while 1 gives spent and 5 gives ready.
        uint64_t token = (m_resourceNodeFlags & 3) == 3 ? GADGET_SEQUENCE_NODE_READY : GADGET_SEQUENCE_NODE_SPENT;
        if (m_resourceNodeFlags & 4)
            token = token == GADGET_SEQUENCE_NODE_READY ? GADGET_SEQUENCE_NODE_SPENT : GADGET_SEQUENCE_NODE_READY;
        return token;
    }
    // The name needs only bit 1, but use needs bits 0 and 1 together. A node with flags of 2 can
    // thus show its name without being usable.
    bool IsNameShown() override { return (m_flags & GADGET_FLAG_NAME_SHOWN) && (m_resourceNodeFlags & 2); }
    bool IsUsable() override { return (m_flags & GADGET_FLAG_USABLE) && (m_resourceNodeFlags & 3) == 3; }
    void SetFlags(const AgentOrderSetFlags& order) override {
        // The base applies the order first, so that listeners called on the next line already see
        // the new flags.
        CGadget::SetFlags(order);
        Notify(&IGadgetNotify::OnGadgetUpdated, static_cast<IGadget*>(this));
    }

private:
    uint32_t m_gatherType;
    uint8_t m_resourceNodeFlags;
};

//----------------------------------------------------------------------------

class CGadgetMeter final : public TRecordGadget<ReportMeterBehaviorData>, public IGadgetMeter {
public:
    CGadgetMeter(CContext* context, Agent::IAgentStatic* agent, const ReportMeterBehaviorData& record)
        : TRecordGadget(context, agent, record), m_progress(record.progress) {}

    IGadgetMeter* AsMeter() override { return this; }
    float GetProgress() const override { return m_progress; }
    void OnOrder(const uint8_t* data, uint32_t bytes) override {
        // The base sees every order, the progress order included, before the meter picks out its
        // own.
        CGadget::OnOrder(data, bytes);
        // The length test has to stand first, since an empty order has no data[0] to read.
        if (!bytes || data[0] != AGENT_ORDER_METER_PROGRESS)
            return;
        AgentOrderFloat order;
        // A record of the wrong size leaves the old progress in place. No listener is called on
        // success either, so whoever shows the progress has to ask for it.
        if (GadgetReadRecord(data, bytes, &order, "meter progress order"))
            m_progress = order.value;
    }

private:
    float m_progress;
};

//----------------------------------------------------------------------------

// On/off switches, levers and gates: a text for each of two states and the
// state, set by the kind's own order. Their records share one layout.
template <uint8_t ORDER, typename Record>
class TGadgetSwitch final : public TRecordGadget<Record> {
public:
    TGadgetSwitch(CContext* context, Agent::IAgentStatic* agent, const Record& record)
        : TRecordGadget<Record>(context, agent, record) {
        ReportOnOffBehaviorData fields;
        // The switch records are read through one struct, which requires the same layout. This
        // check covers the size only, so the order and types of the fields must be kept equal by
        // hand.
        static_assert(sizeof(fields) == sizeof(record));
        memcpy(&fields, &record, sizeof(fields));
        m_interactTextOn = fields.interactTextOn;
        m_interactTextOff = fields.interactTextOff;
        // Any nonzero byte counts as on and is stored as 1.
        m_isOn = fields.isOn ? 1 : 0;
    }

    uint32_t GetInteractTextId() const override {
        // A text id of 0 means that the current state has no text of its own, and the common one
        // is used. With an on text of 12 and an off text of 0, the gadget answers 12 when on and
        // the base id when off.
        const uint32_t own = m_isOn ? m_interactTextOn : m_interactTextOff;
        return own ? own : CGadget::GetInteractTextId();
    }
    void OnOrder(const uint8_t* data, uint32_t bytes) override {
        // In contrast to the meter, the switch keeps its own order to itself, and only other
        // orders, or empty ones, go on to the base.
        if (!bytes || data[0] != ORDER)
            return CGadget::OnOrder(data, bytes);
        uint8_t value;
        if (ByteOrder(data, bytes, &value))
            m_isOn = value ? 1 : 0;
    }

private:
    uint32_t m_interactTextOn = 0;
    uint32_t m_interactTextOff = 0;
    uint32_t m_isOn = 0;
};
using CGadgetOnOff = TGadgetSwitch<AGENT_ORDER_ON_OFF_IS_ON, ReportOnOffBehaviorData>;
using CGadgetLever = TGadgetSwitch<AGENT_ORDER_LEVER_ON, ReportLeverBehaviorData>;
// Open and close are the gate's on and off.
using CGadgetGate = TGadgetSwitch<AGENT_ORDER_GATE_OPEN, ReportGateBehaviorData>;

//----------------------------------------------------------------------------

class CGadgetCraftingStation final : public TRecordGadget<ReportCraftingStationBehaviorData>,
                                     public IGadgetCraftingStation {
public:
    CGadgetCraftingStation(CContext* context, Agent::IAgentStatic* agent,
                           const ReportCraftingStationBehaviorData& record)
        : TRecordGadget(context, agent, record), m_craftingStationType(record.craftingStationType) {}

    IGadgetCraftingStation* AsCraftingStation() override { return this; }
    uint32_t GetCraftingStationType() const override { return m_craftingStationType; }
    // This overload would hide the const GetGadget inherited through CGadget, which returns const
    // void*. The using declaration below keeps both visible, and the constness of the object picks
    // between them.
    IGadget* GetGadget() override { return this; }
    using CGadget::GetGadget;

private:
    uint32_t m_craftingStationType;
};

//----------------------------------------------------------------------------

constexpr uint32_t CONTAINER_LOOT_BACKED = 1;
constexpr uint32_t CONTAINER_LOOTED = 2;

class CGadgetContainer final : public TRecordGadget<ReportContainerBehaviorData>,
                               public IGadgetContainer,
                               public LootClient::IContextNotify {
public:
    CGadgetContainer(CContext* context, Agent::IAgentStatic* agent, const ReportContainerBehaviorData& record)
        : TRecordGadget(context, agent, record) {
        // The bits trade places on the way in: record bit 1 becomes state bit 0, and record bit 0
        // becomes state bit 1. A record value of 1 is stored as 2, and 2 is stored as 1, so record
        // values must not be compared with the CONTAINER constants.
        if (record.containerFlags & 2)
            m_containerState |= CONTAINER_LOOT_BACKED;
        if (record.containerFlags & 1)
            m_containerState |= CONTAINER_LOOTED;
        // Without a content context or a key id the pointer stays null.
        if (Content::IContext* content = ContentContext(); content && record.keyDataId)
            m_keyItemDef = content->GetItemDef(record.keyDataId);
        // Only a container that is loot backed and not yet looted needs to hear when looting ends.
        // This test reads m_containerState, so it must come after the flags have been translated.
        if (WaitsForLoot())
            if (LootClient::IContext* loot = LootClientContext()) {
                loot->AddNotify(this);
                m_lootRegistered = true;
            }
    }
    // Unregisters so that the loot context is not left with a pointer to a destroyed container.
    ~CGadgetContainer() override { StopLoot(); }

    IGadgetContainer* AsContainer() override { return this; }
    IGadget* GetGadget() override { return this; }
    using CGadget::GetGadget;
    const Content::IContentDef* GetKeyItemDef() const override { return m_keyItemDef; }
    bool IsLootBacked() const override { return (m_containerState & CONTAINER_LOOT_BACKED) != 0; }

    bool CanInteract() override {
        // Once a loot-backed container has been looted, the state of its lootable decides alone
        // and the base conditions are not asked. In other states the base decides.
        if ((m_containerState & 3) == 3) {
            LootClient::ILootable* lootable = Lootable();
            return lootable && lootable->GetServerState();
        }
        return CGadget::CanInteract();
    }
    bool IsUsable() override {
        if (!(m_flags & GADGET_FLAG_USABLE))
            return false;
        // A loot-backed container needs only the usable flag. The lootable tests below apply to
        // the other containers.
        if (m_containerState & CONTAINER_LOOT_BACKED)
            return true;
        LootClient::IContext* loot = LootClientContext();
        LootClient::ILootable* lootable = Lootable();
        const bool canLootNow = lootable && !lootable->IsLooting() && lootable->GetServerState() &&
                                !lootable->IsTakeAllRequested();
        // A lootable can only have been found through a loot context, so when canLootNow is true
        // there is a context to ask. The short circuit keeps loot from being used when it is null.
        return canLootNow && !loot->GetCurrentLootable();
    }
    bool IsNameShown() override {
        // IsUsable depends on the lootable, so the name can come and go without any change of the
        // flags. A shown health bar keeps the name visible even when the container cannot be used.
        return (m_flags & GADGET_FLAG_NAME_SHOWN) && (IsUsable() || (m_flags & GADGET_FLAG_HEALTH_SHOWN));
    }

    // LootClient::IContextNotify.
    void OnLootingEnded(LootClient::ILootable* lootable) override {
        // The notification is about lootables in general, so the agent id is compared to find the
        // one that belongs to this container.
        if (!lootable || lootable->GetAgentId() != GetAgent()->GetAgentId())
            return;
        // The state goes from 1 to 3, which makes CanInteract ask the lootable from now on.
        // Nothing is left to wait for, so the container unregisters, and it does so from within
        // the loot context's own callback.
        m_containerState |= CONTAINER_LOOTED;
        StopLoot();
    }
    void OnLootContextReset() override {}

private:
    bool WaitsForLoot() const { return (m_containerState & 3) == CONTAINER_LOOT_BACKED; }
    LootClient::ILootable* Lootable() const {
        // Looked up anew on each call and not cached, so no pointer to a lootable can outlast it
        // here.
        LootClient::IContext* loot = LootClientContext();
        return loot ? loot->FindLootableByAgent(GetAgent()->GetAgentId()) : nullptr;
    }
    void StopLoot() {
        if (!m_lootRegistered)
            return;
        // Clearing the mark first makes a second call do nothing. That happens when looting has
        // ended and the destructor runs later.
        m_lootRegistered = false;
        if (LootClient::IContext* loot = LootClientContext())
            loot->RemoveNotify(this);
    }

    uint32_t m_containerState = 0;
    const Content::IContentDef* m_keyItemDef = nullptr;
    bool m_lootRegistered = false;
};

//----------------------------------------------------------------------------

class CGadgetResShrine final : public CGadget {
public:
    CGadgetResShrine(CContext* context, Agent::IAgentStatic* agent, const ReportBehaviorData& record)
        : CGadget(context, agent) {
        ApplyCommon(record);
    }
    bool IsHealthShown() override { return !Spent() && CGadget::IsHealthShown(); }
    bool IsNameShown() override { return !Spent() && CGadget::IsNameShown(); }

private:
    // Asks the agent for its sequence directly, not through the virtual GetSequence of the gadget.
    // A spent shrine hides both its health and its name, whatever the flags say.
    bool Spent() { return StaticAgent()->GetSequence() == GADGET_SEQUENCE_NODE_SPENT; }
};

// Adds nothing to the base except making its constructor and ApplyCommon available to the creation
// code. It serves the types that have no class of their own.
class CGadgetPlain final : public CGadget {
public:
    CGadgetPlain(CContext* context, Agent::IAgentStatic* agent, const ReportBehaviorData& record)
        : CGadget(context, agent) {
        ApplyCommon(record);
    }
};

//----------------------------------------------------------------------------

constexpr uint32_t REGION_CYLINDER = 0;
constexpr uint32_t REGION_POLYGON = 1;
// The state at creation. Until a region arrives, AsCylinder and AsPoly both return null.
constexpr uint32_t REGION_NONE = 2;

// One object plays both region shapes, and m_regionKind decides which of the two interfaces it
// hands out. A caller should ask again after a region change, because a pointer kept from before
// still points here but describes the wrong shape.
class CGadgetCapturePoint final : public TRecordGadget<ReportCapturePointBehaviorData>,
                                  public IGadgetCapturePoint,
                                  public IGadgetCapturePointPoly,
                                  public IGadgetCapturePointCylinder,
                                  public CGadgetCapturePointBase {
public:
    CGadgetCapturePoint(CContext* context, Agent::IAgentStatic* agent, const ReportCapturePointBehaviorData& record)
        : TRecordGadget(context, agent, record),
          m_capturePointFlags(record.capturePointFlags),
          m_teamColor(record.teamColor),
          m_tripwirePosition{record.tripwirePosition[0], record.tripwirePosition[1]} {
        m_points.SetGrowStep(32);
    }

    IGadgetCapturePoint* AsCapturePoint() override { return this; }
    IGadgetCapturePointCylinder* AsCylinder() override { return m_regionKind == REGION_CYLINDER ? this : nullptr; }
    IGadgetCapturePointPoly* AsPoly() override { return m_regionKind == REGION_POLYGON ? this : nullptr; }
    uint32_t GetTeamColor() const override { return m_teamColor; }
    Vec2& GetTripwirePosition(Vec2& out) const override {
        // The position from the record counts only for a point that was never attached. Otherwise
        // it follows the attached agent, and if that agent has gone it falls back to the gadget's
        // own agent.
        if (!WasAttached()) {
            out = m_tripwirePosition;
            return out;
        }
        Agent::IAgent* attach = GetAttachAgent();
        const Vec3 body = GadgetAgentBodyPosition(attach ? attach : GetAgent());
        out = Vec2{body.x, body.y};
        return out;
    }
    bool IsCapturePointFlag0Set() const override { return (m_capturePointFlags & 1) != 0; }

    // The polygon.
    uint32_t GetPointCount() const override { return m_points.Count(); }
    const Vec2* GetPoints() const override { return m_points.Ptr(); }
    // Both region kinds keep their height range in the same two floats.
    Vec2& GetHeightRange(Vec2& out) const override {
        // Only a cylinder follows its attached agent. A polygon, or a cylinder without a reachable
        // agent, reports the stored heights as they are.
        Agent::IAgent* attach = m_regionKind == REGION_CYLINDER ? GetAttachAgent() : nullptr;
        if (!attach) {
            out = Vec2{m_heightLow, m_heightHigh};
            return out;
        }
        const float z = GadgetAgentBodyPosition(attach).z;
        // The difference of the stored heights is applied both below and above the agent's body.
        // Stored heights of 0 and 100 with the body at z 250 give a range from 150 to 350.
        const float d = m_heightHigh - m_heightLow;
        out = Vec2{z - d, z + d};
        return out;
    }
    float GetRadius() const override { return m_radius; }

    void SetCylinder(float radius, float heightLow, float heightHigh) override {
        // Drops the points of an earlier polygon, so that GetPointCount does not report them for a
        // cylinder.
        m_points.SetCount(0);
        m_regionKind = REGION_CYLINDER;
        m_radius = radius;
        m_heightLow = heightLow;
        m_heightHigh = heightHigh;
        // Comes last, so that listeners read a complete region and not a mix of old and new
        // values.
        Notify(&IGadgetNotify::OnCapturePointRegionChanged, static_cast<IGadget*>(this));
    }
    void SetPolygon(const Vec2* points, uint32_t count, float heightLow, float heightHigh) override {
        m_points.SetCount(0);
        // The array was emptied just before, so the new points replace the old ones. A polygon has
        // no radius, and the value of an earlier cylinder is cleared below.
        m_points.AddArray(points, count);
        m_regionKind = REGION_POLYGON;
        m_radius = 0.0f;
        m_heightLow = heightLow;
        m_heightHigh = heightHigh;
        Notify(&IGadgetNotify::OnCapturePointRegionChanged, static_cast<IGadget*>(this));
    }

    void OnOrder(const uint8_t* data, uint32_t bytes) override {
        CGadget::OnOrder(data, bytes);
        if (!bytes)
            return;
        // Notify deduces its argument types, so the conversion to IGadget* is made once here for
        // the calls below.
        IGadget* self = this;
        uint8_t color;
        switch (data[0]) {
        case AGENT_ORDER_CAPTURE_POINT_RADIUS_HIDE:
            // This order has no payload, so a single byte, the order code, is the only valid
            // length.
            if (bytes == 1)
                Notify(&IGadgetNotify::OnCapturePointRadiusHide, self);
            else
                LogPrintf(LOG_ERROR, "Gadget: radius-hide order of %u bytes dropped (m_dataBytes == sizeof(T))",
                          bytes);
            break;
        case AGENT_ORDER_CAPTURE_POINT_RADIUS_SHOW:
            if (ByteOrder(data, bytes, &color)) {
                // The color is stored before the call, so the argument and GetTeamColor agree for
                // listeners. A malformed order changes nothing and notifies no one.
                m_teamColor = color;
                Notify(&IGadgetNotify::OnCapturePointRadiusShow, self, m_teamColor);
            }
            break;
        case AGENT_ORDER_CAPTURE_POINT_RADIUS_UPDATE:
            if (ByteOrder(data, bytes, &color)) {
                m_teamColor = color;
                Notify(&IGadgetNotify::OnCapturePointRadiusUpdate, self, m_teamColor);
            }
            break;
        default:
            break;
        }
    }

private:
    uint32_t m_capturePointFlags;
    uint32_t m_regionKind = REGION_NONE;
    uint32_t m_teamColor;
    Vec2 m_tripwirePosition;
    float m_radius = 0.0f;
    float m_heightLow = 0.0f;
    float m_heightHigh = 0.0f;
    TFArray<Vec2> m_points;
};

//----------------------------------------------------------------------------

const Content::CEffectDef* EffectDefOf(uint32_t effectDataId) {
    Content::IContext* content = ContentContext();
    // Null stands for a missing content context as well as for a failed cast, and the callers skip
    // such entries.
    return content ? Content::ContentDefCast<Content::CEffectDef>(content->GetEffectDef(effectDataId)) : nullptr;
}

class CGadgetPropBoss final : public CGadget, public IGadgetPropBoss, public CGadgetPropBossBase {
public:
    CGadgetPropBoss(CContext* context, Agent::IAgentStatic* agent, const ReportBehaviorData& record)
        : CGadget(context, agent) {
        ApplyCommon(record);
        m_attackTargets.SetGrowStep(64);
        m_substates.SetGrowStep(10);
    }
    ~CGadgetPropBoss() override {
        // Undoes the preloads entry by entry. An effect that appears in two substates was
        // preloaded twice and is released twice, so duplicates must not be filtered on one side
        // only.
        EffectClient::IContext* effects = EffectClientContext();
        for (const PropBossSubstate& substate : m_substates)
            for (const PropBossEffectEntry& entry : substate.effects)
                if (const Content::CEffectDef* def = EffectDefOf(entry.effectDataId); def && effects)
                    effects->Unpreload(def);
        // Detach has to take the target out of this list, or the loop would not end. The loop
        // starts from the front again each time because removal changes the positions.
        while (m_attackTargets.Count())
            m_attackTargets[0]->Detach();
    }

    IGadgetPropBoss* AsPropBoss() override { return this; }
    IGadgetAttackTarget* GetNextAttackTarget(uint32_t& index) override {
        // Start with an index of 0 and pass the same variable until null comes back. A null entry
        // would end the walk early, and removing a target during the walk can make it miss
        // another.
        if (index >= m_attackTargets.Count() || !m_attackTargets[index])
            return nullptr;
        return m_attackTargets[index++];
    }
    const PropBossSubstate* GetCurrentSubstate() const override {
        if (m_currentSubstate == GADGET_SUBSTATE_NONE)
            return nullptr;
        // The lower bound is only the first entry that is not smaller, so equality has to be
        // checked. With substates 1, 3 and 5 and a current value of 4, it lands on 5 and the
        // answer is null. The pointer returned otherwise refers into the array, so it should not
        // be kept across AddSubstate.
        const uint32_t at = LowerBound(m_currentSubstate);
        return at < m_substates.Count() && m_substates[at].substateIndex == m_currentSubstate ? &m_substates[at]
                                                                                                : nullptr;
    }

    void AddSubstate(uint32_t substateIndex, const PropBossEffectEntry* entries, uint32_t count) override {
        PropBossSubstate substate;
        substate.substateIndex = substateIndex;
        substate.effects.SetGrowStep(16);
        substate.effects.AddArray(entries, count);
        // Inserting at the lower bound keeps the array sorted, which the search relies on. A
        // repeated index goes in front of the existing one, so the newest entry is the one found.
        // The substate is moved from here, which is why the loop below reads the caller's entries.
        m_substates.InsertAt(std::move(substate), LowerBound(substateIndex));
        EffectClient::IContext* effects = EffectClientContext();
        for (uint32_t i = 0; i < count; ++i)
            if (const Content::CEffectDef* def = EffectDefOf(entries[i].effectDataId); def && effects)
                effects->Preload(def);
    }
    // The list does not own its targets and does not check for duplicates.
    void AddAttackTarget(CGadgetAttackTarget* target) override { m_attackTargets.Add(target); }
    bool RemoveAttackTarget(CGadgetAttackTarget* target) override {
        for (uint32_t i = 0; i < m_attackTargets.Count(); ++i)
            if (m_attackTargets[i] == target) {
                // The order of the list is not kept, which is fine since nothing here searches it
                // by order. Returning at once avoids going on with an index that may now hold
                // another target.
                m_attackTargets.DeleteUnordered(i);
                return true;
            }
        return false;
    }

    void OnOrder(const uint8_t* data, uint32_t bytes) override {
        CGadget::OnOrder(data, bytes);
        if (!bytes || data[0] != AGENT_ORDER_PROP_BOSS_SET_SUBSTATE)
            return;
        uint8_t value;
        if (!ByteOrder(data, bytes, &value))
            return;
        // The value is taken even if no such substate was added. Listeners are still told, and
        // GetCurrentSubstate then returns null.
        m_currentSubstate = value;
        Notify(&IGadgetNotify::OnPropBossSubstateChanged, static_cast<IGadget*>(this));
    }

private:
    uint32_t LowerBound(uint32_t substateIndex) const {
        // Entries before lo are smaller than the wanted index, and entries from hi on are not. For
        // 1, 3, 5 and a wanted 4, mid 1 moves lo to 2, mid 2 moves hi to 2, and the result is 2.
        // An empty array gives 0.
        uint32_t lo = 0, hi = m_substates.Count();
        while (lo < hi) {
            const uint32_t mid = lo + (hi - lo) / 2;
            if (m_substates[mid].substateIndex < substateIndex)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo;
    }

    TFArray<CGadgetAttackTarget*> m_attackTargets;
    TFArray<PropBossSubstate> m_substates;
    uint8_t m_currentSubstate = GADGET_SUBSTATE_NONE;
};

// Ties a class to the record it is built from. The size is checked before anything is allocated,
// so a bad record costs nothing but the log line. The record lives on the stack here, so
// constructors must copy what they want to keep.
template <typename T, typename Record>
CGadget* Make(CContext* context, Agent::IAgentStatic* agent, const uint8_t* data, uint32_t bytes) {
    Record record;
    if (!GadgetReadRecord(data, bytes, &record, "gadget creation record"))
        return nullptr;
    return MEM_NEW(MEM_ARENA_DEFAULT, GADGET_MEM_CATEGORY, T)(context, agent, record);
}

}  // namespace

// Each type number must be paired with the matching record. A wrong pairing usually shows up as a
// size error, but the records for gate, lever and on/off have equal sizes, so a mix-up among those
// would go unnoticed.
CGadget* GadgetCreate(CContext* context, Agent::IAgentStatic* agent, uint32_t gadgetType, const uint8_t* data,
                      uint32_t bytes) {
    switch (gadgetType) {
    case GADGET_TYPE_CAPTURE_POINT:
        return Make<CGadgetCapturePoint, ReportCapturePointBehaviorData>(context, agent, data, bytes);
    case GADGET_TYPE_CONTAINER:
        return Make<CGadgetContainer, ReportContainerBehaviorData>(context, agent, data, bytes);
    case GADGET_TYPE_CRAFTING_STATION:
        return Make<CGadgetCraftingStation, ReportCraftingStationBehaviorData>(context, agent, data, bytes);
    case GADGET_TYPE_GATE:
        return Make<CGadgetGate, ReportGateBehaviorData>(context, agent, data, bytes);
    case GADGET_TYPE_LEVER:
        return Make<CGadgetLever, ReportLeverBehaviorData>(context, agent, data, bytes);
    case GADGET_TYPE_METER:
        return Make<CGadgetMeter, ReportMeterBehaviorData>(context, agent, data, bytes);
    case GADGET_TYPE_ON_OFF:
        return Make<CGadgetOnOff, ReportOnOffBehaviorData>(context, agent, data, bytes);
    case GADGET_TYPE_PROP_BOSS:
        // Prop boss and shrine have no fields of their own at creation. The substates and attack
        // targets of a boss are added later through its setters.
        return Make<CGadgetPropBoss, ReportBehaviorData>(context, agent, data, bytes);
    case GADGET_TYPE_RES_SHRINE:
        return Make<CGadgetResShrine, ReportBehaviorData>(context, agent, data, bytes);
    case GADGET_TYPE_RESOURCE_NODE:
        return Make<CGadgetResourceNode, ReportResourceNodeBehaviorData>(context, agent, data, bytes);
    case GADGET_TYPE_TURRET:
        return Make<CGadgetTurret, ReportTurretBehaviorData>(context, agent, data, bytes);
    default:
        // An unknown type is not an error. It becomes a plain gadget, provided that its record has
        // exactly the common size.
        return Make<CGadgetPlain, ReportBehaviorData>(context, agent, data, bytes);
    }
}

}  // namespace GadgetClient
