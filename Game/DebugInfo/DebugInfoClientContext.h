#pragma once
// Debug information. The view drives it through this context; until the
// module is built, the installed context is one that does nothing.

#include "Core/Basics/Types.h"

namespace DebugInfo {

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
    // Nine load intervals in milliseconds.
    virtual void ReportLoadTimings(const uint32_t* intervals, uint32_t count) { (void)intervals; (void)count; }
    virtual void ReportMapLoadCounters(uint32_t requested, uint32_t done) { (void)requested; (void)done; }
    // A key and two values for the game server (its message 79). Until the
    // module and its message are built nothing is sent.
    virtual void SendValues(uint32_t key, uint32_t value1, uint32_t value2) {
        (void)key;
        (void)value1;
        (void)value2;
    }
};

}  // namespace DebugInfo

DebugInfo::IContext* DebugInfoClientContext();
// Installs a context in place of the built-in one (null: the built-in one again).
void DebugInfoClientContextSet(DebugInfo::IContext* context);
