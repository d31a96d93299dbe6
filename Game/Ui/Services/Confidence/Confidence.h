#pragma once
// The colours of confidence, the grade of the level difference between the
// controlled character and another agent (0 to 12, 6 for an even match).

#include <cstdint>

constexpr uint32_t UI_CONFIDENCE_KINDS = 13;

// The colour of a confidence as 0xAARRGGBB, alpha 255; false (logged) for
// a value outside 0 to 12.
bool ConfidenceColor(uint32_t confidence, uint32_t* argb);
