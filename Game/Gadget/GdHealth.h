#pragma once
// The health value of a gadget: the server's current value, maximum and
// rate per second, fixed at a millisecond time and extrapolated from it.
// Times are a wrapping 32-bit millisecond count; a time that lies behind
// the stored one (by the signed difference) extrapolates nothing.

#include "Core/Basics/Types.h"

namespace GadgetClient {

struct GdHealth {
    uint32_t m_currTimeMs = 0;  // 0 before the first update
    float valueCurr = 0.0f;
    float m_valueMax = 0.0f;
    float valueRate = 0.0f;
};

// The value at now, within [0, max].
float GdHealthValueAt(const GdHealth& health, uint32_t nowMs);
// Fixes the extrapolated value at now.
void GdHealthAdvance(GdHealth& health, uint32_t nowMs);
// The setters advance to now first. Values outside their bounds (the
// server's) are brought into them and logged.
void GdHealthSetCurr(GdHealth& health, float value, uint32_t nowMs);
void GdHealthSetMax(GdHealth& health, float value, uint32_t nowMs);
void GdHealthSetRate(GdHealth& health, float rate, uint32_t nowMs);

}  // namespace GadgetClient
