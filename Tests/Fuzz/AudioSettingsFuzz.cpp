// The audio settings and script reader: an AMSP packfile loaded as the
// settings (categories, busses, snapshots built and updated, then torn down)
// and read as a script image (every meta-sound played for a few passes).

#include "Tests/Fuzz/FuzzTarget.h"

#include "Engine/Audio/AuCache.h"
#include "Engine/Audio/AuCategory.h"
#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuMetaSound.h"
#include "Engine/Audio/AuMixer.h"
#include "Engine/Audio/AuScriptData.h"
#include "Engine/Audio/AuSettings.h"
#include "Engine/Audio/AuTestSupport.h"
#include "Engine/Audio/AuUtil.h"
#include "Services/Asset/Asset.h"

using namespace Audio;

void FuzzInit() {
    // An asset layer that knows no file: the sounds of a script fail to load.
    AssetSetBackend([](const wchar*, AssetInfo*) { return false; },
                    [](const wchar*, uint32_t size, void* buffer, IAssetLoadNotify* notify, IAssetHandle**) {
                        if (notify)
                            notify->OnAssetLoaded(buffer, size, false);
                    },
                    nullptr);
    AudioDeviceSetOutput(DEVICE_OUTPUT_NULL);
    AudioDeviceSetUpdateActive(1);
    AudioDevice()->Init(0, 0);
    CreateMasterGroup();
    AudioLogOpen(AUDIO_LOG_TO_DEBUGGER);
}

namespace {

// A script that plays its meta-sounds with no emitter and neutral values.
class CFuzzScript final : public IMetaSoundScript {
public:
    const wchar* GetPath() override { return u"fuzz"; }
    const wchar* GetParentPath() override { return nullptr; }
    uint64_t GetCategoryOverride() override { return 0; }
    ISoundEmitter* GetSoundEmitter() override { return nullptr; }
    void TriggerCue(uint64_t, float) override {}
    float GetVolume(uint64_t) override { return 1.0f; }
    float GetPitch() override { return 1.0f; }
    float GetLowPass() override { return 0.0f; }
    float GetValue() override { return 0.0f; }
    const float* GetProperty(uint64_t) override { return nullptr; }
    void SetProperty(uint64_t, float) override {}
    uint32_t GetSoundPoolCount() override { return 0; }
    float GetSoundPoolDelay() override { return 0.0f; }
};

// Read as a script image; every meta-sound is played for a few passes.
void ReadAsScript(const uint8_t* data, size_t size) {
    CScriptData* script = ScriptDataCreate();
    if (script->LoadScriptImage(data, uint32_t(size)) && script->IsScriptDataReady()) {
        const ScriptFileData* root = script->GetData();
        CFuzzScript host;
        for (uint32_t i = 0; i < root->metaSound.count && i < 8; ++i) {
            CMetaSound* meta = MetaSoundCreate();
            if (meta->Init(&root->metaSound.data[i], &host)) {
                meta->StartRequest();
                for (int n = 0; n < 4; ++n)
                    meta->Update();
                meta->Stop(false);
            }
            meta->Release();
        }
    }
    script->Release();
    // The sounds' sources stay in the audio cache, as in the engine until
    // its shutdown flushes it.
    CacheFlush();
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    AudioSettingsLoadMemory(data, uint32_t(size));
    if (const AudioSettingsData* settings = AudioSettingsGet()) {
        SnapshotTracker tracker;
        if (settings->snapshot.count) {
            tracker.token = settings->snapshot.data[0].name;
            MixerStartSnapshot(&tracker);
        }
        for (int pass = 0; pass < 3; ++pass)
            AudioSettingsUpdate();
        MixerStopSnapshot(&tracker);
        AudioSettingsUnload();
    }
    // The categories' volume groups live until the engine stops.
    FreeVolumeGroups();
    CreateMasterGroup();
    ReadAsScript(data, size);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    CategoryData categories[2] = {};
    categories[0].name = 0xC1;
    categories[0].maxAudible = 3;
    categories[1].name = 0xC2;
    categories[1].volumeGroupName = 0x77;
    BussDynamicData entries[2] = {{0xB1, 1, 0.5f, {0, nullptr}}, {0xB2, 0, 0.7f, {0, nullptr}}};
    CategoryDynamicData categoryEntries[1] = {{0xC1, 0.5f, 1, 1, 1, 1, 1, 1}};
    SnapshotData snapshots[2] = {};
    snapshots[0].name = 0x5;
    snapshots[0].buss = {2, entries};
    snapshots[0].category = {1, categoryEntries};
    snapshots[1].name = 0x6;
    snapshots[1].blendInTime = 1.0f;
    snapshots[1].priority = 2;
    BussData busses[2] = {{0xB1, 0, 0, nullptr}, {0xB2, 0, 0xB1, nullptr}};
    AudioSettingsData settings = {};
    settings.defaultSnapshot = 0x5;
    settings.distanceScale = 1.0f;
    settings.category = {2, categories};
    settings.buss = {2, busses};
    settings.snapshot = {2, snapshots};
    settings.bankIndexFileName = u"audio/bank.bidx";
    ScriptFileData root = {};
    root.audioSettings = &settings;
    seeds->push_back({"settings", AuTestAmspFile(&root)});

    FileNameData files[3] = {};
    for (int i = 0; i < 3; ++i) {
        files[i].weight = 1.0f + float(i);
        files[i].fileName = u"sfx/a.asnd";
    }
    EnvelopePointData points[2] = {{0, 1}, {10, 0}};
    EnvelopeData envelope = {0x99, {2, points}, 3};
    MetaSoundData sounds[2] = {};
    sounds[0].fileName = {3, files};
    sounds[0].fileIterateMode = 2;
    sounds[0].volume.type = 2;
    sounds[0].volume.envelopeData = &envelope;
    sounds[0].channelPriority = 196;
    sounds[1].fileName = {3, files};
    sounds[1].fileIterateMode = 4;
    sounds[1].flags = 0x20;
    ScriptFileData script = {};
    script.musicCue = 0x42;
    script.metaSound = {2, sounds};
    seeds->push_back({"script-v22", AuTestAmspFile(&script)});
    seeds->push_back({"script-v11", AuTestAmspFile(&script, 11)});
    seeds->push_back({"script-v17", AuTestAmspFile(&script, 17)});
}
