/*
 * Checks the two helpers of the UI draw that need no device: the states made from pass flags and
 * the sending of the world matrices. The matrix test supplies its own register cache and a
 * recording callback, and its steps build on each other, since later calls start from the cache
 * that earlier ones left.
 */
#include "Engine/Gr/Dx9/Dx9Ui.h"

#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Writes {
    std::vector<std::pair<uint32_t, uint32_t>> calls;
    std::vector<float> values;
};

// Stands in for the device write; each register adds four floats to values.
void Record(void* user, uint32_t first, const float* values, uint32_t count) {
    auto* w = static_cast<Writes*>(user);
    w->calls.push_back({first, count});
    w->values.insert(w->values.end(), values, values + 4 * count);
}

const float IDENTITY[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

}  // namespace

TEST(Dx9Ui, PassFlagsGiveTheirStates) {
    struct Case {
        uint32_t flags, blendOp, zEnable, colorWrite;
    };
    // The case 0x8 | 0x4000 matters most: alpha only and no alpha together leave nothing to write.
    const Case cases[] = {
        {0, DX9_BLENDOP_ADD, 1, 15},        {0x2000, DX9_BLENDOP_REVSUBTRACT, 1, 15},
        {0x20, DX9_BLENDOP_ADD, 0, 15},     {0x4, DX9_BLENDOP_ADD, 1, 0},
        {0x8, DX9_BLENDOP_ADD, 1, 8},       {0x8 | 0x4000, DX9_BLENDOP_ADD, 1, 0},
        {0x4000, DX9_BLENDOP_ADD, 1, 7},
    };
    for (const Case& c : cases) {
        const Dx9UiPassStates s = Dx9UiPassStatesFor(c.flags);
        EXPECT_EQ(s.blendOp, c.blendOp) << c.flags;
        EXPECT_EQ(s.zEnable, c.zEnable) << c.flags;
        EXPECT_EQ(s.colorWrite, c.colorWrite) << c.flags;
        EXPECT_EQ(s.zWrite, 0u);
        EXPECT_EQ(s.depthBias, 0u);
    }
}

TEST(Dx9Ui, WorldConstantsAreWrittenOnlyWhereRegistersExistAndDiffer) {
    // Zeroed, so the first real matrices are bound to differ from it.
    float cache[61][4] = {};
    Writes w;
    const float move[12] = {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7};
    // A shader without either register writes nothing.
    EXPECT_EQ(Dx9UiSetWorldConstants(0xFFFFFFFF, 0xFFFFFFFF, move, IDENTITY, cache, 61, Record, &w), 0u);
    EXPECT_TRUE(w.calls.empty());
    // World in registers 4..7 (its first three rows), wvp in 10..13.
    const uint32_t world = 4 | (3u << 16), wvp = 10 | (4u << 16);
    // 3 world rows and 4 combined rows make 7.
    EXPECT_EQ(Dx9UiSetWorldConstants(world, wvp, move, IDENTITY, cache, 61, Record, &w), 7u);
    ASSERT_EQ(w.calls.size(), 2u);
    EXPECT_EQ(w.calls[0], (std::pair<uint32_t, uint32_t>{4, 3}));
    // Transposed: the first row is the transform's first row with its translation.
    EXPECT_FLOAT_NEAR(cache[4][3], 5.0f);
    EXPECT_FLOAT_NEAR(cache[5][3], 6.0f);
    EXPECT_FLOAT_NEAR(cache[13][3], 1.0f);
    // The same draw again writes nothing.
    EXPECT_EQ(Dx9UiSetWorldConstants(world, wvp, move, IDENTITY, cache, 61, Record, &w), 0u);
    EXPECT_EQ(w.calls.size(), 2u);
    // The UI view-projection reaches only the combined registers.
    const float scale[4][4] = {{2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    // World is unchanged and skipped, so only the 4 combined rows go out; the x offset becomes 5 *
    // 2 = 10.
    EXPECT_EQ(Dx9UiSetWorldConstants(world, wvp, move, scale, cache, 61, Record, &w), 4u);
    EXPECT_FLOAT_NEAR(cache[10][3], 10.0f);
}
