#include "Game/Ui/Widgets/Common/ListBackground.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using Ui::CListBackground;
using Ui::ListBackgroundConfig;

class ListBackgroundTest : public CtlTest::CFixture {
protected:
    CListBackground* Create(float revealStart, Vec2 size, Vec2 art = {512.0f, 256.0f}) {
        const ListBackgroundConfig config = {{u"a", u"b", u"c"}, art.x, art.y, revealStart};
        m_id = FrameCreate(parent, 0x10, 1, Ui::ListBackground, &config);
        FrameSetPlacement(m_id, {0, 0}, size);
        return CListBackground::FromFrameId(m_id);
    }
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
    CListBackground* back = Create(0.05f, {512, 128});
    ui.Frame();
    EXPECT_LT(back->GetReveal().x, 0.9f);
    Run(1.0f);
    EXPECT_FLOAT_NEAR(1.0f, back->GetReveal().x);
    EXPECT_FLOAT_NEAR(0.5f, back->GetReveal().y);
}

TEST_F(ListBackgroundTest, TheArtKeepsItsScaleFromTheUpperLeftCornerAndIsCutToTheFrame) {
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
        back->Layout(c.rect.x1 - c.rect.x0, c.rect.y1 - c.rect.y0);
        const Ui::ListBackgroundRects rects = back->ContentRects(c.rect);
        for (const auto& [want, got] : {std::pair{c.drawn, rects.drawn}, std::pair{c.texture, rects.texture}}) {
            EXPECT_FLOAT_NEAR(want.x0, got.x0);
            EXPECT_FLOAT_NEAR(want.y0, got.y0);
            EXPECT_FLOAT_NEAR(want.x1, got.x1);
            EXPECT_FLOAT_NEAR(want.y1, got.y1);
        }
    }
}

TEST_F(ListBackgroundTest, ASpringCloseToItsTargetSnapsToIt) {
    // The frame shows the whole art: both targets are 1, the springs 0.005 short.
    CListBackground* back = Create(0.995f, {10, 10}, {100, 50});
    back->Layout(100, 50);
    back->Update(0.016f);
    // A spring step would not land on the target.
    EXPECT_EQ(back->GetRevealTarget().x, back->GetReveal().x);
    EXPECT_EQ(back->GetRevealTarget().y, back->GetReveal().y);
    EXPECT_FLOAT_NEAR(1.0f, back->GetReveal().x);
}

TEST_F(ListBackgroundTest, ASpringExactlyTheSnapDistanceAwayTakesAStep) {
    CListBackground* back = Create(0.01f, {10, 10}, {100, 50});
    back->Layout(0, 0);
    ASSERT_EQ(0.01f, back->GetReveal().x);
    back->Update(0.01f);
    EXPECT_LT(back->GetReveal().x, 0.01f);
    EXPECT_GT(back->GetReveal().x, 0.0f);
}

}  // namespace
