#include "Engine/Gr/GrLightBuffer.h"

#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrLightFrame.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/Gr/GrTexTestSupport.h"
#include "Engine/Gr/GrTransform.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A camera at the origin looking along +x, in a scene of its own.
class GrLightBufferF : public ::testing::Test {
protected:
    void SetUp() override {
        GrTransAddRef();
        GrTransResetForTest();
        GrTransPerspective(GR_TRANSFORM_PROJECTION, {-100, -100, 100, 100}, 1, 1000);
        GrTransLookAt(GR_TRANSFORM_VIEW, {0, 0, 0}, {1, 0, 0}, {0, 0, 1});
        m_scene = GrSceneCreate();
        m_camera = GrCameraCreateEx(0);
        GrCameraSetScene(m_camera, m_scene);
        GrCameraSetCurrentFrustum(m_camera);
        m_depth = GrTest::NewReadyTexture(&m_dev[0]);
        m_normals = GrTest::NewReadyTexture(&m_dev[1]);
        m_buffer = GrLightBufferCreate();
        m_buffer->SetDepth(m_depth);
        m_buffer->SetNormalSpec(m_normals);
    }
    void TearDown() override {
        m_buffer->Release();
        for (IGrLightPoint* point : m_points)
            point->Release();
        for (IGrLightSh* sh : m_sh)
            sh->Release();
        m_depth->Release();
        m_normals->Release();
        m_camera->Release();
        m_scene->Release();
        GrBuildReleaseCached();
        GrTransRelease();
    }
    IGrLightPoint* Point(float x, float far, const Vec3& colour) {
        IGrLightPoint* point = GrLightPointCreate();
        point->SetPosition({x, 0, 0});
        point->SetRange(0, far);
        point->SetColor(colour, 1.0f);
        point->SetScene(m_scene);
        m_points.push_back(point);
        return point;
    }
    void Sh() {
        IGrLightSh* sh = GrLightShCreate();
        sh->SetScene(m_scene);
        m_sh.push_back(sh);
    }
    static std::vector<float> Constant(uint32_t id) {
        float v[4] = {};
        GrGetShaderConstant(id, v);
        return {v, v + 4};
    }

    CGrTestDevice m_device;
    int m_dev[2] = {};
    CIGrScene* m_scene = nullptr;
    CIGrCamera* m_camera = nullptr;
    CIGrTexture* m_depth = nullptr;
    CIGrTexture* m_normals = nullptr;
    IGrLightBuffer* m_buffer = nullptr;
    std::vector<IGrLightPoint*> m_points;
    std::vector<IGrLightSh*> m_sh;
    CGrLogCapture m_log;
};

}  // namespace

TEST(GrLightBufferCone, SeventeenPositionsAndNinetyIndices) {
    std::vector<Vec3> v;
    std::vector<uint16_t> i;
    GrLightBufferConeData(&v, &i);
    ASSERT_EQ(v.size(), 17u);
    ASSERT_EQ(i.size(), 90u);
    EXPECT_EQ(std::vector<uint16_t>(i.begin(), i.begin() + 3), (std::vector<uint16_t>{0, 2, 1}));
    EXPECT_EQ(std::vector<uint16_t>(i.begin() + 45, i.begin() + 48), (std::vector<uint16_t>{0, 1, 16}));
    EXPECT_EQ(std::vector<uint16_t>(i.end() - 3, i.end()), (std::vector<uint16_t>{1, 15, 16}));
    EXPECT_FLOAT_EQ(v[5].x, 0.0f + std::cos(3.14159265f / 2));
    EXPECT_FLOAT_EQ(v[5].z, 1.0f);
}

TEST_F(GrLightBufferF, NoLightsSetOnlyTheFrameConstants) {
    m_buffer->SetTuning(0.5f, 2.0f);
    m_buffer->Render(m_camera);
    EXPECT_TRUE(m_buffer->LastPasses().empty());
    EXPECT_EQ(Constant(0x31F2C092), (std::vector<float>{0.5f, 2.0f, 1.0f / 128, 128.0f}));
    const std::vector<float> range = Constant(0x368078C3);
    EXPECT_GT(range[1], range[0]);
    EXPECT_TRUE(m_log.Logged("built-in light shader programs are not available"));
    // The table is emptied after the render.
    EXPECT_EQ(GrLightsGetTable().count[DDI_LIGHTS], 0u);
}

TEST_F(GrLightBufferF, PointLightsPickTheirKeyByColourAndGoFullScreenAroundTheEye) {
    Point(300, 50, {-1, -1, -1});  // a darkening light away from the eye
    Point(400, 50, {0.5f, 0, 0});
    Point(10, 50, {1, 1, 1});  // the eye is inside
    Sh();
    Sh();
    // Seen this frame, and faded in over a few frames.
    for (uint32_t frame = 0; frame < 60; ++frame) {
        for (IGrLightPoint* point : m_points)
            GrLightFrom(point)->m_visibleFrame = GrGetFrameCounter();
        for (IGrLightSh* sh : m_sh)
            GrLightFrom(sh)->m_visibleFrame = GrGetFrameCounter();
        m_buffer->Render(m_camera);
    }
    const auto& passes = m_buffer->LastPasses();
    uint32_t sh = 0, darken = 0, lighten = 0, inside = 0;
    for (const GrLightBufferPass& p : passes) {
        if (p.pass == GR_LBUF_PASS_SH) {
            ++sh;
            EXPECT_EQ(p.keyLow, 0x2CC22u);
            EXPECT_TRUE(p.fullScreen);
        } else if (p.pass == GR_LBUF_PASS_POINT) {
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
    EXPECT_EQ(passes[0].pass, GR_LBUF_PASS_SH);
}
