/*
 * Draws list art cut to the frame and reveals it with one spring per axis. Layout turns the
 * frame's size into target fractions of the art, the advance message moves the springs towards
 * them, and a content build reads both through Content. The texture rect uses the targets at once
 * while the shader parameters use the springs, so a resize changes the cut immediately and the
 * reveal catches up. Configure, Layout and a moving spring invalidate the content; springs at rest
 * cause no rebuild.
 */
#include "Game/Ui/Widgets/Common/ListBackground.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

#include <algorithm>
#include <cmath>

namespace Ui {
namespace {

constexpr uint32_t SHADER_REVEAL = 32;
constexpr float SNAP = 0.01f;

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

// Steps a spring towards its target; true when it was not there.
bool Step(CSpringDamper* spring, float seconds) {
    // Exact comparison works here because the snap below copies the target into the value.
    if (spring->m_value == spring->m_target)
        return false;
    // Closer than 0.01 the spring lands on its target and loses its velocity, so the next run
    // starts from rest. The result is still true, as this last change has to be drawn too.
    if (std::fabs(spring->m_value - spring->m_target) < SNAP) {
        spring->m_value = spring->m_target;
        spring->m_velocity = 0.0f;
    } else {
        spring->Update(seconds);
    }
    return true;
}

}  // namespace

int32_t ListBackground(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CListBackground::Proc(hdr, p1, p2);
}

int32_t CListBackground::Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<TCtlInstance<CListBackground>>(hdr, p1, p2);
}

void CListBackground::Create(const FrameParam* createParam) {
    // The springs move only in the advance message, so the frame has to register for it.
    FrameRegisterMsg(ThisFrame(), FRAME_MSG_ADVANCE);
    FrameMouseEnable(ThisFrame(), 0);
    if (const ListBackgroundConfig* config = createParam ? createParam->As<const ListBackgroundConfig>() : nullptr)
        Configure(*config);
}

void CListBackground::Configure(const ListBackgroundConfig& config) {
    for (uint32_t i = 0; i < 3; ++i) {
        // Copies the names, so the record need not outlive the call. A terminator is added only to
        // a name with characters; a count of 0 therefore means no texture, for null and empty
        // alike.
        m_textures[i].SetCount(0);
        for (const wchar* c = config.textures[i]; c && *c; ++c)
            m_textures[i].Add(*c);
        if (m_textures[i].Count())
            m_textures[i].Add(0);
    }
    m_artSize = {config.artWidth, config.artHeight};
    m_revealStart = config.revealStart;
    // Restarts both springs at the reveal start but keeps their targets, which depend on the last
    // layout.
    m_revealX = {0.05f, m_revealStart, m_revealX.m_target, 0.0f};
    m_revealY = {0.05f, m_revealStart, m_revealY.m_target, 0.0f};
    // Needed for springs already at their targets: no step would then invalidate the content and
    // the old art would stay.
    FrameInvalidateContent(ThisFrame());
}

ListBackgroundContent CListBackground::Content(const RectF& rect) const {
    RectF drawn = rect;
    // The upper left corner is x0 and y1, so the cut moves x1 and y0. A 300 x 200 rect with 100 x
    // 50 art draws x 0 to 100 and y 150 to 200.
    drawn.x1 = std::min(drawn.x1, drawn.x0 + m_artSize.x);
    drawn.y0 = std::max(drawn.y0, drawn.y1 - m_artSize.y);
    return {drawn,
            {0.0f, 1.0f - m_revealTarget.y, m_revealTarget.x, 1.0f},
            {Clamp01(m_revealX.m_value), Clamp01(m_revealY.m_value), 0.0f, 0.0f}};
}

void CListBackground::BuildContent(const RectF& rect) const {
    // The first two textures are required; the third may be absent and is passed as null.
    if (!m_textures[0].Count() || !m_textures[1].Count())
        return;
    CIGrMaterial* material = UiGetMaterialCache()->GetMaterial(
        m_textures[0].Ptr(), m_textures[1].Ptr(), m_textures[2].Count() ? m_textures[2].Ptr() : nullptr, SHADER_REVEAL);
    if (!material)
        return;
    const ListBackgroundContent content = Content(rect);
    FrameContentParams item;
    item.Init();
    item.SetLayer(0);
    item.SetMaterial(material, m_artSize);
    item.SetModelRect(content.drawn);
    item.SetParamVector(content.params);
    item.SetTextureRect(content.texture);
    FrameAddContent(ThisFrame(), item);
    RefCountPtrRelease(material);
}

void CListBackground::Layout(float width, float height) {
    // An art side of zero or less gives a target of 0 and avoids the division.
    m_revealTarget = {m_artSize.x > 0.0f ? Clamp01(width / m_artSize.x) : 0.0f,
                      m_artSize.y > 0.0f ? Clamp01(height / m_artSize.y) : 0.0f};
    m_revealX.m_target = m_revealTarget.x;
    m_revealY.m_target = m_revealTarget.y;
    // With a start below 0.01 there is no growth: the springs are put on their targets at each
    // layout.
    if (m_revealStart < SNAP) {
        m_revealX = {m_revealX.m_smoothTime, m_revealTarget.x, m_revealTarget.x, 0.0f};
        m_revealY = {m_revealY.m_smoothTime, m_revealTarget.y, m_revealTarget.y, 0.0f};
    }
    FrameInvalidateContent(ThisFrame());
}

void CListBackground::Update(float seconds) {
    // Both steps run before the test, since x || Step(...) would skip the second spring while the
    // first one moves.
    const bool x = Step(&m_revealX, seconds);
    const bool y = Step(&m_revealY, seconds);
    if (x || y)
        FrameInvalidateContent(ThisFrame());
}

void CListBackground::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                BuildContent(content->content);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(rec->width, rec->height);
            break;
        case FRAME_MSG_ADVANCE:
            if (const float* seconds = p1.As<const float>())
                Update(seconds[0]);
            break;
        default:
            break;
    }
}

void CListBackground::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (hdr.msgId == LIST_BACKGROUND_MSG_CONFIGURE) {
        if (const ListBackgroundConfig* config = p1.As<const ListBackgroundConfig>())
            Configure(*config);
        return;
    }
    ASSERTMSG(false, "No valid case for switch variable 'hdr.msgId'");
}

}  // namespace Ui
