/*
 * Checks the list background's reveal, cut and redraw rules. Some tests run whole frames, so that
 * layout, advance and content messages arrive as in use; others call Layout, Update and Content
 * directly to control the sizes and times exactly. A content build asks the material cache once
 * when the first two textures are set, so the number of recorded requests serves as the number of
 * builds.
 */
#include "Game/Ui/Widgets/Common/ListBackground.h"

#include "Engine/Controls/CtlShared.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using Ui::CListBackground;
using Ui::ListBackgroundConfig;

// Creates the background under the fixture's parent and records its material requests. m_id names
// the latest background, so a test that creates several in a loop destroys one before making the
// next.
class ListBackgroundTest : public CtlTest::CFixture {
protected:
    // The art name that can be replaced is the second of the three. Null and an empty string are
    // both allowed, to test a missing texture.
    CListBackground* Create(float revealStart, Vec2 size, Vec2 art = {512.0f, 256.0f},
                            const char16_t* art1 = u"b") {
        const ListBackgroundConfig config = {{u"a", art1, u"c"}, art.x, art.y, revealStart};
        m_id = FrameCreate(parent, 0x10, 1, Ui::ListBackground, &config);
        FrameSetPlacement(m_id, {0, 0}, size);
        return CListBackground::FromFrameId(m_id);
    }
    // Splits the time into frames of at most 0.02 seconds, so 1.0 takes about 50 frames. The 1e-6
    // limit stops the loop from running an extra frame on the remainder that repeated float
    // subtraction leaves.
    void Run(float seconds) {
        for (; seconds > 1e-6f; seconds -= 0.02f)
            ui.Frame(std::min(seconds, 0.02f));
    }
    McTest::CRecordingMaterialCache m_materials;
    FrameId m_id = 0;
};

TEST_F(ListBackgroundTest, WithoutARevealStartTheExtentShowsAtOnce) {
    CListBackground* back = Create(0.0f, {256, 512});
    ASSERT_NE(nullptr, back);
    // The frame is 256 x 512 and the art 512 x 256: 256 / 512 gives 0.5, and 512 / 256 gives 2,
    // clamped to 1.
    ui.Frame();
    // Half the art's width; the height is clamped to the whole art.
    EXPECT_FLOAT_NEAR(0.5f, back->GetRevealTarget().x);
    EXPECT_FLOAT_NEAR(1.0f, back->GetRevealTarget().y);
    EXPECT_FLOAT_NEAR(0.5f, back->GetReveal().x);
    EXPECT_FLOAT_NEAR(1.0f, back->GetReveal().y);
    EXPECT_EQ(0u, FrameMouseGetEnable(m_id));
    // The three textures with the reveal shader.
    ASSERT_FALSE(m_materials.requests.empty());
    EXPECT_EQ(3u, m_materials.requests.back().files.size());
    EXPECT_EQ(32u, m_materials.requests.back().shader);
}

TEST_F(ListBackgroundTest, ARevealStartGrowsIntoPlace) {
    // Targets are 512 / 512 = 1 and 128 / 256 = 0.5. One frame must leave the x spring well short
    // of its target, and a second of frames must bring both there.
    CListBackground* back = Create(0.05f, {512, 128});
    ui.Frame();
    EXPECT_LT(back->GetReveal().x, 0.9f);
    Run(1.0f);
    EXPECT_FLOAT_NEAR(1.0f, back->GetReveal().x);
    EXPECT_FLOAT_NEAR(0.5f, back->GetReveal().y);
}

TEST_F(ListBackgroundTest, TheArtKeepsItsScaleFromTheUpperLeftCornerAndIsCutToTheFrame) {
    // In the first case the frame is larger than the 100 x 50 art, so the art stays whole in the
    // upper left corner. In the second, 60 x 40 shows 0.6 of the width and 0.8 of the height, and
    // the texture's y0 becomes 1 - 0.8 = 0.2.
    const struct {
        RectF rect;
        RectF drawn;
        RectF texture;
    } cases[] = {
        {{0, 0, 300, 200}, {0, 150, 100, 200}, {0, 0, 1, 1}},
        {{0, 0, 60, 40}, {0, 0, 60, 40}, {0, 0.2f, 0.6f, 1}},
    };
    CListBackground* back = Create(0.0f, {10, 10}, {100, 50});
    ASSERT_NE(nullptr, back);
    for (const auto& c : cases) {
        // Layout has to come before Content, because the texture rect is read from the targets
        // that Layout sets.
        back->Layout(c.rect.x1 - c.rect.x0, c.rect.y1 - c.rect.y0);
        const Ui::ListBackgroundContent rects = back->Content(c.rect);
        for (const auto& [want, got] : {std::pair{c.drawn, rects.drawn}, std::pair{c.texture, rects.texture}}) {
            EXPECT_FLOAT_NEAR(want.x0, got.x0);
            EXPECT_FLOAT_NEAR(want.y0, got.y0);
            EXPECT_FLOAT_NEAR(want.x1, got.x1);
            EXPECT_FLOAT_NEAR(want.y1, got.y1);
        }
    }
}

TEST_F(ListBackgroundTest, TheTextureShowsTheLaidOutShareWhileTheParametersFollowTheSprings) {
    // The springs start at 1.5 and move towards 0.6 and 0.8.
    CListBackground* back = Create(1.5f, {10, 10}, {100, 50});
    back->Layout(60, 40);
    const Ui::ListBackgroundContent content = back->Content({0, 0, 60, 40});
    EXPECT_FLOAT_NEAR(0.2f, content.texture.y0);
    EXPECT_FLOAT_NEAR(0.6f, content.texture.x1);
    const float params[4] = {1.0f, 1.0f, 0.0f, 0.0f};  // clamped
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_NEAR(params[i], content.params[i]) << i;
    // After 0.1 seconds the x spring is between its start and 0.6, which its parameter shows,
    // while the texture's right edge stays at 0.6.
    back->Update(0.1f);
    const Ui::ListBackgroundContent moving = back->Content({0, 0, 60, 40});
    EXPECT_LT(moving.params[0], 1.0f);
    EXPECT_GT(moving.params[0], 0.6f);
    EXPECT_FLOAT_NEAR(0.6f, moving.texture.x1);
}

TEST_F(ListBackgroundTest, TheContentIsBuiltWhileASpringMovesAndNotAtRest) {
    // Both springs run from 0.05 to 0.5, far enough to be still moving during the three frames
    // counted.
    Create(0.05f, {256, 128});
    ui.Frame();
    size_t builds = m_materials.requests.size();
    for (int frame = 0; frame < 3; ++frame) {
        ui.Frame(0.02f);
        EXPECT_GT(m_materials.requests.size(), builds) << frame;
        builds = m_materials.requests.size();
    }
    // Two seconds bring both springs to rest; five further frames must then add no request.
    Run(2.0f);
    builds = m_materials.requests.size();
    for (int frame = 0; frame < 5; ++frame)
        ui.Frame(0.02f);
    EXPECT_EQ(builds, m_materials.requests.size());
}

TEST_F(ListBackgroundTest, WithoutTheFirstOrSecondArtNothingIsDrawn) {
    const struct {
        const char16_t* art1;
        size_t requests;
    } CASES[] = {{u"b", 1}, {u"", 0}, {nullptr, 0}};
    for (const auto& c : CASES) {
        m_materials.requests.clear();
        // An empty and a null second texture must behave alike: the build stops before it asks for
        // a material.
        Create(0.0f, {64, 64}, {512.0f, 256.0f}, c.art1);
        ui.Frame();
        EXPECT_EQ(c.requests, m_materials.requests.size()) << (c.art1 ? "set" : "none");
        FrameDestroy(m_id);
    }
}

TEST_F(ListBackgroundTest, ASpringCloseToItsTargetSnapsToIt) {
    // The frame shows the whole art: both targets are 1, the springs 0.005 short.
    CListBackground* back = Create(0.995f, {10, 10}, {100, 50});
    back->Layout(100, 50);
    // The distance of 0.005 is below the 0.01 limit, so one update makes value and target exactly
    // equal, which is why the checks use EXPECT_EQ.
    back->Update(0.016f);
    // A spring step would not land on the target.
    EXPECT_EQ(back->GetRevealTarget().x, back->GetReveal().x);
    EXPECT_EQ(back->GetRevealTarget().y, back->GetReveal().y);
    EXPECT_FLOAT_NEAR(1.0f, back->GetReveal().x);
}

TEST_F(ListBackgroundTest, ASnappedSpringStartsItsNextRunFromRest) {
    CListBackground* back = Create(0.05f, {10, 10}, {100, 50});
    back->Layout(100, 50);
    // The limit of 1000 steps keeps the loop finite if the spring does not arrive; the assertion
    // after it then fails.
    for (int step = 0; step < 1000 && back->GetReveal().x != back->GetRevealTarget().x; ++step)
        back->Update(0.016f);
    ASSERT_EQ(back->GetRevealTarget().x, back->GetReveal().x);
    back->Layout(50, 25);
    back->Update(0.016f);
    // A separate spring with value 1, target 0.5 and no velocity gives the expected first step.
    // Velocity left over from the first run would put the background's springs somewhere else.
    CSpringDamper rest = {0.05f, 1.0f, 0.5f, 0.0f};
    rest.Update(0.016f);
    EXPECT_NEAR(rest.m_value, back->GetReveal().x, 1e-4f);
    EXPECT_NEAR(rest.m_value, back->GetReveal().y, 1e-4f);
}

TEST_F(ListBackgroundTest, ASpringExactlyTheSnapDistanceAwayTakesAStep) {
    // Both limits are strict comparisons: a start of exactly 0.01 is not put on the target by
    // Layout, and a distance of exactly 0.01 is stepped instead of snapped.
    CListBackground* back = Create(0.01f, {10, 10}, {100, 50});
    back->Layout(0, 0);
    ASSERT_EQ(0.01f, back->GetReveal().x);
    back->Update(0.01f);
    EXPECT_LT(back->GetReveal().x, 0.01f);
    EXPECT_GT(back->GetReveal().x, 0.0f);
}

// A record given at rest, with the springs already where the layout puts
// them, is drawn with its new art.
TEST_F(ListBackgroundTest, ANewRecordAtRestIsDrawnWithItsArt) {
    // The 600 x 300 frame is larger than the art, so both targets are clamped to 1, which is also
    // the reveal start: the springs have no way to go.
    Create(1.0f, {600, 300});
    Run(1.0f);
    m_materials.requests.clear();
    ui.Frame(0.02f);
    ASSERT_TRUE(m_materials.requests.empty());
    // The same size and start as before leave the springs at rest, so a redraw can come only from
    // the configuration itself.
    const ListBackgroundConfig config = {{u"x", u"y", u"z"}, 512.0f, 256.0f, 1.0f};
    CtlSetMsg72(m_id, &config);
    ui.Frame(0.02f);
    ASSERT_FALSE(m_materials.requests.empty());
    EXPECT_EQ(u"x", m_materials.requests.back().files[0]);
}

TEST_F(ListBackgroundTest, AnArtSideThatIsNotPositiveShowsNothingOfIt) {
    // Layout is 60 x 60. A side of 0 or -10 gives 0, a side of 100 gives 0.6, and a side of 0.5
    // gives 120, clamped to 1, so small positive sides still count as art.
    const struct {
        Vec2 art;
        Vec2 shown;
    } CASES[] = {
        {{0, 50}, {0, 1}},       {{-10, 50}, {0, 1}},         {{100, 0}, {0.6f, 0}},
        {{0.5f, 50}, {1, 1}},    {{100, 0.5f}, {0.6f, 1}},
    };
    for (const auto& c : CASES) {
        CListBackground* back = Create(0.0f, {10, 10}, c.art);
        back->Layout(60, 60);
        EXPECT_FLOAT_NEAR(c.shown.x, back->GetRevealTarget().x) << c.art.x;
        EXPECT_FLOAT_NEAR(c.shown.y, back->GetRevealTarget().y) << c.art.y;
        EXPECT_FLOAT_NEAR(c.shown.x, back->GetReveal().x) << c.art.x;
        FrameDestroy(m_id);
    }
}

}  // namespace
