#include "Core/Platform/Common/Log.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Sync.h"
#include "Core/Platform/Common/Time.h"

#include <atomic>
#include <cstring>
#include <new>

namespace {

const char* const s_types[] = {"Debug", "Perf", "Error", "Fatal", "Report"};
static_assert(arrsize(s_types) == LOG_NUM_LOGTYPES, "one name per severity");

// One line logged by LogPrintfAt: its place, its time and its text, which
// follows the record in the same block.
struct LogRepeat {
    TLink<LogRepeat> link;
    const char* file;
    uint32_t line;
    uint32_t time;

    wchar* Text() {
        return reinterpret_cast<wchar*>(this + 1);
    }
};

using LogRepeatList = TList<LogRepeat>;

// The ten lines of the report ring. A union member is neither constructed nor
// destroyed by the run time, so the ring is constant-initialised and still
// usable while other globals are destroyed at exit.
union LogReportRing {
    TFArray<wchar> entries[LOG_REPORT_RING_SIZE];
    constexpr LogReportRing() : entries() {
    }
    ~LogReportRing() {
    }
};

// All state is constant-initialised: logging works from the first call, also
// from static constructors, and the lock is never destroyed.
constinit CriticalSection s_logLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};
constinit std::atomic<LogCallback> s_callbacks[LOG_MAX_CALLBACKS] = {};
constinit std::atomic<LogCallback> s_reportCallback{LogReportRingAdd};

// The repeat list, in time order; created on first use under the log lock.
alignas(LogRepeatList) unsigned char s_repeatStorage[sizeof(LogRepeatList)];
LogRepeatList* s_repeatList = nullptr;

constinit CriticalSection s_ringLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};
constinit LogReportRing s_ring;
constinit uint32_t s_ringIndex = 0;

void CheckSeverity(int severity) {
    ASSERTMSG(severity >= 0 && severity < LOG_NUM_LOGTYPES, "severity >= 0 && severity < LOG_NUM_LOGTYPES");
}

LogRepeatList* RepeatList() {
    if (!s_repeatList)
        s_repeatList = new (s_repeatStorage) LogRepeatList(ListLinkOffset(&LogRepeat::link));
    return s_repeatList;
}

void FreeRepeat(LogRepeat* entry) {
    entry->~LogRepeat();
    MemFree(entry);
}

// Under the log lock: true when file and line logged this text within the
// window; else remembers it.
bool LogIsRepeat(const char* file, unsigned line, const wchar* text) {
    const uint32_t now = TimeGetMs();
    LogRepeatList* list = RepeatList();
    while (LogRepeat* oldest = list->Head()) {
        if (now - oldest->time < LOG_REPEAT_WINDOW_MS)
            break;
        FreeRepeat(oldest);
    }
    for (LogRepeat* entry = list->Head(); entry; entry = list->Next(entry)) {
        if (entry->file == file && entry->line == line && !StrCmp(entry->Text(), text))
            return true;
    }
    const uint32_t textBytes = StrBytes(text);
    void* block = MemAlloc(MEM_ARENA_DEFAULT, static_cast<uint32_t>(sizeof(LogRepeat)) + textBytes, 0, 0, __FILE__,
                           __LINE__, MEM_CATEGORY_STRING, 0);
    LogRepeat* entry = ::new (block) LogRepeat;
    entry->file = file;
    entry->line = line;
    entry->time = now;
    memcpy(entry->Text(), text, textBytes);
    list->InsertTail(entry);
    return false;
}

void FormatLine(wchar* line, const char* format, va_list args) {
    char narrow[LOG_LINE_CHARS];
    StrPrintfV(narrow, LOG_LINE_CHARS, format, args);
    StrCopyFromAscii(line, narrow, LOG_LINE_CHARS);
}

void FormatLine(wchar* line, const wchar* format, va_list args) {
    StrPrintfV(line, LOG_LINE_CHARS, format, args);
}

template <typename C>
void VPrintf(int severity, const C* format, va_list args) {
    ASSERTMSG(format, "format");
    CheckSeverity(severity);
    wchar line[LOG_LINE_CHARS];
    FormatLine(line, format, args);
    LogDispatch(severity, line);
}

template <typename C>
void VPrintfAt(int severity, const char* file, unsigned line, const C* format, va_list args) {
    ASSERTMSG(format, "format");
    CheckSeverity(severity);
    wchar text[LOG_LINE_CHARS];
    FormatLine(text, format, args);
    bool repeat;
    {
        CCritSectLock lock(&s_logLock);
        repeat = LogIsRepeat(file, line, text);
    }
    if (!repeat)
        LogDispatch(severity, text);
}

}  // namespace

void LogPrintf(int severity, const char* format, ...) {
    va_list args;
    va_start(args, format);
    VPrintf(severity, format, args);
    va_end(args);
}
void LogPrintf(int severity, const wchar* format, ...) {
    va_list args;
    va_start(args, format);
    VPrintf(severity, format, args);
    va_end(args);
}
void LogVPrintf(int severity, const char* format, va_list args) {
    VPrintf(severity, format, args);
}
void LogVPrintf(int severity, const wchar* format, va_list args) {
    VPrintf(severity, format, args);
}

void LogPrintfAt(int severity, const char* file, unsigned line, const char* format, ...) {
    va_list args;
    va_start(args, format);
    VPrintfAt(severity, file, line, format, args);
    va_end(args);
}
void LogPrintfAt(int severity, const char* file, unsigned line, const wchar* format, ...) {
    va_list args;
    va_start(args, format);
    VPrintfAt(severity, file, line, format, args);
    va_end(args);
}
void LogVPrintfAt(int severity, const char* file, unsigned line, const char* format, va_list args) {
    VPrintfAt(severity, file, line, format, args);
}
void LogVPrintfAt(int severity, const char* file, unsigned line, const wchar* format, va_list args) {
    VPrintfAt(severity, file, line, format, args);
}

const char* LogGetTypeName(int severity) {
    const bool valid = severity >= 0 && severity < static_cast<int>(arrsize(s_types));
    ASSERTMSG(valid, "severity < static_cast<int>(arrsize(s_types))");
    return valid ? s_types[severity] : "";
}

void LogAddCallback(LogCallback callback) {
    ASSERTMSG(callback, "callback");
    CCritSectLock lock(&s_logLock);
    for (std::atomic<LogCallback>& entry : s_callbacks) {
        if (!entry.load(std::memory_order_relaxed)) {
            entry.store(callback, std::memory_order_release);
            return;
        }
    }
}

void LogRemoveCallback(LogCallback callback) {
    CCritSectLock lock(&s_logLock);
    for (std::atomic<LogCallback>& entry : s_callbacks) {
        if (entry.load(std::memory_order_relaxed) == callback) {
            entry.store(nullptr, std::memory_order_release);
            return;
        }
    }
}

void LogSetReportCallback(LogCallback callback) {
    CCritSectLock lock(&s_logLock);
    s_reportCallback.store(callback, std::memory_order_release);
}

void LogResetReportCallback(LogCallback callback) {
    CCritSectLock lock(&s_logLock);
    if (s_reportCallback.load(std::memory_order_relaxed) == callback)
        s_reportCallback.store(LogReportRingAdd, std::memory_order_release);
}

void LogDispatch(int severity, const wchar* text) {
    CheckSeverity(severity);
    if (severity == LOG_ERROR) {
        // The error path takes 8-bit text.
        char utf8[3 * LOG_LINE_CHARS];
        StrUtf16ToUtf8(utf8, text, sizeof(utf8));
        ErrorNotify(utf8);
    }
    if (severity == LOG_REPORT) {
        if (LogCallback report = s_reportCallback.load(std::memory_order_acquire))
            report(severity, text);
    }
    for (std::atomic<LogCallback>& entry : s_callbacks) {
        if (LogCallback callback = entry.load(std::memory_order_acquire))
            callback(severity, text);
    }
}

void LogReportRingAdd(int severity, const wchar* text) {
    (void)severity;
    CCritSectLock lock(&s_ringLock);
    s_ring.entries[s_ringIndex].Copy(text, StrLen(text) + 1);
    s_ringIndex = (s_ringIndex + 1) % LOG_REPORT_RING_SIZE;
}

void LogReportRingFlush() {
    uint32_t logged = 0;
    for (uint32_t i = 0; i < LOG_REPORT_RING_SIZE; ++i) {
        // Each line is taken out under the lock and logged without it, so a
        // callback may log Report lines meanwhile.
        wchar line[LOG_LINE_CHARS];
        {
            CCritSectLock lock(&s_ringLock);
            const TFArray<wchar>& entry = s_ring.entries[(s_ringIndex + i) % LOG_REPORT_RING_SIZE];
            if (!entry.Count())
                continue;
            StrCopy(line, entry.Ptr(), LOG_LINE_CHARS);
        }
        LogDispatch(LOG_ERROR, line);
        ++logged;
    }
    if (logged)
        FATAL("Reporting Errors");
    CCritSectLock lock(&s_ringLock);
    for (TFArray<wchar>& entry : s_ring.entries)
        entry.Free();
}

void LogShutdown() {
    CCritSectLock lock(&s_logLock);
    if (!s_repeatList)
        return;
    while (LogRepeat* entry = s_repeatList->Head())
        FreeRepeat(entry);
}
