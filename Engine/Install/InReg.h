#pragma once
// The installer's registry access over the settings store: a key is a root
// and a key path; values are texts, a number is kept as its decimal text.
// The store holds values only, so every key path opens.

#include "Core/Basics/Types.h"
#include "Kits/Registry/Registry.h"

struct InRegKey;

// The access the installer asks for (KEY_ALL_ACCESS).
constexpr uint32_t INREG_ACCESS_ALL = 0xF003F;
// Access rights are not kept (the store's files are the user's own).
InRegKey* InRegCreateKey(uint32_t root, const wchar* keyPath, uint32_t access);
InRegKey* InRegOpenKey(uint32_t root, const wchar* keyPath, uint32_t access);
// Removes the key's values and those of the keys below it.
void InRegDeleteKey(uint32_t root, const wchar* keyPath);
// Null is ignored.
void InRegCloseKey(InRegKey* key);
// Always terminated; empty on error. 0, or the error (2: no such value).
uint32_t InRegReadString(InRegKey* key, const wchar* valueName, uint32_t chars, wchar* buffer);
// 1 when the value holds a decimal number of 32 bits; else 0 and number 0.
uint32_t InRegReadUnsigned(InRegKey* key, const wchar* valueName, uint32_t* number);
// 1 when stored.
uint32_t InRegWriteString(InRegKey* key, const wchar* valueName, const wchar* text);
uint32_t InRegWriteUnsigned(InRegKey* key, const wchar* valueName, uint32_t number);
