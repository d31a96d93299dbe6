/*
 * Renders cameras and model lists on the device: models are brought up to date first, then lights
 * are gathered, the passes run and the lights are reset. The entry points differ in which of these
 * steps they take, and read the pass stamp they return from the device after the passes. The
 * shadow path fits a box around the view camera's frustum, turns it into an orthographic camera
 * through the transform stacks, and renders that camera without gathering lights.
 */
#include "Engine/Gr/GrRender.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dev/GrDevRender.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrLightFrame.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Gr/GrWindSelect.h"

#include <cmath>

namespace {

constexpr uint32_t COUNTER_MODEL_LISTS = 0;
constexpr uint32_t COUNTER_LISTED_MODELS = 13;
// Tested here only by GrRenderCameraWithTargets: the lights are still gathered, but their number
// is kept out of the scene light counter.
constexpr uint32_t RENDER_NO_LIGHT_COUNT = 0x100;
constexpr float SHADOW_FIT_STEP = 1.0f / 4096.0f;

// The frame's lights for the camera; the number the scene offered.
uint32_t GatherLights(CIGrCamera* camera, uint32_t flags) {
    IGrDdi* ddi = Dx9GetDdi();
    if (!ddi || !camera->m_scene || !camera->m_frustum)
        return 0;
    return GrLightsGather(ddi, camera, flags);
}

Vec3 Sub(const Vec3& a, const Vec3& b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

Vec3 Along(const Vec3& a, const Vec3& d, float f) {
    return {a.x + d.x * f, a.y + d.y * f, a.z + d.z * f};
}

// Needs at least one point, because the first seeds each range before the rest widen it.
void Project(const Vec3* points, uint32_t count, const Vec3* basis, float ranges[3][2]) {
    for (uint32_t axis = 0; axis < 3; ++axis) {
        ranges[axis][0] = ranges[axis][1] = MathDot(points[0], basis[axis]);
        for (uint32_t i = 1; i < count; ++i) {
            const float v = MathDot(points[i], basis[axis]);
            ranges[axis][0] = std::fmin(ranges[axis][0], v);
            ranges[axis][1] = std::fmax(ranges[axis][1], v);
        }
    }
}

}  // namespace

uint32_t GrRenderCamera(CIGrCamera* camera, uint32_t flags) {
    ASSERTMSG(camera, "cameraPtr");
    CIGrDevice* device = GrDevice();
    GrUpdateModels();
    if (!(flags & GR_RENDER_NO_LIGHTS))
        GatherLights(camera, flags);
    GrWindSelectForCamera(camera);
    GrDevRenderCamera(device, camera, flags);
    GrLightsReset();
    return device->m_passStamp;
}

uint32_t GrRenderCameraModels(CIGrCamera* camera, uint32_t count, CIGrModel* const* models, uint32_t flags) {
    ASSERTMSG(camera, "cameraPtr");
    CIGrDevice* device = GrDevice();
    GrUpdateModels();
    GatherLights(camera, flags);
    GrWindSelectForCamera(camera);
    GrDevRenderModels(device, camera, flags, count, models);
    GrLightsReset();
    return device->m_passStamp;
}

uint32_t GrRenderCameraWithTargets(CIGrCamera* camera, const CIGrTexture* screenCopySource,
                                   const CIGrTexture* screenCopyDest, const CIGrTexture* extra,
                                   const CIGrTexture* stage, uint32_t flags) {
    ASSERTMSG(camera, "camera");
    CIGrDevice* device = GrDevice();
    GrUpdateModels();
    if (!(flags & GR_RENDER_NO_LIGHTS)) {
        const uint32_t offered = GatherLights(camera, flags);
        if (!(flags & RENDER_NO_LIGHT_COUNT))
            GrPerfCounterAdd(GR_COUNTER_SCENE_LIGHTS, offered);
    }
    GrDevRenderCameraWithTargets(device, camera, flags, extra, stage, screenCopySource, screenCopyDest);
    GrLightsReset();
    return device->m_passStamp;
}

// Skips the model update, light gathering and wind selection, so the passes work with whatever
// earlier calls left in place.
uint32_t GrRenderCameraNoUpdate(CIGrCamera* camera, uint32_t flags) {
    CIGrDevice* device = GrDevice();
    GrDevRenderCamera(device, camera, flags);
    return device->m_passStamp;
}

uint32_t GrDrawModels(uint32_t count, CIGrModel* const* models, const CIGrTexture* texture, uint32_t flags) {
    CIGrDevice* device = GrDevice();
    GrUpdateModels();
    device->BeginSubFrame();
    GrPerfCounterAdd(COUNTER_MODEL_LISTS, 1);
    GrPerfCounterAdd(COUNTER_LISTED_MODELS, count);
    GrDevDrawModelsNow(device, count, models, texture, flags);
    return device->m_passStamp;
}

// Without a positive texelSize the ranges are the frustum's own extents. With one, the map covers
// a fixed area, so the frustum is shortened towards corners[0] to fit it. The axes should be
// perpendicular unit vectors, since the ranges are plain dot products.
uint32_t GrFitShadowBounds(const uint32_t size[2], const CIGrFrustum* frustum, float texelSize, const Vec3& x,
                           const Vec3& y, const Vec3& z, float ranges[3][2], float* coverage) {
    const Vec3* corners = GrFrustumGetPoints(frustum);
    const Vec3 basis[3] = {x, y, z};
    const float width = static_cast<float>(size[0]);
    const float height = static_cast<float>(size[1]);
    if (!(texelSize > 0)) {
        Project(corners, GR_FRUSTUM_POINTS, basis, ranges);
        *coverage = 1.0f;
    } else {
        float lo = 0.0f;
        float hi = 1.0f;
        Vec3 points[GR_FRUSTUM_POINTS];
        points[0] = corners[0];
        // Twelve halvings bring the interval from 1 down to 1/4096. When every try fits, f runs
        // 0.5, 0.75 and on to 4095/4096 while hi stays at 1, so coverage is exactly 1. If nothing
        // above 0.3 fits, 0.5 fails and lowers hi, then 0.25 passes and raises lo.
        do {
            const float f = (lo + hi) / 2;
            for (uint32_t i = 1; i < GR_FRUSTUM_POINTS; ++i)
                points[i] = Along(corners[0], Sub(corners[i], corners[0]), f);
            Project(points, GR_FRUSTUM_POINTS, basis, ranges);
            if (ranges[0][1] - ranges[0][0] <= width * texelSize && ranges[1][1] - ranges[1][0] <= height * texelSize)
                lo = f;
            else
                hi = f;
        } while (hi - lo > SHADOW_FIT_STEP);
        *coverage = hi;
    }
    for (uint32_t axis = 0; axis < 3; ++axis) {
        // The negated comparison makes a NaN bound fail along with an empty range.
        if (!(ranges[axis][1] > ranges[axis][0]))
            return 0;
    }
    if (texelSize > 0) {
        const float half[3] = {width * texelSize / 2, height * texelSize / 2, width * texelSize / 2};
        for (uint32_t axis = 0; axis < 3; ++axis) {
            // Rounds the centre to a whole texel, so the box moves in texel steps and shadow edges
            // do not crawl as the camera moves. With texelSize 2 and a width of 1024, a centre of
            // 101 becomes floor(50.5 + 0.5) * 2 = 102 and the range -922 to 1126.
            const float c = std::floor((ranges[axis][0] + ranges[axis][1]) / 2 / texelSize + 0.5f) * texelSize;
            ranges[axis][0] = c - half[axis];
            ranges[axis][1] = c + half[axis];
        }
    }
    return 1;
}

uint32_t GrRenderShadowCamera(CIGrCamera* camera, const Vec3& lightDir, float texelSize, float casterDistance,
                              CIGrCamera* shadowCamera, uint32_t flags, Mat44* outMatrix, float* outDepthScale,
                              float* outCoverage) {
    CIGrDevice* device = GrDevice();
    ASSERTMSG(shadowCamera, "shadowCameraPtr");
    ASSERTMSG(camera, "cameraPtr");
    ASSERTMSG(std::fabs(MathDot(lightDir, lightDir) - 1.0f) < .01f, "fabsf(MathMagnitudeSq(lightDir) - 1.0f) < .01f");
    GrUpdateModels();
    // The cross product needs an up vector well away from the light's direction. A light pointing
    // straight down, (0, -1, 0), takes (0, 0, -1) instead, which gives x = (-1, 0, 0) and y = (0,
    // 0, -1).
    const Vec3 up = std::fabs(lightDir.y) < 0.95f ? Vec3{0, 1, 0} : Vec3{0, 0, -1};
    Vec3 x, y;
    MathNormalizeMin(&x, MathCross(up, lightDir), 1e-6f);
    MathNormalizeMin(&y, MathCross(lightDir, x), 1e-6f);
    uint32_t size[2];
    GrGetRenderSize(&size[0], &size[1]);
    float ranges[3][2];
    if (!camera->m_frustum ||
        !GrFitShadowBounds(size, camera->m_frustum, texelSize, x, y, lightDir, ranges, outCoverage)) {
        MathMat44Identity(outMatrix);
        *outDepthScale = 1.0f;
        return 0;
    }
    // Pushed only after the early return, so that path has nothing to pop and the caller's
    // transforms come back at the end.
    GrTransPush(GR_TRANSFORM_VIEW);
    GrTransPush(GR_TRANSFORM_PROJECTION);
    GrTransIdentity(GR_TRANSFORM_VIEW);
    const float z0 = ranges[2][0];
    const float z1 = ranges[2][1];
    // The eye lies on the light axis through the world origin, so the fitted x and y ranges serve
    // directly as the orthographic window. With casterDistance 500 and depths 100 to 1100, the eye
    // is at -400 along the light, the far plane at 1500 and the near plane at about 1.46.
    const Vec3 eye = {lightDir.x * (z0 - casterDistance), lightDir.y * (z0 - casterDistance),
                      lightDir.z * (z0 - casterDistance)};
    const Vec3 target = {lightDir.x * z0, lightDir.y * z0, lightDir.z * z0};
    GrTransLookAt(GR_TRANSFORM_VIEW, eye, target, y);
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    const float farZ = casterDistance + (z1 - z0);
    GrTransOrtho(GR_TRANSFORM_PROJECTION, {ranges[0][0], ranges[1][0], ranges[0][1], ranges[1][1]}, farZ / 1024, farZ);
    // This and the matrix read below have to run while the shadow view and projection are current,
    // before the pops.
    GrCameraSetCurrentFrustum(shadowCamera);
    Mat44 view, projection;
    GrTransGetMatrix4x4(&view, &projection);
    MathMat44Multiply(outMatrix, view, projection);
    float row[4];
    float length = 0;
    // Measured on the view camera, not the shadow camera; a zero length falls back to a scale of
    // 1.
    GrFrustumGetDepthAxis(camera->m_frustum, row, &length);
    *outDepthScale = length != 0 ? 1.0f / length : 1.0f;
    GrTransPop(GR_TRANSFORM_VIEW, 1);
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    GrDevRenderCamera(device, shadowCamera, flags);
    return device->m_passStamp;
}
