/*
 * Lets prop code be tested without real model objects or hand-made map data. CreateFake fits the
 * model source's signature; once a test installs it, every model it makes can be reached through
 * s_models, and its public fields show what the prop asked for. Record and BroadphaseBytes make
 * the two parts of a props chunk, which belong together by broad-phase id, and OnePropChunk joins
 * them for a single prop.
 */
#pragma once
// Test helpers of the props: a model source that hands out fake models, prop
// records and broad-phase data blocks.

#include "Engine/Map/Prop/PropContext.h"

#include <algorithm>
#include <string>
#include <vector>

namespace PropTest {

// Setters of a single state keep the last value, while constants, animations and forced LOD levels
// are appended, so a test can check their order and number. What the getters return is set by the
// test through the same fields.
class CFakeModel final : public NMap::IPropModel {
public:
    void AddRef() override { ++refs; }
    // Only counts and never deletes, so a test can still read the fields after the prop has let go
    // of the model.
    void Release() override {
        if (!--refs)
            ++s_released;
    }
    void SetVisible(uint32_t v) override { visible = v; }
    void SetScene(CIGrScene* s) override { scene = s; }
    void SetColor(const uint8_t rgba[4]) override { color.assign(rgba, rgba + 4); }
    void SetConstant(uint32_t token, const float value[4], int32_t submodel) override {
        constants.push_back({token, {value[0], value[1], value[2], value[3]}, submodel});
    }
    void SetEffectConstant(uint32_t token, uint32_t index, const float value[4]) override {
        effectConstants.push_back({token, {value[0], value[1], value[2], value[3]}, static_cast<int32_t>(index)});
    }
    void SetRenderFlags(uint32_t flags) override { renderFlags = flags; }
    void SetRenderType(uint32_t type) override { renderType = type; }
    void SetDebugVisual(uint32_t mode) override { debugVisual = mode; }
    void SetLodDistances(float nearDistance, float farDistance) override { lods = {nearDistance, farDistance}; }
    void PlayAnimation(uint64_t token, uint32_t requestFlags, bool once) override {
        played.push_back({token, requestFlags, once});
    }
    void SetScriptValue(float value) override { scriptValue = value; }
    void SetSortOrder(uint32_t layer) override { sortOrder = layer; }
    void UpdateLod(const Vec3& viewer, float scale) override {
        lodViewer = viewer;
        lodScale = scale;
        ++lodUpdates;
    }
    void SetLod(uint32_t level) override { lodSet.push_back(level); }
    // Writes through forced without a check, so callers must pass a valid pointer here, although
    // CPropModelObject accepts null.
    uint32_t GetLod(bool* forced) override {
        *forced = lodForced;
        return lodLevel;
    }
    void SetFade(float f, uint32_t flags) override {
        fade = f;
        fadeFlags = flags;
    }
    void SetTransform(const Mat34& m) override { transform = m; }
    // The first placement also becomes the transform, in line with the real model standing at its
    // first placement. A count of zero empties the list and leaves the transform alone.
    void SetInstances(uint32_t count, const Mat34* matrices) override {
        instances.assign(matrices, matrices + count);
        if (count)
            transform = matrices[0];
        ++instanceCalls;
    }
    void SetLoadNotify(NMap::IPropModelNotify* notify) override { loadNotify = notify; }
    // The corners are written even when hasBox is false, so only the result tells whether they
    // count.
    bool GetBoundingBox(Vec3* min, Vec3* max) override {
        *min = boxMin;
        *max = boxMax;
        return hasBox;
    }
    // The file arrives: the observer (if any) hears of it.
    void FinishLoading() {
        // Set before the call, so an observer that asks IsLoaded from its handler gets true.
        loaded = true;
        if (loadNotify)
            loadNotify->OnPropModelLoaded(this);
    }
    bool IsLoaded() override { return loaded; }
    // Marks the model loaded without telling the observer; only FinishLoading does that.
    void LoadNow() override {
        ++loadNowCalls;
        loaded = true;
    }
    void GetBoundingSphere(Vec3* centre, float* radius) override {
        *centre = sphereCentre;
        *radius = sphereRadius;
    }
    bool HasAnimation(uint64_t token) override {
        return std::find(animations.begin(), animations.end(), token) != animations.end();
    }
    // Hits at hitDistance, placement hitInstance, when that is nearer.
    bool RayTest(const Vec3& start, const Vec3& end, float* distance, int32_t* instance) override {
        rayStart = start;
        rayEnd = end;
        // A negative hitDistance, the default, never hits, and an equal distance is not nearer.
        // With hitDistance 10, a limit of 10 misses, while a limit of 12 hits and is lowered to
        // 10.
        if (hitDistance < 0.0f || hitDistance >= *distance)
            return false;
        *distance = hitDistance;
        *instance = hitInstance;
        return true;
    }
    NModel::IModel* GetEngineModel() override { return engineModel; }
    uint32_t CollectDecalGeometry(const Mat34& worldToBox, std::vector<Vec3>* out) override {
        decalBox = worldToBox;
        // Appends to what out already holds, but returns just this model's triangles: 6 corners in
        // faces give 2.
        out->insert(out->end(), faces.begin(), faces.end());
        return static_cast<uint32_t>(faces.size() / 3);
    }

    struct Constant {
        uint32_t token;
        float value[4];
        int32_t submodel;
    };
    struct Played {
        uint64_t token;
        uint32_t flags;
        bool once;
    };
    float hitDistance = -1.0f;
    NModel::IModel* engineModel = nullptr;
    int32_t hitInstance = -1;
    Vec3 rayStart{}, rayEnd{};
    int refs = 1;
    uint32_t visible = 0;
    // Stays empty until SetColor is called, so a missing call can be told from any colour; lods
    // works the same way.
    std::vector<uint8_t> color;
    std::vector<Constant> constants;
    std::vector<Constant> effectConstants;  // submodel: the index
    uint32_t renderFlags = 0;
    uint32_t renderType = 0;
    uint32_t debugVisual = 0;
    std::vector<float> lods;
    std::vector<Played> played;
    float scriptValue = -1.0f;
    uint32_t sortOrder = 0;
    CIGrScene* scene = nullptr;
    float fade = -1.0f;
    uint32_t fadeFlags = 0;
    Vec3 lodViewer{};
    float lodScale = 0.0f;
    uint32_t lodUpdates = 0;
    std::vector<uint32_t> lodSet;
    uint32_t lodLevel = 0;
    bool lodForced = false;
    Mat34 transform{};
    std::vector<Mat34> instances;
    uint32_t instanceCalls = 0;
    NMap::IPropModelNotify* loadNotify = nullptr;
    bool hasBox = false;
    Vec3 boxMin{}, boxMax{};
    // A fake counts as loaded from the start. A test of the loading path must clear this before it
    // calls FinishLoading.
    bool loaded = true;
    uint32_t loadNowCalls = 0;
    Vec3 sphereCentre{};
    float sphereRadius = 0.0f;
    std::vector<uint64_t> animations;  // the tokens its banks hold
    std::vector<Vec3> faces;  // what a decal gets
    Mat34 decalBox{};
    uint32_t loadFlags = 0;  // as the model source was asked
    std::vector<std::u16string> blitTextures;  // the names it was given, "" where empty
    // Shared by all fakes and not reset here, so compare it with an earlier value or set it to
    // zero first.
    static inline int s_released = 0;
};

// In order of creation, so back() is the newest. Entries stay when a prop releases its model.
inline std::vector<CFakeModel*> s_models;
inline NMap::IPropModel* CreateFake(const wchar*, uint32_t loadFlags, uint64_t, uint32_t,
                                    const wchar* const* blitTextures) {
    s_models.push_back(new CFakeModel);
    s_models.back()->loadFlags = loadFlags;
    // One entry is stored for each slot, with null turned into an empty string, so the position in
    // the list is the slot. A null array leaves the list empty.
    for (uint32_t k = 0; blitTextures && k < NMap::PROP_BLIT_SLOTS; ++k)
        s_models.back()->blitTextures.push_back(blitTextures[k] ? blitTextures[k] : u"");
    return s_models.back();
}

// Fields not set here are zero. broadId has to match the id of a box in the chunk's broad-phase
// data, as the two are built separately.
inline NMap::MapPropObjData Record(uint64_t guid, Vec3 position, uint16_t broadId, uint32_t flags = 0) {
    NMap::MapPropObjData record{};
    record.filename = u"Art/Tree.amdl2";
    record.guid = guid;
    record.position = position;
    record.scale = 1.0f;
    record.flags = flags;
    record.broadId = broadId;
    record.bucketId = 0xFFFF;
    record.color[0] = record.color[1] = record.color[2] = record.color[3] = 128;
    return record;
}

struct Box {
    uint32_t id;
    RectF rect;
};
// Builds a real static broad phase and returns its saved form.
inline std::vector<uint8_t> BroadphaseBytes(const std::vector<Box>& boxes) {
    IBroadphase* bp = BroadphaseStaticCreate();
    IBroadphaseBatch* batch = bp->CreateBatch();
    for (const Box& box : boxes)
        batch->AddBox(box.id, box.rect);
    // The boxes are gathered in a batch, which is committed before the save so that the saved data
    // holds them.
    batch->Commit();
    TFArray<uint8_t> data;
    bp->Save(&data);
    bp->Release();
    // Copies the bytes out, so the result does not depend on the local array.
    return std::vector<uint8_t>(data.Ptr(), data.Ptr() + data.Count());
}
// A square of 100 by 100 in x and y; the height plays no part. Around (300, -200, 50) it runs from
// (250, -250) to (350, -150).
inline RectF Around(Vec3 p) {
    return RectF{p.x - 50, p.y - 50, p.x + 50, p.y + 50};
}

// A chunk of one prop record with broad-phase id 1 around its position.
struct OnePropChunk {
    // The chunk points at this object's own record and bytes, so the object must live as long as
    // the chunk is read. bytes is filled before its address is taken, since the assignment may
    // move its storage.
    explicit OnePropChunk(const NMap::MapPropObjData& prop) : record(prop) {
        bytes = BroadphaseBytes({{1, Around(record.position)}});
        chunk.propArray = {1, &record};
        chunk.broadPhase.broadphaseData = {static_cast<uint32_t>(bytes.size()), bytes.data()};
        // One past the only id in use, 1.
        chunk.nextBroadId = 2;
    }
    // A copied chunk would still point into the object it was copied from.
    OnePropChunk(const OnePropChunk&) = delete;
    OnePropChunk& operator=(const OnePropChunk&) = delete;
    NMap::MapPropObjData record;
    std::vector<uint8_t> bytes;
    NMap::MapPropChunkData chunk{};
};

}  // namespace PropTest
