#include "Game/Ui/Services/Common/Common.h"

#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr float EPS = 1e-5f;

void ExpectRect(const RectF& want, const RectF& got) {
    EXPECT_NEAR(want.x0, got.x0, EPS);
    EXPECT_NEAR(want.y0, got.y0, EPS);
    EXPECT_NEAR(want.x1, got.x1, EPS);
    EXPECT_NEAR(want.y1, got.y1, EPS);
}

TEST(UiUvRotate, QuarterTurnsWrapAndMatchTheAngle) {
    float m[12], r[12];
    UiUvRotateQuarter(m, 4);
    const float identity[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    for (uint32_t i = 0; i < 12; ++i)
        EXPECT_NEAR(identity[i], m[i], EPS) << i;
    for (uint32_t n = 0; n < 4; ++n) {
        UiUvRotateQuarter(m, n + 4);
        UiUvRotateAngle(r, 1.5707964f * static_cast<float>(n));
        for (uint32_t i = 0; i < 12; ++i)
            EXPECT_NEAR(r[i], m[i], EPS) << n << " " << i;
    }
    // A quarter turn carries the texture's corner (0, 0) to (1, 0) about
    // the centre.
    UiUvRotateQuarter(m, 1);
    EXPECT_NEAR(1.0f, m[3], EPS);
    EXPECT_NEAR(0.0f, m[7], EPS);
}

TEST(UiAtlasCellUvRect, CellsRunFromTheTopRowDown) {
    RectF r;
    // A 256 x 128 atlas of 64 x 64 cells: four columns, two rows.
    ExpectRect({0, 0.5f, 0.25f, 1}, *UiAtlasCellUvRect(&r, 0, {256, 128}, {64, 64}));
    ExpectRect({0.75f, 0.5f, 1, 1}, *UiAtlasCellUvRect(&r, 3, {256, 128}, {64, 64}));
    ExpectRect({0.25f, 0, 0.5f, 0.5f}, *UiAtlasCellUvRect(&r, 5, {256, 128}, {64, 64}));
}

TEST(MathRect, MappingsBetweenRectangles) {
    RectF r;
    ExpectRect({0.25f, 0.5f, 0.5f, 1}, *MathRectDivide(&r, {8, 4}, {2, 2, 4, 4}));
    ExpectRect({5, 5, 15, 15}, *MathRectLerp(&r, {0, 0, 10, 10}, {10, 10, 20, 20}, 0.5f));
    ExpectRect({0.25f, 0.5f, 0.75f, 1}, *MathRectToUnit(&r, {0, 0, 4, 2}, {1, 1, 3, 2}));
    // The inner rectangle a of an art of size 100 x 50 covers b: the art
    // lands scaled by two about b.
    ExpectRect({-10, -20, 190, 80}, *MathRectMapExtent(&r, {10, 0, 50, 20}, {100, 50}, {10, 10, 30, 20}));
}

TEST(UiColorLerp, TheBlendIsClampedAndRounded) {
    uint32_t c = 0;
    EXPECT_EQ(0xFF204060u, *UiColorLerp(&c, 0x10000000u, 0xFF204060u, 2.0f));
    EXPECT_EQ(0x10000000u, *UiColorLerp(&c, 0x10000000u, 0xFF204060u, -1.0f));
    EXPECT_EQ(0x80102030u, *UiColorLerp(&c, 0x00000000u, 0xFF204060u, 0.5f));
}

TEST(UiColorAdjust, SaturationAndKeyedTint) {
    uint32_t c = 0;
    const float none = 0.0f, full = 1.0f;
    // Saturation 0: grey at the luminance, alpha kept.
    UiColorAdjust(&c, 0x80FF0000u, &none, nullptr, nullptr);
    const uint32_t grey = static_cast<uint32_t>(0.2125f * 255.0f + 0.5f);
    EXPECT_EQ(0x80000000u | grey << 16 | grey << 8 | grey, c);
    EXPECT_EQ(0xFF336699u, *UiColorAdjust(&c, 0xFF336699u, &full, nullptr, nullptr));
    // A pure red keyed by red moves almost all the way to L x blue (its
    // distance to the key is 0.016); green, far from the key, keeps its
    // colour.
    const uint32_t key = 0xFFFF0000u, tint = 0xFF0000FFu;
    UiColorAdjust(&c, 0xFFFF0000u, nullptr, &key, &tint);
    EXPECT_NEAR(4.0, static_cast<double>((c >> 16) & 0xFF), 1.0);
    EXPECT_EQ(0u, (c >> 8) & 0xFF);
    EXPECT_NEAR(53.0, static_cast<double>(c & 0xFF), 1.0);
    EXPECT_EQ(0xFF00FF00u, *UiColorAdjust(&c, 0xFF00FF00u, nullptr, &key, &tint));
}

TEST(UiSpringStepClamped, StaysInRangeAndNeverCrossesItsTarget) {
    for (const float target : {0.0f, 1.0f, 0.3f}) {
        UiClampedSpring s = {{0.2f, 1.0f - target, target, target > 0.5f ? -40.0f : 40.0f}, 0.001f};
        const bool fromAbove = s.spring.m_value > target;
        for (uint32_t i = 0; i < 200 && s.spring.m_value != target; ++i) {
            UiSpringStepClamped(&s, 0.05f);
            EXPECT_GE(s.spring.m_value, 0.0f);
            EXPECT_LE(s.spring.m_value, 1.0f);
            EXPECT_TRUE(fromAbove ? s.spring.m_value >= target : s.spring.m_value <= target) << target;
        }
        EXPECT_NEAR(target, s.spring.m_value, EPS);
        EXPECT_NEAR(0.0f, s.spring.m_velocity, EPS);
    }
}

}  // namespace

namespace {

using FrTest::Object;

// A frame whose content is what the helper under test adds from a template
// of the fake material (64 x 32) over the rectangle.
class UiCommonDrawF : public testing::Test {
protected:
    UiCommonDrawF() { m_material = m_ui.gr.NewMaterial(); }
    ~UiCommonDrawF() override {
        FrameSystemStop();
        m_ui.gr.HandleRelease(m_material);
    }
    FrameId Draw(const RectF& rect, std::function<void(FrameId, const FrameContentParams&)> draw) {
        const FrameId id = FrameCreate(0, 0, 1, FrTest::CProcs::Proc(0), 0);
        FrameSetRect(id, {0, 0, 400, 400});
        m_procs.On(0, FRAME_MSG_BUILD_CONTENT, [=, this](const FrameMsgHdr& hdr, FrameParam, FrameParam) {
            FrameContentParams item;
            item.Init();
            item.SetLayer(1);
            item.SetMaterialInt(m_material, 64, 32);
            item.SetModelRect(rect);
            draw(hdr.frameId, item);
            return 0;
        });
        m_ui.Frame();
        return id;
    }
    // The model rectangles of the last draw, in drawing order.
    std::vector<RectF> Rects() const {
        std::vector<RectF> rects;
        for (const FrTest::Batch& batch : m_ui.gr.m_batches) {
            for (const Object* model : batch.models) {
                const Vec3 a = model->world.Apply({0, 0, 0}), b = model->world.Apply({1, 1, 0});
                rects.push_back({std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)});
            }
        }
        return rects;
    }
    std::vector<const Object*> Models() const {
        const std::vector<Object*> models = m_ui.gr.DrawnModels();
        return {models.begin(), models.end()};
    }

    FrTest::CProcs m_procs;
    FrTest::CHarness m_ui;
    CIGrMaterial* m_material = nullptr;
};

TEST_F(UiCommonDrawF, NineSliceKeepsCornersAtTheirTexelSize) {
    Draw({10, 20, 110, 70}, [](FrameId id, const FrameContentParams& item) { UiCommonDrawNineSlice(id, item, 16, 8); });
    const std::vector<RectF> rects = Rects();
    ASSERT_EQ(9u, rects.size());
    const RectF want[9] = {{10, 62, 26, 70},  {26, 62, 94, 70},  {94, 62, 110, 70}, {10, 28, 26, 62}, {26, 28, 94, 62},
                           {94, 28, 110, 62}, {10, 20, 26, 28},  {26, 20, 94, 28},  {94, 20, 110, 28}};
    for (uint32_t i = 0; i < 9; ++i)
        ExpectRect(want[i], rects[i]);
    // The top-left corner samples the texture's first 16 / 64 texels across.
    const Object* corner = Models()[0];
    EXPECT_NEAR(0.25f, corner->textureTransforms[0][0], EPS);
}

TEST_F(UiCommonDrawF, ANineSliceOfTwiceItsBordersHasNoCentreRowOrColumn) {
    Draw({0, 0, 32, 16}, [](FrameId id, const FrameContentParams& item) { UiCommonDrawNineSlice(id, item, 16, 8); });
    const std::vector<RectF> rects = Rects();
    ASSERT_EQ(4u, rects.size());
    ExpectRect({0, 8, 16, 16}, rects[0]);
    ExpectRect({16, 0, 32, 8}, rects[3]);
}

TEST_F(UiCommonDrawF, EdgeBandsStraddleTheEdgesFromAStartOfTheFrame) {
    const FrameId frame =
        Draw({100, 100, 228, 164}, [](FrameId id, const FrameContentParams& item) { UiCommonDrawEdgeBands(id, item); });
    std::vector<const Object*> models = Models();
    ASSERT_EQ(4u, models.size());
    const std::vector<RectF> rects = Rects();
    ExpectRect({100, 84, 228, 116}, rects[0]);
    ExpectRect({100, 148, 228, 180}, rects[1]);
    // The bottom band repeats the 64-wide art twice along the 128 edge.
    EXPECT_NEAR(2.0f, models[0]->textureTransforms[0][0], EPS);
    const float start = models[0]->textureTransforms[0][3];
    // Drawn again, the same frame starts its tiling at the same place.
    FrameInvalidateContent(frame);
    m_ui.Frame();
    models = Models();
    ASSERT_EQ(4u, models.size());
    EXPECT_NEAR(start, models[0]->textureTransforms[0][3], EPS);
    // The side bands are the turned ones: two per draw.
    EXPECT_EQ(4u, m_ui.gr.m_rotations);
}

}  // namespace
