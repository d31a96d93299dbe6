#include "Game/AgentView/AvCharMachine.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/AgentView/AgentViewConst.h"
#include "Game/AgentView/AnimationContext.h"
#include "Game/AgentView/AvCharAnimChannels.h"
#include "Game/Emote/EmoteContext.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace AgentView {

namespace {

const uint8_t s_directionClass[DIRECTIONS_2D] = {3, 4, 6, 1, 0, 2, 7, 5};
const uint8_t s_stateGroundWalk[DIRECTIONS_2D] = {78, 79, 81, 76, 75, 77, 82, 80};
const uint8_t s_stateGroundRun[DIRECTIONS_2D] = {60, 61, 63, 76, 75, 77, 64, 62};
const uint8_t s_stateGroundSprint[DIRECTIONS_2D] = {68, 69, 63, 76, 75, 77, 64, 70};
const uint8_t s_stateGroundLimp[DIRECTIONS_2D] = {52, 53, 81, 76, 75, 77, 82, 54};
const uint8_t s_stateGroundSlide[DIRECTIONS_2D] = {65, 65, 65, 66, 66, 66, 65, 65};
const uint8_t s_stateWaterSurfaceSwim[DIRECTIONS_2D] = {130, 131, 133, 128, 127, 129, 134, 132};
const uint8_t s_stateWaterSwim[DIRECTIONS_3D] = {147, 148, 150, 136, 135, 137, 151, 149, 138,
                                                  142, 143, 145, 140, 139, 141, 146, 144, 152,
                                                  156, 157, 159, 154, 153, 155, 160, 158};
const uint8_t s_stateWaterLimp[DIRECTIONS_3D] = {109, 110, 112, 98,  97,  99,  113, 111, 100,
                                                  104, 105, 107, 102, 101, 103, 108, 106, 114,
                                                  118, 119, 121, 116, 115, 117, 122, 120};
const uint8_t s_stateJump[JUMP_CLASS_NONE] = {11, 12, 13, 14, 15, 16, 17, 18, 10};
const uint8_t s_stateJumpPrepare[JUMP_CLASS_NONE] = {20, 21, 22, 23, 24, 25, 26, 27, 19};
const uint8_t s_stateFall[JUMP_CLASS_NONE] = {1, 2, 3, 4, 5, 6, 7, 8, 0};
const uint8_t s_stateGroundEvade[CHAR_EVADE_DIRECTIONS] = {41, 41, 41, 42, 42, 42, 43, 44};
const uint8_t s_stateWaterEvade[CHAR_EVADE_DIRECTIONS] = {87, 87, 87, 88, 88, 88, 89, 90};

template <typename T, size_t N>
constexpr uint32_t arrsize(const T (&)[N]) {
    return N;
}

bool IsIdleState(uint32_t state) {
    return state == 29 || state == 47 || state == 83 || state == 94;
}

bool StartsAtRandomOffset(uint32_t state) {
    switch (state) {
    case 31: case 32: case 34: case 35: case 36: case 37: case 46: case 48:
    case 49: case 84: case 92: case 93: case 95: case 96: case 123:
        return true;
    default:
        return false;
    }
}

bool SuppressesHitReactions(uint32_t state) {
    switch (state) {
    case 30: case 46: case 48: case 49: case 50: case 51: case 71: case 93: case 95: case 96: case 125:
        return true;
    default:
        return false;
    }
}

// Request flags.
constexpr uint32_t REQ_STOP_ACTION = 0x1;
constexpr uint32_t REQ_LOCOMOTION_MAY_RUN = 0x4 | 0x8;
constexpr uint32_t REQ_NO_IDLE = 0x8;
constexpr uint32_t REQ_WAITED = 0x40;
constexpr uint32_t REQ_BASE_ENDS_WITH_SLOT = 0x80;
constexpr uint32_t REQ_HELD = 0x200;
constexpr uint32_t LOCOMOTION_FLAGS = 516;
constexpr uint32_t LOCOMOTION_FLAGS_CURRENT = 2564;
// Action slot flags beside the request's.
constexpr uint32_t SLOT_ENDING = 0x2;
constexpr uint32_t SLOT_NOTHING_PLAYED = 0x100;
// Transition slot flags.
constexpr uint32_t TRANSITION_FINISHED = 0x1;
constexpr uint32_t TRANSITION_WAITS = 0x2;
constexpr uint32_t TRANSITION_ACTION_FLAGS = 64;

constexpr uint32_t FIDGET_KEY = 0;
constexpr float LIGHTWEIGHT_TIME = 2.0f;
constexpr float TUMBLE_SPEED = 900.0f;
constexpr float LANDING_HEIGHT = 32.0f;
constexpr uint32_t SKILL_STEP_SPEED_BYTE = 1;
constexpr uint32_t FLINCH_INTERVAL_MS = 500;

// The game data's fixed tokens of the additive flinch and the stance
// changes (letter fields empty); the high word of a stance token names the
// wield kind.
constexpr uint64_t FLINCH_TOKEN = 0x0000004A8E1C2000ull;
constexpr uint32_t STANCE_DRAW_LOW = 0x2B1C4C00u;
constexpr uint32_t STANCE_STOW_LOW = 0x2B1D3C00u;
constexpr uint32_t STANCE_WIELD_HIGH[3] = {0x00000A11u, 0x00000A12u, 0x00000A13u};

Quat Identity() {
    return Quat{0.0f, 0.0f, 0.0f, 1.0f};
}

}  // namespace

uint64_t PackLetterToken(uint32_t field, char letter, uint64_t token) {
    uint64_t code = 0;
    if (letter >= 'a' && letter <= 'z')
        code = static_cast<uint64_t>(letter - 'a' + 1);
    else if (letter >= 'A' && letter <= 'Z')
        code = static_cast<uint64_t>(letter - 'A' + 1);
    const uint32_t shift = 5 * field;
    if (shift >= 64)
        return token;
    const uint64_t mask = uint64_t{0x1F} << shift;
    return (token & ~mask) | ((code << shift) & mask);
}

uint64_t FillLetterFields(uint64_t token, char one, char two) {
    if (!(token & 0x1F))
        token = PackLetterToken(0, one, token);
    if (!(token & (uint64_t{0x1F} << 5)))
        token = PackLetterToken(1, two, token);
    return token;
}

uint64_t AvFlinchToken(uint8_t stanceLetter) {
    return FillLetterFields(FLINCH_TOKEN, static_cast<char>(stanceLetter), '.');
}

AvCharMachineTweaks& AvCharMachineGetTweaks() {
    static AvCharMachineTweaks s_tweaks;
    return s_tweaks;
}

CAvCharMachine::CAvCharMachine(IAvCharMachineHost* host) : m_host(host), m_channels(host->GetChannels()) {}

bool CAvCharMachine::IsResting() const {
    const uint32_t state = m_host->GetAgentState();
    return state == 0 || state == 5 || state == 7;
}

bool CAvCharMachine::InWater() const {
    return m_host->GetMedium() == 2;
}

//----------------------------------------------------------------------------
// Requests
//----------------------------------------------------------------------------

bool CAvCharMachine::RequestState(uint32_t tag, uint32_t state, uint32_t flags, uint32_t transition) {
    if (state >= CHAR_STATES)
        LogPrintf(LOG_ERROR, "Transition requested for bad state %u from line %u", state, tag);
    ASSERT(state < CHAR_STATES);
    m_request = Request{};
    if (m_host->GetViewFlags() & 1)
        return false;
    m_requestTag = tag;
    m_request.state = state;
    m_request.flags = flags;
    m_request.transition = transition;
    if (IsIdleState(state))
        ScheduleFidget();
    return true;
}

void CAvCharMachine::RequestLocomotion(uint32_t tag, uint32_t state) {
    if (state >= CHAR_STATE_NONE)
        return;
    const bool transitionPending = m_pendingTransition != CHAR_TRANSITION_NONE;
    const bool current = state == m_action.state;
    if ((current || state == m_transition.targetState) && !transitionPending && !m_tokenChanged)
        return;
    if (!transitionPending && m_timeInState <= LIGHTWEIGHT_TIME)
        m_pendingTransition = CHAR_TRANSITION_LIGHTWEIGHT;
    uint32_t flags = current ? LOCOMOTION_FLAGS_CURRENT : LOCOMOTION_FLAGS;
    if (transitionPending)
        flags |= 0x20;
    if (m_tokenChanged)
        flags |= 0x400;
    const uint32_t agentState = m_host->GetAgentState();
    if (agentState == 7 || agentState == 8)
        flags |= 0x1000;
    RequestState(tag, state, flags, m_pendingTransition);
}

void CAvCharMachine::PlayAction(uint32_t tag, uint32_t mode, uint64_t token, float start, float blendIn,
                                float blendOut, uint32_t flags) {
    m_requestTag = tag;
    m_channels->RequestActionAnimation(mode, token, start, blendIn, blendOut, flags);
    if (!m_channels->IsPendingActionFullBody())
        return;
    MarkActionEnding();
    if (m_transition.targetState != CHAR_STATE_NONE)
        m_transition.flags |= TRANSITION_FINISHED;
    m_request = Request{};
    m_pendingTransition = CHAR_TRANSITION_NONE;
}

void CAvCharMachine::BeginBlowout() {
    MarkActionEnding();
    RequestState(__LINE__, CHAR_STATE_GROUND_BLOWOUT, 129, CHAR_TRANSITION_NONE);
}

void CAvCharMachine::PlayGetUp() {
    RequestState(__LINE__, CHAR_STATE_GROUND_RECOVER_FORWARD, 8, CHAR_TRANSITION_NONE);
}

void CAvCharMachine::EndStun(uint32_t kind) {
    if (kind != 1)
        MarkActionEnding();
}

void CAvCharMachine::BeginKnockback(IAvAgent* source, float distance) {
    const bool front = source && m_host->IsInFront(source);
    const bool forward = front ? distance > 0.0f : distance <= 0.0f;
    uint32_t state;
    if (InWater())
        state = forward ? CHAR_STATE_WATER_KNOCKBACK_FORWARD : CHAR_STATE_WATER_KNOCKBACK_BACKWARD;
    else
        state = forward ? CHAR_STATE_GROUND_KNOCKBACK_FORWARD : CHAR_STATE_GROUND_KNOCKBACK_BACK;
    RequestState(__LINE__, state, 1, CHAR_TRANSITION_NONE);
}

void CAvCharMachine::BeginKnockdown(IAvAgent* source, uint32_t mode) {
    const bool front = source && m_host->IsInFront(source);
    uint32_t state;
    if (mode == 0) {
        state = front ? CHAR_STATE_GROUND_KNOCKDOWN_FORWARD : CHAR_STATE_GROUND_KNOCKDOWN_BACK;
    } else {
        const bool sideways =
            m_directionSlot == DIRECTION_SLOT_NONE || m_direction2d == 2 || m_direction2d == 6;
        state = (front && sideways) ? CHAR_STATE_GROUND_KNOCKDOWN_BACK : CHAR_STATE_GROUND_KNOCKDOWN_FORWARD;
    }
    RequestState(__LINE__, state, 129, CHAR_TRANSITION_NONE);
}

void CAvCharMachine::PlayKnockdownRecover() {
    const uint32_t state = m_action.state == CHAR_STATE_GROUND_KNOCKDOWN_BACK ? CHAR_STATE_GROUND_RECOVER_BACK
                                                                              : CHAR_STATE_GROUND_RECOVER_FORWARD;
    RequestState(__LINE__, state, 8, CHAR_TRANSITION_NONE);
}

void CAvCharMachine::BeginLandSplat() {
    if (m_action.state != CHAR_STATE_AIR_SPLAT)
        RequestState(__LINE__, CHAR_STATE_AIR_SPLAT, 129, CHAR_TRANSITION_NONE);
}

void CAvCharMachine::EndLandSplat() {
    if (m_action.state != CHAR_STATE_GROUND_RECOVER_FORWARD)
        RequestState(__LINE__, CHAR_STATE_GROUND_RECOVER_FORWARD, 8, CHAR_TRANSITION_NONE);
}

void CAvCharMachine::BeginFloat() {
    RequestState(__LINE__, CHAR_STATE_WATER_FLOAT, 129, CHAR_TRANSITION_NONE);
}

void CAvCharMachine::BeginSink() {
    RequestState(__LINE__, CHAR_STATE_WATER_SINK, 129, CHAR_TRANSITION_NONE);
}

void CAvCharMachine::BeginEvade(uint32_t direction) {
    // The direction is the evade payload's byte.
    if (direction >= CHAR_EVADE_DIRECTIONS) {
        LogPrintf(LOG_ERROR, "Evade dropped: direction %u is not below %u", direction, CHAR_EVADE_DIRECTIONS);
        return;
    }
    const uint32_t state = InWater() ? s_stateWaterEvade[direction] : s_stateGroundEvade[direction];
    RequestState(__LINE__, state, 0, CHAR_TRANSITION_NONE);
}

void CAvCharMachine::BeginPickup(uint32_t itemType) {
    RequestState(__LINE__, itemType == 17 ? CHAR_STATE_GROUND_PICKUP_SMALL : CHAR_STATE_GROUND_PICKUP_LARGE, 8,
                 CHAR_TRANSITION_NONE);
}

void CAvCharMachine::BeginStun(uint32_t kind) {
    if (kind == 0)
        return;
    RequestState(__LINE__, InWater() ? CHAR_STATE_WATER_STUN : CHAR_STATE_GROUND_STUN, 1, CHAR_TRANSITION_NONE);
}

void CAvCharMachine::PlayDowned() {
    RequestState(__LINE__, InWater() ? CHAR_STATE_WATER_DOWNED : CHAR_STATE_GROUND_DOWNED, 1, CHAR_TRANSITION_NONE);
}

void CAvCharMachine::PlayRevive(uint32_t previousHealthState) {
    MarkActionEnding();
    if (InWater())
        return;
    uint32_t state;
    switch (previousHealthState) {
    case 1:
        state = m_host->IsPlayer() ? CHAR_STATE_GROUND_RECOVER_DOWNED : CHAR_STATE_GROUND_RECOVER_BACK;
        break;
    case 2:
        state = CHAR_STATE_GROUND_RECOVER_DOWNED;
        break;
    default:
        // The value comes from the agent's signal: an unknown one revives
        // as from death.
        LogPrintf(LOG_ERROR, "Revive from unknown health state %u played as from death", previousHealthState);
        state = m_host->IsPlayer() ? CHAR_STATE_GROUND_RECOVER_DOWNED : CHAR_STATE_GROUND_RECOVER_BACK;
        break;
    }
    RequestState(__LINE__, state, 8, CHAR_TRANSITION_NONE);
}

void CAvCharMachine::PlayDeath(uint32_t kind, uint32_t damageType, uint32_t flags) {
    m_channels->ClearTimedSpeed();
    m_host->CancelTimer(FIDGET_KEY);
    uint32_t state;
    if (flags & 0x20) {
        state = CHAR_STATE_GROUND_DEATH_SHATTER;
    } else if (flags & 0x8) {
        state = CHAR_STATE_GROUND_DEATH_FINISHER;
    } else if (m_host->HasDeathOverride()) {
        m_channels->CancelBaseRequest();
        return;
    } else if (InWater()) {
        state = CHAR_STATE_WATER_DEATH;
    } else if (kind == 2) {
        state = CHAR_STATE_GROUND_DEATH_DOWNED;
    } else {
        switch (damageType) {
        case 0: state = CHAR_STATE_GROUND_DEATH_CHOKING; break;
        case 2: state = CHAR_STATE_GROUND_DEATH_FIRE; break;
        case 3: state = CHAR_STATE_GROUND_DEATH_ICE; break;
        case 4: state = CHAR_STATE_GROUND_DEATH_LIGHTNING; break;
        default: state = CHAR_STATE_GROUND_DEATH_PHYSICAL; break;
        }
    }
    if (!HasStateAnimation(state))
        state = CHAR_STATE_GROUND_DEATH_PHYSICAL;
    RequestState(__LINE__, state, 129, CHAR_TRANSITION_NONE);
}

void CAvCharMachine::PlayHit(uint32_t skillId, uint32_t attackIndex, IAvAgent* source, uint32_t damageType,
                             uint32_t flags) {
    (void)damageType;
    uint32_t attackFlags = 0;
    CAvCharAnimChannels* sourceChannels = m_host->GetHitSource(source, skillId, attackIndex, &attackFlags);
    if (sourceChannels && !(attackFlags & 2)) {
        const AvHitPause* pause = AvCharMachineGetTweaks().hitPause;
        const bool big = (attackFlags & 1) != 0;
        const AvHitPause& source = pause[big ? AV_HIT_PAUSE_BIG_SOURCE : AV_HIT_PAUSE_NORMAL_SOURCE];
        const AvHitPause& target = pause[big ? AV_HIT_PAUSE_BIG_TARGET : AV_HIT_PAUSE_NORMAL_TARGET];
        sourceChannels->SetTimedSpeed(source.duration, source.speed);
        m_channels->SetTimedSpeed(target.duration, target.speed);
    }
    if ((m_host->GetViewFlags() & 1) || (flags & 0x6) || !m_host->CanReactToHits())
        return;
    if (SuppressesHitReactions(m_action.state) || SuppressesHitReactions(m_transition.targetState) ||
        SuppressesHitReactions(m_request.state))
        return;
    if (m_host->IsSkillRunning() || !IsResting() || m_host->IsEmoting()) {
        const uint32_t now = m_host->GetTimeMs();
        if (m_hasFlinched && now - m_lastFlinchMs < FLINCH_INTERVAL_MS)
            return;
        m_hasFlinched = true;
        m_lastFlinchMs = now;
        m_channels->PlayLayer2Animation(AvFlinchToken(m_channels->GetStanceLetter()), 0.0f, 0.0f, 0.0f);
        return;
    }
    RequestState(__LINE__, InWater() ? CHAR_STATE_WATER_HIT_LARGE : CHAR_STATE_GROUND_HIT_LARGE, 9,
                 CHAR_TRANSITION_NONE);
}

void CAvCharMachine::PlayStanceChange(uint32_t flags) {
    if (m_host->IsDead())
        return;
    const bool water = InWater();
    if (flags & 0x4) {
        const uint32_t state = water ? CHAR_STATE_WATER_THREATEN : CHAR_STATE_GROUND_THREATEN;
        if (HasStateAnimation(state)) {
            RequestState(__LINE__, state, 8, CHAR_TRANSITION_NONE);
            return;
        }
    }
    if (!m_host->HasComposite())
        return;
    const bool draw = (flags & 0x8) != 0;
    const uint32_t wield = m_host->GetWieldKind();
    const uint32_t high = STANCE_WIELD_HIGH[wield < 3 ? wield : 0];
    uint64_t token = uint64_t{high} << 32 | (draw ? STANCE_DRAW_LOW : STANCE_STOW_LOW);
    const char secondary = water ? 'w' : static_cast<char>(m_channels->GetSecondaryStanceLetter());
    token = FillLetterFields(token, secondary, water ? 'w' : 'g');
    const float start = (!draw && !IsResting()) ? 0.65f : 0.0f;
    const float blend = water ? 0.5f : 0.1f;
    PlayAction(__LINE__, 1, token, start, blend, blend, 64);
}

void CAvCharMachine::PlayEmote(uint32_t emoteId, uint32_t startOffsetMs) {
    AvEmoteAnimation emote;
    // The emote id comes from the server.
    if (!m_host->GetEmoteAnimation(emoteId, &emote)) {
        LogPrintf(LOG_ERROR, "Emote %u dropped: no emote definition", emoteId);
        return;
    }
    const float blendIn = emote.hasTiming ? emote.blendIn : EMOTE_DEFAULT_TIMING;
    const float blendOut = emote.hasTiming ? emote.blendOut : EMOTE_DEFAULT_TIMING;
    const float start = startOffsetMs ? static_cast<float>(startOffsetMs) / 1000.0f : -1.0f;
    PlayAction(__LINE__, 0, emote.token, start, blendIn, blendOut, 0);
}

void CAvCharMachine::PlayLurkAnimation(uint32_t lurkId, bool unlurk) {
    AvLurkAnimation lurk;
    if (!m_host->GetLurkAnimation(lurkId, unlurk, &lurk))
        return;
    if (!lurk.hasTiming) {
        PlayAction(__LINE__, 0, lurk.token, 0.0f, 0.25f, 0.0f, 0);
        return;
    }
    const uint64_t phases = uint64_t{lurk.phaseMs[0]} + lurk.phaseMs[1] + lurk.phaseMs[2];
    PlayAction(__LINE__, 0, lurk.token, static_cast<float>(phases) / 1000.0f,
               static_cast<float>(lurk.blendInMs) / 1000.0f, static_cast<float>(lurk.blendOutMs) / 1000.0f, 0);
}

void AvSkillAnimationFromData(const CharCommon::ISkillAnimationData& data, const PackAnimSequence* sequence,
                              AvSkillAnimation* out) {
    *out = AvSkillAnimation{};
    out->token = data.GetAnimationToken();
    out->flags = data.HasChargeStep() ? 1u : 0u;
    out->stepCount = data.GetStepCount();
    out->lastStep = out->stepCount ? out->stepCount - 1 : 0;
    out->chargeStep = CharCommon::SKILL_ANIM_NONE;
    for (uint32_t i = 0; i < out->stepCount; ++i) {
        const uint8_t* step = data.GetStep(i);
        if (out->chargeStep == CharCommon::SKILL_ANIM_NONE &&
            CharCommon::AbilityStepType(step) == CharCommon::SKILL_ANIM_STEP_CHARGE)
            out->chargeStep = i;
        if (i < AV_SKILL_ANIM_MAX_STEPS) {
            float speed;
            memcpy(&speed, step + SKILL_STEP_SPEED_BYTE, sizeof(speed));
            out->stepSpeed[i] = std::isfinite(speed) && speed > 0.0f ? speed : 1.0f;
        }
    }
    if (sequence) {
        const float blendIn = sequence->blendIn, blendOut = sequence->blendOut;
        out->blendIn = std::isfinite(blendIn) && blendIn > 0.0f ? blendIn : 0.0f;
        out->blendOut = std::isfinite(blendOut) && blendOut > 0.0f ? blendOut : 0.0f;
    }
}

void CAvCharMachine::PlaySkillAnimation(uint32_t skillId, uint32_t step) {
    AvSkillAnimation data;
    uint32_t skillFlags = 0;
    if (!m_host->GetSkillAnimation(skillId, &data, &skillFlags)) {
        LogPrintf(LOG_ERROR, "Skill %u animation step %u dropped: the order has no animation data", skillId, step);
        return;
    }
    uint64_t token = data.token;
    if (!(token & 0x1F))
        token = PackLetterToken(0, static_cast<char>(m_channels->GetSecondaryStanceLetter()), token);
    if (step == 0) {
        const float start = data.chargeStep == data.lastStep ? 0.0f : -1.0f;
        PlayAction(__LINE__, (skillFlags >> 2) & 1, token, start, data.blendIn, data.blendOut,
                   (data.flags & 1) ? 264 : 256);
    } else if (step == data.lastStep && data.lastStep != data.chargeStep) {
        m_channels->EndActionLoop();
    }
    if (step < data.stepCount && step < AV_SKILL_ANIM_MAX_STEPS)
        m_channels->SetActionSpeed(data.stepSpeed[step] * m_host->GetAttackSpeed());
}

void CAvCharMachine::StopAction() {
    m_channels->StopAction();
}

void CAvCharMachine::ContinueAction() {
    m_channels->SetActionMode(1);
}

void CAvCharMachine::CancelAction() {
    m_channels->ClearTimedSpeed();
    m_channels->StopAction();
}

void CAvCharMachine::FinishAction() {
    m_channels->ClearTimedSpeed();
    m_channels->EndActionLoop();
}

void CAvCharMachine::OnLand(float fallHeight) {
    m_jumpClass = JUMP_CLASS_NONE;
    if (m_action.state == CHAR_STATE_AIR_SPLAT || m_transition.targetState == CHAR_STATE_AIR_SPLAT)
        return;
    if (fallHeight > LANDING_HEIGHT) {
        if (fallHeight >= m_host->GetHardLandingHeight()) {
            m_host->PlayHardLanding();
            m_pendingTransition = CHAR_TRANSITION_LAND_HARD;
        } else {
            m_host->PlaySoftLanding();
            m_pendingTransition = CHAR_TRANSITION_LAND;
        }
    } else {
        m_pendingTransition = CHAR_TRANSITION_NONE;
    }
}

void CAvCharMachine::SetLocomotionTransition(uint32_t movementType) {
    switch (movementType) {
    case 2: m_pendingTransition = CHAR_TRANSITION_TURN_90_LEFT; break;
    case 4: m_pendingTransition = CHAR_TRANSITION_TURN_180; break;
    case 6: m_pendingTransition = CHAR_TRANSITION_TURN_90_RIGHT; break;
    default: m_pendingTransition = CHAR_TRANSITION_NONE; break;
    }
}

void CAvCharMachine::OnStateGroupChanged() {
    if (m_host->IsDead())
        PlayDeath(1, 5, 0);
}

void CAvCharMachine::OnModelChanged() {
    Reset();
    LoadStateMachine();
}

void CAvCharMachine::OnTimer(uint32_t key) {
    if (key == FIDGET_KEY)
        PlayFidget();
}

void CAvCharMachine::ScheduleFidget() {
    const float seconds = 5.0f + 15.0f * m_host->RandomUnitInclusive();
    m_host->ScheduleTimer(FIDGET_KEY, static_cast<uint32_t>(seconds * 1000.0f));
}

void CAvCharMachine::PlayFidget() {
    if (m_transition.targetState == CHAR_STATE_NONE) {
        const uint32_t state = m_action.state;
        if (state == CHAR_STATE_GROUND_ALERT || state == CHAR_STATE_GROUND_IDLE)
            RequestState(__LINE__, CHAR_STATE_GROUND_FIDGET, 24, CHAR_TRANSITION_NONE);
        else if (state == CHAR_STATE_WATER_ALERT || state == CHAR_STATE_WATER_IDLE)
            RequestState(__LINE__, CHAR_STATE_WATER_FIDGET, 24, CHAR_TRANSITION_NONE);
    }
    ScheduleFidget();
}

void CAvCharMachine::PlaySpawn() {
    if (m_host->IsDead()) {
        RequestState(__LINE__, InWater() ? CHAR_STATE_WATER_DEATH : CHAR_STATE_GROUND_DEATH_PHYSICAL, 129,
                     CHAR_TRANSITION_NONE);
        return;
    }
    const uint32_t state = InWater() ? CHAR_STATE_WATER_SPAWN : CHAR_STATE_GROUND_SPAWN;
    if (HasStateAnimation(state))
        RequestState(__LINE__, state, 0, CHAR_TRANSITION_NONE);
}

//----------------------------------------------------------------------------
// State machine
//----------------------------------------------------------------------------

void CAvCharMachine::Reset() {
    m_action = ActionSlot{};
    m_transition = TransitionSlot{};
    m_request = Request{};
    m_options = Options{};
    m_pendingTransition = CHAR_TRANSITION_NONE;
    m_pendingRotation = Identity();
    m_direction2d = 0;
    m_direction3d = 0;
    m_directionSlot = DIRECTION_SLOT_NONE;
    m_jumpClass = JUMP_CLASS_NONE;
    m_timeInState = 0.0f;
}

void CAvCharMachine::LoadStateMachine() {
    const wchar* name = m_host->GetModelName();
    Animation::IContext* context = AnimationContext();
    m_machine = (context && name) ? context->GetMachine(name) : nullptr;
    if (!m_machine)
        LogPrintf(LOG_ERROR, u"Couldn't find animation state machine for model %s", name ? name : u"");
    UpdateModelToken();
    PlaySpawn();
}

const Animation::IMachineState* CAvCharMachine::FindState(uint32_t state) const {
    if (!m_machine || state >= CHAR_STATES)
        return nullptr;
    return m_machine->FindState(CharAnimName(state), static_cast<uint32_t>(m_modelToken),
                                static_cast<uint32_t>(m_modelToken >> 32));
}

bool CAvCharMachine::HasStateAnimation(uint32_t state) {
    return FindState(state) != nullptr;
}

void CAvCharMachine::UpdateModelToken() {
    uint64_t token0 = 0;
    uint64_t token1 = 0;
    m_host->GetModelTokens(&token0, &token1);
    const uint64_t token = PackLetterToken(0, static_cast<char>(m_channels->GetStanceLetter()), token0 | token1);
    m_tokenChanged = token != m_modelToken;
    m_modelToken = token;
}

void CAvCharMachine::MarkActionEnding() {
    if (m_action.state == CHAR_STATE_NONE)
        return;
    m_action.flags |= SLOT_ENDING;
    if (m_action.flags & REQ_BASE_ENDS_WITH_SLOT)
        m_channels->MarkBaseEnding();
}

bool CAvCharMachine::IsActionDone() const {
    if (m_action.state == CHAR_STATE_NONE)
        return false;
    if (m_action.flags & SLOT_ENDING)
        return true;
    if (m_action.flags & REQ_HELD)
        return false;
    return (m_action.flags & SLOT_NOTHING_PLAYED) ||
           (m_channels->IsBaseFinished() && !m_channels->HasPendingBase());
}

bool CAvCharMachine::IsTransitionReady() const {
    if (m_transition.targetState == CHAR_STATE_NONE)
        return false;
    return (m_transition.flags & TRANSITION_FINISHED) || !(m_transition.flags & TRANSITION_WAITS) ||
           (m_channels->IsBaseFinished() && !m_channels->HasPendingBase());
}

bool CAvCharMachine::IsIdleAllowed() const {
    if (m_action.state != CHAR_STATE_NONE && !(m_action.flags & SLOT_ENDING) && (m_action.flags & REQ_NO_IDLE))
        return false;
    if (m_transition.targetState != CHAR_STATE_NONE && !(m_transition.flags & TRANSITION_FINISHED) &&
        (m_transition.stateFlags & REQ_NO_IDLE))
        return false;
    return true;
}

bool CAvCharMachine::LocomotionMayRun() const {
    if (m_host->IsDead())
        return false;
    if (m_channels->HasPendingAction() ? m_channels->IsPendingActionFullBody()
                                       : m_channels->IsActionRunningFullBody())
        return false;
    if (m_request.state != CHAR_STATE_NONE)
        return false;
    const bool actionFree =
        m_action.state == CHAR_STATE_NONE || IsActionDone() || (m_action.flags & REQ_LOCOMOTION_MAY_RUN);
    const bool transitionFree = m_transition.targetState == CHAR_STATE_NONE ||
                                (m_transition.flags & TRANSITION_FINISHED) ||
                                (m_transition.stateFlags & REQ_LOCOMOTION_MAY_RUN);
    return actionFree && transitionFree;
}

void CAvCharMachine::UpdateDirection() {
    if (IsResting())
        return;
    uint32_t direction2d = DIRECTIONS_2D;
    uint32_t direction3d = DIRECTIONS_3D;
    // A direction out of range counts as none and keeps the old one;
    // straight up or down has a three-dimensional direction only.
    if (!m_host->GetMoveDirection(&direction2d, &direction3d)) {
        m_directionSlot = DIRECTION_SLOT_NONE;
        return;
    }
    if (direction3d < DIRECTIONS_3D)
        m_direction3d = direction3d;
    if (direction2d < DIRECTIONS_2D) {
        m_direction2d = direction2d;
        m_directionSlot = direction2d;
    } else {
        m_directionSlot = DIRECTION_SLOT_NONE;
    }
}

uint32_t CAvCharMachine::DirectionClass() const {
    return m_directionSlot == DIRECTION_SLOT_NONE ? 8 : s_directionClass[m_direction2d];
}

void CAvCharMachine::RequestWaterIdle() {
    if (!IsIdleAllowed())
        return;
    const uint32_t state = m_host->IsDowned()         ? CHAR_STATE_WATER_DOWNED_ALERT
                           : m_host->AreWeaponsDrawn() ? CHAR_STATE_WATER_ALERT
                                                       : CHAR_STATE_WATER_IDLE;
    RequestLocomotion(__LINE__, state);
}

void CAvCharMachine::UpdateLocomotion() {
    const uint32_t agentState = m_host->GetAgentState();
    switch (agentState) {
    case 0:
        if (m_host->IsDowned()) {
            RequestLocomotion(__LINE__, CHAR_STATE_GROUND_DOWNED_ALERT);
        } else if (m_host->IsPreparingJump()) {
            m_jumpClass = 8;
            RequestLocomotion(__LINE__, CHAR_STATE_AIR_JUMP_PREPARE);
        } else if (m_host->GetTurnRate() > 0.0f) {
            RequestLocomotion(__LINE__, CHAR_STATE_GROUND_TURN_LEFT);
        } else if (m_host->GetTurnRate() < 0.0f) {
            RequestLocomotion(__LINE__, CHAR_STATE_GROUND_TURN_RIGHT);
        } else if (IsIdleAllowed()) {
            RequestLocomotion(__LINE__, m_host->AreWeaponsDrawn() ? CHAR_STATE_GROUND_ALERT : CHAR_STATE_GROUND_IDLE);
        }
        break;
    case 1:
        ASSERT(m_direction2d < arrsize(s_stateGroundSlide));
        RequestLocomotion(__LINE__, s_stateGroundSlide[m_direction2d]);
        break;
    case 2:
        if (m_host->IsPreparingJump()) {
            m_jumpClass = DirectionClass();
            RequestLocomotion(__LINE__, s_stateJumpPrepare[m_jumpClass]);
        } else if (m_host->IsLimping()) {
            ASSERT(m_direction2d < arrsize(s_stateGroundLimp));
            RequestLocomotion(__LINE__, s_stateGroundLimp[m_direction2d]);
        } else {
            ASSERT(m_direction2d < DIRECTIONS_2D);
            const AvCharMachineTweaks& tweaks = AvCharMachineGetTweaks();
            const bool playerLike = m_host->IsPlayerLike();
            const float run = playerLike ? tweaks.runThreshold : m_host->GetSpeciesRunSpeed() + 20.0f;
            const float sprint = playerLike ? tweaks.sprintThreshold : std::numeric_limits<float>::infinity();
            const uint8_t* table = s_stateGroundWalk;
            if (m_movementSpeed >= sprint)
                table = s_stateGroundSprint;
            else if (m_movementSpeed >= run)
                table = s_stateGroundRun;
            RequestLocomotion(__LINE__, table[m_direction2d]);
        }
        break;
    case 3:
        if (m_host->GetDownwardSpeed() >= TUMBLE_SPEED) {
            RequestLocomotion(__LINE__, CHAR_STATE_AIR_FALL_TUMBLE);
        } else {
            if (m_jumpClass == JUMP_CLASS_NONE)
                m_jumpClass = DirectionClass();
            RequestLocomotion(__LINE__, s_stateFall[m_jumpClass]);
        }
        break;
    case 4:
        if (m_jumpClass == JUMP_CLASS_NONE)
            m_jumpClass = DirectionClass();
        RequestLocomotion(__LINE__, s_stateJump[m_jumpClass]);
        break;
    case 5:
        RequestWaterIdle();
        break;
    case 6:
        if (m_channels->IsActionRunning() && m_channels->HasActionMarkerTiming()) {
            RequestWaterIdle();
        } else if (m_host->IsLimping() || m_host->IsDowned()) {
            ASSERT(m_direction3d < arrsize(s_stateWaterLimp));
            RequestLocomotion(__LINE__, s_stateWaterLimp[m_direction3d]);
        } else {
            ASSERT(m_direction3d < arrsize(s_stateWaterSwim));
            RequestLocomotion(__LINE__, s_stateWaterSwim[m_direction3d]);
        }
        break;
    case 7:
        if (m_host->IsPreparingJump())
            m_jumpClass = 8;
        if (IsIdleAllowed())
            RequestLocomotion(__LINE__, CHAR_STATE_WATER_SURFACE_IDLE);
        break;
    case 8:
        if (m_host->IsPreparingJump())
            m_jumpClass = DirectionClass();
        ASSERT(m_direction2d < arrsize(s_stateWaterSurfaceSwim));
        RequestLocomotion(__LINE__, s_stateWaterSurfaceSwim[m_direction2d]);
        break;
    default:
        break;
    }
}

void CAvCharMachine::CommitRequest() {
    if (m_request.state == CHAR_STATE_NONE)
        return;
    m_transition = TransitionSlot{};
    m_transition.previous = m_action.entry;
    m_transition.targetState = m_request.state;
    m_transition.stateFlags = m_request.flags;
    m_transition.transition = m_request.transition;
    m_request = Request{};
    m_pendingTransition = CHAR_TRANSITION_NONE;
    EnterTransition();
    if ((m_transition.flags & TRANSITION_WAITS) && m_action.state != CHAR_STATE_NONE)
        MarkActionEnding();
    m_timeInState = 0.0f;
}

void CAvCharMachine::EnterTransition() {
    if (!m_transition.previous)
        return;
    m_transition.target = FindState(m_transition.targetState);
    const uint32_t keyLow = static_cast<uint32_t>(m_modelToken);
    const uint32_t keyHigh = static_cast<uint32_t>(m_modelToken >> 32);
    const wchar* target = CharAnimName(m_transition.targetState);
    const wchar* name = CharTransitionName(m_transition.transition);
    const Animation::IMachineTransition* transition =
        m_transition.previous->FindTransition(target, name, keyLow, keyHigh);
    if (!transition && name)
        transition = m_transition.previous->FindTransition(target, nullptr, keyLow, keyHigh);
    if (!transition || !transition->GetActions())
        return;
    if (RunActionBlock(TRANSITION_ACTION_FLAGS, transition->GetActions()))
        m_transition.flags |= TRANSITION_WAITS;
}

uint32_t CAvCharMachine::StateEntryFlags(uint32_t state, uint32_t slotFlags) const {
    uint32_t flags = 0;
    if ((slotFlags & 0x800) && (slotFlags & 0x40) && !(slotFlags & 0x20))
        flags |= 0x4;
    if (!(slotFlags & 0x40))
        flags |= 0x2;
    if (slotFlags & 0x80)
        flags |= 0x8;
    if (slotFlags & 0x1000)
        flags |= 0x20;
    if (StartsAtRandomOffset(state))
        flags |= 0x10;
    if (slotFlags & 0x10)
        flags |= 0x1;
    return flags;
}

void CAvCharMachine::EnterAction(uint32_t state, uint32_t flags) {
    MarkActionEnding();
    m_action.state = state;
    m_action.flags = flags;
    m_action.entry = FindState(state);
    if (!m_action.entry) {
        m_action.flags |= SLOT_ENDING;
        return;
    }
    if (flags & REQ_STOP_ACTION)
        m_channels->StopAction();
    const Animation::IMachineActionBlock* block = m_action.entry->GetActions(
        static_cast<uint32_t>(m_modelToken), static_cast<uint32_t>(m_modelToken >> 32));
    if (!block || !RunActionBlock(StateEntryFlags(state, flags), block))
        m_action.flags |= SLOT_NOTHING_PLAYED;
}

bool CAvCharMachine::RunActionBlock(uint32_t flags, const Animation::IMachineActionBlock* block) {
    bool played = false;
    for (uint32_t i = 0; i < block->GetCount(); ++i) {
        const Animation::IMachineAction* action = block->GetAction(i);
        if (!action)
            continue;
        if (const Animation::IMachineActionPlayAnimation* play = action->AsPlayAnimation()) {
            PlayAnimation(flags, play);
            played = true;
        } else if (const Animation::IMachineActionSetAnimationOptions* options = action->AsSetAnimationOptions()) {
            m_options.set = true;
            m_options.blendIn = options->GetValue0();
            m_options.blendOut = options->GetValue1();
            m_options.flags = options->GetFlags();
        } else if (const Animation::IMachineActionSetRotation* rotation = action->AsSetRotation()) {
            const PackAnimSetRotation* data = rotation->GetData();
            float q[4];
            memcpy(q, data->rotation, sizeof(q));
            m_pendingRotation = Quat{q[0], q[1], q[2], q[3]};
        }
    }
    return played;
}

void CAvCharMachine::PlayAnimation(uint32_t flags, const Animation::IMachineActionPlayAnimation* action) {
    uint64_t token = action->GetAnimation();
    float blendIn = action->GetValue0();
    float blendOut = action->GetValue1();
    uint32_t actionFlags = action->GetFlags();
    if (m_options.set) {
        if (m_options.blendIn >= 0.0f)
            blendIn = m_options.blendIn;
        if (m_options.blendOut >= 0.0f)
            blendOut = m_options.blendOut;
        if (m_options.flags & 1)
            actionFlags |= 0x8;
        m_options = Options{};
    }
    blendIn = std::max(0.0f, blendIn);
    blendOut = std::max(0.0f, blendOut);
    if (!(token & 0x1F)) {
        const uint8_t letter = (actionFlags & 2) ? m_channels->GetOffHandStanceLetter() : m_channels->GetStanceLetter();
        token = PackLetterToken(0, static_cast<char>(letter), token);
    }
    const float start = (actionFlags & 0x10) ? 0.0f : -1.0f;
    uint32_t channelFlags = 0;
    if (actionFlags & 0x1)
        channelFlags |= AV_ANIM_TAG;
    if (actionFlags & 0x4)
        channelFlags |= AV_ANIM_FIXED_SPEED;
    if (actionFlags & 0x8)
        channelFlags |= AV_ANIM_SYNC_START;
    if (flags & 0x1)
        channelFlags |= AV_ANIM_REQUEST16;
    if (flags & 0x2)
        channelFlags &= ~AV_ANIM_SYNC_START;
    if (flags & 0x4)
        channelFlags |= AV_ANIM_SYNC_START;
    if (flags & 0x8)
        channelFlags |= AV_ANIM_OPEN_ENDED;
    if (flags & 0x10)
        channelFlags |= AV_ANIM_RANDOM_START;
    if (flags & 0x20)
        channelFlags |= AV_ANIM_LOOP;
    if (flags & 0x40)
        channelFlags |= AV_ANIM_SHORT_BLEND;
    m_channels->RequestBaseAnimation(token, start, blendIn, blendOut, m_pendingRotation, channelFlags);
    m_pendingRotation = Identity();
}

void CAvCharMachine::CleanUpSlots() {
    if (IsActionDone())
        m_action = ActionSlot{};
    if (m_transition.targetState != CHAR_STATE_NONE && (m_transition.flags & TRANSITION_FINISHED))
        m_transition = TransitionSlot{};
}

void CAvCharMachine::Advance(float dt) {
    m_timeInState += dt;
    UpdateModelToken();
    if (!IsResting())
        m_movementSpeed = m_host->GetMovementSpeed();
    if (IsActionDone())
        MarkActionEnding();
    if (IsTransitionReady())
        m_transition.flags |= TRANSITION_FINISHED;
    UpdateDirection();
    if (LocomotionMayRun())
        UpdateLocomotion();
    CommitRequest();
    if (IsTransitionReady()) {
        m_transition.flags |= TRANSITION_FINISHED;
        EnterAction(m_transition.targetState,
                    m_transition.stateFlags | ((m_transition.flags & TRANSITION_WAITS) ? REQ_WAITED : 0));
        m_transition.flags |= TRANSITION_FINISHED;
    }
    CleanUpSlots();
}

}  // namespace AgentView
