/*
 * Keeps the listeners and an optional scroll bar in step with one view. A setter writes the new
 * values, then Resync turns them into pixels for the scroll bar, then Notify hands each listener a
 * pointer to the changed field. The timeline owns its listener records, from adding to removal or
 * its own end.
 */
#include "Services/Panel/PnTimeline.h"

#include "Core/Platform/Common/Error.h"
#include "Services/Panel/PnCtlScroll.h"

#include <cmath>

namespace NPanel {

CTimeline::CTimeline() {
    listeners.SetLinkOffset(ListLinkOffset(&TimelineListener::link));
}

CTimeline::~CTimeline() {
    // Disabled listeners are told too, while the records still exist.
    Notify(TIMELINE_GONE, nullptr, false);
    // Ends because deleting a record takes it off the list.
    while (TimelineListener* listener = listeners.Head())
        delete listener;
}

void CTimeline::Notify(int code, const void* payload, bool enabledOnly) {
    for (TimelineListener* listener = listeners.Head(); listener;) {
        // Taken before the call, so that a callback may remove its own listener.
        TimelineListener* next = listeners.Next(listener);
        if (listener->enabled || !enabledOnly)
            listener->callback(listener->owner, code, payload);
        listener = next;
    }
}

// The scroll bar shows the view: position offset x scale, range length x
// scale, page the visible width, line step the scale.
void CTimeline::Resync() {
    // Kept up even without a scroll bar: offset 5 at scale 4 gives 20.
    scrollPosition = static_cast<int>(std::lround(offset * scale));
    if (!scrollBar)
        return;
    scrollBar->SetRange(static_cast<int>(std::lround(length * scale)), static_cast<int>(width - inset),
                        static_cast<int>(std::lround(scale)));
    scrollBar->RefreshValue();
}

}  // namespace NPanel

using NPanel::CTimeline;

void TimelineAddListener(CTimeline* timeline, NPanel::TimelineFn callback, void* owner) {
    ASSERTMSG(timeline, "timeline");
    ASSERTMSG(callback, "callback");
    NPanel::TimelineListener* listener = new NPanel::TimelineListener{callback, true, owner, {}};
    timeline->listeners.InsertTail(listener);
    // These go to every enabled listener, so those added earlier hear the unchanged view again.
    timeline->Notify(NPanel::TIMELINE_CURSOR, &timeline->cursor, true);
    timeline->Notify(NPanel::TIMELINE_OFFSET, &timeline->offset, true);
    timeline->Notify(NPanel::TIMELINE_SCALE, &timeline->scale, true);
}

void TimelineRemoveListener(CTimeline* timeline, NPanel::TimelineFn callback, void* owner) {
    ASSERTMSG(timeline, "timeline");
    ASSERTMSG(callback, "callback");
    for (NPanel::TimelineListener* listener = timeline->listeners.Head(); listener;
         listener = timeline->listeners.Next(listener)) {
        // Callback and owner together name a listener. The first match goes; no match changes
        // nothing.
        if (listener->callback == callback && listener->owner == owner) {
            delete listener;
            return;
        }
    }
}

void TimelineSetOffset(CTimeline* timeline, float x) {
    timeline->offset = x;
    timeline->Resync();
    timeline->Notify(NPanel::TIMELINE_OFFSET, &timeline->offset, false);
}

void TimelineSetView(CTimeline* timeline, float scale, float offset) {
    // Both values are set before the first notice, so a listener told of the scale already finds
    // the new offset.
    timeline->scale = scale;
    timeline->offset = offset;
    timeline->Resync();
    timeline->Notify(NPanel::TIMELINE_SCALE, &timeline->scale, false);
    timeline->Notify(NPanel::TIMELINE_OFFSET, &timeline->offset, false);
}

void TimelineScrollBack(CTimeline* timeline) {
    TimelineSetOffset(timeline, timeline->offset - NPanel::TIMELINE_SCROLL_STEP / timeline->scale);
}

void TimelineScrollForward(CTimeline* timeline) {
    TimelineSetOffset(timeline, timeline->offset + NPanel::TIMELINE_SCROLL_STEP / timeline->scale);
}
