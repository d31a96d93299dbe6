#pragma once
// The inventory overflow dialog: the items of the overflow storage as
// inventory slots, with two ways to clear it (discard them all, or move
// them into free bag slots). It refuses to close while the overflow holds
// items and goes when the overflow empties.

#include "Engine/Frame/Frame.h"

enum : int32_t {
    OVERFLOW_CHILD_DISCARD = 0,
    OVERFLOW_CHILD_MOVE = 1,
    OVERFLOW_CHILD_TEXT = 2,
    OVERFLOW_CHILD_FIRST_SLOT = 3,
};

// The page of the overflow dialog (child 37 of the scene's dialogs).
int32_t DlgOverflowProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
