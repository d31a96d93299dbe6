#pragma once
// The auto-complete edit: an edit control with a set of candidate strings.
// While the player types, the candidates that begin with the text drop out
// below the control in natural order; the first completes the text with the
// remainder selected; Up and Down walk the list.

#include "Core/Collections/Array.h"
#include "Engine/Frame/Frame.h"

enum : uint32_t {
    CTL_EDIT_AUTO_COMPLETE_MSG_SET_CANDIDATES = 88,
    CTL_EDIT_AUTO_COMPLETE_MSG_GET_SETTINGS = 89,
};
constexpr int32_t CTL_EDIT_AUTO_COMPLETE_CHILD_LIST = 0;

struct CtlEditAutoCompleteSettings {
    FrameProc itemProc;
    FrameProc listProc;
    float xOffset;
    float extraWidth;
    float gapAbove;
    float topBelow;
    float maxListHeight;
};

int32_t CtlEditAutoCompleteProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The candidates as consecutive zero-terminated strings.
int32_t CtlEditAutoCompleteSetCandidates(FrameId frameId, const TFArray<wchar>* candidates);
// The page of the candidate list (a selectable frame list), 0 without a list.
FrameId CtlEditAutoCompleteGetList(FrameId frameId);
