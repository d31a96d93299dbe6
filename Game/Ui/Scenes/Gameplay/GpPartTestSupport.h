#pragma once
// Test support for the gameplay parts: a scene frame (test proc 0) under the
// frame harness, whose messages the test routes to the part it checks.

#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/WorldView/WvFakeView.h"

#include <string>
#include <vector>

namespace GpTest {

class CSceneFixture {
public:
    CSceneFixture() { m_scene = FrameCreate(0, 0x8, 8, FrTest::CProcs::Proc(0), nullptr); }
    ~CSceneFixture() { DestroyScene(); }
    // Tests call it while the part that the scene's hooks reach still lives.
    void DestroyScene() {
        if (m_scene && FrameIsValid(m_scene))
            FrameDestroy(m_scene);
        m_scene = 0;
    }
    FrameId Child(uint32_t code) const { return FrameGetChild(m_scene, static_cast<int32_t>(code)); }

    CGrTestDevice m_device;
    FrTest::CHarness m_ui;
    FrTest::CProcs m_procs;
    FrameId m_scene = 0;
};

using CFakeWorldView = WorldViewTest::CFakeWorldView;

// An agent selection whose hover, locked and other selections the test sets;
// it keeps its observers and counts what the parts ask of it.
class CFakeSelection final : public AgentSelection::IAgentSelection {
public:
    CFakeSelection() { AgentSelectionContextSet(this); }
    ~CFakeSelection() override { AgentSelectionContextSet(nullptr); }

    bool AgentCanBeSelection(Agent::IAgent* agent) override { return agent != nullptr; }
    Agent::IAgent* GetActionChaseSelection() override { return chase; }
    Agent::IAgent* GetInteractionSelection() override { return interaction; }
    Agent::IAgent* GetLockedSelection() override { return locked; }
    Agent::IAgent* GetHoverSelection() override { return hover; }
    Agent::IAgent* GetAutoSelection() override { return autoSelection; }
    void GetCursorHit(bool* hit, Vec3* origin, Vec3* hitPoint, Vec3* direction, Vec3* normal) override {
        if (hit)
            *hit = groundHit;
        if (hitPoint)
            *hitPoint = groundPoint;
        (void)origin, (void)direction, (void)normal;
    }
    void ClearSelections() override {
        ++clears;
        locked = nullptr;
    }
    void RegisterNotify(AgentSelection::IAgentSelectionNotify* notify) override { notifies.push_back(notify); }
    void UnregisterNotify(AgentSelection::IAgentSelectionNotify* notify) override {
        std::erase(notifies, notify);
    }
    void SetGroundTargeting(bool on) override { groundTargeting = on; }
    void SetLockedSelection(Agent::IAgent* agent) override { locked = agent; }
    void SetCursorPosition(float x, float y) override { cursor = {x, y}; }
    Agent::IAgent* GetTargetSelection() override { return target; }
    void GetInputActions(TFArray<uint32_t>* keys) override {
        keys->SetCount(0);
        for (uint32_t action : inputActions)
            keys->Add(action);
    }
    bool OnInputActionBegin(uint32_t action, uint32_t flags) override {
        calls->push_back("select down " + std::to_string(action) + " " + std::to_string(flags));
        return action == handledAction;
    }
    bool OnInputActionEnd(uint32_t action, uint32_t flags) override {
        calls->push_back("select up " + std::to_string(action) + " " + std::to_string(flags));
        return action == handledAction;
    }

    Agent::IAgent* chase = nullptr;
    Agent::IAgent* interaction = nullptr;
    Agent::IAgent* locked = nullptr;
    Agent::IAgent* hover = nullptr;
    Agent::IAgent* autoSelection = nullptr;
    Agent::IAgent* target = nullptr;
    std::vector<uint32_t> inputActions;
    // The action that the input operations report handled.
    uint32_t handledAction = ~0u;
    // The input operations, in call order; a test may share the log.
    std::vector<std::string> ownCalls;
    std::vector<std::string>* calls = &ownCalls;
    bool groundHit = false;
    Vec3 groundPoint{0, 0, 0};
    bool groundTargeting = false;
    uint32_t clears = 0;
    Vec2 cursor{0, 0};
    std::vector<AgentSelection::IAgentSelectionNotify*> notifies;
};

}  // namespace GpTest
