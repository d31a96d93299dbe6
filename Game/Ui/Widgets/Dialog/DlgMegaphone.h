#pragma once
// The megaphone dialog (dialog 33): one line of at most 200 characters
// broadcast through the chat module, which consumes the item. While the
// account's megaphone cooldown runs it shows the time left and sending is
// blocked; it never sends twice.

#include "Engine/Frame/Frame.h"

enum : int32_t {
    MEGAPHONE_CHILD_TEXT = 0,
    MEGAPHONE_CHILD_EDIT = 1,
    MEGAPHONE_CHILD_SEND = 2,
    MEGAPHONE_CHILD_COOLDOWN = 3,
};
constexpr uint32_t MEGAPHONE_MAX_CHARS = 200;

// The time left as "h:mm:ss" with hours, else "mm:ss".
void DlgMegaphoneFormatCooldown(uint32_t ms, wchar* out, uint32_t chars);

// The create parameter: a pointer to the megaphone item's pointer.
int32_t DlgMegaphoneProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
