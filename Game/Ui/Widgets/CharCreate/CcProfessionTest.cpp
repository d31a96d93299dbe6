/*
 * Drives a real CCharCreateProfession step against a fake creation module and recording stages,
 * then checks what the clicks leave behind. A click enters at an icon frame, and its effects are
 * read from four places: the module's profession, the calls recorded by the scene, the events on
 * each profession's stage and the material requests. The module has to be set before the step is
 * created, and it stays set until the fixture has been torn down.
 */
#include "Game/Ui/Widgets/CharCreate/CcProfession.h"

#include "Engine/Cinema/CinTestSupport.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Game/Ui/Widgets/CharCreate/CcTestSupport.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCreateContext.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using CinTest::CRecordingScene;
using CinTest::Tokens;
using Ui::CharCreate::CCharCreateProfession;
using Ui::CharCreate::CProfSelectionFrame;

class CFakeModule final : public CharCreate::IContext {
public:
    uint32_t GetProfession() override { return profession; }
    uint32_t GetRace() override { return 2; }
    uint32_t GetSex() override { return 1; }
    void SetProfession(uint32_t value) override { profession = value; }
    // Profession 5 is the one refused value; the availability test relies on it, so other tests
    // click 3.
    bool IsProfessionAvailable(uint32_t value) override { return value != 5; }

    uint32_t profession = 1;
};

// One recording stage per profession, as the scene keeps them.
class CFakeScene final : public CcTest::CRecordingSceneNotify {
public:
    explicit CFakeScene(CFakeModule& module) : module(module) {}
    // Ignores the step code and follows the module, so the answer changes as soon as the module's
    // profession does. The step must therefore fetch the old stage before it writes the new
    // profession, or "End" would land on the wrong one.
    Cinema::IScene* GetStage(int32_t) override { return Stage(module.profession); }

    // Creates the stage on first request and keeps it. The map holds pointers, so a stage fetched
    // earlier stays valid while others are added.
    CRecordingScene* Stage(uint32_t profession) {
        auto& slot = stages[profession];
        if (!slot)
            slot = std::make_unique<CRecordingScene>(u"", nullptr);
        return slot.get();
    }

    CFakeModule& module;
    std::map<uint32_t, std::unique_ptr<CRecordingScene>> stages;
};

class CcProfessionTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        CharCreateContextSet(&module);
        // Child code 2 is the number that later comes back in scene.nexts. The cast matters: the
        // step casts its notify pointer back to ICharCreateSceneNotify, so exactly that base must
        // go in.
        step = FrameCreate(parent, FRAME_STYLE_NOTIFY_PARAM | FRAME_STYLE_PARENT_LAYOUT, 2, CCharCreateProfession::Proc,
                           FrameParam(static_cast<Ui::ICharCreateSceneNotify*>(&scene)));
    }
    void TearDown() override {
        CFixture::TearDown();
        CharCreateContextSet(nullptr);
    }
    FrameId Icon(uint32_t profession) const {
        // Child 0 of the step is the selector, whose children are coded by profession.
        return FrameGetChild(FrameGetChild(step, 0), static_cast<int32_t>(profession));
    }
    void Click(uint32_t profession, uint32_t doubleClick) {
        FrameMouseMsg msg = {0, doubleClick, 0, 0, 1, 0, 0};
        Send(Icon(profession), FRAME_MSG_MOUSE_DOWN, &msg, 0);
    }
    static std::u16string Coded(FrameId text) {
        // Reads the encoded text rather than a displayed string, so it can be compared with
        // TextEncodeId directly; no text gives an empty string.
        TFArray<wchar> coded;
        FrameSendMsg(text, CTL_TEXT_MSG_GET_CODED_TEXT, nullptr, &coded);
        return coded.Count() ? std::u16string(coded.Ptr()) : std::u16string();
    }

    McTest::CRecordingMaterialCache materials;
    CFakeModule module;
    // Holds a reference to module, so it must be declared after it.
    CFakeScene scene{module};
    FrameId step = 0;
};

TEST_F(CcProfessionTest, ANewProfessionEndsTheOldStageAndStartsItsOwn) {
    // Fetched before the click, while the module still says profession 1.
    CRecordingScene* old = scene.Stage(1);
    Click(3, 0);
    EXPECT_EQ(3u, module.profession);
    EXPECT_EQ(std::vector<uint32_t>{44}, scene.choices);
    EXPECT_EQ(Tokens({u"End"}), old->Events());
    CRecordingScene* stage = scene.Stage(3);
    EXPECT_EQ(Tokens({u"Begin", u"Next"}), stage->Events());
    EXPECT_EQ(CharCreateRaceSexToken(2, 1, true, false), stage->TokenVariable(u"RaceGenderS"));
    EXPECT_EQ(1u, stage->Count('p'));
    EXPECT_EQ(std::u16string(TextEncodeId(47922)), Coded(FrameGetChild(FrameGetChild(step, 1), 1)));
    EXPECT_TRUE(CProfSelectionFrame::FromFrameId(Icon(3))->IsSelected());
    EXPECT_TRUE(scene.nexts.empty());

    // The chosen profession again: a click does nothing, a double-click moves on.
    Click(3, 0);
    EXPECT_EQ(1u, scene.choices.size());
    EXPECT_TRUE(scene.nexts.empty());
    Click(3, 1);
    EXPECT_EQ(1u, scene.choices.size());
    EXPECT_EQ(std::vector<int32_t>{2}, scene.nexts);
    EXPECT_EQ(Tokens({u"Begin", u"Next"}), stage->Events());
}

TEST_F(CcProfessionTest, AnUnavailableProfessionCannotBeChosen) {
    EXPECT_FALSE(FrameIsEnabled(Icon(5)));
    EXPECT_TRUE(FrameIsEnabled(Icon(4)));
    Click(5, 1);
    EXPECT_EQ(1u, module.profession);
    EXPECT_TRUE(scene.choices.empty());
    EXPECT_TRUE(scene.nexts.empty());
}

TEST_F(CcProfessionTest, IconsStandInFourColumnsOfTwoInTheirOrder) {
    FrameSetRect(step, {0.0f, 0.0f, 1024.0f, 768.0f});
    Frame();
    // Icon 6 opens the first column, so its corner serves as the origin and only relative places
    // are compared.
    const RectF first = FrameGetRect(Icon(6));
    // Columns are 143 apart: 128 of icon and a gap of 15, so the fourth starts at 3 * 143 = 429.
    // The second row follows directly at -128.
    const struct {
        uint32_t profession;
        float x0, y0;
    } CASES[] = {{6, 0, 0},     {4, 0, -128},   {2, 143, 0}, {8, 143, -128},
                 {1, 286, 0},   {5, 286, -128}, {3, 429, 0}, {7, 429, -128}};  // y grows upward
    for (const auto& c : CASES) {
        RectF r = FrameGetRect(Icon(c.profession));
        r = {r.x0 - first.x0, r.y0 - first.y0, r.x1 - first.x0, r.y1 - first.y0};
        EXPECT_FLOAT_NEAR((std::vector<float>{c.x0, c.y0, c.x0 + 128.0f, c.y0 + 128.0f}),
                          (std::vector<float>{r.x0, r.y0, r.x1, r.y1}))
            << c.profession;
    }
}

// The icons stand under the screen's top band (150 units, where the step's
// title is), right of the first third, each drawn from the atlas of its
// state in the state shader.
TEST_F(CcProfessionTest, TheIconsStandUnderTheTopBandRightOfTheFirstThird) {
    Click(3, 0);
    FrameSetRect(step, {0.0f, 0.0f, 1024.0f, 768.0f});
    Frame();
    const RectF selector = FrameGetRect(FrameGetChild(step, 0));
    EXPECT_FLOAT_NEAR(768.0f - 150.0f, selector.y1);  // y grows upward
    // A third of 1024 is about 341.33; half a unit is allowed for rounding.
    EXPECT_GE(selector.x0, 1024.0f / 3.0f - 0.5f);
    EXPECT_GT(materials.Count(53700, UI_SHADER_STATE), 0u);
    EXPECT_GT(materials.Count(53701, UI_SHADER_STATE), 0u);
}

// The description stands on the creation wipe (the panel given a size: the
// test has no texts to measure).
TEST_F(CcProfessionTest, TheDescriptionDrawsTheWipeBehindItself) {
    FrameSetRect(step, {0.0f, 0.0f, 1024.0f, 768.0f});
    Frame();
    const FrameId description = FrameGetChild(step, 1);
    FrameSetRect(description, {262.0f, 0.0f, 762.0f, 100.0f});
    FrameInvalidateContent(description);
    // Drops the requests of the first frame, so the count covers just the redraw of the resized
    // panel.
    materials.requests.clear();
    Frame();
    EXPECT_GT(CcTest::WipeRequests(materials), 0u);
}

}  // namespace
