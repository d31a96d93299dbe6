// The terrain client module: its preferences, near distance, build radius and
// budget levels, the chunk build that follows the camera, and the normal and
// triangle queries over the terrain data.

#include "Engine/Map/TerrainClient/TerrainClient.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/Terrain/TerrainFormat.h"
#include "Engine/Map/TerrainClient/TrnBuild.h"
#include "Engine/Map/TerrainClient/TrnMaterial.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NMap {

namespace {

struct TerrainClientPrefs {
    uint32_t reflections;
    uint32_t trnQuality;
};
// Shared by all clients. A client picks up a change at its next ApplyTerrainPrefs, not when the
// value is stored.
TerrainClientPrefs s_prefs;

// More chunks than a terrain side holds.
constexpr uint32_t TRN_BUILD_RADIUS_MAX = TRN_DIMS_MAX / MAP_CHUNK_SIZE;
// Starting value of m_quality. It matches no index of the near distance table, so the first
// ApplyTerrainPrefs sees a change even when the preference is 0.
constexpr uint32_t TRN_QUALITY_NONE = 0xFFFFFFFFu;

Vec3 Normalise(const Vec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A vector too short to have a usable direction becomes zero, which avoids dividing by a
    // length near 0.
    if (length < 1e-6f)
        return {0, 0, 0};
    return {v.x / length, v.y / length, v.z / length};
}

// Forwards camera, budget and preference calls to the chunk build and answers height queries from
// the terrain itself. The terrain is borrowed and may be null; then there is no build either, the
// forwarding calls do nothing and the getters still answer from the stored fields.
class CTerrainClient final : public ITerrainClientTool {
public:
    CTerrainClient(CMap* map, ITerrainInternal* terrain, IBlockContextTool* blocks, const RectF& mapRect)
        : m_terrain(terrain) {
        if (terrain) {
            const TrnCoord dims = terrain->GetChunkDims();
            m_materials.Initialise(dims.x, dims.y);
            m_build =
                MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CTrnBuild)(map, terrain, &m_materials, blocks, mapRect);
        }
        // Runs after the build exists, so that the first near distance and the reflections reach
        // it.
        ApplyTerrainPrefs();
    }
    // The build was given a pointer to m_materials. Deleting it in the destructor body ends it
    // before the members are destroyed.
    ~CTerrainClient() override {
        if (m_build)
            MemDelete(m_build);
    }

    // Rounds the distance to whole chunks and clamps it. The comparisons are made in float before
    // the cast, because converting a negative or oversized float to unsigned is undefined; a NaN
    // fails both tests and gives the minimum radius.
    void SetBuildRadiusFromSwap(float swapDistance) {
        const float chunks = std::nearbyint(swapDistance / CHUNK_DIMS);
        uint32_t radius = TRN_BUILD_RADIUS_MIN;
        if (chunks > static_cast<float>(TRN_BUILD_RADIUS_MAX))
            radius = TRN_BUILD_RADIUS_MAX;
        else if (chunks > static_cast<float>(TRN_BUILD_RADIUS_MIN))
            radius = static_cast<uint32_t>(chunks);
        m_buildRadius = radius;
        if (m_build)
            m_build->SetBuildRadius(radius);
    }

    void UpdateCamera(const Vec3& position, const Vec3&, uint32_t advance) override {
        if (m_build)
            m_build->UpdateCamera(position, advance);
    }
    void Animate(float seconds) override {
        if (m_build)
            m_build->Animate(seconds);
    }
    // Derived from the rounded and clamped radius, so it can differ from the swap distance that
    // was passed in.
    float GetBuildDistance() override { return static_cast<float>(m_buildRadius) * CHUNK_DIMS; }
    // A nonzero argument gives the normal distance; zero extends near detail to twenty times that.
    void SetNearDetail(uint32_t normal) override {
        SetNear(normal ? TRN_NEAR_DISTANCE : TRN_NEAR_DISTANCE * 20.0f);
    }
    void SetBaseBudget(uint32_t level) override {
        ASSERTMSG(level < TRN_BUDGET_LEVELS, "budget < MAP_TERRAIN_BUDGETS");
        if (m_build)
            m_build->SetBaseBudgetLevel(level);
    }
    void SetBuildEnabled(uint32_t enabled) override {
        if (m_build)
            m_build->SetDisabled(!enabled);
    }
    void ApplyTerrainPrefs() override {
        bool changed = false;
        // Comparing with the last applied quality leaves a distance chosen through SetNearDetail
        // in place when this is called again without a quality change.
        if (s_prefs.trnQuality != m_quality) {
            m_quality = s_prefs.trnQuality;
            m_materials.SetQuality(m_quality);
            static const float s_near[] = {3072.0f, 6144.0f, 9216.0f};
            // Qualities 0, 1 and 2 select 3072, 6144 and 9216. A higher value would index past the
            // table, so it keeps the current distance.
            if (m_quality < 3) {
                SetNear(s_near[m_quality]);
                changed = true;
            }
        }
        // Checked this late so that the quality and near distance are recorded even without a
        // build.
        if (!m_build)
            return;
        m_build->SetReflections(s_prefs.reflections > 0);
        // The queued work of a quality change completes at once.
        if (changed && m_build->QueuedTasks())
            m_build->Step(TRN_BUDGET_VALUES[2]);
    }

    void SetBudget(uint32_t level) override {
        ASSERTMSG(level < TRN_BUDGET_LEVELS, "budget < MAP_TERRAIN_BUDGETS");
        if (m_build)
            m_build->SetBudgetLevel(level);
    }
    void GetTriangles(const RectF& rect, TFArray<Vec3>* out) override;
    void GetSmoothNormal(const TrnCircle& circle, Vec3* out) override;
    void GetNormal(const Vec2& point, Vec3* out) override;
    // The condition groups as (triangle type and build present), so other types, or a client
    // without a build, report 0.
    uint32_t GetPerf(uint32_t type) override {
        ASSERTMSG(type < TRN_PERF_TERM, "type < TRN_PERF_TERM");
        return type == TRN_PERF_TRIANGLES && m_build ? m_build->TriangleCount() : 0;
    }
    uint32_t IsNearDistanceStandard() override { return m_nearDistance <= TRN_NEAR_DISTANCE_STANDARD_MAX ? 1 : 0; }
    float GetNearDistance() const override { return m_nearDistance; }
    uint32_t GetBuildRadius() const override { return m_buildRadius; }
    CTrnBuild* GetBuild() override { return m_build; }
    CTrnMaterialMgr* GetMaterials() override { return &m_materials; }

private:
    // Chunks within the distance are built in near detail from the next LOD
    // evaluation on.
    void SetNear(float distance) {
        // Stored before the build check because GetNearDistance and IsNearDistanceStandard read it
        // without a build.
        m_nearDistance = distance;
        if (!m_build)
            return;
        m_build->SetNearDistance(distance);
        m_build->SetLodDirty();
        m_build->Requeue();
        // Replaces whatever level SetBudget last chose.
        m_build->SetBudgetLevel(2);
    }

    float Height(uint32_t x, uint32_t y) const { return TrnHeightAt(m_terrain, x, y); }

    ITerrainInternal* m_terrain;
    float m_nearDistance = TRN_NEAR_DISTANCE;
    uint32_t m_buildRadius = TRN_BUILD_RADIUS_START;
    uint32_t m_quality = TRN_QUALITY_NONE;
    CTrnMaterialMgr m_materials;
    CTrnBuild* m_build = nullptr;
};

// Normal of the one triangle under the point. The default is (0, 0, -1): flat ground faces
// negative z, and this is also the answer without a terrain or with no chunks.
void CTerrainClient::GetNormal(const Vec2& point, Vec3* out) {
    *out = Vec3{0, 0, -1};
    if (!m_terrain)
        return;
    const RectF rect = m_terrain->GetRect();
    const TrnCoord chunks = m_terrain->GetChunkDims();
    // Zero chunks would make the unsigned maxX or maxY below wrap to a huge value.
    if (!chunks.x || !chunks.y)
        return;
    // Points off the terrain answer for its nearest cell.
    const float x = std::clamp(point.x, rect.x0, rect.x1);
    const float y = std::clamp(point.y, rect.y0, rect.y1);
    const float fx0 = (x - rect.x0) / TRN_VERTEX_SPACING;
    // Rows count down from the high y edge, so y is subtracted from rect.y1.
    const float fy0 = (rect.y1 - y) / TRN_VERTEX_SPACING;
    const uint32_t maxX = chunks.x * MAP_CHUNK_SIZE - 1, maxY = chunks.y * MAP_CHUNK_SIZE - 1;
    // A point on the far edge divides to one past the last cell. The minimum puts it back in that
    // cell, with an offset of a full spacing.
    const uint32_t vx = std::min(static_cast<uint32_t>(fx0), maxX);
    const uint32_t vy = std::min(static_cast<uint32_t>(fy0), maxY);
    const float fx = std::clamp(x - (rect.x0 + TRN_VERTEX_SPACING * vx), 0.0f, TRN_VERTEX_SPACING);
    const float fy = std::clamp((rect.y1 - TRN_VERTEX_SPACING * vy) - y, 0.0f, TRN_VERTEX_SPACING);
    const float h00 = Height(vx, vy), h10 = Height(vx + 1, vy);
    const float h01 = Height(vx, vy + 1), h11 = Height(vx + 1, vy + 1);
    // The cell is split along the diagonal from top right to bottom left, as in GetTriangles; a
    // small fx + fy means the top left half. Each vector is the cross product of two 96-unit
    // edges, hence 9216 = 96 * 96. With h10 - h00 = 96 and h01 = h00 it is (9216, 0, -9216), which
    // normalises to about (0.71, 0, -0.71).
    const Vec3 dir = fx + fy < TRN_VERTEX_SPACING
                         ? Vec3{96.0f * (h10 - h00), 96.0f * (h00 - h01), -9216.0f}
                         : Vec3{96.0f * (h11 - h01), 96.0f * (h10 - h11), -9216.0f};
    *out = Normalise(dir);
}

// Averages the normals at the grid vertices inside the circle, weighted towards the centre, and
// falls back to the single triangle normal where there are no vertices to average.
void CTerrainClient::GetSmoothNormal(const TrnCircle& circle, Vec3* out) {
    ASSERTMSG(circle.radius >= 0, "circle.radius >= 0");
    const Vec2 centre{circle.x, circle.y};
    // A smaller circle can lie between vertices and contain none. The test also keeps a zero
    // radius from reaching the division by r2.
    if (!m_terrain || circle.radius < TRN_VERTEX_SPACING) {
        GetNormal(centre, out);
        return;
    }
    const RectF rect = m_terrain->GetRect();
    const float left = std::fmax(circle.x - circle.radius, rect.x0);
    const float right = std::fmin(circle.x + circle.radius, rect.x1);
    const float bottom = std::fmax(circle.y - circle.radius, rect.y0);
    const float top = std::fmin(circle.y + circle.radius, rect.y1);
    // A circle off the terrain answers the normal of its nearest cell.
    if (!(left < right && bottom < top)) {
        GetNormal(centre, out);
        return;
    }
    const TrnCoord chunks = m_terrain->GetChunkDims();
    const int32_t width = static_cast<int32_t>(chunks.x * MAP_CHUNK_SIZE);
    const int32_t height = static_cast<int32_t>(chunks.y * MAP_CHUNK_SIZE);
    // The range stays one vertex inside the border, because each normal reads the neighbours on
    // both sides; at 0 the unsigned x - 1 would wrap. Floor and ceil widen the range outward, and
    // the weight test drops the vertices outside the circle.
    const int32_t col0 = std::max(1, static_cast<int32_t>(std::floor((left - rect.x0) / TRN_VERTEX_SPACING)));
    const int32_t row0 = std::max(1, static_cast<int32_t>(std::floor((rect.y1 - top) / TRN_VERTEX_SPACING)));
    const int32_t col1 =
        std::min(width - 1, static_cast<int32_t>(std::ceil((right - rect.x0) / TRN_VERTEX_SPACING)));
    const int32_t row1 =
        std::min(height - 1, static_cast<int32_t>(std::ceil((rect.y1 - bottom) / TRN_VERTEX_SPACING)));
    // A terrain one cell wide has no inner vertex: width 1 gives col0 = 1 and col1 = 0.
    if (col0 > col1 || row0 > row1) {
        GetNormal(centre, out);
        return;
    }
    const float r2 = circle.radius * circle.radius;
    // The sum is not divided by the total weight, since the final Normalise removes any common
    // scale.
    Vec3 sum{0, 0, 0};
    for (int32_t row = row0; row <= row1; ++row) {
        for (int32_t col = col0; col <= col1; ++col) {
            const float dx = rect.x0 + TRN_VERTEX_SPACING * col - circle.x;
            const float dy = rect.y1 - TRN_VERTEX_SPACING * row - circle.y;
            // Falls with the squared distance: 1 at the centre, 0.75 at half the radius, 0 on the
            // rim and negative beyond it.
            const float w = 1.0f - (dx * dx + dy * dy) / r2;
            if (w < 0.0f)
                continue;
            const uint32_t x = static_cast<uint32_t>(col), y = static_cast<uint32_t>(row);
            // Central differences span two spacings. The slopes are divided by one spacing only,
            // so z is -2 to keep the proportions. Row y - 1 has the higher world y, hence the
            // reversed order in the second term.
            const Vec3 n = Normalise(Vec3{(Height(x + 1, y) - Height(x - 1, y)) / TRN_VERTEX_SPACING,
                                          (Height(x, y - 1) - Height(x, y + 1)) / TRN_VERTEX_SPACING, -2.0f});
            sum = Vec3{sum.x + w * n.x, sum.y + w * n.y, sum.z + w * n.z};
        }
    }
    *out = Normalise(sum);
}

// Appends six points for each cell, two triangles of three, without clearing the array. The area
// is first clipped to the terrain.
void CTerrainClient::GetTriangles(const RectF& area, TFArray<Vec3>* out) {
    if (!m_terrain)
        return;
    const RectF rect = m_terrain->GetRect();
    const float left = std::fmax(area.x0, rect.x0), right = std::fmin(area.x1, rect.x1);
    const float bottom = std::fmax(area.y0, rect.y0), top = std::fmin(area.y1, rect.y1);
    if (!(left < right && bottom < top))
        return;
    // Edges snap to the nearest vertex, so a thin area can yield nothing: 0.2 and 0.4 spacings
    // both round to 0. Rows are measured from the top, which makes h the smaller row index and e
    // the larger.
    const uint32_t g = static_cast<uint32_t>(std::nearbyint((left - rect.x0) / TRN_VERTEX_SPACING));
    const uint32_t f = static_cast<uint32_t>(std::nearbyint((right - rect.x0) / TRN_VERTEX_SPACING));
    const uint32_t h = static_cast<uint32_t>(std::nearbyint((rect.y1 - top) / TRN_VERTEX_SPACING));
    const uint32_t e = static_cast<uint32_t>(std::nearbyint((rect.y1 - bottom) / TRN_VERTEX_SPACING));
    // Every cell of [g, f) x [h, e), bottom row first, left to right.
    for (uint32_t row = e; row-- > h;) {
        for (uint32_t col = g; col < f; ++col) {
            const float x0 = rect.x0 + TRN_VERTEX_SPACING * col, x1 = x0 + TRN_VERTEX_SPACING;
            const float yTop = rect.y1 - TRN_VERTEX_SPACING * row, yBottom = yTop - TRN_VERTEX_SPACING;
            const Vec3 tl{x0, yTop, Height(col, row)}, tr{x1, yTop, Height(col + 1, row)};
            const Vec3 bl{x0, yBottom, Height(col, row + 1)}, br{x1, yBottom, Height(col + 1, row + 1)};
            // Both triangles share the bottom left to top right diagonal that GetNormal assumes.
            // Their winding gives normals with negative z, matching GetNormal; changing the order
            // would flip them.
            for (const Vec3& p : {br, bl, tr, bl, tl, tr})
                out->Add(p);
        }
    }
}

IMapModule* CreateTerrainClient(CMap* map, const MapCreateParams*, NPackFile::CPackFile* packfile) {
    auto* terrain = map->Module<ITerrainInternal>(MAP_MODULE_TERRAIN);
    auto* blocks = map->Module<IBlockContextTool>(MAP_MODULE_BLOCK);
    auto* paramsModule = map->Module<IMapParams>(MAP_MODULE_PARAMS);
    const MapParamsRecord* params = paramsModule ? paramsModule->GetParams() : nullptr;
    // Falls back from the map parameters to the terrain's own rectangle, then to an empty one when
    // neither module is present.
    const RectF mapRect = params ? params->rect : (terrain ? terrain->GetRect() : RectF{0, 0, 0, 0});
    auto* client = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CTerrainClient)(map, terrain, blocks, mapRect);
    if (packfile) {
        uint32_t bytes = 0;
        const void* chunk = packfile->LockChunk(MAP_CHUNK_TERRAIN, TRN_CHUNK_VERSION, &bytes);
        if (chunk) {
            TrnTerrainData data{};
            // A chunk shorter than the record is skipped and the defaults stay; bytes past the
            // record are ignored.
            if (bytes >= sizeof(data)) {
                memcpy(&data, chunk, sizeof(data));
                client->SetBuildRadiusFromSwap(data.swapDistance);
                // A pack that does not fit leaves the default layers (logged).
                if (data.materials)
                    client->GetMaterials()->LoadPack(*static_cast<const TrnPackMaterials*>(data.materials));
            }
            // Pairs with each successful lock, also when the chunk was too short, and comes after
            // the material pack has been read.
            packfile->UnlockChunk(MAP_CHUNK_TERRAIN);
        }
    }
    return client;
}

}  // namespace

// Finds a vertex height through the chunk that owns it. A missing block reads as 0, like a vertex
// off the terrain.
float TrnHeightAt(const ITerrainInternal* terrain, uint32_t x, uint32_t y) {
    const TrnCoord chunks = terrain->GetChunkDims();
    uint32_t cx = x / MAP_CHUNK_SIZE, cy = y / MAP_CHUNK_SIZE;
    uint32_t lx = x % MAP_CHUNK_SIZE, ly = y % MAP_CHUNK_SIZE;
    // The far border vertex belongs to no further chunk, so it is read from the extra last column
    // of the chunk before. With 2 chunks across, x = 2 * MAP_CHUNK_SIZE gives cx = 2, lx = 0 and
    // becomes cx = 1, lx = MAP_CHUNK_SIZE. The last test keeps cx from wrapping when there are no
    // chunks.
    if (cx == chunks.x && lx == 0 && cx) {
        --cx;
        lx = MAP_CHUNK_SIZE;
    }
    if (cy == chunks.y && ly == 0 && cy) {
        --cy;
        ly = MAP_CHUNK_SIZE;
    }
    // Vertices past the terrain read nothing.
    if (cx >= chunks.x || cy >= chunks.y)
        return 0.0f;
    const TrnChunkCache& cache = const_cast<ITerrainInternal*>(terrain)->GetMapMgr()->Cache();
    // Chunks are stored row by row.
    const uint32_t index = cy * chunks.x + cx;
    ASSERTMSG(index < cache.heights.Count(), "index < m_count");
    const float* block = cache.heights[index];
    return block ? block[lx + ly * TRN_BLOCK_STRIDE] : 0.0f;
}

// The record is static, so the returned pointer stays valid and the caller must not free it.
const MapModuleInfo* TerrainClientModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_TERRAIN_CLIENT,
        u"TerrainClient",
        0x3,
        {
            MapModuleBit(4) | MapModuleBit(14) | MapModuleBit(15) | MapModuleBit(20) | MapModuleBit(24),
            MapModuleBit(4) | MapModuleBit(14) | MapModuleBit(15) | MapModuleBit(20) | MapModuleBit(24),
            MAP_MODULE_DEPS_NONE,
        },
        CreateTerrainClient,
        MapModuleDestroyDefault,
        MapModuleExportNone,
    };
    return &s_info;
}

// Type 1 sets reflections and type 4 terrain quality; other types are ignored. No client is
// notified here.
void TerrainClientSetPref(uint32_t type, uint32_t value) {
    if (type == 1) {
        s_prefs.reflections = value;
        ASSERTMSG(s_prefs.reflections < MAP_PREF_REFLECTIONS_TERM, "s_prefs.reflections < MAP_PREF_REFLECTIONS_TERM");
    } else if (type == 4) {
        s_prefs.trnQuality = value;
        ASSERTMSG(s_prefs.trnQuality < MAP_PREF_TRN_QUALITY_TERM, "s_prefs.trnQuality < MAP_PREF_TRN_QUALITY_TERM");
    }
}

// An unknown type reads as 0, which a caller cannot tell from a preference set to 0.
uint32_t TerrainClientGetPref(uint32_t type) {
    return type == 1 ? s_prefs.reflections : type == 4 ? s_prefs.trnQuality : 0;
}

}  // namespace NMap
