/*
 * Ties a character's slots to the input, server and game events that change them. A press enters
 * through ActivateSlot and ends in a release, a cancel or, for a point on the ground,
 * ActivatePressedSlotAtPosition; a use whose target is too far away is kept as a slot with its
 * target or point and tried again from OnTimer. Notices from the owner's combatant, core stats,
 * inventory and transformation manager reach the bar once RegisterWithOwner has run, and the
 * derived skills are held in m_slotSkillDefs. Server changes come in through setters of their own,
 * and observers learn of changes through ISkillbarNotify.
 */
#pragma once
// One character's skill bar: the 17 slots with the skill each shows (derived
// from the palettes whenever something they depend on changes), the
// player's press and release of a slot with its local checks, the
// out-of-range activation retried on a timer, and the per-slot and per-bar
// state the server sets (pending and in-use bits, recharges, the selected
// slot, the slot-10 skill, the weapon-swap timer).

#include "Core/Basics/Types.h"
#include "Core/Common/Point3f.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentTimer.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Char/CharCombatant.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharNotify.h"
#include "Game/Char/CharSkillRechargeQueue.h"
#include "Game/Char/CharSkillbar.h"
#include "Game/Char/CharTransformation.h"
#include "Game/Gadget/GadgetClient.h"
#include "Services/TagList/TagList.h"

namespace CharClient {

// A forward declaration is enough while this header handles pointers to the class. Turning a
// CCharacter* into an ICharacter* needs the full definition, which is why GetOwnerCharacter has no
// inline body here.
class CCharacter;

// Doubles as the "no slot" number: valid slots run from 0 to 16, and a slot field holding 17 means
// none. Compare against it before using such a value as an index, since m_slotSkillDefs[17] is
// past the end.
constexpr uint32_t CHAR_SKILLBAR_SLOTS = 17;
constexpr float CHAR_SKILL_RANGE_DEFAULT = 144.0f;
constexpr float CHAR_SKILL_RANGE_MARGIN = 32.0f;
constexpr float CHAR_SKILL_RANGE_MIN = 1.0f;
constexpr uint32_t CHAR_SKILLBAR_RETRY_MS = 40;
// Five times the ordinary retry interval: at 40 ms there are up to 25 tries a second, at 200 ms up
// to 5.
constexpr uint32_t CHAR_SKILLBAR_REFUSED_RETRY_MS = 200;
// Slot numbers count from 0, so this is the eleventh entry of the bar. Its skill comes from the
// server through SetSlot10Skill and is kept in m_slot10Skill.
constexpr uint32_t CHAR_SKILLBAR_SLOT_SERVER = 10;
constexpr uint32_t CHAR_SKILLBAR_SLOT_PET_SPECIAL = 11;

// Skill flags the bar reads.
constexpr uint32_t CHAR_SKILL_FLAG_GROUND_TARGETED = 0x400;
// These skill flags are single-bit masks (0x20000 is bit 17), so one skill can carry several of
// them and each is tested with a bitwise and.
constexpr uint32_t CHAR_SKILL_FLAG_NO_PENDING = 0x20000;
constexpr uint32_t CHAR_SKILL_FLAG_NEEDS_FOE = 0x100000;
// Goes together with the map-kind mask below, where kind n is bit 1 << n. Kind 9 gives 0x200,
// which is in 0x1E0C, so such a skill may be used in combat there; kind 4 gives 0x10, which is
// not.
constexpr uint32_t CHAR_SKILL_FLAG_NOT_IN_COMBAT = 0x800000;
// Map kinds 2, 3, 9, 10, 11 and 12, where a skill of flag 0x800000 may be
// used in combat.
constexpr uint32_t CHAR_SKILL_COMBAT_MAP_KINDS = 0x1E0C;

// Preference flags: report the locked target to the server; retry a use
// whose target is out of range.
constexpr uint32_t CHAR_PREF_FLAG_REPORT_TARGET = 8;
// A flag number, not a mask like the skill flags: 23 is 0x17, so using it as a mask would test
// four bits at once.
constexpr uint32_t CHAR_PREF_FLAG_OUT_OF_RANGE_ACTIVATION = 23;

// A point that stands for no point.
extern const Point3f COORD3F_HUGE;
// Tells whether a point is the "no point" value. Ask this before measuring a distance to a stored
// target point, as the huge coordinates would otherwise be taken for a real place.
bool Coord3fIsHuge(const Point3f& point);

// Every operation names the owner character first.
class ISkillbarNotify {
public:
    // The operations have empty bodies, so an observer overrides just those it needs. The casts to
    // void keep the unused parameters from raising warnings.
    virtual void OnActivationInputCanceled(ICharacter* character, uint32_t slot) { (void)character, (void)slot; }
    virtual void OnSlotActivated(ICharacter* character, uint32_t slot, Agent::IAgent* target) {
        (void)character, (void)slot, (void)target;
    }
    virtual void OnActivationInputReleased(ICharacter* character, uint32_t slot) { (void)character, (void)slot; }
    virtual void OnSlotSkillChanged(ICharacter* character, uint32_t slot, const Content::CSkillDef* previous) {
        (void)character, (void)slot, (void)previous;
    }
    // Both values are signed because -1 stands for no selected slot.
    virtual void OnSelectedSlotChanged(ICharacter* character, int32_t previous, int32_t value) {
        (void)character, (void)previous, (void)value;
    }
    virtual void OnSlotSkillChangedPre(ICharacter* character, uint32_t slot, const Content::CSkillDef* previous) {
        (void)character, (void)slot, (void)previous;
    }
    virtual void OnSlotInUseChanged(ICharacter* character, uint32_t slot) { (void)character, (void)slot; }
    virtual void OnSlotPendingChanged(ICharacter* character, uint32_t slot) { (void)character, (void)slot; }
    virtual void OnGroundTargetingBegin(ICharacter* character, uint32_t slot, const Content::CSkillDef* skill) {
        (void)character, (void)slot, (void)skill;
    }
    virtual void OnGroundTargetingConfirm(ICharacter* character) { (void)character; }
    // Carries the former slot, target and point; the present ones are read through the
    // GetOutOfRangeActivation getters of ISkillbar.
    virtual void OnOutOfRangeActivationChanged(ICharacter* character, uint32_t previousSlot,
                                               Agent::IAgent* previousTarget, const Point3f* previousPoint) {
        (void)character, (void)previousSlot, (void)previousTarget, (void)previousPoint;
    }
    virtual void OnSkillbarReserved(ICharacter* character, uint32_t a, uint32_t b, uint32_t c) {
        (void)character, (void)a, (void)b, (void)c;
    }
    // Passes the old rate; the new one comes from GetRechargeRate.
    virtual void OnRechargeRateChanged(ICharacter* character, float previous) { (void)character, (void)previous; }
    virtual void OnWeaponSwapTimerStarted(ICharacter* character) { (void)character; }
    // Observers unregister in the call.
    virtual void OnSkillbarDestroyed(ICharacter* character) { (void)character; }

protected:
    // Protected and not virtual: an observer cannot be deleted through this interface, so whoever
    // created it keeps ownership and the bar merely lists it.
    ~ISkillbarNotify() = default;
};

// What other code may ask of a bar or have it do. The server's setters and the slot marks are left
// to CSkillbar, so a holder of this interface cannot reach them.
class ISkillbar {
public:
    virtual float GetMaxSkillRange() const = 0;
    // Yields CHAR_SKILLBAR_SLOTS (17) when no activation is waiting, which must not be used as an
    // index.
    virtual uint32_t GetOutOfRangeActivationSlot() const = 0;
    virtual Agent::IAgent* GetOutOfRangeActivationTargetAgent() const = 0;
    virtual const Point3f* GetOutOfRangeActivationTargetPoint(Point3f* point) const = 0;
    virtual float GetOutOfRangeActivationTargetRadius() const = 0;
    virtual ICharacter* GetOwnerCharacter() const = 0;
    virtual const CharCommon::SkillRechargeInfo* GetSlotRecharge(CharCommon::SkillRechargeInfo* recharge,
                                                                 uint32_t slot) const = 0;
    virtual float GetRechargeRate() const = 0;
    virtual const Content::CSkillDef* GetSlotSkillDefForPreview(uint32_t slot) const = 0;
    virtual const Content::CSkillDef* GetSlotSkillDef(uint32_t slot) const = 0;
    // The skill of the slot a definition kind selects (1: slot 4, 4: slot
    // 0, 9: slot 1), as if the owner were in that char locale.
    virtual const Content::CSkillDef* GetLocalePreviewSkill(uint32_t definitionKind, uint32_t charLocale) const = 0;
    // The one getter here that is not const, so it cannot be called through a const bar.
    virtual float GetWeaponSwapProgress() = 0;
    virtual bool IsActivationInputPressed(uint32_t slot) const = 0;
    virtual bool IsSlotRecharging(uint32_t slot) const = 0;
    // Compares with the raw value, so passing -1 asks whether nothing is selected; on a new bar
    // that is true.
    virtual bool IsSelectedSlot(int32_t value) const = 0;
    virtual bool IsSlotInUse(uint32_t slot) const = 0;
    virtual bool IsSlotPending(uint32_t slot) const = 0;
    virtual void CancelActivationInput() = 0;
    // Takes no slot: the slot is the one remembered from the press, so a press has to come first.
    virtual void ActivatePressedSlotAtPosition(const Point3f& position) = 0;
    virtual void ActivateSlot(uint32_t slot, Agent::IAgent* target) = 0;
    virtual void ReleaseActivationInput(uint32_t slot) = 0;
    virtual void ClearOutOfRangeActivation() = 0;
    virtual void RegisterNotify(ISkillbarNotify* notify) = 0;
    virtual void UnregisterNotify(ISkillbarNotify* notify) = 0;
    virtual void RefreshSkills() = 0;
    virtual void SetSelectedSlot(int32_t value) = 0;
    virtual void RequestTargetAgent(Agent::IAgent* agent) = 0;

protected:
    ~ISkillbar() = default;
};

// Each notify base is a separate registration made with this object's own address, so the bar has
// to stay in place while it is registered. Callbacks arrive from two sides: from the owner's
// parts, which affect the slots, and from the target of a waiting out-of-range use, which affects
// the retry.
class CSkillbar final : public ISkillbar,
                        public CharCommon::ISkillbarCommon,
                        public AgentSelection::IAgentSelectionNotify,
                        public CombatClient::ICombatantNotify,
                        public ICharacterNotify,
                        public ICoreStatsNotify,
                        public GadgetClient::IContextNotify,
                        public GadgetClient::IGadgetNotify,
                        public IInventoryNotify,
                        public ITransformationMgrNotify,
                        public Agent::CAgentTimer {
public:
    explicit CSkillbar(CCharacter* owner);
    // The override compiles because at least one base has a virtual destructor. ISkillbar's is
    // protected and not virtual, so a bar cannot be deleted through an ISkillbar pointer.
    ~CSkillbar() override;
    // A copy would carry the same raw pointers to registered parts and watched targets without
    // being registered with them itself, so copying is ruled out.
    CSkillbar(const CSkillbar&) = delete;
    CSkillbar& operator=(const CSkillbar&) = delete;

    // ISkillbar
    float GetMaxSkillRange() const override;
    uint32_t GetOutOfRangeActivationSlot() const override { return m_outOfRangeActivationSkillbarSlot; }
    Agent::IAgent* GetOutOfRangeActivationTargetAgent() const override;
    const Point3f* GetOutOfRangeActivationTargetPoint(Point3f* point) const override;
    float GetOutOfRangeActivationTargetRadius() const override;
    ICharacter* GetOwnerCharacter() const override;
    const CharCommon::SkillRechargeInfo* GetSlotRecharge(CharCommon::SkillRechargeInfo* recharge,
                                                         uint32_t slot) const override;
    // The rate has no field of its own here; the recharge queue holds it, so there is no second
    // value to keep in step.
    float GetRechargeRate() const override { return m_rechargeQueue.GetRateScale(); }
    const Content::CSkillDef* GetSlotSkillDefForPreview(uint32_t slot) const override;
    const Content::CSkillDef* GetSlotSkillDef(uint32_t slot) const override;
    const Content::CSkillDef* GetLocalePreviewSkill(uint32_t definitionKind, uint32_t charLocale) const override;
    float GetWeaponSwapProgress() override;
    bool IsActivationInputPressed(uint32_t slot) const override;
    bool IsSlotRecharging(uint32_t slot) const override;
    bool IsSelectedSlot(int32_t value) const override { return value == m_selectedSlot; }
    bool IsSlotInUse(uint32_t slot) const override;
    bool IsSlotPending(uint32_t slot) const override;
    void CancelActivationInput() override;
    void ActivatePressedSlotAtPosition(const Point3f& position) override;
    void ActivateSlot(uint32_t slot, Agent::IAgent* target) override;
    void ReleaseActivationInput(uint32_t slot) override;
    void ClearOutOfRangeActivation() override;
    void RegisterNotify(ISkillbarNotify* notify) override;
    void UnregisterNotify(ISkillbarNotify* notify) override;
    void RefreshSkills() override;
    void SetSelectedSlot(int32_t value) override;
    void RequestTargetAgent(Agent::IAgent* agent) override;

    // ISkillbarCommon
    bool CanAffordEnduranceCost(const Content::CSkillDef* skill) const override;
    bool CanAffordProfessionCost(const Content::CSkillDef* skill) const override;
    // Follows from the stored skill alone, so setting slot 10 to a null skill makes this false.
    bool HasSlot10Skill() const override { return m_slot10Skill != nullptr; }
    bool IsSkillReady(const Content::CSkillDef* skill) const override;
    uint32_t GetCharLocale() const override;
    uint32_t GetLevel() const override;
    uint32_t GetEffectiveLevel() const override;
    uint32_t IsPvp() const override;
    const Content::CSkillPaletteDef* GetGatherToolPalette() const override;
    const Content::CSkillPaletteDef* GetMainHandPalette() const override;
    uint32_t GetMainHandWeaponType() const override;
    const Content::CSkillPaletteDef* GetOffHandPalette() const override;
    uint32_t GetOffHandWeaponType() const override;
    uint32_t GetProfessionValue() const override;
    uint32_t GetProfessionState() const override;
    // Belongs with GetConditionSkill: SetConditionSkill takes both at once, and the value means
    // little without its skill.
    uint32_t GetConditionValue() const override { return m_conditionValue; }
    const Content::CSkillDef* GetConditionSkill() const override { return m_conditionSkill; }
    const Content::CSkillPaletteDef* GetStandardSlotPalette(uint32_t slot) const override;
    bool HasBuffOfSkill(const Content::CSkillDef* skill) const override;
    // Fixed to false: this is a real character's bar, so code working through ISkillbarCommon
    // takes the non-preview path.
    bool IsPreviewMode() const override { return false; }
    bool IsSkillAvailable(const Content::CSkillDef* skill) const override;
    bool IsTraitActive(const Content::CTraitDef* trait) const override;
    bool IsTraitEquipped(const Content::CTraitDef* trait) const override;

    // Registers with the owner's parts once it is finalised.
    void RegisterWithOwner();
    void RefreshForControlledPlayer();
    // The margin is the caller's to choose, so the same target can be judged differently by two
    // checks that pass different margins.
    bool IsInSkillRange(const Content::CSkillDef* skill, const Point3f& point, float radius, float margin) const;
    bool HasNotify(const ISkillbarNotify* notify) const { return m_notifyList.Find(notify).IsValid(); }

    // The skill orders mark their slot.
    void SetSlotInUse(uint32_t slot, bool on);
    void SetSlotPending(uint32_t slot, bool on);

    // The server's changes; each returns false (logged) for values it
    // refuses, with nothing changed.
    void ClearSelectedSlot() { SetSelectedSlotFromServer(-1); }
    // Returns nothing, so a caller cannot see whether the value was taken. Among these setters,
    // StartSkillRecharge and SetRechargeRate report a refusal through their result.
    void SetSelectedSlotFromServer(int32_t value);
    void SetSlot10Skill(const Content::CSkillDef* skill, Agent::IAgent* target);
    // Recharges are started by skill, while GetSlotRecharge and IsSlotRecharging ask by slot; the
    // skill a slot shows is the link between the two. Time left and full time are separate, so a
    // recharge can be entered when partly over, for example 3000 ms left of 10000.
    bool StartSkillRecharge(const Content::CSkillDef* skill, uint32_t remainingMs, uint32_t totalMs);
    void SetConditionSkill(const Content::CSkillDef* skill, uint32_t value);
    bool SetRechargeRate(float rate);
    void StartWeaponSwapTimer(uint32_t durationMs);
    // Stores the pointer and does nothing more: no observer is told and nothing is sent. Reporting
    // to the server is the separate step ReportServerTarget.
    void SetServerTargetAgent(Agent::IAgent* agent) { m_serverTargetAgent = agent; }
    Agent::IAgent* GetServerTargetAgent() const { return m_serverTargetAgent; }
    Agent::IAgent* GetSlot10Target() const { return m_slot10Target.Get(); }

    // IAgentSelectionNotify
    void OnLockedSelectionChanged(Agent::IAgent* previous) override;
    void OnSkillTargetSelectionChanged(Agent::IAgent* previous) override;
    // ICombatantNotify
    void OnBuffAdded(CombatClient::ICombatant* combatant, const CombatClient::BuffData* buff) override;
    void OnBuffRemoved(CombatClient::ICombatant* combatant, const CombatClient::BuffData* buff) override;
    // m_registeredCombatant would dangle if it were still used after this call; the same goes for
    // the other Destroyed callbacks and their registered pointers.
    void OnCombatantDestroyed(CombatClient::ICombatant* combatant) override;
    // ICharacterNotify, of the out-of-range target
    void OnDeath(ICharacter* character, const CharLifeRecord* record) override;
    // The character here is the watched target, not the owner of the bar.
    void OnDestroy(ICharacter* character) override;
    // GadgetClient::IGadgetNotify / IContextNotify: the watched gadget or
    // attack target goes away.
    void OnGadgetDestroyed(GadgetClient::IGadget* gadget) override;
    void OnAttackTargetDeleted(GadgetClient::IGadgetAttackTarget* target) override;
    // ICoreStatsNotify
    void OnEffectiveAttributeChanged(ICharacter* character, uint32_t attribute, uint32_t previous) override;
    void OnEffectiveLevelChanged(ICharacter* character, uint32_t previous) override;
    void OnProfessionValueChanged(ICharacter* character, uint32_t previous) override;
    void OnCoreStatsDestroyed(ICharacter* character) override;
    // IInventoryNotify
    void OnItemEquipped(ICharacter* character, uint32_t equipSlot) override;
    void OnItemUnequipped(ICharacter* character, ItemClient::IItem* item, uint32_t equipSlot) override;
    void OnActiveWeaponSetChanged(ICharacter* character, uint32_t oldMainHandSlot, uint32_t oldOffHandSlot) override;
    void OnOutfitChanged(ICharacter* character, uint32_t oldOutfit) override;
    void OnInventoryDestroyed(ICharacter* character) override;
    // ITransformationMgrNotify
    void OnTransformationChanged(CTransformationMgr* transformationMgr,
                                 const Content::CTransformationDef* previous) override;
    void OnTransformationMgrDestroyed(CTransformationMgr* transformationMgr) override;
    // CAgentTimer: the retry of the out-of-range activation.
    void OnTimer() override;

private:
    // Calls one ISkillbarNotify operation on the listed observers. The template is only declared
    // here, so its body must be visible wherever it is used; being private, that concerns the
    // class's own code.
    template <typename F, typename... A>
    void Notify(F func, A&&... args);
    // Const, so it merely decides; SetOutOfRangeActivation is what records the waiting use.
    bool NeedsOutOfRangeActivation(uint32_t slot, Agent::IAgent* target) const;
    void SetOutOfRangeActivation(uint32_t slot, Agent::IAgent* target, const Point3f& point);
    // One method for both directions: true starts watching, false stops. Calls have to be paired
    // on the same target, or notices would keep coming for a target the bar has let go.
    void WatchTarget(Agent::IAgent* target, bool watch);
    void OutOfRangeTargetGone(Agent::IAgent* agent);
    // The first refusal of a press (text id and reason); false when the
    // skill may be used.
    bool FindRefusal(const Content::CSkillDef* skill, Agent::IAgent* target, uint32_t* textId,
                     uint32_t* reason) const;
    // Const, so it works out the skill and returns it without storing it. That lets a caller
    // compare the result with m_slotSkillDefs first and hand observers the previous skill.
    const Content::CSkillDef* ComputeSlotSkill(uint32_t slot, bool keep,
                                               const Content::CSkillPaletteDef* transformationPalette);
    void ReportServerTarget();
    bool CanUseSkill(const Content::CSkillDef* skill, uint32_t slot) const;

    // A single number, so one pressed slot at most is remembered; 17 means none.
    uint32_t m_activationInputPressedSkillbarSlot = CHAR_SKILLBAR_SLOTS;
    AgentSelection::IAgentSelection* m_agentSelection = nullptr;
    int32_t m_selectedSlot = -1;
    Agent::IAgent* m_serverTargetAgent = nullptr;
    // One bit for each slot: slot 0 is 0x1 and slot 16 is 0x10000, so 17 slots fit in 32 bits. A
    // shift by 32 or more would be undefined, so slot numbers need a range check first.
    uint32_t m_slotInUseBits = 0;
    uint32_t m_outOfRangeActivationSkillbarSlot = CHAR_SKILLBAR_SLOTS;
    // A raw pointer that holds no reference. It stays usable because the bar watches the target
    // and is told when it dies or is destroyed.
    Agent::IAgent* m_outOfRangeActivationTargetAgent = nullptr;
    // COORD3F_HUGE here means there is no point. No initializer is given in the class, unlike for
    // the neighbouring slot and agent.
    Point3f m_outOfRangeActivationTargetPoint;
    CCharacter* m_ownerCharacter;
    TTagList<ISkillbarNotify> m_notifyList{MEM_ARENA_DEFAULT};
    uint32_t m_slotPendingBits = 0;
    const Content::CSkillDef* m_slot10Skill = nullptr;
    // Held through TRef, whereas the server target and the out-of-range target are raw pointers.
    // GetSlot10Target hands out the plain pointer, so a caller that keeps it needs a reference of
    // its own.
    TRef<Agent::IAgent> m_slot10Target;
    CharCommon::CSkillRechargeQueue m_rechargeQueue;
    // This and the next three are the owner's parts the bar is registered with, each null while
    // there is no registration. Unregistering has to go to the very object stored here, even if
    // the owner has since been given another.
    CombatClient::ICombatant* m_registeredCombatant = nullptr;
    CCoreStats* m_registeredCoreStats = nullptr;
    CInventory* m_registeredInventory = nullptr;
    CTransformationMgr* m_registeredTransformationMgr = nullptr;
    const Content::CSkillDef* m_conditionSkill = nullptr;
    uint32_t m_conditionValue = 0;
    // The last derived skill of each slot, null where the slot shows none. It is as fresh as the
    // latest refresh, so a change to something the slots depend on must be followed by one.
    const Content::CSkillDef* m_slotSkillDefs[CHAR_SKILLBAR_SLOTS] = {};
    // Milliseconds in 32 bits wrap after about 49.7 days, but unsigned subtraction still gives the
    // elapsed time: start 4294967000 and now 704 make 1000 ms. A duration of 0 means no timer has
    // been started and must not be divided by.
    uint32_t m_weaponSwapStartMs = 0;
    uint32_t m_weaponSwapDurationMs = 0;
    // The character the out-of-range target is, while the bar watches it.
    CCharacter* m_watchedCharacter = nullptr;
    GadgetClient::IGadget* m_watchedGadget = nullptr;
    GadgetClient::IContext* m_watchedGadgetContext = nullptr;
    CharCommon::CCommonSkillPalettes m_commonPalettes;
};

}  // namespace CharClient
