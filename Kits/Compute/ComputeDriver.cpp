#include "Kits/Compute/ComputeDriver.h"

#include "Kits/Compute/Mlaa.h"

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace cd {

struct CContext {
    CUdevice device;
};
struct CKernel {
    const char* name;
    KernelFn run;
};
struct CModule {
    std::vector<const CKernel*> kernels;
};
struct CStream {
    int unused;
};

namespace {

template <typename T>
const T& Arg(const void* const* args, int i) {
    return *static_cast<const T*>(args[i]);
}

void RunColorDifferences(const void* const* a) {
    MlaaColorDifferences(Arg<uint32_t>(a, 0), Arg<uint32_t>(a, 1), Arg<uint32_t>(a, 2), Arg<const uint32_t*>(a, 3),
                         Arg<uint32_t*>(a, 4));
}
void RunVisualize(const void* const* a) {
    MlaaVisualizeColorDifferences(Arg<uint32_t>(a, 0), Arg<uint32_t>(a, 1), Arg<uint32_t>(a, 2),
                                  Arg<const uint32_t*>(a, 3), Arg<uint32_t*>(a, 4));
}
void RunMlaa(const void* const* a) {
    Mlaa(Arg<uint32_t>(a, 0), Arg<uint32_t>(a, 1), Arg<const uint32_t*>(a, 2), Arg<uint32_t*>(a, 3),
         Arg<uint32_t>(a, 4), Arg<uint32_t>(a, 5), Arg<uint32_t>(a, 6), Arg<uint32_t>(a, 7), Arg<uint32_t>(a, 8),
         Arg<uint32_t>(a, 9));
}

const CKernel KERNELS[] = {
    {"ComputeColorDifferences", RunColorDifferences},
    {"VisualizeColorDifferences", RunVisualize},
    {"MLAA", RunMlaa},
};

// What a context owns: its modules and streams go with it.
std::vector<CModule*> s_liveModules;
std::vector<CStream*> s_liveStreams;

template <typename T>
bool Forget(std::vector<T*>& list, T* item) {
    for (size_t i = 0; i < list.size(); ++i) {
        if (list[i] == item) {
            list.erase(list.begin() + static_cast<long>(i));
            return true;
        }
    }
    return false;
}

std::vector<int> s_devices;
bool s_devicesSet = false;
int s_liveContexts = 0;

const std::vector<int>& Devices() {
    if (!s_devicesSet) {
        const unsigned threads = std::thread::hardware_concurrency();
        s_devices = {static_cast<int>(threads ? threads : 1)};
        s_devicesSet = true;
    }
    return s_devices;
}

CUresult cuInit(unsigned flags) {
    return flags == 0 ? CUDA_SUCCESS : CUDA_ERROR_INVALID_VALUE;
}
CUresult cuDriverGetVersion(int* version) {
    if (!version)
        return CUDA_ERROR_INVALID_VALUE;
    *version = CPU_DRIVER_VERSION;
    return CUDA_SUCCESS;
}
CUresult cuDeviceGetCount(int* count) {
    if (!count)
        return CUDA_ERROR_INVALID_VALUE;
    *count = static_cast<int>(Devices().size());
    return CUDA_SUCCESS;
}
CUresult cuDeviceGet(CUdevice* device, int ordinal) {
    if (!device || ordinal < 0 || ordinal >= static_cast<int>(Devices().size()))
        return CUDA_ERROR_INVALID_VALUE;
    *device = ordinal;
    return CUDA_SUCCESS;
}
CUresult cuDeviceGetAttribute(int* value, int attribute, CUdevice device) {
    if (!value || device < 0 || device >= static_cast<int>(Devices().size()))
        return CUDA_ERROR_INVALID_VALUE;
    if (attribute != CU_DEVICE_ATTRIBUTE_MULTIPROCESSOR_COUNT)
        return CUDA_ERROR_NOT_SUPPORTED;
    *value = Devices()[device];
    return CUDA_SUCCESS;
}
CUresult cuCtxCreate(CUcontext* context, unsigned flags, CUdevice device) {
    (void)flags;
    if (!context || device < 0 || device >= static_cast<int>(Devices().size()))
        return CUDA_ERROR_INVALID_VALUE;
    *context = new CContext{device};
    ++s_liveContexts;
    return CUDA_SUCCESS;
}
// The graphics-bound context: the CPU shares memory with any device.
CUresult cuD3D9CtxCreate(CUcontext* context, CUdevice* device, unsigned flags, void* graphicsDevice) {
    if (!graphicsDevice)
        return CUDA_ERROR_INVALID_VALUE;
    const CUresult result = cuCtxCreate(context, flags, 0);
    if (result == CUDA_SUCCESS && device)
        *device = 0;
    return result;
}
CUresult cuCtxDestroy(CUcontext context) {
    if (!context)
        return CUDA_ERROR_INVALID_HANDLE;
    delete context;
    if (--s_liveContexts == 0) {
        for (CModule* module : s_liveModules)
            delete module;
        for (CStream* stream : s_liveStreams)
            delete stream;
        s_liveModules.clear();
        s_liveStreams.clear();
    }
    return CUDA_SUCCESS;
}
// A module text: a ".compute 1" line, then one ".entry NAME" line per
// kernel; blank lines and lines from "//" are skipped.
CUresult cuModuleLoadData(CUmodule* module, const void* image) {
    if (!module || !image)
        return CUDA_ERROR_INVALID_VALUE;
    const char* text = static_cast<const char*>(image);
    auto* loaded = new CModule;
    bool header = false;
    while (*text) {
        const char* end = std::strchr(text, '\n');
        std::string line(text, end ? end : text + std::strlen(text));
        text = end ? end + 1 : text + line.size();
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        if (line.empty() || line.rfind("//", 0) == 0)
            continue;
        if (!header) {
            header = line == ".compute 1";
            if (!header)
                break;
            continue;
        }
        const CKernel* found = nullptr;
        if (line.rfind(".entry ", 0) == 0) {
            for (const CKernel& kernel : KERNELS)
                if (line.compare(7, std::string::npos, kernel.name) == 0)
                    found = &kernel;
        }
        if (!found) {
            header = false;
            break;
        }
        loaded->kernels.push_back(found);
    }
    if (!header) {
        delete loaded;
        return CUDA_ERROR_INVALID_IMAGE;
    }
    s_liveModules.push_back(loaded);
    *module = loaded;
    return CUDA_SUCCESS;
}
CUresult cuModuleUnload(CUmodule module) {
    if (!module || !Forget(s_liveModules, module))
        return CUDA_ERROR_INVALID_HANDLE;
    delete module;
    return CUDA_SUCCESS;
}
CUresult cuModuleGetFunction(CUfunction* function, CUmodule module, const char* name) {
    if (!function || !module || !name)
        return CUDA_ERROR_INVALID_VALUE;
    for (const CKernel* kernel : module->kernels) {
        if (std::strcmp(kernel->name, name) == 0) {
            *function = const_cast<CKernel*>(kernel);
            return CUDA_SUCCESS;
        }
    }
    return CUDA_ERROR_NOT_FOUND;
}
CUresult cuStreamCreate(CUstream* stream, unsigned flags) {
    (void)flags;
    if (!stream)
        return CUDA_ERROR_INVALID_VALUE;
    *stream = new CStream{0};
    s_liveStreams.push_back(*stream);
    return CUDA_SUCCESS;
}
CUresult cuStreamDestroy(CUstream stream) {
    if (!stream || !Forget(s_liveStreams, stream))
        return CUDA_ERROR_INVALID_HANDLE;
    delete stream;
    return CUDA_SUCCESS;
}
// Buffers are main memory.
CUresult cuMemFree(CUdeviceptr pointer) {
    ::operator delete(reinterpret_cast<void*>(pointer));
    return CUDA_SUCCESS;
}
CUresult cuMemFreeHost(void* pointer) {
    ::operator delete(pointer);
    return CUDA_SUCCESS;
}
// Graphics resources are never registered with the CPU driver.
CUresult cuD3D9UnregisterResource(void* resource) {
    return resource ? CUDA_ERROR_INVALID_HANDLE : CUDA_ERROR_INVALID_VALUE;
}
// Everything the CPU driver does not do.
CUresult NotSupported() {
    return CUDA_ERROR_NOT_SUPPORTED;
}

#define VL_CD(name) {#name, reinterpret_cast<void*>(&name)}
#define VL_CD_NONE(name) {#name, reinterpret_cast<void*>(&NotSupported)}

const Entry ENTRIES[] = {
    VL_CD(cuInit), VL_CD(cuDriverGetVersion), VL_CD(cuDeviceGet), VL_CD(cuDeviceGetCount),
    VL_CD_NONE(cuDeviceGetName), VL_CD_NONE(cuDeviceComputeCapability), VL_CD_NONE(cuDeviceTotalMem),
    VL_CD_NONE(cuDeviceGetProperties), VL_CD(cuDeviceGetAttribute), VL_CD(cuCtxCreate), VL_CD(cuCtxDestroy),
    VL_CD_NONE(cuCtxAttach), VL_CD_NONE(cuCtxDetach), VL_CD_NONE(cuCtxPushCurrent), VL_CD_NONE(cuCtxPopCurrent),
    VL_CD_NONE(cuCtxGetDevice), VL_CD_NONE(cuCtxSynchronize), VL_CD_NONE(cuModuleLoad), VL_CD(cuModuleLoadData),
    VL_CD_NONE(cuModuleLoadDataEx), VL_CD_NONE(cuModuleLoadFatBinary), VL_CD(cuModuleUnload),
    VL_CD(cuModuleGetFunction), VL_CD_NONE(cuModuleGetGlobal), VL_CD_NONE(cuModuleGetTexRef),
    VL_CD_NONE(cuMemGetInfo), VL_CD_NONE(cuMemAlloc), VL_CD_NONE(cuMemAllocPitch), VL_CD(cuMemFree),
    VL_CD_NONE(cuMemGetAddressRange), VL_CD_NONE(cuMemAllocHost), VL_CD(cuMemFreeHost), VL_CD_NONE(cuMemHostAlloc),
    VL_CD_NONE(cuMemHostGetDevicePointer), VL_CD_NONE(cuMemcpyHtoD), VL_CD_NONE(cuMemcpyDtoH),
    VL_CD_NONE(cuMemcpyDtoD), VL_CD_NONE(cuMemcpyDtoA), VL_CD_NONE(cuMemcpyAtoD), VL_CD_NONE(cuMemcpyHtoA),
    VL_CD_NONE(cuMemcpyAtoH), VL_CD_NONE(cuMemcpyAtoA), VL_CD_NONE(cuMemcpy2D), VL_CD_NONE(cuMemcpy2DUnaligned),
    VL_CD_NONE(cuMemcpy3D), VL_CD_NONE(cuMemcpyHtoDAsync), VL_CD_NONE(cuMemcpyDtoHAsync),
    VL_CD_NONE(cuMemcpyHtoAAsync), VL_CD_NONE(cuMemcpyAtoHAsync), VL_CD_NONE(cuMemcpy2DAsync),
    VL_CD_NONE(cuMemcpy3DAsync), VL_CD_NONE(cuMemsetD8), VL_CD_NONE(cuMemsetD16), VL_CD_NONE(cuMemsetD32),
    VL_CD_NONE(cuMemsetD2D8), VL_CD_NONE(cuMemsetD2D16), VL_CD_NONE(cuMemsetD2D32), VL_CD_NONE(cuFuncSetBlockShape),
    VL_CD_NONE(cuFuncSetSharedSize), VL_CD_NONE(cuFuncGetAttribute), VL_CD_NONE(cuArrayCreate),
    VL_CD_NONE(cuArrayGetDescriptor), VL_CD_NONE(cuArrayDestroy), VL_CD_NONE(cuArray3DCreate),
    VL_CD_NONE(cuArray3DGetDescriptor), VL_CD_NONE(cuTexRefCreate), VL_CD_NONE(cuTexRefDestroy),
    VL_CD_NONE(cuTexRefSetArray), VL_CD_NONE(cuTexRefSetAddress), VL_CD_NONE(cuTexRefSetAddress2D),
    VL_CD_NONE(cuTexRefSetFormat), VL_CD_NONE(cuTexRefSetAddressMode), VL_CD_NONE(cuTexRefSetFilterMode),
    VL_CD_NONE(cuTexRefSetFlags), VL_CD_NONE(cuTexRefGetAddress), VL_CD_NONE(cuTexRefGetArray),
    VL_CD_NONE(cuTexRefGetAddressMode), VL_CD_NONE(cuTexRefGetFilterMode), VL_CD_NONE(cuTexRefGetFormat),
    VL_CD_NONE(cuTexRefGetFlags), VL_CD_NONE(cuParamSetSize), VL_CD_NONE(cuParamSeti), VL_CD_NONE(cuParamSetf),
    VL_CD_NONE(cuParamSetv), VL_CD_NONE(cuParamSetTexRef), VL_CD_NONE(cuLaunch), VL_CD_NONE(cuLaunchGrid),
    VL_CD_NONE(cuLaunchGridAsync), VL_CD_NONE(cuEventCreate), VL_CD_NONE(cuEventRecord), VL_CD_NONE(cuEventQuery),
    VL_CD_NONE(cuEventSynchronize), VL_CD_NONE(cuEventDestroy), VL_CD_NONE(cuEventElapsedTime),
    VL_CD(cuStreamCreate), VL_CD_NONE(cuStreamQuery), VL_CD_NONE(cuStreamSynchronize), VL_CD(cuStreamDestroy),
    VL_CD_NONE(cuMemHostGetFlags), VL_CD_NONE(cuMemcpyDtoDAsync), VL_CD_NONE(cuFuncSetCacheConfig),
    VL_CD_NONE(cuGraphicsUnregisterResource), VL_CD_NONE(cuGraphicsSubResourceGetMappedArray),
    VL_CD_NONE(cuGraphicsResourceGetMappedPointer), VL_CD_NONE(cuGraphicsResourceSetMapFlags),
    VL_CD_NONE(cuGraphicsMapResources), VL_CD_NONE(cuGraphicsUnmapResources), VL_CD_NONE(cuGetExportTable),
    VL_CD(cuD3D9CtxCreate), VL_CD_NONE(cuD3D9RegisterResource), VL_CD(cuD3D9UnregisterResource),
    VL_CD_NONE(cuD3D9MapResources), VL_CD_NONE(cuD3D9UnmapResources), VL_CD_NONE(cuD3D9ResourceSetMapFlags),
    VL_CD_NONE(cuD3D9ResourceGetMappedPointer), VL_CD_NONE(cuD3D9ResourceGetMappedSize),
    VL_CD_NONE(cuD3D9ResourceGetMappedPitch), VL_CD_NONE(cuD3D9ResourceGetMappedArray),
    VL_CD_NONE(cuD3D9ResourceGetSurfaceDimensions),
};

#undef VL_CD
#undef VL_CD_NONE

const Library CPU_DRIVER = {"nvcuda.dll", ENTRIES, sizeof ENTRIES / sizeof ENTRIES[0]};

}  // namespace

const Library* CpuDriver() {
    return &CPU_DRIVER;
}

void* LibraryLookup(const Library* library, const char* name) {
    for (size_t i = 0; i < library->count; ++i)
        if (std::strcmp(library->entries[i].name, name) == 0)
            return library->entries[i].function;
    return nullptr;
}

void CpuDriverSetDevicesForTest(const int* multiprocessors, int count) {
    s_devicesSet = multiprocessors != nullptr;
    s_devices.assign(multiprocessors, multiprocessors + (multiprocessors ? count : 0));
}

int CpuDriverLiveContexts() {
    return s_liveContexts;
}

}  // namespace cd
