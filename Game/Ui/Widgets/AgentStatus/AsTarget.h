#pragma once
// The target frame: the panel that shows the agent the player has
// targeted, following the locked selection (or the skill target when
// nothing is locked), with an inner frame for the kind of target.

#include "Core/Basics/Ref.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/AgentView/AgentSelectionContext.h"
#include "Game/AgentView/AgentViewContext.h"

namespace CharClient {
class CCharacter;
}

struct FrameBuildContentRec;

namespace Ui::AgentStatus {

constexpr int32_t TARGET_FRAME_CHILD_CODE = 24;
constexpr int32_t TARGET_FRAME_ZORDER = 300006;
constexpr uint32_t TARGET_ANCHOR = 49;

enum : int32_t {
    // The character's context menu while it is open.
    TARGET_CHILD_MENU = 0,
    TARGET_CHILD_PORTRAIT = 1,
    TARGET_CHILD_BUFFS = 2,
    TARGET_CHILD_HEALTH = 3,
    TARGET_CHILD_LEVEL = 4,
    TARGET_CHILD_NAME = 5,
    TARGET_CHILD_RANK = 6,
    TARGET_CHILD_PROFESSION = 7,
    // The gadget and prop boss panels.
    TARGET_GADGET_CHILD_BUFFS = 0,
    TARGET_GADGET_CHILD_HEALTH = 1,
    TARGET_GADGET_CHILD_NAME = 2,
    TARGET_BOSS_CHILD_BUFFS = 0,
    TARGET_BOSS_CHILD_PORTRAIT = 1,
    TARGET_BOSS_CHILD_HEALTH = 2,
    TARGET_BOSS_CHILD_NAME = 3,
    TARGET_BOSS_CHILD_LEVEL = 4,
};

class ITargetFrame {
protected:
    ~ITargetFrame() = default;
};

class CTargetFrame final : public TFrame<CTargetFrame, ITargetFrame>, public AgentSelection::IAgentSelectionNotify {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void OnLockedSelectionChanged(Agent::IAgent* previous) override;
    void OnSkillTargetSelectionChanged(Agent::IAgent* previous) override;

    Agent::IAgent* GetAgent() { return m_agent.Get(); }

private:
    void SetTarget(Agent::IAgent* agent);
    void FollowSelection();

    TRef<Agent::IAgent> m_agent;
    bool m_registered = false;
};

class CTargetCharacterFrame final : public TFrame<CTargetCharacterFrame, ITargetFrame>, public IAvContextNotify {
public:
    CTargetCharacterFrame();
    ~CTargetCharacterFrame();
    CTargetCharacterFrame(const CTargetCharacterFrame&) = delete;
    CTargetCharacterFrame& operator=(const CTargetCharacterFrame&) = delete;

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

    void OnAvCharacterDestroyed(IAvCharacter* view) override;

private:
    void Layout();
    void Draw(const FrameBuildContentRec& rec);

    TRef<Agent::IAgent> m_agent;
    IAvContext* m_agentView = nullptr;
};

// The panel of a targeted gadget (health, name, buffs) and of a targeted
// prop boss (portrait, long health bar, name, level, buffs).
class CTargetGadgetFrame final : public TFrame<CTargetGadgetFrame, ITargetFrame> {
public:
    void Create(const FrameParam* createParam);
    void Teardown() { m_agent.Set(nullptr); }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    TRef<Agent::IAgent> m_agent;
};

class CTargetPropBossFrame final : public TFrame<CTargetPropBossFrame, ITargetFrame> {
public:
    void Create(const FrameParam* createParam);
    void Teardown() { m_agent.Set(nullptr); }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);

private:
    TRef<Agent::IAgent> m_agent;
};

// In team-versus-team play a target of another team shows no profession.
bool TargetProfessionHidden(const CharClient::CCharacter* target);

}  // namespace Ui::AgentStatus

int32_t TargetFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t TargetCharacterFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t TargetGadgetFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
int32_t TargetPropBossFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
