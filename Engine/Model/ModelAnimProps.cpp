#include "Engine/Model/ModelAnimProps.h"

#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAccum.h"
#include "Engine/Model/ModelAnimSample.h"
#include "Engine/Model/ModelAnimate.h"
#include "Engine/Model/ModelConstraint.h"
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

float ChannelOr(const CFloatAccumulator& acc, uint32_t index, float fallback) {
    float value = fallback;
    if (index < acc.GetCount())
        acc.Get(index, &value);
    return value;
}

// Channels first to first + 2 into the three parameters of a light or wind.
void ApplyParameters(const CFloatAccumulator& acc, uint32_t first, float* farDistance, float* intensity,
                     float* nearDistance) {
    float* targets[3] = {farDistance, intensity, nearDistance};
    for (uint32_t i = 0; i < 3; ++i)
        acc.Get(first + i, targets[i]);
}

}  // namespace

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
    rows[3] = 0.5f + ou - 0.5f * (c * su - s * sv);
    rows[4] = s * su;
    rows[5] = c * sv;
    rows[6] = 0.0f;
    rows[7] = 0.5f - ov - 0.5f * (s * su + c * sv);
}

void CModel::ResetAnimatedProperties() {
    SetupTextureAnimations();
    ApplyMeshConstants();
    if (m_model)
        for (const ModelFixedTexTransform& fixed : m_fixedTexTransforms)
            SetTextureTransform(fixed.submodel, fixed.slot, fixed.matrix);
    if (m_ikc)
        for (ModelBoneConstraintRecord* record : m_ikc->constraints)
            if (record)
                memcpy(record->current, record->defaults, sizeof(record->current));
}

void CModel::ApplySampledState(const CAnimSampleStateControl& state) {
    ModelSetAllBoneBits(this, true);
    if (m_flags & MODEL_FLAG_PROPERTIES_DIRTY) {
        ResetAnimatedProperties();
        m_flags &= ~MODEL_FLAG_PROPERTIES_DIRTY;
    }

    // Bones whose hide value is above one half are not shown.
    if (const CFloatAccumulator* visibility = state.GetVisibilityAccumulator())
        for (uint32_t b = 0; b < visibility->GetCount(); ++b) {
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
        for (const ModelFixedTexTransform& fixed : m_fixedTexTransforms)
            SetTextureTransform(fixed.submodel, fixed.slot, fixed.matrix);
    }

    for (const CAnimMatConstNode* node : state.GetMatConstNodes()) {
        float value[4];
        if (!node->Get(value))
            continue;
        const uint32_t constant = static_cast<uint32_t>(node->key);
        const uint32_t materialId = static_cast<uint32_t>(node->key >> 32);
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
        for (uint32_t k = 0; acc && record && k < acc->GetCount() && k < BCP_COUNT; ++k)
            acc->Get(k, &record->current[k]);
    }

    // Morph targets the tracks drive take the sampled weight (0 without
    // weight); changes below 0.001 are not made.
    bool morphed = false;
    for (const CAnimMorphWeightNode* node : state.GetMorphWeightNodes()) {
        float weight = 0.0f;
        node->Get(&weight);
        ModelMorphWeight* entry = nullptr;
        for (ModelMorphWeight& candidate : m_morphWeights)
            if (candidate.key == node->key)
                entry = &candidate;
        if (!entry && std::fabs(weight) > MODEL_MORPH_MIN_WEIGHT)
            entry = &m_morphWeights[m_morphWeights.Add({node->key, 0.0f, 0})];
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
                const float byte = std::round(v * 255.0f);
                light->color[c] = static_cast<uint8_t>(byte < 0.0f ? 0.0f : (byte > 255.0f ? 255.0f : byte));
            }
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
