// The Surface module: surface sounds by collision ray, with model-part and
// terrain-tile overrides.

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Map/Format/MapFormat.h"
#include "Engine/Map/Map.h"
#include "Engine/Map/MapModuleInfos.h"
#include "Engine/Map/Surface/MapSurface.h"
#include "Engine/Map/Terrain/Terrain.h"
#include "Services/Packfile/PackFile.h"

#include <cmath>
#include <cstring>

namespace NMap {

namespace {

// Joins the two 32-bit halves, low half first, into the key that m_props uses: owner {5, 1} gives
// 0x100000005. Zero stands for a hit without an owner, which the callers treat as terrain.
uint64_t OwnerId(const MapCollideHit& hit) {
    return static_cast<uint64_t>(hit.owner[0]) | (static_cast<uint64_t>(hit.owner[1]) << 32);
}

}  // namespace

ICollideScene* CSurfaceContext::GetCollide() {
    return m_map ? static_cast<ICollideScene*>(m_map->GetModule(MAP_MODULE_COLLIDE)) : nullptr;
}

// Succeeds whenever there is a terrain module. The index itself is not checked here; SoundOf turns
// down one that is out of range.
bool CSurfaceContext::GetTerrainSurface(const Vec2& position, uint16_t* index) {
    IMapModule* module = m_map ? m_map->GetModule(MAP_MODULE_TERRAIN) : nullptr;
    if (!module)
        return false;
    *index = static_cast<ITerrainInternal*>(module)->GetSurfaceIndex(position);
    return true;
}

bool CSurfaceContext::GetTerrainTile(const Vec2& position, uint32_t* x, uint32_t* y) {
    IMapModule* module = m_map ? m_map->GetModule(MAP_MODULE_TERRAIN) : nullptr;
    TrnCoord coord{};
    if (!module || !static_cast<ITerrainInternal*>(module)->GetVertexCoord(position, &coord))
        return false;
    *x = coord.x;
    *y = coord.y;
    return true;
}

// The index is the position of the record in the chunk's attribute array, as Load appended them.
// With nothing loaded each index fails, and on failure the output is left untouched.
bool CSurfaceContext::SoundOf(uint32_t index, uint64_t* sound) const {
    if (index >= m_sounds.Count())
        return false;
    if (sound)
        *sound = m_sounds[index];
    return true;
}

// Looks for a replacement sound, by model part when the hit has an owner and by terrain tile when
// it has none. The result is the override's surfaceId itself, not an index into m_sounds. The
// output may be null and is written only on a match.
bool CSurfaceContext::FindOverride(const MapCollideHit& hit, const Vec3& position, uint64_t* sound) {
    const uint64_t owner = OwnerId(hit);
    if (owner) {
        const auto it = m_props.find(owner);
        // An owner without overrides stops here, so a model standing on an overridden tile does
        // not take the tile's sound.
        if (it == m_props.end())
            return false;
        // Items are tried in load order and the first one with the bit set wins.
        for (const Item& item : it->second) {
            if (item.Has(hit.part)) {
                if (sound)
                    *sound = item.surfaceId;
                return true;
            }
        }
    }
    uint32_t tx = 0, ty = 0;
    if (!GetTerrainTile({position.x, position.y}, &tx, &ty))
        return false;
    const float cx = (position.x - m_mapRect.x0) / CHUNK_DIMS;
    const float cy = (position.y - m_mapRect.y0) / CHUNK_DIMS;
    // Converting a float that is NaN or beyond the int32 range is undefined, so such positions are
    // turned away before the casts below.
    if (!std::isfinite(cx) || !std::isfinite(cy) || std::fabs(cx) >= 2147483647.0f || std::fabs(cy) >= 2147483647.0f)
        return false;
    // Chunk x goes in the low half and y in the high half, as in the file's keys: cx 3.7 and cy
    // 2.1 give 0x200000003. The step through uint32_t keeps a negative x from spreading its sign
    // bits into the y half.
    const uint64_t key = static_cast<uint32_t>(static_cast<int32_t>(cx)) |
                         (static_cast<uint64_t>(static_cast<uint32_t>(static_cast<int32_t>(cy))) << 32);
    const auto it = m_tiles.find(key);
    if (it == m_tiles.end())
        return false;
    // Tile number within the chunk, row by row. For tx 37 and ty 66 that is 2 * 32 + 5 = 69, which
    // Has finds in word 2, bit 5.
    const uint32_t tile = (ty % SURFACE_TILES_PER_CHUNK_SIDE) * SURFACE_TILES_PER_CHUNK_SIDE +
                          tx % SURFACE_TILES_PER_CHUNK_SIDE;
    for (const Item& item : it->second) {
        if (item.Has(tile)) {
            if (sound)
                *sound = item.surfaceId;
            return true;
        }
    }
    return false;
}

// Tries the sources in order: an override for what the ray hit, then the surface index of the hit
// or of the terrain. The output is zeroed first and must not be null, so a caller may ignore the
// result and read 0 as no sound.
bool CSurfaceContext::GetSurfaceSound(const Vec3& position, uint64_t* sound, bool ignoreOverrides) {
    ASSERTMSG(sound, "sound");
    *sound = 0;
    uint16_t index = 0;
    if (ICollideScene* collide = GetCollide()) {
        MapCollideHit hit{};
        // The ray runs towards larger z: for a position at z 0 it goes from -10 to 100. Starting a
        // little before the point still finds ground that lies slightly on the smaller-z side of
        // it.
        const Vec3 from{position.x, position.y, position.z - SURFACE_RAY_ABOVE};
        const Vec3 to{position.x, position.y, position.z + SURFACE_RAY_BELOW};
        if (!collide->RayQuery(from, to, SURFACE_COLLIDE_FILTER, &hit))
            return false;
        if (!ignoreOverrides && FindOverride(hit, position, sound))
            return true;
        // A hit with an owner carries its own surface index; for terrain the index comes from the
        // terrain module.
        if (OwnerId(hit))
            index = hit.surface;
        else if (!GetTerrainSurface({position.x, position.y}, &index))
            return false;
    } else if (!GetTerrainSurface({position.x, position.y}, &index)) {
        // Without a collision scene the terrain alone decides, and overrides are not consulted
        // because there is no hit to look them up by.
        return false;
    }
    return SoundOf(index, sound);
}

// Unlike GetSurfaceSound this needs a collision scene and has no terrain fallback. Both outputs
// may be null, and the sound is not cleared on failure.
bool CSurfaceContext::GetSurfaceSoundAlongRay(const Vec3& from, const Vec3& to, uint64_t* sound, Vec3* hitPosition,
                                              bool ignoreOverrides) {
    ICollideScene* collide = GetCollide();
    MapCollideHit hit{};
    if (!collide || !collide->RayQuery(from, to, SURFACE_COLLIDE_FILTER, &hit))
        return false;
    // Set as soon as something is hit, so it can hold a position even when the function then
    // returns false for an unknown surface.
    if (hitPosition)
        *hitPosition = hit.position;
    if (!ignoreOverrides && FindOverride(hit, hit.position, sound))
        return true;
    uint16_t index = hit.surface;
    if (hit.kind == SURFACE_HIT_TERRAIN && !GetTerrainSurface({from.x, from.y}, &index))
        return false;
    return SoundOf(index, sound);
}

// Copies the override entries out of the locked chunk, so the table stays valid after the unlock.
// On false the table may be partly filled; Load clears it then.
bool CSurfaceContext::LoadTable(const PackArray<MapSurfaceOverrideEntryData>& entries, Table* table) {
    if (entries.count && !entries.data)
        return false;
    for (uint32_t i = 0; i < entries.count; ++i) {
        MapSurfaceOverrideEntryData entry;
        // The records are packed and may lie at unaligned addresses, so they are copied out before
        // their fields are used.
        memcpy(&entry, &entries.data[i], sizeof(entry));
        if (entry.overrideArray.count && !entry.overrideArray.data)
            return false;
        // Entries that repeat a key add their items to the same list, behind the earlier ones.
        std::vector<Item>& items = (*table)[entry.key];
        for (uint32_t k = 0; k < entry.overrideArray.count; ++k) {
            MapSurfaceOverrideData src;
            memcpy(&src, &entry.overrideArray.data[k], sizeof(src));
            if (src.bitArray.count && !src.bitArray.data)
                return false;
            Item item{src.surfaceId, std::vector<uint32_t>(src.bitArray.count)};
            if (src.bitArray.count)
                memcpy(item.bits.data(), src.bitArray.data, src.bitArray.count * sizeof(uint32_t));
            items.push_back(std::move(item));
        }
    }
    return true;
}

// Expects empty tables, since records are appended. A map without the chunk counts as success and
// simply has no sounds.
bool CSurfaceContext::Load(NPackFile::CPackFile* packfile) {
    if (packfile->GetChunkVersion(MAP_CHUNK_SURFACE) < 0)
        return true;
    uint32_t bytes = 0;
    const auto* chunk = static_cast<const MapSurfacesData*>(
        packfile->LockChunk(MAP_CHUNK_SURFACE, MAP_SURFACE_CHUNK_VERSION, &bytes));
    // The size is checked before the header fields are read, and an array with a count but no data
    // is refused.
    bool ok = chunk && bytes >= sizeof(MapSurfacesData) &&
              !(chunk->attributeData.count && !chunk->attributeData.data);
    if (ok) {
        for (uint32_t i = 0; i < chunk->attributeData.count; ++i) {
            MapSurfaceAttributeData record;
            memcpy(&record, &chunk->attributeData.data[i], sizeof(record));
            m_sounds.Add(record.sound);
        }
        ok = LoadTable(chunk->terrainArray, &m_tiles) && LoadTable(chunk->propArray, &m_props);
    }
    // All or nothing: a failure in either override table also drops the sounds already read.
    if (!ok) {
        LogPrintf(LOG_ERROR, "Map surfaces: the \"surf\" chunk cannot be read at version %u; no surface sounds",
                  MAP_SURFACE_CHUNK_VERSION);
        m_sounds.SetCount(0);
        m_tiles.clear();
        m_props.clear();
    }
    // Unlocked on failure too, as long as the lock gave a chunk.
    if (chunk)
        packfile->UnlockChunk(MAP_CHUNK_SURFACE);
    return ok;
}

namespace {

// The module is returned even when Load fails; its tables are then empty and lookups find no
// sound.
IMapModule* CreateSurfaces(CMap* map, const MapCreateParams*, NPackFile::CPackFile* packfile) {
    // Stays all zero without a params module, which puts the chunk grid's origin at 0, 0 for tile
    // overrides.
    RectF rect{};
    if (map) {
        if (IMapModule* params = map->GetModule(MAP_MODULE_PARAMS))
            rect = static_cast<IMapParams*>(params)->GetParams()->rect;
    }
    auto* module = MEM_NEW(MEM_ARENA_DEFAULT, MAP_MEM_CATEGORY, CSurfaceContext)(map, rect);
    if (packfile)
        module->Load(packfile);
    return module;
}

}  // namespace

// The cast is checked, so a surface module of another class yields 0 just as a null map does.
uint64_t MapSurfaceQuery(const CMap* map, const Vec3& position) {
    auto* surfaces = map && map->HasModule(MAP_MODULE_SURFACE)
                         ? dynamic_cast<CSurfaceContext*>(map->GetModule(MAP_MODULE_SURFACE))
                         : nullptr;
    uint64_t sound = 0;
    if (surfaces)
        surfaces->GetSurfaceSound(position, &sound, false);
    return sound;
}

const MapModuleInfo* SurfaceModuleInfo() {
    // Static, so the returned pointer stays valid after the call.
    static const MapModuleInfo s_info = {
        MAP_MODULE_SURFACE,
        u"Surface",
        0x7,
        {MapModuleBit(14), MapModuleBit(14), MapModuleBit(14)},
        CreateSurfaces,
        MapModuleDestroyDefault,
        MapModuleExportNone,
    };
    return &s_info;
}

}  // namespace NMap
