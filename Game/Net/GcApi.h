#pragma once
// The game-client connection's account configuration data: up to 1,024
// bytes the server keeps for the account, received with the account login
// and replaced by a set-config transaction.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

constexpr uint32_t GC_CONFIG_DATA_BYTES = 1024;
// The result of a request that has not completed.
constexpr int32_t GC_NET_PENDING = -1;

// Copies the account configuration data held by the connection.
void GcApiGetConfigData(TFArray<uint8_t>* data);

// Replaces the account configuration data. Equal data while no request is
// pending: 1 without sending. A pending request: 0. Otherwise starts the
// set-config transaction with a copy, keeps the data as the held copy and
// returns 1. bytes is at most GC_CONFIG_DATA_BYTES.
int GcApiSetConfigData(uint32_t bytes, const void* data);

// The account login hands over the data received with it.
void GcApiReceiveConfigData(uint32_t bytes, const void* data);

// Until the account transactions exist, a started set-config transaction is
// handed to this hook (null: none) and stays pending until
// GcApiConfigDataRequestDone reports its result.
using GcConfigDataSendHook = void (*)(uint32_t bytes, const void* data);
void GcApiSetConfigDataSendHook(GcConfigDataSendHook hook);
void GcApiConfigDataRequestDone(int32_t result);
