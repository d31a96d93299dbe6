#pragma once
// The contents of the guild message-of-the-day editor: the edit box
// (child 0) and the send button (child 1), built under the editor's page.

#include "Engine/Frame/Frame.h"

enum : int32_t {
    GUILD_MOTD_EDITOR_CHILD_EDIT = 0,
    GUILD_MOTD_EDITOR_CHILD_SEND = 1,
};
constexpr uint32_t GUILD_MOTD_EDITOR_CHARS = 256;

void GuildMotdDialogBuildChildren(FrameId pageFrameId);
