#pragma once
// The audio engine's own log: levels, an optional file "Audio.log" in the
// program's log folder, an in-memory text, an optional callback, the console
// and a per-pass frame marker.

#include "Core/Basics/Str.h"
#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

namespace Audio {

enum EAudioLogType : int {
    AUDIO_LOG_NONE = 0,
    AUDIO_LOG_INFO = 1,
    AUDIO_LOG_WARNING = 2,
    AUDIO_LOG_ERROR = 3,
};

enum : uint32_t {
    AUDIO_LOG_TO_FILE = 1u << 0,
    AUDIO_LOG_TO_DEBUGGER = 1u << 1,  // writes nothing
    AUDIO_LOG_TO_MEMORY = 1u << 2,
    AUDIO_LOG_TO_CONSOLE = 1u << 3,
};

constexpr uint32_t AUDIO_LOG_MESSAGE_CHARS = 512;
constexpr uint32_t AUDIO_LOG_MEMORY_CHARS = 32768;

using AudioLogCallback = void (*)(int type, const wchar* text);

// Does nothing while the log is open (it stays open after a close).
void AudioLogOpen(uint32_t flags);
void AudioLogClose();
// Type 1 information, 2 warning, 3 error; other types are dropped.
void AudioLogPrint(int type, const wchar* format, ...);
void AudioLogSetLevel(int level);
int AudioLogGetLevel();
void AudioLogSetCallback(AudioLogCallback callback);
// Moves the in-memory text into text.
void AudioLogTakeText(TStrArray16* text);
// The frame marker, once per update pass.
void AudioLogFrameMarker();
// Tests: forgets everything, as at process start.
void AudioLogResetForTest();

// A token's text in a buffer of the calling thread, valid until its next call.
const wchar* TokenText(uint64_t token);
const wchar* MusicPriorityName(int priority);

}  // namespace Audio
