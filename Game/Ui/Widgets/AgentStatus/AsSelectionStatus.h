#pragma once
// The selection status: the ring and overlay pictures that mark the agent
// the player has selected, hovers or targets, coloured by the agent's
// visible attitude and by whether it is in skill range.

#include "Core/Basics/Ref.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Char/CharClient.h"

struct FrameBuildContentRec;

namespace Ui::AgentStatus {

enum : uint32_t {
    SELECTION_MSG_SET_AGENT = 71,
    SELECTION_MSG_SET_WORLD_MODE = 72,
};

// The agent the controlled player record designates (its called target).
bool IsControlledPlayerAgent(Agent::IAgent* agent);
bool IsLockedOrSkillTarget(Agent::IAgent* agent);

// What decides the pictures.
struct SelectionState {
    bool hasAgent = false;
    bool hasControlled = false;
    bool designated = false;     // IsControlledPlayerAgent
    bool lockedOrSkill = false;  // IsLockedOrSkillTarget
    bool current = false;        // the current selection
    bool hovered = false;
    bool item = false;
    bool gadget = false;         // a gadget or an attack target
    uint32_t visibleAttitude = 0;
    bool inRange = false;
};
// The ring's and the overlay's art (0: none); false (logged) for a visible
// attitude of 10 or more.
bool SelectionStatusArt(const SelectionState& s, uint32_t* ring, uint32_t* overlay);

class ISelectionStatusFrame {
protected:
    ~ISelectionStatusFrame() = default;
};

class CSelectionStatusFrame final : public TFrame<CSelectionStatusFrame, ISelectionStatusFrame>,
                                    public CharClient::IContextNotify {
public:
    CSelectionStatusFrame();
    ~CSelectionStatusFrame();
    CSelectionStatusFrame(const CSelectionStatusFrame&) = delete;
    CSelectionStatusFrame& operator=(const CSelectionStatusFrame&) = delete;

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void OnControlledPlayerChanged(CharClient::CPlayer*) override;

private:
    void Draw(const FrameBuildContentRec& rec);

    TRef<Agent::IAgent> m_agent;
    uint32_t m_worldMode = 0;
    bool m_registered = false;
    uint32_t m_ring = 0;
    uint32_t m_overlay = 0;
};

}  // namespace Ui::AgentStatus

int32_t SelectionStatusProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
