/*
 * Replaces the program's file on disk and restarts it. PatchWriteAndLaunch checks a new image,
 * takes the lock, writes the image under a temporary name and starts it. The started process calls
 * PatchStartup, which tells from its own file name that it is a temporary copy, copies itself to
 * the base name and starts that. A successful start leaves the lock held, so the next process
 * waits in PatchStartup until this one ends or unlocks. The settings are process-wide statics and
 * must be set before the calls that read them.
 */
#include "Engine/Patch/Patch.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/CmdLine.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Thread.h"
#include "Services/Launch/Launch.h"
#include "Services/SingleInstance/SingleInstance.h"

#include <sodium.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t PATH_CHARS = 260;

// The open lock file while this process holds the lock, otherwise -1.
int s_lockFd = -1;
uint32_t s_programId = 104;
// Meaningful only while s_hasKey is true.
uint8_t s_key[PATCH_PUBLIC_KEY_BYTES];
bool s_hasKey = false;
std::u16string s_programPath;
std::u16string s_arguments;
// Tells an empty text that was set, which passes nothing on, from no text set, which passes on
// this process's own arguments.
bool s_argumentsSet = false;
std::string s_lockFolder;

std::string Narrow(const std::u16string& text) {
    return PatchPathToUtf8(text.c_str());
}

std::u16string Widen(const char* text) {
    return PatchPathFromUtf8(text);
}

std::u16string ProgramPath() {
    if (!s_programPath.empty())
        return s_programPath;
    char path[4096];
    // readlink adds no terminator, so one byte is kept free for the zero written below.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return u"";
    path[length] = 0;
    return Widen(path);
}

// The name's suffix that makes it a temporary copy: ".tmp" or ".NNN".
size_t TemporarySuffix(const std::u16string& path) {
    const size_t dot = path.rfind(u'.');
    const size_t slash = path.rfind(u'/');
    // The dot must belong to the file name, not to a folder, and start exactly four characters: in
    // "/x/VlmDemo.tmp" the dot is at 10 and the size is 14.
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash) || path.size() - dot != 4)
        return std::u16string::npos;
    const std::u16string ext = path.substr(dot);
    if (ext == u".tmp")
        return dot;
    for (size_t i = 1; i < 4; ++i) {
        if (ext[i] < u'0' || ext[i] > u'9')
            return std::u16string::npos;
    }
    return dot;
}

// New temporary names are built on this result, so suffixes do not pile up: "VlmDemo.tmp" and
// "VlmDemo.042" both give "VlmDemo".
std::u16string Base(const std::u16string& path) {
    const size_t dot = TemporarySuffix(path);
    return dot == std::u16string::npos ? path : path.substr(0, dot);
}

// Numbers up to 999 keep the three digits that TemporarySuffix recognises: 7 gives ".007".
std::u16string Numbered(const std::u16string& base, uint32_t number) {
    char ext[8];
    snprintf(ext, sizeof(ext), ".%03u", number);
    return base + Widen(ext);
}

std::u16string Arguments() {
    if (s_argumentsSet)
        return s_arguments;
    const wchar* line = CmdLineGet();
    if (!line)
        return u"";
    // Skips the program name, quoted or not, and keeps the space after it: "/a b/prog" in quotes
    // followed by -x gives " -x". PatchLaunch relies on that leading space.
    const wchar* p = line;
    if (*p == u'"') {
        ++p;
        while (*p && *p != u'"')
            ++p;
        if (*p)
            ++p;
    }
    while (*p && *p != u' ')
        ++p;
    return std::u16string(p);
}

// Returns a descriptor, or -1 with errno set. Only ETXTBSY, the error for writing to a running
// program's file, is retried: first by one move aside, which needs no wait time, then by sleeping
// until waitMs is used up.
int OpenFile(const std::string& path, bool write, uint32_t waitMs) {
    bool movedAside = false;
    for (;;) {
        const int fd = write ? open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0755)
                             : open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0)
            return fd;
        const int error = errno;
        if (write && !movedAside && error == ETXTBSY) {
            // A running copy: moved aside to the first free numbered name.
            movedAside = true;
            const std::u16string base = Base(Widen(path.c_str()));
            for (uint32_t i = 0; i < PATCH_STALE_NAMES; ++i) {
                const std::string aside = Narrow(Numbered(base, i));
                if (aside == path)
                    continue;
                // Unlinking frees the number when an older copy has it; a process still running
                // from that file keeps its data. Where the rename fails, for example because a
                // folder has the name, the next number is tried.
                unlink(aside.c_str());
                if (!rename(path.c_str(), aside.c_str()))
                    break;
            }
            // The path is now free, so the next open creates a new file and leaves the running one
            // untouched.
            continue;
        }
        if (error != ETXTBSY || !waitMs) {
            errno = error;
            return -1;
        }
        // Sleeps in slices of at most 50 ms: a wait of 120 becomes 50, 50 and 20, with a new open
        // after each.
        const uint32_t sleep = waitMs < 50 ? waitMs : 50;
        ThreadSleep(sleep);
        waitMs -= sleep;
    }
}

}  // namespace

std::string PatchPathToUtf8(const wchar* path) {
    std::string out(StrUtf8Bytes(path) + 1, '\0');
    StrUtf16ToUtf8(out.data(), path, static_cast<uint32_t>(out.size()));
    // The buffer was sized with room for the terminator; the cut makes size() match the text, so
    // that suffixes can be appended.
    out.resize(strlen(out.c_str()));
    return out;
}

std::u16string PatchPathFromUtf8(const char* path) {
    // UTF-16 never needs more units than UTF-8 needs bytes, so the byte count plus a terminator is
    // enough.
    std::u16string out(strlen(path) + 1, u'\0');
    StrUtf8ToUtf16(out.data(), path, static_cast<uint32_t>(out.size()));
    out.resize(StrLen(out.c_str()));
    return out;
}

void PatchSetProgramId(uint32_t programId) {
    s_programId = programId;
}

bool PatchSetPublicKeyHex(const char* hex) {
    // Cleared first, so a rejected key also drops the one set before.
    s_hasKey = false;
    if (!hex || strlen(hex) != 2 * PATCH_PUBLIC_KEY_BYTES)
        return false;
    size_t bytes = 0;
    if (sodium_hex2bin(s_key, sizeof(s_key), hex, strlen(hex), nullptr, &bytes, nullptr) ||
        bytes != PATCH_PUBLIC_KEY_BYTES)
        return false;
    s_hasKey = true;
    return true;
}

bool PatchHasPublicKey() {
    return s_hasKey;
}

bool PatchVerifyImage(const void* data, uint32_t size, const void* signature, uint32_t signatureBytes) {
    if (!s_hasKey) {
        LogPrintf(LOG_ERROR, "Patch: no signing key is configured; the program image is not used");
        return false;
    }
    // The order matters: the length is checked before the verification reads the signature's 64
    // bytes. sodium_init returns 1 when it has already run, so only a negative result is a
    // failure.
    if (!signature || signatureBytes != PATCH_SIGNATURE_BYTES || sodium_init() < 0 ||
        crypto_sign_verify_detached(static_cast<const uint8_t*>(signature), static_cast<const uint8_t*>(data), size,
                                    s_key) != 0) {
        LogPrintf(LOG_ERROR, "Patch: the program image (%u bytes) has no valid signature; it is not used", size);
        return false;
    }
    return true;
}

void PatchSetProgramPath(const wchar* path) {
    s_programPath = path ? path : u"";
}

void PatchSetArguments(const wchar* arguments) {
    s_argumentsSet = arguments != nullptr;
    s_arguments = arguments ? arguments : u"";
}

void PatchSetLockFolder(const char* folder) {
    s_lockFolder = folder ? folder : "";
}

bool PatchIsTemporaryName(const wchar* path) {
    return TemporarySuffix(path) != std::u16string::npos;
}

void PatchLock() {
    // The lock does not count: a second call does nothing, and one PatchUnlock releases it.
    if (s_lockFd >= 0)
        return;
    std::string folder = s_lockFolder;
    if (folder.empty()) {
        char buffer[PATH_CHARS];
        if (InstanceGetPrivateFolder(buffer, sizeof(buffer)))
            folder = buffer;
    }
    char name[PATH_CHARS];
    snprintf(name, sizeof(name), "%s/HB-Mutex-OsPatch-%u", folder.c_str(), s_programId);
    // A flock lock lives as long as any copy of its descriptor. O_CLOEXEC keeps the started
    // program from inheriting this one, which would hold the lock on after this process ends.
    s_lockFd = folder.empty() ? -1 : open(name, O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (s_lockFd < 0) {
        LogPrintf(LOG_ERROR, "CreateMutex() failed with error %u", static_cast<uint32_t>(errno));
        return;
    }
    // The kernel frees a dead holder's lock.
    while (flock(s_lockFd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

void PatchLockWrapper() {
    PatchLock();
}

void PatchUnlock() {
    if (s_lockFd < 0)
        return;
    flock(s_lockFd, LOCK_UN);
    close(s_lockFd);
    s_lockFd = -1;
}

// Returns 1 when the caller is to run on as the program, and 0 when this temporary copy has
// started the real one. A temporary copy that fails to read, write or launch also unlocks and
// returns 1.
uint32_t PatchStartup() {
    PatchLock();
    const std::u16string path = ProgramPath();
    if (!PatchIsTemporaryName(path.c_str())) {
        const std::u16string base = Base(path);
        // Leaves an empty ".tmp", creating it if needed. If that file is still running, OpenFile
        // moves it to a numbered name, which the loop below can then delete.
        PatchWriteFile((base + u".tmp").c_str(), "", 0, 0);
        for (uint32_t i = 0; i < PATCH_STALE_NAMES; ++i) {
            // Numbers are handed out from 000 upwards, so the first one that cannot be deleted
            // ends the search.
            if (unlink(Narrow(Numbered(base, i)).c_str()) != 0)
                break;
        }
    } else {
        const std::u16string target = Base(path);
        std::vector<uint8_t> image;
        if (PatchReadFile(path.c_str(), &image) &&
            PatchWriteFile(target.c_str(), image.data(), static_cast<uint32_t>(image.size()), PATCH_WRITE_WAIT_MS) &&
            PatchLaunch(target.c_str(), 0))
            return 0;  // the lock stays held until this process ends
    }
    PatchUnlock();
    return 1;
}

uint32_t PatchWriteAndLaunch(const void* data, uint32_t size, const wchar* path, uint32_t extra,
                             const void* signature, uint32_t signatureBytes) {
    // Checked before the lock is taken and before a file is touched, so a rejected image leaves no
    // trace but the log.
    if (size && !PatchVerifyImage(data, size, signature, signatureBytes))
        return 0;
    PatchLock();
    std::u16string target = path ? path : u"";
    // A path that does not exist falls back to this program's own.
    if (target.empty() || access(Narrow(target).c_str(), F_OK) != 0)
        target = ProgramPath();
    if (size) {
        const std::u16string base = Base(target);
        std::u16string name = base + u".tmp";
        uint32_t tries = 0;
        // Tries ".tmp", then ".000" to ".999": at most 1001 writes, each without waiting, since
        // another name is quicker than a busy one.
        while (!PatchWriteFile(name.c_str(), data, size, 0)) {
            // Only a name held by a running copy is worth a numbered one.
            if (access(Narrow(name).c_str(), F_OK) != 0) {
                LogPrintf(LOG_ERROR, "GetFileAttributes() failed for '%s' with error %u", Narrow(name).c_str(),
                          static_cast<uint32_t>(errno));
                LogPrintf(LOG_ERROR, u"Unable to write patch file '%s'", name.c_str());
                PatchUnlock();
                return 0;
            }
            if (tries == PATCH_NUMBERED_NAMES) {
                LogPrintf(LOG_ERROR, "Tried and failed %u times to write temp-exe. Giving up!", PATCH_NUMBERED_NAMES);
                LogPrintf(LOG_ERROR, u"Unable to write patch file '%s'", name.c_str());
                PatchUnlock();
                return 0;
            }
            name = Numbered(base, tries++);
        }
        target = name;
    }
    if (!PatchLaunch(target.c_str(), extra)) {
        LogPrintf(LOG_ERROR, "Execute failed for '%s' (size %u)", Narrow(target).c_str(), size);
        LogPrintf(LOG_ERROR, u"Unable to execute patch file '%s'", target.c_str());
        PatchUnlock();
        return 0;
    }
    return 1;
}

uint32_t PatchLaunch(const wchar* path, uint32_t extra) {
    // For "/x/VlmDemo.tmp", arguments " -user a b" and a nonzero extra, the line is the quoted
    // path followed by " -user a b -image".
    const std::u16string line = u"\"" + std::u16string(path) + u"\"" + Arguments() + (extra ? u" -image" : u"");
    return LaunchApplication(path, line.c_str()) ? 1 : 0;
}

uint32_t PatchWriteFile(const wchar* path, const void* bytes, uint32_t size, uint32_t waitMs) {
    const std::string name = Narrow(path);
    const int fd = OpenFile(name, true, waitMs);
    if (fd < 0) {
        LogPrintf(LOG_ERROR, "Patch open of '%s' failed with error %u", name.c_str(), static_cast<uint32_t>(errno));
        return 0;
    }
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    uint32_t written = 0;
    // write may take fewer bytes than asked, so the rest is sent in further calls; size 0 leaves
    // an empty file.
    while (written < size) {
        const ssize_t n = write(fd, p + written, size - written);
        if (n <= 0) {
            LogPrintf(LOG_ERROR, "Patch write to '%s' failed with error %u", name.c_str(), static_cast<uint32_t>(errno));
            close(fd);
            return 0;
        }
        written += static_cast<uint32_t>(n);
    }
    // The mode given to open is cut by the umask and ignored for an existing file, so it is set
    // again here.
    fchmod(fd, 0755);
    // Must come before a launch: a file still open for writing cannot be executed.
    close(fd);
    PatchSetOpenDacl(path);
    return 1;
}

uint32_t PatchReadFile(const wchar* path, std::vector<uint8_t>* buffer) {
    const int fd = OpenFile(Narrow(path), false, 0);
    if (fd < 0)
        return 0;
    struct stat st;
    if (fstat(fd, &st) != 0) {
        close(fd);
        return 0;
    }
    buffer->resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < buffer->size()) {
        const ssize_t n = read(fd, buffer->data() + got, buffer->size() - got);
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    close(fd);
    // A file that ends before the size fstat gave counts as a failure; an empty file succeeds with
    // an empty buffer.
    return got == buffer->size() ? 1 : 0;
}

void PatchSetOpenDacl(const wchar*) {}
