#pragma once
// The Sts library's key of a server: an address and the four words that
// name what is expected at it (product type, app index, deployment, epoch;
// 0 = any). Compared bytewise and hashed as a whole.

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/Address.h"

struct StsServerEntry {
    NetAddress address;
    uint32_t productType;
    uint32_t appIndex;
    uint32_t deployment;
    uint32_t epoch;
};
static_assert(sizeof(StsServerEntry) == 44, "StsServerEntry is 44 bytes");

// Characters of an address text that StsServerEntryParseAddress looks at.
constexpr uint32_t STS_SERVER_ENTRY_ADDRESS_CHARS = 54;

// Parses a numeric address (the text cut to 54 characters, length -1 for a
// zero-terminated text) into entry's address; an address without a port has
// port 0 (so does one written with port 9). Returns 0 when the text is no
// address; the four words are left alone.
int StsServerEntryParseAddress(StsServerEntry* entry, const wchar* text, int32_t length = -1);
// The addresses and the four words are equal.
int StsServerEntryEqual(const StsServerEntry* a, const StsServerEntry* b);
// 1 when a orders after b: by address, then product type, app index and
// deployment (signed differences), then epoch.
int StsServerEntryGreater(const StsServerEntry* a, const StsServerEntry* b);
// "addr[:port] productType appIndex deployment epoch[ extra]", cut to
// outChars (terminator included). Returns the characters written.
uint32_t StsServerEntryToText(wchar* out, uint32_t outChars, const StsServerEntry* entry, uint32_t extra = 0);
// The byte hash over all 44 bytes.
uint32_t StsServerEntryHash(const StsServerEntry* entry);
