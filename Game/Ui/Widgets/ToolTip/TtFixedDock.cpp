/*
 * Runs a tooltip panel as a state machine driven by control messages, frame time and callbacks
 * from its wipe transition. A show request replaces the content child and starts the wipe in; a
 * release starts a countdown in Advance, which then starts the wipe out. OnWipeStateChanged ends
 * either wipe, destroying the content and hiding the frame after the second, while
 * OnWipeTweenChanged redraws the art and fades the content. Layout, native size and art come from
 * the KINDS entry chosen at creation, and without a valid kind they do nothing.
 */
#include "Game/Ui/Widgets/ToolTip/TtFixedDock.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui::ToolTip {

namespace {

constexpr uint32_t DOCK_SHADER = 9;
constexpr uint32_t MASK_TEXTURE = 112045;
constexpr float FADE_START = 0.6f;
constexpr float FADE_SPAN = 1.0f - FADE_START;

// Sizes and insets of one dock art. cut is the part of the texture that is drawn and content the
// area for the child, both in art units, so their differences are the margins; artSize turns cut
// into texture coordinates.
struct DockKind {
    Vec2 nativeSize;
    Vec2 artSize;
    RectF cut;
    RectF content;
    uint32_t texture;
    uint32_t placement;
};

// Art rectangles count from the art's bottom left like frame space.
constexpr DockKind KIND_A = {{295, 480}, {512, 512}, {217, 32, 512, 512}, {355, 164, 505, 505}, 112037, 0x18};
constexpr DockKind KIND_B = {{409, 218}, {512, 256}, {0, 0, 409, 218}, {22, 43, 237, 203}, 112042, 0x14};
constexpr DockKind KIND_C = {{409, 218}, {512, 256}, {103, 0, 512, 218}, {275, 43, 490, 203}, 112044, 0x18};
// Shares its art with KIND_C but has a smaller native size, so at 256 x 64 the scale is 1 and the
// right margin is the full 512 - 490 = 22.
constexpr DockKind KIND_D = {{256, 64}, {512, 256}, {103, 0, 512, 218}, {275, 43, 490, 203}, 112044, 0x18};
constexpr DockKind KINDS[TOOL_TIP_DOCK_KINDS] = {KIND_A, KIND_B, KIND_B, KIND_C, KIND_C, KIND_C, KIND_D};

float Clamp01(float value) {
    return std::clamp(value, 0.0f, 1.0f);
}

}  // namespace

// Plain addition would wrap 0xFFFFFFFF to 0, the answer DOCK_MSG_GET_SERIAL gives for an empty
// dock.
uint32_t ToolTipDockNextSerial(uint32_t serial) {
    return serial == 0xFFFFFFFFu ? 1 : serial + 1;
}

float ToolTipDockContentOpacity(uint32_t state, float inTween, float outTween) {
    if (state == DOCK_STATE_SHOWN)
        return 1.0f;
    if (state == DOCK_STATE_HIDDEN || state > DOCK_STATE_RELEASED)
        return 0.0f;
    // Content fades in over the last 40% of the wipe in and fades out over the first 40% of the
    // wipe out. An in tween of 0.8 gives 0.2 / 0.4 = 0.5, an out tween of 0.2 gives (0.4 - 0.2) /
    // 0.4 = 0.5, and the smaller of the two results counts.
    return std::min(Clamp01((inTween - FADE_START) / FADE_SPAN), Clamp01((FADE_SPAN - outTween) / FADE_SPAN));
}

CToolTipFixedFrame::CToolTipFixedFrame() {
    m_wipe.Init();
    m_wipe.Setup(DOCK_WIPE_IN_SECONDS, DOCK_WIPE_OUT_SECONDS, this);
}

void CToolTipFixedFrame::Create(const FrameParam* createParam) {
    const FrameId self = ThisFrame();
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    const uint32_t* kind = createParam ? createParam->As<const uint32_t>() : nullptr;
    // On failure m_kind stays at TOOL_TIP_DOCK_KINDS, the value that BuildContent, Layout and
    // NativeSize reject.
    if (!kind || *kind >= TOOL_TIP_DOCK_KINDS)
        LogPrintf(LOG_ERROR, "Tooltip dock: created without a dock kind (msg.createParam != NULL)");
    else
        m_kind = *kind;
    FrameShow(self, false);
}

void CToolTipFixedFrame::Teardown() {
    // Stops the wipe from calling back into an instance whose frame is going away.
    m_wipe.ClearNotify();
}

void CToolTipFixedFrame::Show(const ToolTipDockShow& request) {
    const FrameId self = ThisFrame();
    FrameShow(self, true);
    // The old content goes first because the new one takes the same child code.
    if (const FrameId old = FrameGetChild(self, DOCK_CHILD_CONTENT))
        FrameDestroy(old);
    if (request.proc) {
        const FrameId content = FrameCreate(self, 0x10, DOCK_CHILD_CONTENT, request.proc, request.createParam);
        FrameMouseEnable(content, 0);
    }
    // A wipe in already under way goes on with the new content. Leaving DOCK_STATE_RELEASED here
    // also cancels a pending release.
    if (m_state != DOCK_STATE_APPEARING) {
        m_state = DOCK_STATE_APPEARING;
        m_wipe.SetState(WIPE_STATE_IN);
    }
    m_releaseTime = 0.0f;
    m_serial = ToolTipDockNextSerial(m_serial);
}

void CToolTipFixedFrame::Advance(float seconds) {
    m_wipe.Update(seconds);
    if (m_state != DOCK_STATE_RELEASED)
        return;
    // Steps of 0.2 s add up to 0.2, 0.4 and 0.6, so the wipe out begins on the third.
    m_releaseTime += seconds;
    if (m_releaseTime >= DOCK_RELEASE_SECONDS) {
        m_releaseTime = 0.0f;
        m_state = DOCK_STATE_DISAPPEARING;
        m_wipe.SetState(WIPE_STATE_OUT);
    }
}

void CToolTipFixedFrame::OnWipeStateChanged(uint32_t previousState) {
    (void)previousState;
    const FrameId self = ThisFrame();
    switch (m_wipe.GetState()) {
        case WIPE_STATE_SHOWN:
            // A release during the wipe in keeps its state, so the countdown goes on. m_state is
            // set before SetState so that a nested callback would find nothing left to do.
            if (m_state != DOCK_STATE_RELEASED && m_state != DOCK_STATE_SHOWN) {
                m_state = DOCK_STATE_SHOWN;
                m_wipe.SetState(WIPE_STATE_SHOWN);
            }
            break;
        case WIPE_STATE_HIDDEN:
            FrameShow(self, false);
            if (m_state != DOCK_STATE_HIDDEN) {
                if (const FrameId content = FrameGetChild(self, DOCK_CHILD_CONTENT))
                    FrameDestroy(content);
                m_state = DOCK_STATE_HIDDEN;
                m_wipe.SetState(WIPE_STATE_HIDDEN);
            }
            break;
        default:
            break;
    }
}

void CToolTipFixedFrame::OnWipeTweenChanged(float previousIn, float previousOut) {
    (void)previousIn, (void)previousOut;
    const FrameId self = ThisFrame();
    FrameInvalidateContent(self);
    if (const FrameId content = FrameGetChild(self, DOCK_CHILD_CONTENT))
        FrameSetOpacity(content,
                        ToolTipDockContentOpacity(m_state, m_wipe.GetWipeInTween(), m_wipe.GetWipeOutTween()));
}

void CToolTipFixedFrame::BuildContent(const RectF& rect) {
    if (m_kind >= TOOL_TIP_DOCK_KINDS)
        return;
    const DockKind& kind = KINDS[m_kind];
    wchar art[FILE_ID_PATH_CHARS];
    wchar mask[FILE_ID_PATH_CHARS];
    IMaterialCache* cache = UiGetMaterialCache();
    if (!cache || !FileMakeIdPath(kind.texture, art) || !FileMakeIdPath(MASK_TEXTURE, mask))
        return;
    CIGrMaterial* material = cache->GetMaterial(art, mask, DOCK_SHADER);
    if (!material)
        return;
    float params[4];
    m_wipe.GetShaderParams(params);
    FrameContentParams content;
    content.Init();
    content.SetLayer(0);
    content.SetMaterial(material, kind.artSize);
    content.SetModelRect(rect);
    content.SetTextureRect({kind.cut.x0 / kind.artSize.x, kind.cut.y0 / kind.artSize.y, kind.cut.x1 / kind.artSize.x,
                            kind.cut.y1 / kind.artSize.y});
    content.SetParamVector(params);
    FrameAddContent(ThisFrame(), content);
    // The material reference obtained above is given up once the content has been added; the
    // earlier returns hold none.
    RefCountPtrRelease(material);
}

void CToolTipFixedFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId content = FrameGetChild(ThisFrame(), DOCK_CHILD_CONTENT);
    if (m_kind >= TOOL_TIP_DOCK_KINDS || !content)
        return;
    const DockKind& kind = KINDS[m_kind];
    // Margins scale with the dock. Kind 0 at 590 x 240 has sx = 2 and sy = 0.5, so its right
    // margin of 512 - 505 = 7 becomes 14 and its top margin of 7 becomes 3.5.
    const float sx = rec.width / kind.nativeSize.x, sy = rec.height / kind.nativeSize.y;
    RectF margins = rec.content;
    margins.x0 += (kind.content.x0 - kind.cut.x0) * sx;
    margins.x1 -= (kind.cut.x1 - kind.content.x1) * sx;
    margins.y1 -= (kind.cut.y1 - kind.content.y1) * sy;
    margins.y0 += (kind.content.y0 - kind.cut.y0) * sy;
    FramePlaceInMargins(content, kind.placement, &margins, nullptr);
}

void CToolTipFixedFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                BuildContent(rec->content);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
            break;
        case FRAME_MSG_ADVANCE:
            if (const float* times = p1.As<const float>())
                Advance(times[0]);
            break;
        default:
            break;
    }
}

int32_t CToolTipFixedFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (query && query->nativeSize && m_kind < TOOL_TIP_DOCK_KINDS)
        *query->nativeSize = KINDS[m_kind].nativeSize;
    return 0;
}

void CToolTipFixedFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (hdr.msgId) {
        case DOCK_MSG_RELEASE:
            // A repeated release keeps the time already counted.
            if (m_state != DOCK_STATE_RELEASED) {
                m_state = DOCK_STATE_RELEASED;
                m_releaseTime = 0.0f;
            }
            break;
        case DOCK_MSG_GET_SERIAL:
            // m_serial outlives the content, so the child's presence decides between it and 0.
            if (uint32_t* out = p1.As<uint32_t>())
                *out = FrameGetChild(ThisFrame(), DOCK_CHILD_CONTENT) ? m_serial : 0;
            else
                LogPrintf(LOG_ERROR, "Tooltip dock: serial query without its out value (data != NULL)");
            break;
        case DOCK_MSG_SHOW:
            if (const ToolTipDockShow* request = p1.As<const ToolTipDockShow>())
                Show(*request);
            else
                LogPrintf(LOG_ERROR, "Tooltip dock: show without its request (data != NULL)");
            break;
        default:
            LogPrintf(LOG_ERROR, "Tooltip dock: No valid case for switch variable 'hdr.msgId' (%u)", hdr.msgId);
            break;
    }
}

}  // namespace Ui::ToolTip
