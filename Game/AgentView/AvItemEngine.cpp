/*
 * Connects the item view to the model runtime. The host loads a model file into an engine model,
 * wraps it in the gadget view's model, and hands out an item model that forwards each call to that
 * wrapper. One static host object serves the whole program and takes effect only while it is
 * installed through AvSetItemHost.
 */
#include "Game/AgentView/AvItemEngine.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Model/Model.h"
#include "Engine/Model/ModelFileManager.h"
#include "Game/AgentView/AvCharModelBuilder.h"
#include "Game/AgentView/AvGadgetEngine.h"
#include "Services/FileUtil/FileTable.h"

namespace AgentView {

namespace {

constexpr uint32_t ITEM_MODEL_LOAD_FLAGS = 4;
// The idle animation plays once from its time offset.
constexpr uint32_t ITEM_ANIMATION_REQUEST_FLAGS = 0;

CAvEngineItemHost s_engineHost;

}  // namespace

CAvEngineItemModel::CAvEngineItemModel(NModel::CModel* model) : m_model(new CAvEngineGadgetModel(model)) {}

// The gadget model has to be released by hand: the destructor is defaulted and m_model is a plain
// pointer, so deleting this object alone would leak it. The item model must not be used after this
// call.
void CAvEngineItemModel::Release() {
    m_model->Release();
    delete this;
}

NModel::IModel* CAvEngineItemModel::GetEngineModel() {
    return m_model->GetEngineModel();
}

void CAvEngineItemModel::SetMatrix(const Mat34& transform, float scale) {
    m_model->SetMatrix(transform, scale);
}

void CAvEngineItemModel::PlayAnimation(uint64_t token, float timeOffset) {
    m_model->PlayAnimation(token, ITEM_ANIMATION_REQUEST_FLAGS, timeOffset);
}

void CAvEngineItemModel::ApplyEmblem(const uint8_t emblem[16]) {
    m_model->ApplyEmblem(emblem);
}

IAvItemModel* CAvEngineItemHost::LoadModel(const wchar* file) {
    if (!file || !*file)
        return nullptr;
    // The trace entry is popped before the result is tested, so a failed load leaves pushes and
    // pops balanced too.
    ModelFileTracePush(__FILE__, __LINE__);
    NModel::CModel* model = ModelCreate(FileTableResolvePath(file), ITEM_MODEL_LOAD_FLAGS, 0, nullptr,
                                        AV_CHAR_MODEL_MEM_CATEGORY, MEM_ARENA_DEFAULT);
    ModelFileTracePop();
    return model ? new CAvEngineItemModel(model) : nullptr;
}

// The preferences as the gadget views read them.
bool CAvEngineItemHost::PrefFlag(uint32_t flag) {
    return AvGadgetEngineHost()->PrefFlag(flag);
}

CAvEngineItemHost* AvItemEngineHost() {
    return &s_engineHost;
}

void AvItemInstallEngineHost() {
    AvSetItemHost(&s_engineHost);
}

void AvItemRemoveEngineHost() {
    if (AvItemHost() == &s_engineHost)
        AvSetItemHost(nullptr);
}

}  // namespace AgentView
