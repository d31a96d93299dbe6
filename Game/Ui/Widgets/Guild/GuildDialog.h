#pragma once
// The guild window (the page of dialog 15): four tabs of guild pages
// around the guild the player represents, handing over to the join dialog
// when the player stops representing it. Also the two small widgets the
// pages share: the guild crest and the influence display.

#include "Core/Basics/Types.h"
#include "Engine/Frame/Frame.h"

#include <cstdint>

constexpr uint32_t GUILD_DIALOG_TABS = 4;
constexpr uint32_t GUILD_WATCH_FLAGS_DIALOG = 7;
constexpr uint32_t GUILD_EVENT_LIST_COUNT_DIALOG = 4;
extern const uint32_t GUILD_EVENT_LIST_IDS_DIALOG[GUILD_EVENT_LIST_COUNT_DIALOG];

struct GuildDialogTabInfo {
    uint32_t tabId;
    FrameProc pageProc;
    uint32_t iconActive;
    uint32_t iconInactive;
    uint32_t reserved;
    uint32_t textId;
    float margins[4];
};

// The frame procedure of the guild window (the page of its dialog control).
int32_t GuildDialogFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
// The tab table, GUILD_DIALOG_TABS rows in tab order.
const GuildDialogTabInfo* GuildDialogGetTabs();

namespace Ui {

class IGuildCrest {
public:
    virtual void SetGuild(const Guid& guildId) = 0;

protected:
    ~IGuildCrest() = default;
};

class IGuildInfluenceDisplay {
public:
    virtual void SetInfluence(uint32_t low, uint32_t high) = 0;
    // The amount's text colour (blue, green, red, alpha).
    virtual void SetTextColor(uint32_t color) = 0;
    virtual void SetTextStyle(int32_t style) = 0;

protected:
    ~IGuildInfluenceDisplay() = default;
};

namespace GuildDialog {

enum : int32_t {
    GUILD_INFLUENCE_CHILD_ICON = 0,
    GUILD_INFLUENCE_CHILD_TEXT = 1,
    GUILD_INFLUENCE_CHILD_TOOLTIP = 2,
};
constexpr uint32_t GUILD_ART_DEFAULT_CREST = 111113;

int32_t GuildCrestProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t GuildInfluenceDisplayProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The widgets' interfaces through their frames (null when the frame is not one).
IGuildCrest* GuildCrestFromFrame(FrameId frame);
IGuildInfluenceDisplay* GuildInfluenceFromFrame(FrameId frame);
// Splits a 64-bit amount into the display's two halves.
void GuildSetInfluence(FrameId display, int64_t amount);

// What a display shows (for tests): whether it waits for its text, its
// amount and whether its crest has an emblem texture.
bool GuildInfluenceIsWaiting(FrameId display);
int64_t GuildInfluenceGetAmount(FrameId display);
bool GuildCrestHasTexture(FrameId crest);

}  // namespace GuildDialog
}  // namespace Ui
