#pragma once
// The empty dialog page, and the reward window's create record.

#include "Engine/Frame/Frame.h"

// The page of a dialog id that has no widget of its own in the scene
// dialog manager's table: the ids that open no dialog, those opened
// elsewhere (the options, the world map, the instance join dialogs, the
// login's demo dialog) and the demo dialog, whose page shows nothing.
template <uint32_t DIALOG>
int32_t UiDialogPageEmpty(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return FrameDefProc(hdr, p1, p2);
}

namespace CharClient {
class CQuest;
}
namespace Content {
class IContentDef;
}
// The reward window's create record: exactly one of the two is set.
struct RewardFrameCreate {
    CharClient::CQuest* quest;
    const Content::IContentDef* reward;
};
// The reward window (Reward/Reward.h).
int32_t RewardFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
