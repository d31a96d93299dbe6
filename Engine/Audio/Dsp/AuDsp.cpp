/*
 * Keeps the live effects in one process-wide table in which the slot index is the effect's id, so
 * that the kit's mixer can reach an effect by number. DspCreate fills a slot, makes the kit unit
 * and initialises the effect, and DspDestroy undoes these steps. Both hold the table lock
 * throughout, as DspProcessById does, so the mixer does not meet a half-built or freed effect.
 */
#include "Engine/Audio/Dsp/AuDsp.h"

#include "Engine/Audio/Dsp/AuDspEnvEcho.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"

#include <cstring>

namespace Audio {

namespace {

constexpr uint32_t AUDIO_MEM_CATEGORY = 29;
constexpr uint32_t TABLE_RESERVE = 256;

struct EffectTable {
    CCritSect lock;
    TFArray<CDsp*> effects;
};

EffectTable& Table() {
    static EffectTable s_table;
    return s_table;
}

CDsp* NewEffect(uint32_t type) {
    switch (type) {
        case DSP_VOICE:
            return MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, CDspVoice)();
        case DSP_ENV_ECHO:
            return MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, CDspEnvEcho)();
        case DSP_NOISE:
            return MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, CDspNoise)();
        default:
            return MEM_NEW(MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, CDsp)();
    }
}

}  // namespace

CDsp::CDsp() {
    for (AuRamp& param : m_params)
        param.Init(1.0f);
}

// An effect made outside DspCreate, which sets the type, or deleted with its kit unit still held
// trips these checks.
CDsp::~CDsp() {
    ASSERTMSG(m_type != NUM_DSP_TYPES, "m_type != NUM_DSP_TYPES");
    ASSERTMSG(!m_dsp, "!m_dsp");
}

void CDsp::Process(const float* in, float* out, uint32_t count, int inChannels, int outChannels) {
    // On a mismatch out is left as it was. The buffers must not overlap, because memcpy does the
    // copy.
    if (inChannels == outChannels && inChannels > 0)
        std::memcpy(out, in, sizeof(float) * count * uint32_t(outChannels));
}

void CDsp::Apply() {
    IDevice* device = AudioDevice();
    for (uint32_t i = 0; i < DSP_PARAM_COUNT; ++i)
        device->SetDspParameter(m_dsp, int(i), m_params[i].current);
}

CDsp* DspCreate(uint32_t type, uintptr_t owner) {
    EffectTable& table = Table();
    CCritSectLock lock(table.lock);
    if (table.effects.Capacity() < TABLE_RESERVE)
        table.effects.SetCapacity(TABLE_RESERVE, table.effects.Count());
    AudioDeviceSetEffectProcessor(DspProcessById);
    CDsp* effect = NewEffect(type);
    int id = DSP_INVALID_ID;
    // The first empty slot wins: with ids 0, 1 and 2 in use, destroying 1 makes the next effect 1
    // again. Slots are emptied and not removed, since a removal would shift the ids behind it.
    for (uint32_t i = 0; i < table.effects.Count(); ++i) {
        if (!table.effects[i]) {
            id = int(i);
            break;
        }
    }
    if (id == DSP_INVALID_ID) {
        id = int(table.effects.Count());
        table.effects.Add(nullptr);
    }
    ASSERTMSG(id != DSP_INVALID_ID, "id != DSP_INVALID_ID");
    table.effects[uint32_t(id)] = effect;
    effect->m_owner = owner;
    effect->m_type = type;
    effect->m_id = id;
    AudioDevice()->CreateDsp(&effect->m_dsp, type, id);
    // Init comes after the id is set, because the noise generator mixes m_id into its seed.
    effect->Init();
    return effect;
}

void DspDestroy(CDsp* effect) {
    if (!effect)
        return;
    EffectTable& table = Table();
    CCritSectLock lock(table.lock);
    if (effect->m_id >= 0 && uint32_t(effect->m_id) < table.effects.Count())
        table.effects[uint32_t(effect->m_id)] = nullptr;
    if (effect->m_dsp) {
        AudioDevice()->ReleaseDsp(effect->m_dsp);
        effect->m_dsp = nullptr;
    }
    // Called here because a virtual call from the base destructor would no longer reach the
    // derived override.
    effect->ReleaseResources();
    MemDelete(effect);
}

void DspSetParameter(CDsp* effect, uint32_t index, float target, float seconds) {
    ASSERT(index < DSP_PARAM_COUNT);
    effect->m_params[index].Start(target, seconds);
}

float DspGetParameter(const CDsp* effect, uint32_t index) {
    ASSERT(index < DSP_PARAM_COUNT);
    return effect->m_params[index].current;
}

void DspUpdate(CDsp* effect) {
    const float seconds = AudioFrameTime();
    for (AuRamp& param : effect->m_params)
        param.Advance(seconds);
    effect->Apply();
}

CDsp* DspLookup(int id) {
    EffectTable& table = Table();
    CCritSectLock lock(table.lock);
    if (id < 0 || uint32_t(id) >= table.effects.Count())
        return nullptr;
    return table.effects[uint32_t(id)];
}

int DspProcessById(int id, const float* in, float* out, uint32_t frames, int inChannels, int outChannels) {
    // Held while the effect runs, so DspDestroy waits for the block to end. DspLookup takes the
    // same lock again on this thread, so the lock has to be re-entrant. An unknown id leaves out
    // untouched and still returns 0.
    CCritSectLock lock(Table().lock);
    if (CDsp* effect = DspLookup(id))
        effect->Process(in, out, frames, inChannels, outChannels);
    return 0;
}

uint32_t DspCountForTest() {
    EffectTable& table = Table();
    CCritSectLock lock(table.lock);
    uint32_t count = 0;
    for (uint32_t i = 0; i < table.effects.Count(); ++i)
        count += table.effects[i] != nullptr;
    return count;
}

}  // namespace Audio
