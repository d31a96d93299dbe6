#pragma once
// The number control: a text control that shows an unsigned 64-bit value
// in decimal digits.

#include "Engine/Frame/Frame.h"

enum : uint32_t {
    // p1: the value.
    CTL_NUMBER_MSG_SET_VALUE = 71,
};

// The literal text id the digits go out with.
constexpr uint32_t CTL_NUMBER_TEXT_LITERAL = 49787;

int32_t CtlNumberProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The decimal digits of value, terminated.
void CtlNumberFormat(uint64_t value, wchar out[21]);
