/*
 * Checks the TIFF coder and the raw writer by encoding small float images, patching the resulting
 * bytes and probing or decoding them again. Most cases start from a file the encoder wrote, whose
 * directory sits at offset 8, and use SetEntry to change one entry at a time. Probe hands the
 * reader a heap block of exactly the file's size, which lets a memory checker notice a read past
 * the end. Pixels are compared with memcmp because the random patterns may be NaNs, which never
 * compare equal as floats.
 */
#include "Engine/Gr/Img/ImgTiff.h"

#include "Engine/Gr/Img/ImgPictureTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace ImgPictureTest;

// The caller owns the returned picture and releases it with ImgMemFree.
ImgBits Floats(Coord2u dims) {
    ImgBits bits = ImgMemAlloc(GR_FORMAT_R_32F, dims, 1, IMG_MEM_CATEGORY);
    uint32_t seed = 4;
    for (uint32_t i = 0; i < dims.x * dims.y; ++i)
        ImgStoreU32(bits[0] + 4 * i, ImgTestNext(&seed) * 7919u);  // any bit pattern, NaNs included
    return bits;
}

// The file in a block of its own size, so that a read past it is caught.
std::unique_ptr<uint8_t[]> Exact(const Bytes& f) {
    // An empty file still gives a non-null pointer, and the probe must refuse it on its length
    // alone.
    std::unique_ptr<uint8_t[]> copy(new uint8_t[f.size()]);
    if (!f.empty())
        memcpy(copy.get(), f.data(), f.size());
    return copy;
}

uint32_t Probe(const Bytes& f) {
    uint32_t format = 0, levels = 0;
    Coord2u dims;
    // The temporary block lives until the end of the full expression, so it outlasts the call.
    return ImgTiffProbe(Exact(f).get(), static_cast<uint32_t>(f.size()), &format, &dims, &levels);
}

// Sets the value of the written directory's entry for tag.
void SetEntry(Bytes* f, uint32_t tag, uint32_t value, uint32_t count = 1) {
    // Assumes the encoder's layout, with eleven entries from byte 10 on. If the tag is not found,
    // the file stays as it was.
    for (uint32_t i = 0; i < 11; ++i) {
        uint8_t* e = f->data() + 10 + 12 * i;
        if ((e[0] | e[1] << 8) == static_cast<int>(tag)) {
            ImgStoreU32(e + 4, count);
            ImgStoreU32(e + 8, value);
        }
    }
}

TEST(ImgTiff, WrittenFilesHaveTheFixedLayoutAndReadBackBitForBit) {
    const Coord2u dims(5, 3);
    ImgBits bits = Floats(dims);
    const Bytes file = Encode(u"height.tif", bits, GR_FORMAT_R_32F, dims);
    // 5 * 3 samples of 4 bytes make the 60 bytes after the header.
    ASSERT_EQ(IMG_TIFF_HEADER + 60, file.size());
    const uint8_t head[] = {'I', 'I', 42, 0, 8, 0, 0, 0, 11, 0};
    EXPECT_EQ(0, memcmp(file.data(), head, sizeof(head)));
    const uint32_t tags[10][2] = {{256, 5}, {257, 3}, {258, 32}, {259, 1}, {262, 1},
                                  {273, 146}, {277, 1}, {278, 3}, {279, 60}, {339, 3}};
    // Tag 273 holds 146, where the samples begin, and 278 holds 3, the full height, so the file is
    // a single strip.
    for (uint32_t i = 0; i < 10; ++i) {
        const uint8_t* e = file.data() + 10 + 12 * i;
        EXPECT_EQ(tags[i][0], static_cast<uint32_t>(e[0] | e[1] << 8));
        EXPECT_EQ(4, e[2]);
        EXPECT_EQ(1u, ImgLoadU32(e + 4));
        EXPECT_EQ(tags[i][1], ImgLoadU32(e + 8));
    }
    // The eleventh entry and the next-directory offset are zeros, not
    // whatever the buffer held.
    for (size_t i = 130; i < 146; ++i)
        EXPECT_EQ(0, file[i]) << i;
    ImgBits back = nullptr;
    uint32_t format = 0, levels = 0;
    Coord2u got;
    ASSERT_EQ(1u, GrImageDecode(static_cast<uint32_t>(file.size()), file.data(), &back, &format, &got, &levels,
                                IMG_MEM_CATEGORY, nullptr, TARGET_PLATFORM_WIN32, 0));
    EXPECT_EQ(GR_FORMAT_R_32F, format);
    EXPECT_EQ(dims, got);
    EXPECT_EQ(0, memcmp(bits[0], back[0], 60));
    ImgMemFree(back);
    // The encoder takes no format but the float one, and a refusal shows up here as an empty file.
    EXPECT_TRUE(Encode(u"a.tif", bits, GR_FORMAT_L_8, dims).empty());
    ImgMemFree(bits);
}

TEST(ImgTiff, SeveralStripsReadIntoTheirRows) {
    const Coord2u dims(3, 5);
    ImgBits bits = Floats(dims);
    Bytes file = Encode(u"a.tif", bits, GR_FORMAT_R_32F, dims);
    // Strips of two rows, stored last strip first after an offset array.
    const uint32_t row = 12, arrayAt = static_cast<uint32_t>(file.size());
    Bytes strips[3] = {Bytes(bits[0], bits[0] + 2 * row), Bytes(bits[0] + 2 * row, bits[0] + 4 * row),
                       Bytes(bits[0] + 4 * row, bits[0] + 5 * row)};
    file.resize(arrayAt + 12);
    // Each offset is stored before its strip is appended, while the file size is still the strip's
    // start. The array begins at 206 and ends at 218, so strip 2 lands at 218, strip 1 at 230 and
    // strip 0 at 254. A reader that assumed strips in file order would mix up the rows.
    for (int j = 2; j >= 0; --j) {
        ImgStoreU32(&file[arrayAt + 4 * static_cast<uint32_t>(j)], static_cast<uint32_t>(file.size()));
        file.insert(file.end(), strips[j].begin(), strips[j].end());
    }
    // With a count above one, the entry's value is the position of the offset array and no longer
    // that of the pixels.
    SetEntry(&file, 273, arrayAt, 3);
    SetEntry(&file, 278, 2);
    ImgBits back = nullptr;
    ASSERT_EQ(1u, GrImageDecode(static_cast<uint32_t>(file.size()), file.data(), &back, nullptr, nullptr, nullptr,
                                IMG_MEM_CATEGORY, nullptr, TARGET_PLATFORM_WIN32, 0));
    EXPECT_EQ(0, memcmp(bits[0], back[0], 5 * row));
    ImgMemFree(back);

    // The last strip's offset moved so that it ends past the file.
    ImgStoreU32(&file[arrayAt + 8], static_cast<uint32_t>(file.size() - row + 4));
    // The file has 278 bytes; the moved strip starts at 270 and its 12 bytes would end at 282.
    EXPECT_EQ(0u, Probe(file));
    ImgMemFree(bits);
}

TEST(ImgTiff, ProbeRefusesOtherSamplesCompressionAndCutFiles) {
    ImgBits bits = Floats(Coord2u(4, 4));
    const Bytes good = Encode(u"a.tif", bits, GR_FORMAT_R_32F, Coord2u(4, 4));
    ImgMemFree(bits);
    ASSERT_EQ(1u, Probe(good));
    // Each patch spoils one value of a file that is otherwise good. The file has 146 + 64 = 210
    // bytes, so a strip moved to 150 would end at 214.
    const struct {
        const char* what;
        uint32_t tag, value;
    } patches[] = {
        {"16-bit samples", 258, 16}, {"LZW", 259, 5},           {"two samples", 277, 2},
        {"integer samples", 339, 1}, {"no rows per strip", 278, 0}, {"strip past the end", 273, 150},
        {"zero width", 256, 0},
    };
    for (const auto& p : patches) {
        Bytes bad = good;
        SetEntry(&bad, p.tag, p.value);
        EXPECT_EQ(0u, Probe(bad)) << p.what;
    }
    Bytes bigEndian = good;
    bigEndian[0] = bigEndian[1] = 'M';
    EXPECT_EQ(0u, Probe(bigEndian));
    // Every shorter length must fail: below 8 bytes the header is cut, below 142 the directory,
    // and from there up to 209 the strip runs past the end.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_EQ(0u, Probe(Bytes(good.begin(), good.begin() + static_cast<long>(n)))) << n;
}

TEST(ImgTiff, TheProbeNeedsItsFiveTagsAndNoOthers) {
    ImgBits bits = Floats(Coord2u(4, 4));
    const Bytes good = Encode(u"a.tif", bits, GR_FORMAT_R_32F, Coord2u(4, 4));
    ImgMemFree(bits);
    // Each entry in turn renamed to a tag the reader does not know.
    const struct {
        // Without 259 the data is taken as uncompressed, and without 278 as one strip; 262 and 279
        // are not looked at by the reader. Without 273 the strip count stays 0, which is too few.
        uint32_t tag, accepted;
    } cases[] = {{256, 0}, {257, 0}, {258, 0}, {259, 1}, {262, 1}, {273, 0},
                 {277, 0}, {278, 1}, {279, 1}, {339, 0}};
    for (const auto& c : cases) {
        Bytes f = good;
        for (uint32_t i = 0; i < 10; ++i)
            if (ImgLoadU16(&f[10 + 12 * i]) == c.tag)
                f[10 + 12 * i + 1] = 0x7F;
        EXPECT_EQ(c.accepted, Probe(f)) << "without tag " << c.tag;
    }
    // Two strips named by one offset, or an offset array past the file.
    Bytes f = good;
    // Four rows in strips of two need two offsets, but the entry still has a count of one.
    SetEntry(&f, 278, 2);
    EXPECT_EQ(0u, Probe(f));
    // The array would start at 206 and need 8 bytes, ending at 214 in a file of 210.
    SetEntry(&f, 273, static_cast<uint32_t>(f.size()) - 4, 2);
    EXPECT_EQ(0u, Probe(f));
    // Now the array fills the last 8 bytes exactly. It overlaps the pixels, which the reader
    // accepts because it checks bounds only. The second strip, 178 + 32, also ends at 210.
    SetEntry(&f, 273, static_cast<uint32_t>(f.size()) - 8, 2);
    ImgStoreU32(&f[f.size() - 8], IMG_TIFF_HEADER);
    ImgStoreU32(&f[f.size() - 4], IMG_TIFF_HEADER + 32);
    EXPECT_EQ(1u, Probe(f));
    // A directory that runs past the file.
    Bytes cut = good;
    // The directory offset becomes 209, which leaves no room for the two-byte entry count.
    ImgStoreU32(&cut[4], static_cast<uint32_t>(cut.size()) - 1);
    EXPECT_EQ(0u, Probe(cut));
}

TEST(ImgTiff, EntriesMayComeInAnyOrderAndTheDirectoryLast) {
    const Coord2u dims(5, 3);
    ImgBits bits = Floats(dims);
    const Bytes good = Encode(u"a.tif", bits, GR_FORMAT_R_32F, dims);
    ImgMemFree(bits);
    // The ten entries reversed.
    Bytes reversed = good;
    for (uint32_t i = 0; i < 10; ++i)
        memcpy(&reversed[10 + 12 * i], &good[10 + 12 * (9 - i)], 12);
    // The pixels first, then the directory, whose last entry ends the file.
    Bytes last(good.begin(), good.begin() + 8);
    last.insert(last.end(), good.begin() + IMG_TIFF_HEADER, good.end());
    // The size is taken before the directory is appended, so it is the directory's position: 8 +
    // 60 = 68.
    ImgStoreU32(&last[4], static_cast<uint32_t>(last.size()));
    last.insert(last.end(), good.begin() + 8, good.begin() + 130);
    // The ten entries are the last 120 bytes. The strip offset has to follow the pixels, which now
    // start right after the 8-byte header.
    for (uint32_t i = 0; i < 10; ++i)
        if (ImgLoadU16(&last[last.size() - 120 + 12 * i]) == 273)
            ImgStoreU32(&last[last.size() - 120 + 12 * i + 8], 8);
    // The count sits just before the entries. Left at 11, it would claim an entry beyond the end
    // of the file.
    last[last.size() - 122] = 10;  // ten entries
    for (const Bytes* f : {&reversed, &last}) {
        uint32_t format = 0, levels = 0;
        Coord2u got;
        ASSERT_EQ(1u, ImgTiffProbe(f->data(), static_cast<uint32_t>(f->size()), &format, &got, &levels));
        EXPECT_EQ(dims, got);
        Decoded d;
        Decode(*f, &d);
        ASSERT_EQ(1u, d.ok);
        EXPECT_EQ(0, memcmp(d.bits[0], good.data() + IMG_TIFF_HEADER, 60));
    }
    // A byte less and the last entry is cut.
    last.pop_back();
    // The directory needs 68 + 2 + 120 = 190 bytes, and one is now missing.
    EXPECT_EQ(0u, Probe(last));
}

TEST(ImgTiff, SidesUpTo65536AreReadAndStripsEndWithTheImage) {
    // One row of 65536 samples, or one column.
    for (const Coord2u dims : {Coord2u(IMG_MAX_DIM, 1), Coord2u(1, IMG_MAX_DIM)}) {
        ImgBits bits = Floats(dims);
        Bytes f = Encode(u"a.tif", bits, GR_FORMAT_R_32F, dims);
        ImgMemFree(bits);
        ASSERT_FALSE(f.empty());
        EXPECT_EQ(1u, Probe(f));
        const uint32_t tag = dims.x > 1 ? 256 : 257;
        SetEntry(&f, tag, IMG_MAX_DIM + 1);
        // For the column, the rows per strip must grow with the height. Otherwise a second strip
        // would be needed and the file refused for that, leaving the side limit untested.
        if (tag == 257)
            SetEntry(&f, 278, IMG_MAX_DIM + 1);
        // Room for the one added sample, so that the strip still fits and only the side limit can
        // cause the refusal.
        f.resize(f.size() + 4, 0);
        EXPECT_EQ(0u, Probe(f)) << "a side of " << IMG_MAX_DIM + 1;
    }
    // Four rows in strips of two, the offset array ending the file: the
    // decoder reads two offsets, no third.
    const Coord2u dims(2, 4);
    ImgBits bits = Floats(dims);
    Bytes f = Encode(u"a.tif", bits, GR_FORMAT_R_32F, dims);
    const uint32_t arrayAt = static_cast<uint32_t>(f.size());
    f.resize(arrayAt + 8);
    ImgStoreU32(&f[arrayAt], IMG_TIFF_HEADER);
    // A row is 8 bytes, so the second strip starts 16 bytes after the first.
    ImgStoreU32(&f[arrayAt + 4], IMG_TIFF_HEADER + 16);
    SetEntry(&f, 273, arrayAt, 2);
    SetEntry(&f, 278, 2);
    EXPECT_EQ(1u, Probe(f));
    // The array ends the block, so reading a third offset would leave the allocation.
    std::unique_ptr<uint8_t[]> exact = Exact(f);
    ImgBits out = ImgMemAlloc(GR_FORMAT_R_32F, dims, 1, IMG_MEM_CATEGORY);
    ASSERT_EQ(1u, ImgTiffDecode(exact.get(), static_cast<uint32_t>(f.size()), GR_FORMAT_R_32F, dims, 1,
                                TARGET_PLATFORM_WIN32, out));
    EXPECT_EQ(0, memcmp(bits[0], out[0], 32));
    // An array one entry short of the strips.
    EXPECT_EQ(0u, Probe(Bytes(f.begin(), f.end() - 1)));
    ImgMemFree(out);
    ImgMemFree(bits);
}

TEST(ImgTiff, TheCodersCheckWhatTheyAreGiven) {
    const Coord2u dims(2, 2);
    ImgBits bits = Floats(dims);
    const Bytes file = Encode(u"a.tif", bits, GR_FORMAT_R_32F, dims);
    const uint32_t size = static_cast<uint32_t>(file.size());
    ImgBits out = ImgMemAlloc(GR_FORMAT_R_32F, dims, 1, IMG_MEM_CATEGORY);
    EXPECT_EQ(1u, ImgTiffDecode(file.data(), size, GR_FORMAT_R_32F, dims, 1, TARGET_PLATFORM_WIN32, out));
    // A 1 by 4 image has the same 16 bytes as 2 by 2, so this shows that the sides are compared
    // and not just the size.
    EXPECT_EQ(0u, ImgTiffDecode(file.data(), size, GR_FORMAT_R_32F, Coord2u(1, 4), 1, TARGET_PLATFORM_WIN32, out));
    EXPECT_EQ(0u, ImgTiffDecode(file.data(), size - 1, GR_FORMAT_R_32F, dims, 1, TARGET_PLATFORM_WIN32, out));
    // EXPECT_DEATH runs the call in a child process, so the test goes on after the assertion
    // fires.
    EXPECT_DEATH(ImgTiffDecode(file.data(), size, GR_FORMAT_R_32F, dims, 2, TARGET_PLATFORM_WIN32, out),
                 "levels == 1 && format == GR_FORMAT_R_32F");
    EXPECT_DEATH(ImgTiffDecode(file.data(), size, GR_FORMAT_L_8, dims, 1, TARGET_PLATFORM_WIN32, out),
                 "levels == 1 && format == GR_FORMAT_R_32F");
    EXPECT_DEATH(ImgTiffDecode(file.data(), size, GR_FORMAT_R_32F, dims, 1, 3, out),
                 "platform == TARGET_PLATFORM_WIN32");
    ImgByteArray encoded;
    // The encoder returns 0 for a second level, where the decoder above asserts.
    EXPECT_EQ(0u, ImgTiffEncode(bits, GR_FORMAT_R_32F, dims, 2, &encoded, TARGET_PLATFORM_WIN32, 0));
    EXPECT_DEATH(ImgTiffEncode(bits, GR_FORMAT_R_32F, dims, 1, &encoded, 2, 0), "platform == TARGET_PLATFORM_WIN32");
    EXPECT_DEATH(ImgRawEncode(bits, GR_FORMAT_R_32F, dims, 1, &encoded, 5, 0), "platform == TARGET_PLATFORM_WIN32");
    // The raw writer replaces what the buffer held.
    encoded.AddArray(file.data(), 7);
    // The count must be the 2 * 2 * 4 = 16 bytes of the level, not 7 + 16 = 23.
    ASSERT_EQ(1u, ImgRawEncode(bits, GR_FORMAT_R_32F, dims, 1, &encoded, TARGET_PLATFORM_WIN32, 0));
    EXPECT_EQ(16u, encoded.Count());
    EXPECT_EQ(0, memcmp(encoded.Ptr(), bits[0], 16));
    ImgMemFree(out);
    ImgMemFree(bits);
}

TEST(ImgTiff, RawFilesHoldTheLevelBytesOnly) {
    // Three bytes per pixel and an odd width: 3 * 2 * 3 = 18 bytes, so padding at the row ends
    // would show up in the comparison.
    ImgBits bits = ImgMemAlloc(GR_FORMAT_RGB_888, Coord2u(3, 2), 1, IMG_MEM_CATEGORY);
    for (uint32_t i = 0; i < 18; ++i)
        bits[0][i] = static_cast<uint8_t>(i + 1);
    const Bytes raw = Encode(u"dump.raw", bits, GR_FORMAT_RGB_888, Coord2u(3, 2));
    EXPECT_EQ(Bytes(bits[0], bits[0] + 18), raw);
    // A paletted format and a second level are each refused, which leaves the file empty.
    EXPECT_TRUE(Encode(u"dump.raw", bits, GR_FORMAT_P_8, Coord2u(3, 2)).empty());
    EXPECT_TRUE(Encode(u"dump.raw", bits, GR_FORMAT_RGB_888, Coord2u(3, 2), 2).empty());
    ImgMemFree(bits);
}

}  // namespace
