/*
 * Rewrites the prop chunk of a source file for a target file. PropExport locks the source chunk,
 * lets a CPropExporter build an output root and writes that root before the exporter dies and the
 * chunk is unlocked, since the root points into both. Build first collects the glued guids, then
 * sorts the props into groups, plain records and broad-phase removals, and last edits the broad
 * phase from those lists. A group without a usable box or id stops the build before the write, so
 * the target stays untouched.
 */
#include "Engine/Map/Prop/PropExport.h"

#include "Core/Collections/Array.h"
#include "Core/Collections/Dictionary.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Format/MapObjectLayouts.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Services/Broadphase/Broadphase.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NMap {

namespace {

constexpr uint32_t PROP_VERSION = 20;
constexpr uint16_t NO_BUCKET = 0xFFFF;

class CMapIdRemapper final : public IMapIdRemapper {
public:
    void Remap(uint64_t in, uint64_t* out) const override {
        // The lookup is one step deep: with 12 -> 11 and 11 -> 10 it gives 11 for 12. AddToGroup
        // maps straight to the guid of the group's first prop, so one step reaches the group.
        const uint64_t* mapped = m_table.Find(in);
        *out = mapped ? *mapped : in;
    }
    void AddMapping(uint64_t oldId, uint64_t newId) override { m_table.Set(oldId, newId); }

private:
    TDictionary<uint64_t, uint64_t> m_table{8};
};

// The tool record in memory (21 bytes in the file).
struct __attribute__((packed)) MapPropObjToolData {
    uint64_t guid;
    uint32_t layerMask;
    uint8_t glomType;
    PackArray<uint64_t> children;
};
// CollectGlue walks the tool array in steps of this size: 8 + 4 + 1 bytes and a 12-byte array.
static_assert(sizeof(MapPropObjToolData) == 25);

// Props of one bucket: the first prop's record and the placements of the
// others.
struct BucketGroup {
    // Its two arrays stay null until Build points them at the ones below, because adding a
    // placement can move their storage.
    MapPropObjInstanceData record;
    // Parallel to origGuids: entry i of both belongs to the same merged prop. The first prop is in
    // neither, as record.base holds it.
    TFArray<MapPropTransformData> transforms;
    TFArray<uint64_t> origGuids;
};

// The group's broad-phase box: every placement, grown by half the record's
// bounds. False when the bounds or a position make no rectangle.
bool GroupRect(const BucketGroup& group, RectF* out) {
    const MapPropObjData& base = group.record.base;
    float bounds[4];
    memcpy(bounds, base.bounds, sizeof(bounds));
    // Negated <= tests, so that NaN bounds fail as well. Equal edges pass: a box without width or
    // height is valid.
    if (!(bounds[0] <= bounds[2] && bounds[1] <= bounds[3]))
        return false;
    // Starts from the first prop, whose position is not among the transforms.
    RectF rect{base.position.x, base.position.y, base.position.x, base.position.y};
    for (const MapPropTransformData& t : group.transforms) {
        rect.x0 = std::min(rect.x0, t.position.x);
        rect.y0 = std::min(rect.y0, t.position.y);
        rect.x1 = std::max(rect.x1, t.position.x);
        rect.y1 = std::max(rect.y1, t.position.y);
    }
    // The size of the bounds counts, not where they lie: {0, 7, 10, 7} gives half sizes 5 and 0.
    // The first prop's bounds serve the whole group, without scale or rotation.
    const float halfW = (bounds[2] - bounds[0]) * 0.5f, halfH = (bounds[3] - bounds[1]) * 0.5f;
    rect = RectF{rect.x0 - halfW, rect.y0 - halfH, rect.x1 + halfW, rect.y1 + halfH};
    *out = rect;
    // Catches infinite bounds, which can pass the order test above, and sums that overflow: 3.3e38
    // + 1e38 is past the float range.
    return std::isfinite(rect.x0) && std::isfinite(rect.y0) && std::isfinite(rect.x1) && std::isfinite(rect.y1);
}

class CPropExporter {
public:
    CPropExporter(const MapPropChunkData& source, bool merge, IMapIdRemapper* remapper)
        : m_source(source), m_merge(merge), m_remapper(remapper) {}
    ~CPropExporter() {
        for (BucketGroup* group : m_groups)
            MemDelete(group);
    }
    // The groups are owned through raw pointers, so a copy would free them twice.
    CPropExporter(const CPropExporter&) = delete;
    CPropExporter& operator=(const CPropExporter&) = delete;

    // Builds the output root; false (logged) when the source cannot be
    // exported.
    bool Build(MapPropChunkData* root);

private:
    void CollectGlue();
    void AddToGroup(const MapPropObjData& record);
    bool RebuildBroadphase();

    // Borrowed: the chunk must stay locked while the exporter or the root it built is in use.
    const MapPropChunkData& m_source;
    const bool m_merge;
    IMapIdRemapper* m_remapper;
    // Used as a set of guids; the value is not read.
    TDictionary<uint64_t, uint8_t> m_glued{16};
    TFArray<MapPropObjData> m_plain;
    TDictionary<uint32_t, uint32_t> m_groupOfBucket{16};  // bucket id -> index in m_groups
    TFArray<BucketGroup*> m_groups;
    TFArray<MapPropObjInstanceData> m_instances;
    // Broad-phase ids of merged and glued props. A group's first prop is listed too: its old box
    // goes and the group's box takes over the id.
    TFArray<uint32_t> m_removed;
    TFArray<uint8_t> m_broadphase;
};

void CPropExporter::CollectGlue() {
    const auto* tools = static_cast<const uint8_t*>(m_source.propToolArray.data);
    for (uint32_t i = 0; i < m_source.propToolArray.count; ++i) {
        MapPropObjToolData tool;
        memcpy(&tool, tools + static_cast<size_t>(i) * sizeof(tool), sizeof(tool));
        if (tool.glomType != 0 && tool.glomType != 1)
            m_glued.Set(tool.guid, 1);
    }
}

void CPropExporter::AddToGroup(const MapPropObjData& record) {
    m_removed.Add(record.broadId);
    if (const uint32_t* index = m_groupOfBucket.Find(record.bucketId)) {
        BucketGroup* group = m_groups[*index];
        group->origGuids.Add(record.guid);
        group->transforms.Add(MapPropTransformData{record.position, record.rotation, record.scale});
        // Prop 11 joining the group of prop 10 maps 11 to 10. The first prop needs no entry, as
        // Remap hands back ids it does not know.
        m_remapper->AddMapping(record.guid, group->record.base.guid);
        return;
    }
    auto* group = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, BucketGroup)();
    group->record.base = record;
    group->record.transforms = {0, nullptr};
    group->record.origGuidArray = {0, nullptr};
    group->transforms.SetGrowStep(9);
    group->origGuids.SetGrowStep(32);
    // Taken before the Add below, the count is the index the new group is about to get: 0 for the
    // first bucket.
    m_groupOfBucket.Set(record.bucketId, m_groups.Count());
    m_groups.Add(group);
}

bool CPropExporter::Build(MapPropChunkData* root) {
    CollectGlue();
    m_plain.Reserve(m_source.propArray.count);
    for (uint32_t i = 0; i < m_source.propArray.count; ++i) {
        MapPropObjData record;
        memcpy(&record, &m_source.propArray.data[i], sizeof(record));
        // The bucket is tested first: with merging on, a glued prop that has a bucket joins its
        // group and is not dropped. With merging off the bucket is ignored and the glue alone
        // decides.
        if (record.bucketId != NO_BUCKET && m_merge) {
            AddToGroup(record);
        } else if (m_glued.Find(record.guid)) {
            m_removed.Add(record.broadId);
        } else {
            m_plain.Add(record);
        }
    }
    // Groups in the dictionary's slot order.
    for (auto it = m_groupOfBucket.begin(); it != m_groupOfBucket.end(); ++it) {
        BucketGroup* group = m_groups[it.Value()];
        // All props are in by now, so the arrays no longer move and their addresses can be taken.
        // The copy in m_instances shares these pointers, which hold until the destructor frees the
        // groups.
        group->record.transforms = {group->transforms.Count(), group->transforms.Ptr()};
        group->record.origGuidArray = {group->origGuids.Count(), group->origGuids.Ptr()};
        m_instances.Add(group->record);
    }
    if (!RebuildBroadphase())
        return false;

    *root = MapPropChunkData{};
    // The root owns nothing: its arrays point into this exporter or, for the anim props, into the
    // source chunk.
    root->propArray = {m_plain.Count(), m_plain.Ptr()};
    root->propAnimArray = m_source.propAnimArray;
    root->propInstanceArray = {m_instances.Count(), m_instances.Ptr()};
    root->broadPhase.broadphaseData = {m_broadphase.Count(), m_broadphase.Ptr()};
    root->nextBroadId = m_source.nextBroadId;
    return true;
}

// The source's broad phase without the merged and dropped props, with one
// box per group. Every id is checked first, since a batch asserts on them.
bool CPropExporter::RebuildBroadphase() {
    const PackArray<uint8_t>& bytes = m_source.broadPhase.broadphaseData;
    IBroadphase* bp = bytes.count ? BroadphaseDynamicCreateFromData(bytes.count, bytes.data) : BroadphaseDynamicCreate();
    // Ids the kept props hold stay, even when a dropped prop names them too.
    TDictionary<uint32_t, uint8_t> kept{16};
    for (const MapPropObjData& record : m_plain)
        kept.Set(record.broadId, 1);
    for (uint32_t i = 0; i < m_source.propAnimArray.count; ++i) {
        MapPropObjAnimData record;
        memcpy(&record, &m_source.propAnimArray.data[i], sizeof(record));
        kept.Set(record.base.broadId, 1);
    }
    TDictionary<uint32_t, uint8_t> removed{16};
    for (uint32_t id : m_removed) {
        // Such an id is logged and skipped without failing the export; the prop still leaves the
        // plain records. A second prop naming an id already listed for removal ends up here too.
        if (!id || !bp->IsValid(id) || removed.Find(id) || kept.Find(id)) {
            LogPrintf(LOG_ERROR, "Map: prop export: broad-phase id %u holds no box of its own; nothing to remove", id);
            continue;
        }
        removed.Set(id, 1);
    }
    TFArray<RectF> rects;
    TDictionary<uint32_t, uint8_t> added{16};
    for (const MapPropObjInstanceData& record : m_instances) {
        const uint32_t id = record.base.broadId;
        RectF rect;
        // The index lookup cannot miss: the records in m_instances come from groups stored under
        // their own bucket id.
        if (!GroupRect(*m_groups[*m_groupOfBucket.Find(record.base.bucketId)], &rect)) {
            LogPrintf(LOG_ERROR, "Map: prop export: the group of prop %llu has no valid bounds; nothing is written",
                      static_cast<unsigned long long>(record.base.guid));
            bp->Release();
            return false;
        }
        // A group keeps its first prop's id, which must be unused in the source or listed for
        // removal. Id 1 of a merged prop passes because its old box goes; if a kept prop names 1
        // as well, it is not removed and the export fails.
        if (!id || id >= BROADPHASE_ENDPOINT_MAX || added.Find(id) || (bp->IsValid(id) && !removed.Find(id))) {
            LogPrintf(LOG_ERROR, "Map: prop export: the group of prop %llu has broad-phase id %u, which is 0 or taken; "
                      "nothing is written", static_cast<unsigned long long>(record.base.guid), id);
            bp->Release();
            return false;
        }
        added.Set(id, 1);
        rects.Add(rect);
    }

    IBroadphaseBatch* batch = bp->CreateBatch();
    batch->Reserve(m_instances.Count(), removed.Count());
    // Removals are queued ahead of the new boxes, since a group's id can be in both lists.
    for (auto it = removed.begin(); it != removed.end(); ++it)
        batch->RemoveBox(it.Key());
    for (uint32_t i = 0; i < m_instances.Count(); ++i)
        batch->AddBox(m_instances[i].base.broadId, rects[i]);
    batch->Commit();
    m_broadphase.SetGrowStep(256);
    bp->Save(&m_broadphase);
    bp->Release();
    return true;
}

}  // namespace

IMapIdRemapper* MapIdRemapperCreate() {
    return MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CMapIdRemapper)();
}

uint32_t PropExport(MapExportOptions* options, NPackFile::CPackFile* source, NPackFile::CPackFile* target) {
    if (!options || !source || !target || options->mapType == MAP_TYPE_SERVER)
        return 0;
    IMapIdRemapper* remapper = MapIdRemapperCreate();
    // The slot is filled before the chunk is looked at, so the caller gets a remapper even when
    // the source has no props or the export fails later. The early return above leaves the slot
    // alone.
    if (options->remapper) {
        if (*options->remapper)
            MemDelete(*options->remapper);
        *options->remapper = remapper;
    }
    uint32_t result = 1;
    if (source->GetChunkVersion(MAP_CHUNK_PROP) >= 0) {
        uint32_t bytes = 0;
        const auto* data = static_cast<const MapPropChunkData*>(source->LockChunk(MAP_CHUNK_PROP, PROP_VERSION, &bytes));
        if (!data || bytes < sizeof(MapPropChunkData)) {
            LogPrintf(LOG_ERROR, "Map: prop export: the \"prp2\" chunk cannot be read at version %u", PROP_VERSION);
            result = 0;
        } else {
            CPropExporter exporter(*data, (options->flags & MAP_EXPORT_MERGE_BUCKETS) != 0, remapper);
            MapPropChunkData root;
            if (!exporter.Build(&root)) {
                result = 0;
            } else if (!target->WriteChunk(MAP_CHUNK_PROP, PROP_VERSION, Layout::PackMapPropV20, &root)) {
                LogPrintf(LOG_ERROR, "Map: prop export: the \"prp2\" chunk could not be written");
                result = 0;
            }
        }
        // A chunk that was locked but is too short still has to be unlocked, hence the test of
        // data and not of result.
        if (data)
            source->UnlockChunk(MAP_CHUNK_PROP);
    }
    if (!options->remapper)
        MemDelete(remapper);
    return result;
}

uint32_t PropModuleExport(NPackFile::CPackFile* source, NPackFile::CPackFile* target) {
    // Tested here because the file type is read from target before PropExport checks its
    // arguments.
    if (!target)
        return 0;
    MapExportOptions options{MapTypeFromFileType(target->GetFileType()), nullptr, MAP_EXPORT_MERGE_BUCKETS};
    return PropExport(&options, source, target);
}

}  // namespace NMap
