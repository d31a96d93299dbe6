#pragma once
// An equipment slot widget of the equipment page: one equipment slot of an
// inventory with its background art, the item's image, a lifetime
// countdown, a charge count, a hover and drop border, the item's tooltip or
// the slot's name, a context menu, and item drags onto and out of the slot.

#include "Engine/Frame/Frame.h"

#include <cstdint>

namespace CharClient {
class CInventory;
}

// Message 71 of a slot: its inventory and equipment slot.
constexpr uint32_t EQP_SLOT_MSG_SETUP = 71;
struct EqpSlotSetup {
    CharClient::CInventory* inventory;
    uint32_t equipSlot;
};

// Message 72 of a slot: p1 the anchor point it keeps at its centre
// (EQP_SLOT_ANCHOR_NONE: none).
constexpr uint32_t EQP_SLOT_MSG_SET_ANCHOR = 72;
constexpr uint32_t EQP_SLOT_ANCHOR_NONE = 54;

enum : int32_t {
    EQP_SLOT_CHILD_BORDER = 0,
    EQP_SLOT_CHILD_MENU = 1,
    EQP_SLOT_CHILD_DYE_TRAY = 2,
    EQP_SLOT_CHILD_IMAGE = 3,
    EQP_SLOT_CHILD_LIFETIME = 4,
    EQP_SLOT_CHILD_CHARGES = 5,
    EQP_SLOT_CHILD_TOOLTIP = 6,
};

// Context menu entries: 0 unequip, 1 hide or show, 2 + i equip bag slot i.
enum : int32_t {
    EQP_SLOT_MENU_UNEQUIP = 0,
    EQP_SLOT_MENU_HIDE = 1,
    EQP_SLOT_MENU_EQUIP_FIRST = 2,
};

constexpr uint32_t EQP_SLOT_ART_LOCKED = 465110;
constexpr uint32_t EQP_SLOT_TEXT_LOCKED = 194442;
constexpr uint32_t EQP_SLOT_UNLOCK_LEVEL_DEFAULT = 7;
constexpr uint32_t EQP_SLOT_COLOR_NORMAL = 0xFFFAEBA5;
constexpr uint32_t EQP_SLOT_COLOR_ALERT = 0xFFFF0000;

int32_t EqpSlotProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// The equipment slot a slot widget shows (CHAR_EQUIP_SLOTS before its set-up).
uint32_t EqpSlotGetEquipSlot(FrameId slot);

// The slot's name text id; 0 (logged) for a slot that has no widget.
uint32_t EqpSlotNameText(uint32_t equipSlot);
// The background art of an empty slot; 0 (logged) for a slot without a widget.
uint32_t EqpSlotEmptyArt(uint32_t equipSlot);
// The background art of a filled slot; activeSet: the slot is in the active weapon set.
uint32_t EqpSlotFilledArt(uint32_t equipSlot, bool activeSet);
// The level a lockable weapon set (1, 5, 8, 10) unlocks at; 0 for other sets.
uint32_t EqpSlotUnlockLevel(uint32_t weaponSet);
// The slot belongs to a lockable set the level has not unlocked.
bool EqpSlotIsLocked(uint32_t equipSlot, uint32_t level);
// The coded tooltip text of an empty slot for a character of the level:
// the unlock notice of a locked slot, else the slot's name; null without one.
const wchar* EqpSlotTooltipText(uint32_t equipSlot, uint32_t level);

// Inspection of a slot widget: the background art it draws, the file of its
// border image (0 for none) and its lifetime text colour (0xAARRGGBB).
uint32_t EqpSlotGetBackgroundArt(FrameId slot);
uint32_t EqpSlotGetBorderArt(FrameId slot);
uint32_t EqpSlotGetLifetimeColor(FrameId slot);
uint32_t EqpSlotGetAnchorPoint(FrameId slot);
