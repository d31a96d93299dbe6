#pragma once
// Accumulators: weighted sums of the environment records, divided by the
// summed weight when resolved. Environments blend day with night and with
// their bind targets through them, and the appliers blend every environment
// of a frame. Resolve requires a summed weight of at least 1; ResolveWithFill
// first tops the weight up to 1 with a fill record.

#include "Engine/Map/Environment/EnvRecords.h"

namespace NMap::IEnv {

template <uint32_t N>
struct TEnvSum {
    float v[N];
    void Add(const float* x, float w) {
        for (uint32_t i = 0; i < N; ++i)
            v[i] += x[i] * w;
    }
    void Mean(float* out, float total) const {
        for (uint32_t i = 0; i < N; ++i)
            out[i] = v[i] / total;
    }
};

class CEnvEffectAccum {
public:
    void Reset() { *this = {}; }
    void Accumulate(const MapEnvEffect& record, float modifier, float weight);
    void Resolve(MapEnvEffect* out, float* modifier) const;
    void ResolveWithFill(const MapEnvEffect& fill, MapEnvEffect* out, float* modifier);
    float TotalWeight() const { return m_totalWeight; }

private:
    float m_totalWeight = 0;
    TEnvSum<25> m_sum = {};
    float m_modifier = 0;
};

class CEnvHazeAccum {
public:
    void Reset() { *this = {}; }
    // ranges: the contributor's day and night distance ranges.
    void Accumulate(const MapEnvHaze& record, float modifier, const float ranges[4], float weight);
    void Resolve(MapEnvHaze* out, float* modifier, float ranges[4]) const;
    void ResolveWithFill(const MapEnvHaze& fill, const float fillRanges[4], MapEnvHaze* out, float* modifier,
                         float ranges[4]);
    float TotalWeight() const { return m_totalWeight; }

private:
    float m_totalWeight = 0;
    TEnvSum<19> m_sum = {};
    float m_modifier = 0;
    TEnvSum<4> m_ranges = {};
};

// The present flags are not blended: the output keeps its own.
class CEnvLightingAccum {
public:
    void Reset() { *this = {}; }
    void Accumulate(const MapEnvLighting& record, float modifier, float weight);
    void Resolve(MapEnvLighting* out, float* modifier) const;
    void ResolveWithFill(const MapEnvLighting& fill, MapEnvLighting* out, float* modifier);
    float TotalWeight() const { return m_totalWeight; }

private:
    float m_totalWeight = 0;
    TEnvSum<57> m_sum = {};
    float m_modifier = 0;
};

// A disabled contributor adds its weight but none of its values.
class CEnvLightingCharAccum {
public:
    void Reset() { *this = {}; }
    void Accumulate(const MapEnvLightingChar& record, float weight);
    void Resolve(MapEnvLightingChar* out) const;
    void ResolveWithFill(const MapEnvLightingChar& fill, MapEnvLightingChar* out);
    float TotalWeight() const { return m_totalWeight; }

private:
    float m_totalWeight = 0;
    TEnvSum<5> m_sum = {};
    uint32_t m_enabled = 0;
};

// Colours are blended as floats and packed back by truncation.
class CEnvRingsAccum {
public:
    void Reset() { *this = {}; }
    void Accumulate(const MapEnvColoredLightRings& record, float modifier, float weight);
    void ResolveWithFill(const MapEnvColoredLightRings& fill, MapEnvColoredLightRings* out, float* modifier);
    float TotalWeight() const { return m_totalWeight; }

private:
    float m_totalWeight = 0;
    TEnvSum<56> m_sum = {};
    float m_modifier = 0;
};

class CEnvWindAccum {
public:
    void Reset() { *this = {}; }
    void Accumulate(const MapEnvWind& record, float weight);
    void Resolve(MapEnvWind* out) const;
    void ResolveWithFill(const MapEnvWind& fill, MapEnvWind* out);
    float TotalWeight() const { return m_totalWeight; }

private:
    float m_totalWeight = 0;
    TEnvSum<7> m_sum = {};
};

// The flags word of the output is left alone.
class CEnvSkyAccum {
public:
    void Reset() { *this = {}; }
    void Accumulate(const MapEnvSky& record, float presence, float weight);
    void Resolve(MapEnvSky* out, float* presence) const;
    void ResolveWithFill(const MapEnvSky& fill, float fillPresence, MapEnvSky* out, float* presence);
    float TotalWeight() const { return m_totalWeight; }

private:
    float m_totalWeight = 0;
    TEnvSum<MAP_ENV_SKY_FLOATS> m_sum = {};
    float m_presence = 0;
};

// Thirteen floats, the colours and the distortion are averaged; nine floats,
// the flags and the material are picked from the heaviest contributor (the
// earlier one on a tie). Colours are packed back by rounding.
class CEnvWaterAccum {
public:
    CEnvWaterAccum() { Reset(); }
    void Reset();
    void Accumulate(const MapEnvWater& record, float weight);
    void Resolve(MapEnvWater* out) const;
    void ResolveWithFill(const MapEnvWater& fill, MapEnvWater* out);
    float TotalWeight() const { return m_totalWeight; }

private:
    static constexpr uint32_t PICKED = 9;
    float m_totalWeight = 0;
    TEnvSum<34> m_sum = {};
    float m_picked[PICKED] = {};
    float m_pickedWeight[PICKED] = {};
    uint32_t m_flags = 0;
    float m_flagsWeight = 0;
    CMaterialData m_material;
    float m_materialWeight = 0;
};

// Packing of 0..1 colours into blue, green, red(, alpha) bytes. Values a
// hair above 1 from blending count as 1; anything beyond is an invariant.
void EnvPackColorRound3(const float color[3], uint8_t out[3]);
void EnvPackColorRound4(const float color[4], uint8_t out[4]);
void EnvPackColorFloor4(const float color[4], uint8_t out[4]);
// Bytes blue, green, red, alpha to red, green, blue, alpha floats / 255.
void EnvUnpackColor4(const uint8_t bytes[4], float out[4]);

}  // namespace NMap::IEnv
