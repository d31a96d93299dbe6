#pragma once
// Materials: how a piece of geometry is drawn. A material is made of three
// shared parts, each one object per distinct request: the collage (its
// texture handles), the shader data (one material file's contents, keyed by
// the CRC of its bytes) and the shader (shader data with a variant key of
// flags and sort parameter). Equal requests give the same material.
//
// Material files are "AMAT" packfiles (GrAmat.h). Bytes that are no
// material file, or one without a GRMT chunk, make a material that is not
// valid; nothing in them ends the process.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Engine/Gr/GrAmat.h"
#include "Engine/Gr/GrId.h"

#include <atomic>
#include <string>
#include <vector>

class CIGrTexture;
struct DxShaderFileData;

constexpr uint32_t GR_SORTS = 15;
constexpr uint32_t GR_SORT_DEFAULT = 0;
constexpr uint32_t GR_SHADER_FLAG_TRANSLUCENT = 0x4000;

struct GrMaterialDrawInfo {
    uint32_t shaderId;
    uint32_t shaderFlags;
    uint32_t collageId;
    uint32_t debugFlags;
    uint32_t materialFlags;
    uint32_t sortOrder;
};

class CIGrCollage final : public CIGrIdObject {
public:
    CIGrCollage() : CIGrIdObject(DDI_IDS) {}
    ~CIGrCollage() override;
    uint32_t m_hash = 0;
    std::vector<CIGrTexture*> m_textures;
    std::vector<uint32_t> m_textureIds;
    bool m_allLoaded = false;
};

class CIGrMaterialFile;

class CIGrShaderData final : public CIGrIdObject {
public:
    CIGrShaderData() : CIGrIdObject(DDI_ID_SHADER_DATA) {}
    ~CIGrShaderData() override;
    // Loads a material file's bytes; false (logged) when they are not one.
    bool LoadFromBytes(uint32_t bytes, const void* data);

    AmatGr m_grmt = {};
    bool m_hasGrmt = false;
    bool m_loaded = false;
    bool m_failed = false;
    NPackFile::CPackFile* m_packfile = nullptr;
    uint32_t m_textureMasks[4] = {};
    uint32_t m_crc = 0;
    bool m_inDictionary = false;
    CIGrMaterialFile* m_file = nullptr;  // one reference; none for data from bytes
};

// A material file by path: loaded once on the compute wake-up thread, its
// shader data shared by every material made from it.
class CIGrMaterialFile {
public:
    CIGrMaterialFile() = default;
    CIGrMaterialFile(const CIGrMaterialFile&) = delete;
    CIGrMaterialFile& operator=(const CIGrMaterialFile&) = delete;
    ~CIGrMaterialFile();
    void AddRef();
    void Release();
    // Neither loading nor waiting for its load.
    bool IsLoaded() const;

    wchar* m_path = nullptr;  // a copy in the material layer's path heap
    uint32_t m_refCount = 0;
    CIGrShaderData* m_data = nullptr;
    std::atomic<bool> m_loading{false};
    bool m_failed = false;
    bool m_pending = true;
};

class CIGrShader final : public CIGrIdObject {
public:
    CIGrShader() : CIGrIdObject(DDI_IDS) {}
    ~CIGrShader() override;
    CIGrShader* GetVariant(uint32_t materialFlags, uint32_t sortParam);

    CIGrShaderData* m_data = nullptr;
    uint32_t m_flags = 0;
    uint32_t m_variantFlags = 0;  // the flags of the key
    uint32_t m_sortParam = 0;
    uint32_t m_texArrayRange = 0;
    uint32_t m_key = 0;
};

class CIGrMaterial final : public CRefObject {
public:
    ~CIGrMaterial() override;
    void Resolve();
    uint32_t IsLoaded();

    CIGrCollage* m_collage = nullptr;
    uint32_t m_flags = 0;
    CIGrShader* m_shader = nullptr;
    uint32_t m_debugFlags = 0;
    bool m_resolved = false;
    uint32_t m_sortOrder = GR_SORT_DEFAULT;
    // The key as requested.
    CIGrCollage* m_keyCollage = nullptr;
    uint32_t m_keyFlags = 0;
    uint32_t m_keyHash = 0;
    CIGrShader* m_keyShader = nullptr;
    bool m_valid = true;
};

// Material files alive, by their path copies.
uint32_t GrMaterialFilePaths();

// A material from a material file in memory, one reference for the caller;
// every texture handle must be set.
CIGrMaterial* GrMaterialCreate(uint32_t bytes, const void* data, uint32_t textureCount,
                               CIGrTexture* const* textures, uint32_t flags, uint32_t sortOrder);
// A material from a material file by path, one reference for the caller;
// the file loads in the background and the material resolves once it has.
CIGrMaterial* GrMaterialLoad(const wchar* filename, uint32_t textureCount, CIGrTexture* const* textures,
                             uint32_t flags, uint32_t sortOrder);
// The shared core of GrMaterialCreate: the material without a reference
// added for the caller (a new one has none).
CIGrMaterial* GrMaterialCreateFromData(uint32_t bytes, const void* data, uint32_t textureCount,
                                       CIGrTexture* const* textures, uint32_t flags, uint32_t sortOrder);
// Materials of the built-in material files for one texture (a white 4 x 4
// texture when it is null), one reference for the caller; null when the
// built-in file could not be written. Variant flags 1, 2 and 4 pick the
// textured file; the textured files draw the texture modulated by the
// vertex colour with alpha blending, the simple one the texture as it is.
CIGrMaterial* GrMaterialCreateTextured(CIGrTexture* texture, uint32_t variantFlags, uint32_t flags,
                                       uint32_t sortOrder);
CIGrMaterial* GrMaterialCreateSimple(CIGrTexture* texture, uint32_t flags, uint32_t sortOrder);
// The built-in UI material: its texture as it is, alpha-blended, for vertices
// without a colour (text, 2-D quads); and its file (null, 0 bytes, when it
// could not be written).
CIGrMaterial* GrMaterialCreateUi(CIGrTexture* texture, uint32_t flags, uint32_t sortOrder);
const void* GrMaterialUiFile(uint32_t* bytes);
// Stores the collage of the textures in the holder (one reference),
// releasing the one it held.
void GrCollageAssign(CIGrCollage** holder, uint32_t textureCount, CIGrTexture* const* textures);
void GrMaterialGetDrawInfo(CIGrMaterial* material, GrMaterialDrawInfo* info);
uint32_t GrMaterialIsLoaded(CIGrMaterial* material);
uint32_t GrMaterialIsValid(const CIGrMaterial* material);
// Reports the material's textures for the pass as used at that depth.
void GrMaterialMarkUsed(CIGrMaterial* material, uint32_t pass, float depth);
// The shader flags a material's flags ask for.
uint32_t GrMaterialShaderFlags(uint32_t materialFlags);
// The material sort order of a file's sort order.
uint32_t GrMaterialFileSortOrder(uint32_t fileSortOrder);

// The shared parts, each holding one reference for the caller.
CIGrCollage* GrCollageGet(uint32_t count, CIGrTexture* const* textures);
CIGrShaderData* GrShaderDataFromBytes(uint32_t bytes, const void* data);
CIGrShader* GrShaderGet(CIGrShaderData* data, uint32_t materialFlags, uint32_t sortParam);

// The device-side objects of a material's shader data and of a collage by
// id (none on this device).
const void* GrMaterialGetDdiShaderData(const CIGrMaterial* material);
const void* GrCollageGetDdiCollage(uint32_t collageId);

// The device textures of a collage (read from its handles now), their
// count and the mask of vertex textures.
uint32_t GrCollageGetDeviceTextures(uint32_t collageId, std::vector<void*>* textures, uint64_t* vertexMask);

// By id, for the device side. The chunk of a shader's data (with its shader
// flags), or null before the file is loaded; it stays locked while the
// shader data lives.
uint32_t GrShaderGetDataId(uint32_t shaderId);
const void* GrShaderGetChunk(uint32_t shaderId, uint32_t chunkId, uint32_t version, uint32_t* shaderFlags);
const void* GrShaderDataGetChunk(uint32_t dataId, uint32_t chunkId, uint32_t version);
// The shader chunk source of the device's shader context.
const DxShaderFileData* GrShaderGetDx9Chunk(uint32_t shaderId, uint32_t* shaderFlags);
