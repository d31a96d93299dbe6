/*
 * Tests the processor feature mask against a fake CPUID whose registers come from one shared
 * record. The fixture fills that record, installs the fake, which also drops the cached mask, and
 * then asks for the features anew; after a test it puts the real processor back. The cases cover
 * the leaf-1 chain, the extended leaves with their vendor test, the cache, and the processor the
 * test runs on.
 */
#include "Core/Platform/Common/CpuFeatures.h"

#include <gtest/gtest.h>

namespace {

// A fake processor: the registers of leaves 0, 1, 0x80000000 and 0x80000001.
struct FakeCpu {
    CpuIdRegs leaf0;
    CpuIdRegs leaf1;
    CpuIdRegs ext0;
    CpuIdRegs ext1;
};

FakeCpu s_fake;
int s_calls;

void FakeCpuId(uint32_t leaf, CpuIdRegs* regs) {
    // The count lets the cache test see whether CPUID was asked again.
    ++s_calls;
    switch (leaf) {
        case 0:
            *regs = s_fake.leaf0;
            break;
        case 1:
            *regs = s_fake.leaf1;
            break;
        case 0x80000000u:
            *regs = s_fake.ext0;
            break;
        case 0x80000001u:
            *regs = s_fake.ext1;
            break;
        default:
            *regs = {};
            break;
    }
}

// The registers stand in the order EAX, EBX, ECX, EDX, while the vendor text runs through EBX,
// EDX, ECX: "Genu", "ineI", "ntel".
constexpr CpuIdRegs INTEL = {0xD, 0x756E6547u, 0x6C65746Eu, 0x49656E69u};  // "GenuineIntel"
constexpr CpuIdRegs AMD = {0xD, 0x68747541u, 0x444D4163u, 0x69746E65u};    // "AuthenticAMD"

constexpr uint32_t EDX_MMX_SSE_SSE2 = (1u << 23) | (1u << 25) | (1u << 26);
constexpr uint32_t ECX_ALL = (1u << 0) | (1u << 9) | (1u << 19) | (1u << 20) | (1u << 23);

class CpuFeaturesTest : public testing::Test {
protected:
    void SetUp() override { s_calls = 0; }
    // Clears the cached mask as well, so a fake mask does not leak into a later test.
    void TearDown() override { CpuSetTestCpuId(nullptr); }

    uint32_t Features(const FakeCpu& cpu) {
        s_fake = cpu;
        CpuSetTestCpuId(FakeCpuId);
        return CpuGetFeatures();
    }
};

TEST_F(CpuFeaturesTest, LeafOneChainStopsAtFirstMissingFeature) {
    struct Case {
        uint32_t edx;
        uint32_t ecx;
        uint32_t mask;
    };
    const Case cases[] = {
        {EDX_MMX_SSE_SSE2, ECX_ALL, 0x1 | 0x2 | 0x4 | 0x8 | 0x40 | 0x100 | 0x200 | 0x400},
        // SSE2 without SSE3: SSSE3 and SSE4 do not count.
        {EDX_MMX_SSE_SSE2, ECX_ALL & ~1u, 0x7},
        // No MMX: none of the chain.
        {(1u << 25) | (1u << 26), ECX_ALL, 0},
        // SSE4.1 missing: SSE4.2 and POPCNT do not count.
        {EDX_MMX_SSE_SSE2, ECX_ALL & ~(1u << 19), 0x1 | 0x2 | 0x4 | 0x8 | 0x40},
        {EDX_MMX_SSE_SSE2, ECX_ALL & ~(1u << 23), 0x1 | 0x2 | 0x4 | 0x8 | 0x40 | 0x100 | 0x200},
    };
    for (const Case& c : cases) {
        // The extended bits are set here too; the vendor is not AMD, so none of them may reach the
        // mask.
        FakeCpu cpu = {INTEL, {0, 0, c.ecx, c.edx}, {0x80000008u, 0, 0, 0}, {0, 0, ~0u, ~0u}};
        EXPECT_EQ(Features(cpu), c.mask) << std::hex << c.edx << " " << c.ecx;
    }
}

TEST_F(CpuFeaturesTest, AmdExtendedLeafBitsAreIndependent) {
    // No leaf-1 features at all: the extended bits still count on AMD.
    FakeCpu cpu = {AMD, {}, {0x80000001u, 0, 0, 0}, {0, 0, (1u << 6) | (1u << 11), (1u << 31) | (1u << 30)}};
    EXPECT_EQ(Features(cpu), CPU_FEATURE_SSE4A | CPU_FEATURE_XOP | CPU_FEATURE_3DNOW | CPU_FEATURE_3DNOW_EXT);

    cpu.ext1 = {0, 0, 1u << 11, 1u << 30};
    EXPECT_EQ(Features(cpu), CPU_FEATURE_XOP | CPU_FEATURE_3DNOW_EXT);

    // Extended leaf not offered.
    cpu.ext0.eax = 0x80000000u;
    EXPECT_EQ(Features(cpu), 0u);

    // Maximum leaf 0: no leaf 1, but the vendor test still runs.
    cpu = {AMD, {0, 0, ECX_ALL, EDX_MMX_SSE_SSE2}, {0x80000001u, 0, 0, 0}, {0, 0, 1u << 6, 0}};
    // With EAX 0 the leaf-1 bits set above go unread, so the chain adds nothing and bit 6 of the
    // extended leaf alone makes the mask.
    cpu.leaf0.eax = 0;
    EXPECT_EQ(Features(cpu), CPU_FEATURE_SSE4A);

    // Another vendor's extended bits are ignored.
    cpu = {INTEL, {}, {0x80000001u, 0, 0, 0}, {0, 0, ~0u, ~0u}};
    EXPECT_EQ(Features(cpu), 0u);
}

TEST_F(CpuFeaturesTest, SecondCallDoesNotAskTheProcessor) {
    FakeCpu cpu = {INTEL, {0, 0, ECX_ALL, EDX_MMX_SSE_SSE2}, {}, {}};
    const uint32_t first = Features(cpu);
    const int calls = s_calls;
    EXPECT_GT(calls, 0);
    // The fake now offers no leaf-1 features, so an unchanged mask and call count show that the
    // stored mask was returned.
    s_fake.leaf1 = {};
    EXPECT_EQ(CpuGetFeatures(), first);
    EXPECT_EQ(s_calls, calls);
}

TEST_F(CpuFeaturesTest, RealProcessorHasSse2OnX86_64) {
    CpuSetTestCpuId(nullptr);
    const uint32_t mask = CpuGetFeatures();
#if defined(__x86_64__)
    EXPECT_EQ(mask & 0x7u, 0x7u);
#endif
    EXPECT_EQ(mask & ~0xFFFu, 0u);
    EXPECT_EQ(CpuGetFeatures(), mask);
}

}  // namespace
