// Stereo and the display viewport: the staging image, the update's refill
// rules and the viewport's messages through a fake driver, and the device
// without one (as on Linux).

#include "Engine/Gr/Dev/GrDev.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrStereo.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTestSupport.h"
#include "Kits/Window/WindowMsg.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A driver that answers from its public fields and records the calls it gets. The queries write
// their outputs even when the result is an error, so a test can tell whether the caller looks at
// the result.
class CFakeStereo final : public IGrStereoDriver {
public:
    int32_t SetUp(uint32_t mode) override {
        setUps.push_back(mode);
        // Counts the device creations recorded so far, which later shows whether set-up came
        // first.
        devicesBeforeSetUp.push_back(rd9::RecordLines("CreateDevice(").size());
        return GR_STEREO_OK;
    }
    // The fake hands itself out as the handle, so that DestroyHandle can check it gets the same
    // pointer back.
    int32_t CreateHandle(void** handle) override {
        ++handles;
        *handle = this;
        return GR_STEREO_OK;
    }
    void DestroyHandle(void* handle) override {
        EXPECT_EQ(this, handle);
        ++destroyed;
    }
    int32_t IsActivated(void*, bool* value) override {
        *value = active;
        return activeResult;
    }
    int32_t Activate(void*) override {
        ++activations;
        return GR_STEREO_OK;
    }
    int32_t Deactivate(void*) override {
        ++deactivations;
        return GR_STEREO_OK;
    }
    int32_t GetEyeSeparation(void*, float* value) override {
        *value = eye;
        return eyeResult;
    }
    int32_t GetSeparation(void*, float* value) override {
        *value = separation;
        return separationResult;
    }
    int32_t GetConvergence(void*, float* value) override {
        *value = convergence;
        return convergenceResult;
    }
    int32_t CaptureImage(void*) override { return captureResult; }
    int32_t GetPrimaryDisplay(uint32_t* id) override {
        *id = 77;
        return GR_STEREO_OK;
    }
    // Fills at most the given capacity and reports that number, also when the result is an error.
    int32_t GetMosaicViewports(uint32_t, uint32_t, uint32_t, GrRect* viewports, uint32_t capacity,
                               uint32_t* count) override {
        *count = 0;
        for (const GrRect& rect : mosaic)
            if (*count < capacity)
                viewports[(*count)++] = rect;
        return mosaicResult;
    }
    bool HasTexture() override { return texture; }
    bool CreateTexture() override {
        // A forced failure leaves the texture missing, so the next update asks for it again.
        texture = !failTexture;
        return texture;
    }
    int32_t UpdateTexture(const uint8_t* staging) override {
        // Copied because the staging image is a local array of the update and is gone after the
        // call.
        fills.emplace_back(staging, staging + GR_STEREO_STAGING_BYTES);
        return updateResult;
    }
    void BindTexture(uint32_t sampler) override { bound.push_back(sampler); }
    void ReleaseTexture() override { texture = false; }

    bool active = false, texture = false, failTexture = false;
    int32_t activeResult = GR_STEREO_OK, convergenceResult = GR_STEREO_OK, updateResult = GR_STEREO_OK;
    int32_t eyeResult = GR_STEREO_OK, separationResult = GR_STEREO_OK;
    int32_t captureResult = GR_STEREO_OK, mosaicResult = GR_STEREO_OK;
    // These give a shift of 6.5 * 50 * 0.01 = 3.25 in the staging image.
    float eye = 6.5f, separation = 50.0f, convergence = 2.0f;
    std::vector<GrRect> mosaic;
    std::vector<uint32_t> setUps, bound;
    std::vector<size_t> devicesBeforeSetUp;
    std::vector<std::vector<uint8_t>> fills;
    uint32_t handles = 0, destroyed = 0, activations = 0, deactivations = 0;
};

// Runs the stereo functions on a manager of its own with the fake as driver. The device is built
// before the driver is set, so the calls counted in the fake come from the test's manager and not
// from the device's creation.
class StereoF : public testing::Test {
protected:
    void SetUp() override {
        // The once-only flag outlives a test, so it is cleared for tests that count messages.
        GrStereoResetForTest();
        GrStereoSetDriver(&m_fake);
        // The driver must be set before this, or the set-up call would not reach the fake.
        m_manager = GrStereoCreate(nullptr);
    }
    void TearDown() override {
        // Goes before the driver is cleared, since the handle can be destroyed only through a
        // driver.
        GrStereoDestroy(m_manager);
        GrStereoSetDriver(nullptr);
    }
    // Passes the capability bit directly, because the test device itself was made without a stereo
    // driver.
    void Update(bool lost = false) { GrStereoUpdate(m_manager, GR_DEVCAP_STEREO, GR_MODE_FULLSCREEN, lost); }

    // Members are destroyed in reverse order, so the fake goes before the device. TearDown has
    // cleared the driver pointer by then, and the device's release cannot reach a dead fake.
    CGrTestDevice m_device;
    CFakeStereo m_fake;
    GrStereoManager* m_manager = nullptr;
};

// The offset is in bytes: 0, 4 and 8 are the left eye's floats, 128 onwards the right eye's.
float FloatAt(const std::vector<uint8_t>& image, uint32_t offset) {
    float value;
    memcpy(&value, image.data() + offset, sizeof(value));
    return value;
}

uint32_t WordAt(const std::vector<uint8_t>& image, uint32_t offset) {
    uint32_t value;
    memcpy(&value, image.data() + offset, sizeof(value));
    return value;
}

TEST_F(StereoF, TheStagingImageCarriesBothEyesAndTheDriversHeader) {
    // A fill pattern other than zero makes bytes that were not written visible.
    std::vector<uint8_t> image(GR_STEREO_STAGING_BYTES, 0xAB);
    GrStereoWriteStaging(image.data(), 6.5f, 50.0f, 2.0f);
    const float s = 6.5f * 50.0f * 0.01f;
    EXPECT_FLOAT_NEAR(-s, FloatAt(image, 0));
    EXPECT_FLOAT_NEAR(2.0f, FloatAt(image, 4));
    EXPECT_FLOAT_NEAR(1.0f, FloatAt(image, 8));
    EXPECT_EQ(0xABABABABu, WordAt(image, 12));  // w untouched
    EXPECT_FLOAT_NEAR(s, FloatAt(image, 128));
    EXPECT_FLOAT_NEAR(2.0f, FloatAt(image, 132));
    EXPECT_FLOAT_NEAR(-1.0f, FloatAt(image, 136));
    // Five little-endian words: the signature, width 16, height 2, 16 bytes per texel and flags 0.
    const uint8_t header[20] = {0x4E, 0x56, 0x33, 0x44, 16, 0, 0, 0, 2, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(0, memcmp(header, image.data() + 256, sizeof(header)));
    // The header takes bytes 256 to 275, so 276 is the first byte after it and must keep the
    // pattern.
    EXPECT_EQ(0xABu, image[276]);
}

TEST_F(StereoF, CreationSetsTheDriverUpAndReplacesTheOldManager) {
    EXPECT_EQ(std::vector<uint32_t>{1}, m_fake.setUps);
    // Creation alone makes no handle. This update does, which gives the replacement below
    // something to destroy.
    Update();
    EXPECT_EQ(1u, m_fake.handles);
    m_manager = GrStereoCreate(m_manager);
    EXPECT_EQ(1u, m_fake.destroyed);
    EXPECT_EQ(2u, m_fake.setUps.size());
}

TEST_F(StereoF, WithoutTheStereoCapabilityTheUpdateChangesNothing) {
    // A value the update never writes by itself in this state: it would store 1 for an inactive
    // manager, so 0.5 shows that nothing was written.
    GrSetStereoParam(0.5f);
    GrStereoUpdate(m_manager, 0, GR_MODE_FULLSCREEN, false);
    EXPECT_FLOAT_NEAR(0.5f, GrGetStereoParam());
    EXPECT_FALSE(m_fake.texture);
    EXPECT_EQ(0u, m_fake.handles);
    EXPECT_TRUE(m_fake.fills.empty());
}

TEST_F(StereoF, TheTextureIsRefilledOnlyWhenSomethingChanged) {
    m_fake.active = true;
    Update();  // the first update: refilled by the device-lost rule
    ASSERT_EQ(1u, m_fake.fills.size());
    EXPECT_FLOAT_NEAR(1.0f, GrGetStereoParam());  // the stored state was inactive
    // Before its first handle the driver cannot answer: not active yet.
    EXPECT_EQ(0u, GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_STEREO));
    EXPECT_EQ(std::vector<uint32_t>{GR_STEREO_SAMPLER}, m_fake.bound);
    // Nothing changed, so there is no second fill. The stored convergence of 2 and the active
    // state now reach the parameter and the metric.
    Update();
    EXPECT_EQ(1u, m_fake.fills.size());
    EXPECT_FLOAT_NEAR(2.0f, GrGetStereoParam());
    EXPECT_EQ(1u, GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_STEREO));
    m_fake.convergence = 3.0f;
    // Offset 4 of row 0 is the left eye's convergence, which must carry the new value in the same
    // update.
    Update();
    ASSERT_EQ(2u, m_fake.fills.size());
    EXPECT_FLOAT_NEAR(3.0f, FloatAt(m_fake.fills[1], 4));
    // Lost, then back: refilled when the device returns.
    Update(true);
    // Going lost with equal values is no reason to refill. It just marks the manager, so that the
    // next call sees the device come back.
    EXPECT_EQ(2u, m_fake.fills.size());
    Update(false);
    EXPECT_EQ(3u, m_fake.fills.size());
    // Deactivated: refilled with zero values.
    m_fake.active = false;
    // The driver's values are not read while it is off. The zeros come from the update's own
    // initial values, although the fake still holds a convergence of 3.
    Update();
    ASSERT_EQ(4u, m_fake.fills.size());
    EXPECT_FLOAT_NEAR(0.0f, FloatAt(m_fake.fills[3], 4));
    EXPECT_EQ(0u, GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_STEREO));
    // A read error ends the update without a change.
    m_fake.active = true;
    m_fake.convergenceResult = -1;
    // The switch to active would call for a refill, but the failed convergence read returns before
    // it.
    Update();
    EXPECT_EQ(4u, m_fake.fills.size());
}

TEST_F(StereoF, TextureFailuresAreLogged) {
    CGrLogCapture log;
    m_fake.failTexture = true;
    Update();
    EXPECT_TRUE(log.Logged("Failed to create stereo texture"));
    // The update stops at the missing texture, before it would create a handle.
    EXPECT_EQ(0u, m_fake.handles);
    m_fake.failTexture = false;
    m_fake.updateResult = -2;
    Update();
    // The result is printed as unsigned hex, so -2 shows as 0xfffffffe.
    EXPECT_TRUE(log.Logged("Update stereo surface failed with 0xfffffffe"));
}

TEST_F(StereoF, ActivationFollowsTheModesWish) {
    Update();  // makes the handle
    // The update has just stored the metric as 0 and the driver is off, so wish and state agree.
    GrStereoActivate(m_manager, GR_DEVCAP_STEREO, GR_MODE_FULLSCREEN);
    EXPECT_EQ(0u, m_fake.activations + m_fake.deactivations);
    GrSetModeMetricEx(GR_MODE_FULLSCREEN, GR_METRIC_STEREO, 1, 0);
    GrStereoActivate(m_manager, GR_DEVCAP_STEREO, GR_MODE_FULLSCREEN);
    EXPECT_EQ(1u, m_fake.activations);
    // The fake does not change its own state on Activate, so the test plays the driver's part.
    m_fake.active = true;
    GrStereoActivate(m_manager, GR_DEVCAP_STEREO, GR_MODE_FULLSCREEN);
    EXPECT_EQ(1u, m_fake.activations);
    GrSetModeMetricEx(GR_MODE_FULLSCREEN, GR_METRIC_STEREO, 0, 0);
    GrStereoActivate(m_manager, GR_DEVCAP_STEREO, GR_MODE_FULLSCREEN);
    EXPECT_EQ(1u, m_fake.deactivations);
    // Windowed or without the capability: nothing.
    GrSetModeMetricEx(GR_MODE_WINDOWED, GR_METRIC_STEREO, 1, 0);
    m_fake.active = false;
    // The wish is on and the driver off, so only the mode check holds this call back. In the next
    // call it is the missing capability bit.
    GrStereoActivate(m_manager, GR_DEVCAP_STEREO, GR_MODE_WINDOWED);
    GrStereoActivate(m_manager, 0, GR_MODE_FULLSCREEN);
    EXPECT_EQ(1u, m_fake.activations);
}

TEST_F(StereoF, AnyChangedValueRefillsAndAnyFailedReadChangesNothing) {
    m_fake.active = true;
    Update();
    ASSERT_EQ(1u, m_fake.fills.size());
    // Member pointers let one loop step each of the three values in turn.
    float CFakeStereo::*const values[3] = {&CFakeStereo::eye, &CFakeStereo::separation, &CFakeStereo::convergence};
    for (uint32_t i = 0; i < 3; ++i) {
        // The steps give shifts of -7.5 * 50 * 0.01 = -3.75, then -7.5 * 51 * 0.01 = -3.825. The
        // last step leaves the shift and raises the convergence to 3.
        m_fake.*values[i] += 1.0f;
        Update();
        // One fill came from the first update, and each step adds exactly one.
        ASSERT_EQ(2u + i, m_fake.fills.size()) << i;
        EXPECT_FLOAT_NEAR(-m_fake.eye * m_fake.separation * 0.01f, FloatAt(m_fake.fills.back(), 0)) << i;
        EXPECT_FLOAT_NEAR(m_fake.convergence, FloatAt(m_fake.fills.back(), 4)) << i;
    }
    int32_t CFakeStereo::*const results[3] = {&CFakeStereo::eyeResult, &CFakeStereo::separationResult,
                                              &CFakeStereo::convergenceResult};
    for (uint32_t i = 0; i < 3; ++i) {
        // Binds are counted too, because a failed read must return before the texture is bound.
        const size_t fills = m_fake.fills.size(), binds = m_fake.bound.size();
        m_fake.*results[i] = -1;
        // The changed convergence makes a refill due, so a missing fill can be put down to the
        // failed read. It is taken back afterwards, so that each round starts from the stored
        // values.
        m_fake.convergence += 1.0f;
        Update();
        EXPECT_EQ(fills, m_fake.fills.size()) << i;
        EXPECT_EQ(binds, m_fake.bound.size()) << i;
        m_fake.*results[i] = GR_STEREO_OK;
        m_fake.convergence -= 1.0f;
    }
}

TEST_F(StereoF, AnErrorOfTheActivityQueryCountsAsOff) {
    m_fake.active = true;
    // Two updates are needed: the first makes the handle after writing the metric, and the second
    // can then record 1.
    Update();
    Update();
    EXPECT_EQ(1u, GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_STEREO));
    m_fake.activeResult = -1;  // the fake still answers "on"
    Update();
    EXPECT_EQ(0u, GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_STEREO));
    // Treated as a switch to off, so the second fill carries zeros although the fake still offers
    // its old values.
    ASSERT_EQ(2u, m_fake.fills.size());
    EXPECT_FLOAT_NEAR(0.0f, FloatAt(m_fake.fills[1], 0));
    EXPECT_FLOAT_NEAR(0.0f, FloatAt(m_fake.fills[1], 4));
    // The parameter follows the stored state, which became inactive in the update before, so it is
    // 1 from here on.
    Update();
    EXPECT_FLOAT_NEAR(1.0f, GrGetStereoParam());
    // The update of the current mode writes metric 13 without marking it.
    GrDevice()->m_dirty = 0;
    m_fake.activeResult = GR_STEREO_OK;
    GrStereoUpdate(m_manager, GR_DEVCAP_STEREO, GR_MODE_WINDOWED, false);
    uint32_t value = 0;
    EXPECT_TRUE(GrGetModeMetricIfPresent(GR_MODE_WINDOWED, GR_METRIC_STEREO, &value));
    EXPECT_EQ(1u, value);
    EXPECT_EQ(0u, GrDevice()->m_dirty);
}

TEST_F(StereoF, ActivationWaitsForAHandleAndWithoutAWishTakesTheDriversAnswer) {
    GrSetModeMetricEx(GR_MODE_FULLSCREEN, GR_METRIC_STEREO, 1, 0);
    // Without a handle the call returns before it looks at the wish, so the stored 1 activates
    // nothing.
    GrStereoActivate(m_manager, GR_DEVCAP_STEREO, GR_MODE_FULLSCREEN);
    EXPECT_EQ(0u, m_fake.activations);
    Update();  // makes the handle
    // The middle case answers "on" together with an error and must be recorded as 0.
    const struct {
        bool active;
        int32_t result;
        uint32_t metric;
    } cases[] = {{true, GR_STEREO_OK, 1}, {true, -1, 0}, {false, GR_STEREO_OK, 0}};
    for (const auto& c : cases) {
        // Clearing the presence bit removes the wish. It is done in each round because the
        // activation call stores the metric again.
        GrDevice()->m_presence[GR_MODE_FULLSCREEN] &= ~(1u << GR_METRIC_STEREO);
        m_fake.active = c.active;
        m_fake.activeResult = c.result;
        GrStereoActivate(m_manager, GR_DEVCAP_STEREO, GR_MODE_FULLSCREEN);
        // No case expects 9, so an output that was not written would show.
        uint32_t value = 9;
        EXPECT_TRUE(GrGetModeMetricIfPresent(GR_MODE_FULLSCREEN, GR_METRIC_STEREO, &value)) << c.metric;
        EXPECT_EQ(c.metric, value);
        // Taking over the driver's answer must not switch the driver.
        EXPECT_EQ(0u, m_fake.activations + m_fake.deactivations);
    }
    // In the current mode the answer is written without marking it.
    CIGrDevice* device = GrDevice();
    // Remembered and put back at the end, so that the device is torn down in its own mode.
    const uint32_t mode = device->m_mode;
    device->m_mode = GR_MODE_FULLSCREEN;
    device->m_dirty = 0;
    device->m_presence[GR_MODE_FULLSCREEN] &= ~(1u << GR_METRIC_STEREO);
    GrStereoActivate(m_manager, GR_DEVCAP_STEREO, GR_MODE_FULLSCREEN);
    EXPECT_EQ(0u, device->m_dirty);
    device->m_mode = mode;
}

TEST_F(StereoF, WithTheCapabilityADriverAndAManagerAreRequired) {
    GrStereoSetDriver(nullptr);
    // The missing driver is the first thing checked once capability and mode allow stereo, so the
    // lack of a handle plays no part.
    EXPECT_DEATH(GrStereoActivate(m_manager, GR_DEVCAP_STEREO, GR_MODE_FULLSCREEN), "IDxBindNvApiIsLoaded");
    // Put back for TearDown, and so that the next death can come only from the null manager.
    GrStereoSetDriver(&m_fake);
    EXPECT_DEATH(GrStereoUpdate(nullptr, GR_DEVCAP_STEREO, GR_MODE_FULLSCREEN, false), "devStereoManager");
}

TEST_F(StereoF, TheDisplayViewportIsTheSecondDisplayInFullScreenOnly) {
    CGrLogCapture log;
    // Two displays side by side. The second starts at x = 1920, which tells it apart from the
    // first.
    m_fake.mosaic = {{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}};
    GrRect rect = GrStereoUpdateDisplayViewport(true, 3840, 1080);
    EXPECT_FLOAT_NEAR(1920.0f, rect.x0);
    EXPECT_FLOAT_NEAR(3840.0f, rect.x1);
    EXPECT_FLOAT_NEAR(1080.0f, GrGetDisplayViewport().y1);
    // The same list in a window gives an empty rectangle, and that overwrites the one stored by
    // the call before.
    rect = GrStereoUpdateDisplayViewport(false, 3840, 1080);
    EXPECT_FLOAT_NEAR(0.0f, rect.x1);
    EXPECT_FLOAT_NEAR(0.0f, GrGetDisplayViewport().x1);
    m_fake.mosaicResult = GR_STEREO_MOSAIC_NOT_ACTIVE;
    // The fake still fills in both rectangles, so it is the result code that keeps the viewport
    // empty. This code is an ordinary state and logs nothing.
    EXPECT_FLOAT_NEAR(0.0f, GrStereoUpdateDisplayViewport(true, 3840, 1080).x1);
    EXPECT_TRUE(log.Errors().empty());
    m_fake.mosaicResult = GR_STEREO_INVALID_ARGUMENT;
    GrStereoUpdateDisplayViewport(true, 640, 480);
    EXPECT_EQ(1u, log.Errors().size());
    // The same error again adds no message, so the count stays at 1.
    GrStereoUpdateDisplayViewport(true, 640, 480);
    ASSERT_EQ(1u, log.Errors().size());
    EXPECT_NE(std::string::npos, log.Errors()[0].find("NVAPI_INVALID_ARGUMENT. Inputs w=640 h=480"));
    m_fake.mosaicResult = -3;
    // Other errors are logged at each call: 1 + 2 = 3 messages. The 77 in the text is the fake's
    // display id.
    GrStereoUpdateDisplayViewport(true, 640, 480);
    GrStereoUpdateDisplayViewport(true, 640, 480);
    ASSERT_EQ(3u, log.Errors().size());
    EXPECT_NE(std::string::npos, log.Errors()[2].find("failed with -3. Inputs d=77 w=640 h=480"));
}

TEST_F(StereoF, ACaptureErrorIsLogged) {
    CGrLogCapture log;
    // A result of zero is silent. No update has run, so this also shows that the capture does not
    // wait for one.
    GrStereoCapture(m_manager);
    EXPECT_TRUE(log.Errors().empty());
    m_fake.captureResult = -4;
    GrStereoCapture(m_manager);
    EXPECT_TRUE(log.Logged("Stereo capture failed: -4"));
}

// The device as it runs here: no stereo driver.
TEST(StereoDevice, WithoutADriverThereIsNoStereoTextureAndNoDisplayViewport) {
    CGrLogCapture log;
    CGrTestDevice device;
    ASSERT_NE(nullptr, s_dxContext);
    EXPECT_FALSE(s_dxContext->desc.devCaps & GR_DEVCAP_STEREO);
    // A manager is made even without a driver, so the device can pass it on without a special
    // case.
    ASSERT_NE(nullptr, s_dxContext->stereo);
    const GrRect viewport = GrGetDisplayViewport();
    EXPECT_FLOAT_NEAR(0.0f, viewport.x0);
    EXPECT_FLOAT_NEAR(0.0f, viewport.y0);
    EXPECT_FLOAT_NEAR(0.0f, viewport.x1);
    EXPECT_FLOAT_NEAR(0.0f, viewport.y1);
    // Drops the lines recorded while the device was created, so that the frame below is judged
    // alone.
    rd9::RecordClearLog();
    GrClear(GR_CLEAR_COLOR, 0);
    GrPresent();
    EXPECT_TRUE(rd9::RecordLines("CreateTexture").empty());
    // A handle would be made by an update that went past the capability check.
    EXPECT_FALSE(s_dxContext->stereo->handleMade);
    intptr_t result = 0;
    // Sends the capture key. With no driver the capture returns before it could fail, so no error
    // appears.
    rd9::RecordSendMessage(WINDOW_MSG_SYSCHAR, 's', 0, &result);
    EXPECT_TRUE(log.Errors().empty());
}

// The driver's set-up comes before the device is made, and the parameter
// texture goes with the device.
TEST(StereoDevice, TheDriverIsSetUpBeforeTheDeviceAndItsTextureGoesWithIt) {
    // Declared outside the inner block so that it outlives the device, whose release still calls
    // it.
    CFakeStereo fake;
    GrStereoSetDriver(&fake);
    {
        // Creation is held back to the explicit call below, after the driver has been set.
        CGrTestDevice device(false);
        ASSERT_TRUE(device.Create());
        EXPECT_EQ(std::vector<uint32_t>{1}, fake.setUps);
        // One set-up was seen, with zero device creations recorded at that moment.
        EXPECT_EQ(std::vector<size_t>{0}, fake.devicesBeforeSetUp);
        EXPECT_FALSE(rd9::RecordLines("CreateDevice(").empty());
        // Set by hand, since no update has run to make the texture. The release must then reach
        // the fake's ReleaseTexture to clear it.
        fake.texture = true;
        device.Release();
        EXPECT_FALSE(fake.texture);
    }
    // The fake ends with this test, so the global pointer must not keep it.
    GrStereoSetDriver(nullptr);
}

}  // namespace
