/*
 * Fills the environment's parameter records with their defaults and turns a light's two angles
 * into a direction. The default functions share no state and can be called in any order; each
 * overwrites what the record held before. Most assign a whole record by position, so their values
 * must follow the field order in the header.
 */
#include "Engine/Map/Environment/EnvRecords.h"

#include <cmath>

namespace NMap::IEnv {

namespace {

constexpr float DEG_TO_RAD = 0.017453292f;

// Bytes given as red, green, blue, alpha, stored blue, green, red, alpha.
void Bgra(uint8_t out[4], uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // For example (9, 16, 50, 0) is stored as 50, 16, 9, 0.
    out[0] = b;
    out[1] = g;
    out[2] = r;
    out[3] = a;
}

}  // namespace

// The values go by position: saturation is 1 and the tint and glow amounts are 0, with focal depth
// 6000 and focal range 4000.
void MapEnvEffectDefault(MapEnvEffect* out) {
    *out = MapEnvEffect{{0, 0, 0, 0}, {1, 1, 1, 1}, {1, 1, 1}, {0, 0, 0, 0}, 1, 0, 0, 0, 6000, 4000,
                        {1000, 4500}, {0, 0}};
}

void MapEnvHazeDefault(MapEnvHaze* out) {
    *out = MapEnvHaze{{0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, 0, 1}, {0, 0}, {0, 0}, {0, 0}, 0};
}

void MapEnvLightingDefault(MapEnvLighting* out) {
    // A row holds the colour as bytes, then the intensity, then azimuth and elevation in degrees.
    struct Light {
        uint8_t r, g, b;
        float intensity, azimuth, elevation;
    };
    // Light 4's azimuth is one turn plus 156 degrees, as authored.
    static constexpr Light LIGHTS[MAP_ENV_LIGHTS] = {
        {192, 233, 255, 1.3f, 0, 45},   {248, 172, 124, 0.3f, 180, -45}, {255, 221, 191, 0.1f, 72, 15},
        {253, 204, 188, 0.1f, 144, 15}, {255, 190, 199, 0.1f, 516, 15},  {255, 222, 189, 0.1f, 288, 15},
        {255, 237, 204, 0.3f, 0, 90},   {189, 254, 168, 0.15f, 0, -90},
    };
    *out = MapEnvLighting{};
    for (uint32_t i = 0; i < MAP_ENV_LIGHTS; ++i) {
        // Bytes become 0..1 values: light 0's red 192 gives about 0.753.
        out->colors[i][0] = LIGHTS[i].r / 255.0f;
        out->colors[i][1] = LIGHTS[i].g / 255.0f;
        out->colors[i][2] = LIGHTS[i].b / 255.0f;
        out->colors[i][3] = 1;
        out->intensities[i] = LIGHTS[i].intensity;
        out->azimuths[i] = LIGHTS[i].azimuth;
        out->elevations[i] = LIGHTS[i].elevation;
        out->present[i] = 1;
    }
    out->shadowInfluence = 0;
}

void MapEnvLightingCharDefault(MapEnvLightingChar* out) {
    *out = MapEnvLightingChar{0, 1, 1, 0, 1, 0};
}

void MapEnvColoredLightRingsDefault(MapEnvColoredLightRings* out) {
    *out = MapEnvColoredLightRings{{1000, 20000}, {0, 0.3f, 0.5f, 0.7f, 0.9f, 1.0f}, {}, {}};
    // Given as red, green, blue and swapped by Bgra below. The shadow colours stay zero, and the
    // distances run from 0 to 1, the span EnvRingsBuildRamp samples.
    static constexpr uint8_t RGB[MAP_ENV_RINGS][3] = {{127, 127, 127}, {200, 200, 127}, {180, 200, 127},
                                                      {170, 127, 150}, {127, 127, 200}, {100, 100, 200}};
    for (uint32_t i = 0; i < MAP_ENV_RINGS; ++i)
        Bgra(out->lightColors[i], RGB[i][0], RGB[i][1], RGB[i][2], 0);
}

void MapEnvWindDefault(MapEnvWind* out) {
    *out = MapEnvWind{};
}

void MapEnvWaterDefault(MapEnvWater* out) {
    // The fields are set one by one, so a field added to the record needs a line here or it keeps
    // its old value.
    out->flags = 1;
    Bgra(out->surfaceDeepColor, 9, 16, 50, 0);
    Bgra(out->surfaceShallowColor, 103, 168, 190, 0);
    Bgra(out->patternColor, 255, 255, 255, 0);
    Bgra(out->foamColor0, 174, 126, 51, 38);
    Bgra(out->foamColor1, 255, 255, 255, 191);
    out->animAmplitude = 0;
    out->depthAttenuation = 200;
    out->animChoppiness = 0;
    out->animWind[0] = -90;
    out->animWind[1] = -30;
    out->bumpAmount = 300;
    out->bumpAngle0 = 0;
    out->bumpAngle1 = 40;
    out->bumpScale0 = 0.1f;
    out->bumpScale1 = 0.1f;
    out->bumpSpeed0 = 1;
    out->bumpSpeed1 = 1;
    out->bumpTile0 = 1.8f;
    out->bumpTile1 = 2.6f;
    out->patternAngle = 0;
    out->patternTile = 1.8f;
    out->patternSpeed = 1;
    out->patternEdge = 1;
    out->surfaceFresnel = 2.5f;
    out->foamSpawn = 0.5f;
    out->foamDissolve = 0.95f;
    out->foamDepthAttenuation = 0.9f;
    out->material.Clear();
    out->distortAmount = 0.15f;
}

// After the flags come six day values, six night values and the vertical offset. Day and night
// differ only in star density, 0 against 1.
void MapEnvSkyDefault(MapEnvSky* out) {
    *out = MapEnvSky{0, 1, 0, 0, 16, 1, 0, 1, 0, 0, 16, 1, 1, 0};
}

// The result has unit length up to rounding. Azimuth 0 with elevation 45 gives about (0.707, 0,
// 0.707); whole turns do not matter, so 516 degrees points the same way as 156.
void MapEnvLightDirection(float azimuthDeg, float elevationDeg, float out[3]) {
    const float a = azimuthDeg * DEG_TO_RAD;
    const float e = elevationDeg * DEG_TO_RAD;
    out[0] = std::cos(e) * std::cos(a);
    out[1] = std::cos(e) * std::sin(a);
    out[2] = std::sin(e);
}

}  // namespace NMap::IEnv
