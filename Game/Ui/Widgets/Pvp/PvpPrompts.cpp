/*
 * Builds two small dialogs out of standard button and text controls. In both, Create makes the
 * children under fixed codes, NativeSize adds up their measured heights, and the layout message
 * stacks them from the top of a shrinking margins rectangle. Clicks arrive as child notifications
 * and are told apart by child code. The confirm dialog can send a request through the PvP client
 * context and then closes; the toggle dialog flips the context's local state, stays open and
 * redraws its wording from it. Neither frame caches that state, so the context is fetched again at
 * each use.
 */
#include "Game/Ui/Widgets/Pvp/PvpPrompts.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Pvp/PvpClientContext.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

#include <algorithm>

namespace Ui::Pvp {

namespace {

constexpr uint32_t CHILD_STYLES = 0x30;
constexpr uint32_t BUTTON_MOUSE = 23;
constexpr float GAP = 5.0f;
constexpr float MIN_WIDTH = 150.0f;
// The consume flag takes the placed child's height off the margins, so the next child placed in
// the same rectangle lands beneath it.
constexpr uint32_t PLACE_TOP_CENTRE_CONSUMED = FRAME_MARGINS_PLACE_CONSUME_HEIGHT | FRAME_MARGINS_PLACE_TOP |
                                               FRAME_MARGINS_PLACE_CENTER;
constexpr uint32_t PLACE_TOP_LEFT = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT;

FrameId Button(FrameId self, int32_t code, uint32_t textId) {
    const FrameId button = FrameCreate(self, CHILD_STYLES, code, CtlBtnStandardProc, TextEncodeId(textId));
    FrameMouseEnable(button, BUTTON_MOUSE);
    return button;
}

FrameId Text(FrameId self, int32_t code, uint32_t textId) {
    const FrameId text = FrameCreate(self, CHILD_STYLES, code, CtlTextProc, TextEncodeId(textId));
    FrameMouseEnable(text, 0);
    return text;
}

// A missing child counts as zero by zero, so the sums in NativeSize and Layout still work when a
// control could not be created.
Vec2 Size(FrameId self, int32_t code, Vec2 available = {0.0f, 0.0f}) {
    const FrameId child = FrameGetChild(self, code);
    return child ? FrameMeasureNativeSize(child, available) : Vec2{0.0f, 0.0f};
}

// The margins go in by pointer because flags with a consume bit shrink them for the children
// placed afterwards. A missing child leaves them untouched.
void Place(FrameId self, int32_t code, uint32_t flags, RectF* margins) {
    if (const FrameId child = FrameGetChild(self, code))
        FramePlaceInMargins(child, flags, margins, nullptr);
}

// Writes the child code just when it returns true. For another message, a null record or another
// kind of notification the caller's value stays as it was.
bool Clicked(uint32_t msgId, FrameParam p1, int32_t* code) {
    const FrameNotifyRec* rec = msgId == FRAME_MSG_CHILD_NOTIFY ? p1.As<const FrameNotifyRec>() : nullptr;
    if (!rec || rec->notifyId != CTL_BTN_NOTIFY_CLICKED)
        return false;
    *code = rec->childCode;
    return true;
}

class CPvpPromptFrame final : public TCtlInstance<CPvpPromptFrame> {
public:
    CPvpPromptFrame() : m_dialog(PVP_PROMPT_DIALOG) {}

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        Button(self, PVP_PROMPT_CHILD_CONFIRM, PVP_PROMPT_TEXT_CONFIRM);
        Button(self, PVP_PROMPT_CHILD_CANCEL, PVP_PROMPT_TEXT_CANCEL);
        Text(self, PVP_PROMPT_CHILD_TEXT, PVP_PROMPT_TEXT);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        int32_t code = 0;
        if (Clicked(msgId, p1, &code)) {
            // Without a client context no request goes out, yet the dialog closes all the same.
            if (code == PVP_PROMPT_CHILD_CONFIRM)
                if (PvpClient::IContext* pvp = PvpClientContext())
                    pvp->SendRequest57();
            if (code == PVP_PROMPT_CHILD_CONFIRM || code == PVP_PROMPT_CHILD_CANCEL)
                FrameClose(ThisFrame());
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
        }
    }

    int32_t NativeSize(FrameParam p1) {
        const FrameId self = ThisFrame();
        const Vec2 confirm = Size(self, PVP_PROMPT_CHILD_CONFIRM), cancel = Size(self, PVP_PROMPT_CHILD_CANCEL);
        // The text is measured at the final width, so the width has to be settled first: buttons
        // of 120 and 180 give 180, and narrow ones give 150. The two gaps match the two that
        // Layout consumes, so a change to one needs the other. A text 30 high over two buttons of
        // 20 asks for 80.
        const float width = std::max({MIN_WIDTH, confirm.x, cancel.x});
        if (Vec2* out = WidgetNativeSizeOut(p1))
            *out = {width, Size(self, PVP_PROMPT_CHILD_TEXT, {width, 0.0f}).y + confirm.y + cancel.y + 2.0f * GAP};
        return 0;
    }

private:
    void Layout(const FrameLayoutRec& rec) {
        const FrameId self = ThisFrame();
        RectF margins = rec.content;
        Place(self, PVP_PROMPT_CHILD_TEXT, PLACE_TOP_CENTRE_CONSUMED, &margins);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, GAP);
        const float buttons = Size(self, PVP_PROMPT_CHILD_CONFIRM).y + Size(self, PVP_PROMPT_CHILD_CANCEL).y + GAP;
        const float left = margins.y1 - margins.y0;
        // Centres the pair of buttons in the height left under the text. With 100 left and two
        // buttons of 20, the pair needs 45, so 27.5 is skipped above the first. When space is
        // short nothing is skipped, as the amount would be negative.
        if (left > buttons)
            FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, (left - buttons) / 2.0f);
        Place(self, PVP_PROMPT_CHILD_CONFIRM, FRAME_MARGINS_PLACE_CONSUME_HEIGHT | PLACE_TOP_LEFT, &margins);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, GAP);
        Place(self, PVP_PROMPT_CHILD_CANCEL, PLACE_TOP_LEFT, &margins);
    }

    // Held by value, so it lives exactly as long as the frame object.
    CDialogBase m_dialog;
};

class CPvpToggleFrame final : public TCtlInstance<CPvpToggleFrame> {
public:
    CPvpToggleFrame() : m_dialog(PVP_TOGGLE_DIALOG) {}

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        Button(self, PVP_TOGGLE_CHILD_BUTTON, PVP_TOGGLE_TEXT_ON);
        Text(self, PVP_TOGGLE_CHILD_TEXT, PVP_TOGGLE_TEXT_OFF);
        // The appearance follows the toggle from the start.
        ShowState();
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        int32_t code = 0;
        if (Clicked(msgId, p1, &code)) {
            PvpClient::IContext* pvp = PvpClientContext();
            if (code != PVP_TOGGLE_CHILD_BUTTON || !pvp)
                return;
            // Any nonzero state counts as on and becomes 0; zero becomes 1. ShowState then reads
            // the state back from the context instead of relying on the value just written.
            pvp->SetLocalState(pvp->GetLocalState() ? 0 : 1);
            ShowState();
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF margins = rec->content;
                Place(ThisFrame(), PVP_TOGGLE_CHILD_TEXT, PLACE_TOP_CENTRE_CONSUMED, &margins);
                FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, GAP);
                Place(ThisFrame(), PVP_TOGGLE_CHILD_BUTTON, FRAME_MARGINS_PLACE_CONSUME_HEIGHT | PLACE_TOP_LEFT,
                      &margins);
            }
        }
    }

    int32_t NativeSize(FrameParam p1) {
        const FrameId self = ThisFrame();
        const Vec2 button = Size(self, PVP_TOGGLE_CHILD_BUTTON);
        const float width = std::max(MIN_WIDTH, button.x);
        // One gap, for the single break between text and button in the layout branch above: a text
        // 30 high and a button of 20 ask for 55.
        if (Vec2* out = WidgetNativeSizeOut(p1))
            *out = {width, Size(self, PVP_TOGGLE_CHILD_TEXT, {width, 0.0f}).y + button.y + GAP};
        return 0;
    }

private:
    // The text names the present state and the button the opposite one, which a click would switch
    // to. While on, the text reads PVP_TOGGLE_TEXT_ON and the label PVP_TOGGLE_TEXT_OFF. A missing
    // context is shown as off.
    void ShowState() {
        const PvpClient::IContext* pvp = PvpClientContext();
        const bool on = pvp && pvp->GetLocalState() != 0;
        if (const FrameId text = FrameGetChild(ThisFrame(), PVP_TOGGLE_CHILD_TEXT))
            CtlTextSetText(text, TextEncodeId(on ? PVP_TOGGLE_TEXT_ON : PVP_TOGGLE_TEXT_OFF));
        if (const FrameId button = FrameGetChild(ThisFrame(), PVP_TOGGLE_CHILD_BUTTON))
            FrameSendMsg(button, CTL_BTN_MSG_SET_LABEL, TextEncodeId(on ? PVP_TOGGLE_TEXT_OFF : PVP_TOGGLE_TEXT_ON), 0);
    }

    CDialogBase m_dialog;
};

}  // namespace

// The frame classes are local to this source, so these two procedures are how other code creates
// the dialogs.
int32_t PvpPromptProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CPvpPromptFrame>(hdr, p1, p2);
}

int32_t PvpToggleProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return WidgetObjectProc<CPvpToggleFrame>(hdr, p1, p2);
}

}  // namespace Ui::Pvp
