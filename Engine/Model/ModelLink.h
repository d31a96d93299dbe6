#pragma once
// Child models linked to bones of a parent model. The parent keeps one
// group of link records per bone and a list of links waiting until both
// models are ready; each record holds a reference on its child.

#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Core/Collections/Array.h"
#include "Core/Collections/List.h"

namespace NModel {

class CModel;

// Link flags.
constexpr uint32_t MODEL_LINK_SCALE_INVERSE_REST = 0x1;  // the child bone's inverse-rest offset is unscaled
constexpr uint32_t MODEL_LINK_NO_ROTATION = 0x2;        // alone: the bone's scale and translation
constexpr uint32_t MODEL_LINK_NO_SCALE = 0x4;           // alone: rotation and translation; both: translation
constexpr uint32_t MODEL_LINK_UNSCALED_TIME = 0x8;     // the child is advanced by the frame's time, not the parent's
constexpr uint32_t MODEL_LINK_RENDER_DATA = 0x10;
constexpr uint32_t MODEL_LINK_EFFECT_CONSTANT = 0x20;
constexpr uint32_t MODEL_LINK_MATERIAL_OVERRIDES = 0x40;
constexpr uint32_t MODEL_LINK_BLIT_TEXTURES = 0x80;     // the child takes the parent's blit replacements

struct ModelLinkRecord {
    CModel* child;
    int32_t childBone;  // -1: not looked up, or not in the child's skeleton
    uint64_t childBoneToken;
    Mat34 actionOffset;
    Mat34 linkTransform;
    uint32_t flags;
};

struct ModelLinkGroup {
    TLink<ModelLinkGroup> link;
    int32_t bone;
    TFArray<ModelLinkRecord> links;
};

struct ModelDeferredLink {
    uint64_t parentBoneToken;
    uint64_t childBoneToken;
    uint32_t flags;
    CModel* child;
    Mat34 linkTransform;
    ModelDeferredLink* next;
};

struct ModelLinkComponent {
    ModelLinkComponent();
    ModelDeferredLink* deferredLinks = nullptr;
    TList<ModelLinkGroup> groups;
};

// A bone's inverse rest (world) matrix as a 3x4 matrix.
Mat34 ModelBoneInverseRest(const CModel* model, int32_t bone);
// Places the child from its parent bone's world matrix and its record; the
// record's child bone is looked up when it has none yet.
void ApplyLink(const Mat34& parentBone, ModelLinkRecord& record);
// Puts the model on the list of models whose state changed.
void ModelQueueChanged(CModel* model);
// Has the root of the model's link tree recompute its animation.
void ModelRefreshRootCompute(CModel* model);
// Chooses how the root of the model's link tree animates, and the box its
// draw callback is culled by.
void ModelChooseRootDriver(CModel* model);
// Deferred link records kept for reuse.
uint32_t ModelDeferredLinkSpareCount();

}  // namespace NModel
