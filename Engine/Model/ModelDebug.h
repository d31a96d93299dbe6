#pragma once
// A model's debug visualisation: what it is made of drawn as lines into two
// process-wide line lists, rebuilt from the model's current pose. Each list
// is drawn by a dynaset of a debug graphics model of the visualisation's own,
// whose draw callback rebuilds the lines each time it is drawn.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"

class CGrDebugModel;
class CGrDebugRender2d;
class CIGrAppDynaset;
class CIGrMaterial;
class CIGrModel;

class CIGrScene;

namespace Kit {
struct KitWorldPose;
}

namespace NModel {

class CModel;

// Switch bits of a model's debug visualisation.
constexpr uint32_t MODEL_DEBUG_AIM_IK = 0x1;
constexpr uint32_t MODEL_DEBUG_ARM_IK = 0x2;
constexpr uint32_t MODEL_DEBUG_BONE_BOXES = 0x4;
constexpr uint32_t MODEL_DEBUG_COLLISION = 0x8;
constexpr uint32_t MODEL_DEBUG_CYLINDER = 0x10;
constexpr uint32_t MODEL_DEBUG_COMPUTE_BOUNDS = 0x20;
constexpr uint32_t MODEL_DEBUG_ROOT_MOTION = 0x40;
constexpr uint32_t MODEL_DEBUG_NORMALS = 0x80;
constexpr uint32_t MODEL_DEBUG_SHORT_AXES = 0x100;
constexpr uint32_t MODEL_DEBUG_SKELETON = 0x200;
constexpr uint32_t MODEL_DEBUG_LAYER_SKELETONS = 0x400;
constexpr uint32_t MODEL_DEBUG_BONE_LABELS = 0x800;
constexpr uint32_t MODEL_DEBUG_NOT_LINKED = 0x1000;

constexpr float MODEL_DEBUG_SHORT_AXIS = 0.025400052f;

struct ModelDebugVertex {
    float position[3];
    uint8_t color[4];  // alpha last
};
static_assert(sizeof(ModelDebugVertex) == 16);

struct ModelDebugBounds {
    Vec3 min;
    Vec3 max;
};

// Where labels of bones and vertices go: a screen of width x height cells,
// the clip-space point (x, y, z, w) of a world point, and text at a cell
// (colour bytes in line-vertex order, alpha last). A pass begins before the
// first label of a frame and ends after the last.
class IModelDebugDrawer {
public:
    virtual ~IModelDebugDrawer() = default;
    virtual void GetScreenSize(uint32_t* width, uint32_t* height) = 0;
    virtual void ToClip(const Vec3& world, float clip[4]) = 0;
    virtual void DrawText(int32_t column, int32_t row, const char* text, const uint8_t color[4]) = 0;
    virtual void BeginPass() {}
    virtual void EndPass() {}
};

// The graphics layer's drawer: the device's size, the current world, view
// and projection transforms, and text on a 2-D debug renderer over the
// whole viewport (the pass renders it at its end).
class CModelDebugRender2dDrawer final : public IModelDebugDrawer {
public:
    explicit CModelDebugRender2dDrawer(CGrDebugRender2d* render) : m_render(render) {}
    void GetScreenSize(uint32_t* width, uint32_t* height) override;
    void ToClip(const Vec3& world, float clip[4]) override;
    void DrawText(int32_t column, int32_t row, const char* text, const uint8_t color[4]) override;
    void BeginPass() override;
    void EndPass() override;

private:
    CGrDebugRender2d* m_render;
};

class CModelDebugVis {
public:
    explicit CModelDebugVis(CModel* model);
    virtual ~CModelDebugVis();
    CModelDebugVis(const CModelDebugVis&) = delete;
    CModelDebugVis& operator=(const CModelDebugVis&) = delete;

    void SetFlags(uint32_t flags);
    // The debug graphics model draws in the model's scene.
    void SetScene(CIGrScene* scene);
    uint32_t GetFlags() const { return m_flags; }
    void SetMode(uint32_t mode) { m_mode = mode; }
    // Animates the model and draws the switched items into the line lists.
    void Rebuild();
    // The capture pose of layer index, null when layers are not drawn.
    Kit::KitWorldPose* GetLayerPose(uint32_t index) const;
    const ModelDebugBounds& GetBounds() const { return m_bounds; }
    // Appends the debug graphics model (when it could be made).
    void CollectGraphics(TFArray<CIGrModel*>* out) const;
    CIGrModel* GetGraphicsModel() const { return m_graphicsModel; }
    CIGrAppDynaset* GetDynaset(uint32_t list) const { return list < 2 ? m_dynasets[list] : nullptr; }
    // Triangles, spheres, cylinders and the IK markers.
    const CGrDebugModel* GetDrawing() const { return m_drawing; }

private:
    static void DrawCallback(void* data);
    void CreateGraphics();
    void ReleaseGraphics();
    // The lists into the dynasets; the union of their bounds to the callback.
    void UploadLines();

    void DrawSkeletons();
    // The oriented box of every bone binding of the model's meshes, placed
    // by its bone's world matrix.
    void DrawBoneBoxes();
    void DrawComputeBounds();
    void DrawPose(Kit::KitWorldPose* pose, uint32_t index);
    void DrawCollision();
    void DrawNormals();
    void DrawRootMotion();
    void DrawAimIk();
    void DrawArmIk();

    CModel* m_model;
    uint32_t m_flags = 0;
    uint32_t m_mode = 0;
    TFArray<Kit::KitWorldPose*> m_layerPoses;
    ModelDebugBounds m_bounds;
    CIGrAppDynaset* m_dynasets[2] = {};
    CIGrMaterial* m_materials[2] = {};
    CIGrModel* m_graphicsModel = nullptr;
    CGrDebugModel* m_drawing = nullptr;
    bool m_drawingCommitted = false;
    // The drawing object's graphics model once it is in the model's scene.
    CIGrModel* m_drawingPlaced = nullptr;
};

}  // namespace NModel

// The two line lists (every two vertices a line), emptied by each rebuild.
const TFArray<NModel::ModelDebugVertex>& ModelDebugLines(uint32_t list);
// The 12 edges of a box (corners transformed when a transform is given) in
// white of alpha 64; the bounds grow by the corners.
void ModelDebugAddBox(uint32_t list, const Mat34* transform, const Vec3& boxMin, const Vec3& boxMax,
                      NModel::ModelDebugBounds* bounds);
// Models whose bone labels the 2-D debug pass draws.
bool ModelDebugHasLabels(const NModel::CModel* model);
uint32_t ModelDebugLabelCount();
// One label pass on the drawer: every model of the label list draws its
// bone labels (names only, no filter).
void ModelDebugDrawLabels(NModel::IModelDebugDrawer* drawer);
// The label pass on the runtime's 2-D debug renderer, made once a device
// is up and some model asks for labels; nothing without it.
void ModelDebugRender2d();
// Releases the 2-D debug renderer (model runtime shutdown).
void ModelDebugShutdown();
// The 2-D debug renderer, null until the first pass that needed it.
CGrDebugRender2d* ModelDebugGetRender2d();
