/*
 * Keeps the skill bar of one character: the skill in each slot, the slot being pressed, the slots
 * pending or in use, and one activation that waits for its target to come into range. Changes to
 * the owner's buffs, stats, items and transformation arrive as notifications and mostly end in
 * RefreshSkills, which recomputes the slots and tells the listeners what changed. A press runs
 * through ActivateSlot, which refuses it, hands it to the order manager or parks it for OnTimer to
 * retry. Ground-targeted skills take a longer path, through ReleaseActivationInput and then
 * ActivatePressedSlotAtPosition. The value CHAR_SKILLBAR_SLOTS stands for "no slot" in both the
 * pressed and the waiting slot.
 */
#include "Game/Char/CharSkillbarClient.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCommon.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Char/CharOrder.h"
#include "Game/Char/CharSkillMgr.h"
#include "Game/Char/CharTraitMgr.h"
#include "Game/Content/ContentDefs.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace CharClient {

namespace {

using Content::ContentDefCast;

constexpr uint32_t SKILL_TYPE_ABILITY = 0;
constexpr uint32_t ATTITUDE_HOSTILE = 1;
constexpr uint32_t ATTITUDE_INDIFFERENT = 2;
constexpr uint32_t REFUSAL_CHANNEL = 1;
constexpr uint32_t REFUSAL_KIND = 6;
// A transformation with this bit makes ComputeSlotSkill pass over the profession bar, so slots
// 12..15 are resolved as they are without a bar.
constexpr uint32_t TRANSFORMATION_FLAG_KEEP = 1u << 3;
// In this state the profession bar supplies weapon and standard slots too, not just slots 12..15.
constexpr uint32_t PROFESSION_STATE_LIFE_FORCE = 5;
constexpr uint32_t STUN_KIND_HARD = 0;
// The stun kind's byte in a stun order's behaviour.
constexpr uint32_t STUN_KIND_BYTE = 10;
// One bit for each slot, counted from bit 0; with three slots it would be (1 << 3) - 1 = 0b111.
// The slot count must stay below 32 for the shift to hold.
constexpr uint32_t SLOTS_MASK = (1u << CHAR_SKILLBAR_SLOTS) - 1;

// The refusals of a press, in the order they are tested.
constexpr uint32_t TEXT_NEEDS_FOE = 46881;
constexpr uint32_t TEXT_IN_COMBAT = 49530;
constexpr uint32_t TEXT_RECHARGING = 48175;
constexpr uint32_t TEXT_ENDURANCE = 48813;
constexpr uint32_t TEXT_STUNNED = 49543;
// The reason codes handed to OnSkillbarEvent. Their numbers do not follow the order of the tests:
// the foe test (3) comes first and the stun test (0) last.
constexpr uint32_t REASON_STUNNED = 0;
constexpr uint32_t REASON_ENDURANCE = 1;
constexpr uint32_t REASON_PROFESSION = 2;
constexpr uint32_t REASON_NEEDS_FOE = 3;
constexpr uint32_t REASON_RECHARGING = 4;
constexpr uint32_t REASON_IN_COMBAT = 5;

// Null for an empty slot as well as for a skill of another type, so callers can read a missing
// ability as no cost and no range.
const Content::CSkillAbility* AbilityOf(const Content::CSkillDef* skill) {
    return skill && skill->GetType() == SKILL_TYPE_ABILITY ? skill->GetSkillAbility() : nullptr;
}

float RangeOf(const Content::CSkillDef* skill) {
    const Content::CSkillAbility* ability = AbilityOf(skill);
    return ability ? ability->m_Range[1] : 0.0f;
}

// Accepts null, which lets callers pass the content of an empty slot without a test of their own.
bool IsGroundTargeted(const Content::CSkillDef* skill) {
    return skill && (skill->GetFlags() & CHAR_SKILL_FLAG_GROUND_TARGETED);
}

// An indifferent target counts as a foe too; other attitudes do not.
bool IsFoe(uint32_t attitude) {
    return attitude == ATTITUDE_HOSTILE || attitude == ATTITUDE_INDIFFERENT;
}

// Compares the bits of the first three floats and leaves out the fourth member. Infinities with
// the same bits compare equal, which the "no point" value relies on, while 0.0 and -0.0 count as
// different points.
bool SamePoint(const Point3f& a, const Point3f& b) {
    return memcmp(&a, &b, sizeof(float) * 3) == 0;
}

const Content::CSkillPaletteDef* AsPalette(const Content::IContentDef* def) {
    return ContentDefCast<Content::CSkillPaletteDef>(def);
}

const Content::CItemDef* DefOf(const ItemClient::IItem* item) {
    return item ? item->GetDef() : nullptr;
}

}  // namespace

// Marks "no target point". The distance to it is infinite, so it could not pass for a point within
// a finite skill range.
const Point3f COORD3F_HUGE = {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(),
                              std::numeric_limits<float>::infinity(), 0};

bool Coord3fIsHuge(const Point3f& point) {
    return SamePoint(point, COORD3F_HUGE);
}

//============================================================================
// Lifecycle
//============================================================================

CSkillbar::CSkillbar(CCharacter* owner) : m_outOfRangeActivationTargetPoint(COORD3F_HUGE), m_ownerCharacter(owner) {
    // For an owner that is not finalized yet, RegisterWithOwner has to be called later. Until then
    // the slots stay unfilled and changes of the owner's stats, items and buffs do not reach this
    // bar.
    if (m_ownerCharacter->IsFinalized())
        RegisterWithOwner();
    m_agentSelection = AgentSelectionContext();
    // Does not depend on the owner being finalized, so the destructor can undo it without a test.
    m_agentSelection->RegisterNotify(this);
}

CSkillbar::~CSkillbar() {
    // Listeners hear this first, while the bar's state is still intact. They are expected to
    // unregister during the call, since the next line asserts that the list is empty.
    Notify(&ISkillbarNotify::OnSkillbarDestroyed);
    ASSERTMSG(!m_notifyList.Head().IsValid(), "!m_notifyList.Head().IsValid()");
    // With false the target argument is not looked at; the watched pointers decide what is
    // unregistered.
    WatchTarget(m_outOfRangeActivationTargetAgent, false);
    // The registered pointers are null if registration did not happen or if the object was
    // destroyed earlier and its handler cleared the pointer. The tests keep the destructor from
    // calling into such an object.
    if (m_registeredCombatant)
        m_registeredCombatant->UnregisterNotify(this);
    if (m_registeredCoreStats)
        m_registeredCoreStats->UnregisterNotify(this);
    if (m_registeredInventory)
        m_registeredInventory->UnregisterNotify(this, u"Skill Bar");
    if (m_registeredTransformationMgr)
        m_registeredTransformationMgr->UnregisterNotify(this);
    m_agentSelection->UnregisterNotify(this);
    m_slot10Target.Set(nullptr);
    // A retry may still be scheduled for a waiting activation, and OnTimer must not run on a
    // destroyed bar.
    Agent::CAgentTimer::Cancel();
}

void CSkillbar::RegisterWithOwner() {
    // The combatant pointer doubles as the mark that registration has been done. A second pass
    // would put this bar on the same lists twice.
    if (m_registeredCombatant) {
        LogPrintf(LOG_ERROR, u"Skillbar: character %u registers its skill bar twice.", m_ownerCharacter->GetAgentId());
        return;
    }
    m_registeredCombatant = m_ownerCharacter->GetCombatant();
    m_registeredCombatant->RegisterNotify(this);
    // Core stats and the inventory may be absent, and are then skipped. The combatant and the
    // transformation manager are used without a test, so the owner must have both by now.
    if ((m_registeredCoreStats = m_ownerCharacter->GetCoreStats()))
        m_registeredCoreStats->RegisterNotify(this);
    if ((m_registeredInventory = m_ownerCharacter->GetInventory()))
        m_registeredInventory->RegisterNotify(this, u"Skill Bar");
    m_registeredTransformationMgr = m_ownerCharacter->GetTransformationMgr();
    m_registeredTransformationMgr->RegisterNotify(this);
    // Changes made before the registration were not heard, so the slots are computed once from the
    // current state.
    RefreshSkills();
}

void CSkillbar::RefreshForControlledPlayer() {
    ASSERTMSG(m_ownerCharacter->IsPlayer(), "m_ownerCharacter->IsPlayer()");
    ASSERTMSG(m_ownerCharacter->GetPlayer() == CharClientContext()->GetControlledPlayer(),
              "m_ownerCharacter->GetPlayer() == CharClientContext()->GetControlledPlayer()");
    RefreshSkills();
}

template <typename F, typename... A>
void CSkillbar::Notify(F func, A&&... args) {
    // Listeners get the owner as their first argument, ahead of the ones given here. The arguments
    // are passed on as plain values and not forwarded, because the same ones go to several
    // listeners and the first must not move them away.
    ICharacter* owner = m_ownerCharacter;
    m_notifyList.ForEach(func, owner, args...);
}

void CSkillbar::RegisterNotify(ISkillbarNotify* notify) {
    // A listener is kept once: registering it again asserts and leaves the list as it is, so one
    // UnregisterNotify is enough to remove it.
    const bool registered = m_notifyList.Find(notify).IsValid();
    ASSERTMSG(!registered, "!iterator.IsValid()");
    if (!registered)
        m_notifyList.InsertAfter(notify, nullptr);
}

void CSkillbar::UnregisterNotify(ISkillbarNotify* notify) {
    const bool removed = m_notifyList.Remove(notify);
    ASSERTMSG(removed, "iterator.IsValid()");
}

//============================================================================
// Queries
//============================================================================

float CSkillbar::GetMaxSkillRange() const {
    // Empty slots and skills without an ability count as 0. Ranges of 0, 600 and 900 give 900; if
    // no slot has a range above 0, the default range is returned in place of 0.
    float best = 0.0f;
    for (const Content::CSkillDef* skill : m_slotSkillDefs)
        best = std::max(best, RangeOf(skill));
    return best > 0.0f ? best : CHAR_SKILL_RANGE_DEFAULT;
}

Agent::IAgent* CSkillbar::GetOutOfRangeActivationTargetAgent() const {
    // Has a meaning only while an activation waits. Null then says that the activation aims at a
    // point.
    ASSERTMSG(m_outOfRangeActivationSkillbarSlot != CHAR_SKILLBAR_SLOTS,
              "m_outOfRangeActivationSkillbarSlot != CHAR_SKILLBAR_SLOTS");
    return m_outOfRangeActivationTargetAgent;
}

const Point3f* CSkillbar::GetOutOfRangeActivationTargetPoint(Point3f* point) const {
    ASSERTMSG(m_outOfRangeActivationSkillbarSlot != CHAR_SKILLBAR_SLOTS,
              "m_outOfRangeActivationSkillbarSlot != CHAR_SKILLBAR_SLOTS");
    // The agent goes first because ActivateSlot stores COORD3F_HUGE as the point when it aims at
    // an agent. Asking the agent for its position at each call also lets the target move while the
    // activation waits.
    if (m_outOfRangeActivationTargetAgent) {
        m_outOfRangeActivationTargetAgent->GetPosition(point);
        return point;
    }
    ASSERTMSG(!Coord3fIsHuge(m_outOfRangeActivationTargetPoint), "m_outOfRangeActivationTargetPoint != COORD3F_HUGE");
    *point = m_outOfRangeActivationTargetPoint;
    return point;
}

float CSkillbar::GetOutOfRangeActivationTargetRadius() const {
    ASSERTMSG(m_outOfRangeActivationSkillbarSlot != CHAR_SKILLBAR_SLOTS,
              "m_outOfRangeActivationSkillbarSlot != CHAR_SKILLBAR_SLOTS");
    if (m_outOfRangeActivationTargetAgent)
        return m_outOfRangeActivationTargetAgent->GetRadius();
    ASSERTMSG(!Coord3fIsHuge(m_outOfRangeActivationTargetPoint), "m_outOfRangeActivationTargetPoint != COORD3F_HUGE");
    // A point has no extent, so nothing is added to the skill's range.
    return 0.0f;
}

ICharacter* CSkillbar::GetOwnerCharacter() const {
    return m_ownerCharacter;
}

const CharCommon::SkillRechargeInfo* CSkillbar::GetSlotRecharge(CharCommon::SkillRechargeInfo* recharge,
                                                                uint32_t slot) const {
    const Content::CSkillDef* skill = GetSlotSkillDef(slot);
    ASSERTMSG(skill, "skillDef");
    // The slot must hold a skill that is recharging, or the assertions fire. IsSlotRecharging
    // answers that question first, without assertions.
    const bool skillIsRecharging = skill && m_rechargeQueue.GetRecharge(skill, recharge);
    ASSERTMSG(skillIsRecharging, "skillIsRecharging");
    return recharge;
}

const Content::CSkillDef* CSkillbar::GetSlotSkillDef(uint32_t slot) const {
    ASSERTMSG(slot < CHAR_SKILLBAR_SLOTS, "skillbarSlot < arrsize(m_slotSkillDefs)");
    return slot < CHAR_SKILLBAR_SLOTS ? m_slotSkillDefs[slot] : nullptr;
}

const Content::CSkillDef* CSkillbar::GetSlotSkillDefForPreview(uint32_t slot) const {
    // The skill really in the slot wins; the steps below serve an empty slot.
    if (const Content::CSkillDef* skill = GetSlotSkillDef(slot))
        return skill;
    const CProfession* profession = m_ownerCharacter->GetProfession();
    // In this state the profession bar replaces the other palettes, as in ComputeSlotSkill.
    // Without a bar the preview is empty and does not fall back to the weapon palettes.
    if (profession && profession->GetState() == PROFESSION_STATE_LIFE_FORCE) {
        const Content::CSkillPaletteDef* bar = AsPalette(profession->GetProfessionBar());
        // The wrapper holds a plain pointer to this bar and lives for this one resolution. It
        // answers level 80 and "available" for each skill and passes the other questions on to the
        // bar.
        const CharCommon::CSkillbarWrapperForHighLevelPreview preview(this);
        return bar ? CharCommon::ResolvePaletteSkill(bar, slot, &preview) : nullptr;
    }
    return CharCommon::GetHighLevelSlotSkill(slot, this);
}

const Content::CSkillDef* CSkillbar::GetLocalePreviewSkill(uint32_t definitionKind, uint32_t charLocale) const {
    return CharCommon::GetLocalePreviewSkill(definitionKind, this, charLocale);
}

float CSkillbar::GetWeaponSwapProgress() {
    // A duration of 0 means that no swap is running, which counts as complete. It also keeps the
    // division below from dividing by zero.
    if (!m_weaponSwapDurationMs)
        return 1.0f;
    // Unsigned subtraction stays right when the millisecond clock wraps: a start of 0xFFFFFF00 and
    // a present time of 0x100 give 0x200, or 512 ms. With 250 ms of a 1000 ms swap gone the result
    // is 0.25.
    const uint32_t elapsed = TimeGetMs() - m_weaponSwapStartMs;
    if (elapsed < m_weaponSwapDurationMs)
        return static_cast<float>(elapsed) / static_cast<float>(m_weaponSwapDurationMs);
    // Forgetting the finished swap keeps it from looking unfinished again once the clock has
    // wrapped around. This is why the method is not const.
    m_weaponSwapDurationMs = 0;
    return 1.0f;
}

bool CSkillbar::IsActivationInputPressed(uint32_t slot) const {
    ASSERTMSG(slot < CHAR_SKILLBAR_SLOTS, "skillbarSlot < CHAR_SKILLBAR_SLOTS");
    return slot == m_activationInputPressedSkillbarSlot;
}

bool CSkillbar::IsSlotRecharging(uint32_t slot) const {
    // A slot outside the bar reads as not recharging, without an assertion, unlike the other slot
    // queries.
    const Content::CSkillDef* skill = slot < CHAR_SKILLBAR_SLOTS ? m_slotSkillDefs[slot] : nullptr;
    CharCommon::SkillRechargeInfo info;
    return skill && m_rechargeQueue.GetRecharge(skill, &info);
}

bool CSkillbar::IsSlotInUse(uint32_t slot) const {
    ASSERTMSG(slot < CHAR_SKILLBAR_SLOTS, "skillbarSlot < CHAR_SKILLBAR_SLOTS");
    // The range is tested before the shift, because shifting by the width of the type or more is
    // undefined.
    return slot < CHAR_SKILLBAR_SLOTS && ((m_slotInUseBits >> slot) & 1);
}

bool CSkillbar::IsSlotPending(uint32_t slot) const {
    ASSERTMSG(slot < CHAR_SKILLBAR_SLOTS, "skillbarSlot < CHAR_SKILLBAR_SLOTS");
    return slot < CHAR_SKILLBAR_SLOTS && ((m_slotPendingBits >> slot) & 1);
}

bool CSkillbar::IsInSkillRange(const Content::CSkillDef* skill, const Point3f& point, float radius,
                               float margin) const {
    // Measured to the edge of the target: a range of 900 and a radius of 50 reach 950 with a
    // margin of 0, and a margin of 30 cuts that to 920.
    float r = RangeOf(skill) + radius - margin;
    // Squaring below drops the sign of r. Without this lower limit, 0 + 20 - 50 = -30 would act
    // like a reach of 30.
    if (r < CHAR_SKILL_RANGE_MIN)
        r = CHAR_SKILL_RANGE_MIN;
    Point3f self = {};
    if (Agent::IAgent* agent = m_ownerCharacter->GetAgent())
        agent->GetPosition(&self);
    const float dx = point.x - self.x, dy = point.y - self.y, dz = point.z - self.z;
    // Comparing squares saves the root. Height counts as much as the other axes, and the exact
    // limit is still in range: offsets of 3, 4 and 12 give 169, which a reach of 13 just meets.
    return r * r >= dx * dx + dy * dy + dz * dz;
}

//============================================================================
// ISkillbarCommon
//============================================================================

bool CSkillbar::CanAffordEnduranceCost(const Content::CSkillDef* skill) const {
    ASSERTMSG(skill, "skillDef");
    const Content::CSkillAbility* ability = AbilityOf(skill);
    // The ability states its cost in percent while the endurance is read as a fraction, so 50
    // becomes 0.5. A skill without an ability is free.
    const float cost = ability ? ability->m_CostEndurance / 100.0f : 0.0f;
    const CEndurance* endurance = m_ownerCharacter->GetEndurance();
    // An owner without endurance can use just the skills that cost none.
    if (!endurance)
        return cost <= 0.0f;
    return endurance->GetFractionOfBase() >= cost;
}

bool CSkillbar::CanAffordProfessionCost(const Content::CSkillDef* skill) const {
    ASSERTMSG(skill, "skillDef");
    const CProfession* profession = m_ownerCharacter->GetProfession();
    // Without a profession even a free skill is refused, so FindRefusal then reports the
    // profession reason.
    if (!profession) {
        LogPrintf(LOG_ERROR, u"Skillbar: character %u has no profession (profession).", m_ownerCharacter->GetAgentId());
        return false;
    }
    const Content::CSkillAbility* ability = AbilityOf(skill);
    const int32_t cost = ability ? ability->GetCostResourceMeter() : 0;
    // A negative cost is taken as 0; cast straight to unsigned it would become a huge price.
    return profession->CanAfford(cost > 0 ? static_cast<uint32_t>(cost) : 0);
}

bool CSkillbar::IsSkillReady(const Content::CSkillDef* skill) const {
    ASSERTMSG(skill, "skillDef");
    CharCommon::SkillRechargeInfo info;
    // Ready means that the recharge queue holds no entry for the skill. The info it fills in is
    // not needed here, and null is not ready.
    return skill && !m_rechargeQueue.GetRecharge(skill, &info);
}

uint32_t CSkillbar::GetCharLocale() const {
    // The agent's state group is used as the char locale unchanged, so its values have to agree
    // with those ISkillbarCommon gives for GetCharLocale.
    return m_ownerCharacter->GetAgentStateGroup();
}

uint32_t CSkillbar::GetLevel() const {
    const CCoreStats* stats = m_ownerCharacter->GetCoreStats();
    return stats ? stats->GetLevel() : 0;
}

uint32_t CSkillbar::GetEffectiveLevel() const {
    const CCoreStats* stats = m_ownerCharacter->GetCoreStats();
    // Without core stats the level reads as 0.
    return stats ? stats->GetEffectiveLevel() : 0;
}

uint32_t CSkillbar::IsPvp() const {
    return CharHost()->IsInPvpGame();
}

const Content::CSkillPaletteDef* CSkillbar::GetGatherToolPalette() const {
    const CInventory* inventory = m_ownerCharacter->GetInventory();
    const Content::CItemDef* def = inventory ? DefOf(inventory->GetActiveGatherToolItem()) : nullptr;
    return def ? CharCommon::GetItemSkillPalette(def) : nullptr;
}

const Content::CSkillPaletteDef* CSkillbar::GetMainHandPalette() const {
    const CInventory* inventory = m_ownerCharacter->GetInventory();
    const Content::CItemDef* def = inventory ? DefOf(inventory->GetActiveMainHandItem()) : nullptr;
    return def ? CharCommon::GetItemSkillPalette(def) : nullptr;
}

uint32_t CSkillbar::GetMainHandWeaponType() const {
    const CInventory* inventory = m_ownerCharacter->GetInventory();
    // A missing inventory and an empty hand both arrive as a null definition, for which
    // GetItemWeaponType answers 23, the "no weapon" type. The palette getters give null in the
    // same cases.
    return CharCommon::GetItemWeaponType(inventory ? DefOf(inventory->GetActiveMainHandItem()) : nullptr);
}

const Content::CSkillPaletteDef* CSkillbar::GetOffHandPalette() const {
    const CInventory* inventory = m_ownerCharacter->GetInventory();
    const Content::CItemDef* def = inventory ? DefOf(inventory->GetActiveOffHandItem()) : nullptr;
    return def ? CharCommon::GetItemSkillPalette(def) : nullptr;
}

uint32_t CSkillbar::GetOffHandWeaponType() const {
    const CInventory* inventory = m_ownerCharacter->GetInventory();
    return CharCommon::GetItemWeaponType(inventory ? DefOf(inventory->GetActiveOffHandItem()) : nullptr);
}

uint32_t CSkillbar::GetProfessionValue() const {
    const CCoreStats* stats = m_ownerCharacter->GetCoreStats();
    return stats ? stats->GetProfessionValue() : 0;
}

uint32_t CSkillbar::GetProfessionState() const {
    const CProfession* profession = m_ownerCharacter->GetProfession();
    return profession ? profession->GetState() : 0;
}

const Content::CSkillPaletteDef* CSkillbar::GetStandardSlotPalette(uint32_t slot) const {
    const CPlayer* player = m_ownerCharacter->IsPlayer() ? m_ownerCharacter->GetPlayer() : nullptr;
    return player ? AsPalette(player->GetSkillMgr()->GetStandardSlotPalette(slot)) : nullptr;
}

bool CSkillbar::HasBuffOfSkill(const Content::CSkillDef* skill) const {
    return m_ownerCharacter->GetBuffs().HasBuff(skill);
}

bool CSkillbar::IsSkillAvailable(const Content::CSkillDef* skill) const {
    const CPlayer* player = m_ownerCharacter->IsPlayer() ? m_ownerCharacter->GetPlayer() : nullptr;
    // A character that is no player has no skill manager to ask, and each skill counts as
    // available to it. The trait queries below go the other way and answer false.
    return player ? player->GetSkillMgr()->IsSkillAvailable(skill) : true;
}

bool CSkillbar::IsTraitActive(const Content::CTraitDef* trait) const {
    const CPlayer* player = m_ownerCharacter->IsPlayer() ? m_ownerCharacter->GetPlayer() : nullptr;
    return player && player->GetTraitMgr()->IsTraitActive(trait);
}

bool CSkillbar::IsTraitEquipped(const Content::CTraitDef* trait) const {
    const CPlayer* player = m_ownerCharacter->IsPlayer() ? m_ownerCharacter->GetPlayer() : nullptr;
    return player && player->GetTraitMgr()->IsTraitEquipped(trait);
}

//============================================================================
// Slot skills
//============================================================================

const Content::CSkillDef* CSkillbar::ComputeSlotSkill(uint32_t slot, bool keep,
                                                      const Content::CSkillPaletteDef* transformationPalette) {
    // The sources are tried in order of priority: the pet's special skill, the profession bar, the
    // transformation, the skill set by the server, the profession slots, and last the ordinary
    // slot palettes. The first source that applies decides, even when it yields no skill.
    if (slot == CHAR_SKILLBAR_SLOT_PET_SPECIAL) {
        ICharacter* master = m_ownerCharacter->GetOwner();
        const CKennel* kennel = master ? master->GetKennel() : nullptr;
        const Content::CCompanionDef* companion = kennel ? kennel->GetActiveCompanionDef() : nullptr;
        // Holds just for the bar of the pet that is its master's active one. If its companion has
        // no palette the slot stays empty and the later sources are not tried.
        if (kennel && kennel->GetActiveDederaPetCharacter() == m_ownerCharacter && companion) {
            const Content::CSkillPaletteDef* palette = AsPalette(companion->GetDederaPetSpecialSkill());
            return palette ? CharCommon::ResolvePaletteSkill(palette, slot, this) : nullptr;
        }
    }
    const CProfession* profession = m_ownerCharacter->GetProfession();
    const Content::CSkillPaletteDef* bar = profession ? AsPalette(profession->GetProfessionBar()) : nullptr;
    // The bar goes ahead of a transformation's palette unless the transformation carries the keep
    // flag. For slot 13 with a bar and no such flag the bar decides; with the flag set the slot
    // reaches one of the steps below.
    if (!keep && bar && ((slot >= 12 && slot <= 15) || profession->GetState() == PROFESSION_STATE_LIFE_FORCE))
        return CharCommon::ResolvePaletteSkill(bar, slot, this);
    // Slots past the last standard one are not covered by the transformation and go on to their
    // usual sources.
    if (transformationPalette && slot <= CHAR_SKILLBAR_SLOT_STANDARD_LAST)
        return CharCommon::ResolvePaletteSkill(transformationPalette, slot, this);
    if (slot == CHAR_SKILLBAR_SLOT_SERVER)
        return m_slot10Skill;
    // These slots depend on the standard slots 0..3: slot 13 takes the profession skill named by
    // the skill of standard slot 1.
    if (slot >= 12 && slot <= 15)
        return CharCommon::GetProfessionSlotSkill(slot, this);
    return CharCommon::GetSlotSkill(slot, this);
}

void CSkillbar::RefreshSkills() {
    // Being downed matters for players alone. It overrides the other sources: the downed palette
    // fills the whole bar, transformations are ignored, and without that palette the slots become
    // empty.
    const bool downed = m_ownerCharacter->IsPlayer() && m_ownerCharacter->IsDowned();
    const Content::CSkillPaletteDef* downedPalette =
        downed ? m_commonPalettes.Get(CharCommon::CHAR_COMMON_SKILL_PALETTE_DOWNED) : nullptr;
    bool keep = false;
    const Content::CSkillPaletteDef* transformationPalette = nullptr;
    const CTransformationMgr* transformations = m_ownerCharacter->GetTransformationMgr();
    if (!downed && transformations->IsTransformed()) {
        const Content::CTransformationDef* active = transformations->GetActiveTransformation(nullptr);
        keep = (active->m_Flags & TRANSFORMATION_FLAG_KEEP) != 0;
        // A transformation without skills leaves the palette null, and the slots resolve as usual.
        // Its keep flag still counts.
        if (active->m_Skills)
            transformationPalette = AsPalette(active->m_Skills->GetSkillPalette());
    }
    // Each slot is told as soon as its new skill is known.
    for (uint32_t i = 0; i < CHAR_SKILLBAR_SLOTS; ++i) {
        const Content::CSkillDef* next =
            downed ? (downedPalette ? CharCommon::ResolvePaletteSkill(downedPalette, i, this) : nullptr)
                   : ComputeSlotSkill(i, keep, transformationPalette);
        // Unchanged slots are skipped, so the many handlers that call this method cost the
        // listeners nothing when no slot differs.
        if (next == m_slotSkillDefs[i])
            continue;
        // The waiting activation was made for the old skill. Kept on, OnTimer would use whatever
        // skill now sits in that slot.
        if (i == m_outOfRangeActivationSkillbarSlot)
            ClearOutOfRangeActivation();
        const Content::CSkillDef* previous = m_slotSkillDefs[i];
        // Stored before the listeners are told, so that a query for this slot gives the new skill
        // while the old one comes as an argument. Slots with a higher number still hold their old
        // skills then: during the calls for slot 3, slot 4 is not updated yet.
        m_slotSkillDefs[i] = next;
        // The Pre call reaches all listeners before the first of them gets OnSlotSkillChanged.
        Notify(&ISkillbarNotify::OnSlotSkillChangedPre, i, previous);
        Notify(&ISkillbarNotify::OnSlotSkillChanged, i, previous);
    }
}

//============================================================================
// Activation input
//============================================================================

bool CSkillbar::FindRefusal(const Content::CSkillDef* skill, Agent::IAgent* target, uint32_t* textId,
                            uint32_t* reason) const {
    // The first test that fails decides the refusal. The two results are written just when true is
    // returned, and skill must not be null.
    const CCharacter* controlled = CharClientContext()->GetControlledCharacter();
    if ((skill->GetFlags() & CHAR_SKILL_FLAG_NEEDS_FOE) &&
        !(controlled && target && IsFoe(controlled->GetAttitudeTowardAgent(target)))) {
        *textId = TEXT_NEEDS_FOE, *reason = REASON_NEEDS_FOE;
        return true;
    }
    if (skill->GetFlags() & CHAR_SKILL_FLAG_NOT_IN_COMBAT) {
        const uint32_t mapType = CharHost()->GetMapType();
        // The map type picks a bit of the mask: type 5 tests bit 5, value 0x20. The test against
        // 32 comes first to keep the shift defined. On a map of these kinds the combat restriction
        // does not apply.
        const bool combatMap = mapType < 32 && ((CHAR_SKILL_COMBAT_MAP_KINDS >> mapType) & 1);
        if (!combatMap && controlled && controlled->IsFlag4()) {
            *textId = TEXT_IN_COMBAT, *reason = REASON_IN_COMBAT;
            return true;
        }
    }
    if (!IsSkillReady(skill)) {
        *textId = TEXT_RECHARGING, *reason = REASON_RECHARGING;
        return true;
    }
    if (!CanAffordProfessionCost(skill)) {
        // Before the server names the profession there is no shortage text:
        // the press is refused without a line.
        const uint32_t professionValue = GetProfessionValue();
        // The two values that name no profession leave the text id at 0, which ActivateSlot takes
        // as "no chat line".
        const bool named = professionValue != CHAR_PROFESSION_NONE && professionValue != CHAR_PROFESSIONS;
        *textId = named ? ConstCharProfessionShortageText(professionValue) : 0, *reason = REASON_PROFESSION;
        return true;
    }
    if (!CanAffordEnduranceCost(skill)) {
        *textId = TEXT_ENDURANCE, *reason = REASON_ENDURANCE;
        return true;
    }
    const COrder* active = m_ownerCharacter->GetOrderMgr()->GetActive(1);
    // The size is tested first because the byte at index 10 exists only in a behaviour of at least
    // 11 bytes. A stun of another kind does not refuse the press.
    if (active && active->GetOrder() == ORDER_STUN && active->GetBehavior().byteCount > STUN_KIND_BYTE &&
        AgentBehaviorGetData(&active->GetBehavior())[STUN_KIND_BYTE] == STUN_KIND_HARD) {
        *textId = TEXT_STUNNED, *reason = REASON_STUNNED;
        return true;
    }
    return false;
}

void CSkillbar::ActivateSlot(uint32_t slot, Agent::IAgent* target) {
    ASSERTMSG(slot < CHAR_SKILLBAR_SLOTS, "skillbarSlot < CHAR_SKILLBAR_SLOTS");
    if (slot >= CHAR_SKILLBAR_SLOTS)
        return;
    // A new press gives up the waiting activation, even if the press is then refused.
    ClearOutOfRangeActivation();
    // A ground-targeted slot that is still pressed is waiting for its position. If that is slot 7,
    // pressing 7 again confirms it and leaves it pressed, since ActivatePressedSlotAtPosition
    // needs it; pressing 3 cancels it and carries on with 3.
    if (m_activationInputPressedSkillbarSlot != CHAR_SKILLBAR_SLOTS &&
        IsGroundTargeted(m_slotSkillDefs[m_activationInputPressedSkillbarSlot])) {
        if (m_activationInputPressedSkillbarSlot == slot) {
            Notify(&ISkillbarNotify::OnGroundTargetingConfirm);
            return;
        }
        CancelActivationInput();
    }
    const Content::CSkillDef* skill = m_slotSkillDefs[slot];
    uint32_t textId = 0, reason = 0;
    if (skill && FindRefusal(skill, target, &textId, &reason)) {
        // A refusal without a text adds no chat line, but the event below is still sent with its
        // reason.
        if (textId)
            CharHost()->AddChatLine(REFUSAL_CHANNEL, REFUSAL_KIND, TextEncodeId(textId));
        m_ownerCharacter->Notify(&ICharacterNotify::OnSkillbarEvent, &skill->m_header, reason);
        // A refused press does not become the pressed slot, and an ordinary slot pressed before
        // stays pressed.
        return;
    }
    // One slot is pressed at a time, so the earlier one is released, with its notification, before
    // the new one takes its place.
    if (m_activationInputPressedSkillbarSlot != CHAR_SKILLBAR_SLOTS)
        ReleaseActivationInput(m_activationInputPressedSkillbarSlot);
    m_activationInputPressedSkillbarSlot = slot;
    if (NeedsOutOfRangeActivation(slot, target)) {
        // The use of the skill is left to OnTimer. The slot counts as pressed, but no order goes
        // out, it does not become pending, and OnSlotActivated is not sent.
        SetOutOfRangeActivation(slot, target, COORD3F_HUGE);
        return;
    }
    // A ground-targeted skill gives no order here, as its position is not known yet. An empty slot
    // gives none either, but it still becomes the pressed slot and is reported as activated.
    if (skill && !IsGroundTargeted(skill)) {
        m_ownerCharacter->GetOrderMgr()->UseSkillOnTarget(target, slot);
        if (!(skill->GetFlags() & CHAR_SKILL_FLAG_NO_PENDING))
            SetSlotPending(slot, true);
    }
    Notify(&ISkillbarNotify::OnSlotActivated, slot, target);
}

void CSkillbar::ReleaseActivationInput(uint32_t slot) {
    // Drops late releases. If slot 2 is pressed and then slot 5, the press of 5 has already
    // released 2, and the release of key 2 that follows must not end the press of 5.
    if (slot != m_activationInputPressedSkillbarSlot || slot >= CHAR_SKILLBAR_SLOTS)
        return;
    const Content::CSkillDef* skill = m_slotSkillDefs[slot];
    if (!IsGroundTargeted(skill)) {
        m_ownerCharacter->GetOrderMgr()->RequestOp18();
        // Cleared before the notification, so listeners that ask find no slot pressed.
        m_activationInputPressedSkillbarSlot = CHAR_SKILLBAR_SLOTS;
        Notify(&ISkillbarNotify::OnActivationInputReleased, slot);
        return;
    }
    // A ground-targeted slot stays pressed after the release; the wait for a position starts here.
    // It ends in ActivatePressedSlotAtPosition or CancelActivationInput. A dead owner does not
    // start it.
    if (!m_ownerCharacter->IsDead())
        Notify(&ISkillbarNotify::OnGroundTargetingBegin, slot, skill);
}

void CSkillbar::ActivatePressedSlotAtPosition(const Point3f& position) {
    const uint32_t slot = m_activationInputPressedSkillbarSlot;
    // Completes a ground-targeted press, so a slot must still be pressed when the position
    // arrives.
    ASSERTMSG(slot != CHAR_SKILLBAR_SLOTS, "m_activationInputPressedSkillbarSlot != CHAR_SKILLBAR_SLOTS");
    if (slot >= CHAR_SKILLBAR_SLOTS)
        return;
    m_ownerCharacter->GetOrderMgr()->UseSkillAtPosition(position, slot);
    const Content::CSkillDef* skill = m_slotSkillDefs[slot];
    if (skill && !(skill->GetFlags() & CHAR_SKILL_FLAG_NO_PENDING))
        SetSlotPending(slot, true);
    m_ownerCharacter->GetOrderMgr()->RequestOp18();
    m_activationInputPressedSkillbarSlot = CHAR_SKILLBAR_SLOTS;
    Notify(&ISkillbarNotify::OnActivationInputReleased, slot);
}

void CSkillbar::CancelActivationInput() {
    // Listeners get the slot that was pressed; if none was, they get CHAR_SKILLBAR_SLOTS, which is
    // no valid slot index.
    const uint32_t previous = m_activationInputPressedSkillbarSlot;
    m_activationInputPressedSkillbarSlot = CHAR_SKILLBAR_SLOTS;
    Notify(&ISkillbarNotify::OnActivationInputCanceled, previous);
}

//============================================================================
// Out-of-range activation
//============================================================================

bool CSkillbar::CanUseSkill(const Content::CSkillDef* skill, uint32_t slot) const {
    const CProfession* profession = m_ownerCharacter->GetProfession();
    if (!profession) {
        LogPrintf(LOG_ERROR, u"Skillbar: character %u has no profession (sourceProfession).",
                  m_ownerCharacter->GetAgentId());
        // For OnTimer this answer means "not yet", and it goes on retrying.
        return false;
    }
    return CharOrderCanUseSkill(skill, slot, m_ownerCharacter, profession, this, true);
}

bool CSkillbar::NeedsOutOfRangeActivation(uint32_t slot, Agent::IAgent* target) const {
    // Waiting for range is a player preference. Without it an out-of-range press goes to the order
    // manager at once.
    if (!CharHost()->GetPrefFlag(CHAR_PREF_FLAG_OUT_OF_RANGE_ACTIVATION))
        return false;
    const Content::CSkillDef* skill = m_slotSkillDefs[slot];
    if (!skill)
        return false;
    const Content::CSkillAbility* ability = AbilityOf(skill);
    if (!ability) {
        LogPrintf(LOG_ERROR, u"Skillbar: slot %u holds a skill that is no ability (skillDef->GetType() == "
                             u"Content::SKILL_TYPE_ABILITY).", slot);
        return false;
    }
    // Written as a negated comparison so that a range that is not a number is rejected along with
    // 0 and below.
    if (!(ability->m_Range[1] > 0.0f) || !target)
        return false;
    const bool underwater =
        CharStateGroupIsUnderwater(m_ownerCharacter->GetAgentStateGroup()) && ability->m_AnimationUnderwater;
    // The underwater pair counts only if the owner is under water and the ability has an
    // underwater animation; otherwise the land pair is used. A first value below the second, such
    // as 0 and 3, rules out waiting.
    const int32_t* pair = underwater ? ability->m_LoopStepCountUnderwater : ability->m_LoopStepCount;
    if (pair[0] < pair[1] || IsGroundTargeted(skill) || !IsFoe(m_ownerCharacter->GetAttitudeTowardAgent(target)))
        return false;
    Point3f position;
    target->GetPosition(&position);
    // A target in range still leads to waiting if the skill cannot be used at the moment. The
    // margin is 0 here, while OnTimer subtracts CHAR_SKILL_RANGE_MARGIN from the reach.
    return !IsInSkillRange(skill, position, target->GetRadius(), 0.0f) || !CanUseSkill(skill, slot);
}

void CSkillbar::ClearOutOfRangeActivation() {
    // Does nothing and notifies nobody when no activation is waiting, since the three values then
    // equal the stored ones. Callers need not test first.
    SetOutOfRangeActivation(CHAR_SKILLBAR_SLOTS, nullptr, COORD3F_HUGE);
}

// A character is watched for its death and destruction, a gadget for its
// destruction and an attack target through the gadget context's deletions.
void CSkillbar::WatchTarget(Agent::IAgent* target, bool watch) {
    // Goes by what was registered and not by the target, so it also works with a null target and
    // may be repeated: the second time the pointers are null.
    if (!watch) {
        if (m_watchedCharacter)
            m_watchedCharacter->RemoveNotify(this);
        if (m_watchedGadget)
            m_watchedGadget->RemoveNotify(static_cast<GadgetClient::IGadgetNotify*>(this));
        if (m_watchedGadgetContext)
            m_watchedGadgetContext->RemoveNotify(static_cast<GadgetClient::IContextNotify*>(this));
        m_watchedCharacter = nullptr;
        m_watchedGadget = nullptr;
        m_watchedGadgetContext = nullptr;
        return;
    }
    if (!target)
        return;
    switch (target->GetAgentType()) {
    case AGENT_TYPE_CHAR:
        if (CCharacter* character = CharClientContext()->CharacterFindByAgent(target)) {
            character->AddNotify(this);
            m_watchedCharacter = character;
        }
        break;
    case AGENT_TYPE_GADGET:
        if (GadgetClient::IContext* gadgets = GadgetClientContext()) {
            if (GadgetClient::IGadget* gadget = gadgets->GetGadget(target->GetAgentId())) {
                // This class implements two gadget notify interfaces. The cast picks the one
                // meant, and the removal above has to name the same one.
                gadget->AddNotify(static_cast<GadgetClient::IGadgetNotify*>(this));
                m_watchedGadget = gadget;
            }
        }
        break;
    case AGENT_TYPE_GADGET_ATTACK_TARGET:
        if (GadgetClient::IContext* gadgets = GadgetClientContext()) {
            // The context reports the deletion of attack targets in general, so
            // OnAttackTargetDeleted passes the agent on to be compared with the waiting one.
            gadgets->AddNotify(static_cast<GadgetClient::IContextNotify*>(this));
            m_watchedGadgetContext = gadgets;
        }
        break;
    default:
        break;
    }
}

void CSkillbar::SetOutOfRangeActivation(uint32_t slot, Agent::IAgent* target, const Point3f& point) {
    if (slot == m_outOfRangeActivationSkillbarSlot && target == m_outOfRangeActivationTargetAgent &&
        SamePoint(point, m_outOfRangeActivationTargetPoint))
        return;
    // The old values are copied because the members are overwritten before the listeners are told
    // about them.
    const uint32_t previousSlot = m_outOfRangeActivationSkillbarSlot;
    Agent::IAgent* previousTarget = m_outOfRangeActivationTargetAgent;
    const Point3f previousPoint = m_outOfRangeActivationTargetPoint;
    // The old activation is taken down first: timer, watch, then members. WatchTarget keeps a
    // single target, so watching the new one before dropping the old would lose the old
    // registration.
    if (m_outOfRangeActivationSkillbarSlot != CHAR_SKILLBAR_SLOTS) {
        Agent::CAgentTimer::Cancel();
        WatchTarget(m_outOfRangeActivationTargetAgent, false);
        m_outOfRangeActivationSkillbarSlot = CHAR_SKILLBAR_SLOTS;
        m_outOfRangeActivationTargetAgent = nullptr;
        m_outOfRangeActivationTargetPoint = COORD3F_HUGE;
    }
    if (slot != CHAR_SKILLBAR_SLOTS) {
        m_outOfRangeActivationSkillbarSlot = slot;
        m_outOfRangeActivationTargetAgent = target;
        m_outOfRangeActivationTargetPoint = point;
        WatchTarget(target, true);
        Agent::CAgentTimer::Schedule(CHAR_SKILLBAR_RETRY_MS);
    }
    // A null target clears the chase selection. A target that cannot be chased leaves the present
    // selection as it is.
    if (!target || m_agentSelection->AgentCanBeActionChaseSelection(target))
        m_agentSelection->SetActionChaseSelection(target);
    Notify(&ISkillbarNotify::OnOutOfRangeActivationChanged, previousSlot, previousTarget, &previousPoint);
}

void CSkillbar::OnTimer() {
    const uint32_t slot = m_outOfRangeActivationSkillbarSlot;
    ASSERTMSG(slot != CHAR_SKILLBAR_SLOTS, "m_outOfRangeActivationSkillbarSlot != CHAR_SKILLBAR_SLOTS");
    const Content::CSkillDef* skill = slot < CHAR_SKILLBAR_SLOTS ? m_slotSkillDefs[slot] : nullptr;
    ASSERTMSG(skill, "skillDef");
    if (!skill)
        return;
    Point3f point;
    // Asked again at each tick, so that the range is tested against the place where the target is
    // now.
    GetOutOfRangeActivationTargetPoint(&point);
    const bool inRange = IsInSkillRange(skill, point, GetOutOfRangeActivationTargetRadius(), CHAR_SKILL_RANGE_MARGIN);
    // Not usable yet, so another try is scheduled. This goes on until the skill can be used or the
    // activation is cleared.
    if (!inRange || !CanUseSkill(skill, slot)) {
        Agent::CAgentTimer::Schedule(CHAR_SKILLBAR_RETRY_MS);
        return;
    }
    m_ownerCharacter->GetOrderMgr()->UseSkillOnTarget(m_outOfRangeActivationTargetAgent, slot);
    // The activation is kept after the order, and the timer is not set again here. If the slot
    // comes into use, SetSlotInUse clears it; if the pending state ends without that,
    // SetSlotPending schedules another try.
    SetSlotPending(slot, true);
}

void CSkillbar::OutOfRangeTargetGone(Agent::IAgent* agent) {
    // Ignores agents other than the waiting target, which lets the handlers below pass on whatever
    // agent they were told about.
    if (m_outOfRangeActivationSkillbarSlot == CHAR_SKILLBAR_SLOTS || !m_outOfRangeActivationTargetAgent ||
        agent != m_outOfRangeActivationTargetAgent)
        return;
    WatchTarget(agent, false);
    // Set to null before the clearing, so that listeners do not get an agent that is going away as
    // the previous target.
    m_outOfRangeActivationTargetAgent = nullptr;
    ClearOutOfRangeActivation();
}

void CSkillbar::OnDeath(ICharacter* character, const CharLifeRecord*) {
    OutOfRangeTargetGone(character->GetAgent());
}

void CSkillbar::OnDestroy(ICharacter* character) {
    ASSERTMSG(character, "character");
    if (character && static_cast<ICharacter*>(m_watchedCharacter) == character) {
        // Takes the stored agent and does not ask the character being destroyed for it. The
        // comparison above has shown that they belong together.
        Agent::IAgent* agent = m_outOfRangeActivationTargetAgent;
        OutOfRangeTargetGone(agent);
    }
}

void CSkillbar::OnGadgetDestroyed(GadgetClient::IGadget* gadget) {
    if (gadget && gadget == m_watchedGadget)
        OutOfRangeTargetGone(m_outOfRangeActivationTargetAgent);
}

void CSkillbar::OnAttackTargetDeleted(GadgetClient::IGadgetAttackTarget* target) {
    // A watched context does not yet mean that this target is the watched one;
    // OutOfRangeTargetGone compares the agents.
    if (target && m_watchedGadgetContext)
        OutOfRangeTargetGone(target->GetAgent());
}

//============================================================================
// Slot state
//============================================================================

void CSkillbar::SetSlotPending(uint32_t slot, bool on) {
    ASSERTMSG(slot < CHAR_SKILLBAR_SLOTS, "skillbarSlot < CHAR_SKILLBAR_SLOTS");
    if (slot >= CHAR_SKILLBAR_SLOTS || (((m_slotPendingBits >> slot) & 1) != 0) == on)
        return;
    // Other slots keep their bits: from 0b0101, turning slot 1 on gives 0b0111, and turning slot 0
    // off gives 0b0100.
    m_slotPendingBits = (on ? m_slotPendingBits | (1u << slot) : m_slotPendingBits & ~(1u << slot)) & SLOTS_MASK;
    // The pending state ended while the activation still waits, so the skill was not put to use
    // and is tried again after a delay of its own.
    if (!on && slot == m_outOfRangeActivationSkillbarSlot)
        Agent::CAgentTimer::Schedule(CHAR_SKILLBAR_REFUSED_RETRY_MS);
    Notify(&ISkillbarNotify::OnSlotPendingChanged, slot);
}

void CSkillbar::SetSlotInUse(uint32_t slot, bool on) {
    ASSERTMSG(slot < CHAR_SKILLBAR_SLOTS, "skillbarSlot < CHAR_SKILLBAR_SLOTS");
    if (slot >= CHAR_SKILLBAR_SLOTS)
        return;
    if ((((m_slotInUseBits >> slot) & 1) != 0) != on) {
        m_slotInUseBits = on ? m_slotInUseBits | (1u << slot) : m_slotInUseBits & ~(1u << slot);
        // Has to come before the pending bit is cleared below. With the activation already gone,
        // SetSlotPending does not schedule another try for a skill that has started.
        if (on && slot == m_outOfRangeActivationSkillbarSlot)
            ClearOutOfRangeActivation();
        Notify(&ISkillbarNotify::OnSlotInUseChanged, slot);
    }
    // Done even if the slot was in use already, because a slot in use no longer waits for an
    // answer.
    if (on)
        SetSlotPending(slot, false);
}

void CSkillbar::SetSelectedSlot(int32_t value) {
    if (value == m_selectedSlot)
        return;
    const int32_t previous = m_selectedSlot;
    m_selectedSlot = value;
    // A choice made on this side is sent to the server; an unchanged value returned above and
    // sends nothing.
    CharSendSelectSkillbarSlot(value);
    Notify(&ISkillbarNotify::OnSelectedSlotChanged, previous, value);
}

void CSkillbar::SetSelectedSlotFromServer(int32_t value) {
    // Like SetSelectedSlot but without the message, so that a value from the server is not sent
    // back to it.
    if (value == m_selectedSlot)
        return;
    const int32_t previous = m_selectedSlot;
    m_selectedSlot = value;
    Notify(&ISkillbarNotify::OnSelectedSlotChanged, previous, value);
}

void CSkillbar::RequestTargetAgent(Agent::IAgent* agent) {
    // No agent is sent as id 0.
    CharSendTargetAgent(agent ? agent->GetAgentId() : 0);
}

void CSkillbar::SetSlot10Skill(const Content::CSkillDef* skill, Agent::IAgent* target) {
    // Stored before the refresh, because ComputeSlotSkill reads it for CHAR_SKILLBAR_SLOT_SERVER.
    m_slot10Skill = skill;
    m_slot10Target.Set(target);
    RefreshSkills();
}

bool CSkillbar::StartSkillRecharge(const Content::CSkillDef* skill, uint32_t remainingMs, uint32_t totalMs) {
    // What remains cannot exceed the whole: 3000 of 8000 ms is accepted, 9000 of 8000 is refused
    // with a log line. The times are unscaled; the rate is kept apart, in the queue.
    if (!skill || remainingMs > totalMs) {
        LogPrintf(LOG_ERROR, u"Skillbar: a recharge of %u of %u ms is refused (remainingUnscaledMs <= "
                             u"totalUnscaledMs).", remainingMs, totalMs);
        return false;
    }
    m_rechargeQueue.StartRecharge(skill, remainingMs, totalMs);
    return true;
}

void CSkillbar::SetConditionSkill(const Content::CSkillDef* skill, uint32_t value) {
    // The skill and the value form one condition. Both are stored before the refresh, so the
    // palettes are not resolved with a new skill and an old value.
    if (skill == m_conditionSkill && value == m_conditionValue)
        return;
    m_conditionSkill = skill;
    m_conditionValue = value;
    RefreshSkills();
}

bool CSkillbar::SetRechargeRate(float rate) {
    // The negated comparison catches a rate that is not a number as well as 0 and negative ones;
    // isfinite adds infinity.
    if (!(rate > 0.0f) || !std::isfinite(rate)) {
        LogPrintf(LOG_ERROR, u"Skillbar: a recharge rate of %f is refused (rechargeRateScale > 0.0f).",
                  static_cast<double>(rate));
        return false;
    }
    const float previous = m_rechargeQueue.GetRateScale();
    // The rate already in effect counts as accepted, but listeners are not told.
    if (rate == previous)
        return true;
    m_rechargeQueue.SetRateScale(rate);
    Notify(&ISkillbarNotify::OnRechargeRateChanged, previous);
    return true;
}

void CSkillbar::StartWeaponSwapTimer(uint32_t durationMs) {
    m_weaponSwapStartMs = TimeGetMs();
    m_weaponSwapDurationMs = durationMs;
    // A duration of 0 ends a running swap at once, as GetWeaponSwapProgress then gives 1, and no
    // start is announced.
    if (durationMs)
        Notify(&ISkillbarNotify::OnWeaponSwapTimerStarted);
}

//============================================================================
// Reactions
//============================================================================

void CSkillbar::ReportServerTarget() {
    // Both selection handlers end here and ignore the agent they are given. What counts is whether
    // the locked selection differs from m_serverTargetAgent, even when the skill target was the
    // one that changed.
    if (CharHost()->GetPrefFlag(CHAR_PREF_FLAG_REPORT_TARGET) &&
        m_agentSelection->GetLockedSelection() != m_serverTargetAgent)
        CharSendSkillbarTargetReset();
}

void CSkillbar::OnLockedSelectionChanged(Agent::IAgent*) {
    ReportServerTarget();
}

void CSkillbar::OnSkillTargetSelectionChanged(Agent::IAgent*) {
    ReportServerTarget();
}

void CSkillbar::OnBuffAdded(CombatClient::ICombatant* combatant, const CombatClient::BuffData*) {
    ASSERTMSG(combatant->GetChar() == m_ownerCharacter, "combatant->GetChar() == m_ownerCharacter");
    // Palette resolution can ask HasBuffOfSkill, so a buff that comes or goes may change what a
    // slot offers.
    RefreshSkills();
}

void CSkillbar::OnBuffRemoved(CombatClient::ICombatant* combatant, const CombatClient::BuffData*) {
    ASSERTMSG(combatant->GetChar() == m_ownerCharacter, "combatant->GetChar() == m_ownerCharacter");
    RefreshSkills();
}

void CSkillbar::OnCombatantDestroyed(CombatClient::ICombatant* combatant) {
    if (combatant == m_registeredCombatant) {
        m_registeredCombatant->UnregisterNotify(this);
        // Null tells the destructor that there is nothing left to unregister.
        m_registeredCombatant = nullptr;
    }
}

void CSkillbar::OnEffectiveAttributeChanged(ICharacter* character, uint32_t, uint32_t) {
    ASSERTMSG(character == m_ownerCharacter, "character == m_ownerCharacter");
    RefreshSkills();
}

void CSkillbar::OnEffectiveLevelChanged(ICharacter* character, uint32_t) {
    ASSERTMSG(character == m_ownerCharacter, "character == m_ownerCharacter");
    // The effective level is part of what palette resolution reads, so a change can open or close
    // candidates.
    RefreshSkills();
}

void CSkillbar::OnProfessionValueChanged(ICharacter* character, uint32_t) {
    ASSERTMSG(character == m_ownerCharacter, "character == m_ownerCharacter");
    RefreshSkills();
}

void CSkillbar::OnCoreStatsDestroyed(ICharacter* character) {
    ASSERTMSG(character == m_ownerCharacter, "character == m_ownerCharacter");
    ASSERTMSG(m_registeredCoreStats, "m_registeredCoreStats");
    if (m_registeredCoreStats)
        m_registeredCoreStats->UnregisterNotify(this);
    m_registeredCoreStats = nullptr;
}

void CSkillbar::OnItemEquipped(ICharacter* character, uint32_t equipSlot) {
    ASSERTMSG(character == m_ownerCharacter, "character == m_ownerCharacter");
    // Other equipment slots have no bearing on the skills, and the refresh is spared.
    if (ConstCharIsSkillEquipSlot(equipSlot))
        RefreshSkills();
}

void CSkillbar::OnItemUnequipped(ICharacter* character, ItemClient::IItem*, uint32_t equipSlot) {
    ASSERTMSG(character == m_ownerCharacter, "character == m_ownerCharacter");
    if (ConstCharIsSkillEquipSlot(equipSlot))
        RefreshSkills();
}

void CSkillbar::OnActiveWeaponSetChanged(ICharacter* character, uint32_t, uint32_t) {
    ASSERTMSG(character == m_ownerCharacter, "character == m_ownerCharacter");
    // The hands are read through the inventory's active items, so a change of set can replace the
    // weapon slots without an item being equipped.
    RefreshSkills();
}

void CSkillbar::OnOutfitChanged(ICharacter* character, uint32_t) {
    ASSERTMSG(character == m_ownerCharacter, "character == m_ownerCharacter");
    RefreshSkills();
}

void CSkillbar::OnInventoryDestroyed(ICharacter* character) {
    ASSERTMSG(character == m_ownerCharacter, "character == m_ownerCharacter");
    ASSERTMSG(m_registeredInventory, "m_registeredInventory");
    if (m_registeredInventory)
        m_registeredInventory->UnregisterNotify(this, u"Skill Bar");
    // The bar may outlive the inventory, and the destructor must not unregister from it again.
    m_registeredInventory = nullptr;
}

void CSkillbar::OnTransformationChanged(CTransformationMgr* transformationMgr, const Content::CTransformationDef*) {
    ASSERTMSG(m_registeredTransformationMgr == transformationMgr, "m_registeredTransformationMgr == transformationMgr");
    RefreshSkills();
}

void CSkillbar::OnTransformationMgrDestroyed(CTransformationMgr* transformationMgr) {
    ASSERTMSG(transformationMgr == m_registeredTransformationMgr, "transformationMgr == m_registeredTransformationMgr");
    if (m_registeredTransformationMgr)
        m_registeredTransformationMgr->UnregisterNotify(this);
    // This pointer serves just the registration and its checks; RefreshSkills asks the owner for
    // the manager itself.
    m_registeredTransformationMgr = nullptr;
}

}  // namespace CharClient
