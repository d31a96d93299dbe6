/*
 * Tests the GIF reader and writer through the picture interface and through hand-built files.
 * Small helpers assemble a header, a descriptor and packed LZW codes, so a test can spoil exactly
 * one part. The writer is checked by its byte layout, by a decode back to palette colours and by
 * counting the codes between two clears. The remaining tests feed the reader extensions, local
 * tables, truncated files, a full code table and corrupt codes.
 */
#include "Engine/Gr/Img/ImgGif.h"

#include "Engine/Gr/Img/ImgPictureTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using namespace ImgPictureTest;

// Keeps just the verdict; the format, size and levels found are dropped.
uint32_t Probe(const Bytes& f) {
    uint32_t format = 0, levels = 0;
    Coord2u dims;
    return ImgGifProbe(f.data(), static_cast<uint32_t>(f.size()), &format, &dims, &levels);
}

// Codes packed least significant bit first into sub-blocks of 255 bytes.
Bytes SubBlocks(const std::vector<std::pair<uint32_t, uint32_t>>& codes) {
    // Uses full blocks of 255 bytes, unlike the writer's 254, so the reader also meets the largest
    // size a block can have.
    Bytes packed;
    uint32_t buffer = 0, bits = 0;
    for (const auto& [code, width] : codes) {
        buffer |= code << bits;
        bits += width;
        while (bits >= 8) {
            packed.push_back(static_cast<uint8_t>(buffer));
            buffer >>= 8;
            bits -= 8;
        }
    }
    // The last partial byte is padded with zero bits.
    if (bits)
        packed.push_back(static_cast<uint8_t>(buffer));
    Bytes out;
    for (size_t at = 0; at < packed.size(); at += 255) {
        const size_t n = std::min<size_t>(255, packed.size() - at);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), packed.begin() + static_cast<ptrdiff_t>(at), packed.begin() + static_cast<ptrdiff_t>(at + n));
    }
    out.push_back(0);
    return out;
}

// Codes of the given widths in one sub-block (up to 255 bytes).
Bytes Codes(std::initializer_list<std::pair<uint32_t, uint32_t>> codes) {
    return SubBlocks({codes.begin(), codes.end()});
}

// A 2 x 2 image of indices 0, 1, 2, 3 with code size 2.
const Bytes PIXELS_0123 = Codes({{4, 3}, {0, 3}, {1, 3}, {2, 3}, {3, 4}, {5, 4}});

// Sizes up to 255 fit, as the high bytes are fixed at 0; a larger image has to patch the bytes
// afterwards.
Bytes Descriptor(uint32_t width, uint32_t height, uint8_t flags) {
    return {0x2C, 0, 0, 0, 0, static_cast<uint8_t>(width), 0, static_cast<uint8_t>(height), 0, flags};
}

// Header and a global table of 4 entries (red 10 i, green 20 i, blue 30 i).
Bytes Header(const char* version = "GIF89a", bool global = true) {
    Bytes f(version, version + 6);
    // 0x81 announces a table of 2 << 1 = 4 entries. With it the header is 13 + 12 = 25 bytes long,
    // which the offsets used further down depend on.
    const uint8_t screen[] = {2, 0, 2, 0, static_cast<uint8_t>(global ? 0x81 : 0x00), 0, 0};
    f.insert(f.end(), screen, screen + sizeof(screen));
    if (global)
        for (uint8_t i = 0; i < 4; ++i)
            f.insert(f.end(),
                     {static_cast<uint8_t>(10 * i), static_cast<uint8_t>(20 * i), static_cast<uint8_t>(30 * i)});
    return f;
}

void Append(Bytes* f, const Bytes& part) {
    f->insert(f->end(), part.begin(), part.end());
}

// The pixel data holds four pixels whatever size is passed. That is enough for probing and for
// images that are skipped, as neither looks at the codes.
Bytes Image(uint32_t width, uint32_t height) {
    Bytes f = Descriptor(width, height, 0);
    f.push_back(2);
    Append(&f, PIXELS_0123);
    return f;
}

TEST(ImgGif, WrittenFilesKeepTheLayoutAndReadBackThroughTheFixedTable) {
    // The small image gets noise. The larger one has four values per channel, which gives the
    // encoder repeated strings to find, and its width of 300 needs both bytes of the field.
    for (const Coord2u dims : {Coord2u(37, 23), Coord2u(300, 200)}) {
        SCOPED_TRACE(dims.x);
        ImgBits bits = ImgMemAlloc(GR_FORMAT_RGB_888, dims, 1, IMG_MEM_CATEGORY);
        uint32_t seed = dims.x;
        const uint32_t size = dims.x * dims.y * 3;
        for (uint32_t i = 0; i < size; ++i)
            bits[0][i] = static_cast<uint8_t>(dims.x == 37 ? ImgTestNext(&seed) : (ImgTestNext(&seed) & 0x60));
        ImgByteArray out;
        ASSERT_EQ(1u, GrImageEncodeByExtension(u"a.gif", &out, bits, GR_FORMAT_RGB_888, dims, 1, TARGET_PLATFORM_WIN32,
                                               0));
        const Bytes file(out.Ptr(), out.Ptr() + out.Count());
        EXPECT_EQ(0, memcmp(file.data(), "GIF87a", 6));
        EXPECT_EQ(0xF7, file[10]);
        uint8_t colour[3];
        ImgGifPaletteColour(200, colour);
        // Entry 200 starts 3 x 200 = 600 bytes into the table.
        EXPECT_EQ(0, memcmp(file.data() + IMG_GIF_TABLE_OFFSET + 600, colour, 3));
        EXPECT_EQ(0x2C, file[IMG_GIF_DESCRIPTOR_OFFSET]);
        // The width is 5 bytes into the descriptor: 781 + 5 = 786.
        EXPECT_EQ(dims.x, static_cast<uint32_t>(file[786] | file[787] << 8));
        EXPECT_EQ(8, file[IMG_GIF_DATA_OFFSET]);
        // The first sub-block is full, so its size byte shows the writer's own limit.
        EXPECT_EQ(254, file[IMG_GIF_DATA_OFFSET + 1]);
        EXPECT_EQ(0x3B, file.back());
        Decoded d;
        Decode(file, &d);
        ASSERT_EQ(1u, d.ok);
        EXPECT_EQ(GR_FORMAT_RGB_888, d.format);
        EXPECT_EQ(dims, d.dims);
        for (uint32_t i = 0; i < dims.x * dims.y; ++i) {
            const uint8_t* p = bits[0] + 3 * i;
            // The format is lossy, so the expected pixel is the original after quantising to the
            // fixed table, turned back to blue, green, red order.
            ImgGifPaletteColour(ImgGifPaletteIndex(p[2], p[1], p[0]), colour);
            const uint8_t want[3] = {colour[2], colour[1], colour[0]};
            ASSERT_EQ(0, memcmp(want, d.bits[0] + 3 * i, 3)) << i;
        }
        ImgMemFree(bits);
    }
    // The writer takes 24-bit RGB and returns 0 for other formats.
    ImgBits argb = ImgMemAlloc(GR_FORMAT_ARGB_8888, Coord2u(2, 2), 1, IMG_MEM_CATEGORY);
    ImgByteArray out;
    EXPECT_EQ(0u, GrImageEncodeByExtension(u"a.gif", &out, argb, GR_FORMAT_ARGB_8888, Coord2u(2, 2), 1,
                                           TARGET_PLATFORM_WIN32, 0));
    ImgMemFree(argb);
}

TEST(ImgGif, OnlyTheFirstImageIsReadAndExtensionsAreSkipped) {
    Bytes plain = Header();
    Append(&plain, Image(2, 2));
    plain.push_back(0x3B);
    Decoded a;
    Decode(plain, &a);
    ASSERT_EQ(1u, a.ok);
    // Entries 0 to 3 in blue, green, red order: entry 1 is red 10, green 20, blue 30 and reads 30,
    // 20, 10.
    const Bytes expected = {0, 0, 0, 30, 20, 10, 60, 40, 20, 90, 60, 30};
    EXPECT_EQ(expected, a.Level0());

    // A graphic control extension first and a second, larger image after.
    Bytes two = Header();
    // Label, size 4, four data bytes and the terminator: the reader must step over 8 bytes to land
    // on the image.
    Append(&two, {0x21, 0xF9, 4, 1, 0, 0, 0, 0});
    Append(&two, Image(2, 2));
    // Claims 9 x 9 but carries four pixels, and is still accepted because later images are checked
    // for structure alone.
    Append(&two, Image(9, 9));
    two.push_back(0x3B);
    Decoded b;
    Decode(two, &b);
    ASSERT_EQ(1u, b.ok);
    EXPECT_EQ(Coord2u(2, 2), b.dims);
    EXPECT_EQ(expected, b.Level0());

    // A local table of 4 entries and no global one.
    Bytes local = Header("GIF87a", false);
    // Flags 0x81 put a 4-entry table straight after the descriptor, before the code size.
    Append(&local, Descriptor(2, 2, 0x81));
    for (uint8_t i = 0; i < 4; ++i)
        local.insert(local.end(), {static_cast<uint8_t>(i), 0, 200});
    local.push_back(2);
    Append(&local, PIXELS_0123);
    local.push_back(0x3B);
    Decoded c;
    Decode(local, &c);
    ASSERT_EQ(1u, c.ok);
    // Entry i is red i, green 0, blue 200, which shows that the local table was used.
    EXPECT_EQ(Bytes({200, 0, 0, 200, 0, 1, 200, 0, 2, 200, 0, 3}), c.Level0());
}

TEST(ImgGif, ProbeRefusesBrokenStructure) {
    Bytes good = Header();
    Append(&good, Image(2, 2));
    good.push_back(0x3B);
    ASSERT_EQ(1u, Probe(good));
    // A byte after the trailer is enough for a refusal.
    Bytes trailing = good;
    trailing.push_back(0);
    EXPECT_EQ(0u, Probe(trailing));
    Bytes twoSubBlocks = Header();
    // The first sub-block is followed by another size byte, 1, where the reader wants the
    // terminating zero.
    Append(&twoSubBlocks, {0x21, 0xFE, 1, 'a', 1, 'b', 0});
    Append(&twoSubBlocks, Image(2, 2));
    twoSubBlocks.push_back(0x3B);
    EXPECT_EQ(0u, Probe(twoSubBlocks));
    Bytes noTable = Header("GIF89a", false);
    Append(&noTable, Image(2, 2));
    noTable.push_back(0x3B);
    EXPECT_EQ(0u, Probe(noTable));
    Bytes badCodeSize = good;
    // Header and table take 25 bytes and the descriptor 10, so byte 35 is the code size; 10 is one
    // above the largest accepted value.
    badCodeSize[13 + 12 + 10] = 10;
    EXPECT_EQ(0u, Probe(badCodeSize));
    Bytes noImage = Header();
    noImage.push_back(0x3B);
    EXPECT_EQ(0u, Probe(noImage));
    // Cuts the file at each length from 0 up to one byte short. The shortest cuts also exercise
    // the length test that guards the signature read.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_EQ(0u, Probe(Bytes(good.begin(), good.begin() + static_cast<long>(n)))) << n;
}

TEST(ImgGif, AFullCodeTableReadsTwelveBitCodesWithoutNewEntries) {
    // Code size 2: clear 4, end 5, entries from 6. Each code 0 after the
    // first adds an entry; the table is full (4096) after 4091 of them.
    std::vector<std::pair<uint32_t, uint32_t>> codes = {{4, 3}};
    uint32_t width = 3, next = 6;
    // More than the 4091 needed to fill the table, so the last nine zeros are read with no room
    // for new entries.
    const uint32_t zeros = 4100;
    for (uint32_t i = 0; i < zeros; ++i) {
        codes.emplace_back(0, width);
        // Mirrors the decoder: the first code adds nothing, later ones add an entry, and the width
        // grows when next reaches a power of two. If the two rules differ, the codes are read at
        // the wrong bit positions.
        if (i && next < 4096 && ++next == (1u << width) && width < 12)
            ++width;
    }
    ASSERT_EQ(4096u, next);
    ASSERT_EQ(12u, width);
    // A different index after the fill proves that the 12-bit codes are still in step.
    for (int i = 0; i < 3; ++i)
        codes.emplace_back(1, 12);
    codes.emplace_back(5, 12);
    Bytes f = Header();
    Append(&f, Descriptor(0, 0, 0));
    // Descriptor wrote zeros for the size. Counted from the end, its width bytes are at 5 and 4
    // and the low height byte at 3; 4103 is 0x1007, so the width bytes are 0x07 and 0x10.
    f[f.size() - 5] = static_cast<uint8_t>((zeros + 3) & 0xFF);
    f[f.size() - 4] = static_cast<uint8_t>((zeros + 3) >> 8);
    f[f.size() - 3] = 1;
    f.push_back(2);
    Append(&f, SubBlocks(codes));
    f.push_back(0x3B);
    Decoded d;
    Decode(f, &d);
    ASSERT_EQ(1u, d.ok);
    ASSERT_EQ(Coord2u(zeros + 3, 1), d.dims);
    const Bytes level = d.Level0();
    const Bytes black = {0, 0, 0}, one = {30, 20, 10};
    EXPECT_EQ(black, Bytes(level.begin() + 3 * (zeros - 1), level.begin() + 3 * zeros));
    // These pixels come from the three codes sent after the table had filled up.
    for (uint32_t i = zeros; i < zeros + 3; ++i)
        EXPECT_EQ(one, Bytes(level.begin() + 3 * i, level.begin() + 3 * i + 3)) << i;
}

TEST(ImgGif, TheWriterClearsTheTableWhenItsNextCodeWouldBe4095) {
    // Noise misses the table at nearly every byte: the first clear, 3838
    // codes (3837 entries, 258 to 4094), then the second clear.
    const Coord2u dims(64, 128);
    ImgBits bits = ImgMemAlloc(GR_FORMAT_RGB_888, dims, 1, IMG_MEM_CATEGORY);
    uint32_t seed = 7;
    for (uint32_t i = 0; i < dims.x * dims.y * 3; ++i)
        bits[0][i] = static_cast<uint8_t>(ImgTestNext(&seed));
    ImgByteArray out;
    ASSERT_EQ(1u, GrImageEncodeByExtension(u"n.gif", &out, bits, GR_FORMAT_RGB_888, dims, 1, TARGET_PLATFORM_WIN32, 0));
    ImgMemFree(bits);
    Bytes data;
    // Joins the sub-block payloads by hopping from size byte to size byte up to the terminating
    // zero.
    for (uint32_t at = IMG_GIF_DATA_OFFSET + 1; at < out.Count() && out.Ptr()[at]; at += 1 + out.Ptr()[at])
        data.insert(data.end(), out.Ptr() + at + 1, out.Ptr() + at + 1 + out.Ptr()[at]);
    uint64_t buffer = 0;
    uint32_t held = 0, pos = 0, width = 9, next = 258;
    bool first = true;
    std::vector<uint32_t> clears;  // codes read before each clear
    uint32_t read = 0;
    while (clears.size() < 2) {
        while (held < width && pos < data.size()) {
            buffer |= static_cast<uint64_t>(data[pos++]) << held;
            held += 8;
        }
        // Turns a stream with too few clears into a failure; without it the loop would go on with
        // no bits left.
        ASSERT_GE(held, width) << "the stream ended before the second clear";
        const uint32_t code = static_cast<uint32_t>(buffer & ((1u << width) - 1));
        buffer >>= width;
        held -= width;
        if (code == 256) {
            clears.push_back(read);
            read = 0;
            width = 9;
            next = 258;
            first = true;
            continue;
        }
        // The end code before a second clear would mean that the table never filled.
        ASSERT_NE(257u, code);
        ++read;
        // Follows the reader's width rule, not the writer's: the first code after a clear adds no
        // entry.
        if (!first && next < 4096 && ++next == (1u << width) && width < 12)
            ++width;
        first = false;
    }
    EXPECT_EQ(0u, clears[0]);
    // 3837 codes each add an entry, and one more is written when next stands at 4095, just before
    // the clear.
    EXPECT_EQ(3838u, clears[1]);
}

// Bad codes are not an error to the caller: the decode succeeds with the right dimensions and
// whatever pixels came before the fault.
TEST(ImgGif, CorruptCodesStopTheImageInsideItsPixels) {
    // A code beyond the table, then one more than the pixels need.
    for (const Bytes& codes : {Codes({{4, 3}, {1, 3}, {7, 3}, {2, 3}}), Codes({{1, 3}, {2, 3}, {3, 4}, {1, 4},
                                                                            {2, 4}, {3, 4}, {1, 4}, {5, 4}})}) {
        // The second stream has no leading clear and holds more codes than four pixels need, so
        // the pixel count has to end the decoding.
        Bytes f = Header();
        Append(&f, Descriptor(2, 2, 0));
        f.push_back(2);
        Append(&f, codes);
        f.push_back(0x3B);
        Decoded d;
        Decode(f, &d);
        ASSERT_EQ(1u, d.ok);
        EXPECT_EQ(Coord2u(2, 2), d.dims);
    }
    // The code beyond the table ends the image after its first pixel: the
    // rest stays index 0.
    Bytes f = Header();
    Append(&f, Descriptor(2, 2, 0));
    f.push_back(2);
    Append(&f, Codes({{4, 3}, {1, 3}, {7, 3}, {2, 3}}));
    f.push_back(0x3B);
    Decoded d;
    Decode(f, &d);
    ASSERT_EQ(1u, d.ok);
    // Code 7 arrives while next is 6, so it is neither known nor the one about to be added. Pixel
    // 0 is entry 1, and the others show entry 0, black in this table.
    EXPECT_EQ((Bytes{30, 20, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0}), d.Level0());
}

}  // namespace
