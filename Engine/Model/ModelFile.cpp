/*
 * Loads model files in stages, from a name or a memory block to checked chunks, meshes and
 * materials that are shared by reference count. Update moves a file from start through open,
 * loaded and material loading to ready, one stage per call or straight through when waiting. Load
 * errors end in Fail, which unloads the file and puts a small cube in its place, so a failed file
 * counts as ready and still has a mesh and a skeleton. A file may borrow another file's skeleton
 * and is then ready only when that one is. Geosets are built on demand by GetGeoset.
 */
#include "Engine/Model/ModelFile.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Core/Platform/Common/Thread.h"
#include "Engine/Gr/AppDynaset/GrAppDynaset.h"
#include "Engine/Gr/GrFvf.h"
#include "Engine/Gr/GrGeo.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTexCube.h"
#include "Engine/Gr/GrTexFile.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelGraphics.h"
#include "Engine/Model/ModelGranny.h"
#include "Services/Asset/Asset.h"
#include "Services/Asset/AssetRead.h"
#include "Services/File3/FileArchive.h"
#include "Services/Packfile/PackChunkData.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>

using namespace Kit;

namespace NModel {

// Corners of a cube 30 units wide, as x, y, z, u, v. The corner number holds the signs: bit 0 is
// +x, bit 1 is +y, bit 2 is +z, so corner 5 is (15, -15, 15). The index table relies on this
// order.
const float MODEL_FALLBACK_VERTICES[8][5] = {
    {-15, -15, -15, 0, 0}, {15, -15, -15, 1, 0}, {-15, 15, -15, 0, 0}, {15, 15, -15, 1, 0},
    {-15, -15, 15, 0, 1},  {15, -15, 15, 1, 1},  {-15, 15, 15, 0, 1},  {15, 15, 15, 1, 1},
};

// Twelve triangles, two to a side: the first six indices, 0 5 4 and 0 1 5, cover the side at y =
// -15.
const uint16_t MODEL_FALLBACK_INDICES[36] = {0, 5, 4, 0, 1, 5, 1, 7, 5, 1, 3, 7, 3, 6, 7, 3, 2, 6,
                                             2, 4, 6, 2, 0, 4, 4, 7, 6, 4, 5, 7, 2, 1, 0, 2, 3, 1};


namespace {

constexpr uint32_t DISPLAY_NAME_CHARS = 260;
// Set by CheckBones after its first report and never cleared, so one report is logged per run, not
// one per file.
bool s_badBonesReported;

// Returns zeroed memory without running a constructor, so it suits only types for which all-zero
// bytes are a valid start. Nothing is freed singly: the memory lasts until the heap is reset.
template <typename T>
T* HeapNew(TempHeap* heap, uint32_t count = 1) {
    const uint32_t bytes = static_cast<uint32_t>(sizeof(T) * count);
    void* memory = TempHeapAllocAligned(heap, bytes, 16);
    memset(memory, 0, bytes);
    return static_cast<T*>(memory);
}

// Grows the array to count entries, the new ones null.
template <typename T>
void GrowNull(TFArray<T*>* array, uint32_t count) {
    while (array->Count() < count)
        array->Add(nullptr);
}

// The key as one "'part'\n" line per part between underscores (a merged
// file's key joins its sources' keys with them).
void KeyLines(const wchar* key, TFArray<char>* out) {
    // Empty parts are skipped, so the keys a_b and a__b both give two lines, and an empty key
    // gives just the terminator. Parts longer than 259 characters are cut.
    out->SetCount(0);
    for (const wchar* c = key; *c;) {
        const wchar* end = c;
        while (*end && *end != u'_')
            ++end;
        if (end > c) {
            wchar part[DISPLAY_NAME_CHARS];
            const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(end - c), DISPLAY_NAME_CHARS - 1);
            memcpy(part, c, n * sizeof(wchar));
            part[n] = 0;
            wchar text[DISPLAY_NAME_CHARS];
            FileIdPathToText(part, DISPLAY_NAME_CHARS, text);
            // A UTF-16 unit needs at most three bytes in UTF-8, hence the factor of 3. The four
            // extra bytes in line leave room for the two quotes and the newline.
            char utf8[DISPLAY_NAME_CHARS * 3];
            StrUtf16ToUtf8(utf8, text, sizeof(utf8));
            char line[sizeof(utf8) + 4];
            StrPrintf(line, sizeof(line), "'%s'\n", utf8);
            const uint32_t bytes = StrLen(line);
            const uint32_t at = out->Count();
            out->SetCount(at + bytes);
            memcpy(out->Ptr() + at, line, bytes);
        }
        c = *end ? end + 1 : end;
    }
    out->Add('\0');
}

void ReleaseRef(CRefObject* object) {
    if (object)
        object->Release();
}

}  // namespace

// With data the file loads here, inside the constructor; without it the file waits at its first
// stage for Update.
CModelFile::CModelFile(const wchar* key, const void* data, uint32_t size, uint32_t memCategory, uint32_t memArena)
    : THashKeyStrCopy(key), m_memArena(memArena), m_memCategory(memCategory) {
    TempHeapInitBlock(&m_tempHeap, MODEL_FILE_TEMP_HEAP_BLOCK, 2, memCategory);
    for (TFArray<CIGrGeoset*>* a : {&m_geosets, &m_lodGeosets[0], &m_lodGeosets[1]})
        a->SetGrowStep(64);
    m_materials.SetGrowStep(64);
    m_notifiers.SetGrowStep(64);
    m_kitBlocks.SetGrowStep(16);
    ModelFileTraceGet(&m_traceFile, &m_traceLine);
    if (data && size)
        LoadFromMemory(data, size);
}

// The buffer stays the caller's, as ReadPackFile is told not to own it. The file can come out of
// this failed, ready or still waiting for its skeleton file or its materials; in the last two
// cases later Update calls finish it.
void CModelFile::LoadFromMemory(const void* data, uint32_t size) {
    ASSERTMSG(CheckLoadStage(LOAD_STAGE_START), "CheckLoadStage(LOAD_STAGE_START)");
    ReadPackFile(data, size, false);
    // At this point only a failed parse makes the file ready, and Fail has already built the
    // fallback.
    if (IsReady())
        return;
    if (!CheckLoadStage(LOAD_STAGE_FAILED))
        SetStage(LOAD_STAGE_FILE_LOADED);
    StepFileLoaded(false);
    // Queued even when it is ready next: the pump tells its notifiers.
    ModelFileManagerGet()->QueueFile(this);
    if (CheckLoadStage(LOAD_STAGE_MATERIAL_LOADING))
        StepMaterialLoading(false);
}

// Unload must come before two of the steps below: it waits for a running merge, so the merge
// signal has to exist until then, and it drops the pointers to fallback data, which lives in the
// temp heap that is reset afterwards.
CModelFile::~CModelFile() {
    m_hashNode.m_linkToFull.Unlink();
    m_hashNode.m_linkToSlot.Unlink();
    Unload();
    m_geosets.Free();
    m_lodGeosets[0].Free();
    m_lodGeosets[1].Free();
    m_materials.Free();
    m_notifiers.Free();
    m_kitBlocks.Free();
    m_sourceFiles.Free();
    if (m_mergeSignal.handle)
        SignalDestroy(&m_mergeSignal);
    TempHeapReset(&m_tempHeap);
    m_unusedLink.Unlink();
    m_pendingLink.Unlink();
}

// A failed file counts as ready, since its fallback can be used. While a skeleton file is
// referenced, this file is not ready before that one is; the test recurses along the chain of
// skeleton files, which is why ParseChunks refuses cycles.
bool CModelFile::IsReady() const {
    if (m_skeletonFile && !m_skeletonFile->IsReady())
        return false;
    const int32_t stage = m_loadStage.load();
    return stage == LOAD_STAGE_READY || stage == LOAD_STAGE_FAILED;
}

// Taking a reference also pulls the file off the unused list, so a file whose count fell to zero
// can be taken up again without a reload.
void CModelFile::AddRef() {
    m_unusedLink.Unlink();
    ++m_refCount;
}

// At a count of zero the file is not deleted but put on the manager's unused list with its unused
// time reset. Only once the model system is shut down is it deleted here, so a caller must not
// touch the file after its last Release.
void CModelFile::Release() {
    ASSERTMSG(m_refCount, "m_refCount");
    if (--m_refCount)
        return;
    if (ModelIsShutDown()) {
        delete this;
        return;
    }
    ASSERTMSG(!m_unusedLink.IsLinked(), "!s_unused.IsLinked(this)");
    m_unusedTime = MODEL_FILE_UNUSED_SECONDS;
    ModelFileManagerGet()->AddUnused(this);
}

// The flag lasts beyond this call: every later Update of the file then acts as if told to wait.
void CModelFile::Prioritize() {
    m_flags |= MODEL_FILE_FLAG_IMMEDIATE;
    ModelFileManagerGet()->MoveToPendingHead(this);
}

// Without waiting, a call does one stage and returns, so a file from the start needs at least four
// calls. With waiting, the checks run in stage order and each picks up where the one before left
// the stage. If a step fails, the stage matches none of the later checks and they fall through.
void CModelFile::Update(bool wait) {
    if (IsReady())
        return;
    ASSERTMSG(!CheckLoadStage(LOAD_STAGE_ERROR), "!CheckLoadStage(LOAD_STAGE_ERROR)");
    const bool w = wait || (m_flags & MODEL_FILE_FLAG_IMMEDIATE);
    if (CheckLoadStage(LOAD_STAGE_MERGING)) {
        StepMerging(w);
        return;
    }
    if (CheckLoadStage(LOAD_STAGE_START)) {
        StepStart(w);
        if (!w)
            return;
    }
    if (CheckLoadStage(LOAD_STAGE_FILE_OPEN)) {
        StepFileOpen(w);
        if (!w)
            return;
    }
    if (CheckLoadStage(LOAD_STAGE_FILE_LOADED)) {
        StepFileLoaded(w);
        if (!w)
            return;
    }
    if (CheckLoadStage(LOAD_STAGE_MATERIAL_LOADING))
        StepMaterialLoading(w);
}

// The capacity counts bytes of UTF-8, so callers here pass three times DISPLAY_NAME_CHARS.
void CModelFile::DisplayName(char* out, uint32_t chars) const {
    wchar text[DISPLAY_NAME_CHARS];
    FileIdPathToText(GetKey(), DISPLAY_NAME_CHARS, text);
    StrUtf16ToUtf8(out, text, chars);
}

// The format receives the display name as its single argument; null fails the file without a log
// line. The stage is set last, when the fallback is in place, so that the file does not report
// ready without data. A second call may log again but leaves the fallback as it is.
void CModelFile::Fail(const char* format) {
    if (format) {
        char name[DISPLAY_NAME_CHARS * 3];
        DisplayName(name, sizeof(name));
        LogPrintf(LOG_ERROR, format, name);
    }
    if (CheckLoadStage(LOAD_STAGE_FAILED))
        return;
    Unload();
    BuildFallback();
    SetStage(LOAD_STAGE_FAILED);
}

void CModelFile::StepStart(bool) {
    ASSERTMSG(CheckLoadStage(LOAD_STAGE_START), "CheckLoadStage(LOAD_STAGE_START)");
    AssetInfo info{};
    // The read below takes a 32-bit size, so a file of 4 GiB or more is turned down with the same
    // message as a missing one.
    if (!AssetGetInfo(GetKey(), &info) || info.bytes > UINT32_MAX) {
        Fail("Model '%s' file not found");
        return;
    }
    ASSERTMSG(!m_asset, "m_asset == NULL");
    const uint32_t bytes = static_cast<uint32_t>(info.bytes);
    m_asset = new CAssetRead(bytes, m_memArena, m_memCategory + 3);
    SetStage(LOAD_STAGE_FILE_OPEN);
    AssetLoad(GetKey(), bytes, m_asset->GetData(), m_asset, nullptr);
}

void CModelFile::StepFileOpen(bool wait) {
    ASSERTMSG(CheckLoadStage(LOAD_STAGE_FILE_OPEN), "CheckLoadStage(LOAD_STAGE_FILE_OPEN)");
    ASSERTMSG(m_asset, "m_asset != NULL");
    // The notifications have to be pumped inside the loop, as this thread may be the one that
    // delivers the completion being waited for.
    if (wait) {
        while (!m_asset->IsDone()) {
            AssetPumpNotifications();
            if (!m_asset->IsDone())
                ThreadSleep(1);
        }
    }
    if (!m_asset->IsDone())
        return;
    // The read leaves m_asset before anything can fail. Fail runs Unload, which releases m_asset,
    // so with the pointer still there the read would be released twice. StepFileLoaded also does
    // nothing while m_asset is set.
    CAssetRead* read = m_asset;
    m_asset = nullptr;
    if (!read->Succeeded())
        Fail("Model '%s' could not be read");
    else
        ReadPackFile(read->TakeData(), read->GetSize(), true);
    read->Release();
    if (!CheckLoadStage(LOAD_STAGE_FAILED))
        SetStage(LOAD_STAGE_FILE_LOADED);
}

// An owned buffer (from MemAlloc) becomes the packfile's, uncopied.
void CModelFile::ReadPackFile(const void* data, uint32_t size, bool owning) {
    ASSERTMSG(!m_packFile, "m_packFile == NULL");
    // On a wrong type no packfile has taken over the buffer yet, so an owned one is freed here.
    if (PackFileGetType(size, data) != MODEL_FILE_TYPE) {
        if (owning)
            MemFree(const_cast<void*>(data));
        Fail("Model '%s' is not a valid model file");
        return;
    }
    m_packFile = PackFileFromMemoryEx(owning ? NPackFile::PACKFILE_CREATE_TRANSFER_OWNERSHIP : 0, size, data,
                                      m_memArena, m_memCategory + 3);
    if (!m_packFile || !ParseChunks()) {
        Fail("Model '%s' is not a valid model file");
        return;
    }
    CheckBones();
}

// Locks the chunks and checks their contents. Only the model and skeleton chunks are required; the
// other pointers may stay null and their users have to test them. On false the caller runs Fail,
// whose Unload unlocks whatever was locked so far.
bool CModelFile::ParseChunks() {
    // A failed filter removes the model's chunks: the locks below find none.
    ModelPackfileFilter(m_packFile);
    m_packFile->RemoveChunk(MODEL_CHUNK_GR2S);
    auto lock = [this](uint32_t id, uint32_t version) { return m_packFile->LockChunk(id, version, nullptr); };
    m_data = static_cast<ModelFileData*>(lock(MODEL_CHUNK_MODL, MODEL_VERSION_MODL));
    m_animData = static_cast<ModelFileAnimationBank*>(lock(MODEL_CHUNK_ANIM, MODEL_VERSION_ANIM));
    m_collData = static_cast<ModelFileCollisionV10*>(lock(MODEL_CHUNK_COLL, MODEL_VERSION_COLL));
    m_propData = static_cast<ModelFileProperties*>(lock(MODEL_CHUNK_PRPS, MODEL_VERSION_PRPS));
    m_skeletonData = static_cast<ModelFileSkeleton*>(lock(MODEL_CHUNK_SKEL, MODEL_VERSION_SKEL));
    // Records that the skeleton pointer comes from this file's own chunk lock. Unload and
    // AdoptSkeleton go by it to decide whether there is a lock to undo.
    m_ownSkeleton = m_skeletonData != nullptr;
    m_toolData = static_cast<ModelFileTool*>(lock(MODEL_CHUNK_TOOL, MODEL_VERSION_TOOL));
    m_rootData = static_cast<ModelFileRootMotion*>(lock(MODEL_CHUNK_ROOT, MODEL_VERSION_ROOT));
    m_gameData = static_cast<ModelFileGame*>(lock(MODEL_CHUNK_GAME, MODEL_VERSION_GAME));
    // A model file without model data would never become ready.
    if (!m_data || !m_skeletonData)
        return false;
    if (m_skeletonData->fileReference) {
        wchar name[MODEL_FILE_NAME_CHARS];
        NPackFile::PackCopyString(m_skeletonData->fileReference, name, MODEL_FILE_NAME_CHARS);
        CModelFile* other = ModelFileManagerGet()->Open(name, true, m_memCategory, m_memArena);
        // Follows the chain of skeleton files to refuse a cycle. If A already uses B and B names
        // A, the walk for B visits A, then B itself, and fails B. A cycle would make IsReady and
        // Update call themselves without end.
        for (CModelFile* f = other; f; f = f->m_skeletonFile)
            if (f == this)
                return false;
        // The reference keeps the borrowed skeleton data alive until Unload gives it back.
        m_skeletonFile = other;
        m_skeletonFile->AddRef();
    } else {
        const ModelSkeletonData* skeleton = m_skeletonData->skeletonData;
        const char* error = nullptr;
        if (!skeleton || !skeleton->grannyModel || !skeleton->grannyModel->Skeleton ||
            !KitSkeletonIsSound(skeleton->grannyModel->Skeleton, &error))
            return false;
    }
    return FixAnimations() && FixMeshes() && FixTrackMasks();
}

// A null entry fails the file, while an animation with zero bytes is accepted and left as it is.
bool CModelFile::FixAnimations() {
    if (!m_animData)
        return true;
    for (uint32_t i = 0; i < m_animData->animations.count; ++i) {
        ModelAnimationData* a = ModelPtrAt(m_animData->animations, i);
        if (!a)
            return false;
        if (a->data.bytes && !AdoptBlob(&a->data, KIT_ANIMATION_TYPE))
            return false;
    }
    return true;
}

// Every mesh must have data, unlike animations. Later code counts on these checks: KitMeshOf
// follows entries without a null test, and the geoset builders copy vertices and indices without
// checking them again.
bool CModelFile::FixMeshes() {
    for (uint32_t i = 0; i < m_data->meshes.count; ++i) {
        ModelMeshData* meshData = ModelPtrAt(m_data->meshes, i);
        if (!meshData || !meshData->mesh.bytes || !AdoptBlob(&meshData->mesh, KIT_MESH_TYPE))
            return false;
        const char* error = nullptr;
        const KitMesh* mesh = reinterpret_cast<const KitMesh*>(meshData->mesh.data);
        if (!KitMeshIsSound(mesh, &error)) {
            LogPrintf(LOG_ERROR, "Model mesh %u: %s", i, error);
            return false;
        }
        const KitVertexData* vd = mesh->PrimaryVertexData;
        if (!vd->VertexCount || !mesh->PrimaryTopology || !mesh->PrimaryTopology->IndexCount) {
            LogPrintf(LOG_ERROR, "Model mesh %u: no triangles", i);
            return false;
        }
        // The vertices are handed to the graphics layer as raw bytes under this format, so its
        // stride must equal that of the stored layout or every vertex after the first would be
        // read from the wrong place.
        const uint32_t fvf = ModelGrannyMeshFvf(mesh, false);
        if (!fvf || GrFvfCalcStride(fvf) != KitLayoutStride(vd->VertexType, MAX_GRANNY_VERTEX_ELEMENTS)) {
            LogPrintf(LOG_ERROR, "Model mesh %u: vertex layout does not match its vertex format 0x%x", i, fvf);
            return false;
        }
        // Reduced index lists point into the full mesh's vertices, so each index must be below the
        // vertex count: with 100 vertices, 99 passes and 100 fails the file.
        for (uint32_t lod = 0; lod < meshData->lods.count; ++lod) {
            const PackArray<uint16_t>& list = meshData->lods.data[lod].indices;
            for (uint32_t k = 0; k < list.count; ++k)
                if (KitLoadU16(list.data + k) >= vd->VertexCount)
                    return false;
        }
        // Bounds with a diagonal under 0.01 count as unset and are computed from the vertices.
        // Sides of 0.005 give 3 * 0.000025 = 0.000075, below 0.0001, and are replaced; a box with
        // one side of 0.02 gives 0.0004 and is kept. Twelve bytes of stride are the least that
        // hold a position of three floats.
        float d2 = 0.0f;
        for (int a = 0; a < 3; ++a) {
            const float d = meshData->maxBound[a] - meshData->minBound[a];
            d2 += d * d;
        }
        const uint32_t stride = GrFvfCalcStride(fvf);
        if (d2 < 0.0001f && vd->VertexCount && vd->Vertices && stride >= 12) {
            float box[2][4];
            ModelGrannyBoundsFromPositions4(vd->Vertices, fvf, box, vd->VertexCount);
            memcpy(meshData->minBound, box[0], sizeof(meshData->minBound));
            memcpy(meshData->maxBound, box[1], sizeof(meshData->maxBound));
        }
    }
    return true;
}

// Only masks in this file's own skeleton chunk are handled; a referenced skeleton file does the
// same for its own when it is parsed.
bool CModelFile::FixTrackMasks() {
    ModelSkeletonData* skeleton = m_ownSkeleton ? m_skeletonData->skeletonData : nullptr;
    if (!skeleton)
        return true;
    for (uint32_t i = 0; i < skeleton->trackMasks.count; ++i) {
        ModelKitBlob& blob = skeleton->trackMasks.data[i].data;
        if (blob.bytes && !AdoptBlob(&blob, KIT_TRACK_MASK_TYPE))
            return false;
    }
    return true;
}

// Compares byte ranges whose end is exclusive: [100, 150) and [150, 200) do not overlap, [100,
// 160) and [150, 200) do. Animations, meshes and track masks are all searched, since blobs of
// different kinds can share bytes too.
bool CModelFile::BlobOverlapsAnother(const ModelKitBlob* blob) const {
    const uint8_t* begin = blob->data;
    const uint8_t* end = begin + blob->bytes;
    auto overlaps = [&](const ModelKitBlob& other) {
        return &other != blob && other.data && other.bytes && other.data < end && begin < other.data + other.bytes;
    };
    for (uint32_t i = 0; m_animData && i < m_animData->animations.count; ++i)
        if (const ModelAnimationData* a = ModelPtrAt(m_animData->animations, i); a && overlaps(a->data))
            return true;
    for (uint32_t i = 0; i < m_data->meshes.count; ++i)
        if (const ModelMeshData* m = ModelPtrAt(m_data->meshes, i); m && overlaps(m->mesh))
            return true;
    const ModelSkeletonData* skeleton = m_ownSkeleton ? m_skeletonData->skeletonData : nullptr;
    for (uint32_t i = 0; skeleton && i < skeleton->trackMasks.count; ++i)
        if (overlaps(skeleton->trackMasks.data[i].data))
            return true;
    return false;
}

// When two blobs share bytes, the first is moved to a copy and its data pointer changed; the
// second then finds no overlap and is rebased in place. Calling this twice for one blob would
// rebase pointers that are already real.
bool CModelFile::AdoptBlob(ModelKitBlob* blob, const KitTypeDef* type) {
    if (!blob->data)
        return false;
    // Blobs are rebased where the chunk holds them; one whose bytes another
    // blob still reads is rebased in a copy, so both rebase from the file's
    // bytes.
    uint8_t* at = blob->data;
    if (BlobOverlapsAnother(blob)) {
        at = static_cast<uint8_t*>(
            MemAlloc(m_memArena, blob->bytes, 16, 0, __FILE__, __LINE__, m_memCategory + 3, 0));
        memcpy(at, blob->data, blob->bytes);
        // Listed before the rebase, so that Unload frees the copy even if the rebase fails.
        m_kitBlocks.Add(at);
    }
    if (!KitRebasePointers(type, at, blob->bytes, reinterpret_cast<intptr_t>(at), true))
        return false;
    blob->data = at;
    return true;
}

// Reports bones with invalid matrices but never fails the file. For each bone it tests the stored
// inverse world matrix and the world transform built from the rest pose, so one bone can give two
// entries. All go into a single log message.
void CModelFile::CheckBones() {
    const ModelSkeletonData* data = m_ownSkeleton ? m_skeletonData->skeletonData : nullptr;
    if (!data || !data->grannyModel || !data->grannyModel->Skeleton || s_badBonesReported)
        return;
    const KitSkeleton& skeleton = *data->grannyModel->Skeleton;
    KitWorldPose* pose = KitNewWorldPose(skeleton.BoneCount);
    KitBuildRestWorldPose(skeleton, 0, skeleton.BoneCount, nullptr, pose);
    float (*world)[4][4] = KitGetWorldPose4x4Array(pose);
    TFArray<char> text;
    auto append = [&text](const char* line) {
        const uint32_t n = StrLen(line);
        const uint32_t at = text.Count();
        text.SetCount(at + n);
        memcpy(text.Ptr() + at, line, n);
    };
    for (uint32_t i = 0; i < skeleton.BoneCount; ++i) {
        const KitBone& bone = skeleton.Bones[i];
        float inverse[4][4];
        memcpy(inverse, bone.InverseWorld4x4, sizeof(inverse));
        Mat34 m;
        ModelGrannyMat44To34(inverse, &m);
        char line[128];
        if (!MathMat34IsValid(m)) {
            StrPrintf(line, sizeof(line), "InverseWorld4x4 bone(%i,%s)", static_cast<int>(i), bone.Name);
            append(line);
            append(", \n");
        }
        ModelGrannyMat44To34(world[i], &m);
        if (!MathMat34IsValid(m)) {
            StrPrintf(line, sizeof(line), "File Load: World Transform bone(%i,%s)", static_cast<int>(i), bone.Name);
            append(line);
            append(", \n");
        }
    }
    KitFreeWorldPose(pose);
    if (!text.Count())
        return;
    text.Add('\0');
    char name[DISPLAY_NAME_CHARS * 3];
    DisplayName(name, sizeof(name));
    char where[128];
    StrPrintf(where, sizeof(where), "File Load(Model '%s')", name);
    LogPrintf(LOG_ERROR, "'0x%x' %s: \n%s", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)), where,
              text.Ptr());
    s_badBonesReported = true;
}

// Does nothing while the skeleton file is still loading; a later Update tries again. The stage is
// tested anew after AdoptSkeleton and after CreateMaterials because both can fail the file, and
// moving on then would overwrite the failed stage.
void CModelFile::StepFileLoaded(bool wait) {
    if (!CheckLoadStage(LOAD_STAGE_FILE_LOADED) || m_asset)
        return;
    if (m_skeletonFile && !AdoptSkeleton(wait))
        return;
    if (!m_data || !CheckLoadStage(LOAD_STAGE_FILE_LOADED))
        return;
    CreateMaterials();
    if (CheckLoadStage(LOAD_STAGE_FILE_LOADED))
        SetStage(LOAD_STAGE_MATERIAL_LOADING);
}

// False means only that the skeleton file is not ready yet. True is returned even when Fail was
// called, so the caller has to look at the stage. A skeleton file that failed to load is ready
// too, and its one-bone fallback skeleton is what gets borrowed.
bool CModelFile::AdoptSkeleton(bool wait) {
    if (wait)
        m_skeletonFile->Update(true);
    if (!m_skeletonFile->IsReady())
        return false;
    // The file's own chunk was needed only for the reference. Unlocking it here and clearing the
    // flag keeps Unload from unlocking it again.
    if (m_ownSkeleton) {
        m_packFile->UnlockChunk(MODEL_CHUNK_SKEL);
        m_ownSkeleton = false;
    }
    m_skeletonData = m_skeletonFile->m_skeletonData;
    if (!GetSkeletonData())
        Fail("Model '%s' uses a skeleton file without skeleton data");
    return true;
}

// Makes materials only for a file with exactly one permutation; with none or several the list
// stays empty and the next stage has nothing to wait for.
void CModelFile::CreateMaterials() {
    ASSERTMSG(m_data, "m_data");
    ASSERTMSG(!m_materials.Count(), "!m_materials.Count()");
    if (m_data->permutations.count != 1)
        return;
    const PackArray<ModelMaterialData*>& materials = m_data->permutations.data[0].materials;
    for (uint32_t i = 0; i < materials.count; ++i) {
        const ModelMaterialData* material = ModelPtrAt(materials, i);
        if (!material)
            continue;
        uint32_t sortOrder = 0;
        if (!ModelGrannySortOrder(material, &sortOrder)) {
            // Fail has unloaded the packfile that the materials list points into, so the loop must
            // not go on.
            Fail("Model '%s' has a material sort order outside the table");
            return;
        }
        if (!material->filename) {
            // Materials without a file are the simple material over the
            // checkerboard.
            CIGrTexture* texture = ModelFileManagerGet()->GetDefaultTexture();
            m_materials.Add(texture ? GrMaterialCreateSimple(texture, 0, 0) : nullptr);
            ReleaseRef(reinterpret_cast<CRefObject*>(texture));
            continue;
        }
        // If one texture cannot be made, the material is not loaded and a null takes its place in
        // m_materials. The texture references taken here are dropped in either case.
        TFArray<CIGrTexture*> textures;
        bool complete = true;
        for (uint32_t t = 0; t < material->textures.count; ++t) {
            ModelTextureData record;
            memcpy(&record, &material->textures.data[t], sizeof(record));
            CIGrTexture* texture = ModelTextureCreate(record, m_memCategory + 2, m_memArena);
            complete = complete && texture;
            textures.Add(texture);
        }
        CIGrMaterial* made = nullptr;
        wchar name[MODEL_FILE_NAME_CHARS];
        NPackFile::PackCopyString(material->filename, name, MODEL_FILE_NAME_CHARS);
        if (complete)
            made = GrMaterialLoad(name, textures.Count(), textures.Ptr(), ModelGrannyMaterialFlags(material),
                                  sortOrder);
        m_materials.Add(made);
        for (uint32_t t = 0; t < textures.Count(); ++t)
            ReleaseRef(reinterpret_cast<CRefObject*>(textures[t]));
    }
}

// Without waiting, the file stays in this stage until every material is loaded, and one invalid
// material fails the whole file with no message from here. Null entries are passed over.
void CModelFile::StepMaterialLoading(bool wait) {
    ASSERTMSG(CheckLoadStage(LOAD_STAGE_MATERIAL_LOADING), "CheckLoadStage(LOAD_STAGE_MATERIAL_LOADING)");
    if (!wait) {
        for (uint32_t i = 0; i < m_materials.Count(); ++i) {
            CIGrMaterial* material = m_materials[i];
            if (!material)
                continue;
            if (!GrMaterialIsValid(material)) {
                Fail(nullptr);
                return;
            }
            if (!GrMaterialIsLoaded(material))
                return;
        }
    }
    SetStage(LOAD_STAGE_READY);
}

// Returns null without model data or for an index out of range, so callers can use it as their
// range check.
const KitMesh* CModelFile::KitMeshOf(uint32_t meshIndex) const {
    if (!m_data || meshIndex >= m_data->meshes.count)
        return nullptr;
    return reinterpret_cast<const KitMesh*>(ModelPtrAt(m_data->meshes, meshIndex)->mesh.data);
}

// Gives one bone index per binding, in binding order. A name not in the skeleton is logged and
// bound to bone 0, so the count still matches the mesh: bindings "arm" and "tail" on a skeleton of
// "root" and "arm" give 1 and 0. Names must match in case, and a null skeleton sends every binding
// to bone 0.
void CModelFile::BindBones(const KitMesh* mesh, const KitSkeleton* skeleton, TFArray<uint32_t>* bones) {
    bones->SetCount(0);
    for (uint32_t b = 0; b < mesh->BoneBindingCount; ++b) {
        const char* name = mesh->BoneBindings[b].BoneName;
        uint32_t found = 0;
        bool hit = false;
        for (uint32_t i = 0; skeleton && i < skeleton->BoneCount; ++i)
            if (skeleton->Bones[i].Name && !strcmp(skeleton->Bones[i].Name, name)) {
                found = i;
                hit = true;
                break;
            }
        if (!hit) {
            TFArray<char> file;
            KeyLines(GetKey(), &file);
            LogPrintf(LOG_ERROR, "ModelFile:\n    %s Unable to match mesh bone binding %u:%s to a bone in the skeleton",
                      file.Ptr(), b, name);
        }
        bones->Add(found);
    }
}

// The mesh index must have been checked by the caller. All bones go into a single group, or no
// group at all for a mesh without bindings. The caller owns the reference to the result.
CIGrGeoset* CModelFile::BuildMeshGeoset(uint32_t meshIndex, const KitSkeleton* skeleton) {
    const KitMesh* mesh = KitMeshOf(meshIndex);
    TFArray<uint32_t> bones;
    BindBones(mesh, skeleton, &bones);
    const KitVertexData* vd = mesh->PrimaryVertexData;
    // Blob data may sit at any address: the graphics layer gets aligned copies.
    TFArray<uint8_t> vertices;
    vertices.SetCount(vd->VertexBytes);
    if (vd->VertexBytes)
        memcpy(vertices.Ptr(), vd->Vertices, vd->VertexBytes);
    TFArray<uint16_t> indices;
    const KitTopology* topology = mesh->PrimaryTopology;
    if (topology) {
        indices.SetCount(topology->IndexCount);
        if (topology->IndexCount)
            memcpy(indices.Ptr(), topology->Indices16, topology->IndexCount * sizeof(uint16_t));
    }
    const uint32_t transformCount = bones.Count();
    return GrGeosetCreateGrouped(vd->VertexCount, ModelGrannyMeshFvf(mesh, false), vertices.Ptr(), indices.Count(),
                                 indices.Ptr(), transformCount ? 1 : 0, &transformCount, transformCount, bones.Ptr(),
                                 m_memCategory + 1);
}

// Null means there is no such reduced mesh: no source geoset, no list at this index or an empty
// list. Index 1 also needs exactly two lists.
CIGrGeoset* CModelFile::BuildLodGeoset(CIGrGeoset* source, uint32_t meshIndex, uint32_t lod) {
    const ModelMeshData* meshData = ModelPtrAt(m_data->meshes, meshIndex);
    if (!source || lod >= meshData->lods.count)
        return nullptr;
    if (lod == 1 && meshData->lods.count != 2)
        return nullptr;
    const PackArray<uint16_t>& list = meshData->lods.data[lod].indices;
    if (!list.count)
        return nullptr;
    TFArray<uint16_t> indices;
    indices.SetCount(list.count);
    memcpy(indices.Ptr(), list.data, list.count * sizeof(uint16_t));
    return GrGeosetCreateWithIndices(source, indices.Count(), indices.Ptr(), m_memCategory + 1);
}

// The caller owns a reference to each geoset it gets and must release it. The outputs are cleared
// first, so they are null on every failure, and lod1Out receives list 0 and lod2Out list 1.
CIGrGeoset* CModelFile::GetGeoset(uint32_t meshIndex, const KitSkeleton* skeleton, CIGrGeoset** lod1Out,
                                  CIGrGeoset** lod2Out) {
    if (lod1Out)
        *lod1Out = nullptr;
    if (lod2Out)
        *lod2Out = nullptr;
    if (!KitMeshOf(meshIndex) || !GetSkeletonData()) {
        LogPrintf(LOG_ERROR, "Model file: no mesh %u to build geometry from", meshIndex);
        return nullptr;
    }
    const ModelGrannyModel* own = GetSkeletonData()->grannyModel;
    // The skeleton is compared by address, and a borrowed one counts as the file's own. Only these
    // geosets are cached, as their bone indices fit no other skeleton. The cache keeps one
    // reference and the caller gets another, while the path further down builds new geosets on
    // each call.
    if (own && skeleton == own->Skeleton) {
        GrowNull(&m_geosets, meshIndex + 1);
        if (!m_geosets[meshIndex])
            m_geosets[meshIndex] = BuildMeshGeoset(meshIndex, skeleton);
        CIGrGeoset* geoset = m_geosets[meshIndex];
        CIGrGeoset** outs[2] = {lod1Out, lod2Out};
        for (uint32_t lod = 0; lod < 2; ++lod) {
            if (!outs[lod])
                continue;
            TFArray<CIGrGeoset*>& cache = m_lodGeosets[lod];
            GrowNull(&cache, meshIndex + 1);
            // A null result is not remembered, so a mesh without this reduced list is tried again
            // on each call.
            if (!cache[meshIndex])
                cache[meshIndex] = BuildLodGeoset(geoset, meshIndex, lod);
            if (cache[meshIndex]) {
                cache[meshIndex]->AddRef();
                *outs[lod] = cache[meshIndex];
            }
        }
        if (geoset)
            geoset->AddRef();
        return geoset;
    }
    CIGrGeoset* geoset = BuildMeshGeoset(meshIndex, skeleton);
    if (lod1Out)
        *lod1Out = BuildLodGeoset(geoset, meshIndex, 0);
    if (lod2Out)
        *lod2Out = BuildLodGeoset(geoset, meshIndex, 1);
    return geoset;
}

// Binds bones as BuildMeshGeoset does, so both number them alike for the same skeleton. On an
// unknown mesh fvfOut is left unwritten.
CIGrAppDynaset* CModelFile::CreateSkinnedDynaset(uint32_t meshIndex, const KitSkeleton* skeleton, uint32_t* fvfOut) {
    const KitMesh* mesh = KitMeshOf(meshIndex);
    if (!mesh) {
        LogPrintf(LOG_ERROR, "Model file: no mesh %u to build a dynaset from", meshIndex);
        return nullptr;
    }
    *fvfOut = ModelGrannyMeshFvf(mesh, false);
    TFArray<uint32_t> bones;
    BindBones(mesh, skeleton, &bones);
    const uint32_t count = bones.Count();
    return GrAppDynasetCreateGroups(*fvfOut, count ? 1 : 0, &count, count, bones.Ptr(), 33);
}

// A ready file calls the notifier back before this returns, so the notifier must be prepared for
// that. It is listed all the same, once at most, and a later NotifyLoaded tells it again.
void CModelFile::AddNotifier(CMFNotifier* notifier) {
    if (IsReady())
        notifier->FileLoaded(this);
    for (uint32_t i = 0; i < m_notifiers.Count(); ++i)
        if (m_notifiers[i] == notifier)
            return;
    m_notifiers.Add(notifier);
}

void CModelFile::RemoveNotifier(CMFNotifier* notifier) {
    for (uint32_t i = m_notifiers.Count(); i-- > 0;)
        if (m_notifiers[i] == notifier)
            m_notifiers.DeleteUnordered(i);
}

// Walks from the end, so a notifier that removes itself in its callback does not shift the entries
// still to be told. The sources are let go only after all have been told.
void CModelFile::NotifyLoaded() {
    ASSERTMSG(IsReady(), "IsReady()");
    for (uint32_t i = m_notifiers.Count(); i-- > 0;)
        m_notifiers[i]->FileLoaded(this);
    ReleaseSources();
}

// Drops only the cache's references; geosets handed out by GetGeoset live on until their holders
// release them.
void CModelFile::ReleaseGeosets() {
    for (TFArray<CIGrGeoset*>* a : {&m_geosets, &m_lodGeosets[0], &m_lodGeosets[1]}) {
        for (uint32_t i = 0; i < a->Count(); ++i)
            ReleaseRef((*a)[i]);
        a->SetCount(0);
    }
}

void CModelFile::ReleaseMaterials() {
    for (uint32_t i = 0; i < m_materials.Count(); ++i)
        ReleaseRef(m_materials[i]);
    m_materials.SetCount(0);
}

// Can run more than once, as it does when a failed file is destroyed, because each pointer is
// cleared and each list emptied once released. The merge is waited for before its sources go.
void CModelFile::Unload() {
    WaitForMerge();
    ReleaseSources();
    if (m_asset) {
        m_asset->Release();
        m_asset = nullptr;
    }
    if (m_skeletonFile) {
        // A borrowed skeleton pointer is dropped before the reference that keeps it valid.
        if (!m_ownSkeleton)
            m_skeletonData = nullptr;
        m_skeletonFile->Release();
        m_skeletonFile = nullptr;
    }
    if (m_packFile) {
        // Chunks are unlocked before the packfile is released. Fallback data never gets here, as
        // it exists only without a packfile; its pointers are just cleared below and its memory
        // stays in the temp heap.
        const struct {
            uint32_t id;
            const void* chunk;
        } chunks[] = {{MODEL_CHUNK_MODL, m_data},     {MODEL_CHUNK_SKEL, m_ownSkeleton ? m_skeletonData : nullptr},
                      {MODEL_CHUNK_PRPS, m_propData}, {MODEL_CHUNK_ANIM, m_animData},
                      {MODEL_CHUNK_COLL, m_collData}, {MODEL_CHUNK_TOOL, m_toolData},
                      {MODEL_CHUNK_ROOT, m_rootData}, {MODEL_CHUNK_GAME, m_gameData}};
        for (const auto& c : chunks)
            if (c.chunk)
                m_packFile->UnlockChunk(c.id);
        m_packFile->Release();
        m_packFile = nullptr;
    }
    m_animData = nullptr;
    m_collData = nullptr;
    m_data = nullptr;
    m_propData = nullptr;
    m_skeletonData = nullptr;
    m_ownSkeleton = false;
    m_toolData = nullptr;
    m_gameData = nullptr;
    m_rootData = nullptr;
    ReleaseGeosets();
    ReleaseMaterials();
    for (uint32_t i = 0; i < m_kitBlocks.Count(); ++i)
        MemFree(m_kitBlocks[i]);
    m_kitBlocks.SetCount(0);
}

// Builds the data of a one-mesh, one-bone model in the temp heap, so that code using a failed file
// finds the same structures as in a loaded one. The pointers are real from the start and must not
// go through AdoptBlob. m_ownSkeleton stays false, as there is no chunk to unlock.
void CModelFile::BuildFallback() {
    ASSERTMSG(!m_packFile, "!m_packFile");
    TempHeap* heap = &m_tempHeap;
    // Eight vertices of five floats make 40.
    float* vertices = HeapNew<float>(heap, 40);
    memcpy(vertices, MODEL_FALLBACK_VERTICES, sizeof(MODEL_FALLBACK_VERTICES));
    uint16_t* indices = HeapNew<uint16_t>(heap, 36);
    memcpy(indices, MODEL_FALLBACK_INDICES, sizeof(MODEL_FALLBACK_INDICES));

    KitVertexData* vd = HeapNew<KitVertexData>(heap);
    vd->VertexType = const_cast<KitVertexMember*>(KIT_PNT_VERTEX_LAYOUT);
    vd->VertexCount = 8;
    vd->VertexBytes = 8 * KIT_PNT_VERTEX_BYTES;
    vd->Vertices = reinterpret_cast<uint8_t*>(vertices);
    KitTopology* topology = HeapNew<KitTopology>(heap);
    topology->IndexCount = 36;
    topology->Indices16 = indices;
    // The empty name matches the bone's empty name below, so BindBones finds bone 0 without
    // logging an error.
    KitBoneBinding* binding = HeapNew<KitBoneBinding>(heap);
    binding->BoneName = "";
    KitMesh* mesh = HeapNew<KitMesh>(heap);
    mesh->Name = "";
    mesh->PrimaryVertexData = vd;
    mesh->PrimaryTopology = topology;
    mesh->BoneBindingCount = 1;
    mesh->BoneBindings = binding;

    ModelMeshData* meshData = HeapNew<ModelMeshData>(heap);
    meshData->mesh.bytes = sizeof(KitMesh);
    meshData->mesh.data = reinterpret_cast<uint8_t*>(mesh);
    ModelMeshData** meshes = HeapNew<ModelMeshData*>(heap);
    meshes[0] = meshData;
    m_data = HeapNew<ModelFileData>(heap);
    m_data->meshes.count = 1;
    m_data->meshes.data = meshes;

    KitBone* bone = HeapNew<KitBone>(heap);
    bone->Name = "";
    bone->ParentIndex = -1;
    KitMakeIdentity(&bone->LocalTransform);
    // With an identity local transform the bone rests at the origin, so its inverse world matrix
    // is the identity as well.
    for (int i = 0; i < 4; ++i)
        bone->InverseWorld4x4[i][i] = 1.0f;
    KitSkeleton* skeleton = HeapNew<KitSkeleton>(heap);
    skeleton->Name = "";
    skeleton->BoneCount = 1;
    skeleton->Bones = bone;
    skeleton->LODType = 1;
    KitMesh** bindings = HeapNew<KitMesh*>(heap);
    bindings[0] = mesh;
    KitModel* model = HeapNew<KitModel>(heap);
    model->Name = "Load Failure";
    model->Skeleton = skeleton;
    KitMakeIdentity(&model->InitialPlacement);
    model->MeshBindingCount = 1;
    model->MeshBindings = bindings;
    ModelSkeletonData* skeletonData = HeapNew<ModelSkeletonData>(heap);
    skeletonData->grannyModel = model;
    m_skeletonData = HeapNew<ModelFileSkeleton>(heap);
    m_skeletonData->skeletonData = skeletonData;

    // Zeroed, these hold no entries, but their pointers are not null.
    m_animData = HeapNew<ModelFileAnimationBank>(heap);
    m_toolData = HeapNew<ModelFileTool>(heap);
}

}  // namespace NModel

//============================================================================
// Model files by name
//============================================================================

void ModelFileRequest(const wchar* fileName, uint32_t memCategory) {
    ASSERTMSG(fileName, "fileName");
    NModel::ModelFileManagerGet()->Open(fileName, true, memCategory, 2)->AddRef();
}

// The file must be known and have a reference left; a release without a matching request trips the
// assert.
void ModelFileRelease(const wchar* fileName) {
    ASSERTMSG(fileName, "fileName");
    NModel::CModelFile* file = NModel::ModelFileManagerGet()->Find(fileName);
    ASSERTMSG(file && file->GetRefCount(), "use && use->uses");
    file->Release();
}

// Zero means either that the name is unknown or that the file is kept without users.
uint32_t ModelFileGetUseCount(const wchar* fileName) {
    ASSERTMSG(fileName, "fileName");
    const NModel::CModelFile* file = NModel::ModelFileManagerGet()->Find(fileName);
    return file ? file->GetRefCount() : 0;
}
