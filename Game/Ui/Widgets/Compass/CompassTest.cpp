/*
 * Checks the compass widget from its plain geometry functions up to live frames. The first tests
 * call free functions for zoom, mask, content rect, north mark and rim control with fixed numbers
 * and make no frames. The rest share a fixture that installs a recording sound context, makes a
 * parent frame and builds the zoom control or the whole compass under it. They send mouse messages
 * straight to the frames, pass time with Step, then read back levels, preferences, cues, rotation,
 * canvas flags and anchor points. Frame y grows upward, so a larger y is nearer the top.
 */
#include "Game/Ui/Widgets/Compass/Compass.h"

#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/AnchorPoint/AnchorPoint.h"
#include "Game/Ui/Services/WorldMapCanvas/WorldMapCanvas.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapTestSupport.h"
#include "Game/Ui/Widgets/Compass/CpIcons.h"
#include "Game/Ui/Widgets/Hud/HudTestSupport.h"
#include "Game/WorldMapModel/WmmKinds.h"
#include "Game/WorldMapModel/WmmTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace Ui::Compass;

namespace {

constexpr float PI = std::numbers::pi_v<float>;

TEST(CompassZoomTest, LevelsMapToFourZoomsAndTheAreaZoomOnlyAtLevelZero) {
    // Levels are 0.375 apart, and a higher level shows more of the map: level 2 gives 2 * 0.375 =
    // 0.75.
    const float want[COMPASS_ZOOM_LEVELS] = {0.0f, 0.375f, 0.75f, 1.125f};
    for (int32_t level = 0; level < COMPASS_ZOOM_LEVELS; ++level)
        EXPECT_FLOAT_NEAR(want[level], CompassZoomValue(level, false)) << level;
    // The area flag changes the value at level 0 alone; level 1 keeps its ordinary 0.375.
    EXPECT_FLOAT_NEAR(-0.25f, CompassZoomValue(0, true));
    EXPECT_FLOAT_NEAR(0.375f, CompassZoomValue(1, true));
    // A level past the last is held to the last: 7 reads as 3, which gives 1.125.
    EXPECT_FLOAT_NEAR(1.125f, CompassZoomValue(7, false));

    // A wheel turn away (positive) zooms in, toward (negative) out.
    EXPECT_EQ(0, CompassWheelLevel(0, 120));
    // Zooming in lowers the level, and both ends hold: 0 stays 0 on a turn away and 3 stays 3 on a
    // turn toward.
    EXPECT_EQ(1, CompassWheelLevel(2, 120));
    EXPECT_EQ(3, CompassWheelLevel(2, -120));
    EXPECT_EQ(3, CompassWheelLevel(3, -120));
}

// The mask is opaque inside the circle the viewport bounds and clear
// outside it, the viewport's own corners included.
TEST(CompassGeometryTest, TheMaskIsTheViewportsInscribedCircle) {
    const uint32_t n = COMPASS_MASK_SIZE;
    const std::vector<uint32_t> pixels = CompassMaskPixels(n);
    ASSERT_EQ(static_cast<size_t>(n) * n, pixels.size());
    // Reads the top byte of the pixel under a position given as a fraction of the mask. Both
    // fractions must stay below 1, or the index runs past the row or the array.
    auto alpha = [&](float u, float v) {
        const uint32_t x = static_cast<uint32_t>(u * n), y = static_cast<uint32_t>(v * n);
        return pixels[static_cast<size_t>(y) * n + x] >> 24;
    };
    // The viewport's edges as fractions of the render target, the same units alpha takes.
    const float lo = COMPASS_VIEWPORT_MIN / COMPASS_RENDER_SIZE, hi = COMPASS_VIEWPORT_MAX / COMPASS_RENDER_SIZE;
    const float r = (hi - lo) * 0.5f;
    EXPECT_EQ(255u, alpha(0.5f, 0.5f));
    // Samples at 0.9 and 1.1 of the radius stay clear of the soft edge, so they can demand exactly
    // 255 and 0.
    EXPECT_EQ(255u, alpha(0.5f + r * 0.9f, 0.5f));
    EXPECT_EQ(255u, alpha(0.5f, 0.5f - r * 0.9f));
    EXPECT_EQ(0u, alpha(0.5f + r * 1.1f, 0.5f));
    EXPECT_EQ(0u, alpha(lo + 0.002f, lo + 0.002f));
    EXPECT_EQ(0u, alpha(hi - 0.002f, hi - 0.002f));
    EXPECT_EQ(0u, alpha(0.0f, 0.0f));
    // A soft edge, and the same round shape on every side.
    uint32_t edge = 0;
    for (uint32_t p : pixels)
        edge += (p >> 24) > 0 && (p >> 24) < 255;
    EXPECT_GT(edge, 0u);
    // Compares the mask with itself after a quarter turn: pixel (x, y) must equal pixel (n - 1 -
    // y, x). Repeating that turn covers all four sides.
    for (uint32_t y = 0; y < n; ++y)
        for (uint32_t x = 0; x < n; ++x)
            ASSERT_EQ(pixels[y * n + x], pixels[x * n + (n - 1 - y)]) << x << "," << y;
    // The colour bits are white at the centre; the shape is carried by alpha.
    EXPECT_EQ(0xFFFFFFu, pixels[n / 2 * n + n / 2] & 0xFFFFFFu);
}

// The renderer draws only the drawn part: every mask pixel that lets the
// map through, turned by any angle about the centre (the map turns under
// the mask), lies inside it with a target pixel to spare for filtering.
TEST(CompassGeometryTest, TheDrawnPartHoldsAllTheMaskShows) {
    const uint32_t n = COMPASS_MASK_SIZE;
    const std::vector<uint32_t> pixels = CompassMaskPixels(n);
    const RectF part = CompassDrawnPart();
    const float spare = 1.0f / static_cast<float>(COMPASS_RENDER_SIZE);
    uint32_t seen = 0;
    // Angles other than quarter turns catch a part that would hold the mask only while it is
    // unturned.
    for (float angle : {0.0f, 0.3f, PI * 0.25f, 2.0f}) {
        const float c = std::cos(angle), s = std::sin(angle);
        for (uint32_t y = 0; y < n; ++y)
            for (uint32_t x = 0; x < n; ++x) {
                if ((pixels[static_cast<size_t>(y) * n + x] >> 24) == 0)
                    continue;
                ++seen;
                // The pixel's corners reach half a pixel beyond its centre.
                const float reach = 0.7072f / static_cast<float>(n);
                // The turn is about the centre, so 0.5 is taken off here and added back after it.
                // The reach above uses 0.7072, half a unit pixel's diagonal (0.70711) rounded up,
                // so it covers the corners at any angle.
                const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(n) - 0.5f;
                const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(n) - 0.5f;
                const float tu = 0.5f + c * u - s * v, tv = 0.5f + s * u + c * v;
                ASSERT_GE(tu - reach - spare, part.x0) << x << "," << y << " at " << angle;
                ASSERT_LE(tu + reach + spare, part.x1) << x << "," << y << " at " << angle;
                ASSERT_GE(tv - reach - spare, part.y0) << x << "," << y << " at " << angle;
                ASSERT_LE(tv + reach + spare, part.y1) << x << "," << y << " at " << angle;
            }
    }
    // Without this an entirely clear mask would skip every check in the loops and pass.
    EXPECT_GT(seen, 0u);
    // It is the circle's square, not the whole target.
    EXPECT_LT(part.x1 - part.x0, 0.45f);
    // The viewport spans 190 of 512 target pixels, about 0.371, so 0.45 leaves room for the margin
    // but fails a part that covers the whole target.
    EXPECT_LT(part.y1 - part.y0, 0.45f);
}

TEST(CompassGeometryTest, RotationContentAndTarget) {
    // A look along +y needs no turn, and the vector's length does not matter: {0, 3} gives 0.
    EXPECT_FLOAT_NEAR(-PI * 0.5f, CompassRotation({1.0f, 0.0f}));
    EXPECT_FLOAT_NEAR(0.0f, CompassRotation({0.0f, 3.0f}));
    // At native size the 512-pixel target is shifted by -161, so its pixels 161 to 351 fall on the
    // 190-pixel frame.
    const RectF native = CompassContentRect(190.0f, 190.0f);
    EXPECT_FLOAT_NEAR(-161.0f, native.x0);
    EXPECT_FLOAT_NEAR(351.0f, native.y1);
    // Twice the size: the viewport still fills the frame.
    const RectF twice = CompassContentRect(380.0f, 381.0f);
    // Both offsets double: 2 * -161 = -322 and 2 * 351 = 702. The one extra pixel of height does
    // not change the scale; 381 / 190 would give about -322.8.
    EXPECT_FLOAT_NEAR(-322.0f, twice.y0);
    EXPECT_FLOAT_NEAR(702.0f, twice.x1);
    // A small screen keeps the whole target, which the viewport needs.
    const Vec2 small = CompassRenderTargetSize({300.0f, 200.0f});
    EXPECT_FLOAT_NEAR(512.0f, small.x);
    EXPECT_FLOAT_NEAR(512.0f, small.y);
    EXPECT_FLOAT_NEAR(2.0f, CompassScale(380.0f));
    // A width of zero falls back to scale 1, so a frame that has no size yet does not shrink its
    // contents to nothing.
    EXPECT_FLOAT_NEAR(1.0f, CompassScale(0.0f));
}

// The north mark stands above the centre, clear of the map's disc and
// inside the rim circle, at every scale.
TEST(CompassGeometryTest, TheNorthMarkStandsOnTheBezelAboveTheDisc) {
    for (float scale : {1.0f, 1.25f, 0.5f}) {
        SCOPED_TRACE(scale);
        const Vec2 c = {300.0f, 200.0f};
        const RectF mark = CompassBezelNorthMark(c, scale);
        EXPECT_NEAR(c.x, (mark.x0 + mark.x1) * 0.5f, 1e-3f);
        // The lower edge must clear the disc and the upper edge must stay under the rim radius;
        // both bounds grow with the scale.
        EXPECT_GT(mark.y0 - c.y, COMPASS_NATIVE_SIZE * 0.5f * scale);
        EXPECT_LT(mark.y1 - c.y, COMPASS_RIM_RADIUS * scale);
        EXPECT_GT(mark.y1 - mark.y0, 4.0f * scale);
        EXPECT_LT(mark.x1 - mark.x0, mark.y1 - mark.y0);
    }
}

TEST(CompassZoomControlTest, PartsStandOnTheRimBetweenTheirAngles) {
    struct Case {
        int32_t child;
        float angle, half;
    };
    // The ticks spread over 0.36 radians, and the two buttons stand 0.2 beyond the end ticks:
    // 0.848968 - 0.2 = 0.648968 and 1.208968 + 0.2 = 1.408968. half is half the part's size, taken
    // off because an origin is a corner, not a centre.
    const Case cases[] = {
        {ZOOM_CHILD_OUT, 0.648968f, 16.0f}, {ZOOM_CHILD_TICK_FIRST, 0.848968f, 8.0f},
        {ZOOM_CHILD_TICK_FIRST + 3, 0.848968f + 0.36f, 8.0f}, {ZOOM_CHILD_IN, 1.408968f, 16.0f}};
    for (const Case& c : cases) {
        const Vec2 origin = CompassZoomChildOrigin(c.child);
        EXPECT_NEAR(113.0f * std::cos(c.angle) - c.half, origin.x, 1e-3f) << c.child;
        EXPECT_NEAR(113.0f * std::sin(c.angle) - c.half, origin.y, 1e-3f) << c.child;
    }
    // Ticks run against the levels: the first tick child stands for level 3 and the last for level
    // 0. The angle function takes a level, not a child index, so level 3 has the smallest angle.
    EXPECT_EQ(3u, CompassZoomTickLevel(ZOOM_CHILD_TICK_FIRST));
    EXPECT_EQ(0u, CompassZoomTickLevel(ZOOM_CHILD_TICK_FIRST + 3));
    EXPECT_NEAR(0.848968f, CompassZoomTickAngle(3), 1e-5f);
    EXPECT_NEAR(0.848968f + 0.36f, CompassZoomTickAngle(0), 1e-5f);
}

// Keeps the levels the zoom control reports, in order, so a test can tell a repeated or missing
// notification.
class CChosen final : public ICompassZoomControlNotify {
public:
    void ZoomLevelChosen(uint32_t level) override { levels.push_back(level); }
    std::vector<uint32_t> levels;
};

// Keeps the played cues in order, so tests can count sounds as well as name them.
class CRecordingAu final : public Au::IAuContext {
public:
    void PlayCue(uint32_t cue) override { cues.push_back(cue); }
    std::vector<uint32_t> cues;
};

// Gives each test fresh preferences, a recording sound context and an empty parent frame. Tests
// then call MakeControl for the zoom control alone or MakeCompass for the whole widget.
class CompassFrameTest : public testing::Test {
protected:
    void SetUp() override {
        PrefResetForTest();
        PrefInit();
        // Must be set before a compass is made, because creation already plays a cue that the
        // tests count.
        AuContextSet(&au);
        parent = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 1, FrTest::CProcs::Proc(0), nullptr);
    }
    void TearDown() override {
        // The frames go first, while the recorders they may call still exist. The sound context is
        // then cleared so that no global pointer to au outlives the fixture.
        FrameDestroy(parent);
        AuContextSet(nullptr);
        PrefResetForTest();
    }
    // Makes the zoom control without a compass, with the fixture's recorder as its listener, so
    // choices land in chosen.levels.
    FrameId MakeControl() {
        return FrameCreate(parent, 144, 1, &CCompassZoomControl::Proc,
                           FrameParam(static_cast<ICompassZoomControlNotify*>(&chosen)));
    }
    // Places the compass at (10, 10) at its native 190 by 190, which makes its scale 1, and runs
    // the harness once with no time passing. It also stores the id that Mouse needs, so call it
    // before Mouse.
    CCompassFrame* MakeCompass() {
        compass = FrameCreate(parent, 0x30, 2, &CCompassFrame::Proc, nullptr);
        FrameSetPlacement(compass, {10.0f, 10.0f}, {190.0f, 190.0f});
        ui.Advance(0.0f);
        return CCompassFrame::FromFrameId(compass);
    }
    // Hands the message directly to the compass, past any hit testing. Positions count from the
    // compass's own corner, so (95, 95) is its centre. For a wheel message, button carries the
    // turn, such as -120.
    void Mouse(uint32_t msg, int32_t button, Vec2 at, uint32_t held) {
        const FrameMouseMsg mouse{button, 0, at.x, at.y, 1, held, 0};
        CCompassFrame::FromFrameId(compass)->FrameMessage(msg, &mouse, nullptr);
    }

    // Members are built in this order and destroyed in reverse, so graphics exists before ui and
    // outlives it.
    WorldMapTest::CRecordingGraphics graphics;
    FrTest::CHarness ui;
    CRecordingAu au;
    CChosen chosen;
    FrameId parent = 0;
    FrameId compass = 0;
};

TEST_F(CompassFrameTest, ZoomControlNotifiesOnlyChangesAndAPressOnce) {
    const FrameId control = MakeControl();
    CCompassZoomControl* zoom = CCompassZoomControl::FromFrameId(control);
    ASSERT_NE(nullptr, zoom);
    auto* in = CCompassZoomButton::FromFrameId(FrameGetChild(control, ZOOM_CHILD_IN));
    auto* out = CCompassZoomButton::FromFrameId(FrameGetChild(control, ZOOM_CHILD_OUT));
    ASSERT_NE(nullptr, in);
    ASSERT_NE(nullptr, out);
    // The control starts at level 0, the closest, so there is nothing left to zoom in to.
    EXPECT_FALSE(in->IsEnabled());
    EXPECT_TRUE(out->IsEnabled());
    // Finds a tick by level, undoing the reversed child order: level 0 is child first + 3, level 3
    // is child first.
    auto tick = [&](uint32_t level) {
        return CCompassZoomTick::FromFrameId(FrameGetChild(control, ZOOM_CHILD_TICK_FIRST + 3 - int32_t(level)));
    };
    EXPECT_TRUE(tick(0)->IsActive());

    // Zooming in at level 0 and clicking the active tick change nothing.
    zoom->ZoomButtonClicked(-1);
    zoom->ZoomTickClicked(0);
    EXPECT_TRUE(chosen.levels.empty());

    // A press notifies once until it is released.
    const FrameMouseMsg left{0, 0, 16.0f, 16.0f, 1, 1, 0};
    out->FrameMessage(FRAME_MSG_MOUSE_DOWN, &left, nullptr);
    // The second press arrives without a release between, so the level moves one step, not two.
    out->FrameMessage(FRAME_MSG_MOUSE_DOWN, &left, nullptr);
    EXPECT_EQ(std::vector<uint32_t>{1}, chosen.levels);
    out->FrameMessage(FRAME_MSG_MOUSE_UP, &left, nullptr);
    out->FrameMessage(FRAME_MSG_MOUSE_DOWN, &left, nullptr);
    EXPECT_EQ((std::vector<uint32_t>{1, 2}), chosen.levels);
    EXPECT_TRUE(tick(2)->IsActive());
    EXPECT_FALSE(tick(1)->IsActive());
    EXPECT_TRUE(in->IsEnabled());

    zoom->ZoomTickClicked(3);
    EXPECT_FALSE(out->IsEnabled());
    // Already at level 3, so a step further out is dropped and the list below gains no fourth
    // entry.
    zoom->ZoomButtonClicked(+1);
    EXPECT_EQ((std::vector<uint32_t>{1, 2, 3}), chosen.levels);

    // The hit areas are round: radius 13 for buttons, 7 for ticks.
    int32_t hit = 0;
    // (1, 1) lies about 21.2 from the centre (16, 16), well outside the radius of 13.
    FrameHitTestRec corner{1.0f, 1.0f, 32.0f, 32.0f, &hit};
    out->FrameMessage(FRAME_MSG_HIT_TEST, &corner, nullptr);
    EXPECT_EQ(0, hit);
    // (16, 28) lies 12 from the centre, just inside 13.
    FrameHitTestRec inner{16.0f, 28.0f, 32.0f, 32.0f, &hit};
    out->FrameMessage(FRAME_MSG_HIT_TEST, &inner, nullptr);
    EXPECT_EQ(1, hit);
    // (8, 15) lies exactly 7 from the tick's centre (8, 8), and a point on the circle itself does
    // not count. hit still holds 1 from before, so the handler must write the 0.
    FrameHitTestRec tickEdge{8.0f, 15.0f, 16.0f, 16.0f, &hit};
    tick(0)->FrameMessage(FRAME_MSG_HIT_TEST, &tickEdge, nullptr);
    EXPECT_EQ(0, hit);
}

TEST_F(CompassFrameTest, WheelAndAreasApplyTheLevelWithItsSoundEachTime) {
    CCompassFrame* frame = MakeCompass();
    ASSERT_NE(nullptr, frame);
    ASSERT_NE(nullptr, frame->RendererManager());
    EXPECT_NE(0u, FrameGetChild(compass, COMPASS_CHILD_BEZEL));
    EXPECT_NE(0u, FrameGetChild(compass, COMPASS_CHILD_ZOOM));
    // Creating the compass applies its starting level, which plays the zoom sound once.
    EXPECT_EQ(std::vector<uint32_t>{COMPASS_SOUND_ZOOM}, au.cues);

    Mouse(FRAME_MSG_MOUSE_WHEEL, -120, {95.0f, 95.0f}, 0);
    Mouse(FRAME_MSG_MOUSE_WHEEL, -120, {95.0f, 95.0f}, 0);
    EXPECT_EQ(2, frame->GetZoomLevel());
    // The level is also written to preference 8, and the zoom control on the rim is kept in step
    // with it.
    EXPECT_EQ(2u, PrefGetValue(8u));
    EXPECT_FLOAT_NEAR(0.75f, frame->GetZoomValue());
    auto* control = CCompassZoomControl::FromFrameId(FrameGetChild(compass, COMPASS_CHILD_ZOOM));
    EXPECT_EQ(2u, control->GetZoomLevel());
    // Three turns from level 2 go 1, 0, 0; the last changes nothing but still applies the level.
    for (int i = 0; i < 3; ++i)
        Mouse(FRAME_MSG_MOUSE_WHEEL, 120, {95.0f, 95.0f}, 0);
    EXPECT_EQ(0, frame->GetZoomLevel());
    // Creation, two out, three in (the last at level 0 still plays).
    EXPECT_EQ(6u, au.cues.size());

    // At level 0 in a flagged area the compass zooms past its closest
    // level, and a right drag does not pan it.
    frame->OnInteriorEntered(COMPASS_AREA_FLAG);
    EXPECT_TRUE(frame->InArea());
    EXPECT_FLOAT_NEAR(-0.25f, frame->GetZoomValue());
    Mouse(FRAME_MSG_MOUSE_DOWN, 2, {95.0f, 95.0f}, FRAME_MOUSE_ENABLE_RIGHT);
    EXPECT_FALSE(frame->IsDragging());
    frame->ZoomLevelChosen(1);
    EXPECT_FLOAT_NEAR(0.375f, frame->GetZoomValue());
    frame->OnInteriorLeft();
    EXPECT_FALSE(frame->InArea());
    // Three more than before: entering the area, choosing level 1 and leaving. The refused right
    // press adds none.
    EXPECT_EQ(9u, au.cues.size());
}

TEST_F(CompassFrameTest, ADragPansAndTheSpringBringsTheViewBackOnceThePlayerMoves) {
    CCompassFrame* frame = MakeCompass();
    ASSERT_NE(nullptr, frame);
    Vec3 player{0.0f, 0.0f, 0.0f};
    // Gives the compass a first player position, so later steps at the same point count as
    // standing still.
    frame->Step(0.016f, &player, nullptr);
    EXPECT_FALSE(frame->IsPanned());

    Mouse(FRAME_MSG_MOUSE_DOWN, 2, {95.0f, 95.0f}, FRAME_MOUSE_ENABLE_RIGHT);
    EXPECT_TRUE(frame->IsDragging());
    // Drags 45 right and 35 down from the centre; releasing ends the drag but leaves the view
    // panned.
    Mouse(FRAME_MSG_MOUSE_MOVE, 2, {140.0f, 60.0f}, FRAME_MOUSE_ENABLE_RIGHT);
    Mouse(FRAME_MSG_MOUSE_UP, 2, {140.0f, 60.0f}, 0);
    EXPECT_FALSE(frame->IsDragging());
    EXPECT_TRUE(frame->IsPanned());

    // Standing still keeps the view where it was dragged.
    for (int i = 0; i < 10; ++i)
        frame->Step(0.016f, &player, nullptr);
    EXPECT_TRUE(frame->IsPanned());
    EXPECT_FALSE(frame->IsReturning());

    // Starting to move starts the return, which ends near the player.
    player = {5.0f, 0.0f, 0.0f};
    frame->Step(0.016f, &player, nullptr);
    // The cap of 600 steps, 9.6 seconds of compass time, makes a return that never settles fail
    // below instead of hanging the test.
    for (int i = 0; i < 600 && frame->IsReturning(); ++i)
        frame->Step(0.016f, &player, nullptr);
    EXPECT_FALSE(frame->IsReturning());
    EXPECT_FALSE(frame->IsPanned());
}

TEST_F(CompassFrameTest, IsRoundAndANorthUpChoiceStopsTheTurn) {
    CCompassFrame* frame = MakeCompass();
    ASSERT_NE(nullptr, frame);
    int32_t hit = 0;
    // (5, 5) lies about 127 from the centre (95, 95), outside the round frame though inside its
    // square.
    FrameHitTestRec corner{5.0f, 5.0f, 190.0f, 190.0f, &hit};
    frame->FrameMessage(FRAME_MSG_HIT_TEST, &corner, nullptr);
    EXPECT_EQ(0, hit);
    // (95, 185) lies 90 straight above the centre, inside the 95 half width.
    FrameHitTestRec rim{95.0f, 185.0f, 190.0f, 190.0f, &hit};
    frame->FrameMessage(FRAME_MSG_HIT_TEST, &rim, nullptr);
    EXPECT_EQ(1, hit);

    // With flag 12 off the map turns with the look vector; looking along -y is half a turn,
    // expected as -PI, not PI.
    PrefSetFlag(12u, 0);
    const Vec2 look{0.0f, -1.0f};
    frame->Step(0.016f, nullptr, &look);
    EXPECT_FLOAT_NEAR(-PI, frame->RendererManager()->GetRotation());
    PrefSetFlag(12u, 1);
    // Setting the flag resets the rotation at once, with no Step between; the step after it must
    // not turn the map again.
    EXPECT_FLOAT_NEAR(0.0f, frame->RendererManager()->GetRotation());
    frame->Step(0.016f, nullptr, &look);
    EXPECT_FLOAT_NEAR(0.0f, frame->RendererManager()->GetRotation());
}

}  // namespace

namespace {

TEST_F(CompassFrameTest, TheIconTableGivesFramesByKindAndMapFlags) {
    using namespace WorldMapModel;
    WmmTest::CWorld world;
    HudWidgetTest::CMap current;
    CCompassFrame* frame = MakeCompass();
    ASSERT_NE(nullptr, frame);
    // Asks the compass which frame procedure a model gets. mouse is preset to 99, so the flags
    // checked below must have been written by the call.
    auto setup = [&](IWorldMapModel* model, uint32_t* mouse) {
        uint32_t first = 0, term = 0;
        *mouse = 99;
        return frame->GetObjectFrameSetup(model, &first, &term, mouse);
    };
    // The numbers passed to AddMarker are the ids by which the marker models below find these
    // facts.
    world.AddMarker(1).kind = 2;
    world.AddMarker(2).kind = 0;
    MarkerFacts& ownQuest = world.AddMarker(3);
    ownQuest.kind = 1;
    ownQuest.defFlags = CP_MARKER_DEF_OWN_ICON;
    MarkerFacts& ownOther = world.AddMarker(4);
    ownOther.kind = 2;
    ownOther.defFlags = CP_MARKER_DEF_OWN_ICON;
    world.AddMarker(5).hiddenOnCompass = true;
    CWorldMapMarker plain(1), typeZero(2), quest(3), other(4), hidden(5);
    uint32_t mouse = 0;
    EXPECT_EQ(&CMarkerFrame::Proc, setup(&plain, &mouse));
    EXPECT_EQ(CP_MOUSE_FLAGS_CLICK, mouse);
    EXPECT_EQ(&CMarkerFrame::Proc, setup(&typeZero, &mouse));
    EXPECT_EQ(23u, mouse);
    // The own-icon flag takes the frame away from a marker of kind 2 but not from one of kind 1,
    // which keeps its frame without mouse flags.
    EXPECT_EQ(&CMarkerFrame::Proc, setup(&quest, &mouse));
    EXPECT_EQ(0u, mouse);
    EXPECT_EQ(nullptr, setup(&other, &mouse));
    EXPECT_TRUE(frame->AcceptModel(&plain));
    // Hiding on the compass is decided by AcceptModel, apart from the choice of frame.
    EXPECT_FALSE(frame->AcceptModel(&hidden));
    // A map with flag 0 keeps quest markers off the compass.
    current.map.m_Flags = 1;
    // The same marker had a frame a moment ago; only the map's flags have changed.
    EXPECT_EQ(nullptr, setup(&quest, &mouse));

    CWorldMapPath path({0.0f, 0.0f}, 0);
    EXPECT_EQ(nullptr, setup(&path, &mouse));
}

}  // namespace

namespace {

// A left press on the compass starts a canvas gesture, which ends on
// release or when the pointer leaves.
TEST_F(CompassFrameTest, ALeftPressDrawsOnTheCanvasUntilReleaseOrLeaving) {
    CCompassFrame* frame = MakeCompass();
    ASSERT_NE(nullptr, frame);
    // The cast relies on the service being the concrete canvas class, whose flags show whether a
    // gesture is under way.
    auto* canvas = static_cast<Ui::WorldMapCanvas::CWorldMapCanvas*>(UiGetWorldMapCanvas());
    ASSERT_NE(nullptr, canvas);
    Mouse(FRAME_MSG_MOUSE_DOWN, 0, {95.0f, 95.0f}, FRAME_MOUSE_ENABLE_LEFT);
    EXPECT_TRUE(canvas->GetFlag(Ui::WorldMapCanvas::CANVAS_FLAG_PRESSED));
    Mouse(FRAME_MSG_MOUSE_UP, 0, {95.0f, 95.0f}, 0);
    EXPECT_FALSE(canvas->GetFlag(Ui::WorldMapCanvas::CANVAS_FLAG_PRESSED));

    Mouse(FRAME_MSG_MOUSE_DOWN, 0, {95.0f, 95.0f}, FRAME_MOUSE_ENABLE_LEFT);
    EXPECT_TRUE(canvas->GetFlag(Ui::WorldMapCanvas::CANVAS_FLAG_PRESSED));
    // A mouse-over message with 0 means the pointer has left. No release is sent here, so leaving
    // alone must end the press.
    frame->FrameMessage(FRAME_MSG_MOUSE_OVER, 0u, nullptr);
    EXPECT_FALSE(canvas->GetFlag(Ui::WorldMapCanvas::CANVAS_FLAG_PRESSED));

    // The world map opening cancels the compass's gesture.
    Mouse(FRAME_MSG_MOUSE_DOWN, 0, {95.0f, 95.0f}, FRAME_MOUSE_ENABLE_LEFT);
    EXPECT_TRUE(canvas->GetFlag(Ui::WorldMapCanvas::CANVAS_FLAG_PRESSED));
    UiGetDialogMgr()->DialogOpened(DIALOG_WORLD_MAP);
    EXPECT_FALSE(canvas->GetFlag(Ui::WorldMapCanvas::CANVAS_FLAG_PRESSED));
    // The dialog manager and the canvas are reached through global getters, so the dialog is
    // closed and the stroke ended before the test returns.
    UiGetDialogMgr()->DialogClosed(DIALOG_WORLD_MAP);
    canvas->EndStroke();
}

}  // namespace

namespace {

// The compass publishes its upper-left corner and the rim point at 135
// degrees, less half an icon, for the widgets that hang from it.
TEST_F(CompassFrameTest, PublishesItsCornerAndRimAnchors) {
    // The anchors are read right after this call, so creation and the single zero-time advance
    // must already have published them.
    ASSERT_NE(nullptr, MakeCompass());
    Vec2 corner{}, rim{};
    AnchorPointGet(&corner, COMPASS_ANCHOR_CORNER);
    AnchorPointGet(&rim, COMPASS_ANCHOR_RIM);
    // At 135 degrees the x and y parts have equal size, 113 * 0.7071 = 79.9, with x negative and y
    // positive.
    const float r = 113.0f * std::sqrt(0.5f);
    EXPECT_NEAR(10.0f, corner.x, 0.01f);
    // The upper edge is 10 + 190 = 200, as y grows upward.
    EXPECT_NEAR(200.0f, corner.y, 0.01f);
    // 10 + 95 - 79.9 - 16 is about 9.1, and the y below is about 168.9; 16 is half of a 32-pixel
    // icon.
    EXPECT_NEAR(10.0f + 95.0f - r - 16.0f, rim.x, 0.01f);
    EXPECT_NEAR(10.0f + 95.0f + r - 16.0f, rim.y, 0.01f);
    EXPECT_NE(0u, AnchorPointGetFlags(COMPASS_ANCHOR_CORNER) & ANCHOR_POINT_FLAG_SHOWN);
}

}  // namespace
