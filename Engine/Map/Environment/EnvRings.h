#pragma once
// The coloured light rings applier: bakes the blended rings into a 256 x 4
// ramp texture (row 0 the light colours, row 1 the shadow colours) and
// hands it with the ring range to the post-processing's light buffer.

#include "Engine/Map/Environment/EnvRecords.h"

class CIGrTexture;

namespace NMap::IEnv {

constexpr uint32_t ENV_RING_RAMP_WIDTH = 256;
constexpr uint32_t ENV_RING_RAMP_HEIGHT = 4;

// Texels are ARGB 8888 words (alpha in the top byte).
void EnvRingsBuildRamp(const MapEnvColoredLightRings& rings, uint32_t light[ENV_RING_RAMP_WIDTH],
                       uint32_t shadow[ENV_RING_RAMP_WIDTH]);
// Scales every colour channel by k (as 0..1 values, packed back by
// truncation, at most 1).
void EnvRingsScaleColors(MapEnvColoredLightRings* rings, float k);

class CEnvRingsApplier {
public:
    ~CEnvRingsApplier();
    // Rings are only enabled where the post-processing has a light buffer.
    void SetEnabled(bool enabled);
    void CreateTexture();
    // Takes the resolved record (the night-water factor is applied to it)
    // and sends it on.
    void Apply(MapEnvColoredLightRings* resolved, float modifier, bool inWater, float time);
    bool Enabled() const { return m_enabled; }
    CIGrTexture* Texture() const { return m_texture; }
    const MapEnvColoredLightRings& Previous() const { return m_previous; }
    uint32_t Uploads() const { return m_uploads; }

private:
    MapEnvColoredLightRings m_previous{};
    CIGrTexture* m_texture = nullptr;
    bool m_enabled = false;
    uint32_t m_uploads = 0;
};

}  // namespace NMap::IEnv
