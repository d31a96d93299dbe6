/*
 * Turns the camera manager's pose into device transforms, draws a frame with them, and converts
 * between screen and world points. GetEyeCamera builds the pose, SetTransforms puts it on the
 * device, and Refresh keeps the view-projection matrix and its inverse for the two conversions.
 * Advance marks those matrices stale, and the next conversion rebuilds them. The cinema renderer
 * at the end draws the cinema's layers, over the map when there is one, and supports no
 * conversions. Graphics, map and cinema are reached through the host, so a replaced host sees
 * those calls in this order.
 */
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/WorldView/WvCamera.h"
#include "Game/WorldView/WvHost.h"
#include "Game/WorldView/WvRenderer.h"
#include "Game/WorldView/WvTweaker.h"

#include <algorithm>
#include <cmath>

namespace WorldViewInt {
namespace {

// Both the start value of the corner search and the limit a frustum is held to in SetTransforms.
constexpr float FRUSTUM_BOUND = 1000000.0f;

// Row vector times matrix, as the device's matrices are laid out.
void Transform(const Mat44& m, const float v[4], float out[4]) {
    // Translation sits in m[12] to m[14]: with an identity matrix moved by (5, 0, 0), the point
    // (1, 2, 3, 1) becomes (6, 2, 3, 1). out must not be the same array as v, which is read again
    // in each pass.
    for (int j = 0; j < 4; ++j)
        out[j] = v[0] * m.m[j] + v[1] * m.m[4 + j] + v[2] * m.m[8 + j] + v[3] * m.m[12 + j];
}

Vec3 Unproject(const Mat44& inverse, float x, float y, float z) {
    const float v[4] = {x, y, z, 1.0f};
    float out[4];
    Transform(inverse, v, out);
    // A zero w would make the division infinite, so the point is then left undivided.
    const float w = out[3] != 0.0f ? out[3] : 1.0f;
    return Vec3{out[0] / w, out[1] / w, out[2] / w};
}

// The manager has to exist before a renderer is built and until it is destroyed, since both
// constructor and destructor reset it through here.
Camera::CCameraManager* Manager() {
    Camera::CCameraManager* manager = Camera::CCameraManager::Get();
    ASSERTMSG(manager, "s_manager");
    return manager;
}

}  // namespace

CGameRenderer::CGameRenderer() {
    m_camera = WorldViewHost()->GrCameraCreate();
    // Identity gives the matrices defined values before the first Refresh.
    MathMat44Identity(&m_viewProjection);
    MathMat44Identity(&m_inverseViewProjection);
    Manager()->Reset();
}

CGameRenderer::~CGameRenderer() {
    Manager()->Reset();
    if (m_camera)
        WorldViewHost()->GrCameraRelease(m_camera);
}

void CGameRenderer::Advance(float elapsed, float realElapsed) {
    Manager()->Advance(elapsed, realElapsed);
    // Only marks the matrices; the inversion waits until a conversion needs it, so frames without
    // one do not pay for it.
    m_dirty = 1;
}

// Eye 0 is the plain camera, eye 1 is moved by minus the separation, and any other value by plus
// the separation.
CGameRenderer::EyeCamera CGameRenderer::GetEyeCamera(uint32_t eye) {
    EyeCamera camera;
    Manager()->GetPose(1, &camera.eye, &camera.center, &camera.up, &camera.fov);
    // The cinema's camera replaces the manager's. The result can be ignored because the installed
    // host writes eye, center and up only on success, which leaves the manager's values standing
    // otherwise.
    WorldViewHost()->CinemaGetCamera(&camera.eye, &camera.center, &camera.up, &camera.fov);
    if (eye == 0)
        return camera;
    const Vec3 d{camera.center.x - camera.eye.x, camera.center.y - camera.eye.y, camera.center.z - camera.eye.z};
    const float length = MathMagnitude(d);
    Vec3 dir;
    MathNormalizeMin(&dir, d, 1e-6f);
    const Vec3 right = MathCross(camera.up, dir);
    ICameraTweaker* tweaker = CameraSettings();
    // Convergence is a fraction of the distance from eye to center: at length 100 and 0.25 the
    // center moves 25 towards the eye. Both eyes keep this same center, so their lines of sight
    // cross there.
    const float back = length * tweaker->GetStereoConvergence();
    camera.center = Vec3{camera.center.x - dir.x * back, camera.center.y - dir.y * back, camera.center.z - dir.z * back};
    const float s = eye == 1 ? -tweaker->GetStereoSeparation() : tweaker->GetStereoSeparation();
    camera.eye = Vec3{camera.eye.x + right.x * s, camera.eye.y + right.y * s, camera.eye.z + right.z * s};
    return camera;
}

void CGameRenderer::SetTransforms(const EyeCamera& camera) {
    IHost* host = WorldViewHost();
    host->GrViewIdentity();
    host->GrViewLookAt(camera.eye, camera.center, camera.up);
    host->GrWorldIdentity();
    // When either metric is zero the projection already on the device stays in use.
    if (host->GrGetMetric(11) && host->GrGetMetric(12)) {
        float zNear, zFar;
        // GetDepthRange works from eye 0, so both stereo eyes get the same near and far planes.
        GetDepthRange(&zNear, &zFar);
        host->GrProjection(m_viewport, camera.fov, zNear, zFar);
    }
    Vec3 corners[8];
    Vec3 lo{FRUSTUM_BOUND, FRUSTUM_BOUND, FRUSTUM_BOUND};
    Vec3 hi{-FRUSTUM_BOUND, -FRUSTUM_BOUND, -FRUSTUM_BOUND};
    // NaN needs its own flag: the minimum and maximum may pass over it, and the range tests below
    // would then not notice.
    bool numbers = true;
    for (uint32_t i = 0; i < 8; ++i) {
        // Bit 2 of i picks near or far, bit 0 the x side and bit 1 the y side: i = 5 is the far
        // corner at x = 1, y = -1.
        corners[i] = host->GrFrustumCorner(i >> 2, (i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f);
        const Vec3& c = corners[i];
        if (std::isnan(c.x) || std::isnan(c.y) || std::isnan(c.z))
            numbers = false;
        lo = MathMinVector(lo, c);
        hi = MathMaxVector(hi, c);
    }
    // One axis strictly inside the bound is enough. The frustum is rejected only when all three
    // reach it or a corner is not a number.
    const bool valid = numbers && ((lo.x > -FRUSTUM_BOUND && hi.x < FRUSTUM_BOUND) ||
                                   (lo.y > -FRUSTUM_BOUND && hi.y < FRUSTUM_BOUND) ||
                                   (lo.z > -FRUSTUM_BOUND && hi.z < FRUSTUM_BOUND));
    if (valid)
        return;
    LogPrintf(LOG_ERROR, "Invalid frustum:");
    LogPrintf(LOG_ERROR, "CameraEye = %f, %f, %f", camera.eye.x, camera.eye.y, camera.eye.z);
    LogPrintf(LOG_ERROR, "CameraCenter = %f, %f, %f", camera.center.x, camera.center.y, camera.center.z);
    LogPrintf(LOG_ERROR, "CameraFov = %f", camera.fov);
    for (uint32_t i = 0; i < 8; ++i)
        LogPrintf(LOG_ERROR, "Point %u: %f, %f, %f", i, corners[i].x, corners[i].y, corners[i].z);
    // Leaves an identity view in place of the bad one; the projection stays as set. Callers get no
    // result and go on drawing.
    host->GrViewIdentity();
}

// Besides filling the cache this replaces the device's transforms with those of eye 0, so a
// conversion made while a stereo eye is being drawn would change that eye's view.
void CGameRenderer::Refresh() {
    if (!m_dirty)
        return;
    IHost* host = WorldViewHost();
    SetTransforms(GetEyeCamera(0));
    // Has to follow SetTransforms, because the graphics camera takes its frustum from the current
    // transforms, and has to come before its matrix is read.
    host->GrCameraSetCurrentFrustum(m_camera);
    host->GrCameraGetViewProjection(m_camera, &m_viewProjection);
    m_inverseViewProjection = m_viewProjection;
    MathMat44Inverse(&m_inverseViewProjection);
    m_dirty = 0;
}

uint32_t CGameRenderer::GetDepthRange(float* zNear, float* zFar) {
    ASSERTMSG(zNear, "zNear");
    ASSERTMSG(zFar, "zFar");
    // Near grows with far and shrinks as the field of view widens: a far of 16777.216 gives a near
    // of 10 at a field of view of 1.3089969, and 20 at half that angle.
    const EyeCamera camera = GetEyeCamera(0);
    *zFar = WorldViewHost()->MapViewDistance();
    *zNear = *zFar * 10000.0f / 16777216.0f * (1.3089969f / camera.fov);
    return 1;
}

void CGameRenderer::GetWorldRay(const Vec2& screenPoint, Vec3* origin, Vec3* direction) {
    ASSERTMSG(origin, "worldRayOrigin");
    ASSERTMSG(direction, "worldRayDirection");
    Refresh();
    // The ray runs from the point at depth 0 to the one at depth 1, so its origin lies on the near
    // plane and not at the eye.
    const Vec3 a = Unproject(m_inverseViewProjection, screenPoint.x, screenPoint.y, 0.0f);
    const Vec3 b = Unproject(m_inverseViewProjection, screenPoint.x, screenPoint.y, 1.0f);
    *origin = a;
    const Vec3 d{b.x - a.x, b.y - a.y, b.z - a.z};
    const float length = MathMagnitude(d);
    // Written as a negated test so that a NaN length also ends in the zero direction; callers must
    // be ready for a direction of length 0.
    if (!(length >= 1e-6f))
        *direction = Vec3{0, 0, 0};
    else
        *direction = Vec3{d.x / length, d.y / length, d.z / length};
}

// The distance handed back is the transformed z before the division by w, so it is not limited to
// the range 0 to 1.
void CGameRenderer::ProjectToScreen(const Vec3& worldPoint, Vec2* screenPoint, float* distanceFromViewPlane) {
    ASSERTMSG(screenPoint, "screenPoint");
    ASSERTMSG(distanceFromViewPlane, "distanceFromViewPlane");
    Refresh();
    const float v[4] = {worldPoint.x, worldPoint.y, worldPoint.z, 1.0f};
    float c[4];
    Transform(m_viewProjection, v, c);
    float w = c[3];
    // Keeps w at least 1e-6 away from zero without changing its sign: 1e-7 becomes 1e-6, and
    // exactly 0 counts as negative and becomes -1e-6.
    if (w > 0.0f && w < 1e-6f)
        w = 1e-6f;
    else if (w >= -1e-6f && w <= 0.0f)
        w = -1e-6f;
    Vec2 point{c[0] / w, c[1] / w};
    // Dividing by a negative w mirrors the point. With c = (2, 1) and w = -4 the quotient is
    // (-0.5, -0.25), turned back to (0.5, 0.25), so a point behind the camera keeps its side.
    if (w < 0.0f)
        point = Vec2{-point.x, -point.y};
    *screenPoint = point;
    *distanceFromViewPlane = c[2];
}

void CGameRenderer::Render(float elapsed, uint32_t eye, uint32_t worldRenderDisabled) {
    IHost* host = WorldViewHost();
    // Decided once for the whole frame, so that the call which opens the scene and the one which
    // closes it below belong to the same pair.
    const bool drawWorld = !worldRenderDisabled && !host->CinemaIsCoveringWorld();
    host->GrFlushState();
    const EyeCamera camera = GetEyeCamera(eye);
    SetTransforms(camera);
    if (drawWorld)
        host->MapUpdateCamera(elapsed, camera.eye, camera.center, camera.up);
    // Drawing covers the full target; m_viewport enters only through the projection.
    host->GrSetViewport(RectF{0.0f, 0.0f, 1.0f, 1.0f});
    float zNear, zFar;
    if (drawWorld) {
        GetDepthRange(&zNear, &zFar);
        host->MapRenderWorld(camera.fov, zFar, 1);
    } else {
        host->PostProcBegin(1, 0);
    }
    // Needed on both paths, as zNear and zFar are still unset here when the world is not drawn.
    GetDepthRange(&zNear, &zFar);
    host->CinemaSetDepthRange(zNear, zFar);
    // Layer 0 is drawn while the scene is open, layer 1 only after it is finished.
    host->CinemaRenderLayer(0);
    if (drawWorld)
        host->MapFinishFrame(1);
    else
        host->PostProcEnd();
    host->CinemaRenderLayer(1);
    host->ModelDebugOverlayDraw();
}

uint32_t CGameRenderer::Prepare(const Vec3& position, float heading, uint32_t loadFlag) {
    IHost* host = WorldViewHost();
    // Moves the camera first, so that the pose read next already shows the new place.
    Manager()->LookAt(position, heading);
    const EyeCamera camera = GetEyeCamera(0);
    SetTransforms(camera);
    // Set before the map's camera moves, so that models created from there on carry the mode; it
    // goes back to 0 below, or later models would carry it too.
    host->ModelSetLoadMode(loadFlag ? 2 : 0);
    host->MapUpdateCamera(0.0f, camera.eye, camera.center, camera.up);
    host->ModelFilePrepare(loadFlag, 0.0f);
    host->MapRenderFrame(camera.fov, host->MapViewDistance(), 1);
    host->ModelSetLoadMode(0);
    host->GrFlush();
    return 1;
}

void CGameRenderer::AttachViewpoint() {
    Manager()->SetViewpointAgent(WorldViewHost()->ViewpointAv());
}

//----------------------------------------------------------------------------
// Cinema renderer

uint32_t CCinemaRenderer::GetDepthRange(float* zNear, float* zFar) {
    // Without a map the far plane is 60000 and the near plane 60000 / 4096, about 14.65; the
    // result 0 tells the caller that this is the fallback.
    ASSERTMSG(zNear, "zNear");
    ASSERTMSG(zFar, "zFar");
    IHost* host = WorldViewHost();
    const bool map = host->MapExists();
    *zFar = map ? host->MapViewDistance() : 60000.0f;
    *zNear = *zFar / 4096.0f;
    return map ? 1 : 0;
}

void CCinemaRenderer::Render(float elapsed, uint32_t eye, uint32_t worldRenderDisabled) {
    (void)eye, (void)worldRenderDisabled;
    IHost* host = WorldViewHost();
    host->GrFlushState();
    const float fov = 1.3f;
    const bool map = host->MapExists();
    Vec3 cameraEye, center, up;
    float cameraFov;
    // Without a map the cinema is not asked at all. The field of view it returns is dropped: the
    // world is drawn with the fixed 1.3.
    if (map && host->CinemaGetCamera(&cameraEye, &center, &up, &cameraFov))
        host->MapUpdateCamera(elapsed, cameraEye, center, up);
    float zNear, zFar;
    GetDepthRange(&zNear, &zFar);
    host->CinemaSetDepthRange(zNear, zFar);
    host->GrSetViewport(RectF{0.0f, 0.0f, 1.0f, 1.0f});
    // Each timed task ends before the next begins, so the four do not nest.
    host->GrPerfTaskBegin("CinRenderBegin");
    if (map) {
        GetDepthRange(&zNear, &zFar);
        host->MapRenderWorld(fov, zFar, 1);
    } else {
        host->PostProcBegin(1, 0);
    }
    host->GrPerfTaskEnd();
    host->GrPerfTaskBegin("CinRender");
    host->CinemaRenderLayer(0);
    host->GrPerfTaskEnd();
    host->GrPerfTaskBegin("CinRenderEnd");
    if (map)
        host->MapFinishFrame(1);
    else
        host->PostProcEnd();
    host->GrPerfTaskEnd();
    host->GrPerfTaskBegin("CinRenderUi");
    host->CinemaRenderLayer(1);
    host->GrPerfTaskEnd();
    host->GrFlush();
}

void CCinemaRenderer::GetWorldRay(const Vec2& screenPoint, Vec3* origin, Vec3* direction) {
    (void)screenPoint;
    *origin = Vec3{0, 0, 0};
    *direction = Vec3{0, 0, 0};
    // The outputs are filled before this, so they are defined even if FATAL returns.
    FATAL("the cinema renderer has no world camera");
}

void CCinemaRenderer::ProjectToScreen(const Vec3& worldPoint, Vec2* screenPoint, float* distanceFromViewPlane) {
    (void)worldPoint;
    *screenPoint = Vec2{0, 0};
    *distanceFromViewPlane = 0.0f;
    FATAL("the cinema renderer has no world camera");
}

}  // namespace WorldViewInt
