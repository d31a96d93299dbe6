#include "Engine/Map/MapPerfTool.h"

#include "Core/Platform/Common/FileSys.h"
#include "Engine/Gr/GrTestDevice.h"
#include "Engine/Map/MapPref.h"
#include "Engine/PostProc/PostProcManager.h"
#include "Services/Panel/PnCanvas.h"
#include "Services/Panel/PnCtlCheckBox.h"
#include "Services/Panel/PnForm.h"
#include "Services/Panel/PnFormTestSupport.h"
#include "Services/Panel/PnTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"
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

// What the tool's dialogs showed.
struct DialogSeen {
    uint32_t kind;
    std::u16string caption;
    std::u16string text;
    std::u16string extension;
};

class MapPerfToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The panel's preferences go to the test's folder.
        const char* runtime = getenv("XDG_RUNTIME_DIR");
        hadRuntime = runtime != nullptr;
        if (runtime)
            oldRuntime = runtime;
        setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
        PanelSetDialogHook(Hook, this);
        tool.SetCounterSource(FakeCounter);
        tool.Open();
        s_counterBase = 0;
    }
    void TearDown() override {
        tool.Close();
        PanelSetDialogHook(nullptr, nullptr);
        if (hadRuntime)
            setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
    // Answers a file dialog with the path in answer (then forgets it), or
    // cancels it; a message box is left to close.
    static void Hook(void* user, const PanelDialogInfo* info) {
        auto* test = static_cast<MapPerfToolTest*>(user);
        test->dialogs.push_back({info->kind, info->caption ? info->caption : u"", info->text ? info->text : u"",
                                 info->extension ? info->extension : u""});
        if (info->kind == PANEL_DIALOG_MESSAGE)
            return;
        if (test->answer.empty()) {
            PnFormTest::Press(PanelFindControl(info->dialog, "cancel"));
            return;
        }
        PnFormTest::Type(PanelFindControl(info->dialog, "name"), test->answer.c_str());
        PnFormTest::Press(PanelFindControl(info->dialog, "ok"));
        test->answer.clear();
    }
    CRefObject* Form() const { return tool.GetForm()->GetPanel(); }
    bool Press(const wchar* label) { return PnFormTest::Press(PnFormTest::Find(Form(), label, "btn")); }
    bool Toggle(const wchar* label, uint32_t occurrence = 0) {
        return PnFormTest::Press(PnFormTest::Find(Form(), label, "chk", occurrence));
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
    TestSupport::CTempDir dir;
    bool hadRuntime = false;
    std::string oldRuntime;
    std::vector<DialogSeen> dialogs;
    std::u16string answer;
    CMapPerfTool tool;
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

TEST_F(MapPerfToolTest, ReRecordingKeepsTheControlsLength) {
    Fly(31);
    const float length = tool.GetTotalTime();
    tool.MakeControl();
    tool.RecordControl();
    ASSERT_EQ(tool.GetMode(), PERF_MODE_RERECORD);
    // Frames of 0.3 s: the last one passes the control's end.
    for (uint32_t i = 0; i < 10 && tool.GetMode() == PERF_MODE_RERECORD; ++i) {
        tool.Update({}, {}, 0.3f);
        EXPECT_FLOAT_NEAR(tool.GetTotalTime(), length);
    }
    EXPECT_EQ(tool.GetMode(), PERF_MODE_IDLE);
    EXPECT_EQ(tool.GetRun().samples.size(), 4u);
    EXPECT_FLOAT_NEAR(tool.GetTotalTime(), length);
}

// The panel: its controls in order, and its window's close request closes
// the tool.
TEST_F(MapPerfToolTest, ThePanelHoldsTheToolsControlsAndClosesIt) {
    NPanelForm::CPanelForm* form = tool.GetForm();
    ASSERT_NE(form, nullptr);
    auto* window = dynamic_cast<NPanel::CWindow*>(form->GetPanel());
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->GetTitle(), "MapPerfTool");
    std::vector<std::string> expected = {"_col_0", "High Setting_lbl_1", "High Setting_chk_2",
                                         "Play Fullscreen_btn_3", "_canvas_4", "_row_5", "(Rec)_btn_6",
                                         "(RecControl)_btn_7", "[Stop]_btn_8", "<Play>_btn_9", "=Pause=_btn_10",
                                         "_row_11", "^Make Control^_btn_12", "Clear Control_btn_13",
                                         "Load Test..._btn_14", "Save Test..._btn_15"};
    int n = 16;
    for (int row = 0; row < 4; ++row) {
        for (const char* name : {"_gap_", "_row_", "Visible_lbl_", "Visible_chk_", "Current_lbl_", "Current_clr_",
                                 "Control_lbl_", "Control_clr_", "Metric_lbl_", "Metric_drp_"})
            expected.push_back(name + std::to_string(n++));
    }
    EXPECT_EQ(PnFormTest::Names(Form()), expected);
    auto* metric = static_cast<NPanel::IDropList::CDropList*>(PnFormTest::Find(Form(), u"Metric", "drp"));
    EXPECT_EQ(metric->GetSelected(), 3);
    EXPECT_TRUE(PnFormTest::Choose(metric, 16));
    EXPECT_FALSE(PnFormTest::Choose(metric, 17));  // 17 metrics
    ASSERT_NE(tool.GetCanvas(), nullptr);
    EXPECT_EQ(PnFormTest::Find(Form(), nullptr, "canvas")->GetPlacement().y1, 400u);
    // The controls stack: each part of the form starts below the one before.
    window->Layout();
    int32_t below = -1;
    for (const auto& [label, kind] : std::vector<std::pair<const wchar*, const char*>>{
             {u"High Setting", "chk"}, {u"Play Fullscreen", "btn"}, {nullptr, "canvas"}, {u"(Rec)", "btn"},
             {u"^Make Control^", "btn"}, {u"Visible", "chk"}}) {
        NPanel::CControl* control = PnFormTest::Find(Form(), label, kind);
        ASSERT_NE(control, nullptr) << kind;
        EXPECT_GE(control->GetRootOffset().y, below) << kind;
        below = control->GetRootOffset().y + control->GetSize().cy;
    }

    Fly(10);
    PanelClose(form->GetPanel());
    ASSERT_TRUE(PanelTestPumpUntil([&] { return !tool.IsOpen(); }));
    EXPECT_EQ(tool.GetForm(), nullptr);
    EXPECT_TRUE(tool.GetRun().samples.empty());
    // The window's place is kept under "mapPerfTool".
    wchar prefs[PANEL_PATH_CHARS];
    PanelGetPrefsPath(prefs, PANEL_PATH_CHARS, u"mapPerfTool");
    EXPECT_TRUE(PathFileExists(prefs));
    tool.Open();  // a new panel
    ASSERT_NE(tool.GetForm(), nullptr);
    EXPECT_GT(PnFormTest::Names(Form()).size(), 12u);
}

// The buttons run the tool; a played run ends with its summary in a message
// box, a full-screen one starts early and shows none.
TEST_F(MapPerfToolTest, ButtonsPlayAndTheSummaryShowsInAMessageBox) {
    ASSERT_TRUE(Press(u"<Play>"));  // no run yet: nothing
    EXPECT_EQ(tool.GetMode(), PERF_MODE_IDLE);
    Press(u"(Rec)");
    EXPECT_EQ(tool.GetMode(), PERF_MODE_RECORD);
    for (int i = 0; i < 10; ++i)
        tool.Update({float(i), 0, 0}, {1, 0, 0}, 0.1f);
    Press(u"(Rec)");
    ASSERT_EQ(tool.GetRun().samples.size(), 10u);

    Press(u"<Play>");
    Press(u"=Pause=");
    EXPECT_EQ(tool.GetMode(), PERF_MODE_PAUSE);
    Press(u"[Stop]");  // from pause: no summary
    EXPECT_TRUE(dialogs.empty());
    Press(u"<Play>");
    while (tool.GetMode() == PERF_MODE_PLAYBACK)
        tool.Update({}, {}, 0.25f);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, PANEL_DIALOG_MESSAGE);
    EXPECT_EQ(dialogs[0].caption, u"Fps Summary");
    EXPECT_EQ(dialogs[0].text, u"Avg: 4.000000, Min: 4.000000, Max: 4.000000");

    Press(u"Play Fullscreen");
    EXPECT_FLOAT_NEAR(tool.GetTime(), -PERF_LEAD_IN);
    Vec3 p, target, up;
    float fov;
    tool.Update({}, {}, 0.5f);
    ASSERT_TRUE(tool.GetCamera(&p, &target, &up, &fov));
    EXPECT_FLOAT_NEAR(p.x, 0.0f);  // the lead-in holds the first sample
    while (tool.GetMode() == PERF_MODE_PLAYBACK)
        tool.Update({}, {}, 0.25f);
    EXPECT_EQ(dialogs.size(), 1u);
}

// A played run's summary goes to the log as a Perf line; no Report line is
// left for the program's exit, which then ends as it should.
TEST_F(MapPerfToolTest, ASummaryLeavesTheProgramsExitQuiet) {
    TestSupport::CLogLines log;
    Fly(31);
    Press(u"<Play>");
    while (tool.GetMode() == PERF_MODE_PLAYBACK)
        tool.Update({}, {}, 0.25f);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(log.Count(LOG_REPORT), 0u);
    EXPECT_EQ(log.Count(u"Fps Summary: Avg: 4.000000", LOG_PERF), 1u);
    EXPECT_EXIT(
        {
            LogReportRingFlush();
            _exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// The file buttons save and load through the path their dialog gives; a
// cancelled dialog does nothing, and a run too short to save asks nothing.
TEST_F(MapPerfToolTest, FileButtonsUseThePathTheirDialogGives) {
    Press(u"Save Test...");
    EXPECT_TRUE(dialogs.empty());
    Fly(31);
    const size_t samples = tool.GetRun().samples.size();
    const std::u16string path = Wide(dir.File("chosen"));
    Press(u"Save Test...");  // cancelled
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].kind, PANEL_DIALOG_SAVE_FILE);
    EXPECT_EQ(dialogs[0].caption, u"Save Perf As");
    EXPECT_EQ(dialogs[0].text, u"XML files (*.xml)");
    EXPECT_EQ(dialogs[0].extension, u".xml");
    CMapPerfTool probe;
    probe.Open();
    EXPECT_FALSE(probe.Load((path + u".xml").c_str()));

    answer = path;  // the extension is added
    Press(u"Save Test...");
    Press(u"^Make Control^");
    EXPECT_TRUE(tool.GetRun().samples.empty());
    EXPECT_EQ(tool.GetControl().samples.size(), samples);
    Press(u"Clear Control");
    EXPECT_TRUE(tool.GetControl().samples.empty());

    Press(u"Load Test...");  // cancelled
    EXPECT_TRUE(tool.GetRun().samples.empty());
    answer = path + u".xml";
    Press(u"Load Test...");
    ASSERT_EQ(dialogs.size(), 4u);
    EXPECT_EQ(dialogs[3].kind, PANEL_DIALOG_OPEN_FILE);
    EXPECT_EQ(dialogs[3].caption, u"Load Perf");
    EXPECT_EQ(tool.GetRun().samples.size(), samples);
}

uint32_t Argb(const uint8_t c[4]) {
    return (uint32_t(c[3]) << 24) | (uint32_t(c[2]) << 16) | (uint32_t(c[1]) << 8) | c[0];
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
    IPanelCanvas* canvas = tool.GetCanvas();
    canvas->Invalidate();
    const size_t segments = tool.GetRun().samples.size() - 1;
    EXPECT_EQ(LinesIn(Painted(canvas), Argb(tool.GetRow(0).current)), segments);
    EXPECT_TRUE(HasText(Painted(canvas), "Idle"));
    char label[32];
    snprintf(label, sizeof(label), "fps: %.0f", double(tool.GetRun().samples.back().counters[PERF_COUNTER_FPS]));
    EXPECT_TRUE(HasText(Painted(canvas), label));  // the cursor at the end of the run

    const uint8_t blue[4] = {3, 2, 1, 255};
    ASSERT_TRUE(Toggle(u"Visible", 1));
    ASSERT_TRUE(PnFormTest::Choose(PnFormTest::Find(Form(), u"Metric", "drp", 1), 0));
    ASSERT_TRUE(PnFormTest::SetColor(PnFormTest::Find(Form(), u"Current", "clr", 1), blue));
    EXPECT_FALSE(Toggle(u"Visible", 4));
    EXPECT_EQ(tool.GetVisibleMask(), (1u << 0) | (1u << PERF_COUNTER_FPS));
    EXPECT_EQ(LinesIn(Painted(canvas), 0xFF010203), segments);
    snprintf(label, sizeof(label), "bc: %.0f", double(tool.GetRun().samples.back().counters[0]));
    EXPECT_TRUE(HasText(Painted(canvas), label));

    ASSERT_TRUE(PnFormTest::Choose(PnFormTest::Find(Form(), u"Metric", "drp", 2), int(PERF_COUNTER_FPS)));
    Press(u"(Rec)");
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
    ASSERT_TRUE(Toggle(u"High Setting"));
    const uint32_t high[6] = {2, 3, 1, 1, 1, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(MapGetPref(prefs[i]), high[i]) << prefs[i];
    // Without a device no post-processing level is supported; only its
    // restoring shows here.
    Toggle(u"High Setting");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(MapGetPref(prefs[i]), before[i]) << prefs[i];
    EXPECT_EQ(PostProcGetLevel(), 0u);
    Toggle(u"High Setting");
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
    Press(u"Play Fullscreen");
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
    Toggle(u"High Setting");
    EXPECT_EQ(GrGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_SHADER_QUALITY), 3u);
    EXPECT_EQ(GrGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_TEXTURE_DETAIL), 0u);
    Toggle(u"High Setting");
    EXPECT_EQ(GrGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_SHADER_QUALITY), 1u);
    EXPECT_EQ(GrGetModeMetric(GR_MODE_WINDOWED, GR_METRIC_TEXTURE_DETAIL), 2u);
}


TEST_F(MapPerfToolTest, ThePlaybackCameraFollowsTheRunBetweenItsSamples) {
    // Samples at 1, 2, 2 and 4 s of a 5 s run; the forward turns from +x to
    // +y at the second one.
    TestSupport::WriteFileText(
        dir.File("path.xml"),
        "<perfTest totalTime=\"5.0\">"
        "<sample time=\"1.0\"><WorldState CameraPos=\"10, 0, 0\" CameraFwd=\"1, 0, 0\"/></sample>"
        "<sample time=\"2.0\"><WorldState CameraPos=\"20, 0, 0\" CameraFwd=\"0, 1, 0\"/></sample>"
        "<sample time=\"2.0\"><WorldState CameraPos=\"30, 0, 0\" CameraFwd=\"0, 1, 0\"/></sample>"
        "<sample time=\"4.0\"><WorldState CameraPos=\"50, 0, 0\" CameraFwd=\"0, 1, 0\"/></sample>"
        "</perfTest>");
    ASSERT_TRUE(tool.Load(Wide(dir.File("path.xml")).c_str()));
    tool.Play();
    struct Step {
        const char* name;
        float frame;
        float x, forwardX;
    } steps[] = {
        {"before the first sample", 0.5f, 10, 1},
        {"half way to the second", 1.0f, 15, 0.70710678f},
        {"at the repeated time", 0.5f, 20, 0},
        {"half way from the repeat to the last", 1.0f, 40, 0},
        {"past the last sample", 1.5f, 50, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        tool.Update({}, {}, s.frame);
        Vec3 p, target, up;
        float fov = 0;
        ASSERT_TRUE(tool.GetCamera(&p, &target, &up, &fov));
        EXPECT_FLOAT_NEAR(p.x, s.x);
        EXPECT_FLOAT_NEAR(target.x - p.x, s.forwardX);
        EXPECT_FLOAT_NEAR(target.y - p.y, std::sqrt(1 - s.forwardX * s.forwardX));
    }
    // Paused, the time stands.
    tool.Pause();
    EXPECT_EQ(tool.GetMode(), PERF_MODE_PAUSE);
    for (uint32_t i = 0; i < 8; ++i)
        tool.Update({}, {}, 1.0f);
    EXPECT_EQ(tool.GetMode(), PERF_MODE_PAUSE);
    EXPECT_FLOAT_NEAR(tool.GetTime(), 4.5f);
}

// Play needs two samples; it resumes a pause where it stands, restarts a
// paused run at its end, and counts the frame rate from the last start.
TEST_F(MapPerfToolTest, PlayResumesAPauseAndRestartsARunAtItsEnd) {
    Fly(1);
    ASSERT_EQ(tool.GetRun().samples.size(), 1u);
    tool.Play();
    EXPECT_EQ(tool.GetMode(), PERF_MODE_IDLE);

    TestSupport::WriteFileText(dir.File("two.xml"),
                               "<perfTest totalTime=\"2.0\">"
                               "<sample time=\"1.0\"><WorldState CameraPos=\"0, 0, 0\" CameraFwd=\"1, 0, 0\"/></sample>"
                               "<sample time=\"2.0\"><WorldState CameraPos=\"10, 0, 0\" CameraFwd=\"1, 0, 0\"/></sample>"
                               "</perfTest>");
    ASSERT_TRUE(tool.Load(Wide(dir.File("two.xml")).c_str()));
    // Plays to the end in frames of the given length; the summary begins
    // with the expected figures.
    const auto summaryAfter = [this](float frame, const char* expected) {
        while (tool.GetMode() == PERF_MODE_PLAYBACK)
            tool.Update({}, {}, frame);
        EXPECT_EQ(tool.GetSummary().rfind(expected, 0), 0u) << tool.GetSummary();
    };
    tool.Play();
    ASSERT_EQ(tool.GetMode(), PERF_MODE_PLAYBACK);
    tool.Update({}, {}, 0.5f);
    tool.Pause();
    tool.Play();
    EXPECT_EQ(tool.GetMode(), PERF_MODE_PLAYBACK);
    EXPECT_FLOAT_NEAR(tool.GetTime(), 0.5f);
    // The resumed play times its frames afresh: six frames of 0.25 s after
    // one of 0.5 s, seven in 1.5 s.
    summaryAfter(0.25f, "Avg: 4.666667, Min: 2.000000, Max: 4.000000");

    // Paused with the cursor dragged to the end, play starts over.
    tool.Play();
    tool.Update({}, {}, 1.9f);
    tool.Pause();
    Control(tool.GetCanvas())->OnMouseDown(NPanel::PANEL_BUTTON_LEFT, 0, NPanel::Point{1000, 5});
    Control(tool.GetCanvas())->OnMouseUp(NPanel::PANEL_BUTTON_LEFT, 0, NPanel::Point{1000, 5});
    EXPECT_FLOAT_NEAR(tool.GetTime(), 2.0f);
    tool.Play();
    EXPECT_EQ(tool.GetMode(), PERF_MODE_PLAYBACK);
    EXPECT_FLOAT_NEAR(tool.GetTime(), 0.0f);
    summaryAfter(0.5f, "Avg: 2.000000, Min: 2.000000, Max: 2.000000");
}

}  // namespace
}  // namespace MapPerf
