#pragma once
// A value that changes at a steady rate between the server's updates: the
// value is extrapolated from the last update's time and clamped to 0..max.

#include "Core/Basics/Types.h"

namespace CharClient {

class CharMeter {
public:
    // The value at now (milliseconds of TimeGetMs); a meter never updated
    // answers its stored value.
    float ValueAt(uint32_t now) const;
    // Stores the value at now as the current value.
    void Advance(uint32_t now);
    void SetValue(uint32_t now, float valueCurr);
    // Keeps the filled fraction.
    void SetMax(uint32_t now, float valueMax);
    void SetRate(uint32_t now, float rate);
    // Adds delta, clamped to 0..max.
    void AddDelta(uint32_t now, float delta);
    void Clear();
    // Takes new values at now: the maximum, the rate and the current value
    // limited to 0..maximum.
    void Reset(uint32_t now, float valueMax, float rate, float valueCurr);

    float GetMax() const { return m_valueMax; }
    float GetRate() const { return m_rate; }

private:
    uint32_t m_currTimeMs = 0;  // 0: never updated
    float m_valueCurr = 0.0f;
    float m_valueMax = 0.0f;
    float m_rate = 0.0f;  // per second
};

}  // namespace CharClient
