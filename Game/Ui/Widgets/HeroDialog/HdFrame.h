#pragma once
// The hero dialog: the character sheet, the page of dialog 18. It adds the
// five tabs to its dialog and shows the page of the selected tab, one page
// at a time, remembering the tab in a preference.

#include "Engine/Frame/Frame.h"

#include <cstdint>

constexpr uint32_t HERO_DIALOG_TABS = 5;

constexpr uint32_t HERO_DIALOG_TAB_EQUIPMENT = 0;
constexpr uint32_t HERO_DIALOG_TAB_SKILLS = 1;
constexpr uint32_t HERO_DIALOG_TAB_STORY = 2;
constexpr uint32_t HERO_DIALOG_TAB_CRAFTING = 3;
constexpr uint32_t HERO_DIALOG_TAB_ACHIEVEMENTS = 4;

struct HeroDialogTabInfo {
    uint32_t tabId;
    FrameProc pageProc;
    uint32_t iconActive;
    uint32_t iconInactive;
    uint32_t iconDisabled;  // 0: none
    uint32_t textId;
    float margins[4];  // left, top, right, bottom
};

// The frame procedure of the hero dialog (the page of its dialog control).
int32_t HeroDialogFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The tab table, HERO_DIALOG_TABS records in tab order.
const HeroDialogTabInfo* HeroDialogGetTabs();

// The last tab of the skills page, at most 2.
uint32_t HeroDialogPrefGetSkillsTab();
