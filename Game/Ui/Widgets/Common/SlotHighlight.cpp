/*
 * Draws a border of four corners and four edges just inside or just outside the frame.
 * SetHighlight stores placement, colour and thickness and invalidates the content; the next
 * FRAME_MSG_BUILD_CONTENT has SlotHighlightPieces lay out the eight pieces for the frame's size
 * and draws them in two groups, one material for each. The grouping rests on the order of the
 * pieces: corners in 0 to 3, edges in 4 to 7.
 */
#include "Game/Ui/Widgets/Common/SlotHighlight.h"

#include "Core/Basics/Ref.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/FileArchive.h"

#include <cstring>

namespace Ui::SlotHighlight {

namespace {

constexpr float PI = 3.14159265f;
constexpr float HALF_PI = PI / 2.0f;
constexpr Vec2 CORNER_SIZE = {8.0f, 8.0f};
constexpr Vec2 EDGE_SIZE = {64.0f, 8.0f};

// A horizontal strip of the length and thickness centred on the point.
RectF Strip(float cx, float cy, float length, float t) {
    return {cx - length / 2.0f, cy - t / 2.0f, cx + length / 2.0f, cy + t / 2.0f};
}

// Null when no path can be made for the id. The caller releases the material it gets.
CIGrMaterial* Material(uint32_t fileId) {
    wchar path[FILE_ID_PATH_CHARS];
    return FileMakeIdPath(fileId, path) ? UiGetMaterialCache()->GetMaterial(path, UI_SHADER_TEXTURED) : nullptr;
}

}  // namespace

void SlotHighlightPieces(uint32_t placement, float w, float h, float t, SlotHighlightPiece out[8]) {
    // With w and h 64 and t 8, the first corner is {-8, 64, 0, 72} outside and {0, 56, 8, 64}
    // inside. Both placements list the corners in the same order with the same turns.
    const bool outside = placement == SLOT_HIGHLIGHT_PLACEMENT_OUTSIDE;
    const uint32_t corner = outside ? SLOT_HIGHLIGHT_ART_CORNER_OUTSIDE : SLOT_HIGHLIGHT_ART_CORNER_INSIDE;
    if (outside) {
        out[0] = {corner, {-t, h, 0, h + t}, 0.0f};
        out[1] = {corner, {w, h, w + t, h + t}, -HALF_PI};
        out[2] = {corner, {w, -t, w + t, 0}, PI};
        out[3] = {corner, {-t, -t, 0, 0}, HALF_PI};
    } else {
        out[0] = {corner, {0, h - t, t, h}, 0.0f};
        out[1] = {corner, {w - t, h - t, w, h}, -HALF_PI};
        out[2] = {corner, {w - t, 0, w, t}, PI};
        out[3] = {corner, {0, 0, t, t}, HALF_PI};
    }
    // Both placements share one edge art, so inside it is turned half round; the corners have an
    // art for each.
    const float base = outside ? 0.0f : PI;
    const uint32_t edge = SLOT_HIGHLIGHT_ART_EDGE;
    if (outside) {
        out[4] = {edge, {0, h, w, h + t}, base};
        // The side edges are laid flat and then turned a quarter about their centre. For 64 x 64
        // and t 8 the strip is {36, 28, 100, 36}, which once turned covers x 64 to 72 and y 0 to
        // 64.
        out[5] = {edge, Strip(w + t / 2.0f, h / 2.0f, h, t), base - HALF_PI};
        out[6] = {edge, Strip(-t / 2.0f, h / 2.0f, h, t), base + HALF_PI};
        out[7] = {edge, {0, -t, w, 0}, base + PI};
    } else {
        out[4] = {edge, {t, h - t, w - t, h}, base};
        // Inside, the edges give up t at both ends to the corners. A height below 2 * t makes the
        // length negative, as with 12 and 8 giving -4, and FrameMessage skips such a rectangle.
        out[5] = {edge, Strip(w - t / 2.0f, h / 2.0f, h - 2.0f * t, t), base - HALF_PI};
        out[6] = {edge, Strip(t / 2.0f, h / 2.0f, h - 2.0f * t, t), base + HALF_PI};
        out[7] = {edge, {t, 0, w - t, t}, base + PI};
    }
}

void CSlotHighlight::SetHighlight(uint32_t placement, const uint8_t colour[4], float highlightThickness) {
    ASSERTMSG(0.0f < highlightThickness, "0.0f < highlightThickness");
    m_placement = placement;
    std::memcpy(m_colour, colour, sizeof(m_colour));
    m_thickness = highlightThickness;
    FrameInvalidateContent(ThisFrame());
}

void CSlotHighlight::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_BUILD_CONTENT)
        return;
    const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
    if (!rec)
        return;
    SlotHighlightPiece pieces[8];
    SlotHighlightPieces(m_placement, rec->width, rec->height, m_thickness, pieces);
    // The first byte lands in the lowest bits, so the colour bytes run blue, green, red, alpha:
    // {0x10, 0x20, 0x30, 0xFF} becomes 0xFF302010.
    const uint32_t argb = uint32_t(m_colour[0]) | uint32_t(m_colour[1]) << 8 | uint32_t(m_colour[2]) << 16 |
                          uint32_t(m_colour[3]) << 24;
    for (uint32_t kind = 0; kind < 2; ++kind) {
        CIGrMaterial* material = Material(pieces[kind * 4].art);
        // A missing material drops its own group only; the other is still drawn.
        if (!material)
            continue;
        for (uint32_t i = kind * 4; i < kind * 4 + 4; ++i) {
            const RectF& r = pieces[i].rect;
            // A frame too small for the edges leaves them out.
            if (r.x1 < r.x0 || r.y1 < r.y0)
                continue;
            FrameContentParams params;
            params.Init();
            params.SetLayer(0);
            params.SetMaterial(material, kind ? EDGE_SIZE : CORNER_SIZE);
            params.SetColor(argb);
            params.SetModelRect(r);
            params.SetRotation(pieces[i].rotation);
            FrameAddContent(ThisFrame(), params);
        }
        // Released once the group's four pieces are done, as they share the one reference.
        RefCountPtrRelease(material);
    }
}

int32_t CSlotHighlight::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {64.0f, 64.0f};
    return 0;
}

}  // namespace Ui::SlotHighlight
