#pragma once
// IoAddress: address text, ports and asynchronous host-name lookups for the
// network clients.

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Address.h"

// Text formats of IoAddressToString.
constexpr uint32_t IO_ADDRESS_FORMAT_ADDRESS = 0;
constexpr uint32_t IO_ADDRESS_FORMAT_WITH_PORT = 1;

// Called once per lookup with the caller's text and the addresses found
// (count 0 when the lookup failed or was cancelled). The addresses are valid
// only during the call.
using IoAddressLookupCallback = void (*)(void* userData, const wchar* hostText, uint32_t addressCount,
                                         const NetAddress* addresses);

// Format 0 without the port, 1 with it; returns the characters written.
uint32_t IoAddressToString(const NetAddress* address, wchar* buffer, uint32_t chars, uint32_t format);
// A numeric address text; 1 on success, else 0 and an empty address.
int IoAddressParse(NetAddress* address, const wchar* text, uint16_t defaultPort);
// Host byte order; 0 for an address that is neither IPv4 nor IPv6.
uint16_t IoAddressGetPort(const NetAddress* address);
void IoAddressSetPort(NetAddress* address, uint16_t port);

// Starts a lookup of hostText (a host name with an optional ":port", or a
// numeric address). A numeric address completes inside this call and writes
// 0 to lookupId; otherwise lookupId (may be null) receives a nonzero id and
// the callback runs later on a platform thread.
void IoAddressLookupStart(uint32_t* lookupId, IoAddressLookupCallback callback, const wchar* hostText,
                          uint16_t defaultPort, void* userData);
// Cancels the pending lookups of callback with that id (all of them for id
// 0); each then completes with no address.
void IoAddressLookupCancel(IoAddressLookupCallback callback, uint32_t lookupId);
