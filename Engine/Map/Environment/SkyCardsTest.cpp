/*
 * Checks the sky cards at two levels. The choice of material and the quad are plain functions and
 * are called directly. The drawing tests run whole frames through an environment context on a test
 * device, then read back the models' textures, constants and transforms. A fake post-processing
 * stands in for the real one, answering from static switches and logging each sun position it is
 * given. The fixture resets those switches and the log before each test, since they outlive it.
 */
#include "Engine/Map/Environment/SkyCards.h"

#include "Core/Basics/Math.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/EnvDrawTestSupport.h"
#include "Engine/Map/Environment/EnvMaterials.h"
#include "Engine/Map/Environment/EnvTestSupport.h"
#include "Engine/Map/FileTable.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace NMap;
using namespace NMap::IEnv;

namespace {

// Attributes not set here stay zero, density and latitude among them. The four rectangle values
// differ, so a mixed-up index in SkyCardQuad shows; day and night share the same rectangle.
MapEnvSkyCard Card(const wchar* day, const wchar* night, uint32_t flags = 0) {
    MapEnvSkyCard card{};
    card.day.texture = day;
    card.night.texture = night;
    for (MapEnvSkyCardAttributes* a : {&card.day, &card.night}) {
        a->scale[0] = a->scale[1] = 1;
        a->textureUV[0] = 0.25f;
        a->textureUV[1] = 0.75f;
        a->textureUV[2] = 0;
        a->textureUV[3] = 0.5f;
    }
    card.flags = flags;
    return card;
}

TEST(SkyCards, TheMaterialAndTexturesFollowTheTimeOfDayAndTheNamesPresent) {
    using T = ESkyCardTexture;
    constexpr EEnvMaterial DAY = EEnvMaterial::SKY_CARD_DAY;
    constexpr EEnvMaterial NIGHT = EEnvMaterial::SKY_CARD_NIGHT;
    constexpr EEnvMaterial FADE = EEnvMaterial::SKY_CARD_FADE;
    struct Case {
        const wchar* day;
        const wchar* night;
        float time;
        EEnvMaterial material;
        std::vector<T> textures;
    };
    const Case cases[] = {
        {u"sun", nullptr, 1, DAY, {T::FILE_DAY}},
        {u"sun", nullptr, 0, NIGHT, {T::TRANSPARENT}},
        {u"sun", nullptr, 0.5f, FADE, {T::FILE_DAY, T::TRANSPARENT}},
        {nullptr, u"moon", 1, DAY, {T::TRANSPARENT}},
        {nullptr, u"moon", 0, NIGHT, {T::FILE_NIGHT}},
        {u"sun", u"moon", 0.25f, FADE, {T::FILE_DAY, T::FILE_NIGHT}},
        {nullptr, nullptr, 1, DAY, {T::INVALID}},
        {nullptr, nullptr, 0, NIGHT, {T::INVALID}},
        {nullptr, u"", 0.5f, FADE, {T::INVALID, T::INVALID}},
    };
    for (const Case& c : cases) {
        const SkyCardChoice choice = SkyCardChoose(Card(c.day, c.night), c.time);
        EXPECT_EQ(choice.material, c.material) << c.time;
        // Fatal on a mismatch, because the loop below indexes the expected textures by the
        // returned count.
        ASSERT_EQ(choice.count, c.textures.size()) << c.time;
        for (uint32_t k = 0; k < choice.count; ++k)
            EXPECT_EQ(choice.textures[k], c.textures[k]) << c.time << " " << k;
    }
    // Chosen only when the time reaches 0 or 1 or enters the span between.
    EXPECT_TRUE(SkyCardChooseAgain(1, -1));
    // Staying at an end keeps the material.
    EXPECT_FALSE(SkyCardChooseAgain(1, 1));
    EXPECT_TRUE(SkyCardChooseAgain(0.5f, 1));
    EXPECT_TRUE(SkyCardChooseAgain(0.5f, 0));
    // Both times lie inside the span, where the same cross-fade serves.
    EXPECT_FALSE(SkyCardChooseAgain(0.5f, 0.25f));
    EXPECT_TRUE(SkyCardChooseAgain(0, 0.5f));
    EXPECT_FALSE(SkyCardChooseAgain(0, 0));
}

// The names may be null, as the quad reads only the texture rectangles.
TEST(SkyCards, TheQuadLiesAtTheFarDistanceWithItsRectangle) {
    SkyCardVertex quad[4];
    SkyCardQuad(Card(nullptr, nullptr), 3000, quad);
    for (const SkyCardVertex& v : quad) {
        const float d = std::sqrt(v.position[0] * v.position[0] + v.position[1] * v.position[1] +
                                  v.position[2] * v.position[2]);
        // This holds for each corner; the middle of the flat quad lies nearer than 3000.
        EXPECT_NEAR(d, 3000, 0.01f);
    }
    EXPECT_GT(quad[0].position[1], 0);
    EXPECT_LT(quad[0].position[2], 0);
    // (x, 1 - z), (x, 1 - w), (y, 1 - z), (y, 1 - w).
    EXPECT_EQ(quad[0].day[0], MathFloatToHalf(0.25f));
    // The third rectangle value is 0 and v is flipped, hence 1; the fourth is 0.5 and stays 0.5.
    EXPECT_EQ(quad[0].day[1], MathFloatToHalf(1));
    EXPECT_EQ(quad[1].day[1], MathFloatToHalf(0.5f));
    EXPECT_EQ(quad[3].night[0], MathFloatToHalf(0.75f));
    EXPECT_EQ(quad[3].night[1], MathFloatToHalf(0.5f));
}

// The post-processing as the cards see it.
struct FakePost {
    // The hooks are plain function pointers and cannot capture, so the fake's state has to be
    // static.
    static inline bool sunShafts = false;
    static inline bool sunObject = false;
    static inline std::vector<std::array<float, 2>> positions;
    static constexpr SkyCardPostProc POST = {
        [](uint32_t flags) { return flags == 0x200 && sunShafts; },
        [](const float p[2]) { positions.push_back({p[0], p[1]}); },
        [] { return sunObject; },
    };
};

class SkyCardsDrawTest : public testing::Test {
protected:
    void SetUp() override {
        FakePost::sunShafts = FakePost::sunObject = false;
        FakePost::positions.clear();
        // Installed before the first frame, so that the log holds every position the cards send.
        SkyCardsSetPostProc(&FakePost::POST);
        MapFileTableAcquire();
        GrTransResetForTest();
        GrTransPerspective(GR_TRANSFORM_PROJECTION, {-100, -100, 100, 100}, 0.1f, 100);
        m_context = new CEnvContext(nullptr, 3000, true, 0);
        m_context->InitAppliers();
        m_context->SetServices(EnvGrServices());
        MapEnvSky sky;
        MapEnvSkyDefault(&sky);
        // The falloffs differ so that their blend can be seen; the densities and light intensities
        // are equal, which keeps the time of day out of those factors.
        sky.dayHazeFalloff = 10;
        sky.nightHazeFalloff = 2;
        sky.dayHazeDensity = sky.nightHazeDensity = 0.5f;
        sky.dayLightIntensity = sky.nightLightIntensity = 2;
        m_context->Global()->SetSky(sky);
        // A sun with only a day texture, straight ahead of the view (z)
        // by night and behind it by day; a plain card keyed by flag 1.
        MapEnvSkyCard cards[2] = {Card(u"Sky/sun.dds", nullptr, SKY_CARD_SUN), Card(nullptr, nullptr, SKY_CARD_KEYED)};
        // Build turns these into a quarter turn either way. The sine is -1 by night, so Update
        // puts the sun 50000 along +z from the focus, and by day 50000 along -z.
        cards[0].night.latitude = -1;
        cards[0].day.latitude = 1;
        // With a density of zero Update would never place the sun.
        cards[0].day.density = cards[0].night.density = 1;
        cards[1].day.hazeDensity = 0.4f;
        cards[1].night.hazeDensity = 0.2f;
        // The night density and brightness stay zero, so the blend is simply the day value times
        // the time.
        cards[1].day.density = 0.8f;
        cards[1].day.brightness = 3;
        cards[1].day.azimuth = 1;
        cards[1].night.azimuth = 0.2f;
        m_context->Global()->SetSkyCards(cards, 2);
    }
    void TearDown() override {
        // The hooks are global, so the default is put back for whatever test runs next.
        SkyCardsSetPostProc(nullptr);
        // The context goes before the table reference, because pooled names die with the table.
        delete m_context;
        MapFileTableRelease();
    }
    void Frame(float dt = 0.1f) { m_context->UpdateFrame(dt, {0, 0, -10}, Vec3{1, 0, 0}, {0, 0, 0}, 1000); }
    // Looked up afresh on each call, since the instance exists only while the cards have weight;
    // null once it is gone.
    CEnvSkyCards* Cards() const {
        return dynamic_cast<CEnvSkyCards*>(m_context->Global()->GetInstance(ENV_INSTANCE_SKY_CARDS));
    }

    // The devices are members and so outlive the context, which TearDown deletes.
    CGrTestDevice m_device;
    EnvTest::CRecordingDevice m_envDevice;
    EnvTest::CRecordingPostProc m_postProc;
    CEnvContext* m_context = nullptr;
};

TEST_F(SkyCardsDrawTest, CardsAreBuiltOnTheirEnvironmentsWeightAndFedEachFrame) {
    // Set before the first frame, so the very first choice of material is already the cross-fade.
    m_context->SetTime(0.75f);
    Frame();
    CEnvSkyCards* cards = Cards();
    ASSERT_NE(cards, nullptr);
    ASSERT_EQ(cards->CardCount(), 2u);
    CIGrModel* sun = cards->CardModel(0);
    CIGrModel* plain = cards->CardModel(1);
    ASSERT_TRUE(sun && plain);
    EXPECT_EQ(sun->Sub(0).sortValue, 2u);
    EXPECT_EQ(plain->Sub(0).sortValue, 4u);
    EXPECT_EQ(GrModelGetSubmodelDrawBits(sun, 0) & 0xFF, SKY_CARD_SUN_DRAW_BITS);
    EXPECT_EQ(GrModelGetSubmodelDrawBits(plain, 0) & 0xFF, 0u);
    EXPECT_EQ(EnvTest::ModelShaderKey(plain), (std::pair<uint32_t, uint32_t>{0x1081, 0}));
    EXPECT_FLOAT_NEAR(EnvTest::ModelConstant(plain, GR_CONST_SHADER_PARAM), (std::array<float, 4>{1, 1, 1, 1}));
    // The sun card lacks the keyed flag, so Build never sets this parameter on it.
    EXPECT_FALSE(EnvTest::ModelConstant(sun, GR_CONST_SHADER_PARAM));
    // Between day and night: the cross-fade of the sun's day texture and
    // the transparent one; the plain card without names shows the
    // checkerboard twice.
    CIGrTexture *invalid, *transparent;
    // Taken only to compare pointers. It counts as one more user and is given back below, before
    // the users are counted.
    m_context->AcquireSharedTextures(&invalid, &transparent);
    const std::vector<CIGrTexture*> sunTextures = EnvTest::ModelTextures(sun);
    ASSERT_EQ(sunTextures.size(), 2u);
    // Rules out only the transparent texture, so the check holds whether the file loads or the
    // invalid texture replaces it.
    EXPECT_NE(sunTextures[0], transparent);
    EXPECT_EQ(sunTextures[1], transparent);
    EXPECT_EQ(EnvTest::ModelTextures(plain), (std::vector<CIGrTexture*>{invalid, invalid}));
    m_context->ReleaseSharedTextures();
    // At 0.75 the falloff is half way (1 - sqrt(0.25)).
    const auto haze = EnvTest::ModelConstant(plain, ENV_CONST_SKY_HAZE);
    ASSERT_TRUE(haze);
    // Half way from 2 to 10.
    EXPECT_FLOAT_NEAR((*haze)[1], 6);
    // The card's own part is 0.2 + (0.4 - 0.2) * 0.75 = 0.35, and the sky's density of 0.5 scales
    // it.
    EXPECT_FLOAT_NEAR((*haze)[2], 0.35f * 0.5f);
    EXPECT_FLOAT_NEAR(EnvTest::ModelConstant(plain, ENV_CONST_SKY_CARD), (std::array<float, 4>{0.6f, 2.25f, 0, 0}));
    EXPECT_FLOAT_NEAR((*EnvTest::ModelConstant(plain, ENV_CONST_SKY_SUN_COLOR))[3], 0);
    // The model sits on the eye.
    EXPECT_FLOAT_NEAR(EnvTest::ModelWorld(plain).m[11], -10);
    // The latitude blends in radians.
    EXPECT_FLOAT_NEAR(cards->CardBlend(0).latitude, 0.5f * SKY_CARD_LATITUDE_UNIT);
    // 0.2 + (1 - 0.2) * 0.75 = 0.8.
    EXPECT_FLOAT_NEAR(cards->CardBlend(1).azimuth, 0.8f);

    // The weight gone, the cards go and give the shared textures back (the
    // sky box keeps its own).
    EXPECT_EQ(m_context->SharedTextureUsers(), 2u);
    // Destroys the instance, so the card and model pointers taken above must not be used after
    // this.
    m_context->Global()->SetSkyCardWeight(0);
    EXPECT_EQ(Cards(), nullptr);
    EXPECT_EQ(m_context->SharedTextureUsers(), 1u);
}

TEST_F(SkyCardsDrawTest, TheSunCardPlacesThePostProcessingSunWhenInView) {
    FakePost::sunShafts = true;
    m_context->SetTime(0);
    Frame();
    ASSERT_NE(Cards(), nullptr);
    // By night the sun lies straight along the view: the screen centre,
    // after the reset of the frame.
    EXPECT_NEAR(Cards()->SunPosition()[0], 0.5f, 1e-4f);
    EXPECT_NEAR(Cards()->SunPosition()[1], 0.5f, 1e-4f);
    // One entry for the reset and one for the placement.
    ASSERT_EQ(FakePost::positions.size(), 2u);
    EXPECT_FLOAT_NEAR(FakePost::positions[0], (std::array<float, 2>{-1, -1}));
    EXPECT_NEAR(FakePost::positions[1][0], 0.5f, 1e-4f);
    // By day it is behind the camera: no position.
    m_context->SetTime(1);
    Frame();
    EXPECT_FLOAT_NEAR(Cards()->SunPosition()[0], -1);
    EXPECT_FLOAT_NEAR(Cards()->SunPosition()[1], -1);
    ASSERT_EQ(FakePost::positions.size(), 3u);  // each frame starts from none
    EXPECT_FLOAT_NEAR(FakePost::positions[2], (std::array<float, 2>{-1, -1}));
    // Without the post-processing's flag the sun is not placed.
    FakePost::sunShafts = false;
    // Back to night, where the sun would be in view, so only the missing flag can explain the
    // result.
    m_context->SetTime(0);
    Frame();
    EXPECT_FLOAT_NEAR(Cards()->SunPosition()[0], -1);
    // A sun object of the post-processing hides the sun card, which then
    // places no sun.
    FakePost::sunObject = true;
    // The flag is on again, which leaves the sun object as the only reason for no position.
    FakePost::sunShafts = true;
    Frame();
    EXPECT_FLOAT_NEAR(Cards()->SunPosition()[0], -1);
    EXPECT_FALSE(EnvTest::ModelEnabled(Cards()->CardModel(0)));
    // The plain card has no sun flag and stays shown.
    EXPECT_TRUE(EnvTest::ModelEnabled(Cards()->CardModel(1)));
}

}  // namespace
