#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/LogFlush.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Core/Common/Startup.h"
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

// One line logged by LogPrintfAt: its place, its time, its severity, the
// repeats dropped since it was written, and its text, which follows the
// record in the same block.
struct LogRepeat {
    TLink<LogRepeat> link;
    const char* file;
    uint32_t line;
    uint32_t time;
    int severity;
    uint32_t repeats;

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

// The lines the summed sinks got lately, each with the time it was written
// and how often it came again since; under the log lock. A line that comes
// again within the window is counted, not written.
struct LogRecentLine {
    bool used;
    int severity;
    uint32_t time;
    uint32_t repeats;
    wchar text[LOG_LINE_CHARS];
};
constexpr uint32_t LOG_RECENT_LINES = 16;
constinit LogRecentLine s_recent[LOG_RECENT_LINES] = {};

// Counts of repeats taken out under the log lock, written after it.
struct LogSummary {
    int severity;
    wchar text[LOG_LINE_CHARS];
};
constexpr uint32_t LOG_SUMMARIES_PER_PASS = 4;

constinit std::atomic<LogFlushCallback> s_flushCallbacks[LOG_MAX_CALLBACKS] = {};
constinit std::atomic<LogCallback> s_summedCallbacks[LOG_MAX_CALLBACKS] = {};

constinit CriticalSection s_ringLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};
constinit LogReportRing s_ring;
constinit uint32_t s_ringIndex = 0;

// At the program's exit, after the modules above the core have gone: the
// report ring's lines again as Error lines (asserting when there were any),
// then the repeat list freed.
void LogExit() {
    LogReportRingFlush();
    LogShutdown();
}
StartupExitFn LogStart() {
    return LogExit;
}
STARTUP_INIT(STARTUP_CORE_LOG, "Core.Log", LogStart);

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

// "text (repeated N times)", the text cut so that the count fits.
void FormatSummary(LogSummary* summary, int severity, const wchar* text, uint32_t repeats) {
    wchar suffix[40];
    const uint32_t suffixChars =
        static_cast<uint32_t>(StrPrintf(suffix, arrsize(suffix), u" (repeated %u times)", repeats));
    summary->severity = severity;
    StrCopy(summary->text, text, LOG_LINE_CHARS - suffixChars);
    StrAppend(summary->text, suffix, LOG_LINE_CHARS);
}

// Under the log lock: true when file and line logged this text within the
// window (its repeat is counted); else remembers it. Entries whose window
// has passed go, their counts into summaries (at most the room there is;
// the rest go on a later pass).
bool LogIsRepeat(int severity, const char* file, unsigned line, const wchar* text, LogSummary* summaries,
                 uint32_t* summaryCount) {
    const uint32_t now = TimeGetMs();
    LogRepeatList* list = RepeatList();
    while (LogRepeat* oldest = list->Head()) {
        if (now - oldest->time < LOG_REPEAT_WINDOW_MS)
            break;
        if (oldest->repeats) {
            if (*summaryCount == LOG_SUMMARIES_PER_PASS)
                break;
            FormatSummary(&summaries[(*summaryCount)++], oldest->severity, oldest->Text(), oldest->repeats);
        }
        FreeRepeat(oldest);
    }
    for (LogRepeat* entry = list->Head(); entry; entry = list->Next(entry)) {
        if (entry->file == file && entry->line == line && !StrCmp(entry->Text(), text)) {
            // Past the window it is a new line; its old entry is replaced.
            if (now - entry->time < LOG_REPEAT_WINDOW_MS) {
                ++entry->repeats;
                return true;
            }
            if (entry->repeats && *summaryCount < LOG_SUMMARIES_PER_PASS)
                FormatSummary(&summaries[(*summaryCount)++], entry->severity, entry->Text(), entry->repeats);
            FreeRepeat(entry);
            break;
        }
    }
    const uint32_t textBytes = StrBytes(text);
    void* block = MemAlloc(MEM_ARENA_DEFAULT, static_cast<uint32_t>(sizeof(LogRepeat)) + textBytes, 0, 0, __FILE__,
                           __LINE__, MEM_CATEGORY_STRING, 0);
    LogRepeat* entry = ::new (block) LogRepeat;
    entry->file = file;
    entry->line = line;
    entry->time = now;
    entry->severity = severity;
    entry->repeats = 0;
    memcpy(entry->Text(), text, textBytes);
    list->InsertTail(entry);
    return false;
}

// The line to the sinks that take counted repeats.
void DeliverSummed(int severity, const wchar* text) {
    for (std::atomic<LogCallback>& entry : s_summedCallbacks) {
        if (LogCallback callback = entry.load(std::memory_order_acquire))
            callback(severity, text);
    }
}

// Counts of repeats, through the whole dispatch: every callback sees them.
void DispatchSummaries(const LogSummary* summaries, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i)
        LogDispatch(summaries[i].severity, summaries[i].text);
}

// Under the log lock: a recent line goes, its count (if any) into a summary.
void DropRecent(LogRecentLine& recent, LogSummary* summaries, uint32_t* summaryCount) {
    if (recent.repeats)
        FormatSummary(&summaries[(*summaryCount)++], recent.severity, recent.text, recent.repeats);
    recent.used = false;
    recent.repeats = 0;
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
    LogSummary summaries[LOG_SUMMARIES_PER_PASS];
    uint32_t summaryCount = 0;
    {
        CCritSectLock lock(&s_logLock);
        repeat = LogIsRepeat(severity, file, line, text, summaries, &summaryCount);
    }
    DispatchSummaries(summaries, summaryCount);
    if (!repeat)
        LogDispatch(severity, text);
}

// A callback into the first free entry of its table, under the log lock.
template <typename F>
void AddTo(std::atomic<F> (&table)[LOG_MAX_CALLBACKS], F callback) {
    ASSERTMSG(callback, "callback");
    CCritSectLock lock(&s_logLock);
    for (std::atomic<F>& entry : table) {
        if (!entry.load(std::memory_order_relaxed)) {
            entry.store(callback, std::memory_order_release);
            return;
        }
    }
}

template <typename F>
void RemoveFrom(std::atomic<F> (&table)[LOG_MAX_CALLBACKS], F callback) {
    CCritSectLock lock(&s_logLock);
    for (std::atomic<F>& entry : table) {
        if (entry.load(std::memory_order_relaxed) == callback) {
            entry.store(nullptr, std::memory_order_release);
            return;
        }
    }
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
    AddTo(s_callbacks, callback);
}

void LogRemoveCallback(LogCallback callback) {
    RemoveFrom(s_callbacks, callback);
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

    // The sinks a person reads get a line that came within the window as a
    // count. Lines whose window has passed go first (two a line at most,
    // the rest go with later lines), and a full table drops its oldest.
    constexpr uint32_t EXPIRED_PER_LINE = 2;
    LogSummary summaries[EXPIRED_PER_LINE + 1];
    uint32_t summaryCount = 0;
    bool repeat = false;
    {
        CCritSectLock lock(&s_logLock);
        const uint32_t now = TimeGetMs();
        LogRecentLine* free = nullptr;
        LogRecentLine* oldest = nullptr;
        for (LogRecentLine& recent : s_recent) {
            if (recent.used && now - recent.time >= LOG_REPEAT_WINDOW_MS && summaryCount < EXPIRED_PER_LINE)
                DropRecent(recent, summaries, &summaryCount);
            if (!recent.used) {
                free = free ? free : &recent;
                continue;
            }
            if (!repeat && recent.severity == severity && !StrCmp(recent.text, text, LOG_LINE_CHARS - 1)) {
                ++recent.repeats;
                repeat = true;
            }
            if (!oldest || now - recent.time > now - oldest->time)
                oldest = &recent;
        }
        if (!repeat) {
            if (!free) {
                DropRecent(*oldest, summaries, &summaryCount);
                free = oldest;
            }
            free->used = true;
            free->severity = severity;
            free->time = now;
            free->repeats = 0;
            StrCopy(free->text, text, LOG_LINE_CHARS);
        }
    }
    for (uint32_t i = 0; i < summaryCount; ++i)
        DeliverSummed(summaries[i].severity, summaries[i].text);
    if (!repeat)
        DeliverSummed(severity, text);
}

void LogAddSummedCallback(LogCallback callback) {
    AddTo(s_summedCallbacks, callback);
}

void LogRemoveSummedCallback(LogCallback callback) {
    RemoveFrom(s_summedCallbacks, callback);
}

void LogAddFlushCallback(LogFlushCallback callback) {
    AddTo(s_flushCallbacks, callback);
}

void LogRemoveFlushCallback(LogFlushCallback callback) {
    RemoveFrom(s_flushCallbacks, callback);
}

void LogFlush() {
    // The recent lines' open counts go to the sinks that count, a few at a
    // time; the lines are then forgotten.
    for (bool more = true; more;) {
        LogSummary summaries[LOG_SUMMARIES_PER_PASS];
        uint32_t summaryCount = 0;
        {
            CCritSectLock lock(&s_logLock);
            more = false;
            for (LogRecentLine& recent : s_recent) {
                if (!recent.used)
                    continue;
                if (summaryCount == LOG_SUMMARIES_PER_PASS) {
                    more = true;
                    break;
                }
                DropRecent(recent, summaries, &summaryCount);
            }
        }
        for (uint32_t i = 0; i < summaryCount; ++i)
            DeliverSummed(summaries[i].severity, summaries[i].text);
    }
    // The counts of the places LogPrintfAt drops, a few at a time, written
    // outside the lock.
    for (bool more = true; more;) {
        LogSummary summaries[LOG_SUMMARIES_PER_PASS];
        uint32_t summaryCount = 0;
        {
            CCritSectLock lock(&s_logLock);
            more = false;
            if (s_repeatList) {
                for (LogRepeat* entry = s_repeatList->Head(); entry; entry = s_repeatList->Next(entry)) {
                    if (!entry->repeats)
                        continue;
                    if (summaryCount == LOG_SUMMARIES_PER_PASS) {
                        more = true;
                        break;
                    }
                    FormatSummary(&summaries[summaryCount++], entry->severity, entry->Text(), entry->repeats);
                    entry->repeats = 0;
                }
            }
        }
        DispatchSummaries(summaries, summaryCount);
    }
    {
        // Counts written just now are no lines to count repeats of.
        CCritSectLock lock(&s_logLock);
        for (LogRecentLine& recent : s_recent) {
            recent.used = false;
            recent.repeats = 0;
        }
    }
    for (std::atomic<LogFlushCallback>& entry : s_flushCallbacks) {
        if (LogFlushCallback callback = entry.load(std::memory_order_acquire))
            callback(0);
    }
}

void LogFlushForCrash() {
    for (std::atomic<LogFlushCallback>& entry : s_flushCallbacks) {
        if (LogFlushCallback callback = entry.load(std::memory_order_acquire))
            callback(1);
    }
}

void LogWriteForCrash(int severity, const wchar* text) {
    DeliverSummed(severity, text);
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
    LogFlush();
    CCritSectLock lock(&s_logLock);
    if (!s_repeatList)
        return;
    while (LogRepeat* entry = s_repeatList->Head())
        FreeRepeat(entry);
}
