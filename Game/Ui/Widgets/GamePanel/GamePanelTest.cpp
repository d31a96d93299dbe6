/*
 * Checks the trimming along the screen's edges, first as arithmetic and then as live frames. The
 * arithmetic tests call DamageTrimmingBands and WorldTrimmingStripOf with chosen numbers and
 * compare colours, values, rectangles, rotations and texture spans. The frame tests let a real
 * frame rebuild its content and look at the material requests a recording cache has noted, so a
 * request stands for something drawn. Damage bands lie in one flat array, four edges (bottom,
 * left, right, top) for each layer: band i belongs to layer i / 4 and edge i % 4.
 */
#include "Game/Ui/Widgets/GamePanel/GpnDamageTrimming.h"
#include "Game/Ui/Widgets/GamePanel/GpnWorldTrimming.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Char/CharTestSupport.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using namespace Ui::GamePanel;

// Colours are alpha, red, green and blue with full alpha, written out in hex so that they check
// the code's own packing: 0xFF00E024 is red 0, green 224, blue 36.
constexpr uint32_t DARK_RED = 0xFF990000u;
constexpr uint32_t GREEN = 0xFF00E024u;
constexpr uint32_t PURPLE = 0xFFCA47E8u;
constexpr uint32_t WHITE = 0xFFFFFFFFu;
constexpr uint32_t BLACK = 0xFF000000u;

// The values go by position: low health, necromancer, kinds A, B and C, combat, then the four
// edges. The table of cases further down depends on the same order.
TrimmingTweens Quiet() {
    return {0, 0, 0, 0, 0, 0, {0, 0, 0, 0}};
}

TEST(DamageTrimming, QuietTweensDrawEveryBandAtZero) {
    TrimmingBand bands[TRIMMING_BANDS];
    DamageTrimmingBands(Quiet(), 1920, 1080, bands);
    for (uint32_t i = 0; i < TRIMMING_BANDS; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(i / TRIMMING_EDGES, bands[i].layer);
        EXPECT_FLOAT_NEAR(0.0f, bands[i].value);
        // Without any state the first two layers share the vignette's dark red, and the third
        // falls back to purple.
        EXPECT_EQ(i < 8 ? DARK_RED : PURPLE, bands[i].color);
    }
    // Indexes 0, 4 and 8 are the bottom bands of layers 0, 1 and 2. Layers 1 and 2 use different
    // art but the same mask.
    EXPECT_EQ(111102u, bands[0].art);
    EXPECT_EQ(111103u, bands[0].mask);
    EXPECT_EQ(111104u, bands[4].art);
    EXPECT_EQ(111101u, bands[8].art);
    EXPECT_EQ(111105u, bands[8].mask);
}

TEST(DamageTrimming, AHitFromAheadLightsTheTopFlash) {
    TrimmingTweens tweens = Quiet();
    // Edge 3 is the top: 8 x 0.2 = 1.6 is cut to 1 in band 4 + 3 = 7. The left edge's 8 x 0.05 =
    // 0.4 lands in band 5.
    tweens.edges[3] = 0.2f;
    tweens.edges[1] = 0.05f;
    TrimmingBand bands[TRIMMING_BANDS];
    DamageTrimmingBands(tweens, 800, 600, bands);
    // Layer 1 takes 8 x E[i], clamped to 1.
    EXPECT_FLOAT_NEAR(0.0f, bands[4].value);
    EXPECT_FLOAT_NEAR(0.4f, bands[5].value);
    EXPECT_FLOAT_NEAR(0.0f, bands[6].value);
    EXPECT_FLOAT_NEAR(1.0f, bands[7].value);
    // Samples the two outer edges of layers 0 and 2: an edge tween must not leak out of layer 1.
    for (uint32_t i : {0u, 3u, 8u, 11u})
        EXPECT_FLOAT_NEAR(0.0f, bands[i].value);
}

// Each edge's flash is eight times its tween, clamped.
TEST(DamageTrimming, EachFlashFollowsItsOwnEdge) {
    TrimmingTweens tweens = Quiet();
    // Four different values, so that two swapped edges would show; only 0.2 goes past the clamp.
    const float edges[TRIMMING_EDGES] = {0.05f, 0.1f, 0.2f, 0.01f};
    std::copy(edges, edges + TRIMMING_EDGES, tweens.edges);
    TrimmingBand bands[TRIMMING_BANDS];
    DamageTrimmingBands(tweens, 100, 100, bands);
    const float expected[TRIMMING_EDGES] = {0.4f, 0.8f, 1.0f, 0.08f};
    for (uint32_t e = 0; e < TRIMMING_EDGES; ++e)
        EXPECT_NEAR(expected[e], bands[TRIMMING_EDGES + e].value, 1e-5f) << e;
}

TEST(DamageTrimming, ColoursFollowTheStrongestState) {
    // One row of tweens with what it must give: vignette is the colour of layers 0 and 1, wide
    // that of layer 2, p the value of each layer 0 band and q that of each layer 2 band.
    struct Case {
        const char* name;
        TrimmingTweens tweens;
        uint32_t vignette, wide;
        float p, q;
    };
    // Colour and value are chosen separately. Necromancer 0.6 over low health 0.3 gives green at
    // 0.6, and kind C 0.2 with combat 0.7 gives white at 0.7. Kind A has the same purple as no
    // state at all, so it shows only where it holds back combat's black. A tween exactly at the
    // threshold still counts towards the value but not towards the colour.
    const Case cases[] = {
        {"downed", {1, 0, 0, 0, 0, 0, {}}, DARK_RED, PURPLE, 1, 0},
        {"necromancer", {0.3f, 0.6f, 0, 0, 0, 0, {}}, GREEN, PURPLE, 0.6f, 0},
        {"negative low health", {-0.5f, 0, 0, 0, 0, 0, {}}, DARK_RED, PURPLE, 0, 0},
        {"kind C and combat", {0, 0, 0, 0, 0.2f, 0.7f, {}}, DARK_RED, WHITE, 0, 0.7f},
        {"kind A over combat", {0, 0, 0.4f, 0, 0, 0.1f, {}}, DARK_RED, PURPLE, 0, 0.4f},
        {"combat alone", {0, 0, 0, 0, 0, 0.5f, {}}, DARK_RED, BLACK, 0, 0.5f},
        {"kind B alone", {0, 0, 0, 0.8f, 0, 0, {}}, DARK_RED, PURPLE, 0, 0.8f},
        // A tween at the threshold itself counts as none.
        {"necromancer at the threshold", {0, 0.000001f, 0, 0, 0, 0, {}}, DARK_RED, PURPLE, 0.000001f, 0},
        {"kind C at the threshold", {0, 0, 0, 0, 0.000001f, 0.5f, {}}, DARK_RED, BLACK, 0, 0.5f},
        {"kind A at the threshold", {0, 0, 0.000001f, 0, 0, 0.5f, {}}, DARK_RED, BLACK, 0, 0.5f},
        {"combat at the threshold", {0, 0, 0, 0, 0, 0.000001f, {}}, DARK_RED, PURPLE, 0, 0.000001f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrimmingBand bands[TRIMMING_BANDS];
        // The size is arbitrary, since colours and values do not depend on it.
        DamageTrimmingBands(c.tweens, 100, 100, bands);
        EXPECT_EQ(c.vignette, bands[0].color);
        EXPECT_EQ(c.vignette, bands[4].color);
        EXPECT_EQ(c.wide, bands[8].color);
        for (uint32_t e = 0; e < TRIMMING_EDGES; ++e) {
            EXPECT_FLOAT_NEAR(c.p, bands[e].value);
            EXPECT_FLOAT_NEAR(c.q, bands[8 + e].value);
        }
    }
}

TEST(DamageTrimming, StripsLieAlongTheirEdges) {
    const float w = 1000, h = 600;
    TrimmingBand bands[TRIMMING_BANDS];
    DamageTrimmingBands(Quiet(), w, h, bands);
    // Layer 2 is 450 thick: the left strip is an h x 450 rect centred on
    // (225, 300), turned a quarter to the right.
    const TrimmingBand& left = bands[9];
    // Before its turn the rect runs from x -75 to 525 and so sticks out of the screen. After a
    // quarter turn about its centre it covers x 0 to 450 and y 0 to 600.
    EXPECT_FLOAT_NEAR(225.0f - 300.0f, left.rect.x0);
    EXPECT_FLOAT_NEAR(225.0f + 300.0f, left.rect.x1);
    EXPECT_FLOAT_NEAR(300.0f - 225.0f, left.rect.y0);
    EXPECT_FLOAT_NEAR(300.0f + 225.0f, left.rect.y1);
    EXPECT_FLOAT_NEAR(TRIMMING_ROTATE_LEFT, left.rotation);
    // 600 / 1024 = 0.586: the art is cut to the strip's length, not squeezed into it.
    EXPECT_FLOAT_NEAR(h / 1024.0f, left.uMax);
    const TrimmingBand& right = bands[2];
    // Band 2 is in layer 0, which is 128 thick, so its centre lies 64 inside the right edge, at
    // 936.
    EXPECT_FLOAT_NEAR(w - 64.0f, (right.rect.x0 + right.rect.x1) * 0.5f);
    EXPECT_FLOAT_NEAR(TRIMMING_ROTATE_RIGHT, right.rotation);
    const TrimmingBand& top = bands[3];
    // y grows upwards: the top strip covers 472 to 600, while the bottom one starts at 0.
    EXPECT_FLOAT_NEAR(h - 128.0f, top.rect.y0);
    EXPECT_FLOAT_NEAR(h, top.rect.y1);
    EXPECT_FLOAT_NEAR(TRIMMING_ROTATE_TOP, top.rotation);
    EXPECT_FLOAT_NEAR(w / 1024.0f, top.uMax);
    const TrimmingBand& bottom = bands[0];
    EXPECT_FLOAT_NEAR(0.0f, bottom.rect.y0);
    EXPECT_FLOAT_NEAR(128.0f, bottom.rect.y1);
    EXPECT_FLOAT_NEAR(0.0f, bottom.rotation);
}

TEST(WorldTrimming, StripsStartAtTheScreenEdge) {
    // A bottom strip on a 1,920-wide screen repeats its texture.
    const WorldTrimmingStrip bottom = WorldTrimmingStripOf(WORLD_TRIMMING_BOTTOM, 0.25f, 1920, 30);
    // The span is 1920 / 1024 = 1.875, so u runs from -0.625 to 1.25, and the part outside 0 to 1
    // relies on the texture repeating.
    EXPECT_FLOAT_NEAR(0.25f + 1.0f - 1.875f, bottom.u0);
    EXPECT_FLOAT_NEAR(1.25f, bottom.u1);
    EXPECT_FLOAT_NEAR(0.0f, bottom.rect.y0);
    // The strip is 64 thick although its frame is only 30 high, so it reaches 34 past the frame
    // into the screen.
    EXPECT_FLOAT_NEAR(64.0f, bottom.rect.y1);
    EXPECT_FLOAT_NEAR(0.0f, bottom.rect.x0);
    EXPECT_FLOAT_NEAR(1920.0f, bottom.rect.x1);
    // The left strip's centre lies 17 right of the frame's centre; the art
    // turned upright covers x 0 to 64.
    const WorldTrimmingStrip left = WorldTrimmingStripOf(WORLD_TRIMMING_LEFT, 0.5f, 30, 1000);
    EXPECT_FLOAT_NEAR(TRIMMING_ROTATE_LEFT, left.rotation);
    EXPECT_FLOAT_NEAR(32.0f, (left.rect.x0 + left.rect.x1) * 0.5f);
    EXPECT_FLOAT_NEAR(500.0f, (left.rect.y0 + left.rect.y1) * 0.5f);
    // The rect is stored unturned, so its width is the frame's height of 1000.
    EXPECT_FLOAT_NEAR(1000.0f, left.rect.x1 - left.rect.x0);
    EXPECT_FLOAT_NEAR(0.5f, left.u0);
    EXPECT_FLOAT_NEAR(0.5f + 1000.0f / 1024.0f, left.u1);
    const WorldTrimmingStrip right = WorldTrimmingStripOf(WORLD_TRIMMING_RIGHT, 0.0f, 30, 1000);
    // Mirrors the left strip: the centre is at -2, so art 64 thick covers -34 to 30 and ends flush
    // with the frame's outer edge.
    EXPECT_FLOAT_NEAR(15.0f - 17.0f, (right.rect.x0 + right.rect.x1) * 0.5f);
    // The right strip is anchored at its end: u1 is offset + 1, and u0 is what remains, here
    // 0.0234.
    EXPECT_FLOAT_NEAR(1.0f - 1000.0f / 1024.0f, right.u0);
    const WorldTrimmingStrip top = WorldTrimmingStripOf(WORLD_TRIMMING_TOP, 0.0f, 800, 30);
    EXPECT_FLOAT_NEAR(15.0f - 17.0f, (top.rect.y0 + top.rect.y1) * 0.5f);
    EXPECT_FLOAT_NEAR(TRIMMING_ROTATE_TOP, top.rotation);
}

// Each edge's texture span: the bottom and right strips end at offset + 1,
// the left and top strips start at the offset; each spans length / 1024.
TEST(WorldTrimming, EachEdgeSpansItsLengthOfTexture) {
    // All rows use offset 0.25. The bottom strip spans 512 / 1024 = 0.5 and ends at 1.25, so it
    // starts at 0.75. The 30 is the frame's thickness and plays no part in u.
    const struct {
        uint32_t edge;
        float w, h;
        float u0, u1;
    } CASES[] = {
        {WORLD_TRIMMING_BOTTOM, 512, 30, 0.75f, 1.25f},
        {WORLD_TRIMMING_LEFT, 30, 256, 0.25f, 0.5f},
        {WORLD_TRIMMING_RIGHT, 30, 256, 1.0f, 1.25f},
        {WORLD_TRIMMING_TOP, 512, 30, 0.25f, 0.75f},
    };
    for (const auto& c : CASES) {
        const WorldTrimmingStrip strip = WorldTrimmingStripOf(c.edge, 0.25f, c.w, c.h);
        EXPECT_FLOAT_NEAR(c.u0, strip.u0) << c.edge;
        EXPECT_FLOAT_NEAR(c.u1, strip.u1) << c.edge;
    }
}

// The damage trimming over a screen, with a controlled character and the
// animation controller it draws from.
class DamageTrimmingFrame : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        player = context->PlayerCreate(1, u"Ann", Guid{1, 0, 0, {}});
        character = context->CharacterCreate(&agent);
        ASSERT_TRUE(character->CreateCoreStats());
        ASSERT_TRUE(character->CreateHealth(100.0f, 100.0f, 0.0f));
        ASSERT_TRUE(character->Finalize());
        player->TakeControl(character);
        // The controller has to be published before the frame is created, because the frame
        // registers with whichever controller it finds in its Create. The controlled character
        // above matters as well: without one the frame draws nothing.
        UiSetAnimController(&controller);
        controller.Start();
        trimming = FrameCreate(parent, 0x10, 2, &CDamageTrimming::Proc, nullptr);
        FrameSetPlacement(trimming, {0, 0}, {800, 600});
    }
    void TearDown() override {
        // The frame goes first, while the controller is still published, so that its teardown can
        // take it off the controller's notify list.
        FrameDestroy(trimming);
        controller.Stop();
        UiSetAnimController(nullptr);
        CFixture::TearDown();
    }
    // The layers whose material a rebuild of the content asks for.
    std::vector<uint32_t> DrawnLayers() {
        FrameInvalidateContent(trimming);
        // Cleared after the invalidation and before the frame runs, so that only this rebuild's
        // requests are counted.
        m_materials.requests.clear();
        ui.Frame();
        const uint32_t arts[TRIMMING_LAYERS] = {111102, 111104, 111101};
        std::vector<uint32_t> layers;
        // Layers are tried in ascending order, so the result can be compared with a literal list
        // and front() is the lowest layer drawn.
        for (uint32_t layer = 0; layer < TRIMMING_LAYERS; ++layer)
            if (m_materials.Count(arts[layer], TRIMMING_SHADER))
                layers.push_back(layer);
        return layers;
    }
    void Run(float seconds) {
        // Advances in whole harness frames, rounding the time up, and draws nothing in between.
        for (float t = 0.0f; t < seconds; t += FrTest::FRAME_SECONDS)
            controller.Advance(FrTest::FRAME_SECONDS, FrTest::FRAME_SECONDS);
    }

    CharTest::CHost host;
    CharTest::CContextScope context;
    // The agent carries the word of player 1, the number SetUp gives to PlayerCreate.
    CharTest::CFakeAgent agent{3, CharTest::PlayerWord(1)};
    CharClient::CPlayer* player = nullptr;
    CharClient::CCharacter* character = nullptr;
    Ui::CController controller;
    McTest::CRecordingMaterialCache m_materials;
    FrameId trimming = 0;
};

// Bands at 0 are not drawn: a layer asks for its material only while a tween
// lifts one of its bands, from the first step it does.
TEST_F(DamageTrimmingFrame, ALayerIsDrawnOnlyWhileATweenLiftsOneOfItsBands) {
    using Layers = std::vector<uint32_t>;
    EXPECT_EQ(Layers(), DrawnLayers());

    // A light hit: the damage flashes (layer 1) and nothing else.
    character->GetHealth()->ApplyDelta(-5.0f, 0, nullptr, nullptr, 0);
    controller.Advance(FrTest::FRAME_SECONDS, FrTest::FRAME_SECONDS);
    // Makes sure the hit has moved the tween; without this a missing flash could not be told from
    // a missing hit.
    ASSERT_GT(controller.GetDamageEdges()[0], 0.0f);
    EXPECT_EQ(Layers({1}), DrawnLayers());
    // Faded out to nothing, it is gone.
    for (int seconds = 0; seconds < 120 && controller.GetDamageEdges()[0] != 0.0f; ++seconds)
        Run(1.0f);
    // Exactly zero is demanded, since a very small rest might still draw; the loop gives up after
    // 120 simulated seconds.
    ASSERT_EQ(0.0f, controller.GetDamageEdges()[0]);
    EXPECT_EQ(Layers(), DrawnLayers());

    // Low health: the vignette (layer 0) from its first step.
    character->GetHealth()->SetHealthValue(50.0f);
    controller.Advance(FrTest::FRAME_SECONDS, FrTest::FRAME_SECONDS);
    ASSERT_GT(controller.GetLowHealthTween(), 0.0f);
    const Layers low = DrawnLayers();
    // An empty list compares 1 with 0 and fails cleanly, where front() on an empty vector would be
    // undefined.
    EXPECT_EQ(0u, low.empty() ? 1u : low.front());
    // Low health must not reach the wide layer 2. Layer 1 is left open, because the drop in health
    // may flash the edges too.
    EXPECT_EQ(0u, std::count(low.begin(), low.end(), 2u));
}

class WorldTrimmingFrame : public CtlTest::CFixture {
protected:
    McTest::CRecordingMaterialCache m_materials;
};

TEST_F(WorldTrimmingFrame, NativeSizeFollowsTheEdge) {
    const FrameId id = FrameCreate(parent, 0x10, 3, &CWorldTrimming::Proc, nullptr);
    ASSERT_TRUE(id);
    CWorldTrimming* strip = CWorldTrimming::FromFrameId(id);
    ASSERT_NE(nullptr, strip);
    // A new strip has the edge count as its anchor, one past the last valid edge, which means
    // "none yet".
    EXPECT_EQ(GAME_PANEL_WORLD_TRIMMING_ANCHOR_EDGES, strip->GetAnchorEdge());
    // The starting offset is checked only for its range, 0 up to but not including 1.
    EXPECT_GE(strip->GetOffset(), 0.0f);
    EXPECT_LT(strip->GetOffset(), 1.0f);
    EXPECT_FLOAT_NEAR(0.0f, FrameMeasureNativeSize(id, {400, 300}).x);
    // A strip takes the whole available length along its edge and 30 across it: edges 0 and 3 keep
    // the width of 400, edges 1 and 2 the height of 300.
    const struct {
        uint32_t edge;
        Vec2 size;
    } cases[] = {{0, {400, 30}}, {1, {30, 300}}, {2, {30, 300}}, {3, {400, 30}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edge);
        FrameSendMsg(id, WORLD_TRIMMING_MSG_SET_ANCHOR_EDGE, c.edge, nullptr);
        EXPECT_EQ(c.edge, strip->GetAnchorEdge());
        const Vec2 size = FrameMeasureNativeSize(id, {400, 300});
        EXPECT_FLOAT_NEAR(c.size.x, size.x);
        EXPECT_FLOAT_NEAR(c.size.y, size.y);
    }
    // The strip has its mouse input off, so it does not take the pointer from what lies beneath.
    EXPECT_EQ(0u, FrameMouseGetEnable(id));
}

TEST_F(WorldTrimmingFrame, AStripDrawsOnlyOnceItHasAnEdge) {
    const FrameId id = FrameCreate(parent, 0x10, 3, &CWorldTrimming::Proc, nullptr);
    FrameSetPlacement(id, {0, 0}, {800, 30});
    ui.Frame();
    // The frame already has a size here, so only the missing edge keeps it from asking for its
    // material.
    EXPECT_EQ(0u, m_materials.Count(WORLD_TRIMMING_ART, WORLD_TRIMMING_SHADER));
    FrameSendMsg(id, WORLD_TRIMMING_MSG_SET_ANCHOR_EDGE, WORLD_TRIMMING_BOTTOM, nullptr);
    ui.Frame();
    // The requests are not cleared between frames, so the count is cumulative: an equal count
    // after the repeated message proves that nothing was rebuilt.
    const size_t drawn = m_materials.Count(WORLD_TRIMMING_ART, WORLD_TRIMMING_SHADER);
    EXPECT_GE(drawn, 1u);
    // The same edge again is no change: nothing is rebuilt.
    FrameSendMsg(id, WORLD_TRIMMING_MSG_SET_ANCHOR_EDGE, WORLD_TRIMMING_BOTTOM, nullptr);
    ui.Frame();
    EXPECT_EQ(drawn, m_materials.Count(WORLD_TRIMMING_ART, WORLD_TRIMMING_SHADER));
}

}  // namespace
