#pragma once
// For tests: a device manager that counts what the device layer asks of it.

#include "Engine/Input/InputJoy.h"

#include <atomic>
#include <vector>

class CCountingJoyManager final : public IOsInputDeviceManagerInterface {
public:
    void Start(uint32_t window) override { started = window; }
    void Poll() override { ++polls; }
    // On the timer thread.
    void Enumerate() override { ++enumerations; }
    int NextRecord(InputRecord* record) override {
        if (!pending)
            return 0;
        --pending;
        *record = InputRecord{};
        record->type = INPUT_EVENT_PAD_DOWN;
        return 1;
    }
    void ForceFeedback(uint32_t id, float, float) override { rumbled.push_back(id); }
    void Destroy(bool) override { destroyed = true; }

    uint32_t started = 0;
    uint32_t polls = 0;
    std::atomic<uint32_t> enumerations{0};
    uint32_t pending = 0;
    std::vector<uint32_t> rumbled;
    bool destroyed = false;
};
