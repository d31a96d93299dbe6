#pragma once
// The mission module's messages on the game server's channel (protocol 0, client
// side): 17 sent and 32 received, as form B schemas (word 0 the message id, then
// one field command per field) in table order.

#include "Services/Msg/MsgSchema.h"

const MsgCmdSendDef* MissionCliGetMsgSendTable(uint32_t* count);
const MsgCmdRecvDef* MissionCliGetMsgRecvTable(uint32_t* count);

// Registers the tables with the message layer; later calls do nothing. The
// module's start-up registration does the same; tests call it.
void MissionCliRegisterMsgs();
