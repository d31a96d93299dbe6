#pragma once
// What the picture file tests share: a decoded image that frees itself, the
// decode and encode of files in memory, and random levels.

#include "Engine/Gr/Img/ImgDecode.h"
#include "Engine/Gr/Img/ImgTestSupport.h"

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

}  // namespace ImgPictureTest
