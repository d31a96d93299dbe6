#pragma once
// The river module: the rivers of the map's 'rive' chunk, the static broad
// phase that finds the reaches near the viewer, and the river questions of
// the rest of the game (a river by guid, where a ray meets river water).

#include "Engine/Map/MapModules.h"
#include "Engine/Map/River/River.h"
#include "Services/Broadphase/Broadphase.h"

#include <functional>
#include <map>

namespace NPackFile {
class CPackFile;
}

namespace NMap {

class CMap;
struct MapRiversData;

constexpr float RIVER_VIEW_DISTANCE_FAR = 46080.0f;
constexpr float RIVER_VIEW_DISTANCE_NEAR = 18432.0f;
// The map parameter flag that asks for the far view distance.
constexpr uint32_t RIVER_MAP_VIEW_FLAG = 0x8;
constexpr float RIVER_MAP_MARGIN = 15360.0f;
constexpr float RIVER_QUERY_THRESHOLD = 111.0f;
constexpr float RIVER_RAY_WINDOW = 6144.0f;

class CRiverContext final : public IRiverContext, public IBroadphaseQueryNotify, public IRiverHost {
public:
    explicit CRiverContext(CMap* map);
    ~CRiverContext() override;

    // Reads the 'rive' chunk. A missing chunk gives no rivers; a broken one
    // is rejected as a whole (logged): no rivers either, and false.
    bool LoadRivers(NPackFile::CPackFile* packfile);

    void Advance(float frameTime, const Vec3& position, const MapParamsRecord* params, float viewDistance,
                 IWater* water) override;
    // The frame update over the map's bounds; true when any reach asks for
    // a refresh.
    bool Update(float frameTime, const Vec3& viewer, const RectF& mapBounds, float viewDistance);
    CRiver* FindRiver(uint64_t guid) const;
    // Nearest river water along the ray within distance; the search covers
    // the reaches within 6144 units of the origin in x and y, inside the map.
    bool RayCast(const Vec3& origin, const Vec3& direction, const RectF& mapBounds, float* distance);

    RectF RiverMapBounds() const override { return m_mapBounds; }
    float RiverGroundHeight(float x, float y) const override;
    CIGrScene* RiverScene() const override;
    // For tests without a map: the ground under the rivers.
    void SetGroundForTest(std::function<float(float, float)> ground) { m_ground = std::move(ground); }

    void OnBoxEnter(uint32_t id) override;
    void OnBoxLeave(uint32_t id) override;

    uint32_t RiverCount() const { return static_cast<uint32_t>(m_rivers.size()); }
    float ViewDistance() const { return m_viewDistance; }
    const std::vector<RiReach*>& ReachTable() const { return m_broadPhaseReaches; }
    const std::vector<RiReach*>& InView() const { return m_inView; }
    const std::vector<RiReach*>& WaitingForRelease() const { return m_waiting; }
    IBroadphase* Broadphase() const { return m_broadphase; }

private:
    bool CreateBroadphase(const MapRiversData* chunk);
    void DestroyAll();

    CMap* m_map;
    std::map<uint64_t, std::unique_ptr<CRiver>> m_rivers;
    uint32_t m_flags = 0;
    float m_time = 0;
    float m_viewDistance = 1111;
    Vec3 m_center{10.09f, 10.09f, 10.09f};
    RectF m_rect{};
    float m_radius = 0;
    IBroadphase* m_broadphase = nullptr;
    IBroadphaseCachingQuery* m_query = nullptr;
    std::vector<RiReach*> m_broadPhaseReaches{nullptr};
    std::vector<RiReach*> m_inView;
    std::vector<RiReach*> m_waiting;
    RectF m_mapBounds{};
    std::function<float(float, float)> m_ground;
};

}  // namespace NMap
