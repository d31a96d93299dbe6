/*
 * Checks the image memory functions from the outside: it allocates blocks, reads their pointer
 * arrays as plain addresses and compares them with a layout worked out again here. Validation is
 * tried on sound blocks and on blocks whose pointers were moved, repeated or cleared. Two pieces
 * of state outlive a call, the running total of allocated bytes and the block limit, so the tests
 * compare the total with an earlier reading and set the limit back to 0. Calls that break a
 * precondition are expected to stop the process and run as death tests.
 */
#include "Engine/Gr/Img/ImgMem.h"

#include "Core/Platform/Common/Mem.h"

#include <gtest/gtest.h>

namespace {

constexpr uint32_t PTR = sizeof(void*);

// Addresses are compared as integers because the tests need remainders by 16 and distances between
// objects of different types, which pointer arithmetic does not give.
uintptr_t Addr(const void* p) {
    return reinterpret_cast<uintptr_t>(p);
}

TEST(ImgMem, LevelCountsAndSizes) {
    struct Case {
        uint32_t format;
        Coord2u dims;
        uint32_t levels;
    };
    // Block formats stop at one 4 x 4 block: DXT5 at 256 reaches 4 at level 6, hence 7 levels.
    // Sizes between powers of two go to the nearer one: 80 counts 7 like 64, while 96 counts 8
    // like 128, although 96, 48, 24, 12, 6, 3, 1 are just seven sizes.
    const Case cases[] = {
        {GR_FORMAT_ARGB_8888, {1, 1}, 1},     {GR_FORMAT_DXT1, {4, 4}, 1},        {GR_FORMAT_DXT5, {256, 256}, 7},
        {GR_FORMAT_ARGB_8888, {256, 256}, 9}, {GR_FORMAT_ARGB_8888, {96, 96}, 8}, {GR_FORMAT_ARGB_8888, {80, 80}, 7},
        {GR_FORMAT_DXT1, {2, 2}, 1},          {GR_FORMAT_L_8, {1, 64}, 7},        {GR_FORMAT_ARGB_8888, {3, 3}, 3},
        {GR_FORMAT_ARGB_8888, {2, 2}, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.levels, ImgCalcFmtLevels(c.format, c.dims)) << c.dims.x << "x" << c.dims.y;
    // A 2 x 2 DXT1 level still takes one whole block of 8 bytes.
    EXPECT_EQ(8u, ImgCalcFmtLevelSize(GR_FORMAT_DXT1, Coord2u(2, 2), 0));
    // Level 3 of 16 x 8 is 2 x 1, since the height stops at 1: two pixels of 4 bytes.
    EXPECT_EQ(8u, ImgCalcFmtLevelSize(GR_FORMAT_ARGB_8888, Coord2u(16, 8), 3));
    // 64-bit: a 65536 x 65536 level of 64-bit pixels.
    EXPECT_EQ(1ull << 35, ImgCalcFmtLevelSize(GR_FORMAT_ARGB_16161616F, Coord2u(65536, 65536), 0));
    EXPECT_EQ(64u * 4, ImgCalcFmtPitch(GR_FORMAT_ARGB_8888, 64, 0));
    EXPECT_EQ(8u, ImgCalcFmtPitch(GR_FORMAT_DXT1, 64, 4));  // 4 pixels: one block row of one block
    uint32_t pitches[3];
    // 16 pixels are 4 blocks of 16 bytes, so 64, and the pitch halves with the width down to a
    // single block.
    ImgCalcFmtPitches(GR_FORMAT_DXT5, 16, 3, pitches);
    EXPECT_EQ(64u, pitches[0]);
    EXPECT_EQ(32u, pitches[1]);
    EXPECT_EQ(16u, pitches[2]);
}

// The layout of a plain block: slots for max(levels + 5, 12) pointers
// raised to 16 bytes, spares null, levels smallest first on 16 bytes.
void ExpectPlainLayout(ImgBits block, uint32_t format, Coord2u dims, uint32_t levels, bool whole = true) {
    // With 8-byte pointers, 8 levels ask for 13 slots or 104 bytes, which is raised to 112 and so
    // to 14 slots. With 3 levels the minimum of 12 slots takes 96 bytes and stays.
    uint32_t slots = levels + 5 > 12 ? levels + 5 : 12;
    slots = (slots * PTR + 15) / 16 * 16 / PTR;
    const uint32_t arrayBytes = slots * PTR;
    // The smallest level begins right where the pointer array ends, so its address also tells the
    // size of the array.
    EXPECT_EQ(Addr(block) + arrayBytes, Addr(block[levels - 1]));
    for (uint32_t n = levels; n < slots; ++n)
        EXPECT_EQ(nullptr, block[n]) << n;
    for (uint32_t n = 0; n < levels; ++n) {
        EXPECT_EQ(0u, Addr(block[n]) % 16) << n;
        // The distance from a level to the next larger one is the smaller level's size raised to
        // 16. Level 0 has no larger neighbour, so its size is checked against the end of the block
        // instead.
        if (n + 1 < levels) {
            const uint64_t size = (ImgCalcFmtLevelSize(format, dims, n + 1) + 15) / 16 * 16;
            EXPECT_EQ(Addr(block[n + 1]) + size, Addr(block[n])) << n;
        }
    }
    // A chain inside a slice or cube block is no allocation of its own, so its size cannot be
    // asked of the allocator and its levels cannot be counted.
    if (!whole)
        return;
    EXPECT_GE(MemSize(block), Addr(block[0]) - Addr(block) + ImgCalcFmtLevelSize(format, dims, 0));
    EXPECT_EQ(levels, ImgMemCountLevels(block));
}

TEST(ImgMem, PlainBlocksLayTheirLevelsSmallestFirst) {
    for (uint32_t levels : {3u, 8u, 0u}) {
        ImgBits block = ImgMemAlloc(GR_FORMAT_ARGB_8888, Coord2u(128, 64), levels, IMG_MEM_CATEGORY);
        ASSERT_NE(nullptr, block);
        ExpectPlainLayout(block, GR_FORMAT_ARGB_8888, Coord2u(128, 64), levels ? levels : 8);
        // Passes levels as given, so the last round also shows that validation reads 0 as the full
        // chain of 8.
        EXPECT_EQ(1u, ImgMemValidate(block, GR_FORMAT_ARGB_8888, Coord2u(128, 64), levels));
        ImgMemFree(block);
    }
    ImgBits dxt = ImgMemAlloc(GR_FORMAT_DXT1, Coord2u(4, 4), 0, IMG_MEM_CATEGORY);
    ASSERT_NE(nullptr, dxt);
    EXPECT_EQ(1u, ImgMemCountLevels(dxt));
    ImgMemFree(dxt);
}

TEST(ImgMem, TheCounterCountsWhatTheAllocatorReports) {
    // Other blocks may be alive in the process, so the total is compared with this reading and not
    // with 0.
    const int32_t before = ImgMemGetTotal();
    ImgBits block = ImgMemAlloc(GR_FORMAT_RGB_565, Coord2u(32, 32), 0, IMG_MEM_CATEGORY);
    EXPECT_EQ(before + static_cast<int32_t>(MemSize(block)), ImgMemGetTotal());
    ImgMemFree(block);
    // Freeing null is allowed and must leave the total alone.
    ImgMemFree(nullptr);
    EXPECT_EQ(before, ImgMemGetTotal());
    // Too large for one allocation: null, nothing counted.
    EXPECT_EQ(nullptr, ImgMemAlloc(GR_FORMAT_ARGB_16161616F, Coord2u(65536, 65536), 1, IMG_MEM_CATEGORY));
    EXPECT_EQ(before, ImgMemGetTotal());
}

TEST(ImgMem, ValidationAllowsFourKilobytesOfSlackAndChecksEveryPointer) {
    const Coord2u dims(64, 64);
    const uint32_t levels = 7;
    // Twelve slots already fill whole 16-byte rows with 4-byte or 8-byte pointers, so the layout
    // call leaves the number as it is.
    uint32_t slots = 12;
    uint64_t total = 0;
    uint32_t arrayBytes = 0;
    ImgMemCalcLayout(&slots, IMG_MEM_ALIGNMENT, 32, Coord2u(1, 1), dims, levels, &total, &arrayBytes);
    for (uint32_t slack : {0u, 4096u, 4097u}) {
        void* block = MemAlloc(MEM_ARENA_DEFAULT, static_cast<uint32_t>(total) + slack, 16, 0, __FILE__, __LINE__,
                               IMG_MEM_CATEGORY, 0);
        ASSERT_GE(MemSize(block), total + slack);
        ImgMemSetLevelPointers(block, 32, Coord2u(1, 1), dims, levels, slots, arrayBytes);
        // The allocator may hand out more than was asked for, so the expected answer follows from
        // the size it reports and not from slack.
        const uint32_t extra = MemSize(block) - static_cast<uint32_t>(total);
        EXPECT_EQ(extra <= 4096 ? 1u : 0u, ImgMemValidate(block, GR_FORMAT_ARGB_8888, dims, levels)) << slack;
        if (extra <= 4096) {
            ImgBits bits = static_cast<ImgBits>(block);
            // A step of 16 keeps the level aligned, so the refusal must come from its distance to
            // the neighbours.
            bits[3] += 16;
            EXPECT_EQ(0u, ImgMemValidate(block, GR_FORMAT_ARGB_8888, dims, levels));
            bits[3] -= 16;
            // Slot 8 lies past the 7 levels, and a spare slot that is not null must be refused
            // even when it points at a real level.
            bits[levels + 1] = bits[0];
            EXPECT_EQ(0u, ImgMemValidate(block, GR_FORMAT_ARGB_8888, dims, levels));
        }
        MemFree(block);
    }
    EXPECT_EQ(0u, ImgMemValidate(nullptr, GR_FORMAT_ARGB_8888, dims, levels));
}

// Marks level n with the byte 0x10 + n, so a level can be recognised after its index changes: when
// one level is dropped, new level n must read 0x11 + n.
void FillLevels(ImgBits block, uint32_t format, Coord2u dims, uint32_t levels) {
    for (uint32_t n = 0; n < levels; ++n)
        MemSet(block[n], 0x10 + n, static_cast<uint32_t>(ImgCalcFmtLevelSize(format, dims, n)));
}

TEST(ImgMem, DroppingLevelZeroResizesInPlaceAndKeepsTheSmallLevels) {
    const Coord2u dims(32, 32);
    ImgBits block = ImgMemAlloc(GR_FORMAT_L_8, dims, 0, IMG_MEM_CATEGORY);
    ASSERT_EQ(6u, ImgMemCountLevels(block));
    // The level addresses are copied first because the resized block keeps its pointer array in
    // the same place and the entries are rewritten.
    uint8_t* old[6];
    for (uint32_t n = 0; n < 6; ++n)
        old[n] = block[n];
    FillLevels(block, GR_FORMAT_L_8, dims, 6);
    const int32_t before = ImgMemGetTotal();
    const uint32_t sizeBefore = MemSize(block);
    ImgBits changed = ImgMemSetLevelCount(block, GR_FORMAT_L_8, Coord2u(16, 16), 5);
    EXPECT_EQ(block, changed);
    // The address checks below make sense for a block that stayed where it was. If it moved, the
    // test has already failed, and it frees the new block and ends.
    if (block != changed) {
        ImgMemFree(changed);
        return;
    }
    ASSERT_EQ(5u, ImgMemCountLevels(changed));
    for (uint32_t n = 0; n < 5; ++n) {
        EXPECT_EQ(old[n + 1], changed[n]);
        EXPECT_EQ(0x11 + n, changed[n][0]);
    }
    // The total must move by the difference of the two sizes the allocator reports, which need not
    // equal the bytes of the dropped level.
    EXPECT_EQ(before + static_cast<int32_t>(MemSize(changed)) - static_cast<int32_t>(sizeBefore), ImgMemGetTotal());
    EXPECT_EQ(1u, ImgMemValidate(changed, GR_FORMAT_L_8, Coord2u(16, 16), 5));
    ImgMemFree(changed);
}

// Whether the allocator shrinks in place or not, the block that comes back
// holds the small levels and passes validation.
TEST(ImgMem, DroppingALargeLevelLeavesABlockThatValidates) {
    const Coord2u dims(256, 256);
    ImgBits block = ImgMemAlloc(GR_FORMAT_ARGB_8888, dims, 0, IMG_MEM_CATEGORY);
    FillLevels(block, GR_FORMAT_ARGB_8888, dims, 9);
    // No address is compared here, since the block may have moved; the marks written by FillLevels
    // show that each remaining level kept its content.
    ImgBits changed = ImgMemSetLevelCount(block, GR_FORMAT_ARGB_8888, Coord2u(128, 128), 8);
    ASSERT_NE(nullptr, changed);
    ASSERT_EQ(8u, ImgMemCountLevels(changed));
    for (uint32_t n = 0; n < 8; ++n)
        EXPECT_EQ(0x11 + n, changed[n][0]);
    EXPECT_EQ(1u, ImgMemValidate(changed, GR_FORMAT_ARGB_8888, Coord2u(128, 128), 8));
    ImgMemFree(changed);
}

TEST(ImgMem, AddingLevelsAtTheTopMovesTheOldOnesDown) {
    ImgBits block = ImgMemAlloc(GR_FORMAT_L_8, Coord2u(16, 16), 0, IMG_MEM_CATEGORY);
    for (uint32_t n = 0; n < 5; ++n)
        block[n][0] = static_cast<uint8_t>(n + 1);
    // Going from 16 x 16 to 64 x 64 puts two levels on top, so old level n becomes level n + 2.
    // The content of the two new levels is not looked at.
    ImgBits grown = ImgMemSetLevelCount(block, GR_FORMAT_L_8, Coord2u(64, 64), 7);
    ASSERT_NE(nullptr, grown);
    ASSERT_EQ(7u, ImgMemCountLevels(grown));
    for (uint32_t n = 0; n < 5; ++n)
        EXPECT_EQ(n + 1, grown[n + 2][0]);
    EXPECT_EQ(1u, ImgMemValidate(grown, GR_FORMAT_L_8, Coord2u(64, 64), 7));
    ImgMemFree(grown);
}

TEST(ImgMem, CubeFacesStartPastTheirPointerArray) {
    ImgBits* cube = ImgMemAllocCube(GR_FORMAT_DXT5, Coord2u(16, 16), 0);
    ASSERT_NE(nullptr, cube);
    // The six face pointers must not share bytes with face 0.
    EXPECT_GE(Addr(cube[0]), Addr(cube) + 6 * PTR);
    // The header has room for eight pointers, two more than there are faces, which keeps face 0 on
    // a 16-byte boundary.
    EXPECT_EQ(Addr(cube) + IMG_MEM_CUBE_HEADER, Addr(cube[0]));
    const uint64_t face = Addr(cube[1]) - Addr(cube[0]);
    for (uint32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(Addr(cube[0]) + i * face, Addr(cube[i]));
        EXPECT_EQ(0u, Addr(cube[i]) % 16);
        ExpectPlainLayout(cube[i], GR_FORMAT_DXT5, Coord2u(16, 16), 3, false);
    }
    EXPECT_EQ(1u, ImgMemValidateCube(cube, GR_FORMAT_DXT5, Coord2u(16, 16), 3));
    // Two equal face pointers each lead to a sound chain, so the refusal shows that a face's place
    // in the block is checked too.
    cube[2] = cube[1];
    EXPECT_EQ(0u, ImgMemValidateCube(cube, GR_FORMAT_DXT5, Coord2u(16, 16), 3));
    ImgMemFree(cube);
}

TEST(ImgMem, SliceBlocksHoldOneChainPerSlice) {
    ImgBits* slices = ImgMemAllocSlices(GR_FORMAT_ARGB_8888, Coord2u(8, 8), 3, 0, IMG_MEM_CATEGORY);
    ASSERT_NE(nullptr, slices);
    const uint64_t stride = Addr(slices[1]) - Addr(slices[0]);
    EXPECT_GE(Addr(slices[0]), Addr(slices) + 3 * PTR);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Addr(slices[0]) + i * stride, Addr(slices[i]));
        ExpectPlainLayout(slices[i], GR_FORMAT_ARGB_8888, Coord2u(8, 8), 4, false);
    }
    // Level 0 is the last level of a chain, so the end of the last slice's level 0, 8 x 8 pixels
    // of 4 bytes, is the end of all pixels and must lie within the block.
    EXPECT_LE(Addr(slices[2][0]) + 8 * 8 * 4, Addr(slices) + MemSize(slices));
    ImgMemFree(slices);
}

TEST(ImgMem, TheBlockLimitRefusesEveryKindOfBlockBeyondIt) {
    // The limit holds for every later allocation in the process, so it must be set back to 0
    // before the test ends.
    ImgMemSetBlockLimit(64 * 1024);
    // 64 x 64 ARGB with its chain is just over 16 KB; 256 x 256 is 256 KB.
    ImgBits small = ImgMemAlloc(GR_FORMAT_ARGB_8888, Coord2u(64, 64), 0, IMG_MEM_CATEGORY);
    EXPECT_NE(nullptr, small);
    EXPECT_EQ(nullptr, ImgMemAlloc(GR_FORMAT_ARGB_8888, Coord2u(256, 256), 1, IMG_MEM_CATEGORY));
    // Slices and faces count together.
    EXPECT_EQ(nullptr, ImgMemAllocSlices(GR_FORMAT_ARGB_8888, Coord2u(64, 64), 4, 1, IMG_MEM_CATEGORY));
    // Six faces of 16 KB make 96 KB, although one face alone would fit.
    EXPECT_EQ(nullptr, ImgMemAllocCube(GR_FORMAT_ARGB_8888, Coord2u(64, 64), 1, IMG_MEM_CATEGORY));
    ImgMemSetBlockLimit(0);
    ImgBits large = ImgMemAlloc(GR_FORMAT_ARGB_8888, Coord2u(256, 256), 1, IMG_MEM_CATEGORY);
    EXPECT_NE(nullptr, large);
    ImgMemFree(small);
    ImgMemFree(large);
}

// Blocks handed in with a broken pointer array: none set, the last level
// outside the block, or an array whose size is not whole 16-byte rows or
// leaves no spare slot (a caller's error, stopped).
TEST(ImgMem, ValidationRefusesBrokenPointerArrays) {
    // Small enough that a layout total of 0 would pass the slack check.
    const Coord2u dims(8, 8);
    const uint32_t levels = 4;
    ImgBits block = ImgMemAlloc(GR_FORMAT_ARGB_8888, dims, levels, IMG_MEM_CATEGORY);
    ASSERT_EQ(1u, ImgMemValidate(block, GR_FORMAT_ARGB_8888, dims, levels));
    uint8_t* saved[levels];
    for (uint32_t n = 0; n < levels; ++n)
        saved[n] = block[n];
    // Puts the level pointers back between the cases, so each refusal has a single cause, and the
    // block is whole again when it is freed.
    auto restore = [&]() {
        for (uint32_t n = 0; n < levels; ++n)
            block[n] = saved[n];
    };
    for (uint32_t n = 0; n < levels; ++n)
        block[n] = nullptr;
    EXPECT_EQ(0u, ImgMemValidate(block, GR_FORMAT_ARGB_8888, dims, levels)) << "no level";
    restore();
    block[levels - 1] = reinterpret_cast<uint8_t*>(block) + MemSize(block) + 16;
    EXPECT_EQ(0u, ImgMemValidate(block, GR_FORMAT_ARGB_8888, dims, levels)) << "past the block";
    block[levels - 1] = reinterpret_cast<uint8_t*>(block) - 16;
    EXPECT_EQ(0u, ImgMemValidate(block, GR_FORMAT_ARGB_8888, dims, levels)) << "before the block";
    restore();
    // The array now seems to end 8 bytes later, which is not a whole number of 16-byte rows, and
    // that stops the process instead of returning 0.
    block[levels - 1] += 8;
    EXPECT_DEATH(ImgMemValidate(block, GR_FORMAT_ARGB_8888, dims, levels), "levelsSlotsInOutParam == levelSlots");
    // An array of 16 bytes holds two 8-byte pointers, fewer than the 4 levels, so no slot count
    // can fit.
    block[levels - 1] = reinterpret_cast<uint8_t*>(block) + 16;
    EXPECT_DEATH(ImgMemValidate(block, GR_FORMAT_ARGB_8888, dims, levels), "levelsSlotsInOutParam == levelSlots");
    restore();
    EXPECT_EQ(1u, ImgMemValidate(block, GR_FORMAT_ARGB_8888, dims, levels));
    ImgMemFree(block);
}

TEST(ImgMem, AnImageWithoutPixelsHasNoLevelsToCount) {
    EXPECT_DEATH(ImgCalcLevels(Coord2u(1, 1), Coord2u(0, 8)), "dims.x && dims.y");
    EXPECT_DEATH(ImgCalcLevels(Coord2u(1, 1), Coord2u(8, 0)), "dims.x && dims.y");
}

TEST(ImgMem, LevelCountChangesOfBrokenCallsStopAndZeroMeansTheFullChain) {
    ImgBits block = ImgMemAlloc(GR_FORMAT_L_8, Coord2u(16, 16), 0, IMG_MEM_CATEGORY);
    ASSERT_EQ(5u, ImgMemCountLevels(block));
    EXPECT_EQ(block, ImgMemSetLevelCount(block, GR_FORMAT_L_8, Coord2u(16, 16), 5)) << "nothing to change";
    // When the change succeeds the old pointer is given up, so grown is the one to free. 0 levels
    // for 64 x 64 means 7.
    ImgBits grown = ImgMemSetLevelCount(block, GR_FORMAT_L_8, Coord2u(64, 64), 0);
    ASSERT_NE(nullptr, grown);
    EXPECT_EQ(7u, ImgMemCountLevels(grown));
    EXPECT_DEATH(ImgMemSetLevelCount(grown, GR_FORMAT_P_8, Coord2u(64, 64), 3),
                 "!\\(ImgFmtClassify\\(format\\) & IMG_FMT_PALETTED\\)");
    EXPECT_DEATH(ImgMemSetLevelCount(nullptr, GR_FORMAT_L_8, Coord2u(64, 64), 3), "prevLevels");
    // Seven slots for seven levels leave no null entry to end the array, so the layout refuses
    // them.
    uint32_t slots = 7;
    uint64_t total = 0;
    uint32_t arrayBytes = 0;
    EXPECT_DEATH(ImgMemCalcLayout(&slots, IMG_MEM_ALIGNMENT, 8, Coord2u(1, 1), Coord2u(64, 64), 7, &total,
                                  &arrayBytes),
                 "\\*levelSlots > levels");
    ImgMemFree(grown);
}

TEST(ImgMem, AGrownBlockThatCannotBeAllocatedIsNullAndTheOldOneStays) {
    ImgBits block = ImgMemAlloc(GR_FORMAT_L_8, Coord2u(16, 16), 0, IMG_MEM_CATEGORY);
    block[0][0] = 0x5A;
    ImgMemSetBlockLimit(1024);
    // A level of 256 x 256 bytes is far beyond the limit of 1024. After a null result the caller
    // still owns the old block, with its levels and pixels unchanged.
    EXPECT_EQ(nullptr, ImgMemSetLevelCount(block, GR_FORMAT_L_8, Coord2u(256, 256), 0));
    ImgMemSetBlockLimit(0);
    EXPECT_EQ(5u, ImgMemCountLevels(block));
    EXPECT_EQ(0x5A, block[0][0]);
    ImgMemFree(block);
}

// A cube block is checked as a whole: its size against six faces, every
// face pointer from the first, and 0 levels as the full chain.
TEST(ImgMem, CubeValidationChecksItsSizeAndEveryFace) {
    const Coord2u dims(16, 16);
    ImgBits* cube = ImgMemAllocCube(GR_FORMAT_DXT5, dims, 0);
    ASSERT_NE(nullptr, cube);
    EXPECT_EQ(1u, ImgMemValidateCube(cube, GR_FORMAT_DXT5, dims, 0));
    EXPECT_EQ(0u, ImgMemValidateCube(nullptr, GR_FORMAT_DXT5, dims, 3));
    EXPECT_EQ(0u, ImgMemValidateCube(cube, GR_FORMAT_DXT5, Coord2u(32, 32), 4)) << "too small for 32 x 32 faces";
    ImgBits plain = ImgMemAlloc(GR_FORMAT_DXT5, dims, 0, IMG_MEM_CATEGORY);
    EXPECT_EQ(0u, ImgMemValidateCube(plain, GR_FORMAT_DXT5, dims, 3)) << "one face's size";
    ImgMemFree(plain);
    ImgBits first = cube[0];
    cube[0] += 16;
    EXPECT_EQ(0u, ImgMemValidateCube(cube, GR_FORMAT_DXT5, dims, 3));
    cube[0] = first;
    // Moves the level 0 pointer inside face 0 while the face pointers stay right, so the check has
    // to go into each face's own array.
    first[0] += 16;
    EXPECT_EQ(0u, ImgMemValidateCube(cube, GR_FORMAT_DXT5, dims, 3)) << "a level of face 0 moved";
    first[0] -= 16;
    EXPECT_EQ(1u, ImgMemValidateCube(cube, GR_FORMAT_DXT5, dims, 3));
    EXPECT_DEATH(ImgMemValidateCube(cube, GR_FORMAT_P_8, dims, 3), "IMG_FMT_PALETTED");
    ImgMemFree(cube);
    // Faces laid out right in a block 4097 bytes too large, then 4096.
    uint32_t slots = 12;
    uint64_t total = 0;
    uint32_t arrayBytes = 0;
    ImgMemCalcLayout(&slots, IMG_MEM_ALIGNMENT, 8, Coord2u(4, 4), dims, 3, &total, &arrayBytes);
    // Faces follow each other at the chain's size raised to 16, which keeps every face's pointer
    // array and levels aligned.
    const uint64_t face = (total + 15) / 16 * 16;
    for (uint32_t slack : {4097u, 4096u}) {
        const uint32_t bytes = static_cast<uint32_t>(IMG_MEM_CUBE_HEADER + 6 * face) + slack;
        void* raw = MemAlloc(MEM_ARENA_DEFAULT, bytes, 16, 0, __FILE__, __LINE__, IMG_MEM_CATEGORY, 0);
        ImgBits* faces = static_cast<ImgBits*>(raw);
        // Clears all eight header entries, so the two after the faces are null and not leftover
        // memory.
        for (uint32_t i = 0; i < IMG_MEM_CUBE_HEADER / PTR; ++i)
            faces[i] = nullptr;
        for (uint32_t i = 0; i < 6; ++i) {
            faces[i] = reinterpret_cast<ImgBits>(static_cast<uint8_t*>(raw) + IMG_MEM_CUBE_HEADER + i * face);
            ImgMemSetLevelPointers(faces[i], 8, Coord2u(4, 4), dims, 3, slots, arrayBytes);
        }
        // As with plain blocks, what counts is the size the allocator reports; rounding up may
        // push the 4096 case over the allowance as well.
        const bool fits = MemSize(raw) - (bytes - slack) <= 4096;
        EXPECT_EQ(fits ? 1u : 0u, ImgMemValidateCube(raw, GR_FORMAT_DXT5, dims, 3)) << slack;
        MemFree(raw);
    }
}

}  // namespace
