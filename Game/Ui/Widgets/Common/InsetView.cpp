/*
 * Lays out a scrolling view under an optional strip that holds a bar image, a title and one
 * widget, and draws the inset background behind the view. The class keeps no fields of its own:
 * its state is the set of child frames, found by their codes, and whether the bar child is shown.
 * That one flag steers layout, native size and background alike, and a new bar widget takes it
 * over. Create makes the title and the bar, while the widget and the view come later through
 * SetBarWidget and SetPage, so the other methods allow for their absence.
 */
#include "Game/Ui/Widgets/Common/InsetView.h"

#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Common/SimpleImage.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui {

namespace {

constexpr uint32_t BAR_WIDGET_STYLES = 0x10;
constexpr uint32_t BAR_STYLES = 0xB0;
constexpr uint32_t TITLE_STYLES = 0x90;
constexpr uint32_t VIEW_STYLES = 0x10030;
constexpr int32_t TITLE_STYLE = 5;
constexpr float TITLE_LEFT = 10.0f;
constexpr float TITLE_TOP = 6.0f;
// How far the view may reach past the content's right edge when it has a scroll bar.
constexpr float SCROLL_BAR_OVERHANG = 10.0f;

}  // namespace

void CInsetView::Create(const FrameParam* createParam) {
    (void)createParam;
    const FrameId title = FrameCreate(ThisFrame(), TITLE_STYLES, INSET_VIEW_CHILD_TITLE, CtlTextProc,
                                      static_cast<ICtlTextNotify*>(this));
    // The title lies inside the bar's rectangle, so it is raised to stay visible over the image.
    FrameSetZOrder(title, 1);
    CtlTextSetStyle(title, TITLE_STYLE);
    const FrameId bar = FrameCreate(ThisFrame(), BAR_STYLES, INSET_VIEW_CHILD_BAR, &SimpleImage::CSimpleImageFrame::Proc,
                                    static_cast<ITFrameNotify*>(this));
    wchar path[FILE_ID_PATH_CHARS];
    // The image size given here makes the bar as high as INSET_VIEW_BAR_HEIGHT, which the
    // background drawing relies on.
    if (auto* image = SimpleImage::CSimpleImageFrame::FromFrameId(bar); image && FileMakeIdPath(INSET_VIEW_ART_BAR, path))
        image->SetImage(path, {512.0f, INSET_VIEW_BAR_HEIGHT});
}

bool CInsetView::BarShown() const {
    const FrameId bar = Child(INSET_VIEW_CHILD_BAR);
    return bar && FrameIsShown(bar);
}

FrameId CInsetView::GetPage() const {
    const FrameId view = GetView();
    return view ? CtlViewGetPageFrameId(view) : 0;
}

// The old widget is destroyed first because the new one takes the same child code. Whatever the
// caller passes is created even while the bar is hidden; it then stays hidden until ShowBar(true).
FrameId CInsetView::SetBarWidget(FrameProc proc, FrameParam createParam) {
    if (const FrameId old = Child(INSET_VIEW_CHILD_BAR_WIDGET))
        FrameDestroy(old);
    const FrameId widget = FrameCreate(ThisFrame(), BAR_WIDGET_STYLES, INSET_VIEW_CHILD_BAR_WIDGET, proc, createParam);
    if (widget)
        FrameShow(widget, BarShown());
    return widget;
}

void CInsetView::SetTitle(const wchar* codedText) {
    CtlTextSetText(Child(INSET_VIEW_CHILD_TITLE), codedText);
}

// Each call builds a new view, so ids of the former view and page must not be kept. The required
// style bits are added to the caller's and cannot be switched off. Returns the page's id, or 0 if
// the view could not be made, in which case the old view is already gone.
FrameId CInsetView::SetPage(uint32_t pageStyles, uint32_t viewStyles, FrameProc pageProc, FrameParam pageParam) {
    if (const FrameId old = Child(INSET_VIEW_CHILD_VIEW))
        FrameDestroy(old);
    const FrameId view = FrameCreate(ThisFrame(), viewStyles | VIEW_STYLES, INSET_VIEW_CHILD_VIEW, CtlViewSkinProc, nullptr);
    return view ? CtlViewSetPage(view, pageStyles, pageProc, pageParam) : 0;
}

void CInsetView::ShowBar(bool show) {
    FrameShow(Child(INSET_VIEW_CHILD_BAR), show);
    FrameShow(Child(INSET_VIEW_CHILD_TITLE), show);
    if (const FrameId widget = Child(INSET_VIEW_CHILD_BAR_WIDGET))
        FrameShow(widget, show);
    FrameInvalidateLayout(ThisFrame());
}

// Works by using up margins: the bar takes its height off the top and the view fills what remains.
// In a 300 by 200 rectangle the bar covers 168 to 200 and the view 0 to 168.
void CInsetView::Layout(const RectF& rect) {
    RectF margins = rect;
    if (BarShown()) {
        const FrameId bar = Child(INSET_VIEW_CHILD_BAR);
        FramePlaceInMargins(bar,
                            FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
                            &margins, nullptr);
        // Placing the bar has lowered margins.y1, so the strip between it and rect.y1 is exactly
        // the bar.
        RectF barRect = {rect.x0, margins.y1, rect.x1, rect.y1};
        // The widget goes first and takes its width from the right, so the title is placed in what
        // is left of the strip.
        if (const FrameId widget = Child(INSET_VIEW_CHILD_BAR_WIDGET))
            FramePlaceInMargins(widget,
                                FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CENTER | FRAME_MARGINS_PLACE_CONSUME_WIDTH,
                                &barRect, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &barRect, TITLE_LEFT);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &barRect, TITLE_TOP);
        FramePlaceInMargins(Child(INSET_VIEW_CHILD_TITLE), FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_TOP, &barRect,
                            nullptr);
    }
    const FrameId view = GetView();
    if (!view)
        return;
    // Widens only the view's area, and only after the bar has been placed, so the bar keeps its
    // width.
    if (CtlViewGetScrollData(view).present)
        margins.x1 += SCROLL_BAR_OVERHANG;
    FramePlaceInMargins(view, FRAME_MARGINS_PLACE_FILL_WIDTH | FRAME_MARGINS_PLACE_FILL_HEIGHT, &margins, nullptr);
}

void CInsetView::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    switch (msgId) {
        case FRAME_MSG_BUILD_CONTENT:
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
                RectF r = {0.0f, 0.0f, rec->width, rec->height};
                // The limit keeps the rectangle from turning over in a frame lower than the bar:
                // at height 20 the top becomes 0, not -12.
                if (BarShown())
                    r.y1 = std::max(r.y0, r.y1 - INSET_VIEW_BAR_HEIGHT);
                UiDrawInsetBackground(ThisFrame(), 0, 1, r, 1.0f);
            }
            break;
        case FRAME_MSG_CHILD_NOTIFY:
            // The id is compared as well as the code, so a message from a view that is no longer
            // the current one is dropped.
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                rec && rec->childCode == INSET_VIEW_CHILD_VIEW && rec->childId == GetView()) {
                if (rec->notifyId == CTL_VIEW_NOTIFY_BARS)
                    FrameInvalidateNativeSize(ThisFrame());
                else if (rec->notifyId > 2)
                    FrameNotifyParent(ThisFrame(), rec->notifyId, rec->value, rec->data);
            }
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(rec->content);
            break;
        default:
            break;
    }
}

// The bar is measured first because its height is taken off what the view is offered. The result
// is the wider of the two widths and the sum of the heights: a bar of 512 by 32 over a view of 280
// by 400 gives 512 by 432.
int32_t CInsetView::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    Vec2 bar = {0.0f, 0.0f};
    if (BarShown())
        bar = FrameMeasureNativeSize(Child(INSET_VIEW_CHILD_BAR), {query->availableWidth, query->availableHeight});
    Vec2 view = {0.0f, 0.0f};
    // The view is offered the overhang as extra width, in line with the room Layout can give it.
    if (const FrameId id = GetView())
        view = FrameMeasureNativeSize(id, {query->availableWidth + SCROLL_BAR_OVERHANG, query->availableHeight - bar.y});
    *query->nativeSize = {std::max(bar.x, view.x), view.y + bar.y};
    return 0;
}

}  // namespace Ui
