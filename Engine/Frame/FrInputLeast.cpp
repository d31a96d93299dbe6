/*
 * Stores mouse-enable bits, key registrations, cursors and timers per frame and answers queries
 * from them. Mouse, cursor and timer entries share one record type, with their numbers kept as
 * floats. Each public call, queries included, drops the entries of frames that are no longer valid
 * before it uses its array, so even a read can change the stored data.
 */
#include "Engine/Frame/FrInputLeast.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"

#include <cfloat>

namespace {

struct KeyReg {
    FrameId frame;
    uint32_t key;
    uint32_t flags;
};
struct FrameValue {
    FrameId frame;
    uint32_t id;
    float value;
};

TFArray<FrameValue> s_mouse;
TFArray<FrameValue> s_cursor;
TFArray<FrameValue> s_timers;
TFArray<KeyReg> s_keys;

// Entries of frames that no longer exist go first, so that a reissued id
// never inherits them.
template <typename T>
void Prune(TFArray<T>* array) {
    // Compacts in place: kept never passes i, so an entry is written only over one already read,
    // and the order stays. Valid, stale, valid becomes the first and third entries with a count of
    // 2.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < array->Count(); ++i) {
        if (FrameIsValid((*array)[i].frame))
            (*array)[kept++] = (*array)[i];
    }
    array->Truncate(kept);
}

// The pointer goes into the array, so it holds only until entries are next added or removed.
FrameValue* FindValue(TFArray<FrameValue>* array, FrameId frameId) {
    Prune(array);
    for (FrameValue& v : *array) {
        if (v.frame == frameId)
            return &v;
    }
    return nullptr;
}

void SetValue(TFArray<FrameValue>* array, FrameId frameId, float value) {
    if (FrameValue* v = FindValue(array, frameId))
        v->value = value;
    else
        array->Add({frameId, 0, value});
}

}  // namespace

void FrameMouseEnable(FrameId frameId, uint32_t bits) {
    ASSERTMSG(frameId, "frameId");
    // The mask leaves at most 63, which a float holds exactly.
    SetValue(&s_mouse, frameId, static_cast<float>(bits & 0x3F));
}

uint32_t FrameMouseGetEnable(FrameId frameId) {
    const FrameValue* v = FindValue(&s_mouse, frameId);
    return v ? static_cast<uint32_t>(v->value) : 0;
}

void FrameKeyRegister(FrameId frameId, uint32_t key, uint32_t flags) {
    ASSERTMSG(frameId, "frameId");
    // This lookup also prunes the array. The same key with other flags is a separate registration.
    if (!FrameKeyIsRegistered(frameId, key, flags))
        s_keys.Add({frameId, key, flags});
}

void FrameKeyUnregister(FrameId frameId, uint32_t key, uint32_t flags) {
    Prune(&s_keys);
    uint32_t kept = 0;
    for (uint32_t i = 0; i < s_keys.Count(); ++i) {
        const KeyReg& r = s_keys[i];
        if (r.frame != frameId || r.key != key || r.flags != flags)
            s_keys[kept++] = r;
    }
    s_keys.Truncate(kept);
}

bool FrameKeyIsRegistered(FrameId frameId, uint32_t key, uint32_t flags) {
    Prune(&s_keys);
    for (const KeyReg& r : s_keys) {
        if (r.frame == frameId && r.key == key && r.flags == flags)
            return true;
    }
    return false;
}

void FrameSetCursor(FrameId frameId, uint32_t cursor) {
    ASSERTMSG(frameId, "frameId");
    SetValue(&s_cursor, frameId, static_cast<float>(cursor));
}

int32_t FrameGetCursor(FrameId frameId) {
    const FrameValue* v = FindValue(&s_cursor, frameId);
    return v ? static_cast<int32_t>(v->value) : -1;
}

void FrameTimerSet(FrameId frameId, uint32_t timerId, float seconds) {
    ASSERTMSG(frameId, "frameId");
    // NaN fails this comparison too.
    ASSERTMSG(seconds >= 0, "seconds >= 0");
    ASSERTMSG(seconds < FLT_MAX, "seconds < (float)_HUGE");
    Prune(&s_timers);
    s_timers.Add({frameId, timerId, seconds});
}

void FrameTimerKill(FrameId frameId, uint32_t timerId) {
    ASSERTMSG(frameId, "frameId");
    Prune(&s_timers);
    uint32_t kept = 0;
    for (uint32_t i = 0; i < s_timers.Count(); ++i) {
        if (s_timers[i].frame != frameId || s_timers[i].id != timerId)
            s_timers[kept++] = s_timers[i];
    }
    s_timers.Truncate(kept);
}

float FrameTimerGetPending(FrameId frameId, uint32_t timerId) {
    Prune(&s_timers);
    // Timers are appended and never replaced, so walking back meets the newest first: after 2.0
    // and then 0.5 for one id, the answer is 0.5. Testing i before the decrement ends the loop at
    // once on an empty array.
    for (uint32_t i = s_timers.Count(); i-- > 0;) {
        if (s_timers[i].frame == frameId && s_timers[i].id == timerId)
            return s_timers[i].value;
    }
    return -1.0f;
}
