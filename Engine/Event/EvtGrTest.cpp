/*
 * Checks the reference counting of the held device, the replacement of one destroy hook by
 * another, and the stops on misuse. Each test starts with a flush that succeeds, and teardown runs
 * the destroy hook so that a device still held does not carry over into the next test. The
 * destructor count in s_destroyed shows when a last reference went.
 */
#include "Engine/Event/EvtGr.h"

#include "Core/Basics/Ref.h"
#include "Engine/Event/Event.h"

#include <gtest/gtest.h>

namespace {

int s_destroyed;

class CTestDevice : public CRefObject {
public:
    ~CTestDevice() override { ++s_destroyed; }
};

int FlushOk() {
    // Nonzero and distinctive, so the tests can see that EvtGrSetDevice hands the flush result
    // through unchanged.
    return 7;
}

int FlushFails() {
    return 0;
}

class EvtGrTest : public testing::Test {
protected:
    void SetUp() override {
        s_destroyed = 0;
        EvtGrSetTestFlush(FlushOk);
    }
    void TearDown() override {
        // Frees the event context: drops any device still held.
        EventRunDestroyHook(nullptr);
        EvtGrSetTestFlush(nullptr);
    }
};

TEST_F(EvtGrTest, HoldsOneReferenceUntilTheContextIsFreed) {
    CTestDevice* device = new CTestDevice;
    device->AddRef();
    EXPECT_EQ(EvtGrSetDevice(device), 7);
    // One count is the test's own AddRef, the other the layer's; after the test's Release the
    // layer's alone keeps the device alive.
    EXPECT_EQ(device->GetRefCount(), 2u);
    device->Release();
    EXPECT_EQ(s_destroyed, 0);

    // Freeing the context releases the last reference, once.
    EventRunDestroyHook(nullptr);
    EXPECT_EQ(s_destroyed, 1);
    EventRunDestroyHook(nullptr);
    EXPECT_EQ(s_destroyed, 1);

    // A new device can be set afterwards.
    CTestDevice* second = new CTestDevice;
    second->AddRef();
    EXPECT_EQ(EvtGrSetDevice(second), 7);
    EventRunDestroyHook(nullptr);
    EXPECT_EQ(second->GetRefCount(), 1u);
    second->Release();
    EXPECT_EQ(s_destroyed, 2);
}

TEST_F(EvtGrTest, DestroyHookIsReplacedByALaterOne) {
    static int calls;
    calls = 0;
    EventSetDestroyHook([](Event::CContext*) { ++calls; });
    EventSetDestroyHook([](Event::CContext*) { calls += 10; });
    EventRunDestroyHook(nullptr);
    // 10 rather than 1 or 11 shows that only the later hook ran.
    EXPECT_EQ(calls, 10);
}

using EvtGrDeathTest = EvtGrTest;

TEST_F(EvtGrDeathTest, MisuseStops) {
    EXPECT_DEATH(EvtGrSetDevice(nullptr), "device");
    EXPECT_DEATH(EvtGrReleaseDevice(), "s_grDevice");
    // The statement runs in a child process, so the device set there never reaches this process's
    // state.
    EXPECT_DEATH(
        {
            CTestDevice* device = new CTestDevice;
            EvtGrSetDevice(device);
            EvtGrSetDevice(device);
        },
        "!s_grDevice");
}

TEST_F(EvtGrDeathTest, DeviceThatFailsItsFirstSubmissionStops) {
    EvtGrSetTestFlush(FlushFails);
    EXPECT_DEATH(
        {
            CTestDevice* device = new CTestDevice;
            EvtGrSetDevice(device);
        },
        "Failed to validate Gr device");
    // Without a seam the graphics front end has no device, so the same happens.
    EvtGrSetTestFlush(nullptr);
    EXPECT_DEATH(
        {
            CTestDevice* device = new CTestDevice;
            EvtGrSetDevice(device);
        },
        "Failed to validate Gr device");
}

}  // namespace
