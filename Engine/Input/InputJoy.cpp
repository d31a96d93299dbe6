#include "Engine/Input/InputJoy.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Sync.h"
#include "Engine/Input/Input.h"
#include "Services/Timer/Timer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace {

constexpr uint32_t ACQUISITION_TRIES = 20;
constexpr int32_t ACQUISITION_FIRST_MS = 100;
constexpr int32_t ACQUISITION_RETRY_MS = 10;
constexpr int32_t ACQUISITION_LAST_MS = 2000;
constexpr uint32_t ACQUISITION_MODE_START = 3;
constexpr uint32_t ACQUISITION_MODE_CHANGE = 1;

class COsNullJoyManager final : public IOsInputDeviceManagerInterface {
public:
    void Start(uint32_t) override {}
    void Poll() override {}
    void Enumerate() override {}
    int NextRecord(InputRecord*) override { return 0; }
    void ForceFeedback(uint32_t, float, float) override {}
    void Destroy(bool) override {}
};

// Game pads through SDL's joystick layer. Started with a window that SDL
// shows, it starts that layer; each enumeration (on the timer thread, under
// the device lock) opens the pads SDL has found and closes those gone, and
// the pump turns their events into records 29 to 32. Let go, it closes them
// and stops the layer.
class CSdlJoyManager final : public IOsInputDeviceManagerInterface {
public:
    void Start(uint32_t) override {
        if (m_started || !SDL_WasInit(SDL_INIT_VIDEO))
            return;
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
            LogPrintf(LOG_ERROR, "Input: joystick start failed: %s", SDL_GetError());
            return;
        }
        m_started = true;
    }
    void Poll() override {}
    // A pad keeps its slot while it stays; a new one takes the first free
    // slot, so that a pad plugged in again does not need a ninth.
    void Enumerate() override {
        if (!m_started)
            return;
        for (SDL_Joystick*& pad : m_open)
            if (pad && !SDL_JoystickGetAttached(pad)) {
                SDL_JoystickClose(pad);
                pad = nullptr;
            }
        const int devices = SDL_NumJoysticks();
        for (int i = 0; i < devices; ++i) {
            const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
            if (id < 0 || SDL_JoystickFromInstanceID(id))
                continue;
            SDL_Joystick** free = std::find(std::begin(m_open), std::end(m_open), nullptr);
            if (free == std::end(m_open))
                break;
            *free = SDL_JoystickOpen(i);
        }
    }
    int32_t SlotOf(int32_t instanceId) const {
        for (uint32_t i = 0; i < PADS; ++i)
            if (m_open[i] && SDL_JoystickInstanceID(m_open[i]) == instanceId)
                return static_cast<int32_t>(i);
        return -1;
    }
    int NextRecord(InputRecord*) override { return 0; }
    void ForceFeedback(uint32_t, float, float) override {}
    void Destroy(bool) override {
        if (!m_started)
            return;
        for (SDL_Joystick*& pad : m_open)
            if (pad) {
                SDL_JoystickClose(pad);
                pad = nullptr;
            }
        m_started = false;
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

private:
    static constexpr uint32_t PADS = 8;
    bool m_started = false;
    SDL_Joystick* m_open[PADS] = {};
};

COsNullJoyManager s_null;
CSdlJoyManager s_sdl;
IOsInputDeviceManagerInterface* s_managers[2] = {&s_null, &s_null};

// Never torn down: the timer thread may still take it while the program ends.
constinit CriticalSection s_deviceLock = {PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP};

constexpr InputJoyDeviceDesc MakeDesc(uint32_t buttons) {
    InputJoyDeviceDesc desc = {INPUT_JOY_ID_MAP_SIZE, buttons, 0, 0xFFFF, 1.0f / 65535.0f, {0.6f, 0.4f, 0.9f, 0.1f}, {
        21, 22, 28, 28, 29, 29, 14, 15, 20, 20, 20, 20, 4, 2, 3, 1, 5, 8, 6, 9, 13, 12, 27, 34,
        0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0, 0, 0, 0, 0, 0, 0, 0,
        16, 17, 18, 19, 16, 17, 18, 19, 16, 17, 18, 19, 16, 17, 18, 19,
        25, 26, 23, 24, 32, 33, 32, 33, 30, 31, 30, 31, 6, 9}};
    return desc;
}
constexpr InputJoyDeviceDesc DESCS[2] = {MakeDesc(50), MakeDesc(32)};

// The acquisition timer: fires on the timer thread and enumerates under the
// device lock.
class CDeviceAcquisitionTimerNotify final : public ITimerNotify {
public:
    int32_t OnTimer() override {
        CCritSectLock lock(&s_deviceLock);
        return m_schedule.Fire();
    }
    void OnDelete() override {}
    CDeviceAcquisition m_schedule;
};

CDeviceAcquisitionTimerNotify s_acquisition;
ITimer* s_timer;
// Between InputDevicesStart and InputDevicesShutdown.
bool s_started;

void EnumerateLocked() {
    s_managers[0]->Enumerate();
    s_managers[1]->Enumerate();
}

void StartTimer(uint32_t mode) {
    {
        CCritSectLock lock(&s_deviceLock);
        s_acquisition.m_schedule.Restart(mode);
    }
    if (s_timer) {
        s_timer->Set(ACQUISITION_FIRST_MS, false);
        return;
    }
    // A program that ends with the timer still set stops it first, before
    // the objects its callback uses go.
    static const bool s_stopAtExit = std::atexit(InputDevicesStopTimer) == 0;
    (void)s_stopAtExit;
    TimerCreate(&s_acquisition, ACQUISITION_FIRST_MS, &s_timer);
}

}  // namespace

int32_t InputJoyPadSlot(int32_t sdlInstanceId) {
    CCritSectLock lock(&s_deviceLock);
    return s_sdl.SlotOf(sdlInstanceId);
}

int32_t CDeviceAcquisition::Fire() {
    if (m_count < ACQUISITION_TRIES) {
        ++m_count;
        EnumerateLocked();
        return ACQUISITION_RETRY_MS;
    }
    const uint32_t mode = m_mode;
    if (m_mode)
        --m_mode;
    return mode == 1 ? ACQUISITION_LAST_MS : TIMER_DELAY_NONE;
}

void InputJoySetManager(uint32_t slot, IOsInputDeviceManagerInterface* manager) {
    ASSERTMSG(slot < 2, "slot < arrsize(s_managers)");
    if (slot >= 2)
        return;
    CCritSectLock lock(&s_deviceLock);
    IOsInputDeviceManagerInterface* old = s_managers[slot];
    s_managers[slot] = manager ? manager : &s_null;
    if (old != s_managers[slot])
        old->Destroy(true);
}

void InputDevicesStart(uint32_t window) {
    {
        CCritSectLock lock(&s_deviceLock);
        // SDL's pads take the first slot unless another manager holds it.
        if (s_managers[0] == &s_null)
            s_managers[0] = &s_sdl;
        s_managers[0]->Start(window);
        s_managers[1]->Start(window);
        s_started = true;
    }
    StartTimer(ACQUISITION_MODE_START);
}

void InputDevicesShutdown() {
    CCritSectLock lock(&s_deviceLock);
    s_started = false;
    InputJoySetManager(0, nullptr);
    InputJoySetManager(1, nullptr);
}

// Close returns once the timer thread has let the timer go, so no callback
// runs after it.
void InputDevicesStopTimer() {
    if (!s_timer)
        return;
    s_timer->Close();
    s_timer->Release();
    s_timer = nullptr;
}

bool InputDevicesTimerIsSetForTest() {
    return s_timer != nullptr;
}

void InputDevicesPoll() {
    if (!CriticalSectionTryEnter(&s_deviceLock))
        return;
    s_managers[0]->Poll();
    s_managers[1]->Poll();
    CriticalSectionLeave(&s_deviceLock);
}

void InputDevicesEnumerate() {
    CCritSectLock lock(&s_deviceLock);
    EnumerateLocked();
}

void InputDevicesChanged() {
    if (s_started)
        StartTimer(ACQUISITION_MODE_CHANGE);
}

int InputJoyGetRecord(InputRecord* record) {
    ASSERTMSG(record, "osMsg");
    if (!record)
        return 0;
    return s_managers[0]->NextRecord(record) || s_managers[1]->NextRecord(record) ? 1 : 0;
}

void InputJoyRumble(int32_t deviceId, float low, float high) {
    if (deviceId >= static_cast<int32_t>(INPUT_JOY_SECOND_CLASS))
        s_managers[1]->ForceFeedback(static_cast<uint32_t>(deviceId), low, high);
}

const InputJoyDeviceDesc& InputJoyGetDeviceDesc(uint32_t deviceId) {
    return DESCS[deviceId >= INPUT_JOY_SECOND_CLASS ? 1 : 0];
}

uint32_t InputJoyHatDirection(uint32_t angle) {
    return InputHatDirections(angle);
}

bool TabletOpen(uint32_t) {
    return false;
}

void TabletClose() {}

bool TabletIsOpen() {
    return false;
}

bool TabletPacketToRecord(const TabletPacket& packet, uint32_t pressureMax, InputRecord* record) {
    ASSERTMSG(record, "osMsg");
    if (!record || !pressureMax)
        return false;
    *record = InputRecord{};
    record->type = INPUT_EVENT_TABLET;
    record->a = (packet.cursor & 0xFF) | ((packet.status & TABLET_STATUS_INVERT) ? 0x100u : 0u);
    const uint64_t pressure = std::min<uint64_t>(packet.normalPressure, pressureMax);
    record->b = static_cast<uint32_t>(pressure * 65535u / pressureMax);
    return true;
}
