#pragma once
// The occlusion layer of the render passes: objects (boxes with an enabled
// flag, properties and the cell of the scene that holds them), cells (one
// per scene) and the kit's view of cameras. Visibility is a frustum cull of
// a cell's enabled objects, which the render passes narrow with hardware
// occlusion queries of the objects' boxes; changes requested while a
// resolve runs wait and apply after it, in request order. The calls are
// counted for tests.

#include "Core/Basics/Geometry.h"
#include "Core/Basics/Types.h"
#include "Core/Collections/List.h"

// Properties: 0 enabled, 7 and 8 as their owners set them.
constexpr uint32_t GR_OCCLUSION_PROP_ENABLED = 0;
constexpr uint32_t GR_OCCLUSION_PROP_7 = 7;
constexpr uint32_t GR_OCCLUSION_PROP_8 = 8;

struct GrOcclusionModel {
    float min[3];
    float max[3];
};

struct GrOcclusionObject;
struct GrOcclusionCamera;

// A scene's cell: the space its objects are placed in, and the objects in it.
struct GrOcclusionCell {
    GrOcclusionCell();
    uint32_t serial;
    mutable TList<GrOcclusionObject> objects;
};

struct GrOcclusionObject {
    const GrOcclusionModel* model;
    // The owner, with bit 0 set for compute objects.
    uintptr_t user;
    // Bit n is property n.
    uint32_t properties;
    // Per-object settings given at creation.
    uint32_t settings;
    // The cell that holds the object, or null.
    const GrOcclusionCell* cell;
    TLink<GrOcclusionObject> cellLink;
    // Object to cell: scale per axis, then the translation.
    float objectToCell[3][4];
    // The hardware occlusion query of the object: its slot (-1 for none),
    // the camera and driver it was last issued for, the frame it was
    // issued in, whether its answer is still to come, and whether the last
    // answer found no sample of the box.
    int32_t query;
    const GrOcclusionCamera* queryCamera;
    uint32_t queryDriver;
    uint32_t queryFrame;
    uint8_t queryPending;
    uint8_t occluded;
};

void GrDevUmbraInit();
void GrDevUmbraShutdown();
uint32_t GrDevUmbraGetRefCount();
const GrOcclusionModel* GrDevUmbraGetObbModel();
bool IGrDeviceUmbraIsResolving();
// For tests: the resolving state that the render passes will set.
void GrDevUmbraSetResolvingForTest(bool resolving);
// Brackets a resolve: placements and enables requested meanwhile wait and
// are applied, in request order, when it ends.
void GrDevUmbraBeginResolve();
void GrDevUmbraEndResolve();
uint32_t GrDevUmbraGetPendingCount();

// The kit's view of a camera: what the camera last handed to it.
struct GrOcclusionCamera {
    const GrOcclusionCell* cell;
    // Near rectangle (4), near, far, 1 for orthographic.
    float frustum[7];
    // Camera to cell, 4x4 row-vector form.
    float cameraToCell[4][4];
    uint32_t width;
    uint32_t height;
    uint32_t properties;
    float scale[2];
};

GrOcclusionCamera* GrDevCreateCamera();
void GrDevReleaseCamera(GrOcclusionCamera* camera);

GrOcclusionCell* GrDevCreateCell();
void GrDevReleaseCell(GrOcclusionCell* cell);

GrOcclusionObject* GrDevCreateObject(const GrOcclusionModel* model, uintptr_t user, uint32_t settings);
void GrDevReleaseObject(GrOcclusionObject* object);
void GrDevSetObjectProperty(GrOcclusionObject* object, uint32_t property, uint32_t value);
uint32_t GrDevGetObjectProperty(const GrOcclusionObject* object, uint32_t property);
// Gives the object the box [min, max] (at least 1 per axis, from min) in
// the cell of the scene, or in no cell; deferred while resolving.
void GrDevPlaceObject(GrOcclusionObject* object, const void* scene, const float min[3], const float max[3]);
// Deferred while resolving.
void GrDevSetObjectEnabled(GrOcclusionObject* object, uint32_t enabled);
void GrDevSetObjectCell(GrOcclusionObject* object, const GrOcclusionCell* cell);
// The box the object covers in its cell.
void GrDevGetObjectBox(const GrOcclusionObject* object, float min[3], float max[3]);
// An object that does not hide what lies behind it: it is only tested.
// Property 8 marks the objects that do (opaque submodels, compute boxes).
bool GrDevObjectIsTestOnly(const GrOcclusionObject* object);
// The query slot of the object, taken on first use; released with it.
uint32_t GrDevObjectQuery(GrOcclusionObject* object);
uint32_t GrDevUmbraGetQuerySlotCount();

// The visibility resolve of one cell: every enabled object whose box (the
// unit box through its object-to-cell matrix) is not outside the planes
// (left, bottom, right, top, far; length far - near) is reported, in cell
// order. Returns the number reported.
using GrOcclusionVisitFn = void (*)(void* argument, GrOcclusionObject* object);
uint32_t GrDevUmbraCullCell(const GrOcclusionCell* cell, const PlaneF* planes, float length, GrOcclusionVisitFn visit,
                            void* argument);

struct GrOcclusionCalls {
    uint32_t live;
    uint32_t places;
    uint32_t enables;
    uint32_t cells;
};
const GrOcclusionCalls& GrDevUmbraGetCalls();
