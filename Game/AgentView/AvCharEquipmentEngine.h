#pragma once
// The equipped items' models in the running game: each item's model file
// loaded by the model runtime and linked to the character's model at the
// bone of its socket's token (the root when the model has no such bone), so
// that it follows the character's pose and scale.

#include "Game/AgentView/AvCharEquipment.h"

namespace NModel {
class CModel;
}

namespace AgentView {

// An engine model as the equipment view drives it; it holds one reference
// on the model.
class CAvEngineEquipmentModel final : public IAvEquipmentModel {
public:
    // Takes over one reference of model.
    explicit CAvEngineEquipmentModel(NModel::CModel* model) : m_model(model) {}
    CAvEngineEquipmentModel(const CAvEngineEquipmentModel&) = delete;
    CAvEngineEquipmentModel& operator=(const CAvEngineEquipmentModel&) = delete;

    void Release() override;
    void SetVisibility(float visibility) override;
    NModel::IModel* GetEngineModel() override;
    bool PlayAnimation(const NModel::CModelAnimRequest& request) override;
    bool IsAnimationPlaying() override;
    void StopAnimations() override;

private:
    ~CAvEngineEquipmentModel() = default;
    NModel::CModel* m_model;
    // The current play's control id; 0 for none.
    uint32_t m_control = 0;
};

class CAvEngineEquipmentHost final : public IAvEquipmentHost {
public:
    // The item's model file (a file-id path resolved by the file table);
    // null for an item without one.
    IAvEquipmentModel* LoadItemModel(ItemClient::IItem* item, uint32_t loadFlags) override;
    // Links the item's model at the socket's bone, first letting go of any
    // model it hangs on; nothing while either has no engine model.
    void AttachToSocket(IAvModel* character, uint32_t socket, IAvEquipmentModel* model) override;
    void DetachFromSocket(IAvModel* character, uint32_t socket, IAvEquipmentModel* model) override;
};

// The running game's host, installed at start-up by the client view and
// removed at its end (the built-in host again, unless another is installed).
void AvEquipmentInstallEngineHost();
void AvEquipmentRemoveEngineHost();

}  // namespace AgentView
