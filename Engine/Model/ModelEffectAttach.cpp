// Effects that hang on a model's bones follow them: lights and winds are
// held while their bone is shown and put at the bone's world position.

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAnimCompound.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelAnimate.h"
#include "Engine/Model/ModelEffectLights.h"
#include "Services/Token/Token.h"

#include <cmath>
#include <cstring>

namespace NModel {

namespace {

// Applied to each axis on its own, in both directions, with the limit itself still accepted.
constexpr float POSITION_LIMIT = 1000000.0f;

// Written as "within the limit" so that a NaN coordinate, for which every comparison is false, is
// rejected too.
bool InRange(const Vec3& p) {
    return std::fabs(p.x) <= POSITION_LIMIT && std::fabs(p.y) <= POSITION_LIMIT && std::fabs(p.z) <= POSITION_LIMIT;
}

// Shared by lights and winds. An entry's data is non-null exactly while it holds an acquired
// record, and this is where records are taken and given back, so that pairing must survive any
// change here.
template <typename Entry, typename Acquire, typename Release, typename Fill>
void Place(CModel* model, TFArray<Entry>& entries, bool off, const char* what, Acquire acquire, Release release,
           Fill fill) {
    const Vec3 origin = {model->m_transform.m[3], model->m_transform.m[7], model->m_transform.m[11]};
    for (Entry& entry : entries) {
        if (off || !model->IsBoneShown(entry.bone)) {
            if (entry.data) {
                release(entry.data);
                entry.data = nullptr;
            }
            continue;
        }
        // Filling happens only on acquiring, so later changes to the entry's record or the model's
        // scene don't reach a held record here until it is released and taken again. Only the
        // position is refreshed on each pass.
        if (!entry.data) {
            // Every record held: asked again at the next placement.
            if (!(entry.data = acquire()))
                continue;
            fill(entry);
        }
        // A negative bone means the entry hangs on the model itself, so it takes the translation
        // of the model's transform.
        const Vec3 p =
            entry.bone >= 0 ? model->GetBoneWorldPosition(static_cast<uint32_t>(entry.bone)) : origin;
        // The record stays held and its position isn't updated; the remaining entries are still
        // placed.
        if (!InRange(p)) {
            ModelLog(model, LOG_ERROR, "%s position out of range, dumping list of active anims", what);
            ModelLogPosition(model);
            ModelLogAnimations(model);
            continue;
        }
        entry.data->position = p;
    }
}

}  // namespace

// One bit per bone, 32 to a word: bone 37 is bit 5 of word 1. A bone beyond the stored words
// counts as hidden, while a negative one, meaning no bone, is always shown.
bool CModel::IsBoneShown(int32_t bone) const {
    if (bone < 0)
        return true;
    const uint32_t b = static_cast<uint32_t>(bone);
    return b / 32 < m_boneBits.Count() && (m_boneBits[b / 32] >> (b % 32)) & 1u;
}

// The callback copies only what stays fixed while the light is held; Place writes the position
// itself.
void CModel::PlaceLights() {
    Place(this, m_lightEntries, (m_flags & MODEL_FLAG_LIGHTS_OFF) != 0, "Light", ModelEffectLightAcquire,
          ModelEffectLightRelease, [this](TModelEffectEntry<ModelEffectLight, ModelEffectLightData>& entry) {
              memcpy(entry.data->color, entry.record.color, 3);
              entry.data->farDistance = entry.record.farDistance;
              entry.data->intensity = entry.record.intensity;
              entry.data->nearDistance = entry.record.nearDistance;
              entry.data->scene = m_scene;
          });
}

void CModel::PlaceWinds() {
    Place(this, m_windEntries, (m_flags & MODEL_FLAG_WINDS_OFF) != 0, "Wind", ModelEffectWindAcquire,
          ModelEffectWindRelease, [this](TModelEffectEntry<ModelEffectWind, ModelEffectWindData>& entry) {
              entry.data->farDistance = entry.record.farDistance;
              entry.data->intensity = entry.record.intensity;
              entry.data->nearDistance = entry.record.nearDistance;
              entry.data->scene = m_scene;
          });
}

}  // namespace NModel

using namespace NModel;

// Place calls this when a position is out of range, so that the controls moving the bones can be
// seen. A model without animation state logs nothing.
void ModelLogAnimations(const CModel* model) {
    const CModelAnimState* state = model->m_animState;
    if (!state)
        return;
    LogPrintf(LOG_DEBUG, "%s", "Animation Log:");
    TFArray<IAnimationControl*> controls;
    controls.SetGrowStep(64);
    for (const CModelAnimLayer* layer : state->m_layers) {
        layer->CopyControls(&controls);
        bool deferred = false;
        // One deferred control is enough to mark its whole layer.
        for (const IAnimationControl* control : controls)
            deferred = deferred || control->IsDeferred();
        LogPrintf(LOG_DEBUG, " Layer: id(%u) weight(%f) %s", layer->m_layerId, static_cast<double>(layer->GetWeight()),
                  deferred ? "*deferred" : "");
        if (!controls.Count())
            LogPrintf(LOG_DEBUG, "%s", "   (no controls)");
        for (const IAnimationControl* control : controls) {
            const char* kind;
            float time;
            // Whatever isn't a compound is taken to be a CModelAnimControl without a check. A
            // further kind of IAnimationControl needs its own branch before this cast.
            if (const auto* compound = dynamic_cast<const CModelAnimCompound*>(control)) {
                kind = compound->GetTypeName();
                time = compound->GetTime();
            } else {
                const auto* single = static_cast<const CModelAnimControl*>(control);
                kind = single->GetTypeName();
                time = single->GetTime();
            }
            char name[16];
            TokenToString(control->GetName(), name, sizeof(name));
            LogPrintf(LOG_DEBUG, "   Control(%s): name(%s) weight(%f) time(%f/%f) %s", kind, name,
                      static_cast<double>(control->GetWeight()), static_cast<double>(time),
                      static_cast<double>(control->GetDuration()), control->IsActive() ? "" : "*inactive");
        }
    }
}

