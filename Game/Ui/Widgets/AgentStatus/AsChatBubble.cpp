/*
 * Runs one speech bubble from its show message to its own destruction. The show message stores
 * type, time and agent and restarts the wipe; advance messages then count the time down, drive the
 * wipe and refresh the text's depth, and content messages draw the picture from the same wipe
 * state. The text is child 0 of the frame, made in Create, and the measuring, layout, fading and
 * message code all look it up there, so it must exist before they run.
 */
#include "Game/Ui/Widgets/AgentStatus/AsChatBubble.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Game/Ui/Controls/CtlTextDataLink.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloaterDraw.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui::AgentStatus {

namespace {

constexpr uint32_t TYPE_LIGHT_TEXT = 4;
constexpr uint32_t ART_BODY_LIGHT = 110949;
constexpr uint32_t ART_BODY = 110948;
constexpr uint32_t ART_TOP = 110951;
constexpr uint32_t ART_SIDE = 110950;
constexpr uint32_t ART_PATTERN = 110809;
constexpr uint32_t SHADER_BUBBLE = 15;
constexpr uint32_t SHADER_WORLD = 4;
constexpr uint32_t WIPE_SHOWN = 1;
constexpr uint32_t WIPE_OUT = 2;
constexpr uint32_t WIPE_HIDDEN = 3;
constexpr float WIPE_SECONDS = 0.25f;
// The picture reaches this far past the content rect. The model rect in Draw and the rects of
// ChatBubbleTextureRect both add it and must agree, or the art shifts against the frame.
constexpr float EXTEND = 32.0f;

}  // namespace

// Sets 0 and 3 map the whole picture at a fixed scale, while sets 1 and 2 measure from a 64 unit
// band at the y1 and x1 edges. For r = (0, 0, 200, 100) the picture is 232 x 132: set 0 gives u 0
// to 0.906 and v 0.484 to 1; set 1 gives v -1.0625 to 1, so v 0 falls at y 68; set 2 gives u
// -2.625 to 1, so u 0 falls at x 168.
RectF ChatBubbleTextureRect(uint32_t set, const RectF& r) {
    const float x0 = r.x0, x1 = r.x1 + EXTEND, y0 = r.y0, yb = r.y1 + EXTEND;
    switch (set) {
        case 0:
            return {0.0f, 1.0f - (yb - y0) / 256.0f, (x1 - x0) / 256.0f, 1.0f};
        case 1:
            return {0.0f, (y0 - (r.y1 - EXTEND)) / 64.0f, (x1 - x0) / 256.0f, (yb - (r.y1 - EXTEND)) / 64.0f};
        case 2:
            return {(x0 - (r.x1 - EXTEND)) / 64.0f, 1.0f - (yb - y0) / 256.0f, (x1 - (r.x1 - EXTEND)) / 64.0f, 1.0f};
        default:
            return {0.0f, 1.0f - (yb - y0) / 1024.0f, (x1 - x0) / 1024.0f, 1.0f};
    }
}

// Multiplies the quarter turn by rect as 2D affine transforms: columns 0 and 1 hold the linear
// part, column 3 the offset. The second row still reads rect[0] to rect[3] after the first has
// been written, so out must not be the same array as rect.
void ChatBubbleSideTransform(const float rect[12], float out[12]) {
    float turn[12];
    UiUvRotateQuarter(turn, 1);
    for (uint32_t row = 0; row < 2; ++row) {
        const float a = turn[row * 4 + 0], b = turn[row * 4 + 1];
        out[row * 4 + 0] = a * rect[0] + b * rect[4];
        out[row * 4 + 1] = a * rect[1] + b * rect[5];
        out[row * 4 + 2] = 0.0f;
        out[row * 4 + 3] = a * rect[3] + b * rect[7] + turn[row * 4 + 3];
    }
    for (uint32_t i = 8; i < 12; ++i)
        out[i] = rect[i];
}

void CChatBubbleFrame::Create(const FrameParam*) {
    const FrameId self = ThisFrame();
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    m_wipe.Setup(WIPE_SECONDS, WIPE_SECONDS, this);
    // Style bit 0x100 of the bubble is handed on to its text child.
    const uint32_t styles = FrameTestStyles(self, 0x100) ? 0x130 : 0x30;
    const FrameId text = FrameCreate(self, styles, 0, &Ui::CCtlTextDataLink::Proc, nullptr);
    FrameSetZOrder(text, 0);
    // Black holds only until a show message sets the colour for its type.
    const uint32_t black = 0xFF000000u;
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &black, nullptr);
    CtlTextSetStyle(text, 4);
}

void CChatBubbleFrame::Teardown() {
    // Detaches the callback first, so the wipe can't reach OnWipeTweenChanged while the frame is
    // being taken down.
    m_wipe.ClearNotify();
    m_agent.Set(nullptr);
}

uint32_t CChatBubbleFrame::GetBodyArt() const {
    return m_type == TYPE_LIGHT_TEXT ? ART_BODY_LIGHT : ART_BODY;
}

// Uses the same type test as GetBodyArt, so text colour and body art change together.
uint32_t CChatBubbleFrame::GetTextColor() const {
    return m_type == TYPE_LIGHT_TEXT ? 0xFFFFFFFFu : 0xFF000000u;
}

void CChatBubbleFrame::OnWipeTweenChanged(float, float) {
    const uint32_t state = m_wipe.GetState();
    // State 0, the wipe in, and the shown state follow the wipe-in tween; the later states follow
    // the wipe-out tween reversed.
    const float opacity = state <= WIPE_SHOWN ? m_wipe.GetWipeInTween() : 1.0f - m_wipe.GetWipeOutTween();
    FrameSetOpacity(FrameGetChild(ThisFrame(), 0), opacity);
}

// Projects the agent's own position, not the bubble's. Without an agent the depth is 0, and Draw
// still draws the bubble with it.
float CChatBubbleFrame::Depth() const {
    Agent::IAgent* agent = m_agent.Get();
    if (!agent)
        return 0.0f;
    Point3f p = {};
    agent->GetPosition(&p);
    Vec2 screen;
    float depth = 0.0f;
    FloaterProjectToScreen({p.x, p.y, p.z}, &screen, &depth);
    return depth;
}

void CChatBubbleFrame::Step(float dt) {
    const FrameId self = ThisFrame();
    // The countdown runs only while the bubble is fully shown, so the wipe in uses up none of it.
    if (m_wipe.GetState() == WIPE_SHOWN) {
        if (m_timeLeft > 0.0f)
            m_timeLeft -= dt;
        if (m_timeLeft <= 0.0f) {
            m_wipe.SetState(WIPE_OUT);
            // Updating in the same step starts the wipe out at once instead of one step later.
            m_wipe.Update(dt);
        }
    } else {
        m_wipe.Update(dt);
    }
    if (m_wipe.GetState() == WIPE_HIDDEN) {
        FrameDestroy(self);
        // The frame has just been destroyed, so its child must not be touched after this.
        return;
    }
    const FrameId text = FrameGetChild(self, 0);
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    if (m_agent.Get() && cache) {
        const float depth = Depth();
        const void* shader = nullptr;
        uint32_t bytes = 0, textures = 0;
        cache->GetShaderData(SHADER_WORLD, &shader, &bytes, &textures);
        float params[4];
        cache->GetOffsetParams(params, depth, FloaterNearDistance(), FloaterFarDistance(), 0.6f);
        CtlTextSetStereoDepth(text, depth);
        CtlTextSetMaterial(text, shader, bytes, params);
    } else {
        // Clears depth and material again, so the text doesn't keep values from an agent that is
        // gone.
        CtlTextSetStereoDepth(text, 0.0f);
        CtlTextSetMaterial(text, nullptr, 0, nullptr);
    }
    // Draw reads the tweens and the depth only when content is built, so each step has to ask for
    // a rebuild.
    FrameInvalidateContent(self);
}

void CChatBubbleFrame::Draw(const FrameBuildContentRec& rec) {
    Ui::IMaterialCache* cache = UiGetMaterialCache();
    wchar body[FILE_ID_PATH_CHARS], top[FILE_ID_PATH_CHARS], side[FILE_ID_PATH_CHARS], pattern[FILE_ID_PATH_CHARS];
    // All four pictures are needed; if one path fails, nothing is drawn.
    if (!cache || !FileMakeIdPath(GetBodyArt(), body) || !FileMakeIdPath(ART_TOP, top) ||
        !FileMakeIdPath(ART_SIDE, side) || !FileMakeIdPath(ART_PATTERN, pattern))
        return;
    CIGrMaterial* material = cache->GetMaterial(body, top, side, pattern, SHADER_BUBBLE);
    if (!material)
        return;
    const RectF& r = rec.content;
    const float depth = Depth();
    float params[4];
    cache->GetClampedPairOffsetParams(params, m_wipe.GetWipeInTween(), m_wipe.GetWipeOutTween(), depth,
                                      FloaterNearDistance(), FloaterFarDistance());
    FrameContentParams content;
    content.Init();
    content.SetLayer(0);
    content.SetMaterial(material, {256.0f, 256.0f});
    content.SetModelRect({r.x0, r.y0, r.x1 + EXTEND, r.y1 + EXTEND});
    content.SetParamVector(params);
    content.stereoDepth = depth;
    for (uint32_t set = 0; set < 4; ++set)
        content.SetTextureRectAt(set, ChatBubbleTextureRect(set, r), {0.0f, 0.0f});
    // The side band's art stands on its side.
    float turned[12];
    // Runs after SetTextureRectAt has filled the transform of set 2, and goes through a separate
    // array because the input can't double as the output.
    ChatBubbleSideTransform(content.m_textureTransforms[2], turned);
    std::copy(turned, turned + 12, content.m_textureTransforms[2]);
    FrameAddContent(ThisFrame(), content);
    // Gives back the reference from GetMaterial once the content has been added.
    RefCountPtrRelease(material);
}

int32_t CChatBubbleFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // The text wraps at 200 units at most. The 40 and 50 added below are the sums of the layout
    // margins (30 + 10 and 40 + 10), so text of 150 x 20 asks for 190 x 70 and gets 150 x 20 back
    // in layout.
    const float available = query->availableWidth > 0.0f ? std::min(query->availableWidth, 200.0f) : 200.0f;
    const Vec2 text = FrameMeasureNativeSize(FrameGetChild(ThisFrame(), 0), {available, 0.0f});
    *query->nativeSize = {std::min(text.x, 200.0f) + 40.0f, text.y + 50.0f};
    return 1;
}

void CChatBubbleFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    switch (msgId) {
        case FRAME_MSG_ADVANCE:
            if (const float* seconds = p1.As<const float>())
                Step(*seconds);
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                Draw(*rec);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                // These margins and the sizes added in NativeSize must change together. A frame
                // smaller than the margins gives the text a size of 0, not a negative one.
                const RectF margins = {rec->content.x0 + 30.0f, rec->content.y0 + 40.0f, rec->content.x1 - 10.0f,
                                       rec->content.y1 - 10.0f};
                FrameSetPlacement(FrameGetChild(ThisFrame(), 0), {margins.x0, margins.y0},
                                  {std::max(margins.x1 - margins.x0, 0.0f), std::max(margins.y1 - margins.y0, 0.0f)});
            }
            break;
        default:
            break;
    }
}

void CChatBubbleFrame::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
    if (hdr.msgId != CHAT_BUBBLE_MSG_SHOW) {
        DEFAULT_FATAL(hdr.msgId);
        return;
    }
    const ChatBubbleShow* show = p1.As<const ChatBubbleShow>();
    if (!show)
        return;
    // Both wipes come out of the display time: 5 seconds become 4.5 shown plus 0.25 in and 0.25
    // out. At 0.5 seconds or less the bubble leaves on its first shown step.
    m_timeLeft = m_duration = show->displayTime - 2.0f * WIPE_SECONDS;
    m_type = show->type;
    const FrameId text = FrameGetChild(ThisFrame(), 0);
    // A null text keeps the one already set.
    if (show->text)
        CtlTextSetText(text, show->text);
    // Reads m_type, so the type must be stored first.
    const uint32_t color = GetTextColor();
    FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
    m_wipe.SetState(0);
    m_agent.Set(show->agent);
}

}  // namespace Ui::AgentStatus
