#pragma once
// The pass materials: material files written once from the pass shaders
// (Data/Shaders/PostProc*.asm, assembled at build time), each a GRMT chunk
// and a DX9S chunk of one technique and one pass whose vertex shader maps
// the unit square over the target.

#include "Core/Basics/Types.h"

#include <vector>

namespace PostProc {

enum class EPassBlend : uint8_t { REPLACE, ALPHA, MOD2X, MULTIPLY };

struct PassMaterial {
    const uint32_t* pixelShader;
    const uint32_t* pixelShaderCount;
    // The global constant bound to each register from c0 on; 0 ends.
    uint32_t constants[10];
    uint32_t textures;
    // Bit n: sampler n filters bilinearly (else point).
    uint32_t bilinear;
    EPassBlend blend;
    bool alphaOnly;
    // Bit n: sampler n repeats (else clamps).
    uint32_t wrap = 0;
};

// Shader-constant ids the passes set.
constexpr uint32_t POST_CONST_TEXEL = 0xB9198626;
constexpr uint32_t POST_CONST_BLEND_SCALED = 0xC75C2A59;
constexpr uint32_t POST_CONST_BLUR = 0xBD6C7B78;
constexpr uint32_t POST_CONST_DOF = 0x97355970;
constexpr uint32_t POST_CONST_THRESHOLD = 0x8E2A9A84;
constexpr uint32_t POST_CONST_BLOOM_TINT = 0x3716DB6B;
constexpr uint32_t POST_CONST_SATURATION = 0xC4C49528;
constexpr uint32_t POST_CONST_KEY_COLOUR = 0x304F3D28;
constexpr uint32_t POST_CONST_KEY_TINT = 0x30B1731F;
constexpr uint32_t POST_CONST_SELECT[4] = {0x34BEB2D6, 0x3045367A, 0x3D918C07, 0x30A76C71};
constexpr uint32_t POST_CONST_WAVE = 0x3731E64A;
constexpr uint32_t POST_CONST_SUN_POS = 0x35AA991D;
constexpr uint32_t POST_CONST_SHAFT_PARAMS = 0x97718AC3;
constexpr uint32_t POST_CONST_MODULATE = 0xD30EB601;
constexpr uint32_t POST_CONST_HISTOGRAM_OFFSET = 0x35EEFB81;
constexpr uint32_t POST_CONST_AMBIENT_OCCLUSION = 0x30026B73;
constexpr uint32_t POST_CONST_RAMP_MATRIX[4] = {0x304369DF, 0x30A59FD6, 0x3107D5CD, 0x316A0BC4};
constexpr uint32_t POST_CONST_RAMP_DEPTH = 0x3001377B;
constexpr uint32_t POST_CONST_RAMP_RANGE = 0x316C1F0A;
// The combine stages that run, one factor each (ours).
constexpr uint32_t POST_CONST_COMBINE_STAGES = 0x9C0B57A1;
// The occlusion's fade toward neutral with distance: (scale, offset) on
// the scaled centre depth; nothing sets it, so there is no fade (ours).
constexpr uint32_t POST_CONST_OCCLUSION_FADE = 0x9C0B57A2;
// The ramp lighting's light direction, in view space (ours).
constexpr uint32_t POST_CONST_RAMP_LIGHT = 0x9C0B57A3;
// The colour of a filled rectangle (ours).
constexpr uint32_t POST_CONST_FILL_COLOUR = 0x9C0B57A4;

extern const PassMaterial PASS_COPY_POINT;
extern const PassMaterial PASS_COPY_BILINEAR;
extern const PassMaterial PASS_CLEAR;
extern const PassMaterial PASS_BLEND_SCALED;
extern const PassMaterial PASS_BLUR_HORIZONTAL;
extern const PassMaterial PASS_BLUR_VERTICAL;
extern const PassMaterial PASS_DOWN_SAMPLE;
extern const PassMaterial PASS_DOWN_SAMPLE_INTENSITY;
extern const PassMaterial PASS_COMBINE;
// The combine drawn on the grid, its texture coordinates waved.
extern const PassMaterial PASS_COMBINE_WAVE;
extern const PassMaterial PASS_SHAFT_MASK;
extern const PassMaterial PASS_SHAFTS;
extern const PassMaterial PASS_DEPTH_BLUR;
extern const PassMaterial PASS_DEPTH_EDGE_BLUR;
extern const PassMaterial PASS_SELECTION_MASK;
extern const PassMaterial PASS_FXAA;
extern const PassMaterial PASS_MAX_DEPTH;
extern const PassMaterial PASS_MOD2X;
// Along the axis in the texel constant's last two components.
extern const PassMaterial PASS_BILATERAL_BLUR;
// The occlusion reads its rotation texture repeated.
extern const PassMaterial PASS_AMBIENT_OCCLUSION;
extern const PassMaterial PASS_HISTOGRAM_BINS;
extern const PassMaterial PASS_HISTOGRAM_REDUCE;
extern const PassMaterial PASS_HISTOGRAM_SMOOTH;
extern const PassMaterial PASS_HISTOGRAM_DRAW;
extern const PassMaterial PASS_RAMP_PROJECT;
extern const PassMaterial PASS_RAMP_OVERLAY;
extern const PassMaterial PASS_FILL;
// The destination times the colour.
extern const PassMaterial PASS_FILL_MULTIPLY;

// The material file of a pass, written on first use and kept; empty when
// the writer refused it (logged).
const std::vector<uint8_t>& PassMaterialFile(const PassMaterial& pass);

}  // namespace PostProc
