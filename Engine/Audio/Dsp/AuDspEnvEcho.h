#pragma once
// The program's own effects: a voice level follower, an echo whose two
// lines take turns through a cross-fade, and a noise generator.

#include "Engine/Audio/Dsp/AuDsp.h"

namespace Audio {

constexpr uint32_t ECHO_LINE_FLOATS = 288000;

class CDspVoice final : public CDsp {
public:
    void Process(const float* in, float* out, uint32_t count, int inChannels, int outChannels) override;
    void ReleaseResources() override;
    void Init() override;

    float m_level = 0.0f;
    float m_velocity = 0.0f;
};

class CDspEnvEcho final : public CDsp {
public:
    ~CDspEnvEcho() override;
    void Process(const float* in, float* out, uint32_t count, int inChannels, int outChannels) override;
    void ReleaseResources() override;
    void Init() override;
    void Apply() override;

    float* m_lines[2] = {};
    uint32_t m_size = 0;
    uint32_t m_read = 0;
    uint32_t m_write[2] = {};
    bool m_resync[2] = {};
    AuRamp m_fade;
};

class CDspNoise final : public CDsp {
public:
    void Process(const float* in, float* out, uint32_t count, int inChannels, int outChannels) override;
    void Init() override;
    float Raw();

    uint32_t m_state = 0;
    uint32_t m_counter = 1;
    float m_brown = 0.0f;
    float m_pink = 0.0f;
    float m_last = 0.0f;
    float m_rows[16] = {};
};

}  // namespace Audio
