#pragma once
// The PvP prompts of the dialog manager: dialog 39 asks the player to
// confirm, dialog 41 switches the lobby toggle and shows its state.

#include "Engine/Frame/Frame.h"

namespace Ui::Pvp {

constexpr uint32_t PVP_PROMPT_DIALOG = 39;
constexpr uint32_t PVP_TOGGLE_DIALOG = 41;

enum EPvpPromptChild : int32_t {
    PVP_PROMPT_CHILD_CONFIRM = 0,
    PVP_PROMPT_CHILD_CANCEL = 1,
    PVP_PROMPT_CHILD_TEXT = 2,
};
enum EPvpToggleChild : int32_t {
    PVP_TOGGLE_CHILD_BUTTON = 0,
    PVP_TOGGLE_CHILD_TEXT = 1,
};
constexpr uint32_t PVP_PROMPT_TEXT_CONFIRM = 47851;
constexpr uint32_t PVP_PROMPT_TEXT_CANCEL = 48453;
constexpr uint32_t PVP_PROMPT_TEXT = 48269;
constexpr uint32_t PVP_TOGGLE_TEXT_ON = 48278;
constexpr uint32_t PVP_TOGGLE_TEXT_OFF = 47023;

int32_t PvpPromptProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t PvpToggleProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

}  // namespace Ui::Pvp
