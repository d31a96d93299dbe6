#pragma once
// The vendor module's messages on the game server's channel (protocol 0, client
// side): 5 sent and 12 received, as form B schemas (word 0 the message id, then
// one field command per field) in table order.

#include "Services/Msg/MsgSchema.h"

const MsgCmdSendDef* VendorCliGetMsgSendTable(uint32_t* count);
const MsgCmdRecvDef* VendorCliGetMsgRecvTable(uint32_t* count);

// The handler of every received message, and the structure bytes of the
// messages without strings (32-bit slots).
int32_t VendorCliRecvMsg(const void* msg, void* userData);
uint32_t VendorCliRecvBytes(uint32_t msgId);

// Registers the tables with the message layer; later calls do nothing. The
// module's start-up registration does the same; tests call it.
void VendorCliRegisterMsgs();
