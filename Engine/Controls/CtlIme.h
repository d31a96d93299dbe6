#pragma once
// What the edit control shows of an input method: the reading and
// candidate windows it places below its caret line.

#include "Engine/Frame/FrInput.h"

// Control message 71 of the candidate window takes the FrameImeCandidateMsg
// of messages 18 and 20; that of the reading window the FrameImeReadingMsg
// of message 22, one character a word, each shown as a string of its own.

enum : uint32_t {
    CTL_IME_MSG_UPDATE = 71,
    CTL_IME_MSG_SETTINGS = 72,  // candidate window: its settings; reading window: draw a string
};
enum : int32_t {
    CTL_IME_CAND_CHILD_NEXT = 0,
    CTL_IME_CAND_CHILD_PREV = 1,
    CTL_IME_CAND_CHILD_FIRST = 2,
    CTL_IME_CAND_CHILD_TERM = 12,
    CTL_IME_CAND_CHILD_SCROLL = 13,
    CTL_IME_CAND_CHILD_PAGE_TEXT = 14,
};

struct CtlImeCandSettings {
    FrameProc nextProc;
    FrameProc prevProc;
    FrameProc rowProc;
    FrameProc scrollProc;
    FrameProc pageTextProc;
    float spacingPrev;
    float spacingScroll;
    float spacingPageText;
    float rowLabelWidthHorizontal;
    float minWidthVertical;
    float rowLabelWidthVertical;
};

int32_t CtlImeCandProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t CtlImeReadingProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The page text of a horizontal list: "selection/count" with a selection,
// else "page/pages"; a list without pages shows "0/0".
void CtlImeCandPageText(const FrameImeCandidateMsg& candidates, wchar* out, uint32_t capacity);
