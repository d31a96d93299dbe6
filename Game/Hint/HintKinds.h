#pragma once
// The hint kinds: each watches one kind of situation, decides when its tip
// is due and when the player has learned it, and tells the hint context.

#include "Core/Common/Point3f.h"
#include "Engine/Agent/AgentTimer.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/Char/CharComponents.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharNotify.h"
#include "Game/Char/CharProfession.h"
#include "Game/Char/CharQuest.h"
#include "Game/Char/CharSkillMgr.h"
#include "Game/Char/CharSkillbarClient.h"
#include "Game/Char/CharTraitMgr.h"
#include "Game/DynEvent/EventClient.h"
#include "Game/Hint/HintContext.h"
#include "Game/Loot/LootClientContext.h"
#include "Game/Mail/MailClientContext.h"
#include "Game/Movement/MovementContext.h"

namespace Content {
struct CHintDef;
}

namespace HintClient {

class CContext;

class IHint {
public:
    virtual ~IHint() = default;
    virtual const Content::CHintDef* GetHintDef() const = 0;
    // (Re)builds the kind's registrations for the current character, player
    // and account.
    virtual void Activate() = 0;
    // Cancels the timers and unregisters from everything followed.
    virtual void Deactivate() = 0;
};

// What every kind shares: its definition found by content key, the hint
// context, and the due and completion tests.
class CHintBase : public IHint {
public:
    CHintBase(CContext* context, const wchar* key) : m_context(context), m_key(key) {}
    const Content::CHintDef* GetHintDef() const override { return m_def; }
    uint32_t HintId() const;

protected:
    // Looks the definition up once; false while the content has none.
    bool FindDef();
    bool IsComplete() const;
    bool CanShow() const;
    void Show();
    void Complete();
    void Hide();
    // The timer of a retrying show: polled again in 5 s until the tip can be
    // raised, then shown once with every timer cancelled.
    void RetryShow(Agent::CAgentTimerQueue* queue);

    CContext* m_context;
    const wchar* m_key;
    const Content::CHintDef* m_def = nullptr;
};

// Timers that need the agent world; without one nothing is scheduled (logged).
void HintSchedule(Agent::CAgentTimerQueue* queue, uint32_t key, uint32_t delayMs);

constexpr uint32_t HINT_MAP_TRAVEL_POLL_MS = 5000;
constexpr float HINT_MAP_TRAVEL_DISTANCE_SQ = 100000000.0f;

class CHintMapTravel final : public CHintBase,
                             public CharClient::ICoreStatsNotify,
                             public Agent::CAgentTimerQueue,
                             public IHintContextNotify {
public:
    explicit CHintMapTravel(CContext* context);
    ~CHintMapTravel() override;
    void Activate() override;
    void Deactivate() override;
    void OnMapTravelUsed() { Complete(); }

    // ICoreStatsNotify
    void OnLevelChanged(CharClient::ICharacter* character, uint32_t previous) override;
    void OnAttributeChanged(CharClient::ICharacter* character, uint32_t attribute, uint32_t previous) override;
    void OnCoreStatsDestroyed(CharClient::ICharacter* character) override;
    // CAgentTimerQueue
    void OnQueuedTimer(uint32_t key, IParam* param) override;
    // IHintContextNotify
    void OnHintClose(uint32_t hintId) override;
    void OnHintContextDestroy() override { Deactivate(); }

private:
    void StatChanged(CharClient::ICharacter* character);
    void Arm();

    CharClient::CCoreStats* m_coreStats = nullptr;
    CharClient::ICharacter* m_statsOwner = nullptr;
    bool m_observingContext = false;
    Point3f m_start{};
};

constexpr uint32_t HINT_ATTUNEMENT_COMBAT_MS = 300001;
constexpr uint32_t HINT_ATTUNEMENT_PAUSE_RETRY_MS = 10000;
constexpr uint32_t HINT_ATTUNEMENT_SLOT_FIRST = 13;
constexpr uint32_t HINT_ATTUNEMENT_SLOT_LAST = 14;

class CHintAttunement final : public CHintBase,
                              public CharClient::ICharacterNotify,
                              public CharClient::IProfessionNotify,
                              public CharClient::ISkillbarNotify,
                              public Agent::CAgentTimerQueue {
public:
    explicit CHintAttunement(CContext* context);
    ~CHintAttunement() override;
    void Activate() override;
    void Deactivate() override;
    void Advance(float seconds);
    uint32_t GetCombatTime() const { return m_combatTime; }

    // ICharacterNotify
    void OnInCombatChanged(CharClient::ICharacter* character, uint32_t value) override;
    void OnDestroy(CharClient::ICharacter* character) override;
    // IProfessionNotify
    void OnProfessionStateChanged(CharClient::ICharacter* character, uint32_t previousState) override;
    void OnProfessionDestroyed(CharClient::ICharacter* character) override;
    // ISkillbarNotify
    void OnSlotSkillChanged(CharClient::ICharacter* character, uint32_t slot,
                            const Content::CSkillDef* previous) override;
    // CAgentTimerQueue
    void OnQueuedTimer(uint32_t key, IParam* param) override;

private:
    void FollowCharacterAndProfession();

    CharClient::ICharacter* m_character = nullptr;
    CharClient::IProfession* m_profession = nullptr;
    CharClient::ISkillbar* m_skillbar = nullptr;
    CharClient::ICharacter* m_skillbarOwner = nullptr;
    bool m_inCombat = false;
    uint32_t m_combatTime = 0;
};

constexpr uint32_t HINT_DEATH_DELAY_MS = 20000;
constexpr uint32_t HINT_DOWNED_DELAY_MS = 2000;
constexpr uint32_t HINT_REVIVE_REASON_DEATH = 4;
constexpr uint32_t HINT_REVIVE_REASON_DOWNED = 1;

// The kinds that follow the controlled character and keep timers.
class CHintCharacterBase : public CHintBase, public CharClient::ICharacterNotify, public Agent::CAgentTimerQueue {
public:
    using CHintBase::CHintBase;
    void Activate() override;
    void Deactivate() override;
    void OnDestroy(CharClient::ICharacter* character) override;

protected:
    CharClient::ICharacter* m_character = nullptr;
};

// Dying: the tip 20 s after a death; a revive at a waypoint completes it.
class CHintDeath final : public CHintCharacterBase {
public:
    explicit CHintDeath(CContext* context);
    ~CHintDeath() override;
    void OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;
    void OnRevive(CharClient::ICharacter* character, uint32_t previousLifeState, uint32_t reason) override;
    void OnQueuedTimer(uint32_t key, IParam* param) override;
};

// Downed: the tip 2 s after going down; rallying completes it.
class CHintDowned final : public CHintCharacterBase {
public:
    explicit CHintDowned(CContext* context);
    ~CHintDowned() override;
    void OnDowned(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;
    void OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;
    void OnRevive(CharClient::ICharacter* character, uint32_t previousLifeState, uint32_t reason) override;
    void OnQueuedTimer(uint32_t key, IParam* param) override;
};

// Healing: low health while standing; using the heal slot completes it.
class CHintHeal final : public CHintCharacterBase, public CharClient::IHealthNotify {
public:
    explicit CHintHeal(CContext* context);
    ~CHintHeal() override;
    void Activate() override;
    void Deactivate() override;
    void OnSkillBegin(CharClient::ICharacter* character, Agent::IAgent* target, const Content::IContentDef* skill,
                      uint32_t slot, const CharCommon::ISkillAnimationData* data) override;
    void OnInCombatChanged(CharClient::ICharacter* character, uint32_t value) override;
    void OnHealthDelta(CharClient::ICharacter* character, float delta, uint32_t kind,
                       const Content::CSkillDef* skill, Agent::IAgent* source, uint32_t detail) override;
    void OnHealthDestroyed(CharClient::ICharacter* character) override;
    void OnQueuedTimer(uint32_t, IParam*) override {}

private:
    CharClient::CHealth* m_health = nullptr;
};

// PvP siege weapons: a pet agent during a PvP game.
class CHintPvpCatapult final : public CHintCharacterBase {
public:
    explicit CHintPvpCatapult(CContext* context);
    ~CHintPvpCatapult() override;
    void OnTargetChanged(CharClient::ICharacter* character, Agent::IAgent* pet) override;
    void OnQueuedTimer(uint32_t, IParam*) override {}
};

// The TvT score panel, once the score timer enters its last minute.
class CHintTvtScore final : public CHintCharacterBase {
public:
    explicit CHintTvtScore(CContext* context);
    ~CHintTvtScore() override;
    void OnInCombatChanged(CharClient::ICharacter* character, uint32_t value) override;
    void OnTvtScoreTimerUrgent(bool urgent);
    void OnTvtScoreOpened();
    void OnQueuedTimer(uint32_t, IParam*) override {}
};

constexpr uint32_t HINT_ADRENALINE_DELAY_MS = 30000;
constexpr uint32_t HINT_ADRENALINE_STATE = 8;
constexpr uint32_t HINT_PROFESSION_SLOT = 12;

// Warrior adrenaline: a full adrenaline stage for 30 s; the burst slot
// completes it.
class CHintAdrenaline final : public CHintCharacterBase, public CharClient::IProfessionNotify {
public:
    explicit CHintAdrenaline(CContext* context);
    ~CHintAdrenaline() override;
    void Activate() override;
    void Deactivate() override;
    void OnSkillBegin(CharClient::ICharacter* character, Agent::IAgent* target, const Content::IContentDef* skill,
                      uint32_t slot, const CharCommon::ISkillAnimationData* data) override;
    void OnProfessionStateChanged(CharClient::ICharacter* character, uint32_t previousState) override;
    void OnProfessionDestroyed(CharClient::ICharacter* character) override;
    void OnQueuedTimer(uint32_t key, IParam* param) override;

private:
    CharClient::IProfession* m_profession = nullptr;
};

constexpr uint32_t HINT_LEVEL_UP_DELAY_MS = 1000;
constexpr uint32_t HINT_LEVEL_UP_DONE_MS = 60000;

// Leveling up: the tip a second after a new level, done a minute later.
class CHintLevelUp final : public CHintBase, public CharClient::ICoreStatsNotify, public Agent::CAgentTimerQueue {
public:
    explicit CHintLevelUp(CContext* context);
    ~CHintLevelUp() override;
    void Activate() override;
    void Deactivate() override;
    void OnLevelChanged(CharClient::ICharacter* character, uint32_t previous) override;
    void OnCoreStatsDestroyed(CharClient::ICharacter* character) override;
    void OnQueuedTimer(uint32_t key, IParam* param) override;

private:
    CharClient::CCoreStats* m_coreStats = nullptr;
    CharClient::ICharacter* m_statsOwner = nullptr;
};

constexpr uint32_t HINT_MOVEMENT_DELAY_MS = 120000;
constexpr uint32_t HINT_MOVEMENT_RETRY_MS = 20000;

// Movement: two minutes standing still; moving completes it.
class CHintMovement final : public CHintBase, public Movement::IMovementNotify, public Agent::CAgentTimerQueue {
public:
    explicit CHintMovement(CContext* context);
    ~CHintMovement() override;
    void Activate() override;
    void Deactivate() override;
    void OnIdleChanged(bool idle) override;
    void OnQueuedTimer(uint32_t key, IParam* param) override;

private:
    Movement::IContext* m_movement = nullptr;
};

constexpr uint32_t HINT_TRAIT_POINTS_DELAY_MS = 300000;

// Unspent trait points: the tip after five minutes with more than one;
// spending completes it.
class CHintTraitPoints final : public CHintBase, public CharClient::ITraitMgrNotify, public Agent::CAgentTimerQueue {
public:
    explicit CHintTraitPoints(CContext* context);
    ~CHintTraitPoints() override;
    void Activate() override;
    void Deactivate() override;
    void OnTraitPointsChanged(CharClient::CTraitMgr* mgr, uint32_t previousUnspent) override;
    void OnTraitMgrDestroy(CharClient::CTraitMgr* mgr) override;
    void OnQueuedTimer(uint32_t key, IParam* param) override;

private:
    CharClient::CTraitMgr* m_traitMgr = nullptr;
};

constexpr uint32_t HINT_LIFE_FORCE_POLL_MS = 1000;
constexpr uint32_t HINT_LIFE_FORCE_FULL_MS = 120000;
constexpr uint32_t HINT_LIFE_FORCE_PAUSE_MS = 10000;

// Necromancer life force: a meter that stays full for two minutes.
class CHintLifeForce final : public CHintCharacterBase, public IHintContextNotify {
public:
    explicit CHintLifeForce(CContext* context);
    ~CHintLifeForce() override;
    void Activate() override;
    void Deactivate() override;
    void OnSkillBegin(CharClient::ICharacter* character, Agent::IAgent* target, const Content::IContentDef* skill,
                      uint32_t slot, const CharCommon::ISkillAnimationData* data) override;
    void OnQueuedTimer(uint32_t key, IParam* param) override;
    void OnHintClose(uint32_t hintId) override;
    void OnHintContextDestroy() override { Deactivate(); }

private:
    // The meter: false without a character, profession or meter.
    bool Meter(float* current, float* maximum) const;

    bool m_observingContext = false;
};

constexpr uint32_t HINT_SKILLS_DELAY_MS = 10000;
constexpr uint32_t HINT_SKILLS_SLOT = 5;
constexpr uint32_t HINT_ATTITUDE_HOSTILE = 1;

// Skills: ten seconds after targeting a hostile; a skill ending completes it.
class CHintSkills final : public CHintCharacterBase, public AgentSelection::IAgentSelectionNotify {
public:
    explicit CHintSkills(CContext* context);
    ~CHintSkills() override;
    void Activate() override;
    void Deactivate() override;
    void OnTargetSelectionChanged(Agent::IAgent* previous) override;
    void OnSkillEnd(CharClient::ICharacter* character, Agent::IAgent* target, const Content::IContentDef* skill,
                    uint32_t chargeStage, const CharCommon::ISkillAnimationData* data) override;
    void OnQueuedTimer(uint32_t key, IParam* param) override;

private:
    void StopSelection();

    AgentSelection::IAgentSelection* m_selection = nullptr;
};

constexpr uint32_t HINT_LOOT_SHOW_COUNT = 4;

class CHintLoot final : public CHintBase, public LootClient::IContextNotify, public IHintContextNotify {
public:
    explicit CHintLoot(CContext* context);
    ~CHintLoot() override;
    void Activate() override;
    void Deactivate() override;
    uint32_t GetCount() const { return m_count; }

    // LootClient::IContextNotify
    void OnLootableStateChanged(LootClient::ILootable* lootable, uint32_t value) override;
    void OnLootItemRemoved(LootClient::ILootable* lootable, LootClient::LootEntry entry) override;
    void OnLootTakeAll(LootClient::ILootable* lootable) override;
    void OnLootContextReset() override { Deactivate(); }
    // IHintContextNotify
    void OnHintClose(uint32_t hintId) override;
    void OnHintContextDestroy() override { Deactivate(); }

private:
    LootClient::IContext* m_loot = nullptr;
    bool m_observingContext = false;
    uint32_t m_count = 0;
};

constexpr uint32_t HINT_MAIL_DELAY_MS = 4000;
constexpr uint32_t HINT_MAIL_RETRY_MS = 10000;

// Mail: an unread parcel raises the tip 4 s after the mailbox has it (again
// 10 s later while the character fights or hints are paused); opening the
// mail window with parcels in it completes the hint.
class CHintMail final : public CHintBase, public MailClient::IContextNotify, public Agent::CAgentTimerQueue {
public:
    explicit CHintMail(CContext* context);
    ~CHintMail() override;
    void Activate() override;
    void Deactivate() override;
    void OnMailDialogOpened();

    // MailClient::IContextNotify
    void Shutdown() override { Deactivate(); }
    void ParcelAdded(MailClient::IParcel* parcel) override;
    // CAgentTimerQueue
    void OnQueuedTimer(uint32_t key, IParam* param) override;

private:
    static bool IsUnread(const MailClient::IParcel* parcel) {
        return !(parcel->GetFlags() & MailClient::PARCEL_FLAG_READ);
    }

    MailClient::IContext* m_mail = nullptr;
};

constexpr uint32_t HINT_EVENT_DELAY_MS = 60000;
constexpr uint32_t HINT_EVENT_PAUSE_RETRY_MS = 10000;
constexpr uint32_t HINT_EVENT_OBJECTIVES_POLL_MS = 1000;
constexpr uint32_t HINT_EVENT_OBJECTIVES_DONE_MS = 60000;

// Events: an event that stays active for a minute raises the Events tip, and
// a second later the Event Objectives tip, which completes itself a minute
// after it was shown. The second active-event notice completes Events.
class CHintEvent final : public CHintBase, public EventClient::IEventBroadcastNotify, public Agent::CAgentTimerQueue {
public:
    static constexpr uint32_t KEY_EVENTS = 0;
    static constexpr uint32_t KEY_OBJECTIVES = 1;
    static constexpr uint32_t KEY_OBJECTIVES_DONE = 2;

    explicit CHintEvent(CContext* context);
    ~CHintEvent() override;
    void Activate() override;
    void Deactivate() override;
    uint32_t GetCount() const { return m_count; }
    bool HasEventTimer(uint32_t eventKey) const { return m_eventTimers.HasKey(eventKey); }

    // EventClient::IEventBroadcastNotify
    void OnEventStateChanged(EventClient::IEvent* event, uint32_t oldState, uint32_t newState) override;
    void OnEventNotice2(uint32_t eventKey) override;
    void OnEventsReset() override { Deactivate(); }
    // CAgentTimerQueue
    void OnQueuedTimer(uint32_t key, IParam* param) override;

private:
    // The timers of single events, keyed by the event key: a key space of
    // their own, so no event key meets the kind's keys.
    class CEventTimers final : public Agent::CAgentTimerQueue {
    public:
        explicit CEventTimers(CHintEvent* owner) : m_owner(owner) {}
        void OnQueuedTimer(uint32_t, IParam*) override { m_owner->EventsDue(); }

    private:
        CHintEvent* m_owner;
    };

    void EventsDue();
    void CancelTimers();

    EventClient::IContext* m_events = nullptr;
    CEventTimers m_eventTimers{this};
    uint32_t m_count = 0;
};

// The kinds that follow the controlled character and its inventory, whose
// observer list knows them by name.
class CHintInventoryBase : public CHintCharacterBase, public CharClient::IInventoryNotify {
public:
    CHintInventoryBase(CContext* context, const wchar* key, const wchar* notifyName)
        : CHintCharacterBase(context, key), m_notifyName(notifyName) {}
    void Activate() override;
    void Deactivate() override;
    void OnInventoryDestroyed(CharClient::ICharacter* character) override;
    void OnQueuedTimer(uint32_t, IParam*) override {}

protected:
    const wchar* m_notifyName;
    CharClient::CInventory* m_inventory = nullptr;
};

// TvT supply: the tip when the supply counter has faded in; a supply change
// with its flag set completes it.
class CHintTvtSupply final : public CHintInventoryBase {
public:
    explicit CHintTvtSupply(CContext* context);
    ~CHintTvtSupply() override;
    void OnTvtSupplyShown();
    void OnInCombatChanged(CharClient::ICharacter* character, uint32_t value) override;
    void OnTvtSupplyChanged(CharClient::ICharacter* character, uint32_t supply) override;
};

// Weapon swap: the second time the character leaves combat stance with a
// second weapon set, the tip; swapping the weapon set completes it.
class CHintWeaponSwap final : public CHintInventoryBase {
public:
    explicit CHintWeaponSwap(CContext* context);
    ~CHintWeaponSwap() override;
    void Activate() override;
    bool HasSecondSet() const { return m_hasSecondSet; }
    uint32_t GetCount() const { return m_count; }

    void OnLeaveCombatStanceEnd(CharClient::ICharacter* character) override;
    void OnItemEquipped(CharClient::ICharacter* character, uint32_t equipSlot) override;
    void OnActiveWeaponSetChanged(CharClient::ICharacter* character, uint32_t oldMainHandSlot,
                                  uint32_t oldOffHandSlot) override;

private:
    bool m_hasSecondSet = false;
    uint32_t m_count = 0;
};

// Jumping: two jumps complete it; a hard landing or going under water
// raises the tip, after which the next jump completes it.
class CHintJumping final : public CHintCharacterBase {
public:
    explicit CHintJumping(CContext* context);
    ~CHintJumping() override;
    uint32_t GetCount() const { return m_count; }

    void OnJump(CharClient::ICharacter* character) override;
    void OnLandSplatBegin(CharClient::ICharacter* character) override;
    void OnAgentStateGroupChanged(CharClient::ICharacter* character, uint32_t previousGroup) override;
    void OnQueuedTimer(uint32_t, IParam*) override {}

private:
    uint32_t m_count = 0;
};

constexpr uint32_t HINT_UNDERWATER_DELAY_MS = 15000;
constexpr uint32_t HINT_UNDERWATER_RETRY_MS = 5000;
constexpr uint32_t HINT_MEDIUM_WATER = 2;

// Under water: the tip 15 s after going under or on a hit taken there; a
// skill used there completes it. The kind never tests completion up front.
class CHintUnderwater final : public CHintCharacterBase {
public:
    explicit CHintUnderwater(CContext* context);
    ~CHintUnderwater() override;
    void Activate() override;
    bool IsSubmerged() const { return m_submerged; }

    void OnAgentStateChanged(CharClient::ICharacter* character, const void* stateRecord) override;
    void OnDamage(CharClient::ICharacter* character, const CharClient::CharDamage& damage) override;
    void OnSkillBegin(CharClient::ICharacter* character, Agent::IAgent* target, const Content::IContentDef* skill,
                      uint32_t slot, const CharCommon::ISkillAnimationData* data) override;
    void OnQueuedTimer(uint32_t key, IParam* param) override;

private:
    bool m_submerged = false;
};

// Holding skills: a held skill let go before its last charge stage raises the
// tip (after the fight when in one); one held to its last stage completes it.
class CHintHoldSkills final : public CHintCharacterBase {
public:
    explicit CHintHoldSkills(CContext* context);
    ~CHintHoldSkills() override;
    void Deactivate() override;
    bool IsPending() const { return m_pending; }

    void OnSkillEnd(CharClient::ICharacter* character, Agent::IAgent* target, const Content::IContentDef* skill,
                    uint32_t chargeStage, const CharCommon::ISkillAnimationData* data) override;
    void OnInCombatChanged(CharClient::ICharacter* character, uint32_t value) override;
    void OnQueuedTimer(uint32_t, IParam*) override {}

private:
    bool m_pending = false;
};

constexpr uint32_t HINT_WEAPON_SLOT_DELAY_MS = 500;
constexpr uint32_t HINT_WEAPON_SLOT_SET = 5;
constexpr uint32_t HINT_WEAPON_SLOT_EQUIP_SLOT = 31;

// The second weapon slot: when the weapon sets are shown and the second
// terrestrial set is open to the character, the tip unless it holds a weapon.
class CHintWeaponSlot final : public CHintBase, public Agent::CAgentTimerQueue {
public:
    explicit CHintWeaponSlot(CContext* context);
    ~CHintWeaponSlot() override;
    void Activate() override;
    void Deactivate() override { CancelAll(); }
    void OnWeaponSetsShown();
    void OnQueuedTimer(uint32_t, IParam*) override { RetryShow(this); }
};

constexpr uint32_t HINT_WEAPON_SKILLS_DELAY_MS = 60000;

// Weapon skills: a weapon of a type none of the equipped weapons has comes
// into the bags; a minute later, out of a fight, the tip. Changing a weapon
// completes it.
class CHintWeaponSkills final : public CHintInventoryBase {
public:
    explicit CHintWeaponSkills(CContext* context);
    ~CHintWeaponSkills() override;

    void OnItemAdded(CharClient::ICharacter* character, ItemClient::IItem* item, uint32_t locationType,
                     uint32_t slotIndex, uint32_t sourceLocationType) override;
    void OnItemEquipped(CharClient::ICharacter* character, uint32_t equipSlot) override;
    void OnQueuedTimer(uint32_t key, IParam* param) override;
};

constexpr uint32_t HINT_SKILL_UNLOCKING_DELAY_MS = 1000;

// Skill unlocking: the tip a second after a skill is unlocked; putting that
// skill on the skill bar completes it.
class CHintSkillUnlocking final : public CHintBase,
                                  public CharClient::ISkillMgrNotify,
                                  public CharClient::ISkillbarNotify,
                                  public Agent::CAgentTimerQueue {
public:
    explicit CHintSkillUnlocking(CContext* context);
    ~CHintSkillUnlocking() override;
    void Activate() override;
    void Deactivate() override;
    const Content::CSkillDef* GetUnlockedSkill() const { return m_unlockedSkill; }

    // ISkillMgrNotify
    void OnSkillAdded(CharClient::CSkillMgr* mgr, const Content::CSkillDef* skill, bool wasInProgress,
                      uint32_t flag) override;
    void OnSkillMgrDestroy(CharClient::CSkillMgr* mgr) override;
    // ISkillbarNotify
    void OnSlotSkillChanged(CharClient::ICharacter* character, uint32_t slot,
                            const Content::CSkillDef* previous) override;
    void OnSkillbarDestroyed(CharClient::ICharacter* character) override;
    // CAgentTimerQueue
    void OnQueuedTimer(uint32_t, IParam*) override { RetryShow(this); }

private:
    CharClient::CSkillMgr* m_skillMgr = nullptr;
    CharClient::CSkillbar* m_skillbar = nullptr;
    CharClient::ICharacter* m_skillbarOwner = nullptr;
    const Content::CSkillDef* m_unlockedSkill = nullptr;
};

constexpr uint32_t HINT_SKILL_SWITCH_RETRY_MS = 10000;
// The skill palette kind of the skills the tip is about.
constexpr uint32_t HINT_SKILL_SWITCH_PALETTE_KIND = 9;

// Switching skills: a skill of palette kind 9 unlocked while skill-bar slot 1
// holds a skill raises the tip (after the fight, when in one); changing a
// skill of slots 0 to 4 completes it. Unlocks with slot 1 empty are counted:
// after the second, the next slot change raises the tip instead.
class CHintSkillSwitch final : public CHintBase,
                               public CharClient::ISkillMgrNotify,
                               public CharClient::ISkillbarNotify,
                               public CharClient::ICharacterNotify,
                               public Agent::CAgentTimerQueue {
public:
    explicit CHintSkillSwitch(CContext* context);
    ~CHintSkillSwitch() override;
    void Activate() override;
    void Deactivate() override;
    uint32_t GetCount() const { return m_count; }
    bool IsWaitingForFightEnd() const { return m_waitChar != nullptr; }

    // ISkillMgrNotify
    void OnSkillAdded(CharClient::CSkillMgr* mgr, const Content::CSkillDef* skill, bool wasInProgress,
                      uint32_t flag) override;
    void OnSkillMgrDestroy(CharClient::CSkillMgr* mgr) override;
    // ISkillbarNotify
    void OnSlotSkillChanged(CharClient::ICharacter* character, uint32_t slot,
                            const Content::CSkillDef* previous) override;
    void OnSkillbarDestroyed(CharClient::ICharacter* character) override;
    // ICharacterNotify
    void OnInCombatChanged(CharClient::ICharacter* character, uint32_t value) override;
    void OnDestroy(CharClient::ICharacter* character) override;
    // CAgentTimerQueue
    void OnQueuedTimer(uint32_t key, IParam* param) override;

private:
    void ShowOrRetry();
    void FollowSkillbar(CharClient::CCharacter* character);
    void UnfollowSkillMgr();
    void UnfollowWaitChar();

    CharClient::CSkillMgr* m_skillMgr = nullptr;
    CharClient::CSkillbar* m_skillbar = nullptr;
    CharClient::ICharacter* m_skillbarOwner = nullptr;
    CharClient::CCharacter* m_waitChar = nullptr;
    uint32_t m_count = 0;
};

constexpr uint32_t HINT_PVP_FINISHER_DELAY_MS = 1000;
constexpr uint32_t HINT_ATTITUDE_INDIFFERENT = 2;

// PvP finisher: the tip a second after the hostile target became a downed
// enemy character. The kind never completes the hint itself.
class CHintPvpFinisher final : public CHintBase,
                               public AgentSelection::IAgentSelectionNotify,
                               public Agent::CAgentTimerQueue {
public:
    explicit CHintPvpFinisher(CContext* context);
    ~CHintPvpFinisher() override;
    void Activate() override;
    void Deactivate() override;

    void OnHostileTargetSelectionChanged(Agent::IAgent* previous) override;
    void OnQueuedTimer(uint32_t, IParam*) override { RetryShow(this); }

private:
    AgentSelection::IAgentSelection* m_selection = nullptr;
};

// The kinds that follow the controlled player's quest manager and its active
// quest (once the manager has reported).
class CHintQuestBase : public CHintBase, public CharClient::IQuestMgrNotify, public CharClient::IQuestNotify {
public:
    using CHintBase::CHintBase;
    void OnActiveQuestChanged(CharClient::CQuestMgr* questMgr, CharClient::CQuest* previousQuest) override;
    void OnQuestMgrReset(CharClient::CQuestMgr* questMgr) override;
    void OnQuestDestroyed(CharClient::CQuest* quest) override;

protected:
    // Follows the controlled player's manager and its active quest; false
    // without a player or a reported manager.
    bool FollowQuests();
    void FollowQuest(CharClient::CQuest* quest);
    void Unfollow();

    CharClient::CQuestMgr* m_questMgr = nullptr;
    CharClient::CQuest* m_quest = nullptr;
};

constexpr uint32_t HINT_STORY_DELAY_MS = 120000;
constexpr uint32_t HINT_STORY_RETRY_MS = 5000;
constexpr uint32_t HINT_STORY_FOCUS_MS = 1000;

// The story marker: two minutes into the active quest, or after one of its
// goals or an event notice, the tip while a story marker is on the map and
// the character is not fighting; looking at the story marker for a second
// completes it, as does a goal completed while a story marker is shown.
class CHintStory final : public CHintQuestBase,
                         public EventClient::IEventBroadcastNotify,
                         public Agent::CAgentTimerQueue {
public:
    static constexpr uint32_t KEY_SHOW = 0;
    static constexpr uint32_t KEY_FOCUS = 1;

    explicit CHintStory(CContext* context);
    ~CHintStory() override;
    void Activate() override;
    void Deactivate() override;
    void OnStoryMarkerFocus(bool focused);

    // CHintQuestBase
    void OnActiveQuestChanged(CharClient::CQuestMgr* questMgr, CharClient::CQuest* previousQuest) override;
    void OnQuestMgrReset(CharClient::CQuestMgr* questMgr) override;
    void OnQuestDestroyed(CharClient::CQuest* quest) override;
    void OnActiveGoalChanged(CharClient::CQuest* quest, const Content::CQuestGoal* previousGoal) override;
    void OnQuestComplete(CharClient::CQuest* quest) override;
    // EventClient::IEventBroadcastNotify
    void OnEventNotice2(uint32_t eventKey) override;
    void OnEventsReset() override { Deactivate(); }
    // CAgentTimerQueue
    void OnQueuedTimer(uint32_t key, IParam* param) override;

private:
    void GoalCompleted(CharClient::CQuest* quest);

    EventClient::IContext* m_events = nullptr;
};

// A quest marker on the world map that is not hidden.
bool HintStoryMarkerPresent();

constexpr uint32_t HINT_PERSONAL_STORY_DELAY_MS = 2000;

// Personal story: the tip two seconds after a goal of the active quest
// begins; completing that goal completes it.
class CHintPersonalStory final : public CHintQuestBase, public Agent::CAgentTimerQueue {
public:
    explicit CHintPersonalStory(CContext* context);
    ~CHintPersonalStory() override;
    void Activate() override;
    void Deactivate() override;
    const Content::CQuestGoal* GetGoal() const { return m_goal; }

    void OnActiveGoalChanged(CharClient::CQuest* quest, const Content::CQuestGoal* previousGoal) override;
    void OnQuestComplete(CharClient::CQuest* quest) override;
    void OnQueuedTimer(uint32_t, IParam*) override { RetryShow(this); }

private:
    const Content::CQuestGoal* m_goal = nullptr;
};

constexpr uint32_t HINT_INSTANCE_LEAVE_DELAY_MS = 20000;

// Exiting story maps: on an instance, the tip 20 s after the quest's story
// moves off this map (its goal here is the last one here, or the quest
// finished here).
class CHintInstanceLeave final : public CHintQuestBase, public Agent::CAgentTimer {
public:
    explicit CHintInstanceLeave(CContext* context);
    ~CHintInstanceLeave() override;
    void Activate() override;
    void Deactivate() override;

    // A new active quest is followed; without one the old quest is kept, for
    // its going away to be heard.
    void OnActiveQuestChanged(CharClient::CQuestMgr* questMgr, CharClient::CQuest* previousQuest) override;
    void OnActiveGoalChanged(CharClient::CQuest* quest, const Content::CQuestGoal* previousGoal) override;
    void OnQuestDestroyed(CharClient::CQuest* quest) override;
    void OnTimer() override { Show(); }
};

}  // namespace HintClient
