#pragma once
// The "AgentView Tweaker" developer panel: edits the process-wide tuning
// values of the character views and switches the debug displays of the
// selected character's model. Its window geometry and open sections are
// kept between openings for the run of the program.

#include "Core/Basics/Types.h"
#include "Game/AgentView/AgentSelectionContext.h"

namespace NPanelForm {
class CPanelForm;
}

namespace AgentView {

class CAvCharacter;
class CContext;

// Tuning values the tweaker edits that have no home in another view yet.
struct AvTweakerValues {
    float modelOffset[3] = {0.0f, 0.0f, 0.0f};
    bool boundsShown = false;
    bool boundsInstanced = false;
};
AvTweakerValues& AvTweakerGetValues();

constexpr uint32_t AV_TWEAKER_JOINT_CHARS = 16;

class CAvTweaker final : public AgentSelection::IAgentSelectionNotify {
public:
    // Opens the panel.
    explicit CAvTweaker(CContext* context);
    // Keeps the geometry and the open sections, and closes the panel.
    ~CAvTweaker();
    CAvTweaker(const CAvTweaker&) = delete;
    CAvTweaker& operator=(const CAvTweaker&) = delete;

    // Reads the subject's model switches into the panel.
    void Refresh();
    // The window asked to close.
    bool IsCloseRequested() const;
    NPanelForm::CPanelForm* GetForm() const { return m_form; }

    // AgentSelection::IAgentSelectionNotify
    void OnLockedSelectionChanged(Agent::IAgent* previous) override;

private:
    // The locked selection's character view, else the controlled one.
    CAvCharacter* GetSubject();
    void BuildAnimation();
    void BuildDebug();
    void BuildEffect();
    void BuildIk();
    // The panel's values written back to where they belong.
    void ApplySwitches();
    void ApplyModelSwitches();
    void ApplyJoints();
    void ToggleBones(uint32_t bit);

    CContext* m_context;
    NPanelForm::CPanelForm* m_form = nullptr;
    AgentSelection::IAgentSelection* m_selection = nullptr;
    float m_range[2] = {};
    int m_syncFlags = 0;
    int m_bones[3] = {};
    int m_boundsShown = 0;
    int m_boundsInstanced = 0;
    int m_launchPoint = 0;
    int m_footIk = 0;
    int m_showRay = 0;
    int m_terrain = 0;
    int m_aimIk = 0;
    int m_aimDebug = 0;
    wchar m_joints[5][AV_TWEAKER_JOINT_CHARS] = {};
};

}  // namespace AgentView
