#pragma once
// The audio device. The view drives it through this
// context; until the module is built, the installed one does nothing.

#include "Core/Basics/Types.h"

namespace Audio {

class IContext {
public:
    virtual ~IContext() = default;
    // The music switch.
    static constexpr uint32_t SETTING_MUSIC_OFF = 3460781;

    virtual void Start(const wchar* audio) { (void)audio; }
    virtual void Stop() {}
    virtual void SetSetting(uint32_t setting, uint32_t value) {
        (void)setting;
        (void)value;
    }
    virtual void SetMasterVolume(float volume) { (void)volume; }
    virtual void Update() {}
};

}  // namespace Audio

Audio::IContext* AudioContext();
// Installs a context in place of the built-in one (null: built-in again).
void AudioContextSet(Audio::IContext* context);
