// The model's operations on its effects: shader constants, lights and winds
// switched on and off, and the effects' stopping. The effect objects
// themselves (clouds, streaks, lightning, cloth) are not built yet, so a
// model has no effect time left.

#include "Engine/Model/Model.h"
#include "Engine/Model/ModelGraphics.h"

#include <cstring>

namespace NModel {

namespace {

void Store(TFArray<ModelShaderConstant>* constants, uint32_t id, int32_t submodel, const float value[4]) {
    for (ModelShaderConstant& c : *constants)
        if (c.id == id && c.submodel == submodel) {
            memcpy(c.value, value, sizeof(c.value));
            return;
        }
    ModelShaderConstant c = {id, submodel, {}};
    memcpy(c.value, value, sizeof(c.value));
    constants->Add(c);
}

}  // namespace

void CModel::SetShaderConstant(uint32_t constant, const float value[4], bool toEffects) {
    Store(&m_shaderConstants, constant, -1, value);
    if (toEffects || !IsLoadFinalized() || !m_model)
        return;
    for (uint32_t s = 0; s < m_submodelCount; ++s)
        ModelGraphics()->SetSubmodelConstant(m_model, s, constant, value);
}

void CModel::SetSubmodelShaderConstant(uint32_t constant, const float value[4], uint32_t submodel, bool toEffects) {
    Store(&m_shaderConstants, constant, static_cast<int32_t>(submodel), value);
    if (toEffects || !IsLoadFinalized() || !m_model || submodel >= m_submodelCount)
        return;
    ModelGraphics()->SetSubmodelConstant(m_model, submodel, constant, value);
}

void CModel::EnableLights(bool on) {
    if (on)
        m_flags &= ~MODEL_FLAG_LIGHTS_OFF;
    else
        m_flags |= MODEL_FLAG_LIGHTS_OFF;
}

void CModel::EnableWind(bool on) {
    if (on)
        m_flags &= ~MODEL_FLAG_WINDS_OFF;
    else
        m_flags |= MODEL_FLAG_WINDS_OFF;
}

float CModel::StopEffects() {
    // Without effect objects there is nothing to stop.
    return 0.0f;
}

void CModel::ResumeEffects() {
    m_flags &= ~MODEL_FLAG_EFFECTS_STOPPING;
}

float CModel::GetEffectTimeLeft() const {
    return 0.0f;
}

}  // namespace NModel
