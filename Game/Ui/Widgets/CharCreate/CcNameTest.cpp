/*
 * Drives the name step of character creation with real frame messages and checks what it reports
 * outward. Typed characters go to the innermost edit control; the step's verdict on the name comes
 * back through the recording scene as Next being enabled or disabled, and accepted names land in
 * the fake module. The fixture installs that module as the creation context before a test makes
 * its step, and the step starts hidden so that the test decides when entry happens. Later tests
 * measure layout, recorded materials and coded story text after running a frame.
 */
#include "Game/Ui/Widgets/CharCreate/CcName.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Widgets/CharCreate/CcTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCreateContext.h"
#include "Game/Content/ContentValue.h"
#include "Game/Param/Param.h"
#include "Game/Param/ParamInternal.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using Ui::CharCreate::CCharCreateName;

using CFakeScene = CcTest::CRecordingSceneNotify;

// Stands in for the creation context. Race and profession are fixed, and the answers are whatever
// a test plants before it shows or refreshes the story.
class CFakeModule final : public CharCreate::IContext {
public:
    // Appends instead of overwriting, so a test can check how often a name was stored as well as
    // which one came last.
    void SetName(const wchar* name) override { names.emplace_back(name); }
    uint32_t GetRace() override { return 0; }
    uint32_t GetProfession() override { return 3; }
    const Content::CMadLibAnswer* GetMadlibAnswer(uint32_t question) override {
        // Question indices from 5 up get null, the same result as a slot no test has filled.
        return question < 5 ? answers[question] : nullptr;
    }
    const Content::CMadLibAnswer* GetFallbackAnswer(uint32_t question) override {
        return question < 5 ? fallbacks[question] : nullptr;
    }

    std::vector<std::u16string> names;
    // Borrowed pointers: the content object a test points these at has to outlive the step that
    // reads them.
    const Content::CMadLibAnswer* answers[5] = {};
    const Content::CMadLibAnswer* fallbacks[5] = {};
};

class CcNameTest : public CtlTest::CFixture {
protected:
    // The position of a string in the list serves as its text id, so the first string is what
    // TextEncodeId(0) decodes to.
    explicit CcNameTest(std::vector<std::u16string> texts = {}) : CFixture(std::move(texts)) {}
    void SetUp() override {
        CFixture::SetUp();
        CharCreateContextSet(&module);
    }
    void TearDown() override {
        // The base tears down first, while the context is still set, because the module is a
        // member of this fixture. The parameters are reset last so that a launch name set by one
        // test does not start the edit of the next.
        CFixture::TearDown();
        CharCreateContextSet(nullptr);
        ParamResetForTest(nullptr, 0, nullptr);
    }
    FrameId Make() {
        // The child code 9 is the step's identity: it comes back in scene.nexts and
        // scene.enabledSteps. The scene is cast to its interface before it is wrapped, so the
        // pointer has the type the step reads it back as.
        const FrameId id = FrameCreate(parent, FRAME_STYLE_NOTIFY_PARAM | FRAME_STYLE_PARENT_LAYOUT, 9,
                                       CCharCreateName::Proc, FrameParam(static_cast<Ui::ICharCreateSceneNotify*>(&scene)));
        FrameShow(id, false);
        return id;
    }
    static FrameId EditOf(FrameId step) {
        // Walks from the step to its name widget (child 0), down through children 1 and 2 to the
        // edit box, and then to the edit control inside it, which is where characters have to
        // arrive.
        return FrameGetChild(FrameGetChild(FrameGetChild(FrameGetChild(step, 0), 1), 2), CTL_EDIT_BOX_CHILD_EDIT);
    }
    // Types into the step's edit control.
    static void Type(FrameId step, const std::u16string& text) {
        const FrameId edit = EditOf(step);
        for (char16_t c : text) {
            // One message per character, so the step judges the name after every letter and not
            // once for the whole string.
            FrameKeyMsg msg = {c, 0, 0, 0};
            Send(edit, FRAME_MSG_CHAR, &msg, 0);
        }
    }
    static void Backspace(FrameId step, int count) {
        const FrameId edit = EditOf(step);
        for (int i = 0; i < count; ++i)
            Key(edit, FRAME_MSG_KEY_DOWN, 18);
    }

    // Keeps a record of the solid colours and art requested, which is how the drawing tests see
    // what was drawn.
    McTest::CRecordingMaterialCache materials;
    CFakeScene scene;
    CFakeModule module;
};

TEST_F(CcNameTest, NextFollowsTheNamesValidityAndOnlyValidNamesAreStored) {
    const FrameId id = Make();
    FrameShow(id, true);
    ASSERT_FALSE(scene.enabled.empty());
    EXPECT_FALSE(scene.enabled.back());

    scene.enabled.clear();
    Type(id, u"Mir");
    // One report per letter: "M" and "Mi" are too short, and the third letter makes the name
    // valid. The short forms are not stored, so the module sees a single name.
    EXPECT_EQ((std::vector<bool>{false, false, true}), scene.enabled);
    EXPECT_EQ(std::vector<std::u16string>{u"Mir"}, module.names);

    // Enter submits only a valid name.
    Type(id, std::u16string(17, u'a'));
    // 3 + 17 = 20 characters is one too many. The last name stored is the 19-character one,
    // reached just before the final letter.
    EXPECT_FALSE(scene.enabled.back());
    EXPECT_EQ(u"Mir" + std::u16string(16, u'a'), module.names.back());
    // Called directly to stand for Enter. With 20 characters it must not move on; after one
    // Backspace the name has 19 and the same call asks the scene for the next step.
    CCharCreateName::FromFrameId(id)->OnNameSubmitted();
    EXPECT_TRUE(scene.nexts.empty());
    Backspace(id, 1);
    EXPECT_TRUE(scene.enabled.back());
    CCharCreateName::FromFrameId(id)->OnNameSubmitted();
    EXPECT_EQ(std::vector<int32_t>{9}, scene.nexts);

    // Leaving the step leaves Next enabled for the others.
    Type(id, u"bb");
    EXPECT_FALSE(scene.enabled.back());
    // The name is too long again at this point, so hiding the step has to undo the block it placed
    // on Next.
    FrameShow(id, false);
    EXPECT_TRUE(scene.enabled.back());
    for (int32_t code : scene.enabledSteps)
        EXPECT_EQ(9, code);
}

TEST_F(CcNameTest, TheLaunchNameStartsTheEditAndEnablesNextOnEntry) {
    // Covers a name of valid length, one a letter short of the minimum of three, and no name at
    // all.
    const struct {
        const char16_t* name;
        bool valid;
    } CASES[] = {{u"Tessaly", true}, {u"Te", false}, {u"", false}};
    for (const auto& c : CASES) {
        // Set before the step is made, because the edit takes its starting text from this
        // parameter.
        ParamSetString(PARAM_STRING_DEFAULTCHARNAME, c.name);
        module.names.clear();
        const FrameId id = Make();
        // Drops whatever creation reported, so front() below is the first verdict given on entry.
        scene.enabled.clear();
        FrameShow(id, true);
        ASSERT_FALSE(scene.enabled.empty());
        EXPECT_EQ(c.valid, scene.enabled.front()) << std::u16string(c.name).size();
        wchar name[Ui::CharCreate::CHAR_CREATE_NAME_CHARS];
        // An invalid launch name still appears in the edit for the player to correct; it is just
        // not stored in the module.
        Ui::CharCreate::CCharCreateNameEdit::FromFrameId(FrameGetChild(id, 0))->GetName(name);
        EXPECT_EQ(std::u16string(c.name), name);
        // The name given is the name the character is created with.
        EXPECT_EQ(c.valid ? std::vector<std::u16string>{c.name} : std::vector<std::u16string>{}, module.names);
        // Frees child code 9 under the parent before the next case creates its own step.
        FrameDestroy(id);
    }
}

// The focus reaches the name edit itself, which checks the name and reports it.
TEST_F(CcNameTest, FocusOnTheNameChecksItAndTellsTheStep) {
    const FrameId id = Make();
    FrameShow(id, true);
    Type(id, u"Mir");
    const FrameId widget = FrameGetChild(id, 0);
    const FrameId edit = FrameGetChild(FrameGetChild(FrameGetChild(widget, 1), 2), CTL_EDIT_BOX_CHILD_EDIT);
    // Entry and typing have already given reports. Taking the focus away and then clearing both
    // records leaves the coming FrameSetFocus as the sole cause of what is checked.
    FrameKillFocus(widget);
    ASSERT_FALSE(FrameHasFocus(edit));
    scene.enabled.clear();
    module.names.clear();
    // The focus is given to the outer widget, yet the inner edit must end up holding it, with
    // exactly one report and one stored name.
    FrameSetFocus(widget);
    EXPECT_TRUE(FrameHasFocus(edit));
    EXPECT_EQ(std::vector<bool>{true}, scene.enabled);
    EXPECT_EQ(std::vector<std::u16string>{u"Mir"}, module.names);
}

// The step's art is light: the name is typed in black with a black caret
// shared by every name edit, and the edit asks for twice its text's width;
// the selection and the hint keep the box's look.
class CcNameLookTest : public CcNameTest {
protected:
    CcNameLookTest() : CcNameTest({u"Your name"}) {}
    // Forgets earlier drawing, marks the edit for redrawing and runs a frame, so the texts and
    // solids that follow belong to this one pass.
    void Build(FrameId edit) {
        TakeDrawnTexts();
        materials.solids.clear();
        FrameInvalidateContent(edit);
        Frame();
    }
    size_t Solids(uint32_t colour) const {
        return static_cast<size_t>(std::count(materials.solids.begin(), materials.solids.end(), colour));
    }
};

TEST_F(CcNameLookTest, TheNameIsTypedInBlackInAnEditTwiceItsTextsWidth) {
    const FrameId id = Make();
    const FrameId other = FrameCreate(parent, FRAME_STYLE_NOTIFY_PARAM | FRAME_STYLE_PARENT_LAYOUT, 10,
                                      CCharCreateName::Proc,
                                      FrameParam(static_cast<Ui::ICharCreateSceneNotify*>(&scene)));
    ASSERT_TRUE(other);
    // Two steps exist by now but black was requested once, which shows that the caret material is
    // shared between them.
    EXPECT_EQ(1u, Solids(0xFF000000u));

    FrameSetRect(id, {0.0f, 0.0f, 1024.0f, 768.0f});
    FrameShow(id, true);
    Type(id, u"Mir");
    const FrameId edit = EditOf(id);
    Build(edit);
    EXPECT_EQ(0xFF000000u, DrawnTextColour(u"Mir"));
    // The edit box's usual caret colour must be absent, since the name edit puts its own in place.
    EXPECT_EQ(0u, Solids(CTL_EDIT_BOX_CARET));

    CtlEditSetSelection(edit, 0, 3);
    Build(edit);
    EXPECT_EQ(1u, Solids(CTL_EDIT_BOX_SELECTION));
    // The hint shows while the edit is empty and without the focus.
    CtlEditSetText(edit, u"");
    FrameKillFocus(edit);
    FrameSendMsg(edit, CTL_EDIT_MSG_SET_HINT, TextEncodeId(0), 0);
    // The hint is coded text, so it has to be decoded before the frame that draws it.
    Decode();
    Build(edit);
    EXPECT_EQ(CTL_EDIT_BOX_TEXT_HINT, DrawnTextColour(u"Your name"));

    // An ordinary edit box without the step's changes, given the same text, serves as the measure
    // for the name edit's size.
    const FrameId plain = FrameCreate(parent, 0x49730, 11, CtlEditBoxProc, nullptr);
    CtlEditSetText(FrameGetChild(plain, CTL_EDIT_BOX_CHILD_EDIT), u"Mir");
    CtlEditSetText(edit, u"Mir");
    const Vec2 available = {1000.0f, 100.0f};
    const Vec2 base = FrameMeasureNativeSize(FrameGetChild(plain, CTL_EDIT_BOX_CHILD_EDIT), available);
    const Vec2 named = FrameMeasureNativeSize(edit, available);
    // With a width of zero the doubling check below would pass without proving anything.
    ASSERT_GT(base.x, 0.0f);
    EXPECT_FLOAT_NEAR(2.0f * base.x, named.x);
    EXPECT_FLOAT_NEAR(base.y, named.y);
}

TEST_F(CcNameTest, TheStoryAndTheEditStandUnderTheTopBandRightOfTheFirstThird) {
    const FrameId id = Make();
    FrameShow(id, true);
    FrameSetRect(id, {0.0f, 0.0f, 1024.0f, 768.0f});
    ui.Frame();
    const RectF story = FrameGetRect(FrameGetChild(id, 3));
    const RectF edit = FrameGetRect(FrameGetChild(id, 0));
    // The top edge is y1, so a band of 100 in a height of 768 puts the story's top at 668.
    EXPECT_NEAR(768.0f - 100.0f, story.y1, 0.01f);  // y grows upward
    // The edit's top lies at or below the story's bottom; the small allowance covers rounding.
    EXPECT_LE(edit.y1, story.y0 + 0.01f);
    EXPECT_GE(story.x0, 1024.0f / 3.0f - 0.5f);
}

TEST_F(CcNameTest, TheStoryTellsEachApplyingAnswerOrItsFallback) {
    CcTest::CBiographyContent content;
    // Question 0 has an answer, question 1 just a fallback and question 2 an answer again, so the
    // story must mix both sources in question order.
    module.answers[0] = &content.answers[2];
    module.fallbacks[1] = &content.answers[4];
    module.answers[2] = &content.answers[7];
    // Question index 0 has two questions; only the one for every race applies
    // to race 0, so its sentence comes once.
    const FrameId id = Make();
    FrameShow(id, true);
    std::u16string expected = TextEncodeId(49789);
    // The sentence ids are 2000 plus the index of the planted answer: 2, 4 and 7. Each sentence is
    // followed by text 49785, the last one included.
    for (uint32_t sentence : {2002u, 2004u, 2007u}) {
        expected = TextAppendLiteral(expected.c_str(), ContentTextToString(sentence));
        expected = TextAppendId(expected.c_str(), 49785);
    }
    TFArray<wchar> coded;
    // Compares the coded form, which needs no decoding and shows exactly which ids were joined.
    FrameSendMsg(FrameGetChild(FrameGetChild(id, 3), 0), CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
    ASSERT_TRUE(coded.Count());
    EXPECT_EQ(expected, std::u16string(coded.Ptr()));
}

// The name field and the story stand on art of their own, the story's
// grown by half about its middle and reaching 128 lower still.
TEST_F(CcNameTest, TheNameFieldAndTheStoryDrawTheirArt) {
    const FrameId id = Make();
    FrameSetRect(id, {0.0f, 0.0f, 1024.0f, 768.0f});
    FrameShow(id, true);
    const FrameId story = FrameCreate(parent, 0, 12, Ui::CharCreate::CStoryFrame::Proc, nullptr);
    FrameSetPlacement(story, {100.0f, 200.0f}, {400.0f, 100.0f});
    // Leaves the material requests of the next frame alone to be counted.
    materials.requests.clear();
    Frame();
    EXPECT_GT(materials.Count(Ui::CharCreate::CC_NAME_EDIT_ART, UI_SHADER_TEXTURED), 0u);
    EXPECT_EQ(1u, materials.Count(Ui::CharCreate::CC_STORY_ART, UI_SHADER_TEXTURED));

    // The rectangle is 400 by 100 around (300, 250). Grown by half it is 600 by 150, so x runs
    // from 0 to 600 and y from 175 to 325, and the bottom then drops by 128 to 47.
    const RectF art = Ui::CharCreate::CStoryFrame::ArtRect({100.0f, 200.0f, 500.0f, 300.0f});
    EXPECT_FLOAT_NEAR(0.0f, art.x0);
    EXPECT_FLOAT_NEAR(600.0f, art.x1);
    EXPECT_FLOAT_NEAR(325.0f, art.y1);  // y grows upward
    EXPECT_FLOAT_NEAR(175.0f - 128.0f, art.y0);
}

// A longer story asks for more room: the step places it at its new size.
class CcNameStoryTest : public CcNameTest {
protected:
    CcNameStoryTest()
        : CcNameTest({u"", u"Born where the river bends, raised among the reeds by people of the water.",
                      u"Taught to read the stars by a travelling scribe who never stayed a second winter."}) {}
};

TEST_F(CcNameStoryTest, ALongerStoryGrowsItsFrame) {
    CcTest::CBiographyContent content;
    // Points the answers at the fixture's strings 1 and 2, long enough to wrap over several lines.
    content.answers[2].m_TextMadLib = 1;
    content.answers[7].m_TextMadLib = 2;
    module.answers[0] = &content.answers[2];
    const FrameId id = Make();
    FrameSetRect(id, {0.0f, 0.0f, 1024.0f, 768.0f});
    FrameShow(id, true);
    Frame();
    // Decoding sits between two frames so that the height read below comes from a layout made with
    // the decoded text.
    Decode();
    Frame();
    const FrameId story = FrameGetChild(id, 3);
    const float before = FrameGetRect(story).y1 - FrameGetRect(story).y0;
    module.answers[2] = &content.answers[7];
    // Changing the module's answers tells the story nothing, so it is refreshed by hand.
    Ui::CharCreate::CStoryFrame::FromFrameId(story)->Refresh();
    Frame();
    Decode();
    Frame();
    const float after = FrameGetRect(story).y1 - FrameGetRect(story).y0;
    const Vec2 wanted = FrameMeasureNativeSize(FrameGetChild(story, 0), {400.0f, 0.0f});
    // Makes sure the second sentence really needs more room; otherwise equal heights would prove
    // no growth.
    EXPECT_GT(wanted.y, before + 0.5f);
    EXPECT_FLOAT_NEAR(wanted.y, after);
}

// The step stands on the creation wipe, faded in with the step.
TEST_F(CcNameTest, TheStepDrawsTheWipeBehindItself) {
    const FrameId id = Make();
    FrameSetRect(id, {0.0f, 0.0f, 1024.0f, 768.0f});
    FrameShow(id, true);
    // Cleared after the step is shown, so the wipe must be requested by the frame that draws it.
    materials.requests.clear();
    Frame();
    EXPECT_GT(CcTest::WipeRequests(materials), 0u);
}

}  // namespace
