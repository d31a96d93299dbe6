#pragma once
// The refresh clock of a display without vertical sync: presents and waits
// for the vertical blank end at the next tick of a fixed-phase clock at the
// display's refresh rate, as a swap chain's presents would.

#include "Core/Basics/Types.h"

namespace rd9 {

constexpr uint32_t PACER_DEFAULT_HZ = 60;

class CPacer {
public:
    // Sleeps until the next tick after now; hz 0 is 60.
    void WaitNext(uint32_t hz);
    // The tick after now, in monotonic nanoseconds (test seam).
    uint64_t NextTick(uint64_t nowNs, uint32_t hz);

private:
    uint64_t m_originNs = 0;
};

uint64_t PacerNowNs();

}  // namespace rd9
