#pragma once
// The wipe a widget shows and hides itself with: a wipe-in tween that grows
// from 0 to 1 while it comes into view and a wipe-out tween that grows from
// 0 to 1 while it leaves. The widget steps it once per frame and reads the
// two tweens as its wipe material's parameters.

#include "Core/Basics/Types.h"

enum EWipeState : uint32_t {
    WIPE_STATE_IN = 0,
    WIPE_STATE_SHOWN = 1,
    WIPE_STATE_OUT = 2,
    WIPE_STATE_HIDDEN = 3,
    WIPE_STATE_COUNT = 4,
};

namespace Ui {

class IWipeTransitionNotify {
public:
    virtual ~IWipeTransitionNotify() = default;
    virtual void OnWipeStateChanged(uint32_t previousState) = 0;
    // The two tweens as they were before the step.
    virtual void OnWipeTweenChanged(float previousIn, float previousOut) = 0;
};

class CWipeTransition {
public:
    // Hidden, no notify, durations and tweens 0.
    void Init();
    // Durations in seconds; a duration of 0 or less ends its wipe at once.
    void Setup(float wipeInSeconds, float wipeOutSeconds, IWipeTransitionNotify* notify);
    void ClearNotify() { m_notify = nullptr; }
    // 0 shows with a wipe, 2 hides with one; 1 and 3 jump to the end states.
    // A hidden wipe does not wipe out.
    void SetState(uint32_t state);
    void Update(float seconds);
    // {wipe-in, wipe-out, 0, 0}, each clamped to 0..1.
    float* GetShaderParams(float out[4]) const;

    uint32_t GetState() const { return m_state; }
    float GetWipeInTween() const { return m_wipeInTween; }
    float GetWipeOutTween() const { return m_wipeOutTween; }

private:
    IWipeTransitionNotify* m_notify = nullptr;
    uint32_t m_state = WIPE_STATE_HIDDEN;
    float m_wipeInDuration = 0.0f;
    float m_wipeInTween = 0.0f;
    float m_wipeOutDuration = 0.0f;
    float m_wipeOutTween = 0.0f;
};

}  // namespace Ui
