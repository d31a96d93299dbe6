#pragma once
// The server messages about skills, traits and skill bars: a character's
// skill bar state, and the controlled player's skills and traits.

#include "Core/Basics/Types.h"
#include "Services/Msg/MsgSchema.h"

namespace CharClient {

// The receive table (for the fuzz target and the tests).
const MsgRecvDef* CharGetSkillMsgRecvTable(uint32_t* count);
// Registers the table with the game protocol once.
void CharRegisterSkillMsgs();

}  // namespace CharClient
