/*
 * Steps an opacity spring once per call and writes an opacity to a frame and its direct children.
 * Advance goes back to idle in the same call that reports a finished fade-out, so the caller gets
 * a single true and must act on it.
 */
#include "Game/Ui/Widgets/Pvp/PvpFade.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Frame/FrContent.h"

#include <cmath>

namespace Ui::Pvp {

bool CPvpFade::Advance(float dt) {
    switch (m_state) {
        case PVP_FADE_IDLE:
            return false;
        case PVP_FADE_IN:
        case PVP_FADE_OUT:
            // Tested before the update, so the step that comes within 0.01 still returns false and
            // the next call snaps to the target.
            if (std::fabs(m_spring.m_value - m_spring.m_target) < 0.01f) {
                m_spring.m_value = m_spring.m_target;
                m_spring.m_velocity = 0.0f;
                // Read before the state is reset, or a fade-out would look like idle.
                const bool fadedOut = m_state == PVP_FADE_OUT;
                m_state = PVP_FADE_IDLE;
                return fadedOut;
            }
            m_spring.Update(dt);
            return false;
        default:
            ASSERTMSG(false, "No valid case for switch variable 'm_fadeState'");
            m_state = PVP_FADE_IDLE;
            return false;
    }
}

void PvpSetOpacity(FrameId frame, int32_t childTerm, float opacity) {
    FrameSetOpacity(frame, opacity);
    for (int32_t code = 0; code < childTerm; ++code)
        if (const FrameId child = FrameGetChild(frame, code))
            FrameSetOpacity(child, opacity);
}

}  // namespace Ui::Pvp
