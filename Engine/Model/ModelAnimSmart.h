#pragma once
// What a waiting play answers once it knows its animation's length but its
// bank's file is still loading: its weight, activity, local clock, eases and
// completion, simulated on the control's own time so that queries give
// meaningful values until the real control plays.

#include "Core/Basics/Types.h"

namespace NModel {

class CModelAnimSmartClock {
public:
    // The play length of the request: negative loops forever, 0 plays one
    // pass, positive plays that long. time is the control time now.
    CModelAnimSmartClock(float length, float requestLength, float rate, float time);

    // Moves the local clock on by the time passed at the rate.
    void SetTime(float time);
    float GetTime() const { return m_time; }
    void SetRate(float rate) { m_rate = rate; }
    float GetRate() const { return m_rate; }
    void SetWeight(float weight) { m_weight = weight; }
    float GetWeight() const { return m_weight; }
    float GetEffectiveWeight() const { return GetEaseMultiplier() * m_weight; }
    void SetActive(bool on) { m_active = on; }
    bool GetActive() const { return m_active; }
    void SetLocalClock(float clock) { m_localClock = clock; }
    float GetLocalClock(bool clamped) const;
    float GetLocalDuration() const { return m_length; }

    // Both return the end of the ease; with fromCurrent the ramp goes on from
    // the current multiplier at the same slope.
    float EaseIn(float duration, bool fromCurrent);
    float EaseOut(float duration, bool fromCurrent);
    float GetEaseMultiplier() const;
    void GetEaseInWindow(float* start, float* end) const;
    void GetEaseOutWindow(float* start, float* end) const;
    bool IsEasingIn() const { return (m_flags & SMART_EASE_IN) != 0; }
    bool IsEasingOut() const { return (m_flags & SMART_EASE_OUT) != 0; }

    bool HasCompletion() const { return (m_flags & SMART_COMPLETION) != 0; }
    bool IsComplete() const { return HasCompletion() && m_completion < m_time; }
    // +infinity, logged, before a completion was set.
    float GetCompletionTime() const;
    void CompleteAt(float clock);
    void Stop(float easeOut);
    void StopAt(float start, float easeOut);
    // Lets the current pass finish (easing out over its last easeOut
    // seconds), or eases out over what is left when that is less; true when
    // the play now ends with its pass.
    bool EndLoop(float easeOut);

    float GetDuration() const;
    float GetDurationLeft() const;

private:
    enum : uint32_t {
        SMART_COMPLETION = 0x2,
        SMART_EASE_IN = 0x4,
        SMART_FROM_CURRENT = 0x8,
        SMART_EASE_OUT = 0x10,
    };
    float Passes() const;

    float m_length;
    float m_requestLength;
    float m_weight = 1.0f;
    float m_rate;
    float m_time;
    float m_localClock = 0.0f;
    float m_completion;
    bool m_active = false;
    float m_easeInStart = 0.0f;
    float m_easeInEnd = 0.0f;
    float m_easeOutStart = 0.0f;
    float m_easeOutEnd = 0.0f;
    uint32_t m_flags = 0;
};

}  // namespace NModel
