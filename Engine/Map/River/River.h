#pragma once
// Rivers and their reaches: a river is a centre line of points; between two
// neighbouring points lies a reach of its own width, with a curved joint
// into the next one.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Engine/Map/River/RiverDepth.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace NMap {

struct MapRiverData;
struct MapRiverReachData;
class CRiver;

// The vertex format a reach starts with, and the one it holds while it is
// still to be derived from its material.
constexpr uint32_t RIVER_FVF_DEFAULT = 0x379;
constexpr uint32_t RIVER_FVF_PENDING = 0x309;
constexpr uint32_t RIVER_REACH_IDLE = 8;

// Reach flags.
constexpr uint32_t RIVER_REACH_IN_VIEW = 0x1;
constexpr uint32_t RIVER_REACH_DRAWN = 0x2;
constexpr uint32_t RIVER_REACH_FVF_KNOWN = 0x4;
constexpr uint32_t RIVER_REACH_LOD_CHANGED = 0x8;
constexpr uint32_t RIVER_REACH_RELEASE = 0x40;

// A texture map as the reach keeps it.
struct RiverTextureMap {
    float scale;
    float speedY;
    float speedX;
    float tiling;
    uint8_t uvIndex;
};

struct RiverMaterialData {
    std::u16string materialFile;
    std::vector<std::u16string> textureFiles;
    std::vector<uint32_t> constantTokens;
    std::vector<std::array<float, 4>> constantValues;
};

// A reach's vertex format from its material: the GRMT flags byte (offset
// 10) and the TOOL texture-coordinate count (offset 8).
uint32_t RiverFvfFromMaterialBytes(uint8_t flags, uint8_t texCoordCount);

// The texture parameters of one reach: per texture map, the start
// coordinate along the river; the across scale and offset.
struct RiverReachUv {
    std::vector<float> start;
    float acrossScale;
    float acrossOffset;
};

class RiReach {
public:
    RiReach(CRiver* river, uint32_t index);

    // Takes the reach record; false (logged) for a record the table cannot
    // hold. reachTable has one slot per broad-phase id.
    bool Load(const MapRiverReachData& data, std::vector<RiReach*>* reachTable);

    void ComputeFrame(const Vec3& a, const Vec3& b);
    void ComputeTessellation(const Vec3& a, const Vec3& b);
    void UpdateLod(const Vec3& viewer);
    // Idle reaches hold nothing to release; true when the reach is free.
    bool Release(bool force);
    // When the ray meets the reach's water nearer than distance, sets it.
    bool RayTest(const Vec3& origin, const Vec3& direction, float* distance);

    uint32_t Index() const { return m_index; }
    uint32_t BroadId() const { return m_broadId; }
    uint32_t Flags() const { return m_flags; }
    void SetFlags(uint32_t bits) { m_flags |= bits; }
    uint32_t Fvf() const { return m_fvf; }
    uint32_t Lod() const { return m_lod; }
    uint32_t State() const { return m_state; }
    bool Idle() const { return m_state == RIVER_REACH_IDLE; }
    float Width() const { return m_width; }
    uint32_t Across() const { return m_across; }
    uint32_t Along() const { return m_along; }
    uint32_t Curve() const { return m_curve; }
    const std::vector<RiverTextureMap>& TextureMaps() const { return m_textureMaps; }
    const RiverMaterialData& Material() const { return m_material; }
    const Vec3& Up() const { return m_up; }
    const Vec3& Side() const { return m_side; }
    const Vec3& Direction() const { return m_direction; }
    CRiverDepthField& Depth() { return m_depth; }

private:
    CRiver* m_river;
    uint32_t m_index;
    Vec3 m_up{}, m_side{}, m_direction{};
    bool m_frameDone = false;
    float m_width = 180;
    float m_curveLength = 72;
    float m_curvePercent = 0.05f;
    uint32_t m_across = 4, m_along = 4, m_curve = 4;
    RiverMaterialData m_material;
    std::vector<RiverTextureMap> m_textureMaps{{1, 0, 0, 1, 0}, {1, 0, 0, 1, 0}};
    uint32_t m_fvf = RIVER_FVF_DEFAULT;
    uint32_t m_lod = 0;
    uint32_t m_flags = 0;
    uint32_t m_broadId = 0;
    uint32_t m_state = RIVER_REACH_IDLE;
    CRiverDepthField m_depth;
};

class CRiver {
public:
    explicit CRiver(uint64_t guid) : m_guid(guid) {}
    bool Load(const MapRiverData& data, std::vector<RiReach*>* reachTable);

    uint64_t Guid() const { return m_guid; }
    uint32_t PointCount() const { return static_cast<uint32_t>(m_points.size()); }
    const Vec3& Point(uint32_t index) const { return m_points[index]; }
    uint32_t ReachCount() const { return static_cast<uint32_t>(m_reaches.size()); }
    RiReach* Reach(uint32_t index) const { return m_reaches[index].get(); }
    float XTiling() const { return m_xTiling; }
    // The largest width of the reaches (180 without reaches).
    float WidestReach() const;
    RiverReachUv ReachUv(uint32_t reach, uint32_t mapCount, float width) const;

private:
    uint64_t m_guid;
    std::vector<std::unique_ptr<RiReach>> m_reaches;
    std::vector<Vec3> m_points;
    float m_xTiling = 1;
};

}  // namespace NMap
