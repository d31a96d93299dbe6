#pragma once
// The parameter records of an environment: post-processing effect, haze,
// lighting, character lighting, coloured light rings, wind, water, sky,
// cloud layers and particle-field cut-outs, with their defaults. Most come
// once per parameter group (day, night, water).

#include "Core/Basics/Types.h"
#include "Engine/Map/MaterialData.h"

namespace NMap::IEnv {

enum EMapEnvGroup : uint32_t {
    MAP_ENV_GROUP_DAY = 0,
    MAP_ENV_GROUP_NIGHT = 1,
    MAP_ENV_GROUP_WATER = 2,
};
constexpr uint32_t MAP_ENV_GROUP_TYPES = 3;
constexpr uint32_t MAP_ENV_SKYBOX_MODES = 4;
constexpr uint32_t MAP_ENV_SPAWN_MODES = 3;
constexpr uint32_t MAP_ENV_PARTICLE_FIELD_TYPES = 4;
constexpr uint32_t MAP_ENV_LIGHTS = 8;
constexpr uint32_t MAP_ENV_RINGS = 6;
// Sky texture names: per sky-box mode north-east, south-west, top; then the
// star file.
constexpr uint32_t MAP_ENV_SKY_TEXTURES = MAP_ENV_SKYBOX_MODES * 3 + 1;
constexpr uint32_t MAP_ENV_STAR_FILE = MAP_ENV_SKY_TEXTURES - 1;

// The data flags: which records an environment carries itself.
enum EMapEnvData : uint32_t {
    MAP_ENV_DATA_CLOUDS = 0x0001,
    MAP_ENV_DATA_COLORED_LIGHT_RINGS = 0x0002,
    MAP_ENV_DATA_EFFECT = 0x0004,
    MAP_ENV_DATA_HAZE = 0x0008,
    MAP_ENV_DATA_LIGHTING = 0x0010,
    MAP_ENV_DATA_LIGHTING_CHAR = 0x0020,
    MAP_ENV_DATA_PARTICLE_FIELDS = 0x0040,
    MAP_ENV_DATA_PARTICLE_FIELD_CUTOUTS = 0x0080,
    MAP_ENV_DATA_SPAWNS = 0x0100,
    MAP_ENV_DATA_SKY = 0x0400,
    MAP_ENV_DATA_SKY_CARDS = 0x0800,
    MAP_ENV_DATA_WATER = 0x1000,
    MAP_ENV_DATA_WIND = 0x2000,
};

// The night-water modifiers, one byte each (default 255).
enum ENightWaterMod : uint32_t {
    NIGHT_WATER_MOD_LIGHTING_DATA = 0,
    NIGHT_WATER_MOD_EFFECT_DATA = 1,
    NIGHT_WATER_MOD_HAZE_DATA = 2,
};
constexpr uint32_t NIGHT_WATER_MODS = 3;

// Colours of 4 floats are red, green, blue, alpha in 0..1.
struct MapEnvEffect {
    float glow[4];
    float tintColor[4];
    float tintTargetColor[3];
    float glowLevel[4];
    float saturation;
    float tintAmount;
    float tintFocus;
    float glowAmplify;
    float focalDepth;
    float focalRange;
    float flatteningRange[2];
    float flatteningCharacterRange[2];
};
static_assert(sizeof(MapEnvEffect) == 25 * 4);

struct MapEnvHaze {
    float nearColor[4];
    float farColor[4];
    float heightColor[4];
    float distRange[2];
    float heightRange[2];
    float sunDirRange[2];
    float depthCue;
};
static_assert(sizeof(MapEnvHaze) == 19 * 4);

struct MapEnvLighting {
    float colors[MAP_ENV_LIGHTS][4];
    float intensities[MAP_ENV_LIGHTS];
    float azimuths[MAP_ENV_LIGHTS];    // degrees
    float elevations[MAP_ENV_LIGHTS];  // degrees
    int32_t present[MAP_ENV_LIGHTS];
    float shadowInfluence;
};

struct MapEnvLightingChar {
    uint32_t enabled;
    float saturation;
    float sunScale;
    float sunFill;
    float ambScale;
    float ambFill;
};

// Colours are the chunk's bytes as stored: blue, green, red, alpha.
struct MapEnvColoredLightRings {
    float range[2];
    float distances[MAP_ENV_RINGS];
    uint8_t lightColors[MAP_ENV_RINGS][4];
    uint8_t shadowColors[MAP_ENV_RINGS][4];
};

struct MapEnvWind {
    float azimuth;    // degrees
    float elevation;  // degrees
    float gust;
    float gustFreq;
    float gustSpeed;
    float noise;
    float speed;
};

// Colours are bytes blue, green, red, alpha. The fields up to
// foamDepthAttenuation are the water parameter record the map hands on.
struct MapEnvWater {
    uint32_t flags;
    uint8_t surfaceDeepColor[4];
    uint8_t surfaceShallowColor[4];
    uint8_t patternColor[4];
    uint8_t foamColor0[4];
    uint8_t foamColor1[4];
    float animAmplitude;
    float depthAttenuation;
    float animChoppiness;
    float animWind[2];
    float bumpAmount;
    float bumpAngle0;
    float bumpAngle1;
    float bumpScale0;
    float bumpScale1;
    float bumpSpeed0;
    float bumpSpeed1;
    float bumpTile0;
    float bumpTile1;
    float patternAngle;
    float patternTile;
    float patternSpeed;
    float patternEdge;
    float surfaceFresnel;
    float foamSpawn;
    float foamDissolve;
    float foamDepthAttenuation;
    CMaterialData material;
    float distortAmount;
};
// The bytes from flags to foamDepthAttenuation.
constexpr uint32_t MAP_ENV_WATER_PARAM_SIZE = 112;

struct MapEnvSky {
    uint32_t flags;  // nonzero: the alternate sky
    float dayBrightness;
    float dayHazeBottom;
    float dayHazeDensity;
    float dayHazeFalloff;
    float dayLightIntensity;
    float dayStarDensity;
    float nightBrightness;
    float nightHazeBottom;
    float nightHazeDensity;
    float nightHazeFalloff;
    float nightLightIntensity;
    float nightStarDensity;
    float verticalOffset;
};
constexpr uint32_t MAP_ENV_SKY_FLOATS = 13;
inline float* SkyFloats(MapEnvSky* sky) {
    return &sky->dayBrightness;
}
inline const float* SkyFloats(const MapEnvSky* sky) {
    return &sky->dayBrightness;
}

struct MapEnvCloudAttributes {
    float brightness;
    float density;
    float haze;
    float lightIntensity;
    float velocity[2];
};

struct MapEnvCloudLayer {
    float altitude;
    MapEnvCloudAttributes attributes[MAP_ENV_GROUP_TYPES];
    float cutOut;
    float depth;
    float extent;
    float fadeEnd;
    float fadeWidth;
    float scale;
    const wchar* texture;  // pooled
};

struct MapEnvParticleFieldCutout {
    float x[4];
    float y[4];
    float z[4];
};

// A particle field definition as the chunk gives it (names pooled).
struct MapEnvParticleField {
    float altitude;
    float angle[2];
    uint32_t clusterCount;
    float clustering[2];
    float depth;
    float deviation;
    float deviationSpeed[2];
    uint32_t extent;
    float fade;
    float fieldDirection[3];
    uint32_t flags;
    float lifetime[2];
    float opacity[2];
    uint32_t particleCount;
    float period[2];
    float rotation[2];
    float scaleX[2];
    float scaleY[2];
    uint32_t seed;
    float speed[2];
    uint32_t texColRow[2];
    float texFPS;
    const wchar* texPath;  // pooled
    uint32_t type;
};

struct MapEnvSkyCardAttributes {
    float azimuth;
    float brightness;
    float density;
    float hazeDensity;
    float latitude;
    float lightIntensity;
    float minHaze;
    float scale[2];
    float speed;
    const wchar* texture;  // pooled
    float textureUV[4];
};

struct MapEnvSkyCard {
    MapEnvSkyCardAttributes day;
    MapEnvSkyCardAttributes night;
    uint32_t flags;
};

void MapEnvEffectDefault(MapEnvEffect* out);
void MapEnvHazeDefault(MapEnvHaze* out);
void MapEnvLightingDefault(MapEnvLighting* out);
void MapEnvLightingCharDefault(MapEnvLightingChar* out);
void MapEnvColoredLightRingsDefault(MapEnvColoredLightRings* out);
void MapEnvWindDefault(MapEnvWind* out);
// distortAmount 0.15; the material emptied.
void MapEnvWaterDefault(MapEnvWater* out);
void MapEnvSkyDefault(MapEnvSky* out);

// The direction of a light from its azimuth and elevation in degrees:
// (cos e cos a, cos e sin a, sin e).
void MapEnvLightDirection(float azimuthDeg, float elevationDeg, float out[3]);

}  // namespace NMap::IEnv
