#include "Engine/Gr/Img/ImgAtex.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Img/ImgDxt.h"
#include "Tests/Support/LogLines.h"

#include "Engine/Gr/Img/ImgTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using TestSupport::CLogLines;
using Bytes = std::vector<uint8_t>;

class ImgAtex : public testing::Test {
protected:
    CLogLines m_log;
    void SetUp() override {
    }

    // A block image whose every block is made from pixels of pixelFn(block, i).
    template <typename Fn>
    static ImgBits Blocks(uint32_t format, Coord2u dims, uint32_t levels, Fn pixelFn) {
        ImgBits bits = ImgMemAlloc(format, dims, levels, IMG_MEM_CATEGORY);
        DxtFormatModes modes;
        ImgDxtGetModes(format, &modes);
        for (uint32_t n = 0; n < ImgMemCountLevels(bits); ++n) {
            const Coord2u d = ImgLevelDims(dims, n);
            const uint32_t count = ((d.x + 3) / 4) * ((d.y + 3) / 4);
            for (uint32_t b = 0; b < count; ++b) {
                uint32_t px[16];
                for (uint32_t i = 0; i < 16; ++i)
                    px[i] = pixelFn(b, i);
                ImgDxtEncodeFormatBlock(format, bits[n] + static_cast<size_t>(b) * modes.blockBytes, px);
            }
        }
        return bits;
    }
    static Bytes Write(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, uint32_t flags = 0,
                       int32_t platform = TARGET_PLATFORM_WIN32) {
        ImgByteArray out;
        EXPECT_EQ(1u, GrImageEncodeByExtension(u"t.atex", &out, bits, format, dims, levels, platform, flags));
        return Bytes(out.Ptr(), out.Ptr() + out.Count());
    }
    struct Decoded {
        uint32_t ok;
        ImgBits bits;
        uint32_t format, levels, flags;
        Coord2u dims;
    };
    static Decoded Decode(const Bytes& file, int32_t platform = TARGET_PLATFORM_WIN32) {
        Decoded d{};
        d.ok = GrImageDecode(static_cast<uint32_t>(file.size()), file.data(), &d.bits, &d.format, &d.dims, &d.levels,
                             IMG_MEM_CATEGORY, &d.flags, platform, 0);
        return d;
    }
    // Every level decodes to the same pixels.
    static void ExpectSamePixels(uint32_t format, Coord2u dims, uint32_t levels, const ImgBits a, const ImgBits b) {
        DxtFormatModes modes;
        ImgDxtGetModes(format, &modes);
        for (uint32_t n = 0; n < levels; ++n) {
            const Coord2u d = ImgLevelDims(dims, n);
            const uint32_t count = ((d.x + 3) / 4) * ((d.y + 3) / 4);
            for (uint32_t blk = 0; blk < count; ++blk) {
                uint32_t pa[16], pb[16];
                ImgDxtDecodeFormatBlock(format, pa, a[n] + static_cast<size_t>(blk) * modes.blockBytes);
                ImgDxtDecodeFormatBlock(format, pb, b[n] + static_cast<size_t>(blk) * modes.blockBytes);
                for (uint32_t i = 0; i < 16; ++i) {
                    // A transparent DXT1 block may come back in another colour.
                    if (format == GR_FORMAT_DXT1 && !(pa[i] >> 24) && !(pb[i] >> 24))
                        continue;
                    ASSERT_EQ(pa[i], pb[i]) << format << " level " << n << " block " << blk << " pixel " << i;
                }
            }
        }
    }
    static uint32_t Word(const Bytes& file, size_t offset) { return ImgLoadU32(file.data() + offset); }
};

TEST_F(ImgAtex, SignaturesCarryTheUsageFlags) {
    struct Case {
        uint32_t signature, flags;
    };
    const Case cases[] = {
        {ATEX_SIGNATURE_ATEX, 0},          {ATEX_SIGNATURE_ATTX, 0},        {ATEX_SIGNATURE_ATEC, 1},
        {ATEX_SIGNATURE_ATEP, 2},          {ATEX_SIGNATURE_ATEU, 4},        {ATEX_SIGNATURE_ATET, 0x20},
        {ATEX_SIGNATURE_ATEX | 2, 8},      {ATEX_SIGNATURE_ATEC | 6, 0x19},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(ImgAtexIsSignature(c.signature));
        EXPECT_EQ(c.flags, ImgAtexFlagsFromSignature(c.signature));
        if (c.signature != ATEX_SIGNATURE_ATTX) {
            EXPECT_EQ(c.signature, ImgAtexSignatureFromFlags(c.flags)) << std::hex << c.signature;
        }
    }
    EXPECT_FALSE(ImgAtexIsSignature(0x58455440));
    EXPECT_FALSE(ImgAtexIsSignature(IMG_DDS_SIGNATURE));
    EXPECT_EQ(ATEX_SIGNATURE_ATEC, ImgAtexSignatureFromFlags(1 | 2 | 4));
}

TEST_F(ImgAtex, FormatCodes) {
    EXPECT_EQ(0x55433031u, ImgAtexFormatCode(GR_FORMAT_ARGB_16161616F));
    EXPECT_EQ(0x55433130u, ImgAtexFormatCode(GR_FORMAT_RG_1616));
    EXPECT_EQ(0x55433131u, ImgAtexFormatCode(GR_FORMAT_RG_3232F));
    EXPECT_EQ(0x55433138u, ImgAtexFormatCode(GR_FORMAT_L_8));
    EXPECT_EQ(0x31545844u, ImgAtexFormatCode(GR_FORMAT_DXT1));
    EXPECT_EQ(0x58434433u, ImgAtexFormatCode(GR_FORMAT_3DC));
    for (uint32_t format : {GR_FORMAT_RG_1616F, GR_FORMAT_P_8, GR_FORMAT_D24, GR_FORMAT_SHADOWMAP})
        EXPECT_EQ(0u, ImgAtexFormatCode(format));
    for (uint32_t format = 0; format < GR_FORMATS; ++format) {
        if (ImgAtexFormatCode(format)) {
            EXPECT_EQ(format, ImgAtexFormatFromCode(ImgAtexFormatCode(format)));
        }
    }
    EXPECT_EQ(GR_FORMATS, ImgAtexFormatFromCode(0x55433137));
}

TEST_F(ImgAtex, AnL8FileKeepsItsCodeAndWrongCodesAreRefused) {
    ImgBits bits = ImgMemAlloc(GR_FORMAT_L_8, Coord2u(8, 4), 0, IMG_MEM_CATEGORY);
    for (uint32_t n = 0; n < 4; ++n)
        MemSet(bits[n], 0x30 + n, static_cast<uint32_t>(ImgCalcFmtLevelSize(GR_FORMAT_L_8, Coord2u(8, 4), n)));
    Bytes file = Write(bits, GR_FORMAT_L_8, Coord2u(8, 4), 4, 0x1);
    EXPECT_EQ(ATEX_SIGNATURE_ATEC, Word(file, 0));
    EXPECT_EQ(0x55433138u, Word(file, 4));
    EXPECT_EQ(8u | 4u << 16, Word(file, 8));
    EXPECT_EQ(8u + 32u, Word(file, 12));
    EXPECT_EQ(0u, Word(file, 16));
    Decoded d = Decode(file);
    ASSERT_EQ(1u, d.ok);
    EXPECT_EQ(GR_FORMAT_L_8, d.format);
    // Level 3 would be 1 x 0 by the file's shifted dims: reading stops.
    ASSERT_EQ(3u, d.levels);
    EXPECT_EQ(1u, d.flags);
    EXPECT_EQ(0x32, d.bits[2][0]);
    ImgMemFree(d.bits);
    struct Case {
        uint32_t offset, value;
        const char* message;
    };
    const Case cases[] = {
        {4, 0x55433137, "invalid image format"},
        {4, 0x55433230, "GR_FORMAT_P_8 is deprecated"},
        {0, 0x12345678, "Unknown image file format"},
        {12, 7, "byte count for AtexLevel is too small"},
        {12, 8 + 31, "byte count for AtexLevel is too small"},
    };
    for (const Case& c : cases) {
        Bytes bad = file;
        ImgStoreU32(bad.data() + c.offset, c.value);
        m_log.Clear();
        Decoded e = Decode(bad);
        EXPECT_EQ(0u, e.ok) << c.message;
        EXPECT_TRUE(m_log.Has(std::string("Image is corrupt: ") + c.message + ".")) << c.message;
    }
    ImgMemFree(bits);
}

TEST_F(ImgAtex, ATransparentDxt1LevelIsAllRuns) {
    const Coord2u dims(64, 64);
    ImgBits bits = Blocks(GR_FORMAT_DXT1, dims, 1, [](uint32_t, uint32_t) { return ImgTestArgb(0, 40, 80, 120); });
    const Bytes file = Write(bits, GR_FORMAT_DXT1, dims, 1);
    EXPECT_EQ(ATEX_LEVEL_TRANSPARENT_RUNS, Word(file, 16));
    // 256 blocks: 14 runs of 18 and one of 4, 3 bits each or 7: two words.
    EXPECT_EQ(8u + 8u, Word(file, 12));
    EXPECT_EQ(12u + 16u, file.size());
    Decoded d = Decode(file);
    ASSERT_EQ(1u, d.ok);
    for (uint32_t b = 0; b < 256; ++b) {
        EXPECT_EQ(0xFFFFFFFEu, ImgLoadU32(d.bits[0] + 8 * b));
        EXPECT_EQ(0xFFFFFFFFu, ImgLoadU32(d.bits[0] + 8 * b + 4));
    }
    ImgMemFree(d.bits);
    ImgMemFree(bits);
}

TEST_F(ImgAtex, RunsAreUsedOnlyWhenTheyPay) {
    const Coord2u dims(32, 32);
    // One flat opaque colour and one alpha.
    ImgBits flat = Blocks(GR_FORMAT_DXT5, dims, 1, [](uint32_t, uint32_t) { return ImgTestArgb(0x80, 0xFF, 0, 0); });
    Bytes file = Write(flat, GR_FORMAT_DXT5, dims, 1);
    EXPECT_EQ(ATEX_LEVEL_ALPHA8_RUNS | ATEX_LEVEL_COLOR_RUNS, Word(file, 16));
    Decoded d = Decode(file);
    ASSERT_EQ(1u, d.ok);
    ExpectSamePixels(GR_FORMAT_DXT5, dims, 1, flat, d.bits);
    ImgMemFree(d.bits);
    // Noise: no half repeats, so every half is raw and the level is its size.
    uint32_t state = 99;
    ImgBits noise = Blocks(GR_FORMAT_DXT5, dims, 1, [&state](uint32_t, uint32_t) { return ImgTestNext(&state) | ImgTestNext(&state) << 24; });
    file = Write(noise, GR_FORMAT_DXT5, dims, 1);
    EXPECT_EQ(0u, Word(file, 16));
    EXPECT_EQ(8u + 64u * 16u, Word(file, 12));
    d = Decode(file);
    ASSERT_EQ(1u, d.ok);
    EXPECT_EQ(0, memcmp(noise[0], d.bits[0], 64 * 16));
    ImgMemFree(d.bits);
    ImgMemFree(noise);
    ImgMemFree(flat);
}

// Mixed levels of every block format come back with the same pixels.
TEST_F(ImgAtex, EveryBlockFormatRoundTrips) {
    for (uint32_t format = GR_FORMAT_DXT1; format <= GR_FORMAT_3DC; ++format) {
        const Coord2u dims(64, 32);
        uint32_t state = format;
        ImgBits bits = Blocks(format, dims, 0, [&state](uint32_t block, uint32_t i) {
            switch (block % 5) {
            case 0: return ImgTestArgb(0, 1, 2, 3);                        // transparent
            case 1: return ImgTestArgb(255, 0x20, 0x40, 0x60);             // flat and opaque
            case 2: return ImgTestArgb(0x77, 0x20, 0x40, 0x60);            // one alpha
            case 3: return ImgTestArgb(17 * (i % 16), 10 * i, 255 - 9 * i, 7 * i);
            default: return ImgTestNext(&state) | ImgTestNext(&state) << 24;
            }
        });
        const uint32_t levels = ImgMemCountLevels(bits);
        const Bytes file = Write(bits, format, dims, levels);
        Decoded d = Decode(file);
        ASSERT_EQ(1u, d.ok) << format;
        EXPECT_EQ(format, d.format);
        EXPECT_EQ(levels, d.levels);
        ExpectSamePixels(format, dims, levels, bits, d.bits);
        ImgMemFree(d.bits);
        // For a big-endian target the level words and every 16-bit unit of
        // raw data are swapped; the run stream is not.
        const Bytes swapped = Write(bits, format, dims, levels, 0, 4);
        ASSERT_EQ(file.size(), swapped.size());
        EXPECT_EQ(ImgSwap32(Word(file, 12)), Word(swapped, 12));
        EXPECT_EQ(ImgSwap32(Word(file, 16)), Word(swapped, 16));
        Decoded e = Decode(swapped, 4);
        EXPECT_EQ(1u, e.ok);
        EXPECT_EQ(levels, e.levels);
        ImgMemFree(e.bits);
        ImgMemFree(bits);
    }
}

TEST_F(ImgAtex, UncompressedLevelsForABigEndianTargetAreSwapped) {
    ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB_8888, Coord2u(4, 4), 1, IMG_MEM_CATEGORY);
    for (uint32_t i = 0; i < 16; ++i)
        ImgStoreU32(bits[0] + 4 * i, 0x11223344u + i);
    const Bytes file = Write(bits, GR_FORMAT_ARGB_8888, Coord2u(4, 4), 1, 0, 5);
    EXPECT_EQ(0x11, file[20]);
    EXPECT_EQ(ImgSwap32(ATEX_SIGNATURE_ATEX), Word(file, 0));
    Decoded d = Decode(file, 5);
    ASSERT_EQ(1u, d.ok);
    EXPECT_EQ(Coord2u(4, 4), d.dims);
    ImgMemFree(d.bits);
    ImgMemFree(bits);
}

TEST_F(ImgAtex, OneBytePerCallReadsLikeAWholeWindow) {
    const Coord2u dims(32, 32);
    ImgBits bits = Blocks(GR_FORMAT_DXT5, dims, 0, [](uint32_t b, uint32_t i) {
        return b % 3 ? ImgTestArgb(255, 9, 9, 9) : ImgTestArgb(i * 16, 100, b, 7);
    });
    const Bytes file = Write(bits, GR_FORMAT_DXT5, dims, ImgMemCountLevels(bits));
    ImgDecoder decoder;
    decoder.in = nullptr;
    decoder.inAvail = 0;
    decoder.fileSize = static_cast<uint32_t>(file.size());
    decoder.platform = 1;
    ImgDecodeInit(&decoder);
    ImgBits out = nullptr;
    std::vector<uint32_t> results;
    for (size_t fed = 0; fed <= file.size();) {
        if (!decoder.inAvail && fed < file.size()) {
            decoder.in = file.data() + fed++;
            decoder.inAvail = 1;
        }
        const uint32_t r = ImgDecodeProcess(&decoder);
        if (r == IMG_DECODE_NEED_OUTPUT) {
            out = ImgMemAlloc(decoder.format, decoder.dims, 0, IMG_MEM_CATEGORY);
            decoder.bits = out;
        }
        if (r != IMG_DECODE_NEED_INPUT)
            results.push_back(r);
        if (r == IMG_DECODE_DONE || r == IMG_DECODE_ERROR || (r == IMG_DECODE_NEED_INPUT && fed == file.size()))
            break;
    }
    EXPECT_EQ((std::vector<uint32_t>{2, 3, 3, 3, 3, 1}), results);
    EXPECT_EQ(4u, decoder.levels);
    ImgDecodeDestroy(&decoder);
    ExpectSamePixels(GR_FORMAT_DXT5, dims, 4, bits, out);
    ImgMemFree(out);
    ImgMemFree(bits);
}

// Level files written by hand: a 2 x 2 first level, common-block runs,
// terrain borders and run data that lies.
Bytes Header(uint32_t format, uint32_t w, uint32_t h) {
    Bytes file(12);
    ImgStoreU32(file.data(), ATEX_SIGNATURE_ATEX);
    ImgStoreU32(file.data() + 4, ImgAtexFormatCode(format));
    ImgStoreU32(file.data() + 8, w | h << 16);
    return file;
}
void Level(Bytes* file, uint32_t flags, const Bytes& data) {
    const size_t at = file->size();
    file->resize(at + 8);
    ImgStoreU32(file->data() + at, static_cast<uint32_t>(8 + data.size()));
    ImgStoreU32(file->data() + at + 4, flags);
    file->insert(file->end(), data.begin(), data.end());
}

TEST_F(ImgAtex, AFirstLevelBelowOneBlockYieldsNoLevels) {
    Bytes file = Header(GR_FORMAT_DXT1, 2, 2);
    Level(&file, 0, Bytes(8, 0));
    EXPECT_EQ(0u, Decode(file).ok);
    EXPECT_TRUE(m_log.Has("Image is corrupt: the file holds no level."));
}

// A packed level without runs stores every alpha half, then every colour
// half's end points, then every colour half's indices; the blocks of an
// 8 x 4 level come back in block order.
TEST_F(ImgAtex, RawHalvesAreStoredInThreeGroups) {
    struct Case {
        uint32_t format;
        bool alpha, color;
    };
    const Case cases[] = {
        {GR_FORMAT_DXT1, false, true},
        {GR_FORMAT_DXT5, true, true},
        {GR_FORMAT_DXTA, true, false},
    };
    for (const Case& c : cases) {
        Bytes alpha[2], ends[2], indices[2], data;
        for (uint32_t b = 0; b < 2; ++b) {
            for (uint32_t i = 0; i < 8; ++i)
                alpha[b].push_back(static_cast<uint8_t>(0x10 + 8 * b + i));
            for (uint32_t i = 0; i < 4; ++i) {
                ends[b].push_back(static_cast<uint8_t>(0x40 + 4 * b + i));
                indices[b].push_back(static_cast<uint8_t>(0x80 + 4 * b + i));
            }
        }
        for (uint32_t b = 0; b < 2 && c.alpha; ++b)
            data.insert(data.end(), alpha[b].begin(), alpha[b].end());
        for (uint32_t b = 0; b < 2 && c.color; ++b)
            data.insert(data.end(), ends[b].begin(), ends[b].end());
        for (uint32_t b = 0; b < 2 && c.color; ++b)
            data.insert(data.end(), indices[b].begin(), indices[b].end());
        Bytes file = Header(c.format, 8, 4);
        Level(&file, 0, data);
        Decoded d = Decode(file);
        ASSERT_EQ(1u, d.ok) << c.format;
        const size_t blockBytes = (c.alpha ? 8 : 0) + (c.color ? 8 : 0);
        for (uint32_t b = 0; b < 2; ++b) {
            Bytes expected;
            if (c.alpha)
                expected.insert(expected.end(), alpha[b].begin(), alpha[b].end());
            if (c.color) {
                expected.insert(expected.end(), ends[b].begin(), ends[b].end());
                expected.insert(expected.end(), indices[b].begin(), indices[b].end());
            }
            EXPECT_EQ(expected, Bytes(d.bits[0] + b * blockBytes, d.bits[0] + (b + 1) * blockBytes))
                << c.format << " block " << b;
        }
        ImgMemFree(d.bits);
    }
}

// One run of two blocks in the common alpha 0x80 ("00 1111", kind "11")
// makes both alpha halves of every interpolated-alpha format.
TEST_F(ImgAtex, InterpolatedAlphaRunsOfAHandMadeLevel) {
    DxtAlphaInterpBlock solid;
    ImgDxtEncodeSolidAlpha(&solid, 0x80);
    Bytes expectedAlpha(8);
    memcpy(expectedAlpha.data(), &solid, 8);
    for (const uint32_t format : {GR_FORMAT_DXT4, GR_FORMAT_DXT5, GR_FORMAT_DXTL, GR_FORMAT_DXTA}) {
        const bool color = format != GR_FORMAT_DXTA;
        Bytes data(4);
        ImgStoreU32(data.data(), 0x803F0000u);
        const Bytes ends = {1, 2, 3, 4, 5, 6, 7, 8}, indices = {9, 10, 11, 12, 13, 14, 15, 16};
        if (color) {
            data.insert(data.end(), ends.begin(), ends.end());
            data.insert(data.end(), indices.begin(), indices.end());
        }
        Bytes file = Header(format, 8, 4);
        Level(&file, 0x04, data);
        Decoded d = Decode(file);
        ASSERT_EQ(1u, d.ok) << format;
        const size_t blockBytes = color ? 16 : 8;
        for (uint32_t b = 0; b < 2; ++b) {
            const uint8_t* block = d.bits[0] + b * blockBytes;
            EXPECT_EQ(expectedAlpha, Bytes(block, block + 8)) << format << " block " << b;
            if (color) {
                EXPECT_EQ(Bytes(ends.begin() + 4 * b, ends.begin() + 4 * b + 4), Bytes(block + 8, block + 12));
                EXPECT_EQ(Bytes(indices.begin() + 4 * b, indices.begin() + 4 * b + 4), Bytes(block + 12, block + 16));
            }
        }
        ImgMemFree(d.bits);
    }
}

// DXT1 12 x 4: the middle block transparent, then one colour run of two
// that counts only the blocks left (0 and 2).
TEST_F(ImgAtex, ColourRunsCountOnlyTheBlocksLeftByTransparentRuns) {
    std::vector<bool> bits;
    auto put = [&bits](uint32_t value, uint32_t count) {
        for (uint32_t i = count; i-- > 0;)
            bits.push_back(value >> i & 1);
    };
    put(0b10, 2);  // block 0 kept
    put(0b11, 2);  // block 1 transparent
    put(0b10, 2);  // block 2 kept
    put(0xFF0000, 24);
    put(0b001111, 6);  // length 2
    put(1, 1);
    Bytes data((bits.size() + 31) / 32 * 4);
    for (size_t i = 0; i < bits.size(); ++i)
        if (bits[i])
            data[i / 32 * 4 + 3 - i % 32 / 8] |= static_cast<uint8_t>(0x80 >> i % 8);
    Bytes file = Header(GR_FORMAT_DXT1, 12, 4);
    Level(&file, 0x01 | 0x08, data);
    Decoded d = Decode(file);
    ASSERT_EQ(1u, d.ok);
    DxtColorBlock solid;
    ImgDxtEncodeSolidColor(&solid, 0xFF0000, true);
    for (uint32_t b : {0u, 2u}) {
        EXPECT_EQ(solid.color0, ImgLoadU32(d.bits[0] + 8 * b) & 0xFFFF) << b;
        EXPECT_EQ(solid.indices, ImgLoadU32(d.bits[0] + 8 * b + 4)) << b;
    }
    EXPECT_EQ(0xFFFFFFFEu, ImgLoadU32(d.bits[0] + 8));
    EXPECT_EQ(0xFFFFFFFFu, ImgLoadU32(d.bits[0] + 12));
    ImgMemFree(d.bits);
}

// A one-half format stores one table of four common blocks.
TEST_F(ImgAtex, CommonBlockRunsOfADxt1Level) {
    Bytes data;
    for (uint32_t c = 0; c < 4; ++c)
        for (uint32_t i = 0; i < 8; ++i)
            data.push_back(static_cast<uint8_t>(0x30 + c));
    data.push_back(0x20 | 1);  // common, half 0, block 2, length 2
    Bytes file = Header(GR_FORMAT_DXT1, 8, 4);
    Level(&file, ATEX_LEVEL_COMMON_BLOCKS, data);
    Decoded d = Decode(file);
    ASSERT_EQ(1u, d.ok);
    EXPECT_EQ(Bytes(16, 0x32), Bytes(d.bits[0], d.bits[0] + 16));
    ImgMemFree(d.bits);
}

TEST_F(ImgAtex, CommonBlockRunsFillBothHalves) {
    // DXT5 8 x 4: two blocks. Half 0 (alpha): a common run of 2 of common
    // block 1; half 1 (colour): one literal block, then common block 3.
    Bytes data;
    for (uint32_t half = 0; half < 2; ++half)
        for (uint32_t c = 0; c < 4; ++c)
            for (uint32_t i = 0; i < 8; ++i)
                data.push_back(static_cast<uint8_t>(0x10 * (half + 1) + c));
    data.push_back(0x00 | 0x10 | 1);  // common, half 0, block 1, length 2
    data.push_back(0x80 | 0x40 | 0);  // literal, half 1, length 1
    for (uint32_t i = 0; i < 8; ++i)
        data.push_back(static_cast<uint8_t>(0xA0 + i));
    data.push_back(0x40 | 0x30 | 0);  // common, half 1, block 3, length 1
    Bytes file = Header(GR_FORMAT_DXT5, 8, 4);
    Level(&file, ATEX_LEVEL_COMMON_BLOCKS, data);
    Decoded d = Decode(file);
    ASSERT_EQ(1u, d.ok);
    EXPECT_EQ(0x11, d.bits[0][0]);
    EXPECT_EQ(0x11, d.bits[0][16 + 7]);
    EXPECT_EQ(0xA0, d.bits[0][8]);
    EXPECT_EQ(0xA7, d.bits[0][15]);
    EXPECT_EQ(0x23, d.bits[0][16 + 8]);
    ImgMemFree(d.bits);
    // Broken run bytes fail the load with a reason.
    struct Case {
        size_t at;
        uint8_t value;
        const char* message;
    };
    const Case cases[] = {
        {64, 0xFF, "invalid run byte in an AtexLevel"},
        {64, 0x10 | 0x08 | 2, "run data of an AtexLevel runs past its blocks"},  // long run of 32
        {65, 0x80 | 0x40 | 0x20, "invalid run byte in an AtexLevel"},              // literal with an index
    };
    for (const Case& c : cases) {
        Bytes bad = file;
        bad[20 + c.at] = c.value;
        m_log.Clear();
        Decoded e = Decode(bad);
        EXPECT_EQ(0u, e.ok) << c.message;
        EXPECT_TRUE(m_log.Has(std::string("Image is corrupt: ") + c.message + ".")) << c.message;
    }
    Bytes cut = file;
    cut.resize(cut.size() - 1);
    ImgStoreU32(cut.data() + 12, Word(file, 12) - 1);
    EXPECT_EQ(0u, Decode(cut).ok);
    EXPECT_TRUE(m_log.Has("Image is corrupt: AtexLevel data ends early."));
}

TEST_F(ImgAtex, RunsThatOvershootTheLevelFailTheLoad) {
    // DXT1 4 x 4, one block: a transparent run of 18.
    Bytes file = Header(GR_FORMAT_DXT1, 4, 4);
    Bytes words(4, 0);
    ImgStoreU32(words.data(), 0x40000000u | 0x20000000u);  // "01" = 18, kind 1
    Level(&file, ATEX_LEVEL_TRANSPARENT_RUNS, words);
    EXPECT_EQ(0u, Decode(file).ok);
    EXPECT_TRUE(m_log.Has("Image is corrupt: run data of an AtexLevel runs past its blocks."));
    // DXT1 8 x 4, two blocks: a transparent run of 3, one past the end.
    Bytes byOne = Header(GR_FORMAT_DXT1, 8, 4);
    ImgStoreU32(words.data(), 0x38000000u | 0x02000000u);  // "00 1110" = 3, kind 1
    Level(&byOne, ATEX_LEVEL_TRANSPARENT_RUNS, words);
    m_log.Clear();
    EXPECT_EQ(0u, Decode(byOne).ok);
    EXPECT_TRUE(m_log.Has("Image is corrupt: run data of an AtexLevel runs past its blocks."));
    // A level that claims more bytes than its blocks could need, or than the
    // file holds.
    for (uint32_t bytes : {8u + 1000u, 0xFFFFFFF0u}) {
        Bytes big = Header(GR_FORMAT_DXT1, 64, 64);
        Level(&big, 0, Bytes(600, 0));
        ImgStoreU32(big.data() + 12, bytes);
        m_log.Clear();
        EXPECT_EQ(0u, Decode(big).ok);
        EXPECT_TRUE(m_log.Has("Image is corrupt: byte count for AtexLevel is too large.")) << bytes;
    }
    // A colour-run level whose stream ends before its runs do.
    Bytes empty = Header(GR_FORMAT_DXT1, 4, 4);
    Level(&empty, ATEX_LEVEL_COLOR_RUNS, Bytes());
    EXPECT_EQ(0u, Decode(empty).ok);
    EXPECT_TRUE(m_log.Has("Image is corrupt: AtexLevel data ends early."));
}

TEST_F(ImgAtex, TerrainBordersAreMirroredFromThreeBlocksIn) {
    // A 256 x 256 DXT3 level whose border blocks are not stored.
    const uint32_t grid = 64;
    auto border = [](uint32_t v) { return (1u << (v & 31)) & TERRAIN_BORDERS; };
    std::vector<uint32_t> stored;
    for (uint32_t y = 0; y < grid; ++y)
        for (uint32_t x = 0; x < grid; ++x)
            if (!border(x) && !border(y))
                stored.push_back(y * grid + x);
    Bytes data;
    auto alpha = [](uint32_t b) { return 0x0123456789ABCDEFull + b; };
    for (uint32_t b : stored)
        for (uint32_t i = 0; i < 8; ++i)
            data.push_back(static_cast<uint8_t>(alpha(b) >> (8 * i)));
    for (uint32_t b : stored) {
        const uint32_t ends = 0x1234 | b << 16;
        for (uint32_t i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(ends >> (8 * i)));
    }
    for (uint32_t b : stored) {
        const uint32_t idx = 0x1B1B1B1Bu ^ b;
        for (uint32_t i = 0; i < 4; ++i)
            data.push_back(static_cast<uint8_t>(idx >> (8 * i)));
    }
    Bytes file = Header(GR_FORMAT_DXT3, 256, 256);
    Level(&file, ATEX_LEVEL_TERRAIN_BORDERS, data);
    Decoded d = Decode(file);
    ASSERT_EQ(1u, d.ok);
    ASSERT_EQ(1u, d.levels);
    auto block = [&](uint32_t x, uint32_t y) { return d.bits[0] + 16 * (y * grid + x); };
    // Column 1 is rebuilt from column 2, mirrored across columns.
    const uint64_t src = alpha(5 * grid + 2);
    uint64_t mirrored = 0;
    for (uint32_t r = 0; r < 4; ++r)
        for (uint32_t c = 0; c < 4; ++c)
            mirrored |= (src >> (16 * r + 4 * c) & 0xF) << (16 * r + 4 * (3 - c));
    EXPECT_EQ(mirrored, ImgLoadU32(block(1, 5)) | static_cast<uint64_t>(ImgLoadU32(block(1, 5) + 4)) << 32);
    EXPECT_EQ(0x1234u | (5 * grid + 2) << 16, ImgLoadU32(block(1, 5) + 8));
    // Row 31 from row 28, mirrored across rows: index rows reversed.
    const uint32_t idx = 0x1B1B1B1Bu ^ (28 * grid + 7);
    const uint32_t flipped = (idx >> 24) | (idx >> 8 & 0xFF00) | (idx << 8 & 0xFF0000) | idx << 24;
    EXPECT_EQ(flipped, ImgLoadU32(block(7, 31) + 12));
    ImgMemFree(d.bits);
}

// Writer passes on levels built half by half.
struct HalfLevel {
    uint32_t format;
    Coord2u dims;
    ImgBits bits;
    uint32_t blockBytes;
    HalfLevel(uint32_t f, uint32_t blocks) : format(f), dims(4 * blocks, 4) {
        bits = ImgMemAlloc(format, dims, 1, IMG_MEM_CATEGORY);
        blockBytes = f == GR_FORMAT_DXT1 || f == GR_FORMAT_DXTA ? 8 : 16;
        // Every half starts as one no run can take: mixed nibbles, indices
        // and end points.
        for (uint32_t b = 0; b < blocks; ++b) {
            if (blockBytes == 16 || f == GR_FORMAT_DXTA)
                Alpha(b, 0xFEDCBA9876543210ull + b);
            if (f != GR_FORMAT_DXTA)
                Color(b, static_cast<uint16_t>(0x8000 + 37 * b), static_cast<uint16_t>(0x0100 + b), 0x1B1B1B1Bu ^ b);
        }
    }
    ~HalfLevel() { ImgMemFree(bits); }
    uint8_t* Block(uint32_t b) const { return bits[0] + static_cast<size_t>(b) * blockBytes; }
    void Alpha(uint32_t b, uint64_t half) const {
        ImgStoreU32(Block(b), static_cast<uint32_t>(half));
        ImgStoreU32(Block(b) + 4, static_cast<uint32_t>(half >> 32));
    }
    // An interpolated-alpha half whose sixteen indices are all index.
    void Interp(uint32_t b, uint8_t a0, uint8_t a1, uint32_t index) const {
        uint64_t idx = 0;
        for (uint32_t i = 0; i < 16; ++i)
            idx |= static_cast<uint64_t>(index) << (3 * i);
        Alpha(b, a0 | static_cast<uint64_t>(a1) << 8 | idx << 16);
    }
    void Color(uint32_t b, uint16_t c0, uint16_t c1, uint32_t indices) const {
        uint8_t* p = Block(b) + (format == GR_FORMAT_DXT1 ? 0 : 8);
        ImgStoreU32(p, c0 | static_cast<uint32_t>(c1) << 16);
        ImgStoreU32(p + 4, indices);
    }
};

// The common explicit alpha is the non-zero uniform value of most blocks,
// the first to reach that count; only halves whose sixteen values are all
// equal are produced.
TEST_F(ImgAtex, ExplicitAlphaRunsTakeTheFirstMostFrequentValue) {
    HalfLevel level(GR_FORMAT_DXT3, 16);
    for (uint32_t b = 0; b < 6; ++b) {
        level.Alpha(b, 0x7777777777777777ull);
        level.Alpha(b + 6, 0x9999999999999999ull);
    }
    level.Alpha(12, 0);
    level.Alpha(13, 0);
    level.Alpha(14, 0x7777777777777776ull);
    level.Alpha(15, 0xFFFFFFFFFFFFFFFFull);
    const Bytes file = Write(level.bits, GR_FORMAT_DXT3, level.dims, 1);
    EXPECT_EQ(ATEX_LEVEL_ALPHA4_RUNS, Word(file, 16));
    // "0111", then runs 6 x common, 6 kept, 2 x zero, 2 kept: 34 bits.
    EXPECT_EQ(0x72F2C7C7u, Word(file, 20));
    EXPECT_EQ(0x80000000u, Word(file, 24));
    // Eight raw alpha halves (blocks 6 to 11, 14, 15), every colour half.
    EXPECT_EQ(8u + 8u + 8u * 8u + 16u * 8u, Word(file, 12));
    EXPECT_EQ(0x99999999u, Word(file, 28));
    Decoded d = Decode(file);
    ASSERT_EQ(1u, d.ok);
    EXPECT_EQ(0, memcmp(level.bits[0], d.bits[0], 16 * 16));
    ImgMemFree(d.bits);
    // For a big-endian target the run words stay, each 16-bit unit of the
    // raw halves is swapped.
    const Bytes swapped = Write(level.bits, GR_FORMAT_DXT3, level.dims, 1, 0, 4);
    ASSERT_EQ(file.size(), swapped.size());
    EXPECT_EQ(Word(file, 20), Word(swapped, 20));
    EXPECT_EQ(Word(file, 24), Word(swapped, 24));
    for (size_t i = 28; i + 1 < file.size(); i += 2) {
        ASSERT_EQ(file[i], swapped[i + 1]) << i;
        ASSERT_EQ(file[i + 1], swapped[i]) << i;
    }
}

// An interpolated-alpha half is uniform by its indices and counts as its
// palette value: 200 from index 0 or from index 1, 255 from index 7 of a
// six-value block, 0 from either end.
TEST_F(ImgAtex, InterpolatedAlphaRunsCountPaletteValues) {
    HalfLevel level(GR_FORMAT_DXT5, 8);
    level.Interp(0, 200, 100, 0);
    level.Interp(1, 50, 200, 1);
    level.Interp(2, 10, 20, 7);
    level.Interp(3, 30, 255, 7);
    level.Interp(4, 0, 0, 0);
    level.Interp(5, 255, 0, 1);
    level.Interp(7, 100, 0, 2);  // 86: uniform, neither 0 nor common
    const Bytes file = Write(level.bits, GR_FORMAT_DXT5, level.dims, 1);
    EXPECT_EQ(ATEX_LEVEL_ALPHA8_RUNS, Word(file, 16));
    EXPECT_EQ(200u, Word(file, 20) >> 24);
    // 38 bits of runs, four raw alpha halves, eight colour halves.
    EXPECT_EQ(8u + 8u + 4u * 8u + 8u * 8u, Word(file, 12));
    Decoded d = Decode(file);
    ASSERT_EQ(1u, d.ok);
    ExpectSamePixels(GR_FORMAT_DXT5, level.dims, 1, level.bits, d.bits);
    for (uint32_t b : {2u, 3u, 6u, 7u})
        EXPECT_EQ(0, memcmp(level.Block(b), d.bits[0] + 16 * b, 8)) << b;
    ImgMemFree(d.bits);
}

// The common colour is the most frequent uniform opaque one, the smallest
// on a tie; index 3 of a three-colour block is not opaque.
TEST_F(ImgAtex, ColourRunsTakeTheSmallestMostFrequentColour) {
    HalfLevel level(GR_FORMAT_DXT3, 13);
    level.Color(0, 0xF800, 0x0000, 0x00000000u);  // red
    level.Color(1, 0xF800, 0x0000, 0x00000000u);
    level.Color(6, 0xFFFF, 0xF800, 0x55555555u);  // red, index 1
    level.Color(2, 0x001F, 0x0000, 0x00000000u);  // blue
    level.Color(3, 0x001F, 0x0000, 0x00000000u);
    level.Color(5, 0x07E0, 0x001F, 0x55555555u);  // blue, index 1
    level.Color(7, 0xF800, 0x001F, 0xAAAAAAAAu);  // one purple
    for (uint32_t b = 9; b < 13; ++b)
        level.Color(b, 0xF800, 0xF800, 0xFFFFFFFFu);  // index 3 of three colours: no red
    const Bytes file = Write(level.bits, GR_FORMAT_DXT3, level.dims, 1);
    EXPECT_EQ(ATEX_LEVEL_COLOR_RUNS, Word(file, 16));
    EXPECT_EQ(0x0000FFu, Word(file, 20) >> 8);
    // Three blue halves produced, ten raw.
    const uint32_t stream = Word(file, 12) - 8 - 13 * 8 - 10 * 8;
    EXPECT_EQ(8u, stream);
    Decoded d = Decode(file);
    ASSERT_EQ(1u, d.ok);
    ExpectSamePixels(GR_FORMAT_DXT3, level.dims, 1, level.bits, d.bits);
    ImgMemFree(d.bits);
}

// A pass is used only when its bits cost less than the 64 bits each
// produced block saves: one transparent block after two kept ones and
// before 290 (7 + 2 + 16 x 3 + 7 = 64 bits) is stored raw, before 324
// (7 + 2 + 18 x 3 = 63) or 289 (59) it is a run. Equal end points with
// every index 3 make a transparent block.
TEST_F(ImgAtex, ARunPassThatCostsWhatItSavesIsNotUsed) {
    struct Case {
        uint32_t blocks, flags;
    };
    for (const Case& c :
         {Case{293, 0}, Case{327, ATEX_LEVEL_TRANSPARENT_RUNS}, Case{292, ATEX_LEVEL_TRANSPARENT_RUNS}}) {
        HalfLevel level(GR_FORMAT_DXT1, c.blocks);
        level.Color(2, 0x0001, 0x0001, 0xFFFFFFFFu);
        const Bytes file = Write(level.bits, GR_FORMAT_DXT1, level.dims, 1);
        EXPECT_EQ(c.flags, Word(file, 16)) << c.blocks;
        const uint32_t raw = c.flags ? c.blocks - 1 : c.blocks;
        EXPECT_EQ(8u + (c.flags ? 8u : 0u) + 8u * raw, Word(file, 12)) << c.blocks;
        Decoded d = Decode(file);
        ASSERT_EQ(1u, d.ok);
        ExpectSamePixels(GR_FORMAT_DXT1, level.dims, 1, level.bits, d.bits);
        ImgMemFree(d.bits);
    }
}

TEST_F(ImgAtex, TheWriterRefusesOversizedImagesAndNoLevels) {
    ImgBits bits = ImgMemAlloc(GR_FORMAT_L_8, Coord2u(4, 4), 1, IMG_MEM_CATEGORY);
    ImgByteArray out;
    EXPECT_EQ(0u, ImgAtexEncode(TARGET_PLATFORM_WIN32, GR_FORMAT_L_8, bits, Coord2u(65536, 4), 1, &out, 0));
    EXPECT_EQ(0u, ImgAtexEncode(TARGET_PLATFORM_WIN32, GR_FORMAT_L_8, bits, Coord2u(4, 65536), 1, &out, 0));
    EXPECT_EQ(0u, ImgAtexEncode(TARGET_PLATFORM_WIN32, GR_FORMAT_L_8, bits, Coord2u(4, 4), 0, &out, 0));
    EXPECT_EQ(1u, ImgAtexEncode(TARGET_PLATFORM_WIN32, GR_FORMAT_L_8, bits, Coord2u(4, 4), 1, &out, 0));
    EXPECT_EQ(12u + 8u + 16u, out.Count());
    ImgMemFree(bits);
}

// The same rule for alpha runs, whose produced kinds take two bits: one
// zero-alpha half after two kept ones and before 289 costs 4 + 7 + 3 + 50
// = 64 bits and is stored raw; before 254 it costs 63 and is a run. The
// common alpha written is 0 when no half has a non-zero uniform value, and
// a value met once is common, zeros never are.
TEST_F(ImgAtex, AnAlphaPassThatCostsWhatItSavesIsNotUsed) {
    struct Case {
        uint32_t blocks, flags;
    };
    for (const Case& c : {Case{292, 0}, Case{257, ATEX_LEVEL_ALPHA4_RUNS}}) {
        HalfLevel level(GR_FORMAT_DXT3, c.blocks);
        level.Alpha(2, 0);
        const Bytes file = Write(level.bits, GR_FORMAT_DXT3, level.dims, 1);
        EXPECT_EQ(c.flags, Word(file, 16)) << c.blocks;
        const uint32_t rawAlpha = c.flags ? c.blocks - 1 : c.blocks;
        EXPECT_EQ(8u + (c.flags ? 8u : 0u) + 8u * rawAlpha + 8u * c.blocks, Word(file, 12)) << c.blocks;
        if (c.flags) {
            EXPECT_EQ(0u, Word(file, 20) >> 28) << "no common alpha";
        }
        Decoded d = Decode(file);
        ASSERT_EQ(1u, d.ok);
        EXPECT_EQ(0, memcmp(level.bits[0], d.bits[0], 16 * c.blocks));
        ImgMemFree(d.bits);
    }
    HalfLevel once(GR_FORMAT_DXT5, 4);
    once.Interp(1, 200, 100, 0);
    once.Interp(2, 0, 0, 0);
    once.Interp(3, 255, 0, 1);
    const Bytes file = Write(once.bits, GR_FORMAT_DXT5, once.dims, 1);
    EXPECT_EQ(ATEX_LEVEL_ALPHA8_RUNS, Word(file, 16));
    EXPECT_EQ(200u, Word(file, 20) >> 24);
}

// Every uniform index counts when its colour is opaque. Index 2 gives red
// its fourth half, which beats blue's three once the colours are sorted
// (red, blue, blue, red, blue, red, red: in block order blue's run of two
// would come first). Index 3 of a four-colour half, blue 239 a third of the
// way from 255 to 231, twice, beats one red half.
TEST_F(ImgAtex, ColourRunsCountEveryOpaqueUniformIndex) {
    struct Case {
        const char* name;
        uint32_t blocks;
        void (*fill)(const HalfLevel&);
        uint32_t common;
    };
    const Case cases[] = {
        {"index 2", 8,
         [](const HalfLevel& level) {
             level.Color(0, 0xF800, 0x0000, 0x00000000u);
             level.Color(3, 0xF800, 0xF800, 0xAAAAAAAAu);  // red, index 2 of three colours
             level.Color(5, 0xFFFF, 0xF800, 0x55555555u);
             level.Color(6, 0xF800, 0x0000, 0x00000000u);
             for (uint32_t b : {1u, 2u, 4u})
                 level.Color(b, 0x001F, 0x0000, 0x00000000u);
         },
         0xFF0000u},
        {"index 3", 4,
         [](const HalfLevel& level) {
             level.Color(0, 0x001F, 0x001C, 0xFFFFFFFFu);
             level.Color(1, 0x001F, 0x001C, 0xFFFFFFFFu);
             level.Color(2, 0xF800, 0x0000, 0x00000000u);
         },
         0x0000EFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HalfLevel level(GR_FORMAT_DXT3, c.blocks);
        c.fill(level);
        const Bytes file = Write(level.bits, GR_FORMAT_DXT3, level.dims, 1);
        EXPECT_EQ(ATEX_LEVEL_COLOR_RUNS, Word(file, 16));
        EXPECT_EQ(c.common, Word(file, 20) >> 8);
        Decoded d = Decode(file);
        ASSERT_EQ(1u, d.ok);
        ExpectSamePixels(GR_FORMAT_DXT3, level.dims, 1, level.bits, d.bits);
        ImgMemFree(d.bits);
    }
}

}  // namespace
