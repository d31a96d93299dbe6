/*
 * Builds and runs a message box page out of child frames that it finds again by child code. The
 * page's styles choose the children once, when the page is created; later messages look a child up
 * and skip it if it is absent. Layout and NativeSize walk the same margins in the same order, one
 * placing the children and the other adding up the space they use. Child notifications are
 * translated into the page's own and sent to its parent, after which a button or link closes the
 * page unless its styles keep it open. Icons come from one image list shared by all boxes, held by
 * a counted reference.
 */
#include "Engine/Controls/CtlMessageBox.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlImg.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Event/Event.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrImgList.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrFrameGraphics.h"

#include <algorithm>

namespace {

constexpr uint32_t CHILD_STYLES = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
constexpr uint32_t PLACE_BUTTON = 0x89;
constexpr uint32_t PLACE_ICON = 0x94;
constexpr uint32_t PLACE_CHECK = 0x105;
constexpr uint32_t PLACE_TEXT = 0x114;
constexpr uint32_t TEXT_AREA_STYLES = 0x1030;
constexpr uint32_t CHECK_STYLES = 0x430;
// Used for placing and for measuring alike, so that both see the same button row.
constexpr float MIN_BUTTON_WIDTH = 120.0f;
constexpr float ICON_SIZE = 56.0f;

// Owns one reference, or is null. A page created while it is null still gets its icon frame, but
// no image is set in it.
IFrame::CImgList* s_imageList;

void OnQuit(const EventInfo*, const void*) {
    CtlMessageBoxReleaseImageList();
}

// Turns the button bits of the page's styles into the styles of three button frames, where 0 means
// that the button is not made. For example 0x300, buttons 1 and 2, gives 0x230 and 0x130. A button
// that stands alone gets 0x330, which joins the bits of both and so answers the keys of both.
void Buttons(uint32_t styles, uint32_t* b1, uint32_t* b2, uint32_t* b3) {
    *b1 = *b2 = *b3 = 0;
    switch (styles & CTL_MESSAGE_BOX_STYLE_MASK_DIALOG_BTNS) {
        case CTL_MESSAGE_BOX_STYLE_BTN_1:
            *b1 = 0x330;
            return;
        case CTL_MESSAGE_BOX_STYLE_BTN_2:
            *b2 = 0x330;
            return;
        case CTL_MESSAGE_BOX_STYLE_BTN_1 | CTL_MESSAGE_BOX_STYLE_BTN_2:
            *b1 = 0x230;
            *b2 = 0x130;
            return;
        case CTL_MESSAGE_BOX_STYLE_MASK_DIALOG_BTNS:
            *b1 = 0x230;
            *b2 = 0x130;
            *b3 = 0x030;
            return;
        default:
            // Reached with no button bit set, and with button 3 unless both others are there too:
            // 0x800, 0x900 and 0xA00 end here.
            FATAL("Button configuration not supported.");
    }
}

// Makes the children the styles ask for. The text area is always made; the others depend on their
// style bits.
void Create(FrameId page, uint32_t styles) {
    // The defaults are filled in first. CtlMessageBoxProc leaves this message unanswered, so a
    // proc above it in the page's chain may overwrite any of the four, and those left alone keep
    // working.
    CtlMessageBoxChildProcs procs = {CtlBtnDefaultLookProc, CtlImgProc, CtlTextProc, CtlViewBaseProc};
    FrameSendMsg(page, CTL_MESSAGE_BOX_MSG_GET_CHILD_PROCS, 0, &procs);
    // The message may run foreign code that destroys the page, and children must not be created
    // under a dead frame.
    if (!FrameIsValid(page))
        return;
    uint32_t b1, b2, b3;
    Buttons(styles, &b1, &b2, &b3);
    FrameId icon = 0;
    if (styles & CTL_MESSAGE_BOX_STYLE_MASK_ICON)
        icon = FrameCreate(page, CHILD_STYLES, CTL_MESSAGE_BOX_CHILD_ICON, procs.imageProc, 0);
    // The view takes the text proc from this record and makes its page from it, so the text
    // control lies inside the view and not directly under the message box.
    CtlViewCreate text = {0, procs.textProc, 0};
    FrameCreate(page, TEXT_AREA_STYLES, CTL_MESSAGE_BOX_CHILD_TEXT, procs.viewProc, &text);
    if (b1)
        FrameCreate(page, b1, CTL_MESSAGE_BOX_CHILD_BTN_1, procs.buttonProc, 0);
    // Creation order does not affect placement, because Layout and NativeSize go by BUTTON_ORDER
    // and look the children up by code.
    if (b3)
        FrameCreate(page, b3, CTL_MESSAGE_BOX_CHILD_BTN_3, procs.buttonProc, 0);
    if (b2)
        FrameCreate(page, b2, CTL_MESSAGE_BOX_CHILD_BTN_2, procs.buttonProc, 0);
    if (styles & CTL_MESSAGE_BOX_STYLE_BTN_CHECK)
        FrameCreate(page, CHECK_STYLES, CTL_MESSAGE_BOX_CHILD_CHECK, procs.buttonProc, 0);
    // The list is read here once. Replacing it later leaves the icons of open pages as they are.
    if (icon && s_imageList) {
        // If several icon bits are set, 2 wins over 0 and 0 wins over 1: styles with 0xA000 pick
        // entry 2. Entry 1 needs no test, since an icon frame exists only if one of the three bits
        // is set.
        const uint32_t entry = (styles & CTL_MESSAGE_BOX_STYLE_ICON_2)   ? 2
                               : (styles & CTL_MESSAGE_BOX_STYLE_ICON_0) ? 0
                                                                         : 1;
        CtlImgImage image = {nullptr, {0, 0}, {0, 0}, FrameImgListGetImgDims(s_imageList)};
        image.material = FrameImgListGetImage(s_imageList, entry, &image.textureSize, &image.texturePos);
        FrameSendMsg(icon, CTL_IMG_MSG_SET_IMAGE, &image, 0);
        // FrameImgListGetImage hands over a reference. It is given back only after the icon has
        // received the image and taken a reference of its own.
        if (image.material)
            GrFrameGraphics()->HandleRelease(image.material);
    }
}

// Callers build a new record for each button, because placing writes results such as placedHeight
// back into it.
FrameMarginsParams MinWidth(float width) {
    FrameMarginsParams params = {};
    params.inputMask = FrameMarginsParams::INPUT_MIN_WIDTH;
    params.width = width;
    return params;
}

FrameMarginsParams Fixed(float width, float height) {
    FrameMarginsParams params = {};
    params.inputMask = FrameMarginsParams::INPUT_WIDTH | FrameMarginsParams::INPUT_HEIGHT;
    params.width = width;
    params.height = height;
    return params;
}

// From the right edge leftwards, so on screen the row reads 1, 3, 2. Buttons that do not exist are
// skipped and leave no hole.
const int32_t BUTTON_ORDER[3] = {CTL_MESSAGE_BOX_CHILD_BTN_2, CTL_MESSAGE_BOX_CHILD_BTN_3, CTL_MESSAGE_BOX_CHILD_BTN_1};

// Places the children by eating into one margin rect, so the order of the steps is the
// arrangement: the button row, the icon, the check box, and the text in what remains. NativeSize
// repeats these steps; a changed gap or order has to be changed there too.
void Layout(FrameId page, float w, float h) {
    RectF m = {0, 0, w, h};
    float tallest = 0.0f;
    for (int32_t code : BUTTON_ORDER) {
        if (const FrameId button = FrameGetChild(page, code)) {
            FrameMarginsParams params = MinWidth(MIN_BUTTON_WIDTH);
            FramePlaceInMargins(button, PLACE_BUTTON, &m, &params);
            tallest = std::max(tallest, params.placedHeight);
        }
    }
    // Placing the buttons narrowed the rect from the right. It starts again at full size, and the
    // row is then taken off as one strip across the bottom, as high as the tallest button.
    m = {0, 0, w, h};
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &m, tallest);
    const FrameId icon = FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_ICON);
    if (icon) {
        FrameMarginsParams params = Fixed(ICON_SIZE, ICON_SIZE);
        FramePlaceInMargins(icon, PLACE_ICON, &m, &params);
        // Keeps 10 units between the icon and everything to its right, the check box included.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &m, 10);
    }
    const FrameId check = FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_CHECK);
    if (check) {
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &m, 10);
        FramePlaceInMargins(check, PLACE_CHECK, &m, nullptr);
    }
    // The space below the text is 16 above a check box, or 14 straight above the buttons.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &m, check ? 16.0f : 14.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, 10);
    if (icon)
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, 20);
    if (const FrameId text = FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_TEXT))
        FramePlaceInMargins(text, PLACE_TEXT, &m, nullptr);
}

// A gap of the margins, taken off them and added to a used size.
void Gap(uint32_t edge, RectF* m, Vec2* used, float amount) {
    FrameMarginsConsume(edge, m, amount);
    if (edge & (FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_RIGHT))
        used->x += amount;
    else
        used->y += amount;
}

// Measures the page by the steps of Layout, with a used size for each part: ub for the buttons, ui
// for the icon, uc for the check box and the gaps below the text, ut for the gaps around the text
// and ux for the text.
Vec2 NativeSize(FrameId page, uint32_t styles, float availableHeight) {
    const FrameId icon = FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_ICON);
    // The width offered to the children, which decides where the text wraps: 360 or 560, and 40
    // more with an icon, so a wide box with an icon has 600.
    const float W = ((styles & CTL_MESSAGE_BOX_STYLE_WIDE) ? 560.0f : 360.0f) + (icon ? 40.0f : 0.0f);
    RectF m = {0, 0, W, availableHeight};
    Vec2 ub = {0, 0};
    for (int32_t code : BUTTON_ORDER) {
        if (const FrameId button = FrameGetChild(page, code)) {
            FrameMarginsParams params = MinWidth(MIN_BUTTON_WIDTH);
            FrameMeasureInMargins(button, PLACE_BUTTON, &m, &ub, &params);
        }
    }
    // Measuring the buttons used up the rect as placing them does, so it is reset here as well.
    m = {0, 0, W, availableHeight};
    FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &m, ub.y);
    Vec2 ui = {0, 0};
    if (icon) {
        FrameMarginsParams params = Fixed(ICON_SIZE, ICON_SIZE);
        FrameMeasureInMargins(icon, PLACE_ICON, &m, &ui, &params);
        Gap(FRAME_MARGINS_PLACE_LEFT, &m, &ui, 10);
    }
    Vec2 uc = {0, 0};
    const FrameId check = FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_CHECK);
    if (check) {
        Gap(FRAME_MARGINS_PLACE_BOTTOM, &m, &uc, 10);
        FrameMeasureInMargins(check, PLACE_CHECK, &m, &uc, nullptr);
    }
    Gap(FRAME_MARGINS_PLACE_BOTTOM, &m, &uc, check ? 16.0f : 14.0f);
    Vec2 ut = {0, 0};
    Gap(FRAME_MARGINS_PLACE_TOP, &m, &ut, 10);
    if (icon)
        Gap(FRAME_MARGINS_PLACE_RIGHT, &m, &ut, 20);
    // Measured apart from the gaps in ut; the two are added below.
    Vec2 ux = {0, 0};
    if (const FrameId text = FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_TEXT))
        FrameMeasureInMargins(text, PLACE_TEXT, &m, &ux, nullptr);
    const float width = std::max({ub.x, uc.x, ut.x + ux.x + ui.x});
    // Icon and text stand side by side, so the taller one counts; the rows beneath are added. With
    // no icon or check box, a text 20 high and buttons 30 high give 10 + 20 + 14 + 30 = 74, which
    // the minimum then raises to 130.
    const float height = std::max(ui.y, ut.y + ux.y) + uc.y + ub.y;
    return {std::max(width, 330.0f), std::max(height, 130.0f)};
}

// Serves the check box as well as the buttons. A label for a child the page lacks is dropped. The
// page's content is invalidated because its arrangement depends on the sizes of its children.
void SetLabel(FrameId page, int32_t code, const wchar* label) {
    if (const FrameId button = FrameGetChild(page, code)) {
        CtlSetMsg76(button, label);
        FrameInvalidateContent(page);
    }
}

bool Close(FrameId page, uint32_t styles) {
    // The parent has just been notified and may have destroyed the page itself, so the frame is
    // checked before it is closed.
    if (FrameIsValid(page) && !(styles & CTL_MESSAGE_BOX_STYLE_STAY_OPEN))
        FrameClose(page);
    return true;
}

}  // namespace

// Returns 0 for every message and calls no further proc. Answers travel through the records and
// pointers in p1 and p2.
int32_t CtlMessageBoxProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    const FrameId page = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATED:
            Create(page, hdr.styles);
            return 0;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* layout = p1.As<const FrameLayoutRec>())
                Layout(page, layout->width, layout->height);
            return 0;
        case FRAME_MSG_NATIVE_SIZE: {
            const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
            if (query && query->nativeSize)
                *query->nativeSize = NativeSize(page, hdr.styles, query->availableHeight);
            return 0;
        }
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyRec* n = p1.As<const FrameNotifyRec>();
            if (!n)
                return 0;
            switch (n->childCode) {
                case CTL_MESSAGE_BOX_CHILD_BTN_1:
                case CTL_MESSAGE_BOX_CHILD_BTN_2:
                case CTL_MESSAGE_BOX_CHILD_BTN_3: {
                    if (n->notifyId != CTL_BTN_NOTIFY_CLICKED)
                        return 0;
                    const uint32_t id = n->childCode == CTL_MESSAGE_BOX_CHILD_BTN_1   ? CTL_MESSAGE_BOX_NOTIFY_BTN_1
                                        : n->childCode == CTL_MESSAGE_BOX_CHILD_BTN_2 ? CTL_MESSAGE_BOX_NOTIFY_BTN_2
                                                                                      : CTL_MESSAGE_BOX_NOTIFY_BTN_3;
                    // The parent is told first, while the page and its children still exist;
                    // closing comes after.
                    FrameNotifyParent(page, id, 0, nullptr);
                    Close(page, hdr.styles);
                    return 0;
                }
                case CTL_MESSAGE_BOX_CHILD_TEXT:
                    if (n->notifyId == CTL_TEXT_NOTIFY_LINK_ACTIVATED) {
                        // Value and data of the link pass through unchanged. A link closes the
                        // page just as a button does.
                        FrameNotifyParent(page, CTL_MESSAGE_BOX_NOTIFY_LINK, n->value, n->data);
                        Close(page, hdr.styles);
                    }
                    return 0;
                case CTL_MESSAGE_BOX_CHILD_CHECK:
                    // Reports the new state as 1 or 0 and leaves the page open.
                    if (n->notifyId == CTL_BTN_NOTIFY_CHECKED || n->notifyId == CTL_BTN_NOTIFY_UNCHECKED)
                        FrameNotifyParent(page, CTL_MESSAGE_BOX_NOTIFY_CHECK,
                                          n->notifyId == CTL_BTN_NOTIFY_CHECKED ? 1 : 0, nullptr);
                    return 0;
                default:
                    return 0;
            }
        }
        case CTL_MESSAGE_BOX_MSG_GET_CHECKED: {
            ASSERTMSG(p2.As<void>(), "isChecked");
            ASSERTMSG(FrameTestStyles(page, CTL_MESSAGE_BOX_STYLE_BTN_CHECK),
                      "FrameTestStyles(frameId, CTL_MESSAGE_BOX_STYLE_BTN_CHECK)");
            const FrameId check = FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_CHECK);
            // A page without a check box answers 0.
            if (uint32_t* out = p2.As<uint32_t>())
                *out = check ? CtlGetMsg74(check) : 0;
            return 0;
        }
        case CTL_MESSAGE_BOX_MSG_SET_TEXT:
            if (const FrameId text = FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_TEXT)) {
                CtlTextSetText(text, p1.As<const wchar>());
                FrameInvalidateContent(page);
            }
            return 0;
        case CTL_MESSAGE_BOX_MSG_SET_LABEL_1:
            SetLabel(page, CTL_MESSAGE_BOX_CHILD_BTN_1, p1.As<const wchar>());
            return 0;
        case CTL_MESSAGE_BOX_MSG_SET_LABEL_2:
            SetLabel(page, CTL_MESSAGE_BOX_CHILD_BTN_2, p1.As<const wchar>());
            return 0;
        case CTL_MESSAGE_BOX_MSG_SET_LABEL_3:
            SetLabel(page, CTL_MESSAGE_BOX_CHILD_BTN_3, p1.As<const wchar>());
            return 0;
        case CTL_MESSAGE_BOX_MSG_SET_CHECK_LABEL:
            SetLabel(page, CTL_MESSAGE_BOX_CHILD_CHECK, p1.As<const wchar>());
            return 0;
        case CTL_MESSAGE_BOX_MSG_SET_CHECKED: {
            ASSERTMSG(FrameTestStyles(page, CTL_MESSAGE_BOX_STYLE_BTN_CHECK),
                      "FrameTestStyles(frameId, CTL_MESSAGE_BOX_STYLE_BTN_CHECK)");
            if (const FrameId check = FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_CHECK))
                CtlSetMsg72(check, p1);
            return 0;
        }
        case CTL_MESSAGE_BOX_MSG_SET_ICON:
            if (const FrameId icon = FrameGetChild(page, CTL_MESSAGE_BOX_CHILD_ICON)) {
                // The caller's image record goes to the icon as it is, so the shared list plays no
                // part. Without an icon style there is no icon frame, and the message has no
                // effect.
                FrameSendMsg(icon, CTL_IMG_MSG_SET_IMAGE, p1, 0);
                FrameInvalidateContent(page);
            }
            return 0;
        default:
            return 0;
    }
}

void CtlMessageBoxSetImageList(IFrame::CImgList* imageList) {
    ASSERTMSG(imageList, "imageList");
    if (!imageList)
        return;
    // Taken before the old reference is dropped, so setting the list already held cannot destroy
    // it in between.
    imageList->AddRef();
    if (s_imageList)
        s_imageList->Release();
    s_imageList = imageList;
    // Unregistering first leaves a single registration however often a list is set.
    EventUnregister(EVENT_QUIT, OnQuit);
    EventRegister(EVENT_QUIT, OnQuit, 0);
}

void CtlMessageBoxReleaseImageList() {
    if (s_imageList) {
        s_imageList->Release();
        // Clearing the pointer makes a second call harmless, such as the quit event after an
        // explicit release.
        s_imageList = nullptr;
    }
}
