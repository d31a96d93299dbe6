#pragma once
// Obstacles: invisible prisms placed with the map tools, each a ring of
// bottom vertices and a ring of top vertices, kept by a non-zero token. A
// mesh is built on request: the side walls, or the top and bottom faces.

#include "Core/Collections/Array.h"
#include "Engine/Map/MapModules.h"
#include "Services/Packfile/PackFilter.h"

#include <map>
#include <vector>

namespace NPackFile {
class CPackFile;
}

namespace NMap {

constexpr uint32_t OBSTACLE_FLAG_WALLS = 0x1;
constexpr uint32_t OBSTACLE_FLAG_MASK = 0x1F;

// What the tools hand in and get back.
struct ObstacleRecord {
    uint32_t token = 0;
    uint32_t flags = 0;
    TFArray<Vec3> bottomVertices;
    TFArray<Vec3> topVertices;
};

// In-memory record of the "obs" chunk, version 2.
struct __attribute__((packed)) MapObstacleData {
    uint32_t token;
    uint32_t flags;
    PackArray<Vec3> bottmVertices;
    PackArray<Vec3> topVertices;
    const wchar* name;
    uint64_t surface;
};
struct __attribute__((packed)) MapObstaclesData {
    PackArray<MapObstacleData> obstacles;
};
constexpr uint32_t MAP_OBSTACLE_CHUNK_VERSION = 2;

class CObstacleContext;

class CObstacle {
public:
    void GetRecord(ObstacleRecord* out) const;
    // Appends the mesh to empty lists, indices from 0. False (nothing
    // appended) when the rings differ in length; a face ring that cannot be
    // cut into triangles contributes nothing.
    bool BuildMesh(std::vector<uint16_t>* indices, std::vector<Vec3>* vertices) const;
    uint32_t GetToken() const { return m_token; }

private:
    friend class CObstacleContext;
    uint32_t m_token = 0;
    TFArray<Vec3> m_bottomVertices;
    TFArray<Vec3> m_topVertices;
    uint32_t m_flags = 0;
};

class CObstacleContext final : public IObstacleContext {
public:
    CObstacleContext() = default;
    ~CObstacleContext() override;
    CObstacleContext(const CObstacleContext&) = delete;
    CObstacleContext& operator=(const CObstacleContext&) = delete;

    // Returns the obstacle's token: the record's when free, a new one for
    // 0; 0 (and nothing added) when the record's token is taken.
    uint32_t Add(const ObstacleRecord& record);
    CObstacle* Find(uint32_t token) const;
    // The first obstacle for null, else the one after it; null at the end.
    CObstacle* Next(const CObstacle* obstacle) const;
    void Remove(uint32_t token);
    uint32_t GetCount() const { return static_cast<uint32_t>(m_obstacles.size()); }
    // t when free, 0 when taken; for 0 a fresh non-zero token.
    uint32_t GetUniqueToken(uint32_t token);
    // Reads the "obs" chunk and removes it from the packfile; a record
    // repeating a token is logged and skipped. False when the chunk is
    // there but cannot be read.
    bool Load(NPackFile::CPackFile* packfile);

private:
    std::map<uint32_t, CObstacle*> m_obstacles;
    uint32_t m_nextToken = 0;
};

}  // namespace NMap
