/*
 * Turns animation requests into playing instances and decides when each one ends. A request only
 * fills a pending channel; Update refreshes speeds, remaining times and the ending flag, and
 * StartRequests acts on both, so it relies on Update having run first. There the action starts
 * before the base, because an action on the base layer holds a base request back. Ending is a flag
 * rather than an immediate release, which leaves the old channel readable as the blend reference
 * for whatever follows it. The override values are shared by all characters, while stance letters
 * and the timed speed belong to one object.
 */
#include "Game/AgentView/AvCharAnimChannels.h"

#include <algorithm>

namespace AgentView {

namespace {

constexpr float STOP_FADE = 0.25f;
constexpr float DEFAULT_BLEND = 0.25f;
constexpr float RANDOM_START_RANGE = 0.2f;
// A renewed action must keep its own zero blend-in and carry over the playing instance's time,
// hence these two flags.
constexpr uint32_t RENEW_FLAGS = AV_ANIM_OWN_BLEND_IN | AV_ANIM_SYNC_START;

bool IsIdentity(const Quat& q) {
    return q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && q.w == 1.0f;
}

// Exact comparison: q and -q describe the same rotation but count as different here, which makes
// the base animation start again.
bool SameRotation(const Quat& a, const Quat& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

bool IsRestingState(uint32_t agentState) {
    return agentState == 0 || agentState == 5 || agentState == 7;
}

// Zero is a real override and only a negative value is off: Override(0, 0.3) gives 0, Override(-1,
// 0.3) gives 0.3.
float Override(float value, float fallback) {
    return value >= 0.0f ? value : fallback;
}

}  // namespace

// A zero token is what marks a channel as empty, for the pending channels as well as the playing
// ones.
void AnimChannel::Clear() {
    rotation = Quat{0.0f, 0.0f, 0.0f, 1.0f};
    instance.Set(nullptr);
    token = 0;
    flags = 0;
    blendIn = 0.0f;
    blendOut = 0.0f;
    start = -1.0f;
    speed = 1.0f;
    remaining = 0.0f;
    syncStart = 0.0f;
    // Mode 2 equals neither 0 (full body) nor 1 (upper layer), so an empty action channel never
    // passes for a full-body action in the mode tests.
    requestedMode = 2;
    mode = 2;
}

// Every field has to be listed here: TakeFrom relies on this copy, so a field left out would be
// lost when a pending request becomes the playing channel.
void AnimChannel::CopyFrom(const AnimChannel& other) {
    rotation = other.rotation;
    instance.Set(other.instance.Get());
    token = other.token;
    flags = other.flags;
    blendIn = other.blendIn;
    blendOut = other.blendOut;
    start = other.start;
    speed = other.speed;
    remaining = other.remaining;
    syncStart = other.syncStart;
    requestedMode = other.requestedMode;
    mode = other.mode;
}

void AnimChannel::TakeFrom(AnimChannel& other) {
    CopyFrom(other);
    other.Clear();
}

// One static set for the whole process. Blend overrides are read when a request is made, the speed
// scale each time speeds are applied.
AvAnimOverrides& AvAnimGetOverrides() {
    static AvAnimOverrides s_overrides;
    return s_overrides;
}

// Codes 1 to 26 map to 'a' to 'z': code 23 is 0x17, and 0x17 | 0x60 is 0x77, 'w'. Code 0 gives a
// space, which matches none of the stance constants.
uint8_t AvAnimTokenLetter(uint64_t token) {
    const uint32_t code = static_cast<uint32_t>(token & 0x1F);
    return code ? static_cast<uint8_t>(code | 0x60) : ' ';
}

// The result may be negative, so callers clamp it before they hand it to the model. An empty or
// failed reference has nothing to blend from, and the request keeps its own time.
float AvAnimBlendIn(const AnimChannel& reference, const AnimChannel& request) {
    if (!reference.token || (reference.flags & AV_ANIM_START_FAILED))
        return request.blendIn;
    if (request.flags & AV_ANIM_OWN_BLEND_IN)
        return request.blendIn;
    const bool requestShort = (request.flags & AV_ANIM_SHORT_BLEND) != 0;
    const bool noStart = reference.start == -1.0f;
    float result;
    if (!(reference.flags & AV_ANIM_SHORT_BLEND))
        result = (!requestShort && noStart) ? reference.blendOut : request.blendIn;
    else
        result = !requestShort ? reference.blendOut : DEFAULT_BLEND;
    // With a start of -1 the blend may not outlast the reference: a blend-out of 0.4 with 0.1
    // remaining gives 0.1. A remaining time of 0 caps at 0.25 instead, so it doesn't force a hard
    // cut.
    if (noStart)
        result = std::min(result, reference.remaining != 0.0f ? reference.remaining : DEFAULT_BLEND);
    return result;
}

// The host is neither checked nor owned: it must be non-null and outlive this object.
CAvCharAnimChannels::CAvCharAnimChannels(IAvCharAnimHost* host) : m_host(host) {
    m_base.Clear();
    m_action.Clear();
    m_pendingBase.Clear();
    m_pendingAction.Clear();
}

CAvCharAnimChannels::~CAvCharAnimChannels() = default;

bool CAvCharAnimChannels::RequestBaseAnimation(uint64_t token, float start, float blendIn, float blendOut,
                                               const Quat& rotation, uint32_t flags) {
    // A channel already marked as ending doesn't count as playing, so the same animation can be
    // requested again before it is released.
    if (m_base.token == token && SameRotation(m_base.rotation, rotation) && !(m_base.flags & AV_ANIM_ENDING))
        return true;
    const AvAnimOverrides& overrides = AvAnimGetOverrides();
    m_pendingBase.Clear();
    m_pendingBase.token = token;
    m_pendingBase.start = start;
    m_pendingBase.blendIn = Override(overrides.blendIn, blendIn);
    m_pendingBase.blendOut = Override(overrides.blendOut, blendOut);
    m_pendingBase.flags = flags;
    m_pendingBase.rotation = rotation;
    // The time is taken now, at the request, and not when StartBase runs.
    if ((flags & AV_ANIM_SYNC_START) && m_base.instance)
        m_pendingBase.syncStart = m_base.instance->GetCurrentTime();
    return false;
}

// The host's state can force mode 0 whatever was asked for. The state test comes first, so
// AV_ANIM_KEEP_MODE only protects against the group test.
uint32_t CAvCharAnimChannels::ActionModeFor(uint32_t requestedMode, uint32_t flags) {
    if (IsRestingState(m_host->GetAgentState()))
        return 0;
    if (m_host->GetAgentStateGroup() == 1 && !(flags & AV_ANIM_KEEP_MODE))
        return 0;
    return requestedMode;
}

void CAvCharAnimChannels::RequestActionAnimation(uint32_t mode, uint64_t token, float start, float blendIn,
                                                 float blendOut, uint32_t flags) {
    const AvAnimOverrides& overrides = AvAnimGetOverrides();
    AnimChannel& pending = m_pendingAction;
    pending.Clear();
    pending.token = token;
    pending.start = start;
    pending.flags = flags;
    pending.requestedMode = mode;
    // The mode has to be resolved before the blend-out below, which depends on it.
    pending.mode = ActionModeFor(mode, flags);
    pending.blendIn = Override(overrides.blendIn, blendIn);
    if (overrides.blendOut >= 0.0f)
        pending.blendOut = overrides.blendOut;
    else if (pending.mode != 0 || AvAnimTokenLetter(token) == m_stance)
        pending.blendOut = 0.0f;
    else
        pending.blendOut = blendOut;
    if ((flags & AV_ANIM_SYNC_START) && m_action.instance)
        pending.syncStart = m_action.instance->GetCurrentTime();
}

// Call this after the request it is meant for, since a new request resets the speed to 1. The
// instance gets the value when ApplyActionSpeed next runs.
void CAvCharAnimChannels::SetActionSpeed(float speed) {
    (HasPendingAction() ? m_pendingAction : m_action).speed = speed;
}

// Changes only the wish; Update resolves it into the effective mode.
void CAvCharAnimChannels::SetActionMode(uint32_t mode) {
    (HasPendingAction() ? m_pendingAction : m_action).requestedMode = mode;
}

void CAvCharAnimChannels::ClearTimedSpeed() {
    m_timedRemaining = 0.0f;
}

void CAvCharAnimChannels::MarkEnding(AnimChannel& channel) {
    if (channel.token)
        channel.flags |= AV_ANIM_ENDING;
}

bool CAvCharAnimChannels::IsActionMarkerAhead(uint32_t marker) {
    if (!m_action.instance)
        return false;
    float markerTime = 0.0f;
    if (!m_action.instance->GetMarkerTime(marker, &markerTime))
        return false;
    return m_action.start != 0.0f || m_action.instance->GetCurrentTime() < markerTime;
}

// The channel stays filled until StartRequests clears it. Its blend-out is set to the same 0.25 as
// the fade, so a base animation that takes its blend time from this action can match it.
void CAvCharAnimChannels::StopAction() {
    if (m_action.instance)
        m_action.instance->FadeOut(STOP_FADE);
    m_action.blendOut = STOP_FADE;
    MarkEnding(m_action);
    m_pendingAction.Clear();
}

void CAvCharAnimChannels::EndActionLoop() {
    // Without this flag UpdateEnding may mark the action as ending once its time runs out.
    m_action.flags &= ~AV_ANIM_OPEN_ENDED;
    if (m_action.start != -1.0f) {
        if (m_action.instance)
            m_action.instance->SetBlendOut(m_action.mode == 1 ? m_action.blendOut : 0.0f);
        // A start of -1 also makes AvAnimBlendIn cap the next blend by the remaining time, and
        // keeps a second call from setting the blend-out again.
        m_action.start = -1.0f;
    }
    m_pendingAction.Clear();
}

void CAvCharAnimChannels::ResetAll() {
    m_base.Clear();
    m_action.Clear();
    m_pendingBase.Clear();
    m_pendingAction.Clear();
    if (IAvAnimModel* model = m_host->GetAnimModel())
        model->ResetLayer(AV_ANIM_LAYER_UPPER, AV_ANIM_RESET_BLEND_TOKEN);
}

// Goes straight to the model, outside the channels: no pending request, no stored instance, and no
// wait for StartRequests.
void CAvCharAnimChannels::PlayLayer2Animation(uint64_t token, float start, float blendIn, float blendOut) {
    if (m_host->IsDead())
        return;
    IAvAnimModel* model = m_host->GetAnimModel();
    if (!model)
        return;
    const AvAnimOverrides& overrides = AvAnimGetOverrides();
    AvAnimPlayRequest request;
    request.token = token;
    request.start = start;
    request.blendIn = Override(overrides.blendIn, blendIn);
    request.blendOut = Override(overrides.blendOut, blendOut);
    model->PlayAnimation(AV_ANIM_LAYER_ADDITIVE, request);
}

// While a timed speed runs, a new call changes the speed but not the time left: with 0.5 s to go,
// a call with 2 s and 1.5 plays at 1.5 for the remaining 0.5 s.
void CAvCharAnimChannels::SetTimedSpeed(float duration, float speed) {
    m_timedSpeed = speed;
    if (!IsTimedSpeedRunning() && duration > 0.0f) {
        // Set before the two calls below, because both ask IsTimedSpeedRunning.
        m_timedRemaining = duration;
        ApplyBaseSpeed();
        ApplyActionSpeed();
    }
}

void CAvCharAnimChannels::UpdateStance() {
    AvStanceInputs in;
    m_host->GetStanceInputs(&in);
    if (in.transformed) {
        m_stance = (in.transformWeaponKind == 1 || in.transformWeaponKind == 2) ? AV_STANCE_HEAVY : AV_STANCE_WEAPON;
        return;
    }
    if (in.dead || in.lifeForce) {
        m_stance = AV_STANCE_UNARMED;
        m_secondary = AV_STANCE_UNARMED;
        return;
    }
    uint8_t first = AV_STANCE_UNARMED;
    uint8_t third = AV_STANCE_UNARMED;
    if (in.mainHandWeapon) {
        first = in.mainHandLetters[0];
        third = in.mainHandLetters[1];
    } else if (in.offHandWeapon) {
        first = third = AV_STANCE_WEAPON;
    }
    // Taken before the drawn check, so the secondary letter still names the weapon while sheathing
    // turns the stance to 'u'.
    m_secondary = first;
    if (in.weaponStanceFlag && !in.weaponsDrawn) {
        m_stance = AV_STANCE_UNARMED;
        m_offHand = AV_STANCE_UNARMED;
    } else {
        m_stance = first;
        m_offHand = third;
    }
}

// Priority runs from frozen to timed speed to the normal rate. The timed speed reaches the base
// only alongside a mode 0 action.
void CAvCharAnimChannels::ApplyBaseSpeed() {
    if (!m_base.instance)
        return;
    float speed;
    const float scale = AvAnimGetOverrides().speedScale;
    if (m_host->IsFrozen()) {
        speed = 0.0f;
    } else if (IsTimedSpeedRunning() && m_action.mode == 0) {
        speed = m_timedSpeed;
    } else if (!m_base.token) {
        speed = scale;
    } else {
        speed = scale * ((m_base.flags & AV_ANIM_FIXED_SPEED) ? 1.0f : m_host->GetLocomotionRate());
        // Scales playback so that the animation keeps pace with the movement: moving at 300 with
        // an animation made for 200 plays 1.5 times as fast. An own speed of 0 skips the division.
        const float own = m_host->GetAnimationMoveSpeed(m_base.token);
        if (own != 0.0f)
            speed *= m_host->GetMovementSpeed() / own;
    }
    m_base.instance->SetSpeed(speed);
}

void CAvCharAnimChannels::ApplyActionSpeed() {
    if (!m_action.token || !m_action.instance)
        return;
    float speed;
    if (m_host->IsFrozen())
        speed = 0.0f;
    else if (IsTimedSpeedRunning())
        speed = m_timedSpeed;
    else
        speed = AvAnimGetOverrides().speedScale * m_action.speed;
    m_action.instance->SetSpeed(speed);
}

// Keeps the remaining time current for AvAnimBlendIn, even for open-ended channels, which are
// never marked here.
void CAvCharAnimChannels::UpdateEnding(AnimChannel& channel, float dt) {
    if (!channel.token)
        return;
    IAvAnimInstance* instance = channel.instance.Get();
    // A start that failed leaves a token without an instance; marking it lets StartRequests
    // release the channel.
    if (!instance) {
        if (!(channel.flags & AV_ANIM_OPEN_ENDED))
            MarkEnding(channel);
        return;
    }
    channel.remaining = instance->IsFinished() ? 0.0f : instance->GetRemainingTime();
    if (channel.flags & AV_ANIM_OPEN_ENDED)
        return;
    const float rate = instance->GetRate();
    // Blend-out and dt are real seconds, remaining is animation time, hence the factor. Looking
    // one frame ahead leaves room for the full blend: at rate 2, blend-out 0.25 and dt 0.1, the
    // mark comes once 0.7 or less remains.
    if (rate > 0.0f && !IsTimedSpeedRunning() && rate * channel.blendOut >= channel.remaining - rate * dt)
        MarkEnding(channel);
}

void CAvCharAnimChannels::Update(float dt) {
    // Counted down first, so a timed speed that expires this frame no longer affects the speeds
    // and endings below.
    m_timedRemaining = std::max(0.0f, m_timedRemaining - dt);
    UpdateStance();
    ApplyBaseSpeed();
    ApplyActionSpeed();
    UpdateEnding(m_base, dt);
    UpdateEnding(m_action, dt);
    if (HasPendingAction()) {
        // The agent's state may have changed since the request was made, so the mode is resolved
        // again before the start.
        m_pendingAction.mode = ActionModeFor(m_pendingAction.requestedMode, m_pendingAction.flags);
    } else if (m_action.token && !(m_action.flags & AV_ANIM_ENDING) && m_action.mode == 0 &&
               ActionModeFor(m_action.requestedMode, m_action.flags) == 1) {
        const uint64_t token = m_action.token;
        const float start = m_action.start;
        // A playing full-body action that may now use mode 1 is requested anew, which moves it to
        // the upper layer at the next StartRequests.
        RequestActionAnimation(1, token, start, 0.0f, STOP_FADE, RENEW_FLAGS);
    }
}

void CAvCharAnimChannels::StartAction(const AnimChannel& previousBase, const AnimChannel& previousAction) {
    AnimChannel& pending = m_pendingAction;
    AvAnimPlayRequest request;
    request.token = pending.token;
    request.start = pending.start;
    request.syncStart = pending.syncStart;
    // A full-body action gives the model no blend-out, but the channel keeps its own value for
    // UpdateEnding and for the next animation's blend-in.
    request.blendOut = pending.mode == 0 ? 0.0f : pending.blendOut;
    if ((pending.flags & AV_ANIM_OPEN_ENDED) && request.blendOut == 0.0f)
        request.blendOut = -1.0f;
    if (pending.flags & AV_ANIM_REQUEST16)
        request.flags |= AV_PLAY_FLAG_16;
    const AnimChannel& reference = previousBase.token ? previousBase : previousAction;
    request.blendIn = std::max(0.0f, AvAnimBlendIn(reference, pending));
    if (pending.flags & AV_ANIM_RANDOM_START)
        request.startOffset = m_host->RandomUnit() * RANDOM_START_RANGE;
    IAvAnimModel* model = m_host->GetAnimModel();
    const uint32_t layer = pending.mode == 1 ? AV_ANIM_LAYER_UPPER : AV_ANIM_LAYER_BASE;
    IAvAnimInstance* instance = model ? model->PlayAnimation(layer, request) : nullptr;
    // The instance has to be set after the move, which copies the pending channel's empty link.
    // From here on the pending channel is cleared, so flags are read from m_action.
    m_action.TakeFrom(pending);
    m_action.instance.Set(instance);
    ApplyActionSpeed();
    if (instance && (m_action.flags & AV_ANIM_MARKERS)) {
        const AvAnimMarker* markers = nullptr;
        const uint32_t count = m_host->GetAnimationMarkers(&markers);
        // Marker times are in milliseconds and the instance takes seconds: 750 becomes 0.75.
        for (uint32_t i = 0; i < count; ++i)
            instance->SetMarkerTime(markers[i].marker, static_cast<float>(markers[i].timeMs) / 1000.0f);
    }
    if (instance)
        m_host->OnActionStarted(request);
    else
        m_action.flags |= AV_ANIM_START_FAILED;
}

// Returns true once the request is consumed, even if the model gave no instance; false leaves a
// pending request waiting for a later call.
bool CAvCharAnimChannels::StartBase(const AnimChannel& previousAction, bool actionStarted) {
    AnimChannel& pending = m_pendingBase;
    if (!pending.token)
        return false;
    // By now m_action is the action just started, if there was one. Only an upper-layer or ending
    // action lets a base animation through.
    if (m_action.token && !(m_action.flags & AV_ANIM_ENDING) && m_action.mode != 1)
        return false;
    AvAnimPlayRequest request;
    request.token = pending.token;
    request.start = pending.start;
    request.syncStart = pending.syncStart;
    request.loop = (pending.flags & AV_ANIM_LOOP) != 0;
    request.blendOut = pending.blendOut;
    if (pending.flags & AV_ANIM_REQUEST16)
        request.flags |= AV_PLAY_FLAG_16;
    if (pending.flags & AV_ANIM_OPEN_ENDED) {
        request.flags |= AV_PLAY_FLAG_HOLD;
        request.blendOut = -1.0f;
    }
    if (!IsIdentity(pending.rotation))
        request.rotation = pending.rotation;
    // Blends from what held the base layer: the full-body action just replaced, else a full-body
    // action that is ending, else the old base animation.
    const AnimChannel* reference = &m_base;
    if (actionStarted && previousAction.token && previousAction.mode == 0)
        reference = &previousAction;
    else if (m_action.token && m_action.mode == 0)
        reference = &m_action;
    float blendIn = AvAnimBlendIn(*reference, pending);
    // When an action started in the same call, a zero blend is replaced by the override or 0.25.
    if (blendIn <= 0.0f && actionStarted)
        blendIn = Override(AvAnimGetOverrides().blendIn, DEFAULT_BLEND);
    request.blendIn = std::max(0.0f, blendIn);
    if (pending.flags & AV_ANIM_RANDOM_START)
        request.startOffset = m_host->RandomUnit() * RANDOM_START_RANGE;
    IAvAnimModel* model = m_host->GetAnimModel();
    IAvAnimInstance* instance = model ? model->PlayAnimation(AV_ANIM_LAYER_BASE, request) : nullptr;
    // The old instance loses its tag before the move below drops the link to it.
    if ((m_base.flags & AV_ANIM_TAG) && m_base.instance)
        m_base.instance->RemoveTag(AV_ANIM_INSTANCE_TAG);
    m_base.TakeFrom(pending);
    m_base.instance.Set(instance);
    if (instance && (m_base.flags & AV_ANIM_TAG))
        instance->AddTag(AV_ANIM_INSTANCE_TAG);
    ApplyBaseSpeed();
    if (!instance)
        m_base.flags |= AV_ANIM_START_FAILED;
    return true;
}

// Clears the channel even without an instance; a negative blend-out fades in 0 seconds.
void CAvCharAnimChannels::StopBase() {
    if (IAvAnimInstance* instance = m_base.instance.Get()) {
        if (m_base.flags & AV_ANIM_TAG)
            instance->RemoveTag(AV_ANIM_INSTANCE_TAG);
        instance->FadeOut(std::max(0.0f, m_base.blendOut));
    }
    m_base.Clear();
}

void CAvCharAnimChannels::StartRequests() {
    AnimChannel previousBase;
    AnimChannel previousAction;
    // Copies are needed because StartAction overwrites m_action, while both starts still blend
    // from the earlier state.
    previousBase.CopyFrom(m_base);
    previousAction.CopyFrom(m_action);

    const bool actionStarted = HasPendingAction();
    if (actionStarted)
        StartAction(previousBase, previousAction);
    const bool baseStarted = StartBase(previousAction, actionStarted);

    // A base animation started just now is left alone; otherwise the old one goes when it is
    // ending or when a new full-body action takes its layer.
    if (!baseStarted && m_base.token &&
        ((m_base.flags & AV_ANIM_ENDING) || (actionStarted && m_action.mode == 0)))
        StopBase();
    // Done after StartBase, which may still use the ending action as its blend reference. An
    // action replaced by a new one doesn't reach OnActionCleared.
    if (!actionStarted && m_action.token && (m_action.flags & AV_ANIM_ENDING)) {
        m_action.Clear();
        m_host->OnActionCleared();
    }
    if (baseStarted || actionStarted)
        m_host->PlayPersonalEffect();
}

}  // namespace AgentView
