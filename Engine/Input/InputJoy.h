#pragma once
// Joystick and tablet devices. Game pads are reached through a device
// manager interface with two slots (the second for device ids of 360 and
// more); both hold the null manager until the devices start, when SDL's
// joystick layer takes the first unless a test installed another. An
// acquisition timer looks for devices again after a device change. Pen
// tablets have no reader on Linux: TabletOpen fails, so no tablet record is
// made; the packet translation is kept for a reader that may come.

#include "Core/Basics/Types.h"
#include "Kits/Window/InputRecord.h"

class IOsInputDeviceManagerInterface {
public:
    virtual void Start(uint32_t window) = 0;
    virtual void Poll() = 0;
    virtual void Enumerate() = 0;
    // 1 and a record (types 29-33), or 0.
    virtual int NextRecord(InputRecord* record) = 0;
    virtual void ForceFeedback(uint32_t deviceId, float low, float high) = 0;
    // Frees the object when free is set.
    virtual void Destroy(bool free) = 0;

protected:
    ~IOsInputDeviceManagerInterface() = default;
};

// Device ids from this one on belong to the second manager.
constexpr uint32_t INPUT_JOY_SECOND_CLASS = 360;
constexpr uint32_t INPUT_JOY_ID_MAP_SIZE = 74;

struct InputJoyDeviceDesc {
    uint32_t idCount;
    uint32_t buttonCount;
    uint16_t rawMin;
    uint16_t rawMax;
    float scale;
    float thresholds[4];  // axis press and release, slider press and release
    uint32_t idMap[INPUT_JOY_ID_MAP_SIZE];  // gamepad ids by raw control index
};

// Installs a manager in a slot (0 or 1); null puts the null manager back.
// The slot's previous manager is destroyed.
void InputJoySetManager(uint32_t slot, IOsInputDeviceManagerInterface* manager);

void InputDevicesStart(uint32_t window);
void InputDevicesShutdown();
void InputDevicesStopTimer();
void InputDevicesPoll();
void InputDevicesEnumerate();
// A device arrived or left: while the devices are started, the acquisition
// timer starts again.
void InputDevicesChanged();
// Test seam: whether the acquisition timer exists.
bool InputDevicesTimerIsSetForTest();
int InputJoyGetRecord(InputRecord* record);
// The pad slot (0-7) of an SDL joystick the devices hold open, or -1.
int32_t InputJoyPadSlot(int32_t sdlInstanceId);
void InputJoyRumble(int32_t deviceId, float low, float high);
const InputJoyDeviceDesc& InputJoyGetDeviceDesc(uint32_t deviceId);
uint32_t InputJoyHatDirection(uint32_t angle);

// The acquisition schedule: mode and try count; Fire enumerates while the
// count is below 20 and returns the next delay in ms (-1: none).
class CDeviceAcquisition {
public:
    void Restart(uint32_t mode) {
        m_mode = mode;
        m_count = 0;
    }
    int32_t Fire();

private:
    uint32_t m_mode = 0;
    uint32_t m_count = 0;
};

// The tablet packet as a reader delivers it.
struct TabletPacket {
    uint32_t status;
    uint32_t cursor;
    uint32_t buttons;
    uint32_t normalPressure;
    int32_t orientation[3];
    int32_t rotation[3];
};
static_assert(sizeof(TabletPacket) == 40, "tablet packet");
constexpr uint32_t TABLET_STATUS_INVERT = 0x10;

// False on Linux: there is no tablet reader.
bool TabletOpen(uint32_t window);
void TabletClose();
bool TabletIsOpen();
// Record 28 of a packet; false when the pressure range is empty.
bool TabletPacketToRecord(const TabletPacket& packet, uint32_t pressureMax, InputRecord* record);
