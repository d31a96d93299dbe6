/*
 * Shows a row of three window buttons that close the program, change the display mode and minimise
 * the window. The row creates the buttons, places them from the right edge and turns their click
 * notifications into engine calls. The buttons share one frame procedure built on the standard
 * button; style bits tell it which picture to draw, and the child code tells the row which button
 * was clicked. The pictures live in one list, made when the button class starts and released when
 * it ends.
 */
#include "Game/Ui/Widgets/WindowButtons/WindowButtons.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlShared.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrImgList.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrDevice.h"
#include "Game/Ui/Controls/UiArt.h"

namespace {

constexpr uint32_t BUTTON_STYLES = 0x30;
// These two bits mark the button's kind for picture choice; the close button carries neither.
constexpr uint32_t STYLE_MODE = 0x8000;
constexpr uint32_t STYLE_MINIMISE = 0x4000;
constexpr uint32_t DISPLAY_MODE = 2;

constexpr uint32_t PICTURES_FILE = 53465;
constexpr uint32_t PICTURE_DIMS[2] = {21, 21};
constexpr uint32_t PICTURES_ART_DIMS[2] = {128, 32};
constexpr uint32_t PICTURES_VALUE = 23;
constexpr uint32_t PICTURES = 6;
constexpr uint32_t PICTURE_LAYER = 5;

constexpr float BUTTON_SIZE = 20.0f;
constexpr float GAP = 5.0f;
constexpr uint32_t PLACE_TOP_RIGHT =
    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CONSUME_WIDTH;

// Shared by all the buttons and null outside the class's lifetime; drawing checks for null and
// then adds no picture.
IFrame::CImgList* s_pictures = nullptr;

void StartClass() {
    // A repeated start keeps the existing list, so no reference is lost.
    if (!s_pictures)
        s_pictures = UiArtImgListCreate(PICTURES_VALUE, PICTURE_DIMS, PICTURES_ART_DIMS, PICTURES_FILE, PICTURES,
                                        "the window button pictures");
}

void StopClass() {
    if (s_pictures)
        s_pictures->Release();
    // Cleared so that drawing cannot touch a released list and a later start makes a new one.
    s_pictures = nullptr;
}

void Clicked(int32_t childCode) {
    switch (childCode) {
        case WINDOW_BUTTON_CLOSE:
            // The event layer keeps the request back while a replay runs.
            EventRequestExit();
            break;
        case WINDOW_BUTTON_MODE:
            GrSetMode(DISPLAY_MODE);
            break;
        case WINDOW_BUTTON_MINIMISE:
            GrMinimizeWindow();
            break;
        default:
            break;
    }
}

void Layout(FrameId row, const FrameLayoutRec& rec) {
    // A working copy that shrinks from the right as buttons are placed. With 20 wide buttons and
    // gaps of 5, close takes 0 to 20 from the right edge, mode 25 to 45 and minimise 50 to 70.
    RectF margins = rec.content;
    for (int32_t code : {WINDOW_BUTTON_CLOSE, WINDOW_BUTTON_MODE, WINDOW_BUTTON_MINIMISE}) {
        if (const FrameId button = FrameGetChild(row, code))
            FramePlaceInMargins(button, PLACE_TOP_RIGHT, &margins, nullptr);
        // The gap lies between buttons, so none follows the last one.
        if (code != WINDOW_BUTTON_MINIMISE)
            FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, GAP);
    }
}

Vec2 NativeOf(FrameId row, int32_t code) {
    const FrameId button = FrameGetChild(row, code);
    return button ? FrameGetNativeSize(button) : Vec2{0.0f, 0.0f};
}

}  // namespace

uint32_t WindowButtonPicture(FrameId button) {
    // Pictures come in pairs: 0 and 1 for close, 2 and 3 for mode, 4 and 5 for minimise. The base
    // is the upper one of the pair, used when the button's state is non-zero, so the index stays
    // below PICTURES.
    const uint32_t base = FrameTestStyles(button, STYLE_MINIMISE) ? 5 : FrameTestStyles(button, STYLE_MODE) ? 3 : 1;
    return CtlGetMsg75OrZero(button) ? base : base - 1;
}

int32_t WindowButtonProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CLASS_INFO:
            // Names the standard button as the base class, which supplies the press and click
            // behaviour not handled here.
            return Ctl::AnswerBase(p1, CtlBtnProc);
        case FRAME_MSG_CLASS_START:
            StartClass();
            break;
        case FRAME_MSG_CLASS_END:
            StopClass();
            break;
        case FRAME_MSG_BUILD_CONTENT: {
            const FrameBuildContentRec* area = p1.As<const FrameBuildContentRec>();
            if (area && s_pictures)
                FrameAddImgListImage(hdr.frameId, {0, 0, area->width, area->height}, s_pictures,
                                     WindowButtonPicture(hdr.frameId), PICTURE_LAYER);
            break;
        }
        case CTL_BTN_MSG_PUSHED_CHANGED:
            // The picture depends on the pushed state, so the content has to be built again or the
            // old picture would stay.
            FrameInvalidateContent(hdr.frameId);
            break;
        case FRAME_MSG_NATIVE_SIZE:
            if (const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>(); rec && rec->nativeSize) {
                *rec->nativeSize = {BUTTON_SIZE, BUTTON_SIZE};
                // Returns at once, so the default handling cannot replace the fixed 20 x 20.
                return 0;
            }
            break;
        default:
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}

int32_t WindowButtonsWidget(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            FrameCreate(hdr.frameId, BUTTON_STYLES, WINDOW_BUTTON_CLOSE, WindowButtonProc, nullptr);
            FrameCreate(hdr.frameId, BUTTON_STYLES | STYLE_MODE, WINDOW_BUTTON_MODE, WindowButtonProc, nullptr);
            FrameCreate(hdr.frameId, BUTTON_STYLES | STYLE_MINIMISE, WINDOW_BUTTON_MINIMISE, WindowButtonProc,
                        nullptr);
            return 0;
        case FRAME_MSG_CHILD_NOTIFY:
            // Other notifications from the buttons are swallowed too: the row answers 0 without
            // acting on them.
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>(); rec && rec->notifyId == CTL_BTN_NOTIFY_CLICKED)
                Clicked(rec->childCode);
            return 0;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(hdr.frameId, *rec);
            return 0;
        case FRAME_MSG_NATIVE_SIZE: {
            // The default runs first because its answer is overwritten below; the other way round
            // it could replace the row's size.
            const int32_t result = FrameDefProc(hdr, p1, p2);
            if (const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>(); rec && rec->nativeSize) {
                // Three 20 wide buttons and two gaps make 20 + 5 + 20 + 5 + 20 = 70. The height is
                // the close button's alone, as the buttons stand side by side.
                const Vec2 close = NativeOf(hdr.frameId, WINDOW_BUTTON_CLOSE);
                *rec->nativeSize = {close.x + GAP + NativeOf(hdr.frameId, WINDOW_BUTTON_MODE).x + GAP +
                                        NativeOf(hdr.frameId, WINDOW_BUTTON_MINIMISE).x,
                                    close.y};
            }
            return result;
        }
        default:
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}
