#include "Game/Ui/Widgets/Common/AttentionAnimation.h"
#include "Game/Ui/Widgets/Common/SlotHighlight.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Ui::SlotHighlight;
using namespace Ui::AttentionAnimation;
using McTest::CRecordingMaterialCache;
using namespace Ui;

constexpr float EPS = 1e-4f;

RectF Bounds(const SlotHighlightPiece pieces[8]) {
    // The side edges are strips before their turn: left out.
    RectF b = pieces[0].rect;
    for (int i : {1, 2, 3, 4, 7}) {
        b.x0 = std::min(b.x0, pieces[i].rect.x0);
        b.y0 = std::min(b.y0, pieces[i].rect.y0);
        b.x1 = std::max(b.x1, pieces[i].rect.x1);
        b.y1 = std::max(b.y1, pieces[i].rect.y1);
    }
    return b;
}

// The frame lies within the rectangle for any placement but 1, and up to
// the thickness beyond it for 1; the side edges run along the edge.
TEST(SlotHighlightPiecesTest, InsideOrOutsideTheRectangle) {
    const struct {
        uint32_t placement;
        RectF bounds;
        uint32_t corner;
        float sideLength;
    } cases[] = {
        {0, {0, 0, 60, 40}, SLOT_HIGHLIGHT_ART_CORNER_INSIDE, 40 - 8},
        {2, {0, 0, 60, 40}, SLOT_HIGHLIGHT_ART_CORNER_INSIDE, 40 - 8},
        {1, {-4, -4, 64, 44}, SLOT_HIGHLIGHT_ART_CORNER_OUTSIDE, 40},
    };
    for (const auto& c : cases) {
        SlotHighlightPiece pieces[8];
        SlotHighlightPieces(c.placement, 60, 40, 4, pieces);
        const RectF b = Bounds(pieces);
        EXPECT_NEAR(c.bounds.x0, b.x0, EPS) << c.placement;
        EXPECT_NEAR(c.bounds.y0, b.y0, EPS) << c.placement;
        EXPECT_NEAR(c.bounds.x1, b.x1, EPS) << c.placement;
        EXPECT_NEAR(c.bounds.y1, b.y1, EPS) << c.placement;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.corner, pieces[i].art);
        for (int i = 4; i < 8; ++i)
            EXPECT_EQ(SLOT_HIGHLIGHT_ART_EDGE, pieces[i].art);
        // The right edge: a horizontal strip of the edge's length, turned.
        const RectF right = pieces[5].rect;
        EXPECT_NEAR(c.sideLength, right.x1 - right.x0, EPS) << c.placement;
        EXPECT_NEAR(4.0f, right.y1 - right.y0, EPS) << c.placement;
        EXPECT_NEAR(20.0f, (right.y0 + right.y1) / 2.0f, EPS) << c.placement;
    }
}

// Every piece's place and turn, inside and outside a 60 x 40 slot with a
// frame 4 thick; the side edges are strips centred where they end up.
TEST(SlotHighlightPiecesTest, EveryPieceHasItsPlaceAndTurn) {
    constexpr float PI = 3.14159265f;
    struct Piece {
        RectF rect;
        float rotation;
    };
    const struct {
        uint32_t placement;
        Piece pieces[8];
    } CASES[] = {
        {2,
         {{{0, 36, 4, 40}, 0},
          {{56, 36, 60, 40}, -PI / 2},
          {{56, 0, 60, 4}, PI},
          {{0, 0, 4, 4}, PI / 2},
          {{4, 36, 56, 40}, PI},
          {{42, 18, 74, 22}, PI / 2},
          {{-14, 18, 18, 22}, 3 * PI / 2},
          {{4, 0, 56, 4}, 2 * PI}}},
        {1,
         {{{-4, 40, 0, 44}, 0},
          {{60, 40, 64, 44}, -PI / 2},
          {{60, -4, 64, 0}, PI},
          {{-4, -4, 0, 0}, PI / 2},
          {{0, 40, 60, 44}, 0},
          {{42, 18, 82, 22}, -PI / 2},
          {{-22, 18, 18, 22}, PI / 2},
          {{0, -4, 60, 0}, PI}}},
    };
    for (const auto& c : CASES) {
        SlotHighlightPiece pieces[8];
        SlotHighlightPieces(c.placement, 60, 40, 4, pieces);
        for (int i = 0; i < 8; ++i) {
            EXPECT_NEAR(c.pieces[i].rect.x0, pieces[i].rect.x0, EPS) << c.placement << " piece " << i;
            EXPECT_NEAR(c.pieces[i].rect.y0, pieces[i].rect.y0, EPS) << c.placement << " piece " << i;
            EXPECT_NEAR(c.pieces[i].rect.x1, pieces[i].rect.x1, EPS) << c.placement << " piece " << i;
            EXPECT_NEAR(c.pieces[i].rect.y1, pieces[i].rect.y1, EPS) << c.placement << " piece " << i;
            EXPECT_NEAR(c.pieces[i].rotation, pieces[i].rotation, EPS) << c.placement << " piece " << i;
        }
    }
}

class SlotHighlightTest : public CtlTest::CFixture {
protected:
    CRecordingMaterialCache cache;
};

TEST_F(SlotHighlightTest, DrawsCornersThenEdgesAndRedrawsOnResize) {
    const FrameId id = FrameCreate(parent, 0, 2, &CSlotHighlight::Proc, nullptr);
    FrameSetPlacement(id, {0, 0}, {54, 54});
    const uint8_t red[4] = {0, 0, 255, 255};
    CSlotHighlight::FromFrameId(id)->SetHighlight(1, red, 4.0f);
    cache.requests.clear();
    Frame();
    ASSERT_EQ(2u, cache.requests.size());
    EXPECT_EQ(CRecordingMaterialCache::IdPath(SLOT_HIGHLIGHT_ART_CORNER_OUTSIDE), cache.requests[0].files[0]);
    EXPECT_EQ(CRecordingMaterialCache::IdPath(SLOT_HIGHLIGHT_ART_EDGE), cache.requests[1].files[0]);

    FrameSetPlacement(id, {0, 0}, {30, 30});
    cache.requests.clear();
    Frame();
    EXPECT_EQ(2u, cache.requests.size());
    const Vec2 native = FrameGetNativeSize(id);
    EXPECT_NEAR(64.0f, native.x, EPS);
}

// Advances the frame system until the frame is gone or the time is up.
class AttentionAnimationTest : public CtlTest::CFixture {
protected:
    float RunUntilGone(FrameId id, float limit) {
        float t = 0.0f;
        while (FrameGetChild(parent, 4) == id && t < limit) {
            ui.Advance(0.1f);
            t += 0.1f;
        }
        return t;
    }
    CRecordingMaterialCache cache;
};

// The size bits pick the side and the glow's first scale; the duration bits
// how long the rings shine.
TEST_F(AttentionAnimationTest, StylesPickTheSizeTheGlowsScaleAndTheDuration) {
    const struct {
        uint32_t styles;
        float size, scale, seconds;
    } CASES[] = {
        {0, 45, 4, 0},
        {STYLE_FLAG_SIZE_80 | STYLE_FLAG_DURATION_1, 80, 4, 1},
        {STYLE_FLAG_SIZE_128 | STYLE_FLAG_DURATION_10, 128, 2, 10},
        {STYLE_FLAG_SIZE_1024 | STYLE_FLAG_DURATION_60, 1024, 4, 60},
        {STYLE_FLAG_DURATION_FOREVER, 45, 4, 10000},
    };
    for (const auto& c : CASES) {
        const FrameId id = AttentionAnimationCreate(parent, 4, c.styles, 0);
        const auto* anim = CAttentionAnimation::FromFrameId(id);
        ASSERT_NE(nullptr, anim) << c.styles;
        EXPECT_NEAR(c.size, anim->GetSize(), EPS) << c.styles;
        EXPECT_NEAR(c.scale, anim->GetGlowScale(), EPS) << c.styles;
        EXPECT_NEAR(c.seconds, anim->GetTimeLeft(), EPS) << c.styles;
        FrameDestroy(id);
    }
}

// A glow near its end snaps to nothing and stays there: no faint glow is
// left drawing under a kept animation.
TEST_F(AttentionAnimationTest, TheGlowSnapsOutOnceNearlyFadedAndStaysOut) {
    const FrameId id = AttentionAnimationCreate(parent, 4, STYLE_FLAG_DURATION_FOREVER, 0);
    const auto* anim = CAttentionAnimation::FromFrameId(id);
    ASSERT_NE(nullptr, anim);
    bool out = false;
    for (int i = 0; i < 100; ++i) {
        ui.Advance(0.1f);
        const float fade = anim->GetGlowFade();
        // Never left just above nothing.
        EXPECT_FALSE(fade > 1e-6f && fade <= 0.01f) << i << " " << fade;
        if (out)
            EXPECT_NEAR(0.0f, fade, 1e-6f) << i;
        out = out || std::fabs(fade) <= 1e-6f;
    }
    EXPECT_TRUE(out);
}

// The rings' last half second counts from its very start.
TEST_F(AttentionAnimationTest, TheRingsFadeFromTheStartOfTheirLastHalfSecond) {
    const FrameId id = AttentionAnimationCreate(parent, 4, STYLE_FLAG_DURATION_1, 0);
    const auto* anim = CAttentionAnimation::FromFrameId(id);
    ASSERT_NE(nullptr, anim);
    ui.Advance(0.5f);
    ASSERT_EQ(id, FrameGetChild(parent, 4));
    EXPECT_NEAR(0.5f, anim->GetTimeLeft(), EPS);
    EXPECT_NEAR(0.5f, anim->GetRingFade(), EPS);
}

TEST_F(AttentionAnimationTest, WithoutDurationEndsWhenTheGlowHasFaded) {
    const FrameId id = AttentionAnimationCreate(parent, 4, 0, 0);
    ASSERT_NE(0u, id);
    auto* anim = CAttentionAnimation::FromFrameId(id);
    ASSERT_NE(nullptr, anim);
    EXPECT_NEAR(45.0f, anim->GetSize(), EPS);
    EXPECT_NEAR(4.0f, anim->GetGlowScale(), EPS);
    // Rings are never drawn: only the two glows.
    cache.requests.clear();
    Frame();
    EXPECT_EQ(1u, cache.Count(ART_GLOW, 0));
    EXPECT_EQ(1u, cache.Count(ART_GLOW_REVERSE, 0));
    EXPECT_EQ(0u, cache.Count(ART_RING_1, 0));
    const float t = RunUntilGone(id, 30.0f);
    EXPECT_LT(t, 30.0f);
    EXPECT_GT(t, 1.0f);
    EXPECT_EQ(0u, FrameGetChild(parent, 4));
}

TEST_F(AttentionAnimationTest, RingsShineForTheDurationThenFade) {
    const FrameId id = AttentionAnimationCreate(parent, 4, STYLE_FLAG_DURATION_10 | STYLE_FLAG_SIZE_128, 0);
    auto* anim = CAttentionAnimation::FromFrameId(id);
    ASSERT_NE(nullptr, anim);
    EXPECT_NEAR(128.0f, anim->GetSize(), EPS);
    EXPECT_NEAR(2.0f, anim->GetGlowScale(), EPS);
    for (int i = 0; i < 90; ++i)
        ui.Advance(0.1f);
    EXPECT_NEAR(1.0f, anim->GetRingFade(), 0.01f);
    cache.requests.clear();
    Frame();
    EXPECT_EQ(1u, cache.Count(ART_RING_1, 0));
    EXPECT_EQ(1u, cache.Count(ART_RING_2, 0));
    for (int i = 0; i < 6; ++i)
        ui.Advance(0.1f);
    // Inside the last half second the ring fade is the time left.
    EXPECT_NEAR(anim->GetTimeLeft(), anim->GetRingFade(), EPS);
    EXPECT_LT(RunUntilGone(id, 5.0f), 5.0f);
}

TEST_F(AttentionAnimationTest, ForeverKeepsTheFrameUntilReplaced) {
    const FrameId id = AttentionAnimationCreate(parent, 4, STYLE_FLAG_DURATION_FOREVER | STYLE_FLAG_STILL_GLOW, 0);
    cache.requests.clear();
    Frame();
    EXPECT_EQ(1u, cache.Count(ART_GLOW_STILL, 0));
    EXPECT_EQ(0u, cache.Count(ART_GLOW_REVERSE, 0));
    EXPECT_GT(RunUntilGone(id, 30.0f), 29.0f);
    EXPECT_EQ(id, FrameGetChild(parent, 4));
    const FrameId next = AttentionAnimationCreate(parent, 4, STYLE_FLAG_NO_GLOW, 0);
    EXPECT_NE(id, next);
    EXPECT_EQ(next, FrameGetChild(parent, 4));
    AttentionAnimationSetCenter(parent, 4, {10, 20});
    // No glow, no duration: nothing to draw, gone once the hidden glow settles.
    cache.requests.clear();
    Frame();
    const RectF r = FrameGetRect(next);
    EXPECT_NEAR(1.0f, r.x1 - r.x0, EPS);
    EXPECT_TRUE(cache.requests.empty());
    EXPECT_LT(RunUntilGone(next, 30.0f), 30.0f);
    AttentionAnimationSetCenter(parent, 4, {10, 20});
}

}  // namespace
