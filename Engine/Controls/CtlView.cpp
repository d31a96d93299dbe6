/*
 * Runs a scrolling view: a host child clips the page, beside an optional header and up to two
 * scroll bars. Messages enter at CtlViewBaseProc, which keeps a ViewRecord in the frame's slot.
 * Layout measures the page, makes or removes bars, sets their ranges and places the children;
 * ApplyOffset then turns the bars' displayed positions into the host's scroll offset. The scroll
 * position lives in the bars, while the record holds settings and scroll requests that must wait.
 * Notifications and bar messages can end with the view destroyed, which also frees the record, so
 * FrameIsValid is asked before either is used again.
 */
#include "Engine/Controls/CtlView.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlShared.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Controls/CtlScroll.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrInternal.h"
#include "Engine/Frame/FrRect.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Added to the styles of the host, page, header and bars alike.
constexpr uint32_t CHILD_STYLES = FRAME_STYLE_PARENT_LAYOUT | FRAME_STYLE_PARENT_SIZE;
constexpr uint32_t PLACE_HEADER = 0x130;
constexpr uint32_t PLACE_HOST = 0x60;
// How far the page may exceed the room before a bar is needed. In a room 300 high, a page of
// 300.05 gets no vertical bar and one of 300.2 does, so small float errors don't make a bar
// appear.
constexpr float FIT_SLACK = 0.1f;

// A scroll request for one axis, held while its bar is absent or its position lies outside the
// bar's range. There is one slot per axis, so a newer request replaces a waiting one.
struct Pending {
    uint32_t set = 0;
    int32_t position = 0;
    uint32_t immediate = 0;
};

// Per-view state, made on create and freed on destroy. The tails feed the bar ranges in
// SetBarRange.
struct ViewRecord {
    FrameId frame = 0;
    int32_t lineStep = CTL_VIEW_LINE_STEP;
    int32_t tailX = 0;
    int32_t tailY = 0;
    Pending pendingX;
    Pending pendingY;
};

// The page host: clips the page, carries the scroll offset and passes the
// page's notifications on unchanged.
int32_t HostProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_CHILD_NOTIFY) {
        const FrameNotifyRec* n = p1.As<const FrameNotifyRec>();
        // Notifications below FRAME_NOTIFY_EX end here with 0 and don't reach the view.
        if (n && n->notifyId >= FRAME_NOTIFY_EX)
            return FrameNotifyParent(hdr.frameId, n->notifyId, n->value, n->data);
        return 0;
    }
    return FrameDefProc(hdr, p1, p2);
}

FrameId Host(FrameId view) {
    return FrameGetChild(view, CTL_VIEW_CHILD_HOST);
}
// The page is the host's child with code 0. The result is 0 when the host or the page is absent,
// and callers test for that.
FrameId Page(FrameId view) {
    const FrameId host = Host(view);
    return host ? FrameGetChild(host, 0) : 0;
}

// Without one of these styles the axis gets no bar, whatever the page's size, and Layout offers
// the page the room left on that axis.
bool HAllowed(uint32_t styles) {
    return (styles & (CTL_VIEW_STYLE_SCROLL_ON_BOTTOM | CTL_VIEW_STYLE_SCROLL_ON_TOP)) != 0;
}
bool VAllowed(uint32_t styles) {
    return (styles & (CTL_VIEW_STYLE_SCROLL_ON_LEFT | CTL_VIEW_STYLE_SCROLL_ON_RIGHT)) != 0;
}

// The value starts at 0, so a message that no handler answers reads as 0.
uint32_t Get(FrameId id, uint32_t msgId) {
    uint32_t value = 0;
    FrameSendMsg(id, msgId, 0, &value);
    return value;
}

// The first field tells whether the bar exists; without a bar the whole record is zero.
CtlViewScrollData ScrollData(FrameId bar) {
    if (!bar)
        return {0, 0, 0, 0, 0};
    CtlScrollRange range = {0, 0};
    FrameSendMsg(bar, CTL_SCROLL_MSG_GET_RANGE, 0, &range);
    return {1, Get(bar, CTL_SCROLL_MSG_GET_PAGE), range.min, range.max,
            static_cast<int32_t>(Get(bar, CTL_SCROLL_MSG_GET_POSITION))};
}

bool UnderView(FrameId view, FrameId frame) {
    return frame && (frame == view || FrameIsAncestor(view, frame));
}

// Reads the displayed position, which is a different query from the position that stepping starts
// from. A missing bar counts as 0. The signs differ because y grows upwards: displayed positions
// 40 and 25 give the offset {-40, 25}, moving the page left and up.
void ApplyOffset(FrameId view) {
    const FrameId host = Host(view);
    if (!host)
        return;
    const FrameId h = FrameGetChild(view, CTL_VIEW_CHILD_HBAR), v = FrameGetChild(view, CTL_VIEW_CHILD_VBAR);
    // The cast to int32_t comes first so that a negative position keeps its sign; converting the
    // unsigned value directly would turn -5 into about 4.29 billion.
    const float x = h ? static_cast<float>(static_cast<int32_t>(Get(h, CTL_SCROLL_MSG_GET_DISPLAYED_POSITION))) : 0.0f;
    const float y = v ? static_cast<float>(static_cast<int32_t>(Get(v, CTL_SCROLL_MSG_GET_DISPLAYED_POSITION))) : 0.0f;
    FrameSetScrollOffset(host, {-x, y});
}

// Creates or removes a bar; true when one came or went.
bool EnsureBar(FrameId view, uint32_t styles, int32_t code, bool needed) {
    const bool horizontal = code == CTL_VIEW_CHILD_HBAR;
    const bool allowed = horizontal ? HAllowed(styles) : VAllowed(styles);
    // CTL_VIEW_STYLE_BARS_ALWAYS overrides the need for a bar but not the side styles: an axis
    // without a side still gets none.
    const bool should = allowed && (needed || (styles & CTL_VIEW_STYLE_BARS_ALWAYS));
    const FrameId bar = FrameGetChild(view, code);
    if (should == (bar != 0))
        return false;
    if (should) {
        FrameProc proc = CtlScrollLookProc;
        // CtlScrollLookProc stands unless a handler of this message writes another proc through
        // the pointer.
        FrameSendMsg(view, CTL_VIEW_MSG_GET_BAR_PROC, 0, &proc);
        const FrameId made =
            FrameCreate(view, CHILD_STYLES | (horizontal ? CTL_SCROLL_STYLE_HORIZONTAL : 0), code, proc, 0);
        // A bar made while the mouse is already over the view has to start hot, or it would look
        // idle until the next hover change.
        if (made)
            FrameSendMsg(made, CTL_SCROLL_MSG_SET_HOT, UnderView(view, FrameGetMouseFocusFrame()) ? 1 : 0, 0);
    } else {
        FrameDestroy(bar);
    }
    if (!FrameIsValid(view))
        return true;
    // One of the first two fields is 1 and names the axis; the third is 1 when a bar was wanted
    // and 0 when it was removed.
    CtlViewBarsChanged rec = {horizontal ? 1u : 0u, horizontal ? 0u : 1u, should ? 1u : 0u};
    FrameNotifyParent(view, CTL_VIEW_NOTIFY_BARS, 0, &rec);
    return true;
}

void SetBarRange(FrameId bar, float visible, float pageExtent, int32_t tail) {
    if (!bar)
        return;
    const uint32_t page = static_cast<uint32_t>(std::max(0.0f, std::round(visible)));
    int64_t max = static_cast<int64_t>(std::ceil(pageExtent));
    // A tail shorter than the visible part lengthens the range, so that the end of the page can
    // scroll further in. With 200 visible, an extent of 1000 and a tail of 50, max becomes 1000 +
    // 200 - 50 = 1150, and a window ending there shows just the last 50 of the page. A tail of 0
    // turns this off.
    if (tail != 0 && tail < static_cast<int32_t>(page))
        max += static_cast<int64_t>(page) - tail;
    FrameSendMsg(bar, CTL_SCROLL_MSG_SET_PAGE, page, 0);
    // The sum is kept in 64 bits and capped here, so a huge page can't wrap to a negative maximum.
    CtlScrollRange range = {0, static_cast<int32_t>(std::min<int64_t>(max, INT32_MAX))};
    FrameSendMsg(bar, CTL_SCROLL_MSG_SET_RANGE, &range, 0);
}

// Carries out a waiting request if it can. With a range of 0 to 500 a request for 800 stays set,
// and Layout tries again after it has updated the ranges.
void RunPending(FrameId view, int32_t code, Pending* pending) {
    if (!pending->set)
        return;
    const FrameId bar = FrameGetChild(view, code);
    if (!bar)
        return;
    CtlScrollRange range = {0, 0};
    FrameSendMsg(bar, CTL_SCROLL_MSG_GET_RANGE, 0, &range);
    if (pending->position < range.min || pending->position > range.max)
        return;
    // Cleared before the send, because pending points into the record, which is gone if the send
    // ends with the view destroyed.
    pending->set = 0;
    FrameSendMsg(bar, pending->immediate ? CTL_SCROLL_MSG_SET_POSITION_NOW : CTL_SCROLL_MSG_SET_POSITION,
                 pending->position, 0);
    if (FrameIsValid(view))
        ApplyOffset(view);
}

// Stores the request first, so one that can't run yet is kept. Null changes nothing and leaves an
// earlier request waiting.
void ScrollTo(FrameId view, int32_t code, Pending* pending, const CtlViewScrollTo* to) {
    if (!to)
        return;
    *pending = {1, to->position, to->immediate};
    RunPending(view, code, pending);
}

// The order matters: header room, vertical bar, horizontal bar, second measurement, ranges, page
// placement, then requests. Each placement takes its strip out of m, and the next step works with
// what is left.
void Layout(ViewRecord* rec, uint32_t styles, float w, float h) {
    const FrameId view = rec->frame;
    const FrameId page = Page(view);
    if (!page)
        return;
    // The old size and bar state are taken now, before the bars change, for the notification
    // further down.
    const Vec2 before = FrameGetSize(page);
    const CtlViewScrollData hBefore = ScrollData(FrameGetChild(view, CTL_VIEW_CHILD_HBAR));
    const CtlViewScrollData vBefore = ScrollData(FrameGetChild(view, CTL_VIEW_CHILD_VBAR));
    RectF m = {0, 0, w, h};
    const FrameId header = FrameGetChild(view, CTL_VIEW_CHILD_HEADER);
    const bool headerShown = header && FrameIsShown(header);
    if (headerShown) {
        Vec2 used = {0, 0};
        // Reserves the header's height only; the header is placed later.
        FrameMeasureInMargins(header, PLACE_HEADER, &m, &used, nullptr);
    }
    const bool hAllowed = HAllowed(styles), vAllowed = VAllowed(styles);
    float remW = m.x1 - m.x0, remH = m.y1 - m.y0;
    // An axis that may scroll is offered 0 instead of the room left, so the page can answer with
    // its full extent.
    Vec2 native = FrameMeasureNativeSize(page, {hAllowed ? 0.0f : remW + FIT_SLACK, vAllowed ? 0.0f : remH});
    const bool vNeeded = remH + FIT_SLACK < native.y;
    EnsureBar(view, styles, CTL_VIEW_CHILD_VBAR, vNeeded);
    // EnsureBar notifies the parent, whose handler may destroy the view and with it rec.
    if (!FrameIsValid(view))
        return;
    if (const FrameId v = FrameGetChild(view, CTL_VIEW_CHILD_VBAR))
        FramePlaceInMargins(v, (styles & CTL_VIEW_STYLE_SCROLL_ON_LEFT) ? 0xC4 : 0xC8, &m, nullptr);
    // Decided after the vertical bar took its width. A page 295 wide fits a room of 300, but a 16
    // wide vertical bar leaves 284, and then a horizontal bar is needed too.
    const bool hNeeded = native.x > (m.x1 - m.x0) + FIT_SLACK;
    EnsureBar(view, styles, CTL_VIEW_CHILD_HBAR, hNeeded);
    if (!FrameIsValid(view))
        return;
    if (const FrameId hb = FrameGetChild(view, CTL_VIEW_CHILD_HBAR))
        FramePlaceInMargins(hb, (styles & CTL_VIEW_STYLE_SCROLL_ON_TOP) ? 0x130 : 0x121, &m, nullptr);
    if (headerShown) {
        // Placed against the whole view rather than m, so the header also spans the width beside
        // which the vertical bar stands.
        RectF whole = {0, 0, w, h};
        FramePlaceInMargins(header, PLACE_HEADER, &whole, nullptr);
    }
    const FrameId hBar = FrameGetChild(view, CTL_VIEW_CHILD_HBAR), vBar = FrameGetChild(view, CTL_VIEW_CHILD_VBAR);
    // The bars took room, so the first measurement is out of date; text that wraps may now be
    // taller. This time the bars that exist decide what is offered, not the styles: a scrollable
    // axis that got no bar is held to the room left.
    if (m.x1 - m.x0 != remW || m.y1 - m.y0 != remH) {
        remW = m.x1 - m.x0;
        remH = m.y1 - m.y0;
        native = FrameMeasureNativeSize(page, {hBar ? 0.0f : remW + FIT_SLACK, vBar ? 0.0f : remH});
    }
    SetBarRange(vBar, remH, native.y, rec->tailY);
    SetBarRange(hBar, remW, native.x, rec->tailX);
    const FrameId host = Host(view);
    FramePlaceInMargins(host, PLACE_HOST, &m, nullptr);
    const Vec2 size = {(styles & CTL_VIEW_STYLE_FILL_WIDTH) ? remW : native.x,
                       (styles & CTL_VIEW_STYLE_FILL_HEIGHT) ? remH : native.y};
    const float x = (styles & CTL_VIEW_STYLE_PAGE_RIGHT) && size.x < remW ? remW - size.x : 0.0f;
    // The page's origin is its lower edge. In a room 300 high a page of 1000 gets y = -700, which
    // puts its top at the room's top. With CTL_VIEW_STYLE_PAGE_BOTTOM, a page that is shorter than
    // the room, or can't scroll vertically, sits at 0 instead.
    const float y = (styles & CTL_VIEW_STYLE_PAGE_BOTTOM) && (size.y < remH || !vAllowed) ? 0.0f : remH - size.y;
    FrameSetPlacement(page, {x, y}, size);
    ApplyOffset(view);
    FrameMouseEnable(view, hBar || vBar ? 0x31 : 0x11);
    // Sent once the page is placed and the offset applied, so the handler sees the finished
    // layout.
    if (before.x != size.x || before.y != size.y) {
        CtlViewPageSizeChanged changed = {before, hBefore, vBefore, size, ScrollData(hBar), ScrollData(vBar)};
        FrameNotifyParent(view, CTL_VIEW_NOTIFY_PAGE_SIZE, 0, &changed);
        if (!FrameIsValid(view))
            return;
    }
    // Last, because the ranges now match the new page. The first request may cost the view its
    // life, hence the check before rec is used for the second.
    RunPending(view, CTL_VIEW_CHILD_HBAR, &rec->pendingX);
    if (FrameIsValid(view))
        RunPending(view, CTL_VIEW_CHILD_VBAR, &rec->pendingY);
}

// Measuring can create bars here: with CTL_VIEW_STYLE_BARS_ALWAYS they must exist for their
// thickness to count. Otherwise the bars present from an earlier layout are counted.
Vec2 NativeSize(FrameId view, uint32_t styles, Vec2 available) {
    if (styles & CTL_VIEW_STYLE_BARS_ALWAYS) {
        EnsureBar(view, styles, CTL_VIEW_CHILD_VBAR, true);
        EnsureBar(view, styles, CTL_VIEW_CHILD_HBAR, true);
    }
    Vec2 left = available;
    Vec2 headerSize = {0, 0}, vSize = {0, 0}, hSize = {0, 0};
    const FrameId header = FrameGetChild(view, CTL_VIEW_CHILD_HEADER);
    if (header && FrameIsShown(header)) {
        headerSize = FrameMeasureNativeSize(header, left);
        left.y = std::max(0.0f, left.y - headerSize.y);
    }
    if (const FrameId v = FrameGetChild(view, CTL_VIEW_CHILD_VBAR)) {
        vSize = FrameMeasureNativeSize(v, left);
        left.x = std::max(0.0f, left.x - vSize.x);
    }
    if (const FrameId h = FrameGetChild(view, CTL_VIEW_CHILD_HBAR))
        hSize = FrameMeasureNativeSize(h, left);
    Vec2 pageSize = {0, 0};
    if (const FrameId page = Page(view)) {
        pageSize = FrameMeasureNativeSize(page, available);
        // A page whose size depends on what it is offered settles in a few
        // rounds: four measurements at most.
        for (int testCount = 2; testCount < 5; ++testCount) {
            // Offers the page its own last answer and stops once it repeats it.
            const Vec2 again = FrameMeasureNativeSize(page, pageSize);
            if (again.x == pageSize.x && again.y == pageSize.y)
                break;
            pageSize = again;
        }
    }
    // The vertical bar stands beside the widest of the other parts, and those are stacked. With a
    // page of 200x100, a header of 150x20, a vertical bar of 16x40 and a horizontal one of 60x16,
    // the result is 16 + 200 = 216 by 100 + 20 + 16 = 136.
    return {vSize.x + std::max({pageSize.x, headerSize.x, hSize.x}),
            std::max(pageSize.y + headerSize.y + hSize.y, vSize.y)};
}

// Turns a bar's step notifications into a new position. Targets aren't clamped here and may lie
// below or beyond the range when sent.
void BarNotify(ViewRecord* rec, const FrameNotifyRec* n) {
    const FrameId bar = n->childId;
    const int32_t p = static_cast<int32_t>(Get(bar, CTL_SCROLL_MSG_GET_POSITION));
    const int32_t s = rec->lineStep;
    const int32_t g = static_cast<int32_t>(Get(bar, CTL_SCROLL_MSG_GET_PAGE));
    int32_t target;
    switch (n->notifyId) {
        case 3:
            target = p + s;
            break;
        case 4:
            target = p - s;
            break;
        case 5:
            // A page step keeps one line step of overlap: from 100, with a page of 300 and a step
            // of 20, it goes to 380. The opposite case takes 400 back to 120.
            target = p + g - s;
            break;
        case 6:
            target = p - (g - s);
            break;
        // The bar reports a position: it is written back and the offset is refreshed at once. The
        // step cases send a position and leave the offset alone.
        case CTL_SCROLL_NOTIFY_POSITION:
            FrameSendMsg(bar, CTL_SCROLL_MSG_SET_POSITION, static_cast<int32_t>(n->value), 0);
            if (FrameIsValid(rec->frame))
                ApplyOffset(rec->frame);
            return;
        default:
            return;
    }
    FrameSendMsg(bar, CTL_SCROLL_MSG_SET_POSITION, target, 0);
}

// Relies on the ids from CTL_VIEW_MSG_GET_HEADER to CTL_VIEW_MSG_SHOW_HEADER being one unbroken
// run. An id inside it without a case in OwnMessage yields 0 and isn't forwarded to the page.
bool IsOwnMessage(uint32_t msgId) {
    return msgId >= CTL_VIEW_MSG_GET_HEADER && msgId <= CTL_VIEW_MSG_SHOW_HEADER;
}

int32_t OwnMessage(const FrameMsgHdr& hdr, ViewRecord* rec, FrameParam p1, FrameParam p2) {
    const FrameId view = hdr.frameId;
    switch (hdr.msgId) {
        case CTL_VIEW_MSG_GET_HEADER:
            ASSERTMSG(p2.As<void>(), "headerId");
            if (FrameId* out = p2.As<FrameId>())
                *out = FrameGetChild(view, CTL_VIEW_CHILD_HEADER);
            return 0;
        case CTL_VIEW_MSG_GET_SCROLL_X:
        case CTL_VIEW_MSG_GET_SCROLL_Y:
            if (CtlViewScrollData* out = p2.As<CtlViewScrollData>())
                *out = ScrollData(FrameGetChild(
                    view, hdr.msgId == CTL_VIEW_MSG_GET_SCROLL_X ? CTL_VIEW_CHILD_HBAR : CTL_VIEW_CHILD_VBAR));
            return 0;
        // Leaves the proc that EnsureBar passed in as it is; CtlViewBaseProc then hands the
        // message on to the default handler.
        case CTL_VIEW_MSG_GET_BAR_PROC:
            return 0;
        case CTL_VIEW_MSG_GET_PAGE:
            ASSERTMSG(p2.As<void>(), "pageId");
            if (FrameId* out = p2.As<FrameId>())
                *out = Page(view);
            return 0;
        case CTL_VIEW_MSG_SCROLL_TO_RECT: {
            const RectF* r = p1.As<const RectF>();
            ASSERTMSG(r && MathRectIsValid(*r), "MathRectIsValid(data)");
            if (!r)
                return 0;
            const FrameId page = Page(view);
            const float H = page ? std::round(FrameGetSize(page).y) : 0.0f;
            // Rounded outwards so that partly covered units are shown too: 10.4 to 20.2 becomes 10
            // to 21.
            CtlScrollRange hx = {static_cast<int32_t>(std::floor(r->x0)), static_cast<int32_t>(std::ceil(r->x1))};
            // The rectangle's y grows upwards while scroll positions count down from the page's
            // top, so the page height flips it: with H = 1000, y from 700 to 750 becomes 250 to
            // 300.
            CtlScrollRange vy = {static_cast<int32_t>(H - std::ceil(r->y1)),
                                 static_cast<int32_t>(H - std::floor(r->y0))};
            if (const FrameId h = FrameGetChild(view, CTL_VIEW_CHILD_HBAR))
                FrameSendMsg(h, CTL_SCROLL_MSG_SHOW_RANGE, &hx, 0);
            if (const FrameId v = FrameIsValid(view) ? FrameGetChild(view, CTL_VIEW_CHILD_VBAR) : 0)
                FrameSendMsg(v, CTL_SCROLL_MSG_SHOW_RANGE, &vy, 0);
            return 0;
        }
        case CTL_VIEW_MSG_SET_HEADER: {
            const CtlViewCreate* create = p1.As<const CtlViewCreate>();
            // The old header goes first, which frees its child code. A null create therefore just
            // removes the header.
            if (const FrameId old = FrameGetChild(view, CTL_VIEW_CHILD_HEADER))
                FrameDestroy(old);
            if (!create)
                return 0;
            const FrameId header = FrameCreate(view, create->styles | CHILD_STYLES, CTL_VIEW_CHILD_HEADER,
                                               create->proc, create->createParam);
            FrameInvalidateLayout(view);
            return static_cast<int32_t>(header);
        }
        case CTL_VIEW_MSG_SET_TAIL_X:
        case CTL_VIEW_MSG_SET_TAIL_Y: {
            int32_t& tail = hdr.msgId == CTL_VIEW_MSG_SET_TAIL_X ? rec->tailX : rec->tailY;
            // An unchanged tail costs no layout; a new one takes effect when Layout sets the
            // ranges.
            if (tail != p1.I32()) {
                tail = p1.I32();
                FrameInvalidateLayout(view);
            }
            return 0;
        }
        case CTL_VIEW_MSG_SCROLL_TO_X:
            ScrollTo(view, CTL_VIEW_CHILD_HBAR, &rec->pendingX, p1.As<const CtlViewScrollTo>());
            return 0;
        case CTL_VIEW_MSG_SCROLL_TO_Y:
            ScrollTo(view, CTL_VIEW_CHILD_VBAR, &rec->pendingY, p1.As<const CtlViewScrollTo>());
            return 0;
        case CTL_VIEW_MSG_SET_LINE_STEP:
            // Needs no layout, since the step is read when a wheel or bar event arrives.
            rec->lineStep = p1.I32();
            return 0;
        case CTL_VIEW_MSG_SET_PAGE: {
            const CtlViewCreate* create = p1.As<const CtlViewCreate>();
            const FrameId host = Host(view);
            if (!host)
                return 0;
            // Empties the host so that child code 0 is free for the new page. Without a create
            // record or proc the view stays empty and the result is 0. A waiting scroll request is
            // kept.
            FrameDestroyChildren(host);
            FrameId page = 0;
            if (create && create->proc)
                page = FrameCreate(host, create->styles | CHILD_STYLES, 0, create->proc, create->createParam);
            FrameInvalidateLayout(view);
            // The view's own native size is derived from the page, so it is out of date as well.
            FrameInvalidateNativeSize(view);
            return static_cast<int32_t>(page);
        }
        case CTL_VIEW_MSG_SHOW_HEADER: {
            const FrameId header = FrameGetChild(view, CTL_VIEW_CHILD_HEADER);
            ASSERTMSG(header, "headerId");
            if (header) {
                // A hidden header remains a child, but takes no room in Layout or NativeSize.
                FrameShow(header, p1.Value() != 0);
                FrameInvalidateLayout(view);
            }
            return 0;
        }
        default:
            return 0;
    }
}

}  // namespace

int32_t CtlViewBaseProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    ViewRecord* rec = hdr.param ? static_cast<ViewRecord*>(*hdr.param) : nullptr;
    const FrameId view = hdr.frameId;
    if (hdr.msgId == FRAME_MSG_CREATE) {
        // An axis has one bar, so its two side styles exclude each other. Should both be set,
        // placement follows the left and the top style.
        ASSERTMSG(!((hdr.styles & CTL_VIEW_STYLE_SCROLL_ON_LEFT) && (hdr.styles & CTL_VIEW_STYLE_SCROLL_ON_RIGHT)),
                  "!(FrameTestStyles(m_frame, CTL_VIEW_STYLE_SCROLL_ON_LEFT) && FrameTestStyles(m_frame, "
                  "CTL_VIEW_STYLE_SCROLL_ON_RIGHT))");
        ASSERTMSG(!((hdr.styles & CTL_VIEW_STYLE_SCROLL_ON_BOTTOM) && (hdr.styles & CTL_VIEW_STYLE_SCROLL_ON_TOP)),
                  "!(FrameTestStyles(m_frame, CTL_VIEW_STYLE_SCROLL_ON_BOTTOM) && FrameTestStyles(m_frame, "
                  "CTL_VIEW_STYLE_SCROLL_ON_TOP))");
        // Made before the host and page, so that notifications sent while those are being created
        // find a record.
        rec = Ctl::NewSlotRecord<ViewRecord>(hdr);
        rec->frame = view;
        const FrameId host = FrameCreate(view, CHILD_STYLES, CTL_VIEW_CHILD_HOST, HostProc, 0);
        if (host) {
            FrameSetScrollOffset(host, {0, 0});
            FrameMouseEnable(host, 0);
            // Two steps: p1 points to a parameter that in turn holds the create record. Without a
            // record or proc the view starts empty, and CTL_VIEW_MSG_SET_PAGE can fill it later.
            const FrameParam* param = p1.As<const FrameParam>();
            const CtlViewCreate* create = param ? param->As<const CtlViewCreate>() : nullptr;
            if (create && create->proc)
                FrameCreate(host, create->styles | CHILD_STYLES, 0, create->proc, create->createParam);
        }
        FrameMouseEnable(view, 0x11);
        FrameRegisterMsg(view, FRAME_MSG_HOVER_CHANGED);
        return FrameDefProc(hdr, p1, p2);
    }
    if (!rec)
        return FrameDefProc(hdr, p1, p2);
    switch (hdr.msgId) {
        case FRAME_MSG_DESTROY:
            // rec must not be used after this; the default handler still gets the message.
            Ctl::FreeSlotRecord(hdr, rec);
            break;
        case FRAME_MSG_ENABLED:
            if (const FrameId page = Page(view))
                FrameEnable(page, p1.Value() != 0);
            break;
        case FRAME_MSG_MOUSE_WHEEL: {
            const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
            // The wheel moves the vertical bar, and the horizontal one when there is no vertical.
            FrameId bar = FrameGetChild(view, CTL_VIEW_CHILD_VBAR);
            if (!bar)
                bar = FrameGetChild(view, CTL_VIEW_CHILD_HBAR);
            if (mouse && bar) {
                const int32_t p = static_cast<int32_t>(Get(bar, CTL_SCROLL_MSG_GET_POSITION));
                // The sign of button gives the direction: from 100 with a line step of 20, a value
                // of 0 or less leads to 120 and a positive one to 80.
                const int32_t step = mouse->button <= 0 ? rec->lineStep : -rec->lineStep;
                FrameSendMsg(bar, CTL_SCROLL_MSG_SET_POSITION, p + step, 0);
            }
            break;
        }
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyRec* n = p1.As<const FrameNotifyRec>();
            if (!n)
                break;
            // Bar notifications are used up here. Those from the host stem from the page and go on
            // to the view's parent under the same id.
            if (n->childCode == CTL_VIEW_CHILD_HBAR || n->childCode == CTL_VIEW_CHILD_VBAR) {
                BarNotify(rec, n);
                return 0;
            }
            if (n->childCode == CTL_VIEW_CHILD_HOST && n->notifyId >= FRAME_NOTIFY_EX)
                return FrameNotifyParent(view, n->notifyId, n->value, n->data);
            break;
        }
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* layout = p1.As<const FrameLayoutRec>())
                Layout(rec, hdr.styles, layout->width, layout->height);
            if (!FrameIsValid(view))
                return 0;
            break;
        case FRAME_MSG_NATIVE_SIZE:
            return Ctl::AnswerNativeSize(hdr, p1, p2, [&](const FrameNativeSizeRec& query) {
                return NativeSize(view, hdr.styles, {query.availableWidth, query.availableHeight});
            });
        case FRAME_MSG_FOCUS:
            // A core message: the public sender takes only extended ones.
            if (Frame::CFrame* page = Frame::FrFind(Page(view)))
                Frame::FrSend(page, hdr.msgId, p1, p2);
            break;
        case FRAME_MSG_HOVER_CHANGED: {
            const FrameHoverMsg* hover = p1.As<const FrameHoverMsg>();
            // Both bars light up while the mouse is anywhere in the view, the page included, not
            // just over a bar.
            const uint32_t hot = hover && UnderView(view, hover->newFocus) ? 1 : 0;
            for (int32_t code : {CTL_VIEW_CHILD_HBAR, CTL_VIEW_CHILD_VBAR}) {
                if (const FrameId bar = FrameGetChild(view, code))
                    FrameSendMsg(bar, CTL_SCROLL_MSG_SET_HOT, hot, 0);
            }
            break;
        }
        default:
            if (IsOwnMessage(hdr.msgId)) {
                const int32_t result = OwnMessage(hdr, rec, p1, p2);
                if (hdr.msgId == CTL_VIEW_MSG_GET_BAR_PROC)
                    return FrameDefProc(hdr, p1, p2);
                return result;
            }
            // Extended messages the view doesn't know go to the page, so a caller can address the
            // view as if it were the page. Without a page the answer is 0.
            if (hdr.msgId >= FRAME_MSG_EX) {
                const FrameId page = Page(view);
                return page ? FrameSendMsg(page, hdr.msgId, p1, p2) : 0;
            }
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}

// Two parents up: from the page to the host, then to the view. The argument must be a page itself,
// not a frame inside one.
FrameId CtlViewFromPage(FrameId pageId) {
    const FrameId view = FrameGetParent(FrameGetParent(pageId));
    ASSERTMSG(FrameHasClass(view, CtlViewBaseProc), "FrameHasClass(viewFrameId, CtlViewBaseProc)");
    return view;
}

FrameId CtlViewGetPageFrameId(FrameId viewId) {
    FrameId page = 0;
    FrameSendMsg(viewId, CTL_VIEW_MSG_GET_PAGE, 0, &page);
    return page;
}

// Covers the vertical axis only; the horizontal one needs CTL_VIEW_MSG_GET_SCROLL_X.
CtlViewScrollData CtlViewGetScrollData(FrameId viewId) {
    CtlViewScrollData data = {0, 0, 0, 0, 0};
    FrameSendMsg(viewId, CTL_VIEW_MSG_GET_SCROLL_Y, 0, &data);
    return data;
}

// The rectangle is in page coordinates, with y growing upwards.
void CtlViewScrollToRect(FrameId viewId, const RectF& rect) {
    FrameSendMsg(viewId, CTL_VIEW_MSG_SCROLL_TO_RECT, &rect, 0);
}

void CtlViewSetScrollTailX(FrameId viewId, int32_t tail) {
    FrameSendMsg(viewId, CTL_VIEW_MSG_SET_TAIL_X, tail, 0);
}

void CtlViewSetScrollTailY(FrameId viewId, int32_t tail) {
    FrameSendMsg(viewId, CTL_VIEW_MSG_SET_TAIL_Y, tail, 0);
}

void CtlViewSetLineStep(FrameId viewId, int32_t step) {
    FrameSendMsg(viewId, CTL_VIEW_MSG_SET_LINE_STEP, step, 0);
}

// Replaces the current page and returns the new page's frame id, or 0 if none was made.
FrameId CtlViewSetPage(FrameId viewId, uint32_t styles, FrameProc proc, FrameParam createParam) {
    CtlViewCreate create = {styles, proc, createParam};
    return static_cast<FrameId>(FrameSendMsg(viewId, CTL_VIEW_MSG_SET_PAGE, &create, 0));
}

// A position outside the present range isn't lost but waits for a layout that allows it, so this
// may be called before the page has grown.
void CtlViewScrollToY(FrameId viewId, int32_t position, bool immediate) {
    CtlViewScrollTo to = {position, immediate ? 1u : 0u};
    FrameSendMsg(viewId, CTL_VIEW_MSG_SCROLL_TO_Y, &to, 0);
}
