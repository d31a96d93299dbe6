#pragma once
// The limited cinematic driver: collects the playing lines of a definition,
// builds the queue that plays them in one engine scene, and keeps the four
// actor slots the scene asks for.

#include "Game/AgentView/CinQueue.h"

#include <memory>
#include <vector>

namespace NModel {
class CModel;
}

namespace Content {
struct CLimitedCinematicDef;
struct CLimitedCinematicDefRole;
}
namespace Composite {
class IComposite;
}

namespace CinematicClient {

// The spoken line's side of a line: no voice of its own, so it lasts the
// default line time; the speakers' reaction script runs after the delay.
class CLcLineHost final : public ILineHost {
public:
    // voice: the voice entry of the speaker's text line, 0 for none.
    CLcLineHost(Cinema::IScene* scene, const LcActor& left, const LcActor& right, uint32_t voice)
        : m_scene(scene), m_records{left, right}, m_voice(voice) {}
    ~CLcLineHost() = default;
    // Plays the voice through the audio context; null without one.
    Audio::IScript* StartVoice() override;
    bool HasAudioOutput() override;
    void OnReaction() override;
    // The scene's finishing script.
    void OnFinished() override;

private:
    Cinema::IScene* m_scene;
    LcActor m_records[2];
    uint32_t m_voice;
};

class CLimitedCinematic final : public ILcDriver {
public:
    CLimitedCinematic() = default;
    ~CLimitedCinematic();
    CLimitedCinematic(const CLimitedCinematic&) = delete;
    CLimitedCinematic& operator=(const CLimitedCinematic&) = delete;

    // False (logged) when nothing starts.
    bool Start(Cinema::IScene* scene, const Content::CLimitedCinematicDef* def, uint32_t starAgentId,
               uint32_t startLine);
    void Update(float elapsedSeconds);
    void Reset();

    // Selectors 1 and 5: side 0 generation 0; 2 and 6: side 0 generation 1;
    // 3 and 7: side 1 generation 0; 4 and 8: side 1 generation 1.
    LcActor* GetActorSlot(uint32_t selector) const;
    void SetActorSlot(uint32_t side, LcActor* record) override;
    void HideActorSlot(uint32_t side, int32_t generation) override;
    void SetMood(uint32_t mood) override;
    bool IsSceneReady() const;
    // The text id of an actor record's line; 0 (logged) when the content
    // gives none.
    uint32_t GetRecordText(const LcActor& record) const;
    // What the scene asks of an actor slot: selectors 1-4 the line's text,
    // 5-8 the role's name (a player's name goes to the scenes' text
    // variable of the selector instead). 0 for none.
    uint32_t GetSlotText(uint32_t selector) const;

    void JumpToLine(uint32_t index);
    void NextLine();
    void PreviousLine();
    void TogglePause();
    uint32_t GetLineCount() const;

    uint32_t GetMood() const { return m_mood.Get(); }
    bool IsPaused() const { return m_paused; }
    uint32_t GetStarAgentId() const { return m_starAgentId; }
    const LcLines& GetLines() const { return m_lines; }
    CSerialPlayer* GetLinePlayer() const { return m_linePlayer.get(); }
    uint32_t GetConditionResults() const { return m_conditionResults; }
    // One per role (per proxy under proxies), in order; an entry may be null.
    const std::vector<NModel::CModel*>& GetRoleModels() const { return m_roleModels; }

private:
    void BuildQueue();
    void MakeRoleModels();
    // The model of a role (index in the role models): the default actor
    // model, a species' model or composite, a copy of a player's model;
    // null (logged) when none can be made.
    NModel::CModel* MakeRoleModel(uint32_t index, const Content::CLimitedCinematicDefRole* role);
    NModel::CModel* MakeSpeciesModel(uint32_t index, const Content::CLimitedCinematicDefRole* role);
    NModel::CModel* MakePlayerModel(const Content::CLimitedCinematicDefRole* role) const;
    // Adds the files of the animations the line blocks address to the role
    // (of race and sex) to its model; false when a property path names no
    // role.
    bool AddLineAnimations(NModel::CModel* model, uint32_t index, int32_t race, int32_t sex) const;
    // The property list of a line block in the scenes' language.
    const Content::CSequenceDef* BlockProperties(const Content::CLimitedCinematicDefLineBlock* block) const;
    void ReleaseRoleModels();
    void FillRole(LcActor* record) const;
    void EvaluateConditions();
    bool ConditionHolds(int32_t index) const;
    // The agent id a player role's picker chooses; 0 for none.
    uint32_t PickedAgent(const Content::CLimitedCinematicDefRole* role) const;
    void PostLineToChat(const LcActor& speaker, uint32_t textId) const;
    // The voice entry of a line's text as the speaker says it: for a
    // player role the one of its race and sex.
    static uint32_t SpeakerVoice(const LcActor& speaker, uint32_t textId);

    const Content::CLimitedCinematicDef* m_def = nullptr;
    Cinema::IScene* m_scene = nullptr;
    LcLines m_lines;
    std::unique_ptr<CSerialPlayer> m_linePlayer;
    std::vector<std::unique_ptr<CLcLineHost>> m_lineHosts;
    std::vector<NModel::CModel*> m_roleModels;
    // The composite behind a role model of a composite species (else null).
    std::vector<Composite::IComposite*> m_roleComposites;
    uint32_t m_starAgentId = 0xFFFFFFFFu;
    CLcMood m_mood;
    // Side + 2 x generation.
    LcActor* m_slots[4] = {};
    bool m_paused = false;
    bool m_usesProxies = false;
    uint32_t m_conditionResults = 0;
};

}  // namespace CinematicClient
