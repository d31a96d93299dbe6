#pragma once
// The props of a map: the models placed on it (plain, animated, and groups of
// one model placed many times), read from the "prp2" chunk and kept in a
// static broad phase by their broad-phase id. Each frame exactly the props
// near the viewer are active and own a model; models of props that leave go
// into a pool keyed by the prop's description, from which props of the same
// description take them again, and are released after 900 frames there.
//
// Models come from the installed model source (PropSetModelSource); without
// one no prop gets a model and none becomes active.

#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Engine/Map/Format/MapObjectLayouts.h"
#include "Engine/Map/MapModules.h"
#include "Engine/Map/ViewRegion.h"
#include "Services/Broadphase/Broadphase.h"

#include <vector>

class CIGrScene;
namespace NModel {
class IModel;
}

namespace NMap {

class IPropModel;

// Told when a prop model's file has finished loading.
class IPropModelNotify {
public:
    virtual void OnPropModelLoaded(IPropModel* model) = 0;

protected:
    ~IPropModelNotify() = default;
};

// What the props need of a model.
class IPropModel {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual void SetVisible(uint32_t visible) = 0;
    virtual void SetColor(const uint8_t rgba[4]) = 0;
    // A shader constant of the materials that declare it (of one submodel,
    // or of every one for -1).
    virtual void SetConstant(uint32_t token, const float value[4], int32_t submodel) = 0;
    // A value of the model's effects (index: which of the token's values).
    virtual void SetEffectConstant(uint32_t token, uint32_t index, const float value[4]) = 0;
    virtual void SetRenderFlags(uint32_t flags) = 0;
    // The kind of model it is drawn as (3 or 6 for props).
    virtual void SetRenderType(uint32_t type) = 0;
    // The debug display of its meshes: 0 off, 8 or 16.
    virtual void SetDebugVisual(uint32_t mode) = 0;
    virtual void SetLodDistances(float nearDistance, float farDistance) = 0;
    // Plays the animation of the token on the model's first layer: looping,
    // or, once, to its end (duration 0, ease-out -1).
    virtual void PlayAnimation(uint64_t token, uint32_t requestFlags, bool once) = 0;
    // The value of the model's audio script, at once; nothing without one.
    virtual void SetScriptValue(float value) = 0;
    // The draw order of every graphics model of the model.
    virtual void SetSortOrder(uint32_t layer) = 0;
    // The scene the model is drawn in (the map's).
    virtual void SetScene(CIGrScene* scene) = 0;
    virtual void UpdateLod(const Vec3& viewer, float scale) = 0;
    virtual void SetLod(uint32_t level) = 0;
    // The level of detail it is drawn at; *forced: it keeps one level.
    virtual uint32_t GetLod(bool* forced) = 0;
    virtual void SetFade(float fade, uint32_t flags) = 0;
    // Places the model (rotation and scale, translation in the fourth column).
    virtual void SetTransform(const Mat34& matrix) = 0;
    // Draws the model at every matrix (the first is its transform).
    virtual void SetInstances(uint32_t count, const Mat34* matrices) = 0;
    // The one observer of the load's end, or null for none.
    virtual void SetLoadNotify(IPropModelNotify* notify) = 0;
    // The model's world-space box; false while it has none.
    virtual bool GetBoundingBox(Vec3* min, Vec3* max) = 0;
    // True once the model's file has loaded.
    virtual bool IsLoaded() = 0;
    // Loads the model's file at once.
    virtual void LoadNow() = 0;
    // The model's world-space sphere; radius 0 while it has none.
    virtual void GetBoundingSphere(Vec3* centre, float* radius) = 0;
    // True when an animation bank of the model holds the token.
    virtual bool HasAnimation(uint64_t token) = 0;
    // Appends the world-space triangles of the model that reach into the
    // decal box (worldToBox maps it onto [-1, 1]^3); the count appended.
    virtual uint32_t CollectDecalGeometry(const Mat34& worldToBox, std::vector<Vec3>* faces) = 0;
    // A hit of the ray from start toward end nearer than *distance lowers it
    // and names the instance hit (-1 for none).
    virtual bool RayTest(const Vec3& start, const Vec3& end, float* distance, int32_t* instance) = 0;
    // The model object beneath, or null.
    virtual NModel::IModel* GetEngineModel() = 0;

protected:
    ~IPropModel() = default;
};
constexpr uint32_t PROP_BLIT_SLOTS = 4;
// (model file, load flags, permutation, memory category, the prop's blit
// texture names, null where empty) -> a model with one reference, or null.
using PropModelCreateFn = IPropModel* (*)(const wchar* fileName, uint32_t loadFlags, uint64_t permutation,
                                          uint32_t memCategory, const wchar* const* blitTextures);
void PropSetModelSource(PropModelCreateFn create);
PropModelCreateFn PropGetModelSource();

constexpr float PROP_VIEW_MARGIN = 15360.0f;
// The display mode's bucket tint, and the effect values that show it (and
// the level-of-detail tint).
constexpr uint16_t PROP_DISPLAY_BUCKET_TINT = 0x20;
constexpr uint32_t PROP_TINT_TOKEN = 4658562;
constexpr uint32_t PROP_TINT_CLEAR_TOKEN = 183330;
// The context's view options.
enum EPropViewFlags : uint32_t {
    PROP_VIEW_DISABLED = 0x1u,
    PROP_VIEW_SHOWN = 0x2u,
    PROP_VIEW_DEBUG_A = 0x8u,
    PROP_VIEW_DEBUG_B = 0x10u,
    PROP_VIEW_BUCKET_TINT = 0x200u,
    PROP_VIEW_LOD_COLOURING = 0x1000u,
};
constexpr uint32_t PROP_POOL_FRAMES = 900;
constexpr uint32_t PROP_POOL_RELEASES_PER_PASS = 10;

// Prop flags: the stored bits 0-19 (without bit 5), then run-time state.
enum EPropFlags : uint32_t {
    PROP_FLAG_STORED_MASK = 0xFFFFFu & ~0x20u,
    PROP_FLAG_PLAY_ONCE = 0x2u,
    PROP_FLAG_KIND_3 = 0x20u,  // not stored: drawn as kind 3 (else 6), memory category 113
    PROP_FLAG_FLOATS = 0x4u,  // follows the water surface
    PROP_FLAG_OWN_REACH = 0x10u,
    PROP_FLAG_LOAD_8 = 0x80u,
    PROP_FLAG_LOAD_10 = 0x800u,  // else the model gets render flag 2
    PROP_FLAG_NO_REFLECTION = 0x1000u,
    PROP_FLAG_OWN_LODS = 0x10000u,
    PROP_FLAG_POOL_KEY_MASK = 0x11814u,
    PROP_FLAG_ALWAYS_SHOWN = 0x2000u,
    PROP_FLAG_REBUILD_MASK = 0x3E0Au,  // a change rebuilds an active prop's model
    PROP_FLAG_ACTIVE = 0x100000u,
    PROP_FLAG_HIDDEN = 0x200000u,
    PROP_FLAG_FADING_IN = 0x400000u,
    PROP_FLAG_FADING_OUT = 0x800000u,
    PROP_FLAG_FADED_OUT = 0x1000000u,
    PROP_FLAG_NOT_PICKABLE = 0x2000000u,
    PROP_FLAG_FADE_FORCED = 0x4000000u,
    PROP_FLAG_DIRTY = 0x10000000u,
};

// A prop as the tools see it.
struct PropToolRecord {
    wchar fileName[260];  // zero-padded
    uint64_t animSequence;
    uint64_t permutation;
    Vec3 position;
    Vec3 rotation;
    uint8_t color[4];
    float scale;
    float lod1;
    float lod2;
    uint32_t flags;  // the stored bits
    uint32_t pad;
    uint64_t guid;
    int16_t bucketId;
    uint8_t byte;
    uint8_t pad2;
    const wchar* blitTextures[PROP_BLIT_SLOTS];
};

class CPropContext;

class CProp : public IPropModelNotify {
public:
    virtual ~CProp();
    uint64_t GetGuid() const { return m_guid; }
    // The guid of a pick's hit index: a group's original guid at that
    // placement, or the prop's own.
    virtual uint64_t GetGuid(int32_t index) const {
        (void)index;
        return m_guid;
    }
    uint32_t GetFlags() const { return m_flags; }
    // Ors the bits in (ClearFlags clears them); a change of bits the model
    // is made from rebuilds an active prop's model.
    void SetFlags(uint32_t bits);
    void ClearFlags(uint32_t bits);
    // The prop's model with a reference for the caller, or null. With
    // create, a prop without one gets one that it does not keep, and a model
    // still loading is loaded at once.
    virtual IPropModel* GetModel(bool create);
    // The prop's rectangle on the map (x0, y0, x1, y1), grown to its model's
    // sphere; an animation sequence the model does not have is dropped.
    virtual const RectF& GetBounds();
    uint16_t GetDisplayMode() const { return m_displayMode; }
    const Vec3& GetPosition() const { return m_position; }
    // Euler angles in radians.
    const Vec3& GetRotation() const { return m_rotation; }
    float GetScale() const { return m_scale; }
    const wchar* GetFileName() const { return m_fileName; }
    uint64_t GetAnimSequence() const { return m_animSequence; }
    IPropModel* GetModelRaw() const { return m_model; }
    bool IsActive() const { return (m_flags & PROP_FLAG_ACTIVE) != 0; }
    virtual bool IsInstance() const { return false; }
    void Describe(PropToolRecord* out) const;

    void Activate(const Vec3& viewer, uint16_t displayMode, uint32_t loadFlag);
    // release 0: the model goes to the pool; otherwise it is released now.
    void Deactivate(uint32_t release);
    // Starts fading in or out by the viewer's distance.
    void UpdateDistance(const Vec3& viewer);
    // Applies visibility, moves the fade and floats on the water, with a
    // model only.
    void Update(float elapsed, const Vec3& viewer);
    // Colour, constants, placement and the audio script's value to the model.
    void ApplyAppearance();
    // Stores the sequence and starts it again on the model.
    void SetAnimSequence(uint64_t sequence);
    // The render flags of the prop's model.
    uint32_t RenderFlags() const;
    float GetFade() const { return m_fade; }
    // The model's ray test, unless the prop is not pickable; a hit lowers
    // *distance and names the placement hit in *hit.
    bool Pick(const Vec3& start, const Vec3& end, float* distance, int32_t* hit) const;
    // The 32-bit description key of the model pool.
    uint32_t PoolKey() const;
    // The model's box goes to the decal module, so that decals waiting on
    // this prop project.
    void OnPropModelLoaded(IPropModel* model) override;

protected:
    friend class CPropContext;
    friend class CPropInstance;
    void Import(CPropContext* context, const MapPropObjData& record);
    // The water's height and a tilt from its normal, while the water is seen.
    void FloatOnWater();
    // The placement (position, rotation, scale) moved to the water's height
    // and tilted by its normal at position's x, y.
    static Mat34 OnWater(IWater* water, const Vec3& position, const Vec3& rotation, float scale);
    IWater* VisibleWater() const;
    // A model as activation makes it: from the pool or loaded, with the
    // prop's render flags, kind, scene and distances; null without one.
    IPropModel* CreateModel(uint32_t loadFlag);
    // The placement of a plain prop.
    Mat34 Placement() const;
    // The flags change; bits among the rebuild mask rebuild an active model.
    void ChangeFlags(uint32_t bits, uint32_t flags);
    // The prop's animation from its start, or the model's default one
    // (quietly when the model has none) without a sequence.
    void StartAnimation();

    CPropContext* m_context = nullptr;
    uint64_t m_guid = 0;
    const wchar* m_fileName = nullptr;
    uint32_t m_flags = 0;
    uint16_t m_displayMode = 0;
    int16_t m_bucketId = -1;
    Vec3 m_position{};
    Vec3 m_rotation{};
    float m_scale = 1.0f;
    float m_lod1 = 0.0f;
    float m_lod2 = 0.0f;
    uint8_t m_sortLayer = 0;
    uint8_t m_byte = 0;
    uint8_t m_color[4] = {128, 128, 128, 128};
    const wchar* m_blitTextures[PROP_BLIT_SLOTS] = {};
    uint64_t m_animSequence = 0;
    uint64_t m_permutation = 0;
    TFArray<MapPropConstantData> m_constants;
    IPropModel* m_model = nullptr;
    float m_fade = -1.0f;
    RectF m_bounds{};
};

// One model placed many times: the stored transforms, then the record's own.
class CPropInstance final : public CProp {
public:
    bool IsInstance() const override { return true; }
    uint64_t GetGuid(int32_t index) const override {
        return index >= 0 && static_cast<uint32_t>(index) < m_origGuids.Count() ? m_origGuids[index] : m_guid;
    }
    uint32_t GetTransformCount() const { return m_transforms.Count(); }
    const MapPropTransformData& GetTransform(uint32_t i) const { return m_transforms[i]; }
    uint64_t GetOrigGuid(uint32_t i) const { return m_origGuids[i]; }
    IPropModel* GetModel(bool create) override;
    // A group has no rectangle of its own (asserted); the stored one.
    const RectF& GetBounds() override;
    const Vec3& GetCentre() const { return m_centre; }
    // Takes the placement of an original guid out of the group as a plain
    // prop; null when the group does not hold it (logged).
    CProp* Unpack(uint64_t guid, CPropContext* context);
    // Hands every placement to the model.
    void ApplyInstances();
    // Every placement on the water, while it is seen.
    void FloatInstancesOnWater();

private:
    friend class CPropContext;
    void ImportTransforms(const MapPropObjInstanceData& record);
    void UpdateCentre();

    TFArray<MapPropTransformData> m_transforms;
    TFArray<uint64_t> m_origGuids;
    Vec3 m_centre{};
};

class CPropContext final : public IPropContext, public IBroadphaseQueryNotify {
public:
    explicit CPropContext(CMap* map);
    ~CPropContext() override;

    // Reads the chunk; false (logged) when its data is unusable.
    bool Import(const MapPropChunkData* data, uint32_t bytes);

    void Advance(float frameTime, const Vec3& position, const MapParamsRecord* params, float viewDistance,
                 uint32_t flags) override;
    void SetDetailLevel(uint32_t level) override { m_maxViewRadius = static_cast<float>(level) * 3072.0f; }
    // Starts every animated prop's sequence again.
    void Reset() override;
    // The active props' models take the render flags of the preferences.
    void ReloadModels() override;
    void SetEnabled(bool enabled) override {
        m_flags = enabled ? m_flags & ~PROP_VIEW_DISABLED : m_flags | PROP_VIEW_DISABLED;
    }
    bool ArePropsShown() const override { return (m_flags & PROP_VIEW_SHOWN) != 0; }
    void ShowProps(bool show) override;
    void SetLodUpdates(bool on) override;
    void SetLodColouring(bool on) override;
    void SetDebugView(bool on) override;
    void CycleDebugView() override;
    void ToggleBucketTint() override;

    CMap* GetMap() const { return m_map; }
    uint32_t GetPropCount() const { return m_propCount; }
    // Null gives the first prop, a prop the next one, the last one null.
    CProp* GetNextProp(const CProp* prop) const;
    // A prop by guid; an original guid of a group is unpacked into a prop of
    // its own on first use.
    CProp* FindProp(uint64_t guid);
    void QueryPropsInRect(const RectF& a, const RectF& b, TFArray<CProp*>* out);
    // The nearest pickable prop of the current query along the ray from
    // start toward end, within *distance, which a hit lowers; *hit names its
    // placement. Null when none is hit.
    CProp* PickProp(const Vec3& start, const Vec3& end, float* distance, int32_t* hit) override;
    float GetMaxViewRadius() const { return m_maxViewRadius; }
    const ViewRegion& GetViewRegion() const { return m_region; }
    uint16_t GetDisplayMode() const;
    uint32_t GetLoadFlags() const { return m_loadFlags; }
    const TFArray<CProp*>& GetVisible() const { return m_visible; }

    // The model pool.
    IPropModel* AcquireModel(const CProp* prop, uint32_t loadFlags);
    void ReleaseModel(const CProp* prop, IPropModel* model);
    uint32_t GetPooledCount() const;

    void OnBoxEnter(uint32_t id) override;
    void OnBoxLeave(uint32_t id) override;

private:
    struct PoolEntry {
        IPropModel* model;
        uint32_t framesLeft;
    };
    using PoolList = TFArray<PoolEntry>;

    void Store(CProp* prop, uint32_t broadId);
    CProp* PropOfId(uint32_t id);
    void AgePool();
    // Every prop in view takes the display mode again.
    void ApplyDisplayMode();
    // Every prop of the query leaves it (a view of no extent).
    void ClearQuery();
    static bool InsideHalfOpen(const RectF& rect, float x, float y) {
        return x >= rect.x0 && x < rect.x1 && y >= rect.y0 && y < rect.y1;
    }

    CMap* m_map;
    uint32_t m_flags = 2;
    uint32_t m_loadFlags = 0;
    uint32_t m_propCount = 0;
    TDictionary<uint64_t, uint64_t> m_animTable{16};
    TDictionary<uint64_t, CProp*> m_propTable{64};
    TDictionary<uint64_t, uint64_t> m_unpackTable{16};
    TFArray<CProp*> m_props;  // every prop, in load order
    TFArray<CProp*> m_unpacked;
    TDictionary<uint32_t, PoolList*> m_pool{16};
    float m_maxViewRadius = 15360.0f;
    ViewRegion m_region;
    IBroadphase* m_broadphase = nullptr;
    IBroadphaseCachingQuery* m_query = nullptr;
    uint32_t m_nextBroadId = 1;
    TFArray<CProp*> m_broadPhaseProps;
    TFArray<CProp*> m_visible;
};

}  // namespace NMap
