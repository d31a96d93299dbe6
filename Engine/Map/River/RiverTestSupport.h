/*
 * Turns plain river descriptions into the bytes of a packfile holding one river chunk. The caller
 * fills the list of rivers, and a single pass builds nested records whose pointers lead into the
 * builder's own containers, into the caller's rivers or into locals. The same pass collects one
 * box per reach id for the broad phase. The finished root record is then handed to the packfile
 * writer, so everything it points to has to stay alive and unmoved until the bytes are out.
 */
#pragma once
// For tests and fuzz seeds: river chunks written by the packfile writer,
// with the static broad phase of their reaches.

#include "Core/Collections/Array.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/River/RiverLayouts.h"
#include "Services/Broadphase/Broadphase.h"
#include "Services/Packfile/PackFile.h"

#include <algorithm>
#include <deque>
#include <set>
#include <vector>

namespace RiverTest {

using Bytes = std::vector<uint8_t>;

struct Material {
    // Only the pointer is carried into the record, so the string must outlive the write; the same
    // holds for the texture names.
    const char16_t* file = nullptr;
    std::vector<const char16_t*> textures;
    std::vector<uint32_t> tokens;
    std::vector<NMap::MapFloat4> values;
    std::vector<NMap::MapRiverTextureMapData> maps;
};
struct Reach {
    float width = 30;
    // Reaches left at this default share one id, and then only the first of them that has an end
    // point gets a box.
    uint32_t broadId = 1;
    uint32_t fvf = 0x379;
    std::vector<Material> materials;
};
struct River {
    uint64_t guid = 1;
    std::vector<Vec3> points;
    std::vector<Reach> reaches;
};

class CRiverChunkBuilder {
public:
    std::vector<River> rivers;
    uint32_t nextBroadId = 0;  // 0: one past the largest reach id
    bool withBroadphase = true;

    Bytes Write() {
        std::vector<NMap::MapRiverData> riverRecords;
        uint32_t largest = 0;
        IBroadphase* bp = BroadphaseStaticCreate();
        IBroadphaseBatch* batch = bp->CreateBatch();
        for (const River& river : rivers) {
            std::vector<NMap::MapRiverReachData>& reaches = m_reaches.emplace_back();
            for (size_t k = 0; k < river.reaches.size(); ++k) {
                const Reach& reach = river.reaches[k];
                std::vector<NMap::MapRiverMaterialData>& materials = m_materials.emplace_back();
                for (const Material& m : reach.materials) {
                    // Copies the name pointers, not the text, into storage whose address the
                    // record can keep.
                    std::vector<const wchar*>& names = m_names.emplace_back(m.textures.begin(), m.textures.end());
                    std::vector<uint32_t>& tokens = m_tokens.emplace_back(m.tokens);
                    std::vector<NMap::MapFloat4>& values = m_values.emplace_back(m.values);
                    std::vector<NMap::MapRiverTextureMapData>& maps = m_maps.emplace_back(m.maps);
                    materials.push_back({m.file,
                                         {static_cast<uint32_t>(names.size()), names.data()},
                                         {static_cast<uint32_t>(tokens.size()), tokens.data()},
                                         {static_cast<uint32_t>(values.size()), values.data()},
                                         {static_cast<uint32_t>(maps.size()), maps.data()}});
                }
                NMap::MapRiverReachData r{};
                r.width = reach.width;
                r.curveLength = 72;
                r.curvePercent = 0.05f;
                r.broadId = reach.broadId;
                r.fvf = reach.fvf;
                // Taken only once the material list is complete, because a later push_back could
                // reallocate it and leave this pointer dangling.
                r.materials = {static_cast<uint32_t>(materials.size()), materials.data()};
                reaches.push_back(r);
                largest = std::max(largest, reach.broadId);
                // Reach k runs from point k to point k + 1. A reach without an end point still
                // gets its record but no box, and a repeated id keeps its first box.
                if (k + 1 < river.points.size() && m_boxes.insert(reach.broadId).second) {
                    const Vec3& a = river.points[k];
                    const Vec3& b = river.points[k + 1];
                    // Half the width pads the segment's bounds on all sides: width 30 from (0, 0)
                    // to (100, 0) gives the box (-15, -15, 115, 15).
                    const float h = reach.width / 2;
                    batch->AddBox(reach.broadId, RectF{std::min(a.x, b.x) - h, std::min(a.y, b.y) - h,
                                                       std::max(a.x, b.x) + h, std::max(a.y, b.y) + h});
                }
            }
            NMap::MapRiverData record{};
            record.guid = river.guid;
            record.name = u"river";
            record.xTiling = 1;
            // The record points straight at the caller's points; the cast only satisfies its
            // non-const pointer type.
            record.points = {static_cast<uint32_t>(river.points.size()), const_cast<Vec3*>(river.points.data())};
            record.reaches = {static_cast<uint32_t>(reaches.size()), reaches.data()};
            riverRecords.push_back(record);
        }
        batch->Commit();
        TFArray<uint8_t> bpData;
        bp->Save(&bpData);
        bp->Release();
        NMap::MapRiversData root{};
        // With reach ids 3 and 7 the derived value is 8; with no reaches at all it is 1.
        root.nextBroadId = nextBroadId ? nextBroadId : largest + 1;
        root.rivers = {static_cast<uint32_t>(riverRecords.size()), riverRecords.data()};
        // When switched off, the zeroed root leaves the data empty, though the broad phase was
        // still built.
        if (withBroadphase)
            root.broadphaseData = {bpData.Count(), bpData.Ptr()};
        NPackFile::CPackFile* pf = PackFileCreate(PackChunkId("mapc"));
        pf->WriteChunk(NMap::MAP_CHUNK_RIVER, NMap::MAP_RIVER_CHUNK_VERSION, NMap::Layout::PackMapRiversV2, &root);
        TFArray<uint8_t> out;
        pf->Write(&out);
        pf->Release();
        return Bytes(out.Ptr(), out.Ptr() + out.Count());
    }

private:
    std::set<uint32_t> m_boxes;
    // Deques, because appending to one leaves references to its existing elements valid, so the
    // inner vectors and their buffers stay put while records point at them.
    std::deque<std::vector<NMap::MapRiverReachData>> m_reaches;
    std::deque<std::vector<NMap::MapRiverMaterialData>> m_materials;
    std::deque<std::vector<const wchar*>> m_names;
    std::deque<std::vector<uint32_t>> m_tokens;
    std::deque<std::vector<NMap::MapFloat4>> m_values;
    std::deque<std::vector<NMap::MapRiverTextureMapData>> m_maps;
};

}  // namespace RiverTest
