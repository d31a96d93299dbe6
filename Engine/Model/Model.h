#pragma once
// The model object: the running instance of a model file. A model is made
// by ModelCreate from a path; while its files load it keeps the settings it
// is given, and once they are ready it finalises its load (binds the
// skeleton of its animation bank's file) and tells its observers. It is
// destroyed with its last reference and tells them once more.

#include "Core/Basics/Rand.h"
#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"
#include "Kits/Model/ModelKit.h"

namespace NModel {

class CModel;
class CModelFile;
class CModelFileManager;

// Bits of CModel::m_flags.
constexpr uint64_t MODEL_FLAG_KEEP_LOD = 1ull << 0;
constexpr uint64_t MODEL_FLAG_REPLACED_GEOMETRY = 1ull << 4;
constexpr uint64_t MODEL_FLAG_COMPUTE = 1ull << 5;
constexpr uint64_t MODEL_FLAG_DEFERRED_LINK = 1ull << 6;
constexpr uint64_t MODEL_FLAG_REQUEST_FILES = 1ull << 7;
constexpr uint64_t MODEL_FLAG_LIGHTS_OFF = 1ull << 8;
constexpr uint64_t MODEL_FLAG_NO_LOD = 1ull << 9;
constexpr uint64_t MODEL_FLAG_NO_LOD_BLEND = 1ull << 10;
constexpr uint64_t MODEL_FLAG_STREAM_TEXTURES = 1ull << 11;
constexpr uint64_t MODEL_FLAG_LOAD_BIT12 = 1ull << 12;
constexpr uint64_t MODEL_FLAG_NO_AUTO_PLAY = 1ull << 13;
constexpr uint64_t MODEL_FLAG_ASYNC_MERGE = 1ull << 14;
constexpr uint64_t MODEL_FLAG_EFFECTS_STOPPING = 1ull << 15;
constexpr uint64_t MODEL_FLAG_ALT_GEOSET = 1ull << 19;
constexpr uint64_t MODEL_FLAG_HIDDEN = 1ull << 20;
constexpr uint64_t MODEL_FLAG_SAMPLED = 1ull << 21;
constexpr uint64_t MODEL_FLAG_LINKED = 1ull << 22;
constexpr uint64_t MODEL_FLAG_LOAD_FINALIZED = 1ull << 23;
constexpr uint64_t MODEL_FLAG_MORPHS_DIRTY = 1ull << 24;
constexpr uint64_t MODEL_FLAG_FORCE_HIDDEN = 1ull << 28;
constexpr uint64_t MODEL_FLAG_CATEGORY_1 = 1ull << 29;
constexpr uint64_t MODEL_FLAG_CATEGORY_4 = 1ull << 30;
constexpr uint64_t MODEL_FLAG_CATEGORY_6 = 1ull << 31;
constexpr uint64_t MODEL_FLAG_CATEGORY_11 = 1ull << 32;
constexpr uint64_t MODEL_FLAG_PROPERTIES_DIRTY = 1ull << 35;
constexpr uint64_t MODEL_FLAG_QUIET_PERMUTATION = 1ull << 36;
constexpr uint64_t MODEL_FLAG_LOAD_NOW = 1ull << 37;
constexpr uint64_t MODEL_FLAG_TRANSFORM_DIRTY = 1ull << 38;
constexpr uint64_t MODEL_FLAG_HAS_LOD1 = 1ull << 39;
constexpr uint64_t MODEL_FLAG_HAS_LOD2 = 1ull << 40;
constexpr uint64_t MODEL_FLAG_POSES_READY = 1ull << 41;
constexpr uint64_t MODEL_FLAG_BONES_PUSHED = 1ull << 42;
constexpr uint64_t MODEL_FLAG_WINDS_OFF = 1ull << 44;

// Load flags of ModelCreate.
constexpr uint32_t MODEL_LOAD_UNTAGGED = 0x1;
constexpr uint32_t MODEL_LOAD_REQUEST = 0x2;
constexpr uint32_t MODEL_LOAD_NO_LIGHTS = 0x4;
constexpr uint32_t MODEL_LOAD_NO_LOD = 0x8;
constexpr uint32_t MODEL_LOAD_STREAM_TEXTURES = 0x10;
constexpr uint32_t MODEL_LOAD_BIT5 = 0x20;
constexpr uint32_t MODEL_LOAD_NO_AUTO_PLAY = 0x40;
constexpr uint32_t MODEL_LOAD_ASYNC_MERGE = 0x80;
constexpr uint32_t MODEL_LOAD_IMMEDIATE = 0x100;
constexpr uint32_t MODEL_LOAD_NOW = 0x200;
constexpr uint32_t MODEL_LOAD_QUIET_PERMUTATION = 0x400;

constexpr uint32_t MODEL_GLOBAL_RANDOM_SEED = 80085;
constexpr float MODEL_LOD_NEAR_DEFAULT = 3500.0f;
constexpr float MODEL_LOD_FAR_DEFAULT = 7500.0f;

class IModel;

class IModelNotify {
public:
    virtual void OnModelLoaded(IModel* model) = 0;
    virtual void OnModelDestroyed(IModel* model) = 0;
    virtual void OnModelReserved() {}
    virtual void OnAnimationMissing(uint64_t token) { (void)token; }
    virtual void OnAnimationEvent(IModel* model, uint64_t token) {
        (void)model;
        (void)token;
    }

protected:
    ~IModelNotify() = default;
};

class IModel {
public:
    virtual void Release() = 0;
    virtual void AddRef() = 0;
    virtual int32_t GetRefCount() const = 0;
    virtual void RegisterNotifier(IModelNotify* notify) = 0;
    virtual void UnregisterNotifier(IModelNotify* notify) = 0;
    virtual const wchar* GetName() const = 0;
    virtual uint32_t GetSubmodelCount() const = 0;
    virtual bool IsReady() const = 0;
    virtual bool AreAnimBanksReady() const = 0;
    virtual uint32_t GetBoneCount() const = 0;
    virtual float GetScale() const = 0;
    virtual float GetFade() const = 0;
    virtual uint64_t GetPermutation() const = 0;
    virtual uint32_t GetRandomState() const = 0;
    virtual void GetTransformRows(float row0[4], float row1[4], float row2[4]) const = 0;
    virtual bool IsVisible() const = 0;
    virtual void SetColor(const uint8_t rgba[4], bool toLinked) = 0;
    virtual void SetLightFlags(uint32_t value) = 0;
    virtual void SetPassFlags(uint32_t value) = 0;
    virtual void SetCategory(uint32_t category) = 0;
    virtual void SeedRandom(uint32_t seed) = 0;
    virtual void SetVisible(bool on) = 0;
    virtual void SetTransform(Mat34* matrix) = 0;
    virtual bool IsLinked() const = 0;
    virtual bool SetLoadFinalized(bool on) = 0;

protected:
    ~IModel() = default;
};

// The first animation bank directory of a model: its file is the model's
// own until further banks are chained.
struct ModelAnimBankDirectory {
    wchar* name;
    CModelFile* bankModelFile;
    ModelAnimBankDirectory* next;
};

class CModel final : public IModel {
    friend class CModelFileManager;

public:
    CModel(uint32_t memCategory, uint32_t memArena);
    CModel(const CModel&) = delete;
    CModel& operator=(const CModel&) = delete;

    void Release() override;
    void AddRef() override;
    int32_t GetRefCount() const override { return m_refCount; }
    void RegisterNotifier(IModelNotify* notify) override;
    void UnregisterNotifier(IModelNotify* notify) override;
    const wchar* GetName() const override;
    uint32_t GetSubmodelCount() const override { return m_submodelCount; }
    bool IsReady() const override { return IsLoadFinalized() && m_skeleton; }
    bool AreAnimBanksReady() const override;
    uint32_t GetBoneCount() const override { return m_skeleton ? m_skeleton->BoneCount : 0; }
    float GetScale() const override;
    float GetFade() const override { return m_fade; }
    uint64_t GetPermutation() const override { return m_permutation; }
    uint32_t GetRandomState() const override;
    void GetTransformRows(float row0[4], float row1[4], float row2[4]) const override;
    bool IsVisible() const override { return !(m_flags & MODEL_FLAG_HIDDEN); }
    void SetColor(const uint8_t rgba[4], bool toLinked) override;
    void SetLightFlags(uint32_t value) override;
    void SetPassFlags(uint32_t value) override;
    void SetCategory(uint32_t category) override;
    void SeedRandom(uint32_t seed) override;
    void SetVisible(bool on) override;
    void SetTransform(Mat34* matrix) override;
    bool IsLinked() const override { return (m_flags & MODEL_FLAG_LINKED) != 0; }
    bool SetLoadFinalized(bool on) override;

    void Load(const wchar* path, uint32_t loadFlags, uint64_t permutation, uint32_t blitCount);
    bool FilesReady() const;
    void RequestFiles();
    void LoadNow();
    void FinalizeLoad(bool wait);
    bool IsLoadFinalized() const { return (m_flags & MODEL_FLAG_LOAD_FINALIZED) != 0; }
    bool HasSkeleton() const { return m_skeleton != nullptr; }
    // Level of detail, fading and visibility; 0 when nothing is left to do.
    uint32_t Update(float dt);

    uint64_t m_flags = MODEL_FLAG_TRANSFORM_DIRTY;
    uint8_t m_passFlags = 0;
    uint8_t m_lightFlags = 0;
    uint32_t m_renderFlags = 0;
    uint8_t m_color[4] = {255, 255, 255, 255};
    float m_fade = 1.0f;
    uint32_t m_fadeMode = 0;
    uint64_t m_permutation = 0;
    Mat34 m_transform;
    TFArray<CModelFile*> m_geomFiles;
    TFArray<CModelFile*> m_geomFilesDeferred;
    ModelAnimBankDirectory* m_animationBanks = nullptr;
    const Kit::KitModel* m_kitModel = nullptr;
    const Kit::KitSkeleton* m_skeleton = nullptr;
    RandState m_random;
    uint32_t m_submodelCount = 0;
    float m_lodNear = MODEL_LOD_NEAR_DEFAULT;
    float m_lodFar = MODEL_LOD_FAR_DEFAULT;
    int32_t m_fileTag = 0;
    uint32_t m_memArena = 2;
    uint32_t m_memCategory = 52;
    TLink<CModel> m_updateLink;
    TLink<CModel> m_animateLink;
    TLink<CModel> m_waitLink;

private:
    ~CModel();

    int32_t m_refCount = 0;
    TFArray<IModelNotify*> m_notifiers;
};

}  // namespace NModel

// A new model holding the caller's reference. It does not fail: a missing
// or broken file ends in the fallback cube, which counts as ready.
NModel::CModel* ModelCreate(const wchar* path, uint32_t loadFlags, uint64_t permutation, const Mat34* transform,
                            uint32_t memCategory, uint32_t memArena);
void ModelSetGlobalFlags(uint32_t flags);
void ModelInit();
void ModelShutdown();
bool ModelIsShutDown();
// Once per frame: pumps the model files and finishes waiting models, ages
// unused files, then advances the models of the update list.
void ModelUpdate(bool blocking, float dt, float timeScale);
void ModelPumpFiles(bool blocking, float dt);
uint32_t ModelGetCount();
uint32_t ModelGetFinalizedCount();
uint32_t ModelGetUpdateCount();
RandState* ModelGetGlobalRandom();
// "Model '%S': " and the text, at most 1024 characters a line.
void ModelLog(const NModel::CModel* model, int severity, const char* format, ...);
void ModelLogPosition(const NModel::CModel* model);
// The kit's memory callbacks (installed at start-up): 1 to 16 MB - 1
// bytes, alignment at most 128, the block address kept just before the
// result.
void* ModelKitAlloc(const char* file, int line, uint32_t alignment, uint32_t bytes);
void ModelKitFree(const char* file, int line, void* memory);
