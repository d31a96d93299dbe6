#pragma once
// The appliers: each frame they blend every environment that reaches the
// camera into one effect, haze, water and wind record and hand the result
// on: the effect to the post-processing, the haze to the device's fog, the
// water material to the water module, the wind to the device and to model
// animation. The global environment fills whatever weight the others leave.

#include "Core/Basics/Noise.h"
#include "Core/Basics/Vector.h"
#include "Engine/Map/Environment/EnvAccum.h"

namespace NMap::IEnv {

class CIEnvironment;

// The water module as the environment sees it.
class IEnvWaterTarget {
public:
    virtual ~IEnvWaterTarget() = default;
    // surface: 1 for the view above water, 0 under it.
    virtual void SetMaterial(const wchar* materialFile, const wchar* const* textures, uint32_t textureCount,
                             const uint32_t* tokens, const MaterialValue* values, uint32_t constantCount,
                             uint32_t surface) = 0;
};

// The night-water factor: under water and before full day, m blends in by
// the night's share.
inline bool EnvNightWaterFactor(bool inWater, float time, float modifier, float* k) {
    if (!inWater || !(time < 1.0f))
        return false;
    *k = (1.0f - time) * (modifier - 1.0f) + 1.0f;
    return true;
}

class CEnvEffectApplier {
public:
    // Takes the global day effect and sends it.
    void Init(const CIEnvironment& global, uint32_t glowFlag, uint32_t flatteningFlag);
    void Reset() { m_accum.Reset(); }
    void AccumulateEnvironment(const CIEnvironment& global, const CIEnvironment& env, float weight, float cameraZ,
                               float time);
    void Apply(const CIEnvironment& global, const Vec3& viewDirection, float dt, float distortAmount, bool inWater,
               uint32_t glowFlag, uint32_t flatteningFlag, float time);
    void SetEnabled(bool enabled, uint32_t glowFlag);
    const MapEnvEffect& Resolved() const { return m_effect; }
    float Clock() const { return m_clock; }

private:
    void SendGlowTintFocus(uint32_t glowFlag) const;

    CEnvEffectAccum m_accum;
    MapEnvEffect m_effect{};
    float m_modifier = 1;
    float m_clock = 0;
    bool m_enabled = true;
};

class CEnvHazeApplier {
public:
    // detail: the client-map flag, which selects the form with the sun range.
    void Init(const CIEnvironment& global, bool detail);
    void Reset() { m_accum.Reset(); }
    void AccumulateEnvironment(const CIEnvironment& global, const CIEnvironment& env, float weight, float cameraZ,
                               float time);
    void Apply(const CIEnvironment& global, bool inWater, float time);
    void SetEnabled(bool enabled);
    const MapEnvHaze& Resolved() const { return m_haze; }
    // night range x (1 - time) + day range x time.
    void GetDistRangeAt(float time, float out[2]) const;

private:
    void Send() const;

    CEnvHazeAccum m_accum;
    MapEnvHaze m_haze{};
    float m_modifier = 1;
    float m_ranges[4] = {};  // day near, far, night near, far
    bool m_enabled = true;
    bool m_detail = false;
};

class CEnvWaterApplier {
public:
    CEnvWaterApplier();
    void Reset();
    void AccumulateEnvironment(const CIEnvironment& global, const CIEnvironment& env, float weight, float cameraZ,
                               float time);
    // view: 1 under water, else 0.
    void Apply(const CIEnvironment& global, IEnvWaterTarget* water, uint32_t view, float time);
    const MapEnvWater& Resolved() const { return m_water; }

private:
    CEnvWaterAccum m_accum;
    MapEnvWater m_water;
    float m_largestWeight = -1;
    bool m_inWater = false;
    CMaterialData m_sent[2];
    bool m_wasSent[2] = {};
};

class CEnvWindApplier {
public:
    void Init();
    void Reset() { m_accum.Reset(); }
    void AccumulateEnvironment(const CIEnvironment& global, const CIEnvironment& env, float weight, float cameraZ,
                               float time);
    // nowMs: the time source in milliseconds (the gust direction's clock).
    void Apply(const CIEnvironment& global, float dt, bool inWater, float time, uint32_t nowMs);
    const MapEnvWind& Resolved() const { return m_wind; }
    const Vec3& Smoothed() const { return m_smoothed; }

private:
    CEnvWindAccum m_accum;
    MapEnvWind m_wind{};
    Vec3 m_smoothed{0, 0, 0};
    NoiseState m_noise{};
};

}  // namespace NMap::IEnv
