#pragma once
// The dialogs that offer the player a way into an instance (dialog 21): the
// plain form, one row per entry with join and leave buttons, and the
// dungeon form, a story button and, with a repeatable entry, a repeatable
// button. The choice goes to the instance module's join.

#include "Engine/Frame/Frame.h"

namespace InstanceClient {
struct InstanceJoinable;
}

enum : int32_t {
    INSTANCE_ENTRY_CHILD_JOIN = 0,
    INSTANCE_ENTRY_CHILD_LEAVE = 1,
    INSTANCE_ENTRY_CHILD_LABEL = 2,
};
// A row's notifications to the dialog, with a pointer to its content id.
constexpr uint32_t INSTANCE_ENTRY_NOTIFY_JOIN = 3;
constexpr uint32_t INSTANCE_ENTRY_NOTIFY_LEAVE = 4;
constexpr uint32_t INSTANCE_JOIN_ROWS_MAX = 100;

enum : int32_t {
    DUNGEON_JOIN_CHILD_TITLE = 0,
    DUNGEON_JOIN_CHILD_FLAVOR = 1,
    DUNGEON_JOIN_CHILD_STORY = 2,
    DUNGEON_JOIN_CHILD_REPEATABLE = 3,
    DUNGEON_JOIN_CHILD_LEAVE = 4,
};
constexpr uint32_t INSTANCE_ENTRY_TYPE_REPEATABLE = 0;
constexpr uint32_t INSTANCE_ENTRY_TYPE_STORY = 1;

// Whether an offer is shown in the dungeon form: its flags allow it and one
// of its entries is a story entry.
bool DlgInstanceJoinIsDungeon(const InstanceClient::InstanceJoinable* offer);

// The pages; the create parameter is the offer.
int32_t DlgInstanceJoinProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t DlgDungeonInstanceJoinProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
