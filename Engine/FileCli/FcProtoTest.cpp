/*
 * Checks the packet builders byte by byte and the stream reader with packets on both sides of the
 * in-place limit. MakePacket produces the input, FeedInPieces plays the part of a socket that
 * delivers it in chunks, and Collect records what the reader hands over. Broken headers and a
 * refusing handler must both stop the stream.
 */
#include "Engine/FileCli/FcProto.h"

#include <gtest/gtest.h>

#include <vector>

using namespace FileCli;

namespace {

struct Seen {
    // Copies, because a packet handed over points into memory that the reader or the feeder
    // reuses.
    std::vector<std::vector<uint8_t>> packets;
    bool fail = false;
};

bool Collect(void* user, uint8_t, uint8_t, const uint8_t* packet, uint32_t bytes) {
    Seen* seen = static_cast<Seen*>(user);
    seen->packets.emplace_back(packet, packet + bytes);
    return !seen->fail;
}

// The size is that of the whole packet and must be at least 4, or the payload length wraps round.
// The byte pattern makes lost or shifted data visible.
std::vector<uint8_t> MakePacket(uint8_t id, uint32_t size) {
    std::vector<uint8_t> payload(size - FCSRV_HEADER_BYTES);
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = static_cast<uint8_t>(i * 7);
    std::vector<uint8_t> out;
    FcPacketAppend(&out, FCSRV_FIRST_SEQUENCE, id, payload.data(), static_cast<uint32_t>(payload.size()));
    return out;
}

// Feeds the stream in pieces, keeping unconsumed bytes as the socket does.
bool FeedInPieces(CFcPacketReader* reader, const std::vector<uint8_t>& stream, size_t piece, Seen* seen) {
    std::vector<uint8_t> pending;
    for (size_t at = 0; at < stream.size(); at += piece) {
        const size_t end = at + piece < stream.size() ? at + piece : stream.size();
        pending.insert(pending.end(), stream.begin() + static_cast<long>(at), stream.begin() + static_cast<long>(end));
        uint32_t consumed = 0;
        if (!reader->Feed(pending.data(), static_cast<uint32_t>(pending.size()), &consumed, Collect, seen))
            return false;
        // What the reader left unconsumed is offered again in front of the next piece.
        pending.erase(pending.begin(), pending.begin() + consumed);
    }
    return pending.empty() || pending.size() < FCSRV_HEADER_BYTES || !reader->IsGathering();
}

TEST(FcProtoTest, ConnectDataIsTheGreetingBehindTheHeader) {
    uint8_t data[FCSRV_CONNECT_DATA_BYTES];
    FcMakeConnectData(data, 104);
    const uint8_t expected[FCSRV_CONNECT_DATA_BYTES] = {1, 0, 0, 0, 0, 0xF1, 0, 16, 0, 104, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, memcmp(data, expected, sizeof(data)));
}

TEST(FcProtoTest, RequestPacketCarriesAtMostSixteenEntries) {
    std::vector<FcRequestEntry> entries;
    for (uint32_t i = 0; i < 20; ++i)
        entries.push_back({100 + i, i});
    std::vector<uint8_t> out;
    FcPacketAppendRequest(&out, 0xF2, entries.data(), 20);
    // Of the 20 entries 16 remain, so the last is number 15, whose delta base lies at offset 4 +
    // 120 + 4.
    ASSERT_EQ(out.size(), 4u + 8u * 16u);
    EXPECT_EQ(out[0], 0xF2);
    EXPECT_EQ(out[1], FCSRV_CLI_REQUEST);
    EXPECT_EQ(out[2] | out[3] << 8, 132);
    EXPECT_EQ(FcReadU32(out.data() + 4), 100u);
    EXPECT_EQ(FcReadU32(out.data() + 4 + 8 * 15 + 4), 15u);
}

TEST(FcProtoTest, SmallPacketsInPlaceLargeOnesGathered) {
    // Pieces of 1 and 3 bytes split even the headers, while 100000 exceeds the whole stream of
    // 35725 bytes.
    for (size_t piece : {1u, 3u, 700u, 5000u, 100000u}) {
        std::vector<uint8_t> stream;
        for (uint32_t size : {8u, 1460u, 1461u, 4u, 0x8004u, 20u}) {
            const std::vector<uint8_t> p = MakePacket(6, size);
            stream.insert(stream.end(), p.begin(), p.end());
        }
        CFcPacketReader reader;
        Seen seen;
        ASSERT_TRUE(FeedInPieces(&reader, stream, piece, &seen)) << piece;
        ASSERT_EQ(seen.packets.size(), 6u) << piece;
        EXPECT_EQ(seen.packets[1], MakePacket(6, 1460));
        EXPECT_EQ(seen.packets[2], MakePacket(6, 1461));
        EXPECT_EQ(seen.packets[4], MakePacket(6, 0x8004));
        // Of the six sizes 1461 and 32772 exceed 1460; 1460 itself is still handed over in place.
        EXPECT_EQ(reader.GetGatheredCount(), 2u) << piece;
    }
}

TEST(FcProtoTest, BadHeadersAndFailedHandlersStopTheStream) {
    struct Case {
        std::vector<uint8_t> bytes;
        const char* what;
    };
    const Case cases[] = {
        {{0xF1, 6, 3, 0}, "size below 4"},
        {{0xF1, 6, 0x05, 0x80}, "size above 32772"},
        {{0xF1, 16, 4, 0}, "id above 15"},
    };
    // The second case reads as 0x8005, or 32773, one byte over the limit.
    for (const Case& c : cases) {
        CFcPacketReader reader;
        Seen seen;
        uint32_t consumed = 0;
        EXPECT_FALSE(reader.Feed(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()), &consumed, Collect, &seen))
            << c.what;
        EXPECT_TRUE(seen.packets.empty()) << c.what;
    }
    CFcPacketReader reader;
    Seen seen;
    // The header is good this time, so the failure can come from the handler alone.
    seen.fail = true;
    const std::vector<uint8_t> p = MakePacket(1, 8);
    uint32_t consumed = 0;
    EXPECT_FALSE(reader.Feed(p.data(), static_cast<uint32_t>(p.size()), &consumed, Collect, &seen));
}

}  // namespace
