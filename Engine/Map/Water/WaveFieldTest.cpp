/*
 * Checks the wave field from its random generator up to finished vertices. The lower steps are
 * compared with numbers worked out by hand, while whole frames, mostly made by Simulated, are
 * checked for properties such as repeatability, real heights, a flat border and agreement between
 * vertices and surface queries. Several tests also require some non-zero result, so that a field
 * of zeros cannot pass them.
 */
#include "Engine/Map/Water/WaveField.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace NMap::NWater;

namespace {

// Each call starts from a new field, so Simulate builds the spectrum and nothing carries over from
// an earlier frame. The patch stays at its default place until a test calls PlacePatch.
std::unique_ptr<CWaveField> Simulated(Vec2 wind, float amplitude, float choppiness, float time) {
    auto field = std::make_unique<CWaveField>();
    field->Simulate(time, wind, amplitude, choppiness);
    return field;
}

// The largest magnitude in one part of the array, real or imaginary. Comparing the two parts shows
// how real a transform's result is.
float MaxAbs(const WaveComplex* data, bool imaginary) {
    float most = 0;
    for (uint32_t i = 0; i < WAVE_N * WAVE_N; ++i)
        most = std::max(most, std::fabs(imaginary ? data[i].im : data[i].re));
    return most;
}

TEST(WaveField, TheGeneratorIsTheRunTimeLibrarysLcg) {
    WaveRandSeed(0);
    // state 2531011: (2531011 >> 16) & 0x7FFF = 38; then 505908858 -> 7719.
    EXPECT_EQ(WaveRand(), 38u);
    EXPECT_EQ(WaveRand(), 7719u);
    WaveRandSeed(1);
    // From state 1: 214013 + 2531011 = 2745024, and 2745024 >> 16 is 41.
    EXPECT_EQ(WaveRand(), 41u);
}

TEST(WaveField, TheSpectrumFollowsTheWindAndVanishesAtZero) {
    const Vec2 wind{10, 0};
    EXPECT_FLOAT_NEAR(WaveSpectrum({0, 0}, wind, 1), 0.0f);
    // Against the wind the direction term is 0; along it the largest.
    EXPECT_FLOAT_NEAR(WaveSpectrum({-1, 0}, wind, 1), 0.0f);
    const float along = WaveSpectrum({1, 0}, wind, 1);
    const float across = WaveSpectrum({0, 1}, wind, 1);
    EXPECT_GT(along, 0);
    // Both wave vectors have length 1, so the exponential and the k^4 divisor cancel. The
    // direction terms remain: 0.5^4 against 1^4.
    EXPECT_NEAR(across / along, 1.0f / 16.0f, 1e-6f);
    EXPECT_FLOAT_NEAR(WaveNumber(32), 0.0f);
    EXPECT_FLOAT_NEAR(WaveNumber(0), -3.14159265f);
}

TEST(WaveField, TheSpectrumsValuesFollowTheWindLengthAndTheDirectionTermToTheFourth) {
    // amplitude x exp(-1 / (k^2 L^2)) / k^4 x ((k.w) / 2 + 1 / 2)^4, L = |w|^2 / 9.81.
    struct Case {
        Vec2 k, wind;
        float amplitude, expected;
    };
    // In the first case L = 9 / 9.81 = 0.917 and exp(-1 / 0.842) = 0.3048, with k^4 and the
    // direction term both 1. The third case has wave and wind 45 degrees apart, so its direction
    // term is 0.8536^4 = 0.531.
    const Case cases[] = {
        {{1, 0}, {3, 0}, 1, 0.30479983f},
        {{2, 0}, {3, 0}, 2, 0.09287818f},
        {{0.5f, 0.5f}, {0, 3}, 1, 0.19724782f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(WaveSpectrum(c.k, c.wind, c.amplitude), c.expected, c.expected * 1e-4f) << c.k.x << " " << c.k.y;
}

TEST(WaveField, TheDisplacementSpectraTurnTheHeightsAlongTheWaveVector) {
    CWaveField field;
    // A frame first, so that no entry is still zero from construction.
    field.Simulate(0.5f, {8, 3}, 2, 1);
    field.InitSpectrum({8, 3}, 2);
    // Evolve alone leaves spectra in the arrays. Simulate would go on to transform and sign them,
    // and the relation checked below would no longer hold entry by entry.
    field.Evolve(1.5f, 0, WAVE_N / 2 + 1);
    const WaveComplex* h = field.Array(0);
    const WaveComplex* dx = field.Array(1);
    const WaveComplex* dy = field.Array(2);
    float most = 0;
    // Row and column 0 (k = -pi) are their own mirrors, where k and -k
    // meet; every other entry, computed or mirrored, holds the relation.
    for (uint32_t r = 1; r < WAVE_N; ++r) {
        for (uint32_t j = 1; j < WAVE_N; ++j) {
            const uint32_t at = r * WAVE_N + j;
            const float kx = WaveNumber(j), ky = WaveNumber(r);
            const float len = std::sqrt(kx * kx + ky * ky);
            // i (-k / |k|) h; nothing at k = 0.
            const float sx = len > 0 ? -kx / len : 0, sy = len > 0 ? -ky / len : 0;
            // Multiplying h by i s swaps its parts: the real part becomes -s times the imaginary
            // one, and the imaginary part s times the real one.
            ASSERT_NEAR(dx[at].re, -sx * h[at].im, 1e-5f) << r << " " << j;
            ASSERT_NEAR(dx[at].im, sx * h[at].re, 1e-5f) << r << " " << j;
            ASSERT_NEAR(dy[at].re, -sy * h[at].im, 1e-5f) << r << " " << j;
            ASSERT_NEAR(dy[at].im, sy * h[at].re, 1e-5f) << r << " " << j;
            most = std::max(most, std::fabs(dx[at].re) + std::fabs(dx[at].im));
        }
    }
    EXPECT_GT(most, 1e-3f);
}

TEST(WaveField, ZeroWindOrZeroAmplitudeGivesAFlatPatch) {
    // The two cases reach zero by different paths. Zero wind clears the start spectrum and runs
    // the whole frame; zero amplitude leaves Simulate early, with the arrays as the constructor
    // zeroed them.
    for (auto [wind, amplitude] : {std::pair<Vec2, float>{{0, 0}, 1.0f}, {{8, 3}, 0.0f}}) {
        auto field = Simulated(wind, amplitude, 1, 2.5f);
        EXPECT_FLOAT_NEAR(MaxAbs(field->Array(0), false), 0.0f);
        std::vector<WaterVertex> v(WAVE_N * WAVE_N);
        field->WriteVertices(v.data(), 0, WAVE_N);
        for (const WaterVertex& vertex : v)
            ASSERT_FLOAT_NEAR(vertex.position.z, 0.0f);
    }
}

TEST(WaveField, TheSameWindAndAmplitudeGiveTheSameRealHeights) {
    auto a = Simulated({8, 3}, 2, 0.5f, 1.25f);
    auto b = Simulated({8, 3}, 2, 0.5f, 1.25f);
    // Equality to the bit is expected because InitSpectrum reseeds the generator each time it
    // draws a spectrum.
    EXPECT_EQ(memcmp(a->Array(0), b->Array(0), sizeof(WaveComplex) * WAVE_N * WAVE_N), 0);
    const float heights = MaxAbs(a->Array(0), false);
    EXPECT_GT(heights, 0);
    // The spectrum is Hermitian, so the transform is real up to rounding.
    EXPECT_LT(MaxAbs(a->Array(0), true), heights * 1e-4f);
    EXPECT_LT(MaxAbs(a->Array(1), true), MaxAbs(a->Array(1), false) * 1e-4f + 1e-6f);
    // Another time moves the waves.
    auto c = Simulated({8, 3}, 2, 0.5f, 2.0f);
    EXPECT_NE(memcmp(a->Array(0), c->Array(0), sizeof(WaveComplex) * WAVE_N * WAVE_N), 0);
}

TEST(WaveField, TheOuterRowsLieFlatAndNoChoppinessMovesOnlyVertically) {
    auto field = Simulated({8, 3}, 2, 0, 1.25f);
    ASSERT_TRUE(field->PlacePatch({1000, 2000, 50}, {0, 1, 0}));
    std::vector<WaterVertex> v(WAVE_N * WAVE_N);
    field->WriteVertices(v.data(), 0, WAVE_N);
    const Vec2 c = field->GetCentre();
    bool moved = false;
    for (uint32_t y = 0; y < WAVE_N; ++y) {
        for (uint32_t x = 0; x < WAVE_N; ++x) {
            const WaterVertex& vertex = v[y * WAVE_N + x];
            // These are the indices where the window along either axis is 0, which cancels the
            // height whatever the wave there.
            const bool border = x < 2 || y < 2 || x > 61 || y > 61;
            if (border) {
                ASSERT_FLOAT_NEAR(vertex.position.z, 0.0f) << x << " " << y;
            }
            moved |= vertex.position.z != 0;
            ASSERT_FLOAT_NEAR(vertex.position.x, x * 96.0f - 3072 + c.x);
            ASSERT_FLOAT_NEAR(vertex.position.y, (y + 1) * 96.0f - 3072 + c.y);
            // The attenuation is still 1 everywhere, and floor(1 x 255) is 255.
            ASSERT_EQ(vertex.color[3], 255);
        }
    }
    EXPECT_TRUE(moved);
}

TEST(WaveField, ThePatchIsPlacedAheadOfTheEyeOnTheCellGrid) {
    CWaveField field;
    ASSERT_TRUE(field.PlacePatch({1000, 2000, 0}, {0, 1, 0}));
    // 3072 ahead in y, on multiples of 96.
    EXPECT_FLOAT_NEAR(field.GetCentre().x, 960);
    EXPECT_FLOAT_NEAR(field.GetCentre().y, 4992);
    EXPECT_EQ(field.GetOffsetX(), 10 + 65536);
    EXPECT_EQ(field.GetOffsetY(), 52 + 65536);
    // Offsets below 0 and positions that are not numbers leave it alone.
    EXPECT_FALSE(field.PlacePatch({-1e8f, 0, 0}, {0, 0, 1}));
    EXPECT_FALSE(field.PlacePatch({NAN, 0, 0}, {0, 0, 1}));
    EXPECT_FLOAT_NEAR(field.GetCentre().x, 960);
}

TEST(WaveField, GetSurfaceIsFlatOutsideThePatchAndFollowsTheWavesInside) {
    auto field = Simulated({8, 3}, 2, 0.5f, 1.25f);
    ASSERT_TRUE(field->PlacePatch({0, 0, 0}, {0, 0, 1}));
    const RectF r = field->GetPatchRect();
    Vec3 p, n;
    // The right edge is already outside, since the patch includes its lower edges but not its
    // upper ones.
    field->GetSurface({r.x1, 0, 0}, &p, &n);
    EXPECT_FLOAT_NEAR(p.z, 0.0f);
    EXPECT_FLOAT_NEAR(n.x, 0.0f);
    EXPECT_FLOAT_NEAR(n.z, -1.0f);
    field->GetSurface({r.x0 - 0.5f, 0, 0}, &p, &n);
    EXPECT_FLOAT_NEAR(n.z, -1.0f);
    // Inside, at a grid vertex, the height is the vertex's.
    std::vector<WaterVertex> v(WAVE_N * WAVE_N);
    field->WriteVertices(v.data(), 0, WAVE_N);
    const uint32_t x = 20, y = 30;
    // On a grid point both fractions are 0, so the blend returns the single height at column 20,
    // row 30.
    field->GetSurface({r.x0 + x * 96.0f, r.y0 + y * 96.0f, 0}, &p, &n);
    EXPECT_NEAR(p.z, v[y * WAVE_N + x].position.z, 1e-3f);
    EXPECT_NEAR(MathMagnitude(n), 1.0f, 1e-5f);
    EXPECT_LT(n.z, 0);
}

}  // namespace
