// Cue scripts from outside, run as the audio engine runs them: an AMSP
// packfile made a script that loads its data and its children (every child
// file reads the same bytes), is updated for a number of passes and gets
// the cues of its handlers, its meta-sounds and the built-in ones.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Platform/Common/Time.h"
#include "Engine/Audio/AuCache.h"
#include "Engine/Audio/AuCategory.h"
#include "Engine/Audio/AuContext.h"
#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuScript.h"
#include "Engine/Audio/AuScriptData.h"
#include "Engine/Audio/AuSound.h"
#include "Engine/Audio/AuTestSupport.h"
#include "Engine/Audio/AuUtil.h"
#include "Services/Asset/Asset.h"
#include "Services/Script/Script.h"

#include <cstddef>
#include <cstring>
#include <vector>

using namespace Audio;

namespace {

const uint8_t* s_data = nullptr;
size_t s_size = 0;
uint32_t s_now = 0;

uint32_t Clock() {
    return s_now;
}

// Every path is the input.
bool Info(const wchar*, AssetInfo* info) {
    info->bytes = s_size;
    return true;
}
void Load(const wchar*, uint32_t bytes, void* buffer, IAssetLoadNotify* notify, IAssetHandle**) {
    memcpy(buffer, s_data, bytes < s_size ? bytes : s_size);
    if (notify)
        notify->OnAssetLoaded(buffer, bytes, true);
}

// The names of up to max records of an array, read as bytes: chunk
// records are unpadded.
template <typename T>
void AddNames(const PackArray<T>& records, size_t offset, size_t max, std::vector<uint64_t>* names) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(records.data);
    for (uint32_t i = 0; i < records.count && i < max; ++i) {
        uint64_t name;
        memcpy(&name, bytes + size_t(i) * sizeof(T) + offset, sizeof(name));
        names->push_back(name);
    }
}

// The cues the data names: handlers, meta-sounds and trigger keys.
std::vector<uint64_t> NamedCues(const uint8_t* data, size_t size) {
    std::vector<uint64_t> cues;
    CScriptData* script = ScriptDataCreate();
    if (script->LoadScriptImage(data, uint32_t(size)) && script->IsScriptDataReady()) {
        ScriptFileData root;
        memcpy(&root, script->GetData(), sizeof(root));
        AddNames(root.handler, offsetof(HandlerData, name), 16, &cues);
        AddNames(root.metaSound, offsetof(MetaSoundData, name), 8, &cues);
        AddNames(root.triggerKey, offsetof(TriggerKeyData, name), 8, &cues);
    }
    script->Release();
    return cues;
}

void Passes(uint32_t count) {
    uint32_t scripts = 0, children = 0;
    for (uint32_t i = 0; i < count; ++i) {
        s_now += 50;
        AudioClockTick();
        ScriptsUpdate(&scripts, &children);
    }
}

}  // namespace

void FuzzInit() {
    TimeSetTestClock(Clock);
    s_now = 5000;
    AudioClockStart();
    AssetSetBackend(Info, Load, nullptr);
    AudioDeviceSetOutput(DEVICE_OUTPUT_NULL);
    AudioDeviceSetUpdateActive(1);
    AudioDevice()->Init(0, 0);
    CreateMasterGroup();
    AudioLogOpen(AUDIO_LOG_TO_DEBUGGER);
    AudioEngineSetInitializedForTest(1);
    CacheInit();
}

void FuzzOne(const uint8_t* data, size_t size) {
    s_data = data;
    s_size = size;
    ScriptMachineStart();
    const std::vector<uint64_t> cues = NamedCues(data, size);
    CScript* script = ScriptCreateFromMemory(data, uint32_t(size), nullptr);
    // Until the tree stops growing, or long enough for it to grow past its
    // bound if nothing held it.
    uint32_t scripts = 0;
    for (uint32_t pass = 0, still = 0; pass < SCRIPT_TREE_SCRIPTS_MAX + 8 && still < 3; ++pass) {
        Passes(1);
        still = ScriptCount() == scripts ? still + 1 : 0;
        scripts = ScriptCount();
    }
    FUZZ_CHECK(ScriptCount() <= SCRIPT_TREE_SCRIPTS_MAX);
    for (uint64_t cue : cues) {
        script->TriggerCue(cue, 0.0f);
        Passes(1);
    }
    for (uint64_t cue : {SCRIPT_CUE_START, SCRIPT_CUE_STOP, SCRIPT_CUE_RESUME, SCRIPT_CUE_STOP_ALL}) {
        script->TriggerCue(cue, 0.0f);
        Passes(2);
    }
    script->Release();
    ScriptsShutdown();
    ScriptMachineStop();
    // What the scripts loaded and played, as the engine lets it go.
    SoundPoolDestroyAll();
    CacheFlush();
}

namespace {

// Handler code: push a token, call a native.
std::vector<uint8_t> CallWithToken(uint64_t token, uint16_t native) {
    std::vector<uint8_t> code = {Script::SCRIPT_OP_PUSH8, Script::SCRIPT_TYPE_TOKEN};
    for (int i = 0; i < 8; ++i)
        code.push_back(uint8_t(token >> (8 * i)));
    code.insert(code.end(), {Script::SCRIPT_OP_CALL, uint8_t(native), uint8_t(native >> 8), Script::SCRIPT_OP_END});
    return code;
}

}  // namespace

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    FileNameData file = {};
    file.fileName = u"sfx/step.asnd";
    file.volume = 1.0f;
    MetaSoundData meta = {};
    meta.name = 0x20;
    meta.volume.value = 1.0f;
    meta.pitch.value = 1.0f;
    meta.loopCount = 1;
    meta.fileName = {1, &file};
    std::vector<uint8_t> play = CallWithToken(0x20, 1);
    HandlerData handlers[] = {{0x10, 0, {uint32_t(play.size()), play.data()}}};
    TriggerMarkerData markers[] = {{0x10, 0, 0.5f, 0}};
    TriggerKeyData keys[] = {{0x30, {1, markers}}};
    ScriptFileData root = {};
    root.volume = 1.0f;
    root.handler = {1, handlers};
    root.metaSound = {1, &meta};
    root.triggerKey = {1, keys};
    seeds->push_back({"handler-meta-trigger", AuTestAmspFile(&root)});
    // A script whose child is itself, and one with a child of another name
    // (which the served bytes make the same script).
    ScriptRefData self[] = {{0xC1, u"scripts/self.amsp"}};
    root.scriptRef = {1, self};
    seeds->push_back({"child", AuTestAmspFile(&root)});
    // Six children of six names, each of them the same six again.
    ScriptRefData six[] = {{0xC1, u"s0.amsp"}, {0xC2, u"s1.amsp"}, {0xC3, u"s2.amsp"},
                           {0xC4, u"s3.amsp"}, {0xC5, u"s4.amsp"}, {0xC6, u"s5.amsp"}};
    root.scriptRef = {6, six};
    seeds->push_back({"children", AuTestAmspFile(&root)});
}
