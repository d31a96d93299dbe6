#pragma once
// The layout of widgets that wrap one child (child code 0): the child covers
// the widget's rectangle, and the widget's native size is the child's.

#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/Frame.h"

struct FrameLayoutRec;
struct FrameNativeSizeRec;

// Message 51: child 0 fills the rectangle of the message.
void WidgetFitFirstChild(FrameId widget, const FrameLayoutRec* layout);
// Message 51: child 0 at its native size, centred in the rectangle.
void WidgetCenterFirstChild(FrameId widget, const FrameLayoutRec* layout);
// Message 52, after the default handling: child 0's native size for the
// available size of the message.
void WidgetMeasureFirstChildAt0(FrameId widget, const FrameNativeSizeRec* query);
// Message 52, after the default handling: child 0's unconstrained native size.
void WidgetNativeSizeOfFirstChild(FrameId widget, const FrameNativeSizeRec* query);
// The HUD widgets' form of WidgetMeasureFirstChildAt0; every widget here
// reaches its frame the same way, so the two are one operation.
inline void WidgetMeasureFirstChild(FrameId widget, const FrameNativeSizeRec* query) {
    WidgetMeasureFirstChildAt0(widget, query);
}

// The size a native-size query (message 52) asks for, or null.
inline Vec2* WidgetNativeSizeOut(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    return query ? query->nativeSize : nullptr;
}

// The usual routing of a widget's frame messages: a child notification
// (message 45) to widget->ChildNotify and the layout (message 51) to
// widget->Layout; other messages are left to the caller.
template <typename W>
void WidgetRouteChildAndLayout(W* widget, uint32_t msgId, FrameParam p1) {
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
            widget->ChildNotify(*rec);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            widget->Layout(*rec);
    }
}

// The frame procedure of a widget without a notify interface that still
// hands out its object (FRAME_MSG_GET_OBJECT), so that others reach it
// through its frame.
template <typename CX>
int32_t WidgetObjectProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    if (hdr.msgId == FRAME_MSG_GET_OBJECT) {
        if (void** out = p2.As<void*>())
            *out = hdr.param ? *hdr.param : nullptr;
        return 0;
    }
    return CX::Proc(hdr, p1, p2);
}
