/*
 * Checks that the resumable decoder gives the same series of results for a picture file however
 * its bytes arrive. The files are encoded from random pixels, then fed either through StreamDecode
 * in small windows or through WholeFile in a single one. Decoding takes two steps: once the file
 * is complete a call reports the header and asks for output, and the next call, with an image
 * block set, fills it.
 */
#include "Engine/Gr/Img/ImgDecode.h"

#include "Engine/Gr/Img/ImgPictureTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace ImgPictureTest;

// A decoder with the whole file as its one window.
ImgDecoder WholeFile(const Bytes& file) {
    // The window, file size and platform are set before ImgDecodeInit runs. The decoder points
    // into the caller's bytes, so they must outlive it.
    ImgDecoder decoder;
    decoder.in = file.data();
    decoder.inAvail = static_cast<uint32_t>(file.size());
    decoder.fileSize = decoder.inAvail;
    decoder.platform = TARGET_PLATFORM_WIN32;
    ImgDecodeInit(&decoder);
    return decoder;
}

TEST(ImgDecodePicture, AFileFedByteByByteWaitsForItsLastByteAndDecodesAsWhole) {
    const Coord2u dims(5, 3);
    ImgBits bits = Random(GR_FORMAT_ARGB_8888, dims, 11);
    const Bytes file = Encode(u"a.tga", bits, GR_FORMAT_ARGB_8888, dims);
    ASSERT_FALSE(file.empty());
    // The expected pixels are copied out here because the block is freed before the comparisons
    // run.
    const Bytes expected(bits[0], bits[0] + ImgCalcFmtLevelSize(GR_FORMAT_ARGB_8888, dims, 0));
    ImgMemFree(bits);

    // A 10-byte file in windows of 3 would take 4 windows: 3 NEED_INPUT results, then NEED_OUTPUT
    // and DONE.
    for (const uint32_t window : {1u, 3u, static_cast<uint32_t>(file.size())}) {
        SCOPED_TRACE(window);
        ImgBits out = nullptr;
        ImgDecoder header;
        const std::vector<uint32_t> results = StreamDecode(file, window, &out, &header);
        ASSERT_NE(nullptr, out);
        const Bytes level0(out[0], out[0] + expected.size());
        ImgMemFree(out);
        // One NEED_INPUT per window that leaves the buffer short of the file.
        const size_t windows = (file.size() + window - 1) / window;
        // The last window gives the header; with the output set, the next
        // call decodes the whole picture and gives DONE without more input.
        ASSERT_EQ(windows - 1 + 2, results.size());
        for (size_t i = 0; i + 1 < windows; ++i)
            EXPECT_EQ(IMG_DECODE_NEED_INPUT, results[i]) << i;
        EXPECT_EQ(IMG_DECODE_NEED_OUTPUT, results[windows - 1]);
        EXPECT_EQ(IMG_DECODE_DONE, results[windows]);
        EXPECT_EQ(IMG_TYPE_PLAIN, header.type);
        EXPECT_EQ(1u, header.depth);
        EXPECT_EQ(GR_FORMAT_ARGB_8888, header.format);
        EXPECT_EQ(dims, header.dims);
        EXPECT_EQ(1u, header.levels);
        EXPECT_EQ(expected, level0);
    }
}

TEST(ImgDecodePicture, AFinishedPictureKeepsReportingDone) {
    const Coord2u dims(4, 2);
    ImgBits bits = Random(GR_FORMAT_ARGB_8888, dims, 5);
    Bytes file = Encode(u"a.tga", bits, GR_FORMAT_ARGB_8888, dims);
    ImgMemFree(bits);
    ASSERT_FALSE(file.empty());
    ImgDecoder decoder = WholeFile(file);
    ASSERT_EQ(IMG_DECODE_NEED_OUTPUT, ImgDecodeProcess(&decoder));
    // The block is sized from header fields that the first call filled in, so it cannot be
    // allocated sooner.
    ImgBits out = ImgMemAlloc(decoder.format, decoder.dims, decoder.levels, IMG_MEM_CATEGORY);
    decoder.bits = out;
    EXPECT_EQ(IMG_DECODE_DONE, ImgDecodeProcess(&decoder));
    EXPECT_EQ(1u, decoder.levelsDone);
    EXPECT_EQ(IMG_DECODE_DONE, ImgDecodeProcess(&decoder));
    ImgDecodeDestroy(&decoder);
    ImgMemFree(out);
}

TEST(ImgDecodePicture, AFileNoProbeTakesFailsAndStaysFailed) {
    Bytes file(40, 0x7F);
    ImgDecoder decoder = WholeFile(file);
    EXPECT_EQ(IMG_DECODE_ERROR, ImgDecodeProcess(&decoder));
    ASSERT_NE(nullptr, decoder.message);
    EXPECT_STREQ("Unknown image file format", decoder.message);
    // Bytes that match nothing still end up typed as a picture, and the error comes from there.
    EXPECT_EQ(IMG_FILE_PICTURE, decoder.fileType);
    EXPECT_EQ(IMG_DECODE_ERROR, ImgDecodeProcess(&decoder));
    ImgDecodeDestroy(&decoder);
}

}  // namespace
