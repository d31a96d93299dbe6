#pragma once
// The view of an item lying in the world: loads the item's model, sets it
// once on the ground under the agent, plays its idle animation, adds the
// ground sparkle to items that ask for it, applies an emblem the item agent
// delivers and keeps the item's selection effect. The world (models,
// effect content, preferences) is reached through IAvItemHost.

#include "Core/Basics/Vector.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/AgentView/AvSelectionEffect.h"
#include "Game/Effect/EffectClientHost.h"
#include "Game/Item/ItemClientContext.h"

namespace AgentView {

constexpr uint64_t AV_ITEM_IDLE_ANIMATION = 0x00000000172AB1D5ull;
constexpr float AV_ITEM_GROUND_RANGE = 36.0f;
constexpr uint32_t AV_ITEM_GROUND_RAY_MASK = 0x1E10;
constexpr char16_t AV_ITEM_SPARKLE_EFFECT[] = u"Vlm.Common.Effect.Common Ground Sparkle On";

// The model's transform for an item whose centre is centre and whose
// direction is direction (z grows downward): on the ground hit within 36
// units above or below the centre, up along the surface normal; without a
// hit at the centre facing along the direction. False, with an Error line,
// when a vector is not a unit vector within 0.01 (the transform then faces
// along the direction from the centre as far as it can).
bool AvItemGroundTransform(const Vec3& centre, const Vec3& direction, Mat34* out);

// An item's model as the view drives it.
class IAvItemModel {
public:
    virtual void Release() = 0;
    // The engine model effects and outlines go on (may be null).
    virtual NModel::IModel* GetEngineModel() = 0;
    virtual void SetMatrix(const Mat34& transform, float scale) = 0;
    // A play request on layer 0: count 1, speed 1, start time 0.
    virtual void PlayAnimation(uint64_t token, float timeOffset) = 0;
    virtual void ApplyEmblem(const uint8_t emblem[16]) = 0;

protected:
    ~IAvItemModel() = default;
};

class IAvItemHost {
public:
    virtual ~IAvItemHost() = default;
    // The model of a model file with the map's lighting (one reference);
    // the built-in host loads none.
    virtual IAvItemModel* LoadModel(const wchar* file) {
        (void)file;
        return nullptr;
    }
    // The effect definition of a full content name, or null.
    virtual const Content::CEffectDef* FindEffectDef(const wchar* name);
    // The item agent asks for the ground sparkle; the item module offers no
    // such test yet, so the built-in host answers no.
    virtual bool WantsSparkle(ItemClient::IItemAgent* itemAgent) {
        (void)itemAgent;
        return false;
    }
    virtual bool PrefFlag(uint32_t flag) {
        (void)flag;
        return false;
    }
};

IAvItemHost* AvItemHost();
void AvSetItemHost(IAvItemHost* host);

class CAvItem final : public IAvItem,
                      public IAvBase,
                      public ItemClient::IItemAgentNotify,
                      public EffectClient::IEffectHost {
public:
    // Registers the view and, when the item names a model file, loads and
    // places the model.
    explicit CAvItem(ItemClient::IItem* item);
    ~CAvItem() override;
    CAvItem(const CAvItem&) = delete;
    CAvItem& operator=(const CAvItem&) = delete;

    // Registered in the view table (false when the agent already had a view
    // or the item lies nowhere in the world).
    bool IsRegistered() const { return m_registered; }
    ItemClient::IItemAgent* GetItemAgent() const;
    ItemClient::IItem* GetItem() const { return m_item; }
    IAvItemModel* GetItemModel() const { return m_model; }
    EffectClient::IEffect* GetSparkle() const { return m_sparkle.Get(); }

    // IAvAgent
    TRef<IAvAgent>* GetRefFirst() override { return m_refChain; }
    void SetRefFirst(TRef<IAvAgent>* first) override { m_refChain = first; }
    void ClearRefs() override;
    const IAvCharacter* AsCharacter() const override { return nullptr; }
    IAvCharacter* AsCharacter() override { return nullptr; }
    const IAvGadget* AsGadget() const override { return nullptr; }
    IAvGadget* AsGadget() override { return nullptr; }
    const IAvGadgetAttackTarget* AsGadgetAttackTarget() const override { return nullptr; }
    IAvGadgetAttackTarget* AsGadgetAttackTarget() override { return nullptr; }
    const IAvItem* AsItem() const override { return this; }
    IAvItem* AsItem() override { return this; }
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
    NModel::IModel* GetModel() override { return m_model ? m_model->GetEngineModel() : nullptr; }

    // ItemClient::IItemAgentNotify
    void OnItemAgentRemoved() override;
    void OnItemAgentData(const uint8_t* data) override;

    // EffectClient::IEffectHost: nothing to attach to, nothing to do.
    bool IsTopMaterial(EffectClient::IEffect*) override { return false; }
    bool IsActiveMaterial(EffectClient::IEffect*) override { return false; }
    bool IsReady() override { return true; }
    void PlaceEffect(EffectClient::IEffect*, uint32_t, const Vec3&, const Vec3&) override {}
    void PlaySound(uint32_t, uint32_t) override {}
    void RemoveMaterial(EffectClient::IEffect*) override {}
    void AddMaterial(EffectClient::IEffect*) override {}
    void AttachModel(EffectClient::IEffect*, uint32_t, uint32_t) override {}
    void DetachModel(EffectClient::IEffect*, uint32_t, uint32_t) override {}

private:
    void PlaceOnGround();
    void StartSparkle(ItemClient::IItemAgent* itemAgent);

    TRef<IAvAgent>* m_refChain = nullptr;
    TRef<EffectClient::IEffect> m_sparkle;
    ItemClient::IItem* m_item;
    Agent::IAgent* m_agent = nullptr;
    AgentId m_agentId = 0;
    IAvItemModel* m_model = nullptr;
    AvSelectionEffect m_selection;
    bool m_registered = false;
    // The item agent observed, until it goes.
    ItemClient::IItemAgent* m_observed = nullptr;
};

// The view of an item lying in the world; null for an item elsewhere or
// without a view (the latter logged).
CAvItem* AvItemGetFromItem(ItemClient::IItem* item);

}  // namespace AgentView
