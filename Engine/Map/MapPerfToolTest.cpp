#include "Engine/Map/MapPerfTool.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>

namespace MapPerf {
namespace {

float s_counterBase;
float FakeCounter(uint32_t grCounter, uint32_t period) {
    return s_counterBase + grCounter * 10.0f + period + 0.4f;
}

std::u16string Wide(const std::string& text) {
    return std::u16string(text.begin(), text.end());
}

class MapPerfToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        tool.SetCounterSource(FakeCounter);
        tool.Open();
        s_counterBase = 0;
    }
    // Records a straight flight along x for the given frames of 1/30 s.
    void Fly(uint32_t frames) {
        tool.Record();
        for (uint32_t i = 0; i < frames; ++i) {
            s_counterBase = static_cast<float>(i);
            tool.Update({static_cast<float>(i), 0, -10}, {1, 0, 0}, 1.0f / 30);
        }
        tool.Record();  // stops
    }
    CMapPerfTool tool;
    TestSupport::CTempDir dir;
};

TEST_F(MapPerfToolTest, RecordingSamplesAtOnceThenEveryTenthOfASecond) {
    Fly(31);
    const auto& samples = tool.GetRun().samples;
    ASSERT_GE(samples.size(), 10u);
    EXPECT_NEAR(samples[0].time, 1.0f / 30, 1e-6);
    for (size_t i = 1; i < samples.size(); ++i)
        EXPECT_NEAR(samples[i].time - samples[i - 1].time, 0.1f, 1e-4) << i;
    EXPECT_EQ(tool.GetMode(), PERF_MODE_IDLE);
    EXPECT_FLOAT_EQ(samples[0].counters[PERF_COUNTER_FPS], 4 * 10.0f + 3 + 0.4f);
    EXPECT_FLOAT_EQ(tool.GetRun().minimum[0], samples[0].counters[0]);
}

TEST_F(MapPerfToolTest, SaveAndLoadKeepWhatTheFormatsKeep) {
    Fly(31);
    const std::u16string path = Wide(dir.File("run.xml"));
    ASSERT_TRUE(tool.Save(path.c_str()));
    const std::vector<PerfSample> before = tool.GetRun().samples;
    CMapPerfTool loaded;
    loaded.Open();
    ASSERT_TRUE(loaded.Load(path.c_str()));
    const auto& after = loaded.GetRun().samples;
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_NEAR(after[i].time, before[i].time, 1e-6);
        EXPECT_NEAR(after[i].position.x, before[i].position.x, 1e-6);
        EXPECT_NEAR(after[i].forward.x, before[i].forward.x, 1e-6);
        // Counters come back as whole numbers.
        for (uint32_t c = 0; c < PERF_COUNTERS; ++c)
            EXPECT_EQ(after[i].counters[c], std::round(before[i].counters[c])) << i << " " << c;
    }
    EXPECT_NEAR(loaded.GetTotalTime(), before.back().time, 1e-6);
}

TEST_F(MapPerfToolTest, BadFilesLoadNothing) {
    const struct {
        const char* name;
        const char* text;
    } files[] = {
        {"root.xml", "<other totalTime=\"1.0\"><sample time=\"0.1\"/><sample time=\"0.2\"/></other>"},
        {"zero.xml", "<perfTest totalTime=\"0\"><sample time=\"0.1\"/><sample time=\"0.2\"/></perfTest>"},
        {"one.xml",
         "<perfTest totalTime=\"1.0\"><sample time=\"0.1\"><WorldState CameraPos=\"1, 2, 3\" "
         "CameraFwd=\"1, 0, 0\"/></sample></perfTest>"},
    };
    for (const auto& f : files) {
        TestSupport::WriteFileText(dir.File(f.name), f.text);
        CMapPerfTool t;
        t.Open();
        EXPECT_FALSE(t.Load(Wide(dir.File(f.name)).c_str())) << f.name;
        EXPECT_TRUE(t.GetRun().samples.empty()) << f.name;
    }
    // Samples at time 0 or without a camera are skipped; missing counters read 0.
    TestSupport::WriteFileText(dir.File("mixed.xml"),
                               "<perfTest totalTime=\"2.0\">"
                               "<sample time=\"0\"><WorldState CameraPos=\"1, 2, 3\" CameraFwd=\"1, 0, 0\"/></sample>"
                               "<sample time=\"0.5\"><WorldState CameraPos=\"1, 2, 3\"/></sample>"
                               "<sample time=\"1.0\"><WorldState CameraPos=\"4, 5, 6\" CameraFwd=\"0, 1, 0\" Fps=\"60\"/>"
                               "</sample></perfTest>");
    CMapPerfTool t;
    t.Open();
    ASSERT_TRUE(t.Load(Wide(dir.File("mixed.xml")).c_str()));
    ASSERT_EQ(t.GetRun().samples.size(), 1u);
    EXPECT_EQ(t.GetRun().samples[0].counters[PERF_COUNTER_FPS], 60.0f);
    EXPECT_EQ(t.GetRun().samples[0].counters[0], 0.0f);
}

TEST_F(MapPerfToolTest, PlaybackDrivesTheCameraAndSkipsFramesOfNoTime) {
    Fly(31);
    tool.Play();
    ASSERT_EQ(tool.GetMode(), PERF_MODE_PLAYBACK);
    EXPECT_TRUE(tool.IsPlaying());
    tool.Update({}, {}, 0.0f);  // no time: no rate, no infinity
    // Then 0.5 s (2 fps) and three frames of 0.25 s (4 fps) to the end: four
    // frames in 1.25 s.
    tool.Update({}, {}, 0.5f);
    Vec3 p, target, up;
    float fov = 0;
    ASSERT_TRUE(tool.GetCamera(&p, &target, &up, &fov));
    EXPECT_NEAR(p.x, 14.0f, 0.6f);  // about frame 15 of the flight
    EXPECT_FLOAT_EQ(target.x - p.x, 1.0f);
    EXPECT_FLOAT_EQ(fov, PERF_FIELD_OF_VIEW);
    EXPECT_FLOAT_EQ(up.z, -1.0f);
    while (tool.GetMode() == PERF_MODE_PLAYBACK)
        tool.Update({}, {}, 0.25f);
    EXPECT_EQ(tool.GetSummary().rfind("Avg: 3.200000, Min: 2.000000, Max: 4.000000", 0), 0u) << tool.GetSummary();
    EXPECT_FALSE(tool.GetCamera(&p, &target, &up, &fov));
}

TEST_F(MapPerfToolTest, ARunTestReRecordsTheControlAndSavesBesideIt) {
    Fly(31);
    const std::string test = dir.File("path.xml");
    ASSERT_TRUE(tool.Save(Wide(test).c_str()));
    CMapPerfTool runner;
    runner.SetCounterSource(FakeCounter);
    runner.Open();
    ASSERT_TRUE(runner.RunTest(Wide(test).c_str()));
    const std::u16string pending = runner.GetPendingSave();
    ASSERT_GT(pending.size(), 17u);
    EXPECT_EQ(pending.substr(0, Wide(dir.File("path_")).size()), Wide(dir.File("path_")));
    EXPECT_EQ(pending.substr(pending.size() - 4), u".xml");
    for (uint32_t i = 0; i < 100 && runner.GetMode() == PERF_MODE_RERECORD; ++i)
        runner.Update({}, {}, 1.0f / 30);
    EXPECT_EQ(runner.GetMode(), PERF_MODE_IDLE);
    EXPECT_TRUE(runner.GetSummary().empty());
    EXPECT_TRUE(runner.GetPendingSave().empty());
    // Read back through the file layer, which the background write serves.
    CMapPerfTool check;
    check.Open();
    EXPECT_TRUE(check.Load(pending.c_str()));
    EXPECT_GE(check.GetRun().samples.size(), 9u);
}

}  // namespace
}  // namespace MapPerf
