#pragma once
// The device side of the graphics device: the executor of device command
// records and the direct functions the front end and the object layer call
// on the device thread.

#include "Core/Basics/Types.h"
#include "Kits/Gfx/Rd9.h"

// Executes a run of records (a queue, or one record built on the stack);
// the result of the last record, lost (2) and reset-requested (3) results
// counting as done.
uint32_t Dx9ExecuteCommands(uint32_t bytes, const void* data);
// Executes one record and reports how many bytes it covered.
uint32_t Dx9ExecuteCommand(const void* record, uint32_t available, uint32_t* size);
// The thread rule: the first thread that executes commands (or uses the
// driver interface) is the device thread; any other stops with
// "s_mainThreadId == threadId". The shutdown and adapter commands forget it.
void Dx9CheckThread();
uint32_t Dx9GetDeviceThread();

// The global shader constant table, kept in ascending id order.
void Dx9SetGlobalConstant(uint32_t id, const float value[4]);
int Dx9GetGlobalConstant(uint32_t id, float value[4]);

// The back end the binding creates (the OpenGL one unless a test asks for
// the recording one).
void Dx9BindSetBackend(uint32_t backend);
uint32_t Dx9BindGetBackend();
// Test seam: forgets the binding and its adapter list (no context may hold
// it), so that the next use describes the adapters again.
void Dx9BindResetForTest();
// The video memory of the first adapter in bytes, 0 without one.
uint64_t Dx9BindGetVideoMemory();
// The video memory the binding reports when nothing measures it.
constexpr uint64_t DX9_DEFAULT_VIDEO_MEMORY = 256ull << 20;

// Waits for the display's next refresh (when nothing is presented).
void Dx9WaitForVerticalBlank();
// Minimises the device window from the crash report: only on the device
// thread, only when the window exists, without assertions.
void Dx9MinimizeWindowForCrash();

// The rendering device of the current context, or null (for those that
// render into it).
rd9::IDevice* Dx9GetDevice();
