#pragma once
// Tab 0 of the guild window: the guild's crest, name, tag and influence,
// its message of the day (with the editor for those allowed to change it),
// the upgrades in progress, a button over to the join dialog, and the
// guild's history with its feed selector.

#include "Engine/Frame/Frame.h"
#include "Game/Guild/GuildClientContext.h"

#include <cstdint>

namespace Ui::GuildMain {

enum : int32_t {
    GUILD_MAIN_CHILD_FEEDS = 0,
    GUILD_MAIN_CHILD_CREST = 1,
    GUILD_MAIN_CHILD_JOIN = 2,
    GUILD_MAIN_CHILD_MOTD = 3,
    GUILD_MAIN_CHILD_HISTORY = 4,
    GUILD_MAIN_CHILD_TAG = 5,
    GUILD_MAIN_CHILD_NAME = 6,
    GUILD_MAIN_CHILD_QUEUE = 7,
    GUILD_MAIN_CHILD_INFLUENCE = 8,
};
enum : int32_t {
    GUILD_MOTD_CHILD_HEADING = 0,
    GUILD_MOTD_CHILD_VIEW = 1,
    GUILD_MOTD_CHILD_AUTHOR = 2,
    GUILD_MOTD_CHILD_EDITOR = 3,
};
constexpr float GUILD_MOTD_HEADING_HEIGHT = 30.0f;

// The page's parts by frame (for the page's tests).
FrameId GuildMainGetFeedList(FrameId page);
FrameId GuildMainGetHistoryList(FrameId page);
// The feed a feed selector has selected (4 for none).
uint32_t GuildMainGetSelectedFeed(FrameId page);
// The MOTD box's point test: inside only on its heading strip.
bool GuildMotdHitTest(float x, float y, float width, float height);

}  // namespace Ui::GuildMain
