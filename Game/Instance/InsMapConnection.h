#pragma once
// The map connection table: where the instance entrances of a map lead,
// sorted by source map, read from the built-in data (Data/MapConnections)
// on first use. The escort objective's scale factor beside it is the
// content's (ConstScale.h).

#include "Core/Basics/Types.h"

#include <cstddef>

namespace InstanceClient {

// A connection from one map to another, at a position of the source map in
// whole units. The table's record, byte for byte (little-endian).
struct MapConnection {
    uint16_t fromMapId;
    uint16_t toMapId;
    uint32_t flags;
    int32_t position[3];
    int32_t secondPosition[3];
};
static_assert(sizeof(MapConnection) == 32);

constexpr uint32_t MAP_CONNECTION_RECORD_BYTES = 32;
// Record size and record count before the records.
constexpr uint32_t MAP_CONNECTION_HEADER_BYTES = 8;

}  // namespace InstanceClient

// The records of the table from a map and their count; null and 0 when it
// has none. The count is written in every case.
const InstanceClient::MapConnection* MapConnectionFindFrom(uint32_t mapId, uint32_t* count);

// Reads a table (header and records) in place of the current one. A table
// whose record size is not 32, whose count does not match its bytes or
// whose records are not in ascending source order is logged and refused;
// the current table stays.
bool MapConnectionLoadTable(const void* data, size_t bytes);
// Back to the built-in table, read again on the next lookup.
void MapConnectionUseBuiltInTable();
