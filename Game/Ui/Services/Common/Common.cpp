#include "Game/Ui/Services/Common/Common.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float GLOW_MARGIN_X = 41.0f;
constexpr float GLOW_MARGIN_Y = 23.0f;
constexpr float GLOW_SQUARE = 512.0f;
constexpr float QUARTER_TURN = 1.5707964f;

uint32_t Channel(uint32_t colour, uint32_t shift) {
    return (colour >> shift) & 0xFF;
}

uint32_t ToByte(float fraction) {
    const float v = std::round(fraction * 255.0f);
    return v <= 0.0f ? 0u : v >= 255.0f ? 255u : static_cast<uint32_t>(v);
}

void AddPiece(uint32_t frameId, FrameContentParams& item, const RectF& model, const RectF& texture) {
    item.SetModelRect(model);
    item.SetTextureRect(texture);
    FrameAddContent(frameId, item);
}

// One glow layer: the material of two art files over the rectangle E, its
// two texture sets mapping E into the two reference squares.
void AddGlowLayer(uint32_t frameId, uint32_t layer, uint32_t file0, uint32_t file1, const RectF& e, uint32_t argb,
                  const RectF& set0, const RectF& set1) {
    wchar path0[FILE_ID_PATH_CHARS], path1[FILE_ID_PATH_CHARS];
    if (!FileMakeIdPath(file0, path0) || !FileMakeIdPath(file1, path1))
        return;
    CIGrMaterial* material = UiGetMaterialCache()->GetMaterial(path0, path1, UI_CORNER_GLOW_SHADER);
    FrameContentParams item;
    item.Init();
    item.SetLayer(layer);
    item.SetMaterial(material, {GLOW_SQUARE, GLOW_SQUARE});
    item.SetModelRect(e);
    item.SetColor(argb);
    item.SetTextureRectAt(0, set0, {0.0f, 0.0f});
    item.SetTextureRectAt(1, set1, {0.0f, 0.0f});
    FrameAddContent(frameId, item);
    RefCountPtrRelease(material);
}

}  // namespace

void UiCommonDrawNineSlice(uint32_t frameId, const FrameContentParams& templateItem, float borderX, float borderY) {
    FrameContentParams item = templateItem;
    const RectF d = item.modelRect;
    ASSERTMSG(d.x1 - d.x0 >= borderX && d.y1 - d.y0 >= borderY,
              "destRect.x1 - destRect.x0 >= borderWidth.x && destRect.y1 - destRect.y0 >= borderWidth.y");
    const float u = borderX / item.materialDims.x;
    const float v = borderY / item.materialDims.y;
    const float bx = borderX, by = borderY;
    const RectF pieces[9][2] = {
        {{d.x0, d.y1 - by, d.x0 + bx, d.y1}, {0, 1 - v, u, 1}},
        {{d.x0 + bx, d.y1 - by, d.x1 - bx, d.y1}, {u, 1 - v, 1 - u, 1}},
        {{d.x1 - bx, d.y1 - by, d.x1, d.y1}, {1 - u, 1 - v, 1, 1}},
        {{d.x0, d.y0 + by, d.x0 + bx, d.y1 - by}, {0, v, u, 1 - v}},
        {{d.x0 + bx, d.y0 + by, d.x1 - bx, d.y1 - by}, {u, v, 1 - u, 1 - v}},
        {{d.x1 - bx, d.y0 + by, d.x1, d.y1 - by}, {1 - u, v, 1, 1 - v}},
        {{d.x0, d.y0, d.x0 + bx, d.y0 + by}, {0, 0, u, v}},
        {{d.x0 + bx, d.y0, d.x1 - bx, d.y0 + by}, {u, 0, 1 - u, v}},
        {{d.x1 - bx, d.y0, d.x1, d.y0 + by}, {1 - u, 0, 1, v}},
    };
    for (const auto& piece : pieces)
        AddPiece(frameId, item, piece[0], piece[1]);
}

void UiCommonDrawEdgeBands(uint32_t frameId, const FrameContentParams& templateItem) {
    FrameContentParams item = templateItem;
    const RectF d = item.modelRect;
    const float w = item.materialDims.x, h = item.materialDims.y;
    const float half = h / 2.0f;
    const uint32_t hash = HashU32Bytes(&frameId);
    const uint32_t width = static_cast<uint32_t>(std::lround(w));
    const float offset = width ? static_cast<float>(hash % width) : 0.0f;
    const float u0 = offset / w;
    const float across = (d.x1 - d.x0) / w;
    const float up = (d.y1 - d.y0) / w;
    AddPiece(frameId, item, {d.x0, d.y0 - half, d.x1, d.y0 + half}, {u0, 0, u0 + across, 1});
    AddPiece(frameId, item, {d.x0, d.y1 - half, d.x1, d.y1 + half}, {-u0, 1, across - u0, 0});
    item.SetRotationCenter(QUARTER_TURN, {0.0f, half});
    AddPiece(frameId, item, {d.x0, d.y0 - half, d.x0 + (d.y1 - d.y0), d.y0 + half}, {u0, 0, u0 + up, 1});
    AddPiece(frameId, item, {d.x1, d.y0 - half, d.x1 + (d.y1 - d.y0), d.y0 + half}, {-u0, 1, up - u0, 0});
}

void UiCommonDrawCornerGlow(uint32_t frameId, uint32_t firstLayer, uint32_t secondLayer, const RectF& rect,
                            float opacity) {
    const uint32_t alpha = static_cast<uint32_t>(opacity * 255.0f);
    const uint32_t argb = (alpha << 24) | 0x00FFFFFFu;
    const RectF e = {rect.x0 - GLOW_MARGIN_X, rect.y0 - GLOW_MARGIN_Y, rect.x1 + GLOW_MARGIN_X,
                     rect.y1 + GLOW_MARGIN_Y};
    const RectF a = {e.x0, e.y1 - GLOW_SQUARE, e.x0 + GLOW_SQUARE, e.y1};
    const RectF b = {e.x1 - GLOW_SQUARE, e.y0, e.x1, e.y0 + GLOW_SQUARE};
    RectF ta, tb;
    MathRectToUnit(&ta, a, e);
    MathRectToUnit(&tb, b, e);
    AddGlowLayer(frameId, firstLayer, UI_CORNER_GLOW_FILES[0], UI_CORNER_GLOW_FILES[1], e, argb, ta, tb);
    AddGlowLayer(frameId, secondLayer, UI_CORNER_GLOW_FILES[2], UI_CORNER_GLOW_FILES[3], e, argb, tb, ta);
}

namespace {

float* RotationMatrix(float out[12], float c, float s) {
    const float rows[12] = {c, -s, 0, s / 2 - c / 2 + 0.5f, s, c, 0, 0.5f - (s / 2 + c / 2), 0, 0, 1, 0};
    for (uint32_t i = 0; i < 12; ++i)
        out[i] = rows[i];
    return out;
}

}  // namespace

float* UiUvRotateAngle(float out[12], float radians) {
    return RotationMatrix(out, std::cos(radians), std::sin(radians));
}

float* UiUvRotateQuarter(float out[12], uint32_t quarterTurns) {
    static const float SINES[4] = {0, 1, 0, -1};
    return RotationMatrix(out, SINES[(quarterTurns + 1) % 4], SINES[quarterTurns % 4]);
}

RectF* UiAtlasCellUvRect(RectF* out, uint32_t cell, const Vec2& imageSize, const Vec2& cellSize) {
    const uint32_t columns = static_cast<uint32_t>(imageSize.x / cellSize.x);
    ASSERTMSG(columns, "columns");
    const uint32_t column = columns ? cell % columns : 0;
    const uint32_t row = columns ? cell / columns : 0;
    *out = {column * cellSize.x / imageSize.x, (imageSize.y - cellSize.y * (row + 1)) / imageSize.y,
            (column * cellSize.x + cellSize.x) / imageSize.x, (imageSize.y - cellSize.y * row) / imageSize.y};
    return out;
}

RectF* MathRectDivide(RectF* out, const Vec2& size, const RectF& rect) {
    *out = {rect.x0 / size.x, rect.y0 / size.y, rect.x1 / size.x, rect.y1 / size.y};
    return out;
}

RectF* MathRectLerp(RectF* out, const RectF& a, const RectF& b, float t) {
    const float s = 1.0f - t;
    *out = {a.x0 * s + b.x0 * t, a.y0 * s + b.y0 * t, a.x1 * s + b.x1 * t, a.y1 * s + b.y1 * t};
    return out;
}

RectF* MathRectMapExtent(RectF* out, const RectF& b, const Vec2& size, const RectF& a) {
    ASSERTMSG(MathRectIsValid(a), "MathRectIsValid(rect)");
    ASSERTMSG(MathRectIsValid(b), "MathRectIsValid(rect)");
    const float sx = (b.x1 - b.x0) / (a.x1 - a.x0);
    const float sy = (b.y1 - b.y0) / (a.y1 - a.y0);
    const float ox = b.x0 - a.x0 * sx;
    const float oy = b.y0 - a.y0 * sy;
    *out = {ox, oy, ox + size.x * sx, oy + size.y * sy};
    return out;
}

RectF* MathRectToUnit(RectF* out, const RectF& frame, const RectF& rect) {
    ASSERTMSG(MathRectIsValid(frame), "MathRectIsValid(rect)");
    const float w = frame.x1 - frame.x0, h = frame.y1 - frame.y0;
    *out = {(rect.x0 - frame.x0) / w, (rect.y0 - frame.y0) / h, (rect.x1 - frame.x0) / w, (rect.y1 - frame.y0) / h};
    return out;
}

uint32_t* UiColorLerp(uint32_t* out, uint32_t a, uint32_t b, float t) {
    t = t < 0.0f ? 0.0f : t > 1.0f ? 1.0f : t;
    uint32_t result = 0;
    for (uint32_t shift = 0; shift < 32; shift += 8) {
        const float ca = static_cast<float>(Channel(a, shift)), cb = static_cast<float>(Channel(b, shift));
        result |= static_cast<uint32_t>(std::lround(ca + (cb - ca) * t)) << shift;
    }
    *out = result;
    return out;
}

uint32_t* UiColorAdjust(uint32_t* out, uint32_t colour, const float* saturation, const uint32_t* key,
                        const uint32_t* tint) {
    const float in[3] = {Channel(colour, 16) / 255.0f, Channel(colour, 8) / 255.0f, Channel(colour, 0) / 255.0f};
    float c[3] = {in[0], in[1], in[2]};
    const float l = 0.2125f * in[0] + 0.7154f * in[1] + 0.0721f * in[2];
    if (saturation) {
        for (float& v : c)
            v = l + (v - l) * *saturation;
    }
    if (key && tint) {
        float m = (in[0] + in[1] + in[2]) / 3.0f;
        if (m < 1e-6f)
            m = 1.0f;
        float k3[3];
        for (uint32_t i = 0; i < 3; ++i)
            k3[i] = std::max(Channel(*key, 16 - 8 * i) / 255.0f, 0.004f);
        const float km = (k3[0] + k3[1] + k3[2]) / 3.0f;
        float d = 0.0f;
        for (uint32_t i = 0; i < 3; ++i)
            d += std::fabs(in[i] / m - k3[i] / km);
        d /= 3.0f;
        d = d < 0.0f ? 0.0f : d > 1.0f ? 1.0f : d;
        float k = 1.0f - d;
        if (k >= 1e-6f)
            k = std::pow(k, Channel(*key, 24) / 255.0f) * (Channel(*tint, 24) / 255.0f);
        for (uint32_t i = 0; i < 3; ++i) {
            const float t = Channel(*tint, 16 - 8 * i) / 255.0f;
            c[i] += k * (l * t - c[i]);
        }
    }
    *out = (colour & 0xFF000000u) | ToByte(c[0]) << 16 | ToByte(c[1]) << 8 | ToByte(c[2]);
    return out;
}

void UiSpringStepClamped(UiClampedSpring* clamped, float seconds) {
    CSpringDamper& spring = clamped->spring;
    const float before = spring.m_value;
    spring.Update(seconds);
    const float value = spring.m_value < 0.0f ? 0.0f : spring.m_value > 1.0f ? 1.0f : spring.m_value;
    if (value != spring.m_value) {
        spring.m_value = value;
        spring.m_velocity = 0.0f;
    }
    const bool crossed = (before - spring.m_target) * (spring.m_value - spring.m_target) < 0.0f;
    if (std::fabs(spring.m_value - spring.m_target) < clamped->snapDistance || crossed) {
        spring.m_value = spring.m_target;
        spring.m_velocity = 0.0f;
    }
}
