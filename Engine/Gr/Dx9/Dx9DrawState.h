#pragma once
// The per-draw decisions of draw submission that need no device: which
// lights and winds of the frame's tables a draw gathers and the constants
// they become, the depth states of a pass and the colour-write mask.

#include "Engine/Gr/Dx9/Dx9Internal.h"

constexpr uint32_t DX9_DRAW_MAX_POINT_LIGHTS = 8;
constexpr uint32_t DX9_DRAW_MAX_WINDS = 4;
// Bit 63 of a light mask: the draw's own harmonics record.
constexpr uint64_t DX9_LIGHT_MASK_OWN_SH = 1ull << 63;

// Built-in constant ids the draws set.
constexpr uint32_t DX_CONST_LIGHT_COLOR = 7;      // + point light
constexpr uint32_t DX_CONST_LIGHT_POSITION = 15;  // + point light
constexpr uint32_t DX_CONST_SH_SUM = 23;          // 23 to 26
constexpr uint32_t DX_CONST_DOMINANT_A = 27;
constexpr uint32_t DX_CONST_DOMINANT_B = 28;
constexpr uint32_t DX_CONST_WIND_POSITION = 47;   // + wind
constexpr uint32_t DX_CONST_WIND_PARAMS = 51;     // + wind

// Depth functions and the colour-write bits as the device takes them.
constexpr uint32_t DX9_CMP_EQUAL = 3;
constexpr uint32_t DX9_CMP_LESSEQUAL = 4;
constexpr uint32_t DX9_CMP_ALWAYS = 8;

struct Dx9DrawLights {
    uint32_t pointCount;
    uint32_t point[DX9_DRAW_MAX_POINT_LIGHTS];
    float sh[4][4];
    float dominantA[4];  // direction, extra value
    float dominantB[4];  // colour, weight
    float dominantWeight;
};

struct Dx9DrawWinds {
    uint32_t count;
    uint32_t wind[DX9_DRAW_MAX_WINDS];
};

// One built-in constant and its value.
struct Dx9DrawConstant {
    uint32_t id;
    float value[4];
};

// ownSh: the draw's 12 floats, needed when bit 63 is set.
void Dx9DrawGatherLights(const Dx9Light* table, uint64_t mask, const float* ownSh, Dx9DrawLights* out);
// Writes up to 2 x 8 + 6 constants; returns their number.
uint32_t Dx9DrawLightConstants(const Dx9Light* table, const Dx9DrawLights& lights, Dx9DrawConstant* out);
void Dx9DrawGatherWinds(const GrDdiWind* table, uint64_t mask, Dx9DrawWinds* out);
// Writes 2 constants per wind; returns their number.
uint32_t Dx9DrawWindConstants(const GrDdiWind* table, const Dx9DrawWinds& winds, Dx9DrawConstant* out);

struct Dx9DepthState {
    uint32_t func;
    uint32_t write;
    uint32_t enable;
    float bias;
};
Dx9DepthState Dx9DrawDepthState(bool depthDisabled, uint32_t pass, uint32_t passFlags, uint32_t drawFlags,
                                uint32_t shaderFlags, const uint32_t shaderKey[2]);
// 0, 8 (alpha), 7 (colour) or 15.
uint32_t Dx9DrawColorWriteMask(uint32_t passFlags, uint32_t drawFlags);
