// The Obstacle module: obstacles from the "obs" chunk and the tools, kept by
// token, and their meshes.

#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/Obstacle/MapObstacle.h"
#include "Engine/Map/Polygon.h"
#include "Services/Packfile/PackFile.h"

#include <cstring>

namespace NMap {

namespace {

// Twice the signed area of a ring in x and y.
double PolygonSignedArea2Of(const TFArray<Vec3>& ring) {
    // Shoelace sum over x and y, z ignored: positive for a counter-clockwise ring, negative for a
    // clockwise one. The square (0,0), (10,0), (10,10), (0,10) adds 0 + 100 + 100 + 0 = 200.
    // Doubles keep the fractions of small rings, whose sign still matters to BuildMesh.
    double area = 0;
    for (uint32_t i = 0; i < ring.Count(); ++i) {
        const Vec3& a = ring[i];
        // The last vertex pairs with the first, closing the ring.
        const Vec3& b = ring[i + 1 == ring.Count() ? 0 : i + 1];
        area += double(a.x) * b.y - double(a.y) * b.x;
    }
    return area;
}

// Appends the face of one ring: its triangle corners in the order ear
// clipping gives them (counter-clockwise), or reversed.
void AppendFace(const TFArray<Vec3>& ring, bool reversed, std::vector<uint16_t>* indices,
                std::vector<Vec3>* vertices) {
    if (ring.Count() < 3) {
        LogPrintf(LOG_ERROR, "Map obstacles: a face of %u vertices has no area (vertices.Count() >= 3)", ring.Count());
        return;
    }
    std::vector<Vec2> flat(ring.Count());
    for (uint32_t i = 0; i < ring.Count(); ++i)
        flat[i] = {ring[i].x, ring[i].y};
    std::vector<uint16_t> corners;
    // A ring that cannot be cut leaves both lists untouched, since nothing has been pushed yet.
    if (!PolygonTriangulate(flat.data(), ring.Count(), &corners))
        return;
    // The bottom face is appended after the top one, so its indices start past the top's corners:
    // for two squares the base is 0, then 6.
    const size_t base = vertices->size();
    // Tested before the first push, so a refused face leaves no stray vertices. At exactly 65536
    // the highest index is 65535, the last that fits 16 bits.
    if (base + corners.size() > 65536) {
        LogPrintf(LOG_ERROR, "Map obstacles: a mesh of more than 65536 vertices is not built");
        return;
    }
    // Every triangle gets its own three vertices, none shared: a square's two triangles push six.
    for (uint16_t corner : corners)
        vertices->push_back(ring[corner]);
    const uint32_t a = static_cast<uint32_t>(corners.size());
    // Reversing turns over the index order and leaves the vertices in place. With base 6 and six
    // corners the indices run 11 down to 6, which flips the winding of both triangles.
    for (uint32_t i = 0; i < a; ++i)
        indices->push_back(static_cast<uint16_t>(base + (reversed ? a - 1 - i : i)));
}

}  // namespace

// Overwrites whatever the record held. The token is copied too, so handing the record back to Add
// returns 0 while this obstacle is still in the context.
void CObstacle::GetRecord(ObstacleRecord* out) const {
    out->token = m_token;
    out->flags = m_flags & OBSTACLE_FLAG_MASK;
    out->bottomVertices.SetCount(0);
    out->bottomVertices.AddArray(m_bottomVertices.Ptr(), m_bottomVertices.Count());
    out->topVertices.SetCount(0);
    out->topVertices.AddArray(m_topVertices.Ptr(), m_topVertices.Count());
}

bool CObstacle::BuildMesh(std::vector<uint16_t>* indices, std::vector<Vec3>* vertices) const {
    const uint32_t n = m_topVertices.Count();
    if (m_bottomVertices.Count() != n) {
        LogPrintf(LOG_ERROR, "Map obstacles: obstacle %u has %u top and %u bottom vertices "
                             "(m_topVertices.Count() == m_botVertices.Count())",
                  m_token, n, m_bottomVertices.Count());
        return false;
    }
    // The walls flag picks one of two meshes: an obstacle yields side walls or the two faces, not
    // both.
    if (m_flags & OBSTACLE_FLAG_WALLS) {
        // Widened before doubling, as 2 * 0x80000000 would wrap to 0 in 32 bits and pass the test.
        if (2 * static_cast<uint64_t>(n) > 65536) {
            LogPrintf(LOG_ERROR, "Map obstacles: a mesh of more than 65536 vertices is not built");
            return false;
        }
        for (uint32_t k = 0; k < n; ++k) {
            vertices->push_back(m_topVertices[k]);
            vertices->push_back(m_bottomVertices[k]);
        }
        // The walls stop at the last position: nothing joins it to the first.
        for (uint32_t k = 0; k + 1 < n; ++k) {
            // Each step joins two neighbouring positions with two triangles. For k = 1, t0 = 2, b0
            // = 3, t1 = 4 and b1 = 5, giving 2, 3, 5 and 5, 4, 2.
            const uint16_t t0 = static_cast<uint16_t>(2 * k), b0 = static_cast<uint16_t>(2 * k + 1);
            const uint16_t t1 = static_cast<uint16_t>(2 * k + 2), b1 = static_cast<uint16_t>(2 * k + 3);
            indices->insert(indices->end(), {t0, b0, b1, b1, t1, t0});
        }
        return true;
    }
    // Triangulation returns counter-clockwise corners whichever way the ring turns, so the turn is
    // measured here. A counter-clockwise prism keeps its top order and reverses its bottom; a
    // clockwise one does the opposite.
    const bool topCcw = PolygonSignedArea2Of(m_topVertices) > 0;
    const bool bottomCw = PolygonSignedArea2Of(m_bottomVertices) < 0;
    AppendFace(m_topVertices, !topCcw, indices, vertices);
    AppendFace(m_bottomVertices, !bottomCw, indices, vertices);
    return true;
}

// The context owns its obstacles, so pointers from Find and Next end with it.
CObstacleContext::~CObstacleContext() {
    for (auto& entry : m_obstacles)
        MemDelete(entry.second);
}

uint32_t CObstacleContext::GetUniqueToken(uint32_t token) {
    if (token)
        return m_obstacles.count(token) ? 0 : token;
    // Zero is skipped both at the start and when the counter wraps. Explicit tokens do not move
    // the counter, so it steps over them here: with 1, 2 and 3 in use, the next is 4.
    while (m_nextToken == 0 || m_obstacles.count(m_nextToken))
        ++m_nextToken;
    return m_nextToken++;
}

// The vertices are copied, so the caller keeps its record. Flag bits above the mask are dropped:
// 0x21 is stored as 0x01.
uint32_t CObstacleContext::Add(const ObstacleRecord& record) {
    const uint32_t token = GetUniqueToken(record.token);
    if (!token)
        return 0;
    auto* obstacle = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CObstacle)();
    obstacle->m_token = token;
    obstacle->m_flags = record.flags & OBSTACLE_FLAG_MASK;
    obstacle->m_bottomVertices.AddArray(record.bottomVertices.Ptr(), record.bottomVertices.Count());
    obstacle->m_topVertices.AddArray(record.topVertices.Ptr(), record.topVertices.Count());
    m_obstacles[token] = obstacle;
    return token;
}

CObstacle* CObstacleContext::Find(uint32_t token) const {
    const auto it = m_obstacles.find(token);
    return it == m_obstacles.end() ? nullptr : it->second;
}

// Walks in ascending token order, not order of adding. The argument is read for its token, so take
// the next obstacle before removing the current one.
CObstacle* CObstacleContext::Next(const CObstacle* obstacle) const {
    auto it = obstacle ? m_obstacles.upper_bound(obstacle->m_token) : m_obstacles.begin();
    return it == m_obstacles.end() ? nullptr : it->second;
}

// An unknown token is ignored. A removed token may be given again explicitly, but the counter does
// not go back for it.
void CObstacleContext::Remove(uint32_t token) {
    const auto it = m_obstacles.find(token);
    if (it == m_obstacles.end())
        return;
    MemDelete(it->second);
    m_obstacles.erase(it);
}

bool CObstacleContext::Load(NPackFile::CPackFile* packfile) {
    // A negative version means the packfile has no such chunk, which counts as success with
    // nothing added.
    if (packfile->GetChunkVersion(MAP_CHUNK_OBSTACLE) < 0)
        return true;
    uint32_t bytes = 0;
    const auto* chunk = static_cast<const MapObstaclesData*>(
        packfile->LockChunk(MAP_CHUNK_OBSTACLE, MAP_OBSTACLE_CHUNK_VERSION, &bytes));
    if (!chunk || bytes < sizeof(MapObstaclesData) || (chunk->obstacles.count && !chunk->obstacles.data)) {
        LogPrintf(LOG_ERROR, "Map obstacles: the \"obs\" chunk cannot be read at version %u",
                  MAP_OBSTACLE_CHUNK_VERSION);
        if (chunk)
            packfile->UnlockChunk(MAP_CHUNK_OBSTACLE);
        return false;
    }
    for (uint32_t i = 0; i < chunk->obstacles.count; ++i) {
        MapObstacleData src;
        // The records are packed and may sit at unaligned addresses, so each is copied out before
        // its fields are used.
        memcpy(&src, &chunk->obstacles.data[i], sizeof(src));
        if ((src.bottmVertices.count && !src.bottmVertices.data) || (src.topVertices.count && !src.topVertices.data)) {
            LogPrintf(LOG_ERROR, "Map obstacles: obstacle %u lists vertices without data; skipped", i);
            continue;
        }
        ObstacleRecord record;
        record.token = src.token;
        record.flags = src.flags & OBSTACLE_FLAG_WALLS;
        record.bottomVertices.SetCount(src.bottmVertices.count);
        if (src.bottmVertices.count)
            memcpy(record.bottomVertices.Ptr(), src.bottmVertices.data, src.bottmVertices.count * sizeof(Vec3));
        record.topVertices.SetCount(src.topVertices.count);
        if (src.topVertices.count)
            memcpy(record.topVertices.Ptr(), src.topVertices.data, src.topVertices.count * sizeof(Vec3));
        // A token of 0 gets a fresh one inside Add, so a refusal here means a repeated token; the
        // first holder stays.
        if (!Add(record))
            LogPrintf(LOG_ERROR, "Map obstacles: obstacle %u repeats the token %u; skipped "
                                 "(GetUniqueToken(curr.token) != 0)",
                      i, src.token);
    }
    // By now the vertices have been copied into the obstacles, so nothing kept here points into
    // the chunk.
    packfile->UnlockChunk(MAP_CHUNK_OBSTACLE);
    packfile->RemoveChunk(MAP_CHUNK_OBSTACLE);
    return true;
}

namespace {

// The module is returned even when Load fails or there is no packfile; it is then empty and the
// tools can still add to it.
IMapModule* CreateObstacles(CMap*, const MapCreateParams*, NPackFile::CPackFile* packfile) {
    auto* module = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CObstacleContext)();
    if (packfile)
        module->Load(packfile);
    return module;
}

}  // namespace

const MapModuleInfo* ObstacleModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_OBSTACLE,
        u"Obstacle",
        0x1,
        {MapModuleBit(14), MAP_MODULE_DEPS_NONE, MAP_MODULE_DEPS_NONE},
        CreateObstacles,
        MapModuleDestroyDefault,
        MapModuleExportChunk<MAP_CHUNK_OBSTACLE>,
    };
    return &s_info;
}

}  // namespace NMap
