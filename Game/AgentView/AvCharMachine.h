#pragma once
// The character's animation machine: chooses what the body does from the
// view's event reactions and, when nothing else goes on, from the engine
// agent's movement. The animations come from the model's animation state
// machine (actions per state, transitions between states) and are played
// through the character's animation channels.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"

#include <limits>

class IAvAgent;

struct PackAnimSequence;
namespace CharCommon {
class ISkillAnimationData;
}  // namespace CharCommon
namespace Animation {
class IMachine;
class IMachineState;
class IMachineActionBlock;
class IMachineActionPlayAnimation;
}  // namespace Animation

namespace AgentView {

class CAvCharAnimChannels;

constexpr uint32_t CHAR_STATES = 162;
constexpr uint32_t CHAR_STATE_NONE = 162;
constexpr uint32_t CHAR_TRANSITIONS = 6;
constexpr uint32_t CHAR_TRANSITION_NONE = 6;
constexpr uint32_t CHAR_EVADE_DIRECTIONS = 8;
constexpr uint32_t DIRECTIONS_2D = 8;
constexpr uint32_t DIRECTIONS_3D = 26;
constexpr uint32_t DIRECTION_SLOT_NONE = 17;
constexpr uint32_t JUMP_CLASS_NONE = 9;

enum ECharState : uint32_t {
    CHAR_STATE_AIR_FALL = 0,
    CHAR_STATE_AIR_FALL_TUMBLE = 9,
    CHAR_STATE_AIR_JUMP_PREPARE = 19,
    CHAR_STATE_AIR_SPLAT = 28,
    CHAR_STATE_GROUND_ALERT = 29,
    CHAR_STATE_GROUND_BLOWOUT = 30,
    CHAR_STATE_GROUND_DEATH_CHOKING = 31,
    CHAR_STATE_GROUND_DEATH_DOWNED = 32,
    CHAR_STATE_GROUND_DEATH_FINISHER = 33,
    CHAR_STATE_GROUND_DEATH_FIRE = 34,
    CHAR_STATE_GROUND_DEATH_ICE = 35,
    CHAR_STATE_GROUND_DEATH_LIGHTNING = 36,
    CHAR_STATE_GROUND_DEATH_PHYSICAL = 37,
    CHAR_STATE_GROUND_DEATH_SHATTER = 38,
    CHAR_STATE_GROUND_DOWNED = 39,
    CHAR_STATE_GROUND_DOWNED_ALERT = 40,
    CHAR_STATE_GROUND_FIDGET = 45,
    CHAR_STATE_GROUND_HIT_LARGE = 46,
    CHAR_STATE_GROUND_IDLE = 47,
    CHAR_STATE_GROUND_KNOCKBACK_BACK = 48,
    CHAR_STATE_GROUND_KNOCKBACK_FORWARD = 49,
    CHAR_STATE_GROUND_KNOCKDOWN_BACK = 50,
    CHAR_STATE_GROUND_KNOCKDOWN_FORWARD = 51,
    CHAR_STATE_GROUND_PICKUP_LARGE = 55,
    CHAR_STATE_GROUND_PICKUP_SMALL = 56,
    CHAR_STATE_GROUND_RECOVER_BACK = 57,
    CHAR_STATE_GROUND_RECOVER_DOWNED = 58,
    CHAR_STATE_GROUND_RECOVER_FORWARD = 59,
    CHAR_STATE_GROUND_SPAWN = 67,
    CHAR_STATE_GROUND_STUN = 71,
    CHAR_STATE_GROUND_THREATEN = 72,
    CHAR_STATE_GROUND_TURN_LEFT = 73,
    CHAR_STATE_GROUND_TURN_RIGHT = 74,
    CHAR_STATE_WATER_ALERT = 83,
    CHAR_STATE_WATER_DEATH = 84,
    CHAR_STATE_WATER_DOWNED = 85,
    CHAR_STATE_WATER_DOWNED_ALERT = 86,
    CHAR_STATE_WATER_FIDGET = 91,
    CHAR_STATE_WATER_FLOAT = 92,
    CHAR_STATE_WATER_HIT_LARGE = 93,
    CHAR_STATE_WATER_IDLE = 94,
    CHAR_STATE_WATER_KNOCKBACK_BACKWARD = 95,
    CHAR_STATE_WATER_KNOCKBACK_FORWARD = 96,
    CHAR_STATE_WATER_SINK = 123,
    CHAR_STATE_WATER_SPAWN = 124,
    CHAR_STATE_WATER_STUN = 125,
    CHAR_STATE_WATER_SURFACE_IDLE = 126,
    CHAR_STATE_WATER_THREATEN = 161,
};

enum ECharTransition : uint32_t {
    CHAR_TRANSITION_LAND = 0,
    CHAR_TRANSITION_LAND_HARD = 1,
    CHAR_TRANSITION_LIGHTWEIGHT = 2,
    CHAR_TRANSITION_TURN_180 = 3,
    CHAR_TRANSITION_TURN_90_LEFT = 4,
    CHAR_TRANSITION_TURN_90_RIGHT = 5,
};


// Writes a letter (a-z, A-Z give 1 to 26, anything else 0) into the 5-bit
// field number `field` of the token.
uint64_t PackLetterToken(uint32_t field, char letter, uint64_t token);
// Fills field 0 with letter one and field 1 with letter two where empty.
uint64_t FillLetterFields(uint64_t token, char one, char two);
// The additive flinch a hit plays while the character is busy, for a
// stance letter.
uint64_t AvFlinchToken(uint8_t stanceLetter);

// The weapon a stance change draws or stows.
enum EAvWieldKind : uint32_t {
    AV_WIELD_NONE = 0,
    AV_WIELD_SEPARATE = 1,
    AV_WIELD_SEPARATE_KIND16 = 2,
};

struct AvEmoteAnimation {
    uint64_t token = 0;
    // Without timing both blend times are 0.25 s.
    bool hasTiming = false;
    float blendIn = 0.0f;
    float blendOut = 0.0f;
};

struct AvLurkAnimation {
    uint64_t token = 0;
    bool hasTiming = false;
    uint32_t blendInMs = 0;
    uint32_t blendOutMs = 0;
    uint32_t phaseMs[3] = {0, 0, 0};
};

constexpr uint32_t AV_SKILL_ANIM_MAX_STEPS = 8;
struct AvSkillAnimation {
    uint64_t token = 0;
    uint32_t flags = 0;
    uint32_t chargeStep = 0;
    uint32_t lastStep = 0;
    uint32_t stepCount = 0;
    float blendIn = 0.0f;
    float blendOut = 0.0f;
    float stepSpeed[AV_SKILL_ANIM_MAX_STEPS] = {};
};

// A skill order's animation as the machine plays it: the token, the charge
// flag and charge step (the first charge step, else none), the last step,
// each step's speed (bytes 1-4 of the step, a float; 0, less or not finite
// plays at 1) and the sequence's blend times (0 without a sequence).
void AvSkillAnimationFromData(const CharCommon::ISkillAnimationData& data, const PackAnimSequence* sequence,
                              AvSkillAnimation* out);

// What the machine reads of the character view and reaches through it.
class IAvCharMachineHost {
public:
    virtual CAvCharAnimChannels* GetChannels() = 0;
    // The engine agent: state 0 to 8, medium (0 ground, 1 air, 2 water),
    // turn rate, movement speed and downward speed.
    virtual uint32_t GetAgentState() = 0;
    virtual uint32_t GetMedium() = 0;
    virtual float GetTurnRate() = 0;
    virtual float GetMovementSpeed() = 0;
    virtual float GetDownwardSpeed() = 0;
    // The movement relative to the facing; false when there is none.
    virtual bool GetMoveDirection(uint32_t* direction2d, uint32_t* direction3d) = 0;
    // Bit 0: stunned, every request is refused.
    virtual uint32_t GetViewFlags() = 0;
    virtual bool IsDead() = 0;
    virtual bool IsDowned() = 0;
    virtual bool IsPreparingJump() = 0;
    // Crippled: walks and swims limping.
    virtual bool IsLimping() = 0;
    virtual bool AreWeaponsDrawn() = 0;
    virtual bool IsPlayer() = 0;
    // A player or a monster clone of one.
    virtual bool IsPlayerLike() = 0;
    virtual float GetSpeciesRunSpeed() = 0;
    virtual bool HasDeathOverride() = 0;
    virtual bool CanReactToHits() = 0;
    virtual bool IsSkillRunning() = 0;
    virtual bool IsEmoting() = 0;
    virtual float GetAttackSpeed() = 0;
    virtual float GetHardLandingHeight() = 0;
    virtual const wchar* GetModelName() = 0;
    virtual void GetModelTokens(uint64_t* token0, uint64_t* token1) = 0;
    virtual bool HasComposite() = 0;
    virtual EAvWieldKind GetWieldKind() = 0;
    virtual bool IsInFront(IAvAgent* source) = 0;
    // The hitting character's channels (null without a character view) and
    // the flags of its attack record (false without one).
    virtual CAvCharAnimChannels* GetHitSource(IAvAgent* source, uint32_t skillId, uint32_t attackIndex,
                                              uint32_t* attackFlags) = 0;
    virtual bool GetEmoteAnimation(uint32_t emoteId, AvEmoteAnimation* out) = 0;
    virtual bool GetLurkAnimation(uint32_t lurkId, bool unlurk, AvLurkAnimation* out) = 0;
    // The current order's skill animation; false when it has none.
    virtual bool GetSkillAnimation(uint32_t skillId, AvSkillAnimation* out, uint32_t* skillFlags) = 0;
    virtual void ScheduleTimer(uint32_t key, uint32_t delayMs) = 0;
    virtual void CancelTimer(uint32_t key) = 0;
    virtual uint32_t GetTimeMs() = 0;
    // In [0, 1].
    virtual float RandomUnitInclusive() = 0;
    virtual void PlayHardLanding() = 0;
    virtual void PlaySoftLanding() = 0;

protected:
    ~IAvCharMachineHost() = default;
};

// How long a hit holds an animation still, and at what speed.
struct AvHitPause {
    float duration;
    float speed;
};
constexpr uint32_t AV_HIT_PAUSE_NORMAL_SOURCE = 0;
constexpr uint32_t AV_HIT_PAUSE_NORMAL_TARGET = 1;
constexpr uint32_t AV_HIT_PAUSE_BIG_SOURCE = 2;
constexpr uint32_t AV_HIT_PAUSE_BIG_TARGET = 3;

// The tweaker's values.
struct AvCharMachineTweaks {
    float runThreshold = 105.0f;
    float sprintThreshold = 280.0f;
    AvHitPause hitPause[4] = {{0.08f, 0.00001f}, {0.0f, 0.00001f}, {0.2f, 0.00001f}, {0.0f, 0.00001f}};
};
AvCharMachineTweaks& AvCharMachineGetTweaks();

class CAvCharMachine {
public:
    explicit CAvCharMachine(IAvCharMachineHost* host);
    CAvCharMachine(const CAvCharMachine&) = delete;
    CAvCharMachine& operator=(const CAvCharMachine&) = delete;

    // False when the request was refused (stunned).
    bool RequestState(uint32_t tag, uint32_t state, uint32_t flags, uint32_t transition);
    void RequestLocomotion(uint32_t tag, uint32_t state);
    void PlayAction(uint32_t tag, uint32_t mode, uint64_t token, float start, float blendIn, float blendOut,
                    uint32_t flags);

    void BeginBlowout();
    void PlayGetUp();
    void EndBlowout() { MarkActionEnding(); }
    void EndFloat() { MarkActionEnding(); }
    void EndKnockdown() { MarkActionEnding(); }
    void EndSink() { MarkActionEnding(); }
    void EndStun(uint32_t kind);
    void BeginKnockback(IAvAgent* source, float distance);
    void BeginKnockdown(IAvAgent* source, uint32_t mode);
    void PlayKnockdownRecover();
    void BeginLandSplat();
    void EndLandSplat();
    void BeginFloat();
    void BeginSink();
    void BeginEvade(uint32_t direction);
    void BeginPickup(uint32_t itemType);
    void BeginStun(uint32_t kind);
    void PlayDowned();
    void PlayRevive(uint32_t previousHealthState);
    void PlayDeath(uint32_t kind, uint32_t damageType, uint32_t flags);
    void PlayHit(uint32_t skillId, uint32_t attackIndex, IAvAgent* source, uint32_t damageType, uint32_t flags);
    void PlayStanceChange(uint32_t flags);
    void PlayEmote(uint32_t emoteId, uint32_t startOffsetMs);
    void PlayLurk(uint32_t lurkId) { PlayLurkAnimation(lurkId, false); }
    void PlayUnlurk(uint32_t lurkId) { PlayLurkAnimation(lurkId, true); }
    void PlaySkillAnimation(uint32_t skillId, uint32_t step);
    void StopAction();
    void ContinueAction();
    void CancelAction();
    void FinishAction();
    void OnLand(float fallHeight);
    void SetLocomotionTransition(uint32_t movementType);
    void OnStateGroupChanged();
    void OnModelChanged();
    void OnTimer(uint32_t key);
    void Advance(float dt);

    void Reset();
    void LoadStateMachine();
    bool HasStateAnimation(uint32_t state);
    bool HasJumpPrepareState() { return HasStateAnimation(CHAR_STATE_AIR_JUMP_PREPARE); }

    uint32_t GetCurrentState() const { return m_action.state; }
    uint32_t GetCommittedState() const { return m_transition.targetState; }
    uint32_t GetRequestedState() const { return m_request.state; }
    uint32_t GetRequestedFlags() const { return m_request.flags; }
    uint32_t GetRequestedTransition() const { return m_request.transition; }
    uint32_t GetPendingTransition() const { return m_pendingTransition; }
    uint64_t GetModelToken() const { return m_modelToken; }
    uint32_t GetRequestTag() const { return m_requestTag; }

private:
    struct ActionSlot {
        const Animation::IMachineState* entry = nullptr;
        uint32_t state = CHAR_STATE_NONE;
        uint32_t flags = 0;
    };
    struct TransitionSlot {
        uint32_t flags = 0;
        const Animation::IMachineState* previous = nullptr;
        const Animation::IMachineState* target = nullptr;
        uint32_t targetState = CHAR_STATE_NONE;
        uint32_t stateFlags = 0;
        uint32_t transition = CHAR_TRANSITION_NONE;
    };
    struct Request {
        uint32_t state = CHAR_STATE_NONE;
        uint32_t flags = 0;
        uint32_t transition = CHAR_TRANSITION_NONE;
    };
    struct Options {
        bool set = false;
        float blendIn = -1.0f;
        float blendOut = -1.0f;
        uint32_t flags = 0;
    };

    bool IsResting() const;
    bool InWater() const;
    void MarkActionEnding();
    bool IsActionDone() const;
    bool IsTransitionReady() const;
    bool IsIdleAllowed() const;
    bool LocomotionMayRun() const;
    void UpdateModelToken();
    void UpdateDirection();
    void UpdateLocomotion();
    void RequestWaterIdle();
    uint32_t DirectionClass() const;
    void CommitRequest();
    void EnterTransition();
    void EnterAction(uint32_t state, uint32_t flags);
    uint32_t StateEntryFlags(uint32_t state, uint32_t slotFlags) const;
    bool RunActionBlock(uint32_t flags, const Animation::IMachineActionBlock* block);
    void PlayAnimation(uint32_t flags, const Animation::IMachineActionPlayAnimation* action);
    void CleanUpSlots();
    const Animation::IMachineState* FindState(uint32_t state) const;
    void ScheduleFidget();
    void PlayFidget();
    void PlaySpawn();
    void PlayLurkAnimation(uint32_t lurkId, bool unlurk);

    IAvCharMachineHost* m_host;
    CAvCharAnimChannels* m_channels;
    uint32_t m_requestTag = 0;
    ActionSlot m_action;
    TransitionSlot m_transition;
    const Animation::IMachine* m_machine = nullptr;
    uint32_t m_direction2d = 0;
    uint32_t m_direction3d = 0;
    uint32_t m_directionSlot = DIRECTION_SLOT_NONE;
    bool m_tokenChanged = false;
    uint32_t m_jumpClass = JUMP_CLASS_NONE;
    bool m_hasFlinched = false;
    uint32_t m_lastFlinchMs = 0;
    Options m_options;
    uint32_t m_pendingTransition = CHAR_TRANSITION_NONE;
    Quat m_pendingRotation = {0.0f, 0.0f, 0.0f, 1.0f};
    Request m_request;
    float m_timeInState = 0.0f;
    float m_movementSpeed = 0.0f;
    uint64_t m_modelToken = 0;
};

}  // namespace AgentView
