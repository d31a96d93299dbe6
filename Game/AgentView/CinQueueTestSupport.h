/*
 * Builds limited-cinematic content in memory and stands in for the code that drives actor models,
 * so that a test can feed in definitions and tracks and then inspect what was requested. The
 * content objects hand out raw pointers into their own containers, so they must outlive whatever
 * reads those definitions. The recording driver installs itself when constructed and removes
 * itself when destroyed, and between the two it appends requests to its lists in call order.
 */
#pragma once
// Limited cinematic content made in memory for the tests: animation
// definitions, property lists, and a driver of the actors' models that
// records what the actions ask of them.

#include "Game/AgentView/CinQueue.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentTypes.h"

#include <deque>
#include <string>
#include <vector>

namespace CinTest {

// An animation definition: its key, kind (flags) and options; variants of
// a player animation by race and sex masks.
struct Animation {
    Animation(uint64_t key, uint32_t kind, const wchar* file = nullptr) {
        def.m_header.m_contentType = Content::CLimitedCinematicAnimationDef::TYPE;
        def.m_header.m_name.full = u"Vlm.Test.Animation";
        def.m_SequenceToken = key;
        def.m_Flags = kind;
        def.m_File = {file, 0};
    }
    // Not copyable: a copied definition would still point into the refs array of the object it was
    // copied from.
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;
    // Makes this a player animation with these variants.
    void SetVariants(std::vector<const Animation*> variants) {
        def.m_Options = 1;
        // Clearing first makes a second call replace the earlier variants. The variants are
        // referenced by address and not owned, so they must outlive this object.
        refs.clear();
        for (const Animation* variant : variants)
            refs.push_back({&variant->def.m_header, 0});
        // Taken after the loop, because push_back may move the array while it grows.
        def.m_LimitedCinematicAnimationDef_PlayerAnimation = {refs.data(), static_cast<uint32_t>(refs.size())};
    }
    Content::ParamValue Value() const {
        // The definition travels as the address of its header stored in a 64-bit integer, so the
        // value is usable just as long as this Animation lives.
        return ContentVariantMakeU64(Content::CLimitedCinematicAnimationDef::TYPE,
                                     reinterpret_cast<uintptr_t>(&def.m_header));
    }
    Content::CLimitedCinematicAnimationDef def{};
    std::vector<Content::ContentRef> refs;
};

inline Content::ParamValue Number(float value) {
    return ContentVariantMakeFloat(Content::CONTENT_TYPE_NUMBER, value);
}

// A property list: paths with their keyed values.
class Properties {
public:
    struct Key {
        float time;
        Content::ParamValue value;
        // Duration, blend-in and blend-out, in that order; Add copies them to the keyframe.
        float numbers[3] = {0.0f, 0.0f, 0.0f};
    };
    Properties() = default;
    Properties(const Properties&) = delete;
    Properties& operator=(const Properties&) = delete;

    // Appends one track and refreshes the list. Paths, frames, pointer arrays and tracks live in
    // deques because growing a deque at its end leaves existing elements in place, so the
    // addresses stored by earlier calls stay valid.
    void Add(const wchar* path, std::vector<Key> keys) {
        paths.emplace_back(path);
        std::vector<const Content::CSequenceTrackKeyframe*>& pointers = keyPointers.emplace_back();
        for (const Key& key : keys) {
            Content::CSequenceTrackKeyframe& frame = frames.emplace_back();
            frame.m_Start = key.time;
            frame.m_Value = key.value;
            frame.m_Duration = key.numbers[0];
            frame.m_BlendIn = key.numbers[1];
            frame.m_BlendOut = key.numbers[2];
            pointers.push_back(&frame);
        }
        Content::CSequenceTrack& track = tracks.emplace_back();
        track.m_PropertyPath = {paths.back().c_str(), 0};
        track.m_Keyframe = {pointers.data(), static_cast<uint32_t>(pointers.size())};
        trackPointers.push_back(&track);
        // The pointer array is a vector and may move when it grows, so the list's view of it is
        // set again on each call.
        list.m_Track = {trackPointers.data(), static_cast<uint32_t>(trackPointers.size())};
        // The list lasts until one second after its latest key: keys at 0 and 2.5 give 3.5. Key
        // durations are not counted, and a later track with earlier keys does not shorten it.
        for (const Key& key : keys)
            list.m_Duration = key.time + 1.0f > list.m_Duration ? key.time + 1.0f : list.m_Duration;
    }
    const Content::CSequenceDef* Get() const { return &list; }

private:
    std::deque<std::u16string> paths;
    std::deque<Content::CSequenceTrackKeyframe> frames;
    std::deque<std::vector<const Content::CSequenceTrackKeyframe*>> keyPointers;
    std::deque<Content::CSequenceTrack> tracks;
    std::vector<const Content::CSequenceTrack*> trackPointers;
    Content::CSequenceDef list{};
};

// Records what the actions do to the actors' models (which it never
// touches: any pointer names a model). Each model's head stands where the
// test puts it.
class CRecordingActors final : public CinematicClient::ICinemaActorModels {
public:
    struct Play {
        NModel::CModel* model;
        uint32_t layer;
        CinematicClient::CinemaAnimPlay play;
        bool face;
    };
    struct Aim {
        NModel::CModel* model;
        Vec3 target;
    };
    struct Eyes {
        NModel::CModel* model;
        bool on;
        float weight;
    };
    // The destructor sets the driver to null and does not restore a previous one, so keep one
    // recorder alive at a time.
    CRecordingActors() { CinematicClient::CinemaActorModelsSet(this); }
    ~CRecordingActors() override { CinematicClient::CinemaActorModelsSet(nullptr); }
    CRecordingActors(const CRecordingActors&) = delete;
    CRecordingActors& operator=(const CRecordingActors&) = delete;

    void PlayAnimation(NModel::CModel* model, uint32_t layer, const CinematicClient::CinemaAnimPlay& play,
                       bool face) override {
        plays.push_back({model, layer, play, face});
    }
    // True for the first request of a model and false for repeats, since nothing here takes a
    // model out of aims again.
    bool StartAim(NModel::CModel* model) override {
        for (NModel::CModel* aiming : aims)
            if (aiming == model)
                return false;
        aims.push_back(model);
        return true;
    }
    void SetAimTarget(NModel::CModel* model, const Vec3& target) override { targets.push_back({model, target}); }
    void SetEyes(NModel::CModel* model, bool on, float weight) override { eyes.push_back({model, on, weight}); }
    // Looks the model up in heads, where target holds the head position. The first match wins, and
    // out is left alone when the model is not listed.
    bool GetHeadPosition(NModel::CModel* model, Vec3* out) override {
        for (const Aim& head : heads)
            if (head.model == model) {
                *out = head.target;
                return true;
            }
        return false;
    }
    void SetLayerWeight(NModel::CModel* model, uint32_t layer, float weight) override {
        layerWeights.push_back({model, layer, weight});
    }
    void SetSide(NModel::CModel* model, uint32_t side) override { sides.push_back({model, side}); }

    std::vector<Play> plays;
    std::vector<NModel::CModel*> aims;
    std::vector<Aim> targets;
    std::vector<Eyes> eyes;
    // Filled by the test as input, unlike the other lists, which the recorder fills.
    std::vector<Aim> heads;
    struct Layer {
        NModel::CModel* model;
        uint32_t layer;
        float weight;
    };
    struct Side {
        NModel::CModel* model;
        uint32_t side;
    };
    std::vector<Layer> layerWeights;
    std::vector<Side> sides;
};

// Makes a distinct non-null pointer for each small n above zero, such as 0x200 for n = 2; zero
// gives null. Use it for comparison and never dereference it.
inline NModel::CModel* FakeModel(uintptr_t n) {
    return reinterpret_cast<NModel::CModel*>(n * 0x100);
}

}  // namespace CinTest
