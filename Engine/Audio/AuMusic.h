#pragma once
// The music stack, in its least form: it keeps the trackers that play and
// plays nothing (the playlists and the music player replace it).

#include "Core/Basics/Types.h"

namespace Audio {

class CMusicPlaylist;

struct MusicTracker {
    uint64_t token = 0;
    int priority = 0;
    CMusicPlaylist* playlist = nullptr;
    bool inStack = false;
};

void MusicStackInsert(MusicTracker* tracker);
void MusicStackStop(MusicTracker* tracker);
void MusicStackStopAll();
void MusicStackRemove(MusicTracker* tracker);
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
