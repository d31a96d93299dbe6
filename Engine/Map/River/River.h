#pragma once
// Rivers and their reaches: a river is a centre line of points; between two
// neighbouring points lies a reach of its own width, with a curved joint
// into the next one.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Engine/Map/River/RiverDepth.h"
#include "Engine/Map/River/RiverJobs.h"

#include <atomic>

#include <array>
#include <memory>
#include <string>
#include <vector>

class CIGrCompute;
class CIGrMaterial;
class CIGrModel;
class CIGrScene;

namespace NMap {

struct MapRiverData;
struct MapRiverReachData;
class CRiver;

// What a river needs of its module while it builds: the map's bounds and
// the ground height at a point of the map.
class IRiverHost {
public:
    virtual ~IRiverHost() = default;
    virtual RectF RiverMapBounds() const = 0;
    virtual float RiverGroundHeight(float x, float y) const = 0;
    // The map's scene, which draws the reaches' models; none draws nothing.
    virtual CIGrScene* RiverScene() const { return nullptr; }
};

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
constexpr uint32_t RIVER_REACH_REBUILD = 0x10;
constexpr uint32_t RIVER_REACH_REMATERIAL = 0x20;
constexpr uint32_t RIVER_REACH_RELEASE = 0x40;
// The reach cannot be built (its format or size); it stays without model.
constexpr uint32_t RIVER_REACH_UNBUILDABLE = 0x80;

// Build mask bits.
constexpr uint8_t RIVER_BUILD_MODEL = 0x1;
constexpr uint8_t RIVER_BUILD_INDICES = 0x2;
constexpr uint8_t RIVER_BUILD_MATERIAL = 0x4;
constexpr uint8_t RIVER_BUILD_VERTS_LOCKED = 0x8;
constexpr uint8_t RIVER_BUILD_INDICES_LOCKED = 0x10;

constexpr uint32_t RIVER_BUILDER_POOL = 5;
constexpr uint32_t RIVER_MAX_MATERIAL_TEXTURES = 10;
constexpr uint32_t RIVER_MAX_MATERIAL_CONSTANTS = 16;
// The shader constant that carries the reach's shader value.
constexpr uint32_t RIVER_SHADER_VALUE_CONSTANT = 0x357970D9;
constexpr uint32_t RIVER_MODEL_KIND = 10;
// Memory categories of the reaches' geometry and textures.
constexpr uint32_t RIVER_GEO_CATEGORY = 98;
constexpr uint32_t RIVER_TEX_CATEGORY = 99;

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
// The same read from the material file: 0x101 without a file name, 0x1
// when the file or either chunk is missing.
uint32_t RiverFvfFromMaterial(const RiverMaterialData& material);

// The material record a builder hands to the material job.
struct RiverMaterialJob {
    std::atomic<int32_t> done{0};
    CIGrMaterial* material = nullptr;
};

// The job records of one reach being built.
struct RiverBuilder {
    int32_t key = -1;
    RiverVertexJob vertex;
    RiverIndexJob index;
    RiverMaterialJob material;
};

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
    ~RiReach();
    RiReach(const RiReach&) = delete;
    RiReach& operator=(const RiReach&) = delete;

    // Takes the reach record; false (logged) for a record the table cannot
    // hold. reachTable has one slot per broad-phase id.
    bool Load(const MapRiverReachData& data, std::vector<RiReach*>* reachTable);

    void ComputeFrame(const Vec3& a, const Vec3& b);
    void ComputeTessellation(const Vec3& a, const Vec3& b);
    void UpdateLod(const Vec3& viewer);
    // One frame: starts a build when in view and asked, takes one build step
    // and scrolls the textures. True when the renderer should refresh.
    bool Update(float time, bool allJobsDone);
    // Drops the model and everything built; a busy reach (not forced) only
    // keeps the mark to release once its build ends. True when released.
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
    CIGrModel* Model() const { return m_model; }
    CIGrMaterial* MaterialObject() const { return m_materialObject; }
    uint8_t BuildMask() const { return m_mask; }
    const RiverBounds& StoredBounds() const { return m_bounds; }
    const Vec3& Origin() const { return m_origin; }
    uint32_t VertexCount() const { return m_vertexCount; }
    uint32_t IndexCount() const { return m_indexCount; }
    const std::vector<uint8_t>& Vertices() const { return m_vertices; }
    const std::vector<uint16_t>& Indices() const { return m_indices; }
    float ShaderValue() const { return m_shaderValue; }
    void SetLodForTest(uint32_t lod) { m_lod = lod; }
    // The compute object's callback: the model was drawn.
    void MarkDrawn() { m_flags |= RIVER_REACH_DRAWN; }

private:
    void Activate();
    void Step(bool allJobsDone);
    bool StartVertexStage();
    void ComputeBounds();
    void PrepareMaterial(RiverBuilder* builder);
    void FinishBuild(RiverBuilder* builder);
    void FreeJobs();
    void ReleaseBuilt();
    void MarkUnbuildable(const char* why);
    // The point lies in the triangle that fills the outer side of the joint
    // into the next reach (none for the last reach).
    bool InJoint(const Vec3& point);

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
    uint8_t m_mask = 0;
    float m_shaderValue = 8.0f;
    float m_depthConstant = RIVER_DEPTH_RANGE;
    Vec3 m_origin{};
    RiverBounds m_bounds{};
    CRiverDepthField m_depth;
    CRiverDepthTexture m_depthTexture;
    CIGrModel* m_model = nullptr;
    CIGrMaterial* m_materialObject = nullptr;
    CIGrCompute* m_compute = nullptr;
    // The reach's vertex and index buffers; the jobs write them while the
    // mask says they are locked, the client reads them afterwards.
    std::vector<uint8_t> m_vertices;
    std::vector<uint16_t> m_indices;
    uint32_t m_vertexCount = 0;
    uint32_t m_indexCount = 0;
    JmJob* m_jobs[3] = {};
    RiverBuilder* m_builder = nullptr;
};

class CRiver {
public:
    explicit CRiver(uint64_t guid, IRiverHost* host = nullptr) : m_guid(guid), m_host(host) {}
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
    IRiverHost* Host() const { return m_host; }

    // The builder keyed to the reach, else a free one keyed to it; null
    // when all are busy. Its index and material records start cleared.
    RiverBuilder* AcquireBuilder(uint32_t reach);
    void ReleaseBuilder(uint32_t reach);

private:
    uint64_t m_guid;
    IRiverHost* m_host;
    RiverBuilder m_builders[RIVER_BUILDER_POOL];
    std::vector<std::unique_ptr<RiReach>> m_reaches;
    std::vector<Vec3> m_points;
    float m_xTiling = 1;
};

}  // namespace NMap
