#pragma once
// The audio settings file: loading, the per-pass update of what hangs on it,
// and unloading. Update thread only.

#include "Engine/Audio/AuSettingsData.h"

namespace Audio {

constexpr uint32_t AUDIO_SETTINGS_PATH_CHARS = 260;


void AudioSettingsLoadFile(const wchar* path);
void AudioSettingsLoadMemory(const void* data, uint32_t size);
void AudioSettingsUnload();
void AudioSettingsUpdate();
// 1 / distanceScale of the settings; 1 without settings.
float AudioWorldScale();
const AudioSettingsData* AudioSettingsGet();
// A file-id path becomes its file name; a relative path is joined to root
// (the art root when root is null or empty). Always terminated.
void AudioResolvePath(const wchar* path, wchar* out, uint32_t capacity, const wchar* root);
// Builds what hangs on settings already in memory (root outlives them).
void AudioSettingsUse(const AudioSettingsData* root);

}  // namespace Audio
