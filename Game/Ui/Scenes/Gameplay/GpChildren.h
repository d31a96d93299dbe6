#pragma once
// Helpers the gameplay parts share over the scene's children.

#include "Engine/Frame/Frame.h"

namespace Ui::Gameplay {

// Destroys every child of the frame whose code lies in [first, term).
inline void GpDestroyChildrenInRange(FrameId parent, uint32_t first, uint32_t term) {
    FrameId child = FrameGetRelative(parent, FRAME_REL_FIRST_CREATED, 0);
    while (child) {
        const FrameId next = FrameGetRelative(parent, FRAME_REL_NEXT_CREATED, child);
        const uint32_t code = static_cast<uint32_t>(FrameGetChildCode(child));
        if (code >= first && code < term)
            FrameDestroy(child);
        child = next;
    }
}

}  // namespace Ui::Gameplay
