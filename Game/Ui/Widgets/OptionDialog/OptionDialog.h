#pragma once
// The options dialog: four tab pages (general, graphics, sound, controls)
// under one dialog, each writing every setting the moment it changes; the
// dialog has no apply or cancel of its own. Outside play only the graphics
// and sound tabs exist.

#include "Engine/Frame/Frame.h"

enum EOptionDialogTab : uint32_t {
    OPTION_DIALOG_TAB_GENERAL = 0,
    OPTION_DIALOG_TAB_GRAPHICS = 1,
    OPTION_DIALOG_TAB_SOUND = 2,
    OPTION_DIALOG_TAB_CONTROLS = 3,
    OPTION_DIALOG_TABS = 4,
};
enum : int32_t {
    OPTION_DIALOG_CHILD_PAGE = 0,
    OPTION_DIALOG_CHILD_VERSION = 1,
};

// The entry code of a drop list the player picked from (its selection
// notification with the picked flag); false for any other notification.
bool OptionListPicked(const FrameNotifyRec& rec, int32_t* code);

// The dialog's page (dialog id 36; no create parameter).
int32_t OptionDialogProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The tab pages.
int32_t OptionGeneralPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t OptionGraphicsPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t OptionSoundPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t OptionControlsPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
