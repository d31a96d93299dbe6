#pragma once
// The guild join and create dialog (the page of dialog 14): the guilds of
// the player's account and those where it applied or was invited, each with
// a button to represent it (or stop) and one to leave or decline, and, while
// the player represents no guild, the form that creates one.

#include "Engine/Frame/Frame.h"

#include <cstdint>

namespace Ui::GuildJoin {

enum : int32_t {
    GUILD_JOIN_CHILD_MEMBERSHIPS = 0,
    GUILD_JOIN_CHILD_PENDING = 1,
    GUILD_JOIN_CHILD_CREATE = 2,
    GUILD_JOIN_CHILD_INFO = 3,
};
enum : int32_t {
    GUILD_JOIN_ROW_CHILD_REPRESENT = 0,
    GUILD_JOIN_ROW_CHILD_LEAVE = 1,
    GUILD_JOIN_ROW_CHILD_NAME = 2,
    GUILD_JOIN_ROW_CHILD_TOOLTIP = 3,
};
enum : int32_t {
    GUILD_CREATE_CHILD_BUTTON = 0,
    GUILD_CREATE_CHILD_NAME = 1,
    GUILD_CREATE_CHILD_TAG = 2,
};
constexpr uint32_t GUILD_NAME_CHARS = 112;
constexpr uint32_t GUILD_TAG_CHARS = 5;
constexpr float GUILD_JOIN_BUSY_SECONDS = 5.0f;

// Whether a role name is a membership proper (not applied, invited, none
// or empty) and whether it is a pending one (applied or invited).
bool GuildRoleIsMember(const wchar* role);
bool GuildRoleIsPending(const wchar* role);

int32_t GuildJoinDialogProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The dialog's content (the frame the lists and the form live in).
FrameId GuildJoinGetContent(FrameId dialogPage);
// The frame list of a list section (memberships or pending) of the content.
FrameId GuildJoinGetList(FrameId content, int32_t section);
// The number of guilds the content watches.
uint32_t GuildJoinWatchedCount(FrameId content);

}  // namespace Ui::GuildJoin
