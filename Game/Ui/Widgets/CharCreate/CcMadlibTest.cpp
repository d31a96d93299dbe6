/*
 * Runs the biography steps against fake content and a fake creation module, and checks the
 * resulting child frames, stored answers, scene notifications and recorded material requests. Make
 * builds a step and gives it its question; a test then shows, hides, sizes or clicks frames and
 * calls Frame() to let them advance and draw. The character is changed by writing to the fake
 * module's fields, which a step's buttons reflect after its next show.
 */
#include "Game/Ui/Widgets/CharCreate/CcMadlib.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Char/CharCreateContext.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/CharCreate/CcTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/Wait.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

using Content::CMadLibAnswer;
using Ui::CharCreate::CCharCreateMadlib;
using Ui::CharCreate::CMadlibBtn;
using Ui::CharCreate::CMadlibQuestion;

using CFakeContent = CcTest::CBiographyContent;

// Keeps its state public so that tests can set the character and inspect the answers directly.
// Counting the calls to SetMadlibAnswer tells a kept answer from one stored again with the same
// value.
class CFakeModule final : public CharCreate::IContext {
public:
    uint32_t GetRace() override { return race; }
    uint32_t GetProfession() override { return profession; }
    const CMadLibAnswer* GetMadlibAnswer(uint32_t question) override {
        // Uses find because operator[] would insert a null entry, and stored.count() would then
        // report an answer that nobody stored.
        const auto found = stored.find(question);
        return found != stored.end() ? found->second : nullptr;
    }
    void SetMadlibAnswer(uint32_t question, const CMadLibAnswer* answer) override {
        stored[question] = answer;
        ++sets;
    }

    uint32_t race = 0;
    uint32_t profession = 3;
    std::map<uint32_t, const CMadLibAnswer*> stored;
    uint32_t sets = 0;
};

class CcMadlibTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        CharCreateContextSet(&module);
    }
    void TearDown() override {
        // The base goes first, so that whatever it takes down can still reach the module; the
        // pointer is then cleared before the member it refers to is destroyed.
        CFixture::TearDown();
        CharCreateContextSet(nullptr);
    }
    // The child code is 4 + index, and that is the value NextStep receives: question 1 reports 5.
    // A new step has no question until SetQuestionIndex is called.
    FrameId Make(uint32_t index) {
        const FrameId id = FrameCreate(parent, FRAME_STYLE_NOTIFY_PARAM | FRAME_STYLE_PARENT_LAYOUT,
                                       static_cast<int32_t>(4 + index), CCharCreateMadlib::Proc,
                                       FrameParam(static_cast<Ui::ICharCreateSceneNotify*>(&scene)));
        CCharCreateMadlib::FromFrameId(id)->SetQuestionIndex(index);
        return id;
    }
    static FrameId QuestionFrame(FrameId step) { return FrameGetChild(step, 0); }
    // The answers of the shown buttons, by id.
    static std::vector<int32_t> Buttons(FrameId step) {
        std::vector<int32_t> ids;
        // Starts behind the question text at code 0 and stops at the first missing code.
        for (int32_t code = 1; const FrameId b = FrameGetChild(QuestionFrame(step), code); ++code)
            ids.push_back(CMadlibBtn::FromFrameId(b)->GetAnswer()->m_Id);
        return ids;
    }

    McTest::CRecordingMaterialCache materials;
    CFakeContent content;
    CFakeModule module;
    CcTest::CRecordingSceneNotify scene;
};

TEST_F(CcMadlibTest, WithoutAStoredAnswerARandomAllowedOneIsStored) {
    const FrameId id = Make(0);
    // Race 0: the race-2 question does not apply; race 2's answer 1 neither.
    EXPECT_EQ((std::vector<int32_t>{0, 2}), Buttons(id));
    ASSERT_EQ(1u, module.stored.count(0));
    const int32_t stored = module.stored[0]->m_Id;
    EXPECT_TRUE(stored == 0 || stored == 2) << stored;
    // The stored answer is the selected button.
    for (int32_t code = 1; const FrameId b = FrameGetChild(QuestionFrame(id), code); ++code) {
        const CMadlibBtn* button = CMadlibBtn::FromFrameId(b);
        // Comparing the two booleans also requires every other button to be unselected.
        EXPECT_EQ(button->GetAnswer()->m_Id == stored, button->IsSelected());
    }
    // Exactly one entry: building a step tells the scene of a choice once, although the step
    // refreshes its answer twice on the way.
    EXPECT_EQ(std::vector<uint32_t>{44}, scene.choices);
}

TEST_F(CcMadlibTest, ARaceChangeRebuildsTheButtonsAndKeepsTheStoredAnswer) {
    // Stored before the step exists, so the random pick has to stay out of the way and sets
    // remains 0.
    module.stored[0] = &content.answers[2];
    const FrameId id = Make(0);
    EXPECT_EQ((std::vector<int32_t>{0, 2}), Buttons(id));
    EXPECT_EQ(0u, module.sets);

    module.race = 2;
    // Writing the race changes no button by itself; the show message triggers the rebuild.
    FrameShow(id, false);
    FrameShow(id, true);
    // Race 2 meets its own question first, with its own answer.
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), Buttons(id));
    EXPECT_EQ(&content.answers[2], module.stored[0]);
    EXPECT_EQ(0u, module.sets);
}

TEST_F(CcMadlibTest, AQuestionWithoutAllowedAnswersShowsAndStoresNothing) {
    const FrameId id = Make(2);
    EXPECT_TRUE(Buttons(id).empty());
    EXPECT_EQ(0u, module.stored.count(2));
}

TEST_F(CcMadlibTest, FiveAnswersStandInARowOfFourAndACentredOne) {
    const FrameId id = Make(1);
    ASSERT_EQ(5u, Buttons(id).size());
    FrameSetRect(id, {0.0f, 0.0f, 1024.0f, 768.0f});
    Frame();
    const FrameId question = QuestionFrame(id);
    const RectF area = FrameGetRect(question);
    const RectF first = FrameGetRect(FrameGetChild(question, 1));
    const RectF fourth = FrameGetRect(FrameGetChild(question, 4));
    const RectF fifth = FrameGetRect(FrameGetChild(question, 5));
    EXPECT_FLOAT_NEAR(first.y0, fourth.y0);
    // First and fourth button are three widths apart: 3 * 128 = 384.
    EXPECT_FLOAT_NEAR(384.0f, fourth.x0 - first.x0);
    EXPECT_FLOAT_NEAR(-128.0f, fifth.y0 - first.y0);  // y grows upward
    const float width = area.x1 - area.x0;
    // The full first row starts at the area's left edge, so first.x0 can stand for area.x0 here.
    EXPECT_FLOAT_NEAR((width - 128.0f) * 0.5f, fifth.x0 - first.x0);
}

TEST_F(CcMadlibTest, ADoubleClickStoresTheAnswerAndMovesOn) {
    const FrameId id = Make(1);
    FrameMouseMsg msg = {0, 1, 0, 0, 1, 0, 0};
    Send(FrameGetChild(QuestionFrame(id), 3), FRAME_MSG_MOUSE_DOWN, &msg, 0);
    EXPECT_EQ(&content.answers[4], module.stored[1]);
    EXPECT_EQ(std::vector<int32_t>{5}, scene.nexts);
    // True without a Frame() in between, because IsSelected looks at the highlight's target and
    // not at its eased value.
    EXPECT_TRUE(CMadlibBtn::FromFrameId(FrameGetChild(QuestionFrame(id), 3))->IsSelected());
}

// The question stands under the screen's top band (150 units, where the
// step's title is), right of the first third; the description at the bottom.
TEST_F(CcMadlibTest, TheQuestionStandsUnderTheTopBandRightOfTheFirstThird) {
    const FrameId id = Make(1);
    FrameSetRect(id, {0.0f, 0.0f, 1024.0f, 768.0f});
    Frame();
    const RectF question = FrameGetRect(QuestionFrame(id));
    EXPECT_FLOAT_NEAR(768.0f - 150.0f, question.y1);  // y grows upward
    // The left share is 0.3333, which gives a margin of 341.30 where a true third is 341.33; the
    // half unit covers the difference.
    EXPECT_GE(question.x0, 1024.0f / 3.0f - 0.5f);
    EXPECT_FLOAT_NEAR(0.0f, FrameGetRect(FrameGetChild(id, 1)).y0);
}

// Each answer button draws its question's icon atlas for the character
// over its frame, in the state shader.
TEST_F(CcMadlibTest, AnAnswerDrawsItsQuestionsIconForTheCharacter) {
    const struct {
        uint32_t question, race, profession, art;
    } CASES[] = {
        {0, 0, 1, 157043}, {0, 2, 3, 157045}, {0, 1, 4, 53707}, {0, 4, 4, 193611}, {0, 0, 7, 464705},
        {0, 0, 8, 53705},  {1, 3, 2, 53714},  {2, 0, 1, 193612}, {3, 2, 1, 53712}, {4, 4, 1, 193617},
    };
    for (const auto& c : CASES) {
        EXPECT_EQ(c.art, Ui::CharCreate::CharCreateMadlibIconArt(c.question, c.race, c.profession))
            << c.question << " " << c.race << " " << c.profession;
    }
    // Race 5 is one past the end of the race tables.
    EXPECT_EQ(0u, Ui::CharCreate::CharCreateMadlibIconArt(0, 5, 1));
    module.race = 2;
    const FrameId id = Make(0);
    ASSERT_FALSE(Buttons(id).empty());
    FrameSetRect(id, {0.0f, 0.0f, 1024.0f, 768.0f});
    Frame();
    EXPECT_GT(materials.Count(53702, UI_SHADER_TEXTURED), 0u);
    // Race 2 with the fake's default profession 3 takes its question 0 icon by profession, hence
    // 157045.
    EXPECT_GT(materials.Count(157045, UI_SHADER_STATE), 0u);
}

// The answer's description stands on the creation wipe.
TEST_F(CcMadlibTest, TheDescriptionDrawsTheWipeBehindItself) {
    const FrameId id = Make(1);
    FrameSetRect(id, {0.0f, 0.0f, 1024.0f, 768.0f});
    // Drops the requests made while building the step, so that only those of the frame below
    // count.
    materials.requests.clear();
    Frame();
    EXPECT_GT(CcTest::WipeRequests(materials), 0u);
}

// The descriptions draw at one fade: still while no biography step is
// shown, up from one such step to the next, down once none is shown, and
// from nothing again for a new visit. One description steps it a frame and
// is drawn again only while it moves.
TEST_F(CcMadlibTest, TheDescriptionsFadeInWithTheFirstBiographyStepAndOutAfterTheLast) {
    using Ui::CharCreate::CMadlibDesc;
    // The third step's question has no allowed answers, so its description never receives one; it
    // still has to step the fade while it is visible.
    const FrameId first = Make(0), second = Make(1), third = Make(2), last = Make(4);
    for (const FrameId step : {first, second, third, last}) {
        FrameSetRect(step, {0.0f, 0.0f, 1024.0f, 768.0f});
        FrameShow(step, false);
    }
    // Hiding the steps has cleared the shared flag, so the fade must not move however many frames
    // pass.
    for (int frame = 0; frame < 20; ++frame)
        Frame();
    EXPECT_FLOAT_NEAR(0.0f, CMadlibDesc::GetFade());

    FrameShow(first, true);
    for (int frame = 0; frame < 3; ++frame) {
        // A higher count after the frame than before it means the description was drawn again.
        const size_t drawn = CcTest::WipeRequests(materials);
        Frame();
        EXPECT_GT(CcTest::WipeRequests(materials), drawn) << frame;
    }
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        Frame();
        return CMadlibDesc::GetFade() > 0.999f;
    }));
    Frame();
    const size_t atRest = CcTest::WipeRequests(materials);
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    EXPECT_EQ(atRest, CcTest::WipeRequests(materials));
    EXPECT_FLOAT_NEAR(1.0f, CMadlibDesc::GetFade());

    // Hidden and shown with no frame in between, so the flag is never false while the fade steps
    // and the value stays at 1.
    FrameShow(first, false);
    FrameShow(second, true);
    for (int frame = 0; frame < 5; ++frame) {
        Frame();
        EXPECT_FLOAT_NEAR(1.0f, CMadlibDesc::GetFade()) << frame;
    }

    // None shown: the first question's description alone takes it down.
    FrameShow(second, false);
    FrameDestroy(second);
    Frame();
    // A reference damper at value 1 with target 0, updated once by a sixtieth of a second. If more
    // than one description stepped the shared fade in that frame, its value would already be lower
    // than this.
    CSpringDamper down = {0.25f, 1.0f, 0.0f, 0.0f};
    down.Update(1.0f / 60.0f);
    EXPECT_NEAR(down.m_value, CMadlibDesc::GetFade(), 1e-5f);
    EXPECT_TRUE(TestSupport::WaitUntil([&] {
        Frame();
        return CMadlibDesc::GetFade() < 0.001f;
    }));

    FrameShow(third, true);
    ASSERT_TRUE(TestSupport::WaitUntil([&] {
        Frame();
        return CMadlibDesc::GetFade() > 0.999f;
    }));
    // Creating a description resets the shared fade, even though the third step is on screen at
    // full fade.
    const FrameId fourth = Make(3);
    EXPECT_FLOAT_NEAR(0.0f, CMadlibDesc::GetFade());
    // This also clears the flag the steps share, which is why it is set again by hand.
    FrameShow(fourth, false);
    CMadlibDesc::SetStepShown(true);  // the third is still shown
    Frame();
    // The same check for the way up: value 0, target 1 and a single update, as the hidden fourth
    // description must not step the fade as well.
    CSpringDamper up = {0.25f, 0.0f, 1.0f, 0.0f};
    up.Update(1.0f / 60.0f);
    EXPECT_NEAR(up.m_value, CMadlibDesc::GetFade(), 1e-5f);
}

}  // namespace
