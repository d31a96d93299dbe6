#pragma once
// The terrain client's chunk grid and build pipeline. An active rectangle
// of chunks follows the camera; each chunk is built by small tasks (build,
// split, triangulate, material, texture) run in generations within a
// per-frame budget of work units, and its new geometry and materials are
// installed into its graphics models when a generation ends.

#include "Core/Collections/Array.h"
#include "Engine/Map/Block/Block.h"
#include "Engine/Map/TerrainClient/TrnLod.h"
#include "Engine/Map/TerrainClient/TrnMaterial.h"

#include <cmath>

class CIGrGeoset;
class CIGrMaterial;
class CIGrModel;

namespace NMap {

class CMap;
class ITerrainInternal;

enum : uint32_t {
    CHUNK_FLAG_DESTRUCTED = 0x1,
    CHUNK_FLAG_BUILT = 0x2,
    CHUNK_FLAG_BUILD_PHASE = 0x4,
    CHUNK_FLAG_RESPLIT = 0x8,
    CHUNK_FLAG_DETAIL_PENDING = 0x20,
    CHUNK_FLAG_AWAITING_TRIANGULATION = 0x40,
    CHUNK_FLAG_AWAITING_MODELING = 0x80,
    CHUNK_FLAG_AWAITING_INSTALL = 0x100,
    CHUNK_FLAG_FIELDS_DIRTY = 0x200,
    CHUNK_FLAG_NEAR_INSTALLED = 0x400,
    CHUNK_FLAG_ALL_EDGES = 0x800,
    CHUNK_FLAG_NEAR_DETAIL = 0x2000,
    CHUNK_FLAG_FULL_BOXES = 0x4000,
    CHUNK_FLAG_GEOSET_NEAR = 0x8000,
    CHUNK_FLAG_MATERIAL_NEAR = 0x10000,
    CHUNK_FLAG_QUEUED_BUILD = 0x20000,
    CHUNK_FLAG_QUEUED_SPLIT = 0x40000,
    CHUNK_FLAG_QUEUED_MATERIAL = 0x100000,
    CHUNK_FLAG_NEAR = 0x200000,
};
constexpr uint32_t CHUNK_FLAGS_NEW = CHUNK_FLAG_FIELDS_DIRTY | CHUNK_FLAG_ALL_EDGES;

// The terrain data's chunk flags as the client reads them.
constexpr uint32_t TRN_CHUNK_UNPROJECTED = 0x1;
constexpr uint32_t TRN_CHUNK_ABSENT = 0x2;
constexpr uint32_t TRN_CHUNK_ANIMATED = 0x8;

constexpr uint32_t MAP_TERRAIN_BUDGETS = 3;
constexpr uint32_t TRN_BUDGET_VALUES[MAP_TERRAIN_BUDGETS] = {3, 5, 5500};
constexpr uint32_t TRN_BUDGET_UNIT = 1000;
constexpr float TRN_BUDGET_JUMP = 1536.0f;
constexpr uint32_t TRN_MODEL_KIND = 8;
constexpr uint32_t TRN_MODEL_TAG = 0x74726E20;  // 'trn '

enum TrnTask : uint32_t {
    TASK_BUILD = 0,
    TASK_SPLIT = 1,
    TASK_TRIANGULATE = 2,
    TASK_MATERIAL = 3,
    TASK_TEXTURE = 4,
    TASKS = 5,
    TASK_NONE = 5,
};

struct CTrnChunk {
    uint32_t x = 0xFFFFFFFFu;
    uint32_t y = 0xFFFFFFFFu;
    float originX = INFINITY;
    float originY = INFINITY;
    CTrnChunk* neighbours[TRN_DIRECTIONS] = {};
    float distance = 0;
    float corners[4] = {};
    uint8_t* fields = nullptr;  // peaks, then errors
    float greatest = 0;
    float least = 0;
    CTrnBoxMap maps[2];
    uint32_t current = 0;
    uint32_t flags = 0;
    uint32_t triangleCount = 0;
    CTrnTriangulation* triangulation = nullptr;
    // Per side: the vertices this chunk holds for the neighbour there (its
    // split list), and the leaf corners of its box map.
    uint64_t splits[TRN_DIRECTIONS] = {};
    uint64_t sideCorners[TRN_DIRECTIONS] = {};
    // Bit d: the splits toward side d wait in the edge list to be sent.
    uint8_t splitsToBeSent = 0;
    uint32_t pinned = 0;
    // Its materials were built with stand-ins for pages still on their way.
    bool texturesWaiting = false;
    CIGrGeoset* geoset = nullptr;
    CIGrGeoset* pendingGeoset = nullptr;
    CIGrMaterial* material = nullptr;
    CIGrMaterial* pendingMaterial = nullptr;
    CIGrMaterial* fader = nullptr;
    CIGrMaterial* pendingFader = nullptr;
    CIGrModel* model = nullptr;
    CIGrModel* faderModel = nullptr;
    TrnTextureAnimation animation;

    bool FlagTest(uint32_t bits) const { return (flags & bits) != 0; }
    const uint8_t* ErrorField() const { return fields + TRN_ERROR_FIELD_OFFSET; }
    const CTrnBoxMap& Map() const { return maps[current]; }
};

struct TrnChunkRect {
    uint32_t x0;
    uint32_t y0;
    uint32_t x1;
    uint32_t y1;
    bool operator==(const TrnChunkRect&) const = default;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

class CTrnBuild final : public IBlockNotify {
public:
    // blocks: the map's block context, or null. The chunk models join the
    // map's scene (when it has one), which draws them.
    CTrnBuild(CMap* map, ITerrainInternal* terrain, CTrnMaterialMgr* materials, IBlockContextTool* blocks,
              const RectF& mapRect);
    ~CTrnBuild();
    CTrnBuild(const CTrnBuild&) = delete;
    CTrnBuild& operator=(const CTrnBuild&) = delete;

    void SetBuildRadius(uint32_t radius) { m_buildRadius = radius; }
    uint32_t GetBuildRadius() const { return m_buildRadius; }
    void SetNearDistance(float distance) { m_nearDistance = distance; }
    void SetDisabled(bool disabled);
    void SetBudgetLevel(uint32_t level);
    void SetBaseBudgetLevel(uint32_t level);
    uint32_t GetBudgetValue() const { return m_budget; }
    // The units the last build step started with.
    int64_t LastStepUnits() const { return m_lastUnits; }
    // Queues the LOD re-evaluation and the whole active rectangle again with
    // its fields recomputed.
    void Requeue();
    void SetLodDirty() { m_flags |= FLAG_LOD_DIRTY; }
    void SetReflections(bool on);
    void Animate(float seconds);

    // The camera step; with advance the build step follows and its result
    // is returned.
    uint32_t UpdateCamera(const Vec3& position, uint32_t advance);
    // Works through the queued tasks within budget x 1000 units (0: the
    // frame's budget); returns 1 while tasks remain.
    uint32_t Step(uint32_t budget);

    uint32_t QueuedTasks() const { return m_total; }
    uint32_t PendingRects() const { return m_pending.Count(); }
    TrnChunkRect ActiveRect() const { return m_active; }
    const CTrnChunk* Chunk(uint32_t x, uint32_t y) const;
    uint32_t TriangleCount() const;
    // Chunks triangulated and split lists sent since creation.
    uint32_t Triangulations() const { return m_triangulations; }
    uint32_t SplitsSent() const { return m_splitsSent; }

    void OnBlockLoaded(const BlockCoord& coord) override;
    void OnBlockUnloaded(const BlockCoord& coord) override;

private:
    static constexpr uint32_t FLAG_DETAIL_WAIT = 0x1;
    static constexpr uint32_t FLAG_DISABLED = 0x2;
    static constexpr uint32_t FLAG_LOD_DIRTY = 0x4;
    static constexpr uint32_t FLAG_NO_STEP = 0x8;

    struct Task {
        uint32_t key;
        uint32_t x;
        uint32_t y;
        uint32_t phase;
    };
    struct TaskList {
        TFArray<Task> items;
        uint32_t head = 0;
        bool Empty() const { return head == items.Count(); }
        uint32_t FrontKey() const { return Empty() ? 0 : items[head].key; }
    };
    struct Edge {
        uint32_t x;
        uint32_t y;
        uint32_t direction;
    };
    struct PendingRect {
        TrnChunkRect rect;
        BlockCoord block;
        uint32_t flag;
    };

    CTrnChunk* At(uint32_t x, uint32_t y) const { return m_grid[y * m_dimsX + x]; }
    CTrnChunk* GetOrCreate(uint32_t x, uint32_t y);
    void ReleaseChunk(CTrnChunk* chunk);
    void ReleaseGraphics(CTrnChunk* chunk);
    void DestroyChunk(CTrnChunk* chunk);

    // Tasks.
    bool AddTask(TrnTask type, CTrnChunk* chunk);
    void AddTriangulate();
    void PickBest();
    uint32_t CurrentKey();
    void NextType();
    void Done(TrnTask type);
    void RemoveTasks(TrnTask type, uint32_t x, uint32_t y);
    Task& Front(TrnTask type);

    // Rectangles.
    void MoveActive(const TrnChunkRect& next);
    void AddRect(const TrnChunkRect& rect, uint32_t flag);
    void QueueRect(const TrnChunkRect& rect, uint32_t flag);
    void ReleaseRect(const TrnChunkRect& rect);
    void PumpPending();
    // Chunks whose materials wait for pages build them again once the pages
    // can be drawn.
    void RefreshWaitingTextures();
    bool BlockHeld(const BlockCoord& block) const;

    // Work.
    bool RunTask(int64_t* units);
    // The chunk of the type's front task with its cost charged; null when
    // the units left do not cover the cost.
    CTrnChunk* TakeChunkTask(TrnTask type, int64_t cost, int64_t* units);
    bool RunBuild(int64_t* units);
    bool RunSplit(int64_t* units);
    bool RunTriangulate(int64_t* units);
    bool RunMaterial(int64_t* units);
    bool RunTexture(int64_t* units);
    void Link(CTrnChunk* chunk);
    bool NearTest(CTrnChunk* chunk);
    void Evaluate(CTrnChunk* chunk);
    void ComputeFields(CTrnChunk* chunk);
    void Model(CTrnChunk* chunk);
    void QueueInstall(CTrnChunk* chunk);
    void RunInstalls();
    void Install(CTrnChunk* chunk, bool enable);
    // refresh: bring the model's bounds up to date at once (the main model).
    void SetupModel(CIGrModel* model, bool enable, bool refresh);
    void ReevaluateLod();
    void JoinTriangulation(CTrnChunk* chunk);
    void Triangulate(CTrnChunk* chunk);
    // Queues the chunk's splits toward side d to be sent to the neighbour.
    void QueueSend(CTrnChunk* chunk, uint32_t direction);
    void SendSplits(const Edge& edge);
    void QueueModel(CTrnChunk* chunk);
    TrnChunkHeights Heights(const CTrnChunk* chunk) const;

    CMap* m_map;
    ITerrainInternal* m_terrain;
    CTrnMaterialMgr* m_materials;
    IBlockContextTool* m_blocks;
    RectF m_mapRect;
    RectF m_terrainRect;
    uint32_t m_dimsX = 0;
    uint32_t m_dimsY = 0;
    TFArray<CTrnChunk*> m_grid;
    TFArray<CTrnChunk*> m_released;

    int64_t m_lastKey = 0;
    TrnChunkRect m_active{0, 0, 0, 0};
    uint32_t m_generation = 0;
    uint32_t m_budget = 3;
    uint32_t m_baseBudget = 3;
    int32_t m_cameraChunk[2] = {INT32_MIN, INT32_MIN};
    Vec3 m_camera{-49152.0f, 49152.0f, 0};
    int32_t m_cameraCell[2] = {INT32_MIN, INT32_MIN};
    uint32_t m_flags = 0;
    uint32_t m_triangulateProgress = 0;
    uint32_t m_edgeProgress = 0;
    uint32_t m_modelProgress = 0;
    uint32_t m_triangulations = 0;
    uint32_t m_splitsSent = 0;
    int64_t m_lastUnits = 0;
    TFArray<CTrnChunk*> m_installList;
    TFArray<CTrnChunk*> m_modelList;
    TFArray<CTrnChunk*> m_triangulateList;
    TFArray<Edge> m_edgeList;
    TFArray<CTrnChunk*> m_textureWait;
    uint32_t m_buildRadius = 8;
    float m_nearDistance = 6144.0f;
    bool m_reflections = false;

    TaskList m_lists[TASKS];
    uint32_t m_currentKey = 0;
    uint32_t m_activeTask = TASK_NONE;
    uint32_t m_total = 0;

    // Blocks: per block a bit while it is held, and rectangles waiting for
    // their block.
    BlockCoord m_blockDims{0, 0};
    TFArray<uint32_t> m_blockBits;
    TFArray<PendingRect> m_pending;
};

}  // namespace NMap
