/*
 * Builds tooltips as a small frame tree: a dialog, a host as its page, and the content as the
 * host's child 0; a host can also stand without a dialog. The caller's proc, parameter and styles
 * travel in a stack record that the host reads during its own creation. The host then measures and
 * centres the content and fades it in. The getters walk the same tree downwards, check frame
 * classes on the way and return 0 where one does not match.
 */
#include "Game/Ui/Controls/CtlTooltip.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Controls/CtlDialog.h"

#include <algorithm>

namespace {

constexpr uint32_t DIALOG_STYLES = FRAME_STYLE_TIP;
constexpr uint32_t HOST_STYLES = FRAME_STYLE_TIP | FRAME_STYLE_EX;
// Tells the two kinds of host apart. HOST_STYLES includes this bit, so a host made without a
// dialog fades itself; a host without the bit fades its parent, the dialog, together with its
// background.
constexpr uint32_t HOST_SELF_FADE = FRAME_STYLE_EX;
constexpr uint32_t CONTENT_STYLES = 0x20;
constexpr uint32_t TEXT_STYLES = 0x30;
constexpr int32_t TEXT_STYLE_TOOLTIP_TITLE = 21;
constexpr int32_t TEXT_STYLE_TOOLTIP_BODY = 22;
constexpr uint32_t TEXT_FORMAT_TOOLTIP = 0x10;
constexpr uint32_t TIMER_APPEAR = 0;
constexpr float CONTENT_WIDTH = 350.0f;
constexpr float TITLE_GAP = 10.0f;
constexpr uint32_t PLACE_TOP_ROW =
    FRAME_MARGINS_PLACE_CONSUME_HEIGHT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT;

// A plain text content reads as tooltip body text.
void StyleTextContent(FrameId asked, FrameProc pageProc) {
    if (pageProc != CtlTextProc || !asked)
        return;
    FrameId content = 0;
    FrameSendMsg(asked, 71, nullptr, &content);
    if (!content)
        return;
    CtlSetMsg83(content, TEXT_FORMAT_TOOLTIP);
    CtlTextSetStyle(content, TEXT_STYLE_TOOLTIP_BODY);
}

class CHost : public TCtlInstance<CHost> {
public:
    void Create(const FrameParam* createParam) {
        const CtlTooltipContent* content = createParam ? createParam->As<const CtlTooltipContent>() : nullptr;
        ASSERTMSG(content, "msg.createParam");
        if (!content)
            return;
        const FrameId id = ThisFrame();
        FrameCreate(id, content->styles | CONTENT_STYLES, 0, content->proc, content->param);
        // Creating the content runs the caller's proc, which may destroy this host, so the id is
        // checked before it is used again.
        if (!FrameIsValid(id))
            return;
        // The target is made transparent now and the fade starts from a timer with no delay, so
        // nothing shows until that timer fires.
        FrameSetOpacity(FadeTarget(), 0.0f);
        FrameTimerSet(id, TIMER_APPEAR, 0.0f);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT) {
            const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
            if (const FrameId content = FrameGetChild(ThisFrame(), 0); rec && content) {
                // A copy, because the placing call takes the rectangle by pointer and may change
                // it.
                RectF area = rec->content;
                FramePlaceInMargins(content, FRAME_MARGINS_PLACE_CENTER, &area, nullptr);
            }
        } else if (msgId == FRAME_MSG_TIMER) {
            const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>();
            if (timer && timer->timerId == TIMER_APPEAR)
                FrameFadeOpacity(FadeTarget(), 0, 0.0f, 1.0f, 0.0f);
        }
    }
    // Measures the content against a fixed width of 350, whatever space the request offers. With
    // no content the size is left as it was.
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
        const FrameId content = FrameGetChild(ThisFrame(), 0);
        if (rec && rec->nativeSize && content)
            *rec->nativeSize = FrameMeasureNativeSize(content, {CONTENT_WIDTH, 0.0f});
        return 0;
    }
    // Lets code outside reach the content without knowing the host's children; the answer is 0
    // when there is none.
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p1;
        if (hdr.msgId == FRAME_MSG_EX)
            if (FrameId* out = p2.As<FrameId>())
                *out = FrameGetChild(ThisFrame(), 0);
    }

private:
    FrameId FadeTarget() const {
        const FrameId id = ThisFrame();
        return FrameTestStyles(id, HOST_SELF_FADE) ? id : FrameGetParent(id);
    }
};

// Stacks a title, child 0, over a body, child 1. Layout and measuring must agree on the gap
// between them, or the body would not fit the size that was asked for.
class CText : public TCtlInstance<CText> {
public:
    void Create(const FrameParam* createParam) {
        const CtlTooltipText* text = createParam ? createParam->As<const CtlTooltipText>() : nullptr;
        ASSERTMSG(text, "msg.createParam");
        if (!text)
            return;
        const FrameId id = ThisFrame();
        const FrameId title = FrameCreate(id, TEXT_STYLES, 0, CtlTextProc, text->title);
        if (title)
            CtlTextSetStyle(title, TEXT_STYLE_TOOLTIP_TITLE);
        const FrameId body = FrameCreate(id, TEXT_STYLES, 1, CtlTextProc, text->body);
        if (body)
            CtlTextSetStyle(body, TEXT_STYLE_TOOLTIP_BODY);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
        if (msgId != FRAME_MSG_LAYOUT || !rec)
            return;
        // The two placements share this rectangle: the title takes its height off the top, the gap
        // takes 10 more, and the body gets the rest. With a title 20 high, the body starts 30
        // below the top.
        RectF area = rec->content;
        if (const FrameId title = FrameGetChild(ThisFrame(), 0))
            FramePlaceInMargins(title, PLACE_TOP_ROW, &area, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &area, TITLE_GAP);
        if (const FrameId body = FrameGetChild(ThisFrame(), 1))
            FramePlaceInMargins(body, PLACE_TOP_ROW, &area, nullptr);
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
        if (!rec || !rec->nativeSize)
            return 0;
        const Vec2 available = {rec->availableWidth, rec->availableHeight};
        const FrameId title = FrameGetChild(ThisFrame(), 0);
        const FrameId body = FrameGetChild(ThisFrame(), 1);
        const Vec2 t = title ? FrameMeasureNativeSize(title, available) : Vec2{0.0f, 0.0f};
        const Vec2 b = body ? FrameMeasureNativeSize(body, available) : Vec2{0.0f, 0.0f};
        *rec->nativeSize = {std::max(t.x, b.x), t.y + TITLE_GAP + b.y};
        return 0;
    }
};

}  // namespace

void CtlTooltipSetDialogLook(FrameId dialog) {
    CtlDialogSetBackgroundBase(dialog, 28);
    CtlDialogSetBackgroundMask(dialog, 6);
    CtlDialogSetBackgroundMask2(dialog, 6);
    CtlDialogSetBackgroundWipe(dialog, 1);
    CtlDialogSetBorder(dialog, 2);
    CtlDialogSetMargins(dialog, 5.0f, 5.0f, 5.0f, 5.0f);
}

int32_t CtlTooltipHostProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return TCtlInstance<CHost>::Proc(hdr, p1, p2);
}

int32_t CtlTooltipTextProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return TCtlInstance<CText>::Proc(hdr, p1, p2);
}

FrameId CtlDialogCreateDefault(FrameId parent, int32_t childCode, uint32_t pageStyles, FrameProc pageProc,
                               FrameParam pageParam) {
    // Lives on the stack, so it is valid only until this function returns; the host has to read it
    // while the dialog is being created.
    CtlTooltipContent content = {pageProc, pageParam, pageStyles};
    const FrameId dialog = CtlDialogCreate(parent, DIALOG_STYLES, childCode, 0, CtlTooltipHostProc, &content);
    if (!dialog)
        return 0;
    StyleTextContent(dialog, pageProc);
    CtlTooltipSetDialogLook(dialog);
    return dialog;
}

// Makes the host directly under the parent, with no dialog and so no dialog look.
// CtlTooltipGetContent returns 0 for such a frame, since it expects a dialog.
FrameId CtlDialogCreatePage(FrameId parent, int32_t childCode, uint32_t pageStyles, FrameProc pageProc,
                            FrameParam pageParam) {
    CtlTooltipContent content = {pageProc, pageParam, pageStyles};
    const FrameId host = FrameCreate(parent, HOST_STYLES, childCode, CtlTooltipHostProc, &content);
    StyleTextContent(host, pageProc);
    return host;
}

FrameId CtlTooltipGetContent(FrameId dialog) {
    // The dialog's page is the content host, whose child 0 is the content.
    const FrameId host = dialog && FrameHasClass(dialog, CtlDialogProc) ? CtlDialogGetPageFrame(dialog) : 0;
    return host && FrameHasClass(host, CtlTooltipHostProc) ? FrameGetChild(host, 0) : 0;
}

// Child 1 is the body only in title and body content, so other content gives 0.
FrameId CtlTooltipGetTextBody(FrameId dialog) {
    const FrameId content = CtlTooltipGetContent(dialog);
    return content && FrameHasClass(content, CtlTooltipTextProc) ? FrameGetChild(content, 1) : 0;
}

// The title and body pointers pass through two stack records, the host's and this one, and are
// used when the text children are created, before this returns.
FrameId CtlTooltipCreateText(FrameId parent, int32_t childCode, const wchar* title, const wchar* body,
                             uint32_t pageStyles) {
    CtlTooltipText text = {title, body};
    return CtlDialogCreateDefault(parent, childCode, pageStyles, CtlTooltipTextProc, &text);
}
