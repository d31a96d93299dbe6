#pragma once
// The graphics layer's measurements: 54 event counters sampled once a frame
// into a one-second history and read by period; named, nested tasks timed
// in thread cycles (and sent to the device as markers); a smoothed frame
// time.

#include "Core/Basics/Types.h"

constexpr uint32_t GR_COUNTERS = 54;
constexpr uint32_t GR_COUNTER_FRAMES = 4;
constexpr uint32_t GR_COUNTER_UMBRA_RESOLVE_VISIBILITY_CALLS = 48;
constexpr uint32_t GR_COUNTER_UMBRA_OBJECT_MATRIX_UPDATES = 49;

enum EGrPeriod : uint32_t {
    GR_PERIOD_AVERAGE = 0,     // per frame over the sample window
    GR_PERIOD_CURRENT = 1,     // the current frame so far
    GR_PERIOD_LAST_FRAME = 2,  // the last frame
    GR_PERIOD_WINDOW = 3,      // total over the sample window
    GR_PERIOD_TOTAL = 4,       // total since start
    GR_PERIODS = 5,
};

constexpr uint32_t GR_PERF_TASK_DEPTH = 16;

// Counters.
void GrPerfCounterAdd(uint32_t counter, uint64_t amount);
// The live value, summed since start.
uint64_t GrPerfCounterGetTotal(uint32_t counter);
uint32_t GrPerfCounterGet(uint32_t counter, uint32_t period);
uint32_t GrPerfCounterDeltaSinceMark(uint32_t counter);
// Brackets an extra render pass so that it does not show in the frame's
// figures (counters 7, 9, 14 to 17 and 33 keep their live values).
void GrPerfCountersSave();
void GrPerfCountersRestore();

// The end of every present: counts the frame, samples the counters, and
// swaps the task records of the timeline.
void GrPerfFrameEnd();

// The frame-time filter, in seconds.
float GrPerfSmoothFrameTime(float seconds);

// Tasks. Recorded only once the timeline is enabled (by its first draw);
// the device gets a marker whenever one exists.
int GrPerfTaskRecordBegin(const char* name);
void GrPerfTaskRecordEnd();

struct GrPerfTaskRecord {
    uint32_t level;
    const char* name;
    uint64_t start, end;
};
// The finished frame's tasks and its start and end in cycles.
const GrPerfTaskRecord* GrPerfTaskGetFinished(uint32_t* count, uint64_t* frameStart, uint64_t* frameEnd);

// What the timeline draws with (the debug renderer).
class IGrPerfTimelineRenderer {
public:
    virtual float LineHeight() = 0;
    virtual float Width() = 0;
    // Colour bytes as stored: blue, green, red, alpha.
    virtual void FillRect(float x0, float y0, float x1, float y1, const uint8_t colour[4]) = 0;
    virtual void OutlineRect(float x0, float y0, float x1, float y1, const uint8_t colour[4]) = 0;
    virtual float TextWidth(const wchar* text) = 0;
    virtual void Text(float x, float y, const wchar* text) = 0;
    virtual void Flush() = 0;

protected:
    ~IGrPerfTimelineRenderer() = default;
};
// Draws the finished frame's tasks; the first call enables the timeline.
void GrPerfDrawTimeline(IGrPerfTimelineRenderer* renderer);
bool GrPerfTimelineEnabled();

// Back to the state at start: zero counters, one sample, no timeline.
void GrPerfResetForTest();
