/*
 * Checks what the preference store keeps, what it broadcasts, what observers hear and when it
 * starts a save timer. Tests start from the fixture's freshly initialised store with empty
 * records, call setters, then read the results back through getters and through s_broadcasts,
 * s_calls and s_timers. Where one test has several steps, Clear separates them, or the counts
 * include the earlier steps. Tests about start-up change the launch line, the adapter or a flag
 * first and then run the initialisation again, because that is when those inputs are read.
 */
#include "Game/Pref/PrefTestSupport.h"

#include "Game/Content/ConstLang.h"
#include "Tests/Support/FloatNear.h"

#include <cstring>
#include <string>

using namespace PrefTest;

namespace {

using CPrefStoreTest = CPrefTest;
using CPrefStoreDeathTest = CPrefTest;

}  // namespace

// Input outside a range is not moved to the nearest bound. 300 becomes 640 because 640 is the
// minimum, and 100001 becomes 1 for the same reason, although it lies above the maximum.
TEST_F(CPrefStoreTest, InternalSetterClampsBelowAndAboveToTheMinimum) {
    struct Case {
        uint32_t pref;
        uint32_t value;
        uint32_t stored;
    } cases[] = {
        {PREF_VALUE_VOL_MUSIC, 150, 0},  // above the maximum: the minimum, not the maximum
        {PREF_VALUE_VOL_MUSIC, 100, 100},
        {PREF_VALUE_VOL_MUSIC, 0, 0},
        {PREF_VALUE_SCREEN_SIZE_X, 300, 640},
        {PREF_VALUE_SCREEN_SIZE_X, 0xFFFFFFFFu, 0xFFFFFFFFu},  // no upper bound
        {PREF_VALUE_ARROW_TIME_TIMESCALE_PER_MILLE, 100001, 1},
        {PREF_VALUE_ARROW_TIME_TIMESCALE_PER_MILLE, 0, 1},
        {PREF_VALUE_TERRITORY, 8, 1},
        {PREF_VALUE_WINDOW_POS_X, 0x80000000u, 0},  // unsigned: "negative" positions are above the maximum
        {PREF_VALUE_LANGUAGE, 3, 3},
        {PREF_VALUE_LANGUAGE, 4, CONST_LANGUAGE_ENGLISH},  // anything else: the default language
        {PREF_VALUE_LANGUAGE_AUDIO, 7, CONST_LANGUAGE_ENGLISH},
        {PREF_VALUE_CAMERA_DISTANCE, 123456, 123456},  // no range: kept
    };
    // The rows run in order on one store, so a row can rely on the one before. Language 3 is
    // stored just before 4 is tried, which shows that English comes from the fallback and not from
    // a value left alone.
    for (const Case& c : cases) {
        PrefSetValueInternal(c.pref, c.value, false);
        EXPECT_EQ(c.stored, PrefGetValue(c.pref)) << c.pref << " " << c.value;
    }
    // The internal setter neither broadcasts nor notifies nor saves.
    EXPECT_TRUE(s_broadcasts.empty());
    EXPECT_TRUE(s_calls.empty());
    EXPECT_TRUE(s_timers.empty());

    // The fallback language follows the locale at the time of the call. The fixture set an English
    // one, so 9 gives German only after this change; TearDown puts the variable back.
    setenv("LC_ALL", "de_DE", 1);
    PrefSetValueInternal(PREF_VALUE_LANGUAGE, 9, false);
    EXPECT_EQ(CONST_LANGUAGE_GERMAN, PrefGetValue(PREF_VALUE_LANGUAGE));
}

// A flag holds a whole word, but the setter compares only zero with nonzero. Going from 0 to 2 is
// a change, while going from 2 to 1 is dropped and leaves 2 in the store.
TEST_F(CPrefStoreTest, FlagsChangeOnlyWhenTheirTruthChanges) {
    const uint32_t pref = PREF_FLAG_SHOW_FPS;  // local, default 0
    PrefSetFlag(pref, 0);
    EXPECT_TRUE(s_broadcasts.empty());

    PrefSetFlag(pref, 2);
    EXPECT_EQ(2u, PrefGetFlag(pref));  // the word is kept as given
    // ASSERT stops the test here if nothing was recorded, so the indexing below cannot run past
    // the end of the vector.
    ASSERT_EQ(1u, s_broadcasts.size());
    EXPECT_EQ(PREF_MSG_FLAG_CHANGED, s_broadcasts[0].msgId);
    EXPECT_EQ(pref, s_broadcasts[0].pref);
    EXPECT_EQ(2u, s_broadcasts[0].value);
    // The text comes from the fixture's CRecorder: 28 is the number of the flag and 2 the word
    // that was set.
    EXPECT_EQ(std::vector<std::string>{"flag 28=2"}, s_calls);
    ASSERT_EQ(1u, s_timers.size());
    EXPECT_EQ(uint32_t{PREF_LOCATION_LOCAL}, s_timers[0].location);
    // Local preferences wait 3 seconds before they are saved; the placement test below shows 120
    // seconds for the account.
    EXPECT_FLOAT_NEAR(3.0f, s_timers[0].seconds);

    Clear();
    PrefSetFlag(pref, 1);  // 2 to 1: same truth
    EXPECT_EQ(2u, PrefGetFlag(pref));
    EXPECT_TRUE(s_broadcasts.empty());
    EXPECT_TRUE(s_calls.empty());

    PrefSetFlag(PREF_FLAG_AUTO_LOOT_CONTAINERS, 1);  // an account flag
    // Clear has dropped the local timer recorded above, so entry 0 can only come from the account
    // flag.
    EXPECT_EQ(uint32_t{PREF_LOCATION_ACCOUNT}, s_timers.at(0).location);
}

// Writing 100 over the default 100 gives one broadcast and one observer call but no timer. Writing
// 40 gives a broadcast and a timer.
TEST_F(CPrefStoreTest, SettingAValueAlwaysBroadcastsButSavesOnlyChanges) {
    const uint32_t pref = PREF_VALUE_VOL_UI;  // 100 by default
    PrefSetValue(pref, 100);
    ASSERT_EQ(1u, s_broadcasts.size());
    EXPECT_EQ(PREF_MSG_VALUE_CHANGED, s_broadcasts[0].msgId);
    EXPECT_EQ(100u, s_broadcasts[0].value);
    EXPECT_EQ(std::vector<std::string>{"value 46=100"}, s_calls);
    EXPECT_TRUE(s_timers.empty());

    Clear();
    PrefSetValue(pref, 40);
    EXPECT_EQ(40u, PrefGetValue(pref));
    EXPECT_EQ(1u, s_broadcasts.size());
    EXPECT_EQ(1u, s_timers.size());

    // A value the client sets without a range check: the stored, clamped value
    // is what is broadcast.
    Clear();
    PrefSetValue(PREF_VALUE_SCREEN_SIZE_X, 300);
    // The caller passed 300, but listeners get 640, so they can use the message without reading
    // the store again.
    EXPECT_EQ(640u, s_broadcasts.at(0).value);
    // A client value with no range of its own is taken as it is.
    PrefSetValue(PREF_VALUE_VOL_MASTER, 250);
    EXPECT_EQ(250u, PrefGetValue(PREF_VALUE_VOL_MASTER));
}

// EXPECT_DEATH runs its statement in a child process, so the store here is unchanged between the
// three checks. The second argument is matched against the child's error output and must follow
// the wording of the store's assertions.
TEST_F(CPrefStoreDeathTest, ClientValueOutOfRangeAsserts) {
    EXPECT_DEATH(PrefSetValue(PREF_VALUE_VOL_MUSIC, 150), "clampedValue == clientValue");
    // PREF_FLAGS is the number of flags and so the first index that is not valid.
    EXPECT_DEATH(PrefGetFlag(PREF_FLAGS), "pref < PREF_FLAGS");
    // The key table can only be set whole; a count that is one short is refused.
    EXPECT_DEATH(PrefSetKeys(PREF_KEYS - 1, PrefGetKeys()), "count == KEYS");
}

TEST_F(CPrefStoreDeathTest, UninitialisedStoreAsserts) {
    // SetUp has already initialised the store, so this has to be undone before the assertions can
    // be reached.
    PrefResetForTest();
    EXPECT_DEATH(PrefGetValue(0), "s_initialized");
    EXPECT_DEATH(PrefSetFlag(0, 1), "s_initialized");
    EXPECT_DEATH(PrefResetAccount(), "s_initialized");
}

// The setter takes a value, finds its place in the option's table and keeps that index; the getter
// maps it back. Value 2 sits at index 3. The unlisted 5 falls to index 0, whose value is
// 0xFFFFFFFF, so a caller never reads 5 back.
TEST_F(CPrefStoreTest, OptionsStoreTheIndexOfTheirValue) {
    PrefSetEnum(PREF_ENUM_UI_SCALE, 2);
    EXPECT_EQ(3u, PrefGetEnumIndex(PREF_ENUM_UI_SCALE));
    EXPECT_EQ(2u, PrefGetEnum(PREF_ENUM_UI_SCALE));
    ASSERT_EQ(1u, s_timers.size());
    PrefSetEnum(PREF_ENUM_UI_SCALE, 5);  // not in the table: index 0
    EXPECT_EQ(0u, PrefGetEnumIndex(PREF_ENUM_UI_SCALE));
    EXPECT_EQ(0xFFFFFFFFu, PrefGetEnum(PREF_ENUM_UI_SCALE));
    // Options are neither broadcast nor told.
    EXPECT_TRUE(s_broadcasts.empty());
    EXPECT_TRUE(s_calls.empty());
}

TEST_F(CPrefStoreTest, TextsCompareWithoutCaseAndKeep255Characters) {
    PrefSetString(PREF_STRING_EMAIL, u"Player@Example.com");
    EXPECT_EQ(1u, s_timers.size());
    s_timers.clear();
    // A text that differs only in case counts as unchanged, so the first spelling stays and no
    // save starts.
    PrefSetString(PREF_STRING_EMAIL, u"player@example.COM");  // same text without regard to case
    EXPECT_EQ(std::u16string(u"Player@Example.com"), PrefGetString(PREF_STRING_EMAIL));
    EXPECT_TRUE(s_timers.empty());

    // Of the 300 characters only the first 255 come back; the rest is cut off without an
    // assertion.
    const std::u16string longText(300, u'x');
    PrefSetString(PREF_STRING_QUALITY_ASSURANCE_MACROS, longText.c_str());
    EXPECT_EQ(longText.substr(0, 255), PrefGetString(PREF_STRING_QUALITY_ASSURANCE_MACROS));
    EXPECT_TRUE(s_broadcasts.empty());
}

TEST_F(CPrefStoreTest, PlacementsChangeOnlyBeyondRounding) {
    PrefWindow window;
    PrefGetWindow(3, &window);
    // Left becomes 25.3, which still rounds to 25, and top moves by less than half a unit. The
    // flags are the same, so the whole call is ignored.
    const PrefWindow nearly = {window.flags, window.left + 0.3f, window.top - 0.4f, window.right, window.bottom};
    PrefSetWindow(3, nearly);
    EXPECT_TRUE(s_broadcasts.empty());
    PrefGetWindow(3, &window);
    EXPECT_FLOAT_NEAR(25.0f, window.left);  // not stored again

    const PrefWindow moved = {0x12, 30.0f, 600.0f, 375.0f, 200.0f};
    PrefSetWindow(3, moved);
    ASSERT_EQ(1u, s_broadcasts.size());
    EXPECT_EQ(PREF_MSG_WINDOW_CHANGED, s_broadcasts[0].msgId);
    EXPECT_EQ(3u, s_broadcasts[0].pref);
    // The recorder kept only the pointer from the message. Reading it after the call works because
    // it leads to the store's own record and not to a temporary.
    EXPECT_FLOAT_NEAR(30.0f, s_broadcasts[0].window->left);  // the stored record
    EXPECT_EQ(std::vector<std::string>{"window 3"}, s_calls);
    ASSERT_EQ(1u, s_timers.size());
    EXPECT_EQ(uint32_t{PREF_LOCATION_ACCOUNT}, s_timers[0].location);
    EXPECT_FLOAT_NEAR(120.0f, s_timers[0].seconds);

    // The edges equal those just stored, so a difference in flags alone is enough to count as a
    // change.
    const PrefWindow otherFlags = {0x02, 30.0f, 600.0f, 375.0f, 200.0f};
    PrefSetWindow(3, otherFlags);
    // No Clear ran after the first move, so the count includes its broadcast.
    EXPECT_EQ(2u, s_broadcasts.size());
}

TEST_F(CPrefStoreTest, KeyBindingsGoToTheFrameKeyMap) {
    uint32_t keys[PREF_KEYS];
    // The setter replaces the full table, so the current one is copied first and a single entry is
    // changed.
    memcpy(keys, PrefGetKeys(), sizeof(keys));
    keys[5] = 0x41;
    PrefSetKeys(PREF_KEYS, keys);
    EXPECT_EQ(0x41u, PrefGetKeys()[5]);
    // The store passes the bindings on to the frame layer, and both tables must agree after a set
    // and after an account reset.
    EXPECT_EQ(0x41u, FrameKeyGetRemapTable()[5]);
    ASSERT_EQ(1u, s_timers.size());
    EXPECT_EQ(uint32_t{PREF_LOCATION_ACCOUNT}, s_timers[0].location);
    PrefSetKeys(PREF_KEYS, keys);  // unchanged
    EXPECT_EQ(1u, s_timers.size());
    // Account login restores the default table.
    PrefResetAccount();
    EXPECT_EQ(ConstKeyGetDefaultBindings()[5], PrefGetKeys()[5]);
    EXPECT_EQ(ConstKeyGetDefaultBindings()[5], FrameKeyGetRemapTable()[5]);
}

// Nothing has been set since SetUp ran PrefInit, so these are the values the start itself writes.
// A default need not lie in the range the setter enforces: territory starts at 0, though setting 8
// stores the minimum 1.
TEST_F(CPrefStoreTest, DefaultsOfAFreshStore) {
    EXPECT_EQ(1024u, PrefGetValue(PREF_VALUE_SCREEN_SIZE_X));
    EXPECT_EQ(768u, PrefGetValue(PREF_VALUE_WINDOW_SIZE_Y));
    EXPECT_EQ(0xFFFFFFFFu, PrefGetValue(PREF_VALUE_BAG_STATE));
    EXPECT_EQ(0xFFFFFFFFu, PrefGetValue(PREF_VALUE_GUILD_ROSTER_FILTER));
    EXPECT_EQ(0u, PrefGetValue(PREF_VALUE_TERRITORY));  // never clamped until set
    EXPECT_EQ(3u, PrefGetEnum(PREF_ENUM_SHADER_QUALITY));  // set twice; the later one counts
    EXPECT_EQ(0u, PrefGetFlag(PREF_FLAG_COMPOSITE_HIGH_RES));
    EXPECT_EQ(1u, PrefGetFlag(PREF_FLAG_CAMERA_SHAKE));
    EXPECT_EQ(1u, PrefGetFlag(24));  // an unnamed account flag
    EXPECT_EQ(0u, PrefGetEnum(PREF_ENUM_UI_SCALE));
    PrefWindow window;
    PrefGetWindow(0, &window);
    EXPECT_EQ(0x13u, window.flags);
    EXPECT_FLOAT_NEAR(190.0f, window.top);
    EXPECT_FLOAT_NEAR(400.0f, window.right);
    PrefGetWindow(2, &window);
    EXPECT_EQ(0u, window.flags);
    EXPECT_FLOAT_NEAR(0.0f, window.right);
    // Defaults are not saved.
    PrefReinit();
    EXPECT_TRUE(s_timers.empty());
}

TEST_F(CPrefStoreTest, HardwareDefaultsFollowTheVideoMemory) {
    // 1,024 MB (the fixture): texture level 0, terrain 1, shadow 1.
    EXPECT_EQ(0u, PrefGetValue(PREF_VALUE_TEXTURE_LOD));
    EXPECT_EQ(1u, PrefGetEnum(PREF_ENUM_TERRAIN_QUALITY));
    EXPECT_EQ(1u, PrefGetEnum(PREF_ENUM_SHADOW_QUALITY));
    EXPECT_EQ(0u, PrefGetEnum(PREF_ENUM_REFLECTIONS));
    EXPECT_EQ(2u, PrefGetValue(PREF_VALUE_DEPTH_EFFECT));
    // 128 MB in bytes. The memory is read during initialisation, so the new adapter has no effect
    // until PrefReinit runs.
    GrTestDescribeAdapter(true, 128ull << 20);
    PrefReinit();
    EXPECT_EQ(2u, PrefGetValue(PREF_VALUE_TEXTURE_LOD));
    EXPECT_EQ(0u, PrefGetEnum(PREF_ENUM_TERRAIN_QUALITY));
    EXPECT_EQ(0u, PrefGetEnum(PREF_ENUM_SHADOW_QUALITY));
    // A failed adapter query counts as no memory.
    GrTestDescribeAdapter(false, 0);
    PrefReinit();
    EXPECT_EQ(2u, PrefGetValue(PREF_VALUE_TEXTURE_LOD));
}

// The rows around 256 MB pin the rounding. 0x80000 bytes is half a megabyte, so 255.5 MB counts as
// 256, while one byte less counts as 255 and turns the last three words from 1, 1, 1 into 0, 0, 2.
TEST_F(CPrefStoreTest, RecommendationFromDeviceMetrics) {
    // The products are 32-bit. The largest here, 2048 * MB, is 2^31 and fits; 4096 * MB would wrap
    // to 0.
    constexpr uint32_t MB = 1u << 20;
    struct Case {
        uint32_t levelA, levelB, memoryBytes;
        PrefGraphicsSettings expected;  // words 3 and 4 stay as filled (7)
    } cases[] = {
        {1, 1, 512 * MB, {0, 0, 7, 7, 2, 0, 2, 1, 1, 0}},
        {1, 1, 511 * MB, {0, 0, 7, 7, 2, 0, 2, 1, 1, 1}},
        {1, 1, 300 * MB, {0, 0, 7, 7, 2, 0, 2, 1, 1, 1}},
        // Memory counts in whole megabytes, rounded to the nearest.
        {1, 1, 256 * MB - 0x80000, {0, 0, 7, 7, 2, 0, 2, 1, 1, 1}},
        {1, 1, 256 * MB - 0x80001, {0, 0, 7, 7, 2, 0, 2, 0, 0, 2}},
        {1, 1, 200 * MB, {0, 0, 7, 7, 2, 0, 2, 0, 0, 2}},
        {0, 0, 512 * MB, {0, 0, 7, 7, 0, 0, 1, 0, 0, 1}},
        {0, 1, 100 * MB, {0, 0, 7, 7, 0, 0, 1, 0, 0, 2}},  // texture 3 held at 2
        {0, 2, 512 * MB, {0, 0, 7, 7, 0, 0, 1, 2, 2, 1}},
        {1, 2, 100 * MB, {0, 0, 7, 7, 2, 1, 2, 0, 1, 2}},
        {2, 2, 1024 * MB, {1, 1, 7, 7, 2, 2, 3, 4, 2, 0}},
        {2, 2, 1023 * MB, {1, 0, 7, 7, 2, 2, 3, 4, 2, 0}},  // composites need 1,024 MB
        {2, 2, 100 * MB, {1, 0, 7, 7, 2, 2, 3, 0, 1, 2}},
        {3, 0, 2048 * MB, {1, 1, 7, 7, 2, 0, 3, 0, 0, 0}},
        {2, 1, 100 * MB, {1, 0, 7, 7, 2, 1, 3, 0, 0, 2}},
    };
    CGrTestDevice device;
    for (const Case& c : cases) {
        // Each row sets all three metrics, so nothing carries over from the row before.
        GrSetModeMetricEx(GR_MODE_WINDOWED, GR_METRIC_FAMILY_LEVEL_A, c.levelA, 0);
        GrSetModeMetricEx(GR_MODE_WINDOWED, GR_METRIC_FAMILY_LEVEL_B, c.levelB, 0);
        GrSetModeMetricEx(GR_MODE_WINDOWED, GR_METRIC_VIDEO_MEMORY, c.memoryBytes, 0);
        PrefGraphicsSettings settings;
        // The structures are compared byte by byte below, so every byte needs a known value before
        // the call.
        memset(&settings, 0, sizeof(settings));
        // The 7 is a marker: the recommendation must leave these two switches alone, and a write
        // of 0 or 1 would show.
        settings.presetSwitch3 = settings.presetSwitch4 = 7;
        PrefRecommendGraphics(1, &settings);
        EXPECT_EQ(0, memcmp(&c.expected, &settings, sizeof(settings)))
            << c.levelA << "/" << c.levelB << "/" << c.memoryBytes << ": reflections " << settings.reflections
            << " shadow " << settings.shadowQuality << " terrain " << settings.terrainQuality << " texture "
            << settings.textureLod << " composites " << settings.compositeHighRes;
    }
}

TEST_F(CPrefStoreTest, PresetSettings) {
    PrefGraphicsSettings settings;
    PrefSetValue(PREF_VALUE_GRAPHICS_PRESET, 3);
    // The structure is not cleared first, yet it is compared whole, so the call has to fill all
    // ten words, including the two switches that the recommendation leaves.
    PrefGetPresetSettings(&settings);
    const PrefGraphicsSettings preset3 = {1, 0, 1, 1, 2, 1, 3, 3, 2, 0};
    EXPECT_EQ(0, memcmp(&preset3, &settings, sizeof(settings)));
    // An unknown preset (it comes from the preference file) gets preset 0.
    PrefSetValue(PREF_VALUE_GRAPHICS_PRESET, 9);
    // The structure still holds preset 3, so a match with preset 0 proves that it was written
    // again.
    PrefGetPresetSettings(&settings);
    const PrefGraphicsSettings preset0 = {0, 0, 0, 0, 0, 0, 1, 0, 0, 2};
    EXPECT_EQ(0, memcmp(&preset0, &settings, sizeof(settings)));
}

TEST_F(CPrefStoreTest, DemoModeSkipsTheLocalDefaults) {
    // The launch line has to be in place before PrefInit, which decides from it whether to apply
    // the local defaults.
    StartParams(u"vl -demo");
    PrefResetForTest();
    PrefInit();
    EXPECT_EQ(0u, PrefGetValue(PREF_VALUE_SCREEN_SIZE_X));
    // An option without a default stays at index 0, and index 0 of this table stands for
    // 0xFFFFFFFF.
    EXPECT_EQ(0xFFFFFFFFu, PrefGetEnum(PREF_ENUM_UI_SCALE));
    // The account defaults still apply.
    EXPECT_EQ(1u, PrefGetFlag(PREF_FLAG_COMPASS_ROTATION));
    EXPECT_EQ(0xFFFFFFFFu, PrefGetValue(PREF_VALUE_BAG_STATE));
}

TEST_F(CPrefStoreTest, InitTurnsTheCollisionOverlayOffAndTellsIt) {
    PrefSetFlag(PREF_FLAG_COLLISION_GEOMETRY_OVERLAY_IS_SHOWN, 1);
    Clear();
    PrefReinit();
    EXPECT_EQ(0u, PrefGetFlag(PREF_FLAG_COLLISION_GEOMETRY_OVERLAY_IS_SHOWN));
    bool told = false;
    // The start may tell observers other things too, so the list is searched and not compared
    // whole.
    for (const std::string& call : s_calls)
        told |= call == "flag 11=0";
    EXPECT_TRUE(told);
}

TEST_F(CPrefStoreTest, ObserversRegisterOnceAndMayLeaveDuringACall) {
    struct CLeaver : IPrefNotify {
        int calls = 0;
        void PrefFlagChanged(uint32_t, uint32_t) override {
            ++calls;
            // The observer removes itself while the store is still telling observers. The recorder
            // must hear both changes all the same, and this one only the first.
            PrefUnregisterNotify(this);
        }
    } leaver;
    PrefRegisterNotify(&leaver);
    PrefRegisterNotify(&leaver);
    PrefRegisterNotify(&m_recorder);  // already there
    PrefSetFlag(PREF_FLAG_SHOW_FPS, 1);
    PrefSetFlag(PREF_FLAG_SHOW_FPS, 0);
    // Two registrations made one entry, or the first change would have been able to reach it
    // twice.
    EXPECT_EQ(1, leaver.calls);
    EXPECT_EQ((std::vector<std::string>{"flag 28=1", "flag 28=0"}), s_calls);
}

// The store starts once: a second PrefInit keeps what was set since.
// PrefResetAccount puts back every placement and the account defaults and
// bag states, and leaves the local preferences; neither marks anything for
// saving.
TEST_F(CPrefStoreTest, ASecondInitKeepsTheStoreAndAnAccountResetRestoresOnlyTheAccount) {
    // The flag is 0 by default, so reading 1 after the second PrefInit shows that no defaults were
    // written over it.
    PrefSetFlag(PREF_FLAG_SHOW_FPS, 1);
    PrefInit();
    EXPECT_EQ(1u, PrefGetFlag(PREF_FLAG_SHOW_FPS));

    // Differs from the defaults of all the windows, so a placement the reset missed would show.
    const PrefWindow moved = {0x02, 5.0f, 6.0f, 7.0f, 8.0f};
    for (uint32_t pref = 0; pref < PREF_WINDOWS; ++pref)
        PrefSetWindow(pref, moved);
    PrefSetFlag(PREF_FLAG_COMPASS_ROTATION, 0);
    PrefSetValue(PREF_VALUE_BAG_STATE, 3);
    PrefSetValue(PREF_VALUE_VOL_UI, 40);
    // Drops the timers started by the setters above, so the empty list at the end speaks for the
    // reset alone.
    Clear();
    PrefResetAccount();
    PrefWindow window;
    PrefGetWindow(0, &window);
    EXPECT_EQ(0x13u, window.flags);
    EXPECT_FLOAT_NEAR(190.0f, window.top);
    PrefGetWindow(3, &window);
    EXPECT_EQ(0x12u, window.flags);
    EXPECT_FLOAT_NEAR(375.0f, window.right);
    for (uint32_t pref : {1u, 2u}) {
        PrefGetWindow(pref, &window);
        EXPECT_EQ(0u, window.flags) << pref;
        EXPECT_FLOAT_NEAR(0.0f, window.left);
    }
    EXPECT_EQ(1u, PrefGetFlag(PREF_FLAG_COMPASS_ROTATION));
    EXPECT_EQ(0xFFFFFFFFu, PrefGetValue(PREF_VALUE_BAG_STATE));
    EXPECT_EQ(40u, PrefGetValue(PREF_VALUE_VOL_UI));
    EXPECT_EQ(1u, PrefGetFlag(PREF_FLAG_SHOW_FPS));
    EXPECT_TRUE(s_timers.empty());
}

// Without the local defaults (demo mode) the start still turns the
// collision overlay off and tells it, after the account placements (3, then
// 0) were put back, and saves nothing.
TEST_F(CPrefStoreTest, DemoStartTurnsTheCollisionOverlayOffWithoutSaving) {
    StartParams(u"vl -demo");
    // Turned on as a loaded file would, with no save pending.
    PrefSetFlagInternal(PREF_FLAG_COLLISION_GEOMETRY_OVERLAY_IS_SHOWN, 1, false);
    Clear();
    PrefReinit();
    EXPECT_EQ(0u, PrefGetFlag(PREF_FLAG_COLLISION_GEOMETRY_OVERLAY_IS_SHOWN));
    // Here the whole list is compared, order included, so any further call during a demo start
    // fails the test.
    EXPECT_EQ((std::vector<std::string>{"window 3", "window 0", "flag 11=0"}), s_calls);
    EXPECT_TRUE(s_timers.empty());
}
