#pragma once
// Effects: one DSP unit on a channel or in the kit's DSP network, with
// sixteen ramped parameters. Types below 128 wrap a kit unit; the voice
// follower, the cross-faded echo and the noise generator compute their
// samples themselves inside the kit's mixer, looked up by id in the effect
// table under its lock.

#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuUtil.h"

namespace Audio {

enum : uint32_t {
    DSP_VOICE = 128,
    DSP_ENV_ECHO = 129,
    DSP_NOISE = 130,
    NUM_DSP_TYPES = 131,
};
constexpr int DSP_INVALID_ID = -1;
constexpr uint32_t DSP_PARAM_COUNT = 16;

class IDspCallback {
public:
    // The effect's samples: count frames of interleaved floats.
    virtual void Process(const float* in, float* out, uint32_t count, int inChannels, int outChannels) = 0;
    virtual ~IDspCallback() = default;
};

class CDsp : public IDspCallback {
public:
    CDsp();
    ~CDsp() override;
    // Base: copies the input when the channel counts match.
    void Process(const float* in, float* out, uint32_t count, int inChannels, int outChannels) override;
    virtual void ReleaseResources() {}
    virtual void Init() {}
    // Hands the parameters to the kit unit.
    virtual void Apply();

    uintptr_t m_owner = 0;
    HDsp m_dsp = nullptr;
    AuRamp m_params[DSP_PARAM_COUNT];
    uint32_t m_type = NUM_DSP_TYPES;
    int m_id = DSP_INVALID_ID;
};

CDsp* DspCreate(uint32_t type, uintptr_t owner);
void DspDestroy(CDsp* effect);
void DspSetParameter(CDsp* effect, uint32_t index, float target, float seconds);
float DspGetParameter(const CDsp* effect, uint32_t index);
// Advances the ramps by the frame time, then applies them.
void DspUpdate(CDsp* effect);
// The effect of an id, or null; the caller holds the table lock.
CDsp* DspLookup(int id);
// Runs the effect of an id under the table lock (the kit's read callback).
int DspProcessById(int id, const float* in, float* out, uint32_t frames, int inChannels, int outChannels);
// Test support: effects alive in the table.
uint32_t DspCountForTest();

}  // namespace Audio
