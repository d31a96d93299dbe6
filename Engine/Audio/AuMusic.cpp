#include "Engine/Audio/AuMusic.h"

#include "Core/Collections/Array.h"

namespace Audio {

namespace {

TFArray<MusicTracker*>& Stack() {
    static TFArray<MusicTracker*> s_stack;
    return s_stack;
}

}  // namespace

void MusicStackInsert(MusicTracker* tracker) {
    tracker->inStack = true;
    Stack().Add(tracker);
}

void MusicStackRemove(MusicTracker* tracker) {
    auto& stack = Stack();
    for (uint32_t i = 0; i < stack.Count(); ++i) {
        if (stack[i] == tracker) {
            stack.RemoveAt(i);
            break;
        }
    }
    tracker->inStack = false;
}

void MusicStackStop(MusicTracker* tracker) {
    MusicStackRemove(tracker);
}

void MusicStackStopAll() {
    auto& stack = Stack();
    while (stack.Count())
        MusicStackRemove(stack[stack.Count() - 1]);
}

void MusicStackSkip() {}

void MusicStackUpdate() {}

void MusicStackShutdown() {
    MusicStackStopAll();
}

bool MusicStackIsPlaying() {
    return false;
}

bool MusicStackIsActive() {
    return false;
}

uint64_t MusicStackCurrent() {
    return 0;
}

}  // namespace Audio
