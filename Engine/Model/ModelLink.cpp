// Linking child models to bones of a parent model.

#include "Engine/Model/ModelLink.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelEffectComp.h"
#include "Engine/Model/ModelFile.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelGraphics.h"
#include "Services/Token/Token.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace NModel {

namespace {

// Upper limit of the spare list: with 64 records waiting, ReturnSpare deletes the next one instead
// of keeping it.
constexpr uint32_t SPARE_LINKS_KEPT = 64;

// Singly linked stack of unused records, threaded through their next field. s_spareCount must
// match its length, since ReturnSpare applies the limit by the count alone.
ModelDeferredLink* s_spareLinks;
uint32_t s_spareCount;

// A reused record still carries the values of its last link, so the caller has to set every field,
// as LinkModel does. A newly allocated one starts zeroed.
ModelDeferredLink* TakeSpare() {
    if (ModelDeferredLink* link = s_spareLinks) {
        s_spareLinks = link->next;
        --s_spareCount;
        return link;
    }
    return new ModelDeferredLink();
}

// The record must already be out of its parent's list, because next is overwritten here. The
// child's reference is not touched; callers release it themselves.
void ReturnSpare(ModelDeferredLink* link) {
    if (s_spareCount >= SPARE_LINKS_KEPT) {
        delete link;
        return;
    }
    link->next = s_spareLinks;
    s_spareLinks = link;
    ++s_spareCount;
}

Mat34 Identity() {
    Mat34 m;
    MathMat34Identity(&m);
    return m;
}

// Ends the buffer first, so a child without a name gives an empty string. The buffer needs room
// for at least one character.
void ChildName(const CModel* child, char* out, uint32_t chars) {
    out[0] = 0;
    if (const wchar* name = child->GetName())
        StrUtf16ToUtf8(out, name, chars);
}

Mat34 InverseRest(const CModel* model, int32_t bone) {
    return ModelBoneInverseRest(model, bone);
}

// The parent bone's world matrix, or the parent's placement before its
// pose exists.
Mat34 BoneWorld(const CModel* parent, int32_t bone) {
    Mat34 m;
    if (!parent->GetWorldBoneMatrix(bone, &m))
        m = parent->m_transform;
    return m;
}

// Walks the address of each next pointer, so the first record is unhooked in the same way as a
// later one. LinkModel keeps at most one deferred record per child, so the first match ends the
// search; a child that isn't in the list is left untouched.
void RemoveDeferred(CModel* parent, CModel* child) {
    for (ModelDeferredLink** at = &parent->m_linkc->deferredLinks; *at; at = &(*at)->next) {
        ModelDeferredLink* link = *at;
        if (link->child != child)
            continue;
        *at = link->next;
        ReturnSpare(link);
        child->m_flags &= ~MODEL_FLAG_DEFERRED_LINK;
        child->m_parent = nullptr;
        // Comes last because dropping the reference may destroy the child.
        child->Release();
        return;
    }
}

// Takes back from the child what its link gave it and drops the link's
// reference; the child becomes a tree of its own.
void DetachChild(const ModelLinkRecord& record) {
    CModel* child = record.child;
    child->SetLinkedAudioSwitch(false);
    child->m_flags &= ~MODEL_FLAG_LINKED;
    child->PropagateLinkSuppression(false);
    // Must precede the refresh below: the refresh climbs m_parent to find the root, and with the
    // parent cleared it stops at the child itself.
    child->m_parent = nullptr;
    ModelRefreshRootCompute(child);
    // A child without an effect component has nothing to clear, and none is created for it.
    if ((record.flags & MODEL_LINK_MATERIAL_OVERRIDES) && child->m_effectc)
        child->ClearOverride(0);
    if (record.flags & MODEL_LINK_EFFECT_CONSTANT) {
        const float zero[4] = {0, 0, 0, 0};
        child->SetEffectConstant(MODEL_TECHNIQUE_FILE, 0, zero, false);
    }
    child->Release();
}

// Detaches the child, then drops its record, and drops the group with its last record, so
// FindGroup doesn't return a group left empty by an unlink.
void RemoveRecord(CModel* parent, ModelLinkGroup* group, uint32_t index) {
    const ModelLinkRecord record = group->links[index];
    DetachChild(record);
    group->links.DeleteUnordered(index);
    if (!group->links.Count()) {
        group->links.Free();
        parent->m_linkc->groups.Unlink(group);
        delete group;
    }
    // Runs after the record is gone, so that HasChildren no longer counts this child and the root
    // can give up its draw callback when nothing else needs it.
    ModelRefreshRootCompute(parent);
}

ModelLinkGroup* FindGroup(ModelLinkComponent* links, int32_t bone) {
    for (ModelLinkGroup* group = links->groups.Head(); group; group = links->groups.Next(group))
        if (group->bone == bone)
            return group;
    return nullptr;
}

}  // namespace

// Needs a loaded skeleton and an index within it; neither is checked here. The matrix is copied
// out as bytes and then reduced from 4x4 to 3x4.
Mat34 ModelBoneInverseRest(const CModel* model, int32_t bone) {
    float inverse[4][4];
    memcpy(inverse, reinterpret_cast<const uint8_t*>(&model->m_skeleton->Bones[bone]) +
                        offsetof(Kit::KitBone, InverseWorld4x4),
           sizeof(inverse));
    Mat34 m;
    ModelGrannyMat44To34(inverse, &m);
    return m;
}

// The list threads its groups through their own link member, so it must be told that member's
// offset before the first insertion; LinkModel asserts this.
ModelLinkComponent::ModelLinkComponent() : groups(ListLinkOffset(&ModelLinkGroup::link)) {}

// Builds the child's placement by applying, in this order, the child bone's inverse rest, the link
// transform, the action offset and the parent bone. With the parent bone at (3, 0, 0) and a child
// bone resting at (0, 1, 0), the inverse rest contributes (0, -1, 0) and the child's origin lands
// at (3, -1, 0).
void ApplyLink(const Mat34& parentBone, ModelLinkRecord& record) {
    Mat34 parent = parentBone;
    const uint32_t part = record.flags & (MODEL_LINK_NO_ROTATION | MODEL_LINK_NO_SCALE);
    if (part) {
        Vec3 scale;
        MathMat34GetScale(parent, &scale);
        // Saved because the matrix rebuilt from a scale below replaces the whole parent matrix,
        // and the bone's position has to survive each combination of the flags.
        const Vec3 t = {parent.m[3], parent.m[7], parent.m[11]};
        if (part == MODEL_LINK_NO_SCALE) {
            MathMat34RemoveScale(&parent, &scale);
        } else {
            // With rotation alone dropped the bone's scale is kept; with both flags set the scale
            // is 1 on each axis, which leaves just the translation.
            MathMat34FromScale(&parent, part == MODEL_LINK_NO_ROTATION ? scale : Vec3{1, 1, 1});
            parent.m[3] = t.x;
            parent.m[7] = t.y;
            parent.m[11] = t.z;
        }
    }
    Mat34 placed;
    Mat34 step;
    MathMat34Multiply(&step, record.linkTransform, record.actionOffset);
    MathMat34Multiply(&placed, step, parent);
    CModel* child = record.child;
    // The lookup is repeated at each placement while the index is negative, so a bone missing
    // earlier is found once the child's skeleton has it. A zero token means the child is placed by
    // its origin.
    if (record.childBone < 0 && record.childBoneToken && child->m_skeleton)
        record.childBone = child->GetBoneIndex(record.childBoneToken);
    // The range test covers an index stored before the child's skeleton changed; without it the
    // inverse rest could be read beyond the bone array. When the test fails the child's origin
    // sits at the parent bone.
    if (record.childBone >= 0 && child->m_skeleton &&
        static_cast<uint32_t>(record.childBone) < child->m_skeleton->BoneCount) {
        Mat34 rest = InverseRest(child, record.childBone);
        if (record.flags & MODEL_LINK_SCALE_INVERSE_REST) {
            Vec3 scale;
            MathMat34GetScale(rest, &scale);
            const float s[3] = {scale.x, scale.y, scale.z};
            for (int i = 0; i < 3; ++i) {
                // A scale near zero is replaced by 1 to avoid dividing by it. For an inverse rest
                // of scale 2 with a translation of -2 along y, the axes come back to length 1 and
                // the translation becomes -1, the distance before scaling.
                const float d = s[i] > 1e-6f ? s[i] : 1.0f;
                for (int row = 0; row < 3; ++row)
                    rest.m[4 * row + i] /= d;
                rest.m[4 * i + 3] /= d;
            }
        }
        MathMat34Multiply(&step, rest, placed);
        placed = step;
    }
    child->PlaceAt(placed);
}

void ModelQueueChanged(CModel* model) {
    model->JoinUpdateList();
}

namespace {

// Multiplied by the model's scale when its file gives no usable sphere: a scale of 2 gives a
// radius of 1968.5.
constexpr float MODEL_SPHERE_RADIUS_PER_SCALE = 984.25f;

// The data pointer is the root that ChooseAnimationDriver registered with the callback.
void RunAnimateCallback(void* data) {
    static_cast<CModel*>(data)->AnimateCallback();
}

// Length of the first axis column. It stands for the whole scale, so a matrix scaled differently
// per axis is measured by its x axis.
float AxisLength(const Mat34& m) {
    return std::sqrt(m.m[0] * m.m[0] + m.m[4] * m.m[4] + m.m[8] * m.m[8]);
}

// The smallest sphere holding both.
void MergeSphere(Vec3* centre, float* radius, const Vec3& c, float r) {
    // Works along the line between the centres. A sphere at x = 0 with radius 2 and one at x = 10
    // with radius 4 give a merged radius of 0.5 * (10 + 2 + 4) = 8 and t = (8 - 2) / 10 = 0.6, so
    // the centre moves to x = 6 and the result spans -2 to 14.
    const Vec3 d = {c.x - centre->x, c.y - centre->y, c.z - centre->z};
    const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (distance + r <= *radius)
        return;
    // The other sphere encloses this one, or the centres coincide; the latter must not reach the
    // division by distance below.
    if (distance + *radius <= r || distance <= 0.0f) {
        *centre = c;
        *radius = r;
        return;
    }
    const float merged = 0.5f * (distance + *radius + r);
    const float t = (merged - *radius) / distance;
    *centre = {centre->x + d.x * t, centre->y + d.y * t, centre->z + d.z * t};
    *radius = merged;
}

// The model's own sphere: its geometry file's bounds sphere when it has
// one, else a sphere about its position sized by its scale.
void ModelSphere(const CModel* model, Vec3* centre, float* radius) {
    const Mat34& t = model->m_transform;
    const float scale = AxisLength(t);
    *centre = {t.m[3], t.m[7], t.m[11]};
    *radius = scale * MODEL_SPHERE_RADIUS_PER_SCALE;
    const CModelFile* file = model->GetGeometryFile();
    const ModelBoundingSphere* sphere = file && file->IsReady() && file->m_data ? file->m_data->boundingSphere : nullptr;
    if (!sphere)
        return;
    ModelBoundingSphere s;
    memcpy(&s, sphere, sizeof(s));
    // Written as a negated comparison so that a NaN radius is rejected along with zero and
    // negative ones; the fallback sphere then stays.
    if (!(s.radius > 0.0f))
        return;
    *centre = MathTransformPoint(t, {s.center[0], s.center[1], s.center[2]});
    *radius = s.radius * scale;
}

// Counts established links; a child still in the deferred list doesn't make its parent a tree to
// animate.
bool HasChildren(const CModel* model) {
    if (!model->m_linkc)
        return false;
    for (const ModelLinkGroup* g = model->m_linkc->groups.Head(); g; g = model->m_linkc->groups.Next(g))
        if (g->links.Count())
            return true;
    return false;
}

// The root of a link tree draws through one callback: it animates the
// tree before the root is drawn, within a box around the whole tree.
void ChooseAnimationDriver(CModel* root) {
    // Callers pass the root, found through LinkRoot. MODEL_FLAG_COMPUTE records that the root is
    // driven by the callback, so an existing driver is removed or kept, and a missing one is
    // installed only when there are children or an animation state. The box is recomputed on each
    // call that leaves a driver in place.
    IModelGraphics* graphics = ModelGraphics();
    const bool children = HasChildren(root);
    const bool animates = root->IsReady() && root->m_animState;
    if (root->m_flags & MODEL_FLAG_COMPUTE) {
        if (!animates && !children) {
            if (root->m_model)
                graphics->SetDrawCallback(root->m_model, nullptr, nullptr);
            root->m_flags &= ~MODEL_FLAG_COMPUTE;
            // A link still waiting for its child keeps the updates going.
            if (!(root->m_linkc && root->m_linkc->deferredLinks))
                root->m_animateLink.Unlink();
            return;
        }
    } else {
        if (!root->m_model)
            return;
        if (!children && !animates) {
            graphics->SetDrawCallback(root->m_model, nullptr, nullptr);
            return;
        }
        graphics->SetDrawCallback(root->m_model, RunAnimateCallback, root);
        root->m_flags |= MODEL_FLAG_COMPUTE;
        ModelAnimatedListAdd(root);
    }
    // The flag can be set while there is no graphics model, and the box needs one to be attached
    // to.
    if (!root->m_model)
        return;
    Vec3 centre;
    float radius;
    ModelSphere(root, &centre, &radius);
    for (const ModelLinkGroup* g = root->m_linkc ? root->m_linkc->groups.Head() : nullptr; g;
         g = root->m_linkc->groups.Next(g))
        for (const ModelLinkRecord& link : g->links) {
            CModel* child = link.child;
            // The root's callback animates its children.
            if (child->m_flags & MODEL_FLAG_COMPUTE) {
                // This child may have been a root with its own callback before it was linked.
                // Leaving that in place would have it animated by two drivers.
                if (child->m_model)
                    graphics->SetDrawCallback(child->m_model, nullptr, nullptr);
                child->m_flags &= ~MODEL_FLAG_COMPUTE;
                child->m_animateLink.Unlink();
            }
            Vec3 c;
            float r;
            ModelSphere(child, &c, &r);
            MergeSphere(&centre, &radius, c, r);
        }
    // The box is the cube around the merged sphere: a centre of 3 and a radius of 5 on an axis
    // give -2 to 8.
    graphics->SetDrawCallbackBox(root->m_model, {centre.x - radius, centre.y - radius, centre.z - radius},
                                 {centre.x + radius, centre.y + radius, centre.z + radius});
}

}  // namespace

namespace {

// Deferred children have m_parent set as well, so a model waiting to be linked already resolves to
// the root of its future tree.
CModel* LinkRoot(CModel* model) {
    CModel* root = model;
    while (root->m_parent)
        root = root->m_parent;
    return root;
}

}  // namespace

// Call this after m_parent and the link records have been changed: both the root and the choice of
// driver are worked out from them.
void ModelRefreshRootCompute(CModel* model) {
    CModel* root = LinkRoot(model);
    root->m_flags |= MODEL_FLAG_REANIMATE;
    root->JoinUpdateList();
    ChooseAnimationDriver(root);
}

// Renews the driver and its box without marking the root for reanimation or queueing it for an
// update.
void ModelChooseRootDriver(CModel* model) {
    ChooseAnimationDriver(LinkRoot(model));
}

uint32_t ModelDeferredLinkSpareCount() {
    return s_spareCount;
}

// The component stays when the last child leaves and goes in ModelLinkComponentDestroy, so a
// non-null m_linkc doesn't mean that there are children.
ModelLinkComponent* CModel::EnsureLinks() {
    if (!m_linkc)
        m_linkc = new ModelLinkComponent();
    return m_linkc;
}

// Links at once when both models are ready, otherwise stores the request for ResolveDeferredLinks,
// which calls back here. Either way the parent takes one reference on the child and sets its
// m_parent. A null linkTransform means identity.
void CModel::LinkModel(uint64_t parentBoneToken, CModel* child, uint64_t childBoneToken, uint32_t flags,
                       const Mat34* linkTransform) {
    ASSERTMSG(child, "childModelArg");
    EnsureLinks();
    ASSERTMSG(child != this, "childModel != this");
    // A child deferred on this model may be linked again: its record is updated.
    ASSERTMSG(!(child->m_flags & MODEL_FLAG_LINKED) &&
                  !((child->m_flags & MODEL_FLAG_DEFERRED_LINK) && child->m_parent != this),
              "!(childModel->m_flags & MODEL_FLAG_DEFERRED_LINK || childModel->m_flags & MODEL_FLAG_LINKED)");
    const bool now = m_skeleton && m_model && child->IsLoadFinalized() && child->m_model;
    if (!now) {
        // Its updates complete the link once the child is ready.
        if (!IsLinked())
            ModelAnimatedListAdd(this);
        // A repeated request updates the waiting record and takes no second reference. The
        // transform of the first call stays; SetLinkTransform is the way to change it while the
        // link waits.
        for (ModelDeferredLink* link = m_linkc->deferredLinks; link; link = link->next)
            if (link->child == child) {
                link->parentBoneToken = parentBoneToken;
                link->childBoneToken = childBoneToken;
                link->flags = flags;
                return;
            }
        ModelDeferredLink* link = TakeSpare();
        link->parentBoneToken = parentBoneToken;
        link->childBoneToken = childBoneToken;
        link->flags = flags;
        link->child = child;
        child->AddRef();
        link->linkTransform = linkTransform ? *linkTransform : Identity();
        link->next = m_linkc->deferredLinks;
        m_linkc->deferredLinks = link;
        child->m_flags |= MODEL_FLAG_DEFERRED_LINK;
        child->m_parent = this;
        // The child is hidden while its parent is hidden or still loading; the link made later
        // evaluates this again.
        child->PropagateLinkSuppression(!IsLoadFinalized() || (m_flags & MODEL_FLAG_FORCE_HIDDEN));
        return;
    }

    // Negative when the parent has no such bone. The action offsets are then skipped and the link
    // falls back to bone 0 below.
    int32_t bone = GetBoneIndex(parentBoneToken);
    Mat34 action = Identity();
    // Files are read in order and each match overwrites the action matrix, so the last matching
    // entry of the last matching file wins.
    for (CModelFile* file : m_geomFiles) {
        const ModelFileData* data = file ? file->m_data : nullptr;
        if (!data)
            continue;
        // File data: a count mismatch is logged and the file's offsets skipped.
        if (data->actionOffsetNames.count != data->actionOffsets.count) {
            ModelLog(this, LOG_ERROR, "Action offsets: %u names for %u offsets", data->actionOffsetNames.count,
                     data->actionOffsets.count);
            continue;
        }
        for (uint32_t i = 0; i < data->actionOffsetNames.count; ++i) {
            const int32_t at = GetBoneIndex(parentBoneToken);
            if (data->actionOffsetNames.data[i] != parentBoneToken || at < 0)
                continue;
            // Inverting the inverse rest gives the bone's rest matrix; its translation is replaced
            // by the file's offset and the inverse rest is applied after it. For a bone resting at
            // (3, 0, 0) and an offset of (0, 0, 2) the action translates by (-3, 0, 2); the bone's
            // world matrix adds the 3 back, and the child sits at (0, 0, 2) in the parent's rest
            // space.
            const Mat34 inverse = InverseRest(this, at);
            Mat34 w = inverse;
            MathMat34Inverse(&w);
            // Offsets are packed as three floats per name, so entry i starts at 3 * i, and the
            // count compared above is in triples.
            w.m[3] = data->actionOffsets.data[3 * i];
            w.m[7] = data->actionOffsets.data[3 * i + 1];
            w.m[11] = data->actionOffsets.data[3 * i + 2];
            MathMat34Multiply(&action, w, inverse);
        }
    }
    if (bone < 0) {
        char name[256];
        char token[16];
        ChildName(child, name, sizeof(name));
        TokenToString(parentBoneToken, token, sizeof(token));
        ModelLog(this, LOG_ERROR,
                 "Can't link child '%s' to parent bone '%s', there's no bone with that name. Linking to root "
                 "instead",
                 name, token);
        bone = 0;
    }
    ModelLinkGroup* group = FindGroup(m_linkc, bone);
    if (!group) {
        group = new ModelLinkGroup();
        ASSERTMSG(m_linkc->groups.LinkOffset() != LINK_OFFSET_UNINIT,
                  "m_linkOffset != static_cast<int>(LINK_OFFSET_UNINIT)");
        group->links.SetGrowStep(2);
        group->bone = bone;
        m_linkc->groups.InsertTail(group);
    }
    ModelLinkRecord record;
    record.child = child;
    record.childBone = childBoneToken ? child->GetBoneIndex(childBoneToken) : -1;
    record.childBoneToken = childBoneToken;
    record.actionOffset = action;
    record.linkTransform = linkTransform ? *linkTransform : Identity();
    record.flags = flags;
    group->links.Add(record);
    child->AddRef();
    child->m_flags |= MODEL_FLAG_LINKED;
    child->m_parent = this;
    // Needs the record and m_parent in place: the root now finds the child, installs its own
    // callback and box, and strips a direct child of its separate driver.
    ModelRefreshRootCompute(this);
    child->SetLinkedAudioSwitch((m_flags & MODEL_FLAG_AUDIO_ON) != 0);
    if (m_scene)
        child->SetSharedRenderObject(m_scene);
    // Places the child immediately, so it doesn't stay at its old position until the parent is
    // next posed.
    ApplyLink(BoneWorld(this, bone), record);
    child->PropagateLinkSuppression(!IsLoadFinalized() || (m_flags & MODEL_FLAG_FORCE_HIDDEN));
    if (m_effectc) {
        if (flags & MODEL_LINK_MATERIAL_OVERRIDES)
            m_effectc->ApplyOverrides(child);
        if (flags & MODEL_LINK_EFFECT_CONSTANT)
            m_effectc->ApplyEffectConstant(child);
    }
    if (flags & MODEL_LINK_RENDER_DATA)
        child->SetRenderData(m_renderData);
}

// Does nothing until this model has a skeleton and a graphics model. Together with the test on
// each child, that meets LinkModel's conditions for linking at once, so a record taken out here
// isn't queued again.
void CModel::ResolveDeferredLinks() {
    if (!m_linkc || !m_skeleton || !m_model)
        return;
    for (ModelDeferredLink** at = &m_linkc->deferredLinks; *at;) {
        ModelDeferredLink* link = *at;
        CModel* child = link->child;
        if (!child->IsLoadFinalized() || !child->m_model) {
            // Steps past a child that isn't ready. In the other case the record is unhooked, and
            // the same position already holds its successor.
            at = &link->next;
            continue;
        }
        *at = link->next;
        // The immediate path of LinkModel sets the linked flag but leaves the deferred one alone,
        // so the waiting state has to be cleared here.
        child->m_flags &= ~MODEL_FLAG_DEFERRED_LINK;
        child->m_parent = nullptr;
        const Mat34 transform = link->linkTransform;
        LinkModel(link->parentBoneToken, child, link->childBoneToken, link->flags, &transform);
        // Drops the deferred record's reference after LinkModel has taken its own, so the count
        // doesn't reach zero in between.
        child->Release();
        ReturnSpare(link);
    }
}

void CModel::FreeDeferredLinks() {
    if (!m_linkc)
        return;
    while (ModelDeferredLink* link = m_linkc->deferredLinks) {
        // The record leaves the list before its child is released, so code run by that release
        // doesn't meet it there.
        m_linkc->deferredLinks = link->next;
        link->child->m_parent = nullptr;
        link->child->m_flags &= ~MODEL_FLAG_DEFERRED_LINK;
        link->child->Release();
        ReturnSpare(link);
    }
}

// The linked flag doesn't tell which parent holds the child, so the groups are searched. If this
// model holds neither a link nor a deferred record for the child, nothing changes.
void CModel::UnlinkModel(CModel* child) {
    if (!m_linkc) {
        ModelLog(this, LOG_ERROR, "UnlinkModel called on CModel without LinkComponent");
        return;
    }
    if (child->m_flags & MODEL_FLAG_LINKED)
        for (ModelLinkGroup* group = m_linkc->groups.Head(); group; group = m_linkc->groups.Next(group))
            for (uint32_t i = 0; i < group->links.Count(); ++i)
                if (group->links[i].child == child) {
                    RemoveRecord(this, group, i);
                    return;
                }
    RemoveDeferred(this, child);
}

// The token is a shortcut to the right group, not a condition. A child linked to one bone and
// unlinked with another bone's token is still found by the search over all groups at the end.
void CModel::UnlinkModel(uint64_t parentBoneToken, CModel* child) {
    if (!m_linkc) {
        ModelLog(this, LOG_ERROR, "UnlinkModel called on CModel without LinkComponent");
        return;
    }
    if (child->m_flags & MODEL_FLAG_DEFERRED_LINK) {
        RemoveDeferred(this, child);
        return;
    }
    const int32_t bone = GetBoneIndex(parentBoneToken);
    if (bone < 0) {
        char name[256];
        char token[16];
        ChildName(child, name, sizeof(name));
        TokenToString(parentBoneToken, token, sizeof(token));
        ModelLog(this, LOG_ERROR, "Can't unlink child '%s' from parent bone '%s', there's no bone with that name.",
                 name, token);
        // LinkModel puts a child with an unknown bone on bone 0, so it is looked for in all groups
        // instead.
        UnlinkModel(child);
        return;
    }
    if (ModelLinkGroup* group = FindGroup(m_linkc, bone))
        for (uint32_t i = 0; i < group->links.Count(); ++i)
            if (group->links[i].child == child) {
                RemoveRecord(this, group, i);
                return;
            }
    UnlinkModel(child);
}

// A linked child is moved right away; for a deferred one the transform is stored and takes effect
// when the link is resolved.
void CModel::SetLinkTransform(const Mat34& linkTransform) {
    ASSERTMSG(m_parent, "m_parent");
    if (!m_parent)
        return;
    ModelLinkComponent* links = m_parent->m_linkc;
    ASSERTMSG(links, "m_parent->m_linkc");
    if (!links)
        return;
    if (m_flags & MODEL_FLAG_LINKED) {
        for (ModelLinkGroup* group = links->groups.Head(); group; group = links->groups.Next(group))
            for (ModelLinkRecord& record : group->links)
                if (record.child == this) {
                    record.linkTransform = linkTransform;
                    ApplyLink(BoneWorld(m_parent, group->bone), record);
                    return;
                }
        ASSERTMSG(false, "CModel::SetLinkTransform cannot find linked 'this' model in parent model link records");
    } else if (m_flags & MODEL_FLAG_DEFERRED_LINK) {
        for (ModelDeferredLink* link = links->deferredLinks; link; link = link->next)
            if (link->child == this) {
                link->linkTransform = linkTransform;
                return;
            }
        ASSERTMSG(false, "deferredLinkPtr");
    }
}

// Stops where the flag already has the value, so a subtree isn't visited again without a change.
void CModel::PropagateLinkSuppression(bool value) {
    if (((m_flags & MODEL_FLAG_FORCE_HIDDEN) != 0) == value)
        return;
    if (value)
        m_flags |= MODEL_FLAG_FORCE_HIDDEN;
    else
        m_flags &= ~MODEL_FLAG_FORCE_HIDDEN;
    ModelQueueChanged(this);
    // A model still loading doesn't pass the value on, since LinkModel hides its children for as
    // long as that load lasts. Deferred children aren't visited either; they take the state when
    // their link is made.
    if (!m_linkc || !IsLoadFinalized())
        return;
    for (ModelLinkGroup* group = m_linkc->groups.Head(); group; group = m_linkc->groups.Next(group))
        for (const ModelLinkRecord& record : group->links)
            record.child->PropagateLinkSuppression(value);
}

void CModel::UpdateLinkedChildren() {
    if (!m_linkc || !(m_flags & MODEL_FLAG_POSES_READY))
        return;
    for (ModelLinkGroup* group = m_linkc->groups.Head(); group; group = m_linkc->groups.Next(group)) {
        // Read once per group, as all its children hang from the same bone.
        const Mat34 bone = BoneWorld(this, group->bone);
        for (ModelLinkRecord& record : group->links)
            ApplyLink(bone, record);
    }
}

// An index of -1 makes ApplyLink look the child bone up by its token at the next placement.
void CModel::ResetLinkRecords() {
    if (!m_linkc)
        return;
    for (ModelLinkGroup* group = m_linkc->groups.Head(); group; group = m_linkc->groups.Next(group))
        for (ModelLinkRecord& record : group->links)
            record.childBone = -1;
}

namespace {

// Snapshot of a link. Flags and bone visibility are copied, because the record may be gone by the
// time the child is run.
struct LinkedChild {
    CModel* child;
    uint32_t flags;
    bool shown;
};

// The children of every bone, last to first, each with a reference: what
// they run may unlink them from this model.
void TakeLinkedChildren(const CModel* model, TFArray<LinkedChild>* out) {
    if (!model->m_linkc)
        return;
    for (ModelLinkGroup* group = model->m_linkc->groups.Head(); group; group = model->m_linkc->groups.Next(group)) {
        const bool shown = model->IsBoneShown(group->bone);
        // Tests before decrementing, so three links are visited as 2, 1, 0 and an empty group not
        // at all.
        for (uint32_t i = group->links.Count(); i-- > 0;) {
            group->links[i].child->AddRef();
            out->Add({group->links[i].child, group->links[i].flags, shown});
        }
    }
}

}  // namespace

// Runs over the snapshot, because an update may change the link records. Each child's reference
// from TakeLinkedChildren is released once it has been updated.
void CModel::UpdateLinkedModels(float dt, float scaled) {
    TFArray<LinkedChild> children;
    TakeLinkedChildren(this, &children);
    for (const LinkedChild& linked : children) {
        linked.child->UpdateAnimation((linked.flags & MODEL_LINK_UNSCALED_TIME) ? dt : scaled);
        linked.child->Release();
    }
}

void CModel::AnimateLinkedModels() {
    TFArray<LinkedChild> children;
    TakeLinkedChildren(this, &children);
    for (const LinkedChild& linked : children) {
        CModel* child = linked.child;
        // The child's own hidden bit is set aside while the visibility of its bone takes its place
        // for this pass. Afterwards just that bit is restored, so other flags changed by Animate
        // are kept.
        const uint64_t hidden = child->m_flags & MODEL_FLAG_HIDDEN;
        if (linked.shown)
            child->m_flags &= ~MODEL_FLAG_HIDDEN;
        else
            child->m_flags |= MODEL_FLAG_HIDDEN;
        child->Animate();
        child->m_flags = (child->m_flags & ~MODEL_FLAG_HIDDEN) | hidden;
        child->Release();
    }
}

bool CModel::AnyLinkedModelAnimating() const {
    if (!m_linkc)
        return false;
    // A waiting link counts as animating, so that the parent goes on being updated until the link
    // can be resolved.
    if (m_linkc->deferredLinks)
        return true;
    for (const ModelLinkGroup* group = m_linkc->groups.Head(); group; group = m_linkc->groups.Next(group))
        for (const ModelLinkRecord& record : group->links)
            if (record.child->IsAnimating())
                return true;
    return false;
}

// Passes down through children linked with the render data flag; a child without it also shields
// its own subtree.
void CModel::SetRenderData(uint32_t value) {
    m_renderData = value;
    if (!m_linkc)
        return;
    for (ModelLinkGroup* group = m_linkc->groups.Head(); group; group = m_linkc->groups.Next(group))
        for (const ModelLinkRecord& record : group->links)
            if (record.flags & MODEL_LINK_RENDER_DATA)
                record.child->SetRenderData(value);
}

}  // namespace NModel

using namespace NModel;

void ModelLinkComponentDestroy(CModel* model) {
    if (model->m_parent) {
        // A child going away while linked: its parent held a reference, so
        // this only happens when the parent itself is being torn down.
        model->m_parent = nullptr;
    }
    ModelLinkComponent* links = model->m_linkc;
    if (!links)
        return;
    model->FreeDeferredLinks();
    // The children go from the last link to the first, each record leaving
    // its group before its child is told.
    while (ModelLinkGroup* group = links->groups.Tail()) {
        // Tail and count are read anew on each pass, because detaching a child can destroy it, and
        // its observers may unlink siblings from this parent, which can delete whole groups.
        const uint32_t count = group->links.Count();
        if (!count) {
            links->groups.Unlink(group);
            delete group;
            continue;
        }
        // A copy, since the slot is given up before the child is detached.
        const ModelLinkRecord record = group->links[count - 1];
        group->links.SetCount(count - 1);
        DetachChild(record);
    }
    // The component stays attached to the model until here, so an UnlinkModel call made while
    // children are being detached still finds it.
    delete links;
    model->m_linkc = nullptr;
}
