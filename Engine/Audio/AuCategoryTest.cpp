/*
 * Drives the categories and volume groups through a device that records what it is told and a
 * clock the tests move by hand. The fixture makes the master group and three records; the tests
 * then create categories or controls, run passes and compare group values, device calls and text
 * lists with figures worked out beforehand. Ramps over time, mutes and group values need a pass
 * before they can be seen, while a change over 0 seconds shows in the control or category at once.
 */
#include "Engine/Audio/AuCategory.h"

#include "Engine/Audio/AuLog.h"
#include "Engine/Audio/AuNullDevice.h"
#include "Engine/Audio/AuUtil.h"

#include "Core/Platform/Common/Time.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>

using namespace Audio;

namespace {

uint32_t s_now;
uint32_t TestClock() {
    return s_now;
}

// Hands out sound groups, refusing the ones listed.
class CGroupDevice : public CAuNullDevice {
public:
    // Handles are the creation numbers 1, 2, 3, so a test can tell which record a group belongs
    // to. A refused call uses up its number too.
    int CreateSoundGroup(HSoundGroup* out) override {
        *out = nullptr;
        if (++m_created == m_refuse)
            return 0;
        *out = reinterpret_cast<HSoundGroup>(uintptr_t(m_created));
        return 1;
    }
    // Ten times the handle, so a count shows which group it came from.
    int GetSoundGroupPlayingCount(HSoundGroup group) override { return int(reinterpret_cast<uintptr_t>(group)) * 10; }
    void SetSoundGroupVolume(HSoundGroup group, float volume) override {
        m_lastGroup = group;
        m_lastVolume = volume;
        ++m_volumeCalls;
    }
    void SetSoundGroupMaxAudible(HSoundGroup, int count) override { m_maxAudible = count; }
    void SetSoundGroupMaxAudibleBehavior(HSoundGroup, int behavior) override { m_behavior = behavior; }
    void SetSoundGroupMuteFadeSpeed(HSoundGroup, float speed) override { m_muteFade = speed; }
    void ReleaseSoundGroup(HSoundGroup) override { ++m_released; }
    int m_created = 0;
    int m_refuse = -1;
    int m_released = 0;
    int m_maxAudible = 0;
    int m_behavior = -1;
    float m_muteFade = -1.0f;
    int m_volumeCalls = 0;
    HSoundGroup m_lastGroup = nullptr;
    float m_lastVolume = -1.0f;
};

class CategoryTest : public ::testing::Test {
protected:
    // The test clock is set before AudioClockStart, so time starts from s_now. The master group is
    // made before any category, as these records name no volume group and so take the master.
    void SetUp() override {
        TimeSetTestClock(TestClock);
        s_now = 1000;
        AudioClockStart();
        AudioDeviceSetUpdateActive(1);
        AudioDeviceSetForTest(&m_device);
        CreateMasterGroup();
        // The three records differ in each value: names 0x1000 to 0x1002, limits 4 to 6,
        // behaviours 1 to 3 and fades 0.25, 0.5 and 0.75.
        for (uint32_t i = 0; i < 3; ++i) {
            m_records[i] = {};
            m_records[i].name = 0x1000 + i;
            m_records[i].maxAudible = 4 + i;
            m_records[i].maxAudibleBehavior = uint8_t(1 + i);
            m_records[i].muteFadeTime = 0.25f * float(i + 1);
        }
        m_settings = {};
        // Points at m_records, so a test can still change a record before CreateCategories.
        m_settings.category = {3, m_records};
    }
    // Categories go first: they hand their sound groups back to the device and point at volume
    // groups. After a test that destroyed them itself, this finds an empty list.
    void TearDown() override {
        DestroyCategories();
        FreeVolumeGroups();
        AudioDeviceSetForTest(nullptr);
        AudioDeviceSetUpdateActive(0);
        TimeSetTestClock(nullptr);
    }
    // The clock ticks first, since both updates read the frame time.
    void Pass(uint32_t ms) {
        s_now += ms;
        AudioClockTick();
        UpdateVolumeGroups();
        UpdateCategories();
    }

    CGroupDevice m_device;
    CategoryData m_records[3];
    AudioSettingsData m_settings;
};

}  // namespace

TEST_F(CategoryTest, GroupValueIsTheProductOfItsControlsAndTheMaster) {
    IVolumeControl* master = CreateVolumeControl(MASTER_VOLUME_TOKEN, true);
    IVolumeControl* a = CreateVolumeControl(0x77, true);
    IVolumeControl* b = CreateVolumeControl(0x77, true);
    IVolumeControl* loose = CreateVolumeControl(0x77, false);
    master->SetVolume(0.5f, 0.0f);
    a->SetVolume(0.5f, 0.0f);
    b->SetVolume(0.8f, 0.0f);
    loose->SetVolume(0.0f, 0.0f);  // in no group: no effect
    Pass(33);
    // 0.5 from the master times 0.5 and 0.8.
    EXPECT_FLOAT_NEAR(GetGroupValue(GetGroup(0x77)), 0.2f);
    EXPECT_FLOAT_NEAR(GetGroupValue(nullptr), 0.5f);
    // The last reference takes b out of the group, which leaves 0.5 * 0.5 = 0.25.
    b->Release();
    Pass(33);
    EXPECT_FLOAT_NEAR(GetGroupValue(GetGroup(0x77)), 0.25f);

    a->SetVolume(1.7f, 0.0f);
    EXPECT_FLOAT_NEAR(a->GetVolume(), 1.0f);
    // The target becomes 0, so the first 0.2 of 3 seconds brings the volume to about 0.93; 15 more
    // passes make 3.2 seconds, past the end of the ramp.
    a->SetVolume(-2.0f, 3.0f);
    Pass(200);
    EXPECT_GT(a->GetVolume(), 0.9f);
    for (int i = 0; i < 15; ++i)
        Pass(200);
    EXPECT_FLOAT_NEAR(a->GetVolume(), 0.0f);
    master->Release();
    a->Release();
    loose->Release();
}

TEST_F(CategoryTest, ControlOutlivingItsGroupsIsSafe) {
    IVolumeControl* held = CreateVolumeControl(0x55, true);
    FreeVolumeGroups();
    held->SetVolume(0.3f, 0.0f);
    EXPECT_FLOAT_NEAR(held->GetVolume(), 0.3f) << "the control still keeps its own volume";
    CreateMasterGroup();
    // Same token, but a fresh group with an empty list; counting the old control would give 0.3.
    const VolumeGroup* again = GetGroup(0x55);
    UpdateVolumeGroups();
    EXPECT_FLOAT_NEAR(GetGroupValue(again), 1.0f) << "a new group of that name does not count the old control";
    held->Release();  // no group left to leave
    UpdateVolumeGroups();
    EXPECT_FLOAT_NEAR(GetGroupValue(again), 1.0f);
}

TEST_F(CategoryTest, DeviceRefusingASoundGroupStopsTheCategories) {
    AudioLogResetForTest();
    AudioLogOpen(AUDIO_LOG_TO_MEMORY);
    AudioLogSetLevel(1);
    // The second request fails, so the third is not made, and the device still holds the first
    // record's limit 4, behaviour 1 and fade 0.25.
    m_device.m_refuse = 2;
    CreateCategories(&m_settings);
    EXPECT_NE(FindCategory(0x1000), nullptr);
    EXPECT_EQ(FindCategory(0x1001), nullptr);
    EXPECT_EQ(FindCategory(0x1002), nullptr);
    EXPECT_EQ(m_device.m_maxAudible, 4);
    EXPECT_EQ(m_device.m_behavior, 1);
    EXPECT_FLOAT_NEAR(m_device.m_muteFade, 0.25f);
    TStrArray16 log;
    AudioLogTakeText(&log);
    EXPECT_NE(std::u16string(log.Ptr(), log.Count()).find(u"Error: Error creating category in device"),
              std::u16string::npos);

    Pass(33);
    // Handle 1 gives 10; the two records without a category give 0 but keep their places.
    TFArray<int> values;
    GetCategoryValues(&values);
    ASSERT_EQ(values.Count(), 3u);
    EXPECT_EQ(values[0], 10);
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[2], 0);

    TStrArray16 names;
    names.Add(u'z');
    GetCategoryNames(&names);
    ASSERT_GT(names.Count(), 2u);
    EXPECT_EQ(names[names.Count() - 1], 0);
    EXPECT_EQ(names[names.Count() - 2], 0);  // one name, then the empty one
    EXPECT_EQ(std::u16string(names.Ptr()), std::u16string(TokenText(0x1000)).substr(0, 16));
    AudioLogResetForTest();
}

TEST_F(CategoryTest, MuteReachesTheSoundGroupAndVolumeRampsThroughTheGroup) {
    CreateCategories(&m_settings);
    // 0x1001 is the second record, so its group is handle 2.
    SetCategoryMute(1, 0x1001);
    SetCategoryMute(1, 0x9999);  // no such category: ignored
    Pass(33);
    EXPECT_EQ(m_device.m_lastGroup, reinterpret_cast<HSoundGroup>(uintptr_t(2)));
    EXPECT_FLOAT_NEAR(m_device.m_lastVolume, 0.0f);
    SetCategoryMute(0, 0x1001);
    Pass(33);
    EXPECT_FLOAT_NEAR(m_device.m_lastVolume, 1.0f);

    IVolumeControl* master = CreateVolumeControl(MASTER_VOLUME_TOKEN, true);
    master->SetVolume(0.5f, 0.0f);
    const float params[6] = {0.5f, 0.1f, 0.2f, 0.3f, 0.4f, 0.6f};
    SetCategoryParams(params, 0x1002, 0.2f);
    // Halfway from 1 to 0.5 the ramp is at 0.75, and the master, which this category follows, is
    // at 0.5. The next pass ends the ramp: 0.5 * 0.5 = 0.25.
    Pass(100);
    ICategory* category = FindCategory(0x1002);
    ASSERT_NE(category, nullptr);
    EXPECT_FLOAT_NEAR(category->GetVolume(), 0.75f * 0.5f);
    Pass(200);
    EXPECT_FLOAT_NEAR(category->GetVolume(), 0.25f);
    EXPECT_FLOAT_NEAR(category->GetParam5(), 0.6f);
    master->Release();
    DestroyCategories();
    EXPECT_EQ(m_device.m_released, 3);
}

// Until the mixer gives a category its values, its sounds play unfiltered
// and at full gain: no low-pass, high-pass or reverb send of its own.
TEST_F(CategoryTest, ACategoryStartsWithValuesThatLeaveItsSoundsAlone) {
    CreateCategories(&m_settings);
    Pass(33);
    ICategory* category = FindCategory(0x1000);
    ASSERT_NE(category, nullptr);
    EXPECT_FLOAT_NEAR(category->GetVolume(), 1.0f);
    EXPECT_FLOAT_NEAR(category->GetParam1(), 1.0f);
    EXPECT_FLOAT_NEAR(category->GetParam2(), 0.0f);
    EXPECT_FLOAT_NEAR(category->GetParam3(), 0.0f);
    EXPECT_FLOAT_NEAR(category->GetParam4(), 0.0f);
    EXPECT_FLOAT_NEAR(category->GetParam5(), 0.0f);
    DestroyCategories();
}

TEST_F(CategoryTest, ParamsNamesAndCountsKeepTheirPlaces) {
    // Without settings the names are left as they are.
    TStrArray16 names;
    names.Add(u'z');
    GetCategoryNames(&names);
    ASSERT_EQ(names.Count(), 1u);
    EXPECT_EQ(names[0], u'z');

    const uint64_t longName = 0xFEDCBA9876543210ull;
    const std::u16string longText = TokenText(longName);
    m_records[1].name = longName;
    CreateCategories(&m_settings);
    GetCategoryNames(&names);
    // The long name has to come back whole despite the 16-character limit, and the second zero at
    // the end is the empty closing name.
    const std::u16string expected = std::u16string(TokenText(0x1000)) + u'\0' + longText + u'\0' +
                                    std::u16string(TokenText(0x1002)) + u'\0' + u'\0';
    EXPECT_EQ(std::u16string(names.Ptr(), names.Count()), expected);

    ICategory* category = FindCategory(longName);
    ASSERT_NE(category, nullptr);
    const float params[6] = {0.4f, 0.9f, 0.2f, 0.3f, 0.5f, 0.6f};
    SetCategoryParams(params, longName, 0.0f);
    // Read without a pass, as 0 seconds applies at once. The values differ, so two swapped
    // parameters would show; entry 0 is the volume, hence i + 1 below.
    const float got[5] = {category->GetParam1(), category->GetParam2(), category->GetParam3(), category->GetParam4(),
                          category->GetParam5()};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_NEAR(got[i], params[i + 1]) << i;

    // A mute change reaches the sound group once; an unmute gives it the volume.
    SetCategoryMute(1, longName);
    Pass(33);
    Pass(33);
    EXPECT_EQ(m_device.m_volumeCalls, 1);
    SetCategoryMute(0, longName);
    Pass(33);
    EXPECT_FLOAT_NEAR(m_device.m_lastVolume, 0.4f);

    TFArray<int> values;
    GetCategoryValues(&values);
    // Three passes have run; counts that were not cleared in between would add up to 9.
    EXPECT_EQ(values.Count(), 3u);  // one per record, however many passes
}

TEST_F(CategoryTest, TheMasterGroupIsComputedFirstAndWithoutOneAGroupStandsAlone) {
    FreeVolumeGroups();
    EXPECT_FLOAT_NEAR(GetGroupValue(nullptr), 1.0f);
    const uint64_t music = 0x4D55;
    IVolumeControl* musicControl = CreateVolumeControl(music, true);  // its group comes before the master's
    CreateMasterGroup();
    IVolumeControl* masterControl = CreateVolumeControl(MASTER_VOLUME_TOKEN, true);
    musicControl->SetVolume(0.5f, 0.0f);
    masterControl->SetVolume(0.5f, 0.0f);
    // One pass has to be enough: a group computed in list order would still see the master at 1
    // and give 0.5.
    Pass(33);
    EXPECT_FLOAT_NEAR(GetGroupValue(GetGroup(music)), 0.25f);
    EXPECT_FLOAT_NEAR(GetGroupValue(nullptr), 0.5f);
    masterControl->Release();
    musicControl->Release();
}
