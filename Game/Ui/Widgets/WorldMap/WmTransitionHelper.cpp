/*
 * Moves one progress value up while opening and down while closing, and derives the camera fade,
 * opacity, scale and late phase from it. Starting a transition changes the state and plays its
 * sound; the values move only when Advance is given elapsed time. Progress is kept between
 * transitions, so reversing midway continues from the current point. World view, sound and player
 * lookups sit behind virtual methods, so a subclass can run the logic without them.
 */
#include "Game/Ui/Widgets/WorldMap/WmTransitionHelper.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/Agent.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Char/CharClient.h"
#include "Game/WorldView/WvContext.h"

#include <algorithm>
#include <cmath>

namespace Ui::WorldMap {

namespace {

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void CTransitionHelper::Init(::WorldMap::IWorldMapRenderer* renderer, float duration, ITransitionHelperNotify* notify) {
    // A null renderer is logged but still stored; later uses test for it, and closing then runs
    // without waiting for a view.
    if (!renderer)
        LogPrintf(LOG_ERROR, "WorldMap: a transition without a renderer (renderer != NULL)");
    m_renderer = renderer;
    m_duration = duration;
    m_notify = notify;
}

void CTransitionHelper::SetCamera(bool on) {
    if (WorldViewExists() && WorldView()->IsCameraAvailable())
        WorldView()->SetCameraMode(WORLD_VIEW_CAMERA_MAP_TRANSITION, on ? 1 : 0);
}

void CTransitionHelper::SetCameraFade(float fade) {
    if (WorldViewExists() && WorldView()->IsCameraAvailable())
        WorldView()->SetCameraProgress(fade);
}

void CTransitionHelper::PlaySound(uint32_t sound) {
    AuPlayUiSound(sound);
}

bool CTransitionHelper::PlayerMapPoint(Vec2* out) {
    CharClient::CContext* chars = CharClientContext();
    Agent::IAgent* agent = chars ? chars->GetControlledAgent() : nullptr;
    if (!agent || !m_renderer)
        return false;
    Point3f position{};
    agent->GetPosition(&position);
    return m_renderer->WorldToMap(out, {position.x, position.y}, nullptr);
}

void CTransitionHelper::SetState(int32_t state) {
    const int32_t previous = m_transitionState;
    // Taken before the state is overwritten, because IsInTransition reads the member.
    const bool wasInTransition = IsInTransition();
    m_transitionState = state;
    switch (state) {
        case TRANSITION_OPENING:
            SetCamera(true);
            PlaySound(SOUND_MAP_OPEN);
            break;
        case TRANSITION_OPEN:
            if (m_notify)
                m_notify->OnOpened();
            break;
        case TRANSITION_CLOSING: {
            if (!m_renderer) {
                LogPrintf(LOG_ERROR, "WorldMap: closing without a renderer (m_renderer != NULL)");
            } else {
                m_renderer->SetZoom(0.0f, m_renderer->GetCenter(), false);
                Vec2 player{};
                // Also false when WorldToMap fails. Either way no scroll is started, so Step must
                // not wait for the view to arrive.
                m_waitForView = PlayerMapPoint(&player);
                if (m_waitForView)
                    m_renderer->SetCenter(player, false);
                else
                    LogPrintf(LOG_ERROR, "WorldMap: closing without a controlled agent (agent != NULL); not scrolled");
            }
            PlaySound(SOUND_MAP_CLOSE);
            break;
        }
        case TRANSITION_CLOSED:
            if (m_notify)
                m_notify->OnClosed();
            return;
        default:
            LogPrintf(LOG_ERROR, "WorldMap: No valid case for switch variable 'm_transitionState' (%d)", state);
            m_transitionState = previous;
            return;
    }
    if (!m_notify)
        return;
    if (IsInTransition() != wasInTransition)
        m_notify->OnInTransitionChanged(wasInTransition);
    if (m_transitionState != previous)
        m_notify->OnStateChanged(previous);
}

void CTransitionHelper::Advance(float dt) {
    // A duration of zero or less covers the whole range in one step and avoids the division. With
    // 0.6 s, a dt of 0.3 moves progress by 0.5.
    const float delta = m_duration > 0.0f ? dt / m_duration : 1.0f;
    if (m_transitionState == TRANSITION_OPENING) {
        Step(delta);
        if (m_t >= 1.0f) {
            m_t = 1.0f;
            SetState(TRANSITION_OPEN);
        }
    } else if (m_transitionState == TRANSITION_CLOSING) {
        Step(-delta);
        if (m_t <= 0.0f) {
            m_t = 0.0f;
            // Set directly rather than through SetState, so a finished close tells OnClosed alone,
            // without the in-transition and state callbacks.
            m_transitionState = TRANSITION_CLOSED;
            if (m_notify)
                m_notify->OnClosed();
        }
    }
}

void CTransitionHelper::Step(float delta) {
    // Without a player the view does not move: nothing to wait for.
    if (m_transitionState == TRANSITION_CLOSING && m_renderer && m_waitForView) {
        const RectF a = m_renderer->GetCurrentBounds(), b = m_renderer->GetTargetBounds();
        // Returning here leaves progress untouched for this call, and the bounds are tested again
        // on the next one. A difference of exactly 125 counts as near enough.
        if (std::fabs(a.x0 - b.x0) > TRANSITION_CLOSE_SLACK || std::fabs(a.y0 - b.y0) > TRANSITION_CLOSE_SLACK ||
            std::fabs(a.x1 - b.x1) > TRANSITION_CLOSE_SLACK || std::fabs(a.y1 - b.y1) > TRANSITION_CLOSE_SLACK)
            return;
    }
    m_t = Clamp01(m_t + delta);
    const float fade = Clamp01(m_t / 0.8f);
    if (fade != m_fade) {
        m_fade = fade;
        SetCameraFade(fade);
        // While closing, fade reaches 0 together with progress, so the camera mode is held until
        // the very end.
        if (m_transitionState == TRANSITION_CLOSING && fade <= 0.0f)
            SetCamera(false);
    }
    const float opacity = m_opacity, scale = m_scale, late = m_latePhase;
    m_opacity = Clamp01((m_t - 0.1f) / 0.9f);
    // Falls from 20 at progress 0.1 to 1 at 0.9. At 0.5 the clamped ratio is 0.5, giving 20 - 9.5
    // = 10.5.
    m_scale = 20.0f - 19.0f * Clamp01((m_t - 0.1f) / (0.9f - 0.1f));
    m_latePhase = Clamp01((m_t - 0.9f) / 0.1f);
    if (!m_notify)
        return;
    if (m_opacity != opacity)
        m_notify->OnOpacityChanged(opacity);
    if (m_scale != scale)
        m_notify->OnScaleChanged(scale);
    if (m_latePhase != late)
        m_notify->OnLatePhaseChanged(late);
}

}  // namespace Ui::WorldMap
