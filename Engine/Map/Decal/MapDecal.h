#pragma once
// The map's placed decals: read from the "dcal" chunk and handed on, one
// description each, to the engine decal manager, which projects and draws
// them; the module is the manager's view of the map (are the props under a
// decal loaded, which terrain triangles lie around it).

#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Engine/Map/Format/MapObjectLayouts.h"
#include "Engine/Map/MapModules.h"
#include "Engine/Map/MaterialData.h"
#include "Engine/Effects/Decal/DecalManager.h"

#include <memory>

namespace NMap {

class CPropContext;

// Engine decal flags from the stored flag bits.
uint32_t DecalEngineFlagsFromStored(uint32_t stored);
constexpr uint32_t DECAL_ENGINE_NO_TERRAIN = 0x40000u;
constexpr uint32_t DECAL_ENGINE_NO_PROP_CHECK = 0x80000u;
constexpr uint32_t DECAL_ENGINE_ALWAYS = 0x100000u;

// What the engine decal manager receives for one decal.
struct MapDecalDesc {
    uint64_t id = 0;
    Vec3 position{};
    Vec3 extents{};
    Vec3 right{};
    Vec3 up{};
    uint32_t materialKey = 0xFFFFFFFFu;
    Vec2 uvScale[2]{};
    Vec2 uvOffset[2]{};
    uint32_t animated = 0;
    Vec2 animTranslation{};
    Vec2 animScaleRangeX{};
    Vec2 animScaleRangeY{};
    Vec2 animScaleSpeed{};
    float animRotation = 0.0f;
    uint32_t flags = 0;
    float surfaceBias = 0.0f;
    uint8_t projection = 0;
    TFArray<MapDecalVertexData> vertices;
    TFArray<uint16_t> indices;
    TFArray<uint64_t> propIds;
    CMaterialData material;
    DecalId engineId = DECAL_ID_INVALID;
};

// The graphics the engine decal managers of new decal modules draw with
// (null: the graphics object layer).
void MapDecalSetGraphics(Effects::IDecalGraphics* graphics);

class CMapDecalManager final : public IMapDecal, public IDecalWorld {
public:
    CMapDecalManager(CMap* map, CPropContext* props);
    ~CMapDecalManager() override;

    // Reads the decals of the chunk at version 9 (none without the chunk).
    void Load(NPackFile::CPackFile* packfile);
    void AddDecal(const MapDecalData& record);
    void RemoveDecal(uint64_t id);
    // A dynamic decal of the engine; the owner key rides in its user words.
    bool CreateDecal(const MapDecalRecord& record, uint64_t ownerKey) override;
    // Shows or hides a placed decal (the stored value stays as it was).
    void SetStaticDecal(uint64_t id, int32_t value) override;
    // Placed decals and the engine's own ones alike.
    void RemoveDecalsInBox(const Vec3& min, const Vec3& max) override;
    // The decals over the prop that were waiting for its model project now.
    void PropBoundsChanged(const Vec3& centre, const Vec3& size, uint64_t propId) override;
    void ReapplyStaticFlags() override;
    void Clear();
    void* GetDecalManager() override { return m_engine.get(); }
    void Advance(float frameTime, const Vec3& position, float range) override;

    // Whether a decal can be projected now: with decals on (or a decal that
    // is always projected) the props under it must have loaded models
    // unless the decal skips that check, and those models' triangles in the
    // decal box (worldToBox maps it onto [-1, 1]^3) are appended; then the
    // terrain triangles around it (unless it skips the terrain). With faces
    // null only the readiness is answered.
    bool CanProject(const Vec3& position, float size, const Mat34& worldToBox, const uint64_t* propIds,
                    uint32_t propCount, uint32_t engineFlags, std::vector<Vec3>* faces);

    // IDecalWorld
    int32_t GatherDecalFaces(const Vec3& position, float boundingRadius, const Mat34& worldToBox,
                             const std::vector<uint64_t>& modelIds, uint32_t flags,
                             std::vector<Vec3>* faces) override;
    // One for the module's life, on the map's scene when it has one.
    CIGrCompute* GetDecalCompute() override { return m_compute; }
    int32_t AreDecalModelsReady(const std::vector<uint64_t>& modelIds) override;

    CMap* GetMap() const { return m_map; }
    uint32_t GetDecalCount() const { return m_decals.Count(); }
    const MapDecalDesc& GetDecal(uint32_t i) const { return *m_decals[i]; }
    // The stored static value of a decal id, or -1.
    int32_t GetStaticValue(uint64_t id);

private:
    CMap* m_map;
    CPropContext* m_props;
    TDictionary<uint64_t, uint32_t> m_table{16};
    TFArray<MapDecalDesc*> m_decals;
    CIGrCompute* m_compute = nullptr;
    std::unique_ptr<Effects::CDecalManager> m_engine;
};

}  // namespace NMap
