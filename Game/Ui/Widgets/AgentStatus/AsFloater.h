#pragma once
// What the floater sub-managers share: a range of the floater manager's
// child codes, the projection of world points to the unit screen, and the
// anchoring of a projected point within the screen rect.

#include "Core/Basics/Ref.h"
#include "Core/Basics/Types.h"
#include "Core/Basics/Vector.h"
#include "Engine/Frame/Frame.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Game/AgentView/AgentViewContext.h"

namespace Agent {
class IAgent;
}
namespace GadgetClient {
class IGadget;
}
#include "Engine/Agent/AgentTypes.h"

namespace Ui::AgentStatus {

// The interface of the floater widgets that answer for their object.
class IFloaterWidget {
protected:
    ~IFloaterWidget() = default;
};

class CFloaterRange {
public:
    // Keeps the manager frame and the range; false (asserted) when already
    // initialised or without a frame.
    bool InitRange(FrameId floaterManagerFrameId, uint32_t first, uint32_t term);
    bool OwnsChild(FrameId childFrameId) const;
    // Whether a child code lies in the range (the manager's child codes).
    bool OwnsCode(int32_t code) const;
    // The child code of an agent (first + its id); false, with one log
    // line, when the id does not fit the range.
    bool AgentChildCode(AgentId agentId, int32_t* childCode) const;

protected:
    uint32_t m_allocatedChildCodesFirst = 0;
    uint32_t m_allocatedChildCodesTerm = 0;
    FrameId m_floaterManagerFrameId = 0;
};

// A sub-manager with one floater per agent view of some kind: it offers
// the views that exist at Init to AddForView, follows the agent view
// context from then on and stops following it at Shutdown.
class CFloaterAgentManager : public CFloaterRange, public IAvContextNotify {
public:
    void Shutdown();
    // The agent of a floater that answers control message msgId with it.
    static Agent::IAgent* FloaterAgent(FrameId floater, uint32_t msgId);

protected:
    CFloaterAgentManager() = default;
    ~CFloaterAgentManager() = default;
    // InitRange, then every existing view's agent to AddForView, then the
    // registration.
    void InitViews(FrameId floaterManagerFrameId, uint32_t first, uint32_t term);
    virtual void AddForView(IAvAgent* view) = 0;
    // The floater of an agent id, or 0.
    FrameId AgentFloater(AgentId agentId) const;
    void DestroyAgentFloater(AgentId agentId);
    // A new floater under the manager frame with the agent, told by msgId;
    // nothing when the agent has one or its id does not fit.
    void CreateAgentFloater(Agent::IAgent* agent, FrameProc proc, uint32_t msgId);

    IAvContext* m_agentView = nullptr;
};

// The gadget of a gadget agent or of an attack target's owner; null for
// other agents or without one.
GadgetClient::IGadget* FloaterGadgetOf(Agent::IAgent* agent);

// Control messages 71 (the agent) and 72 (world mode) of the agent widgets;
// a change invalidates the frame's content.
void AgentWidgetControl(FrameId frame, const FrameMsgHdr& hdr, FrameParam p1, TRef<Agent::IAgent>* agent,
                        uint32_t* worldMode);

// The world view's projection: the unit-screen point and the distance from
// the view plane; (0, 0) and 0 without a world view.
void FloaterProjectToScreen(const Vec3& worldPoint, Vec2* screenPoint, float* depth);
// Tests project through their own function (null: the world view).
using FloaterProjector = void (*)(const Vec3& worldPoint, Vec2* screenPoint, float* depth);
void FloaterSetProjector(FloaterProjector projector);

// Whether a key action is held (FrameKeyIsHeld), looked up once a frame for
// all floaters: the floater manager's per-frame message, which comes before
// its children's, starts each frame afresh.
bool FloaterKeyIsHeld(uint32_t keyId);
void FloaterKeysNewFrame();

// The world points that floaters keep from their own per-frame step for the
// manager's layout of the same frame are good while this serial stays: it
// moves on with the manager's per-frame message and after each of its
// layouts, so that a point kept before either is not used again.
uint32_t FloaterPointSerial();
void FloaterPointsExpire();

// A point behind the view plane, or farther than 5 from the centre, becomes
// its direction at length 5.
Vec2 FloaterClampUnitPoint(Vec2 unitPoint, float depth);
// The unit point mapped into the screen rect (y up).
Vec2 FloaterAnchor(Vec2 unitPoint, const RectF& screenRect);

}  // namespace Ui::AgentStatus
