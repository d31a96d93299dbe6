/*
 * Checks the size arithmetic, the extra-bytes parser and the in-place byte swaps. The first two
 * run from tables of cases with hand-computed results, and Records turns 16-bit words into the
 * bytes the parser reads. The swap test fills fields with distinct bytes, so that a field left
 * alone or swapped at the wrong width shows up.
 */
#include "Services/Archive3/ArchiveFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace Archive3;

namespace {

TEST(ArchiveFormat, StoredAndLogicalSizes) {
    struct Case {
        uint64_t logical;
        uint64_t stored;
    };
    // 65532 bytes fill one chunk and gain one 4-byte CRC. One byte more opens a second chunk:
    // 65533 + 2 * 4 = 65541.
    const Case cases[] = {
        {0, 4}, {1, 5}, {65532, 65536}, {65533, 65541}, {2 * 65532, 2 * 65536}, {2 * 65532 + 1, 2 * 65536 + 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ArchiveStoredSize(c.logical), c.stored) << c.logical;
        if (c.logical) {
            EXPECT_EQ(ArchiveLogicalSize(static_cast<uint32_t>(c.stored)), c.logical) << c.stored;
        }
    }
    EXPECT_EQ(ArchiveLogicalSize(4), 0u);
    EXPECT_EQ(ArchiveLogicalSize(0), 0u);
    EXPECT_EQ(ArchiveLogicalSize(3), 0u);  // too short to hold its CRC
}

std::vector<uint8_t> Records(std::initializer_list<std::vector<uint16_t>> records) {
    // Each record: size, type, then 16-bit words of data.
    std::vector<uint8_t> out;
    for (const auto& r : records) {
        for (uint16_t w : r) {
            // Low byte first, as on disk: 0x8001 becomes 01 80.
            out.push_back(static_cast<uint8_t>(w));
            out.push_back(static_cast<uint8_t>(w >> 8));
        }
    }
    return out;
}

TEST(ArchiveFormat, ExtraBytesHeaders) {
    struct Case {
        const char* name;
        std::vector<uint8_t> data;
        uint32_t extraBytes;  // the header's length as the entry gives it
        bool valid;
        uint32_t decompressed;
        uint32_t value;
    };
    // The third number is the length handed to the parser and may differ from what the records
    // claim. In "records past the length" the record says 8 bytes but only 6 are given, so it must
    // fail.
    const Case cases[] = {
        {"none", {}, 0, true, 0, 0},
        {"decompressed size", Records({{8, 0x8001, 0x5678, 0x1234}}), 8, true, 0x12345678, 0},
        {"record size 12", Records({{12, 0x8001, 1, 0, 0, 0}}), 12, false, 0, 0},
        {"records short of the length", Records({{8, 0x8001, 1, 0}, {0, 0}}), 12, false, 0, 0},
        {"records past the length", Records({{8, 0x8001, 1, 0}}), 6, false, 0, 0},
        {"record below 4 bytes", Records({{2, 0x0001}}), 4, false, 0, 0},
        {"value record taken", Records({{8, 0x8002, 7, 0}, {8, 0x8001, 9, 0}}), 16, true, 9, 7},
        {"optional type skipped", Records({{6, 0x0005, 0xFFFF}, {8, 0x8001, 3, 0}}), 14, true, 3, 0},
        {"optional record of its header alone", Records({{4, 0x0005}}), 4, true, 0, 0},
        {"unknown required type", Records({{6, 0x8005, 0}}), 6, false, 0, 0},
        {"truncated record header", Records({{8, 0x8001, 1, 0}, {4}}), 10, false, 0, 0},
    };
    for (const Case& c : cases) {
        // Start values that no case expects, so a valid parse has to write both outputs even when
        // the record is absent.
        uint32_t decompressed = 0xDEAD, value = 0xDEAD;
        // Exactly the header's bytes, so that a read past them is caught.
        std::unique_ptr<uint8_t[]> exact(new uint8_t[std::max<uint32_t>(c.extraBytes, 1)]);
        if (!c.data.empty())
            std::memcpy(exact.get(), c.data.data(), std::min<size_t>(c.extraBytes, c.data.size()));
        const bool valid = ArchiveParseExtraBytes(exact.get(), c.extraBytes, &decompressed, &value);
        EXPECT_EQ(valid, c.valid) << c.name;
        // After a failure the outputs may hold values of records parsed before the bad one, so
        // they are not compared.
        if (valid) {
            EXPECT_EQ(decompressed, c.decompressed) << c.name;
            EXPECT_EQ(value, c.value) << c.name;
        }
    }
}

TEST(ArchiveFormat, SwappedFormsReverseEveryWideField) {
    ArchiveEntry entries[2] = {};
    entries[0].descriptor = ArchiveDescriptor{SIGNATURE, 0x01020304, 0, 16, 0, 0};
    entries[1].alloc = ArchiveAlloc{0x0102030405060708ull, 0x11223344, 0x5566, 3, 9, 0x778899AA, 0xBBCCDDEE};
    ArchiveSwapEntries(entries, 2);
    // The unary plus makes a temporary copy of the value. The records are packed, and the macro
    // takes its arguments by reference, which cannot bind to a packed field.
    EXPECT_EQ(+entries[0].descriptor.signature, 0x4D66741Au);
    EXPECT_EQ(+entries[0].descriptor.generation, 0x04030201u);
    EXPECT_EQ(+entries[0].descriptor.entryCount, 0x10000000u);
    EXPECT_EQ(+entries[1].alloc.offset, 0x0807060504030201ull);
    EXPECT_EQ(+entries[1].alloc.size, 0x44332211u);
    EXPECT_EQ(+entries[1].alloc.extraBytes, 0x6655u);
    // Single-byte fields have no order to reverse and must come through unchanged.
    EXPECT_EQ(+entries[1].alloc.flags, 3u);
    EXPECT_EQ(+entries[1].alloc.stream, 9u);
    EXPECT_EQ(+entries[1].alloc.nextStream, 0xAA998877u);
    EXPECT_EQ(+entries[1].alloc.crc, 0xEEDDCCBBu);

    ArchiveHeaderTail tail{0x0102030405060708ull, 0x01020304, 3};
    ArchiveSwapTail(&tail);
    EXPECT_EQ(+tail.mftOffset, 0x0807060504030201ull);
    EXPECT_EQ(+tail.mftSize, 0x04030201u);
    EXPECT_EQ(+tail.flags, 0x03000000u);

    ArchiveDirRecord dir{0x01020304, 0x00000010};
    ArchiveSwapDirectory(&dir, 1);
    EXPECT_EQ(+dir.fileId, 0x04030201u);
    EXPECT_EQ(+dir.mftIndex, 0x10000000u);
}

}  // namespace
