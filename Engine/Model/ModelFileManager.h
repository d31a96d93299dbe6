#pragma once
// The model file manager: every model file is loaded once and shared. Files
// are found by path (letters compared without case) or created, counted,
// kept for MODEL_FILE_UNUSED_SECONDS after their last release and pumped a
// few at a time each frame. It also finishes the models that wait for their
// files, runs preloads, owns the checkerboard that stands in for missing
// textures, and keeps the load trace.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/Hash.h"
#include "Core/Collections/List.h"
#include "Engine/Model/ModelFile.h"

class CIGrTexture;
class CIGrMaterial;

namespace NModel {

class CModel;

constexpr float MODEL_FILE_UNUSED_SECONDS = 30.0f;
constexpr uint32_t MODEL_FILE_UPDATES_PER_FRAME = 6;
constexpr uint32_t MODEL_DEFAULT_TEXTURE_SIZE = 512;
constexpr uint32_t MODEL_DEFAULT_TEXTURE_CATEGORY = 95;

// The key of the merged file of parts with these keys: each key and "_",
// then the merge key as token text when it is not 0; terminated.
void ModelFileMergedName(uint32_t count, const wchar* const* keys, uint64_t mergeKey, TFArray<wchar>* out);

class CModelFileManager {
public:
    struct Preload : public THashKeyStrCopy<wchar, THashKeyStrCmpI> {
        explicit Preload(const wchar* key) : THashKeyStrCopy(key) {}
        virtual ~Preload() = default;
        uint32_t refCount = 0;
        CModelFile* mainFile = nullptr;
        TFArray<CModelFile*> importFiles;
        TFArray<CIGrMaterial*> materials;
        uint32_t m_memCategory = MODEL_MEM_CATEGORY;
        uint32_t m_memArena = 2;
        THashNode<Preload> m_hashNode;
        TLink<Preload> m_listLink;
    };

    CModelFileManager();
    ~CModelFileManager();
    CModelFileManager(const CModelFileManager&) = delete;
    CModelFileManager& operator=(const CModelFileManager&) = delete;

    // The file of the path, created when new (data may be null: then read
    // through the asset layer); queued when queue is set and it is not
    // ready. No reference is added.
    CModelFile* Open(const wchar* path, const void* data, uint32_t size, bool queue, uint32_t memCategory,
                     uint32_t memArena);
    CModelFile* Open(const wchar* path, bool queue, uint32_t memCategory, uint32_t memArena) {
        return Open(path, nullptr, 0, queue, memCategory, memArena);
    }
    CModelFile* Find(const wchar* path) const;
    // The merged file of the files over the skeleton file's skeleton, with a
    // reference for the caller; equal files and merge key give one file. A
    // new file merges now when synchronous, else on a worker while it waits
    // in the pending list.
    CModelFile* CreateMerged(CModelFile* skeletonFile, uint32_t count, CModelFile* const* files,
                             uint32_t morphCount, const ModelMorphWeight* morphs, uint32_t mergeFlags,
                             bool synchronous, uint64_t mergeKey, uint32_t memCategory, uint32_t memArena);

    void AgeUnused(float seconds);
    void Update(bool flush);
    void FlushAll();
    void Shutdown();
    // Gives the storage of the empty tables back (at program exit, while
    // memory still takes frees).
    void ReleaseTables();

    void AddWaitingModel(CModel* model);
    void AddWaitingModelFirst(CModel* model);
    void RemoveWaitingModel(CModel* model);
    bool IsWaiting(const CModel* model) const;

    Preload* PreloadFile(const wchar* path, uint32_t memCategory, uint32_t memArena);
    void ReleasePreload(const wchar* path, uint32_t count);

    // The checkerboard with a reference for the caller (null when the
    // graphics layer refused it).
    CIGrTexture* GetDefaultTexture();

    uint32_t GetPendingCount() const;
    uint32_t GetFileCount() const;

    // Used by the files.
    void QueueFile(CModelFile* file);
    void MoveToPendingHead(CModelFile* file);
    void AddUnused(CModelFile* file);

private:
    void Flush(TList<CModelFile>* list, int32_t linkOffset);
    void CompletePreload(Preload* preload);
    void DestroyPreload(Preload* preload);
    void DestroyFile(CModelFile* file);

    CIGrTexture* m_defaultTexture = nullptr;
    THash<CModelFile> m_hashTable;
    THash<Preload> m_preloadTable;
    TList<CModelFile> m_pendingList;
    TList<CModel> m_waitingModels;
    TList<Preload> m_pendingPreloads;
    TList<CModelFile> m_unused;
};

CModelFileManager* ModelFileManagerGet();
// The default texture's pixels: 512 x 512 XRGB 8888 with its full chain,
// each level's texels all 0xFF where bit 4 of (x xor y) is set, else 0.
uint8_t** ModelFileBuildCheckerboard(uint32_t* levelsOut);

}  // namespace NModel

// Preloads through the manager, memory arena 2.
NModel::CModelFileManager::Preload* ModelFilePreload(const wchar* path, uint32_t memCategory);
void ModelFilePreloadRelease(const wchar* path);

// The load trace: the outermost source file and line that asked for files.
void ModelFileTracePush(const char* file, uint32_t line);
void ModelFileTracePop();
bool ModelFileTraceGet(const char** fileOut, uint32_t* lineOut);
