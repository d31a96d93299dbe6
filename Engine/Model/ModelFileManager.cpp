/*
 * Shares one object per resolved path in a hash table and drives each from request to destruction.
 * Open and CreateMerged enter files in the table and queue those that still have to load. Update
 * then steps the queue, notifies files that became ready, finalises models whose files are in and
 * completes preloads, in that order. Released files move to an unused list but stay findable until
 * AgeUnused or Shutdown destroys them. The lists only link objects; lifetime rests on reference
 * counts, and the functions differ in whether they add one for the caller.
 */
#include "Engine/Model/ModelFileManager.h"

#include "Core/Common/Startup.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Gr/GrImage.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Services/File3/FileArchive.h"
#include "Services/FileUtil/FileTable.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/Token/Token.h"

#include <cstring>

namespace NModel {

namespace {

// File and line belong to the outermost push and mean something only while the depth is not zero.
int32_t s_traceDepth;
const char* s_traceFile;
uint32_t s_traceLine;

// The key's display name: "%#08x" of an archive file id, else the key.
void DisplayKey(const wchar* key, char* out, uint32_t bytes) {
    uint32_t stream = 0;
    if (const FileId id = FileConvertPathToId(key, &stream))
        StrPrintf(out, bytes, "%#08x", static_cast<uint32_t>(id));
    else
        StrUtf16ToUtf8(out, key, bytes);
}

void ReportLeak(const char* kind, const wchar* key, const char* traceFile, uint32_t traceLine) {
    char name[800];
    DisplayKey(key, name, sizeof(name));
    if (traceFile)
        LogPrintf(LOG_ERROR, "Model %s %s leaked. Trace: \"%s\"(%u)", kind, name, traceFile, traceLine);
    else
        LogPrintf(LOG_ERROR, "Model %s %s leaked.", kind, name);
}

}  // namespace

CModelFileManager::CModelFileManager() {
    // The containers are intrusive: each gets the offset of its own link inside the element.
    // Separate links let one file be in the table, the pending list and the unused list at once.
    m_hashTable.Init(ListLinkOffset(&CModelFile::m_hashNode), nullptr, 8);
    m_preloadTable.Init(ListLinkOffset(&Preload::m_hashNode), nullptr, 8);
    m_pendingList.SetLinkOffset(ListLinkOffset(&CModelFile::m_pendingLink));
    m_waitingModels.SetLinkOffset(ListLinkOffset(&CModel::m_waitLink));
    m_pendingPreloads.SetLinkOffset(ListLinkOffset(&Preload::m_listLink));
    m_unused.SetLinkOffset(ListLinkOffset(&CModelFile::m_unusedLink));
}

CModelFileManager::~CModelFileManager() {
    for (Preload* p = m_preloadTable.Head(); p; p = m_preloadTable.Next(p))
        ReportLeak("preload", p->GetString(), p->mainFile ? p->mainFile->m_traceFile : nullptr,
                   p->mainFile ? p->mainFile->m_traceLine : 0);
    // Files released to the unused list (a program that never shut the
    // runtime down) were let go by their owners; every other one is a leak.
    for (CModelFile* f = m_hashTable.Head(); f; f = m_hashTable.Next(f))
        if (!f->m_unusedLink.IsLinked())
            ReportLeak("file", f->GetKey(), f->m_traceFile, f->m_traceLine);
    // After the runtime's shutdown nothing may be left; before it (a program
    // that never started the runtime) unreferenced files are simply freed.
    if (ModelIsShutDown()) {
        ASSERTMSG(!m_pendingList.Head(), "!m_pendingList.Head()");
        ASSERTMSG(!m_hashTable.Head(), "!m_hashTable.Head()");
    }
    // Unlinking from the full list is what advances Head(), so the loop ends. The preload objects
    // themselves are not deleted here.
    while (Preload* p = m_preloadTable.Head()) {
        p->m_hashNode.m_linkToFull.Unlink();
        p->m_hashNode.m_linkToSlot.Unlink();
    }
    // Unreferenced files go; referenced ones (reported above) stay with
    // their owners.
    for (bool destroyed = true; destroyed;) {
        // The scan starts over after each destruction because f is gone and Next(f) can't be
        // taken. It repeats until a full pass finds no zero count, so a file whose count drops to
        // zero meanwhile is still caught.
        destroyed = false;
        for (CModelFile* f = m_hashTable.Head(); f; f = m_hashTable.Next(f))
            if (!f->GetRefCount()) {
                DestroyFile(f);
                destroyed = true;
                break;
            }
    }
    // Objects that outlive the manager must not stay linked to list heads that are about to
    // vanish.
    m_pendingList.UnlinkAll();
    m_waitingModels.UnlinkAll();
    m_pendingPreloads.UnlinkAll();
    while (CModelFile* f = m_hashTable.Head()) {
        f->m_hashNode.m_linkToFull.Unlink();
        f->m_hashNode.m_linkToSlot.Unlink();
    }
    if (m_defaultTexture)
        m_defaultTexture->Release();
}

// Adds no reference and queues nothing; null when the path has no file.
CModelFile* CModelFileManager::Find(const wchar* path) const {
    return m_hashTable.Find(FileTableResolvePath(path));
}

CModelFile* CModelFileManager::Open(const wchar* path, const void* data, uint32_t size, bool queue,
                                    uint32_t memCategory, uint32_t memArena) {
    const wchar* key = FileTableResolvePath(path);
    CModelFile* file = m_hashTable.Find(key);
    if (!file) {
        // Entered before it parses, so that a file naming itself finds itself.
        file = new CModelFile(key, nullptr, 0, memCategory, memArena);
        m_hashTable.Add(file, CModelFile::KeyHash(key));
        // Data is parsed only for a file just created. When the key already exists, data, size and
        // the memory arguments are ignored.
        if (data && size)
            file->LoadFromMemory(data, size);
    }
    // The first open made inside a trace scope names the file for leak reports. Without a scope
    // ModelFileTraceGet leaves both fields alone, so a later traced open can still fill them.
    if (!file->m_traceFile)
        ModelFileTraceGet(&file->m_traceFile, &file->m_traceLine);
    if (queue && !file->IsReady())
        QueueFile(file);
    return file;
}

// Replaces what out held. Keys "a" and "b" with merge key 0 give "a_b_" plus the terminator, five
// elements. Order counts: the same parts reversed give "b_a_", another name and so another merged
// file.
void ModelFileMergedName(uint32_t count, const wchar* const* keys, uint64_t mergeKey, TFArray<wchar>* out) {
    out->SetCount(0);
    out->SetGrowStep(128);
    for (uint32_t i = 0; i < count; ++i) {
        for (const wchar* c = keys[i]; *c; ++c)
            out->Add(*c);
        out->Add(u'_');
    }
    if (mergeKey) {
        wchar token[15];
        TokenToStringW(mergeKey, token, 15);
        for (const wchar* c = token; *c; ++c)
            out->Add(*c);
    }
    out->Add(0);
}

CModelFile* CModelFileManager::CreateMerged(CModelFile* skeletonFile, uint32_t count, CModelFile* const* files,
                                            uint32_t morphCount, const ModelMorphWeight* morphs, uint32_t mergeFlags,
                                            bool synchronous, uint64_t mergeKey, uint32_t memCategory,
                                            uint32_t memArena) {
    // Only the skeleton file has to be ready on entry; the source files are not checked here.
    ASSERTMSG(skeletonFile->IsReady(), "skeletonFile->IsReady()");
    ASSERTMSG(skeletonFile->GetSkeletonData(), "skeletonFile->GetSkeletonData()");
    ASSERTMSG(count, "count");
    TFArray<const wchar*> keys;
    for (uint32_t i = 0; i < count; ++i)
        keys.Add(files[i]->GetKey());
    TFArray<wchar> name;
    ModelFileMergedName(count, keys.Ptr(), mergeKey, &name);
    const wchar* key = FileTableResolvePath(name.Ptr());
    // The name covers the source keys and the merge key alone. On a hit the skeleton, morphs and
    // flags passed in are ignored, so callers that vary them need different merge keys. The file
    // found may still be merging, even for a synchronous call.
    if (CModelFile* found = m_hashTable.Find(key)) {
        found->AddRef();
        return found;
    }
    CModelFile* file = new CModelFile(key, nullptr, 0, memCategory, memArena);
    file->AddRef();
    // The merged file holds a reference on each source, so a caller may release its own while a
    // worker is still merging.
    for (uint32_t i = 0; i < count; ++i) {
        files[i]->AddRef();
        file->m_sourceFiles.Add(files[i]);
    }
    file->BeginMerge();
    skeletonFile->AddRef();
    file->m_skeletonFile = skeletonFile;
    file->m_skeletonData = skeletonFile->m_skeletonData;
    // Entered before the merge runs, so a second request for the same name during a background
    // merge finds this file instead of starting another.
    m_hashTable.Add(file, CModelFile::KeyHash(file->GetKey()));
    if (synchronous) {
        file->Merge(file->GetSkeletonData(), count, file->m_sourceFiles.Ptr(), morphCount, morphs, mergeFlags,
                    mergeKey);
        // A synchronous file never enters the pending list, so Update won't notify for it and it
        // has to happen here.
        file->NotifyLoaded();
    } else {
        QueueFile(file);
        file->StartMergeJob(morphCount, morphs, mergeFlags, mergeKey);
    }
    return file;
}

// A file already queued keeps its place; calling this twice is harmless.
void CModelFileManager::QueueFile(CModelFile* file) {
    if (!file->m_pendingLink.IsLinked())
        m_pendingList.InsertTail(file);
}

// Update takes files from the head and goes past its step limit only while the head file carries
// the immediate flag, so a flagged file has to be in front to benefit.
void CModelFileManager::MoveToPendingHead(CModelFile* file) {
    file->m_pendingLink.Unlink();
    m_pendingList.InsertHead(file);
}

// The file stays in the hash table, so Open and Find can still return it. Its m_unusedTime is not
// set here; AgeUnused only counts it down.
void CModelFileManager::AddUnused(CModelFile* file) {
    m_unused.InsertTail(file);
}

// Deletion has to take the file out of the table and the unused list: Shutdown loops until that
// list has no head.
void CModelFileManager::DestroyFile(CModelFile* file) {
    delete file;
}

void CModelFileManager::AgeUnused(float seconds) {
    // Written as a negated test so that NaN is turned away along with zero and negative times.
    if (!(seconds > 0.0f))
        return;
    for (CModelFile* f = m_unused.Head(); f;) {
        // Read before DestroyFile can free f.
        CModelFile* next = m_unused.Next(f);
        f->m_unusedTime -= seconds;
        // A file whose time is up but which is still loading stays, with a negative time, and goes
        // in the first aging pass after it is ready. With 0.3 seconds left, a step of 0.5 leaves
        // -0.2 and the file qualifies.
        if (f->m_unusedTime <= 0.0f && f->IsReady())
            DestroyFile(f);
        f = next;
    }
}

void CModelFileManager::Update(bool flush) {
    do {
        // Pending files: at most six steps a pass unless flushing or the
        // head file is prioritised.
        uint32_t taken = 0;
        // The limit counts steps, not files. An unfinished file returns to the tail, so with two
        // unfinished files and no flags the six steps give each three turns.
        while (CModelFile* file = m_pendingList.Head()) {
            if (!flush && taken >= MODEL_FILE_UPDATES_PER_FRAME && !(file->m_flags & MODEL_FILE_FLAG_IMMEDIATE))
                break;
            ++taken;
            file->Update(flush);
            // Off the list before NotifyLoaded, so whatever reacts to the notice sees the pending
            // list without this file.
            file->m_pendingLink.Unlink();
            if (file->IsReady()) {
                file->m_flags &= ~MODEL_FILE_FLAG_IMMEDIATE;
                file->NotifyLoaded();
            } else {
                // Going to the tail lets the others advance before this one is tried again. When
                // flushing, the sleep yields the processor to workers the file may depend on.
                m_pendingList.InsertTail(file);
                if (flush)
                    ThreadSleep(0);
            }
        }
        // Waiting models.
        uint32_t finished = 0;
        // Runs after the files so that models whose last file just became ready finish in the same
        // pass. Models already finalised are merely dropped, and only calls to FinalizeLoad count
        // towards the limit of six.
        for (CModel* model = m_waitingModels.Head(); model;) {
            CModel* next = m_waitingModels.Next(model);
            if (model->IsLoadFinalized()) {
                model->m_waitLink.Unlink();
            } else if (model->FilesReady()) {
                ASSERTMSG(model->m_animationBanks->bankModelFile->IsReady(),
                          "model->m_animationBanks->bankModelFile->IsReady()");
                model->FinalizeLoad(flush);
                if (!flush && ++finished >= MODEL_FILE_UPDATES_PER_FRAME)
                    break;
            }
            model = next;
        }
        // Pending preloads.
        for (Preload* p = m_pendingPreloads.Head(); p;) {
            // CompletePreload unlinks p, so its successor is taken first. Completing may queue
            // import files, which is why a flush goes round again until the pending list is empty.
            Preload* next = m_pendingPreloads.Next(p);
            if (p->mainFile->IsReady())
                CompletePreload(p);
            p = next;
        }
    } while (flush && m_pendingList.Head());
}

// Steps every file, ready or not, and sleeps between rounds until a whole round finds them all
// ready. Files stay on the list, and an empty list returns at once.
void CModelFileManager::Flush(TList<CModelFile>* list, int32_t) {
    for (;;) {
        bool waiting = false;
        for (CModelFile* f = list->Head(); f; f = list->Next(f)) {
            f->Update(true);
            waiting = waiting || !f->IsReady();
        }
        if (!waiting)
            break;
        ThreadSleep(1);
    }
}

// Loads what is queued without notifying: at shutdown no one is told.
void CModelFileManager::FlushAll() {
    Flush(&m_pendingList, 0);
    Flush(&m_unused, 0);
}

void CModelFileManager::Shutdown() {
    // Loading is finished first so that no file is destroyed halfway through, for instance during
    // a merge on a worker.
    Flush(&m_unused, 0);
    // Head() is read afresh each time, so files that join the list while another is destroyed go
    // too.
    while (CModelFile* f = m_unused.Head())
        DestroyFile(f);
    if (m_defaultTexture) {
        m_defaultTexture->Release();
        // Cleared so that the destructor does not release the texture a second time.
        m_defaultTexture = nullptr;
    }
}

// Unlinking first makes a repeated call move the model to the tail, never list it twice.
void CModelFileManager::AddWaitingModel(CModel* model) {
    model->m_waitLink.Unlink();
    m_waitingModels.InsertTail(model);
}

// Models in front reach FinalizeLoad first, which matters when more than six are ready in one
// pass.
void CModelFileManager::AddWaitingModelFirst(CModel* model) {
    model->m_waitLink.Unlink();
    m_waitingModels.InsertHead(model);
}

void CModelFileManager::RemoveWaitingModel(CModel* model) {
    model->m_waitLink.Unlink();
}

bool CModelFileManager::IsWaiting(const CModel* model) const {
    return model->m_waitLink.IsLinked();
}

uint32_t CModelFileManager::GetPendingCount() const {
    uint32_t n = 0;
    for (CModelFile* f = m_pendingList.Head(); f; f = m_pendingList.Next(f))
        ++n;
    return n;
}

// Includes unused files that have not aged out, since they are still in the table.
uint32_t CModelFileManager::GetFileCount() const {
    uint32_t n = 0;
    for (CModelFile* f = m_hashTable.Head(); f; f = m_hashTable.Next(f))
        ++n;
    return n;
}

//============================================================================
// Preloads
//============================================================================

CModelFileManager::Preload* CModelFileManager::PreloadFile(const wchar* path, uint32_t memCategory,
                                                           uint32_t memArena) {
    const wchar* key = FileTableResolvePath(path);
    // A repeated preload only gains a reference; its memory arguments are ignored. Each call needs
    // its own release.
    if (Preload* existing = m_preloadTable.Find(key)) {
        ++existing->refCount;
        return existing;
    }
    Preload* preload = new Preload(key);
    preload->importFiles.SetGrowStep(64);
    preload->materials.SetGrowStep(64);
    preload->mainFile = Open(key, true, memCategory, memArena);
    // Open adds no reference, so the preload takes its own at once.
    preload->mainFile->AddRef();
    // Must be set before CompletePreload, which opens the imports with these values.
    preload->m_memCategory = memCategory;
    preload->m_memArena = memArena;
    if (preload->mainFile->IsReady())
        CompletePreload(preload);
    else
        m_pendingPreloads.InsertTail(preload);
    m_preloadTable.Add(preload, Preload::KeyHash(key));
    preload->refCount = 1;
    return preload;
}

// The main file must be ready, as its animation data and materials are read here. Also called for
// a preload that was never listed, where the unlink does nothing. Imports are queued and
// referenced but not waited for, and their own imports are not followed.
void CModelFileManager::CompletePreload(Preload* preload) {
    preload->m_listLink.Unlink();
    const ModelFileAnimationBank* anim = preload->mainFile->m_animData;
    for (uint32_t i = 0; anim && i < anim->imports.count; ++i) {
        if (!anim->imports.data[i].filename)
            continue;
        wchar name[MODEL_FILE_NAME_CHARS];
        NPackFile::PackCopyString(anim->imports.data[i].filename, name, MODEL_FILE_NAME_CHARS);
        CModelFile* file = Open(name, true, preload->m_memCategory, preload->m_memArena);
        file->AddRef();
        preload->importFiles.Add(file);
    }
    // The preload's materials are those of a single permutation, as the file
    // makes them; the file already holds its own references to them.
    const CModelFile* main = preload->mainFile;
    // With no data, or any permutation count other than one, the material list stays empty. Empty
    // material slots are skipped.
    if (main->m_data && main->m_data->permutations.count == 1)
        for (uint32_t i = 0; i < main->m_materials.Count(); ++i)
            if (CIGrMaterial* material = main->m_materials[i]) {
                material->AddRef();
                preload->materials.Add(material);
            }
}

void CModelFileManager::ReleasePreload(const wchar* path, uint32_t count) {
    // The path is tried as given first, so a key that is already resolved works even when the file
    // table is not loaded.
    Preload* preload = m_preloadTable.Find(path);
    if (!preload && FileTableIsLoaded())
        preload = m_preloadTable.Find(FileTableResolvePath(path));
    ASSERTMSG(preload, "preload && \"Preload does not exist\"");
    ASSERTMSG(preload->refCount >= count, "preload->refCount >= count");
    // One call can drop several references: 3 with a count of 2 leaves 1, and the preload lives
    // on.
    preload->refCount -= count;
    if (!preload->refCount)
        DestroyPreload(preload);
}

// May run before the main file was ready; both arrays are then empty and the unlink takes the
// preload off the pending list.
void CModelFileManager::DestroyPreload(Preload* preload) {
    for (uint32_t i = 0; i < preload->materials.Count(); ++i)
        preload->materials[i]->Release();
    for (uint32_t i = 0; i < preload->importFiles.Count(); ++i)
        preload->importFiles[i]->Release();
    preload->mainFile->Release();
    preload->m_listLink.Unlink();
    delete preload;
}

//============================================================================
// The checkerboard
//============================================================================

uint8_t** ModelFileBuildCheckerboard(uint32_t* levelsOut) {
    const Coord2u dims = {MODEL_DEFAULT_TEXTURE_SIZE, MODEL_DEFAULT_TEXTURE_SIZE};
    const uint32_t levels = GrImageCalcLevels(GR_FORMAT_XRGB_8888, dims);
    ImgBits bits = GrImageAlloc(GR_FORMAT_XRGB_8888, dims, levels);
    // Squares are 16 texels wide on every level rather than shrinking with it: (16, 0) gives 16
    // and is white, (16, 16) gives 0 and is black. From level 5, 16 x 16, downwards x and y stay
    // below 16, so those levels are all zero.
    for (uint32_t level = 0; level < levels; ++level) {
        const Coord2u d = ImgLevelDims(dims, level);
        uint8_t* texels = bits[level];
        for (uint32_t y = 0; y < d.y; ++y)
            for (uint32_t x = 0; x < d.x; ++x)
                memset(texels + 4 * (y * d.x + x), ((x ^ y) & 16) ? 0xFF : 0, 4);
    }
    *levelsOut = levels;
    return bits;
}

// Made on first use. The manager keeps the creation reference and each caller gets another. A
// failed creation stores nothing, so the next call tries again.
CIGrTexture* CModelFileManager::GetDefaultTexture() {
    if (!m_defaultTexture) {
        GrTextureCreateParams params;
        params.dims = {MODEL_DEFAULT_TEXTURE_SIZE, MODEL_DEFAULT_TEXTURE_SIZE};
        // Fills params.levels too, so it has to precede GrTextureCreate. The transfer flag hands
        // the pixels over, which is why they are not freed here.
        ImgBits bits = ModelFileBuildCheckerboard(&params.levels);
        params.flags = GR_TEXTURE_TRANSFER_OWNERSHIP;
        params.category = MODEL_DEFAULT_TEXTURE_CATEGORY;
        m_defaultTexture = GrTextureCreate(bits, GR_FORMAT_XRGB_8888, params);
        if (!m_defaultTexture)
            return nullptr;
    }
    m_defaultTexture->AddRef();
    return m_defaultTexture;
}

// A table that still has entries is kept, so that the destructor can walk it and report them.
void CModelFileManager::ReleaseTables() {
    if (!m_hashTable.Head())
        m_hashTable.Destroy();
    if (!m_preloadTable.Head())
        m_preloadTable.Destroy();
}

namespace {

// Lets the exit function tell whether the manager exists; asking ModelFileManagerGet would
// construct it.
bool s_managerMade = false;

}  // namespace

CModelFileManager* ModelFileManagerGet() {
    static CModelFileManager s_manager;
    s_managerMade = true;
    return &s_manager;
}

namespace {

// The manager is a function static, destroyed only after memory has shut
// down; its tables go back before that.
StartupExitFn ModelFileManagerStartup() {
    // Nothing happens at startup; the returned function does its work at exit.
    return [] {
        if (s_managerMade)
            ModelFileManagerGet()->ReleaseTables();
    };
}
STARTUP_INIT(STARTUP_ENGINE_MODEL, "Engine.ModelFileManager", ModelFileManagerStartup);

}  // namespace

}  // namespace NModel

NModel::CModelFileManager::Preload* ModelFilePreload(const wchar* path, uint32_t memCategory) {
    return NModel::ModelFileManagerGet()->PreloadFile(path, memCategory, 2);
}

void ModelFilePreloadRelease(const wchar* path) {
    NModel::ModelFileManagerGet()->ReleasePreload(path, 1);
}

// Only the outermost push is recorded: "a.cpp" 10 followed by "b.cpp" 20 reports "a.cpp" 10 until
// both are popped. The pointer is stored, not the text, and opened files keep it for leak reports,
// so the string must outlive them, as a literal does.
void ModelFileTracePush(const char* file, uint32_t line) {
    if (!NModel::s_traceDepth) {
        NModel::s_traceFile = file;
        NModel::s_traceLine = line;
    }
    ++NModel::s_traceDepth;
}

void ModelFileTracePop() {
    ASSERTMSG(NModel::s_traceDepth, "s_traceDepth");
    if (!--NModel::s_traceDepth)
        NModel::s_traceFile = nullptr;
}

// Outside any scope it returns false and leaves the outputs untouched.
bool ModelFileTraceGet(const char** fileOut, uint32_t* lineOut) {
    if (!NModel::s_traceDepth)
        return false;
    *fileOut = NModel::s_traceFile;
    *lineOut = NModel::s_traceLine;
    return true;
}
