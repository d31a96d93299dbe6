#pragma once
// The gameplay mouse: clicks and drags on the world. Left clicks select,
// double and right clicks interact, drags turn the camera, the wheel zooms,
// and an inventory item dropped onto the world may be destroyed.

#include "Core/Basics/Ref.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/Frame.h"
#include "Game/AgentView/AgentSelectionContext.h"

namespace Agent {
class IAgent;
}
namespace ItemClient {
class IItem;
}

namespace Ui::Gameplay {

// Drag kinds and results of an item dragged over the world.
constexpr uint32_t MOUSE_DRAG_KIND_FLAGS = 4;
constexpr uint32_t MOUSE_DRAG_KIND_ITEM = 5;
constexpr int32_t MOUSE_DROP_DESTROY = 1;
constexpr int32_t MOUSE_DROP_REFUSED = 4;

// The data of a drag of kind 5.
struct MouseDragItem {
    uint32_t flags;
    ItemClient::IItem* item;
};

class CMouse final : public AgentSelection::IAgentSelectionNotify {
public:
    static constexpr uint32_t TIMERS = 1;
    static constexpr uint32_t CHILDREN = 2;

    CMouse();
    ~CMouse();
    CMouse(const CMouse&) = delete;
    CMouse& operator=(const CMouse&) = delete;

    void Init(FrameId sceneFrameId, uint32_t timerFirst, uint32_t timerTerm, uint32_t childFirst,
              uint32_t childTerm);
    int32_t OnButtonDown(const FrameMouseMsg& msg);
    int32_t OnMove(const FrameMouseMsg& msg);
    int32_t OnButtonUp(const FrameMouseMsg& msg);
    int32_t OnWheel(const FrameMouseMsg& msg);
    int32_t OnLookDelta(const FrameMouseMsg& msg);
    int32_t OnDragOver(const FrameDragMsg& msg);
    int32_t OnDrop(const FrameDragMsg& msg);
    int32_t OnChildNotify(const FrameNotifyRec& rec);
    int32_t OnTimer(uint32_t timerId);
    void Advance(float seconds);
    void OnGamepadUiHidden();
    void Interact(Agent::IAgent* agent);
    // Tests: the millisecond clock of the press time.
    void SetClockForTest(uint32_t (*now)()) { m_clock = now; }

    // AgentSelection::IAgentSelectionNotify
    void OnActionChaseSelectionChanged(Agent::IAgent* previous) override;

private:
    void SetMousePosition(float x, float y);
    // (distance from p)² / (root width)².
    float RootDistanceSquared(float x, float y, float px, float py) const;

    bool m_actionChasePending = false;
    bool m_actionChaseTimerIsQueued = false;
    uint32_t m_childCodeFirst = ~0u;
    uint32_t m_childCodeTerm = ~0u;
    uint32_t m_timerCode = ~0u;
    uint32_t m_heldMask = 0;
    float m_mouse[2] = {};
    float m_normalised[2] = {};
    ItemClient::IItem* m_itemToDestroy = nullptr;
    TRef<Agent::IAgent> m_pressedAgent;
    bool m_pressPending = false;
    float m_press[2] = {};
    uint32_t m_pressTime = 0;
    bool m_cameraDrag = false;
    float m_doubleClickCountdown = 0.0f;
    FrameId m_sceneFrameId = 0;
    float m_leftPress[2] = {};
    uint32_t (*m_clock)() = nullptr;
};

}  // namespace Ui::Gameplay
