/*
 * Drives CEnvLight through whole frames and checks what comes out of it. Each test fills the
 * global environment, and at times one or two shapes with zone ids, then runs Reset,
 * AccumulateEnvironment and Apply in that order. The results are read from a recording light that
 * writes into the fixture, from the shader constants kept by the recording device, and from the
 * light's own getters. Init is called again wherever a test changes which lights are present or
 * the global character lighting.
 */
#include "Engine/Map/Environment/EnvLight.h"

#include "Engine/Gr/GrLight.h"
#include "Engine/Map/Environment/EnvTestSupport.h"
#include "Engine/Map/Environment/Environment.h"
#include "Engine/Map/FileTable.h"
#include "Services/Panel/PnForm.h"
#include "Services/Panel/PnFormTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace NMap;
using namespace NMap::IEnv;

namespace {

// A light that computes nothing and writes what it is given through pointers into the fixture, so
// the tests can read the values without reaching into the light object.
class CRecordingSh final : public IGrLightSh {
public:
    struct Add {
        Vec3 direction;
        Vec3 color;
        float intensity;
    };
    // There is no real count: AddRef does nothing and the first Release destroys the object, so
    // exactly one owner may release it.
    void Release() override { delete this; }
    void AddRef() override {}
    uint32_t GetRefCount() const override { return 1; }
    void AddDirectional(const Vec3& d, const Vec3& c, float i) override { adds->push_back({d, c, i}); }
    // The direction is dropped and only the last intensity kept. Light 0's fill arrives here and
    // not in AddDirectional, so it does not add to the size of adds.
    void AddDominant(const Vec3&, float i) override { *dominant = i; }
    void SetExtra(float value) override { *extra = value; }
    void SetShMode(uint32_t) override {}
    void Evaluate(Vec3* color, const Vec3&) const override { *color = Vec3{0, 0, 0}; }
    float GetIntensity(uint32_t) const override { return 0; }
    void SetLightFlags(uint32_t) override {}
    void SetScene(CIGrScene*) override {}
    // Empties the list, so its size counts the lights added since the last Clear. The dominant and
    // extra values are left alone and carry over from one frame to the next.
    void Clear() override {
        adds->clear();
        ++*clears;
    }

    // Not owned and without initial values: all four pointers must be set before the light is
    // handed to CEnvLight.
    std::vector<Add>* adds;
    float* dominant;
    float* extra;
    int* clears;
};

class EnvLightTest : public testing::Test {
protected:
    // The recorder is complete before UseLight, which takes over the reference from new, so the
    // fixture never releases it. Init comes last, once the global environment has its flags and
    // the light is in place.
    void SetUp() override {
        MapFileTableAcquire();
        m_global.SetFlags(0xFFFFFFFFu);
        CRecordingSh* sh = new CRecordingSh();
        sh->adds = &m_adds;
        sh->dominant = &m_dominant;
        sh->extra = &m_extra;
        sh->clears = &m_clears;
        m_light.UseLight(sh);
        m_light.Init(m_global, 1);
    }
    void TearDown() override { MapFileTableRelease(); }

    // Writes the same record to every lighting group, so the group a frame picks for its time or
    // for water makes no difference to the result.
    void SetLighting(const MapEnvLighting& l) {
        for (uint32_t g = 0; g < MAP_ENV_GROUP_TYPES; ++g)
            m_global.SetLighting(g, l);
    }
    // One frame with at most one environment, whose id also serves as the zone id. Without an
    // environment no zone is active and the weight is unused. The camera height changes sign with
    // inWater so that the two agree. Frames with two zones are spelled out in the tests.
    void Frame(float time = 1, bool inWater = false, const CIEnvironment* env = nullptr, float weight = 0) {
        m_light.Reset(time);
        if (env)
            m_light.AccumulateEnvironment(m_global, *env, weight, inWater ? 10.0f : -10.0f, time, env->GetId());
        m_light.Apply(m_global, inWater, time);
    }

    // Declared ahead of the global environment and the light, so it is constructed before them and
    // destroyed after them.
    EnvTest::CRecordingDevice m_device;
    CEnvGlobal m_global;
    CEnvLight m_light;
    std::vector<CRecordingSh::Add> m_adds;
    // The -1 marks a value never sent: a test that still finds it knows that AddDominant was not
    // called.
    float m_dominant = -1;
    float m_extra = -1;
    int m_clears = 0;
};

// The step lies between 49 and 50 degrees of light 0: 49 gives 0.5, 0.65, 1 and 50 gives 0.62,
// 0.76, 1. The fourth component of the constant is 0.
TEST_F(EnvLightTest, TheColourBalancePresetFollowsTheSunsElevation) {
    MapEnvLighting l;
    MapEnvLightingDefault(&l);
    l.elevations[0] = 49;
    SetLighting(l);
    Frame();
    EXPECT_FLOAT_NEAR(m_device.constants[ENV_COLOR_BALANCE_HASH], (std::vector<float>{0.5f, 0.65f, 1, 0}));
    l.elevations[0] = 50;
    SetLighting(l);
    Frame();
    EXPECT_FLOAT_NEAR(m_device.constants[ENV_COLOR_BALANCE_HASH], (std::vector<float>{0.62f, 0.76f, 1, 0}));
    // A balance set by hand stays whatever the sun does.
    m_light.SetColorBalance(0.1f, 0.2f, 0.3f);
    // An elevation of 10 would select the 0.5, 0.65, 1 preset, so the check fails if a preset
    // replaces the triple set by hand.
    l.elevations[0] = 10;
    SetLighting(l);
    Frame();
    EXPECT_FLOAT_NEAR(m_device.constants[ENV_COLOR_BALANCE_HASH], (std::vector<float>{0.1f, 0.2f, 0.3f, 0}));
}

TEST_F(EnvLightTest, PlainLightsGoInWithoutFillsAndTheSunComesFromLightZero) {
    MapEnvLighting l;
    MapEnvLightingDefault(&l);
    l.present[3] = 0;
    l.shadowInfluence = 0.4f;
    SetLighting(l);
    // The present flags come from the global day lighting taken at Init;
    // blending leaves them.
    m_light.Init(m_global, 1);
    Frame();
    // Eight lights less light 3 leaves seven. With character lighting on, lights 1 to 7 would each
    // add a fill as well.
    ASSERT_EQ(m_adds.size(), 7u);
    EXPECT_FLOAT_NEAR(m_adds[0].intensity, 1.3f);
    float d[3];
    // The default record has light 0 at azimuth 0 and elevation 45. The vector points towards the
    // light, while the light is added with the opposite sign.
    MapEnvLightDirection(0, 45, d);
    EXPECT_FLOAT_NEAR(m_adds[0].direction.x, -d[0]);
    EXPECT_FLOAT_NEAR(m_adds[0].direction.z, -d[2]);
    EXPECT_FLOAT_NEAR(m_dominant, -1);  // no sun fill without character lighting
    EXPECT_FLOAT_NEAR(m_extra, 0.4f);
    Vec3 color, direction;
    m_light.GetSun(&color, &direction);
    // The sun's colour already contains the intensity: 192 / 255 * 1.3 is about 0.979.
    EXPECT_FLOAT_NEAR(color.x, 192 / 255.0f * 1.3f);
    EXPECT_FLOAT_NEAR(direction.z, d[2]);
    // Light 0 absent: the sun stays as it was.
    l.present[0] = 0;
    // The new elevation would change direction.z if the absent light were still read.
    l.elevations[0] = -30;
    SetLighting(l);
    m_light.Init(m_global, 1);
    Frame();
    m_light.GetSun(&color, &direction);
    EXPECT_FLOAT_NEAR(direction.z, d[2]);
}

TEST_F(EnvLightTest, CharacterLightingScalesFillsAndDesaturates) {
    MapEnvLighting l;
    MapEnvLightingDefault(&l);
    for (uint32_t i = 1; i < MAP_ENV_LIGHTS; ++i)
        l.present[i] = 0;
    l.present[1] = 1;
    SetLighting(l);
    // In order: enabled, saturation, the sun's scale, the sun's fill, the scale of the other
    // lights and their fill. Both halves of the day get the record, so the time of the frame does
    // not matter.
    const MapEnvLightingChar lc{1, 0, 2, 0.5f, 3, 0.25f};
    m_global.SetLightingChar(0, lc);
    m_global.SetLightingChar(1, lc);
    m_light.Init(m_global, 1);
    Frame();
    ASSERT_EQ(m_adds.size(), 3u);  // light 0, light 1, light 1's fill
    EXPECT_FLOAT_NEAR(m_adds[0].intensity, 1.3f * 2);
    // Scale and fill each multiply the light's own intensity of 0.3 and not one another: 0.3 * 3 =
    // 0.9 for the light, 0.3 * 0.25 = 0.075 for its fill.
    EXPECT_FLOAT_NEAR(m_adds[1].intensity, 0.3f * 3);
    EXPECT_FLOAT_NEAR(m_adds[2].intensity, 0.3f * 0.25f);
    // Saturation 0: grey.
    EXPECT_FLOAT_NEAR(m_adds[0].color.x, m_adds[0].color.z);
    // The sun's fill goes out as given, not multiplied by the sun's intensity of 1.3.
    EXPECT_FLOAT_NEAR(m_dominant, 0.5f);
}

// Saturation moves each channel from the luminance grey (0.2125 r +
// 0.7154 g + 0.0721 b) towards the colour.
TEST_F(EnvLightTest, SaturationBlendsEachLightWithItsLuminanceGrey) {
    MapEnvLighting l;
    MapEnvLightingDefault(&l);
    // Pure red, green and blue make the grey of each light equal to a single luminance weight.
    const float colors[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const float grey[3] = {0.2125f, 0.7154f, 0.0721f};
    for (uint32_t i = 0; i < MAP_ENV_LIGHTS; ++i)
        l.present[i] = i < 3;
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t c = 0; c < 3; ++c)
            l.colors[i][c] = colors[i][c];
    SetLighting(l);
    const MapEnvLightingChar lc{1, 0.5f, 1, 0, 1, 0};
    m_global.SetLightingChar(0, lc);
    m_global.SetLightingChar(1, lc);
    m_light.Init(m_global, 1);
    Frame();
    ASSERT_EQ(m_adds.size(), 5u);  // light 0, then lights 1 and 2 each with its fill
    // Where each light itself sits in the list; entries 2 and 4 are the fills of lights 1 and 2.
    const uint32_t add[3] = {0, 1, 3};
    for (uint32_t i = 0; i < 3; ++i) {
        const Vec3& got = m_adds[add[i]].color;
        // For the red light the grey is 0.2125, so red becomes 0.2125 + 0.7875 * 0.5 = 0.60625 and
        // the other two channels 0.10625.
        const float want[3] = {grey[i] + (colors[i][0] - grey[i]) * 0.5f, grey[i] + (colors[i][1] - grey[i]) * 0.5f,
                               grey[i] + (colors[i][2] - grey[i]) * 0.5f};
        EXPECT_NEAR(got.x, want[0], 1e-5f) << i;
        EXPECT_NEAR(got.y, want[1], 1e-5f) << i;
        EXPECT_NEAR(got.z, want[2], 1e-5f) << i;
    }
}

// The character lighting of an environment is its day or night entry, or
// the zone's override; without either the defaults fill in.
TEST_F(EnvLightTest, EachEnvironmentGivesItsDayOrNightCharacterLightingOrItsZonesOverride) {
    MapEnvLighting l;
    MapEnvLightingDefault(&l);
    SetLighting(l);
    // Every record has its own sun scale, so the number found tells its source: 7 and 8 are the
    // global day and night, 2 and 3 those of the shape.
    m_global.SetLightingChar(0, MapEnvLightingChar{1, 1, 7, 0, 1, 0});
    m_global.SetLightingChar(1, MapEnvLightingChar{1, 1, 8, 0, 1, 0});
    m_light.Init(m_global, 1);
    CEnvShape env;
    env.Attach(5, nullptr);
    // The flag makes the shape's own records count. The plain shape has no flags, so its frames
    // show the global values.
    env.SetFlags(MAP_ENV_DATA_LIGHTING_CHAR);
    env.SetLightingChar(0, MapEnvLightingChar{1, 1, 2, 0, 1, 0});
    env.SetLightingChar(1, MapEnvLightingChar{1, 1, 3, 0, 1, 0});
    CEnvShape plain;
    plain.Attach(6, nullptr);
    plain.SetFlags(0);
    struct Case {
        const CIEnvironment* env;
        float time;
        float sunScale;
    } cases[] = {{&env, 1, 2}, {&env, 0, 3}, {&plain, 1, 7}, {&plain, 0, 8}};
    // Time 1 reads entry 0, the day, and time 0 reads entry 1, the night.
    for (const Case& k : cases) {
        Frame(k.time, false, k.env, 1);
        EXPECT_FLOAT_NEAR(m_light.ResolvedChar().sunScale, k.sunScale);
    }
    // Stored as a night record, and the night frame now gives 5 where the global record gave 8.
    m_light.SetOverride(6, false, MapEnvLightingChar{1, 1, 5, 0, 1, 0});
    Frame(0, false, &plain, 1);
    EXPECT_FLOAT_NEAR(m_light.ResolvedChar().sunScale, 5);
    Frame(1, false, &plain, 1);  // a new zone takes the record for both halves
    EXPECT_FLOAT_NEAR(m_light.ResolvedChar().sunScale, 5);
}

// The panel's record is reloaded only when the frame's zones or time
// change: from the one zone's override, else from the default of the half
// of the day.
TEST_F(EnvLightTest, ThePanelsRecordReloadsWhenTheZonesOrTheTimeChange) {
    CEnvShape a, b;
    a.Attach(5, nullptr);
    b.Attach(6, nullptr);
    Frame(1, false, &a, 1);
    EXPECT_FLOAT_NEAR(m_light.Edited().sunScale, 1);
    // Storing an override does not touch the edited record by itself; the next frame has the same
    // zone and time, so it still shows the default scale of 1.
    m_light.SetOverride(5, true, MapEnvLightingChar{1, 1, 4, 0, 1, 0});
    Frame(1, false, &a, 1);  // nothing changed
    EXPECT_FLOAT_NEAR(m_light.Edited().sunScale, 1);
    Frame(0.9f, false, &a, 1);  // the time changed
    EXPECT_FLOAT_NEAR(m_light.Edited().sunScale, 4);
    Frame(0.9f, false, &b, 1);  // another zone, no override
    EXPECT_FLOAT_NEAR(m_light.Edited().sunScale, 1);
    Frame(0.9f, false, &a, 1);
    EXPECT_FLOAT_NEAR(m_light.Edited().sunScale, 4);
    // Written out because Frame takes only one environment. The weights of 0.5 add up to 1, and
    // the override of zone 5 is not used while zone 6 is active too.
    m_light.Reset(0.9f);  // two zones: the default
    m_light.AccumulateEnvironment(m_global, a, 0.5f, -10, 0.9f, 5);
    m_light.AccumulateEnvironment(m_global, b, 0.5f, -10, 0.9f, 6);
    m_light.Apply(m_global, false, 0.9f);
    EXPECT_FLOAT_NEAR(m_light.Edited().sunScale, 1);
}

// Each light shines along minus its direction; the fill of lights 1 to 7
// along it.
TEST_F(EnvLightTest, LightsAndTheirFillsPointAlongTheirAzimuthAndElevation) {
    MapEnvLighting l;
    MapEnvLightingDefault(&l);
    for (uint32_t i = 0; i < MAP_ENV_LIGHTS; ++i)
        l.present[i] = i < 2;
    l.azimuths[0] = 30, l.elevations[0] = 20;
    l.azimuths[1] = 120, l.elevations[1] = -40;
    const float sun[3] = {0.2f, 0.4f, 0.6f}, other[3] = {0.9f, 0.8f, 0.7f};
    for (uint32_t c = 0; c < 3; ++c)
        l.colors[0][c] = sun[c], l.colors[1][c] = other[c];
    l.intensities[0] = 2;
    SetLighting(l);
    // Full saturation and scales of 1 leave colours and intensities as set, and the fill of 0.5
    // makes light 1 add its second entry.
    const MapEnvLightingChar lc{1, 1, 1, 0, 1, 0.5f};
    m_global.SetLightingChar(0, lc);
    m_global.SetLightingChar(1, lc);
    m_light.Init(m_global, 1);
    Frame();
    ASSERT_EQ(m_adds.size(), 3u);
    float d0[3], d1[3];
    MapEnvLightDirection(30, 20, d0);
    MapEnvLightDirection(120, -40, d1);
    // Entry 0 is light 0, entry 1 is light 1 and entry 2 is light 1's fill, the only one with a
    // positive sign.
    const struct {
        uint32_t add;
        const float* d;
        float sign;
    } rows[] = {{0, d0, -1}, {1, d1, -1}, {2, d1, 1}};
    for (const auto& r : rows) {
        EXPECT_NEAR(m_adds[r.add].direction.x, r.sign * r.d[0], 1e-5f) << r.add;
        EXPECT_NEAR(m_adds[r.add].direction.y, r.sign * r.d[1], 1e-5f) << r.add;
        EXPECT_NEAR(m_adds[r.add].direction.z, r.sign * r.d[2], 1e-5f) << r.add;
    }
    Vec3 color, direction;
    m_light.GetSun(&color, &direction);
    for (uint32_t c = 0; c < 3; ++c) {
        // Walks x, y and z as an array, which relies on Vec3 holding them one after another. The
        // sun's direction points towards the light, opposite to entry 0 above.
        EXPECT_NEAR((&direction.x)[c], d0[c], 1e-5f) << c;
        EXPECT_NEAR((&color.x)[c], sun[c] * 2, 1e-5f) << c;
    }
}

TEST_F(EnvLightTest, UnderWaterAtNightTheModifierScalesEveryIntensity) {
    MapEnvLighting l;
    MapEnvLightingDefault(&l);
    SetLighting(l);
    // 128 of 255 is a factor of about 0.502, so 0.3 becomes about 0.151. The second frame, at the
    // same time but out of the water, must return to 0.3, so the factor may not carry over.
    m_global.SetNightMod(NIGHT_WATER_MOD_LIGHTING_DATA, 128);
    Frame(0, true);
    EXPECT_FLOAT_NEAR(m_light.Resolved().intensities[1], 0.3f * 128 / 255.0f);
    Frame(0, false);
    EXPECT_FLOAT_NEAR(m_light.Resolved().intensities[1], 0.3f);
}

TEST_F(EnvLightTest, StatusTellsWhetherAZoneOverrideCanApply) {
    CEnvShape a, b;
    a.Attach(5, nullptr);
    b.Attach(6, nullptr);
    Frame();
    EXPECT_STREQ(m_light.Status(), "Disabled (no active zone, can't enable)");
    m_light.Reset(1);
    m_light.AccumulateEnvironment(m_global, a, 0.5f, -10, 1, 5);
    m_light.AccumulateEnvironment(m_global, b, 0.5f, -10, 1, 6);
    m_light.Apply(m_global, false, 1);
    EXPECT_STREQ(m_light.Status(), "Disabled (multiple zones active, can't enable)");
    Frame(1, false, &a, 1);
    EXPECT_STREQ(m_light.Status(), "Disabled (drag sliders to enable zone override)");
    // Neither the zone nor the global environment sets character lighting in this test, so an
    // enabled record with a scale of 4 can only come from the override.
    const MapEnvLightingChar over{1, 0.5f, 4, 0, 1, 0};
    m_light.SetOverride(5, true, over);
    Frame(1, false, &a, 1);
    EXPECT_STREQ(m_light.Status(), "Enabled");
    // The override stands in for the zone's own character lighting.
    EXPECT_EQ(m_light.ResolvedChar().enabled, 1u);
    EXPECT_FLOAT_NEAR(m_light.ResolvedChar().sunScale, 4);
    ASSERT_TRUE(m_light.GetOverride(5, false));
    EXPECT_FLOAT_NEAR(m_light.GetOverride(5, false)->sunScale, 4);
}

// The character-lighting panel: made once, its texts redrawn only when they
// change, and a dragged slider sends the colour balance at once and stores
// the edited record for the one zone of the frame (or as the default and
// zone 0's override when there is not exactly one).
TEST_F(EnvLightTest, TheToolPanelShowsTheStatusAndStoresOverridesFromItsSliders) {
    CEnvShape a, b;
    a.Attach(5, nullptr);
    b.Attach(6, nullptr);
    m_light.OpenToolPanel();
    NPanelForm::CPanelForm* form = m_light.ToolPanel();
    ASSERT_NE(form, nullptr);
    m_light.OpenToolPanel();
    EXPECT_EQ(m_light.ToolPanel(), form);
    CRefObject* panel = form->GetPanel();
    // The number at the end of a name runs through all controls of the panel in order, so a
    // control added in the middle renames those after it.
    EXPECT_EQ(PnFormTest::Names(panel),
              (std::vector<std::string>{"_col_0", "Curves_lbl_1", "A_sld_2", "B_sld_3", "C_sld_4",
                                        "charLighting_lbl_5", "charLighting_edt_6", "charLighting_lbl_7",
                                        "charLighting_edt_8", "charLighting_lbl_9", "charLighting_edt_10",
                                        "charLighting_lbl_11", "charLighting_edt_12"}));
    const std::vector<NPanel::CControl*> texts = PnFormTest::FindAll(panel, u"charLighting", "edt");
    ASSERT_EQ(texts.size(), 4u);
    const auto shown = [&](uint32_t line) {
        const wchar* text = static_cast<NPanel::IEdit::CEdit*>(texts[line])->GetText();
        return std::u16string(text);
    };

    Frame(1, false, &a, 1);
    m_light.RefreshPanel(0.5f, false);
    EXPECT_EQ(shown(0), u"0.500000");
    EXPECT_EQ(shown(3), u"Disabled (drag sliders to enable zone override)");
    // The status is for reading only.
    EXPECT_FALSE(PnFormTest::Type(texts[3], u"Enabled"));

    // A slider dragged past its range stops at 1; the constant goes out at
    // once and the zone gets the override when the slider is let go.
    EXPECT_FLOAT_NEAR(PnFormTest::Drag(PnFormTest::Find(panel, u"A", "sld"), 2, 0, 1), 1);
    EXPECT_FLOAT_NEAR(m_light.ColorBalance()[0], 1);
    EXPECT_FLOAT_NEAR(m_device.constants[ENV_COLOR_BALANCE_HASH], (std::vector<float>{1, 0.65f, 1, 0}));
    // Exactly one zone was active in the last frame, so letting the slider go stores the record
    // for zone 5.
    ASSERT_NE(m_light.GetOverride(5, true), nullptr);
    EXPECT_EQ(shown(3), u"Enabled");
    // A triple set in the panel is no preset: the sun does not move it.
    Frame(1, false, &a, 1);
    EXPECT_FLOAT_NEAR(m_light.ColorBalance()[0], 1);

    // Two zones: the record is stored as zone 0's override.
    m_light.Reset(1);
    m_light.AccumulateEnvironment(m_global, a, 0.5f, -10, 1, 5);
    m_light.AccumulateEnvironment(m_global, b, 0.5f, -10, 1, 6);
    m_light.Apply(m_global, false, 1);
    // Checked first, so that the record found after typing is known to come from that change.
    EXPECT_EQ(m_light.GetOverride(0, true), nullptr);
    ASSERT_TRUE(PnFormTest::Type(PnFormTest::Find(panel, u"B", "sld"), u"0.25"));
    EXPECT_FLOAT_NEAR(m_light.ColorBalance()[1], 0.25f);
    EXPECT_NE(m_light.GetOverride(0, true), nullptr);
    // Neither active zone takes the record. Zone 6 is the one to check, as zone 5 already has an
    // override from the drag.
    EXPECT_EQ(m_light.GetOverride(6, true), nullptr);
}

TEST_F(EnvLightTest, DisablingClearsTheLightAndEnablingPushesAgain) {
    MapEnvLighting l;
    MapEnvLightingDefault(&l);
    SetLighting(l);
    Frame();
    // Earlier calls may have cleared the light too, so only the difference counts.
    const int clears = m_clears;
    m_light.SetEnabled(false);
    EXPECT_EQ(m_clears, clears + 1);
    EXPECT_TRUE(m_adds.empty());
    Frame();
    EXPECT_TRUE(m_adds.empty());
    m_light.SetEnabled(true);
    // Enabling sends the lights at once, without another frame: the eight default lights, and no
    // fills as character lighting is off.
    EXPECT_EQ(m_adds.size(), 8u);
}

}  // namespace
