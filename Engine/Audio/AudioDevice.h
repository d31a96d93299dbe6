/*
 * Declares the interface between game and audio engine, plus the two functions that read and
 * replace the current context. Calls run both ways: game code fetches a context with AudioContext
 * and calls IContext on it, while an IContextNotify handed over through Initialize or SetNotify
 * takes the questions coming back. Every virtual has a body, so both classes can be instantiated
 * as they stand and an implementation overrides just what it supports. The default bodies keep no
 * state.
 */
#pragma once
// The audio context: the one object through which the client reaches audio.
// The installed one is the audio engine's; until it is installed (and for
// tests that install their own) the built-in one does nothing.

#include "Core/Basics/Str.h"
#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"

namespace Audio {

class IEmitter;
class IEmitterNotify;
class IScript;
class IVolumeControl;

// What the engine asks the game: rays and environments.
class IContextNotify {
public:
    // from and to are three floats; hit is the end point when nothing blocks
    // the ray. Nonzero when the query was answered.
    virtual int RayQuery(const float* from, const float* to, float* outFloat, int* outInt, float* hit,
                         uint64_t* environment) {
        (void)from, (void)to, (void)outFloat, (void)outInt, (void)hit, (void)environment;
        // Zero means not answered, and the outputs stay unwritten, so a caller must test the
        // result before it reads hit or the others.
        return 0;
    }
    virtual uint64_t GetEnvironment(const float* position) {
        (void)position;
        return 0;
    }
    // The number in a Reserved name is the function's zero-based place among the virtuals, here
    // and in IContext, where the destructor counts as one place. Adding, removing or moving a
    // virtual ahead of one shifts its place.
    virtual void Reserved2() {}
    virtual void Reserved3() {}
    virtual void Reserved4() {}
    virtual ~IContextNotify() = default;
};

using ContextLogCallback = void (*)(int type, const wchar* text);

class IContext {
public:
    // The category of the music.
    static constexpr uint64_t MUSIC_CATEGORY = 0x34CEAD;

    virtual void CopyPropertyToScript(uint64_t name, IScript* script) { (void)name, (void)script; }
    virtual IEmitter* CreateEmitter(IEmitterNotify* notify) {
        (void)notify;
        // The create functions return null by default, so callers need a null test even when
        // nothing has failed.
        return nullptr;
    }
    virtual void CreateExternalPlaylist(const wchar* path, uint64_t token) { (void)path, (void)token; }
    virtual IScript* CreateVoiceScript(int voiceId, IEmitter* emitter, uint64_t category) {
        (void)voiceId, (void)emitter, (void)category;
        return nullptr;
    }
    virtual IScript* CreateScriptFromMemory(const void* image, unsigned size, IEmitter* emitter) {
        (void)image, (void)size, (void)emitter;
        return nullptr;
    }
    virtual IScript* CreateScript(const wchar* file, IEmitter* emitter) {
        (void)file, (void)emitter;
        return nullptr;
    }
    virtual IVolumeControl* CreateVolumeControl(uint64_t group) {
        (void)group;
        return nullptr;
    }
    virtual void ReleaseCachedAudio() {}
    virtual void GetCategoryNames(TStrArray16* names) { (void)names; }
    virtual void GetCategoryValues(TFArray<int>* values) { (void)values; }
    virtual uint64_t GetCurrentMusic() { return 0; }
    virtual void GetMusicStackText(TStrArray16* text) { (void)text; }
    virtual void GetStats(void* out) { (void)out; }
    // Writes 0 before reporting 0, so the caller's variable is defined even if the result is
    // ignored; out must not be null.
    virtual int GetPropertyToken(uint64_t name, uint64_t* out) {
        (void)name;
        *out = 0;
        return 0;
    }
    virtual int GetPropertyFloat(uint64_t name, float* out) {
        (void)name;
        *out = 0.0f;
        return 0;
    }
    virtual int GetSpeakerMode() { return 0; }
    virtual float GetVoiceChatVolume() { return 1.0f; }
    // Returns nothing, so success has to be asked for through IsInitialized, which stays 0 with
    // these defaults.
    virtual void Initialize(const wchar* options, const wchar* settingsFile, IContextNotify* observer) {
        (void)options, (void)settingsFile, (void)observer;
    }
    virtual int IsInitialized() { return 0; }
    virtual int IsMusicPlaying() { return 0; }
    virtual int IsMusicActive() { return 0; }
    virtual int IsVoiceChatRunning() { return 0; }
    virtual void PlayMusic(uint64_t music, int priority) { (void)music, (void)priority; }
    virtual void StopSnapshot(uint64_t snapshot) { (void)snapshot; }
    virtual void SetLogLevel(int level) { (void)level; }
    virtual void SetLogCallback(ContextLogCallback callback) { (void)callback; }
    virtual void SetVoiceLanguage(int row) { (void)row; }
    virtual void SetListener(const float* position, const float* forward, const float* up) {
        (void)position, (void)forward, (void)up;
    }
    // Overriding one SetListener hides the other from calls made through the derived type, unless
    // it overrides both or adds a using declaration.
    virtual void SetListener(const float* position, const float* forward) { (void)position, (void)forward; }
    virtual void StartSnapshot(uint64_t snapshot) { (void)snapshot; }
    virtual void SetCategoryMute(int mute, uint64_t category) { (void)mute, (void)category; }
    virtual void SetMute(int mute) { (void)mute; }
    virtual void SetNotify(IContextNotify* notify) { (void)notify; }
    virtual void SetPropertyToken(uint64_t name, uint64_t value) { (void)name, (void)value; }
    virtual void SetPropertyFloat(uint64_t name, float value) { (void)name, (void)value; }
    virtual void SetSoloFilter(uint64_t token) { (void)token; }
    virtual void SetPlayerPosition(const float* position) { (void)position; }
    virtual void SetVoiceChatVolume(float volume) { (void)volume; }
    virtual void Shutdown() {}
    virtual void SkipMusic() {}
    virtual void StopAllScripts() {}
    virtual void StopMusic(uint64_t music) { (void)music; }
    virtual void Update() {}
    virtual ~IContext() = default;
    virtual float GetOutputLevel(int channel) {
        (void)channel;
        return 0.0f;
    }
    // Leaves the buffer as it was, unlike GetPropertyFloat, so a caller that draws or sums it
    // should clear it first.
    virtual void GetSpectrum(float* out, unsigned count) { (void)out, (void)count; }
    virtual void Reserved46() {}
    virtual void LoadSettingsFromMemory(const void* image, unsigned size) { (void)image, (void)size; }
    virtual void LoadSettingsFromFile(const wchar* path) { (void)path; }
    virtual void Reserved49() {}
    virtual void Reserved50(int value) { (void)value; }
    virtual void TakeLogText(TStrArray16* text) { (void)text; }
    virtual int Reserved52() { return 0; }
    virtual uint64_t Reserved53(int value) {
        (void)value;
        return 0;
    }
    // Zero matches GetPropertyName's default: a loop from 0 up to the count never asks for a name.
    virtual int GetPropertyCount() { return 0; }
    virtual uint64_t GetPropertyName(int index) {
        (void)index;
        return 0;
    }
    virtual int Reserved56() { return 1; }
    // The player's overall audio level, 0 to 1 (1 until set).
    virtual float GetVolumeScale() { return 1.0f; }
    // Drops the value: after SetVolumeScale(0.5f) the default GetVolumeScale still returns 1.0, so
    // an implementation that keeps a scale overrides both.
    virtual void SetVolumeScale(float scale) { (void)scale; }
};

}  // namespace Audio

// Reads the slot on each call; a pointer kept from before AudioContextSet still refers to the
// earlier context.
Audio::IContext* AudioContext();
// Installs a context in place of the built-in one (null: built-in again).
void AudioContextSet(Audio::IContext* context);
