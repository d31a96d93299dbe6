#pragma once
// The timeline: a horizontal view (offset, scale, cursor) shared by the
// curve editors that follow it, kept in step with an optional horizontal
// scroll bar.

#include "Core/Collections/List.h"
#include "Services/Panel/PnControl.h"

namespace NPanel {

class CScrollBar;

// Listener codes and their payloads.
constexpr int TIMELINE_CURSOR = 1;  // const float* cursor
constexpr int TIMELINE_GONE = 2;    // null
constexpr int TIMELINE_OFFSET = 3;  // const float* offset
constexpr int TIMELINE_SCALE = 4;   // const float* scale

constexpr int32_t TIMELINE_SCROLL_STEP = 20;

// The control type of a container that holds a timeline for the curve
// editors inside it.
constexpr int CONTROL_TYPE_TIMELINE = 8;

// (owner, code, payload).
using TimelineFn = void (*)(void* owner, int code, const void* payload);

struct TimelineListener {
    TimelineFn callback;
    bool enabled;
    void* owner;
    TLink<TimelineListener> link;
};

class CTimeline {
public:
    CTimeline();
    ~CTimeline();
    CTimeline(const CTimeline&) = delete;
    CTimeline& operator=(const CTimeline&) = delete;

    void Notify(int code, const void* payload, bool enabledOnly);
    void Resync();

    int32_t width = 0;
    int32_t inset = 0;
    float scale = 1.0f;   // pixels per x unit
    float offset = 0.0f;  // x at the left edge
    float cursor = 0.0f;
    float length = 0.0f;
    int scrollPosition = 0;
    CScrollBar* scrollBar = nullptr;
    TList<TimelineListener> listeners;
};

// A container of type CONTROL_TYPE_TIMELINE: curve editors placed in it
// follow its timeline.
class CTimelineHost : public CControl {
public:
    CTimelineHost() : CControl(CONTROL_TYPE_TIMELINE) {}
    CTimeline timeline;
};

}  // namespace NPanel

void TimelineAddListener(NPanel::CTimeline* timeline, NPanel::TimelineFn callback, void* owner);
void TimelineRemoveListener(NPanel::CTimeline* timeline, NPanel::TimelineFn callback, void* owner);
void TimelineSetOffset(NPanel::CTimeline* timeline, float x);
void TimelineSetView(NPanel::CTimeline* timeline, float scale, float offset);
void TimelineScrollBack(NPanel::CTimeline* timeline);
void TimelineScrollForward(NPanel::CTimeline* timeline);
