#pragma once
// The terrain's material manager: per chunk a near, a far and a fader
// layer (vertex format, material file, textures), tiling bytes of the three
// texture sets and texture-animation parameters; it builds the graphics
// materials of a chunk and animates the texture transform of its models.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Map/PagedImage/PagedImage.h"
#include "Engine/Map/TerrainClient/TrnGeometry.h"
#include "Services/Packfile/PackFilter.h"

#include <unordered_map>
#include <utility>

class CIGrMaterial;
class CIGrTexture;
class CIGrModel;

namespace NMap {

constexpr uint32_t TRN_LAYER_FAR = 0;
constexpr uint32_t TRN_LAYER_NEAR = 1;
constexpr uint32_t TRN_LAYER_FADER = 2;
constexpr uint32_t TRN_LAYERS = 3;
// Layer flags keep these bits of the pack's format word.
constexpr uint32_t TRN_LAYER_FLAG_MASK = 0xDFFFFF1Fu;
constexpr uint32_t TRN_MATERIAL_FLAGS = 0x40000000u;
constexpr uint32_t TRN_MATERIAL_FLAGS_ANIMATED = 0x40000008u;
constexpr uint32_t TRN_SOLID_MATERIAL_FLAGS = 0x8000u;
constexpr uint32_t TRN_TEXTURE_FLAGS = 0x2000u;
constexpr uint32_t TRN_TEXTURE_CATEGORY = 85;
constexpr uint8_t TRN_MISSING_TEXTURE_COLOUR[4] = {255, 0, 0, 255};
constexpr uint8_t TRN_MISSING_MATERIAL_COLOUR[4] = {175, 74, 246, 255};
// A layer without a pack: position, normal and three texture sets.
constexpr uint32_t TRN_DEFAULT_FVF = 0x709;
// Kinds of texture record: a texture file, or a page of the paged image.
constexpr uint32_t TRN_TEXTURE_FILE = 1;
constexpr uint32_t TRN_TEXTURE_PAGE = 4;

// translation (2), xScaleRange, yScaleRange, scaleSpeed (2 each), rotation.
struct TrnAnimation {
    float translation[2] = {0, 0};
    float xScaleRange[2] = {1, 1};
    float yScaleRange[2] = {1, 1};
    float scaleSpeed[2] = {0, 0};
    float rotation = 0;
};
static_assert(sizeof(TrnAnimation) == 36);

// The material pack of the "trn" chunk in memory (pointers 8 bytes wide).
struct __attribute__((packed)) TrnPackLayer {
    const wchar* materialFile;
    uint32_t fvf;
    PackArray<uint32_t> constIndexArray;
    PackArray<uint32_t> texIndexArray;
};
struct __attribute__((packed)) TrnPackChunkMaterial {
    uint8_t tiling[MAP_TRN_UV_SETS];
    TrnPackLayer hiResMaterial;
    TrnPackLayer loResMaterial;
    TrnPackLayer faderMaterial;
    const TrnAnimation* uvData;
};
struct __attribute__((packed)) TrnPackConst {
    uint32_t tokenName;
    float value[4];
};
struct __attribute__((packed)) TrnPackTexture {
    uint32_t tokenName;
    uint32_t flags;
    const wchar* filename;
    uint32_t flags2[2];
    uint32_t layer;
};
struct __attribute__((packed)) TrnPackMaterials {
    const wchar* pagedImage;
    PackArray<TrnPackConst> constArray;
    PackArray<TrnPackTexture> texFileArray;
    PackArray<TrnPackChunkMaterial> materials;
    float midFade[2];
    float farFade[2];
};
// The global shader constant of the fade ranges.
constexpr uint32_t TRN_FADE_CONSTANT = 0x54730E9A;
constexpr uint32_t TRN_PAGED_IMAGE_CATEGORY = 0x56;
constexpr uint32_t TRN_PAGED_IMAGE_BUDGET_KB = 0x3400;

// A chunk's running texture animation.
struct TrnTextureAnimation {
    TrnAnimation params;
    Mat34 matrix;
    Vec3 velocity;
    Quat step;
    void Init(const TrnAnimation& animation);
    // Advances the transform by the time.
    void Advance(float seconds);
};

class CTrnMaterialMgr {
public:
    CTrnMaterialMgr() = default;
    ~CTrnMaterialMgr();
    CTrnMaterialMgr(const CTrnMaterialMgr&) = delete;
    CTrnMaterialMgr& operator=(const CTrnMaterialMgr&) = delete;

    void Initialise(uint32_t chunksX, uint32_t chunksY);
    // A layer: the pack's format word, its material file (null for none)
    // and the files of its textures.
    void SetLayer(uint32_t x, uint32_t y, uint32_t layer, uint32_t fvf, const wchar* materialFile,
                  uint32_t textureCount, const wchar* const* textureFiles);
    void SetTiling(uint32_t x, uint32_t y, const uint8_t tiling[MAP_TRN_UV_SETS]);
    // Takes the layers, tilings and animations of the pack, its paged image
    // and fade ranges; false (logged, nothing taken) when the pack does not
    // fit the grid or names a constant or texture it lacks.
    bool LoadPack(const TrnPackMaterials& pack);
    // Requests the textures of the chunk's near layer: paged-image pages
    // start loading, or, while the image is not ready, stay pending and load
    // when the chunk's materials are built.
    void RequestNearTextures(uint32_t x, uint32_t y);
    // Withdraws those requests.
    void CancelNearTextures(uint32_t x, uint32_t y);
    // Whether every texture of the chunk's near layer can be drawn now: files
    // always, pages once the image is ready and the page is loaded (which a
    // page not yet loaded starts) or solid.
    bool NearTexturesAvailable(uint32_t x, uint32_t y) const;
    // Whether materials of the chunk built now (near or far, with the fader)
    // would draw a stand-in for a page that can still arrive: the image is
    // not ready yet, or a page it has is not loaded yet. A page the image
    // lacks never arrives.
    bool TexturesWaiting(uint32_t x, uint32_t y, bool nearDetail) const;
    // Requests on a file texture of the chunk's near layer, and whether a
    // page texture there waits for the image (for tools and tests).
    uint32_t GetNearRequests(uint32_t x, uint32_t y, uint32_t texture) const;
    bool IsNearPending(uint32_t x, uint32_t y, uint32_t texture) const;
    IPagedImage* GetPagedImage() const { return m_image; }
    // Uses an image already made (one reference taken) in place of the pack's.
    void SetPagedImage(IPagedImage* image);
    void SetAnimation(uint32_t x, uint32_t y, const TrnAnimation& animation);

    // The shared records: layers naming the same constant (token and value)
    // or the same texture file (token and name) share one record, which
    // lives while a layer names it.
    uint32_t ConstantRecords() const { return static_cast<uint32_t>(m_constants.size()); }
    uint32_t TextureRecords() const { return static_cast<uint32_t>(m_textures.size()); }
    // Texture ids and constant keys of a layer, and a constant's value.
    const TFArray<uint32_t>& LayerTextures(uint32_t x, uint32_t y, uint32_t layer) const;
    const TFArray<uint32_t>& LayerConstants(uint32_t x, uint32_t y, uint32_t layer) const;
    const float* ConstantValue(uint32_t key) const;
    uint32_t TextureKind(uint32_t id) const;

    uint32_t GetFvf(uint32_t x, uint32_t y, bool nearDetail) const;
    uint8_t GetTiling(uint32_t x, uint32_t y, uint32_t set) const;
    const TrnAnimation& GetAnimation(uint32_t x, uint32_t y) const;
    uint32_t GetQuality() const { return m_quality; }
    void SetQuality(uint32_t quality) { m_quality = quality; }

    // The chunk's material (never null: a layer without a material file or
    // whose material cannot be made draws in a solid colour) and its fader
    // material (null without a fader material file), one reference each.
    void BuildMaterials(uint32_t x, uint32_t y, bool nearDetail, bool animated, CIGrMaterial** material,
                        CIGrMaterial** fader) const;

private:
    // A constant of the layers: shared by its key, the token name XOR the
    // four value words.
    struct Constant {
        uint32_t refs = 0;
        uint32_t token = 0;
        float value[4] = {};
    };
    // A texture file (shared by token and name), or a page of the paged
    // image. Textures are made when a material is built and released once
    // the material holds them.
    struct Texture {
        uint32_t refs = 0;
        uint32_t token = 0;
        uint32_t kind = TRN_TEXTURE_FILE;
        TFArray<wchar> file;
        uint32_t layer = 0;
        PagedImageCoord page{0, 0};
        uint32_t requests = 0;         // of a file texture
        mutable bool pending = false;  // a page requested before the image was ready
    };
    struct Layer {
        uint32_t flags = TRN_DEFAULT_FVF & TRN_LAYER_FLAG_MASK;
        TFArray<wchar> materialFile;
        TFArray<uint32_t> constants;  // keys into m_constants
        TFArray<uint32_t> textures;   // ids into m_textures
    };
    struct Material {
        Layer layers[TRN_LAYERS];
        uint8_t tiling[MAP_TRN_UV_SETS] = {8, 8, 8};
        TrnAnimation animation;
    };
    const Material& At(uint32_t x, uint32_t y) const;
    Material& At(uint32_t x, uint32_t y) { return const_cast<Material&>(std::as_const(*this).At(x, y)); }
    CIGrMaterial* BuildLayer(const Layer& layer, uint32_t flags) const;
    // The texture with one reference for the caller, or null.
    CIGrTexture* GetTexture(const Texture& texture) const;
    bool IsAvailable(const Texture& texture) const;
    bool IsWaiting(const Texture& texture) const;
    const Texture& NearTexture(uint32_t x, uint32_t y, uint32_t texture) const;
    CIGrTexture* ColourTexture(CIGrTexture** held, const uint8_t colour[4]) const;
    // Records: each call takes one reference on the record it returns.
    uint32_t AddConstant(uint32_t token, const float value[4]);
    uint32_t AddFileTexture(uint32_t token, const wchar* file);
    uint32_t AddPageTexture(uint32_t token, uint32_t layer, const PagedImageCoord& page);
    void AddTextureRef(uint32_t id);
    void ReleaseConstant(uint32_t key);
    void ReleaseTexture(uint32_t id);
    void ClearLayer(Layer* layer);
    void SetPackLayer(Layer* layer, const TrnPackLayer& pack, const TFArray<uint32_t>& constantKeys,
                      const TFArray<uint32_t>& textureIds);

    uint32_t m_dimsX = 0;
    uint32_t m_dimsY = 0;
    TFArray<Material*> m_materials;
    std::unordered_map<uint32_t, Constant> m_constants;
    std::unordered_map<uint32_t, Texture> m_textures;
    uint32_t m_nextId = 1;
    IPagedImage* m_image = nullptr;
    mutable CIGrTexture* m_solidTexture = nullptr;
    mutable CIGrTexture* m_missingTexture = nullptr;
    uint32_t m_quality = 0xFFFFFFFFu;
};

}  // namespace NMap
