#pragma once
// The opacity fade of the PvP clock and respawn timer: a spring eased
// towards its target that comes to rest within 0.01 of it.

#include "Core/Basics/SpringDamper.h"
#include "Engine/Frame/Frame.h"

namespace Ui::Pvp {

enum EPvpFadeState : uint32_t {
    PVP_FADE_IDLE = 0,
    PVP_FADE_IN = 1,
    PVP_FADE_OUT = 2,
};

class CPvpFade {
public:
    CPvpFade() : m_spring{1.0f, 0.0f, 0.0f, 0.0f} {}

    void Start(float smoothTime, EPvpFadeState state, float target) {
        m_spring.m_smoothTime = smoothTime;
        m_state = state;
        m_spring.m_target = target;
    }
    // One frame of dt seconds. True when a fade-out has just come to rest.
    bool Advance(float dt);
    float Opacity() const { return m_spring.m_value; }
    float Target() const { return m_spring.m_target; }
    uint32_t State() const { return m_state; }

private:
    CSpringDamper m_spring;
    uint32_t m_state = PVP_FADE_IDLE;
};

// Sets the opacity of the frame and of its children of codes 0 .. childTerm - 1.
void PvpSetOpacity(FrameId frame, int32_t childTerm, float opacity);

}  // namespace Ui::Pvp
