#pragma once
// The objective tracker of the gameplay screen: one entry per dynamic event
// near the player, and the event-complete announcements, stacked under a
// background whose height follows the entries.

#include "Engine/Frame/Frame.h"

#include <cstdint>

namespace Ui::ObjectiveList {

enum : int32_t {
    OBL_CHILD_ATTENTION = 0,
    OBL_CHILD_DUNGEON = 1,
    OBL_CHILD_EVENT_COMPLETE = 2,
    OBL_CHILD_EVENTS_FIRST = 3,
    OBL_CHILD_EVENTS_FIRST_END = 0x10003,
    OBL_CHILD_EVENTS_SECOND = 0x10004,
    OBL_CHILD_EVENTS_SECOND_END = 0x20004,
    OBL_CHILD_OWN_QUEST = 0x20005,
    OBL_CHILD_OTHER_QUEST = 0x20006,
    OBL_CHILD_TASK_COMPLETE = 0x20007,
    OBL_CHILD_TASKS = 0x20008,
    OBL_CHILD_TASKS_END = 0x30008,
};

int32_t OblCatalogProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// State for owners and tests.
struct OblCatalogState {
    uint32_t firstEvents, secondEvents;
    float heightValue, heightTarget;
    uint32_t queuedResults;
};
bool OblCatalogGetState(FrameId catalog, OblCatalogState* state);
// The child code of the entry of an event; 0 when it has none.
int32_t OblCatalogEventCode(FrameId catalog, uint32_t eventKey);

}  // namespace Ui::ObjectiveList
