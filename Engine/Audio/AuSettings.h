#pragma once
// The audio settings file: loading, the per-pass update of what hangs on it,
// and unloading. Update thread only.

#include "Engine/Audio/AuSettingsData.h"

namespace Audio {

void AudioSettingsLoadFile(const wchar* path);
void AudioSettingsLoadMemory(const void* data, uint32_t size);
void AudioSettingsUnload();
void AudioSettingsUpdate();
// 1 / distanceScale of the settings; 1 without settings.
float AudioWorldScale();
const AudioSettingsData* AudioSettingsGet();
// Builds what hangs on settings already in memory (root outlives them).
void AudioSettingsUse(const AudioSettingsData* root);

}  // namespace Audio
