#include "Game/Ui/Widgets/Common/ListBackground.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

using Ui::CListBackground;
using Ui::ListBackgroundConfig;

class ListBackgroundTest : public CtlTest::CFixture {
protected:
    CListBackground* Create(float revealStart, Vec2 size) {
        const ListBackgroundConfig config = {{u"a", u"b", u"c"}, 512.0f, 256.0f, revealStart};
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

}  // namespace
