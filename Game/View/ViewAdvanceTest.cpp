#include <gtest/gtest.h>

#include "Engine/Event/Event.h"
#include "Game/Pref/Pref.h"
#include "Game/Pref/PrefContext.h"
#include "Game/View/ViewInternal.h"
#include "Game/View/ViewTestSupport.h"
#include "Services/WorldState/WorldState.h"
#include "Tests/Support/FloatNear.h"

using namespace ViewTest;

namespace {

class ViewAdvanceTest : public testing::Test {
protected:
    void SetUp() override {
        PrefContextSetTimerHooks([](uint32_t, float) {}, [](uint32_t) {});
        PrefInit();
        ViewCreate(VIEW_CONTEXT_DEFAULT);
        m_context = View::ViewGetDefaultContext();
        ASSERT_NE(m_context, nullptr);
        // Gameplay: the stress check does not run there.
        m_context->SetView(VIEW_GAMEPLAY);
        Log().clear();
    }
    void TearDown() override {
        ViewDestroy();
        EventSetFrameRate(0);
    }

    CFakeWorld m_world;
    View::CContext* m_context = nullptr;
};

TEST_F(ViewAdvanceTest, OneFrameRunsEveryModuleInOrderInsideItsZone) {
    ViewAdvanceFrame(16);
    const std::vector<std::string> expected = {
        "+ViewAdvance",
        "+ViewAdvanceStress", "-",
        "+ViewAdvanceText", "Text.Advance", "-",
        "+ViewAdvanceComposite", "Composite.Advance", "-",
        "+ViewAdvanceAlert", "Alert.Advance", "-",
        "+ViewAdvanceSequence", "Sequence.Update", "-",
        "+ViewAdvanceAudio", "Audio.Update", "Au.Update", "-",
        "+ViewAdvanceMapPortalLoader", "MapPortal.Update", "-",
        "+ViewAdvanceCinema", "Cinema.Update", "CinematicClient.Update", "-",
        "+ViewAdvanceModel", "Model.Advance", "Gr.ModelCacheAdvance", "-",
        "+ViewAdvanceEmblem", "Emblem.Update", "-",
        "+ViewAdvanceDebug", "DebugInfo.Advance", "-",
        "+ViewAdvanceHints", "Hint.Advance", "-",
        "+ViewAdvancePvp", "Pvp.Advance", "-",
        "+ViewAdvanceQualityAssurance", "Qa.Advance", "-",
        "+ViewAdvanceWebBrowser", "Web.Update", "-",
        "+ViewAdvanceTvt", "Tvt.AdvanceMs", "-",
        "+ViewAdvanceMovement", "Movement.Advance", "-",
        "+ViewAdvanceMissile", "Missile.Update", "-",
        "+ViewAdvanceCollide", "Agent.CollideAdvance", "-",
        "+ViewAdvanceAgentSelect", "AgentSelection.Advance", "-",
        "+ViewAdvanceAgentView", "AgentView.Advance", "-",
        "PostProc.CloudAdvance",
        "+ViewAdvanceEffect", "Effect.Update", "-",
        "+ViewAdvanceMarker", "Marker.Update", "-",
        "+ViewAdvaneMapLayout", "-",
        "+ViewAdvanceWorldMapModel", "WorldMapModel.Advance", "-",
        "+ViewAdvanceWorldView", "WorldView.Advance", "-",
        "+ViewAdvanceInstance", "Instance.Advance", "-",
        "+ViewAdvanceMinipetBattles", "MinipetBattle.AdvanceBattles", "-",
        "Gr.ModelCacheEndFrame",
        "+ViewAdvanceUi", "Ui.Advance", "Frame.Advance", "-",
        "+AssetPumpNotifications", "Asset.Pump", "-",
        "+AssetDownloadAdvance", "Asset.Download", "-",
        "Text.EndFrame", "Gc.Advance",
        "-",
        // The render: prepare, the first frame's clear (flushed at once), world,
        // UI, overlay, and the present with its two performance zones.
        "Frame.PrepareRender", "Gr.Clear", "WorldView.Render", "+ViewUi", "Frame.RenderUi", "-",
        "Cinema.Render", "+GrPresent", "Gr.Present", "-", "+GrCheckPending", "-",
    };
    EXPECT_EQ(Log(), expected);
    EXPECT_EQ(m_context->GetFrameCount(), 1u);
    EXPECT_EQ(m_world.text.m_ms, 16u);
}

// The frame's figures in the world state (which a disconnect logs) come
// from the graphics counters that count them.
TEST_F(ViewAdvanceTest, TheWorldStateFiguresAreTheCountersThatCountThem) {
    m_world.objects.m_lastFrame = {{2, 120}, {4, 1}, {5, 32047104}, {6, 1048576}, {34, 5000}, {53, 7340032}};
    m_world.objects.m_window = {{4, 60}};
    ViewAdvanceFrame(16);
    TFArray<wchar> text;
    WorldStateWrite(~0u, &text);
    const std::u16string state = text.Count() ? text.Ptr() : u"";
    for (const char16_t* figure : {u"BufferCapacity=\"32047104\"", u"BufferUsed=\"1048576\"", u"DrawCalls=\"120\"",
                                   u"Fps=\"60\"", u"Triangles=\"5000\"", u"VideoMemoryTotal=\"7340032\""})
        EXPECT_NE(std::u16string::npos, state.find(figure)) << std::string(state.begin(), state.end());
    // No counter counts effect lights.
    EXPECT_EQ(std::u16string::npos, state.find(u"EffectLights")) << std::string(state.begin(), state.end());
}

TEST_F(ViewAdvanceTest, WithoutGameTimeTheWorldStandsStillButTheRestRuns) {
    ViewAdvanceFrame(0);
    for (const char* still : {"Movement.Advance", "Missile.Update", "Agent.CollideAdvance", "AgentSelection.Advance",
                              "AgentView.Advance", "PostProc.CloudAdvance", "Effect.Update", "Marker.Update",
                              "WorldMapModel.Advance", "WorldView.Advance", "Instance.Advance",
                              "MinipetBattle.AdvanceBattles", "Ui.Advance", "Frame.Advance"})
        EXPECT_EQ(IndexOf(still), -1) << still;
    for (const char* runs : {"Text.Advance", "Audio.Update", "Au.Update", "Model.Advance", "Gr.ModelCacheEndFrame",
                             "Asset.Pump", "Asset.Download", "Text.EndFrame", "Frame.PrepareRender"})
        EXPECT_NE(IndexOf(runs), -1) << runs;
    // No real time: the model runtime's ratio is 0, not a division by zero.
    EXPECT_FLOAT_NEAR(m_world.model.m_ratio, 0.0f);
    // A frame of no time draws nothing.
    EXPECT_EQ(IndexOf("Gr.Present"), -1);
}

TEST_F(ViewAdvanceTest, CollisionWaitsForAMap) {
    m_world.map.m_created = false;
    ViewAdvanceFrame(16);
    EXPECT_NE(IndexOf("+ViewAdvanceCollide"), -1);
    EXPECT_EQ(IndexOf("Agent.CollideAdvance"), -1);
}

TEST_F(ViewAdvanceTest, TimeScaleHalvesTheScaledStepsOnly) {
    m_context->SetTimeScale(0.5f);
    // 600 ms scaled to 0.3 s is a long frame: the smoother passes it whole.
    ViewAdvanceFrame(600);
    EXPECT_FLOAT_NEAR(m_world.composite.m_last.seconds, 0.6f);  // real
    EXPECT_FLOAT_NEAR(m_world.mapPortal.m_last.seconds, 0.6f);  // real
    EXPECT_FLOAT_NEAR(m_world.alert.m_last.seconds, 0.3f);      // scaled
    EXPECT_FLOAT_NEAR(m_world.hint.m_last.seconds, 0.3f);       // scaled
    EXPECT_EQ(m_world.tvt.m_last.ms, 300u);                   // scaled milliseconds
    EXPECT_EQ(m_world.sequence.m_last.ms, 600u);              // elapsed
    EXPECT_FLOAT_NEAR(m_world.model.m_real, 0.6f);
    EXPECT_FLOAT_NEAR(m_world.model.m_ratio, 0.5f);
    EXPECT_FLOAT_NEAR(m_world.worldView.m_last.seconds, 0.3f);   // game
    EXPECT_FLOAT_NEAR(m_world.worldView.m_last.unscaled, 0.6f);  // unscaled
    EXPECT_FLOAT_NEAR(m_world.ui.m_last.unscaled, 0.6f);
    EXPECT_FLOAT_NEAR(m_world.frame.m_game, 0.3f);
    EXPECT_FLOAT_NEAR(m_world.frame.m_unscaled, 0.6f);
    EXPECT_FLOAT_NEAR(m_world.frame.m_real, 0.6f);
    // A disconnect puts the scale back to 1.
    m_context->m_flags |= View::FLAG_CONNECTED;
    m_context->Disconnect();
    ViewAdvanceFrame(600);
    EXPECT_FLOAT_NEAR(m_world.alert.m_last.seconds, 0.6f);
}

TEST(ViewSmoother, LongFramesPassWholeAndShortFramesLoseNoTime) {
    View::CSmoother smoother;
    EXPECT_FLOAT_NEAR(smoother.Step(0.3f), 0.3f);
    EXPECT_EQ(smoother.ms, 300u);

    View::CSmoother even;
    double seconds = 0.0;
    uint64_t ms = 0;
    for (int i = 0; i < 1000; ++i) {
        seconds += even.Step(0.016f);
        ms += even.ms;
    }
    EXPECT_NEAR(seconds, 16.0, 0.001);
    EXPECT_NEAR(static_cast<double>(ms), 16000.0, 1.0);
    // Short frames are evened out: the first one is only a part of its time.
    View::CSmoother first;
    EXPECT_LT(first.Step(0.016f), 0.016f);
}

TEST(ViewSmoother, AJitteryRunSumsToItsRealTime) {
    View::CSmoother smoother;
    double real = 0.0;
    double passed = 0.0;
    const float frames[] = {0.010f, 0.030f, 0.016f, 0.050f, 0.002f, 0.240f, 0.016f, 0.016f};
    for (int round = 0; round < 200; ++round) {
        for (float x : frames) {
            real += x;
            passed += smoother.Step(x);
        }
    }
    // What is still carried is passed on in the next frames.
    passed += smoother.carried;
    EXPECT_NEAR(passed, real, 0.01);
}

// Step by step against the smoothing rule worked by hand: short frames are
// averaged with an eighth of what is carried, a frame of a quarter second or
// more passes whole with all that was carried, and the milliseconds keep
// their rounding in the fractional carry and never go below 0 while the
// smoothed time runs out after the frames stop; a long frame then passes
// whole, less what was carried below zero.
TEST(ViewSmoother, EachStepFollowsTheSmoothingRule) {
    struct Row {
        float x;
        float seconds;
        uint32_t ms;
    };
    const Row rows[] = {
        {0.024f, 0.003000000f, 3},   {0.024f, 0.008250000f, 8},   {0.25f, 0.286749989f, 287},
        {0.024f, 0.007921875f, 8},   {0.0004f, 0.008991407f, 9},  {0.0f, 0.007044776f, 7},
        {0.0f, 0.005400562f, 5},     {0.0f, 0.004057327f, 4},     {0.0f, 0.002965517f, 3},
        {0.0f, 0.002083263f, 2},     {0.0f, 0.001375237f, 2},     {0.0f, 0.000811666f, 1},
        {0.0f, 0.000367501f, 0},     {0.0f, 0.000021694f, 0},     {0.0f, -0.000243404f, 0},
        {0.0f, -0.000442566f, 0},    {2.0f, 1.984045148f, 1983},  {0.016f, 0.003406223f, 4},
    };
    View::CSmoother smoother;
    uint32_t step = 0;
    for (const Row& row : rows) {
        const float seconds = smoother.Step(row.x);
        EXPECT_NEAR(seconds, row.seconds, 1e-6) << "step " << step;
        EXPECT_EQ(smoother.ms, row.ms) << "step " << step;
        ++step;
    }
}

}  // namespace
