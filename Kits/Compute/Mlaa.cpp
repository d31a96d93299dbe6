/*
 * Smooths stair-stepped edges in two stages. MlaaColorDifferences copies the picture with marks in
 * its top bits, then Mlaa hands pairs of lines to MlaaLine, which turns runs of marks into blend
 * weights. Blending reads only the marked copy and writes to a second image, which must already
 * hold the picture because pixels of zero weight are not written. Covering every line in both
 * directions takes four Mlaa calls: evenOdd 0 and 1, for each of the two marks.
 */
#include "Kits/Compute/Mlaa.h"

#include <cmath>

namespace {

// The mask keeps the top bit of red and blue and the top two of green, so small colour steps leave
// no mark: 0x3F3F3F masks to 0 and equals black.
uint32_t Marks(const uint32_t* row, const uint32_t* below, uint32_t x, uint32_t width) {
    const uint32_t p = row[x] & MLAA_COMPARE_MASK;
    const uint32_t right = (x + 1 < width ? row[x + 1] : row[x]) & MLAA_COMPARE_MASK;
    const uint32_t down = below[x] & MLAA_COMPARE_MASK;
    return (p != right ? MLAA_RIGHT_DIFFERS : 0) | (p != down ? MLAA_BELOW_DIFFERS : 0);
}

// a blended toward b by w (0..1), channel by channel.
uint32_t Blend(uint32_t a, uint32_t b, float w) {
    // Bits 24 to 31 stay 0, which drops the marks from blended pixels. White toward black by
    // 0.0625 gives 239.06 per channel, stored as 239.
    uint32_t out = 0;
    for (uint32_t shift = 0; shift < 24; shift += 8) {
        const float ca = static_cast<float>((a >> shift) & 0xFF);
        const float cb = static_cast<float>((b >> shift) & 0xFF);
        const uint32_t c = static_cast<uint32_t>(std::lround(ca + (cb - ca) * w));
        out |= (c > 255 ? 255 : c) << shift;
    }
    return out;
}

}  // namespace

void MlaaColorDifferences(uint32_t width, uint32_t height, uint32_t pitch, const uint32_t* source, uint32_t* dest) {
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t* row = source + static_cast<size_t>(y) * pitch;
        // The last row stands in for its own neighbour, so nothing is read past the image and no
        // below mark appears there. The pitch counts pixels, not bytes.
        const uint32_t* below = y + 1 < height ? row + pitch : row;
        for (uint32_t x = 0; x < width; ++x)
            dest[static_cast<size_t>(y) * pitch + x] = (row[x] & 0xFFFFFF) | Marks(row, below, x, width);
    }
}

void MlaaVisualizeColorDifferences(uint32_t width, uint32_t height, uint32_t pitch, const uint32_t* source,
                                   uint32_t* dest) {
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t* row = source + static_cast<size_t>(y) * pitch;
        const uint32_t* below = y + 1 < height ? row + pitch : row;
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t marks = Marks(row, below, x, width);
            uint32_t out = row[x];
            if (marks == (MLAA_RIGHT_DIFFERS | MLAA_BELOW_DIFFERS))
                out = 0x000000FF;
            else if (marks == MLAA_RIGHT_DIFFERS)
                out = 0x0000FF00;
            else if (marks == MLAA_BELOW_DIFFERS)
                out = 0x00FF0000;
            dest[static_cast<size_t>(y) * pitch + x] = out;
        }
    }
}

void MlaaLine(uint32_t thread, const uint32_t* fb0, uint32_t* fbi, uint32_t stepx, uint32_t stepy, uint32_t resx,
              uint32_t resy, uint32_t fc, uint32_t evenOdd) {
    const uint32_t line = 2 * thread + evenOdd;
    // The last line has no next line to blend with.
    if (line + 1 >= resy)
        return;
    const uint32_t cross = fc == MLAA_BELOW_DIFFERS ? MLAA_RIGHT_DIFFERS : MLAA_BELOW_DIFFERS;
    const size_t base = static_cast<size_t>(line) * stepy;
    // next is 0 for this line and 1 for the following one. Swapping stepx and stepy makes the
    // lines columns, so one routine serves both directions.
    auto at = [&](uint32_t x, uint32_t next) { return base + static_cast<size_t>(next) * stepy + static_cast<size_t>(x) * stepx; };
    // The height at an end between x and x + 1: +0.5 when the crossing
    // edge lies in this line, -0.5 when in the next, 0 when neither.
    auto endHeight = [&](uint32_t x) -> float {
        if (fb0[at(x, 0)] & cross)
            return 0.5f;
        if (fb0[at(x, 1)] & cross)
            return -0.5f;
        return 0.0f;
    };
    uint32_t x = 0;
    while (x < resx) {
        if (!(fb0[at(x, 0)] & fc)) {
            ++x;
            continue;
        }
        const uint32_t start = x;
        while (x < resx && (fb0[at(x, 0)] & fc))
            ++x;
        const uint32_t end = x;
        // The left corner's mark sits on the pixel before the run, since a mark describes the
        // border after its pixel. A run starting at 0 has no such pixel and counts as flat.
        const float left = start > 0 ? endHeight(start - 1) : 0.0f;
        const float right = endHeight(end - 1);
        const float length = static_cast<float>(end - start);
        // U shapes (both ends the same way) meet the edge at the middle;
        // L and Z shapes run one line from end to end.
        const bool u = left != 0.0f && left == right;
        for (uint32_t i = start; i < end; ++i) {
            const float centre = static_cast<float>(i - start) + 0.5f;
            float h;
            if (u) {
                const float half = length / 2;
                h = centre < half ? left * (1 - centre / half) : right * (centre - half) / half;
            } else {
                // For a Z of length 4 from 0.5 to -0.5, h is 0.375, 0.125, -0.125, -0.375: the
                // first two pixels change in this line, the last two in the next.
                h = left + (right - left) * (centre / length);
            }
            const uint32_t here = fb0[at(i, 0)] & 0xFFFFFF;
            const uint32_t next = fb0[at(i, 1)] & 0xFFFFFF;
            if (h > 0.0f)
                fbi[at(i, 0)] = Blend(here, next, h);
            else if (h < 0.0f)
                fbi[at(i, 1)] = Blend(next, here, -h);
        }
    }
}

void Mlaa(uint32_t width, uint32_t height, const uint32_t* fb0, uint32_t* fbi, uint32_t stepx, uint32_t stepy,
          uint32_t resx, uint32_t resy, uint32_t fc, uint32_t evenOdd) {
    (void)width, (void)height;
    for (uint32_t thread = 0; 2 * thread + evenOdd < resy; ++thread)
        MlaaLine(thread, fb0, fbi, stepx, stepy, resx, resy, fc, evenOdd);
}
