#pragma once
// The conversation window: the line of the character the player talks
// with, the player's responses, the response chosen last, a countdown and
// the prices of responses. It follows one conversation of the conversation
// module from its start until it has faded out after its end.

#include "Engine/Frame/Frame.h"

#include <cstdint>

// The window's control message: p1 the conversation instance.
constexpr uint32_t CONVERSATION_MSG_SET = 71;
// Broadcast of the window: 0 hide, 1 show the target status (p1 a uint32_t).
constexpr uint32_t UI_MSG_TARGET_STATUS_SHOW = 0x10000049;

enum : int32_t {
    CONVERSATION_CHILD_LINE = 0,
    CONVERSATION_CHILD_PREV_RESPONSE = 1,
    CONVERSATION_CHILD_RESPONDER = 2,
    CONVERSATION_CHILD_LIST = 4,
    CONVERSATION_CHILD_CAPTION = 5,
    CONVERSATION_CHILD_SPEAKER = 6,
    CONVERSATION_CHILD_CLOSE = 7,
    CONVERSATION_CHILD_KARMA = 8,
    CONVERSATION_CHILD_TIMER = 9,
    CONVERSATION_CHILD_COST = 10,
};

int32_t ConversationFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
