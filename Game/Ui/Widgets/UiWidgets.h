#pragma once
// The dialog pages not built yet (each an empty page until it is), and the
// reward window's create record.

#include "Engine/Frame/Frame.h"

// The page of a dialog the scene dialog manager opens, by dialog id (the bug
// report is 54). Until each widget is built its page is an empty page.
template <uint32_t DIALOG>
int32_t UiDialogPageUnbuilt(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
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
