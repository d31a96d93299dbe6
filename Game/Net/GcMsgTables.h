#pragma once
// The game-client connection's message tables: form B schemas (word 0 the
// message id, then one field command per field) of what it sends to and
// receives from the game server (protocol 0: 2 sent, 6 received) and the
// authentication server (protocol 3: 31 sent, 22 received), in table order.
// GcApiInit registers them with the message layer, once per process (the
// message layer keeps a channel's schemas for the process's life).

#include "Services/Msg/MsgSchema.h"

const MsgCmdSendDef* GcMsgGetGameSendTable(uint32_t* count);
const MsgCmdRecvDef* GcMsgGetGameRecvTable(uint32_t* count);
const MsgCmdSendDef* GcMsgGetAuthSendTable(uint32_t* count);
const MsgCmdRecvDef* GcMsgGetAuthRecvTable(uint32_t* count);

void GcMsgRegisterAuth();
void GcMsgRegisterGame();

// The portal context's game messages, registered on the game server's
// channel in the first schema form: sent 128, 130, 140 and 123 (in that
// order), received 446. Their structures are the MsgPortal* records of
// GcMsgs.h. The layer's start-up initialiser registers them once per
// process; later calls do nothing.
MsgFieldDef* const* GcMsgGetPortalSendSchemas(uint32_t* count);
const MsgRecvDef* GcMsgGetPortalRecvTable(uint32_t* count);
void GcMsgRegisterPortal();
// Message 446 belongs to the portal context: its module installs the
// handler that the message reaches (null: none, and the message is dropped).
void GcMsgSetPortalResultHandler(MsgRecvHandler handler);

// The field commands of two more schemas of the connection that its tables
// do not list.
inline constexpr uint32_t GC_MSG_FIELDS_ONE[] = {0x404};
inline constexpr uint32_t GC_MSG_FIELDS_THREE[] = {0x404, 0x804, 0x804};
