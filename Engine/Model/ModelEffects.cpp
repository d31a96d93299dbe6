// The model's operations on its effects: shader constants, lights and winds
// on bones, switched on and off, and the effects' stopping (the particle
// clouds, streaks and lightning are the effects with time left).

#include "Engine/Model/Model.h"
#include "Engine/Model/ModelEffectComp.h"
#include "Engine/Model/ModelDebug.h"
#include "Engine/Gr/GrScene.h"
#include "Engine/Model/ModelCloth.h"
#include "Engine/Model/ModelEffectClouds.h"
#include "Engine/Model/ModelEffectLightning.h"
#include "Engine/Model/ModelEffectStreaks.h"
#include "Engine/Model/ModelEffectObstacles.h"
#include "Engine/Model/ModelGraphics.h"
#include "Engine/Model/ModelLink.h"

#include <algorithm>
#include <cstring>

namespace NModel {

namespace {

// Keeps one entry per id and submodel pair, so setting a constant twice overwrites its value.
// Submodel -1 stands for the whole model: after id 7 is set for the model and then for submodel 2,
// the entries (7, -1) and (7, 2) both remain.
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

// The value is stored whatever the load state, but goes on to the graphics model only once loading
// is finalized and only when toEffects is false.
void CModel::SetShaderConstant(uint32_t constant, const float value[4], bool toEffects) {
    Store(&m_shaderConstants, constant, -1, value);
    if (toEffects || !IsLoadFinalized() || !m_model)
        return;
    for (uint32_t s = 0; s < m_submodelCount; ++s)
        ModelGraphics()->SetSubmodelConstant(m_model, s, constant, value);
}

// An index at or past m_submodelCount is still stored, since the count may not be known before
// loading; it just isn't sent to the graphics model.
void CModel::SetSubmodelShaderConstant(uint32_t constant, const float value[4], uint32_t submodel, bool toEffects) {
    Store(&m_shaderConstants, constant, static_cast<int32_t>(submodel), value);
    if (toEffects || !IsLoadFinalized() || !m_model || submodel >= m_submodelCount)
        return;
    ModelGraphics()->SetSubmodelConstant(m_model, submodel, constant, value);
}

// The old lights are released before the entries are emptied, because the entries hold the only
// pointers this code has to them. New entries start with null data: a bone index and a record, but
// no light yet.
void CModel::BuildLights(uint32_t count, const ModelEffectLight* records) {
    ReleaseLights();
    m_lightEntries.SetCount(0);
    for (uint32_t i = 0; i < count; ++i) {
        ModelEffectLight record;
        memcpy(&record, &records[i], sizeof(record));
        m_lightEntries.Add({GetBoneIndex(record.bone), nullptr, record});
    }
}

void CModel::BuildWinds(uint32_t count, const ModelEffectWind* records) {
    ReleaseWinds();
    m_windEntries.SetCount(0);
    for (uint32_t i = 0; i < count; ++i) {
        ModelEffectWind record;
        memcpy(&record, &records[i], sizeof(record));
        m_windEntries.Add({GetBoneIndex(record.bone), nullptr, record});
    }
}

void CModel::PlaceLightsAndWinds() {
    PlaceLights();
    PlaceWinds();
}

// Entries stay in the array with null data, so their bones and records survive for lights to be
// made from again.
void CModel::ReleaseLights() {
    for (auto& entry : m_lightEntries) {
        ModelEffectLightRelease(entry.data);
        entry.data = nullptr;
    }
}

void CModel::ReleaseWinds() {
    for (auto& entry : m_windEntries) {
        ModelEffectWindRelease(entry.data);
        entry.data = nullptr;
    }
}

// Switching on only clears the flag and creates nothing here. Switching off also releases the
// lights at once but keeps their entries.
void CModel::EnableLights(bool on) {
    if (on) {
        m_flags &= ~MODEL_FLAG_LIGHTS_OFF;
        return;
    }
    m_flags |= MODEL_FLAG_LIGHTS_OFF;
    ReleaseLights();
}

void CModel::EnableWind(bool on) {
    if (on) {
        m_flags &= ~MODEL_FLAG_WINDS_OFF;
        return;
    }
    m_flags |= MODEL_FLAG_WINDS_OFF;
    ReleaseWinds();
}

// Takes the new reference before dropping the old one. The steps after that run even for an
// unchanged scene, so the graphics model, debug drawing, lights, winds, obstacles and, by
// recursion, linked children all end up with the same scene.
void CModel::SetSharedRenderObject(CIGrScene* scene) {
    if (scene != m_scene) {
        if (scene)
            scene->AddRef();
        if (m_scene)
            m_scene->Release();
        m_scene = scene;
    }
    if (m_model)
        ModelGraphics()->SetScene(m_model, scene);
    if (m_debugVis)
        m_debugVis->SetScene(scene);
    for (auto& entry : m_lightEntries)
        if (entry.data)
            entry.data->scene = scene;
    for (auto& entry : m_windEntries)
        if (entry.data)
            entry.data->scene = scene;
    ModelObstaclesSetScene(this, scene);
    if (m_linkc)
        for (ModelLinkGroup* group = m_linkc->groups.Head(); group; group = m_linkc->groups.Next(group))
            for (ModelLinkRecord& link : group->links)
                link.child->SetSharedRenderObject(scene);
}

void CModel::SetClothState(uint32_t value) {
    ModelClothSetState(this, value);
}

// Returns the seconds the effects still need. With no clouds, streaks or lightning it returns 0
// and leaves the stopping flag alone.
float CModel::StopEffects() {
    if (!m_cloudc && !m_streakc && !m_lightningc)
        return 0.0f;
    m_flags |= MODEL_FLAG_EFFECTS_STOPPING;
    return GetEffectTimeLeft();
}

void CModel::AddEffectTime(float seconds) {
    EnsureEffectComponent()->m_effectTime += seconds;
}

void CModel::ResumeEffects() {
    m_flags &= ~MODEL_FLAG_EFFECTS_STOPPING;
}

// The longest of the three counts: 0.5, 2 and 0 seconds left give 2.
float CModel::GetEffectTimeLeft() const {
    return std::max({ModelCloudsTimeLeft(this), ModelStreaksTimeLeft(this), ModelLightningTimeLeft(this)});
}

}  // namespace NModel
