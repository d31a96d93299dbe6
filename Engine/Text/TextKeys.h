#pragma once
// Keys of enciphered texts from the game server: message 533, an array of
// at most 64 {text id, key}.

#include "Core/Basics/Types.h"

constexpr uint32_t TEXT_MSG_KEYS = 533;
constexpr uint32_t TEXT_MSG_KEYS_MAX = 64;

// The handler of the unpacked message; stores every key and reports success.
int32_t TextKeysRecv(uintptr_t userWord, void* msg);
// Makes room for count more keys: 8 slots, or the power of two not below the
// keys then held.
void TextKeysReserve(uint32_t count);
// The stored key of a text, 0 when none.
uint64_t TextKeyGet(uint32_t textId);
// Slots of the key table (for tests).
uint32_t TextKeysCapacity();
