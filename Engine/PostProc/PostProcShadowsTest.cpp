#include "Engine/PostProc/PostProcShadows.h"

#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Engine/PostProc/PostProcTargets.h"
#include "Engine/PostProc/PostProcTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr uint32_t SHADOW_SURFACES = 1u << POST_SURFACE_SHADOW | 1u << POST_SURFACE_SHADOW_B;
constexpr float WHOLE[4] = {0, 0, 1, 1};

Vec3 Along(const Vec3& p, const Vec3& d, float f) {
    return {p.x + d.x * f, p.y + d.y * f, p.z + d.z * f};
}

float Apply(const float row[4], const Vec3& p) {
    return row[0] * p.x + row[1] * p.y + row[2] * p.z + row[3];
}

// Boxes of the plain cube on the recording device, drawn through the
// program's surface set over a recording device port.
class PostProcShadowsF : public ::testing::Test {
protected:
    void SetUp() override {
        GrTransResetForTest();
        PostProcDeviceSet(&m_port);
        m_port.SetBackBuffer(64, 32);
        PostProcSetShadowSize(POST_SHADOW_SIZE_DEFAULT);
        m_boxes = std::make_unique<CPostProcTestBoxes>();
    }
    void TearDown() override {
        m_boxes.reset();
        PostProcRenderTargets()->Release();
        PostProcDeviceSet(nullptr);
    }

    CIGrModel* Box(const Vec3& centre, float halfEdge) { return m_boxes->Box(centre, halfEdge); }
    static std::vector<float> ModelConstant(CIGrModel* model, uint32_t id) {
        return CPostProcTestBoxes::Constant(model, id);
    }
    // The calls to the port from the surfaces' own set-up on.
    std::vector<std::string> CallsSince(size_t from) const {
        return std::vector<std::string>(m_port.calls.begin() + static_cast<ptrdiff_t>(from), m_port.calls.end());
    }
    static void ExpectRow(const std::vector<float>& got, const std::vector<float>& want, const char* what) {
        ASSERT_EQ(got.size(), 4u) << what;
        for (uint32_t i = 0; i < 4; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-5f) << what << " [" << i << "]";
    }

    CGrTestDevice m_device;
    CFakePostProcDevice m_port;
    std::unique_ptr<CPostProcTestBoxes> m_boxes;
};

// Sideways offsets of h from the sphere's centre land on the unit circle,
// offsets of h along the light at depth 0 and 1: the view volume is the
// cube around the sphere shrunk by the scale (kept for a scale of 0), at
// least 0.1 in half-size, whatever the light's direction, also near
// straight up and down where the other up vector takes over. The map's
// up follows +y, or -z for lights along y.
TEST_F(PostProcShadowsF, TheMatrixFitsTheModelsSphereIntoTheUnitCube) {
    PostProcRenderTargets()->Request(SHADOW_SURFACES);
    // Two boxes: the union (2..6, -3..-1, 4..6) has the radius sqrt(6).
    CIGrModel* pair[2] = {Box({3, -2, 5}, 1), Box({5, -2, 5}, 1)};
    CIGrModel* speck = Box({-1, 7, 2}, 0.001f);
    const struct {
        CIGrModel* const* models;
        uint32_t count;
        Vec3 centre;
        float scale, h;
    } sets[] = {
        {pair, 2, {4, -2, 5}, 1.0f, std::sqrt(6.0f)},
        {pair, 2, {4, -2, 5}, 2.0f, std::sqrt(6.0f) / 2},
        {pair, 2, {4, -2, 5}, 0.0f, std::sqrt(6.0f)},
        {&speck, 1, {-1, 7, 2}, 1.0f, 0.1f},
    };
    const Vec3 lights[] = {{0, 0, 1},     {0.6f, -0.48f, 0.64f}, {0, -1, 0},      {0, 1, 0},
                           {0.05f, 0.9987f, 0}, {0.3f, 0.94f, 0.16f}, {-0.2f, -0.97f, 0.1f}};
    for (const auto& set : sets) {
        for (const Vec3& light : lights) {
            SCOPED_TRACE(testing::Message() << "light " << light.x << " " << light.y << " " << light.z << " h "
                                            << set.h);
            const float dir[3] = {light.x, light.y, light.z};
            float m[16];
            PostProcShadowProject(POST_SURFACE_SHADOW, dir, true, WHOLE, set.scale, set.models, set.count, m);
            Vec3 d = light;
            MathNormalizeMinInPlace(&d, 1e-6f);
            // Two directions across the light, made without the up rule.
            Vec3 a = std::fabs(d.x) < 0.5f ? Vec3{1, 0, 0} : Vec3{0, 0, 1};
            a = Along(a, d, -MathDot(a, d));
            MathNormalizeMinInPlace(&a, 1e-6f);
            const Vec3 b = MathCross(d, a);
            const Vec3 c = set.centre;
            EXPECT_NEAR(Apply(m, c), 0, 1e-4f);
            EXPECT_NEAR(Apply(m + 4, c), 0, 1e-4f);
            EXPECT_NEAR(Apply(m + 8, c), 0.5f, 1e-4f);
            EXPECT_NEAR(Apply(m + 8, Along(c, d, -set.h)), 0, 1e-4f);
            EXPECT_NEAR(Apply(m + 8, Along(c, d, set.h)), 1, 1e-4f);
            for (const Vec3& across : {a, b, Vec3{(a.x + b.x) * 0.70710678f, (a.y + b.y) * 0.70710678f,
                                                  (a.z + b.z) * 0.70710678f}}) {
                const Vec3 p = Along(c, across, set.h);
                const float x = Apply(m, p), y = Apply(m + 4, p);
                EXPECT_NEAR(x * x + y * y, 1, 1e-3f);
                EXPECT_NEAR(Apply(m + 8, p), 0.5f, 1e-4f);
            }
            EXPECT_FLOAT_NEAR(std::vector<float>(m + 12, m + 16), (std::vector<float>{0, 0, 0, 1}));
            if (std::fabs(d.y) < 0.95f)
                EXPECT_GT(m[5], 0.0f);
            else
                EXPECT_LT(m[6], 0.0f);
        }
    }
}

// A unit box at (3, -2, 5) lit along +z: h = sqrt(3), the map's x and y
// are the world's, its depth counts from z = 5 - h over 2h.
TEST_F(PostProcShadowsF, ShadowConstantsPlaceTheBoxInTheMapAndInItsRectangle) {
    PostProcRenderTargets()->Request(SHADOW_SURFACES);
    GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_OCCLUSION, 3);
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_OCCLUSION, 1);
    CIGrModel* models[2] = {Box({3, -2, 5}, 1), Box({3, -2, 5}, 0.5f)};
    const float light[3] = {0, 0, 1};
    const float k = 0.5f / std::sqrt(3.0f);  // 0.5 / h
    const std::vector<float> depthRow = {0, 0, k, -(5 - std::sqrt(3.0f)) * k};

    size_t from = m_port.calls.size();
    PostProcRenderShadows(light, 2, 1.0f, models);
    CIGrTexture* shadow = PostProcGetTexture(POST_SURFACE_SHADOW);
    const std::string map = std::to_string(CFakePostProcDevice::Index(shadow));
    EXPECT_EQ(CallsSince(from), (std::vector<std::string>{"targets " + map + " " + map, "clear 2 00000000"}));
    ExpectRow(m_port.constants[PostProc::kShadowMatrix0], {k, 0, 0, 0.5f - 3 * k}, "matrix 0");
    ExpectRow(m_port.constants[PostProc::kShadowMatrix1], {0, -k, 0, 0.5f - 2 * k}, "matrix 1");
    ExpectRow(m_port.constants[PostProc::kShadowMatrix2], depthRow, "matrix 2");
    ExpectRow(m_port.constants[PostProc::kShadowParams], {0, -1, 1.0f / 1024, 1.0f / 1024}, "params");
    EXPECT_EQ(GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_OCCLUSION), 3u);
    EXPECT_EQ(GrGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_OCCLUSION), 1u);

    PostProcSetShadowSize(512);
    PostProcRenderShadows(light, 2, 1.0f, models);
    ExpectRow(m_port.constants[PostProc::kShadowParams], {0, -1, 1.0f / 512, 1.0f / 512}, "params at 512");

    // Into (0.5, 0.25)-(0.75, 0.75) of the atlas, without a clear.
    const size_t globals = m_port.constants.size();
    from = m_port.calls.size();
    const float rect[4] = {0.5f, 0.25f, 0.75f, 0.75f};
    PostProcBacklightShadows(light, 2, models, rect, false);
    const std::string atlas = std::to_string(CFakePostProcDevice::Index(PostProcGetTexture(POST_SURFACE_SHADOW_B)));
    EXPECT_EQ(CallsSince(from), (std::vector<std::string>{"targets " + atlas + " " + atlas}));
    EXPECT_EQ(m_port.constants.size(), globals);
    for (CIGrModel* model : models) {
        ExpectRow(ModelConstant(model, PostProc::kAgentShadowMatrix0), {k / 4, 0, 0, 0.625f - 3 * k / 4}, "agent 0");
        ExpectRow(ModelConstant(model, PostProc::kAgentShadowMatrix1), {0, -k / 2, 0, 0.5f - k}, "agent 1");
        ExpectRow(ModelConstant(model, PostProc::kAgentShadowMatrix2), depthRow, "agent 2");
        ExpectRow(ModelConstant(model, PostProc::kAgentShadowParams), {0.975f, 1.0f / 512, 1.0f / 512, 0}, "agent p");
    }
}

// No models: nothing bound, cleared or set. Surfaces that were not asked
// for: the same, with one log line for each.
TEST_F(PostProcShadowsF, NothingIsDrawnOrSetWithoutModelsOrWithoutTheSurface) {
    const float light[3] = {0, -1, 0};
    const float rect[4] = {0, 0, 0.5f, 0.5f};
    CIGrModel* box = Box({0, 0, 0}, 1);
    PostProcRenderTargets()->Request(SHADOW_SURFACES);
    const size_t from = m_port.calls.size();
    PostProcRenderShadows(light, 0, 1.0f, nullptr);
    PostProcBacklightShadows(light, 0, nullptr, rect, true);
    EXPECT_EQ(CallsSince(from), std::vector<std::string>{});
    EXPECT_TRUE(m_port.constants.empty());

    PostProcRenderTargets()->Release();
    CGrLogCapture log;
    for (int i = 0; i < 2; ++i) {
        PostProcRenderShadows(light, 1, 1.0f, &box);
        PostProcBacklightShadows(light, 1, &box, rect, true);
        float m[16];
        PostProcShadowProject(POST_SURFACE_SHADOW, light, true, rect, 1.0f, &box, 1, m);
        EXPECT_FLOAT_NEAR(std::vector<float>(m, m + 16),
                  (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    }
    EXPECT_EQ(m_port.calls.size(), from);
    EXPECT_TRUE(m_port.constants.empty());
    EXPECT_EQ(CPostProcTestBoxes::ConstantCount(box), 0u);
    ASSERT_EQ(log.Errors().size(), 2u);
    EXPECT_NE(log.Errors()[0].find("19"), std::string::npos);
    EXPECT_NE(log.Errors()[1].find("21"), std::string::npos);
}

// The shadow maps' texture stages are let go before drawing into them; the
// caller's view and projection come back as they were and do not reach the
// light's matrix; a light of no direction draws nothing. The map's up is
// the rule's up vector made square to the light: +y, or -z near the y axis.
TEST_F(PostProcShadowsF, StagesFreedCallersTransformsKeptAndTheMapsUpFollowsTheRule) {
    PostProcRenderTargets()->Request(SHADOW_SURFACES);
    CIGrModel* box = Box({3, -2, 5}, 1);
    const Vec3 c = {3, -2, 5};
    const float h = std::sqrt(3.0f);
    const struct {
        Vec3 light, up;
    } ups[] = {
        {{0, 0, 1}, {0, 1, 0}},         {{1, 0, 0}, {0, 1, 0}},         {{0, 1, 0}, {0, 0, -1}},
        {{0, -1, 0}, {0, 0, -1}},       {{0.05f, 0.9987f, 0}, {0, 0, -1}}, {{0, 0.96f, 0.28f}, {0, 0.28f, -0.96f}},
        {{0.6f, 0, 0.8f}, {0, 1, 0}},
    };
    for (const auto& u : ups) {
        SCOPED_TRACE(testing::Message() << "light " << u.light.x << " " << u.light.y << " " << u.light.z);
        const float dir[3] = {u.light.x, u.light.y, u.light.z};
        float m[16];
        PostProcShadowProject(POST_SURFACE_SHADOW, dir, true, WHOLE, 1.0f, &box, 1, m);
        const Vec3 top = Along(c, u.up, h);
        EXPECT_NEAR(Apply(m, top), 0, 1e-3f);
        EXPECT_NEAR(Apply(m + 4, top), 1, 1e-3f);
    }

    const float light[3] = {0.6f, -0.48f, 0.64f};
    float plain[16], moved[16];
    PostProcShadowProject(POST_SURFACE_SHADOW, light, true, WHOLE, 1.0f, &box, 1, plain);
    GrTransTranslate(GR_TRANSFORM_VIEW, {1, 2, 3});
    GrTransRotate(GR_TRANSFORM_VIEW, {0, 1, 0}, 0.7f);
    GrTransOrtho(GR_TRANSFORM_PROJECTION, RectF{-4, -3, 5, 6}, 0.5f, 9.0f);
    Mat44 view, projection, viewAfter, projectionAfter;
    GrTransGetMatrix4x4(&view, &projection);
    PostProcShadowProject(POST_SURFACE_SHADOW, light, true, WHOLE, 1.0f, &box, 1, moved);
    GrTransGetMatrix4x4(&viewAfter, &projectionAfter);
    EXPECT_FLOAT_NEAR(std::vector<float>(moved, moved + 16), std::vector<float>(plain, plain + 16));
    EXPECT_FLOAT_NEAR(std::vector<float>(viewAfter.m, viewAfter.m + 16), std::vector<float>(view.m, view.m + 16));
    EXPECT_FLOAT_NEAR(std::vector<float>(projectionAfter.m, projectionAfter.m + 16),
                      std::vector<float>(projection.m, projection.m + 16));

    const float none[3] = {0, 0, 0};
    PostProcShadowProject(POST_SURFACE_SHADOW, none, true, WHOLE, 1.0f, &box, 1, moved);
    EXPECT_FLOAT_NEAR(std::vector<float>(moved, moved + 16),
                      (std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));

    m_port.stages.clear();
    PostProcRenderShadows(light, 1, 1.0f, &box);
    EXPECT_EQ(m_port.stages, std::vector<std::string>{"5:0"});
    m_port.stages.clear();
    PostProcBacklightShadows(light, 1, &box, WHOLE, true);
    EXPECT_EQ(m_port.stages, std::vector<std::string>{"0:0"});
}

TEST(PostProcShadowsDeathTest, ModelsMustBeGivenWithACount) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const float light[3] = {0, 0, 1};
    const float rect[4] = {0, 0, 1, 1};
    EXPECT_DEATH(PostProcRenderShadows(light, 1, 1.0f, nullptr), "models");
    EXPECT_DEATH(PostProcBacklightShadows(light, 2, nullptr, rect, true), "models");
    float m[16];
    EXPECT_DEATH(PostProcShadowProject(POST_SURFACE_SHADOW, light, true, rect, 1.0f, nullptr, 1, m), "models");
}

}  // namespace
