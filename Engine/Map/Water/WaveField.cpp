/*
 * Simulates a repeating 64 by 64 patch of sea waves and turns it into vertices and surface
 * queries. Simulate builds the random start spectrum in m_h0 when the wind or amplitude changes,
 * Evolve turns it into height and displacement spectra for one moment, and Transform and Sign
 * convert those in place into values in space. WriteVertices and GetSurface read the real parts,
 * so they belong after the signs. PlacePatch sets the cell offsets by which both readers index the
 * field, which keeps the waves fixed in the world while the patch moves with the eye.
 */
#include "Engine/Map/Water/WaveField.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NMap::NWater {

namespace {

constexpr float PI = 3.14159265f;
constexpr float GRAVITY = 9.81f;
constexpr uint32_t N = WAVE_N;

thread_local uint32_t t_randState = 0;

WaveComplex Mul(WaveComplex a, WaveComplex b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}
WaveComplex Conj(WaveComplex a) {
    return {a.re, -a.im};
}
WaveComplex Add(WaveComplex a, WaveComplex b) {
    return {a.re + b.re, a.im + b.im};
}
// i s z
WaveComplex TimesI(WaveComplex z, float s) {
    return {-s * z.im, s * z.re};
}

Vec2 Normalise2(Vec2 v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    if (len < 1e-6f)
        return Vec2{0, 0};
    return Vec2{v.x / len, v.y / len};
}

uint32_t BitReverse6(uint32_t i) {
    uint32_t r = 0;
    for (uint32_t b = 0; b < 6; ++b)
        r |= ((i >> b) & 1) << (5 - b);
    return r;
}

}  // namespace

void WaveRandSeed(uint32_t seed) {
    t_randState = seed;
}

uint32_t WaveRand() {
    t_randState = t_randState * 214013u + 2531011u;
    return (t_randState >> 16) & 0x7FFF;
}

void WaveGaussPair(float* a, float* b) {
    float u, v, s;
    do {
        u = 2.0f * static_cast<float>(WaveRand()) / 32767.0f - 1.0f;
        v = 2.0f * static_cast<float>(WaveRand()) / 32767.0f - 1.0f;
        // Points outside the unit circle are drawn again, and so is its exact centre, where log(s)
        // / s is not finite.
        s = u * u + v * v;
    } while (s >= 1.0f || s == 0.0f);
    const float f = std::sqrt(-2.0f * std::log(s) / s);
    *a = u * f;
    *b = v * f;
}

float WaveSpectrum(Vec2 k, Vec2 wind, float amplitude) {
    const float k2 = k.x * k.x + k.y * k.y;
    if (k2 == 0)
        return 0;
    const float l = (wind.x * wind.x + wind.y * wind.y) / GRAVITY;
    const Vec2 kn = Normalise2(k);
    const Vec2 wn = Normalise2(wind);
    // Moves the cosine between wave and wind from [-1, 1] to [0, 1]. After the fourth power a wave
    // across the wind keeps 0.5^4 = 1/16 of the strength of one along it.
    const float c = (kn.x * wn.x + kn.y * wn.y) * 0.5f + 0.5f;
    const float c2 = c * c;
    return amplitude * std::exp(-1.0f / (k2 * l * l)) / (k2 * k2) * (c2 * c2);
}

CWaveField::CWaveField() {
    memset(m_h0, 0, sizeof(m_h0));
    memset(m_h, 0, sizeof(m_h));
    memset(m_dx, 0, sizeof(m_dx));
    memset(m_dy, 0, sizeof(m_dy));
    std::fill(m_attenuation, m_attenuation + WAVE_N * WAVE_N, 1.0f);
    for (uint32_t j = 0; j < N; ++j)
        m_attenuationVertex[j] = 0;
    // The window stays 0 at indices 0, 1, 62 and 63 and is filled from both ends: j = 2 sets
    // entries 2 and 61 to sin(pi / 63)^0.25, about 0.47, and j = 31 sets 31 and 32 to almost 1.
    for (uint32_t j = 2; j < N / 2; ++j) {
        const float value = std::pow(std::sin(PI * static_cast<float>(j - 1) / 63.0f), 0.25f);
        m_attenuationVertex[j] = value;
        m_attenuationVertex[N - 1 - j] = value;
    }
    // 1 - 2 sin^2(pi / 64) equals cos(2 pi / 64), so w1 is 1/64 of a full turn. Its positive angle
    // makes Fft64 an inverse transform. Entry i holds w1 to the power i + 1.
    const float s = std::sin(PI / 64);
    const WaveComplex w1{1 - 2 * s * s, std::sin(2 * PI / 64)};
    m_twiddles[0] = w1;
    for (uint32_t i = 1; i < N / 2; ++i)
        m_twiddles[i] = Mul(m_twiddles[i - 1], w1);
}

void CWaveField::ResetAttenuation() {
    std::fill(m_attenuation, m_attenuation + WAVE_N * WAVE_N, 1.0f);
}

void CWaveField::Clear() {
    memset(m_h0, 0, sizeof(m_h0));
    memset(m_h, 0, sizeof(m_h));
    memset(m_dx, 0, sizeof(m_dx));
    memset(m_dy, 0, sizeof(m_dy));
}

void CWaveField::InitSpectrum(Vec2 wind, float amplitude) {
    m_wind = wind;
    m_amplitude = amplitude;
    m_haveSpectrum = true;
    if (wind.x == 0 && wind.y == 0) {
        memset(m_h0, 0, sizeof(m_h0));
        return;
    }
    // Reseeding makes the spectrum depend on wind and amplitude alone. It also restarts the
    // generator for any other user on this thread.
    WaveRandSeed(0);
    for (uint32_t row = 0; row < N; ++row) {
        for (uint32_t col = 0; col < N; ++col) {
            float g1, g2;
            // Drawn for entries of strength 0 too, so a new wind rescales the same random values
            // instead of reordering them.
            WaveGaussPair(&g1, &g2);
            const float p = WaveSpectrum(Vec2{WaveNumber(col), WaveNumber(row)}, wind, amplitude);
            const float s = std::sqrt(std::max(p, 0.0f)) * 0.70710677f;
            m_h0[row * N + col] = {g1 * s, g2 * s};
        }
    }
}

// Row r writes only itself and its mirror row, (64 - r) % 64, so jobs with separate ranges within
// 0 to 32 do not write the same entry.
void CWaveField::Evolve(float time, uint32_t rowBegin, uint32_t rowEnd) {
    rowEnd = std::min(rowEnd, N / 2 + 1);
    for (uint32_t r = rowBegin; r < rowEnd; ++r) {
        for (uint32_t j = 0; j < N; ++j) {
            const float kx = WaveNumber(j), ky = WaveNumber(r);
            const float len = std::sqrt(kx * kx + ky * ky);
            const float omega = std::sqrt(GRAVITY * len);
            const WaveComplex e{std::cos(omega * time), std::sin(omega * time)};
            // The entry of the opposite wave vector: row 5, column 10 pairs with row 59, column
            // 54. The % N sends index 0 to itself instead of to 64.
            const uint32_t m = ((N - r) % N) * N + (N - j) % N;
            const uint32_t at = r * N + j;
            // Adding the conjugate of the opposite wave makes h(-k) the conjugate of h(k), which
            // leaves the transformed heights real.
            const WaveComplex h = Add(Mul(m_h0[at], e), Mul(Conj(m_h0[m]), Conj(e)));
            m_h[at] = h;
            if (len > 0) {
                m_dx[at] = TimesI(h, -kx / len);
                m_dy[at] = TimesI(h, -ky / len);
            } else {
                m_dx[at] = m_dy[at] = {0, 0};
            }
            if (r != N / 2) {
                m_h[m] = Conj(m_h[at]);
                m_dx[m] = Conj(m_dx[at]);
                m_dy[m] = Conj(m_dy[at]);
            }
        }
    }
}

void CWaveField::Fft64(WaveComplex* data, uint32_t stride) const {
    for (uint32_t i = 0; i < N; ++i) {
        const uint32_t r = BitReverse6(i);
        // Swapping only toward the larger index exchanges each pair once; a second swap would undo
        // the first.
        if (r > i)
            std::swap(data[i * stride], data[r * stride]);
    }
    for (uint32_t len = 2; len <= N; len *= 2) {
        const uint32_t half = len / 2;
        const uint32_t step = N / len;
        for (uint32_t start = 0; start < N; start += len) {
            for (uint32_t k = 0; k < half; ++k) {
                // For len = 8 and k = 3 the step is 8, so the factor is w1^24, or 135 degrees,
                // stored at index 23. Power 0 is not stored.
                const WaveComplex w = k ? m_twiddles[k * step - 1] : WaveComplex{1, 0};
                WaveComplex& a = data[(start + k) * stride];
                WaveComplex& b = data[(start + k + half) * stride];
                const WaveComplex t = Mul(w, b);
                b = {a.re - t.re, a.im - t.im};
                a = Add(a, t);
            }
        }
    }
}

void CWaveField::Transform(uint32_t array) {
    WaveComplex* data = m_arrays[array];
    for (uint32_t row = 0; row < N; ++row)
        Fft64(data + row * N, 1);
    for (uint32_t col = 0; col < N; ++col)
        Fft64(data + col, N);
}

void CWaveField::Sign(uint32_t array, float f, uint32_t rowBegin, uint32_t rowEnd) {
    WaveComplex* data = m_arrays[array];
    rowEnd = std::min(rowEnd, N);
    for (uint32_t y = rowBegin; y < rowEnd; ++y) {
        for (uint32_t x = 0; x < N; ++x) {
            // Spectrum index 0 stands for wave number -pi, not 0. That shift by half the grid
            // comes out of the transform as a factor (-1)^(x + y), which is undone here.
            const float s = ((x + y) & 1) ? -f : f;
            data[y * N + x] = {data[y * N + x].re * s, data[y * N + x].im * s};
        }
    }
}

void CWaveField::Simulate(float time, Vec2 wind, float amplitude, float choppiness) {
    if (!m_haveSpectrum || wind.x != m_wind.x || wind.y != m_wind.y || amplitude != m_amplitude)
        InitSpectrum(wind, amplitude);
    if (amplitude == 0)
        return;
    Evolve(time, 0, N / 2 + 1);
    const uint32_t arrays = choppiness > 0 ? 3 : 1;
    for (uint32_t a = 0; a < arrays; ++a)
        Transform(a);
    // All three are signed: with no choppiness the displacements become 0.
    for (uint32_t a = 0; a < 3; ++a)
        Sign(a, a ? -choppiness : 1.0f, 0, N);
}

bool CWaveField::PlacePatch(const Vec3& eyePos, const Vec3& eyeDir) {
    const Vec2 d = Normalise2(Vec2{eyeDir.x, eyeDir.y});
    Vec2 o{WAVE_PATCH_HALF * d.x, WAVE_PATCH_HALF * d.y};
    o.x -= std::fmod(o.x, WAVE_CELL);
    o.y -= std::fmod(o.y, WAVE_CELL);
    Vec2 centre{eyePos.x + o.x, eyePos.y + o.y};
    if (!std::isfinite(centre.x) || !std::isfinite(centre.y))
        return false;
    // fmod cuts toward zero to whole cells: an eye at y 2000 looking along +y gives 5072, cut to
    // 52 cells, 4992.
    centre.x -= std::fmod(centre.x, WAVE_CELL);
    centre.y -= std::fmod(centre.y, WAVE_CELL);
    // The bias of 65536 keeps offsets positive for centres down to -65536 cells. It is a multiple
    // of 64, so it does not change which field entry is picked.
    const double ox = std::round(static_cast<double>(centre.x) / WAVE_CELL) + 65536.0;
    const double oy = std::round(static_cast<double>(centre.y) / WAVE_CELL) + 65536.0;
    if (ox < 0 || oy < 0 || ox > 2147483647.0 || oy > 2147483647.0)
        return false;
    m_centre = centre;
    m_ox = static_cast<int32_t>(ox);
    m_oy = static_cast<int32_t>(oy);
    m_patchRect = RectF{centre.x - WAVE_PATCH_HALF, centre.y - WAVE_PATCH_HALF, centre.x + WAVE_PATCH_HALF,
                        centre.y + WAVE_PATCH_HALF};
    return true;
}

void CWaveField::WriteVertices(WaterVertex* vertices, uint32_t rowBegin, uint32_t rowEnd) const {
    rowEnd = std::min(rowEnd, N);
    for (uint32_t y = rowBegin; y < rowEnd; ++y) {
        for (uint32_t x = 0; x < N; ++x) {
            // Indexes by world cell: when the patch moves one cell, m_ox rises by one and the same
            // place has an x one lower, so it keeps its wave.
            const uint32_t t = ((y + static_cast<uint32_t>(m_oy)) % N) * N + (x + static_cast<uint32_t>(m_ox)) % N;
            const float a = std::clamp(m_attenuation[y * N + x], 0.0f, 1.0f);
            const float e = m_attenuationVertex[y] * m_attenuationVertex[x] * a;
            WaterVertex& v = vertices[y * N + x];
            v.position = Vec3{static_cast<float>(x) * WAVE_CELL - WAVE_PATCH_HALF + e * m_dx[t].re + m_centre.x,
                              static_cast<float>(y + 1) * WAVE_CELL - WAVE_PATCH_HALF + e * m_dy[t].re +
                                  m_centre.y,
                              -e * m_h[t].re};
            v.color[0] = v.color[1] = v.color[2] = 0;
            v.color[3] = static_cast<uint8_t>(std::floor(a * 255.0f));
        }
    }
}

float CWaveField::Height(uint32_t a, uint32_t b) const {
    const uint32_t t = ((b + static_cast<uint32_t>(m_oy)) % N) * N + (a + static_cast<uint32_t>(m_ox)) % N;
    return -std::clamp(m_attenuation[b * N + a], 0.0f, 1.0f) * m_attenuationVertex[a] * m_attenuationVertex[b] *
           m_h[t].re;
}

void CWaveField::GetSurface(const Vec3& point, Vec3* position, Vec3* normal) const {
    const RectF& r = m_patchRect;
    // Written as a negated test so that a NaN coordinate also gets the flat answer.
    if (!(point.x >= r.x0 && point.x < r.x1 && point.y >= r.y0 && point.y < r.y1)) {
        *position = Vec3{point.x, point.y, 0};
        *normal = Vec3{0, 0, -1};
        return;
    }
    const float u = 64.0f * (point.x - r.x0) / (r.x1 - r.x0);
    const float v = 64.0f * (point.y - r.y0) / (r.y1 - r.y0);
    // A point 1950 units from the left edge has u = 20.3125, so i = 20 and fu = 0.3125. The limits
    // hold if rounding brings u to 64.
    const uint32_t i = std::min(static_cast<uint32_t>(u), N - 1), j = std::min(static_cast<uint32_t>(v), N - 1);
    const uint32_t i1 = std::min(i + 1, N - 1), j1 = std::min(j + 1, N - 1);
    const float fu = u - static_cast<float>(i), fv = v - static_cast<float>(j);
    auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
    const float top = lerp(Height(i, j), Height(i1, j), fu);
    const float bottom = lerp(Height(i, j1), Height(i1, j1), fu);
    const float left = lerp(Height(i, j), Height(i, j1), fv);
    const float right = lerp(Height(i1, j), Height(i1, j1), fv);
    *position = Vec3{point.x, point.y, lerp(top, bottom, fv)};
    // This is (dz/dx, dz/dy, -1) times two: a difference of 12 across a 96-unit cell gives 12 / 48
    // = 0.25 against -2.
    Vec3 n{(right - left) / 48.0f, (bottom - top) / 48.0f, -2.0f};
    if (!MathNormalize(&n, 1e-6f))
        n = Vec3{0, 0, 0};
    *normal = n;
}

}  // namespace NMap::NWater
