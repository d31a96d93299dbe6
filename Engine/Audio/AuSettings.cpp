/*
 * Loads an audio settings chunk from a file or a memory buffer, brings it to the current layout
 * and builds the categories, banks, mixer and reverb from it. Both loaders unload the old
 * settings, then hand the packfile to ReadSettings, which passes the settings record on to
 * AudioSettingsUse. One static state under a lock keeps the packfile, the root and the world
 * scale. The chunk stays locked until unload because root points into it. Nested calls take the
 * lock again on the same thread, so it has to be re-entrant.
 */
#include "Engine/Audio/AuSettings.h"

#include "Engine/Audio/AuBank.h"
#include "Engine/Audio/AuCategory.h"
#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuMixer.h"
#include "Engine/Audio/AuMusic.h"
#include "Engine/Audio/AuReverb.h"
#include "Engine/Audio/AuSound.h"
#include "Engine/Audio/AuSettingsSchema.h"

#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Path.h"
#include "Services/Asset/Asset.h"
#include "Services/File3/FileArchive.h"
#include "Services/FileUtil/FileTable.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/Packfile/PackFile.h"

#include "Core/Platform/Common/Sync.h"

namespace Audio {

namespace {

constexpr uint32_t AUDIO_MEM_CATEGORY = 29;

struct SettingsState {
    CCritSect lock;
    // Stays null when AudioSettingsUse is called directly on the caller's own memory; unload then
    // has no chunk to unlock or release.
    NPackFile::CPackFile* packfile = nullptr;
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
    // A distanceScale of 0.5 gives 2; zero or a negative value gives 1, which also keeps the
    // division away from zero.
    state.worldScale = root->distanceScale > 0.0f ? 1.0f / root->distanceScale : 1.0f;
    AudioDevice()->SetDopplerScale(root->dopplerScale);
    CreateCategories(root);
    wchar index[AUDIO_SETTINGS_PATH_CHARS], script[AUDIO_SETTINGS_PATH_CHARS];
    NPackFile::PackCopyString(root->bankIndexFileName, index, AUDIO_SETTINGS_PATH_CHARS);
    NPackFile::PackCopyString(root->bankScriptFileName, script, AUDIO_SETTINGS_PATH_CHARS);
    // A name the settings lack is passed as null, not as a copied buffer.
    BankIndexLoad(root->bankIndexFileName ? index : nullptr, root->bankScriptFileName ? script : nullptr);
    MixerInit(root);
    ReverbInit(root);
}

namespace {

// Takes the packfile's reference; reads its settings or releases it.
void ReadSettings(NPackFile::CPackFile* packfile) {
    SettingsState& state = Settings();
    // The filters must run before the lock, which asks for the current version's layout.
    packfile->ApplyFilters(1, AmspFilterRow(), nullptr);
    auto* root = static_cast<ScriptFileData*>(packfile->LockChunk(AMSP_CHUNK_ID, AMSP_VERSION, nullptr));
    if (!root || !root->audioSettings) {
        // A script file gets this far with a valid root but no settings, so its lock has to be
        // undone before the release.
        if (root)
            packfile->UnlockChunk(AMSP_CHUNK_ID);
        packfile->Release();
        AudioLogPrint(AUDIO_LOG_ERROR, u"Error reading audio settings data file");
        return;
    }
    state.packfile = packfile;
    AudioSettingsUse(root->audioSettings);
}

}  // namespace

void AudioResolvePath(const wchar* path, wchar* out, uint32_t capacity, const wchar* root) {
    if (!capacity)
        return;
    out[0] = 0;
    if (!path)
        return;
    // Pointers are compared, not text: getting path itself back counts as no mapping, and the next
    // branches decide.
    if (const wchar* name = FileTableResolvePath(path); name && name != path) {
        StrCopy(out, name, capacity);
    } else if (FileConvertPathToId(path, nullptr)) {
        // An archive file the table does not map is read from the archive.
        StrCopy(out, path, capacity);
    } else if (PathIsRelative(path)) {
        if (!PathResolveRelative(out, root && root[0] ? root : ArtRoot(), path, capacity))
            out[0] = 0;
    } else {
        StrCopy(out, path, capacity);
    }
}

void AudioSettingsLoadFile(const wchar* path) {
    // The old settings go first, so a failed load leaves none at all.
    AudioSettingsUnload();
    SettingsState& state = Settings();
    CCritSectLock lock(state.lock);
    wchar resolved[AUDIO_SETTINGS_PATH_CHARS];
    AudioResolvePath(path, resolved, AUDIO_SETTINGS_PATH_CHARS, nullptr);
    NPackFile::CPackFile* packfile =
        resolved[0] ? PackFileLoad(resolved, 0, MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY, nullptr) : nullptr;
    if (!packfile) {
        AudioLogPrint(AUDIO_LOG_ERROR, u"Could not load audio settings from file %s", path ? path : u"");
        return;
    }
    ReadSettings(packfile);
}

void AudioSettingsLoadMemory(const void* data, uint32_t size) {
    AudioSettingsUnload();
    SettingsState& state = Settings();
    CCritSectLock lock(state.lock);
    NPackFile::CPackFile* packfile =
        data && size ? PackFileFromMemoryEx(0, size, data, MEM_ARENA_AUDIO, AUDIO_MEM_CATEGORY) : nullptr;
    if (!packfile) {
        AudioLogPrint(AUDIO_LOG_ERROR, u"Could not load audio settings from memory buffer");
        return;
    }
    ReadSettings(packfile);
}

void AudioSettingsUnload() {
    SettingsState& state = Settings();
    CCritSectLock lock(state.lock);
    if (!state.root)
        return;
    // Everything built on the settings is torn down before the chunk is unlocked below, since
    // categories keep pointers to records inside it.
    MusicStackShutdown();
    ReverbShutdown();
    SoundPoolDestroyAll();
    DestroyCategories();
    MixerDestroyBusses();
    BankIndexUnload();
    if (state.packfile) {
        state.packfile->UnlockChunk(AMSP_CHUNK_ID);
        state.packfile->Release();
        state.packfile = nullptr;
    }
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
    SoundPoolUpdate();
    ReverbUpdate();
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
