#include "Engine/Audio/AuContext.h"

#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuEmitter.h"
#include "Engine/Audio/AuExternalPlaylist.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuMixer.h"
#include "Engine/Audio/AuMusic.h"
#include "Engine/Audio/AuNullDevice.h"
#include "Engine/Audio/AuScriptTestSupport.h"
#include "Engine/Audio/AuTestSupport.h"

#include "Core/Platform/Common/ExeFolders.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Audio;

namespace {

class CObserver : public IContextNotify {
public:
    uint64_t GetEnvironment(const float*) override {
        ++m_environmentCalls;
        return 0xE;
    }
    std::atomic<int> m_environmentCalls{0};
};

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

// Until the master volume group has the wanted value (bounded).
bool WaitForMaster(float wanted) {
    for (int i = 0; i < 2000; ++i) {
        if (std::abs(GetGroupValue(nullptr) - wanted) < 1e-6f)
            return true;
        ThreadSleep(5);
    }
    return false;
}

class ContextTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioLogResetForTest();
        AudioDeviceSetOutput(DEVICE_OUTPUT_NULL);
        m_folder = testing::TempDir() + "au_context";
        ExeSetLogFolder(Wide(m_folder).c_str());
    }
    void TearDown() override {
        m_context.Shutdown();
        CContext::SetVoiceChatNamesForTest(nullptr);
        AudioDeviceSetOutput(DEVICE_OUTPUT_SDL);
        AudioLogResetForTest();
    }
    // Collects the in-memory log until it holds text (bounded).
    bool WaitForLog(const std::u16string& text) {
        for (int i = 0; i < 2000; ++i) {
            TStrArray16 chunk;
            m_context.TakeLogText(&chunk);
            m_log.append(chunk.Ptr(), chunk.Count());
            if (m_log.find(text) != std::u16string::npos)
                return true;
            ThreadSleep(5);
        }
        return false;
    }
    std::string FileLog() {
        std::ifstream file(m_folder + "/Audio.log");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    CContext m_context;
    CObserver m_observer;
    std::string m_folder;
    std::u16string m_log;
};

}  // namespace

TEST_F(ContextTest, OptionsSelectLoggingAndNoDspAndMusicPrioritiesBecomeCues) {
    m_context.Initialize(u"x LOG y NoDsp", u"audio/settings.amsp", &m_observer);
    ASSERT_EQ(m_context.IsInitialized(), 1);
    EXPECT_EQ(m_context.NoDsp(), 1);
    EXPECT_EQ(m_context.ForceStereo(), 0);
    EXPECT_EQ(AudioLogGetLevel(), 1);
    EXPECT_EQ(FileLog().rfind("Info: Initializing audio log.\n", 0), 0u);

    m_context.PlayMusic(0x1234, 9);
    m_context.PlayMusic(0x1234, 4);
    ASSERT_TRUE(WaitForLog(u"priority = PRIORITY_HIGHEST)"));
    EXPECT_NE(m_log.find(u"Warning: Invalid music priority, setting to normal"), std::u16string::npos);
    const size_t normal = m_log.find(u"priority = PRIORITY_NORMAL)");
    ASSERT_NE(normal, std::u16string::npos);
    EXPECT_LT(normal, m_log.find(u"priority = PRIORITY_HIGHEST)"));
    EXPECT_NE(m_log.find(u"Could not load audio settings from file audio/settings.amsp"), std::u16string::npos);

    m_context.Update();
    EXPECT_EQ(m_context.ListenerEnvironment(), 0xEu);
    m_context.Shutdown();
    EXPECT_EQ(m_context.IsInitialized(), 0);
    const std::string file = FileLog();
    EXPECT_NE(file.find("Info: Audio engine shut down\n"), std::string::npos);
    // After the engine stopped, cues are dropped and reads answer nothing.
    m_context.PlayMusic(0x1234, 2);
    EXPECT_EQ(m_context.CueCount(), 0u);
    float value = 5.0f;
    EXPECT_EQ(m_context.GetPropertyFloat(1, &value), 0);
    EXPECT_FLOAT_NEAR(value, 0.0f);
}

TEST_F(ContextTest, NullOptionsLeaveEveryFlagClear) {
    m_context.Initialize(nullptr, nullptr, nullptr);
    ASSERT_EQ(m_context.IsInitialized(), 1);
    EXPECT_EQ(m_context.NoDsp(), 0);
    EXPECT_EQ(m_context.LargeBuffer(), 0);
    EXPECT_EQ(AudioLogGetLevel(), 0);
}

TEST_F(ContextTest, SettingsReloadKeepsTheOptionsAndTheObserver) {
    m_context.Initialize(u"nodsp largebuffer", nullptr, &m_observer);
    ASSERT_EQ(m_context.IsInitialized(), 1);
    const uint8_t image[4] = {1, 2, 3, 4};
    m_context.LoadSettingsFromMemory(image, sizeof(image));
    ASSERT_EQ(m_context.IsInitialized(), 1);
    EXPECT_EQ(m_context.NoDsp(), 1);
    EXPECT_EQ(m_context.LargeBuffer(), 1);
    m_context.Update();
    EXPECT_EQ(m_observer.m_environmentCalls, 1);
}

TEST_F(ContextTest, DeviceThatCannotStartLeavesTheContextUninitialised) {
    AudioLogSetLevel(3);
    AudioDeviceSetOutput(DEVICE_OUTPUT_WAV, "/nonexistent-folder/out.wav");
    m_context.Initialize(nullptr, nullptr, nullptr);
    EXPECT_EQ(m_context.IsInitialized(), 0);
    TStrArray16 text;
    m_context.TakeLogText(&text);
    const std::u16string log(text.Ptr(), text.Count());
    EXPECT_NE(log.find(u"Error: Audio initialization failed. Could not initialize audio device."),
              std::u16string::npos);
    EXPECT_NE(log.find(u"Error: Audio engine initialization failed!"), std::u16string::npos);
    m_context.StartSnapshot(5);
    EXPECT_EQ(m_context.CueCount(), 0u);
    m_context.Shutdown();
    // A later start with a working device runs.
    AudioDeviceSetOutput(DEVICE_OUTPUT_NULL);
    m_context.Initialize(nullptr, nullptr, nullptr);
    EXPECT_EQ(m_context.IsInitialized(), 1);
}

TEST_F(ContextTest, VoiceChatDucksAndMuteSilencesTheMaster) {
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(length, 0);
    self[length] = 0;
    static std::string s_name;
    s_name = std::strrchr(self, '/') + 1;
    static const char* s_names[2];
    s_names[0] = s_name.c_str();
    CContext::SetVoiceChatNamesForTest(s_names);
    m_context.Initialize(nullptr, nullptr, nullptr);
    ASSERT_EQ(m_context.IsVoiceChatRunning(), 1);
    m_context.SetVoiceChatVolume(0.3f);
    EXPECT_TRUE(WaitForMaster(0.3f));
    m_context.SetMute(1);
    EXPECT_TRUE(WaitForMaster(0.0f));
}

TEST_F(ContextTest, PropertiesSpectrumAndLevels) {
    m_context.Initialize(nullptr, nullptr, nullptr);
    m_context.SetPropertyFloat(0x10, 2.5f);
    m_context.SetPropertyToken(0x11, 0x99);
    m_context.SetPropertyToken(0x10, 0x77);  // the float goes to 0
    float value = 1.0f;
    uint64_t token = 0;
    EXPECT_EQ(m_context.GetPropertyFloat(0x10, &value), 1);
    EXPECT_FLOAT_NEAR(value, 0.0f);
    EXPECT_EQ(m_context.GetPropertyToken(0x10, &token), 1);
    EXPECT_EQ(token, 0x77u);
    EXPECT_EQ(m_context.GetPropertyToken(0x12, &token), 0);
    EXPECT_EQ(token, 0u);
    EXPECT_EQ(m_context.GetPropertyCount(), 2);
    EXPECT_EQ(m_context.GetPropertyName(1), 0x11u);
    EXPECT_EQ(m_context.GetPropertyName(2), 0u);

    // A copy into a script takes the value the global property holds; a
    // property the set lacks is made, with nothing in it, and copied so.
    std::vector<std::string> calls;
    auto* script = new AuTest::RecordingScript(&calls, true);
    script->floats[0x12] = 4.0f;
    m_context.CopyPropertyToScript(0x10, script);
    m_context.CopyPropertyToScript(0x12, script);
    EXPECT_EQ(script->tokens[0x10], 0x77u);
    EXPECT_FLOAT_NEAR(script->floats[0x12], 0.0f);
    EXPECT_EQ(m_context.GetPropertyCount(), 3);
    EXPECT_EQ(m_context.GetPropertyName(2), 0x12u);
    script->Release();

    std::vector<float> spectrum(512, 7.0f);
    m_context.GetSpectrum(spectrum.data(), 512);
    EXPECT_FLOAT_NEAR(spectrum[0], 0.0f);
    EXPECT_FLOAT_NEAR(spectrum[511], 0.0f);
    EXPECT_FLOAT_NEAR(m_context.GetOutputLevel(7), 0.0f);
    TStrArray16 text;
    text.Add(u'x');
    m_context.GetMusicStackText(&text);
    ASSERT_EQ(text.Count(), 1u);
    EXPECT_EQ(text[0], 0);
    EXPECT_GE(text.Capacity(), 1024u);
    float stats[CONTEXT_STAT_COUNT];
    m_context.GetStats(stats);
    EXPECT_GE(stats[4], 0.0f);
}

TEST(PropertySet, EntriesKeepTheirAddressAsTheSetGrows) {
    // Envelopes keep a pointer to the property they read.
    CPropertyManager set;
    const float* watched = &set.FindOrAdd(0x51)->value;
    for (uint64_t name = 1; name <= 100; ++name)
        set.SetFloat(name << 8, float(name));
    set.SetFloat(0x51, 0.75f);
    EXPECT_FLOAT_NEAR(*watched, 0.75f);
    EXPECT_EQ(set.Count(), 101);
    EXPECT_EQ(set.NameAt(1), 1u << 8);
    float value = 0;
    EXPECT_EQ(set.GetFloat(100 << 8, &value), 1);
    EXPECT_FLOAT_NEAR(value, 100.0f);
}

namespace {

uint32_t s_cueNow;
uint32_t CueClock() {
    return s_cueNow;
}

struct CueLog final : ICueHandler {
    int CanHandleCue() override { return ready; }
    void HandleCue(int type, uint32_t a, uint32_t) override { seen.push_back(type * 100 + int(a)); }
    std::vector<int> seen;
    int ready = 1;
};

}  // namespace

TEST(CueQueue, DueTimeOrderAcrossTheClockWrapWithPostingOrderForTies) {
    TimeSetTestClock(CueClock);
    s_cueNow = 0xFFFFFF00u;  // 256 ms before the millisecond clock wraps
    CueLog log;
    CCueQueue queue;
    queue.SetHandler(&log);
    queue.Post(1, 1, 0, 0.5f);  // due after the wrap
    queue.Post(2, 1, 0, 0.1f);
    queue.Post(3, 1, 0, 0.1f);  // same time: after the one posted first
    queue.Post(0, 7, 0, 0.0f);
    queue.Post(4, 0, 0, 0.0f);
    queue.Dispatch();
    EXPECT_EQ(log.seen, (std::vector<int>{7, 400}));
    s_cueNow += 100;
    queue.Dispatch();
    EXPECT_EQ(log.seen, (std::vector<int>{7, 400, 201, 301}));
    queue.Post(0, 8, 0, 1.0f);
    queue.Flush(0);  // only type-0 cues go
    EXPECT_EQ(queue.Count(), 1u);
    s_cueNow += 2000;
    queue.Dispatch();
    EXPECT_EQ(log.seen.back(), 101);
    EXPECT_EQ(queue.Count(), 0u);
    queue.Post(5, 0, 0, 3.0f);
    queue.Flush(1);
    EXPECT_EQ(queue.Count(), 0u);
    TimeSetTestClock(nullptr);
}

// Playlist files are read off the update thread: the context's cue looks at
// them again on later passes until each is read, and only then drops the
// ones that failed.
TEST_F(ContextTest, PlaylistsAreLookedAtAgainUntilTheirFilesAreRead) {
    // Registered before the start: not kept, so the same token is taken
    // again once the context runs.
    m_context.CreateExternalPlaylist(u"/nonexistent/au_context.pls", 0x52);
    EXPECT_EQ(ExternalPlaylistCount(), 0u);
    m_context.Initialize(u"log", nullptr, nullptr);
    ASSERT_EQ(m_context.IsInitialized(), 1);
    const std::string empty = testing::TempDir() + "au_context_empty.m3u";
    std::ofstream(empty) << "#EXTM3U\n# nothing\n";
    m_context.CreateExternalPlaylist(Wide(empty).c_str(), 0x51);
    m_context.CreateExternalPlaylist(u"/nonexistent/au_context.pls", 0x52);
    EXPECT_TRUE(WaitForLog(u"Playlist " + Wide(empty) + u" had no files."));
    EXPECT_TRUE(WaitForLog(u"Can't initialize playlist /nonexistent/au_context.pls.  Could not open file."));
    std::remove(empty.c_str());
}

// A handler that cannot take a cue yet holds back the whole queue; the cues
// run in order once it can.
TEST(CueQueue, AHandlerThatCannotTakeCuesHoldsThemQueued) {
    TimeSetTestClock(CueClock);
    s_cueNow = 5000;
    CueLog log;
    log.ready = 0;
    CCueQueue queue;
    queue.SetHandler(&log);
    queue.Post(1, 1, 0, 0.0f);
    queue.Post(2, 1, 0, 0.0f);
    queue.Dispatch();
    EXPECT_TRUE(log.seen.empty());
    EXPECT_EQ(queue.Count(), 2u);
    log.ready = 1;
    queue.Dispatch();
    EXPECT_EQ(log.seen, (std::vector<int>{101, 201}));
    TimeSetTestClock(nullptr);
}

namespace {

// A device that starts and answers fixed figures, and keeps what Init got.
class CFigureDevice final : public CAuNullDevice {
public:
    int Init(int forceStereo, int largeBuffer) override {
        m_forceStereo = forceStereo;
        m_largeBuffer = largeBuffer;
        return 1;
    }
    int GetCpuUsage(float* dsp, float* stream, float* update) override {
        *dsp = 1.0f;
        *stream = 2.0f;
        *update = 4.0f;
        return 1;
    }
    uint32_t GetMemoryUsed() override { return 3 * 1048576; }
    int GetChannelsPlaying() override { return 5; }
    int GetWaveData(float* out, uint32_t, int channel) override {
        *out = channel == 0 ? 0.2f : 0.6f;
        return 1;
    }
    void GetSpectrum(float* out, uint32_t count) override {
        for (uint32_t i = 0; i < count; ++i)
            out[i] = float(i + 1);
    }
    // As the kit's device, a shutdown lets the next start's thread bind.
    void Shutdown() override { AudioDeviceSetForTest(this); }
    std::atomic<int> m_forceStereo{-1}, m_largeBuffer{-1};
};

// Answers every ray as clear and counts them.
class CRayObserver final : public IContextNotify {
public:
    int RayQuery(const float*, const float* to, float*, int*, float* hit, uint64_t*) override {
        std::memcpy(hit, to, 3 * sizeof(float));
        ++m_rays;
        return 1;
    }
    int m_rays = 0;
};

class ContextDeviceTest : public ContextTest {
protected:
    void SetUp() override {
        ContextTest::SetUp();
        AudioDeviceSetForTest(&m_device);
    }
    void TearDown() override {
        ContextTest::TearDown();
        AudioDeviceSetForTest(nullptr);
    }
    // The statistics once a pass has filled them.
    void WaitForStats(float* stats) {
        for (int i = 0; i < 2000; ++i) {
            m_context.GetStats(stats);
            if (stats[8] != 0.0f)
                return;
            ThreadSleep(5);
        }
        FAIL() << "no pass filled the statistics";
    }
    CFigureDevice m_device;
};

}  // namespace

// The options' words reach the device's start, whatever their case.
TEST_F(ContextDeviceTest, TheStartPassesTheOptionWordsToTheDevice) {
    const struct {
        const char16_t* options;
        int forceStereo, largeBuffer;
    } cases[] = {{u"ForceStereo", 1, 0}, {u"x LARGEBUFFER", 0, 1}, {u"forcestereo largebuffer", 1, 1}, {nullptr, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options ? std::string(c.options, c.options + std::char_traits<char16_t>::length(c.options))
                               : std::string("no options"));
        m_context.Initialize(c.options, nullptr, nullptr);
        ASSERT_EQ(m_context.IsInitialized(), 1);
        EXPECT_EQ(m_device.m_forceStereo, c.forceStereo);
        EXPECT_EQ(m_device.m_largeBuffer, c.largeBuffer);
        m_context.Shutdown();
    }
}

// A pass gathers the device's figures into the statistics, with the sums,
// and reads the output levels and the spectrum asked for.
TEST_F(ContextDeviceTest, APassGathersTheDevicesFigures) {
    m_context.Initialize(nullptr, nullptr, nullptr);
    ASSERT_EQ(m_context.IsInitialized(), 1);
    float spectrum[4] = {};
    m_context.GetSpectrum(spectrum, 4);  // asked for: the next passes fill it
    float stats[CONTEXT_STAT_COUNT] = {};
    WaitForStats(stats);
    EXPECT_FLOAT_NEAR(stats[0], 1.0f);
    EXPECT_FLOAT_NEAR(stats[1], 2.0f);
    EXPECT_FLOAT_NEAR(stats[2], 4.0f);
    EXPECT_FLOAT_NEAR(stats[4], 7.0f + stats[3]);
    EXPECT_FLOAT_NEAR(stats[8], 5.0f);
    EXPECT_FLOAT_NEAR(stats[9], 3.0f);
    EXPECT_FLOAT_NEAR(stats[15], stats[9] + stats[10] + stats[12]);
    EXPECT_GT(stats[15], stats[9]);  // the front end's objects count too
    EXPECT_FLOAT_NEAR(m_context.GetOutputLevel(0), 0.2f);
    EXPECT_FLOAT_NEAR(m_context.GetOutputLevel(1), 0.6f);
    EXPECT_FLOAT_NEAR(m_context.GetOutputLevel(-1), 0.4f);
    EXPECT_FLOAT_NEAR(m_context.GetOutputLevel(2), 0.4f);
    for (int i = 0; i < 2000 && spectrum[3] == 0.0f; ++i) {
        ThreadSleep(5);
        m_context.GetSpectrum(spectrum, 4);
    }
    EXPECT_FLOAT_NEAR(spectrum[0], 1.0f);
    EXPECT_FLOAT_NEAR(spectrum[3], 4.0f);
    float first[2] = {};
    m_context.GetSpectrum(first, 2);  // fewer: the first values, kept
    EXPECT_FLOAT_NEAR(first[1], 2.0f);
}

// Without voice chat the master plays at full volume unless muted.
TEST_F(ContextDeviceTest, WithoutVoiceChatTheMasterIsFullUnlessMuted) {
    static const char* const s_none[] = {"no-such-voice-chat-program", nullptr};
    CContext::SetVoiceChatNamesForTest(s_none);
    m_context.Initialize(nullptr, nullptr, nullptr);
    ASSERT_EQ(m_context.IsVoiceChatRunning(), 0);
    m_context.SetVoiceChatVolume(0.3f);
    m_context.SetMute(1);
    EXPECT_TRUE(WaitForMaster(0.0f));
    m_context.SetMute(0);
    EXPECT_TRUE(WaitForMaster(1.0f));
}

// Each frame casts one ray, an occlusion ray and a reverb ray by turns; a
// context without an observer casts none; one never started shuts down at
// once.
TEST_F(ContextDeviceTest, FramesTakeTurnsBetweenOcclusionAndReverbRays) {
    CContext never;
    never.Shutdown();
    EXPECT_EQ(never.IsInitialized(), 0);

    m_context.Initialize(nullptr, nullptr, nullptr);
    ASSERT_EQ(m_context.IsInitialized(), 1);
    m_context.Update();  // no observer: nothing to ask
    CRayObserver rays;
    m_context.SetNotify(&rays);
    CEmitterSubMix far[2];
    for (CEmitterSubMix& subMix : far) {
        subMix.distance = 10.0f;
        OcclusionQueue(&subMix);
    }
    const int expected[] = {1, 1, 2, 2};  // the reverb grid has no ray to ask
    for (int rayCount : expected) {
        m_context.Update();
        EXPECT_EQ(rays.m_rays, rayCount);
    }
    EXPECT_EQ(OcclusionQueueCount(), 0u);
    m_context.SetNotify(nullptr);
}

// A settings file given again while running is loaded once, at the restart,
// and not again by the passes after it.
TEST_F(ContextDeviceTest, ReloadedSettingsAreLoadedOnceByTheRestart) {
    m_context.Initialize(u"log", nullptr, nullptr);
    ASSERT_EQ(m_context.IsInitialized(), 1);
    m_context.LoadSettingsFromFile(u"audio/again.amsp");
    ASSERT_EQ(m_context.IsInitialized(), 1);
    // Three passes at least: each cue runs in a pass of its own.
    const std::u16string played = u"CContext::PlayMusicInternal";
    for (int music = 1; music <= 3; ++music) {
        m_context.PlayMusic(uint64_t(music), 2);
        auto count = [&] {
            size_t n = 0;
            for (size_t at = m_log.find(played); at != std::u16string::npos; at = m_log.find(played, at + 1))
                ++n;
            return n;
        };
        for (int i = 0; i < 2000 && count() < size_t(music); ++i) {
            TStrArray16 chunk;
            m_context.TakeLogText(&chunk);
            m_log.append(chunk.Ptr(), chunk.Count());
            ThreadSleep(5);
        }
        ASSERT_EQ(count(), size_t(music));
    }
    const std::u16string line = u"Could not load audio settings from file audio/again.amsp";
    const size_t first = m_log.find(line);
    ASSERT_NE(first, std::u16string::npos);
    EXPECT_EQ(m_log.find(line, first + 1), std::u16string::npos);
}

namespace {

constexpr uint64_t MUSIC_CATEGORY = 0x34CEAD;
constexpr uint64_t SNAP_DEFAULT = 0x1, SNAP_LOW = 0x2, SNAP_HIGH = 0x3;

// A settings file of two busses, three snapshots (the default, one of
// priority 1, one of priority 3), the music category and three playlists.
class ContextSettingsTest : public ContextTest {
protected:
    void SetUp() override {
        ContextTest::SetUp();
        m_busses[0] = {0xB1, 0, 0, nullptr};
        m_busses[1] = {0xB2, 0, 0xB1, nullptr};
        const uint64_t names[3] = {SNAP_DEFAULT, SNAP_LOW, SNAP_HIGH};
        const uint8_t priority[3] = {0, 1, 3};
        for (int i = 0; i < 3; ++i) {
            m_entries[i][0] = {0xB1, 1, 1.0f, {0, nullptr}};
            m_entries[i][1] = {0xB2, 1, 0.5f, {0, nullptr}};
            m_snapshots[i] = {};
            m_snapshots[i].name = names[i];
            m_snapshots[i].buss = {2, m_entries[i]};
            m_snapshots[i].priority = priority[i];
        }
        m_category.name = MUSIC_CATEGORY;
        for (uint64_t token : {0x10, 0x20, 0x30}) {
            MusicPlaylistData record = {};
            record.category = MUSIC_CATEGORY;
            record.name = token;
            record.volume.value = 1.0f;
            m_playlists.push_back(record);
        }
        AudioSettingsData settings = {};
        settings.distanceScale = 1.0f;
        settings.defaultSnapshot = SNAP_DEFAULT;
        settings.buss = {2, m_busses};
        settings.snapshot = {3, m_snapshots};
        settings.category = {1, &m_category};
        settings.musicPlaylist = {uint32_t(m_playlists.size()), m_playlists.data()};
        ScriptFileData root = {};
        root.audioSettings = &settings;
        const std::vector<uint8_t> image = AuTestAmspFile(&root);
        m_context.LoadSettingsFromMemory(image.data(), uint32_t(image.size()));
        m_context.Initialize(nullptr, nullptr, nullptr);
    }
    // Until the update thread has the wanted snapshot (bounded).
    static bool WaitForSnapshot(uint64_t wanted) {
        for (int i = 0; i < 2000 && MixerCurrentSnapshot() != wanted; ++i)
            ThreadSleep(5);
        return MixerCurrentSnapshot() == wanted;
    }
    // Until the cues posted so far have run, and a pass after them.
    void WaitForCues() {
        for (int round = 0; round < 2; ++round) {
            if (round)
                m_context.ReleaseCachedAudio();  // a cue these tests do not watch: one more pass
            for (int i = 0; i < 2000 && m_context.CueCount(); ++i)
                ThreadSleep(5);
        }
    }
    // The tokens of the music stack, first to last.
    static std::vector<uint64_t> Stack() {
        std::vector<uint64_t> tokens;
        for (uint32_t i = 0; i < MusicStackCount(); ++i)
            tokens.push_back(MusicStackAt(i)->token);
        return tokens;
    }

    BussData m_busses[2];
    BussDynamicData m_entries[3][2];
    SnapshotData m_snapshots[3];
    CategoryData m_category = {};
    std::vector<MusicPlaylistData> m_playlists;
};

}  // namespace

// A snapshot started through the context replaces the ones it started
// before, whatever their priority; a stop names one, or all with 0.
TEST_F(ContextSettingsTest, AContextSnapshotReplacesTheOnesBeforeIt) {
    ASSERT_EQ(m_context.IsInitialized(), 1);
    EXPECT_TRUE(WaitForSnapshot(SNAP_DEFAULT));
    m_context.StartSnapshot(SNAP_HIGH);
    EXPECT_TRUE(WaitForSnapshot(SNAP_HIGH));
    m_context.StartSnapshot(SNAP_LOW);
    EXPECT_TRUE(WaitForSnapshot(SNAP_LOW));
    m_context.StopSnapshot(SNAP_HIGH);  // not active: the low one stays
    WaitForCues();
    EXPECT_EQ(MixerCurrentSnapshot(), SNAP_LOW);
    m_context.StopSnapshot(0);
    EXPECT_TRUE(WaitForSnapshot(SNAP_DEFAULT));
}

// Each music request takes a tracker of its own while the others play; a
// stop names one request, and 0 stops them all.
TEST_F(ContextSettingsTest, MusicRequestsTakeTrackersAndStopsNameThem) {
    ASSERT_EQ(m_context.IsInitialized(), 1);
    m_context.PlayMusic(0x10, 2);
    m_context.PlayMusic(0x20, 2);
    WaitForCues();
    EXPECT_EQ(Stack(), (std::vector<uint64_t>{0x20, 0x10}));
    m_context.StopMusic(0x10);
    m_context.StopMusic(0x99);  // no request of it
    WaitForCues();
    EXPECT_EQ(Stack(), (std::vector<uint64_t>{0x20}));
    m_context.PlayMusic(0x30, 0);  // the lowest priority is a priority
    WaitForCues();
    EXPECT_EQ(Stack(), (std::vector<uint64_t>{0x20, 0x30}));
    m_context.StopMusic(0);
    WaitForCues();
    EXPECT_TRUE(Stack().empty());
}
