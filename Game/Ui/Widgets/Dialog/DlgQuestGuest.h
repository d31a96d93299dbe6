#pragma once
// The guest completion question (dialog 44): the current quest offers
// completion as a guest; the player accepts or declines and the quest
// passes the answer on.

#include "Engine/Frame/Frame.h"

enum : int32_t {
    QUEST_GUEST_CHILD_ACCEPT = 0,
    QUEST_GUEST_CHILD_DECLINE = 1,
    QUEST_GUEST_CHILD_QUESTION = 2,
};

int32_t DlgQuestGuestProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
