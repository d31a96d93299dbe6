#include "Engine/SystemInfo/SystemInfo.h"

#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <filesystem>

namespace {

int s_clockCalls;
uint32_t FakeClock() {
    ++s_clockCalls;
    return 2933;
}

SystemInfoFacts IntelFacts() {
    SystemInfoFacts facts = {};
    facts.processors = 260;  // only the low byte is sent
    facts.hasCpuId = true;
    memcpy(&facts.leaf0.ebx, "Genu", 4);
    memcpy(&facts.leaf0.edx, "ineI", 4);
    memcpy(&facts.leaf0.ecx, "ntel", 4);
    facts.leaf1.eax = 0x000306A9;
    facts.leaf1.edx = (1u << 4) | (1u << 15) | (1u << 23) | (1u << 25) | (1u << 26) | (1u << 28);
    facts.leaf1.ecx = 1u | (1u << 7);
    facts.extendedMax.eax = 0x80000008u;
    facts.extended1.edx = 1u << 31;  // not AMD: no 3DNow bit
    facts.measureClockMhz = FakeClock;
    facts.osMajor = 6;
    facts.osMinor = 1;
    facts.memoryBytes = 8ull << 30;
    facts.optical = SYSTEM_INFO_OPTICAL_DVD;
    facts.adapterDevice = 0x0A16;
    facts.driverBuild = 0x12345679;
    facts.adapterVendor = 0x8086;
    facts.videoMemoryBytes = 512ull << 20;
    return facts;
}

TEST(SystemInfoTest, RecordFieldsFromFacts) {
    s_clockCalls = 0;
    SystemInfoRecord record;
    SystemInfoFill(&record, IntelFacts());
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
    const uint8_t head[] = {0x03, 0x00, 0x5C, 0x00, 0x04, 0x00};
    EXPECT_EQ(0, memcmp(head, bytes, sizeof(head)));
    EXPECT_EQ(SYSTEM_INFO_CPU_TSC | SYSTEM_INFO_CPU_CMOV | SYSTEM_INFO_CPU_MMX | SYSTEM_INFO_CPU_SSE |
                  SYSTEM_INFO_CPU_SSE2 | SYSTEM_INFO_CPU_HTT | SYSTEM_INFO_CPU_SSE3 | SYSTEM_INFO_CPU_EIST,
              record.features);
    EXPECT_EQ(1, s_clockCalls);
    EXPECT_EQ(2933, record.clockMhz);
    EXPECT_EQ(0x6A9, record.signature);
    EXPECT_EQ(0, memcmp("GenuineIntel", bytes + 12, 12));
    EXPECT_EQ(6, bytes[24]);
    EXPECT_EQ(1, bytes[25]);
    uint16_t memoryMb;
    memcpy(&memoryMb, bytes + 26, 2);
    EXPECT_EQ(8192, memoryMb);
    EXPECT_EQ(SYSTEM_INFO_FLAG_MEMORY | SYSTEM_INFO_FLAG_DVD, record.flags);
    EXPECT_EQ(0x5679u, record.driverBuild);
    EXPECT_EQ(0x0A16u, record.adapterDevice);
    EXPECT_EQ(0x8086u, record.adapterVendor);
    EXPECT_EQ(512, record.videoMemoryMb);
    EXPECT_EQ(0, record.graphicsLevel);
    for (uint32_t i = 48; i < 92; ++i)
        EXPECT_EQ(0, bytes[i]) << i;
}

TEST(SystemInfoTest, ProbesThatCouldNotRunLeaveTheirFieldsZero) {
    s_clockCalls = 0;
    SystemInfoFacts facts = IntelFacts();
    facts.leaf1.edx &= ~(1u << 4);  // no time-stamp counter: not measured
    facts.memoryBytes = static_cast<uint64_t>(2047.6 * 1048576.0);
    facts.optical = SYSTEM_INFO_OPTICAL_UNAVAILABLE;
    SystemInfoRecord record;
    SystemInfoFill(&record, facts);
    EXPECT_EQ(0, s_clockCalls);
    EXPECT_EQ(0, record.clockMhz);
    EXPECT_EQ(2048, record.memoryMb);
    EXPECT_EQ(SYSTEM_INFO_FLAG_MEMORY | SYSTEM_INFO_FLAG_NO_OPTICAL_QUERY, record.flags);

    facts.hasCpuId = false;
    SystemInfoFill(&record, facts);
    EXPECT_EQ(0, record.features);
    EXPECT_EQ(0, record.signature);
    EXPECT_EQ(0, record.vendor[0]);

    // The AMD-only bit needs the vendor and the extended leaf.
    facts = IntelFacts();
    memcpy(&facts.leaf0.ebx, "Auth", 4);
    memcpy(&facts.leaf0.edx, "enti", 4);
    memcpy(&facts.leaf0.ecx, "cAMD", 4);
    SystemInfoFill(&record, facts);
    EXPECT_TRUE(record.features & SYSTEM_INFO_CPU_3DNOW);
    facts.extendedMax.eax = 0x80000000u;
    SystemInfoFill(&record, facts);
    EXPECT_FALSE(record.features & SYSTEM_INFO_CPU_3DNOW);
}

TEST(SystemInfoTest, MemorySizesRoundToTheNearestMbAndSaturate) {
    const struct {
        uint64_t bytes;
        uint16_t mb;
    } cases[] = {
        {0, 0},
        {0x7FFFF, 0},
        {0x80000, 1},
        {8ull << 30, 8192},
        {(65534ull << 20) + 0x7FFFF, 65534},
        {(65535ull << 20) - 1, 65535},
        {64ull << 30, 65535},  // 65,536 MB does not fit
        {1ull << 40, 65535},
    };
    SystemInfoFacts facts = IntelFacts();
    for (const auto& c : cases) {
        facts.memoryBytes = c.bytes;
        facts.videoMemoryBytes = c.bytes;
        SystemInfoRecord record;
        SystemInfoFill(&record, facts);
        EXPECT_EQ(c.mb, record.memoryMb) << c.bytes;
        EXPECT_EQ(c.mb, record.videoMemoryMb) << c.bytes;
    }
}

TEST(SystemInfoTest, EachFeatureBitComesFromItsOwnRegisterBit) {
    struct Case {
        bool ecx;  // else EDX of leaf 1
        uint32_t bit;
        uint16_t feature;
    };
    const Case cases[] = {
        {false, 15, SYSTEM_INFO_CPU_CMOV}, {true, 7, SYSTEM_INFO_CPU_EIST},  {false, 28, SYSTEM_INFO_CPU_HTT},
        {false, 23, SYSTEM_INFO_CPU_MMX},  {false, 18, SYSTEM_INFO_CPU_PSN}, {false, 25, SYSTEM_INFO_CPU_SSE},
        {false, 26, SYSTEM_INFO_CPU_SSE2}, {true, 0, SYSTEM_INFO_CPU_SSE3},  {false, 4, SYSTEM_INFO_CPU_TSC},
    };
    for (const Case& c : cases) {
        SystemInfoFacts facts = IntelFacts();
        facts.leaf1.edx = c.ecx ? 0 : 1u << c.bit;
        facts.leaf1.ecx = c.ecx ? 1u << c.bit : 0;
        SystemInfoRecord record;
        SystemInfoFill(&record, facts);
        EXPECT_EQ(c.feature, record.features) << (c.ecx ? "ecx " : "edx ") << c.bit;
    }

    // The AMD-only bit needs all twelve characters of the vendor.
    for (const char* vendor : {"AuthenticAMD", "AutXenticAMD", "AuthentXcAMD", "AuthenticAMX"}) {
        SystemInfoFacts facts = IntelFacts();
        memcpy(&facts.leaf0.ebx, vendor, 4);
        memcpy(&facts.leaf0.edx, vendor + 4, 4);
        memcpy(&facts.leaf0.ecx, vendor + 8, 4);
        facts.leaf1.edx = 0;
        facts.leaf1.ecx = 0;
        SystemInfoRecord record;
        SystemInfoFill(&record, facts);
        EXPECT_EQ(strcmp(vendor, "AuthenticAMD") ? 0 : SYSTEM_INFO_CPU_3DNOW, record.features) << vendor;
    }
}

TEST(SystemInfoTest, GraphicsLevelFromLibraryVersions) {
    const SystemInfoVersion none = {false, {}};
    auto v = [](uint16_t a, uint16_t b, uint16_t c, uint16_t d) { return SystemInfoVersion{true, {a, b, c, d}}; };
    const struct {
        SystemInfoVersion level9, level8, draw;
        uint16_t level;
    } cases[] = {
        {v(5, 3, 0, 0), v(4, 8, 1, 881), none, SYSTEM_INFO_LEVEL_9},  // level 9 wins whatever 8 holds
        {none, v(4, 8, 1, 902), none, SYSTEM_INFO_LEVEL_8_1B},
        {none, v(4, 8, 1, 901), none, SYSTEM_INFO_LEVEL_8_1},
        {none, v(4, 9, 0, 0), none, SYSTEM_INFO_LEVEL_8_1B},
        {none, v(5, 1, 2600, 902), none, SYSTEM_INFO_LEVEL_8_1B},
        {none, v(5, 1, 2600, 881), none, SYSTEM_INFO_LEVEL_8_1},
        {none, v(5, 1, 2600, 901), none, SYSTEM_INFO_LEVEL_8_1},
        {none, v(4, 8, 1, 882), none, SYSTEM_INFO_LEVEL_8_1},
        {none, none, v(4, 8, 0, 400), SYSTEM_INFO_LEVEL_8},
        {none, none, v(5, 1, 2258, 399), 0},
        {none, v(5, 1, 2600, 880), v(5, 1, 2258, 400), SYSTEM_INFO_LEVEL_8},
        {none, v(4, 8, 1, 881), v(4, 8, 0, 399), 0},
        {none, v(6, 0, 0, 0), v(4, 7, 9, 9), 0},  // another major never counts
        {none, none, none, 0},
    };
    SystemInfoFacts facts = IntelFacts();
    facts.level9 = v(9, 0, 0, 0);
    SystemInfoRecord record;
    SystemInfoFill(&record, facts);
    EXPECT_EQ(SYSTEM_INFO_LEVEL_9, record.graphicsLevel);
    for (const auto& c : cases)
        EXPECT_EQ(c.level, SystemInfoGraphicsLevel(c.level9, c.level8, c.draw))
            << c.level8.part[0] << "." << c.level8.part[1] << "." << c.level8.part[2] << "." << c.level8.part[3];
}

TEST(SystemInfoTest, ProbesReadTheDeviceFolders) {
    TestSupport::CTempDir dir;
    const std::filesystem::path root(dir.Path());
    std::filesystem::create_directories(root / "sys/block/sr0");
    std::filesystem::create_directories(root / "sys/block/sda");
    std::filesystem::create_directories(root / "sys/class/drm/card1/device");
    std::filesystem::create_directories(root / "sys/class/drm/card0-HDMI-A-1");
    std::filesystem::create_directories(root / "dev");
    std::ofstream(root / "sys/class/drm/card1/device/vendor") << "0x10de\n";
    std::ofstream(root / "sys/class/drm/card1/device/device") << "0x1c82\n";
    const std::string sys = (root / "sys").string();
    const std::string dev = (root / "dev").string();
    SystemInfoSetRootsForTest(sys.c_str(), dev.c_str());
    SystemInfoFacts facts;
    SystemInfoMeasure(&facts);
    SystemInfoSetRootsForTest(nullptr, nullptr);
    // sr0 has no device to ask.
    EXPECT_EQ(SYSTEM_INFO_OPTICAL_UNAVAILABLE, facts.optical);
    EXPECT_EQ(0x10DEu, facts.adapterVendor);
    EXPECT_EQ(0x1C82u, facts.adapterDevice);
    EXPECT_EQ(0u, facts.driverBuild);
}

TEST(SystemInfoTest, ThisMachine) {
    SystemInfoRecord record;
    SystemInfoBuild(&record);
    EXPECT_EQ(3, record.version);
    EXPECT_EQ(92, record.size);
    EXPECT_GE(record.processors, 1);
    EXPECT_GT(record.memoryMb, 0);
    EXPECT_TRUE(record.flags & SYSTEM_INFO_FLAG_MEMORY);
    if (record.features & SYSTEM_INFO_CPU_TSC) {
        EXPECT_GT(record.clockMhz, 0);
    }
    // Every x86-64 processor names its vendor in 12 characters and has
    // SSE2; the direct probe agrees with the record.
    char vendor[13];
    uint32_t signature = 0;
    uint16_t features = 0;
    CpuGetSignature(vendor, &signature, &features);
    EXPECT_EQ(strlen(vendor), 12u);
    EXPECT_TRUE(features & SYSTEM_INFO_CPU_SSE2);
    EXPECT_EQ(0, memcmp(vendor, record.vendor, 12));
    EXPECT_EQ(signature, record.signature);
}

}  // namespace

TEST(SystemInfoTest, CpuSignatureFromTheLeaves) {
    char vendor[13];
    uint32_t signature = 7;
    uint16_t features = 0x8000;
    SystemInfoFacts none{};
    CpuGetSignatureFromFacts(none, vendor, &signature, &features);
    EXPECT_STREQ(vendor, "");
    EXPECT_EQ(signature, 0u);
    EXPECT_EQ(features, 0x8000);  // ORed into, never cleared
    // Without the instruction the leaves are not looked at.
    SystemInfoFacts unread = IntelFacts();
    unread.hasCpuId = false;
    CpuGetSignatureFromFacts(unread, vendor, &signature, &features);
    EXPECT_STREQ(vendor, "");
    EXPECT_EQ(signature, 0u);
    EXPECT_EQ(features, 0x8000);
    SystemInfoFacts amd{};
    amd.hasCpuId = true;
    memcpy(&amd.leaf0.ebx, "Auth", 4);
    memcpy(&amd.leaf0.edx, "enti", 4);
    memcpy(&amd.leaf0.ecx, "cAMD", 4);
    amd.leaf0.eax = 1;
    amd.leaf1.eax = 0x12345;
    amd.leaf1.edx = 1u << 4;
    amd.extendedMax.eax = 0x80000001u;
    amd.extended1.edx = 1u << 31;
    features = 0;
    CpuGetSignatureFromFacts(amd, vendor, &signature, &features);
    EXPECT_STREQ(vendor, "AuthenticAMD");
    EXPECT_EQ(signature, 0x345u);
    EXPECT_EQ(features, SYSTEM_INFO_CPU_3DNOW | SYSTEM_INFO_CPU_TSC);
    uint32_t ms = 1, ls = 1;
    FileGetVersion("d3d9.dll", &ms, &ls);
    EXPECT_EQ(ms | ls, 0u);
}

TEST(SystemInfoTest, VersionAtLeastWithinTheSameMajor) {
    const SystemInfoVersion vista{true, {6, 0, 6000, 16386}};
    const SystemInfoVersion server{true, {5, 2, 0, 0}};
    const SystemInfoVersion same{true, {5, 1, 2600, 881}};
    const SystemInfoVersion older{true, {5, 1, 2600, 880}};
    EXPECT_FALSE(SystemInfoVersionAtLeast(vista, 5, 1, 2600, 881));
    EXPECT_TRUE(SystemInfoVersionAtLeast(server, 5, 1, 2600, 881));
    EXPECT_TRUE(SystemInfoVersionAtLeast(same, 5, 1, 2600, 881));
    EXPECT_FALSE(SystemInfoVersionAtLeast(older, 5, 1, 2600, 881));
}
