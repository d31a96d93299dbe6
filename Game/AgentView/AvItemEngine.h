#pragma once
// The models of items lying in the world in the running game: the item's
// model file loaded by the model runtime into the current map's scene.

#include "Game/AgentView/AvItem.h"

namespace NModel {
class CModel;
}

namespace AgentView {

class CAvEngineGadgetModel;

// An engine model as the item view drives it, over the gadget view's model
// (one reference on the model).
class CAvEngineItemModel final : public IAvItemModel {
public:
    // Takes over one reference of model.
    explicit CAvEngineItemModel(NModel::CModel* model);
    CAvEngineItemModel(const CAvEngineItemModel&) = delete;
    CAvEngineItemModel& operator=(const CAvEngineItemModel&) = delete;

    void Release() override;
    NModel::IModel* GetEngineModel() override;
    void SetMatrix(const Mat34& transform, float scale) override;
    void PlayAnimation(uint64_t token, float timeOffset) override;
    void ApplyEmblem(const uint8_t emblem[16]) override;

private:
    ~CAvEngineItemModel() = default;
    CAvEngineGadgetModel* m_model;
};

class CAvEngineItemHost final : public IAvItemHost {
public:
    // The model file (a file-id path resolved by the file table) with load
    // flags 4; null for an empty name.
    IAvItemModel* LoadModel(const wchar* file) override;
    bool PrefFlag(uint32_t flag) override;
};

CAvEngineItemHost* AvItemEngineHost();

// The running game's host, installed at start-up by the client view and
// removed at its end (the built-in host again, unless another is installed).
void AvItemInstallEngineHost();
void AvItemRemoveEngineHost();

}  // namespace AgentView
