#include "Engine/Gr/GrFvfConvert.h"

#include "Engine/Gr/GrBound.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/StartupCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Vec3 ReadVec3(const uint8_t* p) {
    Vec3 v;
    std::memcpy(&v, p, 12);
    return v;
}

void PutFloat(uint8_t* p, float f) {
    std::memcpy(p, &f, 4);
}

// Plausible vertices of an uncompressed format: floats in [-2, 2], packed
// words anything, group and blend indices below matrixCount.
Bytes RandomVertices(uint32_t fvf, uint32_t count, uint32_t matrixCount, std::mt19937& rng) {
    const uint32_t stride = GrFvfCalcStride(fvf);
    Bytes bytes(static_cast<size_t>(stride) * count);
    std::uniform_real_distribution<float> real(-2.0f, 2.0f);
    for (auto& b : bytes)
        b = static_cast<uint8_t>(rng());
    auto floats = [&](uint8_t* p, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i)
            PutFloat(p + 4 * i, real(rng));
    };
    for (uint32_t v = 0; v < count; ++v) {
        uint8_t* base = bytes.data() + static_cast<size_t>(v) * stride;
        for (uint32_t field : {GR_FVF_POSITION, GR_FVF_NORMAL, GR_FVF_TANGENT, GR_FVF_BITANGENT})
            if (fvf & field)
                floats(base + GrFvfCalcFieldOffset(fvf, field), 3);
        if (fvf & GR_FVF_GROUP) {
            uint8_t* g = base + GrFvfCalcFieldOffset(fvf, GR_FVF_GROUP);
            for (uint32_t i = 0; i < 4; ++i)
                g[i] = static_cast<uint8_t>(g[i] % matrixCount);
            if (!(fvf & GR_FVF_WEIGHTS))
                g[1] = g[2] = g[3] = 0;
        }
        if (fvf & GR_FVF_WEIGHTS) {
            uint8_t* w = base + GrFvfCalcFieldOffset(fvf, GR_FVF_WEIGHTS);
            w[2] = 0;  // a weight that takes no part
        }
        if (const uint32_t sets = GR_FVF_TEXCOORD_COUNT(fvf))
            floats(base + GrFvfCalcFieldOffset(fvf, GR_FVF_TEXCOORD0), 2 * sets);
    }
    return bytes;
}

std::vector<Mat34> RandomMatrices(uint32_t count, std::mt19937& rng) {
    std::uniform_real_distribution<float> real(-1.5f, 1.5f);
    std::vector<Mat34> matrices(count);
    for (Mat34& m : matrices)
        for (float& e : m.m)
            e = real(rng);
    return matrices;
}

TEST(GrFvfConvert, EveryCompiledConverterMatchesTheGenericLoop) {
    std::mt19937 rng(31);
    constexpr uint32_t kCount = 17, kMatrices = 5;
    const std::vector<Mat34> matrices = RandomMatrices(kMatrices, rng);
    const uint32_t table[kMatrices] = {4, 3, 2, 1, 0};
    ASSERT_EQ(52u, FvfConverterCount());
    FvfConvertersRegister();
    for (uint32_t i = 0; i < FvfConverterCount(); ++i) {
        const CFvfInterface* c = FvfConverterGet(i);
        EXPECT_EQ(c, FvfFindConverter(c->m_destFvf, c->m_sourceFvf, c->m_transform));
        const Bytes source = RandomVertices(c->m_sourceFvf, kCount, kMatrices, rng);
        const uint32_t destBytes = GrFvfCalcStride(c->m_destFvf) * kCount;
        for (uint32_t options : {0u, GR_FVF_CONVERT_KEEP, GR_FVF_CONVERT_WRITE_DEC3 | GR_FVF_CONVERT_READ_DEC3}) {
            Bytes fast(destBytes), slow(destBytes);
            for (size_t b = 0; b < fast.size(); ++b)
                fast[b] = slow[b] = static_cast<uint8_t>(rng());
            c->Convert(fast.data(), fast.data() + destBytes, source.data(),
                       source.data() + source.size(), kCount, table, matrices.data(), options);
            FvfConvertGeneric(slow.data(), c->m_destFvf, source.data(), c->m_sourceFvf, kCount, table,
                              matrices.data(), c->m_transform, options);
            EXPECT_EQ(slow, fast) << std::hex << c->m_sourceFvf << " -> " << c->m_destFvf << " transform "
                                  << c->m_transform << " options " << options;
        }
    }
}

TEST(GrFvfConvert, ConvertersJoinTheImageRegistryOnce) {
    EXPECT_EQ((0x9u >> 4) ^ (0xDu * 2) ^ 0x9u ^ 1u, CFvfHashKey::KeyHash({0x9, 0xD, 1}));
    FvfConvertersRegister();
    FvfConvertersRegister();
    EXPECT_EQ(52u, ImgFvfConverterCount());
    EXPECT_EQ(FvfConverterGet(51), ImgFvfConverterFind(0x387, 0x36F, 0));
    EXPECT_EQ(nullptr, FvfFindConverter(0x387, 0x36F, 1));
    EXPECT_EQ(nullptr, FvfFindConverter(0x5, 0x1, 0));
}

TEST(GrFvfConvertDeathTest, StartUpRegistersTheConverters) {
    TestSupport::ExpectStartUpBuilds([] { return TestSupport::StartUpEntryWaits("Engine.GrFvfConverters"); },
                                     [] {
                                         return ImgFvfConverterCount() == 52 &&
                                                FvfFindConverter(0x1, 0x9, 0) == FvfConverterGet(0);
                                     });
}

TEST(GrFvfConvert, MissingFieldsGetDefaultsUnlessKept) {
    const float position[2][3] = {{1, 2, 3}, {4, 5, 6}};
    float out[2][6];
    std::memset(out, 0x5A, sizeof(out));
    ASSERT_TRUE(ConvertFvf(out, 0x9, position, 0x1, 2));
    EXPECT_FLOAT_NEAR(4.0f, out[1][0]);
    EXPECT_FLOAT_NEAR(6.0f, out[1][2]);
    EXPECT_FLOAT_NEAR(1.0f, out[1][3]);
    EXPECT_FLOAT_NEAR(0.0f, out[1][4]);
    EXPECT_FLOAT_NEAR(0.0f, out[1][5]);

    std::memset(out, 0x5A, sizeof(out));
    ASSERT_TRUE(ConvertFvf(out, 0x9, position, 0x1, 2, nullptr, nullptr, GR_FVF_CONVERT_KEEP));
    EXPECT_FLOAT_NEAR(1.0f, out[0][0]);
    uint8_t untouched[12];
    std::memset(untouched, 0x5A, sizeof(untouched));
    EXPECT_EQ(0, std::memcmp(&out[1][3], untouched, 12));

    // Diffuse, one set and a frame from nothing but a position.
    uint8_t pcf[12 + 4 + 12 + 8];
    std::memset(pcf, 0x5A, sizeof(pcf));
    ASSERT_TRUE(ConvertFvf(pcf, 0x191, position, 0x1, 1));
    uint32_t words[4];
    std::memcpy(words, pcf + 12, 16);
    EXPECT_EQ(0u, words[0]);
    EXPECT_EQ(MathVec3ToPackedNormal({1, 0, 0}), words[1]);
    EXPECT_EQ(MathVec3ToPackedNormal({0, 1, 0}), words[2]);
    EXPECT_EQ(MathVec3ToPackedNormal({0, 0, 1}), words[3]);
    float uv[2];
    std::memcpy(uv, pcf + 28, 8);
    EXPECT_FLOAT_NEAR(0.0f, uv[0]);
}

TEST(GrFvfConvert, EqualFormatsCopyEvenWithCompressedFieldsAndAtAnOffset) {
    const uint32_t fvf = GR_FVF_POSITION_COMPRESSED | GR_FVF_NORMAL_COMPRESSED | 0x10000;
    uint8_t source[2 * 14];
    for (uint32_t i = 0; i < sizeof(source); ++i)
        source[i] = static_cast<uint8_t>(i * 7 + 1);
    uint8_t dest[3 * 14] = {};
    ASSERT_TRUE(ConvertFvf(dest, 1, fvf, source, fvf, 2, nullptr, nullptr, 0, 0));
    EXPECT_EQ(0, std::memcmp(dest + 14, source, sizeof(source)));
    EXPECT_EQ(0, dest[13]);
    // Count 0 writes nothing, on either path.
    EXPECT_TRUE(ConvertFvf(nullptr, 0x9, nullptr, 0x1, 0));
    EXPECT_TRUE(ConvertFvf(nullptr, 0x9, nullptr, 0x9, 0));
}

TEST(GrFvfConvert, PrecisionAndPackingChanges) {
    // Position and normal to their compressed twins, one float set to a half set.
    struct {
        float p[3], n[3], uv[2];
    } source = {{1.5f, -2.0f, 0.25f}, {0.0f, 0.0f, 1.0f}, {0.5f, 65504.0f}};
    const uint32_t dest = GR_FVF_POSITION_COMPRESSED | GR_FVF_NORMAL_COMPRESSED | 0x10000;
    uint8_t out[14];
    ASSERT_TRUE(ConvertFvf(out, dest, &source, 0x109, 1, nullptr, nullptr, GR_FVF_CONVERT_WRITE_DEC3));
    uint16_t half[3];
    std::memcpy(half, out, 6);
    const Vec3 back = BoundsHalfToVec(half);
    EXPECT_FLOAT_NEAR(1.5f, back.x);
    EXPECT_FLOAT_NEAR(-2.0f, back.y);
    uint32_t packed;
    std::memcpy(&packed, out + 6, 4);
    EXPECT_EQ(MathVec3ToPacked32({0, 0, 1}), packed);
    uint16_t uv[2];
    std::memcpy(uv, out + 10, 4);
    EXPECT_EQ(0x3800, uv[0]);
    EXPECT_EQ(0x7BFF, uv[1]);

    // Packed to packed: copied with equal packings, repacked otherwise.
    uint8_t again[14];
    ASSERT_TRUE(ConvertFvf(again, dest, out, dest, 1, nullptr, nullptr, 0));
    EXPECT_EQ(0, std::memcmp(again, out, 14));
    const uint32_t pn = GR_FVF_POSITION | GR_FVF_NORMAL_COMPRESSED;
    uint8_t a[16], b[24];
    std::memcpy(a, &source, 12);
    std::memcpy(a + 12, &packed, 4);
    ASSERT_TRUE(ConvertFvf(b, pn | 0x100, a, pn, 1, nullptr, nullptr,
                           GR_FVF_CONVERT_READ_DEC3 | GR_FVF_CONVERT_WRITE_DEC3));
    EXPECT_EQ(0, std::memcmp(b + 12, &packed, 4));
    ASSERT_TRUE(ConvertFvf(b, pn | 0x100, a, pn, 1, nullptr, nullptr, GR_FVF_CONVERT_READ_DEC3));
    uint32_t colour;
    std::memcpy(&colour, b + 12, 4);
    EXPECT_EQ(MathVec3ToPackedNormal({0, 0, 1}), colour);

    // Halves back to floats.
    float wide[5];
    ASSERT_TRUE(ConvertFvf(wide, 0x101, out, dest, 1, nullptr, nullptr, 0));
    EXPECT_FLOAT_NEAR(0.5f, wide[3]);
    EXPECT_FLOAT_NEAR(65504.0f, wide[4]);
}

TEST(GrFvfConvert, SeparateFrameRoundTripQuantises) {
    // p n t b one set -> p frame one set -> back.
    float source[3 + 9 + 2] = {1, 2, 3, 0, 0, 2, 0.6f, 0.8f, 0, 1, 0, 0, 0.25f, 0.75f};
    uint8_t frame[12 + 12 + 8];
    ASSERT_TRUE(ConvertFvf(frame, 0x181, source, 0x169, 1));
    float back[14];
    ASSERT_TRUE(ConvertFvf(back, 0x169, frame, 0x181, 1));
    const uint8_t* b = reinterpret_cast<const uint8_t*>(back);
    const Vec3 expect[3] = {MathVec3FromPackedNormal(MathVec3ToPackedNormal({0, 0, 1})),
                            MathVec3FromPackedNormal(MathVec3ToPackedNormal({0.6f, 0.8f, 0})),
                            MathVec3FromPackedNormal(MathVec3ToPackedNormal({1, 0, 0}))};
    for (uint32_t k = 0; k < 3; ++k) {
        const Vec3 v = ReadVec3(b + 12 + 12 * k);
        EXPECT_FLOAT_NEAR(expect[k].x, v.x) << k;
        EXPECT_FLOAT_NEAR(expect[k].y, v.y) << k;
        EXPECT_FLOAT_NEAR(expect[k].z, v.z) << k;
        EXPECT_NEAR(1.0f, MathDot(v, v), 1e-4f) << k;
    }
    EXPECT_NEAR(0.8f, ReadVec3(b + 24).y, 0.01f);
    EXPECT_FLOAT_NEAR(0.75f, back[13]);

    // One frame kind to the other.
    uint8_t dec3[32];
    ASSERT_TRUE(ConvertFvf(dec3, GR_FVF_POSITION | GR_FVF_TANGENT_FRAME_DEC3 | 0x100, frame, 0x181, 1));
    uint32_t word;
    std::memcpy(&word, dec3 + 12, 4);
    EXPECT_EQ(MathVec3ToPacked32(expect[0]), word);
}

TEST(GrFvfConvert, TransformsByGroupAndBlendedMatrices) {
    Mat34 matrices[2] = {};
    // Matrix 0: translate by (10, 0, 0); matrix 1: scale by 2 and translate by (0, 0, 4).
    const float m0[12] = {1, 0, 0, 10, 0, 1, 0, 0, 0, 0, 1, 0};
    const float m1[12] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 4};
    std::memcpy(matrices[0].m, m0, 48);
    std::memcpy(matrices[1].m, m1, 48);
    const uint32_t table[2] = {1, 0};

    // A group without a transform request is still transformed: group 0 maps to matrix 1.
    uint8_t pin[12 + 4 + 12] = {};
    const float p[3] = {1, 1, 1}, n[3] = {0, 1, 0};
    std::memcpy(pin, p, 12);
    std::memcpy(pin + 16, n, 12);
    float pn[6];
    ASSERT_TRUE(ConvertFvf(pn, 0x9, pin, 0xD, 1, table, matrices, 0));
    EXPECT_FLOAT_NEAR(2.0f, pn[0]);
    EXPECT_FLOAT_NEAR(6.0f, pn[2]);
    EXPECT_FLOAT_NEAR(2.0f, pn[4]);  // the normal as a direction, not renormalised
    // The same on the generic path (a destination without a compiled converter).
    float pOnly[3];
    uint8_t pi[16] = {};
    std::memcpy(pi, p, 12);
    pi[12] = 1;  // group 1 maps to matrix 0
    ASSERT_TRUE(ConvertFvf(pOnly, 0x1, pi, 0x5, 1, table, matrices, 0));
    EXPECT_FLOAT_NEAR(11.0f, pOnly[0]);

    // Weights 255 and 0: only index 0; 128/127 blend.
    uint8_t pwi[12 + 4 + 4] = {};
    std::memcpy(pwi, p, 12);
    pwi[12] = 128;
    pwi[13] = 127;
    pwi[16] = 0;  // matrix table[0] = 1
    pwi[17] = 1;  // matrix table[1] = 0
    ASSERT_TRUE(ConvertFvf(pOnly, 0x1, pwi, 0x7, 1, table, matrices, 0));
    const float k0 = 128 / 255.0f, k1 = 127 / 255.0f;
    EXPECT_FLOAT_NEAR(k0 * 2 + k1 * 11, pOnly[0]);
    EXPECT_FLOAT_NEAR(k0 * 6 + k1 * 1, pOnly[2]);
}

// Transformed vertices: the normal, tangent and bitangent turn with the
// matrix, from separate fields into a frame and from a frame into separate
// fields, on a compiled converter and on the generic loop alike. Between
// formats without a frame separate tangents are copied as they are,
// (1, 0, 0) when the source has none, and left alone with keep.
TEST(GrFvfConvert, TransformedFramesTurnWithTheMatrix) {
    FvfConvertersRegister();
    // A quarter turn about Z, then moved by (1, 2, 3).
    Mat34 turn[1];
    const float m[12] = {0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3};
    std::memcpy(turn[0].m, m, 48);
    auto turned = [](Vec3 v) { return Vec3{-v.y, v.x, v.z}; };
    const Vec3 p{4, 5, 6}, frame[3] = {{0, 0, 1}, {0.6f, 0.8f, 0}, {-0.8f, 0.6f, 0}};
    auto expectVec = [](Vec3 want, Vec3 got, const char* what) {
        EXPECT_NEAR(want.x, got.x, 1e-5f) << what;
        EXPECT_NEAR(want.y, got.y, 1e-5f) << what;
        EXPECT_NEAR(want.z, got.z, 1e-5f) << what;
    };

    // p i n t b with sets -> p frame with sets (0x36D -> 0x381 is compiled,
    // 0x16D -> 0x181 is not).
    for (const auto& [source, dest, sets] : {std::tuple{0x36Du, 0x381u, 2u}, std::tuple{0x16Du, 0x181u, 1u}}) {
        ASSERT_EQ(source == 0x36D, FvfFindConverter(dest, source, 1) != nullptr);
        uint8_t in[12 + 4 + 36 + 16] = {}, out[12 + 12 + 16] = {};
        std::memcpy(in, &p, 12);
        for (uint32_t k = 0; k < 3; ++k)
            std::memcpy(in + 16 + 12 * k, &frame[k], 12);
        const float uv[4] = {0.25f, 0.5f, 0.75f, 1};
        std::memcpy(in + 52, uv, 8 * sets);
        ASSERT_TRUE(ConvertFvf(out, 0, dest, in, source, 1, nullptr, turn, 1, 0));
        expectVec({-5 + 1, 4 + 2, 6 + 3}, ReadVec3(out), "position");
        for (uint32_t k = 0; k < 3; ++k) {
            uint32_t word;
            std::memcpy(&word, out + 12 + 4 * k, 4);
            EXPECT_EQ(MathVec3ToPackedNormal(turned(frame[k])), word) << source << " word " << k;
        }
        EXPECT_EQ(0, std::memcmp(out + 24, uv, 8 * sets));
    }

    // p i frame with a set -> p n t b with a set: the frame's words
    // unpacked, turned and written over the separate fields.
    uint8_t framed[12 + 4 + 12 + 8] = {}, separate[12 + 36 + 8];
    std::memcpy(framed, &p, 12);
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t word = MathVec3ToPackedNormal(frame[k]);
        std::memcpy(framed + 16 + 4 * k, &word, 4);
    }
    ASSERT_TRUE(ConvertFvf(separate, 0, 0x169, framed, 0x185, 1, nullptr, turn, 1, 0));
    for (uint32_t k = 0; k < 3; ++k)
        expectVec(turned(MathVec3FromPackedNormal(MathVec3ToPackedNormal(frame[k]))), ReadVec3(separate + 12 + 12 * k),
                  "frame vector");

    // p i with a set -> p n t b with a set: the default normal turns, the
    // tangents are (1, 0, 0) as they are, or untouched with keep.
    uint8_t plain[12 + 4 + 8] = {};
    std::memcpy(plain, &p, 12);
    for (const uint32_t options : {0u, static_cast<uint32_t>(GR_FVF_CONVERT_KEEP)}) {
        std::memset(separate, 0x5A, sizeof(separate));
        ASSERT_TRUE(ConvertFvf(separate, 0, 0x169, plain, 0x105, 1, nullptr, turn, 1, options));
        expectVec({-5 + 1, 4 + 2, 6 + 3}, ReadVec3(separate), "position");
        expectVec({0, 1, 0}, ReadVec3(separate + 12), "default normal");
        if (options) {
            uint8_t untouched[24];
            std::memset(untouched, 0x5A, sizeof(untouched));
            EXPECT_EQ(0, std::memcmp(separate + 24, untouched, 24));
        } else {
            expectVec({1, 0, 0}, ReadVec3(separate + 24), "tangent");
            expectVec({1, 0, 0}, ReadVec3(separate + 36), "bitangent");
        }
    }
}

// Without a transform, fields both formats have are copied byte for byte:
// separate tangents and bitangents, and a frame of the same kind (words that
// no repacking would give back).
TEST(GrFvfConvert, SharedFieldsAreCopiedAsTheyAre) {
    // p n t b, one set -> p n diffuse t b, one set.
    uint8_t separate[12 + 36 + 8], withColour[12 + 12 + 4 + 24 + 8];
    for (uint32_t i = 0; i < sizeof(separate); ++i)
        separate[i] = static_cast<uint8_t>(i * 13 + 5);
    std::memset(withColour, 0x5A, sizeof(withColour));
    ASSERT_TRUE(ConvertFvf(withColour, 0x179, separate, 0x169, 1));
    EXPECT_EQ(0, std::memcmp(withColour, separate, 24));
    uint32_t diffuse;
    std::memcpy(&diffuse, withColour + 24, 4);
    EXPECT_EQ(0u, diffuse);
    EXPECT_EQ(0, std::memcmp(withColour + 28, separate + 24, 24 + 8));

    // p frame, one set -> p diffuse frame, one set.
    const uint32_t words[3] = {0x12345678u, 0x9ABCDEF0u, 0x0F1E2D3Cu};
    uint8_t frame[12 + 12 + 8] = {}, frameColour[12 + 4 + 12 + 8];
    std::memcpy(frame + 12, words, 12);
    ASSERT_TRUE(ConvertFvf(frameColour, 0x191, frame, 0x181, 1));
    EXPECT_EQ(0, std::memcmp(frameColour + 16, words, 12));
}

// Blended matrices: every non-zero weight of the four takes part, by
// weight / 255 and not renormalised; the index of a zero weight after the
// first is not read, even when it names a matrix of NaNs.
TEST(GrFvfConvert, BlendsTakeEveryNonZeroWeight) {
    Mat34 matrices[5] = {};
    for (uint32_t i = 0; i < 4; ++i) {
        // Matrix i moves by (10^i, 0, i + 1).
        const float m[12] = {1, 0, 0, std::pow(10.0f, static_cast<float>(i)), 0, 1, 0, 0, 0, 0, 1, i + 1.0f};
        std::memcpy(matrices[i].m, m, 48);
    }
    for (float& e : matrices[4].m)
        e = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        uint8_t weights[4], indices[4];
        float x, z;
    };
    const Case cases[] = {
        {{51, 51, 51, 102}, {0, 1, 2, 3}, 1 + (51 * 1 + 51 * 10 + 51 * 100 + 102 * 1000) / 255.0f,
         (51 * 1 + 51 * 2 + 51 * 3 + 102 * 4) / 255.0f},
        {{255, 0, 0, 0}, {1, 4, 4, 4}, 1 + 10, 2},
    };
    for (const Case& c : cases) {
        uint8_t in[12 + 4 + 4] = {};
        const float p[3] = {1, 0, 0};
        std::memcpy(in, p, 12);
        std::memcpy(in + 12, c.weights, 4);
        std::memcpy(in + 16, c.indices, 4);
        float out[3];
        ASSERT_TRUE(ConvertFvf(out, 0x1, in, 0x7, 1, nullptr, matrices, 0));
        EXPECT_NEAR(c.x, out[0], 1e-4f * c.x);
        EXPECT_NEAR(c.z, out[2], 1e-4f * c.z);
    }
}

// Transformed runs: without a group the first matrix; a diffuse word copied,
// or 0 when the source has none; a frame of the default vectors, turned,
// when the source has none of its fields.
TEST(GrFvfConvert, TransformedRunsTakeTheFirstMatrixAndDefaults) {
    Mat34 matrices[2];
    // Matrix 0: a quarter turn about Z, then moved by (1, 2, 3); matrix 1 doubles.
    const float m0[12] = {0, -1, 0, 1, 1, 0, 0, 2, 0, 0, 1, 3};
    const float m1[12] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0};
    std::memcpy(matrices[0].m, m0, 48);
    std::memcpy(matrices[1].m, m1, 48);
    const float pn[6] = {4, 5, 6, 0, 0, 1};
    float p[3];
    ASSERT_TRUE(ConvertFvf(p, 0, 0x1, pn, 0x9, 1, nullptr, matrices, 1, 0));
    EXPECT_FLOAT_NEAR(-5.0f + 1, p[0]);
    EXPECT_FLOAT_NEAR(4.0f + 2, p[1]);
    EXPECT_FLOAT_NEAR(6.0f + 3, p[2]);

    // p n c, one set: the diffuse word as it was; from p n, one set: 0.
    uint8_t pnc[12 + 12 + 4 + 8] = {}, out[sizeof(pnc)];
    std::memcpy(pnc, pn, 24);
    const uint32_t colour = 0xAABBCCDDu;
    std::memcpy(pnc + 24, &colour, 4);
    ASSERT_TRUE(ConvertFvf(out, 0, 0x119, pnc, 0x119, 1, nullptr, matrices, 1, 0));
    uint32_t word;
    std::memcpy(&word, out + 24, 4);
    EXPECT_EQ(colour, word);
    uint8_t pn1[12 + 12 + 8] = {};
    std::memcpy(pn1, pn, 24);
    std::memset(out, 0x5A, sizeof(out));
    ASSERT_TRUE(ConvertFvf(out, 0, 0x119, pn1, 0x109, 1, nullptr, matrices, 1, 0));
    std::memcpy(&word, out + 24, 4);
    EXPECT_EQ(0u, word);

    // p i, one set -> p frame, one set: (1,0,0), (0,1,0), (0,0,1) turned.
    uint8_t pi1[12 + 4 + 8] = {}, framed[12 + 12 + 8];
    std::memcpy(pi1, pn, 12);
    ASSERT_TRUE(ConvertFvf(framed, 0, 0x181, pi1, 0x105, 1, nullptr, matrices, 1, 0));
    const Vec3 want[3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    for (uint32_t k = 0; k < 3; ++k) {
        std::memcpy(&word, framed + 12 + 4 * k, 4);
        EXPECT_EQ(MathVec3ToPackedNormal(want[k]), word) << k;
    }
}

// A group source is transformed unasked only into a format without a group
// and only when matrices are given; otherwise its fields are converted as
// they are.
TEST(GrFvfConvert, AnImpliedTransformNeedsMatricesAndADestinationWithoutAGroup) {
    Mat34 matrices[1];
    const float m[12] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0};
    std::memcpy(matrices[0].m, m, 48);
    uint8_t pin[12 + 4 + 12] = {};
    const float p[3] = {1, 2, 3}, n[3] = {0, 0, 1};
    const uint32_t group = 0;
    std::memcpy(pin, p, 12);
    std::memcpy(pin + 12, &group, 4);
    std::memcpy(pin + 16, n, 12);
    float pn[6];
    ASSERT_TRUE(ConvertFvf(pn, 0x9, pin, 0xD, 1, nullptr, nullptr, 0));
    EXPECT_FLOAT_NEAR(1.0f, pn[0]);
    EXPECT_FLOAT_NEAR(1.0f, pn[5]);
    uint8_t pi[16];
    ASSERT_TRUE(ConvertFvf(pi, 0x5, pin, 0xD, 1, nullptr, matrices, 0));
    EXPECT_EQ(0, std::memcmp(pi, pin, 16));
}

TEST(GrFvfConvert, BadFormatsAreRefusedBeforeAnyByteIsWritten) {
    const struct {
        uint32_t dest, source, transform;
        const char* reason;
    } cases[] = {
        {0x109, 0x201, 0, "not contiguous"},       // set 1 without set 0
        {0x501, 0x101, 0, "not contiguous"},
        {0x9, 0x29, 1, "without its bitangent"},   // overran the destination before
        {0x29, 0x9, 0, "without its bitangent"},
        {0x10101, 0x101, 0, "float and half"},
        {0x89, 0x9, 0, "tangent frame beside"},
        {0x9, 0x8000001, 0, "without a layout"},
        {0x11, 0x10000001, 0, "both precisions"},
        {0x5, 0x9, 1, "weights or a group"},
        {0x9, 0xB, 1, "weights without their group"},
    };
    std::mt19937 rng(7);
    const std::vector<Mat34> matrices = RandomMatrices(4, rng);
    CGrLogCapture log;
    size_t errors = 0;
    for (const auto& c : cases) {
        uint8_t dest[256], before[256], source[256] = {};
        for (uint32_t i = 0; i < sizeof(dest); ++i)
            dest[i] = before[i] = static_cast<uint8_t>(i);
        EXPECT_FALSE(ConvertFvf(dest, 0, c.dest, source, c.source, 2, nullptr, matrices.data(), c.transform, 0))
            << c.reason;
        EXPECT_EQ(0, std::memcmp(dest, before, sizeof(dest))) << c.reason;
        ASSERT_EQ(++errors, log.Errors().size()) << c.reason;
        EXPECT_NE(std::string::npos, log.Errors().back().find(c.reason)) << log.Errors().back();
    }
    uint8_t dest[64];
    EXPECT_FALSE(ConvertFvf(dest, 0, 0x9, dest, 0xD, 1, nullptr, nullptr, 1, 0));
    EXPECT_TRUE(log.Logged("a transform without matrices"));
}

TEST(GrFvfConvert, VertexDepths) {
    const float rows[3][4] = {{0, 0, 1, 0}, {0, 0, 2, 1}, {1, 0, 0, 0}};
    // p only: row 0.
    const float p[2][3] = {{1, 2, 3}, {4, 5, 6}};
    float depth[2];
    GrFvfCalcVertexDepths(depth, p, 0x1, 2, rows);
    EXPECT_FLOAT_NEAR(3.0f, depth[0]);
    EXPECT_FLOAT_NEAR(6.0f, depth[1]);
    // A group: its row.
    uint8_t pi[16] = {};
    std::memcpy(pi, p[0], 12);
    pi[12] = 1;
    GrFvfCalcVertexDepths(depth, pi, 0x5, 1, rows);
    EXPECT_FLOAT_NEAR(7.0f, depth[0]);
    // Weights: the blended row.
    uint8_t pwi[20] = {};
    std::memcpy(pwi, p[0], 12);
    pwi[12] = 255;
    pwi[13] = 255;
    pwi[16] = 1;
    pwi[17] = 2;
    GrFvfCalcVertexDepths(depth, pwi, 0x7, 1, rows);
    EXPECT_FLOAT_NEAR(7.0f + 1.0f, depth[0]);
}

}  // namespace
