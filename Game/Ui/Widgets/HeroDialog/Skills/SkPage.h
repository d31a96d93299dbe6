#pragma once
// The skills and traits view, the page of hero dialog tab 1: the side bar
// and, in a scrolling host, the sub-page that the skills tab preference
// names: the slot skills, the traits or the weapon skills.

#include "Engine/Frame/Frame.h"

#include <cstdint>

enum : int32_t {
    SK_PAGE_CHILD_HOST = 0,
    SK_PAGE_CHILD_SIDE_BAR = 1,
};
enum : int32_t {
    SK_SLOT_PAGE_CHILD_HEADING = 0,
    SK_SLOT_PAGE_CHILD_POINTS = 1,
    SK_SLOT_PAGE_CHILD_GRID_FIRST = 0x2000,
    SK_WEAPON_PAGE_CHILD_HEADING = 0,
    SK_WEAPON_PAGE_CHILD_GRID_FIRST = 1,
};

// The create parameter of the page host.
struct SkPageHostParam {
    FrameProc pageProc;
};

// The view (hero tab 1).
int32_t SkPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t SkPageHostProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t SkSlotSkillsPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t SkWeaponSkillsPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The palette configuration key of a weapon type; 0 for a type without one.
uint32_t SkWeaponPaletteKey(uint32_t weaponType);
// The sub-page of the view (the page of its host's dialog); 0 when none.
FrameId SkPageGetSubPage(FrameId view);
