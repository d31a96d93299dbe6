/*
 * Keeps one process-wide flag, normalised to 0 or 1 when set.
 */
#include "Engine/Gr/GrStreakSwitch.h"

namespace {

uint32_t s_requested;

}  // namespace

void GrStreakSetEnabled(uint32_t enabled) {
    s_requested = enabled ? 1 : 0;
}

uint32_t GrStreakIsRequested() {
    return s_requested;
}
