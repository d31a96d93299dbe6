#pragma once
// The gadget views' models in the running game: the model file of a gadget
// loaded by the model runtime into the current map's scene, and the engine
// model behind it as the gadget view drives it.

#include "Game/AgentView/AvGadget.h"

class CIGrAppDynaset;
class CIGrMaterial;
class CIGrModel;
class CIGrScene;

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

// A capture point's band as a graphics model in the map's scene: one
// submodel over an application dynaset of positions, normals and one set of
// texture coordinates, drawn with the bands' shared material.
class CAvEngineBandModel final : public IAvBandModel {
public:
    // Null when the graphics layer made no model.
    static CAvEngineBandModel* Create(CIGrMaterial* material, CIGrScene* scene);
    CAvEngineBandModel(const CAvEngineBandModel&) = delete;
    CAvEngineBandModel& operator=(const CAvEngineBandModel&) = delete;

    void Release() override;
    void Enable(bool on) override;
    void SetTranslation(const Vec3& position) override;
    void SetConstant(uint32_t token, const float value[4]) override;
    void SetShaderKey(uint32_t key, uint32_t value) override;
    // Texture transform 0: unit scale, the offset along the band (u).
    void SetTextureOffset(float offset) override;
    void SetGeometry(const TFArray<AvCaptureBandVertex>& vertices, const TFArray<uint16_t>& indices) override;

    CIGrModel* GetGrModel() const { return m_model; }
    CIGrAppDynaset* GetDynaset() const { return m_dynaset; }

private:
    CAvEngineBandModel(CIGrAppDynaset* dynaset, CIGrModel* model) : m_dynaset(dynaset), m_model(model) {}
    ~CAvEngineBandModel() = default;

    CIGrAppDynaset* m_dynaset;
    CIGrModel* m_model;
};

// A turret's indicator as a graphics model in the map's scene: a box from
// (-1, -1, -1) to (1, 1, 1) over an application dynaset, drawn with the
// indicator material over the server's texture.
class CAvEngineIndicatorModel final : public IAvIndicatorModel {
public:
    // Null when the graphics layer made no model.
    static CAvEngineIndicatorModel* Create(CIGrMaterial* material, CIGrScene* scene, const Vec3& position);
    CAvEngineIndicatorModel(const CAvEngineIndicatorModel&) = delete;
    CAvEngineIndicatorModel& operator=(const CAvEngineIndicatorModel&) = delete;

    void Release() override;
    void Enable(bool on) override;
    void Draw(const AvPlacement& placement, float scale) override;

    CIGrModel* GetGrModel() const { return m_model; }
    CIGrAppDynaset* GetDynaset() const { return m_dynaset; }

private:
    CAvEngineIndicatorModel(CIGrAppDynaset* dynaset, CIGrModel* model) : m_dynaset(dynaset), m_model(model) {}
    ~CAvEngineIndicatorModel() = default;

    CIGrAppDynaset* m_dynaset;
    CIGrModel* m_model;
};

// The indicator's material file and the two constants it is given. The game
// data's own values are not known to the client yet: these stand in.
constexpr FileId AV_TURRET_INDICATOR_MATERIAL_FILE = 0x00013A59;
constexpr uint32_t AV_TURRET_INDICATOR_CONSTANTS[2] = {0x4E0A51C1, 0x4E0A51C2};
constexpr float AV_TURRET_INDICATOR_CONSTANT_VALUES[2][4] = {{1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}};

// Loads the model files of gadgets that are no props, hands a prop gadget
// the model instance of the current map's prop, makes the capture points'
// bands, and reads the effect content.
class CAvEngineGadgetHost final : public IAvGadgetHost {
public:
    // The material from the files set (AvSetCaptureBandFiles); none while
    // they are unset.
    void LoadBandMaterial() override;
    void ReleaseBandMaterial() override;
    // Null without the material (said once a connection) or without a map.
    IAvBandModel* CreateBandModel() override;
    // Null without a map or when the texture could not be made.
    IAvIndicatorModel* CreateIndicatorModel(const wchar* texture, const Vec3& position) override;
    CIGrMaterial* GetBandMaterial() const { return m_bandMaterial; }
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
    CIGrMaterial* m_bandMaterial = nullptr;
    bool m_bandUnsetSaid = false;
};

CAvEngineGadgetHost* AvGadgetEngineHost();
// The running game's gadget models: installs the engine host, whose
// preferences are read by then; Remove uninstalls it and lets its band
// material go.
void AvGadgetInstallEngineHost();
void AvGadgetRemoveEngineHost();

}  // namespace AgentView
