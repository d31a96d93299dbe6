// The classification of downloaded files.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/FileCli/FcBloat.h"

// Passes the same bytes to two separate calls and checks that they agree: the kind stays within
// its highest value, and the method is 3 for BLOAT_KIND_CHUNK_3 and 0 for any other kind.
void FuzzOne(const uint8_t* data, size_t size) {
    const uint32_t kind = BloatClassifyFile(static_cast<uint32_t>(size), data);
    FUZZ_CHECK(kind <= BLOAT_KIND_CHUNK_OTHER);
    const uint32_t method = BloatGetMethod(static_cast<uint32_t>(size), data);
    FUZZ_CHECK(method == (kind == BLOAT_KIND_CHUNK_3 ? 3u : 0u));
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    seeds->push_back({"chunk-3", {'f', 'f', 'b', 'h', 3, 0, 0, 0}});
    seeds->push_back({"attx", {'A', 'T', 'T', 'X', 0, 0}});
    seeds->push_back({"atex-flagged", {'G', 'T', 'E', 'X'}});
    FuzzBytes dds(256, 0);
    const uint32_t words[] = {0x20534444, 124, 0x1007, 16, 16};
    // Stores each word low byte first, so 0x20534444 becomes the characters "DDS " at offsets 0 to
    // 3 and 124 starts at offset 4.
    for (size_t i = 0; i < 5; ++i)
        for (int b = 0; b < 4; ++b)
            dds[4 * i + b] = static_cast<uint8_t>(words[i] >> (8 * b));
    // The pixel format block starts here: its size, then the flag at 80 saying that a
    // four-character code follows at 84.
    dds[76] = 32;
    dds[80] = 4;
    dds[84] = 'D';
    dds[85] = 'X';
    dds[86] = 'T';
    dds[87] = '1';
    dds[109] = 0x10;
    seeds->push_back({"dds", dds});
    seeds->push_back({"short", {'f', 'f', 'b'}});
}
