#pragma once
// The view object of a world agent, as the camera asks it: where the agent is
// and how tall, which way it faces and moves, and for characters their race,
// water state, attachments, owned turret and model opacity. The agent
// presentation implements it; until it is built no agent has one.

#include "Core/Basics/Vector.h"

namespace Agent {
class IAgent;
}

namespace AgentView {

class IAvAgent {
public:
    // The engine agent's position, and the point the camera focuses on.
    virtual Vec3 GetPosition() = 0;
    virtual Vec3 GetCameraPoint() { return GetPosition(); }
    virtual float GetHeight() { return 0.0f; }
    // The engine agent's motion and facing (a unit vector in x and y).
    virtual Vec3 GetVelocity() { return Vec3{0, 0, 0}; }
    virtual Vec3 GetFacing() { return Vec3{1, 0, 0}; }
    // Radians (atan2 of the facing).
    virtual float GetHeading() { return 0.0f; }

    // Characters only: the others answer the neutral values.
    virtual bool IsCharacter() { return false; }
    // 0 to 5.
    virtual uint32_t GetRace() { return 2; }
    // 1 while swimming.
    virtual uint32_t GetWaterState() { return 0; }
    virtual float GetWaterSurfaceHeight() { return 0.0f; }
    // The position of the attachment named by a 64-bit token; false when the
    // agent has none.
    virtual bool GetAttachmentPosition(uint64_t token, Vec3* position) {
        (void)token, (void)position;
        return false;
    }
    // The view object of the character's owned turret, or null.
    virtual IAvAgent* GetOwnedTurret() { return nullptr; }
    // The model's opacity (0 to 1), applied at once.
    virtual void SetModelOpacity(float opacity) { (void)opacity; }

    // Gadgets: the attachment point of a token with flags; +infinity in
    // every component when it does not resolve.
    virtual Vec3 GetGadgetAttachmentPoint(uint32_t token, uint32_t flags);

protected:
    ~IAvAgent() = default;
};

}  // namespace AgentView

// The view object of an engine agent (null for null or an agent without one).
AgentView::IAvAgent* AvGetFromAgent(Agent::IAgent* agent);
