/*
 * Checks the character-creation widgets and their two free helpers from outside, by return values,
 * registered keys, frame rectangles and recorded callbacks. The helper tests run case tables, and
 * the anchor test replaces the stage with a recording scene whose answers it sets and whose log it
 * reads. The widget tests create real frames under the fixture's parent, send them mouse, key and
 * enable messages, and compare what arrives at a recording notify object. The fixture's string
 * list stands in for the text table, so a text id is an index into it, and a text set by id needs
 * Decode before its effect can be seen.
 */
#include "Game/Ui/Widgets/CharCreate/CcWidgets.h"

#include "Engine/Cinema/CinTestSupport.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrInput.h"
#include "Services/Token/Token.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ui::CharCreate::CCharCreateBtn;
using Ui::CharCreate::CCharCreateTitle;
using Ui::CharCreate::CSelectionFrame;

TEST(CcWidgetsTest, RaceSexTokenIsRaceNameSexLetterAndFlag) {
    // The third row of races ends with sex 2, which must still give "M": 1 alone means "F". One
    // row sets neither flag, so its token has no last letter.
    const struct {
        uint32_t race;
        uint32_t sex;
        bool s;
        bool h;
        const char* text;
    } CASES[] = {
        {0, 0, true, false, "ZorodMS"}, {1, 1, true, false, "RodorFS"}, {2, 1, false, true, "HumanFH"},
        {4, 0, false, false, "VidirarM"}, {3, 2, true, false, "ZozeMS"},
    };
    for (const auto& c : CASES)
        EXPECT_EQ(TokenFromStringA(c.text), CharCreateRaceSexToken(c.race, c.sex, c.s, c.h)) << c.text;
}

// The icon atlases' cells as texture rects (0 to 1, y up): four to a row,
// cell 0 at the top left.
TEST(CcWidgetsTest, AnAtlasCellIsItsQuarterOfARowFromTheTop) {
    // Cell 6 is column 6 % 4 = 2 and row 6 / 4 = 1, hence x from 0.5 to 0.75 and, with y up, the
    // lower half from 0 to 0.5.
    const struct {
        uint32_t cell;
        RectF rect;
    } CASES[] = {
        {0, {0.0f, 0.5f, 0.25f, 1.0f}},  {3, {0.75f, 0.5f, 1.0f, 1.0f}},
        {4, {0.0f, 0.0f, 0.25f, 0.5f}},  {6, {0.5f, 0.0f, 0.75f, 0.5f}},
    };
    for (const auto& c : CASES) {
        const RectF r = Ui::CharCreate::StepAtlasCell(c.cell);
        EXPECT_FLOAT_NEAR((std::vector<float>{c.rect.x0, c.rect.y0, c.rect.x1, c.rect.y1}),
                          (std::vector<float>{r.x0, r.y0, r.x1, r.y1}))
            << c.cell;
    }
}

TEST(CcWidgetsTest, AnchorCentresTheTemplateOnTheActorOnlyWhenTheStageAnswers) {
    constexpr uint64_t ACTOR = 0x1234567890ull;
    // For an actor at (400, 300) the left edge is 400 - 100 / 2 + 10 = 360 and the bottom edge is
    // 300 - 50 / 2 - 20 = 255; the size stays 100 x 50.
    const RectF tpl = {10.0f, -20.0f, 110.0f, 30.0f};  // 100 x 50, offset (10, -20)
    // A zero in x alone still counts as a position and moves the rectangle 400 to the left. Both
    // coordinates zero, or a stage that does not accept, give back the template.
    const struct {
        uint32_t accepts;
        float x, y;
        RectF expected;
    } CASES[] = {
        {1, 400.0f, 300.0f, {360.0f, 255.0f, 460.0f, 305.0f}},
        {1, 0.0f, 300.0f, {360.0f - 400.0f, 255.0f, 460.0f - 400.0f, 305.0f}},
        {1, 0.0f, 0.0f, tpl},
        {0, 400.0f, 300.0f, tpl},
    };
    for (const auto& c : CASES) {
        CinTest::CRecordingScene stage(u"", nullptr);
        stage.accepts = c.accepts;
        stage.floats[394968] = c.x;
        stage.floats[394969] = c.y;
        RectF out = {};
        CharCreateProjectAnchor(&out, tpl, &stage, ACTOR);
        EXPECT_FLOAT_NEAR((std::vector<float>{c.expected.x0, c.expected.y0, c.expected.x1, c.expected.y1}),
                          (std::vector<float>{out.x0, out.y0, out.x1, out.y1}))
            << c.accepts << " " << c.x << "," << c.y;
        // The stage is addressed twice in this order, whatever it answers, and both entries carry
        // the actor's token. The rows that fall back to the template must leave the same log.
        ASSERT_EQ(2u, stage.log.size());
        EXPECT_EQ('t', stage.log[0].kind);
        EXPECT_EQ(0x000005685CB18654ull, stage.log[0].name);
        EXPECT_EQ(ACTOR, stage.log[0].token);
        EXPECT_EQ('e', stage.log[1].kind);
        EXPECT_EQ(0x0039E9A266F850A7ull, stage.log[1].name);
        EXPECT_EQ(ACTOR, stage.log[1].token);
    }
    RectF out = {};
    CharCreateProjectAnchor(&out, tpl, nullptr, ACTOR);
    EXPECT_FLOAT_NEAR((std::vector<float>{tpl.x0, tpl.y0, tpl.x1, tpl.y1}),
                      (std::vector<float>{out.x0, out.y0, out.x1, out.y1}));
}

// One object receives both kinds of report. It has two interface bases at different addresses, so
// each test casts to the interface the widget expects before wrapping the pointer in a FrameParam.
class CRecordingNotify final : public Ui::ICharCreateBtnNotify, public Ui::CharCreate::ISelectionFrameNotify {
public:
    void OnPressed(int32_t childCode) override { pressed.push_back(childCode); }
    void OnHover(int32_t childCode, bool over) override { hovers.push_back({childCode, over}); }
    void OnMouseMove(int32_t childCode, FrameParam value) override { (void)childCode, (void)value; }
    void OnSelect(int32_t childCode, bool doubleClick) override { selects.push_back({childCode, doubleClick}); }

    std::vector<int32_t> pressed;
    std::vector<std::pair<int32_t, bool>> hovers;
    std::vector<std::pair<int32_t, bool>> selects;
};

class CcButtonTest : public CtlTest::CFixture {
protected:
    CcButtonTest() : CFixture({u"_next", u"Ba_ck", u"Go _7", u"Plain", u"Odd_-", u"_\u00e9t\u00e9"}) {}

    FrameId MakeButton(int32_t code) {
        return FrameCreate(parent, FRAME_STYLE_NOTIFY_PARAM, code, CCharCreateBtn::Proc,
                           FrameParam(static_cast<Ui::ICharCreateBtnNotify*>(&notify)));
    }
    static CCharCreateBtn* Button(FrameId id) { return CCharCreateBtn::FromFrameId(id); }

    CRecordingNotify notify;
};

TEST_F(CcButtonTest, TheUnderscoredCharacterOfTheDecodedTextIsTheKey) {
    // A key of 0 means that no key may be registered: text 3 has no underscore, and in text 4 a
    // hyphen follows it. Latin letters are expected in upper case ('n' gives 'N'), while the
    // accented letter stays at its own code 0xE9.
    const struct {
        uint32_t textId;
        uint32_t key;
    } CASES[] = {{0, 'N'}, {1, 'C'}, {2, '7'}, {3, 0}, {4, 0}, {5, 0xE9}};
    // All cases share this button, so each new text must also drop the key of the text before it.
    // After "Ba_ck", for example, 'N' has to be gone.
    const FrameId id = MakeButton(14);
    for (const auto& c : CASES) {
        Button(id)->SetTextId(c.textId);
        Decode();
        for (uint32_t key : {uint32_t{'N'}, uint32_t{'C'}, uint32_t{'7'}, 0xE9u}) {
            // Each key is expected in two forms, bare and with the priority and Alt flags, and
            // both must come and go together.
            EXPECT_EQ(key == c.key, FrameKeyIsRegistered(id, key, 0)) << c.textId << " key " << key;
            EXPECT_EQ(key == c.key, FrameKeyIsRegistered(id, key, FRAME_KEY_PRIORITY | FRAME_KEY_ALT))
                << c.textId << " key " << key;
        }
    }
}

TEST_F(CcButtonTest, PressesAndKeysReportTheChildCodeOnlyWhileEnabled) {
    const FrameId id = MakeButton(13);
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true);
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 1, true);
    Key(id, FRAME_MSG_KEY_DOWN, 'B');
    // Three inputs give two reports: the mouse message with argument 1 is not a press. Both
    // reports carry 13, the child code the button was created with.
    EXPECT_EQ((std::vector<int32_t>{13, 13}), notify.pressed);
    EXPECT_EQ(0xF0F0F0F0u, Button(id)->TextColor());

    FrameEnable(id, false);
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 0, true);
    Key(id, FRAME_MSG_KEY_DOWN, 'B');
    EXPECT_EQ(2u, notify.pressed.size());
    EXPECT_EQ(0xA0A0A0A0u, Button(id)->TextColor());
}

// A button whose text is already gone (the screen torn down children
// first) still takes the mouse leaving it and being disabled.
TEST_F(CcButtonTest, AButtonWithoutItsTextStillChangesItsLook) {
    const FrameId id = MakeButton(12);
    FrameDestroy(FrameGetChild(id, 0));
    ASSERT_EQ(0u, FrameGetChild(id, 0));
    Send(id, FRAME_MSG_MOUSE_OVER, 0, 0);
    FrameEnable(id, false);
    EXPECT_EQ(0xA0A0A0A0u, Button(id)->TextColor());
}

TEST_F(CcButtonTest, ASelectionFrameReportsClicksWithTheDoubleClickBit) {
    const FrameId id = FrameCreate(parent, FRAME_STYLE_NOTIFY_PARAM, 3, CSelectionFrame::Proc,
                                   FrameParam(static_cast<Ui::CharCreate::ISelectionFrameNotify*>(&notify)));
    // The values 0, 1 and 2 show that the lowest bit alone marks a double click: 2 has it clear
    // and is reported as a single one.
    for (uint32_t doubleClick : {0u, 1u, 2u}) {
        FrameMouseMsg msg = {0, doubleClick, 0, 0, 1, 0, 0};
        Send(id, FRAME_MSG_MOUSE_DOWN, &msg, 0);
    }
    Mouse(id, FRAME_MSG_MOUSE_DOWN, 1, true);
    EXPECT_EQ((std::vector<std::pair<int32_t, bool>>{{3, false}, {3, true}, {3, false}}), notify.selects);
}

class CcTitleTest : public CtlTest::CFixture {
protected:
    CcTitleTest() : CFixture({u"Choose a body", u"Choose a profession"}) {}
};

// The title is as wide as its text: a longer title of a later step stays on
// one line, as the first one did.
TEST_F(CcTitleTest, ALongerTitleWidensTheTitleAndStaysOnOneLine) {
    const FrameId id = FrameCreate(parent, FRAME_STYLE_PARENT_LAYOUT, 18, CCharCreateTitle::Proc, nullptr);
    FrameSetPlacement(id, {0.0f, 0.0f}, {0.0f, 0.0f});
    const FrameId text = FrameGetChild(id, 0);
    ASSERT_NE(0u, text);
    const struct {
        uint32_t textId;
        float width;
    } STEPS[] = {{0, 130.0f}, {1, 190.0f}, {0, 130.0f}};
    for (const auto& step : STEPS) {
        CCharCreateTitle::FromFrameId(id)->SetTitle(step.textId);
        Decode();
        Frame();
        Frame();
        const RectF title = FrameGetRect(id), line = FrameGetRect(text);
        EXPECT_FLOAT_NEAR(step.width, title.x1 - title.x0) << step.textId;
        EXPECT_FLOAT_NEAR(20.0f, line.y1 - line.y0) << step.textId << ": one line";
    }
}

}  // namespace
