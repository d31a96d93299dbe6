#pragma once
// The alternate text input device (an on-screen keyboard) that edit
// controls ask for text on the gamepad. The system has none: the null
// device shows nothing, is always ready and never returns a text.

#include "Core/Basics/Types.h"

class IAlternateTextInputDevice {
public:
    virtual ~IAlternateTextInputDevice() = default;
    // Shows the keyboard with the text and an optional coded hint; returns a
    // request id, 0 when nothing was shown.
    virtual uint32_t Show(const wchar* text, const wchar* hint, uint32_t reserved, uint32_t password) = 0;
    // True when no keyboard is showing.
    virtual bool IsReady() = 0;
    // The result's length in 16-bit units.
    virtual uint32_t GetResultLength() = 0;
    // Copies the result; count includes the terminator.
    virtual void GetResult(wchar* dest, uint32_t count) = 0;
    virtual void Cancel() = 0;
};

class CNullAlternateTextInputDevice final : public IAlternateTextInputDevice {
public:
    uint32_t Show(const wchar* text, const wchar* hint, uint32_t reserved, uint32_t password) override;
    bool IsReady() override { return true; }
    uint32_t GetResultLength() override { return 0; }
    void GetResult(wchar* dest, uint32_t count) override;
    void Cancel() override {}
};

// The process-wide device (the null device unless one is set); never null.
IAlternateTextInputDevice* InputOskGetDevice();
// Installs a device (null: the null device again); for tests and platforms
// that have one.
void InputOskSetDevice(IAlternateTextInputDevice* device);
