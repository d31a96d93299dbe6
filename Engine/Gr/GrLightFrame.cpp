/*
 * Turns a camera's scene lights into a numbered table and answers which entries touch a sphere. A
 * gather clears the table, collects the lights, ranks them by distance-based priority and lets two
 * fading sets held by the camera choose: one gives spots their shadow weight, the other fills the
 * table. The chosen lights are sorted, then submitted to the device under their table index, so a
 * mask bit, a table slot and a device light number all agree. Masks and comparisons read the
 * shared table, so they reflect the latest gather or reset.
 */
#include "Engine/Gr/GrLightFrame.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrScene.h"

#include <cfloat>
#include <cmath>

namespace {

GrLightTable s_table;
// Kept across gathers so that the render path does not allocate.
TFArray<CGrLight*> s_collected;
TFArray<CGrLight*> s_offline;
TFArray<float> s_priority;
TFArray<CGrLight*> s_shadow;
TFArray<float> s_shadowPriority;

// By kind: point, portal, harmonics, spot, volume.
constexpr int32_t KIND_RANK[DDI_LIGHTS] = {2, 3, 0, 2, 1};

int32_t CompareSlots(void* a, void* b) {
    return GrLightCompare(static_cast<const CGrLight*>(a), static_cast<const CGrLight*>(b));
}

// A NaN or infinite priority would unsettle the selection's heap: a light
// without range matters least.
float SafePriority(float priority) {
    return std::isfinite(priority) ? priority : FLT_MAX;
}

}  // namespace

const GrLightTable& GrLightsGetTable() {
    return s_table;
}

// Weights and the view axis keep their old values; with the counts at 0, no weight is current.
void GrLightsReset() {
    for (uint32_t i = 0; i < DDI_LIGHT_MAX_COUNT; ++i)
        s_table.light[i] = nullptr;
    // Runs one past the kinds so that the total is cleared too.
    for (uint32_t i = 0; i <= DDI_LIGHTS; ++i)
        s_table.count[i] = 0;
    for (uint32_t i = 0; i < DDI_LIGHTS; ++i)
        s_table.first[i] = 0;
}

uint32_t MathDominantAxis(const Vec3& v) {
    const float ax = fabsf(v.x), ay = fabsf(v.y), az = fabsf(v.z);
    if (az >= ax && az >= ay)
        return 2;
    return ay >= ax ? 1 : 0;
}

bool MathSpheresOverlap(const Vec3& c1, float r1, const Vec3& c2, float r2) {
    const Vec3 d = {c1.x - c2.x, c1.y - c2.y, c1.z - c2.z};
    // Comparing squares avoids a root, and touching spheres count as overlapping: centres 3 apart
    // with radii 1 and 2 give 9 <= 9.
    return MathDot(d, d) <= (r1 + r2) * (r1 + r2);
}

// A negative result puts a first. Harmonics against a point give 0 - 2 = -2, whatever their
// positions.
int32_t GrLightCompare(const CGrLight* a, const CGrLight* b) {
    const int32_t rankA = KIND_RANK[a->m_type];
    const int32_t rankB = KIND_RANK[b->m_type];
    if (rankA != rankB)
        return rankA - rankB;
    if (a->m_bound.m_sphereRadius == 0)
        return 0;
    const float* ca = &a->m_bound.m_center.x;
    const float* cb = &b->m_bound.m_center.x;
    const bool positive = s_table.axisPositive != 0;
    // With a positive x axis, a at 40 and b at 20 give 1, so the nearer b goes first; a negative
    // axis flips the sign.
    if (cb[s_table.axis] < ca[s_table.axis])
        return positive ? 1 : -1;
    return positive ? -1 : 1;
}

uint32_t GrLightsGather(IGrDdi* consumer, CIGrCamera* camera, uint32_t renderFlags) {
    ASSERT(consumer && camera && camera->m_scene && camera->m_frustum);
    GrLightsReset();
    s_collected.SetCount(0);
    s_offline.SetCount(0);
    if (renderFlags & GR_RENDER_ALL_LIGHTS)
        GrSceneGetLights(camera->m_scene, &s_collected);
    else
        GrSceneGetLightsByKey(camera->m_scene, GrGetFrameCounter(), &s_collected, &s_offline);
    consumer->ClearLights();

    uint32_t id;
    const PlaneF* planes;
    float length;
    GrFrustumGetCullData(camera->m_frustum, &id, &planes, &length);
    const Vec3 view = {planes[4].nx, planes[4].ny, planes[4].nz};
    s_table.axis = MathDominantAxis(view);
    // The sort below reads the axis and its sign from the table, so both must be set before it.
    s_table.axisPositive = (&view.x)[s_table.axis] >= 0;
    const Vec3 eye = GrFrustumGetPoints(camera->m_frustum)[0];

    const uint32_t count = s_collected.Count();
    s_priority.SetCount(count);
    s_shadow.SetCount(0);
    s_shadowPriority.SetCount(0);
    for (uint32_t i = 0; i < count; ++i) {
        CGrLight* light = s_collected[i];
        const float priority = SafePriority(light->Priority(eye));
        s_priority[i] = priority;
        if (light->m_type == DDI_LIGHT_SPOT && light->HasLightFlag(GR_LIGHT_FLAG_SHADOW)) {
            // Cleared before the selection runs, so a spot that gets no shadow slot ends at 0
            // instead of keeping an earlier weight.
            light->m_shadowWeight = 0;
            if (s_shadow.Count() < GR_LIGHT_SHADOW_CANDIDATES) {
                s_shadow.Add(light);
                s_shadowPriority.Add(priority);
            }
        }
    }

    CFadeSelection& shadows = *GrCameraGetShadowSet(camera);
    shadows.Update(GR_LIGHT_GATHER_STEP);
    shadows.Select(s_shadow.Count(), reinterpret_cast<void* const*>(s_shadow.Ptr()), s_shadowPriority.Ptr(), nullptr);
    void* item;
    float weight;
    for (const FadeSlot* slot = shadows.GetNext(nullptr, &item, &weight); slot;
         slot = shadows.GetNext(slot, &item, &weight))
        static_cast<CGrLight*>(item)->m_shadowWeight = weight;

    CFadeSelection& lights = *GrCameraGetLightSet(camera);
    // Fades advance by a fixed step per gather, not by elapsed time, so gathering twice in a frame
    // fades twice as fast.
    lights.Update(GR_LIGHT_GATHER_STEP);
    lights.Select(count, reinterpret_cast<void* const*>(s_collected.Ptr()), s_priority.Ptr(), nullptr);
    lights.Sort(CompareSlots);
    // A reference into the table, so each increment also updates the published total.
    uint32_t& total = s_table.count[DDI_LIGHTS];
    for (const FadeSlot* slot = lights.GetNext(nullptr, &item, &weight); slot;
         slot = lights.GetNext(slot, &item, &weight)) {
        CGrLight* light = static_cast<CGrLight*>(item);
        ASSERTMSG(total < DDI_LIGHT_MAX_COUNT, "s_lightCount[DDI_LIGHTS] < DDI_LIGHT_MAX_COUNT");
        if (total >= DDI_LIGHT_MAX_COUNT)
            break;
        const uint32_t kind = light->m_type;
        // Must be tested before the kind's count goes up: only its first light records the index.
        if (!s_table.count[kind])
            s_table.first[kind] = total;
        light->Submit(consumer, total);
        s_table.light[total] = light;
        s_table.weight[total] = weight;
        ++s_table.count[kind];
        ++total;
    }
    // The number collected, not the number kept: 70 lights return 70 while the table holds 63.
    return count;
}

uint64_t GrLightGetShMask() {
    const uint32_t sh = s_table.count[DDI_LIGHT_SH];
    // Shifting a 64-bit value by 64 is undefined, hence the separate case. Two harmonics lights
    // give 0x3.
    return sh >= 64 ? ~0ull : (1ull << sh) - 1;
}

uint64_t GrLightGetMask(const Vec3& centre, float radius) {
    const uint32_t sh = s_table.count[DDI_LIGHT_SH];
    uint64_t mask = sh >= DDI_LIGHT_MAX_COUNT ? (1ull << DDI_LIGHT_MAX_COUNT) - 1 : (1ull << sh) - 1;
    // Harmonics are in the mask without a test; volume lights are stepped over and get no bit.
    // Points and spots share a rank, so they form one run from here, with portals after it.
    uint32_t index = sh + s_table.count[DDI_LIGHT_VOLUME];
    const uint32_t points = s_table.count[DDI_LIGHT_POINT];
    const uint32_t spots = s_table.count[DDI_LIGHT_SPOT];
    for (uint32_t i = 0; i < points + spots && index < DDI_LIGHT_MAX_COUNT; ++i, ++index) {
        const CGrLight* light = s_table.light[index];
        if (!MathSpheresOverlap(light->m_bound.m_center, light->m_bound.m_sphereRadius, centre, radius))
            continue;
        if (i < points && light->HasLightFlag(GR_LIGHT_FLAG_OFFLINE))
            continue;
        mask |= 1ull << index;
    }
    return mask;
}
