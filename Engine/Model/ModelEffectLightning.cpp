/*
 * Builds a model's lightning from its file records, then animates, resets and releases it. For
 * each record the index and link checks all come before the graphics system is created; the system
 * is then registered with the model's effect component and drawn as a new submodel. The
 * component's record is found again by the system pointer, and each update reads it to learn which
 * model's bone places a node. Building releases the earlier lightning first, so a rebuild replaces
 * it.
 */
#include "Engine/Model/ModelEffectLightning.h"

#include "Core/Basics/Math.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Effects/GrLightning.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelEffectComp.h"

#include <algorithm>
#include <utility>

namespace NModel {

namespace {

// The highest bolt count accepted for one system: 65535 passes, 65536 is refused.
constexpr uint32_t MAX_LIGHTNING_BOLTS = 0xFFFF;
// The one node flag read here, to feed SetRoot. Flags of 0x3 make a root, 0x1 does not; the whole
// word still goes to SetFlags.
constexpr uint32_t NODE_FLAG_ROOT = 0x2;

// The effect component's record of the system.
ModelEffectLightning* FindRecord(CModel* model, const IGrLightningSystem* system) {
    // The result points into the component's array and holds only until a record is added or
    // removed, so callers look it up afresh instead of storing it.
    if (model->m_effectc)
        for (ModelEffectLightning& record : model->m_effectc->m_lightning)
            if (record.object == system)
                return &record;
    return nullptr;
}

// Gives the index of the token's point and adds one when there is none: nodes on hand, root, hand
// get 0, 1, 0. A new point has no target and both bone numbers set to the node's own bone, so the
// node stays there until something connects the point.
uint32_t PointFor(ModelEffectLightning* record, uint64_t token, int32_t bone) {
    for (uint32_t i = 0; i < record->points.Count(); ++i)
        if (record->points[i].token == token)
            return i;
    return record->points.Add({token, nullptr, bone, bone});
}

void ReleaseEntry(CModel* model, ModelLightningEntry& entry) {
    if (model->m_effectc) {
        TFArray<ModelEffectLightning>& records = model->m_effectc->m_lightning;
        // Runs downwards so that a removal cannot disturb the indices still to be visited; the
        // test before the decrement also ends the unsigned count at zero.
        for (uint32_t i = records.Count(); i-- > 0;)
            if (records[i].object == entry.system)
                records.RemoveAt(i);
    }
    // Bolts and nodes get no release of their own; their pointers are dropped before the system
    // goes.
    entry.bolts.clear();
    // Null when CreateSystem refused the record, because its checks run before the system is made.
    if (entry.system)
        entry.system->Release();
    entry.system = nullptr;
}

// A pair of floats of a packed record, aligned.
struct Range {
    // Meant as a temporary inside a call: the array lives until the full expression ends, so the
    // pointer is good during the setter call only.
    Range(float a, float b) : v{a, b} {}
    float v[2];
};

void SetupBolt(IGrLightningBolt* bolt, const ModelLightningBolt& b) {
    bolt->SetFlags(b.flags);
    bolt->SetFps(b.fps);
    const float group[2] = {static_cast<float>(b.groupMin), static_cast<float>(b.groupMax)};
    bolt->SetGroupRange(group);
    bolt->SetProbability(b.probability);
    bolt->SetLifetime(Range(b.lifetime[0], b.lifetime[1]).v);
    bolt->SetNoise(b.noise);
    bolt->SetNumSegments(b.numSegments);
    bolt->SetOpacity(Range(b.opacity[0], b.opacity[1]).v);
    bolt->SetOpacityPreset(b.opacityPreset);
    // The floor keeps the division finite: a frequency of 4 gives a period of 0.25, and zero or a
    // negative one gives 1000.
    bolt->SetPeriod(1.0f / std::max(b.frequency, 0.001f));
    bolt->SetTexOffset(b.texOffset);
    bolt->SetTexScale(b.texScale);
    bolt->SetTexRange(Range(b.texRange[0], b.texRange[1]).v);
    bolt->SetTexSpeed(b.texSpeed);
    bolt->SetThicknessRange(Range(b.thicknessRange[0], b.thicknessRange[1]).v);
    bolt->SetThicknessPreset(b.thicknessPreset);
    bolt->SetType(b.type);
    bolt->SetVariance(b.variance);
    bolt->SetVariancePreset(b.variancePreset);
    // Copied into plain arrays, as a pointer straight into the packed record could be misaligned.
    const uint32_t begin[3] = {b.colorBegin[0], b.colorBegin[1], b.colorBegin[2]};
    const uint32_t end[3] = {b.colorEnd[0], b.colorEnd[1], b.colorEnd[2]};
    bolt->SetColors(begin, end);
    bolt->SetColorFalloff(Range(b.colorFalloff[0], b.colorFalloff[1]).v);
    bolt->SetColorPeriod(b.colorPeriod);
    if (b.flipbook) {
        const ModelParticleFlipbook f = ModelLoadRecord(b.flipbook);
        // Whether the frames are random comes from the bolt's flags, not from the flipbook record.
        bolt->SetFlipbook((b.flags & GR_BOLT_FLIPBOOK_RANDOM) != 0, f.columns, f.start, f.count, f.fps);
    }
}

// The bolt's links between its nodes, as positions in its node list; false
// (logged) when a child is not one of the bolt's nodes or the links do not
// form trees (a node with two parents, or a loop).
bool LinkNodes(CModel* model, uint32_t boltIndex, const ModelLightningData* lightning,
               const std::vector<uint16_t>& nodes, std::vector<std::pair<size_t, size_t>>* links) {
    // Holds each node's parent as a position in the bolt's list, -1 for none. With nodes {4, 7, 9}
    // where 4 lists 7 and 9, it ends as {-1, 0, 0} and the links are (0, 1) and (0, 2).
    std::vector<int64_t> parent(nodes.size(), -1);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const ModelLightningNode node = ModelLoadRecord(lightning->nodes.data + nodes[i]);
        for (uint16_t c : ModelCopyRecords(node.childrenIndices)) {
            // Children are named by their index in the file, which has to be turned into a
            // position in this bolt's list.
            const auto it = std::find(nodes.begin(), nodes.end(), c);
            if (it == nodes.end()) {
                ModelLog(model, LOG_ERROR, "Bolt %u links node %u that it does not hold", boltIndex, c);
                return false;
            }
            const size_t child = static_cast<size_t>(it - nodes.begin());
            // A parent that lists the same child twice is accepted, and the link is made once.
            if (parent[child] == static_cast<int64_t>(i))
                continue;
            // Walks from the parent up through its ancestors, looking for the child. If 0 already
            // holds 1 and 1 now lists 0, the walk from 1 reaches 0 and finds the loop. It always
            // ends, because the links accepted so far contain no loop.
            bool loop = child == i;
            for (int64_t p = parent[i]; p >= 0 && !loop; p = parent[static_cast<size_t>(p)])
                loop = static_cast<size_t>(p) == child;
            if (parent[child] >= 0 || loop) {
                ModelLog(model, LOG_ERROR, "Bolt %u has nodes that do not form trees", boltIndex);
                return false;
            }
            parent[child] = static_cast<int64_t>(i);
            links->push_back({i, child});
        }
    }
    return true;
}

// Goes over the bolts twice: first to check indices and collect node lists and links, then to
// create the objects. False comes only from the first round, when entry->system is still null;
// nodes skipped in the second round do not make it fail.
bool CreateSystem(CModel* model, const ModelLightningData* lightning, uint32_t index,
                  const ModelLightningSystem& record, ModelLightningEntry* entry) {
    if (!GrLightningFvfIsValid(record.fvf)) {
        ModelLog(model, LOG_ERROR, "Lightning %u has vertex format 0x%x", index, record.fvf);
        return false;
    }
    const std::vector<uint16_t> bolts = ModelCopyRecords(record.boltIndices);
    if (bolts.size() > MAX_LIGHTNING_BOLTS) {
        ModelLog(model, LOG_ERROR, "Lightning %u has %u bolts", index, static_cast<uint32_t>(bolts.size()));
        return false;
    }
    std::vector<std::vector<uint16_t>> nodes;
    std::vector<std::vector<std::pair<size_t, size_t>>> links(bolts.size());
    for (size_t b = 0; b < bolts.size(); ++b) {
        if (bolts[b] >= lightning->bolts.count) {
            ModelLog(model, LOG_ERROR, "Lightning %u uses bolt %u of %u", index, bolts[b], lightning->bolts.count);
            return false;
        }
        const ModelLightningBolt bolt = ModelLoadRecord(lightning->bolts.data + bolts[b]);
        nodes.push_back(ModelCopyRecords(bolt.nodeIndices));
        // LinkNodes loads node records by these indices, so they must be within the file's array
        // before it is called.
        for (uint16_t n : nodes.back())
            if (n >= lightning->nodes.count) {
                ModelLog(model, LOG_ERROR, "Bolt %u uses node %u of %u", bolts[b], n, lightning->nodes.count);
                return false;
            }
        if (!LinkNodes(model, bolts[b], lightning, nodes.back(), &links[b]))
            return false;
    }
    entry->system = GrLightningSystemCreate(static_cast<uint32_t>(bolts.size()), record.fvf,
                                            static_cast<uint32_t>(model->m_fileTag));
    entry->system->SetFlags(record.flags);
    entry->token = record.bone;
    // Has to come before the node loop: PointFor uses the record that FindRecord returns without a
    // null check.
    model->EnsureEffectComponent()->AddLightning(record.bone, entry->system);
    for (size_t b = 0; b < bolts.size(); ++b) {
        // Hides the system's record of the same name: from here to the end of the loop body, bone,
        // colours and fps are the bolt's.
        const ModelLightningBolt record = ModelLoadRecord(lightning->bolts.data + bolts[b]);
        // A zero token and a bone the model lacks both give a negative index, and the update then
        // treats the bolt as having no bone.
        ModelLightningBoltEntry bolt = {record.bone ? model->GetBoneIndex(record.bone) : -1,
                                        record.bone,
                                        entry->system->CreateBolt(),
                                        {},
                                        {record.colorBegin[0], record.colorBegin[1], record.colorBegin[2]},
                                        {record.colorEnd[0], record.colorEnd[1], record.colorEnd[2]},
                                        record.fps};
        SetupBolt(bolt.bolt, record);
        // Keeps the positions of the file's node list, with null for a skipped node, so that the
        // links still match.
        std::vector<IGrLightningNode*> created(nodes[b].size(), nullptr);
        for (size_t i = 0; i < nodes[b].size(); ++i) {
            const ModelLightningNode n = ModelLoadRecord(lightning->nodes.data + nodes[b][i]);
            const int32_t bone = model->GetBoneIndex(n.bone);
            if (bone < 0) {
                ModelLog(model, LOG_ERROR, "Lightning node using invalid bone");
                continue;
            }
            IGrLightningNode* node = bolt.bolt->CreateNode();
            node->SetShape(n.shape);
            node->SetRadius(Range(n.radius[0], n.radius[1]).v);
            node->SetProbability(n.probability);
            node->SetRoot((n.flags & NODE_FLAG_ROOT) != 0);
            node->SetUpdatePos(n.updatePos);
            node->SetFlags(n.flags);
            created[i] = node;
            // Looked up again: the bolt entries' records may have moved.
            ModelEffectLightning* points = FindRecord(model, entry->system);
            // Stores the point's index because the points can move in memory as more are added.
            // Nodes with the same bone token share one point.
            bolt.nodes.push_back({bone, PointFor(points, n.bone, bone), node});
        }
        // Linked only after all nodes exist, as a child may come before its parent in the list. A
        // link with a skipped node at either end is dropped, which leaves that child without a
        // parent.
        for (const auto& [parent, child] : links[b])
            if (created[parent] && created[child])
                created[parent]->AddChild(created[child]);
        entry->bolts.push_back(std::move(bolt));
    }
    entry->system->RecalcBoltCapacity();
    return true;
}

}  // namespace

uint32_t ModelLightningBuild(CModel* model, const ModelFileData* data, uint32_t materialCount,
                             const ModelMaterialData* const* materials, const ModelEffectBuildOut& out) {
    ModelLightningRelease(model);
    if (!data || !data->lightningData || !data->lightningData->systems.count)
        return 0;
    auto* component = new ModelLightningComponent;
    const ModelLightningData* lightning = data->lightningData;
    for (uint32_t i = 0; i < lightning->systems.count; ++i) {
        const ModelLightningSystem record = ModelLoadRecord(lightning->systems.data + i);
        const ModelMaterialData* material = ModelEffectMaterialAt(record.materialIndex, materialCount, materials);
        if (!material)
            continue;
        ModelLightningEntry entry = {0, nullptr, 0, {}};
        if (!CreateSystem(model, lightning, i, record, &entry)) {
            ReleaseEntry(model, entry);
            continue;
        }
        // The count before the append is the index the new submodel gets: with one submodel
        // already there, the system becomes number 1.
        entry.submodel = model->m_submodelData.Count();
        const int32_t bone = record.bone ? model->GetBoneIndex(record.bone) : -1;
        ModelEffectAddSubmodel(model, material, entry.system->GetDynaset(), bone, out);
        component->systems.push_back(std::move(entry));
    }
    // An empty component is not kept, so a model whose m_lightningc is set has at least one
    // system.
    if (component->systems.empty()) {
        delete component;
        return 0;
    }
    model->m_lightningc = component;
    return static_cast<uint32_t>(component->systems.size());
}

void ModelLightningRelease(CModel* model) {
    ModelLightningComponent* component = model->m_lightningc;
    if (!component)
        return;
    // Cleared before the entries go, so the model never points at a half-released component. The
    // submodels added by the build are not touched here.
    model->m_lightningc = nullptr;
    for (ModelLightningEntry& entry : component->systems)
        ReleaseEntry(model, entry);
    delete component;
}

void ModelLightningUpdate(CModel* model, float t) {
    ModelLightningComponent* component = model->m_lightningc;
    if (!component)
        return;
    const bool off = (model->m_flags & (MODEL_FLAG_HIDDEN | MODEL_FLAG_EFFECTS_STOPPING)) != 0;
    for (ModelLightningEntry& entry : component->systems) {
        // May be null; the nodes then use their own bones on this model.
        const ModelEffectLightning* record = FindRecord(model, entry.system);
        for (ModelLightningBoltEntry& bolt : entry.bolts) {
            bolt.bolt->SetEnabled(!off && (bolt.bone < 0 || model->IsBoneShown(bolt.bone)));
            for (const ModelLightningNodeEntry& n : bolt.nodes) {
                // Visibility follows the node's bone on this model even when another model's bone
                // gives the position.
                const bool shown = !off && model->IsBoneShown(n.bone);
                const ModelEffectLightningPoint* point =
                    record && n.point < record->points.Count() ? &record->points[n.point] : nullptr;
                const CModel* source = point && point->target ? point->target : model;
                // Until the point is connected its targetBone equals the node's own bone, so this
                // serves both cases.
                const int32_t bone = point ? point->targetBone : n.bone;
                Mat34 transform;
                // The comparison is strict, so a step of exactly one microsecond moves nothing.
                // The bone range is tested before the matrix is asked for, and if any condition
                // fails the node keeps its last transform.
                if (shown && t > 0.000001f && source->m_skeleton && bone >= 0 &&
                    static_cast<uint32_t>(bone) < source->m_skeleton->BoneCount &&
                    source->GetWorldBoneMatrix(bone, &transform) && MathMat34IsValid(transform))
                    n.node->SetTransform(transform);
                n.node->SetEnabled(shown);
            }
        }
        // Also steps while the model is hidden or stopping: switching off affects the bolts and
        // nodes, not the passing of time.
        entry.system->Advance(t);
    }
}

float ModelLightningTimeLeft(const CModel* model) {
    float left = 0.0f;
    if (model->m_lightningc)
        for (const ModelLightningEntry& entry : model->m_lightningc->systems)
            left = std::max(left, entry.system->GetMaxRemainingLife());
    return left;
}

void ModelLightningResetDefaults(CModel* model) {
    if (!model->m_lightningc)
        return;
    for (const ModelLightningEntry& system : model->m_lightningc->systems)
        for (const ModelLightningBoltEntry& bolt : system.bolts)
            if (bolt.bolt) {
                // Uses the values copied when the bolt was created, so the file's records are not
                // needed again.
                bolt.bolt->SetColors(bolt.colorBegin, bolt.colorEnd);
                bolt.bolt->SetFps(bolt.fps);
            }
}

}  // namespace NModel
