// The Collide module record of the map: the map creates it with each map, and
// it builds the map's collision scene from the map's collision chunk, over the
// map's extent and terrain, and makes it the current map's scene.

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Map/Collide/CoScene.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapData.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/MapModules.h"
#include "Engine/Map/Terrain/Terrain.h"

#include <algorithm>
#include <cmath>

namespace NMap {

namespace {

// The module: the map's face of the scene, and the scene's view of the map.
class CCollideModule final : public ICollideScene, public MapCollide::ICollideMapSource {
public:
    CCollideModule(CMap* map, const MapCreateParams* params, NPackFile::CPackFile* packfile) : m_map(map) {
        const MapParamsRecord* record = map ? map->GetParams() : nullptr;
        m_extent = record ? record->rect : (params ? params->rect : RectF{});
        const RectF active = params && MathRectIsValid(params->rect) ? params->rect : m_extent;
        m_scene = MapCollide::CollideSceneCreate(this, packfile, active);
        MapCollideSceneSet(m_scene);
    }
    ~CCollideModule() override {
        if (MapCollideScene() == m_scene)
            MapCollideSceneSet(nullptr);
        delete m_scene;
    }

    // ICollideScene of the map.
    uint32_t RayQuery(const Vec3& from, const Vec3& to, uint32_t filter, MapCollideHit* hit) override {
        CollideHit found;
        const uint32_t mask = filter ? filter : COLLIDE_MASK_STATIC;
        if (!m_scene->CastRayFirst(Point3f{from.x, from.y, from.z, 0}, Point3f{to.x, to.y, to.z, 0}, mask, &found))
            return 0;
        hit->owner[0] = uint32_t(found.ownerId);
        hit->owner[1] = uint32_t(found.ownerId >> 32);
        hit->kind = found.kind;
        // A hit on a moving platform is relative to it.
        const Point3f world = m_scene->ToMapPosition(found.hitPosition);
        hit->position = Vec3{world.x, world.y, world.z};
        hit->surface = found.surfaceId;
        hit->part = found.partIndex;
        return 1;
    }
    uint32_t Cast(const Vec3& a, const Vec3& b, float radius, uint32_t d) override {
        (void)d;
        Point3f at;
        return m_scene->SphereCast(a, b, radius, &at);
    }

    // ICollideMapSource: the terrain by its samples, 96 map units apart.
    RectF GetExtent() override { return m_extent; }
    bool GetTerrainSampleRect(int32_t out[4]) override {
        auto* terrain = m_map ? dynamic_cast<ITerrainInternal*>(m_map->GetModule(MAP_MODULE_TERRAIN)) : nullptr;
        if (!terrain || !MathRectIsValid(m_extent))
            return false;
        // The map's rectangle in samples, clipped to the terrain's data. A
        // rectangle that is not finite, or wider than any terrain holds,
        // gets no terrain blocks.
        const double columns = (double(m_extent.x1) - m_extent.x0) / MapCollide::TERRAIN_SAMPLE_MAP_UNITS + 1.0;
        const double rows = (double(m_extent.y1) - m_extent.y0) / MapCollide::TERRAIN_SAMPLE_MAP_UNITS + 1.0;
        if (!std::isfinite(columns) || !std::isfinite(rows) || columns > TRN_DIMS_MAX + 1.0 ||
            rows > TRN_DIMS_MAX + 1.0) {
            LogPrintf(LOG_ERROR, "Collide: map rectangle (%g, %g, %g, %g) is beyond what a terrain holds",
                      double(m_extent.x0), double(m_extent.y0), double(m_extent.x1), double(m_extent.y1));
            return false;
        }
        const TrnRect data = terrain->GetVertexRect();
        out[0] = 0;
        out[1] = 0;
        out[2] = int32_t(std::min(columns, double(data.x1)));
        out[3] = int32_t(std::min(rows, double(data.y1)));
        return true;
    }
    uint32_t GetTerrainBlockFlags(int32_t blockX, int32_t blockY) override {
        (void)blockX, (void)blockY;
        return 0;
    }
    float GetTerrainHeight(int32_t sampleX, int32_t sampleY) override {
        ITerrain* terrain = Terrain();
        if (!terrain)
            return 0.0f;
        const Vec2 at{m_extent.x0 + MapCollide::TERRAIN_SAMPLE_MAP_UNITS * float(sampleX),
                      m_extent.y1 - MapCollide::TERRAIN_SAMPLE_MAP_UNITS * float(sampleY)};
        const float height = terrain->GetHeight(at);
        return std::isfinite(height) ? height : 0.0f;
    }

private:
    ITerrain* Terrain() const {
        return m_map ? dynamic_cast<ITerrain*>(m_map->GetModule(MAP_MODULE_TERRAIN)) : nullptr;
    }

    CMap* m_map;
    RectF m_extent{};
    MapCollide::CCollideScene* m_scene = nullptr;
};

IMapModule* CollideModuleCreate(CMap* map, const MapCreateParams* params, NPackFile::CPackFile* packfile) {
    return MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CCollideModule)(map, params, packfile);
}

}  // namespace

const MapModuleInfo* CollideModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_COLLIDE,
        u"Collide",
        0x7,
        {MapModuleBit(14) | MapModuleBit(20), MapModuleBit(14) | MapModuleBit(20), MapModuleBit(14) | MapModuleBit(20)},
        CollideModuleCreate,
        MapModuleDestroyDefault,
        MapModuleExportChunk<MAP_CHUNK_COLLIDE>,
    };
    return &s_info;
}

}  // namespace NMap

void MapCollideSetup() {
    const NMap::MapModuleInfo infos[] = {*NMap::CollideModuleInfo(), *NMap::WaterModuleInfo()};
    MapDataInit(2, infos);
}
