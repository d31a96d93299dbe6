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
    // Requests on a file texture of the chunk's near layer, and whether a
    // page texture there waits for the image (for tools and tests).
    uint32_t GetNearRequests(uint32_t x, uint32_t y, uint32_t texture) const;
    bool IsNearPending(uint32_t x, uint32_t y, uint32_t texture) const;
    IPagedImage* GetPagedImage() const { return m_image; }
    // Uses an image already made (one reference taken) in place of the pack's.
    void SetPagedImage(IPagedImage* image);
    void SetAnimation(uint32_t x, uint32_t y, const TrnAnimation& animation);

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
    // A texture file, or a page of the paged image. A material does not
    // hold its textures, so the manager holds every texture it hands out
    // until it goes.
    struct Texture {
        TFArray<wchar> file;
        uint32_t layer = 0;
        PagedImageCoord page{0, 0};
        mutable CIGrTexture* held = nullptr;
        uint32_t requests = 0;      // of a file texture
        mutable bool pending = false;  // a page requested before the image was ready
    };
    struct Layer {
        uint32_t flags = TRN_DEFAULT_FVF & TRN_LAYER_FLAG_MASK;
        TFArray<wchar> materialFile;
        TFArray<uint32_t> textures;  // into m_textures
    };
    struct Material {
        Layer layers[TRN_LAYERS];
        uint8_t tiling[MAP_TRN_UV_SETS] = {8, 8, 8};
        TrnAnimation animation;
    };
    const Material& At(uint32_t x, uint32_t y) const;
    CIGrMaterial* BuildLayer(const Layer& layer, uint32_t flags) const;
    CIGrTexture* GetTexture(const Texture& texture) const;
    bool IsAvailable(const Texture& texture) const;
    const Texture& NearTexture(uint32_t x, uint32_t y, uint32_t texture) const;
    CIGrTexture* ColourTexture(CIGrTexture** held, const uint8_t colour[4]) const;
    void SetPackLayer(Layer* layer, const TrnPackLayer& pack, uint32_t textureBase);

    uint32_t m_dimsX = 0;
    uint32_t m_dimsY = 0;
    TFArray<Material*> m_materials;
    TFArray<Texture> m_textures;
    IPagedImage* m_image = nullptr;
    mutable CIGrTexture* m_solidTexture = nullptr;
    mutable CIGrTexture* m_missingTexture = nullptr;
    uint32_t m_quality = 0xFFFFFFFFu;
};

}  // namespace NMap
