/*
 * Runs the page of the reconnect dialog as a frame procedure that answers messages. A
 * heap-allocated Page hangs on the frame's parameter slot from the create message to the destroy
 * message, while one image list is shared from class start to class end. When a countdown is asked
 * for, Create disables the first button and registers for advance messages, and Advance reverses
 * both when the time runs out. Button clicks arrive as child notices and leave as notices to the
 * parent.
 */
#include "Game/Ui/Widgets/Reconnect/Reconnect.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlImageList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrImgList.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/UiArt.h"
#include "Game/Ui/Services/Skillbar/Skillbar.h"

namespace {

constexpr uint32_t DIALOG_STYLES = 6;
constexpr uint32_t MESSAGE_STYLES = 0x1000;
constexpr uint32_t FIRST_STYLES = CTL_BTN_STANDARD_STYLE_EMPHASISED;
constexpr uint32_t SECOND_STYLES = 0x100;
constexpr uint32_t TEXT_FIRST = 47921;
constexpr uint32_t TEXT_SECOND = 49370;
// The countdown climbs from a negative value to zero, so Advance tests for >= 0 to find its end.
constexpr int32_t COUNTDOWN_SECONDS = -3;

constexpr uint32_t ICON_FILE = 53500;
constexpr uint32_t ICON_DIMS[2] = {64, 64};
constexpr uint32_t ICON_ART_DIMS[2] = {256, 64};
constexpr uint32_t ICON_LIST_VALUE = 2;
constexpr uint32_t ICON_COUNT = 3;
constexpr int32_t ICON_INDEX = 1;

constexpr float WIDTH = 400.0f;
constexpr float HEIGHT = 190.0f;
constexpr float ICON_SIZE = 56.0f;

IFrame::CImgList* s_imageList = nullptr;

struct Page {
    float countdown = 0.0f;
    bool counting = false;
};

// hdr.param points at the frame's slot and the slot holds the Page, hence the two steps. The
// result is null without a slot and also once the destroy message has cleared it.
Page* PageOf(const FrameMsgHdr& hdr) {
    return hdr.param ? static_cast<Page*>(*hdr.param) : nullptr;
}

void StartClass() {
    ASSERTMSG(!s_imageList, "!s_imageList");
    // If execution goes on past the assertion, a second start keeps the existing list instead of
    // overwriting its pointer and losing it.
    if (!s_imageList)
        s_imageList =
            UiArtImgListCreate(ICON_LIST_VALUE, ICON_DIMS, ICON_ART_DIMS, ICON_FILE, ICON_COUNT, "the reconnect icons");
}

void StopClass() {
    if (s_imageList)
        s_imageList->Release();
    s_imageList = nullptr;
}

// Needs hdr.param to be non-null, as the slot is written straight away. Any nonzero value, not
// just 1, starts the countdown; with 0 the page is complete at the early return, with no advance
// messages.
void Create(const FrameMsgHdr& hdr, const ReconnectParam& param) {
    const FrameId self = hdr.frameId;
    Page* page = new Page;
    *hdr.param = page;
    FrameCreate(self, FIRST_STYLES, RECONNECT_CHILD_FIRST, CtlBtnStandardProc, TextEncodeId(TEXT_FIRST));
    FrameCreate(self, SECOND_STYLES, RECONNECT_CHILD_SECOND, CtlBtnStandardProc, TextEncodeId(TEXT_SECOND));
    // The message scrolls when it outgrows its box.
    FrameCreate(self, MESSAGE_STYLES, RECONNECT_CHILD_MESSAGE, CtlTextProc, param.text);
    const FrameId icon = FrameCreate(self, 0, RECONNECT_CHILD_ICON, CtlImageListProc, nullptr);
    if (icon && s_imageList) {
        CtlImageListImage image = {s_imageList, ICON_INDEX};
        FrameSendMsg(icon, CTL_IMAGE_LIST_MSG_SET_IMAGE, &image, nullptr);
    }
    if (param.value == 0)
        return;
    CountdownSet(&page->countdown, COUNTDOWN_SECONDS);
    page->counting = true;
    FrameEnable(FrameGetChild(self, RECONNECT_CHILD_FIRST), false);
    FrameCreate(self, 0, RECONNECT_CHILD_COUNTDOWN, CtlTextProc, CountdownFormatText(&page->countdown));
    FrameRegisterMsg(self, FRAME_MSG_ADVANCE);
}

// From -3, steps of 0.5, 0.5, 1 and 1 seconds bring the value to -2.5, -2, -1 and 0. The last step
// ends the countdown and undoes what Create set up for it.
void Advance(const FrameMsgHdr& hdr, float seconds) {
    Page* page = PageOf(hdr);
    if (!page || !page->counting)
        return;
    bool changed = false;
    const FrameId self = hdr.frameId;
    if (CountdownAdvance(&page->countdown, seconds, &changed) >= 0) {
        page->counting = false;
        FrameDestroy(FrameGetChild(self, RECONNECT_CHILD_COUNTDOWN));
        FrameEnable(FrameGetChild(self, RECONNECT_CHILD_FIRST), true);
        FrameUnregisterMsg(self, FRAME_MSG_ADVANCE);
    } else if (changed) {
        CtlTextSetText(FrameGetChild(self, RECONNECT_CHILD_COUNTDOWN), CountdownFormatText(&page->countdown));
    }
}

// A missing child is skipped, so Layout can name the countdown whether or not it exists.
void Place(FrameId self, int32_t code, Vec2 position, Vec2 size) {
    const FrameId child = FrameGetChild(self, code);
    if (!child)
        return;
    // Children given no height take their own.
    if (size.y == 0.0f)
        size.y = FrameGetNativeSize(child).y;
    FrameSetPlacement(child, position, size);
}

// Only the icon's place follows the real height; the rest is fixed for a 400 by 190 page. The
// message sits at y = 190 - 90 - 10 = 90, the countdown ends at x = 40 + 115 = 155, and the
// buttons meet at 280 and end at 400.
void Layout(FrameId self, const FrameLayoutRec& rec) {
    const float h = rec.height;
    Place(self, RECONNECT_CHILD_ICON, {0.0f, h - ICON_SIZE}, {ICON_SIZE, ICON_SIZE});
    Place(self, RECONNECT_CHILD_MESSAGE, {66.0f, HEIGHT - 90.0f - 10.0f}, {314.0f, 90.0f});
    Place(self, RECONNECT_CHILD_COUNTDOWN, {40.0f, 10.0f}, {115.0f, 0.0f});
    Place(self, RECONNECT_CHILD_FIRST, {160.0f, 0.0f}, {120.0f, 0.0f});
    Place(self, RECONNECT_CHILD_SECOND, {280.0f, 0.0f}, {120.0f, 0.0f});
}

}  // namespace

// Cases that break go on to FrameDefProc at the bottom, so class start, class end and destroy get
// the default handling after their own.
int32_t ReconnectPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_START:
            StartClass();
            break;
        case FRAME_MSG_CLASS_END:
            StopClass();
            break;
        case FRAME_MSG_CREATE: {
            const FrameParam* param = p1.As<const FrameParam>();
            const ReconnectParam* create = param && *param ? param->As<const ReconnectParam>() : nullptr;
            ASSERTMSG(create, "msg.createParam");
            Create(hdr, create ? *create : ReconnectParam{0, nullptr});
            return 0;
        }
        case FRAME_MSG_DESTROY:
            // The slot is cleared after the delete so that PageOf gives null from here on,
            // including during the default handling that follows.
            if (hdr.param) {
                delete PageOf(hdr);
                *hdr.param = nullptr;
            }
            break;
        case FRAME_MSG_GET_OBJECT:
            if (void** out = p2.As<void*>())
                *out = PageOf(hdr);
            return 0;
        case FRAME_MSG_ADVANCE:
            if (const float* times = p1.As<const float>())
                Advance(hdr, times[0]);
            return 0;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
            if (rec && rec->notifyId == CTL_BTN_NOTIFY_CLICKED) {
                if (rec->childCode == RECONNECT_CHILD_FIRST)
                    FrameNotifyParent(hdr.frameId, RECONNECT_NOTIFY_FIRST, 0, nullptr);
                else if (rec->childCode == RECONNECT_CHILD_SECOND)
                    FrameNotifyParent(hdr.frameId, RECONNECT_NOTIFY_SECOND, 0, nullptr);
            }
            return 0;
        }
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(hdr.frameId, *rec);
            return 0;
        case FRAME_MSG_NATIVE_SIZE: {
            // The default runs first so that the fixed size written afterwards wins, while its
            // return value is kept.
            const int32_t result = FrameDefProc(hdr, p1, p2);
            if (const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>(); query && query->nativeSize)
                *query->nativeSize = {WIDTH, HEIGHT};
            return result;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}

FrameId ReconnectDialogCreate(FrameId parent, int32_t childCode, uint32_t value, const wchar* codedText) {
    // The dialog takes the parameter while it makes its page.
    const ReconnectParam param = {value, codedText};
    return CtlDialogCreate(parent, DIALOG_STYLES, childCode, 0, ReconnectPageProc, &param);
}

// Expects the page frame, not the dialog frame that ReconnectDialogCreate returns. The result
// climbs from -3 while counting and is 0 afterwards.
int32_t ReconnectGetCountdownSeconds(FrameId page) {
    const Page* state = static_cast<const Page*>(FrameGetObject(page));
    return state && state->counting ? CountdownGetSeconds(&state->countdown) : 0;
}
