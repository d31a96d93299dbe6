// Shadow maps drawn on the OpenGL device (headless through SDL's offscreen
// driver) and their depth read back.

#include "Engine/PostProc/PostProcShadows.h"

#include "Engine/Gr/Dx9/Dx9Draw.h"
#include "Engine/Gr/Dx9/Dx9DrawTestSupport.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/PostProc/PostProcTargets.h"
#include "Engine/PostProc/PostProcTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <epoxy/gl.h>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t MAP = 64;
// A 24-bit depth step and a little.
constexpr float DEPTH_STEP = 0.002f;
constexpr uint32_t MATRIX_ROWS[3] = {PostProc::kShadowMatrix0, PostProc::kShadowMatrix1, PostProc::kShadowMatrix2};
constexpr uint32_t AGENT_ROWS[3] = {PostProc::kAgentShadowMatrix0, PostProc::kAgentShadowMatrix1,
                                    PostProc::kAgentShadowMatrix2};

float Apply(const float row[4], const Vec3& p) {
    return row[0] * p.x + row[1] * p.y + row[2] * p.z + row[3];
}

// The texel of the map (rows from the top) drawn at a point's texture
// place. Drawing puts texel i's centre at i / size, as Direct3D 9 does.
size_t Texel(const float rows[3][4], const Vec3& p) {
    const float u = Apply(rows[0], p), v = Apply(rows[1], p);
    EXPECT_TRUE(u >= 0 && u < 1 && v >= 0 && v < 1) << u << " " << v;
    const auto index = [](float f) {
        return std::min(static_cast<uint32_t>(std::lround(std::max(f, 0.0f) * MAP)), MAP - 1);
    };
    return size_t{index(v)} * MAP + index(u);
}

// The texels nearer than the cleared depth in columns x0..x1, rows y0..y1.
uint32_t Covered(const std::vector<float>& map, uint32_t x0 = 0, uint32_t y0 = 0, uint32_t x1 = MAP,
                 uint32_t y1 = MAP) {
    uint32_t covered = 0;
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x)
            covered += map[y * MAP + x] < 1.0f;
    return covered;
}

class PostProcShadowsGl : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_gl.Create(128, 128)) << "no OpenGL 3.3 through SDL's video driver";
        m_before = Dx9DrawGetShaders();
        m_shaders.Create(s_dxContext->device);
        ASSERT_FALSE(HasFatalFailure());
        Dx9DrawSetShaders(&m_shaders);
        GrTransResetForTest();
        m_boxes = std::make_unique<CPostProcTestBoxes>();
        PostProcRenderTargets()->Request(1u << POST_SURFACE_SHADOW | 1u << POST_SURFACE_SHADOW_B);
        PostProcSetShadowSize(MAP);
        ASSERT_NE(PostProcGetTexture(POST_SURFACE_SHADOW), nullptr);
    }
    void TearDown() override {
        PostProcRenderTargets()->Release();
        PostProcSetShadowSize(POST_SHADOW_SIZE_DEFAULT);
        m_boxes.reset();
        Dx9DrawSetShaders(m_before);
        m_shaders.Release();
        m_gl.Release();
    }

    CIGrModel* Box(const Vec3& centre, float halfEdge) { return m_boxes->Box(centre, halfEdge); }
    static void ModelConstant(CIGrModel* model, uint32_t id, float out[4]) {
        const std::vector<float> value = CPostProcTestBoxes::Constant(model, id);
        ASSERT_EQ(value.size(), 4u);
        std::copy(value.begin(), value.end(), out);
    }
    // The bound depth target's texels, 0..1, rows as the device keeps them.
    static std::vector<float> ReadDepth() {
        GrFlush();
        GLint type = 0, name = 0;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
        EXPECT_EQ(type, GL_TEXTURE);
        std::vector<float> depth(MAP * MAP, -1.0f);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(name));
        glGetTexImage(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return depth;
    }

    CGrGlTestDevice m_gl;
    Dx9Test::CSolidShaders m_shaders;
    IDx9DrawShaders* m_before = nullptr;
    std::unique_ptr<CPostProcTestBoxes> m_boxes;
};

// The main map over two boxes lit along +z: where each stands the map
// holds the depth of its lit face, at the place the shadow constants give;
// the rest keeps the cleared depth, also where a map upside down would
// put the small box.
TEST_F(PostProcShadowsGl, TheMainMapHoldsTheDepthOfTheModelsWhereTheyStand) {
    CIGrModel* boxes[2] = {Box({0, 0, 0}, 1), Box({3, 2, 1}, 0.5f)};
    const float light[3] = {0, 0, 1};
    PostProcRenderShadows(light, 2, 1.0f, boxes);
    const std::vector<float> map = ReadDepth();
    float rows[3][4];
    for (uint32_t i = 0; i < 3; ++i)
        ASSERT_EQ(GrGetShaderConstant(MATRIX_ROWS[i], rows[i]), 1);
    const auto at = [&](const Vec3& p) { return map[Texel(rows, p)]; };
    EXPECT_NEAR(at({0, 0, -1}), Apply(rows[2], {0, 0, -1}), DEPTH_STEP);
    EXPECT_NEAR(at({0.8f, -0.8f, -1}), Apply(rows[2], {0, 0, -1}), DEPTH_STEP);
    EXPECT_NEAR(at({3, 2, 0.5f}), Apply(rows[2], {3, 2, 0.5f}), DEPTH_STEP);
    EXPECT_LT(Apply(rows[2], {0, 0, -1}), 0.5f);
    EXPECT_FLOAT_NEAR(at({3, -0.5f, 0}), 1.0f);
    EXPECT_FLOAT_NEAR(at({-0.8f, 2.3f, 0}), 1.0f);
    // The union box's sphere (radius 3.11) over 64 texels: 0.097 a texel;
    // the two silhouettes cover 5 square units.
    const float texel = 2 * std::sqrt(2.25f * 2.25f + 1.75f * 1.75f + 1.25f * 1.25f) / MAP;
    EXPECT_NEAR(static_cast<float>(Covered(map)), 5 / (texel * texel), 70.0f);
}

// Two boxes into two quarters of the atlas, the second without a clear:
// each lands where its own constants say and inside its rectangle. A
// later clear empties the whole atlas, not only the last rectangle.
TEST_F(PostProcShadowsGl, AgentShadowsLandInTheirRectanglesOfTheAtlas) {
    CIGrModel* first = Box({0, 0, 0}, 1);
    CIGrModel* second = Box({5, -1, 2}, 0.5f);
    const Vec3 light = {0.3f, -0.4f, 0.866f};
    const float dir[3] = {light.x, light.y, light.z};
    const float topRight[4] = {0.5f, 0, 1, 0.5f};
    const float bottomLeft[4] = {0, 0.5f, 0.5f, 1};
    PostProcBacklightShadows(dir, 1, &first, topRight, true);
    PostProcBacklightShadows(dir, 1, &second, bottomLeft, false);
    std::vector<float> atlas = ReadDepth();
    for (CIGrModel* model : {first, second}) {
        float rows[3][4];
        for (uint32_t i = 0; i < 3; ++i)
            ModelConstant(model, AGENT_ROWS[i], rows[i]);
        // The ray through the box's centre meets it on the face toward the
        // light that it crosses first: z for this light.
        const Vec3 c = model == first ? Vec3{0, 0, 0} : Vec3{5, -1, 2};
        const float half = model == first ? 1.0f : 0.5f;
        const float t = half / light.z;
        const Vec3 entry = {c.x - light.x * t, c.y - light.y * t, c.z - light.z * t};
        EXPECT_NEAR(atlas[Texel(rows, c)], Apply(rows[2], entry), DEPTH_STEP);
    }
    EXPECT_EQ(Covered(atlas, 0, 0, MAP / 2, MAP / 2), 0u);
    EXPECT_EQ(Covered(atlas, MAP / 2, MAP / 2, MAP, MAP), 0u);
    EXPECT_GT(Covered(atlas, MAP / 2, 0, MAP, MAP / 2), 100u);
    EXPECT_GT(Covered(atlas, 0, MAP / 2, MAP / 2, MAP), 100u);

    const float bottomRight[4] = {0.5f, 0.5f, 1, 1};
    PostProcBacklightShadows(dir, 1, &first, bottomRight, true);
    atlas = ReadDepth();
    EXPECT_EQ(Covered(atlas, MAP / 2, 0, MAP, MAP / 2), 0u);
    EXPECT_EQ(Covered(atlas, 0, MAP / 2, MAP / 2, MAP), 0u);
    EXPECT_GT(Covered(atlas, MAP / 2, MAP / 2, MAP, MAP), 100u);
}

}  // namespace
