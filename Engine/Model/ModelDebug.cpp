#include "Engine/Model/ModelDebug.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelGraphics.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Kits/Model/ModelKit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace NModel {

namespace {

TFArray<ModelDebugVertex> s_lines[2];
std::vector<const CModel*> s_labelled;

struct Color {
    uint8_t b[4];
};
constexpr Color POSE_COLORS[3] = {{{0x00, 0x00, 0xFF, 0xFF}}, {{0x00, 0xFF, 0x00, 0xFF}}, {{0xFF, 0x00, 0x00, 0xFF}}};
constexpr Color AXIS_COLORS[3] = {{{0x00, 0x00, 0xFF, 0xA0}}, {{0x00, 0xFF, 0x00, 0xA0}}, {{0xFF, 0x00, 0x00, 0xA0}}};
constexpr Color BOX_COLOR = {{0xFF, 0xFF, 0xFF, 0x40}};
// Skeletons are drawn into this list.
constexpr uint32_t SKELETON_LIST = 0;

void Grow(ModelDebugBounds* bounds, const Vec3& p) {
    if (!bounds)
        return;
    bounds->min = {std::min(bounds->min.x, p.x), std::min(bounds->min.y, p.y), std::min(bounds->min.z, p.z)};
    bounds->max = {std::max(bounds->max.x, p.x), std::max(bounds->max.y, p.y), std::max(bounds->max.z, p.z)};
}

void AddLine(uint32_t list, const Vec3& a, const Vec3& b, const Color& color, ModelDebugBounds* bounds) {
    s_lines[list].Add({{a.x, a.y, a.z}, {color.b[0], color.b[1], color.b[2], color.b[3]}});
    s_lines[list].Add({{b.x, b.y, b.z}, {color.b[0], color.b[1], color.b[2], color.b[3]}});
    Grow(bounds, a);
    Grow(bounds, b);
}

ModelDebugBounds EmptyBounds() {
    return {{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
}

void SetLabelled(const CModel* model, bool on) {
    auto at = std::find(s_labelled.begin(), s_labelled.end(), model);
    if (on && at == s_labelled.end())
        s_labelled.push_back(model);
    else if (!on && at != s_labelled.end())
        s_labelled.erase(at);
}

}  // namespace

// Line vertices: a position and a colour.
constexpr uint32_t MODEL_DEBUG_FVF = GR_FVF_POSITION | GR_FVF_DIFFUSE;

CModelDebugVis::CModelDebugVis(CModel* model) : m_model(model), m_bounds(EmptyBounds()) {
    ASSERTMSG(model, "model");
    m_layerPoses.SetGrowStep(64);
    CreateGraphics();
}

void CModelDebugVis::CreateGraphics() {
    IModelGraphics* graphics = ModelGraphics();
    for (uint32_t i = 0; i < 2; ++i) {
        m_dynasets[i] = GrAppDynasetCreate(MODEL_DEBUG_FVF, 0);
        m_materials[i] = graphics->CreateSimpleMaterial();
    }
    if (!m_materials[0] || !m_materials[1])
        return;
    CIGrIdObject* geometries[2] = {m_dynasets[0], m_dynasets[1]};
    m_graphicsModel = graphics->CreateModel(2, geometries, m_materials, 0);
    if (m_graphicsModel)
        graphics->SetDrawCallback(m_graphicsModel, &CModelDebugVis::DrawCallback, this);
}

void CModelDebugVis::ReleaseGraphics() {
    IModelGraphics* graphics = ModelGraphics();
    if (m_graphicsModel) {
        graphics->SetDrawCallback(m_graphicsModel, nullptr, nullptr);
        graphics->ReleaseModel(m_graphicsModel);
        m_graphicsModel = nullptr;
    }
    for (uint32_t i = 0; i < 2; ++i) {
        graphics->ReleaseMaterial(m_materials[i]);
        m_materials[i] = nullptr;
        if (m_dynasets[i])
            m_dynasets[i]->Release();
        m_dynasets[i] = nullptr;
    }
}

void CModelDebugVis::DrawCallback(void* data) {
    static_cast<CModelDebugVis*>(data)->Rebuild();
}

void CModelDebugVis::CollectGraphics(TFArray<CIGrModel*>* out) const {
    if (m_graphicsModel)
        out->Add(m_graphicsModel);
}

void CModelDebugVis::UploadLines() {
    ModelDebugBounds all = EmptyBounds();
    for (uint32_t list = 0; list < 2; ++list) {
        if (!m_dynasets[list])
            continue;
        ModelDebugBounds bounds = EmptyBounds();
        for (const ModelDebugVertex& v : s_lines[list])
            Grow(&bounds, {v.position[0], v.position[1], v.position[2]});
        if (!s_lines[list].Count())
            bounds = {{0, 0, 0}, {0, 0, 0}};
        else {
            Grow(&all, bounds.min);
            Grow(&all, bounds.max);
        }
        GrAppDynasetSetVertices(m_dynasets[list], s_lines[list].Count(), bounds.min, bounds.max, s_lines[list].Ptr());
    }
    if (m_graphicsModel && all.min.x <= all.max.x)
        ModelGraphics()->SetDrawCallbackBox(m_graphicsModel, all.min, all.max);
}

CModelDebugVis::~CModelDebugVis() {
    ReleaseGraphics();
    SetLabelled(m_model, false);
    for (Kit::KitWorldPose* pose : m_layerPoses)
        Kit::KitFreeWorldPose(pose);
}

void CModelDebugVis::SetFlags(uint32_t flags) {
    m_flags = flags;
}

Kit::KitWorldPose* CModelDebugVis::GetLayerPose(uint32_t index) const {
    return (m_flags & MODEL_DEBUG_LAYER_SKELETONS) && index < m_layerPoses.Count() ? m_layerPoses[index] : nullptr;
}

void CModelDebugVis::Rebuild() {
    if (!m_model->m_skeleton)
        return;
    const uint32_t boneCount = m_model->m_skeleton->BoneCount;
    const uint32_t layers = (m_flags & MODEL_DEBUG_LAYER_SKELETONS) && m_model->m_animState
                                ? m_model->m_animState->m_layers.Count()
                                : 0;
    while (m_layerPoses.Count() > layers)
        Kit::KitFreeWorldPose(m_layerPoses.Pop());
    while (m_layerPoses.Count() < layers) {
        Kit::KitWorldPose* pose = Kit::KitNewWorldPose(boneCount);
        Kit::KitBuildRestWorldPose(*m_model->m_skeleton, 0, boneCount, nullptr, pose);
        m_layerPoses.Add(pose);
    }
    m_model->Animate();
    s_lines[0].SetCount(0);
    s_lines[1].SetCount(0);
    m_bounds = EmptyBounds();
    if (m_flags & (MODEL_DEBUG_SKELETON | MODEL_DEBUG_LAYER_SKELETONS))
        DrawSkeletons();
    if (m_flags & MODEL_DEBUG_BONE_BOXES)
        DrawBoneBoxes();
    SetLabelled(m_model, (m_flags & MODEL_DEBUG_BONE_LABELS) != 0);
    UploadLines();
}

void CModelDebugVis::DrawSkeletons() {
    uint32_t index = 0;
    if (m_flags & MODEL_DEBUG_SKELETON)
        DrawPose(m_model->m_worldPose, index++);
    for (Kit::KitWorldPose* pose : m_layerPoses)
        DrawPose(pose, index++);
}

void CModelDebugVis::DrawBoneBoxes() {
    const CModelFile* file = m_model->GetGeometryFile();
    const ModelFileData* data = file ? file->m_data : nullptr;
    if (!data)
        return;
    const Kit::KitSkeleton& skeleton = *m_model->m_skeleton;
    std::vector<int32_t> drawn;
    for (const ModelSubmodel& submodel : m_model->m_submodelData) {
        const int32_t index = submodel.meshIndex;
        if (index < 0 || static_cast<uint32_t>(index) >= data->meshes.count ||
            std::find(drawn.begin(), drawn.end(), index) != drawn.end())
            continue;
        drawn.push_back(index);
        const ModelMeshData* meshData = ModelPtrAt(data->meshes, static_cast<uint32_t>(index));
        if (!meshData || !meshData->mesh.data || meshData->mesh.bytes < sizeof(Kit::KitMesh))
            continue;
        const auto* mesh = reinterpret_cast<const Kit::KitMesh*>(meshData->mesh.data);
        for (uint32_t b = 0; b < mesh->BoneBindingCount; ++b) {
            const Kit::KitBoneBinding& binding = mesh->BoneBindings[b];
            int32_t bone = -1;
            for (uint32_t i = 0; binding.BoneName && i < skeleton.BoneCount && bone < 0; ++i)
                if (skeleton.Bones[i].Name && !strcmp(skeleton.Bones[i].Name, binding.BoneName))
                    bone = static_cast<int32_t>(i);
            Mat34 world;
            if (bone < 0 || !m_model->GetWorldBoneMatrix(bone, &world))
                continue;
            float lo[3], hi[3];
            memcpy(lo, binding.OBBMin, sizeof(lo));
            memcpy(hi, binding.OBBMax, sizeof(hi));
            ModelDebugAddBox(0, &world, {lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]}, &m_bounds);
        }
    }
}

void CModelDebugVis::DrawPose(Kit::KitWorldPose* pose, uint32_t index) {
    if (!pose)
        return;
    const Kit::KitSkeleton& skeleton = *m_model->m_skeleton;
    float (*world)[4][4] = Kit::KitGetWorldPose4x4Array(pose);
    const uint32_t count = std::min(skeleton.BoneCount, Kit::KitGetWorldPoseBoneCount(pose));
    const float length = (m_flags & MODEL_DEBUG_SHORT_AXES) ? MODEL_DEBUG_SHORT_AXIS : 1.0f;
    auto at = [world](uint32_t bone) { return Vec3{world[bone][3][0], world[bone][3][1], world[bone][3][2]}; };
    for (uint32_t i = 0; i < count; ++i) {
        const Vec3 p = at(i);
        const int32_t parent = skeleton.Bones[i].ParentIndex;
        if (parent >= 0 && static_cast<uint32_t>(parent) < count)
            AddLine(SKELETON_LIST, p, at(static_cast<uint32_t>(parent)), POSE_COLORS[index % 3], &m_bounds);
        for (uint32_t axis = 0; axis < 3; ++axis) {
            const Vec3 end = {p.x + length * world[i][axis][0], p.y + length * world[i][axis][1],
                              p.z + length * world[i][axis][2]};
            AddLine(SKELETON_LIST, p, end, AXIS_COLORS[axis], &m_bounds);
        }
    }
}

void CModel::CollectDebugGraphics(TFArray<CIGrModel*>* out) const {
    if (m_debugVis)
        m_debugVis->CollectGraphics(out);
}

void CModel::SetDebugVis(uint32_t flags) {
    if (!flags) {
        delete m_debugVis;
        m_debugVis = nullptr;
        return;
    }
    if (!m_debugVis)
        m_debugVis = new CModelDebugVis(this);
    m_debugVis->SetFlags(flags);
    m_debugVis->Rebuild();
}

}  // namespace NModel

using namespace NModel;

const TFArray<ModelDebugVertex>& ModelDebugLines(uint32_t list) {
    ASSERTMSG(list < 2, "list < 2");
    return s_lines[list];
}

void ModelDebugAddBox(uint32_t list, const Mat34* transform, const Vec3& boxMin, const Vec3& boxMax,
                      ModelDebugBounds* bounds) {
    ASSERTMSG(list < 2, "list < 2");
    s_lines[list].Reserve(s_lines[list].Count() + 36);
    Vec3 corners[8];
    for (uint32_t c = 0; c < 8; ++c) {
        const Vec3 p = {(c & 1) ? boxMax.x : boxMin.x, (c & 2) ? boxMax.y : boxMin.y, (c & 4) ? boxMax.z : boxMin.z};
        corners[c] = transform ? MathTransformPoint(*transform, p) : p;
    }
    // Corners differing in one coordinate bit share an edge.
    for (uint32_t c = 0; c < 8; ++c)
        for (uint32_t bit = 1; bit < 8; bit <<= 1)
            if (!(c & bit))
                AddLine(list, corners[c], corners[c | bit], BOX_COLOR, bounds);
}

bool ModelDebugHasLabels(const CModel* model) {
    return std::find(s_labelled.begin(), s_labelled.end(), model) != s_labelled.end();
}

uint32_t ModelDebugLabelCount() {
    return static_cast<uint32_t>(s_labelled.size());
}
