#pragma once
// What the picture file tests share: a decoded image that frees itself, the
// decode and encode of files in memory, and random levels.

#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgTestSupport.h"

#include <algorithm>
#include <vector>

namespace ImgPictureTest {

using Bytes = std::vector<uint8_t>;

struct Decoded {
    uint32_t ok = 0;
    ImgBits bits = nullptr;
    uint32_t format = 0, levels = 0;
    Coord2u dims;
    ~Decoded() { ImgMemFree(bits); }
    Bytes Level0() const { return Bytes(bits[0], bits[0] + ImgCalcFmtLevelSize(format, dims, 0)); }
};

inline void Decode(const Bytes& file, Decoded* d) {
    d->ok = GrImageDecode(static_cast<uint32_t>(file.size()), file.data(), &d->bits, &d->format, &d->dims, &d->levels,
                          IMG_MEM_CATEGORY, nullptr, TARGET_PLATFORM_WIN32, 0);
}

// Empty when the writer of the name's type refuses the image.
inline Bytes Encode(const wchar* name, const ImgBits bits, uint32_t format, Coord2u dims, uint32_t levels = 1,
                    int32_t platform = TARGET_PLATFORM_WIN32) {
    ImgByteArray out;
    if (!GrImageEncodeByExtension(name, &out, bits, format, dims, levels, platform, 0))
        return {};
    return Bytes(out.Ptr(), out.Ptr() + out.Count());
}

inline ImgBits Random(uint32_t format, Coord2u dims, uint32_t seed) {
    ImgBits bits = ImgMemAlloc(format, dims, 1, IMG_MEM_CATEGORY);
    const uint32_t size = static_cast<uint32_t>(ImgCalcFmtLevelSize(format, dims, 0));
    for (uint32_t i = 0; i < size; ++i)
        bits[0][i] = static_cast<uint8_t>(ImgTestNext(&seed));
    return bits;
}

// Feeds the file to ImgDecodeProcess `window` bytes per call and allocates
// the output (*out, the caller's to free) when asked. Every result in order,
// NEED_INPUT too; the last is NEED_INPUT when the file ran out. With header,
// the decoder's fields as they were when the output was asked for.
inline std::vector<uint32_t> StreamDecode(const Bytes& file, uint32_t window, ImgBits* out,
                                          ImgDecoder* header = nullptr) {
    ImgDecoder decoder;
    decoder.in = nullptr;
    decoder.inAvail = 0;
    decoder.fileSize = static_cast<uint32_t>(file.size());
    decoder.platform = TARGET_PLATFORM_WIN32;
    ImgDecodeInit(&decoder);
    std::vector<uint32_t> results;
    size_t fed = 0;
    *out = nullptr;
    for (int guard = 0; guard < 100000; ++guard) {
        if (!decoder.inAvail && fed < file.size()) {
            decoder.in = file.data() + fed;
            decoder.inAvail = static_cast<uint32_t>(std::min<size_t>(window, file.size() - fed));
            fed += decoder.inAvail;
        }
        const uint32_t r = ImgDecodeProcess(&decoder);
        results.push_back(r);
        if (r == IMG_DECODE_NEED_INPUT && fed >= file.size() && !decoder.inAvail)
            break;
        if (r == IMG_DECODE_NEED_OUTPUT) {
            if (header)
                *header = decoder;
            *out = ImgMemAlloc(decoder.format, decoder.dims, decoder.levels, IMG_MEM_CATEGORY);
            decoder.bits = *out;
        }
        if (r == IMG_DECODE_DONE || r == IMG_DECODE_ERROR)
            break;
    }
    ImgDecodeDestroy(&decoder);
    return results;
}

}  // namespace ImgPictureTest
