// The process environment over /proc, the C library and getrandom. The OS
// speaks UTF-8; the program's text is UTF-16.

#include "Core/Platform/Common/Env.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Log.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace {

constexpr uint32_t ENV_PATH_CHARS = PATH_MAX;

// UTF-8 to UTF-16; returns the length, or -1 when it does not fit (the
// buffer then holds an empty string). Bad bytes become U+FFFD.
int32_t EnvWiden(const char* src, uint32_t dstChars, wchar* dst) {
    if (!dstChars)
        return -1;
    uint32_t out = 0;
    const auto* s = reinterpret_cast<const unsigned char*>(src);
    while (*s) {
        uint32_t cp;
        uint32_t extra;
        if (*s < 0x80) {
            cp = *s;
            extra = 0;
        } else if ((*s & 0xE0) == 0xC0) {
            cp = *s & 0x1F;
            extra = 1;
        } else if ((*s & 0xF0) == 0xE0) {
            cp = *s & 0x0F;
            extra = 2;
        } else if ((*s & 0xF8) == 0xF0) {
            cp = *s & 0x07;
            extra = 3;
        } else {
            cp = 0xFFFD;
            extra = 0;
        }
        ++s;
        for (uint32_t i = 0; i < extra; ++i, ++s) {
            if ((*s & 0xC0) != 0x80) {
                cp = 0xFFFD;
                break;
            }
            cp = (cp << 6) | (*s & 0x3F);
        }
        const uint32_t units = cp >= 0x10000 && cp <= 0x10FFFF ? 2 : 1;
        if (out + units >= dstChars) {
            dst[0] = 0;
            return -1;
        }
        if (units == 2) {
            cp -= 0x10000;
            dst[out++] = static_cast<wchar>(0xD800 + (cp >> 10));
            dst[out++] = static_cast<wchar>(0xDC00 + (cp & 0x3FF));
        } else {
            dst[out++] = static_cast<wchar>(cp > 0x10FFFF ? 0xFFFD : cp);
        }
    }
    dst[out] = 0;
    return static_cast<int32_t>(out);
}

// The UTF-16 length of a UTF-8 text.
uint32_t EnvWideLength(const char* src) {
    uint32_t units = 0;
    for (const auto* s = reinterpret_cast<const unsigned char*>(src); *s; ++s) {
        if ((*s & 0xC0) == 0x80)
            continue;
        units += (*s & 0xF8) == 0xF0 ? 2 : 1;
    }
    return units;
}

// UTF-16 to UTF-8; false when it does not fit.
bool EnvNarrow(const wchar* src, uint32_t dstBytes, char* dst) {
    uint32_t out = 0;
    for (; *src; ++src) {
        uint32_t cp = *src;
        if (cp >= 0xD800 && cp < 0xDC00 && src[1] >= 0xDC00 && src[1] < 0xE000) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (src[1] - 0xDC00);
            ++src;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;
        }
        unsigned char bytes[4];
        uint32_t count;
        if (cp < 0x80) {
            bytes[0] = static_cast<unsigned char>(cp);
            count = 1;
        } else if (cp < 0x800) {
            bytes[0] = static_cast<unsigned char>(0xC0 | (cp >> 6));
            bytes[1] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            count = 2;
        } else if (cp < 0x10000) {
            bytes[0] = static_cast<unsigned char>(0xE0 | (cp >> 12));
            bytes[1] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            bytes[2] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            count = 3;
        } else {
            bytes[0] = static_cast<unsigned char>(0xF0 | (cp >> 18));
            bytes[1] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
            bytes[2] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            bytes[3] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
            count = 4;
        }
        if (out + count >= dstBytes)
            return false;
        for (uint32_t i = 0; i < count; ++i)
            dst[out++] = static_cast<char>(bytes[i]);
    }
    if (out >= dstBytes)
        return false;
    dst[out] = 0;
    return true;
}

void EnvClear(uint32_t bufferChars, wchar* buffer) {
    if (bufferChars && buffer)
        buffer[0] = 0;
}

}  // namespace

uint32_t ExeGetModulePath(uint32_t bufferChars, wchar* buffer) {
    char path[ENV_PATH_CHARS];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0) {
        EnvClear(bufferChars, buffer);
        return 0;
    }
    path[length] = 0;
    const int32_t written = EnvWiden(path, bufferChars, buffer);
    return written < 0 ? 0 : static_cast<uint32_t>(written);
}

uint32_t EnvGetVariable(const wchar* name, uint32_t bufferChars, wchar* buffer) {
    char narrowName[1024];
    const char* value = name && EnvNarrow(name, sizeof(narrowName), narrowName) ? getenv(narrowName) : nullptr;
    if (!value || !*value) {
        EnvClear(bufferChars, buffer);
        return 0;
    }
    const int32_t written = EnvWiden(value, bufferChars, buffer);
    if (written < 0) {
        EnvClear(bufferChars, buffer);
        return EnvWideLength(value) + 1;
    }
    return static_cast<uint32_t>(written);
}

int EnvGetUserName(uint32_t bufferChars, wchar* buffer) {
    char storage[4096];
    passwd entry;
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, storage, sizeof(storage), &found) != 0 || !found || !found->pw_name ||
        EnvWiden(found->pw_name, bufferChars, buffer) <= 0) {
        EnvClear(bufferChars, buffer);
        return 0;
    }
    return 1;
}

int EnvGetComputerName(uint32_t bufferChars, wchar* buffer) {
    char host[256];
    if (gethostname(host, sizeof(host)) != 0) {
        EnvClear(bufferChars, buffer);
        return 0;
    }
    host[sizeof(host) - 1] = 0;
    // The short name, as NetBIOS has it.
    if (char* dot = strchr(host, '.'))
        *dot = 0;
    if (EnvWiden(host, bufferChars, buffer) <= 0) {
        EnvClear(bufferChars, buffer);
        return 0;
    }
    return 1;
}

void EnvGetCurrentDirectory(uint32_t bufferChars, wchar* buffer) {
    char path[ENV_PATH_CHARS];
    if (!getcwd(path, sizeof(path)) || EnvWiden(path, bufferChars, buffer) < 0) {
        const int code = errno;
        LogPrintf(LOG_ERROR, "GetCurrentDirectory() failed %#x", code);
        EnvClear(bufferChars, buffer);
    }
}

int EnvSetCurrentDirectory(const wchar* path) {
    char narrow[ENV_PATH_CHARS];
    if (!path || !EnvNarrow(path, sizeof(narrow), narrow))
        return 0;
    return chdir(narrow) == 0 ? 1 : 0;
}

void PathGetTempFolder(uint32_t chars, wchar* dest) {
    ASSERT(dest);
    ASSERT(chars);
    const char* folder = getenv("TMPDIR");
    char path[ENV_PATH_CHARS];
    bool ok = false;
    if (folder && *folder) {
        const size_t length = strlen(folder);
        if (length + 2 <= sizeof(path)) {
            memcpy(path, folder, length);
            path[length] = 0;
            if (path[length - 1] != '/') {
                path[length] = '/';
                path[length + 1] = 0;
            }
            ok = EnvWiden(path, chars, dest) > 0;
        }
    }
    if (!ok && EnvWiden("/tmp/", chars, dest) < 0) {
        // Not even the fallback fits: as much of it as does.
        const char* fallback = "/tmp/";
        uint32_t i = 0;
        for (; i + 1 < chars && fallback[i]; ++i)
            dest[i] = static_cast<wchar>(fallback[i]);
        dest[i] = 0;
    }
}

int PathGetFullPathFrom(const wchar* name, uint32_t bufferChars, wchar* buffer, const wchar* directory) {
    char saved[ENV_PATH_CHARS];
    if (!getcwd(saved, sizeof(saved))) {
        const int code = errno;
        LogPrintf(LOG_ERROR, "GetCurrentDirectory() failed %#x", code);
        saved[0] = 0;
    }
    if (!EnvSetCurrentDirectory(directory)) {
        EnvClear(bufferChars, buffer);
        return 0;
    }
    const int result = PathGetFullPath(name, bufferChars, buffer) ? 1 : 0;
    if (saved[0] && chdir(saved) != 0) {
        const int code = errno;
        LogPrintf(LOG_ERROR, "SetCurrentDirectory() failed %#x", code);
    }
    return result;
}

int EnvIsVistaOrLater() {
    return 1;
}

bool EnvRandomFill(void* buffer, uint32_t bytes) {
    uint8_t* out = static_cast<uint8_t*>(buffer);
    uint32_t done = 0;
    while (done < bytes) {
        const ssize_t got = getrandom(out + done, bytes - done, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            memset(buffer, 0, bytes);
            return false;
        }
        done += static_cast<uint32_t>(got);
    }
    return true;
}

bool SysRandomBytes(uint32_t length, void* buffer) {
    std::vector<uint8_t> random(length);
    if (!EnvRandomFill(random.data(), length)) {
        LogPrintf(LOG_ERROR, "%s", "SysRandomBytes: the system gave no random bytes");
        return false;
    }
    uint8_t* out = static_cast<uint8_t*>(buffer);
    for (uint32_t i = 0; i < length; ++i)
        out[i] ^= random[i];
    std::fill(random.begin(), random.end(), uint8_t{0});
    return true;
}

int GuidCreate(Guid* guid) {
    if (!guid)
        return 0;
    uint8_t bytes[16];
    if (!EnvRandomFill(bytes, sizeof(bytes))) {
        memset(guid, 0, sizeof(*guid));
        return 0;
    }
    // Version 4 in the top nibble of data3, variant 10 in the top bits of data4[0].
    memcpy(guid, bytes, sizeof(bytes));
    guid->data3 = static_cast<uint16_t>((guid->data3 & 0x0FFF) | 0x4000);
    guid->data4[0] = static_cast<uint8_t>((guid->data4[0] & 0x3F) | 0x80);
    return 1;
}
