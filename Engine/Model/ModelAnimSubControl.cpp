#include "Engine/Model/ModelAnimSubControl.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAccum.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelAnimSample.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelConstraint.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Kits/Model/ModelKit.h"
#include "Services/Token/Token.h"

#include <cstddef>
#include <cstring>

namespace NModel {

namespace {

constexpr uint32_t NO_TRACK = 0xFFFFFFFFu;
constexpr float DEGREES_TO_RADIANS = 0.017453292f;

template <typename T>
T RecordAt(const PackArray<T>& array, uint32_t index) {
    T value;
    memcpy(&value, reinterpret_cast<const uint8_t*>(array.data) + sizeof(T) * index, sizeof(T));
    return value;
}

// The record's four initial values (the record is packed).
template <typename Record>
void InitialOf(const Record& record, float out[4]) {
    memcpy(out, reinterpret_cast<const uint8_t*>(&record) + offsetof(Record, initialValue), 4 * sizeof(float));
}

// Bone-constraint angles come in degrees.
bool IsAngle(uint32_t type) {
    return type == BCP_TWIST_OFFSET || type == BCP_ANGLE_INNER || type == BCP_ANGLE_OUTER || type == BCP_TWIST_INNER ||
           type == BCP_TWIST_OUTER;
}

class CResolver {
public:
    CResolver(const CModel* model, const ModelAnimationData* part, CAnimSubControlData* out)
        : m_model(model), m_kit(ModelAnimationKit(part)), m_out(out) {}

    // The track of the indices (null for -1), or false when they name none.
    bool Track(uint32_t group, uint32_t index, const Kit::KitVectorTrack** track) {
        *track = nullptr;
        if (group == NO_TRACK || index == NO_TRACK)
            return true;
        if (!m_kit || group >= m_kit->TrackGroupCount) {
            Fault("groupIndex < data.animation->TrackGroupCount");
            return false;
        }
        const Kit::KitTrackGroup& g = m_kit->TrackGroups[group];
        if (index >= g.VectorTrackCount || !g.VectorTracks) {
            Fault("trackIndex < group->VectorTrackCount");
            return false;
        }
        *track = &g.VectorTracks[index];
        return true;
    }

    // The pairs of one entry's track-data list; false (nothing added) when
    // an entry is bad or the list empty.
    bool Pairs(const PackArray<ModelTrackTypeData>& list, uint32_t bound, const char* boundText,
               const char* emptyText, std::vector<CAnimPropertyPair>* pairs) {
        if (!list.count) {
            Fault(emptyText);
            return false;
        }
        std::vector<CAnimPropertyPair> found;
        for (uint32_t i = 0; i < list.count; ++i) {
            const ModelTrackTypeData entry = RecordAt(list, i);
            if (entry.type >= bound) {
                Fault(boundText);
                return false;
            }
            const Kit::KitVectorTrack* track;
            if (!Track(entry.trackGroupIndex, entry.vectorTrackIndex, &track))
                return false;
            float initial[4];
            InitialOf(entry, initial);
            found.push_back({entry.type, m_out->AddSampleSlot(track, initial)});
        }
        pairs->insert(pairs->end(), found.begin(), found.end());
        return true;
    }

    // One set per entry whose bone the model has.
    template <typename Entry>
    void BoneSets(const PackArray<Entry>& entries, PackArray<ModelTrackTypeData> Entry::*list, uint32_t bound,
                  const char* boundText, const char* emptyText, std::vector<CAnimPropertySet>* sets) {
        for (uint32_t i = 0; i < entries.count; ++i) {
            const Entry entry = RecordAt(entries, i);
            const int32_t bone = m_model->GetBoneIndex(entry.bone);
            if (bone < 0)
                continue;
            CAnimPropertySet set{static_cast<uint64_t>(bone), {}};
            if (Pairs(entry.*list, bound, boundText, emptyText, &set.pairs))
                sets->push_back(std::move(set));
        }
    }

    // One set per texture animation id; its targets are the model's
    // texture inputs of that id when sampled.
    void UvSets(const PackArray<ModelUVAnimation>& entries, std::vector<CAnimPropertySet>* sets) {
        for (uint32_t i = 0; i < entries.count; ++i) {
            const ModelUVAnimation entry = RecordAt(entries, i);
            CAnimPropertySet set{entry.uvAnimId, {}};
            if (Pairs(entry.uvTransformData, MODEL_ANIM_UV_TRANSFORM_TYPES, "type < MODEL_ANIM_UV_TRANSFORM_TYPES",
                      "uvAnim.uvTransformDataCount", &set.pairs))
                sets->push_back(std::move(set));
        }
    }

    void MatConsts(const PackArray<ModelMatConstAnim>& entries, std::vector<CAnimMatConstEntry>* out) {
        for (uint32_t i = 0; i < entries.count; ++i) {
            const ModelMatConstAnim entry = RecordAt(entries, i);
            const Kit::KitVectorTrack* track;
            if (!Track(entry.trackGroupIndex, entry.vectorTrackIndex, &track))
                continue;
            float initial[4];
            InitialOf(entry, initial);
            out->push_back({entry.constToken | (static_cast<uint64_t>(entry.materialId) << 32),
                            m_out->AddSampleSlot(track, initial)});
        }
    }

    void Morphs(const PackArray<uint16_t>& groups, std::vector<std::vector<uint32_t>>* out) {
        static const float zero[4] = {0, 0, 0, 0};
        for (uint32_t i = 0; i < groups.count; ++i) {
            const uint16_t group = RecordAt(groups, i);
            if (!m_kit || group >= m_kit->TrackGroupCount) {
                Fault("groupIndex < data.animation->TrackGroupCount");
                continue;
            }
            const Kit::KitTrackGroup& g = m_kit->TrackGroups[group];
            if (!g.VectorTrackCount || !g.VectorTracks)
                continue;
            std::vector<uint32_t>& slots = out->emplace_back();
            for (uint32_t t = 0; t < g.VectorTrackCount; ++t)
                slots.push_back(m_out->AddSampleSlot(&g.VectorTracks[t], zero));
        }
    }

private:
    // The file breaks a rule its reader relies on: logged, the entry skipped.
    void Fault(const char* text) { ModelLog(m_model, LOG_ERROR, "Animation track data: %s", text); }

    const CModel* m_model;
    const Kit::KitAnimation* m_kit;
    CAnimSubControlData* m_out;
};

}  // namespace

uint32_t CAnimSubControlData::AddSampleSlot(const Kit::KitVectorTrack* track, const float initial[4]) {
    for (uint32_t i = 0; i < m_slots.size(); ++i) {
        const CAnimSampleSlot& slot = m_slots[i];
        if (track ? slot.track == track : !slot.track && !memcmp(slot.value, initial, sizeof(slot.value)))
            return i;
    }
    CAnimSampleSlot slot{track && track->Name ? TokenFromStringA(track->Name) : 0, {}, track};
    memcpy(slot.value, initial, sizeof(slot.value));
    m_slots.push_back(slot);
    return static_cast<uint32_t>(m_slots.size() - 1);
}

const std::vector<int32_t>* ModelAnimGetVisTrackBones(CModel* model, const ModelAnimationData* animation) {
    const uint32_t count = animation ? animation->visTrackData.count : 0;
    if (!count)
        return nullptr;
    CModelVisTrackBones& node = model->EnsureAnimState()->m_visTrackBones[animation->token];
    if (node.trackCount == count && node.bones.size() == count) {
        node.tracks = animation->visTrackData.data;
        return &node.bones;
    }
    node.trackCount = count;
    node.tracks = animation->visTrackData.data;
    node.bones.resize(count);
    for (uint32_t t = 0; t < count; ++t)
        node.bones[t] = model->GetBoneIndex(RecordAt(animation->visTrackData, t).boneToken);
    return &node.bones;
}

void CAnimSubControlData::Build(CModel* model, const ModelAnimationData* part, float partStart, float totalLength) {
    ASSERTMSG(!m_built, "!m_built && \"Sub control is being built more than once\"");
    m_built = true;
    m_model = model;
    m_part = part;
    m_partStart = partStart;
    m_totalLength = totalLength;
    if (!part)
        return;
    if (const std::vector<int32_t>* bones = ModelAnimGetVisTrackBones(model, part))
        m_visibilityBones = *bones;
    CResolver resolve(model, part, this);
    resolve.BoneSets(part->bcAnim, &ModelBoneConstraintAnim::bcTrackData, MODEL_ANIM_BONE_CONSTRAINT_PROPERTY_TYPES,
                     "type < MODEL_ANIM_BONE_CONSTRAINT_PROPERTY_TYPES", "srcCurr->bcTrackDataCount",
                     &m_boneConstraints);
    resolve.BoneSets(part->lightAnimData, &ModelLightAnimation::lightTrackData, MODEL_ANIM_LIGHT_PROPERTY_TYPES,
                     "type < MODEL_ANIM_LIGHT_PROPERTY_TYPES", "lightAnim.lightTrackDataCount", &m_lights);
    resolve.MatConsts(part->matConstAnim, &m_matConsts);
    resolve.UvSets(part->uvAnimData, &m_uvTransforms);
    resolve.BoneSets(part->windAnimData, &ModelWindAnimation::windTrackData, MODEL_ANIM_WIND_PROPERTY_TYPES,
                     "type < MODEL_ANIM_WIND_PROPERTY_TYPES", "windAnim.windTrackDataCount", &m_winds);
    resolve.Morphs(part->morphTrackGroups, &m_morphWeights);
}

void CAnimSubControlData::Sample(const Kit::KitControl* kit, const Kit::KitTrackMask* mask,
                                 CAnimSampleStateControl* state) {
    ASSERTMSG(m_built, "m_built && \"Sample called on subcontrol that wasn't built\"");
    const float w = Kit::KitGetControlEffectiveWeight(kit);
    const float clock = Kit::KitGetControlClampedLocalClock(kit);
    for (CAnimSampleSlot& slot : m_slots)
        if (slot.track)
            Kit::KitEvaluateVectorTrack(*slot.track, clock, slot.value);

    if (CFloatAccumulator* visibility = state->GetVisibilityAccumulator()) {
        const uint32_t boneCount = visibility->GetCount();
        std::vector<float>& hide = m_hide;
        hide.assign(boneCount, 0.0f);
        for (uint32_t t = 0; t < m_visibilityBones.size(); ++t) {
            const int32_t bone = m_visibilityBones[t];
            if (bone < 0 || static_cast<uint32_t>(bone) >= boneCount)
                continue;
            const PackArray<float> keys = RecordAt(m_part->visTrackData, t).keys;
            // Keys at or before the clock: an odd count hides.
            uint32_t lo = 0, hi = keys.count;
            while (lo < hi) {
                const uint32_t mid = (lo + hi) / 2;
                if (RecordAt(keys, mid) <= clock)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            if (lo & 1u)
                hide[static_cast<uint32_t>(bone)] = 1.0f;
        }
        for (uint32_t b = 0; b < boneCount; ++b)
            visibility->Add(b, hide[b], w * Kit::KitTrackMaskWeight(mask, b));
    }

    auto addBoneSets = [&](const std::vector<CAnimPropertySet>& sets, auto find, bool angles) {
        for (const CAnimPropertySet& set : sets) {
            const uint32_t bone = static_cast<uint32_t>(set.key);
            CFloatAccumulator* acc = (state->*find)(bone);
            const float weight = w * Kit::KitTrackMaskWeight(mask, bone);
            if (!acc || !(weight > 0.0f))
                continue;
            for (const CAnimPropertyPair& pair : set.pairs) {
                const float value = m_slots[pair.slot].value[0];
                if (pair.type < acc->GetCount())
                    acc->Add(pair.type, angles && IsAngle(pair.type) ? value * DEGREES_TO_RADIANS : value, weight);
            }
        }
    };
    addBoneSets(m_boneConstraints, &CAnimSampleStateControl::FindBoneConstraintAccumulator, true);
    addBoneSets(m_lights, &CAnimSampleStateControl::FindLightAccumulator, false);
    for (const CAnimPropertySet& set : m_uvTransforms)
        for (const ModelSubmodelTextureInput& input : m_model->m_submodelTextureInputs) {
            if (input.uvAnimId != set.key)
                continue;
            CAnimUvTransformNode* node =
                state->GetUvTransformNode(input.submodel | (static_cast<uint64_t>(input.uvPSInputIndex) << 32));
            for (const CAnimPropertyPair& pair : set.pairs)
                node->accumulator.Add(pair.type, m_slots[pair.slot].value[0], w);
        }
    for (const CAnimMatConstEntry& entry : m_matConsts)
        state->GetMatConstNode(entry.key)->Add(m_slots[entry.slot].value, w);
    for (const std::vector<uint32_t>& set : m_morphWeights)
        for (uint32_t slot : set)
            state->GetMorphWeightNode(m_slots[slot].key)->Add(m_slots[slot].value[0], w);
    addBoneSets(m_winds, &CAnimSampleStateControl::FindWindAccumulator, false);
}

}  // namespace NModel
