/*
 * Declares the chunk records that came before the current ones, from a pass with one set of shader
 * state to a pass with a list of effect references. The technique and material templates take the
 * inner record as a parameter, so each generation reuses the same outer shapes. Field order and
 * packing are part of the format, because the records are handed to the packfile writer as raw
 * memory beside a type declaration that has to agree with them.
 */
#pragma once
// The records of old material chunk layouts, as the conversion steps read
// and write them and as tools of their time wrote them (8-byte pointers, no
// padding).

#include "Engine/Gr/GrAmat.h"

namespace AmatOld {

struct __attribute__((packed)) PassV0 {
    PackArray<uint32_t> renderState;
    PackArray<uint32_t> samplerIndex;
    uint32_t pixelShader;
    uint32_t vertexShader;
    PackArray<uint32_t> texGen;
    PackArray<uint32_t> texTransform;
    uint32_t vsGenFlags;
    uint32_t passFlags;
};
struct __attribute__((packed)) RenderStatesV1 {
    PackArray<uint32_t> renderStates;
};
// Entry k of the render states, pixelShader and passFlags belongs together as effect k; the other
// fields are shared by the whole pass. effectRenderStates may hold fewer than five records.
struct __attribute__((packed)) PassV1 {
    PackArray<RenderStatesV1*> effectRenderStates;
    PackArray<uint32_t> samplerIndex;
    uint32_t pixelShader[5];
    uint32_t vertexShader;
    PackArray<uint32_t> texGen;
    PackArray<uint32_t> texTransform;
    uint32_t vsGenFlags;
    uint32_t passFlags[5];
};
struct __attribute__((packed)) EffectV2 {
    PackArray<uint32_t> renderStates;
    PackArray<uint32_t> samplerIndex;
    uint32_t pixelShader;
    uint32_t vertexShader;
    PackArray<uint32_t> texGen;
    PackArray<uint32_t> texTransform;
    uint32_t vsGenFlags;
    uint32_t passFlags;
};
template <uint32_t N>
struct __attribute__((packed)) PassInline {
    EffectV2 effects[N];
};
// An entry may be null or repeat an earlier pointer; conversion removes both.
struct __attribute__((packed)) PassV8 {
    PackArray<EffectV2*> effects;
};
template <typename Pass>
struct __attribute__((packed)) TechniqueOld {
    const char* name;
    uint32_t sortTri;
    PackArray<Pass> passes;
    uint16_t maxVsVersion;
    uint16_t maxPsVersion;
};
// Has no sortTri, which the current layout keeps in AmatGr. Conversion carries the two max values
// unchanged into minVsVersion and minPsVersion.
template <typename Pass>
struct __attribute__((packed)) TechniqueNew {
    const char* name;
    PackArray<Pass> passes;
    uint16_t maxVsVersion;
    uint16_t maxPsVersion;
};
struct __attribute__((packed)) ShaderV0 {
    PackArray<uint32_t> shader;
    PackArray<uint32_t> constRegisters;
    PackArray<uint32_t> constTokens;
};
template <typename Technique>
struct __attribute__((packed)) MaterialOf {
    PackArray<DxStateBlock> samplers;
    PackArray<ShaderV0> shaders;
    PackArray<Technique> techniques;
};
struct __attribute__((packed)) ToolTextureV0 {
    const wchar* texName;
    const wchar* texDefaultFile;
    uint32_t flags;
    PackArray<uint32_t> texGen;
    PackArray<uint32_t> texTransform;
};
struct __attribute__((packed)) ToolV0 {
    const wchar* description;
    uint32_t flags;
    // May be null; the current record holds this text compressed.
    const char* text;
    uint8_t texCoordCount;
    uint8_t texTransformCount;
    PackArray<AmatToolConstant> constants;
    PackArray<ToolTextureV0> textures;
};

}  // namespace AmatOld
