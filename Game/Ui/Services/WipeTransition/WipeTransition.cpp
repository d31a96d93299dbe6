/*
 * Runs the show and hide wipe as a state machine over two tweens. Update moves the tweens by the
 * elapsed time, reports the movement, and hands the state it reached to SetState, which also
 * serves requests from outside and reports state changes. Setup must follow Init, since Init also
 * clears the durations and the listener.
 */
#include "Game/Ui/Services/WipeTransition/WipeTransition.h"

#include "Core/Platform/Common/Error.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <algorithm>

namespace {

// The share of a wipe one step covers; a wipe without a positive duration
// covers all of it at once (dt / 0 would be infinite, or NaN for dt 0, and
// the wipe would never end).
float StepOf(float seconds, float duration) {
    return duration > 0.0f ? seconds / duration : 1.0f;
}

}  // namespace

namespace Ui {

void CWipeTransition::Init() {
    *this = CWipeTransition();
}

void CWipeTransition::Setup(float wipeInSeconds, float wipeOutSeconds, IWipeTransitionNotify* notify) {
    m_wipeInDuration = wipeInSeconds;
    m_wipeOutDuration = wipeOutSeconds;
    m_notify = notify;
}

void CWipeTransition::SetState(uint32_t state) {
    ASSERTMSG(state < WIPE_STATE_COUNT, "wipeState < WIPE_STATE_COUNT");
    // The end values are set before the early return below, so a repeated request for an end state
    // still restores them. These jumps make no tween report.
    if (state == WIPE_STATE_SHOWN) {
        m_wipeInTween = 1.0f;
        m_wipeOutTween = 0.0f;
    } else if (state == WIPE_STATE_HIDDEN) {
        m_wipeInTween = 0.0f;
        m_wipeOutTween = 0.0f;
    }
    if (state == m_state || (state == WIPE_STATE_OUT && m_state == WIPE_STATE_HIDDEN))
        return;
    const uint32_t previous = m_state;
    // Stored before the call, so the listener finds the new state in GetState and receives the old
    // one as its argument.
    m_state = state;
    if (m_notify)
        m_notify->OnWipeStateChanged(previous);
}

void CWipeTransition::Update(float seconds) {
    const float previousIn = m_wipeInTween;
    const float previousOut = m_wipeOutTween;
    uint32_t next = m_state;
    switch (m_state) {
    case WIPE_STATE_IN: {
        const float step = StepOf(seconds, m_wipeInDuration);
        m_wipeInTween = std::min(m_wipeInTween + step, 1.0f);
        // The out tween falls at the wipe-in's rate. Turned round at in 0.9 and out 0.4, a 0.1 s
        // step of a 0.5 s wipe-in gives 1.0 and 0.2, so the wipe needs one more step.
        m_wipeOutTween = std::max(m_wipeOutTween - step, 0.0f);
        if (m_wipeOutTween == 0.0f && m_wipeInTween == 1.0f)
            next = WIPE_STATE_SHOWN;
        break;
    }
    case WIPE_STATE_SHOWN:
        ASSERTMSG(m_wipeInTween == 1.f, "m_wipeInTween == 1.f");
        ASSERTMSG(m_wipeOutTween == 0.f, "m_wipeOutTween == 0.f");
        break;
    case WIPE_STATE_OUT: {
        const float step = StepOf(seconds, m_wipeOutDuration);
        m_wipeInTween = std::min(m_wipeInTween + step, 1.0f);
        m_wipeOutTween = std::min(m_wipeOutTween + step, 1.0f);
        // Exact comparison works because the clamps above return 1.0f itself.
        if (m_wipeInTween == m_wipeOutTween && m_wipeOutTween == 1.0f)
            next = WIPE_STATE_HIDDEN;
        break;
    }
    case WIPE_STATE_HIDDEN:
        ASSERTMSG(m_wipeInTween == 0.f, "m_wipeInTween == 0.f");
        ASSERTMSG(m_wipeOutTween == 0.f, "m_wipeOutTween == 0.f");
        break;
    default:
        DEFAULT_FATAL(m_state);
        return;
    }
    // Reported before SetState, so on the last step of a wipe-out the listener still sees both
    // tweens at 1; they are then reset to 0.
    if (m_notify && (m_wipeInTween != previousIn || m_wipeOutTween != previousOut))
        m_notify->OnWipeTweenChanged(previousIn, previousOut);
    SetState(next);
}

float* CWipeTransition::GetShaderParams(float out[4]) const {
    return UiGetMaterialCache()->GetWipeParams(out, m_wipeInTween, m_wipeOutTween);
}

}  // namespace Ui
