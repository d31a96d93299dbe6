/*
 * Checks the adapter descriptions and the rule tables behind them. The first group calls the table
 * lookups directly with chosen ids, driver versions and systems. The fixture tests write an
 * adapter into the recording back end's script, have it described and compare the record; a few
 * also create the test device to go through the binding and the adapter commands. The script and
 * the measured video memory are shared state, so a test must edit the script before describing and
 * clear the measurement when it wants a new one.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrTestDevice.h"

namespace {

// Overlapping rows show that order decides: 0x4337 lies in a row of family 10 and a later one of
// 11, and 0x0324 ends the row of 47 and starts one of 48. Its neighbour 0x0325 lies only in the
// second. The id 0x4337 under an unknown vendor gives 0, since the vendor has to match as well.
TEST(Dx9Compat, TheDeviceTableNamesFamiliesByTheFirstMatchingRow) {
    EXPECT_EQ(Dx9EnumFamily(0x1002, 0x4337), 10u);
    EXPECT_EQ(Dx9EnumFamily(0x10DE, 0x0324), 47u);
    EXPECT_EQ(Dx9EnumFamily(0x10DE, 0x0325), 48u);
    EXPECT_EQ(Dx9EnumFamily(0x8086, 0x2582), 30u);
    EXPECT_EQ(Dx9EnumFamily(0x12D2, 0x0018), 38u);
    EXPECT_EQ(Dx9EnumFamily(0x10DE, 0x9999), 0u);
    EXPECT_EQ(Dx9EnumFamily(0x1234, 0x4337), 0u);
    EXPECT_EQ(Dx9EnumVendorClass(0x12D2), Dx9EnumVendorClass(0x10DE));
    EXPECT_EQ(Dx9EnumVendorClass(0x1234), 0u);
}

// Flag 0x8 is limited to families 46 to 48 and 0x200 covers the whole vendor class, but both use
// the same driver ranges, so each case expects them to agree. Driver 5.14.10.5670 lies between the
// 4.14 and 6.14 ranges and must match neither.
TEST(Dx9Compat, DriverRangesIncludeBothEnds) {
    struct Case {
        uint32_t device;
        uint64_t driver;
        bool in;
    };
    const Case cases[] = {
        {0x0300, Dx9DriverVersion(6, 14, 10, 5672), true},  {0x0300, Dx9DriverVersion(6, 14, 10, 5673), false},
        {0x0300, Dx9DriverVersion(6, 14, 10, 5664), true},  {0x0300, Dx9DriverVersion(6, 14, 10, 5663), false},
        {0x0321, Dx9DriverVersion(4, 14, 10, 5670), true},  {0x0330, Dx9DriverVersion(5, 14, 10, 5670), false},
    };
    for (const Case& c : cases) {
        uint32_t a, b;
        const uint32_t flags = Dx9CompatFlags(0x10DE, c.device, c.driver, DX9_OS_NONE, &a, &b);
        EXPECT_EQ((flags & 0x8) != 0, c.in) << std::hex << c.driver;
        EXPECT_EQ((flags & 0x200) != 0, c.in) << std::hex << c.driver;
    }
    // Every NVIDIA device gets 0x400000; drivers below 6.0.0.0 also 0x4000.
    uint32_t a, b;
    // Device 0x9999 has no family, so only rules without a family list can apply. That isolates
    // the vendor, driver and system conditions: Vista adds 0x2000, and Windows 98 adds 0x2 for the
    // vendor and 0x10800 for any vendor.
    EXPECT_EQ(Dx9CompatFlags(0x10DE, 0x9999, Dx9DriverVersion(7, 0, 0, 0), DX9_OS_NONE, &a, &b), 0x400000u);
    EXPECT_EQ(Dx9CompatFlags(0x10DE, 0x9999, Dx9DriverVersion(5, 9, 0, 0), DX9_OS_NONE, &a, &b), 0x404000u);
    EXPECT_EQ(Dx9CompatFlags(0x10DE, 0x9999, Dx9DriverVersion(7, 0, 0, 0), DX9_OS_VISTA, &a, &b), 0x402000u);
    EXPECT_EQ(Dx9CompatFlags(0x10DE, 0x9999, Dx9DriverVersion(7, 0, 0, 0), DX9_OS_98, &a, &b),
              0x400000u | 0x2u | 0x10800u);
    EXPECT_EQ(Dx9CompatFlags(0x1234, 0x1, 0, DX9_OS_NONE, &a, &b), 0u);
}

// The devices belong to families 14, 25, 26, 45, 46 and 8, and the last one to none. Family 8 has
// no level row, so like the unknown device it must come out with the default 1 and 1.
TEST(Dx9Compat, FamilyLevelsComeFromTheLevelTable) {
    struct Case {
        uint32_t vendor, device, a, b;
    };
    const Case cases[] = {
        {0x1002, 0x5144, 1, 0}, {0x1002, 0x4A48, 2, 2}, {0x8086, 0x7800, 0, 0},
        {0x10DE, 0x0174, 0, 1}, {0x10DE, 0x0300, 1, 1}, {0x1002, 0x4742, 1, 1},
        {0x1234, 0x0001, 1, 1},
    };
    for (const Case& c : cases) {
        // Starting from 9, which no row holds, shows that both levels are written even when no row
        // matches.
        uint32_t a = 9, b = 9;
        Dx9CompatFlags(c.vendor, c.device, 0, DX9_OS_NONE, &a, &b);
        EXPECT_EQ(a, c.a) << std::hex << c.device;
        EXPECT_EQ(b, c.b) << std::hex << c.device;
    }
}

// 0x12340106 checks that the upper 16 bits are ignored, and 0x0206 that a version not in the list
// gives no system instead of the nearest one.
TEST(Dx9Compat, OperatingSystemCodesComeFromTheVersionWord) {
    EXPECT_EQ(Dx9EnumOsCode(0x0004), static_cast<uint32_t>(DX9_OS_95));
    EXPECT_EQ(Dx9EnumOsCode(0x0A04), static_cast<uint32_t>(DX9_OS_98));
    EXPECT_EQ(Dx9EnumOsCode(0x5A04), static_cast<uint32_t>(DX9_OS_ME));
    EXPECT_EQ(Dx9EnumOsCode(0x0105), static_cast<uint32_t>(DX9_OS_XP));
    EXPECT_EQ(Dx9EnumOsCode(0x12340106), static_cast<uint32_t>(DX9_OS_7));
    EXPECT_EQ(Dx9EnumOsCode(0x0206), static_cast<uint32_t>(DX9_OS_NONE));
}

// Gives each test its own interface on the recording back end. Describe works on that interface
// directly and leaves the binding's device list alone; tests that need the list create m_device
// first.
class Dx9EnumTest : public testing::Test {
protected:
    void SetUp() override {
        m_direct = rd9::Create(rd9::BACKEND_RECORD);
        // The measurement is kept at file scope and would otherwise carry over from an earlier
        // test; it is cleared again in TearDown for the tests that follow.
        Dx9EnumResetVideoMemoryForTest();
    }
    void TearDown() override {
        m_direct->Release();
        Dx9EnumResetVideoMemoryForTest();
    }
    // Refers to the live script, so an edit shows in the next Describe. The element is looked up
    // on every call, which matters once a test has added an adapter and the storage may have
    // moved.
    rd9::RecordAdapter& Adapter() { return rd9::RecordGetScript().adapters[0]; }
    Dx9DeviceDesc Describe(uint32_t os = DX9_OS_NONE) {
        Dx9DeviceDesc desc = {};
        EXPECT_TRUE(Dx9EnumDescribe(m_direct, 0, rd9::DEVICE_TYPE_HARDWARE, os, &desc));
        return desc;
    }

    CGrTestDevice m_device{false};
    rd9::IDirect* m_direct = nullptr;
};

// Compares the whole capability word, so a bit too many fails as surely as one missing. No
// antialiasing or alpha to coverage bit is expected from the unedited script, and the memory is
// the default because nothing reports a size.
TEST_F(Dx9EnumTest, AShaderModelThreeAdapterGetsEveryBitItImplies) {
    const Dx9DeviceDesc desc = Describe();
    const uint32_t expected = GR_DEVCAP_VALID | GR_DEVCAP_HARDWARE | GR_DEVCAP_CUBE_MIPMAP | GR_DEVCAP_ANISOTROPIC |
                              GR_DEVCAP_TRILINEAR | GR_DEVCAP_GAMMA | GR_DEVCAP_INSTANCING | GR_DEVCAP_NONPOW2 |
                              GR_DEVCAP_PS_1_1 | GR_DEVCAP_PS_1_4 | GR_DEVCAP_PS_2_0 | GR_DEVCAP_PS_3_0 |
                              GR_DEVCAP_VS_1_1 | GR_DEVCAP_VS_2_0 | GR_DEVCAP_VS_3_0;
    EXPECT_EQ(desc.devCaps, expected);
    EXPECT_EQ(desc.vertexConstants, 256u);
    EXPECT_EQ(desc.secondConstantLimit, 128u);
    EXPECT_EQ(desc.textureStages, 8u);
    EXPECT_EQ(desc.familyLevelA, 1u);
    EXPECT_EQ(desc.videoMemory, static_cast<uint32_t>(DX9_DEFAULT_VIDEO_MEMORY));
    EXPECT_FALSE(desc.devCaps & GR_DEVCAP_STEREO);
}

// Tries the values on both sides of each limit: 95 rises to 96 while 97 stays, and 257 falls to
// 256 while 255 stays.
TEST_F(Dx9EnumTest, VertexConstantsAreClampedToTheUsableRange) {
    const uint32_t cases[][2] = {{0, 96},    {95, 96},   {96, 96},   {97, 97},
                                 {255, 255}, {256, 256}, {257, 256}, {1000, 256}};
    for (const auto& c : cases) {
        Adapter().caps.maxVertexShaderConst = c[0];
        const Dx9DeviceDesc desc = Describe();
        EXPECT_EQ(desc.vertexConstants, c[1]) << c[0];
        EXPECT_EQ(desc.secondConstantLimit, 128u) << c[0];
    }
    // Without vertex shader 1.1 neither limit is given.
    Adapter().caps.vertexShaderVersion = 0;
    const Dx9DeviceDesc none = Describe();
    EXPECT_EQ(none.vertexConstants, 0u);
    EXPECT_EQ(none.secondConstantLimit, 0u);
}

// The correction for these systems removes pixel shader 1.1 and vertex shaders 1.1 and 2.0 but
// does not touch the 3.0 bit, which the test pins. Windows XP serves as the control, with no such
// rule.
TEST_F(Dx9EnumTest, OldSystemsLoseTheFirstShaderModels) {
    for (uint32_t os : {DX9_OS_95, DX9_OS_98, DX9_OS_ME}) {
        const Dx9DeviceDesc desc = Describe(os);
        EXPECT_FALSE(desc.devCaps & GR_DEVCAP_PS_1_1) << os;
        EXPECT_FALSE(desc.devCaps & GR_DEVCAP_VS_1_1) << os;
        EXPECT_FALSE(desc.devCaps & GR_DEVCAP_VS_2_0) << os;
        EXPECT_TRUE(desc.devCaps & GR_DEVCAP_VS_3_0) << os;
    }
    EXPECT_TRUE(Describe(DX9_OS_XP).devCaps & GR_DEVCAP_PS_1_1);
}

// Vertex version 2.0 first earns the 1.1 and 2.0 bits and then loses both for want of pixel shader
// 1.1. The constant limit is worked out after that, so it stays 0 even though the adapter reports
// a count.
TEST_F(Dx9EnumTest, AVertexShaderOnlyAdapterKeepsNoEarlyVertexShaderBits) {
    Adapter().caps.pixelShaderVersion = 0;
    Adapter().caps.vertexShaderVersion = 0xFFFE0200;
    const Dx9DeviceDesc desc = Describe();
    EXPECT_FALSE(desc.devCaps & (GR_DEVCAP_VS_1_1 | GR_DEVCAP_VS_2_0 | GR_DEVCAP_PS_1_1));
    EXPECT_EQ(desc.vertexConstants, 0u);
    EXPECT_FALSE(desc.devCaps & GR_DEVCAP_INSTANCING);
}

// The adapter reports no vertex shader at all, so the 1.1 bit and version can only come from the
// software path. The driver's 999 MB must lose to the assumed 64 MB.
TEST_F(Dx9EnumTest, AFamilyThirtyIntelAdapterIsAssumedToHaveSixtyFourMegabytes) {
    Adapter().identifier.vendorId = 0x8086;
    Adapter().identifier.deviceId = 0x2582;
    Adapter().caps.vertexShaderVersion = 0;
    rd9::RecordGetScript().driverVideoMemory = 999ull << 20;
    const Dx9DeviceDesc desc = Describe();
    EXPECT_TRUE(desc.compatFlags & COMPAT_DISABLE_HARDWARE_VERTEX_PROCESSING);
    EXPECT_TRUE(desc.devCaps & GR_DEVCAP_VS_1_1);
    EXPECT_EQ(desc.vertexShaderVersion, 0xFFFE0101u);
    EXPECT_EQ(desc.videoMemory, 64u << 20);
    // The probe was not asked: a later adapter measures for the first time.
    Adapter().identifier.vendorId = 0x1234;
    // Vendor 0x1234 has no family and no rules, so this description measures, and 999 MB proves
    // that no earlier value had been stored.
    EXPECT_EQ(Describe().videoMemory, 999u << 20);
}

// The same adapter is refused as hardware and accepted as the reference type, because the type has
// to agree with the rasterisation flag.
TEST_F(Dx9EnumTest, AnAdapterWithoutHardwareRasterisationHasNoHardwareEntry) {
    Adapter().caps.flags &= ~rd9::CAPS_HW_RASTERIZATION;
    Dx9DeviceDesc desc;
    EXPECT_FALSE(Dx9EnumDescribe(m_direct, 0, rd9::DEVICE_TYPE_HARDWARE, DX9_OS_NONE, &desc));
    EXPECT_TRUE(Dx9EnumDescribe(m_direct, 0, rd9::DEVICE_TYPE_REFERENCE, DX9_OS_NONE, &desc));
    EXPECT_TRUE(desc.devCaps & GR_DEVCAP_REFERENCE);
}

TEST_F(Dx9EnumTest, ClipPlanesAntialiasingAndAlphaToCoverageFollowTheAdapter) {
    Adapter().caps.maxUserClipPlanes = 0;
    // Bit n of the mask stands for n samples. With 2 and 4 but not 3 the record gets levels 1 and
    // 3, which shows that the levels are independent.
    Adapter().multisampleMask = 1u << 2 | 1u << 4;
    EXPECT_TRUE(Describe().compatFlags & COMPAT_DISABLE_CLIP_PLANES);
    uint32_t caps = Describe().devCaps;
    EXPECT_TRUE(caps & GR_DEVCAP_MULTISAMPLE_1);
    EXPECT_FALSE(caps & GR_DEVCAP_MULTISAMPLE_2);
    EXPECT_TRUE(caps & GR_DEVCAP_MULTISAMPLE_3);
    EXPECT_FALSE(caps & GR_DEVCAP_ALPHA_TO_COVERAGE);
    // Only the non-maskable type: its quality levels decide, by vendor.
    Adapter().multisampleMask = 0;
    // With no plain sample count left, the quality count decides: 2 gives vendor 0x10DE all three
    // levels, while 1 gives vendor 0x1002 levels 1 and 3 without 2.
    Adapter().nonMaskableQualities = 2;
    Adapter().identifier.vendorId = 0x10DE;
    Adapter().formatAtoc = true;
    caps = Describe().devCaps;
    EXPECT_EQ(caps & (GR_DEVCAP_MULTISAMPLE_1 | GR_DEVCAP_MULTISAMPLE_2 | GR_DEVCAP_MULTISAMPLE_3),
              GR_DEVCAP_MULTISAMPLE_1 | GR_DEVCAP_MULTISAMPLE_2 | GR_DEVCAP_MULTISAMPLE_3);
    EXPECT_TRUE(caps & GR_DEVCAP_ALPHA_TO_COVERAGE);
    // formatAtoc is still set here, but this vendor gets alpha to coverage by its id alone.
    Adapter().identifier.vendorId = 0x1002;
    Adapter().nonMaskableQualities = 1;
    caps = Describe().devCaps;
    EXPECT_EQ(caps & (GR_DEVCAP_MULTISAMPLE_1 | GR_DEVCAP_MULTISAMPLE_2 | GR_DEVCAP_MULTISAMPLE_3),
              GR_DEVCAP_MULTISAMPLE_1 | GR_DEVCAP_MULTISAMPLE_3);
    EXPECT_TRUE(caps & GR_DEVCAP_ALPHA_TO_COVERAGE);
}

// Each record is built from zero out of its own adapter's numbers; a device
// type other than hardware reads no identity and no compatibility rules;
// an adapter whose capabilities cannot be read gets no record.
TEST_F(Dx9EnumTest, ARecordHoldsItsOwnAdaptersNumbersAndNothingLeftOver) {
    rd9::RecordAdapter second = Adapter();
    second.caps.maxUserClipPlanes = 3;
    second.caps.maxTextureBlendStages = 4;
    second.caps.maxSimultaneousTextures = 6;
    second.caps.pixelShaderVersion = 0xFFFF0200;
    second.caps.vertexShaderVersion = 0xFFFE0200;
    second.identifier.vendorId = 0x1002;
    second.identifier.deviceId = 0x5144;  // family 14: levels 1, 0 and no anisotropic filtering
    second.identifier.driverVersion = Dx9DriverVersion(6, 14, 10, 6200);
    second.formatInst = false;
    Adapter().formatInst = true;  // asked of adapter 0 whatever adapter is described
    rd9::RecordGetScript().adapters.push_back(second);

    Dx9DeviceDesc desc;
    // Filling the record with 0xA5 first makes any field that the description fails to set or
    // clear show up in the checks below.
    memset(&desc, 0xA5, sizeof(desc));
    ASSERT_TRUE(Dx9EnumDescribe(m_direct, 1, rd9::DEVICE_TYPE_HARDWARE, DX9_OS_NONE, &desc));
    EXPECT_EQ(desc.adapter, 1u);
    EXPECT_EQ(desc.deviceType, static_cast<uint32_t>(rd9::DEVICE_TYPE_HARDWARE));
    EXPECT_EQ(desc.clipPlanes, 3u);
    EXPECT_EQ(desc.textureStages, 4u);
    EXPECT_EQ(desc.pixelShaderVersion, 0xFFFF0200u);
    EXPECT_EQ(desc.vertexShaderVersion, 0xFFFE0200u);
    EXPECT_EQ(desc.vendorId, 0x1002u);
    EXPECT_EQ(desc.deviceId, 0x5144u);
    EXPECT_EQ(desc.driverVersion, Dx9DriverVersion(6, 14, 10, 6200));
    // An exact comparison: the driver version lies within a range of another rule for this vendor,
    // but that rule lists families 13 and 10, so family 14 must not pick up its flag.
    EXPECT_EQ(desc.compatFlags, static_cast<uint32_t>(COMPAT_DISABLE_ANISOTROPIC));
    EXPECT_EQ(desc.familyLevelA, 1u);
    EXPECT_EQ(desc.familyLevelB, 0u);
    EXPECT_EQ(desc.devCaps & (GR_DEVCAP_ANISOTROPIC | GR_DEVCAP_PS_3_0 | GR_DEVCAP_VS_3_0 | GR_DEVCAP_REFERENCE), 0u);
    // Instancing is expected although this adapter has neither the format nor vertex shader 3.0,
    // because the format question goes to adapter 0.
    EXPECT_EQ(desc.devCaps & (GR_DEVCAP_PS_2_0 | GR_DEVCAP_VS_2_0 | GR_DEVCAP_HARDWARE | GR_DEVCAP_INSTANCING),
              GR_DEVCAP_PS_2_0 | GR_DEVCAP_VS_2_0 | GR_DEVCAP_HARDWARE | GR_DEVCAP_INSTANCING);

    // Fewer textures than blend stages: the textures count.
    rd9::RecordGetScript().adapters[1].caps.maxSimultaneousTextures = 2;
    ASSERT_TRUE(Dx9EnumDescribe(m_direct, 1, rd9::DEVICE_TYPE_HARDWARE, DX9_OS_NONE, &desc));
    EXPECT_EQ(desc.textureStages, 2u);

    // The reference type of an adapter without hardware rasterisation.
    rd9::RecordGetScript().adapters[1].caps.flags &= ~rd9::CAPS_HW_RASTERIZATION;
    memset(&desc, 0xA5, sizeof(desc));
    ASSERT_TRUE(Dx9EnumDescribe(m_direct, 1, rd9::DEVICE_TYPE_REFERENCE, DX9_OS_NONE, &desc));
    EXPECT_EQ(desc.adapter, 1u);
    EXPECT_EQ(desc.deviceType, static_cast<uint32_t>(rd9::DEVICE_TYPE_REFERENCE));
    EXPECT_EQ(desc.vendorId, 0u);
    EXPECT_EQ(desc.deviceId, 0u);
    EXPECT_EQ(desc.driverVersion, 0u);
    EXPECT_EQ(desc.compatFlags, 0u);
    EXPECT_EQ(desc.familyLevelA, 1u);
    EXPECT_EQ(desc.familyLevelB, 1u);
    // Anisotropic filtering comes back for the reference type: the capability was there all along,
    // and only the family rule, which is not read here, had removed it.
    EXPECT_EQ(desc.devCaps & (GR_DEVCAP_ANISOTROPIC | GR_DEVCAP_REFERENCE | GR_DEVCAP_HARDWARE),
              GR_DEVCAP_ANISOTROPIC | GR_DEVCAP_REFERENCE);

    // No adapter 2: its capabilities cannot be read.
    memset(&desc, 0xA5, sizeof(desc));
    EXPECT_FALSE(Dx9EnumDescribe(m_direct, 2, rd9::DEVICE_TYPE_HARDWARE, DX9_OS_NONE, &desc));
}

// Each shader bit from its version up, compared as the whole version word.
TEST_F(Dx9EnumTest, ShaderBitsStartAtTheirVersions) {
    constexpr uint32_t PS = GR_DEVCAP_PS_1_1 | GR_DEVCAP_PS_1_4 | GR_DEVCAP_PS_2_0 | GR_DEVCAP_PS_3_0;
    constexpr uint32_t VS = GR_DEVCAP_VS_1_1 | GR_DEVCAP_VS_2_0 | GR_DEVCAP_VS_3_0;
    const uint32_t pixel[][2] = {
        {0xFFFF0100, 0},
        {0xFFFF0101, GR_DEVCAP_PS_1_1},
        {0xFFFF0103, GR_DEVCAP_PS_1_1},
        {0xFFFF0104, GR_DEVCAP_PS_1_1 | GR_DEVCAP_PS_1_4},
        {0xFFFF01FF, GR_DEVCAP_PS_1_1 | GR_DEVCAP_PS_1_4},
        {0xFFFF0200, GR_DEVCAP_PS_1_1 | GR_DEVCAP_PS_1_4 | GR_DEVCAP_PS_2_0},
        {0xFFFF02FF, GR_DEVCAP_PS_1_1 | GR_DEVCAP_PS_1_4 | GR_DEVCAP_PS_2_0},
        {0xFFFF0300, PS},
    };
    // Without vertex shaders the pixel versions are checked on their own. The values just below a
    // threshold, 0xFFFF0103 and 0xFFFF01FF, must not gain the next bit.
    Adapter().caps.vertexShaderVersion = 0;
    for (const auto& c : pixel) {
        Adapter().caps.pixelShaderVersion = c[0];
        EXPECT_EQ(Describe().devCaps & PS, c[1]) << std::hex << c[0];
    }
    const uint32_t vertex[][2] = {
        {0xFFFE0100, 0},
        {0xFFFE0101, GR_DEVCAP_VS_1_1},
        {0xFFFE01FF, GR_DEVCAP_VS_1_1},
        {0xFFFE0200, GR_DEVCAP_VS_1_1 | GR_DEVCAP_VS_2_0},
        {0xFFFE02FF, GR_DEVCAP_VS_1_1 | GR_DEVCAP_VS_2_0},
        {0xFFFE0300, VS},
        {0xFFFF0300, VS},  // a pixel-shader word is above every vertex threshold
    };
    // Pixel shader 3.0 is held fixed so that the pixel 1.1 bit is present; without it the vertex
    // 1.1 and 2.0 bits would be removed and the table could not be checked.
    Adapter().caps.pixelShaderVersion = 0xFFFF0300;
    for (const auto& c : vertex) {
        Adapter().caps.vertexShaderVersion = c[0];
        EXPECT_EQ(Describe().devCaps & VS, c[1]) << std::hex << c[0];
    }
}

// Anisotropic filtering needs the filter and at least 4 to 1; alpha to
// coverage on NVIDIA needs the format check, elsewhere ATI's vendor id.
TEST_F(Dx9EnumTest, AnisotropyAndAlphaToCoverageNeedTheirConditionsTogether) {
    struct Case {
        bool filter;
        uint32_t most;
        bool expected;
    };
    // Each failing case misses one condition: 3 to 1 is too low even with the filter, and 16 to 1
    // does not help without it.
    for (const Case& c : {Case{true, 3, false}, Case{true, 4, true}, Case{false, 16, false}}) {
        if (c.filter)
            Adapter().caps.flags |= rd9::CAPS_FILTER_MIN_ANISOTROPIC;
        else
            Adapter().caps.flags &= ~rd9::CAPS_FILTER_MIN_ANISOTROPIC;
        Adapter().caps.maxAnisotropy = c.most;
        EXPECT_EQ((Describe().devCaps & GR_DEVCAP_ANISOTROPIC) != 0, c.expected) << c.filter << " " << c.most;
    }
    // First the format is there but the vendor is unknown, then the vendor is right but the format
    // is missing. Either half alone must give nothing.
    Adapter().formatAtoc = true;
    Adapter().identifier.vendorId = 0x1234;
    EXPECT_FALSE(Describe().devCaps & GR_DEVCAP_ALPHA_TO_COVERAGE);
    Adapter().formatAtoc = false;
    Adapter().identifier.vendorId = 0x10DE;
    EXPECT_FALSE(Describe().devCaps & GR_DEVCAP_ALPHA_TO_COVERAGE);
}

// The non-maskable type's quality count on NVIDIA: one level more per
// quality above 0, up to the third; sample counts past 4 are not asked.
TEST_F(Dx9EnumTest, AntialiasingLevelsFollowTheSampleCountsAndQualities) {
    constexpr uint32_t LEVELS = GR_DEVCAP_MULTISAMPLE_1 | GR_DEVCAP_MULTISAMPLE_2 | GR_DEVCAP_MULTISAMPLE_3;
    Adapter().identifier.vendorId = 0x10DE;
    // Only 5 samples are offered, and that count is not asked for, so the result depends on the
    // non-maskable type. With no qualities it is refused too, and no level remains.
    Adapter().multisampleMask = 1u << 5;
    Adapter().nonMaskableQualities = 0;
    EXPECT_EQ(Describe().devCaps & LEVELS, 0u);
    Adapter().nonMaskableQualities = 1;
    EXPECT_EQ(Describe().devCaps & LEVELS, GR_DEVCAP_MULTISAMPLE_1 | GR_DEVCAP_MULTISAMPLE_2);
    // Three samples give level 2 alone. The non-maskable type still has a quality, but it is not
    // consulted once a plain count has been found.
    Adapter().multisampleMask = 1u << 3;
    EXPECT_EQ(Describe().devCaps & LEVELS, GR_DEVCAP_MULTISAMPLE_2);
}

// Video memory is measured once and kept; the adapter command answers the
// record's capability word and memory, with or without a description.
TEST_F(Dx9EnumTest, VideoMemoryIsMeasuredOnceAndTheAdapterCommandAnswersTheRecord) {
    rd9::RecordGetScript().driverVideoMemory = 512ull << 20;
    EXPECT_EQ(Describe().videoMemory, 512u << 20);
    // The driver's answer is changed to 1 GB after the first description; the second must still
    // give the stored 512 MB.
    rd9::RecordGetScript().driverVideoMemory = 1ull << 30;
    EXPECT_EQ(Describe().videoMemory, 512u << 20);

    ASSERT_TRUE(m_device.Create());
    Dx9DeviceDesc desc;
    ASSERT_TRUE(Dx9EnumGetDevice(0, &desc));
    uint32_t caps = 0, memory = 0;
    // A null description skips the text even with a length of 8, and the other two outputs are
    // still filled.
    EXPECT_EQ(Dx9EnumGetAdapterInfo(0, nullptr, 8, &caps, &memory), static_cast<uint32_t>(GR_RESULT_OK));
    EXPECT_EQ(caps, desc.devCaps);
    EXPECT_EQ(memory, desc.videoMemory);
    EXPECT_EQ(Dx9EnumGetAdapterInfo(1, nullptr, 0, &caps, &memory), static_cast<uint32_t>(GR_RESULT_NO_DEVICE));
}

// Without the rendering library both adapter commands answer 5.
TEST_F(Dx9EnumTest, WithoutTheLibraryTheAdapterCommandsAnswerNoDirect) {
    // A live binding would answer without creating anything, so it is dropped first to make the
    // commands run into the missing library.
    Dx9BindResetForTest();
    rd9::SetMissingForTest(true);
    uint32_t caps = 0, memory = 0, w = 0, h = 0, bits = 0, refresh = 0;
    EXPECT_EQ(Dx9EnumGetAdapterInfo(0, nullptr, 0, &caps, &memory), static_cast<uint32_t>(GR_RESULT_NO_DIRECT));
    EXPECT_EQ(Dx9EnumGetMode(0, 0, &w, &h, &bits, &refresh), static_cast<uint32_t>(GR_RESULT_NO_DIRECT));
    // The switch is global and would make later tests fail to create an interface. The failed
    // attempt left no binding behind, so the next use starts afresh.
    rd9::SetMissingForTest(false);
}

TEST_F(Dx9EnumTest, DisplayModesAreThe32BitOnesAndAPastTheEndIndexAnswersNoMode) {
    // The 16-bit mode in the middle must not take up an index: 0 is 800 by 600, 1 is 1024 by 768
    // and 2 is already past the end. The mode found reports 24 bits, as the unused byte of
    // X8R8G8B8 is not counted.
    Adapter().modes = {{800, 600, 60, rd9::FORMAT_X8R8G8B8}, {640, 480, 60, rd9::FORMAT_R5G6B5},
                       {1024, 768, 75, rd9::FORMAT_X8R8G8B8}};
    ASSERT_TRUE(m_device.Create());
    uint32_t w, h, bits, refresh;
    EXPECT_EQ(Dx9EnumGetMode(0, 1, &w, &h, &bits, &refresh), 0u);
    EXPECT_EQ(w, 1024u);
    EXPECT_EQ(h, 768u);
    EXPECT_EQ(bits, 24u);
    EXPECT_EQ(refresh, 75u);
    EXPECT_EQ(Dx9EnumGetMode(0, 2, &w, &h, &bits, &refresh), static_cast<uint32_t>(GR_RESULT_NO_MODE));
    EXPECT_EQ(Dx9EnumGetMode(1, 0, &w, &h, &bits, &refresh), static_cast<uint32_t>(GR_RESULT_NO_DEVICE));
    // The front-end call answers 0 for the missing mode and clears its outputs: w still held 1024
    // from the successful query.
    EXPECT_EQ(GrGetDisplayMode(0, 2, &w, &h, &bits, &refresh), 0);
    EXPECT_EQ(w, 0u);
    wchar description[8];
    uint32_t caps = 0, memory = 0;
    ASSERT_EQ(GrGetAdapterInfo(0, 8, description, &caps, &memory), 1);
    EXPECT_EQ(description[6], u'i');  // "Recordi", cut to the buffer
    EXPECT_EQ(description[7], 0);
    EXPECT_NE(caps, 0u);
    // The 9s are values the adapter does not have, so the checks show that the vendor and the
    // second version word were really written.
    uint32_t vendor = 9, version[2] = {9, 9};
    GrGetAdapterId(&vendor, version);
    EXPECT_EQ(vendor, 0u);
    EXPECT_EQ(version[1], 0x00010000u);
    // The device publishes the adapter's identity in every mode.
    EXPECT_EQ(GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_VIDEO_MEMORY), static_cast<uint32_t>(DX9_DEFAULT_VIDEO_MEMORY));
    EXPECT_EQ(GrGetModeMetric(GR_MODE_HIDDEN, GR_METRIC_FAMILY_LEVEL_B), 1u);
}

TEST_F(Dx9EnumTest, VideoMemoryComesFromTheDriverWhenItTellsAndIsCutAtFourGigabytes) {
    rd9::RecordGetScript().driverVideoMemory = 12ull << 30;
    EXPECT_EQ(Describe().videoMemory, 0xFFF00000u);
    // Without this reset the next description would reuse the 12 GB already measured and clamp it
    // again.
    Dx9EnumResetVideoMemoryForTest();
    rd9::RecordGetScript().driverVideoMemory = 512ull << 20;
    EXPECT_EQ(Describe().videoMemory, 512u << 20);
    // This device is family 26, which is assumed to have 16 MB; the assumption wins although 512
    // MB has already been measured and stored.
    Adapter().identifier.vendorId = 0x8086;
    Adapter().identifier.deviceId = 0x7800;
    EXPECT_EQ(Describe().videoMemory, 16u << 20);
}

}  // namespace
