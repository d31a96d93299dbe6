// Play requests and the animation state of a model: tokens resolve through
// the model's bank chain and the fallback table; requests made before the
// skeleton or the bank's file is ready become deferred controls.

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelAnimCompound.h"
#include "Engine/Model/ModelAnimProps.h"
#include "Engine/Model/ModelAnimSample.h"
#include "Engine/Model/ModelAnimSubControl.h"
#include "Engine/Model/ModelConstraint.h"
#include "Engine/Model/ModelDebug.h"
#include "Engine/Model/ModelEffectClouds.h"
#include "Engine/Model/ModelEffectLightning.h"
#include "Engine/Model/ModelEffectStreaks.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelAnimate.h"
#include "Engine/Model/ModelFileManager.h"
#include "Engine/Model/ModelGranny.h"
#include "Engine/Model/ModelIk.h"
#include "Engine/Model/ModelMirror.h"
#include "Services/Token/Token.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace NModel {

namespace {

// Shared by all models: once a bad root transform has been logged, later ones are still replaced
// by the identity but stay out of the log until ModelResetPlayReport clears this.
bool s_rootTransformReported;
// Goes up with each bank added without a path, so that banks made from data open under different
// names: "unnamed (0)", then "unnamed (1)".
uint32_t s_unnamedBankCount;
constexpr uint32_t BANK_MEM_CATEGORY = 97;

// The clouds, lightning systems and streaks of the model as sample groups:
// each emitter's and anchor's bone (bolts have none).
struct CModelEffectPlan {
    // One inner list per cloud, followed by one per streak. The sample groups point into these
    // lists, so this object has to live as long as the plan that Fill completes.
    std::vector<std::vector<uint32_t>> bones;
    std::vector<CAnimSampleGroup> clouds, lightnings, streaks;

    // Meant for one call on a fresh object, since the groups are appended. An emitter or anchor
    // with a negative bone is put on bone 0, and a component the model lacks gives a count of
    // zero.
    void Fill(const CModel* model, CAnimSamplePlan* plan) {
        auto bone = [](int32_t b) { return b < 0 ? 0u : static_cast<uint32_t>(b); };
        size_t lists = 0;
        if (model->m_cloudc)
            lists += model->m_cloudc->clouds.size();
        if (model->m_streakc)
            lists += model->m_streakc->streaks.size();
        // Room for every cloud and streak is made up front, so adding a list never relocates the
        // ones before it.
        bones.reserve(lists);
        if (model->m_cloudc)
            for (const ModelCloudEntry& cloud : model->m_cloudc->clouds) {
                std::vector<uint32_t>& list = bones.emplace_back();
                for (const ModelCloudEmitter& emitter : cloud.emitters)
                    list.push_back(bone(emitter.bone));
                // The pointer is taken only once the list is complete, because a further push_back
                // could move its storage.
                clouds.push_back({static_cast<uint32_t>(list.size()), list.data()});
            }
        if (model->m_streakc)
            for (const ModelStreakEntry& streak : model->m_streakc->streaks) {
                std::vector<uint32_t>& list = bones.emplace_back();
                for (const ModelStreakAnchorEntry& anchor : streak.anchors)
                    list.push_back(bone(anchor.bone));
                streaks.push_back({static_cast<uint32_t>(list.size()), list.data()});
            }
        if (model->m_lightningc)
            for (const ModelLightningEntry& system : model->m_lightningc->systems)
                lightnings.push_back({static_cast<uint32_t>(system.bolts.size()), nullptr});
        // The plan borrows these arrays rather than copying them here, so they are handed over
        // after the last group has been added.
        plan->cloudCount = static_cast<uint32_t>(clouds.size());
        plan->clouds = clouds.data();
        plan->lightningCount = static_cast<uint32_t>(lightnings.size());
        plan->lightnings = lightnings.data();
        plan->streakCount = static_cast<uint32_t>(streaks.size());
        plan->streaks = streaks.data();
    }
};

// Three outcomes: a match with its bank and length, a pending result without a bank, or an empty
// one when every bank has answered and none holds a candidate. With request A, fallback B and
// banks 1 and 2 the order is A in 1, A in 2, B in 1, B in 2, so the requested token in the last
// bank still beats a fallback in the first.
ModelAnimBankMatch Resolve(ModelAnimBankDirectory* banks, uint64_t requested) {
    uint64_t candidates[1 + MODEL_MAX_ANIM_FALLBACKS];
    candidates[0] = requested;
    const uint32_t count = 1 + ModelAnimGetFallbacks(requested, candidates + 1, MODEL_MAX_ANIM_FALLBACKS);
    // The first candidate a bank holds, candidates in order and for each the
    // banks in chain order; a bank that does not know its tokens yet stops
    // the search, since it may hold the candidate that wins.
    for (uint32_t c = 0; c < count; ++c)
        for (ModelAnimBankDirectory* bank = banks; bank; bank = bank->m_next) {
            if (!bank->RefreshTable()) {
                ModelAnimBankMatch waiting;
                waiting.pending = true;
                return waiting;
            }
            float length = 0.0f;
            // The token returned is the one that was found, which may be a fallback; callers keep
            // the requested token apart for names and log lines.
            if (bank->Find(candidates[c], &length))
                return {candidates[c], bank, length, false};
        }
    return {};
}

// A control with a root transform: its pose sampled alone (eases off, so
// that the weight applies once), the root bone's transform followed by the
// root transform, every bone added with the control's weight.
// The control's pose sampled alone, its eases off for the sampling (the
// caller frees it).
Kit::KitLocalPose* SampleAlone(Kit::KitControl* kit, const Kit::KitSkeleton& skeleton) {
    const uint32_t boneCount = skeleton.BoneCount;
    // The control goes on being used by the layer's normal blend, so its ease settings are
    // remembered here and put back after the sampling.
    const bool easeIn = Kit::KitGetControlEaseIn(kit), easeOut = Kit::KitGetControlEaseOut(kit);
    Kit::KitSetControlEaseIn(kit, false);
    Kit::KitSetControlEaseOut(kit, false);
    Kit::KitLocalPose* alone = Kit::KitNewLocalPose(boneCount);
    Kit::KitPoseAccumulator* single = Kit::KitBeginPoseAccumulation(boneCount);
    // No mask is given: the callers want every bone here and apply masks or pick bones themselves.
    Kit::KitAccumulateControl(single, kit, skeleton, nullptr);
    Kit::KitEndPoseAccumulation(single, skeleton, alone);
    Kit::KitSetControlEaseIn(kit, easeIn);
    Kit::KitSetControlEaseOut(kit, easeOut);
    return alone;
}

void AccumulateWithRootTransform(Kit::KitPoseAccumulator* acc, Kit::KitControl* kit, const Kit::KitSkeleton& skeleton,
                                 const Kit::KitTrackMask* mask, const Kit::KitTransform& root) {
    const uint32_t boneCount = skeleton.BoneCount;
    // Read while the eases are in force. The sampling below runs without them, so their effect
    // enters once, through this factor.
    const float weight = Kit::KitGetControlEffectiveWeight(kit);
    Kit::KitLocalPose* alone = SampleAlone(kit, skeleton);
    // The first bone without a parent is the one moved. If there is none the index stays -1, no
    // bone matches it and the root transform has no effect.
    int32_t rootBone = -1;
    for (uint32_t b = 0; b < boneCount && rootBone < 0; ++b)
        if (skeleton.Bones[b].ParentIndex == -1)
            rootBone = static_cast<int32_t>(b);
    for (uint32_t b = 0; b < boneCount; ++b) {
        const Kit::KitTransform* t = Kit::KitGetLocalPoseTransform(alone, b);
        Kit::KitTransform moved;
        if (static_cast<int32_t>(b) == rootBone) {
            Kit::KitMultiplyTransform(&moved, *t, root);
            t = &moved;
        }
        Kit::KitAccumulateTransform(acc, b, *t, weight * Kit::KitTrackMaskWeight(mask, b));
    }
    Kit::KitFreeLocalPose(alone);
}

// The additive controls' deltas into the additive pose: a bone they drive
// moves from the identity toward the sampled delta by the largest weight a
// control gives it times the layer's weight; every other bone is left out.
void SampleAdditivePose(const std::vector<CModelAnimControl*>& controls,
                        const std::vector<CModelAnimCompound*>& compounds, float layerWeight,
                        const Kit::KitSkeleton& skeleton, Kit::KitLocalPose* pose) {
    const uint32_t boneCount = skeleton.BoneCount;
    // A bit per bone, 32 to a word, gathered from all controls and compounds before any weights
    // are asked for.
    CBitArray driven;
    for (const CModelAnimControl* control : controls)
        control->AddEffectiveBones(&driven);
    for (const CModelAnimCompound* compound : compounds)
        compound->AddEffectiveBones(&driven);
    Kit::KitPoseAccumulator* acc = Kit::KitBeginPoseAccumulation(boneCount);
    for (const CModelAnimControl* control : controls)
        Kit::KitAccumulateControl(acc, control->GetKitControl(), skeleton, control->GetControlTrackMask(), true);
    // A compound's start, loop and end; a waiting end is not.
    for (const CModelAnimCompound* compound : compounds)
        for (uint32_t part = 0; part < CModelAnimCompound::PART_PENDING_END; ++part)
            if (Kit::KitControl* kit = compound->GetKitControl(static_cast<CModelAnimCompound::EPart>(part)))
                Kit::KitAccumulateControl(acc, kit, skeleton, compound->GetControlTrackMask(), true);
    Kit::KitEndPoseAccumulation(acc, skeleton, pose, true);
    for (uint32_t b = 0; b < boneCount; ++b) {
        Kit::KitTransform* t = Kit::KitGetLocalPoseTransform(pose, b);
        float highest = 0.0f;
        // Bone 37 is bit 5 of word 1. A bone beyond the words that were filled counts as not
        // driven, which also keeps the read inside the array.
        if (b / 32 < driven.Count() && (driven[b / 32] >> (b % 32) & 1u)) {
            // The largest weight is taken, not the sum: controls at 0.6 and 0.3 on one bone give
            // 0.6.
            for (const CModelAnimControl* control : controls)
                highest = std::fmax(highest, control->GetBoneEffectiveWeight(b));
            for (const CModelAnimCompound* compound : compounds)
                highest = std::fmax(highest, compound->GetBoneEffectiveWeight(b));
        }
        // How far the bone moves from the identity to its delta, held to 0..1. A highest weight of
        // 0.8 on a layer at 0.5 gives 0.4. The inner fmax also turns a NaN product into 0, which
        // leaves the bone out.
        const float m = std::fmin(std::fmax(highest * layerWeight, 0.0f), 1.0f);
        if (!(m > 0.0f)) {
            t->Flags = 0;
            continue;
        }
        // A quaternion and its negative are the same rotation. Taking the one with a non-negative
        // fourth component makes the blend follow the shorter arc, and keeps the sum from
        // cancelling to zero length before the division.
        const float sign = t->Orientation[3] < 0.0f ? -1.0f : 1.0f;
        float length = 0.0f;
        for (int c = 0; c < 4; ++c) {
            // Blends the identity (0, 0, 0, 1) with the delta. For a half turn about x, (1, 0, 0,
            // 0), and m = 0.5 this gives (0.5, 0, 0, 0.5), which normalizes to about (0.707, 0, 0,
            // 0.707), a quarter turn.
            t->Orientation[c] = (c == 3 ? 1.0f - m : 0.0f) + m * sign * t->Orientation[c];
            length += t->Orientation[c] * t->Orientation[c];
        }
        for (int c = 0; c < 4; ++c)
            t->Orientation[c] /= std::sqrt(length);
        // The identity position is zero, so scaling by m is enough there. The scale matrix has
        // ones on its diagonal and must be blended: a diagonal entry of 2 at m = 0.25 becomes 0.75
        // + 0.5 = 1.25.
        for (int r = 0; r < 3; ++r) {
            t->Position[r] *= m;
            for (int c = 0; c < 3; ++c)
                t->ScaleShear[r][c] = (r == c ? 1.0f - m : 0.0f) + m * t->ScaleShear[r][c];
        }
        // Both parts were just written for this bone, so they are marked as present even if the
        // sampled delta left them unmarked. Other flags stay as the sampling set them.
        t->Flags |= Kit::KIT_TRANSFORM_HAS_POSITION | Kit::KIT_TRANSFORM_HAS_ORIENTATION;
    }
}

void LogMissing(const CModel* model, uint64_t token) {
    char text[16];
    TokenToString(token, text, sizeof(text));
    ModelLog(model, LOG_ERROR, "Missing anim or fallbacks: %s", text);
}

void TellMissing(const TFArray<IModelNotify*>& notifiers, uint64_t token) {
    // Goes from the last notifier to the first. The test comes before the decrement takes effect,
    // so an empty list ends the loop before any access although the index is unsigned.
    for (uint32_t i = notifiers.Count(); i-- > 0;)
        notifiers[i]->OnAnimationMissing(token);
}

}  // namespace

// The animation of a resolved token in a ready bank file: the animation
// itself, or the parts of a compound.
bool CModel::ResolveAnimation(CModelFile* bankFile, uint64_t resolved, uint64_t requested,
                              CModelAnimPrepared* prepared, bool quiet) {
    ASSERTMSG(bankFile, "bank");
    const ModelSkeletonData* skeletonData = bankFile->GetSkeletonData();
    // The source model and skeleton are those of the bank's file, which may differ from this
    // model's own skeleton. They are filled in before the lookup, so they are set even when the
    // method returns false.
    prepared->source = skeletonData ? skeletonData->grannyModel : nullptr;
    prepared->skeleton = prepared->source ? prepared->source->Skeleton : nullptr;
    const ModelFileAnimationBank* anim = bankFile->m_animData;
    // A plain animation wins over a compound with the same token; compounds are looked up only
    // when there is none.
    const ModelAnimationData* found = anim ? ModelGrannyFindAnimation(anim, resolved) : nullptr;
    if (found) {
        prepared->animations[0] = found;
    } else if (const ModelCompoundAnimationData* compound = anim ? ModelGrannyFindCompound(anim, resolved) : nullptr) {
        const uint64_t parts[3] = {compound->start, compound->loop, compound->end};
        ModelGrannyFindAnimations(anim, 3, parts, prepared->animations);
        // Tells the caller that the three slots hold start, loop and end in that order, and not a
        // single animation in slot 0.
        prepared->built = 1;
        const ModelAnimationData* const* got = prepared->animations;
        // A loop together with a start or an end counts as found, and so does a start without a
        // loop. A loop or an end by itself does not, and the request is then treated as missing.
        found = got[1] && (got[0] || got[2]) ? got[1] : got[0];
    }
    if (!found) {
        if (!quiet)
            LogMissing(this, requested);
        return false;
    }
    // An id that is already set is kept. BindDeferredControls passes the id of the waiting control
    // this way, so the id the caller received goes on naming the same play; PlayAnimations passes
    // zero and gets a new one.
    if (!prepared->controlId)
        NewAnimationId(&prepared->controlId);
    return true;
}

uint32_t CModel::NewAnimationId(uint32_t* out) {
    *out = NewControlId();
    return *out;
}

// Writes one result per token. A pending result is not logged, since a bank still to be read may
// hold the token. Without a skeleton it returns false and leaves the results untouched.
bool CModel::FindAnimationBanks(uint32_t count, const uint64_t* tokens, ModelAnimBankMatch* result, bool quiet) {
    if (!m_skeleton)
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        result[i] = Resolve(m_animationBanks, tokens[i]);
        if (!result[i].bank && !result[i].pending && !quiet)
            LogMissing(this, tokens[i]);
    }
    return true;
}

// The state is made on first use by the calls that have something to store. Getters test
// m_animState themselves and answer with a default, so that asking does not create it.
CModelAnimState* CModel::EnsureAnimState() {
    if (!m_animState)
        m_animState = new CModelAnimState;
    return m_animState;
}

// Samples the layers in order into a scratch state, flattening each over those before it, then
// copies the pose to the model, builds the world pose and applies the sampled effects. It returns
// false before changing anything when there is no skeleton, pose or control to sample.
bool CModel::SampleAnimationLayers() {
    if (!m_animState || !m_skeleton || !m_localPose || !m_worldPose || !m_skeleton->BoneCount)
        return false;
    // A control still waiting for its bank has no kit control and a released one is on its way
    // out, so neither is a reason to sample. A compound counts by being present.
    bool anyKitControl = false;
    for (CModelAnimLayer* layer : m_animState->m_layers)
        for (CModelAnimControl* control : layer->m_controls)
            anyKitControl = anyKitControl || (control->GetKitControl() && !control->IsReleased());
    for (CModelAnimLayer* layer : m_animState->m_layers)
        anyKitControl = anyKitControl || layer->m_compounds.Count() != 0;
    if (!anyKitControl)
        return false;

    const uint32_t boneCount = m_skeleton->BoneCount;
    CAnimSampleStateControl state;
    CAnimSamplePlan plan;
    plan.layerCount = m_animState->m_layers.Count();
    plan.boneCount = boneCount;
    // The lights and winds of the file by their bones (none: the model's).
    std::vector<uint32_t> effectBones[2];
    // Three numbers per light: its bone, with a negative one taken as 0, and two zeros. The winds
    // below are laid out the same way.
    for (const auto& entry : m_lightEntries)
        effectBones[0].insert(effectBones[0].end(), {entry.bone < 0 ? 0u : static_cast<uint32_t>(entry.bone), 0, 0});
    for (const auto& entry : m_windEntries)
        effectBones[1].insert(effectBones[1].end(), {entry.bone < 0 ? 0u : static_cast<uint32_t>(entry.bone), 0, 0});
    plan.lightCount = m_lightEntries.Count();
    // Reads the flat list as rows of three. The plan keeps a pointer into the vector, so nothing
    // may be added to it from here on.
    plan.lights = reinterpret_cast<const uint32_t(*)[3]>(effectBones[0].data());
    plan.windCount = m_windEntries.Count();
    plan.winds = reinterpret_cast<const uint32_t(*)[3]>(effectBones[1].data());
    // The bone constraints of the IK component, in its order.
    std::vector<uint32_t> constraintBones;
    if (m_ikc)
        for (const ModelBoneConstraintRecord* record : m_ikc->constraints)
            constraintBones.push_back(record && record->bone >= 0 ? static_cast<uint32_t>(record->bone) : 0xFFFFFFFFu);
    plan.boneConstraintCount = static_cast<uint32_t>(constraintBones.size());
    plan.boneConstraintBones = constraintBones.data();
    // Declared beside the plan and not in an inner scope, because the plan points into its
    // vectors.
    CModelEffectPlan effects;
    effects.Fill(this, &plan);
    // Plan has to come first: it works out the bytes needed, and Build then lays the state out in
    // scratch memory of that size.
    const uint32_t bytes = state.Plan(plan);
    state.Build(bytes, ModelAnimScratchAcquire(bytes));
    // Gives the result pose defined transforms before the first layer, which writes no blend of
    // its own if its controls add up to no weight.
    Kit::KitBuildRestLocalPose(*m_skeleton, 0, boneCount, state.GetResultPose());
    TFArray<float> touchedWeights;
    for (uint32_t k = 0; k < m_animState->m_layers.Count(); ++k) {
        if (k)
            state.AdvanceLayer();
        CModelAnimLayer* layer = m_animState->m_layers[k];
        Kit::KitPoseAccumulator* acc = Kit::KitBeginPoseAccumulation(boneCount);
        // The summed effective weights of what this layer samples. It decides whether a blend is
        // written at all and, capped at 1, how strongly the layer covers those below.
        float total = 0.0f;
        // Set as soon as one non-additive control plays without a mask. It then reaches every
        // bone, and the record per bone in touchedWeights is no longer used.
        bool allTouched = false;
        touchedWeights.SetCount(boneCount);
        for (float& weight : touchedWeights)
            weight = 0.0f;
        auto accumulate = [&](Kit::KitControl* kit, const Kit::KitTrackMask* mask, float weight,
                              const Kit::KitTransform* root = nullptr) {
            if (root)
                AccumulateWithRootTransform(acc, kit, *m_skeleton, mask, *root);
            else
                Kit::KitAccumulateControl(acc, kit, *m_skeleton, mask);
            state.CountSampledControl();
            total += weight;
            // With a mask, any weight other than zero marks the bone as reached in full. The
            // mask's strength has already gone into the accumulator and must not be counted a
            // second time here.
            if (!mask)
                allTouched = true;
            else
                for (uint32_t b = 0; b < boneCount; ++b)
                    if (Kit::KitTrackMaskWeight(mask, b) != 0.0f)
                        touchedWeights[b] = 1.0f;
        };
        // Additive controls compose on the pose after the blend (below).
        std::vector<CModelAnimControl*> additive;
        for (CModelAnimControl* control : layer->m_controls) {
            Kit::KitControl* kit = control->GetKitControl();
            if (!kit || control->IsReleased())
                continue;
            // Collected before the weight test, so an additive control at zero weight still turns
            // on the additive pass; SampleAdditivePose then leaves out the bones whose amount
            // comes to zero.
            if (control->IsAdditive())
                additive.push_back(control);
            const float weight = control->GetEffectiveWeight();
            if (!(weight > 0.0f))
                continue;
            // A control's own mask takes the place of the layer's for its share in the blend; the
            // two are not multiplied at this point. The layer's mask comes in again when the layer
            // is flattened.
            const Kit::KitTrackMask* mask = control->GetControlTrackMask();
            if (!mask)
                mask = layer->GetTrackMask();
            // An additive control adds to the total but stays out of the accumulator and does not
            // mark bones as touched, because its delta is put on top of the blend and does not
            // replace anything.
            if (control->IsAdditive()) {
                state.CountSampledControl();
                total += weight;
            } else {
                accumulate(kit, mask, weight, control->GetRootTransform());
            }
            // Reached only by controls with a positive weight. The sub control samples into the
            // same state, under the mask chosen above.
            control->GetSubControl(this)->Sample(kit, mask, &state);
        }
        // Compounds sample their start, loop and end; a waiting end is not.
        std::vector<CModelAnimCompound*> additiveCompounds;
        for (CModelAnimCompound* compound : layer->m_compounds) {
            const Kit::KitTrackMask* layerMaskForParts =
                compound->GetControlTrackMask() ? compound->GetControlTrackMask() : layer->GetTrackMask();
            // Done outside the loop over the parts, so a compound is listed once however many of
            // its parts are playing.
            if (compound->IsAdditive())
                additiveCompounds.push_back(compound);
            for (uint32_t part = 0; part < CModelAnimCompound::PART_PENDING_END; ++part) {
                Kit::KitControl* kit = compound->GetKitControl(static_cast<CModelAnimCompound::EPart>(part));
                // A part the compound lacks is given weight zero and is skipped like one that has
                // faded out.
                const float weight = kit ? Kit::KitGetControlEffectiveWeight(kit) : 0.0f;
                if (!(weight > 0.0f))
                    continue;
                if (compound->IsAdditive()) {
                    state.CountSampledControl();
                    total += weight;
                } else {
                    accumulate(kit, layerMaskForParts, weight);
                }
                compound->GetSubControl(static_cast<CModelAnimCompound::EPart>(part), this)
                    ->Sample(kit, layerMaskForParts, &state);
            }
        }
        // The accumulation is ended in either case, since it was begun for every layer. With no
        // weight in it a null pose is passed, so that no empty blend is written into the result.
        Kit::KitEndPoseAccumulation(acc, *m_skeleton, total > 0.0f ? state.GetResultPose() : nullptr);
        // Override bones take the transforms of their control alone.
        for (CModelAnimControl* control : layer->m_controls) {
            Kit::KitControl* kit = control->GetKitControl();
            // Asks whether the control is active, not how much it weighs: an override bone is
            // copied whole, even while the control fades. This has to follow the blend, which
            // would otherwise write over it, and of two controls overriding the same bone the
            // later in the list wins.
            if (!kit || control->IsReleased() || !control->HasOverrideBones() || !Kit::KitGetControlActive(kit))
                continue;
            Kit::KitLocalPose* alone = SampleAlone(kit, *m_skeleton);
            for (const CModelAnimOverrideBone& entry : control->ResolveOverrideBones(m_skeleton))
                if (entry.bone >= 0 && static_cast<uint32_t>(entry.bone) < boneCount)
                    *Kit::KitGetLocalPoseTransform(state.GetResultPose(), static_cast<uint32_t>(entry.bone)) =
                        *Kit::KitGetLocalPoseTransform(alone, static_cast<uint32_t>(entry.bone));
            Kit::KitFreeLocalPose(alone);
        }
        // The debug view gets the layer's pose with its override bones but before the additive
        // pass and the flattening, placed by the model's transform.
        if (Kit::KitWorldPose* capture = m_debugVis ? m_debugVis->GetLayerPose(k) : nullptr) {
            float layerOffset[4][4];
            ModelGrannyMat34To44(m_transform, layerOffset);
            Kit::KitBuildWorldPose(*m_skeleton, 0, boneCount, state.GetResultPose(), layerOffset, capture);
        }
        const bool hasAdditive = !additive.empty() || !additiveCompounds.empty();
        if (hasAdditive)
            SampleAdditivePose(additive, additiveCompounds, layer->GetWeight(), *m_skeleton, state.GetAdditivePose());
        // Bones no control of the layer reaches keep the layers below.
        const Kit::KitTrackMask* layerMask = layer->GetTrackMask();
        // Borrows the storage of touchedWeights, so that array must not be resized until Flatten
        // has run.
        Kit::KitTrackMask flattenMask = {0.0f, boneCount, touchedWeights.Ptr()};
        // Each entry is 0 or 1 so far. Times the layer's mask, a reached bone with mask weight 0.5
        // ends at 0.5 and an unreached one stays at 0.
        if (!allTouched)
            for (uint32_t b = 0; b < boneCount; ++b)
                touchedWeights[b] *= Kit::KitTrackMaskWeight(layerMask, b);
        // A layer that is only partly filled covers less. Controls at 0.3 and 0.4 on a layer at
        // 0.5 give 0.35, while two at full weight add up to 2, are capped at 1 and give 0.5.
        state.Flatten(layer->GetWeight() * (total < 1.0f ? total : 1.0f), allTouched ? layerMask : &flattenMask,
                      hasAdditive);
    }
    // The whole pose, the other way round.
    if (m_mirrorPairs && (m_flags & MODEL_FLAG_MIRRORED))
        ModelMirrorLocalPose(*m_mirrorPairs, state.GetResultPose(), boneCount);
    // The result pose lies in the scratch memory of the state, so it is copied to the model before
    // the state is destroyed. The world pose is then built from that copy, which keeps the two in
    // step.
    Kit::KitCopyLocalPose(m_localPose, state.GetResultPose());
    float offset[4][4];
    ModelGrannyMat34To44(m_transform, offset);
    Kit::KitBuildWorldPose(*m_skeleton, 0, boneCount, m_localPose, offset, m_worldPose);
    // Lights and winds are placed at the pose just sampled.
    ApplySampledState(state);
    // Must come after ApplySampledState, which still reads the state.
    state.Destroy();
    m_flags |= MODEL_FLAG_POSE_SAMPLED;
    return true;
}

// A speed set here also switches the speed variation off. A caller who wants both has to call
// SetAnimationSpeedVariation afterwards.
void CModel::SetAnimationSpeed(float speed) {
    EnsureAnimState()->m_speed = speed;
    m_flags &= ~MODEL_FLAG_SPEED_VARIATION;
}

float CModel::GetAnimationSpeed() const {
    return m_animState ? m_animState->m_speed : 1.0f;
}

void CModel::SetAnimationSpeedVariation(bool on) {
    if (on)
        m_flags |= MODEL_FLAG_SPEED_VARIATION;
    else
        m_flags &= ~MODEL_FLAG_SPEED_VARIATION;
}

void CModel::SetAnimationUserFlag(bool on) {
    if (on)
        m_flags |= MODEL_FLAG_CALLER_BIT;
    else
        m_flags &= ~MODEL_FLAG_CALLER_BIT;
}

// Zero is never given out, since PlayAnimationGetId uses it to say that there is no control. Ids
// still in the table are passed over, which matters once the counter has wrapped: after 0xFFFFFFFF
// the next candidate is 0, which is skipped, and then 1.
uint32_t CModel::NewControlId() {
    CModelAnimState* state = EnsureAnimState();
    uint32_t id = state->m_nextControlId;
    while (!id || state->m_controlTable.count(id))
        ++id;
    state->m_nextControlId = id + 1;
    return id;
}

namespace {

// Adds a bank to the model, from a file by path or from memory under a made-up name. The model
// needs its first bank already, because the new one is linked in behind it.
void AddBank(CModel* model, const wchar* path, const void* data, uint32_t size) {
    ASSERTMSG(model->m_animationBanks, "m_animationBanks");
    wchar unnamed[32];
    const wchar* name = path;
    if (!name) {
        char text[32];
        StrPrintf(text, sizeof(text), "unnamed (%i)", static_cast<int>(s_unnamedBankCount++));
        // Widens the text character by character and stops once the terminating zero has been
        // copied too.
        for (uint32_t i = 0; i < sizeof(text); ++i)
            if (!(unnamed[i] = static_cast<wchar>(text[i])))
                break;
        name = unnamed;
    }
    auto* bank = new ModelAnimBankDirectory(name);
    bank->m_owner = model;
    // Inserted directly behind the first bank: with R and A in the chain, adding B gives R, B, A.
    // Of the added banks the newest is therefore searched first, but never before R.
    bank->m_next = model->m_animationBanks->m_next;
    model->m_animationBanks->m_next = bank;
    CModelFile* file = ModelFileManagerGet()->Open(name, true, BANK_MEM_CATEGORY, model->m_memArena);
    ASSERTMSG(file, "file");
    // The data is read only while the file is at its start stage, so one that is further along is
    // not filled again.
    if (data && file->CheckLoadStage(LOAD_STAGE_START))
        file->LoadFromMemory(data, size);
    file->AddRef();
    bank->bankModelFile = file;
    // A file that is already ready is reported to the bank at once. Otherwise the bank goes on the
    // pending list and is told through the notifier. In both cases bankModelFile has been set by
    // then.
    if (file->IsReady()) {
        bank->FileLoaded(file);
    } else {
        model->m_pendingBanks.InsertTail(bank);
        file->AddNotifier(bank);
    }
}

}  // namespace

void CModel::AddAnimationBank(const wchar* path) {
    AddBank(this, path, nullptr, 0);
}

// The null path is what makes AddBank choose a name of its own.
void CModel::AddAnimationBankFromData(const void* data, uint32_t size) {
    AddBank(this, nullptr, data, size);
}

void CModel::PlayAnimation(uint32_t layerId, const CModelAnimRequest* request) {
    PlayAnimations(layerId, 1, request, nullptr);
}

// The id is 0 when no control came of the request. One that waits for its bank already has its id.
void CModel::PlayAnimationGetId(uint32_t layerId, const CModelAnimRequest* request, uint32_t* outId) {
    IAnimationControl* control = nullptr;
    PlayAnimations(layerId, 1, request, &control);
    if (outId)
        *outId = control ? control->GetId() : 0;
}

void CModel::PlayAnimationGetControl(uint32_t layerId, const CModelAnimRequest* request,
                                     IAnimationControl** outControl) {
    IAnimationControl* control = nullptr;
    PlayAnimations(layerId, 1, request, &control);
    if (outControl)
        *outControl = control;
}

void CModel::PlayAnimationsNoOutput(uint32_t layerId, uint32_t count, const CModelAnimRequest* requests) {
    PlayAnimations(layerId, count, requests, nullptr);
}

// Goes through a list of controls, as PlayAnimations hands out pointers; a request without a
// control gives id 0 in its place.
void CModel::PlayAnimationsGetIds(uint32_t layerId, uint32_t count, const CModelAnimRequest* requests,
                                  uint32_t* outIds) {
    std::vector<IAnimationControl*> controls(count);
    PlayAnimations(layerId, count, requests, controls.data());
    if (outIds)
        for (uint32_t i = 0; i < count; ++i)
            outIds[i] = controls[i] ? controls[i]->GetId() : 0;
}

// Sorts each request into one of three cases: a waiting control when a skeleton, bank or file is
// not ready, a prepared entry when the animation is at hand, or nothing when it is missing. The
// layer then makes controls from the prepared entries, and the last loop names and registers the
// results.
void CModel::PlayAnimations(uint32_t layerId, uint32_t count, const CModelAnimRequest* requests,
                            IAnimationControl** outControls) {
    std::vector<IAnimationControl*> local;
    // The last loop finds the new controls through this array, so it is needed even when the
    // caller does not want them.
    if (!outControls) {
        local.resize(count);
        outControls = local.data();
    }
    // Requests that yield no control keep this null, and the code below and the callers test for
    // it.
    for (uint32_t i = 0; i < count; ++i)
        outControls[i] = nullptr;

    std::string report;
    for (uint32_t i = 0; i < count; ++i) {
        Mat34* root = requests[i].rootTransform;
        // The request is const but its root transform is only pointed to, so an invalid one is
        // overwritten with the identity in the caller's own matrix.
        if (!root || MathMat34IsValid(*root))
            continue;
        if (!s_rootTransformReported) {
            char text[16];
            TokenToString(requests[i].token, text, sizeof(text));
            report += std::string("rootTransform(") + text + "), \n";
        }
        MathMat34Identity(root);
    }
    if (!report.empty()) {
        ModelLog(this, LOG_ERROR, "'0x%x' %s: \n%s", static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)),
                 "Play Animations", report.c_str());
        // Set after the loop and not inside it, so that the one report names every bad transform
        // of this call.
        s_rootTransformReported = true;
    }

    CModelAnimState* state = EnsureAnimState();
    // Layers are made for the skeleton in the first bank's file, whichever bank the animation
    // comes from. It is null as long as that file has no skeleton data.
    const ModelSkeletonData* rootSkeleton = m_animationBanks ? m_animationBanks->bankModelFile->GetSkeletonData()
                                                             : nullptr;
    const Kit::KitSkeleton* layerSkeleton =
        rootSkeleton && rootSkeleton->grannyModel ? rootSkeleton->grannyModel->Skeleton : nullptr;
    // Without a skeleton no token can be looked up, so every request waits with neither a token
    // nor a bank; BindDeferredControls does the lookup later. The controls are registered right
    // here because this path leaves before the common loop.
    if (!m_skeleton) {
        CModelAnimLayer* layer = state->GetLayer(layerId, true, layerSkeleton);
        for (uint32_t i = 0; i < count; ++i) {
            CModelAnimControl* control =
                layer->CreateDeferredControl(m_animTime, 0, nullptr, requests[i], NewControlId());
            outControls[i] = control;
            state->Register(control);
        }
        return;
    }

    std::vector<CModelAnimPrepared> prepared(count);
    // A zero id makes ResolveAnimation draw a new one, and null animations mark requests that were
    // deferred or not found. The count is tested because an empty vector may have no storage to
    // pass.
    if (count)
        memset(prepared.data(), 0, sizeof(CModelAnimPrepared) * count);
    for (uint32_t i = 0; i < count; ++i) {
        const CModelAnimRequest& request = requests[i];
        ASSERTMSG(request.token, "animations[index] != 0 && \"Zero animation token passed to IModel::PlayAnimations\"");
        const bool quiet = (request.flags & REQUEST_FLAG_QUIET) != 0;
        ModelAnimBankMatch resolved;
        FindAnimationBanks(1, &request.token, &resolved, quiet);
        if (resolved.pending) {
            // A bank not read yet may hold it: the play waits for the banks.
            CModelAnimLayer* layer = state->GetLayer(layerId, true, layerSkeleton);
            CModelAnimControl* control = layer->CreateDeferredControl(m_animTime, 0, nullptr, request, NewControlId());
            control->SetName(request.token);
            outControls[i] = control;
            continue;
        }
        if (!resolved.bank) {
            if (request.flags & REQUEST_FLAG_NOTIFY_MISSING)
                TellMissing(m_notifiers, request.token);
            continue;
        }
        CModelFile* bankFile = resolved.bank->bankModelFile;
        if (bankFile->IsReady()) {
            // The lookup uses the token that was found, perhaps a fallback, while a failure is
            // logged under the token that was asked for.
            ResolveAnimation(bankFile, resolved.token, request.token, &prepared[i], quiet);
            continue;
        }
        CModelAnimLayer* layer = state->GetLayer(layerId, true, layerSkeleton);
        // Here the bank's table knows the token but its file is still loading. The control holds
        // on to the bank file and the resolved token, and since the length is known its clock can
        // run meanwhile.
        CModelAnimControl* control =
            layer->CreateDeferredControl(m_animTime, resolved.token, bankFile, request, NewControlId());
        control->SetName(request.token);
        control->BeginSimulation(resolved.length);
        outControls[i] = control;
    }
    CModelAnimLayer* layer = state->GetLayer(layerId, true, layerSkeleton);
    // An empty map stands in when the model has no mirror pairs, and null is passed in its place
    // below.
    const Kit::KitMirrorMap mirror = m_mirrorPairs ? ModelMirrorKitMap(*m_mirrorPairs) : Kit::KitMirrorMap{0, nullptr};
    layer->CreateControls(m_animTime, count, requests, prepared.data(), outControls, m_mirrorPairs ? &mirror : nullptr,
                          m_kitModel);
    const CModelAnimSkeletonRef skeletonRef = AnimSkeletonRef();
    // A slot holds a compound, a single control or null, and the casts tell them apart. Waiting
    // controls made above are in the same slots, so they get their skeleton and are registered
    // here as well.
    for (uint32_t i = 0; i < count; ++i) {
        if (auto* compound = dynamic_cast<CModelAnimCompound*>(outControls[i])) {
            compound->SetSkeletonRef(skeletonRef);
            compound->SetName(requests[i].token);
            state->Register(compound);
        }
        auto* control = dynamic_cast<CModelAnimControl*>(outControls[i]);
        if (!control)
            continue;
        // A deferred control was given its name when it was made.
        if (!control->IsDeferred())
            control->SetName(requests[i].token);
        control->SetSkeletonRef(skeletonRef);
        state->Register(control);
    }
    // A model enters the list of animated models with its first play; the test keeps it from being
    // added twice.
    if (!IsLinked())
        ModelAnimatedListAdd(this);
    m_flags |= MODEL_FLAG_PROPERTIES_DIRTY;
}

// Moves each waiting control as far as its bank allows: it finds the bank, waits for the file,
// then binds the animation. It can be called repeatedly, as a control whose bank or file is not
// ready is left for a later call.
void CModel::BindDeferredControls() {
    if (!m_animState || !m_skeleton)
        return;
    for (CModelAnimLayer* layer : m_animState->m_layers) {
        for (CModelAnimControl* control : layer->m_controls) {
            if (!control->IsDeferred())
                continue;
            const bool quiet = (control->m_requestFlags & REQUEST_FLAG_QUIET) != 0;
            // No bank file means the token was not resolved when the play was requested, so it is
            // looked up now by its name.
            if (!control->m_bankFile) {
                const uint64_t name = control->GetName();
                ModelAnimBankMatch resolved;
                FindAnimationBanks(1, &name, &resolved, quiet);
                if (resolved.pending)
                    continue;
                if (!resolved.bank) {
                    if (control->m_requestFlags & REQUEST_FLAG_NOTIFY_MISSING)
                        TellMissing(m_notifiers, control->GetName());
                    // Every bank has answered and none holds it, so the control is bound to no
                    // animation instead of waiting further.
                    control->Bind(nullptr, 0.0f);
                    continue;
                }
                control->m_resolvedToken = resolved.token;
                control->m_bankFile = resolved.bank->bankModelFile;
                // The control keeps the file beyond this call and so takes a reference of its own.
                control->m_bankFile->AddRef();
                // Known but still loading: the play simulates its clocks.
                if (!control->m_bankFile->IsReady())
                    control->BeginSimulation(resolved.length);
            }
            if (!control->m_bankFile->IsReady())
                continue;
            CModelAnimPrepared prepared = {};
            // Hands over the id the caller already has, so that ResolveAnimation does not draw
            // another.
            prepared.controlId = control->GetId();
            // Stays 0 if the animation is not found. Otherwise it comes from the bank that belongs
            // to this very file, since another bank may hold the same token with a different
            // length.
            float length = 0.0f;
            if (ResolveAnimation(control->m_bankFile, control->m_resolvedToken, control->GetName(),
                                      &prepared, quiet))
                for (ModelAnimBankDirectory* bank = m_animationBanks; bank; bank = bank->m_next)
                    if (bank->bankModelFile == control->m_bankFile && bank->Find(control->m_resolvedToken, &length))
                        break;
            const ModelAnimationData* const* parts = prepared.animations;
            // The same test by which ResolveAnimation accepts a loop. A compound that has a start
            // but no loop falls through and plays its start as a single animation.
            if (prepared.built && parts[1] && (parts[0] || parts[2])) {
                // Given as parts: a compound plays it from now on, and the
                // waiting control goes at the next advance.
                CModelAnimRequest request = control->m_request;
                const float now = control->GetTime();
                // Only what is left of the wait is passed on: a start at 5.0 with the clock at 4.2
                // leaves 0.8, and a start already past leaves 0.
                request.delay = control->m_startTime > now ? control->m_startTime - now : 0.0f;
                // Compares by the ordinal of the waiting control and not by the compound's new
                // serial, so the play keeps the place it had when it was requested.
                if (request.replace)
                    layer->FadeOutOlder(now + request.delay, request.easeIn, control->GetOrdinal(), control);
                const Kit::KitMirrorMap mirror =
                    m_mirrorPairs ? ModelMirrorKitMap(*m_mirrorPairs) : Kit::KitMirrorMap{0, nullptr};
                // Mirrored only if the request asks for it and the model has pairs to mirror by.
                const bool mirrored = m_mirrorPairs && (request.flags & REQUEST_FLAG_MIRRORED);
                // Takes over the id of the waiting control, so that an id already given out goes
                // on to mean this play.
                auto* compound =
                    new CModelAnimCompound(control->GetId(), layer->m_nextSerial++, now, request, parts[0], parts[1],
                                           parts[2], layer->GetTrackMask(), mirrored ? &mirror : nullptr,
                                           prepared.source, m_kitModel);
                compound->SetName(control->GetName());
                compound->SetSkeletonRef(AnimSkeletonRef());
                layer->m_compounds.Add(compound);
                m_animState->Register(compound);
                // Whatever was asked of the control while it waited is passed to the compound.
                // This comes before the control is unbound and released.
                control->ReplayCommands(compound);
                control->Bind(nullptr, 0.0f);
                // Sampling skips released controls. The control is not removed here, as the loop
                // is still walking the list it is in.
                control->MarkReleased();
                continue;
            }
            // What the play replaces eases out as it eases in, now that it plays.
            if (control->m_request.replace && prepared.animations[0])
                layer->FadeOutOlder(std::fmax(control->m_startTime, control->GetTime()), control->m_request.easeIn,
                                    control->GetOrdinal(), control);
            // Slot 0 is the plain animation or the start of a compound without a loop, and null if
            // nothing was found.
            control->Bind(prepared.animations[0], length);
            control->SetSkeletonRef(AnimSkeletonRef());
            // From now on it plays like a control made by the request, and
            // what was asked of it while it waited happens now, in order.
            const float delay =
                control->m_startTime > control->GetTime() ? control->m_startTime - control->GetTime() : 0.0f;
            const Kit::KitMirrorMap mirror =
                m_mirrorPairs ? ModelMirrorKitMap(*m_mirrorPairs) : Kit::KitMirrorMap{0, nullptr};
            if (Kit::KitControl* kit =
                    control->CreateKitControl(prepared.animations[0], prepared.source, m_kitModel, layer->GetTrackMask(),
                                              m_mirrorPairs ? &mirror : nullptr, control->GetClock(), delay)) {
                // Attached first, so that the replayed commands have a kit control to act on.
                control->AttachKitControl(kit);
                control->ReplayCommands();
            }
        }
    }
}

// The skeleton data comes from the first bank's file and the bone count from the model, so each
// can be there without the other: null or 0 stands for what has not loaded.
CModelAnimSkeletonRef CModel::AnimSkeletonRef() const {
    CModelAnimSkeletonRef ref;
    ref.data = m_animationBanks && m_animationBanks->bankModelFile ? m_animationBanks->bankModelFile->GetSkeletonData()
                                                                   : nullptr;
    ref.boneCount = m_skeleton ? m_skeleton->BoneCount : 0;
    return ref;
}

// Looks the layer up without making it, so the call has no effect on an id that is not in use.
// SetLayerWeight, in contrast, creates the layer.
void CModel::SetLayerSpeed(uint32_t layerId, float speed) {
    if (CModelAnimLayer* layer = m_animState ? m_animState->FindLayer(layerId) : nullptr)
        layer->SetSpeedAll(speed);
}

void CModel::EaseOutLayer(uint32_t layerId, float duration, uint32_t option) {
    if (CModelAnimLayer* layer = m_animState ? m_animState->FindLayer(layerId) : nullptr)
        layer->EaseOutAll(duration, option);
}

void CModel::SetAllSpeeds(float speed) {
    if (m_animState)
        for (CModelAnimLayer* layer : m_animState->m_layers)
            layer->SetSpeedAll(speed);
}

void CModel::EaseOutAll(float duration, uint32_t option) {
    if (m_animState)
        for (CModelAnimLayer* layer : m_animState->m_layers)
            layer->EaseOutAll(duration, option);
}

void CModel::SetLayerTrackMask(uint32_t layerId, const uint64_t* maskTokens, uint32_t count) {
    CModelAnimLayer* layer = EnsureAnimState()->GetLayer(layerId, true, m_skeleton);
    // A null list removes the mask. A list with a count of zero is not the same thing and goes on
    // as a mask without tokens.
    if (!maskTokens) {
        layer->ClearTrackMask();
        return;
    }
    const ModelSkeletonData* data = m_animationBanks ? m_animationBanks->bankModelFile->GetSkeletonData() : nullptr;
    if (!m_skeleton || !data) {
        // The tokens are copied, as the caller's array may be gone by the time the skeleton
        // arrives. Emptying the list first means that the latest call replaces an earlier one
        // still waiting.
        layer->m_pendingMask.SetCount(0);
        for (uint32_t i = 0; i < count; ++i)
            layer->m_pendingMask.Add(maskTokens[i]);
        // Kept apart from the list, so that a waiting mask without tokens differs from no waiting
        // mask.
        layer->m_maskPending = true;
        return;
    }
    layer->SetTrackMask(data, m_skeleton->BoneCount, count, maskTokens);
}

void CModel::ClearLayerTrackMask(uint32_t layerId) {
    if (CModelAnimLayer* layer = m_animState ? m_animState->FindLayer(layerId) : nullptr)
        layer->ClearTrackMask();
}

// An unknown layer reports 0, although a layer in use may report the same.
float CModel::GetLayerWeight(uint32_t layerId) const {
    const CModelAnimLayer* layer = m_animState ? m_animState->FindLayer(layerId) : nullptr;
    return layer ? layer->GetWeight() : 0.0f;
}

// Creates the layer if need be, so a weight set before the first play on it is not lost.
void CModel::SetLayerWeight(uint32_t layerId, float weight) {
    EnsureAnimState()->GetLayer(layerId, true, m_skeleton)->SetWeight(weight);
}

bool CModel::HasAnimationControls() const {
    if (!m_animState)
        return false;
    if (m_animState->m_controls.Head())
        return true;
    // Compounds are kept by their layers, outside the list.
    for (const CModelAnimLayer* layer : m_animState->m_layers)
        if (layer->m_compounds.Count())
            return true;
    return false;
}

// Finds single controls and compounds alike through the table of ids; null means that the id is
// not registered.
IAnimationControl* CModel::FindAnimationControl(uint32_t id) const {
    if (!m_animState)
        return nullptr;
    auto it = m_animState->m_controlTable.find(id);
    return it == m_animState->m_controlTable.end() ? nullptr : it->second;
}

// Appends to what the array already holds, first the single controls and then the compounds layer
// by layer. GetLayerIds, by contrast, empties its array before filling it.
void CModel::GetAnimationControls(TFArray<IAnimationControl*>* out) const {
    if (!m_animState)
        return;
    for (CModelAnimControl* c = m_animState->m_controls.Head(); c; c = m_animState->m_controls.Next(c))
        out->Add(c);
    for (const CModelAnimLayer* layer : m_animState->m_layers)
        for (CModelAnimCompound* compound : layer->m_compounds)
            out->Add(compound);
}

void CModel::GetLayerControls(uint32_t layerId, TFArray<IAnimationControl*>* out) const {
    if (!m_animState)
        return;
    if (const CModelAnimLayer* layer = m_animState->FindLayer(layerId))
        layer->CopyControls(out);
}

void CModel::GetLayerIds(TFArray<uint32_t>* out) const {
    if (!m_animState)
        return;
    out->SetCount(0);
    for (const CModelAnimLayer* layer : m_animState->m_layers)
        out->Add(layer->m_layerId);
}

// Takes effect at the next sampling, on the finished pose of all layers, and only if the model has
// mirror pairs. It is separate from the mirror flag of a single request.
void CModel::SetMirrored(bool on) {
    if (on)
        m_flags |= MODEL_FLAG_MIRRORED;
    else
        m_flags &= ~MODEL_FLAG_MIRRORED;
}

void CModel::PlayDefaultAnimation() {
    CModelAnimRequest request;
    // The 64-bit token is passed as two halves, the low 32 bits first.
    request.Set(static_cast<uint32_t>(MODEL_DEFAULT_ANIMATION), static_cast<uint32_t>(MODEL_DEFAULT_ANIMATION >> 32));
    // A model without a default animation is an ordinary case, so nothing is logged for it.
    request.flags = REQUEST_FLAG_QUIET;
    request.easeOut = -1.0f;
    IAnimationControl* control = nullptr;
    PlayAnimationGetControl(0, &request, &control);
    // A play still waiting for its bank or skeleton counts as a control, so the flag is set only
    // when the request came to nothing.
    if (!control)
        m_flags |= MODEL_FLAG_NO_DEFAULT_MOTION;
}

}  // namespace NModel

// Lets the next invalid root transform be logged again, for whichever model it turns up in.
void ModelResetPlayReport() {
    NModel::s_rootTransformReported = false;
}
