#pragma once
// The world map's open and close animation: one progress value t from 0 to
// 1 gives the map-transition camera's fade, the window's opacity, the
// map's enlargement and the late phase in which the shrine icons fade in.
// Closing first zooms out and scrolls back to the player and runs only once
// the view is nearly there.

#include "Core/Basics/Vector.h"
#include "Game/Ui/Services/WorldMapRenderer/WorldMapRenderer.h"

namespace Ui::WorldMap {

class ITransitionHelperNotify {
public:
    virtual void OnOpacityChanged(float previous) { (void)previous; }
    virtual void OnInTransitionChanged(bool previous) { (void)previous; }
    virtual void OnLatePhaseChanged(float previous) { (void)previous; }
    virtual void OnScaleChanged(float previous) { (void)previous; }
    virtual void OnStateChanged(int32_t previous) { (void)previous; }
    virtual void OnOpened() {}
    virtual void OnClosed() {}

protected:
    ~ITransitionHelperNotify() = default;
};

enum : int32_t {
    TRANSITION_OPENING = 0,
    TRANSITION_OPEN = 1,
    TRANSITION_CLOSING = 2,
    TRANSITION_CLOSED = 3,
};

constexpr uint32_t WORLD_VIEW_CAMERA_MAP_TRANSITION = 7;
constexpr uint32_t SOUND_MAP_OPEN = 127;
constexpr uint32_t SOUND_MAP_CLOSE = 126;
// Closing waits until every side of the view is this near its target.
constexpr float TRANSITION_CLOSE_SLACK = 125.0f;

class CTransitionHelper {
public:
    CTransitionHelper() = default;
    virtual ~CTransitionHelper() = default;
    CTransitionHelper(const CTransitionHelper&) = delete;
    CTransitionHelper& operator=(const CTransitionHelper&) = delete;

    void Init(::WorldMap::IWorldMapRenderer* renderer, float duration, ITransitionHelperNotify* notify);
    void StartOpening() { SetState(TRANSITION_OPENING); }
    void StartClosing() { SetState(TRANSITION_CLOSING); }
    void Advance(float dt);

    float GetOpacity() const { return m_opacity; }
    float GetScale() const { return m_scale; }
    float GetLatePhase() const { return m_latePhase; }
    float GetFade() const { return m_fade; }
    float GetProgress() const { return m_t; }
    int32_t GetState() const { return m_transitionState; }
    bool IsInTransition() const {
        return m_transitionState == TRANSITION_OPENING || m_transitionState == TRANSITION_CLOSING;
    }
    // Switches the map-transition camera off when the world view has one.
    void ReleaseCamera() { SetCamera(false); }

protected:
    // The world view, the sounds and the player as the helper reaches them.
    virtual void SetCamera(bool on);
    virtual void SetCameraFade(float fade);
    virtual void PlaySound(uint32_t sound);
    // The player's position in map space; false without a controlled agent.
    virtual bool PlayerMapPoint(Vec2* out);

private:
    void SetState(int32_t state);
    void Step(float delta);

    float m_fade = 0.0f;
    float m_opacity = 0.0f;
    ITransitionHelperNotify* m_notify = nullptr;
    float m_latePhase = 0.0f;
    ::WorldMap::IWorldMapRenderer* m_renderer = nullptr;
    float m_scale = 1.0f;
    int32_t m_transitionState = TRANSITION_CLOSED;
    float m_duration = 0.0f;
    float m_t = 0.0f;
    bool m_waitForView = true;
};

}  // namespace Ui::WorldMap
