#pragma once
// The traits page of the skills and traits view: the trait points, the
// profession's trait lines and, in the PvP lobby, the refund button.

#include "Engine/Frame/Frame.h"

enum : int32_t {
    CHTR_PAGE_CHILD_HEADING = 0,
    CHTR_PAGE_CHILD_POINTS = 1,
    CHTR_PAGE_CHILD_REFUND = 2,
    CHTR_PAGE_CHILD_LINE_FIRST = 3,
};
enum : int32_t {
    CHTR_REFUND_CHILD_BUTTON = 0,
    CHTR_REFUND_CHILD_TEXT = 1,
};

int32_t ChtrPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t ChtrTraitsRefundProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
