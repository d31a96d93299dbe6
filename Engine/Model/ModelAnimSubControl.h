#pragma once
// The property tracks of one playing part: the animation record's lists of
// which vector tracks feed which properties (bone constraints, lights,
// winds, cloud emitters, lightning bolts, streak anchors, texture
// transforms, material constants, morph weights), resolved
// once against the model into sample slots, then evaluated at the part's
// local clock and added, weighted, into the sample state each pass. Texture
// transforms find their submodel inputs when sampled, so that a model whose
// submodels were rebuilt drives its current ones.

#include "Core/Basics/Types.h"

#include <utility>
#include <vector>

namespace Kit {
struct KitControl;
struct KitTrackMask;
struct KitVectorTrack;
}  // namespace Kit

namespace NModel {

class CAnimSampleStateControl;
class CFloatAccumulator;
class CModel;
struct ModelAnimationData;

// One evaluated value: a vector track's (or, without one, a constant).
struct CAnimSampleSlot {
    uint64_t key;  // the token of the track's name; 0 for a constant
    float value[4];
    const Kit::KitVectorTrack* track;
};

// A property (its index in the item's accumulator) and the slot feeding it.
struct CAnimPropertyPair {
    uint32_t type;
    uint32_t slot;
};

// The properties of one keyed item: a bone (bone constraints, lights,
// winds) or a texture animation id.
struct CAnimPropertySet {
    uint64_t key;
    std::vector<CAnimPropertyPair> pairs;
};

// The properties of an item of the model's effects: a cloud's emitter, a
// lightning system's bolt or a streak's anchor (group and item index in the
// model's lists) and the bone it hangs on.
struct CAnimEffectSet {
    uint32_t group;
    uint32_t item;
    uint32_t bone;
    std::vector<CAnimPropertyPair> pairs;
};

struct CAnimMatConstEntry {
    uint64_t key;  // constant token low, material id high
    uint32_t slot;
};

class CAnimSubControlData {
public:
    // Resolves the part's lists against the model. Entries the model cannot
    // resolve are skipped; entries the file gets wrong (a property type past
    // its kind's count, a track index past the animation's, an empty list)
    // are logged and skipped. Once only.
    void Build(CModel* model, const ModelAnimationData* part, float partStart, float totalLength);
    // The slot already holding the track, or (without one) a constant slot
    // of exactly that value; else a new slot.
    uint32_t AddSampleSlot(const Kit::KitVectorTrack* track, const float initial[4]);
    // Evaluates the slots at the kit control's local clock and adds them,
    // weighted by its effective weight (times the mask's bone weight for
    // bone items), into the state's accumulators. Every bone gets a hide
    // value: 1 from a visibility track's first key to its second, its third
    // to its fourth, ...; 0 elsewhere and for bones without a track.
    void Sample(const Kit::KitControl* kit, const Kit::KitTrackMask* mask, CAnimSampleStateControl* state);

    const std::vector<CAnimSampleSlot>& GetSlots() const { return m_slots; }
    const std::vector<CAnimPropertySet>& GetLightSets() const { return m_lights; }
    const std::vector<CAnimPropertySet>& GetUvSets() const { return m_uvTransforms; }
    const std::vector<CAnimMatConstEntry>& GetMatConsts() const { return m_matConsts; }
    const std::vector<CAnimEffectSet>& GetCloudSets() const { return m_clouds; }
    const std::vector<CAnimEffectSet>& GetLightningSets() const { return m_lightnings; }
    const std::vector<CAnimEffectSet>& GetStreakSets() const { return m_streaks; }
    float GetPartStart() const { return m_partStart; }
    float GetTotalLength() const { return m_totalLength; }

private:
    void AddPairs(CFloatAccumulator* acc, const std::vector<CAnimPropertyPair>& pairs, float weight,
                  bool lastFirst) const;

    bool m_built = false;
    const CModel* m_model = nullptr;  // outlives the controls it animates through
    const ModelAnimationData* m_part = nullptr;
    std::vector<int32_t> m_visibilityBones;
    float m_partStart = 0.0f;
    float m_totalLength = 0.0f;
    std::vector<CAnimPropertySet> m_boneConstraints;
    std::vector<CAnimPropertySet> m_lights;
    std::vector<CAnimPropertySet> m_winds;
    std::vector<CAnimEffectSet> m_clouds;
    std::vector<CAnimEffectSet> m_lightnings;
    std::vector<CAnimEffectSet> m_streaks;
    std::vector<CAnimPropertySet> m_uvTransforms;
    std::vector<CAnimMatConstEntry> m_matConsts;
    std::vector<std::vector<uint32_t>> m_morphWeights;
    std::vector<CAnimSampleSlot> m_slots;
    std::vector<float> m_hide;  // scratch of Sample
};

}  // namespace NModel
