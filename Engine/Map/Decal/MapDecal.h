#pragma once
// The map's placed decals: read from the "dcal" chunk and handed on, one
// description each, to the engine decal manager; the module also answers the
// manager's questions about the map (are the props under a decal loaded).
//
// Until the engine decal manager is built, the descriptions stay queued here
// and GetDecalManager gives null.

#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Engine/Map/Format/MapObjectLayouts.h"
#include "Engine/Map/MapModules.h"
#include "Engine/Map/MaterialData.h"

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
};

class CMapDecalManager final : public IMapDecal {
public:
    CMapDecalManager(CMap* map, CPropContext* props);
    ~CMapDecalManager() override;

    // Reads the decals of the chunk at version 9 (none without the chunk).
    void Load(NPackFile::CPackFile* packfile);
    void AddDecal(const MapDecalData& record);
    void RemoveDecal(uint64_t id);
    void Clear();
    void Reset() override { Clear(); }

    // Whether a decal can be projected now: the props under it must have
    // loaded models unless the decal skips that check. The geometry of the
    // props and the terrain is not gathered yet.
    bool GatherDecalFaces(const Vec3& position, float size, const uint64_t* propIds, uint32_t propCount,
                          uint32_t engineFlags);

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
};

}  // namespace NMap
