/*
 * Decodes a little-endian table of map connections into one array sorted by source map and finds a
 * map's records by binary search. A lookup goes through Table(), which loads the built-in bytes on
 * first use unless another table was loaded before. Loader, reset and lookup share s_table and
 * s_loaded without a lock. Lookups return pointers into s_table, so a result holds only until the
 * next successful load or reset.
 */
#include "Game/Instance/InsMapConnection.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Log.h"

#include <algorithm>
#include <cstring>

// Built into the program from Data/MapConnections (see CMakeLists.txt).
extern const uint8_t INSTANCE_MAP_CONNECTION_DATA[];
extern const size_t INSTANCE_MAP_CONNECTION_DATA_BYTES;

using InstanceClient::MapConnection;
using namespace InstanceClient;

namespace {

TFArray<MapConnection> s_table;
bool s_loaded = false;

// Built byte by byte, so p needs no alignment and the host's byte order does not matter: 00 01 00
// 00 gives 0x100.
uint32_t ReadU32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

void ReadRecord(const uint8_t* p, MapConnection* out) {
    out->fromMapId = ReadU16(p);
    out->toMapId = ReadU16(p + 2);
    out->flags = ReadU32(p + 4);
    for (uint32_t i = 0; i < 3; ++i) {
        // The cast restores the sign: 0xFFFFFFFF becomes -1. The two vectors take bytes 8 to 19
        // and 20 to 31 of the record.
        out->position[i] = static_cast<int32_t>(ReadU32(p + 8 + 4 * i));
        out->secondPosition[i] = static_cast<int32_t>(ReadU32(p + 20 + 4 * i));
    }
}

const TFArray<MapConnection>& Table() {
    if (!s_loaded) {
        // Set before the load, so a refused built-in table is tried and logged once, not on each
        // lookup; the table then stays empty.
        s_loaded = true;
        if (!MapConnectionLoadTable(INSTANCE_MAP_CONNECTION_DATA, INSTANCE_MAP_CONNECTION_DATA_BYTES))
            LogPrintf(LOG_ERROR, "MapConnection: the built-in table was not loaded; no connection is known");
    }
    return s_table;
}

}  // namespace

bool MapConnectionLoadTable(const void* data, size_t bytes) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    if (!p || bytes < MAP_CONNECTION_HEADER_BYTES) {
        LogPrintf(LOG_ERROR, "MapConnection: the table has no header (%u bytes)", static_cast<uint32_t>(bytes));
        return false;
    }
    const uint32_t recordBytes = ReadU32(p);
    const uint32_t count = ReadU32(p + 4);
    if (recordBytes != MAP_CONNECTION_RECORD_BYTES) {
        LogPrintf(LOG_ERROR, "MapConnection: record size %u, not %u", recordBytes, MAP_CONNECTION_RECORD_BYTES);
        return false;
    }
    const size_t body = bytes - MAP_CONNECTION_HEADER_BYTES;
    // Dividing the body avoids the overflow that count * 32 could have, and bounds count before
    // Reserve. A body of 1441 bytes gives 45 records and remainder 1, so it is refused; an empty
    // body with count 0 passes.
    if (body / MAP_CONNECTION_RECORD_BYTES != count || body % MAP_CONNECTION_RECORD_BYTES) {
        LogPrintf(LOG_ERROR, "MapConnection: %u records do not fill %u bytes", count, static_cast<uint32_t>(body));
        return false;
    }
    TFArray<MapConnection> records;
    records.Reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        MapConnection record;
        ReadRecord(p + MAP_CONNECTION_HEADER_BYTES + size_t(i) * MAP_CONNECTION_RECORD_BYTES, &record);
        // Equal neighbours pass, since a map may have several records; a descent would break the
        // binary search.
        if (i && record.fromMapId < records[i - 1].fromMapId) {
            LogPrintf(LOG_ERROR, "MapConnection: record %u (map %u) is out of order after map %u", i,
                      record.fromMapId, records[i - 1].fromMapId);
            return false;
        }
        records.Add(record);
    }
    // s_table is touched only after every record has passed, which is what lets a refused table
    // leave it unchanged.
    s_table.SetCount(0);
    for (uint32_t i = 0; i < records.Count(); ++i)
        s_table.Add(records[i]);
    // Keeps Table() from loading the built-in bytes over this table.
    s_loaded = true;
    return true;
}

void MapConnectionUseBuiltInTable() {
    s_table.SetCount(0);
    s_loaded = false;
}

const MapConnection* MapConnectionFindFrom(uint32_t mapId, uint32_t* count) {
    const TFArray<MapConnection>& table = Table();
    // An empty table has no element 0 to point at; both ends are then null and the search finds
    // nothing.
    const MapConnection* begin = table.Count() ? &table[0] : nullptr;
    const MapConnection* end = begin + table.Count();
    const MapConnection* first = std::lower_bound(
        begin, end, mapId, [](const MapConnection& r, uint32_t id) { return r.fromMapId < id; });
    uint32_t n = 0;
    while (first + n < end && first[n].fromMapId == mapId)
        ++n;
    *count = n;
    // Without a match, first is the next larger map's record or the end, so it must not be handed
    // out.
    return n ? first : nullptr;
}
