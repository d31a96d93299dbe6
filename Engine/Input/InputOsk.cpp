/*
 * Keeps one plain pointer to the current text input device; an installed device is neither copied
 * nor deleted here, so its owner must keep it alive until another takes its place.
 */
#include "Engine/Input/InputOsk.h"

#include "Core/Platform/Common/Error.h"

namespace {

CNullAlternateTextInputDevice s_null;
IAlternateTextInputDevice* s_device = &s_null;

}  // namespace

uint32_t CNullAlternateTextInputDevice::Show(const wchar*, const wchar*, uint32_t, uint32_t) {
    return 0;
}

void CNullAlternateTextInputDevice::GetResult(wchar* dest, uint32_t count) {
    ASSERTMSG(dest, "dest");
    ASSERTMSG(count, "count");
}

IAlternateTextInputDevice* InputOskGetDevice() {
    return s_device;
}

void InputOskSetDevice(IAlternateTextInputDevice* device) {
    s_device = device ? device : &s_null;
}
