#pragma once
// Test helper: a gadget whose every operation answers nothing, for the
// tests of the gadget module's callers; a test overrides what it needs.

#include "Game/Gadget/GadgetClient.h"

namespace GadgetTest {

class CGadgetStub : public GadgetClient::IGadget {
public:
    bool CanInteract() override { return false; }
    Agent::IAgent* GetAgent() const override { return nullptr; }
    uint64_t GetSequence() override { return 0; }
    uint32_t GetReserved() const override { return 0; }
    Agent::IAgent* GetAttachAgent() const override { return nullptr; }
    AgentId GetAttachAgentId() const override { return 0; }
    uint32_t GetAttitude() const override { return 3; }
    const wchar* GetInteractText() const override { return nullptr; }
    const wchar* GetTextName() const override { return u""; }
    CombatClient::ICombatant* GetCombatant() override { return nullptr; }
    // Fills the caller's vector and returns that same reference, so the result can be used in an
    // expression as well as through the argument.
    Vec3& GetPosition(Vec3& out) const override {
        out = Vec3{};
        return out;
    }
    // Points into the stub itself, so the pointer is good only as long as the stub lives.
    const uint8_t* GetGuildGuid() const override { return m_guid; }
    GadgetClient::IHealth* GetHealth() const override { return nullptr; }
    float GetInteractRadius() const override { return 0.0f; }
    uint32_t GetAnimTimeMs() const override { return 0; }
    uint32_t GetLevel() const override { return 1; }
    // The buffer must have room for at least one character, as the terminator is written even
    // though the null result reports no name.
    const wchar* GetName(wchar* out) const override {
        out[0] = 0;
        return nullptr;
    }
    uint64_t GetCreationToken() const override { return 0; }
    const wchar* GetSecondaryName() const override { return nullptr; }
    uint64_t GetPropId() const override { return 0; }
    uint32_t GetType() const override { return 0; }
    bool IsPropBoss() const override { return false; }
    bool IsAlive() const override { return false; }
    bool IsFlagBit0Set() const override { return false; }
    bool IsCameraTransparent() const override { return false; }
    bool IsClientFlagSet() const override { return false; }
    bool IsCombatant() const override { return false; }
    bool IsHealthShown() override { return false; }
    bool IsFlagBit5Set() const override { return false; }
    bool IsFlagBit6Set() const override { return false; }
    bool IsNameShown() override { return false; }
    bool IsProp() const override { return false; }
    bool IsUsable() override { return false; }
    void NotifyCombatEvent(uint32_t, uint32_t) override {}
    void AddNotify(GadgetClient::IGadgetNotify*) override {}
    void RemoveNotify(GadgetClient::IGadgetNotify*) override {}

private:
    uint8_t m_guid[16] = {};
};

// A context that knows the gadgets a test gives it, by agent id.
class CContextStub : public GadgetClient::IContext {
public:
    // Leaves the index untouched and ends a walk at once: a gadget placed with Set is found by id
    // but not by iteration.
    GadgetClient::IGadget* GetNextGadget(uint32_t&) override { return nullptr; }
    // One id is remembered at a time. After Set(7, g), id 7 gives g and id 8 gives null; a later
    // Set(9, h) makes 7 give null too.
    GadgetClient::IGadget* GetGadget(AgentId agentId) override { return agentId == m_agentId ? m_gadget : nullptr; }
    GadgetClient::IGadgetAttackTarget* GetAttackTarget(AgentId agentId) override {
        return agentId == m_attackTargetId ? m_attackTarget : nullptr;
    }
    void Reset() override {}
    void AddNotify(GadgetClient::IContextNotify*) override {}
    void RemoveNotify(GadgetClient::IContextNotify*) override {}
    // The pointer is borrowed: the test keeps the gadget alive while the stub can hand it out, and
    // deletes it itself.
    void Set(AgentId agentId, GadgetClient::IGadget* gadget) {
        m_agentId = agentId;
        m_gadget = gadget;
    }
    void SetAttackTarget(AgentId agentId, GadgetClient::IGadgetAttackTarget* target) {
        m_attackTargetId = agentId;
        m_attackTarget = target;
    }

private:
    AgentId m_agentId = 0;
    GadgetClient::IGadget* m_gadget = nullptr;
    AgentId m_attackTargetId = 0;
    GadgetClient::IGadgetAttackTarget* m_attackTarget = nullptr;
};

}  // namespace GadgetTest
