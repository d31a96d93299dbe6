#pragma once
// The compute driver the compute layer binds by name: a library of named
// entry points with the driver's C calling shapes. Ours runs every kernel
// on the CPU; it has one device and loads module texts that name kernels
// it knows.

#include "Core/Basics/Types.h"

#include <cstddef>

namespace cd {

using CUresult = int;
using CUdevice = int;
using CUcontext = struct CContext*;
using CUmodule = struct CModule*;
using CUfunction = struct CKernel*;
using CUstream = struct CStream*;
using CUdeviceptr = uintptr_t;

constexpr CUresult CUDA_SUCCESS = 0;
constexpr CUresult CUDA_ERROR_INVALID_VALUE = 1;
constexpr CUresult CUDA_ERROR_INVALID_IMAGE = 200;
constexpr CUresult CUDA_ERROR_INVALID_HANDLE = 400;
constexpr CUresult CUDA_ERROR_NOT_FOUND = 500;
constexpr CUresult CUDA_ERROR_NOT_SUPPORTED = 801;
constexpr int CU_DEVICE_ATTRIBUTE_MULTIPROCESSOR_COUNT = 16;
constexpr int CPU_DRIVER_VERSION = 3020;

struct Entry {
    const char* name;
    void* function;
};

// A library: its file name and its entry points.
struct Library {
    const char* name;
    const Entry* entries;
    size_t count;
};

// The CPU driver's library ("nvcuda.dll": the name the layer asks for).
const Library* CpuDriver();
// The entry point of that name, or null.
void* LibraryLookup(const Library* library, const char* name);

// A kernel as the CPU runs it: arguments as the driver's parameter block.
using KernelFn = void (*)(const void* const* args);

// Test seams: the multiprocessor counts of the CPU driver's devices (null:
// one device with one per hardware thread); live contexts.
void CpuDriverSetDevicesForTest(const int* multiprocessors, int count);
int CpuDriverLiveContexts();

}  // namespace cd
