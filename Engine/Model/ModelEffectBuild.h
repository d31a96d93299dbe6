#pragma once
// What the builds of a model's effect submodels (cloth, soft bodies,
// particle clouds) share: reading file records that may lie unaligned, the
// permutation's material of an item, the submodel an item appends, and an
// obstacle made from a file record.

#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Engine/Model/ModelFileFormat.h"

#include <cstring>
#include <vector>

class CIGrIdObject;
class CIGrMaterial;
class IGrObstacle;

namespace NModel {

class CModel;

// What the graphics-model build gathers for its submodels.
struct ModelEffectBuildOut {
    TFArray<CIGrIdObject*>* geometries;
    TFArray<CIGrMaterial*>* materials;      // one a submodel
    TFArray<CIGrMaterial*>* ownMaterials;  // references the build drops
};

template <typename T>
T ModelLoadRecord(const T* p) {
    T value;
    memcpy(static_cast<void*>(&value), p, sizeof(value));
    return value;
}

template <typename T>
std::vector<T> ModelCopyRecords(const PackArray<T>& array) {
    std::vector<T> out(array.count);
    if (array.count)
        memcpy(static_cast<void*>(out.data()), array.data, sizeof(T) * array.count);
    return out;
}

// The permutation's material at index; null outside the list.
const ModelMaterialData* ModelEffectMaterialAt(uint32_t index, uint32_t count,
                                               const ModelMaterialData* const* materials);
// Appends a submodel drawing geometry with the material, shown with bone.
void ModelEffectAddSubmodel(CModel* model, const ModelMaterialData* material, CIGrIdObject* geometry, int32_t bone,
                            const ModelEffectBuildOut& out);

// An obstacle of a file record with its local transform; null (logged by
// the caller) when the record's transform is not valid or the obstacle
// cannot be made.
struct ModelEffectObstacle {
    int32_t bone;
    uint64_t token;  // the file's bone token
    IGrObstacle* obstacle;
    bool hasLocal;
    Mat34 local;  // applied before the bone's world transform
};
bool ModelEffectCreateObstacle(CModel* model, const ModelObstacleData& record, ModelEffectObstacle* out);
// Logs "<what> using invalid bone in file "<model name>"".
void ModelEffectLogInvalidBone(const CModel* model, const char* what);
// The obstacle at the bone's world transform (after its local one), told
// whether it is enabled; false when a transform is not valid.
bool ModelEffectPlaceObstacle(CModel* model, const ModelEffectObstacle& obstacle, bool enabled);

}  // namespace NModel
