/*
 * Converts a loaded model packfile's chunks to their newest versions and hands out kit vertex
 * layouts by vertex format. The filter table is built from ModelPackVersions on the first request
 * and then kept. ModelPackfileFilterAt checks the version of each chunk in that table before
 * ApplyFilters runs, with one context whose failed mark decides whether the chunks stay or are
 * removed. The layout cache works apart from this: it looks a format up under its lock, builds it
 * with ModelGrannyVertexTypeFromFvf if it is new, and returns a pointer that stays good until
 * exit.
 */
#include "Engine/Model/ModelFileFormat.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelPackUpgrade.h"

#include <mutex>

namespace NModel {

namespace {

// The client's table, in this order: the upgrades of earlier entries write
// chunks of later ones.
const uint32_t FILTER_CHUNKS[] = {MODEL_CHUNK_MODL, MODEL_CHUNK_ANIM, MODEL_CHUNK_COLL, MODEL_CHUNK_TOOL,
                                  MODEL_CHUNK_ROOT, MODEL_CHUNK_GAME, MODEL_CHUNK_SKEL, MODEL_CHUNK_PRPS};
constexpr uint32_t FILTER_COUNT = sizeof(FILTER_CHUNKS) / sizeof(FILTER_CHUNKS[0]);

struct FilterTable {
    TFArray<PackFilterVersion> versions[FILTER_COUNT];
    PackFilterRow rows[FILTER_COUNT];

    FilterTable() {
        for (uint32_t i = 0; i < FILTER_COUNT; ++i) {
            uint32_t count = 0;
            const ModelPackVersion* list = ModelPackVersions(FILTER_CHUNKS[i], &count);
            for (uint32_t v = 0; v < count; ++v)
                versions[i].Add({list[v].root, list[v].upgrade ? ModelPackUpgradeFor(FILTER_CHUNKS[i], v) : nullptr,
                                 list[v].skip ? 1u : 0u});
            // Ptr() is taken only after the list is complete, since a growing array may move its
            // storage. The row points into versions, so the table has to stay where it was built.
            rows[i] = {FILTER_CHUNKS[i], count, versions[i].Ptr()};
        }
    }
};

const FilterTable& Filters() {
    static const FilterTable s_table;
    return s_table;
}

// Takes the low byte first: 0x4C444F4D gives MODL.
char* ChunkName(uint32_t id, char (&text)[5]) {
    for (uint32_t i = 0; i < 4; ++i)
        text[i] = static_cast<char>(id >> (8 * i));
    text[4] = 0;
    return text;
}

}  // namespace

const PackFilterRow* ModelFileFilterRows(uint32_t* count) {
    *count = FILTER_COUNT;
    return Filters().rows;
}

uint32_t ModelPackfileFilter(NPackFile::IPackFile* packfile) {
    return ModelPackfileFilterAt(packfile, 0);
}

uint32_t ModelPackfileFilterAt(NPackFile::IPackFile* packfile, uint32_t depth) {
    uint32_t count = 0;
    const PackFilterRow* rows = ModelFileFilterRows(&count);
    ModelPackFilterContext context;
    context.packfile = packfile;
    context.depth = depth;
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t version = packfile->GetChunkVersion(rows[i].chunkId);
        context.SetStartVersion(rows[i].chunkId, version);
        // Versions count from 0, so with a versionCount of 65 version 64 passes and 65 is refused.
        // The comparison is signed, which lets a negative version through. The loop goes on after
        // a failure, so each chunk that is too new gets its log line.
        if (version >= static_cast<int32_t>(rows[i].versionCount)) {
            char name[5];
            LogPrintf(LOG_ERROR,
                      "Model file chunk '%s' version %d: \"Exe version is behind the latest data version - if the exe "
                      "is synced to latest, ask the engine&tools teams to rebuild it.\" && chunk->version < "
                      "filters[i].versionCount",
                      ChunkName(rows[i].chunkId, name), version);
            context.failed = true;
        }
    }
    const uint32_t result = context.failed ? 0 : packfile->ApplyFilters(count, rows, &context);
    // Bit 0 keeps a success from being 0 even when ApplyFilters returns 0.
    if (!context.failed)
        return result | 1;
    // Nothing half converted is read: the model's chunks go.
    for (uint32_t i = 0; i < count; ++i)
        packfile->RemoveChunk(rows[i].chunkId);
    return 0;
}

//============================================================================
// Vertex layouts per vertex format
//============================================================================

namespace {

constexpr uint32_t LAYOUT_MEMBERS = 16;  // 16 members of 40 bytes: the 512-byte block of the 32-bit form, widened

struct LayoutBlock {
    Kit::KitVertexMember members[LAYOUT_MEMBERS];
};

class CLayoutCache {
public:
    ~CLayoutCache() {
        if (m_made > MAX_GRANNY_VERTEX_FORMAT_TYPES)
            LogPrintf(LOG_PERF,
                      "Granny FVF Spare list to Small. Locate and increase \"NModel::MAX_GRANNY_VERTEX_FORMAT_TYPES\" "
                      "from %d to %d or greater.",
                      MAX_GRANNY_VERTEX_FORMAT_TYPES, m_made);
        for (uint32_t i = 0; i < m_heap.Count(); ++i)
            delete m_heap[i];
    }

    const Kit::KitVertexMember* Get(uint32_t fvf) {
        // Held through the build as well, so two threads that ask for the same new format cannot
        // take one spare slot or add the format twice.
        std::lock_guard<std::mutex> lock(m_lock);
        for (uint32_t i = 0; i < m_fvfs.Count(); ++i)
            if (m_fvfs[i] == fvf)
                return m_blocks[i]->members;
        LayoutBlock* block = m_made < MAX_GRANNY_VERTEX_FORMAT_TYPES ? &m_spare[m_made] : new LayoutBlock();
        if (!ModelGrannyVertexTypeFromFvf(fvf, LAYOUT_MEMBERS, block->members, nullptr)) {
            if (m_made >= MAX_GRANNY_VERTEX_FORMAT_TYPES)
                delete block;
            return nullptr;
        }
        if (m_made >= MAX_GRANNY_VERTEX_FORMAT_TYPES)
            m_heap.Add(block);
        // Counted only on success: a refused format leaves its spare slot to the next request and
        // is tried anew each time.
        ++m_made;
        m_fvfs.Add(fvf);
        m_blocks.Add(block);
        return block->members;
    }

private:
    std::mutex m_lock;
    LayoutBlock m_spare[MAX_GRANNY_VERTEX_FORMAT_TYPES] = {};
    TFArray<uint32_t> m_fvfs;
    TFArray<LayoutBlock*> m_blocks;
    TFArray<LayoutBlock*> m_heap;
    uint32_t m_made = 0;
};

CLayoutCache s_layouts;

}  // namespace

const Kit::KitVertexMember* ModelFileGetGrannyVertexType(uint32_t fvf) {
    return s_layouts.Get(fvf);
}

}  // namespace NModel
