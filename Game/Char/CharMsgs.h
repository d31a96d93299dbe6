#pragma once
// The character module's server messages: their schemas and handlers.

#include "Core/Basics/Types.h"
#include "Services/Msg/MsgSchema.h"

#include <mutex>

namespace CharClient {

// The receive table (for the fuzz target and the tests).
const MsgRecvDef* CharGetMsgRecvTable(uint32_t* count);
// Registers the table with the game protocol once.
void CharRegisterMsgs();
// Registers a further receive table with the game protocol, once per flag.
void CharRegisterRecvTable(std::once_flag* flag, const MsgRecvDef* table, uint32_t count);

}  // namespace CharClient
