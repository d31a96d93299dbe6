/*
 * Checks the world view through its public interface and through the bridge, against a fake host
 * that records each drawing call as text and supplies preferences. Most cases run in a fixture
 * whose helpers prepare or activate a game renderer; the last two set up the host themselves
 * because they test creation and destruction. Death tests match the text of the failed assertion,
 * so rewording an assertion in the context breaks them.
 */
#include "Game/WorldView/WorldViewContext.h"
#include "Game/WorldView/WvTestSupport.h"
#include "Tests/Support/FloatNear.h"

using namespace WvTest;
using WorldViewInt::Camera::s_debugMoveKeys;

namespace {

// Keeps the notifications in order of arrival, so a test can compare the whole sequence and catch
// extra calls as well as missing ones.
class CModeListener final : public IWorldViewNotify {
public:
    std::vector<std::pair<uint32_t, uint32_t>> changes;
    void OnCameraModeChanged(uint32_t mode, uint32_t value) override { changes.emplace_back(mode, value); }
};

using WorldViewContextTest = CWorldViewTest;

// With no renderer every query must still write its outputs. The variables start at values other
// than the expected ones, so a query that left them untouched would fail here.
TEST_F(WorldViewContextTest, FreshViewAnswersNeutralValuesAndClearsToBlack) {
    EXPECT_EQ(WV_RENDERER_NONE, Context()->GetRendererKind());
    EXPECT_EQ(0u, WorldView()->IsCameraAvailable());
    float zNear = 0, zFar = 0;
    WorldView()->GetDepthRange(&zNear, &zFar);
    EXPECT_FLOAT_NEAR(1.0f, zNear);
    EXPECT_FLOAT_NEAR(2.0f, zFar);
    const float screen[2] = {0.5f, 0.5f};
    Vec3 origin{1, 1, 1}, direction{1, 1, 1};
    WorldView()->GetWorldRay(screen, &origin, &direction);
    EXPECT_FLOAT_NEAR(0.0f, MathMagnitude(origin));
    EXPECT_FLOAT_NEAR(0.0f, MathMagnitude(direction));
    Vec2 point{1, 1};
    float distance = 1;
    WorldView()->ProjectToScreen(Vec3{1, 2, 3}, &point, &distance);
    EXPECT_FLOAT_NEAR(0.0f, point.x);
    EXPECT_FLOAT_NEAR(0.0f, distance);

    // Drops the calls made during setup, so the comparison below covers this one frame exactly.
    host.calls.clear();
    WorldView()->Render(0.016f, 0);
    // Red, green and blue 0, alpha 255, then the device is flushed.
    EXPECT_EQ((std::vector<std::string>{"GrClear 1 ff000000", "GrFlush"}), host.calls);
}

// Each statement breaks one precondition. EXPECT_DEATH runs it in a child process, so the context
// in this process stays usable for the next check.
TEST_F(WorldViewContextTest, CameraOperationsNeedARendererThatShowsTheCamera) {
    EXPECT_DEATH(WorldView()->SetCameraYawPitch(0.0f, 0.0f), "IsCameraAvailable\\(\\)");
    EXPECT_DEATH(WorldView()->UseGameRenderer(), "m_preparedGameRenderer");
    EXPECT_DEATH(WorldView()->EnableWorldRender(), "m_disableWorldRender");
}

// A prepared renderer already owns a camera that takes commands, while the active renderer is
// still null.
TEST_F(WorldViewContextTest, PreparedGameRendererMakesTheCameraAvailableWithoutBeingActive) {
    Prepare();
    EXPECT_EQ(1u, WorldView()->IsCameraAvailable());
    EXPECT_EQ(nullptr, Context()->GetRenderer());
    WorldView()->SetCameraYawPitch(0.5f, 0.25f);
    EXPECT_FLOAT_NEAR(0.25f, WorldView()->GetCameraPitch());
    // The prepare frame drew the world once at the new place.
    EXPECT_TRUE(host.Called("MapRenderFrame 16777.2 1"));
}

TEST_F(WorldViewContextTest, RendererSwitches) {
    // Cinema twice: one cinema renderer; the second call only drops a
    // prepared game renderer.
    WorldView()->UseCinemaRenderer();
    // Kept to compare by address later: the second cinema call must reuse this object, not make
    // another.
    WorldViewInt::IRenderer* cinema = Context()->GetRenderer();
    ASSERT_NE(nullptr, cinema);
    EXPECT_EQ(WV_RENDERER_CINEMA, Context()->GetRendererKind());
    EXPECT_EQ(0u, WorldView()->IsCameraAvailable());
    Prepare();
    WorldView()->UseCinemaRenderer();
    EXPECT_EQ(cinema, Context()->GetRenderer());
    EXPECT_EQ(nullptr, Context()->GetPreparedGameRenderer());

    // The game renderer takes over; cinema then changes nothing and a new
    // prepared renderer survives it.
    Prepare();
    WorldView()->UseGameRenderer();
    EXPECT_EQ(WV_RENDERER_GAME, Context()->GetRendererKind());
    EXPECT_EQ(nullptr, Context()->GetPreparedGameRenderer());
    WorldViewInt::IRenderer* game = Context()->GetRenderer();
    // Prepares a second game renderer while the first is active, which shows that the two pointers
    // are independent.
    Prepare();
    WorldView()->UseCinemaRenderer();
    EXPECT_EQ(game, Context()->GetRenderer());
    EXPECT_NE(nullptr, Context()->GetPreparedGameRenderer());

    // Must drop the active and the prepared renderer together; both exist at this point.
    WorldView()->ReleaseRenderers();
    EXPECT_EQ(WV_RENDERER_NONE, Context()->GetRendererKind());
    EXPECT_EQ(nullptr, Context()->GetRenderer());
    EXPECT_EQ(nullptr, Context()->GetPreparedGameRenderer());
}

TEST_F(WorldViewContextTest, ViewportReachesEveryRendererOnlyWhenItChanges) {
    // Equal to the rectangle a new context starts with, hence the result 0.
    const float whole[4] = {-1, -1, 1, 1};
    EXPECT_EQ(0u, WorldView()->SetViewport(whole));
    const float tile[4] = {-1, -1, 0, 0};
    EXPECT_EQ(1u, WorldView()->SetViewport(tile));
    // A renderer made later starts with the stored rectangle.
    Prepare();
    const RectF& r = Context()->GetPreparedGameRenderer()->GetViewport();
    EXPECT_FLOAT_NEAR(0.0f, r.x1);
    EXPECT_FLOAT_NEAR(0.0f, r.y1);
    // Set after the prepare, so the new rectangle has to reach a renderer that is prepared but not
    // active.
    const float other[4] = {0, 0, 1, 1};
    EXPECT_EQ(1u, WorldView()->SetViewport(other));
    EXPECT_FLOAT_NEAR(1.0f, Context()->GetPreparedGameRenderer()->GetViewport().x1);
}

// Two disables and one enable leave a count of 1: the world is skipped but post-processing still
// begins. The second enable brings the count to 0 and the world is drawn again.
TEST_F(WorldViewContextTest, DisableCountsAndKeepsTheWorldUndrawn) {
    UseGame();
    WorldView()->DisableWorldRender();
    WorldView()->DisableWorldRender();
    WorldView()->EnableWorldRender();
    host.calls.clear();
    WorldView()->Render(0.0f, 0);
    EXPECT_FALSE(host.Called("MapRenderWorld 16777.2 1"));
    EXPECT_TRUE(host.Called("PostProcBegin 1 0"));
    WorldView()->EnableWorldRender();
    host.calls.clear();
    WorldView()->Render(0.0f, 0);
    EXPECT_TRUE(host.Called("MapRenderWorld 16777.2 1"));
}

TEST_F(WorldViewContextTest, DebugKeyTablesAndKeyUp) {
    Prepare();
    uint32_t count = 0;
    const uint32_t* keys = nullptr;
    WorldView()->GetDebugCameraKeys(&count, &keys);
    ASSERT_EQ(22u, count);
    // The order is part of the check, since callers receive the table itself and its length.
    const uint32_t expected[22] = {0x31, 0x32, 0x33, 0x41, 0x43, 0x44, 0x45, 0x46, 0x4B, 0x51, 0x52,
                                   0x53, 0x55, 0x57, 0x56, 0x58, 0x5A, 0,    7,    8,    21,   1};
    for (uint32_t i = 0; i < 22; ++i)
        EXPECT_EQ(expected[i], keys[i]) << i;
    WorldView()->GetDebugCameraButtons(&count, &keys);
    ASSERT_EQ(1u, count);
    EXPECT_EQ(0x81u, keys[0]);

    // Release clears only the key's own bit; other keys change nothing.
    const struct {
        // A row with bit 0 stands for a key that moves nothing: its release must leave the whole
        // mask as it was.
        uint32_t key;
        uint32_t bit;
    } table[] = {{0, 0x1},     {'W', 0x2},    {'S', 0x4},     {'A', 0x8},     {'D', 0x10},
                 {'R', 0x20},  {'F', 0x40},   {'Q', 0x80},    {'E', 0x100},   {'2', 0x200},
                 {'1', 0x400}, {'Z', 0x800},  {'X', 0x1000},  {21, 0x2000},   {'C', 0}};
    for (const auto& row : table) {
        // Starts with all 14 bits set, so a wrongly cleared neighbour shows. Releasing 'W' (0x2)
        // must leave 0x3FFD.
        s_debugMoveKeys = 0x3FFF;
        WorldView()->KeyUp(row.key);
        EXPECT_EQ(0x3FFFu & ~row.bit, s_debugMoveKeys) << row.key;
    }
    // The mask is static and outlives this test; a bit left set would look like a held key to
    // later ones.
    s_debugMoveKeys = 0;
}

// The wheel changes the camera in all modes listed, but writes the player's preference only in
// some. The expected 30050 is (375.5 - 75) * 100, the distance above the minimum in hundredths.
TEST_F(WorldViewContextTest, WheelStoresTheDistancePreferenceForTheListedKinds) {
    CFakeAgent agent;
    host.viewpoint = agent.Av();
    UseGame();
    struct {
        uint32_t mode;
        bool stored;
    } table[] = {{WorldViewInt::Camera::CAMERA_MODES, true},
                 {WorldViewInt::Camera::CAMERA_MODE_TARGET, false},
                 {WorldViewInt::Camera::CAMERA_MODE_KEY_WALK, true},
                 {WorldViewInt::Camera::CAMERA_MODE_MOUSE_LOOK, true},
                 {WorldViewInt::Camera::CAMERA_MODE_MOUSE_WALK, true},
                 {WorldViewInt::Camera::CAMERA_MODE_GAMEPAD, false},
                 {WorldViewInt::Camera::CAMERA_MODE_DEAD, false}};
    for (const auto& row : table) {
        if (row.mode < WorldViewInt::Camera::CAMERA_MODES)
            WorldView()->SetCameraMode(row.mode, 1);
        Camera().m_distanceTarget = 375.5f;
        Camera().m_distanceMin = 75.0f;
        Camera().m_distanceMax = 450.0f;
        // Cleared for each row, so 0 afterwards means that nothing was written.
        host.prefValues[6] = 0;
        WorldView()->MouseWheel(1);
        EXPECT_EQ(row.stored ? 30050u : 0u, host.prefValues[6]) << row.mode;
        if (row.mode < WorldViewInt::Camera::CAMERA_MODES)
            WorldView()->SetCameraMode(row.mode, 0);
    }
}

TEST_F(WorldViewContextTest, MouseMoveInvertsTheVerticalAxisWithThePreference) {
    UseGame();
    const float delta[2] = {0.0f, 100.0f};
    const float before = Camera().m_pitchTarget;
    WorldView()->MouseMove(1, delta);
    // 100 units turn the target by about 0.209 radians. With the preference set, the same movement
    // subtracts it again and lands on the starting pitch.
    EXPECT_NEAR(before + 100.0f * 0.002094395f, Camera().m_pitchTarget, 1e-5f);
    host.prefFlags[22] = 1;
    WorldView()->MouseMove(1, delta);
    EXPECT_NEAR(before, Camera().m_pitchTarget, 1e-5f);
    // Buttons other than 1 and 4 do not turn the camera.
    WorldView()->MouseMove(2, delta);
    EXPECT_NEAR(before, Camera().m_pitchTarget, 1e-5f);
    // A new camera starts at infinity here, so zero proves that mouse movement restarted the
    // timer.
    EXPECT_FLOAT_NEAR(0.0f, Camera().m_secondsSinceMouse);
}

TEST_F(WorldViewContextTest, LookBehindIsRefusedOnlyWhileTheDebugCameraRuns) {
    UseGame();
    WorldView()->SetCameraMode(WorldViewInt::Camera::CAMERA_MODE_DEBUG, 1);
    WorldView()->SetCameraLookBehind(1);
    EXPECT_EQ(0, Manager()->GetLookBehind());
    WorldView()->SetCameraMode(WorldViewInt::Camera::CAMERA_MODE_DEBUG, 0);
    WorldView()->SetCameraLookBehind(1);
    EXPECT_EQ(1, Manager()->GetLookBehind());
    // Look-behind is on when the debug camera starts; switching it off must still get through.
    WorldView()->SetCameraMode(WorldViewInt::Camera::CAMERA_MODE_DEBUG, 1);
    WorldView()->SetCameraLookBehind(0);
    EXPECT_EQ(0, Manager()->GetLookBehind());
    WorldView()->SetCameraMode(WorldViewInt::Camera::CAMERA_MODE_DEBUG, 0);
}

// The listener is added twice, yet each change is recorded once. The repeated switch-on adds no
// record, and the second removal is harmless.
TEST_F(WorldViewContextTest, ModeChangesReachTheListenersOnlyWhenAFlagChanges) {
    UseGame();
    CModeListener listener;
    WorldView()->AddNotify(&listener);
    WorldView()->AddNotify(&listener);
    WorldView()->SetCameraMode(4, 1);
    WorldView()->SetCameraMode(4, 1);
    WorldView()->SetCameraMode(4, 0);
    WorldView()->RemoveNotify(&listener);
    WorldView()->RemoveNotify(&listener);
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{4, 1}, {4, 0}}), listener.changes);
}

TEST_F(WorldViewContextTest, DestroyWithAListenerStillRegisteredFails) {
    CModeListener listener;
    WorldView()->AddNotify(&listener);
    EXPECT_DEATH(WorldViewDestroy(), "m_notifier.IsEmpty\\(\\)");
    // The failed destroy happened in a child process, so here the listener is still registered and
    // must go before the context does.
    WorldView()->RemoveNotify(&listener);
}

TEST(WorldViewModuleTest, CreateTwiceAndUseWithoutContextFail) {
    WvTest::CFakeHost host;
    // The host must be set before the context is created, and cleared at the end because it lives
    // on this stack.
    WorldViewHostSet(&host);
    EXPECT_EQ(0u, WorldViewExists());
    EXPECT_DEATH(WorldView(), "WorldViewInt::s_context");
    WorldViewCreate();
    EXPECT_EQ(1u, WorldViewExists());
    // The camera settings belong to the context: they can be had after the create and are null
    // again after the destroy.
    EXPECT_NE(nullptr, CameraSettings());
    EXPECT_DEATH(WorldViewCreate(), "!WorldViewInt::s_context");
    WorldViewDestroy();
    EXPECT_EQ(nullptr, CameraSettings());
    WorldViewHostSet(nullptr);
}

// Follows one session through the bridge: Start creates the context, PlaceCamera prepares a game
// renderer, mode 2 activates it, mode 0 releases it and Stop destroys the context.
TEST(WorldViewBridgeTest, TheViewsCallsReachTheWorldView) {
    WvTest::CFakeHost host;
    WorldViewHostSet(&host);
    WorldViewDrive::IContext* bridge = WorldViewContext();
    bridge->Start();
    ASSERT_EQ(1u, WorldViewExists());
    float a = 0, b = 0;
    // No renderer exists yet, so these are the neutral depth limits 1 and 2.
    bridge->GetProjection(&a, &b);
    EXPECT_FLOAT_NEAR(1.0f, a);
    EXPECT_FLOAT_NEAR(2.0f, b);
    // The game camera mode waits for a prepared renderer.
    bridge->SetCameraMode(2);
    EXPECT_EQ(WV_RENDERER_NONE, WorldViewContextGet()->GetRendererKind());
    const float position[3] = {100, 200, 0};
    bridge->PlaceCamera(position, 0.0f);
    bridge->SetCameraMode(2);
    EXPECT_EQ(WV_RENDERER_GAME, WorldViewContextGet()->GetRendererKind());
    float eye[3], direction[3];
    ASSERT_TRUE(bridge->GetCamera(eye, direction));
    // Heading 0 looks along positive x, so the first component must be positive.
    EXPECT_GT(direction[0], 0.0f);
    bridge->SetCameraMode(0);
    EXPECT_EQ(WV_RENDERER_NONE, WorldViewContextGet()->GetRendererKind());
    // With the renderers gone there is no camera to report, and the bridge says so through its
    // result.
    EXPECT_FALSE(bridge->GetCamera(eye, direction));
    bridge->Stop();
    EXPECT_EQ(0u, WorldViewExists());
    WorldViewHostSet(nullptr);
}

}  // namespace
