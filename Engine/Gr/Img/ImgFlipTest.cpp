/*
 * Checks the flips against a plain model: the pixel at (x, y) must turn up at its mirrored place.
 * The fixture fills the flipper table before each test if start-up has not done so, since lookups
 * depend on it. Linear and DxtImage supply random images, one compared as raw pixels and the other
 * after decoding. Further tests look at raw block bytes to show that end points and indices
 * outside the level survive, and at the conversion path and the refusals.
 */
#include "Engine/Gr/Img/ImgFlip.h"

#include "Core/Common/Startup.h"
#include "Engine/Gr/Img/ImgDxt.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using TestSupport::CLogLines;

// One combination of flip flags, for the loops over all directions.
struct Direction {
    bool horizontal, vertical;
};
// Neither direction is left out because the table has no flipper for it.
constexpr Direction DIRECTIONS[] = {{true, false}, {false, true}, {true, true}};

// Fills the flipper table as start-up does, and empties it afterwards.
class ImgFlipTest : public testing::Test {
protected:
    void SetUp() override {
        const CStartupEntry* entry = StartupTable()->Find("Engine.ImgFlips");
        ASSERT_NE(nullptr, entry);
        // If the entry has already run, m_exit stays null and TearDown leaves the table alone, as
        // this fixture did not fill it. Otherwise Init() gives the start-up function, and calling
        // that fills the table and returns the exit function.
        if (!entry->HasRun())
            m_exit = entry->Init()();
    }
    void TearDown() override {
        if (m_exit)
            m_exit();
    }

    StartupExitFn m_exit = nullptr;
    CLogLines m_log;
    // A fixed seed, and a new fixture for each test, so the random images are the same on every
    // run.
    std::mt19937 m_random{7};
};

// One image of random bytes with a padded pitch, and where pixel (x, y) is.
struct Linear {
    // Members are initialised in this order, so pitch must stay ahead of data, whose size is
    // computed from it.
    uint32_t bytes, width, height, pitch;
    std::vector<uint8_t> data;
    // Three bytes of padding are added to each row, so a flipper that took the row size for the
    // pitch would fail.
    Linear(uint32_t b, uint32_t w, uint32_t h, std::mt19937& random)
        : bytes(b), width(w), height(h), pitch(w * b + 3), data(static_cast<size_t>(pitch) * h) {
        for (uint8_t& v : data)
            v = static_cast<uint8_t>(random());
    }
    const uint8_t* At(uint32_t x, uint32_t y) const { return &data[static_cast<size_t>(y) * pitch + x * bytes]; }
};

TEST_F(ImgFlipTest, TheTableHoldsOneFlipperPerKindAndDirection) {
    // Eight kinds times three directions, the same 24 that the loop below looks up one by one.
    EXPECT_EQ(IMG_FLIPS, ImgFlipCount());
    for (uint32_t kind : {0u, 1u, 2u, 3u, 8u, 16u, 24u, 32u}) {
        for (const Direction& d : DIRECTIONS) {
            const CFlipInterface* flipper = ImgFlipFind(kind, d.horizontal, d.vertical);
            ASSERT_NE(nullptr, flipper) << kind;
            EXPECT_EQ(kind, flipper->Kind());
            EXPECT_EQ(d.horizontal, flipper->Horizontal());
            EXPECT_EQ(d.vertical, flipper->Vertical());
        }
        EXPECT_EQ(nullptr, ImgFlipFind(kind, false, false));
    }
    // 4 is neither a DXT kind nor a pixel size in the table.
    EXPECT_EQ(nullptr, ImgFlipFind(4, true, false));
}

// Every uncompressed size and direction, odd and even dimensions, rows
// with padding that must stay untouched.
TEST_F(ImgFlipTest, UncompressedPixelsMoveToTheirMirroredPlace) {
    // Each format stands for one pixel size; bytes * 8 then gives the flipper kind.
    const uint32_t formats[][2] = {
        {GR_FORMAT_L_8, 1}, {GR_FORMAT_RGB_565, 2}, {GR_FORMAT_RGB_888, 3}, {GR_FORMAT_ARGB_8888, 4}};
    for (const auto& [format, bytes] : formats) {
        for (const Direction& d : DIRECTIONS) {
            // 5x3 has a middle pixel and a middle row, 4x4 has neither, and 1x7 and 6x1 leave one
            // direction with nothing to move.
            for (const auto& [w, h] : {std::pair{5u, 3u}, {4u, 4u}, {1u, 7u}, {6u, 1u}}) {
                const Linear before(bytes, w, h, m_random);
                Linear after = before;
                const CFlipInterface* flipper = ImgFlipFind(bytes * 8, d.horizontal, d.vertical);
                ASSERT_NE(nullptr, flipper);
                flipper->Flip(after.data.data(), Coord2u(w, h), after.pitch);
                for (uint32_t y = 0; y < h; ++y) {
                    for (uint32_t x = 0; x < w; ++x) {
                        const uint32_t tx = d.horizontal ? w - 1 - x : x, ty = d.vertical ? h - 1 - y : y;
                        // The comparison runs from the old image to the new one, so each source
                        // pixel must arrive intact at its target.
                        ASSERT_EQ(0, std::memcmp(before.At(x, y), after.At(tx, ty), bytes))
                            << format << " " << w << "x" << h << " (" << x << "," << y << ")";
                    }
                    // Padding is compared at the same offset, not a mirrored one, because it must
                    // not move.
                    for (uint32_t pad = w * bytes; pad < before.pitch; ++pad)
                        ASSERT_EQ(before.data[y * before.pitch + pad], after.data[y * after.pitch + pad]);
                }
            }
        }
    }
}

TEST_F(ImgFlipTest, BothDirectionsOnThreePixelsReverseTheirOrder) {
    uint32_t pixels[3] = {0xFF000000, 0xFF000001, 0xFF000002};
    void* levels[] = {pixels};
    // With a height of 1 there is no pair of rows, so only the step for the middle row does any
    // work.
    ASSERT_TRUE(ImgFlip(levels, GR_FORMAT_ARGB_8888, 3, 1, 1, true, true));
    EXPECT_EQ(0xFF000002u, pixels[0]);
    EXPECT_EQ(0xFF000001u, pixels[1]);
    EXPECT_EQ(0xFF000000u, pixels[2]);
}

// A DXT level of random blocks, decoded pixel by pixel.
struct DxtImage {
    uint32_t format, width, height, blockBytes;
    std::vector<uint8_t> data;
    DxtImage(uint32_t f, uint32_t w, uint32_t h, std::mt19937& random) : format(f), width(w), height(h) {
        // The block size comes from the format's modes, 8 or 16 bytes, so the same struct serves
        // all DXT families.
        DxtFormatModes modes;
        ImgDxtGetModes(f, &modes);
        blockBytes = modes.blockBytes;
        // Partial blocks are stored whole: a 2x2 level still takes one full block.
        data.resize(static_cast<size_t>(Columns()) * Rows() * blockBytes);
        for (uint8_t& v : data)
            v = static_cast<uint8_t>(random());
    }
    uint32_t Columns() const { return (width + 3) / 4; }
    uint32_t Rows() const { return (height + 3) / 4; }
    std::vector<uint32_t> Decode() const {
        std::vector<uint32_t> argb(static_cast<size_t>(width) * height);
        uint32_t pixels[16];
        for (uint32_t by = 0; by < Rows(); ++by)
            for (uint32_t bx = 0; bx < Columns(); ++bx) {
                // Decoding always yields 16 pixels; the loops below keep those inside the level
                // and drop the rest of an edge block.
                ImgDxtDecodeFormatBlock(format, pixels, &data[(by * Columns() + bx) * blockBytes]);
                for (uint32_t y = 0; y < 4 && by * 4 + y < height; ++y)
                    for (uint32_t x = 0; x < 4 && bx * 4 + x < width; ++x)
                        argb[(by * 4 + y) * width + bx * 4 + x] = pixels[y * 4 + x];
            }
        return argb;
    }
};

// Whole-block levels and levels inside one block: the decoded image is the
// mirrored decoded image, exactly, for every DXT family and direction.
TEST_F(ImgFlipTest, DxtLevelsFlipWithoutDecoding) {
    // DXT2 and DXT4 are left out; they take the same flippers as DXT3 and DXT5.
    for (uint32_t format : {GR_FORMAT_DXT1, GR_FORMAT_DXT3, GR_FORMAT_DXT5, GR_FORMAT_DXTL, GR_FORMAT_DXTA}) {
        for (const Direction& d : DIRECTIONS) {
            // The first four sizes are whole blocks. 12x8 has three columns and 16x12 three rows,
            // so a middle block must be mirrored in place. 2x2 and 3x1 lie inside one block.
            for (const auto& [w, h] : {std::pair{8u, 4u}, {12u, 8u}, {4u, 4u}, {16u, 12u}, {2u, 2u}, {3u, 1u}}) {
                DxtImage image(format, w, h, m_random);
                const std::vector<uint32_t> before = image.Decode();
                void* levels[] = {image.data.data()};
                ASSERT_TRUE(ImgFlip(levels, format, w, h, 1, d.horizontal, d.vertical));
                const std::vector<uint32_t> after = image.Decode();
                for (uint32_t y = 0; y < h; ++y)
                    for (uint32_t x = 0; x < w; ++x) {
                        const uint32_t tx = d.horizontal ? w - 1 - x : x, ty = d.vertical ? h - 1 - y : y;
                        // Exact equality is fair here because end points are kept, so an index
                        // decodes to the same colour wherever it moves.
                        ASSERT_EQ(before[y * w + x], after[ty * w + tx])
                            << format << " " << w << "x" << h << " h" << d.horizontal << " v" << d.vertical;
                    }
            }
        }
    }
}

TEST_F(ImgFlipTest, HorizontalDxt1ExchangesBlocksAndKeepsEndPoints) {
    // Two blocks of 8 bytes each: the end points in bytes 0-3 and 8-11, the indices in bytes 4-7
    // and 12-15.
    DxtImage image(GR_FORMAT_DXT1, 8, 4, m_random);
    const std::vector<uint8_t> before = image.data;
    void* levels[] = {image.data.data()};
    ASSERT_TRUE(ImgFlip(levels, GR_FORMAT_DXT1, 8, 4, 1, true, false));
    // End points travel with their block, untouched.
    EXPECT_EQ(0, std::memcmp(&before[0], &image.data[8], 4));
    EXPECT_EQ(0, std::memcmp(&before[8], &image.data[0], 4));
    // Each index row byte reversed in pixel order.
    for (uint32_t row = 0; row < 4; ++row) {
        // Row r of the first block's indices is byte 4 + r and must end up in the second block, at
        // byte 12 + r.
        const uint8_t in = before[4 + row], out = image.data[12 + row];
        // Pixel x sits at bit 2 * x of the row byte, so its index must reappear at bit 2 * (3 -
        // x).
        for (uint32_t x = 0; x < 4; ++x)
            EXPECT_EQ((in >> (2 * x)) & 3, (out >> (2 * (3 - x))) & 3);
    }
}

TEST_F(ImgFlipTest, ASmallLevelMovesOnlyTheIndicesOfItsCorner) {
    DxtImage image(GR_FORMAT_DXT1, 2, 2, m_random);
    uint32_t indices;
    std::memcpy(&indices, &image.data[4], 4);
    ImgFlipDxtSmallDxt1(true, false, image.data.data(), Coord2u(2, 2));
    uint32_t flipped;
    std::memcpy(&flipped, &image.data[4], 4);
    // Reads the 2-bit index of pixel (x, y) out of a block's 32 index bits.
    auto index = [](uint32_t word, uint32_t x, uint32_t y) { return (word >> (2 * (y * 4 + x))) & 3; };
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 4; ++x) {
            // Inside the 2x2 corner columns 0 and 1 trade places; all other pixels of the block
            // must keep their own index.
            const uint32_t from = (x < 2 && y < 2) ? 1 - x : x;
            EXPECT_EQ(index(indices, from, y), index(flipped, x, y)) << x << "," << y;
        }
}

// A chain 8x8, 4x4, 2x2, 1x1 of DXT5: whole blocks, then in-block levels.
TEST_F(ImgFlipTest, EveryLevelOfAChainIsFlipped) {
    std::vector<DxtImage> chain;
    // Integer division takes size from 1 to 0, which ends the loop after four levels.
    for (uint32_t size = 8; size >= 1; size /= 2)
        chain.emplace_back(GR_FORMAT_DXT5, size, size, m_random);
    std::vector<std::vector<uint32_t>> before;
    std::vector<void*> levels;
    // Pointers are collected in a second pass, once the chain has stopped growing.
    for (DxtImage& level : chain) {
        before.push_back(level.Decode());
        levels.push_back(level.data.data());
    }
    ASSERT_TRUE(ImgFlip(levels.data(), GR_FORMAT_DXT5, 8, 8, 4, false, true));
    for (size_t i = 0; i < chain.size(); ++i) {
        // Each level is mirrored within its own height: row 0 goes to row 7 in the first level and
        // stays put in the 1x1 one.
        const uint32_t w = chain[i].width, h = chain[i].height;
        const std::vector<uint32_t> after = chain[i].Decode();
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x)
                ASSERT_EQ(before[i][y * w + x], after[(h - 1 - y) * w + x]) << "level " << i;
    }
}

// 8x2 flipped vertically is whole blocks across but not down: it is decoded,
// flipped and encoded again. Solid rows survive the round trip.
TEST_F(ImgFlipTest, APartialDxtLevelGoesThroughArgb) {
    const uint32_t top = 0xFFFF0000, bottom = 0x800000FF;
    uint32_t pixels[16];
    // Row 0 of each block is opaque red and rows 1 to 3 are half-transparent blue, so a block
    // holds just two colours and two alpha values.
    for (uint32_t i = 0; i < 16; ++i)
        pixels[i] = i < 4 ? top : bottom;
    // Two DXT5 blocks of 16 bytes, side by side.
    std::vector<uint8_t> level(32);
    uint32_t work[16];
    std::memcpy(work, pixels, sizeof work);
    ImgDxtEncodeFormatBlock(GR_FORMAT_DXT5, level.data(), work);
    // Filled again so that the second block starts from the same pixels, whatever the first encode
    // left in work.
    std::memcpy(work, pixels, sizeof work);
    ImgDxtEncodeFormatBlock(GR_FORMAT_DXT5, level.data() + 16, work);
    void* levels[] = {level.data()};
    // Height 2 is not a multiple of 4 and width 8 exceeds one block, which rules out both exact
    // paths.
    ASSERT_TRUE(ImgFlip(levels, GR_FORMAT_DXT5, 8, 2, 1, false, true));
    for (uint32_t b = 0; b < 2; ++b) {
        ImgDxtDecodeFormatBlock(GR_FORMAT_DXT5, pixels, level.data() + 16 * b);
        // Only rows 0 and 1 belong to the level, so the lower half of each block is not checked.
        for (uint32_t x = 0; x < 4; ++x) {
            EXPECT_EQ(bottom, pixels[x]) << b;
            EXPECT_EQ(top, pixels[4 + x]) << b;
        }
    }
}

// Through ImgFlip, levels of several rows step by their own pitch; levels
// that fill a block in the direction not flipped are still moved exactly
// inside the block, end points kept.
TEST_F(ImgFlipTest, LevelsOfSeveralRowsAndBlockHighLevelsFlipInPlace) {
    uint32_t pixels[6] = {0, 1, 2, 3, 4, 5};  // 3 x 2
    void* levels[] = {pixels};
    // The rows trade places and are reversed as well, which for 3x2 amounts to reading all six
    // values backwards.
    ASSERT_TRUE(ImgFlip(levels, GR_FORMAT_ARGB_8888, 3, 2, 1, true, true));
    EXPECT_EQ((std::vector<uint32_t>{5, 4, 3, 2, 1, 0}), std::vector<uint32_t>(pixels, pixels + 6));
    // 5 x 3 pixels of 3 bytes. A row is 15 bytes, so a pitch rounded up to 4 bytes would spoil the
    // second row.
    uint8_t rgb[5 * 3 * 3];
    for (uint32_t i = 0; i < sizeof rgb; ++i)
        rgb[i] = static_cast<uint8_t>(i);
    const std::vector<uint8_t> before(rgb, rgb + sizeof rgb);
    void* rgbLevels[] = {rgb};
    ASSERT_TRUE(ImgFlip(rgbLevels, GR_FORMAT_RGB_888, 5, 3, 1, true, false));
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 5; ++x)
            ASSERT_EQ(0, std::memcmp(&before[(y * 5 + x) * 3], &rgb[(y * 5 + 4 - x) * 3], 3)) << x << "," << y;

    struct Case {
        uint32_t w, h;
        bool horizontal, vertical;
    };
    // Both sizes fill the block in the direction that is not flipped and fall short in the flipped
    // one, so they go through the in-block path and not the whole-block one.
    for (const Case& c : {Case{4, 2, false, true}, Case{2, 4, true, false}}) {
        DxtImage image(GR_FORMAT_DXT1, c.w, c.h, m_random);
        const std::vector<uint8_t> raw = image.data;
        void* dxt[] = {image.data.data()};
        ASSERT_TRUE(ImgFlip(dxt, GR_FORMAT_DXT1, c.w, c.h, 1, c.horizontal, c.vertical));
        // The first 4 bytes are the end points; encoding the block again could have changed them.
        EXPECT_EQ(0, std::memcmp(raw.data(), image.data.data(), 4)) << c.w << "x" << c.h;
        uint32_t in, out;
        std::memcpy(&in, &raw[4], 4);
        std::memcpy(&out, &image.data[4], 4);
        for (uint32_t y = 0; y < 4; ++y)
            for (uint32_t x = 0; x < 4; ++x) {
                // Mirroring applies only within the level's corner; elsewhere the index is
                // expected at its old position.
                const bool inside = x < c.w && y < c.h;
                const uint32_t fx = inside && c.horizontal ? c.w - 1 - x : x;
                const uint32_t fy = inside && c.vertical ? c.h - 1 - y : y;
                EXPECT_EQ((in >> (2 * (fy * 4 + fx))) & 3, (out >> (2 * (y * 4 + x))) & 3)
                    << c.w << "x" << c.h << " (" << x << "," << y << ")";
            }
    }
}

TEST_F(ImgFlipTest, UnflippableFormatsAndEmptyDirectionsLeaveTheImageAsItIs) {
    // Compressed formats that FlipKind does not accept. 8x4 is whole blocks, so the size cannot be
    // the reason for the failure.
    for (uint32_t format : {GR_FORMAT_DXTN, GR_FORMAT_3DC}) {
        std::vector<uint8_t> data(32, 0x5A);
        void* levels[] = {data.data()};
        // Cleared on each pass so that a line logged for the previous format cannot satisfy the
        // check.
        m_log.Clear();
        EXPECT_FALSE(ImgFlip(levels, format, 8, 4, 1, true, false));
        EXPECT_TRUE(m_log.Has("No valid case for switch variable 'format'"));
        EXPECT_EQ(std::vector<uint8_t>(32, 0x5A), data);
    }
    // A format of 64 bits a pixel has no flipper.
    m_log.Clear();
    uint64_t wide[2] = {1, 2};
    void* wideLevels[] = {wide};
    // FlipKind accepts any uncompressed format, so this one fails a step later than those above,
    // at the table lookup, and logs a different line.
    EXPECT_FALSE(ImgFlip(wideLevels, GR_FORMAT_ARGB_16161616F, 2, 1, 1, true, false));
    EXPECT_TRUE(m_log.Has("fullFlip"));
    EXPECT_EQ(1u, wide[0]);
    uint32_t pixels[2] = {1, 2};
    void* levels[] = {pixels};
    // With no direction set the call reports success and must not touch the pixels.
    EXPECT_TRUE(ImgFlip(levels, GR_FORMAT_ARGB_8888, 2, 1, 1, false, false));
    EXPECT_EQ(1u, pixels[0]);
    // A single pixel is its own mirror in every direction.
    uint32_t one = 0x12345678;
    void* single[] = {&one};
    for (const Direction& d : DIRECTIONS)
        EXPECT_TRUE(ImgFlip(single, GR_FORMAT_ARGB_8888, 1, 1, 1, d.horizontal, d.vertical));
    EXPECT_EQ(0x12345678u, one);
}

}  // namespace
