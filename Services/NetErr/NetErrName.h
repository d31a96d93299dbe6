#pragma once
// Names of the error codes of the network, account and game services: one
// table of {name, code} rows, sorted by code once at start-up and read-only
// afterwards, so lookups take no lock and may come from any thread.

#include "Core/Basics/Types.h"

// Code 0 is success; -1 is "Pending"; every other code is an error.
constexpr int32_t NET_SUCCESS = 0;

// Codes the network and login layers give themselves (their rows' names).
enum ENetErr : int32_t {
    NET_ERR_PENDING = -1,          // "Pending"
    NET_ERR_SHUTDOWN = 3,          // "ErrShutdown"
    NET_ERR_BAD_DATA = 4,          // "ErrBadData"
    NET_ERR_DISCONNECTED = 7,      // "ErrDisconnected"
    NET_ERR_BAD_PARAM = 10,        // "ErrBadParam"
    NET_ERR_BAD_PASSWD = 11,       // "ErrBadPasswd"
    NET_ERR_TIMEOUT = 42,          // "ErrTimeout"
    NET_ERR_INTERNAL = 48,         // "ErrInternal"
    NET_ERR_NOT_IMPLEMENTED = 51,  // "ErrNotImplemented"
};

// The name of the code's row ("ErrTimeout"), or "ErrUnknown" when no row has
// that code. The text is the table's own and lives for the process.
const wchar* NetErrGetName(int32_t code);

// Sorts the table ascending by code. Runs once, at start-up; later calls do
// nothing, and a lookup made before it runs sorts the table first.
void NetErrSortNames();
