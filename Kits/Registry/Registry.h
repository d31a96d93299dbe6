#pragma once
// The settings store in place of the system registry: one small key-value
// file per root in "VlmDemo" under the user's config folder
// ($XDG_CONFIG_HOME, else $HOME/.config): "Registry-User.txt" and
// "Registry-Machine.txt". Each line is "<key path>\<value name>=<value>" in
// UTF-8; key paths and value names compare without regard to ASCII case.
// Files are written whole through a temporary file, readable by the user only.

#include "Core/Basics/Types.h"

enum ERegistryRoot : uint32_t {
    REGISTRY_ROOT_USER = 0,
    REGISTRY_ROOT_MACHINE = 1,
};

// 1 and the value (cut to chars) when the key holds a value of that name;
// else 0 and an empty buffer.
uint32_t RegistryReadString(uint32_t root, const wchar* keyPath, const wchar* valueName, uint32_t chars,
                            wchar* buffer);
// 1 when the value was stored. Names holding '=' or a line break, values
// holding a line break, and an empty value name are refused.
uint32_t RegistryWriteString(uint32_t root, const wchar* keyPath, const wchar* valueName, const wchar* value);
// Removes every value of the key and of the keys below it; 1 when none is
// left (also when there was none).
uint32_t RegistryDeleteKey(uint32_t root, const wchar* keyPath);
