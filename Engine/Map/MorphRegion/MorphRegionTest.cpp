#include "Engine/Map/MorphRegion/MorphRegion.h"

#include "Engine/Map/MapModuleInfos.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace NMap;

namespace {

constexpr float S = MORPH_REGION_SIZE;

class CRecordingGraphics final : public IMorphGraphics {
public:
    uint32_t ChooseQuality() override { return quality; }
    bool IsUsable() override { return usable; }
    bool Create(uint32_t size, uint32_t format, uint32_t cleared) override {
        calls.push_back("create " + std::to_string(size) + " " + std::to_string(format) + " " +
                        std::to_string(cleared));
        return createWorks;
    }
    void Destroy() override { calls.push_back("destroy"); }
    void CarryOver(uint32_t current, uint32_t previous, const float constant[4]) override {
        calls.push_back("copy " + std::to_string(previous) + "->" + std::to_string(current));
        std::copy(constant, constant + 4, copyConstant);
    }
    void DrawStamps(uint32_t current, uint32_t, const TFArray<MorphStampVertex>& vertices,
                    const TFArray<uint16_t>& indices, float boundMin, float boundMax, const float*) override {
        calls.push_back("stamps " + std::to_string(current) + " " + std::to_string(vertices.Count()) + " " +
                        std::to_string(indices.Count()));
        bounds[0] = boundMin, bounds[1] = boundMax;
    }
    void Publish(uint32_t current, const float constant[4]) override {
        calls.push_back("publish " + std::to_string(current));
        std::copy(constant, constant + 4, publishConstant);
    }
    void CollectSegments(CIGrScene*, const Vec3&, float halfSize, TFArray<MorphSegment>* out) override {
        queryHalf = halfSize;
        for (const MorphSegment& s : segments)
            out->Add(s);
    }

    uint32_t quality = 1;
    bool usable = true;
    bool createWorks = true;
    std::vector<std::string> calls;
    std::vector<MorphSegment> segments;
    float copyConstant[4] = {};
    float publishConstant[4] = {};
    float bounds[2] = {};
    float queryHalf = 0;
};

class MorphRegionTest : public testing::Test {
protected:
    void SetUp() override {
        MorphRegionSetQuality(MORPH_QUALITY_UNCHOSEN);
        MorphRegionSetGraphics(&m_graphics);
    }
    void TearDown() override {
        MorphRegionSetGraphics(nullptr);
        MorphRegionSetQuality(MORPH_QUALITY_UNCHOSEN);
    }
    // A region whose camera sits at the origin looking along +x, with no
    // morphers: stamps added afterwards see that camera.
    CMorphRegion& Region() {
        m_region.Update(1.0f, {0, 0, 0}, {2, 0, 0});
        return m_region;
    }

    TestSupport::CLogLines m_log;
    CRecordingGraphics m_graphics;
    CMorphRegion m_region{nullptr, S};
};

float WrappedDistance(float a, float b) {
    const float d = std::fmod(std::fabs(a - b), S);
    return std::min(d, S - d);
}

}  // namespace

TEST_F(MorphRegionTest, StampsWrapIntoTheTextureAndSplitAtItsEdges) {
    struct Case {
        Vec2 centre;
        uint32_t quads;
    } cases[] = {{{100, 100}, 1}, {{-1, 100}, 2},    {{100, -1}, 2},     {{-1, -1}, 4},
                 {{20, -2500}, 2}, {{2950, 0}, 2},    {{0.5f, 100}, 2},   {{-1e-5f, 100}, 2},
                 {{-100, 100}, 1}};  // the last one ends on the edge: one piece
    const float brush = 100.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.centre.x << ", " << c.centre.y);
        CMorphRegion& region = Region();
        const Vec3 p{c.centre.x, c.centre.y, 0};
        region.StampSegment(p, p, brush, 1.0f);
        const TFArray<MorphStampVertex>& v = region.GetVertices();
        ASSERT_EQ(v.Count(), 4 * c.quads);
        EXPECT_EQ(region.GetIndices().Count(), 6 * c.quads);
        for (const MorphStampVertex& vertex : v) {
            EXPECT_GE(vertex.x, 0.0f);
            EXPECT_LE(vertex.x, S);
            EXPECT_GE(vertex.y, 0.0f);
            EXPECT_LE(vertex.y, S);
            // The brush stays in one piece across the split: each corner is
            // where its brush coordinate puts it, modulo s.
            EXPECT_LT(WrappedDistance(vertex.x, c.centre.x - brush + vertex.u * 2 * brush), 0.01f);
            EXPECT_LT(WrappedDistance(vertex.y, c.centre.y - brush + vertex.v * 2 * brush), 0.01f);
        }
    }
    // x = -1 lands at s - 1: the brush's middle there.
    CMorphRegion& region = Region();
    region.StampSegment({-1, 100, 0}, {-1, 100, 0}, brush, 1.0f);
    const MorphStampVertex& a = region.GetVertices()[0];
    const MorphStampVertex& b = region.GetVertices()[1];
    EXPECT_FLOAT_NEAR(a.x + (0.5f - a.u) / (b.u - a.u) * (b.x - a.x), S - 1.0f);
}

TEST_F(MorphRegionTest, AStampsWeightFallsWithDistanceFacingAndHeight) {
    // The camera at the origin looks along +x.
    struct Case {
        const char* name;
        Vec3 centre;
        float radius, strength, weight;
    } cases[] = {
        // (1 - ((|(1000, 300)| + 100) / 3072)^2) x facing 1 (clamped from
        // nearly 2) x (1 - 0.5^2) x 0.5.
        {"ahead, 512 above", {1000, 300, 512}, 100.0f, 0.5f, 0.32299272f},
        // Facing 1 - 0.6: the stamp lies behind and to the side.
        {"behind to the side", {-600, 800, 0}, 100.0f, 1.0f, 0.34871351f},
        {"below, twice as strong", {-600, 800, -256}, 50.0f, 2.0f, 0.66238117f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMorphRegion& region = Region();
        region.StampSegment(c.centre, c.centre, c.radius, c.strength);
        ASSERT_EQ(region.GetVertices().Count(), 4u);
        for (const MorphStampVertex& v : region.GetVertices())
            EXPECT_FLOAT_NEAR(v.weight, c.weight);
    }
    // Stamps about the camera's own place: right under it the stamp faces
    // it fully; within a unit of it, or of a brush radius from it, the
    // facing follows the point one brush radius towards the camera.
    struct Near {
        const char* name;
        Vec3 centre, direction;
        float weight;
    } nears[] = {
        {"under the camera", {0, 0, -100}, {-1, -1, 0}, 0.99020087f},
        {"half a unit off", {0.5f, 0, -100}, {1, 1, 0}, 0.29002158f},
        {"half a unit past the brush", {50.5f, 0, -100}, {-1, -1, 0}, 0.28978949f},
    };
    for (const Near& c : nears) {
        SCOPED_TRACE(c.name);
        m_region.Update(1.0f, {0, 0, 0}, c.direction);
        m_region.StampSegment(c.centre, c.centre, 50.0f, 1.0f);
        ASSERT_GT(m_region.GetVertices().Count(), 0u);
        EXPECT_FLOAT_NEAR(m_region.GetVertices()[0].weight, c.weight);
    }
    // Within s/2 of the camera, but the brush reaches past it: weight 0.
    CMorphRegion& region = Region();
    region.StampSegment({3000, 0, 0}, {3000, 0, 0}, 100.0f, 1.0f);
    EXPECT_EQ(region.GetVertices().Count(), 0u);
}

TEST_F(MorphRegionTest, SegmentsThatLeaveNoMark) {
    struct Case {
        const char* name;
        Vec3 a, b;
        float radius, strength;
    } cases[] = {
        // Off the camera's line, where the smallest brush would leave a mark.
        {"radius 0", {10, 500, 0}, {20, 500, 0}, 0.0f, 1.0f},
        {"negative radius", {10, 500, 0}, {20, 500, 0}, -5.0f, 1.0f},
        {"strength 0", {10, 0, 0}, {20, 0, 0}, 50.0f, 0.0f},
        {"negative strength", {10, 0, 0}, {20, 0, 0}, 50.0f, -1.0f},
        {"far end beyond s/2", {10, 0, 0}, {3100, 0, 0}, 50.0f, 1.0f},
        {"both ends beyond s/2", {4000, 0, 0}, {4100, 0, 0}, 50.0f, 1.0f},
        {"behind the camera", {-500, 0, 0}, {-500, 0, 0}, 50.0f, 1.0f},
        {"1024 above the camera", {300, 0, 1024}, {300, 0, 1024}, 50.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMorphRegion& region = Region();
        region.StampSegment(c.a, c.b, c.radius, c.strength);
        EXPECT_EQ(region.GetVertices().Count(), 0u);
    }
}

TEST_F(MorphRegionTest, StampsRunFromTheNearerEndEvery1Point4BrushRadii) {
    CMorphRegion& region = Region();
    // The far end first: the stamps still start at the near one.
    region.StampSegment({800, 500, 0}, {100, 500, 0}, 100.0f, 1.0f);
    const TFArray<MorphStampVertex>& v = region.GetVertices();
    ASSERT_EQ(v.Count(), 6u * 4);  // 0, 140, ..., 700
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_NEAR(v[4 * i].x, 100.0f + 140.0f * i - 100.0f);
    // Weights fall with the distance from the camera.
    EXPECT_GT(v[0].weight, v[20].weight);
    EXPECT_GT(v[20].weight, 0.0f);
    EXPECT_LE(v[0].weight, 1.0f);

    // An end exactly s/2 from the camera still counts as near.
    CMorphRegion& edge = Region();
    edge.StampSegment({1000, 0, 0}, {3072, 0, 0}, 100.0f, 1.0f);
    EXPECT_GT(edge.GetVertices().Count(), 0u);

    // The brush radius is clamped to s/8.
    CMorphRegion& again = Region();
    again.StampSegment({1000, 1000, 0}, {1000, 1000, 0}, 5000.0f, 1.0f);
    ASSERT_EQ(again.GetVertices().Count(), 4u);
    EXPECT_FLOAT_NEAR(again.GetVertices()[1].x - again.GetVertices()[0].x, 2 * S / 8);
    // And a radius below s/256 to s/256.
    CMorphRegion& small = Region();
    small.StampSegment({1000, 1000, 0}, {1000, 1000, 0}, 0.5f, 1.0f);
    ASSERT_EQ(small.GetVertices().Count(), 4u);
    EXPECT_FLOAT_NEAR(small.GetVertices()[1].x - small.GetVertices()[0].x, 2 * S / 256);
}

TEST_F(MorphRegionTest, FramesAlternateTexturesCarryTheLastOneOverAndPublishTheNewOne) {
    IMapMorpher* morpher = m_region.CreateMorpher();
    morpher->Set({100, 500, 0}, {100, 500, 0}, 100.0f, 1.0f);
    m_region.Update(0.5f, {0, 0, 0}, {1, 0, 0});
    m_region.Update(0.5f, {0, 0, 0}, {1, 0, 0});
    morpher->Clear();
    m_region.Update(0.5f, {0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(m_graphics.calls, (std::vector<std::string>{"create 512 10 0", "copy 0->1", "stamps 1 4 6", "publish 1",
                                                          "copy 1->0", "stamps 0 4 6", "publish 0", "copy 0->1",
                                                          "publish 1"}));
    EXPECT_FLOAT_NEAR(m_graphics.copyConstant[0], 1.0f / S);
    EXPECT_FLOAT_NEAR(m_graphics.copyConstant[1], 1.0f / 512);
    EXPECT_FLOAT_NEAR(m_graphics.copyConstant[2], 0.5f);
    EXPECT_FLOAT_NEAR(m_graphics.copyConstant[3], 0.0f);
    EXPECT_FLOAT_NEAR(m_graphics.publishConstant[0], 1.0f / S);
    EXPECT_FLOAT_NEAR(m_graphics.publishConstant[1], 512.0f);
    EXPECT_FLOAT_NEAR(m_graphics.publishConstant[2], 0.0f);
    EXPECT_FLOAT_NEAR(m_graphics.publishConstant[3], 0.0f);
    EXPECT_FLOAT_NEAR(m_graphics.bounds[0], -S / 2);
    EXPECT_FLOAT_NEAR(m_graphics.bounds[1], S + S / 2);
    EXPECT_FLOAT_NEAR(m_graphics.queryHalf, S / 2);
    EXPECT_FLOAT_NEAR(m_region.GetHalfSize(), S / 2);

    // Deleting a morpher takes it out; the region deletes the others.
    m_region.CreateMorpher();
    EXPECT_EQ(m_region.GetMorpherCount(), 2u);
    MemDelete(morpher);
    EXPECT_EQ(m_region.GetMorpherCount(), 1u);
}

TEST_F(MorphRegionTest, StampsFollowTheFramesCameraAndItsDirection) {
    // Far from the origin, the stamps are measured from the frame's camera.
    IMapMorpher* morpher = m_region.CreateMorpher();
    morpher->Set({5100, 5000, 0}, {5100, 5000, 0}, 100.0f, 1.0f);
    m_region.Update(0.5f, {5000, 5000, 0}, {1, 0, 0});
    EXPECT_EQ(m_region.GetVertices().Count(), 4u);

    // A stamp behind the camera faces away from a unit direction; a
    // direction shorter than 1e-6 is none, and then every stamp faces it.
    morpher->Set({-500, 1000, 0}, {-500, 1000, 0}, 100.0f, 1.0f);
    m_region.Update(0.5f, {0, 1000, 0}, {1, 0, 0});
    EXPECT_EQ(m_region.GetVertices().Count(), 0u);
    m_region.Update(0.5f, {0, 1000, 0}, {1e-7f, 0, 0});
    EXPECT_EQ(m_region.GetVertices().Count(), 4u);
}

TEST_F(MorphRegionTest, AnUnusableDeviceOrFailedCreationKeepsTheRegionOff) {
    m_graphics.usable = false;
    m_region.Update(0.5f, {0, 0, 0}, {1, 0, 0});
    EXPECT_FALSE(m_region.IsActive());
    EXPECT_TRUE(m_graphics.calls.empty());
    m_graphics.usable = true;
    m_region.Update(0.5f, {0, 0, 0}, {1, 0, 0});
    EXPECT_TRUE(m_region.IsActive());
    m_graphics.usable = false;
    m_graphics.calls.clear();
    m_region.Update(0.5f, {0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(m_graphics.calls, (std::vector<std::string>{"destroy"}));
    // Made again, the first frame reads texture 0 as the previous one.
    m_graphics.usable = true;
    m_graphics.calls.clear();
    m_region.Update(0.5f, {0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(m_graphics.calls, (std::vector<std::string>{"create 512 10 0", "copy 0->1", "publish 1"}));

    CMorphRegion other(nullptr, S);
    m_graphics.usable = true;
    m_graphics.createWorks = false;
    MorphRegionSetQuality(MORPH_QUALITY_UNCHOSEN);
    m_graphics.calls.clear();
    other.Update(0.5f, {0, 0, 0}, {1, 0, 0});
    EXPECT_FALSE(other.IsActive());
    other.Update(0.5f, {0, 0, 0}, {1, 0, 0});
    EXPECT_FALSE(other.IsActive());
    EXPECT_EQ(m_graphics.calls, (std::vector<std::string>{"create 512 10 0"}));
    EXPECT_EQ(m_log.Count(u"cannot be made", LOG_ERROR), 1u);

    // With the graphics layer but no device nothing is drawn at all.
    MorphRegionSetGraphics(nullptr);
    CMorphRegion none(nullptr, S);
    none.Update(0.5f, {0, 0, 0}, {1, 0, 0});
    EXPECT_FALSE(none.IsActive());
}

TEST_F(MorphRegionTest, TheModuleChoosesTheQualityOnceFromTheDevice) {
    m_graphics.quality = 2;
    const MapCreateParams params{6144, 6144, {}, 0};
    IMapModule* module = MorphRegionModuleInfo()->create(nullptr, &params, nullptr);
    ASSERT_TRUE(module);
    EXPECT_EQ(MorphRegionGetQuality(), 2u);
    m_graphics.quality = 1;
    auto* region = static_cast<CMorphRegion*>(static_cast<IMorphRegion*>(module));
    region->Update(0.5f, {0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(m_graphics.calls.front(), "create 512 11 0");
    MorphRegionModuleInfo()->destroy(module);
    EXPECT_EQ(m_graphics.calls.back(), "destroy");

    MorphRegionSetQuality(0);
    CMorphRegion off(nullptr, S);
    off.Update(0.5f, {0, 0, 0}, {1, 0, 0});
    EXPECT_FALSE(off.IsActive());
}

TEST_F(MorphRegionTest, SceneObjectsStampWithAStrengthFromTheirLength) {
    m_graphics.segments = {{{100, 500, 0}, {100, 500, 0}, 50.0f},  // length 0: no mark
                           {{100, 500, 0}, {300, 500, 0}, 1.0f}};  // radius clamped to s/256
    m_region.Update(0.5f, {0, 0, 0}, {1, 0, 0});
    const TFArray<MorphStampVertex>& v = m_region.GetVertices();
    ASSERT_GT(v.Count(), 0u);
    EXPECT_FLOAT_NEAR(v[1].x - v[0].x, 2 * S / 256);
    // Strength 200 / 100 at (100, 500), facing 1: (1 - ((|(100, 500)| + 24) / 3072)^2) x 2.
    EXPECT_FLOAT_NEAR(v[0].weight, 1.93958976f);
}

TEST_F(MorphRegionTest, AFrameStopsAddingStampsBeforeTheIndicesWouldWrap) {
    // 20000 stamps of at least one quad each would need 80000 vertices or
    // more, beyond what 16-bit indices can name.
    std::vector<IMapMorpher*> morphers;
    for (uint32_t i = 0; i < 20000; ++i) {
        morphers.push_back(m_region.CreateMorpher());
        const float x = 100.0f + static_cast<float>(i % 100) * 10.0f, y = static_cast<float>(i / 100) * 10.0f - 1000.0f;
        morphers.back()->Set({x, y, 0}, {x, y, 0}, 30.0f, 1.0f);
    }
    m_region.Update(0.5f, {0, 0, 0}, {1, 0, 0});
    const uint32_t vertices = m_region.GetVertices().Count();
    // The stamps there are one quad each: the last one fills the list.
    EXPECT_EQ(vertices, MORPH_MAX_VERTICES);
    for (uint16_t index : m_region.GetIndices())
        ASSERT_LT(index, vertices);
    EXPECT_EQ(m_log.Count(u"MorphRegion: Exceeded morpher vertex buffer size", LOG_ERROR), 1u);
    // Once more in the next frame.
    m_region.Update(0.5f, {0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(m_log.Count(u"MorphRegion: Exceeded morpher vertex buffer size", LOG_ERROR), 2u);
}

TEST_F(MorphRegionTest, AWatchedMorpherClearsItsHolderWhenDeletedOrWhenItsRegionGoes) {
    IMapMorpher* deleted = nullptr;
    IMapMorpher* orphaned = nullptr;
    auto* region = new CMorphRegion(nullptr, S);
    deleted = region->CreateMorpher();
    orphaned = region->CreateMorpher();
    static_cast<CMorpher*>(deleted)->Watch(&deleted);
    static_cast<CMorpher*>(orphaned)->Watch(&orphaned);
    MemDelete(deleted);
    EXPECT_EQ(deleted, nullptr);
    EXPECT_EQ(region->GetMorpherCount(), 1u);
    ASSERT_NE(orphaned, nullptr);
    delete region;
    EXPECT_EQ(orphaned, nullptr);
}
