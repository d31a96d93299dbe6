#pragma once
// The view of a character. This form shows the character's engine agent as
// it stands: it has no model, no animation channels and no effects yet, so
// its first advance finds its model load done and no sync event of an
// action lies ahead.

#include "Game/AgentView/AvAgent.h"

namespace CharClient {
class CCharacter;
class ICharacter;
}

namespace AgentView {

class CContext;

// What the action channel tells of one sync event.
struct AvActionSync {
    // An animation instance plays on the action channel.
    bool playing;
    // Its animation has the event.
    bool hasEvent;
    // The channel's start time (0: none).
    float startTime;
    // The instance's current time and the event's time (seconds).
    float currentTime;
    float eventTime;
};

class CAvCharacter : public IAvBase, public IAvCharacter {
public:
    // Enters the context's view table; during the load phase it announces
    // its model load.
    CAvCharacter(CContext* context, CharClient::CCharacter* character);
    ~CAvCharacter() override;
    CAvCharacter(const CAvCharacter&) = delete;
    CAvCharacter& operator=(const CAvCharacter&) = delete;

    CharClient::CCharacter* GetCharacter() const { return m_character; }
    bool IsLoading() const { return m_loading; }
    // The model is ready: a pending load is reported done.
    void OnModelReady();
    // The action channel's view of a sync event; false when nothing plays.
    virtual bool GetActionSync(uint32_t syncKey, AvActionSync* out);

    // IAvAgent (through both bases)
    TRef<IAvAgent>* GetRefFirst() override { return m_refFirst; }
    void SetRefFirst(TRef<IAvAgent>* first) override { m_refFirst = first; }
    void ClearRefs() override;
    const IAvCharacter* AsCharacter() const override { return this; }
    IAvCharacter* AsCharacter() override { return this; }
    const IAvGadget* AsGadget() const override { return nullptr; }
    IAvGadget* AsGadget() override { return nullptr; }
    const IAvGadgetAttackTarget* AsGadgetAttackTarget() const override { return nullptr; }
    IAvGadgetAttackTarget* AsGadgetAttackTarget() override { return nullptr; }
    const IAvItem* AsItem() const override { return nullptr; }
    IAvItem* AsItem() override { return nullptr; }
    Agent::IAgent* GetAgent() override { return m_agent; }
    AgentId GetAgentId() override { return m_agentId; }
    const wchar* GetName() override;
    Vec3& GetVisualPosition(Vec3* out) override { return GetPosition(out); }
    Vec3& GetOverheadPosition(Vec3* out) override;
    Vec3& GetDirection(Vec3* out) override;
    float GetFacing() override;
    Vec3& GetVelocity(Vec3* out) override;
    Vec3& GetPosition(Vec3* out) override;
    Vec3& GetGroundPosition(Vec3* out) override { return GetPosition(out); }

    // IAvBase
    void Advance(float dt, const Vec3& cameraPosition) override;
    void GetPlacement(AvPlacement* out) override;
    EAgentType GetAgentType() override;
    NModel::IModel* GetModel() override { return nullptr; }

    // IAvCharacter
    float GetHeight() override;
    uint32_t GetRace() override { return 2; }
    uint32_t GetWaterState() override;
    float GetWaterSurfaceHeight() override { return 0.0f; }
    bool GetAttachmentPosition(uint64_t token, Vec3* position) override;
    IAvAgent* GetOwnedTurret() override { return nullptr; }
    void SetModelOpacity(float opacity) override { (void)opacity; }

private:
    CContext* m_context;
    CharClient::CCharacter* m_character;
    Agent::IAgent* m_agent;
    AgentId m_agentId;
    bool m_loading = false;
    TRef<IAvAgent>* m_refFirst = nullptr;
};

// The view of a character's agent, or null.
CAvCharacter* AvCharGetFromCharacter(const CharClient::ICharacter* character);

}  // namespace AgentView
