/*
 * Binds a compute driver by entry-point name, keeps one reference-counted context on it and tracks
 * driver objects through small integer handles. ComputeInit fills the shared entry table on first
 * use, then creates the context; the module, function, stream and buffer calls reach the driver by
 * looking names up in that table. Each kind of object has its own handle table, whose entry holds
 * the driver's pointer until the matching free call clears it. Binding outlives the context: the
 * last ComputeShutdown destroys the context but leaves the driver bound for a later init.
 */
#include "Engine/Compute/Compute.h"

#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/GrDevice.h"
#include "Kits/Compute/ComputeDriver.h"

#include <cstdio>
#include <cstring>
#include <vector>

using namespace cd;

namespace {

constexpr const char* DRIVER_LIBRARY = "nvcuda.dll";

// The entry points the layer binds, in binding order.
constexpr const char* DRIVER_NAMES[] = {
    "cuInit", "cuDriverGetVersion", "cuDeviceGet", "cuDeviceGetCount", "cuDeviceGetName",
    "cuDeviceComputeCapability", "cuDeviceTotalMem", "cuDeviceGetProperties", "cuDeviceGetAttribute",
    "cuCtxCreate", "cuCtxDestroy", "cuCtxAttach", "cuCtxDetach", "cuCtxPushCurrent", "cuCtxPopCurrent",
    "cuCtxGetDevice", "cuCtxSynchronize", "cuModuleLoad", "cuModuleLoadData", "cuModuleLoadDataEx",
    "cuModuleLoadFatBinary", "cuModuleUnload", "cuModuleGetFunction", "cuModuleGetGlobal", "cuModuleGetTexRef",
    "cuMemGetInfo", "cuMemAlloc", "cuMemAllocPitch", "cuMemFree", "cuMemGetAddressRange", "cuMemAllocHost",
    "cuMemFreeHost", "cuMemHostAlloc", "cuMemHostGetDevicePointer", "cuMemcpyHtoD", "cuMemcpyDtoH",
    "cuMemcpyDtoD", "cuMemcpyDtoA", "cuMemcpyAtoD", "cuMemcpyHtoA", "cuMemcpyAtoH", "cuMemcpyAtoA", "cuMemcpy2D",
    "cuMemcpy2DUnaligned", "cuMemcpy3D", "cuMemcpyHtoDAsync", "cuMemcpyDtoHAsync", "cuMemcpyHtoAAsync",
    "cuMemcpyAtoHAsync", "cuMemcpy2DAsync", "cuMemcpy3DAsync", "cuMemsetD8", "cuMemsetD16", "cuMemsetD32",
    "cuMemsetD2D8", "cuMemsetD2D16", "cuMemsetD2D32", "cuFuncSetBlockShape", "cuFuncSetSharedSize",
    "cuFuncGetAttribute", "cuArrayCreate", "cuArrayGetDescriptor", "cuArrayDestroy", "cuArray3DCreate",
    "cuArray3DGetDescriptor", "cuTexRefCreate", "cuTexRefDestroy", "cuTexRefSetArray", "cuTexRefSetAddress",
    "cuTexRefSetAddress2D", "cuTexRefSetFormat", "cuTexRefSetAddressMode", "cuTexRefSetFilterMode",
    "cuTexRefSetFlags", "cuTexRefGetAddress", "cuTexRefGetArray", "cuTexRefGetAddressMode",
    "cuTexRefGetFilterMode", "cuTexRefGetFormat", "cuTexRefGetFlags", "cuParamSetSize", "cuParamSeti",
    "cuParamSetf", "cuParamSetv", "cuParamSetTexRef", "cuLaunch", "cuLaunchGrid", "cuLaunchGridAsync",
    "cuEventCreate", "cuEventRecord", "cuEventQuery", "cuEventSynchronize", "cuEventDestroy",
    "cuEventElapsedTime", "cuStreamCreate", "cuStreamQuery", "cuStreamSynchronize", "cuStreamDestroy",
    "cuMemHostGetFlags", "cuMemcpyDtoDAsync", "cuFuncSetCacheConfig", "cuGraphicsUnregisterResource",
    "cuGraphicsSubResourceGetMappedArray", "cuGraphicsResourceGetMappedPointer", "cuGraphicsResourceSetMapFlags",
    "cuGraphicsMapResources", "cuGraphicsUnmapResources", "cuGetExportTable", "cuD3D9CtxCreate",
    "cuD3D9RegisterResource", "cuD3D9UnregisterResource", "cuD3D9MapResources", "cuD3D9UnmapResources",
    "cuD3D9ResourceSetMapFlags", "cuD3D9ResourceGetMappedPointer", "cuD3D9ResourceGetMappedSize",
    "cuD3D9ResourceGetMappedPitch", "cuD3D9ResourceGetMappedArray", "cuD3D9ResourceGetSurfaceDimensions",
};
constexpr size_t DRIVER_NAME_COUNT = sizeof DRIVER_NAMES / sizeof DRIVER_NAMES[0];

// entries[i] is the address for DRIVER_NAMES[i], so the two arrays share one order and one length.
// While bound is false the entries may be null or only partly filled.
struct Driver {
    void* entries[DRIVER_NAME_COUNT];
    bool bound;
};

Driver s_driver = {};
const Library* s_library = CpuDriver();
uint32_t s_refCount = 0;
CUcontext s_context = nullptr;
CUdevice s_device = 0;

// A linear search by exact spelling. A miss returns DRIVER_NAME_COUNT, one past the last valid
// index.
size_t IndexOf(const char* name) {
    for (size_t i = 0; i < DRIVER_NAME_COUNT; ++i)
        if (std::strcmp(DRIVER_NAMES[i], name) == 0)
            return i;
    return DRIVER_NAME_COUNT;
}

// Fn must match the driver's signature for that entry point, since the cast checks nothing. The
// name must be in DRIVER_NAMES and the driver bound, because neither the index nor the pointer is
// tested before use.
template <typename Fn>
Fn Call(const char* name) {
    return reinterpret_cast<Fn>(s_driver.entries[IndexOf(name)]);
}

int Resolve(const Library* library, size_t index) {
    void* entry = LibraryLookup(library, DRIVER_NAMES[index]);
    if (!entry) {
        std::printf("Failed to GetProcAddress on function \"%s\" from %s\n", DRIVER_NAMES[index], DRIVER_LIBRARY);
        return COMPUTE_BIND_FAILED;
    }
    s_driver.entries[index] = entry;
    return 0;
}

// Returns 0, COMPUTE_BIND_FAILED or the driver's own error code, so callers need test only for
// non-zero. The driver is initialised and asked for its version before the other names are
// resolved; a driver that fails either call is given up early, with its own code reported.
int BindDriver(unsigned flags) {
    // The library is accepted only under the expected name; null or another name counts as a
    // failed load.
    const Library* library = s_library && std::strcmp(s_library->name, DRIVER_LIBRARY) == 0 ? s_library : nullptr;
    if (!library) {
        std::printf("LoadLibrary \"%s\" failed!\n", DRIVER_LIBRARY);
        return COMPUTE_BIND_FAILED;
    }
    const size_t init = IndexOf("cuInit"), version = IndexOf("cuDriverGetVersion");
    if (int r = Resolve(library, init))
        return r;
    if (int r = Resolve(library, version))
        return r;
    if (int r = reinterpret_cast<CUresult (*)(unsigned)>(s_driver.entries[init])(flags))
        return r;
    int driverVersion = 0;
    if (int r = reinterpret_cast<CUresult (*)(int*)>(s_driver.entries[version])(&driverVersion))
        return r;
    for (size_t i = 0; i < DRIVER_NAME_COUNT; ++i) {
        // These two were resolved above, before their calls.
        if (i == init || i == version)
            continue;
        if (int r = Resolve(library, i))
            return r;
    }
    // Set last, so a failure part way leaves the driver unbound and the next ComputeInit binds
    // from the start.
    s_driver.bound = true;
    return 0;
}

// One handle table: entry 0 is never handed out; a free entry's first
// word is 0.
template <typename T, uint32_t TYPE, size_t GROWTH>
class CComputeTable {
public:
    CComputeTable() { m_data.resize(1); }
    // Reuses the lowest free slot before growing. A slot counts as taken only once its first
    // member is non-zero, so the caller fills it before allocating again. Growth can move the
    // entries, which invalidates references obtained from Get earlier.
    uint32_t Alloc() {
        for (size_t i = 1; i < m_data.size(); ++i)
            if (!m_data[i].first)
                return Handle(i);
        if (m_data.size() == m_data.capacity())
            m_data.reserve(m_data.size() + GROWTH);
        m_data.push_back({});
        return Handle(m_data.size() - 1);
    }
    // Splits a handle back into type and index: 0x30001 has type 3 in the bits above 16 and index
    // 1 below. A handle from another table, or handle 0, fails the checks.
    T& Get(uint32_t handle) {
        ASSERTMSG((handle >> COMPUTE_TYPE_SHIFT) == TYPE, "(rawIndex >> TYPE_SHIFT) == m_type");
        const uint32_t index = handle & ~(0xFu << COMPUTE_TYPE_SHIFT);
        ASSERTMSG(index > 0 && index < m_data.size(), "index > 0 && index < m_data.Count()");
        return m_data[index];
    }
    // Zeroes the entry, which is what marks it free; the driver object must already have been
    // released.
    void Free(uint32_t handle) { Get(handle) = {}; }

private:
    static uint32_t Handle(size_t index) { return (TYPE << COMPUTE_TYPE_SHIFT) | static_cast<uint32_t>(index); }
    std::vector<T> m_data;
};

// The tables need a member called first in each entry type, non-zero while the entry is in use.
struct BufferEntry {
    CUdeviceptr first;
    uint32_t onDevice;
};
struct FunctionEntry {
    CUfunction first;
    CUmodule module;
};
struct ModuleEntry {
    CUmodule first;
};
struct StreamEntry {
    CUstream first;
};

CComputeTable<BufferEntry, COMPUTE_TYPE_BUFFER, 21> s_buffers;
CComputeTable<FunctionEntry, COMPUTE_TYPE_FUNCTION, 21> s_functions;
CComputeTable<ModuleEntry, COMPUTE_TYPE_MODULE, 64> s_modules;
CComputeTable<StreamEntry, COMPUTE_TYPE_STREAM, 64> s_streams;

}  // namespace

// While a context exists, further calls just add a reference and share it, whatever bindToGraphics
// says. Each successful call needs its own ComputeShutdown; a failed one adds no reference.
bool ComputeInit(bool bindToGraphics) {
    if (s_refCount > 0 && s_context) {
        ++s_refCount;
        return true;
    }
    if (!s_driver.bound) {
        if (const int r = BindDriver(0)) {
            LogPrintf(LOG_ERROR, "CUDA initialization failed with %d", r);
            return false;
        }
    }
    if (bindToGraphics) {
        CIGrDevice* graphics = GrDeviceIsAvailable() ? GrGetActiveDevice() : nullptr;
        if (!graphics) {
            LogPrintf(LOG_ERROR, "DirectX 9 device must be created before Compute for graphics bind.");
            return false;
        }
        // The driver picks the device that goes with the graphics device and writes it to
        // s_device.
        const CUresult r = Call<CUresult (*)(CUcontext*, CUdevice*, unsigned, void*)>("cuD3D9CtxCreate")(
            &s_context, &s_device, 0, graphics);
        if (r) {
            LogPrintf(LOG_ERROR, "CUDA context creation failed with error: %d", r);
            return false;
        }
        s_refCount = 1;
        return true;
    }
    // Without graphics, the device with the most multiprocessors wins. The comparison is strict,
    // so a tie keeps the earlier one: counts of 2, 8 and 8 choose the second device. Devices whose
    // queries fail are passed over.
    int count = 0;
    Call<CUresult (*)(int*)>("cuDeviceGetCount")(&count);
    int best = 0;
    CUdevice chosen = 0;
    for (int i = 0; i < count; ++i) {
        CUdevice device = 0;
        int processors = 0;
        if (Call<CUresult (*)(CUdevice*, int)>("cuDeviceGet")(&device, i))
            continue;
        if (Call<CUresult (*)(int*, int, CUdevice)>("cuDeviceGetAttribute")(
                &processors, CU_DEVICE_ATTRIBUTE_MULTIPROCESSOR_COUNT, device))
            continue;
        if (processors > best) {
            best = processors;
            chosen = device;
        }
    }
    // No device was found, or none reported a multiprocessor; count also stays 0 if the driver
    // could not give one.
    if (best == 0)
        return false;
    const CUresult r = Call<CUresult (*)(CUcontext*, unsigned, CUdevice)>("cuCtxCreate")(&s_context, 0, chosen);
    if (r) {
        LogPrintf(LOG_ERROR, "CUDA context creation failed with error: %d", r);
        return false;
    }
    s_device = chosen;
    s_refCount = 1;
    return true;
}

// Extra calls at a count of zero do nothing.
void ComputeShutdown() {
    if (s_refCount == 0)
        return;
    if (--s_refCount == 0 && s_context) {
        Call<CUresult (*)(CUcontext)>("cuCtxDestroy")(s_context);
        s_context = nullptr;
    }
}

uint32_t ComputeGetRefCount() {
    return s_refCount;
}

uint32_t ComputeLoadModule(const char* text) {
    if (!s_driver.bound)
        return 0;
    const uint32_t handle = s_modules.Alloc();
    ModuleEntry& entry = s_modules.Get(handle);
    // A null module is treated as a failure even when the driver reports success, since a null
    // first member would leave the slot marked free.
    if (Call<CUresult (*)(CUmodule*, const void*)>("cuModuleLoadData")(&entry.first, text) || !entry.first) {
        s_modules.Free(handle);
        return 0;
    }
    return handle;
}

void ComputeUnloadModule(uint32_t module) {
    if (!module)
        return;
    ModuleEntry& entry = s_modules.Get(module);
    // With the driver unbound there is no entry point to call, so only the slot is cleared.
    if (entry.first && s_driver.bound)
        Call<CUresult (*)(CUmodule)>("cuModuleUnload")(entry.first);
    s_modules.Free(module);
}

// The module handle must be valid, because 0 fails the check in Get; the result is 0 if the driver
// does not find the name.
uint32_t ComputeGetFunction(uint32_t module, const char* name) {
    const CUmodule loaded = s_modules.Get(module).first;
    const uint32_t handle = s_functions.Alloc();
    FunctionEntry& entry = s_functions.Get(handle);
    if (Call<CUresult (*)(CUfunction*, CUmodule, const char*)>("cuModuleGetFunction")(&entry.first, loaded, name) ||
        !entry.first) {
        s_functions.Free(handle);
        return 0;
    }
    // Keeps the driver's module pointer, not the table handle.
    entry.module = loaded;
    return handle;
}

uint32_t ComputeCreateStream() {
    const uint32_t handle = s_streams.Alloc();
    StreamEntry& entry = s_streams.Get(handle);
    // A stream the driver could not make stays an empty entry; destroying
    // it does nothing.
    if (s_driver.bound)
        Call<CUresult (*)(CUstream*, unsigned)>("cuStreamCreate")(&entry.first, 0);
    return handle;
}

void ComputeDestroyStream(uint32_t stream) {
    StreamEntry& entry = s_streams.Get(stream);
    if (entry.first)
        Call<CUresult (*)(CUstream)>("cuStreamDestroy")(entry.first);
    s_streams.Free(stream);
}

void ComputeFreeBuffer(uint32_t buffer) {
    BufferEntry& entry = s_buffers.Get(buffer);
    if (entry.first) {
        // onDevice selects the matching release call. For host memory, first holds the host
        // address as an integer, so it is cast back to a pointer.
        if (entry.onDevice)
            Call<CUresult (*)(CUdeviceptr)>("cuMemFree")(entry.first);
        else
            Call<CUresult (*)(void*)>("cuMemFreeHost")(reinterpret_cast<void*>(entry.first));
    }
    s_buffers.Free(buffer);
}

void ComputeUnregisterTexture(CIGrTexture* texture) {
    ASSERTMSG(s_context, "s_context");
    // The graphics layer shares no device resources with the compute
    // driver, so a texture never has one to unregister.
    (void)texture;
}

void ComputeSetLibraryForTest(const Library* library) {
    s_library = library;
}

void ComputeResetForTest() {
    // Drops every outstanding reference first, because destroying the context still needs the
    // bound entry points cleared below.
    while (s_refCount)
        ComputeShutdown();
    s_driver = {};
}
