#pragma once
// Tab 1 of the guild window: the header with its search and invite edit,
// the invite button and the column filter menu; the grid of the guild's
// members; the rules of the two preferences that keep the visible columns
// and the sort.

#include "Core/Collections/Array.h"
#include "Engine/Frame/Frame.h"

#include <cstdint>

namespace Ui::GuildRoster {

constexpr uint32_t GUILD_ROSTER_COLUMNS = 10;
constexpr uint32_t GUILD_ROSTER_COLUMN_NAME = 2;
constexpr uint32_t GUILD_ROSTER_COLUMN_SHARD = 4;
constexpr uint32_t GUILD_ROSTER_COLUMN_POINTS = 9;
constexpr uint32_t GUILD_ROSTER_COLUMN_CRAFT_FIRST = 7;
constexpr uint32_t GUILD_ROSTER_COLUMN_CRAFT_SECOND = 8;
constexpr uint32_t GUILD_ROSTER_SORT_DESCENDING = 0x80000000u;
// The filter menu's columns, in order.
constexpr uint32_t GUILD_ROSTER_FILTERABLE[8] = {0, 1, 3, 4, 5, 6, 7, 9};

enum : int32_t {
    GUILD_ROSTER_CHILD_HEADER = 0,
    GUILD_ROSTER_CHILD_GRID = 1,
};
enum : int32_t {
    GUILD_ROSTER_HEADER_CHILD_MENU = 0,
    GUILD_ROSTER_HEADER_CHILD_FILTER = 1,
    GUILD_ROSTER_HEADER_CHILD_INVITE = 2,
    GUILD_ROSTER_HEADER_CHILD_EDIT = 3,
};

// The invite edit's completions: the names of the players the character
// module knows, the controlled player left out, each zero-terminated.
void GuildRosterInviteCandidates(TFArray<wchar>* names);
// The name text of a column (0 for none).
uint32_t GuildRosterColumnName(uint32_t column);
// The visible-column bits as the filter keeps them: the name column always
// on, the second crafting column exactly when the first is.
uint32_t GuildRosterFilterNormalize(uint32_t bits);
// The bits after a column of the menu is ticked or unticked.
uint32_t GuildRosterFilterSet(uint32_t bits, uint32_t column, bool visible);
// The sort the preference holds: a column below 10 with its direction,
// otherwise the name column ascending.
void GuildRosterSortFromPref(uint32_t value, uint32_t* column, bool* descending);
uint32_t GuildRosterSortToPref(uint32_t column, bool descending);

int32_t GuildRosterHeaderProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t GuildRosterFilterMenuProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The grid view of a roster page (its columns in the order of the user
// grid's roster column table).
FrameId GuildRosterGetGridView(FrameId page);

}  // namespace Ui::GuildRoster
