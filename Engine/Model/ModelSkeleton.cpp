// The skeleton of a model: binding it from the first bank's file, its poses,
// bone lookups and the bone matrices handed to the graphics model.

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelMirror.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelAnimProperties.h"
#include "Engine/Model/ModelBillboard.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelGraphics.h"
#include "Services/Packfile/PackChunkData.h"
#include "Services/Token/Token.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace NModel {

namespace {

// Shared by all models and never cleared here: after one push has logged its bad bones, later ones
// are repaired silently.
bool s_badBoneMatrixReported;

}  // namespace

int32_t CModel::GetBoneIndex(uint64_t token) const {
    return ModelGrannyFindBone(m_skeleton, token);
}

// Returns the name's token only when the bound skeleton has such a bone, otherwise 0, so a caller
// can test for the bone and get its token in one call.
uint64_t CModel::GetBoneTokenByName(const char* name) const {
    ASSERTMSG(m_skeleton, "m_skeleton");
    const uint64_t token = ModelGrannyNameToken(name);
    return GetBoneIndex(token) >= 0 ? token : 0;
}

uint64_t CModel::GetBoneTokenByIndex(uint32_t index) const {
    ASSERTMSG(m_skeleton && index < m_skeleton->BoneCount, "m_skeleton && index < (unsigned)m_skeleton->BoneCount");
    return ModelGrannyBoneToken(m_skeleton, index);
}

void CModel::GetBoneChildren(uint32_t index, TFArray<uint32_t>* out) const {
    // Emptied first, so a model without a skeleton gives an empty list and not the caller's old
    // contents.
    out->SetCount(0);
    if (m_skeleton)
        ModelGrannyChildBones(m_skeleton, static_cast<int32_t>(index), out);
}

Vec3 CModel::GetBoneWorldPosition(uint32_t index) const {
    if (!m_skeleton || !m_worldPose || index >= m_skeleton->BoneCount)
        return {0, 0, 0};
    // The matrix keeps its translation in row 3. The origin returned above for a missing pose or
    // an index out of range looks the same as a bone that really lies at the origin.
    const float (*m)[4] = Kit::KitGetWorldPose4x4Array(m_worldPose)[index];
    return {m[3][0], m[3][1], m[3][2]};
}

// Binds once: after m_skeleton is set, further calls return at the top. The first bank's file must
// be ready, and if it holds no skeleton the model stays unbound and nothing is changed.
void CModel::BindSkeleton() {
    if (m_skeleton)
        return;
    ASSERTMSG(m_animationBanks, "m_animationBanks");
    CModelFile* rootFile = m_animationBanks->bankModelFile;
    ASSERTMSG(rootFile->IsReady(), "rootFile->IsReady()");
    const ModelSkeletonData* skeletonData = rootFile->GetSkeletonData();
    if (!skeletonData || !skeletonData->grannyModel || !skeletonData->grannyModel->Skeleton)
        return;
    m_kitModel = skeletonData->grannyModel;
    m_skeleton = m_kitModel->Skeleton;
    m_animationBanks->m_owner = this;
    m_animationBanks->FileLoaded(rootFile);
    if (const ModelFileAnimationBank* anim = rootFile->m_animData) {
        // Each import names another animation file to add as a bank. Records are copied out before
        // use because they may lie at any address, and one without a file name is skipped.
        for (uint32_t i = 0; i < anim->imports.count; ++i) {
            ModelAnimationImportData import;
            memcpy(&import, &anim->imports.data[i], sizeof(import));
            if (!import.filename)
                continue;
            wchar name[MODEL_FILE_NAME_CHARS];
            NPackFile::PackCopyString(import.filename, name, MODEL_FILE_NAME_CHARS);
            AddAnimationBank(name);
        }
    }
    Kit::KitFreeLocalPose(m_localPose);
    Kit::KitFreeWorldPose(m_worldPose);
    const uint32_t boneCount = m_skeleton->BoneCount;
    m_localPose = Kit::KitNewLocalPose(boneCount);
    m_worldPose = Kit::KitNewWorldPose(boneCount);
    // The rest world pose is built on the model's own transform, so bone positions are already in
    // world space before any animation has run.
    float offset[4][4];
    ModelGrannyMat34To44(m_transform, offset);
    Kit::KitBuildRestWorldPose(*m_skeleton, 0, boneCount, offset, m_worldPose);
    Kit::KitBuildRestLocalPose(*m_skeleton, 0, boneCount, m_localPose);
    m_flags |= MODEL_FLAG_POSES_READY;
    ModelMirrorPairsFree(m_mirrorPairs);
    m_mirrorPairs = ModelMirrorPairsCreate(m_skeleton, skeletonData->boneSymmetries.count,
                                         skeletonData->boneSymmetries.data);
    // Scales set before the skeleton was known have waited in m_pendingBoneScales. The swap
    // empties the member before SetBoneScales runs, so the list being read is a local one that the
    // call can't change through the member.
    if (m_pendingBoneScales.Count()) {
        TFArray<ModelBoneScaleSetting> pending;
        pending.Swap(m_pendingBoneScales);
        SetBoneScales(pending.Count(), pending.Ptr());
    }
    TempPrecomputeBillboardFlag(this);
    // One bit per bone in 32-bit words, rounded up: 33 bones give (33 + 31) / 32 = 2 words. All
    // bits start set, including the spare ones past the last bone.
    m_boneBits.SetCount((boneCount + 31) / 32);
    for (uint32_t i = 0; i < m_boneBits.Count(); ++i)
        m_boneBits[i] = 0xFFFFFFFFu;
    // Layers may have been made before the skeleton was bound. They receive it now, and a track
    // mask that was waiting for the bone count can be resolved.
    if (m_animState)
        for (CModelAnimLayer* layer : m_animState->m_layers) {
            if (!layer->m_skeleton)
                layer->m_skeleton = m_skeleton;
            if (layer->m_maskPending)
                layer->SetTrackMask(skeletonData, boneCount, layer->m_pendingMask.Count(), layer->m_pendingMask.Ptr());
        }
}

// Merges a file's properties and fixed offsets into the model's arrays. A record whose key is
// already there replaces the old one, so the chunk read last wins.
void CModel::ReadAttachments(const ModelFileProperties* chunk) {
    if (!chunk)
        return;
    for (uint32_t i = 0; i < chunk->properties.count; ++i) {
        // Chunk records may lie at any address: read them by copy.
        ModelPropertyData file;
        memcpy(&file, &chunk->properties.data[i], sizeof(file));
        const ModelPropertyRecord record = {file.id, file.type, file.time, file.val, file.strVal};
        const ModelPropertyRecord* begin = m_properties.Ptr();
        // Finds the first key not below the new one, which keeps m_properties sorted. With keys 10
        // and 30, a record with key 20 gets position 1 and is inserted between them, while one
        // with key 30 also gets position 1 but replaces the entry there.
        const uint32_t at = static_cast<uint32_t>(
            std::lower_bound(begin, begin + m_properties.Count(), record.key,
                             [](const ModelPropertyRecord& r, uint64_t key) { return r.key < key; }) -
            begin);
        if (at < m_properties.Count() && m_properties[at].key == record.key)
            m_properties[at] = record;
        else
            m_properties.InsertAt(record, at);
    }
    for (uint32_t i = 0; i < chunk->fixedOffsetData.count; ++i) {
        ModelFixedOffsetData file;
        memcpy(&file, &chunk->fixedOffsetData.data[i], sizeof(file));
        // Without a skeleton, the offset is still stored, with parent bone -1.
        const int32_t bone = m_skeleton ? GetBoneIndex(file.parentBone) : -1;
        const Vec3 translation = {file.translation[0], file.translation[1], file.translation[2]};
        const uint32_t at = FindFixedOffset(file.name);
        // The position serves both as the match and as the place to insert, as for the properties
        // above. Replacing an entry also resets its remaining fields.
        if (at < m_fixedOffsets.Count() && m_fixedOffsets[at].token == file.name)
            m_fixedOffsets[at] = {file.name, bone, translation, {0, 0, 0}, false, {0, 0, 0}};
        else
            m_fixedOffsets.InsertAt({file.name, bone, translation, {0, 0, 0}, false, {0, 0, 0}}, at);
    }
}

void CModel::ApplyBankProperties(const ModelFileProperties* chunk) {
    if (!chunk || !chunk->properties.count)
        return;
    ApplyFileAnimProperties(chunk);
    ReadAttachments(chunk);
}

void CModel::ApplyFileAnimProperties(const ModelFileProperties* chunk) {
    if (!chunk || !chunk->properties.count)
        return;
    // The records are gathered first so that the whole chunk is applied in one call.
    TFArray<ModelAnimProperty> list;
    for (uint32_t i = 0; i < chunk->properties.count; ++i) {
        ModelPropertyData file;
        memcpy(&file, &chunk->properties.data[i], sizeof(file));
        list.Add({file.id, file.type, file.time, file.val, file.strVal});
    }
    ApplyAnimProperties(this, list.Count(), list.Ptr(), 0, nullptr);
}

// Takes the current world pose to the graphics model and the linked children. The callback runs
// even when there is no skeleton. Bone tracking and billboards come before PushBoneMatrices, so
// that any change they make to the world pose is in the matrices sent, and children are updated
// last. A model without graphics still updates its children.
void CModel::PushTransforms() {
    if (m_pushCallback)
        m_pushCallback(this, m_pushUser, 0);
    if (!m_skeleton || !m_worldPose)
        return;
    ApplyBoneTracking();
    if (m_model)
        m_flags |= MODEL_FLAG_BONES_PUSHED;
    ModelApplyBillboards(this);
    if (m_model)
        PushBoneMatrices();
    UpdateLinkedChildren();
}

// Relies on PushTransforms having checked the skeleton, the world pose and m_model.
void CModel::PushBoneMatrices() {
    const uint32_t boneCount = m_skeleton->BoneCount;
    float (*world)[4][4] = Kit::KitGetWorldPose4x4Array(m_worldPose);
    TFArray<Mat34> matrices;
    matrices.SetCount(boneCount);
    std::string report;
    for (uint32_t i = 0; i < boneCount; ++i) {
        float inverse[4][4], composite[4][4];
        memcpy(inverse, &m_skeleton->Bones[i].InverseWorld4x4, sizeof(inverse));
        // The inverse rest matrix takes a vertex into the bone's own space, then the world matrix
        // places it. A bone in its rest pose therefore yields just the model's transform.
        Kit::KitMultiply4x4(composite, inverse, world[i]);
        ModelGrannyMat44To34(composite, &matrices[i]);
        Mat34 check;
        ModelGrannyMat44To34(world[i], &check);
        // Both matrices are tested, since either the pose or the product with the inverse can be
        // invalid. A bad bone gets the identity, so no invalid number reaches the graphics model
        // from here.
        if (MathMat34IsValid(check) && MathMat34IsValid(matrices[i]))
            continue;
        MathMat34Identity(&matrices[i]);
        if (!s_badBoneMatrixReported) {
            char item[128];
            snprintf(item, sizeof(item), "bone(%i,%s), \n", static_cast<int>(i),
                     m_skeleton->Bones[i].Name ? m_skeleton->Bones[i].Name : "");
            report += item;
        }
    }
    // The flag is set after the loop, so the one report lists every bad bone of this push and not
    // just the first.
    if (!report.empty()) {
        s_badBoneMatrixReported = true;
        ModelLog(this, LOG_ERROR, "'0x%x' %s: \n%s", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)),
                 "PushTransforms", report.c_str());
    }
    // Runs after the repair above, so adjustments start from valid matrices.
    ApplyBoneAdjustMatrices(matrices.Ptr(), boneCount);
    ModelGraphics()->SetBoneMatrices(m_model, boneCount, matrices.Ptr());
    PushInstances();
}

}  // namespace NModel
