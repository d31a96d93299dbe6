#pragma once
// The guild's upgrade queue: the upgrades under construction with their
// progress, count-down and boost button, then those waiting; members who may
// edit it remove and reorder entries and accept the new order at once. The
// compact form (frame style 0x100) lists only the upgrades in progress and
// has no header.

#include "Engine/Frame/Frame.h"
#include "Game/Guild/GuildClientContext.h"

#include <cstdint>

namespace Content {
struct CGuildUpgradeDef;
}

namespace Ui::GuildInfluence {

constexpr uint32_t GUILD_QUEUE_STYLE_COMPACT = 0x100;

enum : int32_t {
    GUILD_QUEUE_HEADER_CHILD_ACCEPT = 0,
    GUILD_QUEUE_HEADER_CHILD_CANCEL = 1,
    GUILD_QUEUE_HEADER_CHILD_EDIT = 2,
};
enum : int32_t {
    GUILD_QUEUE_ITEM_CHILD_REMOVE = 0,
    GUILD_QUEUE_ITEM_CHILD_LATER = 1,
    GUILD_QUEUE_ITEM_CHILD_BOOST = 2,
    GUILD_QUEUE_ITEM_CHILD_EARLIER = 3,
    GUILD_QUEUE_ITEM_CHILD_NAME = 4,
    GUILD_QUEUE_ITEM_CHILD_TIME = 5,
    GUILD_QUEUE_ITEM_CHILD_PROGRESS = 6,
};
enum : uint32_t {
    GUILD_QUEUE_STATE_VIEWING = 0,
    GUILD_QUEUE_STATE_EDITING = 1,
    GUILD_QUEUE_STATE_NONE = 2,
};

class IGuildUpgradeQueue {
public:
    virtual void SetGuild(GuildClient::IGuild* guild) = 0;

protected:
    ~IGuildUpgradeQueue() = default;
};

class IGuildUpgradeQueueHeader {
public:
    virtual uint32_t GetState() const = 0;

protected:
    ~IGuildUpgradeQueueHeader() = default;
};

class IGuildUpgradeQueueHeaderNotify {
public:
    virtual void OnCancel() = 0;
    virtual void OnAccept() = 0;
    virtual void OnStateChanged(uint32_t oldState) = 0;

protected:
    ~IGuildUpgradeQueueHeaderNotify() = default;
};

class IGuildUpgradeQueueItem {
public:
    virtual uint32_t GetQueueIndex() const = 0;
    virtual GuildClient::IUpgradeQueued* GetUpgrade() const = 0;
    virtual void SetEditMode(bool editing) = 0;
    virtual void SetUpgrade(GuildClient::IUpgradeQueued* upgrade) = 0;
    virtual void SetQueueIndex(uint32_t index) = 0;

protected:
    ~IGuildUpgradeQueueItem() = default;
};

class IGuildUpgradeQueueItemNotify {
public:
    virtual uint32_t GetInProgressCount() = 0;
    virtual uint32_t GetItemCount() = 0;
    virtual void RemoveItem(FrameId item) = 0;
    virtual void MoveLater(FrameId item) = 0;
    virtual void MoveEarlier(FrameId item) = 0;

protected:
    ~IGuildUpgradeQueueItemNotify() = default;
};

int32_t GuildUpgradeQueueProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

IGuildUpgradeQueue* GuildUpgradeQueueFromFrame(FrameId frame);
// The queue's header (0 in the compact form) and its list of entries.
FrameId GuildUpgradeQueueGetHeader(FrameId queue);
FrameId GuildUpgradeQueueGetList(FrameId queue);
IGuildUpgradeQueueItem* GuildUpgradeQueueItemFromFrame(FrameId item);

// The boost of a queued upgrade: seconds b taken off, its influence cost
// and the percent of the build time it stands for.
struct GuildBoost {
    uint32_t seconds;
    uint32_t cost;
    uint32_t percent;
};
GuildBoost GuildConstBoost(const Content::CGuildUpgradeDef* def, uint32_t remainingMs);

}  // namespace Ui::GuildInfluence
