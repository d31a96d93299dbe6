/*
 * Writes one text line for each live block that an arena dump reports, into MemLeak.log in the log
 * folder. MemLeakCheck passes a notify object to the arena's dump, which calls OnEntry per block;
 * the first entry creates the file and the destructor closes it. A check without leaks therefore
 * leaves an earlier file untouched.
 */
#include "Core/Platform/Common/MemDump.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/ExeFolders.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr uint32_t LEAK_LINE_CHARS = 512;

// Lines written by every leak check of the run.
std::atomic<int32_t> s_leakEntryIndex{0};

}  // namespace

namespace Platform {

CLeakCheckNotify::~CLeakCheckNotify() {
    if (m_file >= 0)
        close(m_file);
    m_file = -1;
}

void CLeakCheckNotify::OnEntry(unsigned line, const char* file, uint32_t size, const void* address) {
    if (!m_tried) {
        // Set before the attempt, so a failed open is neither retried nor logged again for later
        // entries.
        m_tried = true;
        wchar folder[PATH_MAX_CHARS];
        wchar path[PATH_MAX_CHARS];
        ExeGetLogFolder(folder, PATH_MAX_CHARS);
        PathAppend(path, folder, u"MemLeak.log", PATH_MAX_CHARS);
        // A UTF-16 unit takes at most three bytes in UTF-8, and one more byte holds the
        // terminator.
        char utf8[PATH_MAX_CHARS * 3 + 1];
        StrUtf16ToUtf8(utf8, path, sizeof(utf8));
        m_file = open(utf8, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (m_file < 0)
            LogPrintf(LOG_ERROR, u"Unable to create file '%s' (%u)", path, static_cast<unsigned>(errno));
    }
    char text[LEAK_LINE_CHARS];
    // The number is taken even when there is no file, so numbering runs on across checks.
    const int index = s_leakEntryIndex.fetch_add(1);
    const int length = StrPrintf(text, LEAK_LINE_CHARS, "%d offset %p size %u %s:%d\r\n", index, address, size,
                                 file ? file : "", static_cast<int>(line));
    if (m_file >= 0 && length > 0) {
        const char* cursor = text;
        size_t left = static_cast<size_t>(length);
        while (left) {
            const ssize_t wrote = write(m_file, cursor, left);
            // A short write continues from the cursor; an error or a write of nothing drops the
            // rest of this line only.
            if (wrote <= 0)
                break;
            cursor += wrote;
            left -= static_cast<size_t>(wrote);
        }
    }
}

}  // namespace Platform

void MemLeakCheck(uint32_t memArena) {
    if (MemLeakCheckSkipped())
        return;
    // The notify closes the file, if it opened one, when it goes.
    Platform::CLeakCheckNotify notify;
    MemArenaDump(memArena, &notify);
}
