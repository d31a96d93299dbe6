#pragma once
// Host names of the game's services: a service name, an optional number and
// region, and one of the configured base domains.

#include "Core/Basics/Types.h"

// Base 0: the game's service domain; base 1: the portal's domain.
constexpr uint32_t DNS_NAME_BASE_GAME = 0;
constexpr uint32_t DNS_NAME_BASE_PORTAL = 1;
constexpr uint32_t DNS_NAME_BASES = 2;
// Base names are cut to this many bytes, terminator included.
constexpr uint32_t DNS_NAME_BASE_CHARS = 256;

// Sets a base domain from the deployment's configuration (8-bit text); both
// are empty until then.
void DnsNameSetBase(uint32_t baseIndex, const char* baseName);
const char* DnsNameGetBase(uint32_t baseIndex);

// "<service><number><region>.<base>." into buffer: the number is left out
// when 0, the region part is empty for region 1 and otherwise "." and the
// region number (at most 4 digits). A base index above 1 is a failed
// assertion.
void DnsNameFormat(uint32_t baseIndex, const wchar* serviceName, uint32_t number, uint32_t region,
                   uint32_t bufferChars, wchar* buffer);
