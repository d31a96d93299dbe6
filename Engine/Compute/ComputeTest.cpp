#include "Engine/Compute/Compute.h"

#include "Engine/Gr/GrTestSupport.h"
#include "Kits/Compute/ComputeDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

const char* const MLAA_MODULE = COMPUTE_MLAA_MODULE;

struct Compute : ::testing::Test {
    void SetUp() override {
        ComputeSetLibraryForTest(cd::CpuDriver());
        ComputeResetForTest();
    }
    void TearDown() override {
        ComputeResetForTest();
        ComputeSetLibraryForTest(cd::CpuDriver());
        cd::CpuDriverSetDevicesForTest(nullptr, 0);
    }
};

TEST_F(Compute, SecondInitOnlyCountsAndTheLastShutdownDestroysOnce) {
    const int before = cd::CpuDriverLiveContexts();
    ASSERT_TRUE(ComputeInit(false));
    ASSERT_TRUE(ComputeInit(false));
    EXPECT_EQ(ComputeGetRefCount(), 2u);
    EXPECT_EQ(cd::CpuDriverLiveContexts(), before + 1);
    ComputeShutdown();
    EXPECT_EQ(cd::CpuDriverLiveContexts(), before + 1);
    ComputeShutdown();
    EXPECT_EQ(cd::CpuDriverLiveContexts(), before);
    ComputeShutdown();
    EXPECT_EQ(ComputeGetRefCount(), 0u);
}

TEST_F(Compute, DriverWithoutAnEntryPointFailsInit) {
    const cd::Library* full = cd::CpuDriver();
    std::vector<cd::Entry> entries(full->entries, full->entries + full->count);
    for (size_t i = 0; i < entries.size(); ++i)
        if (std::strcmp(entries[i].name, "cuStreamQuery") == 0)
            entries.erase(entries.begin() + static_cast<long>(i));
    const cd::Library lacking = {"nvcuda.dll", entries.data(), entries.size()};
    ComputeSetLibraryForTest(&lacking);
    CGrLogCapture log;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ComputeInit(false));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Failed to GetProcAddress on function \"cuStreamQuery\" from nvcuda.dll"),
              std::string::npos);
    EXPECT_TRUE(log.Logged("CUDA initialization failed with 999"));

    ComputeSetLibraryForTest(nullptr);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ComputeInit(false));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("LoadLibrary \"nvcuda.dll\" failed!"), std::string::npos);
}

TEST_F(Compute, TheDeviceWithStrictlyMoreProcessorsWins) {
    const struct {
        std::vector<int> counts;
        bool ok;
    } cases[] = {{{8, 8}, true}, {{8, 16}, true}, {{0, 0}, false}};
    for (const auto& c : cases) {
        cd::CpuDriverSetDevicesForTest(c.counts.data(), static_cast<int>(c.counts.size()));
        EXPECT_EQ(ComputeInit(false), c.ok);
        ComputeShutdown();
    }
}

TEST_F(Compute, GraphicsBindNeedsADevice) {
    CGrLogCapture log;
    EXPECT_FALSE(ComputeInit(true));
    EXPECT_TRUE(log.Logged("DirectX 9 device must be created before Compute for graphics bind."));
}

TEST_F(Compute, ModulesFunctionsAndStreamsGetTypedHandles) {
    ASSERT_TRUE(ComputeInit(false));
    const uint32_t module = ComputeLoadModule(MLAA_MODULE);
    EXPECT_EQ(module, (3u << 16) | 1u);
    EXPECT_EQ(ComputeGetFunction(module, "MLAA"), (2u << 16) | 1u);
    EXPECT_EQ(ComputeGetFunction(module, "ComputeColorDifferences"), (2u << 16) | 2u);
    EXPECT_EQ(ComputeGetFunction(module, "Sharpen"), 0u);
    // The freed entry is handed out again.
    EXPECT_EQ(ComputeGetFunction(module, "VisualizeColorDifferences"), (2u << 16) | 3u);
    EXPECT_EQ(ComputeLoadModule(".compute 1\n.entry Unknown\n"), 0u);
    EXPECT_EQ(ComputeLoadModule("not a module"), 0u);
    EXPECT_EQ(ComputeLoadModule(MLAA_MODULE), (3u << 16) | 2u);
    const uint32_t stream = ComputeCreateStream();
    EXPECT_EQ(stream, (4u << 16) | 1u);
    ComputeDestroyStream(stream);
    EXPECT_EQ(ComputeCreateStream(), stream);
    ComputeDestroyStream(stream);
}

}  // namespace
