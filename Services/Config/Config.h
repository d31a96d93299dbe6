#pragma once
// Configuration files: a UTF-16 text of [sections], key = value, value lines
// in the manner of an INI file. Sections and keys are found ignoring case; a
// key may occur on several lines of a section, and each occurrence keeps its
// own values and its line number. Problems in the text are logged as Error
// lines and the rest of the text is still read.

#include "Core/Basics/Types.h"

namespace Config {
class CConfigFile;
class CConfigKey;
class CConfigOccurrence;
}  // namespace Config

constexpr uint32_t CONFIG_FILE_NAME_CHARS = 260;

// Copies and parses text (zero-terminated) and returns the new object; never
// fails. fileName (may be null) is kept for messages.
Config::CConfigFile* ConfigFileCreate(const wchar* fileName, const wchar* text);
void ConfigFileFree(Config::CConfigFile* config);
// The file name, or an empty string for a null config.
const wchar* ConfigFileGetName(const Config::CConfigFile* config);

// The first occurrence of the key and its line (0 when missing; line may be
// null); null when the config, the section or the key is missing.
const Config::CConfigOccurrence* ConfigFileFind(const Config::CConfigFile* config, const wchar* section,
                                                const wchar* key, uint32_t* line);
// The next occurrence of the same key, or null.
const Config::CConfigOccurrence* ConfigFileFindNext(const Config::CConfigOccurrence* occurrence, uint32_t* line);

// The index-th value, or the default.
const wchar* ConfigFileGetString(const Config::CConfigOccurrence* occurrence, uint32_t index,
                                 const wchar* defaultValue);
// The index-th value as a number (decimal, 0x hexadecimal, leading-0 octal);
// the default when the value is missing or empty.
uint32_t ConfigFileGetUInt(const Config::CConfigOccurrence* occurrence, uint32_t index, uint32_t defaultValue);
// The same on the key's first occurrence.
const wchar* ConfigFileGetKeyString(const Config::CConfigFile* config, const wchar* section, const wchar* key,
                                    uint32_t index, const wchar* defaultValue);
uint32_t ConfigFileGetKeyUInt(const Config::CConfigFile* config, const wchar* section, const wchar* key,
                              uint32_t index, uint32_t defaultValue);

// Walk a section's keys in order of first appearance. Each copies the key's
// name into name (bufferChars characters, zero-padded) and returns the key;
// null at the end or when the config or section is missing (the buffer is
// then left empty).
const Config::CConfigKey* ConfigFileGetFirstKey(const Config::CConfigFile* config, const wchar* section,
                                                uint32_t bufferChars, wchar* name);
const Config::CConfigKey* ConfigFileGetNextKey(const Config::CConfigKey* key, uint32_t bufferChars, wchar* name);
