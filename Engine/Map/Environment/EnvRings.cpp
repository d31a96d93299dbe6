/*
 * Turns the ring colours into two rows of packed texels and passes them to the post-processing.
 * SetEnabled must come before CreateTexture, which does nothing while the rings are off; Apply
 * then runs for each resolved record. The applier remembers the last record it took as written and
 * uploads again only when distances or colours differ from it.
 */
#include "Engine/Map/Environment/EnvRings.h"

#include "Core/Basics/Math.h"
#include "Engine/Gr/GrFrameGraphics.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Map/Environment/EnvAppliers.h"
#include "Engine/PostProc/PostProcContext.h"

#include <algorithm>
#include <cstring>

namespace NMap::IEnv {

namespace {

struct Color4 {
    float r, g, b, a;
};

Color4 FromBytes(const uint8_t bgra[4]) {
    return Color4{bgra[2] / 255.0f, bgra[1] / 255.0f, bgra[0] / 255.0f, bgra[3] / 255.0f};
}

// Truncated to a byte; values out of 0..1 are held at the ends.
uint32_t Channel(float v) {
    // The clamp keeps the product within a byte before the cast drops the fraction: 0.5 gives
    // 127.5, stored as 127.
    return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f);
}

uint32_t Pack(const Color4& c) {
    return (Channel(c.a) << 24) | (Channel(c.r) << 16) | (Channel(c.g) << 8) | Channel(c.b);
}

Color4 Lerp(const Color4& a, const Color4& b, float t) {
    return Color4{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Works in place and includes alpha, so repeated calls add up. A factor above 1 stops at 255.
void ScaleBytes(uint8_t bgra[4], float k) {
    for (uint32_t c = 0; c < 4; ++c)
        bgra[c] = static_cast<uint8_t>(Channel(bgra[c] / 255.0f * k));
}

}  // namespace

void EnvRingsBuildRamp(const MapEnvColoredLightRings& rings, uint32_t light[ENV_RING_RAMP_WIDTH],
                       uint32_t shadow[ENV_RING_RAMP_WIDTH]) {
    // Not reset per texel: v only grows, so one pass over rising distances is enough. Starting at
    // 1 keeps i - 1 valid.
    uint32_t i = 1;
    for (uint32_t j = 0; j < ENV_RING_RAMP_WIDTH; ++j) {
        // The texel's centre: texel 0 samples 0.00195 and texel 102 samples 0.4004.
        const float v = (j + 0.5f) / ENV_RING_RAMP_WIDTH;
        // With distances 0, 0.3, 0.5 and v = 0.4004, i stops at 2 and rings 1 and 2 are blended.
        // The bound holds i at the last ring when v lies beyond every distance.
        while (i < MAP_ENV_RINGS - 1 && v > rings.distances[i])
            ++i;
        const float t = MathSmoothStep(v, rings.distances[i - 1], rings.distances[i]);
        light[j] = Pack(Lerp(FromBytes(rings.lightColors[i - 1]), FromBytes(rings.lightColors[i]), t));
        shadow[j] = Pack(Lerp(FromBytes(rings.shadowColors[i - 1]), FromBytes(rings.shadowColors[i]), t));
    }
}

void EnvRingsScaleColors(MapEnvColoredLightRings* rings, float k) {
    for (uint32_t i = 0; i < MAP_ENV_RINGS; ++i) {
        ScaleBytes(rings->lightColors[i], k);
        ScaleBytes(rings->shadowColors[i], k);
    }
}

CEnvRingsApplier::~CEnvRingsApplier() {
    if (m_texture)
        GrFrameGraphics()->HandleRelease(m_texture);
}

// The light buffer is asked for only here, so a later change in the post-processing shows only
// after another call.
void CEnvRingsApplier::SetEnabled(bool enabled) {
    m_enabled = enabled && PostProcContext()->HasLightBuffer();
}

void CEnvRingsApplier::CreateTexture() {
    if (!m_enabled || m_texture)
        return;
    m_texture = GrTex2dCreate(GR_FORMAT_ARGB_8888, Coord2u{ENV_RING_RAMP_WIDTH, ENV_RING_RAMP_HEIGHT}, 1,
                              GR_TEXTURE_DISABLE_MIP_MAPPING);
}

void CEnvRingsApplier::Apply(MapEnvColoredLightRings* resolved, float modifier, bool inWater, float time) {
    float k = 1;
    // Scaling comes before the comparison below, so a factor that moves with the time counts as a
    // change of colours.
    if (EnvNightWaterFactor(inWater, time, modifier, &k))
        EnvRingsScaleColors(resolved, k);
    if (m_enabled) {
        // The range is not compared, because it does not enter the texels and is sent on every
        // enabled call.
        const bool changed = memcmp(resolved->distances, m_previous.distances, sizeof(m_previous.distances)) ||
                             memcmp(resolved->lightColors, m_previous.lightColors, sizeof(m_previous.lightColors)) ||
                             memcmp(resolved->shadowColors, m_previous.shadowColors, sizeof(m_previous.shadowColors));
        bool baked = !changed;
        if (changed && m_texture && m_texture->m_data && m_texture->m_data->IsReady() &&
            m_texture->m_data->GetDeviceTexture()) {
            // The two rows lie back to back, so one 256 x 2 update writes both.
            uint32_t texels[2][ENV_RING_RAMP_WIDTH];
            EnvRingsBuildRamp(*resolved, texels[0], texels[1]);
            uint8_t* level[1] = {reinterpret_cast<uint8_t*>(&texels[0][0])};
            baked = GrTex2dUpdateRect(m_texture, level, GR_FORMAT_ARGB_8888, Coord2u{ENV_RING_RAMP_WIDTH, 2},
                                      Coord2u{0, 0}, 0, 0, ENV_RING_RAMP_WIDTH, 2);
            m_uploads += baked ? 1 : 0;
        }
        PostProcContext()->SetRampTexture(m_texture, resolved->range);
        // A ramp not written yet (its texture not ready) is tried again.
        if (baked)
            m_previous = *resolved;
    }
    // Also runs while the rings are off, so the post-processing is told 0.
    PostProcContext()->SetRampLighting(m_enabled ? 1 : 0);
}

}  // namespace NMap::IEnv
