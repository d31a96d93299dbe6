#pragma once
// The server messages about a character's inventory: items added, moved,
// equipped and removed, bags, slot counts, coins, weapon sets, outfits and
// the notices the inventory passes on to its observers.

#include "Core/Basics/Types.h"
#include "Services/Msg/MsgSchema.h"

namespace CharClient {

// The receive table (for the fuzz target and the tests).
const MsgRecvDef* CharGetInventoryMsgRecvTable(uint32_t* count);
// Registers the table with the game protocol once.
void CharRegisterInventoryMsgs();

}  // namespace CharClient
