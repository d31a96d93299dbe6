#pragma once
// The contents of the guild message-of-the-day editor: the edit box and the
// send button (GUILD_MOTD_CHILD_EDIT and GUILD_MOTD_CHILD_SEND), built under
// the editor's page; the send button starts disabled.

#include "Engine/Frame/Frame.h"

void GuildMotdDialogBuildChildren(FrameId pageFrameId);
