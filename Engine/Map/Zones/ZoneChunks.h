#pragma once
// The chunk window of the zones: 21 x 21 map chunks of 1536 units around the
// viewer. A chunk entering the window gets the placements of every zone and
// page over it, one chunk model per non-empty layer list; its models load
// asynchronously, fade in and out by distance, and go when the chunk leaves.
//
// Models come from the installed model source (ZoneSetModelSource); without
// one chunk models stay empty.

#include "Core/Basics/Rand.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Engine/Map/Zones/ZonePlacement.h"

class CIGrScene;
namespace NModel {
class IModel;
}

namespace NMap {

class IWater;

class IZoneModel;

// Told once when a model's file has loaded (never from inside SetNotify).
class IZoneModelNotify {
public:
    virtual void OnModelLoaded(IZoneModel* model) = 0;

protected:
    ~IZoneModelNotify() = default;
};

// What the chunk models need of a model.
class IZoneModel {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual void SetNotify(IZoneModelNotify* notify) = 0;
    virtual bool IsLoaded() = 0;
    // True when one model draws many instances (SetInstances).
    virtual bool SupportsInstancing() = 0;
    virtual void SetRenderFlags(uint32_t flags) = 0;
    virtual void SetRenderType(uint32_t type) = 0;
    virtual void SetDebugVisual(uint32_t mode) = 0;
    virtual void SetVisible(uint32_t visible) = 0;
    virtual void SetFade(float fade, uint32_t flags) = 0;
    virtual void SetMaterialOverride(const wchar* material) = 0;
    virtual void SetInstances(uint32_t count, const Mat34* matrices, const uint32_t* colours) = 0;
    virtual void SetTransform(const Mat34& matrix) = 0;
    virtual void SetColor(uint32_t rgba) = 0;
    virtual void UpdateLod(const Vec3& viewer, float scale) = 0;
    virtual void SetLod(uint32_t lod) = 0;
    // The level of detail in use, and whether it is forced.
    virtual uint32_t GetLod(bool* forced) = 0;
    virtual void SetEffectConstant(uint32_t token, uint32_t index, const Quat& value, uint32_t flags) = 0;
    // A hit nearer than *distance stores its distance there.
    virtual bool RayTest(const Vec3& start, const Vec3& end, float* distance) = 0;
    // The model object beneath, or null.
    virtual NModel::IModel* GetEngineModel() { return nullptr; }
    // Instanced ground cover, once loaded: makes the graphics model that
    // draws the instances with the ground-cover material of the layer's
    // list flags and material name; false when the model draws none.
    virtual bool BuildGroundCover(uint16_t listFlags, const wchar* material, bool detail, bool nearMaterial) {
        (void)listFlags, (void)material, (void)detail, (void)nearMaterial;
        return false;
    }
    // Switches a ground-cover model to the near material or back.
    virtual void SetNearMaterial(bool nearMaterial) { (void)nearMaterial; }
    // The technique a ground-cover model is drawn with (its graphics
    // model's shader key).
    virtual void SetShaderKey(uint32_t low, uint32_t high) { (void)low, (void)high; }

protected:
    ~IZoneModel() = default;
};

constexpr uint32_t ZONE_MODEL_LOAD_SYNCHRONOUS = 0x200;
constexpr uint32_t ZONE_MODEL_KIND_MODELS = 11;
constexpr uint32_t ZONE_MODEL_KIND_INSTANCED = 5;
constexpr uint32_t ZONE_MEM_CATEGORY = 109;

// (model file, load flags, kind, scene) -> a model with one reference, or
// null. The source places it in the scene with the identity transform.
using ZoneModelCreateFn = IZoneModel* (*)(const wchar* fileName, uint32_t loadFlags, uint32_t kind, CIGrScene* scene);
void ZoneSetModelSource(ZoneModelCreateFn create);
ZoneModelCreateFn ZoneGetModelSource();

constexpr uint32_t ZONE_WINDOW_CHUNKS = 21;
constexpr float ZONE_CHUNK_SIZE = 1536.0f;

// Window flags.
enum EZoneWindowFlags : uint32_t {
    ZONE_WINDOW_SHOWN = 0x2,
    ZONE_WINDOW_NO_DISTANCE = 0x4,
    ZONE_WINDOW_DEBUG_A = 0x8,
    ZONE_WINDOW_DEBUG_B = 0x20,
    ZONE_WINDOW_LAYER_TINT = 0x40,
    ZONE_WINDOW_LOD_COLOURING = 0x80,
};

class CChunkModel;
class CZoneModelManager;

struct ZoneLoadRequest {
    const wchar* fileName;
    uint32_t kind;
    CIGrScene* scene;
    uint32_t shown;
    uint32_t loadFlags;
    uint32_t debugMode;
};

// A model load in flight for one run of a chunk model.
struct CLoadingAsset final : IZoneModelNotify {
    CChunkModel* owner = nullptr;
    CZoneModelManager* manager = nullptr;
    ZoneLoadRequest request{};
    IZoneModel* model = nullptr;
    uint32_t run = 0;
    uint32_t loadFlags = 0;
    TFArray<Mat34> matrices;
    TFArray<uint32_t> colours;
    void OnModelLoaded(IZoneModel* loaded) override;
    // Unregisters and frees the asset without telling the owner.
    void Cancel();
};

class CZoneModelManager {
public:
    CZoneModelManager();
    ~CZoneModelManager();
    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }
    bool ModelsDisabled() const { return (m_flags & 1) != 0; }
    RandState* Rand() { return &m_rand; }
    // A configured model, or null (no source, models disabled, or refused).
    IZoneModel* CreateModel(const ZoneLoadRequest& request);
    void AddPending(CLoadingAsset* asset) { m_pending.Set(reinterpret_cast<uintptr_t>(asset), asset); }
    void RemovePending(CLoadingAsset* asset) { m_pending.Remove(reinterpret_cast<uintptr_t>(asset)); }
    uint32_t GetPendingCount() const { return m_pending.Count(); }

private:
    RandState m_rand{};
    uint32_t m_flags = 0;
    TDictionary<uintptr_t, CLoadingAsset*> m_pending{16};
};

// What building a chunk needs.
struct ZoneBuildSource {
    const CZoneDefTable* defs;
    const TFArray<const CZone*>* zones;  // in view
    uint32_t detail;
    const ZonePlacementWorld* world;
    CZoneModelManager* manager;
    CIGrScene* scene;
    uint32_t loadFlags;  // the context's: bit 0 loads synchronously
    IWater* surface;     // what conforming chunk models float on, or null
    float morphHalf;     // the morph region's half size, 0 without one
};

class IChunkModel {
public:
    virtual ~IChunkModel() = default;
    virtual uint32_t GetModelCount() const = 0;
    virtual uint32_t GetKind() const = 0;  // 1 instanced, 2 models, 3 empty
    virtual void Update(float elapsed) = 0;
    virtual void SetDebugMode(uint32_t mode) = 0;
    virtual void ReleaseModels() = 0;
    virtual bool RayTest(const Vec3& start, const Vec3& end, float* distance, IZoneModel** out) = 0;
    virtual void ShowModels(bool show, bool finish) = 0;
    virtual void UpdateDistance(const Vec3& viewer, float d2, float change, bool lod) = 0;
    virtual void SetRenderFlags(uint32_t flags) = 0;
    virtual void SetLayerTint(bool on) = 0;
    virtual void SetLodColouring(bool on) = 0;
    virtual void Build(const ZoneLayerList& list, const ZoneLayer* layer, CIGrScene* scene, uint32_t shown,
                       uint32_t loadFlags, uint32_t debugMode, uint32_t tintFlags) = 0;
    virtual void SetStartFade(uint32_t animate) = 0;
    virtual void OnAssetLoaded(CLoadingAsset* asset, IZoneModel* model) = 0;
    virtual void Refresh() = 0;
    virtual float GetFade() const { return 1.0f; }
    virtual uint32_t GetPendingCount() const { return 0; }
    // Sets every placement of a conforming model on the surface.
    virtual void ConformToSurface(IWater* surface) { (void)surface; }
};

class CChunkEmptyModel final : public IChunkModel {
public:
    uint32_t GetModelCount() const override { return 0; }
    uint32_t GetKind() const override { return 3; }
    void Update(float) override {}
    void SetDebugMode(uint32_t) override {}
    void ReleaseModels() override {}
    bool RayTest(const Vec3&, const Vec3&, float*, IZoneModel**) override { return false; }
    void ShowModels(bool, bool) override {}
    void UpdateDistance(const Vec3&, float, float, bool) override {}
    void SetRenderFlags(uint32_t) override {}
    void SetLayerTint(bool) override {}
    void SetLodColouring(bool) override {}
    void Build(const ZoneLayerList&, const ZoneLayer*, CIGrScene*, uint32_t, uint32_t, uint32_t, uint32_t) override {}
    void SetStartFade(uint32_t) override {}
    void OnAssetLoaded(CLoadingAsset* asset, IZoneModel*) override;
    void Refresh() override {}
};

// State shared by the model-backed chunk models: fading, the runs' loads.
class CChunkModel : public IChunkModel {
public:
    enum : uint8_t { FADING_OUT = 1, FADING_IN = 2, HIDDEN = 8, CONFORMS = 0x10 };
    enum : uint8_t { TINT_DEBUG = 8, TINT_LAYER = 0x20, TINT_LOD = 0x40 };
    static constexpr uint32_t MAX_RUNS = 8;

    explicit CChunkModel(CZoneModelManager* manager) : m_manager(manager) {}
    ~CChunkModel() override;
    void Update(float elapsed) override;
    void SetStartFade(uint32_t animate) override;
    void SetLayerTint(bool on) override;
    void SetLodColouring(bool on) override;
    void Build(const ZoneLayerList& list, const ZoneLayer* layer, CIGrScene* scene, uint32_t shown,
               uint32_t loadFlags, uint32_t debugMode, uint32_t tintFlags) override;
    float GetFade() const override { return m_fade; }
    uint32_t GetPendingCount() const override { return m_pending.Count(); }
    uint8_t GetState() const { return m_state; }
    // The surface Update conforms to (with list flag 0x08).
    void SetSurface(IWater* surface) { m_surface = surface; }
    float GetFadeInDist2() const { return m_fadeInDist2; }
    float GetFadeOutDist2() const { return m_fadeOutDist2; }

protected:
    virtual uint32_t LoadKind() const = 0;
    // The load flags and bookkeeping of a run before its load starts.
    virtual uint32_t PrepareRun(uint32_t run, uint32_t modelFlags, uint32_t loadFlags) = 0;
    // Undoes the tint of the models once layer tint and LOD colouring are off.
    virtual void ClearTint() {}
    // The fading decision of a distance update.
    void ChooseFade(float d2);
    // Removes a finished asset from the pending list; false when it is not
    // there and the load was not synchronous (logged).
    bool TakePending(CLoadingAsset* asset);
    void CancelPending();

    const wchar* m_material = nullptr;
    float m_fadeOutDist2 = 7500.0f * 7500.0f;
    float m_fadeInDist2 = 1600.0f * 1600.0f;
    float m_fade = -1.0f;
    uint32_t m_defToken = 0xFFFFFFFFu;
    uint8_t m_state = 0;
    uint16_t m_listFlags = 0;
    uint8_t m_tint = 0;
    uint8_t m_layerIndex = 255;
    float m_scaleJitter = 0.0f;
    CIGrScene* m_scene = nullptr;
    uint32_t m_shown = 1;
    uint32_t m_debugMode = 0;
    TFArray<CLoadingAsset*> m_pending;
    CZoneModelManager* m_manager;
    IWater* m_surface = nullptr;
};

// Individual models: one run per model file.
class CChunkIModels final : public CChunkModel {
public:
    using CChunkModel::CChunkModel;
    ~CChunkIModels() override;
    uint32_t GetModelCount() const override;
    uint32_t GetKind() const override { return 2; }
    void SetDebugMode(uint32_t mode) override;
    void ReleaseModels() override;
    bool RayTest(const Vec3& start, const Vec3& end, float* distance, IZoneModel** out) override;
    void ShowModels(bool show, bool finish) override;
    void UpdateDistance(const Vec3& viewer, float d2, float change, bool lod) override;
    void SetRenderFlags(uint32_t flags) override;
    void OnAssetLoaded(CLoadingAsset* asset, IZoneModel* model) override;
    void Refresh() override;
    void ConformToSurface(IWater* surface) override;

private:
    uint32_t LoadKind() const override { return ZONE_MODEL_KIND_MODELS; }
    uint32_t PrepareRun(uint32_t run, uint32_t modelFlags, uint32_t loadFlags) override;
    void ClearTint() override;
    template <typename FN>
    void ForEachModel(FN fn) const {
        for (uint32_t r = 0; r < m_runCount; ++r)
            for (IZoneModel* model : m_runs[r])
                fn(model, r);
    }

    TFArray<IZoneModel*> m_runs[MAX_RUNS];
    uint32_t m_runCount = 0;
    // The placements of each run, kept for conforming to the surface.
    TFArray<Mat34> m_runMatrices[MAX_RUNS];
    TFArray<uint32_t> m_runColours[MAX_RUNS];
};

// Ground cover: one instanced model per run.
class CChunkInstanceModel final : public CChunkModel {
public:
    using CChunkModel::CChunkModel;
    ~CChunkInstanceModel() override;
    uint32_t GetModelCount() const override;
    uint32_t GetKind() const override { return 1; }
    void SetDebugMode(uint32_t) override {}
    void ReleaseModels() override;
    bool RayTest(const Vec3&, const Vec3&, float*, IZoneModel**) override { return false; }
    void ShowModels(bool show, bool finish) override;
    void UpdateDistance(const Vec3& viewer, float d2, float change, bool lod) override;
    void SetRenderFlags(uint32_t flags) override;
    void OnAssetLoaded(CLoadingAsset* asset, IZoneModel* model) override;
    void Refresh() override;
    uint32_t GetDetailMask() const { return m_detailMask; }
    // The morph region's half size (0 without one), for the near material.
    void SetMorphHalf(float half) { m_morphHalf = half; }
    bool UsesNearMaterial() const { return m_near; }
    // Takes the near material inside 1.4 times the morph region's half size.
    void UpdateMaterial(float d2);

private:
    uint32_t LoadKind() const override { return ZONE_MODEL_KIND_INSTANCED; }
    uint32_t PrepareRun(uint32_t run, uint32_t modelFlags, uint32_t loadFlags) override;

    IZoneModel* m_models[MAX_RUNS] = {};
    uint32_t m_detailMask = 0;  // runs whose model flag 0x80000 is set
    float m_morphHalf = 0.0f;
    bool m_near = false;
};

// The colour of one placement of a layer: four draws from the generator.
uint32_t ZoneLayerColour(const ZoneLayer& layer, uint16_t listFlags, RandState* rand);

struct ZoneChunkCell {
    TFArray<IChunkModel*> models;
    int32_t x = -1;
    int32_t y = -1;
    float lastD2 = 0.0f;
};

class CZoneChunkWindow {
public:
    CZoneChunkWindow();
    ~CZoneChunkWindow();
    // Every cell empty, over the map rectangle.
    void Setup(const RectF& mapRect);
    // Moves to the rectangle (world units): cells that leave are cleared,
    // cells that enter are built. Returns false when nothing changed.
    bool Move(const RectF& rect, const ZoneBuildSource& source);
    void ClearAll();
    void UpdateDistances(const Vec3& viewer);
    uint32_t GetFlags() const { return m_flags; }
    void SetFlag(uint32_t bit, bool on) { m_flags = on ? m_flags | bit : m_flags & ~bit; }
    // The covered chunk rectangle (x1, y1 exclusive), relative to the map's corner.
    const int32_t* GetCovered() const { return m_covered; }
    // The cell of chunk (x, y), or null when the window does not cover it.
    const ZoneChunkCell* FindCell(int32_t x, int32_t y) const;
    template <typename FN>
    void ForEachModel(FN fn) {
        for (ZoneChunkCell& cell : m_cells)
            for (IChunkModel* model : cell.models)
                fn(model);
    }
    uint32_t GetDebugMode() const;
    uint32_t GetTintFlags() const;

private:
    uint32_t CellIndex(int32_t x, int32_t y) const;
    void ClearCell(ZoneChunkCell* cell);
    void BuildCell(ZoneChunkCell* cell, int32_t x, int32_t y, const ZoneBuildSource& source);
    void AddModels(ZoneChunkCell* cell, const ZoneDef& def, TFArray<ZoneLayerList>& lists,
                   const ZoneBuildSource& source);
    static bool Inside(const int32_t* rect, int32_t x, int32_t y) {
        return x >= rect[0] && x < rect[2] && y >= rect[1] && y < rect[3];
    }

    TFArray<ZoneChunkCell> m_cells;
    RectF m_mapRect{};
    int32_t m_mapChunks[2] = {};  // width, height in chunks
    int32_t m_origin[2] = {};     // the ring origin
    int32_t m_covered[4] = {};
    uint32_t m_flags = ZONE_WINDOW_SHOWN;
};

}  // namespace NMap
