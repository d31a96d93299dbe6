// Frame timers: one-shot timers counted in frame-system advance steps and
// delivered as FRAME_MSG_TIMER.

#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrInputPart.h"
#include "Engine/Frame/FrInternal.h"

#include <cfloat>
#include <cmath>

namespace Frame {

namespace {

struct Timer {
    FrameId frame;
    uint32_t timerId;
    float delay;
    float elapsed;
    uint64_t serial;  // larger: set later
    uint64_t visited;  // the advance that last counted it
};

// The frames with timers, the one that set a timer last first.
TFArray<FrameId> s_frames;
// Timers are found by serial and frame, not by position, so removals need not keep this array in
// any order.
TFArray<Timer> s_timers;
uint64_t s_nextSerial = 1;
uint64_t s_advance;

// Called after timers are removed, so that s_frames lists no frame without one; it does nothing
// while a timer remains.
void DropFrameIfEmpty(FrameId frameId) {
    for (const Timer& timer : s_timers)
        if (timer.frame == frameId)
            return;
    for (uint32_t i = 0; i < s_frames.Count(); ++i) {
        if (s_frames[i] == frameId) {
            s_frames.RemoveAt(i);
            return;
        }
    }
}

// The newest timer of the frame set before the advance began and not yet
// counted in it.
int32_t NextTimer(FrameId frameId, uint64_t before) {
    int32_t best = -1;
    for (uint32_t i = 0; i < s_timers.Count(); ++i) {
        const Timer& timer = s_timers[i];
        // A timer set by a handler during this advance has a serial of at least before, so it
        // waits for the next one even with a zero delay.
        if (timer.frame != frameId || timer.serial >= before || timer.visited == s_advance)
            continue;
        if (best < 0 || timer.serial > s_timers[static_cast<uint32_t>(best)].serial)
            best = static_cast<int32_t>(i);
    }
    return best;
}

}  // namespace

void FrTimerAdvance(float step) {
    // Raised before the loop, so the visited value 0 of a new timer never equals the current
    // advance.
    ++s_advance;
    const uint64_t before = s_nextSerial;
    // Handlers may set or kill timers and so reorder s_frames; the loop walks a copy.
    TFArray<FrameId> frames;
    frames.AddArray(s_frames.Ptr(), s_frames.Count());
    for (const FrameId frameId : frames) {
        for (;;) {
            // Checked again on each pass, because the handler just run may have destroyed the
            // frame.
            if (!FrFind(frameId))
                break;
            const int32_t index = NextTimer(frameId, before);
            if (index < 0)
                break;
            Timer& timer = s_timers[static_cast<uint32_t>(index)];
            timer.visited = s_advance;
            timer.elapsed += step;
            if (timer.elapsed < timer.delay)
                continue;
            // The message copies the id and time first, since timer refers into the array that
            // RemoveAt changes. Removing before sending lets the handler set the same id again.
            FrameTimerMsg msg = {timer.timerId, timer.elapsed};
            s_timers.RemoveAt(static_cast<uint32_t>(index));
            DropFrameIfEmpty(frameId);
            FrSend(FrFromId(frameId), FRAME_MSG_TIMER, &msg, 0);
        }
    }
}

void FrTimerDestroy(CFrame* frame) {
    const FrameId id = frame->id;
    for (uint32_t i = s_timers.Count(); i-- > 0;)
        if (s_timers[i].frame == id)
            s_timers.RemoveAt(i);
    DropFrameIfEmpty(id);
}

void FrTimerStop() {
    s_timers.Free();
    s_frames.Free();
}

}  // namespace Frame

using namespace Frame;

void FrameTimerSet(FrameId frameId, uint32_t timerId, float seconds) {
    ASSERTMSG(frameId, "frameId");
    ASSERTMSG(seconds >= 0, "seconds >= 0");
    ASSERTMSG(seconds < FLT_MAX, "seconds < (float)_HUGE");
    // The negated comparisons also turn away NaN, which fails both of them.
    if (!frameId || !FrFromId(frameId) || !(seconds >= 0) || !(seconds < FLT_MAX))
        return;
    s_timers.Add({frameId, timerId, seconds, 0.0f, s_nextSerial++, 0});
    // Moves the frame to the front without listing it twice.
    for (uint32_t i = 0; i < s_frames.Count(); ++i) {
        if (s_frames[i] == frameId) {
            s_frames.RemoveAt(i);
            break;
        }
    }
    s_frames.InsertAt(frameId, 0);
}

void FrameTimerKill(FrameId frameId, uint32_t timerId) {
    ASSERTMSG(frameId, "frameId");
    for (uint32_t i = s_timers.Count(); i-- > 0;)
        if (s_timers[i].frame == frameId && s_timers[i].timerId == timerId)
            s_timers.RemoveAt(i);
    DropFrameIfEmpty(frameId);
}

// Gives the full delay that was set, not the time left, and -1 when no timer matches.
float FrameTimerGetPending(FrameId frameId, uint32_t timerId) {
    const Timer* newest = nullptr;
    for (const Timer& timer : s_timers)
        if (timer.frame == frameId && timer.timerId == timerId && (!newest || timer.serial > newest->serial))
            newest = &timer;
    return newest ? newest->delay : -1.0f;
}
