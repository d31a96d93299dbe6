#pragma once
// The server messages about players: their records, the controlled
// player's account state and their long-running progress (quests, tasks,
// achievements, collections, progress records, rewards and surveys).

#include "Core/Basics/Types.h"
#include "Services/Msg/MsgSchema.h"

namespace CharClient {

// The receive table (for the fuzz target and the tests).
const MsgRecvDef* CharGetPlayerMsgRecvTable(uint32_t* count);
// Registers the table with the game protocol once.
void CharRegisterPlayerMsgs();

}  // namespace CharClient
