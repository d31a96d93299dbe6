/*
 * Encrypts a short secret text into Base64 for a preference file, and decrypts it again, with a
 * secretbox key kept in a file of the user's own. Both directions fetch the key through GetKey,
 * but sealing may create it while unsealing only reads an existing one. The sealed bytes are
 * nonce, then MAC, then ciphertext, and the two public functions must agree on that layout. Each
 * empties its output text first, so a failed call leaves an empty string, and wipes its key and
 * buffers before its final return.
 */
#include "Game/Pref/PrefSeal.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/ExeFolders.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Path.h"
#include "Services/Base64/Base64.h"

#include <sodium.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t KEY_BYTES = crypto_secretbox_KEYBYTES;
constexpr uint32_t NONCE_BYTES = crypto_secretbox_NONCEBYTES;
constexpr uint32_t MAC_BYTES = crypto_secretbox_MACBYTES;
// Bytes whose Base64 form fits the file's text slot.
constexpr uint32_t SEALED_MAX_BYTES = (PREF_FILE_STRING_MAX_CHARS / 4) * 3;
// With 254 characters the sealed form may take 63 * 3 = 189 bytes, which become 252 Base64
// characters. The 24 byte nonce and the 16 byte MAC leave 149 bytes of UTF-8 for the text.
constexpr uint32_t PLAIN_MAX_BYTES = SEALED_MAX_BYTES - NONCE_BYTES - MAC_BYTES;
constexpr uint32_t PATH_BYTES = 4096;

// The key file's folder (wide, for its creation) and path; false when the
// environment names no config folder.
bool KeyPaths(wchar* folder, char* path) {
    if (!ExeGetUserConfigFolder(folder, PATH_MAX_CHARS))
        return false;
    wchar file[PATH_MAX_CHARS];
    PathAppend(file, folder, u"PrefSeal.key", PATH_MAX_CHARS);
    return file[0] && StrUtf8Bytes(file) <= PATH_BYTES && StrUtf16ToUtf8(path, file, PATH_BYTES);
}

bool ReadKey(int fd, const char* path, uint8_t* key) {
    struct stat info;
    // The checks use the open descriptor, so they hold for the very file that is read below.
    // Another owner, a permission bit for group or others, or a size other than KEY_BYTES refuses
    // the key.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() || (info.st_mode & 077) ||
        info.st_size != KEY_BYTES) {
        LogPrintf(LOG_ERROR, "Pref: '%s' is not a private key file of this user", path);
        return false;
    }
    uint32_t done = 0;
    while (done < KEY_BYTES) {
        const ssize_t got = read(fd, key + done, KEY_BYTES - done);
        // read may return fewer bytes than asked for, hence the loop. A result of 0 means the file
        // ended early and counts as a failure.
        if (got <= 0) {
            if (got < 0 && errno == EINTR)
                continue;
            LogPrintf(LOG_ERROR, "Pref: cannot read '%s'", path);
            return false;
        }
        done += static_cast<uint32_t>(got);
    }
    return true;
}

// The user's key; made on first use when create is set.
bool GetKey(uint8_t* key, bool create) {
    wchar folder[PATH_MAX_CHARS];
    char path[PATH_BYTES];
    if (!KeyPaths(folder, path)) {
        LogPrintf(LOG_ERROR, "Pref: no config folder for the key file");
        return false;
    }
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        const bool ok = ReadKey(fd, path, key);
        close(fd);
        return ok;
    }
    // A missing key is an ordinary result when create is not set, so it is not logged.
    if (errno != ENOENT || !create) {
        if (errno != ENOENT)
            LogPrintf(LOG_ERROR, "Pref: cannot open '%s'", path);
        return false;
    }
    if (PathCreateDirectoryTree(folder, 0, PATH_DIR_MODE_PRIVATE) != PATH_DIR_CREATED) {
        LogPrintf(LOG_ERROR, u"Pref: cannot make '%s'", folder);
        return false;
    }
    if (!EnvRandomFill(key, KEY_BYTES)) {
        LogPrintf(LOG_ERROR, "Pref: no random bytes for a key");
        return false;
    }
    // O_EXCL lets just one process create the file, so two first uses cannot overwrite each
    // other's key. The loser drops its random key and reads the winner's.
    fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        sodium_memzero(key, KEY_BYTES);
        if (errno != EEXIST) {
            LogPrintf(LOG_ERROR, "Pref: cannot make '%s'", path);
            return false;
        }
        // Another process made it first.
        return GetKey(key, false);
    }
    const bool written = write(fd, key, KEY_BYTES) == static_cast<ssize_t>(KEY_BYTES) && fsync(fd) == 0;
    close(fd);
    if (!written) {
        LogPrintf(LOG_ERROR, "Pref: cannot write '%s'", path);
        // A partly written file would fail ReadKey's size check on later calls, so it is removed
        // and the next seal can start afresh.
        unlink(path);
        sodium_memzero(key, KEY_BYTES);
        return false;
    }
    return true;
}

bool SodiumReady() {
    static const int s_ready = sodium_init();
    return s_ready >= 0;
}

}  // namespace

bool PrefSealText(const wchar* text, wchar* sealed, uint32_t sealedChars) {
    ASSERTMSG(text && sealed && sealedChars > PREF_FILE_STRING_MAX_CHARS, "sealedChars");
    sealed[0] = 0;
    if (!SodiumReady())
        return false;
    // UTF-8 takes at most 3 bytes per unit.
    char plain[256 * 3 + 1];
    const uint32_t plainBytes = StrUtf16ToUtf8(plain, text, sizeof(plain));
    bool ok = false;
    uint8_t key[KEY_BYTES];
    uint8_t box[SEALED_MAX_BYTES];
    if (plainBytes > PLAIN_MAX_BYTES) {
        LogPrintf(LOG_ERROR, "Pref: a secret text of %u bytes is too long to keep", plainBytes);
    } else if (!EnvRandomFill(box, NONCE_BYTES)) {
        LogPrintf(LOG_ERROR, "Pref: no random bytes for a nonce");
    } else if (GetKey(key, true)) {
        // The MAC goes in front of the ciphertext. A text of 100 bytes gives 24 + 16 + 100 = 140
        // bytes, or 188 Base64 characters.
        crypto_secretbox_easy(box + NONCE_BYTES, reinterpret_cast<const uint8_t*>(plain), plainBytes, box, key);
        const uint32_t boxBytes = NONCE_BYTES + MAC_BYTES + plainBytes;
        ok = Base64Encode(box, boxBytes, sealed, sealedChars) > 0;
        ASSERT(StrLen(sealed) <= PREF_FILE_STRING_MAX_CHARS);
    }
    sodium_memzero(key, sizeof(key));
    sodium_memzero(plain, sizeof(plain));
    sodium_memzero(box, sizeof(box));
    if (!ok)
        sealed[0] = 0;
    return ok;
}

bool PrefUnsealText(const wchar* sealed, wchar* text, uint32_t textChars) {
    ASSERTMSG(sealed && text && textChars, "text");
    text[0] = 0;
    if (!SodiumReady())
        return false;
    const uint32_t chars = StrLen(sealed);
    if (chars > PREF_FILE_STRING_MAX_CHARS)
        return false;
    uint8_t box[SEALED_MAX_BYTES];
    const uint32_t boxBytes = Base64Decode(sealed, chars, box, sizeof(box));
    // Shorter input cannot hold a nonce and a MAC, and the subtraction below would wrap around.
    if (boxBytes < NONCE_BYTES + MAC_BYTES)
        return false;
    const uint32_t plainBytes = boxBytes - NONCE_BYTES - MAC_BYTES;
    uint8_t key[KEY_BYTES];
    char plain[SEALED_MAX_BYTES + 1];
    bool ok = false;
    // create is false because a new key could not open a text sealed earlier. A MAC mismatch makes
    // the open call fail, and text stays empty.
    if (GetKey(key, false) &&
        crypto_secretbox_open_easy(reinterpret_cast<uint8_t*>(plain), box + NONCE_BYTES, boxBytes - NONCE_BYTES, box,
                                   key) == 0) {
        plain[plainBytes] = 0;
        StrUtf8ToUtf16(text, plain, textChars, plainBytes);
        ok = true;
    }
    sodium_memzero(key, sizeof(key));
    sodium_memzero(plain, sizeof(plain));
    sodium_memzero(box, sizeof(box));
    return ok;
}
