#pragma once
// The conversation module's messages on the game server's channel (protocol 0, client
// side): 2 sent and 9 received, as form B schemas (word 0 the message id, then
// one field command per field) in table order.

#include "Services/Msg/MsgSchema.h"

const MsgCmdSendDef* ConvCliGetMsgSendTable(uint32_t* count);
const MsgCmdRecvDef* ConvCliGetMsgRecvTable(uint32_t* count);

// Registers the tables with the message layer; later calls do nothing. The
// module's start-up initialiser calls it.
void ConvCliRegisterMsgs();

// The player chose a response (0x004D); a conversation ended with a report
// (0x004E). Nothing is sent without a game connection.
void ConvCliSendChoose(uint32_t conversationId, uint32_t responseId);
void ConvCliSendEnded(uint32_t conversationId);
