#pragma once
// The game UI context: the one entry through which the view drives the
// game UI. Init prepares what every screen needs and creates the root
// frame; EnterGame and LeaveGame switch the in-game UI services on and
// off; Advance drives them each frame while play is on. Client thread only.

#include "Core/Basics/Types.h"

namespace Ui {

class IUiManager {
public:
    // The view's smoothed frame time: scaled by the game's time scale, and
    // that time divided by the scale.
    virtual void Advance(float gameSeconds, float realSeconds) = 0;
    // Broadcasts a character state event's text to the frames registered for it.
    virtual void PostDebugEvent(const wchar* text) = 0;
    virtual void EnterGame() = 0;
    // The animation controller's state after its reset.
    virtual uint32_t ResetAnimations() = 0;
    virtual void LeaveGame() = 0;
    virtual void Init() = 0;
    virtual void Shutdown() = 0;

protected:
    ~IUiManager() = default;
};

// The UI module's context, installed at start-up; a test's in its place.
inline IUiManager* s_uiContext = nullptr;
inline IUiManager* s_uiContextOverride = nullptr;

}  // namespace Ui

// The UI context, or null when no UI module is in the program. Inline, so
// that the view reaches the UI without linking it.
inline Ui::IUiManager* UiGetContext() {
    return Ui::s_uiContextOverride ? Ui::s_uiContextOverride : Ui::s_uiContext;
}
// Installs a context in place of the UI module's (null: the module's again).
inline void UiGetContextSet(Ui::IUiManager* context) {
    Ui::s_uiContextOverride = context;
}

