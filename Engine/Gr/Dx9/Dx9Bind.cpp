// The binding of the rendering device layer, the description of every
// adapter (capabilities, compatibility flags, shader limits, antialiasing
// levels, video memory) and the two adapter commands.

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrDevice.h"

#include <cstdio>

namespace {

// One binding serves the whole process. refCount counts only holders that came through
// IDxBindAcquire; a pointer taken through IDxBindGetD3d is not counted, so it stays valid only
// until the last counted holder releases.
struct Bind {
    rd9::IDirect* d3d = nullptr;
    bool nvApiLoaded = false;
    uint32_t refCount = 0;
};

Bind s_bind;
// Null until the first enumeration and again after IDxBindFree, so readers go through
// Dx9EnumGetDeviceCount, which takes null for an empty list.
TFArray<Dx9DeviceDesc>* s_devices;
// Read when the interface is created, so a change leaves a live binding on its old back end.
// MeasureVideoMemory also reads it, at the time of measuring.
uint32_t s_backend = rd9::BACKEND_GL;
uint32_t s_osVersionWord;  // this system is none of the rule table's
// A flag of its own marks the measurement as done. The value is shared by all adapters and
// outlives IDxBindFree; only Dx9EnumResetVideoMemoryForTest clears it.
bool s_videoMemoryMeasured;
uint64_t s_videoMemory;

// One megabyte below 4 GB, the most that the 32-bit memory field of a record is given.
constexpr uint32_t VIDEO_MEMORY_MAX = 0xFFF00000u;

// Creates the list on first use. IDxBindFree deletes it, so a reference obtained here must not be
// kept across a release of the binding.
TFArray<Dx9DeviceDesc>& Devices() {
    if (!s_devices)
        s_devices = MEM_NEW(MEM_ARENA_DEFAULT, 48, TFArray<Dx9DeviceDesc>)();
    return *s_devices;
}

// Device table: rows tried in order; the first whose range holds the
// device id gives the family.
struct FamilyRow {
    uint32_t family;
    uint32_t vendor;
    uint32_t first;
    uint32_t last;
};
// Narrow rows must stay ahead of wide ones that cover them. For vendor 0x1002 the id 0x5157 gives
// 15 and 0x5159 gives 13, although the later row 0x514D to 0x516D holds both; 0x5156 has no
// earlier row and gives 18. Moving the wide row up would change the rules and levels those devices
// get.
constexpr FamilyRow FAMILY_ROWS[] = {
    {8, 0x1002, 0x4742, 0x4750},  {8, 0x1002, 0x4C47, 0x4C54},  {9, 0x1002, 0x5041, 0x5058},
    {9, 0x1002, 0x5245, 0x534E},  {9, 0x1002, 0x4C46, 0x4C46},  {10, 0x1002, 0x4335, 0x4337},
    {11, 0x1002, 0x4337, 0x4337}, {11, 0x1002, 0x4C59, 0x4C5A}, {12, 0x1002, 0x4C57, 0x4C57},
    {13, 0x1002, 0x4237, 0x4237}, {13, 0x1002, 0x4437, 0x4437}, {13, 0x1002, 0x5159, 0x515A},
    {13, 0x1002, 0xCAB3, 0xCAB3}, {14, 0x1002, 0x5144, 0x5144}, {15, 0x1002, 0x5157, 0x5157},
    {16, 0x1002, 0x4242, 0x4242}, {16, 0x1002, 0x5148, 0x5155}, {17, 0x1002, 0x4966, 0x496F},
    {17, 0x1002, 0x4C64, 0x4C64}, {17, 0x1002, 0x4C66, 0x4C66}, {17, 0x1002, 0x4C67, 0x4C6F},
    {18, 0x1002, 0x514D, 0x516D}, {18, 0x1002, 0x5833, 0x5838}, {18, 0x1002, 0x7834, 0x7834},
    {19, 0x1002, 0x5960, 0x5964}, {19, 0x1002, 0x5940, 0x5942}, {19, 0x1002, 0x5D44, 0x5D44},
    {19, 0x1002, 0x5C41, 0x5C41}, {19, 0x1002, 0x5C43, 0x5C43}, {19, 0x1002, 0x5C61, 0x5C63},
    {20, 0x1002, 0x4150, 0x4152}, {21, 0x1002, 0x4E44, 0x4E45}, {21, 0x1002, 0x4E64, 0x4E65},
    {21, 0x1002, 0x4E50, 0x4E50}, {22, 0x1002, 0x4148, 0x4148}, {22, 0x1002, 0x4168, 0x4168},
    {22, 0x1002, 0x4E48, 0x4E49}, {22, 0x1002, 0x4E4A, 0x4E4B}, {22, 0x1002, 0x4E68, 0x4E6B},
    {23, 0x1002, 0x5B60, 0x5B60}, {23, 0x1002, 0x5B70, 0x5B70}, {23, 0x1002, 0x5B64, 0x5B64},
    {23, 0x1002, 0x5B74, 0x5B74}, {24, 0x1002, 0x3E50, 0x3E50}, {24, 0x1002, 0x3E70, 0x3E70},
    {24, 0x1002, 0x3E54, 0x3E54}, {24, 0x1002, 0x3E74, 0x3E74}, {25, 0x1002, 0x4A48, 0x4A4E},
    {25, 0x1002, 0x4A68, 0x4A6E}, {25, 0x1002, 0x5548, 0x5554}, {25, 0x1002, 0x5568, 0x5568},
    {26, 0x8086, 0x7800, 0x7800}, {27, 0x8086, 0x7120, 0x712A}, {28, 0x8086, 0x1132, 0x1132},
    {29, 0x8086, 0x2562, 0x2562}, {30, 0x8086, 0x2582, 0x2582}, {30, 0x8086, 0x2782, 0x2782},
    {30, 0x8086, 0x2592, 0x2592}, {30, 0x8086, 0x2792, 0x2792}, {31, 0x8086, 0x2772, 0x2772},
    {31, 0x8086, 0x2776, 0x2776}, {31, 0x8086, 0x27A2, 0x27A2}, {31, 0x8086, 0x27A6, 0x27A6},
    {31, 0x8086, 0x2972, 0x2973}, {32, 0x8086, 0x29A2, 0x29A3}, {32, 0x8086, 0x2A02, 0x2A03},
    {32, 0x8086, 0x2992, 0x2993}, {38, 0x12D2, 0x0018, 0x0019}, {39, 0x10DE, 0x0020, 0x0020},
    {40, 0x10DE, 0x0028, 0x002D}, {40, 0x10DE, 0x00A0, 0x00A0}, {40, 0x10DE, 0x002E, 0x002F},
    {41, 0x10DE, 0x0100, 0x010F}, {42, 0x10DE, 0x0110, 0x011F}, {42, 0x10DE, 0x0150, 0x015F},
    {42, 0x10DE, 0x0170, 0x0173}, {42, 0x10DE, 0x0180, 0x018F}, {45, 0x10DE, 0x0174, 0x017C},
    {43, 0x10DE, 0x0200, 0x020F}, {44, 0x10DE, 0x0250, 0x025F}, {44, 0x10DE, 0x0280, 0x028F},
    {46, 0x10DE, 0x0300, 0x030F}, {46, 0x10DE, 0x0310, 0x031F}, {46, 0x10DE, 0x0330, 0x0338},
    {46, 0x10DE, 0x0341, 0x0343}, {47, 0x10DE, 0x0321, 0x0324}, {48, 0x10DE, 0x031A, 0x031B},
    {48, 0x10DE, 0x0324, 0x032C}, {49, 0x10DE, 0x014F, 0x014F}, {49, 0x10DE, 0x0221, 0x0221},
    {49, 0x10DE, 0x00F3, 0x00F3}, {49, 0x10DE, 0x0161, 0x0162}, {49, 0x10DE, 0x0167, 0x0167},
    {49, 0x10DE, 0x0164, 0x0164}, {50, 0x10DE, 0x00F1, 0x00F2}, {50, 0x10DE, 0x0140, 0x0148},
    {51, 0x10DE, 0x0040, 0x004E}, {51, 0x10DE, 0x00F0, 0x00F0}, {51, 0x10DE, 0x00F9, 0x00F9},
    {51, 0x10DE, 0x00C0, 0x00C1}, {51, 0x10DE, 0x00C2, 0x00C2}, {51, 0x10DE, 0x00C8, 0x00C8},
    {51, 0x10DE, 0x00C9, 0x00C9}, {52, 0x10DE, 0x0091, 0x0092}, {52, 0x10DE, 0x0099, 0x0099},
};

struct VendorClass {
    uint32_t vendor;
    uint32_t vendorClass;
};
// Two vendor ids share class 6, so a rule for CLASS_NVIDIA covers 0x12D2 as well as 0x10DE. Tests
// on the raw vendor id, as in Dx9EnumDescribe, do not.
constexpr VendorClass VENDOR_CLASSES[] = {
    {0x121A, 1}, {0x3D3D, 2}, {0x1002, 3}, {0x8086, 4}, {0x102B, 5},
    {0x10DE, 6}, {0x12D2, 6}, {0x5333, 7}, {0x1039, 8}, {0x1023, 9},
};

constexpr uint32_t CLASS_ATI = 3;
constexpr uint32_t CLASS_INTEL = 4;
constexpr uint32_t CLASS_NVIDIA = 6;

struct DriverRange {
    uint64_t first;
    uint64_t last;
};

// A rule: a vendor class (0 any), families, systems and driver ranges
// (none listed: any), and the flags it adds.
struct Rule {
    uint32_t vendorClass;
    uint8_t families[4];
    uint8_t systems[3];
    DriverRange drivers[2];
    uint32_t flags;
};

constexpr DriverRange ANY_DRIVER = {0, 0};
constexpr DriverRange Driver(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    return {Dx9DriverVersion(a, b, c, d), Dx9DriverVersion(a, b, c, d)};
}
constexpr DriverRange Drivers(uint64_t first, uint64_t last) {
    return {first, last};
}

constexpr Rule RULES[] = {
    {CLASS_ATI, {8, 9}, {}, {ANY_DRIVER}, 0x8000},
    {CLASS_NVIDIA, {38}, {}, {ANY_DRIVER}, 0x20},
    {CLASS_NVIDIA, {}, {}, {Drivers(0, Dx9DriverVersion(6, 0, 0, 0) - 1)}, 0x4000},
    {CLASS_NVIDIA, {}, {}, {Driver(4, 13, 1, 1240), Driver(5, 13, 1, 1240)}, 0x100},
    {CLASS_NVIDIA, {41, 42, 43}, {}, {ANY_DRIVER}, 0x200000},
    {CLASS_NVIDIA, {43}, {}, {ANY_DRIVER}, 0x400},
    {CLASS_NVIDIA, {41, 42, 43, 44}, {}, {ANY_DRIVER}, 0x1},
    {CLASS_NVIDIA, {}, {}, {ANY_DRIVER}, 0x400000},
    {CLASS_ATI, {13, 14, 15}, {}, {ANY_DRIVER}, 0x10},
    {CLASS_NVIDIA,
     {46, 47, 48},
     {},
     {Drivers(Dx9DriverVersion(4, 14, 10, 5664), Dx9DriverVersion(4, 14, 10, 5672)),
      Drivers(Dx9DriverVersion(6, 14, 10, 5664), Dx9DriverVersion(6, 14, 10, 5672))},
     0x8},
    {CLASS_INTEL, {}, {}, {ANY_DRIVER}, 0x80},
    {CLASS_NVIDIA, {}, {DX9_OS_98, DX9_OS_ME}, {ANY_DRIVER}, 0x2},
    {CLASS_ATI,
     {13, 10},
     {},
     {Drivers(Dx9DriverVersion(4, 14, 10, 6094), Dx9DriverVersion(4, 14, 10, 6496)),
      Drivers(Dx9DriverVersion(6, 14, 10, 6094), Dx9DriverVersion(6, 14, 10, 6496))},
     0x40},
    {CLASS_INTEL, {27}, {}, {ANY_DRIVER}, 0x1000},
    {CLASS_NVIDIA, {39, 40}, {}, {ANY_DRIVER}, 0x1000},
    {CLASS_NVIDIA,
     {},
     {},
     {Drivers(Dx9DriverVersion(4, 14, 10, 5664), Dx9DriverVersion(4, 14, 10, 5672)),
      Drivers(Dx9DriverVersion(6, 14, 10, 5664), Dx9DriverVersion(6, 14, 10, 5672))},
     0x200},
    {CLASS_ATI, {16, 17, 18, 19}, {}, {ANY_DRIVER}, 0x20000},
    {CLASS_INTEL, {30, 31}, {}, {ANY_DRIVER}, 0x1000040 | 0x4000000},
    {CLASS_INTEL, {26, 27, 28, 29}, {}, {ANY_DRIVER}, 0x2000000},
    {0, {}, {DX9_OS_95, DX9_OS_98, DX9_OS_ME}, {ANY_DRIVER}, 0x10800},
    {CLASS_NVIDIA, {}, {DX9_OS_VISTA, DX9_OS_7}, {ANY_DRIVER}, 0x2000},
};

struct FamilyLevels {
    uint8_t families[16];
    uint8_t levelA;
    uint8_t levelB;
};
// Each family stands in at most one row. A family listed nowhere, such as 8, keeps the levels 1
// and 1 that Dx9CompatFlags sets first.
constexpr FamilyLevels FAMILY_LEVELS[] = {
    {{13, 14, 15}, 1, 0},
    {{16, 17, 19, 20, 21, 22, 23, 24, 30, 31, 32, 43, 44, 46, 49}, 1, 1},
    {{25, 50, 51, 52}, 2, 2},
    {{26, 27, 28, 29, 38, 39, 40, 41, 42}, 0, 0},
    {{45, 47, 48}, 0, 1},
};

template <size_t N>
bool ListHolds(const uint8_t (&list)[N], uint32_t value) {
    if (!list[0])
        return true;
    if (!value)
        return false;
    for (uint8_t item : list)
        if (item && item == value)
            return true;
    return false;
}

// Both ends of a range belong to it. The second slot is skipped when it is all zero; otherwise a
// driver version of 0 would match that padding.
bool DriverMatches(const DriverRange (&ranges)[2], uint64_t version) {
    if (!ranges[0].first && !ranges[0].last)
        return true;
    for (const DriverRange& range : ranges)
        if ((range.first || range.last) && version >= range.first && version <= range.last)
            return true;
    return false;
}

// Clamps before narrowing, because the cast alone would wrap: 12 GB is 0x300000000 and would
// become 0 instead of 0xFFF00000.
uint32_t ClampMemory(uint64_t bytes) {
    return bytes > VIDEO_MEMORY_MAX ? VIDEO_MEMORY_MAX : static_cast<uint32_t>(bytes);
}

// First answer wins: the driver's memory extension, the kernel's report
// of the first display device, then the default.
uint64_t MeasureVideoMemory(rd9::IDirect* d3d) {
    if (const uint64_t bytes = d3d->GetDriverVideoMemory())
        return bytes;
    // The kernel is asked only for the OpenGL back end, so what the recording back end reports
    // does not depend on the machine the tests run on.
    if (s_backend == rd9::BACKEND_GL) {
        if (const uint64_t bytes = rd9::SysGetVideoMemory())
            return bytes;
    }
    return DX9_DEFAULT_VIDEO_MEMORY;
}

// Adds the bit of each threshold reached, so a version also brings the bits of the lower ones:
// 0xFFFF0200 reaches 0xFFFF0101, 0xFFFF0104 and 0xFFFF0200 but not 0xFFFF0300. Version 0 reaches
// none. Only the first count entries are read; the vertex call passes 3 and pads the fourth.
uint32_t ShaderBits(uint32_t version, const uint32_t (&thresholds)[4], const uint32_t (&bits)[4], uint32_t count) {
    uint32_t caps = 0;
    for (uint32_t i = 0; i < count; ++i)
        if (version >= thresholds[i])
            caps |= bits[i];
    return caps;
}

// Rebuilds the list from nothing. An adapter that cannot be described is left out, so a device
// index can differ from the adapter number; later calls to the interface must use the adapter
// stored in the record.
void Dx9EnumDevices() {
    ASSERTMSG(s_bind.d3d, "d3d");
    TFArray<Dx9DeviceDesc>& devices = Devices();
    devices.SetCount(0);
    const uint32_t os = Dx9EnumOsCode(s_osVersionWord);
    const uint32_t adapters = s_bind.d3d->GetAdapterCount();
    for (uint32_t adapter = 0; adapter < adapters; ++adapter) {
        Dx9DeviceDesc desc;
        if (Dx9EnumDescribe(s_bind.d3d, adapter, rd9::DEVICE_TYPE_HARDWARE, os, &desc))
            devices.Add(desc);
    }
}

// On failure the interface stays null and the device list is untouched, so the next acquire or
// IDxBindGetD3d tries again. On success the list is filled before any caller sees the interface.
int IDxBindCreate() {
    if (!s_bind.d3d) {
        s_bind.d3d = rd9::Create(s_backend);
        if (!s_bind.d3d)
            return 0;
    }
    // NVIDIA's library is not part of this system.
    s_bind.nvApiLoaded = false;
    Dx9EnumDevices();
    return 1;
}

// Drops the device list and the interface together, since the records describe that interface's
// adapters. The pointers are cleared, so a second call finds nothing to free and the next use
// creates both again.
void IDxBindFree() {
    if (s_devices) {
        MemDelete(s_devices);
        s_devices = nullptr;
    }
    if (rd9::IDirect* d3d = s_bind.d3d) {
        s_bind.d3d = nullptr;
        d3d->Release();
    }
    s_bind.nvApiLoaded = false;
}

// Runs as the exit function; every acquire must have been matched by a release by then. A binding
// made by IDxBindGetD3d alone has no count and is freed here.
void IDxBindDestroy() {
    ASSERTMSG(!s_bind.refCount, "!m_refCount");
    IDxBindFree();
}

// Creates nothing at startup and only hands over the exit function. The binding itself appears at
// the first acquire or IDxBindGetD3d.
StartupExitFn IDxBindStartup() {
    return IDxBindDestroy;
}
STARTUP_INIT(STARTUP_ENGINE_GR, "Engine.Dx9Bind", IDxBindStartup);

}  // namespace

// Only the low 16 bits count: the major version in the low byte and the minor in the next, so
// 0x0A04 is 4.10 (Windows 98) and 0x0106 is 6.1 (Windows 7). The zero s_osVersionWord starts with
// falls to the default, and no rule with a system list applies.
uint32_t Dx9EnumOsCode(uint32_t versionWord) {
    switch (versionWord & 0xFFFF) {
        case 0x0004: return DX9_OS_95;
        case 0x0A04: return DX9_OS_98;
        case 0x5A04: return DX9_OS_ME;
        case 0x0005: return DX9_OS_2000;
        case 0x0105: return DX9_OS_XP;
        case 0x0006: return DX9_OS_VISTA;
        case 0x0106: return DX9_OS_7;
        default: return DX9_OS_NONE;
    }
}

uint32_t Dx9EnumVendorClass(uint32_t vendorId) {
    for (const VendorClass& entry : VENDOR_CLASSES)
        if (entry.vendor == vendorId)
            return entry.vendorClass;
    return 0;
}

// The vendor must match too, because device ids are only unique within a vendor. 0 means unknown
// and matches neither a family rule nor a level row.
uint32_t Dx9EnumFamily(uint32_t vendorId, uint32_t deviceId) {
    for (const FamilyRow& row : FAMILY_ROWS)
        if (row.vendor == vendorId && deviceId >= row.first && deviceId <= row.last)
            return row.family;
    return 0;
}

// Both level pointers must be valid, as they are written on every call. Vendor class, family,
// system and driver must all agree before a rule adds its flags.
uint32_t Dx9CompatFlags(uint32_t vendorId, uint32_t deviceId, uint64_t driverVersion, uint32_t os,
                        uint32_t* levelA, uint32_t* levelB) {
    const uint32_t vendorClass = Dx9EnumVendorClass(vendorId);
    const uint32_t family = Dx9EnumFamily(vendorId, deviceId);
    uint32_t flags = 0;
    for (const Rule& rule : RULES) {
        if (rule.vendorClass && rule.vendorClass != vendorClass)
            continue;
        if (!ListHolds(rule.families, family) || !ListHolds(rule.systems, os) ||
            !DriverMatches(rule.drivers, driverVersion))
            continue;
        flags |= rule.flags;
    }
    *levelA = 1;
    *levelB = 1;
    for (const FamilyLevels& levels : FAMILY_LEVELS) {
        // The tests on family and on the first slot keep an unknown device or an empty row from
        // matching through ListHolds, which takes an empty list as any.
        if (family && ListHolds(levels.families, family) && levels.families[0]) {
            *levelA = levels.levelA;
            *levelB = levels.levelB;
        }
    }
    return flags;
}

// Fills one record from the adapter's answers and then corrects it by the compatibility flags, so
// the flags must be known before memory, capability bits and antialiasing are worked out. It
// returns false, with the record untouched, when the capabilities cannot be read or the device
// type does not fit the adapter.
bool Dx9EnumDescribe(rd9::IDirect* d3d, uint32_t adapter, uint32_t deviceType, uint32_t os, Dx9DeviceDesc* desc) {
    rd9::Caps caps;
    if (rd9::Failed(d3d->GetDeviceCaps(adapter, deviceType, &caps)))
        return false;
    const bool hwRaster = (caps.flags & rd9::CAPS_HW_RASTERIZATION) != 0;
    // An adapter that rasterises in hardware is described only as the hardware type, and one that
    // does not only as another type.
    if (hwRaster != (deviceType == rd9::DEVICE_TYPE_HARDWARE))
        return false;
    *desc = {};
    desc->adapter = adapter;
    desc->deviceType = deviceType;
    desc->clipPlanes = caps.maxUserClipPlanes;
    desc->pixelShaderVersion = caps.pixelShaderVersion;
    // A stage needs both a blend stage and a texture, so the smaller limit counts: 4 blend stages
    // with 6 textures give 4.
    desc->textureStages =
        caps.maxTextureBlendStages < caps.maxSimultaneousTextures ? caps.maxTextureBlendStages : caps.maxSimultaneousTextures;
    desc->vertexShaderVersion = caps.vertexShaderVersion;

    // Compatibility: known driver problems of hardware devices.
    desc->familyLevelA = 1;
    desc->familyLevelB = 1;
    // Other device types skip this block and keep zero identity, no rule flags and levels 1 and 1.
    if (deviceType == rd9::DEVICE_TYPE_HARDWARE) {
        rd9::AdapterIdentifier id;
        const rd9::Result result = d3d->GetAdapterIdentifier(adapter, &id);
        if (rd9::Failed(result))
            DxReportFailure(result, __FILE__, __LINE__);
        desc->driverVersion = id.driverVersion;
        desc->deviceId = id.deviceId;
        desc->vendorId = id.vendorId;
        desc->compatFlags =
            Dx9CompatFlags(id.vendorId, id.deviceId, id.driverVersion, os, &desc->familyLevelA, &desc->familyLevelB);
    }
    if (!desc->clipPlanes)
        desc->compatFlags |= COMPAT_DISABLE_CLIP_PLANES;

    // An assumed size replaces the measurement and does not trigger it, so the first adapter
    // without such a flag is the one that measures.
    if (desc->compatFlags & COMPAT_ASSUME_16MB) {
        desc->videoMemory = 0x1000000;
    } else if (desc->compatFlags & COMPAT_ASSUME_64MB) {
        desc->videoMemory = 0x4000000;
    } else {
        if (!s_videoMemoryMeasured) {
            s_videoMemory = MeasureVideoMemory(d3d);
            s_videoMemoryMeasured = true;
        }
        desc->videoMemory = ClampMemory(s_videoMemory);
    }

    uint32_t devCaps = GR_DEVCAP_VALID;
    if (deviceType == rd9::DEVICE_TYPE_HARDWARE)
        devCaps |= GR_DEVCAP_HARDWARE;
    if (deviceType == rd9::DEVICE_TYPE_REFERENCE)
        devCaps |= GR_DEVCAP_REFERENCE;
    if (caps.flags & rd9::CAPS_CUBE_FILTER_MIP_POINT)
        devCaps |= GR_DEVCAP_CUBE_MIPMAP;
    // The filter bit alone is not enough: the adapter must reach at least 4 to 1, and no rule may
    // have switched the filter off.
    if ((caps.flags & rd9::CAPS_FILTER_MIN_ANISOTROPIC) && caps.maxAnisotropy >= 4 &&
        !(desc->compatFlags & COMPAT_DISABLE_ANISOTROPIC))
        devCaps |= GR_DEVCAP_ANISOTROPIC;
    if (caps.flags & rd9::CAPS_FILTER_MIP_LINEAR)
        devCaps |= GR_DEVCAP_TRILINEAR;
    if (caps.flags & rd9::CAPS_FULLSCREEN_GAMMA)
        devCaps |= GR_DEVCAP_GAMMA;
    // Conditional support is enough, and so is the absence of the power-of-two restriction.
    if ((caps.flags & rd9::CAPS_TEXTURE_NONPOW2_CONDITIONAL) || !(caps.flags & rd9::CAPS_TEXTURE_POW2))
        devCaps |= GR_DEVCAP_NONPOW2;
    devCaps |= ShaderBits(desc->pixelShaderVersion, {0xFFFF0101, 0xFFFF0104, 0xFFFF0200, 0xFFFF0300},
                          {GR_DEVCAP_PS_1_1, GR_DEVCAP_PS_1_4, GR_DEVCAP_PS_2_0, GR_DEVCAP_PS_3_0}, 4);
    devCaps |= ShaderBits(desc->vertexShaderVersion, {0xFFFE0101, 0xFFFE0200, 0xFFFE0300, 0},
                          {GR_DEVCAP_VS_1_1, GR_DEVCAP_VS_2_0, GR_DEVCAP_VS_3_0, 0}, 3);

    // Software vertex processing supplies vertex shader 1.1 whatever the adapter reported, so the
    // bit and the version are set here, after the reported versions were turned into bits.
    if (desc->compatFlags & COMPAT_SOFTWARE_VERTEX_SHADERS) {
        ASSERTMSG(desc->compatFlags & COMPAT_DISABLE_HARDWARE_VERTEX_PROCESSING,
                  "device->compatFlags & COMPAT_DISABLE_HARDWARE_VERTEX_PROCESSING");
        devCaps |= GR_DEVCAP_VS_1_1;
        desc->vertexShaderVersion = 0xFFFE0101;
    }
    // Vertex shaders 1.1 and 2.0 are offered only beside pixel shader 1.1. This runs before the
    // rules below remove bits, so COMPAT_DISABLE_PIXEL_SHADER_1 takes away the pixel bit without
    // taking the vertex bits along.
    if ((devCaps & GR_DEVCAP_VS_1_1) && !(devCaps & GR_DEVCAP_PS_1_1))
        devCaps &= ~(GR_DEVCAP_VS_1_1 | GR_DEVCAP_VS_2_0);
    if (desc->compatFlags & COMPAT_DISABLE_PIXEL_SHADER_1)
        devCaps &= ~GR_DEVCAP_PS_1_1;
    if (desc->compatFlags & COMPAT_DISABLE_VERTEX_SHADERS)
        devCaps &= ~(GR_DEVCAP_VS_1_1 | GR_DEVCAP_VS_2_0);

    // Tested after all corrections, so an adapter that lost the 1.1 bit reports 0 for both limits.
    // Otherwise the count is held between 96 and 256: 0 gives 96 and 1000 gives 256.
    if (devCaps & GR_DEVCAP_VS_1_1) {
        uint32_t constants = caps.maxVertexShaderConst;
        desc->vertexConstants = constants < 96 ? 96 : constants > 256 ? 256 : constants;
        desc->secondConstantLimit = 128;
    }

    if (!(desc->compatFlags & COMPAT_DISABLE_MULTISAMPLING)) {
        constexpr uint32_t LEVELS[3] = {GR_DEVCAP_MULTISAMPLE_1, GR_DEVCAP_MULTISAMPLE_2, GR_DEVCAP_MULTISAMPLE_3};
        uint32_t found = 0;
        // Levels 1, 2 and 3 stand for 2, 3 and 4 samples, each asked for separately, so level 3
        // can be present without level 2.
        for (uint32_t samples = 2; samples <= 4; ++samples) {
            if (!rd9::Failed(d3d->CheckDeviceMultiSampleType(adapter, deviceType, rd9::FORMAT_X8R8G8B8, 0, samples,
                                                              nullptr))) {
                found |= LEVELS[samples - 2];
            }
        }
        uint32_t quality = 0;
        // Asked only when no plain sample count worked. For vendor 0x10DE a quality count of 1
        // adds level 2 and a count of 2 adds level 3 as well; for other vendors any count above 0
        // adds level 3 and leaves level 2 out.
        if (!found && !rd9::Failed(d3d->CheckDeviceMultiSampleType(adapter, deviceType, rd9::FORMAT_X8R8G8B8, 0,
                                                                    rd9::MULTISAMPLE_NONMASKABLE, &quality))) {
            found |= GR_DEVCAP_MULTISAMPLE_1;
            if (desc->vendorId == 0x10DE) {
                if (quality > 0)
                    found |= GR_DEVCAP_MULTISAMPLE_2;
                if (quality > 1)
                    found |= GR_DEVCAP_MULTISAMPLE_3;
            } else if (quality > 0) {
                found |= GR_DEVCAP_MULTISAMPLE_3;
            }
        }
        devCaps |= found;
    }

    // Both format checks ask adapter 0's hardware device, whatever adapter
    // is being described.
    if (desc->vendorId == 0x1002 ||
        (desc->vendorId == 0x10DE && !rd9::Failed(d3d->CheckDeviceFormat(0, rd9::DEVICE_TYPE_HARDWARE,
                                                                          rd9::FORMAT_X8R8G8B8,
                                                                          rd9::FORMAT_CHECK_ATOC))))
        devCaps |= GR_DEVCAP_ALPHA_TO_COVERAGE;
    if ((devCaps & GR_DEVCAP_VS_3_0) ||
        !rd9::Failed(d3d->CheckDeviceFormat(0, rd9::DEVICE_TYPE_HARDWARE, rd9::FORMAT_X8R8G8B8,
                                            rd9::FORMAT_CHECK_INST)))
        devCaps |= GR_DEVCAP_INSTANCING;
    desc->devCaps = devCaps;
    return true;
}

// The count rises only on success, so a caller that got 0 must not call IDxBindRelease.
int IDxBindAcquire() {
    if (!s_bind.d3d && !IDxBindCreate())
        return 0;
    ++s_bind.refCount;
    return 1;
}

void IDxBindRelease() {
    ASSERTMSG(s_bind.refCount, "m_refCount");
    // The test for a nonzero count keeps the unsigned counter from wrapping when a release has no
    // acquire. The last release frees the interface and the device list.
    if (s_bind.refCount && !--s_bind.refCount)
        IDxBindFree();
}

// Creates the binding on demand without counting a user; the result is null when creation fails.
rd9::IDirect* IDxBindGetD3d() {
    if (!s_bind.d3d)
        IDxBindCreate();
    return s_bind.d3d;
}

bool IDxBindNvApiIsLoaded() {
    return s_bind.nvApiLoaded;
}

uint32_t IDxBindGetUserCount() {
    return s_bind.refCount;
}

void Dx9EnumSetOsVersionForTest(uint32_t versionWord) {
    s_osVersionWord = versionWord;
}

void Dx9EnumResetVideoMemoryForTest() {
    s_videoMemoryMeasured = false;
    s_videoMemory = 0;
}

void Dx9BindSetBackend(uint32_t backend) {
    s_backend = backend;
}

uint32_t Dx9BindGetBackend() {
    return s_backend;
}

// Also forgets the measured memory, which IDxBindFree leaves in place.
void Dx9BindResetForTest() {
    ASSERTMSG(!s_bind.refCount, "!m_refCount");
    IDxBindFree();
    Dx9EnumResetVideoMemoryForTest();
}

uint64_t Dx9BindGetVideoMemory() {
    // The interface is fetched first because that call fills the device list; Dx9EnumGetDevice
    // does not create anything itself.
    if (!IDxBindGetD3d())
        return 0;
    Dx9DeviceDesc desc;
    return Dx9EnumGetDevice(0, &desc) ? desc.videoMemory : 0;
}

uint32_t Dx9EnumGetDeviceCount() {
    return s_devices ? s_devices->Count() : 0;
}

// Copies the record out, so the caller's copy survives a later rebuild of the list. An index past
// the end leaves the output untouched.
int Dx9EnumGetDevice(uint32_t index, Dx9DeviceDesc* desc) {
    if (index >= Dx9EnumGetDeviceCount())
        return 0;
    *desc = (*s_devices)[index];
    return 1;
}

// Any of the three outputs may be left out by passing null. length is the size of the description
// buffer, terminator included: 8 holds 7 characters. The two error returns write nothing.
uint32_t Dx9EnumGetAdapterInfo(uint32_t deviceIndex, wchar* description, uint32_t length, uint32_t* devCaps,
                               uint32_t* videoMemory) {
    rd9::IDirect* d3d = IDxBindGetD3d();
    if (!d3d)
        return GR_RESULT_NO_DIRECT;
    Dx9DeviceDesc desc;
    if (!Dx9EnumGetDevice(deviceIndex, &desc))
        return GR_RESULT_NO_DEVICE;
    if (description && length) {
        rd9::AdapterIdentifier id;
        const rd9::Result result = d3d->GetAdapterIdentifier(desc.adapter, &id);
        if (rd9::Failed(result))
            DxReportFailure(result, __FILE__, __LINE__);
        StrUtf8ToUtf16(description, id.description, length);
    }
    if (devCaps)
        *devCaps = desc.devCaps;
    if (videoMemory)
        *videoMemory = desc.videoMemory;
    return GR_RESULT_OK;
}

// modeIndex counts only the X8R8G8B8 modes, not all the modes of the adapter. All four outputs
// must be valid pointers, and they stay unwritten on the three error returns.
uint32_t Dx9EnumGetMode(uint32_t deviceIndex, uint32_t modeIndex, uint32_t* width, uint32_t* height,
                        uint32_t* bits, uint32_t* refresh) {
    rd9::IDirect* d3d = IDxBindGetD3d();
    if (!d3d)
        return GR_RESULT_NO_DIRECT;
    Dx9DeviceDesc desc;
    if (!Dx9EnumGetDevice(deviceIndex, &desc))
        return GR_RESULT_NO_DEVICE;
    if (modeIndex >= d3d->GetAdapterModeCount(desc.adapter, rd9::FORMAT_X8R8G8B8))
        return GR_RESULT_NO_MODE;
    rd9::DisplayMode mode;
    const rd9::Result result = d3d->EnumAdapterModes(desc.adapter, rd9::FORMAT_X8R8G8B8, modeIndex, &mode);
    if (rd9::Failed(result))
        DxReportFailure(result, __FILE__, __LINE__);
    *width = mode.width;
    *height = mode.height;
    *refresh = mode.refreshRate;
    *bits = mode.format == rd9::FORMAT_R8G8B8 || mode.format == rd9::FORMAT_A8R8G8B8 ||
                    mode.format == rd9::FORMAT_X8R8G8B8
                ? 24
                : 16;
    return GR_RESULT_OK;
}

// Takes the caller's file and line, so the assertion points at the failed call and not at this
// helper. The text with eight hex digits needs 37 bytes of the 64.
void DxReportFailure(rd9::Result result, const char* file, unsigned line) {
    char text[64];
    snprintf(text, sizeof(text), "!FAILED(result), result = 0x%x", static_cast<uint32_t>(result));
    AssertFail(text, file, line);
}
