/*
 * Implements the equipment host on top of the engine's models. Once installed, the host turns an
 * item's model file into a CModel inside a small wrapper, and the equipment view uses that wrapper
 * to fade, animate and finally release the model. Attaching links the wrapped model to the
 * character's model under the socket's token; detaching undoes that link.
 */
#include "Game/AgentView/AvCharEquipmentEngine.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFileManager.h"
#include "Game/AgentView/AvCharAnimChannels.h"
#include "Game/AgentView/AvCharModelBuilder.h"
#include "Game/AgentView/AvEngineAnimControl.h"
#include "Game/Content/ContentPool.h"
#include "Services/FileUtil/FileTable.h"

namespace AgentView {

namespace {

CAvEngineEquipmentHost s_engineHost;

NModel::CModel* EngineModelOf(IAvModel* character) {
    // The model runtime's CModel is the one engine model there is.
    return character ? static_cast<NModel::CModel*>(character->GetEngineModel()) : nullptr;
}

NModel::CModel* EngineModelOf(IAvEquipmentModel* model) {
    return model ? static_cast<NModel::CModel*>(model->GetEngineModel()) : nullptr;
}

}  // namespace

// Gives up the engine model's reference and then the wrapper itself, which keeps no count of its
// own: the pointer is dead after one call.
void CAvEngineEquipmentModel::Release() {
    m_model->Release();
    delete this;
}

void CAvEngineEquipmentModel::SetVisibility(float visibility) {
    m_model->SetFade(visibility, 0);
}

NModel::IModel* CAvEngineEquipmentModel::GetEngineModel() {
    return m_model;
}

bool CAvEngineEquipmentModel::PlayAnimation(const NModel::CModelAnimRequest& request) {
    NModel::CModelAnimRequest play = request;
    // Zeroed first, so a request that starts nothing returns false and IsAnimationPlaying doesn't
    // go on answering for the play before.
    m_control = 0;
    m_model->PlayAnimationGetId(AV_ANIM_LAYER_BASE, &play, &m_control);
    return m_control != 0;
}

bool CAvEngineEquipmentModel::IsAnimationPlaying() {
    // Only the id is kept between calls; the control is looked up each time, as it may be gone by
    // then.
    NModel::IAnimationControl* control = m_control ? m_model->FindAnimationControl(m_control) : nullptr;
    return AvWithAnimControl(control, false, [](auto* c) { return !c->IsReleased(); });
}

void CAvEngineEquipmentModel::StopAnimations() {
    m_model->EaseOutAll(0.0f, 0);
}

IAvEquipmentModel* CAvEngineEquipmentHost::LoadItemModel(ItemClient::IItem* item, uint32_t loadFlags) {
    const Content::NameKey file = item ? item->GetModelFile() : Content::NameKey{};
    if (!file.str || !*file.str)
        return nullptr;
    ModelFileTracePush(__FILE__, __LINE__);
    NModel::CModel* model = ModelCreate(FileTableResolvePath(file.str), loadFlags, 0, nullptr,
                                        AV_CHAR_MODEL_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    ModelFileTracePop();
    // The wrapper takes over the reference from ModelCreate; its Release gives it back.
    return model ? new CAvEngineEquipmentModel(model) : nullptr;
}

void CAvEngineEquipmentHost::AttachToSocket(IAvModel* character, uint32_t socket, IAvEquipmentModel* model) {
    NModel::CModel* parent = EngineModelOf(character);
    NModel::CModel* child = EngineModelOf(model);
    // The socket bound also guards the index into AV_SOCKET_TOKENS below.
    if (!parent || !child || socket >= AV_EQUIPMENT_SOCKETS)
        return;
    // Attached again after the character's model changed, or to another
    // socket: a model hangs on one bone at a time.
    if (child->m_parent)
        child->m_parent->UnlinkModel(child);
    parent->LinkModel(AV_SOCKET_TOKENS[socket], child, 0, 0, nullptr);
}

void CAvEngineEquipmentHost::DetachFromSocket(IAvModel* character, uint32_t socket, IAvEquipmentModel* model) {
    (void)socket;
    NModel::CModel* parent = EngineModelOf(character);
    NModel::CModel* child = EngineModelOf(model);
    // A model since linked to another parent keeps that link.
    if (!parent || !child || child->m_parent != parent)
        return;
    parent->UnlinkModel(child);
}

void AvEquipmentInstallEngineHost() {
    AvSetEquipmentHost(&s_engineHost);
}

void AvEquipmentRemoveEngineHost() {
    // A host that someone else set in the meantime stays in place.
    if (AvEquipmentHost() == &s_engineHost)
        AvSetEquipmentHost(nullptr);
}

}  // namespace AgentView
