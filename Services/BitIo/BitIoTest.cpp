/*
 * Checks the bit writer and reader against hand-worked bytes and against each other. Most tests
 * pack values into an array, compare the bytes, then read them back and look at the error flag and
 * the byte count. Others cover zero widths, running out of data, reuse after Init, and the
 * assertions that stop misuse.
 */
#include "Services/BitIo/BitIo.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// An exact-size heap copy, so that a read past the end is caught.
std::unique_ptr<uint8_t[]> ExactCopy(const std::vector<uint8_t>& bytes) {
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size()]);
    for (size_t i = 0; i < bytes.size(); ++i)
        copy[i] = bytes[i];
    return copy;
}

// Copied into a vector so that whole contents can be compared in one expectation.
std::vector<uint8_t> Bytes(const TFArray<uint8_t>& array) {
    return std::vector<uint8_t>(array.begin(), array.end());
}

TEST(BitIoTest, PacksLeastSignificantBitFirst) {
    TFArray<uint8_t> out;
    CBitWriter writer;
    writer.Init(&out);
    writer.Write(3, 5);
    writer.Write(5, 1);
    writer.Flush();
    // 5 fills bits 0 to 2 and 1 lands on bit 3: 5 + 8 = 0x0D.
    EXPECT_EQ(Bytes(out), std::vector<uint8_t>({0x0D}));

    CBitReader reader;
    reader.Init(out.Ptr(), out.Count());
    EXPECT_EQ(reader.Read(3), 5u);
    EXPECT_EQ(reader.Read(5), 1u);
    EXPECT_EQ(reader.GetError(), 0u);
    EXPECT_EQ(reader.BytesRead(), 1u);
}

TEST(BitIoTest, FullWidthValueAfterPendingBits) {
    TFArray<uint8_t> out;
    CBitWriter writer;
    writer.Init(&out);
    writer.Write(7, 0x55);
    EXPECT_EQ(out.Count(), 0u);
    writer.Write(32, 0xFFFFFFFF);
    // The low bit of the second value completes the first byte, 0x55 | 0x80 = 0xD5. Of 39 bits, 32
    // leave as four bytes and seven ones wait for the flush.
    EXPECT_EQ(Bytes(out), std::vector<uint8_t>({0xD5, 0xFF, 0xFF, 0xFF}));
    writer.Flush();
    EXPECT_EQ(Bytes(out), std::vector<uint8_t>({0xD5, 0xFF, 0xFF, 0xFF, 0x7F}));
    writer.Flush();  // nothing waits any more
    EXPECT_EQ(out.Count(), 5u);

    CBitReader reader;
    reader.Init(out.Ptr(), out.Count());
    EXPECT_EQ(reader.Read(7), 0x55u);
    EXPECT_EQ(reader.Read(32), 0xFFFFFFFFu);
    EXPECT_EQ(reader.GetError(), 0u);
    EXPECT_EQ(reader.BytesRead(), 5u);
}

TEST(BitIoTest, MixedWidthsRoundTrip) {
    struct Field {
        uint32_t bits;
        uint32_t value;
    };
    std::vector<Field> fields;
    // A fixed seed gives the same fields on every run.
    uint32_t seed = 12345;
    uint32_t totalBits = 0;
    for (uint32_t i = 0; i < 500; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Modulo 33 makes both extremes, 0 and 32 bits, possible widths.
        const uint32_t bits = (seed >> 16) % 33;
        seed = seed * 1103515245u + 12345u;
        // The value is masked to its width, since Write asserts that it fits; width 0 avoids a
        // shift by 32.
        const uint32_t value = bits ? (seed ^ (seed << 13)) & (0xFFFFFFFFu >> (32 - bits)) : 0;
        fields.push_back({bits, value});
        totalBits += bits;
    }
    TFArray<uint8_t> out;
    out.Add(0xAA);  // the writer appends behind what is there
    CBitWriter writer;
    writer.Init(&out);
    for (const Field& f : fields)
        writer.Write(f.bits, f.value);
    writer.Flush();
    // One byte was there before, and the packed bits round up to whole bytes.
    ASSERT_EQ(out.Count(), 1 + (totalBits + 7) / 8);
    EXPECT_EQ(out[0], 0xAA);

    const std::vector<uint8_t> bytes(out.begin() + 1, out.end());
    const auto data = ExactCopy(bytes);
    CBitReader reader;
    reader.Init(data.get(), static_cast<uint32_t>(bytes.size()));
    for (size_t i = 0; i < fields.size(); ++i)
        ASSERT_EQ(reader.Read(fields[i].bits), fields[i].value) << "field " << i;
    EXPECT_EQ(reader.GetError(), 0u);
    EXPECT_EQ(reader.BytesRead(), bytes.size());
}

TEST(BitIoTest, ZeroBitsReadNothing) {
    const auto data = ExactCopy({0x81});
    CBitReader reader;
    reader.Init(data.get(), 1);
    // With data still ahead, a zero-bit read must not pull a byte into the rack.
    EXPECT_EQ(reader.Read(0), 0u);
    EXPECT_EQ(reader.BytesRead(), 0u);
    EXPECT_EQ(reader.Read(8), 0x81u);
    EXPECT_EQ(reader.Read(0), 0u);
    EXPECT_EQ(reader.GetError(), 0u) << "a zero-bit read at the end is no error";
}

TEST(BitIoTest, ReadingPastTheEndYieldsZerosAndSetsTheFlag) {
    const auto data = ExactCopy({0xA7});
    CBitReader reader;
    reader.Init(data.get(), 1);
    // Eight real bits arrive and the upper four read as 0, so the result is 0x0A7.
    EXPECT_EQ(reader.Read(12), 0xA7u);
    EXPECT_EQ(reader.GetError(), 1u);
    EXPECT_EQ(reader.BytesRead(), 1u);
    // Rack and range are both empty now, so this read takes the early return and the flag stays
    // set.
    EXPECT_EQ(reader.Read(32), 0u);
    EXPECT_EQ(reader.Read(1), 0u);
    EXPECT_EQ(reader.GetError(), 1u);

    // Bits left in the rack still come out before the zeros.
    reader.Init(data.get(), 1);
    // Init also clears the sticky flag.
    EXPECT_EQ(reader.GetError(), 0u);
    EXPECT_EQ(reader.Read(4), 0x7u);
    // The high half of 0xA7 supplies four bits; the two missing above it are 0.
    EXPECT_EQ(reader.Read(6), 0xAu);
    EXPECT_EQ(reader.GetError(), 1u);

    CBitReader empty;
    empty.Init(nullptr, 0);
    EXPECT_EQ(empty.Read(0), 0u);
    EXPECT_EQ(empty.GetError(), 0u);
    EXPECT_EQ(empty.Read(5), 0u);
    EXPECT_EQ(empty.GetError(), 1u);
    EXPECT_EQ(empty.BytesRead(), 0u);
}

TEST(BitIoTest, FlushWithNothingWaitingAppendsNothing) {
    TFArray<uint8_t> out;
    CBitWriter writer;
    writer.Init(&out);
    writer.Flush();
    // A zero-width write leaves the rack empty, so 0x3C still fills exactly one byte.
    writer.Write(0, 0);
    writer.Write(8, 0x3C);
    writer.Flush();
    EXPECT_EQ(Bytes(out), std::vector<uint8_t>({0x3C}));
    // A flush empties the rack: the next value starts a byte of its own.
    writer.Write(3, 5);
    writer.Flush();
    writer.Write(8, 0);
    writer.Flush();
    EXPECT_EQ(Bytes(out), std::vector<uint8_t>({0x3C, 0x05, 0x00}));
}

// Init starts from an empty rack: bits left from an earlier stream never
// reach the next one.
TEST(BitIoTest, InitEmptiesTheRack) {
    TFArray<uint8_t> first;
    TFArray<uint8_t> second;
    CBitWriter writer;
    writer.Init(&first);
    writer.Write(3, 5);  // left waiting, never flushed
    writer.Init(&second);
    // With the three old bits still in the rack, the first byte would be 0x15 and the flush would
    // add a second.
    writer.Write(8, 0xA2);
    writer.Flush();
    EXPECT_EQ(first.Count(), 0u);
    ASSERT_EQ(second.Count(), 1u);
    EXPECT_EQ(second[0], 0xA2);

    const uint8_t ones[1] = {0xFF};
    const uint8_t even[1] = {0xA2};
    CBitReader reader;
    reader.Init(ones, 1);
    EXPECT_EQ(reader.Read(3), 7u);  // five bits stay in the rack
    // Five stale ones below the new byte would make the next read 0x5F.
    reader.Init(even, 1);
    EXPECT_EQ(reader.Read(8), 0xA2u);
    EXPECT_EQ(reader.GetError(), 0u);
    EXPECT_EQ(reader.BytesRead(), 1u);
}

TEST(BitIoDeathTest, WriterMisuseStops) {
    TFArray<uint8_t> out;
    CBitWriter writer;
    writer.Init(&out);
    // The parentheses are escaped because the expected text is matched as a regular expression.
    // Three bits hold at most 7.
    EXPECT_DEATH(writer.Write(3, 8), "!\\(value & ~MathBitMaskCreate\\(bitCount\\)\\)");
    EXPECT_DEATH(writer.Write(0, 1), "MathBitMaskCreate");
    // The mask helper rejects this width before the value itself is checked.
    EXPECT_DEATH(writer.Write(33, 0), "count <= 8 \\* sizeof\\(unsigned\\)");
    CBitWriter unset;
    // The value fits its width, so the check that fires is the one for the missing target array.
    EXPECT_DEATH(unset.Write(1, 1), "m_targetArray");
    EXPECT_DEATH(unset.Flush(), "m_targetArray");
    CBitReader reader;
    reader.Init(nullptr, 0);
    // The width is checked before the early return for an empty range, so even a reader without
    // data stops here.
    EXPECT_DEATH(reader.Read(33), "bitCount <= 32");
}

}  // namespace
