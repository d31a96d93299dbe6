/*
 * Turns effect records of a model file into engine objects tied to the model's bones. Effect
 * geometry joins the model as a submodel without a mesh, together with a material built for it.
 * Obstacles take two steps: creation resolves the bone and checks the record, and placement then
 * moves the obstacle to the bone's world pose. Placement needs an obstacle whose creation
 * succeeded, because it uses the pointer without testing it.
 */
#include "Engine/Model/ModelEffectBuild.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Effects/GrObstacle.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelGraphics.h"
#include "Engine/Model/ModelPackValues.h"

namespace NModel {

const ModelMaterialData* ModelEffectMaterialAt(uint32_t index, uint32_t count,
                                               const ModelMaterialData* const* materials) {
    if (index >= count)
        return nullptr;
    const ModelMaterialData* material;
    // The pointer is copied out bytewise, so the table needn't be aligned for pointers.
    memcpy(&material, reinterpret_cast<const uint8_t*>(materials) + sizeof(material) * index, sizeof(material));
    return material;
}

void ModelEffectLogInvalidBone(const CModel* model, const char* what) {
    // Stays an empty string when the model has no name, so the message can still be printed.
    char name[256] = "";
    if (const wchar* n = model->GetName())
        StrUtf16ToUtf8(name, n, sizeof(name));
    ModelLog(model, LOG_ERROR, "%s using invalid bone in file \"%s\"", what, name);
}

void ModelEffectAddSubmodel(CModel* model, const ModelMaterialData* material, CIGrIdObject* geometry, int32_t bone,
                            const ModelEffectBuildOut& out) {
    IModelGraphics* graphics = ModelGraphics();
    ModelSubmodel submodel = {};
    submodel.fileTechnique = submodel.technique = MODEL_TECHNIQUE_FILE;
    submodel.material = material;
    // No mesh of the file belongs to this submodel, and the negative index makes DrawnMeshes skip
    // it.
    submodel.meshIndex = -1;
    for (int c = 0; c < 4; ++c)
        submodel.fileColor[c] = submodel.color[c] = 1.0f;
    CIGrMaterial* grMaterial = graphics->BuildMaterial(material, model->m_memCategory + 2, &model->m_blitTextures);
    if (!grMaterial)
        grMaterial = graphics->CreateSimpleMaterial();
    // The submodel, its bone, geometry and material are added together, one to each list per call,
    // even when the material is only the simple fallback. Skipping one on some path would shift
    // the later elements of that list against the others.
    out.ownMaterials->Add(grMaterial);
    model->m_submodelData.Add(submodel);
    model->m_submodelBones.Add(bone);
    out.geometries->Add(geometry);
    out.materials->Add(grMaterial);
}

// Overwrites out before any check, so a failed call leaves its obstacle null.
bool ModelEffectCreateObstacle(CModel* model, const ModelObstacleData& record, ModelEffectObstacle* out) {
    *out = {model->GetBoneIndex(record.bone), record.bone, nullptr, false, {}};
    if (out->bone < 0)
        return false;
    const uint32_t type = ModelFileObstacleTypeToEngine(record.type);
    if (type == MODEL_FILE_CODE_INVALID)
        return false;
    if (record.transform) {
        // The local matrix is checked before the obstacle is created, so this failure has nothing
        // to release.
        memcpy(&out->local, record.transform, sizeof(out->local));
        if (!MathMat34IsValid(out->local))
            return false;
        out->hasLocal = true;
    }
    const GrObstacleShape shape = {record.length, record.width, record.height, record.radius};
    out->obstacle = GrObstacleCreate(type, record.response, ModelFileAffinityToEngine(record.affinity), shape,
                                     record.dragCoef, record.gravityCoef, ModelFileObstacleFlagsToEngine(record.flags));
    return out->obstacle != nullptr;
}

// Both matrix checks come before the obstacle is touched, so on false it keeps its former place
// and enabled state.
bool ModelEffectPlaceObstacle(CModel* model, const ModelEffectObstacle& obstacle, bool enabled) {
    Mat34 bone;
    if (!model->GetWorldBoneMatrix(obstacle.bone, &bone) || !MathMat34IsValid(bone))
        return false;
    // Without a local transform the obstacle sits directly at the bone; otherwise the local one
    // applies first and the bone's pose after it.
    Mat34 combined = bone;
    if (obstacle.hasLocal)
        MathMat34Multiply(&combined, obstacle.local, bone);
    if (!MathMat34IsValid(combined))
        return false;
    obstacle.obstacle->SetEnabled(enabled ? 1u : 0u);
    obstacle.obstacle->SetTransform(combined);
    return true;
}

}  // namespace NModel
