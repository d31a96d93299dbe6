/*
 * Simulates one play on plain numbers: a local clock that runs at a rate, one ease-in and one
 * ease-out window, and a completion time. SetTime drives it all, because eases and completion are
 * judged against m_time, while the time left is worked out from the local clock. EaseIn and
 * EaseOut switch each other's flag off but leave the other window's numbers standing. Stop, StopAt
 * and EndLoop set up an ease-out and a completion together.
 */
#include "Engine/Model/ModelAnimSmart.h"

#include "Core/Platform/Common/Log.h"

#include <cmath>

namespace NModel {

namespace {

// from before start, to at or after end, linear between; a window without
// width steps at its start.
float Ramp(float start, float t, float end, float from, float to) {
    if (t < start)
        return from;
    if (t >= end)
        return to;
    return from + (to - from) * (t - start) / (end - start);
}

}  // namespace

CModelAnimSmartClock::CModelAnimSmartClock(float length, float requestLength, float rate, float time)
    : m_length(length), m_requestLength(requestLength), m_rate(rate), m_time(time), m_completion(INFINITY) {}

void CModelAnimSmartClock::SetTime(float time) {
    m_localClock += (time - m_time) * m_rate;
    m_time = time;
}

float CModelAnimSmartClock::GetLocalClock(bool clamped) const {
    if (!clamped)
        return m_localClock;
    return m_localClock < 0.0f ? 0.0f : (m_localClock > m_length ? m_length : m_localClock);
}

float CModelAnimSmartClock::EaseIn(float duration, bool fromCurrent) {
    const float t = m_time;
    // The multiplier has to be read before the window is overwritten, since it is worked out from
    // that window.
    const float m = fromCurrent ? GetEaseMultiplier() : 0.0f;
    m_easeInStart = t;
    m_easeInEnd = t + duration;
    if (fromCurrent) {
        // At time 10 with multiplier 0.5 and duration 1 the window becomes 9 to 11, so the ramp
        // still reads 0.5 now. A multiplier of 1 would divide by zero and gets an empty window
        // instead.
        if (m >= 1.0f)
            m_easeInEnd = t;
        else
            m_easeInStart = t - m * duration / (1.0f - m);
    }
    m_flags = (m_flags | SMART_EASE_IN) & ~SMART_EASE_OUT;
    m_flags = fromCurrent ? m_flags | SMART_FROM_CURRENT : m_flags & ~SMART_FROM_CURRENT;
    return t + duration;
}

float CModelAnimSmartClock::EaseOut(float duration, bool fromCurrent) {
    const float t = m_time;
    const float m = fromCurrent ? GetEaseMultiplier() : 1.0f;
    m_easeOutStart = t;
    m_easeOutEnd = t + duration;
    if (fromCurrent) {
        // The mirror case: multiplier 0.25 and duration 1 at time 10 give a window from 7 to 11,
        // which reads 1 - 3 / 4 now.
        if (m <= 0.0f)
            m_easeOutEnd = t;
        else
            m_easeOutStart = t - duration * (1.0f - m) / m;
    }
    m_flags = (m_flags | SMART_EASE_OUT) & ~SMART_EASE_IN;
    m_flags = fromCurrent ? m_flags | SMART_FROM_CURRENT : m_flags & ~SMART_FROM_CURRENT;
    return t + duration;
}

float CModelAnimSmartClock::GetEaseMultiplier() const {
    const float t = m_time;
    const bool in = IsEasingIn(), out = IsEasingOut();
    float r = 1.0f;
    if (m_easeOutStart > m_easeInStart || !in) {
        r = out && m_easeOutStart <= t ? Ramp(m_easeOutStart, t, m_easeOutEnd, 1.0f, 0.0f) : 1.0f;
        if (!in)
            return r;
    } else if (out) {
        // The ease-out began no later than the ease-in.
        if (t <= m_easeOutEnd)
            return Ramp(m_easeOutStart, t, m_easeOutEnd, 1.0f, 0.0f);
        if (m_easeInStart >= t)
            return 0.0f;
    }
    if (m_easeInEnd >= t)
        return Ramp(m_easeInStart, t, m_easeInEnd, 0.0f, 1.0f);
    return r;
}

void CModelAnimSmartClock::GetEaseInWindow(float* start, float* end) const {
    *start = m_easeInStart;
    *end = m_easeInEnd;
}

void CModelAnimSmartClock::GetEaseOutWindow(float* start, float* end) const {
    *start = m_easeOutStart;
    *end = m_easeOutEnd;
}

float CModelAnimSmartClock::GetCompletionTime() const {
    if (!HasCompletion())
        LogPrintf(LOG_ERROR, "SmartDeferredControl::GetCompletionTime called when complete not set, returning #INF.");
    return m_completion;
}

void CModelAnimSmartClock::CompleteAt(float clock) {
    m_completion = clock;
    m_flags |= SMART_COMPLETION;
}

void CModelAnimSmartClock::Stop(float easeOut) {
    CompleteAt(EaseOut(easeOut, true));
}

void CModelAnimSmartClock::StopAt(float start, float easeOut) {
    const float now = m_time;
    // EaseOut takes m_time as its start, so the time is moved there for the call and put back
    // after it. The multiplier the ease continues from is therefore the one at start.
    m_time = start;
    Stop(easeOut);
    m_time = now;
}

bool CModelAnimSmartClock::EndLoop(float easeOut) {
    m_flags |= SMART_COMPLETION;
    const float left = GetDurationLeft();
    if (left < easeOut) {
        m_completion = EaseOut(left, true);
        return false;
    }
    m_flags = (m_flags | SMART_EASE_OUT) & ~SMART_EASE_IN;
    // The clamped clock makes a looping play that is past its first pass end now: at time 10 with
    // length 2 and local clock 2.5 the end is 10, not 9.5.
    const float end = m_length + m_time - GetLocalClock(true);
    m_easeOutStart = end - easeOut;
    m_easeOutEnd = end;
    m_completion = end;
    return true;
}

float CModelAnimSmartClock::Passes() const {
    if (m_requestLength < 0.0f)
        return INFINITY;
    if (m_requestLength == 0.0f)
        return 1.0f;
    const float n = std::ceil(m_requestLength / m_length);
    return n == 0.0f ? INFINITY : n;
}

float CModelAnimSmartClock::GetDuration() const {
    if (!(m_length > 0.0f))
        return 0.0f;
    const float n = Passes();
    if (m_rate > 0.0f)
        return m_length / m_rate * n;
    if (m_rate < 0.0f)
        return n * m_length / -m_rate;
    return INFINITY;
}

float CModelAnimSmartClock::GetDurationLeft() const {
    if (!(m_length > 0.0f))
        return 0.0f;
    const float n = Passes();
    const float c = std::floor(m_localClock / m_length);
    const float f = std::fmod(m_localClock, m_length);
    // Whole passes still to come plus the rest of this one: length 2, 3 passes and local clock 2.5
    // give 2 * (3 - 1 - 1) + 1.5 = 3.5 at rate 1.
    if (m_rate > 0.0f)
        return c < n ? (m_length * (n - c - 1.0f) + (m_length - f)) / m_rate : 0.0f;
    if (m_rate < 0.0f)
        return c >= 0.0f ? (m_length * c + f) / -m_rate : 0.0f;
    return INFINITY;
}

}  // namespace NModel
