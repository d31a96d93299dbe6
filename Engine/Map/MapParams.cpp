/*
 * Builds the parameters and mission modules from chunks of a map file, and copies those chunks
 * into another file on export. The two info functions at the end return static records, through
 * which the create and export callbacks are reached. Both create callbacks also work without a
 * file, but they treat a bad chunk differently: parameters fail with null, while the mission
 * module comes back empty. Each chunk that was locked is unlocked again before its callback
 * returns.
 */
#include "Engine/Map/MapParams.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Format/MapLayouts.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/Packfile/PackFile.h"

#include <cstring>

namespace NMap {

namespace {

constexpr uint32_t PARAMS_VERSION = 0;
constexpr uint32_t MISSION_VERSION = 2;

// Copies a chunk from one map file into another by its newest layout.
uint32_t CopyChunk(NPackFile::CPackFile* source, NPackFile::CPackFile* target, uint32_t chunkId, uint32_t version) {
    // The same version number serves for the lock and the write. A null root ends the copy with 0
    // and leaves the target untouched.
    void* root = source->LockChunk(chunkId, version, nullptr);
    if (!root)
        return 0;
    // The result is kept until after the unlock, so the source chunk is released whether or not
    // the write succeeded.
    const uint32_t written = target->WriteChunk(chunkId, version, MapFileGetLayout(chunkId), root);
    source->UnlockChunk(chunkId);
    return written ? 1 : 0;
}

IMapModule* CreateParams(CMap*, const MapCreateParams* params, NPackFile::CPackFile* packfile) {
    auto* module = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CMapParams)();
    // Without a file only the rectangle is set; flags and GUID keep the zeros of the module's
    // initialised record.
    if (!packfile) {
        module->SetRect(CMapParams::RectFromDims(params->width, params->height));
        return module;
    }
    uint32_t bytes = 0;
    const auto* data = static_cast<const MapParamData*>(packfile->LockChunk(MAP_CHUNK_PARAMS, PARAMS_VERSION, &bytes));
    if (!data || bytes < sizeof(MapParamData)) {
        if (data)
            packfile->UnlockChunk(MAP_CHUNK_PARAMS);
        LogPrintf(LOG_ERROR, "Map: the map file has no usable \"parm\" chunk");
        MemDelete(module);
        return nullptr;
    }
    // Chunk records are unpadded and may lie at any address.
    MapParamData record;
    memcpy(&record, data, sizeof(record));
    packfile->UnlockChunk(MAP_CHUNK_PARAMS);
    module->SetRect(record.rect);
    // SetFlags ORs bits in, which equals an assignment here because a new module's flags are zero.
    module->SetFlags(record.flags);
    // The interface has no GUID setter, so the cast writes straight into the module's own record,
    // which is not itself const.
    auto* guid = const_cast<uint32_t*>(module->GetGuid());
    for (uint32_t i = 0; i < 4; ++i)
        guid[i] = record.guid[i];
    return module;
}

uint32_t ExportParams(NPackFile::CPackFile* source, NPackFile::CPackFile* target) {
    return CopyChunk(source, target, MAP_CHUNK_PARAMS, PARAMS_VERSION);
}

IMapModule* CreateMission(CMap*, const MapCreateParams*, NPackFile::CPackFile* packfile) {
    auto* module = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CMission)();
    if (!packfile)
        return module;
    uint32_t bytes = 0;
    const auto* data =
        static_cast<const MapMissionData*>(packfile->LockChunk(MAP_CHUNK_MISSION, MISSION_VERSION, &bytes));
    if (!data)
        return module;
    // A chunk too short for the header adds no points, yet still reaches the unlock below.
    if (bytes >= sizeof(MapMissionData)) {
        for (uint32_t i = 0; i < data->interestPoint.count; ++i) {
            PackMapInterestPointData point;
            memcpy(&point, &data->interestPoint.data[i], sizeof(point));
            module->AddPoint(point.position, point.forward, point.description);
        }
    }
    packfile->UnlockChunk(MAP_CHUNK_MISSION);
    return module;
}

// Returns 1 for an absent chunk, where CopyChunk would report 0 if its lock gave null.
uint32_t ExportMission(NPackFile::CPackFile* source, NPackFile::CPackFile* target) {
    // A map without mission points has nothing to copy.
    if (source->GetChunkVersion(MAP_CHUNK_MISSION) < 0)
        return 1;
    return CopyChunk(source, target, MAP_CHUNK_MISSION, MISSION_VERSION);
}

}  // namespace

RectF CMapParams::RectFromDims(float width, float height) {
    const uint32_t cx = MathRoundToUnsigned(width / CHUNK_DIMS);
    const uint32_t cy = MathRoundToUnsigned(height / CHUNK_DIMS);
    ASSERTMSG(static_cast<float>(cx) * CHUNK_DIMS == width, "chunkDims.x * CHUNK_DIMS == dims.x");
    ASSERTMSG(static_cast<float>(cy) * CHUNK_DIMS == height, "chunkDims.y * CHUNK_DIMS == dims.y");
    // Integer halving picks the split: 5 chunks give cx / 2 = 2, so x runs from -2 to +3 chunks; 4
    // chunks run from -2 to +2.
    return RectF{-static_cast<float>(cx / 2) * CHUNK_DIMS, -static_cast<float>(cy / 2) * CHUNK_DIMS,
                 static_cast<float>(cx - cx / 2) * CHUNK_DIMS, static_cast<float>(cy - cy / 2) * CHUNK_DIMS};
}

CMission::CMission() {
    m_points.SetGrowStep(1);
}

void CMission::GetPoint(uint32_t index, MapMissionPoint* out) const {
    // An index equal to the count is already out of range, so an empty mission accepts none.
    ASSERTMSG(index < m_points.Count(), "index < m_count");
    *out = m_points[index];
}

void CMission::AddPoint(const Vec3& position, const Vec3& forward, const wchar* description) {
    MapMissionPoint point{};
    point.position = position;
    point.forward = forward;
    if (!description)
        description = u"Old Point";
    NPackFile::PackCopyString(description, point.description, MAP_MISSION_DESCRIPTION_CHARS);
    m_points.Add(point);
}

const MapModuleInfo* ParamsModuleInfo() {
    static const MapModuleInfo s_info = {
        MAP_MODULE_PARAMS, u"Params", 0x7, {0, 0, 0}, CreateParams, MapModuleDestroyDefault, ExportParams,
    };
    return &s_info;
}

const MapModuleInfo* MissionModuleInfo() {
    // All three dependency slots carry the parameters module's bit, whereas the parameters record
    // itself lists no dependencies.
    const uint32_t deps = MapModuleBit(MAP_MODULE_PARAMS);
    static const MapModuleInfo s_info = {
        MAP_MODULE_MISSION, u"Mission", 0x7, {deps, deps, deps}, CreateMission, MapModuleDestroyDefault, ExportMission,
    };
    return &s_info;
}

}  // namespace NMap
