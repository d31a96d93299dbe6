/*
 * Builds and runs the bug report page inside a dialog. Create dresses the parent dialog and makes
 * the children; edit notifications then switch Submit on or off and move the focus, and a click on
 * Submit gathers the texts, hands them over and closes. The screenshot path leaves the page and
 * comes back: TakeScreenshot registers a static callback, records the dialog in s_waiting and
 * hides it, and ScreenshotArrived finds it through that pointer, stores the bytes and shows it
 * again. The destructor clears the same pointer.
 */
#include "Game/Ui/Widgets/Dialog/DlgBugReport.h"

#include "Core/Basics/Str.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlDropList.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Qa/QualityAssuranceClientContext.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlDropListSkin.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Services/Screenshot/Screenshot.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr uint32_t CHILD_STYLES = FRAME_STYLE_PARENT_LAYOUT;
constexpr uint32_t TITLE_STYLES = FRAME_STYLE_PARENT_LAYOUT;
constexpr uint32_t TEXT_BOX_STYLES = 0x6010;
constexpr uint32_t TEXT_LITERAL = 49787;
constexpr uint32_t TEXT_NOTE = 49789;
constexpr int32_t NOTE_STYLE = 15;
constexpr uint32_t NOTE_FORMAT = 0x40;
constexpr uint32_t BACKGROUND_BASE = 3;
constexpr uint32_t BACKGROUND_MASK = 2;
constexpr uint32_t BACKGROUND_MASK_2 = 3;
constexpr float MARGIN = 15.0f;
constexpr float GAP = 5.0f;
constexpr Vec2 NATURAL_SIZE = {420.0f, 450.0f};
constexpr uint32_t SCREENSHOT_GROW_STEP = 256;
// Room for the longest tag, a space, a full title and the terminator: 7 + 1 + 1000 + 1 = 1009 of
// 1016. A longer tag has to fit in the spare 7.
constexpr uint32_t SUMMARY_CHARS = BUG_REPORT_FIELD_CHARS + 16;

// Indexed by the drop list's entry number, so Create and Submit both depend on this order. Submit
// also uses index 2 for a selection outside 0 and 1, so a further tag needs a change there too.
constexpr const wchar* TYPE_TAGS[] = {u"[Bug]", u"[Note]", u"[Other]"};
// Tab order of the edit boxes.
constexpr int32_t FIELD_ORDER[] = {BUG_REPORT_CHILD_TITLE, BUG_REPORT_CHILD_DESCRIPTION, BUG_REPORT_CHILD_STEPS,
                                   BUG_REPORT_CHILD_EXPECTED};

// Wraps plain text in the coded form the controls are given: the id TEXT_LITERAL with the text as
// its one parameter.
const wchar* Literal(const wchar* text) {
    return TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, text)});
}

}  // namespace

namespace {

class CDlgBugReport final : public TCtlInstance<CDlgBugReport> {
public:
    CDlgBugReport() { m_screenshot.SetGrowStep(SCREENSHOT_GROW_STEP); }
    ~CDlgBugReport() {
        // A capture still running finds no dialog to give its bytes to.
        if (s_waiting == this)
            s_waiting = nullptr;
    }
    CDlgBugReport(const CDlgBugReport&) = delete;
    CDlgBugReport& operator=(const CDlgBugReport&) = delete;

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        const FrameId dialog = FrameGetParent(self);
        CtlDialogSetBackgroundBase(dialog, BACKGROUND_BASE);
        CtlDialogSetBackgroundMask(dialog, BACKGROUND_MASK);
        CtlDialogSetBackgroundMask2(dialog, BACKGROUND_MASK_2);
        CtlDialogSetTitle(dialog, Literal(u"Bug Report"), CTL_DIALOG_NO_KEY);
        CtlDialogSetMargins(dialog, 0.0f, MARGIN, 0.0f, MARGIN);

        Field(BUG_REPORT_CHILD_TITLE, TITLE_STYLES, u"Title");
        const FrameId type = FrameCreate(self, CHILD_STYLES, BUG_REPORT_CHILD_TYPE, CtlDropListBasicProc, nullptr);
        for (int32_t entry = 0; entry < static_cast<int32_t>(arrsize(TYPE_TAGS)); ++entry)
            CtlDropListAddEntry(type, entry, Literal(TYPE_TAGS[entry]));
        FrameSendMsg(type, CTL_DROP_LIST_MSG_SELECT, 0, 0);
        Field(BUG_REPORT_CHILD_DESCRIPTION, TEXT_BOX_STYLES, u"Description");
        Field(BUG_REPORT_CHILD_STEPS, TEXT_BOX_STYLES, u"Reproduction Steps");
        Field(BUG_REPORT_CHILD_EXPECTED, TEXT_BOX_STYLES, u"Expected Results");
        // Submit starts disabled because the four fields start empty; ChildNotify enables it once
        // AllFilled holds.
        FrameEnable(FrameCreate(self, CHILD_STYLES, BUG_REPORT_CHILD_SUBMIT, CtlBtnStandardProc, Literal(u"Submit")),
                    false);
        const FrameId shot = FrameCreate(self, CHILD_STYLES, BUG_REPORT_CHILD_SCREENSHOT, CtlBtnStandardProc,
                                         Literal(u"Take Screenshot"));
        FrameSendMsg(shot, CTL_BTN_STANDARD_MSG_SET_TOOLTIP,
                     Literal(u"This Bug Report window will not be visible in the screenshot, but the rest of the "
                             u"interface will be visible."),
                     0);
        const FrameId note =
            FrameCreate(self, CHILD_STYLES, BUG_REPORT_CHILD_NOTE, CtlTextProc, TextEncodeId(TEXT_NOTE));
        CtlTextSetStyle(note, NOTE_STYLE);
        FrameSendMsg(note, CTL_TEXT_MSG_SET_TEXT_FORMAT, NOTE_FORMAT, 0);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        WidgetRouteChildAndLayout(this, msgId, p1);
    }

    int32_t NativeSize(FrameParam p1) {
        if (Vec2* out = WidgetNativeSizeOut(p1))
            *out = NATURAL_SIZE;
        return 0;
    }

    void ChildNotify(const FrameNotifyRec& rec) {
        switch (rec.childCode) {
            case BUG_REPORT_CHILD_TITLE:
            case BUG_REPORT_CHILD_DESCRIPTION:
            case BUG_REPORT_CHILD_STEPS:
            case BUG_REPORT_CHILD_EXPECTED:
                // Each change checks all four fields again, so clearing one disables Submit. For a
                // tab, a nonzero value means backward.
                if (rec.notifyId == CTL_EDIT_NOTIFY_CHANGED)
                    FrameEnable(Child(BUG_REPORT_CHILD_SUBMIT), AllFilled());
                else if (rec.notifyId == CTL_EDIT_NOTIFY_TAB)
                    MoveFocus(rec.childCode, rec.value != 0);
                break;
            case BUG_REPORT_CHILD_SUBMIT:
                if (rec.notifyId == CTL_BTN_NOTIFY_CLICKED)
                    Submit();
                break;
            case BUG_REPORT_CHILD_SCREENSHOT:
                if (rec.notifyId == CTL_BTN_NOTIFY_CLICKED)
                    TakeScreenshot();
                break;
            default:
                break;
        }
    }

    // Carves the content rectangle from its edges inward. Each row works on a copy of m, so widths
    // consumed within a row leave the full width for the next block, and m then loses the row's
    // height once. Y grows upward, so the texts start at y1 and step down.
    void Layout(const FrameLayoutRec& rec) {
        RectF m = rec.content;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, MARGIN);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, MARGIN);
        // The bottom row: the screenshot button and its note, and Submit.
        RectF bottom = m;
        // The taller button sets the row: native heights of 24 and 30 give 30, and 30 + 15 is
        // taken off the bottom of m. The note's height does not count.
        const float rowHeight = std::max(FrameGetNativeSize(Child(BUG_REPORT_CHILD_SCREENSHOT)).y,
                                         FrameGetNativeSize(Child(BUG_REPORT_CHILD_SUBMIT)).y);
        // Submit and the screenshot button consume their widths first, so the note gets the space
        // left between them.
        FramePlaceInMargins(Child(BUG_REPORT_CHILD_SUBMIT),
                            FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
                            &bottom, nullptr);
        FramePlaceInMargins(Child(BUG_REPORT_CHILD_SCREENSHOT),
                            FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
                            &bottom, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &bottom, GAP);
        FramePlaceInMargins(Child(BUG_REPORT_CHILD_NOTE), FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT,
                            &bottom, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &m, rowHeight + MARGIN);
        // The top row: the type list and the title box beside it.
        RectF top = m;
        FramePlaceInMargins(Child(BUG_REPORT_CHILD_TYPE),
                            FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
                            &top, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &top, GAP);
        FramePlaceInMargins(Child(BUG_REPORT_CHILD_TITLE),
                            FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_FILL_WIDTH, &top,
                            nullptr);
        const float topHeight = std::max(FrameGetNativeSize(Child(BUG_REPORT_CHILD_TYPE)).y,
                                         FrameGetNativeSize(Child(BUG_REPORT_CHILD_TITLE)).y);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, topHeight + MARGIN);
        // The three texts, each a third of what is left less the gaps.
        const float height = std::max(0.0f, (m.y1 - m.y0 - 2.0f * MARGIN) / 3.0f);
        // With 330 left and m.y0 at 0, height is (330 - 30) / 3 = 100, and the boxes span 230 to
        // 330, 115 to 215 and 0 to 100. If less than the two gaps is left, the clamp keeps height
        // at zero instead of negative.
        float y1 = m.y1;
        for (int32_t code : {BUG_REPORT_CHILD_DESCRIPTION, BUG_REPORT_CHILD_STEPS, BUG_REPORT_CHILD_EXPECTED}) {
            FrameSetRect(Child(code), {m.x0, y1 - height, m.x1, y1});
            y1 -= height + MARGIN;
        }
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    void Field(int32_t code, uint32_t styles, const wchar* hint) {
        const FrameId edit = FrameCreate(ThisFrame(), styles, code, CtlEditBoxProc, nullptr);
        FrameSendMsg(edit, CTL_EDIT_MSG_SET_HINT, Literal(hint), 0);
        FrameSendMsg(edit, CTL_EDIT_MSG_SET_MAX_CHARS, BUG_REPORT_FIELD_CHARS, 0);
    }

    // The buffer must hold BUG_REPORT_FIELD_CHARS + 1 characters. It is made an empty string
    // first, so it is readable even if the control writes nothing.
    void Text(int32_t code, wchar* out) const {
        out[0] = 0;
        CtlEditGetText(Child(code), BUG_REPORT_FIELD_CHARS + 1, out);
    }

    // One character and a terminator are enough to tell empty from filled, so the full texts are
    // not copied here.
    bool AllFilled() const {
        for (int32_t code : FIELD_ORDER) {
            wchar first[2] = {};
            CtlEditGetText(Child(code), 2, first);
            if (!first[0])
                return false;
        }
        return true;
    }

    // Finds the neighbour in FIELD_ORDER, which differs from the order of the child codes: forward
    // from steps (2) is expected results (0). At either end the focus stays put, and a code
    // outside the list is ignored.
    void MoveFocus(int32_t from, bool backward) {
        const int32_t* at = std::find(std::begin(FIELD_ORDER), std::end(FIELD_ORDER), from);
        if (at == std::end(FIELD_ORDER))
            return;
        if (backward && at != std::begin(FIELD_ORDER))
            FrameSetFocus(Child(*(at - 1)));
        else if (!backward && at + 1 != std::end(FIELD_ORDER))
            FrameSetFocus(Child(*(at + 1)));
    }

    // Checks the fields again instead of relying on the button's state. The texts go into stack
    // buffers that live only for this call, so the receiver has to copy what it keeps.
    void Submit() {
        if (!AllFilled())
            return;
        int32_t type = 0;
        CtlDropListGetSelection(Child(BUG_REPORT_CHILD_TYPE), &type);
        const wchar* tag = type >= 0 && type < 2 ? TYPE_TAGS[type] : TYPE_TAGS[2];
        wchar title[BUG_REPORT_FIELD_CHARS + 1];
        Text(BUG_REPORT_CHILD_TITLE, title);
        wchar summary[SUMMARY_CHARS];
        StrPrintf(summary, SUMMARY_CHARS, u"%s %s", tag, title);
        wchar description[BUG_REPORT_FIELD_CHARS + 1];
        wchar steps[BUG_REPORT_FIELD_CHARS + 1];
        wchar expected[BUG_REPORT_FIELD_CHARS + 1];
        Text(BUG_REPORT_CHILD_DESCRIPTION, description);
        Text(BUG_REPORT_CHILD_STEPS, steps);
        Text(BUG_REPORT_CHILD_EXPECTED, expected);
        // The dialog can stay on screen while it closes, so the inputs and Submit are disabled
        // first to keep a second click from sending the report again.
        for (int32_t code : {BUG_REPORT_CHILD_TITLE, BUG_REPORT_CHILD_DESCRIPTION, BUG_REPORT_CHILD_STEPS,
                             BUG_REPORT_CHILD_EXPECTED, BUG_REPORT_CHILD_SUBMIT})
            FrameEnable(Child(code), false);
        // Without a context nothing is sent, and the dialog still closes.
        if (QualityAssuranceClient::IContext* qa = QualityAssuranceClientContext())
            qa->SubmitBugReport(summary, description, steps, expected, m_screenshot);
        FrameClose(ThisFrame());
    }

    // Does nothing while a capture is pending or when the service refuses the callback, so the
    // dialog is hidden only if a callback is due to show it again.
    void TakeScreenshot() {
        if (s_waiting || !ScreenshotSetPostCallback(&CDlgBugReport::ScreenshotArrived, 0, nullptr))
            return;
        s_waiting = this;
        FrameShow(FrameGetParent(ThisFrame()), false);
    }

    // No user data is registered, so the dialog comes from s_waiting, which is cleared before any
    // return to let the next capture start.
    static void ScreenshotArrived(ImgByteArray* image, void* userData) {
        (void)userData;
        CDlgBugReport* self = s_waiting;
        s_waiting = nullptr;
        ASSERTMSG(image, "screenshotBytes");
        if (!self)
            return;
        if (image && image->Count()) {
            // Emptying the array first makes a second capture replace the first instead of being
            // appended to it. If the image is empty, the earlier bytes and note stay, and the
            // dialog is shown again all the same.
            self->m_screenshot.SetCount(0);
            self->m_screenshot.AddArray(image->Ptr(), image->Count());
            CtlTextSetText(self->Child(BUG_REPORT_CHILD_NOTE), Literal(u"Screenshot Attached"));
        }
        FrameShow(FrameGetParent(self->ThisFrame()), true);
    }

    // The one dialog whose capture runs (the screenshot service takes one
    // receiver at a time).
    static inline CDlgBugReport* s_waiting = nullptr;
    TFArray<uint8_t> m_screenshot;
};

}  // namespace

int32_t DlgBugReportProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CDlgBugReport::Proc(hdr, p1, p2);
}
