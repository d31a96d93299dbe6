/*
 * Extrapolates a gadget's health linearly from a stored value, rate and time, and keeps the result
 * between zero and the maximum. The setters first move the stored value to now, so time already
 * passed counts with the old rate and maximum.
 */
#include "Game/Gadget/GdHealth.h"

#include "Core/Platform/Common/Log.h"

#include <cmath>

namespace GadgetClient {

namespace {

// Milliseconds from the stored time to now; 0 when now is not after it.
int32_t ElapsedMs(const GdHealth& health, uint32_t nowMs) {
    if (!health.m_currTimeMs || health.m_currTimeMs == nowMs)
        return 0;
    // Unsigned subtraction survives the wrap: from 0xFFFFFF00 to 0x00000100 gives 512 ms.
    const int32_t elapsed = static_cast<int32_t>(nowMs - health.m_currTimeMs);
    return elapsed > 0 ? elapsed : 0;
}

}  // namespace

float GdHealthValueAt(const GdHealth& health, uint32_t nowMs) {
    const int32_t elapsed = ElapsedMs(health, nowMs);
    float value = health.valueCurr;
    if (elapsed)
        value = static_cast<float>(static_cast<double>(health.valueCurr) +
                                   static_cast<double>(health.valueRate) * elapsed * 0.001);
    // Negated so that NaN also ends as 0.
    if (!(value > 0.0f))
        return 0.0f;
    return value > health.m_valueMax ? health.m_valueMax : value;
}

void GdHealthAdvance(GdHealth& health, uint32_t nowMs) {
    if (health.m_currTimeMs == nowMs)
        return;
    // Must precede storing the new time, or the elapsed span would read as 0.
    health.valueCurr = GdHealthValueAt(health, nowMs);
    health.m_currTimeMs = nowMs;
}

void GdHealthSetCurr(GdHealth& health, float value, uint32_t nowMs) {
    GdHealthAdvance(health, nowMs);
    if (!(value >= 0.0f) || value > health.m_valueMax) {
        LogPrintf(LOG_ERROR, "Gadget: health %g outside [0, %g] brought into range (valueCurr <= m_valueMax)",
                  static_cast<double>(value), static_cast<double>(health.m_valueMax));
        // NaN fails this comparison too and becomes 0.
        value = value > health.m_valueMax ? health.m_valueMax : 0.0f;
    }
    health.valueCurr = value;
}

void GdHealthSetMax(GdHealth& health, float value, uint32_t nowMs) {
    if (!(value >= 0.0f) || std::isinf(value)) {
        LogPrintf(LOG_ERROR, "Gadget: health maximum %g taken as 0 (valueMax >= 0.0f)", static_cast<double>(value));
        value = 0.0f;
    }
    // With 90 at rate 10 and maximum 100, five seconds give 100 before a new maximum of 200
    // applies, not 140.
    GdHealthAdvance(health, nowMs);
    if (value == health.m_valueMax)
        return;
    health.m_valueMax = value;
    if (health.valueCurr > value)
        health.valueCurr = value;
}

void GdHealthSetRate(GdHealth& health, float rate, uint32_t nowMs) {
    GdHealthAdvance(health, nowMs);
    // Catches infinity as well as NaN.
    if (!std::isfinite(rate)) {
        LogPrintf(LOG_ERROR, "Gadget: health rate that is not a number taken as 0");
        rate = 0.0f;
    }
    health.valueRate = rate;
}

}  // namespace GadgetClient
