/*
 * Keeps a running weighted sum and a weight total for each float property, so contributions can
 * arrive one by one and the average is worked out only on reading. Modulate layers one such set
 * over another, and Carve puts the object and both arrays into one block supplied by the caller.
 */
#include "Engine/Model/ModelAccum.h"

#include "Core/Platform/Common/Error.h"
#include "Kits/Model/ModelKit.h"

#include <cstring>
#include <new>

namespace NModel {

void CFloatAccumulator::Init(uint32_t count, float* values, float* weights) {
    m_count = count;
    m_values = values;
    m_weights = weights;
    Reset();
}

void CFloatAccumulator::Reset() {
    if (!m_count)
        return;
    memset(m_values, 0, sizeof(float) * m_count);
    memset(m_weights, 0, sizeof(float) * m_count);
}

void CFloatAccumulator::Add(uint32_t index, float value, float weight) {
    ASSERTMSG(index < m_count, "index < m_count");
    m_values[index] += value * weight;
    m_weights[index] += weight;
}

bool CFloatAccumulator::Get(uint32_t index, float* value) const {
    ASSERTMSG(value, "value");
    ASSERTMSG(index < m_count, "index < m_count");
    // Negated so that a NaN weight sum is refused along with zero.
    if (!(m_weights[index] > 0.0f))
        return false;
    *value = m_values[index] / m_weights[index];
    return true;
}

void CFloatAccumulator::Modulate(const CFloatAccumulator& base, float factor, const Kit::KitTrackMask* mask) {
    ASSERTMSG(base.m_count == m_count, "base.m_count == m_count && \"CFloatAccumulator can only Modulate when counts are equivalent\"");
    for (uint32_t i = 0; i < m_count; ++i) {
        if (!(base.m_weights[i] > 0.0f))
            continue;
        float d = base.m_values[i] / base.m_weights[i];
        float v;
        // Base 2, own average 6, factor 0.5 and no mask give 2 + 0.5 * 4 = 4.
        if (Get(i, &v))
            d += factor * (mask ? Kit::KitTrackMaskWeight(mask, i) : 1.0f) * (v - d);
        m_values[i] = d;
        m_weights[i] = 1.0f;
    }
}

uint32_t CFloatAccumulator::CarvedBytes(uint32_t count) {
    return static_cast<uint32_t>(sizeof(CFloatAccumulator)) + 8u * count;
}

CFloatAccumulator* CFloatAccumulator::Carve(void* memory, uint32_t count) {
    auto* accumulator = ::new (memory) CFloatAccumulator;
    // The arrays follow the object directly, values then weights, as CarvedBytes counts them.
    float* values = reinterpret_cast<float*>(accumulator + 1);
    accumulator->Init(count, values, values + count);
    return accumulator;
}

}  // namespace NModel
