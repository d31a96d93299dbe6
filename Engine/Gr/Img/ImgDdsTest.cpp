/*
 * Tests DDS reading and writing by encoding small images with known bytes, changing header words
 * or data where a case needs it, and decoding the result. Many cases go through
 * GrImageEncodeByExtension and GrImageDecode, and so cover the general entry points too, while
 * Results and DecodeCube drive the streaming reader step by step. Header words are changed by byte
 * offset, which is four times the word index: offset 80 holds the pixel-format flags and 112 the
 * second caps word. Blocks returned by the helpers belong to the test, which has to free them.
 */
#include "Engine/Gr/Img/ImgDds.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Engine/Gr/Img/ImgPictureTestSupport.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

using TestSupport::CLogLines;
using Bytes = std::vector<uint8_t>;

class ImgDds : public testing::Test {
protected:
    // Captures log lines, so a test can check which reason a failed decode gave.
    CLogLines m_log;
    void SetUp() override {
        ImgShrinkRegisterAll();
    }

    // Fills each level with bytes that depend on the position and the level: byte 3 of level 2 is
    // 3 * 7 + 2 * 31 + 1 = 84. A level copied from the wrong place or shifted therefore fails the
    // comparison. The caller frees the block.
    static ImgBits Pattern(uint32_t format, Coord2u dims, uint32_t levels) {
        ImgBits bits = ImgMemAlloc(format, dims, levels, IMG_MEM_CATEGORY);
        // Uses the count of the block itself, because levels may be 0 to ask for the full chain.
        for (uint32_t n = 0; n < ImgMemCountLevels(bits); ++n) {
            const uint32_t size = static_cast<uint32_t>(ImgCalcFmtLevelSize(format, dims, n));
            for (uint32_t i = 0; i < size; ++i)
                bits[n][i] = static_cast<uint8_t>(i * 7 + n * 31 + 1);
        }
        return bits;
    }
    // The extension of the name picks the writer. The result is copied out, since the array ends
    // with this function.
    static Bytes Encode(const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels, uint32_t flags = 0,
                        const wchar* name = u"a.dds") {
        ImgByteArray out;
        EXPECT_EQ(1u, GrImageEncodeByExtension(name, &out, bits, format, dims, levels, TARGET_PLATFORM_WIN32, flags));
        return Bytes(out.Ptr(), out.Ptr() + out.Count());
    }
    // The offset counts from the start of the file and so includes the four magic bytes.
    static void Put32(Bytes* file, uint32_t offset, uint32_t value) { ImgStoreU32(file->data() + offset, value); }

    struct Decoded {
        uint32_t ok;
        ImgBits bits;
        uint32_t format, levels, flags;
        Coord2u dims;
    };
    static Decoded Decode(const Bytes& file, uint32_t decodeFlags = 0) {
        // Zeroed first, so that bits is null unless the decode stores a block; tests pass it to
        // ImgMemFree after failures too.
        Decoded d{};
        d.ok = GrImageDecode(static_cast<uint32_t>(file.size()), file.data(), &d.bits, &d.format, &d.dims, &d.levels,
                             IMG_MEM_CATEGORY, &d.flags, TARGET_PLATFORM_WIN32, decodeFlags);
        return d;
    }
    // The results but for NEED_INPUT, kept only when the file ran out.
    static std::vector<uint32_t> Results(const Bytes& file, uint32_t window, ImgBits* out) {
        // Small windows give many requests for input that depend only on the window size. Dropping
        // them lets one expected sequence serve for any window, while a final request still shows
        // that the file was cut short.
        std::vector<uint32_t> all = ImgPictureTest::StreamDecode(file, window, out), results;
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] != IMG_DECODE_NEED_INPUT || i + 1 == all.size())
                results.push_back(all[i]);
        return results;
    }
};

TEST_F(ImgDds, AWrittenImageReadsBackWithItsLevelsAndFlags) {
    // The longer side sets the chain: 64, 32, 16, 8, 4, 2 and 1 give seven levels.
    const Coord2u dims(64, 32);
    ImgBits bits = Pattern(GR_FORMAT_ARGB_8888, dims, 7);
    // A folder in the name and an upper-case extension must still select the DDS writer.
    const Bytes file = Encode(bits, GR_FORMAT_ARGB_8888, dims, 7, 0x4 | 0x20, u"textures/A.DDS");
    ASSERT_EQ(128u + static_cast<uint32_t>(ImgCalcLevelsSize(32, Coord2u(1, 1), dims, 7)), file.size());
    Decoded d = Decode(file);
    ASSERT_EQ(1u, d.ok);
    EXPECT_EQ(GR_FORMAT_ARGB_8888, d.format);
    EXPECT_EQ(dims, d.dims);
    EXPECT_EQ(7u, d.levels);
    // 0x24 went through the header as 0x09000000 and came back.
    EXPECT_EQ(0x24u, d.flags);
    for (uint32_t n = 0; n < 7; ++n)
        EXPECT_EQ(0, memcmp(bits[n], d.bits[n], static_cast<size_t>(ImgCalcFmtLevelSize(GR_FORMAT_ARGB_8888, dims, n))));
    // Start values that show what the parser does: type must be overwritten, while flags keeps its
    // 1 and gains 0x24, giving 0x25.
    uint32_t format = 0, levels = 0, type = 9, depth = 0, flags = 1;
    Coord2u parsed;
    EXPECT_EQ(1u, ImgDdsParseHeader(file.data(), static_cast<uint32_t>(file.size()), &format, &parsed, &depth, &levels,
                                    &type, &flags, static_cast<uint32_t>(file.size()), TARGET_PLATFORM_WIN32));
    EXPECT_EQ(GR_FORMAT_ARGB_8888, format);
    EXPECT_EQ(7u, levels);
    EXPECT_EQ(0x25u, flags);
    EXPECT_EQ(IMG_TYPE_PLAIN, type);
    ImgMemFree(bits);
    ImgMemFree(d.bits);
}

TEST_F(ImgDds, EveryWritableFormatReadsBackAsItself) {
    // The bound leaves out D24 and the formats numbered after it.
    for (uint32_t format = 0; format < GR_FORMAT_D24; ++format) {
        // P 8 is not written; RG 1616F reads back as RG 1616, and the wide
        // float formats without a code have no masks to write.
        if (format == GR_FORMAT_P_8 || format == GR_FORMAT_RG_1616F || format == GR_FORMAT_RG_3232F ||
            format == GR_FORMAT_R_16F)
            continue;
        const Coord2u dims(16, 8);
        // Zero asks for the full chain, whose length depends on the block size of the format; the
        // decode must report the same number.
        ImgBits bits = Pattern(format, dims, 0);
        const uint32_t levels = ImgMemCountLevels(bits);
        Decoded d = Decode(Encode(bits, format, dims, levels));
        ASSERT_EQ(1u, d.ok) << format;
        EXPECT_EQ(format, d.format);
        EXPECT_EQ(levels, d.levels) << format;
        EXPECT_EQ(0, memcmp(bits[0], d.bits[0], static_cast<size_t>(ImgCalcFmtLevelSize(format, dims, 0)))) << format;
        ImgMemFree(bits);
        ImgMemFree(d.bits);
    }
    ImgByteArray out;
    ImgBits bits = Pattern(GR_FORMAT_ARGB_8888, Coord2u(4, 4), 1);
    // The paletted format is refused before the pixels are read, so a block of another format will
    // do here.
    EXPECT_EQ(0u, GrImageEncodeByExtension(u"a.dds", &out, bits, GR_FORMAT_P_8, Coord2u(4, 4), 1, 1, 0));
    ImgMemFree(bits);
}

// Each case changes one word of a valid file and expects the matching reason in the log, or
// success where the message is null.
TEST_F(ImgDds, HeaderChecksNameWhatIsWrong) {
    ImgBits bits = Pattern(GR_FORMAT_ARGB_8888, Coord2u(8, 8), 1);
    const Bytes good = Encode(bits, GR_FORMAT_ARGB_8888, Coord2u(8, 8), 1);
    ImgMemFree(bits);
    struct Case {
        uint32_t offset, value;
        const char* message;
    };
    // Offsets 80 and 84 test the fourCC rule from both sides: the flag without a code, then a code
    // without the flag. 0x1005 lacks the height bit 0x2 of the required 0x1006, and 0x7C00 lacks
    // one face bit of 0xFC00. The alpha mask at 104 counts because the file is written with the
    // alpha flag.
    const Case cases[] = {
        {4, 120, nullptr},
        {4, 200, nullptr},
        {4, 123, "invalid header size"},
        {8, 0x1005, "header flags missing height, width, or pixel format"},
        {76, 24, "invalid format size"},
        {80, 0x4, "flags has FOURCC bit set, but fourcc value is none"},
        {84, 0x31545844, "flags has FOURCC bit set, but fourcc value is none"},
        {16, 0, "invalid image dimensions"},
        {12, 100000, "invalid image dimensions"},
        {104, 0x0F000000, "invalid image format from masks"},
        {112, 0x200 | 0x7C00, "cube map declared without all faces"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that changes do not add up.
        Bytes file = good;
        Put32(&file, c.offset, c.value);
        // Cleared so that a message from an earlier case cannot satisfy this one.
        m_log.Clear();
        Decoded d = Decode(file);
        EXPECT_EQ(c.message ? 0u : 1u, d.ok) << c.offset << " " << c.value;
        if (c.message) {
            EXPECT_TRUE(m_log.Has(std::string("Image is corrupt: ") + c.message + ".")) << c.message;
        }
        ImgMemFree(d.bits);
    }
    Bytes file = good;
    // Flag and code now agree, so the file passes the consistency check and fails later, at the
    // table lookup.
    Put32(&file, 80, 0x4);
    Put32(&file, 84, 0x12345678);
    EXPECT_EQ(0u, Decode(file).ok);
    EXPECT_TRUE(m_log.Has("Image is corrupt: unknown DDS fourCC."));
    file = good;
    // The bit count is still 32 and the masks are those of ARGB, so the bump format is refused.
    Put32(&file, 80, 0x80000);
    EXPECT_EQ(0u, Decode(file).ok);
    EXPECT_TRUE(m_log.Has("Image is corrupt: invalid dUdV format."));
    file = good;
    file[0] = 'D';
    file[3] = 'X';  // no longer DDS: a picture file nobody recognises
    EXPECT_EQ(0u, Decode(file).ok);
    EXPECT_TRUE(m_log.Has("Image is corrupt: Unknown image file format."));
}

TEST_F(ImgDds, MasksChooseTheFormat) {
    ImgBits bits = Pattern(GR_FORMAT_XRGB_8888, Coord2u(4, 4), 1);
    Bytes file = Encode(bits, GR_FORMAT_XRGB_8888, Coord2u(4, 4), 1);
    // The masks alone would give RGB 888; the 32 in the bit count word makes it XRGB 8888.
    Decoded d = Decode(file);
    EXPECT_EQ(GR_FORMAT_XRGB_8888, d.format);
    ImgMemFree(d.bits);
    // A luminance file with a red mask only.
    Put32(&file, 80, 0x20000);
    // The bit count and all four masks are replaced, as the file still holds those of a 32-bit
    // image.
    Put32(&file, 88, 8);
    Put32(&file, 92, 0xFF);
    Put32(&file, 96, 0);
    Put32(&file, 100, 0);
    Put32(&file, 104, 0);
    d = Decode(file);
    EXPECT_EQ(GR_FORMAT_L_8, d.format);
    ImgMemFree(d.bits);
    ImgMemFree(bits);
}

TEST_F(ImgDds, AChainOfNineDxtLevelsReadsAsSeven) {
    const Coord2u dims(256, 256);
    ImgBits bits = Pattern(GR_FORMAT_DXT1, dims, 0);
    // 256 down to 4 is seven levels; 2 x 2 is smaller than a DXT block and is not counted.
    ASSERT_EQ(7u, ImgMemCountLevels(bits));
    Bytes file = Encode(bits, GR_FORMAT_DXT1, dims, 7);
    // The header now claims the two smaller levels as well. The file has data for them, but the
    // reader must still deliver seven.
    Put32(&file, 28, 9);
    file.insert(file.end(), 16, 0xAB);  // the 2 x 2 and 1 x 1 levels, a block each
    Decoded d = Decode(file);
    ASSERT_EQ(1u, d.ok);
    EXPECT_EQ(7u, d.levels);
    // Level 6 is 4 x 4, a single DXT1 block of 8 bytes.
    EXPECT_EQ(0, memcmp(bits[6], d.bits[6], 8));
    ImgMemFree(bits);
    ImgMemFree(d.bits);
}

TEST_F(ImgDds, OneBytePerCallReadsLikeAWholeWindow) {
    const Coord2u dims(16, 16);
    ImgBits bits = Pattern(GR_FORMAT_DXT5, dims, 0);
    // The three levels are 16 x 16, 8 x 8 and 4 x 4.
    const Bytes file = Encode(bits, GR_FORMAT_DXT5, dims, 3);
    ImgBits whole = nullptr, bytewise = nullptr;
    // Output is requested once, after the header and before the first level. DONE comes in a call
    // of its own after the last level.
    const std::vector<uint32_t> expected = {IMG_DECODE_NEED_OUTPUT, IMG_DECODE_LEVEL_DONE, IMG_DECODE_LEVEL_DONE,
                                            IMG_DECODE_LEVEL_DONE, IMG_DECODE_DONE};
    EXPECT_EQ(expected, Results(file, 1 << 20, &whole));
    // With one byte per call, each header word and each level is spread over many calls, which
    // tests that the reader resumes at the right position.
    EXPECT_EQ(expected, Results(file, 1, &bytewise));
    for (uint32_t n = 0; n < 3; ++n)
        EXPECT_EQ(0, memcmp(whole[n], bytewise[n], static_cast<size_t>(ImgCalcFmtLevelSize(GR_FORMAT_DXT5, dims, n))));
    // Cut inside level 3: three levels, then a call for more input.
    ImgBits cut = nullptr;
    const uint64_t upTo3 = 128 + ImgCalcLevelsSize(8, Coord2u(4, 4), Coord2u(64, 64), 3);
    ImgBits big = Pattern(GR_FORMAT_ARGB_8888, Coord2u(64, 64), 0);
    const Bytes full = Encode(big, GR_FORMAT_ARGB_8888, Coord2u(64, 64), 7);
    // Levels 0 to 2 take 16384 + 4096 + 1024 = 21504 bytes, so the cut falls 5 bytes into level 3.
    const Bytes truncated(full.begin(), full.begin() + static_cast<long>(128 + ImgCalcLevelsSize(32, Coord2u(1, 1), Coord2u(64, 64), 3) + 5));
    (void)upTo3;
    // Level 3 starts before the end of the file and is therefore counted as present. The reader
    // tries to copy it and stops there with a request for input.
    EXPECT_EQ((std::vector<uint32_t>{IMG_DECODE_NEED_OUTPUT, IMG_DECODE_LEVEL_DONE, IMG_DECODE_LEVEL_DONE,
                                     IMG_DECODE_LEVEL_DONE, IMG_DECODE_NEED_INPUT}),
              Results(truncated, 7, &cut));
    // With the complete file in memory there is no more input to give, so the same cut is an error
    // here.
    EXPECT_EQ(0u, Decode(truncated).ok);
    EXPECT_TRUE(m_log.Has("EOF while trying to read an image."));
    ImgMemFree(bits);
    ImgMemFree(whole);
    ImgMemFree(bytewise);
    ImgMemFree(cut);
    ImgMemFree(big);
}

TEST_F(ImgDds, HalvingAndLimitingTheChain) {
    const Coord2u dims(256, 256);
    ImgBits bits = Pattern(GR_FORMAT_ARGB_8888, dims, 0);
    const Bytes file = Encode(bits, GR_FORMAT_ARGB_8888, dims, 9);
    // Halving drops level 0: the 128 x 128 level of the file comes first and eight of the nine
    // levels remain.
    Decoded d = Decode(file, IMG_DECODE_FLAG_HALVE);
    ASSERT_EQ(1u, d.ok);
    EXPECT_EQ(Coord2u(128, 128), d.dims);
    EXPECT_EQ(8u, d.levels);
    EXPECT_EQ(0, memcmp(bits[1], d.bits[0], 128 * 128 * 4));
    EXPECT_EQ(1u, ImgMemValidate(d.bits, GR_FORMAT_ARGB_8888, d.dims, 8));
    ImgMemFree(d.bits);
    // With both flags, only one level is kept, and it is the file's level 1, not level 0.
    d = Decode(file, IMG_DECODE_FLAG_HALVE | IMG_DECODE_FLAG_LIMIT_LEVELS);
    ASSERT_EQ(1u, d.ok);
    EXPECT_EQ(Coord2u(128, 128), d.dims);
    EXPECT_EQ(1u, d.levels);
    EXPECT_EQ(0, memcmp(bits[1], d.bits[0], 128 * 128 * 4));
    ImgMemFree(d.bits);
    // Without halving, the limit keeps level 0 at its full size.
    d = Decode(file, IMG_DECODE_FLAG_LIMIT_LEVELS);
    EXPECT_EQ(1u, d.levels);
    EXPECT_EQ(dims, d.dims);
    ImgMemFree(d.bits);
    ImgMemFree(bits);
}

// A valid file of one level, asked for two levels to halve: the request is
// cut to what the file has and level 1 is built.
TEST_F(ImgDds, HalvingAOneLevelFileBuildsItsSecondLevel) {
    ImgBits bits = Pattern(GR_FORMAT_ARGB_8888, Coord2u(8, 8), 1);
    // With all bytes equal, averaging gives 0x40 again, so the built levels can be checked without
    // knowing the filter.
    MemSet(bits[0], 0x40, 8 * 8 * 4);
    const Bytes file = Encode(bits, GR_FORMAT_ARGB_8888, Coord2u(8, 8), 1);
    Decoded d = Decode(file, IMG_DECODE_FLAG_HALVE | IMG_DECODE_FLAG_LIMIT_LEVELS);
    ASSERT_EQ(1u, d.ok);
    EXPECT_EQ(Coord2u(4, 4), d.dims);
    EXPECT_EQ(1u, d.levels);
    EXPECT_EQ(0x40, d.bits[0][0]);
    ImgMemFree(d.bits);
    // Halving alone also builds the level it keeps.
    d = Decode(file, IMG_DECODE_FLAG_HALVE);
    ASSERT_EQ(1u, d.ok);
    EXPECT_EQ(Coord2u(4, 4), d.dims);
    EXPECT_EQ(1u, d.levels);
    EXPECT_EQ(0x40, d.bits[0][0]);
    ImgMemFree(d.bits);
    d = Decode(file, IMG_DECODE_FLAG_BUILD_MIPS);
    ASSERT_EQ(1u, d.ok);
    // 8, 4, 2 and 1 are four levels; three of them are built, and the last is checked.
    EXPECT_EQ(4u, d.levels);
    EXPECT_EQ(0x40, d.bits[3][0]);
    ImgMemFree(d.bits);
    ImgMemFree(bits);
}

// A size that is not a power of two counts a last 1 x 1 level twice: the
// decode builds what it can and keeps the file's levels.
TEST_F(ImgDds, BuildingMipsOfANonPowerOfTwoChainStopsAtOneByOne) {
    const Coord2u dims(4, 12);
    ImgBits bits = Pattern(GR_FORMAT_VU_88, dims, 0);
    // 4 x 12 shrinks to 2 x 6, 1 x 3 and 1 x 1, so the four levels written already reach the end
    // and there is nothing left to build.
    const Bytes file = Encode(bits, GR_FORMAT_VU_88, dims, 4);
    Decoded d = Decode(file, IMG_DECODE_FLAG_BUILD_MIPS);
    ASSERT_EQ(1u, d.ok);
    EXPECT_EQ(4u, d.levels);
    EXPECT_EQ(1u, ImgMemValidate(d.bits, GR_FORMAT_VU_88, dims, 4));
    ImgMemFree(d.bits);
    ImgMemFree(bits);
}

TEST_F(ImgDds, HeaderOnlyVolumesCubesAndBigEndianFiles) {
    ImgBits bits = Pattern(GR_FORMAT_RGB_565, Coord2u(8, 8), 0);
    Bytes file = Encode(bits, GR_FORMAT_RGB_565, Coord2u(8, 8), 4);
    uint32_t format = 0, levels = 0;
    Coord2u dims;
    // A null output block asks for the header values alone.
    EXPECT_EQ(1u, GrImageDecode(static_cast<uint32_t>(file.size()), file.data(), nullptr, &format, &dims, &levels,
                                IMG_MEM_CATEGORY, nullptr, TARGET_PLATFORM_WIN32, 0));
    EXPECT_EQ(GR_FORMAT_RGB_565, format);
    EXPECT_EQ(Coord2u(8, 8), dims);
    EXPECT_EQ(4u, levels);
    Bytes volume = file;
    // The general decoder refuses a volume even with a depth of 1. The streaming reader does read
    // slices, as VolumeSlicesAreReadInTurn shows.
    Put32(&volume, 112, 0x200000);
    Put32(&volume, 24, 1);
    EXPECT_EQ(0u, Decode(volume).ok);
    EXPECT_TRUE(m_log.Has("Image is corrupt: volume images are not supported."));
    // A cube of six faces: the first face is decoded.
    Bytes cube = file;
    Put32(&cube, 112, 0x200 | 0xFC00);
    const Bytes face(file.begin() + 128, file.end());
    // The file already holds one face, so five copies make six. All are alike, so this case shows
    // only that a cube is accepted and one face returned.
    for (int i = 1; i < 6; ++i)
        cube.insert(cube.end(), face.begin(), face.end());
    Decoded d = Decode(cube);
    ASSERT_EQ(1u, d.ok);
    EXPECT_EQ(4u, d.levels);
    EXPECT_EQ(0, memcmp(bits[0], d.bits[0], 8 * 8 * 2));
    ImgMemFree(d.bits);
    // Written and read for a big-endian target: the same pixels.
    ImgByteArray out;
    // Platform 4 is big-endian here: the header words are stored with their bytes reversed, and so
    // are the 16-bit pixels.
    ASSERT_EQ(1u, ImgDdsEncode(bits, GR_FORMAT_RGB_565, Coord2u(8, 8), 4, &out, 4, 0));
    // The first byte of the magic, 0x44, moves to index 3 when the word is reversed.
    EXPECT_EQ(0x44, out.Ptr()[3]);
    ImgBits back = nullptr;
    ASSERT_EQ(1u, GrImageDecode(out.Count(), out.Ptr(), &back, &format, &dims, &levels, IMG_MEM_CATEGORY, nullptr, 4, 0));
    // The swap on writing and the swap on reading cancel out.
    EXPECT_EQ(0, memcmp(bits[0], back[0], 8 * 8 * 2));
    ImgMemFree(back);
    ImgMemFree(bits);
}

// A 64 x 64 DXT1 cube whose faces store 7 levels each, down to 1 x 1, as
// DDS tools write them: face f starts at 128 + f * 2744. Each face has its
// own bytes.
Bytes DxtCubeOfSevenLevels(std::vector<Bytes>* faces) {
    const Coord2u dims(64, 64);
    // This block only serves to obtain a header; its pixels are never used.
    ImgBits level0 = ImgMemAlloc(GR_FORMAT_DXT1, dims, 1, IMG_MEM_CATEGORY);
    ImgByteArray out;
    EXPECT_EQ(1u, ImgDdsEncode(level0, GR_FORMAT_DXT1, dims, 1, &out, TARGET_PLATFORM_WIN32, 0));
    ImgMemFree(level0);
    Bytes file(out.Ptr(), out.Ptr() + 128);
    // A one-level image is written without the mip count flag and with a count of 0, so both are
    // set by hand.
    ImgStoreU32(file.data() + 8, ImgLoadU32(file.data() + 8) | 0x20000);
    ImgStoreU32(file.data() + 28, 7);
    ImgStoreU32(file.data() + 112, 0x200 | 0xFC00);
    faces->clear();
    for (uint32_t f = 0; f < 6; ++f) {
        // The sizes of 64 x 64 down to 1 x 1 at half a byte per pixel; the last three are 8 each
        // because a level takes at least one block. The sum is 2744.
        Bytes face(2048 + 512 + 128 + 32 + 8 + 8 + 8);
        // The i / 251 term breaks the repeat that i * 13 has every 256 bytes, so data shifted by
        // 256 would be noticed. The f * 41 term makes the faces differ.
        for (size_t i = 0; i < face.size(); ++i)
            face[i] = static_cast<uint8_t>(i * 13 + f * 41 + i / 251);
        file.insert(file.end(), face.begin(), face.end());
        faces->push_back(face);
    }
    EXPECT_EQ(128u + 6 * 2744u, file.size());
    return file;
}

// Streams a cube map into six face blocks with the given levels wanted (0:
// all); the results of the calls that gave one.
std::vector<uint32_t> DecodeCube(const Bytes& file, uint32_t wanted, ImgBits faces[6], uint32_t* delivered) {
    // Works for cubes and for volumes of up to six slices, since the output array has six entries.
    // The caller frees the blocks, including those that received no data.
    ImgDecoder decoder;
    decoder.in = file.data();
    decoder.inAvail = static_cast<uint32_t>(file.size());
    decoder.fileSize = static_cast<uint32_t>(file.size());
    decoder.platform = TARGET_PLATFORM_WIN32;
    ImgDecodeInit(&decoder);
    // Set after ImgDecodeInit and before the first call, because the reader cuts the request to
    // the levels present when the header ends.
    decoder.levels = wanted;
    std::vector<uint32_t> results;
    // The bound turns a reader that never finishes into a failed test instead of a hang.
    for (int guard = 0; guard < 1000; ++guard) {
        const uint32_t r = ImgDecodeProcess(&decoder);
        results.push_back(r);
        if (r == IMG_DECODE_NEED_OUTPUT) {
            // Format, dimensions and level count are known at this point, and one block is made
            // for each possible face.
            for (int f = 0; f < 6; ++f)
                faces[f] = ImgMemAlloc(decoder.format, decoder.dims, decoder.levels, IMG_MEM_CATEGORY);
            decoder.bits = faces;
        }
        // The complete file was handed over at the start, so a request for input means that it is
        // too short.
        if (r == IMG_DECODE_DONE || r == IMG_DECODE_ERROR || r == IMG_DECODE_NEED_INPUT)
            break;
    }
    *delivered = decoder.levels;
    ImgDecodeDestroy(&decoder);
    return results;
}

TEST_F(ImgDds, CubeFacesSkipTheLevelsBelowOneBlock) {
    std::vector<Bytes> faces;
    const Bytes file = DxtCubeOfSevenLevels(&faces);
    // All five levels down to 4 x 4, and fewer than the file has: each face
    // is read from its own offset.
    for (const uint32_t wanted : {0u, 2u, 5u}) {
        SCOPED_TRACE(wanted);
        ImgBits bits[6] = {};
        uint32_t delivered = 0;
        const std::vector<uint32_t> results = DecodeCube(file, wanted, bits, &delivered);
        ASSERT_FALSE(results.empty());
        EXPECT_EQ(IMG_DECODE_DONE, results.back());
        const uint32_t levels = wanted ? wanted : 5;
        EXPECT_EQ(levels, delivered);
        // One LEVEL_DONE for each level of each face: 12 when two levels are wanted, 30 for five.
        EXPECT_EQ(6 * levels, static_cast<uint32_t>(std::count(results.begin(), results.end(), IMG_DECODE_LEVEL_DONE)));
        for (uint32_t f = 0; f < 6; ++f) {
            ASSERT_NE(nullptr, bits[f]);
            // Offsets restart for each face, as faces[f] holds only the bytes of that face.
            uint32_t offset = 0;
            for (uint32_t n = 0; n < levels; ++n) {
                const uint32_t size = static_cast<uint32_t>(ImgCalcFmtLevelSize(GR_FORMAT_DXT1, Coord2u(64, 64), n));
                EXPECT_EQ(0, memcmp(faces[f].data() + offset, bits[f][n], size)) << "face " << f << " level " << n;
                offset += size;
            }
            ImgMemFree(bits[f]);
        }
    }
}

// A volume stores each slice's levels in turn; a depth of 0 is one slice.
TEST_F(ImgDds, VolumeSlicesAreReadInTurn) {
    ImgBits level0 = Pattern(GR_FORMAT_RGB_565, Coord2u(8, 8), 1);
    const Bytes plain = Encode(level0, GR_FORMAT_RGB_565, Coord2u(8, 8), 1);
    ImgMemFree(level0);
    for (const uint32_t depth : {3u, 0u}) {
        SCOPED_TRACE(depth);
        // Keeps only the header of the plain file; the slices are added below.
        Bytes file(plain.begin(), plain.begin() + 128);
        Put32(&file, 24, depth);
        Put32(&file, 112, 0x200000);
        std::vector<Bytes> slices;
        for (uint32_t s = 0; s < (depth ? depth : 1); ++s) {
            // Each slice is a single level of 128 bytes, and the header count of 0 stands for one
            // stored level. So nothing is skipped between slices.
            Bytes slice(8 * 8 * 2);
            for (size_t i = 0; i < slice.size(); ++i)
                slice[i] = static_cast<uint8_t>(i * 5 + s * 77);
            file.insert(file.end(), slice.begin(), slice.end());
            slices.push_back(slice);
        }
        ImgBits bits[6] = {};
        uint32_t delivered = 0;
        const std::vector<uint32_t> results = DecodeCube(file, 0, bits, &delivered);
        ASSERT_FALSE(results.empty());
        EXPECT_EQ(IMG_DECODE_DONE, results.back());
        EXPECT_EQ(slices.size(), static_cast<size_t>(std::count(results.begin(), results.end(), IMG_DECODE_LEVEL_DONE)));
        for (size_t s = 0; s < slices.size(); ++s) {
            ASSERT_NE(nullptr, bits[s]);
            EXPECT_EQ(0, memcmp(slices[s].data(), bits[s][0], slices[s].size())) << "slice " << s;
        }
        // DecodeCube allocated all six blocks whatever the depth, so all are freed, not just the
        // slices compared.
        for (ImgBits slice : bits)
            ImgMemFree(slice);
    }
}

// The masks a pixel-format flag rules out are ignored, whatever the file
// holds in them; a bump format needs 16 bits and both of its masks.
TEST_F(ImgDds, FlagsRuleOutMasks) {
    ImgBits bits = Pattern(GR_FORMAT_ARGB_8888, Coord2u(4, 4), 1);
    const Bytes good = Encode(bits, GR_FORMAT_ARGB_8888, Coord2u(4, 4), 1);
    ImgMemFree(bits);
    struct Case {
        uint32_t pfFlags, bpp, red, green, blue, alpha;
        uint32_t format;  // GR_FORMATS: refused
    };
    // The last two differ from the accepted bump case in one value each: a bit count of 32 instead
    // of 16, and a green mask of 0xFF instead of 0xFF00.
    const Case cases[] = {
        {0x20000, 8, 0xFF, 0xFF00, 0xFF0000, 0, GR_FORMAT_L_8},  // luminance: green and blue ignored
        {0x2, 8, 0xFF0000, 0xFF00, 0xFF, 0xFF, GR_FORMAT_A_8},   // alpha only: colours ignored
        {0x80000, 16, 0xFF, 0xFF00, 0, 0, GR_FORMAT_VU_88},
        {0x80000, 32, 0xFF, 0xFF00, 0, 0, GR_FORMATS},
        {0x80000, 16, 0xFF, 0xFF, 0, 0, GR_FORMATS},
    };
    for (const Case& c : cases) {
        // The 64 bytes of 32-bit pixels stay in place. The accepted formats use 8 or 16 bits a
        // pixel, so there is enough data for a 4 x 4 image.
        Bytes file = good;
        Put32(&file, 80, c.pfFlags);
        Put32(&file, 88, c.bpp);
        Put32(&file, 92, c.red);
        Put32(&file, 96, c.green);
        Put32(&file, 100, c.blue);
        Put32(&file, 104, c.alpha);
        m_log.Clear();
        Decoded d = Decode(file);
        EXPECT_EQ(c.format == GR_FORMATS ? 0u : 1u, d.ok) << c.pfFlags << " " << c.bpp;
        if (c.format != GR_FORMATS)
            EXPECT_EQ(c.format, d.format) << c.pfFlags << " " << c.bpp;
        else
            EXPECT_TRUE(m_log.Has("Image is corrupt: invalid dUdV format.")) << c.bpp << " " << c.green;
        ImgMemFree(d.bits);
    }
}

TEST_F(ImgDds, InPlaceDecodingNeedsAFittingBlock) {
    ImgBits bits = Pattern(GR_FORMAT_ARGB_8888, Coord2u(16, 16), 0);
    const Bytes file = Encode(bits, GR_FORMAT_ARGB_8888, Coord2u(16, 16), 5);
    // A full chain of five levels, the same as in the file.
    ImgBits target = ImgMemAlloc(GR_FORMAT_ARGB_8888, Coord2u(16, 16), 0, IMG_MEM_CATEGORY);
    ImgBits inOut = target;
    uint32_t levels = 0;
    // In place, the pointer is an input as well: it names the block to fill and must come back
    // unchanged.
    ASSERT_EQ(1u, GrImageDecode(static_cast<uint32_t>(file.size()), file.data(), &inOut, nullptr, nullptr, &levels,
                                IMG_MEM_CATEGORY, nullptr, 1, IMG_DECODE_FLAG_IN_PLACE));
    EXPECT_EQ(target, inOut);
    EXPECT_EQ(5u, levels);
    // Level 4 is 1 x 1, a single pixel of 4 bytes.
    EXPECT_EQ(0, memcmp(bits[4], target[4], 4));
    // Half the size of the image in each direction, so the decode must fail before it can write
    // past the block.
    ImgBits small = ImgMemAlloc(GR_FORMAT_ARGB_8888, Coord2u(8, 8), 0, IMG_MEM_CATEGORY);
    inOut = small;
    EXPECT_EQ(0u, GrImageDecode(static_cast<uint32_t>(file.size()), file.data(), &inOut, nullptr, nullptr, nullptr,
                                IMG_MEM_CATEGORY, nullptr, 1, IMG_DECODE_FLAG_IN_PLACE));
    EXPECT_TRUE(m_log.Has("Image is corrupt: the image does not fit the destination."));
    ImgMemFree(small);
    // A block of fewer levels takes only the levels it has.
    ImgBits two = ImgMemAlloc(GR_FORMAT_ARGB_8888, Coord2u(16, 16), 2, IMG_MEM_CATEGORY);
    inOut = two;
    ASSERT_EQ(1u, GrImageDecode(static_cast<uint32_t>(file.size()), file.data(), &inOut, nullptr, nullptr, &levels,
                                IMG_MEM_CATEGORY, nullptr, 1, IMG_DECODE_FLAG_IN_PLACE));
    // The reported count follows the block, not the five levels of the file.
    EXPECT_EQ(2u, levels);
    EXPECT_EQ(0, memcmp(bits[1], two[1], 8 * 8 * 4));
    ImgMemFree(two);
    // A cube map is refused in place, and the caller's block stays the caller's.
    Bytes cube = file;
    Put32(&cube, 112, 0x200 | 0xFC00);
    const Bytes face(file.begin() + 128, file.end());
    for (int i = 1; i < 6; ++i)
        cube.insert(cube.end(), face.begin(), face.end());
    // A known fill, checked afterwards at the last byte of level 0 to show that the refusal left
    // the pixels alone.
    MemSet(target[0], 0x11, 16 * 16 * 4);
    inOut = target;
    EXPECT_EQ(0u, GrImageDecode(static_cast<uint32_t>(cube.size()), cube.data(), &inOut, nullptr, nullptr, nullptr,
                                IMG_MEM_CATEGORY, nullptr, 1, IMG_DECODE_FLAG_IN_PLACE));
    EXPECT_TRUE(m_log.Has("Image is corrupt: a cube map cannot be decoded in place."));
    EXPECT_EQ(0x11, target[0][16 * 16 * 4 - 1]);
    ImgMemFree(target);
    ImgMemFree(bits);
}

TEST_F(ImgDds, AFailedDecodeEmptiesEveryOutputAndTheHeaderGivesTheFlags) {
    ImgBits bits = Pattern(GR_FORMAT_ARGB_8888, Coord2u(8, 8), 1);
    const Bytes file = Encode(bits, GR_FORMAT_ARGB_8888, Coord2u(8, 8), 1, 0x24);
    ImgBits out = nullptr;
    uint32_t format = 0, levels = 0, flags = 0;
    Coord2u dims;
    // Flags are available from a decode that asks for no pixels.
    ASSERT_EQ(1u, GrImageDecode(static_cast<uint32_t>(file.size()), file.data(), nullptr, &format, &dims, &levels,
                                IMG_MEM_CATEGORY, &flags, 1, 0));
    EXPECT_EQ(0x24u, flags);
    // The header is still valid; only the last 10 of the 256 pixel bytes are gone. The failure
    // therefore comes after format and size have been read.
    const Bytes truncated(file.begin(), file.end() - 10);
    // The variables still hold the results of the successful call, so the checks below prove that
    // they were reset and not just left unset.
    EXPECT_EQ(0u, GrImageDecode(static_cast<uint32_t>(truncated.size()), truncated.data(), &out, &format, &dims,
                                &levels, IMG_MEM_CATEGORY, &flags, 1, 0));
    EXPECT_EQ(nullptr, out);
    // GR_FORMATS stands for no format.
    EXPECT_EQ(static_cast<uint32_t>(GR_FORMATS), format);
    EXPECT_EQ(Coord2u(0, 0), dims);
    EXPECT_EQ(0u, levels);
    EXPECT_EQ(0u, flags);
    ImgMemFree(bits);
}

TEST_F(ImgDds, EncodersAreChosenByTheWholeExtension) {
    ImgBits bits = Pattern(GR_FORMAT_ARGB_8888, Coord2u(4, 4), 1);
    ImgByteArray out;
    // One byte of earlier content, which must survive when no writer matches the name.
    out.Add(7);
    // None of these may match: an unknown extension, no dot, a known extension that is not the
    // last, an empty one, and one that only begins with a known name.
    for (const wchar* name : {u"a.jpeg", u"readme", u"a.dds.bak", u"a.", u"a.ddsx"}) {
        EXPECT_EQ(0u, GrImageEncodeByExtension(name, &out, bits, GR_FORMAT_ARGB_8888, Coord2u(4, 4), 1, 1, 0));
        EXPECT_EQ(1u, out.Count());
    }
    // The extension matches without regard to case; a writer that refuses
    // the format reports nothing written.
    EXPECT_EQ(1u, GrImageEncodeByExtension(u"shot.PNG", &out, bits, GR_FORMAT_ARGB_8888, Coord2u(4, 4), 1, 1, 0));
    ASSERT_GT(out.Count(), 8u);
    // The first byte of a PNG file shows that the PNG writer ran and replaced the old content.
    EXPECT_EQ(0x89, out[0]);
    // Here a writer is found but refuses the format. Unlike an unknown name, this empties the
    // array.
    EXPECT_EQ(0u, GrImageEncodeByExtension(u"shot.Bmp", &out, bits, GR_FORMAT_ARGB_8888, Coord2u(4, 4), 1, 1, 0));
    EXPECT_EQ(0u, out.Count());
    // A name without a dot is taken as the extension itself.
    EXPECT_EQ(1u, GrImageEncodeByExtension(u"dds", &out, bits, GR_FORMAT_ARGB_8888, Coord2u(4, 4), 1, 1, 0));
    EXPECT_EQ(65536u, out.GrowStep());
    ImgMemFree(bits);
}

}  // namespace
