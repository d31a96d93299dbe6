/*
 * Turns each height level into the normal level of the same index, working from that level's own
 * heights rather than from a finer normal level. ImgNormalMapBuild checks the arguments and passes
 * the levels one by one to BuildLevel, which filters, normalizes and packs each pixel.
 */
#include "Engine/Gr/Img/ImgNormalMap.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/Vector.h"
#include "Core/Platform/Common/Error.h"

namespace {

// The horizontal derivative, rows y - 2 .. y + 2, columns x - 2 .. x + 2;
// the vertical one is its transpose.
constexpr int32_t KERNEL_X[5][5] = {
    {-1, -2, 0, 2, 1}, {-2, -3, 0, 3, 2}, {-3, -4, 0, 4, 3}, {-2, -3, 0, 3, 2}, {-1, -2, 0, 2, 1},
};
// The absolute values of the kernel's taps add up to 46, 23 on each side, so a gradient of 8-bit
// heights stays within 127.5 either way.
constexpr float KERNEL_SCALE = 1.0f / 46.0f;
constexpr float NORMALIZE_EPSILON = 0.000001f;

// Rows must be tightly packed in both images, and w and h must be powers of two for the masks to
// wrap. At w = 8, column 0 with i = -2 becomes 0xFFFFFFFE & 7 = 6. For a side of 1 every tap reads
// the same texel and the derivative along it cancels out.
void BuildLevel(const uint8_t* heights, uint8_t* out, uint32_t w, uint32_t h, float scale) {
    const uint32_t maskX = w - 1, maskY = h - 1;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x, out += 4) {
            float gx = 0.0f, gy = 0.0f;
            for (int32_t j = -2; j <= 2; ++j) {
                const uint8_t* row = heights + ((y + static_cast<uint32_t>(j)) & maskY) * w;
                for (int32_t i = -2; i <= 2; ++i) {
                    const float height = row[(x + static_cast<uint32_t>(i)) & maskX];
                    gx += static_cast<float>(KERNEL_X[j + 2][i + 2]) * height * KERNEL_SCALE;
                    gy += static_cast<float>(KERNEL_X[i + 2][j + 2]) * height * KERNEL_SCALE;
                }
            }
            Vec3 n = {scale * gx, scale * gy, 1.0f};
            MathNormalize(&n, NORMALIZE_EPSILON);
            // Bytes are stored blue, green, red, alpha, so z comes first and x third. The range -1
            // .. 1 maps to 0 .. 255, rounded down: a flat normal gives 255, 127, 127.
            out[0] = static_cast<uint8_t>(MathFloorToUnsigned((n.z + 1.0f) * 127.5f));
            out[1] = static_cast<uint8_t>(MathFloorToUnsigned((n.y + 1.0f) * 127.5f));
            out[2] = static_cast<uint8_t>(MathFloorToUnsigned((n.x + 1.0f) * 127.5f));
            out[3] = 255;
        }
}

}  // namespace

void ImgNormalMapBuild(const ImgBits source, ImgBits dest, uint32_t srcFormat, uint32_t destFormat, Coord2u dims,
                       uint32_t levels, float scale) {
    ASSERTMSG(srcFormat == GR_FORMAT_L_8, "srcFormat == GR_FORMAT_L_8");
    ASSERTMSG(destFormat == GR_FORMAT_ARGB_8888 || destFormat == GR_FORMAT_XRGB_8888,
              "destFormat == GR_FORMAT_ARGB_8888 || destFormat == GR_FORMAT_XRGB_8888");
    ASSERTMSG(source && dest && levels, "source && dest && levels");
    ASSERTMSG(MathIsPow2(dims.x) && MathIsPow2(dims.y), "MathIsPow2(dims.x) && MathIsPow2(dims.y)");
    if (!source || !dest || !MathIsPow2(dims.x) || !MathIsPow2(dims.y))
        return;
    for (uint32_t n = 0; n < levels; ++n) {
        const Coord2u size = ImgLevelDims(dims, n);
        BuildLevel(source[n], dest[n], size.x, size.y, scale);
    }
}
