#pragma once
// The processor's SIMD instruction sets, asked once through CPUID.

#include "Core/Basics/Types.h"

constexpr uint32_t CPU_FEATURE_MMX = 0x1;         // leaf 1, EDX bit 23
constexpr uint32_t CPU_FEATURE_SSE = 0x2;         // leaf 1, EDX bit 25
constexpr uint32_t CPU_FEATURE_SSE2 = 0x4;        // leaf 1, EDX bit 26
constexpr uint32_t CPU_FEATURE_SSE3 = 0x8;        // leaf 1, ECX bit 0
constexpr uint32_t CPU_FEATURE_3DNOW = 0x10;      // leaf 0x80000001, EDX bit 31 (AMD only)
constexpr uint32_t CPU_FEATURE_3DNOW_EXT = 0x20;  // leaf 0x80000001, EDX bit 30 (AMD only)
constexpr uint32_t CPU_FEATURE_SSSE3 = 0x40;      // leaf 1, ECX bit 9
constexpr uint32_t CPU_FEATURE_SSE4A = 0x80;      // leaf 0x80000001, ECX bit 6 (AMD only)
constexpr uint32_t CPU_FEATURE_SSE41 = 0x100;     // leaf 1, ECX bit 19
constexpr uint32_t CPU_FEATURE_SSE42 = 0x200;     // leaf 1, ECX bit 20
constexpr uint32_t CPU_FEATURE_POPCNT = 0x400;    // leaf 1, ECX bit 23
constexpr uint32_t CPU_FEATURE_XOP = 0x800;       // leaf 0x80000001, ECX bit 11 (AMD only)

// The feature mask, computed on the first call. The leaf-1 features count
// only as a chain in the order MMX, SSE, SSE2, SSE3, SSSE3, SSE4.1, SSE4.2,
// POPCNT: the first one missing clears every later one.
uint32_t CpuGetFeatures();

// The registers of one CPUID leaf: EAX, EBX, ECX, EDX.
struct CpuIdRegs {
    uint32_t eax;
    uint32_t ebx;
    uint32_t ecx;
    uint32_t edx;
};
using CpuIdFunc = void (*)(uint32_t leaf, CpuIdRegs* regs);

// Test seam: makes the next CpuGetFeatures compute the mask again, through
// func in place of the instruction (null restores the instruction).
void CpuSetTestCpuId(CpuIdFunc func);
