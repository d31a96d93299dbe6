#pragma once
// The boss encounter dialogs: while the controlled character is defeated,
// an offer to leave through the instance's return (dialog 16), gone when it
// lives again; and the description of one of three bosses with the choice
// of it (dialog 17, create parameter a pointer to the 32-bit boss id).

#include "Engine/Frame/Frame.h"

enum : int32_t {
    HACK_BOSS_RES_CHILD_LEAVE = 0,
    HACK_BOSS_RES_CHILD_TEXT = 1,
};
enum : int32_t {
    BOSS_SELECT_CHILD_TEXT = 0,
    BOSS_SELECT_CHILD_CHOOSE = 1,
    BOSS_SELECT_CHILD_CLOSE = 2,
};

// The description text of a boss id.
uint32_t DlgBossSelectText(uint32_t bossId);

int32_t DlgHackBossResProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t DlgBossSelectProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
