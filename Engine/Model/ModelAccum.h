#pragma once
// Weighted sums of a fixed set of float properties, read back as weighted
// averages. The arrays belong to whoever carved them.

#include "Core/Basics/Types.h"

namespace Kit {
struct KitTrackMask;
}

namespace NModel {

class CFloatAccumulator {
public:
    void Init(uint32_t count, float* values, float* weights);
    void Reset();
    void Add(uint32_t index, float value, float weight);
    // The average of a property with a positive weight sum; false (value
    // untouched) otherwise.
    bool Get(uint32_t index, float* value) const;
    // Blends this accumulator over base: a property the base has becomes
    // base + f * (this - base) (or the base's average when this has none)
    // with weight 1, f being factor times the mask's weight for the index
    // taken as a bone; a property the base lacks keeps its own sums.
    void Modulate(const CFloatAccumulator& base, float factor, const Kit::KitTrackMask* mask);

    uint32_t GetCount() const { return m_count; }
    float GetValueSum(uint32_t index) const { return m_values[index]; }
    float GetWeightSum(uint32_t index) const { return m_weights[index]; }

    // The bytes of an accumulator of count properties carved with its arrays.
    static uint32_t CarvedBytes(uint32_t count);
    // Builds one such accumulator at memory (CarvedBytes(count) bytes).
    static CFloatAccumulator* Carve(void* memory, uint32_t count);

private:
    uint32_t m_count = 0;
    float* m_values = nullptr;
    float* m_weights = nullptr;
};

}  // namespace NModel
