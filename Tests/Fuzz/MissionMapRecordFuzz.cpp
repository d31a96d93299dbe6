// The map record the login flow hands to the mission (MissionSetMapRecord):
// any bytes. It is kept exactly when it is 152 bytes, begins with 6 and ends
// with the CRC-32 of the rest; otherwise the mission has none.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Common/PropContext.h"
#include "Game/Mission/MsCliContext.h"
#include "Services/Crc/Crc.h"

#include <cstring>
#include <memory>

void FuzzInit() {
    static MissionClient::CContext s_context;
    PropSetSlot(PROP_SLOT_MISSION, &s_context);
}

void FuzzOne(const uint8_t* data, size_t size) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
    memcpy(copy.get(), data, size);
    MissionSetMapRecord(static_cast<uint32_t>(size), copy.get());
    const uint8_t* kept = MissionGetMapRecord();
    uint32_t crc = 0;
    if (size == MISSION_MAP_RECORD_BYTES)
        memcpy(&crc, data + size - 4, 4);
    const bool valid = size == MISSION_MAP_RECORD_BYTES && data[0] == MISSION_MAP_RECORD_VERSION &&
                       CrcCompute(0, data, MISSION_MAP_RECORD_BYTES - 4) == crc;
    FUZZ_CHECK(valid == (kept != nullptr));
    if (kept)
        FUZZ_CHECK(!memcmp(kept, data, MISSION_MAP_RECORD_BYTES));
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    FuzzBytes record(MISSION_MAP_RECORD_BYTES);
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<uint8_t>(i * 7);
    record[0] = MISSION_MAP_RECORD_VERSION;
    const uint32_t crc = CrcCompute(0, record.data(), MISSION_MAP_RECORD_BYTES - 4);
    memcpy(record.data() + MISSION_MAP_RECORD_BYTES - 4, &crc, 4);
    seeds->push_back({"map-record", record});
    FuzzBytes none = record;
    none[0] = MISSION_MAP_RECORD_NONE;
    seeds->push_back({"map-record-none", none});
}
