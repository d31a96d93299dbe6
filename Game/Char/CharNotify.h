/*
 * Declares the two abstract sides of a character: one interface through which callers read its
 * state and send requests, and one through which it calls back its observers. An observer joins
 * with AddNotify, receives events whose first argument is the character concerned, and leaves with
 * RemoveNotify. Larger events travel as the plain structs declared ahead of the interfaces.
 * Pointers are raw throughout and both destructors are protected, so neither side can delete the
 * other through these types.
 */
#pragma once
// The client character's face to the rest of the client: ICharacter, what
// every module asks of a character, and ICharacterNotify, what a character
// tells its observers. Both slot orders are shared with other modules.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Engine/Agent/AgentTypes.h"

namespace Agent {
// Forward declarations are enough here because these types appear only as pointers. A source file
// that calls through one of them has to include its full definition.
class IAgent;
}
namespace Content {
class IContentDef;
}
namespace CombatClient {
class ICombatant;
}
namespace CharCommon {
class ISkillAnimationData;
}

namespace CharClient {

class CCoreStats;
class CDeathPenalty;
class CEndurance;
class CHealth;
class CInventory;
class CKennel;
class COrderMgr;
class CProfession;
class CSkillbar;
class CTransformationMgr;
class CPlayer;
class ICharacter;

// The life states are separate values, not bits, so they are compared with equality. Testing with
// a mask would go wrong: alive is 0 and would never show.
constexpr uint32_t CHAR_LIFE_ALIVE = 0;
constexpr uint32_t CHAR_LIFE_DEAD = 1;
constexpr uint32_t CHAR_LIFE_DOWNED = 2;

// Sizes the array inside CharDamage, so changing it changes the size of a struct that observers
// receive by reference. Code that shares the struct has to be rebuilt together.
constexpr uint32_t CHAR_DAMAGE_PAIRS_MAX = 5;

// One {definition, value} pair of a damage report.
struct CharDamagePair {
    const Content::IContentDef* def;
    float value;
};

// What OnDamage carries: the amount, the skill, the sync id (-1: none), the
// source agent, the three result bytes (those at 16, 15 and 17 of the
// payload, in this order) and up to five pairs.
struct CharDamage {
    // No member has a default value, so a CharDamage declared without braces starts with
    // indeterminate contents. The sender has to set each field, or begin with an empty
    // initializer.
    float amount;
    const Content::IContentDef* skill;
    // Signed so that -1 can stand for none while 0 stays an ordinary id. ReleaseSyncPoint takes an
    // unsigned id, where -1 would arrive as 4294967295, so test for none before converting.
    int32_t syncId;
    Agent::IAgent* source;
    // The index does not follow payload order: bytes[0] holds payload byte 16, bytes[1] byte 15
    // and bytes[2] byte 17.
    uint8_t bytes[3];
    // Says how many leading entries of pairs are filled. With 2, only pairs[0] and pairs[1] may be
    // read. The sender has to keep it at or below CHAR_DAMAGE_PAIRS_MAX, or a loop up to it would
    // run past the array.
    uint32_t pairCount;
    CharDamagePair pairs[CHAR_DAMAGE_PAIRS_MAX];
};

// The death and downed records.
struct CharLifeRecord {
    // The state the character left, so an observer can tell a downed character that died (2) from
    // one that died straight from being alive (0).
    uint32_t previousLifeState;
    uint32_t value;
    uint32_t other;
    const Content::IContentDef* skill;
    Agent::IAgent* agent;
};

// An item as the mini-deck requests name it (its id is the only thing sent).
class CItemRef {
public:
    // Marked explicit so that a bare number, such as a slot index, does not turn into an item
    // reference by itself. The mini-deck requests take pointers, so the caller builds an object
    // and passes its address.
    explicit CItemRef(uint32_t id) : m_id(id) {}
    uint32_t GetId() const { return m_id; }

private:
    uint32_t m_id;
};

// The pings and stroke points the map requests carry, as they go on the wire.
struct CharPing {
    // Because the struct is the wire form, its two floats must keep their order and nothing may be
    // added between or after them. Three pings make 24 contiguous bytes.
    float x;
    float y;
};
// Same layout as CharPing but a type of its own, so the compiler rejects an array of pings passed
// to SendMapStroke.
struct CharStrokePoint {
    float x;
    float y;
};

// Each event has an empty body, so an observer overrides just the ones it needs. Mark the
// overrides with override: a wrong parameter type would otherwise declare a new function, and the
// empty one here would go on being called. A new event inserted in the middle shifts the slots
// after it, and modules built against the old order would then call the wrong function.
class ICharacterNotify {
public:
    virtual void OnStateWordAChanged(ICharacter* character, uint32_t first, uint32_t second) { (void)character; (void)first; (void)second; }
    virtual void OnStateWordBChanged(ICharacter* character, uint32_t first, uint32_t second) { (void)character; (void)first; (void)second; }
    // GetNameAttitude computes its answer on demand and notifies nobody, so code that keeps a
    // class from it has to ask again when something it depends on changes.
    virtual void OnAttitudeChanged(ICharacter* character, uint32_t attitude) { (void)character; (void)attitude; }
    virtual void OnBlock(ICharacter* character, const Content::IContentDef* skill, Agent::IAgent* source) { (void)character; (void)skill; (void)source; }
    // The source and distance come with the begin event alone. The end, recover and knockdown
    // events name just the character, so an observer that needs these values later has to store
    // them here. The knockback events work the same way.
    virtual void OnBlowoutBegin(ICharacter* character, Agent::IAgent* source, float distance) { (void)character; (void)source; (void)distance; }
    virtual void OnBlowoutEnd(ICharacter* character) { (void)character; }
    virtual void OnBlowoutRecover(ICharacter* character) { (void)character; }
    virtual void OnBlowoutKnockdown(ICharacter* character) { (void)character; }
    virtual void OnServerFlagSet(ICharacter* character) { (void)character; }
    // The record is untyped, so the receiver must already know its layout; a cast to the wrong
    // type compiles without complaint. OnLand and OnAgentStateChanged pass untyped records too.
    virtual void OnAgentCommand(ICharacter* character, const void* record, uint32_t value) { (void)character; (void)record; (void)value; }
    virtual void OnCombatNotice(ICharacter* character, const Content::IContentDef* skill, Agent::IAgent* agent) { (void)character; (void)skill; (void)agent; }
    virtual void OnControlledChanged(ICharacter* character, uint32_t flag) { (void)character; (void)flag; }
    virtual void OnAgentControlChanged(ICharacter* character, uint32_t kind, bool enabled) { (void)character; (void)kind; (void)enabled; }
    virtual void OnCoreStatsRefresh(ICharacter* character) { (void)character; }
    // Passed by reference, so there is always a report to read, unlike the pointer records of
    // OnDeath and OnDowned. Nothing here promises that it outlives the call, so an observer that
    // needs it later copies it.
    virtual void OnDamage(ICharacter* character, const CharDamage& damage) { (void)character; (void)damage; }
    virtual void OnDeath(ICharacter* character, const CharLifeRecord* record) { (void)character; (void)record; }
    // The one event here that announces the end of a character. An observer that stored the
    // pointer should forget it now.
    virtual void OnDestroy(ICharacter* character) { (void)character; }
    virtual void OnPersonalityActivated(ICharacter* character, uint32_t choice) { (void)character; (void)choice; }
    virtual void OnDowned(ICharacter* character, const CharLifeRecord* record) { (void)character; (void)record; }
    virtual void OnEmoteCancel(ICharacter* character, uint32_t value) { (void)character; (void)value; }
    // The emote and its target are given here and not repeated by OnEmoteEnd or OnEmoteCancel,
    // which carry a single value. An observer that must undo what it started has to remember them.
    virtual void OnEmoteBegin(ICharacter* character, uint32_t emote, Agent::IAgent* target, uint32_t startOffset) { (void)character; (void)emote; (void)target; (void)startOffset; }
    virtual void OnEmoteEnd(ICharacter* character, uint32_t value) { (void)character; (void)value; }
    virtual void OnInCombatChanged(ICharacter* character, uint32_t value) { (void)character; (void)value; }
    virtual void OnEnterCombatStanceCancel(ICharacter* character) { (void)character; }
    virtual void OnEnterCombatStanceBegin(ICharacter* character) { (void)character; }
    virtual void OnEnterCombatStanceEnd(ICharacter* character) { (void)character; }
    // The lettered idle notices are separate slots and do not stand together: B, C and D come
    // further down. Regrouping them for tidiness would change the slot order.
    virtual void OnIdleNoticeA(ICharacter* character) { (void)character; }
    // The numbers in the signal names do not rise with the slots: 6 is followed by 9, then 8, then
    // 13. The order of declaration counts, so do not sort them.
    virtual void OnAgentSignal6(ICharacter* character, const Content::IContentDef* skill, Agent::IAgent* source) { (void)character; (void)skill; (void)source; }
    virtual void OnFloatBegin(ICharacter* character, Agent::IAgent* source) { (void)character; (void)source; }
    virtual void OnFloatEnd(ICharacter* character) { (void)character; }
    virtual void OnHealthCreated(ICharacter* character) { (void)character; }
    virtual void OnWeaponsDrawnChanged(ICharacter* character, uint32_t value) { (void)character; (void)value; }
    virtual void OnGatheringChanged(ICharacter* character, uint32_t value) { (void)character; (void)value; }
    virtual void OnAgentSignal9(ICharacter* character, uint32_t value) { (void)character; (void)value; }
    virtual void OnWalkModeChanged(ICharacter* character, uint32_t value) { (void)character; (void)value; }
    virtual void OnIdleNoticeB(ICharacter* character) { (void)character; }
    virtual void OnIdleNoticeC(ICharacter* character) { (void)character; }
    virtual void OnIdleNoticeD(ICharacter* character) { (void)character; }
    virtual void OnPositionSnap(ICharacter* character) { (void)character; }
    virtual void OnInventoryRefresh(ICharacter* character) { (void)character; }
    virtual void OnAgentSignal8(ICharacter* character, const Content::IContentDef* skill, Agent::IAgent* source) { (void)character; (void)skill; (void)source; }
    virtual void OnJumpPrepare(ICharacter* character) { (void)character; }
    virtual void OnJumpPrepareBegin(ICharacter* character) { (void)character; }
    virtual void OnJump(ICharacter* character) { (void)character; }
    virtual void OnStatusRefresh(ICharacter* character) { (void)character; }
    virtual void OnKnockbackBegin(ICharacter* character, Agent::IAgent* source, float distance) { (void)character; (void)source; (void)distance; }
    virtual void OnKnockbackEnd(ICharacter* character) { (void)character; }
    virtual void OnKnockbackRecover(ICharacter* character) { (void)character; }
    virtual void OnKnockdownBegin(ICharacter* character, Agent::IAgent* source, uint32_t value) { (void)character; (void)source; (void)value; }
    virtual void OnKnockdownEnd(ICharacter* character) { (void)character; }
    virtual void OnKnockdownRecover(ICharacter* character) { (void)character; }
    virtual void OnLandSplatBegin(ICharacter* character) { (void)character; }
    virtual void OnLandSplatEnd(ICharacter* character) { (void)character; }
    virtual void OnLeaveCombatStanceCancel(ICharacter* character) { (void)character; }
    virtual void OnLeaveCombatStanceBegin(ICharacter* character) { (void)character; }
    virtual void OnLeaveCombatStanceEnd(ICharacter* character) { (void)character; }
    // Carries just the group that was left. The present one has to be read from the character
    // through GetAgentStateGroup.
    virtual void OnAgentStateGroupChanged(ICharacter* character, uint32_t previousGroup) { (void)character; (void)previousGroup; }
    virtual void OnLurkBegin(ICharacter* character, const Content::IContentDef* def) { (void)character; (void)def; }
    virtual void OnAgentSignal13(ICharacter* character, const Content::IContentDef* skill, Agent::IAgent* source) { (void)character; (void)skill; (void)source; }
    virtual void OnAgentSignal14(ICharacter* character, const Content::IContentDef* def, Agent::IAgent* agent) { (void)character; (void)def; (void)agent; }
    // The new name is not passed, so the observer reads it back with GetName or GetDecoratedName.
    // The refresh events likewise name only the character and leave it to the observer to fetch
    // what it shows.
    virtual void OnNameChanged(ICharacter* character) { (void)character; }
    virtual void OnEvadeBegin(ICharacter* character, uint32_t evadeType) { (void)character; (void)evadeType; }
    virtual void OnEvadeEnd(ICharacter* character) { (void)character; }
    virtual void OnLand(ICharacter* character, const void* fallRecord) { (void)character; (void)fallRecord; }
    virtual void OnAgentStateChanged(ICharacter* character, const void* stateRecord) { (void)character; (void)stateRecord; }
    virtual void OnOrderStarted(ICharacter* character, uint32_t slot) { (void)character; (void)slot; }
    virtual void OnOrderStopped(ICharacter* character, uint32_t slotOne) { (void)character; (void)slotOne; }
    virtual void OnPickupBegin(ICharacter* character, Agent::IAgent* item) { (void)character; (void)item; }
    virtual void OnPlaySoundEvent(ICharacter* character, uint32_t first, uint32_t second) { (void)character; (void)first; (void)second; }
    virtual void OnModelRefresh(ICharacter* character) { (void)character; }
    virtual void OnProfessionStateChanged(ICharacter* character, uint32_t previousState) { (void)character; (void)previousState; }
    virtual void OnItemUsed(ICharacter* character, const Content::IContentDef* species, uint32_t value, Agent::IAgent* agent) { (void)character; (void)species; (void)value; (void)agent; }
    virtual void OnAgentSignal19(ICharacter* character, uint32_t resistance, Agent::IAgent* source) { (void)character; (void)resistance; (void)source; }
    // Takes the previous life state as a plain argument, where death and downed put it in a
    // CharLifeRecord. An observer that handles all three events has to read it from two places.
    virtual void OnRevive(ICharacter* character, uint32_t previousLifeState, uint32_t value) { (void)character; (void)previousLifeState; (void)value; }
    virtual void OnSoundEvent(ICharacter* character, uint32_t first, uint32_t second) { (void)character; (void)first; (void)second; }
    // Has the same parameters as OnFacingChanged but is a different event, so overriding one does
    // not catch the other.
    virtual void OnFacingTarget(ICharacter* character, const Vec3& facing) { (void)character; (void)facing; }
    virtual void OnTargetChanged(ICharacter* character, Agent::IAgent* pet) { (void)character; (void)pet; }
    virtual void OnSinkBegin(ICharacter* character, Agent::IAgent* source) { (void)character; (void)source; }
    virtual void OnSinkEnd(ICharacter* character) { (void)character; }
    virtual void OnSkillCancel(ICharacter* character, Agent::IAgent* target, const Content::IContentDef* skill) { (void)character; (void)target; (void)skill; }
    virtual void OnSkillStepActivate(ICharacter* character, const Content::IContentDef* def) { (void)character; (void)def; }
    // The fourth argument is the slot here but the charge stage in OnSkillEnd. Both are uint32_t,
    // so a handler copied from one to the other compiles with the wrong meaning.
    virtual void OnSkillBegin(ICharacter* character, Agent::IAgent* target, const Content::IContentDef* skill, uint32_t slot, const CharCommon::ISkillAnimationData* data) { (void)character; (void)target; (void)skill; (void)slot; (void)data; }
    virtual void OnSkillbarEvent(ICharacter* character, const Content::IContentDef* def, uint32_t reason) { (void)character; (void)def; (void)reason; }
    virtual void OnSkillStepEffect(ICharacter* character, const Content::IContentDef* def) { (void)character; (void)def; }
    virtual void OnSkillChargeStage(ICharacter* character, Agent::IAgent* target, const Content::IContentDef* skill, uint32_t stage) { (void)character; (void)target; (void)skill; (void)stage; }
    virtual void OnSkillEnd(ICharacter* character, Agent::IAgent* target, const Content::IContentDef* skill, uint32_t chargeStage, const CharCommon::ISkillAnimationData* data) { (void)character; (void)target; (void)skill; (void)chargeStage; (void)data; }
    virtual void OnSkillStepEffectEnd(ICharacter* character, const Content::IContentDef* def) { (void)character; (void)def; }
    virtual void OnSkillStepPhase(ICharacter* character, const Content::IContentDef* skill, uint32_t phase, uint32_t final) { (void)character; (void)skill; (void)phase; (void)final; }
    virtual void OnSkillClientBegin(ICharacter* character, const Content::IContentDef* skill) { (void)character; (void)skill; }
    virtual void OnSkillClientEnd(ICharacter* character) { (void)character; }
    virtual void OnSkillFizzle(ICharacter* character) { (void)character; }
    // The character says a coded text for a duration (seconds) in a speech
    // kind (0 to 5).
    virtual void OnSpeech(ICharacter* character, const wchar* text, float duration, uint32_t kind) { (void)character; (void)text; (void)duration; (void)kind; }
    virtual void OnCombatTrackerEvent(ICharacter* character, Agent::IAgent* controlledAgent, uint32_t value) { (void)character; (void)controlledAgent; (void)value; }
    // Reports one step of a skill, where OnSkillBegin has no step. The end event repeats the slot
    // and step, which lets an observer match it to its beginning, but it does not repeat the
    // animation data.
    virtual void OnSkillAnimationBegin(ICharacter* character, Agent::IAgent* target, const Content::IContentDef* skill, uint32_t slot, uint32_t step, const CharCommon::ISkillAnimationData* data) { (void)character; (void)target; (void)skill; (void)slot; (void)step; (void)data; }
    virtual void OnSkillAnimationEnd(ICharacter* character, Agent::IAgent* target, const Content::IContentDef* skill, uint32_t slot, uint32_t step) { (void)character; (void)target; (void)skill; (void)slot; (void)step; }
    virtual void OnScaleChanged(ICharacter* character, float scale) { (void)character; (void)scale; }
    virtual void OnSkillbarRefresh(ICharacter* character) { (void)character; }
    virtual void OnVoiceEvent(ICharacter* character, uint32_t first, uint32_t second, float amount, uint32_t value) { (void)character; (void)first; (void)second; (void)amount; (void)value; }
    virtual void OnVoiceStop(ICharacter* character) { (void)character; }
    // The end event carries the same definition and index, so an observer that follows several
    // streaks can tell which of them stopped.
    virtual void OnSkillStreakBegin(ICharacter* character, const Content::IContentDef* def, uint32_t index) { (void)character; (void)def; (void)index; }
    virtual void OnSkillStreakEnd(ICharacter* character, const Content::IContentDef* def, uint32_t index) { (void)character; (void)def; (void)index; }
    virtual void OnStunBegin(ICharacter* character, Agent::IAgent* source, uint32_t value) { (void)character; (void)source; (void)value; }
    virtual void OnStunEnd(ICharacter* character, uint32_t value) { (void)character; (void)value; }
    virtual void OnDisplayDefChanged(ICharacter* character) { (void)character; }
    virtual void OnDisplayOptionsChanged(ICharacter* character) { (void)character; }
    virtual void OnFacingChanged(ICharacter* character, const Vec3& facing) { (void)character; (void)facing; }
    virtual void OnUnlurkBegin(ICharacter* character, const Content::IContentDef* def) { (void)character; (void)def; }
    virtual void OnSkillStepStowWeapons(ICharacter* character) { (void)character; }
    virtual void OnSkillStepDrawWeapons(ICharacter* character) { (void)character; }

protected:
    // Protected and not virtual: deleting an observer through this interface does not compile, and
    // the destructor takes no slot in the shared order. The observer's lifetime stays with whoever
    // created it.
    ~ICharacterNotify() = default;
};

// Purely abstract, so an implementer has to define each method before it can be created. As with
// the observer interface, callers depend on the order of declaration, so removing or moving a
// method affects those that follow it.
class ICharacter {
public:
    // The component getters come in pairs, and the constness of the caller's pointer picks the
    // overload. Each overload has a slot of its own, so dropping one of a pair shifts the rest.
    virtual const CCoreStats* GetCoreStats() const = 0;
    virtual CCoreStats* GetCoreStats() = 0;
    virtual const CDeathPenalty* GetDeathPenalty() const = 0;
    virtual CDeathPenalty* GetDeathPenalty() = 0;
    virtual const CEndurance* GetEndurance() const = 0;
    virtual CEndurance* GetEndurance() = 0;
    virtual const CHealth* GetHealth() const = 0;
    virtual CHealth* GetHealth() = 0;
    virtual const CInventory* GetInventory() const = 0;
    virtual CInventory* GetInventory() = 0;
    // A character may have no kennel: GetNameAttitude tests the kennel for null before using it,
    // and callers here need the same test.
    virtual const CKennel* GetKennel() const = 0;
    virtual CKennel* GetKennel() = 0;
    virtual const COrderMgr* GetOrderMgr() const = 0;
    virtual COrderMgr* GetOrderMgr() = 0;
    virtual const CProfession* GetProfession() const = 0;
    virtual CProfession* GetProfession() = 0;
    virtual const CSkillbar* GetSkillbar() const = 0;
    virtual CSkillbar* GetSkillbar() = 0;
    virtual const CTransformationMgr* GetTransformationMgr() const = 0;
    virtual CTransformationMgr* GetTransformationMgr() = 0;
    virtual uint64_t GetPairA() const = 0;
    virtual uint64_t GetPairB() const = 0;
    // Unlike the components above it has no const overload, so it cannot be called through a const
    // ICharacter.
    virtual CombatClient::ICombatant* GetCombatant() = 0;
    virtual bool IsRevivable() const = 0;
    virtual bool CanCharmPet(const ICharacter* target) const = 0;
    virtual Agent::IAgent* GetAgent() const = 0;
    virtual AgentId GetAgentId() const = 0;
    // GetNameAttitude reads 1 as hostile, 2 as indifferent and 3 as neutral, and treats other
    // values as friendly for characters that are not players.
    virtual uint32_t GetAttitudeTowardAgent(Agent::IAgent* agent) const = 0;
    virtual uint32_t GetAgentStateGroup() const = 0;
    virtual const wchar* GetTitle() const = 0;
    virtual const wchar* GetDecoratedName() const = 0;
    virtual const wchar* GetName() const = 0;
    // Returns a bare pointer with no count, so a reader has to know from elsewhere how many words
    // it may read.
    virtual const uint32_t* GetCompositeData() const = 0;
    // The result is unsigned, so a test for less than zero can never succeed; -2 stored in it
    // would read as 4294967294.
    virtual uint32_t GetLevelDifference(Agent::IAgent* agent) const = 0;
    virtual const Content::IContentDef* GetModelDef() const = 0;
    virtual uint32_t GetSpeciesValue() const = 0;
    virtual uint32_t GetUnsetValue() const = 0;
    virtual uint32_t GetLifeState() const = 0;
    virtual ICharacter* GetOwner() const = 0;
    virtual const void* GetKennelPet() const = 0;
    // Null is a possible answer: GetNameAttitude checks the player before asking for its party or
    // guild.
    virtual CPlayer* GetPlayer() const = 0;
    virtual uint32_t GetPlayerId() const = 0;
    virtual float GetScale() const = 0;
    virtual const Content::IContentDef* GetSpeciesDef() const = 0;
    virtual const Content::IContentDef* GetServerDef() const = 0;
    virtual uint32_t GetServerValue() const = 0;
    virtual uint32_t GetRelationToControlled() const = 0;
    virtual uint32_t GetRelationOfAgent(Agent::IAgent* agent) const = 0;
    virtual bool HasOwner() const = 0;
    // Not alive does not mean dead, since downed is a third state. Code that cares about death has
    // to ask IsDead and not negate this.
    virtual bool IsAlive() const = 0;
    virtual bool IsControlled() const = 0;
    virtual bool IsDead() const = 0;
    virtual bool IsDowned() const = 0;
    // The numbered flags are not declared in numeric order: 11 comes after 15, and 12 appears both
    // as a species flag and as an effective flag. Pick them by full name and leave the order
    // alone.
    virtual bool IsFlag4() const = 0;
    virtual bool IsFlag5() const = 0;
    virtual bool IsGathering() const = 0;
    virtual uint32_t GetCombatValue12() const = 0;
    virtual bool IsFlag7() const = 0;
    virtual bool IsFlag8() const = 0;
    virtual bool IsInWater() const = 0;
    virtual bool IsFlag10() const = 0;
    virtual bool IsSpeciesFlag12() const = 0;
    virtual bool IsMonster() const = 0;
    virtual bool IsFlag13Effective() const = 0;
    virtual bool IsFlag14() const = 0;
    virtual bool IsFlag15() const = 0;
    virtual bool IsMonsterPlayerClone() const = 0;
    virtual bool IsFlag11() const = 0;
    virtual bool IsFlag17() const = 0;
    virtual bool IsFlag12Effective() const = 0;
    virtual bool IsSpeciesFlag26() const = 0;
    virtual bool IsPlayer() const = 0;
    virtual bool IsJumpPreparing() const = 0;
    virtual bool HasRenownSubRegion() const = 0;
    virtual bool IsSwimmingSurface() const = 0;
    // Returns nothing, as does SendDefeatedRequest, so the caller cannot learn from the call
    // whether it was sent. The mini-deck, map and point of interest requests return a bool.
    virtual void SendAliveRequest() = 0;
    virtual bool RequestMiniDeckActivate(const CItemRef* deck, uint32_t minipetSlotIndex) = 0;
    virtual bool RequestMiniDeckEquip(const CItemRef* mini, uint32_t slotType, const CItemRef* deck, uint32_t destSlotIndex) = 0;
    // The slot type and both slot indexes are plain uint32_t, so swapping them compiles. The order
    // is type, source, target, after the two decks.
    virtual bool RequestMiniDeckMove(const CItemRef* sourceDeck, const CItemRef* targetDeck, uint32_t slotType, uint32_t sourceSlotIndex, uint32_t targetSlotIndex) = 0;
    virtual bool RequestMiniDeckUnequip(const CItemRef* deck, uint32_t slotType, uint32_t sourceDeckSlotIndex, uint32_t destSlotIndex) = 0;
    // The count is in elements, not bytes: for three pings pass 3, not 24. SendMapStroke counts
    // its points the same way.
    virtual bool SendMapPings(const CharPing* pings, uint32_t pingCount, uint32_t value) = 0;
    virtual bool SendMapStroke(uint32_t strokeId, const CharStrokePoint* points, uint32_t strokePointCount, uint32_t value) = 0;
    // The character is handed a raw pointer and cannot delete the observer, so the observer has to
    // call RemoveNotify before it is destroyed. Otherwise a later event could be sent to a dead
    // object.
    virtual void AddNotify(ICharacterNotify* notify) = 0;
    virtual void RemoveNotify(ICharacterNotify* notify) = 0;
    virtual void NotifySkillTarget(AgentId agentId, uint32_t skillDataId) = 0;
    // The numbers in these names are not places in this class. Counted from zero, Notify67 is
    // entry 85 here, and Notify73 is declared after Notify95 and Notify96.
    virtual void Notify67(uint32_t first, uint32_t second) = 0;
    virtual void SendDefeatedRequest() = 0;
    virtual void Notify95(uint32_t first, uint32_t second, float amount, uint32_t value) = 0;
    virtual void Notify96() = 0;
    virtual void Notify73(uint32_t first, uint32_t second) = 0;
    virtual bool SendPointOfInterest(uint32_t pointOfInterestDataId) = 0;
    // An animation event of the character's model reached its sync id.
    virtual void ReleaseSyncPoint(uint32_t syncId) = 0;

protected:
    // Keeps callers from deleting a character they were merely handed; its destruction belongs to
    // the code that knows the concrete type.
    ~ICharacter() = default;
};

}  // namespace CharClient
