#pragma once
// The panes of a quest page: the header (the quest's name over its
// picture) and the body, which shows the completed quest's goals and
// trophies or the active quest's goals with their steps.

#include "Engine/Frame/Frame.h"

namespace CharClient {
class CQuest;
}
namespace Content {
struct CQuestDef;
struct CQuestGoal;
}

enum : int32_t {
    QP_HEADER_CHILD_NAME = 0,
    QP_BODY_CHILD_DIALOG = 0,
    QP_COMPLETED_CHILD_TEXT = 0,
    QP_COMPLETED_CHILD_TROPHY_FIRST = 1,
    QP_GOAL_CHILD_CLOSING = 0,
    QP_GOAL_CHILD_TITLE = 1,
    QP_GOAL_CHILD_STEP_FIRST = 2,
    QP_STEP_CHILD_CHECK = 0,
    QP_STEP_CHILD_TEXT = 1,
};
constexpr uint32_t QP_STEP_MSG_MARK_DONE = 71;

// Create parameter: the data manager; both answer the page messages of
// QpStoryEntry.h.
int32_t QpQuestInfoHeaderProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t QpQuestInfoBodyProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The pane the body shows (the view's page content); 0 when none.
FrameId QpQuestInfoBodyPane(FrameId body);
int32_t QpQuestActivePaneProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t QpQuestCompletedPaneProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The picture of a quest's header (a file name): the quest's own, else the
// loading image of the map of its active goal (the controlled player's
// active quest) or of its last goal; null for none.
const wchar* QpQuestHeaderPicture(const Content::CQuestDef* questDef);
// The number of goal frames of an active pane.
uint32_t QpActivePaneGoalCount(FrameId pane);
