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

class CRecordingSh final : public IGrLightSh {
public:
    struct Add {
        Vec3 direction;
        Vec3 color;
        float intensity;
    };
    void Release() override { delete this; }
    void AddRef() override {}
    uint32_t GetRefCount() const override { return 1; }
    void AddDirectional(const Vec3& d, const Vec3& c, float i) override { adds->push_back({d, c, i}); }
    void AddDominant(const Vec3&, float i) override { *dominant = i; }
    void SetExtra(float value) override { *extra = value; }
    void SetShMode(uint32_t) override {}
    void Evaluate(Vec3* color, const Vec3&) const override { *color = Vec3{0, 0, 0}; }
    float GetIntensity(uint32_t) const override { return 0; }
    void SetLightFlags(uint32_t) override {}
    void SetScene(CIGrScene*) override {}
    void Clear() override {
        adds->clear();
        ++*clears;
    }

    std::vector<Add>* adds;
    float* dominant;
    float* extra;
    int* clears;
};

class EnvLightTest : public testing::Test {
protected:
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

    void SetLighting(const MapEnvLighting& l) {
        for (uint32_t g = 0; g < MAP_ENV_GROUP_TYPES; ++g)
            m_global.SetLighting(g, l);
    }
    void Frame(float time = 1, bool inWater = false, const CIEnvironment* env = nullptr, float weight = 0) {
        m_light.Reset(time);
        if (env)
            m_light.AccumulateEnvironment(m_global, *env, weight, inWater ? 10.0f : -10.0f, time, env->GetId());
        m_light.Apply(m_global, inWater, time);
    }

    EnvTest::CRecordingDevice m_device;
    CEnvGlobal m_global;
    CEnvLight m_light;
    std::vector<CRecordingSh::Add> m_adds;
    float m_dominant = -1;
    float m_extra = -1;
    int m_clears = 0;
};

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
    ASSERT_EQ(m_adds.size(), 7u);
    EXPECT_FLOAT_NEAR(m_adds[0].intensity, 1.3f);
    float d[3];
    MapEnvLightDirection(0, 45, d);
    EXPECT_FLOAT_NEAR(m_adds[0].direction.x, -d[0]);
    EXPECT_FLOAT_NEAR(m_adds[0].direction.z, -d[2]);
    EXPECT_FLOAT_NEAR(m_dominant, -1);  // no sun fill without character lighting
    EXPECT_FLOAT_NEAR(m_extra, 0.4f);
    Vec3 color, direction;
    m_light.GetSun(&color, &direction);
    EXPECT_FLOAT_NEAR(color.x, 192 / 255.0f * 1.3f);
    EXPECT_FLOAT_NEAR(direction.z, d[2]);
    // Light 0 absent: the sun stays as it was.
    l.present[0] = 0;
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
    const MapEnvLightingChar lc{1, 0, 2, 0.5f, 3, 0.25f};
    m_global.SetLightingChar(0, lc);
    m_global.SetLightingChar(1, lc);
    m_light.Init(m_global, 1);
    Frame();
    ASSERT_EQ(m_adds.size(), 3u);  // light 0, light 1, light 1's fill
    EXPECT_FLOAT_NEAR(m_adds[0].intensity, 1.3f * 2);
    EXPECT_FLOAT_NEAR(m_adds[1].intensity, 0.3f * 3);
    EXPECT_FLOAT_NEAR(m_adds[2].intensity, 0.3f * 0.25f);
    // Saturation 0: grey.
    EXPECT_FLOAT_NEAR(m_adds[0].color.x, m_adds[0].color.z);
    EXPECT_FLOAT_NEAR(m_dominant, 0.5f);
}

TEST_F(EnvLightTest, UnderWaterAtNightTheModifierScalesEveryIntensity) {
    MapEnvLighting l;
    MapEnvLightingDefault(&l);
    SetLighting(l);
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
    EXPECT_EQ(m_light.GetOverride(0, true), nullptr);
    ASSERT_TRUE(PnFormTest::Type(PnFormTest::Find(panel, u"B", "sld"), u"0.25"));
    EXPECT_FLOAT_NEAR(m_light.ColorBalance()[1], 0.25f);
    EXPECT_NE(m_light.GetOverride(0, true), nullptr);
    EXPECT_EQ(m_light.GetOverride(6, true), nullptr);
}

TEST_F(EnvLightTest, DisablingClearsTheLightAndEnablingPushesAgain) {
    MapEnvLighting l;
    MapEnvLightingDefault(&l);
    SetLighting(l);
    Frame();
    const int clears = m_clears;
    m_light.SetEnabled(false);
    EXPECT_EQ(m_clears, clears + 1);
    EXPECT_TRUE(m_adds.empty());
    Frame();
    EXPECT_TRUE(m_adds.empty());
    m_light.SetEnabled(true);
    EXPECT_EQ(m_adds.size(), 8u);
}

}  // namespace
