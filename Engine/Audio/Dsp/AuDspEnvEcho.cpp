/*
 * Computes the samples of three effects: a follower that passes the signal on and publishes its
 * level as parameter 0, an echo, and noise in three colours. Init prepares the state that Process
 * then carries from block to block. The echo is split in two: Apply times the cross-fade and
 * requests a new write position, and the next Process call makes the move.
 */
#include "Engine/Audio/Dsp/AuDspEnvEcho.h"

#include "Core/Platform/Common/Mem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Audio {

namespace {

constexpr float DSP_RATE = 48000.0f;
constexpr float ECHO_FADE_SECONDS = 0.5f;
constexpr uint32_t ECHO_LINE_CATEGORY = 5;

}  // namespace

// ---------------------------------------------------------------------------
// Voice level follower.

void CDspVoice::Process(const float* in, float* out, uint32_t count, int inChannels, int outChannels) {
    if (inChannels != outChannels || outChannels <= 0)
        return;
    std::memcpy(out, in, sizeof(float) * count * uint32_t(outChannels));
    // An empty block would divide by zero below.
    if (!count)
        return;
    float sum = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
        sum += std::fabs(in[i]);
    const float mean = sum / float(count);
    const float d = float(count) / DSP_RATE;
    // The level chases 1.2 times the mean with a step that is itself eased: it grows by 1.65 d a
    // block up to 2.65 d, and shrinks by 0.6 d down to -1.6 d. For 256 frames d is about 0.0053,
    // so the level rises by at most 0.014 a block and falls by at most 0.0085.
    if (m_level < 1.2f * mean) {
        m_velocity = std::min(m_velocity + 1.65f * d, 2.65f * d);
    } else {
        m_velocity = std::max(m_velocity - 0.6f * d, -1.6f * d);
    }
    m_level = std::clamp(m_level + m_velocity, 0.0f, 1.0f);
    m_params[0].Start(m_level, 0.0f);
}

void CDspVoice::ReleaseResources() {
    m_params[0].Start(0.0f, 0.0f);
}

void CDspVoice::Init() {
    m_params[0].Start(0.0f, 0.0f);
    m_level = 0.0f;
    m_velocity = 0.0f;
}

// ---------------------------------------------------------------------------
// Cross-faded echo: 0 dry, 1 wet, 2 delay (s), 3 feedback.

CDspEnvEcho::~CDspEnvEcho() {
    ReleaseResources();
}

void CDspEnvEcho::Init() {
    for (float*& line : m_lines)
        line = static_cast<float*>(MEM_ALLOC_ZERO(MEM_ARENA_DEFAULT, ECHO_LINE_FLOATS * sizeof(float), ECHO_LINE_CATEGORY));
    m_size = ECHO_LINE_FLOATS;
    m_read = 0;
    m_write[0] = m_write[1] = 0;
    // Both lines take their position in the first Process call, so a delay set before that call
    // counts at once.
    m_resync[0] = m_resync[1] = true;
    m_fade.Init(0.0f);
    m_fade.Start(1.0f, ECHO_FADE_SECONDS);
    m_params[0].Start(1.0f, 0.0f);
    m_params[1].Start(0.5f, 0.0f);
    m_params[2].Start(0.25f, 0.0f);
    m_params[3].Start(0.3f, 0.0f);
}

void CDspEnvEcho::ReleaseResources() {
    for (float*& line : m_lines) {
        MemFree(line);
        // DspDestroy releases the lines and the destructor does so again; the null keeps a line
        // from being freed twice.
        line = nullptr;
    }
}

void CDspEnvEcho::Process(const float* in, float* out, uint32_t count, int inChannels, int outChannels) {
    if (inChannels != outChannels || outChannels <= 0 || !m_lines[0] || !m_lines[1])
        return;
    const uint32_t channels = uint32_t(outChannels);
    // With many output channels a long delay would reach past the line,
    // where the modulo gives a wrong delay: it stops short of the end.
    const float seconds = std::max(m_params[2].current, 0.0f);
    // Counted in interleaved floats: 0.25 s of stereo is 24,000. One second in 8 channels would be
    // 384,000 and stops at 287,992.
    const uint32_t delay =
        uint32_t(std::min(double(seconds) * DSP_RATE * channels, double(m_size - channels)));
    for (uint32_t i = 0; i < 2; ++i) {
        if (m_resync[i]) {
            // The delay is used only here, so a changed delay waits for the next resync of a line.
            m_write[i] = (m_read + delay) % m_size;
            m_resync[i] = false;
        }
    }
    const float dry = m_params[0].current, wet = m_params[1].current, feedback = m_params[3].current;
    const float g = m_fade.current;
    float* a = m_lines[0];
    float* b = m_lines[1];
    const uint32_t samples = count * channels;
    for (uint32_t n = 0; n < samples; ++n) {
        const float s = in[n];
        const uint32_t previous = m_read;
        m_read = (m_read + 1) % m_size;
        const float w = a[m_read] + b[m_read];
        // A cell is cleared once read. Otherwise, after a write position has jumped, old samples
        // in the skipped cells would sound again a lap later.
        a[previous] = 0.0f;
        b[previous] = 0.0f;
        const float x = feedback * w + s;
        m_write[0] = (m_write[0] + 1) % m_size;
        // The two weights add up to 1, so while both lines have the same delay the echo keeps its
        // level wherever the fade stands.
        a[m_write[0]] = g * x;
        m_write[1] = (m_write[1] + 1) % m_size;
        b[m_write[1]] = (1.0f - g) * x;
        out[n] = dry * s + wet * w;
    }
}

void CDspEnvEcho::Apply() {
    m_fade.Advance(AudioFrameTime());
    if (!m_fade.timer.Done())
        return;
    if (m_fade.current != 0.0f) {
        m_fade.Start(0.0f, ECHO_FADE_SECONDS);
        m_resync[1] = true;
    } else {
        m_fade.Start(1.0f, ECHO_FADE_SECONDS);
        m_resync[0] = true;
    }
}

// ---------------------------------------------------------------------------
// Noise: 0 white, 1 pink, 2 brown.

float CDspNoise::Raw() {
    m_state = m_state * 196314165u + 907633515u;
    // The top 23 bits become the mantissa of a float in [2, 4), which is then mapped to [-0.5,
    // 0.5). From state 0 the first value is about 2.42265, which gives -0.28868.
    const uint32_t bits = (m_state >> 9) | 0x40000000u;
    float value;
    std::memcpy(&value, &bits, sizeof(value));
    m_last = (value - 3.0f) * 0.5f;
    return m_last;
}

void CDspNoise::Init() {
    static uint32_t s_seed = 0x2545F491u;
    s_seed = s_seed * 1664525u + 1013904223u;
    // The advancing seed and the id make generators start apart. Parameter 0 is not set here and
    // keeps the constructor's 1, so a new generator makes pink noise.
    m_state = s_seed ^ uint32_t(m_id) * 0x9E3779B9u;
    m_counter = 1;
    m_brown = 0.0f;
    m_pink = 0.0f;
    std::memset(m_rows, 0, sizeof(m_rows));
}

void CDspNoise::Process(const float*, float* out, uint32_t count, int, int outChannels) {
    if (outChannels <= 0)
        return;
    const uint32_t samples = count * uint32_t(outChannels);
    const float colour = m_params[0].current;
    // The colour has to match exactly: at any other value, such as 1.5 in mid-ramp, out is left
    // untouched.
    if (colour == 0.0f) {
        for (uint32_t n = 0; n < samples; ++n)
            out[n] = Raw();
    } else if (colour == 1.0f) {
        for (uint32_t n = 0; n < samples; ++n) {
            // The row is the number of trailing zero bits of the counter, at most 4: odd counts
            // take row 0, count 4 takes row 2, count 16 row 4. Low rows change often and high rows
            // seldom, which tilts the spectrum towards pink. m_pink is kept as the sum of the rows
            // by adding the new value and taking off the old.
            uint32_t row = 0;
            if (!(m_counter & 1)) {
                while (row < 4 && !(m_counter & (1u << row)))
                    ++row;
            }
            for (int tries = 0; tries < 8; ++tries) {
                const float value = Raw();
                const float sum = m_pink + value - m_rows[row];
                if (sum >= -4.0f && sum <= 4.0f) {
                    m_pink = sum;
                    m_rows[row] = value;
                    break;
                }
            }
            ++m_counter;
            out[n] = (m_pink + Raw()) * 0.125f;
        }
    } else if (colour == 2.0f) {
        for (uint32_t n = 0; n < samples; ++n) {
            // A step that would leave the range of -8 to 8 is drawn again; after eight misses the
            // level stays put. The factor 0.0625 then brings the walk to within 0.5 either way.
            for (int tries = 0; tries < 8; ++tries) {
                const float sum = m_brown + Raw();
                if (sum >= -8.0f && sum <= 8.0f) {
                    m_brown = sum;
                    break;
                }
            }
            out[n] = m_brown * 0.0625f;
        }
    }
}

}  // namespace Audio
