#pragma once
// The frame's device light table: once per rendered camera the scene's
// lights are collected, faded through the camera's fading sets, ordered by
// kind (harmonics, volume, point and spot, portal) and numbered 0 to 62.
// Every drawn object gets a 64-bit mask of the table's lights that touch
// it. The table is global and unlocked: the render path only.

#include "Core/Basics/Vector.h"

class CGrLight;
class CIGrCamera;
class IGrDdi;

constexpr uint32_t DDI_LIGHTS = 5;
constexpr uint32_t DDI_LIGHT_MAX_COUNT = 63;
// Takes every light of the scene, offline ones included.
constexpr uint32_t GR_RENDER_ALL_LIGHTS = 0x20;
constexpr float GR_LIGHT_GATHER_STEP = 1.0f / 30.0f;
// A shadow-casting spot becomes a shadow candidate while fewer are found.
constexpr uint32_t GR_LIGHT_SHADOW_CANDIDATES = 32;

struct GrLightTable {
    CGrLight* light[DDI_LIGHT_MAX_COUNT];
    float weight[DDI_LIGHT_MAX_COUNT];
    // Per kind, then the total at DDI_LIGHTS.
    uint32_t count[DDI_LIGHTS + 1];
    // The first index of each kind whose count is not 0.
    uint32_t first[DDI_LIGHTS];
    uint32_t axis;
    uint32_t axisPositive;
};

const GrLightTable& GrLightsGetTable();
void GrLightsReset();
// Fills the table and submits its lights; returns the number collected.
uint32_t GrLightsGather(IGrDdi* consumer, CIGrCamera* camera, uint32_t renderFlags);
uint64_t GrLightGetMask(const Vec3& centre, float radius);
uint64_t GrLightGetShMask();
int32_t GrLightCompare(const CGrLight* a, const CGrLight* b);

// The index of the largest absolute component; z wins ties, then y.
uint32_t MathDominantAxis(const Vec3& v);
bool MathSpheresOverlap(const Vec3& c1, float r1, const Vec3& c2, float r2);
