#pragma once
// A look inside a model for code outside the model runtime: its bones, the
// records of its single geometry file, its animation banks and root motion.
// The query holds one reference on its model and loads the model at once
// the first time an operation needs it complete.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"

#include <string>
#include <unordered_map>
#include <vector>

class CIGrCloud;
class CIGrModel;
class IGrLightningBolt;
class IGrLightningNode;
class IGrObstacle;

namespace NModel {

class CModel;
struct ModelFileData;
struct ModelProperty;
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
    // Of cloud cloudIndex: the index of the first emitter on the bone token,
    // or -1; -1 without clouds.
    virtual int32_t GetCloudEntryIndex(uint32_t cloudIndex, uint64_t token) = 0;
    virtual CIGrCloud* GetCloudId(uint32_t index) = 0;
    // Of cloud cloudIndex: the first obstacle on the bone token, or null.
    virtual IGrObstacle* GetCloudEntry(uint32_t cloudIndex, uint64_t token) = 0;
    virtual const ModelLightningData* GetLightningData() = 0;
    // Of system systemIndex: the first bolt on the bone token, or null.
    virtual IGrLightningBolt* GetLightningEntry(uint32_t systemIndex, uint64_t token) = 0;
    // Of system systemIndex: the first node whose action point has the
    // token, bolts in order, or null.
    virtual IGrLightningNode* GetLightningEntry2(uint32_t systemIndex, uint64_t token) = 0;
    virtual const ModelStreakData* GetStreakData() = 0;
    // The object of the effect component's first lightning record with the
    // token, or null.
    virtual void* GetEffectAttachment(uint64_t token) = 0;
    // In that record, the default bone of the first action point with the
    // point token; -1 when either is missing.
    virtual int32_t GetEffectAttachmentIndex(uint64_t token, uint64_t pointToken) = 0;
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
    // Appends the children linked to the bone, in link order.
    virtual void GetLinkedModels(int32_t bone, TFArray<CModel*>* out) = 0;
    virtual bool HasRootMotion() = 0;
    // The layers' root motion blended by layer weight; the layer count.
    virtual uint32_t SampleRootMotion(float position[3], float rotation[4]) = 0;
    // The model's properties once it is loaded; false or the default
    // without animation banks.
    virtual bool GetPropertyBool(uint64_t key) = 0;
    virtual float GetPropertyFloat(uint64_t key, float fallback) = 0;
    virtual int32_t GetPropertyInt(uint64_t key, int32_t fallback) = 0;
    // Appends every property in key order; nothing without animation banks.
    virtual void GetProperties(std::vector<ModelProperty>* out) = 0;
    virtual bool IsCompoundAnimationPart(uint64_t token) = 0;
    virtual bool IsAnimationVariant(uint64_t token) = 0;
    virtual const wchar* FindAnimationBankName(uint64_t token) = 0;
    // Enters the non-zero material token of every submodel with the value 1.
    virtual void GetMaterialTokens(std::unordered_map<uint64_t, uint32_t>* ids) = 0;
    virtual const ModelFileTool* GetToolData() = 0;
    virtual void GetTrackMaskTokens(TFArray<uint64_t>* out) = 0;
};

}  // namespace NModel

// A query holding a reference on the model; the caller owns the query's.
NModel::IModelQuery* ModelQueryCreate(NModel::CModel* model);
