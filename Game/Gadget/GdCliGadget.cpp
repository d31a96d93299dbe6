/*
 * Runs a gadget's life between the server's records and the observers on the client. A creation
 * record fills the common state and, if it gives a positive maximum, creates a health meter and a
 * buff manager; later orders arrive as agent signals or sequence behaviors, are checked for size,
 * change the state and are passed on to observers. Attack targets listen to their owner's health
 * meter and relay its events to their own observers. A gadget with a skill-challenge bit also
 * follows the controlled player's skill manager to keep a marker up to date. Ownership runs from
 * the context to the gadget to its meter and buffs, and observers are only borrowed, so the order
 * of the destructors matters.
 */
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Agent/AgentWorld.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Gadget/GdCliInt.h"
#include "Game/Mission/MissionContext.h"

#include <cmath>

namespace GadgetClient {

namespace {

// Copies a server text into a buffer of `chars`, cut and terminated.
void CopyText(wchar* dest, uint32_t chars, const wchar* source) {
    // The size counts the terminator and must be at least 1. With a size of 4, "abcdef" becomes
    // "abc"; a null source gives an empty text.
    uint32_t i = 0;
    if (source)
        for (; i + 1 < chars && source[i]; ++i)
            dest[i] = source[i];
    dest[i] = 0;
}

// Id 0 means "no agent" in the records and orders, so it is answered without a lookup.
Agent::IAgent* AgentOrNull(AgentId agentId) {
    return agentId ? AgentGet(agentId) : nullptr;
}

// Null for skill 0 and while there is no content context, so observers that receive the definition
// must accept null.
const Content::IContentDef* SkillDefOf(uint32_t skillId) {
    Content::IContext* content = ContentContext();
    return skillId && content ? content->GetSkill(skillId) : nullptr;
}

// The output may be used only when this returns true; the text names the record kind for
// GadgetReadRecord.
template <typename T>
bool ReadOrder(const uint8_t* data, uint32_t bytes, T* out) {
    return GadgetReadRecord(data, bytes, out, "agent order");
}

}  // namespace

//----------------------------------------------------------------------------
// Health meter

CHealth::CHealth(IGadget* owner, float curr, float max, float rate) : m_owner(owner) {
    // One time is used for all three values, so that the rate counts from the same moment at which
    // the current value was set.
    const uint32_t now = TimeGetMs();
    GdHealthSetMax(m_value, max, now);
    GdHealthSetCurr(m_value, curr, now);
    GdHealthSetRate(m_value, rate, now);
}

// The owner pointer is still passed on here, but its gadget may be in the middle of its own
// destructor, so observers should use it to let go and for little else.
CHealth::~CHealth() {
    m_notifyList.ForEach(&IHealthNotify::OnHealthDestroyed, m_owner);
    // Observers that did not unregister are forgotten with the meter.
    while (!m_notifyList.IsEmpty())
        m_notifyList.Erase(m_notifyList.Head());
}

// Worked out for the time of the call from the stored value, so two reads can differ without any
// order in between and without a notification.
float CHealth::GetValueCurr() const {
    return GdHealthValueAt(m_value, TimeGetMs());
}

// Adding the same observer twice has no effect, so a single RemoveNotify is enough to end the
// calls.
void CHealth::AddNotify(IHealthNotify* notify) {
    if (!m_notifyList.Find(notify).IsValid())
        m_notifyList.InsertAfter(notify, nullptr);
}

void CHealth::RemoveNotify(IHealthNotify* notify) {
    m_notifyList.Remove(notify);
}

// Observers get the value as it was passed in, not one read back from the meter, and they are
// called even if it is the same as before.
void CHealth::SetCurr(float value) {
    GdHealthSetCurr(m_value, value, TimeGetMs());
    m_notifyList.ForEach(&IHealthNotify::OnHealthCurrChanged, m_owner, value);
}

void CHealth::SetMax(float value) {
    GdHealthSetMax(m_value, value, TimeGetMs());
    m_notifyList.ForEach(&IHealthNotify::OnHealthMaxChanged, m_owner, value);
}

void CHealth::SetRate(float rate) {
    GdHealthSetRate(m_value, rate, TimeGetMs());
    m_notifyList.ForEach(&IHealthNotify::OnHealthRateChanged, m_owner, rate);
}

// Reports a single hit or heal and leaves the stored value as it is; the new current value comes
// with an order of its own.
void CHealth::NotifyAdjust(float delta, const Content::IContentDef* skillDef, Agent::IAgent* source,
                           Agent::IAgent* proxy) {
    m_notifyList.ForEach(&IHealthNotify::OnHealthAdjust, m_owner, delta, skillDef, source, proxy);
}

//----------------------------------------------------------------------------
// Attack target

CGadgetAttackTarget::CGadgetAttackTarget(CContext* context, Agent::IAgentStatic* agent,
                                         const ReportAttackTargetBehaviorData& data, CGadget* owner)
    : m_context(context), m_agent(agent), m_attachBone(0), m_flags(data.active ? 1 : 0), m_owner(owner) {
    // The owner must have a health meter, which the factory ensures by accepting only combatants.
    m_owner->GetHealthMeter()->AddNotify(this);
    // Bit 1 is the active state and bit 2 records the registration with the owner's meter: an
    // active target starts with flags 3, an inactive one with 2.
    m_flags |= 2;
    if (m_owner->IsPropBoss())
        if (auto* boss = dynamic_cast<CGadgetPropBossBase*>(m_owner))
            boss->AddAttackTarget(this);
    m_attachBone = data.attachBone;
}

CGadgetAttackTarget::~CGadgetAttackTarget() {
    Detach();
    while (!m_notifyList.IsEmpty())
        m_notifyList.Erase(m_notifyList.Head());
}

// Cuts both links to the owner, the meter registration and the boss's target list, then clears the
// pointer. A second call returns at once, so the destructor can call it whether or not the owner
// has already gone.
void CGadgetAttackTarget::Detach() {
    if (!m_owner)
        return;
    if (IsRegistered()) {
        m_owner->GetHealthMeter()->RemoveNotify(this);
        m_flags &= ~2u;
    }
    if (m_owner->IsPropBoss())
        if (auto* boss = dynamic_cast<CGadgetPropBossBase*>(m_owner))
            if (!boss->RemoveAttackTarget(this))
                LogPrintf(LOG_ERROR, "Gadget: Attack target not found.");
    m_owner = nullptr;
}

IGadget* CGadgetAttackTarget::GetOwner() const {
    return m_owner;
}

// The place is that of the target's own agent, not of the owner gadget.
Vec3& CGadgetAttackTarget::GetPosition(Vec3& out) const {
    out = GadgetAgentBodyPosition(m_agent);
    return out;
}

void CGadgetAttackTarget::AddNotify(IHealthNotify* notify) {
    if (!m_notifyList.Find(notify).IsValid())
        m_notifyList.InsertAfter(notify, nullptr);
}

void CGadgetAttackTarget::RemoveNotify(IHealthNotify* notify) {
    m_notifyList.Remove(notify);
}

void CGadgetAttackTarget::OnHealthAdjust(IGadget* gadget, float delta, const Content::IContentDef* skillDef,
                                         Agent::IAgent* sourceAgent, Agent::IAgent* proxyAgent) {
    // An owner can have several targets on the same meter. An adjustment names the struck one by
    // its proxy agent, so just that target relays it; with a null proxy none does. The other
    // health events concern the owner as a whole and are relayed without this test.
    if (proxyAgent && proxyAgent == static_cast<Agent::IAgent*>(m_agent))
        m_notifyList.ForEach(&IHealthNotify::OnHealthAdjust, gadget, delta, skillDef, sourceAgent, proxyAgent);
}

void CGadgetAttackTarget::OnHealthCurrChanged(IGadget* gadget, float valueCurr) {
    m_notifyList.ForEach(&IHealthNotify::OnHealthCurrChanged, gadget, valueCurr);
}

void CGadgetAttackTarget::OnHealthMaxChanged(IGadget* gadget, float valueMax) {
    m_notifyList.ForEach(&IHealthNotify::OnHealthMaxChanged, gadget, valueMax);
}

void CGadgetAttackTarget::OnHealthRateChanged(IGadget* gadget, float valueRate) {
    m_notifyList.ForEach(&IHealthNotify::OnHealthRateChanged, gadget, valueRate);
}

void CGadgetAttackTarget::OnHealthDestroyed(IGadget* gadget) {
    // The owner's meter field is still set at this point, because the gadget clears it only after
    // the meter's destructor has returned. Clearing bit 2 keeps Detach from removing the observer
    // a second time.
    if (IsRegistered() && m_owner) {
        m_owner->GetHealthMeter()->RemoveNotify(this);
        m_flags &= ~2u;
    }
    m_notifyList.ForEach(&IHealthNotify::OnHealthDestroyed, gadget);
    // The owner goes with its meter: it is not used afterwards.
    if (m_owner && !m_owner->IsPropBoss())
        m_owner = nullptr;
}

void CGadgetAttackTarget::OnAgentCreated() {
    m_context->OnAttackTargetCreated(this);
}

// The context deletes this object during the call, so nothing may follow it here.
void CGadgetAttackTarget::OnAgentDestroy() {
    m_context->OnAttackTargetDeleted(this);
}

// An order can come with a signal or with a sequence change; both lead to the same handler, and
// the other arguments are not used.
void CGadgetAttackTarget::OnSignal(uint32_t, const AgentBehavior* behavior) {
    OnOrder(behavior);
}

void CGadgetAttackTarget::OnSequenceSet(uint32_t, uint32_t, uint32_t, const AgentBehavior* behavior) {
    OnOrder(behavior);
}

void CGadgetAttackTarget::OnOrder(const AgentBehavior* behavior) {
    // A behavior of any other size is ignored without a log line, as is any order but the active
    // switch.
    if (!behavior || behavior->byteCount != sizeof(AgentOrderByte))
        return;
    AgentOrderByte order;
    memcpy(&order, AgentBehaviorGetData(behavior), sizeof(order));
    if (order.order != AGENT_ORDER_SET_ATTACK_TARGET_ACTIVE)
        return;
    // Only bit 1 changes: flags 2 with value 1 become 3, and flags 3 with value 0 become 2.
    // Observers are told even if the state was already the same.
    m_flags = order.value ? (m_flags | 1u) : (m_flags & ~1u);
    m_context->OnAttackTargetActiveChanged(this);
}

//----------------------------------------------------------------------------
// Gadget

CGadget::CGadget(CContext* context, Agent::IAgentStatic* agent)
    : m_context(context), m_agent(agent), m_type(GadgetTypeOfAgent(agent)) {}

// Outside registrations are ended first, then observers are told while meter and buffs still
// exist, then the lists are emptied, and only then do the owned parts go. Deleting the meter
// earlier would let an observer of OnGadgetDestroyed or OnCombatantDestroyed reach freed memory.
CGadget::~CGadget() {
    CharClient::CContext* chars = CharClientContext();
    // The character context may have gone before the gadget; in that case there is nothing left to
    // unregister from.
    if (m_charRegistered && chars)
        chars->RemoveNotify(this);
    m_charRegistered = false;
    DetachSkillMgr();
    m_notifyList.ForEach(&IGadgetNotify::OnGadgetDestroyed, static_cast<IGadget*>(this));
    if (IsCombatant()) {
        m_combatantNotifyList.ForEach(&CombatClient::ICombatantNotify::OnCombatantDestroyed,
                                      static_cast<CombatClient::ICombatant*>(this));
    }
    // Observers that did not remove themselves are forgotten with the gadget.
    while (!m_combatantNotifyList.IsEmpty())
        m_combatantNotifyList.Erase(m_combatantNotifyList.Head());
    while (!m_notifyList.IsEmpty())
        m_notifyList.Erase(m_notifyList.Head());
    if (m_healthMeter) {
        CHealth* meter = m_healthMeter;
        MemDelete(meter);
        // Cleared after the deletion on purpose: attack targets called from the meter's destructor
        // fetch the meter through this gadget.
        m_healthMeter = nullptr;
    }
    if (m_buffMgr) {
        CombatClient::CBuffMgr* buffs = m_buffMgr;
        MemDelete(buffs);
        m_buffMgr = nullptr;
    }
    m_attachAgent.Set(nullptr);
}

void CGadget::ApplyCommon(const ReportBehaviorData& data) {
    m_attachAgentId = data.attachAgentId;
    // The raw id is kept beside the handle, but GetAttachAgentId reads the handle, so an id
    // without a living agent is reported as 0.
    m_attachAgent.Set(AgentOrNull(data.attachAgentId));
    m_clientFlags = data.clientFlags;
    m_flags = data.flags;
    m_interactRadius = data.interactRadius;
    m_interactText = data.interactText;
    m_animTimeMs = data.animTimeMs;
    for (uint32_t i = 0; i < GADGET_TEXT_NAME_CHARS; ++i)
        m_textName[i] = data.textName[i];
    // The record's text need not end in a terminator when it uses all its characters, so the
    // member has one extra place for it.
    m_textName[GADGET_TEXT_NAME_CHARS] = 0;
    const float curr = data.healthCurr, max = data.healthMax, rate = data.healthRate;
    // A maximum of 0 means a gadget without health, which gets neither meter nor buffs and has its
    // health orders dropped. An existing meter is kept if this runs again.
    if (max > 0.0f && !m_healthMeter) {
        m_healthMeter = MEM_NEW(MEM_ARENA_DEFAULT, GADGET_MEM_CATEGORY, CHealth)(static_cast<IGadget*>(this), curr,
                                                                                max, rate);
        m_buffMgr = MEM_NEW(MEM_ARENA_DEFAULT, GADGET_MEM_CATEGORY, CombatClient::CBuffMgr)(
            static_cast<CombatClient::ICombatant*>(this));
    }
}

// Each test can only refuse. With GADGET_FLAG_NEEDS_CLIENT_FLAG set and client flags 0 the answer
// is false; once SetClientFlag(true) has set bit 1, that test passes and the bit-5 test decides.
bool CGadget::CanInteract() {
    if (!IsUsable() || (m_flags & GADGET_FLAG_NO_INTERACT))
        return false;
    if ((m_flags & GADGET_FLAG_NEEDS_CLIENT_FLAG) && !(m_clientFlags & 1))
        return false;
    if ((m_flags & GADGET_FLAG_BIT5) && !MissionHasPlayerFlag10())
        return false;
    return true;
}

// Null for text id 0, so callers can tell "no text" from an encoded one.
const wchar* CGadget::GetInteractText() const {
    const uint32_t textId = GetInteractTextId();
    return textId ? TextEncodeId(textId) : nullptr;
}

uint64_t CGadget::GetSequence() {
    return m_agent->GetSequence();
}

AgentId CGadget::GetAttachAgentId() const {
    Agent::IAgent* agent = m_attachAgent.Get();
    return agent ? agent->GetAgentId() : 0;
}

// Callers must ask IsCombatant first; the same holds for GetHealth, which also needs the meter.
CombatClient::ICombatant* CGadget::GetCombatant() {
    ASSERTMSG(IsCombatant(), "IsCombatant()");
    return this;
}

// The offset from SetUpdate is added to the agent's base. An agent at z 30 with height 2 and an
// offset of 5 gives 30 - 1 + 5 = 34.
Vec3& CGadget::GetPosition(Vec3& out) const {
    const Vec3 base = GadgetAgentBasePosition(m_agent);
    out = Vec3{base.x + m_positionOffset[0], base.y + m_positionOffset[1], base.z + m_positionOffset[2]};
    return out;
}

IHealth* CGadget::GetHealth() const {
    ASSERTMSG(IsCombatant() && m_healthMeter, "IsCombatant() && m_healthMeter");
    return m_healthMeter;
}

// A name set by SetUpdate wins over the agent's own. The buffer must hold GADGET_NAME_CHARS and is
// filled, yet the pointer returned is then the member, whose text changes with the next update;
// callers that keep the name should keep the buffer.
const wchar* CGadget::GetName(wchar* out) const {
    if (m_name[0]) {
        CopyText(out, GADGET_NAME_CHARS, m_name);
        return m_name;
    }
    return m_agent->GetName(out, GADGET_NAME_CHARS);
}

uint64_t CGadget::GetCreationToken() const {
    return m_agent->GetStaticKey();
}

uint64_t CGadget::GetPropId() const {
    return m_agent->GetPropId();
}

bool CGadget::IsAlive() const {
    // The limit is one full point: a value of 0.5 counts as dead. Testing IsCombatant first keeps
    // a gadget without a meter from being dereferenced.
    return IsCombatant() && m_healthMeter->GetValueCurr() >= 1.0f;
}

void CGadget::NotifyCombatEvent(uint32_t event, uint32_t value) {
    Notify(&IGadgetNotify::OnGadgetCombatEvent, static_cast<IGadget*>(this), event, value);
}

void CGadget::AddNotify(IGadgetNotify* notify) {
    if (!m_notifyList.Find(notify).IsValid())
        m_notifyList.InsertAfter(notify, nullptr);
}

void CGadget::RemoveNotify(IGadgetNotify* notify) {
    m_notifyList.Remove(notify);
}

// The order replaces the whole flag word, so bits it leaves out are cleared.
void CGadget::SetFlags(const AgentOrderSetFlags& order) {
    m_flags = order.flags;
    Notify(&IGadgetNotify::OnGadgetFlagsChanged, static_cast<IGadget*>(this));
}

// The first byte selects the order, and the size must fit that order before anything is changed.
// Orders of a single byte are checked in place, the others by ReadOrder. An unknown code is
// ignored without a log line.
void CGadget::OnOrder(const uint8_t* data, uint32_t bytes) {
    if (!bytes || !data)
        return;
    IGadget* self = this;
    switch (data[0]) {
    case AGENT_ORDER_ANIM_LOOP_BREAK:
        if (bytes == 1)
            Notify(&IGadgetNotify::OnGadgetAnimLoopBreak, self);
        else
            LogPrintf(LOG_ERROR, "Gadget: anim-loop-break order of %u bytes dropped (m_dataBytes == sizeof(T))",
                      bytes);
        break;
    case AGENT_ORDER_ATTACH_TO_AGENT: {
        AgentOrderAttachToAgent order;
        // A failed read keeps the old attachment. Agent 0 detaches, since AgentOrNull turns it
        // into null.
        if (ReadOrder(data, bytes, &order)) {
            m_attachAgentId = order.agentId;
            m_attachAgent.Set(AgentOrNull(order.agentId));
        }
        break;
    }
    case AGENT_ORDER_BEGIN_DESTROY:
        if (bytes != 1) {
            LogPrintf(LOG_ERROR, "Gadget: begin-destroy order of %u bytes dropped (m_dataBytes == sizeof(T))", bytes);
            break;
        }
        // The attachment is dropped before the notification, so observers already see a detached
        // gadget. The gadget itself lives on until its agent is destroyed.
        m_attachAgentId = 0;
        m_attachAgent.Set(nullptr);
        Notify(&IGadgetNotify::OnGadgetBeginDestroy, self);
        break;
    case AGENT_ORDER_DAMAGE: {
        AgentOrderDamage order;
        // Damage is only reported here; the health meter changes through the health orders alone.
        if (ReadOrder(data, bytes, &order))
            Notify(&IGadgetNotify::OnGadgetDamage, self, order.damage, SkillDefOf(order.skillId),
                   AgentOrNull(order.sourceAgentId), order.damageType, order.damageFlags, order.weaponType);
        break;
    }
    case AGENT_ORDER_GUILD: {
        AgentOrderGuild order;
        // Observers get a pointer into the local order, valid during the call only, so they must
        // copy the bytes to keep them.
        if (ReadOrder(data, bytes, &order))
            Notify(&IGadgetNotify::OnGadgetGuildChanged, static_cast<const uint8_t*>(order.guildGuid));
        break;
    }
    case AGENT_ORDER_HEALTH_ADJUST:
    case AGENT_ORDER_HEALTH_CURR:
    case AGENT_ORDER_HEALTH_MAX:
    case AGENT_ORDER_HEALTH_RATE: {
        // Tested once for all four health orders, since each of them uses the meter below.
        if (!m_healthMeter) {
            LogPrintf(LOG_ERROR, "Gadget: health order %u for agent %u, which has no health; dropped (m_healthMeter)",
                      data[0], m_agent->GetAgentId());
            break;
        }
        if (data[0] == AGENT_ORDER_HEALTH_ADJUST) {
            AgentOrderHealthAdjust order;
            if (ReadOrder(data, bytes, &order))
                m_healthMeter->NotifyAdjust(order.delta, SkillDefOf(order.skillId), AgentOrNull(order.sourceAgentId),
                                            AgentOrNull(order.proxyAgentId));
        } else if (data[0] == AGENT_ORDER_HEALTH_RATE) {
            AgentOrderHealthRate order;
            if (ReadOrder(data, bytes, &order)) {
                // The current value is set last, so the meter ends with the number the server
                // sent, whatever the rate change did to the old one. Observers get two calls,
                // first the rate and then the value.
                m_healthMeter->SetRate(order.valueRate);
                m_healthMeter->SetCurr(order.valueCurr);
            }
        } else {
            // The value and maximum orders share one layout, a single float after the code, so one
            // read serves both.
            AgentOrderFloat order;
            if (!ReadOrder(data, bytes, &order))
                break;
            if (data[0] == AGENT_ORDER_HEALTH_CURR)
                m_healthMeter->SetCurr(order.value);
            else
                m_healthMeter->SetMax(order.value);
        }
        break;
    }
    case AGENT_ORDER_INIT_ANIM:
        if (bytes == 1)
            Notify(&IGadgetNotify::OnGadgetUpdated, self);
        else
            LogPrintf(LOG_ERROR, "Gadget: init-anim order of %u bytes dropped (m_dataBytes == sizeof(T))", bytes);
        break;
    case AGENT_ORDER_SET_FLAGS: {
        AgentOrderSetFlags order;
        if (ReadOrder(data, bytes, &order))
            SetFlags(order);
        break;
    }
    default:
        break;
    }
}

void CGadget::SetAttitude(uint32_t attitude) {
    m_attitude = attitude;
    Notify(&IGadgetNotify::OnGadgetAttitudeChanged, static_cast<IGadget*>(this));
}

// Changes just bit 1, the one CanInteract tests, and tells no observer.
void CGadget::SetClientFlag(bool on) {
    m_clientFlags = on ? (m_clientFlags | 1u) : (m_clientFlags & ~1u);
}

// Sets the values silently, whereas SetAttitude raises a notification for the same field.
void CGadget::SetUpdate(uint32_t attitude, const float offset[3], uint32_t level, const wchar* name,
                        const wchar* secondaryName) {
    m_attitude = attitude;
    // An infinite or NaN component would spoil every position worked out from it, so it becomes 0:
    // (1, NaN, 2) is stored as (1, 0, 2).
    for (uint32_t i = 0; i < 3; ++i)
        m_positionOffset[i] = std::isfinite(offset[i]) ? offset[i] : 0.0f;
    m_level = level;
    CopyText(m_secondaryName, GADGET_NAME_CHARS, secondaryName);
    CopyText(m_name, GADGET_NAME_CHARS, name);
}

// The bytes are stored first, so observers receive a pointer to the gadget's own copy.
void CGadget::SetGuildGuid(const uint8_t guid[16]) {
    memcpy(m_guildGuid, guid, sizeof(m_guildGuid));
    Notify(&IGadgetNotify::OnGadgetGuildChanged, static_cast<const uint8_t*>(m_guildGuid));
}

//----------------------------------------------------------------------------
// Skill challenge

void CGadget::SetSkillChallengeMaskBit(uint32_t bit) {
    if (bit == GADGET_SKILL_CHALLENGE_NONE) {
        LogPrintf(LOG_ERROR, "Gadget: skill-challenge bit of agent %u is none; dropped "
                             "(m_skillChallengeMaskBit != MAX_UNSIGNED)",
                  m_agent->GetAgentId());
        return;
    }
    // The bit is stored before the helpers run, as both return early while it is none.
    m_skillChallengeMaskBit = bit;
    CharClient::CContext* chars = CharClientContext();
    // Registered once however often the bit changes; the destructor undoes it by the same flag.
    if (chars && !m_charRegistered) {
        chars->AddNotify(this);
        m_charRegistered = true;
    }
    // Without a controlled player no manager is followed yet and the marker call does nothing;
    // OnControlledPlayerChanged makes up for both later.
    AttachSkillMgr();
    UpdateSkillChallengeMarker();
}

void CGadget::AttachSkillMgr() {
    CharClient::CContext* chars = CharClientContext();
    if (m_skillChallengeMaskBit == GADGET_SKILL_CHALLENGE_NONE || !chars)
        return;
    CharClient::CPlayer* player = chars->GetControlledPlayer();
    if (!player)
        return;
    CharClient::CSkillMgr* mgr = player->GetSkillMgr();
    // A manager that is already followed is left alone, which avoids a second registration with
    // it.
    if (mgr == m_controlledPlayerSkillMgr)
        return;
    DetachSkillMgr();
    m_controlledPlayerSkillMgr = mgr;
    mgr->AddNotify(this);
}

void CGadget::DetachSkillMgr() {
    if (!m_controlledPlayerSkillMgr)
        return;
    m_controlledPlayerSkillMgr->RemoveNotify(this);
    m_controlledPlayerSkillMgr = nullptr;
}

// Shows one of two markers and removes the other. Each change is preceded by a test of what the
// host has, so repeated calls neither add a marker twice nor remove a missing one.
void CGadget::UpdateSkillChallengeMarker() {
    if (m_skillChallengeMaskBit == GADGET_SKILL_CHALLENGE_NONE || !m_controlledPlayerSkillMgr)
        return;
    const bool complete = m_controlledPlayerSkillMgr->IsSkillChallengeComplete(m_skillChallengeMaskBit);
    const uint32_t show = complete ? CharClient::CHAR_MARKER_CHALLENGE_DONE : CharClient::CHAR_MARKER_CHALLENGE_OPEN;
    const uint32_t hide = complete ? CharClient::CHAR_MARKER_CHALLENGE_OPEN : CharClient::CHAR_MARKER_CHALLENGE_DONE;
    CharClient::ICharHost* host = CharClient::CharHost();
    const AgentId agentId = m_agent->GetAgentId();
    if (host->HasMarker(agentId, hide))
        host->RemoveMarker(agentId, hide);
    if (!host->HasMarker(agentId, show))
        host->AddMarker(agentId, show, 0);
}

void CGadget::OnControlledPlayerChanged(CharClient::CPlayer*) {
    // Detaching comes first because AttachSkillMgr returns early without a player and would leave
    // the old manager followed.
    DetachSkillMgr();
    AttachSkillMgr();
    UpdateSkillChallengeMarker();
}

void CGadget::OnSkillMgrDestroy(CharClient::CSkillMgr* mgr) {
    if (mgr != m_controlledPlayerSkillMgr) {
        LogPrintf(LOG_ERROR, "Gadget: a skill manager it does not follow went away (m_controlledPlayerSkillMgr == "
                             "skillMgr)");
        return;
    }
    // Has to happen during this call, while the manager can still take the removal; a later detach
    // would use a dead pointer.
    DetachSkillMgr();
}

void CGadget::OnSkillChallengeChanged(CharClient::CSkillMgr*) {
    UpdateSkillChallengeMarker();
}

//----------------------------------------------------------------------------
// Combatant

void CGadget::RegisterNotify(CombatClient::ICombatantNotify* notify) {
    ASSERTMSG(notify, "handler");
    ASSERTMSG(IsCombatant(), "IsCombatant()");
    ASSERTMSG(!m_combatantNotifyList.Find(notify).IsValid(), "added");
    m_combatantNotifyList.InsertAfter(notify, nullptr);
}

void CGadget::UnregisterNotify(CombatClient::ICombatantNotify* notify) {
    ASSERTMSG(notify, "handler");
    ASSERTMSG(IsCombatant(), "IsCombatant()");
    const bool removed = m_combatantNotifyList.Remove(notify);
    ASSERTMSG(removed, "removed");
}

void CGadget::NotifyBuffActivated(const CombatClient::BuffData* buff) {
    m_combatantNotifyList.ForEach(&CombatClient::ICombatantNotify::OnBuffActivated,
                                  static_cast<CombatClient::ICombatant*>(this), buff);
}

void CGadget::NotifyBuffAdded(Agent::IAgent*, const CombatClient::BuffData* buff) {
    m_combatantNotifyList.ForEach(&CombatClient::ICombatantNotify::OnBuffAdded,
                                  static_cast<CombatClient::ICombatant*>(this), buff);
}

void CGadget::NotifyBuffRemoved(Agent::IAgent*, const CombatClient::BuffData* buff) {
    m_combatantNotifyList.ForEach(&CombatClient::ICombatantNotify::OnBuffRemoved,
                                  static_cast<CombatClient::ICombatant*>(this), buff);
}

void CGadget::NotifyEffectBegin(uint32_t effectKey) {
    m_combatantNotifyList.ForEach(&CombatClient::ICombatantNotify::OnEffectBegin,
                                  static_cast<CombatClient::ICombatant*>(this), effectKey);
}

void CGadget::NotifyEffectEnd(uint32_t effectKey) {
    m_combatantNotifyList.ForEach(&CombatClient::ICombatantNotify::OnEffectEnd,
                                  static_cast<CombatClient::ICombatant*>(this), effectKey);
}

//----------------------------------------------------------------------------
// Agent notifications

void CGadget::OnAgentCreated() {
    m_context->OnGadgetCreated(this);
}

void CGadget::OnAgentConceal() {
    m_context->OnGadgetConcealed(this);
}

void CGadget::OnAgentReveal() {
    m_context->OnGadgetRevealed(this);
}

// The gadget is deleted inside this call, so no member may be used after it.
void CGadget::OnAgentDestroy() {
    m_context->OnGadgetDeleted(this);
}

// The size is tested before the data is fetched, so signals without an order stop here.
// OnSequenceSet treats its behavior the same way.
void CGadget::OnSignal(uint32_t, const AgentBehavior* behavior) {
    if (behavior && behavior->byteCount)
        OnOrder(AgentBehaviorGetData(behavior), behavior->byteCount);
}

void CGadget::OnSequenceSet(uint32_t, uint32_t, uint32_t, const AgentBehavior* behavior) {
    if (behavior && behavior->byteCount)
        OnOrder(AgentBehaviorGetData(behavior), behavior->byteCount);
}

}  // namespace GadgetClient
