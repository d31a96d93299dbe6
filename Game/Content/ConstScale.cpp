/*
 * Steps up by one for every second n until n reaches 10.
 */
#include "Game/Content/ConstScale.h"

#include <algorithm>

uint32_t ObjectiveScaleFactor(uint32_t n, uint32_t mode) {
    if ((mode != 0 && mode != 2) || n >= 0xFFFFFFFEu)
        return 1;
    return std::min(n / 2 + 1, 6u);
}
