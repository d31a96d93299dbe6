#include "Engine/Gr/Dev/GrDevUmbra.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/GrScene.h"

#include <algorithm>

namespace {

constexpr uint32_t OCCLUSION_CATEGORY = 33;

uint32_t s_refCount;
bool s_resolving;
const GrOcclusionModel s_obbModel = {{0, 0, 0}, {1, 1, 1}};
GrOcclusionCalls s_calls;

}  // namespace

void GrDevUmbraInit() {
    ++s_refCount;
}

void GrDevUmbraShutdown() {
    ASSERTMSG(s_refCount, "s_umbraRefCount");
    if (s_refCount)
        --s_refCount;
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
    MemDelete(cell);
}

GrOcclusionObject* GrDevCreateObject(const GrOcclusionModel* model, uintptr_t user, uint32_t settings) {
    GrOcclusionObject* object = MEM_NEW(MEM_ARENA_DEFAULT, OCCLUSION_CATEGORY, GrOcclusionObject)();
    *object = {};
    object->model = model;
    object->user = user;
    object->settings = settings;
    object->properties = 1u << GR_OCCLUSION_PROP_ENABLED;
    for (int i = 0; i < 3; ++i)
        object->objectToCell[i][i] = 1.0f;
    ++s_calls.live;
    return object;
}

void GrDevReleaseObject(GrOcclusionObject* object) {
    if (!object)
        return;
    --s_calls.live;
    MemDelete(object);
}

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
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            object->objectToCell[i][j] = i == j ? std::max(max[i] - min[i], 1.0f) : 0.0f;
        object->objectToCell[i][3] = min[i];
    }
    if (scene)
        object->cell = GrSceneGetCellForBox(static_cast<const CIGrScene*>(scene), nullptr);
}

void GrDevSetObjectEnabled(GrOcclusionObject* object, uint32_t enabled) {
    ++s_calls.enables;
    GrDevSetObjectProperty(object, GR_OCCLUSION_PROP_ENABLED, enabled);
}

void GrDevSetObjectCell(GrOcclusionObject* object, const void* cell) {
    object->cell = cell;
}

const GrOcclusionCalls& GrDevUmbraGetCalls() {
    return s_calls;
}
