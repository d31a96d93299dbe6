/*
 * Keeps a priority-ordered list of music requests and moves playback towards the playlist of the
 * first one. Inserting a tracker creates its playlist; MusicStackUpdate then advances the
 * playlists and decides whether to start, keep or replace the current one. A replaced playlist
 * stays on as the previous one so that its fade-out can run. Playlists are reference counted, with
 * one reference for the tracker and another for the stack's current or previous slot, so music can
 * outlive its request. The script conditions that gate music are evaluated here too.
 */
#include "Engine/Audio/AuMusic.h"

#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuMusicPlaylist.h"
#include "Engine/Audio/AuMixer.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AuSettings.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Sync.h"
#include "Services/Script/Script.h"

namespace Audio {

namespace {

// Trackers belong to their callers and are only pointed to; current and previous each own a
// reference.
struct MusicStack {
    CCritSect lock;
    TFArray<MusicTracker*> trackers;  // highest priority first
    CMusicPlaylist* current = nullptr;
    CMusicPlaylist* previous = nullptr;
};

MusicStack& Stack() {
    static MusicStack s_stack;
    return s_stack;
}

// Leaves the playlist reference alone, which is ReleasePlaylist's part. A tracker that isn't in
// the list just has its flag cleared.
void Unlink(MusicTracker* tracker) {
    TFArray<MusicTracker*>& trackers = Stack().trackers;
    for (uint32_t i = 0; i < trackers.Count(); ++i) {
        if (trackers[i] == tracker) {
            trackers.RemoveAt(i);
            break;
        }
    }
    tracker->inStack = false;
}

// Gives back the tracker's reference only: a playlist that is current or previous lives on through
// the stack's own. Nulling the pointer makes a second call do nothing.
void ReleasePlaylist(MusicTracker* tracker) {
    if (tracker->playlist)
        tracker->playlist->Release();
    tracker->playlist = nullptr;
}

const MusicPlaylistData* FindRecord(uint64_t token) {
    const AudioSettingsData* settings = AudioSettingsGet();
    return settings ? AudioFindByName(settings->musicPlaylist.data, settings->musicPlaylist.count, token) : nullptr;
}

}  // namespace

void MusicStackInsert(MusicTracker* tracker) {
    ASSERTMSG(tracker, "tracker");
    MusicStack& stack = Stack();
    CCritSectLock lock(stack.lock);
    AudioLogPrint(AUDIO_LOG_INFO, u"MusicStack::Insert (MusicTracker * tracker = 0x%x)", unsigned(uintptr_t(tracker)));
    if (tracker->inStack)
        Unlink(tracker);
    uint32_t at = 0;
    // Scans from the end for the last tracker of strictly higher priority and goes right behind
    // it, or to the front if there is none. With priorities 5, 3, 3, 1 a new 3 passes its equals,
    // stops at the 5 and lands at index 1.
    for (uint32_t i = stack.trackers.Count(); i-- > 0;) {
        if (stack.trackers[i]->priority > tracker->priority) {
            at = i + 1;
            break;
        }
    }
    stack.trackers.InsertAt(tracker, at);
    tracker->inStack = true;
    ReleasePlaylist(tracker);
    const MusicPlaylistData* record = FindRecord(tracker->token);
    if (!record) {
        AudioLogPrint(AUDIO_LOG_INFO, u"MusicTracker::Remove (MusicTracker * tracker = 0x%x)",
                      unsigned(uintptr_t(tracker)));
        Unlink(tracker);
        return;
    }
    tracker->playlist = MusicPlaylistCreate(record);
}

void MusicStackRemove(MusicTracker* tracker) {
    CCritSectLock lock(Stack().lock);
    AudioLogPrint(AUDIO_LOG_INFO, u"MusicTracker::Remove (MusicTracker * tracker = 0x%x)", unsigned(uintptr_t(tracker)));
    ReleasePlaylist(tracker);
    Unlink(tracker);
}

void MusicStackStop(MusicTracker* tracker) {
    CCritSectLock lock(Stack().lock);
    AudioLogPrint(AUDIO_LOG_INFO, u"CMusicStack::Stop (MusicTracker * tracker = 0x%x)", unsigned(uintptr_t(tracker)));
    // Must come before the release, which clears the pointer and may delete the playlist. A
    // stopped playlist no longer counts as playing, so the next update can replace it while it
    // fades.
    if (tracker->playlist)
        tracker->playlist->Stop();
    ReleasePlaylist(tracker);
    Unlink(tracker);
}

void MusicStackStopAll() {
    MusicStack& stack = Stack();
    CCritSectLock lock(stack.lock);
    AudioLogPrint(AUDIO_LOG_INFO, u"CMusicStack::StopAll ()");
    if (stack.current)
        stack.current->Stop();
    // Each pass removes the tracker it took, which ends the loop. The trackers keep their playlist
    // references, which a later Insert, Stop or Remove gives back.
    while (stack.trackers.Count()) {
        MusicTracker* tracker = stack.trackers[stack.trackers.Count() - 1];
        if (tracker->playlist)
            tracker->playlist->Stop();
        Unlink(tracker);
    }
}

void MusicStackSkip() {
    MusicStack& stack = Stack();
    CCritSectLock lock(stack.lock);
    AudioLogPrint(AUDIO_LOG_INFO, u"CMusicStack::Skip ()");
    if (stack.current)
        stack.current->Skip();
}

void MusicStackUpdate() {
    MusicStack& stack = Stack();
    CCritSectLock lock(stack.lock);
    if (!AudioSettingsGet())
        return;
    // The previous playlist needs this as well, because its players fade only inside Update.
    for (CMusicPlaylist* playlist : {stack.current, stack.previous}) {
        if (playlist)
            playlist->Update();
    }
    for (MusicTracker* tracker : stack.trackers) {
        // Waiting playlists advance too, but the one with the current token is passed over: it was
        // updated above, and a second call would run its timers twice as fast.
        if (tracker->playlist && !(stack.current && stack.current->Token() == tracker->playlist->Token()))
            tracker->playlist->Update();
    }
    CMusicPlaylist* wanted = stack.trackers.Count() ? stack.trackers[0]->playlist : nullptr;
    if (!stack.current) {
        if (wanted) {
            stack.current = wanted;
            wanted->AddRef();
            wanted->Start();
        }
        return;
    }
    // Tokens are compared, not pointers, so re-inserting a request for the same music doesn't
    // restart it.
    if (wanted && wanted->Token() == stack.current->Token())
        return;
    // A playing track may finish unless the current or the wanted playlist is interrupting. In a
    // start delay or a gap the playlist isn't playing, so the change happens at once, even when
    // nothing is wanted.
    if (stack.current->IsPlaying() && !stack.current->IsInterrupting() && !(wanted && wanted->IsInterrupting()))
        return;
    stack.current->Stop();
    // There is one slot for an outgoing playlist, so an older one is let go. The current one's
    // reference moves into the slot without an AddRef.
    if (stack.previous)
        stack.previous->Release();
    stack.previous = stack.current;
    stack.current = wanted;
    if (wanted) {
        wanted->AddRef();
        wanted->Start();
    }
}

void MusicStackShutdown() {
    MusicStack& stack = Stack();
    CCritSectLock lock(stack.lock);
    AudioLogPrint(AUDIO_LOG_INFO, u"CMusicStack::ShutDown ()");
    while (stack.trackers.Count()) {
        MusicTracker* tracker = stack.trackers[stack.trackers.Count() - 1];
        if (tracker->playlist)
            tracker->playlist->Stop();
        ReleasePlaylist(tracker);
        Unlink(tracker);
    }
    for (CMusicPlaylist** playlist : {&stack.current, &stack.previous}) {
        if (*playlist)
            (*playlist)->Release();
        *playlist = nullptr;
    }
}

bool MusicStackIsPlaying() {
    CMusicPlaylist* current = Stack().current;
    return current && current->IsPlaying();
}

bool MusicStackIsActive() {
    CMusicPlaylist* current = Stack().current;
    return current && current->State() != PLAYLIST_IDLE && current->State() != PLAYLIST_STOPPED;
}

uint64_t MusicStackCurrent() {
    CMusicPlaylist* current = Stack().current;
    return current ? current->Token() : 0;
}

uint32_t MusicStackCount() {
    return Stack().trackers.Count();
}

MusicTracker* MusicStackAt(uint32_t index) {
    TFArray<MusicTracker*>& trackers = Stack().trackers;
    return index < trackers.Count() ? trackers[index] : nullptr;
}

CMusicPlaylist* MusicStackCurrentPlaylist() {
    return Stack().current;
}

int MusicEvaluateCondition(uint64_t token) {
    const AudioSettingsData* settings = AudioSettingsGet();
    if (!settings)
        return 0;
    // Comes after the settings test, so even token 0 gives 0 without settings.
    // CMusicPlaylist::Check passes 0 itself and doesn't get here.
    if (!token)
        return 1;
    if (!settings->musicCondition.count) {
        AudioLogPrint(AUDIO_LOG_WARNING,
                      u"Could not find music condition '%s'.  No conditions exist in audio settings.", TokenText(token));
        return 0;
    }
    const MusicConditionData* condition =
        AudioFindByName(settings->musicCondition.data, settings->musicCondition.count, token);
    if (!condition) {
        AudioLogPrint(AUDIO_LOG_WARNING, u"Could not find music condition '%s'", TokenText(token));
        return 0;
    }
    // The engine's machine has the natives; without it a bare one runs
    // conditions that need none.
    Script::IContext* context = ScriptMachine();
    // Either branch leaves this function holding one reference, so the single Release below fits
    // both the shared machine and a bare context.
    if (context)
        context->AddRef();
    else
        context = ScriptContextCreate();
    int result = 0;
    if (!context->Execute(condition->byteCode.data, condition->byteCode.count, nullptr)) {
        AudioLogPrint(AUDIO_LOG_ERROR, u"Music condition '%s' script execution error: %s", TokenText(token),
                      context->GetErrorText());
    } else {
        // The result is popped only after a successful run; 0.5 counts as 1.
        result = context->PopFloat() != 0.0f;
    }
    context->Release();
    return result;
}

}  // namespace Audio
