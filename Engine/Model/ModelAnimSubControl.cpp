/*
 * Resolves the property tracks of one animation part against a model once, then adds their values
 * to a sample state's accumulators each time the part is sampled. Build must come first: a local
 * resolver turns the part's packed records into lists of targets (bones, effect items, texture
 * inputs, material constants), each paired with the index of a sample slot. The slots are the
 * shared middle: one slot holds one track's current value or a constant, and several targets may
 * read it. Sample refreshes the slots at the control's clock, then walks the lists and adds slot
 * values weighted by the control and, for bone targets, its mask.
 */
#include "Engine/Model/ModelAnimSubControl.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelAccum.h"
#include "Engine/Model/ModelAnimBank.h"
#include "Engine/Model/ModelAnimSample.h"
#include "Engine/Model/ModelAnimState.h"
#include "Engine/Model/ModelConstraint.h"
#include "Engine/Model/ModelEffectClouds.h"
#include "Engine/Model/ModelEffectLightning.h"
#include "Engine/Model/ModelEffectStreaks.h"
#include "Engine/Model/ModelFileFormat.h"
#include "Kits/Model/ModelKit.h"
#include "Services/Token/Token.h"

#include <cstddef>
#include <cstring>

namespace NModel {

namespace {

// An index of -1 as the file stores it, read as unsigned; it must be tested before the range
// checks, which would reject it as too large.
constexpr uint32_t NO_TRACK = 0xFFFFFFFFu;
constexpr float DEGREES_TO_RADIANS = 0.017453292f;

// Copies the record out byte by byte because packed records may lie at addresses their type could
// not be read from directly. The index is not checked, so callers stay below the array's count.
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

// Lives for one Build call and appends what it resolves to the lists it is handed. Entries whose
// bone or item the model lacks are passed over silently, since an animation may name more than
// this model has; entries that break the file's own rules are logged and skipped, and the rest
// still resolve.
class CResolver {
public:
    CResolver(const CModel* model, const ModelAnimationData* part, CAnimSubControlData* out)
        : m_model(model), m_kit(ModelAnimationKit(part)), m_out(out) {}

    // The track of the indices (null for -1), or false when they name none.
    bool Track(uint32_t group, uint32_t index, const Kit::KitVectorTrack** track,
               const char* groupText = "groupIndex < data.animation->TrackGroupCount",
               const char* indexText = "trackIndex < group->VectorTrackCount") {
        *track = nullptr;
        // One missing index is enough: group 3 with index 0xFFFFFFFF gives a null track and true.
        // As this comes before the test of m_kit, entries that hold just a constant resolve even
        // when the part has no kit animation.
        if (group == NO_TRACK || index == NO_TRACK)
            return true;
        if (!m_kit || group >= m_kit->TrackGroupCount) {
            Fault(groupText);
            return false;
        }
        const Kit::KitTrackGroup& g = m_kit->TrackGroups[group];
        if (index >= g.VectorTrackCount || !g.VectorTracks) {
            Fault(indexText);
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
        // Collected apart from the output so that a bad third entry also drops the first two. The
        // slots those two added stay in m_out; just the pairs that would refer to them are lost.
        std::vector<CAnimPropertyPair> found;
        for (uint32_t i = 0; i < list.count; ++i) {
            const ModelTrackTypeData entry = RecordAt(list, i);
            // The type later picks the value inside an accumulator. Sample compares it with the
            // accumulator's count for other properties but not for texture transforms, so for
            // those this bound is the last check.
            if (entry.type >= bound) {
                Fault(boundText);
                return false;
            }
            const Kit::KitVectorTrack* track;
            // Track has already logged the reason, so nothing more is reported here.
            if (!Track(entry.trackGroupIndex, entry.vectorTrackIndex, &track))
                return false;
            float initial[4];
            InitialOf(entry, initial);
            // Pairs keep the slot's index, not its address, because the slot vector may move as it
            // grows.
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
            // The key of a bone set is the bone's index in this model, which Sample uses both to
            // find the accumulator and to read the mask weight.
            CAnimPropertySet set{static_cast<uint64_t>(bone), {}};
            // The set is kept just when its whole list resolved, so no set without pairs reaches
            // Sample.
            if (Pairs(entry.*list, bound, boundText, emptyText, &set.pairs))
                sets->push_back(std::move(set));
        }
    }

    // One set per texture animation id; its targets are the model's
    // texture inputs of that id when sampled.
    void UvSets(const PackArray<ModelUVAnimation>& entries, std::vector<CAnimPropertySet>* sets) {
        for (uint32_t i = 0; i < entries.count; ++i) {
            const ModelUVAnimation entry = RecordAt(entries, i);
            // Here the key is the texture animation id, not a bone. The model is not asked now
            // whether it has such an input; Sample looks the inputs up, and finding none adds
            // nothing.
            CAnimPropertySet set{entry.uvAnimId, {}};
            if (Pairs(entry.uvTransformData, MODEL_ANIM_UV_TRANSFORM_TYPES, "type < MODEL_ANIM_UV_TRANSFORM_TYPES",
                      "uvAnim.uvTransformDataCount", &set.pairs))
                sets->push_back(std::move(set));
        }
    }

    // The key holds the material id in the high 32 bits and the constant's token in the low ones:
    // material 2 with token 0x10 gives 0x0000000200000010. TokenMaps builds its keys the same way,
    // so both kinds of entry reach the same node in Sample.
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

    // Cloud emitters and lightning bolts: one set per entry whose token
    // names an item of the model.
    using HasFn = bool (CModel::*)() const;
    using FindFn = void (CModel::*)(uint64_t, uint32_t*, uint32_t*) const;
    // The two member function pointers let clouds and lightning share this code: has tells whether
    // the model owns such effects at all, find turns a bone token into a group and an item within
    // it. find must write both outputs, as they have no value before the call.
    template <typename Entry>
    void EffectSets(const PackArray<Entry>& entries, PackArray<ModelTrackTypeData> Entry::*list, uint32_t bound,
                    const char* boundText, const char* emptyText, HasFn has, FindFn find,
                    std::vector<CAnimEffectSet>* sets) {
        if (!(m_model->*has)())
            return;
        for (uint32_t i = 0; i < entries.count; ++i) {
            const Entry entry = RecordAt(entries, i);
            const int32_t bone = m_model->GetBoneIndex(entry.bone);
            if (bone < 0)
                continue;
            uint32_t group, item;
            (m_model->*find)(entry.bone, &group, &item);
            // Both indices are needed to address an accumulator, so an entry with either one
            // missing is dropped.
            if (group == MODEL_ANIM_NO_INDEX || item == MODEL_ANIM_NO_INDEX)
                continue;
            CAnimEffectSet set{group, item, static_cast<uint32_t>(bone), {}};
            if (Pairs(entry.*list, bound, boundText, emptyText, &set.pairs))
                sets->push_back(std::move(set));
        }
    }

    // Every anchor of every streak the entries name gets its own set.
    void StreakSets(const PackArray<ModelStreakAnim>& entries, std::vector<CAnimEffectSet>* sets) {
        if (!m_model->HasStreaks())
            return;
        // Targets are gathered before the tracks are resolved, so an anchor the model lacks adds
        // no slots and logs nothing, and the pairs are resolved once however many streaks match.
        // With two streaks of two matching anchors each, four sets get copies of the same pairs.
        std::vector<std::pair<uint32_t, uint32_t>> found;
        for (uint32_t i = 0; i < entries.count; ++i) {
            const ModelStreakAnim entry = RecordAt(entries, i);
            for (uint32_t a = 0; a < entry.anchorAnim.count; ++a) {
                const ModelAnchorAnim anchor = RecordAt(entry.anchorAnim, a);
                found.clear();
                for (uint32_t streak = m_model->GetStreak(entry.bone); streak != MODEL_ANIM_NO_INDEX;
                     streak = m_model->GetNextStreak(streak, entry.bone))
                    for (uint32_t at = m_model->GetStreakAnchor(streak, anchor.bone); at != MODEL_ANIM_NO_INDEX;
                         at = m_model->GetNextStreakAnchor(streak, at, anchor.bone))
                        found.push_back({streak, at});
                if (found.empty())
                    continue;
                std::vector<CAnimPropertyPair> pairs;
                // A bad track list costs this anchor alone; the entry's other anchors still
                // resolve.
                if (!Pairs(anchor.anchorTrackData, MODEL_ANIM_STREAK_ANCHOR_PROPERTY_TYPES,
                           "type < MODEL_ANIM_STREAK_ANCHOR_PROPERTY_TYPES", "anchorAnim.anchorTrackDataCount", &pairs))
                    continue;
                const uint32_t bone = static_cast<uint32_t>(m_model->GetBoneIndex(anchor.bone));
                for (const auto& [streak, at] : found)
                    sets->push_back({streak, at, bone, pairs});
            }
        }
    }

    // Token-map animations drive what the materials of the model's
    // permutation link to their tokens: material constants and texture
    // transforms, each target once per animation.
    void TokenMaps(const PackArray<ModelTokenMapAnim>& entries, std::vector<CAnimMatConstEntry>* constants,
                   std::vector<CAnimPropertySet>* uvSets) {
        // Without entries the permutation's materials need not be selected.
        if (!entries.count)
            return;
        uint32_t materialCount = 0;
        const ModelMaterialData* const* materials = nullptr;
        m_model->SelectPermutation(&materialCount, &materials);
        for (uint32_t i = 0; i < entries.count; ++i) {
            const ModelTokenMapAnim entry = RecordAt(entries, i);
            const Kit::KitVectorTrack* track;
            if (!Track(entry.trackGroupIndex, entry.vectorTrackIndex, &track,
                       "trackGroup < data.animation->TrackGroupCount", "vectorIndex < group->VectorTrackCount"))
                continue;
            float initial[4];
            InitialOf(entry, initial);
            // One slot serves all targets linked to this entry, so its track is evaluated once per
            // sample however many materials use it.
            const uint32_t slot = m_out->AddSampleSlot(track, initial);
            // Both lists start empty for each entry: they stop several materials from adding one
            // target twice for the same entry, while two entries may still drive the same target,
            // each with its own pair.
            std::vector<uint64_t> seenConstants;
            std::vector<std::pair<uint32_t, uint32_t>> seenUv;
            for (uint32_t m = 0; m < materialCount; ++m) {
                const ModelMaterialData* material = materials[m];
                if (!material)
                    continue;
                // The id is copied by its offset because the material record is packed, as with
                // the initial values above.
                uint32_t materialId;
                memcpy(&materialId, reinterpret_cast<const uint8_t*>(material) + offsetof(ModelMaterialData, materialId),
                       sizeof(materialId));
                const PackArray<ModelMatConstLink> constLinks = material->matConstLinks;
                for (uint32_t l = 0; l < constLinks.count; ++l) {
                    const ModelMatConstLink link = RecordAt(constLinks, l);
                    const uint64_t key = link.constantToken | (static_cast<uint64_t>(materialId) << 32);
                    if (link.linkToken != entry.linkToken || Contains(seenConstants, key))
                        continue;
                    seenConstants.push_back(key);
                    constants->push_back({key, slot});
                }
                const PackArray<ModelUVTransLink> uvLinks = material->uvTransLinks;
                for (uint32_t l = 0; l < uvLinks.count; ++l) {
                    const ModelUVTransLink link = RecordAt(uvLinks, l);
                    if (link.linkToken != entry.linkToken)
                        continue;
                    // Tested after the token, so a bad type is reported just for links this entry
                    // would have used.
                    if (link.type >= MODEL_ANIM_UV_TRANSFORM_TYPES) {
                        Fault("type < MODEL_ANIM_UV_TRANSFORM_TYPES");
                        continue;
                    }
                    // Id and type together make the target: {7, 0} and {7, 1} are both taken, a
                    // second {7, 0} is not.
                    const std::pair<uint32_t, uint32_t> target{link.uvAnimId, link.type};
                    if (Contains(seenUv, target))
                        continue;
                    seenUv.push_back(target);
                    CAnimPropertySet* set = nullptr;
                    // The list may already hold a set for this id from UvSets or an earlier link;
                    // the pair then joins it, so Sample searches the model's inputs for the id
                    // once per set. The set is looked up again for each link because emplace_back
                    // may move the vector and leave an older pointer dangling.
                    for (CAnimPropertySet& candidate : *uvSets)
                        if (candidate.key == link.uvAnimId)
                            set = &candidate;
                    if (!set)
                        set = &uvSets->emplace_back(CAnimPropertySet{link.uvAnimId, {}});
                    set->pairs.push_back({link.type, slot});
                }
            }
        }
    }

    // Takes whole track groups: each vector track of a group is one morph weight, named by the
    // track itself through the key AddSampleSlot stores. The group number has no "none" value
    // here; whatever is not below the group count is logged and skipped, while a group without
    // vector tracks is passed over quietly.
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
            // These slots always have a track, so the zeros just fill the value until the first
            // evaluation.
            for (uint32_t t = 0; t < g.VectorTrackCount; ++t)
                slots.push_back(m_out->AddSampleSlot(&g.VectorTracks[t], zero));
        }
    }

private:
    // A linear search, which needs nothing of T but equality.
    template <typename T>
    static bool Contains(const std::vector<T>& values, const T& value) {
        for (const T& v : values)
            if (v == value)
                return true;
        return false;
    }

    // The file breaks a rule its reader relies on: logged, the entry skipped.
    void Fault(const char* text) { ModelLog(m_model, LOG_ERROR, "Animation track data: %s", text); }

    const CModel* m_model;
    // May be null; entries that name a track are then faults, entries without one still resolve.
    const Kit::KitAnimation* m_kit;
    CAnimSubControlData* m_out;
};

}  // namespace

// Returns the slot for a track, or for a constant when track is null, adding one if none fits.
// Slots are never removed here, so an index stays valid.
uint32_t CAnimSubControlData::AddSampleSlot(const Kit::KitVectorTrack* track, const float initial[4]) {
    for (uint32_t i = 0; i < m_slots.size(); ++i) {
        const CAnimSampleSlot& slot = m_slots[i];
        // A track is matched by its address alone, and the first caller's initial value stays, to
        // be overwritten when sampled. Constants match by their bytes: two entries without a track
        // and with {1, 0, 0, 0} share a slot, {0.5, 0, 0, 0} gets another.
        if (track ? slot.track == track : !slot.track && !memcmp(slot.value, initial, sizeof(slot.value)))
            return i;
    }
    // The key is the token of the track's name, or 0 for constants and unnamed tracks; morph
    // weights are found by it.
    CAnimSampleSlot slot{track && track->Name ? TokenFromStringA(track->Name) : 0, {}, track};
    memcpy(slot.value, initial, sizeof(slot.value));
    m_slots.push_back(slot);
    return static_cast<uint32_t>(m_slots.size() - 1);
}

// Call once, before the first Sample. The model, the part and the kit tracks behind the slots are
// kept as plain pointers and read again at each sample, so they must outlive this object's use. A
// null part still counts as built and leaves the lists empty.
void CAnimSubControlData::Build(CModel* model, const ModelAnimationData* part, float partStart, float totalLength) {
    ASSERTMSG(!m_built, "!m_built && \"Sub control is being built more than once\"");
    m_built = true;
    m_model = model;
    m_part = part;
    m_partStart = partStart;
    m_totalLength = totalLength;
    if (!part)
        return;
    // A copy with one entry per visibility track, in track order, so that Sample can use one index
    // for both the bone and its track record.
    if (const CModelVisTrackBones* bones = model->GetVisTrackBones(part))
        m_visibilityBones = bones->bones;
    CResolver resolve(model, part, this);
    resolve.BoneSets(part->bcAnim, &ModelBoneConstraintAnim::bcTrackData, MODEL_ANIM_BONE_CONSTRAINT_PROPERTY_TYPES,
                     "type < MODEL_ANIM_BONE_CONSTRAINT_PROPERTY_TYPES", "srcCurr->bcTrackDataCount",
                     &m_boneConstraints);
    resolve.BoneSets(part->lightAnimData, &ModelLightAnimation::lightTrackData, MODEL_ANIM_LIGHT_PROPERTY_TYPES,
                     "type < MODEL_ANIM_LIGHT_PROPERTY_TYPES", "lightAnim.lightTrackDataCount", &m_lights);
    resolve.EffectSets(part->lightningAnim, &ModelLightningAnim::lightningTrackData,
                       MODEL_ANIM_LIGHTNING_BOLT_PROPERTY_TYPES, "type < MODEL_ANIM_LIGHTNING_BOLT_PROPERTY_TYPES",
                       "lightningAnim.lightningTrackDataCount", &CModel::HasLightning, &CModel::GetLightningAndBolt,
                       &m_lightnings);
    resolve.MatConsts(part->matConstAnim, &m_matConsts);
    resolve.EffectSets(part->cloudAnim, &ModelCloudAnim::cloudTrackData, MODEL_ANIM_CLOUD_PROPERTY_TYPES,
                       "type < MODEL_ANIM_CLOUD_PROPERTY_TYPES", "cloudAnim.cloudTrackDataCount",
                       &CModel::HasClouds, &CModel::GetCloudAndEmitter, &m_clouds);
    resolve.StreakSets(part->streakAnim, &m_streaks);
    resolve.UvSets(part->uvAnimData, &m_uvTransforms);
    // Runs after UvSets so that linked transforms join the sets made there; the other way round,
    // UvSets would append a second set for the same id.
    resolve.TokenMaps(part->tokenMapAnims, &m_matConsts, &m_uvTransforms);
    resolve.BoneSets(part->windAnimData, &ModelWindAnimation::windTrackData, MODEL_ANIM_WIND_PROPERTY_TYPES,
                     "type < MODEL_ANIM_WIND_PROPERTY_TYPES", "windAnim.windTrackDataCount", &m_winds);
    resolve.Morphs(part->morphTrackGroups, &m_morphWeights);
}

// Adds the first float of each pair's slot and skips types the accumulator has no place for. With
// lastFirst, three pairs are added in the order 2, 1, 0. The accumulator must not be null, so
// callers check the item against the state's count first.
void CAnimSubControlData::AddPairs(CFloatAccumulator* acc, const std::vector<CAnimPropertyPair>& pairs, float weight,
                                   bool lastFirst) const {
    const uint32_t count = static_cast<uint32_t>(pairs.size());
    for (uint32_t k = 0; k < count; ++k) {
        const CAnimPropertyPair& pair = pairs[lastFirst ? count - 1 - k : k];
        if (pair.type < acc->GetCount())
            acc->Add(pair.type, m_slots[pair.slot].value[0], weight);
    }
}

// Adds this control's share to the state; the accumulators gather the shares of the controls
// sampled into them. It writes to the slots and to the scratch list m_hide, so one object must not
// be sampled from two threads at once.
void CAnimSubControlData::Sample(const Kit::KitControl* kit, const Kit::KitTrackMask* mask,
                                 CAnimSampleStateControl* state) {
    ASSERTMSG(m_built, "m_built && \"Sample called on subcontrol that wasn't built\"");
    const float w = Kit::KitGetControlEffectiveWeight(kit);
    const float clock = Kit::KitGetControlClampedLocalClock(kit);
    // Slots are refreshed before any list is walked because different lists may share one. Slots
    // without a track keep their constant.
    for (CAnimSampleSlot& slot : m_slots)
        if (slot.track)
            Kit::KitEvaluateVectorTrack(*slot.track, clock, slot.value);

    if (CFloatAccumulator* visibility = state->GetVisibilityAccumulator()) {
        const uint32_t boneCount = visibility->GetCount();
        // A member rather than a local, so its storage is reused from one sample to the next.
        std::vector<float>& hide = m_hide;
        hide.assign(boneCount, 0.0f);
        for (uint32_t t = 0; t < m_visibilityBones.size(); ++t) {
            const int32_t bone = m_visibilityBones[t];
            if (bone < 0 || static_cast<uint32_t>(bone) >= boneCount)
                continue;
            const PackArray<float> keys = RecordAt(m_part->visTrackData, t).keys;
            // Keys at or before the clock: an odd count hides.
            uint32_t lo = 0, hi = keys.count;
            // Finds how many keys are at or before the clock, which needs the keys in ascending
            // order. With keys 0.5 and 1.2, clock 0.8 gives 1, so the bone is hidden; clock 1.2
            // gives 2 and it shows again.
            while (lo < hi) {
                const uint32_t mid = (lo + hi) / 2;
                if (RecordAt(keys, mid) <= clock)
                    lo = mid + 1;
                else
                    hi = mid;
            }
            // Values are only ever set to 1, so when two tracks drive one bone, either can hide
            // it.
            if (lo & 1u)
                hide[static_cast<uint32_t>(bone)] = 1.0f;
        }
        // Bones without a track add 0 with their weight instead of being left out, so a control
        // that hides nothing still has its say for each bone.
        for (uint32_t b = 0; b < boneCount; ++b)
            visibility->Add(b, hide[b], w * Kit::KitTrackMaskWeight(mask, b));
    }

    // Shared by the properties that belong to a bone; find returns null when the state has no such
    // item there. The test is written as !(weight > 0) so that a NaN weight is skipped too. With
    // angles set, an angle of 90 is added as about 1.5708 and other types pass unchanged.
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
    // Effect items: the pairs of clouds and streaks are added last first.
    for (const CAnimEffectSet& set : m_clouds) {
        // The indices were resolved against the model at Build, so they are compared with what
        // this state holds before its bone and accumulator are asked for.
        if (set.item >= state->GetCloudEmitterCount(set.group))
            continue;
        const float weight = w * Kit::KitTrackMaskWeight(mask, state->GetCloudEmitterBone(set.group, set.item));
        if (!(weight > 0.0f))
            continue;
        AddPairs(state->GetCloudEmitterAccumulator(set.group, set.item), set.pairs, weight, true);
    }
    addBoneSets(m_lights, &CAnimSampleStateControl::FindLightAccumulator, false);
    for (const CAnimEffectSet& set : m_lightnings) {
        if (set.item >= state->GetLightningBoltCount(set.group))
            continue;
        // The mask is read at the bone resolved by Build, whereas clouds and streaks ask the state
        // for theirs; the pairs go in list order.
        const float weight = w * Kit::KitTrackMaskWeight(mask, set.bone);
        if (!(weight > 0.0f))
            continue;
        AddPairs(state->GetLightningBoltAccumulator(set.group, set.item), set.pairs, weight, false);
    }
    for (const CAnimEffectSet& set : m_streaks) {
        if (set.item >= state->GetStreakAnchorCount(set.group))
            continue;
        const float weight = w * Kit::KitTrackMaskWeight(mask, state->GetStreakAnchorBone(set.group, set.item));
        if (!(weight > 0.0f))
            continue;
        AddPairs(state->GetStreakAnchorAccumulator(set.group, set.item), set.pairs, weight, true);
    }
    for (const CAnimPropertySet& set : m_uvTransforms) {
        const uint32_t id = static_cast<uint32_t>(set.key);
        uint32_t submodel, input;
        // Several inputs may share an id, so each one found gets all pairs of the set. Texture
        // inputs are not bones, so the mask plays no part and the control's weight is used as it
        // is.
        for (uint32_t at = m_model->FindUVAnim(id, &submodel, &input); at != MODEL_ANIM_NO_INDEX;
             at = m_model->FindNextUVAnim(id, at, &submodel, &input)) {
            // The node key has the submodel in the low 32 bits and the input in the high ones:
            // submodel 1, input 2 gives 0x0000000200000001.
            CAnimUvTransformNode* node = state->GetUvTransformNode(submodel | (static_cast<uint64_t>(input) << 32));
            for (const CAnimPropertyPair& pair : set.pairs)
                node->accumulator.Add(pair.type, m_slots[pair.slot].value[0], w);
        }
    }
    // Unlike the other properties, a constant takes the slot's whole value array, not just its
    // first float.
    for (const CAnimMatConstEntry& entry : m_matConsts)
        state->GetMatConstNode(entry.key)->Add(m_slots[entry.slot].value, w);
    // Nodes are found by the token of the track's name, so tracks of the same name in different
    // groups add to the same morph weight.
    for (const std::vector<uint32_t>& set : m_morphWeights)
        for (uint32_t slot : set)
            state->GetMorphWeightNode(m_slots[slot].key)->Add(m_slots[slot].value[0], w);
    addBoneSets(m_winds, &CAnimSampleStateControl::FindWindAccumulator, false);
}

}  // namespace NModel
