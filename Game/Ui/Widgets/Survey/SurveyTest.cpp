/*
 * Exercises the tray and form as a player would, with a controlled player, its survey manager and
 * a live frame tree. Tests add or remove surveys on the manager, click or type in child frames,
 * and step time by hand to move the fades. They then check the survey's stored answers, the tray's
 * fade state and the messages the host recorded. The tray has to be created after the player or
 * character it should follow, because it looks both up only when it is created.
 */
#include "Game/Ui/Widgets/Survey/SurveyForm.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Widgets/Survey/SurveyTray.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharPlayerTestSupport.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Item/ItemTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

namespace {

using Ui::Survey::CSurveyRatingButtonFrame;
using Ui::Survey::CSurveyTrayFrame;

// Survey definition 7: questions 0 to 2 take a rating, 3 a text.
class SurveyTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        // The player is made the controlled one before the tray exists. The tray registers with
        // that player's survey manager in Create and would otherwise hear of no survey.
        m_player = m_context->PlayerCreate(2, u"Ann", Guid{});
        m_context->SetControlledPlayer(m_player);
        m_tray = FrameCreate(parent, 0x10, 23, SurveyTrayProc, nullptr);
    }
    void TearDown() override {
        // The tray goes first, while the player and context still exist; the fixture's members are
        // destroyed only after TearDown.
        FrameDestroy(m_tray);
        CFixture::TearDown();
    }
    CharClient::CSurveyMgr* Manager() { return m_player->GetSurveyMgr(); }
    FrameId Form() const { return FrameGetChild(m_tray, SURVEY_TRAY_CHILD_FORM); }
    // Gives 0 when the form has no such question, which the tests use to check that a frame is
    // absent.
    FrameId Question(uint32_t i) const { return FrameGetChild(Form(), SURVEY_FORM_CHILD_FIRST_QUESTION + int32_t(i)); }
    FrameId RatingButton(uint32_t question, int32_t button) const {
        return FrameGetChild(FrameGetChild(Question(question), SURVEY_QUESTION_CHILD_RATING), button);
    }
    void Click(FrameId frame) {
        Mouse(frame, FRAME_MSG_MOUSE_DOWN, 0, true, 1);
        Mouse(frame, FRAME_MSG_MOUSE_UP, 0, true, 0);
    }
    static uint16_t SentId(const std::vector<uint8_t>& wire) {
        // Reads the first two bytes low byte first, so 43 00 in hex gives 0x43. A message shorter
        // than two bytes gives 0.
        return wire.size() >= 2 ? static_cast<uint16_t>(wire[0] | (wire[1] << 8)) : 0;
    }
    CSurveyTrayFrame* Tray() const { return CSurveyTrayFrame::FromFrameId(m_tray); }
    // Frame steps until the tray's fade settles (bounded).
    void Settle() {
        // 400 steps of 0.02 s are 8 s of frame time, so a fade that never ends makes a later check
        // fail instead of hanging the run.
        for (int i = 0; i < 400 && Tray()->GetFadeState() != Ui::Survey::SURVEY_FADE_IDLE; ++i)
            ui.Advance(0.02f);
    }

    // Members are destroyed in reverse order, so the context goes before the agent, host and
    // content declared above it.
    CharTest::CPlayerContent m_content;
    CharTest::CHost m_host;
    CharTest::CFakeAgent m_agent{7, CharTest::PlayerWord(2)};
    CharTest::CContextScope m_context;
    CharClient::CPlayer* m_player = nullptr;
    FrameId m_tray = 0;
};

// 200 by 100 is the size the tray reports while it has no form.
TEST_F(SurveyTest, WithoutASurveyTheTrayIsEmpty) {
    EXPECT_EQ(0u, Form());
    const Vec2 native = FrameGetNativeSize(m_tray);
    EXPECT_FLOAT_NEAR(200.0f, native.x);
    EXPECT_FLOAT_NEAR(100.0f, native.y);
}

TEST_F(SurveyTest, RatingsSelectOneButtonAndSubmitWaitsForEveryRating) {
    ASSERT_TRUE(Manager()->AddSurvey(7, 31, nullptr));
    ASSERT_NE(0u, Form());
    EXPECT_EQ(Ui::Survey::SURVEY_FADE_IN, Tray()->GetFadeState());
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_NE(0u, Question(i)) << i;
    // Definition 7 has four questions, so index 4 must have no frame.
    EXPECT_EQ(0u, Question(4));
    EXPECT_NE(0u, FrameGetChild(Question(3), SURVEY_QUESTION_CHILD_EDIT));
    EXPECT_EQ(0u, FrameGetChild(Question(3), SURVEY_QUESTION_CHILD_RATING));
    const FrameId submit = FrameGetChild(Form(), SURVEY_FORM_CHILD_SUBMIT);
    EXPECT_FALSE(FrameIsEnabled(submit));

    for (int32_t b = 0; b < 5; ++b)
        EXPECT_EQ(uint32_t(b + 1), CSurveyRatingButtonFrame::FromFrameId(RatingButton(0, b))->GetValue());
    // Button 3 carries the value 4 and button 1 the value 2. The second click replaces the first,
    // so the stored answer is 2 and only button 1 stays selected.
    Click(RatingButton(0, 3));
    Click(RatingButton(0, 1));
    CharClient::CSurvey* survey = Manager()->FindSurvey(31);
    EXPECT_EQ(2u, survey->GetAnswer(0));
    uint32_t selected = 0;
    for (int32_t b = 0; b < 5; ++b)
        selected += CSurveyRatingButtonFrame::FromFrameId(RatingButton(0, b))->IsSelected() ? 1 : 0;
    EXPECT_EQ(1u, selected);
    EXPECT_TRUE(CSurveyRatingButtonFrame::FromFrameId(RatingButton(0, 1))->IsSelected());
    // Two of three ratings are not enough to enable submit. The third is, although the text
    // question is still empty: text is optional.
    Click(RatingButton(1, 4));
    EXPECT_FALSE(FrameIsEnabled(submit));
    Click(RatingButton(2, 0));
    EXPECT_TRUE(FrameIsEnabled(submit));
}

TEST_F(SurveyTest, ATextAnswerIsStoredAndAnEmptiedBoxKeepsIt) {
    ASSERT_TRUE(Manager()->AddSurvey(7, 31, nullptr));
    const FrameId edit = FrameGetChild(Question(3), SURVEY_QUESTION_CHILD_EDIT);
    ASSERT_NE(0u, edit);
    Type(FrameGetChild(edit, CTL_EDIT_BOX_CHILD_EDIT), u"fine");
    CharClient::CSurvey* survey = Manager()->FindSurvey(31);
    ASSERT_NE(nullptr, survey->GetTextAnswer(3));
    EXPECT_EQ(std::u16string(u"fine"), survey->GetTextAnswer(3));
    // The text is emptied and the change then announced explicitly, so the question frame is sure
    // to handle an empty box. The stored answer must survive that.
    CtlEditSetText(edit, u"");
    FrameNotifyParent(edit, CTL_EDIT_NOTIFY_CHANGED, 0, nullptr);
    EXPECT_EQ(std::u16string(u"fine"), survey->GetTextAnswer(3));
}

TEST_F(SurveyTest, ARemovedSurveyFadesOutAndTheNextFadesIn) {
    ASSERT_TRUE(Manager()->AddSurvey(7, 31, nullptr));
    ASSERT_TRUE(Manager()->AddSurvey(7, 32, nullptr));
    Settle();
    EXPECT_FLOAT_NEAR(1.0f, Tray()->GetOpacity());
    const FrameId first = Form();
    EXPECT_EQ(31u, Ui::Survey::CSurveyFormFrame::FromFrameId(first)->GetSurveyId());
    Click(FrameGetChild(first, SURVEY_FORM_CHILD_DISMISS));
    EXPECT_EQ(nullptr, Manager()->FindSurvey(31));
    EXPECT_EQ(Ui::Survey::SURVEY_FADE_OUT, Tray()->GetFadeState());
    // The same frame stays in place while it fades; survey 32 has to wait until it is destroyed.
    EXPECT_EQ(first, Form());
    // About 0.3 s of smoothing: gone well within two seconds.
    float seconds = 0.0f;
    while (FrameIsValid(first) && seconds < 2.0f) {
        ui.Advance(0.02f);
        seconds += 0.02f;
    }
    EXPECT_FALSE(FrameIsValid(first));
    // The lower bound shows that the form really faded and wasn't destroyed at once.
    EXPECT_GT(seconds, 0.2f);
    ASSERT_NE(0u, Form());
    EXPECT_EQ(32u, Ui::Survey::CSurveyFormFrame::FromFrameId(Form())->GetSurveyId());
    EXPECT_EQ(Ui::Survey::SURVEY_FADE_IN, Tray()->GetFadeState());
}

TEST_F(SurveyTest, TheTrayOutlivesThePlayerAndItsSurveys) {
    ASSERT_TRUE(Manager()->AddSurvey(7, 31, nullptr));
    Settle();
    m_context->DestroyAll();
    // DestroyAll has destroyed the player, so the pointer must not be used again.
    m_player = nullptr;
    // The manager's surveys went with it: the form fades out and none follows.
    Settle();
    EXPECT_EQ(0u, Form());
}

TEST_F(SurveyTest, AServerSurveyOfMoreThanFifteenQuestionsShowsTheFirstFifteen) {
    // The definition refers to these local arrays, so they must outlive each survey that uses it.
    Content::CSurveyQuestion questions[17]{};
    const Content::CSurveyQuestion* pointers[17];
    for (uint32_t i = 0; i < 17; ++i)
        pointers[i] = &questions[i];
    Content::CSurveyDef def{};
    def.m_header.m_contentType = Content::CSurveyDef::TYPE;
    def.m_DataId = 9;
    def.m_Question = {pointers, 17};
    ItemTest::CContent content;
    content.Add(Content::CSurveyDef::TYPE, 9, &def.m_header);
    ASSERT_TRUE(Manager()->AddSurvey(9, 40, nullptr));
    EXPECT_NE(0u, Question(14));
    // Child 17 would stand where the submit button's code begins.
    EXPECT_EQ(0u, FrameGetChild(Form(), SURVEY_FORM_CHILD_FIRST_QUESTION + 15));
    // Code 18 must still be the standard button and not a question frame.
    const FrameId submit = FrameGetChild(Form(), SURVEY_FORM_CHILD_SUBMIT);
    EXPECT_TRUE(FrameHasClass(submit, CtlBtnStandardProc));
    // The survey is removed and its form faded out while the local definition still exists. The
    // fixture's own teardown would come only after these locals are gone.
    Manager()->RemoveSurvey(Manager()->FindSurvey(40));
    Settle();
}

TEST_F(SurveyTest, ASurveyWaitsWhileTheCharacterHoldsSurveysBack) {
    CharClient::CCharacter* character = m_context->CharacterCreate(&m_agent);
    ASSERT_TRUE(character && character->Finalize());
    m_context->SetControlledCharacter(character);
    // The fixture's tray was created without a character. A new one is needed to pick up the
    // character just set.
    FrameDestroy(m_tray);
    m_tray = FrameCreate(parent, 0x10, 23, SurveyTrayProc, nullptr);
    // While this flag is set, ShowNextSurvey returns early, so both surveys are added but no form
    // appears.
    character->NotifyFlag4(1);
    ASSERT_TRUE(Manager()->AddSurvey(7, 30, nullptr));
    ASSERT_TRUE(Manager()->AddSurvey(7, 31, nullptr));
    EXPECT_EQ(0u, Form());
    // One that goes while held back leaves nothing to fade.
    Manager()->RemoveSurvey(Manager()->FindSurvey(30));
    EXPECT_EQ(Ui::Survey::SURVEY_FADE_IDLE, Tray()->GetFadeState());
    // Clearing the flag makes the tray look again. Survey 30 is gone, so 31 is now the first one
    // pending.
    character->NotifyFlag4(0);
    ASSERT_NE(0u, Form());
    EXPECT_EQ(31u, Ui::Survey::CSurveyFormFrame::FromFrameId(Form())->GetSurveyId());
}

// Submit sends every answer and then the survey; dismiss sends nothing.
TEST_F(SurveyTest, SubmitSendsTheAnswersAndDismissRemovesTheSurveyUnsent) {
    ASSERT_TRUE(Manager()->AddSurvey(7, 31, nullptr));
    ASSERT_TRUE(Manager()->AddSurvey(7, 32, nullptr));
    // Cleared so that the counts below cover only what the clicks send.
    m_host.sent.clear();
    Click(FrameGetChild(Form(), SURVEY_FORM_CHILD_DISMISS));
    EXPECT_EQ(nullptr, Manager()->FindSurvey(31));
    EXPECT_TRUE(m_host.sent.empty());
    // This runs through both fades. The step that ends the fade-out also creates the next form and
    // sets SURVEY_FADE_IN, so the loop never sees the tray idle in between.
    Settle();
    ASSERT_NE(0u, Form());
    ASSERT_EQ(32u, Ui::Survey::CSurveyFormFrame::FromFrameId(Form())->GetSurveyId());
    for (uint32_t q = 0; q < 3; ++q)
        Click(RatingButton(q, 2));
    Click(FrameGetChild(Form(), SURVEY_FORM_CHILD_SUBMIT));
    EXPECT_EQ(nullptr, Manager()->FindSurvey(32));
    // The three ratings and the unanswered text question give four messages with id 0x43, and the
    // survey itself follows as 0x42.
    ASSERT_EQ(5u, m_host.sent.size());
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(0x43, SentId(m_host.sent[i])) << i;
    EXPECT_EQ(0x42, SentId(m_host.sent[4]));
    EXPECT_EQ(Ui::Survey::SURVEY_FADE_OUT, Tray()->GetFadeState());
}

TEST_F(SurveyTest, TheFormStandsInTheTraysTopRightCornerAtItsNativeSize) {
    FrameSetPlacement(m_tray, {10.0f, 20.0f}, {400.0f, 300.0f});
    ASSERT_TRUE(Manager()->AddSurvey(7, 31, nullptr));
    // The form is placed when the tray is laid out, so a frame has to run before the rectangles
    // are read.
    Frame();
    const RectF tray = FrameGetRect(m_tray), form = FrameGetRect(Form());
    const Vec2 native = FrameGetNativeSize(Form());
    EXPECT_FLOAT_NEAR(tray.x1, form.x1);
    EXPECT_FLOAT_NEAR(tray.y1, form.y1);
    EXPECT_FLOAT_NEAR(native.x, form.x1 - form.x0);
    EXPECT_FLOAT_NEAR(native.y, form.y1 - form.y0);
    // The form must be narrower than the tray, or a form stretched over the whole tray would pass
    // the checks above.
    EXPECT_LT(native.x, 400.0f);
}

// Fading in takes about half a second's smoothing each time, fading out
// about 0.3 s: a critically damped fade settles in a little over three
// smoothing times.
TEST_F(SurveyTest, EachFadeInSmoothsOverHalfASecondAndTheFadeOutOverAThird) {
    const auto settleSeconds = [&] {
        float seconds = 0.0f;
        for (int i = 0; i < 400 && Tray()->GetFadeState() != Ui::Survey::SURVEY_FADE_IDLE; ++i) {
            ui.Advance(0.02f);
            seconds += 0.02f;
        }
        return seconds;
    };
    ASSERT_TRUE(Manager()->AddSurvey(7, 31, nullptr));
    ASSERT_TRUE(Manager()->AddSurvey(7, 32, nullptr));
    // A new form starts out transparent, before any frame.
    EXPECT_FLOAT_NEAR(0.0f, FrameGetOpacity(Form()));
    const float firstIn = settleSeconds();
    EXPECT_FLOAT_NEAR(1.0f, FrameGetOpacity(Form()));
    // A little over three times 0.5 s is somewhat more than 1.5 s, which these bounds enclose. For
    // the fade-out, three times 0.3 s gives 0.9 s.
    EXPECT_GT(firstIn, 1.4f);
    EXPECT_LT(firstIn, 2.0f);
    Manager()->RemoveSurvey(Manager()->FindSurvey(31));
    // The form lets go of its survey at once, though its frame lives on until the fade ends.
    EXPECT_EQ(SURVEY_NONE, Ui::Survey::CSurveyFormFrame::FromFrameId(Form())->GetSurveyId());
    float out = 0.0f;
    // Watches the frame and not the fade state, which changes straight to SURVEY_FADE_IN for
    // survey 32 when the first form is destroyed.
    for (const FrameId first = Form(); FrameIsValid(first) && out < 5.0f; out += 0.02f)
        ui.Advance(0.02f);
    EXPECT_GT(out, 0.8f);
    EXPECT_LT(out, 1.3f);
    ASSERT_EQ(Ui::Survey::SURVEY_FADE_IN, Tray()->GetFadeState());
    // The second fade-in must take as long as the first, so the shorter smoothing time of the
    // fade-out must not carry over.
    const float secondIn = settleSeconds();
    EXPECT_GT(secondIn, 1.4f);
    EXPECT_LT(secondIn, 2.0f);
}

// The shown form holds id 31, so the removal of 32 doesn't match it and starts no fade.
TEST_F(SurveyTest, RemovingAWaitingSurveyLeavesTheShownOneAlone) {
    ASSERT_TRUE(Manager()->AddSurvey(7, 31, nullptr));
    ASSERT_TRUE(Manager()->AddSurvey(7, 32, nullptr));
    Settle();
    Manager()->RemoveSurvey(Manager()->FindSurvey(32));
    EXPECT_EQ(Ui::Survey::SURVEY_FADE_IDLE, Tray()->GetFadeState());
    ASSERT_NE(0u, Form());
    EXPECT_EQ(31u, Ui::Survey::CSurveyFormFrame::FromFrameId(Form())->GetSurveyId());
}

}  // namespace
