/*
 * Writes one sampled animation state into the model: bone visibility, texture transforms, material
 * constants, constraint parameters, effect channels, morph weights, lights and winds.
 * ApplySampledState drives the work and, when the properties are marked dirty, first has
 * ResetAnimatedProperties restore the defaults so that the samples land on top of them. Channels
 * without weight are generally skipped, which leaves the target with the value it had. The helpers
 * at the top read accumulators in the forms the effects need: a fallback value, three parameters,
 * or pointers that are null where a channel has no weight.
 */
#include "Engine/Model/ModelAnimProps.h"

#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAccum.h"
#include "Engine/Model/ModelAnimSample.h"
#include "Engine/Model/ModelAnimate.h"
#include "Engine/Model/ModelConstraint.h"
#include "Engine/Model/ModelEffectClouds.h"
#include "Engine/Model/ModelEffectLightning.h"
#include "Engine/Model/ModelEffectStreaks.h"
#include "Engine/Effects/GrCloud.h"
#include "Engine/Effects/GrLightning.h"
#include "Engine/Effects/GrStreak.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Engine/Model/ModelGraphics.h"
#include "Engine/Model/ModelIk.h"
#include "Kits/Model/ModelKit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace NModel {

namespace {

constexpr float MODEL_MORPH_CHANGE = 0.001f;

// Covers two cases: a channel past the end, and one without weight, where it relies on Get leaving
// the value untouched.
float ChannelOr(const CFloatAccumulator& acc, uint32_t index, float fallback) {
    float value = fallback;
    if (index < acc.GetCount())
        acc.Get(index, &value);
    return value;
}

// Channels first to first + 2 into the three parameters of a light or wind.
void ApplyParameters(const CFloatAccumulator& acc, uint32_t first, float* farDistance, float* intensity,
                     float* nearDistance) {
    // The results of Get are ignored, so a light or wind keeps a parameter whose channel has no
    // weight, provided Get leaves its target alone then.
    float* targets[3] = {farDistance, intensity, nearDistance};
    for (uint32_t i = 0; i < 3; ++i)
        acc.Get(first + i, targets[i]);
}

// The channels of an accumulator that have weight: values in storage,
// pointers in present (null without weight). False when none has.
bool GatherChannels(const CFloatAccumulator& acc, uint32_t count, float* storage, const float** present) {
    // The pointers in present refer to storage, so storage must live as long as they are used. A
    // channel past the end of the accumulator counts as having no weight.
    bool any = false;
    for (uint32_t k = 0; k < count; ++k) {
        present[k] = k < acc.GetCount() && acc.Get(k, &storage[k]) ? &storage[k] : nullptr;
        any = any || present[k];
    }
    return any;
}

}  // namespace

// The arguments point into the caller's storage. The any flag is settled before the age scale can
// be dropped, so it may be true while every argument is null.
void ModelAnimCloudEmitterArguments(const CFloatAccumulator& acc, float storage[MODEL_ANIM_CLOUD_PROPERTY_TYPES],
                                    const float* arguments[MODEL_ANIM_CLOUD_PROPERTY_TYPES], bool* any) {
    // Null entries mark channels without weight, and the corrections below touch just those that
    // have one. A rate of 4 becomes a period of 0.25; a rate of 0 or less becomes 1e38, which
    // avoids a division by zero.
    const float* present[MODEL_ANIM_CLOUD_PROPERTY_TYPES];
    *any = GatherChannels(acc, MODEL_ANIM_CLOUD_PROPERTY_TYPES, storage, present);
    // Channel 6 is a rate; the emitter takes its period.
    if (present[6])
        storage[6] = storage[6] > 0.0f ? 1.0f / storage[6] : 1e38f;
    // The emitter refuses an age scale that is not above 0: one the tracks
    // bring down to 0 leaves the emitter's own.
    if (present[0]) {
        // Limits the value to 0 to 60, so 75 becomes 60 and -1 becomes 0. The test below is
        // written as a negation so that a NaN is dropped too.
        storage[0] = storage[0] < 0.0f ? 0.0f : (storage[0] > 60.0f ? 60.0f : storage[0]);
        if (!(storage[0] > 0.0f))
            present[0] = nullptr;
    }
    // Arguments 7 and 8 are swapped against the channels: argument 7 takes channel 8 and argument
    // 8 takes channel 7.
    static const uint32_t order[MODEL_ANIM_CLOUD_PROPERTY_TYPES] = {0, 1, 2, 3, 4, 5, 6, 8, 7, 9};
    for (uint32_t k = 0; k < MODEL_ANIM_CLOUD_PROPERTY_TYPES; ++k)
        arguments[k] = present[order[k]];
}

// Each loop stops at the shorter of the model's list and the state's, so the two may differ in
// length. The channel values live on the stack for one emitter, bolt or anchor, so the pointers
// handed to an effect are good just for that call.
void CModel::ApplyEffectChannels(const CAnimSampleStateControl& state) {
    if (m_cloudc)
        for (uint32_t c = 0; c < m_cloudc->clouds.size() && c < state.GetCloudCount(); ++c) {
            const ModelCloudEntry& cloud = m_cloudc->clouds[c];
            for (uint32_t e = 0; e < cloud.emitters.size() && e < state.GetCloudEmitterCount(c); ++e) {
                float storage[MODEL_ANIM_CLOUD_PROPERTY_TYPES];
                const float* a[MODEL_ANIM_CLOUD_PROPERTY_TYPES];
                bool any;
                ModelAnimCloudEmitterArguments(*state.GetCloudEmitterAccumulator(c, e), storage, a, &any);
                // An emitter without any weighted channel gets no call at all and keeps its
                // properties.
                if (any && cloud.cloud)
                    GrCloudSetEmitterProperties(cloud.cloud, cloud.emitters[e].emitter, a[0], a[1], a[2], a[3], a[4],
                                                a[5], a[6], a[7], a[8], a[9]);
            }
        }
    if (m_lightningc)
        for (uint32_t l = 0; l < m_lightningc->systems.size() && l < state.GetLightningCount(); ++l) {
            const ModelLightningEntry& system = m_lightningc->systems[l];
            for (uint32_t b = 0; b < system.bolts.size() && b < state.GetLightningBoltCount(l); ++b) {
                float storage[MODEL_ANIM_LIGHTNING_BOLT_PROPERTY_TYPES];
                const float* present[MODEL_ANIM_LIGHTNING_BOLT_PROPERTY_TYPES];
                // The gathering must come first in this condition, because it fills the pointers
                // that SetAnimated takes.
                if (GatherChannels(*state.GetLightningBoltAccumulator(l, b), MODEL_ANIM_LIGHTNING_BOLT_PROPERTY_TYPES,
                                   storage, present) &&
                    system.bolts[b].bolt)
                    system.bolts[b].bolt->SetAnimated(present);
            }
        }
    if (m_streakc)
        for (uint32_t s = 0; s < m_streakc->streaks.size() && s < state.GetStreakCount(); ++s) {
            const ModelStreakEntry& streak = m_streakc->streaks[s];
            for (uint32_t a = 0; a < streak.anchors.size() && a < state.GetStreakAnchorCount(s); ++a) {
                float storage[MODEL_ANIM_STREAK_ANCHOR_PROPERTY_TYPES];
                const float* present[MODEL_ANIM_STREAK_ANCHOR_PROPERTY_TYPES];
                if (GatherChannels(*state.GetStreakAnchorAccumulator(s, a), MODEL_ANIM_STREAK_ANCHOR_PROPERTY_TYPES,
                                   storage, present) &&
                    streak.streak)
                    streak.streak->SetAnchorColorChannels(streak.anchors[a].anchor, present);
            }
        }
}

// Builds two rows of four that scale, rotate by an angle in radians and then shift, with the
// texture's centre at 0.5, 0.5 as the fixed point. Without any weighted channel the fallbacks give
// the identity: 1 0 0 0 and 0 1 0 0.
void ModelAnimTextureRows(const CFloatAccumulator& channels, float rows[8]) {
    const float a = ChannelOr(channels, 0, 0.0f);
    const float su = ChannelOr(channels, 1, 1.0f);
    const float sv = ChannelOr(channels, 2, 1.0f);
    const float ou = ChannelOr(channels, 3, 0.0f);
    const float ov = ChannelOr(channels, 4, 0.0f);
    const float c = a == 0.0f ? 1.0f : std::cos(a);
    const float s = a == 0.0f ? 0.0f : std::sin(a);
    rows[0] = c * su;
    rows[1] = -(s * sv);
    rows[2] = 0.0f;
    // The constant term keeps the centre in place: with a u scale of 2 and no rotation it is 0.5 -
    // 1 = -0.5, and u = 0.5 maps to 1 - 0.5 = 0.5.
    rows[3] = 0.5f + ou - 0.5f * (c * su - s * sv);
    rows[4] = s * su;
    rows[5] = c * sv;
    rows[6] = 0.0f;
    // The v offset is subtracted while the u offset is added, so an offset of 0.25 gives 0.25 in
    // the first row and -0.25 here.
    rows[7] = 0.5f - ov - 0.5f * (s * su + c * sv);
}

// Has to run before the sampled values are written, as ApplySampledState does, or it would wipe
// them out. The fixed texture transforms are set after SetupTextureAnimations so that they have
// the last word.
void CModel::ResetAnimatedProperties() {
    SetupTextureAnimations();
    ApplyMeshConstants();
    if (m_model)
        for (const ModelFixedTexTransform& fixed : m_fixedTexTransforms)
            SetTextureTransform(fixed.submodel, fixed.slot, fixed.matrix);
    // The effects the last animations drove start again from the file.
    ModelCloudsResetDefaults(this);
    ModelLightningResetDefaults(this);
    ModelStreaksResetDefaults(this);
    // Winds take their file definition again; lights keep what they have.
    for (auto& wind : m_windEntries)
        if (wind.data) {
            wind.data->farDistance = wind.record.farDistance;
            wind.data->intensity = wind.record.intensity;
            wind.data->nearDistance = wind.record.nearDistance;
        }
    // Puts the constraints' current values back to their defaults, so a parameter the new tracks
    // do not drive loses what earlier ones left in it.
    if (m_ikc)
        for (ModelBoneConstraintRecord* record : m_ikc->constraints)
            if (record)
                memcpy(record->current, record->defaults, sizeof(record->current));
}

void CModel::ApplySampledState(const CAnimSampleStateControl& state) {
    // Every bone starts as shown on each call, and the hidden ones are cleared below. A bone whose
    // track stops hiding it therefore comes back without further work.
    ModelSetAllBoneBits(this, true);
    if (m_flags & MODEL_FLAG_PROPERTIES_DIRTY) {
        ResetAnimatedProperties();
        m_flags &= ~MODEL_FLAG_PROPERTIES_DIRTY;
    }

    // Bones whose hide value is above one half are not shown.
    if (const CFloatAccumulator* visibility = state.GetVisibilityAccumulator())
        for (uint32_t b = 0; b < visibility->GetCount(); ++b) {
            // Bone 37 is bit 5 of word 1. The word index is checked because the accumulator may
            // cover more bones than the bit array.
            float v;
            if (visibility->Get(b, &v) && v > 0.5f && b / 32 < m_boneBits.Count())
                m_boneBits[b / 32] &= ~(1u << (b % 32));
        }

    if (m_model) {
        IModelGraphics* graphics = ModelGraphics();
        for (const CAnimUvTransformNode* node : state.GetUvTransformNodes()) {
            float rows[8];
            ModelAnimTextureRows(node->accumulator, rows);
            graphics->SetSubmodelTextureTransform(m_model, static_cast<uint32_t>(node->key),
                                                  static_cast<uint32_t>(node->key >> 32), rows);
        }
        // Set again after the sampled transforms, so a fixed transform wins where both address the
        // same slot.
        for (const ModelFixedTexTransform& fixed : m_fixedTexTransforms)
            SetTextureTransform(fixed.submodel, fixed.slot, fixed.matrix);
    }

    for (const CAnimMatConstNode* node : state.GetMatConstNodes()) {
        float value[4];
        // A constant without weight is left as it is rather than set from an unfilled value.
        if (!node->Get(value))
            continue;
        const uint32_t constant = static_cast<uint32_t>(node->key);
        const uint32_t materialId = static_cast<uint32_t>(node->key >> 32);
        // The key names a material and not a submodel, so every submodel that uses the material
        // gets the constant.
        for (uint32_t s = 0; s < m_submodelData.Count(); ++s) {
            const ModelMaterialData* material = m_submodelData[s].material;
            uint32_t id = 0;
            if (material)
                memcpy(&id, reinterpret_cast<const uint8_t*>(material) + offsetof(ModelMaterialData, materialId),
                       sizeof(id));
            if (material && id == materialId)
                SetSubmodelShaderConstant(constant, value, s, false);
        }
    }

    // Bone-constraint parameters the tracks drive.
    for (uint32_t i = 0; m_ikc && i < m_ikc->constraints.Count() && i < state.GetBoneConstraintCount(); ++i) {
        const CFloatAccumulator* acc = state.GetBoneConstraintAccumulator(i);
        ModelBoneConstraintRecord* record = m_ikc->constraints[i];
        // Bounded by BCP_COUNT as well as the channel count, so extra channels cannot write past
        // the record. A missing accumulator or record ends the loop at once.
        for (uint32_t k = 0; acc && record && k < acc->GetCount() && k < BCP_COUNT; ++k)
            acc->Get(k, &record->current[k]);
    }

    ApplyEffectChannels(state);

    // Morph targets the tracks drive take the sampled weight (0 without
    // weight); changes below 0.001 are not made.
    bool morphed = false;
    for (const CAnimMorphWeightNode* node : state.GetMorphWeightNodes()) {
        // A target whose node has no weight keeps this 0, so a morph that was active is brought
        // back to 0 instead of holding its last value.
        float weight = 0.0f;
        node->Get(&weight);
        ModelMorphWeight* entry = nullptr;
        for (ModelMorphWeight& candidate : m_morphWeights)
            if (candidate.key == node->key)
                entry = &candidate;
        // New entries are made just for weights above the minimum, so idle targets do not fill the
        // list. They start at 0, and the comparison below then stores the sampled weight.
        if (!entry && std::fabs(weight) > MODEL_MORPH_MIN_WEIGHT)
            entry = &m_morphWeights[m_morphWeights.Add({node->key, 0.0f, 0})];
        // Compares with the stored weight, not the previous sample, so slow changes are not lost.
        // From 0.5, samples of 0.5004 and 0.5008 are skipped, and 0.5012 is stored.
        if (entry && std::fabs(entry->weight - weight) >= MODEL_MORPH_CHANGE) {
            entry->weight = weight;
            morphed = true;
        }
    }
    if (morphed)
        m_flags |= MODEL_FLAG_MORPHS_DIRTY;

    PlaceLights();
    for (uint32_t i = 0; i < m_lightEntries.Count(); ++i) {
        ModelEffectLightData* light = m_lightEntries[i].data;
        const CFloatAccumulator* acc = light ? state.GetLightAccumulator(i) : nullptr;
        if (!acc)
            continue;
        float v;
        for (uint32_t c = 0; c < 3; ++c)
            if (acc->Get(c, &v)) {
                // Rounded and limited before the cast, because converting an out-of-range float to
                // uint8_t is undefined. A value of 0.5 gives 127.5 and so 128; 1.2 gives 306 and
                // so 255.
                const float byte = std::round(v * 255.0f);
                light->color[c] = static_cast<uint8_t>(byte < 0.0f ? 0.0f : (byte > 255.0f ? 255.0f : byte));
            }
        // Channels 0 to 2 are the colour, so a light's parameters start at 3. A wind has no colour
        // and starts at 0.
        ApplyParameters(*acc, 3, &light->farDistance, &light->intensity, &light->nearDistance);
    }
    PlaceWinds();
    for (uint32_t i = 0; i < m_windEntries.Count(); ++i) {
        ModelEffectWindData* wind = m_windEntries[i].data;
        const CFloatAccumulator* acc = wind ? state.GetWindAccumulator(i) : nullptr;
        if (!acc)
            continue;
        ApplyParameters(*acc, 0, &wind->farDistance, &wind->intensity, &wind->nearDistance);
    }
}

}  // namespace NModel
