#pragma once
// Material files: "AMAT" packfiles whose chunks are read through the
// material chunk table. Every chunk type lists all its versions; older
// chunks are brought to the current layout on load, the schemas carrying
// the fields over and a few steps of their own rebuilding passes, effects
// and texture words.
//
// The records below are the current layouts as a locked chunk holds them
// (8-byte pointers, no padding).

#include "Core/Basics/Types.h"
#include "Services/Packfile/PackFilter.h"

#include <cstring>
#include <vector>

namespace NPackFile {
class CPackFile;
}

constexpr uint32_t AMAT_FILE_TYPE = PackChunkId("AMAT");
constexpr uint32_t AMAT_CHUNK_GRMT = PackChunkId("GRMT");
constexpr uint32_t AMAT_CHUNK_DX9S = PackChunkId("DX9S");
constexpr uint32_t AMAT_CHUNK_TOOL = PackChunkId("TOOL");
constexpr uint32_t AMAT_GRMT_VERSION = 4;
constexpr uint32_t AMAT_DX9S_VERSION = 10;
constexpr uint32_t AMAT_TOOL_VERSION = 3;
constexpr uint32_t AMAT_CHUNK_TABLE_ROWS = 8;
// The effect keys the version-9 step gives effects 0 to 11.
constexpr uint32_t AMAT_EFFECT_TOKENS = 12;
extern const uint64_t AMAT_EFFECT_TOKEN[AMAT_EFFECT_TOKENS];

// "GRMT" version 4: material parameters.
struct __attribute__((packed)) AmatGr {
    uint8_t texArrayRange;
    uint8_t texCount;
    uint8_t texTransformRange;
    uint8_t sortOrder;
    uint8_t sortTri;
    uint8_t procAnim;
    uint32_t debugFlags;
    uint32_t flags;
    uint32_t texType;
    uint32_t textureMasks[4];
};
static_assert(sizeof(AmatGr) == 34);

// "DX9S" version 10: the shader data of the Direct3D 9 device.
struct __attribute__((packed)) DxStateBlock {
    uint32_t textureIndex;  // material texture bound to the sampler; -1 none
    PackArray<uint32_t> state;  // mask, then one value per set bit
};
struct __attribute__((packed)) DxShaderCode {
    PackArray<uint32_t> shader;          // shader tokens
    PackArray<uint32_t> constRegisters;  // first register | count << 16
    PackArray<uint32_t> constTokens;     // name token of each constant
    uint16_t instructionCount;           // the cost word
};
struct __attribute__((packed)) DxEffect {
    uint64_t token;
    PackArray<uint32_t> renderStates;
    PackArray<uint32_t> samplerIndex;
    uint32_t pixelShader;
    uint32_t vertexShader;
    PackArray<uint32_t> texGen;
    PackArray<uint32_t> texTransform;
    uint32_t vsGenFlags;
    uint32_t passFlags;  // DX_PASS_* below, among others
};
// Pass flags the draw reads: no depth test, no depth writes.
constexpr uint32_t DX_PASS_NO_DEPTH = 0x20;
constexpr uint32_t DX_PASS_NO_DEPTH_WRITE = 0x40;
struct __attribute__((packed)) DxPass {
    PackArray<DxEffect*> effects;
};
struct __attribute__((packed)) DxTechnique {
    const char* name;
    PackArray<DxPass> passes;
    uint16_t minVsVersion;
    uint16_t minPsVersion;
};
struct __attribute__((packed)) DxShaderFileData {
    PackArray<DxStateBlock> samplers;
    PackArray<DxShaderCode> shaders;
    PackArray<DxTechnique> techniques;
};

// "TOOL" version 3: tool parameters.
struct __attribute__((packed)) AmatToolConstant {
    uint32_t token;
    const wchar* displayName;
    float defaultValue[4];
    uint32_t flags;
    float minValue[4];
    float maxValue[4];
};
struct __attribute__((packed)) AmatToolTexture {
    const wchar* texName;
    const wchar* texDefaultFile;
    uint32_t flags;
    PackArray<uint32_t> texGen;
};
struct __attribute__((packed)) AmatToolParams {
    const wchar* description;
    uint32_t flags;
    uint8_t texCoordCount;
    uint8_t texTransformCount;
    uint32_t decompressedTextCount;
    PackArray<uint8_t> compressedText;
    PackArray<AmatToolConstant> constants;
    PackArray<AmatToolTexture> textures;
};

// The material chunk table, in the order GRMT, DX9S, TOOL, XBXS, UPDB,
// PS3S, UPDA, MRAS. The filter context is an AmatFilterContext.
extern const PackFilterRow AMAT_CHUNK_TABLE[AMAT_CHUNK_TABLE_ROWS];

// What conversion found wrong in a file (counts that do not agree); the
// load then fails.
struct AmatFilterContext {
    NPackFile::CPackFile* packfile;
    bool failed;
};

// The declarations of the versions (for writers of old chunks in tests and
// tools): GRMT 0..4, DX9S 0..10, TOOL 0..3.
const PackTypeDef* AmatGrmtType(uint32_t version);
const PackTypeDef* AmatDx9sType(uint32_t version);
const PackTypeDef* AmatToolType(uint32_t version);

// An "AMAT" packfile with its chunks converted to their current versions,
// one reference; null (logged) when the bytes are no material file or a
// conversion failed.
NPackFile::CPackFile* AmatLoadFromMemory(uint32_t bytes, const void* data);
// A material file of the current GRMT and DX9S chunks written by the
// packfile writer; empty (logged) when it could not be written.
std::vector<uint8_t> AmatWriteFile(const AmatGr& grmt, const DxShaderFileData& shaders);
// The same for the usual built-in form: one technique ("h", shader model 3)
// of one pass of one effect.
std::vector<uint8_t> AmatWriteOneEffect(const AmatGr& grmt, PackArray<DxStateBlock> samplers,
                                        PackArray<DxShaderCode> shaders, DxEffect effect);
NPackFile::CPackFile* AmatLoadFile(const wchar* path);
// Converts the chunks of a loaded material packfile; false (logged) when
// the file is not sound.
bool AmatConvert(NPackFile::CPackFile* packfile);
// The current "GRMT" and "TOOL" chunks, or null. The chunk stays locked
// until AmatUnlock of the same id.
const AmatGr* AmatGetGrmt(NPackFile::CPackFile* packfile);
const AmatToolParams* AmatGetTool(NPackFile::CPackFile* packfile);
void AmatUnlock(NPackFile::CPackFile* packfile, uint32_t chunkId);

// Element i of an array of references. Chunk data keeps 4-byte alignment,
// so references are read and written bytewise.
template <typename T>
T* AmatRef(const PackArray<T*>& refs, uint32_t i) {
    T* p;
    std::memcpy(&p, reinterpret_cast<const uint8_t*>(refs.data) + static_cast<size_t>(i) * sizeof(T*), sizeof(p));
    return p;
}
template <typename T>
void AmatSetRef(PackArray<T*>& refs, uint32_t i, T* p) {
    std::memcpy(reinterpret_cast<uint8_t*>(refs.data) + static_cast<size_t>(i) * sizeof(T*), &p, sizeof(p));
}

// The first effect of the list whose key equals; index is the count when
// none. True when found.
bool AmatFindEffect(const PackArray<DxEffect*>& effects, uint32_t* index, uint64_t key);
