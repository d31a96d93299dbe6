// The dialog elements of the frame under the mouse: a press on a resize
// handle or the move handle and the moves after it resize or move the frame;
// a press and release on the close button close it.

#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrInputPart.h"
#include "Engine/Frame/FrInternal.h"

#include <algorithm>

namespace Frame {

namespace {

// Movement in UI units a press must pass before a move or resize starts.
constexpr float DEAD_ZONE_SQ = 16.0f;
// The floor holds for an axis whose edge is dragged. A size answered to FRAME_MSG_SIZE_QUERY skips
// it and is held at 0 or above.
constexpr float MIN_SIZE = 10.0f;

// Per element: system cursor, and the edges it moves.
struct ElementInfo {
    uint32_t cursor;
    bool left, right, top, bottom;
};
// Indexed by the element number, so the row order must follow the FRAME_ELEMENT values. Info sends
// a number outside 0..11 to the first row, which has cursor 0 and moves no edge.
constexpr ElementInfo ELEMENTS[12] = {
    {0, false, false, false, false},  // none
    {0, false, false, false, false},  // client
    {0, false, false, false, false},  // close
    {6, true, false, true, false},    // top left
    {5, false, true, true, false},    // top right
    {6, false, true, false, true},    // bottom right
    {5, true, false, false, true},    // bottom left
    {4, false, false, true, false},   // top
    {3, false, true, false, false},   // right
    {4, false, false, false, true},   // bottom
    {3, true, false, false, false},   // left
    {0, false, false, false, false},  // move
};

// Kept as an id and looked up again on use, so a frame that was destroyed meanwhile is found
// missing instead of being reached through a stale pointer.
FrameId s_focus;
// The element held since the press, 0 when none is. FrDialogPress stores a resize handle, the move
// handle or the close button here and nothing else.
int32_t s_click;
int32_t s_track;
// Set once the press has passed the dead zone. The end messages go out only if it is set, so they
// pair with a start.
bool s_started;
Vec2 s_pressAt;
Vec2 s_startPos;   // the top-left corner's offset from the parent's, y downwards
Vec2 s_startSize;  // as laid out; 0 on an axis left to the native size
uint32_t s_lastCursor;

bool IsSizeElement(int32_t element) {
    return element >= FRAME_ELEMENT_SIZE_TOP_LEFT && element <= FRAME_ELEMENT_SIZE_LEFT;
}

const ElementInfo& Info(int32_t element) {
    return ELEMENTS[element >= 0 && element < 12 ? element : 0];
}

void SelectCursor(int32_t element) {
    const uint32_t cursor = Info(element).cursor;
    if (cursor != s_lastCursor) {
        s_lastCursor = cursor;
        FrameSelectSysCursor(cursor);
    }
}

// Sets the track element; message 39 when it changes.
void Track(int32_t element) {
    // The new element is stored before the message goes out, so a handler that calls
    // FrameDialogGetElements already reads the new value.
    const int32_t old = s_track;
    s_track = element;
    if (old != element)
        if (CFrame* frame = s_focus ? FrFind(s_focus) : nullptr) {
            FrameTrackElementMsg msg = {old, element};
            FrSend(frame, FRAME_MSG_TRACK_ELEMENT, &msg, 0);
        }
}

// Holds the pointer within the root's borders, so a drag that leaves the window stops at its edge.
Vec2 Clamped(const EventMouseData& e) {
    return {std::clamp(e.x, 0.0f, 1.0f), std::clamp(e.y, 0.0f, 1.0f)};
}

// Works from the size and position at the press, not from the last move, so steps don't add up
// errors. dy grows upwards while the position counts downwards. With start x 100 and width 200,
// dragging the left edge by dx 30 gives width 170 and x 130. With dx 250 the width stops at 10 and
// x at 290, so the right edge stays at 300.
void Resize(CFrame* frame, float dx, float dy) {
    const ElementInfo& info = Info(s_click);
    float width = s_startSize.x;
    float height = s_startSize.y;
    if (info.left)
        width = std::max(MIN_SIZE, s_startSize.x - dx);
    if (info.right)
        width = std::max(MIN_SIZE, s_startSize.x + dx);
    if (info.top)
        height = std::max(MIN_SIZE, s_startSize.y + dy);
    if (info.bottom)
        height = std::max(MIN_SIZE, s_startSize.y - dy);
    Vec2 pos = s_startPos;
    if (info.left)
        pos.x = s_startPos.x - (width - s_startSize.x);
    if (info.top)
        pos.y = s_startPos.y + (s_startSize.y - height);
    const FrameId id = frame->id;
    // The first step past the dead zone announces the resize. Handlers run inside these calls and
    // may destroy the frame, so it is looked up by id after each one.
    if (!s_started) {
        s_started = true;
        FrSetState(frame, FRAME_STATE_SIZING, 0, 0);
        if (!(frame = FrFind(id)))
            return;
        FrSend(frame, FRAME_MSG_SIZE_START, 0, 0);
        if (!(frame = FrFind(id)))
            return;
    }
    float replacement[2] = {0.0f, 0.0f};
    FrameSizeQueryMsg query = {width, height, replacement};
    FrSend(frame, FRAME_MSG_SIZE_QUERY, &query, 0);
    if (!(frame = FrFind(id)))
        return;
    // Two zeros keep the computed size. Otherwise both numbers are taken, so an answer of {120, 0}
    // gives width 120 and height 0.
    if (replacement[0] != 0.0f || replacement[1] != 0.0f) {
        width = replacement[0];
        height = replacement[1];
    }
    FrPlaceFromTop(frame, pos, {std::max(0.0f, width), std::max(0.0f, height)});
}

}  // namespace

void FrDialogSetFocus(CFrame* frame) {
    s_focus = frame->id;
}

void FrDialogResetFocus(CFrame* frame) {
    if (s_focus != frame->id)
        return;
    // The tracked element is cleared before the message, so a handler reads 0. A frame being
    // destroyed gets no message, but the state is still reset.
    if (s_track) {
        FrameTrackElementMsg msg = {s_track, 0};
        s_track = 0;
        if (!(frame->state & FRAME_STATE_DESTROYING))
            FrSend(frame, FRAME_MSG_TRACK_ELEMENT, &msg, 0);
    }
    s_focus = 0;
    s_track = 0;
    s_click = 0;
}

void FrDialogPress(const EventMouseData& e, int32_t element) {
    CFrame* frame = s_focus ? FrFind(s_focus) : nullptr;
    if (!frame || e.buttonState != 1)
        return;
    s_pressAt = {e.x, e.y};
    s_started = false;
    // Start values are needed for resizing and moving alone. The close button needs none, and a
    // press on another element leaves s_click as it was.
    if (IsSizeElement(element) || element == FRAME_ELEMENT_MOVE) {
        s_startPos = FrTopLeftOffset(frame);
        s_startSize = {frame->rect.x1 - frame->rect.x0, frame->rect.y1 - frame->rect.y0};
        // A top or bottom handle doesn't drag the width, so a width the placement leaves open must
        // stay 0 and not be frozen at its laid out value. The side handles below do the same for
        // the height.
        if (element == FRAME_ELEMENT_SIZE_TOP || element == FRAME_ELEMENT_SIZE_BOTTOM)
            if (frame->placement[0] == frame->placement[2])
                s_startSize.x = 0.0f;
        if (element == FRAME_ELEMENT_SIZE_RIGHT || element == FRAME_ELEMENT_SIZE_LEFT)
            if (frame->placement[1] == frame->placement[3])
                s_startSize.y = 0.0f;
    } else if (element != FRAME_ELEMENT_CLOSE) {
        return;
    }
    SelectCursor(element);
    s_click = element;
    Track(element);
}

void FrDialogMove(const EventMouseData& e, int32_t element) {
    CFrame* frame = s_focus ? FrFind(s_focus) : nullptr;
    if (!frame)
        return;
    const Vec2 at = Clamped(e);
    const Vec2 root = FrRootSize();
    const float dx = (at.x - s_pressAt.x) * root.x;
    const float dy = (at.y - s_pressAt.y) * root.y;
    // The distance is compared squared: a move of (4, 0) gives 16 and doesn't start, (4, 1) gives
    // 17 and does. Once started, coming back near the press point still counts.
    const bool passed = s_started || dx * dx + dy * dy > DEAD_ZONE_SQ;
    // Returning here keeps the handle tracked and its cursor shown while the pointer runs over
    // other elements.
    if (IsSizeElement(s_click)) {
        if (passed)
            Resize(frame, dx, dy);
        return;
    }
    if (s_click == FRAME_ELEMENT_MOVE) {
        if (!passed)
            return;
        const FrameId id = s_focus;
        if (!s_started) {
            s_started = true;
            FrSetState(frame, FRAME_STATE_MOVING, 0, 0);
            if ((frame = FrFind(id)))
                FrSend(frame, FRAME_MSG_MOVE_START, 0, 0);
            if (!(frame = FrFind(id)))
                return;
        }
        // The pointer's y grows upwards and the offset's downwards, hence the minus on dy.
        FrPlaceFromTop(frame, {s_startPos.x + dx, s_startPos.y - dy}, FrPlacementSize(frame));
        return;
    }
    // While the close button is held the cursor stays, but tracking goes on, so the frame learns
    // when the pointer leaves the button and returns.
    if (s_click != FRAME_ELEMENT_CLOSE)
        SelectCursor(element);
    Track(element);
}

void FrDialogRelease(const EventMouseData& e, int32_t element) {
    CFrame* frame = s_focus ? FrFind(s_focus) : nullptr;
    if (!frame || e.button != 0)
        return;
    // Copied because the handlers called below may change the focus or the held element.
    const FrameId id = s_focus;
    const int32_t click = s_click;
    if (IsSizeElement(click) && s_started) {
        FrSetState(frame, 0, FRAME_STATE_SIZING, 0);
        if ((frame = FrFind(id)))
            FrSend(frame, FRAME_MSG_SIZE_END, 0, 0);
    } else if (click == FRAME_ELEMENT_CLOSE && element == FRAME_ELEMENT_CLOSE) {
        // Cleared before the close, which may take the frame with it. A release elsewhere than on
        // the close button closes nothing.
        s_click = 0;
        FrameClose(id);
    } else if (click == FRAME_ELEMENT_MOVE && s_started) {
        FrSetState(frame, 0, FRAME_STATE_MOVING, 0);
        if ((frame = FrFind(id)))
            FrSend(frame, FRAME_MSG_MOVE_END, 0, 0);
    }
    s_started = false;
    // If a handler removed the frame or moved the focus, the state now belongs to something else
    // and must not be overwritten.
    if (!FrFind(id) || s_focus != id)
        return;
    SelectCursor(element);
    s_click = 0;
    Track(element);
}

// Resets without sending messages, so no frame has to exist any more.
void FrDialogStop() {
    s_focus = 0;
    s_click = s_track = 0;
    s_started = false;
    s_lastCursor = 0;
}

}  // namespace Frame

using namespace Frame;

void FrameDialogGetElements(FrameId frameId, int32_t* clickElement, int32_t* trackElement) {
    ASSERTMSG(clickElement, "clickElement");
    ASSERTMSG(trackElement, "trackElement");
    if (!clickElement || !trackElement)
        return;
    // The test for a nonzero id keeps id 0 from matching an s_focus of 0.
    const bool focused = frameId && frameId == s_focus;
    *clickElement = focused ? s_click : 0;
    *trackElement = focused ? s_track : 0;
}
