#pragma once
// Token tables of the portal client's Sts requests.
// Each table is built once, by the start-up initialiser of this file or by
// the first lookup before it, and freed by the exit function.

#include "Services/TokenTable/TokenTable.h"

// Requests of the account service.
const TokenTableA* PortalCliGetAccountRequestTable();
// "Upgrade" 1 and "WaitForAuthz" 2.
const TokenTableA* PortalCliGetAuthzRequestTable();
// Requests of the channel service.
const TokenTableA* PortalCliGetChannelRequestTable();
// Requests of the group service.
const TokenTableA* PortalCliGetGroupRequestTable();
