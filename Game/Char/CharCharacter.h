#pragma once
// The client character: one character agent of the agent world as the
// client knows it, its components, its observers and its reactions to the
// agent world's events and signals.

#include "Core/Basics/Types.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentChar.h"
#include "Engine/Agent/AgentTimer.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharChatter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharCombatant.h"
#include "Game/Char/CombatBuff.h"
#include "Game/Char/CharCommon.h"
#include "Game/Char/CharComponents.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharInventory.h"
#include "Game/Char/CharKennel.h"
#include "Game/Char/CharProfession.h"
#include "Game/Char/CharSkillbarClient.h"
#include "Game/Char/CharMsgSend.h"
#include "Game/Char/CharNotify.h"
#include "Services/TagList/TagList.h"

#include <string>

namespace CharClient {

constexpr uint32_t CHAR_KIND_MONSTER = 2;
constexpr uint32_t CHAR_KIND_PLAYER = 3;
constexpr uint32_t CHAR_ATTITUDES = 4;
constexpr uint32_t CHAR_UNSET_VALUE = 0x80000000u;
constexpr uint32_t CHAR_INDEX_NONE = 0xFFFFFFFFu;
constexpr uint32_t CHAR_MARKER_NONE = 18;
constexpr uint32_t CHAR_MARKER_ATTENTION = 0;
constexpr uint32_t CHAR_ATTENTION_MS = 3000;
constexpr uint32_t CHAR_RESISTANCES = 8;
constexpr uint32_t CHAR_SYNC_NONE = 0xFFFF;

// Flag word bits.
constexpr uint32_t CHAR_FLAG_REVIVABLE = 1u << 0;
constexpr uint32_t CHAR_FLAG_WAITING_FOR_PLAYER = 1u << 1;
constexpr uint32_t CHAR_FLAG_CONTROLLED = 1u << 2;
constexpr uint32_t FLAG_CREATE_FINALIZED = 1u << 3;
constexpr uint32_t CHAR_FLAG_4 = 1u << 4;
constexpr uint32_t CHAR_FLAG_5 = 1u << 5;
constexpr uint32_t CHAR_FLAG_GATHERING = 1u << 6;
constexpr uint32_t CHAR_FLAG_7 = 1u << 7;
constexpr uint32_t CHAR_FLAG_WALK = 1u << 8;
constexpr uint32_t CHAR_FLAG_JUMP_PREPARING = 1u << 9;
constexpr uint32_t CHAR_FLAG_10 = 1u << 10;
constexpr uint32_t CHAR_FLAG_11 = 1u << 11;
constexpr uint32_t CHAR_FLAG_12 = 1u << 12;
constexpr uint32_t CHAR_FLAG_13 = 1u << 13;
constexpr uint32_t CHAR_FLAG_14 = 1u << 14;
constexpr uint32_t CHAR_FLAG_15 = 1u << 15;
constexpr uint32_t CHAR_FLAG_PLAYER_CLONE = 1u << 16;
constexpr uint32_t CHAR_FLAG_17 = 1u << 17;
constexpr uint32_t FLAG_TASK_MGR_HAS_REGISTERED = 1u << 18;
constexpr uint32_t FLAG_SKILL_MGR_HAS_REGISTERED = 1u << 19;
constexpr uint32_t CHAR_MARKER_RENOWN_OPEN = 10;
constexpr uint32_t CHAR_MARKER_RENOWN_DONE = 12;
constexpr uint32_t CHAR_MARKER_CHALLENGE_OPEN = 14;
constexpr uint32_t CHAR_MARKER_CHALLENGE_DONE = 16;

// A fall record: the second and fourth values are tested against the
// landing threshold.
struct CharFallRecord {
    float values[4];
};

constexpr uint32_t SYNC_EVENT_DAMAGE = 0;
// A damage record: 26 bytes (one pair) in signal 2, 58 (five pairs) in
// signal 3 and in every sync event.
constexpr uint32_t CHAR_DAMAGE_BYTES_ONE = 26;
constexpr uint32_t CHAR_DAMAGE_BYTES = 58;

// An event held on its source character's sync list until the source's
// animation reaches the event's sync id.
struct SyncEvent {
    explicit SyncEvent(uint32_t eventKind) : kind(eventKind) {}
    virtual ~SyncEvent() = default;
    SyncEvent(const SyncEvent&) = delete;
    SyncEvent& operator=(const SyncEvent&) = delete;
    virtual uint32_t GetSyncId() const = 0;

    uint32_t kind;
    TLink<SyncEvent> link;
};

// A hit that waits for its source's moment of impact.
struct SyncEventDamage final : SyncEvent {
    SyncEventDamage(const uint8_t* record, Agent::IAgent* targetAgent);
    uint32_t GetSyncId() const override;

    uint8_t damage[CHAR_DAMAGE_BYTES];
    TRef<Agent::IAgent> target;
};

class CCharacter final : public ICharacter,
                         public IContextNotify,
                         public ITaskMgrNotify,
                         public ISkillMgrNotify,
                         public CombatClient::ICombatant,
                         public Agent::IAgentCharNotify,
                         public Agent::CAgentTimerQueue {
public:
    CCharacter(CContext* context, Agent::IAgent* agent);
    ~CCharacter() override;
    CCharacter(const CCharacter&) = delete;
    CCharacter& operator=(const CCharacter&) = delete;

    // ICharacter
    const CCoreStats* GetCoreStats() const override;
    CCoreStats* GetCoreStats() override;
    const CDeathPenalty* GetDeathPenalty() const override;
    CDeathPenalty* GetDeathPenalty() override;
    const CEndurance* GetEndurance() const override;
    CEndurance* GetEndurance() override;
    const CHealth* GetHealth() const override;
    CHealth* GetHealth() override;
    const CInventory* GetInventory() const override;
    CInventory* GetInventory() override;
    const CKennel* GetKennel() const override;
    CKennel* GetKennel() override;
    const COrderMgr* GetOrderMgr() const override;
    COrderMgr* GetOrderMgr() override;
    const CProfession* GetProfession() const override;
    CProfession* GetProfession() override;
    const CSkillbar* GetSkillbar() const override;
    CSkillbar* GetSkillbar() override;
    const CTransformationMgr* GetTransformationMgr() const override;
    CTransformationMgr* GetTransformationMgr() override;
    uint64_t GetPairA() const override;
    uint64_t GetPairB() const override;
    CombatClient::ICombatant* GetCombatant() override;
    bool IsRevivable() const override;
    bool CanCharmPet(const ICharacter* target) const override;
    Agent::IAgent* GetAgent() const override;
    AgentId GetAgentId() const override;
    uint32_t GetAttitudeTowardAgent(Agent::IAgent* agent) const override;
    uint32_t GetAgentStateGroup() const override;
    const wchar* GetTitle() const override;
    const wchar* GetDecoratedName() const override;
    const wchar* GetName() const override;
    const uint32_t* GetCompositeData() const override;
    uint32_t GetLevelDifference(Agent::IAgent* agent) const override;
    const Content::IContentDef* GetModelDef() const override;
    uint32_t GetSpeciesValue() const override;
    uint32_t GetUnsetValue() const override;
    uint32_t GetLifeState() const override;
    ICharacter* GetOwner() const override;
    const void* GetKennelPet() const override;
    CPlayer* GetPlayer() const override;
    uint32_t GetPlayerId() const override;
    float GetScale() const override;
    const Content::IContentDef* GetSpeciesDef() const override;
    const Content::IContentDef* GetServerDef() const override;
    uint32_t GetServerValue() const override;
    uint32_t GetRelationToControlled() const override;
    uint32_t GetRelationOfAgent(Agent::IAgent* agent) const override;
    bool HasOwner() const override;
    bool IsAlive() const override;
    bool IsControlled() const override;
    bool IsDead() const override;
    bool IsDowned() const override;
    bool IsFlag4() const override;
    bool IsFlag5() const override;
    bool IsGathering() const override;
    uint32_t GetCombatValue12() const override;
    bool IsFlag7() const override;
    bool IsFlag8() const override;
    bool IsInWater() const override;
    bool IsFlag10() const override;
    bool IsSpeciesFlag12() const override;
    bool IsMonster() const override;
    bool IsFlag13Effective() const override;
    bool IsFlag14() const override;
    bool IsFlag15() const override;
    bool IsMonsterPlayerClone() const override;
    bool IsFlag11() const override;
    bool IsFlag17() const override;
    bool IsFlag12Effective() const override;
    // The two marks that offer a character's service to the player (the
    // same marks give the cursor its two service kinds): a monster's
    // 0x800, and 0x1000 unless the species turns it off.
    bool HasMonsterInteraction() const { return IsFlag11(); }
    bool HasCharacterInteraction() const { return IsFlag12Effective(); }
    // The mark that lets two players interact when both carry it: 0x400,
    // the one interaction mark the server may set on a player too.
    bool HasPlayerInteractionFlag() const { return IsFlag10(); }
    // The agent the kennel is busy with (its active turret), 0 for none or
    // without a kennel.
    AgentId GetKennelAgentId() const;
    bool IsSpeciesFlag26() const override;
    bool IsPlayer() const override;
    bool IsJumpPreparing() const override;
    bool HasRenownSubRegion() const override;
    bool IsSwimmingSurface() const override;
    void SendAliveRequest() override;
    bool RequestMiniDeckActivate(const CItemRef* deck, uint32_t minipetSlotIndex) override;
    bool RequestMiniDeckEquip(const CItemRef* mini, uint32_t slotType, const CItemRef* deck, uint32_t destSlotIndex) override;
    bool RequestMiniDeckMove(const CItemRef* sourceDeck, const CItemRef* targetDeck, uint32_t slotType, uint32_t sourceSlotIndex, uint32_t targetSlotIndex) override;
    bool RequestMiniDeckUnequip(const CItemRef* deck, uint32_t slotType, uint32_t sourceDeckSlotIndex, uint32_t destSlotIndex) override;
    bool SendMapPings(const CharPing* pings, uint32_t pingCount, uint32_t value) override;
    bool SendMapStroke(uint32_t strokeId, const CharStrokePoint* points, uint32_t strokePointCount, uint32_t value) override;
    void AddNotify(ICharacterNotify* notify) override;
    void RemoveNotify(ICharacterNotify* notify) override;
    void NotifySkillTarget(AgentId agentId, uint32_t skillDataId) override;
    void Notify67(uint32_t first, uint32_t second) override;
    void SendDefeatedRequest() override;
    void Notify95(uint32_t first, uint32_t second, float amount, uint32_t value) override;
    void Notify96() override;
    void Notify73(uint32_t first, uint32_t second) override;
    bool SendPointOfInterest(uint32_t pointOfInterestDataId) override;
    void ReleaseSyncPoint(uint32_t syncId) override;

    uint32_t GetIdWord() const { return m_idWord; }
    bool IsFinalized() const { return (m_flags & FLAG_CREATE_FINALIZED) != 0; }
    // Asks for the fields that per-frame readers of the character's state
    // take (its ids, attitude, flags, life state and components), ahead of
    // them.
    void PrefetchState() const {
        __builtin_prefetch(&m_idWord);
        __builtin_prefetch(&m_attitudeTowardControlled);
        __builtin_prefetch(&m_flags);
        __builtin_prefetch(&m_lifeState);
        __builtin_prefetch(&m_health);
        __builtin_prefetch(&m_kennel);
    }
    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetMarkerKind() const { return m_markerKind; }
    uint32_t GetAttitudeTowardControlled() const { return m_attitudeTowardControlled; }
    // The engine agent's last movement state.
    uint32_t GetAgentState() const { return m_agentState; }
    uint32_t SyncEventCount() const;
    // The sync list: a damage record of 58 bytes held for the target agent;
    // delivering every event of a sync id; delivering one damage event.
    void QueueSyncDamage(const uint8_t* record, Agent::IAgent* target);
    void FlushSyncEvents(uint32_t syncId);
    void DeliverSyncDamage(const SyncEventDamage* event);
    CCombatLog* GetCombatLog() const { return m_context->GetCombatLog(); }
    // The speed factor of skill animations. Least form: no server message
    // sets it yet, so animations run at their own speed.
    float GetAttackSpeed() const { return 1.0f; }
    // Whether the combat buffs on the character hold an effect key.
    bool HasCombatBuffKey(uint32_t effectKey) const;

    // Completes the character (false, logged, when it may not be).
    bool Finalize();
    void SetControlled(uint32_t flag);

    // Components; creators refuse (false) a component that is there, and
    // destroyers one that is not.
    bool CreateCoreStats();
    bool DestroyCoreStats();
    // Health and endurance values that break their rules are refused
    // (false) with an Error line.
    bool CreateEndurance(uint32_t points, uint32_t baseMaximum, uint32_t effectiveMaximum);
    bool DestroyEndurance();
    bool CreateHealth(float current, float maximum, float rate);
    bool DestroyHealth();
    bool CreateInventory();
    bool DestroyInventory();
    // The unlocked companion words are copied.
    bool CreateKennel(uint32_t kennelValue, uint32_t petMode, const uint32_t* unlockedWords = nullptr,
                      uint32_t unlockedWordCount = 0);
    bool DestroyKennel();
    bool CreateSkillbar();
    bool DestroySkillbar();
    bool CreateProfession(CProfession* profession);
    bool DestroyProfession();

    // Setters and notifiers of the server's character messages.
    void NotifyPairA(uint32_t first, uint32_t second);
    void NotifyPairB(uint32_t first, uint32_t second);
    bool NotifyAttitude(uint32_t attitude);
    void NotifyRevivable(uint32_t value);
    void NotifyFlag4(uint32_t value);
    void NotifyFlag5(uint32_t value);
    void NotifyFlag6(uint32_t value);
    void NotifyFlag7(uint32_t value);
    void NotifyWalkMode(uint32_t value);
    // The character jumped: its jump preparation is over.
    void NotifyJump();
    void NotifyConversationChoice(uint32_t choice);
    void NotifyProfessionState(uint32_t previousState);
    bool NotifyCoreStatsReady();
    bool NotifyInventoryReady();
    bool NotifyKennelReady();
    bool NotifySkillbarReady();
    void NotifyMonsterPlayerClone();
    void NotifyScale(float scale);
    // The character says a line: its observers show it for the duration.
    void Say(const wchar* text, float duration, uint32_t kind);
    void NotifyServerDef(const Content::IContentDef* def, uint32_t value);
    void NotifyControlledAgentEvent(Agent::IAgent* controlledAgent, uint32_t value);
    bool NotifyKennelPet(Agent::IAgent* pet);
    bool SetCompositeData(const uint32_t* values);
    void SetTitle(const wchar* title);
    bool SetNameText(const wchar* name);
    bool SetCustomName(const wchar* name);
    void SetOwner(AgentId owner) { m_ownerAgentId = owner; }
    // The life state the server gives with the health (0 alive, 1 dead, 2
    // downed); a player that is not alive is revivable, without notice.
    void SetInitialLifeState(uint32_t lifeState);
    // The monster's 32-bit value of message 0x209.
    void SetMonsterValue(uint32_t value) { m_unsetValue = value; }
    void NotifyItemUsed(const Content::IContentDef* item, uint32_t value, Agent::IAgent* agent);
    // The override of message 0xd0 (null: none).
    void SetModelDef(const Content::IContentDef* def);
    void SetFlagBit(uint32_t bit, bool on);
    bool SetRenownSubRegion(const Content::IContentDef* subRegion);
    bool SetSkillChallengeBitIndex(uint32_t index);
    void ShowAttentionMarker();
    void UpdateMarker();

    // The agent world's events that its observer interface does not carry
    // yet; the agent world's character observer calls them.
    void OnAgentEvent21(const void* record, uint32_t value);
    void OnFall(const CharFallRecord* record, bool ignored);
    void OnFacingChanged(const Vec3& facing);
    void OnFacingSet(const Vec3& facing);
    void OnAgentAboutToCrash();

    // IAgentNotify
    void OnAgentDestroy() override;
    // IAgentCharNotify: the agent's client control of a layer was switched.
    void OnClientControlChanged(uint32_t layer, bool enabled) override;
    // IAgentCharNotify: a set-facing command turned the agent; a teleport
    // placed it with a new facing.
    void OnCharSetFacing(const Vec3& facing, uint32_t flags, const AgentBehavior* behavior) override;
    void OnCharTeleport(const Point3f& position, const Vec3& facing, uint32_t longRunning, uint32_t flags,
                        const AgentBehavior* behavior) override;
    // IAgentCharNotify: a tracked fall ended on the ground or in water.
    void OnLanded(const Agent::AgentFallRecord& fall) override;
    // IAgentCharNotify: the agent's state changed; OnMovementState is false
    // (logged) for a state outside every group.
    void OnStateChanged(const Agent::AgentStateRecord& state) override;
    bool OnMovementState(const Agent::AgentStateRecord* record);
    void OnCommandBegin(uint32_t flags, const AgentBehavior* behavior) override;
    void OnCommandEnd(uint32_t flags, const AgentBehavior* behavior) override;
    void OnCommandReplaced(uint32_t flags, const AgentBehavior* behavior) override;
    void OnCommandDropped(uint32_t flags, const AgentBehavior* behavior) override;
    void OnSignal(uint32_t flags, const AgentBehavior* behavior) override;
    // The signal record as the agent world hands it: flags, bytes, data.
    void DispatchSignal(uint32_t flags, const uint8_t* data, uint32_t bytes);

    // IContextNotify
    void OnControlledPlayerChanged(CPlayer* previous) override;
    // ITaskMgrNotify
    void OnSubRegionCompleted(CTaskMgr* mgr, uint32_t taskId) override;
    void OnTaskMgrDestroyed(CTaskMgr* mgr) override;
    // ISkillMgrNotify
    void OnSkillChallengeChanged(CSkillMgr*) override { UpdateSkillChallengeMarker(); }
    void OnSkillMgrDestroy(CSkillMgr* mgr) override;

    // Following the controlled player's task and skill managers.
    void RegisterTaskMgr();
    void RegisterSkillMgr();
    void UnregisterTaskMgr();
    void UnregisterSkillMgr();
    void UpdateRenownMarker();
    void UpdateSkillChallengeMarker();

    // ICombatant
    uint32_t GetAttribute2() const override;
    uint32_t GetAttribute2Capped() const override;
    uint32_t GetAttribute1() const override;
    CombatClient::IBuffMgr* GetBuffMgr() override { return &m_buffMgr; }
    ICharacter* GetChar() override { return this; }
    uint32_t GetCombatantType() const override { return CombatClient::COMBATANT_TYPE_CHARACTER; }
    uint32_t GetLevel() const override { return m_coreStats ? m_coreStats->GetLevel() : 0; }
    float GetCriticalDefense() const override;
    const void* GetGadget() const override { return nullptr; }
    uint32_t GetAttribute7() const override;
    uint32_t GetAttribute6() const override;
    void RegisterNotify(CombatClient::ICombatantNotify* notify) override;
    void UnregisterNotify(CombatClient::ICombatantNotify* notify) override;
    void NotifyBuffActivated(const CombatClient::BuffData* buff) override;
    void NotifyBuffAdded(Agent::IAgent* source, const CombatClient::BuffData* buff) override;
    void NotifyBuffRemoved(Agent::IAgent* source, const CombatClient::BuffData* buff) override;
    void NotifyEffectBegin(uint32_t effectKey) override;
    void NotifyEffectEnd(uint32_t effectKey) override;
    const CombatClient::CBuffMgr& GetBuffs() const { return m_buffMgr; }

    // CAgentTimerQueue
    void OnQueuedTimer(uint32_t key, IParam* param) override;

    // Calls one notification on every observer, this character first.
    template <typename F, typename... A>
    void Notify(F func, A&&... args) {
        m_notifyList.ForEach(func, static_cast<ICharacter*>(this), std::forward<A>(args)...);
    }

private:
    const wchar* LogName() const;
    Agent::IAgent* FindAgent(uint32_t agentId) const;
    const Content::IContentDef* FindSkill(uint32_t skillId) const;
    void Death(const uint8_t* data);
    void Downed(const uint8_t* data);
    void Revive(const uint8_t* data);
    void Damage(const uint8_t* data, uint32_t bytes, uint32_t maxPairs);
    // Fires OnDamage on this character for a damage record.
    void NotifyDamage(const uint8_t* record, uint32_t maxPairs, Agent::IAgent* source);
    uint32_t SpeciesFlags() const;

    CContext* m_context;
    TRef<Agent::IAgent> m_agentRef;
    AgentId m_agentId;
    uint32_t m_idWord;
    uint32_t m_pairA[2] = {};
    uint32_t m_pairB[2] = {};
    uint32_t m_attitudeTowardControlled = 0;
    uint32_t m_agentStateGroup = 0;
    uint32_t m_agentState = 0;
    TTagList<CombatClient::ICombatantNotify> m_combatantNotifyList;
    CombatClient::CBuffMgr m_buffMgr{this};
    uint32_t* m_compositeData = nullptr;
    std::u16string m_title;
    std::u16string m_name;
    uint32_t m_flags = 0;
    uint32_t m_unsetValue = CHAR_UNSET_VALUE;
    uint32_t m_lifeState = CHAR_LIFE_ALIVE;
    AgentId m_ownerAgentId = 0;
    std::u16string m_customName;
    TTagList<ICharacterNotify> m_notifyList;
    const Content::IContentDef* m_modelDef = nullptr;
    const Content::IContentDef* m_renownSubRegion = nullptr;
    uint32_t m_skillChallengeBitIndex = CHAR_INDEX_NONE;
    float m_scale = 1.0f;
    const Content::IContentDef* m_serverDef = nullptr;
    uint32_t m_serverValue = 0;
    uint32_t m_markerKind = CHAR_MARKER_NONE;
    CChatterMgr m_chatter{this};
    CCoreStats* m_coreStats = nullptr;
    CDeathPenalty m_deathPenalty;
    CEndurance* m_endurance = nullptr;
    CHealth* m_health = nullptr;
    CInventory* m_inventory = nullptr;
    CKennel* m_kennel = nullptr;
    COrderMgr m_orders{this};
    CProfession* m_profession = nullptr;
    CSkillbar* m_skillbar = nullptr;
    TList<SyncEvent> m_syncList{ListLinkOffset(&SyncEvent::link)};
    CTransformationMgr m_transformation{this};
    // The players whose managers the character observes.
    CPlayer* m_taskPlayer = nullptr;
    CPlayer* m_skillPlayer = nullptr;
    // The coded texts the text getters compose.
    mutable TextBuffer m_titleText;
    mutable TextBuffer m_nameText;
    mutable TextBuffer m_decoratedText;
};

// The name an agent's view shows (shown) as coded text: a player's name is
// the player's own words, quoted to show as text; any other name is coded
// text already. Null for a name that is neither; an empty name stays so.
const wchar* CharShownNameCoded(const ICharacter* character, const wchar* shown);

}  // namespace CharClient
