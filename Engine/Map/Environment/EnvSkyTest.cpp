#include "Engine/Map/Environment/EnvSky.h"

#include "Services/Packfile/PackFile.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace NMap;
using namespace NMap::IEnv;

namespace {

float Half(uint16_t h) {
    // Enough of a decoder for the values the box uses (normal numbers).
    const uint32_t exponent = (h >> 10) & 0x1F;
    const uint32_t mantissa = h & 0x3FF;
    if (!exponent)
        return mantissa / 1024.0f / 16384.0f;
    return std::ldexp(1.0f + mantissa / 1024.0f, static_cast<int>(exponent) - 15) * ((h & 0x8000) ? -1.0f : 1.0f);
}

TEST(EnvSkyTransition, AnFFadeTakesTwiceTheChangeInSeconds) {
    CEnvSkyTransition t;
    EnvSkyShow show;
    EXPECT_EQ(t.Step(0.1f, 1, 0, &show), 0);
    EXPECT_EQ(show.kind, EnvSkyShow::MODE);
    EXPECT_EQ(show.first, ENV_SKY_DAY);
    EXPECT_EQ(t.Step(0.1f, 0.5f, 0, &show), 0);
    EXPECT_EQ(t.State(), CEnvSkyTransition::FADING_F);
    EXPECT_FLOAT_EQ(t.Duration(), 1);
    EXPECT_FLOAT_EQ(t.Step(0.5f, 0.5f, 0, &show), 0.75f);
    EXPECT_EQ(show.kind, EnvSkyShow::FADE);
    EXPECT_EQ(show.first, ENV_SKY_DAY);
    EXPECT_EQ(show.second, ENV_SKY_NIGHT);
    // Settling at night ends the fade on mode 1.
    for (int i = 0; i < 4; ++i)
        t.Step(0.5f, 0, 0, &show);
    EXPECT_EQ(t.State(), CEnvSkyTransition::IDLE);
    t.Step(0.1f, 0, 0, &show);
    EXPECT_EQ(show.kind, EnvSkyShow::MODE);
    EXPECT_EQ(show.first, ENV_SKY_NIGHT);
}

TEST(EnvSkyTransition, ASkyFlagComingInAtDayFadesFromDayToTheFlaggedDay) {
    CEnvSkyTransition t;
    EnvSkyShow show;
    t.Step(0.1f, 1, 0, &show);
    t.Step(0.1f, 1, 0.5f, &show);
    EXPECT_EQ(t.State(), CEnvSkyTransition::FADING_G);
    const float m = t.Step(0.5f, 1, 0.5f, &show);
    EXPECT_EQ(show.kind, EnvSkyShow::FADE);
    EXPECT_EQ(show.first, ENV_SKY_DAY_FLAGGED);
    EXPECT_EQ(show.second, ENV_SKY_DAY);
    EXPECT_FLOAT_EQ(m, 0.25f);
    // The flag at full presence: the fade ends and mode 2 stays.
    for (int i = 0; i < 6; ++i)
        t.Step(0.5f, 1, 1, &show);
    EXPECT_EQ(t.State(), CEnvSkyTransition::IDLE);
    EXPECT_EQ(show.kind, EnvSkyShow::MODE);
    EXPECT_EQ(show.first, ENV_SKY_DAY_FLAGGED);
}

TEST(EnvSky, ValuesMixDayAndNightWithAnEasedFalloff) {
    MapEnvSky sky;
    MapEnvSkyDefault(&sky);
    sky.dayBrightness = 3;
    sky.nightBrightness = 1;
    sky.dayHazeFalloff = 32;
    sky.nightHazeFalloff = 16;
    const EnvSkyValues half = EnvSkyValuesAt(sky, 0.75f);
    EXPECT_FLOAT_EQ(half.brightness, 2.5f);
    EXPECT_FLOAT_EQ(half.hazeFalloff, 16 + 16 * 0.5f);
    EXPECT_FLOAT_EQ(half.starDensity, 0.25f);
}

TEST(EnvSky, BoxFacesCoverTheirSidesAndMeetTheHorizon) {
    EnvSkyVertex v[4];
    EnvSkyboxFace(0, 100, false, v);
    EXPECT_EQ(v[0].position.y, 100);
    EXPECT_EQ(v[1].position.z, 0);  // the horizon without the detail flag
    EXPECT_FLOAT_EQ(Half(v[1].uv[1]), 0.5f);
    EXPECT_NEAR(Half(v[0].uv[0]), 0.9f, 1e-3f);
    EnvSkyboxFace(1, 100, true, v);
    EXPECT_EQ(v[1].position.z, 100);
    EXPECT_NEAR(Half(v[1].uv[1]), 0.9f, 1e-3f);
    EnvSkyboxFace(4, 100, true, v);
    for (const EnvSkyVertex& c : v)
        EXPECT_EQ(c.position.z, -100);
    EXPECT_DEATH(EnvSkyboxFace(5, 100, true, v), "Invalid skybox face");
}

TEST(EnvStars, QuadsSitOnTheSphereAndShareTheirColours) {
    const EnvStarRecord stars[2] = {{0, 0, 0, 0, 0, 0}, {1.0f, 0.5f, 0.1f, 0.2f, 0.3f, 0.35f}};
    EnvStarGeometry geometry;
    EnvStarsBuild(0.001f, stars, 2, 500, &geometry);
    ASSERT_EQ(geometry.vertices.Count(), 8u);
    ASSERT_EQ(geometry.indices.Count(), 12u);
    EXPECT_EQ(geometry.indices[6], 4);
    EXPECT_EQ(geometry.indices[11], 7);
    // A star of no size: its corners on the x axis at the radius, alpha
    // factor 1.
    EXPECT_FLOAT_EQ(geometry.vertices[0].position.x, 500);
    EXPECT_EQ(geometry.vertices[0].position.y, 0);
    for (uint32_t k = 0; k < 4; ++k) {
        const EnvStarVertex& a = geometry.vertices[k];
        const EnvStarVertex& b = geometry.vertices[4 + k];
        EXPECT_EQ(a.color & 0xFFFFFF, b.color & 0xFFFFFF);  // same seed per star
        EXPECT_GE(a.color >> 24, b.color >> 24);
        const float r = std::sqrt(MathDot(b.position, b.position));
        EXPECT_LE(r, 500.01f);
    }
}

TEST(EnvStars, AnInsideOutRectangleKeepsTheAlphaFactorWithinOne) {
    // uMax < uMin: a negative area would give a factor far above 1.
    const EnvStarRecord star = {0, 0, 0.9f, 0.1f, 0.1f, 0.9f};
    EnvStarGeometry geometry;
    EnvStarsBuild(1000, &star, 1, 500, &geometry);
    ASSERT_EQ(geometry.vertices.Count(), 4u);
    for (const EnvStarVertex& v : geometry.vertices)
        EXPECT_LE(v.color >> 24, 128u);
}

TEST(EnvStars, TheCountIsLimitedByTheRecordsPresent) {
    TestSupport::CLogLines log;
    EnvStarRecord records[3] = {};
    EnvStarChunkData chunk{0.01f, 1000000, {3, records}, u"stars.dds"};
    NPackFile::CPackFile* pf = PackFileCreate(PackChunkId("strs"));
    ASSERT_GT(pf->WriteChunk(ENV_STAR_CHUNK, ENV_STAR_CHUNK_VERSION, StarLayout::EnvStarChunk, &chunk), 16u);
    TFArray<uint8_t> bytes;
    pf->Write(&bytes);
    pf->Release();
    NPackFile::CPackFile* read = PackFileFromMemory(0, bytes.Count(), bytes.Ptr());
    ASSERT_TRUE(read);
    EnvStarGeometry geometry;
    wchar texture[260];
    ASSERT_TRUE(EnvStarsRead(read, 500, &geometry, texture, 260));
    EXPECT_EQ(geometry.vertices.Count(), 12u);
    EXPECT_EQ(std::u16string(texture), u"stars.dds");
    EXPECT_EQ(log.Count("claims 1000000 stars", LOG_ERROR), 1u);
    read->Release();
    // Without the chunk: no stars, no error.
    NPackFile::CPackFile* empty = PackFileCreate(PackChunkId("strs"));
    EXPECT_FALSE(EnvStarsRead(empty, 500, &geometry, texture, 260));
    empty->Release();
    // More than 16384 stars would overflow the 16-bit indices.
    std::vector<EnvStarRecord> many(ENV_STARS_MAX + 5);
    EnvStarsBuild(0.01f, many.data(), static_cast<uint32_t>(many.size()), 500, &geometry);
    EXPECT_EQ(geometry.vertices.Count(), 4 * ENV_STARS_MAX);
    EXPECT_EQ(geometry.indices[geometry.indices.Count() - 1], 4 * ENV_STARS_MAX - 1);
}

}  // namespace
