/*
 * Tests the skill image through its setters and the art requests of the frames that follow. The
 * fixture creates a real image frame, acts as its flip listener and owns a hand-built skill
 * definition. Most tests set some state, call Draw for one frame and then count requests by file
 * and shader in the recording material cache. Others step the time by hand to check blends and
 * flips, or call the free functions directly with known values.
 */
#include "Game/Ui/Widgets/Skill/SkillImage.h"

#include "Core/Platform/Common/Time.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharSkillAnimation.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::SkillImage;

// Nothing here advances this clock, so the warrior glow is drawn at the fixed time 0 and does not
// depend on when the test runs.
uint32_t s_clock = 0;
uint32_t TestClock() {
    return s_clock;
}

class SkillImageTest : public CtlTest::CFixture, public Ui::ISkillImageNotify {
protected:
    void SetUp() override {
        CFixture::SetUp();
        TimeSetTestClock(&TestClock);
        // The cast to the interface is needed because the fixture has two bases. CSkillImage casts
        // the notify pointer straight back to ISkillImageNotify, so it must receive the address of
        // that base and not of the whole fixture.
        m_id = FrameCreate(parent, FRAME_STYLE_NOTIFY_PARAM, 3, &CSkillImage::Proc,
                           static_cast<Ui::ISkillImageNotify*>(this));
        FrameSetPlacement(m_id, {0, 0}, {64, 64});
        m_image = CSkillImage::FromFrameId(m_id);
        ASSERT_NE(nullptr, m_image);
        m_skill.m_header.m_contentType = Content::CSkillDef::TYPE;
    }
    void TearDown() override {
        // The clock hook is global and would otherwise remain in place for later tests.
        TimeSetTestClock(nullptr);
        CFixture::TearDown();
    }
    // Keeps the flip value at every notification, so a test can check when the calls came as well
    // as how many there were.
    void OnSkillImageFlip() override { flips.push_back(m_image->GetFlipValue()); }

    // The art requested by the next frame.
    const std::vector<McTest::CRecordingMaterialCache::Request>& Draw() {
        // Clearing all three logs first makes them describe a single frame. The returned reference
        // is to the live log, so the next Draw overwrites what it shows.
        cache.requests.clear();
        cache.scalars.clear();
        cache.wipes.clear();
        Frame();
        return cache.requests;
    }
    // Counts in the log of the last Draw and draws nothing itself. It compares the first file of a
    // request and ignores the shader; cache.Count takes the shader as well.
    size_t Drawn(uint32_t fileId) {
        size_t n = 0;
        for (const auto& r : cache.requests)
            n += !r.files.empty() && r.files[0] == McTest::CRecordingMaterialCache::IdPath(fileId);
        return n;
    }

    McTest::CRecordingMaterialCache cache;
    FrameId m_id = 0;
    CSkillImage* m_image = nullptr;
    Content::CSkillDef m_skill = {};
    std::vector<float> flips;
};

// The value 0.001 shows that there is no tolerance at the ends: anything above 0 and below 1 is
// unlocking.
TEST_F(SkillImageTest, UnlockRatioSetsTheUnlockingBitOnlyStrictlyInside) {
    const struct {
        float ratio;
        bool unlocking;
    } cases[] = {{0.0f, false}, {0.5f, true}, {1.0f, false}, {0.001f, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.unlocking, m_image->SetUnlockRatio(c.ratio)) << c.ratio;
        EXPECT_EQ(c.unlocking, (m_image->GetFlags() & FLAG_SKILL_IS_UNLOCKING) != 0) << c.ratio;
    }
}

// The unlocking build wins over the locked one, which wins over the normal.
TEST_F(SkillImageTest, BuildFollowsTheLockBits) {
    Draw();
    EXPECT_EQ(1u, Drawn(SKILL_IMAGE_ART_NO_ICON));
    EXPECT_EQ(0u, Drawn(SKILL_IMAGE_ART_SKILL_LOCKED));

    m_image->SetSkillIsLocked(true);
    Draw();
    EXPECT_EQ(1u, Drawn(SKILL_IMAGE_ART_SKILL_LOCKED));
    EXPECT_EQ(0u, Drawn(SKILL_IMAGE_ART_UNLOCK_COVER));

    // The lock bit is still set from above, so this also checks that unlocking is tested first.
    m_image->SetUnlockRatio(0.5f);
    Draw();
    EXPECT_EQ(1u, Drawn(SKILL_IMAGE_ART_UNLOCK_COVER));
    EXPECT_EQ(1u, Drawn(SKILL_IMAGE_ART_UNLOCK_GLOW));
    // The lock art remains, now as the background that BuildUnlocking draws for a skill whose lock
    // bit is set.
    EXPECT_EQ(1u, Drawn(SKILL_IMAGE_ART_SKILL_LOCKED));
}

TEST_F(SkillImageTest, WarriorStageReplacesTheBorder) {
    m_image->SetBorderStyle(1);
    Draw();
    EXPECT_EQ(1u, cache.Count(SKILL_IMAGE_ART_BORDER[1], 1));

    m_image->SetWarriorStage(2);
    Draw();
    EXPECT_EQ(0u, Drawn(SKILL_IMAGE_ART_BORDER[1]));
    // Stage 2 uses index 1 of the fill and glow tables, hence these two files.
    EXPECT_EQ(1u, cache.Count(111197, 1));
    EXPECT_EQ(1u, cache.Count(111200, 1));
}

TEST_F(SkillImageTest, WarriorGlowPulsesOncePerSecond) {
    // The sine is 0 here, and 0.5 * 255 = 127.5 rounds up.
    EXPECT_EQ(128u, SkillImageWarriorGlowAlpha(0));
    // A quarter period: sin = 1.
    EXPECT_EQ(255u, SkillImageWarriorGlowAlpha(247));
    // Three quarters of a period: 740 / 157.08 is about 4.71, where the sine is -1.
    EXPECT_EQ(0u, SkillImageWarriorGlowAlpha(740));
    // The period is about 986.96 ms, so 987 ms later the pulse is at the same point to within
    // rounding.
    EXPECT_EQ(SkillImageWarriorGlowAlpha(100), SkillImageWarriorGlowAlpha(100 + 987));
}

TEST_F(SkillImageTest, SameSkillKeepsTheAttentionChild) {
    m_image->SetSkill(&m_skill, 0);
    // A plain child with id 1 takes the place of the attention animation, since SetSkill finds it
    // by that id.
    const FrameId attention = FrameCreate(m_id, 0, 1, FrTest::CProcs::Proc(3), 0);
    // The same skill and variant return early, before the child would be destroyed.
    m_image->SetSkill(&m_skill, 0);
    EXPECT_EQ(attention, FrameGetChild(m_id, 1));
    // Another variant is another picture.
    m_image->SetSkill(&m_skill, 1);
    EXPECT_EQ(0u, FrameGetChild(m_id, 1));
    EXPECT_NE(0u, m_image->GetFlags() & FLAG_SKILL_VARIANT);
}

TEST_F(SkillImageTest, OnlyAnUnlockedSlotFlashes) {
    // The lock bit starts clear, so this call changes nothing and must not start an animation.
    m_image->SetSlotIsLocked(false);
    EXPECT_EQ(0u, FrameGetChild(m_id, 0));
    m_image->SetSlotIsLocked(true);
    EXPECT_EQ(0u, FrameGetChild(m_id, 0));
    m_image->SetSlotIsLocked(false);
    // The change from locked to unlocked creates the animation as child 0.
    EXPECT_NE(0u, FrameGetChild(m_id, 0));
}

TEST_F(SkillImageTest, SweepColourBlendsFromTheColourShown) {
    EXPECT_EQ(SKILL_IMAGE_SWEEP_NORMAL, m_image->GetRechargeColor());
    m_image->SetRecharge(true, 0.1f, 2.0f);
    // The blend has just been set to 0, so the old colour is still shown in full.
    EXPECT_EQ(SKILL_IMAGE_SWEEP_NORMAL, m_image->GetRechargeColor());
    // 0.125 s of 0.25: half way; the same rate again keeps the blend going.
    Frame();
    // The frame before has already used FRAME_SECONDS, so the two add up to 0.125 s, and four
    // times that is a blend of 0.5.
    ui.Frame(0.125f - FrTest::FRAME_SECONDS);
    m_image->SetRecharge(true, 0.2f, 2.0f);
    uint32_t half;
    UiColorLerp(&half, SKILL_IMAGE_SWEEP_NORMAL, SKILL_IMAGE_SWEEP_FAST, 0.5f);
    EXPECT_EQ(half, m_image->GetRechargeColor());
    // A new rate starts from the colour shown now.
    m_image->SetRecharge(true, 0.3f, 0.5f);
    EXPECT_EQ(half, m_image->GetRechargeColor());
    // 0.3 s would take the blend to 1.2; the clamp in Update holds it at 1, which is the target
    // colour itself.
    ui.Frame(0.3f);
    EXPECT_EQ(SKILL_IMAGE_SWEEP_SLOW, m_image->GetRechargeColor());
    EXPECT_EQ(SKILL_IMAGE_SWEEP_SLOW, SkillImageSweepColor(0.99f));
    EXPECT_EQ(SKILL_IMAGE_SWEEP_NORMAL, SkillImageSweepColor(1.0f));
}

// The same rate again neither restarts nor turns back the blend running.
TEST_F(SkillImageTest, SameRateAgainKeepsTheBlendGoing) {
    m_image->SetRecharge(true, 0.1f, 2.0f);
    Frame();
    ui.Frame(0.125f - FrTest::FRAME_SECONDS);
    m_image->SetRecharge(true, 0.2f, 2.0f);
    // The total is now 0.25 s, a full blend. If the second SetRecharge had restarted it, the
    // colour would be half way here.
    ui.Frame(0.125f);
    EXPECT_EQ(SKILL_IMAGE_SWEEP_FAST, m_image->GetRechargeColor());
}

TEST_F(SkillImageTest, FlipNotifiesFromTheUnfoldedHalfUntilItEnds) {
    m_image->StartFlip(true);
    EXPECT_FLOAT_NEAR(-1.0f, m_image->GetFlipValue());
    // The limit of 200 frames turns a flip that does not end into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 200 && (m_image->GetFlags() & FLAG_FLIP_IS_ACTIVE); ++i)
        Frame();
    EXPECT_EQ(0u, m_image->GetFlags() & FLAG_FLIP_IS_ACTIVE);
    EXPECT_FLOAT_NEAR(1.0f, m_image->GetFlipValue());
    ASSERT_FALSE(flips.empty());
    // No call may come from the folding half, where the value is still below 0.
    for (float value : flips)
        EXPECT_GE(value, 0.0f);
    // The spring takes about its smooth time per half: many updates notify.
    EXPECT_GT(flips.size(), 5u);
}

TEST_F(SkillImageTest, InputIconCellsAndBadge) {
    // The cases take values from across the table and add the two numbers just outside it, 0 and
    // 27, which must give -1.
    const struct {
        uint32_t icon;
        int32_t cell;
    } cases[] = {{1, 22}, {3, 8}, {6, 21}, {7, 24}, {14, 31}, {15, 16}, {17, 0}, {20, 3}, {21, 18}, {24, 13}, {26, 12},
                 {0, -1}, {27, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(c.cell, SkillImageInputIconCell(c.icon)) << c.icon;

    m_image->SetInputIcon(7);
    Draw();
    EXPECT_EQ(1u, cache.Count(SKILL_IMAGE_ART_INPUT_ICONS, 1));
    // Shader 13 is the badge. Without a skill there is nothing to mark, so the key appears alone.
    EXPECT_EQ(0u, cache.Count(SKILL_IMAGE_ART_INPUT_ICONS, 13));
    // A ground-targeted skill adds the badge; pressed, the ground mark too.
    m_skill.m_Flags = 0x400;
    m_image->SetSkill(&m_skill, 0);
    m_image->SetInputIsPressed(true);
    Draw();
    EXPECT_EQ(1u, cache.Count(SKILL_IMAGE_ART_INPUT_ICONS, 13));
    EXPECT_EQ(1u, Drawn(SKILL_IMAGE_ART_GROUND_TARGET));
    EXPECT_EQ(1u, Drawn(SKILL_IMAGE_ART_PRESSED));
}

// The icon is the skill's own file over the mask, greyed by the state: the
// lack of energy more than a running recharge.
TEST_F(SkillImageTest, IconShowsTheSkillFileGreyedByItsState) {
    const std::u16string mask = McTest::CRecordingMaterialCache::IdPath(SKILL_IMAGE_ART_ICON_MASK);
    m_skill.m_FileIcon = {u"icon-a", 0};
    m_image->SetSkill(&m_skill, 0);
    const struct {
        bool energy, recharge;
        float grey;
    } cases[] = {{false, false, 0.0f}, {false, true, 0.5f}, {true, true, 0.75f}, {true, false, 0.75f}};
    for (const auto& c : cases) {
        m_image->SetEnergyIsNeeded(c.energy);
        m_image->SetRecharge(c.recharge, 0.5f, 1.0f);
        // DrawIcon is the first call in BuildNormal, so the icon is the first request and its grey
        // value the first scalar.
        const auto& drawn = Draw();
        ASSERT_FALSE(drawn.empty());
        EXPECT_EQ((std::vector<std::u16string>{u"icon-a", mask}), drawn[0].files);
        EXPECT_EQ(29u, drawn[0].shader);
        ASSERT_FALSE(cache.scalars.empty());
        EXPECT_FLOAT_NEAR(c.grey, cache.scalars[0]) << c.energy << c.recharge;
    }
    // A skill without an icon file shows the empty picture.
    m_skill.m_FileIcon = {u"", 0};
    // The definition was changed in place without another SetSkill, which works because DrawIcon
    // reads the icon path anew for every build.
    Draw();
    EXPECT_EQ(1u, cache.Count(SKILL_IMAGE_ART_NO_ICON, 29));
}

// The sweep shows the part of the recharge done; without a recharge there
// is none.
TEST_F(SkillImageTest, SweepShowsThePartOfTheRechargeDone) {
    for (float ratio : {0.3f, 0.8f}) {
        // The rate stays at 1 so that no colour blend is involved and just the ratio differs.
        m_image->SetRecharge(true, ratio, 1.0f);
        Draw();
        ASSERT_EQ(1u, cache.wipes.size());
        EXPECT_FLOAT_NEAR(1.0f, cache.wipes[0].first);
        EXPECT_FLOAT_NEAR(ratio, cache.wipes[0].second);
    }
    m_image->SetRecharge(false, 0.0f, 1.0f);
    Draw();
    EXPECT_TRUE(cache.wipes.empty());
}

// The badge over the key is greyed while the slot is locked.
TEST_F(SkillImageTest, KeyBadgeGreysOnALockedSlot) {
    m_skill.m_Flags = 0x400;
    m_image->SetSkill(&m_skill, 0);
    m_image->SetInputIcon(7);
    // Going from unlocked to locked avoids the change that would start the attention animation.
    for (bool locked : {false, true}) {
        m_image->SetSlotIsLocked(locked);
        Draw();
        // The icon's grey value comes first and the badge's second, in the order BuildNormal draws
        // them.
        ASSERT_EQ(2u, cache.scalars.size());
        EXPECT_FLOAT_NEAR(locked ? 1.0f : 0.0f, cache.scalars[1]);
    }
}

// An animation module that knows two animations: 5, whose second step
// starts a loop, and 6 without one.
class CAnimationHost final : public CharTest::CHost {
public:
    // The flag is written into the second step, one stride in, so the lookup must go past the
    // first step and use the right stride to find it.
    CAnimationHost() { loopSteps[CharCommon::SKILL_ANIM_STEP_BYTES + 5] = CharCommon::SKILL_ANIM_STEP_LOOP_START; }
    // An unknown token gives null, which the image treats as an animation without a loop.
    const CharCommon::AbilityAnimationRecord* FindAbilityAnimation(uint64_t token, uint64_t) override {
        return token == 5 ? &looping : token == 6 ? &plain : nullptr;
    }
    uint8_t loopSteps[2 * CharCommon::SKILL_ANIM_STEP_BYTES] = {};
    uint8_t plainSteps[CharCommon::SKILL_ANIM_STEP_BYTES] = {};
    // The first number is the step count and must match the length of the byte array, since the
    // lookup walks that many strides.
    CharCommon::AbilityAnimationRecord looping = {2, loopSteps, 0, nullptr, 0, nullptr};
    CharCommon::AbilityAnimationRecord plain = {1, plainSteps, 0, nullptr, 0, nullptr};
};

// A skill whose animation for the shown variant loops gets the badge over
// its key.
TEST_F(SkillImageTest, KeyBadgeMarksASkillWhoseAnimationLoops) {
    CAnimationHost host;
    Content::TypeRecord record = {};
    record.name = u"SkillAbility";
    Content::CSkillAbility ability = {};
    ability.m_record = &record;
    // Variant 0 finds the looping animation 5 here, and variant 1 finds 6, which has no loop.
    ability.m_Animation = 5;
    ability.m_AnimationUnderwater = 6;
    m_skill.m_TypePart = &ability;
    m_image->SetInputIcon(7);
    m_image->SetSkill(&m_skill, 0);
    Draw();
    EXPECT_EQ(1u, cache.Count(SKILL_IMAGE_ART_INPUT_ICONS, 13));
    // The skill pointer is the same and just the variant differs, so this also checks that the
    // cached loop result is looked up again.
    m_image->SetSkill(&m_skill, 1);
    Draw();
    EXPECT_EQ(0u, cache.Count(SKILL_IMAGE_ART_INPUT_ICONS, 13));
    // The ability and its record are locals, while the image and m_skill live until TearDown. Both
    // links are cut here so that nothing points to them after the test body ends.
    m_image->SetSkill(nullptr, 0);
    m_skill.m_TypePart = nullptr;
}

TEST_F(SkillImageTest, OverlaysFollowTheState) {
    // Ready shine only with a skill and no recharge; energy wins over it.
    m_image->SetSkill(&m_skill, 0);
    Draw();
    EXPECT_EQ(1u, Drawn(SKILL_IMAGE_ART_READY));
    // A recharge takes the ready shine away and brings the sweep, drawn with the wipe shader 9.
    m_image->SetRecharge(true, 0.5f, 1.0f);
    Draw();
    EXPECT_EQ(0u, Drawn(SKILL_IMAGE_ART_READY));
    EXPECT_EQ(1u, cache.Count(SKILL_IMAGE_ART_SWEEP, 9));
    m_image->SetEnergyIsNeeded(true);
    m_image->SetSkillIsUnavailable(true);
    m_image->SetInputIsHovering(true);
    // Unavailable and hovering compete for layer 5, and unavailable wins. The recharge is still
    // active, which does not hold back the energy overlay.
    Draw();
    EXPECT_EQ(1u, Drawn(SKILL_IMAGE_ART_ENERGY_NEEDED));
    EXPECT_EQ(1u, Drawn(SKILL_IMAGE_ART_UNAVAILABLE));
    EXPECT_EQ(0u, Drawn(SKILL_IMAGE_ART_HOVER));
    // The native width is 112 - 16 = 96 from the art's inner rectangle, although the frame itself
    // was placed at 64.
    EXPECT_FLOAT_NEAR(96.0f, FrameMeasureNativeSize(m_id, {0, 0}).x);
}

}  // namespace
