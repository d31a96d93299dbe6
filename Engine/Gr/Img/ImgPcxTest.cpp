/*
 * Checks the PCX and DCX writers, probes and decoders on files held in memory. Images are encoded
 * by file name, their bytes compared with runs worked out by hand, and then decoded and compared
 * with the source. The refusal cases start from a file that the probe accepts and change a few
 * bytes, so a refusal comes from that change alone. Blocks from ImgMemAlloc are freed by hand,
 * while Decoded frees its own.
 */
#include "Engine/Gr/Img/ImgPcx.h"

#include "Engine/Gr/Img/ImgPictureTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

using namespace ImgPictureTest;

// Fills each level the block really holds, and the caller frees it. A draw divisible by 5 becomes
// 200, which has both top bits set and so must be escaped; the other bytes take a second draw. The
// extra levels argument sets it apart from the shared Random, which fills one level.
ImgBits Random(uint32_t format, Coord2u dims, uint32_t levels, uint32_t seed) {
    ImgBits bits = ImgMemAlloc(format, dims, levels, IMG_MEM_CATEGORY);
    for (uint32_t n = 0; n < ImgMemCountLevels(bits); ++n) {
        const uint32_t size = static_cast<uint32_t>(ImgCalcFmtLevelSize(format, dims, n));
        for (uint32_t i = 0; i < size; ++i)
            bits[n][i] = static_cast<uint8_t>(ImgTestNext(&seed) % 5 ? ImgTestNext(&seed) : 200);
    }
    return bits;
}

TEST(ImgPcx, GreyAndColourRoundTripWithHighBytesEscaped) {
    ImgBits grey = ImgMemAlloc(GR_FORMAT_L_8, Coord2u(3, 1), 1, IMG_MEM_CATEGORY);
    const uint8_t row[3] = {5, 200, 7};
    memcpy(grey[0], row, 3);
    const Bytes file = Encode(u"a.pcx", grey, GR_FORMAT_L_8, Coord2u(3, 1));
    ImgMemFree(grey);
    // The 4 data bytes show that the odd width of 3 gets no padding. The 769 bytes after them are
    // the marker 12 and a palette of 256 entries of 3 bytes.
    ASSERT_EQ(IMG_PCX_HEADER + 4 + 769, file.size());
    // A byte of 192 or more would read as a run count, so 200 is written as a run of one: 192 + 1
    // = 193, then 200. 5 and 7 stand for themselves.
    EXPECT_EQ(Bytes({5, 193, 200, 7}), Bytes(file.begin() + IMG_PCX_HEADER, file.begin() + IMG_PCX_HEADER + 4));
    EXPECT_EQ(12, file[IMG_PCX_HEADER + 4]);
    EXPECT_EQ(2, file[68]);
    Decoded d;
    Decode(file, &d);
    ASSERT_EQ(1u, d.ok);
    EXPECT_EQ(GR_FORMAT_L_8, d.format);
    EXPECT_EQ(0, memcmp(row, d.bits[0], 3));

    for (const uint32_t format : {GR_FORMAT_RGB_888, GR_FORMAT_L_8}) {
        const Coord2u dims(70, 5);  // runs longer than 63 too
        ImgBits bits = Random(format, dims, 1, format);
        // Makes the whole first row equal bytes: 70 for grey, 210 for colour, which is 70 in each
        // plane. A run holds at most 63, so each plane row needs a second one.
        memset(bits[0], 9, 70 * ImgFmtGetBitCount(format) / 8);
        const Bytes f = Encode(u"a.pcx", bits, format, dims);
        Decoded r;
        Decode(f, &r);
        ASSERT_EQ(1u, r.ok);
        EXPECT_EQ(format, r.format);
        EXPECT_EQ(dims, r.dims);
        EXPECT_EQ(0, memcmp(bits[0], r.bits[0], ImgCalcFmtLevelSize(format, dims, 0)));
        ImgMemFree(bits);
    }
}

TEST(ImgPcx, ProbeRefusesOtherLayoutsAndRunsStayInTheirRow) {
    ImgBits bits = Random(GR_FORMAT_RGB_888, Coord2u(4, 2), 1, 3);
    const Bytes good = Encode(u"a.pcx", bits, GR_FORMAT_RGB_888, Coord2u(4, 2));
    ImgMemFree(bits);
    uint32_t format = 0, levels = 0;
    Coord2u dims;
    auto probe = [&](const Bytes& f) {
        return ImgPcxProbe(f.data(), static_cast<uint32_t>(f.size()), &format, &dims, &levels);
    };
    // Without this the refusals below would prove nothing.
    ASSERT_EQ(1u, probe(good));
    const struct {
        const char* what;
        size_t offset;
        uint8_t value;
    } patches[] = {{"manufacturer", 0, 9}, {"version 4", 1, 4}, {"no encoding", 2, 0}, {"4 bits", 3, 4},
                   {"reserved", 64, 1},    {"2 planes", 65, 2}, {"padded lines", 66, 6}, {"palette info", 68, 3}};
    for (const auto& p : patches) {
        Bytes bad = good;
        bad[p.offset] = p.value;
        EXPECT_EQ(0u, probe(bad)) << p.what;
    }
    Bytes indexed = good;
    // One plane under a header otherwise written for colour must not pass for grey.
    indexed[65] = 1;
    EXPECT_EQ(0u, probe(indexed));
    // A window that ends one before it starts (no columns, lines of 0 bytes).
    Bytes inverted = good;
    inverted[4] = 4;  // x min 4, x max 3
    // With width 3 - 4 + 1 = 0, lines of 0 bytes agree with the window, so a check of line length
    // against width alone would let this through.
    inverted[66] = inverted[67] = 0;
    EXPECT_EQ(0u, probe(inverted));
    // Five data bytes are too few here, while the cases below load with eight and with six.
    EXPECT_EQ(0u, probe(Bytes(good.begin(), good.begin() + IMG_PCX_HEADER + 5)));

    // A run of 63 in a row of 4, then the data stops: never past the row
    // or the file.
    Bytes f(good.begin(), good.begin() + IMG_PCX_HEADER);
    // 255 is a run of 63. The first fills the 4 red bytes with 1 and its rest is dropped, the
    // second does the same for green with 2, and 3, 4, 5, 6 are the blue row. Nothing is left for
    // row two.
    f.insert(f.end(), {255, 1, 255, 2, 3, 4, 5, 6});
    Decoded d;
    Decode(f, &d);
    ASSERT_EQ(1u, d.ok);
    EXPECT_EQ(1, d.bits[0][2]);   // red of the first row's first pixel
    // Green would be 1 here if the red run had spilled into the next plane.
    EXPECT_EQ(2, d.bits[0][1]);
    EXPECT_EQ(0, d.bits[0][12]);  // the data ended before the second row

    // 192 is a run of none: its value byte is skipped.
    Bytes empty(good.begin(), good.begin() + IMG_PCX_HEADER);
    empty.insert(empty.end(), {192, 77, 5, 6, 7, 8});
    Decoded e;
    Decode(empty, &e);
    ASSERT_EQ(1u, e.ok);
    // Pixels are stored blue first, so red sits at 2 and 5. The red row is 5, 6, 7, 8, which shows
    // that 77 was consumed but not drawn.
    EXPECT_EQ(5, e.bits[0][2]);
    EXPECT_EQ(6, e.bits[0][5]);
}

TEST(ImgPcx, EqualBytesBecomeRunsThatStopAtTheRowsEnd) {
    // Two grey rows of 70, all 9 but the last two bytes: runs are at most
    // 63 long and never cross into the next row.
    ImgBits grey = ImgMemAlloc(GR_FORMAT_L_8, Coord2u(70, 2), 1, IMG_MEM_CATEGORY);
    memset(grey[0], 9, 140);
    // Offsets 138 and 139 are columns 68 and 69 of the second row, which leaves 68 nines before
    // them: 63 + 5. The pair of 200s becomes one run, 192 + 2 = 194.
    grey[0][138] = 200;
    grey[0][139] = 200;
    const Bytes file = Encode(u"a.pcx", grey, GR_FORMAT_L_8, Coord2u(70, 2));
    ImgMemFree(grey);
    const Bytes data(file.begin() + IMG_PCX_HEADER, file.end() - 769);
    EXPECT_EQ(Bytes({192 + 63, 9, 192 + 7, 9, 192 + 63, 9, 192 + 5, 9, 194, 200}), data);

    ImgBits four = ImgMemAlloc(GR_FORMAT_L_8, Coord2u(4, 2), 1, IMG_MEM_CATEGORY);
    memset(four[0], 9, 8);
    const Bytes rows = Encode(u"a.pcx", four, GR_FORMAT_L_8, Coord2u(4, 2));
    ImgMemFree(four);
    // Eight equal bytes would fit in one run of 200, 9; the row end splits them into two runs of
    // 4.
    EXPECT_EQ(Bytes({196, 9, 196, 9}), Bytes(rows.begin() + IMG_PCX_HEADER, rows.end() - 769));
}

TEST(ImgPcx, DcxPagesAreTheLevels) {
    const Coord2u dims(256, 256);
    // 256 halves down to 1 in nine levels: 256, 128, 64, 32, 16, 8, 4, 2, 1.
    ImgBits bits = Random(GR_FORMAT_RGB_888, dims, 9, 11);
    ASSERT_EQ(9u, ImgMemCountLevels(bits));
    const Bytes file = Encode(u"a.dcx", bits, GR_FORMAT_RGB_888, dims, 9);
    ASSERT_FALSE(file.empty());
    EXPECT_EQ(IMG_DCX_MAGIC, ImgLoadU32(file.data()));
    // The first page follows the magic, nine offsets and a closing 0: 4 + 4 * 10 = 44. That
    // closing 0 is the word at 4 + 4 * 9 = 40.
    EXPECT_EQ(4u + 4 * 10, ImgLoadU32(file.data() + 4));
    EXPECT_EQ(0u, ImgLoadU32(file.data() + 4 + 4 * 9));
    Decoded d;
    Decode(file, &d);
    ASSERT_EQ(1u, d.ok);
    EXPECT_EQ(9u, d.levels);
    EXPECT_EQ(dims, d.dims);
    for (uint32_t n = 0; n < 9; ++n)
        EXPECT_EQ(0, memcmp(bits[n], d.bits[n], ImgCalcFmtLevelSize(GR_FORMAT_RGB_888, dims, n))) << n;

    // The second page made the size of the first: refused.
    ImgBits two = Random(GR_FORMAT_L_8, Coord2u(4, 4), 2, 1);
    Bytes pair = Encode(u"a.dcx", two, GR_FORMAT_L_8, Coord2u(4, 4), 2);
    uint32_t format = 0, levels = 0;
    Coord2u size;
    ASSERT_EQ(1u, ImgDcxProbe(pair.data(), static_cast<uint32_t>(pair.size()), &format, &size, &levels));
    EXPECT_EQ(2u, levels);
    const uint32_t second = ImgLoadU32(pair.data() + 8);
    pair[second + 8] = 3;  // x max 3: 4 wide
    // The line length has to follow the new width, or the page would be refused as a damaged PCX
    // instead of for not being half the first page's size.
    pair[second + 66] = 4;
    EXPECT_EQ(0u, ImgDcxProbe(pair.data(), static_cast<uint32_t>(pair.size()), &format, &size, &levels));
    // A page of the first's size, or of another format at half size.
    const Bytes page4(pair.begin() + ImgLoadU32(pair.data() + 4), pair.begin() + second);
    ImgBits colour = Random(GR_FORMAT_RGB_888, Coord2u(2, 2), 1, 2);
    const Bytes page2 = Encode(u"a.pcx", colour, GR_FORMAT_RGB_888, Coord2u(2, 2));
    ImgMemFree(colour);
    // page4 has the right format but the wrong size, page2 the right size but the wrong format.
    for (const Bytes* other : {&page4, &page2}) {
        Bytes dcx(16, 0);  // the magic, two offsets and the 0 after them
        ImgStoreU32(&dcx[0], IMG_DCX_MAGIC);
        ImgStoreU32(&dcx[4], 16);
        // The offsets are correct for both pages, so only the second page's content can cause the
        // refusal.
        ImgStoreU32(&dcx[8], static_cast<uint32_t>(16 + page4.size()));
        dcx.insert(dcx.end(), page4.begin(), page4.end());
        dcx.insert(dcx.end(), other->begin(), other->end());
        EXPECT_EQ(0u, ImgDcxProbe(dcx.data(), static_cast<uint32_t>(dcx.size()), &format, &size, &levels))
            << other->size();
    }
    // A page that is no PCX file.
    Bytes damaged = Encode(u"a.dcx", two, GR_FORMAT_L_8, Coord2u(4, 4), 1);
    ASSERT_EQ(1u, ImgDcxProbe(damaged.data(), static_cast<uint32_t>(damaged.size()), &format, &size, &levels));
    // Overwrites the page's first byte, the manufacturer, which the probe also checks in a plain
    // PCX file.
    damaged[ImgLoadU32(damaged.data() + 4)] = 9;
    EXPECT_EQ(0u, ImgDcxProbe(damaged.data(), static_cast<uint32_t>(damaged.size()), &format, &size, &levels));
    // Offsets out of order.
    Bytes swapped = Encode(u"a.dcx", two, GR_FORMAT_L_8, Coord2u(4, 4), 2);
    // Swaps the two 4-byte offsets, so the first entry points behind the second.
    std::swap_ranges(swapped.begin() + 4, swapped.begin() + 8, swapped.begin() + 8);
    EXPECT_EQ(0u, ImgDcxProbe(swapped.data(), static_cast<uint32_t>(swapped.size()), &format, &size, &levels));
    // The last page starting past the end of the file.
    Bytes beyond = Encode(u"a.dcx", two, GR_FORMAT_L_8, Coord2u(4, 4), 2);
    ImgStoreU32(&beyond[8], static_cast<uint32_t>(beyond.size()) + 1000);
    EXPECT_EQ(0u, ImgDcxProbe(beyond.data(), static_cast<uint32_t>(beyond.size()), &format, &size, &levels));
    ImgMemFree(two);
    ImgMemFree(bits);
}

}  // namespace
