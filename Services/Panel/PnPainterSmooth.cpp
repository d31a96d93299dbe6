// The painter's floating-point drawing: polygons filled with exact
// horizontal and four-row vertical coverage, one-pixel strokes and images
// sampled through the inverse of the current transform.

#include "Services/Panel/PnPainter.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace NPanel {

namespace {

// Rows of samples per pixel in smooth fills, at heights y + 0.125, 0.375, 0.625 and 0.875, so a
// full-width span in one of them adds a quarter of coverage.
constexpr int PAINTER_SMOOTH_ROWS = 4;

}  // namespace

// Copies the value, so the caller's transform need not outlive the call; the pointer must not be
// null.
void CPainter::SetWorldTransform(const PainterTransform* transform) {
    m_world = *transform;
}

// Fills, strokes and images here all end in this call, which does the bounds and clip tests per
// pixel; callers may therefore pass coordinates outside either. The colour is 0xAARRGGBB with
// alpha not multiplied in.
void CPainter::Blend(int32_t x, int32_t y, uint32_t color, float coverage) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || !m_surface.Count())
        return;
    if (m_clip.active &&
        (x < m_clip.rect.left || y < m_clip.rect.top || x >= m_clip.rect.right || y >= m_clip.rect.bottom))
        return;
    // Four rows of float overlaps can add up to slightly more than 1; without the cap the mix
    // below could overshoot the range of a byte.
    const float a = static_cast<float>(color >> 24) / 255.0f * std::min(coverage, 1.0f);
    if (a <= 0)
        return;
    uint8_t* px =
        m_surface.Ptr() + (static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)) * 4;
    const uint8_t src[3] = {static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8),
                            static_cast<uint8_t>(color >> 16)};
    // Moves each byte towards the source by the share a: white at alpha 0x80 and coverage 0.5
    // gives a = 0.251, so a black channel becomes 64.
    for (int i = 0; i < 3; ++i)
        px[i] = static_cast<uint8_t>(std::lround(px[i] + (src[i] - px[i]) * a));
    px[3] = 0xFF;
}

// Fills by the even-odd rule: for each sample row it collects where the outline crosses, sorts the
// crossings and covers the spans between pairs. The points are device pixels, and the last one
// joins the first by itself.
void CPainter::FillDevicePath(int count, const float* xy, uint32_t color, bool smooth) {
    if (count < 3)
        return;
    float minX = xy[0], maxX = xy[0], minY = xy[1], maxY = xy[1];
    for (int i = 1; i < count; ++i) {
        minX = std::fmin(minX, xy[i * 2]);
        maxX = std::fmax(maxX, xy[i * 2]);
        minY = std::fmin(minY, xy[i * 2 + 1]);
        maxY = std::fmax(maxY, xy[i * 2 + 1]);
    }
    // An infinite corner would make the edge interpolation below yield infinities or NaN, so the
    // whole path is dropped.
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY))
        return;
    int32_t left = 0, top = 0, right = m_width, bottom = m_height;
    if (m_clip.active) {
        left = std::max(left, m_clip.rect.left);
        top = std::max(top, m_clip.rect.top);
        right = std::min(right, m_clip.rect.right);
        bottom = std::min(bottom, m_clip.rect.bottom);
    }
    // The clamp to -1 precedes the cast because a float far below the int range has no defined
    // conversion. An x extent of 2.3 to 5.1 gives left 2 and right 6, right being exclusive.
    left = std::max(left, static_cast<int32_t>(std::floor(std::max(minX, -1.0f))));
    right = std::min(right, static_cast<int32_t>(std::ceil(std::min(maxX, static_cast<float>(m_width) + 1))));
    top = std::max(top, static_cast<int32_t>(std::floor(std::max(minY, -1.0f))));
    bottom = std::min(bottom, static_cast<int32_t>(std::ceil(std::min(maxY, static_cast<float>(m_height) + 1))));
    // Also keeps right - left positive, which the size of the coverage buffer below relies on.
    if (left >= right || top >= bottom)
        return;
    const int rows = smooth ? PAINTER_SMOOTH_ROWS : 1;
    std::vector<float> cover(static_cast<size_t>(right - left));
    std::vector<float> crossings;
    for (int32_t y = top; y < bottom; ++y) {
        std::fill(cover.begin(), cover.end(), 0.0f);
        for (int s = 0; s < rows; ++s) {
            // Without smoothing the single sample runs through the pixel centre, y + 0.5.
            const float cy = static_cast<float>(y) + (static_cast<float>(s) + 0.5f) / static_cast<float>(rows);
            crossings.clear();
            for (int i = 0; i < count; ++i) {
                const int j = (i + 1) % count;
                const float ay = xy[i * 2 + 1], by = xy[j * 2 + 1];
                // One end is inclusive and the other exclusive, so a corner lying exactly on the
                // sample row is not counted twice where the outline passes through it. Horizontal
                // edges never match, which keeps by - ay from being zero.
                if ((ay <= cy && by > cy) || (by <= cy && ay > cy)) {
                    // An edge from (0,0) to (4,2) sampled at 0.5 has t = 0.25 and crosses at x =
                    // 1.
                    const float t = (cy - ay) / (by - ay);
                    crossings.push_back(xy[i * 2] + t * (xy[j * 2] - xy[i * 2]));
                }
            }
            std::sort(crossings.begin(), crossings.end());
            // Where the outline overlaps itself, pairing the sorted crossings leaves doubly
            // enclosed areas empty.
            for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
                const float xa = std::max(crossings[k], static_cast<float>(left));
                const float xb = std::min(crossings[k + 1], static_cast<float>(right));
                if (xa >= xb)
                    continue;
                if (!smooth) {
                    // A pixel is taken when its centre lies in [xa, xb): a span from 2.5 to 5.5
                    // covers pixels 2, 3 and 4. Polygons sharing an edge thus neither leave a gap
                    // nor draw a pixel twice.
                    const int32_t x0 = static_cast<int32_t>(std::ceil(xa - 0.5f));
                    const int32_t x1 = static_cast<int32_t>(std::ceil(xb - 0.5f));
                    for (int32_t x = std::max(x0, left); x < std::min(x1, right); ++x)
                        cover[static_cast<size_t>(x - left)] = 1.0f;
                    continue;
                }
                const float weight = 1.0f / static_cast<float>(rows);
                // Each pixel gets the width it shares with the span: 2.25 to 4.5 gives 0.75, 1 and
                // 0.5 to pixels 2, 3 and 4, times the weight of the row.
                for (int32_t x = static_cast<int32_t>(std::floor(xa)); x < xb && x < right; ++x) {
                    const float overlap =
                        std::min(xb, static_cast<float>(x + 1)) - std::max(xa, static_cast<float>(x));
                    if (overlap > 0 && x >= left)
                        cover[static_cast<size_t>(x - left)] += overlap * weight;
                }
            }
        }
        // Blending waits until all sample rows are summed; four separate blends of 0.25 would
        // reach just 0.68 of the colour.
        for (int32_t x = left; x < right; ++x) {
            const float c = cover[static_cast<size_t>(x - left)];
            if (c > 0)
                Blend(x, y, color, c);
        }
    }
}

// Without smoothing, steps from pixel to pixel with both ends included; with it, fills a quad one
// pixel wide around the segment, without end caps.
void CPainter::StrokeDeviceSegment(float ax, float ay, float bx, float by, uint32_t color, bool smooth) {
    if (!smooth) {
        // Rounding down finds the pixel that holds the point on the negative side too: -0.5
        // belongs to pixel -1, where a plain cast would give 0.
        int32_t x = static_cast<int32_t>(std::floor(ax));
        int32_t y = static_cast<int32_t>(std::floor(ay));
        const int32_t tx = static_cast<int32_t>(std::floor(bx));
        const int32_t ty = static_cast<int32_t>(std::floor(by));
        const int32_t dx = std::abs(tx - x);
        const int32_t dy = -std::abs(ty - y);
        const int32_t sx = x < tx ? 1 : -1;
        const int32_t sy = y < ty ? 1 : -1;
        int32_t err = dx + dy;
        // The line needs max(dx, |dy|) steps and leaves through the break; the guard is a looser
        // upper bound. From (0,0) to (3,1) it draws (0,0), (1,0), (2,1) and (3,1).
        for (int32_t guard = 0; guard <= m_width + m_height + dx - dy; ++guard) {
            Blend(x, y, color, 1.0f);
            if (x == tx && y == ty)
                break;
            // Taken once, so both tests see the error from before either step; when both pass, the
            // step is diagonal.
            const int32_t e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
        return;
    }
    const float dx = bx - ax;
    const float dy = by - ay;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A segment of no length has no direction to build a quad from and draws nothing, while the
    // branch above would plot one pixel. The negated test also stops NaN.
    if (!(length > 0))
        return;
    // The normal, half a pixel long, is added on one side and subtracted on the other. A
    // horizontal segment at y = 5 spans 4.5 to 5.5 and half covers rows 4 and 5; at 5.5 it fills
    // row 5 alone.
    const float nx = -dy / length * 0.5f;
    const float ny = dx / length * 0.5f;
    const float quad[8] = {ax + nx, ay + ny, bx + nx, by + ny, bx - nx, by - ny, ax - nx, ay - ny};
    FillDevicePath(4, quad, color, true);
}

void CPainter::FillPathF(int count, const float* xy, uint32_t color, bool smooth) {
    if (count < 3)
        return;
    std::vector<float> device(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i)
        ToDevice(xy[i * 2], xy[i * 2 + 1], &device[static_cast<size_t>(i) * 2], &device[static_cast<size_t>(i) * 2 + 1]);
    FillDevicePath(count, device.data(), color, smooth);
}

// The points are transformed before stroking, so the line stays one device pixel wide at any
// scale.
void CPainter::StrokePathF(int count, const float* xy, bool closed, uint32_t color, bool smooth) {
    if (count < 2)
        return;
    std::vector<float> device(static_cast<size_t>(count) * 2);
    for (int i = 0; i < count; ++i)
        ToDevice(xy[i * 2], xy[i * 2 + 1], &device[static_cast<size_t>(i) * 2], &device[static_cast<size_t>(i) * 2 + 1]);
    // Four points make three segments when open and four when closed, the modulo leading the last
    // back to the first.
    const int segments = closed ? count : count - 1;
    for (int i = 0; i < segments; ++i) {
        const int j = (i + 1) % count;
        StrokeDeviceSegment(device[static_cast<size_t>(i) * 2], device[static_cast<size_t>(i) * 2 + 1],
                            device[static_cast<size_t>(j) * 2], device[static_cast<size_t>(j) * 2 + 1], color,
                            smooth);
    }
}

// The rect holds left, top, right and bottom in logical units. Swapped edges mirror the image, as
// the divisor for u or v turns negative; a side of zero length would divide by zero and draws
// nothing.
void CPainter::DrawImageF(const float* rect, const PanelImage* image, bool bilinear) {
    if (!image || image->width <= 0 || image->height <= 0 || !(rect[2] != rect[0]) || !(rect[3] != rect[1]))
        return;
    // Device = M * logical + t.
    float tx = 0, ty = 0, ax = 0, ay = 0, bx = 0, by = 0;
    // Mapping the origin gives t, and the two unit points minus t give the columns of M. This
    // holds as long as ToDevice is affine.
    ToDevice(0, 0, &tx, &ty);
    ToDevice(1, 0, &ax, &ay);
    ToDevice(0, 1, &bx, &by);
    const float m11 = ax - tx, m12 = ay - ty, m21 = bx - tx, m22 = by - ty;
    const float det = m11 * m22 - m21 * m12;
    if (!(std::fabs(det) > 1e-12f))
        return;
    // All four corners are mapped because under rotation any of them can be the outermost. The
    // clip is left to Blend.
    float xs[4], ys[4];
    ToDevice(rect[0], rect[1], &xs[0], &ys[0]);
    ToDevice(rect[2], rect[1], &xs[1], &ys[1]);
    ToDevice(rect[2], rect[3], &xs[2], &ys[2]);
    ToDevice(rect[0], rect[3], &xs[3], &ys[3]);
    const float minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
    const float minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
    const int32_t left = std::max(0, static_cast<int32_t>(std::floor(std::max(minX, -1.0f))));
    const int32_t right = std::min(m_width, static_cast<int32_t>(std::ceil(std::min(maxX, static_cast<float>(m_width)))));
    const int32_t top = std::max(0, static_cast<int32_t>(std::floor(std::max(minY, -1.0f))));
    const int32_t bottom =
        std::min(m_height, static_cast<int32_t>(std::ceil(std::min(maxY, static_cast<float>(m_height)))));
    const float iw = static_cast<float>(image->width), ih = static_cast<float>(image->height);
    // Coordinates are clamped to the image, since bilinear sampling asks for neighbours one texel
    // beyond its edges.
    auto texel = [&](int32_t u, int32_t v, int channel) {
        u = std::clamp(u, 0, image->width - 1);
        v = std::clamp(v, 0, image->height - 1);
        return static_cast<float>(image->pixels[(static_cast<size_t>(v) * image->width + u) * 4 + channel]);
    };
    // Walks the target pixels and maps their centres back into the image, so enlarging or rotating
    // leaves no holes.
    for (int32_t y = top; y < bottom; ++y) {
        for (int32_t x = left; x < right; ++x) {
            const float px = static_cast<float>(x) + 0.5f - tx;
            const float py = static_cast<float>(y) + 0.5f - ty;
            const float lx = (m22 * px - m21 * py) / det;
            const float ly = (-m12 * px + m11 * py) / det;
            // With a rect from 10 to 14 and an image 2 wide, lx = 11.5 gives u = 0.75, inside
            // texel 0.
            const float u = (lx - rect[0]) / (rect[2] - rect[0]) * iw;
            const float v = (ly - rect[1]) / (rect[3] - rect[1]) * ih;
            // Drops the pixels of the bounding box that lie outside a rotated rect.
            if (!(u >= 0 && u < iw && v >= 0 && v < ih))
                continue;
            float c[4];
            if (bilinear) {
                // Texel centres lie at halves: u = 0.75 gives u0 = 0 and fu = 0.25, three parts
                // texel 0 and one part texel 1. At u = 0.25, u0 is -1 and the clamp makes both
                // neighbours texel 0.
                const float su = u - 0.5f, sv = v - 0.5f;
                const int32_t u0 = static_cast<int32_t>(std::floor(su)), v0 = static_cast<int32_t>(std::floor(sv));
                const float fu = su - static_cast<float>(u0), fv = sv - static_cast<float>(v0);
                for (int k = 0; k < 4; ++k) {
                    const float top2 = texel(u0, v0, k) * (1 - fu) + texel(u0 + 1, v0, k) * fu;
                    const float low2 = texel(u0, v0 + 1, k) * (1 - fu) + texel(u0 + 1, v0 + 1, k) * fu;
                    c[k] = top2 * (1 - fv) + low2 * fv;
                }
            } else {
                // Both coordinates are at least 0 here, so the cast rounds down.
                for (int k = 0; k < 4; ++k)
                    c[k] = texel(static_cast<int32_t>(u), static_cast<int32_t>(v), k);
            }
            // Weighted means of bytes stay within 0 to 255, so no channel spills into the next.
            const uint32_t argb = (static_cast<uint32_t>(std::lround(c[3])) << 24) |
                                  (static_cast<uint32_t>(std::lround(c[2])) << 16) |
                                  (static_cast<uint32_t>(std::lround(c[1])) << 8) |
                                  static_cast<uint32_t>(std::lround(c[0]));
            Blend(x, y, argb, 1.0f);
        }
    }
}

}  // namespace NPanel
