// The HUD frame's fades, children and size, its side panels and the
// animation overlay's sweeps.

#include "Game/Ui/Widgets/Hud/Hud.h"
#include "Game/Ui/Widgets/AgentStatus/AsDeathPenalty.h"
#include "Game/Ui/Widgets/Hud/HudAnimOverlay.h"
#include "Game/Ui/Widgets/Hud/HudLeft.h"
#include "Game/Ui/Widgets/Hud/HudTestSupport.h"
#include "Game/Ui/Widgets/Skillbar/SbSlot.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Sector/SectorClient.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Mission/MissionTestSupport.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/Wait.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Engine/Text/Text.h"

#include <string>
#include <vector>

#include "Game/Ui/Controls/CtlTestPref.h"

#include <gtest/gtest.h>

namespace {

using namespace Ui::Hud;

TEST(HudFadesTest, GroupsFadeByTheLifeAndModeTweens) {
    const struct {
        float notAlive, necromancer, mode;
        HudFades want;
    } cases[] = {
        {0.0f, 0.0f, 0.0f, {1.0f, 1.0f, 1.0f}},
        // Downed: everything fades, the orb and overlay too.
        {1.0f, 0.0f, 0.0f, {0.0f, 0.0f, 0.0f}},
        // The profession form keeps the experience bar shown.
        {1.0f, 1.0f, 0.0f, {0.0f, 0.0f, 1.0f}},
        {0.0f, 1.0f, 0.0f, {0.0f, 0.0f, 1.0f}},
        // The mode tween fades the controls only.
        {0.0f, 0.0f, 1.0f, {1.0f, 0.0f, 1.0f}},
        {0.25f, 0.5f, 0.0f, {0.5f, 0.5f, 0.75f}},
    };
    for (const auto& c : cases) {
        const HudFades got = HudComputeFades(c.notAlive, c.necromancer, c.mode);
        EXPECT_FLOAT_NEAR(c.want.health, got.health) << c.notAlive << " " << c.necromancer << " " << c.mode;
        EXPECT_FLOAT_NEAR(c.want.controls, got.controls) << c.notAlive << " " << c.necromancer << " " << c.mode;
        EXPECT_FLOAT_NEAR(c.want.experience, got.experience) << c.notAlive << " " << c.necromancer << " " << c.mode;
    }
}

TEST(HudRightTest, CompassFadesWhileDownedAndTheDeadCornerTakesNoClick) {
    EXPECT_FLOAT_NEAR(1.0f, HudRightFade(0.0f, 0.0f));
    EXPECT_FLOAT_NEAR(0.0f, HudRightFade(1.0f, 0.0f));
    EXPECT_FLOAT_NEAR(1.0f, HudRightFade(1.0f, 1.0f));

    const Vec2 size = {300.0f, 200.0f};
    EXPECT_TRUE(HudRightHits({100.0f, 100.0f}, size));
    EXPECT_FALSE(HudRightHits({5.0f, 40.0f}, size));
    EXPECT_TRUE(HudRightHits({10.0f, 40.0f}, size));
    EXPECT_TRUE(HudRightHits({5.0f, 50.0f}, size));
    EXPECT_FALSE(HudRightHits({300.0f, 100.0f}, size));
    EXPECT_FALSE(HudRightHits({-1.0f, 100.0f}, size));
}

class HudTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        // The compass keeps its zoom in the preferences.
        PrefResetForTest();
        PrefInit();
        ASSERT_TRUE(character->CreateHealth(100.0f, 100.0f, 0.0f));
        controlled.Control();
    }
    void TearDown() override {
        CFixture::TearDown();
        PrefResetForTest();
    }
    FrameId CreateHud() { return FrameCreate(parent, 0x10, 15, UiHudFrameProc, nullptr); }
    void MoveInto(uint32_t state) {
        const Agent::AgentStateRecord record = {0, 0, state, 0};
        ASSERT_TRUE(character->OnMovementState(&record));
    }

    HudWidgetTest::CControlled controlled;
    CharTest::CContextScope& context = controlled.context;
    CharClient::CCharacter* character = controlled.character;
    HudWidgetTest::CMap current;
    Content::CMapDef& map = current.map;
    McTest::CRecordingMaterialCache materials;
    HudWidgetTest::CFakeTracker tracker;
};

TEST_F(HudTest, MakesItsChildrenInTheirOrderAndHandsThemTheCharacter) {
    const FrameId hud = CreateHud();
    const struct {
        int32_t code;
        int32_t order;
    } built[] = {{HUD_CHILD_EXPERIENCE, 11}, {HUD_CHILD_HEALTH, 2},    {HUD_CHILD_ENDURANCE, 1},
                 {HUD_CHILD_RIGHT, 10},      {HUD_CHILD_OVERLAY, 13}, {HUD_CHILD_DEATH_PENALTY, 0},
                 {HUD_CHILD_LEFT, 0},        {HUD_CHILD_WEAPON_SWAP, 4}, {HUD_CHILD_EVADE, 7},
                 {HUD_CHILD_SKILLBAR, 0},    {HUD_CHILD_SKILLBAR_2, 0}};
    for (const auto& child : built) {
        const FrameId frame = FrameGetChild(hud, child.code);
        ASSERT_NE(0u, frame) << child.code;
        if (child.order) {
            EXPECT_EQ(child.order, FrameGetZOrder(frame)) << child.code;
        }
    }
    auto* penalty = Ui::AgentStatus::CAgentStatusDeathPenalty::FromFrameId(FrameGetChild(hud, HUD_CHILD_DEATH_PENALTY));
    ASSERT_NE(nullptr, penalty);
    EXPECT_EQ(character->GetDeathPenalty(), penalty->GetSource());
    EXPECT_TRUE(FrameIsShown(FrameGetChild(hud, HUD_CHILD_EXPERIENCE)));
    // The style bits make the weapon half (slots 5..9) and the utility half
    // (slots 0..4) of the bar; their slots show the controlled character.
    const struct {
        int32_t code;
        uint32_t first, term;
    } bars[] = {{HUD_CHILD_SKILLBAR, 0, 5}, {HUD_CHILD_SKILLBAR_2, 5, 10}};
    for (const auto& bar : bars) {
        const FrameId root = FrameGetChild(hud, bar.code);
        ASSERT_NE(0u, root) << bar.code;
        for (uint32_t i = 0; i < 10; ++i) {
            const FrameId slot = FrameGetChild(root, static_cast<int32_t>(i + 1));
            ASSERT_EQ(i >= bar.first && i < bar.term, slot != 0) << bar.code << " " << i;
            if (!slot)
                continue;
            const auto* frame = Ui::Skillbar::CSkillbarSlotFrame::FromFrameId(slot);
            EXPECT_EQ(i < 5 ? i + 5 : i - 5, frame->GetSkillbarSlot()) << i;
            EXPECT_EQ(character, frame->GetCharacter()) << i;
        }
    }
    FrameDestroy(hud);
}

TEST_F(HudTest, NativeWidthStopsAt1024) {
    const FrameId hud = CreateHud();
    EXPECT_FLOAT_NEAR(1024.0f, FrameMeasureNativeSize(hud, {1600.0f, 900.0f}).x);
    EXPECT_FLOAT_NEAR(800.0f, FrameMeasureNativeSize(hud, {800.0f, 900.0f}).x);
    // The centre column: the evade button's 64, the orb's 101, the gap of
    // 3 and a buff row of one cell (32), over the left panel's 90 and the
    // evade button and second skill bar's 64 + 74; the tallest is the right
    // panel: the compass's 190 over its inset of 27.
    EXPECT_FLOAT_NEAR(64.0f, FrameGetNativeSize(FrameGetChild(hud, HUD_CHILD_EVADE)).y);
    EXPECT_FLOAT_NEAR(217.0f, FrameMeasureNativeSize(hud, {1600.0f, 900.0f}).y);
    FrameDestroy(hud);
}

void ExpectRectNear(const RectF& want, const RectF& got) {
    EXPECT_FLOAT_NEAR(want.x0, got.x0);
    EXPECT_FLOAT_NEAR(want.y0, got.y0);
    EXPECT_FLOAT_NEAR(want.x1, got.x1);
    EXPECT_FLOAT_NEAR(want.y1, got.y1);
}

TEST_F(HudTest, LaysTheCentreColumnOutAboveTheExperienceBar) {
    const FrameId hud = CreateHud();
    FrameSetRect(hud, {0.0f, 0.0f, 1200.0f, 200.0f});
    Frame();
    const RectF orb = FrameGetRect(FrameGetChild(hud, HUD_CHILD_HEALTH));
    EXPECT_FLOAT_NEAR(600.0f - 50.5f, orb.x0);
    EXPECT_FLOAT_NEAR(14.0f, orb.y0);
    const RectF bar = FrameGetRect(FrameGetChild(hud, HUD_CHILD_EXPERIENCE));
    EXPECT_FLOAT_NEAR(0.0f, bar.y0);
    EXPECT_FLOAT_NEAR(1200.0f, bar.x1 - bar.x0);
    // The main skill bar ends at the orb: five slots of 52 and the gaps of
    // its two groups (11 each); the left panel fills what it leaves, from
    // the 1024-wide strip's left edge.
    const RectF main = FrameGetRect(FrameGetChild(hud, HUD_CHILD_SKILLBAR));
    ExpectRectNear(RectF{549.5f - 282.0f, 0.0f, 549.5f, 74.0f}, main);
    const RectF left = FrameGetRect(FrameGetChild(hud, HUD_CHILD_LEFT));
    EXPECT_FLOAT_NEAR(88.0f, left.x0);
    EXPECT_FLOAT_NEAR(main.x0, left.x1);
    // The weapon swap: 10 left of the bar, its bottom 41 below the bar's top.
    const FrameId swap = FrameGetChild(hud, HUD_CHILD_WEAPON_SWAP);
    const Vec2 swapSize = FrameGetNativeSize(swap);
    const RectF swapRect = FrameGetRect(swap);
    EXPECT_FLOAT_NEAR(main.x0 - 10.0f - swapSize.x, swapRect.x0);
    EXPECT_FLOAT_NEAR(74.0f - 41.0f, swapRect.y0);
    // The second bar starts at the orb: five slots and three groups; above
    // it, 13 in and 10 up, the evade button 3 lower, then the endurance bar
    // up to the bar's right edge.
    const RectF second = FrameGetRect(FrameGetChild(hud, HUD_CHILD_SKILLBAR_2));
    ExpectRectNear(RectF{650.5f, 0.0f, 650.5f + 293.0f, 74.0f}, second);
    const RectF evade = FrameGetRect(FrameGetChild(hud, HUD_CHILD_EVADE));
    ExpectRectNear(RectF{663.5f, 81.0f, 727.5f, 145.0f}, evade);
    const RectF endurance = FrameGetRect(FrameGetChild(hud, HUD_CHILD_ENDURANCE));
    EXPECT_FLOAT_NEAR(727.5f, endurance.x0);
    EXPECT_FLOAT_NEAR(84.0f, endurance.y0);
    EXPECT_FLOAT_NEAR(second.x1, endurance.x1);
    // Without the evade button the endurance bar starts 13 in.
    FrameShow(FrameGetChild(hud, HUD_CHILD_EVADE), false);
    FrameInvalidateLayout(hud);
    Frame();
    EXPECT_FLOAT_NEAR(663.5f, FrameGetRect(FrameGetChild(hud, HUD_CHILD_ENDURANCE)).x0);
    EXPECT_FLOAT_NEAR(second.x1, FrameGetRect(FrameGetChild(hud, HUD_CHILD_ENDURANCE)).x1);
    FrameDestroy(hud);
}

// Above the main skill bar, 13 in from its right end and 10 up, the
// profession panel, whose top edge at the weapon swap's x is anchor 20; the
// combat stance right below the weapon swap; above the endurance bar, after
// the evade button, the death penalty and the broken overlay side by side;
// the overlay centred; the right panel in the corner.
TEST_F(HudTest, LaysOutWhatLiesAboveTheBarsAndTheOverlay) {
    const FrameId hud = CreateHud();
    FrameShow(FrameGetChild(hud, HUD_CHILD_COMBAT_STANCE), true);
    FrameSetRect(hud, {0.0f, 0.0f, 1200.0f, 200.0f});
    Frame();
    const auto rect = [&](int32_t code) { return FrameGetRect(FrameGetChild(hud, code)); };
    const auto native = [&](int32_t code) { return FrameGetNativeSize(FrameGetChild(hud, code)); };
    const RectF main = rect(HUD_CHILD_SKILLBAR);
    const RectF profession = rect(HUD_CHILD_PROFESSION);
    ASSERT_GT(native(HUD_CHILD_PROFESSION).x, 0.0f);
    EXPECT_FLOAT_NEAR(main.x1 - 13.0f, profession.x1);
    EXPECT_FLOAT_NEAR(main.y1 + 10.0f, profession.y0);
    EXPECT_FLOAT_NEAR(native(HUD_CHILD_PROFESSION).x, profession.x1 - profession.x0);
    const RectF swap = rect(HUD_CHILD_WEAPON_SWAP);
    const RectF stance = rect(HUD_CHILD_COMBAT_STANCE);
    EXPECT_FLOAT_NEAR(swap.x0, stance.x0);
    EXPECT_FLOAT_NEAR(swap.y0, stance.y1);
    EXPECT_FLOAT_NEAR(native(HUD_CHILD_COMBAT_STANCE).y, stance.y1 - stance.y0);
    AnchorPointUpdate();
    Vec2 anchor{};
    AnchorPointGet(&anchor, 20);
    const RectF root = FrameGetRect(hud);  // its parent sits at the origin
    EXPECT_FLOAT_NEAR(root.x0 + swap.x0, anchor.x);
    EXPECT_FLOAT_NEAR(root.y0 + profession.y1, anchor.y);

    const RectF endurance = rect(HUD_CHILD_ENDURANCE);
    const RectF penalty = rect(HUD_CHILD_DEATH_PENALTY);
    const RectF broken = rect(HUD_CHILD_BROKEN);
    EXPECT_FLOAT_NEAR(rect(HUD_CHILD_EVADE).x1, penalty.x0);
    EXPECT_FLOAT_NEAR(endurance.y1, penalty.y0);
    EXPECT_FLOAT_NEAR(penalty.x0 + native(HUD_CHILD_DEATH_PENALTY).x, broken.x0);
    EXPECT_FLOAT_NEAR(penalty.y0, broken.y0);
    const RectF overlay = rect(HUD_CHILD_OVERLAY);
    EXPECT_FLOAT_NEAR(600.0f, (overlay.x0 + overlay.x1) / 2.0f);
    EXPECT_FLOAT_NEAR(0.0f, overlay.y0);
    // The right panel at its native size in the bottom-right corner.
    const RectF right = rect(HUD_CHILD_RIGHT);
    EXPECT_FLOAT_NEAR(1200.0f, right.x1);
    EXPECT_FLOAT_NEAR(0.0f, right.y0);
    EXPECT_FLOAT_NEAR(native(HUD_CHILD_RIGHT).x, right.x1 - right.x0);
    EXPECT_FLOAT_NEAR(native(HUD_CHILD_RIGHT).y, right.y1 - right.y0);
    FrameDestroy(hud);
}

// Without the right panel the centre column is the tallest: the evade
// button, the orb, the gap of 3 and the buff row.
TEST_F(HudTest, NativeHeightIsTheTallestColumn) {
    const FrameId hud = CreateHud();
    const auto height = [&](int32_t code) { return FrameGetNativeSize(FrameGetChild(hud, code)).y; };
    FrameDestroy(FrameGetChild(hud, HUD_CHILD_RIGHT));
    const float centre = height(HUD_CHILD_EVADE) + height(HUD_CHILD_HEALTH) + 3.0f + height(HUD_CHILD_BUFFS);
    EXPECT_FLOAT_NEAR(200.0f, centre);
    EXPECT_FLOAT_NEAR(centre, FrameMeasureNativeSize(hud, {1600.0f, 900.0f}).y);
    FrameDestroy(hud);
}

TEST_F(HudTest, ExperienceBarIsHiddenOnPvpMapsAndInTheLobby) {
    for (uint32_t type : {MISSION_PVP_GAME_TYPE_LOBBY, 3u}) {
        map.m_PvpGameType = type;
        const FrameId hud = CreateHud();
        EXPECT_FALSE(FrameIsShown(FrameGetChild(hud, HUD_CHILD_EXPERIENCE))) << type;
        FrameDestroy(hud);
    }
}

TEST_F(HudTest, ALevelChangeLooksAgainWhetherTheMapShowsTheExperienceBar) {
    const FrameId hud = CreateHud();
    ASSERT_TRUE(FrameIsShown(FrameGetChild(hud, HUD_CHILD_EXPERIENCE)));
    // The map turns out to be a PvP one; the character's (effective) level
    // changes.
    map.m_PvpGameType = MISSION_PVP_GAME_TYPE_LOBBY;
    ASSERT_TRUE(character->GetCoreStats()->SetEffectiveLevel(2));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(hud, HUD_CHILD_EXPERIENCE)));
    FrameDestroy(hud);
}

TEST_F(HudTest, FollowsTheControlledCharacterAndDropsADestroyedOne) {
    const FrameId hud = CreateHud();
    const FrameId levelText = FrameGetChild(FrameGetChild(hud, HUD_CHILD_EXPERIENCE), 2);
    auto level = [&] {
        TFArray<wchar> coded;
        FrameSendMsg(levelText, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    };
    CharTest::CFakeAgent otherAgent{4, CharTest::PlayerWord(1)};
    CharClient::CCharacter* other = context->CharacterCreate(&otherAgent);
    ASSERT_TRUE(other->CreateCoreStats());
    ASSERT_TRUE(other->Finalize());
    ASSERT_TRUE(other->GetCoreStats()->SetLevel(7));
    ASSERT_TRUE(other->GetCoreStats()->SetEffectiveLevel(7));
    context->SetControlledCharacter(other);
    // The experience bar now shows the new character's level.
    EXPECT_EQ(std::u16string(TextEncodeIdArgs(49780, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST, 7)})), level());
    // The old character goes: nothing of the HUD still points at it.
    context->CharacterDestroy(character);
    character = nullptr;
    ui.Advance();
    // The controlled one goes: the bar shows no level.
    context->CharacterDestroy(other);
    ui.Advance();
    EXPECT_EQ(std::u16string(), level());
    FrameDestroy(hud);
}

//============================================================================
// Animation overlay
//============================================================================

TEST_F(HudTest, OverlaySweepsStartOnEnteringGroupsOneAndTwo) {
    const FrameId frame = FrameCreate(parent, 0x10, 14, &CHudAnimOverlayFrame::Proc, nullptr);
    CHudAnimOverlayFrame* overlay = CHudAnimOverlayFrame::FromFrameId(frame);
    ASSERT_NE(nullptr, overlay);
    EXPECT_FLOAT_NEAR(1024.0f, FrameMeasureNativeSize(frame, {10.0f, 10.0f}).x);
    EXPECT_FLOAT_NEAR(256.0f, FrameMeasureNativeSize(frame, {10.0f, 10.0f}).y);

    // At rest: past their ends (clamped by the material cache).
    float a = 0.0f, b = 0.0f;
    overlay->GetSweepParams(0, &a, &b);
    EXPECT_FLOAT_NEAR(1.5f, a);
    EXPECT_FLOAT_NEAR(1.0f, b);
    overlay->GetSweepParams(3, &a, &b);
    EXPECT_FLOAT_NEAR(5.0f / 3.0f, a);
    EXPECT_FLOAT_NEAR(1.0f, b);

    MoveInto(5);  // under water: group 1
    EXPECT_FLOAT_NEAR(0.0f, overlay->GetSpring(0).m_value);
    EXPECT_FLOAT_NEAR(-0.15f, overlay->GetSpring(1).m_value);
    EXPECT_FLOAT_NEAR(1.25f, overlay->GetSpring(2).m_value);

    MoveInto(7);  // on the surface: group 2, only its own sweeps
    EXPECT_FLOAT_NEAR(0.0f, overlay->GetSpring(2).m_value);
    EXPECT_FLOAT_NEAR(-0.5f, overlay->GetSpring(3).m_value);
    EXPECT_FLOAT_NEAR(0.0f, overlay->GetSpring(0).m_value);

    // The sweeps run back to their targets.
    EXPECT_TRUE(TestSupport::WaitUntil([&] {
        Frame();
        return overlay->GetSpring(3).m_value > 1.2f && overlay->GetSpring(1).m_value > 0.7f;
    }));

    // Leaving a group starts nothing.
    MoveInto(0);
    EXPECT_GT(overlay->GetSpring(0).m_value, 0.7f);
    EXPECT_GT(overlay->GetSpring(2).m_value, 1.2f);

    // The character goes: the overlay lets it go.
    context->CharacterDestroy(character);
    character = nullptr;
    FrameDestroy(frame);
}

}  // namespace

namespace {

// A sweep is drawn only while its wipe shows some of it: none at rest, the
// first of group 1 from its first step, the second once its spring has
// passed 0, and none again once they have settled.
TEST_F(HudTest, OverlayDrawsOnlyTheSweepsItsWipeShows) {
    const FrameId frame = FrameCreate(parent, 0x10, 14, &CHudAnimOverlayFrame::Proc, nullptr);
    CHudAnimOverlayFrame* overlay = CHudAnimOverlayFrame::FromFrameId(frame);
    ASSERT_NE(nullptr, overlay);
    FrameSetPlacement(frame, {0.0f, 0.0f}, {HUD_OVERLAY_WIDTH, HUD_OVERLAY_HEIGHT});
    const uint32_t images[HUD_OVERLAY_SWEEPS] = {157176, 157177, 157173, 157174};
    // The sweeps a rebuild of the content draws, after a frame of dt seconds.
    const auto drawn = [&](float dt) {
        FrameInvalidateContent(frame);
        materials.requests.clear();
        ui.Frame(dt);
        std::vector<size_t> counts;
        for (uint32_t image : images)
            counts.push_back(materials.Count(image, UI_SHADER_WIPE));
        return counts;
    };
    using Counts = std::vector<size_t>;
    EXPECT_EQ(Counts({0, 0, 0, 0}), drawn(FrTest::FRAME_SECONDS));

    MoveInto(5);  // group 1
    EXPECT_EQ(Counts({1, 0, 0, 0}), drawn(FrTest::FRAME_SECONDS));
    Counts counts;
    for (int frames = 0; frames < 600 && overlay->GetSpring(1).m_value <= 0.0f; ++frames)
        counts = drawn(FrTest::FRAME_SECONDS);
    EXPECT_EQ(Counts({1, 1, 0, 0}), counts);

    // Settled, exactly at their targets: nothing is drawn, and nothing is
    // rebuilt from one frame to the next.
    for (int steps = 0; steps < 100 && (overlay->GetSpring(0).m_value != overlay->GetSpring(0).m_target ||
                                        overlay->GetSpring(1).m_value != overlay->GetSpring(1).m_target);
         ++steps)
        ui.Frame(10.0f);
    EXPECT_EQ(Counts({0, 0, 0, 0}), drawn(FrTest::FRAME_SECONDS));
    materials.requests.clear();
    MoveInto(7);  // group 2: its sweeps start, the content is built again
    Frame();
    EXPECT_EQ(1u, materials.Count(157173, UI_SHADER_WIPE));
    FrameDestroy(frame);
}

TEST_F(HudTest, RightPanelNamesNoSectorAndItsMapButtonOpensTheWorldMap) {
    const FrameId right = FrameCreate(parent, 0x10, HUD_CHILD_RIGHT, &CRight::Proc, nullptr);
    for (int32_t code : {HUD_RIGHT_CHILD_CORNER, HUD_RIGHT_CHILD_COMPASS, HUD_RIGHT_CHILD_SECTOR,
                         HUD_RIGHT_CHILD_MAP_BUTTON})
        EXPECT_NE(0u, FrameGetChild(right, code)) << code;
    TFArray<wchar> coded;
    FrameSendMsg(FrameGetChild(right, HUD_RIGHT_CHILD_SECTOR), CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    ASSERT_GT(coded.Count(), 0u);
    EXPECT_EQ(std::u16string(TextEncodeId(49789)), std::u16string(coded.Ptr()));

    std::vector<uint32_t> opened;
    m_procs.On(3, 0x1000005C, [&](const FrameMsgHdr&, FrameParam p1, FrameParam) {
        opened.push_back(*p1.As<const uint32_t>());
        return 0;
    });
    const FrameId listener = FrameCreate(parent, 0, 9, FrTest::CProcs::Proc(3), 0);
    FrameRegisterMsg(listener, 0x1000005C);
    const FrameId button = FrameGetChild(FrameGetChild(right, HUD_RIGHT_CHILD_MAP_BUTTON), 0);
    ASSERT_NE(0u, button);
    FrameNotifyParent(button, 3, 0, nullptr);
    EXPECT_EQ(std::vector<uint32_t>{1}, opened);
    FrameDestroy(listener);
    FrameDestroy(right);
}

// The right panel on a 300 x 250 rect: the compass 15 in from the right at
// 27 up, the sector name centred 12 up under it, the corner art 256 square
// against the right edge at 9 up, the map button 12 in from the right and
// 24 up; its native size is the compass's with those insets.
TEST_F(HudTest, RightPanelLaysOutItsCompassNameCornerAndMapButton) {
    const FrameId right = FrameCreate(parent, 0x10, HUD_CHILD_RIGHT, &CRight::Proc, nullptr);
    const auto rect = [&](int32_t code) { return FrameGetRect(FrameGetChild(right, code)); };
    const Vec2 compass = FrameGetNativeSize(FrameGetChild(right, HUD_RIGHT_CHILD_COMPASS));
    ASSERT_GT(compass.x, 0.0f);
    const Vec2 native = FrameMeasureNativeSize(right, {1000.0f, 1000.0f});
    EXPECT_FLOAT_NEAR(15.0f + compass.x, native.x);
    EXPECT_FLOAT_NEAR(27.0f + compass.y, native.y);
    FrameSetRect(right, {0.0f, 0.0f, 300.0f, 250.0f});
    Frame();
    ExpectRectNear(RectF{285.0f - compass.x, 27.0f, 285.0f, 27.0f + compass.y}, rect(HUD_RIGHT_CHILD_COMPASS));
    ExpectRectNear(RectF{44.0f, 9.0f, 300.0f, 265.0f}, rect(HUD_RIGHT_CHILD_CORNER));
    ExpectRectNear(RectF{256.0f, 24.0f, 288.0f, 56.0f}, rect(HUD_RIGHT_CHILD_MAP_BUTTON));
    const RectF name = rect(HUD_RIGHT_CHILD_SECTOR);
    EXPECT_FLOAT_NEAR(12.0f, name.y0);
    EXPECT_FLOAT_NEAR(142.5f, (name.x0 + name.x1) / 2.0f);
    FrameDestroy(right);
}

TEST_F(HudTest, RightPanelNamesTheCurrentSectorAndFollowsIt) {
    SectorClient::CContext sectors;
    SectorClientContextSet(&sectors);
    Content::CSectorDef first = {}, second = {};
    first.m_TextName = 5001;
    second.m_TextName = 5002;
    sectors.SetCurrentSector(&first);
    const FrameId right = FrameCreate(parent, 0x10, HUD_CHILD_RIGHT, &CRight::Proc, nullptr);
    const auto shown = [&] {
        TFArray<wchar> coded;
        FrameSendMsg(FrameGetChild(right, HUD_RIGHT_CHILD_SECTOR), CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    };
    EXPECT_EQ(std::u16string(ContentTextToString(5001)), shown());
    sectors.SetCurrentSector(&second);
    EXPECT_EQ(std::u16string(ContentTextToString(5002)), shown());
    sectors.SetCurrentSector(nullptr);
    EXPECT_EQ(std::u16string(TextEncodeId(49789)), shown());
    FrameDestroy(right);
    sectors.SetCurrentSector(&first);  // no panel is told any more
    SectorClientContextSet(nullptr);
}

}  // namespace
