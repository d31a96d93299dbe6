#pragma once
// DXT1 blocks of the dialogs' pictures: 8 bytes per 4 x 4 texels, two 5:6:5
// colours and 2-bit indices row by row, lowest bits first. Colours above
// the second give four opaque colours; otherwise three and transparency.
// Header only, so that the picture tool shares it without the dialogs.

#include "Core/Basics/Color.h"

#include <cstdint>

namespace DlgDxt1 {

inline ColorBgra Expand565(uint16_t c) {
    const uint8_t r = static_cast<uint8_t>((c >> 11) & 31);
    const uint8_t g = static_cast<uint8_t>((c >> 5) & 63);
    const uint8_t b = static_cast<uint8_t>(c & 31);
    return ColorBgra{static_cast<uint8_t>(b << 3 | b >> 2), static_cast<uint8_t>(g << 2 | g >> 4),
                     static_cast<uint8_t>(r << 3 | r >> 2), 255};
}

inline uint16_t Pack565(ColorBgra c) {
    return static_cast<uint16_t>((c.r * 31 + 127) / 255 << 11 | (c.g * 63 + 127) / 255 << 5 | (c.b * 31 + 127) / 255);
}

inline ColorBgra Mix(ColorBgra a, ColorBgra b, uint32_t wa, uint32_t wb) {
    const uint32_t n = wa + wb;
    return ColorBgra{static_cast<uint8_t>((a.b * wa + b.b * wb + n / 2) / n),
                     static_cast<uint8_t>((a.g * wa + b.g * wb + n / 2) / n),
                     static_cast<uint8_t>((a.r * wa + b.r * wb + n / 2) / n), 255};
}

// The four colours of a block's two words.
inline void Palette(uint16_t w0, uint16_t w1, ColorBgra c[4]) {
    c[0] = Expand565(w0);
    c[1] = Expand565(w1);
    if (w0 > w1) {
        c[2] = Mix(c[0], c[1], 2, 1);
        c[3] = Mix(c[0], c[1], 1, 2);
    } else {
        c[2] = Mix(c[0], c[1], 1, 1);
        c[3] = ColorBgra{0, 0, 0, 0};
    }
}

inline void Decode(const uint8_t block[8], ColorBgra texels[16]) {
    ColorBgra c[4];
    Palette(static_cast<uint16_t>(block[0] | block[1] << 8), static_cast<uint16_t>(block[2] | block[3] << 8), c);
    const uint32_t indices = uint32_t(block[4]) | uint32_t(block[5]) << 8 | uint32_t(block[6]) << 16 |
                             uint32_t(block[7]) << 24;
    for (uint32_t i = 0; i < 16; ++i)
        texels[i] = c[(indices >> (2 * i)) & 3];
}

inline uint32_t Distance(ColorBgra a, ColorBgra b) {
    const int32_t db = a.b - b.b, dg = a.g - b.g, dr = a.r - b.r;
    return static_cast<uint32_t>(db * db * 1 + dg * dg * 2 + dr * dr * 1);
}

// Texels of alpha below 128 become transparent; the others take the
// nearest colour between the two texels farthest apart.
inline void Encode(const ColorBgra texels[16], uint8_t block[8]) {
    bool transparent = false;
    int32_t first = -1, second = -1;
    uint32_t farthest = 0;
    for (int32_t i = 0; i < 16; ++i) {
        if (texels[i].a < 128) {
            transparent = true;
            continue;
        }
        if (first < 0)
            first = second = i;
        for (int32_t j = 0; j < i; ++j) {
            if (texels[j].a >= 128 && Distance(texels[i], texels[j]) > farthest) {
                farthest = Distance(texels[i], texels[j]);
                first = j;
                second = i;
            }
        }
    }
    uint16_t w0 = first < 0 ? 0 : Pack565(texels[first]);
    uint16_t w1 = second < 0 ? 0 : Pack565(texels[second]);
    // Four opaque colours need the first word above the second; three and
    // transparency need it not above.
    if ((w0 < w1) != transparent && w0 != w1) {
        const uint16_t t = w0;
        w0 = w1;
        w1 = t;
    }
    ColorBgra palette[4];
    Palette(w0, w1, palette);
    const uint32_t usable = w0 > w1 ? 4 : 3;
    uint32_t indices = 0;
    for (uint32_t i = 0; i < 16; ++i) {
        uint32_t best = 3;
        if (texels[i].a >= 128) {
            best = 0;
            for (uint32_t k = 1; k < usable; ++k) {
                if (Distance(texels[i], palette[k]) < Distance(texels[i], palette[best]))
                    best = k;
            }
        }
        indices |= best << (2 * i);
    }
    block[0] = static_cast<uint8_t>(w0);
    block[1] = static_cast<uint8_t>(w0 >> 8);
    block[2] = static_cast<uint8_t>(w1);
    block[3] = static_cast<uint8_t>(w1 >> 8);
    for (uint32_t i = 0; i < 4; ++i)
        block[4 + i] = static_cast<uint8_t>(indices >> (8 * i));
}

}  // namespace DlgDxt1
