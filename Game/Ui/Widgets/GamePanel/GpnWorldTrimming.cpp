/*
 * Draws one decorative strip along a screen edge and sizes the frame that holds it. Create picks a
 * random texture offset and leaves the edge unset, so nothing is drawn and the native size is zero
 * until SetAnchorEdge, called directly or through the control message, supplies an edge. From then
 * on NativeSize gives the thin side of the frame, and BuildContent turns edge, offset and frame
 * size into a rotated, textured rect through WorldTrimmingStripOf.
 */
#include "Game/Ui/Widgets/GamePanel/GpnWorldTrimming.h"

#include "Core/Common/PropContext.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/GamePanel/GpnDamageTrimming.h"
#include "Services/File3/FileArchive.h"

#include <cmath>

namespace Ui {
namespace GamePanel {
namespace {

constexpr float STRIP_ART_WIDTH = 1024.0f;
constexpr float STRIP_ART_HEIGHT = 64.0f;
constexpr float HALF_PI = 1.5707964f;
// The art starts at the strip's outer side: (64 - 30) / 2 off the centre.
constexpr float CENTRE_OFFSET = (STRIP_ART_HEIGHT - WORLD_TRIMMING_THICKNESS) * 0.5f;

}  // namespace

// Lays the art out lengthwise along x about the frame's centre and leaves turning it to the
// rotation, so rect is the unrotated rect even for the left and right edges. Bottom and right
// anchor the texture at its u1 end, left and top at its u0 end. With offset 0.25 and a length of
// 512, bottom and right give u 0.75..1.25, left and top 0.25..0.75.
WorldTrimmingStrip WorldTrimmingStripOf(uint32_t edge, float offset, float w, float h) {
    WorldTrimmingStrip strip = {};
    float length = w;
    switch (edge) {
        case WORLD_TRIMMING_BOTTOM:
            strip.rotation = 0.0f;
            strip.u0 = offset + 1.0f - length / STRIP_ART_WIDTH;
            strip.u1 = offset + 1.0f;
            break;
        case WORLD_TRIMMING_LEFT:
            length = h;
            strip.rotation = TRIMMING_ROTATE_LEFT;
            strip.u0 = offset;
            strip.u1 = offset + length / STRIP_ART_WIDTH;
            break;
        case WORLD_TRIMMING_RIGHT:
            length = h;
            strip.rotation = TRIMMING_ROTATE_RIGHT;
            strip.u0 = offset + 1.0f - length / STRIP_ART_WIDTH;
            strip.u1 = offset + 1.0f;
            break;
        default:
            strip.rotation = TRIMMING_ROTATE_TOP;
            strip.u0 = offset;
            strip.u1 = offset + length / STRIP_ART_WIDTH;
            break;
    }
    // The angle a points across the strip, a quarter turn on from its length. For a bottom frame
    // 30 high it moves the centre by +17 to y 32, so the art covers 0..64. For a top frame the
    // centre goes to -2 and the art covers -34..30.
    const float a = strip.rotation + HALF_PI;
    const float cx = w * 0.5f + CENTRE_OFFSET * std::cos(a);
    const float cy = h * 0.5f + CENTRE_OFFSET * std::sin(a);
    strip.rect = {cx - length * 0.5f, cy - STRIP_ART_HEIGHT * 0.5f, cx + length * 0.5f, cy + STRIP_ART_HEIGHT * 0.5f};
    return strip;
}

int32_t CWorldTrimming::Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<TCtlInstance<CWorldTrimming>>(hdr, p1, p2);
}

void CWorldTrimming::Create(const FrameParam* createParam) {
    (void)createParam;
    m_anchorEdge = GAME_PANEL_WORLD_TRIMMING_ANCHOR_EDGES;
    // Drawn once per instance, so rebuilding the content or changing the edge keeps the same
    // texture shift.
    m_offset = RandomUnitFloat();
    FrameMouseEnable(ThisFrame(), 0);
}

void CWorldTrimming::SetAnchorEdge(uint32_t edge) {
    ASSERTMSG(edge < GAME_PANEL_WORLD_TRIMMING_ANCHOR_EDGES, "anchorEdge < GAME_PANEL_WORLD_TRIMMING_ANCHOR_EDGES");
    // The range is tested again after the assertion, so a bad edge leaves the current one in
    // place. An unchanged edge causes no rebuild.
    if (edge >= GAME_PANEL_WORLD_TRIMMING_ANCHOR_EDGES || edge == m_anchorEdge)
        return;
    m_anchorEdge = edge;
    // Both depend on the edge: the content through rotation and u range, the size because the
    // thickness changes axis between horizontal and vertical edges.
    FrameInvalidateContent(ThisFrame());
    FrameInvalidateNativeSize(ThisFrame());
}

void CWorldTrimming::BuildContent(const FrameBuildContentRec& content) const {
    if (m_anchorEdge >= GAME_PANEL_WORLD_TRIMMING_ANCHOR_EDGES)
        return;
    wchar art[FILE_ID_PATH_CHARS] = {};
    if (!FileMakeIdPath(WORLD_TRIMMING_ART, art))
        return;
    IMaterialCache* cache = UiGetMaterialCache();
    CIGrMaterial* material = cache->GetMaterial(art, WORLD_TRIMMING_SHADER);
    if (!material)
        return;
    const WorldTrimmingStrip strip = WorldTrimmingStripOf(m_anchorEdge, m_offset, content.width, content.height);
    // WorldTrimmingStripOf works from an origin of 0, so the rect is moved to where the content
    // area starts.
    const RectF rect = {strip.rect.x0 + content.content.x0, strip.rect.y0 + content.content.y0,
                        strip.rect.x1 + content.content.x0, strip.rect.y1 + content.content.y0};
    FrameContentParams item;
    item.Init();
    item.SetLayer(0);
    item.SetMaterialInt(material, 1024, 64);
    item.SetColor(0xFFFFFFFFu);
    item.SetModelRect(rect);
    item.SetRotation(strip.rotation);  // about the rect's centre
    item.SetTextureRect({strip.u0, 0.0f, strip.u1, 1.0f});
    FrameAddContent(ThisFrame(), item);
    // Gives back the reference from GetMaterial once the content is added. The earlier returns
    // hold no material, so they have nothing to release.
    RefCountPtrRelease(material);
}

void CWorldTrimming::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_BUILD_CONTENT)
        if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
            BuildContent(*content);
}

int32_t CWorldTrimming::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    switch (m_anchorEdge) {
        case WORLD_TRIMMING_BOTTOM:
        case WORLD_TRIMMING_TOP:
            *query->nativeSize = {query->availableWidth, WORLD_TRIMMING_THICKNESS};
            break;
        case WORLD_TRIMMING_LEFT:
        case WORLD_TRIMMING_RIGHT:
            *query->nativeSize = {WORLD_TRIMMING_THICKNESS, query->availableHeight};
            break;
        // No edge has been set yet, so the frame asks for no space.
        default:
            *query->nativeSize = {0.0f, 0.0f};
            break;
    }
    return 0;
}

void CWorldTrimming::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (hdr.msgId) {
        case WORLD_TRIMMING_MSG_SET_ANCHOR_EDGE:
            // The edge travels in p1 as a number, and SetAnchorEdge does the range check.
            SetAnchorEdge(p1.U32());
            break;
        default:
            ASSERTMSG(false, "No valid case for switch variable 'hdr.msgId'");
            break;
    }
}

}  // namespace GamePanel
}  // namespace Ui
