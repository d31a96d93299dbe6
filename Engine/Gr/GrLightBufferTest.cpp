/*
 * Checks the light buffer's choices pass by pass against a recording device, then the material
 * files it draws with. The fixture sets up a camera, a scene and input textures; its helpers
 * create lights in that scene and keep them in lists. RenderFrames marks the listed lights visible
 * and renders, after which a test reads the passes of the last render, the shader constants by id
 * and the recorded device calls. Tests that loop over cases release their lights and clear the
 * list after each case, so the next case starts alone and TearDown doesn't release them twice. The
 * material tests need no fixture and open the file bytes directly.
 */
#include "Engine/Gr/GrLightBuffer.h"

#include "Engine/Gr/Dx9/Dx9Shader.h"
#include "Engine/Gr/Dx9/Dx9Tex.h"
#include "Engine/Gr/GrAmat.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrLightBufferMaterials.h"
#include "Engine/Gr/GrLightFrame.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTransform.h"
#include "Services/Packfile/PackFile.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// A camera at the origin looking along +x, in a scene of its own.
class GrLightBufferF : public ::testing::Test {
protected:
    // The transforms are set first, because the camera then takes the current frustum from them.
    // The view is narrow and centred on the +x axis, so lights placed along x lie in front of the
    // eye.
    void SetUp() override {
        GrTransAddRef();
        GrTransResetForTest();
        GrTransPerspective(GR_TRANSFORM_PROJECTION, {-100, -100, 100, 100}, 1, 1000);
        GrTransLookAt(GR_TRANSFORM_VIEW, {0, 0, 0}, {1, 0, 0}, {0, 0, 1});
        m_scene = GrSceneCreate();
        m_camera = GrCameraCreateEx(0);
        GrCameraSetScene(m_camera, m_scene);
        GrCameraSetCurrentFrustum(m_camera);
        // Textures reach the device as in the program.
        m_texDevice = GrTexGetDevice();
        // Replaces the texture device saved just above, which TearDown puts back. It has to happen
        // before the first texture is built.
        GrTexSetDevice(Dx9GetTexDevice());
        const uint8_t grey[4] = {0x80, 0x80, 0x80, 0xFF}, up[4] = {0xFF, 0x80, 0x80, 0x80};
        m_depth = GrBuildColorTexture(grey, 0, 0);
        m_normals = GrBuildColorTexture(up, 0, 0);
        m_buffer = GrLightBufferCreate();
        m_buffer->SetDepth(m_depth);
        m_buffer->SetNormalSpec(m_normals);
    }
    // Cached builds are released while the texture device they were made with is still set, and
    // only then is the earlier device restored. GrTransRelease matches the GrTransAddRef of SetUp.
    void TearDown() override {
        m_buffer->Release();
        for (IGrLightPoint* point : m_points)
            point->Release();
        for (IGrLightSh* sh : m_sh)
            sh->Release();
        for (IGrLightSpot* spot : m_spots)
            spot->Release();
        for (IGrLightVolume* volume : m_volumes)
            volume->Release();
        for (IGrLightPortal* portal : m_portals)
            portal->Release();
        for (CIGrTexture* texture : m_textures)
            texture->Release();
        m_depth->Release();
        m_normals->Release();
        m_camera->Release();
        m_scene->Release();
        GrBuildReleaseCached();
        GrTexSetDevice(m_texDevice);
        GrTransRelease();
    }
    // Places the light on the view axis, at distance x from the eye, with its range starting at 0.
    // The list owns the reference, so the returned pointer is borrowed.
    IGrLightPoint* Point(float x, float far, const Vec3& colour) {
        IGrLightPoint* point = GrLightPointCreate();
        point->SetPosition({x, 0, 0});
        point->SetRange(0, far);
        point->SetColor(colour, 1.0f);
        point->SetScene(m_scene);
        m_points.push_back(point);
        return point;
    }
    // Adds a harmonics light with no light in it; a test that needs some adds it through
    // m_sh.back().
    void Sh() {
        IGrLightSh* sh = GrLightShCreate();
        sh->SetScene(m_scene);
        m_sh.push_back(sh);
    }
    // The colour and the intensity of 2 are fixed, so a test can expect their product (2, 1, 0.5)
    // in the shader constants.
    IGrLightSpot* Spot(const Vec3& position, const Vec3& direction, float inner, float outer, float far) {
        IGrLightSpot* spot = GrLightSpotCreate();
        spot->SetPosition(position);
        spot->SetDirection(direction);
        spot->SetCone(inner, outer, 0, far);
        spot->SetColor({1, 0.5f, 0.25f}, 2.0f);
        spot->SetScene(m_scene);
        m_spots.push_back(spot);
        return spot;
    }
    // The texture stays in m_textures until TearDown, so callers may pass it on without releasing
    // it.
    CIGrTexture* Texture() {
        const uint8_t colour[4] = {0x40, 0x80, 0xC0, 0xFF};
        CIGrTexture* texture = GrBuildColorTexture(colour, 0, 0);
        m_textures.push_back(texture);
        return texture;
    }
    // p2 is the third volume parameter, which the tests use as the cell count. With textures false
    // SetVolume isn't called at all, which leaves the light without bounds as well as without
    // textures. The numbers 7, 9 and 10 come back in a shader constant that the tests check.
    IGrLightVolume* Volume(const Vec3& mins, const Vec3& maxs, float p2, bool textures = true) {
        IGrLightVolume* volume = GrLightVolumeCreate();
        const float params[4] = {1.5f, 2.5f, p2, 4.5f};
        if (textures)
            volume->SetVolume(mins, maxs, params, 7, Texture(), Texture(), 8, Texture(), 9, 10, Texture());
        volume->SetScene(m_scene);
        m_volumes.push_back(volume);
        return volume;
    }
    // Renders frames until every light has faded in, each seen every frame.
    void RenderFrames(uint32_t frames = 60) {
        // The default of 60 frames is for lights that still have to fade in. Once they have, tests
        // render a single frame to see the effect of a changed setting. The frame counter is read
        // again in each round, so the marks follow it if it moves on.
        for (uint32_t frame = 0; frame < frames; ++frame) {
            for (IGrLightPoint* light : m_points)
                GrLightFrom(light)->m_visibleFrame = GrGetFrameCounter();
            for (IGrLightSh* light : m_sh)
                GrLightFrom(light)->m_visibleFrame = GrGetFrameCounter();
            for (IGrLightSpot* light : m_spots)
                GrLightFrom(light)->m_visibleFrame = GrGetFrameCounter();
            for (IGrLightVolume* light : m_volumes)
                GrLightFrom(light)->m_visibleFrame = GrGetFrameCounter();
            for (IGrLightPortal* light : m_portals)
                GrLightFrom(light)->m_visibleFrame = GrGetFrameCounter();
            m_buffer->Render(m_camera);
        }
    }
    // Copies the passes of one kind from the last render only, so a count of 1 after 60 frames
    // means one pass per frame. The copies stay usable after the next render.
    std::vector<GrLightBufferPass> Passes(uint32_t pass) const {
        std::vector<GrLightBufferPass> out;
        for (const GrLightBufferPass& p : m_buffer->LastPasses())
            if (p.pass == pass)
                out.push_back(p);
        return out;
    }
    // Reads a shader constant by its id into four floats that start at zero.
    static std::vector<float> Constant(uint32_t id) {
        float v[4] = {};
        GrGetShaderConstant(id, v);
        return {v, v + 4};
    }

    // Declared first, so it is destroyed after the other members.
    CGrTestDevice m_device;
    IGrTexDevice* m_texDevice = nullptr;
    CIGrScene* m_scene = nullptr;
    CIGrCamera* m_camera = nullptr;
    CIGrTexture* m_depth = nullptr;
    CIGrTexture* m_normals = nullptr;
    IGrLightBuffer* m_buffer = nullptr;
    // Each list owns one reference per light. RenderFrames marks just the lights listed here as
    // visible, so a light made by hand has to be added to its list too.
    std::vector<IGrLightPoint*> m_points;
    std::vector<IGrLightSh*> m_sh;
    std::vector<IGrLightSpot*> m_spots;
    std::vector<IGrLightVolume*> m_volumes;
    std::vector<IGrLightPortal*> m_portals;
    std::vector<CIGrTexture*> m_textures;
    CGrLogCapture m_log;
};

}  // namespace

// Between start and end the weight is (end - x) / (end - start): at 3 in the range 2 to 6 it is 3
// / 4. The last two cases have start equal to end, where that would divide by zero; the weight
// then steps from 1 at the end to 0 past it.
TEST(GrLightBufferFalloff, OneUpToTheStartLinearToTheEndZeroPastIt) {
    const struct {
        float x, start, end, weight;
    } cases[] = {
        {1.0f, 2.0f, 6.0f, 1.0f}, {2.0f, 2.0f, 6.0f, 1.0f}, {3.0f, 2.0f, 6.0f, 0.75f}, {5.0f, 2.0f, 6.0f, 0.25f},
        {6.0f, 2.0f, 6.0f, 0.0f}, {6.5f, 2.0f, 6.0f, 0.0f}, {4.0f, 4.0f, 4.0f, 1.0f}, {4.5f, 4.0f, 4.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(GrLightBufferFalloff(c.x, c.start, c.end), c.weight, 1e-6f) << c.x << " " << c.start;
}

// The sampled values fit an apex at index 0 and a ring of 16 points at 1 to 16. The sides take 16
// triangles, the sixteenth (0, 1, 16) closing the ring at index 45, and the far cap takes 14,
// which makes 30 triangles or 90 indices. Position 5 is ring point 4 of 16, a quarter turn, hence
// the cosine of pi / 2.
TEST(GrLightBufferCone, SeventeenPositionsAndNinetyIndices) {
    std::vector<Vec3> v;
    std::vector<uint16_t> i;
    GrLightBufferConeData(&v, &i);
    ASSERT_EQ(v.size(), 17u);
    ASSERT_EQ(i.size(), 90u);
    EXPECT_EQ(std::vector<uint16_t>(i.begin(), i.begin() + 3), (std::vector<uint16_t>{0, 2, 1}));
    EXPECT_EQ(std::vector<uint16_t>(i.begin() + 45, i.begin() + 48), (std::vector<uint16_t>{0, 1, 16}));
    EXPECT_EQ(std::vector<uint16_t>(i.end() - 3, i.end()), (std::vector<uint16_t>{1, 15, 16}));
    EXPECT_FLOAT_NEAR(v[5].x, 0.0f + std::cos(3.14159265f / 2));
    EXPECT_FLOAT_NEAR(v[5].z, 1.0f);
}

TEST_F(GrLightBufferF, NoLightsSetOnlyTheFrameConstants) {
    m_buffer->SetTuning(0.5f, 2.0f);
    m_buffer->Render(m_camera);
    EXPECT_TRUE(m_buffer->LastPasses().empty());
    // The first two values are those given to SetTuning; the other two are each other's
    // reciprocal.
    EXPECT_FLOAT_NEAR(Constant(0x31F2C092), (std::vector<float>{0.5f, 2.0f, 1.0f / 128, 128.0f}));
    const std::vector<float> range = Constant(0x368078C3);
    // Holds only the order of the two values, not their size.
    EXPECT_GT(range[1], range[0]);
    EXPECT_TRUE(rd9::RecordLines("DrawIndexedPrimitiveUP").empty());
    // The table is emptied after the render.
    EXPECT_EQ(GrLightsGetTable().count[DDI_LIGHTS], 0u);
}

// Five lights give four passes: the two harmonics lights together take one, and each point light
// gets its own.
TEST_F(GrLightBufferF, PointLightsPickTheirKeyByColourAndGoFullScreenAroundTheEye) {
    Point(300, 50, {-1, -1, -1});  // a darkening light away from the eye
    Point(400, 50, {0.5f, 0, 0});
    Point(10, 50, {1, 1, 1});  // the eye is inside
    Sh();
    Sh();
    RenderFrames();
    const auto& passes = m_buffer->LastPasses();
    uint32_t sh = 0, darken = 0, lighten = 0, inside = 0;
    for (const GrLightBufferPass& p : passes) {
        if (p.pass == GR_LBUF_PASS_SH) {
            ++sh;
            EXPECT_EQ(p.keyLow, 0x2CC22u);
            EXPECT_TRUE(p.fullScreen);
        } else if (p.pass == GR_LBUF_PASS_POINT) {
            // Each line adds 1 only if both the key and the full-screen state match, so a light
            // drawn with the wrong pair shows up as a count of 0.
            darken += p.keyLow == 0xAB3 && !p.fullScreen;
            lighten += p.keyLow == 0x1081 && !p.fullScreen;
            inside += p.keyLow == 0x1331081 && p.fullScreen;
        }
    }
    EXPECT_EQ(sh, 1u);
    EXPECT_EQ(darken, 1u);
    EXPECT_EQ(lighten, 1u);
    EXPECT_EQ(inside, 1u);
    // The harmonics pass comes first.
    ASSERT_FALSE(passes.empty());
    // The harmonics effects write with blending off, so drawn later they would overwrite the light
    // that the point passes had added.
    EXPECT_EQ(passes[0].pass, GR_LBUF_PASS_SH);
}

// Checks the whole way from a light's settings to the pixel registers: the constants set by id
// have to arrive where the material file binds them, from c7 on for the point shader.
TEST_F(GrLightBufferF, PointLightsReachTheDeviceWithTheirConstants) {
    Point(300, 50, {0.5f, 0.25f, 1});
    RenderFrames();
    ASSERT_EQ(Passes(GR_LBUF_PASS_POINT).size(), 1u);
    EXPECT_FALSE(rd9::RecordLines("Draw").empty());
    // The pixel shader's light position and range (c7), colour and range
    // reciprocal (c8).
    const float* position = rd9::RecordPixelConstant(7);
    ASSERT_NE(position, nullptr);
    EXPECT_FLOAT_NEAR(std::vector<float>(position, position + 4), (std::vector<float>{300, 0, 0, 50}));
    const float* colour = rd9::RecordPixelConstant(8);
    // The intensity is 1, so the colour arrives unscaled, and the fourth value is 1 / 50 = 0.02.
    EXPECT_FLOAT_NEAR(std::vector<float>(colour, colour + 4), (std::vector<float>{0.5f, 0.25f, 1, 1.0f / 50}));
}

// A point light brightens when some colour component is above 0, else it
// darkens; the eye is inside below 1.15 times the sphere's reach.
TEST_F(GrLightBufferF, PointLightKeysByColourAndByTheEyesDistance) {
    const float far = 50;
    // The comparison is strict: a light at exactly this distance still draws its sphere, and one
    // at 0.99 of it goes full screen.
    const float reach = far * GR_LIGHT_BUFFER_SPHERE_RADIUS * 1.15f;
    const struct {
        Vec3 colour;
        float x;
        uint32_t key;
    } cases[] = {
        {{0, 0.5f, 0}, 300, 0x1081},      {{0, 0, 0.5f}, 300, 0x1081},      {{0, -1, -1}, 300, 0xAB3},
        {{-1, 0, -1}, 300, 0xAB3},        {{-1, -1, 0}, 300, 0xAB3},        {{1, 1, 1}, reach, 0x1081},
        {{1, 1, 1}, reach * 0.99f, 0x1331081}, {{-1, -1, 0}, reach * 0.99f, 0x1330AB3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "colour " << c.colour.x << " " << c.colour.y << " " << c.colour.z
                                        << " at " << c.x);
        Point(c.x, far, c.colour);
        RenderFrames();
        const std::vector<GrLightBufferPass> passes = Passes(GR_LBUF_PASS_POINT);
        ASSERT_EQ(passes.size(), 1u);
        EXPECT_EQ(passes[0].keyLow, c.key);
        // The full-screen point keys, 0x1331081 and 0x1330AB3, are above 16 bits, and the two
        // sphere keys are below.
        EXPECT_EQ(passes[0].fullScreen, c.key > 0xFFFF);
        // Without this the next case would find two point passes, and TearDown would release the
        // same lights again.
        for (IGrLightPoint* point : m_points)
            point->Release();
        m_points.clear();
    }
}

// The harmonics light sends its rows and dominant light, and its intensity
// divides the points' brightness: 1 / max(intensity, 0.001), 1 without one.
TEST_F(GrLightBufferF, TheHarmonicsIntensityScalesThePointsBrightness) {
    // An intensity of 4 gives 1 / 4. At 0.0005 the floor of 0.001 takes over and gives 1000 rather
    // than 2000.
    const struct {
        bool sh;
        float intensity;
        float factor;
    } cases[] = {{false, 0, 1.0f}, {true, 4.0f, 0.25f}, {true, 0.0005f, 1000.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "harmonics " << c.sh << " intensity " << c.intensity);
        Point(300, 50, {0.5f, 0.25f, 1});
        if (c.sh) {
            Sh();
            m_sh.back()->AddDirectional({0, 0, 1}, {1, 0.5f, 0.25f}, c.intensity);
            m_sh.back()->SetExtra(7);
        }
        RenderFrames();
        ASSERT_EQ(Passes(GR_LBUF_PASS_POINT).size(), 1u);
        // Weighted brightness of the point's colour: 0.10625 + 0.17885 + 0.0721 = 0.3572. The
        // three cases then expect 0.3572, 0.0893 and 357.2.
        const float luminance = 0.2125f * 0.5f + 0.7154f * 0.25f + 0.0721f * 1;
        EXPECT_FLOAT_NEAR(Constant(0x30257303), (std::vector<float>{c.factor * luminance, 0, 0, 0}));
        if (c.sh) {
            // The direction of the one light added, with the SetExtra value in the fourth place.
            EXPECT_FLOAT_NEAR(Constant(0x7807744A), (std::vector<float>{0, 0, 1, 7}));
            EXPECT_FLOAT_NEAR(Constant(0x894AF0B5),
                              (std::vector<float>{c.intensity, 0.5f * c.intensity, 0.25f * c.intensity, c.intensity}));
        }
        for (IGrLightPoint* point : m_points)
            point->Release();
        // The harmonics light has to go as well, or its intensity would still scale the next case.
        for (IGrLightSh* sh : m_sh)
            sh->Release();
        m_points.clear();
        m_sh.clear();
    }
}

// The cases cover an eye outside the cone, an eye inside it, and a cone without a soft edge. Each
// one also checks every constant the spot shaders get, because those don't depend on whether the
// cone or the quad is drawn.
TEST_F(GrLightBufferF, SpotLightsPickGeometryOrFullScreenAndSendTheirCone) {
    const float outer = 0.5f, far = 100;
    const struct {
        Vec3 position, direction;
        float inner;
        bool fullScreen;
        uint32_t key;
    } cases[] = {
        // Away from the eye, pointing away: the cone.
        {{500, 0, 0}, {1, 0, 0}, 0.25f, false, GR_LBUF_KEY_DEFAULT},
        // Close, pointing at the eye: a full-screen pass.
        {{50, 0, 0}, {-1, 0, 0}, 0.25f, true, GR_LBUF_KEY_FULL},
        // Equal angles: the angular scale is capped.
        {{500, 0, 0}, {0, 1, 0}, outer, false, GR_LBUF_KEY_DEFAULT},
    };
    for (const auto& c : cases) {
        IGrLightSpot* spot = Spot(c.position, c.direction, c.inner, outer, far);
        RenderFrames();
        const std::vector<GrLightBufferPass> passes = Passes(GR_LBUF_PASS_SPOT);
        ASSERT_EQ(passes.size(), 1u);
        EXPECT_EQ(passes[0].fullScreen, c.fullScreen);
        EXPECT_EQ(passes[0].keyLow, c.key);
        EXPECT_EQ(passes[0].keyHigh, 0u);
        const Vec3& p = c.position;
        const Vec3& d = c.direction;
        EXPECT_FLOAT_NEAR(Constant(0xCB3C6D89), (std::vector<float>{p.x, p.y, p.z, 0}));
        // The light's far range travels in the fourth value of the direction.
        EXPECT_FLOAT_NEAR(Constant(0xC04F8E1A), (std::vector<float>{d.x, d.y, d.z, far}));
        EXPECT_FLOAT_NEAR(Constant(0xC10FB4E7), (std::vector<float>{2, 1, 0.5f, 0}));
        // Scale and offset map the cosine of the angle off the axis to 0 at the outer edge and 1
        // at the inner. For 0.25 and 0.5 the cosines are 0.9689 and 0.8776, so the scale is about
        // 10.95 and the offset about -9.61. Equal angles would divide by zero, which is why 1000
        // is expected there.
        const float scale = c.inner == outer ? 1000.0f : 1.0f / (std::cos(c.inner) - std::cos(outer));
        const std::vector<float> angles = Constant(0xD5BE8CBF);
        EXPECT_FLOAT_NEAR(angles[0], scale);
        EXPECT_FLOAT_NEAR(angles[1], -std::cos(outer) * scale);
        // With the next value this makes a linear fade over distance: 1 - distance / far, so 1 at
        // the light and 0 at 100.
        EXPECT_FLOAT_NEAR(angles[2], -1.0f / far);
        EXPECT_FLOAT_NEAR(angles[3], 1.0f);
        // The far disc's axes: perpendicular to the direction, of the disc's
        // radius, and to each other.
        const std::vector<float> u = Constant(0xD168573B), v = Constant(0x35B390E4);
        // Half the opening is 0.5 radians, so at 100 the disc's radius is 100 * tan(0.5), about
        // 54.6.
        const float radius = std::tan(outer) * far;
        EXPECT_NEAR(std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]), radius, 1e-3f);
        EXPECT_NEAR(std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]), radius, 1e-3f);
        EXPECT_NEAR(u[0] * d.x + u[1] * d.y + u[2] * d.z, 0, 1e-3f);
        // The tolerance is wider than above because two vectors about 54.6 long are multiplied,
        // which enlarges the rounding error.
        EXPECT_NEAR(u[0] * v[0] + u[1] * v[1] + u[2] * v[2], 0, 1e-2f);
        // Neither a projected texture nor a shadow map: the identity.
        EXPECT_FLOAT_NEAR(Constant(0x30356CF0), (std::vector<float>{1, 0, 0, 0}));
        // With the check above, the first and the fourth row of the identity matrix.
        EXPECT_FLOAT_NEAR(Constant(0x315C0ED5), (std::vector<float>{0, 0, 0, 1}));
        spot->Release();
        m_spots.clear();
    }
}

// The shadow flag on the light isn't enough by itself: the shadowed key also needs a shadow
// texture set on the buffer. The test renders without one first, then sets it and looks at the
// same light again.
TEST_F(GrLightBufferF, ShadowCastingSpotsDrawTheirShadowMapOnlyWithAShadowTexture) {
    IGrLightSpot* spot = Spot({500, 0, 0}, {1, 0, 0}, 0.25f, 0.5f, 100);
    spot->SetLightFlags(GR_LIGHT_FLAG_SHADOW);
    CIGrTexture* projection = Texture();
    spot->SetProjection(projection);
    RenderFrames();
    // Without a shadow texture: no shadow map, but the projection's matrix.
    ASSERT_EQ(Passes(GR_LBUF_PASS_SPOT).size(), 1u);
    EXPECT_EQ(Passes(GR_LBUF_PASS_SPOT)[0].keyLow, GR_LBUF_KEY_DEFAULT);
    // The projected texture alone is enough for a real matrix, while the shadow constant stays
    // zero as long as there is no shadow map.
    EXPECT_NE(Constant(0x30356CF0), (std::vector<float>{1, 0, 0, 0}));
    EXPECT_FLOAT_NEAR(Constant(0x368C09EC), (std::vector<float>{0, 0, 0, 0}));

    // The sides differ, 64 by 32, so that a swap of width and height would show in the texel sizes
    // checked below.
    CIGrTexture* shadow = GrTex2dCreateColorTarget(Coord2u(64, 32), true);
    ASSERT_NE(shadow, nullptr);
    m_textures.push_back(shadow);
    m_buffer->SetShadowTexture(shadow, 1);
    m_buffer->SetTarget(m_normals);
    // Drops the calls of the earlier frames, so a depth clear found afterwards belongs to the
    // shadowed frame.
    rd9::RecordClearLog();
    // One frame is enough, as the spot has already faded in.
    RenderFrames(1);
    const std::vector<GrLightBufferPass> passes = Passes(GR_LBUF_PASS_SPOT);
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].keyLow, GR_LBUF_KEY_SPOT_SHADOW);
    const std::vector<float> shadowSize = Constant(0x368C09EC);
    uint32_t bias;
    // The first value is compared by its bits, since a check with a tolerance would let a slightly
    // different one pass.
    std::memcpy(&bias, &shadowSize[0], sizeof(bias));
    EXPECT_EQ(bias, 0x38000080u);
    EXPECT_FLOAT_NEAR(std::vector<float>(shadowSize.begin() + 1, shadowSize.end()),
              (std::vector<float>{0, 1.0f / 64, 1.0f / 32}));
    // The depth of the shadow map was cleared.
    EXPECT_FALSE(rd9::RecordLines("Clear(2,").empty());
    // The harmonics pass takes its shadowed key with the variant flag.
    Sh();
    // Back to the full number of frames, because the harmonics light is new and has to fade in.
    RenderFrames();
    ASSERT_EQ(Passes(GR_LBUF_PASS_SH).size(), 1u);
    EXPECT_EQ(Passes(GR_LBUF_PASS_SH)[0].keyLow, GR_LBUF_KEY_SH_SHADOW_VARIANT);
    // The same texture with a second argument of 0 instead of 1 moves the harmonics pass to its
    // other shadowed key, the one with 1 in the high word.
    m_buffer->SetShadowTexture(shadow, 0);
    RenderFrames(1);
    EXPECT_EQ(Passes(GR_LBUF_PASS_SH)[0].keyLow, GR_LBUF_KEY_SH_SHADOW);
    EXPECT_EQ(Passes(GR_LBUF_PASS_SH)[0].keyHigh, 1u);
}

// The box grows by one cell on every side. An extent of 20 over 12 - 2 = 10 cells gives a cell of
// 2, so the corner moves from (200, -10, -10) to (198, -12, -12) and the size becomes 20 + 2 * 2 =
// 24.
TEST_F(GrLightBufferF, VolumeLightsWidenTheirBoxByOneCell) {
    IGrLightVolume* volume = Volume({200, -10, -10}, {220, 10, 10}, 12);
    RenderFrames();
    std::vector<GrLightBufferPass> passes = Passes(GR_LBUF_PASS_VOLUME);
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_FALSE(passes[0].fullScreen);
    EXPECT_EQ(passes[0].keyLow, GR_LBUF_KEY_DEFAULT);
    // Extent 20 over 12 - 2 cells: a cell of 2.
    EXPECT_FLOAT_NEAR(Constant(0xEE4ECF46), (std::vector<float>{198, -12, -12, 24}));
    EXPECT_FLOAT_NEAR(Constant(0x47E0670C), (std::vector<float>{1, 1, 1, 2}));
    // 7, 9 and 10 are the numbers Volume passes in. The fourth value is 1 until SetExtra changes
    // it, as the end of this test shows.
    EXPECT_FLOAT_NEAR(Constant(0x36B611A0), (std::vector<float>{7, 9, 10, 1}));
    // The four parameters arrive as given; the cell count isn't reduced by the two border cells
    // here.
    EXPECT_FLOAT_NEAR(Constant(0x337C8E42), (std::vector<float>{1.5f, 2.5f, 12, 4.5f}));
    // The variant flag changes the key, including its high word, but not the geometry that is
    // drawn.
    volume->SetLightFlags(GR_LIGHT_FLAG_VARIANT);
    volume->SetExtra(0.5f);
    RenderFrames(1);
    passes = Passes(GR_LBUF_PASS_VOLUME);
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_EQ(passes[0].keyLow, GR_LBUF_KEY_VOLUME_1);
    EXPECT_EQ(passes[0].keyHigh, 25u);
    EXPECT_FLOAT_NEAR(Constant(0x36B611A0)[3], 0.5f);
}

TEST_F(GrLightBufferF, VolumeLightsAroundTheEyeGoFullScreenAndIncompleteOnesDrawNothing) {
    Volume({-10, -10, -10}, {10, 10, 10}, 12);
    // Of the three volumes only the first, which holds the eye, is expected to draw. This one has
    // a cell count of 0, and the next has neither bounds nor textures.
    Volume({100, 0, 0}, {110, 10, 10}, 0);
    Volume({100, 0, 0}, {110, 10, 10}, 12, false);
    RenderFrames();
    const std::vector<GrLightBufferPass> passes = Passes(GR_LBUF_PASS_VOLUME);
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_TRUE(passes[0].fullScreen);
    EXPECT_EQ(passes[0].keyLow, GR_LBUF_KEY_FULL);
}

// A cell count of 2 (or less) used to divide by zero for the cell size.
TEST_F(GrLightBufferF, VolumeLightsOfTwoCellsOrFewerAreNotWidened) {
    // With 2 cells the divisor, cells - 2, would be 0, and with 1 it would be negative. In both
    // cases the box has to keep its corner and its size of 20, with a cell size of 0.
    for (float cells : {2.0f, 1.0f}) {
        IGrLightVolume* volume = Volume({200, -10, -10}, {220, 10, 10}, cells);
        RenderFrames();
        ASSERT_EQ(Passes(GR_LBUF_PASS_VOLUME).size(), 1u) << cells;
        EXPECT_FLOAT_NEAR(Constant(0xEE4ECF46), (std::vector<float>{200, -10, -10, 20})) << cells;
        EXPECT_FLOAT_NEAR(Constant(0x47E0670C)[3], 0.0f) << cells;
        volume->Release();
        m_volumes.clear();
    }
}

TEST_F(GrLightBufferF, PortalLightsDrawTheirOwnGeometry) {
    IGrLightPortal* portal = GrLightPortalCreate();
    CIGrGeoset* geoset = GrBuildBoxGeoset({300, -5, -5}, {301, 5, 5});
    ASSERT_NE(geoset, nullptr);
    portal->SetGeoset(geoset);
    // The test gives up its own reference here, so the draws below rely on the one the portal
    // holds.
    geoset->Release();
    portal->SetParams(0.5f, 0.2f);
    portal->SetRange(10, 100);
    portal->SetScene(m_scene);
    // Portals have no helper, so this one is listed by hand for RenderFrames to mark and TearDown
    // to release.
    m_portals.push_back(portal);
    // Drops what was recorded before, so the draw calls found at the end come from these frames.
    rd9::RecordClearLog();
    RenderFrames();
    const std::vector<GrLightBufferPass> passes = Passes(GR_LBUF_PASS_PORTAL);
    ASSERT_EQ(passes.size(), 1u);
    EXPECT_FALSE(passes[0].fullScreen);
    EXPECT_EQ(passes[0].keyLow, GR_LBUF_KEY_DEFAULT);
    // None of the four inputs 0.5, 0.2, 10 and 100 arrives as given: each expected value is
    // derived from them.
    EXPECT_FLOAT_NEAR(Constant(0x304A90B5), (std::vector<float>{0.25f, 0.6f, 0.1f, 0.01f}));
    EXPECT_FALSE(rd9::RecordLines("Draw").empty());
}

namespace {

// The effect keys of a material file's one pass.
std::vector<uint64_t> EffectKeys(const std::vector<uint8_t>& file) {
    // Returns an empty list if the file can't be opened or doesn't hold exactly one technique with
    // one pass, so the caller's comparison fails instead of reading past an array. The keys are
    // copied out before the chunk is unlocked.
    std::vector<uint64_t> keys;
    NPackFile::CPackFile* packfile = AmatLoadFromMemory(static_cast<uint32_t>(file.size()), file.data());
    if (!packfile)
        return keys;
    uint32_t bytes = 0;
    const auto* data = static_cast<const DxShaderFileData*>(packfile->LockChunk(AMAT_CHUNK_DX9S, AMAT_DX9S_VERSION, &bytes));
    if (data && data->techniques.count == 1 && data->techniques.data[0].passes.count == 1) {
        const DxPass& pass = data->techniques.data[0].passes.data[0];
        for (uint32_t i = 0; i < pass.effects.count; ++i)
            keys.push_back(AmatRef(pass.effects, i)->token);
    }
    packfile->UnlockChunk(AMAT_CHUNK_DX9S);
    packfile->Release();
    return keys;
}

}  // namespace

TEST(GrLightBufferMaterials, EveryPassKeyHasItsEffectInBothSets) {
    // The same packing as in the material files: the second key word goes into the upper 32 bits.
    const auto key = [](uint32_t high, uint32_t low) { return static_cast<uint64_t>(high) << 32 | low; };
    // Indexed by pass number: harmonics, spot, point, portal, volume. The keys are written as
    // plain numbers, so a changed constant in the header fails here, and the comparison also holds
    // the order of the effects.
    const std::vector<uint64_t> expected[GR_LBUF_PASSES] = {
        {key(0, 0x2CC22), key(0, 0x904AE), key(1, 0x870904AE)},
        {key(0, 0x2EF20513), key(0, 0x2CC22), key(0xBB, 0xC8144E66), key(0, 0x266)},
        {key(0, 0x1081), key(0, 0xAB3), key(0, 0x1331081), key(0, 0x1330AB3)},
        {key(0, 0x2CC22)},
        {key(0, 0x266), key(0, 0x6584E66), key(0, 0x2CC22), key(25, 0x6132CC22)},
    };
    for (uint32_t pass = 0; pass < GR_LBUF_PASSES; ++pass) {
        const std::vector<uint8_t>& raw = GrLightBufferMaterialFile(pass, true, 2);
        const std::vector<uint8_t>& linear = GrLightBufferMaterialFile(pass, false, 2);
        EXPECT_EQ(EffectKeys(raw), expected[pass]) << pass;
        EXPECT_EQ(EffectKeys(linear), expected[pass]) << pass;
        // The sets differ in how the depth is read, but for the harmonics
        // pass, which reads none.
        EXPECT_EQ(raw != linear, pass != GR_LBUF_PASS_SH) << pass;
        // Comparing addresses shows that a second request returns the stored file and doesn't
        // build another.
        EXPECT_EQ(&GrLightBufferMaterialFile(pass, true, 2), &raw);
    }
}

TEST(GrLightBufferMaterials, DefsArePatchedInPlaceAndMissingOnesReported) {
    // ps_3_0; def c3, 1, 2, 3, 4; defb b1, true; end.
    const auto f = [](float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof(bits));
        return bits;
    };
    // Positions count from the version token at 0. The def starts at 1 with its register at 2 and
    // its values at 3 to 6; the defb starts at 7 with its register at 8 and its value at 9.
    std::vector<uint32_t> tokens = {0xFFFF0300u, 0x05000051u, 0xA00F0003u, f(1), f(2), f(3), f(4),
                                    0x0200002Fu, 0xE00F0801u, 1, 0x0000FFFFu};
    const float values[4] = {5, 6, 7, 8};
    ASSERT_TRUE(GrShaderPatchDef(&tokens, 3, values));
    EXPECT_EQ(tokens[3], f(5));
    EXPECT_EQ(tokens[6], f(8));
    ASSERT_TRUE(GrShaderPatchDefb(&tokens, 1, false));
    EXPECT_EQ(tokens[9], 0u);
    // Another register, or a def of the other kind, is not found.
    EXPECT_FALSE(GrShaderPatchDef(&tokens, 4, values));
    // The stream has c3 but no b3, and for the next line b1 but no c1, so a search by register
    // number alone would wrongly succeed.
    EXPECT_FALSE(GrShaderPatchDefb(&tokens, 3, true));
    EXPECT_FALSE(GrShaderPatchDef(&tokens, 1, values));
}

// The GRMT chunk of each pass's file: its sort order, the flags that keep
// light geometry out of instancing and the scene passes, and the textures
// the last pass mask marks used; the texture count follows the pass's list.
TEST(GrLightBufferMaterials, EachPassFileCarriesItsMaterialParameters) {
    const struct {
        uint32_t pass, textures;
        uint32_t sortOrder, lastMask;
    } rows[] = {
        {GR_LBUF_PASS_POINT, 2, 9, 0x3},  {GR_LBUF_PASS_PORTAL, 2, 8, 0x2}, {GR_LBUF_PASS_SH, 3, 1, 0x7},
        {GR_LBUF_PASS_SPOT, 3, 9, 0xF},   {GR_LBUF_PASS_VOLUME, 5, 9, 0x3F},
    };
    for (const auto& r : rows)
        for (const bool rawDepth : {true, false}) {
            const std::vector<uint8_t>& file = GrLightBufferMaterialFile(r.pass, rawDepth, r.textures);
            NPackFile::CPackFile* packfile = AmatLoadFromMemory(static_cast<uint32_t>(file.size()), file.data());
            ASSERT_NE(packfile, nullptr) << r.pass;
            const AmatGr* grmt = AmatGetGrmt(packfile);
            ASSERT_NE(grmt, nullptr) << r.pass;
            // Copied out of the locked chunk, so the checks below don't read through its pointer.
            const AmatGr g = *grmt;
            EXPECT_EQ(uint32_t(g.texCount), r.textures) << r.pass;
            EXPECT_EQ(uint32_t(g.texArrayRange), r.textures) << r.pass;
            EXPECT_EQ(uint32_t(g.sortOrder), r.sortOrder) << r.pass;
            EXPECT_EQ(uint32_t(g.flags), 0xB00u) << r.pass;
            // For four of the passes the mask has one bit for each sampler of the pass's largest
            // effect, such as 0x3F for the volume's six. The portal's 0x2 marks only the second.
            EXPECT_EQ(uint32_t(g.textureMasks[3]), r.lastMask) << r.pass;
            // Joined with or, so a single comparison proves all three are zero.
            EXPECT_EQ(g.sortTri | g.procAnim | g.texTransformRange, 0) << r.pass;
            // No debug flags reach the passes' draws.
            EXPECT_EQ(uint32_t(g.debugFlags), 0u) << r.pass;
            AmatUnlock(packfile, AMAT_CHUNK_GRMT);
            packfile->Release();
        }
}
