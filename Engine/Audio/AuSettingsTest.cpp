/*
 * Tests the chunk layouts, the version fix-ups, the loading of settings and the resolving of
 * paths. Most tests fill records in memory, have AuTestAmspFile write them as a chunk of a chosen
 * version, and read that back. Tests based on SettingsTest go through the real loader and so need
 * a device and a log, which the fixture sets up; the others use ReadBack, which applies the same
 * filter row without touching the global settings.
 */
#include "Engine/Audio/AuSettings.h"
#include "Services/File3/FileArchive.h"

#include "Engine/Audio/AuCategory.h"
#include "Engine/Audio/AuDevice.h"
#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuMixer.h"
#include "Engine/Audio/AuNullDevice.h"
#include "Engine/Audio/AuSettingsSchema.h"
#include "Engine/Audio/AuTestSupport.h"

#include "Services/Packfile/PackFile.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace Audio;

// Measures each declaration twice, with references of 4 bytes for the file and of 8 for memory.
// The second figure must equal sizeof of the matching struct, so a field added to only one side
// fails here by name.
TEST(AmspLayout, RecordSizesInTheFileAndInMemory) {
    struct Case {
        const char* name;
        uint32_t fileBytes;
        size_t memoryBytes;
    };
    const Case cases[] = {
        {"DspData", 16, sizeof(DspData)},
        {"BussDynamicData", 24, sizeof(BussDynamicData)},
        {"BussData", 24, sizeof(BussData)},
        {"EnvelopePointData", 8, sizeof(EnvelopePointData)},
        {"EnvelopeData", 17, sizeof(EnvelopeData)},
        {"RangeData", 9, sizeof(RangeData)},
        {"RandomParamData", 18, sizeof(RandomParamData)},
        {"DynamicParamData", 13, sizeof(DynamicParamData)},
        {"AttenuationData", 95, sizeof(AttenuationData)},
        {"CategoryDynamicData", 36, sizeof(CategoryDynamicData)},
        {"CategoryData", 45, sizeof(CategoryData)},
        {"MusicConditionData", 20, sizeof(MusicConditionData)},
        {"FileNameData", 29, sizeof(FileNameData)},
        {"MusicPlaylistData", 93, sizeof(MusicPlaylistData)},
        {"ReverbData", 80, sizeof(ReverbData)},
        {"SnapshotData", 37, sizeof(SnapshotData)},
        {"AudioSettingsData", 88, sizeof(AudioSettingsData)},
        {"HandlerData", 20, sizeof(HandlerData)},
        {"MetaSoundData", 253, sizeof(MetaSoundData)},
        {"ScriptRefData", 12, sizeof(ScriptRefData)},
        {"TriggerMarkerData", 21, sizeof(TriggerMarkerData)},
        {"TriggerKeyData", 16, sizeof(TriggerKeyData)},
        {"ScriptFileData", 81, sizeof(ScriptFileData)},
    };
    for (const Case& c : cases) {
        const PackTypeDef* def = AmspRecordType(c.name);
        ASSERT_NE(def, nullptr) << c.name;
        EXPECT_EQ(PackDefSize(def, 4), c.fileBytes) << c.name;
        EXPECT_EQ(PackDefSize(def, 8), c.memoryBytes) << c.name;
    }
    // Field order of a range: max, min, distribution.
    EXPECT_EQ(offsetof(RangeData, max), 0u);
    // Size checks alone would not notice max and min changing places, as both are floats.
    EXPECT_EQ(offsetof(RangeData, min), 4u);
    EXPECT_EQ(offsetof(RangeData, distribution), 8u);
    // The version 6 root is as large as the current one, because the shorter attenuation sits
    // behind pointers.
    EXPECT_EQ(PackDefSize(AmspRootType(6), 4), 81u);
}

namespace {

// Gives each test a null output device, a log kept in memory and a master group. The pieces are
// global, so TearDown has to put them back for the next test.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioLogResetForTest();
        AudioLogOpen(AUDIO_LOG_TO_MEMORY);
        AudioLogSetLevel(1);
        AudioDeviceSetOutput(DEVICE_OUTPUT_NULL);
        AudioDeviceSetUpdateActive(1);
        // A failed assertion here makes the test framework skip the test body, though TearDown
        // still runs.
        ASSERT_EQ(AudioDevice()->Init(0, 0), 1);
        CreateMasterGroup();
    }
    void TearDown() override {
        // Settings go first, while the volume groups and the device still exist. When a test has
        // unloaded them already, this call returns at once.
        AudioSettingsUnload();
        FreeVolumeGroups();
        AudioDevice()->Shutdown();
        AudioDeviceSetUpdateActive(0);
        AudioDeviceSetOutput(DEVICE_OUTPUT_SDL);
        AudioLogResetForTest();
    }
    // Copies by pointer and length, so the result does not depend on a terminator.
    std::u16string Log() {
        TStrArray16 text;
        AudioLogTakeText(&text);
        return std::u16string(text.Ptr(), text.Count());
    }
};

}  // namespace

TEST_F(SettingsTest, SettingsFileBuildsCategoriesAndBusses) {
    CategoryData categories[2] = {};
    categories[0].name = 0xC1;
    categories[0].maxAudible = 3;
    categories[1].name = 0xC2;
    // The fields are name, flags, output and dynamic data, so the second buss sends its output to
    // the first.
    BussData busses[2] = {{0xB1, 0, 0, nullptr}, {0xB2, 0, 0xB1, nullptr}};
    AudioSettingsData settings = {};
    settings.distanceScale = 0.5f;
    settings.dopplerScale = 1.0f;
    settings.category = {2, categories};
    settings.buss = {2, busses};
    ScriptFileData root = {};
    root.audioSettings = &settings;
    const std::vector<uint8_t> file = AuTestAmspFile(&root);

    AudioSettingsLoadMemory(file.data(), uint32_t(file.size()));
    ASSERT_NE(AudioSettingsGet(), nullptr);
    // distanceScale is 0.5, and 1 / 0.5 is 2.
    EXPECT_FLOAT_NEAR(AudioWorldScale(), 2.0f);
    EXPECT_NE(FindCategory(0xC1), nullptr);
    EXPECT_NE(FindCategory(0xC2), nullptr);
    EXPECT_EQ(FindCategory(0xC1)->GetSettings()->maxAudible, 3u);
    EXPECT_NE(MixerBussGroup(0xB2), nullptr);
    EXPECT_TRUE(MixerHasMasterBuss());
    AudioSettingsUnload();
    // Unloading must take away not only the root but also the category and the buss that were
    // built from it.
    EXPECT_EQ(AudioSettingsGet(), nullptr);
    EXPECT_EQ(FindCategory(0xC1), nullptr);
    EXPECT_EQ(MixerBussGroup(0xB2), nullptr);
}

// The settings give the kit its Doppler scale and the world its distance
// scale; a distance scale of zero or less leaves world units as they are.
TEST_F(SettingsTest, TheSettingsScaleDopplerAndDistance) {
    // Records the scale it is given. The starting value of -1 differs from the expected 0.75, so a
    // call that never came would show.
    struct DopplerDevice final : CAuNullDevice {
        void SetDopplerScale(float scale) override { doppler = scale; }
        float doppler = -1.0f;
    } device;
    AudioDeviceSetForTest(&device);
    const struct {
        float distanceScale, worldScale;
    } cases[] = {{0.25f, 4.0f}, {0.0f, 1.0f}, {-2.0f, 1.0f}};
    for (const auto& c : cases) {
        AudioSettingsData settings = {};
        settings.distanceScale = c.distanceScale;
        settings.dopplerScale = 0.75f;
        ScriptFileData root = {};
        root.audioSettings = &settings;
        const std::vector<uint8_t> file = AuTestAmspFile(&root);
        // Reset for each case, so the value from the case before cannot satisfy the check.
        device.doppler = -1.0f;
        AudioSettingsLoadMemory(file.data(), uint32_t(file.size()));
        ASSERT_NE(AudioSettingsGet(), nullptr);
        EXPECT_FLOAT_NEAR(AudioWorldScale(), c.worldScale);
        EXPECT_FLOAT_NEAR(device.doppler, 0.75f);
        AudioSettingsUnload();
    }
    // The device is a local object, so it has to be taken out again before the scope ends and
    // TearDown asks for the device.
    AudioDeviceSetForTest(nullptr);
}

// Covers three ways to fail: a readable chunk without settings, bytes that are no packfile, and a
// path that does not exist. The first passes the packfile stage and is refused in ReadSettings,
// hence its different message.
TEST_F(SettingsTest, UnusableSourcesLogAndLeaveNoSettings) {
    ScriptFileData root = {};  // a script file: no settings pointer
    const std::vector<uint8_t> script = AuTestAmspFile(&root);
    AudioSettingsLoadMemory(script.data(), uint32_t(script.size()));
    EXPECT_EQ(AudioSettingsGet(), nullptr);
    EXPECT_NE(Log().find(u"Error: Error reading audio settings data file"), std::u16string::npos);

    const uint8_t junk[32] = {1, 2, 3};
    AudioSettingsLoadMemory(junk, sizeof(junk));
    EXPECT_NE(Log().find(u"Error: Could not load audio settings from memory buffer"), std::u16string::npos);
    // The path is absolute, so it is not joined to the art root, and the message repeats it as
    // given.
    AudioSettingsLoadFile(u"/nonexistent/settings.amsp");
    EXPECT_NE(Log().find(u"Error: Could not load audio settings from file /nonexistent/settings.amsp"),
              std::u16string::npos);
    EXPECT_EQ(AudioSettingsGet(), nullptr);
}

namespace {

// Reads a one-chunk AMSP file as version 22.
struct ReadBack {
    explicit ReadBack(const std::vector<uint8_t>& file) {
        packfile = PackFileFromMemory(0, uint32_t(file.size()), file.data());
        // Filters before locking, in the same order as the loader, so the fix-ups have run by the
        // time root is read.
        packfile->ApplyFilters(1, AmspFilterRow(), nullptr);
        // Null when the chunk cannot be had in that version; tests check root before they use it.
        root = static_cast<ScriptFileData*>(packfile->LockChunk(AMSP_CHUNK_ID, AMSP_VERSION, nullptr));
    }
    ~ReadBack() {
        // Only a successful lock is undone, while the packfile is released in either case.
        if (root)
            packfile->UnlockChunk(AMSP_CHUNK_ID);
        packfile->Release();
    }
    NPackFile::CPackFile* packfile;
    ScriptFileData* root;
};

}  // namespace

TEST(AmspVersions, Version7FixUpGivesEveryAttenuationVolumeB) {
    // Run on the root converted to the version 7 layout.
    AttenuationData soundAttenuation = {}, categoryAttenuation = {};
    MetaSoundData sounds[2] = {};
    // The second sound keeps a null attenuation, so the step also has to cope with that.
    sounds[0].attenuation = &soundAttenuation;
    CategoryData category = {};
    category.attenuation = &categoryAttenuation;
    AudioSettingsData settings = {};
    settings.category = {1, &category};
    ScriptFileData root = {};
    root.metaSound = {2, sounds};
    root.audioSettings = &settings;
    // Calls the step directly instead of through a file. It uses only the new root, which is why
    // null will do for the other arguments.
    const PackFilterVersion& step = AmspFilterRow()->versions[7];
    ASSERT_NE(step.filterFunc, nullptr);
    step.filterFunc(nullptr, nullptr, &root, nullptr);
    EXPECT_FLOAT_NEAR(soundAttenuation.volumeB.value, 1.0f);
    EXPECT_FLOAT_NEAR(categoryAttenuation.volumeB.value, 1.0f);
    EXPECT_EQ(AmspFilterRow()->versionCount, 23u);
}

// A version 11 file is older than steps 12, 18 and 19, so the cue is cleared and the priorities
// are converted in a single read.
TEST(AmspVersions, Version11ScriptLosesItsMusicCueAndGetsPriorityLevels) {
    MetaSoundData sounds[2] = {};
    sounds[0].channelPriority = 255;
    sounds[1].channelPriority = 100;  // no level: unchanged
    ScriptFileData root = {};
    root.musicCue = 0x42;
    root.metaSound = {2, sounds};
    const ReadBack read(AuTestAmspFile(&root, 11));
    ASSERT_NE(read.root, nullptr);
    EXPECT_EQ(read.root->musicCue, 0u);
    EXPECT_EQ(read.root->metaSound.data[0].channelPriority, 0);
    EXPECT_EQ(read.root->metaSound.data[1].channelPriority, 100);
}

TEST(AmspVersions, Version18RenumbersEnvelopesAndFlags) {
    EnvelopeData envelopes[4] = {};
    // Follows one value through each outcome: 2 becomes 1, 3 becomes 2, 128 becomes 3, and 7 has
    // no new number and stays.
    const uint8_t before[4] = {2, 3, 128, 7};
    MetaSoundData sound = {};
    DynamicParamData* params[4] = {&sound.depth, &sound.pan, &sound.pitch, &sound.volume};
    for (int i = 0; i < 4; ++i) {
        envelopes[i].offsetType = before[i];
        // Without type 2 the envelope would not be collected and its number would stay as it was.
        params[i]->type = 2;
        params[i]->envelopeData = &envelopes[i];
    }
    // Bit 0x01 is there to show that expanding 0x20 keeps the other bits: 0x21 becomes 0x3F81.
    sound.flags = 0x21;
    sound.channelPriority = 196;
    ScriptFileData root = {};
    root.metaSound = {1, &sound};
    root.musicCuePriority = 64;
    const ReadBack read(AuTestAmspFile(&root, 17));
    ASSERT_NE(read.root, nullptr);
    const MetaSoundData& out = read.root->metaSound.data[0];
    EXPECT_EQ(out.depth.envelopeData->offsetType, 1);
    EXPECT_EQ(out.pan.envelopeData->offsetType, 2);
    EXPECT_EQ(out.pitch.envelopeData->offsetType, 3);
    EXPECT_EQ(out.volume.envelopeData->offsetType, 7);
    EXPECT_EQ(out.flags, 0x3F81u);
    // Step 19 ran after step 18 on the same file: 196 became level 1, and the cue's 64 became
    // level 3.
    EXPECT_EQ(out.channelPriority, 1);
    EXPECT_EQ(read.root->musicCuePriority, 3);
}

// Each of the kit's priorities read from a script older than version 19
// becomes its level, for the music cue and for every meta-sound; a lone
// 0x20 flag becomes the bits it stands for.
TEST(AmspVersions, KitPrioritiesOfOldScriptsBecomeLevels) {
    const struct {
        uint8_t kit, level;
    } cases[] = {{255, 0}, {196, 1}, {128, 2}, {64, 3}, {0, 4}, {127, 127}, {129, 129}};
    for (const auto& c : cases) {
        MetaSoundData sound = {};
        sound.channelPriority = c.kit;
        sound.flags = 0x20;
        ScriptFileData root = {};
        root.metaSound = {1, &sound};
        root.musicCuePriority = c.kit;
        const ReadBack read(AuTestAmspFile(&root, 17));
        ASSERT_NE(read.root, nullptr);
        EXPECT_EQ(read.root->musicCuePriority, c.level) << int(c.kit);
        EXPECT_EQ(read.root->metaSound.data[0].channelPriority, c.level) << int(c.kit);
        EXPECT_EQ(read.root->metaSound.data[0].flags, 0x3F80u);
    }
}

TEST(AmspVersions, Version19LeavesSettingsFilesAlone) {
    AudioSettingsData settings = {};
    ScriptFileData root = {};
    root.audioSettings = &settings;
    root.musicCuePriority = 255;
    // For a version 18 file only step 19 is left to run, and it returns early because
    // audioSettings is set. In a script file the same 255 would become 0.
    const ReadBack read(AuTestAmspFile(&root, 18));
    ASSERT_NE(read.root, nullptr);
    EXPECT_EQ(read.root->musicCuePriority, 255);
}

// Checks a relative path with "..", which is folded away after joining, an absolute path, which
// ignores the root, and a buffer that is too small.
TEST(AudioResolve, RelativePathsJoinTheRoot) {
    wchar out[64];
    AudioResolvePath(u"sfx/../music/a.amsp", out, 64, u"/art/");
    EXPECT_EQ(std::u16string(out), u"/art/music/a.amsp");
    AudioResolvePath(u"/abs/b.amsp", out, 64, u"/art/");
    EXPECT_EQ(std::u16string(out), u"/abs/b.amsp");
    AudioResolvePath(u"/a/very/long/path/name", out, 8, nullptr);
    // A capacity of 8 leaves room for 7 characters and the terminator; the longer path is cut, not
    // refused.
    EXPECT_EQ(std::u16string(out).size(), 7u);
}

// A file-id path that no local file name stands for is read from the
// archive, so it is kept as it is, never joined to a root.
TEST(AudioResolve, ArchiveFilePathsStayAsTheyAre) {
    wchar id[FILE_ID_PATH_CHARS];
    ASSERT_TRUE(FileMakeIdPath(0x0100EFAB, id));
    wchar out[64];
    AudioResolvePath(id, out, 64, u"/art/");
    // Had the id been taken for a relative path, the result would begin with the root.
    EXPECT_EQ(std::u16string(out), std::u16string(id));
}

namespace {

// A version 6 file is written from version 22 records: the older attenuation
// is the newer one without its trailing volumeB, so the writer reads only the
// leading part of each attenuation and never sees the volumeB set here.
void MarkAttenuation(AttenuationData* attenuation, float volumeA) {
    attenuation->volumeA.value = volumeA;
    // Neither 0 nor 1, so a stray copy of it could not pass for the value the version 7 step sets.
    attenuation->volumeB.value = 7.0f;
}

}  // namespace

// Reads the older layout through all later steps. Two sounds share an attenuation, one has its own
// and one has none, so the test covers the conversion of shared and null pointers as well as the
// new parameter.
TEST(AmspVersions, Version6ScriptReadsWithVolumeBOfOneInEveryAttenuation) {
    AttenuationData shared = {}, own = {};
    MarkAttenuation(&shared, 0.25f);
    MarkAttenuation(&own, 0.5f);
    MetaSoundData sounds[4] = {};
    sounds[0].attenuation = &shared;
    sounds[1].attenuation = &own;
    sounds[2].attenuation = &shared;  // one record reached twice
    sounds[0].name = 0x51;
    sounds[3].name = 0x54;  // no attenuation
    ScriptFileData root = {};
    root.metaSound = {4, sounds};
    root.musicCue = 0x77;
    root.volume = 0.75f;
    const ReadBack read(AuTestAmspFile(&root, 6));
    ASSERT_NE(read.root, nullptr);
    ASSERT_EQ(read.root->metaSound.count, 4u);
    const MetaSoundData* out = read.root->metaSound.data;
    for (int i = 0; i < 3; ++i) {
        const AttenuationData* attenuation = out[i].attenuation;
        ASSERT_NE(attenuation, nullptr) << i;
        // A copy of the packed record, so the checks below work on a local and not on a field
        // inside the chunk.
        const DynamicParamData volumeB = attenuation->volumeB;
        EXPECT_FLOAT_NEAR(volumeB.value, 1.0f) << i;
        // Only the value is filled in; the new parameter must come out with neither an envelope
        // nor random data.
        EXPECT_EQ(volumeB.envelopeData, nullptr) << i;
        EXPECT_EQ(volumeB.randomParamData, nullptr) << i;
    }
    // The distinct values 0.25 and 0.5 show that each sound still reaches its own attenuation
    // after the conversion.
    EXPECT_FLOAT_NEAR(out[0].attenuation->volumeA.value, 0.25f);
    EXPECT_FLOAT_NEAR(out[1].attenuation->volumeA.value, 0.5f);
    const AttenuationData* none = out[3].attenuation;
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(uint64_t(out[0].name), 0x51u);
    EXPECT_EQ(uint64_t(out[3].name), 0x54u);
    EXPECT_FLOAT_NEAR(read.root->volume, 0.75f);
    EXPECT_EQ(read.root->musicCue, 0u);  // the later steps ran as well
}

// Sends an old settings file through the real loader, so that the conversion and the building of
// categories are checked together.
TEST_F(SettingsTest, Version6SettingsFileLoadsWithVolumeBOfOne) {
    AttenuationData categoryAttenuation = {}, soundAttenuation = {};
    MarkAttenuation(&categoryAttenuation, 0.125f);
    MarkAttenuation(&soundAttenuation, 0.5f);
    CategoryData categories[2] = {};
    categories[0].name = 0xC1;
    categories[0].attenuation = &categoryAttenuation;
    categories[1].name = 0xC2;
    AudioSettingsData settings = {};
    settings.distanceScale = 0.5f;
    settings.category = {2, categories};
    MetaSoundData sound = {};
    sound.attenuation = &soundAttenuation;
    ScriptFileData root = {};
    root.audioSettings = &settings;
    root.metaSound = {1, &sound};
    const std::vector<uint8_t> file = AuTestAmspFile(&root, 6);

    AudioSettingsLoadMemory(file.data(), uint32_t(file.size()));
    const AudioSettingsData* loaded = AudioSettingsGet();
    ASSERT_NE(loaded, nullptr);
    EXPECT_FLOAT_NEAR(AudioWorldScale(), 2.0f);
    ASSERT_EQ(loaded->category.count, 2u);
    const AttenuationData* attenuation = loaded->category.data[0].attenuation;
    ASSERT_NE(attenuation, nullptr);
    EXPECT_FLOAT_NEAR(attenuation->volumeB.value, 1.0f);
    EXPECT_FLOAT_NEAR(attenuation->volumeA.value, 0.125f);
    const AttenuationData* none = loaded->category.data[1].attenuation;
    EXPECT_EQ(none, nullptr);
    ASSERT_NE(FindCategory(0xC1), nullptr);
    const AttenuationData* used = FindCategory(0xC1)->GetSettings()->attenuation;
    // The pointers are equal, so the category uses the loaded record itself. This is why the chunk
    // has to stay locked while categories exist.
    EXPECT_EQ(used, attenuation);
    EXPECT_EQ(Log().find(u"Error"), std::u16string::npos);

    // AudioSettingsGet gives only the settings record, and the meta-sounds hang on the root above
    // it, so the file is read a second time here.
    const ReadBack read(file);  // the settings file's own meta-sounds
    ASSERT_NE(read.root, nullptr);
    const AttenuationData* soundOut = read.root->metaSound.data[0].attenuation;
    ASSERT_NE(soundOut, nullptr);
    EXPECT_FLOAT_NEAR(soundOut->volumeB.value, 1.0f);
}

namespace {

// Type 2 is the default because it is the type whose envelope the version 18 step follows; another
// type makes a parameter the step must ignore.
DynamicParamData EnvelopeParam(EnvelopeData* envelope, uint8_t type = 2) {
    DynamicParamData param = {};
    param.type = type;
    param.envelopeData = envelope;
    return param;
}

uint8_t OffsetType(const DynamicParamData& param) {
    // A missing envelope gives 0xFF, which no test here expects, so it fails a check instead of
    // following a null pointer.
    return param.envelopeData ? param.envelopeData->offsetType : 0xFF;
}

}  // namespace

// Records reached through more than one pointer are one record in the file;
// each is renumbered once.
TEST(AmspVersions, Version18RenumbersSharedEnvelopesOnce) {
    EnvelopeData soundEnvelope = {}, attenuationEnvelope = {}, untyped = {}, zero = {};
    soundEnvelope.offsetType = 128;
    attenuationEnvelope.offsetType = 3;
    untyped.offsetType = 3;
    AttenuationData attenuation = {};
    attenuation.lowPass = EnvelopeParam(&attenuationEnvelope);
    attenuation.highPass = EnvelopeParam(&attenuationEnvelope);
    // Offset type 0 has no new number, so it must come back as 0.
    attenuation.reverb = EnvelopeParam(&zero);
    attenuation.pan3D = EnvelopeParam(&untyped, 1);  // not an envelope parameter
    MetaSoundData sounds[2] = {};
    // Both sounds use the same attenuation and the same envelope, so the sound envelope is reached
    // four times and the one in the attenuation four times too.
    for (MetaSoundData& sound : sounds) {
        sound.attenuation = &attenuation;
        sound.pitch = EnvelopeParam(&soundEnvelope);
        sound.volume = EnvelopeParam(&soundEnvelope);
    }
    sounds[1].flags = 0x41;  // without 0x20: unchanged
    ScriptFileData root = {};
    root.metaSound = {2, sounds};
    const ReadBack read(AuTestAmspFile(&root, 17));
    ASSERT_NE(read.root, nullptr);
    for (uint32_t i = 0; i < 2; ++i) {
        const MetaSoundData& out = read.root->metaSound.data[i];
        EXPECT_EQ(OffsetType(out.pitch), 3) << i;
        EXPECT_EQ(OffsetType(out.volume), 3) << i;
        const AttenuationData* outAttenuation = out.attenuation;
        ASSERT_NE(outAttenuation, nullptr);
        EXPECT_EQ(OffsetType(outAttenuation->lowPass), 2) << i;
        EXPECT_EQ(OffsetType(outAttenuation->highPass), 2) << i;
        EXPECT_EQ(OffsetType(outAttenuation->reverb), 0) << i;
        // Still 3, because the parameter has type 1 and no other parameter leads to this envelope.
        EXPECT_EQ(OffsetType(outAttenuation->pan3D), 3) << i;
    }
    EXPECT_EQ(uint32_t(read.root->metaSound.data[1].flags), 0x41u);
}

// The file holds both categories and a meta-sound. Only the category envelope may change, from 128
// to 3; the sound keeps offset type 3, flag 0x20 and priority 255, since steps 18 and 19 both
// treat a file with settings differently from a script.
TEST(AmspVersions, Version18SettingsFileRenumbersCategoriesOnly) {
    EnvelopeData categoryEnvelope = {}, soundEnvelope = {};
    categoryEnvelope.offsetType = 128;
    soundEnvelope.offsetType = 3;
    AttenuationData categoryAttenuation = {};
    categoryAttenuation.volumeA = EnvelopeParam(&categoryEnvelope);
    categoryAttenuation.spread3D = EnvelopeParam(&categoryEnvelope);
    CategoryData categories[2] = {};
    categories[0].attenuation = &categoryAttenuation;
    // Together the two categories reach the one envelope four times, through volumeA and spread3D
    // of a shared attenuation.
    categories[1].attenuation = &categoryAttenuation;
    AudioSettingsData settings = {};
    settings.category = {2, categories};
    MetaSoundData sound = {};
    sound.pitch = EnvelopeParam(&soundEnvelope);
    sound.flags = 0x20;
    sound.channelPriority = 255;
    ScriptFileData root = {};
    root.audioSettings = &settings;
    root.metaSound = {1, &sound};
    const ReadBack read(AuTestAmspFile(&root, 17));
    ASSERT_NE(read.root, nullptr);
    const AudioSettingsData* settingsOut = read.root->audioSettings;
    ASSERT_NE(settingsOut, nullptr);
    for (uint32_t i = 0; i < 2; ++i) {
        const AttenuationData* attenuation = settingsOut->category.data[i].attenuation;
        ASSERT_NE(attenuation, nullptr);
        EXPECT_EQ(OffsetType(attenuation->volumeA), 3) << i;
        EXPECT_EQ(OffsetType(attenuation->spread3D), 3) << i;
    }
    const MetaSoundData& soundOut = read.root->metaSound.data[0];
    EXPECT_EQ(OffsetType(soundOut.pitch), 3);
    EXPECT_EQ(uint32_t(soundOut.flags), 0x20u);
    EXPECT_EQ(soundOut.channelPriority, 255);
}

// Each fix-up runs only for files older than its version.
TEST(AmspVersions, FixUpsRunOnlyForOlderFiles) {
    struct Case {
        uint32_t version;
        uint64_t musicCue;
        uint8_t priority;
    };
    // Tests both sides of two steps. Version 11 loses its cue and 12 keeps it; version 18 still
    // has 255 turned into level 0, and 19 keeps 255. A file of version N therefore does not run
    // the step of N itself.
    const Case cases[] = {{11, 0, 0}, {12, 0x42, 0}, {18, 0x42, 0}, {19, 0x42, 255}, {22, 0x42, 255}};
    for (const Case& c : cases) {
        MetaSoundData sound = {};
        sound.channelPriority = 255;
        ScriptFileData root = {};
        root.musicCue = 0x42;
        root.musicCuePriority = 255;
        root.metaSound = {1, &sound};
        const ReadBack read(AuTestAmspFile(&root, c.version));
        ASSERT_NE(read.root, nullptr) << c.version;
        EXPECT_EQ(uint64_t(read.root->musicCue), c.musicCue) << c.version;
        EXPECT_EQ(read.root->musicCuePriority, c.priority) << c.version;
        EXPECT_EQ(read.root->metaSound.data[0].channelPriority, c.priority) << c.version;
    }
}
