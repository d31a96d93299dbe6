/*
 * Drives ground targeting through fake selection, view, agent and gadget objects and checks what
 * it reports back. The fixture builds a controlled character at the origin and one ground skill;
 * each test then sets a ground hit, runs Begin, Advance or the mouse handlers, and reads activity,
 * validity, tint or the decal model. A hit is set before the Begin or Advance that is meant to see
 * it. Preferences are global state, so the fixture resets them on both sides of a test.
 */
#include "Game/Ui/Scenes/Gameplay/GpGroundTargeting.h"

#include "Engine/Model/Model.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Char/CharKennel.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Gadget/GadgetStub.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Scenes/Gameplay/GpPartTestSupport.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::Gameplay;

constexpr uint32_t PREF_FLAG_SMART_CAST = 32;

// The controlled character at the origin with a skill bar; a ground skill
// of range 100 to 500 and radius 0 (so 10).
class GpGroundTargetingTest : public testing::Test {
protected:
    GpGroundTargetingTest() : m_self(3, CharTest::PlayerWord(2)) {
        PrefResetForTest();
        PrefInit();
        // The player has to exist before it can take control of the character, and the character
        // is finalized before it gets a skill bar.
        m_context->PlayerCreate(2, u"Ann", Guid{});
        CharClient::CCharacter* self = m_context->CharacterCreate(&m_self);
        EXPECT_TRUE(self && self->Finalize());
        m_context->PlayerFind(2)->TakeControl(self);
        EXPECT_TRUE(self->CreateSkillbar());
        m_self.position = {0, 0, 0, 0};
        m_abilityRecord.name = u"SkillAbility";
        m_ability.m_record = &m_abilityRecord;
        m_ability.m_Range[0] = 100.0f;
        m_ability.m_Range[1] = 500.0f;
        m_skill.m_TypePart = &m_ability;
        m_skill.m_header.m_contentType = Content::CSkillDef::TYPE;
        // The flag starts out false, which selects aiming along the camera; most tests here want
        // the mouse's ground hit instead.
        m_part.SetMouseOverWorld(true);
    }
    // This body runs before the members are destroyed, so a test may finish with targeting still
    // pending and End can still reach the fakes.
    ~GpGroundTargetingTest() override {
        if (m_part.IsActive())
            m_part.End();
        PrefResetForTest();
    }
    void HitAt(float x, float y) {
        m_selection.groundHit = true;
        m_selection.groundPoint = {x, y, 0};
    }
    // Buttons are numbered 0 for left and 2 for right, while held is a mask with 1 for left and 4
    // for right. A release therefore passes the button with a held mask of 0.
    static FrameMouseMsg Msg(int32_t button, float x, float y, uint32_t held) {
        return {button, 0, x, y, 1, held, 0};
    }

    GpTest::CSceneFixture m_frames;
    McTest::CRecordingMaterialCache m_materials;
    GpTest::CFakeSelection m_selection;
    GpTest::CFakeWorldView m_view;
    CharTest::CHost m_host;
    CharTest::CContextScope m_context;
    CharTest::CFakeAgent m_self;
    Content::CSkillAbility m_ability = {};
    Content::CSkillDef m_skill = {};
    Content::TypeRecord m_abilityRecord = {};
    // Declared last so that it is destroyed first, while the fakes and the skill it points to
    // still exist.
    CGroundTargeting m_part;
};

TEST_F(GpGroundTargetingTest, ASpotIsValidFromTheMinimumToTheMaximumRange) {
    m_part.Begin(4, &m_skill);
    ASSERT_TRUE(m_part.IsActive());
    EXPECT_TRUE(m_selection.groundTargeting);
    const struct {
        float x, y;
        // Both limits are inclusive: (300, 400) is exactly 500 away and passes, while 99 and 501
        // fail by one unit. The caster's own spot fails because its distance of 0 is below the
        // minimum.
        bool valid;
    } rows[] = {{100, 0, true}, {0, 500, true}, {300, 400, true}, {99, 0, false}, {0, 501, false}, {0, 0, false}};
    for (const auto& row : rows) {
        HitAt(row.x, row.y);
        m_part.Advance();
        EXPECT_EQ(row.valid, m_part.IsActiveAndValid()) << row.x << " " << row.y;
        EXPECT_FLOAT_NEAR(row.valid ? 0.0f : 1.0f, m_part.GetAppliedTint());
        // A spot out of range keeps its decal, tinted 1 instead of 0; the decal is hidden only
        // when the mouse hits no ground, as checked below.
        EXPECT_TRUE(m_part.GetModel()->IsVisible());
    }
    m_selection.groundHit = false;
    m_part.Advance();
    EXPECT_FALSE(m_part.IsActiveAndValid());
    EXPECT_FALSE(m_part.GetModel()->IsVisible());
    // The same skill again changes nothing.
    m_part.Begin(4, &m_skill);
    EXPECT_EQ(4u, m_part.GetSlot());
    m_part.End();
    EXPECT_FALSE(m_part.IsActive());
    EXPECT_FALSE(m_selection.groundTargeting);
    EXPECT_EQ(nullptr, m_part.GetModel());
}

// A turret gadget whose agent stands at (1000, 0, 0), facing +x with a
// quarter-turn arc.
class CTurretGadget final : public GadgetTest::CGadgetStub, public GadgetClient::IGadgetTurret {
public:
    // Agent id 40 links the three parts of the setup: this agent, the gadget context's entry and
    // the caster's pet agent.
    CTurretGadget() : agent(40, 0) { agent.position = {1000, 0, 0, 0}; }
    Agent::IAgent* GetAgent() const override { return const_cast<CharTest::CFakeAgent*>(&agent); }
    GadgetClient::IGadgetTurret* AsTurret() override { return this; }
    const Vec3* GetDirection() const override { return &direction; }
    uint32_t GetRotationRateMs() const override { return 0; }
    float GetRotationRadians() const override { return 1.5707964f; }
    void ShowImage(uint32_t) override {}
    const wchar* GetImage() const override { return u""; }
    CharTest::CFakeAgent agent;
    Vec3 direction{1, 0, 0};
};

TEST_F(GpGroundTargetingTest, ATurretSkillAimsFromTheTurretAndOnlyWithinItsArc) {
    CTurretGadget turret;
    GadgetTest::CContextStub gadgets;
    gadgets.Set(40, &turret);
    GadgetClientContextSet(&gadgets);
    CharClient::CCharacter* self = m_context->GetControlledCharacter();
    ASSERT_TRUE(self->CreateKennel(0, 0));
    self->GetKennel()->SetPetAgent(40);
    m_skill.m_Flags = GROUND_TARGETING_FLAG_TURRET;
    m_part.Begin(4, &m_skill);
    // Distances count from the turret at x = 1000. The first spot is 1300 from the caster but 300
    // from the turret, so it passes; the last is only 50 from the turret, under the minimum of
    // 100. The offset (259.8, 150) is also 300 long, at 30 degrees, so only the angle separates it
    // from the refused right angle.
    const struct {
        const char* name;
        float x, y;
        bool valid;
    } rows[] = {
        {"ahead of the turret, far from the caster", 1300, 0, true},
        {"30 degrees off the turret's facing", 1000 + 259.8f, 150, true},
        {"a right angle off the facing, in range", 1000, 300, false},
        {"behind the turret", 700, 0, false},
        {"near the caster, out of the turret's range", 1050, 0, false},
    };
    for (const auto& row : rows) {
        HitAt(row.x, row.y);
        m_part.Advance();
        EXPECT_EQ(row.valid, m_part.IsActiveAndValid()) << row.name;
    }
    // A turret whose gadget is gone is never a valid aim.
    HitAt(1300, 0);
    gadgets.Set(0, nullptr);
    m_part.Advance();
    EXPECT_FALSE(m_part.IsActiveAndValid()) << "the context knows no gadget for the turret";
    // Besides testing a missing context, this clears the global pointer before the local gadget
    // stubs go out of scope.
    GadgetClientContextSet(nullptr);
    m_part.Advance();
    EXPECT_FALSE(m_part.IsActiveAndValid());
}

TEST_F(GpGroundTargetingTest, SmartCastConfirmsAtOnce) {
    PrefSetFlag(PREF_FLAG_SMART_CAST, 1);
    // The hit must be in place before Begin, because with this preference Begin itself decides:
    // 200 lies within 100 to 500 and is used, 50 does not.
    HitAt(200, 0);
    m_part.Begin(4, &m_skill);
    EXPECT_FALSE(m_part.IsActive());  // used there, and ended
    HitAt(50, 0);
    m_part.Begin(4, &m_skill);
    // An invalid spot cancels; the skill bar's notification ends it later.
    EXPECT_TRUE(m_part.IsActive());
    EXPECT_FALSE(m_part.IsActiveAndValid());
}

TEST_F(GpGroundTargetingTest, OverAWidgetItAimsAlongTheCameraUntilTheMouseComesOverTheWorld) {
    m_part.SetMouseOverWorld(false);
    m_part.Begin(4, &m_skill);
    EXPECT_TRUE(m_part.IsActiveAndValid());
    HitAt(50, 0);
    m_part.SetMouseOverWorld(true);
    m_part.Advance();
    EXPECT_FALSE(m_part.IsActiveAndValid());
    // Leaving the world again does not bring camera aiming back. The first Begin was valid that
    // way, so a return to it would make this spot valid too.
    m_part.SetMouseOverWorld(false);
    m_part.Advance();
    EXPECT_FALSE(m_part.IsActiveAndValid());  // mouse aiming for the rest of it
}

TEST_F(GpGroundTargetingTest, ClicksConfirmOrCancelAndARightDragDoesNot) {
    HitAt(200, 0);
    m_part.Begin(4, &m_skill);
    // Right press, a drag of 3 units (more than 1/512 of 1024), release: no cancel.
    EXPECT_EQ(0, m_part.OnButtonDown(Msg(2, 10, 10, 4)));
    m_part.OnMove(Msg(0, 13, 10, 4));
    m_part.OnButtonUp(Msg(2, 13, 10, 0));
    EXPECT_TRUE(m_part.IsActive());
    // The left click is consumed and uses the skill.
    EXPECT_EQ(1, m_part.OnButtonDown(Msg(0, 10, 10, 1)));
    EXPECT_FALSE(m_part.IsActive());
    // With nothing pending, the same left click is no longer consumed and Cancel has nothing to
    // report, so both return 0.
    EXPECT_EQ(0, m_part.OnButtonDown(Msg(0, 10, 10, 1)));
    EXPECT_EQ(0, m_part.Cancel());
}

}  // namespace
