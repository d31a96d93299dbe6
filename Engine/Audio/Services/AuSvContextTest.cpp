/*
 * Checks the audio services context and its panel, first without a running audio engine and then
 * with a fake one that reports fixed figures. The graph tests read back the live graphs of the
 * whole process, so they rely on no other graph being alive. The context is a single object shared
 * by the tests, so those that install the fake shut the context down and take the fake out again
 * before it goes out of scope.
 */
#include "Engine/Audio/Services/AuSvContext.h"

#include <gtest/gtest.h>

TEST(AuSvContextTest, OneProcessWideContext) {
    Audio::Services::IContext* context = AudioServicesContext();
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context, AudioServicesContext());
    // The later tests cast the context to CContext to reach its panel, which is right only for the
    // built-in one.
    EXPECT_NE(dynamic_cast<Audio::Services::CContext*>(context), nullptr);
    // Without an initialised audio engine the operations do nothing.
    context->Update(0.5f);
    context->OpenPanel();
    context->ClosePanel();
    context->Shutdown();
}

#include "Services/Panel/PnForm.h"
#include "Services/Panel/PnCtlList.h"
#include "Services/Panel/PnFormTestSupport.h"
#include "Services/Panel/PnTestSupport.h"

namespace {

// Counts the closes that reach the observer, so a close reported twice would show as 2.
struct CloseCounter final : Audio::Services::IContextCloseNotify {
    void OnPanelClose() override { ++closes; }
    int closes = 0;
};

}  // namespace

// Drives the panel directly and not through the context, so no initialised engine is needed.
TEST(AuSvDebugPanel, OpensTheControlPanelAndRefreshesOnceASecond) {
    Audio::Services::CDebugPanel panel;
    CloseCounter counter;
    panel.SetCloseNotify(&counter);
    // Being over one second, this also sets the refresh clock back to 0, which the timing checks
    // further down start from.
    panel.Update(2.0f);  // closed: nothing to refresh
    EXPECT_EQ(panel.Panel(), nullptr);
    panel.Open();
    ASSERT_NE(panel.Panel(), nullptr);
    auto* window = dynamic_cast<NPanel::CWindow*>(panel.Panel());
    ASSERT_NE(window, nullptr);
    EXPECT_STREQ(window->GetTitle(), "Audio Control Panel");
    EXPECT_EQ(window->GetSize().cx, 700);
    EXPECT_EQ(window->GetSize().cy, 400);
    ASSERT_NE(panel.Form(), nullptr);
    EXPECT_EQ(PanelFindControl(panel.Panel(), "PanelForm"), dynamic_cast<NPanel::CControl*>(panel.Form()->GetPanel()));
    CRefObject* form = panel.Form()->GetPanel();
    // The generated names carry a running number, so adding, removing or moving a control in
    // Refresh changes this list.
    EXPECT_EQ(PnFormTest::Names(form), (std::vector<std::string>{"_scroll_0", "_col_1", "Music Stack_lbl_2", "_lst_3",
                                                                  "Category Names_lbl_4", "_lst_5"}));
    // Both lists sit in the column inside the scroll view, 100 high.
    for (NPanel::CControl* list : PnFormTest::FindAll(form, nullptr, "lst")) {
        EXPECT_EQ(list->GetParent(), PanelFindControl(form, "_col_1"));
        EXPECT_EQ(list->GetPlacement().y1, 100u);
    }
    // The music stack text is empty.
    EXPECT_EQ(static_cast<NPanel::IList::CList*>(PanelFindControl(form, "_lst_3"))->GetCount(), 0u);

    // Exactly one second does not refresh; the next update past it does.
    panel.Form()->Clear();
    // Two halves add up to exactly 1.0 in a float, and the panel refreshes only above 1.0.
    panel.Update(0.5f);
    panel.Update(0.5f);
    EXPECT_TRUE(PnFormTest::Names(form).empty());
    panel.Update(0.01f);
    EXPECT_EQ(PnFormTest::Names(form).size(), 6u);
    EXPECT_NE(PnFormTest::Find(form, u"Music Stack", "lbl"), nullptr);

    // Opening again makes a new window; a close request reaches the observer.
    CRefObject* first = panel.Panel();
    // Open gives up the panel's own reference to the first window; this one keeps the object alive
    // until the Release below.
    first->AddRef();
    panel.Open();
    EXPECT_NE(panel.Panel(), nullptr);
    first->Release();
    PanelClose(panel.Panel());
    // The close takes effect while messages are pumped. The window is then gone, but Panel() still
    // returns the object until Close releases it.
    ASSERT_TRUE(PanelTestPumpUntil([&] { return PanelGetWindow(panel.Panel()) == nullptr; }));
    EXPECT_EQ(counter.closes, 1);
    panel.Close();
    EXPECT_EQ(panel.Panel(), nullptr);
}

// "three" lies behind the empty string and must not be indexed, although it is part of the text.
TEST(AuSvDebugPanel, TextListsIndexTheirStringsUpToTheEmptyOne) {
    Audio::Services::TextList list;
    const char16_t text[] = u"one\0two\0\0three";
    list.text.AddArray(text, sizeof(text) / sizeof(text[0]));
    list.Reindex();
    ASSERT_EQ(list.index.Count(), 2u);
    EXPECT_EQ(std::u16string(list.index[0]), u"one");
    EXPECT_EQ(std::u16string(list.index[1]), u"two");
    // With no text at all there is not even a terminator to read, and the index must lose its two
    // old entries.
    list.text.SetCount(0);
    list.Reindex();
    EXPECT_EQ(list.index.Count(), 0u);
}

#include "Engine/Audio/AudioDevice.h"
#include "Engine/Gr/GrPerfGraph.h"
#include "Tests/Support/FloatNear.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// An initialised audio engine with fixed statistics and three categories,
// of which it counts only two.
class CFixedAudio final : public Audio::IContext {
public:
    int IsInitialized() override { return ready; }
    // The tests switch this to start and stop the engine without replacing the fake.
    int ready = 1;
    // Each figure is its own index plus 0.5, so a sample shows which figure it came from: a curve
    // reading 9.5 was fed from figure 9.
    void GetStats(void* out) override {
        float stats[16];
        for (int i = 0; i < 16; ++i)
            stats[i] = static_cast<float>(i) + 0.5f;
        std::memcpy(out, stats, sizeof(stats));
    }
    void GetCategoryNames(TStrArray16* names) override {
        // The written terminator ends "Voice", and the one the literal adds itself forms the empty
        // string that ends the list.
        const char16_t text[] = u"Ambient\0Music\0Voice\0";
        names->SetCount(0);
        names->AddArray(text, sizeof(text) / sizeof(text[0]));
    }
    // Appends without clearing, so the caller has to empty the list before each call. Voice gets
    // no count.
    void GetCategoryValues(TFArray<int>* values) override {
        values->Add(7);
        values->Add(3);
    }
};

struct Graph {
    std::u16string title;
    std::vector<std::u16string> series;
    std::vector<uint32_t> colors;
    std::vector<float> sample;
    float maximum;
};

// The live performance graphs, by title.
std::vector<Graph> LiveGraphs() {
    std::vector<Graph> out;
    for (uint32_t id = 0; id < 4096; ++id) {
        const GrPerfGraphInfo info = GrPerfGraphGetInfo(id);
        if (!info.title)
            continue;
        Graph graph = {info.title, {}, {}, {}, info.range.maximum};
        for (uint32_t i = 0; i < info.seriesCount; ++i) {
            graph.series.emplace_back(info.seriesNames[i]);
            graph.colors.push_back(info.seriesColors[i]);
            graph.sample.push_back(info.sample[i]);
        }
        out.push_back(graph);
    }
    return out;
}

}  // namespace

TEST(AuSvContextTest, GraphsShowTheStatisticsAndCategoryCountsUntilShutdown) {
    CFixedAudio audio;
    AudioContextSet(&audio);
    Audio::Services::IContext* context = AudioServicesContext();
    context->Initialize(nullptr);
    // One update gives each graph the sample that is compared below.
    context->Update(0.1f);
    const std::vector<Graph> graphs = LiveGraphs();
    ASSERT_EQ(graphs.size(), 4u);
    EXPECT_EQ(graphs[0].title, u"Audio CPU");
    EXPECT_FLOAT_NEAR(graphs[0].sample, (std::vector<float>{0.5f, 1.5f, 2.5f, 3.5f, 4.5f}));
    EXPECT_FLOAT_NEAR(graphs[0].maximum, 100.0f);
    EXPECT_EQ(graphs[0].colors[0], 0xFFFF4040u);
    EXPECT_EQ(graphs[1].title, u"Audio Count");
    EXPECT_FLOAT_NEAR(graphs[1].sample, (std::vector<float>{5.5f, 6.5f, 7.5f}));
    EXPECT_FLOAT_NEAR(graphs[1].maximum, 4000.0f);
    // One series a category, in the table's first colours; an uncounted one reads 0.
    EXPECT_EQ(graphs[2].title, u"Audio Categories");
    EXPECT_EQ(graphs[2].series, (std::vector<std::u16string>{u"Ambient", u"Music", u"Voice"}));
    EXPECT_EQ(graphs[2].colors, (std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF4040FF}));
    // Ambient and Music take the two counts in order, and Voice is filled up with 0.
    EXPECT_FLOAT_NEAR(graphs[2].sample, (std::vector<float>{7, 3, 0}));
    // Figure 8 (channels playing) is not shown.
    EXPECT_EQ(graphs[3].title, u"Audio Memory");
    // The memory graph starts at figure 9, so its seven values run from 9.5 to 15.5.
    EXPECT_FLOAT_NEAR(graphs[3].sample, (std::vector<float>{9.5f, 10.5f, 11.5f, 12.5f, 13.5f, 14.5f, 15.5f}));
    context->Shutdown();
    EXPECT_TRUE(LiveGraphs().empty());
    AudioContextSet(nullptr);
}

// Goes through the life of the context in steps: an engine not yet running, a running one, a
// stopped one, and a running one again for the clean-up.
TEST(AuSvContextTest, PanelAndGraphsFollowTheContextOnlyWhileTheEngineRuns) {
    CFixedAudio audio;
    AudioContextSet(&audio);
    auto* context = static_cast<Audio::Services::CContext*>(AudioServicesContext());
    Audio::Services::CDebugPanel& panel = context->DebugPanel();
    CloseCounter counter;

    audio.ready = 0;  // an engine not running: nothing is made
    context->Initialize(&counter);
    context->OpenPanel();
    EXPECT_TRUE(LiveGraphs().empty());
    EXPECT_EQ(panel.Panel(), nullptr);

    audio.ready = 1;
    // The first call stored nothing, so the observer has to be given again.
    context->Initialize(&counter);
    EXPECT_EQ(LiveGraphs().size(), 4u);
    context->OpenPanel();
    ASSERT_NE(panel.Panel(), nullptr);
    CRefObject* form = panel.Form()->GetPanel();
    // Emptied by hand, so that the six controls found afterwards can only come from the refresh.
    panel.Form()->Clear();
    // More than a second in one step, so the refresh comes whatever time earlier updates left on
    // the shared panel's clock.
    context->Update(1.5f);  // the panel refreshes through the context
    EXPECT_EQ(PnFormTest::Names(form).size(), 6u);

    audio.ready = 0;  // a stopped engine leaves the panel and graphs alone
    context->ClosePanel();
    context->Shutdown();
    // Both calls returned early, so a caller has to shut the context down before it stops the
    // engine.
    EXPECT_NE(panel.Panel(), nullptr);
    EXPECT_EQ(LiveGraphs().size(), 4u);

    audio.ready = 1;
    // With the engine back the same call does close the window.
    context->ClosePanel();
    EXPECT_EQ(panel.Panel(), nullptr);
    // The observer belongs to the panel object and not to its window, so it still hears the close
    // of a window opened later.
    context->OpenPanel();
    PanelClose(panel.Panel());  // the observer given at start-up hears the close
    ASSERT_TRUE(PanelTestPumpUntil([&] { return PanelGetWindow(panel.Panel()) == nullptr; }));
    EXPECT_EQ(counter.closes, 1);
    // The user's close left the old panel object in place; Open releases it and makes a new
    // window, which Shutdown then has to close.
    context->OpenPanel();
    context->Shutdown();
    EXPECT_EQ(panel.Panel(), nullptr);
    EXPECT_TRUE(LiveGraphs().empty());
    AudioContextSet(nullptr);
}
