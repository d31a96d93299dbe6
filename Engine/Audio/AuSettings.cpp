#include "Engine/Audio/AuSettings.h"

#include "Engine/Audio/AuCategory.h"
#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuMixer.h"
#include "Engine/Audio/AuMusic.h"

#include "Core/Platform/Common/Sync.h"

namespace Audio {

namespace {

struct SettingsState {
    CCritSect lock;
    const AudioSettingsData* root = nullptr;
    float worldScale = 1.0f;
};

SettingsState& Settings() {
    static SettingsState s_state;
    return s_state;
}

}  // namespace

void AudioSettingsUse(const AudioSettingsData* root) {
    SettingsState& state = Settings();
    CCritSectLock lock(state.lock);
    state.root = root;
    state.worldScale = root->distanceScale > 0.0f ? 1.0f / root->distanceScale : 1.0f;
    AudioDevice()->SetDopplerScale(root->dopplerScale);
    CreateCategories(root);
    MixerInit(root);
}

void AudioSettingsLoadFile(const wchar* path) {
    AudioSettingsUnload();
    AudioLogPrint(AUDIO_LOG_ERROR, u"Could not load audio settings from file %s", path);
}

void AudioSettingsLoadMemory(const void* data, uint32_t size) {
    (void)data, (void)size;
    AudioSettingsUnload();
    AudioLogPrint(AUDIO_LOG_ERROR, u"Could not load audio settings from memory buffer");
}

void AudioSettingsUnload() {
    SettingsState& state = Settings();
    CCritSectLock lock(state.lock);
    if (!state.root)
        return;
    MusicStackShutdown();
    DestroyCategories();
    MixerDestroyBusses();
    state.root = nullptr;
    state.worldScale = 1.0f;
}

void AudioSettingsUpdate() {
    SettingsState& state = Settings();
    CCritSectLock lock(state.lock);
    if (!state.root)
        return;
    UpdateCategories();
    MixerUpdate();
}

float AudioWorldScale() {
    CCritSectLock lock(Settings().lock);
    return Settings().worldScale;
}

const AudioSettingsData* AudioSettingsGet() {
    CCritSectLock lock(Settings().lock);
    return Settings().root;
}

}  // namespace Audio
