// The external device's byte stream as the server reads it: the input after
// its first byte arrives in pieces of that byte's size, each read handing
// on whole requests and keeping what is left for the next. Every request
// handed on has its type's size, and what is kept is less than a request.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/ExtDevice/ExtDeviceRecords.h"

#include <cstring>

using namespace ExternalDeviceContext;

namespace {

struct Seen {
    FuzzBytes bytes;
    uint32_t records = 0;
};

void OnRecord(void* user, const uint8_t* record, uint32_t bytes) {
    uint32_t type;
    memcpy(&type, record, sizeof(type));
    FUZZ_CHECK(bytes == DeviceRequestSize(type) && bytes != 0);
    Seen* seen = static_cast<Seen*>(user);
    seen->bytes.insert(seen->bytes.end(), record, record + bytes);
    ++seen->records;
}

void Put32(FuzzBytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A request of the type, its fields after the type filled with a pattern.
FuzzBytes Request(uint32_t type, uint32_t first, uint32_t second) {
    FuzzBytes r;
    Put32(r, type);
    Put32(r, first);
    Put32(r, second);
    r.resize(DeviceRequestSize(type), 0);
    return r;
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    const size_t piece = 1 + data[0] % 64;
    const uint8_t* stream = data + 1;
    const size_t total = size - 1;
    FuzzBytes pending;
    Seen seen;
    for (size_t at = 0; at < total; at += piece) {
        const size_t n = piece < total - at ? piece : total - at;
        pending.insert(pending.end(), stream + at, stream + at + n);
        const uint32_t consumed =
            DeviceParseRequests(pending.data(), static_cast<uint32_t>(pending.size()), OnRecord, &seen);
        FUZZ_CHECK(consumed <= pending.size());
        pending.erase(pending.begin(), pending.begin() + consumed);
        // What stays is less than one whole request of its type.
        if (pending.size() >= 4) {
            uint32_t type;
            memcpy(&type, pending.data(), sizeof(type));
            FUZZ_CHECK(DeviceRequestSize(type) > pending.size());
        }
    }
    FUZZ_CHECK(seen.bytes.size() <= total);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    FuzzBytes every = {7};
    for (uint32_t type : {8u, 9u, 10u, 11u, 12u, 14u, 15u}) {
        const FuzzBytes r = Request(type, 0xFFFFFFFFu, type == 11 ? 5 : 3);
        every.insert(every.end(), r.begin(), r.end());
    }
    seeds->push_back({"every-request", every});

    FuzzBytes split = {5};
    for (uint32_t value : {0u, 5u, 10u}) {
        const FuzzBytes r = Request(11, 0, value);
        split.insert(split.end(), r.begin(), r.end());
    }
    const FuzzBytes half = Request(14, 0xFFFFFFFFu, 0);
    split.insert(split.end(), half.begin(), half.begin() + 10);
    seeds->push_back({"split-skills-and-half-a-marker", split});

    FuzzBytes unknown = {63};
    const FuzzBytes move = Request(8, 0, 3);
    unknown.insert(unknown.end(), move.begin(), move.end());
    Put32(unknown, 13);
    const FuzzBytes after = Request(11, 0, 1);
    unknown.insert(unknown.end(), after.begin(), after.end());
    seeds->push_back({"unknown-type-ends-the-stream", unknown});
}
