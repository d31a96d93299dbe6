/*
 * Exercises the byte-order routine on blocks built in memory, comparing their bytes before and
 * after a call. One helper builds a block from a size field and a length that may disagree, and
 * another checks a swapped block against its original. The tests cover the plain swap, untouched
 * input, a double swap, refused blocks and the type table.
 */
#include "Services/MoppCode/MoppCode.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

namespace {

// The vector holds at least 20 bytes, so the header copy fits even when a test claims a length of
// 16 or 19.
std::vector<uint8_t> MakeBlock(int32_t byteCodeSize, uint32_t bytes, float offset0 = 1.5f, float offset2 = 999999.9f) {
    std::vector<uint8_t> block(bytes < 20 ? 20 : bytes);
    const MoppHeader header = {{offset0, -2.0f, offset2}, 0x11223344u, byteCodeSize};
    std::memcpy(block.data(), &header, sizeof(header));
    // Neighbouring filler bytes differ, so a swap that strayed past the header would show in a
    // comparison.
    for (size_t i = sizeof(header); i < block.size(); ++i)
        block[i] = static_cast<uint8_t>(i * 7);
    return block;
}

bool HeaderSwapped(const std::vector<uint8_t>& swapped, const std::vector<uint8_t>& original) {
    for (size_t i = 0; i < 20; ++i) {
        // The index mirrors a byte within its own word: for i = 5 it is 4 + 3 - 1 = 6.
        if (swapped[i] != original[(i & ~size_t{3}) + 3 - (i & 3)])
            return false;
    }
    return std::memcmp(swapped.data() + 20, original.data() + 20, original.size() - 20) == 0;
}

TEST(MoppCode, SwapsTheHeaderOfAWellFormedBlock) {
    for (const uint32_t target : {4u, 5u}) {
        const std::vector<uint8_t> original = MakeBlock(100, 121);
        std::vector<uint8_t> block = original;
        EXPECT_EQ(MoppCodeSwapBytes(121, block.data(), target), 1u);
        EXPECT_TRUE(HeaderSwapped(block, original)) << target;
    }
}

TEST(MoppCode, OtherTargetsAndEmptyMembersAreUntouched) {
    const std::vector<uint8_t> original = MakeBlock(100, 121);
    for (const uint32_t target : {0u, 1u, 2u, 3u, 6u}) {
        std::vector<uint8_t> block = original;
        EXPECT_EQ(MoppCodeSwapBytes(121, block.data(), target), 1u);
        EXPECT_EQ(block, original) << target;
    }
    // Even a malformed block is left alone for those targets.
    std::vector<uint8_t> bad = MakeBlock(100, 120);
    // A size of 100 needs 121 bytes, so 120 would be refused for target 4, but target 3 returns
    // before the checks.
    EXPECT_EQ(MoppCodeSwapBytes(120, bad.data(), 3), 1u);
    EXPECT_EQ(MoppCodeSwapBytes(0, bad.data(), 4), 1u);
    EXPECT_EQ(MoppCodeSwapBytes(121, nullptr, 4), 1u);
}

TEST(MoppCode, SwappingTwiceRestoresAByteOrderSymmetricHeader) {
    // byteCodeSize 0 reads the same in both byte orders, and these offsets
    // read as tiny numbers when reversed.
    const std::vector<uint8_t> original = MakeBlock(0, 21, 1.5f, 0.0f);
    std::vector<uint8_t> block = original;
    ASSERT_EQ(MoppCodeSwapBytes(21, block.data(), 4), 1u);
    // This call checks the reversed header as host-order values. 1.5f is 0x3FC00000 and reverses
    // to 0x0000C03F, a tiny number; a size of 100 would reverse to 1677721600 and be refused.
    ASSERT_EQ(MoppCodeSwapBytes(21, block.data(), 4), 1u);
    EXPECT_EQ(block, original);
}

TEST(MoppCode, MalformedBlocksAreRejectedUnchanged) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        int32_t byteCodeSize;
        uint32_t bytes;
        float offset;
        uint32_t axis;  // the offset that takes it
    };
    // At the size limit the length agrees, 20 + 10000000 + 1, so only the limit check refuses the
    // block. The -5 case agrees too, 20 - 5 + 1 = 16, but the 21-byte minimum stops it first.
    const Case cases[] = {
        {"length one short", 100, 120, 1.5f, 0},
        {"length one long", 100, 122, 1.5f, 0},
        {"offset 1e9", 100, 121, 1e9f, 0},
        {"offset -1e9", 100, 121, -1e9f, 0},
        {"offset NaN", 100, 121, nan, 0},
        {"offset infinite", 100, 121, std::numeric_limits<float>::infinity(), 0},
        {"second offset 1e9", 100, 121, 1e9f, 1},
        {"second offset NaN", 100, 121, nan, 1},
        {"third offset -1e9", 100, 121, -1e9f, 2},
        {"third offset NaN", 100, 121, nan, 2},
        {"byte code size at the limit", 10000000, 10000021, 1.5f, 0},
        {"negative byte code size", -5, 16, 1.5f, 0},
        {"shorter than a header", 0, 19, 1.5f, 0},
        {"no trailing byte", 0, 20, 1.5f, 0},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> original = MakeBlock(c.byteCodeSize, c.bytes);
        // Replaces one offset, at byte 0, 4 or 8, and leaves the other two in range so that they
        // cannot cause the refusal.
        std::memcpy(original.data() + 4 * c.axis, &c.offset, sizeof(float));
        std::vector<uint8_t> block = original;
        EXPECT_EQ(MoppCodeSwapBytes(c.bytes, block.data(), 4), 0u) << c.what;
        // Comparing bytes rather than floats lets the NaN cases match, since a NaN never equals
        // itself.
        EXPECT_EQ(block, original) << c.what;
    }
    // A block shorter than a header is refused before any of it is read.
    std::vector<uint8_t> tiny(8, 0x5A);
    EXPECT_EQ(MoppCodeSwapBytes(8, tiny.data(), 4), 0u);
    EXPECT_EQ(tiny, std::vector<uint8_t>(8, 0x5A));
    // The offsets' limits are exclusive; just inside passes.
    std::vector<uint8_t> block = MakeBlock(100, 121, -999999.9f);
    EXPECT_EQ(MoppCodeSwapBytes(121, block.data(), 5), 1u);
}

TEST(MoppCode, DeclaresPackMoppType) {
    EXPECT_EQ(MOPP_CODE_PACK_TYPE[0].type, PACK_DEF_ARRAY);
    EXPECT_STREQ(MOPP_CODE_PACK_TYPE[0].name, "moppData");
    // The referenced byte type carries its name in entry 1, just as this table does.
    EXPECT_STREQ(MOPP_CODE_PACK_TYPE[0].referenceType[1].name, "byte");
    EXPECT_EQ(PACK_DEF_TYPE(MOPP_CODE_PACK_TYPE[1].type), PACK_DEF_END);
    EXPECT_STREQ(MOPP_CODE_PACK_TYPE[1].name, "PackMoppType");
    EXPECT_EQ(MOPP_CODE_PACK_TYPE[1].arrayCount, 8u);
    EXPECT_EQ(MOPP_CODE_PACK_TYPE[1].byteOrderFunc, &MoppCodeSwapBytes);
}

}  // namespace
