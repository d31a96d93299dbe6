#pragma once
// A model file: one model packfile loaded once and shared by every model
// that shows it. It walks through its load stages (ask the asset layer for
// the bytes, parse the packfile, adopt another file's skeleton, create the
// materials, wait for them) and becomes ready; a file that cannot be found
// or parsed is given the fallback cube ("Load Failure") and is ready too.
//
// Files are created, shared and pumped by the model file manager
// (ModelFileManager.h).

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Core/Collections/List.h"
#include "Core/Platform/Common/Sync.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Services/TempHeap/TempHeap.h"

#include <atomic>

class CIGrGeoset;
class CIGrAppDynaset;
class CIGrMaterial;

class CAssetRead;

namespace NModel {

enum ELoadStage : int32_t {
    LOAD_STAGE_ERROR = 0,
    LOAD_STAGE_START = 1,
    LOAD_STAGE_FILE_OPEN = 2,
    LOAD_STAGE_FILE_LOADED = 3,
    LOAD_STAGE_MATERIAL_LOADING = 4,
    LOAD_STAGE_MERGING = 5,
    LOAD_STAGE_READY = 6,
    LOAD_STAGE_FAILED = 7,
};

constexpr uint32_t MODEL_FILE_FLAG_IMMEDIATE = 0x1;
constexpr uint32_t MODEL_MEM_CATEGORY = 52;
constexpr uint32_t MODEL_KIT_MEM_CATEGORY = 53;
constexpr uint32_t MODEL_FILE_TEMP_HEAP_BLOCK = 16384;

class CModelFileManager;
struct ModelMorphWeight;

class CModelFile : public THashKeyStrCopy<wchar, THashKeyStrCmpI> {
    friend class CModelFileManager;

public:
    class CMFNotifier {
    public:
        virtual void FileLoaded(CModelFile* file) = 0;

    protected:
        ~CMFNotifier() = default;
    };

    // With data the bytes are parsed at once (the caller keeps them).
    CModelFile(const wchar* key, const void* data, uint32_t size, uint32_t memCategory, uint32_t memArena);
    virtual ~CModelFile();
    CModelFile(const CModelFile&) = delete;
    CModelFile& operator=(const CModelFile&) = delete;

    // Parses the bytes of a file at the start stage (the caller keeps them).
    void LoadFromMemory(const void* data, uint32_t size);
    // One step without wait (or MODEL_FILE_FLAG_IMMEDIATE), all the way to
    // ready with it.
    void Update(bool wait);
    bool IsReady() const;
    bool CheckLoadStage(int32_t stage) const { return m_loadStage.load() == stage; }
    int32_t GetLoadStage() const { return m_loadStage.load(); }
    ModelSkeletonData* GetSkeletonData() const { return m_skeletonData ? m_skeletonData->skeletonData : nullptr; }
    // The file whose skeleton this one uses, or null.
    CModelFile* GetSkeletonFile() const { return m_skeletonFile; }
    const wchar* GetKey() const { return GetString(); }
    uint32_t GetRefCount() const { return m_refCount; }
    uint32_t GetFlags() const { return m_flags; }

    void AddRef();
    void Release();
    void Prioritize();

    // A merged file enters the merging stage, then merges the model,
    // property and tool records of its ready sources and takes their
    // materials; a merge that fails leaves the fallback (ModelFileMergeJob.cpp).
    void BeginMerge();
    void Merge(const ModelSkeletonData* skeletonData, uint32_t sourceCount, CModelFile* const* sources,
               uint32_t morphCount, const ModelMorphWeight* morphs, uint32_t mergeFlags, uint64_t mergeKey);
    // Whether a merge of this file still runs on a worker.
    bool IsMergeRunning() const { return m_mergeRunning; }

    // A referenced geoset of the mesh with its bone bindings mapped to the
    // skeleton (cached for the file's own skeleton), and of its LOD lists;
    // null for a mesh index the file does not have.
    CIGrGeoset* GetGeoset(uint32_t meshIndex, const Kit::KitSkeleton* skeleton, CIGrGeoset** lod1Out,
                          CIGrGeoset** lod2Out);
    CIGrAppDynaset* CreateSkinnedDynaset(uint32_t meshIndex, const Kit::KitSkeleton* skeleton, uint32_t* fvfOut);

    void AddNotifier(CMFNotifier* notifier);
    void RemoveNotifier(CMFNotifier* notifier);
    void NotifyLoaded();

    // Chunks, readable once the file is ready.
    ModelFileAnimationBank* m_animData = nullptr;
    ModelFileCollisionV10* m_collData = nullptr;
    ModelFileData* m_data = nullptr;
    ModelFileProperties* m_propData = nullptr;
    ModelFileSkeleton* m_skeletonData = nullptr;
    ModelFileTool* m_toolData = nullptr;
    ModelFileGame* m_gameData = nullptr;
    ModelFileRootMotion* m_rootData = nullptr;
    TFArray<CIGrMaterial*> m_materials;  // null where a material could not be made
    // Kit blobs that had to leave their chunk (AdoptBlob), freed on unload.
    TFArray<void*> m_kitBlocks;

    TLink<CModelFile> m_pendingLink;
    TLink<CModelFile> m_unusedLink;
    THashNode<CModelFile> m_hashNode;

private:
    struct MergeJob;

    void SetStage(int32_t stage) { m_loadStage.exchange(stage); }
    // The merge in two halves: the records (no graphics calls, so that it
    // may run on a worker) and the client thread's end (materials, stage).
    bool MergeRecords(const ModelSkeletonData* skeletonData, uint32_t sourceCount, CModelFile* const* sources,
                      uint32_t morphCount, const ModelMorphWeight* morphs, uint32_t mergeFlags, uint64_t mergeKey);
    void FinishMerge(bool merged, uint32_t sourceCount, CModelFile* const* sources);
    void StartMergeJob(uint32_t morphCount, const ModelMorphWeight* morphs, uint32_t mergeFlags, uint64_t mergeKey);
    static void RunMergeJob(void* data);
    void StepMerging(bool wait);
    void WaitForMerge();
    void ReleaseSources();
    void StepStart(bool wait);
    void StepFileOpen(bool wait);
    void StepFileLoaded(bool wait);
    void StepMaterialLoading(bool wait);
    bool AdoptSkeleton(bool wait);
    void ReadPackFile(const void* data, uint32_t size, bool owning);
    bool ParseChunks();
    bool FixMeshes();
    bool FixTrackMasks();
    bool FixAnimations();
    void CheckBones();
    // Rebases a kit blob in the chunk's memory, which lives as long as the
    // file. Arrays of one chunk may overlap: a blob that shares bytes with
    // another is moved into the file's own memory first, so a rebase in
    // place never rewrites what another record reads.
    bool AdoptBlob(ModelKitBlob* blob, const Kit::KitTypeDef* type);
    bool BlobOverlapsAnother(const ModelKitBlob* blob) const;
    void CreateMaterials();
    void Fail(const char* format);
    void Unload();
    void BuildFallback();
    void ReleaseGeosets();
    void ReleaseMaterials();
    const Kit::KitMesh* KitMeshOf(uint32_t meshIndex) const;
    CIGrGeoset* BuildMeshGeoset(uint32_t meshIndex, const Kit::KitSkeleton* skeleton);
    CIGrGeoset* BuildLodGeoset(CIGrGeoset* source, uint32_t meshIndex, uint32_t lod);
    void BindBones(const Kit::KitMesh* mesh, const Kit::KitSkeleton* skeleton, TFArray<uint32_t>* bones);
    void DisplayName(char* out, uint32_t chars) const;

    float m_unusedTime = 0.0f;
    std::atomic<int32_t> m_loadStage{LOAD_STAGE_START};
    uint32_t m_flags = 0;
    uint32_t m_refCount = 0;
    TFArray<CIGrGeoset*> m_geosets;
    TFArray<CIGrGeoset*> m_lodGeosets[2];
    NPackFile::CPackFile* m_packFile = nullptr;
    ::CAssetRead* m_asset = nullptr;
    TempHeap m_tempHeap;
    TFArray<CMFNotifier*> m_notifiers;
    CModelFile* m_skeletonFile = nullptr;
    bool m_ownSkeleton = false;
    // A merged file's sources, referenced until it is ready.
    TFArray<CModelFile*> m_sourceFiles;
    // Set by the worker as its last touch of the file.
    Signal m_mergeSignal;
    bool m_mergeRunning = false;
    bool m_mergeResult = false;
    uint32_t m_memArena;
    uint32_t m_memCategory;
    const char* m_traceFile = nullptr;
    uint32_t m_traceLine = 0;
};

// The fallback cube's eight vertices (position, texture coordinate) and
// thirty-six indices.
extern const float MODEL_FALLBACK_VERTICES[8][5];
extern const uint16_t MODEL_FALLBACK_INDICES[36];

}  // namespace NModel

// A model file requested by name (opened, queued and referenced) and given
// back, as the map's props and the portal loader use it.
void ModelFileRequest(const wchar* fileName, uint32_t memCategory);
void ModelFileRelease(const wchar* fileName);
// The references the file has; 0 for one never requested or given back.
uint32_t ModelFileGetUseCount(const wchar* fileName);
