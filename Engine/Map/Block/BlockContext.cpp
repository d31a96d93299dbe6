// The blocks module: one record per block, each holding the block's packfile
// while it is pinned or inside the streamed window.

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"
#include "Engine/Map/Block/Block.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Format/MapLayouts.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Services/Asset/Asset.h"
#include "Services/File3/File.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NMap {

namespace {

constexpr uint32_t BLOCK_VERSION = 0;
constexpr uint32_t BLOCK_PATH_CHARS = 260;
// More blocks than this on a side means a damaged map rectangle.
constexpr uint32_t BLOCK_DIMS_MAX = 4096;

// Set on records named after the map file: such a block keeps its data after the last unpin, until
// the context is destroyed.
constexpr uint32_t RECORD_FROM_FILE_NAME = 1u << 0;
constexpr uint32_t RECORD_REQUESTED = 1u << 1;

bool s_verbose = false;

struct __attribute__((packed)) PackMapBlockRecordData {
    const wchar* filename;
};
struct __attribute__((packed)) PackMapBlockData {
    uint32_t blockDims[2];
    PackArray<PackMapBlockRecordData> blockRecordArray;
};

// A path of the chunk with forward slashes.
void CopyChunkString(wchar* dst, const wchar* src, uint32_t dstChars) {
    const uint32_t chars = NPackFile::PackCopyString(src, dst, dstChars);
    std::replace(dst, dst + chars, u'\\', u'/');
}

// One block of the map. Its data is held by pins, by the window flag or by the file-name flag, and
// goes when none of them is left. A pinned block has its data: the first Pin runs FinishLoad
// before it returns, and neither Unpin nor WindowRelease unloads while pins remain.
class CBlockRecord final : public IBlock {
public:
    CBlockRecord(uint32_t flags, uint32_t mapType, uint32_t fileMode, const BlockCoord& coord, const wchar* name)
        : m_flags(flags), m_mapType(mapType), m_fileMode(fileMode), m_coord(coord) {
        StrCopy(m_fileName, name, BLOCK_PATH_CHARS);
    }
    ~CBlockRecord() {
        ASSERTMSG(!m_pinCount, "!m_pinCount");
        Unload();
    }
    CBlockRecord(const CBlockRecord&) = delete;
    CBlockRecord& operator=(const CBlockRecord&) = delete;

    bool IsLoaded() const override { return m_data != nullptr; }
    NPackFile::CPackFile* GetPackFile() const override { return m_data; }
    void Unpin() override {
        ASSERTMSG(m_pinCount > 0, "m_pinCount > 0");
        --m_pinCount;
        if (s_verbose)
            LogPrintf(LOG_DEBUG, "Unpinned block [%u, %u] (count = %u)", m_coord.x, m_coord.y, m_pinCount);
        // Releasing the data ends the packfile pointers taken from this block; the record itself
        // stays and can be pinned again.
        if (!m_pinCount && !(m_flags & (RECORD_FROM_FILE_NAME | RECORD_REQUESTED)))
            Unload();
    }

    void Pin() {
        // Only the first pin loads. If the window has already started a read, StartRead leaves
        // that handle alone and FinishLoad takes its contents now instead of waiting for PollRead.
        if (!m_pinCount++ && !m_data) {
            StartRead();
            FinishLoad();
        }
        if (s_verbose)
            LogPrintf(LOG_DEBUG, "Pinned block [%u, %u] (count = %u)", m_coord.x, m_coord.y, m_pinCount);
    }
    void WindowRequest() {
        m_flags |= RECORD_REQUESTED;
        if (m_data)
            return;
        StartRead();
        // No handle means that the open failed, now or on an earlier try. There is nothing to poll
        // for, so the block becomes loaded and empty at once; with a handle, PollRead finishes the
        // load later.
        if (!m_handle)
            FinishLoad();
    }
    void WindowRelease() {
        m_flags &= ~RECORD_REQUESTED;
        if (!m_pinCount)
            Unload();
    }
    void PollRead() {
        if (m_handle && FileIsReady(m_handle, 1, nullptr))
            FinishLoad();
    }
    bool IsRequested() const { return (m_flags & RECORD_REQUESTED) != 0; }
    uint32_t GetOpenError() const { return m_openError; }

private:
    void StartRead() {
        // An open handle is not opened twice, and a failed open is remembered for the life of the
        // record: later pins and requests get an empty block without touching the file again.
        if (m_handle || m_openError)
            return;
        wchar path[BLOCK_PATH_CHARS];
        ArtRootPath(m_fileName, BLOCK_PATH_CHARS, path);
        uint32_t error = 0;
        m_handle = FileOpen(path, FILE_OPEN_READ, &error);
        if (!m_handle)
            m_openError = error ? error : 1;
    }
    // Turns the open handle, if there is one, into m_data. A missing file, a failed read, a file
    // of another map or a null from PackFileFromMemory all end in a new empty packfile, so a block
    // that failed to read still counts as loaded and is reported like the others.
    void FinishLoad() {
        ASSERT(!m_data);
        if (m_handle) {
            uint32_t bytes = 0;
            const void* contents = FileReadAll(m_handle, &bytes);
            const uint32_t type = contents ? PackFileGetType(bytes, contents) : 0;
            const uint32_t fileMapType = MapTypeFromFileType(type);
            // The file needs a non-zero type, map type 0 or that of this map, and the map's file
            // mode. With file mode 1, a block file of project 0 is refused even when its map type
            // fits.
            if (type && (fileMapType == 0 || fileMapType == m_mapType) &&
                BlockProjectFromFileType(type) == m_fileMode)
                m_data = PackFileFromMemory(0, bytes, contents);
            else
                LogPrintf(LOG_ERROR, u"Block: \"%s\" is not a block file of this map; the block stays empty",
                          m_fileName);
            FileReleaseData(m_handle, contents);
            HandleRelease(m_handle);
            m_handle = nullptr;
        }
        if (!m_data)
            m_data = PackFileCreate(BlockPackfileTypeOf(m_mapType < MAP_TYPES ? m_mapType : 0, m_fileMode));
        if (s_verbose)
            LogPrintf(LOG_DEBUG, "Loaded block [%u, %u]", m_coord.x, m_coord.y);
    }
    void Unload() {
        if (m_handle) {
            HandleRelease(m_handle);
            m_handle = nullptr;
        }
        if (m_data) {
            m_data->Release();
            m_data = nullptr;
            if (s_verbose)
                LogPrintf(LOG_DEBUG, "Unloaded block [%u, %u]", m_coord.x, m_coord.y);
        }
    }

    uint32_t m_flags;
    uint32_t m_mapType;
    uint32_t m_fileMode;
    uint32_t m_openError = 0;
    File::CFileHandle* m_handle = nullptr;
    uint32_t m_pinCount = 0;
    NPackFile::CPackFile* m_data = nullptr;
    BlockCoord m_coord;
    wchar m_fileName[BLOCK_PATH_CHARS];
};

// Counts the blocks that cover an extent: 40000 units give 3.26, so 4 blocks. The negated test
// also sends NaN to 0. An oversized extent gives BLOCK_DIMS_MAX + 1, which the constructor takes
// as too large; the cap precedes the cast because converting a float that does not fit is
// undefined.
uint32_t BlockCount(float extent) {
    if (!(extent > 0.0f))
        return 0;
    const float count = std::ceil(extent / BLOCK_DIMS);
    return count > static_cast<float>(BLOCK_DIMS_MAX) ? BLOCK_DIMS_MAX + 1 : static_cast<uint32_t>(count);
}

// Block counts of outside rectangles: NaN and negatives give 0, huge values
// a count past every block.
uint32_t ClampFloor(float value) {
    if (!(value > 0.0f))
        return 0;
    return value >= static_cast<float>(BLOCK_DIMS_MAX) ? BLOCK_DIMS_MAX + 1 : static_cast<uint32_t>(std::floor(value));
}

// Owns one record per block. The records come either from the map's chunk, which turns streaming
// on, or from the map's file name, which leaves loading to pins alone. With file mode 0 neither
// happens, and the context has dimensions but no records.
class CBlockContext final : public IBlockContextTool {
public:
    CBlockContext(uint32_t mapType, uint32_t fileMode, const RectF& mapRect)
        : m_mapType(mapType), m_fileMode(fileMode), m_mapRect(mapRect) {
        m_dims = {BlockCount(mapRect.x1 - mapRect.x0), BlockCount(mapRect.y1 - mapRect.y0)};
        if (m_dims.x > BLOCK_DIMS_MAX || m_dims.y > BLOCK_DIMS_MAX) {
            LogPrintf(LOG_ERROR, "Block: the map rectangle is too large for blocks; the map has none");
            m_dims = {0, 0};
        }
        m_pending.SetGrowStep(32);
        m_records.SetGrowStep(64);
        m_listeners.SetGrowStep(64);
    }
    ~CBlockContext() override {
        ASSERTMSG(!m_listeners.Count(), "!m_listeners.Count()");
        for (uint32_t i = 0; i < m_records.Count(); ++i)
            MemDelete(m_records[i]);
    }
    CBlockContext(const CBlockContext&) = delete;
    CBlockContext& operator=(const CBlockContext&) = delete;

    // For maps/test.map, block (1, 0) gets the name maps/test/Blocks/test_block_0001_0000.ablock.
    // Nothing is opened here, so a missing file shows up only when the block is first pinned.
    void BuildFromFileName(const wchar* mapFile) {
        wchar directory[BLOCK_PATH_CHARS];
        wchar base[BLOCK_PATH_CHARS];
        PathGetDirectory(directory, mapFile, BLOCK_PATH_CHARS);
        PathGetFileName(base, mapFile, BLOCK_PATH_CHARS);
        *const_cast<wchar*>(PathFindExtension(base)) = 0;
        wchar blocks[BLOCK_PATH_CHARS];
        PathAppend(blocks, directory, base, BLOCK_PATH_CHARS);
        PathAppend(blocks, blocks, u"Blocks", BLOCK_PATH_CHARS);
        for (uint32_t y = 0; y < m_dims.y; ++y) {
            for (uint32_t x = 0; x < m_dims.x; ++x) {
                wchar name[BLOCK_PATH_CHARS];
                StrPrintf(name, BLOCK_PATH_CHARS, u"%s_block_%04u_%04u.ablock", base, x, y);
                wchar path[BLOCK_PATH_CHARS];
                PathAppend(path, blocks, name, BLOCK_PATH_CHARS);
                ArtRootStrip(path, BLOCK_PATH_CHARS, path);
                AddRecord(RECORD_FROM_FILE_NAME, {x, y}, path);
            }
        }
    }

    // False (logged) when the chunk's table does not fit its dimensions.
    bool BuildFromChunk(const PackMapBlockData& chunk) {
        const uint32_t dx = chunk.blockDims[0];
        const uint32_t dy = chunk.blockDims[1];
        const uint32_t count = chunk.blockRecordArray.count;
        // The limits are tested first so that the product cannot overflow: 4096 * 4096 still fits
        // 32 bits. A table of 4 records for 3 x 2 blocks is refused here, before m_dims or
        // m_records change, which lets the caller fall back to file names with the dimensions of
        // the map rectangle.
        if (dx > BLOCK_DIMS_MAX || dy > BLOCK_DIMS_MAX || dx * dy != count) {
            LogPrintf(LOG_ERROR, "Block: the \"bloc\" chunk holds %u records for %u x %u blocks", count, dx, dy);
            return false;
        }
        m_dims = {dx, dy};
        for (uint32_t y = 0; y < dy; ++y) {
            for (uint32_t x = 0; x < dx; ++x) {
                PackMapBlockRecordData record;
                memcpy(&record, &chunk.blockRecordArray.data[x + y * dx], sizeof(record));
                wchar name[BLOCK_PATH_CHARS];
                CopyChunkString(name, record.filename, BLOCK_PATH_CHARS);
                AddRecord(0, {x, y}, name);
            }
        }
        m_streaming = 1;
        return true;
    }

    bool IsStreaming() const override { return m_streaming != 0; }
    bool UsesBlockFiles() const override { return m_fileMode != 0 && m_records.Count() != 0; }
    uint32_t GetPendingCount() const override { return m_pending.Count(); }

    void Poll() override {
        for (uint32_t y = m_window.y0; y < m_window.y1; ++y)
            for (uint32_t x = m_window.x0; x < m_window.x1; ++x)
                Record({x, y})->PollRead();
        for (uint32_t i = 0; i < m_pending.Count();) {
            const BlockCoord coord = m_pending[i];
            CBlockRecord* record = Record(coord);
            if (!record->IsRequested()) {
                m_pending.DeleteUnordered(i);
            } else if (record->IsLoaded()) {
                // The entry is removed before the listeners run, so GetPendingCount no longer
                // includes the block they hear about. The index stays put because another entry
                // may now fill this slot.
                m_pending.DeleteUnordered(i);
                for (uint32_t l = 0; l < m_listeners.Count(); ++l)
                    m_listeners[l]->OnBlockLoaded(coord);
            } else {
                ++i;
            }
        }
    }

    // Moves the window to the focus. New blocks are requested before old ones are released, and
    // since Poll runs last, listeners hear the unloads of a move before its loads. Blocks in both
    // windows are left alone.
    void Update(const Vec3& focus) override {
        if (!m_streaming)
            return;
        BlockRange next;
        // With the map's corner at 0 and the focus at x = 100, the start is (100 - 24576) / 12288
        // = -1.99, raised to 0, and the end is 24676 / 12288 = 2.01, rounded up to 3: blocks 0 to
        // 2. A NaN focus gives 0 for both and so an empty window.
        next.x0 = ClampFloor(((focus.x - BLOCK_WINDOW_REACH) - m_mapRect.x0) / BLOCK_DIMS);
        next.y0 = ClampFloor(((focus.y - BLOCK_WINDOW_REACH) - m_mapRect.y0) / BLOCK_DIMS);
        next.x1 = CeilTo(((focus.x + BLOCK_WINDOW_REACH) - m_mapRect.x0) / BLOCK_DIMS, m_dims.x);
        next.y1 = CeilTo(((focus.y + BLOCK_WINDOW_REACH) - m_mapRect.y0) / BLOCK_DIMS, m_dims.y);
        // A focus far beyond the maximum edge would start past the last block. Pulling the start
        // back to the end makes an empty range, so the loops below and in Poll stay inside
        // m_records.
        if (next.x0 > next.x1)
            next.x0 = next.x1;
        if (next.y0 > next.y1)
            next.y0 = next.y1;
        if (!(next == m_window)) {
            const BlockRange old = m_window;
            for (uint32_t y = next.y0; y < next.y1; ++y)
                for (uint32_t x = next.x0; x < next.x1; ++x)
                    if (!Inside(old, x, y)) {
                        Record({x, y})->WindowRequest();
                        m_pending.Add({x, y});
                    }
            for (uint32_t y = old.y0; y < old.y1; ++y)
                for (uint32_t x = old.x0; x < old.x1; ++x)
                    if (!Inside(next, x, y))
                        Leave({x, y});
            m_window = next;
        }
        Poll();
    }

    IBlock* PinBlock(const BlockCoord& coord) override {
        CheckCoord(coord);
        CBlockRecord* record = Record(coord);
        record->Pin();
        return record;
    }
    void UnpinBlock(const BlockCoord& coord) override {
        CheckCoord(coord);
        Record(coord)->Unpin();
    }
    const BlockCoord* GetBlockDims() const override { return &m_dims; }
    void GetBlockRect(RectF* out, const BlockCoord& coord) const override {
        *out = RectF{coord.x * BLOCK_DIMS, coord.y * BLOCK_DIMS, (coord.x + 1) * BLOCK_DIMS,
                     (coord.y + 1) * BLOCK_DIMS};
    }
    // Here x1 and y1 name the last block itself, unlike the exclusive ends that GetBlockRange
    // returns: (0, 0) to (1, 0) gives a rectangle of 24576 by 12288 units.
    void GetBlockRangeRect(RectF* out, const BlockRange& range) const override {
        *out = RectF{range.x0 * BLOCK_DIMS, range.y0 * BLOCK_DIMS, (range.x1 + 1) * BLOCK_DIMS,
                     (range.y1 + 1) * BLOCK_DIMS};
    }
    void GetBlockCoord(BlockCoord* out, const Vec2& position) const override {
        ASSERTMSG(position.x >= m_mapRect.x0 && position.x <= m_mapRect.x1 && position.y >= m_mapRect.y0 &&
                      position.y <= m_mapRect.y1,
                  "RectContainsPointInclusive(mapRect, mapPos)");
        *out = {ClampFloor((position.x - m_mapRect.x0) / BLOCK_DIMS),
                ClampFloor((position.y - m_mapRect.y0) / BLOCK_DIMS)};
    }
    // Clips the rectangle to the map, then rounds the start down and the end up. On a map that
    // starts at x = -20000, a rectangle from -30000 to -7000 is cut to 0 to 13000 units and gives
    // 0 and 2, that is blocks 0 and 1. For a NaN edge, fmax and fmin return the map's edge.
    void GetBlockRange(BlockRange* out, const RectF& rect) const override {
        const float x0 = std::fmax(rect.x0, m_mapRect.x0);
        const float y0 = std::fmax(rect.y0, m_mapRect.y0);
        const float x1 = std::fmin(rect.x1, m_mapRect.x1);
        const float y1 = std::fmin(rect.y1, m_mapRect.y1);
        *out = {ClampFloor((x0 - m_mapRect.x0) / BLOCK_DIMS), ClampFloor((y0 - m_mapRect.y0) / BLOCK_DIMS),
                CeilTo((x1 - m_mapRect.x0) / BLOCK_DIMS, 0xFFFFFFFFu),
                CeilTo((y1 - m_mapRect.y0) / BLOCK_DIMS, 0xFFFFFFFFu)};
    }
    void AddListener(IBlockNotify* listener) override {
        for (uint32_t i = 0; i < m_listeners.Count(); ++i)
            ASSERTMSG(m_listeners[i] != listener, "m_listeners.IndexOf(listener) == (unsigned)-1");
        m_listeners.Add(listener);
    }
    void RemoveListener(IBlockNotify* listener) override {
        uint32_t index = 0;
        while (index < m_listeners.Count() && m_listeners[index] != listener)
            ++index;
        ASSERTMSG(index < m_listeners.Count(), "listenerIndex < m_listeners.Count()");
        m_listeners.DeleteUnordered(index);
    }

private:
    static uint32_t CeilTo(float value, uint32_t limit) {
        if (!(value > 0.0f))
            return 0;
        const float c = std::ceil(value);
        if (c >= static_cast<float>(BLOCK_DIMS_MAX))
            return std::min(limit, BLOCK_DIMS_MAX + 1);
        return c >= static_cast<float>(limit) ? limit : static_cast<uint32_t>(c);
    }
    static bool Inside(const BlockRange& range, uint32_t x, uint32_t y) {
        return x >= range.x0 && x < range.x1 && y >= range.y0 && y < range.y1;
    }
    void CheckCoord(const BlockCoord& coord) const {
        ASSERTMSG(coord.x < m_dims.x, "blockCoord.x < m_blockDims.x");
        ASSERTMSG(coord.y < m_dims.y, "blockCoord.y < m_blockDims.y");
    }
    CBlockRecord* Record(const BlockCoord& coord) const { return m_records[coord.x + coord.y * m_dims.x]; }
    // Calls must come row by row with x fastest, because Record finds a record by its place. The
    // context owns the record until its destructor.
    void AddRecord(uint32_t flags, const BlockCoord& coord, const wchar* name) {
        m_records.Add(MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CBlockRecord)(flags, m_mapType, m_fileMode,
                                                                                  coord, name));
    }
    // A block leaves the window: one still pending goes quietly.
    void Leave(const BlockCoord& coord) {
        uint32_t i = 0;
        while (i < m_pending.Count() && !(m_pending[i] == coord))
            ++i;
        if (i < m_pending.Count()) {
            m_pending.DeleteUnordered(i);
        } else {
            for (uint32_t l = 0; l < m_listeners.Count(); ++l)
                m_listeners[l]->OnBlockUnloaded(coord);
        }
        // The release follows the calls above, so a listener can still read the packfile inside
        // OnBlockUnloaded. Pins may keep the data beyond this point.
        Record(coord)->WindowRelease();
    }

    uint32_t m_streaming = 0;
    uint32_t m_mapType;
    uint32_t m_fileMode;
    RectF m_mapRect;
    BlockRange m_window = {0, 0, 0, 0};
    BlockCoord m_dims;
    // Blocks of the window whose load has not been reported yet, in no fixed order.
    TFArray<BlockCoord> m_pending;
    TFArray<CBlockRecord*> m_records;
    TFArray<IBlockNotify*> m_listeners;
};

IMapModule* CreateBlock(CMap* map, const MapCreateParams* params, NPackFile::CPackFile* packfile) {
    const MapParamsRecord* mapParams = map->GetParams();
    const RectF rect = mapParams ? mapParams->rect : RectF{0, 0, 0, 0};
    auto* context =
        MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CBlockContext)(map->GetMapType(), map->GetFileMode(), rect);
    if (map->GetFileMode() == 0)
        return context;
    if (packfile && (params->flags & MAP_CREATE_BLOCKS_FROM_PACKFILE)) {
        uint32_t bytes = 0;
        const auto* chunk = static_cast<const PackMapBlockData*>(packfile->LockChunk(MAP_CHUNK_BLOCK, BLOCK_VERSION,
                                                                                      &bytes));
        if (chunk) {
            PackMapBlockData record{};
            // A chunk too short for the header is not copied. The chunk stays locked until
            // BuildFromChunk is done, because the array in the copy still refers to the chunk's
            // data.
            const bool ok = bytes >= sizeof(record) && (memcpy(&record, chunk, sizeof(record)), true) &&
                            context->BuildFromChunk(record);
            packfile->UnlockChunk(MAP_CHUNK_BLOCK);
            if (ok)
                return context;
        }
    }
    // Reached without the create flag, without the chunk or when the chunk was refused; the map
    // then does not stream.
    context->BuildFromFileName(map->GetName());
    return context;
}

// A source without the chunk counts as success with nothing written. A chunk that cannot be
// locked, or for which WriteChunk returns 0, gives 0.
uint32_t ExportBlock(NPackFile::CPackFile* source, NPackFile::CPackFile* target) {
    if (source->GetChunkVersion(MAP_CHUNK_BLOCK) < 0)
        return 1;
    void* root = source->LockChunk(MAP_CHUNK_BLOCK, BLOCK_VERSION, nullptr);
    if (!root)
        return 0;
    const uint32_t written = target->WriteChunk(MAP_CHUNK_BLOCK, BLOCK_VERSION, Layout::PackMapBlock, root);
    source->UnlockChunk(MAP_CHUNK_BLOCK);
    return written ? 1 : 0;
}

}  // namespace

void BlockSetVerbose(bool verbose) {
    s_verbose = verbose;
}

const MapModuleInfo* BlockModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_BLOCK,
        u"Block",
        0x7,
        {MapModuleBit(14), MapModuleBit(14), MapModuleBit(14)},
        CreateBlock,
        MapModuleDestroyDefault,
        ExportBlock,
    };
    return &s_info;
}

}  // namespace NMap
