#pragma once
// The game audio front end. The view drives it through this context; until the
// module is built, the installed context is one that does nothing.

#include "Core/Basics/Types.h"

namespace Au {

class IContext {
public:
    virtual ~IContext() = default;
    virtual void Start() {}
    virtual void Stop() {}
    // The game connection came up or went away.
    virtual void OnConnect() {}
    virtual void OnDisconnect() {}
    // Per-frame advance: (game or real seconds, unscaled seconds).
    virtual void Advance(float seconds, float unscaledSeconds) {
        (void)seconds;
        (void)unscaledSeconds;
    }
    // Per-frame advance in milliseconds.
    virtual void AdvanceMs(uint32_t ms) { (void)ms; }
    virtual void OnEnterWorld() {}
    virtual void OnLeaveGame() {}
    virtual void SelectDemoSet() {}
    virtual void SetChannelVolume(uint32_t channel, float volume) { (void)channel; (void)volume; }
    // Sound sets: 50 gameplay, 59 the map's.
    virtual void SetSoundSet(uint32_t set, uint32_t value) { (void)set; (void)value; }
};

}  // namespace Au

Au::IContext* AuContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void AuContextSet(Au::IContext* context);
