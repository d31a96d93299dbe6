/*
 * Turns the float statics of a scene file into table values, with both lookups going through one
 * clamping index.
 */
#include "Engine/Cinema/CinModelStatics.h"

#include "Engine/Cinema/CinLog.h"

namespace Cinema {

namespace {

// Truncated like the file's other integer statics; NaN and negatives give 0.
uint32_t Index(float value, const char* what) {
    // NaN fails this comparison too. Both early returns come before the cast, which is undefined
    // for NaN and huge floats.
    if (!(value >= 0.0f)) {
        CinemaLog(3, "%s %g out of range; using 0", what, static_cast<double>(value));
        return 0;
    }
    if (value >= 4.0f) {
        CinemaLog(3, "%s %g out of range; using 3", what, static_cast<double>(value));
        return 3;
    }
    return static_cast<uint32_t>(value);
}

}  // namespace

uint32_t CinShadowResolution(float index) {
    return SHADOW_RESOLUTION[Index(index, "Shadow resolution")];
}

uint32_t CinRenderModeFlags(float mode) {
    return CIN_RENDER_MODE_FLAGS[Index(mode, "Render mode")];
}

}  // namespace Cinema
