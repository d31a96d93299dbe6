// The agent debug floater's texts, bar parts, toggling and selection
// brackets.

#include "Game/Ui/Widgets/AgentDebug/AdFloater.h"
#include "Game/Ui/Widgets/AgentDebug/AdText.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelTestSupport.h"
#include "Game/Content/ContentPool.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/AgentView/AvContext.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Gadget/GadgetStub.h"
#include "Services/Token/Token.h"
#include "Game/Param/ParamInternal.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Game/Ui/Widgets/Hud/HudTestSupport.h"
#include "Game/WorldView/WvTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The preference store's calls.
void PrefInit();
void PrefResetForTest();
void PrefSetFlag(uint32_t pref, uint32_t value);
void ParamInit();

namespace {

using namespace Ui::AgentDebug;

// Bits without a name, such as 8 and 0x100, share one closing "?". Names don't follow the order of
// the bits: 2 | 4 lists the name of 4 first. No flags give an empty text, without brackets.
TEST(AgentDebugTextTest, AnimationFlagsListTheNamedOnesAndCloseWithAQuestionMarkForOthers) {
    const struct {
        uint32_t flags;
        const char* text;
    } cases[] = {
        {0, ""},
        {1 | 64, " (NoDeath, HoldAtEnd)"},
        {1 | 8, " (NoDeath, ?)"},
        {4, " (HACK:LoopIfCompound)"},
        {2 | 4, " (HACK:LoopIfCompound, TrackMasks)"},
        {0x100, " (?)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, AdAnimationFlagsText(c.flags)) << c.flags;
}

// The attitude texts begin with a space because they are appended to a gadget's token. A value
// past the last attitude must give an empty string and not null, which EXPECT_STREQ would tell
// apart.
TEST(AgentDebugTextTest, StatusLines) {
    EXPECT_STREQ(" Attitude: Friendly", AdAttitudeText(0));
    EXPECT_STREQ(" Attitude: Neutral", AdAttitudeText(3));
    EXPECT_STREQ("", AdAttitudeText(4));
    // Collapsed, the hate value of 5 is left out and there is no closing line break; 12.34 is
    // rounded to one decimal.
    EXPECT_EQ("Distance: 12.3", AdAiStatusText(12.34f, 5, false));
    // 0x80000000 is the lowest signed 32-bit value and stands for no hate at all, so it must not
    // be printed as a number.
    EXPECT_EQ("Distance: 0.5\nHate: None\n", AdAiStatusText(0.5f, 0x80000000u, true));
    // Hate travels as unsigned but is printed signed, so the bits of -3 come out as -3 and not as
    // 4294967293.
    EXPECT_EQ("Distance: 2.0\nHate: -3\n", AdAiStatusText(2.0f, static_cast<uint32_t>(-3), true));
    EXPECT_EQ("A.S. Score: 0.125", AdSelectionScoreText(0.125f));
    // Without a token there is no line, even though attitude 1 has a text of its own.
    EXPECT_EQ("", AdGadgetInfoText(0, 1));
    // Skips the five characters of the token's text, so only the attitude is compared here and not
    // how the token is spelt.
    EXPECT_EQ(" Attitude: Hostile", AdGadgetInfoText(TokenFromString(u"Lever"), 1).substr(5));
}

// The arguments are the maximum, the current, shown and target values, and the least trail width.
// The parts and that width are fractions of the whole bar, and the parts add up to 1.
TEST(AgentDebugTextTest, HealthBarTrailsShowHealthLostAndGained) {
    // 60 of 100 left, the shown value still at 80: a lost trail of 0.2.
    AdHealthParts p = AdHealthBarParts(100.0f, 60.0f, 80.0f, 60.0f, 0.0f);
    EXPECT_TRUE(p.lost);
    EXPECT_NEAR(0.6f, p.current, 1e-6f);
    EXPECT_NEAR(0.2f, p.trail, 1e-6f);
    EXPECT_NEAR(0.2f, p.missing, 1e-6f);
    // Healing from 40 to 60: the gained part comes out of the current part.
    p = AdHealthBarParts(100.0f, 60.0f, 40.0f, 60.0f, 0.0f);
    EXPECT_FALSE(p.lost);
    // The current 0.6 is split into 0.4 held before and 0.2 gained, so the missing part stays at 1
    // - 0.6 = 0.4.
    EXPECT_NEAR(0.4f, p.current, 1e-6f);
    EXPECT_NEAR(0.2f, p.trail, 1e-6f);
    EXPECT_NEAR(0.4f, p.missing, 1e-6f);
    // A trail narrower than a pixel is not drawn.
    p = AdHealthBarParts(100.0f, 60.0f, 60.2f, 60.0f, 0.01f);
    // The gap is (60.2 - 60) / 100 = 0.002, below the least width of 0.01.
    EXPECT_NEAR(0.0f, p.trail, 1e-6f);
    EXPECT_NEAR(1.0f, p.current + p.missing, 1e-5f);
    // Without a maximum the bar is all missing.
    p = AdHealthBarParts(0.0f, 5.0f, 5.0f, 5.0f, 0.0f);
    // A maximum of 0 must not be divided by; the current value of 5 is ignored.
    EXPECT_NEAR(1.0f, p.missing, 1e-6f);
}

// Trails never reach past the bar: a lost one ends at the bar's end, a
// gained one at the start; a trail of exactly the least width is drawn.
TEST(AgentDebugTextTest, HealthBarTrailsStayInsideTheBar) {
    // In the first row the trail would be (150 - 10) / 100 = 1.4 and is cut to the 0.9 left beside
    // the current part. In the second, a shown value of 0 turns the whole 0.3 into trail, and the
    // target of 80 doesn't lengthen it. In the third the trail counts from -5, so it is 0.25 while
    // the current part stops at 0.
    const struct {
        float max, current, displayed, target, minTrail;
        // Filled in the order current, trail, missing, lost. The direction is kept when the trail
        // is too narrow to draw: 60.5 over 60 gives no trail but is still lost. In the last row a
        // maximum below 1 divides as usual, 0.25 / 0.5 = 0.5.
        AdHealthParts want;
    } cases[] = {
        {100.0f, 10.0f, 150.0f, 10.0f, 0.0f, {0.1f, 0.9f, 0.0f, true}},
        {100.0f, 30.0f, 0.0f, 80.0f, 0.0f, {0.0f, 0.3f, 0.7f, false}},
        {100.0f, -5.0f, 20.0f, -5.0f, 0.0f, {0.0f, 0.25f, 0.75f, true}},
        {100.0f, 60.0f, 85.0f, 60.0f, 0.25f, {0.6f, 0.25f, 0.15f, true}},
        {100.0f, 60.0f, 59.0f, 60.0f, 0.02f, {0.6f, 0.0f, 0.4f, false}},
        {100.0f, 60.0f, 60.5f, 60.0f, 0.01f, {0.6f, 0.0f, 0.4f, true}},
        {-5.0f, 5.0f, 5.0f, 5.0f, 0.0f, {0.0f, 0.0f, 1.0f, false}},
        {0.5f, 0.25f, 0.25f, 0.25f, 0.0f, {0.5f, 0.0f, 0.5f, false}},
    };
    for (const auto& c : cases) {
        const AdHealthParts p = AdHealthBarParts(c.max, c.current, c.displayed, c.target, c.minTrail);
        // Names the row in a failure by its current and shown values, which no two rows share as a
        // pair.
        const std::string at = std::to_string(c.current) + " shown " + std::to_string(c.displayed);
        EXPECT_EQ(c.want.lost, p.lost) << at;
        EXPECT_NEAR(c.want.current, p.current, 1e-5f) << at;
        EXPECT_NEAR(c.want.trail, p.trail, 1e-5f) << at;
        EXPECT_NEAR(c.want.missing, p.missing, 1e-5f) << at;
    }
}

// A model with a walk of one second and a run of two.
class CAnimatedModel {
public:
    // Writes the model into memory and then loads it by name. The tokens and the assets are
    // declared further down but are ready here, as default member initialisers run before the
    // constructor's body.
    CAnimatedModel() {
        ModelTest::CQuadMesh quad;
        NModel::CModelFileWriter writer;
        const float zero[3] = {0, 0, 0};
        writer.AddMesh(quad.mesh, zero, zero);
        writer.SetSkeleton("animated", "skeleton", ModelTest::TwoBones());
        writer.AddAnimation(walk, {"anim", 1.0f, 1.0f / 30, 0, nullptr});
        writer.AddAnimation(run, {"anim", 2.0f, 1.0f / 30, 0, nullptr});
        writer.AddAnimation(jump, {"anim", 1.0f, 1.0f / 30, 0, nullptr});
        TFArray<uint8_t> out;
        writer.Write(&out);
        // The file must be in the assets before ModelCreate, which is told to load at once.
        assets.Put(u"walker.mdl", ModelTest::Bytes(out));
        model = ModelCreate(u"walker.mdl", NModel::MODEL_LOAD_NOW, 0, nullptr, NModel::MODEL_MEM_CATEGORY, 2);
    }
    // Restarts the whole model system after letting the model go, so the next test begins afresh.
    // Two of these must not live at the same time, since the end of one shuts the system down
    // under the other.
    ~CAnimatedModel() {
        model->Release();
        ModelShutdown();
        ModelInit();
    }
    // Plays on one layer and returns the control. The default replace takes the place of what the
    // layer plays; 0 lets several plays share it, each with its own weight.
    NModel::IAnimationControl* Play(uint32_t layer, uint64_t token, uint32_t flags, float easeIn,
                                    uint32_t replace = 1) {
        NModel::CModelAnimRequest request;
        // The request takes the 64-bit token as its low and high halves, in that order.
        request.Set(static_cast<uint32_t>(token), static_cast<uint32_t>(token >> 32));
        request.replace = replace;
        request.flags = flags;
        request.easeIn = easeIn;
        // Starts as null so that a play that fails can be told from one that worked; callers
        // assert on it before use.
        NModel::IAnimationControl* control = nullptr;
        model->PlayAnimationGetControl(layer, &request, &control);
        return control;
    }

    const uint64_t walk = TokenFromStringA("walk");
    const uint64_t run = TokenFromStringA("run");
    const uint64_t jump = TokenFromStringA("jump");
    ModelTest::CMemoryAssets assets;
    NModel::CModel* model = nullptr;
};

// Splits at line breaks. A closing break adds no empty line, but an empty line in the middle is
// kept: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

TEST(AgentDebugAnimationTextTest, EveryLayerListsItsControlsWithFlagsEasingTimesAndWeights) {
    CAnimatedModel m;
    EXPECT_EQ("(Not animating)", AdAnimationBaseName(m.model));
    EXPECT_EQ("(Not animating)", AdAnimationBaseName(nullptr));
    EXPECT_EQ("", AdAnimationLayersText(nullptr));

    // The base layer holds a walk at its end; layer 3 eases a run in at half
    // speed; layer 5 has a weight and nothing playing.
    NModel::IAnimationControl* walk = m.Play(0, m.walk, NModel::REQUEST_FLAG_HOLD, 0.0f);
    ASSERT_TRUE(walk);
    NModel::IAnimationControl* run = m.Play(3, m.run, 0, 1.0f);
    ASSERT_TRUE(run);
    run->SetSpeed(0.5f);
    m.model->SetLayerWeight(3, 0.75f);
    m.model->SetLayerWeight(5, 0.5f);
    // Moves the models on by half a second, so the walk of one second stands at 0.50 and the
    // slowed run at 0.25.
    ModelUpdate(true, 0.5f, 1.0f);

    const std::vector<std::string> lines = Lines(AdAnimationLayersText(m.model));
    // Three layers with two lines each. Layers 1, 2 and 4 have neither a play nor a weight set
    // here and aren't listed.
    ASSERT_EQ(6u, lines.size()) << AdAnimationLayersText(m.model);
    EXPECT_EQ("Layer (base) (W: 1.00):", lines[0]);
    // The id comes from the control, so the test doesn't rely on how ids are given out. The two
    // spaces after the name are the separator and the space that the flags text itself begins
    // with.
    EXPECT_EQ("  #" + std::to_string(walk->GetId()) + " walk  (HoldAtEnd)(T: 0.50/1.00 1.00x) (W: 1.00, 1.00)",
              lines[1]);
    // The layer's 0.75 stands in this heading only; the control's line below has weights of its
    // own. That line is compared up to "0." of its last weight, which leaves the exact eased value
    // open.
    EXPECT_EQ("Layer 3 (W: 0.75):", lines[2]);
    // Half a second into a one-second ease at half speed: 0.25 into the run.
    EXPECT_EQ(0u, lines[3].find("  #" + std::to_string(run->GetId()) + " run Easing (T: 0.25/2.00 0.50x) (W: 1.00, 0."))
        << lines[3];
    EXPECT_EQ("Layer 5 (W: 0.50):", lines[4]);
    EXPECT_EQ("  (no controls)", lines[5]);

    EXPECT_EQ("walk", AdAnimationBaseName(m.model));
    // 0.5 of 1 second, as a whole percentage.
    EXPECT_EQ(50u, AdAnimationCompletion(m.model));
}

TEST(AgentDebugAnimationTextTest, TheBaseAnimationIsTheHeaviestPlayOfTheBaseLayer) {
    {
        // Kept in a block of its own so that this model is gone, and the model system restarted,
        // before the second one below is made.
        CAnimatedModel m;
        EXPECT_EQ(0u, AdAnimationCompletion(nullptr));
        EXPECT_EQ(0u, AdAnimationCompletion(m.model)) << "nothing playing";
        // The heaviest play is neither the first nor the last one started, so choosing by order
        // would give the wrong name.
        const struct {
            uint64_t token;
            float weight;
        } plays[] = {{m.run, 0.25f}, {m.walk, 1.0f}, {m.jump, 0.5f}};
        for (const auto& play : plays) {
            // SetWeight is called on the concrete control, hence the cast. Replace is 0, or each
            // play would push out the one before it.
            auto* control = static_cast<NModel::CModelAnimControl*>(m.Play(0, play.token, 0, 0.0f, 0));
            ASSERT_TRUE(control);
            control->SetWeight(play.weight);
        }
        // A play on another layer, which must have no say in the base animation however much it
        // weighs.
        m.Play(2, m.run, 0, 0.0f)->SetSpeed(1.0f);
        ModelUpdate(true, 0.25f, 1.0f);
        EXPECT_EQ("walk", AdAnimationBaseName(m.model)) << AdAnimationLayersText(m.model);
        // The run would stand at 0.25 / 2, about 12. The jump lasts a second like the walk and
        // would give 25 too, so it takes the name check above to tell those two apart.
        EXPECT_EQ(25u, AdAnimationCompletion(m.model)) << "a quarter into the walk";
    }

    // A base play that weighs nothing yet still names the animation.
    CAnimatedModel still;
    // The weight of 0 must not rule the play out: a search that accepts only weights above 0 would
    // report nothing playing.
    static_cast<NModel::CModelAnimControl*>(still.Play(0, still.jump, 0, 0.0f))->SetWeight(0.0f);
    EXPECT_EQ("jump", AdAnimationBaseName(still.model));
}

// The status is filled in by hand, so this checks the wording alone and needs no model or
// character.
TEST(AgentDebugAnimationTextTest, CollapsedShowsTheBaseNameAndExpandedTheBlockWithTheSkillWhileOneRuns) {
    AdAnimationStatus status;
    status.model = "walker.mdl";
    status.agentId = 7;
    status.charState = 3;
    status.completion = 40;
    // The four speeds are run, desired, current in the plane and current along z, in the order of
    // the text's legend. The last one may be negative.
    status.speeds[0] = 288.0f;
    status.speeds[1] = 144.5f;
    status.speeds[2] = 100.0f;
    status.speeds[3] = -2.25f;
    status.position = {1.0f, 2.5f, -3.0f};
    status.facing = {0.0f, 1.0f, 0.0f};
    const std::string layers = "Layer (base) (W: 1.00):\n  (no controls)\n";
    // Collapsed, the status and the layers are passed in all the same but don't reach the text.
    EXPECT_EQ("walk", AdAnimationStatusText("walk", status, layers, false));
    const std::string block = "Model: walker.mdl\n"
                              "AgentId: 7  AgentCharState: 3  Completion: 40\n"
                              "288.00 / 144.50 / 100.00 / -2.25 in/s (run/desired/currXY/currZ)\n"
                              "Pos: (1.00, 2.50, -3.00) Face: (0.00, 1.00, 0.00)\n"
                              "AimIK: Off\n";
    // No skill is named yet, so the block runs straight into the layers without a skill line.
    EXPECT_EQ(block + layers, AdAnimationStatusText("walk", status, layers, true));
    status.skillNamespace = "Skills";
    status.skillName = "Fireball";
    status.skillStep = 2;
    status.aimIk = true;
    std::string withSkill = block;
    // Swaps the only "Off" in the block, three characters, for "On", so that the rest of the
    // expected text stays shared with the case above.
    withSkill.replace(withSkill.find("Off"), 3, "On");
    EXPECT_EQ(withSkill + "Skill: Skills/Fireball (Step 2)\n" + layers,
              AdAnimationStatusText("walk", status, layers, true));
    // Step 0 is a real step and must not be taken for the absence of a skill.
    status.skillStep = 0;
    EXPECT_NE(std::string::npos, AdAnimationStatusText("", status, "", true).find("(Step 0)\n"));
}

// Stands in the selection context for as long as it lives. Tests set the pointers directly and
// nobody is notified, so they must call a widget's handler themselves after a change.
class CSelection final : public AgentSelection::IAgentSelection {
public:
    CSelection() { AgentSelectionContextSet(this); }
    ~CSelection() override { AgentSelectionContextSet(nullptr); }
    Agent::IAgent* GetTargetSelection() override { return target; }
    Agent::IAgent* GetHoverSelection() override { return hover; }
    Agent::IAgent* GetLockedSelection() override { return locked; }
    float GetAutoSelectionScore(Agent::IAgent*) override { return 0.5f; }
    Agent::IAgent* target = nullptr;
    Agent::IAgent* hover = nullptr;
    Agent::IAgent* locked = nullptr;
};

class AgentDebugFloaterTest : public ::testing::Test {
protected:
    // The parameters are reset and set up before the preferences. The members already exist here,
    // so m_line can be handed over, and it lives on until the destructor has replaced it with
    // null.
    AgentDebugFloaterTest() {
        ParamResetForTest(m_line.data(), 0, nullptr);
        ParamInit();
        PrefResetForTest();
        PrefInit();
    }
    ~AgentDebugFloaterTest() override {
        // The floater goes first, while the harness, the selection and the agent it uses still
        // exist, since members are destroyed only after this body.
        if (floater)
            FrameDestroy(floater);
        PrefResetForTest();
        ParamResetForTest(nullptr, 0, nullptr);
    }

    std::u16string m_line = u"vl";
    // Declared ahead of the selection and the controlled character, so it is destroyed after them.
    FrTest::CHarness ui{800, 600};
    // 0 means there is none. A test that destroys the floater itself must set this back to 0, or
    // the destructor would destroy it again.
    FrameId floater = 0;
    McTest::CRecordingMaterialCache materials;
    CSelection selection;
    HudWidgetTest::CControlled controlled;
};

TEST_F(AgentDebugFloaterTest, ACollapsedFloaterIsItsButtonAndTheButtonOpensIt) {
    controlled.Control();
    // Must be set before the floater is created, as that is when the preference is read.
    PrefSetFlag(PREF_FLAG_AGENT_DEBUG_FLOATERS_DEFAULT_TO_OPEN, 0);
    floater = FrameCreate(0, 0, 4, &CAgentDebugFloater::Proc, nullptr);
    FrameSendMsg(floater, AD_MSG_SET_AGENT, &controlled.agent, nullptr);
    CAgentDebugFloater* object = CAgentDebugFloater::FromFrameId(floater);
    ASSERT_NE(nullptr, object);
    ASSERT_FALSE(object->IsExpanded());
    const Vec2 collapsed = FrameMeasureNativeSize(floater, {0.0f, 0.0f});
    EXPECT_NEAR(18.0f, collapsed.x, 1e-5f);
    EXPECT_NEAR(18.0f, collapsed.y, 1e-5f);
    // The floater already has its agent here, so the name is hidden because of the collapsed state
    // alone.
    EXPECT_FALSE(FrameIsShown(FrameGetChild(floater, AD_CHILD_NAME)));
    // The scene anchors the floater at its button's centre, from the top.
    Vec2 anchor = {};
    // The floater answers by writing through the first parameter; 9 is half of the 18 wide button.
    FrameSendMsg(floater, AD_MSG_GET_ANCHOR, &anchor, nullptr);
    EXPECT_FLOAT_NEAR(9.0f, anchor.x);
    EXPECT_FLOAT_NEAR(9.0f, anchor.y);

    // Clicks the button itself, so the floater has to learn of it as the parent, as it would from
    // a real click.
    FrameSendMsg(FrameGetChild(floater, AD_CHILD_BUTTON), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_TRUE(object->IsExpanded());
    const float openHeight = FrameMeasureNativeSize(floater, {0.0f, 0.0f}).y;
    EXPECT_GT(openHeight, 18.0f);
    FrameSendMsg(floater, AD_MSG_GET_ANCHOR, &anchor, nullptr);
    EXPECT_FLOAT_NEAR(9.0f, anchor.x);
    // The anchor is measured from the bottom while the button stays at the top, so it moves up as
    // the floater grows. The same rule gives 18 - 9 = 9 when collapsed.
    EXPECT_FLOAT_NEAR(openHeight - 9.0f, anchor.y);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(floater, AD_CHILD_NAME)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(floater, AD_CHILD_CHAR_HEALTH)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(floater, AD_CHILD_AI)));
    Agent::IAgent* agent = nullptr;
    FrameSendMsg(floater, AD_MSG_GET_AGENT, &agent, nullptr);
    EXPECT_EQ(&controlled.agent, agent);
    // Runs a whole frame with the rows open, so that their layout and drawing are exercised too.
    ui.Frame();

    // Floaters open at creation while the preference says so.
    PrefSetFlag(PREF_FLAG_AGENT_DEBUG_FLOATERS_DEFAULT_TO_OPEN, 1);
    // Never gets an agent, which shows that the open state is settled by creation alone. The
    // fixture doesn't know this frame, so the test destroys it.
    const FrameId open = FrameCreate(0, 0, 5, &CAgentDebugFloater::Proc, nullptr);
    EXPECT_TRUE(CAgentDebugFloater::FromFrameId(open)->IsExpanded());
    FrameDestroy(open);
}

TEST_F(AgentDebugFloaterTest, BracketsTellTheLockedTheCurrentAndTheHoveredSelection) {
    const FrameId status = FrameCreate(0, 0x30, 5, &CSelectionStatusFrame::Proc, nullptr);
    FrameSendMsg(status, AD_MSG_SET_INPUT, &controlled.agent, nullptr);
    CSelectionStatusFrame* object = CSelectionStatusFrame::FromFrameId(status);
    // The colours are those of the last draw, so a frame must run before each check.
    ui.Frame();
    EXPECT_EQ(0u, object->GetOuterColor());
    selection.target = &controlled.agent;
    // The fake selection doesn't notify, so the test calls the handler. Null says that nothing was
    // selected before.
    object->OnTargetSelectionChanged(nullptr);
    ui.Frame();
    EXPECT_EQ(0xF0E0E020u, object->GetOuterColor());
    // The target stays set, so the next check also shows that locked wins over target for the
    // outer bracket, while hovering gets the inner one.
    selection.locked = &controlled.agent;
    selection.hover = &controlled.agent;
    object->OnLockedSelectionChanged(nullptr);
    ui.Frame();
    EXPECT_EQ(0xF0E05050u, object->GetOuterColor());
    EXPECT_EQ(0xF0E0E0E0u, object->GetInnerColor());
    // Not the fixture's floater, so it is destroyed here, while the selection context it listens
    // to is still set.
    FrameDestroy(status);
}

// A gadget whose health and flags a test sets; it tells its listener.
class CGadget final : public GadgetTest::CGadgetStub {
public:
    class CHealth final : public GadgetClient::IHealth {
    public:
        float GetValueCurr() const override { return current; }
        // With a current value of 40 the bar would be 40% full.
        float GetValueMax() const override { return 100.0f; }
        float GetValueRate() const override { return 0.0f; }
        GadgetClient::IGadget* GetGadget() const override { return nullptr; }
        // Listeners on the health are dropped, so in these tests news of a change comes only
        // through the gadget's own listeners.
        void AddNotify(GadgetClient::IHealthNotify*) override {}
        void RemoveNotify(GadgetClient::IHealthNotify*) override {}
        float current = 40.0f;
    };
    // The getter is const but has to return a pointer that isn't. Casting is allowed because the
    // gadgets made here are not const objects.
    GadgetClient::IHealth* GetHealth() const override { return const_cast<CHealth*>(&health); }
    uint64_t GetCreationToken() const override { return TokenFromString(u"Lever"); }
    uint32_t GetAttitude() const override { return 1; }
    bool IsCombatant() const override { return combatant; }
    bool IsHealthShown() override { return healthShown; }
    void AddNotify(GadgetClient::IGadgetNotify* n) override { listeners.push_back(n); }
    void RemoveNotify(GadgetClient::IGadgetNotify* n) override {
        // Removes every entry for the listener, so one that had been added twice is gone after a
        // single call.
        listeners.erase(std::remove(listeners.begin(), listeners.end(), n), listeners.end());
    }
    void FlagsChanged() {
        // Works on a copy, as a listener may join or leave during the call, which would invalidate
        // an iteration over the list itself.
        const std::vector<GadgetClient::IGadgetNotify*> copy = listeners;
        for (GadgetClient::IGadgetNotify* listener : copy)
            listener->OnGadgetFlagsChanged(this);
    }
    CHealth health;
    bool combatant = false;
    bool healthShown = true;
    std::vector<GadgetClient::IGadgetNotify*> listeners;
};

TEST_F(AgentDebugFloaterTest, AGadgetShowsItsLineAndItsHealthOnlyWhileACombatant) {
    PrefSetFlag(PREF_FLAG_AGENT_DEBUG_FLOATERS_DEFAULT_TO_OPEN, 1);
    CGadget gadget;
    GadgetTest::CContextStub gadgets;
    // The gadget is filed under 30, the id given to the agent below; that is how the widgets get
    // from the agent to its gadget.
    gadgets.Set(30, &gadget);
    // Set before the floater gets its agent, because the rows look up the gadget when they are
    // given their input.
    GadgetClientContextSet(&gadgets);
    CharTest::CFakeAgent agent(30, 0);
    agent.agentType = AGENT_TYPE_GADGET;
    floater = FrameCreate(0, 0, 4, &CAgentDebugFloater::Proc, nullptr);
    FrameSendMsg(floater, AD_MSG_SET_AGENT, &agent, nullptr);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(floater, AD_CHILD_CHAR_HEALTH)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(floater, AD_CHILD_GADGET_INFO)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(floater, AD_CHILD_GADGET_HEALTH))) << "not a combatant";
    // Without a listener FlagsChanged would do nothing and the checks after it would mean nothing.
    ASSERT_FALSE(gadget.listeners.empty());

    // Becoming a combatant: the gadget's notification shows the bar.
    gadget.combatant = true;
    // The news passes from the gadget to the health row and from there to the floater, which then
    // shows the row.
    gadget.FlagsChanged();
    EXPECT_TRUE(FrameIsShown(FrameGetChild(floater, AD_CHILD_GADGET_HEALTH)));
    // At least and not exactly, since the info line or the name may be wider than the bar.
    EXPECT_GE(FrameMeasureNativeSize(floater, {0.0f, 0.0f}).x, 18.0f + 100.0f) << "the bar is 100 wide";
    // A combatant that hides its health shows no bar either.
    gadget.healthShown = false;
    gadget.FlagsChanged();
    EXPECT_FALSE(FrameIsShown(FrameGetChild(floater, AD_CHILD_GADGET_HEALTH)));
    EXPECT_TRUE(FrameIsShown(FrameGetChild(floater, AD_CHILD_GADGET_INFO)));
    ui.Frame();
    // Destroyed early so that the listener list can be checked while the gadget still exists; the
    // 0 keeps the fixture from destroying it again.
    FrameDestroy(floater);
    floater = 0;
    EXPECT_TRUE(gadget.listeners.empty()) << "the rows leave the gadget with the floater";
    // The stub lives on this test's stack, so the context must not keep pointing to it.
    GadgetClientContextSet(nullptr);
}

// A character view of the controlled character that shows a model.
class CView final : public WvTest::CFakeAgent {
public:
    // Returns whatever the test has put in, so the model can be taken away from a view that a row
    // already has.
    NModel::IModel* GetModel() override { return model; }
    CharClient::ICharacter* GetCharacter() override { return character; }
    Agent::IAgent* GetCharAgent() override { return agent; }
    NModel::IModel* model = nullptr;
    CharClient::ICharacter* character = nullptr;
    Agent::IAgent* agent = nullptr;
};

TEST_F(AgentDebugFloaterTest, TheAnimationStatusFollowsTheModelAndTheCharactersSkillSteps) {
    // Comes first, since the view below copies controlled.character as it stands at that moment.
    controlled.Control();
    CAnimatedModel m;
    CView view;
    view.model = m.model;
    view.character = controlled.character;
    view.agent = &controlled.agent;
    const FrameId status = FrameCreate(0, 0x30, 6, &CCharAnimationStatusFrame::Proc, nullptr);
    CCharAnimationStatusFrame* object = CCharAnimationStatusFrame::FromFrameId(status);
    // The conversion matters: the row reads the untyped parameter as an IAvCharacter*, whose
    // address may differ from that of the view.
    FrameSendMsg(status, AD_MSG_SET_INPUT, static_cast<IAvCharacter*>(&view), nullptr);
    // No frame has run yet, so setting the input must itself build the text.
    EXPECT_EQ("(Not animating)", object->GetText());
    m.Play(0, m.walk, 0, 0.0f);
    ui.Frame();
    EXPECT_EQ("walk", object->GetText()) << "rebuilt every frame";

    // Child 0 of the row is its own button, apart from the floater's. The expanded text is checked
    // straight after the click, without a frame in between.
    FrameSendMsg(FrameGetChild(status, 0), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ(0u, object->GetText().find("Model: walker.mdl\nAgentId: 3  ")) << object->GetText();
    EXPECT_NE(std::string::npos, object->GetText().find("Layer (base) (W: 1.00):\n  #"));
    EXPECT_EQ(std::string::npos, object->GetText().find("Skill:"));

    // A skill step shows until the skill ends or is interrupted.
    Content::IContentDef skill = {};
    // Only the namespace and the name, the second and third fields, appear in the skill line.
    skill.m_name = {u"Skills.Fireball", u"Skills", u"Fireball", 0};
    using CharClient::ICharacterNotify;
    CharClient::CCharacter* character = controlled.character;
    const Content::IContentDef* def = &skill;
    // End and cancel take different arguments, so each call is wrapped in a lambda. As these
    // capture nothing, they convert to the plain function pointer.
    const struct {
        const char* name;
        void (*end)(CharClient::CCharacter*, const Content::IContentDef*);
    } ends[] = {
        {"end", [](CharClient::CCharacter* c, const Content::IContentDef* s) {
             c->Notify(&ICharacterNotify::OnSkillEnd, nullptr, s, 0u, nullptr);
         }},
        {"cancel", [](CharClient::CCharacter* c, const Content::IContentDef* s) {
             c->Notify(&ICharacterNotify::OnSkillCancel, nullptr, s);
         }},
    };
    for (const auto& end : ends) {
        // Slot 1 and step 2 differ on purpose of the check: the text must show the step and not
        // the slot.
        character->Notify(&ICharacterNotify::OnSkillAnimationBegin, nullptr, def, 1u, 2u, nullptr);
        ui.Frame();
        EXPECT_NE(std::string::npos, object->GetText().find("AimIK: Off\nSkill: Skills/Fireball (Step 2)\nLayer"))
            << end.name;
        end.end(character, def);
        // The notification only changes what the row remembers; the text follows with the next
        // frame.
        ui.Frame();
        EXPECT_EQ(std::string::npos, object->GetText().find("Skill:")) << end.name;
    }

    FrameSendMsg(FrameGetChild(status, 0), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_EQ("walk", object->GetText());
    // Without a view the row stops following and forgets the skill; gone,
    // it leaves the character.
    character->Notify(&ICharacterNotify::OnSkillAnimationBegin, nullptr, def, 1u, 2u, nullptr);
    // Drops the view while a skill step is still running, with no end or cancel to clear it.
    FrameSendMsg(status, AD_MSG_SET_INPUT, nullptr, nullptr);
    // If the row still read the view, the next frame would turn its text into "(Not animating)";
    // it has to keep the last one instead.
    view.model = nullptr;
    ui.Frame();
    EXPECT_EQ("walk", object->GetText());
    FrameSendMsg(status, AD_MSG_SET_INPUT, static_cast<IAvCharacter*>(&view), nullptr);
    EXPECT_EQ("(Not animating)", object->GetText());
    FrameSendMsg(FrameGetChild(status, 0), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    // The skill begun before the view was dropped must not come back when the same view returns.
    EXPECT_EQ(std::string::npos, object->GetText().find("Skill:")) << object->GetText();
    FrameDestroy(status);
    // There is nothing to compare here: a destroyed row that was still on the character's list
    // would be called by this notification.
    character->Notify(&ICharacterNotify::OnSkillAnimationBegin, nullptr, def, 1u, 2u, nullptr);
}

TEST_F(AgentDebugFloaterTest, AnOpenCharacterFloaterStacksHealthAnimationAiAndScoreUnderTheName) {
    // The character's view is made as the character is finalised.
    AgentView::CContext* views = AgentView::AvContextGet();
    views->Connect();
    controlled.Control();
    // The animation row takes its input from this view, so without it the later checks on that row
    // would have no basis.
    ASSERT_NE(nullptr, AvGetFromAgent(&controlled.agent));
    PrefSetFlag(PREF_FLAG_AGENT_DEBUG_FLOATERS_DEFAULT_TO_OPEN, 1);
    floater = FrameCreate(0, 0, 4, &CAgentDebugFloater::Proc, nullptr);
    FrameSendMsg(floater, AD_MSG_SET_AGENT, &controlled.agent, nullptr);
    EXPECT_EQ(5, FrameGetZOrder(FrameGetChild(floater, AD_CHILD_ANIMATION)));
    for (int32_t code : {AD_CHILD_ANIMATION, AD_CHILD_AI, AD_CHILD_CHAR_HEALTH, AD_CHILD_NAME, AD_CHILD_SCORE})
        EXPECT_TRUE(FrameIsShown(FrameGetChild(floater, code))) << code;
    EXPECT_FALSE(FrameIsShown(FrameGetChild(floater, AD_CHILD_GADGET_INFO)));
    // The animation row has the character's view: it shows its (absent) model.
    const FrameId animation = FrameGetChild(floater, AD_CHILD_ANIMATION);
    EXPECT_EQ("(Not animating)", CCharAnimationStatusFrame::FromFrameId(animation)->GetText());

    const Vec2 size = FrameMeasureNativeSize(floater, {0.0f, 0.0f});
    float sum = 0.0f, widest = 0.0f;
    // The selection brackets aren't in the list and the sizes still add up, so they take no room
    // of their own.
    for (int32_t code : {AD_CHILD_NAME, AD_CHILD_CHAR_HEALTH, AD_CHILD_ANIMATION, AD_CHILD_AI, AD_CHILD_SCORE}) {
        const Vec2 child = FrameMeasureNativeSize(FrameGetChild(floater, code), {0.0f, 0.0f});
        sum += child.y;
        widest = std::max(widest, child.x);
    }
    // Rows are stacked, so heights add up and only the widest counts for the width. The 18 is the
    // button, which sets the least height and a column to the left of the rows.
    EXPECT_NEAR(std::max(18.0f, sum), size.y, 1e-3f);
    EXPECT_NEAR(18.0f + widest, size.x, 1e-3f);

    // From the top down: name, health, animation, AI, score.
    FrameSetPlacement(floater, {0.0f, 0.0f}, size);
    // The rows get their places in a frame's layout, so one must run after the new placement
    // before the rectangles are read.
    ui.Frame();
    const RectF frame = FrameGetRect(floater);
    // y grows upwards: y1 is the top edge and y0 the bottom, so each row's y0 must be the next
    // row's y1, with no gap between them.
    float top = frame.y1;
    for (int32_t code : {AD_CHILD_NAME, AD_CHILD_CHAR_HEALTH, AD_CHILD_ANIMATION, AD_CHILD_AI, AD_CHILD_SCORE}) {
        const RectF r = FrameGetRect(FrameGetChild(floater, code));
        EXPECT_NEAR(top, r.y1, 1e-3f) << code;
        EXPECT_NEAR(frame.x0 + 18.0f, r.x0, 1e-3f) << code;
        top = r.y0;
    }

    // Collapsed, the animation row goes with the others.
    FrameSendMsg(FrameGetChild(floater, AD_CHILD_BUTTON), CTL_BTN_MSG_CLICK, nullptr, nullptr);
    EXPECT_FALSE(FrameIsShown(FrameGetChild(floater, AD_CHILD_ANIMATION)));
    // The floater goes before the views are disconnected, since its animation row holds on to one
    // of them.
    FrameDestroy(floater);
    floater = 0;
    views->Disconnect();
}

}  // namespace
