#pragma once
// The light buffer's built-in material files: one per pass kind, each of
// one technique and one pass whose effects are the pass's shader keys (the
// full-screen keys draw the target-covering quad, the others the pass's
// own geometry). Our own shaders (Data/Shaders/Dx9Light*, assembled at
// build time) do the shading. There are two sets: the first reads the depth
// texture as raw depth, for devices that sample depth textures so, the
// second as a linear fraction from the near to the far plane.

#include "Core/Basics/Types.h"

#include <vector>

// Shader keys of the passes (the second key word is 0 unless named).
constexpr uint32_t GR_LBUF_KEY_DEFAULT = 0x2CC22;
constexpr uint32_t GR_LBUF_KEY_SH_SHADOW_VARIANT = 0x904AE;
constexpr uint32_t GR_LBUF_KEY_SH_SHADOW = 0x870904AE;  // second word 1
constexpr uint32_t GR_LBUF_KEY_POINT = 0x1081;
constexpr uint32_t GR_LBUF_KEY_POINT_DARKEN = 0xAB3;
constexpr uint32_t GR_LBUF_KEY_POINT_FULL = 0x1331081;
constexpr uint32_t GR_LBUF_KEY_POINT_DARKEN_FULL = 0x1330AB3;
constexpr uint32_t GR_LBUF_KEY_SPOT_SHADOW = 0x2EF20513;
constexpr uint32_t GR_LBUF_KEY_SPOT_SHADOW_FULL = 0xC8144E66;  // second word 0xBB
constexpr uint32_t GR_LBUF_KEY_FULL = 0x266;
constexpr uint32_t GR_LBUF_KEY_VOLUME_1_FULL = 0x6584E66;
constexpr uint32_t GR_LBUF_KEY_VOLUME_1 = 0x6132CC22;  // second word 25

// The material file of a pass (EGrLightBufferPass) for the given number of
// material textures, written on first use and kept; empty (logged) when
// the writer refused it.
const std::vector<uint8_t>& GrLightBufferMaterialFile(uint32_t pass, bool rawDepth, uint32_t textureCount);

// Sets the values of a def (float constant register) or defb (boolean
// register) instruction of a shader token stream in place; false when the
// stream has no such instruction.
bool GrShaderPatchDef(std::vector<uint32_t>* tokens, uint32_t reg, const float values[4]);
bool GrShaderPatchDefb(std::vector<uint32_t>* tokens, uint32_t reg, bool value);
