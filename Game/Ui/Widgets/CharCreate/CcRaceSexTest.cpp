/*
 * Exercises the race step and the sex step of character creation against a fake module and a
 * recording scene. The fixture installs the module as the creation context, Make builds a step
 * with the scene as its notify, and a test then calls OnHover or OnSelect or shows the step again.
 * The outcome is read back from the module's race and sex, from the scene's lists of choices and
 * next steps, and from the variables on the stage. Tests that need a certain race or sex at the
 * start write it to the module before Make, and those that check placement run frames first.
 */
#include "Game/Ui/Widgets/CharCreate/CcRaceSex.h"

#include "Engine/Cinema/CinTestSupport.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Ui/Widgets/CharCreate/CcTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCreateContext.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

using Ui::CharCreate::CCharCreateRace;
using Ui::CharCreate::CCharCreateSex;

// The member stage hides the base class's pointer of the same name, so the constructor names the
// base explicitly. A step reaches the recording stage through GetStage, the tests reach the same
// object as scene.stage.
class CFakeScene final : public CcTest::CRecordingSceneNotify {
public:
    CFakeScene() { CRecordingSceneNotify::stage = &stage; }
    CinTest::CRecordingScene stage{u"", nullptr};
};

// Race 5 lies one past the last race, 4, and stands for no race chosen; sex 0 is a real choice.
// Race 3 is the one reported as not available.
class CFakeModule final : public CharCreate::IContext {
public:
    uint32_t GetRace() override { return race; }
    uint32_t GetSex() override { return sex; }
    void SetRace(uint32_t value) override { race = value; }
    void SetSex(uint32_t value) override { sex = value; }
    bool IsRaceAvailable(uint32_t value) override { return value != 3; }

    uint32_t race = 5;
    uint32_t sex = 0;
};

class CcRaceSexTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        CharCreateContextSet(&module);
        FrameSetRect(parent, {0.0f, 0.0f, 1024.0f, 768.0f});
    }
    // The base fixture is torn down while the module is still installed. The context is cleared
    // afterwards, before the module member dies, so it is not left pointing at a destroyed object.
    void TearDown() override {
        CFixture::TearDown();
        CharCreateContextSet(nullptr);
    }
    template <typename CStep>
    FrameId Make(int32_t code) {
        // The parameter has to carry a pointer to the notify interface, hence the cast before it
        // is wrapped. The code given here is the number the step later hands to NextStep.
        const FrameId id = FrameCreate(parent, FRAME_STYLE_NOTIFY_PARAM | FRAME_STYLE_PARENT_LAYOUT, code, CStep::Proc,
                                       FrameParam(static_cast<Ui::ICharCreateSceneNotify*>(&scene)));
        FrameSetRect(id, {0.0f, 0.0f, 1024.0f, 768.0f});
        return id;
    }
    uint64_t Stage(const wchar* name) const { return scene.stage.TokenVariable(name); }
    static std::u16string Coded(FrameId text) {
        TFArray<wchar> coded;
        FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        // An empty array is answered with an empty string, since its pointer need not lead to a
        // terminated text.
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }

    CFakeScene scene;
    CFakeModule module;
};

TEST_F(CcRaceSexTest, ChoosingARaceTellsTheStageTheModuleAndTheScene) {
    const FrameId id = Make<CCharCreateRace>(0);
    auto* step = CCharCreateRace::FromFrameId(id);
    // Race 3 cannot be chosen: no hit area, no choice.
    EXPECT_FALSE(FrameIsShown(FrameGetChild(id, 3)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(id, 2)));
    step->OnSelect(3, false);
    EXPECT_EQ(5u, module.race);
    EXPECT_TRUE(scene.choices.empty());

    // A choice made with false goes to the module, the stage, the scene's choices (code 27) and
    // the name text inside child 6, but does not move on. With true, as a double click gives, the
    // step also passes its own code, 0, to NextStep.
    step->OnSelect(1, false);
    EXPECT_EQ(1u, module.race);
    EXPECT_EQ(0x00000004DB290503u, Stage(u"RaceGenderS"));
    EXPECT_EQ(std::vector<uint32_t>{27}, scene.choices);
    EXPECT_EQ(std::u16string(TextEncodeId(46614)), Coded(FrameGetChild(FrameGetChild(id, 6), 0)));
    EXPECT_TRUE(scene.nexts.empty());
    step->OnSelect(4, true);
    EXPECT_EQ(std::vector<int32_t>{0}, scene.nexts);
    EXPECT_EQ(0x00001332641B3333u, Stage(u"RaceGenderS"));

    step->OnHover(2, true);
    EXPECT_EQ(0x000000020CE0B6A8u, Stage(u"RaceGenderH"));
    // Ending a hover does not zero the variable: a fixed token is sent instead, the same one the
    // sex step sends.
    step->OnHover(2, false);
    EXPECT_EQ(0x142CDD5u, Stage(u"RaceGenderH"));

    // Shown again, the step re-sends the chosen race.
    scene.stage.SetVariableToken(TokenFromString(u"RaceGenderS"), 0);
    FrameShow(id, false);
    FrameShow(id, true);
    EXPECT_EQ(0x00001332641B3333u, Stage(u"RaceGenderS"));
}

TEST_F(CcRaceSexTest, HitAreasFollowTheActorsScaledToTheStepsWidth) {
    const FrameId id = Make<CCharCreateRace>(0);
    // These two keys are the screen x and y that CharCreateProjectAnchor reads after the
    // projection script. They must not both be 0, which counts as no projection.
    scene.stage.floats[394968] = 500.0f;
    scene.stage.floats[394969] = 300.0f;
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        Frame();
        const RectF r = FrameGetRect(FrameGetChild(id, 2));
        return r.x1 > r.x0;
    }));
    // Race 2's template (13, 0, 126, 392) at width 1024: 113 x 392 centred on
    // (500 + 13, 300).
    const RectF placed = FrameGetRect(FrameGetChild(id, 2));
    EXPECT_FLOAT_NEAR((std::vector<float>{456.5f, 104.0f, 569.5f, 496.0f}),
                      (std::vector<float>{placed.x0, placed.y0, placed.x1, placed.y1}));
    // Half the width halves the template.
    FrameSetRect(id, {0.0f, 0.0f, 512.0f, 384.0f});
    // The old rectangle is already non-empty, so this wait looks for the new width, 113 / 2 =
    // 56.5.
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        Frame();
        const RectF r = FrameGetRect(FrameGetChild(id, 2));
        return std::abs(r.x1 - r.x0 - 56.5f) < 0.01f;
    }));
    // The stage point stays at (500, 300) while the template shrinks to (6.5, 0, 63, 196). The
    // left edge is then 500 + 6.5 - 28.25 = 478.25 and the top 300 - 98 = 202.
    const RectF half = FrameGetRect(FrameGetChild(id, 2));
    EXPECT_FLOAT_NEAR((std::vector<float>{478.25f, 202.0f, 534.75f, 398.0f}),
                      (std::vector<float>{half.x0, half.y0, half.x1, half.y1}));
}

TEST_F(CcRaceSexTest, TheSexStepUsesTheRaceSexTokens) {
    module.race = 2;
    const FrameId id = Make<CCharCreateSex>(1);
    auto* step = CCharCreateSex::FromFrameId(id);
    // The race comes from the module and the sex from the child code: hovering child 1 with race 2
    // sends the token of "HumanFH", and choosing it sends that of "HumanFS".
    step->OnHover(1, true);
    EXPECT_EQ(CharCreateRaceSexToken(2, 1, false, true), Stage(u"RaceGenderH"));
    step->OnHover(1, false);
    EXPECT_EQ(0x142CDD5u, Stage(u"RaceGenderH"));
    step->OnSelect(1, true);
    EXPECT_EQ(1u, module.sex);
    EXPECT_EQ(CharCreateRaceSexToken(2, 1, true, false), Stage(u"RaceGenderS"));
    EXPECT_EQ(std::vector<uint32_t>{29}, scene.choices);
    EXPECT_EQ(std::vector<int32_t>{1}, scene.nexts);
    const FrameId name = FrameGetChild(id, 3);
    EXPECT_TRUE(FrameIsShown(name));
    EXPECT_EQ(std::u16string(TextEncodeId(47741)), Coded(name));
}

// The first step is shown from the start: its race panel fades in without
// a show of its own (its backdrop and plate are drawn at the fade's alpha).
TEST_F(CcRaceSexTest, TheRacePanelFadesInOnItsFirstShowing) {
    module.race = 2;
    const FrameId id = Make<CCharCreateRace>(0);
    const auto* panel = Ui::CharCreate::CRaceDesc::FromFrameId(FrameGetChild(id, 6));
    ASSERT_NE(nullptr, panel);
    EXPECT_TRUE(TestSupport::WaitUntil([&] {
        Frame();
        return panel->GetFade().m_value > 0.99f;
    }));
}

TEST_F(CcRaceSexTest, HitAreasTakeTheirOrderAndTheStepsTheirButtons) {
    module.sex = CHAR_SEX_NONE;
    const FrameId race = Make<CCharCreateRace>(0);
    // Race 3 takes no mouse, so its order in this table is a filler that the loop does not
    // compare.
    const struct {
        int32_t code;
        uint32_t mouse;
        int32_t zOrder;
    } races[] = {{0, 17, 4}, {1, 17, 0}, {2, 17, 1}, {3, 0, 0}, {4, 17, 3}};
    for (const auto& c : races) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.mouse, FrameMouseGetEnable(FrameGetChild(race, c.code)));
        if (c.mouse) {
            EXPECT_EQ(c.zOrder, FrameGetZOrder(FrameGetChild(race, c.code)));
        }
    }
    EXPECT_EQ(16u, FrameMouseGetEnable(race));

    // Changed after the race step was made; the sex step built next works with race 1.
    module.race = 1;
    const FrameId sex = Make<CCharCreateSex>(1);
    for (const int32_t code : {0, 1}) {
        EXPECT_EQ(17u, FrameMouseGetEnable(FrameGetChild(sex, code))) << code;
        EXPECT_EQ(code, FrameGetZOrder(FrameGetChild(sex, code))) << code;
    }
    EXPECT_EQ(0u, FrameGetChild(sex, 2)) << "no area for no sex";
    EXPECT_EQ(16u, FrameMouseGetEnable(sex));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(sex, 3))) << "no sex chosen: no name";
    CCharCreateSex::FromFrameId(sex)->OnSelect(0, false);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(sex, 3)));
    EXPECT_EQ(std::u16string(TextEncodeId(49262)), Coded(FrameGetChild(sex, 3)));
    EXPECT_TRUE(scene.nexts.empty()) << "a single click stays on the step";
}

TEST_F(CcRaceSexTest, SexHitAreasTakeTheChosenRacesTemplates) {
    // The steps here keep Make's width of 1024, at which the templates apply unscaled. Race 3 has
    // no row because it cannot be chosen.
    scene.stage.floats[394968] = 500.0f;
    scene.stage.floats[394969] = 300.0f;
    const struct {
        uint32_t race;
        RectF sex0, sex1;
    } cases[] = {
        {0, {25.729f, -25.0f, 149.0f, 385.0f}, {-25.729f, -66.0f, 97.769f, 365.0f}},
        {1, {-98.0f, 0.0f, 70.0f, 507.0f}, {56.0f, 0.0f, 254.0f, 280.0f}},
        {2, {-28.0f, 0.0f, 126.0f, 507.0f}, {0.0f, 0.0f, 126.0f, 573.0f}},
        {4, {-15.0f, -25.0f, 149.0f, 385.0f}, {25.0f, -66.0f, 169.0f, 365.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.race);
        module.race = c.race;
        const FrameId id = Make<CCharCreateSex>(1);
        // A template's size is centred on the stage point and then moved by its own x0 and y0.
        // Race 1, sex 0 is 168 x 507, so its left edge is 500 - 98 - 84 = 318 and its top 300 + 0
        // - 253.5 = 46.5.
        const auto expected = [](const RectF& t) {
            const float w = (t.x1 - t.x0) / 2.0f, h = (t.y1 - t.y0) / 2.0f;
            return std::vector<float>{500.0f + t.x0 - w, 300.0f + t.y0 - h, 500.0f + t.x0 + w, 300.0f + t.y0 + h};
        };
        const auto placed = [id](int32_t code) {
            const RectF r = FrameGetRect(FrameGetChild(id, code));
            return std::vector<float>{r.x0, r.y0, r.x1, r.y1};
        };
        ASSERT_TRUE(TestSupport::WaitUntil([&] {
            Frame();
            const RectF r = FrameGetRect(FrameGetChild(id, 1));
            return r.x1 > r.x0;
        }));
        EXPECT_FLOAT_NEAR(expected(c.sex0), placed(0));
        EXPECT_FLOAT_NEAR(expected(c.sex1), placed(1));
        FrameDestroy(id);
    }
}

// The chosen sex's name is centred on its own stage point, scaled with the
// step's width, not in the middle of the step; without a race or a sex it
// is left where it is.
TEST_F(CcRaceSexTest, TheSexNameStandsAtItsStagePointScaledToTheWidth) {
    // In the last row the width is halved but the height stays 768, and still both coordinates
    // halve, from (662, 120) to (331, 60): the width alone sets the scale.
    const struct {
        uint32_t race, sex;
        float width;
        Vec2 centre;
    } cases[] = {
        {2, 0, 1024.0f, {362.0f, 120.0f}},
        {2, 1, 1024.0f, {662.0f, 120.0f}},
        {4, 1, 512.0f, {331.0f, 60.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sex);
        module.race = c.race;
        const FrameId id = Make<CCharCreateSex>(1);
        FrameSetRect(id, {0.0f, 0.0f, c.width, 768.0f});
        Frame();
        CCharCreateSex::FromFrameId(id)->OnSelect(static_cast<int32_t>(c.sex), false);
        // The test has no text packs: a plain text gives the name a size.
        const FrameId name = FrameGetChild(id, 3);
        CtlTextSetRawText(name, u"Name");
        Frame();
        const RectF rect = FrameGetRect(name);
        EXPECT_GT(rect.x1 - rect.x0, 1.0f);
        EXPECT_FLOAT_NEAR(c.centre.x, (rect.x0 + rect.x1) / 2.0f);
        EXPECT_FLOAT_NEAR(c.centre.y, (rect.y0 + rect.y1) / 2.0f);
        FrameDestroy(id);
    }
    // Past the tables' ends: no race, or the last race once its sex is
    // cleared, which hides the name on the step's next showing.
    module.race = 5;
    module.sex = 1;
    const FrameId none = Make<CCharCreateSex>(1);
    Frame();
    FrameDestroy(none);
    module.race = 4;
    module.sex = 0;
    const FrameId id = Make<CCharCreateSex>(1);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(id, 3)));
    // Clearing the sex in the module tells the step nothing by itself. Hiding and showing it makes
    // it look at the module again.
    module.sex = CHAR_SEX_NONE;
    FrameShow(id, false);
    FrameShow(id, true);
    Frame();
    EXPECT_FALSE(FrameIsShown(FrameGetChild(id, 3)));
}

TEST_F(CcRaceSexTest, WithoutARaceTheStepsSendNoTokens) {
    const FrameId race = Make<CCharCreateRace>(0);
    FrameShow(race, false);
    FrameShow(race, true);
    EXPECT_EQ(0u, Stage(u"RaceGenderS")) << "no race chosen: nothing re-sent";

    const FrameId sex = Make<CCharCreateSex>(1);
    auto* step = CCharCreateSex::FromFrameId(sex);
    step->OnHover(0, true);
    EXPECT_EQ(0u, Stage(u"RaceGenderH")) << "no race: no actor to hover";
    module.sex = CHAR_SEX_NONE;
    step->OnSelect(1, false);
    EXPECT_EQ(uint32_t{CHAR_SEX_NONE}, module.sex) << "no race: no choice";
    // With a race set, the code is what is left to refuse: -1 and 2 lie just outside the two
    // sexes.
    module.race = 2;
    for (const int32_t code : {-1, 2}) {
        step->OnHover(code, true);
        step->OnSelect(code, true);
        EXPECT_EQ(0u, Stage(u"RaceGenderH")) << code;
    }
    EXPECT_EQ(uint32_t{CHAR_SEX_NONE}, module.sex);
    EXPECT_TRUE(scene.choices.empty());
    EXPECT_TRUE(scene.nexts.empty());
    // The same step now accepts code 0, which shows that the refusals above were due to the codes
    // and not to the step's state.
    step->OnHover(0, true);
    EXPECT_EQ(CharCreateRaceSexToken(2, 0, false, true), Stage(u"RaceGenderH"));
}

}  // namespace
