/*
 * Computes a value that drifts linearly from the last stored value, time and rate, within 0 and
 * the maximum. The setters and AddDelta first store the drifted value through Advance, so a new
 * rate or maximum does not act on time already past. Reset and Clear overwrite the whole state and
 * need no earlier one.
 */
#include "Game/Char/CharMeter.h"

#include "Core/Platform/Common/Error.h"

namespace CharClient {

float CharMeter::ValueAt(uint32_t now) const {
    // Time 0 doubles as the never-updated mark, so a meter stamped at 0 does not drift.
    if (!m_currTimeMs || m_currTimeMs == now)
        return m_valueCurr;
    const uint32_t elapsedMs = now - m_currTimeMs;  // positive across a clock wrap
    float value = m_valueCurr + static_cast<float>(elapsedMs) * 0.001f * m_rate;
    if (value < 0.0f)
        value = 0.0f;
    if (value > m_valueMax)
        value = m_valueMax;
    return value;
}

void CharMeter::Advance(uint32_t now) {
    if (m_currTimeMs == now)
        return;
    // The millisecond clock wraps; only a time behind the last one is wrong.
    ASSERT(!m_currTimeMs || static_cast<int32_t>(now - m_currTimeMs) > 0);
    m_valueCurr = ValueAt(now);
    m_currTimeMs = now;
}

void CharMeter::SetValue(uint32_t now, float valueCurr) {
    ASSERT(valueCurr >= 0.0f);
    ASSERT(valueCurr <= m_valueMax);
    Advance(now);
    m_valueCurr = valueCurr;
}

void CharMeter::SetMax(uint32_t now, float valueMax) {
    ASSERT(valueMax >= 0.0f);
    Advance(now);
    if (valueMax == m_valueMax)
        return;
    // A maximum of 0 has no fraction; taking 0 avoids 0/0 and leaves the meter empty.
    const float t = m_valueMax != 0.0f ? m_valueCurr / m_valueMax : 0.0f;
    ASSERT(0.0f <= t);
    ASSERT(t <= 1.0f);
    m_valueMax = valueMax;
    m_valueCurr = valueMax * t;
}

void CharMeter::SetRate(uint32_t now, float rate) {
    Advance(now);
    m_rate = rate;
}

void CharMeter::AddDelta(uint32_t now, float delta) {
    Advance(now);
    m_valueCurr += delta;
    if (m_valueCurr < 0.0f)
        m_valueCurr = 0.0f;
    if (m_valueCurr > m_valueMax)
        m_valueCurr = m_valueMax;
}

void CharMeter::Reset(uint32_t now, float valueMax, float rate, float valueCurr) {
    // A NaN fails each > 0 comparison and is unequal to itself, so it becomes 0 in all three
    // fields.
    m_valueMax = valueMax > 0.0f ? valueMax : 0.0f;
    m_rate = rate == rate ? rate : 0.0f;
    m_valueCurr = valueCurr > 0.0f ? (valueCurr < m_valueMax ? valueCurr : m_valueMax) : 0.0f;
    m_currTimeMs = now;
}

void CharMeter::Clear() {
    *this = CharMeter();
}

}  // namespace CharClient
