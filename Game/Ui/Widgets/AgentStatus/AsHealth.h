#pragma once
// The agent health bar: the combat tracker's smoothed health ratio of one
// agent over a background, coloured by the agent's attitude and life, with
// a warning flash on the controlled character's own bar.

#include "Core/Basics/Ref.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/Ui/Services/CombatTracker/CombatTracker.h"

struct FrameBuildContentRec;

namespace Ui::AgentStatus {

enum : uint32_t {
    HEALTH_MSG_SET_AGENT = 71,
    HEALTH_MSG_SET_WORLD_MODE = 72,
};

// Where the art lands so that its inner rect covers the target rect.
RectF HealthBarArtRect(const RectF& target, Vec2 artSize, const RectF& inner);

class IHealthFrame {
protected:
    ~IHealthFrame() = default;
};

class CHealthFrame final : public TFrame<CHealthFrame, IHealthFrame>, public Ui::ICombatTrackerNotify {
public:
    CHealthFrame();
    ~CHealthFrame();
    CHealthFrame(const CHealthFrame&) = delete;
    CHealthFrame& operator=(const CHealthFrame&) = delete;

    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

    void OnTrackerShutdown() override;

    // The colours the last draw used (0 before one).
    uint32_t GetDrawnBase() const { return m_drawnBase; }
    uint32_t GetDrawnFill() const { return m_drawnFill; }
    // The art rect of the last draw.
    const RectF& GetDrawnArt() const { return m_drawnArt; }
    // A gadget, or an attack target, of a prop boss: the large bar.
    static bool IsPropBossBar(Agent::IAgent* agent);

private:
    bool HasHealth(Agent::IAgent* agent) const;
    bool Colors(Agent::IAgent* agent, uint32_t* base, uint32_t* fill) const;
    void Draw(const FrameBuildContentRec& rec);
    void LeaveTracker();

    TRef<Agent::IAgent> m_agent;
    uint32_t m_worldMode = 0;
    uint32_t m_combatTrackerIsRegistered = 0;
    uint32_t m_drawnBase = 0;
    uint32_t m_drawnFill = 0;
    RectF m_drawnArt = {};
};

}  // namespace Ui::AgentStatus

int32_t HealthFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
