/*
 * Tests the TGA coder from both ends: pictures encoded and decoded again, and files built byte by
 * byte to reach what the encoder does not write. Encode and Decode go through the shared picture
 * helpers, while the probe, the decoder and the encoder are also called directly where a refusal
 * or an assertion is expected. Filled supplies noise, which stays uncompressed, or a flat picture,
 * which packs. Pictures from Filled and ImgMemAlloc are freed by each test itself.
 */
#include "Engine/Gr/Img/ImgTga.h"

#include "Engine/Gr/Img/ImgMip.h"
#include "Engine/Gr/Img/ImgPictureTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

using namespace ImgPictureTest;

// An empty result means that the picture was refused.
Bytes Encode(const ImgBits bits, uint32_t format, Coord2u dims) {
    return ImgPictureTest::Encode(u"a.tga", bits, format, dims);
}

// A seed of 0 gives a flat picture of 0x5A bytes, any other seed starts a repeatable sequence of
// noise. The caller frees the result.
ImgBits Filled(uint32_t format, Coord2u dims, uint32_t seed) {
    ImgBits bits = ImgMemAlloc(format, dims, 1, IMG_MEM_CATEGORY);
    const uint32_t size = static_cast<uint32_t>(ImgCalcFmtLevelSize(format, dims, 0));
    for (uint32_t i = 0; i < size; ++i)
        bits[0][i] = static_cast<uint8_t>(seed ? ImgTestNext(&seed) : 0x5A);
    return bits;
}

// A header with the given fields, then the pixel bytes.
Bytes Make(uint32_t type, uint32_t width, uint32_t height, uint32_t depth, uint32_t descriptor, const Bytes& pixels) {
    // Id length, colour map and the high bytes of width and height stay zero, so sizes must be
    // below 256; tests that need a colour map patch its fields in afterwards.
    Bytes f(IMG_TGA_HEADER + pixels.size());
    for (size_t i = 0; i < pixels.size(); ++i)
        f[IMG_TGA_HEADER + i] = pixels[i];
    f[2] = static_cast<uint8_t>(type);
    f[12] = static_cast<uint8_t>(width);
    f[14] = static_cast<uint8_t>(height);
    f[16] = static_cast<uint8_t>(depth);
    f[17] = static_cast<uint8_t>(descriptor);
    return f;
}

TEST(ImgTga, EveryFormatRoundTripsAndNoiseStaysUncompressed) {
    const uint32_t formats[] = {GR_FORMAT_ARGB_8888, GR_FORMAT_ARGB_1555, GR_FORMAT_RGB_888,
                                GR_FORMAT_RGB_555,   GR_FORMAT_L_8,       GR_FORMAT_A_8};
    for (const uint32_t format : formats) {
        SCOPED_TRACE(format);
        const Coord2u dims(7, 5);
        // An odd width and height, 35 pixels in all, make swapped dimensions or rows show up.
        ImgBits bits = Filled(format, dims, format + 3);
        const Bytes file = Encode(bits, format, dims);
        ASSERT_FALSE(file.empty());
        const uint32_t size = ImgFmtGetBitCount(format) / 8;
        EXPECT_EQ(size == 1 ? 3 : 2, file[2]);
        // The exact size proves that the noise was stored raw, with no packet headers.
        EXPECT_EQ(IMG_TGA_HEADER + 35 * size + IMG_TGA_FOOTER, file.size());
        // 18 bytes, so the zero that ends the signature is compared too.
        EXPECT_EQ(0, memcmp(file.data() + file.size() - 18, "TRUEVISION-XFILE.", 18));
        // Stored bottom row first.
        EXPECT_EQ(0, memcmp(file.data() + IMG_TGA_HEADER, bits[0] + 4 * 7 * size, 7 * size));
        Decoded d;
        Decode(file, &d);
        ASSERT_EQ(1u, d.ok);
        EXPECT_EQ(format, d.format);
        EXPECT_EQ(dims, d.dims);
        EXPECT_EQ(0, memcmp(bits[0], d.bits[0], 35 * size));
        ImgMemFree(bits);
    }
    // This format is not among those the encoder takes, even though it also has 8888 in its name.
    ImgBits bits = Filled(GR_FORMAT_XRGB_8888, Coord2u(2, 2), 1);
    EXPECT_TRUE(Encode(bits, GR_FORMAT_XRGB_8888, Coord2u(2, 2)).empty());
    ImgMemFree(bits);
}

TEST(ImgTga, FlatImagesAreRunLengthEncodedOnePacketPer128Pixels) {
    for (const uint32_t format : {GR_FORMAT_RGB_888, GR_FORMAT_L_8}) {
        const Coord2u dims(300, 3);
        ImgBits bits = Filled(format, dims, 0);
        const Bytes file = Encode(bits, format, dims);
        const uint32_t size = ImgFmtGetBitCount(format) / 8;
        // 11 and 10 are the grey and true-colour kinds with the run-length bit 8 added.
        EXPECT_EQ(format == GR_FORMAT_L_8 ? 11 : 10, file[2]);
        // 128 + 128 + 44 pixels a row.
        EXPECT_EQ(IMG_TGA_HEADER + 3 * 3 * (1 + size) + IMG_TGA_FOOTER, file.size());
        // The first packet repeats one pixel 128 times: 0x80 with 127 in the low bits.
        EXPECT_EQ(0xFF, file[IMG_TGA_HEADER]);
        // The third header follows two packets of 1 + size bytes each and stands for the last 44
        // pixels of the row.
        EXPECT_EQ(0x80 | 43, file[IMG_TGA_HEADER + 2 * (1 + size)]);
        Decoded d;
        Decode(file, &d);
        ASSERT_EQ(1u, d.ok);
        EXPECT_EQ(0, memcmp(bits[0], d.bits[0], 900 * size));
        ImgMemFree(bits);
    }
    // Repeats and literals mixed in one row.
    ImgBits mixed = ImgMemAlloc(GR_FORMAT_L_8, Coord2u(10, 2), 1, IMG_MEM_CATEGORY);
    // The top row packs into 2 + 3 + 2 + 4 = 11 bytes, one more than its raw 10, and the bottom
    // row into 4. The total of 15 against 20 decides, so the picture is packed as a whole.
    const uint8_t rows[20] = {1, 1, 1, 2, 3, 4, 4, 5, 6, 7, 9, 9, 9, 9, 9, 9, 9, 9, 9, 8};
    memcpy(mixed[0], rows, 20);
    const Bytes file = Encode(mixed, GR_FORMAT_L_8, Coord2u(10, 2));
    EXPECT_EQ(11, file[2]);
    Decoded d;
    Decode(file, &d);
    ASSERT_EQ(1u, d.ok);
    EXPECT_EQ(0, memcmp(rows, d.bits[0], 20));
    ImgMemFree(mixed);
}

TEST(ImgTga, StoredRowOrderAndDirectionFollowTheDescriptor) {
    const Bytes stored = {1, 2, 3, 4, 5, 6};
    struct Case {
        uint32_t descriptor;
        Bytes expected;
    };
    // Stored pixel 1 shows the rule: it lands bottom left for 0x00, top left for 0x20, bottom
    // right for 0x10 and top right for 0x30.
    const Case cases[] = {
        {0x00, {4, 5, 6, 1, 2, 3}},
        {0x20, {1, 2, 3, 4, 5, 6}},
        {0x10, {6, 5, 4, 3, 2, 1}},
        {0x30, {3, 2, 1, 6, 5, 4}},
    };
    for (const Case& c : cases) {
        Decoded d;
        Decode(Make(3, 3, 2, 8, c.descriptor, stored), &d);
        ASSERT_EQ(1u, d.ok) << c.descriptor;
        EXPECT_EQ(GR_FORMAT_L_8, d.format);
        EXPECT_EQ(c.expected, d.Level0()) << c.descriptor;
    }
    // Alpha bits choose the 16- and 8-bit formats.
    uint32_t format = 0, levels = 0;
    Coord2u dims;
    const struct {
        uint32_t type, depth, descriptor, format;
    } formats[] = {
        {2, 16, 1, GR_FORMAT_ARGB_1555}, {2, 16, 0, GR_FORMAT_RGB_555}, {2, 15, 0, GR_FORMAT_RGB_555},
        {3, 8, 8, GR_FORMAT_A_8},        {2, 8, 0, GR_FORMAT_L_8},      {2, 32, 8, GR_FORMAT_ARGB_8888},
    };
    for (const auto& f : formats) {
        // Four pixel bytes suffice for the deepest format. Shallower ones leave bytes over, which
        // the probe accepts, as it refuses only files that are too short.
        const Bytes file = Make(f.type, 1, 1, f.depth, f.descriptor, Bytes(4, 7));
        ASSERT_EQ(1u, ImgTgaProbe(file.data(), static_cast<uint32_t>(file.size()), &format, &dims, &levels));
        EXPECT_EQ(f.format, format);
    }
}

TEST(ImgTga, ProbeRefusesWhatItCannotReadAndRunsStopAtTheData) {
    uint32_t format = 0, levels = 0;
    Coord2u dims;
    auto probe = [&](const Bytes& f) {
        return ImgTgaProbe(f.data(), static_cast<uint32_t>(f.size()), &format, &dims, &levels);
    };
    // The accepted base case: 2 x 2 pixels of 3 bytes. The refusals after it differ from it in the
    // field or length their notes name.
    EXPECT_EQ(1u, probe(Make(2, 2, 2, 24, 0, Bytes(12))));
    EXPECT_EQ(0u, probe(Make(1, 2, 2, 8, 0, Bytes(4))));        // colour-mapped
    EXPECT_EQ(0u, probe(Make(2, 2, 2, 12, 0, Bytes(12))));      // depth 12
    EXPECT_EQ(0u, probe(Make(3, 2, 2, 16, 0, Bytes(8))));       // grey of 16 bits
    EXPECT_EQ(0u, probe(Make(2, 2, 2, 24, 2, Bytes(12))));      // 2 alpha bits on 24
    // Only the type's low three bits name the kind, bit 3 the run-length coding.
    EXPECT_EQ(1u, probe(Make(0x42, 2, 2, 24, 0, Bytes(12))));
    // The low three bits are 1 here, the colour-mapped kind, so the higher bit does not rescue it.
    EXPECT_EQ(0u, probe(Make(0x41, 2, 2, 8, 0, Bytes(4))));
    // Alpha bits per depth: at most 8, and at most 1 on 15, 16 and 24 bits.
    const struct {
        uint32_t depth, alphaBits, accepted;
    } alphas[] = {{32, 8, 1}, {32, 9, 0}, {15, 1, 1}, {15, 2, 0}, {16, 1, 1}, {16, 2, 0}};
    // 9 alpha bits on 32 are refused by the limit of 8, although they would fit the depth.
    for (const auto& a : alphas)
        EXPECT_EQ(a.accepted, probe(Make(2, 2, 2, a.depth, a.alphaBits, Bytes(4 * ((a.depth + 7) / 8)))))
            << a.depth << " bits with " << a.alphaBits << " alpha bits";
    EXPECT_EQ(0u, probe(Make(2, 2, 2, 24, 0, Bytes(11))));      // a byte short
    EXPECT_EQ(0u, probe(Make(2, 0, 2, 24, 0, Bytes(12))));      // no width
    // One byte less than a header.
    EXPECT_EQ(0u, probe(Bytes(17)));
    Bytes mapped = Make(2, 1, 1, 8, 0, Bytes(1));
    mapped[1] = 1;
    // 0x012C in low byte, high byte order; the limit is 256 entries.
    mapped[5] = 0x2C;  // 300 entries
    mapped[6] = 0x01;
    mapped[7] = 24;
    EXPECT_EQ(0u, probe(mapped));

    // A footer whose extension offset points into the pixels.
    ImgBits bits = Filled(GR_FORMAT_RGB_888, Coord2u(4, 4), 2);
    Bytes file = Encode(bits, GR_FORMAT_RGB_888, Coord2u(4, 4));
    ImgMemFree(bits);
    ASSERT_EQ(1u, probe(file));
    // The sums below count raw pixels, so they hold only if the noise was not packed.
    ASSERT_EQ(2, file[2]);
    // 18 + 0 + 48 = 66, and the whole file has 92 bytes, so offsets from 66 to 92 are valid.
    const uint32_t total = IMG_TGA_HEADER + file[0] + 4 * 4 * 3;
    const uint32_t size = static_cast<uint32_t>(file.size());
    // Either offset may point right after the pixels or at the file's end.
    const std::pair<uint32_t, uint32_t> offsets[] = {
        {IMG_TGA_HEADER + 5, 0u}, {total, 1u}, {size, 1u}, {size + 1, 0u}, {total - 1, 0u}};
    // The footer begins with two offsets of four bytes, and both obey the same limits.
    for (const uint32_t at : {0u, 4u}) {
        for (const auto& [offset, accepted] : offsets) {
            Bytes marked = file;
            ImgStoreU32(&marked[size - IMG_TGA_FOOTER + at], offset);
            EXPECT_EQ(accepted, probe(marked)) << "offset " << offset << " in slot " << at;
        }
    }
    // Pixels that run into the footer.
    Bytes shortened = file;
    // Drops the last pixel byte and leaves the footer whole: 66 + 26 bytes are needed and 91 are
    // there.
    shortened.erase(shortened.begin() + (size - IMG_TGA_FOOTER - 1));
    EXPECT_EQ(0u, probe(shortened));

    // Run-length data cut at every length, with and without a footer:
    // pixels the data does not reach are zero.
    ImgBits flat = Filled(GR_FORMAT_ARGB_8888, Coord2u(5, 4), 0);
    // Each row of 5 equal pixels is one packet of 5 bytes, so the four rows take 20.
    const Bytes rle = Encode(flat, GR_FORMAT_ARGB_8888, Coord2u(5, 4));
    ImgMemFree(flat);
    ASSERT_EQ(10, rle[2]);
    const size_t data = rle.size() - IMG_TGA_FOOTER;
    // Starts with a file that is all header and ends one byte short of the last packet. Since that
    // packet holds the top row, its first pixel must stay zero at every length, while the decoder
    // still reports success.
    for (size_t n = IMG_TGA_HEADER; n < data; ++n) {
        Bytes cut(rle.begin(), rle.begin() + static_cast<long>(n));
        Decoded d;
        Decode(cut, &d);
        ASSERT_EQ(1u, d.ok) << n;
        const Bytes pixels = d.Level0();
        EXPECT_EQ(0, pixels[0]) << n;  // the top row is stored last
    }
}

TEST(ImgTga, ATrueColourFileMayCarryAColourMapWithinItsLimits) {
    uint32_t format = 0, levels = 0;
    Coord2u dims;
    struct Case {
        const char* what;
        uint32_t first, length, entry, accepted;
    };
    // The limit is on first index plus length: 254 + 2 reaches 256 and passes, 255 + 2 does not.
    const Case cases[] = {
        {"two 24-bit entries", 0, 2, 24, 1}, {"15-bit entries", 0, 2, 15, 1}, {"32-bit entries", 0, 2, 32, 1},
        {"up to index 255", 254, 2, 16, 1},  {"past index 255", 255, 2, 16, 0}, {"no entries", 0, 0, 24, 0},
        {"8-bit entries", 0, 2, 8, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The map's bytes, then a 1 x 1 pixel of 24 bits.
        Bytes f = Make(2, 1, 1, 24, 0, Bytes(c.length * ((c.entry + 7) / 8) + 3, 0x40));
        // Marks the map as present; without this bit its fields would be ignored.
        f[1] = 1;
        f[3] = static_cast<uint8_t>(c.first);
        f[5] = static_cast<uint8_t>(c.length);
        f[7] = static_cast<uint8_t>(c.entry);
        EXPECT_EQ(c.accepted, ImgTgaProbe(f.data(), static_cast<uint32_t>(f.size()), &format, &dims, &levels));
        // The map is skipped, not taken for pixels: a byte less is too short.
        if (c.accepted) {
            // The first case needs 18 + 6 + 3 = 27 bytes. With 26 it would still pass if the map
            // were not counted.
            f.pop_back();
            EXPECT_EQ(0u, ImgTgaProbe(f.data(), static_cast<uint32_t>(f.size()), &format, &dims, &levels));
        }
    }
}

TEST(ImgTga, RunLengthPacketsContinueAcrossRowsAndStopAtTheData) {
    // 3 x 2 grey, bottom row stored first: each file's pixels as stored.
    struct Case {
        const char* what;
        uint32_t descriptor;
        Bytes data, expected;
    };
    // The bottom-first case stores 1, 2 and then four 9s; the first three stored pixels, 1 2 9,
    // form the bottom row, so the repeat is split between both rows. Where data runs out, the
    // remaining pixels are expected to be zero.
    const Case cases[] = {
        {"one repeat over both rows", 0x20, {0x85, 7}, {7, 7, 7, 7, 7, 7}},
        {"a literal over both rows", 0x20, {0x05, 1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}},
        {"bottom row first", 0x00, {0x01, 1, 2, 0x83, 9}, {9, 9, 9, 1, 2, 9}},
        {"right to left", 0x30, {0x82, 4, 0x02, 1, 2, 3}, {4, 4, 4, 3, 2, 1}},
        {"a repeat longer than the image", 0x20, {0xFF, 5}, {5, 5, 5, 5, 5, 5}},
        {"a literal cut short", 0x20, {0x05, 1, 2, 3}, {1, 2, 3, 0, 0, 0}},
        {"a repeat without its pixel", 0x20, {0x01, 1, 2, 0x83}, {1, 2, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Decoded d;
        // Type 11 is run-length coded grey.
        Decode(Make(11, 3, 2, 8, c.descriptor, c.data), &d);
        ASSERT_EQ(1u, d.ok);
        EXPECT_EQ(c.expected, d.Level0());
    }
    // A 32-bit repeat whose pixel is cut after two bytes stays zero.
    Decoded d;
    // 0x28 means top row first with 8 alpha bits. Header 0x00 is a literal of one pixel and 0x80 a
    // repeat of one, for which two of the four bytes are present.
    Decode(Make(10, 2, 1, 32, 0x28, {0x00, 1, 2, 3, 4, 0x80, 9, 9}), &d);
    ASSERT_EQ(1u, d.ok);
    EXPECT_EQ(Bytes({1, 2, 3, 4, 0, 0, 0, 0}), d.Level0());
    // The data ends at the footer: its bytes are not taken for pixels.
    Bytes footed = Make(11, 3, 2, 8, 0x20, {0x02, 1, 2, 3});
    // Two zero offsets and then the signature with its closing zero, 26 bytes in all.
    const Bytes footer = {0, 0, 0, 0, 0, 0, 0, 0, 'T', 'R', 'U', 'E', 'V', 'I', 'S', 'I', 'O',
                          'N', '-', 'X', 'F', 'I', 'L', 'E', '.', 0};
    footed.insert(footed.end(), footer.begin(), footer.end());
    Decoded f;
    Decode(footed, &f);
    ASSERT_EQ(1u, f.ok);
    // The three stored pixels arrive, and the three that the data before the footer does not reach
    // are zero.
    EXPECT_EQ(Bytes({1, 2, 3, 0, 0, 0}), f.Level0());
}

TEST(ImgTga, PacketsAreKeptOnlyWhenSmallerAndLiteralsHoldAtMost128Pixels) {
    // A flat 2 x 1 grey image packs into as many bytes as it has: raw.
    ImgBits two = Filled(GR_FORMAT_L_8, Coord2u(2, 1), 0);
    // The one packet would be a header and a pixel, 2 bytes against 2 raw ones; a tie is stored
    // raw.
    const Bytes even = Encode(two, GR_FORMAT_L_8, Coord2u(2, 1));
    ImgMemFree(two);
    EXPECT_EQ(3, even[2]);
    EXPECT_EQ(IMG_TGA_HEADER + 2 + IMG_TGA_FOOTER, even.size());
    // 130 different pixels, then 270 equal ones: literals of 128 and 2, then
    // repeats of 128, 128 and 14.
    const Coord2u dims(400, 1);
    ImgBits row = ImgMemAlloc(GR_FORMAT_L_8, dims, 1, IMG_MEM_CATEGORY);
    // Values 0 .. 129 have no equal neighbours, and 200 is not among them, so the run starts
    // exactly at x = 130.
    for (uint32_t x = 0; x < 400; ++x)
        row[0][x] = static_cast<uint8_t>(x < 130 ? x : 200);
    const Bytes file = Encode(row, GR_FORMAT_L_8, dims);
    ImgMemFree(row);
    ASSERT_EQ(11, file[2]);
    const Bytes packets(file.begin() + IMG_TGA_HEADER, file.end() - IMG_TGA_FOOTER);
    // 1 + 128 bytes, 1 + 2 bytes, and three repeats of 2 bytes each.
    ASSERT_EQ(129u + 3u + 6u, packets.size());
    EXPECT_EQ(127, packets[0]);
    // The second literal's header comes right after the first packet's 129 bytes; 1 stands for 2
    // pixels.
    EXPECT_EQ(1, packets[129]);
    // 0x80 | 13 is a repeat of 14, what remains of 270 after two full packets.
    EXPECT_EQ(Bytes({0xFF, 200, 0xFF, 200, 0x80 | 13, 200}), Bytes(packets.begin() + 132, packets.end()));
    // Two equal pixels already make a repeat packet.
    ImgBits pairs = ImgMemAlloc(GR_FORMAT_ARGB_8888, Coord2u(4, 1), 1, IMG_MEM_CATEGORY);
    // Two pixels of 1s and two of 2s: 10 packed bytes against 16 raw.
    for (uint32_t i = 0; i < 16; ++i)
        pairs[0][i] = static_cast<uint8_t>(i < 8 ? 1 : 2);
    const Bytes p = Encode(pairs, GR_FORMAT_ARGB_8888, Coord2u(4, 1));
    ImgMemFree(pairs);
    ASSERT_EQ(10, p[2]);
    EXPECT_EQ(Bytes({0x81, 1, 1, 1, 1, 0x81, 2, 2, 2, 2}), Bytes(p.begin() + IMG_TGA_HEADER, p.end() - IMG_TGA_FOOTER));
    // The header: size, depth and alpha bits; a height past 255 keeps its
    // high byte.
    ImgBits tall = Filled(GR_FORMAT_ARGB_1555, Coord2u(3, 260), 0);
    const Bytes t = Encode(tall, GR_FORMAT_ARGB_1555, Coord2u(3, 260));
    ImgMemFree(tall);
    // Type 10 because each row packs into 3 bytes instead of 6. Width 3 is stored as 3, 0 and
    // height 260 as 4, 1, since 260 is 1 * 256 + 4; depth 16 and one alpha bit follow.
    EXPECT_EQ(Bytes({0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 4, 1, 16, 1}),
              Bytes(t.begin(), t.begin() + IMG_TGA_HEADER));
}

TEST(ImgTga, TheCodersCheckWhatTheyAreGiven) {
    ImgBits bits = Filled(GR_FORMAT_L_8, Coord2u(3, 2), 5);
    const Bytes file = Make(3, 3, 2, 8, 0x20, Bytes(bits[0], bits[0] + 6));
    const uint32_t size = static_cast<uint32_t>(file.size());
    ImgBits out = ImgMemAlloc(GR_FORMAT_L_8, Coord2u(3, 2), 1, IMG_MEM_CATEGORY);
    // The matching call succeeds, so each refusal below comes from the one argument that was
    // changed.
    ASSERT_EQ(1u, ImgTgaDecode(file.data(), size, GR_FORMAT_L_8, Coord2u(3, 2), 1, TARGET_PLATFORM_WIN32, out));
    // A format, size or file other than the probe's is not decoded.
    EXPECT_EQ(0u, ImgTgaDecode(file.data(), size, GR_FORMAT_A_8, Coord2u(3, 2), 1, TARGET_PLATFORM_WIN32, out));
    // The same number of pixels in another shape is still refused.
    EXPECT_EQ(0u, ImgTgaDecode(file.data(), size, GR_FORMAT_L_8, Coord2u(2, 3), 1, TARGET_PLATFORM_WIN32, out));
    EXPECT_EQ(0u, ImgTgaDecode(file.data(), size, GR_FORMAT_L_8, Coord2u(3, 3), 1, TARGET_PLATFORM_WIN32, out));
    // One byte less leaves the raw pixels incomplete, so the layout itself is refused.
    EXPECT_EQ(0u, ImgTgaDecode(file.data(), size - 1, GR_FORMAT_L_8, Coord2u(3, 2), 1, TARGET_PLATFORM_WIN32, out));
    // Unlike the mismatches above, a wrong level count or platform is an assertion, not a result
    // of 0.
    EXPECT_DEATH(ImgTgaDecode(file.data(), size, GR_FORMAT_L_8, Coord2u(3, 2), 2, TARGET_PLATFORM_WIN32, out),
                 "levels == 1");
    EXPECT_DEATH(ImgTgaDecode(file.data(), size, GR_FORMAT_L_8, Coord2u(3, 2), 1, 2, out),
                 "platform == TARGET_PLATFORM_WIN32");
    // A run past the image's last pixel writes nothing after it.
    uint8_t guarded[6 + 4];
    memset(guarded, 0xEE, sizeof(guarded));
    // Passes the stack buffer as level 0, which puts known bytes right behind the last pixel.
    uint8_t* level[1] = {guarded};
    // Both headers claim 128 pixels for a picture of 6. The literal really brings 8 values, so two
    // of them must be left unused.
    for (const Bytes& packets : {Bytes{0xFF, 5}, Bytes{0x7F, 1, 2, 3, 4, 5, 6, 7, 8}}) {
        const Bytes rle = Make(11, 3, 2, 8, 0x20, packets);
        ASSERT_EQ(1u, ImgTgaDecode(rle.data(), static_cast<uint32_t>(rle.size()), GR_FORMAT_L_8, Coord2u(3, 2), 1,
                                   TARGET_PLATFORM_WIN32, level));
        EXPECT_EQ(Bytes(4, 0xEE), Bytes(guarded + 6, guarded + 10));
    }
    // Levels, formats and sizes the file cannot hold are not written.
    ImgByteArray encoded;
    // Each refused row breaks a single rule: levels, format, an empty side, a side past 16 bits,
    // or the total size. The two accepted rows use the longest side allowed.
    const struct {
        uint32_t format, levels;
        Coord2u dims;
        uint32_t written;
    } encodes[] = {
        {GR_FORMAT_L_8, 2, Coord2u(3, 2), 0},           {GR_FORMAT_XRGB_8888, 1, Coord2u(3, 2), 0},
        {GR_FORMAT_L_8, 1, Coord2u(0, 2), 0},           {GR_FORMAT_L_8, 1, Coord2u(3, 0), 0},
        {GR_FORMAT_L_8, 1, Coord2u(65536, 1), 0},       {GR_FORMAT_L_8, 1, Coord2u(1, 65536), 0},
        {GR_FORMAT_ARGB_8888, 1, Coord2u(65535, 65535), 0}, {GR_FORMAT_L_8, 1, Coord2u(65535, 1), 1},
        {GR_FORMAT_L_8, 1, Coord2u(1, 65535), 1},
    };
    // Holds 65535 pixels, as many as either accepted shape has. The refused sizes that exceed it
    // must be turned down before any pixel is read.
    ImgBits flat = Filled(GR_FORMAT_L_8, Coord2u(65535, 1), 0);
    for (const auto& e : encodes) {
        // Emptied for each case, so that the count afterwards shows whether this call wrote
        // anything.
        encoded.SetCount(0);
        EXPECT_EQ(e.written, ImgTgaEncode(flat, e.format, e.dims, e.levels, &encoded, TARGET_PLATFORM_WIN32, 0))
            << e.format << " " << e.dims.x << " x " << e.dims.y;
        EXPECT_EQ(e.written != 0, encoded.Count() != 0);
    }
    ImgMemFree(flat);
    // The palette format is stopped by an assertion, while other unsupported formats return 0.
    EXPECT_DEATH(ImgTgaEncode(bits, GR_FORMAT_P_8, Coord2u(3, 2), 1, &encoded, TARGET_PLATFORM_WIN32, 0),
                 "format != GR_FORMAT_P_8");
    EXPECT_DEATH(ImgTgaEncode(bits, GR_FORMAT_L_8, Coord2u(3, 2), 1, &encoded, 4, 0),
                 "platform == TARGET_PLATFORM_WIN32");
    ImgMemFree(out);
    ImgMemFree(bits);
}

TEST(ImgTga, MipsOfAPictureWiderThanTheLongestChainStopAtIt) {
    // 16384 x 2 counts 15 levels; the builder makes 13.
    ImgShrinkRegisterAll();
    // 16384 is 2 to the 14th, hence 15 levels when counted down to 1.
    const Coord2u dims(16384, 2);
    ImgBits flat = Filled(GR_FORMAT_L_8, dims, 0);
    const Bytes file = Encode(flat, GR_FORMAT_L_8, dims);
    ImgMemFree(flat);
    ImgBits bits = nullptr;
    uint32_t levels = 0;
    // The decoder allocates bits and hands them over; the test frees them at the end.
    ASSERT_EQ(1u, GrImageDecode(static_cast<uint32_t>(file.size()), file.data(), &bits, nullptr, nullptr, &levels,
                                IMG_MEM_CATEGORY, nullptr, TARGET_PLATFORM_WIN32, IMG_DECODE_FLAG_BUILD_MIPS));
    EXPECT_EQ(MAX_MIP_LEVEL_COUNT, levels);
    // Averaging equal values leaves them unchanged, so 0x5A in the last level shows that it was
    // really filled.
    EXPECT_EQ(0x5A, bits[MAX_MIP_LEVEL_COUNT - 1][0]);
    ImgMemFree(bits);
}

}  // namespace
