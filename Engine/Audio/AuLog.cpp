/*
 * Filters each message by level, formats it and passes the line to the outputs chosen at open
 * time: a file, an in-memory text, and either the callback or the console. All state sits in one
 * object behind one lock; PrintV takes that lock, and WriteLine relies on it being held. The level
 * starts at 0, which silences everything, so it must be set before AudioLogOpen for the opening
 * line to appear. Closing shuts only the file, and the other outputs go on receiving lines.
 */
#include "Engine/Audio/AuLog.h"

#include "Engine/Audio/AuUtil.h"

#include "Core/Platform/Common/ExeFolders.h"
#include "Core/Platform/Common/Path.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/Token/Token.h"

#include <cstdarg>
#include <cstdio>

namespace Audio {

namespace {

constexpr uint32_t TOKEN_TEXT_CHARS = 32;

struct AudioLogState {
    // Held while a line is written, so the callback runs under it too.
    CCritSect lock;
    bool open = false;
    int frameCount = 0;
    // Set by each written line; cleared after a frame marker and when the file is closed.
    bool messageSinceMarker = false;
    FILE* file = nullptr;
    uint32_t flags = 0;
    // The lowest type that passes: 2 lets warnings and errors through, 4 blocks all three types,
    // and 0 turns the log off.
    int level = 0;
    AudioLogCallback callback = nullptr;
    TStrArray16 memory;
};

AudioLogState& Log() {
    static AudioLogState s_log;
    return s_log;
}

void WriteLine(AudioLogState& log, int type, const wchar* text) {
    if ((log.flags & AUDIO_LOG_TO_FILE) && log.file) {
        // A UTF-16 unit needs at most three UTF-8 bytes, so 511 units and the terminator fit in
        // 1536 bytes.
        char utf8[AUDIO_LOG_MESSAGE_CHARS * 3];
        StrUtf16ToUtf8(utf8, text, sizeof(utf8));
        std::fputs(utf8, log.file);
        std::fputs("\n", log.file);
        std::fflush(log.file);
    }
    // The terminator is stored as well and separates the lines: "Info: a" adds 8 units.
    if (log.flags & AUDIO_LOG_TO_MEMORY)
        log.memory.AddArray(text, StrLen(text) + 1);
    if (log.callback) {
        // This copy lives on the stack, so a callback that wants to keep the text must copy it.
        wchar copy[AUDIO_LOG_MESSAGE_CHARS];
        StrCopy(copy, text, AUDIO_LOG_MESSAGE_CHARS);
        log.callback(type, copy);
    } else if (log.flags & AUDIO_LOG_TO_CONSOLE) {
        char utf8[AUDIO_LOG_MESSAGE_CHARS * 3];
        StrUtf16ToUtf8(utf8, text, sizeof(utf8));
        std::printf("%s\n", utf8);
    }
    log.messageSinceMarker = true;
}

void PrintV(int type, const wchar* format, va_list args) {
    AudioLogState& log = Log();
    CCritSectLock lock(log.lock);
    if (!log.open || log.level == 0)
        return;
    // Indexed by type. The range check below keeps the null entry at 0 from being used as a
    // format.
    static const wchar* const PREFIX[] = {nullptr, u"Info: %s", u"Warning: %s", u"Error: %s"};
    if (type < AUDIO_LOG_INFO || type > AUDIO_LOG_ERROR || log.level > type)
        return;
    wchar message[AUDIO_LOG_MESSAGE_CHARS];
    StrPrintfV(message, AUDIO_LOG_MESSAGE_CHARS, format, args);
    wchar line[AUDIO_LOG_MESSAGE_CHARS];
    StrPrintf(line, AUDIO_LOG_MESSAGE_CHARS, PREFIX[type], message);
    WriteLine(log, type, line);
}

void Print(int type, const wchar* format, ...) {
    va_list args;
    va_start(args, format);
    PrintV(type, format, args);
    va_end(args);
}

}  // namespace

void AudioLogOpen(uint32_t flags) {
    AudioLogState& log = Log();
    {
        CCritSectLock lock(log.lock);
        // A second open changes nothing, not even the flags.
        if (log.open)
            return;
        log.frameCount = 0;
        log.open = true;
        log.flags = flags;
        if (flags & AUDIO_LOG_TO_FILE) {
            wchar folder[1024];
            ExeGetLogFolder(folder, 1024);
            wchar path[1100];
            // A slash is added only where one is missing: "logs" gives "logs/Audio.log", and an
            // empty folder gives plain "Audio.log".
            StrPrintf(path, 1100, u"%s%sAudio.log", folder,
                      folder[0] && folder[StrLen(folder) - 1] != u'/' ? u"/" : u"");
            char utf8[3300];
            StrUtf16ToUtf8(utf8, path, sizeof(utf8));
            // Truncates an earlier log. If this fails, file stays null and WriteLine skips it,
            // while the other outputs still work.
            log.file = std::fopen(utf8, "wt");
        }
    }
    // Printed outside the block above because PrintV takes the lock itself.
    Print(AUDIO_LOG_INFO, u"Initializing audio log.");
}

void AudioLogClose() {
    Print(AUDIO_LOG_INFO, u"Shutting down audio log.");
    AudioLogState& log = Log();
    CCritSectLock lock(log.lock);
    if (log.open && log.file) {
        std::fclose(log.file);
        log.file = nullptr;
        // The closing line has just set this; clearing it keeps the next frame from printing a
        // marker on its account.
        log.messageSinceMarker = false;
    }
}

void AudioLogPrint(int type, const wchar* format, ...) {
    va_list args;
    va_start(args, format);
    PrintV(type, format, args);
    va_end(args);
}

void AudioLogSetLevel(int level) {
    CCritSectLock lock(Log().lock);
    Log().level = level;
}

int AudioLogGetLevel() {
    CCritSectLock lock(Log().lock);
    return Log().level;
}

void AudioLogSetCallback(AudioLogCallback callback) {
    CCritSectLock lock(Log().lock);
    Log().callback = callback;
}

void AudioLogTakeText(TStrArray16* text) {
    AudioLogState& log = Log();
    CCritSectLock lock(log.lock);
    text->Swap(log.memory);
    // The swap brought back whatever the caller's array held, which is dropped here.
    log.memory.SetCount(0);
}

void AudioLogFrameMarker() {
    AudioLogState& log = Log();
    bool marker = false;
    int frame = 0;
    {
        CCritSectLock lock(log.lock);
        if (!log.open)
            return;
        // Frames without a marker count too, so the printed numbers can jump from 1 to 4.
        frame = ++log.frameCount;
        marker = log.messageSinceMarker && (log.flags & AUDIO_LOG_TO_FILE);
    }
    if (marker) {
        Print(AUDIO_LOG_INFO, u"=== System::Update() - Frame %d, Time = %.2f ===\n", frame, double(AudioTotalTime()));
        CCritSectLock lock(log.lock);
        // Printing the marker sets the flag again through WriteLine. Without this reset, each
        // marker would cause another one in the next frame.
        log.messageSinceMarker = false;
    }
    CCritSectLock lock(log.lock);
    // Past the limit the whole text is dropped, not just its oldest lines. Exactly 32768 units are
    // kept.
    if ((log.flags & AUDIO_LOG_TO_MEMORY) && log.memory.Count() > AUDIO_LOG_MEMORY_CHARS)
        log.memory.SetCapacity(0, 0);
}

void AudioLogResetForTest() {
    AudioLogState& log = Log();
    CCritSectLock lock(log.lock);
    if (log.file)
        std::fclose(log.file);
    log.file = nullptr;
    log.open = false;
    log.frameCount = 0;
    log.messageSinceMarker = false;
    log.flags = 0;
    log.level = 0;
    log.callback = nullptr;
    log.memory.SetCapacity(0, 0);
}

const wchar* TokenText(uint64_t token) {
    // One buffer per thread: both audio threads ask for token texts.
    thread_local wchar t_text[TOKEN_TEXT_CHARS];
    TokenToStringW(token, t_text, TOKEN_TEXT_CHARS);
    return t_text;
}

const wchar* MusicPriorityName(int priority) {
    static const wchar* const NAMES[] = {u"PRIORITY_LOWEST", u"PRIORITY_LOW", u"PRIORITY_NORMAL", u"PRIORITY_HIGH",
                                         u"PRIORITY_HIGHEST"};
    return priority >= 0 && priority <= 4 ? NAMES[priority] : u"UNKNOWN_PRIORITY";
}

}  // namespace Audio
