#pragma once
// The guild's history as a list of entries, newest first: influence gained
// or spent (single and combined), changes of the message of the day and
// guild upgrades, each with its age. The list shows one kind at a time.

#include "Engine/Frame/Frame.h"
#include "Game/Guild/GuildClientContext.h"

#include <cstdint>

namespace Ui::GuildHistory {

enum : uint32_t {
    GUILD_HISTORY_LIST_TYPE_INFLUENCE_COMBINED = 0,
    GUILD_HISTORY_LIST_TYPE_INFLUENCE_SINGLE = 1,
    GUILD_HISTORY_LIST_TYPE_MOTD = 2,
    GUILD_HISTORY_LIST_TYPE_UPGRADES = 3,
    GUILD_HISTORY_LIST_TYPES = 4,
};
// The kinds the list shows: 0 every event, 1 influence, 2 MOTD, 3 upgrades.
constexpr uint32_t HISTORY_LIST_UI_TYPES = 4;

enum : int32_t {
    GUILD_HISTORY_CHILD_ENTRY = 0,
    GUILD_HISTORY_CHILD_AGE = 1,
    GUILD_HISTORY_CHILD_TOOLTIP = 2,
};
enum : int32_t {
    GUILD_HISTORY_ENTRY_CHILD_TEXT = 0,
    GUILD_HISTORY_ENTRY_CHILD_ICON = 1,
};

class IList {
public:
    virtual void SetType(uint32_t uiType) = 0;

protected:
    ~IList() = default;
};

// The name text of a history kind.
uint32_t GuildHistoryUiTypeName(uint32_t uiType);
// The kind an event type belongs to.
uint32_t GuildHistoryUiTypeOf(uint32_t eventType);
// Whether an event carries what its entry needs (a known type and activity,
// its record, the participants its text names); the others are left out.
bool GuildHistoryEventIsShown(const GuildClient::IGuildHistoryListEvent* event);

int32_t GuildHistoryListProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
IList* GuildHistoryListFromFrame(FrameId frame);
// The list's frame list of entry wrappers.
FrameId GuildHistoryListGetItems(FrameId list);
// The event of an entry wrapper.
const GuildClient::IGuildHistoryListEvent* GuildHistoryWrapperGetEvent(FrameId wrapper);

// The single-entry text of an influence event and its icon (art file);
// null when the event has no text.
const wchar* GuildHistorySingleText(const GuildClient::IGuildHistoryListEvent* event, uint32_t* icon);
// The combined tooltip's line of one entry, or null when it has none.
const wchar* GuildHistoryCombinedLine(const GuildClient::InfluenceCombinedEntry& entry);

}  // namespace Ui::GuildHistory
