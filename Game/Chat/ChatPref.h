/*
 * Describes the saved chat settings twice, as packed structs for the code and as PackTypeDef
 * tables for the packfile layer. A field changed in one has to change in the other, in the same
 * place.
 */
#pragma once
// The chat settings the chat module keeps in the account preference file:
// chunk "chat", version 0.

#include "Core/Basics/Types.h"
#include "Services/Packfile/PackFilter.h"
#include "Services/Packfile/PackTypes.h"

// Packing puts channelMask at offset 1 and name at 5. With natural alignment they would move to 4
// and 8, and the size would be 16 instead of the asserted 13.
struct __attribute__((packed)) PrefPackChatTabV0 {
    uint8_t targetChannel;
    uint32_t channelMask;
    const wchar* name;
};
static_assert(sizeof(PrefPackChatTabV0) == 1 + 4 + 8, "PrefPackChatTabV0");

struct __attribute__((packed)) PrefPackChatV0 {
    uint8_t flags;
    uint8_t filterLevel;
    uint8_t textSize;
    uint8_t selected;
    PackArray<PrefPackChatTabV0> tabs;
};
// The 12 bytes are the tabs array, which follows the four single-byte fields directly.
static_assert(sizeof(PrefPackChatV0) == 4 + 12, "PrefPackChatV0");

inline constexpr uint32_t CHAT_PREF_CHUNK_ID = PackChunkId("chat");

inline constexpr PackTypeDef PACK_TYPE_PREF_PACK_CHAT_TAB_V0[] = {
    {PACK_DEF_BYTE, "targetChannel", nullptr, 0, nullptr},
    {PACK_DEF_DWORD, "channelMask", nullptr, 0, nullptr},
    {PACK_DEF_WSTRING, "name", nullptr, 0, nullptr},
    {PACK_DEF_END, "PrefPackChatTabV0", nullptr, 9, nullptr},
};

// The tabs row points at the tab table, which is why that one is defined first.
inline constexpr PackTypeDef PACK_TYPE_PREF_PACK_CHAT_V0[] = {
    {PACK_DEF_BYTE, "flags", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "filterLevel", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "textSize", nullptr, 0, nullptr},
    {PACK_DEF_BYTE, "selected", nullptr, 0, nullptr},
    {PACK_DEF_ARRAY, "tabs", PACK_TYPE_PREF_PACK_CHAT_TAB_V0, 0, nullptr},
    {PACK_DEF_END, "PrefPackChatV0", nullptr, 12, nullptr},
};

// The chunk's versions, for the account file's filter rows.
inline constexpr PackFilterVersion CHAT_PREF_VERSIONS[] = {
    {PACK_TYPE_PREF_PACK_CHAT_V0, nullptr, 0},
};
