#pragma once
// The account awards panel of the character select screen: the account's
// name, its points and seven medals, each at a tier chosen from an account
// statistic, with a tooltip naming the medal and its progress. The medals
// fade in and out with the collapse button; preference flag 9 keeps the
// choice (set: shown).

#include "Engine/Frame/Frame.h"

namespace CharClient {
struct PlayerSummary;
}

constexpr uint32_t MEDAL_TYPES = 7;
constexpr uint32_t PREF_FLAG_AWARDS_SHOWN = 9;
constexpr uint32_t AWARDS_NAME_CHARS = 81;

enum : int32_t {
    AWARDS_CHILD_NAME = 0,
    AWARDS_CHILD_POINTS = 1,
    AWARDS_CHILD_COLLAPSE = 2,
    AWARDS_CHILD_FIRST_MEDAL = 3,
    AWARDS_CHILD_TITLE = 10,
};
enum : int32_t {
    MEDAL_TOOLTIP_CHILD_BAR = 0,
    MEDAL_TOOLTIP_CHILD_TEXT = 1,
};

namespace Ui {

// The tier art of a medal type for the account's statistics, and its
// hover highlight; 0 for a type beyond the table.
uint32_t GetMedalArt(uint32_t type, const CharClient::PlayerSummary& awards);
uint32_t GetMedalHighlightArt(uint32_t type);

// A medal's tooltip: its coded text and its progress (below 0: no bar).
struct MedalTooltip {
    const wchar* text;
    float progress;
};
MedalTooltip GetMedalTooltip(uint32_t type, const CharClient::PlayerSummary& awards);

// The account name's text: the name as a link, its characters shown as
// they are (markup in a name stays text), cut to fit AWARDS_NAME_CHARS.
void CharSelectAwardsFormatName(const wchar* name, wchar out[AWARDS_NAME_CHARS]);

}  // namespace Ui

int32_t CharSelectAwardsProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The medal tooltip's page (create parameter a MedalTooltip).
int32_t CharSelectMedalTooltipProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
