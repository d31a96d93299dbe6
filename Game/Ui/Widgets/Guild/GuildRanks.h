#pragma once
// Tab 3 of the guild window: the guild's ranks in blocks by position, with
// drag and drop to reorder them, and beside them the header of the selected
// rank (rename, icon, new rank) and its permissions.

#include "Engine/Frame/Frame.h"
#include "Game/Guild/GuildClientContext.h"

#include <cstdint>

namespace Content {
struct CGuildPermissionDef;
}
namespace PortalClient {
class IRole;
}

namespace Ui::GuildRanks {

constexpr uint32_t RANK_ICON_COUNT = 12;
constexpr uint32_t RANK_DRAG_TYPE = 3;
constexpr int32_t MOUSE_OP_EFFECT_MOVE = 4;
constexpr uint32_t RANK_DROP_BELOW = 0;
constexpr uint32_t RANK_DROP_JOIN = 1;
constexpr uint32_t RANK_DROP_ABOVE = 2;
constexpr uint32_t RANK_DROP_NONE = 3;
constexpr float RANK_DROP_STRIP = 10.0f;
constexpr uint32_t GUILD_PERMISSION_HIDDEN = 14;
constexpr int32_t GUILD_PERMISSION_LEFT_MAX_SORT_KEY = 199;

enum : int32_t {
    GUILD_RANKS_CHILD_HEADER = 0,
    GUILD_RANKS_CHILD_LIST = 1,
    GUILD_RANKS_CHILD_PERMISSIONS = 2,
};
enum : int32_t {
    GUILD_RANK_LIST_CHILD_NEW = 0,
    GUILD_RANK_LIST_CHILD_VIEW = 1,
};
enum : int32_t {
    GUILD_RANK_ENTRY_CHILD_MENU = 0,
    GUILD_RANK_ENTRY_CHILD_HIGHLIGHT = 1,
    GUILD_RANK_ENTRY_CHILD_ICON = 3,
    GUILD_RANK_ENTRY_CHILD_NAME = 4,
    GUILD_RANK_ENTRY_CHILD_POSITION = 5,
};
enum : int32_t {
    GUILD_RANK_HEADER_CHILD_CANCEL = 0,
    GUILD_RANK_HEADER_CHILD_EDIT = 1,
    GUILD_RANK_HEADER_CHILD_COMMIT = 2,
    GUILD_RANK_HEADER_CHILD_NAME_EDIT = 3,
    GUILD_RANK_HEADER_CHILD_ICON = 4,
    GUILD_RANK_HEADER_CHILD_ICON_SELECT = 5,
    GUILD_RANK_HEADER_CHILD_NAME = 6,
};
enum : uint32_t {
    GUILD_RANK_HEADER_MODE_NEW = 0,
    GUILD_RANK_HEADER_MODE_EDIT = 1,
    GUILD_RANK_HEADER_MODE_IDLE = 2,
};
enum : int32_t {
    GUILD_PERMISSION_CHILD_CHECK = 0,
    GUILD_PERMISSION_CHILD_COMPARE = 1,
    GUILD_PERMISSION_CHILD_TOOLTIP = 2,
};
constexpr uint32_t GUILD_RANK_NAME_CHARS = 16;

// The art file of a rank icon; an index past the table shows the last icon.
uint32_t GuildRankIconArt(uint32_t index);
// The drop zone of a point at height y in a block of height h.
uint32_t GuildRankDropZone(float y, float h);
// Whether a player of rank position own may drop a rank on zone z of the
// block at position p.
bool GuildRankDropAccepted(uint32_t own, uint32_t position, uint32_t zone);

int32_t GuildRankIconProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The parts the tests look at.
FrameId GuildRanksGetBlocks(FrameId page);
uint32_t GuildRankBlockGetPosition(FrameId block);
FrameId GuildRankBlockGetEntries(FrameId block);
const PortalClient::IRole* GuildRankEntryGetRole(FrameId entry);
uint32_t GuildRankHeaderGetMode(FrameId header);
FrameId GuildRanksGetPermissions(FrameId page);
const Content::CGuildPermissionDef* GuildPermissionEntryGetDef(FrameId entry);
void GuildRankIconSetRole(FrameId icon, PortalClient::IRole* role);
// The icon index a rank icon draws (RANK_ICON_COUNT when it draws none).
uint32_t GuildRankIconShown(FrameId icon);

}  // namespace Ui::GuildRanks
