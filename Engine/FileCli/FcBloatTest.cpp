/*
 * Runs the classifier over small hand-made buffers and compares the kind, and in the table test
 * also the expansion method. Signatures are varied one character at a time to pin down which bits
 * matter. The DDS cases build a header field by field and then turn the same header into a cube
 * map.
 */
#include "Engine/FileCli/FcBloat.h"

#include "Engine/Gr/Img/ImgDds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const char* text, size_t n) {
    return std::vector<uint8_t>(text, text + n);
}

TEST(BloatTest, KindsAndMethods) {
    struct Case {
        std::vector<uint8_t> data;
        uint32_t kind;
        uint32_t method;
    };
    const Case cases[] = {
        {Bytes("ATT", 3), BLOAT_KIND_OTHER, 0},       // three bytes are never a texture
        {Bytes("ffbh\x01xx", 7), BLOAT_KIND_CHUNK_1, 0},
        {Bytes("ffbh\x03xx", 7), BLOAT_KIND_CHUNK_3, 3},
        {Bytes("ffbh\x08xx", 7), BLOAT_KIND_CHUNK_8, 0},
        {Bytes("ffbh\x05xx", 7), BLOAT_KIND_CHUNK_OTHER, 0},
        {Bytes("ffbh\x09xx", 7), BLOAT_KIND_OTHER, 0},  // type 9 is no chunk file
        {Bytes("ATTXrest", 8), BLOAT_KIND_ATTX, 0},
        {Bytes("ATEXrest", 8), BLOAT_KIND_TEXTURE, 0},
        {Bytes("ATEUrest", 8), BLOAT_KIND_TEXTURE, 0},
        {Bytes("ATEQrest", 8), BLOAT_KIND_OTHER, 0},
        {Bytes("ziro\x03xx", 7), BLOAT_KIND_OTHER, 0},
    };
    // One table row drives both functions, so a kind that starts selecting another method shows up
    // here.
    for (const Case& c : cases) {
        const uint32_t size = static_cast<uint32_t>(c.data.size());
        EXPECT_EQ(BloatClassifyFile(size, c.data.data()), c.kind) << std::string(c.data.begin(), c.data.end());
        EXPECT_EQ(BloatGetMethod(size, c.data.data()), c.method);
    }
}

TEST(BloatTest, TextureSignatureIgnoresBitsOneAndTwo) {
    // Bits 1 and 2 of the word are bits of its first character.
    for (const char* text : {"CTEX", "ETEC", "GTEP"})
        EXPECT_EQ(BloatClassifyFile(4, text), BLOAT_KIND_TEXTURE) << text;
    // After the mask these first characters become 0x40, 0x40 and 0x49, and none of them is 'A'
    // (0x41).
    for (const char* text : {"@TEX", "BTEX", "ITEX"})
        EXPECT_EQ(BloatClassifyFile(4, text), BLOAT_KIND_OTHER) << text;
}

TEST(BloatTest, PlainDdsIsKindSixAndCubeIsNot) {
    std::vector<uint8_t> header(IMG_DDS_HEADER_BYTES, 0);
    auto put = [&](size_t offset, uint32_t v) { memcpy(header.data() + offset, &v, 4); };
    memcpy(header.data(), "DDS ", 4);
    put(4, 124);                       // size
    put(8, 0x1 | 0x2 | 0x4 | 0x1000);  // caps, height, width, pixel format
    put(12, 16);                       // height
    put(16, 16);                       // width
    put(76, 32);                       // pixel format size
    put(80, 0x4);                      // four-cc
    memcpy(header.data() + 84, "DXT1", 4);
    put(108, 0x1000);                  // texture
    std::vector<uint8_t> file = header;
    // A 16 by 16 DXT1 image is 4 by 4 blocks of 8 bytes, hence 128 bytes of data.
    file.resize(header.size() + 128, 0);
    EXPECT_EQ(BloatClassifyFile(static_cast<uint32_t>(file.size()), file.data()), BLOAT_KIND_DDS);
    // Six faces of 128 bytes follow, so the data matches the header and the image type is what
    // rules the file out.
    put(112, 0x200 | 0xFC00);  // cube map with all faces
    file = header;
    file.resize(header.size() + 6 * 128, 0);
    EXPECT_EQ(BloatClassifyFile(static_cast<uint32_t>(file.size()), file.data()), BLOAT_KIND_OTHER);
    // The writes up to offset 112 show that a header is longer than 100 bytes, so this size stops
    // before the DDS parse.
    EXPECT_EQ(BloatClassifyFile(100, header.data()), BLOAT_KIND_OTHER);
}

}  // namespace
