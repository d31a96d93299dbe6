#pragma once
// The split of a row into runs and literal stretches that the run-length
// writers share.

#include "Core/Basics/Types.h"

// Calls run(x, n) for each run of minRun to maxRun equal pixels and
// literals(start, n) for the pixels between, at most maxLiterals at a time;
// same(a, b) compares pixels a and b.
template <typename Same, typename Run, typename Literals>
void ImgSplitRuns(uint32_t width, uint32_t minRun, uint32_t maxRun, uint32_t maxLiterals, Same same, Run run,
                  Literals literals) {
    uint32_t start = 0, count = 0;
    for (uint32_t x = 0; x < width;) {
        uint32_t n = 1;
        while (x + n < width && n < maxRun && same(x + n, x))
            ++n;
        if (n >= minRun) {
            if (count)
                literals(start, count);
            count = 0;
            run(x, n);
            x += n;
            continue;
        }
        if (!count)
            start = x;
        ++count;
        ++x;
        if (count == maxLiterals) {
            literals(start, count);
            count = 0;
        }
    }
    if (count)
        literals(start, count);
}
