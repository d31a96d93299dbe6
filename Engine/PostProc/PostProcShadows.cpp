/*
 * Draws models' depth as seen along a light into a shadow surface, then turns the light's matrix
 * into shader constants that take a world point to its texel and depth. PostProcShadowProject does
 * the drawing for both other entry points and hands back clip-space rows. Those callers first
 * unbind the stage, then rescale the rows to texture space: one sets global constants, the other
 * sets constants on each model. The caller's view, projection and occlusion metrics are put back,
 * but the shadow surface stays bound as the target on return.
 */
#include "Engine/PostProc/PostProcShadows.h"

#include "Core/Basics/Vector.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrBound.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrObjects.h"
#include "Engine/Gr/GrRender.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/PostProc/PostProcDevice.h"
#include "Engine/PostProc/PostProcTargets.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float NORMALISE_MIN = 0.000001f;
// The texture stages that hold the shadow surfaces while the world is drawn.
constexpr uint32_t SHADOW_STAGE = 5;
constexpr uint32_t AGENT_SHADOW_STAGE = 0;
// The display modes whose occlusion metric is held off while shadows draw.
constexpr uint32_t OCCLUSION_MODES[2] = {GR_MODE_FULLSCREEN, GR_MODE_WINDOWED};
constexpr float AGENT_SHADOW_BIAS = 0.975f;
// Shadow drawing draws shadow casters only.
constexpr uint32_t SHADOW_DRAW_FLAGS = 0x10;
// The smallest half-size of the light's view volume.
constexpr float MIN_HALF_SIZE = 0.1f;

// Indices 0, 5, 10 and 15 are the diagonal, the multiples of 5.
void Identity(float m[16]) {
    for (uint32_t i = 0; i < 16; ++i)
        m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

// The light's view and projection on top of the (pushed) transforms.
bool SetLightTransforms(const float lightDir[3], const Vec3& centre, float radius, float scale) {
    Vec3 d;
    if (!MathNormalizeMin(&d, Vec3{lightDir[0], lightDir[1], lightDir[2]}, NORMALISE_MIN))
        return false;
    // An up vector nearly parallel to the light would make the cross product below vanish. Within
    // about 18 degrees of the y axis -z takes over: (0, 0.96, 0.28) uses it, (0.6, -0.48, 0.64)
    // keeps +y.
    const Vec3 up = std::fabs(d.y) < 0.95f ? Vec3{0, 1, 0} : Vec3{0, 0, -1};
    Vec3 right, upOrtho;
    MathNormalizeMin(&right, MathCross(up, d), NORMALISE_MIN);
    MathNormalizeMin(&upOrtho, MathCross(d, right), NORMALISE_MIN);
    // A larger scale tightens the volume: radius 2.45 at scale 2 gives h = 1.22, so the sphere's
    // rim falls outside the map.
    float h = radius / scale;
    // A scale of 0 fits the sphere as it is; bounds gone wrong, the least.
    if (!std::isfinite(h))
        h = std::isfinite(radius) ? radius : MIN_HALF_SIZE;
    // Keeps the orthographic box from collapsing for tiny models, and also catches a negative
    // scale.
    h = std::max(h, MIN_HALF_SIZE);
    // Standing h back with depths 0 to 2h puts the centre at depth 0.5 and the sphere's near and
    // far points at 0 and 1 when h equals the radius.
    const Vec3 eye = {centre.x - d.x * h, centre.y - d.y * h, centre.z - d.z * h};
    GrTransIdentity(GR_TRANSFORM_VIEW);
    GrTransLookAt(GR_TRANSFORM_VIEW, eye, centre, upOrtho);
    GrTransIdentity(GR_TRANSFORM_PROJECTION);
    GrTransOrtho(GR_TRANSFORM_PROJECTION, RectF{-h, -h, h, h}, 0.0f, 2 * h);
    return true;
}

// transpose(view x projection) of the current transforms.
void ReadLightMatrix(float out[16]) {
    // The matrices multiply row vectors, so the transpose leaves each output coordinate as four
    // adjacent floats, ready to dot with (p, 1).
    Mat44 view, projection, both;
    GrTransGetMatrix4x4(&view, &projection);
    MathMat44Multiply(&both, view, projection);
    MathMat44Transpose(&both);
    std::memcpy(out, both.m, sizeof both.m);
}

// Must be matched by PopTransforms on every path, also when the light is refused.
void PushTransforms() {
    GrTransPush(GR_TRANSFORM_VIEW);
    GrTransPush(GR_TRANSFORM_PROJECTION);
}

void PopTransforms() {
    GrTransPop(GR_TRANSFORM_PROJECTION, 1);
    GrTransPop(GR_TRANSFORM_VIEW, 1);
}

// The bounding sphere of the models' box.
void ModelsSphere(CIGrModel* const* models, uint32_t count, Vec3* centre, float* radius) {
    BoundsVec4 c, e;
    // e holds half extents, so the radius is half the box's diagonal: a 4 x 2 x 2 box gives sqrt(4
    // + 1 + 1) = 2.45.
    GrModelsGetBounds(count, models, &c, &e);
    *centre = {c.x, c.y, c.z};
    *radius = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
}

// False when the surface was not made: logged once a surface for each
// making of the set.
bool SurfaceExists(uint32_t surface) {
    // The set's generation + 1 when last logged.
    static uint32_t s_reported[POST_SURFACES] = {};
    if (surface < POST_SURFACES && PostProcGetTexture(surface))
        return true;
    // Surfaces out of range share the last slot, so the array is never overrun.
    const uint32_t slot = std::min<uint32_t>(surface, POST_SURFACES - 1);
    // The + 1 keeps generation 0 apart from the zeroed slots, which mean nothing logged yet.
    const uint32_t stamp = PostProcRenderTargets()->Generation() + 1;
    if (s_reported[slot] != stamp) {
        s_reported[slot] = stamp;
        LogPrintf(LOG_ERROR, "PostProc: no shadow surface %u to draw into", surface);
    }
    return false;
}

// Maps a coordinate in -1..1 to offset - scale..offset + scale. The offset goes into the last
// element alone, since that one is multiplied by the point's 1.
void Row(float out[4], const float* row, float scale, float offset) {
    for (uint32_t i = 0; i < 4; ++i)
        out[i] = row[i] * scale;
    out[3] += offset;
}

}  // namespace

void PostProcShadowProject(uint32_t surface, const float lightDir[3], bool clear, const float rect[4], float scale,
                           CIGrModel* const* models, uint32_t count, float outMatrix[16]) {
    ASSERTMSG(models || !count, "models");
    // Set first, so that every early way out leaves a defined matrix.
    Identity(outMatrix);
    if (!SurfaceExists(surface))
        return;
    PostProcSetTargets(surface, surface);
    const GrRect whole = {0, 0, 1, 1};
    // In an atlas this wipes the other rectangles too, so pass false to add to shadows already
    // drawn.
    if (clear) {
        // A clear covers the viewport: make it the whole surface.
        GrSetViewport(whole);
        PostProcDevice()->Clear(GR_CLEAR_DEPTH, 0);
    }
    // rect counts y from the top, the viewport from the bottom: (0.5, 0, 1, 0.5) becomes (0.5,
    // 0.5, 1, 1), the top right quarter.
    GrSetViewport(GrRect{rect[0], 1 - rect[3], rect[2], 1 - rect[1]});

    Vec3 centre;
    float radius;
    ModelsSphere(models, count, &centre, &radius);
    PushTransforms();
    const bool made = SetLightTransforms(lightDir, centre, radius, scale);
    if (made) {
        // Both calls read the current transforms, so they must come before the pop. The draw runs
        // after it and relies on the frustum the models took here.
        GrModelSetCurrentFrustumAll(models, count);
        ReadLightMatrix(outMatrix);
    }
    PopTransforms();

    if (made) {
        // Both modes are saved and zeroed, so it does not matter which one is active.
        uint32_t occlusion[2];
        for (uint32_t i = 0; i < 2; ++i) {
            occlusion[i] = GrGetModeMetric(OCCLUSION_MODES[i], GR_METRIC_OCCLUSION);
            GrSetModeMetric(OCCLUSION_MODES[i], GR_METRIC_OCCLUSION, 0);
        }
        GrDrawModels(count, models, nullptr, SHADOW_DRAW_FLAGS);
        for (uint32_t i = 0; i < 2; ++i)
            GrSetModeMetric(OCCLUSION_MODES[i], GR_METRIC_OCCLUSION, occlusion[i]);
    }
    GrSetViewport(whole);
}

void PostProcRenderShadows(const float lightDir[3], uint32_t count, float scale, CIGrModel* const* models) {
    if (!count)
        return;
    ASSERTMSG(models, "models");
    if (!SurfaceExists(POST_SURFACE_SHADOW))
        return;
    GrPerfTaskBegin("PostProcRenderShadows");
    PostProc::IDevice* device = PostProcDevice();
    // The surface is about to be a render target and must not be bound for sampling at the same
    // time.
    device->SetTexture(nullptr, SHADOW_STAGE);
    const float whole[4] = {0, 0, 1, 1};
    float m[16];
    PostProcShadowProject(POST_SURFACE_SHADOW, lightDir, true, whole, scale, models, count, m);
    float row[4];
    Row(row, m + 0, 0.5f, 0.5f);
    device->SetShaderConstant(PostProc::kShadowMatrix0, row);
    // Negative because v runs down the texture while y runs up: y = 1 gives v = 0, y = -1 gives v
    // = 1.
    Row(row, m + 4, -0.5f, 0.5f);
    device->SetShaderConstant(PostProc::kShadowMatrix1, row);
    Row(row, m + 8, 1.0f, 0.0f);
    device->SetShaderConstant(PostProc::kShadowMatrix2, row);
    const float texel = 1.0f / static_cast<float>(PostProcRenderTargetsGetDims(POST_SURFACE_SHADOW).width);
    const float params[4] = {0, -1, texel, texel};
    device->SetShaderConstant(PostProc::kShadowParams, params);
    GrPerfTaskEnd();
}

void PostProcBacklightShadows(const float lightDir[3], uint32_t count, CIGrModel* const* models, const float rect[4],
                              bool clear) {
    // Leaves before the assert, so null models are fine with a count of 0, and earlier constants
    // stay as they were.
    if (!count)
        return;
    ASSERTMSG(models, "models");
    if (!SurfaceExists(POST_SURFACE_SHADOW_B))
        return;
    GrPerfTaskBegin("BacklightShadows");
    PostProcDevice()->SetTexture(nullptr, AGENT_SHADOW_STAGE);
    float m[16];
    PostProcShadowProject(POST_SURFACE_SHADOW_B, lightDir, clear, rect, 1.0f, models, count, m);
    // For rect (0.5, 0.25, 0.75, 0.75), hw = 0.125 and hh = 0.25: u = 0.125x + 0.625 and v =
    // -0.25y + 0.5, so y = 1 lands on the top edge, 0.25.
    const float hw = (rect[2] - rect[0]) / 2;
    const float hh = (rect[3] - rect[1]) / 2;
    float rows[3][4];
    Row(rows[0], m + 0, hw, rect[0] + hw);
    Row(rows[1], m + 4, -hh, rect[1] + hh);
    Row(rows[2], m + 8, 1.0f, 0.0f);
    const float texel = 1.0f / static_cast<float>(PostProcRenderTargetsGetDims(POST_SURFACE_SHADOW_B).width);
    // The layout differs from the main light's: the texel size sits in the second and third places
    // here, in the third and fourth there.
    const float params[4] = {AGENT_SHADOW_BIAS, texel, texel, 0};
    // The batch shares one rectangle and one matrix. Keeping them on the models lets other batches
    // use other rectangles of the same atlas.
    for (uint32_t i = 0; i < count; ++i) {
        GrModelSetConstant(models[i], PostProc::kAgentShadowMatrix0, rows[0]);
        GrModelSetConstant(models[i], PostProc::kAgentShadowMatrix1, rows[1]);
        GrModelSetConstant(models[i], PostProc::kAgentShadowMatrix2, rows[2]);
        GrModelSetConstant(models[i], PostProc::kAgentShadowParams, params);
    }
    GrPerfTaskEnd();
}
