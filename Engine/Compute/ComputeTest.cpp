/*
 * Runs the compute layer's init, shutdown and handle calls against the CPU driver, which is a
 * table of named entry points. A test changes the driver by copying that table, removing or
 * replacing an entry, and installing the copy before it calls ComputeInit. Reference count,
 * library and device list outlive a single test, so the fixture puts them back on both sides of
 * each one.
 */
#include "Engine/Compute/Compute.h"

#include "Engine/Gr/GrTestDevice.h"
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
        // Tests install pointers to Library objects local to their bodies, so the pointer has to
        // be replaced before the next test uses it.
        ComputeSetLibraryForTest(cd::CpuDriver());
        // Without this the next test would begin with the last case of the processor test, {0, 0},
        // on which init fails.
        cd::CpuDriverSetDevicesForTest(nullptr, 0);
    }
};

TEST_F(Compute, SecondInitOnlyCountsAndTheLastShutdownDestroysOnce) {
    // Counts are compared with this value, so the test doesn't rely on the driver starting at zero
    // contexts.
    const int before = cd::CpuDriverLiveContexts();
    ASSERT_TRUE(ComputeInit(false));
    ASSERT_TRUE(ComputeInit(false));
    EXPECT_EQ(ComputeGetRefCount(), 2u);
    EXPECT_EQ(cd::CpuDriverLiveContexts(), before + 1);
    ComputeShutdown();
    EXPECT_EQ(cd::CpuDriverLiveContexts(), before + 1);
    ComputeShutdown();
    EXPECT_EQ(cd::CpuDriverLiveContexts(), before);
    // One shutdown too many has to leave the unsigned count at 0 and not wrap it.
    ComputeShutdown();
    EXPECT_EQ(ComputeGetRefCount(), 0u);
}

TEST_F(Compute, DriverWithoutAnEntryPointFailsInit) {
    const cd::Library* full = cd::CpuDriver();
    std::vector<cd::Entry> entries(full->entries, full->entries + full->count);
    for (size_t i = 0; i < entries.size(); ++i)
        if (std::strcmp(entries[i].name, "cuStreamQuery") == 0)
            entries.erase(entries.begin() + static_cast<long>(i));
    // The Library only points at the vector's data, so the vector must stay alive and unchanged
    // while it is installed.
    const cd::Library lacking = {"nvcuda.dll", entries.data(), entries.size()};
    ComputeSetLibraryForTest(&lacking);
    CGrLogCapture log;
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ComputeInit(false));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Failed to GetProcAddress on function \"cuStreamQuery\" from nvcuda.dll"),
              std::string::npos);
    EXPECT_TRUE(log.Logged("CUDA initialization failed with 999"));

    // A null library takes the path of a failed load, which prints its own message to stdout.
    ComputeSetLibraryForTest(nullptr);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(ComputeInit(false));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("LoadLibrary \"nvcuda.dll\" failed!"), std::string::npos);
}

// A driver entry is a plain function pointer and can't carry captures, so the chosen device is
// recorded here; -1 means no context was asked for.
int s_contextDevice = -1;
cd::CUresult RecordedContext(cd::CUcontext* context, unsigned flags, cd::CUdevice device) {
    s_contextDevice = device;
    using Create = cd::CUresult (*)(cd::CUcontext*, unsigned, cd::CUdevice);
    // Looks the name up in the CPU driver's own table; the installed copy would give this function
    // again and recurse without end.
    return reinterpret_cast<Create>(cd::LibraryLookup(cd::CpuDriver(), "cuCtxCreate"))(context, flags, device);
}

// The context goes on the first device of the most multiprocessors; none
// with any fails.
TEST_F(Compute, TheDeviceWithStrictlyMoreProcessorsWins) {
    const cd::Library* full = cd::CpuDriver();
    std::vector<cd::Entry> entries(full->entries, full->entries + full->count);
    for (cd::Entry& e : entries)
        if (std::strcmp(e.name, "cuCtxCreate") == 0)
            e.function = reinterpret_cast<void*>(&RecordedContext);
    const cd::Library recorded = {full->name, entries.data(), entries.size()};
    ComputeSetLibraryForTest(&recorded);
    // Processor counts per device and the index expected, -1 for a failed init. In {2, 6, 3, 6}
    // device 1 beats device 0, and device 3 only equals it, so 1 stays.
    const struct {
        std::vector<int> counts;
        int chosen;
    } cases[] = {{{8, 8}, 0}, {{8, 16}, 1}, {{16, 8}, 0}, {{0, 4, 4}, 1}, {{2, 6, 3, 6}, 1}, {{0, 0}, -1}};
    for (const auto& c : cases) {
        cd::CpuDriverSetDevicesForTest(c.counts.data(), static_cast<int>(c.counts.size()));
        // Cleared for each case, or {0, 0} would still show device 1 from the case before it.
        s_contextDevice = -1;
        EXPECT_EQ(ComputeInit(false), c.chosen >= 0) << c.counts.size();
        EXPECT_EQ(s_contextDevice, c.chosen) << c.counts.size() << " devices, first " << c.counts[0];
        EXPECT_EQ(ComputeGetRefCount(), c.chosen >= 0 ? 1u : 0u);
        ComputeShutdown();
    }
}

// The two refusals return different codes, so the log shows which entry point init called.
cd::CUresult FailedContext(cd::CUcontext*, unsigned, cd::CUdevice) {
    return 999;
}
cd::CUresult FailedGraphicsContext(cd::CUcontext*, cd::CUdevice*, unsigned, void*) {
    return 998;
}

// A graphics-bound context needs the device; a context the driver refuses
// is logged with its error and holds no reference.
TEST_F(Compute, ContextsNeedTheGraphicsDeviceAndTheDriversConsent) {
    {
        CGrLogCapture log;
        EXPECT_FALSE(ComputeInit(true));
        EXPECT_TRUE(log.Logged("DirectX 9 device must be created before Compute for graphics bind."));
        EXPECT_FALSE(log.Logged("CUDA context creation failed"));
        EXPECT_EQ(ComputeGetRefCount(), 0u);
    }
    // Lives to the end of the test, so the later ComputeInit(true) gets past the device check and
    // reaches the refusing driver.
    CGrTestDevice graphics;
    ASSERT_TRUE(graphics.Get());
    const int before = cd::CpuDriverLiveContexts();
    EXPECT_TRUE(ComputeInit(true));
    EXPECT_EQ(ComputeGetRefCount(), 1u);
    EXPECT_EQ(cd::CpuDriverLiveContexts(), before + 1);
    ComputeShutdown();
    EXPECT_EQ(cd::CpuDriverLiveContexts(), before);

    const cd::Library* full = cd::CpuDriver();
    std::vector<cd::Entry> entries(full->entries, full->entries + full->count);
    for (cd::Entry& e : entries) {
        if (std::strcmp(e.name, "cuCtxCreate") == 0)
            e.function = reinterpret_cast<void*>(&FailedContext);
        else if (std::strcmp(e.name, "cuD3D9CtxCreate") == 0)
            e.function = reinterpret_cast<void*>(&FailedGraphicsContext);
    }
    const cd::Library refusing = {full->name, entries.data(), entries.size()};
    ComputeResetForTest();
    ComputeSetLibraryForTest(&refusing);
    for (const bool bind : {true, false}) {
        CGrLogCapture log;
        EXPECT_FALSE(ComputeInit(bind)) << bind;
        EXPECT_TRUE(log.Logged(bind ? "CUDA context creation failed with error: 998"
                                    : "CUDA context creation failed with error: 999"))
            << bind;
        EXPECT_EQ(ComputeGetRefCount(), 0u) << bind;
    }
}

TEST_F(Compute, ModulesFunctionsAndStreamsGetTypedHandles) {
    ASSERT_TRUE(ComputeInit(false));
    const uint32_t module = ComputeLoadModule(MLAA_MODULE);
    // A handle holds its type in the upper 16 bits and an index from 1 in the lower: 3 is a
    // module, 2 a function, 4 a stream. The first module is 0x30001, and 0 means failure.
    EXPECT_EQ(module, (3u << 16) | 1u);
    EXPECT_EQ(ComputeGetFunction(module, "MLAA"), (2u << 16) | 1u);
    EXPECT_EQ(ComputeGetFunction(module, "ComputeColorDifferences"), (2u << 16) | 2u);
    EXPECT_EQ(ComputeGetFunction(module, "Sharpen"), 0u);
    // The freed entry is handed out again.
    EXPECT_EQ(ComputeGetFunction(module, "VisualizeColorDifferences"), (2u << 16) | 3u);
    EXPECT_EQ(ComputeLoadModule(".compute 1\n.entry Unknown\n"), 0u);
    EXPECT_EQ(ComputeLoadModule("not a module"), 0u);
    // The two failed loads used up no index, so loading the same image again gives module 2.
    EXPECT_EQ(ComputeLoadModule(MLAA_MODULE), (3u << 16) | 2u);
    const uint32_t stream = ComputeCreateStream();
    EXPECT_EQ(stream, (4u << 16) | 1u);
    ComputeDestroyStream(stream);
    // The destroyed stream's index is free again, so the same handle comes back.
    EXPECT_EQ(ComputeCreateStream(), stream);
    ComputeDestroyStream(stream);
}

}  // namespace
