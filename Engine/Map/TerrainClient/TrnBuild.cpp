// The terrain chunk grid, the build tasks and the installs.

#include "Engine/Map/TerrainClient/TrnBuild.h"

#include "Core/Basics/Hash.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrFrameGraphics.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapTypes.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Engine/Map/TerrainClient/TrnGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NMap {

namespace {

// A budget for work that has to be finished on the spot. One call may still stop between phases,
// so ReleaseRect hands out a new one on each turn of its loop.
constexpr int64_t UNITS_UNLIMITED = 5500LL * TRN_BUDGET_UNIT;
// The grid step toward each direction.
constexpr int32_t DIRECTION_STEP[TRN_DIRECTIONS][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};

// Clearing the pointer makes a second release of the same field do nothing.
template <typename T>
void ReleaseRef(T** object) {
    if (*object) {
        (*object)->Release();
        *object = nullptr;
    }
}

// Rectangles are half open, so two that only share an edge do not overlap: columns 0 to 4 and 4 to
// 8 have none in common.
bool Overlaps(const TrnChunkRect& a, const TrnChunkRect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// For rectangles that do not meet, the result has its ends reversed. Callers test Overlaps
// beforehand or Empty afterwards.
TrnChunkRect Intersect(const TrnChunkRect& a, const TrnChunkRect& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

}  // namespace

// Without a terrain the dimensions are 0 and the grid stays empty. The grid holds one pointer per
// chunk, row by row, null where no chunk has been created.
CTrnBuild::CTrnBuild(CMap* map, ITerrainInternal* terrain, CTrnMaterialMgr* materials, IBlockContextTool* blocks,
                     const RectF& mapRect)
    : m_map(map), m_terrain(terrain), m_materials(materials), m_blocks(blocks), m_mapRect(mapRect) {
    m_terrainRect = terrain ? terrain->GetRect() : RectF{0, 0, 0, 0};
    const TrnCoord dims = terrain ? terrain->GetChunkDims() : TrnCoord{0, 0};
    m_dimsX = dims.x;
    m_dimsY = dims.y;
    m_grid.SetCount(m_dimsX * m_dimsY);
    for (CTrnChunk*& chunk : m_grid)
        chunk = nullptr;
    m_installList.SetGrowStep(32);
    m_modelList.SetGrowStep(32);
    m_triangulateList.SetGrowStep(32);
    // Block dimensions are taken over only when the map streams its blocks. The other methods use
    // a nonzero m_blockDims.x as their test for streaming. The bit array has one bit per block,
    // rounded up to whole words: 40 blocks need 2.
    if (m_blocks && m_blocks->IsStreaming()) {
        m_blocks->AddListener(this);
        m_blockDims = *m_blocks->GetBlockDims();
        m_blockBits.SetCount((m_blockDims.x * m_blockDims.y + 31) / 32);
        for (uint32_t& word : m_blockBits)
            word = 0;
    }
}

// Each set bit stands for one pin taken in OnBlockLoaded, so these are given back before the
// listener is removed. Released chunks are no longer in the grid and have to be destroyed from
// their own list.
CTrnBuild::~CTrnBuild() {
    if (m_blockDims.x) {
        for (uint32_t y = 0; y < m_blockDims.y; ++y)
            for (uint32_t x = 0; x < m_blockDims.x; ++x)
                if (BlockHeld({x, y}))
                    m_blocks->UnpinBlock({x, y});
        m_blocks->RemoveListener(this);
    }
    for (CTrnChunk* chunk : m_grid)
        if (chunk)
            DestroyChunk(chunk);
    for (CTrnChunk* chunk : m_released)
        DestroyChunk(chunk);
}

// Null both for coordinates outside the grid and for chunks that have not been created.
const CTrnChunk* CTrnBuild::Chunk(uint32_t x, uint32_t y) const {
    return x < m_dimsX && y < m_dimsY ? At(x, y) : nullptr;
}

// Adds up the counts left by the last Model of each chunk, so geometry that still waits for its
// install is already included.
uint32_t CTrnBuild::TriangleCount() const {
    uint32_t count = 0;
    for (uint32_t y = m_active.y0; y < m_active.y1; ++y)
        for (uint32_t x = m_active.x0; x < m_active.x1; ++x)
            if (const CTrnChunk* chunk = At(x, y))
                count += chunk->triangleCount;
    return count;
}

void CTrnBuild::SetDisabled(bool disabled) {
    m_flags = disabled ? m_flags | FLAG_DISABLED : m_flags & ~FLAG_DISABLED;
}

// Sets the current budget, which UpdateCamera and Step keep changing. The base budget below stays
// as set, and Step works with the larger of the two.
void CTrnBuild::SetBudgetLevel(uint32_t level) {
    ASSERTMSG(level < MAP_TERRAIN_BUDGETS, "budget < MAP_TERRAIN_BUDGETS");
    m_budget = TRN_BUDGET_VALUES[level];
}

void CTrnBuild::SetBaseBudgetLevel(uint32_t level) {
    ASSERTMSG(level < MAP_TERRAIN_BUDGETS, "budget < MAP_TERRAIN_BUDGETS");
    m_baseBudget = TRN_BUDGET_VALUES[level];
}

// Builds the whole active rectangle again. The flag 1 marks the fields dirty, so the peaks and
// errors are computed anew from the heights.
void CTrnBuild::Requeue() {
    ++m_generation;
    AddRect(m_active, 1);
}

void CTrnBuild::SetReflections(bool on) {
    m_reflections = on;
    for (CTrnChunk* chunk : m_grid)
        if (chunk && chunk->model)
            GrModelSetPassFlags(chunk->model, on ? 3 : 2);
}

void CTrnBuild::Animate(float seconds) {
    for (CTrnChunk* chunk : m_grid) {
        // The two models of a chunk get the same rows below, so their textures move together.
        if (!chunk || chunk->FlagTest(CHUNK_FLAG_DESTRUCTED) ||
            !(m_terrain->GetChunkFlags({chunk->x, chunk->y}) & TRN_CHUNK_ANIMATED))
            continue;
        chunk->animation.Advance(seconds);
        float rows[8];
        // Only the first eight floats of the matrix are passed on.
        memcpy(rows, chunk->animation.matrix.m, sizeof(rows));
        Gr::IFrameGraphics* gr = GrFrameGraphics();
        if (chunk->model)
            gr->GrModelSetTextureTransform(chunk->model, 2, rows);
        if (chunk->faderModel)
            gr->GrModelSetTextureTransform(chunk->faderModel, 2, rows);
    }
}

//============================================================================
// Chunks
//============================================================================

CTrnChunk* CTrnBuild::GetOrCreate(uint32_t x, uint32_t y) {
    // Returns the chunk in the grid slot, or fills the slot with a released chunk or a new one.
    // What a reused chunk keeps is its fields buffer and its triangulation object; the state that
    // depends on the position is reset below.
    if (CTrnChunk* chunk = At(x, y))
        return chunk;
    CTrnChunk* chunk;
    if (m_released.Count()) {
        // The longest released first.
        chunk = m_released[0];
        m_released.RemoveAt(0);
        ASSERTMSG(chunk->FlagTest(CHUNK_FLAG_DESTRUCTED), "chunk->FlagTest(CHUNK_FLAG_DESTRUCTED)");
    } else {
        chunk = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CTrnChunk)();
    }
    chunk->x = x;
    chunk->y = y;
    // The origin is the corner with the lowest x and the highest y, as rows run downward. The
    // chunk covers 3072 units from there toward larger x and smaller y.
    chunk->originX = m_terrainRect.x0 + static_cast<float>(x) * 3072.0f;
    chunk->originY = m_terrainRect.y1 - static_cast<float>(y) * 3072.0f;
    chunk->distance = 0;
    std::fill(std::begin(chunk->neighbours), std::end(chunk->neighbours), nullptr);
    std::fill(std::begin(chunk->corners), std::end(chunk->corners), 0.0f);
    // Allocated once and kept when the chunk is released. A reused buffer still holds the values
    // of its former place until ComputeFields writes over them.
    if (!chunk->fields) {
        chunk->fields = static_cast<uint8_t*>(MEM_ALLOC(MEM_ARENA_DEFAULT, TRN_FIELDS_BYTES, MAP_MEM_CATEGORY));
        memset(chunk->fields, 0, TRN_FIELDS_BYTES);
    }
    chunk->maps[0].Clear();
    chunk->maps[1].Clear();
    chunk->current = 0;
    chunk->flags = CHUNK_FLAGS_NEW;
    chunk->triangleCount = 0;
    std::fill(std::begin(chunk->splits), std::end(chunk->splits), 0);
    // Taken from the cleared map, so that no corners of the chunk's former place are left for a
    // neighbour to read.
    chunk->maps[0].SideCorners(chunk->sideCorners);
    chunk->splitsToBeSent = 0;
    chunk->texturesWaiting = false;
    chunk->animation.Init(m_materials->GetAnimation(x, y));
    m_grid[y * m_dimsX + x] = chunk;
    return chunk;
}

void CTrnBuild::ReleaseGraphics(CTrnChunk* chunk) {
    // Models go first, then the geoset and materials they were created from.
    ReleaseRef(&chunk->faderModel);
    ReleaseRef(&chunk->model);
    ReleaseRef(&chunk->geoset);
    ReleaseRef(&chunk->pendingGeoset);
    ReleaseRef(&chunk->material);
    ReleaseRef(&chunk->pendingMaterial);
    ReleaseRef(&chunk->fader);
    ReleaseRef(&chunk->pendingFader);
    // Unpinning needs the coordinates, so it comes before they are overwritten below.
    if (chunk->pinned) {
        m_terrain->GetMapMgr()->UnpinChunk({chunk->x, chunk->y});
        chunk->pinned = 0;
    }
    chunk->x = chunk->y = 0xFFFFFFFFu;
    chunk->originX = chunk->originY = INFINITY;
    chunk->flags |= CHUNK_FLAG_DESTRUCTED;
}

// The coordinates are read first because ReleaseGraphics overwrites them, and the grid slot is
// found from them. The chunk itself is kept for GetOrCreate.
void CTrnBuild::ReleaseChunk(CTrnChunk* chunk) {
    const uint32_t x = chunk->x, y = chunk->y;
    ReleaseGraphics(chunk);
    m_released.Add(chunk);
    m_grid[y * m_dimsX + x] = nullptr;
}

// Chunks from the released list have given up their graphics already, which their flag shows, so
// only those still in the grid go through ReleaseGraphics here.
void CTrnBuild::DestroyChunk(CTrnChunk* chunk) {
    if (!chunk->FlagTest(CHUNK_FLAG_DESTRUCTED))
        ReleaseGraphics(chunk);
    ASSERTMSG(chunk->fields, "m_peakField");
    MemFree(chunk->fields);
    if (chunk->triangulation)
        MemDelete(chunk->triangulation);
    MemDelete(chunk);
}

// The origin pointer is null while the cache has no heights for the chunk. RunBuild tests for that
// before it marks a chunk as built.
TrnChunkHeights CTrnBuild::Heights(const CTrnChunk* chunk) const {
    const TrnChunkCache& cache = m_terrain->GetMapMgr()->Cache();
    return TrnChunkHeights{cache.heights[chunk->y * cache.chunkDims.x + chunk->x]};
}

//============================================================================
// The task queue
//============================================================================

bool CTrnBuild::AddTask(TrnTask type, CTrnChunk* chunk) {
    // A queue flag on the chunk keeps it from being in one list twice; false means it was there
    // already. Texture tasks have no flag of their own: RunMaterial leaves the material flag set
    // until RunTexture is done, so it covers both.
    uint32_t flag = 0;
    switch (type) {
    case TASK_BUILD:
        flag = CHUNK_FLAG_QUEUED_BUILD;
        break;
    case TASK_SPLIT:
        flag = CHUNK_FLAG_QUEUED_SPLIT;
        break;
    case TASK_MATERIAL:
        flag = CHUNK_FLAG_QUEUED_MATERIAL;
        break;
    case TASK_TEXTURE:
        break;
    default:
        ASSERTMSG(false, "No valid case for switch variable 'taskType'");
    }
    if (flag) {
        if (chunk->FlagTest(flag))
            return false;
        chunk->flags |= flag;
    }
    // The generation is the task's key. The task names its chunk by coordinates, so it has to be
    // removed before that grid slot is emptied.
    m_lists[type].items.Add(Task{m_generation, chunk->x, chunk->y, 0});
    ++m_total;
    return true;
}

// One task serves all chunks that have joined the triangulate list, so its coordinates are not
// used. A second one that finds the lists empty just passes through its phases.
void CTrnBuild::AddTriangulate() {
    m_lists[TASK_TRIANGULATE].items.Add(Task{m_generation, 0, 0, 0});
    ++m_total;
}

// Picks the oldest generation among the list fronts. The comparison is strict, so on a tie the
// lower task type wins: fronts of 5, 4 and 4 select the second list.
void CTrnBuild::PickBest() {
    if (!m_total) {
        m_currentKey = 0;
        return;
    }
    uint32_t best = TASK_NONE;
    for (uint32_t t = 0; t < TASKS; ++t)
        if (!m_lists[t].Empty() && (best == TASK_NONE || m_lists[t].FrontKey() < m_lists[best].FrontKey()))
            best = t;
    ASSERTMSG(best != TASK_NONE, "bestTask != TASK_NONE");
    m_activeTask = best;
    m_currentKey = m_lists[best].FrontKey();
}

// A type is picked here only when none is active, so adding tasks does not interrupt the list
// being worked on.
uint32_t CTrnBuild::CurrentKey() {
    if (m_total && m_activeTask == TASK_NONE)
        PickBest();
    return m_currentKey;
}

// Goes on to the later types of the same generation first. Only when none of those has such a task
// at its front does PickBest look through all lists again, which may lead back to an earlier type.
void CTrnBuild::NextType() {
    ASSERTMSG(m_activeTask < TASKS, "m_activeTask < TASKS");
    for (uint32_t t = m_activeTask + 1; t < TASKS; ++t) {
        if (!m_lists[t].Empty() && m_lists[t].FrontKey() == m_currentKey) {
            m_activeTask = t;
            return;
        }
    }
    m_activeTask = TASK_NONE;
    PickBest();
}

CTrnBuild::Task& CTrnBuild::Front(TrnTask type) {
    TaskList& list = m_lists[type];
    ASSERTMSG(!list.Empty(), "task");
    return list.items[list.head];
}

// The head moves on instead of the items being shifted, and a list that runs dry starts again at
// 0. The total has to be lowered before NextType, because PickBest reads it.
void CTrnBuild::Done(TrnTask type) {
    TaskList& list = m_lists[type];
    ASSERTMSG(!list.Empty(), "task");
    if (++list.head == list.items.Count()) {
        list.items.SetCount(0);
        list.head = 0;
    }
    --m_total;
    if (list.Empty() || list.FrontKey() != m_currentKey)
        NextType();
}

// Closes the gaps in place from the head on; what lies before the head is finished work. With the
// head at 2, six items and one match, the kept items end at 5 and the list is cut there.
void CTrnBuild::RemoveTasks(TrnTask type, uint32_t x, uint32_t y) {
    TaskList& list = m_lists[type];
    uint32_t out = list.head;
    for (uint32_t i = list.head; i < list.items.Count(); ++i) {
        if (list.items[i].x == x && list.items[i].y == y)
            --m_total;
        else
            list.items[out++] = list.items[i];
    }
    list.items.Truncate(out);
    if (list.Empty()) {
        list.items.SetCount(0);
        list.head = 0;
    }
    // The removed task may have been the front of the active list, so the active type and key have
    // to be looked up again.
    if (m_activeTask == type && (list.Empty() || list.FrontKey() != m_currentKey))
        NextType();
}

//============================================================================
// Rectangles and blocks
//============================================================================

bool CTrnBuild::BlockHeld(const BlockCoord& block) const {
    // Blocks are numbered row by row: in a grid 10 wide, block (3, 2) is bit 23 of word 0. The
    // block has to be inside the grid.
    const uint32_t bit = block.y * m_blockDims.x + block.x;
    return m_blockBits[bit / 32] >> (bit % 32) & 1;
}

// A second report of the same block is ignored, so one set bit matches one pin. Nothing is queued
// here; PumpPending finds the waiting rectangles in the next step.
void CTrnBuild::OnBlockLoaded(const BlockCoord& coord) {
    if (coord.x >= m_blockDims.x || coord.y >= m_blockDims.y || BlockHeld(coord))
        return;
    const uint32_t bit = coord.y * m_blockDims.x + coord.x;
    m_blockBits[bit / 32] |= 1u << (bit % 32);
    m_blocks->PinBlock(coord);
}

// Ignored for a block whose bit is clear, so a pin cannot be given back twice.
void CTrnBuild::OnBlockUnloaded(const BlockCoord& coord) {
    if (coord.x >= m_blockDims.x || coord.y >= m_blockDims.y || !BlockHeld(coord))
        return;
    const uint32_t bit = coord.y * m_blockDims.x + coord.x;
    m_blockBits[bit / 32] &= ~(1u << (bit % 32));
    m_blocks->UnpinBlock(coord);
}

void CTrnBuild::AddRect(const TrnChunkRect& rect, uint32_t flag) {
    // Reversed rectangles stop here. Empty ones pass, as MoveActive hands in strips that may have
    // no width, and they queue no tasks.
    if (rect.x1 < rect.x0 || rect.y1 < rect.y0)
        return;
    if (!m_blockDims.x) {
        ++m_generation;
        QueueRect(rect, flag);
        return;
    }
    const float w = m_mapRect.x1 - m_mapRect.x0, h = m_mapRect.y1 - m_mapRect.y0;
    // The block range is asked for in world coordinates. Chunk rows run downward from the top, so
    // the lower y comes from y1.
    const RectF world{m_mapRect.x0 + w * static_cast<float>(rect.x0) / static_cast<float>(m_dimsX),
                      m_mapRect.y1 - h * static_cast<float>(rect.y1) / static_cast<float>(m_dimsY),
                      m_mapRect.x0 + w * static_cast<float>(rect.x1) / static_cast<float>(m_dimsX),
                      m_mapRect.y1 - h * static_cast<float>(rect.y0) / static_cast<float>(m_dimsY)};
    BlockRange range;
    m_blocks->GetBlockRange(&range, world);
    for (uint32_t by = range.y0; by < range.y1; ++by) {
        for (uint32_t bx = range.x0; bx < range.x1; ++bx) {
            // Block rows count from the bottom and chunk rows from the top. If a block were 4
            // chunks high and the terrain 10, block row 0 would cover chunk rows 6 to 9, row 1
            // rows 2 to 5 and row 2 the remaining rows 0 and 1.
            const uint32_t rowEnd = m_dimsY > TRN_BLOCK_CHUNKS * by ? m_dimsY - TRN_BLOCK_CHUNKS * by : 0;
            const uint32_t rowStart = rowEnd > TRN_BLOCK_CHUNKS ? rowEnd - TRN_BLOCK_CHUNKS : 0;
            const TrnChunkRect blockRect{TRN_BLOCK_CHUNKS * bx, rowStart,
                                         std::min(m_dimsX, TRN_BLOCK_CHUNKS * bx + TRN_BLOCK_CHUNKS), rowEnd};
            const TrnChunkRect part = Intersect(rect, blockRect);
            if (part.Empty())
                continue;
            // The part inside a held block is queued under a generation of its own, so the parts
            // are built one after another. The others wait for their block.
            if (BlockHeld({bx, by})) {
                ++m_generation;
                QueueRect(part, flag);
            } else {
                m_pending.Add(PendingRect{part, {bx, by}, flag});
            }
        }
    }
}

void CTrnBuild::PumpPending() {
    // Runs backward so that removing an entry out of order does not make the loop skip one it has
    // yet to see.
    for (uint32_t i = m_pending.Count(); i-- > 0;) {
        const PendingRect pending = m_pending[i];
        // A rectangle that the active area has left entirely needs no chunks any more.
        bool drop = !Overlaps(pending.rect, m_active);
        if (!drop && BlockHeld(pending.block)) {
            // This pin is only for looking at the block and is given back at once. The one taken
            // in OnBlockLoaded stays.
            IBlock* block = m_blocks->PinBlock(pending.block);
            const bool loaded = block && block->IsLoaded();
            if (block)
                block->Unpin();
            if (loaded) {
                ++m_generation;
                QueueRect(pending.rect, pending.flag);
                drop = true;
            }
        }
        if (drop)
            m_pending.DeleteUnordered(i);
    }
}

void CTrnBuild::RefreshWaitingTextures() {
    bool queued = false;
    for (uint32_t i = m_textureWait.Count(); i-- > 0;) {
        CTrnChunk* chunk = m_textureWait[i];
        // A chunk whose materials are queued again leaves the list; its
        // texture task looks again.
        if (chunk->texturesWaiting && !chunk->FlagTest(CHUNK_FLAG_QUEUED_MATERIAL)) {
            if (m_materials->TexturesWaiting(chunk->x, chunk->y, m_nearDistance > chunk->distance))
                continue;
            // The generation is raised once per pass, so all chunks whose textures have arrived
            // share a key. Only materials are queued, as the geometry does not depend on the
            // textures.
            if (!queued) {
                ++m_generation;
                queued = true;
            }
            AddTask(TASK_MATERIAL, chunk);
        }
        chunk->texturesWaiting = false;
        m_textureWait.DeleteUnordered(i);
    }
}

// Creates the chunks of the rectangle and queues their work under the current generation, which
// the callers raise first. Bit 0 of the flag asks for the fields to be computed again.
void CTrnBuild::QueueRect(const TrnChunkRect& rect, uint32_t flag) {
    bool changed = false;
    for (uint32_t y = rect.y0; y < std::min(rect.y1, m_dimsY); ++y) {
        for (uint32_t x = rect.x0; x < std::min(rect.x1, m_dimsX); ++x) {
            CTrnChunk* chunk = GetOrCreate(x, y);
            // The chunk exists in the grid even when it is absent from the terrain, but it gets no
            // tasks.
            if (m_terrain->GetChunkFlags({x, y}) & TRN_CHUNK_ABSENT)
                continue;
            if (flag & 1)
                chunk->flags |= CHUNK_FLAG_FIELDS_DIRTY;
            changed |= AddTask(TASK_BUILD, chunk);
            changed |= AddTask(TASK_SPLIT, chunk);
            changed |= AddTask(TASK_MATERIAL, chunk);
        }
    }
    // One triangulate task is enough for the rectangle. If nothing new was queued, no further one
    // is added.
    if (changed)
        AddTriangulate();
}

void CTrnBuild::ReleaseRect(const TrnChunkRect& rect) {
    // A triangulation in progress is finished first. Its progress counters index the lists that
    // lose entries below, and a removal in front of them would make it skip chunks.
    while (m_activeTask == TASK_TRIANGULATE) {
        int64_t units = UNITS_UNLIMITED;
        RunTriangulate(&units);
    }
    for (uint32_t y = rect.y0; y < rect.y1; ++y) {
        for (uint32_t x = rect.x0; x < rect.x1; ++x) {
            CTrnChunk* chunk = At(x, y);
            if (!chunk)
                continue;
            RemoveTasks(TASK_BUILD, x, y);
            RemoveTasks(TASK_SPLIT, x, y);
            // A texture task exists only while the material flag is set, so a clear flag saves
            // both searches.
            if (chunk->FlagTest(CHUNK_FLAG_QUEUED_MATERIAL)) {
                RemoveTasks(TASK_MATERIAL, x, y);
                RemoveTasks(TASK_TEXTURE, x, y);
            }
            chunk->flags &= ~(CHUNK_FLAG_BUILD_PHASE | CHUNK_FLAG_QUEUED_BUILD | CHUNK_FLAG_QUEUED_SPLIT |
                              CHUNK_FLAG_QUEUED_MATERIAL);
            for (TFArray<CTrnChunk*>* list : {&m_installList, &m_modelList, &m_triangulateList, &m_textureWait}) {
                // The flags that guard these lists let a chunk in once, so the search ends at the
                // first match.
                for (uint32_t i = 0; i < list->Count(); ++i) {
                    if ((*list)[i] == chunk) {
                        list->RemoveAt(i);
                        break;
                    }
                }
            }
            // Neighbours hold plain pointers to each other, and this one is about to be released
            // and perhaps reused elsewhere.
            for (uint32_t d = 0; d < TRN_DIRECTIONS; ++d)
                if (CTrnChunk* n = chunk->neighbours[d])
                    n->neighbours[d ^ 1] = nullptr;
            ReleaseChunk(chunk);
        }
    }
}

// Moves the active rectangle and touches only the chunks that differ. From columns 0 to 5 to
// columns 1 to 6 with the same rows, column 0 is released, column 5 is added and the four between
// keep their state.
void CTrnBuild::MoveActive(const TrnChunkRect& next) {
    const TrnChunkRect old = m_active;
    if (next == old)
        return;
    if (!old.Empty() && !next.Empty() && Overlaps(old, next)) {
        // The strips of the old rectangle outside the new one, then of the new outside the old.
        const TrnChunkRect inner = Intersect(old, next);
        ReleaseRect({old.x0, old.y0, old.x1, inner.y0});
        ReleaseRect({old.x0, inner.y1, old.x1, old.y1});
        ReleaseRect({old.x0, inner.y0, inner.x0, inner.y1});
        ReleaseRect({inner.x1, inner.y0, old.x1, inner.y1});
        // Set between the two halves: the releases come first, so that the added chunks can reuse
        // what was released.
        m_active = next;
        AddRect({next.x0, next.y0, next.x1, inner.y0}, 0);
        AddRect({next.x0, inner.y1, next.x1, next.y1}, 0);
        AddRect({next.x0, inner.y0, inner.x0, inner.y1}, 0);
        AddRect({inner.x1, inner.y0, next.x1, inner.y1}, 0);
    } else {
        if (!old.Empty())
            ReleaseRect(old);
        m_active = next.Empty() ? TrnChunkRect{0, 0, 0, 0} : next;
        if (!next.Empty())
            AddRect(next, 0);
    }
}

//============================================================================
// Camera and build steps
//============================================================================

uint32_t CTrnBuild::UpdateCamera(const Vec3& position, uint32_t advance) {
    // Works in cells of half a chunk, so that the cell tells both the chunk the camera is in and
    // the quarter of it.
    const double half = 1536.0;
    const double cellXf = std::floor((static_cast<double>(position.x) - m_terrainRect.x0) / half);
    const double cellYf = std::floor((static_cast<double>(m_terrainRect.y1) - position.y) / half);
    // A camera or terrain beyond any cell (or not a number) builds nothing.
    if (!(std::fabs(cellXf) < 1e9) || !(std::fabs(cellYf) < 1e9))
        return 0;
    // The check above keeps the values below 1e9, which fits an int32_t.
    const int32_t cellX = static_cast<int32_t>(cellXf);
    const int32_t cellY = static_cast<int32_t>(cellYf);
    // For each quarter of a chunk, the chunk itself and the three that touch that corner. The
    // upper left quarter looks left, up and diagonally between them.
    static const int32_t s_offsets[4][4][2] = {
        {{-1, -1}, {0, -1}, {-1, 0}, {0, 0}},
        {{0, -1}, {1, -1}, {1, 0}, {0, 0}},
        {{-1, 0}, {-1, 1}, {0, 1}, {0, 0}},
        {{1, 0}, {0, 1}, {1, 1}, {0, 0}},
    };
    // The low bit is the half and the rest the chunk: cell 5 is the right half of chunk 2, and
    // cell -1 the right half of chunk -1.
    const uint32_t quadrant = (cellX & 1) + 2 * (cellY & 1);
    const int32_t chunkX = cellX >> 1, chunkY = cellY >> 1;
    bool waiting = false;
    for (const auto& offset : s_offsets[quadrant]) {
        const int32_t x = chunkX + offset[0], y = chunkY + offset[1];
        if (x < 0 || y < 0 || x >= static_cast<int32_t>(m_dimsX) || y >= static_cast<int32_t>(m_dimsY))
            continue;
        const CTrnChunk* chunk = At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        waiting |= chunk && chunk->FlagTest(CHUNK_FLAG_DETAIL_PENDING);
    }
    m_flags = waiting ? m_flags | FLAG_DETAIL_WAIT : m_flags & ~FLAG_DETAIL_WAIT;

    const float dx = position.x - m_camera.x, dy = position.y - m_camera.y;
    // A jump of the camera gets the highest budget. While detail is missing around the camera the
    // budget climbs by 10 a call, of which Step takes 1 back; otherwise it drops to the lowest
    // value.
    uint32_t budget = dx * dx + dy * dy > TRN_BUDGET_JUMP * TRN_BUDGET_JUMP ? TRN_BUDGET_VALUES[2]
                      : waiting                                             ? m_budget + 10
                                                                            : TRN_BUDGET_VALUES[0];
    // The previous call did not step, so its budget was not spent. Keeping the larger value stops
    // a jump seen there from being lost.
    if (m_flags & FLAG_NO_STEP) {
        m_flags &= ~FLAG_NO_STEP;
        budget = std::max(budget, m_budget);
    }
    m_budget = budget;
    if (!advance)
        m_flags |= FLAG_NO_STEP;

    // Half a chunk of movement is enough to look at the detail again, while the active rectangle
    // moves only when the camera enters another chunk.
    if (cellX != m_cameraCell[0] || cellY != m_cameraCell[1]) {
        m_cameraCell[0] = cellX;
        m_cameraCell[1] = cellY;
        ++m_generation;
        const int32_t cx = static_cast<int32_t>(std::floor((position.x - m_terrainRect.x0) / 3072.0f));
        const int32_t cy = static_cast<int32_t>(std::floor((m_terrainRect.y1 - position.y) / 3072.0f));
        if (cx != m_cameraChunk[0] || cy != m_cameraChunk[1]) {
            m_cameraChunk[0] = cx;
            m_cameraChunk[1] = cy;
            const int32_t r = static_cast<int32_t>(m_buildRadius);
            // Clamps to the grid. With radius 8 and camera chunk 1 the columns run from 0 up to,
            // but not including, 10. A camera far outside gets equal ends, which is an empty
            // rectangle.
            auto limit = [](int32_t v, uint32_t dim) {
                return std::min(static_cast<uint32_t>(std::max(0, v)), dim);
            };
            m_camera = position;
            MoveActive({limit(cx - r, m_dimsX), limit(cy - r, m_dimsY), limit(cx + r + 1, m_dimsX),
                        limit(cy + r + 1, m_dimsY)});
        }
        m_flags |= FLAG_LOD_DIRTY;
    }
    m_camera = position;
    return advance ? Step(0) : 0;
}

uint32_t CTrnBuild::Step(uint32_t budget) {
    if (m_flags & FLAG_DISABLED)
        return 0;
    if (m_blockDims.x)
        PumpPending();
    if (m_textureWait.Count())
        RefreshWaitingTextures();
    // With no work queued, a pending change of detail is looked at right away. Otherwise it waits
    // for the next change of key in the loop below.
    if (!m_total && (m_flags & FLAG_LOD_DIRTY)) {
        ReevaluateLod();
        if (!m_total)
            return 0;
    }
    int64_t units = static_cast<int64_t>(budget ? budget : std::max(m_baseBudget, m_budget)) * TRN_BUDGET_UNIT;
    m_lastUnits = units;
    // Takes effect from the next call, since the units are already fixed. The highest budget lasts
    // for one step; other values sink by 1 toward the lowest.
    m_budget = m_budget == TRN_BUDGET_VALUES[2] ? TRN_BUDGET_VALUES[0] : std::max(TRN_BUDGET_VALUES[0], m_budget - 1);
    while (units > 0) {
        const uint32_t key = CurrentKey();
        // A new key means the previous generation is finished, so its results are shown together
        // and only then is the detail evaluated again.
        if (static_cast<int64_t>(key) != m_lastKey) {
            RunInstalls();
            m_lastKey = key;
            if (m_flags & FLAG_LOD_DIRTY)
                ReevaluateLod();
        }
        if (m_activeTask == TASK_NONE)
            break;
        // False means the units left do not cover the next piece of work. The task keeps its place
        // and phase for the next step.
        if (!RunTask(&units))
            break;
        if (!m_total) {
            // With no task left there is no key to compare with, so the count can start again. The
            // -1 differs from any generation, so the next key counts as new.
            m_generation = 0;
            m_lastKey = -1;
        }
    }
    // When the last task uses up the units, the loop ends before it sees a change of key. The
    // results are installed here instead.
    if (!m_total && m_installList.Count())
        RunInstalls();
    return m_total ? 1 : 0;
}

bool CTrnBuild::RunTask(int64_t* units) {
    switch (m_activeTask) {
    case TASK_BUILD:
        return RunBuild(units);
    case TASK_SPLIT:
        return RunSplit(units);
    case TASK_TRIANGULATE:
        return RunTriangulate(units);
    case TASK_MATERIAL:
        return RunMaterial(units);
    case TASK_TEXTURE:
        return RunTexture(units);
    default:
        ASSERTMSG(false, "No valid case for switch variable 'taskType'");
        return false;
    }
}

void CTrnBuild::ReevaluateLod() {
    m_flags &= ~FLAG_LOD_DIRTY;
    bool changed = false;
    for (uint32_t y = m_active.y0; y < m_active.y1; ++y) {
        for (uint32_t x = m_active.x0; x < m_active.x1; ++x) {
            CTrnChunk* chunk = At(x, y);
            if (!chunk || !chunk->FlagTest(CHUNK_FLAG_BUILT) ||
                (m_terrain->GetChunkFlags({x, y}) & TRN_CHUNK_ABSENT))
                continue;
            // Crossing the near distance changes the vertex format and the materials as well, so
            // everything is queued. Other chunks only get their split evaluated for the new camera
            // position.
            if (NearTest(chunk)) {
                changed |= AddTask(TASK_BUILD, chunk);
                changed |= AddTask(TASK_SPLIT, chunk);
                changed |= AddTask(TASK_MATERIAL, chunk);
            }
            changed |= AddTask(TASK_SPLIT, chunk);
        }
    }
    if (changed)
        AddTriangulate();
}

// Returns true only when the chunk has just become near or stopped being so. The distance is the
// larger of the x and y gaps to the chunk's square, 0 above it. With an origin at (3072, 6144) and
// the camera at (1000, 7000), the gaps are 2072 and 856, so it is 2072.
bool CTrnBuild::NearTest(CTrnChunk* chunk) {
    const float cx = m_camera.x, cy = m_camera.y;
    const float dx = cx < chunk->originX ? chunk->originX - cx : std::max(0.0f, cx - (chunk->originX + 3072.0f));
    const float dy = cy > chunk->originY ? cy - chunk->originY : std::max(0.0f, (chunk->originY - 3072.0f) - cy);
    chunk->distance = std::max(dx, dy);
    const bool wasNear = chunk->FlagTest(CHUNK_FLAG_NEAR);
    if (m_nearDistance > chunk->distance) {
        chunk->flags |= CHUNK_FLAG_NEAR;
        // Set on entering only. Install clears the pending flag, and setting it again while the
        // chunk stays near would keep UpdateCamera waiting.
        if (!wasNear)
            chunk->flags |= CHUNK_FLAG_FULL_BOXES | CHUNK_FLAG_NEAR_DETAIL | CHUNK_FLAG_DETAIL_PENDING;
        return !wasNear;
    }
    chunk->flags &=
        ~(CHUNK_FLAG_NEAR | CHUNK_FLAG_FULL_BOXES | CHUNK_FLAG_NEAR_DETAIL | CHUNK_FLAG_DETAIL_PENDING);
    return wasNear;
}

// Connects the chunk with its built neighbours in both directions. Directions come in opposite
// pairs, so d ^ 1 is the way back. A neighbour that is not built yet makes the link itself when
// its turn comes.
void CTrnBuild::Link(CTrnChunk* chunk) {
    for (uint32_t d = 0; d < TRN_DIRECTIONS; ++d) {
        // Widened to 64 bits so that a step left of column 0 gives -1 instead of wrapping around.
        const int64_t x = static_cast<int64_t>(chunk->x) + DIRECTION_STEP[d][0];
        const int64_t y = static_cast<int64_t>(chunk->y) + DIRECTION_STEP[d][1];
        CTrnChunk* n = nullptr;
        if (x >= 0 && y >= 0 && x < m_dimsX && y < m_dimsY)
            n = At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        if (n && !n->FlagTest(CHUNK_FLAG_BUILT))
            n = nullptr;
        chunk->neighbours[d] = n;
        if (n)
            n->neighbours[d ^ 1] = chunk;
    }
}

bool CTrnBuild::RunBuild(int64_t* units) {
    Task& task = Front(TASK_BUILD);
    CTrnChunk* chunk = At(task.x, task.y);
    ASSERTMSG(chunk, "chunk");
    // The phase is kept in the queued task. Phase 0 returns true without calling Done, so the same
    // task comes up again for phase 1, perhaps in a later step.
    switch (task.phase) {
    case 0: {
        if (*units < 120)
            return false;
        *units -= 120;
        if (!chunk->FlagTest(CHUNK_FLAG_BUILT)) {
            CTerrainMapMgr* mgr = m_terrain->GetMapMgr();
            // Pins only if the cache has no heights, and notes it so that ReleaseGraphics gives
            // the pin back. The heights are then read again, as pinning may have filled them in.
            if (!Heights(chunk).origin && !chunk->pinned) {
                mgr->PinChunk({chunk->x, chunk->y});
                chunk->pinned = 1;
            }
            const TrnChunkHeights h = Heights(chunk);
            if (h.origin) {
                Link(chunk);
                // Bit 0 of the index means the right side and bit 1 the bottom, the order in which
                // Evaluate measures its distances.
                chunk->corners[0] = h.At(0, 0), chunk->corners[1] = h.At(32, 0);
                chunk->corners[2] = h.At(0, 32), chunk->corners[3] = h.At(32, 32);
                NearTest(chunk);
                chunk->flags |= CHUNK_FLAG_BUILT;
            }
        }
        chunk->flags |= CHUNK_FLAG_BUILD_PHASE;
        task.phase = 1;
        return true;
    }
    case 1: {
        // 100 for a plain pass, 130 for a near chunk, 970 when the fields have to be computed, and
        // 1000 for both.
        const int64_t cost = std::min<int64_t>(1000, 100 + (chunk->FlagTest(CHUNK_FLAG_NEAR) ? 30 : 0) +
                                                         (chunk->FlagTest(CHUNK_FLAG_FIELDS_DIRTY) ? 870 : 0));
        if (*units < cost)
            return false;
        *units -= cost;
        if (chunk->FlagTest(CHUNK_FLAG_BUILT)) {
            if (chunk->FlagTest(CHUNK_FLAG_FIELDS_DIRTY)) {
                ComputeFields(chunk);
                chunk->flags &= ~CHUNK_FLAG_FIELDS_DIRTY;
            }
            // Makes Evaluate go on even if the box map comes out the same, since the heights or
            // the detail under it may have changed.
            chunk->flags |= CHUNK_FLAG_RESPLIT;
            QueueInstall(chunk);
        }
        chunk->flags &= ~(CHUNK_FLAG_BUILD_PHASE | CHUNK_FLAG_QUEUED_BUILD);
        Done(TASK_BUILD);
        return true;
    }
    default:
        ASSERTMSG(false, "No valid case for switch variable 'task->phase'");
        return false;
    }
}

void CTrnBuild::ComputeFields(CTrnChunk* chunk) {
    const TrnChunkHeights h = Heights(chunk);
    uint16_t peak[TRN_SPLIT_BOXES];
    // The peaks are computed in an aligned local array and then copied to the front of the byte
    // buffer, with the error field behind them. The greatest and least heights go to the geometry
    // in Model.
    TrnComputePeakField(h, peak, &chunk->greatest, &chunk->least);
    memcpy(chunk->fields, peak, sizeof(peak));
    TrnComputeErrorField(h, chunk->fields + TRN_ERROR_FIELD_OFFSET);
}

// The flag keeps a chunk from being in the list twice. Triangulate clears it, so a chunk that is
// done can join again behind the others in the same pass.
void CTrnBuild::JoinTriangulation(CTrnChunk* chunk) {
    if (chunk->FlagTest(CHUNK_FLAG_AWAITING_TRIANGULATION))
        return;
    chunk->flags |= CHUNK_FLAG_AWAITING_TRIANGULATION;
    m_triangulateList.Add(chunk);
}

void CTrnBuild::Evaluate(CTrnChunk* chunk) {
    // The new map is written into the spare one of the two, so the old one is still there to
    // compare with. The two change places only if there is something to redo.
    const CTrnBoxMap& previous = chunk->maps[chunk->current];
    CTrnBoxMap& next = chunk->maps[chunk->current ^ 1];
    uint32_t edges = 0;
    if (chunk->FlagTest(CHUNK_FLAG_FULL_BOXES)) {
        next.SetFull();
        if (!next.SameAs(previous))
            edges = 0xF;
    } else {
        // Distances from the camera to the four corners of the chunk, with their heights taken
        // into account.
        float metric[4];
        for (uint32_t k = 0; k < 4; ++k) {
            const float dx = chunk->originX + (k & 1 ? 3072.0f : 0.0f) - m_camera.x;
            const float dy = chunk->originY - (k & 2 ? 3072.0f : 0.0f) - m_camera.y;
            const float dz = chunk->corners[k] - m_camera.z;
            metric[k] = TrnDistanceMetric(std::sqrt(dx * dx + dy * dy + dz * dz));
        }
        edges = TrnEvaluateBoxMap(chunk->ErrorField(), metric, previous, &next);
    }
    bool changed = !next.SameAs(previous);
    if (chunk->FlagTest(CHUNK_FLAG_RESPLIT)) {
        chunk->flags &= ~CHUNK_FLAG_RESPLIT;
        changed = true;
    }
    if (chunk->FlagTest(CHUNK_FLAG_ALL_EDGES))
        edges = 0xF;
    if (!changed)
        return;
    chunk->current ^= 1;
    // Brought up to date before the neighbours join, because their triangulation reads these
    // corners.
    chunk->Map().SideCorners(chunk->sideCorners);
    JoinTriangulation(chunk);
    // Bit d of edges stands for the side toward neighbour d, which has to fit its own edge to the
    // change.
    for (uint32_t d = 0; d < TRN_DIRECTIONS; ++d)
        if ((edges >> d & 1) && chunk->neighbours[d])
            JoinTriangulation(chunk->neighbours[d]);
}

// Charges the full cost or nothing. Null means the units do not suffice and the task stays at the
// front; after a chunk is returned, the caller has to call Done.
CTrnChunk* CTrnBuild::TakeChunkTask(TrnTask type, int64_t cost, int64_t* units) {
    if (*units < cost)
        return nullptr;
    *units -= cost;
    const Task& task = Front(type);
    CTrnChunk* chunk = At(task.x, task.y);
    ASSERTMSG(chunk, "chunk");
    return chunk;
}

bool CTrnBuild::RunSplit(int64_t* units) {
    CTrnChunk* chunk = TakeChunkTask(TASK_SPLIT, 45, units);
    if (!chunk)
        return false;
    chunk->flags &= ~CHUNK_FLAG_QUEUED_SPLIT;
    // A chunk that found no heights in its build is not built, and its task ends without work.
    if (chunk->FlagTest(CHUNK_FLAG_BUILT))
        Evaluate(chunk);
    Done(TASK_SPLIT);
    return true;
}

bool CTrnBuild::RunTriangulate(int64_t* units) {
    // The reference stays valid through the phases because nothing they call adds to this task
    // list. The progress counters are members, so a phase that runs out of units goes on where it
    // stopped.
    Task& task = Front(TASK_TRIANGULATE);
    switch (task.phase) {
    case 0:
        // The list may grow on the way: neighbours whose splits from a
        // triangulated chunk went away join it.
        while (m_triangulateProgress < m_triangulateList.Count()) {
            CTrnChunk* chunk = m_triangulateList[m_triangulateProgress];
            // In 1024ths, 200 units plus about 1.4 per box, capped at 1000. A map of 256 boxes
            // costs (366848 + 204800) >> 10 = 558.
            const int64_t cost = std::min<int64_t>(1000, (chunk->Map().Count() * 1433 + 204800) >> 10);
            if (*units < cost)
                return false;
            *units -= cost;
            ++m_triangulateProgress;
            if (chunk->FlagTest(CHUNK_FLAG_BUILT) && chunk->FlagTest(CHUNK_FLAG_AWAITING_TRIANGULATION))
                Triangulate(chunk);
        }
        // Without splits to send, the second phase is left out.
        task.phase = m_edgeList.Count() ? 1 : 2;
        return true;
    case 1:
        // Sending may append further edges.
        while (m_edgeProgress < m_edgeList.Count()) {
            if (*units < 5)
                return false;
            *units -= 5;
            SendSplits(m_edgeList[m_edgeProgress++]);
        }
        task.phase = 2;
        return true;
    case 2:
        // Models come last because sending splits can still change the triangulation of a chunk
        // already in the list.
        while (m_modelProgress < m_modelList.Count()) {
            if (*units < 1000)
                return false;
            *units -= 1000;
            CTrnChunk* chunk = m_modelList[m_modelProgress++];
            if (chunk->FlagTest(CHUNK_FLAG_BUILT) && !chunk->FlagTest(CHUNK_FLAG_DESTRUCTED))
                Model(chunk);
        }
        m_triangulateList.SetCount(0);
        m_edgeList.SetCount(0);
        m_modelList.SetCount(0);
        // The counters have to go back to 0 together with the lists, or the next task would start
        // in the middle.
        m_triangulateProgress = m_edgeProgress = m_modelProgress = 0;
        Done(TASK_TRIANGULATE);
        return true;
    default:
        ASSERTMSG(false, "No valid case for switch variable 'phase'");
        return false;
    }
}

void CTrnBuild::Triangulate(CTrnChunk* chunk) {
    ++m_triangulations;
    // The vertices given to each neighbour last time, kept to see below which were lost and which
    // are new.
    uint64_t saved[TRN_DIRECTIONS];
    memcpy(saved, chunk->splits, sizeof(saved));
    const bool nearDetail = chunk->FlagTest(CHUNK_FLAG_NEAR_DETAIL);
    if (nearDetail) {
        // Drawn at full resolution: every point of every side.
        std::fill(std::begin(chunk->splits), std::end(chunk->splits), TRN_FULL_SIDE);
    } else {
        if (!chunk->triangulation)
            chunk->triangulation = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CTrnTriangulation)();
        CTrnTriangulation* tri = chunk->triangulation;
        // The leaves, refined toward the leaf corners across each side;
        // what the neighbours sent before comes again below.
        tri->Begin(chunk->Map());
        // The opposite side of the neighbour is the one that touches ours.
        for (uint32_t d = 0; d < TRN_DIRECTIONS; ++d)
            if (const CTrnChunk* n = chunk->neighbours[d])
                tri->Receive(d, n->sideCorners[d ^ 1]);
        for (uint32_t d = 0; d < TRN_DIRECTIONS; ++d)
            chunk->splits[d] = tri->Splits(d);
    }
    for (uint32_t d = 0; d < TRN_DIRECTIONS; ++d) {
        CTrnChunk* n = chunk->neighbours[d];
        if (!n)
            continue;
        // Sent vertices can only be added to a triangulation, not taken back. With 0110 before and
        // 0011 now, the third bit is gone and the neighbour has to be triangulated again. With
        // 0010 before, nothing was lost and sending is enough.
        if (saved[d] & ~chunk->splits[d]) {
            // Vertices the neighbour took from us may be gone: it starts over.
            JoinTriangulation(n);
        } else if (chunk->splits[d] & ~saved[d]) {
            QueueSend(chunk, d);
        }
        // What the neighbour holds for us comes again.
        if (!nearDetail && n->splits[d ^ 1])
            QueueSend(n, d ^ 1);
    }
    chunk->flags &= ~(CHUNK_FLAG_AWAITING_TRIANGULATION | CHUNK_FLAG_ALL_EDGES);
    QueueModel(chunk);
}

void CTrnBuild::QueueSend(CTrnChunk* chunk, uint32_t direction) {
    ASSERTMSG(direction < TRN_DIRECTIONS, "direction < DIRECTIONS");
    const uint8_t bit = static_cast<uint8_t>(1u << direction);
    // One bit per side keeps an edge from being queued twice before it is sent.
    if ((chunk->splitsToBeSent & bit) || !chunk->neighbours[direction])
        return;
    chunk->splitsToBeSent |= bit;
    // The edge is kept as coordinates, so SendSplits looks the chunk up in the grid and stops if
    // the slot is empty.
    m_edgeList.Add(Edge{chunk->x, chunk->y, direction});
}

void CTrnBuild::SendSplits(const Edge& edge) {
    ASSERTMSG(edge.direction < TRN_DIRECTIONS, "direction < DIRECTIONS");
    CTrnChunk* chunk = At(edge.x, edge.y);
    if (!chunk)
        return;
    // Cleared before sending, so that later changes on this side can queue it again.
    chunk->splitsToBeSent &= static_cast<uint8_t>(~(1u << edge.direction));
    CTrnChunk* n = chunk->neighbours[edge.direction];
    if (!chunk->FlagTest(CHUNK_FLAG_BUILT) || !n || !n->FlagTest(CHUNK_FLAG_BUILT))
        return;
    ++m_splitsSent;
    // A chunk at full resolution has every vertex already.
    if (n->FlagTest(CHUNK_FLAG_NEAR_DETAIL) || !n->triangulation)
        return;
    // When the neighbour takes over nothing new, neither its model nor its own neighbours are
    // touched.
    if (!n->triangulation->Receive(edge.direction ^ 1, chunk->splits[edge.direction]))
        return;
    // Vertices the new ones brought along go on to the neighbour's neighbours.
    for (uint32_t d = 0; d < TRN_DIRECTIONS; ++d) {
        const uint64_t splits = n->triangulation->Splits(d);
        if (splits & ~n->splits[d]) {
            // Sides only gain bits here, so passing splits from chunk to chunk comes to an end.
            n->splits[d] |= splits;
            QueueSend(n, d);
        }
    }
    QueueModel(n);
}

// The model list and the install list have separate flags, so a chunk whose material already waits
// for an install still gets its geometry made.
void CTrnBuild::QueueModel(CTrnChunk* chunk) {
    if (!chunk->FlagTest(CHUNK_FLAG_AWAITING_MODELING)) {
        chunk->flags |= CHUNK_FLAG_AWAITING_MODELING;
        m_modelList.Add(chunk);
    }
    QueueInstall(chunk);
}

void CTrnBuild::Model(CTrnChunk* chunk) {
    chunk->flags &= ~CHUNK_FLAG_AWAITING_MODELING;
    const bool nearDetail = chunk->FlagTest(CHUNK_FLAG_NEAR_DETAIL);
    if (!nearDetail && !chunk->triangulation)
        return;
    uint16_t indices[TRN_NEAR_INDEX_COUNT];
    uint32_t count = TRN_NEAR_INDEX_COUNT;
    // Near chunks share one fixed index list. The others write the triangles of their own
    // triangulation, and count tells how many indices that gave.
    if (nearDetail)
        memcpy(indices, TrnNearIndices(), sizeof(indices));
    else
        count = chunk->triangulation->Emit(indices);
    TrnGeometryInput input{};
    input.fvf = m_materials->GetFvf(chunk->x, chunk->y, nearDetail);
    for (uint32_t s = 0; s < MAP_TRN_UV_SETS; ++s)
        input.tiling[s] = m_materials->GetTiling(chunk->x, chunk->y, s);
    input.chunkX = chunk->x;
    input.chunkY = chunk->y;
    input.originX = chunk->originX;
    input.originY = chunk->originY;
    input.heights = Heights(chunk);
    input.greatest = chunk->greatest;
    input.least = chunk->least;
    input.noProjection = m_terrain->GetChunkFlags({chunk->x, chunk->y}) & TRN_CHUNK_UNPROJECTED;
    CIGrGeoset* geoset = TrnBuildGeoset(input, nearDetail, indices, count);
    chunk->triangleCount = count / 3;
    // Without a new geoset the previous one stays in use.
    if (!geoset)
        return;
    // A geoset that was made but not yet installed is replaced. The flag records for which detail
    // this one was made, which Install compares with the material's.
    ReleaseRef(&chunk->pendingGeoset);
    chunk->pendingGeoset = geoset;
    chunk->flags = nearDetail ? chunk->flags | CHUNK_FLAG_GEOSET_NEAR : chunk->flags & ~CHUNK_FLAG_GEOSET_NEAR;
}

bool CTrnBuild::RunMaterial(int64_t* units) {
    CTrnChunk* chunk = TakeChunkTask(TASK_MATERIAL, 330, units);
    if (!chunk)
        return false;
    if (chunk->FlagTest(CHUNK_FLAG_BUILT)) {
        m_materials->RequestNearTextures(chunk->x, chunk->y);
        // Textures are requested first and the materials are built in a task of their own. The
        // material flag stays set meanwhile, so no second material task gets in between.
        AddTask(TASK_TEXTURE, chunk);
    } else
        chunk->flags &= ~CHUNK_FLAG_QUEUED_MATERIAL;
    Done(TASK_MATERIAL);
    return true;
}

bool CTrnBuild::RunTexture(int64_t* units) {
    CTrnChunk* chunk = TakeChunkTask(TASK_TEXTURE, 200, units);
    if (!chunk)
        return false;
    if (chunk->FlagTest(CHUNK_FLAG_BUILT)) {
        const bool nearDetail = m_nearDistance > chunk->distance;
        const bool animated = (m_terrain->GetChunkFlags({chunk->x, chunk->y}) & TRN_CHUNK_ANIMATED) != 0;
        CIGrMaterial *material = nullptr, *fader = nullptr;
        m_materials->BuildMaterials(chunk->x, chunk->y, nearDetail, animated, &material, &fader);
        // Materials that were built but not installed give way to the new pair.
        ReleaseRef(&chunk->pendingMaterial);
        ReleaseRef(&chunk->pendingFader);
        chunk->pendingMaterial = material;
        chunk->pendingFader = fader;
        const bool waiting = m_materials->TexturesWaiting(chunk->x, chunk->y, nearDetail);
        // The chunk is shown with what is there and stays on the wait list. Once its textures have
        // arrived, RefreshWaitingTextures queues its materials again.
        if (waiting && !chunk->texturesWaiting)
            m_textureWait.Add(chunk);
        chunk->texturesWaiting = waiting;
        chunk->flags = chunk->FlagTest(CHUNK_FLAG_NEAR_DETAIL) ? chunk->flags | CHUNK_FLAG_MATERIAL_NEAR
                                                               : chunk->flags & ~CHUNK_FLAG_MATERIAL_NEAR;
        QueueInstall(chunk);
    }
    chunk->flags &= ~CHUNK_FLAG_QUEUED_MATERIAL;
    Done(TASK_TEXTURE);
    return true;
}

//============================================================================
// Installs
//============================================================================

void CTrnBuild::QueueInstall(CTrnChunk* chunk) {
    // Unbuilt chunks are kept out because RunInstalls asserts that each entry is built. The flag
    // keeps the list free of duplicates.
    if (!chunk->FlagTest(CHUNK_FLAG_BUILT) || chunk->FlagTest(CHUNK_FLAG_AWAITING_INSTALL))
        return;
    chunk->flags |= CHUNK_FLAG_AWAITING_INSTALL;
    m_installList.Add(chunk);
}

void CTrnBuild::RunInstalls() {
    // The waiting chunks are installed in one go, so both sides of a changed edge switch together
    // when their chunks are in the list.
    for (CTrnChunk* chunk : m_installList) {
        ASSERTMSG(chunk->FlagTest(CHUNK_FLAG_BUILT) && chunk->FlagTest(CHUNK_FLAG_AWAITING_INSTALL),
                  "ChunkIsBuilt(chunk) && chunk->FlagTest(CHUNK_FLAG_AWAITING_INSTALL)");
        Install(chunk, true);
    }
    m_installList.SetCount(0);
}

void CTrnBuild::SetupModel(CIGrModel* model, bool enable, bool refresh) {
    Gr::IFrameGraphics* gr = GrFrameGraphics();
    if (CIGrScene* scene = m_map ? m_map->GetScene() : nullptr)
        GrModelSetScene(model, scene);
    GrModelSetPassFlags(model, m_reflections ? 3 : 2);
    // No chunk offset is applied here; the origin of the chunk went into the geometry in Model.
    gr->GrTransIdentity(GR_TRANSFORM_WORLD);
    gr->GrModelSetWorldTransform(model, 0);
    if (refresh)
        GrModelUpdateNow(model);
    gr->GrModelSetKind(model, TRN_MODEL_KIND);
    gr->GrModelSetTag(model, TRN_MODEL_TAG, 1);
    GrModelEnable(model, enable ? 1 : 0);
}

void CTrnBuild::Install(CTrnChunk* chunk, bool enable) {
    const bool installedNear = chunk->FlagTest(CHUNK_FLAG_NEAR_INSTALLED);
    bool rebuild = false, makeFader = false;
    if (chunk->pendingGeoset) {
        // With a model of the same detail, the new geometry is exchanged in place, on the fader
        // model too. Otherwise the models have to be made anew, since the vertex format depends on
        // the detail.
        if (chunk->model && chunk->FlagTest(CHUNK_FLAG_GEOSET_NEAR) == installedNear) {
            ReleaseRef(&chunk->geoset);
            chunk->geoset = chunk->pendingGeoset;
            chunk->pendingGeoset = nullptr;
            GrModelSetSubmodelGeometry(chunk->model, 0, chunk->geoset);
            if (chunk->faderModel)
                GrModelSetSubmodelGeometry(chunk->faderModel, 0, chunk->geoset);
        } else {
            rebuild = true;
        }
    }
    if (chunk->pendingMaterial) {
        if (chunk->model && chunk->FlagTest(CHUNK_FLAG_MATERIAL_NEAR) == installedNear) {
            ReleaseRef(&chunk->material);
            chunk->material = chunk->pendingMaterial;
            chunk->pendingMaterial = nullptr;
            GrModelSetSubmodelMaterial(chunk->model, 0, chunk->material);
            // The fader belongs to its material and changes with it. An existing fader model takes
            // the new one, a missing one is made below, and without a fader the model is dropped.
            ReleaseRef(&chunk->fader);
            chunk->fader = chunk->pendingFader;
            chunk->pendingFader = nullptr;
            if (chunk->fader && chunk->faderModel)
                GrModelSetSubmodelMaterial(chunk->faderModel, 0, chunk->fader);
            else if (chunk->fader)
                makeFader = true;
            else
                ReleaseRef(&chunk->faderModel);
        } else {
            rebuild = true;
        }
    }
    // A new model needs both halves, made for the same detail. If only one has arrived, it stays
    // pending and the old model stays in place until the other half queues another install.
    if (rebuild && chunk->pendingGeoset && chunk->pendingMaterial &&
        chunk->FlagTest(CHUNK_FLAG_GEOSET_NEAR) == chunk->FlagTest(CHUNK_FLAG_MATERIAL_NEAR)) {
        ReleaseRef(&chunk->faderModel);
        ReleaseRef(&chunk->model);
        ReleaseRef(&chunk->geoset);
        ReleaseRef(&chunk->material);
        ReleaseRef(&chunk->fader);
        // The references move from the pending fields to the current ones. Clearing the pending
        // fields keeps them from being released twice.
        chunk->geoset = chunk->pendingGeoset;
        chunk->material = chunk->pendingMaterial;
        chunk->fader = chunk->pendingFader;
        chunk->pendingGeoset = nullptr;
        chunk->pendingMaterial = nullptr;
        chunk->pendingFader = nullptr;
        chunk->model = GrFrameGraphics()->GrModelCreate(1, &chunk->geoset, &chunk->material);
        if (chunk->model)
            SetupModel(chunk->model, enable, true);
        makeFader = chunk->fader != nullptr;
        chunk->flags = chunk->FlagTest(CHUNK_FLAG_GEOSET_NEAR) ? chunk->flags | CHUNK_FLAG_NEAR_INSTALLED
                                                               : chunk->flags & ~CHUNK_FLAG_NEAR_INSTALLED;
    }
    // The fader model draws the same geoset, so it can only be made once the chunk has one.
    if (makeFader && chunk->geoset && chunk->model) {
        chunk->faderModel = GrFrameGraphics()->GrModelCreate(1, &chunk->geoset, &chunk->fader);
        if (chunk->faderModel)
            SetupModel(chunk->faderModel, enable, false);
    }
    // Cleared even when the chunk still waits for its other half, so that QueueInstall can add it
    // to the list again.
    chunk->flags &= ~(CHUNK_FLAG_AWAITING_INSTALL | CHUNK_FLAG_DETAIL_PENDING);
}

}  // namespace NMap
