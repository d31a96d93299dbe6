#include "Services/Log/LogFile.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/ErrorReport.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"

#include <climits>
#include <cstdio>

namespace {

constexpr uint32_t LOG_FILE_LINE_BYTES = 3 * LOG_LINE_CHARS + 1;

// A union member is neither constructed nor destroyed by the run time: the
// array is usable from the first call on and its storage goes with the last
// file, not with the globals at exit.
union LogFileStreams {
    TFArray<FILE*> files;
    constexpr LogFileStreams() : files() {}
    ~LogFileStreams() {}
};

constinit CriticalSection s_sinkLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};
constinit LogFileStreams s_streams;

}  // namespace

uint32_t LogFileOpen(const wchar* path) {
    ASSERTMSG(path, "path");
    // The path as UTF-8; one that does not fit is not cut to another name.
    char narrow[PATH_MAX];
    if (StrUtf8Bytes(path) > sizeof(narrow))
        return 0;
    ErrorNarrow(narrow, sizeof(narrow), path);
    FILE* file = fopen(narrow, "w");
    if (!file)
        return 0;
    CCritSectLock lock(&s_sinkLock);
    TFArray<FILE*>& files = s_streams.files;
    if (!files.Count())
        LogAddCallback(LogFileWrite);
    files.Add(file);
    return files.Count();
}

void LogFileClose(uint32_t index) {
    CCritSectLock lock(&s_sinkLock);
    TFArray<FILE*>& files = s_streams.files;
    if (index == 0 || index > files.Count())
        return;
    FILE* file = files[index - 1];
    files.DeleteUnordered(index - 1);
    fclose(file);
    if (!files.Count()) {
        LogRemoveCallback(LogFileWrite);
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
        for (FILE* file : s_streams.files)
            fprintf(file, "%s: %s\n", name, utf8);
    }
    if (utf8 != line)
        MemFree(utf8);
}
