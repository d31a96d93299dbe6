#include "Core/Platform/Common/CpuFeatures.h"

#include "Core/Platform/Common/Atomic.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

namespace {

volatile uint32_t s_cpuFeatures;
volatile uint32_t s_cpuFeaturesComputed;
CpuIdFunc s_testCpuId;

constexpr uint32_t CPUID_LEAF_VENDOR = 0;
constexpr uint32_t CPUID_LEAF_FEATURES = 1;
constexpr uint32_t CPUID_LEAF_EXT_MAX = 0x80000000u;
constexpr uint32_t CPUID_LEAF_EXT_FEATURES = 0x80000001u;

// "AuthenticAMD" as it stands in EBX, EDX and ECX.
constexpr uint32_t CPUID_VENDOR_AMD_EBX = 0x68747541u;  // "Auth"
constexpr uint32_t CPUID_VENDOR_AMD_EDX = 0x69746E65u;  // "enti"
constexpr uint32_t CPUID_VENDOR_AMD_ECX = 0x444D4163u;  // "cAMD"

constexpr uint32_t Bit(uint32_t n) {
    return 1u << n;
}

// The leaf-1 chain, in the order in which each needs all before it.
struct ChainEntry {
    uint32_t feature;
    bool inEdx;
    uint32_t bit;
};
constexpr ChainEntry CPU_FEATURE_CHAIN[] = {
    {CPU_FEATURE_MMX, true, 23},    {CPU_FEATURE_SSE, true, 25},    {CPU_FEATURE_SSE2, true, 26},
    {CPU_FEATURE_SSE3, false, 0},   {CPU_FEATURE_SSSE3, false, 9},  {CPU_FEATURE_SSE41, false, 19},
    {CPU_FEATURE_SSE42, false, 20}, {CPU_FEATURE_POPCNT, false, 23},
};

// 0 when the processor has no CPUID. On x86-64 the EFLAGS ID test always
// succeeds, so only other architectures lack it.
bool CpuHasCpuId() {
#if defined(__x86_64__) || defined(__i386__)
    return true;
#else
    return false;
#endif
}

void CpuIdNative(uint32_t leaf, CpuIdRegs* regs) {
    *regs = {};
#if defined(__x86_64__) || defined(__i386__)
    // __get_cpuid leaves the registers alone for a leaf above the maximum.
    __get_cpuid(leaf, &regs->eax, &regs->ebx, &regs->ecx, &regs->edx);
#else
    (void)leaf;
#endif
}

uint32_t CpuComputeFeatures(CpuIdFunc cpuId) {
    uint32_t mask = 0;
    CpuIdRegs vendor = {};
    if (cpuId) {
        cpuId(CPUID_LEAF_VENDOR, &vendor);
        if (vendor.eax) {
            CpuIdRegs leaf1;
            cpuId(CPUID_LEAF_FEATURES, &leaf1);
            for (const ChainEntry& entry : CPU_FEATURE_CHAIN) {
                const uint32_t word = entry.inEdx ? leaf1.edx : leaf1.ecx;
                if (!(word & Bit(entry.bit)))
                    break;
                mask |= entry.feature;
            }
        }
    }

    if (vendor.ebx == CPUID_VENDOR_AMD_EBX && vendor.edx == CPUID_VENDOR_AMD_EDX &&
        vendor.ecx == CPUID_VENDOR_AMD_ECX) {
        CpuIdRegs extMax;
        cpuId(CPUID_LEAF_EXT_MAX, &extMax);
        if (extMax.eax >= CPUID_LEAF_EXT_FEATURES) {
            CpuIdRegs ext;
            cpuId(CPUID_LEAF_EXT_FEATURES, &ext);
            if (ext.ecx & Bit(6))
                mask |= CPU_FEATURE_SSE4A;
            if (ext.ecx & Bit(11))
                mask |= CPU_FEATURE_XOP;
            if (ext.edx & Bit(31))
                mask |= CPU_FEATURE_3DNOW;
            if (ext.edx & Bit(30))
                mask |= CPU_FEATURE_3DNOW_EXT;
        }
    }
    return mask;
}

}  // namespace

uint32_t CpuGetFeatures() {
    if (s_cpuFeaturesComputed)
        return s_cpuFeatures;
    CpuIdFunc cpuId = s_testCpuId;
    if (!cpuId && CpuHasCpuId())
        cpuId = CpuIdNative;
    // Two threads may both get here; they store the same mask.
    s_cpuFeatures = CpuComputeFeatures(cpuId);
    AtomicExchange(&s_cpuFeaturesComputed, 1u);
    return s_cpuFeatures;
}

void CpuSetTestCpuId(CpuIdFunc func) {
    s_testCpuId = func;
    AtomicExchange(&s_cpuFeaturesComputed, 0u);
}
