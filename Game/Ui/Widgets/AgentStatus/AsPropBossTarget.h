#pragma once
// Prop boss targets: an icon floating at each gadget attack target (the
// attackable part of a large prop boss), larger near the camera and
// highlighted while selected or hovered.

#include "Core/Basics/Ref.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Controls/CtlInstance.h"
#include "Game/AgentView/AgentViewContext.h"
#include "Game/Ui/Widgets/AgentStatus/AsFloater.h"

namespace Ui::AgentStatus {

constexpr uint32_t PROP_BOSS_ICON_SELECTED = 157248;
constexpr uint32_t PROP_BOSS_ICON = 157249;
constexpr float PROP_BOSS_HIDE_DEPTH = 5000.0f;

// Shown at this depth, and the icon's scale there.
bool PropBossTargetShown(float depth);
float PropBossTargetScale(float depth);

class CPropBossTargetManager final : public CFloaterAgentManager {
public:
    CPropBossTargetManager() = default;
    CPropBossTargetManager(const CPropBossTargetManager&) = delete;
    CPropBossTargetManager& operator=(const CPropBossTargetManager&) = delete;

    void Init(FrameId floaterManagerFrameId, uint32_t first, uint32_t term) {
        InitViews(floaterManagerFrameId, first, term);
    }
    Vec3 GetChildWorldPosition(FrameId childFrameId);
    void Layout(FrameId childFrameId, const RectF& screenRect, const RectF& managerRect);

    void OnAvGadgetAttackTargetCreated(IAvGadgetAttackTarget* avTarget) override;
    void OnAvGadgetAttackTargetDestroyed(IAvGadgetAttackTarget* avTarget) override;
    // A floater for an attack-target agent that has none yet.
    void Create(Agent::IAgent* agent);

private:
    void AddForView(IAvAgent* view) override;
};

class CPropBossTargetFrame final : public TFrame<CPropBossTargetFrame, IFloaterWidget> {
public:
    void Create(const FrameParam* createParam);
    void Teardown();
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

private:
    TRef<Agent::IAgent> m_agent;
};

}  // namespace Ui::AgentStatus

int32_t PropBossTargetFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);
