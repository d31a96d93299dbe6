#pragma once
// The story entries of the story carousel: each shows one story page, the
// personal story for page 0 and the quest information for the others.

#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"

enum : uint32_t {
    QP_MSG_GET_PAGE = 71,  // p2: int32_t* the page shown
    QP_MSG_SET_PAGE = 72,  // p1: the page
};
enum : int32_t {
    QP_PERSONAL_CHILD_ICON = 0,
    QP_PERSONAL_CHILD_TITLE = 1,
    QP_PERSONAL_CHILD_BIOGRAPHY = 2,
    // The answer icons follow, one per shown answer.
    QP_PERSONAL_CHILD_FIRST_ANSWER = 3,
};

// Create parameter of each: the data manager (Ui::Quest::CQuestDataManager*).
int32_t QpStoryEntryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t QpQuestInfoProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t QpPersonalStoryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The page a story frame shows; -1 for none.
int32_t QpGetPage(FrameId frame);
// The profession artwork and the portrait by sex and race; 0 for values
// without art.
uint32_t QpProfessionArt(uint32_t profession);
uint32_t QpPortraitArt(uint32_t sex, uint32_t race);
// The answer icon atlas of a story question's category (0 to 4) for the
// character's race and profession; 0 without one.
uint32_t QpMadLibIconArt(uint32_t category, uint32_t race, uint32_t profession);
// The cell of the answer at position k in the atlas (4 x 2 cells), as
// texture coordinates with v up: {u0, v0, u1, v1}.
RectF QpMadLibCell(uint32_t k);
// The answer an answer icon shows; null for none.
const void* QpMadLibIconAnswer(FrameId icon);
