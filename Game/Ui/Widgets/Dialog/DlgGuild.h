#pragma once
// The guild invitation (dialog 13, create parameter a pointer to the
// inviting guild's pointer), which offers a look at the guild, and the
// small editor of the guild's message of the day.

#include "Engine/Frame/Frame.h"

enum : int32_t {
    GUILD_INVITE_CHILD_CLOSE = 0,
    GUILD_INVITE_CHILD_VIEW = 1,
    GUILD_INVITE_CHILD_TEXT = 3,
};
enum : int32_t {
    GUILD_MOTD_CHILD_EDIT = 0,
    GUILD_MOTD_CHILD_SEND = 1,
};
constexpr uint32_t GUILD_MOTD_CHARS = 256;

int32_t DlgGuildInviteProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t DlgGuildMotdProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
