/*
 * Checks how waveform files become audio bytes that can be handed out. A fixture builds small pack
 * files in memory around a generated WAV, and the tests parse them directly or feed them through a
 * fake asset backend that finishes a load only when told. Outcomes are read from the parsed
 * object, from errors caught by a log callback and from the in-memory audio log. Both logs and the
 * pending load are global state, so the fixtures reset them around each test. The last test runs a
 * sound source on the null output device instead.
 */
#include "Engine/Audio/AuSoundData.h"

#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuTestSupport.h"

#include "Core/Platform/Common/Log.h"
#include "Services/Crc/Crc.h"
#include "Services/File3/FileArchive.h"
#include "Services/Packfile/PackFile.h"
#include "Services/TempHeap/TempHeap.h"
#include "Core/Platform/Common/Mem.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Audio;

namespace {

// Kept at namespace scope because the log callback is a plain function with no user pointer. Only
// LOG_ERROR lines are stored, so the tests can assert exact counts.
std::vector<std::u16string> s_errors;
void Capture(int severity, const wchar* text) {
    if (severity == LOG_ERROR)
        s_errors.emplace_back(text);
}

class SoundDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        s_errors.clear();
        LogAddCallback(Capture);
        AudioLogResetForTest();
        AudioLogOpen(AUDIO_LOG_TO_MEMORY);
        AudioLogSetLevel(1);
        // 200 samples at 8000 Hz last 0.025 s, which is the length the test records below declare.
        m_audio = AuTestWav(1, 8000, 200, 77);
    }
    void TearDown() override {
        LogRemoveCallback(Capture);
        AudioLogResetForTest();
    }
    // The crc is a parameter rather than computed here, so a test can pass a matching value, a
    // stale one, or 0. The audio is read from m_audio at the time of the call, so changes to
    // m_audio must be made before it.
    std::vector<uint8_t> Version1(uint32_t crc) {
        WaveformData waveform = {};
        waveform.length = 0.025f;
        waveform.offset = 0.5f;
        waveform.crc = crc;
        waveform.loopEnd = 100;
        waveform.format = 2;
        waveform.audioData = {uint32_t(m_audio.size()), m_audio.data()};
        return AuTestPackFile(ASND_FILE_TYPE, ASND_CHUNK_ID, 1, AsndRootType(1), &waveform);
    }
    // Taking the text also empties the log, so each call sees only what was written since the
    // previous one.
    std::u16string AudioLog() {
        TStrArray16 text;
        AudioLogTakeText(&text);
        return std::u16string(text.Ptr(), text.Count());
    }
    std::vector<uint8_t> m_audio;
};

}  // namespace

TEST(AsndLayout, RecordSizes) {
    EXPECT_EQ(PackDefSize(AsndRootType(1), 4), 52u);
    EXPECT_EQ(PackDefSize(AsndRootType(0), 4), 25u);
    // Measured with 8, the packed layouts must equal the C++ structs in size. A field added on one
    // side only, or changed padding, fails here.
    EXPECT_EQ(PackDefSize(AsndRootType(1), 8), sizeof(WaveformData));
    EXPECT_EQ(PackDefSize(AsndRootType(0), 8), sizeof(WaveformDataV0));
    EXPECT_EQ(offsetof(WaveformData, format), 28u);
}

TEST_F(SoundDataTest, ParsesVersion1AndChecksTheCrc) {
    const std::vector<uint8_t> file = Version1(CrcCompute(0, m_audio.data(), uint32_t(m_audio.size())));
    CSoundData data;
    ASSERT_TRUE(data.Parse(file.data(), uint32_t(file.size()), u"sfx/a.asnd"));
    EXPECT_EQ(data.GetSize(), m_audio.size());
    EXPECT_FLOAT_NEAR(data.Offset(), 0.5f);
    EXPECT_EQ(data.Format(), 2);
    // Version1 sets loopEnd to 100 and leaves loopStart at 0, which already counts as a loop
    // range.
    EXPECT_TRUE(data.HasLoopPoints());
    ASSERT_NE(data.Data(), nullptr);
    EXPECT_EQ(std::memcmp(data.Data(), m_audio.data(), m_audio.size()), 0);
    EXPECT_TRUE(s_errors.empty());
}

TEST_F(SoundDataTest, AlteredAudioBytesLogTheCrcErrorByNameOrFileId) {
    const uint32_t crc = CrcCompute(0, m_audio.data(), uint32_t(m_audio.size()));
    // One bit flips after the crc is computed and before the file is built, so the file carries
    // altered audio with the checksum of the original.
    m_audio[100] ^= 0x40;
    const std::vector<uint8_t> file = Version1(crc);
    CSoundData byName;
    // A crc mismatch is reported but does not fail the parse; the bytes stay available.
    ASSERT_TRUE(byName.Parse(file.data(), uint32_t(file.size()), u"sfx/a.asnd"));
    ASSERT_EQ(s_errors.size(), 1u);
    EXPECT_NE(s_errors[0].find(u"Waveform data CRC error for file: sfx/a.asnd"), std::u16string::npos);
    EXPECT_NE(byName.Data(), nullptr);  // checked again when handed out
    EXPECT_EQ(s_errors.size(), 2u);

    // A path made from a numeric id makes the message name the id instead of a path. The count
    // reaches 3: two errors from the named object, one from this parse.
    wchar idPath[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(0x1234, idPath));
    CSoundData byId;
    ASSERT_TRUE(byId.Parse(file.data(), uint32_t(file.size()), idPath));
    ASSERT_EQ(s_errors.size(), 3u);
    EXPECT_NE(s_errors[2].find(u"Waveform data CRC error for file id: 0x1234"), std::u16string::npos);

    // A crc of 0 is never checked.
    const std::vector<uint8_t> unchecked = Version1(0);
    CSoundData plain;
    ASSERT_TRUE(plain.Parse(unchecked.data(), uint32_t(unchecked.size()), u"b"));
    EXPECT_EQ(s_errors.size(), 3u);
}

TEST_F(SoundDataTest, ShortForeignOrChunklessInputFails) {
    const std::vector<uint8_t> file = Version1(0);
    CSoundData data;
    // The buffer holds a whole file that would parse; only the stated length is short, so the
    // refusal rests on the length argument.
    EXPECT_FALSE(data.Parse(file.data(), 255, u"short"));
    EXPECT_EQ(AudioLog().find(u"Error"), std::u16string::npos);  // silently
    WaveformData waveform = {};
    waveform.audioData = {uint32_t(m_audio.size()), m_audio.data()};
    // The file type is right and only the chunk id differs, so this input gets past the silent
    // length check and fails with a logged error.
    const std::vector<uint8_t> chunkless = AuTestPackFile(ASND_FILE_TYPE, PackChunkId("XXXX"), 1, AsndRootType(1), &waveform);
    EXPECT_FALSE(data.Parse(chunkless.data(), uint32_t(chunkless.size()), u"c.asnd"));
    EXPECT_NE(AudioLog().find(u"Error: Could not create source c.asnd.  Pack file read error."), std::u16string::npos);
    EXPECT_EQ(data.Data(), nullptr);
    EXPECT_EQ(data.Format(), 1);  // the default while nothing is parsed
}

TEST_F(SoundDataTest, Version0ConversionMovesTheBytesAndTheEncoding) {
    // The step's filter, on the record converted by name: the fields of the
    // same name are already copied.
    WaveformDataV0 old = {};
    old.data = {uint32_t(m_audio.size()), m_audio.data()};
    old.noteBase = 9;
    old.waveformDataType = 3;
    WaveformData now = {};
    // noteBase and otherData start out non-zero on purpose: the step has to clear them, and zeros
    // here would let a step that leaves them alone pass.
    now.noteBase = 9;
    now.otherData = {4, m_audio.data()};
    TempHeap heap;
    TempHeapInit(&heap, MEM_ARENA_AUDIO, 29);
    // Entry 1 is the step that turns a version 0 record into version 1.
    const PackFilterVersion& step = AsndFilterRow()->versions[1];
    ASSERT_NE(step.filterFunc, nullptr);
    step.filterFunc(nullptr, &old, &now, &heap);
    EXPECT_EQ(now.format, 3);
    EXPECT_EQ(now.noteBase, 0);
    EXPECT_EQ(now.otherData.count, 0u);
    ASSERT_EQ(now.audioData.count, m_audio.size());
    EXPECT_NE(now.audioData.data, m_audio.data());  // a copy
    EXPECT_EQ(std::memcmp(now.audioData.data, m_audio.data(), m_audio.size()), 0);
    TempHeapReset(&heap);
}

TEST_F(SoundDataTest, Version0FileReadsAsVersion1) {
    WaveformDataV0 old = {};
    old.data = {uint32_t(m_audio.size()), m_audio.data()};
    old.flags = 0x5;
    old.length = 0.025f;
    old.noteBase = 9;
    old.numChannels = 1;
    old.numSamples = 200;
    old.waveformDataType = 3;
    const std::vector<uint8_t> file = AuTestPackFile(ASND_FILE_TYPE, ASND_CHUNK_ID, 0, AsndRootType(0), &old);
    // A file under the minimum would be refused for its length alone, and the conversion would
    // never be reached.
    ASSERT_GE(file.size(), ASND_MIN_BYTES);
    CSoundData data;
    ASSERT_TRUE(data.Parse(file.data(), uint32_t(file.size()), u"sfx/old.asnd"));
    EXPECT_EQ(data.Format(), 3);
    EXPECT_FLOAT_NEAR(data.Length(), 0.025f);
    EXPECT_FALSE(data.HasLoopPoints());
    EXPECT_EQ(data.GetSize(), m_audio.size());
    const uint8_t* bytes = data.Data();
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, m_audio.data(), m_audio.size()), 0);
    EXPECT_TRUE(s_errors.empty());
    EXPECT_EQ(AudioLog().find(u"Error"), std::u16string::npos);
}

namespace {

// An asset layer that knows one file and finishes its loads when told.
struct PendingLoad {
    // What the backend serves. Set it before LoadFile, because its size is what TestGetInfo
    // reports and TestLoad expects.
    std::vector<uint8_t> bytes;
    void* buffer = nullptr;
    IAssetLoadNotify* notify = nullptr;
};
PendingLoad s_load;

bool TestGetInfo(const wchar* path, AssetInfo* info) {
    if (std::u16string(path) != u"sfx/hit.asnd")
        return false;
    info->bytes = uint32_t(s_load.bytes.size());
    return true;
}

// Only remembers the buffer and the listener, then returns with the load still running. Finish
// completes it later.
void TestLoad(const wchar*, uint32_t bytes, void* buffer, IAssetLoadNotify* notify, IAssetHandle**) {
    EXPECT_EQ(bytes, s_load.bytes.size());
    s_load.buffer = buffer;
    s_load.notify = notify;
}

// Needs a load in progress. The bytes are copied even when succeeded is false, so a failure is
// signalled by the flag alone.
void Finish(bool succeeded) {
    std::memcpy(s_load.buffer, s_load.bytes.data(), s_load.bytes.size());
    IAssetLoadNotify* notify = s_load.notify;
    // Cleared before the callback: if the callback began another load, clearing afterwards would
    // wipe the new listener.
    s_load.notify = nullptr;
    notify->OnAssetLoaded(s_load.buffer, static_cast<uint32_t>(s_load.bytes.size()), succeeded);
}

class SoundLoadTest : public SoundDataTest {
protected:
    void SetUp() override {
        SoundDataTest::SetUp();
        s_load = {};
        AssetShutdown();
        AssetSetBackend(TestGetInfo, TestLoad, nullptr);
    }
    void TearDown() override {
        // The asset layer goes down before the base fixture takes away the logs, the reverse of
        // SetUp.
        AssetShutdown();
        SoundDataTest::TearDown();
    }
};

}  // namespace

TEST_F(SoundLoadTest, FileLoadsThroughTheAssetLayerAndIsNotReadyWhileItRuns) {
    s_load.bytes = Version1(0);
    CSoundData* data = SoundDataCreate();
    ASSERT_TRUE(data->LoadFile(u"sfx/hit.asnd"));
    EXPECT_FALSE(data->IsReady());  // the cache must not free it under the load
    EXPECT_EQ(data->Poll(), SOUND_DATA_LOADING);
    Finish(true);
    // The object counts as ready as soon as the load ends, before the next Poll.
    EXPECT_TRUE(data->IsReady());
    EXPECT_EQ(data->Poll(), SOUND_DATA_READY);
    // Polling again after success must keep reporting ready.
    EXPECT_EQ(data->Poll(), SOUND_DATA_READY);
    EXPECT_EQ(data->GetSize(), m_audio.size());
    EXPECT_FLOAT_NEAR(data->Length(), 0.025f);
    EXPECT_EQ(std::memcmp(data->Data(), m_audio.data(), m_audio.size()), 0);
    // The key: "csnd" and the name, any case.
    CCacheKey key;
    key.SetKey(CACHE_SOUND_DATA, u"SFX/Hit.asnd", 0, 0, 0);
    EXPECT_TRUE(data->KeyEquals(key));
    data->Release();
}

TEST_F(SoundLoadTest, UnknownFileFailedReadAndBadBytesFailTheLoad) {
    CSoundData* unknown = SoundDataCreate();
    // TestGetInfo knows only sfx/hit.asnd, so this load is refused before TestLoad is called.
    EXPECT_FALSE(unknown->LoadFile(u"sfx/none.asnd"));
    EXPECT_EQ(unknown->Poll(), SOUND_DATA_FAILED);
    EXPECT_NE(AudioLog().find(u"Audio::CSoundData: Could not open file sfx/none.asnd"), std::u16string::npos);
    unknown->Release();

    s_load.bytes = Version1(0);
    CSoundData* failed = SoundDataCreate();
    ASSERT_TRUE(failed->LoadFile(u"sfx/hit.asnd"));
    // The delivered bytes are a valid waveform file, so only the failed flag can cause the
    // failure.
    Finish(false);
    EXPECT_EQ(failed->Poll(), SOUND_DATA_FAILED);
    failed->Release();

    s_load.bytes.assign(300, 0xA5);  // not a waveform file
    CSoundData* garbage = SoundDataCreate();
    ASSERT_TRUE(garbage->LoadFile(u"sfx/hit.asnd"));
    // Here the read itself succeeds and the contents are rejected, so the failure shows up in
    // Poll, not in LoadFile.
    Finish(true);
    EXPECT_EQ(garbage->Poll(), SOUND_DATA_FAILED);
    EXPECT_EQ(garbage->Data(), nullptr);
    EXPECT_NE(AudioLog().find(u"Could not read file sfx/hit.asnd"), std::u16string::npos);
    garbage->Release();
}

TEST(SoundSource, ReportsTheOpenStateAndTakesTheKitsMemoryOnce) {
    AudioDeviceSetOutput(DEVICE_OUTPUT_NULL);
    AudioDeviceSetUpdateActive(1);
    IDevice* device = AudioDevice();
    ASSERT_EQ(device->Init(0, 0), 1);
    CSoundSource* empty = SoundSourceCreate();
    EXPECT_EQ(empty->OpenState(), OPEN_NONE);
    empty->Release();
    const std::vector<uint8_t> wav = AuTestWav(1, 48000, 4800, 100);
    HSound sound = nullptr;
    ASSERT_EQ(device->CreateSoundFromMemory(wav.data(), uint32_t(wav.size()), SOUND_FLAG_DECODE, &sound), 1);
    CSoundSource* source = SoundSourceCreate();
    source->SetKey(u"sfx/a.asnd", 7, 0, SOUND_FLAG_DECODE, sound);
    // The size stays 0 until OpenState has found the sound ready, so the order of these three
    // checks matters.
    EXPECT_EQ(source->GetSize(), 0u);
    EXPECT_EQ(source->OpenState(), OPEN_READY);
    EXPECT_EQ(source->GetSize(), device->GetSoundMemory(sound));
    EXPECT_GT(source->GetSize(), 0u);
    // Must come before Shutdown, since the release still needs the device to free the sound.
    source->Release();  // releases the kit sound with it
    device->Shutdown();
    // The flag is global, so it is put back for the tests that follow.
    AudioDeviceSetUpdateActive(0);
}
