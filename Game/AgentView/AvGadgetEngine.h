#pragma once
// The gadget views' models in the running game: the model file of a gadget
// loaded by the model runtime into the current map's scene, and the engine
// model behind it as the gadget view drives it.

#include "Game/AgentView/AvGadget.h"

namespace NModel {
class CModel;
}
namespace Audio {
class IScript;
}

namespace AgentView {

// An engine model as the gadget view drives it; it holds one reference on
// the model. The model's controller of values and triggers is its audio
// script (the model file's sound): the values are the script's properties
// and a trigger is a cue of the script, as a character's hits drive its own.
class CAvEngineGadgetModel final : public IAvGadgetModel {
public:
    // Takes over one reference of model.
    explicit CAvEngineGadgetModel(NModel::CModel* model);
    CAvEngineGadgetModel(const CAvEngineGadgetModel&) = delete;
    CAvEngineGadgetModel& operator=(const CAvEngineGadgetModel&) = delete;

    void Release() override;
    bool IsLoaded() override;
    NModel::IModel* GetEngineModel() override;
    void SetFade(float fade) override;
    void SetTransform(const AvPlacement& placement, float scale) override;
    void SetMatrix(const Mat34& transform, float scale) override;
    void SetBoneRotation(uint64_t token, const Quat& rotation) override;
    bool PlayAnimation(uint64_t token, uint32_t requestFlags, float timeOffset) override;
    bool PlayHeldAnimation(uint64_t token, uint32_t requestFlags, float timeOffset) override;
    bool GetHeldControl(float* elapsed, float* remaining) override;
    void ReleaseHeldControl() override { m_heldControl = 0; }
    void StopAnimations() override;
    bool GetBonePosition(uint64_t token, Vec3* position) override;
    bool GetSingleControl(float* duration) override;
    void SetSingleControlTime(float time) override;
    float GetMatrixScale() override;
    // Takes the model's script once the model is ready (one reference).
    bool HasController() override;
    uint64_t GetPropertyToken(uint64_t key, uint64_t fallback) override;
    void SetControllerValue(uint64_t key, float value) override;
    void SetControllerToken(uint64_t key, uint64_t value) override;
    void FireControllerTrigger(uint64_t token) override;
    void ApplyEmblem(const uint8_t guild[16]) override;

    NModel::CModel* GetCModel() const { return m_model; }

private:
    ~CAvEngineGadgetModel() = default;
    // The play's control id, 0 when the model made none.
    uint32_t Play(uint64_t token, uint32_t requestFlags, float timeOffset);
    // The map's scene draws the model; it may come after the model.
    void JoinMapScene();

    NModel::CModel* m_model;
    Audio::IScript* m_controller = nullptr;
    bool m_controllerTaken = false;
    uint32_t m_heldControl = 0;
};

// Loads the model files of gadgets that are no props, hands a prop gadget
// the model instance of the current map's prop, and reads the effect
// content.
class CAvEngineGadgetHost final : public IAvGadgetHost {
public:
    IAvGadgetModel* LoadModel(GadgetClient::IGadget* gadget) override;
    // The map prop's model once loaded (the prop keeps its own reference).
    IAvGadgetModel* GetPropModel(uint64_t propId) override;
    bool HasPropModel(uint64_t propId, IAvGadgetModel* model) override;
    uint64_t GetSkillWeaponToken(const Content::IContentDef* skill) override;
    float GetAgentScale(Agent::IAgent* agent) override;
    const Content::CEffectDef* FindEffectDef(const wchar* name) override;
    const Content::CEffectDef* FindEffectDefById(uint32_t dataId) override;
    void GetSkillEffects(const Content::IContentDef* skill, uint32_t list,
                         std::vector<AvEffectListEntry>* out) override;
    // The preference, once the preferences are read (installed); false before.
    bool PrefFlag(uint32_t flag) override;
    bool IsControlledAgent(Agent::IAgent* agent) override;
    void SetPreferencesRead(bool read) { m_preferencesRead = read; }

private:
    bool m_preferencesRead = false;
};

CAvEngineGadgetHost* AvGadgetEngineHost();
// The running game's gadget models: installs the engine host, whose
// preferences are read by then; Remove uninstalls it.
void AvGadgetInstallEngineHost();
void AvGadgetRemoveEngineHost();

}  // namespace AgentView
