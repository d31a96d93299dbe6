/*
 * Builds the agreement page and turns its clicks into one of two answers. Create dresses the
 * parent dialog and makes the children, FrameMessage hands notifications and layout requests on,
 * and ChildNotify keeps Accept in step with the check box and passes the answer to the opener. The
 * answer goes to the notify interface if the page was given one, otherwise to the parent frame,
 * not to both.
 */
#include "Game/Ui/Widgets/Dialog/DlgEula.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlDialog.h"

#include <algorithm>

namespace Ui {
namespace {

constexpr uint32_t STYLES_CHILD = FRAME_STYLE_PARENT_LAYOUT;
constexpr uint32_t STYLES_CHECK_BOX = STYLES_CHILD | CTL_BTN_STYLE_CHECK_BOX;
constexpr uint32_t STYLES_VIEW = CTL_DIALOG_STYLE_INTERIOR;
constexpr uint32_t STYLES_VIEW_PAGE = 0x5000;

constexpr uint32_t TEXT_HEADING = 49464;
constexpr uint32_t TEXT_AGREEMENT = 47965;
constexpr uint32_t TEXT_AGREEMENT_ALTERNATE = 48940;
constexpr uint32_t TEXT_ACCEPT = 48707;
constexpr uint32_t TEXT_DECLINE = 49488;
constexpr uint32_t TEXT_CHECK = 48014;
constexpr int32_t HEADING_STYLE = 7;
// Preference value 38 at 3 shows the other agreement text.
constexpr uint32_t PREF_VALUE_AGREEMENT = 38;
constexpr uint32_t AGREEMENT_ALTERNATE = 3;

constexpr uint32_t BACKGROUND_BASE = 28;
constexpr uint32_t BACKGROUND_MASK = 6;
constexpr uint32_t BACKGROUND_WIPE = 1;
constexpr uint32_t BORDER = 2;
constexpr float DIALOG_MARGIN = 5.0f;

constexpr float HEADING_TOP = 11.0f;
constexpr float GAP = 16.0f;
constexpr float WIDTH = 450.0f;
constexpr float HEIGHT = 500.0f;

}  // namespace

void CEula::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId self = ThisFrame();
    const FrameId dialog = FrameGetParent(self);
    CtlDialogSetBackgroundBase(dialog, BACKGROUND_BASE);
    CtlDialogSetBackgroundMask(dialog, BACKGROUND_MASK);
    CtlDialogSetBackgroundMask2(dialog, BACKGROUND_MASK);
    CtlDialogSetBackgroundWipe(dialog, BACKGROUND_WIPE);
    CtlDialogSetBorder(dialog, BORDER);
    CtlDialogSetMargins(dialog, DIALOG_MARGIN, DIALOG_MARGIN, DIALOG_MARGIN, DIALOG_MARGIN);

    // Read once at creation: a value of 3 gives text 48940, any other 47965. A later change of the
    // preference does not reach an open page.
    const uint32_t agreement =
        PrefGetValue(PREF_VALUE_AGREEMENT) == AGREEMENT_ALTERNATE ? TEXT_AGREEMENT_ALTERNATE : TEXT_AGREEMENT;
    // A dialog nested in the page, with the text control as its own page, so the agreement text
    // sits one level below EULA_CHILD_TEXT.
    const FrameId view =
        CtlDialogCreate(self, STYLES_VIEW, EULA_CHILD_TEXT, STYLES_VIEW_PAGE, CtlTextProc, TextEncodeId(agreement));
    CtlDialogSetMargins(view, 8.0f, 0.0f, -2.0f, 10.0f);

    const FrameId heading = FrameCreate(self, STYLES_CHILD, EULA_CHILD_HEADING, CtlTextProc, TextEncodeId(TEXT_HEADING));
    CtlTextSetStyle(heading, HEADING_STYLE);
    const FrameId accept =
        FrameCreate(self, STYLES_CHILD, EULA_CHILD_ACCEPT, CtlBtnStandardProc, TextEncodeId(TEXT_ACCEPT));
    // Accept starts disabled to match the unticked box; ChildNotify is what enables it.
    FrameEnable(accept, false);
    FrameCreate(self, STYLES_CHILD, EULA_CHILD_DECLINE, CtlBtnStandardProc, TextEncodeId(TEXT_DECLINE));
    FrameCreate(self, STYLES_CHECK_BOX, EULA_CHILD_CHECK, CtlBtnStandardProc, TextEncodeId(TEXT_CHECK));
}

void CEula::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
            ChildNotify(*rec);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    }
}

void CEula::ChildNotify(const FrameNotifyRec& rec) {
    // The check box follows its own state, whichever code it reports.
    if (rec.childCode == EULA_CHILD_CHECK) {
        // Any nonzero state read back from the box counts as ticked, so unticking disables Accept
        // again.
        FrameEnable(Child(EULA_CHILD_ACCEPT), CtlGetMsg74(Child(EULA_CHILD_CHECK)) != 0);
        return;
    }
    if (rec.notifyId != CTL_BTN_NOTIFY_CLICKED)
        return;
    // The cast is unchecked: an opener that passes a notify pointer must pass an IEulaNotify.
    IEulaNotify* notify = static_cast<IEulaNotify*>(GetNotify());
    switch (rec.childCode) {
        case EULA_CHILD_ACCEPT: {
            // Taken before the answer goes out, because the receiver may destroy the page. After
            // that only this local is used, and the page is closed only if its frame still exists.
            const FrameId self = ThisFrame();
            if (notify)
                notify->OnEulaAccepted();
            else
                FrameNotifyParent(self, EULA_NOTIFY_ACCEPTED, 0, nullptr);
            if (FrameIsValid(self))
                FrameClose(self);
            break;
        }
        // Nothing closes here, so each further click sends another decline.
        case EULA_CHILD_DECLINE:
            if (notify)
                notify->OnEulaDeclined();
            else
                FrameNotifyParent(ThisFrame(), EULA_NOTIFY_DECLINED, 0, nullptr);
            break;
        default:
            break;
    }
}

// Works inward from the top and bottom edges, consuming m as it goes, so the agreement view placed
// last gets what is left. Y grows upward: in a page 500 high the heading's top is at 500 - 11 =
// 489.
void CEula::Layout(const FrameLayoutRec& rec) {
    RectF m = rec.content;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, HEADING_TOP);
    FramePlaceInMargins(Child(EULA_CHILD_HEADING),
                        FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &m,
                        nullptr);
    RectF buttons = m;
    // Placed on a copy of m so that the button widths do not narrow the rows above. Decline goes
    // first and takes the right edge; Accept then sits to its left.
    FramePlaceInMargins(Child(EULA_CHILD_DECLINE),
                        FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
                        &buttons, nullptr);
    FramePlaceInMargins(Child(EULA_CHILD_ACCEPT), FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT, &buttons,
                        nullptr);
    const float buttonsHeight = std::max(FrameGetNativeSize(Child(EULA_CHILD_DECLINE)).y,
                                         FrameGetNativeSize(Child(EULA_CHILD_ACCEPT)).y);
    // With buttons 30 high, 46 is consumed and the check box starts 16 above them.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &m, buttonsHeight + GAP);
    FramePlaceInMargins(Child(EULA_CHILD_CHECK),
                        FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                        &m, nullptr);
    // The view gets a gap below it and at both sides but none above, so its top meets the heading.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &m, GAP);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, GAP);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, GAP);
    FramePlaceInMargins(Child(EULA_CHILD_TEXT), FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT, &m,
                        nullptr);
}

int32_t CEula::NativeSize(FrameParam p1) {
    if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
        *query->nativeSize = {WIDTH, HEIGHT};
    return 0;
}

}  // namespace Ui
