#pragma once
// The system information record: the machine's processor, operating system,
// memory, optical drive, graphics adapter, video memory and graphics level in
// 92 bytes that the game-client connection sends to each of its servers.

#include "Core/Basics/Types.h"
#include "Core/Platform/Common/CpuFeatures.h"

constexpr uint8_t SYSTEM_INFO_VERSION = 3;

struct __attribute__((packed)) SystemInfoRecord {
    uint8_t version;
    uint8_t zero1;
    uint16_t size;
    uint8_t processors;
    uint8_t zero5;
    uint16_t features;
    uint16_t clockMhz;
    uint16_t signature;
    char vendor[12];
    uint8_t osMajor;
    uint8_t osMinor;
    uint16_t memoryMb;
    uint32_t flags;
    uint32_t adapterDevice;
    uint32_t driverBuild;
    uint32_t adapterVendor;
    uint16_t videoMemoryMb;
    uint16_t graphicsLevel;
    uint8_t zero48[24];
    uint8_t zero72[16];
    uint32_t zero88;
};
static_assert(sizeof(SystemInfoRecord) == 92, "the record is 92 bytes");

// Processor feature bits.
constexpr uint16_t SYSTEM_INFO_CPU_3DNOW = 0x0001;  // "AuthenticAMD" and extended EDX bit 31
constexpr uint16_t SYSTEM_INFO_CPU_CMOV = 0x0002;   // EDX bit 15
constexpr uint16_t SYSTEM_INFO_CPU_EIST = 0x0004;   // ECX bit 7
constexpr uint16_t SYSTEM_INFO_CPU_HTT = 0x0008;    // EDX bit 28
constexpr uint16_t SYSTEM_INFO_CPU_MMX = 0x0010;    // EDX bit 23
constexpr uint16_t SYSTEM_INFO_CPU_PSN = 0x0020;    // EDX bit 18
constexpr uint16_t SYSTEM_INFO_CPU_SSE = 0x0040;    // EDX bit 25
constexpr uint16_t SYSTEM_INFO_CPU_SSE2 = 0x0080;   // EDX bit 26
constexpr uint16_t SYSTEM_INFO_CPU_SSE3 = 0x0100;   // ECX bit 0
constexpr uint16_t SYSTEM_INFO_CPU_TSC = 0x0200;    // EDX bit 4

// Flags.
constexpr uint32_t SYSTEM_INFO_FLAG_MEMORY = 0x02;
constexpr uint32_t SYSTEM_INFO_FLAG_DVD = 0x04;
constexpr uint32_t SYSTEM_INFO_FLAG_NO_OPTICAL_QUERY = 0x08;

// Graphics level codes.
constexpr uint16_t SYSTEM_INFO_LEVEL_9 = 0x9020;
constexpr uint16_t SYSTEM_INFO_LEVEL_8_1B = 0x8161;
constexpr uint16_t SYSTEM_INFO_LEVEL_8_1 = 0x8120;
constexpr uint16_t SYSTEM_INFO_LEVEL_8 = 0x8020;

enum ESystemInfoOptical : uint32_t {
    SYSTEM_INFO_OPTICAL_NONE,         // asked; no DVD drive
    SYSTEM_INFO_OPTICAL_DVD,          // a DVD drive answered
    SYSTEM_INFO_OPTICAL_UNAVAILABLE,  // nothing could be asked
};

// A file version a.b.c.d; present false when the file has none.
struct SystemInfoVersion {
    bool present;
    uint16_t part[4];
};

// What the record is made of. SystemInfoMeasure takes it from this machine.
struct SystemInfoFacts {
    uint32_t processors;
    bool hasCpuId;
    CpuIdRegs leaf0;
    CpuIdRegs leaf1;
    CpuIdRegs extendedMax;  // leaf 0x80000000
    CpuIdRegs extended1;    // leaf 0x80000001, when extendedMax.eax reaches it
    // Measures the time-stamp counter's clock; called only when the
    // processor has one.
    uint32_t (*measureClockMhz)();
    uint32_t osMajor;
    uint32_t osMinor;
    uint64_t memoryBytes;
    ESystemInfoOptical optical;
    uint32_t adapterDevice;
    uint32_t driverBuild;
    uint32_t adapterVendor;
    uint64_t videoMemoryBytes;
    // The graphics libraries' versions: level 9, level 8 and the drawing library.
    SystemInfoVersion level9;
    SystemInfoVersion level8;
    SystemInfoVersion draw;
};

// Fills the record from the facts.
void SystemInfoFill(SystemInfoRecord* record, const SystemInfoFacts& facts);
// The graphics level code from the libraries' versions.
uint16_t SystemInfoGraphicsLevel(const SystemInfoVersion& level9, const SystemInfoVersion& level8,
                                 const SystemInfoVersion& draw);
// At least major.minor.build.revision within that major version.
bool SystemInfoVersionAtLeast(const SystemInfoVersion& version, uint16_t major, uint16_t minor, uint16_t build,
                              uint16_t revision);

// The processor's vendor text (12 characters and a terminator; empty
// without the instruction), the low 12 bits of its signature, and the ten
// feature bits above ORed into features.
void CpuGetSignatureFromFacts(const SystemInfoFacts& facts, char vendor[13], uint32_t* signature,
                              uint16_t* features);
void CpuGetSignature(char vendor[13], uint32_t* signature, uint16_t* features);
// A file's fixed version words; this system's files carry none, so both
// are 0.
void FileGetVersion(const char* fileName, uint32_t* mostSignificant, uint32_t* leastSignificant);

// This machine's facts. Takes at least 100 ms when the processor has a
// time-stamp counter (its clock is measured).
void SystemInfoMeasure(SystemInfoFacts* facts);
// SystemInfoMeasure, then SystemInfoFill.
void SystemInfoBuild(SystemInfoRecord* record);

// Test seams: the sysfs root that the optical and adapter probes read
// ("/sys" by default) and the devices folder they open ("/dev").
void SystemInfoSetRootsForTest(const char* sysRoot, const char* devRoot);
