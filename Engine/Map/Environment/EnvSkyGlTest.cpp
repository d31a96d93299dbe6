// The sky box and a particle field drawn on the OpenGL device (headless
// through SDL's offscreen driver) through their own shaders and read back.

#include "Engine/Gr/Dx9/Dx9.h"
#include "Engine/Gr/Dx9/Dx9Tex.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrRender.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/Img/ImgMip.h"
#include "Engine/Map/Environment/CloudLayers.h"
#include "Engine/Map/Environment/EnvContext.h"
#include "Engine/Map/Environment/EnvTestSupport.h"
#include "Engine/Map/Environment/ParticleField.h"
#include "Engine/Map/Environment/SkyCards.h"
#include "Engine/Map/FileTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace NMap;
using namespace NMap::IEnv;

namespace {

[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

constexpr uint32_t W = 64;
constexpr uint32_t H = 48;

// A windowed W x H device on the OpenGL back end for one draw; the
// recording back end is put back when it goes.
class CGlWindow {
public:
    CGlWindow() {
        Dx9BindSetBackend(rd9::BACKEND_GL);
        Dx9BindResetForTest();
        m_texDevice = GrTexGetDevice();
        GrTexSetDevice(Dx9GetTexDevice());
        m_device = GrDeviceCreate(0, 0);
        if (!m_device)
            return;
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WIDTH, W);
        GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_HEIGHT, H);
        GrSetMode(GR_MODE_WINDOWED);
        m_ready = GrFlushState() == 1;
    }
    ~CGlWindow() {
        if (m_device)
            m_device->Release();
        GrTexSetDevice(m_texDevice);
        Dx9BindSetBackend(rd9::BACKEND_RECORD);
        Dx9BindResetForTest();
    }
    CGlWindow(const CGlWindow&) = delete;
    CGlWindow& operator=(const CGlWindow&) = delete;
    bool Ready() const { return m_ready; }

private:
    CGrTestDevice m_setup{false};
    IGrTexDevice* m_texDevice = nullptr;
    CIGrDevice* m_device = nullptr;
    bool m_ready = false;
};

// A box without texture names shows the checkerboard of magenta and black
// squares: looking along +x the NE face fills the view with it, at the
// brightness of the sky record (half) and without the sun's glow.
TEST(EnvSkyGl, TheBoxDrawsItsFaceAroundTheCamera) {
    CGlWindow gl;
    ASSERT_TRUE(gl.Ready()) << "no OpenGL 3.3 through SDL's video driver";
    MapFileTableAcquire();
    std::vector<uint32_t> pixels(W * H);
    {
        EnvTest::CRecordingDevice envDevice;
        EnvTest::CRecordingPostProc postProc;
        CEnvContext context(nullptr, 1000, true, 0);
        context.InitAppliers();
        MapEnvSky sky;
        MapEnvSkyDefault(&sky);
        sky.dayBrightness = 0.5f;
        sky.dayLightIntensity = 0;
        sky.dayHazeDensity = 0;
        context.Global()->SetSky(sky);

        GrTransResetForTest();
        GrTransPerspective(GR_TRANSFORM_PROJECTION, {-100, -75, 100, 75}, 0.1f, 100);
        GrTransLookAt(GR_TRANSFORM_VIEW, {0, 0, 0}, {1, 0, 0}, {0, 0, -1});
        context.UpdateFrame(0.1f, {0, 0, 0}, {1, 0, 0}, {0, 0, 0}, 1000);
        CIGrScene* scene = GrSceneCreate();
        for (uint32_t face = 0; face < ENV_SKYBOX_FACES; ++face) {
            ASSERT_NE(context.Skybox().FaceModel(face), nullptr);
            GrModelSetScene(context.Skybox().FaceModel(face), scene);
        }
        GrUpdateModels();
        CIGrCamera* camera = GrCameraCreateEx(0);
        GrCameraSetScene(camera, scene);
        GrCameraSetCurrentFrustum(camera);
        GrClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, 0xFF00FF00);
        GrRenderCamera(camera, 0);
        GrPresent();
        EXPECT_EQ(GrReadPixels(GR_FORMAT_ARGB_8888, W, H, pixels.data()), 1);
        for (uint32_t face = 0; face < ENV_SKYBOX_FACES; ++face)
            GrModelSetScene(context.Skybox().FaceModel(face), nullptr);
        camera->Release();
        scene->Release();
    }
    MapFileTableRelease();
    // Every pixel shows the checkerboard: red equals blue, no green; both
    // squares appear, the magenta at half brightness.
    uint32_t magenta = 0, black = 0, other = 0;
    for (uint32_t p : pixels) {
        const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        if (g > 8 || (r > b ? r - b : b - r) > 8)
            ++other;
        else if (r > 110 && r < 145)
            ++magenta;
        else if (r < 50)
            ++black;
    }
    EXPECT_EQ(other, 0u) << std::hex << pixels[(H / 2) * W + W / 2];
    EXPECT_GT(magenta, W * H / 8);
    EXPECT_GT(black, W * H / 8);
}

// A field of large white particles by day straight ahead of an eye far
// from the origin: lit pixels; at night the field is hidden and nothing is
// drawn.
TEST(EnvSkyGl, AParticleFieldDrawsItsParticlesAheadOfTheEye) {
    CGlWindow gl;
    ASSERT_TRUE(gl.Ready()) << "no OpenGL 3.3 through SDL's video driver";
    ImgShrinkRegisterAll();
    MapFileTableAcquire();
    uint32_t lit[2] = {};
    {
        EnvTest::CRecordingDevice envDevice;
        EnvTest::CRecordingPostProc postProc;
        CEnvContext context(nullptr, 1000, true, 0);
        context.InitAppliers();
        context.SetServices(EnvGrServices());
        MapEnvParticleField field{};
        field.extent = 100;
        field.flags = PFIELD_BY_DAY | PFIELD_NO_WATER_FADE | 0x20;
        field.particleCount = 400;
        field.opacity[0] = field.opacity[1] = 1;
        field.scaleX[0] = field.scaleX[1] = 6;
        field.scaleY[0] = field.scaleY[1] = 6;
        field.period[0] = field.period[1] = 1000;
        field.lifetime[0] = field.lifetime[1] = 1000;
        field.seed = 7;
        field.texColRow[0] = field.texColRow[1] = 1;
        context.Global()->SetParticleFields(&field, 1);

        GrTransResetForTest();
        GrTransPerspective(GR_TRANSFORM_PROJECTION, {-100, -75, 100, 75}, 1, 1000);
        const Vec3 eye{4000, -3000, -50};
        GrTransLookAt(GR_TRANSFORM_VIEW, eye, {eye.x + 1, eye.y, eye.z}, {0, 0, -1});
        CIGrScene* scene = GrSceneCreate();
        CIGrCamera* camera = GrCameraCreateEx(0);
        GrCameraSetScene(camera, scene);
        for (uint32_t pass = 0; pass < 2; ++pass) {
            context.SetTime(pass == 0 ? 1.0f : 0.0f);
            context.UpdateFrame(0.1f, eye, {1, 0, 0}, eye, 1000);
            auto* fields =
                dynamic_cast<CEnvParticleFields*>(context.Global()->GetInstance(ENV_INSTANCE_PARTICLE_FIELDS));
            ASSERT_NE(fields, nullptr);
            ASSERT_NE(fields->FieldModel(0), nullptr);
            GrModelSetScene(fields->FieldModel(0), scene);
            context.SetSkyBoxVisible(false);
            GrUpdateModels();
            GrCameraSetCurrentFrustum(camera);
            GrClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, 0xFF000000);
            GrRenderCamera(camera, 0);
            GrPresent();
            std::vector<uint32_t> pixels(W * H);
            EXPECT_EQ(GrReadPixels(GR_FORMAT_ARGB_8888, W, H, pixels.data()), 1);
            for (uint32_t p : pixels)
                if ((p & 0xFFFFFF) != 0)
                    ++lit[pass];
            GrModelSetScene(fields->FieldModel(0), nullptr);
        }
        camera->Release();
        scene->Release();
    }
    MapFileTableRelease();
    EXPECT_GT(lit[0], W * H / 20);
    EXPECT_EQ(lit[1], 0u);
}

// A card at azimuth 0 on the horizon without textures: seen along +x from
// anywhere (the camera far from the origin), its checkerboard covers the
// middle of the view and leaves the corners clear.
TEST(EnvSkyGl, ASkyCardDrawsAtItsPlaceOnTheSkyWhereverTheCameraIs) {
    CGlWindow gl;
    ASSERT_TRUE(gl.Ready()) << "no OpenGL 3.3 through SDL's video driver";
    MapFileTableAcquire();
    std::vector<uint32_t> pixels(W * H);
    {
        EnvTest::CRecordingDevice envDevice;
        EnvTest::CRecordingPostProc postProc;
        CEnvContext context(nullptr, 3000, false, 0);
        context.InitAppliers();
        context.SetServices(EnvGrServices());
        MapEnvSkyCard card{};
        for (MapEnvSkyCardAttributes* a : {&card.day, &card.night}) {
            a->scale[0] = a->scale[1] = 1;
            a->density = a->brightness = 1;
            a->textureUV[1] = a->textureUV[3] = 1;
        }
        context.Global()->SetSkyCards(&card, 1);
        context.SetSkyBoxVisible(false);

        const Vec3 eye{5000, -7000, -300};
        GrTransResetForTest();
        GrTransPerspective(GR_TRANSFORM_PROJECTION, {-5000, -3750, 5000, 3750}, 1, 5000);
        GrTransLookAt(GR_TRANSFORM_VIEW, eye, {eye.x + 1, eye.y, eye.z}, {0, 0, -1});
        context.UpdateFrame(0.1f, eye, {1, 0, 0}, eye, 1000);
        auto* cards = dynamic_cast<CEnvSkyCards*>(context.Global()->GetInstance(ENV_INSTANCE_SKY_CARDS));
        ASSERT_NE(cards, nullptr);
        ASSERT_NE(cards->CardModel(0), nullptr);
        CIGrScene* scene = GrSceneCreate();
        GrModelSetScene(cards->CardModel(0), scene);
        GrUpdateModels();
        CIGrCamera* camera = GrCameraCreateEx(0);
        GrCameraSetScene(camera, scene);
        GrCameraSetCurrentFrustum(camera);
        GrClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, 0xFF00FF00);
        GrRenderCamera(camera, 0);
        GrPresent();
        EXPECT_EQ(GrReadPixels(GR_FORMAT_ARGB_8888, W, H, pixels.data()), 1);
        GrModelSetScene(cards->CardModel(0), nullptr);
        camera->Release();
        scene->Release();
    }
    MapFileTableRelease();
    auto checker = [](uint32_t p) {
        const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        return g < 8 && (r > b ? r - b : b - r) < 8;
    };
    EXPECT_TRUE(checker(pixels[(H / 2) * W + W / 2])) << std::hex << pixels[(H / 2) * W + W / 2];
    EXPECT_EQ(pixels[0] & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(pixels[W * H - 1] & 0xFFFFFF, 0x00FF00u);
}

// A cloud layer 400 units above an eye looking straight up, made by the
// environment's renderer with the cloud material, drawn over a green clear
// on a device of its own.
void DrawCloudLayer(bool cloudsOn, std::vector<uint32_t>* pixels) {
    CGlWindow gl;
    ASSERT_TRUE(gl.Ready()) << "no OpenGL 3.3 through SDL's video driver";
    MapFileTableAcquire();
    pixels->assign(W * H, 0);
    {
        EnvTest::CRecordingDevice envDevice;
        EnvTest::CRecordingPostProc postProc;
        CEnvContext context(nullptr, 3000, true, 0);
        context.InitAppliers();
        context.SetServices(EnvGrServices());
        MapEnvCloudLayer layer{};
        layer.altitude = 500;
        layer.extent = 1;
        layer.scale = 1;
        for (MapEnvCloudAttributes& a : layer.attributes)
            a = {1, 1, 0, 0, {0, 0}};
        context.Global()->SetCloudLayers(&layer, 1);
        context.Global()->SetFlags(context.Global()->GetFlags() | MAP_ENV_DATA_CLOUDS);
        context.SetSkyBoxVisible(false);
        context.SetSwitch(0, cloudsOn);

        const Vec3 eye{100, 200, -100};
        GrTransResetForTest();
        GrTransPerspective(GR_TRANSFORM_PROJECTION, {-100, -75, 100, 75}, 1, 5000);
        GrTransLookAt(GR_TRANSFORM_VIEW, eye, {eye.x, eye.y, eye.z - 1}, {1, 0, 0});
        context.UpdateFrame(0.1f, eye, {0, 0, -1}, eye, 1000);
        auto* clouds = dynamic_cast<CEnvClouds*>(context.Global()->GetInstance(ENV_INSTANCE_CLOUDS));
        CIGrModel* disc = clouds ? clouds->Layers().GetModel(0) : nullptr;
        EXPECT_NE(disc, nullptr);
        if (disc) {
            CIGrScene* scene = GrSceneCreate();
            GrModelSetScene(disc, scene);
            GrUpdateModels();
            CIGrCamera* camera = GrCameraCreateEx(0);
            GrCameraSetScene(camera, scene);
            GrCameraSetCurrentFrustum(camera);
            GrClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, 0xFF00FF00);
            GrRenderCamera(camera, 0);
            GrPresent();
            EXPECT_EQ(GrReadPixels(GR_FORMAT_ARGB_8888, W, H, pixels->data()), 1);
            GrModelSetScene(disc, nullptr);
            camera->Release();
            scene->Release();
        }
    }
    MapFileTableRelease();
}

// The layer covers the view with its texture (the checkerboard without a
// file), unlit and without haze; with the clouds switched off the layer is
// there but its amount is 0, and it draws fully clear.
TEST(EnvSkyGl, ACloudLayerCoversTheSkyAboveTheEye) {
    std::vector<uint32_t> pixels, hidden;
    DrawCloudLayer(true, &pixels);
    uint32_t covered = 0;
    for (uint32_t p : pixels) {
        const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        covered += g < 8 && (r > b ? r - b : b - r) < 8;
    }
    EXPECT_EQ(covered, W * H) << std::hex << pixels[(H / 2) * W + W / 2];
    DrawCloudLayer(false, &hidden);
    for (uint32_t p : hidden)
        ASSERT_EQ(p & 0xFFFFFF, 0x00FF00u);
}

}  // namespace
