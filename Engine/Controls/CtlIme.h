#pragma once
// What the edit control shows of an input method: the records of its frame
// messages 20, 22 and 25, and the reading and candidate windows it places
// below its caret line.

#include "Engine/Frame/Frame.h"

// p1 of FRAME_MSG_IME_COMPOSITION.
struct CtlImeComposition {
    uint32_t start;  // taken as the cursor index
    uint32_t end;    // taken as the selection index
    uint32_t cursor;
    uint32_t composing;
    uint32_t korean;
    const wchar* text;
    uint32_t textCount;  // with the terminator
    const uint32_t* clauses;  // {start, end, attribute} each
    uint32_t clauseCount;
};
// p1 of FRAME_MSG_IME_CANDIDATES_OPENED and _CHANGED.
struct CtlImeCandidates {
    uint32_t vertical;
    uint32_t count;
    uint32_t firstLabel;
    int32_t selected;  // -1: none
    uint32_t pageStart;
    uint32_t pageSize;
    uint32_t curPageSize;
    uint32_t unused;
    const wchar* strings;  // the page's candidates, each zero-terminated
};
// p1 of FRAME_MSG_IME_READING.
struct CtlImeReadingRec {
    uint32_t horizontal;
    uint32_t count;
    uint32_t selected;
    uint32_t unused;
    const wchar* strings;
};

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
void CtlImeCandPageText(const CtlImeCandidates& candidates, wchar* out, uint32_t capacity);
