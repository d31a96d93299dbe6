/*
 * Checks both renderers through the world view by setting values in the fake host or the camera,
 * making a call, and comparing the results or the host's recorded calls. Depth ranges, projection,
 * world rays, draw order, frustum logging and stereo offsets are covered. Tests of the game
 * renderer call UseGame first, since it prepares and selects that renderer. Those that compare
 * call lists clear the list just before rendering, so that setup calls do not count.
 */
#include "Core/Platform/Common/Log.h"
#include "Game/WorldView/WvTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <cmath>
#include <limits>

using namespace WvTest;

namespace {

using WorldRendererTest = CWorldViewTest;

// The far plane is the host's view distance. The near plane grows as the field of view shrinks:
// half the angle moves it from 10 to 20.
TEST_F(WorldRendererTest, GameDepthRangeFollowsTheViewDistanceAndTheFieldOfView) {
    UseGame();
    const struct {
        float fov;
        float zNear;
    } table[] = {{1.3089969f, 10.0f}, {1.3089969f / 2.0f, 20.0f}};
    for (const auto& row : table) {
        Camera().m_fov = row.fov;
        float zNear = 0, zFar = 0;
        WorldView()->GetDepthRange(&zNear, &zFar);
        EXPECT_FLOAT_NEAR(16777.216f, zFar);
        EXPECT_NEAR(row.zNear, zNear, 1e-4f);
    }
}

// The near plane is the far plane divided by 4096. Without a map the far plane is 60000, giving
// 14.6484375 and a result of 0; with a map at 8192 it gives 2 and a result of 1.
TEST_F(WorldRendererTest, CinemaDepthRangeWithAndWithoutAMap) {
    WorldViewInt::CCinemaRenderer cinema;
    host.mapExists = false;
    float zNear = 0, zFar = 0;
    EXPECT_EQ(0u, cinema.GetDepthRange(&zNear, &zFar));
    EXPECT_FLOAT_NEAR(60000.0f, zFar);
    EXPECT_FLOAT_NEAR(14.6484375f, zNear);
    host.mapExists = true;
    host.viewDistance = 8192.0f;
    EXPECT_EQ(1u, cinema.GetDepthRange(&zNear, &zFar));
    EXPECT_FLOAT_NEAR(8192.0f, zFar);
    EXPECT_FLOAT_NEAR(2.0f, zNear);
}

TEST_F(WorldRendererTest, CinemaRendererHasNoWorldCamera) {
    WorldView()->UseCinemaRenderer();
    const float screen[2] = {0, 0};
    Vec3 origin, direction;
    EXPECT_DEATH(WorldView()->GetWorldRay(screen, &origin, &direction), "the cinema renderer has no world camera");
}

TEST_F(WorldRendererTest, ProjectionMovesWAwayFromZeroAndNegatesBehindTheEye) {
    UseGame();
    // c = (x, y, z, 1) times a matrix whose w column is (0, 0, 1, 0): w = z.
    host.viewProjection = Mat44{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0}};
    const struct {
        Vec3 point;
        Vec2 screen;
    } table[] = {
        {{2e-7f, 4e-7f, 0.0f}, {0.2f, 0.4f}},     // on the eye plane: divided by -1e-6, then negated
        {{2e-7f, 4e-7f, 5e-7f}, {0.2f, 0.4f}},    // tiny positive w: 1e-6
        {{4.0f, 2.0f, 2.0f}, {2.0f, 1.0f}},       // in front
        {{4.0f, 2.0f, -2.0f}, {2.0f, 1.0f}},      // behind: divided by -2, then negated
    };
    for (const auto& row : table) {
        // Both outputs start at 9, which no row expects, so a value left unwritten fails the
        // comparison.
        Vec2 screen{9, 9};
        float distance = 9;
        WorldView()->ProjectToScreen(row.point, &screen, &distance);
        EXPECT_NEAR(row.screen.x, screen.x, 1e-5f);
        EXPECT_NEAR(row.screen.y, screen.y, 1e-5f);
        EXPECT_FLOAT_NEAR(row.point.z, distance);
    }
    // Null outputs are allowed.
    WorldView()->ProjectToScreen(Vec3{1, 1, 1}, nullptr, nullptr);
}

// The host counts matrix reads: the second ray in a frame must reuse the first one's matrices, and
// the ray after the next Advance must read them again.
TEST_F(WorldRendererTest, MatricesAreRebuiltOncePerAdvance) {
    UseGame();
    const float screen[2] = {0, 0};
    Vec3 origin, direction;
    WorldView()->Advance(0.016f, 0.016f);
    WorldView()->GetWorldRay(screen, &origin, &direction);
    EXPECT_EQ(1u, host.viewProjectionReads);
    WorldView()->GetWorldRay(screen, &origin, &direction);
    EXPECT_EQ(1u, host.viewProjectionReads);
    WorldView()->Advance(0.016f, 0.016f);
    WorldView()->GetWorldRay(screen, &origin, &direction);
    EXPECT_EQ(2u, host.viewProjectionReads);
    // With the identity matrix the ray runs along +z from the near plane.
    EXPECT_NEAR(1.0f, direction.z, 1e-6f);
}

TEST_F(WorldRendererTest, RenderWithTheWorldDisabledStillDrawsTheCinemaLayersAndOverlay) {
    UseGame();
    WorldView()->DisableWorldRender();
    host.calls.clear();
    WorldView()->Render(0.5f, 0);
    // Cinema layer 0 belongs inside the post-processing pair, and layer 1 and the overlay after
    // it. The far plane reads 16777.2 because the host prints six significant digits of 16777.216.
    const std::vector<std::string> drawn{"GrFlushState", "PostProcBegin 1 0", "CinemaDepth 10 16777.2", "CinemaLayer 0",
                                         "PostProcEnd",  "CinemaLayer 1",      "DebugOverlay"};
    // Drops the calls that set view, projection or viewport by their prefix, so the comparison
    // covers the order of the drawing steps alone.
    std::vector<std::string> seen;
    for (const std::string& call : host.calls)
        if (call.rfind("View", 0) != 0 && call.rfind("Projection", 0) != 0 && call.rfind("GrSetViewport", 0) != 0)
            seen.push_back(call);
    EXPECT_EQ(drawn, seen);
    // With the world enabled again, the map's finish call must appear and the host must not see
    // PostProcEnd.
    WorldView()->EnableWorldRender();

    host.calls.clear();
    WorldView()->Render(0.5f, 0);
    EXPECT_TRUE(host.Called("MapUpdate 0.5"));
    EXPECT_TRUE(host.Called("MapFinish 1"));
    EXPECT_FALSE(host.Called("PostProcEnd"));
}

std::vector<std::string> s_lines;
// The log takes a plain function, so the lines go to a variable at file scope. Narrowing each
// character is enough for the ASCII text searched for below.
void Capture(int severity, const wchar* text) {
    (void)severity;
    std::string line;
    for (const wchar* p = text; *p; ++p)
        line.push_back(static_cast<char>(*p));
    s_lines.push_back(line);
}

// The fake host returns the same point for whichever corner is asked, so one vector sets the whole
// frustum. One ordinary component, the 5, keeps the third row from being logged despite its
// infinity, while a NaN is reported even beside zeros.
TEST_F(WorldRendererTest, AnUnboundedFrustumIsLoggedAndTheViewReset) {
    UseGame();
    LogAddCallback(Capture);
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        Vec3 corner;
        bool logged;
    } table[] = {{{2e6f, 2e6f, 2e6f}, true},
                 {{std::nanf(""), 0.0f, 0.0f}, true},
                 {{2e6f, 5.0f, inf}, false},
                 {{0.0f, 0.0f, 0.0f}, false}};
    for (const auto& row : table) {
        host.corner = row.corner;
        // Cleared for each row, so that a message from an earlier row cannot satisfy a later one.
        s_lines.clear();
        host.calls.clear();
        WorldView()->Render(0.0f, 0);
        bool logged = false;
        for (const std::string& line : s_lines)
            logged |= line.find("Invalid frustum:") != std::string::npos;
        EXPECT_EQ(row.logged, logged) << row.corner.x;
        if (row.logged) {
            EXPECT_GE(s_lines.size(), 12u);
            // Look-at, then the reset to identity.
            uint32_t identities = 0;
            for (const std::string& call : host.calls)
                identities += call == "ViewIdentity";
            EXPECT_EQ(2u, identities);
        }
    }
    // Without this, log lines from later tests would still be collected here.
    LogRemoveCallback(Capture);
}

TEST_F(WorldRendererTest, StereoEyesMoveSidewaysAndPullTheFocusIn) {
    UseGame();
    WorldViewInt::Camera::CControlledCamera& camera = Camera();
    camera.m_flags = 0;
    // The normal and look-behind vectors are equal, so the expected numbers do not depend on which
    // pair is used.
    camera.m_eye = camera.m_lookBehindEye = Vec3{0, 0, -100};
    camera.m_focus = Vec3{100, 0, -100};
    camera.m_up = camera.m_lookBehindUp = Vec3{0, 0, -1};
    const struct {
        uint32_t eye;
        float eyeY;
        float centerX;
    } table[] = {{0, 0.0f, 100.0f}, {1, 1.2f, 30.0f}, {2, -1.2f, 30.0f}};
    for (const auto& row : table) {
        WorldView()->Render(0.0f, row.eye);
        EXPECT_NEAR(0.0f, host.lookEye.x, 1e-4f) << row.eye;
        EXPECT_NEAR(row.eyeY, host.lookEye.y, 1e-4f) << row.eye;
        EXPECT_NEAR(row.centerX, host.lookTarget.x, 1e-3f) << row.eye;
        // The sideways shift applies to the eye and not to the target: both stereo eyes look at
        // the same point, 30 units ahead rather than 100.
        EXPECT_NEAR(0.0f, host.lookTarget.y, 1e-4f) << row.eye;
    }
}

}  // namespace
