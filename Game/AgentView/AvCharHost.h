/*
 * Puts all seven host interfaces of a character's parts on one class, so that a part can be
 * written against its own abstract interface and need not know CAvCharacter. Questions and
 * notifications come in through the overrides, and the host works from a single stored view
 * pointer. Two nested helpers take calls from the other side, one for composite callbacks and one
 * for queued timers, and each holds the same view pointer. Besides that pointer and the helpers
 * the host has no data members, so character state is not cached here. A pair of free functions
 * next to the class creates and destroys map morphers.
 */
#pragma once
// What the character view's parts ask of it: one object answers the hosts
// of the animation channels, the animation machine, the model, the sound
// view, the effects object and the equipment's item effects from the view,
// its client character and the engine agent.

#include "Game/AgentView/AvCharAnimChannels.h"
#include "Game/AgentView/AvCharEffect.h"
#include "Game/AgentView/AvCharEquipment.h"
#include "Game/AgentView/AvCharMachine.h"
#include "Game/AgentView/AvCharModel.h"
#include "Game/AgentView/AvCharOrientation.h"
#include "Game/AgentView/AvCharSound.h"
#include "Engine/Agent/AgentTimer.h"
#include "Game/Composite/CpsComposite.h"

namespace ItemClient {
class IItem;
}

namespace AgentView {

// Used here only by pointer, so the incomplete type is enough. Code that calls through m_view
// needs the full definition.
class CAvCharacter;

// A morpher of the current map's morph region, taken again when the map
// changes; the character and missile views' morphers.
NMap::IMapMorpher* AvCreateMapMorpher();
// Counterpart of AvCreateMapMorpher: give back the pointer it returned, once, and do not use it
// afterwards.
void AvDestroyMapMorpher(NMap::IMapMorpher* morpher);

// Each base is a separate subobject, so converting a host pointer to one of the interfaces can
// change the address. Let the compiler convert it; a trip through void* must come back to the same
// type it started from. Where several interfaces declare a function with the same signature, one
// override here answers all of them, so changing its result changes it for each of those parts.
class CAvCharHost final : public IAvCharAnimHost,
                          public IAvCharMachineHost,
                          public IAvCharModelHost,
                          public IAvCharSoundHost,
                          public IAvCharEffectHost,
                          public IAvEquipmentEffects,
                          public IAvCharOrientationHost {
public:
    // Stores the pointer without calling through it, so the view may still be under construction
    // at this point. The view has to outlive the host.
    explicit CAvCharHost(CAvCharacter* view) : m_view(view) {}
    // A copy would carry its own timer queue and its own composite watch at new addresses, while
    // parts holding a pointer to the first host would know nothing of it. Deleting the copy
    // operations also leaves the class without implicit moves.
    CAvCharHost(const CAvCharHost&) = delete;
    CAvCharHost& operator=(const CAvCharHost&) = delete;

    // IAvCharAnimHost
    IAvAnimModel* GetAnimModel() override;
    uint32_t GetAgentState() override;
    uint32_t GetAgentStateGroup() override;
    bool IsDead() override;
    void GetStanceInputs(AvStanceInputs* out) override;
    bool IsFrozen() override;
    float GetLocomotionRate() override;
    float GetMovementSpeed() override;
    float GetAnimationMoveSpeed(uint64_t token) override;
    uint32_t GetAnimationMarkers(const AvAnimMarker** markers) override;
    // A notification rather than a question. The request arrives by reference, so whatever is
    // needed after the call returns must be copied out of it.
    void OnActionStarted(const AvAnimPlayRequest& request) override;
    void OnActionCleared() override;
    void PlayPersonalEffect() override;
    float RandomUnit() override;
    // IAvCharMachineHost
    CAvCharAnimChannels* GetChannels() override;
    uint32_t GetMedium() override;
    float GetTurnRate() override;
    float GetDownwardSpeed() override;
    bool GetMoveDirection(uint32_t* direction2d, uint32_t* direction3d) override;
    uint32_t GetViewFlags() override;
    bool IsDowned() override;
    bool IsPreparingJump() override;
    bool IsLimping() override;
    bool AreWeaponsDrawn() override;
    bool IsPlayer() override;
    bool IsPlayerLike() override;
    float GetSpeciesRunSpeed() override;
    bool HasDeathOverride() override;
    bool CanReactToHits() override;
    bool IsSkillRunning() override;
    bool IsEmoting() override;
    float GetAttackSpeed() override;
    float GetHardLandingHeight() override;
    const wchar* GetModelName() override;
    void GetModelTokens(uint64_t* token0, uint64_t* token1) override;
    bool HasComposite() override;
    EAvWieldKind GetWieldKind() override;
    bool IsInFront(IAvAgent* source) override;
    CAvCharAnimChannels* GetHitSource(IAvAgent* source, uint32_t skillId, uint32_t attackIndex, uint32_t* attackFlags) override;
    // Like the other functions that pair a bool with output pointers, this does not promise in its
    // signature that the output is filled on false. Test the result before reading it.
    bool GetEmoteAnimation(uint32_t emoteId, AvEmoteAnimation* out) override;
    bool GetLurkAnimation(uint32_t lurkId, bool unlurk, AvLurkAnimation* out) override;
    bool GetSkillAnimation(uint32_t skillId, AvSkillAnimation* out, uint32_t* skillFlags) override;
    void ScheduleTimer(uint32_t key, uint32_t delayMs) override;
    void CancelTimer(uint32_t key) override;
    // A 32-bit millisecond count wraps after about 49.7 days, so compare times by unsigned
    // subtraction. With a start of 0xFFFFFFF0 and a present time of 0x10 the difference is 0x20,
    // or 32 ms, while a plain less-than test would put the present before the start.
    uint32_t GetTimeMs() override;
    // Separate from RandomUnit, and not interchangeable with it where the upper end matters. If
    // 1.0 can come back, scaling by a count of 4 and truncating gives index 4, one past the last
    // valid index of 3.
    float RandomUnitInclusive() override;
    void PlayHardLanding() override;
    void PlaySoftLanding() override;
    // IAvCharModelHost
    void GetModelSource(AvModelSource* out) override;
    bool GetSpeciesScale(float* out) override;
    bool IsAgentFlag2Set() override;
    bool IsPreferHigherPriority() override;
    AvModelBuild CreateSpeciesModel(const wchar* path, uint32_t priority, const AvModelCopy* copy) override;
    // The [3] is only documentation to the compiler, since the parameter is a plain pointer. The
    // caller must supply three readable values.
    AvModelBuild CreateSpeciesComposite(const uint64_t data[3], uint32_t priority, const AvModelCopy* copy) override;
    AvModelBuild CreatePlayerComposite(uint32_t priority, const AvModelCopy* copy) override;
    void ApplyItemParts(uint32_t slot, Composite::IComposite* composite) override;
    const wchar* GetCompositeModelName(Composite::IComposite* composite) override;
    void GetDefaultColors(Composite::DyeColor colors[Composite::COMPOSITE_PART_DYES]) override;
    bool IsSlotShown(uint32_t slot) override;
    // The colors parameter is also a plain pointer, so the caller needs room for
    // COMPOSITE_PART_DYES entries; a shorter array would compile without complaint.
    bool GetSlotDye(uint32_t slot, Composite::IComposite* composite, uint64_t* part, Composite::DyeColor colors[Composite::COMPOSITE_PART_DYES]) override;
    void SetCompositePart(Composite::IComposite* composite, uint64_t part, const Composite::DyeColor colors[Composite::COMPOSITE_PART_DYES]) override;
    bool IsCompositeReady(Composite::IComposite* composite) override;
    void SetCompositeControlled(Composite::IComposite* composite) override;
    // One call serves both directions, chosen by the flag. The notify object of this class is
    // m_compositeWatch, a member held by value, so a composite given its address must not keep it
    // past the host's lifetime.
    void WatchComposite(Composite::IComposite* composite, bool watch) override;
    void ReleaseComposite(Composite::IComposite* composite) override;
    void GetPlacement(AvPlacement* out) override;
    float GetSize() override;
    Vec3 GetPosition() override;
    Vec3 GetDirection() override;
    IAvAgent* GetLookAtTarget() override;
    bool GetTargetBones(IAvAgent* target, Vec3* primary, Vec3* secondary) override;
    uint32_t GetCurrentSkill() override;
    uint32_t GetAimSkill() override;
    bool GetSkillFlags(uint32_t skillId, uint32_t* flags) override;
    bool Project(const Vec3& point, float* x, float* y, float* depth) override;
    void OnModelChanged() override;
    void OnModelLoaded() override;
    void OnAnimationEvent(uint64_t token) override;
    void OnBuffsReapply() override;
    bool IsAgentResting() override;
    bool HasGround() override;
    bool CastGroundRay(const Vec3& from, const Vec3& to, Vec3* position, Vec3* normal) override;
    // IAvCharSoundHost
    IAvSoundModel* GetSoundModel() override;
    bool IsControlled() override;
    bool GetAttitudeTowardControlled(uint32_t* attitude) override;
    uint32_t GetLevel() override;
    uint32_t GetEffectiveLevel() override;
    uint32_t GetActiveSkillSlot() override;
    Vec3 GetVelocity() override;
    bool GetSpecies(float* value, uint64_t* token) override;
    uint32_t GetProfession() override;
    uint32_t GetRace() override;
    uint32_t GetSex() override;
    bool GetActiveWeapon(bool offHand, uint32_t* weaponType) override;
    bool GetSkillWeaponKind(uint32_t skill, uint32_t* weaponKind) override;
    bool IsTargetSelection() override;
    bool IsAtWaterSurface() override;
    float GetReferenceSpeed() override;
    uint64_t GetSurfaceToken() override;
    bool IsInLifeForce() override;
    bool GetHealth(float* current, float* maximum) override;
    CAvCharSound* GetSoundOf(IAvAgent* agent) override;
    Audio::IScript* CreateVoiceScript(const wchar* name, Audio::IEmitter* emitter, uint64_t group) override;
    void WriteDebugLine(const char* line) override;
    // IAvCharEffectHost
    Agent::IAgent* GetAgent() override;
    // Returns the engine model type, where GetAnimModel and GetSoundModel return the narrower
    // interfaces used by the animation and sound parts.
    NModel::IModel* GetModel() override;
    Vec3 GetFacingDirection() override;
    Vec3 GetAgentCenter() override;
    float GetAgentRadius() override;
    float GetAgentScale() override;
    uint32_t GetViewAgentState() override;
    float GetWaterSurfaceHeight() override;
    bool IsInWaterOnProp() override;
    bool IsFootfallSuppressed() override;
    bool CastRay(const Vec3& from, const Vec3& to, uint32_t mask, Vec3* hit, Vec3* normal) override;
    Vec3 GetBonePosition(uint64_t token) override;
    const Content::CEffectDef* FindEffectDef(const wchar* name) override;
    NMap::IMapMorpher* CreateMorpher() override;
    void DestroyMorpher(NMap::IMapMorpher* morpher) override;
    float GetViewScale() override;
    void AddFootprintDecal(const AvFootprintDecal& decal) override;
    bool HasBreathBuff() override;
    bool IsWearingBreathingMask() override;
    bool GetCamera(Vec3* position, float* depth) override;
    IAvScene* CreateScene(uint64_t token) override;
    void ShakeCamera(uint32_t preset) override;
    void PlaySoundEvent(uint64_t token) override;
    void AttachEquipmentModel(EffectClient::IEffect* effect, uint64_t token, bool attach) override;
    uint32_t GetMachineState() override;
    void SetAnimationTimeScale(float scale) override;
    uint32_t GetProfessionValue() override;
    bool GetSkillEffects(uint32_t skill, uint32_t list, std::vector<AvEffectListEntry>* out) override;
    bool GetSkillBuffFlags(uint32_t skill, uint32_t* flags) override;
    bool GetEmoteEffects(uint32_t emote, std::vector<AvTimedEffect>* out) override;
    bool GetLurkEffects(uint32_t lurk, std::vector<AvTimedEffect>* out) override;
    // The item is untyped, so the compiler accepts any object pointer here. Convert from the same
    // pointer type that the implementation casts back to, because base and derived addresses can
    // differ.
    bool GetArmorEffects(const void* item, uint32_t* armorKind, std::vector<AvTimedEffect>* out) override;
    uint32_t FindSkill(const wchar* name) override;
    // The effect and orientation functions name agents by Agent::IAgent, while the machine, model
    // and sound functions use IAvAgent. They are distinct types, so a pointer from one group
    // cannot simply be cast for the other.
    bool GetAgentPosition(Agent::IAgent* agent, Vec3* out) override;
    NModel::IModel* GetModelOf(Agent::IAgent* agent) override;
    CAvCharEffect* GetEffectsOf(Agent::IAgent* agent) override;
    bool GetTargetHost(Agent::IAgent* agent, EffectClient::IEffectHost** host, NModel::IModel** model) override;
    uint32_t GetWeaponState() override;
    NModel::IModel* GetWeaponModel(uint32_t index) override;
    void GetEquipmentModels(std::vector<NModel::IModel*>* out) override;
    uint32_t CountBuffs(uint32_t skill) override;
    void GetBuffs(std::vector<AvBuff>* out) override;
    uint32_t GetSkillbarSkill(uint32_t slot) override;
    uint32_t GetMapId() override;
    bool HasLoot() override;
    // IAvEquipmentEffects
    void AddItemEffects(ItemClient::IItem* item) override;
    void RemoveItemEffects(ItemClient::IItem* item) override;
    bool IsAppearanceReplaced() override;
    void OnEquippedItemsChanged() override;
    // IAvCharOrientationHost
    Agent::IAgent* GetOrientationAgent() override;
    bool IsLocallyControlled() override;
    Vec3 GetControlledFacing() override;
    Vec3 GetControlledMoveDirection() override;
    bool GetSpeciesModelOffset(Vec3* out) override;
    void PlayTurn(uint32_t horizontalClass) override;

private:
    // Hears the view's composite: a new model, finished textures.
    class CCompositeWatch final : public Composite::ICompositeNotify {
    public:
        explicit CCompositeWatch(CAvCharacter* view) : m_view(view) {}
        // Runs on the watch object, not on the host, so the view is reached through the watch's
        // own m_view.
        void OnCompositeModelChanged(Composite::IComposite* composite, NModel::CModel* model) override;
        void OnCompositeFinished(Composite::IComposite* composite) override;

    private:
        CAvCharacter* m_view;
    };

    // The view's timer queue; the machine's fidget is its one user.
    class CTimers final : public Agent::CAgentTimerQueue {
    public:
        explicit CTimers(CAvCharacter* view) : m_view(view) {}
        // The key is what tells one queued timer from another, so a second user of this queue
        // would need keys that do not collide with those in use.
        void OnQueuedTimer(uint32_t key, IParam* param) override;

    private:
        CAvCharacter* m_view;
    };

    // The visible item of an equipment slot, or null.
    ItemClient::IItem* GetShownItem(uint32_t slot);

    // Must stay declared ahead of the two helpers. Members are initialised in declaration order,
    // and both helper initialisers read m_view; placed after them, it would be copied before it
    // had a value.
    CAvCharacter* m_view;
    CCompositeWatch m_compositeWatch{m_view};
    CTimers m_timers{m_view};

public:
    // Gives outside code a read-only look at the private queue, without access to schedule or
    // cancel through it.
    bool HasTimer(uint32_t key) const { return m_timers.HasKey(key); }
};

}  // namespace AgentView
