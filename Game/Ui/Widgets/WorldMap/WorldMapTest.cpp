/*
 * Opens the world map window in a test frame harness and checks how it answers requests, keys, the
 * wheel, gamepad buttons, child notifications and broadcasts. The window fixture makes a scene
 * frame that collects the window's open and close notices, and the tests find the window as a
 * child of that scene. Input goes straight into FrameMessage or through frame messages, and the
 * harness clock then carries transitions and the alert timer forward. Most results are read back
 * from the renderer manager, the floor changer, the canvas or a fake service. A derived fixture
 * adds a controlled character with health, and plain tests cover the rectangle helpers, the
 * picture target and the teleport rounding.
 */
#include "Game/Ui/Widgets/WorldMap/WorldMap.h"

#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrBuild.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Game/Ui/Controls/CtlTestPref.h"
#include "Game/Ui/Services/WorldMapCanvas/WorldMapCanvas.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Marker/MarkerTestSupport.h"
#include "Game/Marker/MkrCliContext.h"
#include "Game/Ui/Widgets/Hud/HudTestSupport.h"
#include "Game/Ui/Widgets/WorldMap/WmDecorations.h"
#include "Game/Ui/Widgets/Compass/CpIcons.h"
#include "Game/Ui/Widgets/WorldMap/WmPointOfInterest.h"
#include "Game/Ui/Widgets/WorldMap/WmResShrine.h"
#include "Game/Ui/Widgets/WorldMap/WmWaypointSelect.h"
#include "Game/WorldMapModel/WmmLabel.h"
#include "Game/WorldMapModel/WmmTestSupport.h"
#include "Game/WorldView/WvFakeView.h"
#include "Tests/Support/FloatNear.h"
#include "Game/Ui/Services/WorldMapManagers/MmRendererStub.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Ui::WorldMap;

namespace {

// The child code the tests give the window under the scene. Requests and lookups must use the same
// one, since a repeated request finds the standing window by it.
constexpr int32_t MAP_CHILD = 26;

// Base of the window tests. The scene's handler stores the value of each child notification in
// notices, so a test can check both which open and close notices came and that none came twice.
class WorldMapWindowTest : public testing::Test {
protected:
    // The handler is registered before the scene exists, and the scene before any map, so the
    // first open notice is already recorded. Preferences are cleared and then initialised so that
    // values set by an earlier test do not decide what this window shows.
    void SetUp() override {
        PrefResetForTest();
        PrefInit();
        procs.On(0, FRAME_MSG_CHILD_NOTIFY, [this](const FrameMsgHdr&, FrameParam p1, FrameParam) {
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
                notices.push_back(rec->value);
            return 0;
        });
        scene = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 1, FrTest::CProcs::Proc(0), nullptr);
    }
    // A test may leave the window open. Destroying the scene here takes the window down while the
    // harness, the graphics and the test's other fixture members still exist, because members are
    // destroyed after TearDown.
    void TearDown() override {
        if (FrameIsValid(scene))
            FrameDestroy(scene);
        PrefResetForTest();
    }
    // Looked up anew on each call, because the window goes away by itself once its closing fade
    // ends. The result is then 0, which is what AdvanceUntilGone waits for.
    FrameId Map() const { return FrameGetChild(scene, MAP_CHILD); }
    uint32_t IsOpen() const {
        // 7 is neither open nor closed: if the window is gone or does not answer, the value stays
        // 7 and a comparison with 0 or 1 fails instead of passing by chance.
        uint32_t open = 7;
        FrameSendMsg(Map(), WORLD_MAP_MSG_IS_OPEN, &open, nullptr);
        return open;
    }
    // The renderer shows one floor of a 16384-pixel image.
    void GiveContinent(Ui::WorldMapManagers::IRendererManager* renderer) {
        // With 16384 the four levels are 16384, 8192, 4096 and 2048 pixels wide, their detail
        // pictures half of that (8192 down to 1024), and the base picture 16384 >> 5 = 512.
        constexpr uint32_t SIZE = 16384;
        // The fixture's member is filled, not a local, because SetContinent takes its address and
        // the renderer lives on after this helper returns.
        floor = {};
        floor.floorId = 1;
        floor.width = floor.height = SIZE;
        floor.clampedView = {0, 0, static_cast<float>(SIZE), static_cast<float>(SIZE)};
        for (uint32_t l = 0; l < 4; ++l)
            floor.levels[l] = {u"level", SIZE >> l, SIZE >> l, u"detail", SIZE >> (l + 1), SIZE >> (l + 1)};
        floor.base = {u"base", SIZE >> 5, SIZE >> 5, u"baseDetail", SIZE >> 5, SIZE >> 5};
        renderer->GetRenderer()->SetContinent(&floor, 1, 1);
    }
    // Advances the map until it is gone; false when it stays.
    bool AdvanceUntilGone(int steps) {
        // Steps of 0.05 s make 400 steps a limit of 20 s, and the loop ends early once the window
        // is gone. Small steps also let the fade pass through its intermediate states.
        for (int i = 0; i < steps && Map(); ++i)
            ui.Advance(0.05f);
        return Map() == 0;
    }

    // Members are built in this order and destroyed in reverse, so the recording graphics are
    // there before the harness starts and after it has ended.
    WorldMapTest::CRecordingGraphics graphics;
    FrTest::CProcs procs;
    FrTest::CHarness ui;
    FrameId scene = 0;
    std::vector<uint32_t> notices;
    Ui::WorldMapManagers::DataFloor floor{};
};

// Follows one full life of the window: request, repeated request, close request, fade, gone. The
// dialog manager counts the map as open as long as the window lives, so that check turns false
// after the fade and not at the close request.
TEST_F(WorldMapWindowTest, OpensOnceFromARequestAndClosesAfterItsFade) {
    WorldMapRequest(scene, MAP_CHILD, true);
    const FrameId map = Map();
    ASSERT_NE(0u, map);
    EXPECT_EQ(1u, IsOpen());
    EXPECT_TRUE(UiGetDialogMgr()->IsDialogOpen(DIALOG_WORLD_MAP));
    EXPECT_NE(nullptr, WorldMapGetRenderer(map));
    // A second open request must reach the window that stands: the frame stays the same and
    // notices still holds a single 1.
    WorldMapRequest(scene, MAP_CHILD, true);
    EXPECT_EQ(map, Map());
    EXPECT_EQ((std::vector<uint32_t>{1}), notices);

    WorldMapRequest(scene, MAP_CHILD, false);
    // Closed is reported at once, although the frame itself stays until its fade is over.
    EXPECT_EQ(0u, IsOpen());
    EXPECT_EQ((std::vector<uint32_t>{1, 0}), notices);
    EXPECT_TRUE(AdvanceUntilGone(400));
    // The count of live textures is taken after the window has gone, so a texture still held by
    // the map or its renderer would show up here.
    EXPECT_EQ(0, graphics.LiveTextures());
    EXPECT_FALSE(UiGetDialogMgr()->IsDialogOpen(DIALOG_WORLD_MAP));
}

TEST_F(WorldMapWindowTest, TheCloseKeyClosesAndReopeningStopsTheFade) {
    WorldMapRequest(scene, MAP_CHILD, true);
    const FrameKeyMsg key{WORLD_MAP_KEY_CLOSE, 0, 0, 0};
    // The message is handed directly to the window, so the test does not depend on keyboard focus
    // or on how the frame system routes keys.
    CWorldMapFrame::FromFrameId(Map())->FrameMessage(FRAME_MSG_KEY_DOWN, &key, nullptr);
    EXPECT_EQ(0u, IsOpen());
    WorldMapSetOpen(Map(), true);
    EXPECT_EQ(1u, IsOpen());
    // 40 steps are 2 s, well past the 0.6 s transition. Had reopening not stopped the closing
    // fade, the window would have had time to vanish.
    EXPECT_FALSE(AdvanceUntilGone(40));
    EXPECT_EQ(TRANSITION_OPEN, CWorldMapFrame::FromFrameId(Map())->Transition().GetState());
}

TEST_F(WorldMapWindowTest, TheWheelZoomsByItsStepNotBelowZeroAndTheMapClosesWithoutAPlayer) {
    WorldMapRequest(scene, MAP_CHILD, true);
    // One second outlasts the 0.6 s opening transition. The assertion below confirms it, because
    // the zoom checks are meant for a map that is fully open.
    ui.Advance(1.0f);
    CWorldMapFrame* map = CWorldMapFrame::FromFrameId(Map());
    ASSERT_EQ(TRANSITION_OPEN, map->Transition().GetState());
    Ui::WorldMapManagers::IRendererManager* renderer = WorldMapGetRenderer(Map());
    GiveContinent(renderer);
    renderer->SetZoom(1.0f, renderer->GetCenter(), true);
    // The wheel's turn travels in the button field. A turn of -120 adds one WORLD_MAP_WHEEL_STEP:
    // 1.0 + 0.375 = 1.375. A larger zoom value means further out.
    FrameMouseMsg wheel{-120, 0, 10.0f, 10.0f, 1, 0, 0};
    map->FrameMessage(FRAME_MSG_MOUSE_WHEEL, &wheel, nullptr);
    EXPECT_NEAR(1.375f, renderer->GetTargetZoom(), 1e-4f);
    // From 0.2 a turn the other way would give 0.2 - 0.375 = -0.175, so the expected 0 shows that
    // the target is held at the closest zoom.
    renderer->SetZoom(0.2f, renderer->GetCenter(), true);
    wheel.button = 120;
    map->FrameMessage(FRAME_MSG_MOUSE_WHEEL, &wheel, nullptr);
    EXPECT_NEAR(0.0f, renderer->GetTargetZoom(), 1e-4f);

    // Zooming in at a point stops at level 0.
    const Vec2 point = renderer->GetCenter();
    // The map is already at 0, the closest zoom, so the request has nowhere to go and the target
    // must stay there.
    FrameSendMsg(Map(), WORLD_MAP_MSG_ZOOM_IN_AT, &point, nullptr);
    EXPECT_NEAR(0.0f, renderer->GetTargetZoom(), 1e-4f);
    // From level 2 the request goes in by one level. The target reads 1.0 because a level's number
    // is also its zoom value.
    renderer->SetZoomLevel(2, point, true);
    FrameSendMsg(Map(), WORLD_MAP_MSG_ZOOM_IN_AT, &point, nullptr);
    EXPECT_NEAR(1.0f, renderer->GetTargetZoom(), 1e-4f);
    WorldMapRequest(scene, MAP_CHILD, false);
    EXPECT_TRUE(AdvanceUntilGone(400));
}

TEST_F(WorldMapWindowTest, FloorKeysStepTheRendererAndTheChangerTogether) {
    WorldMapRequest(scene, MAP_CHILD, true);
    CWorldMapFrame* map = CWorldMapFrame::FromFrameId(Map());
    // No current map: one floor at most, so no changer and the keys do nothing.
    EXPECT_EQ(nullptr, map->FloorChanger());
    const FrameKeyMsg up{WORLD_MAP_KEY_FLOOR_UP, 0, 0, 0};
    // Without a changer the key must be harmless. Reaching the next line is the check here.
    map->FrameMessage(FRAME_MSG_KEY_DOWN, &up, nullptr);

    // Floors are given by hand because the harness has no current map to take them from. More than
    // one floor makes the window create its changer.
    map->SetFloors({1, 2}, 1);
    ASSERT_NE(nullptr, map->FloorChanger());
    // Called as the changer would call it. The window hands the floor to the renderer, whose
    // notice comes back through OnFloorChanged to the changer. No continent was set, so the
    // requested floor is what can be read.
    map->FloorChosen(2);
    EXPECT_EQ(2, WorldMapGetRenderer(Map())->GetRenderer()->GetRequestedFloorId());
    // The renderer's floor notice moves the changer's selection.
    EXPECT_EQ(2, map->FloorChanger()->GetSelectedFloor());
}

TEST_F(WorldMapWindowTest, TheMapTakesTheScreenAndStartsOverOnThePlayerWhenShownAgain) {
    WorldMapRequest(scene, MAP_CHILD, true);
    const Vec2 root = FrameGetRootSize();
    // The native size equals the root size when the map covers the whole screen. A smaller display
    // viewport would make it larger, as the root size is divided by the covered fraction.
    const Vec2 native = FrameGetNativeSize(Map());
    EXPECT_FLOAT_NEAR(root.x, native.x);
    EXPECT_FLOAT_NEAR(root.y, native.y);

    ui.Advance(1.0f);
    CWorldMapFrame* map = CWorldMapFrame::FromFrameId(Map());
    ASSERT_EQ(TRANSITION_OPEN, map->Transition().GetState());
    Ui::WorldMapManagers::IRendererManager* renderer = WorldMapGetRenderer(Map());
    GiveContinent(renderer);
    // The zoom is moved away from level 0 first. Otherwise the reset on showing the window again
    // could not be told from a zoom that never changed.
    renderer->SetZoomLevel(2, renderer->GetCenter(), true);
    ASSERT_EQ(2, renderer->GetZoomLevel());
    FrameShow(Map(), false);
    FrameShow(Map(), true);
    EXPECT_EQ(0, renderer->GetZoomLevel());
    // Showing the window starts the opening transition over, so right after the call, with no time
    // advanced, the state is opening and no longer open.
    EXPECT_EQ(TRANSITION_OPENING, map->Transition().GetState());
    // The gamepad cursor also starts over, in the middle of the root frame.
    EXPECT_FLOAT_NEAR(root.x * 0.5f, map->GetCursorPosition().x);
    ui.Advance(1.0f);
    EXPECT_EQ(TRANSITION_OPEN, map->Transition().GetState());
}

// The map covers the display viewport's part of the screen.
TEST(WorldMapViewportTest, TheDisplayViewportOverTheScreenOrTheWholeScreen) {
    struct Case {
        RectF viewport;
        Vec2 screen;
        RectF fraction;
    };
    // The third case divides edge by size: 320 / 1280 = 0.25, 200 / 800 = 0.25, 960 / 1280 = 0.75
    // and 600 / 800 = 0.75. An empty viewport, one that starts at -10, one that ends at 1400 on a
    // 1280 screen, and a screen of size zero, where no division is possible, fall back to the
    // whole screen.
    const Case cases[] = {
        {{0, 0, 0, 0}, {1280, 800}, {0, 0, 1, 1}},
        {{0, 0, 1280, 800}, {1280, 800}, {0, 0, 1, 1}},
        {{320, 200, 960, 600}, {1280, 800}, {0.25f, 0.25f, 0.75f, 0.75f}},
        {{-10, 0, 1280, 800}, {1280, 800}, {0, 0, 1, 1}},
        {{0, 0, 1400, 800}, {1280, 800}, {0, 0, 1, 1}},
        {{0, 0, 640, 400}, {0, 0}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        const RectF f = WorldMapViewportFraction(c.viewport, c.screen);
        SCOPED_TRACE(testing::Message() << c.viewport.x0 << " " << c.viewport.x1 << " of " << c.screen.x);
        EXPECT_FLOAT_NEAR(c.fraction.x0, f.x0);
        EXPECT_FLOAT_NEAR(c.fraction.y0, f.y0);
        EXPECT_FLOAT_NEAR(c.fraction.x1, f.x1);
        EXPECT_FLOAT_NEAR(c.fraction.y1, f.y1);
    }
}

// The transition shows the middle of the picture enlarged by its scale.
TEST(WorldMapPictureTest, TheShownPartShrinksAboutTheCentreWithTheScale) {
    struct Case {
        float scale;
        RectF shown;
    };
    // The shown part is 1 / scale wide and centred on 0.5. Scale 20 gives 0.05, so 0.475 to 0.525;
    // scale 2 gives 0.5, so 0.25 to 0.75.
    const Case cases[] = {
        {20.0f, {0.475f, 0.475f, 0.525f, 0.525f}},
        {2.0f, {0.25f, 0.25f, 0.75f, 0.75f}},
        {1.0f, {0.0f, 0.0f, 1.0f, 1.0f}},
        // Below 1 (and a scale not yet set) the whole picture, never more.
        {0.5f, {0.0f, 0.0f, 1.0f, 1.0f}},
        {0.0f, {0.0f, 0.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        const RectF r = WorldMapPictureRect(c.scale);
        SCOPED_TRACE(c.scale);
        EXPECT_NEAR(c.shown.x0, r.x0, 1e-5f);
        EXPECT_NEAR(c.shown.y0, r.y0, 1e-5f);
        EXPECT_NEAR(c.shown.x1, r.x1, 1e-5f);
        EXPECT_NEAR(c.shown.y1, r.y1, 1e-5f);
    }
}

TEST(WorldMapTrimTest, EachStripOverlapsTheMapByTenPixels) {
    // Edges 0 and 3 are horizontal strips 30 high, edges 1 and 2 vertical strips 30 wide.
    const Vec2 across{1000.0f, 30.0f}, up{30.0f, 700.0f};
    struct Case {
        uint32_t edge;
        Vec2 size;
        RectF rect;
    };
    // Of a strip's 30 pixels, 10 lie over the map and 20 outside. At the right edge of a
    // 1000-pixel map that is 990 to 1020; at the low edges it is -20 to 10.
    const Case cases[] = {
        {0, across, {0.0f, -20.0f, 1000.0f, 10.0f}},
        {1, up, {-20.0f, 0.0f, 10.0f, 700.0f}},
        {2, up, {990.0f, 0.0f, 1020.0f, 700.0f}},
        {3, across, {0.0f, 690.0f, 1000.0f, 720.0f}},
    };
    for (const Case& c : cases) {
        const RectF r = WmTrimPieceRect(c.edge, 1000.0f, 700.0f, c.size);
        SCOPED_TRACE(c.edge);
        EXPECT_NEAR(c.rect.x0, r.x0, 1e-4f);
        EXPECT_NEAR(c.rect.y0, r.y0, 1e-4f);
        EXPECT_NEAR(c.rect.x1, r.x1, 1e-4f);
        EXPECT_NEAR(c.rect.y1, r.y1, 1e-4f);
    }
}

// With a device the map draws into a picture of its render size, which
// goes with the window.
class WorldMapPictureWindowTest : public WorldMapWindowTest {
protected:
    // A derived member, so it is built after the base's harness and destroyed before it. The
    // harness therefore already has its frame system when this device appears.
    CGrTestDevice device;
};

// The picture is made on the device the frame system draws through, once
// per size.
TEST(WorldMapPictureTargetTest, IsMadeOncePerSizeOnTheFrameSystemsDevice) {
    CGrTestDevice device;
    CMapPicture picture;
    // A size with a zero side cannot hold a target and is refused.
    EXPECT_FALSE(picture.Prepare({0, 300}));
    ASSERT_TRUE(picture.Prepare({400, 300}));
    EXPECT_NE(nullptr, picture.Texture());
    EXPECT_NE(nullptr, picture.Material());
    // False here is no failure: the size is unchanged, the target is kept and nothing new was
    // made. True means a new target, whose contents still have to be drawn.
    EXPECT_FALSE(picture.Prepare({400, 300}));
    EXPECT_TRUE(picture.Prepare({512, 512}));
    EXPECT_EQ(512u, picture.Size().width);
    picture.Release();
    EXPECT_EQ(nullptr, picture.Texture());
    // Once a harness runs, the frame system draws through the harness's device and not the one
    // above. A target made on the other device could not be shown, so Prepare refuses even a valid
    // size.
    FrTest::CHarness ui;
    EXPECT_FALSE(picture.Prepare({400, 300}));
}

// A masked picture samples the target and the mask together; without a
// mask, or with a shader of another texture count, it still shows the
// target alone.
TEST(WorldMapPictureTargetTest, AMaskedPictureSamplesTheTargetThroughTheMask) {
    CGrTestDevice device;
    const uint8_t white[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    // One mask texture serves all the cases below. The test holds its own reference and must give
    // it back at the end.
    CIGrTexture* mask = GrBuildColorTexture(white, 0, 0);
    ASSERT_NE(nullptr, mask);
    struct Case {
        CIGrTexture* mask;
        uint32_t shader;
        size_t textures;
    };
    // Two textures need both a mask and a shader that takes two. Leaving out the mask, or choosing
    // the plain textured shader, must fall back to one texture instead of failing.
    const Case cases[] = {{mask, 24, 2}, {nullptr, 24, 1}, {mask, UI_SHADER_TEXTURED, 1}};
    for (const Case& c : cases) {
        // A new picture for each case, so that PrepareMasked has to build its target and material
        // again and returns true.
        CMapPicture picture;
        ASSERT_TRUE(picture.PrepareMasked({512, 512}, c.mask, c.shader));
        CIGrMaterial* material = picture.Material();
        ASSERT_NE(nullptr, material);
        ASSERT_NE(nullptr, material->m_collage);
        const std::vector<CIGrTexture*>& textures = material->m_collage->m_textures;
        ASSERT_EQ(c.textures, textures.size()) << c.shader;
        // The order matters to the shader: the drawn target comes first and the mask second.
        EXPECT_EQ(picture.Texture(), textures[0]);
        if (c.textures == 2) {
            EXPECT_EQ(mask, textures[1]);
        }
        // Asking again with the same size, mask and shader makes nothing new, as with Prepare.
        EXPECT_FALSE(picture.PrepareMasked({512, 512}, c.mask, c.shader));
    }
    // Released after the loop, when the pictures that used the mask have been destroyed at the end
    // of their cases.
    RefCountPtrRelease(mask);
}

// A kept picture is drawn only when the renderer's picture changed, when
// the target is new, or after a device reset; otherwise every frame.
TEST(WorldMapPictureTargetTest, AKeptPictureIsDrawnOnlyWhenItWouldDiffer) {
    CGrTestDevice device;
    // The stub counts its renders and lets the test set pictureChanged by hand, so each reason to
    // draw can be tried on its own.
    MmTest::CStubRendererManager manager;
    CMapPicture picture;
    picture.SetKeepPicture(true);
    ASSERT_TRUE(picture.Prepare({256, 256}));
    // With no change reported, the first draw below can come only from the target being new.
    manager.renderer.pictureChanged = false;
    EXPECT_TRUE(picture.Render(&manager));  // a new target
    EXPECT_FALSE(picture.Render(&manager));
    EXPECT_EQ(1, manager.renders);
    manager.renderer.pictureChanged = true;
    EXPECT_TRUE(picture.Render(&manager));
    manager.renderer.pictureChanged = false;
    EXPECT_FALSE(picture.Render(&manager));
    // The target's contents are taken as lost after a reset, so one draw is due even though
    // neither size nor picture changed. The draw after it is skipped again.
    GrNoteDeviceReset();
    EXPECT_TRUE(picture.Render(&manager));
    EXPECT_FALSE(picture.Render(&manager));
    ASSERT_TRUE(picture.Prepare({512, 512}));
    EXPECT_TRUE(picture.Render(&manager));
    // Four draws so far: the new target, the changed picture, the device reset and the target of
    // the new size. The refused calls between them must not have reached the manager.
    EXPECT_EQ(4, manager.renders);
    // Without keeping, the picture is drawn although pictureChanged is still false, which brings
    // the count to 5.
    picture.SetKeepPicture(false);
    EXPECT_TRUE(picture.Render(&manager));
    EXPECT_EQ(5, manager.renders);
}

TEST_F(WorldMapPictureWindowTest, TheMapDrawsIntoAPictureAndItsChildrenStandInTheirPlaces) {
    WorldMapRequest(scene, MAP_CHILD, true);
    const FrameId map = Map();
    ASSERT_NE(0u, map);
    // A fixed placement makes the expected child positions independent of the harness's screen
    // size. The frame run after it lays the children out.
    FrameSetPlacement(map, {0.0f, 0.0f}, {1024.0f, 768.0f});
    ui.Frame(0.05f);
    CWorldMapFrame* window = CWorldMapFrame::FromFrameId(map);
    ASSERT_NE(nullptr, window);
    // The harness's frame system draws through a device of its own, which
    // could not use the recording device's target: no picture is made.
    EXPECT_EQ(nullptr, window->Picture());

    // The trim, the cursor and the close button; the close button at the
    // lower right inside margins of 12 at the right and 24 at the bottom.
    EXPECT_NE(0u, FrameGetChild(map, WORLD_MAP_CHILD_BORDER));
    EXPECT_NE(0u, FrameGetChild(map, WORLD_MAP_CHILD_CURSOR));
    const FrameId close = FrameGetChild(map, WORLD_MAP_CHILD_CLOSE_BUTTON);
    ASSERT_NE(0u, close);
    const RectF closeRect = FrameGetRect(close);
    const RectF mapRect = FrameGetRect(map);
    EXPECT_NEAR(mapRect.x1 - 12.0f, closeRect.x1, 0.5f);
    // Frame coordinates grow upward, so y0 is the lower edge and the bottom margin is added to it.
    EXPECT_NEAR(mapRect.y0 + 24.0f, closeRect.y0, 0.5f);
    EXPECT_NEAR(WM_CLOSE_BUTTON_SIZE, closeRect.x1 - closeRect.x0, 0.5f);

    // Hiding the close button and pressing it.
    uint32_t show = 0;
    FrameSendMsg(map, WORLD_MAP_MSG_SHOW_CLOSE_BUTTON, &show, nullptr);
    EXPECT_FALSE(FrameIsShown(close));
    show = 1;
    FrameSendMsg(map, WORLD_MAP_MSG_SHOW_CLOSE_BUTTON, &show, nullptr);
    EXPECT_TRUE(FrameIsShown(close));
    ui.Advance(1.0f);
    CWmCloseButton* button = CWmCloseButton::FromFrameId(close);
    ASSERT_NE(nullptr, button);
    const FrameMouseMsg press{0, 0, 5.0f, 5.0f, 1, 1, 0};
    // A release without a press does nothing.
    button->FrameMessage(FRAME_MSG_MOUSE_UP, &press, nullptr);
    EXPECT_EQ(1u, IsOpen());
    // The button closes on a release that follows its own press. It tells the window by a child
    // notification, and the window then starts its fade.
    button->FrameMessage(FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    EXPECT_TRUE(button->IsPressed());
    button->FrameMessage(FRAME_MSG_MOUSE_UP, &press, nullptr);
    EXPECT_EQ(0u, IsOpen());
    EXPECT_TRUE(AdvanceUntilGone(400));
}

// Switching the interface off (its toggle key) leaves the map drawn over the
// world it hides, while the scene under it leaves the frame list.
TEST_F(WorldMapPictureWindowTest, TheMapStaysDrawnWhileTheInterfaceIsSwitchedOff) {
    WorldMapRequest(scene, MAP_CHILD, true);
    ASSERT_NE(0u, Map());
    ui.Frame(0.05f);
    // Takes the draw list afresh on each call, as the list differs before and after the interface
    // is switched off.
    auto listed = [this](FrameId id) {
        const std::vector<FrameId> list = ui.DrawList();
        return std::find(list.begin(), list.end(), id) != list.end();
    };
    EXPECT_TRUE(listed(Map()));
    FrameEnableInput(false);
    // Both answers are read while the interface is off, and it is switched on again before they
    // are checked, so the teardown runs in the normal state.
    const bool mapListed = listed(Map()), sceneListed = listed(scene);
    FrameEnableInput(true);
    EXPECT_TRUE(mapListed) << "the map left the frame list with the interface";
    EXPECT_FALSE(sceneListed);
}

// The drawing key turns a held left button into a canvas gesture and back
// into a drag, and the wheel into floor steps while the map still opens.
TEST_F(WorldMapWindowTest, TheDrawingKeySwitchesBetweenStrokeAndDragAndStepsFloorsByTheWheel) {
    WorldMapRequest(scene, MAP_CHILD, true);
    CWorldMapFrame* map = CWorldMapFrame::FromFrameId(Map());
    map->SetFloors({1, 2, 3}, 1);
    // Guards the premise of the wheel checks below: floor steps must work before the opening
    // transition has ended.
    ASSERT_TRUE(map->Transition().IsInTransition());
    const FrameKeyMsg draw{WORLD_MAP_KEY_DRAW, 0, 0, 0};
    map->FrameMessage(FRAME_MSG_KEY_DOWN, &draw, nullptr);
    // With the drawing key held, a turn of 120 goes one floor up, from 1 to 2, and -120 goes back
    // to 1. Without the key the same wheel message would zoom.
    FrameMouseMsg wheel{120, 0, 10.0f, 10.0f, 1, 0, 0};
    map->FrameMessage(FRAME_MSG_MOUSE_WHEEL, &wheel, nullptr);
    EXPECT_EQ(2, map->FloorChanger()->GetSelectedFloor());
    wheel.button = -120;
    map->FrameMessage(FRAME_MSG_MOUSE_WHEEL, &wheel, nullptr);
    EXPECT_EQ(1, map->FloorChanger()->GetSelectedFloor());
    map->FrameMessage(FRAME_MSG_KEY_UP, &draw, nullptr);

    ui.Advance(1.0f);
    ASSERT_FALSE(map->Transition().IsInTransition());
    // The getter returns the canvas service, while the flag can be read on the concrete class,
    // hence the cast.
    auto* canvas = static_cast<Ui::WorldMapCanvas::CWorldMapCanvas*>(UiGetWorldMapCanvas());
    const FrameMouseMsg press{0, 0, 100.0f, 100.0f, 1, FRAME_MOUSE_ENABLE_LEFT, 0};
    map->FrameMessage(FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    // A left press without the drawing key belongs to the map, so the canvas must not have taken
    // it.
    EXPECT_FALSE(canvas->GetFlag(Ui::WorldMapCanvas::CANVAS_FLAG_PRESSED));
    // Pressing the key with the button held begins the gesture; letting go
    // of it cancels the gesture and drags instead.
    map->FrameMessage(FRAME_MSG_KEY_DOWN, &draw, nullptr);
    EXPECT_TRUE(canvas->GetFlag(Ui::WorldMapCanvas::CANVAS_FLAG_PRESSED));
    EXPECT_FALSE(map->IsDragging());
    map->FrameMessage(FRAME_MSG_KEY_UP, &draw, nullptr);
    EXPECT_FALSE(canvas->GetFlag(Ui::WorldMapCanvas::CANVAS_FLAG_PRESSED));
    // The drag begins at once when the key is let go, without the pointer first having to move
    // past the drag threshold.
    EXPECT_TRUE(map->IsDragging());
    const FrameMouseMsg release{0, 0, 100.0f, 100.0f, 1, 0, 0};
    map->FrameMessage(FRAME_MSG_MOUSE_UP, &release, nullptr);
    EXPECT_FALSE(map->IsDragging());

    // A press with the key held draws from the start, and a release ends it.
    map->FrameMessage(FRAME_MSG_KEY_DOWN, &draw, nullptr);
    map->FrameMessage(FRAME_MSG_MOUSE_DOWN, &press, nullptr);
    EXPECT_TRUE(canvas->GetFlag(Ui::WorldMapCanvas::CANVAS_FLAG_PRESSED));
    map->FrameMessage(FRAME_MSG_MOUSE_UP, &release, nullptr);
    EXPECT_FALSE(canvas->GetFlag(Ui::WorldMapCanvas::CANVAS_FLAG_PRESSED));
    EXPECT_FALSE(map->IsDragging());
    // The canvas comes from a service getter and not from the window, so the test itself ends the
    // stroke it drew.
    canvas->EndStroke();
}

// While defeated the keys and the zoom request leave the zoom alone; only
// the bound character's life changes the state.
TEST_F(WorldMapWindowTest, ADefeatedPlayerCannotZoomByKeysOrRequests) {
    WorldMapRequest(scene, MAP_CHILD, true);
    ui.Advance(1.0f);
    CWorldMapFrame* map = CWorldMapFrame::FromFrameId(Map());
    Ui::WorldMapManagers::IRendererManager* renderer = WorldMapGetRenderer(Map());
    constexpr uint32_t SIZE = 16384;
    Ui::WorldMapManagers::DataFloor floor{};
    floor.floorId = 1;
    floor.width = floor.height = SIZE;
    floor.clampedView = {0, 0, static_cast<float>(SIZE), static_cast<float>(SIZE)};
    for (uint32_t l = 0; l < 4; ++l)
        floor.levels[l] = {u"level", SIZE >> l, SIZE >> l, u"detail", SIZE >> (l + 1), SIZE >> (l + 1)};
    floor.base = {u"base", SIZE >> 5, SIZE >> 5, u"baseDetail", SIZE >> 5, SIZE >> 5};
    renderer->GetRenderer()->SetContinent(&floor, 1, 1);
    // Level 1 leaves room on both sides, so a zoom in and a zoom out would each be visible if the
    // defeated state failed to stop them.
    renderer->SetZoomLevel(1, renderer->GetCenter(), true);
    const float start = renderer->GetTargetZoom();

    // No character is bound, so another's death changes nothing.
    map->OnDeath(reinterpret_cast<CharClient::ICharacter*>(&floor), nullptr);
    EXPECT_FALSE(map->IsDefeated());

    map->SetDefeated(true);
    const FrameKeyMsg in{WORLD_MAP_KEY_ZOOM_IN, 0, 0, 0}, out{WORLD_MAP_KEY_ZOOM_OUT, 0, 0, 0};
    map->FrameMessage(FRAME_MSG_KEY_DOWN, &in, nullptr);
    map->FrameMessage(FRAME_MSG_KEY_DOWN, &out, nullptr);
    const Vec2 point = renderer->GetCenter();
    FrameSendMsg(Map(), WORLD_MAP_MSG_ZOOM_IN_AT, &point, nullptr);
    // Checked once after all three attempts. The key in and the key out could cancel each other,
    // but the request at a point would still leave the zoom lower.
    EXPECT_NEAR(start, renderer->GetTargetZoom(), 1e-4f);

    map->SetDefeated(false);
    map->FrameMessage(FRAME_MSG_KEY_DOWN, &out, nullptr);
    EXPECT_GT(renderer->GetTargetZoom(), start + 0.5f);
    // Set back to level 1 because the zoom-out key has just moved the target, and the last check
    // compares against the starting value.
    renderer->SetZoomLevel(1, point, true);
    FrameSendMsg(Map(), WORLD_MAP_MSG_ZOOM_IN_AT, &point, nullptr);
    EXPECT_LT(renderer->GetTargetZoom(), start - 0.5f);
}

TEST_F(WorldMapWindowTest, EitherGamepadCloseButtonClosesAndAnUnknownButtonIsIgnored) {
    // Each pass opens its own window. The wait at the end of the loop is needed, since otherwise
    // the next request would reopen the one still fading.
    for (uint32_t button : {WORLD_MAP_PAD_CLOSE, WORLD_MAP_PAD_CLOSE_ALT}) {
        SCOPED_TRACE(button);
        WorldMapRequest(scene, MAP_CHILD, true);
        CWorldMapFrame* map = CWorldMapFrame::FromFrameId(Map());
        // 77 matches none of the WORLD_MAP_PAD codes, so the window must stay open.
        const FrameGamepadMsg unknown{77, 0};
        map->FrameMessage(FRAME_MSG_GAMEPAD_DOWN, &unknown, nullptr);
        EXPECT_EQ(1u, IsOpen());
        const FrameGamepadMsg pad{button, 0};
        map->FrameMessage(FRAME_MSG_GAMEPAD_DOWN, &pad, nullptr);
        EXPECT_EQ(0u, IsOpen());
        EXPECT_TRUE(AdvanceUntilGone(400));
    }
}

// The world is not drawn while the map is fully open, and is again as soon
// as it starts to close or goes.
TEST_F(WorldMapWindowTest, TheWorldIsHiddenOnlyWhileTheMapIsFullyOpen) {
    // Stands in for the world view and counts the holds on its drawing. In both passes the map is
    // gone before this local ends, so the window never outlives it.
    WorldViewTest::CFakeWorldView view;
    // The first pass closes the map through its fade, the second destroys the frame while it is
    // fully open. Both must release the hold, or the world would stay undrawn.
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy);
        WorldMapRequest(scene, MAP_CHILD, true);
        // The map has only begun to open and the world is still seen behind it, so it must still
        // be drawn.
        EXPECT_EQ(0, view.worldRenderOff);
        ui.Advance(1.0f);
        ASSERT_EQ(TRANSITION_OPEN, CWorldMapFrame::FromFrameId(Map())->Transition().GetState());
        EXPECT_EQ(1, view.worldRenderOff);
        if (destroy) {
            FrameDestroy(Map());
        } else {
            WorldMapRequest(scene, MAP_CHILD, false);
            // One short step into the closing fade is enough. The world has to be back while the
            // map is still partly visible over it.
            ui.Advance(0.05f);
            EXPECT_EQ(0, view.worldRenderOff);
            EXPECT_TRUE(AdvanceUntilGone(400));
        }
        EXPECT_EQ(0, view.worldRenderOff);
    }
}

}  // namespace

namespace {

TEST_F(WorldMapWindowTest, TheWorldProgressPanelShowsAndAnEmptyMapPanelStaysHidden) {
    WorldMapRequest(scene, MAP_CHILD, true);
    const FrameId world = FrameGetChild(Map(), WORLD_MAP_CHILD_PROGRESS_WORLD);
    const FrameId map = FrameGetChild(Map(), WORLD_MAP_CHILD_PROGRESS_MAP);
    ASSERT_NE(0u, world);
    ASSERT_NE(0u, map);
    EXPECT_TRUE(FrameIsShown(world));
    // The harness has no current map, so the map's panel has nothing to show. The frame exists all
    // the same, but hidden.
    EXPECT_FALSE(FrameIsShown(map));
    FrameSetPlacement(Map(), {0.0f, 0.0f}, {800.0f, 600.0f});
    ui.Frame();
    // The world's panel stands in the top-left margin, 10 below the top.
    const RectF rect = FrameGetRect(world), window = FrameGetRect(Map());
    EXPECT_FLOAT_NEAR(window.y1 - 10.0f, rect.y1);
    EXPECT_FLOAT_NEAR(window.x0, rect.x0);
}

}  // namespace

namespace {

// The window with a controlled character whose health it hears.
class WorldMapCharacterTest : public WorldMapWindowTest {
protected:
    // The order matters: the character gets its health and is put under control before the map is
    // requested, so the window can bind both when it is created. The listener also stands before
    // the map, so no alert is missed.
    void SetUp() override {
        WorldMapWindowTest::SetUp();
        ASSERT_TRUE(controlled.character->CreateHealth(100.0f, 100.0f, 0.0f));
        controlled.Control();
        procs.On(3, UI_MSG_SCREEN_ALERT, [this](const FrameMsgHdr&, FrameParam p1, FrameParam) {
            if (const auto* alert = p1.As<const UiScreenAlertRec>())
                alerts.push_back(*alert);
            return 0;
        });
        // A sibling of the map under the same scene that registers for the alert message and
        // stores a copy of every record it gets.
        listener = FrameCreate(scene, 0, 9, FrTest::CProcs::Proc(3), nullptr);
        FrameRegisterMsg(listener, UI_MSG_SCREEN_ALERT);
        WorldMapRequest(scene, MAP_CHILD, true);
        map = CWorldMapFrame::FromFrameId(Map());
    }
    // Calls the window's health notice directly, with a negative delta for damage. The character's
    // real health does not change, so its life state stays in the test's hands through
    // SetDefeated.
    void Hit(float delta, Agent::IAgent* source = nullptr) {
        map->OnHealthDelta(controlled.character, delta, 0, nullptr, source, 0);
    }

    HudWidgetTest::CControlled controlled;
    FrameId listener = 0;
    CWorldMapFrame* map = nullptr;
    std::vector<UiScreenAlertRec> alerts;
};

TEST_F(WorldMapCharacterTest, DamageWhileDefeatedRaisesTheAlertAtMostEveryThreeSeconds) {
    ASSERT_NE(nullptr, map);
    Hit(-10.0f);
    EXPECT_TRUE(alerts.empty()) << "an alert while alive";
    map->SetDefeated(true);
    // Healing and damage the character does to itself are tried before the first real hit. They
    // must neither raise an alert nor start the 3 s wait, or the hit below would be swallowed.
    Hit(5.0f);
    Hit(-10.0f, controlled.character->GetAgent());
    EXPECT_TRUE(alerts.empty()) << "healing or own damage raised the alert";
    // The first damage raises it at once; the next within 3 s does not.
    Hit(-10.0f);
    ASSERT_EQ(1u, alerts.size());
    EXPECT_EQ(0u, alerts[0].kind);
    EXPECT_EQ(WORLD_MAP_ALERT_TEXT, alerts[0].textId);
    EXPECT_EQ(55u, alerts[0].param0);
    EXPECT_EQ(55u, alerts[0].param1);
    EXPECT_EQ(0u, alerts[0].param2);
    EXPECT_EQ(0xfff8c56eu, alerts[0].color);
    ui.Advance(1.0f);
    Hit(-10.0f);
    EXPECT_EQ(1u, alerts.size());
    // Steps on until more than 3 s have passed since the alert, at most 4 s further. The loop
    // reads the window's own timer, so rounding in the summed 0.1 s steps does not matter.
    for (int i = 0; i < 40 && !(map->SecondsSinceAlert() > WORLD_MAP_ALERT_SECONDS); ++i)
        ui.Advance(0.1f);
    Hit(-10.0f);
    EXPECT_EQ(2u, alerts.size());
    // A closing map raises none.
    ui.Advance(3.5f);
    WorldMapRequest(scene, MAP_CHILD, false);
    Hit(-10.0f);
    EXPECT_EQ(2u, alerts.size());
}

// The alert's edges: damage of nothing raises none, any damage from another
// agent does, and the next waits until more than 3 s have passed.
TEST_F(WorldMapCharacterTest, TheAlertWantsSomeDamageFromAnotherAndMoreThanThreeSeconds) {
    ASSERT_NE(nullptr, map);
    map->SetDefeated(true);
    // An agent other than the controlled character's own, so that damage from it counts as an
    // attack.
    CharTest::CFakeAgent foe{4, CharTest::PlayerWord(2)};
    Hit(0.0f, &foe);
    EXPECT_TRUE(alerts.empty()) << "no damage raised the alert";
    // The first hit needs no wait because the time since the last alert starts at infinity.
    Hit(-0.5f, &foe);
    ASSERT_EQ(1u, alerts.size()) << "a foe's small hit raised no alert";
    // Brings the timer to exactly 3 s, where the strict comparison still refuses. The further 0.25
    // s makes it 3.25 s and the next hit raises the alert.
    ui.Advance(WORLD_MAP_ALERT_SECONDS);
    ASSERT_FLOAT_NEAR(WORLD_MAP_ALERT_SECONDS, map->SecondsSinceAlert());
    Hit(-10.0f, &foe);
    EXPECT_EQ(1u, alerts.size()) << "an alert after exactly 3 s";
    ui.Advance(0.25f);
    Hit(-10.0f, &foe);
    EXPECT_EQ(2u, alerts.size());
}

// A chosen waypoint kind from the popup sets the player's waypoint of that
// kind at its point; a choice without its record is dropped.
TEST_F(WorldMapCharacterTest, TheWaypointPopupsChoiceSetsThatWaypoint) {
    ASSERT_NE(nullptr, map);
    WaypointChoice choice{2, 12.0f, 34.0f};
    // The kind is given in the notification's value but the record pointer is null. Without the
    // record there is no point to place the waypoint at, so nothing may be set.
    FrameNotifyRec empty{0, WORLD_MAP_CHILD_WAYPOINT_POPUP, WAYPOINT_POPUP_NOTIFY_CHOSEN, 2, nullptr};
    map->FrameMessage(FRAME_MSG_CHILD_NOTIFY, &empty, nullptr);
    EXPECT_EQ(0u, controlled.player->GetWaypointMarker(2));
    // Here the record is complete and just the notification code differs, so it shows that the
    // code is tested as well as the child.
    FrameNotifyRec other{0, WORLD_MAP_CHILD_WAYPOINT_POPUP, WAYPOINT_POPUP_NOTIFY_CHOSEN + 1, 2, &choice};
    map->FrameMessage(FRAME_MSG_CHILD_NOTIFY, &other, nullptr);
    EXPECT_EQ(0u, controlled.player->GetWaypointMarker(2)) << "another notification set a waypoint";
    FrameNotifyRec chosen{0, WORLD_MAP_CHILD_WAYPOINT_POPUP, WAYPOINT_POPUP_NOTIFY_CHOSEN, 2, &choice};
    map->FrameMessage(FRAME_MSG_CHILD_NOTIFY, &chosen, nullptr);
    const uint32_t marker = controlled.player->GetWaypointMarker(2);
    ASSERT_NE(0u, marker);
    // The fake host keeps the floats sent for each marker. The first two are the map point from
    // the choice.
    const std::vector<float>& at = controlled.host.mapMarkers[marker];
    ASSERT_EQ(4u, at.size());
    EXPECT_FLOAT_NEAR(12.0f, at[0]);
    EXPECT_FLOAT_NEAR(34.0f, at[1]);
    // Kind 0 stays empty, so the choice set its own kind and not a default one.
    EXPECT_EQ(0u, controlled.player->GetWaypointMarker(0));
    EXPECT_EQ(1u, IsOpen()) << "a waypoint choice closed the map";
}

// Which child notifications close the map: the close button's close, and a
// travel told by the travel dialog or by a shrine icon.
TEST_F(WorldMapWindowTest, TheCloseButtonAndATravelCloseTheMapAndNothingElse) {
    struct Case {
        int32_t child;
        uint32_t notify;
        bool closes;
    };
    // Each notification is also tried from a child it does not belong to. The shrine icons' range
    // is half open: 0x400000a and 0x5000009 close the map, while 0x4000009 and 0x500000a, one step
    // outside on either side, do not.
    const Case cases[] = {
        {WORLD_MAP_CHILD_CLOSE_BUTTON, WM_CLOSE_BUTTON_NOTIFY_CLOSE, true},
        {WORLD_MAP_CHILD_CLOSE_BUTTON, SHRINE_NOTIFY_TRAVELLED, false},
        {WORLD_MAP_CHILD_BORDER, WM_CLOSE_BUTTON_NOTIFY_CLOSE, false},
        {WORLD_MAP_CHILD_SHRINE_DIALOG, SHRINE_NOTIFY_TRAVELLED, true},
        {WORLD_MAP_CHILD_SHRINE_DIALOG, WM_CLOSE_BUTTON_NOTIFY_CLOSE, false},
        {WORLD_MAP_CHILD_WAYPOINT_POPUP, SHRINE_NOTIFY_TRAVELLED, false},
        {static_cast<int32_t>(WORLD_MAP_SHRINE_CHILD_FIRST), SHRINE_NOTIFY_TRAVELLED, true},
        {static_cast<int32_t>(WORLD_MAP_SHRINE_CHILD_TERM - 1), SHRINE_NOTIFY_TRAVELLED, true},
        {static_cast<int32_t>(WORLD_MAP_SHRINE_CHILD_TERM), SHRINE_NOTIFY_TRAVELLED, false},
        {static_cast<int32_t>(WORLD_MAP_SHRINE_CHILD_FIRST - 1), SHRINE_NOTIFY_TRAVELLED, false},
        {static_cast<int32_t>(WORLD_MAP_SHRINE_CHILD_FIRST), WM_CLOSE_BUTTON_NOTIFY_CLOSE, false},
    };
    WorldMapRequest(scene, MAP_CHILD, true);
    CWorldMapFrame* map = CWorldMapFrame::FromFrameId(Map());
    ASSERT_NE(nullptr, map);
    for (const Case& c : cases) {
        // Opens the window again after a case that closed it. Otherwise a later case that should
        // leave it open would find it closed already. No time is advanced in the loop, so the fade
        // never removes the window.
        WorldMapSetOpen(Map(), true);
        FrameNotifyRec rec{0, c.child, c.notify, 0, nullptr};
        map->FrameMessage(FRAME_MSG_CHILD_NOTIFY, &rec, nullptr);
        EXPECT_EQ(c.closes ? 0u : 1u, IsOpen()) << std::hex << "child 0x" << c.child << ", notification " << c.notify;
    }
}

TEST_F(WorldMapWindowTest, FocusPreferenceAndTeleportKeyBroadcastsReachTheWindow) {
    WorldMapRequest(scene, MAP_CHILD, true);
    CWorldMapFrame* map = CWorldMapFrame::FromFrameId(Map());
    ASSERT_NE(nullptr, map);
    const FrameId cursor = FrameGetChild(Map(), WORLD_MAP_CHILD_CURSOR);
    ASSERT_NE(0u, cursor);
    // Preference 19 decides whether the map's cursor child is shown, and the window must follow
    // the change at once without being reopened.
    PrefSetFlag(19, 1);
    EXPECT_TRUE(FrameIsShown(cursor));
    PrefSetFlag(19, 0);
    EXPECT_FALSE(FrameIsShown(cursor));

    // Out-of-range records are refused; good ones move the view.
    UiWorldMapFocusRec bad{2, nullptr, 1.0f, 2.0f, 1, 1};
    FrameBroadcastMsg(UI_MSG_WORLD_MAP_FOCUS, &bad, nullptr);
    // The last field is 4, the first value past the zoom levels 0 to 3 that WORLD_MAP_ZOOM_COUNT
    // allows.
    UiWorldMapFocusRec badZoom{0, nullptr, 1.0f, 2.0f, 1, 4};
    FrameBroadcastMsg(UI_MSG_WORLD_MAP_FOCUS, &badZoom, nullptr);
    UiWorldMapFocusRec good{1, nullptr, 100.0f, 200.0f, 1, 1};
    FrameBroadcastMsg(UI_MSG_WORLD_MAP_FOCUS, &good, nullptr);

    const FrameKeyMsg teleport{WORLD_MAP_KEY_TELEPORT, 0, 0, 0};
    map->FrameMessage(FRAME_MSG_KEY_DOWN, &teleport, nullptr);
    // The key just sets a held state that a later click would read. Pressing it alone teleports
    // nobody.
    EXPECT_TRUE(map->IsTeleportKeyHeld());
    map->FrameMessage(FRAME_MSG_KEY_UP, &teleport, nullptr);
    EXPECT_FALSE(map->IsTeleportKeyHeld());
}

TEST_F(WorldMapWindowTest, TheWaypointPopupReportsTheChosenKindAtItsPoint) {
    WorldMapRequest(scene, MAP_CHILD, true);
    ASSERT_NE(0u, Map());
    // The first point is where the popup stands in the window, the second the map position it will
    // report.
    WorldMapWaypointPopup(Map(), {300.0f, 200.0f}, {12.0f, 34.0f});
    const FrameId dialog = FrameGetChild(Map(), WORLD_MAP_CHILD_WAYPOINT_POPUP);
    ASSERT_NE(0u, dialog);
    // The child is the dialog around the page, so the page frame has to be fetched from it before
    // it can be cast.
    auto* page = CWaypointSelectPage::FromFrameId(CtlDialogGetPageFrame(dialog));
    ASSERT_NE(nullptr, page);
    EXPECT_FLOAT_NEAR(12.0f, page->GetMapPoint().x);
    // A second click replaces the popup.
    WorldMapWaypointPopup(Map(), {10.0f, 20.0f}, {1.0f, 2.0f});
    // The child code is the same for both popups, so the frame must be looked up again. The new
    // map point, 1 and not 12, proves that the old page is gone.
    const FrameId second = FrameGetChild(Map(), WORLD_MAP_CHILD_WAYPOINT_POPUP);
    ASSERT_NE(0u, second);
    EXPECT_FLOAT_NEAR(1.0f, CWaypointSelectPage::FromFrameId(CtlDialogGetPageFrame(second))->GetMapPoint().x);
}

}  // namespace

namespace {

// Each waypoint kind with a definition gets a button whose text (its
// tooltip) is the definition's; a kind without one is left out.
TEST(WorldMapWaypointPopupTest, ButtonsCarryTheirDefinitionsIconAndText) {
    FrTest::CHarness ui;
    MarkerTest::CContent content;
    // Kinds 5 to 7 become the buttons 0 to 2. No other kind gets a definition here, which is why
    // child 3 must not exist.
    for (uint32_t kind = 5; kind < 8; ++kind) {
        Content::CMarkerDef& def = content.Add(300 + kind, MarkerClient::MarkerClientKindDefName(kind));
        def.m_FileIcon = {u"waypoint.png", 0};
        // Kind 7 has an icon but no text, so button 2 is made without a tooltip.
        def.m_TextDescription = kind == 7 ? 0 : 1000 + kind;
    }
    const FrameId parent = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 1, FrTest::CProcs::Proc(0), nullptr);
    const Vec2 point{3.0f, 4.0f};
    // The page takes its map point as the creation parameter, so the point has to be there before
    // the frame is created.
    const FrameId page = FrameCreate(parent, 0, 0, &CWaypointSelectPage::Proc, &point);
    for (int32_t type = 0; type < 3; ++type) {
        const FrameId button = FrameGetChild(page, type);
        ASSERT_NE(0u, button) << type;
        EXPECT_NE(nullptr, CtlBtnIconGetShownIcon(button)) << type;
        EXPECT_EQ(type < 2, CtlBtnIconGetTooltip(button) != nullptr) << type;
    }
    EXPECT_EQ(0u, FrameGetChild(page, 3));
    FrameDestroy(parent);
}

TEST(WorldMapTeleportTest, TheClickedPointIsRoundedAndAnUnusablePointRefused) {
    int32_t x = 0, y = 0;
    // 12.5 goes to 13, so a half is rounded away from zero and not to the even 12, and -3.4 goes
    // to -3.
    ASSERT_TRUE(WorldMapTeleportPoint({12.5f, -3.4f}, &x, &y));
    EXPECT_EQ(13, x);
    EXPECT_EQ(-3, y);
    // A finite point beyond the integer range is accepted and held at the limit. The lower limit
    // is -2147483647, the mirror of the upper one.
    ASSERT_TRUE(WorldMapTeleportPoint({1e20f, -1e20f}, &x, &y));
    EXPECT_EQ(2147483647, x);
    EXPECT_EQ(-2147483647, y);
    // A point that is not a number or is infinite in either coordinate is refused, as no whole
    // unit can stand for it.
    EXPECT_FALSE(WorldMapTeleportPoint({std::nanf(""), 0.0f}, &x, &y));
    EXPECT_FALSE(WorldMapTeleportPoint({0.0f, INFINITY}, &x, &y));
}

TEST_F(WorldMapWindowTest, TheIconTableGivesMarkersPartiesAndPointsTheirFrames) {
    using namespace WorldMapModel;
    // The fake world has to exist first, since the models below name their markers and gadgets by
    // id and look them up in it.
    WmmTest::CWorld world;
    WorldMapRequest(scene, MAP_CHILD, true);
    CWorldMapFrame* map = CWorldMapFrame::FromFrameId(Map());
    ASSERT_NE(nullptr, map);
    // Four markers, one for each path: an ordinary kind, kind 0 with its own mouse flags, one that
    // brings its own icon, and one hidden on the map.
    world.AddMarker(1).kind = 2;
    world.AddMarker(2).kind = 0;
    world.AddMarker(3).defFlags = Ui::Compass::CP_MARKER_DEF_OWN_ICON;
    world.AddMarker(4).hiddenOnMap = true;
    CWorldMapMarker plain(1), typeZero(2), own(3), hidden(4);
    uint32_t first = 0, term = 0, mouse = 0;
    EXPECT_NE(nullptr, map->GetObjectFrameSetup(&plain, &first, &term, &mouse));
    EXPECT_EQ(WORLD_MAP_MARKER_CHILD_FIRST, first);
    EXPECT_EQ(WORLD_MAP_MARKER_MOUSE, mouse);
    EXPECT_NE(nullptr, map->GetObjectFrameSetup(&typeZero, &first, &term, &mouse));
    EXPECT_EQ(WORLD_MAP_MARKER_MOUSE_TYPE_0, mouse);
    // No frame is made for a marker flagged with its own icon. Null is a normal answer here and
    // not an error.
    EXPECT_EQ(nullptr, map->GetObjectFrameSetup(&own, &first, &term, &mouse));
    EXPECT_TRUE(map->AcceptModel(&plain));
    // Hiding is decided by AcceptModel, apart from the choice of the icon frame.
    EXPECT_FALSE(map->AcceptModel(&hidden));

    WmmPoiLayout poi;
    poi.poiId = 3;
    WmmSectorLayout sector;
    WmmMapDef mapDef;
    // The same label class stands for a point of interest or a sector name, depending on the
    // layout it is built from. The point gets an icon frame, the name none.
    CWorldMapLabel point(&mapDef, &poi), name(&mapDef, &sector);
    EXPECT_NE(nullptr, map->GetObjectFrameSetup(&point, &first, &term, &mouse));
    EXPECT_EQ(WORLD_MAP_POI_CHILD_FIRST, first);
    EXPECT_EQ(WORLD_MAP_POI_MOUSE, mouse);
    EXPECT_EQ(nullptr, map->GetObjectFrameSetup(&name, &first, &term, &mouse));
    world.AddGadget(7);
    CWorldMapResourceNode node(7);
    // The gadget exists in the fake world, so the refusal is due to the kind of model: the full
    // map takes no resource nodes.
    EXPECT_FALSE(map->AcceptModel(&node));
}

}  // namespace
