#pragma once
// Token tables of the social services' names: services, requests, messages,
// states and server types.
// Each table is built once, by the start-up initialiser of this file or by
// the first lookup before it, and freed by the exit function.

#include "Services/TokenTable/TokenTable.h"

// Messages of the gate service.
const TokenTableA* PhGetGateMsgTable();
// Portal service names.
const TokenTableA* PhGetServiceTable();
// Server types with 8-bit and with 16-bit keywords.
const TokenTableA* PhGetServerTypeTableA();
const TokenTable* PhGetServerTypeTable();
// Presence requests and states.
const TokenTableA* PhGetPresenceRequestTable();
const TokenTableA* PhGetPresenceStateTable();
// Channel requests and messages.
const TokenTableA* PhGetChannelRequestTable();
const TokenTableA* PhGetChannelMsgTable();
// Group requests.
const TokenTableA* PhGetGroupRequestTable();
