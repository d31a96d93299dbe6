/*
 * Keeps the contents of a scene in two separate stores: the linked lists of its one area, and a
 * tree of boxes for spatial queries. Adding an object to a list does not put it in the tree, and
 * the tree's callers keep the returned item to move or remove their entry. The tree functions turn
 * float boxes into the tree's quantized form and store object pointers as integers. Creating and
 * destroying a scene also starts and stops the occlusion library, around the lifetime of the
 * area's cell.
 */
#include "Engine/Gr/GrScene.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Gr/Dev/GrDevUmbra.h"
#include "Engine/Gr/GrCompute.h"
#include "Engine/Gr/GrFrustum.h"
#include "Engine/Gr/GrLight.h"
#include "Engine/Gr/GrModel.h"
#include "Engine/Gr/GrWindSelect.h"
#include "Engine/Map/Environment/EnvTreeVisit.h"

namespace {

constexpr uint32_t SCENE_CATEGORY = 33;
constexpr uint32_t SCENE_AREA_GROW_STEP = 64;
constexpr int SCENE_WARNING = 1;

// Asks for the head again after every unlink instead of stepping on, since an unlinked node no
// longer leads to the next one. The objects themselves are not deleted.
template <typename T>
void UnlinkAll(TList<T>& list) {
    while (T* node = list.Head())
        list.Unlink(node);
}

// U may be a base class of T; the cast adjusts the pointer where needed.
template <typename T, typename U>
void AppendAll(const TList<T>& list, TFArray<U*>* out) {
    for (T* node = list.Head(); node; node = list.Next(node))
        out->Add(static_cast<U*>(node));
}

}  // namespace

// Each list is told where in its objects the link lies, so linking allocates nothing, and an
// object can be in only one list through the same link.
GrSceneArea::GrSceneArea()
    : computes(ListLinkOffset(&CIGrCompute::m_sceneLink)),
      lights(ListLinkOffset(&CGrLight::m_listLink)),
      models(ListLinkOffset(&CIGrModelBase::m_sceneLink)),
      winds(ListLinkOffset(&CIGrWindPoint::m_sceneLink)) {
    cell = GrDevCreateCell();
}

// Objects may outlive the area, so they are all unlinked before the list heads disappear.
GrSceneArea::~GrSceneArea() {
    GrDevReleaseCell(cell);
    cell = nullptr;
    UnlinkAll(computes);
    UnlinkAll(lights);
    UnlinkAll(models);
    UnlinkAll(winds);
}

CIGrScene::CIGrScene() {
    m_areas.SetGrowStep(SCENE_AREA_GROW_STEP);
    RTreeInit(&m_tree, {-GR_SCENE_WORLD_XY, -GR_SCENE_WORLD_XY, -GR_SCENE_WORLD_Z},
              {GR_SCENE_WORLD_XY, GR_SCENE_WORLD_XY, GR_SCENE_WORLD_Z});
    // Must come before the area is made, because the area's constructor creates an occlusion cell.
    GrDevUmbraInit();
    m_areas.Add(MEM_NEW(MEM_ARENA_DEFAULT, SCENE_CATEGORY, GrSceneArea)());
}

// Undoes the constructor in reverse: the area releases its cell while the occlusion library is
// still running. Only index 0 is freed, which matches the single area added there.
CIGrScene::~CIGrScene() {
    const uint32_t index = 0;
    ASSERTMSG(index < m_areas.Count() && m_areas[index], "index < m_areas.Count() && m_areas[index]");
    MemDelete(m_areas[index]);
    m_areas[index] = nullptr;
    GrDevUmbraShutdown();
    RTreeDestroy(&m_tree);
    ASSERTMSG(!GetRefCount(), "!m_refCount");
}

// The reference added here belongs to the caller, who gives it up with Release.
CIGrScene* GrSceneCreate() {
    CIGrScene* scene = MEM_NEW(MEM_ARENA_DEFAULT, SCENE_CATEGORY, CIGrScene)();
    scene->AddRef();
    return scene;
}

// The point is ignored, as there is only one area; the two cell lookups below ignore their place
// in the same way.
GrSceneArea* GrSceneGetAreaAt(const CIGrScene* scene, const Vec3&) {
    ASSERT(scene);
    return scene->Area();
}

const GrOcclusionCell* GrSceneGetCellAt(const CIGrScene* scene, const Vec3&) {
    ASSERT(scene);
    return scene->Area()->cell;
}

const GrOcclusionCell* GrSceneGetCellForBox(const CIGrScene* scene, const GrBound*) {
    ASSERT(scene);
    return scene->Area()->cell;
}

void GrSceneAddCompute(CIGrScene* scene, CIGrCompute* compute) {
    ASSERT(scene);
    scene->Area()->computes.InsertTail(compute);
}

void GrSceneAddLight(CIGrScene* scene, CGrLight* light) {
    ASSERT(scene);
    scene->Area()->lights.InsertTail(light);
}

void GrSceneAddModel(CIGrScene* scene, CIGrModelBase* model) {
    ASSERT(scene);
    scene->Area()->models.InsertTail(model);
}

void GrSceneAddWind(CIGrScene* scene, CIGrWindPoint* wind) {
    ASSERT(scene);
    scene->Area()->winds.InsertTail(wind);
}

void GrSceneGetLights(const CIGrScene* scene, TFArray<CGrLight*>* out) {
    AppendAll(scene->Area()->lights, out);
}

void GrSceneGetLightsByKey(const CIGrScene* scene, uint32_t key, TFArray<CGrLight*>* lights,
                           TFArray<CGrLight*>* offline) {
    const TList<CGrLight>& list = scene->Area()->lights;
    for (CGrLight* light = list.Head(); light; light = list.Next(light)) {
        // A light with radius 0 passes whatever its frame. With key 7, a light of radius 10 last
        // visible in frame 6 is skipped.
        if (light->m_bound.m_sphereRadius != 0 && light->m_visibleFrame != key)
            continue;
        (light->HasLightFlag(GR_LIGHT_FLAG_OFFLINE) ? offline : lights)->Add(light);
    }
}

void GrSceneGetModels(const CIGrScene* scene, TFArray<CIGrModelBase*>* out) {
    AppendAll(scene->Area()->models, out);
}

void GrSceneGetWinds(const CIGrScene* scene, TFArray<CIGrWindPoint*>* out) {
    AppendAll(scene->Area()->winds, out);
}

// The length is the depth of the frustum's range, so a range from 1 to 101 gives 100; without a
// frustum it stays 0.
void GrSceneRunCompute(CIGrScene* scene, uint32_t renderFlags, const CIGrFrustum* frustum, uint32_t excludeMask) {
    const TList<CIGrCompute>& list = scene->Area()->computes;
    float length = 0;
    if (frustum)
        length = frustum->m_range[1] - frustum->m_range[0];
    // A callback may drop its own object: step on before running it.
    for (CIGrCompute* compute = list.Head(); compute;) {
        // This covers the removal of the current object only; the next one must stay linked until
        // the call returns.
        CIGrCompute* next = list.Next(compute);
        // One shared bit is enough to skip an object: flags 5 with mask 4 are skipped, flags 3 are
        // run. A mask of 0 skips nothing.
        if (!(compute->m_flags & excludeMask))
            GrComputeRunIfInFrustum(compute, renderFlags, frustum, length);
        compute = next;
    }
}

// Does not stop at the first hit, since every model is given the same best and a later one may
// still change it. The cast requires that each listed model is a CIGrModel.
uint32_t GrSceneIntersectModels(CIGrScene* scene, const Vec3& origin, const Vec3& dir, float spread, float* best,
                                uint32_t queryBits) {
    const TList<CIGrModelBase>& list = scene->Area()->models;
    uint32_t hit = 0;
    for (CIGrModelBase* model = list.Head(); model; model = list.Next(model)) {
        if (GrModelIntersectConeUnchecked(static_cast<CIGrModel*>(model), origin, dir, spread, best, nullptr,
                                          nullptr, queryBits))
            hit = 1;
    }
    return hit;
}

// The returned item is the handle for later updates and removal. The object is stored as a plain
// number, so the tree keeps no reference to it.
RTreeItem* GrSceneTreeInsert(CIGrScene* scene, const GrBox& box, void* object) {
    ASSERT(scene && object);
    RTreeEntry entry;
    RTreeQuantize(&scene->m_tree, GrBoxGetMin(box), GrBoxGetMax(box), &entry.box);
    entry.value = reinterpret_cast<uintptr_t>(object);
    return RTreeInsert(&scene->m_tree, entry);
}

// Changes only the box; the item keeps the object it was inserted with.
void GrSceneTreeUpdate(CIGrScene* scene, RTreeItem* item, const GrBox& box) {
    ASSERT(scene && item);
    RTreeBox quantized;
    RTreeQuantize(&scene->m_tree, GrBoxGetMin(box), GrBoxGetMax(box), &quantized);
    RTreeUpdate(&scene->m_tree, item, quantized);
}

void GrSceneTreeRemove(CIGrScene* scene, RTreeItem* item) {
    if (item)
        RTreeRemove(&scene->m_tree, item);
}

namespace {

// The tree passes a single argument to its callback, so the caller's function and argument travel
// together in this struct. It lives on the stack of the query, which is enough because it is used
// only during that call.
struct TreeFilter {
    GrSceneTreeFilterFn filter;
    void* argument;
};

uint32_t FilterObject(void* argument, uintptr_t value) {
    const TreeFilter* filter = static_cast<const TreeFilter*>(argument);
    return filter->filter(filter->argument, reinterpret_cast<void*>(value));
}

struct TreeVisit {
    GrSceneTreeVisitFn callback;
    void* argument;
};

void VisitObject(void* argument, uintptr_t value) {
    const TreeVisit* visit = static_cast<const TreeVisit*>(argument);
    visit->callback(visit->argument, reinterpret_cast<void*>(value));
}

}  // namespace

uint32_t GrSceneTreeQuery(CIGrScene* scene, const Vec3& min, const Vec3& max, void** out, uint32_t maxCount,
                          GrSceneTreeFilterFn filter, void* argument) {
    ASSERT(scene);
    RTree* tree = &scene->m_tree;
    RTreeBox box;
    RTreeQuantize(tree, min, max, &box);
    // The result array belongs to the tree and is reused by each query. A filter must therefore
    // not start another query on the same scene, as that would clear it.
    tree->results.SetCount(0);
    TreeFilter wrapped = {filter, argument};
    // Without a filter the tree gets null rather than the wrapper, which would otherwise call a
    // null function.
    RTreeQuery(tree, box, filter ? FilterObject : nullptr, &wrapped);
    uint32_t count = tree->results.Count();
    // With 70 objects found and room for 64, the warning is logged, the first 64 are copied and 64
    // is returned.
    if (count > maxCount) {
        LogPrintf(SCENE_WARNING, "RTree max object query count exceed");
        count = maxCount;
    }
    for (uint32_t i = 0; i < count; ++i)
        out[i] = reinterpret_cast<void*>(tree->results[i]);
    return count;
}

uint32_t GrSceneTreeQueryIf(CIGrScene* scene, const Vec3& min, const Vec3& max, void** out, uint32_t maxCount,
                            uint32_t flag, GrSceneTreeFilterFn filter, void* argument) {
    // With a flag of 0 the output array is left untouched.
    return flag ? GrSceneTreeQuery(scene, min, max, out, maxCount, filter, argument) : 0;
}

// Hands each object straight to the callback, so there is no limit on their number and the tree's
// result array is not used here. The bounds are passed on as floats.
void GrSceneTreeQueryEach(CIGrScene* scene, const Vec3& min, const Vec3& max, GrSceneTreeVisitFn callback,
                          void* argument) {
    ASSERT(scene && callback);
    TreeVisit visit = {callback, argument};
    CellGridVisit(&scene->m_tree, min, max, VisitObject, &visit);
}
