#pragma once
// The character views' models in the running game: species models loaded
// by the model runtime, composites made by the composite module, and the
// engine model behind each as the character view drives it.

#include "Game/AgentView/AvChar.h"
#include "Game/AgentView/AvCharAnimChannels.h"
#include "Game/AgentView/AvCharModel.h"
#include "Game/AgentView/AvCharSound.h"
#include "Engine/Model/Model.h"

#include <map>
#include <memory>
#include <set>
#include <vector>

class CGrDebugModel;

namespace NModel {
class IAnimationControl;
}

namespace AgentView {

// Memory category of character models.
constexpr uint32_t AV_CHAR_MODEL_MEM_CATEGORY = 141;
// The model of a species without a model file: the runtime's fallback.
constexpr const wchar* AV_CHAR_DEFAULT_MODEL_PATH = u"";

class CAvEngineModel;

// One play of an engine model as the animation channels hold it. It reads
// the runtime's control of the play (a standard or a compound one) while
// that lasts. A marker is a key of the play's events, which fire as the
// model's animation events: a time set on the play, else the played
// animation's own trigger with that key.
class CAvEngineAnimation final : public IAvAnimInstance {
public:
    CAvEngineAnimation(NModel::CModel* model, uint32_t control) : m_model(model), m_control(control) {}
    ~CAvEngineAnimation() { TRef<IAvAnimInstance>::ClearChain(m_refFirst); }
    CAvEngineAnimation(const CAvEngineAnimation&) = delete;
    CAvEngineAnimation& operator=(const CAvEngineAnimation&) = delete;

    TRef<IAvAnimInstance>* GetRefFirst() override { return m_refFirst; }
    void SetRefFirst(TRef<IAvAnimInstance>* first) override { m_refFirst = first; }
    float GetCurrentTime() override;
    float GetRemainingTime() override;
    float GetRate() override;
    void SetSpeed(float speed) override;
    void FadeOut(float seconds) override;
    // The runtime takes its ease-out when the play starts; a later one is
    // given at the fade.
    void SetBlendOut(float seconds) override { m_blendOut = seconds; }
    bool IsFinished() override;
    bool GetMarkerTime(uint32_t marker, float* seconds) override;
    void SetMarkerTime(uint32_t marker, float seconds) override;
    void AddTag(uint32_t tag) override { m_tags.insert(tag); }
    void RemoveTag(uint32_t tag) override { m_tags.erase(tag); }
    bool HasTag(uint32_t tag) const { return m_tags.count(tag) != 0; }
    float GetBlendOut() const { return m_blendOut; }
    // The movement speed the played animation was made for (0: none).
    float GetMoveSpeed();

private:
    NModel::IAnimationControl* Control() const;

    NModel::CModel* m_model;
    uint32_t m_control;
    float m_blendOut = 0.0f;
    std::map<uint32_t, float> m_markers;
    std::set<uint32_t> m_tags;
    TRef<IAvAnimInstance>* m_refFirst = nullptr;
};

// An engine model as the character view drives it. It holds one reference
// on the model; its observer, when there is one, hears of the model's load
// and animation events. A model in the world goes into the current map's
// scene once there is one; a copy for another display goes where that
// display puts it.
class CAvEngineModel final : public IAvModel,
                             public IAvAnimModel,
                             public IAvSoundModel,
                             public NModel::IModelNotify {
public:
    // Takes over one reference of model.
    CAvEngineModel(NModel::CModel* model, CAvCharModel* observer, bool inWorld = false);
    CAvEngineModel(const CAvEngineModel&) = delete;
    CAvEngineModel& operator=(const CAvEngineModel&) = delete;

    // IAvModel
    void Release() override;
    void GetActiveAnimations(std::vector<AvActiveAnimation>* out) override;
    bool IsLoaded() override;
    void Enable() override;
    void SetPlacement(const AvPlacement& placement, float scale) override;
    int32_t GetBoneIndex(uint64_t token) override;
    Vec3 GetBonePosition(int32_t index) override;
    void SetDetailFlags(uint32_t flags) override { m_detailFlags = flags; }
    void UpdatePose(const Vec3& cameraPosition, float weight) override;
    float GetAimHeight() override;
    void SetAimTarget(const Vec3& target) override;
    bool IsAimRunning() override;
    void StartAim(float blendTime) override;
    void SelectAimDefinition(uint32_t controller, uint32_t definition) override;
    void SetOnGround(bool onGround) override;
    void SetGroundQuery(AvGroundQueryFn query, void* context) override;
    void ApplyEmblem(const uint8_t guild[16]) override;
    void SetDebugDraw(uint32_t flags) override;
    void SetFootIk(bool on) override;
    void SetRayDisplay(bool on) override { m_rayDisplay = on; }
    void SetTerrainOrientation(bool on) override;
    void ShowAimPoint(const Vec3* point) override;
    NModel::IModel* GetEngineModel() override { return m_model; }
    IAvAnimModel* AsAnimModel() override { return this; }
    IAvSoundModel* AsSoundModel() override { return this; }

    // IAvAnimModel
    IAvAnimInstance* PlayAnimation(uint32_t layer, const AvAnimPlayRequest& request) override;
    void ResetLayer(uint32_t layer, uint64_t blendToken) override;

    // IAvSoundModel
    bool IsReady() override { return m_model->IsReady(); }
    Audio::IEmitter* GetSoundEmitter() override { return m_model->GetAudioEmitter(); }
    Audio::IScript* GetAudioScript() override { return m_model->GetAudioScript(); }
    bool IsAudible() override { return m_model->GetAudioSwitch(); }
    void SetAudible(bool audible) override { m_model->SetAudioSwitch(audible); }
    uint64_t GetPropertyToken(uint64_t key, uint64_t defaultValue) override {
        return m_model->GetPropertyToken(key, defaultValue);
    }
    void GetProperties(std::vector<AvModelProperty>* out) override;

    // NModel::IModelNotify
    void OnModelLoaded(NModel::IModel* model) override;
    void OnModelDestroyed(NModel::IModel* model) override;
    void OnAnimationEvent(NModel::IModel* model, uint64_t token) override;

    NModel::CModel* GetCModel() const { return m_model; }
    CGrDebugModel* GetAimSphere() const { return m_aimSphere; }
    uint32_t GetDetailFlags() const { return m_detailFlags; }
    bool IsRayDisplayOn() const { return m_rayDisplay; }

private:
    ~CAvEngineModel() = default;
    static int GroundProbe(const Vec3& from, const Vec3& to, Vec3* hitPosition, Vec3* hitNormal, uint32_t mode,
                           void* context);

    void JoinMapScene();

    NModel::CModel* m_model;
    CAvCharModel* m_observer;
    bool m_inWorld;
    // The plays handed to the channels; finished ones go at the next play.
    std::vector<std::unique_ptr<CAvEngineAnimation>> m_animations;
    AvGroundQueryFn m_groundQuery = nullptr;
    void* m_groundContext = nullptr;
    uint32_t m_detailFlags = 0;
    bool m_rayDisplay = false;
    // The aim's debug sphere, made when first shown.
    CGrDebugModel* m_aimSphere = nullptr;
    // The emblem last applied, and whether the model was ready then.
    bool m_emblemApplied = false;
    bool m_emblemAppliedReady = false;
    uint8_t m_emblem[16] = {};
};

// Builds over the model runtime and the composite module.
class CAvCharModelBuilder final : public IAvCharModelBuilder {
public:
    AvModelBuild CreateSpeciesModel(CAvCharacter* view, const wchar* path, uint32_t priority,
                                    const AvModelCopy* copy) override;
    AvModelBuild CreateSpeciesComposite(CAvCharacter* view, const uint64_t data[3], uint32_t priority,
                                        const AvModelCopy* copy) override;
    AvModelBuild CreatePlayerComposite(CAvCharacter* view, uint32_t priority, const AvModelCopy* copy) override;
    IAvModel* AdoptCompositeModel(CAvCharacter* view, Composite::IComposite* composite) override;
    // The preference, once the preferences are read (installed).
    bool IsPreferHigherPriority() override;
    void SetPreferencesRead(bool read) { m_preferencesRead = read; }

private:
    bool m_preferencesRead = false;
};

CAvCharModelBuilder* AvCharEngineModelBuilder();
// The map's scene lights and draws a model of the world: it joins the
// current map's scene once there is one.
void AvModelJoinMapScene(NModel::CModel* model);
// The character model's aim definitions as presets of the model runtime's
// aim (the agent view context's Initialize).
void AvCharRegisterEngineAims();
// The running game's character models: installs the builder; Remove
// uninstalls it.
void AvCharInstallEngineModels();
void AvCharRemoveEngineModels();

}  // namespace AgentView
