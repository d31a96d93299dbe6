// The kit's built-in effects that keep state between blocks: chorus, echo
// and the reverb. Each owns its lines, allocated once when the unit is made,
// so that processing never allocates.

#include "Kits/Audio/AudioKitDsp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace AudioKit {

namespace {

constexpr uint32_t ECHO_MAX_FRAMES = KIT_RATE * 2;               // 2 s
constexpr uint32_t CHORUS_MAX_FRAMES = KIT_RATE / 10;            // 100 ms
// The delays are clamped to 0.3 s and 0.1 s, together 19,200 frames, which fits this ring of
// 19,264.
constexpr uint32_t REVERB_PRE_FRAMES = KIT_RATE * 4 / 10 + 64;   // reflections + reverb delay
constexpr uint32_t REVERB_LINES = 4;
constexpr uint32_t REVERB_LINE_MAX = 8192;
constexpr uint32_t REVERB_BASE_LENGTH[REVERB_LINES] = {1433, 1601, 1867, 2053};

// A ring of stereo frames used by both echo and chorus; pos is the next frame to write, and phase
// moves only in the chorus.
struct DelayWork {
    float* line;  // frames x 2
    uint32_t frames;
    uint32_t pos;
    float phase;
};

// A mono pre-delay ring feeds four feedback lines. The whole struct is cleared with memset, so it
// must stay plain data, and silent has to be set to true again after each full clear.
struct ReverbWork {
    float pre[REVERB_PRE_FRAMES];
    uint32_t prePos;
    float lines[REVERB_LINES][REVERB_LINE_MAX];
    uint32_t pos[REVERB_LINES];
    float damp[REVERB_LINES];
    float lowHf, lowLf;
    uint32_t quietFrames;  // frames since the last non-zero input
    bool silent;  // every line holds zeros
};

// 2,000 millibels are a factor of ten, so -2000 gives 0.1. At -10000 and below the gain is exactly
// 0, which the reverb tests for to switch itself off.
float MillibelsToGain(float millibels) {
    return millibels <= -10000.0f ? 0.0f : std::pow(10.0f, millibels / 2000.0f);
}

// Gives k for the low-pass step y += k * (x - y); 5,000 Hz at 48 kHz gives about 0.48.
float OnePole(float hz) {
    return 1.0f - std::exp(-2.0f * float(M_PI) * std::clamp(hz, 10.0f, 22000.0f) / KIT_RATE);
}

DelayWork* NewDelay(uint32_t frames) {
    auto* work = static_cast<DelayWork*>(KitAlloc(sizeof(DelayWork), KIT_MEMORY_OTHER));
    if (!work)
        return nullptr;
    work->line = static_cast<float*>(KitAlloc(sizeof(float) * frames * KIT_OUT_CHANNELS, KIT_MEMORY_OTHER));
    if (!work->line) {
        KitFree(work);
        return nullptr;
    }
    std::memset(work->line, 0, sizeof(float) * frames * KIT_OUT_CHANNELS);
    work->frames = frames;
    work->pos = 0;
    work->phase = 0.0f;
    return work;
}

void ProcessEcho(Dsp* dsp, float* buffer, uint32_t frames) {
    auto* w = static_cast<DelayWork*>(dsp->work);
    // The default 500 ms becomes 24,000 frames. The limits keep the read frame apart from the one
    // being written, and hold longer delays at 95,999 frames.
    const uint32_t delay =
        std::clamp<uint32_t>(uint32_t(std::max(dsp->params[0], 0.0f) * (KIT_RATE / 1000.0f)), 1, w->frames - 1);
    const float decay = std::clamp(dsp->params[1], 0.0f, 1.0f);
    const float dry = dsp->params[3], wet = dsp->params[4];
    for (uint32_t n = 0; n < frames; ++n) {
        const uint32_t read = (w->pos + w->frames - delay) % w->frames;
        for (uint32_t ch = 0; ch < KIT_OUT_CHANNELS; ++ch) {
            float& x = buffer[n * KIT_OUT_CHANNELS + ch];
            const float echo = w->line[read * KIT_OUT_CHANNELS + ch];
            // Has to come before x is overwritten, as the line stores the dry input. With a decay
            // of 0.5 the repeats come back at 1, 0.5, 0.25 and so on; with 1 they don't fade.
            w->line[w->pos * KIT_OUT_CHANNELS + ch] = x + echo * decay;
            x = x * dry + echo * wet;
        }
        w->pos = (w->pos + 1) % w->frames;
    }
}

void ProcessChorus(Dsp* dsp, float* buffer, uint32_t frames) {
    auto* w = static_cast<DelayWork*>(dsp->work);
    const float dry = dsp->params[0], wet = dsp->params[1];
    const float delay = std::clamp(dsp->params[2], 0.1f, 90.0f) * (KIT_RATE / 1000.0f);
    const float rate = std::clamp(dsp->params[3], 0.0f, 20.0f);
    // With the defaults the delay is 1,920 frames and the depth 28.8, so the read point swings
    // between about 1,891 and 1,949 frames back.
    const float depth = std::clamp(dsp->params[4], 0.0f, 1.0f) * delay * 0.5f;
    const float step = 2.0f * float(M_PI) * rate / KIT_RATE;
    for (uint32_t n = 0; n < frames; ++n) {
        for (uint32_t ch = 0; ch < KIT_OUT_CHANNELS; ++ch)
            w->line[w->pos * KIT_OUT_CHANNELS + ch] = buffer[n * KIT_OUT_CHANNELS + ch];
        for (uint32_t ch = 0; ch < KIT_OUT_CHANNELS; ++ch) {
            // The right side's sweep runs a quarter turn behind the left's.
            const float sweep = std::sin(w->phase + float(ch) * float(M_PI) * 0.5f);
            const float back = std::clamp(delay + depth * sweep, 1.0f, float(w->frames - 2));
            // Adding the ring's length keeps the value positive for the unsigned conversion. In a
            // ring of 4,800 with pos 0 and back 1,920.5, at is 2,879.5: the result lies halfway
            // between frames 2,879 and 2,880.
            const float at = float(w->pos) + float(w->frames) - back;
            const uint32_t i0 = uint32_t(at) % w->frames;
            const uint32_t i1 = (i0 + 1) % w->frames;
            const float t = at - std::floor(at);
            const float a = w->line[i0 * KIT_OUT_CHANNELS + ch], b = w->line[i1 * KIT_OUT_CHANNELS + ch];
            float& x = buffer[n * KIT_OUT_CHANNELS + ch];
            x = x * dry + (a + (b - a) * t) * wet;
        }
        w->phase += step;
        // One subtraction is enough, since a step is at most 2 pi x 20 / 48,000.
        if (w->phase > 2.0f * float(M_PI))
            w->phase -= 2.0f * float(M_PI);
        w->pos = (w->pos + 1) % w->frames;
    }
}

}  // namespace

// Sets the defaults along with the memory and returns false only when an allocation fails; types
// without work succeed with a null pointer. An earlier work pointer is overwritten, not freed, so
// call it once for a new unit.
bool KitDspAllocWork(Dsp* dsp) {
    dsp->work = nullptr;
    switch (dsp->type) {
        case KIT_DSP_ECHO:
            dsp->params[0] = 500.0f;  // delay, ms
            dsp->params[1] = 0.5f;    // decay
            dsp->params[3] = 1.0f;    // dry
            dsp->params[4] = 1.0f;    // wet
            dsp->work = NewDelay(ECHO_MAX_FRAMES);
            return dsp->work != nullptr;
        case KIT_DSP_CHORUS:
            dsp->params[0] = 0.5f;    // dry
            dsp->params[1] = 0.5f;    // wet
            dsp->params[2] = 40.0f;   // delay, ms
            dsp->params[3] = 0.8f;    // sweep rate, Hz
            dsp->params[4] = 0.03f;   // sweep depth, fraction of the delay
            dsp->work = NewDelay(CHORUS_MAX_FRAMES);
            return dsp->work != nullptr;
        case KIT_DSP_SFX_REVERB: {
            auto* work = static_cast<ReverbWork*>(KitAlloc(sizeof(ReverbWork), KIT_MEMORY_OTHER));
            if (!work)
                return false;
            std::memset(work, 0, sizeof(ReverbWork));
            work->silent = true;
            dsp->work = work;
            return true;
        }
        default:
            return true;
    }
}

void KitDspFreeWork(Dsp* dsp) {
    if (!dsp->work)
        return;
    // The line is reached through the work struct, so it must be freed first.
    if (dsp->type == KIT_DSP_ECHO || dsp->type == KIT_DSP_CHORUS)
        KitFree(static_cast<DelayWork*>(dsp->work)->line);
    KitFree(dsp->work);
    dsp->work = nullptr;
}

// Works in place on interleaved stereo. False means that the buffer was left untouched, because
// the unit has no work or its type isn't handled here.
bool KitDspProcessBuiltIn(Dsp* dsp, float* buffer, uint32_t frames, const ReverbProperties& reverb) {
    if (!dsp->work)
        return false;
    switch (dsp->type) {
        case KIT_DSP_ECHO:
            ProcessEcho(dsp, buffer, frames);
            return true;
        case KIT_DSP_CHORUS:
            ProcessChorus(dsp, buffer, frames);
            return true;
        case KIT_DSP_SFX_REVERB: {
            // In a chain the unit adds its tail to the signal.
            float wet[KIT_MIX_BLOCK * KIT_OUT_CHANNELS];
            for (uint32_t done = 0; done < frames;) {
                // The wet buffer holds one mix block, so 600 frames go through as 256, 256 and 88.
                const uint32_t n = std::min(frames - done, KIT_MIX_BLOCK);
                KitReverbProcess(dsp, buffer + done * KIT_OUT_CHANNELS, wet, n, reverb);
                for (uint32_t i = 0; i < n * KIT_OUT_CHANNELS; ++i)
                    buffer[done * KIT_OUT_CHANNELS + i] += wet[i];
                done += n;
            }
            return true;
        }
        default:
            return false;
    }
}

// Writes the reverb alone, without the dry signal. The input is mixed to mono, filtered and put
// into the pre-delay ring; an early tap goes straight to the output and a later one feeds the four
// lines. The output is cleared before the input is read, so the two buffers must not overlap.
void KitReverbProcess(Dsp* dsp, const float* in, float* out, uint32_t frames, const ReverbProperties& p) {
    auto* w = static_cast<ReverbWork*>(dsp->work);
    std::memset(out, 0, sizeof(float) * frames * KIT_OUT_CHANNELS);
    const float roomGain = MillibelsToGain(float(p.room));
    bool quiet = true;
    for (uint32_t i = 0; i < frames * KIT_OUT_CHANNELS && quiet; ++i)
        quiet = in[i] == 0.0f;
    if (!w || roomGain == 0.0f || (quiet && w->silent)) {
        if (w && roomGain == 0.0f && !w->silent) {
            // Switched off: the tail goes, so that a later preset starts clean.
            std::memset(w, 0, sizeof(ReverbWork));
            w->silent = true;
        }
        return;
    }
    w->silent = false;
    w->quietFrames = quiet ? w->quietFrames + frames : 0;
    // Positive values are cut to 0, so these filters can only lower the highs and lows.
    const float hfGain = MillibelsToGain(float(std::min(p.roomHf, 0)));
    const float lfGain = MillibelsToGain(float(std::min(p.roomLf, 0)));
    const float reflectionsGain = MillibelsToGain(float(p.reflections));
    const float reverbGain = MillibelsToGain(float(p.reverb));
    const float kHf = OnePole(p.hfReference), kLf = OnePole(p.lfReference);
    const uint32_t reflectionsDelay =
        std::min(uint32_t(std::clamp(p.reflectionsDelay, 0.0f, 0.3f) * KIT_RATE), REVERB_PRE_FRAMES - 1);
    const uint32_t lateDelay = std::min(
        reflectionsDelay + uint32_t(std::clamp(p.reverbDelay, 0.0f, 0.1f) * KIT_RATE), REVERB_PRE_FRAMES - 1);
    const float decay = std::clamp(p.decayTime, 0.1f, 20.0f);
    const float damping = std::clamp(p.decayHfRatio, 0.1f, 1.0f);
    const float diffusion = std::clamp(p.diffusion, 0.0f, 100.0f) / 100.0f;
    const float size = 0.5f + std::clamp(p.density, 0.0f, 100.0f) / 100.0f;
    uint32_t length[REVERB_LINES];
    float feedback[REVERB_LINES];
    for (uint32_t i = 0; i < REVERB_LINES; ++i) {
        // Density scales the lines by 0.5 to 1.5; the longest is then 3,079 frames, well inside
        // its array.
        length[i] = std::clamp<uint32_t>(uint32_t(float(REVERB_BASE_LENGTH[i]) * size), 64, REVERB_LINE_MAX);
        // A lower density can shorten a line to below its current position.
        if (w->pos[i] >= length[i])
            w->pos[i] = 0;
        // Makes the level fall by 60 dB over the decay time, whatever the line's length. A line of
        // 2,149 frames with a decay of 1 s gets about 0.734 per pass, and some 22 passes a second
        // bring it to 0.001.
        feedback[i] = std::pow(10.0f, -3.0f * float(length[i]) / (decay * KIT_RATE));
    }
    float energy = 0.0f;
    for (uint32_t n = 0; n < frames; ++n) {
        float x = 0.5f * (in[n * KIT_OUT_CHANNELS] + in[n * KIT_OUT_CHANNELS + 1]);
        w->lowHf += kHf * (x - w->lowHf);
        x = w->lowHf + hfGain * (x - w->lowHf);
        w->lowLf += kLf * (x - w->lowLf);
        x = lfGain * w->lowLf + (x - w->lowLf);
        w->pre[w->prePos] = x;
        // Read after the write above, so a delay of 0 gives the current sample.
        const float early = w->pre[(w->prePos + REVERB_PRE_FRAMES - reflectionsDelay) % REVERB_PRE_FRAMES];
        const float late = w->pre[(w->prePos + REVERB_PRE_FRAMES - lateDelay) % REVERB_PRE_FRAMES];
        w->prePos = (w->prePos + 1) % REVERB_PRE_FRAMES;
        float o[REVERB_LINES];
        for (uint32_t i = 0; i < REVERB_LINES; ++i) {
            const float raw = w->lines[i][w->pos[i]];
            // A damping of 1 passes the line's output unchanged; smaller values take more of the
            // highs away on each pass.
            w->damp[i] += damping * (raw - w->damp[i]);
            o[i] = w->damp[i] * feedback[i];
        }
        // Mixing matrix: (1 - d) I + d H / 2, with H the 4 x 4 Hadamard
        // matrix; its norm is at most 1, so the loop decays for feedback < 1.
        const float h[REVERB_LINES] = {
            0.5f * (o[0] + o[1] + o[2] + o[3]), 0.5f * (o[0] - o[1] + o[2] - o[3]),
            0.5f * (o[0] + o[1] - o[2] - o[3]), 0.5f * (o[0] - o[1] - o[2] + o[3])};
        for (uint32_t i = 0; i < REVERB_LINES; ++i) {
            const float y = (1.0f - diffusion) * o[i] + diffusion * h[i] + late;
            // An infinite or NaN value would circulate in the loop for good, so it is stored as 0.
            w->lines[i][w->pos[i]] = std::isfinite(y) ? y : 0.0f;
            energy += std::fabs(y);
            w->pos[i] = (w->pos[i] + 1) % length[i];
        }
        const float left = 0.5f * (o[0] + o[2]) * reverbGain + early * reflectionsGain;
        const float right = 0.5f * (o[1] + o[3]) * reverbGain + early * reflectionsGain;
        out[n * KIT_OUT_CHANNELS] = left * roomGain;
        out[n * KIT_OUT_CHANNELS + 1] = right * roomGain;
    }
    // The input must have been quiet for longer than the pre-delay, otherwise sound still waiting
    // in that ring would be lost. Once silent is set, further quiet blocks return early at the
    // top.
    if (w->quietFrames > REVERB_PRE_FRAMES && energy < 1e-9f) {
        std::memset(w->lines, 0, sizeof(w->lines));
        std::memset(w->pre, 0, sizeof(w->pre));
        std::memset(w->damp, 0, sizeof(w->damp));
        w->silent = true;
    }
}

}  // namespace AudioKit
