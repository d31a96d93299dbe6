#pragma once
// What the image-file fuzz targets share: set-up, the decode of one input
// through the whole-buffer entry and through small windows, and the checks
// of what came back.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Services/JobManager/JobManager.h"

#include <string>
#include <vector>

// The largest image block the readers get: a picture, a volume's slices or
// a cube's faces beyond it are refused by the image memory itself.
constexpr uint64_t IMG_FUZZ_BLOCK_BYTES = 64u << 20;

inline void ImgFuzzInit() {
    ImgShrinkRegisterAll();
    ImgMemSetBlockLimit(IMG_FUZZ_BLOCK_BYTES);
    JmStartup(nullptr);
}

// A decoded image is a block of its layout.
inline void ImgFuzzDecodeWhole(const uint8_t* data, size_t size, uint32_t flags) {
    ImgBits bits = nullptr;
    uint32_t format = GR_FORMATS, levels = 0, imageFlags = 0;
    Coord2u dims;
    if (GrImageDecode(static_cast<uint32_t>(size), data, &bits, &format, &dims, &levels, IMG_MEM_CATEGORY, &imageFlags,
                      TARGET_PLATFORM_WIN32, flags)) {
        FUZZ_CHECK(bits && format < GR_FORMATS && levels >= 1);
        FUZZ_CHECK(levels <= ImgMemCountLevels(bits));
        FUZZ_CHECK(ImgMemValidate(bits, format, dims, ImgMemCountLevels(bits)));
    } else {
        FUZZ_CHECK(!bits);
    }
    ImgMemFree(bits);
}

// The same bytes in windows of `window` bytes; every result in range.
inline void ImgFuzzDecodeWindows(const uint8_t* data, size_t size, uint32_t window) {
    if (!size)
        return;
    ImgDecoder decoder;
    decoder.in = nullptr;
    decoder.inAvail = 0;
    decoder.fileSize = static_cast<uint32_t>(size);
    decoder.platform = TARGET_PLATFORM_WIN32;
    ImgDecodeInit(&decoder);
    ImgBits block = nullptr;
    ImgBits* slices = nullptr;
    // Cube faces, and slices of formats that have no slice blocks: one
    // block, read once per face or slice.
    std::vector<ImgBits> faces;
    size_t fed = 0;
    for (uint32_t calls = 0; calls < 1000000; ++calls) {
        if (!decoder.inAvail && fed < size) {
            decoder.in = data + fed;
            decoder.inAvail = static_cast<uint32_t>(size - fed < window ? size - fed : window);
            fed += decoder.inAvail;
        }
        const uint32_t result = ImgDecodeProcess(&decoder);
        FUZZ_CHECK(result <= IMG_DECODE_ERROR);
        if (result == IMG_DECODE_NEED_INPUT && fed >= size && !decoder.inAvail)
            break;
        if (result == IMG_DECODE_DONE || result == IMG_DECODE_ERROR)
            break;
        if (result == IMG_DECODE_NEED_OUTPUT) {
            FUZZ_CHECK(decoder.format < GR_FORMATS);
            const bool sliced = decoder.type == IMG_TYPE_SLICES;
            if (sliced && !(ImgFmtClassify(decoder.format) & (IMG_FMT_PALETTED | IMG_FMT_COMPRESSED))) {
                // A block per slice, as a volume texture is read.
                slices = ImgMemAllocSlices(decoder.format, decoder.dims, decoder.depth, 0, IMG_MEM_CATEGORY);
                if (!slices)
                    break;
                if (!decoder.levels || decoder.levels > ImgMemCountLevels(slices[0]))
                    decoder.levels = ImgMemCountLevels(slices[0]);
                decoder.bits = slices;
                continue;
            }
            // Paletted images come as their indices, in a plain block.
            block = ImgMemAlloc(decoder.format, decoder.dims, 0, IMG_MEM_CATEGORY);
            if (!block)
                break;
            if (!decoder.levels || decoder.levels > ImgMemCountLevels(block))
                decoder.levels = ImgMemCountLevels(block);
            if (decoder.type == IMG_TYPE_CUBE || sliced) {
                const uint32_t count = sliced ? decoder.depth : 6;
                // No more than the slice blocks would take.
                if (!count || static_cast<uint64_t>(count) * ImgCalcFmtLevelSize(decoder.format, decoder.dims, 0) >
                                  IMG_FUZZ_BLOCK_BYTES)
                    break;
                faces.assign(count, block);
                decoder.bits = faces.data();
            } else {
                decoder.bits = block;
            }
        }
    }
    ImgDecodeDestroy(&decoder);
    ImgMemFree(block);
    ImgMemFree(slices);
}

inline void ImgFuzzOne(const uint8_t* data, size_t size) {
    const uint32_t flags[] = {0, IMG_DECODE_FLAG_LIMIT_LEVELS | IMG_DECODE_FLAG_HALVE, IMG_DECODE_FLAG_BUILD_MIPS,
                              IMG_DECODE_FLAG_HALVE};
    ImgFuzzDecodeWhole(data, size, flags[size % 4]);
    ImgFuzzDecodeWindows(data, size, 1 + static_cast<uint32_t>(size % 13));
}

inline FuzzBytes ImgFuzzBytes(const ImgByteArray& out) {
    return FuzzBytes(out.Ptr(), out.Ptr() + out.Count());
}

// A chain of level patterns.
inline ImgBits ImgFuzzPattern(uint32_t format, Coord2u dims, uint32_t seed) {
    ImgBits bits = ImgMemAlloc(format, dims, 0, IMG_MEM_CATEGORY);
    for (uint32_t n = 0; n < ImgMemCountLevels(bits); ++n) {
        const uint32_t size = static_cast<uint32_t>(ImgCalcFmtLevelSize(format, dims, n));
        for (uint32_t i = 0; i < size; ++i) {
            seed = seed * 1664525u + 1013904223u;
            bits[n][i] = (i / 16) % 3 ? static_cast<uint8_t>(seed >> 24) : 0xFF;
        }
    }
    return bits;
}
