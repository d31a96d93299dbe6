#pragma once
// Test support of widget layouts: the frames under a frame whose laid-out
// rect is not the right way round.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrRect.h"

#include <vector>

namespace WidgetTest {

inline void CollectInvalidRects(FrameId frame, std::vector<FrameId>* out) {
    for (FrameId child = FrameGetRelative(frame, FRAME_REL_FIRST_CREATED, 0); child;
         child = FrameGetRelative(frame, FRAME_REL_NEXT_CREATED, child)) {
        if (!MathRectIsValid(FrameGetRect(child)))
            out->push_back(child);
        CollectInvalidRects(child, out);
    }
}

inline std::vector<FrameId> InvalidRectsUnder(FrameId frame) {
    std::vector<FrameId> invalid;
    CollectInvalidRects(frame, &invalid);
    return invalid;
}

}  // namespace WidgetTest
