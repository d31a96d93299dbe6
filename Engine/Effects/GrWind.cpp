/*
 * Keeps one static table of wind sources that is rebuilt per camera and then read by index or as a
 * bit mask. A rebuild measures the scene's sources from the eye, lets the camera's fade set select
 * and sort them, and copies the result into the table while passing each entry to an optional
 * writer. Masks and slot lookups describe the last camera collected, so they must follow the
 * rebuild for the camera being drawn.
 */
#include "Engine/Effects/GrWind.h"

#include <cmath>

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrCamera.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrScene.h"

namespace {

constexpr float WIND_FADE_STEP = 0.033333335f;

struct WindTable {
    GrWindSlot slots[DDI_WIND_MAX_COUNT];
    uint32_t count;
    uint32_t firstPoint;
    uint32_t axis;
    bool increasing;
    bool overflowLogged;
};

WindTable s_table = {};

float Radius(const CIGrWindPoint* wind) {
    // The far distance.
    return wind->m_bound.m_sphereRadius;
}

float Axis(const Vec3& v, uint32_t axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}

// The sort passes no context, so the axis and direction are read from s_table and must be set
// before Sort runs.
int32_t CompareWinds(void* a, void* b) {
    const CIGrWindPoint* wa = static_cast<const CIGrWindPoint*>(a);
    const CIGrWindPoint* wb = static_cast<const CIGrWindPoint*>(b);
    // Every source is a point source: one priority.
    if (Radius(wa) == 0)
        return 0;
    const float ca = Axis(wa->m_bound.m_center, s_table.axis);
    const float cb = Axis(wb->m_bound.m_center, s_table.axis);
    const float d = s_table.increasing ? ca - cb : cb - ca;
    return d < 0 ? -1 : d > 0 ? 1 : 0;
}

void SubmitToDdi(void* drawData, uint32_t index, const CIGrWindPoint* wind, float) {
    wind->Submit(static_cast<IGrDdi*>(drawData), index);
}

// The device's wind selection: the table goes into the driver interface's
// effect-wind records.
uint32_t SelectForCamera(CIGrCamera* camera) {
    IGrDdi* ddi = Dx9GetDdi();
    // Without a driver interface the writer is null, but the table is still built, so masks keep
    // working.
    return GrWindCollect(ddi, ddi ? SubmitToDdi : nullptr, camera);
}

// The initializer runs during static initialization and registers both callbacks; the comma
// expression merely yields a value to store.
[[maybe_unused]] const bool s_installed = (GrWindSetSelection(SelectForCamera, GrWindAffectMask), true);

}  // namespace

uint32_t GrWindCollect(void* drawData, GrWindWriteFn write, CIGrCamera* camera) {
    ASSERT(camera);
    // Clearing comes before the scene check, so a camera without a scene leaves an empty table
    // instead of the previous camera's sources.
    for (GrWindSlot& slot : s_table.slots)
        slot = {nullptr, 0};
    s_table.count = 0;
    s_table.firstPoint = 0;
    CIGrScene* scene = camera->m_scene;
    if (!scene)
        return 0;

    TFArray<CIGrWindPoint*> winds;
    GrSceneGetWinds(scene, &winds);
    const Vec3 dir = camera->m_lastDirection;
    const float ax = std::fabs(dir.x), ay = std::fabs(dir.y), az = std::fabs(dir.z);
    // Ties favour x, then y. For (0.1, -0.9, 0.3) the axis is 1 and increasing is false, so larger
    // y comes first.
    s_table.axis = ax >= ay && ax >= az ? 0 : ay >= az ? 1 : 2;
    s_table.increasing = Axis(dir, s_table.axis) >= 0;

    // Nearer sources rank better: the distance from the eye to the sphere.
    const Vec3 eye = camera->m_frustum ? GrFrustumGetPoints(camera->m_frustum)[0] : Vec3{0, 0, 0};
    TFArray<float> keys;
    keys.SetCount(winds.Count());
    for (uint32_t i = 0; i < winds.Count(); ++i) {
        const Vec3& c = winds[i]->m_bound.m_center;
        const Vec3 d = {c.x - eye.x, c.y - eye.y, c.z - eye.z};
        const float dist = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) - Radius(winds[i]);
        // An eye inside a sphere would give a negative distance, so it becomes 0: radius 5 at
        // distance 30 gives 25, at distance 3 gives 0.
        keys[i] = dist > 0 ? dist : 0;
    }
    CFadeSelection& set = *GrCameraGetWindSet(camera);
    // The step is fixed per call, whatever time has passed.
    set.Update(WIND_FADE_STEP);
    set.Select(winds.Count(), reinterpret_cast<void* const*>(winds.Ptr()), keys.Ptr(), nullptr);
    set.Sort(CompareWinds);

    void* item = nullptr;
    float weight = 0;
    bool firstPlaced = false;
    for (const FadeSlot* slot = set.GetNext(nullptr, &item, &weight); slot;
         slot = set.GetNext(slot, &item, &weight)) {
        const uint32_t d = s_table.count;
        if (d >= DDI_WIND_MAX_COUNT) {
            if (!s_table.overflowLogged) {
                LogPrintf(LOG_ERROR, "Wind: more than %u sources near a camera; the rest are dropped",
                          DDI_WIND_MAX_COUNT);
                s_table.overflowLogged = true;
            }
            break;
        }
        if (!firstPlaced) {
            s_table.firstPoint = d;
            firstPlaced = true;
        }
        CIGrWindPoint* wind = static_cast<CIGrWindPoint*>(item);
        if (write)
            write(drawData, d, wind, weight);
        s_table.slots[d] = {wind, weight};
        ++s_table.count;
    }
    // This can exceed the table's count: 64 selected sources return 64 but fill 63 slots.
    return winds.Count();
}

uint32_t GrWindGetCount() {
    return s_table.count;
}

const GrWindSlot* GrWindGetSlot(uint32_t index) {
    // The pointer refers to the shared table, so the next rebuild overwrites what it shows.
    return index < s_table.count ? &s_table.slots[index] : nullptr;
}

uint64_t GrWindAffectMask(const GrBound* bound) {
    const uint32_t n = s_table.count < DDI_WIND_MAX_COUNT ? s_table.count : DDI_WIND_MAX_COUNT;
    uint64_t mask = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const CIGrWindPoint* wind = s_table.slots[i].wind;
        const Vec3& c = wind->m_bound.m_center;
        const Vec3& o = bound->m_center;
        const float r = Radius(wind) + bound->m_sphereRadius;
        const float dx = c.x - o.x, dy = c.y - o.y, dz = c.z - o.z;
        // Comparing squares avoids a root, and touching counts: radii 10 and 5 at distance 15 give
        // 225 >= 225. The 64-bit one is needed for shifts up to 62.
        if (r * r >= dx * dx + dy * dy + dz * dz)
            mask |= uint64_t{1} << i;
    }
    return mask;
}
