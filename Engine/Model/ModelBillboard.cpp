/*
 * Turns flagged bones of a model's pose toward the current view. ModelSetView stores the view in
 * one state shared by all models and derives two matrices from it: one that turns only about the z
 * axis and one that also tilts. ModelApplyBillboards reads the bone flags from the animation
 * bank's file and hands them with that view to ModelBillboardPose, which rebuilds the world pose.
 * TempPrecomputeBillboardFlag has to mark the model beforehand, or nothing is applied.
 */
#include "Engine/Model/ModelBillboard.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelGranny.h"

#include <cmath>
#include <cstring>

using namespace NModel;

namespace {

// Identity matrices keep the validity asserts in ModelApplyBillboards satisfied before the first
// ModelSetView.
ModelView StartView() {
    ModelView view;
    view.m_viewVector = {1, 0, 0};
    view.m_viewPosition = {0, 0, 0};
    MathMat34Identity(&view.xyBillboard);
    MathMat34Identity(&view.xyzBillboard);
    return view;
}

ModelView s_modelView = StartView();

void SetRow(Mat34* m, int row, float a, float b, float c) {
    m->m[4 * row] = a;
    m->m[4 * row + 1] = b;
    m->m[4 * row + 2] = c;
    m->m[4 * row + 3] = 0.0f;
}

// The bone's orientation from the billboard, its position and per-axis
// size kept.
void Billboard(float m[4][4], const Mat34& b) {
    // Column lengths over the three rows, taken before the rotation is overwritten. A column (0,
    // 3, 4) gives 5, and the unit column put in its place is scaled by 5 again. Row 3 is not
    // written, which keeps the position.
    float lengths[3];
    for (int j = 0; j < 3; ++j)
        lengths[j] = std::sqrt(m[0][j] * m[0][j] + m[1][j] * m[1][j] + m[2][j] * m[2][j]);
    Mat34 turned = b;
    // The pose matrix takes the billboard's columns as its rows.
    ModelGrannyTranspose3x3(&turned);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m[i][j] = turned.m[4 * i + j] * lengths[j];
}

// Scale and translation are stripped so that inverting and multiplying two results yields a pure
// relative rotation.
void Rotation34(const float m[4][4], Mat34* out) {
    ModelGrannyMat44To34(m, out);
    Vec3 scale;
    MathMat34RemoveScale(out, &scale);
    out->m[3] = out->m[7] = out->m[11] = 0.0f;
}

}  // namespace

namespace NModel {

void ModelBillboardPose(const Kit::KitSkeleton& skeleton, const uint32_t* boneFlags, const ModelView& view,
                        const Mat34& offset, Kit::KitLocalPose* localPose, Kit::KitWorldPose* worldPose) {
    const uint32_t count = skeleton.BoneCount;
    float (*world)[4][4] = Kit::KitGetWorldPose4x4Array(worldPose);
    // localPose serves as scratch space: the turned rotations are written into it to rebuild the
    // world pose, then the saved copy is put back. The caller sees only worldPose changed.
    Kit::KitLocalPose* saved = Kit::KitNewLocalPose(count);
    Kit::KitCopyLocalPose(saved, localPose);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t flags = boneFlags[i];
        // A bone with both flags is treated as vertical only.
        if (flags & MODEL_BONE_FLAG_BILLBOARD_VERTICAL)
            Billboard(world[i], view.xyBillboard);
        else if (flags & MODEL_BONE_FLAG_BILLBOARD_FULL)
            Billboard(world[i], view.xyzBillboard);
        else
            continue;
        Mat34 bone;
        Rotation34(world[i], &bone);
        Mat34 local = bone;
        const int32_t parent = skeleton.Bones[i].ParentIndex;
        // Local rotations are relative to the parent, so the parent's is taken out: a bone at 90
        // degrees about z under a parent at 30 gets 60. A flagged parent with a lower index has
        // been turned by now, so the child is measured against its new rotation.
        if (parent >= 0 && static_cast<uint32_t>(parent) < i) {
            Mat34 inverse;
            Rotation34(world[parent], &inverse);
            MathMat34Inverse(&inverse);
            MathMat34Multiply(&local, bone, inverse);
        }
        Vec3 translation;
        Quat rotation;
        MathMat34Decompose(local, &translation, &rotation);
        Kit::KitTransform* transform = Kit::KitGetLocalPoseTransform(localPose, i);
        // Only the orientation changes; the bone's local position and scale stay as animated.
        memcpy(transform->Orientation, &rotation, sizeof(transform->Orientation));
        transform->Flags |= Kit::KIT_TRANSFORM_HAS_ORIENTATION;
    }
    float root[4][4];
    ModelGrannyMat34To44(offset, root);
    // Rebuilding every bone, not just the flagged ones, makes the children of a turned bone move
    // with it.
    Kit::KitBuildWorldPose(skeleton, 0, count, localPose, root, worldPose);
    Kit::KitCopyLocalPose(localPose, saved);
    Kit::KitFreeLocalPose(saved);
}

}  // namespace NModel

void ModelSetView(const Vec3& position, const Vec3& v) {
    s_modelView.m_viewPosition = position;
    s_modelView.m_viewVector = v;
    // A view straight up or down has no horizontal direction to build from. The matrices of the
    // last usable view stay, while position and vector are already updated.
    if (v.x == 0.0f && v.y == 0.0f)
        return;
    // The horizontal direction at right angles to the view. For v = (1, 0, 0), p is (0, 1) and d,
    // pointing back at the viewer, is (-1, 0, 0).
    Vec2 p = {-v.y, v.x};
    MathNormalizeMinInPlace(&p, 0.000001f);
    Vec3 d = {-v.x, -v.y, -v.z};
    MathNormalizeMinInPlace(&d, 0.000001f);
    SetRow(&s_modelView.xyBillboard, 0, p.x, -p.y, 0);
    SetRow(&s_modelView.xyBillboard, 1, p.y, p.x, 0);
    SetRow(&s_modelView.xyBillboard, 2, 0, 0, 1);
    // The columns are p, d and their cross product. For a level view such as (1, 0, 0) this equals
    // xyBillboard, with rows (0, -1, 0), (1, 0, 0) and (0, 0, 1).
    SetRow(&s_modelView.xyzBillboard, 0, p.x, d.x, d.z * p.y);
    SetRow(&s_modelView.xyzBillboard, 1, p.y, d.y, -(d.z * p.x));
    SetRow(&s_modelView.xyzBillboard, 2, 0, d.z, p.x * d.y - p.y * d.x);
}

void ModelGetViewVector(Vec3* out) {
    *out = s_modelView.m_viewVector;
}

void ModelGetViewPosition(Vec3* out) {
    *out = s_modelView.m_viewPosition;
}

// Returns the shared state itself, so a held reference shows the values of later ModelSetView
// calls.
const ModelView& ModelGetView() {
    return s_modelView;
}

void ModelResetView() {
    s_modelView = StartView();
}

namespace {

const ModelSkeletonData* BankSkeletonData(const CModel* model) {
    const ModelAnimBankDirectory* bank = model->m_animationBanks;
    if (!bank || !bank->bankModelFile->IsReady())
        return nullptr;
    return bank->bankModelFile->GetSkeletonData();
}

}  // namespace

// Needs a skeleton and a loaded bank file. It only ever sets the flag, so one flagged bone is
// enough and no call clears it.
void TempPrecomputeBillboardFlag(CModel* model) {
    ASSERTMSG(model->m_skeleton, "m_skeleton && \"TempPrecomputeBillboardFlag called with invalid skeleton\"");
    const ModelSkeletonData* data = BankSkeletonData(model);
    ASSERTMSG(data, "m_animationBanks && m_animationBanks->bankModelFile->IsReady()");
    for (uint32_t i = 0; i < data->boneFlags.count; ++i) {
        uint32_t flags;
        // Copied bytewise, so the file's data need not be aligned for a 32-bit read.
        memcpy(&flags, &data->boneFlags.data[i], sizeof(flags));
        if (flags & (MODEL_BONE_FLAG_BILLBOARD_VERTICAL | MODEL_BONE_FLAG_BILLBOARD_FULL))
            model->m_flags |= MODEL_FLAG_HAS_BILLBOARDS;
    }
}

void ModelApplyBillboards(CModel* model) {
    const ModelSkeletonData* data = BankSkeletonData(model);
    if (!data || !data->boneFlags.count || !model->m_skeleton || !model->m_worldPose || !model->m_localPose)
        return;
    const uint32_t boneCount = model->m_skeleton->BoneCount;
    // The copy below reads boneCount entries. With 3 flags for 4 bones it would run past the end
    // of the file's array.
    if (data->boneFlags.count != boneCount) {
        // The file's flags do not match the skeleton: its billboards are left alone.
        ModelLog(model, LOG_ERROR, "skeleton->boneFlagCount == dword(boneCount): %u flags, %u bones",
                 data->boneFlags.count, boneCount);
        return;
    }
    ASSERTMSG(MathMat34IsValid(s_modelView.xyBillboard), "((Matrix *)&view->xyBillboard[0])->IsValid()");
    ASSERTMSG(MathMat34IsValid(s_modelView.xyzBillboard), "((Matrix *)&view->xyzBillboard[0])->IsValid()");
    if (!(model->m_flags & MODEL_FLAG_HAS_BILLBOARDS))
        return;
    TFArray<uint32_t> flags;
    flags.SetCount(boneCount);
    memcpy(flags.Ptr(), data->boneFlags.data, sizeof(uint32_t) * boneCount);
    ModelBillboardPose(*model->m_skeleton, flags.Ptr(), s_modelView, model->m_transform, model->m_localPose,
                       model->m_worldPose);
}
