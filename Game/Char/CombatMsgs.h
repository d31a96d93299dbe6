#pragma once
// The combat module's server messages: the three buff messages and their
// handlers, which hand the decoded fields to the combat buff context.

#include "Core/Basics/Types.h"
#include "Services/Msg/MsgSchema.h"

namespace CombatBuff {

constexpr uint16_t COMBAT_SMSG_BUFF_ACTIVATE = 0x101;
constexpr uint16_t COMBAT_SMSG_BUFF_ADD = 0x102;
constexpr uint16_t COMBAT_SMSG_BUFF_REMOVE = 0x103;

// The receive table (for the fuzz target and the tests).
const MsgRecvDef* CombatGetMsgRecvTable(uint32_t* count);
// Registers the table with the game protocol once.
void CombatRegisterMsgs();

}  // namespace CombatBuff
