#include "Engine/Audio/AuSound.h"

#include "Engine/Audio/AuCache.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuNullDevice.h"
#include "Engine/Audio/AuTestSupport.h"

#include "Core/Platform/Common/Time.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace Audio;

namespace {

template <typename H>
H Fake(uintptr_t value) {
    return reinterpret_cast<H>(value);
}

// A device that opens everything at once and records what sounds set.
class CSoundDevice final : public CAuNullDevice {
public:
    int CreateSoundFromMemory(const void*, uint32_t, uint8_t flags, HSound* out) override {
        createFlags.push_back(flags);
        *out = Fake<HSound>(0x100 + createFlags.size());
        return !refuseCreate;
    }
    int GetSoundOpenState(HSound) override { return openState; }
    uint32_t GetSoundMemory(HSound) override { return 1000; }
    int PlaySoundPaused(HSound, HChannelGroup, HChannel* channel, int* error) override {
        *error = refuse;
        if (refuse)
            return 0;
        *channel = Fake<HChannel>(0x200 + ++channels);
        return 1;
    }
    int GetChannelPlayState(HChannel channel) override { return stopped.count(channel) ? PLAY_NO_CHANNEL : playState; }
    int CreateDsp(HDsp* out, uint32_t type, int) override {
        *out = Fake<HDsp>(0x300 + type);
        return 1;
    }
    void SetDspParameter(HDsp dsp, int index, float value) override {
        if (index == 0)
            dspParam0[dsp] = value;
    }
    void StartChannel(HChannel) override { ++starts; }
    void StopChannel(HChannel channel) override { stopped[channel] = true; }
    void SetChannelLoopCount(HChannel, int count) override { loopCount = count; }
    void SetChannelLoopMode(HChannel, int mode) override { loopMode = mode; }
    void SetChannelLoopPoints(HChannel, uint32_t start, uint32_t end) override { loopPoints = {start, end}; }
    void SetChannelPriority(HChannel, int value) override { priority = value; }
    void SetSoundGroup(HSound, HSoundGroup group) override { soundGroup = group; }
    void SetChannelPitch(HChannel, float ratio) override { pitch = ratio; }
    void SetChannelVolume(HChannel, float value) override { volume = value; }
    void SetChannelPanLevel(HChannel, float level) override { panLevel = level; }
    void SetChannelOcclusion(HChannel, float direct, float) override { occlusion = direct; }
    // A playlist file lists playlistEntries.
    int OpenSoundFile(const wchar*, HSound* out) override {
        *out = Fake<HSound>(0x400);
        return 1;
    }
    int GetPlaylistEntryCount(HSound) override { return int(playlistEntries.size()); }
    void GetPlaylistEntry(HSound, int index, wchar* out, uint32_t chars) override {
        const std::u16string& name = playlistEntries[size_t(index)];
        const size_t n = std::min<size_t>(name.size(), chars - 1);
        std::copy_n(name.data(), n, out);
        out[n] = 0;
    }
    int CreateSoundFromFile(const wchar* path, uint8_t, HSound* out) override {
        streamedFiles.emplace_back(path);
        *out = Fake<HSound>(0x500 + streamedFiles.size());
        return !refuseCreate;
    }

    std::vector<std::u16string> playlistEntries;
    std::vector<std::u16string> streamedFiles;
    std::vector<uint8_t> createFlags;
    std::map<HChannel, bool> stopped;
    std::map<HDsp, float> dspParam0;
    int refuse = 0;
    bool refuseCreate = false;
    int openState = OPEN_READY;
    int loopMode = -1, priority = -1;
    std::pair<uint32_t, uint32_t> loopPoints = {99, 99};
    HSoundGroup soundGroup = nullptr;
    int channels = 0;
    int playState = PLAY_PLAYING;
    int starts = 0;
    int loopCount = 99;
    float pitch = 0, volume = -1, panLevel = -1, occlusion = -1;
};

class CTestCategory final : public ICategory {
public:
    HSoundGroup GetSoundGroup() override { return group; }
    const CategoryData* GetSettings() override { return &record; }
    float GetParam1() override { return nonFocus; }
    float GetParam2() override { return 0.0f; }
    float GetParam3() override { return 0.0f; }
    float GetParam4() override { return 0.0f; }
    float GetParam5() override { return 0.0f; }
    float GetVolume() override { return volume; }
    CategoryData record = {};
    float volume = 1.0f;
    float nonFocus = 1.0f;
    HSoundGroup group = nullptr;
};

class CTestEmitter final : public ISoundEmitter {
public:
    void Release() override { --refs; }
    void AddRef() override { ++refs; }
    uint32_t GetRefCount() const override { return uint32_t(refs); }
    uint64_t GetToken() override { return 1; }
    float GetValue() override { return value; }
    HChannelGroup GetSubMixGroup(uint64_t, uint64_t) override { return nullptr; }
    float GetSubMixDistance(uint64_t, uint64_t) override { return distance; }
    float GetSubMixOcclusion(uint64_t, uint64_t) override { return occlusion; }
    void GetSubMixPosition(uint64_t, uint64_t, float* out) override { out[0] = out[1] = out[2] = 0; }
    int refs = 1;
    float distance = 10.0f;
    float value = 1.0f;
    float occlusion = 0.0f;
};

class CTestOwner final : public ISoundOwner {
public:
    void SoundFailed(CSound*) override { ++failures; }
    ISoundEmitter* GetEmitter() override { return emitter; }
    float GetScriptVolume(uint64_t) override { return scriptVolume; }
    float GetScriptPitch() override { return scriptPitch; }
    float GetScriptLowPass() override { return 0.0f; }
    float GetScriptValue() override { return 0.0f; }
    const float* GetScriptProperty(uint64_t) override { return nullptr; }
    void SetScriptProperty(uint64_t name, float value) override { properties[name] = value; }
    const float* GetGlobalProperty(uint64_t) override { return nullptr; }
    uint32_t GetSoundPoolCount() override { return poolCount; }
    float GetSoundPoolDelay() override { return poolDelay; }
    ISoundEmitter* emitter = nullptr;
    float scriptVolume = 1.0f, scriptPitch = 1.0f, poolDelay = 0.0f;
    uint32_t poolCount = 0;
    int failures = 0;
    std::map<uint64_t, float> properties;
};

// Files by the end of their path; anything else is the waveform s_asnd.
std::vector<uint8_t> s_asnd;
std::map<std::u16string, std::vector<uint8_t>> s_files;
const std::vector<uint8_t>& FileOf(const wchar* path) {
    const std::u16string name(path);
    for (const auto& [suffix, bytes] : s_files) {
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return bytes;
    }
    return s_asnd;
}
bool AnyInfo(const wchar* path, AssetInfo* info) {
    info->bytes = uint32_t(FileOf(path).size());
    return std::u16string(path).find(u"missing") == std::u16string::npos;
}
// While s_defer is set a load waits in s_pending until the test delivers it.
bool s_defer = false;
std::vector<std::pair<IAssetLoadNotify*, void*>> s_pending;
void LoadNow(const wchar* path, uint32_t bytes, void* buffer, IAssetLoadNotify* notify, IAssetHandle**) {
    std::memcpy(buffer, FileOf(path).data(), bytes);
    if (s_defer)
        s_pending.emplace_back(notify, buffer);
    else
        notify->OnAssetLoaded(buffer, bytes, true);
}

uint32_t s_now;
uint32_t Clock() {
    return s_now;
}

std::u16string SoundTestLog() {
    TStrArray16 text;
    AudioLogTakeText(&text);
    return std::u16string(text.Ptr(), text.Count());
}

DynamicParamData Fixed(float value) {
    DynamicParamData param = {};
    param.value = value;
    return param;
}

// The clock, device, log and cache the sound and music tests run on, and
// back.
void StartAudio(Audio::IDevice* device) {
    TimeSetTestClock(Clock);
    s_now = 5000;
    AudioClockStart();
    AudioDeviceSetForTest(device);
    AudioDeviceSetUpdateActive(1);
    AudioLogResetForTest();
    AudioLogOpen(AUDIO_LOG_TO_MEMORY);
    AudioLogSetLevel(1);
    CacheInit();
}

void StopAudio() {
    AssetShutdown();
    AudioLogResetForTest();
    AudioDeviceSetUpdateActive(0);
    AudioDeviceSetForTest(nullptr);
    TimeSetTestClock(nullptr);
}

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartAudio(&m_device);
        MakeWaveform();
        AssetShutdown();
        AssetSetBackend(AnyInfo, LoadNow, nullptr);
        m_meta.volume = Fixed(1.0f);
        m_meta.pitch = Fixed(1.0f);
        m_meta.pan = Fixed(0.0f);
        m_meta.loopCount = 1;
        m_file.fileName = u"sfx/step.asnd";
        m_file.volume = 1.0f;
        m_category.record.name = 77;
        m_params.category = &m_category;
        m_params.metaSoundData = &m_meta;
        m_params.file = &m_file;
    }
    void TearDown() override {
        for (CSound* sound : m_sounds)
            sound->Release();
        SoundPoolDestroyAll();
        CacheFlush();
        s_files.clear();
        StopAudio();
    }
public:
    static void MakeWaveformFor(std::vector<uint8_t>& out) {
        const std::vector<uint8_t> wav = AuTestWav(1, 48000, 480, 100);
        WaveformData waveform = {};
        waveform.length = 0.01f;
        waveform.audioData = {uint32_t(wav.size()), const_cast<uint8_t*>(wav.data())};
        out = AuTestPackFile(ASND_FILE_TYPE, ASND_CHUNK_ID, 1, AsndRootType(1), &waveform);
    }

protected:
    static void MakeWaveform() { MakeWaveformFor(s_asnd); }
    CSound* Start() {
        CSound* sound = SoundCreate();
        m_sounds.push_back(sound);
        sound->Init(m_params, &m_owner);
        sound->Update();  // loads, opens and takes a paused channel
        sound->Play();
        sound->Update();  // prepares and starts the channel
        return sound;
    }
    static void Pass(uint32_t ms) {
        s_now += ms;
        AudioClockTick();
    }
    std::u16string Log() {
        TStrArray16 text;
        AudioLogTakeText(&text);
        return std::u16string(text.Ptr(), text.Count());
    }

    CSoundDevice m_device;
    CTestEmitter m_emitter;  // outlives the sounds
    CTestCategory m_category;
    CTestOwner m_owner;
    MetaSoundData m_meta = {};
    FileNameData m_file = {};
    SoundParams m_params;
    std::vector<CSound*> m_sounds;
};

}  // namespace

TEST_F(SoundTest, LoadsOpensAndPlaysWithTheProductOfItsVolumes) {
    m_category.volume = 0.5f;
    m_owner.scriptVolume = 0.5f;
    m_params.volume = 0.5f;
    CSound* sound = SoundCreate();
    m_sounds.push_back(sound);
    sound->Init(m_params, &m_owner);
    EXPECT_EQ(sound->State(), SOUND_LOADING);
    sound->Update();
    EXPECT_EQ(sound->State(), SOUND_READY);  // waits to be made active
    EXPECT_EQ(m_device.starts, 0);
    sound->Play();
    sound->Update();
    EXPECT_EQ(sound->State(), SOUND_PLAYING);
    EXPECT_EQ(m_device.starts, 1);
    EXPECT_FLOAT_NEAR(m_device.volume, 0.125f);
    EXPECT_EQ(m_device.loopCount, 0);  // loopCount 1: plays once
    EXPECT_EQ(m_device.createFlags.back(), 0);  // short, packed, no emitter
    EXPECT_TRUE(sound->IsAudible());
    EXPECT_FALSE(sound->IsFinished());
    EXPECT_NE(Log().find(u"CSound: Playing sound"), std::u16string::npos);

    // A second sound of the same file shares the cached data and source.
    CSound* again = Start();
    EXPECT_EQ(again->State(), SOUND_PLAYING);
    EXPECT_EQ(m_device.createFlags.size(), 1u);

    // The channel ends: back to ready, then stopped once it is gone.
    m_device.stopped[sound->Channel()] = true;
    sound->Update();
    EXPECT_EQ(sound->State(), SOUND_STOPPED);
    EXPECT_FALSE(sound->IsActive());
    EXPECT_TRUE(sound->IsFinished());
}

TEST_F(SoundTest, PitchFactorsAddAndAreLimited) {
    struct Case {
        float params, meta, script, expected;
    };
    for (const Case& c : {Case{3, 2, 1, 4}, Case{1, 1, 1, 1}, Case{3, 3, 1, 4}, Case{0.5f, 0.5f, 1, 0.25f},
                          Case{1.5f, 1, 0.75f, 1.25f}}) {
        m_params.pitch = c.params;
        m_meta.pitch = Fixed(c.meta);
        m_owner.scriptPitch = c.script;
        Start();
        EXPECT_FLOAT_NEAR(m_device.pitch, c.expected) << c.params << " " << c.meta << " " << c.script;
    }
}

TEST_F(SoundTest, LoopForeverFlagGivesAnEndlessLoop) {
    m_meta.flags = META_FLAG_LOOP_FOREVER;
    m_meta.loopMode = 1;
    Start();
    EXPECT_EQ(m_device.loopCount, -1);
    m_meta.flags = 0;
    m_meta.loopCount = 3;
    Start();
    EXPECT_EQ(m_device.loopCount, 2);
}

TEST_F(SoundTest, AttenuationComesFromTheMetaSoundWhereItsFlagsSaySo) {
    AttenuationData own = {}, category = {};
    own.lowPass = Fixed(0.5f);
    own.pan3D = Fixed(0.9f);
    own.volumeA = own.volumeB = Fixed(1.0f);
    category.lowPass = Fixed(0.0f);
    category.pan3D = Fixed(0.3f);
    category.volumeA = category.volumeB = Fixed(1.0f);
    m_meta.attenuation = &own;
    m_category.record.attenuation = &category;
    m_meta.positionMode = POSITION_MODE_LISTENER;  // pan level and spread are set
    const HDsp lowPass = Fake<HDsp>(0x300 + DSP_LOWPASS_SIMPLE);

    m_meta.flags = META_FLAG_OWN_LOWPASS;
    Start();
    EXPECT_FLOAT_NEAR(m_device.dspParam0[lowPass], 10000.0f);  // own lowPass 0.5
    EXPECT_FLOAT_NEAR(m_device.panLevel, 0.3f);                // the category's pan3D

    m_meta.flags = META_FLAG_OWN_ATTENUATION;
    Start();
    EXPECT_FLOAT_NEAR(m_device.panLevel, 0.9f);

    m_meta.flags = 0;
    Start();
    EXPECT_FLOAT_NEAR(m_device.dspParam0[lowPass], 20000.0f);
    EXPECT_FLOAT_NEAR(m_device.panLevel, 0.3f);
}

TEST_F(SoundTest, WithoutAnyAttenuationItLogsOnceAndPlaysOnDefaults) {
    m_meta.flags = META_FLAG_OWN_ATTENUATION;  // claimed, but the record is absent
    m_meta.positionMode = POSITION_MODE_LISTENER;
    CSound* sound = Start();
    EXPECT_EQ(sound->State(), SOUND_PLAYING);
    EXPECT_FLOAT_NEAR(m_device.volume, 1.0f);    // volumeA and volumeB 1
    EXPECT_FLOAT_NEAR(m_device.panLevel, 1.0f);  // pan3D 1
    sound->Update();
    const std::u16string log = Log();
    const size_t first = log.find(u"No attenuation data");
    ASSERT_NE(first, std::u16string::npos);
    EXPECT_EQ(log.find(u"No attenuation data", first + 1), std::u16string::npos);
}

TEST_F(SoundTest, DistantLoopingSoundIsSuspendedAndResumed) {
    EnvelopePointData points[2] = {{0.0f, 1.0f}, {80.0f, 0.05f}};
    EnvelopeData envelope = {};
    envelope.envelopePoint = {2, points};
    envelope.offsetType = ENVELOPE_DISTANCE;
    AttenuationData attenuation = {};
    attenuation.volumeA.type = 2;
    attenuation.volumeA.envelopeData = &envelope;
    attenuation.volumeB = Fixed(1.0f);
    m_category.record.attenuation = &attenuation;
    m_meta.loopMode = 1;
    m_meta.flags = META_FLAG_LOOP_FOREVER;
    m_meta.playLength = {5.0f, 5.0f, 0};
    CTestEmitter& emitter = m_emitter;
    m_owner.emitter = &emitter;
    emitter.distance = 10.0f;
    CSound* sound = Start();
    EXPECT_FLOAT_NEAR(sound->MaxDistance(), 80.0f);
    EXPECT_EQ(sound->State(), SOUND_PLAYING);
    EXPECT_EQ(m_device.createFlags.back(), SOUND_FLAG_3D);
    emitter.distance = 84.0f;  // 1.05 x
    sound->Update();
    EXPECT_EQ(sound->State(), SOUND_PLAYING);
    emitter.distance = 88.8f;  // 1.11 x
    sound->Update();
    EXPECT_EQ(sound->State(), SOUND_SUSPENDED);
    EXPECT_FALSE(sound->IsFinished());
    emitter.distance = 81.0f;  // not yet below the maximum
    sound->Update();
    EXPECT_EQ(sound->State(), SOUND_SUSPENDED);
    emitter.distance = 80.0f;  // nor at it
    sound->Update();
    EXPECT_EQ(sound->State(), SOUND_SUSPENDED);
    emitter.distance = 79.0f;
    sound->Update();
    EXPECT_EQ(sound->State(), SOUND_LOADING);
    sound->Update();
    sound->Update();
    EXPECT_EQ(sound->State(), SOUND_PLAYING);
    EXPECT_NE(Log().find(u"CSound: Reinitializing sound"), std::u16string::npos);

    // Beyond the maximum from the start: suspended at once, never started.
    emitter.distance = 120.0f;
    CSound* far = SoundCreate();
    m_sounds.push_back(far);
    far->Init(m_params, &m_owner);
    EXPECT_EQ(far->State(), SOUND_SUSPENDED);
    // At the maximum itself it starts; placed around the listener, a sound
    // gives its emitter back and is never that far.
    emitter.distance = 80.0f;
    CSound* edge = SoundCreate();
    m_sounds.push_back(edge);
    edge->Init(m_params, &m_owner);
    EXPECT_EQ(edge->State(), SOUND_LOADING);
    emitter.distance = 120.0f;
    m_meta.positionMode = POSITION_MODE_LISTENER;
    const int held = emitter.refs;
    CSound* around = SoundCreate();
    m_sounds.push_back(around);
    around->Init(m_params, &m_owner);
    EXPECT_EQ(around->State(), SOUND_LOADING);
    EXPECT_EQ(emitter.refs, held);
    for (CSound* s : m_sounds)
        s->Release();
    m_sounds.clear();
    EXPECT_EQ(emitter.refs, 1);  // every sound gave its reference back
}

TEST_F(SoundTest, PoolLimitsStartsPerEmitter) {
    // A pool of 2 with 0.5 s between starts.
    auto passes = [](int count, int active) {
        for (int i = 0; i < count; ++i) {
            Pass(200);
            for (int n = 0; n < active; ++n)
                SoundPoolCountActive(9);
            SoundPoolUpdate();
        }
    };
    EXPECT_TRUE(SoundPoolAllowStart(9, 2, 0.5f));
    passes(2, 1);
    EXPECT_FALSE(SoundPoolAllowStart(9, 2, 0.5f));  // 0.4 s after the first
    passes(1, 1);
    EXPECT_TRUE(SoundPoolAllowStart(9, 2, 0.5f));
    passes(3, 2);
    EXPECT_FALSE(SoundPoolAllowStart(9, 2, 0.5f));  // two are playing
    passes(1, 1);
    EXPECT_TRUE(SoundPoolAllowStart(9, 2, 0.5f));  // one of them ended
    EXPECT_TRUE(SoundPoolAllowStart(0, 2, 0.5f));   // no emitter, no pool
    EXPECT_TRUE(SoundPoolAllowStart(5, 0, 0.5f));   // the script uses none
    EXPECT_TRUE(SoundPoolAllowStart(11, 4, 1.0f));
    Pass(200);
    SoundPoolUpdate();
    EXPECT_FALSE(SoundPoolAllowStart(11, 4, 1.0f));  // a delay of a whole second holds too
    // Idle for 30 s, the pool goes.
    for (int i = 0; i < 160; ++i) {
        Pass(200);
        SoundPoolUpdate();
    }
    EXPECT_EQ(SoundPoolCountForTest(), 0u);

    // A refused sound stays stopped.
    m_owner.emitter = &m_emitter;
    m_owner.poolCount = 1;
    m_owner.poolDelay = 0.0f;
    EXPECT_EQ(Start()->State(), SOUND_PLAYING);
    CSound* refused = SoundCreate();
    m_sounds.push_back(refused);
    refused->Init(m_params, &m_owner);
    EXPECT_EQ(refused->State(), SOUND_STOPPED);
}

namespace {

// A fading parameter of two points, the last at offset with value.
struct Envelope {
    Envelope(uint8_t input, float offset, float value, uint32_t count = 2) {
        points[0] = {0.0f, 1.0f};
        points[1] = {offset, value};
        data.envelopePoint = {count, points};
        data.offsetType = input;
        param.type = 2;
        param.envelopeData = &data;
    }
    EnvelopePointData points[2];
    EnvelopeData data = {};
    DynamicParamData param = {};
};

// A category attenuation whose volumeA fades out by distance.
struct FadeByDistance {
    explicit FadeByDistance(float distance) : fade(ENVELOPE_DISTANCE, distance, 0.0f) {
        attenuation.volumeA = fade.param;
        attenuation.volumeB = Fixed(1.0f);
    }
    Envelope fade;
    AttenuationData attenuation = {};
};

}  // namespace

// A sound is heard up to the last point of a distance envelope of volumeA
// or volumeB that ends at 0.05 or less, the nearer of the two; the
// meta-sound's own attenuation before the category's; else without limit.
TEST(SoundDistance, TheLastQuietPointOfADistanceEnvelopeLimitsTheSound) {
    constexpr float NONE = SOUND_NO_LIMIT_DISTANCE;
    struct Case {
        const char* what;
        uint8_t typeA, inputA;
        float valueA;
        uint32_t pointsA;
        bool withB;
        float expected;
    };
    const Case cases[] = {
        {"silent at 40", 2, ENVELOPE_DISTANCE, 0.0f, 2, false, 40.0f},
        {"0.05 is quiet enough", 2, ENVELOPE_DISTANCE, 0.05f, 2, false, 40.0f},
        {"0.06 is still heard", 2, ENVELOPE_DISTANCE, 0.06f, 2, false, NONE},
        {"a fixed value", 1, ENVELOPE_DISTANCE, 0.0f, 2, false, NONE},
        {"another input", 2, ENVELOPE_DISTANCE + 1, 0.0f, 2, false, NONE},
        {"no points", 2, ENVELOPE_DISTANCE, 0.0f, 0, false, NONE},
        {"B nearer", 2, ENVELOPE_DISTANCE, 0.0f, 2, true, 30.0f},
        {"only B", 1, ENVELOPE_DISTANCE, 0.0f, 2, true, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Envelope a(c.inputA, 40.0f, c.valueA, c.pointsA), b(ENVELOPE_DISTANCE, 30.0f, 0.0f);
        a.param.type = c.typeA;
        AttenuationData attenuation = {};
        attenuation.volumeA = a.param;
        if (c.withB)
            attenuation.volumeB = b.param;
        CategoryData category = {};
        category.attenuation = &attenuation;
        EXPECT_FLOAT_NEAR(MaxAudibleDistance(nullptr, &category), c.expected);
    }
    Envelope own(ENVELOPE_DISTANCE, 20.0f, 0.0f), categorys(ENVELOPE_DISTANCE, 30.0f, 0.0f);
    AttenuationData ownAttenuation = {}, categoryAttenuation = {};
    ownAttenuation.volumeA = own.param;
    categoryAttenuation.volumeA = categorys.param;
    MetaSoundData meta = {};
    CategoryData category = {};
    category.attenuation = &categoryAttenuation;
    EXPECT_FLOAT_NEAR(MaxAudibleDistance(&meta, &category), 30.0f);
    meta.attenuation = &ownAttenuation;
    EXPECT_FLOAT_NEAR(MaxAudibleDistance(&meta, &category), 20.0f);
    EXPECT_FLOAT_NEAR(MaxAudibleDistance(nullptr, nullptr), NONE);
}

// A source streams when its file entry says so or its waveform is longer
// than ten seconds, is decoded into memory for format 2 or loop mode 2, and
// is 3-D with an emitter; streaming sources are never shared.
TEST_F(SoundTest, SourceFlagsFollowTheFileTheWaveformTheLoopAndTheEmitter) {
    struct Case {
        const char16_t* name;
        uint8_t audioType;
        float length;
        uint8_t format, loopMode;
        bool emitter;
        uint8_t flags;
    };
    const uint8_t all = SOUND_FLAG_STREAM | SOUND_FLAG_DECODE | SOUND_FLAG_3D;
    const Case cases[] = {
        {u"sfx/plain.asnd", 0, 0.01f, 0, 0, false, 0},
        {u"sfx/typed.asnd", 1, 0.01f, 0, 0, false, SOUND_FLAG_STREAM},
        {u"sfx/ten.asnd", 0, 10.0f, 0, 0, false, 0},
        {u"sfx/long.asnd", 0, 10.5f, 0, 0, false, SOUND_FLAG_STREAM},
        {u"sfx/format1.asnd", 0, 0.01f, 1, 0, false, 0},
        {u"sfx/format2.asnd", 0, 0.01f, 2, 0, false, SOUND_FLAG_DECODE},
        {u"sfx/format3.asnd", 0, 0.01f, 3, 0, false, 0},
        {u"sfx/loop2.asnd", 0, 0.01f, 0, 2, false, SOUND_FLAG_DECODE},
        {u"sfx/loop3.asnd", 0, 0.01f, 0, 3, false, 0},
        {u"sfx/placed.asnd", 0, 0.01f, 0, 0, true, SOUND_FLAG_3D},
        {u"sfx/all.asnd", 1, 10.5f, 2, 2, true, all},
    };
    const std::vector<uint8_t> wav = AuTestWav(1, 48000, 480, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + std::char_traits<char16_t>::length(c.name)));
        WaveformData waveform = {};
        waveform.length = c.length;
        waveform.format = c.format;
        waveform.audioData = {uint32_t(wav.size()), const_cast<uint8_t*>(wav.data())};
        s_files[c.name] = AuTestPackFile(ASND_FILE_TYPE, ASND_CHUNK_ID, 1, AsndRootType(1), &waveform);
        m_file.fileName = c.name;
        m_file.audioType = c.audioType;
        m_meta.loopMode = c.loopMode;
        m_owner.emitter = c.emitter ? &m_emitter : nullptr;
        const size_t before = m_device.createFlags.size();
        Start();
        ASSERT_EQ(m_device.createFlags.size(), before + 1);
        EXPECT_EQ(m_device.createFlags.back(), c.flags);
        Start();  // the same file again: a source of its own only when streamed
        EXPECT_EQ(m_device.createFlags.size(), before + ((c.flags & SOUND_FLAG_STREAM) ? 2 : 1));
    }
}

// Only sounds that loop for ever, or whose flags have both 0x4 and 0x8, and
// that have a play length, are suspended past 1.1 times their distance.
TEST_F(SoundTest, WhichSoundsAreSuspendedByDistance) {
    FadeByDistance fade(80.0f);
    m_category.record.attenuation = &fade.attenuation;
    m_owner.emitter = &m_emitter;
    struct Case {
        const char* what;
        uint8_t loopMode;
        uint32_t flags;
        bool playLength;
        float distance;
        bool suspended;
    };
    const Case cases[] = {
        {"loops for ever", 1, META_FLAG_LOOP_FOREVER, true, 88.1f, true},
        {"at 1.1 times", 1, META_FLAG_LOOP_FOREVER, true, 88.0f, false},
        {"the flag without a loop", 0, META_FLAG_LOOP_FOREVER, true, 100.0f, false},
        {"a loop without the flag", 1, 0, true, 100.0f, false},
        {"0x4 and 0x8", 0, 0x4 | 0x8, true, 100.0f, true},
        {"0x4 alone", 0, 0x4, true, 100.0f, false},
        {"0x8 alone", 0, 0x8, true, 100.0f, false},
        {"0x8 with 0x1", 0, 0x8 | 0x1, true, 100.0f, false},
        {"0x4 with 0x1", 0, 0x4 | 0x1, true, 100.0f, false},
        {"no play length", 1, META_FLAG_LOOP_FOREVER, false, 100.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_meta.loopMode = c.loopMode;
        m_meta.flags = c.flags;
        m_meta.playLength = c.playLength ? RangeData{5.0f, 5.0f, 0} : RangeData{0.0f, 0.0f, 0};
        m_emitter.distance = 10.0f;
        CSound* sound = Start();
        ASSERT_EQ(sound->State(), SOUND_PLAYING);
        m_emitter.distance = c.distance;
        sound->Update();
        EXPECT_EQ(sound->State(), c.suspended ? SOUND_SUSPENDED : SOUND_PLAYING);
    }
}

// A sound is not finished while someone else holds it, while it is active,
// or while it loads, opens or is suspended.
TEST_F(SoundTest, ASoundIsFinishedOnlyWhenNothingWaitsOnIt) {
    m_device.openState = OPEN_OPENING;
    CSound* sound = SoundCreate();
    m_sounds.push_back(sound);
    sound->Init(m_params, &m_owner);
    ASSERT_EQ(sound->State(), SOUND_LOADING);
    EXPECT_FALSE(sound->IsFinished());
    sound->Update();
    ASSERT_EQ(sound->State(), SOUND_OPENING);
    EXPECT_FALSE(sound->IsFinished());
    FadeByDistance fade(80.0f);
    m_category.record.attenuation = &fade.attenuation;
    m_owner.emitter = &m_emitter;
    m_emitter.distance = 100.0f;
    CSound* far = SoundCreate();
    m_sounds.push_back(far);
    far->Init(m_params, &m_owner);
    ASSERT_EQ(far->State(), SOUND_SUSPENDED);
    EXPECT_FALSE(far->IsFinished());
    far->Stop();  // stopped, no source: finished unless held
    EXPECT_TRUE(far->IsFinished());
    far->AddRef();
    EXPECT_FALSE(far->IsFinished());
    far->AddRef();
    EXPECT_FALSE(far->IsFinished());
    far->Release();
    far->Release();
}

// A fade-out ends the sound once it has run; a channel that stops playing
// takes the sound back to waiting for a start.
TEST_F(SoundTest, AFadeOutEndsTheSoundAndAStoppedChannelWaits) {
    m_meta.channelFadeOut = 0.5f;
    CSound* sound = Start();
    ASSERT_EQ(sound->State(), SOUND_PLAYING);
    sound->FadeOut();
    Pass(200);
    sound->Update();
    EXPECT_EQ(sound->State(), SOUND_PLAYING);
    for (int i = 0; i < 3; ++i) {
        Pass(200);
        sound->Update();
    }
    EXPECT_EQ(sound->State(), SOUND_STOPPED);
    m_meta.channelFadeOut = 0.0f;
    CSound* other = Start();
    ASSERT_EQ(other->State(), SOUND_PLAYING);
    m_device.playState = PLAY_STOPPED;
    other->Update();
    EXPECT_EQ(other->State(), SOUND_READY);
    EXPECT_FALSE(other->IsActive());
}

// Without a category the sound plays at its own volumes.
TEST_F(SoundTest, ASoundWithoutACategoryPlaysAtItsOwnVolume) {
    m_params.category = nullptr;
    m_params.volume = 0.5f;
    Start();
    EXPECT_FLOAT_NEAR(m_device.volume, 0.5f);
}

// With an emitter, the emitter's value opens the category's non-focus gain
// into the volume, and the sub-mix's occlusion, opened by the low-pass,
// goes to the channel unless the meta-sound's flags turn occlusion off.
TEST_F(SoundTest, TheEmitterMixesNonFocusGainAndOcclusionIntoTheChannel) {
    m_category.nonFocus = 0.5f;
    m_emitter.value = 0.5f;
    m_emitter.occlusion = 0.25f;
    m_owner.emitter = &m_emitter;
    Start();
    EXPECT_FLOAT_NEAR(m_device.volume, 0.5f + 0.5f * 0.5f);
    EXPECT_FLOAT_NEAR(m_device.occlusion, 0.25f);
    m_params.lowPass = 0.5f;  // half open: 1 - 0.75 x 0.5
    Start();
    EXPECT_FLOAT_NEAR(m_device.occlusion, 0.625f);
    m_device.occlusion = -1;
    m_meta.flags = META_FLAG_NO_OCCLUSION;
    Start();
    EXPECT_FLOAT_NEAR(m_device.occlusion, -1.0f);
}

TEST_F(SoundTest, FailuresEndTheSoundAndTellTheOwner) {
    // No name, and names that resolve to no path: none reaches the loader.
    const wchar* unnamedFiles[] = {nullptr, u"", u"../../../../../../../../../../../../sfx/step.asnd"};
    int failures = 0;
    for (const wchar* name : unnamedFiles) {
        m_file.fileName = name;
        CSound* unnamed = SoundCreate();
        m_sounds.push_back(unnamed);
        unnamed->Init(m_params, &m_owner);
        unnamed->Update();
        EXPECT_EQ(unnamed->State(), SOUND_STOPPED);
        EXPECT_EQ(m_owner.failures, ++failures);
        EXPECT_NE(Log().find(u"No valid filename"), std::u16string::npos);
    }

    m_file.fileName = u"sfx/bad.asnd";
    s_asnd.assign(400, 0x11);  // not a waveform file
    CSound* bad = SoundCreate();
    m_sounds.push_back(bad);
    bad->Init(m_params, &m_owner);
    bad->Update();
    EXPECT_EQ(bad->State(), SOUND_STOPPED);
    EXPECT_EQ(m_owner.failures, ++failures);

    // The category's audible limit refuses the channel.
    m_file.fileName = u"sfx/step.asnd";
    MakeWaveform();
    m_device.refuse = PLAY_ERROR_CATEGORY_LIMIT;
    CSound* limited = Start();
    EXPECT_EQ(limited->State(), SOUND_STOPPED);
    EXPECT_NE(Log().find(u"Reached category limit"), std::u16string::npos);
}

// ---------------------------------------------------------------------------
// Meta-sounds.

#include "Engine/Audio/AuExternalPlaylist.h"
#include "Engine/Audio/AuMetaSound.h"
#include "Engine/Audio/AudioDevice.h"
#include "Core/Common/Startup.h"

namespace {

class CTestScript final : public IMetaSoundScript {
public:
    const wchar* GetPath() override { return u"scripts/test.amsp"; }
    const wchar* GetParentPath() override { return nullptr; }
    uint64_t GetCategoryOverride() override { return 0; }
    ISoundEmitter* GetSoundEmitter() override { return emitter; }
    void TriggerCue(uint64_t cue, float delay) override { cues.push_back({cue, delay}); }
    float GetVolume(uint64_t) override { return 1.0f; }
    float GetPitch() override { return 1.0f; }
    float GetLowPass() override { return 0.0f; }
    float GetValue() override { return 0.0f; }
    const float* GetProperty(uint64_t) override { return nullptr; }
    void SetProperty(uint64_t, float) override {}
    uint32_t GetSoundPoolCount() override { return 0; }
    float GetSoundPoolDelay() override { return 0.0f; }
    ISoundEmitter* emitter = nullptr;
    std::vector<std::pair<uint64_t, float>> cues;
};

class MetaSoundTest : public SoundTest {
protected:
    void TearDown() override {
        for (CMetaSound* meta : m_metas)
            meta->Release();
        ExternalPlaylistsShutdown();
        SoundTest::TearDown();
    }
    CMetaSound* Play(const MetaSoundData* definition = nullptr) {
        CMetaSound* meta = MetaSoundCreate();
        m_metas.push_back(meta);
        EXPECT_TRUE(meta->Init(definition ? definition : &m_meta, &m_script));
        meta->StartRequest();
        return meta;
    }
    // Passes of 100 ms; every sound started so far ends at once when asked.
    void Run(CMetaSound* meta, int passes) {
        for (int i = 0; i < passes; ++i) {
            Pass(100);
            meta->Update();
        }
    }
    void UseFiles(uint32_t count) {
        m_files.assign(count, m_file);
        m_meta.fileName = {count, m_files.data()};
    }

    CTestScript m_script;
    std::vector<FileNameData> m_files;
    std::vector<CMetaSound*> m_metas;
};

}  // namespace

TEST_F(MetaSoundTest, RepeatsThreeTimesASecondApartThenFiresItsEndCue) {
    UseFiles(1);
    m_meta.name = 5;
    m_meta.endCue = 0xE4D;
    m_meta.flags = META_FLAG_REPEAT;
    m_meta.repeatCount = {3.0f, 3.0f, 0};
    m_meta.repeatTime = {1.0f, 1.0f, 0};
    m_device.playState = PLAY_STOPPED;  // each sound is over as soon as it starts
    CMetaSound* meta = Play();
    std::vector<int> playedAt;
    uint32_t plays = 0;
    for (int pass = 0; pass < 40 && m_script.cues.empty(); ++pass) {
        Pass(100);
        meta->Update();
        if (meta->PlayCount() != plays) {
            plays = meta->PlayCount();
            playedAt.push_back(pass);
        }
    }
    ASSERT_EQ(playedAt.size(), 3u);
    EXPECT_EQ(playedAt[1] - playedAt[0], 10);  // one second of 100 ms passes
    EXPECT_EQ(playedAt[2] - playedAt[1], 10);
    ASSERT_EQ(m_script.cues.size(), 1u);
    EXPECT_EQ(m_script.cues[0].first, 0xE4Du);
    EXPECT_FLOAT_NEAR(m_script.cues[0].second, 0.0f);  // fired at once
    EXPECT_NE(Log().find(u"setting end cue"), std::u16string::npos);
    EXPECT_FALSE(meta->IsPlaying());
    EXPECT_EQ(m_device.starts, 3);
}

TEST_F(MetaSoundTest, ARepeatWithoutARepeatTimeDoesNotPlayAgainEveryPass) {
    UseFiles(1);
    m_meta.flags = META_FLAG_REPEAT;
    m_meta.repeatCount = {3.0f, 3.0f, 0};
    m_device.playState = PLAY_STOPPED;
    CMetaSound* meta = Play();
    Run(meta, 10);
    EXPECT_EQ(meta->PlayCount(), 1u);  // the interval never runs out
}

TEST_F(MetaSoundTest, DistantSubMixCullsAPlayUnlessTheSoundLoops) {
    EnvelopePointData points[2] = {{0.0f, 1.0f}, {80.0f, 0.05f}};
    EnvelopeData envelope = {};
    envelope.envelopePoint = {2, points};
    envelope.offsetType = ENVELOPE_DISTANCE;
    AttenuationData attenuation = {};
    attenuation.volumeA.type = 2;
    attenuation.volumeA.envelopeData = &envelope;
    attenuation.volumeB = Fixed(1.0f);
    m_meta.attenuation = &attenuation;
    EXPECT_FLOAT_NEAR(MaxAudibleDistance(&m_meta, nullptr), 80.0f);
    EXPECT_FLOAT_NEAR(MaxAudibleDistance(nullptr, nullptr), SOUND_NO_LIMIT_DISTANCE);
    UseFiles(1);
    m_emitter.distance = 120.0f;
    m_script.emitter = &m_emitter;
    CMetaSound* quiet = Play();
    Run(quiet, 1);
    EXPECT_EQ(quiet->PlayCount(), 1u);
    EXPECT_EQ(quiet->SoundCount(), 0u);  // culled: nothing made
    m_meta.loopMode = 1;
    CMetaSound* looping = Play();
    Run(looping, 1);
    EXPECT_EQ(looping->SoundCount(), 1u);
    const struct {
        float distance;
        uint8_t loopMode;
        uint32_t sounds;
    } cases[] = {
        {80.0f, 0, 1},   // at the limit: still heard
        {120.0f, 2, 1},  // any looping mode escapes the cull
        {121.0f, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance);
        m_emitter.distance = c.distance;
        m_meta.loopMode = c.loopMode;
        CMetaSound* meta = Play();
        Run(meta, 1);
        EXPECT_EQ(meta->SoundCount(), c.sounds);
    }
}

TEST_F(MetaSoundTest, EveryEntryPlaysAtOnceAndTheThirtyThirdSoundIsRefused) {
    UseFiles(4);
    m_meta.playbackMode = 1;
    CMetaSound* four = Play();
    Run(four, 1);
    EXPECT_EQ(four->SoundCount(), 4u);

    UseFiles(16);
    m_meta.flags = META_FLAG_REPEAT | META_FLAG_REPEAT_ENDLESS;
    m_meta.repeatTime = {0.1f, 0.1f, 0};
    CMetaSound* many = Play();
    Run(many, 6);
    EXPECT_EQ(many->SoundCount(), 32u);
    EXPECT_GT(many->PlayCount(), 2u);
    EXPECT_NE(Log().find(u"has exceeded sound limit!"), std::u16string::npos);
}

TEST_F(MetaSoundTest, WithoutEntriesNothingPlaysAndTheInstanceLimitStopsTheNewest) {
    CMetaSound* empty = Play();
    EXPECT_FALSE(empty->IsPlaying());
    EXPECT_NE(Log().find(u"No files to play."), std::u16string::npos);
    CMetaSound* invalid = MetaSoundCreate();
    m_metas.push_back(invalid);
    EXPECT_FALSE(invalid->Init(nullptr, &m_script));
    invalid->StartRequest();
    EXPECT_FALSE(invalid->IsPlaying());

    UseFiles(3);
    m_meta.playbackMode = 1;
    m_meta.flags = META_FLAG_LIMIT_CHANNELS;
    m_meta.channelMax = 2;
    CMetaSound* limited = Play();
    Run(limited, 2);
    uint32_t active = 0;
    for (int i = 0; i < 3; ++i)
        active += m_device.stopped.count(Fake<HChannel>(0x200 + 1 + i)) == 0;
    EXPECT_EQ(active, 2u);
    EXPECT_EQ(m_device.stopped.count(Fake<HChannel>(0x200 + 3)), 1u);  // the newest gave way
    m_meta.channelMax = 0;  // the oldest gives way too
    const int before = m_device.channels;
    CMetaSound* none = Play();
    Run(none, 2);
    ASSERT_EQ(m_device.channels, before + 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(m_device.stopped.count(Fake<HChannel>(0x200 + before + i)), 1u);
}

TEST_F(MetaSoundTest, RepeatIntervalRunsFromEachPlayOrFromTheLastSoundsEnd) {
    UseFiles(1);
    m_meta.flags = META_FLAG_REPEAT;
    m_meta.repeatCount = {2.0f, 2.0f, 0};
    m_meta.repeatTime = {1.0f, 1.0f, 0};
    // Each sound lasts 1.5 seconds; the second play comes a second after
    // the first, or a second after the first sound has ended, and the limit
    // allows no third.
    for (uint8_t from : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(from));
        m_meta.repeatTimeFrom = from;
        m_device.playState = PLAY_PLAYING;
        CMetaSound* meta = Play();
        std::vector<int> playedAt;
        for (int pass = 0; pass < 80 && meta->IsPlaying(); ++pass) {
            Pass(100);
            meta->Update();
            if (meta->PlayCount() > playedAt.size())
                playedAt.push_back(pass);
            m_device.playState = pass - playedAt.back() >= 14 ? PLAY_STOPPED : PLAY_PLAYING;
        }
        ASSERT_EQ(playedAt.size(), 2u);
        const int gap = playedAt[1] - playedAt[0];
        if (from)
            EXPECT_GE(gap, 24);
        else
            EXPECT_EQ(gap, 10);
        EXPECT_FALSE(meta->IsPlaying());
    }
}

TEST_F(MetaSoundTest, AnInitialDelayPutsOffThePlayItsFadeInAndItsLengthAndTheEndFadesOutOnce) {
    UseFiles(1);
    m_meta.initialDelay = {0.5f, 0.5f, 0};
    m_meta.fadeInTime = 1.0f;
    m_meta.playLength = {1.5f, 1.5f, 0};  // less the fade-out: one second of play
    m_meta.fadeOutTime = 0.5f;
    m_meta.endCue = 0xE4D;
    CMetaSound* meta = Play();
    int playedAt = -1, cueAt = -1, endedAt = -1;
    float volumeAtPlay = -1.0f, volumeLater = -1.0f;
    for (int pass = 0; pass < 40 && endedAt < 0; ++pass) {
        Pass(100);
        meta->Update();
        if (playedAt < 0 && meta->PlayCount()) {
            playedAt = pass;
            volumeAtPlay = meta->GetScriptVolume(0);
        }
        if (playedAt >= 0 && pass == playedAt + 5)
            volumeLater = meta->GetScriptVolume(0);
        if (cueAt < 0 && !m_script.cues.empty()) {
            cueAt = pass;
            EXPECT_TRUE(meta->IsPlaying());  // fading out
            EXPECT_TRUE(meta->HasAudibleSound());
        }
        if (!meta->IsPlaying())
            endedAt = pass;
    }
    EXPECT_GE(playedAt, 4);
    EXPECT_LE(playedAt, 5);
    EXPECT_EQ(meta->PlayCount(), 1u);
    EXPECT_LT(volumeAtPlay, 0.2f);
    EXPECT_GT(volumeLater, 0.3f);
    EXPECT_LT(volumeLater, 0.7f);
    EXPECT_GE(cueAt - playedAt, 9);
    EXPECT_LE(cueAt - playedAt, 11);
    EXPECT_GE(endedAt - cueAt, 4);
    EXPECT_LE(endedAt - cueAt, 6);
    EXPECT_EQ(m_script.cues.size(), 1u);
    EXPECT_FALSE(meta->HasAudibleSound());
}

TEST_F(MetaSoundTest, AnOpenExternalPlaylistGivesTheEntriesOfEveryPlaybackMode) {
    m_device.playlistEntries = {u"/music/one.ogg", u"/music/two.ogg"};
    ASSERT_TRUE(ExternalPlaylistRegister(u"/music/list.m3u", 0x91));
    EXPECT_FALSE(ExternalPlaylistsOpen());
    ASSERT_NE(FindOpenExternalPlaylist(0x91), nullptr);
    UseFiles(3);  // the definition's own packed entries, not played
    m_meta.playlistId = 0x91;
    m_meta.fileIterateMode = FILE_ITERATE_SEQUENTIAL;
    for (uint8_t mode : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(mode));
        m_device.streamedFiles.clear();
        m_meta.playbackMode = mode;
        CMetaSound* meta = Play();
        Run(meta, 1);
        const std::vector<std::u16string> expected =
            mode ? m_device.playlistEntries : std::vector<std::u16string>{u"/music/one.ogg"};
        EXPECT_EQ(m_device.streamedFiles, expected);
        EXPECT_EQ(meta->SoundCount(), expected.size());
    }
    EXPECT_EQ(Log().find(u"should only be streaming external"), std::u16string::npos);
}

TEST_F(MetaSoundTest, ASoloCategoryStopsTheOthersAtTheirNextPassAndKeepsNewOnesSilent) {
    UseFiles(1);
    MetaSoundData ambience = m_meta, combat = m_meta, fading = m_meta;
    ambience.category = 0xA;
    combat.category = 0xB;
    fading.category = 0xB;
    fading.fadeOutTime = 1.0f;
    CMetaSound* kept = Play(&ambience);
    CMetaSound* stopped = Play(&combat);
    CMetaSound* ending = Play(&fading);
    for (CMetaSound* meta : {kept, stopped, ending})
        Run(meta, 1);
    ending->End();
    // The engine's own context, whose filter the meta-sounds read.
    const CStartupEntry* engine = StartupTable()->Find("Engine.AudioContext");
    ASSERT_NE(engine, nullptr);
    struct SoloOff {
        Audio::IContext* before = AudioContext();
        ~SoloOff() {
            AudioContext()->SetSoloFilter(0);
            AudioContextSet(before);
        }
    } soloOff;
    engine->Init()();
    AudioContext()->SetSoloFilter(0xA);
    for (CMetaSound* meta : {kept, stopped, ending})
        Run(meta, 1);
    EXPECT_TRUE(kept->IsPlaying());
    EXPECT_TRUE(kept->HasAudibleSound());
    EXPECT_FALSE(stopped->IsPlaying());
    EXPECT_FALSE(stopped->HasAudibleSound());
    EXPECT_TRUE(ending->HasAudibleSound());  // left to its fade-out
    Log();
    CMetaSound* lateCombat = Play(&combat);
    Run(lateCombat, 1);
    EXPECT_EQ(Log().find(u"Initializing sound"), std::u16string::npos);  // no sound made
    EXPECT_EQ(lateCombat->SoundCount(), 0u);
    CMetaSound* lateAmbience = Play(&ambience);
    Run(lateAmbience, 1);
    EXPECT_EQ(lateAmbience->SoundCount(), 1u);
}

TEST_F(MetaSoundTest, AFadingStopSilencesItsSoundsWhenTheFadeEndsAndAStoppedOneRestsUntilResumed) {
    UseFiles(1);
    m_meta.fadeOutTime = 0.5f;
    m_meta.flags = META_FLAG_REPEAT | META_FLAG_REPEAT_ENDLESS;
    m_meta.repeatTime = {0.2f, 0.2f, 0};
    CMetaSound* meta = Play();
    Run(meta, 1);
    meta->Stop(true);
    Run(meta, 3);
    EXPECT_FALSE(meta->IsStopped());
    EXPECT_TRUE(meta->HasAudibleSound());  // fading out
    const uint32_t plays = meta->PlayCount();
    Run(meta, 4);
    EXPECT_TRUE(meta->IsStopped());
    EXPECT_FALSE(meta->HasAudibleSound());
    EXPECT_TRUE(meta->IsPlaying());
    Run(meta, 5);
    EXPECT_EQ(meta->PlayCount(), plays);  // no repeat while stopping or stopped
    meta->Resume(false);
    EXPECT_FALSE(meta->IsStopped());
    Run(meta, 5);
    EXPECT_GT(meta->PlayCount(), plays);

    // Without a fade-out time a fading stop is at once.
    m_meta.fadeOutTime = 0.0f;
    CMetaSound* plain = Play();
    Run(plain, 1);
    plain->Stop(true);
    EXPECT_TRUE(plain->IsStopped());
    EXPECT_FALSE(plain->HasAudibleSound());
}

TEST_F(MetaSoundTest, AResumeTakesBackAFadingStopAndStartsAnEndedOneAgain) {
    UseFiles(1);
    m_meta.fadeOutTime = 1.0f;
    CMetaSound* meta = Play();
    Run(meta, 1);
    ASSERT_FLOAT_NEAR(meta->GetScriptVolume(0), 1.0f);
    for (bool fade : {false, true}) {
        SCOPED_TRACE(fade);
        meta->Stop(true);
        Run(meta, 5);
        const float halfway = meta->GetScriptVolume(0);
        EXPECT_GT(halfway, 0.3f);
        EXPECT_LT(halfway, 0.7f);
        meta->Resume(fade);
        Run(meta, 1);
        if (fade)
            EXPECT_LT(meta->GetScriptVolume(0), 0.8f);  // rising over the fade-out time
        else
            EXPECT_FLOAT_NEAR(meta->GetScriptVolume(0), 1.0f);
        Run(meta, 15);  // long past the stop's fade
        EXPECT_FALSE(meta->IsStopped());
        EXPECT_TRUE(meta->HasAudibleSound());
        EXPECT_FLOAT_NEAR(meta->GetScriptVolume(0), 1.0f);
    }

    m_meta.fadeOutTime = 0.0f;
    m_device.playState = PLAY_STOPPED;
    CMetaSound* ended = Play();
    Run(ended, 2);
    ASSERT_FALSE(ended->IsPlaying());
    ended->Resume(false);
    EXPECT_TRUE(ended->IsPlaying());
    Run(ended, 1);
    EXPECT_EQ(ended->PlayCount(), 2u);
}

TEST_F(MetaSoundTest, AnEndSilencesAtOnceOrFadesOutAndAStopDoesNotRestartItsFade) {
    UseFiles(1);
    CMetaSound* now = Play();
    Run(now, 1);
    now->End();
    EXPECT_FALSE(now->IsPlaying());
    EXPECT_FLOAT_NEAR(now->GetScriptVolume(0), 0.0f);

    m_meta.fadeOutTime = 1.0f;
    CMetaSound* fading = Play();
    Run(fading, 1);
    fading->End();
    Run(fading, 5);
    EXPECT_TRUE(fading->IsPlaying());
    const float halfway = fading->GetScriptVolume(0);
    EXPECT_GT(halfway, 0.3f);
    EXPECT_LT(halfway, 0.7f);
    fading->Stop(true);
    Run(fading, 7);
    EXPECT_FALSE(fading->IsPlaying());
}

// ---------------------------------------------------------------------------
// Cue scripts.

#include "Engine/Audio/AuEmitter.h"
#include "Engine/Audio/AuScript.h"
#include "Services/Script/Script.h"

namespace {

// Byte code: pushes, native calls and the end.
struct Program {
    std::vector<uint8_t> bytes;
    Program& Number(float value) {
        bytes.push_back(Script::SCRIPT_OP_PUSH4);
        bytes.push_back(Script::SCRIPT_TYPE_NUMBER);
        uint8_t raw[4];
        std::memcpy(raw, &value, 4);
        bytes.insert(bytes.end(), raw, raw + 4);
        return *this;
    }
    Program& Token(uint64_t value) {
        bytes.push_back(Script::SCRIPT_OP_PUSH8);
        bytes.push_back(Script::SCRIPT_TYPE_TOKEN);
        for (int i = 0; i < 8; ++i)
            bytes.push_back(uint8_t(value >> (8 * i)));
        return *this;
    }
    Program& Call(uint16_t native) {
        bytes.insert(bytes.end(), {Script::SCRIPT_OP_CALL, uint8_t(native), uint8_t(native >> 8)});
        return *this;
    }
    Program& End() {
        bytes.push_back(Script::SCRIPT_OP_END);
        return *this;
    }
};

class ScriptTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        AudioEngineSetInitializedForTest(1);
        ScriptMachineStart();
        m_device.playState = PLAY_PLAYING;
    }
    void TearDown() override {
        ScriptsShutdown();
        ScriptMachineStop();
        AudioEngineSetInitializedForTest(-1);
        SoundTest::TearDown();
    }
    // Meta-sound definitions named by the tokens, each with the test file.
    void Define(std::initializer_list<uint64_t> names) {
        for (uint64_t name : names) {
            MetaSoundData meta = m_meta;
            meta.name = name;
            meta.fileName = {1, &m_file};
            m_definitions.push_back(meta);
        }
        std::sort(m_definitions.begin(), m_definitions.end(),
                  [](const MetaSoundData& a, const MetaSoundData& b) { return a.name < b.name; });
    }
    std::vector<uint8_t> Image() {
        ScriptFileData root = {};
        root.volume = 1.0f;
        root.metaSound = {uint32_t(m_definitions.size()), m_definitions.data()};
        root.handler = {uint32_t(m_handlers.size()), m_handlers.data()};
        root.triggerKey = {uint32_t(m_triggers.size()), m_triggers.data()};
        root.scriptRef = {uint32_t(m_refs.size()), m_refs.data()};
        return AuTestAmspFile(&root);
    }
    CScript* Make() {
        const std::vector<uint8_t> image = Image();
        CScript* script = ScriptCreateFromMemory(image.data(), uint32_t(image.size()), nullptr);
        m_scripts.push_back(script);
        return script;
    }
    void Passes(int count) {
        uint32_t scripts = 0, children = 0;
        for (int i = 0; i < count; ++i) {
            Pass(50);
            ScriptsUpdate(&scripts, &children);
        }
    }
    void Handler(uint64_t name, const Program& program, uint32_t flags = 0) {
        m_programs.push_back(program.bytes);
        m_handlers.push_back({name, flags, {uint32_t(m_programs.back().size()), m_programs.back().data()}});
    }
    // How many meta-sounds of the token the script has made so far.
    uint32_t Played(CScript* script, uint64_t token) {
        uint32_t count = 0;
        for (CMetaSound* meta : script->MetaSounds())
            count += meta->Definition()->name == token;
        return count;
    }
    void TearDownScripts() {
        for (CScript* script : m_scripts)
            script->Release();
        m_scripts.clear();
    }

    std::vector<MetaSoundData> m_definitions;
    std::vector<HandlerData> m_handlers;
    std::vector<TriggerKeyData> m_triggers;
    std::vector<ScriptRefData> m_refs;
    std::list<std::vector<uint8_t>> m_programs;
    std::vector<CScript*> m_scripts;
};

}  // namespace

TEST_F(ScriptTest, CueRunsItsHandlerElseItsMetaSoundElseGoesToTheChildren) {
    Define({0x20});
    Handler(0x10, Program().Token(0x20).Call(1).End());                // plays 0x20
    Program invalid;
    invalid.bytes = {0xFF};  // no such instruction
    Handler(0x11, invalid);
    std::sort(m_handlers.begin(), m_handlers.end(), [](const HandlerData& a, const HandlerData& b) { return a.name < b.name; });
    // A child that defines 0x30.
    {
        std::vector<MetaSoundData> parentDefinitions = m_definitions;
        m_definitions.clear();
        Define({0x30});
        std::vector<HandlerData> parentHandlers = m_handlers;
        m_handlers.clear();
        // The child's handler of 0x30 marks the property set it shares.
        Handler(0x30, Program().Number(1).Token(0xAB).Call(6).End());
        s_files[u"child.amsp"] = Image();
        m_definitions = parentDefinitions;
        m_handlers = parentHandlers;
    }
    m_refs.push_back({0xC1, u"scripts/child.amsp"});
    CScript* script = Make();
    Passes(3);
    EXPECT_EQ(script->Status(), STATUS_LOADED);
    EXPECT_EQ(ScriptCount(), 2u);  // the child is listed too

    script->TriggerCue(0x10, 0.0f);  // starts the script first
    EXPECT_TRUE(script->IsStarted());
    Passes(2);
    EXPECT_EQ(Played(script, 0x20), 1u);
    EXPECT_EQ(script->Status(), STATUS_RUNNING);

    script->TriggerCue(0x20, 0.0f);  // no handler: the meta-sound of the token
    Passes(1);
    EXPECT_EQ(Played(script, 0x20), 2u);
    for (const CMetaSound* meta : script->MetaSounds())
        EXPECT_EQ(meta->ParameterToken(), 0u);
    EXPECT_FLOAT_NEAR(m_device.volume, 1.0f);
    EXPECT_FLOAT_NEAR(m_device.pitch, 1.0f);
    EXPECT_FLOAT_NEAR(m_device.dspParam0[Fake<HDsp>(0x300 + DSP_LOWPASS_SIMPLE)], 20000.0f);  // effect 0: open
    float marked = 0.0f;
    EXPECT_EQ(script->GetPropertyFloat(0xAB, &marked), 0);  // handled here: not passed on

    script->TriggerCue(0x11, 0.0f);  // a failing handler, and no meta-sound: nothing here
    script->TriggerCue(0x30, 0.0f);  // neither here: to the child
    Passes(3);
    EXPECT_NE(Log().find(u"script execution error"), std::u16string::npos);
    EXPECT_EQ(Played(script, 0x30), 0u);
    EXPECT_EQ(script->GetPropertyFloat(0xAB, &marked), 1);  // the child took it as a cue
    EXPECT_TRUE(script->IsPlaying());
    TearDownScripts();
}

// Children that name the script itself or an ancestor are refused, and so
// are children deeper or more than a tree may hold.
TEST_F(ScriptTest, ChildrenThatAreAncestorsTooDeepOrTooManyAreRefused) {
    const struct {
        std::vector<std::pair<std::u16string, std::u16string>> files;  // file, its child
        uint32_t scripts;
    } cases[] = {
        {{{u"self.amsp", u"scripts/self.amsp"}}, 2},
        {{{u"a.amsp", u"scripts/b.amsp"}, {u"b.amsp", u"scripts/A.amsp"}}, 3},
    };
    for (const auto& c : cases) {
        s_files.clear();
        for (const auto& [file, child] : c.files) {
            m_refs = {{0xC1, child.c_str()}};
            s_files[file] = Image();
        }
        const std::u16string root = u"scripts/" + c.files[0].first;
        m_refs = {{0xC1, root.c_str()}};
        CScript* script = Make();
        Passes(8);
        EXPECT_EQ(script->Status(), STATUS_LOADED);
        EXPECT_EQ(ScriptCount(), c.scripts);
        EXPECT_NE(Log().find(u"it is an ancestor"), std::u16string::npos);
        TearDownScripts();
        Passes(1);
    }
    // A chain of distinct files deeper than a tree goes.
    s_files.clear();
    std::vector<std::u16string> names;
    for (uint32_t i = 0; i <= SCRIPT_TREE_DEPTH_MAX + 2; ++i)
        names.push_back(u"scripts/d" + std::u16string(1, char16_t(u'a' + i)) + u".amsp");
    for (uint32_t i = 0; i + 1 < names.size(); ++i) {
        m_refs = {{0xC1, names[i + 1].c_str()}};
        s_files[names[i].substr(8)] = Image();
    }
    m_refs = {{0xC1, names[0].c_str()}};
    CScript* script = Make();
    Passes(3 * SCRIPT_TREE_DEPTH_MAX);
    EXPECT_EQ(script->Status(), STATUS_LOADED);
    EXPECT_EQ(ScriptCount(), SCRIPT_TREE_DEPTH_MAX);
    EXPECT_NE(Log().find(u"too deep"), std::u16string::npos);
    TearDownScripts();
    Passes(1);
    // Six files that each name all six: every order of them is a tree of
    // new paths, far more scripts than a tree may hold.
    s_files.clear();
    const std::u16string six[] = {u"scripts/s0.amsp", u"scripts/s1.amsp", u"scripts/s2.amsp",
                                  u"scripts/s3.amsp", u"scripts/s4.amsp", u"scripts/s5.amsp"};
    m_refs.clear();
    for (const std::u16string& name : six)
        m_refs.push_back({0xC1, name.c_str()});
    for (const std::u16string& name : six)
        s_files[name.substr(8)] = Image();
    script = Make();
    Passes(3 * SCRIPT_TREE_DEPTH_MAX);
    EXPECT_EQ(script->Status(), STATUS_LOADED);
    EXPECT_EQ(ScriptCount(), SCRIPT_TREE_SCRIPTS_MAX);
    EXPECT_NE(Log().find(u"too many"), std::u16string::npos);
    TearDownScripts();
}

TEST_F(ScriptTest, TriggerMarkersFireOnRisingAndWrappedValues) {
    const uint64_t T = 0x7777;
    const float times[5] = {0.1f, 0.2f, 0.5f, 0.6f, 0.7f};
    std::vector<TriggerMarkerData> markers;
    for (int i = 0; i < 5; ++i)
        markers.push_back({uint64_t(0x100 + i), 0, times[i], 0});
    m_triggers.push_back({T, {5, markers.data()}});
    Define({0x100, 0x101, 0x102, 0x103, 0x104});
    CScript* script = Make();
    Passes(2);
    script->Start();
    Passes(2);
    auto set = [&](float start, float end) {
        script->SetTriggerStates(1, &T, &start, &end);
        Passes(2);  // evaluated, then the cues run
    };
    auto fired = [&] {
        std::vector<int> counts;
        for (int i = 0; i < 5; ++i)
            counts.push_back(int(Played(script, 0x100 + i)));
        return counts;
    };
    set(0.0f, 0.2f);  // a new block starts from 0
    EXPECT_EQ(fired(), (std::vector<int>{1, 1, 0, 0, 0}));
    set(0.2f, 0.6f);
    EXPECT_EQ(fired(), (std::vector<int>{1, 2, 1, 1, 0}));
    set(0.6f, 0.2f);  // wrapped
    EXPECT_EQ(fired(), (std::vector<int>{2, 3, 1, 2, 1}));
    set(0.3f, 0.3f);  // the first entry unchanged: nothing at all
    EXPECT_EQ(fired(), (std::vector<int>{2, 3, 1, 2, 1}));
    TearDownScripts();
}

// Blocks: a token whose key is gone, or that a later call left out, goes
// back to the free list, ending what it started; a block that started its
// meta-sounds starts them once; an unchanged value fires every marker; and
// nothing is evaluated after stop all.
TEST_F(ScriptTest, TriggerBlocksComeAndGoWithTheirTokens) {
    const uint64_t T = 0x7777, U = 0x7778, NOKEY = 0x7779;
    std::vector<TriggerMarkerData> cues = {{0x100, 0, 0.1f, 0}, {0x101, 0, 0.5f, 0}, {0x102, 0, 0.9f, 0}};
    std::vector<TriggerMarkerData> metas = {{0x200, 0, 0.0f, 1}};
    m_triggers.push_back({T, {3, cues.data()}});
    m_triggers.push_back({U, {1, metas.data()}});
    Define({0x100, 0x101, 0x102, 0x200});
    CScript* script = Make();
    Passes(2);
    script->Start();
    Passes(2);
    auto set = [&](std::vector<uint64_t> tokens, std::vector<float> starts, std::vector<float> ends) {
        script->SetTriggerStates(unsigned(tokens.size()), tokens.data(), starts.data(), ends.data());
        Passes(2);
    };
    auto fired = [&] {
        return std::vector<int>{int(Played(script, 0x100)), int(Played(script, 0x101)), int(Played(script, 0x102))};
    };
    script->SetTriggerStates(0, nullptr, nullptr, nullptr);  // nothing to read
    EXPECT_EQ(script->TriggerBlocksActive(), 0u);

    set({T, U, NOKEY}, {0, 0, 0}, {0.5f, 0.5f, 0.5f});
    EXPECT_EQ(fired(), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(Played(script, 0x200), 1u);
    EXPECT_EQ(script->TriggerBlocksActive(), 2u);  // no key: freed
    // U's block has started its meta-sound: it is locked, and plays it no more.
    set({T, U}, {0.5f, 0.5f}, {0.6f, 0.7f});
    EXPECT_EQ(Played(script, 0x200), 1u);
    EXPECT_EQ(fired(), (std::vector<int>{1, 2, 0}));
    // An unchanged value of an entry other than the first fires every marker.
    set({U, T}, {0.7f, 0.6f}, {0.8f, 0.6f});
    EXPECT_EQ(fired(), (std::vector<int>{2, 3, 1}));
    // U left out: its block goes, and the meta-sound it started ends.
    const CMetaSound* started = nullptr;
    for (const CMetaSound* meta : script->MetaSounds()) {
        if (meta->Definition()->name == 0x200)
            started = meta;
    }
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->ParameterToken(), U);
    set({T}, {0.6f}, {0.65f});
    EXPECT_EQ(script->TriggerBlocksActive(), 1u);
    Passes(2);
    EXPECT_EQ(Played(script, 0x200), 0u);  // ended and dropped
    // After stop all, values are taken but no marker fires.
    script->StopAll();
    Passes(1);
    const std::vector<int> before = fired();
    set({T}, {0.0f}, {1.0f});
    EXPECT_EQ(fired(), before);
    TearDownScripts();
}

TEST_F(ScriptTest, SeventeenthTriggerTokenFindsNoBlock) {
    CScript* script = Make();
    Passes(2);
    std::vector<uint64_t> tokens;
    std::vector<float> starts(17, 0.0f), ends(17, 1.0f);
    for (uint64_t i = 0; i < 17; ++i)
        tokens.push_back(0x900 + i);
    script->SetTriggerStates(16, tokens.data(), starts.data(), ends.data());
    EXPECT_EQ(Log().find(u"No available trigger state blocks!"), std::u16string::npos);
    script->SetTriggerStates(17, tokens.data(), starts.data(), ends.data());
    EXPECT_NE(Log().find(u"No available trigger state blocks!"), std::u16string::npos);
    EXPECT_EQ(script->TriggerBlocksActive(), 16u);
    TearDownScripts();
}

// Auto-start runs the handlers and plays the meta-sounds marked for it,
// once, when the script first runs.
TEST_F(ScriptTest, StartingRunsTheHandlersAndMetaSoundsMarkedToAutoStart) {
    const uint64_t P = 0xA1, Q = 0xA2;
    Handler(0x10, Program().Number(1).Token(P).Call(6).End(), 1);
    Handler(0x11, Program().Number(1).Token(Q).Call(6).End(), 2);
    Define({0x20, 0x21});
    for (MetaSoundData& meta : m_definitions)
        meta.flags = meta.name == 0x20 ? META_FLAG_AUTO_START : 2;
    CScript* script = Make();
    Passes(2);
    float value = 0.0f;
    EXPECT_EQ(script->GetPropertyFloat(P, &value), 0);  // loaded, not started
    script->Start();
    Passes(2);
    EXPECT_EQ(script->GetPropertyFloat(P, &value), 1);
    EXPECT_EQ(script->GetPropertyFloat(Q, &value), 0);
    EXPECT_EQ(Played(script, 0x20), 1u);
    EXPECT_EQ(Played(script, 0x21), 0u);
    Passes(2);
    EXPECT_EQ(Played(script, 0x20), 1u);
    TearDownScripts();
}

// The owner's volume ramps only while the script runs; a script that ran
// out of work waits without its clock and runs again for the next cue.
TEST_F(ScriptTest, AScriptRampsAndCountsItsTimeOnlyWhileItRuns) {
    Define({0x20});
    CScript* waiting = Make();
    Passes(2);
    waiting->SetVolume(0.0f, 1.0f);
    Passes(4);
    EXPECT_FLOAT_NEAR(waiting->GetVolume(0), 1.0f);  // not started

    CScript* script = Make();
    Passes(2);
    script->TriggerCue(0x20, 0.0f);
    Passes(2);
    script->SetVolume(0.0f, 1.0f);
    Passes(4);
    const float ramped = script->GetVolume(0);
    EXPECT_LT(ramped, 0.95f);
    EXPECT_GT(ramped, 0.05f);

    m_device.playState = PLAY_STOPPED;  // the sound is over
    for (int pass = 0; pass < 20 && script->Status() != STATUS_IDLE; ++pass)
        Passes(1);
    ASSERT_EQ(script->Status(), STATUS_IDLE);
    const float elapsed = script->GetElapsedTime();
    EXPECT_GT(elapsed, 0.1f);
    Passes(4);
    EXPECT_FLOAT_NEAR(script->GetElapsedTime(), elapsed);
    m_device.playState = PLAY_PLAYING;
    script->TriggerCue(0x20, 0.0f);
    Passes(1);
    EXPECT_EQ(script->Status(), STATUS_RUNNING);
    EXPECT_EQ(Played(script, 0x20), 1u);
    EXPECT_GT(script->GetElapsedTime(), elapsed);
    TearDownScripts();
}

// Stop all ends the script's sounds and sets it back to loaded: the next
// run starts its clock again. A second stop all before a new start does
// nothing.
TEST_F(ScriptTest, StopAllSetsARunningScriptBackToItsStart) {
    Define({0x20});
    CScript* script = Make();
    Passes(2);
    script->TriggerCue(0x20, 0.0f);
    Passes(10);
    EXPECT_GT(script->GetElapsedTime(), 0.3f);
    script->StopAll();
    Passes(1);
    EXPECT_LT(script->GetElapsedTime(), 0.1f);
    EXPECT_EQ(script->IsMetaSoundActive(0x20, false), false);
    TearDownScripts();
    Passes(1);

    // The context's stop all reaches scripts that still load: they go on loading.
    s_files[u"child.amsp"] = Image();
    m_refs.push_back({0xC1, u"scripts/child.amsp"});
    CScript* loading = Make();
    int passes = 0;
    for (; passes < 8 && loading->Status() != STATUS_LOADED; ++passes) {
        ScriptsStopAll();
        EXPECT_EQ(loading->IsLoaded(), 0) << passes;
        Passes(1);
    }
    EXPECT_GE(passes, 2);
    EXPECT_EQ(loading->Status(), STATUS_LOADED);
    EXPECT_EQ(ScriptCount(), 2u);
    TearDownScripts();
}

// A script that its creator lets go of at once still loads, waits for its
// delayed cue, plays it and then leaves the list; so does one whose cue a
// child plays.
TEST_F(ScriptTest, AScriptLetGoOfAtOnceStillPlaysItsCue) {
    Define({0x20});
    std::vector<uint8_t> image = Image();
    CScript* script = ScriptCreateFromMemory(image.data(), uint32_t(image.size()), nullptr);
    script->TriggerCue(0x20, 0.3f);
    script->Release();
    const int starts = m_device.starts;
    for (int pass = 0; pass < 20 && m_device.starts == starts; ++pass)
        Passes(1);
    EXPECT_EQ(m_device.starts, starts + 1);
    EXPECT_EQ(ScriptCount(), 1u);
    m_device.playState = PLAY_STOPPED;
    for (int pass = 0; pass < 20 && ScriptCount(); ++pass)
        Passes(1);
    EXPECT_EQ(ScriptCount(), 0u);

    m_device.playState = PLAY_PLAYING;
    s_files[u"child.amsp"] = Image();
    m_definitions.clear();
    m_refs.push_back({0xC1, u"scripts/child.amsp"});
    image = Image();
    script = ScriptCreateFromMemory(image.data(), uint32_t(image.size()), nullptr);
    script->TriggerCue(0x20, 0.0f);  // the child's
    script->Release();
    const int childStarts = m_device.starts;
    for (int pass = 0; pass < 20 && m_device.starts == childStarts; ++pass)
        Passes(1);
    EXPECT_EQ(m_device.starts, childStarts + 1);
}

// What owners wait on: a loading script plays (it will), a loaded one plays
// while a sound of it does, a stopped one does not; a failed one is loaded,
// in that it will load no further.
TEST_F(ScriptTest, PlayingAndLoadedFollowTheScriptsState) {
    Define({0x20});
    s_files[u"bad.amsp"] = std::vector<uint8_t>(300, 0x42);
    CScript* bad = ScriptCreateFromFile(u"scripts/bad.amsp", nullptr);
    m_scripts.push_back(bad);
    CScript* script = Make();
    EXPECT_EQ(script->IsPlaying(), 1);
    EXPECT_EQ(script->IsLoaded(), 0);
    Passes(2);
    EXPECT_EQ(bad->Status(), STATUS_FAILED);
    EXPECT_EQ(bad->IsLoaded(), 1);
    EXPECT_EQ(bad->IsPlaying(), 0);
    EXPECT_EQ(script->IsLoaded(), 1);
    EXPECT_EQ(script->IsPlaying(), 0);  // loaded, nothing played
    script->TriggerCue(0x20, 0.0f);
    Passes(2);
    EXPECT_EQ(script->IsPlaying(), 1);
    script->Stop();
    Passes(1);
    EXPECT_EQ(script->IsStopped(), 1);
    EXPECT_EQ(script->IsPlaying(), 0);
    TearDownScripts();
}

TEST_F(ScriptTest, NativesAreCalledByTheirNumbers) {
    const uint64_t A = 0xA1, B = 0xB2, C = 0xC3, D = 0xD4;
    Program program;
    program.Call(33).Token(A).Call(6);                             // A = the script parameter
    program.Number(0).Number(3).Number(3).Call(7).Token(B).Call(6);  // B = random in 3..3
    program.Call(24).Call(25);                                     // no-ops
    program.Token(0x1234).Token(C).Call(6);                        // C = a token
    program.Token(C).Call(4).Token(D).Call(6);                     // D = C's value, read back
    program.End();
    Handler(0x10, program);
    CScript* script = Make();
    script->SetScriptParameter(0.25f);
    Passes(2);
    script->RunHandler(0x10);
    Passes(1);
    float value = 0;
    uint64_t token = 0;
    EXPECT_EQ(script->GetPropertyFloat(A, &value), 1);
    EXPECT_FLOAT_NEAR(value, 0.25f);
    EXPECT_EQ(script->GetPropertyFloat(B, &value), 1);
    EXPECT_FLOAT_NEAR(value, 3.0f);
    EXPECT_EQ(script->GetPropertyToken(C, &token), 1);
    EXPECT_EQ(token, 0x1234u);
    EXPECT_EQ(script->GetPropertyToken(D, &token), 1);
    EXPECT_EQ(token, 0x1234u);
    EXPECT_EQ(Log().find(u"execution error"), std::u16string::npos);
    TearDownScripts();
}

TEST_F(ScriptTest, FailuresEndTheScript) {
    CScript* none = ScriptCreateFromFile(nullptr, nullptr);
    EXPECT_EQ(none->Status(), STATUS_FAILED);
    EXPECT_NE(Log().find(u"No filename given"), std::u16string::npos);
    CScript* voice = ScriptCreateVoice(0, nullptr, 0);
    EXPECT_EQ(voice->Status(), STATUS_FAILED);
    EXPECT_NE(Log().find(u"Invalid voice id: 0"), std::u16string::npos);
    voice->Release();
    s_files[u"bad.amsp"] = std::vector<uint8_t>(300, 0x42);
    CScript* bad = ScriptCreateFromFile(u"scripts/bad.amsp", nullptr);
    EXPECT_EQ(bad->IsPlaying(), 1);  // loading
    Passes(2);
    EXPECT_EQ(bad->Status(), STATUS_FAILED);
    EXPECT_NE(Log().find(u"Invalid pack file signature."), std::u16string::npos);
    // A failed script plays nothing: owners that wait for its end go on.
    EXPECT_EQ(bad->IsPlaying(), 0);
    EXPECT_EQ(none->IsPlaying(), 0);
    bad->Release();
    none->Release();
    Passes(1);
    EXPECT_EQ(ScriptCount(), 0u);  // failed and only listed: dropped

    // Music on a script with an emitter is refused.
    CEmitter* emitter = EmitterCreate(nullptr);
    const std::vector<uint8_t> image = Image();
    CScript* placed = ScriptCreateFromMemory(image.data(), uint32_t(image.size()), emitter);
    placed->PlayMusic(0x99, 2);
    EXPECT_NE(Log().find(u"Can't play music if an emitter is attached"), std::u16string::npos);
    placed->Release();
    emitter->Release();
    ScriptsShutdown();
    EmittersShutdown();
}

// Every pass that loads a script wakes the update thread for the next, so
// that loading takes passes in a row; a loaded script that waits does not.
TEST_F(ScriptTest, LoadingWakesTheUpdateThreadUntilLoaded) {
    s_files[u"child.amsp"] = Image();
    m_refs.push_back({0xC1, u"scripts/child.amsp"});
    CScript* script = Make();
    AudioEngineTakeWakeForTest();
    uint32_t scripts = 0, children = 0;
    std::vector<int> seen;
    for (int pass = 0; pass < 8 && script->Status() != STATUS_LOADED; ++pass) {
        seen.push_back(script->Status());
        Pass(50);
        ScriptsUpdate(&scripts, &children);
        EXPECT_EQ(AudioEngineTakeWakeForTest(), 1) << "pass from status " << seen.back();
    }
    ASSERT_EQ(script->Status(), STATUS_LOADED);
    EXPECT_EQ(seen.front(), STATUS_OPEN_DATA);
    EXPECT_NE(std::find(seen.begin(), seen.end(), STATUS_WAIT_CHILDREN), seen.end());
    Passes(1);
    EXPECT_EQ(AudioEngineTakeWakeForTest(), 0);
    TearDownScripts();
}

// A script file with no name is refused before anything is bound, and says
// so even when the context is not running.
TEST_F(ScriptTest, AScriptWithNoFileNameSaysSoBeforeBinding) {
    for (const int initialized : {1, 0}) {
        AudioEngineSetInitializedForTest(initialized);
        Log();
        CScript* none = ScriptCreateFromFile(u"", nullptr);
        EXPECT_EQ(none->Status(), STATUS_FAILED);
        EXPECT_NE(Log().find(u"Can't initialize audio script.  No filename given"), std::u16string::npos)
            << initialized;
        none->Release();
    }
    AudioEngineSetInitializedForTest(1);
    EXPECT_EQ(ScriptCount(), 0u);
}

// An emitter joins the context's list when a script is bound to it, once,
// and not at all without sound; until then its owner's release frees it.
TEST_F(ScriptTest, AScriptPutsItsEmitterInTheContextListOnce) {
    const std::vector<uint8_t> image = Image();
    const uint32_t size = uint32_t(image.size());
    CEmitter* emitter = EmitterCreate(nullptr);
    EXPECT_EQ(EmitterCount(), 0u);
    AudioEngineSetInitializedForTest(0);
    CScript* silent = ScriptCreateFromMemory(image.data(), size, emitter);
    EXPECT_EQ(EmitterCount(), 0u);
    EXPECT_EQ(emitter->GetRefCount(), 1u);
    AudioEngineSetInitializedForTest(1);
    CScript* first = ScriptCreateFromMemory(image.data(), size, emitter);
    CScript* second = ScriptCreateFromMemory(image.data(), size, emitter);
    EXPECT_EQ(EmitterCount(), 1u);
    EXPECT_EQ(emitter->GetRefCount(), 4u);  // owner, list, two scripts
    for (CScript* script : {silent, first, second})
        script->Release();
    ScriptsShutdown();
    emitter->Release();
    EmittersUpdate(0);
    EXPECT_EQ(EmitterCount(), 0u);

    CEmitter* later = EmitterCreate(nullptr);
    CScript* moved = ScriptCreateFromMemory(image.data(), size, nullptr);
    moved->SetEmitter(later);
    EXPECT_EQ(EmitterCount(), 1u);
    moved->Release();
    ScriptsShutdown();
    later->Release();
    EmittersShutdown();
}

// ---------------------------------------------------------------------------
// The music stack and its playlists.

#include "Engine/Audio/AuMusicPlaylist.h"
#include "Engine/Audio/AuSettings.h"

namespace {

class CMusicDevice final : public CAuNullDevice {
public:
    int CreateSoundGroup(HSoundGroup* out) override {
        *out = Fake<HSoundGroup>(0x700);
        return 1;
    }
    int CreateSoundFromMemory(const void*, uint32_t, uint8_t, HSound* out) override {
        *out = Fake<HSound>(0x100);
        return 1;
    }
    int GetSoundOpenState(HSound) override { return OPEN_READY; }
    int PlaySoundPaused(HSound, HChannelGroup, HChannel* channel, int* error) override {
        *error = 0;
        *channel = Fake<HChannel>(0x200 + ++channels);
        return 1;
    }
    int GetChannelPlayState(HChannel channel) override {
        return !ended && !stopped.count(channel) ? PLAY_PLAYING : PLAY_STOPPED;
    }
    void StartChannel(HChannel) override { ++starts; }
    void StopChannel(HChannel channel) override {
        ++stops;
        stopped.insert(channel);
    }
    std::set<HChannel> stopped;
    // Playlist files by path, each with the names it lists.
    int OpenSoundFile(const wchar* path, HSound* out) override {
        *out = lists.count(path) ? Fake<HSound>(0x400) : nullptr;
        opened = path;
        return *out != nullptr;
    }
    int GetPlaylistEntryCount(HSound) override { return int(lists[opened].size()); }
    void CloseSoundFile(HSound sound) override { closed += sound != nullptr; }
    void GetPlaylistEntry(HSound, int index, wchar* out, uint32_t chars) override {
        StrCopy(out, lists[opened][size_t(index)].c_str(), chars);
    }
    int CreateSoundFromFile(const wchar* path, uint8_t, HSound* out) override {
        streamed.emplace_back(path);
        *out = Fake<HSound>(0x500);
        return 1;
    }
    std::map<std::u16string, std::vector<std::u16string>> lists;
    std::u16string opened;
    std::vector<std::u16string> streamed;
    int closed = 0;
    int channels = 0, starts = 0, stops = 0;
    bool ended = false;
};

class MusicTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartAudio(&m_device);
        CreateMasterGroup();
        SoundTest::MakeWaveformFor(s_asnd);
        AssetShutdown();
        AssetSetBackend(AnyInfo, LoadNow, nullptr);
        m_file.fileName = u"music/theme.asnd";
        m_file.volume = 1.0f;
        m_category.name = 0x34CEAD;
        for (uint64_t token : {0x10, 0x20, 0x30, 0x40}) {
            MusicPlaylistData record = {};
            record.category = 0x34CEAD;
            record.name = token;
            record.fileName = {1, &m_file};
            record.volume.value = 1.0f;
            m_records.push_back(record);
        }
        m_records[3].category = 0x999;  // no such category
    }
    void TearDown() override {
        for (MusicTracker& tracker : m_trackers)
            MusicStackRemove(&tracker);
        MusicStackShutdown();
        ExternalPlaylistsShutdown();
        AudioSettingsUnload();
        FreeVolumeGroups();
        CacheFlush();
        StopAudio();
    }
    void Load() {
        AudioSettingsData settings = {};
        settings.distanceScale = 1.0f;
        settings.category = {1, &m_category};
        settings.musicPlaylist = {uint32_t(m_records.size()), m_records.data()};
        settings.musicCondition = {uint32_t(m_conditions.size()), m_conditions.data()};
        ScriptFileData root = {};
        root.audioSettings = &settings;
        m_image = AuTestAmspFile(&root);
        AudioSettingsLoadMemory(m_image.data(), uint32_t(m_image.size()));
        ASSERT_NE(AudioSettingsGet(), nullptr);
    }
    MusicTracker* Insert(uint64_t token, int priority) {
        m_trackers.emplace_back();
        MusicTracker* tracker = &m_trackers.back();
        tracker->token = token;
        tracker->priority = priority;
        MusicStackInsert(tracker);
        return tracker;
    }
    // The stack holds these trackers, first to last.
    static void ExpectOrder(const std::vector<MusicTracker*>& order) {
        ASSERT_EQ(MusicStackCount(), order.size());
        for (uint32_t i = 0; i < order.size(); ++i)
            EXPECT_EQ(MusicStackAt(i), order[i]) << i;
    }
    void Passes(int count, uint32_t ms = 100) {
        for (int i = 0; i < count; ++i) {
            s_now += ms;
            AudioClockTick();
            MusicStackUpdate();
        }
    }

    CMusicDevice m_device;
    CategoryData m_category = {};
    FileNameData m_file = {};
    std::vector<MusicPlaylistData> m_records;
    std::vector<MusicConditionData> m_conditions;
    std::vector<uint8_t> m_image;
    std::list<MusicTracker> m_trackers;
};

}  // namespace

TEST_F(MusicTest, StackOrdersByPriorityTheLatestFirstAmongEquals) {
    Load();
    MusicTracker* first = Insert(0x10, 2);
    MusicTracker* high = Insert(0x20, 4);
    MusicTracker* later = Insert(0x30, 2);
    ExpectOrder({high, later, first});
    Passes(6);  // start, pick the track, load, open, start the channel
    EXPECT_EQ(MusicStackCurrent(), 0x20u);
    EXPECT_TRUE(MusicStackIsPlaying());
    EXPECT_EQ(m_device.starts, 1);

    // A token without a playlist record is left out at once.
    MusicTracker* none = Insert(0x55, 4);
    EXPECT_FALSE(none->inStack);
    EXPECT_EQ(MusicStackCount(), 3u);
}

TEST_F(MusicTest, PlayingMusicFinishesItsTrackUnlessInterrupted) {
    Load();
    Insert(0x10, 2);
    Passes(3);
    EXPECT_EQ(MusicStackCurrent(), 0x10u);
    Insert(0x20, 4);  // not interrupting
    Passes(3);
    EXPECT_EQ(MusicStackCurrent(), 0x10u);
    m_device.ended = true;  // the track ends: between tracks, the switch happens
    Passes(3);
    EXPECT_EQ(MusicStackCurrent(), 0x20u);

    // An interrupting playlist switches at once; the old one fades out.
    m_device.ended = false;
    Passes(3);
    ASSERT_TRUE(MusicStackIsPlaying());
    m_records[2].flags = MUSIC_FLAG_INTERRUPTING;
    Load();  // the records are read again; trackers made anew
    m_trackers.clear();
    Insert(0x10, 2);
    Passes(3);
    Insert(0x30, 4);
    Passes(1);
    EXPECT_EQ(MusicStackCurrent(), 0x30u);
}

TEST_F(MusicTest, StartDelayAndTrackLimit) {
    m_records[0].initialSilence = {2.0f, 2.0f, 0};
    m_records[0].maxPlayLength = {30.0f, 30.0f, 0};
    m_records[0].intervalSilence = {5.0f, 5.0f, 0};
    Load();
    Insert(0x10, 2);
    Passes(19);  // 1.9 s
    EXPECT_EQ(m_device.starts, 0);
    Passes(5);
    EXPECT_EQ(m_device.starts, 1);
    CMusicPlaylist* playlist = MusicStackCurrentPlaylist();
    ASSERT_NE(playlist, nullptr);
    EXPECT_EQ(playlist->State(), PLAYLIST_PLAYING);
    ASSERT_NE(playlist->CurrentPlayer(), nullptr);  // its play time runs from the playlist's start
    EXPECT_GT(playlist->Stopwatch(), 2.0f);
    EXPECT_FLOAT_NEAR(playlist->CurrentPlayer()->GetPlayTime(), playlist->Stopwatch());
    playlist->Start();  // only a stopped playlist starts
    EXPECT_EQ(playlist->State(), PLAYLIST_PLAYING);
    Passes(150, 200);  // 30 s: the track fades out, the gap begins
    EXPECT_EQ(playlist->State(), PLAYLIST_GAP);
    EXPECT_EQ(m_device.stops, 1);
    playlist->Skip();  // a skip in the gap starts the next track at once
    Passes(5);
    EXPECT_EQ(m_device.starts, 2);
}

TEST_F(MusicTest, PlaylistOfAMissingCategoryNeverPlays) {
    Load();
    Insert(0x40, 2);
    Passes(5);
    EXPECT_EQ(m_device.starts, 0);
    EXPECT_NE(SoundTestLog().find(u"not found!"), std::u16string::npos);
}

// A tracker goes after the nearest one of a higher priority, counted from
// the end; inserting a linked tracker again moves it.
TEST_F(MusicTest, ATrackerGoesAfterTheLastHigherOneAndMovesWhenInsertedAgain) {
    Load();
    MusicTracker* top = Insert(0x10, 4);
    MusicTracker* middle = Insert(0x20, 3);
    MusicTracker* low = Insert(0x30, 2);
    ExpectOrder({top, middle, low});

    low->token = 0x20;
    low->priority = 4;
    MusicStackInsert(low);
    ExpectOrder({low, top, middle});
    ASSERT_NE(low->playlist, nullptr);
    EXPECT_EQ(low->playlist->Token(), 0x20u);
}

// Stopping the only tracker fades its music out at once; removing it lets
// the piece play on to its end.
TEST_F(MusicTest, AStoppedTrackerEndsItsMusicWhereARemovedOneLetsItFinish) {
    Load();
    MusicTracker* stopped = Insert(0x10, 2);
    Passes(6);
    ASSERT_TRUE(MusicStackIsPlaying());
    MusicStackStop(stopped);
    EXPECT_FALSE(stopped->inStack);
    EXPECT_EQ(stopped->playlist, nullptr);
    Passes(1);
    EXPECT_EQ(MusicStackCurrent(), 0u);
    Passes(1);
    EXPECT_EQ(m_device.stops, 1);  // its track faded out

    MusicTracker* removed = Insert(0x20, 2);
    Passes(6);
    ASSERT_EQ(MusicStackCurrent(), 0x20u);
    ASSERT_TRUE(MusicStackIsPlaying());
    MusicStackRemove(removed);
    EXPECT_FALSE(removed->inStack);
    EXPECT_EQ(removed->playlist, nullptr);
    Passes(3);
    EXPECT_EQ(MusicStackCurrent(), 0x20u);
    EXPECT_TRUE(MusicStackIsPlaying());
    m_device.ended = true;
    Passes(3);
    EXPECT_EQ(MusicStackCurrent(), 0u);
}

// A record plays the open external playlist of its primary token, else of
// its secondary one, streaming the listed files (relative names from the
// playlist file's folder) in place of its own entries; one that failed to
// open is gone and counts as absent.
TEST_F(MusicTest, AnOpenExternalPlaylistOfThePrimaryElseTheSecondaryTokenStandsInForTheEntries) {
    m_device.lists[u"/p/mine.m3u"] = {u"one.mp3", u"/abs/two.mp3"};
    m_device.lists[u"/s/theirs.pls"] = {u"sub/three.mp3"};
    m_device.lists[u"/e/empty.pls"] = {};
    for (MusicPlaylistData& record : m_records)
        record.fileIterateMode = FILE_ITERATE_SEQUENTIAL;
    m_records[0].fadeOutTime = 1.0f;
    m_records[0].primaryPlaylistId = 0x501;
    m_records[0].secondaryPlaylistId = 0x502;
    m_records[1].primaryPlaylistId = 0x503;  // lists nothing
    m_records[1].secondaryPlaylistId = 0x502;
    m_records[2].primaryPlaylistId = 0x504;  // never registered
    m_records[2].secondaryPlaylistId = 0x505;  // no such file
    ExternalPlaylistRegister(u"/p/mine.m3u", 0x501);
    ExternalPlaylistRegister(u"/s/theirs.pls", 0x502);
    ExternalPlaylistRegister(u"/e/empty.pls", 0x503);
    ExternalPlaylistRegister(u"/n/none.wpl", 0x505);
    ExternalPlaylistsOpen();
    EXPECT_EQ(ExternalPlaylistCount(), 2u);
    EXPECT_EQ(m_device.closed, 1);  // the empty one
    const std::u16string log = SoundTestLog();
    EXPECT_NE(log.find(u"Playlist /e/empty.pls had no files."), std::u16string::npos);
    EXPECT_NE(log.find(u"Can't initialize playlist /n/none.wpl.  Could not open file."), std::u16string::npos);
    EXPECT_EQ(log.find(u"/n/none.wpl had no files"), std::u16string::npos);
    Load();

    MusicTracker* primary = Insert(0x10, 2);
    Passes(6);
    EXPECT_EQ(m_device.starts, 1);
    EXPECT_EQ(m_device.streamed, (std::vector<std::u16string>{u"/p/one.mp3"}));
    // A skip starts the next track at once while the skipped one fades out;
    // a second skip during that fade waits for it to end.
    MusicStackSkip();
    CMusicPlaylist* playlist = MusicStackCurrentPlaylist();
    ASSERT_NE(playlist, nullptr);
    EXPECT_EQ(playlist->State(), PLAYLIST_PLAYING);
    Passes(6);
    EXPECT_EQ(m_device.streamed, (std::vector<std::u16string>{u"/p/one.mp3", u"/abs/two.mp3"}));
    EXPECT_EQ(m_device.stops, 0);
    MusicStackSkip();
    EXPECT_EQ(playlist->State(), PLAYLIST_NEXT);
    Passes(8);
    EXPECT_EQ(m_device.stops, 1);
    EXPECT_EQ(m_device.streamed.size(), 3u);
    MusicStackStop(primary);
    Passes(2);

    m_device.streamed.clear();
    MusicTracker* fallback = Insert(0x20, 2);
    Passes(6);
    EXPECT_EQ(m_device.streamed, (std::vector<std::u16string>{u"/s/sub/three.mp3"}));
    MusicStackStop(fallback);
    Passes(2);

    m_device.streamed.clear();
    const int starts = m_device.starts;
    Insert(0x30, 2);
    Passes(6);
    EXPECT_TRUE(m_device.streamed.empty());
    EXPECT_EQ(m_device.starts, starts + 1);  // its own packed entry
    ExternalPlaylistsShutdown();
    EXPECT_EQ(m_device.closed, 3);
}

// A playlist without a start delay picks its first track on the next pass,
// and skips the entries whose condition is false.
TEST_F(MusicTest, APlaylistPlaysOnlyTheEntriesWhoseConditionHolds) {
    std::vector<uint8_t> one = Program().Number(1).End().bytes;
    std::vector<uint8_t> zero = Program().Number(0).End().bytes;
    m_conditions = {{0x71, 0, {uint32_t(one.size()), one.data()}}, {0x72, 0, {uint32_t(zero.size()), zero.data()}}};
    FileNameData entries[3] = {};
    entries[0].fileName = u"music/never.asnd";
    entries[0].condition = 0x72;
    entries[1].fileName = u"music/always.asnd";
    entries[1].condition = 0x71;
    entries[2].condition = 0x71;  // no file name: passed over
    for (FileNameData& entry : entries)
        entry.volume = entry.weight = 1.0f;
    m_records[0].fileName = {3, entries};
    m_records[0].fileIterateMode = FILE_ITERATE_SEQUENTIAL;
    Load();
    Insert(0x10, 2);
    Passes(1);
    CMusicPlaylist* playlist = MusicStackCurrentPlaylist();
    ASSERT_NE(playlist, nullptr);
    EXPECT_EQ(playlist->State(), PLAYLIST_NEXT);
    Passes(5);
    EXPECT_EQ(m_device.starts, 1);
    const std::u16string log = SoundTestLog();
    EXPECT_NE(log.find(u"Playing music"), std::u16string::npos);
    EXPECT_NE(log.find(u"always.asnd"), std::u16string::npos);
    EXPECT_EQ(log.find(u"never.asnd"), std::u16string::npos);

    // The track ends; after the gap the entry without a name is passed over
    // and the next track plays to its end, without the last track's limit.
    m_device.ended = true;
    Passes(1);
    EXPECT_EQ(playlist->State(), PLAYLIST_GAP);
    m_device.ended = false;
    Passes(2);
    EXPECT_EQ(playlist->State(), PLAYLIST_NEXT);
    Passes(6);
    EXPECT_EQ(m_device.starts, 2);
    Passes(3);
    EXPECT_EQ(playlist->State(), PLAYLIST_PLAYING);
    EXPECT_NE(SoundTestLog().find(u"always.asnd"), std::u16string::npos);
}

TEST_F(MusicTest, ASkipDuringTheStartDelayStartsTheTrackAtOnce) {
    m_records[0].initialSilence = {10.0f, 10.0f, 0};
    Load();
    Insert(0x10, 2);
    Passes(2);
    CMusicPlaylist* playlist = MusicStackCurrentPlaylist();
    ASSERT_NE(playlist, nullptr);
    EXPECT_EQ(playlist->State(), PLAYLIST_DELAY);
    MusicStackSkip();
    EXPECT_EQ(playlist->State(), PLAYLIST_NEXT);
    Passes(5);
    EXPECT_EQ(m_device.starts, 1);
}

// A condition's code leaves a number, true when it is not zero; token 0 is
// true once settings are loaded; what is missing or fails to run is false.
TEST_F(MusicTest, ConditionsRunTheirCodeAndWhatIsMissingIsFalse) {
    EXPECT_EQ(MusicEvaluateCondition(0), 0);  // no settings yet
    Load();
    EXPECT_EQ(MusicEvaluateCondition(0), 1);
    EXPECT_EQ(MusicEvaluateCondition(0x71), 0);
    EXPECT_NE(SoundTestLog().find(u"No conditions exist in audio settings."), std::u16string::npos);

    std::vector<uint8_t> two = Program().Number(2).End().bytes;
    std::vector<uint8_t> zero = Program().Number(0).End().bytes;
    std::vector<uint8_t> broken = Program().Call(0x7FFF).End().bytes;
    m_conditions = {{0x71, 0, {uint32_t(two.size()), two.data()}},
                    {0x72, 0, {uint32_t(zero.size()), zero.data()}},
                    {0x73, 0, {uint32_t(broken.size()), broken.data()}}};
    AudioSettingsUnload();
    Load();
    const struct {
        uint64_t token;
        int result;
    } cases[] = {{0, 1}, {0x71, 1}, {0x72, 0}, {0x73, 0}, {0x70, 0}, {0x74, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(MusicEvaluateCondition(c.token), c.result) << std::hex << c.token;
    const std::u16string log = SoundTestLog();
    EXPECT_NE(log.find(u"script execution error"), std::u16string::npos);
    EXPECT_NE(log.find(u"Could not find music condition"), std::u16string::npos);
}

// A packed track: loaded into the cache, opened, started at a fade of 0 that
// rises over the fade-in to the product of the category's, the record's and
// the entry's volumes; a looping record loops it for ever over the data's
// loop points. A fade-out stops the channel when it ends, and a second one
// does not start it again.
TEST_F(SoundTest, MusicPlayerFadesInLoopsAndStopsAtTheEndOfItsFadeOut) {
    const std::vector<uint8_t> wav = AuTestWav(1, 48000, 480, 100);
    WaveformData waveform = {};
    waveform.length = 0.01f;
    waveform.loopStart = 10;
    waveform.loopEnd = 400;
    waveform.audioData = {uint32_t(wav.size()), const_cast<uint8_t*>(wav.data())};
    s_files[u"loop.asnd"] = AuTestPackFile(ASND_FILE_TYPE, ASND_CHUNK_ID, 1, AsndRootType(1), &waveform);
    MusicPlaylistData record = {};
    record.fadeInTime = 2.0f;
    record.fadeOutTime = 1.0f;
    record.flags = MUSIC_FLAG_LOOP;
    record.volume = Fixed(0.5f);
    FileNameData entry = {};
    entry.fileName = u"music/loop.asnd";
    entry.volume = 0.5f;
    m_category.volume = 0.5f;
    m_category.group = Fake<HSoundGroup>(0x700);

    CMusicPlayer player;
    player.Init(&m_category, &record, 0, &entry, nullptr);
    EXPECT_EQ(player.State(), PLAYER_OPENING);
    EXPECT_NE(Log().find(u"Adding sound"), std::u16string::npos);
    player.Update();
    EXPECT_EQ(player.State(), PLAYER_WAIT_SOURCE);
    player.Update();
    EXPECT_EQ(player.State(), PLAYER_STARTING);
    EXPECT_EQ(m_device.soundGroup, Fake<HSoundGroup>(0x700));
    EXPECT_EQ(m_device.priority, int(PRIORITY_HIGHEST));
    EXPECT_EQ(m_device.starts, 0);
    player.Update();
    ASSERT_EQ(player.State(), PLAYER_PLAYING);
    EXPECT_EQ(m_device.starts, 1);
    EXPECT_FLOAT_NEAR(m_device.volume, 0.0f);
    EXPECT_EQ(m_device.loopCount, -1);
    EXPECT_EQ(m_device.loopMode, int(LOOP_FORWARD));
    EXPECT_EQ(m_device.loopPoints, (std::pair<uint32_t, uint32_t>(10, 400)));
    EXPECT_EQ(m_device.createFlags, std::vector<uint8_t>{0});
    EXPECT_NE(Log().find(u"CMusicPlayer: Playing music"), std::u16string::npos);
    const float full = 0.5f * 0.5f * 0.5f;
    const auto run = [&](int passes) {  // 100 ms each
        for (int i = 0; i < passes; ++i) {
            Pass(100);
            player.Update();
        }
    };
    run(10);
    EXPECT_FLOAT_NEAR(m_device.volume, full / 2);
    EXPECT_FLOAT_NEAR(player.Volume(), full / 2);
    run(15);
    EXPECT_FLOAT_NEAR(m_device.volume, full);
    EXPECT_TRUE(player.IsActive());

    player.FadeOut();
    run(5);
    EXPECT_FLOAT_NEAR(m_device.volume, full / 2);
    player.FadeOut();  // once: the fade goes on from where it is
    run(4);
    EXPECT_FLOAT_NEAR(m_device.volume, full / 10);
    EXPECT_EQ(player.State(), PLAYER_PLAYING);
    const HChannel channel = player.Channel();
    run(2);
    EXPECT_EQ(player.State(), PLAYER_FINISHED);
    EXPECT_TRUE(m_device.stopped.count(channel));
    EXPECT_EQ(player.Channel(), nullptr);
    EXPECT_TRUE(player.IsFinished());
    EXPECT_FALSE(player.IsActive());
}

// An external track streams its file, named relative to the playlist's
// folder, and never loops; a record volume above 1 counts as 1. A looping
// packed track without loop points loops over the whole sound, and ends
// when its channel does.
TEST_F(SoundTest, MusicPlayerStreamsAnExternalTrackAndEndsWithItsChannel) {
    MusicPlaylistData record = {};
    record.flags = MUSIC_FLAG_LOOP;
    record.volume = Fixed(1.5f);
    FileNameData entry = {};
    entry.fileName = u"songs/a.mp3";
    entry.volume = 1.0f;
    entry.audioType = 1;
    CMusicPlayer player;
    player.Init(&m_category, &record, 1, &entry, nullptr, u"/home/u/Music");
    for (int i = 0; i < 3; ++i)
        player.Update();
    ASSERT_EQ(player.State(), PLAYER_PLAYING);
    ASSERT_EQ(m_device.streamedFiles.size(), 1u);
    EXPECT_EQ(m_device.streamedFiles[0], u"/home/u/Music/songs/a.mp3");
    EXPECT_TRUE(m_device.createFlags.empty());
    EXPECT_EQ(m_device.loopCount, 99);
    EXPECT_EQ(Log().find(u"Adding sound"), std::u16string::npos);
    EXPECT_FLOAT_NEAR(m_device.volume, 1.0f);


    FileNameData packed = {};
    packed.fileName = u"music/once.asnd";
    packed.volume = 1.0f;
    CMusicPlayer once;
    once.Init(&m_category, &record, 0, &packed, nullptr);
    for (int i = 0; i < 3; ++i)
        once.Update();
    ASSERT_EQ(once.State(), PLAYER_PLAYING);
    EXPECT_EQ(m_device.loopCount, -1);
    EXPECT_EQ(m_device.loopPoints, (std::pair<uint32_t, uint32_t>(99, 99)));
    m_device.stopped[once.Channel()] = true;
    once.Update();
    EXPECT_EQ(once.State(), PLAYER_FINISHED);
}

// A packed track waits for its data; a second player of the file takes the
// cached data, and every update keeps it fresh in the cache; a file that
// cannot be opened leaves the player idle at once.
TEST_F(SoundTest, MusicPlayerWaitsForItsDataWhichTheCacheKeepsAndShares) {
    MusicPlaylistData record = {};
    record.volume = Fixed(1.0f);
    FileNameData entry = {};
    entry.fileName = u"music/slow.asnd";
    entry.volume = 1.0f;
    s_defer = true;
    CMusicPlayer player;
    player.Init(&m_category, &record, 0, &entry, nullptr);
    for (int i = 0; i < 3; ++i)
        player.Update();
    EXPECT_EQ(player.State(), PLAYER_OPENING);
    EXPECT_TRUE(m_device.createFlags.empty());
    s_defer = false;
    ASSERT_EQ(s_pending.size(), 1u);
    s_pending[0].first->OnAssetLoaded(s_pending[0].second, uint32_t(s_asnd.size()), true);
    s_pending.clear();
    m_device.openState = OPEN_OPENING;
    player.Update();
    EXPECT_EQ(player.State(), PLAYER_WAIT_SOURCE);
    EXPECT_EQ(m_device.createFlags.size(), 1u);
    player.Update();
    EXPECT_EQ(player.State(), PLAYER_WAIT_SOURCE);
    m_device.openState = OPEN_READY;
    player.Update();
    EXPECT_EQ(player.State(), PLAYER_STARTING);
    EXPECT_NE(Log().find(u"Adding sound"), std::u16string::npos);

    CMusicPlayer again;
    again.Init(&m_category, &record, 0, &entry, nullptr);
    EXPECT_EQ(Log().find(u"Adding sound"), std::u16string::npos);
    again.Update();
    EXPECT_EQ(again.State(), PLAYER_WAIT_SOURCE);

    float touched = 0;
    Pass(100);
    CacheUpdate();  // the data ages
    Pass(100);
    CacheUpdate();
    CacheGetStats(&touched, nullptr, nullptr, nullptr);
    EXPECT_FLOAT_NEAR(touched, 0.0f);
    Pass(100);
    player.Update();
    CacheUpdate();
    CacheGetStats(&touched, nullptr, nullptr, nullptr);
    EXPECT_GT(touched, 0.0f);

    entry.fileName = u"music/missing.asnd";
    CMusicPlayer missing;
    missing.Init(&m_category, &record, 0, &entry, nullptr);
    EXPECT_EQ(missing.State(), PLAYER_IDLE);
    const std::u16string log = Log();
    EXPECT_NE(log.find(u"Could not open file"), std::u16string::npos);
    EXPECT_EQ(log.find(u"Adding sound"), std::u16string::npos);
    missing.Update();
    EXPECT_EQ(missing.State(), PLAYER_IDLE);
    EXPECT_EQ(m_device.createFlags.size(), 2u);
}

// A player faded out before its channel started never starts it: it does
// not fade in first and then stop short.
TEST_F(SoundTest, MusicPlayerFadedOutBeforeItStartsNeverPlays) {
    MusicPlaylistData record = {};
    record.fadeInTime = 3.0f;
    record.fadeOutTime = 1.0f;
    record.volume = Fixed(1.0f);
    FileNameData entry = {};
    entry.fileName = u"music/theme.asnd";
    entry.volume = 1.0f;
    CMusicPlayer player;
    player.Init(&m_category, &record, 0, &entry, nullptr);
    player.Update();
    player.FadeOut();
    for (int i = 0; i < 40; ++i) {
        Pass(100);
        player.Update();
    }
    EXPECT_EQ(m_device.starts, 0);
    EXPECT_EQ(player.State(), PLAYER_FINISHED);
    EXPECT_EQ(player.Channel(), nullptr);
    EXPECT_EQ(m_device.stopped.size(), 1u);
    EXPECT_TRUE(m_device.stopped.count(Fake<HChannel>(0x201)));  // the channel it had taken
}

// Every failure leaves the player idle and finished, with its message.
TEST_F(SoundTest, MusicPlayerFailuresLeaveItIdleWithTheirMessage) {
    s_files[u"bad.asnd"] = {1, 2, 3, 4};
    const struct {
        const char16_t* file;
        uint8_t source;
        bool refuseCreate;
        int openState;
        int refusePlay;
        const char16_t* message;
    } cases[] = {
        {u"music/bad.asnd", 0, false, OPEN_READY, 0, u"Device source creation error."},
        {u"music/theme.asnd", 0, true, OPEN_READY, 0, u"Device source creation error."},
        {u"/m/a.mp3", 1, true, OPEN_READY, 0, u"Could not create source /m/a.mp3.  Device error"},
        {u"music/theme.asnd", 0, false, OPEN_FAILED, 0, u"Could not create audio source from file"},
        {u"music/theme.asnd", 0, false, OPEN_READY, PLAY_ERROR_CATEGORY_LIMIT, u"Reached category limit"},
        {u"/m/a.mp3", 1, false, OPEN_READY, PLAY_ERROR_OTHER, u"Could not create audio channel from file /m/a.mp3"},
    };
    MusicPlaylistData record = {};
    record.volume = Fixed(1.0f);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        m_device.refuseCreate = c.refuseCreate;
        m_device.openState = c.openState;
        m_device.refuse = c.refusePlay;
        FileNameData entry = {};
        entry.fileName = c.file;
        entry.volume = 1.0f;
        entry.audioType = c.source;
        CMusicPlayer player;
        player.Init(&m_category, &record, c.source, &entry, nullptr);
        for (int i = 0; i < 4; ++i)
            player.Update();
        EXPECT_EQ(player.State(), PLAYER_IDLE) << i;
        EXPECT_TRUE(player.IsFinished()) << i;
        EXPECT_EQ(m_device.starts, 0) << i;
        EXPECT_NE(Log().find(c.message), std::u16string::npos) << i;
        CacheFlush();
    }
}

// ---------------------------------------------------------------------------
// Voice scripts.

#include "Engine/Audio/AuBank.h"

TEST_F(ScriptTest, VoiceScriptPlaysItsLineFromTheBankAndFallsBackToRowZero) {
    // Row 0 (the default language) holds voice 12 in bank 1; row 1 has a bank
    // 1 without it.
    BankFileNameData row0[2] = {{u"banks/en0.abnk"}, {u"banks/en1.abnk"}};
    BankFileNameData row1[2] = {{u"banks/de0.abnk"}, {u"banks/de1.abnk"}};
    BankLanguageData rows[2] = {{{2, row0}}, {{2, row1}}};
    BankIndexData index = {{2, rows}};
    const std::vector<uint8_t> indexFile = AuTestPackFile(1, BIDX_CHUNK_ID, 0, BidxRootType(), &index);
    BankIndexLoadMemory(indexFile.data(), uint32_t(indexFile.size()), u"voice/voices.amsp");
    AsndFileData english[1] = {{12, 0, 0, 0, 2.5f, 0, {uint32_t(s_asnd.size()), s_asnd.data()}}};
    AsndFileData german[1] = {{17, 0, 0, 0, 1.0f, 0, {uint32_t(s_asnd.size()), s_asnd.data()}}};
    BankFileData en = {0, 0, {1, english}}, de = {0, 0, {1, german}};
    s_files[u"en1.abnk"] = AuTestPackFile(ABNK_FILE_TYPE, BKCK_CHUNK_ID, 1, BkckRootType(1), &en);
    s_files[u"de1.abnk"] = AuTestPackFile(ABNK_FILE_TYPE, BKCK_CHUNK_ID, 1, BkckRootType(1), &de);
    Define({0x55});
    s_files[u"voices.amsp"] = Image();

    AudioEngineSetVoiceLanguage(1);  // the player's language: row 1
    EXPECT_EQ(AudioEngineVoiceLanguage(), 1);
    CScript* voice = ScriptCreateVoice(12, nullptr, 0);
    ASSERT_EQ(voice->Status(), STATUS_WAIT_BANK);
    Passes(4);
    EXPECT_EQ(voice->Status(), STATUS_LOADED);
    EXPECT_FLOAT_NEAR(voice->GetVoiceLength(), 2.5f);
    const TFArray<uint8_t>* data = nullptr;
    EXPECT_EQ(voice->GetVoiceData(&data), 1);
    voice->Start();
    Passes(4);
    EXPECT_NE(Log().find(u"CScript::PlayVoice ()  Playing voice id: 12"), std::u16string::npos);
    ASSERT_EQ(voice->MetaSounds().Count(), 1u);
    EXPECT_GE(m_device.starts, 1);
    // The same line again, while the first plays: a source of its own.
    const size_t sources = m_device.createFlags.size();
    CScript* again = ScriptCreateVoice(12, nullptr, 0);
    Passes(4);
    again->Start();
    Passes(4);
    EXPECT_EQ(m_device.createFlags.size(), sources + 1);
    again->Release();
    voice->Release();

    // A voice missing in every row fails after trying row 0 once.
    CScript* missing = ScriptCreateVoice(19, nullptr, 0);
    Passes(4);
    EXPECT_EQ(missing->Status(), STATUS_FAILED);
    missing->Release();
    AudioEngineSetVoiceLanguage(0);
    BankIndexUnload();
}
