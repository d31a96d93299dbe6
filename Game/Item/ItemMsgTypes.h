/*
 * Gives the fixed memory layouts that item messages are copied into before a handler reads them.
 * Packing to one byte removes padding, so member order and width must agree exactly with the field
 * tables that describe each message. Creation messages all begin with id, item, definition and
 * flags, and then add what the kind needs; reports name an item and one changed value.
 */
#pragma once
// The item messages of the game server as the message layer decodes them:
// packed, the 16-bit id first; the colours field is a pointer to four 16-bit
// values.

#include "Core/Basics/Types.h"

namespace ItemClient {

#pragma pack(push, 1)
// Serves messages that carry nothing beyond the item, such as destroy and the mini deck report.
struct MsgItemId {
    uint16_t msgId;
    uint32_t itemId;
};
struct MsgItemAnimationIndex {
    uint16_t msgId;
    uint32_t itemId;
    uint8_t animationIndex;
};
// The colour is 16 bits wide here but 8 bits in MsgItemCreateBag; each matches its own field
// table, so the two must not be unified.
struct MsgItemBagColor {
    uint16_t msgId;
    uint32_t itemId;
    uint16_t bagColor;
};
// Copying this struct copies the pointer only. The four values stay in the received data and must
// be read before that goes away.
struct MsgItemColors {
    uint16_t msgId;
    uint32_t itemId;
    const uint16_t* colors;
};
struct MsgItemFlags {
    uint16_t msgId;
    uint32_t itemId;
    uint8_t flags;
};
// The one message keyed by agent instead of item, so it cannot go through the handlers that look
// up itemId.
struct MsgItemAgentData {
    uint16_t msgId;
    uint32_t agentId;
    uint8_t data[16];
};
struct MsgItemQuantity {
    uint16_t msgId;
    uint32_t itemId;
    uint32_t quantity;
};
struct MsgItemTimer {
    uint16_t msgId;
    uint32_t itemId;
    uint32_t delayMs;
};
// Also used to create a mini deck, whose slots are filled by later messages.
struct MsgItemCreatePlain {
    uint16_t msgId;
    uint32_t itemId;
    uint32_t defId;
    uint8_t flags;
};
struct MsgItemCreateArmor {
    uint16_t msgId;
    uint32_t itemId;
    uint32_t defId;
    uint8_t flags;
    uint32_t artDefId;
    const uint16_t* colors;
    uint32_t suffixDefId;
};
struct MsgItemCreateBack {
    uint16_t msgId;
    uint32_t itemId;
    uint32_t defId;
    uint8_t flags;
    uint32_t artDefId;
    uint32_t suffixDefId;
};
struct MsgItemCreateBag {
    uint16_t msgId;
    uint32_t itemId;
    uint32_t defId;
    uint8_t flags;
    uint8_t bagColor;
};
struct MsgItemCreateGathering {
    uint16_t msgId;
    uint32_t itemId;
    uint32_t defId;
    uint8_t flags;
    uint8_t animationIndex;
    uint8_t uses;
};
// Used for both minipets and orders; which kind defId refers to depends on the message id.
struct MsgItemMiniSlot {
    uint16_t msgId;
    uint32_t itemId;
    uint8_t slot;
    uint16_t defId;
};
struct MsgItemCreateStackable {
    uint16_t msgId;
    uint32_t itemId;
    uint32_t defId;
    uint8_t flags;
    uint32_t quantity;
};
struct MsgItemCreateTrinket {
    uint16_t msgId;
    uint32_t itemId;
    uint32_t defId;
    uint8_t flags;
    uint32_t suffixDefId;
};
struct MsgItemCreateTool {
    uint16_t msgId;
    uint32_t itemId;
    uint32_t defId;
    uint8_t flags;
    uint8_t uses;
};
struct MsgItemCreateWeapon {
    uint16_t msgId;
    uint32_t itemId;
    uint32_t defId;
    uint8_t flags;
    uint32_t artDefId;
    uint32_t suffixDefId;
    uint8_t animationIndex;
    uint32_t team;
};
struct MsgItemTeam {
    uint16_t msgId;
    uint32_t itemId;
    uint32_t team;
};
// Shared by transmute, where defId is the appearance, and upgrade, where it is the suffix.
struct MsgItemDefId {
    uint16_t msgId;
    uint32_t itemId;
    uint32_t defId;
};
struct MsgItemUses {
    uint16_t msgId;
    uint32_t itemId;
    uint8_t uses;
};
#pragma pack(pop)

// Checks the packing: 2 + 4 + 4 + 1 = 11, where default alignment would give 16. The checked
// structs hold no pointer, so their sizes do not depend on the platform.
static_assert(sizeof(MsgItemCreatePlain) == 11);
static_assert(sizeof(MsgItemCreateWeapon) == 24);
static_assert(sizeof(MsgItemAgentData) == 22);

}  // namespace ItemClient
