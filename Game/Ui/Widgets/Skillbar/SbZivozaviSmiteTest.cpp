/*
 * Checks the glow's target level as a plain function of the buffs, then drives a real frame
 * through Step with a fixed 0.05 step. No character is set, since the target is passed in by hand.
 */
#include "Game/Ui/Widgets/Skillbar/SbZivozaviSmite.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::Skillbar;

TEST(ZivozaviSmite, TargetLevelByBuffs) {
    EXPECT_FLOAT_NEAR(-0.65f, SkillbarSmiteTargetLevel(false, true, true, true, 0.5f));
    EXPECT_FLOAT_NEAR(0.0f, SkillbarSmiteTargetLevel(true, true, false, false, 0.0f));
    // Half progress gives 0.23 * 0.5 - 0.65 = -0.535. Full progress gives 0, not the -0.42 the
    // same formula would reach.
    EXPECT_FLOAT_NEAR(0.23f * 0.5f - 0.65f, SkillbarSmiteTargetLevel(true, false, true, true, 0.5f));
    EXPECT_FLOAT_NEAR(0.0f, SkillbarSmiteTargetLevel(true, false, true, true, 1.0f));
    // Self smiting counts for the zivozavi only.
    EXPECT_FLOAT_NEAR(-0.65f, SkillbarSmiteTargetLevel(true, false, false, true, 0.5f));
}

class ZivozaviSmiteTest : public CtlTest::CFixture {
protected:
    McTest::CRecordingMaterialCache materials;
};

// The glow keeps a pulse rising after the buff ends and drops it at 0.74.
TEST_F(ZivozaviSmiteTest, FallingLevelSendsAPulseUp) {
    const FrameId id = FrameCreate(parent, 0x30, 0, &CSkillbarZivozaviSmite::Proc, nullptr);
    CSkillbarZivozaviSmite* smite = CSkillbarZivozaviSmite::FromFrameId(id);
    ASSERT_NE(nullptr, smite);
    for (int i = 0; i < 60; ++i)
        smite->Step(0.05f, 0.0f);
    EXPECT_NEAR(0.0f, smite->GetLevel(), 1e-3f);
    EXPECT_EQ(0u, smite->GetPulseCount());
    // One step is enough for the fall: the level is at -0.65 at once, and the pulse carries on
    // alone.
    smite->Step(0.05f, -0.65f);
    EXPECT_EQ(1u, smite->GetPulseCount());
    EXPECT_NEAR(-0.65f, smite->GetLevel(), 1e-3f);
    int steps = 0;
    // The bound of 1000 ends the loop if a pulse never finishes.
    while (smite->GetPulseCount() && steps < 1000) {
        smite->Step(0.05f, -0.65f);
        ++steps;
    }
    EXPECT_EQ(0u, smite->GetPulseCount());
    EXPECT_GT(steps, 10);
}

}  // namespace
