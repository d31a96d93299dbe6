/*
 * Runs the Gr* front end of a graphics device against rd9, a Direct3D 9 layer that logs calls and
 * reports the window, the parameters and the pixels it ended up with. Front-end calls queue
 * command records or raise bits in m_dirty; submitting the queues executes the records, and
 * waiting state is applied when a sub-frame opens, on GrFlushState, or when a metric is read
 * outside a frame. Tests on the fixture start from a created device, while several others script
 * rd9 or set metrics first and let GrFlushState build the device from them. The active device,
 * s_dxContext and the rd9 log and script are shared state, so a test clears the log or zeroes a
 * field just before the step it measures.
 */
#include <gtest/gtest.h>

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/CrashReport.h"
#include "Core/Platform/Common/Thread.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Gr/Dev/GrDevUmbra.h"
#include "Engine/Gr/Dx9/Dx9Internal.h"
#include "Engine/Gr/GrDeviceObjects.h"
#include "Engine/Gr/GrPerfGraph.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Gr/GrTex.h"
#include "Engine/Gr/GrTexFile.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Input/InputJoy.h"
#include "Engine/Input/InputJoyTestSupport.h"
#include "Engine/Input/InputWindow.h"
#include "Kits/Window/WindowMsg.h"
#include "Tests/Support/FloatNear.h"

#include <cmath>
#include <string>
#include <array>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The log keeps growing until rd9::RecordClearLog, so a test that wants an exact number clears it
// right before the calls it counts; otherwise lines from creating the device could be included.
size_t Count(const char* prefix) {
    return rd9::RecordLines(prefix).size();
}

// The queues are byte arrays, so Count() is a length in bytes and not a number of records. Tests
// therefore compare it with sizeof of the expected records: two texture changes give 2 *
// sizeof(GrCmdTexture).
uint32_t QueueBytes(uint32_t queue) {
    return GrGetActiveDevice()->m_queues[queue].Count();
}

class GrDeviceTest : public testing::Test {
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so the tests on this fixture may
    // use GrGetActiveDevice() and s_dxContext without checking them first.
    void SetUp() override { ASSERT_TRUE(m_device.Create()); }

    // With false the constructor leaves the device uncreated, which lets SetUp check the result of
    // Create. Built without an argument, as in the tests that don't use the fixture, the helper
    // has its device as soon as it is constructed.
    CGrTestDevice m_device{false};
};

// The headless frame: one clear of colour and depth, one present.
TEST_F(GrDeviceTest, AFrameClearsOnceAndPresentsOnce) {
    rd9::RecordClearLog();
    GrClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH, 0xFF00FF00);
    GrPresent();
    ASSERT_EQ(Count("Clear"), 1u);
    // The 3 is the Direct3D target bit (1) plus the depth bit (2). The two last arguments are the
    // depth 1 and the stencil 0 that the clear writes.
    EXPECT_EQ(rd9::RecordLines("Clear")[0], "Clear(3, 0xFF00FF00, 1, 0)");
    EXPECT_EQ(Count("Present"), 1u);
    EXPECT_EQ(rd9::RecordBackBufferPixel(0, 0), 0xFF00FF00u);
    // The frame is closed again.
    EXPECT_FALSE(GrGetActiveDevice()->InFrame());
}

TEST_F(GrDeviceTest, CreationSetsTheDefaultShaderConstantsAndTheDefaultMetrics) {
    float value[4];
    // The call answers 1 when the id has a constant and 0 when it has none. The unknown id
    // 0x12345678 below shows that the ones are not given for just any id.
    ASSERT_EQ(GrGetShaderConstant(0xBE40D849, value), 1);
    EXPECT_FLOAT_NEAR(value[1], 0.5f);
    EXPECT_FLOAT_NEAR(value[2], 1.0f);
    ASSERT_EQ(GrGetShaderConstant(0xC04DF0F8, value), 1);
    EXPECT_FLOAT_NEAR(value[0], 1.0f);
    for (uint32_t id : {0x8D43A284u, 0x3482C79Bu, 0x3D55A0CCu, 0x462879FDu, 0x368BB955u, 0x60DCCD5Eu})
        EXPECT_EQ(GrGetShaderConstant(id, value), 1) << std::hex << id;
    EXPECT_EQ(GrGetShaderConstant(0x12345678, value), 0);
    // The defaults are stored per mode, so the loop covers every mode and not just the one the
    // fixture created the device in.
    for (uint32_t mode = 0; mode < GR_MODES; ++mode) {
        EXPECT_EQ(GrGetModeMetric(mode, GR_METRIC_OCCLUSION), 1u);
        EXPECT_EQ(GrGetModeMetric(mode, GR_METRIC_SHADER_QUALITY), 3u);
    }
    // A constant set again keeps one entry, in id order.
    const float two[4] = {2, 2, 2, 2};
    GrSetShaderConstant(0x00000001, two);
    GrSetShaderConstant(0x00000001, two);
    ASSERT_EQ(GrGetShaderConstant(1, value), 1);
    EXPECT_FLOAT_NEAR(value[3], 2.0f);
}

TEST_F(GrDeviceTest, TheSameTextureQueuesOnceUntilThePresentForgetsTheStages) {
    CIGrTexture* texture = GrTex2dCreateCpu(GR_FORMAT_ARGB_8888, {4, 4}, 1, GR_TEXTURE_CPU_ONLY, GR_TEXTURE_CATEGORY);
    ASSERT_NE(texture, nullptr);
    // Empties the main queue, so that the byte counts below start at zero and contain nothing but
    // texture records.
    GrFlush();
    GrSetTexture(texture, 3);
    // The front end remembers the texture of each stage and drops a call that would not change it.
    // Clearing the stage with null is a change again and costs a second record.
    GrSetTexture(texture, 3);
    EXPECT_EQ(QueueBytes(GR_QUEUE_MAIN), sizeof(GrCmdTexture));
    GrSetTexture(nullptr, 3);
    EXPECT_EQ(QueueBytes(GR_QUEUE_MAIN), 2 * sizeof(GrCmdTexture));
    GrPresent();
    // The present leaves its task markers queued.
    const uint32_t markers = QueueBytes(GR_QUEUE_MAIN);
    // Stage 3 was already null before the present, yet the same call queues a record now. Had the
    // present kept the remembered stages, the count would still equal the markers alone.
    GrSetTexture(nullptr, 3);
    EXPECT_EQ(QueueBytes(GR_QUEUE_MAIN), markers + sizeof(GrCmdTexture));
    texture->Release();
}

TEST_F(GrDeviceTest, MetricFiveIsNeverStoredAndOnlyTheCurrentModeMarksDirty) {
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_MULTISAMPLE, 4);
    // A start value of 9 is neither 0 nor the 4 that was written. The metric stays absent although
    // it was set for the current mode: the query answers 0, and the plain read gives 0 as for any
    // metric without a value.
    uint32_t value = 9;
    EXPECT_EQ(GrGetMetricIfPresent(GR_METRIC_MULTISAMPLE, &value), 0);
    EXPECT_EQ(GrGetMetric(GR_METRIC_MULTISAMPLE), 0u);
    CIGrDevice* device = GrGetActiveDevice();
    ASSERT_EQ(device->m_dirty, 0u);
    GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_WIDTH, 640);
    EXPECT_EQ(device->m_dirty, 0u);
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_BORDERLESS, 1);
    // 0x1200 is 0x200 plus 0x1000: one borderless metric raises two bits that other metrics raise
    // singly, as the table in the next test shows.
    EXPECT_EQ(device->m_dirty, 0x1200u);
    // Another mode can differ in every metric, so switching raises all 32 bits instead of
    // comparing the two sets of values.
    GrSetMode(GR_MODE_FULLSCREEN);
    EXPECT_EQ(device->m_dirty, 0xFFFFFFFFu);
}

TEST_F(GrDeviceTest, EachMetricOfTheCurrentModeSetsItsOwnDirtyBits) {
    // Indexed by metric number. A zero means that storing the metric leaves no device state to
    // apply. Some metrics share a bit: entries 7 and 8 both give 0x200, and entries 9 and 17 both
    // give 0x400. A new metric needs its entry at its own index, or those behind it shift.
    constexpr uint32_t DIRTY[GR_METRICS] = {0x1,    0,       0x4,   0x8,    0x20, 0, 0, 0x200, 0x200, 0x400,
                                            0x800,  0x1000,  0x1000, 0x2000, 0x4000, 0, 0x10000, 0x400, 0x1200, 0,
                                            0,      0,       0,     0,      0,    0, 0, 0};
    CIGrDevice* device = GrGetActiveDevice();
    for (uint32_t metric = 0; metric < GR_METRICS; ++metric) {
        if (metric == GR_METRIC_TEXTURE_MAX_CX || metric == GR_METRIC_TEXTURE_MAX_CY)
            continue;
        // The bits accumulate until the state is applied, so without this each metric would also
        // show the bits of the ones before it.
        device->m_dirty = 0;
        GrSetModeMetric(GR_MODE_WINDOWED, metric, 1);
        EXPECT_EQ(device->m_dirty, DIRTY[metric]) << metric;
    }
    // Drops the bits the loop raised, which leaves the title as the single thing waiting for the
    // flush below. The title is not a metric but has a dirty bit of its own.
    device->m_dirty = 0;
    GrSetWindowTitle(u"T");
    EXPECT_EQ(device->m_dirty, GR_DIRTY_TITLE);
    EXPECT_EQ(GrFlushState(), 1);
    EXPECT_EQ(rd9::RecordWindow().title, "T");
    EXPECT_EQ(rd9::RecordWindow().className, "Holbrake_Dx_Window_Class");
}

// State changed while a sub-frame is open waits for the next sub-frame to
// open; the one opening first applies it.
TEST_F(GrDeviceTest, ASubFrameAppliesTheDirtyStateWhenItOpensAndNotInside) {
    CIGrDevice* device = GrGetActiveDevice();
    ASSERT_EQ(device->m_dirty, 0u);
    GrSetWindowTitle(u"Before");
    // The clear needs an open sub-frame, and opening one applies the waiting title before the
    // clear is queued. That is why m_dirty is zero here without any flush.
    GrClear(GR_CLEAR_COLOR, 0);
    EXPECT_TRUE(device->InSubFrame());
    EXPECT_EQ(device->m_dirty, 0u);
    EXPECT_EQ(rd9::RecordWindow().title, "Before");

    GrSetWindowTitle(u"Inside");
    // The sub-frame is still open, so this second clear opens none and the title set just before
    // keeps waiting. The old title in the window after the present shows that closing the frame
    // applies nothing either.
    GrClear(GR_CLEAR_COLOR, 0);
    EXPECT_EQ(device->m_dirty, GR_DIRTY_TITLE);
    GrPresent();
    EXPECT_EQ(device->m_dirty, GR_DIRTY_TITLE);
    EXPECT_EQ(rd9::RecordWindow().title, "Before");

    GrFlush();
    EXPECT_EQ(device->m_dirty, 0u);
    EXPECT_EQ(rd9::RecordWindow().title, "Inside");
}

// Reading a metric applies waiting state first, and with nothing waiting it
// leaves the queued records where they are.
TEST_F(GrDeviceTest, ReadingAMetricOutsideAFrameAppliesOnlyWaitingState) {
    CIGrDevice* device = GrGetActiveDevice();
    ASSERT_FALSE(device->InFrame());
    ASSERT_EQ(device->m_dirty, 0u);
    // Serves as a marker: a record that sits in the main queue and disappears if anything submits
    // it. The assertion below makes sure it was queued at all, since the comparison of the byte
    // counts would otherwise prove nothing.
    GrSetTexture(nullptr, 2);
    const uint32_t queued = QueueBytes(GR_QUEUE_MAIN);
    ASSERT_NE(queued, 0u);
    GrGetMetric(GR_METRIC_WIDTH);
    GrGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_HEIGHT);
    GrGetMode();
    EXPECT_EQ(QueueBytes(GR_QUEUE_MAIN), queued);

    GrSetWindowTitle(u"Read");
    // Now a title is waiting, so the same read that left the queue alone above applies it.
    // Applying state submits the queues as well, which is why the texture record is gone
    // afterwards.
    GrGetMetric(GR_METRIC_WIDTH);
    EXPECT_EQ(device->m_dirty, 0u);
    EXPECT_EQ(QueueBytes(GR_QUEUE_MAIN), 0u);
    EXPECT_EQ(rd9::RecordWindow().title, "Read");
}

// Draws nothing: the timeline only has to be enabled.
class CNoTimelineDrawing final : public IGrPerfTimelineRenderer {
public:
    float LineHeight() override { return 1.0f; }
    float Width() override { return 100.0f; }
    void FillRect(float, float, float, float, const uint8_t*) override {}
    void OutlineRect(float, float, float, float, const uint8_t*) override {}
    float TextWidth(const wchar*) override { return 1.0f; }
    void Text(float, float, const wchar*) override {}
    void Flush() override {}
};

// The present times its submission and the pending loads as two tasks of
// the frame it closes.
TEST_F(GrDeviceTest, ThePresentTimesItsSubmissionAndThePendingLoads) {
    CNoTimelineDrawing drawing;
    // Tasks are looked at through the timeline, which counts as enabled once a renderer has been
    // passed in. The renderer has to stay alive until GrPerfResetForTest at the end, so it is
    // declared before everything else.
    GrPerfDrawTimeline(&drawing);
    ASSERT_TRUE(GrPerfTimelineEnabled());
    GrClear(GR_CLEAR_COLOR, 0);
    GrPresent();
    uint32_t count = 0;
    uint64_t start = 0, end = 0;
    const GrPerfTaskRecord* records = GrPerfTaskGetFinished(&count, &start, &end);
    std::vector<std::string> tasks;
    for (uint32_t i = 0; i < count; ++i) {
        // Level and name go into one string, so a single comparison checks order, nesting and
        // count, and a failure prints the whole list. Both tasks are expected at level 0: the
        // check for pending loads comes after the submission and not inside it.
        tasks.push_back(std::to_string(records[i].level) + " " + records[i].name);
        // A task left open would keep no end.
        EXPECT_GT(records[i].end, records[i].start) << records[i].name;
    }
    const std::vector<std::string> want = {"0 GrPresent", "0 GrCheckPending"};
    EXPECT_EQ(tasks, want);
    GrPerfResetForTest();
}

// The texture detail of the current mode takes effect at once; another
// mode's waits for that mode.
TEST_F(GrDeviceTest, TextureDetailOfTheCurrentModeSetsTheLevelOfDetailAtOnce) {
    const uint32_t before = GrTextureGetLod();
    // Two different offsets, +1 for the other mode and +2 for the current one, tell the writers
    // apart: a level of before + 1 would mean that the full-screen value had leaked into the
    // window.
    GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_TEXTURE_DETAIL, before + 1);
    EXPECT_EQ(GrTextureGetLod(), before);
    // This is the current mode, yet the level stays as it was: with 0 as its last argument the Ex
    // call does not put the value into effect at once. The plain call below, with the same value,
    // does.
    GrSetModeMetricEx(GR_MODE_WINDOWED, GR_METRIC_TEXTURE_DETAIL, before + 2, 0);
    EXPECT_EQ(GrTextureGetLod(), before);
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_TEXTURE_DETAIL, before + 2);
    EXPECT_EQ(GrTextureGetLod(), before + 2);
    // The level of detail is set through a free function and not on the device, so the old value
    // is put back for whatever runs next.
    GrTextureSetLod(before);
}

// A colour target sets the render size until the back buffer is the
// target again.
TEST_F(GrDeviceTest, TheRenderSizeIsTheTargetsUntilTheBackBufferIsSetAgain) {
    uint32_t width = 0, height = 0;
    GrGetRenderSize(&width, &height);
    const uint32_t backWidth = width, backHeight = height;
    // The target is 256 wide. A back buffer of the same width would let the checks pass without
    // the size ever changing.
    ASSERT_NE(backWidth, 256u);
    CIGrTexture* target = GrTex2dCreateColorTarget({256, 128}, true);
    ASSERT_NE(target, nullptr);
    GrSetRenderTarget(target, 0);
    GrGetRenderSize(&width, &height);
    EXPECT_EQ(width, 256u);
    EXPECT_EQ(height, 128u);
    // The aspect ratio comes from the render size as well: 256 / 128 = 2.
    EXPECT_FLOAT_NEAR(GrGetAspectRatio(), 2.0f);
    GrClear(GR_CLEAR_COLOR, 0);
    // Executing the queued commands must not put the size back: the target holds across a flush,
    // until another target is chosen.
    GrFlush();
    GrGetRenderSize(&width, &height);
    EXPECT_EQ(width, 256u);
    GrSetRenderTarget(nullptr, 1);
    GrGetRenderSize(&width, &height);
    EXPECT_EQ(width, backWidth);
    EXPECT_EQ(height, backHeight);
    // Depth alone keeps the size of the display.
    GrSetRenderTarget(target, 0);
    GrFlush();
    CIGrTexture* depth = GrTex2dCreateDepth(GR_FORMAT_ARGB_8888, {64, 64}, 46);
    ASSERT_NE(depth, nullptr);
    GrSetRenderTargets(0, nullptr, depth);
    GrGetRenderSize(&width, &height);
    EXPECT_EQ(width, backWidth);
    EXPECT_EQ(height, backHeight);
    // Order matters here: the queued target change is executed and the back buffer becomes the
    // target again before the two textures give up their references.
    GrFlush();
    GrSetRenderTarget(nullptr, 1);
    depth->Release();
    target->Release();
}

TEST(GrDx9Context, TheTimeValueIsTheSecondsWithinEightHours) {
    // Time counts in units of 100 ns, ten million to the second, and 288000000000 of them are
    // 28800 s or eight hours. Five full spans plus 123450000 units leave 12.345 s, and one second
    // before the span ends gives 28799. Wrapping keeps the number small enough for a float, whose
    // steps near 28800 are about 0.002 s.
    EXPECT_FLOAT_NEAR(Dx9TimeValue(0), 0.0f);
    EXPECT_FLOAT_NEAR(Dx9TimeValue(288000000000ull * 5 + 123450000ull), 12.345f);
    EXPECT_FLOAT_NEAR(Dx9TimeValue(288000000000ull - 10000000ull), 28799.0f);
}

TEST(GrDx9Context, ASixteenBitBackBufferReadsBackThroughItsFormat) {
    CGrTestDevice device(false);
    // Creating the device object builds no Direct3D device yet. Metrics stored now are used by the
    // flush that follows GrSetMode, so a test can choose size or colour depth before anything is
    // built.
    ASSERT_NE(GrDeviceCreate(0, 0), nullptr);
    GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_COLOR_BITS, 16);
    GrSetMode(GR_MODE_FULLSCREEN);
    ASSERT_EQ(GrFlushState(), 1);
    ASSERT_EQ(rd9::RecordLastParameters().backBufferFormat, static_cast<uint32_t>(rd9::FORMAT_R5G6B5));
    GrClear(GR_CLEAR_COLOR, 0xFFFF0000);
    GrFlush();
    uint32_t argb[4] = {};
    ASSERT_EQ(GrReadPixels(GR_FORMAT_ARGB_8888, 2, 2, argb), 1);
    // Red has all five of its bits set in the 5-6-5 format, so it widens back to exactly 0xFF and
    // green and blue stay zero. A colour with other low bits would not survive the trip unchanged.
    EXPECT_EQ(argb[0], 0xFFFF0000u);
    GrGetActiveDevice()->Release();
}

// Until a mode is chosen the current mode has no metrics: reading them
// answers absent rather than reading past the table.
TEST(GrDeviceNoMode, MetricsOfNoModeAreAbsent) {
    CGrTestDevice device(false);
    ASSERT_NE(GrDeviceCreate(0, 0), nullptr);
    CIGrDevice* active = GrGetActiveDevice();
    // Both start at 7 so that an answer which is not written can be told from one that is. A
    // failed metric read still clears its output to 0.
    uint32_t mode = 7, value = 7;
    EXPECT_EQ(GrGetModeIfValid(&mode), 0);
    EXPECT_EQ(GrGetMetricIfPresent(GR_METRIC_OCCLUSION, &value), 0);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(GrGetModeMetric(GR_MODE_NONE, GR_METRIC_OCCLUSION), 0u);
    // The index lies three past the end of the table, while the mode is a valid one. The range of
    // the metric is checked on its own and gives 0, the same as for a mode that was not chosen.
    EXPECT_EQ(GrGetModeMetric(GR_MODE_WINDOWED, GR_METRICS + 3), 0u);
    active->Release();
    EXPECT_FALSE(GrDeviceIsAvailable());
}

TEST(GrDeviceCreation, AMissingLibraryLeavesNoDevice) {
    CGrTestDevice device(false);
    rd9::SetMissingForTest(true);
    EXPECT_EQ(GrDeviceCreate(0, 0), nullptr);
    EXPECT_FALSE(GrDeviceIsAvailable());
    EXPECT_EQ(GrFlushState(), 0);
    // The outputs start at 9 and must be 0 after the failed query, so a caller that ignores the
    // result still does not read old numbers.
    uint32_t caps = 9;
    uint64_t memory = 9;
    EXPECT_EQ(GrQueryAdapter(0, 0, 0, nullptr, &caps, &memory), 0);
    EXPECT_EQ(caps, 0u);
    EXPECT_EQ(memory, 0u);
    rd9::SetMissingForTest(false);
    // The binding is released with the failed context: the next creation
    // works.
    EXPECT_TRUE(device.Create());
    // One user is the device just created. If the failed creation had kept its binding, the count
    // would be 2.
    EXPECT_EQ(IDxBindGetUserCount(), 1u);
}

// The device is one user of the occlusion layer for its whole life, also
// when its creation fails.
TEST(GrDeviceCreation, TheDeviceHoldsTheOcclusionLayerWhileItLives) {
    // Counts are compared with this starting value, because other parts of the process may hold
    // the layer too. The second half checks that a creation which fails returns its reference and
    // does not leave the count one higher.
    const uint32_t users = GrDevUmbraGetRefCount();
    CGrTestDevice device;
    EXPECT_EQ(GrDevUmbraGetRefCount(), users + 1);
    device.Release();
    EXPECT_EQ(GrDevUmbraGetRefCount(), users);
    rd9::SetMissingForTest(true);
    EXPECT_EQ(GrDeviceCreate(0, 0), nullptr);
    rd9::SetMissingForTest(false);
    EXPECT_EQ(GrDevUmbraGetRefCount(), users);
}

TEST(GrDeviceCreation, ReleasingTheLastReferenceTearsTheDeviceSideDown) {
    CGrTestDevice device;
    EXPECT_TRUE(rd9::RecordDeviceExists());
    EXPECT_TRUE(rd9::RecordWindow().exists);
    EXPECT_TRUE(GrCloudRenderIsStarted());
    // Read while the device lives, since the device holds one of these references. After the
    // release the number must be one lower, whereas the binding count below must be exactly zero.
    const uint32_t transRefs = GrTransGetRefCount();
    device.Release();
    EXPECT_FALSE(GrDeviceIsAvailable());
    EXPECT_FALSE(rd9::RecordDeviceExists());
    EXPECT_FALSE(rd9::RecordWindow().exists);
    EXPECT_FALSE(GrCloudRenderIsStarted());
    EXPECT_EQ(GrTransGetRefCount(), transRefs - 1);
    EXPECT_EQ(IDxBindGetUserCount(), 0u);
    EXPECT_EQ(Dx9GetDdi(), nullptr);
}

//============================================================================
// The queue
//============================================================================

// The read-back's callback runs while queue 2 executes: what it queues for
// queue 2 waits for the next submission.
int s_queuedFromCallback;
// The parameters have to match what the read-back calls, because the test stores the function as a
// plain const void* and the compiler can't compare the two. GrQueueAlloc fills in the record's
// size, the caller its type.
void QueueFromCallback(void*, uint32_t, const uint32_t*, const void*, uint32_t, uint32_t, uint32_t, uint32_t) {
    GrDevCommand* cmd = static_cast<GrDevCommand*>(GrQueueAlloc(GR_QUEUE_MAIN, sizeof(GrDevCommand)));
    cmd->type = GR_CMD_PERF_END;
    GrQueueCommit(GR_QUEUE_MAIN);
    ++s_queuedFromCallback;
}

TEST_F(GrDeviceTest, ARecordQueuedWhileItsQueueExecutesRunsAtTheNextSubmission) {
    CIGrDevice* device = GrGetActiveDevice();
    uint32_t pixel = 0;
    GrCmdReadPixels* cmd = static_cast<GrCmdReadPixels*>(GrQueueAlloc(GR_QUEUE_MAIN, sizeof(GrCmdReadPixels)));
    cmd->type = GR_CMD_READ_PIXELS;
    cmd->callback.Set(reinterpret_cast<const void*>(&QueueFromCallback));
    cmd->format = GR_FORMAT_ARGB_8888;
    cmd->width = cmd->height = 1;
    cmd->bits.Set(&pixel);
    s_queuedFromCallback = 0;
    EXPECT_EQ(device->SubmitQueues(), 1);
    EXPECT_EQ(s_queuedFromCallback, 1);
    // The callback asked for the main queue, but that one was executing, so the record was
    // diverted to the release queue. The release queue has had its turn in this submission, hence
    // the record is still there and runs in the next one.
    EXPECT_EQ(QueueBytes(GR_QUEUE_RELEASE), sizeof(GrDevCommand));
    EXPECT_EQ(QueueBytes(GR_QUEUE_MAIN), 0u);
    EXPECT_EQ(device->SubmitQueues(), 1);
    EXPECT_EQ(QueueBytes(GR_QUEUE_RELEASE), 0u);
    // GR_QUEUES is one past the last index and means that no queue is executing. Were an index
    // left behind, later records for that queue would keep being diverted.
    EXPECT_EQ(device->m_queueFlushing, GR_QUEUES);
}

// A record queued while queue 0 executes goes to queue 1 and runs in the
// same submission.
int s_queuedIntoRelease;
void QueueIntoRelease(void*, uint32_t, const uint32_t*, const void*, uint32_t, uint32_t, uint32_t, uint32_t) {
    // Asks for the very queue that is executing, so the record moves on to the next one. That
    // queue's turn is still to come, unlike in the case of the main queue above.
    auto* cmd = static_cast<GrCmdWord*>(GrQueueAlloc(GR_QUEUE_RELEASE, sizeof(GrCmdWord)));
    cmd->type = GR_CMD_SET_DRAW_FLAGS;
    cmd->value = 0x77;
    GrQueueCommit(GR_QUEUE_RELEASE);
    ++s_queuedIntoRelease;
}

TEST_F(GrDeviceTest, ARecordQueuedWhileQueueZeroExecutesRunsInTheSameSubmission) {
    CIGrDevice* device = GrGetActiveDevice();
    uint32_t pixel = 0;
    auto* cmd = static_cast<GrCmdReadPixels*>(GrQueueAlloc(GR_QUEUE_RELEASE, sizeof(GrCmdReadPixels)));
    cmd->type = GR_CMD_READ_PIXELS;
    cmd->callback.Set(reinterpret_cast<const void*>(&QueueIntoRelease));
    cmd->format = GR_FORMAT_ARGB_8888;
    cmd->width = cmd->height = 1;
    cmd->bits.Set(&pixel);
    // Zeroed first, so 0x77 afterwards can only come from the record queued by the callback. All
    // three checks hold after a single SubmitQueues, which shows that nothing was left for a
    // second one.
    s_dxContext->drawFlags = 0;
    s_queuedIntoRelease = 0;
    EXPECT_EQ(device->SubmitQueues(), 1);
    EXPECT_EQ(s_queuedIntoRelease, 1);
    EXPECT_EQ(s_dxContext->drawFlags, 0x77u);
    for (uint32_t q = 0; q < GR_QUEUES; ++q)
        EXPECT_EQ(QueueBytes(q), 0u) << q;
}

// The result is that of the last queue with records, not a sum over the queues. A failure in the
// HUD queue followed by a good main queue gives 1, the reverse gives 0, and with nothing queued
// the answer is 1.
TEST_F(GrDeviceTest, TheSubmissionReportsTheLastQueueThatHeldRecords) {
    CIGrDevice* device = GrGetActiveDevice();
    auto queue = [](uint32_t q, uint32_t type) {
        GrDevCommand* cmd = static_cast<GrDevCommand*>(GrQueueAlloc(q, sizeof(GrDevCommand)));
        cmd->type = type;
    };
    // A type the executor does not run; it is also the first in the list of
    // UnknownAndPlatformlessTypesAreNotExecuted.
    constexpr uint32_t NOT_EXECUTED = 7;
    queue(GR_QUEUE_HUD, NOT_EXECUTED);
    queue(GR_QUEUE_MAIN, GR_CMD_PERF_END);
    EXPECT_EQ(device->SubmitQueues(), 1);
    queue(GR_QUEUE_HUD, GR_CMD_PERF_END);
    queue(GR_QUEUE_MAIN, NOT_EXECUTED);
    EXPECT_EQ(device->SubmitQueues(), 0);
    EXPECT_EQ(device->SubmitQueues(), 1);  // nothing queued
}

TEST_F(GrDeviceTest, PerfMarkerRecordsHoldTheirNameAndTerminator) {
    GrFlush();
    const uint8_t color[4] = {0, 0, 0, 255};
    GrQueuePerfBegin("abcd", color);
    // Eight bytes of header and four of colour come first, then the name rounded up to whole words
    // and one more word for the terminator. "abcd" takes 12 + 4 + 4 = 20 bytes and "abcde" takes
    // 12 + 8 + 4 = 24, which makes 44 together.
    EXPECT_EQ(QueueBytes(GR_QUEUE_MAIN), 20u);
    GrQueuePerfBegin("abcde", color);
    EXPECT_EQ(QueueBytes(GR_QUEUE_MAIN), 44u);
    const uint8_t* first = GrGetActiveDevice()->m_queues[GR_QUEUE_MAIN].Ptr();
    // The colour lies directly behind the eight-byte header, so its fourth byte, the 255, is at
    // offset 11 and the name starts at 12.
    EXPECT_EQ(first[8 + 3], 255);
    EXPECT_STREQ(reinterpret_cast<const char*>(first + 12), "abcd");
    GrQueuePerfEnd();
    EXPECT_EQ(GrFlush(), 1);
}

// Builds a run of command records by hand, so a test can feed Dx9ExecuteCommands directly,
// including streams the front end would not queue. Pass bytes together with used. The records of
// one instance must fit into 256 bytes in total.
struct Records {
    uint8_t bytes[256];
    uint32_t used = 0;
    template <typename T>
    T* Add(uint32_t type, uint32_t size = sizeof(T)) {
        T* cmd = reinterpret_cast<T*>(bytes + used);
        // Fields the test does not set are zero. The size may be larger than T, as for the draw
        // records of 16 bytes that are added as a bare GrDevCommand; the bytes behind the header
        // are then zero too.
        memset(cmd, 0, size);
        // The executor steps from record to record by this size, so it has to equal the number of
        // bytes added to used.
        cmd->size = size;
        cmd->type = type;
        used += size;
        return cmd;
    }
};

TEST_F(GrDeviceTest, UnknownAndPlatformlessTypesAreNotExecuted) {
    for (uint32_t type : {7u, 9u, 25u, 26u, 27u, 28u, 29u, 45u, 47u, 1000u}) {
        // Each type gets a stream of its own, so the result belongs to that one record and no
        // other record can hide it.
        Records r;
        r.Add<GrDevCommand>(type);
        EXPECT_EQ(Dx9ExecuteCommands(r.used, r.bytes), static_cast<uint32_t>(GR_RESULT_NOT_EXECUTED)) << type;
    }
}

// A batch skipped while the device is lost consumes exactly its bytes: the
// clear behind it runs, the draw record inside it is not met on its own.
TEST_F(GrDeviceTest, ASkippedBatchConsumesExactlyItsBytes) {
    s_dxContext->devLost = true;
    Records r;
    // totalBytes counts the batch record and the 16 bytes of the draw record behind it. If the
    // skip ended at the batch record, the draw record would be met outside a batch, which stops
    // the program, as the death test further down shows for such types.
    r.Add<GrCmdDrawBatch>(GR_CMD_DRAW_BATCH)->totalBytes = sizeof(GrCmdDrawBatch) + 16;
    r.Add<GrDevCommand>(GR_CMD_BATCH_SET_COLLAGE, 16);
    r.Add<GrCmdWord>(GR_CMD_SET_DRAW_FLAGS)->value = 5;
    s_dxContext->drawFlags = 0;
    EXPECT_EQ(Dx9ExecuteCommands(r.used, r.bytes), static_cast<uint32_t>(GR_RESULT_OK));
    // Executed, a batch without draws draws nothing and is passed over too.
    s_dxContext->devLost = false;
    Records empty;
    empty.Add<GrCmdDrawBatch>(GR_CMD_DRAW_BATCH)->totalBytes = sizeof(GrCmdDrawBatch);
    empty.Add<GrCmdWord>(GR_CMD_SET_DRAW_FLAGS)->value = 6;
    // Here totalBytes covers the batch record alone, so execution must go on with the very next
    // record. The draw flags becoming 6 prove that it was reached.
    EXPECT_EQ(Dx9ExecuteCommands(empty.used, empty.bytes), static_cast<uint32_t>(GR_RESULT_OK));
    EXPECT_EQ(s_dxContext->drawFlags, 6u);
}

// The device's window starts the input devices and their acquisition; its
// going gives the slots back to the null managers and stops the timer, whose
// enumerations are over by then.
TEST(GrDeviceWindowTest, TheInputDevicesLiveWithTheDevicesWindow) {
    CCountingJoyManager manager;
    // Has to happen before the device exists: creating the window starts the managers that are in
    // the slots at that moment.
    InputJoySetManager(0, &manager);
    CGrTestDevice device;
    ASSERT_NE(nullptr, GrGetActiveDevice());
    EXPECT_NE(0u, manager.started);
    EXPECT_EQ(InputGetAttachedWindow(), manager.started);
    EXPECT_TRUE(InputDevicesTimerIsSetForTest());
    const uint32_t deadline = TimeGetMs() + 10000;
    // The difference is taken as a signed number, so the wait also ends correctly when the 32-bit
    // millisecond clock wraps. With a deadline of 0x10 and a clock at 0xFFFFFFF0 the difference is
    // 32, still positive, and the loop goes on.
    while (manager.enumerations.load() < 1 && static_cast<int32_t>(deadline - TimeGetMs()) > 0)
        ThreadSleep(1);
    EXPECT_GE(manager.enumerations.load(), 1u);
    device.Release();
    EXPECT_TRUE(manager.destroyed);
    EXPECT_FALSE(InputDevicesTimerIsSetForTest());
    EXPECT_EQ(0u, InputGetAttachedWindow());
}

TEST(GrDeviceDeathTest, DrawRecordsOutsideABatchAndBadInputMethodCommandsStop) {
    CGrTestDevice device;
    // EXPECT_DEATH runs its statement in a child process, so the device of this process survives
    // each stop and can serve the next type.
    for (uint32_t type : {34u, 35u, 36u, 37u, 38u}) {
        Records r;
        r.Add<GrDevCommand>(type, 16);
        EXPECT_DEATH(Dx9ExecuteCommands(r.used, r.bytes), "Encountered draw command outside of draw batch") << type;
    }
    EXPECT_DEATH(GrQueueInputMethod(7, 0, 0), "No valid case for switch variable 'command'");
    // The counterpart to the line above: a command from the valid range passes in this process
    // without stopping it.
    GrQueueInputMethod(1, 0, 0);
}

// Records are whole words and at least a header.
TEST(GrDeviceDeathTest, ARecordOfAnOddSizeOrBelowAHeaderStops) {
    CGrTestDevice device;
    // 4 is a whole word but shorter than the eight-byte header, while 9 and 10 are long enough but
    // no multiple of four. The brackets are escaped because gtest matches the message as a regular
    // expression.
    for (uint32_t bytes : {4u, 9u, 10u})
        EXPECT_DEATH(GrQueueAlloc(GR_QUEUE_MAIN, bytes), "bytes >= sizeof\\(GrDevCommand\\)") << bytes;
    GrDevCommand* cmd = static_cast<GrDevCommand*>(GrQueueAlloc(GR_QUEUE_MAIN, 12));
    EXPECT_EQ(cmd->size, 12u);
    // The record stays in the queue, so it needs a type that can be executed by the time the queue
    // is submitted.
    cmd->type = GR_CMD_PERF_END;
}

// The adapter query may come from another thread than the device's; after
// it (and after a shutdown) the next thread that executes becomes the device
// thread, and until then only the recorded one may.
TEST(GrDeviceDeathTest, TheAdapterQueryAndTheShutdownFreeTheDeviceThread) {
    CGrTestDevice device(false);
    uint32_t caps = 0;
    uint64_t memory = 0;
    ASSERT_EQ(GrQueryAdapter(0, 0, 0, nullptr, &caps, &memory), 1);
    // Zero means that no thread is recorded. The query ran on this thread; had it left its id
    // behind, creating the device on the other thread below would stop the program.
    EXPECT_EQ(Dx9GetDeviceThread(), 0u);
    bool created = false;
    std::thread other([&] {
        created = device.Create();
        device.Release();
    });
    // The join comes before the check of created, which the other thread writes; reading it
    // earlier would be a race.
    other.join();
    EXPECT_TRUE(created);
    EXPECT_EQ(Dx9GetDeviceThread(), 0u);
    Records r;
    r.Add<GrDevCommand>(GR_CMD_PERF_END);
    // No device exists any more, but executing a single record is enough to make this thread the
    // recorded one. The last line then tries the same from a new thread, which must stop.
    EXPECT_EQ(Dx9ExecuteCommands(r.used, r.bytes), 0u);
    const uint32_t self = static_cast<uint32_t>(gettid());
    EXPECT_EQ(Dx9GetDeviceThread(), self);
    EXPECT_DEATH(std::thread([&] { Dx9ExecuteCommands(r.used, r.bytes); }).join(), "s_mainThreadId == threadId");
}

//============================================================================
// The device context
//============================================================================

TEST(GrDx9Context, ViewportsAreRoundedPixelsOfTheTargetMeasuredFromTheBottom) {
    // The rectangle is left, bottom, right, top in fractions of the target. Pixels count from the
    // top, so y comes from the top edge: (1 - 1.0) * 600 = 0, and the height is 300 because the
    // bottom edge lies at (1 - 0.5) * 600.
    const float rect[4] = {0.25f, 0.5f, 0.75f, 1.0f};
    const rd9::Viewport v = Dx9ViewportPixels(rect, 800, 600);
    EXPECT_EQ(v.x, 200u);
    EXPECT_EQ(v.y, 0u);
    EXPECT_EQ(v.width, 400u);
    EXPECT_EQ(v.height, 300u);
    const float odd[4] = {0.1f, 0.0f, 0.3f, 0.5f};
    const rd9::Viewport o = Dx9ViewportPixels(odd, 5, 5);
    // The edges are rounded and the size is their difference; the size itself is not rounded. At 5
    // pixels the left edge 0.5 becomes 1 and the right edge 1.5 becomes 2, so the width is 1.
    // Viewports that share an edge therefore share its pixel position too, without a gap or an
    // overlap.
    EXPECT_EQ(o.x, 1u);      // 0.5 rounds up
    EXPECT_EQ(o.width, 1u);  // round(1.5) - 1
    EXPECT_EQ(o.y, 3u);      // round(2.5)
    EXPECT_EQ(o.height, 2u);
}

TEST(GrDx9Context, AViewportReachesTheDeviceInPixels) {
    CGrTestDevice device(false);
    ASSERT_NE(GrDeviceCreate(0, 0), nullptr);
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WIDTH, 800);
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_HEIGHT, 600);
    GrSetMode(GR_MODE_WINDOWED);
    ASSERT_EQ(GrFlushState(), 1);
    EXPECT_EQ(rd9::RecordLastParameters().backBufferWidth, 800u);
    rd9::RecordClearLog();
    // Opens the frame first, so the viewport that follows is a queued command and reaches the
    // device with the flush. After the present there is no frame, and the same call leaves no line
    // in the log until GrFlushState.
    GrClear(GR_CLEAR_COLOR, 0);
    GrSetViewport({0.25f, 0.5f, 0.75f, 1.0f});
    GrFlush();
    EXPECT_EQ(rd9::RecordLines("SetViewport").back(), "SetViewport(200, 0, 400, 300)");
    // Outside a frame the viewport waits for the next application of state.
    GrPresent();
    rd9::RecordClearLog();
    GrSetViewport({0.0f, 0.0f, 0.5f, 0.5f});
    EXPECT_EQ(Count("SetViewport"), 0u);
    EXPECT_EQ(GrFlushState(), 1);
    // The lower left quarter: its top edge is at half the height, so y is 300 of 600, and the size
    // is 400 x 300.
    EXPECT_EQ(rd9::RecordLines("SetViewport").back(), "SetViewport(0, 300, 400, 300)");
    GrGetActiveDevice()->Release();
}

TEST(GrDx9Context, TheVerticalSyncMetricChoosesThePresentationInterval) {
    struct Case {
        // Tells an absent metric from one that is set to 0. Absent leaves the choice of interval
        // to the driver's default, while 0 asks for presenting at once.
        bool set;
        uint32_t value;
        uint32_t interval;
    };
    for (const Case& c : {Case{false, 0, rd9::PRESENT_INTERVAL_DEFAULT}, Case{true, 0, rd9::PRESENT_INTERVAL_IMMEDIATE},
                          Case{true, 1, rd9::PRESENT_INTERVAL_ONE}}) {
        CGrTestDevice device(false);
        ASSERT_NE(GrDeviceCreate(0, 0), nullptr);
        if (c.set)
            GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_VSYNC, c.value);
        GrSetMode(GR_MODE_WINDOWED);
        ASSERT_EQ(GrFlushState(), 1);
        EXPECT_EQ(rd9::RecordLastParameters().presentInterval, c.interval) << c.set << c.value;
        GrGetActiveDevice()->Release();
    }
}

TEST(GrDx9Context, FullScreenColourDepthFollowsTheMetricOrTheDesktop) {
    struct Case {
        uint32_t desktop;
        bool set;
        uint32_t bits;
        uint32_t format;
        uint32_t stored;
    };
    // Up to 16 bits select the 16-bit format and more select the 32-bit one: 15 is stored as 16,
    // and 17 and 24 as 32. In the rows that set the metric the desktop has the other format, so
    // the result can't come from the desktop by accident.
    const Case cases[] = {
        {rd9::FORMAT_R5G6B5, false, 0, rd9::FORMAT_R5G6B5, 16},
        {rd9::FORMAT_X8R8G8B8, false, 0, rd9::FORMAT_X8R8G8B8, 32},
        {rd9::FORMAT_R5G6B5, true, 24, rd9::FORMAT_X8R8G8B8, 32},
        {rd9::FORMAT_X8R8G8B8, true, 15, rd9::FORMAT_R5G6B5, 16},
        {rd9::FORMAT_R5G6B5, true, 17, rd9::FORMAT_X8R8G8B8, 32},
        {rd9::FORMAT_X8R8G8B8, true, 16, rd9::FORMAT_R5G6B5, 16},
    };
    for (const Case& c : cases) {
        CGrTestDevice device(false);
        rd9::RecordGetScript().adapters[0].desktop.format = c.desktop;
        ASSERT_NE(GrDeviceCreate(0, 0), nullptr);
        if (c.set)
            GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_COLOR_BITS, c.bits);
        GrSetMode(GR_MODE_FULLSCREEN);
        ASSERT_EQ(GrFlushState(), 1);
        EXPECT_EQ(rd9::RecordLastParameters().backBufferFormat, c.format);
        EXPECT_EQ(rd9::RecordLastParameters().windowed, 0u);
        EXPECT_EQ(GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_COLOR_BITS), c.stored);
        // Without metric 9 the driver picks the refresh rate; the depth written
        // back leaves nothing to apply again.
        EXPECT_EQ(rd9::RecordLastParameters().fullScreenRefreshRate, 0u);
        EXPECT_EQ(GrGetActiveDevice()->m_dirty, 0u);
        EXPECT_TRUE(rd9::RecordWindow().topmost);
        GrGetActiveDevice()->Release();
    }
}

TEST_F(GrDeviceTest, TheFrameCountSkipsZero) {
    // One step past this value is 0, which the counter passes over to reach 1. The context and the
    // front end each keep a counter of their own, so both are set to the edge and checked
    // separately.
    s_dxContext->frameCount = 0xFFFFFFFFu;
    GrClear(GR_CLEAR_COLOR, 0);
    GrPresent();
    EXPECT_EQ(s_dxContext->frameCount, 1u);
    GrSetFrameCounterForTest(0xFFFFFFFFu);
    GrClear(GR_CLEAR_COLOR, 0);
    GrPresent();
    EXPECT_EQ(GrGetFrameCounter(), 1u);
}

TEST_F(GrDeviceTest, TheDeviceReadsBackInTheCallersFormat) {
    GrClear(GR_CLEAR_COLOR, 0xFF102030);
    GrFlush();
    uint32_t argb[4] = {};
    ASSERT_EQ(GrReadPixels(GR_FORMAT_ARGB_8888, 2, 2, argb), 1);
    EXPECT_EQ(argb[3], 0xFF102030u);
    uint16_t rgb565[4] = {};
    ASSERT_EQ(GrReadPixels(GR_FORMAT_RGB_565, 2, 2, rgb565), 1);
    // Each channel keeps its top bits: 0x10 >> 3 is 2, 0x20 >> 2 is 8 and 0x30 >> 3 is 6, which
    // pack to 0x1106.
    EXPECT_EQ(rgb565[0], (0x10 >> 3) << 11 | (0x20 >> 2) << 5 | (0x30 >> 3));
}

// The reset happens while the next frame's records execute; the present
// after it carries the reset flag and shows nothing.
TEST(GrDx9Context, ALostDeviceIsResetAtTheNextSceneAndThePresentAfterItShowsNothing) {
    CGrTestDevice device;
    GrClear(GR_CLEAR_COLOR, 0);
    // The loss comes between the clear and the present, so the present is the call that meets it
    // and marks the context as lost.
    rd9::RecordLoseDevice();
    GrPresent();
    EXPECT_TRUE(s_dxContext->devLost);
    // While lost the commands are dropped without an error.
    EXPECT_EQ(GrFlush(), 1);
    rd9::RecordClearLog();
    // Opening this frame's scene performs the reset, and the clear still reaches the new back
    // buffer, as the blue pixel shows.
    GrClear(GR_CLEAR_COLOR, 0xFF0000FF);
    GrPresent();
    EXPECT_EQ(Count("Reset"), 1u);
    EXPECT_EQ(GrGetDeviceResetCount(), 1u);
    EXPECT_EQ(rd9::RecordBackBufferPixel(0, 0), 0xFF0000FFu);
    rd9::RecordClearLog();
    // One frame after the reset goes by without a Present in the log; the frame behind it is shown
    // normally again. Clearing the log before the first of the two lets the count go from 0 to 1.
    GrClear(GR_CLEAR_COLOR, 0);
    GrPresent();
    EXPECT_EQ(Count("Present"), 0u);
    GrClear(GR_CLEAR_COLOR, 0);
    GrPresent();
    EXPECT_EQ(Count("Present"), 1u);
}

TEST(GrDx9Context, AFailedCreationKeepsTheDirtyStateForTheNextTry) {
    CGrTestDevice device(false);
    // Enough refusals to make the first flush fail in all its attempts and to let the second one
    // through.
    rd9::RecordGetScript().failCreateDevice = 6;
    ASSERT_NE(GrDeviceCreate(0, 0), nullptr);
    GrSetMode(GR_MODE_WINDOWED);
    EXPECT_EQ(GrFlushState(), 0);
    // The bits have to survive the failure, since they are what the next flush goes by. If they
    // were cleared, the second flush would find nothing to do and the device would stay lost.
    EXPECT_NE(GrGetActiveDevice()->m_dirty, 0u);
    EXPECT_TRUE(s_dxContext->devLost);
    EXPECT_EQ(GrFlushState(), 1);
    EXPECT_EQ(GrGetActiveDevice()->m_dirty, 0u);
    GrGetActiveDevice()->Release();
}

namespace {

// A full-screen device at 1024 x 768 on a device that refuses 1600 wide.
void StartFullScreenRefusingWidth1600() {
    // Only the width decides, so the start at 1024 x 768 is accepted and every later try at 1600
    // is refused whatever its depth format or refresh rate.
    rd9::RecordGetScript().acceptDevice = [](const rd9::PresentParameters& p) {
        return p.backBufferWidth == 1600 ? 0 : 1;
    };
    ASSERT_NE(GrDeviceCreate(0, 0), nullptr);
    GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_WIDTH, 1024);
    GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_HEIGHT, 768);
    GrSetMode(GR_MODE_FULLSCREEN);
    ASSERT_EQ(GrFlushState(), 1);
}

}  // namespace

// A size the device refuses fails the flush even when a metric read applied
// the state first: the device goes back to the old size, and the retry that
// brings it back is not the change the caller asked for.
TEST(GrDx9Context, ARefusedSizeFailsTheFlushAndTheOldSizeComesBack) {
    for (const bool readBetween : {false, true}) {
        CGrTestDevice device(false);
        // An ASSERT inside the helper ends just the helper. This wrapper ends the test too, so it
        // does not go on with a device that was not set up.
        ASSERT_NO_FATAL_FAILURE(StartFullScreenRefusingWidth1600());
        GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_WIDTH, 1600);
        GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_HEIGHT, 1200);
        // Reading a metric applies the waiting size, so the refusal happens here and not in the
        // flush. The flush must still report it, which means the failure is remembered between the
        // two calls.
        if (readBetween)
            GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE);
        EXPECT_EQ(GrFlushState(), 0) << readBetween;
        EXPECT_EQ(GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_WIDTH), 1024u) << readBetween;
        EXPECT_EQ(GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_HEIGHT), 768u) << readBetween;
        // Reported once; the device works at the old size again.
        EXPECT_EQ(GrFlushState(), 1) << readBetween;
        EXPECT_FALSE(s_dxContext->devLost) << readBetween;
        EXPECT_EQ(rd9::RecordLastParameters().backBufferWidth, 1024u) << readBetween;
        GrClear(GR_CLEAR_COLOR, 0xFF0000FF);
        GrFlush();
        // The pixel is the last one of a 1024 x 768 buffer, so the clear covered the whole
        // restored size.
        EXPECT_EQ(rd9::RecordBackBufferPixel(1023, 767), 0xFF0000FFu) << readBetween;
        GrGetActiveDevice()->Release();
    }
}

// A failure that a frame's own apply met is that frame's: a flush after
// the present reports the state as it is.
TEST(GrDx9Context, AnApplyFailureIsNotReportedPastItsFrame) {
    CGrTestDevice device(false);
    ASSERT_NO_FATAL_FAILURE(StartFullScreenRefusingWidth1600());
    GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_WIDTH, 1600);
    // Opening the frame applies the new width, which the device refuses. The present then ends the
    // frame, and the failure is forgotten with it: the flush answers 1 although the width is back
    // at 1024.
    GrClear(GR_CLEAR_COLOR, 0);
    GrPresent();
    EXPECT_EQ(GrFlushState(), 1);
    EXPECT_EQ(GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_WIDTH), 1024u);
    GrGetActiveDevice()->Release();
}

TEST(GrDx9Context, ShaderModelThreeIsRequired) {
    CGrTestDevice device(false);
    // Direct3D writes a pixel shader version as 0xFFFF, major, minor, so this is 2.0. The device
    // object is still created; the refusal comes with the flush, which has to build the device.
    rd9::RecordGetScript().adapters[0].caps.pixelShaderVersion = 0xFFFF0200;
    ASSERT_NE(GrDeviceCreate(0, 0), nullptr);
    GrSetMode(GR_MODE_WINDOWED);
    EXPECT_EQ(GrFlushState(), 0);
    EXPECT_TRUE(s_dxContext->devLost);
    GrGetActiveDevice()->Release();
}

// Windowed devices prefer 24-bit depth with stencil and fall back to 16-bit;
// stencil is published with the capabilities only when the depth has it.
TEST(GrDx9Context, DepthFallsBackToSixteenBitsWithoutStencil) {
    CGrTestDevice device(false);
    // Refuses every format but the 16-bit one, so the first preference with stencil fails and the
    // fallback has to be tried.
    rd9::RecordGetScript().acceptDevice = [](const rd9::PresentParameters& p) {
        return p.autoDepthStencilFormat == rd9::FORMAT_D16 ? 1 : 0;
    };
    ASSERT_NE(GrDeviceCreate(0, 0), nullptr);
    GrSetMode(GR_MODE_WINDOWED);
    ASSERT_EQ(GrFlushState(), 1);
    EXPECT_EQ(rd9::RecordLastParameters().autoDepthStencilFormat, static_cast<uint32_t>(rd9::FORMAT_D16));
    EXPECT_FALSE(GrGetMetric(GR_METRIC_DEVICE_CAPS) & GR_DEVCAP_STENCIL);
    EXPECT_TRUE(GrGetMetric(GR_METRIC_DEVICE_CAPS) & GR_DEVCAP_PS_3_0);
    // Clearing stencil on a 16-bit depth buffer clears none.
    rd9::RecordClearLog();
    GrClear(GR_CLEAR_COLOR | GR_CLEAR_DEPTH | GR_CLEAR_STENCIL, 0);
    GrFlush();
    // The stencil bit, 4, was asked for but is taken out, which leaves 3 for colour and depth.
    // Direct3D fails a clear that names a stencil the depth buffer does not have.
    EXPECT_EQ(rd9::RecordLines("Clear").back(), "Clear(3, 0x00000000, 1, 0)");
    GrGetActiveDevice()->Release();
}

// A device that prefers 16-bit depth in a window makes only that attempt
// there; in full screen it still tries 24-bit depth with stencil first.
TEST(GrDx9Context, TheSixteenBitDepthPreferenceHoldsOnlyInAWindow) {
    // Static, because the lambda below captures nothing and can reach no local variable of the
    // test. It outlives one pass of the loop, hence the clear at the start of each mode.
    static std::vector<uint32_t> s_tries;
    for (const uint32_t mode : {GR_MODE_WINDOWED, GR_MODE_FULLSCREEN}) {
        CGrTestDevice device(false);
        s_tries.clear();
        rd9::RecordGetScript().acceptDevice = [](const rd9::PresentParameters& p) {
            s_tries.push_back(p.autoDepthStencilFormat);
            return 1;
        };
        ASSERT_NE(GrDeviceCreate(0, 0), nullptr);
        // Set after the device object exists and before the flush, since the attempts that look at
        // the flag are made during the flush.
        s_dxContext->desc.compatFlags |= COMPAT_PREFER_D16_WINDOWED;
        GrSetMode(mode);
        ASSERT_EQ(GrFlushState(), 1);
        ASSERT_FALSE(s_tries.empty()) << mode;
        // The script accepts everything, so the first entry is the format the device would rather
        // have and not the end of a row of refusals.
        EXPECT_EQ(s_tries.front(), mode == GR_MODE_WINDOWED ? static_cast<uint32_t>(rd9::FORMAT_D16)
                                                            : static_cast<uint32_t>(rd9::FORMAT_D24S8))
            << mode;
        EXPECT_EQ(s_dxContext->depthHasStencil, mode == GR_MODE_FULLSCREEN) << mode;
        GrGetActiveDevice()->Release();
    }
}

// A window of no size still gets a back buffer of one pixel each way.
TEST(GrDx9Context, AnEmptyWindowGetsAOnePixelBackBuffer) {
    CGrTestDevice device(false);
    ASSERT_NE(GrDeviceCreate(0, 0), nullptr);
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WIDTH, 0);
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_HEIGHT, 0);
    GrSetMode(GR_MODE_WINDOWED);
    ASSERT_EQ(GrFlushState(), 1);
    EXPECT_EQ(rd9::RecordLastParameters().backBufferWidth, 1u);
    EXPECT_EQ(rd9::RecordLastParameters().backBufferHeight, 1u);
    GrGetActiveDevice()->Release();
}

// Without the gamma metric the device keeps the ramp it has.
TEST(GrDx9Context, NoGammaMetricSetsNoRamp) {
    CGrTestDevice device(false);
    ASSERT_NE(GrDeviceCreate(0, 0), nullptr);
    uint32_t gamma;
    ASSERT_FALSE(GrGetModeMetricIfPresent(GR_MODE_WINDOWED, GR_METRIC_GAMMA, &gamma));
    // Makes sure the adapter can take a ramp. Without this, the missing SetGammaRamp could just as
    // well be due to the capability.
    ASSERT_TRUE(s_dxContext->desc.devCaps & GR_DEVCAP_GAMMA);
    GrSetMode(GR_MODE_WINDOWED);
    ASSERT_EQ(GrFlushState(), 1);
    EXPECT_EQ(Count("SetGammaRamp"), 0u);
    GrGetActiveDevice()->Release();
}

TEST(GrDx9Context, GammaRampsFollowTheMetricAndAnUnchangedOneFlipsItsLastBit) {
    rd9::GammaRamp identity, ramp;
    for (uint32_t i = 0; i < 256; ++i)
        identity.red[i] = identity.green[i] = identity.blue[i] = static_cast<uint16_t>(i * 257);
    // Gamma 0 gives the identity ramp back, but the last entry of each colour drops from 65535 to
    // 65534, so the result differs from the ramp passed in. The loop above this check stops at 254
    // for that reason.
    Dx9BuildGammaRamp(0, identity, &ramp);
    for (uint32_t i = 0; i < 255; ++i)
        ASSERT_EQ(ramp.red[i], identity.red[i]) << i;
    EXPECT_EQ(ramp.red[255], 65534);
    EXPECT_EQ(ramp.green[255], 65534);
    EXPECT_EQ(ramp.blue[255], 65534);
    // The metric is a 16.16 fixed-point number, so this is a gamma of 2 and the exponent is 1/2.
    // Entry 128 becomes the root of 128 / 255, about 0.708, times 65535. The ramp already differs
    // from the identity, so its last entry keeps 65535.
    Dx9BuildGammaRamp(2 << 16, identity, &ramp);
    EXPECT_EQ(ramp.red[128], static_cast<uint16_t>(floor(pow(128.0 / 255.0, 0.5) * 65535.0)));
    EXPECT_EQ(ramp.red[255], 65535);

    CGrTestDevice device(false);
    ASSERT_NE(GrDeviceCreate(0, 0), nullptr);
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_GAMMA, 2 << 16);
    GrSetMode(GR_MODE_WINDOWED);
    ASSERT_EQ(GrFlushState(), 1);
    EXPECT_EQ(rd9::RecordGammaRamp().red[128], ramp.red[128]);
    GrGetActiveDevice()->Release();
}

TEST(GrDx9Context, TheCrashReportTextDescribesTheAdapter) {
    Dx9DeviceDesc desc = {};
    desc.compatFlags = 0x208;
    rd9::AdapterIdentifier id = {};
    snprintf(id.description, sizeof(id.description), "Card");
    id.vendorId = 0x10DE;
    id.deviceId = 0x300;
    id.driverVersion = Dx9DriverVersion(6, 14, 10, 5672);
    wchar text[512];
    // Video memory is rounded to the nearest megabyte: 0x7FFFF is one byte short of half a
    // megabyte and stays at 256, while 0x80000 is exactly half and gives 257.
    Dx9FormatDeviceInfo(desc, id, (256u << 20) + 0x7FFFF, text, 512);
    char narrow[512];
    StrUtf16ToUtf8(narrow, text, sizeof(narrow));
    EXPECT_STREQ(narrow,
                 "VendorId    = 0x10de\r\nDeviceId    = 0x0300\r\nVersion     = 6.14.0010.5672\r\n"
                 "Description = Card\r\nCompat      = 0x00000208\r\nVidMem      = 256 MB\r\n");
    Dx9FormatDeviceInfo(desc, id, (256u << 20) + 0x80000, text, 512);
    StrUtf16ToUtf8(narrow, text, sizeof(narrow));
    EXPECT_NE(strstr(narrow, "VidMem      = 257 MB"), nullptr);
}

TEST_F(GrDeviceTest, CommandsStoreTheirValuesForTheShaders) {
    // Submits what creation left in the queue, so the flush further down executes just the two
    // records queued here.
    GrFlush();
    const float a[4] = {5, 6, 7, 8}, b[4] = {1, 2, 3, 4}, c[4] = {9, 9, 9, 9};
    const float r0[2] = {2, 4}, r1[2] = {1, 1};
    GrQueueEnvParams1(a, b, c, r0, r1, 0.5f);
    const float v[3] = {3, 0, 4};
    GrQueueDirection(v, 10.0f);
    GrFlush();
    EXPECT_EQ(s_dxContext->envKind, 1u);
    EXPECT_FLOAT_NEAR(s_dxContext->envBlock[0][0], 4.0f);  // A - B
    EXPECT_FLOAT_NEAR(s_dxContext->envBlock[3][2], 0.5f);
    // A range is turned into a scale of 1 / (end - start) and an offset of -start times that
    // scale. For 2..4 this gives 0.5 and -1, which maps 2 to 0 and 4 to 1. The range 1..1 has no
    // length and gets the scale 0 instead of a division by zero.
    EXPECT_FLOAT_NEAR(s_dxContext->envScale[0], 0.5f);
    EXPECT_FLOAT_NEAR(s_dxContext->envOffset[0], -1.0f);
    EXPECT_FLOAT_NEAR(s_dxContext->envScale[1], 0.0f);  // an empty range
    EXPECT_FLOAT_NEAR(s_dxContext->envScale[2], 0.5f);  // the first range again
    // The vector (3, 0, 4) has the length 5. Scaled to the requested length of 10 its first part
    // is 3 / 5 * 10 = 6.
    EXPECT_FLOAT_NEAR(s_dxContext->directionLength, 5.0f);
    EXPECT_FLOAT_NEAR(s_dxContext->directionScaled[0], 6.0f);
}

TEST_F(GrDeviceTest, ClipPlanesAreSetAtOnceInAFrameAndGoThroughTheFrustumMatrix) {
    const float plane[4] = {1, 2, 3, 4};
    GrClear(GR_CLEAR_COLOR, 0);
    rd9::RecordClearLog();
    GrSetClipPlanes(1, plane);
    GrFlush();
    EXPECT_EQ(rd9::RecordLines("SetClipPlane").back(), "SetClipPlane(0, 1, 2, 3, 4)");
    // The last number is 1 with one plane in use and 0 with none, as the check after the present
    // shows.
    EXPECT_EQ(rd9::RecordLines("SetRenderState(1").back(), "SetRenderState(1, 1)");
    // Each plane is a row vector times the matrix.
    const float matrix[4][4] = {{2, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 10, 1}};
    Dx9SetFrustum(5, matrix);
    EXPECT_EQ(Dx9GetFrustumId(), 5u);
    // The plane (1, 2, 3, 4) times the matrix: x is 1 * 2 = 2, y stays 2, z is 3 * 1 + 4 * 10 = 43
    // and w stays 4.
    EXPECT_EQ(rd9::RecordLines("SetClipPlane").back(), "SetClipPlane(0, 2, 2, 43, 4)");
    // Leaving the frustum brings back the numbers as the caller gave them, so the context must
    // keep the untransformed plane and not overwrite it with the product.
    Dx9SetFrustum(DDI_INVALID_ID, nullptr);
    EXPECT_EQ(rd9::RecordLines("SetClipPlane").back(), "SetClipPlane(0, 1, 2, 3, 4)");
    // Outside a frame the planes wait for the dirty state.
    GrPresent();
    rd9::RecordClearLog();
    GrSetClipPlanes(0, nullptr);
    EXPECT_EQ(GrGetActiveDevice()->m_dirty, GR_DIRTY_CLIP_PLANES);
    EXPECT_EQ(GrFlushState(), 1);
    EXPECT_EQ(rd9::RecordLines("SetRenderState(1").back(), "SetRenderState(1, 0)");
    // A device without user clip planes never sets any.
    s_dxContext->desc.compatFlags |= COMPAT_DISABLE_CLIP_PLANES;
    rd9::RecordClearLog();
    GrClear(GR_CLEAR_COLOR, 0);
    GrSetClipPlanes(1, plane);
    GrFlush();
    EXPECT_EQ(Count("SetClipPlane"), 0u);
}

TEST_F(GrDeviceTest, TheEndOfAFrameSetsTheStereoParameterOfADisplayWithoutStereo) {
    EXPECT_FLOAT_NEAR(GrGetStereoParam(), 0.0f);
    GrClear(GR_CLEAR_COLOR, 0);
    GrPresent();
    EXPECT_FLOAT_NEAR(GrGetStereoParam(), 1.0f);
    EXPECT_EQ(Dx9GetDisplayFormat(), static_cast<uint32_t>(rd9::FORMAT_X8R8G8B8));
}

TEST_F(GrDeviceTest, RemovingCapabilitiesRepublishesMetricTwentyOne) {
    Records r;
    r.Add<GrCmdWord>(GR_CMD_DISABLE_CAPS)->value = GR_DEVCAP_PS_1_1;
    ASSERT_TRUE(GrGetMetric(GR_METRIC_DEVICE_CAPS) & GR_DEVCAP_PS_1_1);
    EXPECT_EQ(Dx9ExecuteCommands(r.used, r.bytes), 0u);
    EXPECT_FALSE(GrGetMetric(GR_METRIC_DEVICE_CAPS) & GR_DEVCAP_PS_1_1);
    // Only the named bit goes: the other capabilities have to come through the new value of the
    // metric unchanged.
    EXPECT_TRUE(GrGetMetric(GR_METRIC_DEVICE_CAPS) & GR_DEVCAP_STENCIL);
}

//============================================================================
// The device window
//============================================================================

TEST_F(GrDeviceTest, WindowMessagesWriteThePlacementBack) {
    CIGrDevice* device = GrGetActiveDevice();
    intptr_t result = 9;
    EXPECT_EQ(rd9::RecordSendMessage(WINDOW_MSG_MOVE, 0, WindowMakePointParam(-20, 30), &result), 0);
    // Metrics are unsigned, so a position left of the screen is stored as its two's complement,
    // 0xFFFFFFEC for -20. The message packs both coordinates into 16 bits each, and the sign has
    // to be extended when they are taken out.
    EXPECT_EQ(GrGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WINDOW_X), static_cast<uint32_t>(-20));
    EXPECT_EQ(GrGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WINDOW_Y), 30u);
    EXPECT_EQ(device->m_dirty, 0u);  // read back: applied
    EXPECT_EQ(rd9::RecordWindow().client.left, -20);
    const uint32_t width = GrGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WIDTH);
    // A maximised window does not become the new windowed size. The 50 x 60 of this message is
    // ignored, so the stored width is still there when the window is restored.
    rd9::RecordSendMessage(WINDOW_MSG_SIZE, WINDOW_SIZE_MAXIMIZED, WindowMakePointParam(50, 60), &result);
    EXPECT_EQ(device->m_dirty, 0u);
    EXPECT_EQ(GrGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WIDTH), width);
    rd9::RecordSendMessage(WINDOW_MSG_SIZE, WINDOW_SIZE_RESTORED, WindowMakePointParam(640, 480), &result);
    // A size the user chose waits as dirty state and is not applied inside the message; the back
    // buffer follows with the next flush.
    EXPECT_EQ(device->m_dirty, 0x1000u);
    EXPECT_EQ(GrFlushState(), 1);
    EXPECT_EQ(rd9::RecordLastParameters().backBufferWidth, 640u);
    EXPECT_EQ(rd9::RecordLastParameters().backBufferHeight, 480u);
    // Closing the window is swallowed.
    EXPECT_EQ(rd9::RecordSendMessage(WINDOW_MSG_CLOSE, 0, 0, &result), 1);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(rd9::RecordWindow().exists);
}

TEST_F(GrDeviceTest, AWindowedDeviceIsKeptInsideTheWorkAreaLessItsFrame) {
    // Far larger than the work area of 1920 x 1040. The limits apply to the client area, so the
    // frame is subtracted first: with 8 for its left and right sides together, the width becomes
    // 1912. The position moves in by the left side so that the frame itself starts at the edge.
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WIDTH, 5000);
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_HEIGHT, 5000);
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WINDOW_X, 0);
    ASSERT_EQ(GrFlushState(), 1);
    const rd9::RecordScript& script = rd9::RecordGetScript();
    EXPECT_EQ(GrGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WIDTH), 1920u - script.frame.left - script.frame.right);
    EXPECT_EQ(GrGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_HEIGHT), 1040u - script.frame.top - script.frame.bottom);
    EXPECT_EQ(GrGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_WINDOW_X), static_cast<uint32_t>(script.frame.left));
    EXPECT_EQ(rd9::RecordLastParameters().backBufferWidth, 1920u - 8u);
}

TEST_F(GrDeviceTest, AltEnterSwitchesBetweenFullScreenAndWindowed) {
    intptr_t result = 0;
    // The key of a menu command arrives in lParam, which is the third argument here. The answer 1
    // means the window took the message, so the system does not open a menu or beep.
    EXPECT_EQ(rd9::RecordSendMessage(WINDOW_MSG_SYSCOMMAND, WINDOW_SC_KEYMENU, WINDOW_VK_RETURN, &result), 1);
    EXPECT_EQ(GrGetMode(), GR_MODE_FULLSCREEN);
    EXPECT_EQ(rd9::RecordLastParameters().windowed, 0u);
    EXPECT_EQ(rd9::RecordWindow().style, static_cast<uint32_t>(rd9::WINDOW_STYLE_FULLSCREEN));
    EXPECT_EQ(rd9::RecordSendMessage(WINDOW_MSG_SYSCOMMAND, WINDOW_SC_KEYMENU, WINDOW_VK_RETURN, &result), 1);
    EXPECT_EQ(GrGetMode(), GR_MODE_WINDOWED);
    EXPECT_EQ(rd9::RecordLastParameters().windowed, 1u);
    // Another menu key is swallowed and changes nothing.
    EXPECT_EQ(rd9::RecordSendMessage(WINDOW_MSG_SYSCOMMAND, WINDOW_SC_KEYMENU, 'F', &result), 1);
    EXPECT_EQ(GrGetMode(), GR_MODE_WINDOWED);
}

// A full screen the device refuses is tried once more without the refresh
// rate, then the old mode comes back.
TEST_F(GrDeviceTest, AFullScreenSwitchTheDeviceRefusesGoesBack) {
    GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE, 75);
    rd9::RecordGetScript().acceptDevice = [](const rd9::PresentParameters& p) { return p.windowed ? 1 : 0; };
    rd9::RecordClearLog();
    intptr_t result = 0;
    rd9::RecordSendMessage(WINDOW_MSG_SYSCOMMAND, WINDOW_SC_KEYMENU, WINDOW_VK_RETURN, &result);
    EXPECT_EQ(GrGetActiveDevice()->m_dirty, 0u);
    const std::vector<std::string> resets = rd9::RecordLines("Reset");
    ASSERT_GE(resets.size(), 3u);
    EXPECT_NE(resets[0].find("refresh 75"), std::string::npos);
    // Counted from the end, since further attempts at 75 Hz may stand between the first reset and
    // these two. The last is the return to the window, and the one before it is the second try, in
    // which 0 leaves the rate to the driver.
    EXPECT_NE(resets[resets.size() - 2].find("refresh 0"), std::string::npos);
    EXPECT_NE(resets.back().find("windowed"), std::string::npos);
    EXPECT_EQ(GrGetMode(), GR_MODE_WINDOWED);
    // The second try drops the refresh rate for that attempt alone; the caller's 75 stays stored
    // for the next switch.
    EXPECT_EQ(GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE), 75u);
    // The second try asks for the same full-screen size, which the window's
    // size does not replace.
    EXPECT_EQ(resets[0].substr(0, resets[0].find(' ')), resets[resets.size() - 2].substr(0, resets[0].find(' ')));
    EXPECT_EQ(GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_WIDTH), 1024u);
    EXPECT_EQ(GrGetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_HEIGHT), 768u);
}

// Maximising goes full screen once, without the second try at the refresh
// rate that Alt+Enter makes, and comes back when the device refuses it.
TEST_F(GrDeviceTest, AMaximiseTheDeviceRefusesGoesBackAfterOneTry) {
    GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE, 75);
    rd9::RecordGetScript().acceptDevice = [](const rd9::PresentParameters& p) { return p.windowed ? 1 : 0; };
    rd9::RecordClearLog();
    intptr_t result = 0;
    EXPECT_EQ(rd9::RecordSendMessage(WINDOW_MSG_SYSCOMMAND, WINDOW_SC_MAXIMIZE, 0, &result), 1);
    // A look at every full-screen attempt, as the log may hold several. One with a rate other than
    // 75 would be the second try that belongs to Alt+Enter.
    for (const std::string& reset : rd9::RecordLines("Reset"))
        if (reset.find("full screen") != std::string::npos)
            EXPECT_NE(reset.find("refresh 75"), std::string::npos) << reset;
    EXPECT_NE(rd9::RecordLines("Reset").back().find("windowed"), std::string::npos);
    EXPECT_EQ(GrGetMode(), GR_MODE_WINDOWED);
    // A minimised window is restored first; the low bits of the command are
    // the system's own. The switch leaves nothing for the front end to apply.
    rd9::RecordGetScript().acceptDevice = nullptr;
    GrMinimizeWindow();
    ASSERT_TRUE(rd9::RecordWindow().minimized);
    EXPECT_EQ(rd9::RecordSendMessage(WINDOW_MSG_SYSCOMMAND, WINDOW_SC_MAXIMIZE | 0x3, 0, &result), 1);
    EXPECT_FALSE(rd9::RecordWindow().minimized);
    EXPECT_EQ(GrGetActiveDevice()->m_dirty, 0u);
    EXPECT_EQ(GrGetMode(), GR_MODE_FULLSCREEN);
    EXPECT_EQ(rd9::RecordLastParameters().windowed, 0u);
}

// Alt+Enter's second try without the refresh rate keeps full screen when
// the device takes it; the colour cursor survives the switch.
TEST_F(GrDeviceTest, AFullScreenTakenWithoutItsRefreshRateStays) {
    uint32_t image[32 * 32] = {};
    Dx9GetDdi()->SetCursorImage(image, GR_FORMAT_ARGB_8888, 32, 32);
    Dx9GetDdi()->SetCursorHotspot(0, 0);
    GrSetModeMetric(GR_MODE_FULLSCREEN, GR_METRIC_REFRESH_RATE, 75);
    ASSERT_EQ(GrFlushState(), 1);
    rd9::RecordGetScript().acceptDevice = [](const rd9::PresentParameters& p) {
        // The || binds tighter than the ?:, so this accepts a window of any kind or a full screen
        // that leaves the rate open, and refuses the full screen at 75 Hz.
        return p.windowed || p.fullScreenRefreshRate == 0 ? 1 : 0;
    };
    intptr_t result = 0;
    rd9::RecordSendMessage(WINDOW_MSG_SYSCOMMAND, WINDOW_SC_KEYMENU, WINDOW_VK_RETURN, &result);
    EXPECT_EQ(GrGetMode(), GR_MODE_FULLSCREEN);
    EXPECT_EQ(rd9::RecordLastParameters().windowed, 0u);
    EXPECT_EQ(rd9::RecordLastParameters().fullScreenRefreshRate, 0u);
    EXPECT_EQ(GrGetActiveDevice()->m_dirty, 0u);
    EXPECT_TRUE(rd9::RecordWindow().hasCursor);
}

// The messages the window answers itself, in each of the two visible modes:
// whether it took them, its answer, and the cursor clip they leave.
TEST_F(GrDeviceTest, TheWindowAnswersItsOwnMessagesByMode) {
    struct Case {
        uint32_t message;
        uintptr_t wParam;
        int handledWindowed, handledFullScreen;
        intptr_t answer;  // when handled; 9 when left alone
        bool clipWindowed, clipFullScreen;
    };
    // Each message comes after an activation, which clips in full screen only.
    const Case cases[] = {
        {WINDOW_MSG_ERASEBKGND, 0, 1, 1, 1, false, true},
        {WINDOW_MSG_GETOBJECT, 0, 1, 1, 1, false, true},
        {WINDOW_MSG_NCHITTEST, 0, 0, 1, WINDOW_HT_CLIENT, false, true},
        {WINDOW_MSG_ACTIVATEAPP, 1, 0, 0, 9, false, true},
        {WINDOW_MSG_ACTIVATEAPP, 0, 0, 0, 9, false, false},
        {WINDOW_MSG_SETCURSOR, 0, 0, 0, 9, false, true},
    };
    for (const uint32_t mode : {GR_MODE_WINDOWED, GR_MODE_FULLSCREEN}) {
        GrSetMode(mode);
        ASSERT_EQ(GrFlushState(), 1);
        const bool full = mode == GR_MODE_FULLSCREEN;
        for (const Case& c : cases) {
            intptr_t result = 9;
            // Brings the window to the same starting point before each case: activated, with the
            // cursor clipped in full screen. Without it a case would inherit the clip of the one
            // before, such as the deactivation that releases it.
            rd9::RecordSendMessage(WINDOW_MSG_ACTIVATEAPP, 1, 0, &result);
            ASSERT_EQ(rd9::RecordWindow().cursorClipped, full);
            const uint32_t resets = GrGetDeviceResetCount();
            // Set to 9 again after the activation, so a 9 that is still there means the message
            // itself wrote no answer.
            result = 9;
            EXPECT_EQ(rd9::RecordSendMessage(c.message, c.wParam, 0, &result),
                      full ? c.handledFullScreen : c.handledWindowed)
                << std::hex << c.message << " " << mode;
            EXPECT_EQ(result, (full ? c.handledFullScreen : c.handledWindowed) ? c.answer : 9)
                << std::hex << c.message << " " << mode;
            EXPECT_EQ(rd9::RecordWindow().cursorClipped, full ? c.clipFullScreen : c.clipWindowed)
                << std::hex << c.message << " " << mode;
            // None of these messages may cause a device reset. A reset would throw away the back
            // buffer each time the window is activated or repainted.
            EXPECT_EQ(GrGetDeviceResetCount(), resets) << std::hex << c.message << " " << mode;
        }
    }
    // The compatibility flag swallows the cursor message.
    s_dxContext->desc.compatFlags |= COMPAT_SUPPRESS_SETCURSOR;
    intptr_t result = 9;
    EXPECT_EQ(rd9::RecordSendMessage(WINDOW_MSG_SETCURSOR, 0, 0, &result), 1);
}

// A display change in a window reads the desktop again and resets the
// device to it; in full screen it is left alone.
TEST_F(GrDeviceTest, ADisplayChangeInAWindowReadsTheDesktopAgain) {
    for (const uint32_t mode : {GR_MODE_FULLSCREEN, GR_MODE_WINDOWED}) {
        GrSetMode(mode);
        ASSERT_EQ(GrFlushState(), 1);
        // Differs from the old desktop in size and in format, so the size shows whether the
        // desktop was read again and the format shows whether the device was reset to it.
        rd9::RecordGetScript().adapters[0].desktop = {1280, 1024, 60, rd9::FORMAT_R5G6B5};
        const uint32_t resets = GrGetDeviceResetCount();
        intptr_t result = 0;
        EXPECT_EQ(rd9::RecordSendMessage(WINDOW_MSG_DISPLAYCHANGE, 0, 0, &result), 0) << mode;
        const bool windowed = mode == GR_MODE_WINDOWED;
        EXPECT_EQ(s_dxContext->desktopMode.width, windowed ? 1280u : 1024u) << mode;
        EXPECT_EQ(GrGetDeviceResetCount(), resets + (windowed ? 1u : 0u)) << mode;
        if (windowed)
            EXPECT_EQ(rd9::RecordLastParameters().backBufferFormat, static_cast<uint32_t>(rd9::FORMAT_R5G6B5));
        // Puts the first desktop back, so the second mode starts from the same 1024 x 768 and sees
        // the same change.
        rd9::RecordGetScript().adapters[0].desktop = {1024, 768, 60, rd9::FORMAT_X8R8G8B8};
    }
}

TEST(GrDx9Window, AltEnterInHiddenModeIsSwallowed) {
    CGrTestDevice device(false);
    ASSERT_TRUE(device.Create(GR_MODE_HIDDEN));
    EXPECT_FALSE(rd9::RecordWindow().shown);
    EXPECT_EQ(rd9::RecordLastParameters().backBufferWidth, 256u);
    intptr_t result = 0;
    rd9::RecordClearLog();
    EXPECT_EQ(rd9::RecordSendMessage(WINDOW_MSG_SYSCOMMAND, WINDOW_SC_KEYMENU, WINDOW_VK_RETURN, &result), 1);
    // The hidden mode is neither of the two that Alt+Enter switches between. The key is still
    // reported as handled, but no mode change and no reset may follow.
    EXPECT_EQ(GrGetMode(), GR_MODE_HIDDEN);
    EXPECT_EQ(Count("Reset"), 0u);
}

TEST_F(GrDeviceTest, TheColourCursorIsMadeFromA32By32Image) {
    IGrDdi* ddi = Dx9GetDdi();
    uint32_t image[32 * 32];
    for (uint32_t i = 0; i < 32 * 32; ++i)
        image[i] = 0xFF000000u | i;
    ddi->SetCursorImage(image, GR_FORMAT_ARGB_8888, 32, 32);
    ddi->SetCursorHotspot(3, 4);
    rd9::RecordWindowState window = rd9::RecordWindow();
    EXPECT_TRUE(window.hasCursor);
    EXPECT_EQ(window.hotX, 3);
    EXPECT_EQ(window.hotY, 4);
    EXPECT_EQ(window.cursor[33], 0xFF000021u);
    // Without pixels the colour cursor is off; the image stays for later.
    ddi->SetCursorImage(nullptr, 0, 0, 0);
    ddi->SetCursorHotspot(3, 4);
    EXPECT_FALSE(rd9::RecordWindow().hasCursor);
    // An image the blit cannot convert leaves the colour cursor off.
    ddi->SetCursorImage(image, GR_FORMAT_D24, 32, 32);
    ddi->SetCursorHotspot(3, 4);
    EXPECT_FALSE(rd9::RecordWindow().hasCursor);
}

TEST_F(GrDeviceTest, MovingTheMouseShowsTheColourCursorAgain) {
    IGrDdi* ddi = Dx9GetDdi();
    const auto showCount = [] {
        int count = 0;
        // Compares whole lines and not prefixes, and adds the result of the comparison as 0 or 1.
        for (const std::string& line : rd9::RecordLog())
            count += line == "Window.ShowCursor()";
        return count;
    };
    intptr_t result = 0;
    rd9::RecordClearLog();
    rd9::RecordSendMessage(WINDOW_MSG_MOUSEMOVE, 0, WindowMakePointParam(5, 6), &result);
    EXPECT_EQ(showCount(), 0) << "no colour cursor, nothing to show";
    uint32_t image[32 * 32] = {};
    ddi->SetCursorImage(image, GR_FORMAT_ARGB_8888, 32, 32);
    ddi->SetCursorHotspot(1, 1);
    // Cleared after the cursor was built, since building it may show it too. The count then
    // belongs to the mouse movement alone.
    rd9::RecordClearLog();
    rd9::RecordSendMessage(WINDOW_MSG_MOUSEMOVE, 0, WindowMakePointParam(5, 6), &result);
    EXPECT_EQ(showCount(), 1);
    ddi->SetCursorImage(nullptr, 0, 0, 0);
    ddi->SetCursorHotspot(1, 1);
    rd9::RecordClearLog();
    rd9::RecordSendMessage(WINDOW_MSG_MOUSEMOVE, 0, WindowMakePointParam(5, 6), &result);
    EXPECT_EQ(showCount(), 0);
}

TEST(GrDx9WindowDeathTest, ACursorImageMustBe32By32) {
    CGrTestDevice device;
    uint32_t image[16 * 16] = {};
    // The three calls get each dimension wrong once alone and once together with the other, so
    // both have to be checked.
    EXPECT_DEATH(Dx9GetDdi()->SetCursorImage(image, GR_FORMAT_ARGB_8888, 16, 16), "DDI_TEXDIMS_CURSOR_CX");
    EXPECT_DEATH(Dx9GetDdi()->SetCursorImage(image, GR_FORMAT_ARGB_8888, 32, 16), "DDI_TEXDIMS_CURSOR_CX");
    EXPECT_DEATH(Dx9GetDdi()->SetCursorImage(image, GR_FORMAT_ARGB_8888, 16, 32), "DDI_TEXDIMS_CURSOR_CX");
}

// The crash report's hook: a full-screen window is minimised on the device
// thread, nothing happens from another thread or for a windowed one.
TEST(GrDx9Window, TheCrashHookMinimisesOnlyAFullScreenWindowOnTheDeviceThread) {
    CGrTestDevice device(false);
    // Called before a device exists, and once more after the release at the end: the hook may run
    // at any point of the program and has to do nothing then.
    ErrorHideMainWindow();
    ASSERT_TRUE(device.Create(GR_MODE_WINDOWED));
    ErrorHideMainWindow();
    EXPECT_FALSE(rd9::RecordWindow().minimized);
    GrSetMode(GR_MODE_FULLSCREEN);
    ASSERT_EQ(GrFlushState(), 1);
    // The join matters: the check below has to come after the call on the other thread has
    // finished.
    std::thread([] { ErrorHideMainWindow(); }).join();
    EXPECT_FALSE(rd9::RecordWindow().minimized);
    ErrorHideMainWindow();
    EXPECT_TRUE(rd9::RecordWindow().minimized);
    device.Release();
    ErrorHideMainWindow();
}

//============================================================================
// The driver interface
//============================================================================

TEST_F(GrDeviceTest, QueriesAreCreatedByIndexAndEmptySlotsAnswerNothing) {
    IGrDdi* ddi = Dx9GetDdi();
    // Creating index 5 makes the slots 0 to 4 exist without a query in them. Ending, reading and
    // releasing such a slot must be harmless, and a read gives no answer and 0 pixels.
    ASSERT_EQ(ddi->CreateQuery(5), 1u);
    uint32_t pixels = 9;
    for (uint32_t empty = 0; empty < 5; ++empty) {
        ddi->EndQuery(empty);
        EXPECT_EQ(ddi->GetQueryResult(empty, 1, &pixels), 0u);
        EXPECT_EQ(pixels, 0u);
        ddi->ReleaseQuery(empty);
    }
    // The pair is the number of reads that find no answer yet and the sample count that follows.
    // With 1 and 40, the first read gives 0 and the second gives 1 with 40 pixels.
    rd9::RecordGetScript().queryAnswers = {{1, 40}};
    EXPECT_EQ(ddi->BeginQuery(5), 1u);
    ddi->EndQuery(5);
    EXPECT_EQ(ddi->GetQueryResult(5, 0, &pixels), 0u);
    EXPECT_EQ(ddi->GetQueryResult(5, 0, &pixels), 1u);
    EXPECT_EQ(pixels, 40u);
}

TEST_F(GrDeviceTest, AQueryThatAnswersTooLateIsGivenUpForTheFrame) {
    IGrDdi* ddi = Dx9GetDdi();
    Dx9DdiSetQueryWaitLimitForTest(0.02);
    ASSERT_EQ(ddi->CreateQuery(0), 1u);
    ASSERT_EQ(ddi->CreateQuery(1), 1u);
    // A count this high means the answer does not come in any reasonable time, so only the time
    // limit of 0.02 s can end the wait.
    rd9::RecordGetScript().queryAnswers = {{0xFFFFFFFFu, 40}, {0xFFFFFFFFu, 50}};
    ddi->BeginQuery(0);
    ddi->EndQuery(0);
    ddi->BeginQuery(1);
    ddi->EndQuery(1);
    const uint32_t spins = Dx9DdiGetQueryCounter(15);
    uint32_t pixels = 9;
    // A wait that is given up still returns 1, with 0 pixels: callers see a finished query that
    // found nothing, and do not ask again.
    EXPECT_EQ(ddi->GetQueryResult(0, 1, &pixels), 1u);
    EXPECT_EQ(pixels, 0u);
    EXPECT_EQ(Dx9DdiGetQueryCounter(15), spins + 1);
    // Later waits in the same frame return at once.
    const uint64_t start = TimeGetPerfCounter();
    EXPECT_EQ(ddi->GetQueryResult(1, 1, &pixels), 1u);
    EXPECT_EQ(pixels, 0u);
    EXPECT_LT(TimePerfTicksToSeconds(TimeGetPerfCounter() - start), 0.02f);
    // The limit is kept outside the device, so it is raised again for the tests that follow.
    Dx9DdiSetQueryWaitLimitForTest(1.0);
}

// A blocking wait spins until the answer comes, counted once as a spin;
// an answer at the first read spins not; a read without waiting counts its
// answer only (16 with pixels, 14 without).
TEST_F(GrDeviceTest, ABlockingQueryWaitsForItsAnswer) {
    IGrDdi* ddi = Dx9GetDdi();
    for (uint32_t q = 0; q < 3; ++q)
        ASSERT_EQ(ddi->CreateQuery(q), 1u);
    auto counters = [] {
        return std::array<uint32_t, 3>{Dx9DdiGetQueryCounter(14), Dx9DdiGetQueryCounter(15),
                                       Dx9DdiGetQueryCounter(16)};
    };
    const struct {
        uint32_t notReady;
        uint32_t samples;
        uint32_t wait;
        // The differences expected of the counters 14, 15 and 16, in that order. In the second
        // case, three unready reads count as one spin and not three, and the answer with pixels
        // adds one to counter 16.
        std::array<uint32_t, 3> counted;
    } cases[] = {{0, 30, 1, {0, 0, 1}}, {3, 40, 1, {0, 1, 1}}, {0, 0, 0, {1, 0, 0}}, {0, 20, 0, {0, 0, 1}}};
    uint32_t q = 0;
    for (const auto& c : cases) {
        rd9::RecordGetScript().queryAnswers = {{c.notReady, c.samples}};
        ddi->BeginQuery(q % 3);
        ddi->EndQuery(q % 3);
        const std::array<uint32_t, 3> before = counters();
        uint32_t pixels = 9;
        EXPECT_EQ(ddi->GetQueryResult(q % 3, c.wait, &pixels), 1u) << q;
        EXPECT_EQ(pixels, c.samples) << q;
        // The counters keep running over all queries, so each case is judged by the difference to
        // the values taken just before its read.
        const std::array<uint32_t, 3> after = counters();
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(after[i] - before[i], c.counted[i]) << q << " counter " << 14 + i;
        ++q;
    }
}

// A wait given up takes the limit and holds for the rest of the frame
// only; a million reads end a wait without giving the frame up.
TEST_F(GrDeviceTest, AWaitIsGivenUpAfterTheLimitForOneFrameOnly) {
    IGrDdi* ddi = Dx9GetDdi();
    for (uint32_t q = 0; q < 2; ++q)
        ASSERT_EQ(ddi->CreateQuery(q), 1u);
    // Scripts one answer, runs one query through begin and end, and does a blocking read. The read
    // reports 1 in every case, given up or not, so the returned pixels are what tells them apart.
    auto ask = [&](uint32_t q, uint32_t notReady, uint32_t samples) {
        rd9::RecordGetScript().queryAnswers = {{notReady, samples}};
        ddi->BeginQuery(q);
        ddi->EndQuery(q);
        uint32_t pixels = 9;
        EXPECT_EQ(ddi->GetQueryResult(q, 1, &pixels), 1u);
        return pixels;
    };
    Dx9DdiSetQueryWaitLimitForTest(0.02);
    const uint64_t start = TimeGetPerfCounter();
    EXPECT_EQ(ask(0, 0xFFFFFFFFu, 40), 0u);
    EXPECT_GE(TimePerfTicksToSeconds(TimeGetPerfCounter() - start), 0.02f);
    // The next frame waits again; a limit no loaded machine reaches keeps
    // its three unready reads from timing out.
    Dx9DdiSetQueryWaitLimitForTest(1000.0);
    // Stands in for a present: the frame number changing is what ends the giving up, and the next
    // wait is a real one again.
    ++s_dxContext->frameCount;
    EXPECT_EQ(ask(1, 3, 50), 50u);
    // Two million unready reads are more than the million a wait makes, while the limit of 1000 s
    // is far away. The wait ends with 0 pixels, but the 70 on the next line shows that the frame
    // still waits for other queries.
    EXPECT_EQ(ask(0, 2000000, 60), 0u);
    EXPECT_EQ(ask(1, 3, 70), 70u);
    Dx9DdiSetQueryWaitLimitForTest(1.0);
}

}  // namespace

namespace {

TEST_F(GrDeviceTest, TheDevicesFrameTimeGraphTakesOneSamplePerPresent) {
    CIGrDevice* device = GrGetActiveDevice();
    ASSERT_NE(device->m_frameTimeGraph, nullptr);
    const uint32_t id = GrPerfGraphGetId(device->m_frameTimeGraph);
    const GrPerfGraphInfo info = GrPerfGraphGetInfo(id);
    EXPECT_EQ(std::u16string(u"Frame Time (ms)"), info.title);
    ASSERT_EQ(2u, info.seriesCount);
    EXPECT_EQ(std::u16string(u"Time"), info.seriesNames[0]);
    EXPECT_EQ(std::u16string(u"Smooth time"), info.seriesNames[1]);
    EXPECT_EQ(0xFF4040FFu, info.seriesColors[0]);
    EXPECT_EQ(0xFFFFFF00u, info.seriesColors[1]);
    EXPECT_FLOAT_NEAR(100.0f, info.range.maximum);
    EXPECT_EQ(0u, info.toggleCount);
    // Each present queues the graph's sample for the device (a frame
    // without a sub-frame keeps the queue for the test to read).
    TFArray<uint8_t>& queue = device->m_queues[GR_QUEUE_MAIN];
    GrFlush();
    // The graph's sample is looked for in the raw bytes below, so the queue has to start at a
    // record boundary with nothing in it.
    queue.SetCount(0);
    // Set by hand, because a clear would open a sub-frame and the present would then submit the
    // queue before the test could read it.
    device->m_inFrame = 1;
    const uint64_t before = device->m_lastPresentTime;
    device->Present();
    uint32_t samples = 0;
    // Walks the records by their own size. This ends because GrQueueAlloc accepts no record
    // shorter than its header, so each step moves forward.
    for (uint32_t at = 0; at < queue.Count();) {
        const GrDevCommand* cmd = reinterpret_cast<const GrDevCommand*>(queue.Ptr() + at);
        if (cmd->type == GR_CMD_PERF_GRAPH) {
            EXPECT_EQ(id, reinterpret_cast<const GrCmdPerfGraph*>(cmd)->graphId);
            const float* values = reinterpret_cast<const GrCmdPerfGraph*>(cmd)->values.Get<const float>();
            EXPECT_GE(values[0], 0.0f);
            // A wide limit of one minute in milliseconds. It catches a sample in the wrong unit or
            // one measured from zero, and still passes on a slow machine.
            EXPECT_LT(values[0], 60000.0f);
            ++samples;
        }
        at += cmd->size;
    }
    EXPECT_EQ(1u, samples);
    EXPECT_GE(device->m_lastPresentTime, before);
    // Throws the records away unexecuted, now that they have been read, so the device does not run
    // them when it is torn down.
    queue.SetCount(0);
}

}  // namespace
