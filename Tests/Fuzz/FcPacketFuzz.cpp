// The file server's byte stream: the packet reader with its reassembly,
// fed in pieces whose sizes the input chooses, and the message sizes.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/FileCli/FcProto.h"

#include <cstring>

using namespace FileCli;

namespace {

// Collects input in a pending buffer, offers it to the packet reader and drops what the reader
// consumed. For a packet the reader calls Handle, which checks the size and refuses ids or lengths
// it can't accept. State passes through the reader as a plain user pointer and counts the accepted
// packets. The run ends at the first failed Feed, or when the input is used up.
struct State {
    uint32_t packets = 0;
};

bool Handle(void* user, uint8_t, uint8_t id, const uint8_t* packet, uint32_t bytes) {
    FUZZ_CHECK(bytes >= FCSRV_HEADER_BYTES && bytes <= FCSRV_MAX_PACKET_BYTES);
    // The size is stored low byte first: 0x2C then 0x01 reads as 300. It has to equal the length
    // the reader passed.
    FUZZ_CHECK((uint32_t(packet[2]) | uint32_t(packet[3]) << 8) == bytes);
    const uint32_t least = FcSrvMinPacketBytes(id);
    // A minimum of 0 marks an id without a known size, which is refused like a packet that is too
    // short.
    if (!least || bytes < least)
        return false;
    // The fields the connection reads.
    uint32_t sum = 0;
    // Stops at the minimum and not at the actual size; bytes is at least that large here, so each
    // read stays inside the packet.
    for (uint32_t at = FCSRV_HEADER_BYTES; at + 4 <= least; at += 4)
        sum += FcReadU32(packet + at);
    // The masked sum is 0 whatever was read, so the count rises by exactly 1.
    static_cast<State*>(user)->packets += 1 + (sum & 0);
    return true;
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    if (!size)
        return;
    // From 1 to 9436 bytes: 0 gives 1, 3 gives 112 and 200 gives 7401.
    const size_t piece = 1 + data[0] * 37u;
    CFcPacketReader reader;
    State state;
    std::vector<uint8_t> pending;
    for (size_t at = 1; at < size; at += piece) {
        const size_t end = at + piece < size ? at + piece : size;
        pending.insert(pending.end(), data + at, data + end);
        uint32_t consumed = 0;
        const bool ok = reader.Feed(pending.data(), static_cast<uint32_t>(pending.size()), &consumed, Handle, &state);
        FUZZ_CHECK(consumed <= pending.size());
        if (!ok)
            return;
        // An unfinished packet stays at the front, and the next piece is appended right behind it.
        pending.erase(pending.begin(), pending.begin() + consumed);
    }
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    std::vector<uint8_t> stream{0};
    const uint8_t greeting[20] = {7, 0, 0, 0, 0x2C, 1, 0, 0, 0x2B, 2, 0, 0};
    FcPacketAppend(&stream, FCSRV_FIRST_SEQUENCE, FCSRV_SRV_GREETING, greeting, sizeof(greeting));
    seeds->push_back({"greeting", stream});
    std::vector<uint8_t> file{3};
    const uint8_t begin[16] = {0x2B, 2, 0, 0, 0xD0, 7, 0, 0, 0xD0, 7, 0, 0, 1, 2, 3, 4};
    FcPacketAppend(&file, 0xF2, FCSRV_SRV_FILE_BEGIN, begin, sizeof(begin));
    std::vector<uint8_t> body(2000, 0x5A);
    // 1457 and 543 add up to the 2000 announced in the begin packet as 0xD0, 7, which is 0x07D0.
    FcPacketAppend(&file, 0xF2, FCSRV_SRV_FILE_DATA, body.data(), 1457);
    FcPacketAppend(&file, 0xF2, FCSRV_SRV_FILE_DATA, body.data(), 543);
    seeds->push_back({"file", file});
    std::vector<uint8_t> large{200};
    // Header and payload together reach the largest size Handle allows.
    std::vector<uint8_t> max(FCSRV_MAX_PACKET_BYTES - FCSRV_HEADER_BYTES, 1);
    FcPacketAppend(&large, 0xF1, FCSRV_SRV_FILE_DATA, max.data(), static_cast<uint32_t>(max.size()));
    const uint8_t named[4] = {0x2B, 2, 0, 0};
    FcPacketAppend(&large, 0xF1, FCSRV_SRV_FILE_NAMED, named, 4);
    seeds->push_back({"largest", large});
}
