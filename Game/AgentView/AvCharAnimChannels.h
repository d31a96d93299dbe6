#pragma once
// A character's two animation channels: the base channel (locomotion and
// poses) and the action channel (skills, emotes and other actions, full body
// or upper body), each with one pending request. Requests go in during the
// frame; Update and StartRequests then start them on the model with blend
// times worked out from what plays, keep playback speeds and mark channels
// that reach their end.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

namespace AgentView {

// Channel flags.
constexpr uint32_t AV_ANIM_LOOP = 1u << 0;
constexpr uint32_t AV_ANIM_TAG = 1u << 1;
constexpr uint32_t AV_ANIM_REQUEST16 = 1u << 2;
constexpr uint32_t AV_ANIM_OPEN_ENDED = 1u << 3;
constexpr uint32_t AV_ANIM_FIXED_SPEED = 1u << 4;
constexpr uint32_t AV_ANIM_SYNC_START = 1u << 5;
constexpr uint32_t AV_ANIM_KEEP_MODE = 1u << 6;
constexpr uint32_t AV_ANIM_RANDOM_START = 1u << 7;
constexpr uint32_t AV_ANIM_MARKERS = 1u << 8;
constexpr uint32_t AV_ANIM_SHORT_BLEND = 1u << 9;
constexpr uint32_t AV_ANIM_ENDING = 1u << 10;
constexpr uint32_t AV_ANIM_OWN_BLEND_IN = 1u << 11;
constexpr uint32_t AV_ANIM_START_FAILED = 1u << 12;

// Model play request flags.
constexpr uint32_t AV_PLAY_FLAG_16 = 16;
constexpr uint32_t AV_PLAY_FLAG_HOLD = 0x40;

// The tag a tagged base instance carries while it plays.
constexpr uint32_t AV_ANIM_INSTANCE_TAG = 7651;
// The blend token a reset of layer 1 takes.
constexpr uint64_t AV_ANIM_RESET_BLEND_TOKEN = 0x0000122C215C91E2ull;

constexpr uint32_t AV_ANIM_LAYER_BASE = 0;
constexpr uint32_t AV_ANIM_LAYER_UPPER = 1;
constexpr uint32_t AV_ANIM_LAYER_ADDITIVE = 2;

constexpr uint8_t AV_STANCE_UNARMED = 'u';
constexpr uint8_t AV_STANCE_WEAPON = 'w';
constexpr uint8_t AV_STANCE_HEAVY = 'h';

// An animation instance of the model.
class IAvAnimInstance : public IRefTarget<IAvAnimInstance> {
public:
    virtual float GetCurrentTime() = 0;
    virtual float GetRemainingTime() = 0;
    virtual float GetRate() = 0;
    virtual void SetSpeed(float speed) = 0;
    virtual void FadeOut(float seconds) = 0;
    // The blend-out the instance ends with.
    virtual void SetBlendOut(float seconds) = 0;
    virtual bool IsFinished() = 0;
    // False when the animation has no such marker.
    virtual bool GetMarkerTime(uint32_t marker, float* seconds) = 0;
    virtual void SetMarkerTime(uint32_t marker, float seconds) = 0;
    virtual void AddTag(uint32_t tag) = 0;
    virtual void RemoveTag(uint32_t tag) = 0;

protected:
    ~IAvAnimInstance() = default;
};

// One play request of the channels.
struct AvAnimPlayRequest {
    uint64_t token = 0;
    float start = -1.0f;
    float syncStart = 0.0f;
    float startOffset = 0.0f;
    float blendIn = 0.0f;
    float blendOut = 0.0f;
    bool loop = false;
    uint32_t flags = 0;
    // Identity: no root transform.
    Quat rotation = {0.0f, 0.0f, 0.0f, 1.0f};
};

// What the channels ask of the model.
class IAvAnimModel {
public:
    // The new instance, or null when the animation could not start.
    virtual IAvAnimInstance* PlayAnimation(uint32_t layer, const AvAnimPlayRequest& request) = 0;
    virtual void ResetLayer(uint32_t layer, uint64_t blendToken) = 0;

protected:
    ~IAvAnimModel() = default;
};

// A marker time of the character's animation markers.
struct AvAnimMarker {
    uint32_t marker;
    uint32_t timeMs;
};

// What decides the stance letters.
struct AvStanceInputs {
    bool transformed = false;
    uint32_t transformWeaponKind = 0;
    bool dead = false;
    bool lifeForce = false;
    // The main-hand item is a weapon (item type 18); its weapon kind's
    // first and third stance letters.
    bool mainHandWeapon = false;
    uint8_t mainHandLetters[2] = {0, 0};
    bool offHandWeapon = false;
    bool weaponStanceFlag = false;
    bool weaponsDrawn = false;
};

// What the channels read of the character view.
class IAvCharAnimHost {
public:
    // Null without a model.
    virtual IAvAnimModel* GetAnimModel() = 0;
    // The engine agent's state (0 to 8) and the character's state group.
    virtual uint32_t GetAgentState() = 0;
    virtual uint32_t GetAgentStateGroup() = 0;
    virtual bool IsDead() = 0;
    virtual void GetStanceInputs(AvStanceInputs* out) = 0;
    // Bit 0 of the view's state flags.
    virtual bool IsFrozen() = 0;
    virtual float GetLocomotionRate() = 0;
    virtual float GetMovementSpeed() = 0;
    // The movement speed an animation was made for (0: none).
    virtual float GetAnimationMoveSpeed(uint64_t token) = 0;
    virtual uint32_t GetAnimationMarkers(const AvAnimMarker** markers) = 0;
    // The equipment view hears of an action that started (with the request
    // the model played) or ended.
    virtual void OnActionStarted(const AvAnimPlayRequest& request) = 0;
    virtual void OnActionCleared() = 0;
    virtual void PlayPersonalEffect() = 0;
    // In [0, 1).
    virtual float RandomUnit() = 0;

protected:
    ~IAvCharAnimHost() = default;
};

struct AnimChannel {
    Quat rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    TRef<IAvAnimInstance> instance;
    uint64_t token = 0;
    uint32_t flags = 0;
    float blendIn = 0.0f;
    float blendOut = 0.0f;
    float start = -1.0f;
    float speed = 1.0f;
    float remaining = 0.0f;
    float syncStart = 0.0f;
    uint32_t requestedMode = 2;
    uint32_t mode = 2;

    void Clear();
    // Takes the other's values; its instance link moves here.
    void TakeFrom(AnimChannel& other);
    void CopyFrom(const AnimChannel& other);
};

// The tweaker's overrides (negative: off; scale 1: off).
struct AvAnimOverrides {
    float blendIn = -1.0f;
    float blendOut = -1.0f;
    float speedScale = 1.0f;
};
AvAnimOverrides& AvAnimGetOverrides();

// The stance letter an animation token's lowest five bits give.
uint8_t AvAnimTokenLetter(uint64_t token);
// The letter of bow actions.
constexpr uint8_t AV_WIELD_LETTER_BOW = 'b';

class CAvCharAnimChannels {
public:
    explicit CAvCharAnimChannels(IAvCharAnimHost* host);
    ~CAvCharAnimChannels();
    CAvCharAnimChannels(const CAvCharAnimChannels&) = delete;
    CAvCharAnimChannels& operator=(const CAvCharAnimChannels&) = delete;

    // True when the base channel already plays the animation.
    bool RequestBaseAnimation(uint64_t token, float start, float blendIn, float blendOut, const Quat& rotation,
                              uint32_t flags);
    void RequestActionAnimation(uint32_t mode, uint64_t token, float start, float blendIn, float blendOut,
                                uint32_t flags);

    bool HasPendingBase() const { return m_pendingBase.token != 0; }
    bool HasPendingAction() const { return m_pendingAction.token != 0; }
    bool IsPendingActionFullBody() const { return HasPendingAction() && m_pendingAction.mode == 0; }
    void SetActionSpeed(float speed);
    void SetActionMode(uint32_t mode);
    void ClearTimedSpeed();
    void MarkBaseEnding() { MarkEnding(m_base); }
    void MarkActionEnding() { MarkEnding(m_action); }
    bool IsBaseFinished() const { return IsFinished(m_base); }
    bool IsActionFinished() const { return IsFinished(m_action); }
    bool IsActionRunning() const { return m_action.token && !(m_action.flags & AV_ANIM_ENDING); }
    bool IsActionRunningFullBody() const { return IsActionRunning() && m_action.mode == 0; }
    bool HasActionMarkerTiming() const { return (m_action.flags & AV_ANIM_MARKERS) != 0; }
    bool IsActionMarkerAhead(uint32_t marker);

    void StopAction();
    void EndActionLoop();
    void CancelBaseRequest() { m_pendingBase.Clear(); }
    void ResetAll();
    void PlayLayer2Animation(uint64_t token, float start, float blendIn, float blendOut);
    void SetTimedSpeed(float duration, float speed);
    bool IsTimedSpeedRunning() const { return m_timedRemaining > 0.0f; }

    void Update(float dt);
    void StartRequests();

    uint8_t GetStanceLetter() const { return m_stance; }
    uint8_t GetSecondaryStanceLetter() const { return m_secondary; }
    uint8_t GetOffHandStanceLetter() const { return m_offHand; }
    const AnimChannel& GetBase() const { return m_base; }
    const AnimChannel& GetAction() const { return m_action; }
    const AnimChannel& GetPendingBase() const { return m_pendingBase; }
    const AnimChannel& GetPendingAction() const { return m_pendingAction; }

private:
    static void MarkEnding(AnimChannel& channel);
    static bool IsFinished(const AnimChannel& channel) {
        return !channel.token || (channel.flags & AV_ANIM_ENDING);
    }
    uint32_t ActionModeFor(uint32_t requestedMode, uint32_t flags);
    void UpdateStance();
    void ApplyBaseSpeed();
    void ApplyActionSpeed();
    void UpdateEnding(AnimChannel& channel, float dt);
    void StartAction(const AnimChannel& previousBase, const AnimChannel& previousAction);
    bool StartBase(const AnimChannel& previousAction, bool actionStarted);
    void StopBase();

    IAvCharAnimHost* m_host;
    AnimChannel m_base;
    AnimChannel m_action;
    AnimChannel m_pendingBase;
    AnimChannel m_pendingAction;
    float m_timedSpeed = 1.0f;
    float m_timedRemaining = 0.0f;
    uint8_t m_stance = AV_STANCE_UNARMED;
    uint8_t m_secondary = AV_STANCE_UNARMED;
    uint8_t m_offHand = AV_STANCE_UNARMED;
};

// The blend-in of a new request against a reference channel (0 or less:
// no blend).
float AvAnimBlendIn(const AnimChannel& reference, const AnimChannel& request);

}  // namespace AgentView
