/*
 * Binds a frustum and a scene to a camera and copies the view into the occlusion kit's camera when
 * there is one. GrCameraSetFrustum does most of the work: it swaps the frustum, rewrites the kit
 * camera's projection and matrix, and decides whether the view jumped since the last call. The
 * camera holds a reference on both frustum and scene, and the plane, matrix and depth getters need
 * a frustum to have been set.
 */
#include "Engine/Gr/GrCamera.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dev/GrDevUmbra.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTransform.h"

namespace {

constexpr uint32_t CAMERA_CATEGORY = 33;
constexpr uint32_t LIGHT_SLOTS = 63;
constexpr uint32_t SHADOW_SLOTS = 3;
constexpr uint32_t LIGHT_FILTER_BITS = 252;
constexpr uint32_t SHADOW_FILTER_BITS = 16;
constexpr float FADE_TIME = 0.25f;
constexpr float HYSTERESIS = 0.1f;

// Point 0 of the frustum is the eye, which picks the cell. Both setters call this, so scene and
// frustum may arrive in either order; until both are set the cell is left alone.
void UpdateKitCell(CIGrCamera* camera) {
    if (camera->m_kitCamera && camera->m_frustum && camera->m_scene)
        camera->m_kitCamera->cell = GrSceneGetCellAt(camera->m_scene, GrFrustumGetPoints(camera->m_frustum)[0]);
}

}  // namespace

CIGrCamera::CIGrCamera(bool withKit)
    : m_lightSet(LIGHT_SLOTS, LIGHT_FILTER_BITS, FADE_TIME, HYSTERESIS),
      m_shadowSet(SHADOW_SLOTS, SHADOW_FILTER_BITS, FADE_TIME, HYSTERESIS),
      m_windSet(LIGHT_SLOTS, LIGHT_FILTER_BITS, FADE_TIME, HYSTERESIS) {
    // A camera with a kit pairs this init with the shutdown in the destructor, which runs after
    // the kit camera is released.
    if (withKit) {
        GrDevUmbraInit();
        m_kitCamera = GrDevCreateCamera();
    }
    GrTransAddRef();
}

// Scene and frustum pointers are cleared before their release, so code run by the release cannot
// find them still set.
CIGrCamera::~CIGrCamera() {
    if (CIGrScene* scene = m_scene) {
        m_scene = nullptr;
        scene->Release();
    }
    if (CIGrFrustum* frustum = m_frustum) {
        m_frustum = nullptr;
        GrFrustumRelease(frustum);
    }
    if (m_kitCamera) {
        GrDevReleaseCamera(m_kitCamera);
        m_kitCamera = nullptr;
        GrDevUmbraShutdown();
    }
    GrTransRelease();
}

CIGrCamera* GrCameraCreate() {
    return GrCameraCreateEx(1);
}

CIGrCamera* GrCameraCreateEx(uint32_t withKit) {
    CIGrCamera* camera = MEM_NEW(MEM_ARENA_DEFAULT, CAMERA_CATEGORY, CIGrCamera)(withKit != 0);
    camera->AddRef();
    return camera;
}

void GrCameraSetScene(CIGrCamera* camera, CIGrScene* scene) {
    ASSERT(camera);
    // The new reference is taken before the old one is dropped, so setting the same scene again
    // cannot destroy it. Null detaches the scene.
    if (scene)
        scene->AddRef();
    if (CIGrScene* old = camera->m_scene)
        old->Release();
    camera->m_scene = scene;
    UpdateKitCell(camera);
}

void GrCameraSetFrustum(CIGrCamera* camera, CIGrFrustum* frustum) {
    ASSERT(camera);
    ASSERTMSG(frustum, "frustum");
    // Read before the old frustum is released. A first call compares with the origin and the
    // initial direction (1, 0, 0), so it can count as a jump.
    const Vec3 oldEye = camera->m_frustum ? GrFrustumGetPoints(camera->m_frustum)[0] : Vec3{0, 0, 0};
    const Vec3 oldDirection = camera->m_lastDirection;
    frustum->AddRef();
    if (CIGrFrustum* old = camera->m_frustum)
        GrFrustumRelease(old);
    camera->m_frustum = frustum;

    GrFrustumExtents extents;
    GrFrustumGetExtents(frustum, &extents);
    GrMatrix toWorld = extents.view;
    GrMatrixInvertRigidUniform(&toWorld);
    if (GrOcclusionCamera* kit = camera->m_kitCamera) {
        const float values[7] = {extents.left, extents.right, extents.top,  extents.bottom,
                                 extents.nearZ, extents.farZ, extents.perspective ? 0.0f : 1.0f};
        for (uint32_t i = 0; i < 7; ++i)
            kit->frustum[i] = values[i];
        // Transposes the 3 x 4 matrix into the kit's 4 x 4 layout: the translation moves from
        // column 3 to row 3, so m[0][3] becomes cameraToCell[3][0], and the last column is 0, 0,
        // 0, 1.
        for (uint32_t row = 0; row < 4; ++row) {
            for (uint32_t column = 0; column < 3; ++column)
                kit->cameraToCell[row][column] = toWorld.m[column][row];
            kit->cameraToCell[row][3] = row == 3 ? 1.0f : 0.0f;
        }
        UpdateKitCell(camera);
    }
    const Vec3 direction = {toWorld.m[0][2], toWorld.m[1][2], toWorld.m[2][2]};
    camera->m_lastDirection = direction;
    const Vec3 eye = GrFrustumGetPoints(frustum)[0];
    const Vec3 moved = {eye.x - oldEye.x, eye.y - oldEye.y, eye.z - oldEye.z};
    // 14400 is 120 squared, and 0.7071 is about the cosine of 45 degrees for unit directions. An
    // eye moved by (100, 70, 0) gives 14900 and jumps; (100, 60, 0) gives 13600 and does not,
    // unless the view also turned far enough.
    camera->m_jump =
        MathDot(moved, moved) >= GR_CAMERA_JUMP_DISTANCE_SQ || MathDot(oldDirection, direction) < GR_CAMERA_JUMP_DOT;
}

void GrCameraSetCurrentFrustum(CIGrCamera* camera) {
    GrCameraSetFrustum(camera, GrTransGetCurrentFrustum());
}

void GrCameraSetPassFlags(CIGrCamera* camera, uint32_t flags) {
    ASSERT(camera);
    // ~0 has bits outside the mask, so it is allowed by its own test; 0xff passes and 0x100
    // asserts.
    ASSERTMSG((flags == ~0u) || !(flags & ~GR_CAMERA_PASS_FLAG_MASK),
              "(flags == (unsigned)-1) || !(flags & ~GrSubmodelInfo::PASS_FLAG_MASK)");
    camera->m_passFlags = flags;
}

void GrCameraSetKitParameters(CIGrCamera* camera, uint32_t width, uint32_t height, uint32_t properties) {
    ASSERT(camera);
    if (GrOcclusionCamera* kit = camera->m_kitCamera) {
        kit->width = width;
        kit->height = height;
        kit->properties = properties;
        kit->scale[0] = kit->scale[1] = 1.0f;
    }
}

void GrCameraGetPlanes(const CIGrCamera* camera, const PlaneF** planes, const Vec3** points) {
    ASSERTMSG(camera->m_frustum, "frustum");
    GrFrustumGetPlanesAndPoints(camera->m_frustum, planes, points);
}

void GrCameraGetProjMatrix(const CIGrCamera* camera, Mat44* out) {
    ASSERTMSG(camera->m_frustum, "frustum");
    GrFrustumGetProjMatrix(camera->m_frustum, out);
}

void GrCameraGetViewProjMatrix(const CIGrCamera* camera, Mat44* out) {
    ASSERTMSG(camera->m_frustum, "frustum");
    GrFrustumGetViewProjMatrix(camera->m_frustum, out);
}

void GrCameraGetDepthRange(const CIGrCamera* camera, float range[2]) {
    ASSERTMSG(camera->m_frustum, "frustum");
    range[0] = camera->m_frustum->m_range[0];
    range[1] = camera->m_frustum->m_range[1];
}

// Points into the camera, as do the two getters below, so the result is valid only while the
// camera lives.
CFadeSelection* GrCameraGetLightSet(CIGrCamera* camera) {
    return &camera->m_lightSet;
}

CFadeSelection* GrCameraGetShadowSet(CIGrCamera* camera) {
    return &camera->m_shadowSet;
}

CFadeSelection* GrCameraGetWindSet(CIGrCamera* camera) {
    return &camera->m_windSet;
}
