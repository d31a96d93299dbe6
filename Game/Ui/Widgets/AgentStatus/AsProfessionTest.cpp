// The profession panel: which frame it shows, where that frame puts its
// profession slots, and when it rebuilds it.

#include "Game/Ui/Widgets/AgentStatus/AsProfession.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Hud/HudTestSupport.h"
#include "Game/Ui/Widgets/Skillbar/SbSlot.h"
#include "Game/Ui/Widgets/Skillbar/SbTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/Wait.h"
#include "Core/Platform/Common/Time.h"
#include "Game/Char/CharProfession.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using namespace Ui::AgentStatus;

// The strip runs from x 45 over 214 units to 259. The return value tells how many entries of both
// arrays were filled.
TEST(ProfessionThiefPipsTest, PipsSpanTheStripAndBrokenMaximaDrawNothing) {
    RectF pips[16];
    bool full[16];
    // 12 pips of 21 units, left edges (214 - 21) / 11 apart, 7 of them full.
    ASSERT_EQ(12u, ProfessionThiefPips(12.0f, 7.9f, pips, full, 16));
    // 193 / 11 is about 17.5, less than a pip's 21 units, so neighbours overlap by about 3.5. The
    // last left edge is 45 + 193 = 238, which puts its right edge at 259.
    const float step = (214.0f - 21.0f) / 11.0f;
    for (uint32_t i = 0; i < 12; ++i) {
        EXPECT_FLOAT_NEAR(45.0f + i * step, pips[i].x0) << i;
        EXPECT_FLOAT_NEAR(21.0f, pips[i].x1 - pips[i].x0) << i;
        EXPECT_FLOAT_NEAR(5.0f, pips[i].y0) << i;
        EXPECT_FLOAT_NEAR(26.0f, pips[i].y1) << i;
        // The current value is cut down, not rounded: 7.9 fills pips 0 to 6 and leaves pip 7
        // empty.
        EXPECT_EQ(i < 7, full[i]) << i;
    }
    EXPECT_FLOAT_NEAR(259.0f, pips[11].x1);
    // One pip stands at the left edge; none, a negative or a broken maximum
    // draw nothing.
    ASSERT_EQ(1u, ProfessionThiefPips(1.5f, 1.0f, pips, full, 16));
    // A maximum of 1.5 also counts as one pip. The spacing formula would divide by count - 1 = 0
    // here, so the single pip needs a defined place.
    EXPECT_FLOAT_NEAR(45.0f, pips[0].x0);
    EXPECT_TRUE(full[0]);
    // A maximum of exactly one gives its pip; two pips take the strip's ends.
    EXPECT_EQ(1u, ProfessionThiefPips(1.0f, 0.0f, pips, full, 16));
    ASSERT_EQ(2u, ProfessionThiefPips(2.0f, 0.0f, pips, full, 16));
    EXPECT_FLOAT_NEAR(45.0f, pips[0].x0);
    EXPECT_FLOAT_NEAR(259.0f, pips[1].x1);
    // NaN is in the list because each ordered comparison with it is false, so a plain "less than
    // one" test would let it through.
    for (float maximum : {0.0f, 0.5f, -3.0f, std::nanf("")})
        EXPECT_EQ(0u, ProfessionThiefPips(maximum, 1.0f, pips, full, 16)) << maximum;
    // A huge maximum is cut to the room given.
    EXPECT_EQ(16u, ProfessionThiefPips(1e9f, 2.0f, pips, full, 16));
}

TEST(ProfessionNecroRatioTest, ANoughtMaximumGivesAnEmptyBar) {
    // The ratio is current over maximum: 5 / 20 = 0.25. A maximum below one unit, as here with 0.5
    // / 1, has to work too.
    EXPECT_FLOAT_NEAR(0.25f, ProfessionNecroRatio(5.0f, 20.0f));
    EXPECT_FLOAT_NEAR(0.5f, ProfessionNecroRatio(0.5f, 1.0f));
    // Dividing would give infinity for the zero maximum, NaN for the next case and -1 for the
    // last. All three must come out as 0, which a bar can draw.
    EXPECT_FLOAT_NEAR(0.0f, ProfessionNecroRatio(5.0f, 0.0f));
    EXPECT_FLOAT_NEAR(0.0f, ProfessionNecroRatio(std::nanf(""), 10.0f));
    EXPECT_FLOAT_NEAR(0.0f, ProfessionNecroRatio(1.0f, -1.0f));
}

TEST(ProfessionDiruzoCellsTest, CellsShareTheRowAndNoMaximumDrawsNone) {
    RectF cells[8];
    bool on[8];
    // One active cell of four, in cells 25 units apart: left edges 0, 25, 50 and 75. The active
    // cells come first from the left, so only cell 0 is on.
    ASSERT_EQ(4u, ProfessionDiruzoCells(1, 4, cells, on, 8));
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_FLOAT_NEAR(25.0f * i, cells[i].x0) << i;
        EXPECT_FLOAT_NEAR(25.0f, cells[i].y1) << i;
        EXPECT_EQ(i < 1, on[i]) << i;
    }
    EXPECT_EQ(0u, ProfessionDiruzoCells(0, 0, cells, on, 8));
}

// The fill belongs to the bar that comes after the full ones. Bars before it have an empty part of
// 0, bars after it 1, and that bar itself 1 - fill: with two full bars and a fill of 0.25, bar 2
// is 0.75 empty. A NaN fill counts as nothing filled, and a fill of 2 is held at 1.
TEST(ProfessionWarriorTest, BarsEmptyPastTheFullOnesAndTheFrameRevealsByUsableBars) {
    const struct {
        uint32_t bar, full;
        float fill, empty;
    } cases[] = {
        {0, 0, 0.5f, 0.5f}, {1, 0, 0.5f, 1.0f}, {2, 0, 0.5f, 1.0f}, {0, 2, 0.25f, 0.0f},
        {2, 2, 0.25f, 0.75f}, {2, 3, 0.0f, 0.0f}, {1, 1, std::nanf(""), 1.0f}, {1, 1, 2.0f, 0.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_NEAR(c.empty, ProfessionWarriorEmpty(c.bar, c.full, c.fill)) << c.bar << " " << c.full;
    // The reveal is the share of the frame art that is shown for one, two or three usable bars,
    // and three must show it whole.
    EXPECT_FLOAT_NEAR(0.29f, ProfessionWarriorFrameReveal(1));
    EXPECT_FLOAT_NEAR(0.58f, ProfessionWarriorFrameReveal(2));
    EXPECT_FLOAT_NEAR(1.0f, ProfessionWarriorFrameReveal(3));
    // The glows pulse with a period of about 987 ms.
    EXPECT_EQ(128u, ProfessionWarriorGlowAlpha(0));
    // A sine around the middle level: 247 ms is about a quarter of the period and gives the peak,
    // 740 ms about three quarters and gives the lowest value.
    EXPECT_EQ(255u, ProfessionWarriorGlowAlpha(247));
    EXPECT_EQ(0u, ProfessionWarriorGlowAlpha(740));
}

TEST(ProfessionPercentTest, RoundsToTheNearestAndReadsBrokenValuesAsNought) {
    const struct {
        float value;
        std::u16string text;
    } cases[] = {{66.6667f, u"67%"}, {100.0f, u"100%"}, {25.0f, u"25%"}, {-3.0f, u"0%"}, {std::nanf(""), u"0%"}};
    for (const auto& c : cases) {
        wchar out[PROFESSION_PERCENT_CHARS];
        ProfessionPercentText(c.value, out);
        EXPECT_EQ(c.text, std::u16string(out)) << c.value;
    }
}

// Holds a controlled character and at most one panel for each test. A test that calls Show more
// than once must destroy the panel and set it to 0 in between, as Show simply overwrites the id.
class ProfessionTest : public CtlTest::CFixture {
protected:
    ProfessionTest() {
        // Preferences are shared state, so they are reset before PrefInit and again in the
        // destructor to keep one test from affecting the next.
        PrefResetForTest();
        PrefInit();
    }
    ~ProfessionTest() override { PrefResetForTest(); }
    void SetUp() override {
        CFixture::SetUp();
        ASSERT_TRUE(character->CreateSkillbar());
        controlled.Control();
    }
    void TearDown() override {
        // The panel goes before the base fixture is torn down. Tests that destroyed it themselves
        // have set it to 0, which keeps it from being destroyed twice.
        if (panel)
            FrameDestroy(panel);
        CFixture::TearDown();
    }
    // The profession is set before the panel gets its agent, so the first frame built is already
    // the right one. The closing Frame() lets the layout run, and without it the rectangles read
    // by the tests might not be placed yet.
    void Show(uint32_t profession) {
        character->GetCoreStats()->SetProfessionValue(profession);
        panel = FrameCreate(parent, 0x10, 3, &CProfessionFrame::Proc, nullptr);
        FrameSendMsg(panel, PROFESSION_MSG_SET_AGENT, static_cast<Agent::IAgent*>(&controlled.agent), nullptr);
        FrameSetRect(panel, {0.0f, 0.0f, PROFESSION_PANEL_WIDTH, PROFESSION_PANEL_HEIGHT});
        Frame();
    }
    // The panel's first child is the profession's own frame, and 0 means the panel is empty.
    FrameId Shown() const { return FrameGetChild(panel, 0); }

    McTest::CRecordingMaterialCache materials;
    HudWidgetTest::CControlled controlled;
    // Initialised from controlled, so it must stay declared after it.
    CharClient::CCharacter* character = controlled.character;
    FrameId panel = 0;
};

TEST_F(ProfessionTest, EachProfessionPlacesItsSlotsAndTheirSquares) {
    const struct {
        uint32_t profession;
        float side;
        std::vector<float> xs;  // the centres' x; every centre is 18 up
        float opacity;
        uint32_t mouse;  // the frames with a tooltip take the pointer
    } CASES[] = {
        {1, 40.0f, {120.0f, 160.0f, 200.0f}, 1.0f, 0},
        {2, 40.0f, {230.0f}, 0.6f, 0x10},
        {3, 40.0f, {50.0f, 95.0f, 140.0f, 185.0f}, 1.0f, 0},
        {5, 38.0f, {18.0f}, 1.0f, 0x10},
        {7, 40.0f, {120.0f, 160.0f, 200.0f, 240.0f}, 1.0f, 0x10},
        {8, 40.0f, {230.0f}, 1.0f, 0x10},
    };
    for (const auto& c : CASES) {
        Show(c.profession);
        // The offered 10 by 10 is smaller than the panel, yet the full size comes back: the native
        // size does not shrink to the room offered.
        EXPECT_FLOAT_NEAR(PROFESSION_PANEL_WIDTH, FrameMeasureNativeSize(panel, {10.0f, 10.0f}).x);
        EXPECT_FLOAT_NEAR(PROFESSION_PANEL_HEIGHT, FrameMeasureNativeSize(panel, {10.0f, 10.0f}).y);
        const FrameId frame = Shown();
        ASSERT_NE(0u, frame) << c.profession;
        // Only the low five bits are compared, so other bits of the mouse setting do not affect
        // the result.
        EXPECT_EQ(c.mouse, FrameMouseGetEnable(frame) & 0x1F) << c.profession;
        // Runs one step past the expected slots. That last step demands that no further child
        // exists, so a surplus slot fails as well as a missing one.
        for (size_t i = 0; i <= c.xs.size(); ++i) {
            const FrameId slot = FrameGetChild(frame, static_cast<int32_t>(i));
            if (i == c.xs.size()) {
                EXPECT_EQ(0u, slot) << c.profession;
                break;
            }
            ASSERT_NE(0u, slot) << c.profession << " " << i;
            const auto* widget = Ui::Skillbar::CSkillbarSlotFrame::FromFrameId(slot);
            // Profession slots begin at skillbar slot 12, so child 0 is slot 12 and child 3 is
            // slot 15.
            EXPECT_EQ(12u + i, widget->GetSkillbarSlot()) << c.profession;
            EXPECT_EQ(character, widget->GetCharacter()) << c.profession;
            const RectF r = FrameGetRect(slot);
            // The table gives centres, the frame gives edges. For profession 1 the first slot has
            // side 40 and centre (120, 18), so it runs from x 100 to 140 and from y -2 to 38.
            EXPECT_FLOAT_NEAR(c.xs[i] - c.side / 2.0f, r.x0) << c.profession << " " << i;
            EXPECT_FLOAT_NEAR(18.0f - c.side / 2.0f, r.y0) << c.profession << " " << i;
            EXPECT_FLOAT_NEAR(c.side, r.x1 - r.x0) << c.profession << " " << i;
            EXPECT_FLOAT_NEAR(c.side, r.y1 - r.y0) << c.profession << " " << i;
            EXPECT_FLOAT_NEAR(c.opacity, FrameGetOpacity(slot)) << c.profession;
        }
        FrameDestroy(panel);
        panel = 0;
    }
}

// Checks both directions: changes that must replace or remove the frame, and changes that must
// leave the same frame id in place.
TEST_F(ProfessionTest, RebuildsOnAnotherAgentProfessionOrHidingTransformationOnly) {
    Show(1);
    const FrameId first = Shown();
    ASSERT_NE(0u, first);
    // The same agent again keeps the frame.
    FrameSendMsg(panel, PROFESSION_MSG_SET_AGENT, static_cast<Agent::IAgent*>(&controlled.agent), nullptr);
    EXPECT_EQ(first, Shown());

    // Another profession: a new frame with that profession's slots.
    character->GetCoreStats()->SetProfessionValue(3);
    ASSERT_NE(0u, Shown());
    // Profession 1 has three slots, children 0 to 2. A child at index 3 therefore shows that the
    // four slots of profession 3 are in place, which a merely non-zero frame would not.
    EXPECT_NE(0u, FrameGetChild(Shown(), 3));

    // A transformation without the hiding flag leaves the frame alone; one
    // with it empties the panel; ending it brings a frame back.
    const FrameId kept = Shown();
    // The two definitions differ in the flag alone, since hiding is copied from plain. Both are
    // locals passed by address, and the transformation is set back to null before they go out of
    // scope.
    Content::CTransformationDef plain{};
    plain.m_header.m_contentType = Content::CTransformationDef::TYPE;
    Content::CTransformationDef hiding = plain;
    hiding.m_Flags = PROFESSION_TRANSFORMATION_HIDES;
    CharClient::CTransformationMgr* manager = character->GetTransformationMgr();
    ASSERT_TRUE(manager->SetTransformation(1, &plain));
    EXPECT_EQ(kept, Shown());
    // Replaces one transformation directly by another, without ending the first, so the panel has
    // to react to the new flags and not only to a start or an end.
    ASSERT_TRUE(manager->SetTransformation(1, &hiding));
    EXPECT_EQ(0u, Shown());
    ASSERT_TRUE(manager->SetTransformation(1, nullptr));
    EXPECT_NE(0u, Shown());

    // No agent: empty.
    FrameSendMsg(panel, PROFESSION_MSG_SET_AGENT, static_cast<Agent::IAgent*>(nullptr), nullptr);
    EXPECT_EQ(0u, Shown());
}

TEST_F(ProfessionTest, ProfessionsWithoutAFrameLeaveThePanelEmpty) {
    // 0 and 9 lie just outside the professions 1 to 8, so these are the two edges of the range.
    for (uint32_t profession : {0u, 9u}) {
        Show(profession);
        EXPECT_EQ(0u, Shown()) << profession;
        FrameDestroy(panel);
        panel = 0;
    }
}

// Covers the row before the profession part exists, its first layout, and the easing after a
// switch of attunement.
TEST_F(ProfessionTest, TheRaravaderudusCurrentAttunementSlotGrowsTo48) {
    // Before the character's profession part comes the frame has no slots.
    Show(6);
    ASSERT_NE(0u, Shown());
    EXPECT_EQ(0u, FrameGetChild(Shown(), 0));
    FrameDestroy(panel);
    panel = 0;

    // The character is given this object through CreateProfession and gives it up through
    // DestroyProfession at the end. The panel is destroyed before that, so it does not outlive the
    // data it shows.
    auto* elemental = new CharClient::CProfessionElemental(character);
    ASSERT_TRUE(character->CreateProfession(elemental));
    // Attunements count from 1 and the slots from 0: attunement 1 enlarges child 0, and attunement
    // 3 below enlarges child 2.
    elemental->SetAttunement(1);
    Show(6);
    const FrameId frame = Shown();
    ASSERT_NE(0u, frame);
    // Reads the widths anew on each call, because the slots change size while the easing runs.
    auto sides = [&] {
        std::vector<float> out;
        for (int32_t code = 0; code < 4; ++code)
            out.push_back(FrameGetRect(FrameGetChild(frame, code)).x1 - FrameGetRect(FrameGetChild(frame, code)).x0);
        return out;
    };
    // A row from the left, 12 up, the first attunement's slot the large one.
    float x = 0.0f;
    for (int32_t code = 0; code < 4; ++code) {
        const FrameId slot = FrameGetChild(frame, code);
        ASSERT_NE(0u, slot) << code;
        EXPECT_EQ(12u + code, Ui::Skillbar::CSkillbarSlotFrame::FromFrameId(slot)->GetSkillbarSlot());
        const RectF r = FrameGetRect(slot);
        const float side = code == 0 ? 48.0f : 32.0f;
        EXPECT_FLOAT_NEAR(x, r.x0) << code;
        EXPECT_FLOAT_NEAR(12.0f, r.y0) << code;
        EXPECT_FLOAT_NEAR(side, r.y1 - r.y0) << code;
        // Each slot starts where the one before it ends, at 0, 48, 80 and 112. The row ends at 48
        // + 3 * 32 = 144, the width measured below.
        x += side;
    }
    EXPECT_FLOAT_NEAR(144.0f, FrameMeasureNativeSize(frame, {256.0f, 64.0f}).x);
    EXPECT_FLOAT_NEAR(48.0f, FrameMeasureNativeSize(frame, {256.0f, 64.0f}).y);

    // Switching eases the third slot up and the first down; the row is
    // relaid until they come within about half a unit.
    elemental->SetAttunement(3);
    // The easing takes several frames, so each try runs one more. The limits stand one unit off
    // the final 32 and 48, since waiting for the exact sizes might never end.
    EXPECT_TRUE(TestSupport::WaitUntil([&] {
        Frame();
        const std::vector<float> s = sides();
        return s[0] < 33.0f && s[2] > 47.0f;
    }));
    // The second slot is neither the old nor the new attunement, so it must keep its size
    // throughout.
    EXPECT_FLOAT_NEAR(32.0f, sides()[1]);
    FrameDestroy(panel);
    panel = 0;
    ASSERT_TRUE(character->DestroyProfession());
}

TEST_F(ProfessionTest, TheThiefsPipsShowAGainAtOnceAndEaseALossDown) {
    auto* thief = new CharClient::CProfessionThief(character);
    ASSERT_TRUE(character->CreateProfession(thief));
    // A maximum of 12 with 8 in hand, so 8 full and 4 empty pips are expected.
    thief->SetResourceMeter(TimeGetMs(), 12.0f, 0.0f, 8.0f);
    Show(5);
    // Clears the record and runs exactly one frame, so the count covers that frame alone. Two
    // calls in a row look at two different frames.
    auto drawn = [&](uint32_t art) {
        materials.requests.clear();
        Frame();
        return materials.Count(art, 1);
    };
    Frame();
    EXPECT_EQ(8u, drawn(111185));
    EXPECT_EQ(4u, drawn(111184));
    thief->SetResourceMeter(TimeGetMs(), 12.0f, 0.0f, 5.0f);
    // A loss is eased, so the count of 5 is only reached after a while. A gain would show in the
    // next frame and need no wait.
    EXPECT_TRUE(TestSupport::WaitUntil([&] { return drawn(111185) == 5; }));
    // The rest of the twelve: 12 - 5 = 7. This comes from a later frame than the count above,
    // which is fine once the easing has settled on 5.
    EXPECT_EQ(7u, drawn(111184));
    FrameDestroy(panel);
    panel = 0;
    ASSERT_TRUE(character->DestroyProfession());
}

TEST_F(ProfessionTest, TheNecromancersBarDrawsItsBackgroundAndWipedFill) {
    auto* necro = new CharClient::CProfessionNecro(character);
    ASSERT_TRUE(character->CreateProfession(necro));
    necro->SetLifeForce(0.0f, 0.0f);  // no maximum: an empty bar, no NaN
    Show(8);
    Frame();
    // Drops what the earlier frames asked for, so that the counts of one below mean once in a
    // single frame.
    materials.requests.clear();
    Frame();
    EXPECT_EQ(1u, materials.Count(111180, 1));
    // The fill is still requested when the bar is empty: the wipe hides it, the draw is not
    // skipped. The second argument is the shader, which differs from the background's.
    EXPECT_EQ(1u, materials.Count(111181, 9));
    FrameDestroy(panel);
    panel = 0;
    ASSERT_TRUE(character->DestroyProfession());
}

TEST_F(ProfessionTest, TheDiruzoDrawsItsActiveAndFreeCloneCells) {
    auto* diruzo = new CharClient::CProfessionDiruzo(character);
    ASSERT_TRUE(character->CreateProfession(diruzo));
    // The maximum comes first here and the active count second, the reverse of
    // ProfessionDiruzoCells. One active clone of four leaves 4 - 1 = 3 free cells.
    diruzo->SetClones(4, 1);
    Show(7);
    Frame();
    materials.requests.clear();
    Frame();
    EXPECT_EQ(1u, materials.Count(465149, 1));
    EXPECT_EQ(3u, materials.Count(465148, 1));
    FrameDestroy(panel);
    panel = 0;
    ASSERT_TRUE(character->DestroyProfession());
}

TEST_F(ProfessionTest, TheWarriorsFullBarsGlowAndItsTooltipTellsTheAdrenaline) {
    auto* warrior = new CharClient::CProfessionWarrior(character);
    ASSERT_TRUE(character->CreateProfession(warrior));
    Show(2);
    auto drawn = [&](uint32_t art, uint32_t shader) {
        materials.requests.clear();
        Frame();
        return materials.Count(art, shader);
    };
    EXPECT_EQ(1u, drawn(111186, 12));
    // The arts of the three bars are numbered in a row, fills from 111187 and glows from 111190.
    // Before any bar is full the fills are drawn and the glows are not requested at all.
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(1u, drawn(111187 + i, 9)) << i;
        EXPECT_EQ(0u, drawn(111190 + i, 1)) << i;
    }
    warrior->SetState(8);  // all three bars full
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(1u, drawn(111190 + i, 1)) << i;
    Mouse(Shown(), FRAME_MSG_MOUSE_OVER, 0, true);
    // This profession has a single slot, child 0, so a child at index 1 can only have appeared
    // because of the pointer.
    EXPECT_NE(0u, FrameGetChild(Shown(), 1));
    FrameDestroy(panel);
    panel = 0;
    ASSERT_TRUE(character->DestroyProfession());
}

TEST_F(ProfessionTest, ThePanelLetsGoOfACharacterThatGoes) {
    Show(1);
    ASSERT_NE(0u, Shown());
    // The core stats and transformation manager go with the character: the
    // panel empties and leaves them (the sanitizer sees a late call).
    controlled.context->CharacterDestroy(character);
    // The character is gone by now, so the fixture's pointer is cleared to keep later code from
    // using it.
    character = nullptr;
    EXPECT_EQ(0u, Shown());
    // Clearing the agent afterwards must find nothing left to unregister from, and the frame after
    // it must build without the character.
    FrameSendMsg(panel, PROFESSION_MSG_SET_AGENT, static_cast<Agent::IAgent*>(nullptr), nullptr);
    Frame();
}

}  // namespace
