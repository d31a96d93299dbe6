#pragma once
// The layers a world map floor is drawn from: floor images cut into 512-pixel
// chunks whose pages come from the paged image service, the fade quad and
// the drifting clouds. Each item keeps its models in the renderer's scene.

#include "Core/Basics/SpringDamper.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapCoverage.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapGraphics.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapProviders.h"

#include <map>
#include <vector>

namespace WorldMap {

// Shader constant ids of a chunk.
constexpr uint32_t CHUNK_CONST_BLEND = 0xc45a93e0;
constexpr uint32_t CHUNK_CONST_PLAYER = 0xcb3c1874;
constexpr uint32_t CHUNK_CONST_PIXEL_SIZE = 0x8848424e;
constexpr uint32_t CHUNK_CONST_FLOOR = 0xc11c2392;
constexpr uint32_t CHUNK_CONST_INTERIOR = 0x6a06bb9e;
constexpr uint32_t CHUNK_CONST_DIM = 0x31605678;
constexpr uint32_t PAGED_ITEM_BUDGET_KB = 50000;
constexpr float CHUNK_LINGER_SECONDS = 2.0f;
// Textures of a chunk: five layers, the overlay, the mask.
constexpr uint32_t CHUNK_TEXTURES = 7;

// The sort value of an item's model.
int32_t WorldMapItemSort(int32_t index, int32_t subsort);

// A picture key's words: floats by their bits, pointers in two words.
void PictureKeyAdd(std::vector<uint32_t>* key, uint32_t value);
void PictureKeyAdd(std::vector<uint32_t>* key, int32_t value);
void PictureKeyAdd(std::vector<uint32_t>* key, float value);
void PictureKeyAdd(std::vector<uint32_t>* key, const void* pointer);

class CWorldMapItem {
public:
    CWorldMapItem(CIGrScene* scene, int32_t index) : m_index(index), m_scene(scene) {}
    virtual ~CWorldMapItem() = default;
    virtual void Advance(float dt, const RectF& floorRect) {
        (void)dt;
        (void)floorRect;
    }

protected:
    Vec2 m_offset{};
    int32_t m_index;
    CIGrScene* m_scene;
};

enum : uint32_t { ITEM_LAYER_PAGED = 0, ITEM_LAYER_SIMPLE = 1 };

struct ItemLayerDesc {
    const wchar* file;
    uint32_t subImage;
    uint32_t width;
    uint32_t height;
    uint32_t kind;
};

enum : uint32_t { CHUNK_LOADING = 0, CHUNK_FADING_IN = 1, CHUNK_VISIBLE = 2, CHUNK_FADING_OUT = 3 };

class CWorldMapItemImagePaged final : public CWorldMapItem {
public:
    CWorldMapItemImagePaged(IWorldMapMaskProvider* maskProvider, CWorldMapCoverage* coverage, CIGrScene* scene,
                            int32_t index);
    ~CWorldMapItemImagePaged() override;

    void SetImages(const ItemLayerDesc& desc0, const ItemLayerDesc& desc1, const ItemLayerDesc& desc2, Vec2 mapSize);
    void SetFloorId(int32_t id) { m_floorId = id; }
    void SetViewportHeight(float height) { m_viewportHeight = height; }
    void SetBlendTarget(bool on) { m_blend.m_target = on ? 0.75f : 0.0f; }
    void SetInteriorFlags(uint32_t flags);
    void Update(float dt, const RectF& current, const RectF& target, Vec2 playerFraction, float zoom, bool active);
    void MarkChunksInRect(const RectF& rect);
    void MarkChunksInPixelRect(int32_t x, int32_t y, int32_t width, int32_t height);
    uint32_t AddOverlay(NMap::IPagedImage* texture, uint32_t subImage, float scale);
    void RemoveOverlay(uint32_t id);
    void RemoveAllOverlays();
    // Appends what the item's models show (the chunks' revision and the
    // values their shader reads): equal keys, the same drawn picture.
    void AppendPictureKey(std::vector<uint32_t>* key) const;

    // What the owner and the tests read.
    uint32_t GetLayerCount() const { return static_cast<uint32_t>(m_layers.size()); }
    uint32_t GetColumns() const { return m_columns; }
    uint32_t GetRows() const { return m_rows; }
    uint32_t GetChunkCount() const { return static_cast<uint32_t>(m_chunks.size()); }
    // CHUNK_LOADING..CHUNK_FADING_OUT, or 0xFFFFFFFF without that chunk.
    uint32_t GetChunkState(ChunkKey key) const;
    float GetChunkFade(ChunkKey key) const;
    CIGrModel* GetChunkModel(ChunkKey key) const;
    const RectI& GetVisibleRange() const { return m_visible; }
    RectI ChunkRange(const RectF& rect) const;

private:
    struct ItemLayer {
        uint32_t kind;
        NMap::IPagedImage* paged;
        uint32_t width;
        uint32_t height;
        uint32_t subImage;
        float ratioX;
        float ratioY;
        CIGrTexture* simple;
    };
    struct ChunkTransition {
        CIGrModel* model;
        CSpringDamper fade;
        uint32_t state;
    };
    struct MapChunk {
        CIGrModel* model = nullptr;
        float timer = 0.0f;
        uint32_t state = CHUNK_LOADING;
        std::vector<ChunkTransition> transitions;
        uint32_t cursor = 0;
        bool replace = false;
        CSpringDamper fade{0.3f, 0.0f, 1.0f, 0.0f};
        float lastBlend = -1.0f;
        float lastDim = -1.0f;
    };
    struct ImageOverlay {
        NMap::IPagedImage* texture;
        uint32_t subImage;
        float scaleX;
        float scaleY;
        bool applied;
    };
    struct KeyLess {
        bool operator()(const ChunkKey& a, const ChunkKey& b) const { return a.y != b.y ? a.y < b.y : a.x < b.x; }
    };

    void ClearLayers();
    void DeleteChunk(MapChunk& chunk);
    CIGrModel* CreateChunkModel(ChunkKey key, int32_t subsort);
    void SetDrawValues(ChunkKey key, MapChunk& chunk);
    void SendConstants(CIGrModel* model, float dim, bool always, MapChunk* chunk);
    RectI OverlayPixelRect(const ImageOverlay& overlay) const;
    void MarkOverlay(const ImageOverlay& overlay);
    bool InRange(ChunkKey key) const;
    RectI TruncatedView() const;
    bool CoveredElsewhere(ChunkKey key) const;
    bool LayersReady() const;

    IWorldMapMaskProvider* m_maskProvider;
    std::map<uint32_t, ImageOverlay> m_overlays;
    CWorldMapCoverage* m_coverage;
    std::vector<ItemLayer> m_layers;
    std::map<ChunkKey, MapChunk, KeyLess> m_chunks;
    Vec2 m_chunkSize{1.0f, 1.0f};
    uint32_t m_columns = 0;
    uint32_t m_rows = 0;
    RectI m_visible{};
    Vec2 m_mapSize{};
    CSpringDamper m_blend{0.2f, 0.0f, 0.0f, 0.0f};
    CSpringDamper m_interior{0.3f, 0.0f, 0.0f, 0.0f};
    uint32_t m_interiorFlag = 0;
    Vec2 m_playerFraction{};
    Vec2 m_pixelSize{};
    float m_viewportHeight = 1.0f;
    CIGrTexture* m_fallback = nullptr;
    int32_t m_floorId = 0;
    float m_zoom = 0.0f;
    RectF m_current{};
    // Counts the changes of the chunks' models (made, loaded, moving,
    // fading, replaced, gone).
    uint32_t m_revision = 0;
};

// A model that is drawn only while its opacity is above zero: at zero it
// leaves the scene, and comes back with the first opacity above it.
class CSceneShowing {
public:
    void Reset(CIGrModel* model, CIGrScene* scene);
    void SetOpacity(uint32_t opacity);

private:
    CIGrModel* m_model = nullptr;
    CIGrScene* m_scene = nullptr;
    bool m_attached = false;
};

class CWorldMapItemImageSimple final : public CWorldMapItem {
public:
    using CWorldMapItem::CWorldMapItem;
    ~CWorldMapItemImageSimple() override;
    void Setup(uint32_t argb, Vec2 size);
    // Zero takes the model out of the scene until the opacity rises again.
    void SetOpacity(uint32_t opacity);
    void Advance(float dt, const RectF& floorRect) override;
    CIGrModel* GetModel() const { return m_model; }
    void AppendPictureKey(std::vector<uint32_t>* key) const;

private:
    CIGrModel* m_model = nullptr;
    uint32_t m_opacity = 255;
    CIGrTexture* m_texture = nullptr;
    CSceneShowing m_showing;
    float m_width = 0.0f;
    float m_height = 0.0f;
};

class CWorldMapItemClouds final : public CWorldMapItem {
public:
    using CWorldMapItem::CWorldMapItem;
    ~CWorldMapItemClouds() override;
    void Setup(const wchar* first, const wchar* second, Vec2 size);
    void SetOpacity(uint32_t opacity) { m_opacity = opacity; }
    void Advance(float dt, const RectF& floorRect) override;
    float GetOffset(uint32_t layer) const { return m_offset[layer]; }
    CIGrModel* GetModel() const { return m_model; }
    // The drift only while the clouds show.
    void AppendPictureKey(std::vector<uint32_t>* key) const;

private:
    void Clear();

    float m_offset[2] = {};
    CIGrModel* m_model = nullptr;
    CSceneShowing m_showing;
    CIGrTexture* m_textures[2] = {};
    float m_width = 0.0f;
    float m_height = 0.0f;
    uint32_t m_opacity = 255;
    float m_elapsed = 0.0f;
};

}  // namespace WorldMap
