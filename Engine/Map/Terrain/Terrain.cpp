// The terrain module: heights per chunk, tile layers and the chunk table,
// read from the "trn" chunk (heights embedded or in the block files), the
// height readers, and the table of terrains shared by server maps.

#include "Engine/Map/Terrain/Terrain.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Sync.h"
#include "Engine/Map/Block/Block.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/Terrain/TerrainFormat.h"
#include "Services/Packfile/PackFile.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace NMap {

//============================================================================
// Readers
//============================================================================

uint32_t TrnHeightReader::RunLengthAt(uint32_t vx) const {
    // Counts the samples that can be read in one go from vx: up to x1 (exclusive) or to the end of
    // the chunk, whichever comes first.
    uint32_t length = x1 - vx;
    const uint32_t left = MAP_CHUNK_SIZE - vx % MAP_CHUNK_SIZE;
    if (left < length)
        length = left;
    const uint32_t columns = cache->chunkDims.x;
    // The last vertex column has no chunk of its own and is stored as an extra column of the last
    // chunk. With a chunk size of 32, two columns and x1 = 65, a run from 32 is first cut to 32
    // samples and then becomes 33, taking in vertex 64.
    if (x1 == columns * MAP_CHUNK_SIZE + 1 && vx >= (columns - 1) * MAP_CHUNK_SIZE)
        ++length;
    return length;
}

// The bottom vertex row is stored as an extra row of the last chunk row. With a chunk size of 32
// and two rows, y = 64 must read row 32 there; the plain remainder would give row 0.
uint32_t TrnHeightReader::RowOffset() const {
    return y == cache->chunkDims.y * MAP_CHUNK_SIZE ? MAP_CHUNK_SIZE * TRN_BLOCK_STRIDE
                                                    : (y % MAP_CHUNK_SIZE) * TRN_BLOCK_STRIDE;
}

// Places the reader on a vertex and sets up the run that starts there. `current` is null when
// there is nothing to read, and `runEnd` points at the last sample of the run, not one past it.
void TrnHeightReader::Seek(uint32_t vx, uint32_t vy) {
    const uint32_t columns = cache->chunkDims.x;
    const uint32_t rows = cache->chunkDims.y;
    uint32_t cx = vx / MAP_CHUNK_SIZE;
    uint32_t cy = vy / MAP_CHUNK_SIZE;
    // A vertex on the far edge belongs to the last chunk. The test on cx keeps a terrain without
    // columns from wrapping below zero.
    if (vx == columns * MAP_CHUNK_SIZE && cx)
        --cx;
    if (vy == rows * MAP_CHUNK_SIZE && cy)
        --cy;
    // Outside the terrain even the chunk cursor is cleared, unlike the unpinned case below, where
    // it stays valid so that Next can step over the gap.
    if (cx >= columns || cy >= rows) {
        current = nullptr;
        runEnd = nullptr;
        chunkCursor = nullptr;
        return;
    }
    x = vx;
    y = vy;
    runLength = RunLengthAt(vx);
    const uint32_t index = cy * columns + cx;
    ASSERTMSG(index < cache->heights.Count(), "index < m_count");
    chunkCursor = cache->heights.Ptr() + index;
    const float* block = *chunkCursor;
    if (!block) {
        // An unpinned chunk has no heights to hand out.
        current = nullptr;
        runEnd = nullptr;
        return;
    }
    current = block + (vx - cx * MAP_CHUNK_SIZE) + RowOffset();
    // Inclusive end: a run of 32 samples ends at current + 31.
    runEnd = current + runLength - 1;
}

// Moves to the next run, from left to right and then to the start of the next row. The row limit
// y1 is not consulted, so the caller has to count the rows.
void TrnHeightReader::Next() {
    x += runLength;
    if (x >= x1) {
        Seek(x0, y + 1);
        return;
    }
    // Heights are stored row by row, so the chunk to the right is simply the next entry. A run
    // that continues a row starts at column 0 of its chunk, which is why no x offset is added
    // below.
    ++chunkCursor;
    runLength = RunLengthAt(x);
    const float* block = *chunkCursor;
    if (!block) {
        // x and runLength are already updated, so a further call carries on behind the unpinned
        // chunk.
        current = nullptr;
        runEnd = nullptr;
        return;
    }
    current = block + RowOffset();
    runEnd = current + runLength - 1;
}

// Steps n samples ahead, carrying what is left of n over the row ends. Past the last row both
// pointers become null, and later calls then return null without moving.
const float* TrnChunkHeightReader::Skip(uint32_t n) {
    while (current && current + n >= rowEnd) {
        n -= static_cast<uint32_t>(rowEnd - current);
        rowEnd += TRN_BLOCK_STRIDE;
        if (rowEnd < block + 1189) {
            current = rowEnd - 33;
        } else {
            current = nullptr;
            rowEnd = nullptr;
        }
    }
    if (current)
        current += n;
    return current;
}

//============================================================================
// Map manager
//============================================================================

CTerrainMapMgr::CTerrainMapMgr(const TrnCoord& vertDims) {
    // Integer division drops a partial chunk, so the dimensions must be multiples of the chunk
    // size; DimsValid and TerrainNewMapDim see to that.
    m_cache.vertDims = vertDims;
    m_cache.chunkDims = {vertDims.x / MAP_CHUNK_SIZE, vertDims.y / MAP_CHUNK_SIZE};
    const uint32_t chunks = m_cache.chunkDims.x * m_cache.chunkDims.y;
    m_cache.heights.SetCount(chunks);
    m_cache.refs.SetCount(chunks);
    m_cache.minHeights.SetCount(chunks);
    m_cache.maxHeights.SetCount(chunks);
    for (uint32_t i = 0; i < chunks; ++i) {
        m_cache.heights[i] = nullptr;
        m_cache.refs[i] = 0;
        m_cache.minHeights[i] = 0.0f;
        m_cache.maxHeights[i] = 0.0f;
    }
}

// Blocks are freed by the last unpin and not here, so whoever pinned a chunk must unpin it before
// the manager goes away.
CTerrainMapMgr::~CTerrainMapMgr() {
    for (uint32_t i = 0; i < m_cache.heights.Count(); ++i)
        ASSERTMSG(!m_cache.refs[i], "!IsPinned(chunk)");
}

// Tile layers are packed two bits each, row by row, so the result lies between 0 and 3. With 16
// tiles to a word, index 37 is found in word 2 at shift 10.
uint32_t CTerrainMapMgr::GetTileLayer(const TrnCoord& vertex) const {
    const TrnCoord& dims = m_cache.vertDims;
    ASSERTMSG(vertex.x <= dims.x && vertex.y <= dims.y, "vertCoord.x <= m_vertDims.x && vertCoord.y <= m_vertDims.y");
    // A flat terrain never loads tile flags and reports layer 0 everywhere.
    if (!m_tileFlags.Count())
        return 0;
    // The far edge has vertices but no tiles of its own, so it takes the layer of the last tile.
    const uint32_t vx = vertex.x == dims.x ? vertex.x - 1 : vertex.x;
    const uint32_t vy = vertex.y == dims.y ? vertex.y - 1 : vertex.y;
    const uint32_t index = vy * dims.x + vx;
    return (m_tileFlags[index / TILE_FLAGS_PER_INDEX] >> (2 * (index % TILE_FLAGS_PER_INDEX))) & 3;
}

uint16_t CTerrainMapMgr::GetSurfaceIndex(const TrnCoord& chunk, uint32_t layer) const {
    ASSERTMSG(layer < MAP_TILE_LAYERS, "layer < MAP_TILE_LAYERS");
    // The chunk table is optional; without it the surface index is 0.
    if (!m_chunkTable.Count())
        return 0;
    return m_chunkTable[Index(chunk)].surface[layer];
}

uint32_t CTerrainMapMgr::GetChunkFlags(const TrnCoord& chunk) const {
    return m_chunkTable.Count() ? m_chunkTable[Index(chunk)].flags : 0;
}

bool CTerrainMapMgr::IsPinned(const TrnCoord& chunk) const {
    return m_cache.refs[Index(chunk)] != 0;
}

void CTerrainMapMgr::PinChunk(const TrnCoord& chunk) {
    ASSERTMSG(chunk.x < m_cache.chunkDims.x, "chunkCoord.x < m_chunkDims.x");
    ASSERTMSG(chunk.y < m_cache.chunkDims.y, "chunkCoord.y < m_chunkDims.y");
    const uint32_t index = Index(chunk);
    // The first pin alone allocates and fills the block. Later pins just raise the count, so the
    // heights stay at the same address while any pin is held.
    if (m_cache.refs[index]++)
        return;
    auto* block = static_cast<float*>(MEM_ALLOC(MEM_ARENA_DEFAULT, TRN_BLOCK_FLOATS * sizeof(float), MAP_MEM_CATEGORY));
    FillChunk(chunk, block, &m_cache.minHeights[index], &m_cache.maxHeights[index]);
    // The stored pointer lies inside the allocation, TRN_BLOCK_ORIGIN floats from its start.
    // Readers index from there, and UnpinChunk has to take the same offset off again.
    m_cache.heights[index] = block + TRN_BLOCK_ORIGIN;
}

void CTerrainMapMgr::UnpinChunk(const TrnCoord& chunk) {
    ASSERTMSG(chunk.x < m_cache.chunkDims.x, "chunkCoord.x < m_chunkDims.x");
    ASSERTMSG(chunk.y < m_cache.chunkDims.y, "chunkCoord.y < m_chunkDims.y");
    const uint32_t index = Index(chunk);
    ASSERTMSG(m_cache.refs[index] > 0, "m_chunkRefs[index] > 0");
    // The last unpin frees the block, which leaves readers still positioned in it with stale
    // pointers. The minimum and maximum are kept, so GetChunkBounds goes on reporting the range of
    // the last fill.
    if (--m_cache.refs[index])
        return;
    // MemFree needs the address that MEM_ALLOC returned, not the shifted one.
    MemFree(m_cache.heights[index] - TRN_BLOCK_ORIGIN);
    m_cache.heights[index] = nullptr;
}

namespace {

// Calls fn for the chunks the rectangle touches. Here x1 and y1 count as inside: with a chunk size
// of 32, x from 10 to 32 covers columns 0 and 1. A rectangle that starts beyond the terrain visits
// nothing.
template <typename Fn>
void ForRectChunks(const TrnCoord& chunkDims, const TrnRect& rect, Fn fn) {
    // Without this, chunkDims - 1 would wrap round to a huge limit.
    if (!chunkDims.x || !chunkDims.y)
        return;
    const uint32_t cx1 = std::min(rect.x1 / MAP_CHUNK_SIZE, chunkDims.x - 1);
    const uint32_t cy1 = std::min(rect.y1 / MAP_CHUNK_SIZE, chunkDims.y - 1);
    for (uint32_t cy = rect.y0 / MAP_CHUNK_SIZE; cy <= cy1; ++cy)
        for (uint32_t cx = rect.x0 / MAP_CHUNK_SIZE; cx <= cx1; ++cx)
            fn(TrnCoord{cx, cy});
}

}  // namespace

void CTerrainMapMgr::PinRect(const TrnRect& rect) {
    ForRectChunks(m_cache.chunkDims, rect, [this](const TrnCoord& c) { PinChunk(c); });
}

// Takes back one pin per chunk, so it must get the same rectangle as the matching PinRect.
void CTerrainMapMgr::UnpinRect(const TrnRect& rect) {
    ForRectChunks(m_cache.chunkDims, rect, [this](const TrnCoord& c) { UnpinChunk(c); });
}

// Chunk rows count down from the top edge y1, whereas world y grows upwards. With chunks of 3072
// and a rectangle from 0 to 6144, chunk (1, 0) spans x 3072 to 6144 and y 3072 to 6144. The height
// range is 0 to 0 until the chunk is first filled.
void CTerrainMapMgr::GetChunkBounds(const TrnCoord& chunk, const RectF& terrainRect, RectF* square, float* minHeight,
                                    float* maxHeight) const {
    *square = RectF{terrainRect.x0 + CHUNK_DIMS * chunk.x, terrainRect.y1 - CHUNK_DIMS * (chunk.y + 1),
                    terrainRect.x0 + CHUNK_DIMS * (chunk.x + 1), terrainRect.y1 - CHUNK_DIMS * chunk.y};
    const uint32_t index = Index(chunk);
    *minHeight = m_cache.minHeights[index];
    *maxHeight = m_cache.maxHeights[index];
}

void CTerrainMapMgr::SetBlockContext(IBlockContextTool* blocks, uint32_t usingBlocks) {
    m_blocks = blocks;
    // Forced to 0 without a block context, so FillFromBlock may use m_blocks without a null test.
    m_usingBlocks = blocks ? usingBlocks : 0;
}

namespace {

// Scans the whole block. fmin and fmax pass over a NaN when the other operand is a number, so a
// stray NaN does not spoil the range; a block of nothing but NaN would leave the infinities
// reversed.
void HeightRange(const float* block, float* minHeight, float* maxHeight) {
    float lo = std::numeric_limits<float>::infinity();
    float hi = -std::numeric_limits<float>::infinity();
    for (uint32_t i = 0; i < TRN_BLOCK_FLOATS; ++i) {
        lo = std::fmin(lo, block[i]);
        hi = std::fmax(hi, block[i]);
    }
    *minHeight = lo;
    *maxHeight = hi;
}

}  // namespace

// Fills a newly allocated block from the first source that applies: the embedded height map while
// LoadHeights runs, then the block file, then zeros. It has no failure result, so a pinned chunk
// ends up with heights either way.
void CTerrainMapMgr::FillChunk(const TrnCoord& chunk, float* block, float* minHeight, float* maxHeight) {
    if (m_chunkData) {
        // The embedded map holds one complete block after another in chunk order. The cast makes
        // the offset a size_t calculation.
        memcpy(block, m_chunkData + static_cast<size_t>(Index(chunk)) * TRN_BLOCK_FLOATS,
               TRN_BLOCK_FLOATS * sizeof(float));
        HeightRange(block, minHeight, maxHeight);
        return;
    }
    if (m_usingBlocks && FillFromBlock(chunk, block, minHeight, maxHeight))
        return;
    // No heights to be had: the chunk lies flat at 0 (the reason is logged).
    for (uint32_t i = 0; i < TRN_BLOCK_FLOATS; ++i)
        block[i] = 0.0f;
    *minHeight = 0.0f;
    *maxHeight = 0.0f;
}

// Copies one chunk's heights out of the block file that holds it. It returns false with a logged
// reason and leaves the outputs untouched if the data does not fit.
bool CTerrainMapMgr::FillFromBlock(const TrnCoord& chunk, float* block, float* minHeight, float* maxHeight) {
    // Blocks count their rows from the bottom, chunks from the top. With 8 chunk rows and 4 chunks
    // to a block side, chunk row 1 becomes 6, which is row 2 of block row 1.
    const uint32_t flipped = m_cache.chunkDims.y - 1 - chunk.y;
    const BlockCoord blockCoord{chunk.x / TRN_BLOCK_CHUNKS, flipped / TRN_BLOCK_CHUNKS};
    const BlockCoord* dims = m_blocks->GetBlockDims();
    // Tested before the block is pinned, so this early return has nothing to undo.
    if (blockCoord.x >= dims->x || blockCoord.y >= dims->y) {
        LogPrintf(LOG_ERROR, "Terrain: chunk [%u, %u] lies outside the map's blocks", chunk.x, chunk.y);
        return false;
    }
    const uint32_t slot = chunk.x % TRN_BLOCK_CHUNKS + TRN_BLOCK_CHUNKS * (flipped % TRN_BLOCK_CHUNKS);
    IBlock* pinned = m_blocks->PinBlock(blockCoord);
    NPackFile::CPackFile* packfile = pinned->GetPackFile();
    bool filled = false;
    uint32_t bytes = 0;
    // Block files come from outside: the chunk is checked against its layout first.
    static const PackFilterVersion s_versions[] = {{Layout::PackMapBlockTerrain, nullptr, 0}};
    static const PackFilterRow s_row = {TRN_CHUNK_BLOCK, 1, s_versions};
    if (packfile)
        packfile->ApplyFilters(1, &s_row, nullptr);
    const auto* root =
        packfile ? static_cast<const TrnBlockData*>(packfile->LockChunk(TRN_CHUNK_BLOCK, 0, &bytes)) : nullptr;
    if (root) {
        // Starts zeroed: if the chunk is too short to copy, the count stays 0 and the check below
        // rejects it.
        TrnBlockData data{};
        if (bytes >= sizeof(data))
            memcpy(&data, root, sizeof(data));
        // The record is read only once the count is known to be right, which keeps slot inside the
        // array.
        TrnBlockChunkData record{};
        if (data.chunks.count == TRN_BLOCK_CHUNKS * TRN_BLOCK_CHUNKS)
            memcpy(&record, &data.chunks.data[slot], sizeof(record));
        // The checks run from the outside in: the number of records, then whether this record is
        // for the wanted chunk, then its number of heights. The stored coordinates are compared
        // unflipped.
        if (data.chunks.count != TRN_BLOCK_CHUNKS * TRN_BLOCK_CHUNKS)
            LogPrintf(LOG_ERROR, "Terrain: block [%u, %u] holds %u terrain chunks", blockCoord.x, blockCoord.y,
                      data.chunks.count);
        else if (record.chunkCoord[0] != chunk.x || record.chunkCoord[1] != chunk.y)
            LogPrintf(LOG_ERROR, "Terrain: block [%u, %u] holds chunk [%u, %u] where [%u, %u] belongs", blockCoord.x,
                      blockCoord.y, record.chunkCoord[0], record.chunkCoord[1], chunk.x, chunk.y);
        else if (record.heights.count != TRN_BLOCK_FLOATS)
            LogPrintf(LOG_ERROR, "Terrain: chunk [%u, %u] holds %u heights", chunk.x, chunk.y, record.heights.count);
        else {
            // Copied while the chunk is still locked, since the source lies in the pack file's
            // data. The height range is taken from the record and not measured.
            memcpy(block, record.heights.data, TRN_BLOCK_FLOATS * sizeof(float));
            *minHeight = record.heightMin;
            *maxHeight = record.heightMax;
            filled = true;
        }
        packfile->UnlockChunk(TRN_CHUNK_BLOCK);
    } else {
        LogPrintf(LOG_ERROR, "Terrain: block [%u, %u] has no terrain heights", blockCoord.x, blockCoord.y);
    }
    // Pairs with PinBlock on every path after it, including a missing pack file or a rejected
    // record.
    m_blocks->UnpinBlock(blockCoord);
    return filled;
}

// Copies the embedded height map by pinning the whole terrain once. These pins are kept, and
// UnpinAll gives them back. No chunk may be pinned beforehand, because a second pin does not fill.
bool CTerrainMapMgr::LoadHeights(uint32_t count, const float* heights) {
    const uint32_t chunks = m_cache.chunkDims.x * m_cache.chunkDims.y;
    if (count != chunks * TRN_BLOCK_FLOATS) {
        LogPrintf(LOG_ERROR, "Terrain: the height map holds %u heights where %u belong", count,
                  chunks * TRN_BLOCK_FLOATS);
        return false;
    }
    m_chunkData = heights;
    for (uint32_t cy = 0; cy < m_cache.chunkDims.y; ++cy)
        for (uint32_t cx = 0; cx < m_cache.chunkDims.x; ++cx)
            PinChunk({cx, cy});
    // The source is borrowed for the loop alone; the caller may unlock its chunk afterwards.
    m_chunkData = nullptr;
    return true;
}

bool CTerrainMapMgr::LoadTileFlags(uint32_t count, const uint32_t* flags) {
    // One entry per tile, several to a word: 64 x 32 tiles at 16 to a word need 128 words.
    const uint32_t expected = (m_cache.vertDims.x * m_cache.vertDims.y) / TILE_FLAGS_PER_INDEX;
    if (count != expected) {
        LogPrintf(LOG_ERROR, "Terrain: the tile flags hold %u words where %u belong", count, expected);
        return false;
    }
    m_tileFlags.SetCount(count);
    if (count)
        memcpy(m_tileFlags.Ptr(), flags, count * sizeof(uint32_t));
    return true;
}

// Gives each chunk its own block with one pin, without going through FillChunk. The old height
// pointers are overwritten, so this is for a new manager with nothing pinned.
void CTerrainMapMgr::FillConstant(float value) {
    const uint32_t chunks = m_cache.chunkDims.x * m_cache.chunkDims.y;
    float block[TRN_BLOCK_FLOATS];
    for (float& sample : block)
        sample = value;
    for (uint32_t i = 0; i < chunks; ++i) {
        auto* copy = static_cast<float*>(MEM_ALLOC(MEM_ARENA_DEFAULT, sizeof(block), MAP_MEM_CATEGORY));
        memcpy(copy, block, sizeof(block));
        ++m_cache.refs[i];
        m_cache.heights[i] = copy + TRN_BLOCK_ORIGIN;
        m_cache.minHeights[i] = value;
        m_cache.maxHeights[i] = value;
    }
}

// Drops one pin per chunk, matching LoadHeights and FillConstant. Extra pins from PinChunk or
// PinRect would remain and trip the destructor's assertion.
void CTerrainMapMgr::UnpinAll() {
    for (uint32_t cy = 0; cy < m_cache.chunkDims.y; ++cy)
        for (uint32_t cx = 0; cx < m_cache.chunkDims.x; ++cx)
            if (IsPinned({cx, cy}))
                UnpinChunk({cx, cy});
}

//============================================================================
// Terrain
//============================================================================

class CTerrain;

namespace {

// Guards the shared table and the reference counts of the terrains in it. As a function-local
// static it is built on first use, whatever the order of static initialisation.
CCritSect& SharedLock() {
    static CCritSect s_lock;
    return s_lock;
}
// Holds plain pointers that own no reference; Release removes an entry before its terrain is
// deleted.
TFArray<CTerrain*>& SharedTable() {
    static TFArray<CTerrain*> s_table;
    return s_table;
}

}  // namespace

// A reference-counted terrain that places the manager's heights in the world and answers queries
// on them. Server terrains loaded from a chunk are shared between maps by GUID; the others are
// private to their creator.
class CTerrain final : public ITerrainInternal {
public:
    CTerrain(const uint32_t guid[4], const TrnCoord& vertDims, const RectF& mapRect) : m_mgr(vertDims) {
        memcpy(m_guid, guid, sizeof(m_guid));
        m_vertDims = vertDims;
        m_chunkDims = {vertDims.x / MAP_CHUNK_SIZE, vertDims.y / MAP_CHUNK_SIZE};
        // Anchored at the map's top left corner and sized by the vertex dimensions, so the right
        // and bottom edges need not match the map rectangle.
        m_rect = RectF{mapRect.x0, mapRect.y1 - TRN_VERTEX_SPACING * vertDims.y,
                       mapRect.x0 + TRN_VERTEX_SPACING * vertDims.x, mapRect.y1};
    }
    ~CTerrain() override {
        // Runs before m_mgr is destroyed, whose destructor insists that no chunk is still pinned.
        if (m_pinnedAll)
            m_mgr.UnpinAll();
    }
    CTerrain(const CTerrain&) = delete;
    CTerrain& operator=(const CTerrain&) = delete;

    const uint32_t* Guid() const { return m_guid; }
    // Must be called before the terrain enters the shared table, because it decides whether AddRef
    // and Release take the lock.
    void SetShared() { m_shared = true; }
    void SetPinnedAll() { m_pinnedAll = true; }

    void AddRef() override {
        if (m_shared) {
            CCritSectLock lock(SharedLock());
            ++m_refs;
        } else {
            ++m_refs;
        }
    }
    void Release() override {
        if (m_shared) {
            CCritSectLock lock(SharedLock());
            // The count falls and the table entry goes under one lock. Otherwise TerrainFindShared
            // could hand out a terrain whose count has already reached zero.
            if (--m_refs)
                return;
            TFArray<CTerrain*>& table = SharedTable();
            for (uint32_t i = 0; i < table.Count(); ++i)
                if (table[i] == this) {
                    table.DeleteUnordered(i);
                    break;
                }
        } else if (--m_refs) {
            return;
        }
        // The lock is released by now, and the table no longer leads anyone here.
        MemDelete(this);
    }
    // Under the shared lock.
    void AddRefLocked() { ++m_refs; }

    float GetHeight(const Vec2& point) override {
        // The query's success is ignored, so a query that writes nothing gives 0.
        float height = 0.0f;
        HeightAt(point.x, point.y, &height);
        return height;
    }
    float GetHeightAt(const Vec3& point, uint32_t option) override {
        (void)option;
        return GetHeight(Vec2{point.x, point.y});
    }

    uint32_t GetChunkFlags(const TrnCoord& chunk) const override { return m_mgr.GetChunkFlags(chunk); }
    // The rectangle is half open, and its limits may reach one past the vertex dimensions to
    // include the far edge. The reader borrows the height cache, so the terrain must outlive it
    // and the chunks must stay pinned while it reads.
    void OpenReader(TrnHeightReader* reader, const TrnRect& rect) const override {
        ASSERTMSG(rect.x1 <= m_vertDims.x + 1, "rect.x1 <= m_dims.x + 1");
        ASSERTMSG(rect.y1 <= m_vertDims.y + 1, "rect.y1 <= m_dims.y + 1");
        ASSERTMSG(rect.x0 <= rect.x1, "rect.x0 <= rect.x1");
        ASSERTMSG(rect.y0 <= rect.y1, "rect.y0 <= rect.y1");
        *reader = {};
        reader->cache = &m_mgr.Cache();
        reader->x0 = rect.x0;
        reader->y0 = rect.y0;
        reader->x1 = rect.x1;
        reader->y1 = rect.y1;
        reader->Seek(rect.x0, rect.y0);
    }
    void OpenChunkReader(TrnChunkHeightReader* reader, const TrnCoord& chunk) const override {
        ASSERTMSG(chunk.x < m_chunkDims.x, "chunkCoord.x < m_gridDims.x");
        ASSERTMSG(chunk.y < m_chunkDims.y, "chunkCoord.y < m_gridDims.y");
        reader->cache = &m_mgr.Cache();
        reader->chunkX = chunk.x;
        reader->chunkY = chunk.y;
        reader->block = m_mgr.Cache().heights[chunk.y * m_chunkDims.x + chunk.x];
        reader->current = reader->block;
        // An unpinned chunk leaves all pointers null, and Skip then returns null at once.
        reader->rowEnd = reader->block ? reader->block + 34 : nullptr;
    }
    bool CircleQuery(float cx, float cy, float radius, float* height, Vec3* normal) const override {
        return TrnQueryCircle(m_mgr.Cache(), m_rect, cx, cy, radius, height, normal);
    }
    bool HeightAt(float x, float y, float* height) const override {
        return TrnQueryHeight(m_mgr.Cache(), m_rect, x, y, height);
    }
    // Goes from the position to the nearest vertex, from there to the tile layer, and uses the
    // layer to pick one of the chunk's surface indices. Positions off the terrain give 0.
    uint16_t GetSurfaceIndex(const Vec2& position) const override {
        TrnCoord vertex;
        if (!GetVertexCoord(position, &vertex))
            return 0;
        const uint32_t layer = m_mgr.GetTileLayer(vertex);
        const TrnCoord chunk{std::min(vertex.x / MAP_CHUNK_SIZE, m_chunkDims.x - 1),
                             std::min(vertex.y / MAP_CHUNK_SIZE, m_chunkDims.y - 1)};
        return m_mgr.GetSurfaceIndex(chunk, layer);
    }
    bool GetVertexCoord(const Vec2& position, TrnCoord* coord) const override {
        ASSERTMSG(coord, "coord");
        // Rounds to the nearest vertex, with rows counted down from the top edge. At a spacing of
        // 96 and a rectangle from 0 to 6144, position (100, 6044) gives vertex (1, 1).
        const float vx = std::nearbyint((position.x - m_rect.x0) / TRN_VERTEX_SPACING);
        const float vy = std::nearbyint((m_rect.y1 - position.y) / TRN_VERTEX_SPACING);
        // Written as a negated range test so that NaN fails too, and done before the casts, as
        // converting a negative or oversized float to unsigned is undefined. Positions that round
        // to the far edge are refused.
        if (!(vx >= 0.0f && vy >= 0.0f && vx < static_cast<float>(m_vertDims.x) &&
              vy < static_cast<float>(m_vertDims.y)))
            return false;
        *coord = {static_cast<uint32_t>(vx), static_cast<uint32_t>(vy)};
        return true;
    }
    bool RayCast(const Vec3& start, const Vec3& direction, float* length, float minDistance) const override {
        return TrnQueryRayCast(m_mgr.Cache(), m_rect, start, direction, length, minDistance);
    }
    bool SegmentCast(const Vec3& start, const Vec3& end, const Vec3& direction, float* t, float minT) const override {
        return TrnQuerySegmentCast(m_mgr.Cache(), m_rect, start, end, direction, t, minT);
    }
    bool SegmentCastPoints(const Vec3& start, const Vec3& end, float* t) const override {
        return TrnQuerySegmentCastPoints(m_mgr.Cache(), m_rect, start, end, t);
    }
    // The limits are exclusive and include the far edge: 64 x 64 gives 0 to 65, the largest
    // rectangle OpenReader accepts.
    TrnRect GetVertexRect() const override { return {0, 0, m_vertDims.x + 1, m_vertDims.y + 1}; }
    TrnCoord GetVertexDims() const override { return m_vertDims; }
    TrnCoord GetChunkDims() const override { return m_chunkDims; }
    CTerrainMapMgr* GetMapMgr() override { return &m_mgr; }
    RectF GetRect() const override { return m_rect; }

private:
    // The creator holds the first reference.
    uint32_t m_refs = 1;
    uint32_t m_guid[4];
    bool m_shared = false;
    // Set when loading left one pin on each chunk. With block files it stays false, and chunks are
    // pinned and unpinned by their users.
    bool m_pinnedAll = false;
    TrnCoord m_vertDims;
    TrnCoord m_chunkDims;
    RectF m_rect;
    CTerrainMapMgr m_mgr;
};

namespace {

// The product is taken in 64 bits so that it cannot wrap. Zero passes as a dimension.
bool DimsValid(uint32_t width, uint32_t height) {
    return width <= TRN_DIMS_MAX && height <= TRN_DIMS_MAX && width % MAP_CHUNK_SIZE == 0 &&
           height % MAP_CHUNK_SIZE == 0 && static_cast<uint64_t>(width) * height <= TRN_VERTS_MAX;
}

bool LoadChunkTable(CTerrainMapMgr* mgr, uint32_t chunks, const PackArray<TrnChunkData>& array) {
    // No table is valid; lookups then report surface 0 and flags 0.
    if (!array.count)
        return true;
    if (array.count != chunks) {
        LogPrintf(LOG_ERROR, "Terrain: the chunk table holds %u chunks where %u belong", array.count, chunks);
        return false;
    }
    TFArray<CTerrainMapMgr::ChunkEntry>& table = mgr->ChunkTable();
    table.SetCount(chunks);
    for (uint32_t i = 0; i < chunks; ++i) {
        TrnChunkData chunk;
        memcpy(&chunk, &array.data[i], sizeof(chunk));
        CTerrainMapMgr::ChunkEntry& entry = table[i];
        // Bit 0 is stored inverted, bits 1 to 3 are kept and the rest are dropped. A file value of
        // 0 becomes 1, 3 becomes 2 and 4 becomes 5.
        entry.flags = ((chunk.chunkFlags & 1) ? 0 : 1) | (chunk.chunkFlags & 0xE);
        for (uint16_t& surface : entry.surface)
            surface = 0;
        if (chunk.surfaceIndexArray.count == MAP_TILE_LAYERS) {
            memcpy(entry.surface, chunk.surfaceIndexArray.data, sizeof(entry.surface));
        } else if (chunk.surfaceIndexArray.count) {
            // A chunk may list no surfaces, which leaves zeros, but a partial list is an error.
            LogPrintf(LOG_ERROR, "Terrain: chunk %u holds %u surface indices", i, chunk.surfaceIndexArray.count);
            // Emptied so that lookups do not see a half-filled table.
            table.SetCount(0);
            return false;
        }
    }
    return true;
}

}  // namespace

// Looks a terrain up by GUID. The reference is added under the lock that found it, and the caller
// must release it.
ITerrainInternal* TerrainFindShared(const uint32_t guid[4]) {
    CCritSectLock lock(SharedLock());
    TFArray<CTerrain*>& table = SharedTable();
    for (uint32_t i = 0; i < table.Count(); ++i)
        if (!memcmp(table[i]->Guid(), guid, 4 * sizeof(uint32_t))) {
            table[i]->AddRefLocked();
            return table[i];
        }
    return nullptr;
}

// Builds a terrain from the locked chunk, or returns null with a logged reason. Heights, tile
// flags and the chunk table are all copied, so the chunk can be unlocked as soon as this returns.
ITerrainInternal* TerrainCreateFromChunk(const void* chunk, uint32_t bytes, const uint32_t guid[4], uint32_t mapType,
                                         const RectF& mapRect, IBlockContextTool* blocks, uint32_t usingBlocks) {
    TrnTerrainData data;
    if (!chunk || bytes < sizeof(data)) {
        LogPrintf(LOG_ERROR, "Terrain: the \"trn\" chunk is too short");
        return nullptr;
    }
    memcpy(&data, chunk, sizeof(data));
    const uint32_t width = data.dims[0];
    const uint32_t height = data.dims[1];
    // NaN needs its own test because it compares false with 0.
    if (!DimsValid(width, height) || data.swapDistance < 0.0f || std::isnan(data.swapDistance)) {
        LogPrintf(LOG_ERROR, "Terrain: the \"trn\" chunk's dimensions %u x %u are not usable", width, height);
        return nullptr;
    }
    auto* terrain = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CTerrain)(guid, TrnCoord{width, height}, mapRect);
    CTerrainMapMgr* mgr = terrain->GetMapMgr();
    mgr->SetBlockContext(blocks, usingBlocks);
    const uint32_t chunks = (width / MAP_CHUNK_SIZE) * (height / MAP_CHUNK_SIZE);
    bool ok = true;
    // Embedded heights are loaded and pinned at once. With block files, nothing is read until a
    // chunk is pinned.
    if (!mgr->UsesBlocks()) {
        ok = mgr->LoadHeights(data.heightMapArray.count, data.heightMapArray.data);
        if (ok)
            terrain->SetPinnedAll();
    }
    ok = ok && mgr->LoadTileFlags(data.tileFlagArray.count, data.tileFlagArray.data) &&
         LoadChunkTable(mgr, chunks, data.chunkArray);
    if (!ok) {
        // The terrain is not shared yet, so this drops the sole reference and the destructor gives
        // back any pins.
        terrain->Release();
        return nullptr;
    }
    // Shared only after loading has succeeded, so other maps never find an incomplete terrain. The
    // GUID must not be in the table yet; CreateTerrain looks there first.
    if (mapType == MAP_TYPE_SERVER) {
        CCritSectLock lock(SharedLock());
        TFArray<CTerrain*>& table = SharedTable();
        for (uint32_t i = 0; i < table.Count(); ++i)
            ASSERTMSG(memcmp(table[i]->Guid(), guid, 4 * sizeof(uint32_t)), "!found");
        terrain->SetShared();
        table.Add(terrain);
    }
    return terrain;
}

// Turns a map extent into a vertex count rounded up to whole chunks. At a spacing of 96 and a
// chunk size of 32, an extent of 3200 rounds to 33 vertices and then up to 64.
uint32_t TerrainNewMapDim(float extent) {
    const float vertices = std::nearbyint(extent / TRN_VERTEX_SPACING);
    // Handled before the cast: NaN and negative extents give 0, and oversized ones give a value
    // just above the limit, which the caller rejects.
    if (!(vertices >= 0.0f) || vertices > static_cast<float>(TRN_DIMS_MAX))
        return vertices > 0.0f ? TRN_DIMS_MAX + 1 : 0;
    uint32_t dim = static_cast<uint32_t>(vertices);
    dim = (dim + MAP_CHUNK_SIZE - 1) / MAP_CHUNK_SIZE * MAP_CHUNK_SIZE;
    // A map without extent still gets two chunks in this direction.
    return dim ? dim : 2 * MAP_CHUNK_SIZE;
}

// Makes a terrain of one height sized to the map rectangle. The negated comparisons also catch NaN
// edges. It has no tile flags or chunk table and is not entered in the shared table, even for a
// server map.
ITerrainInternal* TerrainCreateFlat(const uint32_t guid[4], const RectF& mapRect, IBlockContextTool* blocks,
                                    uint32_t usingBlocks) {
    // The map rectangle comes from the map file.
    if (!(mapRect.x1 - mapRect.x0 >= 0) || !(mapRect.y1 - mapRect.y0 >= 0)) {
        LogPrintf(LOG_ERROR, "Terrain: the map rectangle is inverted or not a number");
        return nullptr;
    }
    const uint32_t width = TerrainNewMapDim(mapRect.x1 - mapRect.x0);
    const uint32_t height = TerrainNewMapDim(mapRect.y1 - mapRect.y0);
    if (width > TRN_DIMS_MAX || height > TRN_DIMS_MAX || static_cast<uint64_t>(width) * height > TRN_VERTS_MAX) {
        LogPrintf(LOG_ERROR, "Terrain: the map is too large for a terrain");
        return nullptr;
    }
    auto* terrain = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CTerrain)(guid, TrnCoord{width, height}, mapRect);
    terrain->GetMapMgr()->SetBlockContext(blocks, usingBlocks);
    terrain->GetMapMgr()->FillConstant(TRN_NEW_MAP_HEIGHT);
    // FillConstant left one pin on each chunk, and this makes the destructor return them.
    terrain->SetPinnedAll();
    return terrain;
}

//============================================================================
// Module
//============================================================================

namespace {

IMapModule* CreateTerrain(CMap* map, const MapCreateParams*, NPackFile::CPackFile* packfile) {
    static const uint32_t s_noGuid[4] = {};
    const uint32_t* guid = map->GetGuid();
    // The constructor copies the GUID from this pointer, so it must not be null.
    if (!guid)
        guid = s_noGuid;
    const MapParamsRecord* params = map->GetParams();
    // Without parameters the empty rectangle leads to a flat terrain of two by two chunks.
    const RectF mapRect = params ? params->rect : RectF{0, 0, 0, 0};
    auto* blocks = map->Module<IBlockContextTool>(MAP_MODULE_BLOCK);
    const uint32_t usingBlocks = blocks && blocks->UsesBlockFiles() ? 1 : 0;
    if (!packfile)
        return TerrainCreateFlat(guid, mapRect, blocks, usingBlocks);
    if (map->GetMapType() == MAP_TYPE_SERVER) {
        if (ITerrainInternal* shared = TerrainFindShared(guid)) {
            // The shared terrain already has its data, so this map's own copy of the chunk is
            // dropped unread.
            packfile->RemoveChunk(MAP_CHUNK_TERRAIN);
            return shared;
        }
    }
    uint32_t bytes = 0;
    const void* chunk = packfile->LockChunk(MAP_CHUNK_TERRAIN, TRN_CHUNK_VERSION, &bytes);
    if (!chunk) {
        // A map without terrain data gets the flat terrain of a new map.
        return TerrainCreateFlat(guid, mapRect, blocks, usingBlocks);
    }
    ITerrainInternal* terrain =
        TerrainCreateFromChunk(chunk, bytes, guid, map->GetMapType(), mapRect, blocks, usingBlocks);
    // Reached on success and failure alike; a failed load goes on to return null.
    packfile->UnlockChunk(MAP_CHUNK_TERRAIN);
    // The terrain client (maps of types 0 and 1) reads the chunk's materials
    // after this module; only a server map drops the chunk here.
    if (map->GetMapType() == MAP_TYPE_SERVER)
        packfile->RemoveChunk(MAP_CHUNK_TERRAIN);
    return terrain;
}

void DestroyTerrain(IMapModule* module) {
    // Gives up this map's reference only, so a shared terrain lives on while other maps use it.
    if (module)
        static_cast<ITerrainInternal*>(module)->Release();
}

}  // namespace

const MapModuleInfo* TerrainModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_TERRAIN,
        u"Terrain",
        0x7,
        {MapModuleBit(1) | MapModuleBit(14), MapModuleBit(1) | MapModuleBit(14), MapModuleBit(14)},
        CreateTerrain,
        DestroyTerrain,
        MapModuleExportChunk<MAP_CHUNK_TERRAIN>,
    };
    return &s_info;
}

}  // namespace NMap
