/*
 * Places sounds in the world by splitting each emitter into submixes, one per buss and bone pair,
 * which own a device channel group and an occlusion value. Control runs from EmittersUpdate
 * through each listed emitter to its submixes, which follow their position, take in ray results
 * and ask for new rays by joining a shared queue. OcclusionServeRay takes submixes off that queue
 * and hands an answered ray back with SetResult, and the submix's next Update turns it into a
 * ramp. The emitter list holds a counted reference to each emitter, while the queue holds bare
 * pointers, so a submix must leave the queue before it is deleted.
 */
#include "Engine/Audio/AuEmitter.h"

#include "Engine/Audio/AuContext.h"
#include "Engine/Audio/AuSettings.h"
#include "Engine/Audio/AudioDevice.h"

#include "Core/Basics/Hash.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Audio {

namespace {

constexpr uint32_t AUDIO_MEM_CATEGORY = 29;
constexpr float BLEND_SECONDS = 0.5f;

// Ray offsets in metres (z down: negative is above).
constexpr float JITTER[OCCLUSION_WINDOW][3] = {
    {0.6f, 0.6f, -1.2f},  {-0.6f, 0.6f, -0.6f}, {0.6f, -0.6f, -1.2f}, {-0.6f, -0.6f, -0.6f},
    {0.6f, 0.6f, -0.6f},  {-0.6f, 0.6f, -1.2f}, {0.6f, -0.6f, -0.6f}, {-0.6f, -0.6f, -1.2f},
};

struct EmitterState {
    TFArray<CEmitter*> emitters;
    TFArray<CEmitterSubMix*> queue;
    // The constructor increments before use, so the first key is 0x101. That keeps own keys clear
    // of the shared key 1 that SetPoolType gives.
    uint64_t nextIdentity = 0x100;
};

EmitterState& State() {
    static EmitterState s_state;
    return s_state;
}

// Sends one ray to the observer, which must not be null. The hit point starts out equal to the
// ray's end, and a hit is recognised only by the observer having moved it, so a miss must leave it
// untouched. When answered comes back false, the callers drop the result.
ReverbRayResult AskRay(IContextNotify* observer, const float* from, const float* to, bool* answered) {
    ReverbRayResult result = {};
    float surface = 0.0f;
    int value = 0;
    float hit[3] = {to[0], to[1], to[2]};
    uint64_t environment = 0;
    *answered = observer->RayQuery(from, to, &surface, &value, hit, &environment) != 0;
    result.hit = hit[0] != to[0] || hit[1] != to[1] || hit[2] != to[2];
    result.value = uint32_t(value);
    result.surface = surface;
    std::memcpy(result.start, from, sizeof(result.start));
    std::memcpy(result.end, to, sizeof(result.end));
    std::memcpy(result.point, hit, sizeof(result.point));
    result.token = environment;
    return result;
}

}  // namespace

// The xor is symmetric: swapping buss and bone gives the same hash, and equal values give 0. The
// hash is therefore only a quick filter, and FindSubMix compares both keys as well.
uint32_t SubMixHash(uint64_t buss, uint64_t bone) {
    return HashU64(&buss) ^ HashU64(&bone);
}

// ---------------------------------------------------------------------------
// Occlusion.

void OcclusionState::Reset() {
    result = {};
    firstResult = true;
    changed = true;
    blocked = samples = 0;
    newResult = false;
    ramp.Init(0.0f);
    requery.Start(OCCLUSION_REQUERY_SECONDS);
}

// Folds one delivered ray into the blocked count and ramps towards the new occlusion. Without a
// new result it returns at once, leaving changed as the last result set it.
void OcclusionState::TakeIn(uint64_t listenerEnvironment) {
    if (!newResult)
        return;
    // The first result after a Reset gets a ramp time of zero, so a new group does not fade in
    // from the unoccluded start value.
    const float rampTime = firstResult ? 0.0f : OCCLUSION_RAMP_SECONDS;
    firstResult = false;
    changed = false;
    const bool isBlocked = result.hit != 0;
    // samples grows to at least 1 here before it is used as a divisor below.
    if (samples < OCCLUSION_WINDOW) {
        ++samples;
        blocked += isBlocked;
    } else if (isBlocked && blocked < OCCLUSION_WINDOW) {
        ++blocked;
    } else if (!isBlocked && blocked > 0) {
        --blocked;
    }
    samples = std::min(samples, OCCLUSION_WINDOW);
    // A clear ray takes one off here, on top of the one taken above once the window is full. While
    // filling, hit, hit, clear gives blocked 1, 2, 1 with samples at 3, so the target is a third
    // of OCCLUSION_BLOCKED.
    if (isBlocked)
        blocked = std::min(blocked, samples);
    else if (blocked > 0)
        --blocked;
    float target = float(blocked) / float(samples) * OCCLUSION_BLOCKED;
    if (result.token == listenerEnvironment)
        target *= OCCLUSION_SAME_ENVIRONMENT;
    // Compared before the ramp starts, while current is still the old value. A difference makes
    // Update queue another ray straight away instead of waiting for the requery timer.
    changed = target != ramp.current;
    ramp.Start(target, rampTime);
    newResult = false;
    jitter = (jitter + 1) % OCCLUSION_WINDOW;
}

// Only stores the ray; the work waits for TakeIn in the next Update. Clearing changed and
// restarting the timer stops the old reasons for asking from queueing the submix again.
void CEmitterSubMix::SetResult(const ReverbRayResult& delivered) {
    occlusion.result = delivered;
    occlusion.newResult = true;
    occlusion.changed = false;
    occlusion.requery.Start(OCCLUSION_REQUERY_SECONDS);
}

void CEmitterSubMix::Update(uint64_t listenerEnvironment) {
    float player[3];
    AudioEnginePlayerPosition(player);
    const float scale = AudioWorldScale();
    const float d[3] = {player[0] - tracker.position[0], player[1] - tracker.position[1],
                        player[2] - tracker.position[2]};
    distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) * scale;
    tracker.Update(AudioTotalTime(), scale);
    // Without a group only distance and tracking are kept current. FindOrCreateSubMix relies on
    // this to get a valid distance from a new submix without touching the device.
    if (!group)
        return;
    const float seconds = AudioFrameTime();
    // Both advance before TakeIn, so a ramp started by a result in this update does not lose this
    // frame's time.
    occlusion.ramp.Advance(seconds);
    occlusion.requery.Advance(seconds);
    occlusion.TakeIn(listenerEnvironment);
    if (occlusion.requery.Done() || occlusion.changed || occlusion.samples < OCCLUSION_WINDOW)
        OcclusionQueue(this);
    linger.Advance(seconds);
    IDevice* device = AudioDevice();
    if (device->GetChannelGroupChannelCount(group) == 0) {
        // The timer is restarted for as long as channels play, so it measures the silence since
        // then. Once it runs out the group goes but the submix stays listed, and GetSubMixGroup
        // can give it a new group later.
        if (linger.Done()) {
            device->ReleaseChannelGroup(group);
            group = nullptr;
            OcclusionDequeue(this);
        }
        active = 0;
    } else {
        linger.Start(SUBMIX_LINGER_SECONDS);
        const float position[3] = {tracker.position[0] * scale, tracker.position[1] * scale,
                                   tracker.position[2] * scale};
        const float velocity[3] = {tracker.velocity[0] * scale, tracker.velocity[1] * scale,
                                   tracker.velocity[2] * scale};
        device->SetChannelGroupPosition(group, position);
        device->SetChannelGroupVelocity(group, velocity);
        active = 1;
    }
}

// ---------------------------------------------------------------------------
// Emitters.

CEmitter::CEmitter(IEmitterNotify* notify) : m_notify(notify) {
    m_blendRamp.Init(0.0f);
    // Until SetPoolType is called, each emitter has a key of its own.
    m_poolKey = ++State().nextIdentity;
    // This reference belongs to the creator, who gives it up with Release.
    RefCountIncrement(&m_refCount);
}

CEmitter::~CEmitter() {
    // Submixes are freed by Unlist, not here, so they must be gone before the last reference is.
    ASSERTMSG(!m_subMixes.Count(), "!m_subMixTable.Head()");
}

void CEmitter::AddRef() {
    RefCountIncrement(&m_refCount);
}

void CEmitter::Release() {
    if (RefCountDecrement(&m_refCount) == 0)
        MemDelete(this);
}

float* CEmitter::GetForward(float* out) {
    if (out)
        std::memcpy(out, m_forward, sizeof(m_forward));
    return out;
}

void CEmitter::GetPosition(float* out) {
    std::memcpy(out, m_position, sizeof(m_position));
}

void CEmitter::SetBlendFlag(int flag) {
    if (flag != m_blend) {
        m_blend = flag;
        m_blendChanged = 1;
    }
}

void CEmitter::SetForward(const float* forward) {
    std::memcpy(m_forward, forward, sizeof(m_forward));
}

void CEmitter::SetPosition(const float* position) {
    std::memcpy(m_position, position, sizeof(m_position));
}

void CEmitter::SetPoolType(uint64_t poolType) {
    ASSERTMSG(uint32_t(poolType) != 0, "poolType");
    // Every typed emitter shares the one pool of key 1.
    m_poolKey = poolType ? 1 : 0;
}

CEmitterSubMix* CEmitter::FindSubMix(uint64_t buss, uint64_t bone) {
    const uint32_t hash = SubMixHash(buss, bone);
    for (CEmitterSubMix* subMix : m_subMixes) {
        if (subMix->hash == hash && subMix->buss == buss && subMix->bone == bone)
            return subMix;
    }
    return nullptr;
}

// Never returns an existing pair twice over: a submix is made only when the lookup fails. The
// distance, occlusion and position getters come through here too, so merely asking about a pair
// creates it.
CEmitterSubMix* CEmitter::FindOrCreateSubMix(uint64_t buss, uint64_t bone) {
    if (CEmitterSubMix* found = FindSubMix(buss, bone))
        return found;
    auto* subMix = MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, CEmitterSubMix)();
    subMix->buss = buss;
    subMix->bone = bone;
    subMix->hash = SubMixHash(buss, bone);
    subMix->emitter = this;
    subMix->tracker.SetPosition(m_position);
    subMix->occlusion.ramp.Init(0.0f);
    subMix->Update(AudioEngineListenerEnvironment());
    m_subMixes.Add(subMix);
    return subMix;
}

// Creates the group on first use, or again after Update released it for silence. Occlusion
// restarts with it and a ray is queued at once, since the old history belongs to the earlier
// group. Callers should fetch the group anew rather than keep the handle.
HChannelGroup CEmitter::GetSubMixGroup(uint64_t buss, uint64_t bone) {
    CEmitterSubMix* subMix = FindOrCreateSubMix(buss, bone);
    if (!subMix->group) {
        AudioDevice()->CreateChannelGroup(&subMix->group);
        subMix->occlusion.Reset();
        OcclusionQueue(subMix);
    }
    return subMix->group;
}

float CEmitter::GetSubMixDistance(uint64_t buss, uint64_t bone) {
    return FindOrCreateSubMix(buss, bone)->distance;
}

float CEmitter::GetSubMixOcclusion(uint64_t buss, uint64_t bone) {
    return FindOrCreateSubMix(buss, bone)->occlusion.ramp.current;
}

void CEmitter::GetSubMixPosition(uint64_t buss, uint64_t bone, float* out) {
    std::memcpy(out, FindOrCreateSubMix(buss, bone)->tracker.position, 3 * sizeof(float));
}

void CEmitter::Update(uint64_t listenerEnvironment) {
    // Advancing before a possible Start means a new blend begins with its full half second ahead
    // of it.
    m_blendRamp.Advance(AudioFrameTime());
    if (m_blendChanged) {
        m_blendRamp.Start(m_blend ? 1.0f : 0.0f, BLEND_SECONDS);
        m_blendChanged = 0;
    }
    for (CEmitterSubMix* subMix : m_subMixes)
        subMix->Update(listenerEnvironment);
}

void CEmitter::RefreshPositions() {
    for (CEmitterSubMix* subMix : m_subMixes) {
        float position[3];
        // Bone 0, or an emitter without a notify, uses the emitter's own position. Otherwise the
        // notify has to fill in all three coordinates, as nothing is preset.
        if (m_notify && subMix->bone)
            m_notify->GetAttachmentPosition(subMix->bone, position);
        else
            std::memcpy(position, m_position, sizeof(position));
        subMix->tracker.SetPosition(position);
    }
}

void CEmitter::ReleaseSubMixes() {
    for (CEmitterSubMix* subMix : m_subMixes) {
        if (subMix->group)
            AudioDevice()->ReleaseChannelGroup(subMix->group);
        // Must come before the delete, because the queue would otherwise keep a dangling pointer.
        OcclusionDequeue(subMix);
        MemDelete(subMix);
    }
    m_subMixes.SetCount(0);
}

// ---------------------------------------------------------------------------
// The context's list and queue.

CEmitter* EmitterCreate(IEmitterNotify* notify) {
    return MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, CEmitter)(notify);
}

void EmitterList(CEmitter* emitter) {
    if (emitter->m_listed)
        return;
    emitter->m_listed = true;
    emitter->AddRef();  // the context's
    State().emitters.Add(emitter);
}

// The caller has already taken the emitter out of the list. Submixes go first because Release may
// delete the emitter, after which no member may be touched.
void CEmitter::Unlist() {
    m_listed = false;
    ReleaseSubMixes();
    Release();
}

void EmittersUpdate(uint64_t listenerEnvironment) {
    TFArray<CEmitter*>& emitters = State().emitters;
    for (uint32_t i = 0; i < emitters.Count();) {
        CEmitter* emitter = emitters[i];
        // One reference left means only the list still holds the emitter. Creation gives 1,
        // listing 2, and the owner's Release 1 again, so the next update drops it here.
        if (emitter->GetRefCount() < 2) {
            emitters.RemoveAt(i);
            emitter->Unlist();
            // The index stays put, since another emitter now occupies this slot.
            continue;
        }
        emitter->Update(listenerEnvironment);
        ++i;
    }
}

void EmittersRefreshPositions() {
    for (CEmitter* emitter : State().emitters)
        emitter->RefreshPositions();
}

void EmittersShutdown() {
    TFArray<CEmitter*>& emitters = State().emitters;
    while (emitters.Count()) {
        CEmitter* emitter = emitters[emitters.Count() - 1];
        emitters.RemoveAt(emitters.Count() - 1);
        emitter->Unlist();
    }
    State().queue.SetCount(0);
}

uint32_t EmitterCount() {
    return State().emitters.Count();
}

// The queued flag keeps a submix from being in the queue twice, so Update may ask on every frame.
void OcclusionQueue(CEmitterSubMix* subMix) {
    if (subMix->queued)
        return;
    subMix->queued = true;
    State().queue.Add(subMix);
}

void OcclusionDequeue(CEmitterSubMix* subMix) {
    if (!subMix->queued)
        return;
    subMix->queued = false;
    TFArray<CEmitterSubMix*>& queue = State().queue;
    for (uint32_t i = 0; i < queue.Count(); ++i) {
        if (queue[i] == subMix) {
            queue.RemoveAt(i);
            return;
        }
    }
}

uint32_t OcclusionQueueCount() {
    return State().queue.Count();
}

// Sends at most one ray per call. Submixes nearer than the minimum distance are dropped from the
// front without a ray until one far enough is found.
void OcclusionServeRay(IContextNotify* observer, const float* player, float worldScale) {
    TFArray<CEmitterSubMix*>& queue = State().queue;
    while (queue.Count()) {
        CEmitterSubMix* subMix = queue[0];
        if (subMix->distance < OCCLUSION_MIN_DISTANCE) {
            OcclusionDequeue(subMix);
            continue;
        }
        const float* jitter = JITTER[subMix->occlusion.jitter % OCCLUSION_WINDOW];
        const float scale = worldScale > 0.0f ? worldScale : 1.0f;
        float from[3], to[3];
        for (int i = 0; i < 3; ++i) {
            // Dividing by the scale turns metres into world units: at a scale of 0.01, 0.6 becomes
            // 60. Both ends get the same offset, so the ray shifts sideways but keeps its
            // direction.
            from[i] = player[i] + jitter[i] / scale;
            to[i] = subMix->tracker.position[i] + jitter[i] / scale;
        }
        bool answered = false;
        const ReverbRayResult result = AskRay(observer, from, to, &answered);
        // The submix leaves the queue whether or not the ray was answered. After no answer its
        // jitter index has not moved, so when Update queues it again the same offset is tried.
        OcclusionDequeue(subMix);
        if (answered) {
            subMix->SetResult(result);
            ReverbPutRayResult(result);
        }
        return;
    }
}

// Serves the reverb's own requests, one per call. An unanswered request is not reported back.
void ReverbServeRay(IContextNotify* observer) {
    ReverbRayRequest request;
    if (!ReverbTakeRayRequest(&request))
        return;
    bool answered = false;
    const ReverbRayResult result = AskRay(observer, request.start, request.end, &answered);
    if (answered)
        ReverbPutRayResult(result);
}

}  // namespace Audio
