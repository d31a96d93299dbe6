#pragma once
// What the camera reads of a view object: where it is and how it moves
// through the shared view interface, its height through its kind.

#include "Game/AgentView/AvAgent.h"

inline Vec3 WvAgentPosition(IAvAgent* agent) {
    Vec3 v;
    return agent->GetPosition(&v);
}

// The point the camera focuses on: where the view shows the object.
inline Vec3 WvAgentFocusPoint(IAvAgent* agent) {
    Vec3 v;
    return agent->GetVisualPosition(&v);
}

inline Vec3 WvAgentVelocity(IAvAgent* agent) {
    Vec3 v;
    return agent->GetVelocity(&v);
}

// The facing as a unit vector.
inline Vec3 WvAgentDirection(IAvAgent* agent) {
    Vec3 v;
    return agent->GetDirection(&v);
}

// Characters and gadgets have a height; other kinds 0.
inline float WvAgentHeight(IAvAgent* agent) {
    if (IAvCharacter* character = agent->AsCharacter())
        return character->GetHeight();
    if (IAvGadget* gadget = agent->AsGadget())
        return gadget->GetHeight();
    return 0.0f;
}
