/*
 * Declares the view class of one character agent, the interface that builds its engine models, and
 * the functions that find a view from an engine agent or a client character. Input reaches the
 * view through the callbacks of its notify bases and through Advance. Its own state is a bit mask
 * of view flags, a surface token and a few skill fields. The presentation parts are owned through
 * unique_ptr and handed out as raw pointers, while the client objects it observes are held as raw
 * pointers it does not own. Destruction callbacks for several of those objects tell the view when
 * a pointer stops being valid.
 */
#pragma once
// The view of one character agent. It owns the character's presentation
// parts (animation channels, effects, animation machine, model, sound),
// observes its client character and turns each event into calls on those
// parts, and advances them once per frame in a fixed order.

#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Effect/EffectClientHost.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Loot/LootClientContext.h"
#include "Game/Char/CharCombatant.h"
#include "Game/Char/CharCoreStats.h"
#include "Game/Char/CharNotify.h"
#include "Game/Char/CharSkillbarClient.h"
#include "Game/Char/CharTransformation.h"

#include <memory>
#include <vector>

namespace CharClient {
// Declared only by name here. Comparing or converting a CCharacter pointer with the ICharacter
// pointer a callback passes needs the full class, because the compiler must know the inheritance
// between them.
class CCharacter;
class ICharacter;
}
namespace Content {
struct CSpeciesDef;
}

namespace AgentView {

class CContext;
class CAvCharHost;
// The part classes stay incomplete in this header, yet CAvCharacter holds them in unique_ptr.
// Deleting through unique_ptr needs the complete type, so the view's constructor and destructor
// must be defined where all the part headers are included. Defaulting either of them inline here
// would break files that include only this header.
class CAvCharAnimChannels;
class CAvCharEffect;
class CAvCharMachine;
class CAvCharModel;
class CAvCharShadow;
class CAvCharSound;
class CAvCharEquipment;
class CAvCharOrientation;
class CAvCharacter;
class IAvModel;
// Returned by value from the builder's pure virtuals. A declaration may use an incomplete return
// type, but whoever implements or calls those methods needs the full definition.
struct AvModelBuild;
struct AvModelCopy;
// GetActiveAnimations takes a pointer to a vector of these, which compiles with the name alone. A
// caller that creates the vector must include the full definition.
struct AvActiveAnimation;

// What the action channel tells of one sync event.
struct AvActionSync {
    // An animation instance plays on the action channel.
    bool playing;
    // Its animation has the event.
    bool hasEvent;
    // The channel's start time (-1: none given; 0: from the beginning).
    float startTime;
    // The instance's current time and the event's time (seconds).
    float currentTime;
    // Comparable with currentTime, since both are in seconds on the same animation. With
    // currentTime 0.4 and eventTime 0.6 the event lies 0.2 seconds ahead; with 0.7 and 0.6 it has
    // passed by 0.1. The value has a meaning only when hasEvent is set.
    float eventTime;
};

// m_viewFlags bits.
constexpr uint32_t AV_CHAR_FLAG_STUNNED = 1u << 0;
// The flag constants are masks, not bit indexes, so they combine with | and are tested with &.
// This one has the value 2.
constexpr uint32_t AV_CHAR_FLAG_KNOCKED = 1u << 1;
// The bit that IsLoading tests; its value is 4. With m_viewFlags at 5 (stunned and pending), 5 & 4
// is 4 and the view counts as loading. With 3 (stunned and knocked), 3 & 4 is 0 and it does not.
constexpr uint32_t AV_CHAR_FLAG_MODEL_PENDING = 1u << 2;
constexpr uint32_t AV_CHAR_FLAG_LAND_SPLAT = 1u << 3;
constexpr uint32_t AV_CHAR_FLAG_SKILL_PHASE = 1u << 4;
// The highest bit in use, value 32. The six masks fill bits 0 to 5 and add up to 63, so a further
// flag has to start at 1u << 6 to stay clear of them.
constexpr uint32_t AV_CHAR_FLAG_WADING = 1u << 5;

// Surface tokens of deep and shallow water.
constexpr uint64_t AV_SURFACE_DEEP_WATER = 4151;
// Both tokens have the 64-bit type of m_surfaceToken. That field starts at 0, which equals neither
// of them, so a new view counts as being on neither kind of water until a token is stored.
constexpr uint64_t AV_SURFACE_SHALLOW_WATER = 19095;
// The skill value with no skill running.
constexpr uint32_t AV_CHAR_SKILL_VALUE_NONE = 17;
// The overhead bone.
constexpr uint64_t AV_CHAR_OVERHEAD_BONE = 0x4822799C9ull;

// Builds the engine models of character views: the model runtime and the
// composite module plug in here. With none installed no model is built and
// a view waits for none. A copy (portrait, paper doll) is built the same way
// but hears nothing of its model's events.
class IAvCharModelBuilder {
public:
    // From the species' model file (null: the default model).
    virtual AvModelBuild CreateSpeciesModel(CAvCharacter* view, const wchar* path, uint32_t priority,
                                            const AvModelCopy* copy) = 0;
    // From composite data ids: race, variant and model token.
    virtual AvModelBuild CreateSpeciesComposite(CAvCharacter* view, const uint64_t data[3], uint32_t priority,
                                                const AvModelCopy* copy) = 0;
    // From the player's appearance in its core stats.
    virtual AvModelBuild CreatePlayerComposite(CAvCharacter* view, uint32_t priority, const AvModelCopy* copy) = 0;
    // The view's model for the engine model its composite now has (one
    // reference to the caller), or null when the composite has none.
    virtual IAvModel* AdoptCompositeModel(CAvCharacter* view, Composite::IComposite* composite) = 0;
    // Preference flag 13: models load at the preferred priority.
    virtual bool IsPreferHigherPriority() { return false; }

protected:
    // Protected and not virtual, so code that holds only an IAvCharModelBuilder pointer cannot
    // delete it. Whoever creates the builder keeps ownership and must keep it alive while it is
    // installed.
    ~IAvCharModelBuilder() = default;
};

// Null uninstalls.
void AvCharSetModelBuilder(IAvCharModelBuilder* builder);
// Null is a normal answer here, meaning that no builder is installed, so test the result before
// calling through it.
IAvCharModelBuilder* AvCharGetModelBuilder();

// Each notify base is its own subobject, so the pointer registered with a subject as one interface
// can differ in address from the view pointer. Register and unregister through the same interface
// type, and never pass the view through void* and back as another type. The shared rule for the
// callbacks is that they arrive on this one object, so a handler must expect the state that other
// interfaces' handlers have left.
class CAvCharacter : public IAvBase,
                     public IAvCharacter,
                     public CharClient::ICharacterNotify,
                     public CharClient::ICoreStatsNotify,
                     public CharClient::ISkillbarNotify,
                     public CharClient::ITransformationMgrNotify,
                     public CharClient::IPlayerNotify,
                     public EffectClient::IEffectContextNotify,
                     public AgentSelection::IAgentSelectionNotify,
                     public LootClient::IContextNotify,
                     public CombatClient::ICombatantNotify,
                     public GuildClient::IGuildNotify {
public:
    // m_context, m_character and m_agent have no default initialiser, so every constructor must
    // set them. The other raw pointers start at null and are filled when the view attaches to what
    // they stand for.
    CAvCharacter(CContext* context, CharClient::CCharacter* character);
    // Client objects know this view by address through its notify bases. Every registration still
    // standing has to be withdrawn before the object is gone, or the next event would call into
    // freed memory. The owned parts are destroyed after the destructor's body, so they are still
    // there while it runs.
    ~CAvCharacter() override;
    // A copy would be registered with none of the observed objects, yet would hold the same raw
    // pointers to them. The unique_ptr parts could not be copied either, so one view stays one
    // object at one address.
    CAvCharacter(const CAvCharacter&) = delete;
    CAvCharacter& operator=(const CAvCharacter&) = delete;

    // Gives the concrete client class straight from the field. GetCharacter is the virtual
    // counterpart and gives the ICharacter interface.
    CharClient::CCharacter* GetClientCharacter() const { return m_character; }
    bool IsLoading() const { return (m_viewFlags & AV_CHAR_FLAG_MODEL_PENDING) != 0; }
    // Returns the whole mask, so test single flags with & and not with ==. A stunned, wading
    // character has 1 | 32 = 33: comparing that with AV_CHAR_FLAG_STUNNED fails, while 33 & 1
    // finds the flag.
    uint32_t GetViewFlags() const { return m_viewFlags; }
    uint64_t GetSurfaceToken() const { return m_surfaceToken; }
    // The idle value is AV_CHAR_SKILL_VALUE_NONE, which is 17 and not 0. Compare with the
    // constant; a test for zero would take an idle character for one that runs a skill.
    uint32_t GetSkillValue() const { return m_skillValue; }
    uint32_t GetSkillId() const { return m_skillId; }
    uint32_t GetSkillAnimation() const { return m_skillAnimation; }
    uint32_t GetPreviousSkillId() const { return m_previousSkillId; }
    float GetDeepWaterDepth() const { return m_deepWaterDepth; }
    CharClient::CSkillbar* GetRegisteredSkillbar() const { return m_skillbar; }

    // This and the other part getters lend a pointer that the view keeps owning. Callers must not
    // delete it or hold it beyond the view's life.
    CAvCharAnimChannels* GetChannels() const { return m_channels.get(); }
    CAvCharEffect* GetEffects() const { return m_effect.get(); }
    // The model change of a transformation or a species override: taken
    // back, or a species shown in place of the character's own.
    void ClearTransformation();
    void SetTransformSpecies(const Content::CSpeciesDef* species);
    CAvCharMachine* GetMachine() const { return m_machine.get(); }
    CAvCharHost* GetHost() const { return m_host.get(); }
    // The view's own model part, not the engine model; that one comes from GetModel as an
    // NModel::IModel.
    CAvCharModel* GetCharModel() const { return m_model.get(); }
    CAvCharShadow* GetShadow() const { return m_shadow.get(); }
    // The animations playing on the character's model.
    void GetActiveAnimations(std::vector<AvActiveAnimation>* out) const;
    CAvCharSound* GetSound() const { return m_sound.get(); }
    CAvCharEquipment* GetEquipment() const { return m_equipment.get(); }

    // The action channel's view of a sync event; false when nothing plays.
    virtual bool GetActionSync(uint32_t syncKey, AvActionSync* out);

    float GetSize();
    const Content::CSpeciesDef* GetSpeciesDef();
    int32_t GetTransformModelVariant();
    bool IsAtWaterSurface();
    bool IsSwimming();
    bool IsInLifeForceState();
    bool CanReactToHits();
    IAvAgent* GetLookAtTarget();
    void UpdateSurface();
    void ResetSkillState();

    // IAvAgent (through both bases)
    TRef<IAvAgent>* GetRefFirst() override { return m_refChain; }
    // IAvAgent is reached through both IAvBase and IAvCharacter, and a single override here serves
    // both paths. The reference chain therefore has one head, m_refChain, whichever base a caller
    // came through.
    void SetRefFirst(TRef<IAvAgent>* first) override { m_refChain = first; }
    void ClearRefs() override;
    // The As methods are the type test for agent views: the character pair returns this object and
    // the gadget, attack target and item pairs return null. Callers can branch on the result
    // without a dynamic_cast.
    const IAvCharacter* AsCharacter() const override { return this; }
    IAvCharacter* AsCharacter() override { return this; }
    const IAvGadget* AsGadget() const override { return nullptr; }
    IAvGadget* AsGadget() override { return nullptr; }
    const IAvGadgetAttackTarget* AsGadgetAttackTarget() const override { return nullptr; }
    IAvGadgetAttackTarget* AsGadgetAttackTarget() override { return nullptr; }
    const IAvItem* AsItem() const override { return nullptr; }
    IAvItem* AsItem() override { return nullptr; }
    Agent::IAgent* GetAgent() override { return m_agent; }
    // Answers from the stored id and does not go through m_agent, so the call needs no valid agent
    // pointer.
    AgentId GetAgentId() override { return m_agentId; }
    const wchar* GetName() override;
    // Forwards to the virtual GetPosition, as GetGroundPosition does. An override of GetPosition
    // in a derived class therefore moves all three answers together.
    Vec3& GetVisualPosition(Vec3* out) override { return GetPosition(out); }
    Vec3& GetOverheadPosition(Vec3* out) override;
    Vec3& GetDirection(Vec3* out) override;
    float GetFacing() override;
    Vec3& GetVelocity(Vec3* out) override;
    Vec3& GetPosition(Vec3* out) override;
    Vec3& GetGroundPosition(Vec3* out) override { return GetPosition(out); }

    // IAvBase
    void Advance(float dt, const Vec3& cameraPosition) override;
    void GetPlacement(AvPlacement* out) override;
    Vec3 GetMovingVector() override;
    EAgentType GetAgentType() override;
    NModel::IModel* GetModel() override;

    // IAvCharacter
    Agent::IAgent* GetCharAgent() override { return m_agent; }
    Vec3& GetBonePosition(Vec3* out, uint64_t token) override;
    CharClient::ICharacter* GetCharacter() override;
    Composite::IComposite* GetComposite() override;
    void GetModelSource(AvModelSource* out) override;
    bool HasJumpPrepareState() override;
    void ApplySoundParameters(Audio::IScript* script) override;
    IAvModel* CreateModelCopy(uint32_t flags, uint32_t a, uint32_t b, uint32_t c, float* sizeOut,
                              Composite::IComposite** compositeOut) override;
    uint32_t GetMachineRequestTag() override;
    float GetHeight() override;
    uint32_t GetRace() override { return 2; }
    uint32_t GetWaterState() override;
    float GetWaterSurfaceHeight() override { return 0.0f; }
    bool GetAttachmentPosition(uint64_t token, Vec3* position) override;
    IAvAgent* GetOwnedTurret() override { return nullptr; }
    void SetModelOpacity(float opacity) override { (void)opacity; }

    // CharClient::ICharacterNotify
    void OnAttitudeChanged(CharClient::ICharacter* character, uint32_t attitude) override;
    // Skills arrive as the general IContentDef here, whereas the skillbar callback passes a
    // CSkillDef. A handler that needs skill fields has to get from the general definition to the
    // skill type first.
    void OnBlock(CharClient::ICharacter* character, const Content::IContentDef* skill,
                 Agent::IAgent* source) override;
    void OnBlowoutBegin(CharClient::ICharacter* character, Agent::IAgent* source, float distance) override;
    void OnBlowoutEnd(CharClient::ICharacter* character) override;
    void OnBlowoutRecover(CharClient::ICharacter* character) override;
    void OnBlowoutKnockdown(CharClient::ICharacter* character) override;
    void OnControlledChanged(CharClient::ICharacter* character, uint32_t flag) override;
    void OnDamage(CharClient::ICharacter* character, const CharClient::CharDamage& damage) override;
    void OnDeath(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;
    void OnPersonalityActivated(CharClient::ICharacter* character, uint32_t choice) override;
    void OnDowned(CharClient::ICharacter* character, const CharClient::CharLifeRecord* record) override;
    void OnEmoteCancel(CharClient::ICharacter* character, uint32_t value) override;
    void OnEmoteBegin(CharClient::ICharacter* character, uint32_t emote, Agent::IAgent* target,
                      uint32_t startOffset) override;
    void OnEmoteEnd(CharClient::ICharacter* character, uint32_t value) override;
    void OnEnterCombatStanceCancel(CharClient::ICharacter* character) override;
    void OnEnterCombatStanceBegin(CharClient::ICharacter* character) override;
    void OnEnterCombatStanceEnd(CharClient::ICharacter* character) override;
    void OnFloatBegin(CharClient::ICharacter* character, Agent::IAgent* source) override;
    void OnFloatEnd(CharClient::ICharacter* character) override;
    void OnWeaponsDrawnChanged(CharClient::ICharacter* character, uint32_t value) override;
    void OnJumpPrepare(CharClient::ICharacter* character) override;
    void OnKnockbackBegin(CharClient::ICharacter* character, Agent::IAgent* source, float distance) override;
    void OnKnockbackEnd(CharClient::ICharacter* character) override;
    void OnKnockdownBegin(CharClient::ICharacter* character, Agent::IAgent* source, uint32_t value) override;
    void OnKnockdownEnd(CharClient::ICharacter* character) override;
    void OnKnockdownRecover(CharClient::ICharacter* character) override;
    void OnLandSplatBegin(CharClient::ICharacter* character) override;
    void OnLandSplatEnd(CharClient::ICharacter* character) override;
    void OnLeaveCombatStanceCancel(CharClient::ICharacter* character) override;
    void OnLeaveCombatStanceBegin(CharClient::ICharacter* character) override;
    void OnLeaveCombatStanceEnd(CharClient::ICharacter* character) override;
    void OnAgentStateGroupChanged(CharClient::ICharacter* character, uint32_t previousGroup) override;
    // The record comes as an untyped pointer, so the compiler cannot check that sender and handler
    // agree on its layout. A change to the record must be made on both sides at once; the same
    // holds for the fall record in OnLand.
    void OnAgentStateChanged(CharClient::ICharacter* character, const void* stateRecord) override;
    void OnLurkBegin(CharClient::ICharacter* character, const Content::IContentDef* def) override;
    void OnUnlurkBegin(CharClient::ICharacter* character, const Content::IContentDef* def) override;
    void OnEvadeBegin(CharClient::ICharacter* character, uint32_t evadeType) override;
    void OnEvadeEnd(CharClient::ICharacter* character) override;
    void OnLand(CharClient::ICharacter* character, const void* fallRecord) override;
    void OnSkillStepEffectEnd(CharClient::ICharacter* character, const Content::IContentDef* def) override;
    void OnPickupBegin(CharClient::ICharacter* character, Agent::IAgent* item) override;
    void OnPlaySoundEvent(CharClient::ICharacter* character, uint32_t first, uint32_t second) override;
    void OnModelRefresh(CharClient::ICharacter* character) override;
    void OnProfessionStateChanged(CharClient::ICharacter* character, uint32_t previousState) override;
    void OnRevive(CharClient::ICharacter* character, uint32_t previousLifeState, uint32_t value) override;
    void OnSoundEvent(CharClient::ICharacter* character, uint32_t first, uint32_t second) override;
    void OnSinkBegin(CharClient::ICharacter* character, Agent::IAgent* source) override;
    void OnSinkEnd(CharClient::ICharacter* character) override;
    void OnSkillCancel(CharClient::ICharacter* character, Agent::IAgent* target,
                       const Content::IContentDef* skill) override;
    void OnSkillStepActivate(CharClient::ICharacter* character, const Content::IContentDef* def) override;
    void OnSkillBegin(CharClient::ICharacter* character, Agent::IAgent* target, const Content::IContentDef* skill,
                      uint32_t slot, const CharCommon::ISkillAnimationData* data) override;
    void OnSkillStepEffect(CharClient::ICharacter* character, const Content::IContentDef* def) override;
    void OnSkillEnd(CharClient::ICharacter* character, Agent::IAgent* target, const Content::IContentDef* skill,
                    uint32_t chargeStage, const CharCommon::ISkillAnimationData* data) override;
    // The last parameter is named final, which is legal because final is a keyword only in certain
    // positions of a declaration. The override after the parameter list is the real specifier.
    void OnSkillStepPhase(CharClient::ICharacter* character, const Content::IContentDef* skill, uint32_t phase,
                          uint32_t final) override;
    void OnSkillClientBegin(CharClient::ICharacter* character, const Content::IContentDef* skill) override;
    void OnSkillClientEnd(CharClient::ICharacter* character) override;
    void OnSkillFizzle(CharClient::ICharacter* character) override;
    void OnSkillAnimationBegin(CharClient::ICharacter* character, Agent::IAgent* target,
                               const Content::IContentDef* skill, uint32_t slot, uint32_t step,
                               const CharCommon::ISkillAnimationData* data) override;
    void OnSkillbarRefresh(CharClient::ICharacter* character) override;
    void OnVoiceStop(CharClient::ICharacter* character) override;
    void OnSkillStreakBegin(CharClient::ICharacter* character, const Content::IContentDef* def,
                            uint32_t index) override;
    void OnSkillStreakEnd(CharClient::ICharacter* character, const Content::IContentDef* def,
                          uint32_t index) override;
    void OnStunBegin(CharClient::ICharacter* character, Agent::IAgent* source, uint32_t value) override;
    void OnStunEnd(CharClient::ICharacter* character, uint32_t value) override;
    void OnFacingChanged(CharClient::ICharacter* character, const Vec3& facing) override;
    void OnSkillStepStowWeapons(CharClient::ICharacter* character) override;
    void OnSkillStepDrawWeapons(CharClient::ICharacter* character) override;
    void OnInventoryRefresh(CharClient::ICharacter* character) override;
    void OnGatheringChanged(CharClient::ICharacter* character, uint32_t value) override;
    void OnPositionSnap(CharClient::ICharacter* character) override;

    // CombatClient::ICombatantNotify
    void OnBuffAdded(CombatClient::ICombatant* combatant, const CombatClient::BuffData* buff) override;
    void OnBuffRemoved(CombatClient::ICombatant* combatant, const CombatClient::BuffData* buff) override;

    // CharClient::ICoreStatsNotify
    void OnAppearanceChanged(CharClient::ICharacter* character, const uint8_t* previous) override;
    // The core stats go: the view lets go of them.
    void OnCoreStatsDestroyed(CharClient::ICharacter* character) override;

    // CharClient::ISkillbarNotify
    void OnSlotSkillChanged(CharClient::ICharacter* character, uint32_t slot,
                            const Content::CSkillDef* previous) override;
    // m_skillbar is a raw pointer, so it must not be used again after this event; null is its
    // detached state, as at construction.
    void OnSkillbarDestroyed(CharClient::ICharacter* character) override;

    // CharClient::ITransformationMgrNotify
    void OnTransformationChanged(CharClient::CTransformationMgr* transformationMgr,
                                 const Content::CTransformationDef* previous) override;
    // Identifies the subject by the manager and not by a character, unlike the skillbar and core
    // stats events. The manager to compare with is m_transformationMgr.
    void OnTransformationMgrDestroyed(CharClient::CTransformationMgr* transformationMgr) override;

    // CharClient::IPlayerNotify
    void OnPlayerDestroyed(CharClient::CPlayer* player) override;
    // Only the previous guild id is passed, so the current one has to be read from the player.
    // m_guild may still point to the old guild when the event arrives.
    void OnGuildChanged(CharClient::CPlayer* player, const Guid* previous) override;

    // GuildClient::IGuildNotify: the represented guild's emblem
    void OnGuildEmblemChanged(GuildClient::IGuild* guild) override;
    // Ends the use of m_guild, which is not owned. The player itself can live on, so this event is
    // separate from OnPlayerDestroyed.
    void OnGuildDestroyed(GuildClient::IGuild* guild) override;
    // Can be null, which is the value before a guild is attached, so callers must test it.
    GuildClient::IGuild* GetGuild() const { return m_guild; }

    // EffectClient::IEffectContextNotify
    void OnPlayEffect(Agent::IAgent* source, const Content::CEffectDef* definition, Agent::IAgent* target,
                      uint32_t timeToLiveMs, uint8_t orientType, uint64_t value) override;

    // AgentSelection::IAgentSelectionNotify
    void OnTargetSelectionChanged(Agent::IAgent* previous) override;

    // LootClient::IContextNotify
    void OnLootableDestroyed(LootClient::ILootable* lootable) override;
    // Loot events come from a loot context and name a lootable, not a character. IsOwnLootable is
    // the class's question whether that lootable belongs to this view.
    void OnLootableStateChanged(LootClient::ILootable* lootable, uint32_t value) override;
    void OnLootItemRemoved(LootClient::ILootable* lootable, LootClient::LootEntry entry) override;

    // CharClient::ICharacterNotify (display)
    void OnDisplayOptionsChanged(CharClient::ICharacter* character) override;
    CharClient::CPlayer* GetRegisteredPlayer() const { return m_registeredPlayer; }

private:
    // Gives the host access to the private state and helpers below, so a change to their names or
    // meaning has to be checked in CAvCharHost as well.
    friend class CAvCharHost;

    void CheckCharacter(const CharClient::ICharacter* character) const;
    void FinishConstruction();
    // The registered player's represented guild becomes m_guild, observed.
    void AttachGuild();
    void ApplyGuildEmblem();
    void AttachTransformationMgr();
    void ReloadModel();
    // The species shown in place of the character's own changes (null: the
    // own again): the model is rebuilt and glides to its new offset.
    void ChangeTransformSpecies(const Content::CSpeciesDef* species);
    // Takes one of the AV_CHAR_FLAG masks. Since m_viewFlags is shared by unrelated states,
    // changing one flag must leave the other bits alone: clearing stunned (1) from 33 has to leave
    // 32, still wading.
    void SetFlag(uint32_t bit, bool on);
    bool IsModelReady();
    void CompleteModelLoad();
    void RefreshPlayerModels();
    bool IsOwnLootable(const LootClient::ILootable* lootable);
    void CheckCombatant(CombatClient::ICombatant* combatant);

    // Members are initialised in the order of declaration, whatever order an initialiser list
    // uses. The parts come before m_character, m_agent and the flags, so a part created in the
    // initialiser list cannot read those fields through the view yet. Anything it wrote to
    // m_viewFlags would be reset by the default initialiser that follows.
    CContext* m_context;
    TRef<IAvAgent>* m_refChain = nullptr;
    // Declared first among the parts and so destroyed last, because members go in reverse order.
    // The other parts are destroyed while the host still exists; moving this line would change
    // that.
    std::unique_ptr<CAvCharHost> m_host;
    std::unique_ptr<CAvCharAnimChannels> m_channels;
    std::unique_ptr<CAvCharEffect> m_effect;
    std::unique_ptr<CAvCharEquipment> m_equipment;
    std::unique_ptr<CAvCharMachine> m_machine;
    std::unique_ptr<CAvCharModel> m_model;
    std::unique_ptr<CAvCharOrientation> m_orientation;
    std::unique_ptr<CAvCharSound> m_sound;
    std::unique_ptr<CAvCharShadow> m_shadow;
    // Held as a TRef, the reference type whose chain an agent view exposes through GetRefFirst and
    // SetRefFirst, and not as a raw pointer like the observed objects below. Being declared after
    // the parts, it is released before they are destroyed.
    TRef<IAvAgent> m_lookAt;
    CharClient::CCharacter* m_character;
    Agent::IAgent* m_agent;
    AgentId m_agentId;
    CharClient::CSkillbar* m_skillbar = nullptr;
    // Null while the character shows its own species; otherwise the species shown in its place.
    // The definition is content data that the view neither changes nor owns.
    const Content::CSpeciesDef* m_transformSpecies = nullptr;
    uint64_t m_surfaceToken = 0;
    CharClient::CTransformationMgr* m_transformationMgr = nullptr;
    // Borrowed from the client character and valid only until OnCoreStatsDestroyed. Code that
    // reads the player's appearance through it must allow for null.
    CharClient::CCoreStats* m_coreStats = nullptr;
    CombatClient::ICombatant* m_combatant = nullptr;
    CharClient::CPlayer* m_registeredPlayer = nullptr;
    // The player's represented guild, whose emblem the model shows.
    GuildClient::IGuild* m_guild = nullptr;
    // The class declares no destruction callback for this context, nor for the agent selection and
    // the loot context below. These pointers rely on the observed object outliving the view's
    // registration with it.
    EffectClient::IContext* m_effectContext = nullptr;
    AgentSelection::IAgentSelection* m_agentSelection = nullptr;
    LootClient::IContext* m_lootContext = nullptr;
    // Starts at the named idle value, while the skill ids and the animation below start at 0. A
    // reset of the skill state has to keep that difference, because 0 here is not the idle value.
    uint32_t m_skillValue = AV_CHAR_SKILL_VALUE_NONE;
    uint32_t m_skillId = 0;
    uint32_t m_skillAnimation = 0;
    uint32_t m_previousSkillId = 0;
    uint32_t m_viewFlags = 0;
    float m_sizeOverride = 0.0f;
    float m_deepWaterDepth = 0.0f;
};

// The character view of an engine agent; null when the agent has no view
// or its view is not a character.
IAvCharacter* AvCharGetFromAgent(Agent::IAgent* agent);
// The same as the character view class (effects, model and the rest).
CAvCharacter* AvCharViewFromAgent(Agent::IAgent* agent);
// The view of a character's agent, or null.
CAvCharacter* AvCharGetFromCharacter(const CharClient::ICharacter* character);

}  // namespace AgentView
