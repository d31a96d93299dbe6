// The password-change screen of view 0 and the empty scene the views 3, 7,
// 10 and 11 show while the view context loads.

#include "Game/Ui/Scenes/UiScenes.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlMessageBox.h"
#include "Game/Ui/Services/UiServiceLife.h"
#include "Game/Ui/Widgets/Account/ActLogin.h"
#include "Game/Ui/Widgets/Error/UiError.h"
#include "Game/Ui/Widgets/PerfStats/PerfStats.h"
#include "Game/Ui/Widgets/UiWidgets.h"
#include "Game/View/View.h"

namespace {

// A code ties three places together: the FrameCreate or dialog call that makes the child, the
// Child lookup that finds it, and the switch in OnChildNotify that tells senders apart.
enum : int32_t {
    CHILD_BACK = 0,
    CHILD_TOGGLE = 1,
    CHILD_PERF_STATS = 2,
    CHILD_FORM = 3,
    CHILD_ERROR = 5,
    CHILD_DONE = 6,
};
constexpr uint32_t STYLES_BACK = 0x30;
constexpr uint32_t STYLES_TOGGLE = 0x1430;
constexpr uint32_t STYLES_PERF_STATS = 0x30;
constexpr uint32_t FORM_STYLES = 16;
constexpr uint32_t MESSAGE_BOX_STYLES = 0x8000;
constexpr uint32_t TEXT_BACK = 48361;
constexpr uint32_t TEXT_TOGGLE = 47211;
constexpr uint32_t TEXT_DONE = 47040;
constexpr uint32_t TEXT_DONE_BUTTON = 48058;
// One id serves several senders: 3 is the press of the back button, the form's submit and the
// answer to either box. It means nothing without the child code.
constexpr uint32_t NOTIFY_PRESSED = 3;
constexpr uint32_t NOTIFY_CHECKED = 4;
constexpr uint32_t NOTIFY_UNCHECKED = 5;
constexpr float EDGE = 100.0f;
constexpr uint32_t DISPLAY_MODE_WINDOWED = 0;
constexpr uint32_t DISPLAY_MODE_FULLSCREEN_WINDOW = 2;
constexpr uint32_t MODE_METRIC_WINDOW_BUTTONS = 18;

}  // namespace

namespace Ui {

// The scene has no fields; which children exist and whether its frame is enabled is its whole
// state. A submitted form goes to the view, the view's messages come back through ControlMessage,
// and the answer to a result box ends the round by enabling the frame again.
class CPasswordChangeScene final : public TCtlInstance<CPasswordChangeScene> {
public:
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

private:
    // Gives 0 when no child has the code, so callers test the result before using it.
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    void OnChildNotify(const FrameNotifyRec& notice);
    void Layout(const FrameLayoutRec& rec);
};

// Makes just the children that stay. The form, the error box and the confirmation are made on
// demand and are absent at first.
void CPasswordChangeScene::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId id = ThisFrame();
    FrameCreate(id, STYLES_BACK, CHILD_BACK, CtlBtnStandardProc, TextEncodeId(TEXT_BACK));
    FrameCreate(id, STYLES_TOGGLE, CHILD_TOGGLE, CtlBtnStandardProc, TextEncodeId(TEXT_TOGGLE));
    FrameCreate(id, STYLES_PERF_STATS, CHILD_PERF_STATS, PerfStatsOverlayProc, nullptr);
    // These are the three messages ControlMessage has cases for; a new one needs both a
    // registration here and a case there.
    FrameRegisterMsg(id, VIEW_MSG_CHANGE_PASSWORD);
    FrameRegisterMsg(id, VIEW_MSG_MESSAGE19_ERROR);
    FrameRegisterMsg(id, VIEW_MSG_MESSAGE19_OK);
}

void CPasswordChangeScene::OnChildNotify(const FrameNotifyRec& notice) {
    const FrameId id = ThisFrame();
    switch (notice.childCode) {
        case CHILD_BACK:
            if (notice.notifyId == NOTIFY_PRESSED) {
                if (View::IContext* view = UiSceneView())
                    view->ShowCharacterSelect();
            }
            return;
        case CHILD_TOGGLE:
            // A second checked notice while a form exists does nothing, so code 3 is never given
            // to two forms.
            if (notice.notifyId == NOTIFY_CHECKED && !Child(CHILD_FORM)) {
                CtlDialogCreate(id, FORM_STYLES, CHILD_FORM, 0, PasswordChangeProc, nullptr);
                // The form was not there at the last layout, so another pass is needed for Layout
                // to centre it.
                FrameInvalidateLayout(id);
            } else if (notice.notifyId == NOTIFY_UNCHECKED) {
                // A closed form can still be found by its code until its close has run, unlike a
                // destroyed frame.
                if (const FrameId form = Child(CHILD_FORM))
                    FrameClose(form);
            }
            return;
        case CHILD_FORM:
            // The texts are the form's, wiped by it when this returns; they
            // are handed on and neither kept nor logged here.
            if (notice.notifyId == NOTIFY_PRESSED) {
                // The data carries no type of its own: whoever notifies with id 3 under the form's
                // code must pass a PasswordChangePair or null.
                const PasswordChangePair* pair = static_cast<const PasswordChangePair*>(notice.data);
                View::IContext* view = UiSceneView();
                // Only the pointers are tested. Empty strings pass and go to the view as they are.
                if (pair && pair->currentPassword && pair->newPassword && view)
                    view->ChangePassword(pair->currentPassword, pair->newPassword);
            }
            return;
        case CHILD_ERROR:
            // Either notice of the error box gives the scene back after VIEW_MSG_CHANGE_PASSWORD
            // disabled it.
            if (notice.notifyId == NOTIFY_PRESSED || notice.notifyId == NOTIFY_CHECKED)
                FrameEnable(id, true);
            return;
        case CHILD_DONE:
            if (notice.notifyId == NOTIFY_PRESSED)
                FrameEnable(id, true);
            return;
        default:
            return;
    }
}

// Places the children while one rectangle shrinks, so the order of the steps sets the positions.
// In a scene of 1000 by 800 the toggle gets x 100 to 1000 over the full height, and the back
// button x 100 to 900 and y 100 to 800, with y pointing up.
void CPasswordChangeScene::Layout(const FrameLayoutRec& rec) {
    RectF q = {0.0f, 0.0f, rec.width, rec.height};
    if (const FrameId form = Child(CHILD_FORM)) {
        // FramePlaceInMargins takes the rectangle by pointer, so each child gets a copy and q
        // changes only through the EDGE margins.
        RectF area = q;
        FramePlaceInMargins(form, FRAME_MARGINS_PLACE_CENTER, &area, nullptr);
    }
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &q, EDGE);
    if (const FrameId toggle = Child(CHILD_TOGGLE)) {
        RectF area = q;
        FramePlaceInMargins(toggle, FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_LEFT, &area, nullptr);
    }
    // Taken after the toggle is placed: taken earlier, this margin would move the toggle's centre
    // from 400 to 450 in a scene 800 high.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &q, EDGE);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &q, EDGE);
    if (const FrameId back = Child(CHILD_BACK)) {
        RectF area = q;
        FramePlaceInMargins(back, FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
                            &area, nullptr);
    }
    if (const FrameId stats = Child(CHILD_PERF_STATS)) {
        // Mode 0 shows the overlay whatever the metric says. In other modes the metric decides,
        // and it is read for mode 2 even when the current mode is 1.
        const bool hide = GrGetMode() != DISPLAY_MODE_WINDOWED &&
                          GrGetModeMetric(DISPLAY_MODE_FULLSCREEN_WINDOW, MODE_METRIC_WINDOW_BUTTONS) == 0;
        // Set both ways on each layout, so a hidden overlay returns once the mode or metric has
        // changed and a layout has run.
        FrameShow(stats, !hide);
        if (!hide) {
            RectF whole = {0.0f, 0.0f, rec.width, rec.height};
            FramePlaceInMargins(stats, FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_TOP, &whole, nullptr);
        }
    }
}

void CPasswordChangeScene::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    } else if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        if (const FrameNotifyRec* notice = p1.As<const FrameNotifyRec>())
            OnChildNotify(*notice);
    }
}

void CPasswordChangeScene::ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    (void)p2;
    const FrameId id = ThisFrame();
    switch (hdr.msgId) {
        // The request is under way. The scene stays disabled until the error box or the
        // confirmation is answered, not merely until the result arrives.
        case VIEW_MSG_CHANGE_PASSWORD:
            FrameEnable(id, false);
            return;
        case VIEW_MSG_MESSAGE19_ERROR: {
            UiClientError error = {};
            // The record starts with two error words. Without a record both stay zero and the box
            // is shown all the same.
            if (const uint32_t* words = p1.As<const uint32_t>()) {
                error.error[0] = words[0];
                error.error[1] = words[1];
            }
            // Destroyed at once rather than closed, so that the code is free for the new box.
            if (const FrameId old = Child(CHILD_ERROR))
                FrameDestroy(old);
            ErrorShowDialog(id, CHILD_ERROR, error, 0, u"OnUiViewPasswordChangeError");
            return;
        }
        case VIEW_MSG_MESSAGE19_OK: {
            // The null parameter stands for 0 and unchecks the toggle. The form is closed by its
            // own call below, not by waiting for an unchecked notice.
            FrameSendMsg(Child(CHILD_TOGGLE), CTL_BTN_MSG_SET_CHECKED, nullptr, nullptr);
            if (const FrameId form = Child(CHILD_FORM))
                FrameClose(form);
            // A repeated success keeps the box already there, which is still the one to enable the
            // scene.
            if (!Child(CHILD_DONE)) {
                TextBuffer message;
                TextEncodeIdTo(&message, TEXT_DONE);
                CtlMessageBoxCreate1(id, MESSAGE_BOX_STYLES, CHILD_DONE, message.Ptr(), TextEncodeId(TEXT_DONE_BUTTON));
            }
            return;
        }
        default:
            return;
    }
}

// The empty scene: an object with its frame id, nothing else.
class CEmptyScene final : public TCtlInstance<CEmptyScene> {};

}  // namespace Ui

// The procedure to pass to FrameCreate; TCtlInstance ties the frame to its scene object.
int32_t UiScenePasswordChangeProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return TCtlInstance<Ui::CPasswordChangeScene>::Proc(hdr, p1, p2);
}

int32_t UiSceneEmptyProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return TCtlInstance<Ui::CEmptyScene>::Proc(hdr, p1, p2);
}
