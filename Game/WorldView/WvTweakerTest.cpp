/*
 * Tests the tweaker's defaults, presets, notifications and lifetime, then how the view's camera
 * settings use its values, and finally the spring that smooths them. A recording listener turns
 * callbacks into strings, so a test can compare both their order and the old values they carried.
 * The fixtures create a fresh tweaker before each test and destroy it afterwards. Tracking tests
 * add real characters to show that neither side calls the other once it is gone.
 */
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Game/WorldView/WvTestSupport.h"
#include "Game/WorldView/WvTweaker.h"
#include "Tests/Support/FloatNear.h"

#include <cmath>
#include <cstring>

using namespace WvTest;

namespace {

// Logs each callback it overrides as a short text with the previous value; the callbacks it does
// not override leave no trace in calls.
class CListener : public ICameraTweakerNotify {
public:
    std::vector<std::string> calls;
    // Makes the listener unregister from inside its field-of-view callback, while the tweaker is
    // still walking its list.
    bool removeSelf = false;
    void OnFieldOfViewChanged(float previous) override {
        calls.push_back("fov " + std::to_string(previous));
        if (removeSelf)
            CameraSettings()->RemoveNotify(this);
    }
    void OnDebugControllerTypeChanged(int32_t previous) override { calls.push_back("type " + std::to_string(previous)); }
    void OnPresetChanged(uint32_t previous) override { calls.push_back("preset " + std::to_string(previous)); }
    void OnDebugTrackingCharacterChanged(CharClient::CCharacter* previous) override {
        // Records just whether there was a previous character, as the pointer may belong to one
        // being destroyed.
        calls.push_back(previous ? "character" : "no character");
    }
    void OnDistanceRangeChanged(const Vec2* previous) override {
        // Logs the upper bound of the old range, cut to an integer so the text has no decimals.
        calls.push_back("range " + std::to_string(static_cast<int>(previous->y)));
    }
    // Without this removal the tweaker's destructor would fail its assertion that the list is
    // empty.
    void OnTweakerDestroyed() override { CameraSettings()->RemoveNotify(this); }
};

class CameraTweakerTest : public testing::Test {
protected:
    void SetUp() override { CameraTweakerCreate(); }
    void TearDown() override {
        // Some tests destroy the tweaker themselves, and a second destroy would fail an assertion.
        if (CameraSettings())
            CameraTweakerDestroy();
    }
    ICameraTweaker* Tweaker() { return CameraSettings(); }
};

// Reads a raw word back as a float by copying its bits; a plain conversion would give the numeric
// value of the bit pattern instead.
float Word(const WorldViewInt::CameraTweakerPreset& preset, uint32_t index) {
    float value;
    std::memcpy(&value, &preset.words[index], sizeof(value));
    return value;
}

TEST_F(CameraTweakerTest, PresetRecordDefaults) {
    // Looks at preset 2 while preset 0 is current, so it also shows that presets not in use are
    // filled.
    const WorldViewInt::CameraTweakerPreset& preset = CameraTweakerGet()->GetPresetRecord(2);
    // All three flags are off, and word 4 is compared as an integer because it is not float bits.
    EXPECT_EQ(0u, preset.words[0]);
    EXPECT_EQ(2u, preset.words[4]);
    const struct {
        uint32_t word;
        float value;
    } table[] = {{1, 0.8f},          {2, 300.0f},       {3, 0.5f},         {5, 1.3089969f},   {6, 0.017453292f},
                 {7, 3.1241393f},    {8, 100.0f},       {10, 200.0f},      {11, 0.5f},        {16, 300.0f},
                 {18, -1.0f},        {21, 1.0f},        {22, 0.0f},        {23, 5.0f},        {25, 0.34906584f},
                 {26, 0.12217305f},  {32, 0.4f},        {34, 2.9670596f},  {37, 75.0f},       {38, 450.0f},
                 {41, -0.52359879f}, {43, -1.2566371f}, {44, 1.2566371f},  {45, 1.2f},        {46, 0.8f},
                 {47, 1.5707964f},   {48, 0.83775806f}, {49, 1.1170107f},  {50, 10.0f},       {51, 10.0f},
                 {52, 75.0f},        {53, 450.0f},      {54, 1.2f},        {55, 0.7f},        {56, 4.0f}};
    // The streamed word index tells which row failed.
    for (const auto& row : table)
        EXPECT_FLOAT_NEAR(row.value, Word(preset, row.word)) << row.word;
    EXPECT_EQ(nullptr, preset.trackingCharacter);
    EXPECT_EQ(3u, Tweaker()->GetPresetCount());
}

TEST_F(CameraTweakerTest, PresetsKeepTheirOwnValues) {
    Tweaker()->SetFieldOfView(1.0f);
    Tweaker()->SetPreset(1);
    // Preset 1 still has the default, as the write above went to preset 0.
    EXPECT_FLOAT_NEAR(1.3089969f, Tweaker()->GetFieldOfView());
    Tweaker()->SetPreset(0);
    EXPECT_FLOAT_NEAR(1.0f, Tweaker()->GetFieldOfView());
    // The death test runs its statement in a child process, so the tweaker here keeps its valid
    // preset.
    EXPECT_DEATH(Tweaker()->SetPreset(3), "preset < CAMERA_TWEAKER_PRESETS");
}

TEST_F(CameraTweakerTest, NotificationRules) {
    CListener listener;
    Tweaker()->AddNotify(&listener);
    // The pattern is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(Tweaker()->AddNotify(&listener), "!iter.IsValid\\(\\)");
    // Preset 0 is already current, yet the listener still logs "preset 0".
    Tweaker()->SetPreset(0);
    // 2 is the default type, so this call is silent; the next one changes it to 1 and logs "type
    // 2".
    Tweaker()->SetDebugControllerType(2);
    Tweaker()->SetDebugControllerType(1);
    Tweaker()->SetScreenshotTiles(2.0f);
    EXPECT_FLOAT_NEAR(2.0f, Tweaker()->GetScreenshotTiles());
    const Vec2 range{50.0f, 600.0f};
    // The old range was 75 to 450, so the log shows 450 and not the new 600.
    Tweaker()->SetDistanceRange(&range);
    EXPECT_EQ((std::vector<std::string>{"preset 0", "type 2", "range 450"}), listener.calls);
    // The listener is a local and TearDown runs after the test body, so it must be removed here or
    // the tweaker would call a dead object.
    Tweaker()->RemoveNotify(&listener);
    EXPECT_DEATH(Tweaker()->RemoveNotify(&listener), "iter.IsValid\\(\\)");
}

TEST_F(CameraTweakerTest, AListenerMayRemoveItselfDuringItsCall) {
    CListener first, second;
    first.removeSelf = true;
    Tweaker()->AddNotify(&first);
    Tweaker()->AddNotify(&second);
    // The first listener leaves during this call and the second must still be reached. The next
    // change finds the second alone, which gives one call against two.
    Tweaker()->SetFieldOfView(1.0f);
    Tweaker()->SetFieldOfView(1.1f);
    EXPECT_EQ(1u, first.calls.size());
    EXPECT_EQ(2u, second.calls.size());
    Tweaker()->RemoveNotify(&second);
}

// A character of the character module for the tracking presets.
class CameraTrackingTest : public CameraTweakerTest {
protected:
    CharClient::CCharacter* Make(CharTest::CFakeAgent& agent) {
        CharClient::CCharacter* character = characters->CharacterCreate(&agent);
        // EXPECT_TRUE does not stop the test, so callers check the returned pointer for null
        // themselves.
        EXPECT_TRUE(character && character->Finalize());
        return character;
    }
    // Members are destroyed in reverse order and after TearDown, so the tweaker goes while the
    // characters and their host still exist.
    CharTest::CHost host;
    CharTest::CContextScope characters;
    CharTest::CFakeAgent agent{3, CharTest::MonsterWord(1)};
};

TEST_F(CameraTrackingTest, DestroyedCharacterLeavesThePresetsThatTrackIt) {
    CharClient::CCharacter* character = Make(agent);
    ASSERT_NE(nullptr, character);
    CListener listener;
    Tweaker()->AddNotify(&listener);
    Tweaker()->SetPreset(2);
    Tweaker()->SetDebugTrackingCharacter(character);
    // Repeats the same character, which the setter ignores before it touches the registration.
    Tweaker()->SetDebugTrackingCharacter(character);
    Tweaker()->SetPreset(0);
    Tweaker()->SetDebugTrackingCharacter(character);
    // Preset 0 lets it go; preset 2 still tracks it and must hear of its end.
    Tweaker()->SetDebugTrackingCharacter(nullptr);
    // Drops the entries from the setup, so that what follows shows the effect of the destruction
    // alone.
    listener.calls.clear();
    characters->CharacterDestroy(character);
    // Preset 2 lost its character while preset 0 was current, so no callback is due although the
    // record is cleared.
    EXPECT_TRUE(listener.calls.empty());
    EXPECT_EQ(nullptr, CameraTweakerGet()->GetPresetRecord(2).trackingCharacter);

    CharTest::CFakeAgent second(4, CharTest::MonsterWord(1));
    character = Make(second);
    ASSERT_NE(nullptr, character);
    Tweaker()->SetDebugTrackingCharacter(character);
    Tweaker()->SetPreset(1);
    // Presets 0 and 1 now track the same character, and preset 1 is current.
    Tweaker()->SetDebugTrackingCharacter(character);
    listener.calls.clear();
    characters->CharacterDestroy(character);
    // Two presets are cleared but one call is logged, for the current preset.
    EXPECT_EQ((std::vector<std::string>{"character"}), listener.calls);
    for (uint32_t preset = 0; preset < CAMERA_TWEAKER_PRESETS; ++preset)
        EXPECT_EQ(nullptr, CameraTweakerGet()->GetPresetRecord(preset).trackingCharacter);
    Tweaker()->RemoveNotify(&listener);
}

TEST_F(CameraTrackingTest, ACharacterOutlivingTheTweakerNoLongerCallsIt) {
    CharClient::CCharacter* character = Make(agent);
    ASSERT_NE(nullptr, character);
    Tweaker()->SetDebugTrackingCharacter(character);
    Tweaker()->SetPreset(1);
    // Two presets share the character, so the destructor must clear both and unregister from it
    // once.
    Tweaker()->SetDebugTrackingCharacter(character);
    CameraTweakerDestroy();
    characters->CharacterDestroy(character);  // no call into the freed tweaker
    EXPECT_EQ(nullptr, characters->CharacterFindAny(3));
}

TEST_F(CameraTweakerTest, DestructionTellsEveryListener) {
    CListener listener;
    Tweaker()->AddNotify(&listener);
    // The listener removes itself through CameraSettings(), which therefore must still return the
    // tweaker during its destructor.
    CameraTweakerDestroy();
    EXPECT_EQ(nullptr, CameraSettings());
    // With no tweaker left the second destroy fails its assertion, and TearDown skips its own.
    EXPECT_DEATH(CameraTweakerDestroy(), "s_cameraTweaker != NULL");
}

// Uses no fixture, because the tweaker has to be created inside the death test's child process;
// the parent never has one.
TEST(CameraTweakerLifeTest, AListenerThatStaysFailsTheDestruction) {
    class CStays final : public ICameraTweakerNotify {
        // Ignores the request to leave, so the list still has a head when the destructor checks
        // it.
        void OnTweakerDestroyed() override {}
    };
    EXPECT_DEATH(
        {
            CameraTweakerCreate();
            static CStays stays;
            CameraSettings()->AddNotify(&stays);
            CameraTweakerDestroy();
        },
        "!m_notifyList.Head\\(\\).IsValid\\(\\)");
}

//----------------------------------------------------------------------------
// The camera settings object

using CameraSettingsTest = CWorldViewTest;

// Builds a definition from a transition time in milliseconds, a field of view in degrees and a
// distance range; the remaining fields are value-initialized.
Content::CCameraDef Definition(uint64_t ms, float fovDegrees, float lo, float hi) {
    Content::CCameraDef def{};
    def.m_TimeTransition = ms;
    def.m_Fov = fovDegrees;
    def.m_Distance[0] = lo;
    def.m_Distance[1] = hi;
    return def;
}

TEST_F(CameraSettingsTest, OverrideBlendsOverItsTransitionTime) {
    WorldViewInt::CCameraSettings& settings = Context()->GetSettings();
    UseGame();
    const struct {
        uint64_t ms;
        float smooth;
    } table[] = {{0, 0.1f}, {50, 0.1f}, {2000, 2.0f}};
    for (const auto& row : table) {
        const Content::CCameraDef def = Definition(row.ms, 90.0f, 100.0f, 200.0f);
        WorldView()->SetCameraOverride(&def);
        EXPECT_FLOAT_NEAR(row.smooth, settings.GetFovSpring().m_smoothTime) << row.ms;
        EXPECT_FLOAT_NEAR(row.smooth, settings.GetDistanceSpring().m_smoothTime);
        // 90 degrees arrive as radians, about 1.5707963.
        EXPECT_FLOAT_NEAR(1.5707963f, settings.GetFovSpring().m_target);
        WorldView()->SetCameraOverride(nullptr);
        // Back to the tweaker's values with the definition's smoothing time.
        EXPECT_FLOAT_NEAR(1.3089969f, settings.GetFovSpring().m_target);
        EXPECT_FLOAT_NEAR(row.smooth, settings.GetFovSpring().m_smoothTime);
    }
}

TEST_F(CameraSettingsTest, OverrideHoldsAgainstTweakerChanges) {
    WorldViewInt::CCameraSettings& settings = Context()->GetSettings();
    UseGame();
    // With no override in force, a tweaker change reaches the current value at once and not
    // through the spring.
    CameraSettings()->SetFieldOfView(1.0f);
    EXPECT_FLOAT_NEAR(1.0f, settings.GetFieldOfView());
    const Content::CCameraDef def = Definition(1000, 90.0f, 100.0f, 200.0f);
    WorldView()->SetCameraOverride(&def);
    const CSpringDamper before = settings.GetFovSpring();
    // Setting the same definition again must leave the smoothing time alone, hence the copy taken
    // before.
    WorldView()->SetCameraOverride(&def);
    EXPECT_FLOAT_NEAR(before.m_smoothTime, settings.GetFovSpring().m_smoothTime);
    CameraSettings()->SetFieldOfView(0.5f);
    // The tweaker now says 0.5, but the override holds, and no time has passed to move the value
    // from 1.0.
    EXPECT_FLOAT_NEAR(1.0f, settings.GetFieldOfView());
    // Each advance moves the current values toward the definition's and
    // gives the camera the current distance range.
    WorldView()->Advance(0.5f, 0.5f);
    // Half a second into a one-second transition, the value lies strictly between its start and
    // the 90-degree target.
    EXPECT_GT(settings.GetFieldOfView(), 1.0f);
    EXPECT_LT(settings.GetFieldOfView(), 1.5707963f);
    EXPECT_FLOAT_NEAR(settings.GetDistanceRange().y, Camera().m_distanceMax);
}

TEST_F(CameraSettingsTest, UnusableDefinitionsAreRefused) {
    WorldViewInt::CCameraSettings& settings = Context()->GetSettings();
    UseGame();
    // One fault per row: a field of view that is not a number, then 0 and 180 degrees, then a
    // range whose minimum exceeds its maximum, then an infinite maximum.
    const Content::CCameraDef table[] = {Definition(100, std::nanf(""), 100.0f, 200.0f),
                                         Definition(100, 0.0f, 100.0f, 200.0f),
                                         Definition(100, 180.0f, 100.0f, 200.0f),
                                         Definition(100, 60.0f, 300.0f, 200.0f),
                                         Definition(100, 60.0f, 100.0f, INFINITY)};
    for (const Content::CCameraDef& def : table) {
        WorldView()->SetCameraOverride(&def);
        EXPECT_EQ(nullptr, settings.GetOverride());
        // After a refusal the targets are still the tweaker's defaults, 1.3089969 and a maximum
        // distance of 450.
        EXPECT_FLOAT_NEAR(1.3089969f, settings.GetFovSpring().m_target);
        EXPECT_FLOAT_NEAR(450.0f, settings.GetDistanceSpring().m_target[1]);
    }
}

TEST(SpringDamperTest, ZeroStepKeepsValueAndVelocity) {
    // The initializers are the smoothing time, value, target and velocity, with two components
    // each for the last three.
    CSpringDamper2 spring{0.5f, {1.0f, 2.0f}, {3.0f, 4.0f}, {0.25f, -0.25f}};
    // A step of zero must change nothing, including the velocity.
    spring.Update(0.0f);
    EXPECT_FLOAT_NEAR(1.0f, spring.m_value[0]);
    EXPECT_FLOAT_NEAR(-0.25f, spring.m_velocity[1]);
    spring.Update(0.1f);
    // Same numbers as component 1 of the pair, so after equal steps both must agree: the two
    // components move independently.
    CSpringDamper one{0.5f, 2.0f, 4.0f, -0.25f};
    one.Update(0.1f);
    EXPECT_FLOAT_NEAR(one.m_value, spring.m_value[1]);
    EXPECT_FLOAT_NEAR(one.m_velocity, spring.m_velocity[1]);
}

}  // namespace
