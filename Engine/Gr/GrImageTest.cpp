/*
 * Checks the image functions against values worked out by hand and against the image library
 * itself. Small images with known bytes go through a function and are then compared level by
 * level, so a level touched by mistake shows up as well as a wrong result. Warnings and errors are
 * observed through a log capture, and failed assertions through death tests that match the
 * assertion's text. Images are freed in the test that made them, by hand or by the destructor of
 * the shared chain image.
 */
#include "Engine/Gr/GrImage.h"

#include "Core/Common/Startup.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTexFileTestSupport.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTexInternal.h"
#include "Engine/Gr/Img/ImgAtex.h"
#include "Engine/Gr/Img/ImgBlt.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Each row gives the inputs and the count expected for 128 x 64, whose longer side halves from 128
// to 1 in eight levels. The rows with 0x200 but no highRes, and with highRes but no 0x200, show
// that two levels need both.
TEST(GrImage, AFileWithoutALevelCountTakesTheOneItsFlagsGive) {
    struct Case {
        uint32_t keyFlags;
        uint32_t fileFlags;
        bool highRes;
        uint32_t levels;
    };
    const Case cases[] = {
        {0, 0, false, 8},        // the full chain of 128 x 64
        {0x200, 0x4, true, 1},   // one level wins over the two-level flag
        {0x200, 0x5, true, 1},
        {0x200, 0x1, true, 2},
        {0x200, 0x1, false, 1},
        {0, 0x1, true, 1},
        {0x200, 0x10, true, 8},  // other flags leave the chain whole
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.levels, GrImageFileLevelCount(c.keyFlags, c.fileFlags, Coord2u(128, 64), GR_FORMAT_ARGB_8888,
                                                  c.highRes))
            << c.keyFlags << " " << c.fileFlags << " " << c.highRes;
}

// A texture file that leaves its level count open (the texture format's
// files): a file of interface usage (flag 0x4) loads one level, a plain one
// its chain.
TEST(GrImage, ATextureFileIsLoadedWithTheLevelCountOfItsUsageFlags) {
    const Coord2u dims(16, 16);
    GrTexImage chain = GrTest::Chain(dims, 5);
    struct Case {
        uint32_t usageFlags;
        uint32_t levels;
    };
    for (const Case& c : {Case{0x4, 1}, Case{0, 5}}) {
        ImgByteArray file;
        ASSERT_EQ(1u, ImgAtexEncode(TARGET_PLATFORM_WIN32, GR_FORMAT_ARGB_8888, chain.bits, dims, 5, &file,
                                    c.usageFlags));
        GrTexImage image;
        ASSERT_TRUE(GrTex2dDecodeFile(file.Ptr(), file.Count(), "atex", GR_TEX_KEY_FULL_RES, 0, 0, nullptr,
                                      IMG_MEM_CATEGORY, 2, &image))
            << c.usageFlags;
        EXPECT_EQ(c.levels, image.levels) << c.usageFlags;
        ImgMemFree(image.bits);
    }
    ImgMemFree(chain.bits);
}

TEST(GrImage, OnlyBigEndianTargetsSwapFormatsThatAreNotCompressed) {
    for (int32_t target = TARGET_PLATFORM_INVALID; target < TARGET_PLATFORM_MAX; ++target) {
        const uint32_t bigEndian = target == 4 || target == 5 ? 1 : 0;
        EXPECT_EQ(bigEndian, GrImageNeedsSwap(target, GR_FORMAT_ARGB_8888)) << target;
        EXPECT_EQ(bigEndian, GrImageNeedsSwap(target, GR_FORMAT_RGB_565)) << target;
        EXPECT_EQ(0u, GrImageNeedsSwap(target, GR_FORMAT_DXT1)) << target;
    }
}

TEST(GrImage, TheWarningNamesTheCallerTheFormatsAndTheFlagsInOrder) {
    const std::u16string from = ImgFmtGetName(GR_FORMAT_DXT1);
    const std::u16string to = ImgFmtGetName(GR_FORMAT_RGB_565);
    EXPECT_EQ(u"GrImageBlt(): No direct blitter for conversion from " + from + u" to " + to,
              GrNoDirectBlitterText(u"GrImageBlt()", GR_FORMAT_RGB_565, GR_FORMAT_DXT1, 0));
    EXPECT_EQ(u"ProcessBlt(): No direct blitter for conversion from " + from + u" to " + to +
                  u" (blending) (preserve rgb) (preserve alpha)",
              GrNoDirectBlitterText(u"ProcessBlt()", GR_FORMAT_RGB_565, GR_FORMAT_DXT1, 0x7));
    EXPECT_EQ(u"X: No direct blitter for conversion from " + from + u" to " + to + u" (preserve alpha)",
              GrNoDirectBlitterText(u"X", GR_FORMAT_RGB_565, GR_FORMAT_DXT1, 0x2));
}

// A pair of plain formats that converts only through ARGB 8888.
bool FindIndirectPair(uint32_t* dest, uint32_t* source) {
    // Searches the formats instead of naming two, so the tests follow the converters the library
    // has. The outputs are written just before returning true; without such a pair they keep their
    // values.
    for (uint32_t d = 0; d < GR_FORMATS; ++d)
        for (uint32_t s = 0; s < GR_FORMATS; ++s) {
            if ((ImgFmtClassify(d) | ImgFmtClassify(s)) & (IMG_FMT_PALETTED | IMG_FMT_COMPRESSED))
                continue;
            const CBltInterface* one = nullptr;
            const CBltInterface* two = nullptr;
            // Both pointers start null, so finding both set means the library chose two converters
            // for the pair.
            if (ImgBltFindPasses(d, s, 0, &one, &two) && one && two) {
                *dest = d;
                *source = s;
                return true;
            }
        }
    return false;
}

// The same conversion runs twice, yet one line is expected: the log drops the repeat because both
// warnings come from the same place. The text names ProcessBlt() and not GrImageBlt(), since
// texture blits warn under that name.
TEST(GrImage, ATextureBlitThroughTwoPassesWarnsOnceFromItsPlace) {
    GrTestStartJobs();
    uint32_t destFormat = 0, sourceFormat = 0;
    ASSERT_TRUE(FindIndirectPair(&destFormat, &sourceFormat));
    CIGrTexture* source = GrTex2dCreateCpu(sourceFormat, {16, 16}, 1, GR_TEXTURE_CPU_ONLY | GR_TEXTURE_BLIT_SOURCE,
                                           GR_TEX2D_CATEGORY);
    CIGrTexture* dest = GrTex2dCreateCpu(destFormat, {16, 16}, 1, GR_TEXTURE_CPU_ONLY, GR_TEX2D_CATEGORY);
    TestSupport::CLogLines log;
    GrTex2dBltArgs args;
    args.source = source;
    args.x1 = args.y1 = UINT32_MAX;
    GrTex2dBlt(dest, {0, 0}, args);
    GrTex2dBlt(dest, {0, 0}, args);
    EXPECT_EQ(1u, log.Count(GrNoDirectBlitterText(u"ProcessBlt()", destFormat, sourceFormat, 0), LOG_DEBUG));
    EXPECT_EQ(0u, log.Count(LOG_ERROR));
    // A direct conversion says nothing.
    CIGrTexture* same = GrTex2dCreateCpu(sourceFormat, {16, 16}, 1, GR_TEXTURE_CPU_ONLY, GR_TEX2D_CATEGORY);
    // Comparing the count of all lines, whatever their level, shows that the blit between equal
    // formats adds nothing.
    const size_t lines = log.Size();
    GrTex2dBlt(same, {0, 0}, args);
    EXPECT_EQ(lines, log.Size());
    GrTextureDiscardOperations();
    for (CIGrTexture* t : {source, dest, same})
        t->Release();
}

// Source byte (x, y) is y * 4 + x + 1, so (1, 1) holds 6 and the row below it starts at 10. The
// destination is cut to 2 x 2 at (6, 2), smaller than the 3 x 3 source part, so 6, 7 and 10, 11
// arrive and the third column and row are dropped.
TEST(GrImage, CopyRect8CopiesTheOverlapOfBothClampedRectangles) {
    ImgBits dest = ImgMemAlloc(GR_FORMAT_A_8, Coord2u(8, 4), 1, IMG_MEM_CATEGORY);
    ImgBits source = ImgMemAlloc(GR_FORMAT_A_8, Coord2u(4, 4), 1, IMG_MEM_CATEGORY);
    for (uint32_t i = 0; i < 16; ++i)
        source[0][i] = static_cast<uint8_t>(i + 1);
    std::memset(dest[0], 0, 32);
    // The destination reaches past the image's right and bottom edges: only
    // the part inside is written; the source gives 3 by 3 from (1, 1).
    GrImageCopyRect8(dest, Coord2u(8, 4), Rect2u{6, 2, 12, 9}, source, Coord2u(4, 4), Rect2u{1, 1, 4, 4});
    const uint8_t expected[32] = {0, 0, 0, 0, 0, 0, 0,  0,   //
                                  0, 0, 0, 0, 0, 0, 0,  0,   //
                                  0, 0, 0, 0, 0, 0, 6,  7,   //
                                  0, 0, 0, 0, 0, 0, 10, 11};
    EXPECT_EQ(0, std::memcmp(expected, dest[0], 32));
    ImgMemFree(dest);
    ImgMemFree(source);
}

// The source rectangle is cut to its image as the destination is to its
// own, and only the rows of the overlap are written; images may touch.
TEST(GrImage, CopyRect8CutsTheSourceToo) {
    // One buffer holds three parts: 32 destination bytes, 16 source bytes and 16 guard bytes of
    // 0xEE. A copy reading past the source would bring 0xEE into the destination, and one writing
    // past the destination would damage the source.
    uint8_t block[64];
    std::memset(block, 0, 32);
    for (uint32_t i = 0; i < 16; ++i)
        block[32 + i] = static_cast<uint8_t>(i + 1);
    std::memset(block + 48, 0xEE, 16);
    uint8_t* destLevel[1] = {block};        // 8 x 4
    uint8_t* sourceLevel[1] = {block + 32};  // 4 x 4, right after it
    // The source rectangle is cut from (9, 9) to (4, 4), which leaves 2 x 2 bytes: 11, 12 from row
    // 2 and 15, 16 from row 3.
    GrImageCopyRect8(destLevel, Coord2u(8, 4), Rect2u{0, 0, 8, 4}, sourceLevel, Coord2u(4, 4), Rect2u{2, 2, 9, 9});
    const uint8_t cut[32] = {11, 12, 0, 0, 0, 0, 0, 0,  //
                             15, 16, 0, 0, 0, 0, 0, 0,  //
                             0,  0,  0, 0, 0, 0, 0, 0,  //
                             0,  0,  0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, std::memcmp(cut, block, 32));
    // A destination reaching below its image stops at its last row.
    GrImageCopyRect8(destLevel, Coord2u(8, 4), Rect2u{4, 2, 8, 9}, sourceLevel, Coord2u(4, 4), Rect2u{0, 0, 4, 4});
    // The 4 x 2 bytes copied put 1 at (4, 2) and 8, the last byte of source row 1, at (7, 3). A
    // third row would start at byte 4 * 8 + 4 = 36, inside the source, where the loop below would
    // notice it.
    EXPECT_EQ(1, block[2 * 8 + 4]);
    EXPECT_EQ(8, block[3 * 8 + 7]);
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(i + 1, block[32 + i]) << i;
    // The other way round: the source ends where the destination starts.
    GrImageCopyRect8(sourceLevel, Coord2u(4, 4), Rect2u{0, 0, 1, 1}, destLevel, Coord2u(8, 4), Rect2u{0, 0, 1, 1});
    // Byte 0 still held the 11 of the first copy, since the second wrote from column 4 on; it now
    // replaces the 1 that began the source image.
    EXPECT_EQ(11, block[32]);
}

// Each case breaks one condition and leaves the others intact, so the message tells which
// assertion stopped the copy. The messages are regular expressions, hence the escaped brackets and
// star.
TEST(GrImageDeathTest, CopyRect8StopsOnImagesItCannotCopy) {
    std::vector<uint8_t> a(16), b(16);
    uint8_t* levelA[1] = {a.data()};
    uint8_t* levelB[1] = {b.data()};
    uint8_t* none[1] = {nullptr};
    const Coord2u dims(4, 4);
    const Rect2u all{0, 0, 4, 4};
    // The last four cases have an empty rectangle: two become empty when a far edge of 9 is cut to
    // 4, and two are given with equal edges.
    struct Case {
        ImgBits dest;
        Coord2u destDims;
        Rect2u destRect;
        ImgBits source;
        Rect2u sourceRect;
        const char* message;
    } cases[] = {
        {nullptr, dims, all, levelB, all, "destBits"},
        {none, dims, all, levelB, all, "destBits\\[0\\]"},
        {levelA, dims, all, nullptr, all, "sourceBits"},
        {levelA, dims, all, none, all, "sourceBits\\[0\\]"},
        {levelA, Coord2u(4, 0), all, levelB, all, "destDims.x && destDims.y"},
        {levelA, dims, all, levelA, all, "destEnd < \\*sourceBits"},
        {levelA, dims, Rect2u{4, 0, 9, 4}, levelB, all, "dstRect.x1 - dstRect.x0 > 0"},
        {levelA, dims, Rect2u{0, 1, 4, 1}, levelB, all, "dstRect.x1 - dstRect.x0 > 0"},
        {levelA, dims, all, levelB, Rect2u{2, 4, 4, 9}, "srcRect.x1 - srcRect.x0 > 0"},
        {levelA, dims, all, levelB, Rect2u{3, 0, 3, 4}, "srcRect.x1 - srcRect.x0 > 0"},
    };
    for (const Case& c : cases)
        EXPECT_DEATH(GrImageCopyRect8(c.dest, c.destDims, c.destRect, c.source, dims, c.sourceRect), c.message)
            << c.message;
}

}  // namespace

namespace {

// A 4 x 2 ARGB 8888 image with its whole chain (4 x 2, 2 x 1, 1 x 1), every
// byte of level i set apart from the others.
struct ChainImage {
    static constexpr uint32_t SIZES[3] = {32, 8, 4};
    // Allocated before the constructor's body runs, which fills it, and freed by the destructor.
    // Pass the object by reference, so that one owner frees the image.
    ImgBits bits = GrImageAlloc(GR_FORMAT_ARGB_8888, {4, 2}, 3);
    // The values run from 1 to 94 in level 0, 65 to 86 in level 1 and 129 to 138 in level 2. They
    // fit a byte and none is 0, so a zeroed level differs from its original.
    ChainImage() {
        for (uint32_t level = 0; level < 3; ++level)
            for (uint32_t i = 0; i < SIZES[level]; ++i)
                bits[level][i] = uint8_t(level * 64 + i * 3 + 1);
    }
    ~ChainImage() { GrImageFree(bits); }
    std::vector<uint8_t> Level(uint32_t level) const { return {bits[level], bits[level] + SIZES[level]}; }
};

}  // namespace

// The 8 x 4 levels take 128, 32, 8 and 4 bytes, so limits of 1, 2 and 0 give 128, 160 and 172, and
// 9 is cut to the chain. A DXT1 block of 4 x 4 pixels takes 8 bytes: 8 x 8 has four blocks, 32
// bytes, and the 4 x 4 level adds 8.
TEST(GrImage, SizesCountTheLevelsAskedForUpToTheWholeChain) {
    EXPECT_EQ(GrImageCalcLevels(GR_FORMAT_ARGB_8888, {8, 4}), 4u);
    const struct {
        uint32_t format;
        Coord2u dims;
        uint32_t maxLevels;
        uint64_t bytes;
    } rows[] = {
        {GR_FORMAT_ARGB_8888, {8, 4}, 1, 128}, {GR_FORMAT_ARGB_8888, {8, 4}, 2, 160},
        {GR_FORMAT_ARGB_8888, {8, 4}, 0, 172}, {GR_FORMAT_ARGB_8888, {8, 4}, 9, 172},
        // A block-coded chain ends at one block: 8 x 8 and 4 x 4.
        {GR_FORMAT_DXT1, {8, 8}, 1, 32},       {GR_FORMAT_DXT1, {8, 8}, 0, 40},
    };
    for (const auto& r : rows)
        EXPECT_EQ(GrImageCalcBytes(r.format, r.dims, r.maxLevels), r.bytes) << r.format << " " << r.maxLevels;
}

// Flipping, colour adjustment, blits and mip generation touch only the
// levels they count; the others keep their bytes.
TEST(GrImage, LevelFunctionsTouchOnlyTheLevelsTheyCount) {
    const auto changed = [](const ChainImage& image, const ChainImage& before) {
        std::vector<bool> out;
        for (uint32_t level = 0; level < 3; ++level)
            out.push_back(image.Level(level) != before.Level(level));
        return out;
    };
    // The flippers, as start-up fills them.
    const CStartupEntry* flips = StartupTable()->Find("Engine.ImgFlips");
    ASSERT_NE(nullptr, flips);
    // Init() gives the start function, and calling that gives the exit function. It is kept only
    // when this test did the start, so flippers that were already set up stay in place at the end.
    StartupExitFn flipsExit = flips->HasRun() ? nullptr : flips->Init()();
    ImgShrinkRegisterAll();
    const ChainImage before;
    for (const uint32_t maxLevels : {1u, 2u}) {
        // Level 0 changes for both limits, level 1 only when two levels are counted, and level 2
        // is outside both.
        const std::vector<bool> expected = {true, maxLevels == 2, false};
        ChainImage flipped;
        ASSERT_TRUE(GrImageFlip(flipped.bits, GR_FORMAT_ARGB_8888, {4, 2}, maxLevels, 0x1));
        EXPECT_EQ(changed(flipped, before), expected) << maxLevels;
        // The top row mirrored: its first pixel is the old fourth.
        EXPECT_EQ(std::vector<uint8_t>(flipped.bits[0], flipped.bits[0] + 4),
                  std::vector<uint8_t>(before.bits[0] + 12, before.bits[0] + 16));
        ChainImage adjusted;
        ASSERT_TRUE(GrImageAdjustColors(adjusted.bits, GR_FORMAT_ARGB_8888, {4, 2}, maxLevels, 0.25f, 1, 0, 1, 1));
        EXPECT_EQ(changed(adjusted, before), expected) << maxLevels;
        // Neutral values leave every level as it was.
        ChainImage neutral;
        ASSERT_TRUE(GrImageAdjustColors(neutral.bits, GR_FORMAT_ARGB_8888, {4, 2}, maxLevels, 0, 1, 0, 1, 1));
        EXPECT_EQ(changed(neutral, before), (std::vector<bool>{false, false, false})) << maxLevels;
        ChainImage copied;
        // A new ChainImage already holds the same bytes as before, so it is cleared first;
        // otherwise a blit that did nothing would pass.
        for (uint32_t level = 0; level < 3; ++level)
            std::memset(copied.bits[level], 0, ChainImage::SIZES[level]);
        ASSERT_TRUE(GrImageBlt(copied.bits, GR_FORMAT_ARGB_8888, before.bits, GR_FORMAT_ARGB_8888, {4, 2}, maxLevels,
                               0));
        EXPECT_EQ(copied.Level(0), before.Level(0));
        EXPECT_EQ(copied.Level(1) == before.Level(1), maxLevels == 2) << maxLevels;
        EXPECT_NE(copied.Level(2), before.Level(2));
    }
    // Vertically: the rows trade places.
    ChainImage upside;
    ASSERT_TRUE(GrImageFlip(upside.bits, GR_FORMAT_ARGB_8888, {4, 2}, 1, 0x2));
    EXPECT_EQ(std::vector<uint8_t>(upside.bits[0], upside.bits[0] + 16),
              std::vector<uint8_t>(before.bits[0] + 16, before.bits[0] + 32));

    // Mips from the levels provided: up to the count asked for, the whole
    // chain for 0, nothing when the provided ones reach it.
    const struct {
        // Levels below provided are taken as filled, and those from there up to levels are made.
        // With provided 1 and levels 2, level 1 is rebuilt and level 2 keeps its pattern; with 3
        // provided of a chain of 3 there is nothing to do.
        uint32_t provided, levels;
        std::vector<bool> changed;
    } mips[] = {
        {1, 2, {false, true, false}},
        {1, 0, {false, true, true}},
        {2, 0, {false, false, true}},
        {3, 0, {false, false, false}},
        {2, 2, {false, false, false}},
    };
    for (const auto& m : mips) {
        ChainImage image;
        GrImageGenerateMips(image.bits, GR_FORMAT_ARGB_8888, {4, 2}, m.provided, m.levels);
        EXPECT_EQ(changed(image, before), m.changed) << m.provided << " " << m.levels;
    }
    if (flipsExit)
        flipsExit();
}

TEST(GrImage, ABlitThroughTwoPassesWarnsAndEncodingCountsItsLevels) {
    uint32_t destFormat = 0, sourceFormat = 0;
    ASSERT_TRUE(FindIndirectPair(&destFormat, &sourceFormat));
    ImgBits source = GrImageAlloc(sourceFormat, {16, 16}, 1);
    ImgBits dest = GrImageAlloc(destFormat, {16, 16}, 1);
    std::memset(source[0], 0, size_t(GrImageCalcBytes(sourceFormat, {16, 16}, 1)));
    TestSupport::CLogLines log;
    EXPECT_TRUE(GrImageBlt(dest, destFormat, source, sourceFormat, {16, 16}, 1, 0));
    EXPECT_EQ(1u, log.Count(GrNoDirectBlitterText(u"GrImageBlt()", destFormat, sourceFormat, 0), LOG_DEBUG));
    // Copying an image onto itself in its own format needs no second pass, so the debug count
    // stays at the one line from before.
    EXPECT_TRUE(GrImageBlt(source, sourceFormat, source, sourceFormat, {16, 16}, 1, 0));
    EXPECT_EQ(1u, log.Count(LOG_DEBUG));
    GrImageFree(source);
    GrImageFree(dest);

    // A file of every level is one level's bytes longer than a file of the
    // top one; a name without an encoder gives nothing.
    const ChainImage image;
    ImgByteArray all, top, none;
    ASSERT_NE(0u, GrImageEncode(&all, u"chain.dds", image.bits, GR_FORMAT_ARGB_8888, {4, 2}, 0, 1, 0));
    ASSERT_NE(0u, GrImageEncode(&top, u"chain.dds", image.bits, GR_FORMAT_ARGB_8888, {4, 2}, 1, 1, 0));
    // The two files differ by the 2 x 1 and 1 x 1 levels, 8 and 4 bytes, so whatever else they
    // contain has the same length in both.
    EXPECT_EQ(all.Count(), top.Count() + 8 + 4);
    EXPECT_EQ(0u, GrImageEncode(&none, u"chain.xyz", image.bits, GR_FORMAT_ARGB_8888, {4, 2}, 0, 1, 0));
    EXPECT_EQ(0u, none.Count());

    // The default decoding reads the file back as it was written.
    ImgBits decoded = nullptr;
    uint32_t format = 0, levels = 0;
    Coord2u dims{};
    ASSERT_NE(0u, GrImageDecodeDefault(all.Count(), all.Ptr(), &decoded, &format, &dims, &levels));
    EXPECT_EQ(format, uint32_t(GR_FORMAT_ARGB_8888));
    EXPECT_EQ(dims.x, 4u);
    EXPECT_EQ(dims.y, 2u);
    ASSERT_EQ(levels, 3u);
    for (uint32_t level = 0; level < 3; ++level)
        EXPECT_EQ(std::vector<uint8_t>(decoded[level], decoded[level] + ChainImage::SIZES[level]), image.Level(level));
    GrImageFree(decoded);
    const uint8_t junk[16] = {1, 2, 3};
    // Reset after the free, so that a null pointer afterwards shows that the failed decode handed
    // out no image.
    decoded = nullptr;
    EXPECT_EQ(0u, GrImageDecodeDefault(sizeof(junk), junk, &decoded, &format, &dims, &levels));
    EXPECT_FALSE(decoded);

    // Saving writes what encoding makes; a file that cannot be opened, or a
    // name without an encoder, writes nothing and gives 0.
    TestSupport::CTempDir dir;
    const auto wide = [](const std::string& s) { return std::u16string(s.begin(), s.end()); };
    const std::u16string saved = wide(dir.File("chain.dds")), unknown = wide(dir.File("chain.xyz"));
    const std::u16string nowhere = wide(dir.File("missing/dir/chain.dds"));
    EXPECT_EQ(1u, GrImageSave(saved.c_str(), image.bits, GR_FORMAT_ARGB_8888, {4, 2}, 1, 1, 0));
    EXPECT_EQ(TestSupport::ReadFileText(dir.File("chain.dds")), std::string(top.Ptr(), top.Ptr() + top.Count()));
    // Encoding fails before the open, so no file appears and its text reads as empty.
    EXPECT_EQ(0u, GrImageSave(unknown.c_str(), image.bits, GR_FORMAT_ARGB_8888, {4, 2}, 0, 1, 0));
    EXPECT_TRUE(TestSupport::ReadFileText(dir.File("chain.xyz")).empty());
    TestSupport::CLogLines saveLog;
    // The extension has an encoder, so encoding succeeds and it is the open in a missing directory
    // that fails, with one error line.
    EXPECT_EQ(0u, GrImageSave(nowhere.c_str(), image.bits, GR_FORMAT_ARGB_8888, {4, 2}, 0, 1, 0));
    EXPECT_EQ(1u, saveLog.Count(LOG_ERROR));
}

// GR_FORMATS is the first value past the table, the closest one that must stop. The parentheses in
// the pattern are escaped because it is a regular expression.
TEST(GrImageDeathTest, LevelFunctionsStopOnFormatsOutsideTheTableAndMissingArguments) {
    uint8_t pixels[4] = {};
    uint8_t* level[1] = {pixels};
    const char* const format = "\\(format >= 0\\) && \\(format < GR_FORMATS\\)";
    EXPECT_DEATH(GrImageFlip(level, GR_FORMATS, {1, 1}, 1, 1), format);
    EXPECT_DEATH(GrImageAdjustColors(level, GR_FORMATS, {1, 1}, 1, 0, 1, 0, 1, 1), format);
    EXPECT_DEATH(GrImageGenerateMips(level, GR_FORMATS, {1, 1}, 1, 1), format);
    EXPECT_DEATH(GrImageGenerateMips(level, GR_FORMAT_ARGB_8888, {1, 1}, 0, 1), "levelsProvided");
    EXPECT_DEATH(GrImageEncode(nullptr, u"a.tga", level, GR_FORMAT_ARGB_8888, {1, 1}, 1, 1, 0), "fileData");
}

TEST(GrImage, ScaledMipsFillTheLevelsAskedForInTheCallersFormat) {
    // Solid provided levels scale to the same colour at every size, half
    // alpha included; levels past the count asked for keep what they held.
    const struct {
        uint32_t format;
        Coord2u dims;
        uint32_t provided, levels;
        std::vector<bool> filled;
    } cases[] = {
        {GR_FORMAT_ARGB_8888, {4, 4}, 1, 0, {true, true}},
        {GR_FORMAT_ARGB_8888, {4, 4}, 1, 2, {true, false}},
        {GR_FORMAT_ARGB_8888, {4, 1}, 1, 0, {true, true}},
        {GR_FORMAT_ARGB_8888, {1, 4}, 1, 0, {true, true}},
        {GR_FORMAT_ARGB_4444, {4, 4}, 1, 0, {true, true}},
        {GR_FORMAT_ARGB_4444, {4, 1}, 1, 0, {true, true}},
        {GR_FORMAT_ARGB_4444, {4, 4}, 2, 0, {true, true}},
        {GR_FORMAT_ARGB_4444, {4, 4}, 2, 2, {true, false}},
        {GR_FORMAT_ARGB_4444, {4, 4}, 3, 2, {true, false}},
    };
    // The sizes used here all have a chain of three levels, 4 x 1 going through 2 x 1 to 1 x 1, so
    // three are allocated and a levels value of 0 means 3.
    for (const auto& c : cases) {
        const auto levelPixels = [&](uint32_t level) {
            return std::max(c.dims.x >> level, 1u) * std::max(c.dims.y >> level, 1u);
        };
        ImgBits image = GrImageAlloc(c.format, c.dims, 3);
        ImgBits solid = GrImageAlloc(GR_FORMAT_ARGB_8888, c.dims, 3);
        // In 0x888844CC each channel repeats one hex digit, so 4-bit channels can hold the colour
        // exactly and rounding does not disturb the comparison.
        for (uint32_t level = 0; level < 3; ++level)
            for (uint32_t i = 0; i < levelPixels(level); ++i)
                reinterpret_cast<uint32_t*>(solid[level])[i] = 0x888844CCu;
        ASSERT_TRUE(GrImageBlt(image, c.format, solid, GR_FORMAT_ARGB_8888, c.dims, 3, 0));
        // The reference pixel comes from the converted image, so it is in the case's own format: 4
        // bytes for ARGB 8888, 2 for ARGB 4444.
        const uint32_t pixel = ImgFmtGetBitCount(c.format) / 8;
        const std::vector<uint8_t> top(image[0], image[0] + pixel);
        // Levels that were not provided get a marker byte. With provided 3 and levels 2 the
        // marking starts at level 2, so level 1 stays solid and counts as filled although nothing
        // is generated.
        for (uint32_t level = std::min(c.provided, c.levels ? c.levels : 3); level < 3; ++level)
            std::memset(image[level], 0xEE, levelPixels(level) * pixel);
        TestSupport::CLogLines log;
        GrImageGenerateMips(image, c.format, c.dims.x, c.dims.y, c.provided, c.levels, 0.5f);
        // The conversions to and from the temporary image call the library directly, without the
        // two-pass warning, so the log stays empty.
        EXPECT_EQ(log.Size(), 0u) << c.format << " " << c.provided;
        for (uint32_t level = 1; level < 3; ++level) {
            // The colour contains no byte 0xEE in either format, so a level cannot pass as both
            // solid and untouched.
            bool solidLevel = true, untouched = true;
            for (uint32_t i = 0; i < levelPixels(level) * pixel; ++i) {
                solidLevel = solidLevel && image[level][i] == top[i % pixel];
                untouched = untouched && image[level][i] == 0xEE;
            }
            const std::string where = std::to_string(c.format) + " " + std::to_string(c.dims.x) + "x" +
                                      std::to_string(c.dims.y) + " " + std::to_string(c.provided) + " " +
                                      std::to_string(level);
            EXPECT_EQ(c.filled[level - 1], solidLevel) << where;
            EXPECT_EQ(!c.filled[level - 1], untouched) << where;
        }
        GrImageFree(solid);
        GrImageFree(image);
    }
    ImgBits level = GrImageAlloc(GR_FORMAT_ARGB_8888, {1, 1}, 1);
    EXPECT_DEATH(GrImageGenerateMips(level, GR_FORMATS, 1, 1, 1, 1, 0.5f), "format");
    EXPECT_DEATH(GrImageGenerateMips(level, GR_FORMAT_ARGB_8888, 1, 1, 0, 1, 0.5f), "levelsProvided");
    GrImageFree(level);
}

TEST(GrImage, ANormalMapOfAFlatHeightFacesUpAndASlopeTiltsIt) {
    const Coord2u dims{4, 4};
    ImgBits height = GrImageAlloc(GR_FORMAT_L_8, dims, 1);
    ImgBits normals = GrImageAlloc(GR_FORMAT_ARGB_8888, dims, 1);
    std::memset(height[0], 100, 16);
    GrImageNormalMap(height, normals, GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, dims, 1, 1.0f);
    const std::vector<uint8_t> flat(normals[0], normals[0] + 4);
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(flat, std::vector<uint8_t>(normals[0] + 4 * i, normals[0] + 4 * i + 4)) << i;
    // Bytes 1 and 2 near 128 are in the middle of the range, which means no sideways tilt; byte 0
    // near 255 carries the upward part.
    EXPECT_NEAR(flat[1], 128, 1);
    EXPECT_NEAR(flat[2], 128, 1);
    EXPECT_GE(flat[0], 254);
    // Each row becomes 0, 200, 200, 0. Pixel 0 sits at the foot of a rise to its right, so its
    // normal leans and the upward byte drops below the flat one. The direction of the change is
    // checked, not an exact value.
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            height[0][y * 4 + x] = uint8_t(x == 1 || x == 2 ? 200 : 0);
    GrImageNormalMap(height, normals, GR_FORMAT_L_8, GR_FORMAT_ARGB_8888, dims, 1, 1.0f);
    EXPECT_LT(normals[0][0], flat[0]);
    GrImageFree(normals);
    GrImageFree(height);
}
