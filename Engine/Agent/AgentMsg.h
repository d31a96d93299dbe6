#pragma once
// The agent messages: the module's definitions on the game channel, the
// receive handler that turns server messages into queued commands, and the
// definitions the commands' Send builds records for.

#include "Services/Msg/MsgSchema.h"

namespace Agent {

constexpr uint32_t AGENT_MSG_SEND_COUNT = 16;
constexpr uint32_t AGENT_MSG_RECV_COUNT = 40;

// Registers the definitions and handlers once (start-up does it; tests and
// tools may call it again).
void AgentMsgRegister();
// The definitions by message id, null for an id the module does not use.
MsgFieldDef* AgentMsgSendSchema(uint32_t msgId);
MsgFieldDef* AgentMsgRecvSchema(uint32_t msgId);
// The registered ids in registration order.
const uint16_t* AgentMsgSendIds();
const uint16_t* AgentMsgRecvIds();
// The receive handler of every agent message.
int32_t AgentMsgRecv(uintptr_t userWord, void* msg);

}  // namespace Agent
