/*
 * Tracks one player's quest progress in three levels: the manager points to at most one active
 * quest and lists the definitions of completed ones, the quest holds its goal and step objects,
 * and each step pairs a definition with changing state bits. Server reports enter at CQuestMgr,
 * which can refuse them; those about goals, steps and guest completion have a counterpart of the
 * same name on CQuest. Changes go out through two observer lists, one on the manager for the quest
 * as a whole and one on each quest for what happens inside it. Definitions are const throughout,
 * so progress is stored only in these classes.
 */
#pragma once
// A player's personal quest line: the active quest with its active goal and
// steps, the completed quests, and the quest's map markers.

#include "Core/Basics/Types.h"
#include "Core/Collections/Array.h"
#include "Services/TagList/TagList.h"

namespace Content {
struct CQuestDef;
struct CQuestGoal;
struct CQuestStep;
}  // namespace Content

namespace CharClient {

class CPlayer;
class CQuest;
class CQuestMgr;

// These bits describe a step's live state in CQuestStep::m_flags. The definition bits further down
// are numbered differently: 0x04 is hidden here but conceals markers there, and hidden by
// definition is 0x10. Copying definition flags straight into m_flags would therefore hide the
// wrong steps.
constexpr uint32_t QUEST_STEP_FLAG_COMPLETE = 1u << 0;
constexpr uint32_t QUEST_STEP_FLAG_UNREVEALED = 1u << 1;
constexpr uint32_t QUEST_STEP_FLAG_HIDDEN = 1u << 2;
// Step definition flags.
constexpr uint32_t QUEST_STEP_DEF_UNREVEALED = 0x02;
constexpr uint32_t QUEST_STEP_DEF_CONCEALS_MARKERS = 0x04;
constexpr uint32_t QUEST_STEP_DEF_HIDDEN = 0x10;

// Only the reset callback is pure, so an observer may ignore the other event but has to handle the
// point where it must unregister.
class IQuestMgrNotify {
public:
    virtual void OnActiveQuestChanged(CQuestMgr* questMgr, CQuest* previousQuest) {
        (void)questMgr;
        (void)previousQuest;
    }
    // Every observer unregisters here.
    virtual void OnQuestMgrReset(CQuestMgr* questMgr) = 0;

protected:
    // Protected and non-virtual, so code holding only this interface cannot delete the observer
    // behind it.
    ~IQuestMgrNotify() = default;
};

class IQuestNotify {
public:
    virtual void OnActiveGoalChanged(CQuest* quest, const Content::CQuestGoal* previousGoal) {
        (void)quest;
        (void)previousGoal;
    }
    // The old pair travels with the call because the quest stores only the current one. An
    // observer compares it with IsGuestCompletionAvailable() and
    // GetGuestCompletionSuccessorQuestDef() to see which half changed.
    virtual void OnGuestCompletionChanged(CQuest* quest, bool previousIsAvailable,
                                          const Content::CQuestDef* previousSuccessor) {
        (void)quest;
        (void)previousIsAvailable;
        (void)previousSuccessor;
    }
    virtual void OnQuestComplete(CQuest* quest) { (void)quest; }
    virtual void OnStepComplete(CQuest* quest, const Content::CQuestStep* step) {
        (void)quest;
        (void)step;
    }
    // Only the definition is passed, not whether the step is now shown; an observer finds the live
    // step on the quest and asks IsHidden().
    virtual void OnStepVisibilityChanged(CQuest* quest, const Content::CQuestStep* step) {
        (void)quest;
        (void)step;
    }
    virtual void OnStepRevealed(CQuest* quest, const Content::CQuestStep* step) {
        (void)quest;
        (void)step;
    }
    // Every observer unregisters here.
    virtual void OnQuestDestroyed(CQuest* quest) = 0;

protected:
    ~IQuestNotify() = default;
};

// Inside CharClient the plain name CQuestStep means this live state, while the definition it wraps
// has to be written Content::CQuestStep. There are no public setters: only CQuest, as a friend,
// can change the flags and the objective id.
class CQuestStep {
public:
    CQuestStep(const Content::CQuestStep* step, uint32_t flags) : m_step(step), m_flags(flags) {}
    const Content::CQuestStep* GetContentStep() const { return m_step; }
    bool IsComplete() const { return m_flags & QUEST_STEP_FLAG_COMPLETE; }
    bool IsUnrevealed() const { return m_flags & QUEST_STEP_FLAG_UNREVEALED; }
    // Three independent causes hide a step, so clearing one need not show it. With m_flags at 0x02
    // the hidden bit is clear, yet the step stays hidden until it is revealed.
    bool IsHidden() const { return IsHiddenByDefinition() || (m_flags & QUEST_STEP_FLAG_HIDDEN) || IsUnrevealed(); }
    // Defined out of line because Content::CQuestStep is only forward declared here, so its
    // contents cannot be read inline.
    bool IsHiddenByDefinition() const;
    uint32_t GetObjectiveId() const { return m_objectiveId; }
    // Open: neither complete nor unrevealed.
    bool IsOpen() const { return !IsComplete() && !IsUnrevealed(); }

private:
    friend class CQuest;
    const Content::CQuestStep* m_step;
    uint32_t m_flags;
    uint32_t m_objectiveId = 0;
};

class CQuest {
public:
    CQuest(CQuestMgr* mgr, const Content::CQuestDef* def, bool isComplete);
    ~CQuest();
    // Copying is ruled out because m_steps holds raw pointers, which a copy would share with the
    // first quest.
    CQuest(const CQuest&) = delete;
    CQuest& operator=(const CQuest&) = delete;

    const Content::CQuestDef* GetGuestCompletionSuccessorQuestDef() const { return m_successor; }
    CQuestMgr* GetQuestMgr() const { return m_mgr; }
    const Content::CQuestDef* GetQuestDef() const { return m_def; }
    const Content::CQuestGoal* GetActiveGoal() const { return m_activeGoal; }
    const CQuestStep* GetStep(uint32_t index) const;
    uint32_t GetStepCount() const { return m_steps.Count(); }
    // Tests bit 0 of the quest's own flag word, which is separate from the flags of its steps.
    bool IsComplete() const { return m_flags & 1; }
    bool IsGoalComplete(const Content::CQuestGoal* goal) const;
    bool IsGuestCompletionAvailable() const { return m_guestAvailable; }
    bool IsOnFinalGoal() const;
    // The goal after the active one in the quest's order; null without an
    // active goal or on the last.
    const Content::CQuestGoal* GetNextGoal() const;
    void RegisterNotify(IQuestNotify* notify);
    void UnregisterNotify(IQuestNotify* notify);
    void RequestGuestCompletion(uint32_t choice);
    void ChooseReward(uint32_t itemDataId);
    // Writes the quest to the chat as debug lines.
    void DebugDump() const;

    // The server's reports, through the manager; false when a step or goal
    // id names nothing (nothing changed).
    bool SetActiveGoal(uint32_t goalId);
    bool SetStepState(uint32_t stepId, uint32_t flags, uint32_t objectiveId);
    bool SetStepObjective(uint32_t stepId, uint32_t objectiveId);
    bool CompleteStep(uint32_t stepId);
    bool SetStepHidden(uint32_t stepId, bool hidden);
    bool RevealStep(uint32_t stepId);
    bool SetGuestCompletion(bool isAvailable, const Content::CQuestDef* successor);
    CQuestStep* FindStep(uint32_t stepId) const;

private:
    void CompleteGoal();
    void Complete();
    void FreeSteps();

    const Content::CQuestGoal* m_activeGoal = nullptr;
    bool m_guestAvailable = false;
    const Content::CQuestDef* m_successor = nullptr;
    TTagList<IQuestNotify> m_notify;
    const Content::CQuestGoal* m_lastGoal = nullptr;
    const Content::CQuestDef* m_def;
    CQuestMgr* m_mgr;
    // Held by pointer, so a step object keeps its address when the array grows.
    TFArray<CQuestStep*> m_steps;
    uint32_t m_flags;
};

class CQuestMgr {
public:
    explicit CQuestMgr(CPlayer* player);
    ~CQuestMgr();
    CQuestMgr(const CQuestMgr&) = delete;
    CQuestMgr& operator=(const CQuestMgr&) = delete;

    // Null while no quest is active, as in a newly built manager, so callers test it first.
    CQuest* GetActiveQuest() const { return m_activeQuest; }
    const Content::CQuestDef* GetCompletedQuest(uint32_t index) const;
    uint32_t GetCompletedQuestCount() const { return m_completed.Count(); }
    CPlayer* GetPlayer() const { return m_player; }
    void RegisterNotify(IQuestMgrNotify* notify);
    void UnregisterNotify(IQuestMgrNotify* notify);
    bool IsReported() const { return m_initialized; }
    // A marker value of 0 means there is none, so one non-zero value is enough.
    bool HasMarkers() const { return m_targetMarker || m_redirectorMarker; }

    // The server's reports. Each returns false (logged, nothing changed)
    // when the state does not allow it.
    bool ClearCompletedQuests();
    bool AddCompletedQuests(const uint32_t* questDataIds, uint32_t count);
    bool CreateQuest(uint32_t questDataId, bool isComplete);
    bool SetActiveGoal(uint32_t goalId);
    bool SetStepState(uint32_t stepId, uint32_t flags, uint32_t objectiveId);
    bool SetStepObjective(uint32_t stepId, uint32_t objectiveId);
    bool SetReported();
    bool PublishQuest();
    bool CompleteStep(uint32_t stepId);
    bool SetStepHidden(uint32_t stepId, bool hidden);
    bool RevealStep(uint32_t stepId);
    bool SetGuestCompletion(bool isAvailable, const Content::CQuestDef* successor);
    // The redirector comes first; both parameters have the same type, so swapped arguments would
    // still compile.
    void SetMarkerPositions(const float redirector[3], const float target[3]);
    bool DestroyQuest(uint32_t questDataId);
    bool Reset();
    void RefreshFloorMarkers();

private:
    bool UpdateMarkers();
    void RemoveMarkers();
    bool Refuse(const wchar* what) const;

    CPlayer* m_player;
    TTagList<IQuestMgrNotify> m_notify;
    CQuest* m_activeQuest = nullptr;
    TFArray<const Content::CQuestDef*> m_completed;
    bool m_initialized = false;
    uint32_t m_targetMarker = 0;
    // Has no default, unlike the marker value above, so it must be written before it is read.
    float m_targetPosition[3];
    uint32_t m_redirectorMarker = 0;
    float m_redirectorPosition[3];
};

}  // namespace CharClient
