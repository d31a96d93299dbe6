#pragma once
// The guild tooltip: a guild's crest, its name and tag, and four facts
// (leader, members, influence, message of the day).

#include "Engine/Frame/Frame.h"

namespace Ui::ToolTip {

enum : int32_t {
    GUILD_TIP_CHILD_CREST = 0,
    GUILD_TIP_CHILD_MOTD = 1,
    GUILD_TIP_CHILD_LEADER = 2,
    GUILD_TIP_CHILD_INFLUENCE = 3,
    GUILD_TIP_CHILD_MEMBERS = 4,
    GUILD_TIP_CHILD_NAME = 5,
};
constexpr float GUILD_TIP_CREST_SIZE = 100.0f;
constexpr const wchar* GUILD_TIP_MANY = u"A whole bunch (mkstr)";

// The influence line: text 48855 with the amount below 2^32 (or when
// negative), else the literal "A whole bunch (mkstr)".
const wchar* GuildTipInfluenceText(int64_t amount);

// Create parameter: a pointer to the GuildClient::IGuild pointer.
int32_t TtGuildProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

}  // namespace Ui::ToolTip
