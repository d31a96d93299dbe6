#pragma once
// The music stack: the requests for music, ordered by priority (highest
// first, the latest first among equals); the first one's playlist is the
// one that should play, and the stack cross-fades to it, letting a playing
// piece finish unless either is marked interrupting. Update thread.

#include "Core/Basics/Types.h"

namespace Audio {

class CMusicPlaylist;

struct MusicTracker {
    uint64_t token = 0;
    int priority = 0;
    CMusicPlaylist* playlist = nullptr;
    bool inStack = false;
};

// Inserts by priority and makes the tracker's playlist; a token without a
// playlist record leaves the tracker out.
void MusicStackInsert(MusicTracker* tracker);
// Stops the tracker's playlist (it fades out), then as Remove.
void MusicStackStop(MusicTracker* tracker);
void MusicStackStopAll();
// Releases the tracker's playlist without stopping it and unlinks it.
void MusicStackRemove(MusicTracker* tracker);
// The trackers from the first, for tests and the debug panel.
uint32_t MusicStackCount();
MusicTracker* MusicStackAt(uint32_t index);
CMusicPlaylist* MusicStackCurrentPlaylist();
void MusicStackSkip();
void MusicStackUpdate();
void MusicStackShutdown();
bool MusicStackIsPlaying();
bool MusicStackIsActive();
uint64_t MusicStackCurrent();
// A music condition of the settings: 1 for token 0, else its byte code's
// result (non-zero: 1); 0 without settings, when the condition is unknown
// or when its run fails (each logged).
int MusicEvaluateCondition(uint64_t token);

}  // namespace Audio
