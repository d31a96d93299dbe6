#pragma once
// The current view of the model runtime and the billboard bones that turn
// towards it: about the vertical axis (bone flag bit 0) or fully (bit 1).

#include "Core/Basics/Vector.h"
#include "Kits/Model/ModelKit.h"

namespace NModel {

class CModel;

constexpr uint32_t MODEL_BONE_FLAG_BILLBOARD_VERTICAL = 0x1;
constexpr uint32_t MODEL_BONE_FLAG_BILLBOARD_FULL = 0x2;

struct ModelView {
    Vec3 m_viewVector;
    Vec3 m_viewPosition;
    Mat34 xyBillboard;
    Mat34 xyzBillboard;
};

// Turns the billboard bones of the world pose (bone flags one a bone) to
// the view, and rebuilds the world pose from the local pose with their
// orientations; the local pose is left as it was.
void ModelBillboardPose(const Kit::KitSkeleton& skeleton, const uint32_t* boneFlags, const ModelView& view,
                        const Mat34& offset, Kit::KitLocalPose* localPose, Kit::KitWorldPose* worldPose);

}  // namespace NModel

void ModelSetView(const Vec3& position, const Vec3& vector);
void ModelGetViewVector(Vec3* out);
void ModelGetViewPosition(Vec3* out);
const NModel::ModelView& ModelGetView();
// Back to the start view (for tests and restarts).
void ModelResetView();
void TempPrecomputeBillboardFlag(NModel::CModel* model);
void ModelApplyBillboards(NModel::CModel* model);
