#pragma once
// What the install folder tests share: the installer's texts and conversions.

#include "Core/Basics/Str.h"
#include "Engine/Install/InFolder.h"
#include "Engine/Install/InStr.h"

#include <cstdint>
#include <string>
#include <sys/statvfs.h>

namespace InstallTest {

inline const char* const TEXTS[INSTALL_STRING_COUNT] = {
    "Velgrimmar",
    "&Location",
    "&Folders",
    "Select installation folder",
    "Invalid folder name",
    "Error: unable to create folder.",
    "OK",
    "Cancel",
    "Velgrimmar",
    "Web",
    "Support",
    "http://web",
    "http://support",
    "Not enough disk space: %u MB needed, %u MB available.",
    "Uninstall Successful",
};

inline std::u16string Widen(const std::string& text) {
    wchar buffer[1024];
    StrUtf8ToUtf16(buffer, text.c_str(), 1024);
    return buffer;
}

inline std::string Narrow(const wchar* text) {
    char buffer[1024];
    StrUtf16ToUtf8(buffer, text, 1024);
    return buffer;
}

inline std::string Narrow(const std::u16string& text) {
    return Narrow(text.c_str());
}

// Whether the file system of path has room for the game.
inline bool HasRoomForGame(const std::string& path) {
    struct statvfs info;
    return statvfs(path.c_str(), &info) == 0 &&
           static_cast<uint64_t>(info.f_bavail) * info.f_frsize >= INFOLDER_REQUIRED_MILLIONS * 1000000ull;
}

}  // namespace InstallTest
