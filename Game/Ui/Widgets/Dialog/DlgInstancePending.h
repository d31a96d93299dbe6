#pragma once
// The pending instance dialog (dialog 25): the instance a party member
// opened for the party, who opened it, every member's answer, the answer
// time left, and the buttons to answer or, for the owner, to cancel.

#include "Engine/Frame/Frame.h"

enum : int32_t {
    PENDING_CHILD_CANCEL = 0,
    PENDING_CHILD_DECLINE = 1,
    PENDING_CHILD_ACCEPT = 2,
    PENDING_CHILD_LARGE_PICTURE = 3,
    PENDING_CHILD_MEMBERS = 4,
    PENDING_CHILD_OWNER_TEXT = 5,
    PENDING_CHILD_SMALL_PICTURE = 6,
    PENDING_CHILD_BAR = 7,
    PENDING_CHILD_SECONDS = 8,
    PENDING_CHILD_TITLE = 9,
};
enum : int32_t {
    PENDING_MEMBER_CHILD_ICON = 0,
    PENDING_MEMBER_CHILD_NAME = 1,
};
constexpr uint32_t PENDING_ANSWER_MS = 15000;

// "#rrggbb" of the requirement: met or not met.
const wchar* DlgInstancePendingRequirementColor(bool met);

int32_t DlgInstancePendingProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
