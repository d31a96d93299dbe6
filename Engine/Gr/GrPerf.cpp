/*
 * Adds up event counters, copies them into a history at each frame end and answers reads as
 * differences between samples. GrPerfFrameEnd is the pivot: it stores the frame's sample, drops
 * history that is no longer needed and swaps the two task buffers, so readers see the finished
 * frame while the next one records. Task records start with the first GrPerfDrawTimeline, but
 * device markers do not wait for it. The state is file-wide and takes no lock, so the calls belong
 * on one thread.
 */
#include "Engine/Gr/GrPerf.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Gr/GrDevice.h"

#include <cmath>
#include <algorithm>
#include <deque>
#include <iterator>
#include <vector>

#include <time.h>

namespace {

// The counters here are running totals, not amounts per frame, so two samples give the count
// between them even when the samples in between are gone.
struct Sample {
    uint32_t counter[GR_COUNTERS];
    uint32_t timeMs;
};

uint32_t s_counters[GR_COUNTERS];
uint32_t s_saved[GR_COUNTERS];
// Never empty: it starts with one zero sample and trimming stops at one, so front() and back()
// need no test.
std::deque<Sample> s_frameList = {Sample{{}, 0}};

const char* s_taskNameStack[GR_PERF_TASK_DEPTH];
uint32_t s_taskLevel;

// Start and end bound the whole frame; the records lie in the order their tasks began, so a parent
// comes before its children.
struct TaskFrame {
    uint64_t start = 0, end = 0;
    std::vector<GrPerfTaskRecord> records;
};
// s_tasks[s_recording] takes the current frame's records; s_tasks[s_recording ^ 1] holds the
// finished frame's.
TaskFrame s_tasks[2];
uint32_t s_recording;
bool s_timelineEnabled;
float s_timelineScale = 1.0f;

float s_frameAverage = 0.03f;
// Frame time taken in but not yet given out by the filter.
float s_frameError = 0.0f;

// The calling thread's processor time in nanoseconds: a per-thread clock.
uint64_t ThreadCycles() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

constexpr uint8_t TIMELINE_PALETTE[5][4] = {
    {0xE8, 0xD8, 0x34, 0xFF}, {0x27, 0xFF, 0x85, 0xFF}, {0x0B, 0xE7, 0xFF, 0xFF},
    {0x01, 0x7A, 0xFF, 0xFF}, {0x35, 0x00, 0xFF, 0xFF},
};

}  // namespace

// Totals wrap at 32 bits, and unsigned subtraction still gives the right difference across the
// wrap: from 0xFFFFFFFE to 3 is 5. A counter outside the table is ignored.
void GrPerfCounterAdd(uint32_t counter, uint64_t amount) {
    if (counter < GR_COUNTERS)
        s_counters[counter] += static_cast<uint32_t>(amount);
}

uint64_t GrPerfCounterGetTotal(uint32_t counter) {
    return counter < GR_COUNTERS ? s_counters[counter] : 0;
}

// Except for the current frame, each period reads samples only, so amounts added since the last
// frame end do not show in it.
uint32_t GrPerfCounterGet(uint32_t counter, uint32_t period) {
    ASSERTMSG(counter < GR_COUNTERS, "counter < GR_COUNTERS");
    ASSERTMSG(period < GR_PERIODS, "period < GR_PERIODS");
    ASSERTMSG(period == GR_PERIOD_LAST_FRAME || (counter != GR_COUNTER_UMBRA_RESOLVE_VISIBILITY_CALLS &&
                                                 counter != GR_COUNTER_UMBRA_OBJECT_MATRIX_UPDATES),
              "(period == GR_PERIOD_LAST_FRAME) || ( (counter != GR_COUNTER_UMBRA_RESOLVE_VISIBILITY_CALLS) && "
              "(counter != GR_COUNTER_UMBRA_OBJECT_MATRIX_UPDATES) )");
    if (counter >= GR_COUNTERS)
        return 0;
    const Sample& newest = s_frameList.back();
    const Sample& oldest = s_frameList.front();
    switch (period) {
        case GR_PERIOD_AVERAGE: {
            const uint32_t d = newest.counter[counter] - oldest.counter[counter];
            const uint32_t f = newest.counter[GR_COUNTER_FRAMES] - oldest.counter[GR_COUNTER_FRAMES];
            // Adding f / 2 rounds to the nearest: 11 over 3 frames is (11 + 1) / 3 = 4. With a
            // single sample f is 0 and so is the result.
            return f ? (d + f / 2) / f : 0;
        }
        case GR_PERIOD_CURRENT: return s_counters[counter] - newest.counter[counter];
        case GR_PERIOD_LAST_FRAME: {
            // With a single sample there is no frame before the newest, so it is compared with
            // itself and gives 0.
            const Sample& before = s_frameList.size() > 1 ? s_frameList[s_frameList.size() - 2] : newest;
            return newest.counter[counter] - before.counter[counter];
        }
        case GR_PERIOD_WINDOW: return newest.counter[counter] - oldest.counter[counter];
        case GR_PERIOD_TOTAL: return newest.counter[counter];
        default: AssertFail("No valid case for switch variable 'period'", __FILE__, __LINE__); return 0;
    }
}

uint32_t GrPerfCounterDeltaSinceMark(uint32_t counter) {
    return GrPerfCounterGet(counter, GR_PERIOD_WINDOW);
}

// There is one saved set, so a second save before the restore replaces the first.
void GrPerfCountersSave() {
    MemCopy(s_saved, s_counters, sizeof(s_counters));
}

// No frame may end between the save and this call: GR_COUNTER_FRAMES goes back to its saved value
// too, and the next GrPerfFrameEnd would then find it out of step with the newest sample.
void GrPerfCountersRestore() {
    static constexpr uint32_t KEEP[] = {7, 9, 14, 15, 16, 17, 33};
    uint32_t live[std::size(KEEP)];
    // The live values must be read before the copy below overwrites them.
    for (uint32_t i = 0; i < std::size(KEEP); ++i)
        live[i] = s_counters[KEEP[i]];
    MemCopy(s_counters, s_saved, sizeof(s_counters));
    for (uint32_t i = 0; i < std::size(KEEP); ++i)
        s_counters[KEEP[i]] = live[i];
}

void GrPerfFrameEnd() {
    ++s_counters[GR_COUNTER_FRAMES];
    // Only this function may raise the frame counter, by one for each sample; the average divides
    // by its difference.
    ASSERTMSG(s_counters[GR_COUNTER_FRAMES] == s_frameList.back().counter[GR_COUNTER_FRAMES] + 1,
              "counter[GR_COUNTER_FRAMES] == m_frameList.Tail()->counter[GR_COUNTER_FRAMES] + 1");
    const uint32_t now = TimeGetMs();
    Sample sample;
    MemCopy(sample.counter, s_counters, sizeof(s_counters));
    sample.timeMs = now;
    s_frameList.push_back(sample);
    // The oldest kept sample is the newest one at least a second old.
    while (s_frameList.size() > 1 && now - s_frameList[1].timeMs >= 1000)
        s_frameList.pop_front();
    if (s_timelineEnabled) {
        TaskFrame& done = s_tasks[s_recording];
        done.end = ThreadCycles();
        s_recording ^= 1;
        TaskFrame& next = s_tasks[s_recording];
        next.records.clear();
        // The next frame starts at the very instant this one ended, so no time falls between
        // frames.
        next.start = done.end;
        next.end = done.end;
    }
    // Tasks still open are dropped from the stack, so each frame begins at level 0; their records
    // keep end equal to start.
    s_taskLevel = 0;
}

float GrPerfSmoothFrameTime(float x) {
    if (x < 0.25f) {
        s_frameAverage += (x - s_frameAverage) * 0.125f;
        const float result = s_frameAverage + s_frameError * 0.125f;
        s_frameError += x - result;
        return result;
    }
    const float result = x + s_frameError;
    s_frameError = 0.0f;
    return result;
}

// The name is kept as a pointer, not copied, so the text must outlive the drawing of the finished
// frame. The end call finds its record by that same pointer.
int GrPerfTaskRecordBegin(const char* name) {
    if (s_timelineEnabled) {
        ASSERTMSG(s_taskLevel < GR_PERF_TASK_DEPTH, "s_taskLevel < arrsize(s_taskNameStack)");
        if (s_taskLevel < GR_PERF_TASK_DEPTH) {
            s_taskNameStack[s_taskLevel++] = name;
            const uint64_t now = ThreadCycles();
            s_tasks[s_recording].records.push_back({s_taskLevel - 1, name, now, now});
        }
    }
    if (GrGetActiveDevice()) {
        static constexpr uint8_t BLACK[4] = {0, 0, 0, 255};
        GrQueuePerfBegin(name, BLACK);
        GrQueueCommit(2);
    }
    return 1;
}

void GrPerfTaskRecordEnd() {
    // At level 0 an end has no recorded begin, as when the timeline was enabled inside the task,
    // and only the device marker below is sent.
    if (s_timelineEnabled && s_taskLevel) {
        const char* top = s_taskNameStack[s_taskLevel - 1];
        std::vector<GrPerfTaskRecord>& records = s_tasks[s_recording].records;
        size_t index = records.size();
        // Searches from the newest record back, because closed children may lie after the record
        // of the task that ends now. The comparison is of pointers, not of text.
        while (index && records[index - 1].name != top)
            --index;
        ASSERTMSG(index > 0, "index >= 0");
        --s_taskLevel;
        if (index)
            records[index - 1].end = ThreadCycles();
    }
    if (GrGetActiveDevice()) {
        GrQueuePerfEnd();
        GrQueueCommit(2);
    }
}

// The records belong to the buffer that the next GrPerfFrameEnd clears while the timeline is
// enabled, so the pointer must not be kept past it.
const GrPerfTaskRecord* GrPerfTaskGetFinished(uint32_t* count, uint64_t* frameStart, uint64_t* frameEnd) {
    const TaskFrame& done = s_tasks[s_recording ^ 1];
    *count = static_cast<uint32_t>(done.records.size());
    *frameStart = done.start;
    *frameEnd = done.end;
    return done.records.data();
}

bool GrPerfTimelineEnabled() {
    return s_timelineEnabled;
}

void GrPerfDrawTimeline(IGrPerfTimelineRenderer* renderer) {
    if (!s_timelineEnabled) {
        // The per-thread clock needs no pinning to one processor.
        s_timelineEnabled = true;
        // No frame end has stamped this buffer yet, so the frame under way counts from here.
        s_tasks[s_recording].start = s_tasks[s_recording].end = ThreadCycles();
    }
    const TaskFrame& done = s_tasks[s_recording ^ 1];
    // Before the first recorded frame ends, start and end are equal; 1.0 then avoids a division by
    // zero.
    const double t = done.end > done.start ? static_cast<double>(done.end - done.start) : 1.0;
    // The scale moves by powers of two, and only when the frame length leaves the range from a
    // quarter of it to four times it, so bars do not change scale with every small variation. A
    // length of 1000 takes a scale of 1 up to 256, the first that is at least 250.
    while (t * 0.25 > s_timelineScale)
        s_timelineScale *= 2.0f;
    while (t * 4.0 < s_timelineScale)
        s_timelineScale *= 0.5f;
    const float h = renderer->LineHeight(), w = renderer->Width() - 16.0f;
    uint32_t deepest = 0;
    for (const GrPerfTaskRecord& r : done.records)
        deepest = std::max(deepest, r.level);
    static constexpr uint8_t BACKGROUND[4] = {0, 0, 0, 128};
    renderer->FillRect(8.0f, 8.0f, static_cast<float>(t / s_timelineScale) * w + 8.0f,
                       (h + 2.0f) * static_cast<float>(deepest) + h + 8.0f, BACKGROUND);
    float labelY = h * 17.0f + 8.0f;
    uint32_t barsAtLevel[GR_PERF_TASK_DEPTH + 1] = {};
    for (const GrPerfTaskRecord& r : done.records) {
        const int percent = static_cast<int>(std::lround(static_cast<double>(r.end - r.start) / t * 100.0));
        // Tasks that round to 0 percent get neither bar nor label: 0.4 is left out, 0.6 shows as
        // 1. Tasks left open have no length and drop out here too.
        if (percent <= 0)
            continue;
        const float x0 = static_cast<float>((r.start - done.start) / s_timelineScale) * w + 8.0f;
        const float x1 = static_cast<float>((r.end - done.start) / s_timelineScale) * w + 8.0f;
        const float y0 = static_cast<float>(r.level) * (h + 2.0f) + 8.0f, y1 = y0 + h;
        const uint32_t level = std::min(r.level, GR_PERF_TASK_DEPTH);
        // The count of bars already drawn at this level shifts the colour, so neighbours on a
        // level differ: level 0 takes entries 1, 2, 3 and so on, level 1 starts at 2.
        const uint8_t* colour = TIMELINE_PALETTE[(r.level + barsAtLevel[level]++ + 1) % 5];
        renderer->FillRect(x0, y0, x1, y1, colour);
        renderer->OutlineRect(x0, y0, x1, y1, colour);
        wchar label[256], name[128];
        StrPrintf(name, std::size(name), u"%S", r.name);
        StrPrintf(label, std::size(label), u"%S (%d)", r.name, percent);
        renderer->Text(static_cast<float>(r.level) * 16.0f + 8.0f, labelY, label);
        labelY += h;
        // The name goes inside the bar only if it fits; the label in the list below is drawn
        // either way.
        if (renderer->TextWidth(name) < x1 - x0)
            renderer->Text(x0, y0, name);
    }
    renderer->Flush();
}

void GrPerfResetForTest() {
    MemZero(s_counters, sizeof(s_counters));
    // The one sample takes the current time, so a test that sets its own clock must do so before
    // this call.
    s_frameList.assign(1, Sample{{}, TimeGetMs()});
    s_taskLevel = 0;
    s_tasks[0] = TaskFrame();
    s_tasks[1] = TaskFrame();
    s_recording = 0;
    s_timelineEnabled = false;
    s_timelineScale = 1.0f;
    s_frameAverage = 0.03f;
    s_frameError = 0.0f;
}
