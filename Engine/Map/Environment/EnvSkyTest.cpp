/*
 * Checks the sky code at three levels: the plain calculations (fade timing, day and night mixing,
 * box corners, star quads), the reading of star pack files built in memory, and the models that a
 * whole CEnvContext leaves in the test graphics layer. The drawn tests share a fixture that makes
 * the context and gives it one known sky. They name textures or load stars, run frames, then read
 * transforms, materials and shader constants back from the models. A time set before a frame takes
 * effect in that frame, and a fade needs one frame to start before a later one shows its progress.
 */
#include "Engine/Map/Environment/EnvSky.h"

#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/EnvDrawTestSupport.h"
#include "Engine/Map/Environment/EnvMaterials.h"
#include "Engine/Map/Environment/EnvTestSupport.h"
#include "Engine/Map/FileTable.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace NMap;
using namespace NMap::IEnv;

namespace {

// Expands a 16-bit float, as the box vertices store in uv, so that it can be compared with a plain
// float. For example 0x3800 has exponent 14 and mantissa 0, which gives 1.0 * 2^(14-15) = 0.5.
float Half(uint16_t h) {
    // Enough of a decoder for the values the box uses (normal numbers).
    const uint32_t exponent = (h >> 10) & 0x1F;
    // Ten mantissa bits, so a step is 1/1024 of the leading power of two. Near 0.9 that is about
    // 0.0005, which is why the tests compare 0.9 with a tolerance of 1e-3 while 0.5 is exact.
    const uint32_t mantissa = h & 0x3FF;
    if (!exponent)
        return mantissa / 1024.0f / 16384.0f;
    // Exponent 31, used for infinities and NaN, would come out here as an ordinary large number;
    // the box coordinates stay far below it.
    return std::ldexp(1.0f + mantissa / 1024.0f, static_cast<int>(exponent) - 15) * ((h & 0x8000) ? -1.0f : 1.0f);
}

// The first Step only settles the starting value, so it returns 0 and shows a plain mode. The
// change from 1 to 0.5 then starts the fade, with a duration of 2 * 0.5 = 1 second, and the
// starting frame still returns 0.
TEST(EnvSkyTransition, AnFFadeTakesTwiceTheChangeInSeconds) {
    CEnvSkyTransition t;
    EnvSkyShow show;
    EXPECT_FLOAT_NEAR(t.Step(0.1f, 1, 0, &show), 0);
    EXPECT_EQ(show.kind, EnvSkyShow::MODE);
    EXPECT_EQ(show.first, ENV_SKY_DAY);
    EXPECT_FLOAT_NEAR(t.Step(0.1f, 0.5f, 0, &show), 0);
    EXPECT_EQ(t.State(), CEnvSkyTransition::FADING_F);
    EXPECT_FLOAT_NEAR(t.Duration(), 1);
    // Half a second into the one-second fade. The day is the first mode and the night the second,
    // and the value is expected to be 0.75 here, not 0.5.
    EXPECT_FLOAT_NEAR(t.Step(0.5f, 0.5f, 0, &show), 0.75f);
    EXPECT_EQ(show.kind, EnvSkyShow::FADE);
    EXPECT_EQ(show.first, ENV_SKY_DAY);
    EXPECT_EQ(show.second, ENV_SKY_NIGHT);
    // Settling at night ends the fade on mode 1.
    for (int i = 0; i < 4; ++i)
        t.Step(0.5f, 0, 0, &show);
    // Four steps of 0.5 s are 2 s, well past the one-second duration, and the day value is 0, so
    // both conditions for ending are met.
    EXPECT_EQ(t.State(), CEnvSkyTransition::IDLE);
    t.Step(0.1f, 0, 0, &show);
    EXPECT_EQ(show.kind, EnvSkyShow::MODE);
    EXPECT_EQ(show.first, ENV_SKY_NIGHT);
}

// The second argument stays at 1 while the third goes from 0 to 0.5, so the other kind of fade
// runs. The flagged day is the first mode here and the plain day the second, so the value starts
// low (0.25 after half a second).
TEST(EnvSkyTransition, ASkyFlagComingInAtDayFadesFromDayToTheFlaggedDay) {
    CEnvSkyTransition t;
    EnvSkyShow show;
    t.Step(0.1f, 1, 0, &show);
    t.Step(0.1f, 1, 0.5f, &show);
    EXPECT_EQ(t.State(), CEnvSkyTransition::FADING_G);
    const float m = t.Step(0.5f, 1, 0.5f, &show);
    EXPECT_EQ(show.kind, EnvSkyShow::FADE);
    EXPECT_EQ(show.first, ENV_SKY_DAY_FLAGGED);
    EXPECT_EQ(show.second, ENV_SKY_DAY);
    EXPECT_FLOAT_NEAR(m, 0.25f);
    // The flag at full presence: the fade ends and mode 2 stays.
    for (int i = 0; i < 6; ++i)
        t.Step(0.5f, 1, 1, &show);
    // Six steps of 0.5 s outlast the fade, and the flag value has settled at 1.
    EXPECT_EQ(t.State(), CEnvSkyTransition::IDLE);
    EXPECT_EQ(show.kind, EnvSkyShow::MODE);
    EXPECT_EQ(show.first, ENV_SKY_DAY_FLAGGED);
}

// A fade ends once its time is up and its value has settled at 0 or 1.
TEST(EnvSkyTransition, AFadeEndsOnlyWhenItsTimeIsUpAndItsValueHasSettled) {
    // Each row gives three pairs of inputs: one to settle on, one that starts a fade, and one held
    // for the rest of the run. The rows with a value left at 0.5 must still be fading at the end,
    // those that reach 0 or 1 must be idle.
    const struct {
        const char* what;
        float f0, g0;  // settled first
        float f1, g1;  // starts the fade
        float f2, g2;  // held through the frames after
        CEnvSkyTransition::EState state;
    } cases[] = {
        {"day value lingering", 1, 0, 0.5f, 0, 0.5f, 0, CEnvSkyTransition::FADING_F},
        {"day value reaching day", 0, 0, 0.5f, 0, 1, 0, CEnvSkyTransition::IDLE},
        {"sky flag lingering", 1, 0, 1, 0.5f, 1, 0.5f, CEnvSkyTransition::FADING_G},
        {"sky flag gone again", 1, 0, 1, 0.5f, 1, 0, CEnvSkyTransition::IDLE},
    };
    for (const auto& c : cases) {
        // A new transition per row, so that no fade state carries over from the row before.
        CEnvSkyTransition t;
        EnvSkyShow show;
        t.Step(0.1f, c.f0, c.g0, &show);
        t.Step(0.1f, c.f1, c.g1, &show);
        // Eight steps of 0.5 s are 4 s, while a change of 0.5 fades for 1 s. The time is therefore
        // up in all four rows, and only the held value decides the final state.
        for (int i = 0; i < 8; ++i)
            t.Step(0.5f, c.f2, c.g2, &show);
        EXPECT_EQ(t.State(), c.state) << c.what;
    }
}

// At a day value of 0.75 the brightness mixes linearly: 1 + (3 - 1) * 0.75 = 2.5. The haze falloff
// uses an eased weight of 0.5 instead, giving 16 + 16 * 0.5 = 24.
TEST(EnvSky, ValuesMixDayAndNightWithAnEasedFalloff) {
    MapEnvSky sky;
    MapEnvSkyDefault(&sky);
    sky.dayBrightness = 3;
    sky.nightBrightness = 1;
    sky.dayHazeFalloff = 32;
    sky.nightHazeFalloff = 16;
    const EnvSkyValues half = EnvSkyValuesAt(sky, 0.75f);
    EXPECT_FLOAT_NEAR(half.brightness, 2.5f);
    EXPECT_FLOAT_NEAR(half.hazeFalloff, 16 + 16 * 0.5f);
    EXPECT_FLOAT_NEAR(half.starDensity, 0.25f);
}

// Negative z is up: the top face (4) lies at z = -100. Without the detail flag a side face stops
// at z = 0 with its texture coordinate at 0.5; with it the face goes on down to z = 100 and the
// coordinate to 0.9.
TEST(EnvSky, BoxFacesCoverTheirSidesAndMeetTheHorizon) {
    EnvSkyVertex v[4];
    EnvSkyboxFace(0, 100, false, v);
    EXPECT_FLOAT_NEAR(v[0].position.y, 100);
    EXPECT_FLOAT_NEAR(v[1].position.z, 0);  // the horizon without the detail flag
    EXPECT_FLOAT_NEAR(Half(v[1].uv[1]), 0.5f);
    EXPECT_NEAR(Half(v[0].uv[0]), 0.9f, 1e-3f);
    EnvSkyboxFace(1, 100, true, v);
    EXPECT_FLOAT_NEAR(v[1].position.z, 100);
    EXPECT_NEAR(Half(v[1].uv[1]), 0.9f, 1e-3f);
    EnvSkyboxFace(4, 100, true, v);
    for (const EnvSkyVertex& c : v)
        EXPECT_FLOAT_NEAR(c.position.z, -100);
    // There are five faces, 0 to 4. A death test runs the call in a child process, so the expected
    // abort does not end the test run.
    EXPECT_DEATH(EnvSkyboxFace(5, 100, true, v), "Invalid skybox face");
}

// Two stars give 2 * 4 vertices and 2 * 6 indices. The second star's indices start at 6 and refer
// to vertices 4 to 7.
TEST(EnvStars, QuadsSitOnTheSphereAndShareTheirColours) {
    const EnvStarRecord stars[2] = {{0, 0, 0, 0, 0, 0}, {1.0f, 0.5f, 0.1f, 0.2f, 0.3f, 0.35f}};
    EnvStarGeometry geometry;
    EnvStarsBuild(0.001f, stars, 2, 500, &geometry);
    ASSERT_EQ(geometry.vertices.Count(), 8u);
    ASSERT_EQ(geometry.indices.Count(), 12u);
    EXPECT_EQ(geometry.indices[6], 4);
    EXPECT_EQ(geometry.indices[11], 7);
    // A star of no size: its corners on the x axis at the radius, alpha
    // factor 1.
    EXPECT_FLOAT_NEAR(geometry.vertices[0].position.x, 500);
    EXPECT_FLOAT_NEAR(geometry.vertices[0].position.y, 0);
    for (uint32_t k = 0; k < 4; ++k) {
        const EnvStarVertex& a = geometry.vertices[k];
        const EnvStarVertex& b = geometry.vertices[4 + k];
        // Corner k of both stars must have the same lower 24 colour bits: the random colours start
        // afresh for each star. The alpha differs, since it depends on the size of the star, and
        // the star of no size has the larger one.
        EXPECT_EQ(a.color & 0xFFFFFF, b.color & 0xFFFFFF);  // same seed per star
        EXPECT_GE(a.color >> 24, b.color >> 24);
        const float r = std::sqrt(MathDot(b.position, b.position));
        // placeholder
        EXPECT_LE(r, 500.01f);
    }
}

// The record's rectangle runs backwards along one axis, so its signed area is negative. With the
// large scale of 1000 the factor would leave its range by far unless the area is kept from going
// below zero; 128 is the largest alpha accepted here.
TEST(EnvStars, AnInsideOutRectangleKeepsTheAlphaFactorWithinOne) {
    // uMax < uMin: a negative area would give a factor far above 1.
    const EnvStarRecord star = {0, 0, 0.9f, 0.1f, 0.1f, 0.9f};
    EnvStarGeometry geometry;
    EnvStarsBuild(1000, &star, 1, 500, &geometry);
    ASSERT_EQ(geometry.vertices.Count(), 4u);
    for (const EnvStarVertex& v : geometry.vertices)
        EXPECT_LE(v.color >> 24, 128u);
}

// The chunk claims 1000000 stars but holds three records. Reading must trust the smaller number: 3
// * 4 = 12 vertices and one logged error, while the texture name still comes through.
TEST(EnvStars, TheCountIsLimitedByTheRecordsPresent) {
    TestSupport::CLogLines log;
    EnvStarRecord records[3] = {};
    EnvStarChunkData chunk{0.01f, 1000000, {3, records}, u"stars.dds"};
    NPackFile::CPackFile* pf = PackFileCreate(PackChunkId("strs"));
    ASSERT_GT(pf->WriteChunk(ENV_STAR_CHUNK, ENV_STAR_CHUNK_VERSION, StarLayout::EnvStarChunk, &chunk), 16u);
    TFArray<uint8_t> bytes;
    // The file is written to bytes and opened again from them, so the reader sees the same layout
    // as it would from a file.
    pf->Write(&bytes);
    pf->Release();
    NPackFile::CPackFile* read = PackFileFromMemory(0, bytes.Count(), bytes.Ptr());
    ASSERT_TRUE(read);
    EnvStarGeometry geometry;
    wchar texture[260];
    ASSERT_TRUE(EnvStarsRead(read, 500, &geometry, texture, 260));
    EXPECT_EQ(geometry.vertices.Count(), 12u);
    EXPECT_EQ(std::u16string(texture), u"stars.dds");
    EXPECT_EQ(log.Count("claims 1000000 stars", LOG_ERROR), 1u);
    read->Release();
    // Without the chunk: no stars, no error.
    NPackFile::CPackFile* empty = PackFileCreate(PackChunkId("strs"));
    EXPECT_FALSE(EnvStarsRead(empty, 500, &geometry, texture, 260));
    empty->Release();
    // More than 16384 stars would overflow the 16-bit indices.
    std::vector<EnvStarRecord> many(ENV_STARS_MAX + 5);
    // The geometry still holds the 12 vertices read above; the exact count expected below also
    // shows that a build replaces earlier contents.
    EnvStarsBuild(0.01f, many.data(), static_cast<uint32_t>(many.size()), 500, &geometry);
    EXPECT_EQ(geometry.vertices.Count(), 4 * ENV_STARS_MAX);
    // With 16384 stars the last index is 4 * 16384 - 1 = 65535, the largest a 16-bit index can
    // hold. One more star would need 65536 to 65539.
    EXPECT_EQ(geometry.indices[geometry.indices.Count() - 1], 4 * ENV_STARS_MAX - 1);
}

// The drawn sky of a context: its sky box faces and stars as the graphics
// layer holds them.
class EnvSkyDrawTest : public testing::Test {
protected:
    // The file table is acquired before the context is made and released after it is deleted, so
    // it is there for the whole life of the context. The fixture's devices are members and outlive
    // both steps, as gtest calls TearDown before the fixture's destructor.
    void SetUp() override {
        MapFileTableAcquire();
        m_context = new CEnvContext(nullptr, 1000, true, 0);
        m_context->InitAppliers();
        MapEnvSky sky;
        MapEnvSkyDefault(&sky);
        // The day values differ from one another so that a swapped shader component shows up in
        // the checks. The star density is 0 by day and 0.5 by night, which lets one model be seen
        // both hidden and shown.
        sky.dayHazeBottom = 0.1f;
        sky.dayHazeDensity = 0.3f;
        sky.dayHazeFalloff = 4;
        sky.dayBrightness = 2;
        sky.dayLightIntensity = 5;
        sky.dayStarDensity = 0;
        sky.nightStarDensity = 0.5f;
        sky.verticalOffset = 250;
        m_context->Global()->SetSky(sky);
    }
    void TearDown() override {
        delete m_context;
        MapFileTableRelease();
    }
    // Modes 0 to 3 name "m<k><face>"; a missing face name leaves it out.
    void SetNames(int missingMode = -1) {
        static const char16_t* const NAMES[MAP_ENV_SKY_TEXTURES] = {
            u"m0ne", u"m0sw", u"m0t", u"m1ne", u"m1sw", u"m1t", u"m2ne", u"m2sw", u"m2t",
            u"m3ne", u"m3sw", u"m3t", u"Sky/stars.pf"};
        const wchar* names[MAP_ENV_SKY_TEXTURES];
        // The name left out is the SW one of the given mode: for mode 1 it is index 3 * 1 + 1 = 4,
        // "m1sw". The default of -1 gives index -2, which matches nothing, so all names are set.
        for (uint32_t i = 0; i < MAP_ENV_SKY_TEXTURES; ++i)
            names[i] = static_cast<int>(i) == 3 * missingMode + 1 ? nullptr : NAMES[i];
        m_context->SetSkyTextures(names);
    }
    // The camera and the focus are different points, so a test can tell which of them a model
    // follows.
    void Frame(float dt = 0.1f) { m_context->UpdateFrame(dt, m_camera, Vec3{1, 0, 0}, m_focus, 1000); }
    CIGrModel* Face(uint32_t face) const { return m_context->Skybox().FaceModel(face); }

    CGrTestDevice m_device;
    EnvTest::CRecordingDevice m_envDevice;
    EnvTest::CRecordingPostProc m_postProc;
    CEnvContext* m_context = nullptr;
    Vec3 m_camera{30, -40, -100};
    Vec3 m_focus{5, 6, -7};
};

// In x and y the box sits at the camera (30, -40). Its height is the negated vertical offset,
// -250, and not the camera's -100.
TEST_F(EnvSkyDrawTest, TheBoxFollowsTheCameraAndTakesTheSkyValues) {
    SetNames();
    Frame();
    ASSERT_TRUE(m_context->Skybox().IsBuilt());
    EXPECT_FLOAT_NEAR(m_context->Skybox().HalfSize(), 400);
    for (uint32_t face = 0; face < ENV_SKYBOX_FACES; ++face) {
        CIGrModel* model = Face(face);
        ASSERT_NE(model, nullptr) << face;
        EXPECT_EQ(model->Kind(), ENV_SKY_MODEL_KIND);
        EXPECT_EQ(model->Sub(0).info & GrSubmodel::PASS_FLAG_MASK, 1u);
        EXPECT_EQ(model->Sub(0).sortValue, 0u);
        const Mat34 world = EnvTest::ModelWorld(model);
        EXPECT_FLOAT_NEAR(world.m[3], 30);
        EXPECT_FLOAT_NEAR(world.m[7], -40);
        EXPECT_FLOAT_NEAR(world.m[11], -250);
        // Every corner lies within the view distance (1000) of the camera,
        // so no face is beyond the far plane of a camera facing it.
        EnvSkyVertex corners[4];
        // With a half size of 400, a top corner is 400 away in x and in y. Its height is -250 -
        // 400 = -650, which is 550 from the camera, so the distance is sqrt(400² + 400² + 550²),
        // about 789.
        EnvSkyboxFace(face, m_context->Skybox().HalfSize(), true, corners);
        for (const EnvSkyVertex& corner : corners) {
            const Vec3 at = MathTransformPoint(world, corner.position);
            const Vec3 d{at.x - m_camera.x, at.y - m_camera.y, at.z - m_camera.z};
            EXPECT_LT(std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z), 1000.0f) << face;
        }
        // Full day, no fade.
        const auto haze = EnvTest::ModelConstant(model, ENV_CONST_SKY_HAZE);
        ASSERT_TRUE(haze);
        // The haze constant holds bottom, falloff, density and, last, the fade factor. The
        // brightness (2) and the light intensity (5) travel in the fourth components of the sun
        // direction and the sun colour.
        EXPECT_FLOAT_NEAR(*haze, (std::array<float, 4>{0.1f, 4, 0.3f, 0}));
        EXPECT_FLOAT_NEAR((*EnvTest::ModelConstant(model, ENV_CONST_SKY_SUN_DIR))[3], 2);
        EXPECT_FLOAT_NEAR((*EnvTest::ModelConstant(model, ENV_CONST_SKY_SUN_COLOR))[3], 5);
        EXPECT_EQ(EnvTest::ModelTextures(model).size(), 1u) << face;
    }
    // NE on faces 0 and 1, SW on 2 and 3, T on 4.
    EXPECT_EQ(Face(0)->Sub(0).material, Face(1)->Sub(0).material);
    EXPECT_EQ(Face(2)->Sub(0).material, Face(3)->Sub(0).material);
    EXPECT_NE(Face(0)->Sub(0).material, Face(2)->Sub(0).material);
    EXPECT_NE(Face(2)->Sub(0).material, Face(4)->Sub(0).material);

    // Dusk: the day fades to the night over a second, both textures on
    // every face, and the fade factor reaches the shaders.
    CIGrMaterial* day = Face(4)->Sub(0).material;
    // The same change as in the transition test: from 1 to 0.5, a fade of one second. The first
    // frame starts it, and the second, of half a second, brings the factor to 0.75.
    m_context->SetTime(0.5f);
    Frame(0.1f);
    Frame(0.5f);
    EXPECT_FLOAT_NEAR(m_context->GetSkyFade(), 0.75f);
    EXPECT_EQ(m_context->GetSkyShow().kind, EnvSkyShow::FADE);
    for (uint32_t face = 0; face < ENV_SKYBOX_FACES; ++face) {
        EXPECT_EQ(EnvTest::ModelTextures(Face(face)).size(), 2u) << face;
        EXPECT_FLOAT_NEAR((*EnvTest::ModelConstant(Face(face), ENV_CONST_SKY_HAZE))[3], 0.75f);
    }
    // Another frame of the same fade makes no new material.
    CIGrMaterial* fading = Face(4)->Sub(0).material;
    EXPECT_NE(fading, day);
    Frame(0.1f);
    // An unchanged pointer shows that the fade factor is passed as a constant and does not need a
    // material of its own per step.
    EXPECT_EQ(Face(4)->Sub(0).material, fading);
}

// The post-processing's float surfaces are asked each frame: turning them
// on or off gives the faces the other material, once.
TEST_F(EnvSkyDrawTest, TheFacesFollowThePostProcessingMode) {
    SetNames();
    Frame();
    CIGrMaterial* plain = Face(0)->Sub(0).material;
    ASSERT_NE(plain, nullptr);
    // The surfaces are changed between frames with no call to the context, so the new material
    // proves that the mode is read again during the frame.
    m_postProc.floatSurfaces = 1;
    Frame();
    CIGrMaterial* marked = Face(0)->Sub(0).material;
    EXPECT_NE(marked, plain);
    Frame();
    EXPECT_EQ(Face(0)->Sub(0).material, marked);
    m_postProc.floatSurfaces = 0;
    Frame();
    EXPECT_NE(Face(0)->Sub(0).material, marked);
}

TEST_F(EnvSkyDrawTest, AModeWithoutAllItsNamesShowsTheDefaultTexture) {
    SetNames(1);
    TestSupport::CLogLines log;
    // Night is set before the first frame, so the sky starts on mode 1 directly, without a fade
    // from day.
    m_context->SetTime(0);
    Frame();
    EXPECT_EQ(m_context->GetSkyShow().first, ENV_SKY_NIGHT);
    // The error is expected once for the mode and not once per face.
    EXPECT_EQ(log.Count("Invalid skybox texture", LOG_ERROR), 1u);
    CIGrTexture *invalid, *transparent;
    m_context->AcquireSharedTextures(&invalid, &transparent);
    // One missing name is enough: faces 0, 1 and 4 also show the default texture although their
    // own names are set.
    for (uint32_t face = 0; face < ENV_SKYBOX_FACES; ++face)
        EXPECT_EQ(EnvTest::ModelTextures(Face(face)), std::vector<CIGrTexture*>{invalid}) << face;
    // Ends the acquire above; the pair has to stay balanced.
    m_context->ReleaseSharedTextures();
    // The same broken mode in the next frames is neither logged nor made
    // again.
    CIGrMaterial* shown = Face(0)->Sub(0).material;
    Frame();
    Frame();
    EXPECT_EQ(log.Count("Invalid skybox texture", LOG_ERROR), 1u);
    EXPECT_EQ(Face(0)->Sub(0).material, shown);
    // Day, whose names are all there, shows its own textures.
    m_context->SetTime(1);
    Frame();
    EXPECT_NE(EnvTest::ModelTextures(Face(0)), std::vector<CIGrTexture*>{invalid});
}

TEST_F(EnvSkyDrawTest, TheSwitchHidesTheFacesAndIsKeptForABoxNotBuilt) {
    SetNames();
    // Set before the first frame, when the faces have not been looked at yet. The frame must apply
    // the stored choice to them.
    m_context->SetSkyBoxVisible(false);
    Frame();
    for (uint32_t face = 0; face < ENV_SKYBOX_FACES; ++face)
        EXPECT_FALSE(EnvTest::ModelEnabled(Face(face)));
    // No frame follows this call: on existing models the switch works at once.
    m_context->SetSkyBoxVisible(true);
    for (uint32_t face = 0; face < ENV_SKYBOX_FACES; ++face)
        EXPECT_TRUE(EnvTest::ModelEnabled(Face(face)));
}

// Writes a pack file with two stars and returns its bytes. Without the chunk the result is still a
// valid pack file, which is what the case of a file without stars needs.
std::vector<uint8_t> StarFile(bool withChunk) {
    EnvStarRecord records[2] = {{0, 0, 0, 0.1f, 0, 0.1f}, {1, 0.5f, 0.1f, 0.2f, 0.1f, 0.2f}};
    EnvStarChunkData chunk{0.01f, 2, {2, records}, u"stars.dds"};
    NPackFile::CPackFile* pf = PackFileCreate(PackChunkId("strs"));
    if (withChunk)
        pf->WriteChunk(ENV_STAR_CHUNK, ENV_STAR_CHUNK_VERSION, StarLayout::EnvStarChunk, &chunk);
    TFArray<uint8_t> bytes;
    pf->Write(&bytes);
    pf->Release();
    // The bytes are copied into a vector that the caller owns, so they stay valid after the writer
    // and the array are gone.
    return std::vector<uint8_t>(bytes.Ptr(), bytes.Ptr() + bytes.Count());
}

// The stars sort after the box faces (1 against 0). Their haze constant carries the star density
// in the fourth component, where the faces have the fade factor.
TEST_F(EnvSkyDrawTest, StarsShowByTheirDensityAndFollowTheFocus) {
    SetNames();
    const std::vector<uint8_t> file = StarFile(true);
    NPackFile::CPackFile* pf = PackFileFromMemory(0, static_cast<uint32_t>(file.size()), file.data());
    ASSERT_TRUE(pf);
    m_context->Stars().LoadFrom(pf, u"Sky/stars.pf");
    // The caller gives up its own reference once the load is done; the checks below use the model
    // without it.
    pf->Release();
    CIGrModel* model = m_context->Stars().Model();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->Sub(0).sortValue, 1u);
    EXPECT_EQ(model->Kind(), ENV_SKY_MODEL_KIND);
    // By day the density is 0: the model is kept but not drawn.
    Frame();
    EXPECT_EQ(m_context->Stars().Model(), model);
    EXPECT_FALSE(EnvTest::ModelEnabled(model));
    m_context->SetTime(0);
    Frame();
    EXPECT_TRUE(EnvTest::ModelEnabled(model));
    EXPECT_FLOAT_NEAR((*EnvTest::ModelConstant(model, ENV_CONST_SKY_HAZE))[3], 0.5f);
    const Mat34 world = EnvTest::ModelWorld(model);
    // The focus (5, 6, -7) and not the camera (30, -40, -100) is the centre of the stars.
    EXPECT_FLOAT_NEAR(world.m[3], 5);
    EXPECT_FLOAT_NEAR(world.m[11], -7);

    // A star file without stars gives no model and no error.
    TestSupport::CLogLines log;
    const std::vector<uint8_t> empty = StarFile(false);
    pf = PackFileFromMemory(0, static_cast<uint32_t>(empty.size()), empty.data());
    ASSERT_TRUE(pf);
    m_context->Stars().LoadFrom(pf, u"Sky/stars.pf");
    pf->Release();
    // The second load replaces the first, so the earlier model must be gone as well.
    EXPECT_EQ(m_context->Stars().Model(), nullptr);
    EXPECT_EQ(log.Count("", LOG_ERROR), 0u);
}

}  // namespace
