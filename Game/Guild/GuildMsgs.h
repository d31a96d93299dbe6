#pragma once
// The guild's game-server messages: 16 the client sends, 16 it receives.

#include "Services/Msg/MsgSchema.h"

constexpr uint32_t GAME2CLI_GUILD_BANK_SESSION_ADD_EVENT = 0xfe;

// Registers both tables on the game protocol (once; the start-up does it).
void GuildMsgRegister();
// The receive table in registration order (for the fuzz target).
const MsgRecvDef* GuildMsgRecvTable(uint32_t* count);
