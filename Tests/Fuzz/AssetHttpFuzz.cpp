// Asset server answers: the first byte picks the reader. 0: a latest-build
// body; 1: a checksum header's value.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Services/Asset/Http/AssetHttp.h"

#include <cstring>

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    // Exactly sized, so that the sanitizer sees any read past it.
    std::vector<char> body(data + 1, data + size);
    const uint32_t bytes = static_cast<uint32_t>(body.size());
    if (data[0] == 0) {
        uint32_t build = 0, exe = 0, exeSize = 0;
        if (AssetHttpParseLatest(body.data(), bytes, &build, &exe, &exeSize))
            FUZZ_CHECK(build && exe && exeSize && build != 0xFFFFFFFFu);
    } else {
        int32_t value = 0;
        AssetHttpParseChecksum(body.data(), bytes, &value);
    }
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    const char* latest[] = {"12 5000 300", "0xc 0x1388 0x12c", "12 5000"};
    for (const char* text : latest) {
        FuzzBytes seed{0};
        seed.insert(seed.end(), text, text + strlen(text));
        seeds->push_back({std::string("latest-") + std::to_string(seeds->size()), seed});
    }
    const char* checksums[] = {"-123456789", "0x7fffffff", "12x"};
    for (const char* text : checksums) {
        FuzzBytes seed{1};
        seed.insert(seed.end(), text, text + strlen(text));
        seeds->push_back({std::string("checksum-") + std::to_string(seeds->size()), seed});
    }
}
