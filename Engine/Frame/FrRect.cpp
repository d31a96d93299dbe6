// Frame rects, placement, native sizes, margins and the layout pass.

#include "Engine/Frame/FrRect.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Event/EventOs.h"
#include "Engine/Frame/FrInternal.h"

#include <cmath>

namespace Frame {

namespace {

// Turns each frame's anchors and four placement values into a rounded rect in root coordinates,
// with a clip rect beside it. Setters only store values and put the frame on one shared queue;
// FrLayoutPass later drains that queue, working out each rect and passing it to SetRect, which
// stores it, messages the frame and queues its children. Parents must be placed before their
// children, because a child's rect starts from its parent's rect and scroll. Messages may destroy
// the frame they go to, so ids are taken beforehand and looked up again afterwards. The root size
// and pixel size are shared by all of this and set together in FrSetRootSize.
Vec2 s_rootSize{0.0f, 0.0f};
// UI units per pixel. The snapping code divides by it to get pixels and multiplies to get back, so
// it must stay above zero; FrSetRootSize falls back to 1 for a scale that is not positive.
float s_pixelSize = 1.0f;
CFrame* s_tipFrame;

constexpr float TIP_CURSOR_GAP = 32.0f;
constexpr float TIP_FLIP_WIDTH = 0.8f;
constexpr float TIP_FLIP_HEIGHT = 0.85f;

// The queue is threaded through the frames' own layoutLink, so a frame must be unlinked with
// FrRectLeave before its storage goes away.
TList<CFrame>& LayoutQueue() {
    static TList<CFrame> s_queue(ListLinkOffset(&CFrame::layoutLink));
    return s_queue;
}

// Rounds to the nearest 1/128 of a unit: 10.3 becomes 1318.4, then 1318, then 10.296875. Multiples
// of 1/128 are exact in binary floats of moderate size.
float Round128(float c) {
    return std::nearbyint(c * 128.0f) * 0.0078125f;
}

Vec2 Size(const RectF& rect) {
    return {rect.x1 - rect.x0, rect.y1 - rect.y0};
}

RectF RootRect() {
    return {0.0f, 0.0f, s_rootSize.x, s_rootSize.y};
}

// A NaN fails both comparisons and so counts as out of range.
bool InRange(float c) {
    return -SIZE_LIMIT <= c && c <= SIZE_LIMIT;
}

bool SizesEqual(Vec2 a, Vec2 b) {
    return std::fabs(a.x - b.x) < FRAME_RECT_EPSILON && std::fabs(a.y - b.y) < FRAME_RECT_EPSILON;
}

bool PopupOrTip(const CFrame* frame) {
    return (frame->styles & FRAME_STYLE_POPUP_OR_TIP) != 0;
}

// One axis of the placement rect from the two values and anchors.
void PlaceAxis(bool low, bool high, float lowValue, float highValue, float extent, float* v0, float* v1) {
    // With an extent of 200: both pins and values 10, 30 give 10 to 170; low only gives 10 to 30;
    // high only with 50, 10 gives 150 to 190; no pin with 20, 30 gives 80 to 130, measured
    // outwards from the centre. Two pins that would cross collapse to zero width at the low value.
    if (low && high) {
        *v0 = lowValue;
        *v1 = std::fmax(lowValue, extent - highValue);
    } else if (low) {
        *v0 = lowValue;
        *v1 = highValue;
    } else if (high) {
        *v0 = extent - lowValue;
        *v1 = extent - highValue;
    } else {
        *v0 = extent / 2 - lowValue;
        *v1 = extent / 2 + highValue;
    }
}

// The values that make one axis of the placement span [x, x + w] now.
void StoreAxis(bool low, bool high, float x, float w, float extent, float* lowValue, float* highValue) {
    // Inverse of PlaceAxis, case by case. For x 150, w 40 and extent 200 the stored pairs are 150,
    // 10 (both pins), 150, 190 (low), 50, 10 (high) and -50, 90 (none); each one gives 150 to 190
    // back. A change to one function needs the matching change in the other.
    if (low && high) {
        *lowValue = x;
        *highValue = extent - x - w;
    } else if (low) {
        *lowValue = x;
        *highValue = x + w;
    } else if (high) {
        *lowValue = extent - x;
        *highValue = extent - x - w;
    } else {
        *lowValue = extent / 2 - x;
        *highValue = x + w - extent / 2;
    }
}

// Parent-relative.
RectF PlacementRect(const CFrame* frame) {
    // Walks up the parents using placements only, never laid-out rects, so the answer is current
    // even while a layout is still pending.
    if (!frame->parent)
        return RootRect();
    if (frame->styles & FRAME_STYLE_FILL_PARENT)
        return PlacementRect(frame->parent);
    const Vec2 parentSize = Size(PlacementRect(frame->parent));
    const uint32_t a = frame->anchors;
    RectF rect;
    PlaceAxis(a & FRAME_PIN_LEFT, a & FRAME_PIN_RIGHT, frame->placement[0], frame->placement[2], parentSize.x,
              &rect.x0, &rect.x1);
    PlaceAxis(a & FRAME_PIN_BOTTOM, a & FRAME_PIN_TOP, frame->placement[1], frame->placement[3], parentSize.y,
              &rect.y0, &rect.y1);
    // A reversed axis collapses to zero width at its high edge. Zero is meaningful: LaidOutRect
    // reads it as a request for the native size.
    if (rect.x1 < rect.x0)
        rect.x0 = rect.x1;
    if (rect.y1 < rect.y0)
        rect.y0 = rect.y1;
    return rect;
}

// Replaces the old anchors as well as the values. The root is skipped, as its rect comes straight
// from the root size. The parent's laid-out size matters only for pins on the high side or for
// none; with left and bottom pins it drops out of the result.
void StorePlacement(CFrame* frame, Vec2 position, Vec2 size, uint32_t anchors) {
    if (!frame->parent)
        return;
    const Vec2 parentSize = Size(frame->parent->rect);
    frame->anchors = anchors;
    StoreAxis(anchors & FRAME_PIN_LEFT, anchors & FRAME_PIN_RIGHT, position.x, size.x, parentSize.x,
              &frame->placement[0], &frame->placement[2]);
    StoreAxis(anchors & FRAME_PIN_BOTTOM, anchors & FRAME_PIN_TOP, position.y, size.y, parentSize.y,
              &frame->placement[1], &frame->placement[3]);
    FrRectQueue(frame, false);
}

// The laid-out rect in root coordinates. The frame may be destroyed by the
// native-size query; callers test its id.
RectF LaidOutRect(CFrame* frame) {
    if (!frame->parent)
        return RootRect();
    const CFrame* parent = frame->parent;
    // Children start at the parent's origin plus its scroll, so the parent's rect must already be
    // up to date here.
    const float parentX = parent->rect.x0 + static_cast<float>(parent->scroll[0]);
    const float parentY = parent->rect.y0 + static_cast<float>(parent->scroll[1]);
    if (frame->styles & FRAME_STYLE_FILL_PARENT)
        return {parentX, parentY, parent->rect.x1 + static_cast<float>(parent->scroll[0]),
                parent->rect.y1 + static_cast<float>(parent->scroll[1])};
    const RectF placed = PlacementRect(frame);
    Vec2 size = Size(placed);
    // Only the zero axes take the native size, while a given axis limits the query. A placement of
    // 300 by 0 asks for the native size within 300 by the root height, then keeps 300 and takes
    // just the height.
    if (size.x == 0.0f || size.y == 0.0f) {
        const FrameId id = frame->id;
        const Vec2 native = FrMeasureNative(frame, size.x == 0.0f ? s_rootSize.x : size.x,
                                            size.y == 0.0f ? s_rootSize.y : size.y);
        if (!FrFind(id))
            return {0.0f, 0.0f, 0.0f, 0.0f};
        if (size.x == 0.0f)
            size.x = native.x;
        if (size.y == 0.0f)
            size.y = native.y;
    }
    float x = placed.x0;
    float y = placed.y0;
    // A zero-width frame pinned right has its x at the right edge, so it must grow leftwards: at
    // 190 with a native width of 40 it spans 150 to 190. The test looks at the placed rect because
    // size has been filled in by now.
    if ((frame->anchors & FRAME_PIN_RIGHT) && placed.x1 == placed.x0)
        x -= size.x;
    if ((frame->anchors & FRAME_PIN_TOP) && placed.y1 == placed.y0)
        y -= size.y;
    // Modal popups are centred in the root; their placement contributes a size but no position.
    if ((frame->styles & FRAME_STYLE_MODAL) && (frame->styles & FRAME_STYLE_POPUP)) {
        x = s_rootSize.x * 0.5f - size.x * 0.5f;
        y = s_rootSize.y * 0.5f - size.y * 0.5f;
    } else {
        x += parentX;
        y += parentY;
    }
    // Edges are rounded, not origin and size, so two frames whose edges fall on the same
    // coordinate still meet after rounding. The size may shift by a small fraction as a result.
    const RectF rect = {Round128(x), Round128(y), Round128(x + size.x), Round128(y + size.y)};
    ASSERTMSG(MathRectIsValid(rect), "MathRectIsValid(rect)");
    return rect;
}

void PlaceTip() {
    CFrame* tip = s_tipFrame;
    CFrame* parent = tip->parent;
    const FrameId tipId = tip->id;
    const Vec2 native = FrMeasureNative(tip, 0.0f, 0.0f);
    // The size query runs the tip's message handling, which may destroy the tip or make another
    // frame the tip; either way this placement is void.
    if (!FrFind(tipId) || s_tipFrame != tip)
        return;
    const float rw = s_rootSize.x;
    const float rh = s_rootSize.y;
    // The sides are chosen from the parent's right and top edges, not from the cursor. With a root
    // height of 768 and a tip 100 high, the limit is min(652.8, 668) - 32 = 620.8; a parent whose
    // top lies below that gets its tip above the cursor.
    const float yLimit = std::fmin(TIP_FLIP_HEIGHT * rh, rh - native.y) - TIP_CURSOR_GAP;
    const float xLimit = std::fmin(TIP_FLIP_WIDTH * rw, rw - native.x);
    const float sx = MathSign(xLimit - parent->rect.x1);
    const float sy = MathSign(yLimit - parent->rect.y1);
    float mouseX;
    float mouseY;
    EventGetMousePos(&mouseX, &mouseY);
    const float mx = mouseX * rw;
    const float my = mouseY * rh;
    // With sx 1 the halves cancel and the tip starts at the cursor; with -1 it ends there.
    // Vertically, sy 1 puts the tip's bottom 32 units above the cursor, and -1 puts its top 32
    // units below.
    const float x = mx - native.x / 2 + sx * native.x / 2;
    const float y = my - native.y / 2 + sy * native.y / 2 + sy * TIP_CURSOR_GAP;
    // The position is made parent-relative by removing the origin and scroll that LaidOutRect adds
    // back. This queues the tip, so a running pass picks it up before it ends.
    FrMoveKeepSize(tip, x - parent->rect.x0 - static_cast<float>(parent->scroll[0]),
                   y - parent->rect.y0 - static_cast<float>(parent->scroll[1]));
}

// Sets a laid-out rect and tells the frame what changed.
void SetRect(CFrame* frame, RectF rect) {
    ASSERTMSG(MathRectIsValid(rect), "MathRectIsValid(rect)");
    const FrameId id = frame->id;
    // Popups and tips are kept inside the root. An oversized axis first shrinks to the full root,
    // then the rect is shifted with its size unchanged: 900 to 1100 in a root 1024 wide becomes
    // 824 to 1024. Shrinking has to come first, or shifting one edge inside would push the other
    // out.
    if (PopupOrTip(frame)) {
        const RectF requested = rect;
        if (rect.x1 - rect.x0 > s_rootSize.x) {
            rect.x0 = 0.0f;
            rect.x1 = s_rootSize.x;
        }
        if (rect.y1 - rect.y0 > s_rootSize.y) {
            rect.y0 = 0.0f;
            rect.y1 = s_rootSize.y;
        }
        if (rect.x0 < 0.0f) {
            rect.x1 -= rect.x0;
            rect.x0 = 0.0f;
        } else if (rect.x1 > s_rootSize.x) {
            rect.x0 -= rect.x1 - s_rootSize.x;
            rect.x1 = s_rootSize.x;
        }
        if (rect.y0 < 0.0f) {
            rect.y1 -= rect.y0;
            rect.y0 = 0.0f;
        } else if (rect.y1 > s_rootSize.y) {
            rect.y0 -= rect.y1 - s_rootSize.y;
            rect.y1 = s_rootSize.y;
        }
        // The frame gets the rect as first requested and a pointer to the clamped one, which it
        // may overwrite. What it leaves there is used without another clamp.
        FrameConstrainRec rec = {RootRect(), requested, &rect};
        FrSend(frame, FRAME_MSG_CONSTRAIN_RECT, &rec, 0);
        if (!FrFind(id))
            return;
    }
    // Differences under the epsilon keep the old rect. As the comparison is with the stored rect,
    // a series of tiny moves still registers once their sum reaches the epsilon.
    const bool changed = !FrameRectsEqual(rect, frame->rect);
    const bool sizeChanged = changed && !SizesEqual(Size(rect), Size(frame->rect));
    if (changed)
        frame->rect = rect;

    // Popups and tips are clipped by the root rather than by their parent, so they can extend
    // beyond it.
    const RectF inherited = PopupOrTip(frame) || !frame->parent ? RootRect() : frame->parent->clip;
    const bool overlaps = MathRectOverlaps(frame->rect, inherited);
    // Equality here means the flag is out of date: the frame overlaps but is marked clipped out,
    // or does not overlap and is not marked. The state is thus touched only when visibility flips.
    if (overlaps == ((frame->state & FRAME_STATE_CLIPPED_OUT) != 0)) {
        if (overlaps)
            FrSetState(frame, 0, FRAME_STATE_CLIPPED_OUT, 0);
        else
            FrSetState(frame, FRAME_STATE_CLIPPED_OUT, 0, 0);
        if (!FrFind(id))
            return;
    }
    const RectF clip = (frame->state & FRAME_STATE_CLIP_CHILDREN) ? MathRectIntersect(inherited, frame->rect) : inherited;
    // Compared exactly, unlike the rect, so even a tiny clip change reaches the content and the
    // children.
    const bool clipChanged =
        clip.x0 != frame->clip.x0 || clip.y0 != frame->clip.y0 || clip.x1 != frame->clip.x1 || clip.y1 != frame->clip.y1;
    frame->clip = clip;

    if (sizeChanged)
        FrContentQueue(frame);
    else if (changed || clipChanged)
        FrContentReposition(frame);
    // Children derive both position and clip from this frame. They join the tail of the queue and
    // are handled after this frame has been marked placed.
    if (changed || clipChanged) {
        for (CFrame* child = frame->childList.Head(); child; child = frame->childList.Next(child))
            FrRectQueue(child, false);
    }
    const Vec2 size = Size(frame->rect);
    if (sizeChanged || (frame->state & FRAME_STATE_LAYOUT_DIRTY)) {
        // The flag is cleared before the message goes out, so a handler that invalidates the
        // layout again sets it anew and gets another round instead of losing the request.
        FrSetState(frame, 0, FRAME_STATE_LAYOUT_DIRTY, 0);
        FrameLayoutRec rec = {size.x, size.y, {0.0f, 0.0f, size.x, size.y}};
        FrSend(frame, FRAME_MSG_LAYOUT, &rec, 0);
        if (!FrFind(id))
            return;
    }
    // An unplaced frame gets this message even if its rect did not change, so each frame with a
    // parent hears of its first placement. The reported origin includes the parent's scroll.
    if ((changed || !(frame->state & FRAME_STATE_PLACED)) && frame->parent) {
        const CFrame* parent = frame->parent;
        const Vec2 parentSize = Size(parent->rect);
        FrameRectChangedRec rec = {frame->rect.x0 - parent->rect.x0, frame->rect.y0 - parent->rect.y0, size.x, size.y,
                                   parentSize.x, parentSize.y};
        FrSend(frame, FRAME_MSG_RECT_CHANGED, &rec, 0);
        if (!FrFind(id))
            return;
    }
    // The tip's side depends on its parent's rect, so it is placed again whenever that parent has
    // been through here.
    if (s_tipFrame && s_tipFrame->parent == frame)
        PlaceTip();
}

void InvalidateNativeSize(CFrame* frame) {
    // A zero key marks the cache empty: FrMeasureNative replaces sizes of zero or less before
    // comparing, so no lookup can match it.
    frame->nativeKey = {0.0f, 0.0f};
    if (CFrame* parent = frame->parent) {
        // The parent's native size depends on this one, so the invalidation climbs for as long as
        // frames carry this style.
        if (frame->styles & FRAME_STYLE_PARENT_SIZE)
            InvalidateNativeSize(parent);
        if (frame->styles & FRAME_STYLE_PARENT_LAYOUT)
            FrRectQueue(parent, true);
    }
    // A frame with an explicit size on both axes does not use its native size in layout, so it
    // need not be queued.
    const Vec2 placed = Size(PlacementRect(frame));
    if (placed.x == 0.0f || placed.y == 0.0f)
        FrRectQueue(frame, false);
}

RectF Align(const RectF& rect) {
    const float ps = s_pixelSize;
    const float dx = std::nearbyint(rect.x0 / ps - 0.01f) * ps - rect.x0;
    const float dy = std::nearbyint(rect.y0 / ps - 0.01f) * ps - rect.y0;
    return {rect.x0 + dx, rect.y0 + dy, rect.x1 + dx, rect.y1 + dy};
}

bool CheckRect(const RectF& rect) {
    ASSERTMSG(MathRectIsValid(rect), "MathRectIsValid(rect)");
    ASSERTMSG(InRange(rect.x0), "-SIZE_LIMIT <= rect.x0 && rect.x0 <= SIZE_LIMIT");
    ASSERTMSG(InRange(rect.y0), "-SIZE_LIMIT <= rect.y0 && rect.y0 <= SIZE_LIMIT");
    ASSERTMSG(InRange(rect.x1), "-SIZE_LIMIT <= rect.x1 && rect.x1 <= SIZE_LIMIT");
    ASSERTMSG(InRange(rect.y1), "-SIZE_LIMIT <= rect.y1 && rect.y1 <= SIZE_LIMIT");
    return MathRectIsValid(rect) && InRange(rect.x0) && InRange(rect.y0) && InRange(rect.x1) && InRange(rect.y1);
}

CFrame* Required(FrameId frameId) {
    ASSERTMSG(frameId, "frameId");
    return frameId ? FrFromId(frameId) : nullptr;
}

// Width or height of a margins placement.
float MarginsExtent(bool fill, bool fixed, bool atLeast, float marginsExtent, float given, float native) {
    // Fill beats a fixed size, which beats a minimum. With a minimum of 80, a native 60 gives 80
    // and a native 120 gives 120.
    if (fill)
        return marginsExtent;
    if (fixed)
        return given;
    if (atLeast)
        return std::fmax(given, native);
    return native;
}

// Places (or with place false only measures) the frame inside the margins.
void MarginsPlace(FrameId frameId, uint32_t flags, RectF* margins, FrameMarginsParams* params, bool place,
                  Vec2* placedSize) {
    ASSERTMSG(margins, "margins");
    CFrame* frame = Required(frameId);
    if (!frame || !margins)
        return;
    ASSERTMSG(MathRectIsValid(*margins), "MathRectIsValid(*margins)");
    const uint32_t input = params ? params->inputMask : 0;
    ASSERTMSG(input < FrameMarginsParams::INPUT_ILLEGAL_BIT_FIRST,
              "params->inputMask < FrameMarginsParams::INPUT_ILLEGAL_BIT_FIRST");
    // Placement works from this copy, since the consuming steps below write to the caller's
    // margins.
    const RectF m = *margins;
    const bool fillWidth = flags & FRAME_MARGINS_PLACE_FILL_WIDTH;
    const bool fillHeight = flags & FRAME_MARGINS_PLACE_FILL_HEIGHT;
    const bool fixedWidth = input & FrameMarginsParams::INPUT_WIDTH;
    const bool fixedHeight = input & FrameMarginsParams::INPUT_HEIGHT;
    const float availableWidth = fixedWidth ? params->width : m.x1 - m.x0;
    const float availableHeight = fixedHeight ? params->height : m.y1 - m.y0;
    Vec2 native = {0.0f, 0.0f};
    // The query is skipped when both axes are settled without it. If the frame dies during the
    // query, nothing is written to margins, params or placedSize.
    if (!((fillWidth || fixedWidth) && (fillHeight || fixedHeight))) {
        native = FrMeasureNative(frame, availableWidth, availableHeight);
        if (!FrFind(frameId))
            return;
    }
    const float width = MarginsExtent(fillWidth, fixedWidth, input & FrameMarginsParams::INPUT_MIN_WIDTH, m.x1 - m.x0,
                                      params ? params->width : 0.0f, native.x);
    const float height = MarginsExtent(fillHeight, fixedHeight, input & FrameMarginsParams::INPUT_MIN_HEIGHT,
                                       m.y1 - m.y0, params ? params->height : 0.0f, native.y);
    // Left or fill wins over right, and right over centre. Centring 50 in margins of 100 to 300
    // gives 175. The centre flag serves both axes, so the vertical choice below reads the same
    // bit.
    float x = 0.0f;
    if ((flags & FRAME_MARGINS_PLACE_LEFT) || fillWidth)
        x = m.x0;
    else if (flags & FRAME_MARGINS_PLACE_RIGHT)
        x = m.x1 - width;
    else if (flags & FRAME_MARGINS_PLACE_CENTER)
        x = (m.x1 - m.x0 - width) * 0.5f + m.x0;
    else
        FATAL("No horizontal placement flags were specified.");
    float y = 0.0f;
    if ((flags & FRAME_MARGINS_PLACE_BOTTOM) || fillHeight)
        y = m.y0;
    else if (flags & FRAME_MARGINS_PLACE_TOP)
        y = m.y1 - height;
    else if (flags & FRAME_MARGINS_PLACE_CENTER)
        y = (m.y1 - m.y0 - height) * 0.5f + m.y0;
    else
        FATAL("No vertical placement flags were specified.");
    if (place)
        FrameSetPlacement(frameId, {x, y}, {width, height});
    // A filled axis leaves nothing, so the margins collapse to their midpoint: 100 to 300 becomes
    // 200 to 200. Otherwise the space is taken from the edge the frame sits on, and a left or
    // right flag is needed, as FrameMarginsConsume asserts an edge.
    if (flags & FRAME_MARGINS_PLACE_CONSUME_WIDTH) {
        if (fillWidth)
            margins->x0 = margins->x1 = (margins->x0 + margins->x1) / 2;
        else
            FrameMarginsConsume(flags & (FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_RIGHT), margins, width);
    }
    if (flags & FRAME_MARGINS_PLACE_CONSUME_HEIGHT) {
        if (fillHeight)
            margins->y0 = margins->y1 = (margins->y0 + margins->y1) / 2;
        else
            FrameMarginsConsume(flags & (FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_TOP), margins, height);
    }
    // The results are written when only measuring too, so a caller can learn the position without
    // moving the frame.
    if (params) {
        params->placedX = x;
        params->placedY = y;
        params->placedWidth = width;
        params->placedHeight = height;
    }
    if (placedSize)
        *placedSize = {width, height};
}

}  // namespace

void FrRectEnter(CFrame* frame) {
    LayoutQueue().InsertTail(frame);
}

void FrRectLeave(CFrame* frame) {
    frame->layoutLink.Unlink();
}

// Passes a change in this frame on to its parent without touching this frame's own cached size.
void FrRectParentReact(CFrame* frame) {
    CFrame* parent = frame->parent;
    if (!parent)
        return;
    if (frame->styles & FRAME_STYLE_PARENT_SIZE)
        InvalidateNativeSize(parent);
    if (frame->styles & FRAME_STYLE_PARENT_LAYOUT)
        FrRectQueue(parent, true);
}

// With dirty set, the frame gets a layout message even if its size stays the same; without it,
// only its rect and clip are worked out again.
void FrRectQueue(CFrame* frame, bool dirty) {
    if (dirty)
        FrSetState(frame, FRAME_STATE_LAYOUT_DIRTY, 0, 0);
    LayoutQueue().InsertTail(frame);
}

Vec2 FrMeasureNative(CFrame* frame, float availableWidth, float availableHeight) {
    if (availableWidth <= 0.0f)
        availableWidth = FRAME_SIZE_UNLIMITED;
    if (availableHeight <= 0.0f)
        availableHeight = FRAME_SIZE_UNLIMITED;
    // The cache holds a single answer, for the last limits asked. Alternating between two limits
    // therefore sends the message each time.
    if (availableWidth == frame->nativeKey.x && availableHeight == frame->nativeKey.y)
        return frame->nativeSize;
    const FrameId id = frame->id;
    // A frame that does not answer has a native size of zero, and that answer is cached like any
    // other.
    Vec2 native = {0.0f, 0.0f};
    FrameNativeSizeRec rec = {availableWidth, availableHeight, &native};
    FrSend(frame, FRAME_MSG_NATIVE_SIZE, &rec, 0);
    if (!FrFind(id))
        return {0.0f, 0.0f};
    ASSERTMSG(native.x >= 0, "nativeSize.x >= 0");
    ASSERTMSG(native.y >= 0, "nativeSize.y >= 0");
    frame->nativeKey = {availableWidth, availableHeight};
    frame->nativeSize = native;
    return native;
}

void FrLayoutPass() {
    TList<CFrame>& queue = LayoutQueue();
    // Runs until the queue is empty, including frames queued by message handlers during the pass.
    // Handlers must settle: one that requeues its frame every time would keep this loop going.
    while (CFrame* frame = queue.Head()) {
        queue.Unlink(frame);
        // A frame with an unplaced parent is dropped, not kept waiting; the parent's SetRect
        // queues its children once its own rect or clip changes.
        if (frame->parent && !(frame->parent->state & FRAME_STATE_PLACED))
            continue;
        const FrameId id = frame->id;
        const RectF rect = LaidOutRect(frame);
        if (!FrFind(id))
            continue;
        SetRect(frame, rect);
        if (!FrFind(id))
            continue;
        // Set after SetRect, which relies on the missing flag to recognise a first placement.
        FrSetState(frame, FRAME_STATE_PLACED, 0, 0);
    }
}

// Clearing the rects makes the next pass see a change and send its messages again. Each frame is
// queued before its children, so parents come up first.
void FrResetLayout(CFrame* frame) {
    FrSetState(frame, 0, FRAME_STATE_PLACED, 0);
    frame->clip = {0.0f, 0.0f, 0.0f, 0.0f};
    frame->rect = {0.0f, 0.0f, 0.0f, 0.0f};
    frame->nativeKey = {0.0f, 0.0f};
    LayoutQueue().InsertTail(frame);
    for (CFrame* child = frame->childList.Head(); child; child = frame->childList.Next(child))
        FrResetLayout(child);
}

void FrSetRootSize(uint32_t width, uint32_t height) {
    // A zero dimension, as from a minimised window, keeps the last usable root. On the first call
    // it goes through and the minimum size applies.
    if (s_rootSize.x != 0.0f && s_rootSize.y != 0.0f && (width == 0 || height == 0))
        return;
    float rw = static_cast<float>(width);
    float rh = static_cast<float>(height);
    // Small windows are scaled up with their shape kept. 512 by 200 first becomes 1024 by 400,
    // then the height step makes it about 1966 by 768; both have the ratio 2.56. The caps limit
    // very thin windows, and the zero tests avoid a division by zero.
    if (rw < FRAME_ROOT_MIN_WIDTH) {
        if (rw > 0.0f)
            rh = std::fmin(FRAME_ROOT_MAX_SCALED_HEIGHT, rh / rw * FRAME_ROOT_MIN_WIDTH);
        rw = FRAME_ROOT_MIN_WIDTH;
    }
    if (rh < FRAME_ROOT_MIN_HEIGHT) {
        if (rh > 0.0f)
            rw = std::fmin(FRAME_ROOT_MAX_SCALED_WIDTH, rw / rh * FRAME_ROOT_MIN_HEIGHT);
        rh = FRAME_ROOT_MIN_HEIGHT;
    }
    const float scale = FrGraphics()->FontMgrGetUiScale();
    // With a scale of 2, a window of 2048 by 1536 gives a root of 1024 by 768 and pixels of 0.5
    // units.
    s_pixelSize = scale > 0.0f ? 1.0f / scale : 1.0f;
    s_rootSize = {rw * s_pixelSize, rh * s_pixelSize};
}

void FrRelayoutFromWindow() {
    uint32_t width = 0;
    uint32_t height = 0;
    EventGetClientSize(&width, &height);
    // The root size must be set before the reset, but the rects themselves change in the next
    // FrLayoutPass.
    FrSetRootSize(width, height);
    if (CFrame* root = FrRootOrNull())
        FrResetLayout(root);
}

Vec2 FrRootSize() {
    return s_rootSize;
}

float FrPixelSize() {
    return s_pixelSize;
}

// Grows the clip outwards to whole pixels. The 0.01 tolerance absorbs float error: a low edge at
// 20.995 pixels counts as 21 rather than dropping to 20.
RectF FrClipRounded(const CFrame* frame) {
    const float ps = s_pixelSize;
    const RectF& c = frame->clip;
    return {std::floor(c.x0 / ps + 0.01f) * ps, std::floor(c.y0 / ps + 0.01f) * ps,
            std::ceil(c.x1 / ps - 0.01f) * ps, std::ceil(c.y1 / ps - 0.01f) * ps};
}

// Moves all four edges up to a pixel boundary, so unlike FrClipRounded it does not widen the low
// side.
RectF FrSnapUp(const RectF& rect) {
    const float ps = s_pixelSize;
    return {std::ceil(rect.x0 / ps - 0.01f) * ps, std::ceil(rect.y0 / ps - 0.01f) * ps,
            std::ceil(rect.x1 / ps - 0.01f) * ps, std::ceil(rect.y1 / ps - 0.01f) * ps};
}

void FrContentTransformSetup(const CFrame* frame, float nearZ, float farZ) {
    Gr::IFrameGraphics* gr = FrGraphics();
    gr->GrTransIdentity(GR_TRANSFORM_PROJECTION);
    const RectF clip = FrClipRounded(frame);
    // An empty clip has no extent to project, so the projection stays the identity.
    if (clip.x1 > clip.x0 && clip.y1 > clip.y0)
        gr->GrTransOrtho(GR_TRANSFORM_PROJECTION, clip, nearZ, farZ);
    gr->GrTransIdentity(GR_TRANSFORM_VIEW);
    // The view origin is the pixel-aligned rect corner plus scroll, so content is drawn in the
    // frame's own coordinates.
    const RectF aligned = Align(frame->rect);
    gr->GrTransTranslate(GR_TRANSFORM_VIEW, {aligned.x0 + static_cast<float>(frame->scroll[0]),
                                             aligned.y0 + static_cast<float>(frame->scroll[1]), nearZ});
}

CFrame* FrTipFrame() {
    return s_tipFrame;
}

void FrTipSet(CFrame* frame) {
    s_tipFrame = frame;
}

void FrTipForget(CFrame* frame) {
    if (s_tipFrame == frame)
        s_tipFrame = nullptr;
}

void FrMoveKeepSize(CFrame* frame, float x, float y) {
    // The size must be read before the anchors and values are overwritten, as it is computed from
    // them. A zero size stays zero, so a natively sized frame remains so.
    const Vec2 size = Size(PlacementRect(frame));
    frame->anchors = FRAME_PIN_LEFT | FRAME_PIN_BOTTOM;
    frame->placement[0] = x;
    frame->placement[1] = y;
    frame->placement[2] = x + size.x;
    frame->placement[3] = y + size.y;
    FrRectQueue(frame, false);
}

Vec2 FrPlacementSize(const CFrame* frame) {
    return Size(PlacementRect(frame));
}

// Offset from the parent's top left with y counted downwards and the scroll removed, in the form
// FrPlaceFromTop takes.
Vec2 FrTopLeftOffset(const CFrame* frame) {
    const CFrame* parent = frame->parent;
    if (!parent)
        return {0.0f, 0.0f};
    return {frame->rect.x0 - parent->rect.x0 - static_cast<float>(parent->scroll[0]),
            parent->rect.y1 + static_cast<float>(parent->scroll[1]) - frame->rect.y1};
}

void FrPlaceFromTop(CFrame* frame, Vec2 offset, Vec2 size) {
    if (!frame->parent)
        return;
    frame->anchors = FRAME_PIN_LEFT | FRAME_PIN_TOP;
    frame->placement[0] = offset.x;
    // With a top pin both values are distances down from the parent's top. Offset 10 and height 30
    // store 40 and 10, which in a parent 200 high spans 160 to 190.
    frame->placement[1] = offset.y + size.y;
    frame->placement[2] = offset.x + size.x;
    frame->placement[3] = offset.y;
    FrRectQueue(frame, false);
}

}  // namespace Frame

using namespace Frame;

bool FrameRectsEqual(const RectF& a, const RectF& b) {
    return std::fabs(a.x0 - b.x0) < FRAME_RECT_EPSILON && std::fabs(a.y0 - b.y0) < FRAME_RECT_EPSILON &&
           std::fabs(a.x1 - b.x1) < FRAME_RECT_EPSILON && std::fabs(a.y1 - b.y1) < FRAME_RECT_EPSILON;
}

void FrameSetPlacement(FrameId frameId, Vec2 position, Vec2 size) {
    CFrame* frame = Required(frameId);
    ASSERTMSG(InRange(position.x), "-SIZE_LIMIT <= pos.x && pos.x <= SIZE_LIMIT");
    ASSERTMSG(InRange(position.y), "-SIZE_LIMIT <= pos.y && pos.y <= SIZE_LIMIT");
    ASSERTMSG(size.x >= 0.0f && size.y >= 0.0f, "size.x >= 0.0f && size.y >= 0.0f");
    ASSERTMSG(size.x <= SIZE_LIMIT && size.y <= SIZE_LIMIT, "size.x <= SIZE_LIMIT && size.y <= SIZE_LIMIT");
    // Written as a negated comparison so that a NaN size is rejected too. A size of zero is
    // accepted and means native size.
    if (!frame || !InRange(position.x) || !InRange(position.y) || !(size.x >= 0.0f && size.y >= 0.0f) ||
        !(size.x <= SIZE_LIMIT && size.y <= SIZE_LIMIT))
        return;
    StorePlacement(frame, position, size, FRAME_PIN_LEFT | FRAME_PIN_BOTTOM);
}

void FrameSetRect(FrameId frameId, const RectF& rect) {
    CFrame* frame = Required(frameId);
    if (!frame || !CheckRect(rect))
        return;
    StorePlacement(frame, {rect.x0, rect.y0}, {rect.x1 - rect.x0, rect.y1 - rect.y0}, FRAME_PIN_LEFT | FRAME_PIN_BOTTOM);
}

void FrameSetScrollOffset(FrameId frameId, Vec2 offset) {
    CFrame* frame = Required(frameId);
    ASSERTMSG(InRange(offset.x), "-SIZE_LIMIT <= position.x && position.x <= SIZE_LIMIT");
    ASSERTMSG(InRange(offset.y), "-SIZE_LIMIT <= position.y && position.y <= SIZE_LIMIT");
    if (!frame || !InRange(offset.x) || !InRange(offset.y))
        return;
    // Scroll is held in whole units, so a fractional offset is rounded.
    frame->scroll[0] = static_cast<int32_t>(std::nearbyint(offset.x));
    frame->scroll[1] = static_cast<int32_t>(std::nearbyint(offset.y));
    // The first scroll turns on child clipping, and nothing here turns it off again. The frame is
    // queued because SetRect computes the clip.
    if (!(frame->state & FRAME_STATE_CLIP_CHILDREN)) {
        FrSetState(frame, FRAME_STATE_CLIP_CHILDREN, 0, 0);
        FrRectQueue(frame, false);
    }
    // The frame's own rect does not move; its children do, since their origin includes this
    // scroll, and so does its content.
    for (CFrame* child = frame->childList.Head(); child; child = frame->childList.Next(child))
        FrRectQueue(child, false);
    FrContentReposition(frame);
}

void FrameGetPlacement(FrameId frameId, FramePlacement* position) {
    ASSERTMSG(position, "position");
    CFrame* frame = Required(frameId);
    if (!frame || !position)
        return;
    *position = {frame->anchors, frame->placement[0], frame->placement[1], frame->placement[2], frame->placement[3]};
}

Vec2 FrameGetPosition(FrameId frameId) {
    CFrame* frame = Required(frameId);
    if (!frame)
        return {0.0f, 0.0f};
    const RectF placed = PlacementRect(frame);
    return {placed.x0, placed.y0};
}

Vec2 FrameGetSize(FrameId frameId) {
    // A zero id quietly gives a zero size here, without the assert that Required makes.
    if (!frameId)
        return {0.0f, 0.0f};
    return Size(PlacementRect(FrFromId(frameId)));
}

Vec2 FrameGetRootSize() {
    return s_rootSize;
}

float FrameGetPixelSize() {
    return s_pixelSize;
}

RectF FrameGetRect(FrameId frameId) {
    CFrame* frame = Required(frameId);
    return frame ? frame->rect : RectF{0.0f, 0.0f, 0.0f, 0.0f};
}

RectF FrameGetClipRect(FrameId frameId) {
    CFrame* frame = Required(frameId);
    return frame ? frame->clip : RectF{0.0f, 0.0f, 0.0f, 0.0f};
}

Vec2 FrameGetNativeSize(FrameId frameId) {
    if (!frameId)
        return {0.0f, 0.0f};
    return FrMeasureNative(FrFromId(frameId), 0.0f, 0.0f);
}

Vec2 FrameMeasureNativeSize(FrameId frameId, Vec2 available) {
    CFrame* frame = Required(frameId);
    if (!frame)
        return {0.0f, 0.0f};
    return FrMeasureNative(frame, available.x, available.y);
}

void FrameInvalidateLayout(FrameId frameId) {
    if (CFrame* frame = Required(frameId))
        FrRectQueue(frame, true);
}

void FrameInvalidateNativeSize(FrameId frameId) {
    if (CFrame* frame = Required(frameId))
        InvalidateNativeSize(frame);
}

void FramePlaceInMargins(FrameId frameId, uint32_t marginsFlags, RectF* margins, FrameMarginsParams* params) {
    MarginsPlace(frameId, marginsFlags, margins, params, true, nullptr);
}

void FrameMeasureInMargins(FrameId frameId, uint32_t marginsFlags, RectF* margins, Vec2* occupiedDims,
                           FrameMarginsParams* params) {
    ASSERTMSG(occupiedDims, "occupiedDims");
    if (!occupiedDims)
        return;
    // The negative start value shows whether MarginsPlace got as far as writing a size; if not,
    // occupiedDims is left alone.
    Vec2 size = {-1.0f, -1.0f};
    MarginsPlace(frameId, marginsFlags, margins, params, false, &size);
    if (size.x < 0.0f)
        return;
    // Frames that consume width stand side by side, so widths add up; others share the space, so
    // the widest counts. Widths of 40 and 60 give 100 or 60. The totals build on what the caller
    // passes in, so it must initialise them.
    if (marginsFlags & FRAME_MARGINS_PLACE_CONSUME_WIDTH)
        occupiedDims->x += size.x;
    else
        occupiedDims->x = std::fmax(occupiedDims->x, size.x);
    if (marginsFlags & FRAME_MARGINS_PLACE_CONSUME_HEIGHT)
        occupiedDims->y += size.y;
    else
        occupiedDims->y = std::fmax(occupiedDims->y, size.y);
}

void FrameMarginsConsume(uint32_t edgeFlags, RectF* margins, float amount) {
    ASSERTMSG(margins, "margins");
    ASSERTMSG(edgeFlags & FRAME_MARGINS_EDGE_FLAGS, "marginsFlags & EDGE_FLAGS");
    if (!margins)
        return;
    // Each edge stops at the opposite one, so the margins never cross: taking 120 from the left of
    // 0 to 100 leaves 100 to 100.
    if (edgeFlags & FRAME_MARGINS_PLACE_BOTTOM)
        margins->y0 = std::fmin(margins->y0 + amount, margins->y1);
    if (edgeFlags & FRAME_MARGINS_PLACE_LEFT)
        margins->x0 = std::fmin(margins->x0 + amount, margins->x1);
    if (edgeFlags & FRAME_MARGINS_PLACE_RIGHT)
        margins->x1 = std::fmax(margins->x1 - amount, margins->x0);
    if (edgeFlags & FRAME_MARGINS_PLACE_TOP)
        margins->y1 = std::fmax(margins->y1 - amount, margins->y0);
}

// Client coordinates move with the scroll. FrameScreenToClient is the exact reverse, and both
// return the point unchanged when there is no frame.
Vec2 FrameClientToScreen(FrameId frameId, Vec2 point) {
    CFrame* frame = Required(frameId);
    if (!frame)
        return point;
    return {point.x + frame->rect.x0 + static_cast<float>(frame->scroll[0]),
            point.y + frame->rect.y0 + static_cast<float>(frame->scroll[1])};
}

Vec2 FrameScreenToClient(FrameId frameId, Vec2 point) {
    CFrame* frame = Required(frameId);
    if (!frame)
        return point;
    return {point.x - frame->rect.x0 - static_cast<float>(frame->scroll[0]),
            point.y - frame->rect.y0 - static_cast<float>(frame->scroll[1])};
}

RectF FrameRectToScreen(FrameId frameId, const RectF& rect) {
    const Vec2 a = FrameClientToScreen(frameId, {rect.x0, rect.y0});
    const Vec2 b = FrameClientToScreen(frameId, {rect.x1, rect.y1});
    return {a.x, a.y, b.x, b.y};
}

RectF FrameRectToClient(FrameId frameId, const RectF& rect) {
    const Vec2 a = FrameScreenToClient(frameId, {rect.x0, rect.y0});
    const Vec2 b = FrameScreenToClient(frameId, {rect.x1, rect.y1});
    return {a.x, a.y, b.x, b.y};
}

Vec2 FrameRoundToPixel(Vec2 point) {
    const float ps = s_pixelSize;
    return {std::nearbyint(point.x / ps - 0.01f) * ps, std::nearbyint(point.y / ps - 0.01f) * ps};
}

bool FrameIsAncestorOf(FrameId frameId, FrameId otherId) {
    if (!frameId || !otherId)
        return false;
    const CFrame* frame = FrFromId(frameId);
    // The walk starts at the other frame itself, so a frame counts as its own ancestor.
    for (const CFrame* f = FrFromId(otherId); f; f = f->parent) {
        if (f == frame)
            return true;
    }
    return false;
}

int32_t FrameHitTest(FrameId frameId, Vec2 point) {
    CFrame* frame = Required(frameId);
    if (!frame)
        return 0;
    // Uses the region the frame inherits, chosen as in SetRect, not its own clip.
    const RectF inherited = PopupOrTip(frame) || !frame->parent ? RootRect() : frame->parent->clip;
    auto inside = [&point](const RectF& r) {
        // Low edges are inside and high edges outside, so a point on the border between two
        // adjoining frames hits just one.
        return r.x0 <= point.x && point.x < r.x1 && r.y0 <= point.y && point.y < r.y1;
    };
    if (!inside(inherited))
        return 0;
    // This is only the starting answer. A point outside the rect but within the inherited clip
    // still reaches the frame, which can claim it.
    int32_t result = inside(frame->rect) ? 1 : 0;
    const Vec2 size = Size(frame->rect);
    FrameHitTestRec rec = {point.x - frame->rect.x0, point.y - frame->rect.y0, size.x, size.y, &result};
    FrSend(frame, FRAME_MSG_HIT_TEST, &rec, 0);
    return result;
}
