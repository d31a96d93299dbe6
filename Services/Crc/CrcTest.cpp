/*
 * Checks the CRC-32 code against zlib and the CRC-32C code against fixed vectors and its own table
 * path, over many lengths, alignments and splits of the data. zlib has no CRC-32C, so the table
 * path is the reference there, and CheckValues pins that reference to constants. The CrcPathTest
 * cases repeat the comparison with one processor path forced at a time and then check which path
 * ran. A forced path outlives the call that set it, so the tests that force one put CRC_PATH_AUTO
 * back for those that follow.
 */
#include "Services/Crc/Crc.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The standard fixes the output of mt19937 for a given seed, so a failing length or offset fails
// again on the next run.
Bytes RandomBytes(size_t n, uint32_t seed) {
    std::mt19937 rng(seed);
    Bytes data(n);
    for (uint8_t& b : data)
        b = static_cast<uint8_t>(rng());
    return data;
}

// zlib takes the previous CRC in the same form as CrcCompute, so the two compare directly,
// continued checks included. zlib returns 0 for a null pointer whatever the previous CRC, so data
// has to be non-null here.
uint32_t Zlib(uint32_t previous, const uint8_t* data, size_t bytes) {
    return static_cast<uint32_t>(crc32(previous, data, static_cast<uInt>(bytes)));
}

TEST(CrcTest, CheckValues) {
    const char* text = "123456789";
    EXPECT_EQ(CrcCompute(0, text, 9), 0xCBF43926u);
    EXPECT_EQ(Crc32cCompute(0, text, 9), 0xE3069283u);
    EXPECT_EQ(Crc32cComputeTable(0, text, 9), 0xE3069283u);

    // The iSCSI test vectors of CRC-32C, 32 bytes each.
    uint8_t zeros[32] = {}, ones[32], up[32], down[32];
    // Two constant patterns and two that depend on byte order: up runs 0 to 31, down runs 31 to 0.
    // An error that swaps bytes within a word would pass the constant ones.
    for (uint32_t i = 0; i < 32; ++i) {
        ones[i] = 0xFF;
        up[i] = static_cast<uint8_t>(i);
        down[i] = static_cast<uint8_t>(31 - i);
    }
    const struct {
        const uint8_t* data;
        uint32_t crc;
    } vectors[] = {{zeros, 0x8A9136AAu}, {ones, 0x62A8AB43u}, {up, 0x46DD794Eu}, {down, 0x113FDB5Cu}};
    for (const auto& v : vectors) {
        EXPECT_EQ(Crc32cCompute(0, v.data, 32), v.crc);
        EXPECT_EQ(Crc32cComputeTable(0, v.data, 32), v.crc);
    }
}

TEST(CrcTest, NoBytesReturnThePreviousCrc) {
    const uint8_t byte = 0;
    // A previous CRC must come back unchanged even though a CRC is usually inverted on entry and
    // exit, so 0 and all ones are both tried. The expected value is previous itself, as zlib would
    // give 0 for the null pointer.
    for (uint32_t previous : {0u, 1u, 0xCBF43926u, 0xFFFFFFFFu}) {
        EXPECT_EQ(CrcCompute(previous, nullptr, 0), previous);
        EXPECT_EQ(CrcCompute(previous, &byte, 0), previous);
        EXPECT_EQ(Crc32cCompute(previous, nullptr, 0), previous);
        EXPECT_EQ(Crc32cComputeTable(previous, nullptr, 0), previous);
    }
}

TEST(CrcTest, Crc32AgreesWithZlibAtEveryLengthAndAlignment) {
    const Bytes data = RandomBytes(4096 + 64, 1);
    for (size_t offset = 0; offset < 16; ++offset) {
        // The lengths run past 128 and 256 bytes, where folding starts. The furthest read ends at
        // 15 + 1100 = 1115, well inside the buffer.
        for (size_t n = 0; n <= 1100; ++n) {
            ASSERT_EQ(CrcCompute(0, data.data() + offset, static_cast<uint32_t>(n)), Zlib(0, data.data() + offset, n))
                << "offset " << offset << " bytes " << n;
        }
    }
    // Long buffers, and continuing from a previous CRC.
    std::mt19937 rng(7);
    for (int i = 0; i < 40; ++i) {
        const size_t n = rng() % (1 << 20);
        // The 3 spare bytes leave room for the largest offset, and keep the buffer from being
        // empty when n is 0.
        const Bytes big = RandomBytes(n + 3, rng());
        const uint32_t previous = rng();
        const size_t offset = rng() % 4;
        ASSERT_EQ(CrcCompute(previous, big.data() + offset, static_cast<uint32_t>(n)),
                  Zlib(previous, big.data() + offset, n))
            << n;
    }
}

TEST(CrcTest, ChainingEqualsOneCallAtEverySplit) {
    // Splitting 300 bytes puts the two parts on either side of the 128 and 256 byte thresholds.
    // The second size is 25421 bytes, long enough for the loops meant for long data.
    for (size_t size : {size_t(300), size_t(3 * 8192 + 3 * 256 + 77)}) {
        const Bytes data = RandomBytes(size, static_cast<uint32_t>(size));
        const uint32_t n = static_cast<uint32_t>(size);
        const uint32_t crc = CrcCompute(0, data.data(), n);
        const uint32_t crcc = Crc32cCompute(0, data.data(), n);
        const uint32_t crcTable = Crc32cComputeTable(0, data.data(), n);
        EXPECT_EQ(crcc, crcTable);
        // The short buffer is split at each of its 301 positions, both ends included. The long one
        // is split at every 97th byte, an odd step, so the parts start at varying alignments.
        const uint32_t step = size > 1000 ? 97 : 1;
        for (uint32_t k = 0; k <= n; k += step) {
            EXPECT_EQ(CrcCompute(CrcCompute(0, data.data(), k), data.data() + k, n - k), crc) << k;
            EXPECT_EQ(Crc32cCompute(Crc32cCompute(0, data.data(), k), data.data() + k, n - k), crcc) << k;
            EXPECT_EQ(Crc32cComputeTable(Crc32cComputeTable(0, data.data(), k), data.data() + k, n - k), crcc) << k;
        }
    }
}

TEST(CrcTest, Crc32cAgreesWithItsTableAtEveryLengthAndAlignment) {
    const Bytes data = RandomBytes(4096 + 64, 2);
    for (size_t offset = 0; offset < 16; ++offset) {
        for (uint32_t n = 0; n <= 1100; ++n) {
            ASSERT_EQ(Crc32cCompute(0, data.data() + offset, n), Crc32cComputeTable(0, data.data() + offset, n))
                << "offset " << offset << " bytes " << n;
        }
    }
}

TEST(CrcTest, HardwareAndTableCrc32cAgree) {
    // Crc32cComputeHw may not be called without the instruction, so this check has to come before
    // the first call.
    if (!Crc32cHasHardware())
        GTEST_SKIP() << "no SSE4.2";
    const Bytes data = RandomBytes(200000, 3);
    for (uint32_t offset = 0; offset < 8; ++offset) {
        for (uint32_t n = 0; n <= 100; ++n) {
            ASSERT_EQ(Crc32cComputeHw(0x12345678u, data.data() + offset, n),
                      Crc32cComputeTable(0x12345678u, data.data() + offset, n))
                << offset << " " << n;
        }
    }
    // Random lengths and alignments, through both stream widths of the hardware path.
    std::mt19937 rng(11);
    for (int i = 0; i < 300; ++i) {
        const uint32_t offset = rng() % 64;
        // n stays below the bytes left after offset, so offset + n never passes the end of data.
        const uint32_t n = rng() % static_cast<uint32_t>(data.size() - offset);
        const uint32_t previous = rng();
        ASSERT_EQ(Crc32cComputeHw(previous, data.data() + offset, n),
                  Crc32cComputeTable(previous, data.data() + offset, n))
            << offset << " " << n;
    }
    EXPECT_EQ(Crc32cCompute(0, data.data(), 150000), Crc32cComputeTable(0, data.data(), 150000));
}

// Each path the processor has, forced in turn, against zlib and the table.
class CrcPathTest : public ::testing::TestWithParam<CrcPath> {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so a missing path is reported as
        // skipped and not as a pass on some other path.
        if (!CrcForcePath(GetParam()))
            GTEST_SKIP() << "the processor lacks this path";
    }
    void TearDown() override { CrcForcePath(CRC_PATH_AUTO); }
};

TEST_P(CrcPathTest, AgreesWithZlibAndTheTableAtEveryLengthAndAlignment) {
    const Bytes data = RandomBytes(4096 + 64, 5);
    // Offsets go 0 to 15 one by one, then 16, 23, 30 and so on to 58, which samples the positions
    // within a 64-byte register without trying each one.
    for (size_t offset = 0; offset < 64; offset += (offset < 16 ? 1 : 7)) {
        for (uint32_t n = 0; n <= 1300; ++n) {
            const uint8_t* p = data.data() + offset;
            ASSERT_EQ(CrcCompute(0x9E3779B9u, p, n), Zlib(0x9E3779B9u, p, n)) << "offset " << offset << " bytes " << n;
            ASSERT_EQ(Crc32cCompute(0x9E3779B9u, p, n), Crc32cComputeTable(0x9E3779B9u, p, n))
                << "offset " << offset << " bytes " << n;
        }
    }
    // Long buffers cross every stream width and fold loop many times.
    std::mt19937 rng(13);
    for (int i = 0; i < 30; ++i) {
        const uint32_t n = rng() % (1 << 19);
        const Bytes big = RandomBytes(n + 64, rng());
        const uint32_t previous = rng();
        const uint8_t* p = big.data() + rng() % 64;
        ASSERT_EQ(CrcCompute(previous, p, n), Zlib(previous, p, n)) << n;
        ASSERT_EQ(Crc32cCompute(previous, p, n), Crc32cComputeTable(previous, p, n)) << n;
    }
}

// Each length takes the path the forced one allows: the folds from their
// least lengths on (CRC-32 16-byte folding from 128 bytes, 64-byte folding
// from 256), the CRC32 instruction at any length.
TEST_P(CrcPathTest, EachLengthTakesThePathItIsForcedOnto) {
    const CrcPath path = GetParam();
    const Bytes data = RandomBytes(600, 6);
    for (uint32_t n : {0u, 1u, 127u, 128u, 255u, 256u, 600u}) {
        // Each call names its own path, whatever the one before took.
        CrcForcePath(CRC_PATH_TABLE);
        // An empty call on the table path first sets the recorded path to a known value. If the
        // next CrcCompute failed to record its own, the folding cases would still read
        // CRC_PATH_TABLE and fail.
        CrcCompute(0, data.data(), 0);
        ASSERT_EQ(CRC_PATH_TABLE, CrcLastPath());
        CrcForcePath(path);
        CrcCompute(0, data.data(), n);
        // With CRC_PATH_WIDE forced, 127 bytes expect the table, 128 and 255 the 16-byte folding,
        // 256 and 600 the 64-byte folding.
        const CrcPath crc32 = path == CRC_PATH_TABLE || n < 128 ? CRC_PATH_TABLE
                              : path == CRC_PATH_WIDE && n >= 256 ? CRC_PATH_WIDE
                                                                  : CRC_PATH_HW;
        EXPECT_EQ(crc32, CrcLastPath()) << "CRC-32, " << n << " bytes";
        Crc32cCompute(0, data.data(), n);
        // CRC-32C has no lower limit of 128: with CRC_PATH_HW forced, 1 byte expects CRC_PATH_HW
        // here but the table for CRC-32 above. Those short lengths show that this call records its
        // own path.
        const CrcPath crc32c = path == CRC_PATH_TABLE              ? CRC_PATH_TABLE
                               : path == CRC_PATH_WIDE && n >= 256 ? CRC_PATH_WIDE
                                                                   : CRC_PATH_HW;
        EXPECT_EQ(crc32c, CrcLastPath()) << "CRC-32C, " << n << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, CrcPathTest, ::testing::Values(CRC_PATH_TABLE, CRC_PATH_HW, CRC_PATH_WIDE),
                         [](const ::testing::TestParamInfo<CrcPath>& info) {
                             // The names become part of the test names, so they must be unique and
                             // alphanumeric.
                             switch (info.param) {
                                 case CRC_PATH_TABLE: return std::string("Table");
                                 case CRC_PATH_HW: return std::string("Hardware");
                                 case CRC_PATH_WIDE: return std::string("Wide");
                                 default: return std::string("Auto");
                             }
                         });

TEST(CrcTest, AnAbsentPathIsRefusedAndChangesNothing) {
    const Bytes data = RandomBytes(1000, 9);
    const uint32_t expected = Zlib(0, data.data(), data.size());
    ASSERT_TRUE(CrcForcePath(CRC_PATH_TABLE));
    // A machine that has the wide path cannot show a refusal; there the rest of the test still
    // checks forcing and releasing the table path.
    if (!CrcPathAvailable(CRC_PATH_WIDE)) {
        EXPECT_FALSE(CrcForcePath(CRC_PATH_WIDE));
    }
    // Still on the table: the refused call must not have replaced the path forced before it.
    EXPECT_EQ(CrcCompute(0, data.data(), 1000), expected);
    EXPECT_EQ(CRC_PATH_TABLE, CrcLastPath());
    ASSERT_TRUE(CrcForcePath(CRC_PATH_AUTO));
    EXPECT_EQ(CrcCompute(0, data.data(), 1000), expected);
    // Back to the fastest path the processor has.
    const CrcPath fastest = CrcPathAvailable(CRC_PATH_WIDE) ? CRC_PATH_WIDE
                            : CrcPathAvailable(CRC_PATH_HW) ? CRC_PATH_HW
                                                            : CRC_PATH_TABLE;
    // 1000 bytes is above each folding threshold, so the length does not lower the choice.
    EXPECT_EQ(fastest, CrcLastPath());
}

// The paths offered are those the processor has, so that no path it has is
// skipped.
TEST(CrcTest, ThePathsOfferedAreThoseTheProcessorHas) {
    __builtin_cpu_init();
    // CRC_PATH_HW serves both checks, so it needs the CRC32 instruction (SSE4.2) and carry-less
    // multiplication (PCLMUL) together. The wide path hands lengths below 256 to it and so needs
    // both as well.
    const bool hw = __builtin_cpu_supports("sse4.2") && __builtin_cpu_supports("pclmul");
    const bool wide = hw && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
                      __builtin_cpu_supports("vpclmulqdq");
    EXPECT_TRUE(CrcPathAvailable(CRC_PATH_AUTO));
    EXPECT_TRUE(CrcPathAvailable(CRC_PATH_TABLE));
    EXPECT_EQ(hw, CrcPathAvailable(CRC_PATH_HW));
    EXPECT_EQ(wide, CrcPathAvailable(CRC_PATH_WIDE));
}

TEST(CrcDeathTest, NullDataWithBytesAsserts) {
    // The second argument is a regular expression matched against the dying process's error
    // output, hence the escaped bars. Rewording the asserted condition breaks this test.
    EXPECT_DEATH(CrcCompute(0, nullptr, 1), "data \\|\\| !bytes");
    EXPECT_DEATH(Crc32cCompute(0, nullptr, 1), "data \\|\\| !bytes");
}

}  // namespace
