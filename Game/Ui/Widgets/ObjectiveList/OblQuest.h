#pragma once
// The story quest entry of the objective tracker: the quest's level and
// name, the active goal's text and a bullet row per step, the two latest
// completed steps dimmed; a click opens the hero dialog's story tab.

#include "Engine/Frame/Frame.h"

#include <cstdint>

namespace CharClient {
class CQuest;
}

namespace Ui::ObjectiveList {

struct QuestFrameParams {
    uint32_t animate;
    CharClient::CQuest* quest;
    const void* catalog;
};

// The manual step line of a bullet row (frame style 0x100).
struct QuestManualParams {
    CharClient::CQuest* quest;
    const void* step;  // the quest's CharClient::CQuestStep
};

constexpr uint32_t MAX_VISIBLE_STEPS = 100;
constexpr int32_t OBL_QUEST_FIRST_ROW = 5;
constexpr uint32_t OBL_QUEST_TIMER_COLLAPSE = 10000;

int32_t OblQuestFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t OblQuestManualProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The entry's step rows in list order: child code and done flag.
struct OblQuestRow {
    int32_t code;
    bool done;
};
uint32_t OblQuestGetRows(FrameId entry, OblQuestRow* rows, uint32_t capacity);
bool OblQuestIsCollapsed(FrameId entry);

}  // namespace Ui::ObjectiveList
