#pragma once
// The character creation screen (view 1): ten step pages with back, next
// and skip-to-name buttons, the step counter and title, and behind them the
// creation cinematics with the preview model (the doll) that the scene
// moves, turns and scales with springs. The cinematics are loaded ahead by
// the small scene of view 4 and released when the creation scene goes.

#include "Core/Basics/SpringDamper.h"
#include "Engine/Cinema/CinNotify.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Widgets/CharCreate/CcWidgets.h"

class IRefCount;
namespace Content {
class IContentDef;
}
namespace NModel {
class CModel;
}

namespace Ui {

constexpr uint32_t CHAR_CREATE_STEPS = 10;
constexpr uint32_t CHAR_CREATE_PROFESSION_SCENES = 10;

// The scene files as two-character id paths: the shared scene of the race
// and sex steps, then professions 0 to 9 (0 and 9 have none).
constexpr wchar CHAR_CREATE_SHARED_SCENE_FILE[2] = {0xD30C, 0x0100};
constexpr wchar CHAR_CREATE_PROFESSION_SCENE_FILES[CHAR_CREATE_PROFESSION_SCENES][2] = {
    {0, 0},           {0xB1A9, 0x0101}, {0xD418, 0x0100}, {0x68B0, 0x0102}, {0xD3D6, 0x0100},
    {0xB25A, 0x0101}, {0xD345, 0x0100}, {0xB1DF, 0x0101}, {0xD395, 0x0100}, {0, 0},
};
// The actor a scene's model content names to be given the preview model,
// and the script the scene runs on the profession scene when the preview
// changes.
constexpr uint64_t CHAR_CREATE_ACTOR_PREVIEW = 1454564;
constexpr uint64_t CHAR_CREATE_SCRIPT_MODEL_CHANGED = (static_cast<uint64_t>(99619) << 32) | 0xDB9916B1;

class CCharCreate;
class ICharCreateAppearance;

// The cinematic scenes of character creation: the shared scene of the race
// and sex steps and one scene per profession (1 to 8). One object for the
// whole run; while a creation scene exists it answers the scenes' model
// queries.
class CCharCreateCinema final : public Cinema::INotify {
public:
    // Makes every scene that has a file (not started); a second load first
    // releases the earlier scenes.
    void Load();
    // Stops and releases every scene; the owner is forgotten.
    void Release();
    void SetOwner(CCharCreate* owner) { m_owner = owner; }
    Cinema::IScene* GetSharedScene() const { return m_sharedScene; }
    // Null for a profession without a scene.
    Cinema::IScene* GetProfessionScene(uint32_t profession) const;

    void CinemaGetActorModel(uint64_t actor, uint32_t variant, uint64_t tokenA, uint64_t tokenB,
                             NModel::CModel** model, float* scale, uint64_t* actorKey) override;

private:
    Cinema::IScene* m_sharedScene = nullptr;
    Cinema::IScene* m_professionScenes[CHAR_CREATE_PROFESSION_SCENES] = {};
    CCharCreate* m_owner = nullptr;
};

CCharCreateCinema& CharCreateCinema();

class ICharCreate {
public:
    virtual uint32_t GetCurrentStep() const = 0;

protected:
    ~ICharCreate() = default;
};

class CCharCreate final : public TFrame<CCharCreate, ICharCreate>,
                          public ICharCreateBtnNotify,
                          public ICharCreateSceneNotify {
public:
    CCharCreate() = default;
    CCharCreate(const CCharCreate&) = delete;
    CCharCreate& operator=(const CCharCreate&) = delete;

    uint32_t GetCurrentStep() const override { return m_currentScene; }

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    // ICharCreateBtnNotify
    void OnPressed(int32_t childCode) override;
    // ICharCreateSceneNotify
    Cinema::IScene* GetStage(int32_t childCode) override;
    void AdvanceStep(int32_t childCode) override;
    void BackStep(int32_t childCode) override;
    void NextStep(int32_t childCode) override;
    void EnableNext(int32_t childCode, bool enable) override;
    void SetModelOptionB(uint32_t value) override;
    void SetModelOptionA(uint32_t value) override;
    void OnChoiceChanged(uint32_t code) override;

    // A model query of the cinematic scenes: the pet or the preview model
    // (a reference for the caller) and its scale; false without an answer.
    bool AnswerQuery(uint64_t queryId, NModel::CModel** model, float* scale);

    // The doll's springs (for tests).
    const CSpringDamper3& GetDollPosition() const { return m_dollPosition; }
    const CSpringDamper& GetDollScale() const { return m_dollScale; }
    const CSpringDamper& GetDollPitch() const { return m_dollPitch; }
    const CSpringDamper3& GetParallax() const { return m_parallax; }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    Cinema::IScene* ProfessionScene() const;
    ICharCreateAppearance* Appearance() const;
    void InitDoll();
    void CreatePages();
    void CreateChildren();
    void ShowStep();
    void ShowStepScenes();
    void ChangeStep(uint32_t step);
    void Forward();
    void Backward();
    void Next();
    void Back();
    void SkipToName();
    void Snap();
    void RebuildPreview(bool force, bool refresh);
    void Update(float seconds);
    void Layout(const FrameLayoutRec& rec);
    void OnChildNotify(const FrameNotifyRec& notice);
    bool CloseUp() const;
    float HeightScaled() const;

    uint32_t m_raceWarningConfirmed = 0;
    const Content::IContentDef* m_lastPet = nullptr;
    uint32_t m_currentScene = 0;
    IRefCount* m_previewComposite = nullptr;
    NModel::CModel* m_previewModel = nullptr;
    CSpringDamper3 m_dollPosition;
    CSpringDamper m_dollScale;
    CSpringDamper m_dollYaw;
    CSpringDamper m_dollPitch;
    NModel::CModel* m_petModel = nullptr;
    CSpringDamper3 m_parallax{1.0f};
    uint64_t m_raceSexKey = 0;
    uint32_t m_modelOptionB = 1;
    uint32_t m_modelOptionA = 0;
    uint32_t m_professionScenesActive = 0;
};

}  // namespace Ui
