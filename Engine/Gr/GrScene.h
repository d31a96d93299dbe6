#pragma once
// Scenes: what a camera looks at. A scene keeps one area, which carries the
// scene's occlusion cell and the lists of its compute objects, lights, models
// and wind sources (the objects own their links; the lists own nothing), and
// an object tree for box queries of placed objects. Every point and every box
// of the world lies in area 0. Client thread only.

#include "Core/Basics/Ref.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Engine/Gr/GrBound.h"
#include "Services/RTree/RTree.h"

class CIGrModelBase;
class CIGrCompute;
class CIGrFrustum;
class CGrLight;
class CIGrWindPoint;
struct GrOcclusionCell;

// The world box of every scene's object tree.
constexpr float GR_SCENE_WORLD_XY = 64000.0f;
constexpr float GR_SCENE_WORLD_Z = 25000.0f;

struct GrSceneArea {
    GrSceneArea();
    ~GrSceneArea();
    GrOcclusionCell* cell = nullptr;
    TList<CIGrCompute> computes;
    TList<CGrLight> lights;
    TList<CIGrModelBase> models;
    TList<CIGrWindPoint> winds;
};

// A box of six floats: half extent, then centre.
struct GrBox {
    Vec3 extent;
    Vec3 center;
};

inline Vec3 GrBoxGetMax(const GrBox& box) {
    return {box.center.x + box.extent.x, box.center.y + box.extent.y, box.center.z + box.extent.z};
}
inline Vec3 GrBoxGetMin(const GrBox& box) {
    return {box.center.x - box.extent.x, box.center.y - box.extent.y, box.center.z - box.extent.z};
}

class CIGrScene final : public CRefObject {
public:
    CIGrScene();
    ~CIGrScene() override;

    GrSceneArea* Area() const {
        return m_areas[0];
    }

    TFArray<GrSceneArea*> m_areas;
    RTree m_tree;
};

// Returns non-zero to keep an object.
using GrSceneTreeFilterFn = uint32_t (*)(void* argument, void* object);
using GrSceneTreeVisitFn = void (*)(void* argument, void* object);

// A scene holding one reference for the caller.
CIGrScene* GrSceneCreate();
GrSceneArea* GrSceneGetAreaAt(const CIGrScene* scene, const Vec3& point);
const GrOcclusionCell* GrSceneGetCellAt(const CIGrScene* scene, const Vec3& point);
// The occlusion cell that holds the bound (any bound, or null).
const GrOcclusionCell* GrSceneGetCellForBox(const CIGrScene* scene, const GrBound* bound);

// Each links the object at the tail of its list, off any list it was on.
void GrSceneAddCompute(CIGrScene* scene, CIGrCompute* compute);
void GrSceneAddLight(CIGrScene* scene, CGrLight* light);
void GrSceneAddModel(CIGrScene* scene, CIGrModelBase* model);
void GrSceneAddWind(CIGrScene* scene, CIGrWindPoint* wind);

// The gathers append, in list order, and never clear the output.
void GrSceneGetLights(const CIGrScene* scene, TFArray<CGrLight*>* out);
// The lights whose bound radius is 0 or whose visible frame is key: the
// offline ones to offline, the others to lights.
void GrSceneGetLightsByKey(const CIGrScene* scene, uint32_t key, TFArray<CGrLight*>* lights,
                           TFArray<CGrLight*>* offline);
void GrSceneGetModels(const CIGrScene* scene, TFArray<CIGrModelBase*>* out);
void GrSceneGetWinds(const CIGrScene* scene, TFArray<CIGrWindPoint*>* out);

// Runs every compute object whose flags share no bit with excludeMask; with
// a frustum only those in it.
void GrSceneRunCompute(CIGrScene* scene, uint32_t renderFlags, const CIGrFrustum* frustum, uint32_t excludeMask);
// The cone query over every model; 1 when any model was hit.
uint32_t GrSceneIntersectModels(CIGrScene* scene, const Vec3& origin, const Vec3& dir, float spread, float* best,
                                uint32_t queryBits);

RTreeItem* GrSceneTreeInsert(CIGrScene* scene, const GrBox& box, void* object);
void GrSceneTreeUpdate(CIGrScene* scene, RTreeItem* item, const GrBox& box);
// Null is ignored.
void GrSceneTreeRemove(CIGrScene* scene, RTreeItem* item);
// Up to maxCount objects whose boxes overlap [min, max] and that the filter
// keeps; more found is a logged warning.
uint32_t GrSceneTreeQuery(CIGrScene* scene, const Vec3& min, const Vec3& max, void** out, uint32_t maxCount,
                          GrSceneTreeFilterFn filter, void* argument);
uint32_t GrSceneTreeQueryIf(CIGrScene* scene, const Vec3& min, const Vec3& max, void** out, uint32_t maxCount,
                            uint32_t flag, GrSceneTreeFilterFn filter, void* argument);
void GrSceneTreeQueryEach(CIGrScene* scene, const Vec3& min, const Vec3& max, GrSceneTreeVisitFn callback,
                          void* argument);
