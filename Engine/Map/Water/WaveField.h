#pragma once
// The water's wave field: a 64 x 64 ocean height field by the statistical FFT
// method (Gaussian amplitudes of a wind spectrum, deep-water dispersion, an
// unnormalised inverse FFT per frame and choppy horizontal displacement),
// written into the water patch's vertices with a window that fades toward
// the patch edges. Each step works on a range of rows, so that the steps
// can run as separate jobs.

#include "Core/Basics/Vector.h"

#include <cstdint>

namespace NMap::NWater {

constexpr uint32_t WAVE_N = 64;
constexpr float WAVE_CELL = 96.0f;
constexpr float WAVE_PATCH_HALF = 3072.0f;

struct WaveComplex {
    float re;
    float im;
};

// The water's vertex (28 bytes): the fourth colour byte carries the wave
// attenuation x 255.
struct WaterVertex {
    Vec3 position;
    Vec3 normal;
    uint8_t color[4];
};
static_assert(sizeof(WaterVertex) == 28);

// The run-time library's generator: state x 214013 + 2531011, value
// (state >> 16) & 0x7FFF; one state per thread.
void WaveRandSeed(uint32_t seed);
uint32_t WaveRand();
// Two Gaussian values of the polar method.
void WaveGaussPair(float* a, float* b);
// The wind spectrum at wave vector k for wind w and amplitude a.
float WaveSpectrum(Vec2 k, Vec2 wind, float amplitude);
// The wave number of spectrum index j (0 to 63): j pi / 32 - pi.
inline float WaveNumber(uint32_t j) {
    return static_cast<float>(j) * 3.14159265f / 32.0f - 3.14159265f;
}

class CWaveField {
public:
    CWaveField();

    // The initial spectrum for a wind and amplitude (zero wind: all 0).
    void InitSpectrum(Vec2 wind, float amplitude);
    // The spectra at time t, rows [rowBegin, rowEnd) of 0 to 32 (their
    // mirrors are written too).
    void Evolve(float time, uint32_t rowBegin, uint32_t rowEnd);
    // The unnormalised inverse transform of one array (0 h, 1 dx, 2 dy).
    void Transform(uint32_t array);
    // Multiplies rows [rowBegin, rowEnd) of one array by f (-1)^(x + y).
    void Sign(uint32_t array, float f, uint32_t rowBegin, uint32_t rowEnd);
    // One whole frame: spectrum when the wind or amplitude changed, then
    // evolution, transforms and signs.
    void Simulate(float time, Vec2 wind, float amplitude, float choppiness);

    // Centres the patch ahead of the eye; false when an offset would be
    // negative (the patch is left where it was).
    bool PlacePatch(const Vec3& eyePos, const Vec3& eyeDir);
    // Vertex rows [rowBegin, rowEnd) of the 64 x 64 inner grid.
    void WriteVertices(WaterVertex* vertices, uint32_t rowBegin, uint32_t rowEnd) const;
    // The water height and normal under a point: flat (z 0, normal (0, 0,
    // -1)) outside the patch.
    void GetSurface(const Vec3& point, Vec3* position, Vec3* normal) const;

    // Depth attenuation: 1 everywhere, or one vertex's value.
    void ResetAttenuation();
    void SetAttenuation(uint32_t x, uint32_t y, float value) { m_attenuation[y * WAVE_N + x] = value; }
    float GetAttenuation(uint32_t x, uint32_t y) const { return m_attenuation[y * WAVE_N + x]; }
    // Clears the spectrum, the heights and the displacements.
    void Clear();

    const WaveComplex* Array(uint32_t array) const { return m_arrays[array]; }
    const float* AttenuationVertex() const { return m_attenuationVertex; }
    Vec2 GetCentre() const { return m_centre; }
    int32_t GetOffsetX() const { return m_ox; }
    int32_t GetOffsetY() const { return m_oy; }
    RectF GetPatchRect() const { return m_patchRect; }

private:
    void Fft64(WaveComplex* data, uint32_t stride) const;
    float Height(uint32_t a, uint32_t b) const;

    WaveComplex m_h0[WAVE_N * WAVE_N];
    WaveComplex m_h[WAVE_N * WAVE_N];
    WaveComplex m_dx[WAVE_N * WAVE_N];
    WaveComplex m_dy[WAVE_N * WAVE_N];
    WaveComplex* m_arrays[3] = {m_h, m_dx, m_dy};
    float m_attenuation[WAVE_N * WAVE_N];
    float m_attenuationVertex[WAVE_N];
    WaveComplex m_twiddles[WAVE_N / 2];
    bool m_haveSpectrum = false;
    Vec2 m_wind{0, 0};
    float m_amplitude = 0;
    Vec2 m_centre{0, 0};
    int32_t m_ox = 65536;
    int32_t m_oy = 65536;
    RectF m_patchRect{-WAVE_PATCH_HALF, -WAVE_PATCH_HALF, WAVE_PATCH_HALF, WAVE_PATCH_HALF};
};

}  // namespace NMap::NWater
