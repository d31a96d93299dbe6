/*
 * Lists directories for the installer's folder tree and tests whether a chosen folder can be
 * created, written to and has enough free space. InFolderBrowse builds a CDialog and hands it to
 * the run function set through InFolderSetDialogKit, which therefore has to be called first. The
 * dialog reads the mount table once, and its tree levels are filtered against that snapshot. Its
 * Ok method goes through InFolderCheck to Validate, which leaves behind none of the directories it
 * made if they can be removed again. Paths are 16-bit text at the interface and UTF-8 for the
 * system calls.
 */
#include "Engine/Install/InFolder.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Env.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/FileSys.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Install/InInstall.h"
#include "Engine/Install/InStr.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Installer texts of the folder test.
constexpr uint32_t INSTALL_TEXT_INVALID_FOLDER = 4;
constexpr uint32_t INSTALL_TEXT_CREATE_FAILED = 5;
constexpr uint32_t INSTALL_TEXT_LOW_SPACE = 13;

constexpr uint32_t INFOLDER_MESSAGE_CHARS = 1024;
constexpr uint32_t INFOLDER_ERROR_TEXT_CHARS = 256;
// UTF-8 bytes of a path of PATH_MAX_CHARS characters, with room for the test file's name.
constexpr uint32_t INFOLDER_PATH_BYTES = PATH_MAX_CHARS * 3 + 16;
// Free space is counted in decimal millions of bytes, not in units of 1048576.
constexpr uint64_t INFOLDER_BYTES_PER_MILLION = 1000000;

// Both pointers are null until InFolderSetDialogKit runs, and the code that calls them tests for
// that.
InFolderRunDialogFn s_runDialog;
InFolderShowMessageFn s_showMessage;

// File systems the tree leaves out: network shares, optical discs and the
// kernel's virtual file systems.
const char* const HIDDEN_FILE_SYSTEMS[] = {
    // network shares
    "nfs", "nfs4", "cifs", "smb3", "smbfs", "ncpfs", "afs", "coda", "ceph", "glusterfs", "fuse.glusterfs", "lustre",
    "9p", "davfs", "fuse.sshfs",
    // optical discs
    "iso9660", "udf",
    // the kernel's virtual file systems
    "proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "securityfs", "debugfs", "tracefs", "pstore", "bpf",
    "mqueue", "hugetlbfs", "configfs", "fusectl", "binfmt_misc", "autofs", "efivarfs", "selinuxfs", "rpc_pipefs",
    "nsfs",
};

// The whole type name has to match, including case. "tmpfs" is not in the list, so such a mount
// stays visible although "devtmpfs" is hidden.
bool IsHiddenFileSystem(const char* type) {
    for (const char* hidden : HIDDEN_FILE_SYSTEMS) {
        if (!StrCmp(type, hidden))
            return true;
    }
    return false;
}

// Undoes the kernel's octal escapes (\040 and the like) in place.
void Unescape(char* text) {
    char* out = text;
    for (const char* in = text; *in;) {
        // The first digit stops at 3 so that the value fits in one byte: \040 gives 0 * 64 + 4 * 8
        // + 0 = 32, a blank. The test stops at the terminating zero, so a cut-off escape at the
        // end is copied as it stands.
        if (in[0] == '\\' && in[1] >= '0' && in[1] <= '3' && in[2] >= '0' && in[2] <= '7' && in[3] >= '0' &&
            in[3] <= '7') {
            *out++ = static_cast<char>((in[1] - '0') * 64 + (in[2] - '0') * 8 + (in[3] - '0'));
            in += 4;
        } else {
            *out++ = *in++;
        }
    }
    *out = 0;
}

// The next blank-separated field of a line, zero-terminated in place; null at its end.
char* NextField(char*& cursor) {
    while (*cursor == ' ')
        ++cursor;
    if (!*cursor)
        return nullptr;
    char* field = cursor;
    while (*cursor && *cursor != ' ')
        ++cursor;
    // The cursor steps over the blank it replaced but stays on the zero that ends the line, so the
    // next call returns null instead of running into the following line.
    if (*cursor)
        *cursor++ = 0;
    return field;
}

// UTF-8 form of a 16-bit path; false when it does not fit.
bool ToUtf8(const wchar* path, char* dst, uint32_t dstBytes) {
    if (StrUtf8Bytes(path) > dstBytes)
        return false;
    StrUtf16ToUtf8(dst, path, dstBytes);
    return true;
}

bool IsDirectory(const char* path) {
    // stat follows symbolic links, so a link to a directory counts as a directory and a dangling
    // link does not.
    struct stat info;
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

// The path of a directory entry; false when it does not fit.
bool JoinPath(const char* parent, const char* name, char* dst, uint32_t dstBytes) {
    const uint32_t parentBytes = StrLen(parent);
    const bool rooted = parentBytes && parent[parentBytes - 1] == '/';
    // The count covers the separator, if one is added, and the final zero. "/" with "usr" needs 1
    // + 0 + 3 + 1 = 5 bytes, "/home" with "a" needs 5 + 1 + 1 + 1 = 8.
    const uint32_t need = parentBytes + (rooted ? 0 : 1) + StrLen(name) + 1;
    if (need > dstBytes)
        return false;
    StrCopy(dst, parent, dstBytes);
    if (!rooted)
        StrAppend(dst, "/", dstBytes);
    StrAppend(dst, name, dstBytes);
    return true;
}

// An entry the tree may show: a visible directory that is not a hidden mount.
bool IsShownFolder(const InFolder::CMountTable& mounts, const char* parent, const char* name, char* path,
                   uint32_t pathBytes) {
    // This also drops "." and "..", which readdir returns along with the real entries.
    if (name[0] == '.')
        return false;
    // JoinPath has to come first because it fills the path that the other two tests read. Callers
    // use that path only after a true result.
    return JoinPath(parent, name, path, pathBytes) && IsDirectory(path) && !mounts.IsHiddenMount(path);
}

// Stops at the first match, as the tree only needs to know whether a folder can be expanded. A
// directory that cannot be opened counts as having no subfolders.
bool HasShownSubfolder(const InFolder::CMountTable& mounts, const char* path) {
    DIR* dir = opendir(path);
    if (!dir)
        return false;
    bool found = false;
    char child[INFOLDER_PATH_BYTES];
    while (!found) {
        const dirent* entry = readdir(dir);
        if (!entry)
            break;
        found = IsShownFolder(mounts, path, entry->d_name, child, sizeof(child));
    }
    closedir(dir);
    return found;
}

// The directories one validation created, deepest last.
class CCreatedDirs {
public:
    // Works in the caller's buffer, which has to outlive this object and hold the same text at
    // Create and Remove, since the recorded ends are offsets into it.
    explicit CCreatedDirs(char* path) : m_path(path) {}

    // Creates the path and every missing parent; 0 or the system's code.
    uint32_t Create() {
        const uint32_t length = StrLen(m_path);
        // Starting at 1 keeps the leading slash from being cut to an empty path. For "/a/b" the
        // cuts fall at 2 and 4, so "/a" is made before "/a/b".
        for (uint32_t i = 1; i <= length; ++i) {
            if (i < length && m_path[i] != '/')
                continue;
            const char saved = m_path[i];
            m_path[i] = 0;
            const uint32_t code = CreateOne(i);
            // Restored before the code is checked, so the caller has the full path back even after
            // a failure. Directories made up to then stay recorded for Remove.
            m_path[i] = saved;
            if (code)
                return code;
        }
        return 0;
    }

    // Removes what Create made, deepest first; a parent that existed before
    // stays, empty or not.
    void Remove() {
        while (m_count) {
            const uint32_t end = m_ends[--m_count];
            const char saved = m_path[end];
            m_path[end] = 0;
            const bool removed = rmdir(m_path) == 0;
            m_path[end] = saved;
            // rmdir refuses a directory that is not empty. If one has to stay, its parents are not
            // empty either, so going on would be pointless.
            if (!removed)
                break;
        }
        m_count = 0;
    }

private:
    uint32_t CreateOne(uint32_t end) {
        if (mkdir(m_path, 0777) == 0) {
            ASSERT(m_count < arrsize(m_ends));
            m_ends[m_count++] = end;
            return 0;
        }
        const uint32_t code = static_cast<uint32_t>(errno);
        // An existing directory is fine but is not recorded, which is what keeps Remove away from
        // it. Anything else of that name is reported as ENOTDIR.
        if (code == EEXIST)
            return IsDirectory(m_path) ? 0 : static_cast<uint32_t>(ENOTDIR);
        return code;
    }

    char* m_path;
    // A component takes at least two bytes, a slash and one character, so half the path size is
    // enough. Doubled slashes add no entry, because "/a/" already exists once "/a" does.
    uint32_t m_ends[INFOLDER_PATH_BYTES / 2];
    uint32_t m_count = 0;
};

// Creates and deletes the test file; 0 or the system's code. An existing
// link of that name is not followed.
uint32_t WriteTestFile(const char* folder) {
    char path[INFOLDER_PATH_BYTES];
    if (!JoinPath(folder, INFOLDER_TEST_FILE, path, sizeof(path)))
        return ENAMETOOLONG;
    // Being able to create the entry is the whole test; no bytes are written.
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return static_cast<uint32_t>(errno);
    // The code is taken before close, which may change errno. The name can be deleted while the
    // descriptor is still open.
    const uint32_t code = unlink(path) == 0 ? 0 : static_cast<uint32_t>(errno);
    close(fd);
    return code;
}


// True for an installer format with at most two conversions, all of them of
// a 32-bit integer.
bool IsTwoNumberFormat(const char* format) {
    // Guards the use of a text as a printf format with two 32-bit arguments. "%u of %u" passes and
    // "%%" counts as no conversion, while "%s", "%lu" and a lone "%" at the end are refused.
    uint32_t conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        // The test for zero is needed because strchr also finds the terminator of its search
        // string.
        while (*p && std::strchr("-+ #0123456789.", *p))
            ++p;
        if (*p != 'u' && *p != 'd' && *p != 'i' && *p != 'x' && *p != 'X')
            return false;
        ++conversions;
    }
    return conversions <= 2;
}

}  // namespace

namespace InFolder {

//============================================================================
// Mount table
//============================================================================

void CMountTable::Load() {
    // Emptied first, so a failed open leaves no mounts and nothing is hidden.
    m_text.Free();
    m_mounts.Free();
    const int fd = open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    TFArray<char> text;
    char chunk[4096];
    for (;;) {
        // The file is read until read returns nothing more, as its size is not known beforehand.
        // Parse gets its own terminator added below.
        const ssize_t got = read(fd, chunk, sizeof(chunk));
        if (got <= 0)
            break;
        text.AddArray(chunk, static_cast<uint32_t>(got));
    }
    close(fd);
    text.Add(0);
    Parse(text.Ptr());
}

void CMountTable::Parse(const char* text) {
    m_text.Free();
    m_mounts.Free();
    if (!text)
        return;
    // Parse cuts the text up in place, so it works on a copy that the table keeps. Mounts hold
    // offsets into this copy.
    m_text.AddArray(text, StrLen(text) + 1);
    char* base = m_text.Ptr();
    for (char* line = base; *line;) {
        char* end = line;
        while (*end && *end != '\n')
            ++end;
        // Has to be noted before the newline is overwritten with zero, or every line would look
        // like the last.
        const bool last = !*end;
        *end = 0;
        // id parent major:minor root mount-point options [optional...] - type source super-options
        char* cursor = line;
        char* fields[5];
        uint32_t count = 0;
        while (count < arrsize(fields) && (fields[count] = NextField(cursor)))
            ++count;
        const char* type = nullptr;
        if (count == arrsize(fields)) {
            // The number of optional fields varies, so the type is found by the lone "-" before
            // it. In "36 35 98:0 / /mnt/a rw - nfs host:/x rw" the mount point is field 4 at
            // offset 13 and the type is "nfs".
            while (char* field = NextField(cursor)) {
                if (!StrCmp(field, "-")) {
                    type = NextField(cursor);
                    break;
                }
            }
        }
        if (type && fields[4][0] == '/') {
            // Done only after the line is split, since an unescaped blank would have cut the mount
            // point in two.
            Unescape(fields[4]);
            m_mounts.Add(Mount{static_cast<uint32_t>(fields[4] - base), IsHiddenFileSystem(type)});
        }
        if (last)
            break;
        line = end + 1;
    }
}

// Only the mount point itself matches, not folders below it. If "/mnt/a" is listed as autofs and
// later as ext4, the search from the end meets ext4 first and the folder is shown.
bool CMountTable::IsHiddenMount(const char* utf8Path) const {
    // A later mount on the same point covers the earlier ones.
    for (uint32_t i = m_mounts.Count(); i--;) {
        if (!StrCmp(m_text.Ptr() + m_mounts[i].path, utf8Path))
            return m_mounts[i].hidden;
    }
    return false;
}

//============================================================================
// Tree levels
//============================================================================

void FillLevel(const CMountTable& mounts, const wchar* parent, TFArray<CItem>* items) {
    ASSERT(parent);
    ASSERT(items);
    char parentPath[INFOLDER_PATH_BYTES];
    if (!ToUtf8(parent, parentPath, sizeof(parentPath)))
        return;
    DIR* dir = opendir(parentPath);
    if (!dir)
        return;
    // Items already in the array are kept, and only those added from here on are sorted.
    const uint32_t first = items->Count();
    char path[INFOLDER_PATH_BYTES];
    char roundTrip[INFOLDER_PATH_BYTES];
    while (const dirent* entry = readdir(dir)) {
        if (!IsShownFolder(mounts, parentPath, entry->d_name, path, sizeof(path)))
            continue;
        CItem item;
        // Only names whose 16-bit form names the same entry.
        const uint32_t units = StrUtf8ToUtf16(item.path, path, arrsize(item.path));
        // A path that fills the buffer may have been cut short, so it is left out.
        if (units >= arrsize(item.path) - 1)
            continue;
        // File names may hold bytes that are not valid UTF-8. Converting back and comparing drops
        // those, since the dialog could not reach them again by their 16-bit path.
        StrUtf16ToUtf8(roundTrip, item.path, sizeof(roundTrip));
        if (StrCmp(roundTrip, path))
            continue;
        PathGetFileName(item.name, item.path, arrsize(item.name));
        item.hasChildren = HasShownSubfolder(mounts, path) ? 1 : 0;
        items->Add(item);
    }
    closedir(dir);
    std::sort(items->Ptr() + first, items->Ptr() + items->Count(), [](const CItem& a, const CItem& b) {
        const int folded = StrCmpI(a.name, b.name);
        // Names that differ only in case fall back to the exact comparison, which gives them a
        // fixed order.
        return folded ? folded < 0 : StrCmp(a.name, b.name) < 0;
    });
}

//============================================================================
// The folder test
//============================================================================

void FormatErrorMessage(uint32_t code, char* message, uint32_t messageChars) {
    char system[INFOLDER_ERROR_TEXT_CHARS];
    // This form of strerror_r may return a text of its own instead of filling the buffer, so the
    // returned pointer is the one to use.
    const char* text = strerror_r(static_cast<int>(code), system, sizeof(system));
    wchar wide[INFOLDER_ERROR_TEXT_CHARS];
    StrUtf8ToUtf16(wide, text ? text : "", arrsize(wide));
    for (wchar* p = wide; *p; ++p) {
        if (*p == '\r' || *p == '\n')
            *p = ' ';
    }
    // ENOENT, which Validate also uses for an empty path, selects the invalid folder text; other
    // codes select the create failed text.
    const char* prefix = IInStrGet(code == ENOENT ? INSTALL_TEXT_INVALID_FOLDER : INSTALL_TEXT_CREATE_FAILED);
    StrPrintf(message, messageChars, "%s %S (%u)", prefix ? prefix : "", wide, code);
}

// Returns 1 and writes the message when space is short; returns 0 and leaves the message alone
// when there is enough. The division rounds down, so 1999999 bytes count as 1 million.
uint32_t FormatSpaceMessage(uint64_t freeBytes, char* message, uint32_t messageChars) {
    const uint64_t millions = freeBytes / INFOLDER_BYTES_PER_MILLION;
    if (millions >= INFOLDER_REQUIRED_MILLIONS)
        return 0;
    const uint32_t available = static_cast<uint32_t>(millions);
    const char* format = IInStrGet(INSTALL_TEXT_LOW_SPACE);
    if (!format)
        format = "";
    // The required amount goes to the first conversion and the available one to the second. A text
    // with other conversions is printed as plain data with both numbers after it.
    if (IsTwoNumberFormat(format))
        StrPrintf(message, messageChars, format, INFOLDER_REQUIRED_MILLIONS, available);
    else
        StrPrintf(message, messageChars, "%s (%u, %u)", format, INFOLDER_REQUIRED_MILLIONS, available);
    return 1;
}

// Returns 1 with an empty message, or 0 with the reason in it. The folder is really created for
// the test and removed again on success too.
uint32_t Validate(const wchar* path, char* message, uint32_t messageChars) {
    ASSERT(path);
    ASSERT(message && messageChars);
    message[0] = 0;
    wchar full[PATH_MAX_CHARS];
    char folder[INFOLDER_PATH_BYTES];
    uint32_t code = 0;
    if (!path[0])
        code = ENOENT;
    else if (!PathGetFullPath(path, arrsize(full), full) || !ToUtf8(full, folder, sizeof(folder)))
        code = ENAMETOOLONG;
    if (code) {
        FormatErrorMessage(code, message, messageChars);
        return 0;
    }

    // A trailing separator names the same folder.
    for (uint32_t length = StrLen(folder); length > 1 && folder[length - 1] == '/';)
        folder[--length] = 0;
    CCreatedDirs created(folder);
    code = created.Create();
    if (!code)
        code = WriteTestFile(folder);
    uint32_t valid = 0;
    if (code) {
        FormatErrorMessage(code, message, messageChars);
    } else {
        struct statvfs info;
        if (statvfs(folder, &info) != 0) {
            FormatErrorMessage(static_cast<uint32_t>(errno), message, messageChars);
        } else {
            // The smaller count is used, as f_bavail leaves out blocks reserved for privileged
            // users. Both count units of f_frsize: 500000 blocks of 4096 bytes give 2048 million.
            const uint64_t blocks = std::min<uint64_t>(info.f_bavail, info.f_bfree);
            const uint64_t freeBytes = blocks * info.f_frsize;
            valid = FormatSpaceMessage(freeBytes, message, messageChars) ? 0 : 1;
        }
    }
    // Comes last because the test file and statvfs both need the folder to exist, and it also
    // clears up after a Create that failed halfway.
    created.Remove();
    return valid;
}

//============================================================================
// Dialog
//============================================================================

CDialog::CDialog(void* ownerWindow, const wchar* initialPath) : m_owner(ownerWindow) {
    StrCopy(m_initialPath, initialPath ? initialPath : u"", arrsize(m_initialPath));
    StrCopy(m_editText, m_initialPath, arrsize(m_editText));
    m_result[0] = 0;
    m_mounts.Load();
}

void CDialog::SetEditText(const wchar* text) {
    StrCopy(m_editText, text ? text : u"", arrsize(m_editText));
}

void CDialog::FillLevel(const wchar* parent, TFArray<CItem>* items) const {
    InFolder::FillLevel(m_mounts, parent, items);
}

void CDialog::Select(const wchar* folder) {
    // A picked folder gets the game's name appended; null or empty text goes back to the initial
    // path.
    if (folder && folder[0])
        PathAppend(m_editText, folder, IInStrGetLocalizedGameName(), arrsize(m_editText));
    else
        StrCopy(m_editText, m_initialPath, arrsize(m_editText));
}

uint32_t CDialog::Ok() {
    if (!InFolderCheck(m_owner, arrsize(m_editText), m_editText))
        return 0;
    // Set only after the check passes. It holds the text as entered, not the full path Validate
    // worked out.
    StrCopy(m_result, m_editText, arrsize(m_result));
    return 1;
}

}  // namespace InFolder

void InFolderSetDialogKit(InFolderRunDialogFn runDialog, InFolderShowMessageFn showMessage) {
    s_runDialog = runDialog;
    s_showMessage = showMessage;
}

void InFolderShowMessage(void* ownerWindow, const char* text, const char* caption) {
    if (!caption)
        caption = "";
    // Without a message function the text goes to the log, so it is not lost.
    if (s_showMessage)
        s_showMessage(ownerWindow, text, caption);
    else
        LogPrintf(LOG_ERROR, "%s: %s", caption, text);
}

void InFolderGetGameFolder(uint32_t chars, wchar* directory) {
    ASSERTMSG(chars, "chars");
    ASSERTMSG(directory, "directory");
    ASSERTMSG(*IInStrGetLocalizedGameName(), "*IInStrGetLocalizedGameName()");
    wchar path[PATH_MAX_CHARS];
    // Without a recorded install path the running program's own path is used; either way only the
    // directory part is returned.
    if (!InstallGetPath(arrsize(path), path) || !path[0])
        ExeGetModulePath(arrsize(path), path);
    PathGetDirectory(directory, path, chars);
}

uint32_t InFolderBrowse(void* ownerWindow, uint32_t chars, wchar* path) {
    ASSERTMSG(path, "path");
    InFolder::CDialog* dialog =
        MEM_NEW(MEM_ARENA_DEFAULT, INFOLDER_MEM_CATEGORY, InFolder::CDialog)(ownerWindow, path);
    // Minus one stands for a dialog that could not run, including one with no run function set.
    const int32_t result = s_runDialog ? s_runDialog(dialog) : -1;
    ASSERTMSG(result != -1, "result != -1");
    uint32_t chosen = 0;
    // The path is both the starting folder and the output, and it changes only on a result of 1.
    // The copy has to be made before the dialog is deleted.
    if (result == 1) {
        StrCopy(path, dialog->Result(), chars);
        chosen = 1;
    }
    MemDelete(dialog);
    return chosen;
}

uint32_t InFolderCheck(void* ownerWindow, uint32_t chars, const wchar* folder) {
    ASSERTMSG(folder, "folder");
    wchar path[PATH_MAX_CHARS];
    path[0] = 0;
    // The smaller of the caller's size and the local buffer limits the copy.
    StrCopy(path, folder, chars < arrsize(path) ? chars : arrsize(path));
    char message[INFOLDER_MESSAGE_CHARS];
    if (InFolder::Validate(path, message, arrsize(message)))
        return 1;
    InFolderShowMessage(ownerWindow, message, IInStrGet(INSTALL_TEXT_INVALID_FOLDER));
    return 0;
}
