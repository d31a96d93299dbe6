#pragma once
// The world's clock: the game server sets its time and rate, the client runs
// it forward between messages and gives the map's environment the daylight
// level of the clock.

#include "Core/Basics/Types.h"
#include "Game/TimeOfDay/TimeOfDayConst.h"

namespace TimeOfDayClient {

constexpr uint16_t TIME_OF_DAY_MSG_SET_TIME = 0x1E4;
constexpr uint32_t TIME_OF_DAY_FLAG_FROZEN = 1u << 0;
// The map definition's flag that stops the clock on that map.
constexpr uint32_t TIME_OF_DAY_MAP_FLAG_FROZEN = 1u << 2;
// The largest game-time step one Advance takes.
constexpr uint32_t TIME_OF_DAY_ADVANCE_MAX = 0x3FFFFF;

struct TodClock {
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
};

// The clock of a game time (only the time within the day counts).
TodClock TimeOfDayFromMs(uint32_t ms);
// 1 by day, 0 by night, linear ramps from 05:00 to 06:00 and 20:00 to 21:00.
float TimeOfDayDaylight(const TodClock& clock);

// What the module needs of the view (whether it shows the game) and of the
// map (its environment's daylight level). The built-in host answers no view
// and gives the level to the current map's environment module; the view
// installs its own.
class ITodHost {
public:
    virtual bool IsGameplayView() { return false; }
    virtual void SetDaylight(float level);

protected:
    ~ITodHost() = default;
};

// Installs a host (null: the built-in one again).
void TodCliSetHost(ITodHost* host);

class IContext {
public:
    virtual ~IContext() = default;
    virtual TodClock GetClock() = 0;
    virtual float GetRate() = 0;
    // Elapsed real milliseconds.
    virtual void Advance(uint32_t ms) = 0;
    virtual void ApplyDaylight() = 0;
    // Unfreezes the clock.
    virtual void ClearFlags() = 0;
    // Freezes the clock on a map whose definition asks for it.
    virtual void OnMapLoaded(uint32_t mapId) = 0;
};

class CContext final : public IContext {
public:
    TodClock GetClock() override { return m_clock; }
    float GetRate() override { return m_rate; }
    void Advance(uint32_t ms) override;
    void ApplyDaylight() override;
    void ClearFlags() override { m_flags = 0; }
    void OnMapLoaded(uint32_t mapId) override;

    // Message 0x1e4.
    void SetTime(uint32_t timeMs, float rate);
    uint32_t GetTime() const { return m_time; }
    uint32_t GetFlags() const { return m_flags; }

private:
    uint32_t m_time = 0;
    float m_fraction = 0.0f;
    uint32_t m_flags = 0;
    TodClock m_clock = {};
    float m_rate = 1.0f;
};

}  // namespace TimeOfDayClient

// The thread's module (prop slot 52), or null.
TimeOfDayClient::IContext* TimeOfDayClientContext();
// The slot's create and destroy functions.
void* TodCliContextCreate();
void TodCliContextDestroy(void* context);
// Registers message 0x1e4 with the game protocol (once; the start-up
// initialiser calls it too).
void TodCliRegisterMsgs();
