/*
 * Formats a text, filters it by level and sends it to the sinks that are switched on. CinemaLog
 * and the file's own Log both end in Write, which decides and wraps, and Emit, which delivers. The
 * state is file-wide: texts before CinemaLogOpen are dropped, while the level and callback may be
 * set earlier, as opening leaves them alone.
 */
#include "Engine/Cinema/CinLog.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/ExeFolders.h"
#include "Core/Platform/Common/Path.h"

#include <cstdarg>
#include <cstdio>

namespace {

bool s_open = false;
// True when something came out since the last frame line; it keeps quiet frames out of the file.
bool s_logged = false;
uint32_t s_flags = 0;
uint32_t s_level = CINEMA_LOG_DEFAULT_LEVEL;
uint32_t s_frameCounter = 0;
CinemaLogCallback s_callback = nullptr;
FILE* s_file = nullptr;
std::string s_memory;

void Emit(uint32_t level, const char* text) {
    if ((s_flags & CINEMA_LOG_FILE) && s_file) {
        // Flushed after each text, so the file is up to date even if the program ends abruptly.
        std::fputs(text, s_file);
        std::fflush(s_file);
    }
    if (s_flags & CINEMA_LOG_MEMORY)
        s_memory += text;
    // The callback takes the place of the standard output; the file and memory sinks work beside
    // it.
    if (s_callback)
        s_callback(level, text);
    else if (s_flags & CINEMA_LOG_STDOUT)
        std::fputs(text, stdout);
    s_logged = true;
}

void Write(uint32_t level, const char* format, va_list args) {
    if (!s_open || s_level == 0)
        return;
    char text[CINEMA_LOG_MAX_TEXT + 1];
    std::vsnprintf(text, sizeof text, format, args);
    const char* wrap = nullptr;
    if (level == 1)
        wrap = s_level >= 2 ? nullptr : "Info: %s\n";
    else if (level == 2)
        wrap = s_level >= 3 ? nullptr : "Warning: %s\n";
    else if (level == 3)
        wrap = s_level >= 4 ? nullptr : "Error: %s\n";
    // A null wrap has two meanings: levels 1 to 3 were filtered out, other levels pass unchanged
    // and without a newline. At level 3 a warning stops here, an error goes out as "Error: ...".
    if (level >= 1 && level <= 3 && !wrap)
        return;
    if (!wrap) {
        Emit(level, text);
        return;
    }
    // The prefix counts towards the limit, so a full text loses its end and its newline.
    char wrapped[CINEMA_LOG_MAX_TEXT + 1];
    std::snprintf(wrapped, sizeof wrapped, wrap, text);
    Emit(level, wrapped);
}

// Declared apart from the definition because GCC refuses the attribute after a definition's
// parameter list.
void Log(uint32_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Log(uint32_t level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Write(level, format, args);
    va_end(args);
}

}  // namespace

void CinemaLog(uint32_t level, const char* format, ...) {
    va_list args;
    va_start(args, format);
    Write(level, format, args);
    va_end(args);
}

void CinemaLogOpen(uint32_t flags) {
    if (s_open)
        return;
    s_frameCounter = 0;
    s_open = true;
    s_flags = flags;
    if (flags & CINEMA_LOG_FILE) {
        wchar folder[260], path[260];
        ExeGetLogFolder(folder, 260);
        PathAppend(path, folder, u"Cinema.log", 260);
        char utf8[1024];
        StrUtf16ToUtf8(utf8, path, sizeof utf8);
        // Starts the file anew. If it cannot be opened the pointer stays null and Emit passes the
        // file by.
        s_file = std::fopen(utf8, "wt");
    }
    Log(1, "Initializing cinema log.");
}

void CinemaLogClose() {
    Log(1, "Shutting down cinema log.");
    if (s_open) {
        if (s_file) {
            std::fclose(s_file);
            s_file = nullptr;
        }
        s_logged = false;
    }
}

void CinemaLogSetLevel(uint32_t level) {
    s_level = level;
}

uint32_t CinemaLogGetLevel() {
    return s_level;
}

void CinemaLogSetCallback(CinemaLogCallback callback) {
    s_callback = callback;
}

void CinemaLogFrame(float seconds) {
    if (!s_open)
        return;
    ++s_frameCounter;
    if (s_logged && (s_flags & CINEMA_LOG_FILE)) {
        Log(1, "=== CContext::Update() - Frame %d, Time = %.2f ===\n", static_cast<int>(s_frameCounter),
            static_cast<double>(seconds));
        // Cleared after the call, since the frame line itself sets it and would otherwise bring on
        // another one next frame.
        s_logged = false;
    }
    if ((s_flags & CINEMA_LOG_MEMORY) && s_memory.size() > CINEMA_LOG_MEMORY_LIMIT)
        std::string().swap(s_memory);
}

const std::string& CinemaLogMemory() {
    return s_memory;
}

void CinemaLogResetForTest() {
    if (s_file)
        std::fclose(s_file);
    s_file = nullptr;
    s_open = s_logged = false;
    s_flags = 0;
    s_level = CINEMA_LOG_DEFAULT_LEVEL;
    s_frameCounter = 0;
    s_callback = nullptr;
    s_memory.clear();
}
