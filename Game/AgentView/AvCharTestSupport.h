/*
 * Lets a test drive the character animation code without real animations. FakeHost answers queries
 * from public fields the test sets and owns a FakeModel; a play request on that model creates a
 * FakeInstance, which the code under test then reads and steers. Speed and fade calls are only
 * recorded and do not alter what the time and rate getters return, so playback stands still until
 * the test changes a field.
 */
#pragma once
// Deterministic stand-ins for the character view's model and host in tests:
// the model records every play request per layer and hands out instances
// whose times, rates and markers the test sets.

#include "Game/AgentView/AvCharAnimChannels.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

namespace AvCharTest {

using namespace AgentView;

class FakeInstance final : public IAvAnimInstance {
public:
    // References to an instance are chained from m_first; the chain is cleared before the instance
    // goes, so none is left linked to freed memory.
    ~FakeInstance() { TRef<IAvAnimInstance>::ClearChain(m_first); }
    TRef<IAvAnimInstance>* GetRefFirst() override { return m_first; }
    void SetRefFirst(TRef<IAvAnimInstance>* first) override { m_first = first; }
    float GetCurrentTime() override { return current; }
    float GetRemainingTime() override { return remaining; }
    float GetRate() override { return rate; }
    void SetSpeed(float value) override { speed = value; }
    void FadeOut(float seconds) override { fadeOut = seconds; }
    void SetBlendOut(float seconds) override { blendOut = seconds; }
    bool IsFinished() override { return finished; }
    // An unknown marker gives false and leaves *seconds untouched, so the result must be tested
    // before the time is read.
    bool GetMarkerTime(uint32_t marker, float* seconds) override {
        auto it = markers.find(marker);
        if (it == markers.end())
            return false;
        *seconds = it->second;
        return true;
    }
    void SetMarkerTime(uint32_t marker, float seconds) override { markers[marker] = seconds; }
    void AddTag(uint32_t tag) override { tags.insert(tag); }
    void RemoveTag(uint32_t tag) override { tags.erase(tag); }

    float current = 0.0f;
    float remaining = 10.0f;
    float rate = 1.0f;
    // The three -99 values mark setters not called yet: a test can tell FadeOut(0.0f) from no
    // call.
    float speed = -99.0f;
    float fadeOut = -99.0f;
    float blendOut = -99.0f;
    bool finished = false;
    std::map<uint32_t, float> markers;
    std::set<uint32_t> tags;

private:
    TRef<IAvAnimInstance>* m_first = nullptr;
};

struct Played {
    uint32_t layer;
    AvAnimPlayRequest request;
    FakeInstance* instance;
};

class FakeModel final : public IAvAnimModel {
public:
    IAvAnimInstance* PlayAnimation(uint32_t layer, const AvAnimPlayRequest& request) override {
        FakeInstance* instance = nullptr;
        // A failing model still records the request, with a null instance, and returns null to the
        // caller.
        if (!failing) {
            instances.push_back(std::make_unique<FakeInstance>());
            instance = instances.back().get();
        }
        played.push_back({layer, request, instance});
        return instance;
    }
    void ResetLayer(uint32_t layer, uint64_t blendToken) override { resets.push_back({layer, blendToken}); }

    // Null both when nothing was played and when the latest request failed.
    FakeInstance* Last() { return played.empty() ? nullptr : played.back().instance; }

    bool failing = false;
    std::vector<Played> played;
    std::vector<std::pair<uint32_t, uint64_t>> resets;
    // Owns the instances for the model's life. Growth of the vector moves only the unique_ptrs, so
    // the raw pointers kept in played stay valid.
    std::vector<std::unique_ptr<FakeInstance>> instances;
};

class FakeHost : public IAvCharAnimHost {
public:
    IAvAnimModel* GetAnimModel() override { return hasModel ? &model : nullptr; }
    uint32_t GetAgentState() override { return agentState; }
    uint32_t GetAgentStateGroup() override { return stateGroup; }
    bool IsDead() override { return stance.dead; }
    void GetStanceInputs(AvStanceInputs* out) override { *out = stance; }
    bool IsFrozen() override { return frozen; }
    float GetLocomotionRate() override { return locomotionRate; }
    float GetMovementSpeed() override { return movementSpeed; }
    float GetAnimationMoveSpeed(uint64_t token) override {
        auto it = moveSpeeds.find(token);
        return it == moveSpeeds.end() ? 0.0f : it->second;
    }
    // The array stays the host's; the pointer holds only until the test changes markers.
    uint32_t GetAnimationMarkers(const AvAnimMarker** out) override {
        *out = markers.data();
        return static_cast<uint32_t>(markers.size());
    }
    void OnActionStarted(const AvAnimPlayRequest& request) override { actionsStarted.push_back(request.token); }
    void OnActionCleared() override { ++actionsCleared; }
    void PlayPersonalEffect() override { ++personalEffects; }
    // Gives the same value until the test changes it, so choices based on it repeat.
    float RandomUnit() override { return random; }

    FakeModel model;
    bool hasModel = true;
    uint32_t agentState = 2;
    uint32_t stateGroup = 0;
    AvStanceInputs stance;
    bool frozen = false;
    float locomotionRate = 1.0f;
    float movementSpeed = 0.0f;
    std::map<uint64_t, float> moveSpeeds;
    std::vector<AvAnimMarker> markers;
    std::vector<uint64_t> actionsStarted;
    uint32_t actionsCleared = 0;
    uint32_t personalEffects = 0;
    float random = 0.5f;
};

}  // namespace AvCharTest
