/*
 * Shows two banners that wipe in, stay for a second, wipe out and destroy themselves. The advance
 * message drives a wipe transition, whose tween callback sets the label's opacity and invalidates
 * the content, and the next content build draws the art with the current wipe values. The end of
 * the wipe in starts the hold timer, and that timer starts the wipe out. The downed banner notices
 * state changes by comparing the state around its update, while the rally banner reacts in the
 * state callback.
 */
#include "Game/Ui/Widgets/Downed/DwnBanner.h"

#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui {
namespace Downed {
namespace {

constexpr uint32_t TEXT_PARAM_LITERAL = 7;
constexpr uint32_t TIMER_HOLD = 0;
constexpr float HOLD_SECONDS = 1.0f;
constexpr uint32_t SHADER_WIPE = 9;
constexpr uint32_t ART_BANNER = 111033;
constexpr uint32_t ART_BANNER_SPIRIT = 111051;
constexpr uint32_t ART_BANNER_MASK = 111034;
constexpr uint32_t ART_RALLY_BANNER = 356194;
constexpr uint32_t ART_RALLY_MASK = 111049;
constexpr uint32_t WHITE = 0xFFFFFFFFu;

// The label becomes child 0, the number under which the layout and opacity code looks it up. A
// result of 0 means there is no label, and callers then skip its setup.
FrameId CreateLabel(FrameId parent, const wchar* coded, int32_t style) {
    const FrameId label = FrameCreate(parent, FRAME_STYLE_PARENT_LAYOUT, 0, CtlTextProc, nullptr);
    if (!label)
        return 0;
    CtlTextSetText(label, coded);
    CtlTextSetStyle(label, style);
    return label;
}

// Draws the art through its mask with the four wipe values in params. If a path or the material
// can't be had, nothing is drawn and the banner still runs its course.
void DrawWipedArt(FrameId frame, const FrameBuildContentRec& content, uint32_t artId, uint32_t maskId, Vec2 size,
                  const float params[4]) {
    wchar art[FILE_ID_PATH_CHARS] = {}, mask[FILE_ID_PATH_CHARS] = {};
    if (!FileMakeIdPath(artId, art) || !FileMakeIdPath(maskId, mask))
        return;
    CIGrMaterial* material = UiGetMaterialCache()->GetMaterial(art, mask, SHADER_WIPE);
    if (!material)
        return;
    FrameContentParams item;
    item.Init();
    item.SetLayer(0);
    item.SetMaterial(material, size);
    item.SetModelRect(content.content);
    item.SetParamVector(params);
    FrameAddContent(frame, item);
    // Gives back the reference got from the cache. The early returns lie before that point or have
    // no material, so a new return added in between would leak it.
    RefCountPtrRelease(material);
}

void CentreFirstChild(FrameId frame, FrameParam p1) {
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    const FrameId label = FrameGetChild(frame, 0);
    if (!rec || !label)
        return;
    // Works on a copy, because the placing call takes the margins by non-const pointer and the
    // layout record is const.
    RectF margins = rec->content;
    FramePlaceInMargins(label, FRAME_MARGINS_PLACE_CENTER, &margins, nullptr);
}

void AnswerSize(FrameParam p1, Vec2 size) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = size;
}

}  // namespace

// One value serves both directions. With in at 0.4 and out at 0 it is 0.4; with in at 1 and out at
// 0.25 it is 0.75.
float DownedVisibility(const CWipeTransition& wipe) {
    return std::min(wipe.GetWipeInTween(), 1.0f - wipe.GetWipeOutTween());
}

// The fourth power keeps the label faint until the wipe is nearly complete: 0.5 gives 0.0625 and
// 0.9 gives about 0.66. On the way out it fades early for the same reason.
float DownedEasedVisibility(const CWipeTransition& wipe) {
    const float v = DownedVisibility(wipe);
    return v * v * v * v;
}

//============================================================================
// Downed banner
//============================================================================

int32_t CDownedBannerFrame::Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<TCtlInstance<CDownedBannerFrame>>(hdr, p1, p2);
}

void CDownedBannerFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    // The wipe is updated from the advance message alone, so without this registration the banner
    // would neither appear nor remove itself.
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    m_wipe.Init();
    m_wipe.Setup(0.5f, 0.5f, this);
    // The label doesn't exist yet, so a callback from here finds no child to fade. That is why the
    // label gets its opacity of 0 explicitly below.
    m_wipe.SetState(WIPE_STATE_IN);
    // The surface style is read once, at creation, whereas the spirit style is read again at each
    // content build.
    const wchar* text = FrameTestStyles(self, DOWNED_BANNER_STYLE_SURFACE)
                            ? TextEncodeIdArgs(DOWNED_TEXT_SURFACE,
                                               {TextParamString(TEXT_PARAM_LITERAL, u"Swim to the Surface!")})
                            : TextEncodeId(DOWNED_TEXT_BANNER);
    if (const FrameId label = CreateLabel(self, text, 9)) {
        const uint32_t color = WHITE;
        FrameSendMsg(label, CTL_TEXT_MSG_SET_TEXT_COLOR, &color, nullptr);
        FrameSetOpacity(label, 0.0f);
    }
}

// The wipe holds a pointer to this object as its listener; dropping it here keeps later callbacks
// from reaching an object that is going away.
void CDownedBannerFrame::Teardown() {
    m_wipe.ClearNotify();
}

void CDownedBannerFrame::OnWipeTweenChanged(float previousIn, float previousOut) {
    (void)previousIn, (void)previousOut;
    // The product rises with the wipe in and falls with the wipe out: in at 1 and out at 0.25 give
    // 0.75. It is linear, without the easing of the rally banner.
    if (const FrameId label = FrameGetChild(ThisFrame(), 0))
        FrameSetOpacity(label, (1.0f - m_wipe.GetWipeOutTween()) * m_wipe.GetWipeInTween());
    FrameInvalidateContent(ThisFrame());
}

void CDownedBannerFrame::BuildContent(const FrameBuildContentRec& content) const {
    float params[4];
    m_wipe.GetShaderParams(params);
    const uint32_t art = FrameTestStyles(ThisFrame(), DOWNED_BANNER_STYLE_SPIRIT) ? ART_BANNER_SPIRIT : ART_BANNER;
    DrawWipedArt(ThisFrame(), content, art, ART_BANNER_MASK, {512.0f, 128.0f}, params);
}

void CDownedBannerFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_ADVANCE: {
            const float* seconds = p1.As<const float>();
            // The state is compared around the update so that a change is acted on once. Without
            // this, each frame in the shown state would set the hold timer again and the hold
            // would not end.
            const uint32_t before = m_wipe.GetState();
            m_wipe.Update(seconds ? seconds[0] : 0.0f);
            const uint32_t after = m_wipe.GetState();
            if (after != before && after == WIPE_STATE_SHOWN)
                FrameTimerSet(ThisFrame(), TIMER_HOLD, HOLD_SECONDS);
            else if (after != before && after == WIPE_STATE_HIDDEN)
                FrameDestroy(ThisFrame());
            break;
        }
        case FRAME_MSG_TIMER:
            // Starts the wipe out; later advance messages carry it to the hidden state, where the
            // frame is destroyed.
            if (const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>(); timer && timer->timerId == TIMER_HOLD)
                m_wipe.SetState(WIPE_STATE_OUT);
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                BuildContent(*content);
            break;
        case FRAME_MSG_LAYOUT:
            CentreFirstChild(ThisFrame(), p1);
            break;
        default:
            break;
    }
}

int32_t CDownedBannerFrame::NativeSize(FrameParam p1) {
    // The same size that BuildContent gives the art, so change the two together.
    AnswerSize(p1, {512.0f, 128.0f});
    return 0;
}

//============================================================================
// Rally banner
//============================================================================

int32_t CDownedRallyBannerFrame::Proc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<TCtlInstance<CDownedRallyBannerFrame>>(hdr, p1, p2);
}

void CDownedRallyBannerFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
    m_wipe.Init();
    // 0.75 seconds each way plus the one-second hold make a life of about 2.5 seconds.
    m_wipe.Setup(0.75f, 0.75f, this);
    if (const FrameId label = CreateLabel(self, TextEncodeId(DOWNED_TEXT_RALLY_BANNER), 7))
        FrameSetOpacity(label, DownedEasedVisibility(m_wipe));
    // Set last, so that callbacks raised by the change find the label in place.
    m_wipe.SetState(WIPE_STATE_IN);
}

void CDownedRallyBannerFrame::Teardown() {
    m_wipe.ClearNotify();
}

// The states in and out need no action here, since advance messages move them along. The wipe
// calls this on a change, so the hold timer is set once per showing.
void CDownedRallyBannerFrame::OnWipeStateChanged(uint32_t previousState) {
    (void)previousState;
    if (m_wipe.GetState() == WIPE_STATE_SHOWN)
        FrameTimerSet(ThisFrame(), TIMER_HOLD, HOLD_SECONDS);
    else if (m_wipe.GetState() == WIPE_STATE_HIDDEN)
        FrameDestroy(ThisFrame());
}

void CDownedRallyBannerFrame::OnWipeTweenChanged(float previousIn, float previousOut) {
    (void)previousIn, (void)previousOut;
    FrameInvalidateContent(ThisFrame());
    if (const FrameId label = FrameGetChild(ThisFrame(), 0))
        FrameSetOpacity(label, DownedEasedVisibility(m_wipe));
}

void CDownedRallyBannerFrame::BuildContent(const FrameBuildContentRec& content) const {
    float params[4];
    // The four values come from the material cache, worked out from the two tweens, where the
    // downed banner asks the wipe itself.
    UiGetMaterialCache()->GetWipeParams(params, m_wipe.GetWipeInTween(), m_wipe.GetWipeOutTween());
    DrawWipedArt(ThisFrame(), content, ART_RALLY_BANNER, ART_RALLY_MASK, {512.0f, 256.0f}, params);
}

void CDownedRallyBannerFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_ADVANCE:
            // An advance message without a time is skipped, while the downed banner updates with 0
            // seconds.
            if (const float* seconds = p1.As<const float>())
                m_wipe.Update(seconds[0]);
            break;
        case FRAME_MSG_TIMER:
            if (const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>(); timer && timer->timerId == TIMER_HOLD)
                m_wipe.SetState(WIPE_STATE_OUT);
            break;
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* content = p1.As<const FrameBuildContentRec>())
                BuildContent(*content);
            break;
        case FRAME_MSG_LAYOUT:
            CentreFirstChild(ThisFrame(), p1);
            break;
        default:
            break;
    }
}

int32_t CDownedRallyBannerFrame::NativeSize(FrameParam p1) {
    // Matches the art size in BuildContent, twice as high as the downed banner.
    AnswerSize(p1, {512.0f, 256.0f});
    return 0;
}

}  // namespace Downed
}  // namespace Ui
