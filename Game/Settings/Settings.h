#pragma once
// The deployment's settings: the values a deployment chooses (the crash
// report's mail endpoint, the network diagnostic's hosts and ports, the
// message connection's key parameters, the demo password, the service host
// names' base domains, the art root's default, the file client's id, the
// key that signs downloaded programs), read at start-up from one
// settings file and handed to the modules that own them.
//
// The file is a configuration file of [sections] and key = value lines
// (Services/Config): each section is named for the module that owns its
// settings ([Services.CrashDialog]), each key for the parameter of that
// module's setter. Its bytes become text as every configuration file's do:
// UTF-16 or UTF-8 by their byte-order mark, otherwise 8-bit text without the
// bytes from 0x80 up. Binary values are Base64.
//
// Two files are read: the system-wide one, beside the program or else in
// the first folder of $XDG_CONFIG_DIRS (/etc/xdg by default) that has one,
// under VlmDemo/, and the user's, in the user's settings folder
// (ExeGetUserConfigFolder). A key in the user's file overrides the same key
// in the system's. Nothing is built in for a host or a secret: a feature
// whose settings are missing says so once in the log (and, where it has
// one, in what it shows the user). A file that cannot be parsed is logged
// with its line and the settings that could be read are taken.
//
// Secrets (the demo password) are only taken from a file that neither its
// group nor others may read, and go straight into their module's sealed
// memory; the text read is wiped.

#include "Core/Basics/Types.h"

constexpr const wchar* SETTINGS_FILE_NAME = u"Settings.ini";
// A larger file is not read.
constexpr uint32_t SETTINGS_MAX_FILE_BYTES = 1u << 20;

// Reads both files and hands every setting to its module. A file that does
// not exist is no error.
void SettingsLoad();
// The same with the two files given (either may be null).
void SettingsLoadFiles(const wchar* systemPath, const wchar* userPath);

// The user's file beside the settings where the file client keeps the port
// that last reached a file server ("ClientPort" in section "File"); empty
// when the user has no settings folder.
constexpr const wchar* SETTINGS_CLIENT_PORT_FILE_NAME = u"FileClient.ini";
void SettingsGetClientPortPath(wchar* dst, uint32_t dstChars);

// The files SettingsLoad reads; dst is empty when there is none.
void SettingsGetSystemPath(wchar* dst, uint32_t dstChars);
void SettingsGetUserPath(wchar* dst, uint32_t dstChars);

// Every key the reader knows, in the order the shipped example lists them.
struct SettingsKey {
    const char* section;
    const char* key;
};
uint32_t SettingsGetKeyCount();
const SettingsKey& SettingsGetKey(uint32_t index);
