// The map connection table read from bytes: a table is refused or taken
// whole, and every map's records found afterwards are consecutive, of that
// map and inside the table.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Instance/InsMapConnection.h"

// Loads the input as the live table, asks for the records of all 65536 values a 16-bit map id can
// have, and adds up the counts. The table outlives a call, so both exits of FuzzOne put the
// built-in one back for the next input.
extern const uint8_t INSTANCE_MAP_CONNECTION_DATA[];
extern const size_t INSTANCE_MAP_CONNECTION_DATA_BYTES;

namespace {

void PutU32(FuzzBytes* out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    if (!MapConnectionLoadTable(data, size)) {
        MapConnectionUseBuiltInTable();
        return;
    }
    const size_t records = (size - InstanceClient::MAP_CONNECTION_HEADER_BYTES) / 32;
    size_t seen = 0;
    for (uint32_t mapId = 0; mapId < 0x10000; ++mapId) {
        // A lookup that left the count unwritten would fail the first check below.
        uint32_t count = 0xFFFFFFFF;
        const InstanceClient::MapConnection* first = MapConnectionFindFrom(mapId, &count);
        FUZZ_CHECK(count <= records);
        FUZZ_CHECK((count == 0) == (first == nullptr));
        for (uint32_t i = 0; i < count; ++i)
            FUZZ_CHECK(first[i].fromMapId == mapId);
        seen += count;
    }
    // A sum short of the total means that some record cannot be reached by its map id.
    FUZZ_CHECK(seen == records);
    MapConnectionUseBuiltInTable();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    seeds->push_back({"built-in", FuzzBytes(INSTANCE_MAP_CONNECTION_DATA,
                                            INSTANCE_MAP_CONNECTION_DATA + INSTANCE_MAP_CONNECTION_DATA_BYTES)});
    FuzzBytes many;
    PutU32(&many, 32);
    PutU32(&many, 44);
    for (uint32_t i = 0; i < 44; ++i) {
        // Records 0 and 1 belong to map 12, 2 to 42 to map 218 and 43 to map 773, so each map's
        // records are adjacent.
        const uint32_t from = i < 2 ? 12 : i < 43 ? 218 : 773;
        PutU32(&many, from | (300 + i) << 16);
        PutU32(&many, i & 1 ? 0x100 : 0);
        for (int32_t v = 0; v < 6; ++v)
            PutU32(&many, static_cast<uint32_t>(v - static_cast<int32_t>(i)));
    }
    seeds->push_back({"many-of-one-map", many});
}
