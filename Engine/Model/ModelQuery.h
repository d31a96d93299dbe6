#pragma once
// A look inside a model for code outside the model runtime: its bones, the
// records of its single geometry file, its animation banks and root motion.
// The query holds one reference on its model and loads the model at once
// the first time an operation needs it complete.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"

class CIGrModel;

namespace NModel {

class CModel;
struct ModelFileData;
struct ModelFileCollisionV10;
struct ModelFileTool;
struct ModelCloudData;
struct ModelLightningData;
struct ModelStreakData;

// The constants one material sets on its submodels.
struct ModelQueryConstant {
    uint32_t key;
    float value[4];
};
struct ModelQueryMaterialConstants {
    TFArray<ModelQueryConstant> constants;
    TFArray<uint32_t> submodels;
};

class IModelQuery : public IRefCount {
public:
    virtual bool Prepare() = 0;
    virtual uint32_t GetBoneCount() = 0;
    // The first bone whose whole name, or name after its first ':', has the token.
    virtual int32_t FindBoneIndexByToken(uint64_t token) = 0;
    virtual int32_t FindBoneIndex(const char* name) = 0;
    virtual const char* FindBoneNameByToken(uint64_t token) = 0;
    virtual const char* GetBoneName(uint32_t index) = 0;
    // The names beginning with "Bone:" (any case), in bone order or sorted.
    virtual void GetBoneNames(TFArray<const char*>* out, bool sort) = 0;
    virtual void GetBonePosition(float out[3], uint32_t index) = 0;
    virtual uint64_t GetBoneToken(uint32_t index) = 0;
    virtual uint64_t GetBoneTokenByName(const char* name) = 0;
    virtual bool GetWorldBoneMatrix(int32_t bone, Mat34* out) = 0;
    virtual const ModelCloudData* GetCloudData() = 0;
    virtual const ModelLightningData* GetLightningData() = 0;
    virtual const ModelStreakData* GetStreakData() = 0;
    // Every distinct mesh token of the file's morph targets, in order.
    virtual void GetMorphTargetNames(TFArray<uint64_t>* out) = 0;
    virtual const ModelFileCollisionV10* GetCollisionData() = 0;
    virtual const ModelFileData* GetFileData() = 0;
    virtual uint32_t GetReservedWord() = 0;
    virtual uint32_t GetMaterialConstantCount() = 0;
    virtual void GetMaterialConstants(uint32_t index, const ModelQueryMaterialConstants** out) = 0;
    virtual void ApplyMaterialConstants() = 0;
    virtual void SetMaterialConstant(uint32_t index, uint32_t key, const float value[4], bool store) = 0;
    virtual void GetPermutationTokens(TFArray<uint64_t>* out) = 0;
    virtual CIGrModel* GetGraphicsModel() = 0;
    virtual bool HasRootMotion() = 0;
    // The layers' root motion blended by layer weight; the layer count.
    virtual uint32_t SampleRootMotion(float position[3], float rotation[4]) = 0;
    // The model's properties once it is loaded; false or the default
    // without animation banks.
    virtual bool GetPropertyBool(uint64_t key) = 0;
    virtual float GetPropertyFloat(uint64_t key, float fallback) = 0;
    virtual int32_t GetPropertyInt(uint64_t key, int32_t fallback) = 0;
    virtual bool IsCompoundAnimationPart(uint64_t token) = 0;
    virtual bool IsAnimationVariant(uint64_t token) = 0;
    virtual const wchar* FindAnimationBankName(uint64_t token) = 0;
    virtual const ModelFileTool* GetToolData() = 0;
    virtual void GetTrackMaskTokens(TFArray<uint64_t>* out) = 0;
};

}  // namespace NModel

// A query holding a reference on the model; the caller owns the query's.
NModel::IModelQuery* ModelQueryCreate(NModel::CModel* model);
