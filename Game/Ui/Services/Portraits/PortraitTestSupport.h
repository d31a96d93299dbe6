#pragma once
// For tests of portraits: a character view that answers its id and, once
// given one, its model.

#include "Game/AgentView/AvAgent.h"

namespace PortraitTest {

class CFakeView final : public AgentView::IAvBase, public IAvCharacter {
public:
    explicit CFakeView(AgentId id) : m_id(id) {}
    ~CFakeView() override { ClearRefs(); }
    NModel::IModel* model = nullptr;

    TRef<IAvAgent>* GetRefFirst() override { return m_refs; }
    void SetRefFirst(TRef<IAvAgent>* first) override { m_refs = first; }
    void ClearRefs() override {
        TRef<IAvAgent>::ClearChain(m_refs);
        m_refs = nullptr;
    }
    const IAvCharacter* AsCharacter() const override { return this; }
    IAvCharacter* AsCharacter() override { return this; }
    const IAvGadget* AsGadget() const override { return nullptr; }
    IAvGadget* AsGadget() override { return nullptr; }
    const IAvGadgetAttackTarget* AsGadgetAttackTarget() const override { return nullptr; }
    IAvGadgetAttackTarget* AsGadgetAttackTarget() override { return nullptr; }
    const IAvItem* AsItem() const override { return nullptr; }
    IAvItem* AsItem() override { return nullptr; }
    Agent::IAgent* GetAgent() override { return nullptr; }
    AgentId GetAgentId() override { return m_id; }
    const wchar* GetName() override { return nullptr; }
    Vec3& GetVisualPosition(Vec3* out) override { return *out = Vec3{0, 0, 0}; }
    Vec3& GetOverheadPosition(Vec3* out) override { return *out = Vec3{0, 0, 0}; }
    Vec3& GetDirection(Vec3* out) override { return *out = Vec3{1, 0, 0}; }
    float GetFacing() override { return 0.0f; }
    Vec3& GetVelocity(Vec3* out) override { return *out = Vec3{0, 0, 0}; }
    Vec3& GetPosition(Vec3* out) override { return *out = Vec3{0, 0, 0}; }
    Vec3& GetGroundPosition(Vec3* out) override { return *out = Vec3{0, 0, 0}; }
    void Advance(float, const Vec3&) override {}
    void GetPlacement(AgentView::AvPlacement* out) override { *out = AgentView::AvPlacement{}; }
    EAgentType GetAgentType() override { return AGENT_TYPE_CHAR; }
    NModel::IModel* GetModel() override { return model; }
    Agent::IAgent* GetCharAgent() override { return nullptr; }
    Vec3& GetBonePosition(Vec3* out, uint64_t) override { return *out = AgentView::AvUnsetVector(); }
    CharClient::ICharacter* GetCharacter() override { return nullptr; }
    Composite::IComposite* GetComposite() override { return nullptr; }
    void GetModelSource(AgentView::AvModelSource*) override {}
    bool HasJumpPrepareState() override { return false; }
    void ApplySoundParameters(Audio::IScript*) override {}
    AgentView::IAvModel* CreateModelCopy(uint32_t, uint32_t, uint32_t, uint32_t, float*,
                                         Composite::IComposite**) override {
        return nullptr;
    }
    uint32_t GetMachineRequestTag() override { return 0; }
    float GetHeight() override { return 0.0f; }
    uint32_t GetRace() override { return 0; }
    uint32_t GetWaterState() override { return 0; }
    float GetWaterSurfaceHeight() override { return 0.0f; }
    bool GetAttachmentPosition(uint64_t, Vec3*) override { return false; }
    IAvAgent* GetOwnedTurret() override { return nullptr; }
    void SetModelOpacity(float) override {}

private:
    AgentId m_id;
    TRef<IAvAgent>* m_refs = nullptr;
};

}  // namespace PortraitTest
