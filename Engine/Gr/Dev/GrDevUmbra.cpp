/*
 * Keeps occlusion objects in per-cell linked lists and reports those whose boxes pass a frustum
 * test. An object's box comes from its model and its object-to-cell matrix, which placement
 * rewrites. Between GrDevUmbraBeginResolve and GrDevUmbraEndResolve, placements and enable changes
 * are queued in s_pending instead of applied, then replayed in request order. Objects also borrow
 * numbered query slots, taken on first use and recycled on release.
 */
#include "Engine/Gr/Dev/GrDevUmbra.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrBound.h"
#include "Engine/Gr/GrScene.h"

#include "Core/Collections/Array.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t OCCLUSION_CATEGORY = 33;

uint32_t s_refCount;
bool s_resolving;
const GrOcclusionModel s_obbModel = {{0, 0, 0}, {1, 1, 1}};
// The cells and live members go up and down with creation and release, while places and enables
// only count requests. A queued request counts once, because the replay bypasses the counting
// entry points.
GrOcclusionCalls s_calls;

enum EPendingKind : uint32_t {
    PENDING_PLACE = 0,
    PENDING_DISABLE = 1,
    PENDING_ENABLE = 2,
};

// A kit change requested while resolving.
struct PendingOp {
    uint32_t kind;
    GrOcclusionObject* object;
    const GrOcclusionCell* cell;
    // Tells a placement without a scene, which keeps the object's current cell, from one whose
    // scene lookup gave a null cell, which takes the object out of its list.
    bool hasCell;
    float min[3];
    float max[3];
};

TFArray<PendingOp> s_pending;

// Query slots: the next never used one, and those given back.
uint32_t s_querySlots;
TFArray<uint32_t> s_freeQueries;

// An object sits in at most one cell list, so it is unlinked before it joins another. Setting the
// same cell again keeps its position in the list, and a null cell leaves it in none.
void SetCell(GrOcclusionObject* object, const GrOcclusionCell* cell) {
    if (object->cell == cell)
        return;
    object->cellLink.Unlink();
    object->cell = cell;
    if (cell)
        cell->objects.InsertTail(object);
}

// Builds a scale and offset that stretch the unit box over min..max. With min 10 and max 14 on an
// axis, the scale is 4 and the offset 10, so 0..1 maps to 10..14. The scale is at least 1, so a
// flat axis at 5 covers 5..6.
void Place(GrOcclusionObject* object, bool hasCell, const GrOcclusionCell* cell, const float min[3],
           const float max[3]) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            object->objectToCell[i][j] = i == j ? std::max(max[i] - min[i], 1.0f) : 0.0f;
        object->objectToCell[i][3] = min[i];
    }
    if (hasCell)
        SetCell(object, cell);
}

}  // namespace

void GrDevUmbraInit() {
    ++s_refCount;
}

void GrDevUmbraShutdown() {
    ASSERTMSG(s_refCount, "s_umbraRefCount");
    // The count is unsigned, so a decrement at zero would wrap to a huge value and the teardown
    // below would not run.
    if (s_refCount)
        --s_refCount;
    if (!s_refCount) {
        ASSERTMSG(!s_pending.Count(), "!s_umbraOpsPending.Head()");
        s_pending.Free();
        s_freeQueries.Free();
        s_querySlots = 0;
    }
}

void GrDevUmbraBeginResolve() {
    s_resolving = true;
}

void GrDevUmbraEndResolve() {
    s_resolving = false;
    // Order matters: when an object was queued more than once, the last request wins.
    for (const PendingOp& op : s_pending) {
        if (op.kind == PENDING_PLACE)
            Place(op.object, op.hasCell, op.cell, op.min, op.max);
        else
            GrDevSetObjectProperty(op.object, GR_OCCLUSION_PROP_ENABLED, op.kind == PENDING_ENABLE);
    }
    s_pending.SetCount(0);
}

uint32_t GrDevUmbraGetPendingCount() {
    return s_pending.Count();
}

uint32_t GrDevUmbraGetRefCount() {
    return s_refCount;
}

const GrOcclusionModel* GrDevUmbraGetObbModel() {
    ASSERTMSG(s_refCount, "s_umbraObbModel");
    return &s_obbModel;
}

bool IGrDeviceUmbraIsResolving() {
    return s_resolving;
}

// Flips the flag alone; changes already queued stay there until GrDevUmbraEndResolve.
void GrDevUmbraSetResolvingForTest(bool resolving) {
    s_resolving = resolving;
}

GrOcclusionCamera* GrDevCreateCamera() {
    GrOcclusionCamera* camera = MEM_NEW(MEM_ARENA_DEFAULT, OCCLUSION_CATEGORY, GrOcclusionCamera)();
    *camera = {};
    return camera;
}

void GrDevReleaseCamera(GrOcclusionCamera* camera) {
    MemDelete(camera);
}

// The list threads through the cellLink inside each object, which is why an object can be in only
// one cell at a time.
GrOcclusionCell::GrOcclusionCell() : serial(0), objects(ListLinkOffset(&GrOcclusionObject::cellLink)) {}

GrOcclusionCell* GrDevCreateCell() {
    static uint32_t s_serial;
    GrOcclusionCell* cell = MEM_NEW(MEM_ARENA_DEFAULT, OCCLUSION_CATEGORY, GrOcclusionCell)();
    cell->serial = ++s_serial;
    ++s_calls.cells;
    return cell;
}

void GrDevReleaseCell(GrOcclusionCell* cell) {
    if (!cell)
        return;
    --s_calls.cells;
    // Each SetCell unlinks the current head, which is what ends the loop. The objects outlive the
    // cell and are left with a null one.
    while (GrOcclusionObject* object = cell->objects.Head())
        SetCell(object, nullptr);
    MemDelete(cell);
}

GrOcclusionObject* GrDevCreateObject(const GrOcclusionModel* model, uintptr_t user, uint32_t settings) {
    GrOcclusionObject* object = MEM_NEW(MEM_ARENA_DEFAULT, OCCLUSION_CATEGORY, GrOcclusionObject)();
    *object = {};
    object->model = model;
    object->user = user;
    object->settings = settings;
    object->properties = 1u << GR_OCCLUSION_PROP_ENABLED;
    // Negative means no query slot yet; GrDevObjectQuery assigns one on first use.
    object->query = -1;
    for (int i = 0; i < 3; ++i)
        object->objectToCell[i][i] = 1.0f;
    ++s_calls.live;
    return object;
}

void GrDevReleaseObject(GrOcclusionObject* object) {
    if (!object)
        return;
    SetCell(object, nullptr);
    // A change still waiting for the resolve would reach freed memory.
    for (uint32_t i = s_pending.Count(); i--;) {
        if (s_pending[i].object == object)
            s_pending.RemoveAt(i);
    }
    if (object->query >= 0) {
        const uint32_t slot = static_cast<uint32_t>(object->query);
        // A query of an earlier driver went with that driver.
        if (object->queryDriver && object->queryDriver == Dx9DdiGetSerial()) {
            if (IGrDdi* ddi = Dx9GetDdi())
                ddi->ReleaseQuery(slot);
        }
        // The slot number is recycled even when no driver query was released for it.
        s_freeQueries.Add(slot);
    }
    --s_calls.live;
    MemDelete(object);
}

// Any nonzero value sets the bit. The property is a bit index and must be below 32.
void GrDevSetObjectProperty(GrOcclusionObject* object, uint32_t property, uint32_t value) {
    if (value)
        object->properties |= 1u << property;
    else
        object->properties &= ~(1u << property);
}

uint32_t GrDevGetObjectProperty(const GrOcclusionObject* object, uint32_t property) {
    return (object->properties >> property) & 1;
}

void GrDevPlaceObject(GrOcclusionObject* object, const void* scene, const float min[3], const float max[3]) {
    ++s_calls.places;
    // The cell is looked up at the time of the request, so a queued placement replays with this
    // cell.
    const GrOcclusionCell* cell = scene ? GrSceneGetCellForBox(static_cast<const CIGrScene*>(scene), nullptr) : nullptr;
    if (!s_resolving) {
        Place(object, scene != nullptr, cell, min, max);
        return;
    }
    PendingOp op = {PENDING_PLACE, object, cell, scene != nullptr, {min[0], min[1], min[2]}, {max[0], max[1], max[2]}};
    s_pending.Add(op);
}

void GrDevSetObjectEnabled(GrOcclusionObject* object, uint32_t enabled) {
    ++s_calls.enables;
    if (!s_resolving) {
        GrDevSetObjectProperty(object, GR_OCCLUSION_PROP_ENABLED, enabled);
        return;
    }
    s_pending.Add(PendingOp{enabled ? PENDING_ENABLE : PENDING_DISABLE, object, nullptr, false, {}, {}});
}

// Takes effect at once even while resolving, so a placement queued earlier with a scene still
// overrides it at the replay.
void GrDevSetObjectCell(GrOcclusionObject* object, const GrOcclusionCell* cell) {
    SetCell(object, cell);
}

// Transforms the model box as a centre and half extents. For a unit model with scale 4 and offset
// 10, the centre is 12 and the extent 2, giving 10..14. The absolute values keep the extent
// positive when matrix terms are negative, so min never exceeds max.
void GrDevGetObjectBox(const GrOcclusionObject* object, float min[3], float max[3]) {
    const GrOcclusionModel* model = object->model ? object->model : &s_obbModel;
    const float (*m)[4] = object->objectToCell;
    for (uint32_t row = 0; row < 3; ++row) {
        float c = m[row][3];
        float e = 0;
        for (uint32_t k = 0; k < 3; ++k) {
            const float mid = (model->min[k] + model->max[k]) * 0.5f;
            const float half = (model->max[k] - model->min[k]) * 0.5f;
            c += m[row][k] * mid;
            e += std::fabs(m[row][k]) * half;
        }
        min[row] = c - e;
        max[row] = c + e;
    }
}

// True while the bit is clear, which is how GrDevCreateObject leaves it.
bool GrDevObjectIsTestOnly(const GrOcclusionObject* object) {
    return !GrDevGetObjectProperty(object, GR_OCCLUSION_PROP_8);
}

uint32_t GrDevObjectQuery(GrOcclusionObject* object) {
    if (object->query < 0) {
        uint32_t slot;
        // The slot returned last is reused first. With 0, 1 and 2 handed out and 1 given back, the
        // next requests get 1 and then 3.
        if (s_freeQueries.Count()) {
            slot = s_freeQueries[s_freeQueries.Count() - 1];
            s_freeQueries.SetCount(s_freeQueries.Count() - 1);
        } else {
            slot = s_querySlots++;
        }
        object->query = static_cast<int32_t>(slot);
        // A recycled slot must not inherit a driver serial; zero makes GrDevReleaseObject skip the
        // driver release.
        object->queryDriver = 0;
        object->queryPending = 0;
        object->occluded = 0;
    }
    return static_cast<uint32_t>(object->query);
}

uint32_t GrDevUmbraGetQuerySlotCount() {
    return s_querySlots - s_freeQueries.Count();
}

// Returns how many enabled objects passed the frustum test, calling visit for each. The successor
// is read beforehand, so visit may move the object it is given but must leave the next one in this
// list.
uint32_t GrDevUmbraCullCell(const GrOcclusionCell* cell, const PlaneF* planes, float length, GrOcclusionVisitFn visit,
                            void* argument) {
    ASSERT(cell && planes && visit);
    uint32_t visible = 0;
    const TList<GrOcclusionObject>& list = cell->objects;
    for (GrOcclusionObject* object = list.Head(); object;) {
        // A visit may move the object to another cell.
        GrOcclusionObject* next = list.Next(object);
        if (object->properties & (1u << GR_OCCLUSION_PROP_ENABLED)) {
            float lo[3], hi[3];
            GrDevGetObjectBox(object, lo, hi);
            GrBound bound;
            GrBoundSetMinMax(&bound, {lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]});
            if (GrBoundTestFrustum(&bound, planes, length, nullptr)) {
                ++visible;
                visit(argument, object);
            }
        }
        object = next;
    }
    return visible;
}

const GrOcclusionCalls& GrDevUmbraGetCalls() {
    return s_calls;
}
