/*
 * Runs a model's life from creation through file loading, finalizing and per-frame updates to its
 * release. ModelCreate makes a model, Load opens its file and queues it, and FinalizeLoad turns
 * the loaded files into skeleton, graphics model, sound and animation once they are ready. Setters
 * store their value first and pass it to the graphics model only if there is one, so they can be
 * called before loading ends. ModelUpdate then services the files and steps the two lists of
 * models that need work. The lists, counters and global load flags are plain statics without
 * locks.
 */
#include "Engine/Model/Model.h"

#include "Core/Basics/Str.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelAnimate.h"
#include "Engine/Model/ModelBillboard.h"
#include "Engine/Model/ModelConst.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTransform.h"
#include "Engine/Model/ModelDebug.h"
#include "Engine/Model/ModelEffectObstacles.h"
#include "Engine/Model/ModelEffectLights.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelGraphics.h"
#include "Engine/Model/ModelEffectComp.h"
#include "Engine/Model/ModelLink.h"
#include "Engine/Model/ModelMirror.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>

using namespace NModel;

namespace {

// Load flags ORed into those of each model ModelCreate makes; a change does not reach models
// already created.
uint32_t s_modelFlags;
uint32_t s_modelCount;
uint32_t s_modelFinalizedCount;
uint32_t s_modelUpdateCount;
bool s_shutDown;
bool s_badTransformReported;
// Both lists run through links inside the model itself, so a model is in each at most once and has
// to be unlinked before its memory goes.
TList<CModel> s_updateList(ListLinkOffset(&CModel::m_updateLink));
TList<CModel> s_animatedList(ListLinkOffset(&CModel::m_animateLink));

// An exclusive limit: a request of exactly 16777216 bytes already asserts.
constexpr uint32_t KIT_MAX_BYTES = 16u * 1024 * 1024;

}  // namespace

namespace NModel {

// The new model holds no reference taken here; ModelCreate adds the first one.
CModel::CModel(uint32_t memCategory, uint32_t memArena)
    : m_pendingBanks(ListLinkOffset(&ModelAnimBankDirectory::m_pendingLink)),
      m_memArena(memArena),
      m_memCategory(memCategory) {
    MathMat34Identity(&m_transform);
    m_submodelData.SetGrowStep(16);
    m_textureAnims.SetGrowStep(21);
    m_fixedTexTransforms.SetGrowStep(4);
    m_geomFiles.SetGrowStep(64);
    m_geomFilesDeferred.SetGrowStep(64);
    m_blitTextures.SetGrowStep(16);
    m_notifiers.SetGrowStep(64);
    // One draw from the global generator seeds the model's own, so later draws of one model do not
    // disturb another. SeedRandom replaces the seed where a repeatable sequence is needed.
    RandSeed(&m_random, RandNext(ModelGetGlobalRandom()));
    ++s_modelCount;
}

CModel::~CModel() {
    --s_modelCount;
    // Lowers the finalized count only if this model was counted, so one destroyed while still
    // loading leaves it alone.
    SetLoadFinalized(false);
    // Runs backwards so that a notifier which unregisters itself in the call does not shift those
    // still to be visited. They are told first, while the model's parts still exist.
    for (uint32_t i = m_notifiers.Count(); i-- > 0;)
        m_notifiers[i]->OnModelDestroyed(this);
    ModelLinkComponentDestroy(this);
    ModelEffectComponentDestroy(this);
    ModelIkComponentDestroy(this);
    DestroyAudio();
    delete m_animState;
    m_animState = nullptr;
    delete m_debugVis;
    m_debugVis = nullptr;
    ReleaseLights();
    ReleaseWinds();
    ReleaseGraphics();
    ModelObstaclesRelease(this);
    if (m_scene)
        m_scene->Release();
    m_scene = nullptr;
    m_pendingBanks.UnlinkAll();
    // The next pointer is read before the delete, since it lives in the bank being freed.
    for (ModelAnimBankDirectory* bank = m_animationBanks; bank;) {
        ModelAnimBankDirectory* next = bank->m_next;
        delete bank;
        bank = next;
    }
    ModelMirrorPairsFree(m_mirrorPairs);
    m_mirrorPairs = nullptr;
    Kit::KitFreeLocalPose(m_localPose);
    Kit::KitFreeWorldPose(m_worldPose);
    ReleasePendingBlits();
    for (const ModelBlitTexture& blit : m_blitTextures)
        blit.texture->Release();
    m_blitTextures.SetCount(0);
    for (uint32_t i = m_geomFilesDeferred.Count(); i-- > 0;)
        m_geomFilesDeferred[i]->Release();
    for (uint32_t i = m_geomFiles.Count(); i-- > 0;)
        m_geomFiles[i]->Release();
    m_updateLink.Unlink();
    m_animateLink.Unlink();
    m_waitLink.Unlink();
}

void CModel::AddRef() {
    ++m_refCount;
}

// The last release deletes the model at once, so the caller must not touch the pointer afterwards
// unless it holds another reference.
void CModel::Release() {
    ASSERTMSG(m_refCount, "m_refCount.count");
    if (!--m_refCount)
        delete this;
}

void CModel::RegisterNotifier(IModelNotify* notify) {
    m_notifiers.Add(notify);
}

// Removes the first match only, so a notifier registered twice needs two calls. The order of the
// remaining notifiers may change.
void CModel::UnregisterNotifier(IModelNotify* notify) {
    for (uint32_t i = 0; i < m_notifiers.Count(); ++i)
        if (m_notifiers[i] == notify) {
            m_notifiers.DeleteUnordered(i);
            return;
        }
    ASSERTMSG(false, "CModel::UnregisterNotifier failed - notifier not found.");
}

// The name is the key of the first bank's file, so it is null until Load has created that bank.
const wchar* CModel::GetName() const {
    return m_animationBanks ? m_animationBanks->bankModelFile->GetKey() : nullptr;
}

const wchar* CModel::GetFilePath() const {
    const CModelFile* file = GetGeometryFile();
    return file ? file->GetKey() : nullptr;
}

// Covers the first bank and all those chained after it; a model with no banks counts as ready.
bool CModel::AreAnimBanksReady() const {
    for (const ModelAnimBankDirectory* bank = m_animationBanks; bank; bank = bank->m_next)
        if (!bank->bankModelFile->IsReady())
            return false;
    return true;
}

// A model whose first bank has no entries needs no skeleton to count as available. With entries,
// the answer stays false until a skeleton is bound.
bool CModel::IsPoseAvailable() const {
    return !m_animationBanks || !m_animationBanks->m_entryCount || m_skeleton;
}

void CModel::GetBounds(Vec3* min, Vec3* max) const {
    *min = *max = {0.0f, 0.0f, 0.0f};
    if (m_model)
        ModelGraphics()->GetWorldBox(m_model, min, max);
}

void CModel::GetBoundingSphere(Vec3* centre, float* radius) const {
    *centre = {0.0f, 0.0f, 0.0f};
    *radius = 0.0f;
    if (!m_model)
        return;
    ModelGraphics()->GetBoundingSphere(m_model, centre, radius);
    // A NaN radius would spread through later distance sums, so it is reported as an empty sphere
    // at the origin.
    if (std::isnan(*radius)) {
        *centre = {0.0f, 0.0f, 0.0f};
        *radius = 0.0f;
    }
}

// Tests the segment from start to end. If given, distance is both input and output: it limits the
// reach going in and holds the hit distance coming out. On a miss no output is written, so a
// caller can pass the same variable over many models to keep the nearest hit.
bool CModel::RayTest(const Vec3& start, const Vec3& end, float radius, float* distance, uint32_t* submodel,
                     int32_t* instance) const {
    if (!m_model)
        return false;
    Vec3 dir = {end.x - start.x, end.y - start.y, end.z - start.z};
    const float length = std::sqrt(MathMagnitudeSq(dir));
    // Written as a negated comparison so that a NaN length is rejected along with zero, before the
    // division.
    if (!(length > 0.0f))
        return false;
    dir = {dir.x / length, dir.y / length, dir.z / length};
    float hitDistance = 0.0f;
    uint32_t hitSubmodel = 0;
    int32_t hitInstance = -1;
    // For a segment 10 long and *distance = 4, the reach is 4; with a null distance it is 10.
    const float reach = distance ? std::min(*distance, length) : length;
    if (!ModelGraphics()->RayTest(m_model, start, dir, reach, radius, &hitDistance, &hitSubmodel, &hitInstance))
        return false;
    if (distance)
        *distance = hitDistance;
    if (submodel)
        *submodel = hitSubmodel;
    if (instance)
        *instance = hitInstance;
    return true;
}

// Returns the largest of the three axis scales, so a transform scaled by (1, 3, 2) gives 3.
float CModel::GetScale() const {
    Vec3 scale;
    MathMat34GetScale(m_transform, &scale);
    float longest = scale.x;
    if (scale.y > longest)
        longest = scale.y;
    if (scale.z > longest)
        longest = scale.z;
    return longest;
}

uint32_t CModel::GetRandomState() const {
    return m_random.state;
}

// Each row is four floats, 16 bytes, with the translation in the last one.
void CModel::GetTransformRows(float row0[4], float row1[4], float row2[4]) const {
    memcpy(row0, &m_transform.m[0], 16);
    memcpy(row1, &m_transform.m[4], 16);
    memcpy(row2, &m_transform.m[8], 16);
}

// Visits direct children only; callers that want the whole tree recurse from fn. Groups go from
// the tail and links from the last index down, and links without a child are skipped.
template <typename Fn>
void CModel::ForEachLinkedChild(Fn fn) const {
    if (!m_linkc)
        return;
    for (ModelLinkGroup* group = m_linkc->groups.Tail(); group; group = m_linkc->groups.Prev(group))
        for (uint32_t i = group->links.Count(); i-- > 0;)
            if (group->links[i].child)
                fn(group->links[i].child, group->links[i].flags);
}

void CModel::SetColor(const uint8_t rgba[4], bool) {
    memcpy(m_color, rgba, 4);
    if (m_model)
        ModelGraphics()->SetColor(m_model, m_color);
}

// The graphics call takes both sets of flags together, so the stored pass flags go along
// unchanged. Only the low eight bits fit the member.
void CModel::SetLightFlags(uint32_t value) {
    ASSERTMSG(!(value & ~0xffu), "!(flags & ~0xff)");
    m_lightFlags = static_cast<uint8_t>(value);
    if (m_model)
        ModelGraphics()->SetPassAndLightFlags(m_model, m_passFlags, m_lightFlags);
}

void CModel::SetPassFlags(uint32_t value) {
    ASSERTMSG(!(value & ~0xffu), "!(flags & ~0xff)");
    m_passFlags = static_cast<uint8_t>(value);
    if (m_model)
        ModelGraphics()->SetPassAndLightFlags(m_model, m_passFlags, m_lightFlags);
}

// Replaces the whole set and records that it was replaced, apart from the single bits noted by the
// add and clear calls. With toLinked, the same value goes down the whole tree of children.
void CModel::SetRenderFlags(uint32_t flags, bool toLinked) {
    m_renderFlags = flags;
    m_renderFlagsReplaced = true;
    if (m_model)
        ModelGraphics()->SetRenderFlags(m_model, flags);
    if (toLinked)
        ForEachLinkedChild([flags](CModel* child, uint32_t) { child->SetRenderFlags(flags, true); });
}

// Keeps each bit in at most one of the added and cleared sets, with the last call winning: adding
// bit 4 and then clearing it leaves it in m_renderFlagsCleared only. AddRenderFlags does the
// reverse.
void CModel::ClearRenderFlags(uint32_t bits, bool toLinked) {
    m_renderFlags &= ~bits;
    m_renderFlagsCleared |= bits;
    m_renderFlagsAdded &= ~bits;
    if (m_model)
        ModelGraphics()->ClearRenderFlags(m_model, bits);
    if (toLinked)
        ForEachLinkedChild([bits](CModel* child, uint32_t) { child->ClearRenderFlags(bits, true); });
}

void CModel::AddRenderFlags(uint32_t bits, bool toLinked) {
    m_renderFlags |= bits;
    m_renderFlagsAdded |= bits;
    m_renderFlagsCleared &= ~bits;
    if (m_model)
        ModelGraphics()->AddRenderFlags(m_model, bits);
    if (toLinked)
        ForEachLinkedChild([bits](CModel* child, uint32_t) { child->AddRenderFlags(bits, true); });
}

// The graphics model hears of a change only when a drawn bit is among those passed, and it then
// gets the full current set of drawn bits, not just the new ones.
void CModel::SetOwnerFlags(uint32_t bits) {
    m_ownerFlags |= bits;
    if (m_model && (bits & MODEL_OWNER_FLAGS_DRAWN))
        ModelGraphics()->SetDrawBits(m_model, m_ownerFlags & MODEL_OWNER_FLAGS_DRAWN);
}

void CModel::ClearOwnerFlags(uint32_t bits) {
    m_ownerFlags &= ~bits;
    if (m_model && (bits & MODEL_OWNER_FLAGS_DRAWN))
        ModelGraphics()->SetDrawBits(m_model, m_ownerFlags & MODEL_OWNER_FLAGS_DRAWN);
}

// Adds this model's graphics model before those of its children, depth first. The pointers are
// added without taking a reference here.
void CModel::CollectDrawModels(TFArray<CIGrModel*>* out) const {
    if (m_model)
        out->Add(m_model);
    ForEachLinkedChild([out](CModel* child, uint32_t) { child->CollectDrawModels(out); });
}

// The category bits exclude one another, so all four are cleared before one is set. Categories 0
// and 3 set none and look the same in m_flags; only the graphics call still gets the number
// itself.
void CModel::SetCategory(uint32_t category) {
    m_flags &= ~(MODEL_FLAG_CATEGORY_1 | MODEL_FLAG_CATEGORY_4 | MODEL_FLAG_CATEGORY_6 | MODEL_FLAG_CATEGORY_11);
    switch (category) {
    case 0:
    case 3:
        break;
    case 1:
        m_flags |= MODEL_FLAG_CATEGORY_1;
        break;
    case 4:
        m_flags |= MODEL_FLAG_CATEGORY_4;
        break;
    case 6:
        m_flags |= MODEL_FLAG_CATEGORY_6;
        break;
    case 11:
        m_flags |= MODEL_FLAG_CATEGORY_11;
        break;
    default:
        ASSERTMSG(false, "No valid case for switch variable 'category'");
    }
    if (m_model)
        ModelGraphics()->SetKind(m_model, category);
}

void CModel::SeedRandom(uint32_t seed) {
    RandSeed(&m_random, seed);
}

// Queues the model for an update only when the flag really changed, so repeating the same value
// costs nothing.
void CModel::SetVisible(bool on) {
    const uint64_t before = m_flags;
    if (on)
        m_flags &= ~MODEL_FLAG_HIDDEN;
    else
        m_flags |= MODEL_FLAG_HIDDEN;
    if (before != m_flags)
        JoinUpdateList();
}

// A model that is already queued keeps its place.
void CModel::JoinUpdateList() {
    if (!m_updateLink.IsLinked())
        s_updateList.InsertTail(this);
}

void CModel::SetTransform(Mat34* matrix) {
    if (!MathMat34IsValid(*matrix)) {
        // Callers rely on getting the identity back in their matrix.
        MathMat34Identity(matrix);
        // The flag is shared by all models: the first bad matrix is logged, and later ones are
        // replaced without a message.
        if (!s_badTransformReported) {
            s_badTransformReported = true;
            ModelLog(this, LOG_ERROR, "'0x%x' %s: \n%s", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)),
                     "Input", "SetTransform, \n");
        }
    }
    // A linked model's transform is its offset from the bone it hangs on.
    if (IsLinked())
        SetLinkTransform(*matrix);
    else
        PlaceAt(*matrix);
    // The box the tree's draw callback is culled by moves with it.
    ModelChooseRootDriver(this);
}

void CModel::SetTransformFromWorld() {
    // Both are three rows of four floats, translation last.
    Mat34 world;
    memcpy(world.m, GrTransGetMatrix(GR_TRANSFORM_WORLD)->m, sizeof(world.m));
    SetTransform(&world);
}

void CModel::PlaceAt(const Mat34& transform) {
    m_transform = transform;
    m_flags |= MODEL_FLAG_TRANSFORM_DIRTY;
    // Nothing else would pose a static model at its new place.
    if (IsReady() && !AnimateIsNeeded())
        AnimateNow();
}

// Copies both arrays, so the caller may free them afterwards. The model itself moves to the first
// instance. A count of 0 empties the stored lists and the one in the graphics model, but leaves
// the transform as it was.
void CModel::SetInstances(uint32_t count, const Mat34* transforms, const uint32_t* data) {
    m_instanceTransforms.SetGrowStep(5);
    m_instanceData.SetGrowStep(64);
    m_instanceTransforms.SetCount(count);
    m_instanceData.SetCount(data ? count : 0);
    if (count) {
        memcpy(m_instanceTransforms.Ptr(), transforms, count * sizeof(Mat34));
        if (data)
            memcpy(m_instanceData.Ptr(), data, count * sizeof(uint32_t));
        // SetTransform may overwrite its argument, so it gets a copy and the caller's const array
        // stays intact.
        Mat34 first = transforms[0];
        SetTransform(&first);
        // A model without a skeleton is never posed, so nothing else would
        // hand the list over.
        if (!m_skeleton)
            PushInstances();
    } else if (m_model) {
        ModelGraphics()->SetInstances(m_model, 0, nullptr, nullptr);
    }
}

// Does nothing until there is both a graphics model and a stored list. Null stands for the
// per-instance data when none was given.
void CModel::PushInstances() {
    if (!m_model || !m_instanceTransforms.Count())
        return;
    ModelGraphics()->SetInstances(m_model, m_instanceTransforms.Count(), m_instanceTransforms.Ptr(),
                                  m_instanceData.Count() ? m_instanceData.Ptr() : nullptr);
}

// Sets the flag and the global count together, and only on a real change, so a model is counted
// once however often this is called. Returns the previous state.
bool CModel::SetLoadFinalized(bool on) {
    const bool was = IsLoadFinalized();
    if (on && !was) {
        m_flags |= MODEL_FLAG_LOAD_FINALIZED;
        ++s_modelFinalizedCount;
    } else if (!on && was) {
        m_flags &= ~MODEL_FLAG_LOAD_FINALIZED;
        --s_modelFinalizedCount;
    }
    return was;
}

// Meant to run once on a fresh model, as the asserts state. The blit textures and flags are stored
// before the file is opened because finalizing, which may happen inside this call, uses them.
void CModel::Load(const wchar* path, uint32_t loadFlags, uint64_t permutation, uint32_t blitCount,
                  const uint64_t* blitIds, CIGrTexture* const* blitTextures) {
    ASSERTMSG(!m_blitTextures.Count(), "!m_blitTextures.Count()");
    ASSERTMSG(!m_geomFiles.Count(), "!m_geomFiles.Count()");
    ASSERTMSG(!m_animationBanks, "!m_animationBanks");
    ASSERTMSG(!IsLoadFinalized(), "!IsLoadFinalized()");
    ASSERTMSG(!m_skeleton, "m_skeleton == NULL");
    struct {
        uint32_t load;
        uint64_t flag;
    } const map[] = {
        {MODEL_LOAD_REQUEST, MODEL_FLAG_REQUEST_FILES},
        {MODEL_LOAD_NO_LIGHTS, MODEL_FLAG_LIGHTS_OFF},
        {MODEL_LOAD_NO_LOD, MODEL_FLAG_NO_LOD},
        {MODEL_LOAD_STREAM_TEXTURES, MODEL_FLAG_STREAM_TEXTURES},
        {MODEL_LOAD_BIT5, MODEL_FLAG_LOAD_BIT12},
        {MODEL_LOAD_NO_AUTO_PLAY, MODEL_FLAG_NO_AUTO_PLAY},
        {MODEL_LOAD_ASYNC_MERGE, MODEL_FLAG_ASYNC_MERGE},
        {MODEL_LOAD_NOW, MODEL_FLAG_LOAD_NOW},
        {MODEL_LOAD_QUIET_PERMUTATION, MODEL_FLAG_QUIET_PERMUTATION},
    };
    for (const auto& m : map)
        if (loadFlags & m.load)
            m_flags |= m.flag;
    if (loadFlags & MODEL_LOAD_UNTAGGED)
        m_fileTag = -1;
    m_permutation = permutation;
    for (uint32_t i = 0; i < blitCount; ++i) {
        ASSERTMSG(blitIds[i], "currToken");
        // Without a texture the file's own texture stays in the slot.
        if (!blitTextures[i]) {
            ModelLog(this, LOG_ERROR, "Blit 0x%llx of %S has no texture", static_cast<unsigned long long>(blitIds[i]),
                     path);
            continue;
        }
        // The model holds its own reference, so the caller may release its textures after the
        // call.
        blitTextures[i]->AddRef();
        m_blitTextures.Add({blitIds[i], blitTextures[i]});
    }

    CModelFileManager* manager = ModelFileManagerGet();
    CModelFile* file = manager->Open(path, true, m_memCategory, m_memArena);
    ASSERTMSG(file, "file");
    // This reference belongs to m_geomFiles; the bank below shares the same file and gets a second
    // one.
    file->AddRef();
    m_geomFiles.Add(file);
    auto* bank = new ModelAnimBankDirectory(path);
    bank->m_owner = this;
    bank->bankModelFile = file;
    file->AddRef();
    m_animationBanks = bank;

    // An immediate load finalizes within this call if the files are already there. Otherwise it
    // waits at the front of the queue, ahead of ordinary loads.
    if (loadFlags & MODEL_LOAD_IMMEDIATE) {
        if (FilesReady())
            FinalizeLoad((m_flags & MODEL_FLAG_LOAD_NOW) != 0);
        else
            manager->AddWaitingModelFirst(this);
    } else {
        manager->AddWaitingModel(this);
    }
    if (m_flags & MODEL_FLAG_LOAD_NOW)
        LoadNow();
    else if (m_flags & MODEL_FLAG_REQUEST_FILES)
        RequestFiles();
}

// Looks at the geometry files, the deferred ones and the first bank, but not at later banks. Those
// may still be loading when the model is finalized.
bool CModel::FilesReady() const {
    ASSERTMSG(m_animationBanks, "m_animationBanks");
    for (uint32_t i = 0; i < m_geomFilesDeferred.Count(); ++i)
        if (!m_geomFilesDeferred[i]->IsReady())
            return false;
    for (uint32_t i = 0; i < m_geomFiles.Count(); ++i)
        if (!m_geomFiles[i]->IsReady())
            return false;
    return m_animationBanks->bankModelFile->IsReady();
}

// Only raises the priority of files that are not ready and never waits for them; LoadNow is the
// blocking counterpart.
void CModel::RequestFiles() {
    ASSERTMSG(m_animationBanks, "m_animationBanks");
    if (IsLoadFinalized() && m_skeleton)
        return;
    if (!m_animationBanks->bankModelFile->IsReady())
        m_animationBanks->bankModelFile->Prioritize();
    for (uint32_t i = 0; i < m_geomFiles.Count(); ++i)
        if (!m_geomFiles[i]->IsReady())
            m_geomFiles[i]->Prioritize();
    for (ModelAnimBankDirectory* bank = m_animationBanks->m_next; bank; bank = bank->m_next)
        if (!bank->bankModelFile->IsReady())
            bank->bankModelFile->Prioritize();
}

// Forces the files through in the order FinalizeLoad needs them: first bank, deferred geometry,
// then geometry. The remaining banks come after finalizing, which does not depend on them.
void CModel::LoadNow() {
    ASSERTMSG(m_animationBanks, "m_animationBanks");
    if (IsReady())
        return;
    m_animationBanks->bankModelFile->Update(true);
    for (uint32_t i = 0; i < m_geomFilesDeferred.Count(); ++i)
        m_geomFilesDeferred[i]->Update(true);
    for (uint32_t i = 0; i < m_geomFiles.Count(); ++i)
        m_geomFiles[i]->Update(true);
    if (!IsLoadFinalized())
        FinalizeLoad(true);
    for (ModelAnimBankDirectory* bank = m_animationBanks->m_next; bank; bank = bank->m_next)
        bank->bankModelFile->Update(true);
}

// A texture that is found comes back with an extra reference, which the caller must release; null
// means no blit has that id.
CIGrTexture* CModel::FindBlitTexture(uint64_t id) const {
    CIGrTexture* texture = ModelBlitTextureFind(m_blitTextures, id);
    if (texture)
        texture->AddRef();
    return texture;
}

// Builds the material of each submodel again from the current blit textures. If neither the real
// material nor the simple one can be made, the submodel keeps what it had.
void CModel::RebuildMaterials() {
    if (!m_model)
        return;
    IModelGraphics* graphics = ModelGraphics();
    for (uint32_t i = 0; i < m_submodelData.Count(); ++i) {
        CIGrMaterial* material = graphics->BuildMaterial(m_submodelData[i].material, m_memCategory + 2, &m_blitTextures);
        if (!material)
            material = graphics->CreateSimpleMaterial();
        if (!material)
            continue;
        graphics->SetSubmodelMaterial(m_model, i, material);
        // Drops the reference held here once the material has been handed to the graphics model.
        graphics->ReleaseMaterial(material);
    }
}

// Swaps the texture of the blits whose id matches and returns whether any changed, children
// included. An id the model does not have is ignored, and passing the texture already in place is
// no change.
bool CModel::ReplaceBlitTextures(uint32_t count, const uint64_t* ids, CIGrTexture* const* textures, bool toLinked) {
    bool changed = false;
    for (ModelBlitTexture& blit : m_blitTextures)
        for (uint32_t i = 0; i < count; ++i) {
            if (blit.id != ids[i] || blit.texture == textures[i])
                continue;
            if (textures[i])
                textures[i]->AddRef();
            if (blit.texture)
                blit.texture->Release();
            blit.texture = textures[i];
            changed = true;
        }
    // Rebuilt once after all the swaps rather than per texture.
    if (changed)
        RebuildMaterials();
    if (toLinked)
        ForEachLinkedChild([&](CModel* child, uint32_t linkFlags) {
            // The child's call stands left of the || so that it still runs when an earlier change
            // has made the flag true.
            if (linkFlags & MODEL_LINK_BLIT_TEXTURES)
                changed = child->ReplaceBlitTextures(count, ids, textures, true) || changed;
        });
    return changed;
}

// A blit with a pending texture counts as loaded only when both the current and the pending one
// are.
bool CModel::BlitTexturesLoaded() const {
    for (const ModelBlitTexture& blit : m_blitTextures)
        if (!ModelGraphics()->IsTextureLoaded(blit.texture) ||
            (blit.pending && !ModelGraphics()->IsTextureLoaded(blit.pending)))
            return false;
    return true;
}

// May be called again until it succeeds: the two early returns leave the model unfinalized. Past
// them the order matters, since the skeleton is bound before the bone data is read, and the flag
// is set before effects, sound and notifiers run.
void CModel::FinalizeLoad(bool wait) {
    if (!MergeGeometryFiles(wait))
        return;
    // A waiting load goes ahead without its blit textures unless it replaces geometry. A load that
    // does not wait is put off until they are loaded.
    if ((!wait || (m_flags & MODEL_FLAG_REPLACED_GEOMETRY)) && !BlitTexturesLoaded()) {
        // Tried again by the file manager's update.
        if (!m_waitLink.IsLinked())
            ModelFileManagerGet()->AddWaitingModelFirst(this);
        return;
    }
    ModelFileManagerGet()->RemoveWaitingModel(this);
    SwapDeferredGeometry();
    if (m_geomFiles.Count() == 1)
        ReadLodDistances();
    BindSkeleton();
    ReadFileProperties();
    ReadBoneAdjusts();
    if (m_geomFiles.Count() == 1) {
        BuildGraphicsModel();
        ModelObstaclesBuild(this, m_geomFiles[0]->m_data);
    }
    BuildBoneConstraints();
    SetLoadFinalized(true);
    if (m_effectc && m_model)
        m_effectc->Loaded();
    CreateModelSound();
    bool hasAnimations = false;
    // A bank whose file is not ready yet counts as having animations, because its entries may
    // still arrive.
    for (const ModelAnimBankDirectory* bank = m_animationBanks; bank; bank = bank->m_next)
        hasAnimations = hasAnimations || bank->m_entryCount || !bank->bankModelFile->IsReady();
    const bool animates = m_skeleton && (hasAnimations || m_textureAnims.Count() ||
                                         (m_flags & MODEL_FLAG_HAS_BILLBOARDS) || m_animState);
    if (animates) {
        CModelAnimState* state = EnsureAnimState();
        if (!IsLinked())
            ModelAnimatedListAdd(this);
        BindDeferredControls();
        // Checked after BindDeferredControls, so layers that exist by then keep the default
        // animation from starting.
        if (!state->m_layers.Count() && !(m_flags & MODEL_FLAG_NO_AUTO_PLAY) && hasAnimations)
            PlayDefaultAnimation();
        // No bone shows until the first animate pass decides.
        ModelSetAllBoneBits(this, false);
        // A step of zero gives a first pose without moving time on.
        UpdateAnimation(0.0f);
    } else if (m_skeleton) {
        PushTransforms();
    }
    ModelRefreshRootCompute(this);
    ResetLinkRecords();
    Update(0.0f);
    // Notifiers come last, when the model is finalized and posed, and backwards so that one may
    // unregister itself.
    for (uint32_t i = m_notifiers.Count(); i-- > 0;)
        m_notifiers[i]->OnModelLoaded(this);
}

}  // namespace NModel

CModel* ModelCreate(const wchar* path, uint32_t loadFlags, uint64_t permutation, const Mat34* transform,
                    uint32_t memCategory, uint32_t memArena) {
    return ModelCreate(path, loadFlags, permutation, transform, 0, nullptr, nullptr, memCategory, memArena);
}

// The returned model carries one reference that the caller owns and must release. The transform is
// applied after Load, even if that already finalized the model.
CModel* ModelCreate(const wchar* path, uint32_t loadFlags, uint64_t permutation, const Mat34* transform,
                    uint32_t blitCount, const uint64_t* blitIds, CIGrTexture* const* blitTextures,
                    uint32_t memCategory, uint32_t memArena) {
    CModel* model = new CModel(memCategory, memArena);
    model->AddRef();
    model->Load(path, loadFlags | s_modelFlags, permutation, blitCount, blitIds, blitTextures);
    if (transform) {
        Mat34 copy = *transform;
        model->SetTransform(&copy);
    }
    return model;
}

void ModelSetGlobalFlags(uint32_t flags) {
    s_modelFlags = flags;
}

uint32_t ModelGetGlobalFlags() {
    return s_modelFlags;
}

void ModelInit() {
    s_shutDown = false;
    ModelEffectLightInit();
    ModelEffectWindInit();
}

// Flushes the files before shutting their manager down. ModelIsShutDown stays false until all the
// steps have returned, and ModelInit clears it again.
void ModelShutdown() {
    CModelFileManager* manager = ModelFileManagerGet();
    manager->FlushAll();
    manager->Shutdown();
    ModelEffectLightShutdown();
    ModelEffectWindShutdown();
    ModelDebugShutdown();
    ModelAnimClearFallbacks();
    s_shutDown = true;
}

bool ModelIsShutDown() {
    return s_shutDown;
}

bool ModelIsWorldTransformValid() {
    const GrMatrix* world = GrTransGetMatrix(GR_TRANSFORM_WORLD);
    // A sheared matrix is no placement; the matrix test asserts on one.
    return !(world->flags & GR_MATRIX_SHEAR) && GrMatrixIsValid(world);
}

// Ages unused files by the unscaled time, so they go on ageing while the game is paused.
void ModelPumpFiles(bool blocking, float dt) {
    CModelFileManager* manager = ModelFileManagerGet();
    manager->Update(blocking);
    manager->AgeUnused(dt);
}

void ModelUpdate(bool blocking, float dt, float timeScale) {
    ModelPumpFiles(blocking, dt);
    // The effects run on the game's time: they stand still while it does.
    const float d = dt * timeScale;
    // Also stops on a negative or NaN step. With dt = 0.016 and timeScale = 0, files are still
    // serviced but no model is stepped and the update count stays put.
    if (!(d > 0.0f))
        return;
    Vec3 viewVector, viewPosition;
    ModelGetViewVector(&viewVector);
    ModelGetViewPosition(&viewPosition);
    // These run on every step as well as in ModelInit, so both have to accept repeated calls.
    ModelEffectLightInit();
    ModelEffectWindInit();
    ModelEffectLightUpdate(viewVector, viewPosition, d);
    ModelEffectWindUpdate(viewVector, viewPosition, d);
    for (CModel* model = s_updateList.Head(); model;) {
        // Fetched before the update, because unlinking the model would lose its place in the list.
        // A model whose Update returns false leaves until JoinUpdateList brings it back.
        CModel* next = s_updateList.Next(model);
        if (!model->Update(d))
            model->m_updateLink.Unlink();
        model = next;
    }
    ModelUpdateAnimatedList(d);
    ++s_modelUpdateCount;
}

void ModelAnimatedListAdd(CModel* model) {
    if (!model->m_animateLink.IsLinked())
        s_animatedList.InsertTail(model);
}

// Moves the whole list aside first, so that a model which adds itself again during its update is
// kept for the next pass and not run twice in this one. Those that do not rejoin drop out. Each is
// unlinked before its call because ModelAnimatedListAdd ignores a linked model.
void ModelUpdateAnimatedList(float dt) {
    TList<CModel> taken(ListLinkOffset(&CModel::m_animateLink));
    while (CModel* model = s_animatedList.Head()) {
        model->m_animateLink.Unlink();
        taken.InsertTail(model);
    }
    while (CModel* model = taken.Head()) {
        model->m_animateLink.Unlink();
        model->UpdateAnimation(dt);
    }
}

uint32_t ModelGetAnimatedListLength() {
    uint32_t count = 0;
    for (CModel* model = s_animatedList.Head(); model; model = s_animatedList.Next(model))
        ++count;
    return count;
}

uint32_t ModelGetCount() {
    return s_modelCount;
}

uint32_t ModelGetFinalizedCount() {
    return s_modelFinalizedCount;
}

ModelCounters ModelGetCounters() {
    return {s_modelCount, s_modelFinalizedCount};
}

uint32_t ModelGetUpdateCount() {
    return s_modelUpdateCount;
}

RandState* ModelGetGlobalRandom() {
    return ModelRandA();
}

// Puts the model's name before the message; a null model or one without a name gives an empty
// name. The name may fill at most half the line, which leaves room for the text.
void ModelLog(const CModel* model, int severity, const char* format, ...) {
    char line[LOG_LINE_CHARS];
    char name[LOG_LINE_CHARS / 2] = "";
    if (const wchar* n = model ? model->GetName() : nullptr)
        StrUtf16ToUtf8(name, n, sizeof(name));
    const int head = StrPrintf(line, sizeof(line), "Model '%s': ", name);
    va_list args;
    va_start(args, format);
    // Guards the subtraction below: if the prefix failed or filled the buffer, the message is left
    // out and only the prefix is logged.
    if (head >= 0 && static_cast<uint32_t>(head) < sizeof(line))
        StrPrintfV(line + head, sizeof(line) - static_cast<uint32_t>(head), format, args);
    va_end(args);
    // Passed as an argument, not as the format, so percent signs in a name or message are printed
    // as they are.
    LogPrintf(severity, "%s", line);
}

void ModelLogPosition(const CModel* model) {
    ModelLog(model, LOG_ERROR, "m_transform.posiiton = (%.3f, %.3f, %.3f)", model->m_transform.m[3],
             model->m_transform.m[7], model->m_transform.m[11]);
}

// Over-allocates so that the result can be moved up to the alignment with room for a pointer
// before it. ModelKitFree relies on that pointer.
void* ModelKitAlloc(const char* file, int line, uint32_t alignment, uint32_t bytes) {
    ASSERTMSG(bytes > 0 && bytes < KIT_MAX_BYTES, "bytes > 0 && bytes < TO_MB(16)");
    ASSERTMSG(alignment <= 128, "align <= 128");
    // The block's own address goes in the pointer-sized word before the result.
    const uint32_t total = alignment + bytes + static_cast<uint32_t>(sizeof(void*));
    uint8_t* block = static_cast<uint8_t*>(
        MemAlloc(2, total, 0, 0, file ? file : __FILE__, static_cast<unsigned>(line), MODEL_KIT_MEM_CATEGORY, 0));
    uintptr_t at = reinterpret_cast<uintptr_t>(block) + sizeof(void*);
    // Division rather than a bit mask, so the alignment need not be a power of two; 0 skips the
    // step.
    if (alignment)
        at = (at + alignment - 1) / alignment * alignment;
    void* result = reinterpret_cast<void*>(at);
    memcpy(static_cast<uint8_t*>(result) - sizeof(void*), &block, sizeof(block));
    return result;
}

// Accepts only null or a pointer from ModelKitAlloc, since it reads the block's address from the
// word just before the memory.
void ModelKitFree(const char*, int, void* memory) {
    if (!memory)
        return;
    void* block;
    memcpy(&block, static_cast<uint8_t*>(memory) - sizeof(void*), sizeof(block));
    MemFree(block);
}

namespace {

// Both functions are installed as a pair because the layout made by one is undone by the other.
// Returning null registers no exit function.
StartupExitFn ModelKitMemoryStartup() {
    Kit::KitSetAllocator(ModelKitAlloc, ModelKitFree);
    return nullptr;
}
STARTUP_INIT(STARTUP_ENGINE_MODEL, "Engine.ModelKitMemory", ModelKitMemoryStartup);

}  // namespace
