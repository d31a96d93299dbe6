/*
 * Lets a callback run at most once per frame for a box in the world. A compute object holds a
 * reference to its scene and owns an occlusion object that is made on the first placement. Each
 * change of scene or bound goes through UpdatePlacement, which keeps that object in step. A run
 * tests the shadow flag, then the frame counter, and then calls back. Two helpers derive a
 * cylinder and a sphere from the bounds of a list of models.
 */
#include "Engine/Gr/GrCompute.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dev/GrDevUmbra.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrScene.h"

#include <cmath>

namespace {

constexpr uint32_t COMPUTE_CATEGORY = 33;

// The user pointer is the address plus 1, which is why GrComputeCreate asserts an even address.
// GrDevUmbraInit is called once per compute object and is paired with the shutdown in the
// destructor.
void UpdatePlacement(CIGrCompute* compute) {
    if (!compute->m_kitObject) {
        GrDevUmbraInit();
        compute->m_kitObject =
            GrDevCreateObject(GrDevUmbraGetObbModel(), reinterpret_cast<uintptr_t>(compute) + 1, 0);
        GrDevSetObjectProperty(compute->m_kitObject, GR_OCCLUSION_PROP_8, 1);
    }
    const Vec3& c = compute->m_bound.m_center;
    const Vec3& e = compute->m_bound.m_boxExtent;
    const float min[3] = {c.x - e.x, c.y - e.y, c.z - e.z};
    const float max[3] = {c.x + e.x, c.y + e.y, c.z + e.z};
    GrDevPlaceObject(compute->m_kitObject, compute->m_scene, min, max);
    if (!compute->m_scene)
        GrDevSetObjectCell(compute->m_kitObject, nullptr);
}

}  // namespace

CIGrCompute::~CIGrCompute() {
    m_sceneLink.Unlink();
    if (CIGrScene* scene = m_scene) {
        m_scene = nullptr;
        scene->Release();
    }
    if (m_kitObject) {
        GrDevReleaseObject(m_kitObject);
        m_kitObject = nullptr;
        GrDevUmbraShutdown();
    }
}

CIGrCompute* GrComputeCreate(GrComputeCallback callback, void* userData, uint32_t flags) {
    ASSERTMSG(callback, "callback");
    CIGrCompute* compute = MEM_NEW(MEM_ARENA_DEFAULT, COMPUTE_CATEGORY, CIGrCompute)();
    ASSERTMSG(!(reinterpret_cast<uintptr_t>(compute) & 1), "!((unsigned)this & 1)");
    compute->m_callback = callback;
    compute->m_userData = userData;
    compute->m_flags = flags;
    compute->AddRef();
    return compute;
}

void GrComputeSetScene(CIGrCompute* compute, CIGrScene* scene) {
    ASSERT(compute);
    // The new reference is taken before the old one is dropped, so setting the same scene again
    // can't destroy it in between.
    if (scene)
        scene->AddRef();
    if (CIGrScene* old = compute->m_scene)
        old->Release();
    compute->m_scene = scene;
    if (scene)
        GrSceneAddCompute(scene, compute);
    else
        compute->m_sceneLink.Unlink();
    UpdatePlacement(compute);
}

void GrComputeSetBox(CIGrCompute* compute, const Vec3& min, const Vec3& max) {
    ASSERT(compute);
    GrBoundSetMinMax(&compute->m_bound, min, max);
    UpdatePlacement(compute);
}

void GrComputeSetSphere(CIGrCompute* compute, const Vec3& centre, float radius) {
    ASSERT(compute);
    const float sphere[1][4] = {{centre.x, centre.y, centre.z, radius}};
    GrBoundSetSpheres(&compute->m_bound, 1, sphere);
    UpdatePlacement(compute);
}

void GrComputeGetBox(const CIGrCompute* compute, Vec3* min, Vec3* max) {
    ASSERT(compute);
    const Vec3& c = compute->m_bound.m_center;
    const Vec3& e = compute->m_bound.m_boxExtent;
    *min = {c.x - e.x, c.y - e.y, c.z - e.z};
    *max = {c.x + e.x, c.y + e.y, c.z + e.z};
}

void GrComputeRun(CIGrCompute* compute, uint32_t renderFlags) {
    ASSERT(compute);
    // Comes before the frame is recorded, so a skipped shadow pass doesn't use up the frame's one
    // run.
    if ((compute->m_flags & GR_COMPUTE_FLAG_NO_SHADOW) && (renderFlags & GR_RENDER_CALL_SHADOW))
        return;
    const uint32_t frame = GrGetFrameCounter();
    if (compute->m_lastRun == frame)
        return;
    // Recorded before the callback, so a nested run in the same frame returns at once.
    compute->m_lastRun = frame;
    compute->m_callback(compute->m_userData);
}

void GrComputeRunIfInFrustum(CIGrCompute* compute, uint32_t renderFlags, const CIGrFrustum* frustum, float margin) {
    ASSERT(compute);
    // Without a frustum the test is skipped and the object counts as seen.
    if (frustum && !GrBoundTestFrustum(&compute->m_bound, frustum->m_planes, margin, nullptr))
        return;
    GrComputeRun(compute, renderFlags);
}

namespace {

// The centre and the extent length of the union of the models' boxes.
float ModelsBounds(uint32_t count, CIGrModel* const* models, BoundsVec4* centre) {
    BoundsVec4 extent;
    GrModelsGetBounds(count, models, centre, &extent);
    return std::sqrt(extent.x * extent.x + extent.y * extent.y + extent.z * extent.z);
}

}  // namespace

void GrModelsGetCylinder(uint32_t count, CIGrModel* const* models, float centreXy[2], float* radius,
                         float zRange[2]) {
    BoundsVec4 c;
    // The extent's length serves both as the radius and as half the height: extent (2, 3, 6) gives
    // 7, and z runs from 7 below the centre to 7 above.
    const float r = ModelsBounds(count, models, &c);
    centreXy[0] = c.x;
    centreXy[1] = c.y;
    *radius = r;
    zRange[0] = c.z - r;
    zRange[1] = c.z + r;
}

void GrModelsGetSphere(uint32_t count, CIGrModel* const* models, Vec3* centre, float* radius) {
    BoundsVec4 c;
    // The length is then multiplied by the square root of 3, so extent (2, 3, 6) gives 7 and a
    // radius of about 12.12.
    const float r = ModelsBounds(count, models, &c);
    *centre = {c.x, c.y, c.z};
    *radius = std::sqrt(3.0f * r * r);
}
