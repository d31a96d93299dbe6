#pragma once
// The compute layer: binds the compute driver by entry-point name, holds one
// context (bound to the graphics device when asked) and hands out handles
// (type << 16 | index) for buffers, kernel functions, modules and streams.

#include "Core/Basics/Types.h"

class CIGrTexture;
namespace cd {
struct Library;
}

constexpr uint32_t COMPUTE_TYPE_SHIFT = 16;
constexpr uint32_t COMPUTE_TYPE_BUFFER = 1;
constexpr uint32_t COMPUTE_TYPE_FUNCTION = 2;
constexpr uint32_t COMPUTE_TYPE_MODULE = 3;
constexpr uint32_t COMPUTE_TYPE_STREAM = 4;
constexpr int COMPUTE_BIND_FAILED = 999;

// The anti-aliasing module (its three kernels), for ComputeLoadModule.
extern const char COMPUTE_MLAA_MODULE[];

bool ComputeInit(bool bindToGraphics);
void ComputeShutdown();
uint32_t ComputeGetRefCount();
// 0 on failure.
uint32_t ComputeLoadModule(const char* text);
// Unloads the module and frees its handle; 0 does nothing.
void ComputeUnloadModule(uint32_t module);
uint32_t ComputeGetFunction(uint32_t module, const char* name);
uint32_t ComputeCreateStream();
void ComputeDestroyStream(uint32_t stream);
void ComputeFreeBuffer(uint32_t buffer);
void ComputeUnregisterTexture(CIGrTexture* texture);

// Test seams: the library found under the driver's name (null: none;
// the CPU driver at start) and the bound driver forgotten, so that the next
// init binds again.
void ComputeSetLibraryForTest(const cd::Library* library);
void ComputeResetForTest();
