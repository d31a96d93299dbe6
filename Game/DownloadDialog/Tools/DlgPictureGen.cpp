// vl_dlg_picture_gen <folder> [<preview folder>]: draws the download
// dialogs' four pictures and writes them as picture records (Background.pic,
// Logo.pic, Band.pic, Folder.pic: u32 width, u32 height, u32 compressed
// size, the compressed DXT1 blocks, u32 decompressed size, little-endian);
// with a preview folder also each picture as the dialogs decode it, as PNG.
//
// The dialogs are 512 x 360. The background is a dusk landscape over the
// top 172 rows and transparent below, where the dialog's own pattern shows
// under the texts, except for a slate plate under the logo whose greys lie
// within the logo glint's range. The logo is a silver outline over nothing,
// so that the glint shows through it.

#include "Game/DownloadDialog/DlgDxt1.h"
#include "Kits/Image/ImageCodec.h"
#include "Services/Compress/CmpCompress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// An image stored row by row from the top. Each texel starts with alpha 0, so whatever a drawing
// function leaves untouched stays transparent. At checks no bounds.
struct Canvas {
    uint32_t width;
    uint32_t height;
    std::vector<ColorBgra> texels;
    Canvas(uint32_t w, uint32_t h) : width(w), height(h), texels(size_t(w) * h, ColorBgra{0, 0, 0, 0}) {}
    ColorBgra& At(uint32_t x, uint32_t y) { return texels[size_t(y) * width + x]; }
};

// Adding a half makes the cast round to nearest: 99.6 becomes 100.1 and then 100. Values outside 0
// to 255 end at the nearer limit.
uint8_t Clamp(double v) {
    return static_cast<uint8_t>(std::clamp(v + 0.5, 0.0, 255.0));
}

ColorBgra Rgb(double r, double g, double b) {
    return ColorBgra{Clamp(b), Clamp(g), Clamp(r), 255};
}

// Clamping t lets callers pass a ratio that runs past either end. The result is opaque whatever
// the alphas of a and b.
ColorBgra Lerp(ColorBgra a, ColorBgra b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return ColorBgra{Clamp(a.b + (b.b - a.b) * t), Clamp(a.g + (b.g - a.g) * t), Clamp(a.r + (b.r - a.r) * t), 255};
}

constexpr uint32_t ART_ROWS = 172;

// Paints in layers, later ones covering earlier ones: sky with glow, far hills, near hills, stars,
// the closing rule and last the logo's plate.
Canvas Background() {
    Canvas c(512, 360);
    const ColorBgra zenith = Rgb(24, 28, 66), horizon = Rgb(214, 126, 70), farHill = Rgb(70, 46, 78),
                    nearHill = Rgb(26, 20, 36);
    // A fixed seed gives the same stars on every run. The generator relies on 32-bit wrap-around
    // and returns 15 of the upper bits, 0 to 32767.
    uint32_t seed = 0x5EED;
    auto random = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7FFF;
    };
    for (uint32_t y = 0; y < ART_ROWS; ++y) {
        for (uint32_t x = 0; x < c.width; ++x) {
            // From row 130 down the ratio is 1 or more, and Lerp holds it at the horizon colour.
            ColorBgra sky = Lerp(zenith, horizon, std::pow(y / 130.0, 1.6));
            const double dx = x - 372.0, dy = y - 112.0;
            // A bell-shaped glow around (372, 112). At 38 pixels from the centre it is exp(-0.5),
            // about 0.61, and the sky is blended 0.55 of the way to the light colour.
            const double glow = std::exp(-(dx * dx + dy * dy) / (2 * 38.0 * 38.0));
            sky = Lerp(sky, Rgb(255, 228, 168), glow * 0.9);
            const double far = 104 + 16 * std::sin(x * 0.019 + 1.0) + 8 * std::sin(x * 0.051 + 0.3);
            const double near = 132 + 13 * std::sin(x * 0.015 + 2.2) + 5 * std::sin(x * 0.067);
            ColorBgra pixel = sky;
            // A little sky shows through the far hills as haze: a quarter at the ridge, about 0.09
            // ten rows below it. The near hills are tested afterwards, so they cover the far ones.
            if (y >= far)
                pixel = Lerp(farHill, sky, 0.25 * std::exp(-(y - far) / 10.0));
            if (y >= near)
                pixel = Lerp(nearHill, Rgb(12, 10, 18), (y - near) / 40.0);
            c.At(x, y) = pixel;
        }
    }
    // Stars stay in rows 0 to 69. The far ridge never rises above row 80 (104 - 16 - 8), so they
    // fall on sky only. They fade from full strength at the top to about 0.14 in row 69.
    for (int i = 0; i < 70; ++i) {
        const uint32_t x = random() % 512, y = random() % 70;
        const double fade = 1.0 - y / 80.0;
        c.At(x, y) = Lerp(c.At(x, y), Rgb(240, 236, 255), fade);
    }
    // A gold rule closes the picture.
    for (uint32_t x = 0; x < c.width; ++x) {
        for (uint32_t y = ART_ROWS - 4; y < ART_ROWS - 2; ++y)
            c.At(x, y) = Rgb(212, 168, 84);
        for (uint32_t y = ART_ROWS - 2; y < ART_ROWS; ++y)
            c.At(x, y) = Rgb(40, 30, 24);
    }
    // The logo's plate, a slate badge with rounded top corners and an
    // engraved diamond: its face in neutral greys from 78 to 100.
    const double left = 412, right = 500, top = 288, radius = 10;
    for (uint32_t y = 288; y < 360; ++y) {
        for (uint32_t x = 412; x < 500; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // Only the top corners are rounded: cx is held between 422 and 490 and cy at 298 or
            // lower down the picture. Below that cy equals py, so the plate runs straight off the
            // bottom edge.
            const double cx = std::clamp(px, left + radius, right - radius);
            const double cy = std::max(py, top + radius);
            const double inside = radius - std::hypot(px - cx, py - cy);  // distance to the edge
            if (inside < 0)
                continue;
            // Falls from 100 in row 288 to 78 in row 359, 71 rows further down.
            const double v = 100 - 22.0 * (y - 288) / 71.0;
            // Zero on the diamond's outline and growing to both sides, scaled by 30 so that it is
            // in pixels along the vertical axis. At (455, 351) the sum is 27 / 30 = 0.9, which
            // gives 0.
            const double diamond = std::fabs(std::fabs(px - 455) / 36 + std::fabs(py - 324) / 30 - 0.9) * 30;
            ColorBgra pixel = Rgb(v, v, v);
            if (inside < 2)
                pixel = Rgb(136, 136, 140);
            else if (inside < 3)
                pixel = Rgb(52, 52, 56);
            else if (diamond < 1.0)
                pixel = Rgb(60, 60, 64);
            c.At(x, y) = pixel;
        }
    }
    return c;
}

// Distance from (px, py) to the segment (ax, ay)-(bx, by).
double SegmentDistance(double px, double py, double ax, double ay, double bx, double by) {
    const double vx = bx - ax, vy = by - ay;
    // Without the clamp this would measure to the endless line; with it, strokes get round ends.
    // The two ends must differ, or the division is zero by zero.
    const double t = std::clamp(((px - ax) * vx + (py - ay) * vy) / (vx * vx + vy * vy), 0.0, 1.0);
    const double dx = px - (ax + t * vx), dy = py - (ay + t * vy);
    return std::sqrt(dx * dx + dy * dy);
}

Canvas Logo() {
    Canvas c(80, 64);
    const ColorBgra silver = Rgb(222, 226, 232), shade = Rgb(150, 156, 168), dark = Rgb(34, 34, 40);
    for (uint32_t y = 0; y < c.height; ++y) {
        for (uint32_t x = 0; x < c.width; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // A diamond ring.
            const double diamond = std::fabs(px - 40) / 36 + std::fabs(py - 32) / 30;
            const double ring = std::fabs(diamond - 0.9) * 30;
            // The V, two strokes meeting low in the middle.
            const double v = std::min(SegmentDistance(px, py, 22, 14, 40, 50), SegmentDistance(px, py, 58, 14, 40, 50));
            // The order of the tests decides what lies on top: the V's stroke, 9 pixels wide, then
            // its dark edge, then the ring and the ring's edge. Pixels that match none stay
            // transparent.
            if (v < 4.5)
                c.At(x, y) = Lerp(silver, shade, py / 64.0);
            else if (v < 6.0)
                c.At(x, y) = dark;
            else if (ring < 1.6)
                c.At(x, y) = Lerp(silver, shade, py / 64.0);
            else if (ring < 2.8)
                c.At(x, y) = dark;
        }
    }
    return c;
}

Canvas Band() {
    Canvas c(512, 84);
    for (uint32_t y = 0; y < c.height; ++y) {
        for (uint32_t x = 0; x < c.width; ++x) {
            // 41.5 and 255.5 are the middles of rows 0 to 83 and columns 0 to 511, so the shading
            // is symmetric. It falls from nearly 255 in the middle to about 194 in the corners.
            const double across = std::fabs(y - 41.5) / 42.0;
            const double along = std::fabs(x - 255.5) / 256.0;
            const double v = 255 - 44 * across * across - 18 * along * along;
            c.At(x, y) = Rgb(v, v, v - 4);
        }
    }
    return c;
}

Canvas Folder() {
    Canvas c(16, 16);
    const ColorBgra outline = Rgb(150, 104, 20), back = Rgb(214, 160, 40), front = Rgb(250, 206, 84);
    for (uint32_t y = 2; y < 14; ++y) {
        for (uint32_t x = 1; x < 15; ++x) {
            // The tab takes columns 1 to 6 of rows 2 and 3; the rest of those rows stays
            // transparent.
            const bool tab = y < 4 && x < 7;
            if (y < 4 && !tab)
                continue;
            const bool border = x == 1 || x == 14 || y == 13 || (y == 2 && x < 7) || (y == 4 && x >= 7) ||
                                (x == 6 && y < 4);
            ColorBgra pixel = border ? outline : (y < 6 ? back : front);
            // Row 6 is drawn as a line that parts the darker back from the lighter front.
            if (!border && y == 6)
                pixel = outline;
            c.At(x, y) = pixel;
        }
    }
    return c;
}

// Encodes 4 x 4 texel blocks, left to right and then down, at 8 bytes each: 80 x 64 gives 20 * 16
// * 8 = 2560 bytes. Width and height must be multiples of 4, or the last blocks would read outside
// their row or the canvas.
std::vector<uint8_t> Blocks(const Canvas& c) {
    std::vector<uint8_t> out;
    for (uint32_t by = 0; by < c.height; by += 4) {
        for (uint32_t bx = 0; bx < c.width; bx += 4) {
            ColorBgra texels[16];
            for (uint32_t i = 0; i < 16; ++i)
                texels[i] = c.texels[size_t(by + i / 4) * c.width + bx + i % 4];
            uint8_t block[8];
            DlgDxt1::Encode(texels, block);
            out.insert(out.end(), block, block + 8);
        }
    }
    return out;
}

// Shifting instead of copying memory puts the lowest byte first on any host: 512 becomes 0, 2, 0,
// 0.
void Put32(std::vector<uint8_t>* out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = fwrite(data, 1, bytes, f) == bytes;
    // The file is closed even after a short write. The result of fclose counts too, since buffered
    // data may fail to reach the disk only then.
    return fclose(f) == 0 && ok;
}

bool Write(const Canvas& c, const std::string& name, const std::string& folder, const std::string& preview) {
    const std::vector<uint8_t> blocks = Blocks(c);
    std::vector<uint8_t> packed(blocks.size());
    uint32_t packedBytes = 0;
    CmpCompress(packed.data(), &packedBytes, blocks.data(), static_cast<uint32_t>(blocks.size()), nullptr, 0, 0,
                nullptr);
    std::vector<uint8_t> record;
    Put32(&record, c.width);
    Put32(&record, c.height);
    // The compressed size goes in front of the data, so that a reader can find where the data ends
    // and the last field begins.
    Put32(&record, packedBytes);
    record.insert(record.end(), packed.begin(), packed.begin() + packedBytes);
    Put32(&record, static_cast<uint32_t>(blocks.size()));
    if (!WriteFile(folder + "/" + name + ".pic", record.data(), record.size())) {
        fprintf(stderr, "%s/%s.pic: cannot be written\n", folder.c_str(), name.c_str());
        return false;
    }
    printf("%s: %ux%u, %zu block bytes, %u compressed\n", name.c_str(), c.width, c.height, blocks.size(),
           packedBytes);
    if (preview.empty())
        return true;
    // As the dialogs decode it, transparency kept.
    std::vector<ColorBgra> shown(c.texels.size());
    for (size_t b = 0; b < blocks.size() / 8; ++b) {
        ColorBgra texels[16];
        DlgDxt1::Decode(blocks.data() + b * 8, texels);
        // Turns the block number back into its top left texel, the reverse of the order in Blocks.
        // With a width of 80, block 21 is column 1 of row 1 and starts at (4, 4).
        const uint32_t bx = static_cast<uint32_t>(b % (c.width / 4)) * 4, by = static_cast<uint32_t>(b / (c.width / 4)) * 4;
        for (uint32_t i = 0; i < 16; ++i)
            shown[size_t(by + i / 4) * c.width + bx + i % 4] = texels[i];
    }
    TFArray<uint8_t> png;
    CGdiplusEncoder* codec = CGdiplusEncoder::Get(CGdiplusEncoder::CODEC_PNG);
    if (!codec || !codec->EncodePng(reinterpret_cast<const uint8_t*>(shown.data()), c.width, c.height, c.width * 4,
                                    IMAGE_LAYOUT_BGRA, &png) ||
        !WriteFile(preview + "/" + name + ".png", png.Ptr(), png.Count())) {
        fprintf(stderr, "%s.png: cannot be written\n", name.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: vl_dlg_picture_gen <folder> [<preview folder>]\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::string preview = argc > 2 ? argv[2] : "";
    // The first failure stops the chain; pictures written before it stay on disk. The exit code is
    // then 1, while missing arguments give 2.
    const bool ok = Write(Background(), "Background", folder, preview) && Write(Logo(), "Logo", folder, preview) &&
                    Write(Band(), "Band", folder, preview) && Write(Folder(), "Folder", folder, preview);
    return ok ? 0 : 1;
}
