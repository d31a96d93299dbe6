#include "Services/Log/LogFile.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/ErrorReport.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/LogFlush.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Time.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint32_t LOG_FILE_LINE_BYTES = 3 * LOG_LINE_CHARS + 1;
constexpr uint32_t LOG_FILE_BUFFER_BYTES = 16 * 1024;

// One open file and the lines not yet written to it. Plain memory and
// write(2) only, so that the crash flush can write it out.
struct LogFileStream {
    int fd;
    uint32_t used;
    uint32_t lastWriteMs;
    char buffer[LOG_FILE_BUFFER_BYTES];
};

// A union member is neither constructed nor destroyed by the run time: the
// array is usable from the first call on and its storage goes with the last
// file, not with the globals at exit.
union LogFileStreams {
    TFArray<LogFileStream*> files;
    constexpr LogFileStreams() : files() {}
    ~LogFileStreams() {}
};

constinit CriticalSection s_sinkLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};
constinit LogFileStreams s_streams;
std::once_flag s_atExitOnce;

void WriteAll(int fd, const char* bytes, uint32_t count) {
    while (count) {
        const ssize_t wrote = write(fd, bytes, count);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return;
        bytes += wrote;
        count -= static_cast<uint32_t>(wrote);
    }
}

void WriteOut(LogFileStream* stream) {
    WriteAll(stream->fd, stream->buffer, stream->used);
    stream->used = 0;
    stream->lastWriteMs = TimeGetMs();
}

void Append(LogFileStream* stream, const char* bytes, uint32_t count) {
    if (stream->used + count > sizeof(stream->buffer))
        WriteOut(stream);
    if (count > sizeof(stream->buffer)) {
        WriteAll(stream->fd, bytes, count);
        return;
    }
    memcpy(stream->buffer + stream->used, bytes, count);
    stream->used += count;
}

// Writes out every file's lines. In a crash the lock is tried only: the
// crashing thread may hold it, or another that will never let it go.
void FlushFiles(int crash) {
    bool locked = true;
    if (crash)
        locked = pthread_mutex_trylock(&s_sinkLock.mutex) == 0;
    else
        CriticalSectionEnter(&s_sinkLock);
    for (LogFileStream* stream : s_streams.files)
        WriteOut(stream);
    if (locked)
        CriticalSectionLeave(&s_sinkLock);
}

void FlushAtExit() {
    LogFlush();
}

}  // namespace

uint32_t LogFileOpen(const wchar* path) {
    ASSERTMSG(path, "path");
    // The path as UTF-8; one that does not fit is not cut to another name.
    char narrow[PATH_MAX];
    if (StrUtf8Bytes(path) > sizeof(narrow))
        return 0;
    ErrorNarrow(narrow, sizeof(narrow), path);
    // Private to the user, as the preferences are, also when it was there.
    const int fd = open(narrow, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return 0;
    fchmod(fd, 0600);
    auto* stream = static_cast<LogFileStream*>(
        MEM_ALLOC(MEM_ARENA_DEFAULT, static_cast<uint32_t>(sizeof(LogFileStream)), MEM_CATEGORY_STRING));
    stream->fd = fd;
    stream->used = 0;
    stream->lastWriteMs = TimeGetMs();
    CCritSectLock lock(&s_sinkLock);
    TFArray<LogFileStream*>& files = s_streams.files;
    if (!files.Count()) {
        LogAddSummedCallback(LogFileWrite);
        LogAddFlushCallback(FlushFiles);
    }
    files.Add(stream);
    // An exit that skips the close still writes the last lines.
    std::call_once(s_atExitOnce, [] { atexit(FlushAtExit); });
    return files.Count();
}

void LogFileClose(uint32_t index) {
    // The open repeat counts are written before any file goes.
    LogFlush();
    CCritSectLock lock(&s_sinkLock);
    TFArray<LogFileStream*>& files = s_streams.files;
    if (index == 0 || index > files.Count())
        return;
    LogFileStream* stream = files[index - 1];
    files.DeleteUnordered(index - 1);
    WriteOut(stream);
    close(stream->fd);
    MemFree(stream);
    if (!files.Count()) {
        LogRemoveSummedCallback(LogFileWrite);
        LogRemoveFlushCallback(FlushFiles);
        files.Free();
    }
}

void LogFileWrite(int severity, const wchar* text) {
    const char* name = LogGetTypeName(severity);
    if (!text)
        text = u"";
    char line[LOG_FILE_LINE_BYTES];
    char* utf8 = line;
    const uint32_t bytes = StrUtf8Bytes(text);
    if (bytes > sizeof(line))
        utf8 = static_cast<char*>(MEM_ALLOC(MEM_ARENA_DEFAULT, bytes, MEM_CATEGORY_STRING));
    ErrorNarrow(utf8, bytes > sizeof(line) ? bytes : sizeof(line), text);
    {
        CCritSectLock lock(&s_sinkLock);
        const uint32_t now = TimeGetMs();
        // An Error, Fatal or Report line is written out at once; the others
        // within a second.
        const bool urgent = severity == LOG_ERROR || severity == LOG_FATAL || severity == LOG_REPORT;
        for (LogFileStream* stream : s_streams.files) {
            Append(stream, name, StrLen(name));
            Append(stream, ": ", 2);
            Append(stream, utf8, StrLen(utf8));
            Append(stream, "\n", 1);
            if (urgent || now - stream->lastWriteMs >= 1000)
                WriteOut(stream);
        }
    }
    if (utf8 != line)
        MemFree(utf8);
}
