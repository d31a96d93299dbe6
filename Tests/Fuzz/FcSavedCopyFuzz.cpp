// The file client's saved copy of a received file (archive stream 255).

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/FileCli/FcArchive.h"

using namespace FileCli;

// Parses the input as a saved copy and, if it is accepted, checks that the sizes reported fit the
// input.
void FuzzOne(const uint8_t* data, size_t size) {
    FcSavedCopy copy{};
    if (!FcSavedCopyParse(data, static_cast<uint32_t>(size), &copy))
        return;
    FUZZ_CHECK(size > FCARCHIVE_TRAILER_BYTES);
    // Relies on the check before it: with a smaller size the unsigned subtraction would wrap.
    FUZZ_CHECK(copy.dataBytes && copy.dataBytes <= size - FCARCHIVE_TRAILER_BYTES);
    FUZZ_CHECK(copy.outputBytes);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    std::vector<uint8_t> copy;
    const uint8_t data[7] = {1, 2, 3, 4, 5, 6, 7};
    FcSavedCopyWrite(&copy, data, 7, 0x12345678, 7, 7);
    seeds->push_back({"stored", copy});
    FcSavedCopyWrite(&copy, data, 5, 0x12345678, 40, 5);
    seeds->push_back({"compressed", copy});
    // No data bytes at all, so the parser has to refuse it: an accepted copy must have some.
    FcSavedCopyWrite(&copy, data, 0, 0, 1, 1);
    seeds->push_back({"trailer-only", copy});
}
