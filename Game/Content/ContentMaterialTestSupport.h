#pragma once
// A colour's material entry for tests, written from the adjustment it is
// to give (brightness and contrast around 0 and 1, hue in radians).

#include "Game/Content/ContentDefs.h"

#include <numbers>

namespace ContentTest {

inline Content::MaterialRecord StoredMaterial(uint32_t type, float brightness, float contrast, float hue,
                                              float saturation, float lightness) {
    Content::MaterialRecord record = {};
    record.m_Type = type;
    record.m_Brightness = brightness * 128.0f + 128.0f;
    record.m_Contrast = contrast * 128.0f;
    record.m_Hue = hue * 180.0f / std::numbers::pi_v<float>;
    record.m_Saturation = saturation * 128.0f;
    record.m_Lightness = lightness * 128.0f;
    return record;
}

}  // namespace ContentTest
