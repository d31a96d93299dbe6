/*
 * Tests the ring ramp, the scaling of ring colours and the applier's upload rule. Rings builds
 * records whose bytes differ from ring to ring, so a wrong neighbour or a swapped channel shows in
 * the result. CLightBuffer stands in for the post-processing context and records what the applier
 * sends. The upload test also needs a test device, because the ramp is written to a real texture
 * object.
 */
#include "Engine/Map/Environment/EnvRings.h"

#include "Engine/Gr/Dx9/Dx9Tex.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/PostProc/PostProcContext.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace NMap;
using namespace NMap::IEnv;

namespace {

MapEnvColoredLightRings Rings(const float (&distances)[MAP_ENV_RINGS]) {
    MapEnvColoredLightRings r{};
    r.range[0] = 100;
    r.range[1] = 900;
    memcpy(r.distances, distances, sizeof(distances));
    // Ring 2, for example, has light bytes 20, 40, 80, 255 and shadow bytes 140, 0, 10, 100. Light
    // alpha is constant, so blending of alpha can be seen only in the shadow row.
    for (uint32_t i = 0; i < MAP_ENV_RINGS; ++i) {
        const uint8_t light[4] = {uint8_t(10 * i), uint8_t(20 * i), uint8_t(40 * i), 255};
        const uint8_t shadow[4] = {uint8_t(200 - 30 * i), 0, uint8_t(5 * i), uint8_t(50 * i)};
        memcpy(r.lightColors[i], light, 4);
        memcpy(r.shadowColors[i], shadow, 4);
    }
    return r;
}

// Packs stored bytes the way the ramp does, so a texel can be compared with a ring colour
// directly.
uint32_t Argb(const uint8_t bgra[4]) {
    return (uint32_t(bgra[3]) << 24) | (uint32_t(bgra[2]) << 16) | (uint32_t(bgra[1]) << 8) | bgra[0];
}

// Is the current context from construction to destruction, so it must be created before an applier
// is enabled and there should be one at a time.
class CLightBuffer final : public PostProc::IContext {
public:
    CLightBuffer() { PostProcContextSet(this); }
    ~CLightBuffer() override { PostProcContextSet(nullptr); }
    bool HasLightBuffer() override { return true; }
    void SetRampTexture(CIGrTexture* t, const float r[2]) override {
        texture = t;
        range[0] = r[0];
        ++sent;
    }
    void SetRampLighting(uint32_t mode) override { modes.push_back(mode); }
    CIGrTexture* texture = nullptr;
    float range[2] = {};
    uint32_t sent = 0;
    std::vector<uint32_t> modes;
};

}  // namespace

TEST(EnvRings, RampBlendsNeighbouringRingsBySmoothStep) {
    const MapEnvColoredLightRings r = Rings({0, 0.3f, 0.5f, 0.7f, 0.9f, 1.0f});
    uint32_t light[256], shadow[256];
    EnvRingsBuildRamp(r, light, shadow);
    // Texel 0 lies in [0, 0.3], near its start: ring 0 almost unmixed.
    EXPECT_EQ(light[0] >> 24, 255u);
    // The blend factor here is about 0.0001, too small to lift any channel by a whole step, so
    // truncation gives ring 0 exactly.
    EXPECT_EQ(light[0], Argb(r.lightColors[0]));
    // Before the first distance: ring 0 itself.
    MapEnvColoredLightRings late = Rings({0.1f, 0.3f, 0.5f, 0.7f, 0.9f, 1.0f});
    const uint8_t nearlyWhite[4] = {254, 254, 254, 254};  // each channel read as byte / 255
    memcpy(late.lightColors[0], nearlyWhite, 4);
    EnvRingsBuildRamp(late, light, shadow);
    // Texel 0 samples 0.00195, below the first distance 0.1, so the blend factor is 0.
    EXPECT_EQ(light[0], Argb(late.lightColors[0]));
    EXPECT_EQ(shadow[0], Argb(late.shadowColors[0]));
    // The late record overwrote both arrays, so the first ramp is built again.
    EnvRingsBuildRamp(r, light, shadow);
    // v = 0.4 (texel 102 has v = 0.4004): the mean of rings 1 and 2.
    const uint32_t j = 102;
    // The smooth step worked out by hand: s is about 0.502 and t about 0.503.
    const float v = (j + 0.5f) / 256, s = (v - 0.3f) / 0.2f, t = s * s * (3 - 2 * s);
    // Red goes from 40 to 80, so the blend is about 60.1 and is stored as 60.
    const float red = (r.lightColors[1][2] + (r.lightColors[2][2] - r.lightColors[1][2]) * t) / 255.0f;
    EXPECT_EQ((light[j] >> 16) & 0xFF, uint32_t(red * 255));
    EXPECT_NEAR(t, 0.5f, 0.01f);
    // Shadow alpha goes from 50 to 100 and comes out at about 75.1, stored as 75.
    const float alpha = (r.shadowColors[1][3] + (r.shadowColors[2][3] - r.shadowColors[1][3]) * t) / 255.0f;
    EXPECT_EQ(shadow[j] >> 24, uint32_t(alpha * 255));
    // The last texel lies in [0.9, 1.0].
    EXPECT_NE(light[255], Argb(r.lightColors[4]));
    // Distances whose last entry lies below 1: texels beyond it take ring 5.
    const MapEnvColoredLightRings low = Rings({0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f});
    EnvRingsBuildRamp(low, light, shadow);
    // Texel 130 samples 0.5098, past the last distance 0.5, where the blend has fully reached ring
    // 5.
    for (uint32_t k = 130; k < 256; ++k) {
        EXPECT_EQ(light[k], Argb(low.lightColors[5])) << k;
        EXPECT_EQ(shadow[k], Argb(low.shadowColors[5])) << k;
    }
}

TEST(EnvRings, NightWaterScalesEveryChannel) {
    MapEnvColoredLightRings r = Rings({0, 0.3f, 0.5f, 0.7f, 0.9f, 1.0f});
    EnvRingsScaleColors(&r, 0.5f);
    EXPECT_EQ(r.lightColors[2][2], 40);  // 80 / 2
    EXPECT_EQ(r.lightColors[2][3], 127);  // 255 / 2, truncated
    EXPECT_EQ(r.shadowColors[0][0], 100);
}

// The night-water factor scales the resolved rings under water before
// night's end, whether or not the rings are shown.
TEST(EnvRings, ApplyScalesTheRingsUnderWaterByNight) {
    struct Case {
        bool inWater;
        float time;
        uint8_t red;
    } cases[] = {{true, 0, 40}, {true, 0.5f, 60}, {false, 0, 80}, {true, 1, 80}};
    for (const Case& c : cases) {
        // Never enabled, so nothing is uploaded, yet the record must still be scaled.
        CEnvRingsApplier off;
        // Built anew for each case, since Apply changes the record it is given.
        MapEnvColoredLightRings r = Rings({0, 0.3f, 0.5f, 0.7f, 0.9f, 1.0f});
        off.Apply(&r, 0.5f, c.inWater, c.time);
        EXPECT_EQ(r.lightColors[2][2], c.red) << c.inWater << " " << c.time;
    }
}

TEST(EnvRings, UnchangedColoursUploadNothing) {
    CGrTestDevice device;
    GrTexSetDevice(Dx9GetTexDevice());
    {
        // Declared before the applier so that it outlives it. The block ends both while the
        // texture device is still set, which lets the applier release its texture.
        CLightBuffer buffer;
        CEnvRingsApplier applier;
        applier.SetEnabled(true);
        applier.CreateTexture();
        ASSERT_TRUE(applier.Enabled());
        ASSERT_TRUE(applier.Texture());
        MapEnvColoredLightRings r = Rings({0, 0.3f, 0.5f, 0.7f, 0.9f, 1.0f});
        // Out of water the record is not scaled, so passing it again gives the same colours.
        applier.Apply(&r, 1, false, 0.5f);
        EXPECT_EQ(applier.Uploads(), 1u);
        applier.Apply(&r, 1, false, 0.5f);
        EXPECT_EQ(applier.Uploads(), 1u);
        // The texture and range are sent on both calls, though only the first one uploaded.
        EXPECT_EQ(buffer.sent, 2u);
        EXPECT_EQ(buffer.texture, applier.Texture());
        EXPECT_FLOAT_NEAR(buffer.range[0], 100);
        // From here one value in each of the three compared arrays changes in turn, and each
        // change must cost exactly one upload.
        r.shadowColors[3][1] = 77;
        applier.Apply(&r, 1, false, 0.5f);
        EXPECT_EQ(applier.Uploads(), 2u);
        r.lightColors[1][0] = 3;
        applier.Apply(&r, 1, false, 0.5f);
        EXPECT_EQ(applier.Uploads(), 3u);
        r.distances[2] = 0.55f;
        applier.Apply(&r, 1, false, 0.5f);
        EXPECT_EQ(applier.Uploads(), 4u);
        // One entry for each of the five Apply calls, uploaded or not.
        EXPECT_EQ(buffer.modes, (std::vector<uint32_t>{1, 1, 1, 1, 1}));
    }
    // Without a light buffer the rings stay off and only say so.
    CEnvRingsApplier off;
    // The buffer above is gone, so the request to enable is refused and CreateTexture returns
    // early.
    off.SetEnabled(true);
    off.CreateTexture();
    EXPECT_FALSE(off.Enabled());
    EXPECT_FALSE(off.Texture());
    MapEnvColoredLightRings r = Rings({0, 0.3f, 0.5f, 0.7f, 0.9f, 1.0f});
    off.Apply(&r, 1, false, 0.5f);
    EXPECT_EQ(off.Uploads(), 0u);
    // Unset last, after the textures made with it have been released.
    GrTexSetDevice(nullptr);
}
