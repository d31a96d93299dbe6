#include "Engine/Map/MapPerfTool.h"

#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Map/MapPref.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Services/Panel/PanelForm.h"
#include "Services/Panel/PnCanvas.h"
#include "Services/Panel/PnTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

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
    EXPECT_FLOAT_NEAR(samples[0].counters[PERF_COUNTER_FPS], 4 * 10.0f + 3 + 0.4f);
    EXPECT_FLOAT_NEAR(tool.GetRun().minimum[0], samples[0].counters[0]);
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
            EXPECT_FLOAT_NEAR(after[i].counters[c], std::round(before[i].counters[c])) << i << " " << c;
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
    EXPECT_FLOAT_NEAR(t.GetRun().samples[0].counters[PERF_COUNTER_FPS], 60.0f);
    EXPECT_FLOAT_NEAR(t.GetRun().samples[0].counters[0], 0.0f);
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
    EXPECT_FLOAT_NEAR(target.x - p.x, 1.0f);
    EXPECT_FLOAT_NEAR(fov, PERF_FIELD_OF_VIEW);
    EXPECT_FLOAT_NEAR(up.z, -1.0f);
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

// The panel: its controls in order, and its window's close request closes
// the tool.
TEST_F(MapPerfToolTest, ThePanelHoldsTheToolsControlsAndClosesIt) {
    IPanelForm* form = tool.GetForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(std::u16string(form->GetName()), u"MapPerfTool");
    EXPECT_EQ(std::u16string(form->GetSettingsKey()), u"mapPerfTool");
    EXPECT_TRUE(form->IsShown());
    std::vector<std::u16string> labels;
    for (const PanelControl& c : form->Controls()) {
        if (c.kind == PanelControl::CANVAS)
            labels.push_back(u"canvas " + Wide(std::to_string(c.height)));
        else if (c.kind == PanelControl::CHOICE)
            labels.push_back(c.text + u" " + Wide(std::to_string(c.items.size())) + u" " + c.items[15]);
        else if (c.kind != PanelControl::BEGIN_ROW && c.kind != PanelControl::END && c.kind != PanelControl::SEPARATOR)
            labels.push_back(c.text);
    }
    std::vector<std::u16string> expected = {u"High Setting", u"Play Fullscreen", u"canvas 400", u"(Rec)",
                                            u"(RecControl)", u"[Stop]", u"<Play>", u"=Pause=", u"^Make Control^",
                                            u"Clear Control", u"Load Test...", u"Save Test..."};
    for (int row = 0; row < 4; ++row)
        expected.insert(expected.end(), {u"Visible", u"Current", u"Control", u"Metric 17 Software Transformed Verts"});
    EXPECT_EQ(labels, expected);
    ASSERT_NE(tool.GetCanvas(), nullptr);

    Fly(10);
    PanelClose(form->GetPanel());
    ASSERT_TRUE(PanelTestPumpUntil([&] { return !tool.IsOpen(); }));
    EXPECT_EQ(tool.GetForm(), nullptr);
    EXPECT_TRUE(tool.GetRun().samples.empty());
    tool.Open();  // a new panel
    ASSERT_NE(tool.GetForm(), nullptr);
    EXPECT_TRUE(tool.GetForm()->Controls().size() > 12);
}

// The buttons run the tool; a played run ends with its summary in a message
// box, a full-screen one hides the panel, starts early and shows none.
TEST_F(MapPerfToolTest, ButtonsPlayAndTheSummaryShowsInAMessageBox) {
    IPanelForm* form = tool.GetForm();
    ASSERT_TRUE(form->Press(u"<Play>"));  // no run yet: nothing
    EXPECT_EQ(tool.GetMode(), PERF_MODE_IDLE);
    form->Press(u"(Rec)");
    EXPECT_EQ(tool.GetMode(), PERF_MODE_RECORD);
    for (int i = 0; i < 10; ++i)
        tool.Update({float(i), 0, 0}, {1, 0, 0}, 0.1f);
    form->Press(u"(Rec)");
    ASSERT_EQ(tool.GetRun().samples.size(), 10u);

    form->Press(u"<Play>");
    form->Press(u"=Pause=");
    EXPECT_EQ(tool.GetMode(), PERF_MODE_PAUSE);
    form->Press(u"[Stop]");  // from pause: no summary
    EXPECT_TRUE(form->Dialogs().empty());
    form->Press(u"<Play>");
    while (tool.GetMode() == PERF_MODE_PLAYBACK)
        tool.Update({}, {}, 0.25f);
    ASSERT_EQ(form->Dialogs().size(), 1u);
    EXPECT_EQ(form->Dialogs()[0].kind, IPanelForm::DialogRecord::MESSAGE);
    EXPECT_EQ(form->Dialogs()[0].caption, u"Fps Summary");
    EXPECT_EQ(form->Dialogs()[0].text, u"Avg: 4.000000, Min: 4.000000, Max: 4.000000");

    form->Press(u"Play Fullscreen");
    EXPECT_FALSE(form->IsShown());
    EXPECT_FLOAT_NEAR(tool.GetTime(), -PERF_LEAD_IN);
    Vec3 p, target, up;
    float fov;
    tool.Update({}, {}, 0.5f);
    ASSERT_TRUE(tool.GetCamera(&p, &target, &up, &fov));
    EXPECT_FLOAT_NEAR(p.x, 0.0f);  // the lead-in holds the first sample
    while (tool.GetMode() == PERF_MODE_PLAYBACK)
        tool.Update({}, {}, 0.25f);
    EXPECT_TRUE(form->IsShown());
    EXPECT_EQ(form->Dialogs().size(), 1u);
}

// The file buttons save and load through the path their dialog gives; a
// cancelled dialog does nothing, and a run too short to save asks nothing.
TEST_F(MapPerfToolTest, FileButtonsUseThePathTheirDialogGives) {
    IPanelForm* form = tool.GetForm();
    form->Press(u"Save Test...");
    EXPECT_TRUE(form->Dialogs().empty());
    Fly(31);
    const size_t samples = tool.GetRun().samples.size();
    const std::u16string path = Wide(dir.File("chosen.xml"));
    form->Press(u"Save Test...");  // cancelled
    ASSERT_EQ(form->Dialogs().size(), 1u);
    EXPECT_EQ(form->Dialogs()[0].kind, IPanelForm::DialogRecord::SAVE_FILE);
    EXPECT_EQ(form->Dialogs()[0].caption, u"Save Perf As");
    EXPECT_EQ(form->Dialogs()[0].text, u"XML files (*.xml)");
    EXPECT_EQ(form->Dialogs()[0].defaultExtension, u".xml");
    CMapPerfTool probe;
    probe.Open();
    EXPECT_FALSE(probe.Load(path.c_str()));

    form->SetFileDialogAnswer(path.c_str());
    form->Press(u"Save Test...");
    form->Press(u"^Make Control^");
    EXPECT_TRUE(tool.GetRun().samples.empty());
    EXPECT_EQ(tool.GetControl().samples.size(), samples);
    form->Press(u"Clear Control");
    EXPECT_TRUE(tool.GetControl().samples.empty());

    form->Press(u"Load Test...");  // cancelled: the answer was used once
    EXPECT_TRUE(tool.GetRun().samples.empty());
    form->SetFileDialogAnswer(path.c_str());
    form->Press(u"Load Test...");
    ASSERT_EQ(form->Dialogs().size(), 4u);
    EXPECT_EQ(form->Dialogs()[3].kind, IPanelForm::DialogRecord::OPEN_FILE);
    EXPECT_EQ(form->Dialogs()[3].caption, u"Load Perf");
    EXPECT_EQ(tool.GetRun().samples.size(), samples);
}

uint32_t Argb(const uint8_t c[4]) {
    return (uint32_t(c[3]) << 24) | (uint32_t(c[0]) << 16) | (uint32_t(c[1]) << 8) | c[2];
}
Canvas::CCanvas* Control(IPanelCanvas* canvas) {
    return static_cast<Canvas::CCanvas*>(canvas);
}
// What the canvas paints now.
CPanelRecordingPainter Painted(IPanelCanvas* canvas) {
    CPanelRecordingPainter painter;
    Control(canvas)->Paint(&painter);
    return painter;
}
size_t LinesIn(const CPanelRecordingPainter& painter, uint32_t color) {
    return painter.Count(CPanelRecordingPainter::Op::STROKE, color);
}
bool HasText(const CPanelRecordingPainter& painter, const std::string& text) {
    return painter.HasText(text);
}

// The graph draws the visible rows in their colours; a recording keeps only
// the rows that show the frame rate.
TEST_F(MapPerfToolTest, GraphRowsFollowTheirControls) {
    Fly(31);
    IPanelForm* form = tool.GetForm();
    IPanelCanvas* canvas = tool.GetCanvas();
    canvas->Invalidate();
    const size_t segments = tool.GetRun().samples.size() - 1;
    EXPECT_EQ(LinesIn(Painted(canvas), Argb(tool.GetRow(0).current)), segments);
    EXPECT_TRUE(HasText(Painted(canvas), "Idle"));
    char label[32];
    snprintf(label, sizeof(label), "fps: %.0f", double(tool.GetRun().samples.back().counters[PERF_COUNTER_FPS]));
    EXPECT_TRUE(HasText(Painted(canvas), label));  // the cursor at the end of the run

    const uint8_t blue[4] = {1, 2, 3, 255};
    ASSERT_TRUE(form->Toggle(u"Visible", 1));
    ASSERT_TRUE(form->ChooseAt(u"Metric", 1, 0));
    ASSERT_TRUE(form->PickColor(u"Current", 1, blue));
    EXPECT_FALSE(form->Toggle(u"Visible", 4));
    EXPECT_EQ(tool.GetVisibleMask(), (1u << 0) | (1u << PERF_COUNTER_FPS));
    EXPECT_EQ(LinesIn(Painted(canvas), 0xFF010203), segments);
    snprintf(label, sizeof(label), "bc: %.0f", double(tool.GetRun().samples.back().counters[0]));
    EXPECT_TRUE(HasText(Painted(canvas), label));

    ASSERT_TRUE(form->ChooseAt(u"Metric", 2, int(PERF_COUNTER_FPS)));
    form->Press(u"(Rec)");
    EXPECT_TRUE(tool.GetRow(0).visible);
    EXPECT_FALSE(tool.GetRow(1).visible);
    EXPECT_TRUE(tool.GetRow(2).visible);
    EXPECT_FALSE(tool.GetRow(3).visible);
    EXPECT_EQ(tool.GetVisibleMask(), 1u << PERF_COUNTER_FPS);
    EXPECT_TRUE(HasText(Painted(canvas), "*Recording*"));
}

// The canvas: the left button pauses and drags the time cursor, the right
// one pans, the wheel zooms about the pointer, the middle one resets.
TEST_F(MapPerfToolTest, TheCanvasMovesTheCursorAndTheView) {
    IPanelCanvas* canvas = tool.GetCanvas();
    Control(canvas)->OnMouseDown(NPanel::PANEL_BUTTON_LEFT, 0, NPanel::Point{20, 5});  // no run: nothing
    EXPECT_EQ(tool.GetMode(), PERF_MODE_IDLE);
    Control(canvas)->OnMouseUp(NPanel::PANEL_BUTTON_LEFT, 0, NPanel::Point{0, 0});
    Fly(61);
    Control(canvas)->OnMouseDown(NPanel::PANEL_BUTTON_LEFT, 0, NPanel::Point{20, 5});
    EXPECT_EQ(tool.GetMode(), PERF_MODE_PAUSE);
    EXPECT_FLOAT_NEAR(tool.GetTime(), 1.0f);
    Control(canvas)->OnMouseMove(0, NPanel::Point{30, 5});
    EXPECT_FLOAT_NEAR(tool.GetTime(), 1.5f);
    EXPECT_TRUE(HasText(Painted(canvas), "1.50"));
    Control(canvas)->OnMouseMove(0, NPanel::Point{10000, 5});  // held at the end of the run
    EXPECT_FLOAT_NEAR(tool.GetTime(), tool.GetTotalTime());
    Control(canvas)->OnMouseUp(NPanel::PANEL_BUTTON_LEFT, 0, NPanel::Point{0, 0});
    Control(canvas)->OnMouseMove(0, NPanel::Point{0, 5});
    EXPECT_FLOAT_NEAR(tool.GetTime(), tool.GetTotalTime());

    Control(canvas)->OnMouseWheel(1 * 120, 0, NPanel::Point{40, 5});
    EXPECT_FLOAT_NEAR(tool.GetZoom(), 1.2f);
    EXPECT_NEAR(tool.TimeAt(40), 2.0f, 1e-5);
    Control(canvas)->OnMouseWheel(-1 * 120, 0, NPanel::Point{40, 5});
    EXPECT_NEAR(tool.GetZoom(), 0.96f, 1e-6);
    EXPECT_NEAR(tool.TimeAt(40), 2.0f, 1e-5);
    Control(canvas)->OnMouseDown(NPanel::PANEL_BUTTON_MIDDLE, 0, NPanel::Point{0, 0});
    EXPECT_FLOAT_NEAR(tool.GetZoom(), 1.0f);
    EXPECT_FLOAT_NEAR(tool.GetScroll(), 0.0f);
    Control(canvas)->OnMouseDown(NPanel::PANEL_BUTTON_RIGHT, 0, NPanel::Point{100, 5});
    Control(canvas)->OnMouseMove(0, NPanel::Point{60, 5});
    Control(canvas)->OnMouseUp(NPanel::PANEL_BUTTON_RIGHT, 0, NPanel::Point{0, 0});
    EXPECT_NEAR(tool.TimeAt(0), 2.0f, 1e-5);
}

// "High Setting" raises the post-processing level and six map preferences
// and puts back what was there; closing the tool puts them back too.
TEST_F(MapPerfToolTest, HighSettingRestoresWhatItChanged) {
    const uint32_t prefs[6] = {1, 2, 3, 4, 6, 7};
    const uint32_t before[6] = {0, 1, 0, 0, 0, 2};
    uint32_t original[6];
    for (int i = 0; i < 6; ++i) {
        original[i] = MapGetPref(prefs[i]);
        MapSetPref(prefs[i], before[i]);
    }
    const uint32_t originalLevel = PostProcGetLevel();
    PostProcSetLevel(0);
    IPanelForm* form = tool.GetForm();
    ASSERT_TRUE(form->Toggle(u"High Setting"));
    const uint32_t high[6] = {2, 3, 1, 1, 1, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(MapGetPref(prefs[i]), high[i]) << prefs[i];
    // Without a device no post-processing level is supported; only its
    // restoring shows here.
    form->Toggle(u"High Setting");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(MapGetPref(prefs[i]), before[i]) << prefs[i];
    EXPECT_EQ(PostProcGetLevel(), 0u);
    tool.GetForm()->Toggle(u"High Setting");
    tool.Close();
    EXPECT_EQ(MapGetPref(2), 1u);
    EXPECT_EQ(PostProcGetLevel(), 0u);
    for (int i = 0; i < 6; ++i)
        MapSetPref(prefs[i], original[i]);
    PostProcSetLevel(originalLevel);
}

// A full-screen playback puts the display in mode 0 and gives the earlier
// mode back when it ends.
TEST_F(MapPerfToolTest, PlayFullscreenSwitchesTheDisplayUntilThePlaybackEnds) {
    CGrTestDevice device;
    ASSERT_EQ(GrGetMode(), GR_MODE_WINDOWED);
    Fly(10);
    tool.GetForm()->Press(u"Play Fullscreen");
    EXPECT_EQ(GrGetMode(), 0u);
    while (tool.GetMode() == PERF_MODE_PLAYBACK)
        tool.Update({}, {}, 0.25f);
    EXPECT_EQ(GrGetMode(), GR_MODE_WINDOWED);
}

// With a device, the high setting also sets the current mode's shader quality
// and texture detail, and puts them back.
TEST_F(MapPerfToolTest, HighSettingSetsAndRestoresTheTwoDisplaySettings) {
    CGrTestDevice device;
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_SHADER_QUALITY, 1);
    GrSetModeMetric(GR_MODE_WINDOWED, GR_METRIC_TEXTURE_DETAIL, 2);
    tool.GetForm()->Toggle(u"High Setting");
    EXPECT_EQ(GrGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_SHADER_QUALITY), 3u);
    EXPECT_EQ(GrGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_TEXTURE_DETAIL), 0u);
    tool.GetForm()->Toggle(u"High Setting");
    EXPECT_EQ(GrGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_SHADER_QUALITY), 1u);
    EXPECT_EQ(GrGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_TEXTURE_DETAIL), 2u);
}

}  // namespace
}  // namespace MapPerf
