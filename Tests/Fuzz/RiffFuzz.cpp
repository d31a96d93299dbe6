// The header test of the chunked data files ("ffbh" and a type byte).

#include "Tests/Fuzz/FuzzTarget.h"

#include "Services/Riff/Riff.h"

#include <cstring>

// Works out the expected type from the raw bytes and compares it with the answer of RiffGetType,
// then asks again with each length short of a full header, which must give 0 even when the bytes
// are right.
void FuzzOne(const uint8_t* data, size_t size) {
    const uint32_t type = RiffGetType(static_cast<uint32_t>(size), data);
    // The size test stands first, so memcmp and data[4] are reached only with a full header.
    const bool header = size >= RIFF_HEADER_BYTES && memcmp(data, "ffbh", 4) == 0 && data[4] >= 1 &&
                        data[4] < RIFF_TYPE_COUNT;
    FUZZ_CHECK(type == (header ? data[4] : 0u));
    for (size_t n = 0; n < size && n < RIFF_HEADER_BYTES; ++n)
        FUZZ_CHECK(RiffGetType(static_cast<uint32_t>(n), data) == 0);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    for (uint8_t type : {1, 5, 8}) {
        FuzzBytes file = FuzzText("ffbh");
        file.push_back(type);
        FuzzAppend(&file, "\x10\x00\x00\x00payload", 11);
        seeds->push_back({"type-" + std::to_string(type), file});
    }
    seeds->push_back({"type-9", {'f', 'f', 'b', 'h', 9}});
    seeds->push_back({"short", {'f', 'f', 'b'}});
}
