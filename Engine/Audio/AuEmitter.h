#pragma once
// Emitters: sound sources in the world. For every pair of output buss and
// attachment point its sounds use, an emitter keeps a sub-mix: a device
// channel group placed at the attachment's position, with its distance to
// the player and its occlusion brought up to date every pass. The context
// holds the emitter list and the occlusion queue; one ray per two interface
// frames serves the queue.

#include "Engine/Audio/AuReverb.h"
#include "Engine/Audio/AuSound.h"

#include "Core/Basics/Ref.h"

namespace Audio {

class IContextNotify;

constexpr float OCCLUSION_BLOCKED = 0.88f;
constexpr float OCCLUSION_SAME_ENVIRONMENT = 0.65f;
constexpr uint32_t OCCLUSION_WINDOW = 8;
constexpr float OCCLUSION_RAMP_SECONDS = 0.25f;
constexpr float OCCLUSION_REQUERY_SECONDS = 0.5f;
constexpr float SUBMIX_LINGER_SECONDS = 10.0f;
constexpr float OCCLUSION_MIN_DISTANCE = 2.5f;

// The model's attachment points, as an emitter sees them.
class IEmitterNotify {
public:
    virtual void GetAttachmentPosition(uint64_t attachment, float* out) = 0;

protected:
    ~IEmitterNotify() = default;
};

class IEmitter : public IRefCount {
public:
    virtual void ClearNotify() = 0;
    virtual int GetBlendFlag() = 0;
    // Null out: nothing written, null returned.
    virtual float* GetForward(float* out) = 0;
    virtual void GetPosition(float* out) = 0;
    virtual void SetBlendFlag(int flag) = 0;
    virtual void SetForward(const float* forward) = 0;
    virtual void SetPosition(const float* position) = 0;
    virtual void SetPoolType(uint64_t poolType) = 0;
};

struct OcclusionState {
    ReverbRayResult result = {};
    bool newResult = false;
    bool firstResult = true;
    AuRamp ramp;
    uint32_t jitter = 0;
    uint32_t blocked = 0;
    uint32_t samples = 0;
    AuTimer requery;
    bool changed = false;

    void Reset();
    // Takes in a delivered result against the listener's environment.
    void TakeIn(uint64_t listenerEnvironment);
};

class CEmitter;

struct CEmitterSubMix : public TObjectMemory<CEmitterSubMix> {
    uint64_t buss = 0;
    uint64_t bone = 0;
    uint32_t hash = 0;
    CEmitter* emitter = nullptr;
    HChannelGroup group = nullptr;
    AuTimer linger;
    AuVelocityTracker tracker;
    float distance = 0.0f;
    int active = 0;
    bool queued = false;
    OcclusionState occlusion;

    void Update(uint64_t listenerEnvironment);
    void SetResult(const ReverbRayResult& result);
};

uint32_t SubMixHash(uint64_t buss, uint64_t bone);

class CEmitter final : public IEmitter, public ISoundEmitter, public TObjectMemory<CEmitter> {
public:
    explicit CEmitter(IEmitterNotify* notify);
    ~CEmitter();
    // IRefCount (both bases).
    void Release() override;
    void AddRef() override;
    uint32_t GetRefCount() const override { return m_refCount.count; }
    // IEmitter.
    void ClearNotify() override { m_notify = nullptr; }
    int GetBlendFlag() override { return m_blend; }
    float* GetForward(float* out) override;
    void GetPosition(float* out) override;
    void SetBlendFlag(int flag) override;
    void SetForward(const float* forward) override;
    void SetPosition(const float* position) override;
    void SetPoolType(uint64_t poolType) override;
    // ISoundEmitter.
    uint64_t GetToken() override { return m_poolKey; }
    float GetValue() override { return m_blendRamp.current; }
    HChannelGroup GetSubMixGroup(uint64_t buss, uint64_t bone) override;
    float GetSubMixDistance(uint64_t buss, uint64_t bone) override;
    float GetSubMixOcclusion(uint64_t buss, uint64_t bone) override;
    void GetSubMixPosition(uint64_t buss, uint64_t bone, float* out) override;

    CEmitterSubMix* FindOrCreateSubMix(uint64_t buss, uint64_t bone);
    CEmitterSubMix* FindSubMix(uint64_t buss, uint64_t bone);
    void Update(uint64_t listenerEnvironment);
    void RefreshPositions();
    void ReleaseSubMixes();
    uint32_t SubMixCount() const { return m_subMixes.Count(); }
    // Leaves the context's list: the sub-mixes go, then its reference.
    void Unlist();

private:
    friend void EmitterList(CEmitter* emitter);

    RefCount m_refCount;
    float m_forward[3] = {1, 0, 0};
    float m_position[3] = {};
    int m_blend = 0;
    int m_blendChanged = 0;
    TFArray<CEmitterSubMix*> m_subMixes;
    IEmitterNotify* m_notify = nullptr;
    AuRamp m_blendRamp;
    uint64_t m_poolKey;
    bool m_listed = false;
};

// The context's emitter list and occlusion queue (context lock held).
// A new emitter holds its owner's reference only; the first script bound to
// it puts it in the list, which holds one more until only it is left.
CEmitter* EmitterCreate(IEmitterNotify* notify);
void EmitterList(CEmitter* emitter);
void EmittersUpdate(uint64_t listenerEnvironment);
void EmittersRefreshPositions();
void EmittersShutdown();
uint32_t EmitterCount();
void OcclusionQueue(CEmitterSubMix* subMix);
void OcclusionDequeue(CEmitterSubMix* subMix);
uint32_t OcclusionQueueCount();
// Interface thread: casts the ray of the first queued sub-mix at 2.5 m or
// more (nearer ones leave the queue) and delivers its result.
void OcclusionServeRay(IContextNotify* observer, const float* player, float worldScale);
// Interface thread: answers the reverb grid's next sample ray.
void ReverbServeRay(IContextNotify* observer);

}  // namespace Audio
