/*
 * Shows the state of the audio engine to developers, in a panel window with two lists and in
 * performance graphs. The context passes each call on to the panel and the graph functions, but
 * only while the engine is initialised. Initialize has to come before Update, which expects the
 * graphs to exist. Shutdown has to run while the engine is still up, or it does nothing and the
 * window and graphs remain.
 */
#include "Engine/Audio/Services/AuSvContext.h"

#include "Engine/Audio/AudioDevice.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Gr/GrPerfGraph.h"
#include "Services/Panel/Panel.h"
#include "Services/Panel/PnForm.h"

#include <iterator>

namespace Audio::Services {

namespace {

CContext s_context;

constexpr uint32_t REFRESH_LABEL_WIDTH = 120;
constexpr uint32_t LIST_HEIGHT = 100;

bool ContextReady() {
    return AudioContext()->IsInitialized() != 0;
}

// Both the panel and its form report here, with the CDebugPanel as user. Only the close event is
// passed on, and only if an observer is set. The panel object is not released here; that is left
// to Close.
void PanelNotify(void* user, uint32_t code, void*) {
    ASSERTMSG(user != nullptr, "user != NULL");
    if (code != PANEL_EVENT_CLOSE)
        return;
    if (IContextCloseNotify* notify = static_cast<CDebugPanel*>(user)->CloseNotify())
        notify->OnPanelClose();
}

// The lists are for display only, so a selection has no effect.
void ListNotify(void* user, const char*, int) {
    ASSERTMSG(user != nullptr, "user != NULL");
}

//============================================================================
// Performance graphs
//============================================================================

constexpr uint32_t STATS_FIGURES = 16;

// The names stand in the order of the figures from GetStats, as do those of the counts and the
// memory graph. Moving a name without its figure mislabels a curve.
const wchar* const CPU_SERIES[] = {u"DSP CPU", u"Stream CPU", u"Update CPU", u"Engine CPU", u"Total CPU"};
constexpr uint32_t CPU_COLORS[] = {0xFFFF4040, 0xFF80C8FF, 0xFFDCDC00, 0xFF40FF40, 0xFFFFFFFF};
const wchar* const COUNT_SERIES[] = {u"Num Emitters", u"Num Scripts", u"Num Subscripts"};
constexpr uint32_t COUNT_COLORS[] = {0xFF80C8FF, 0xFF40FF40, 0xFFFF40FF};
const wchar* const MEMORY_SERIES[] = {u"Device Mem",  u"Engine Mem",   u"Cache Active", u"Cache Total",
                                      u"Cache Misses", u"Cache Age", u"Total Memory"};
constexpr uint32_t MEMORY_COLORS[] = {0xFFFF00FF, 0xFFC8C800, 0xFF40FF40, 0xFF80C8FF,
                                      0xFFFF4040, 0xFF4040FF, 0xFFFFFFFF};
// Series colours of the categories, in order; more categories repeat them.
constexpr uint32_t CATEGORY_COLORS[] = {0xFFFF0000, 0xFF00FF00, 0xFF4040FF, 0xFF00FFFF, 0xFFFF00FF,
                                        0xFFFFFF00, 0xFFC8C8C8, 0xFFFF007F, 0xFF00FF7F, 0xFF7FFF00,
                                        0xFF7F00FF, 0xFFFF7F00, 0xFF00FF7F, 0xFF007FFF, 0xFFC8FF7F,
                                        0xFF7FC8FF, 0xFFC87FFF, 0xFFFF7FC8, 0xFFC8C87F, 0xFFC87FC8};
// Where each graph starts in the 16 figures: CPU takes 0 to 4, the counts 5 to 7 and memory 9 to
// 15. Figure 8 is skipped.
constexpr uint32_t CPU_FIRST = 0, COUNT_FIRST = 5, MEMORY_FIRST = 9;

CIGrPerfGraph* s_audioCPUGraph;
CIGrPerfGraph* s_audioCountGraph;
CIGrPerfGraph* s_audioCategoriesGraph;
CIGrPerfGraph* s_audioMemoryGraph;
// Separate from the panel's own category list, so a panel refresh does not disturb the strings
// behind the graph's series names.
TextList s_categoryNames;
TFArray<int> s_categoryCounts;
TFArray<float> s_categorySample;

// N is deduced from both arrays, so a series without a colour, or a colour without a series, does
// not compile.
template <size_t N>
CIGrPerfGraph* MakeGraph(const wchar* title, const wchar* const (&names)[N], const uint32_t (&colors)[N],
                         float maximum) {
    return GrPerfGraphCreate(title, N, names, colors, {0.0f, maximum}, 0, nullptr);
}

// The graph pointers are overwritten without a release, so ReleaseGraphs has to run before this is
// called again.
void CreateGraphs() {
    s_audioCPUGraph = MakeGraph(u"Audio CPU", CPU_SERIES, CPU_COLORS, 100.0f);
    s_audioCountGraph = MakeGraph(u"Audio Count", COUNT_SERIES, COUNT_COLORS, 4000.0f);
    AudioContext()->GetCategoryNames(&s_categoryNames.text);
    s_categoryNames.Reindex();
    // A graph needs a series: without categories there is no categories graph.
    if (const uint32_t count = s_categoryNames.index.Count()) {
        TFArray<uint32_t> colors;
        // The table holds 20 colours, so category 20 is drawn in the colour of category 0.
        for (uint32_t i = 0; i < count; ++i)
            colors.Add(CATEGORY_COLORS[i % std::size(CATEGORY_COLORS)]);
        s_audioCategoriesGraph = GrPerfGraphCreate(u"Audio Categories", count, s_categoryNames.index.Ptr(),
                                                   colors.Ptr(), {0.0f, 40.0f}, 0, nullptr);
    }
    s_audioMemoryGraph = MakeGraph(u"Audio Memory", MEMORY_SERIES, MEMORY_COLORS, 40.0f);
}

void UpdateGraphs() {
    ASSERTMSG(s_audioCPUGraph && s_audioCountGraph && s_audioMemoryGraph,
              "s_audioCPUGraph && s_audioCountGraph && s_audioMemoryGraph");
    if (!s_audioCPUGraph || !s_audioCountGraph || !s_audioMemoryGraph)
        return;
    float stats[STATS_FIGURES] = {};
    AudioContext()->GetStats(stats);
    // Emptied first, so that an engine which only appends its counts does not pile them up from
    // one frame to the next.
    s_categoryCounts.SetCount(0);
    AudioContext()->GetCategoryValues(&s_categoryCounts);
    GrPerfGraphAddSample(s_audioCPUGraph, stats + CPU_FIRST);
    GrPerfGraphAddSample(s_audioCountGraph, stats + COUNT_FIRST);
    if (s_audioCategoriesGraph) {
        // One value a series: categories the engine does not count read 0.
        const uint32_t series = s_categoryNames.index.Count();
        // The number of series was fixed when the graph was made, so the sample is sized by the
        // names and not by the counts. With three names and counts of 7 and 3 it is 7, 3, 0;
        // surplus counts are dropped.
        s_categorySample.SetCount(series);
        for (uint32_t i = 0; i < series; ++i)
            s_categorySample[i] = i < s_categoryCounts.Count() ? static_cast<float>(s_categoryCounts[i]) : 0.0f;
        GrPerfGraphAddSample(s_audioCategoriesGraph, s_categorySample.Ptr());
    }
    GrPerfGraphAddSample(s_audioMemoryGraph, stats + MEMORY_FIRST);
}

void ReleaseGraphs() {
    // The categories graph may be null here, as it is not made without categories. The pointers
    // are cleared so that a later UpdateGraphs cannot use a released graph.
    for (CIGrPerfGraph** graph : {&s_audioCPUGraph, &s_audioCountGraph, &s_audioCategoriesGraph, &s_audioMemoryGraph}) {
        GrPerfGraphRelease(*graph);
        *graph = nullptr;
    }
}

}  // namespace

// The index points into text, so it must be rebuilt after each change of text and before it is
// used. For "one", "two", an empty string and "three" it holds two entries, because the empty
// string ends the list.
void TextList::Reindex() {
    index.SetCount(0);
    const wchar* at = text.Ptr();
    const wchar* end = at + text.Count();
    while (at < end && *at) {
        index.Add(at);
        while (at < end && *at)
            ++at;
        ++at;  // past the terminator
    }
}

CDebugPanel::~CDebugPanel() {
    Close();
}

void CDebugPanel::Open() {
    // Opening twice replaces the window, and the references to the old one are given up first.
    Close();
    m_panel = PanelCreate(u"Audio Control Panel", 700, 400, PanelNotify, this, 0, nullptr);
    m_form = PnFormCreateInPanel(m_panel, "PanelForm", nullptr, PanelNotify, this);
    // The form fills the window.
    PanelSetControlPlacement(m_panel, "PanelForm", 0, 0, NPanel::PLACE(NPanel::PLACE_FAR, 0),
                             NPanel::PLACE(NPanel::PLACE_FAR, 0));
    // Fills the lists at once; Update alone could leave them blank for up to a second.
    Refresh();
}

// The form is released before the panel that holds it. Clearing both pointers makes a repeated
// call harmless and turns Refresh into a no-op.
void CDebugPanel::Close() {
    if (m_form)
        m_form->Release();
    m_form = nullptr;
    if (m_panel)
        m_panel->Release();
    m_panel = nullptr;
}

void CDebugPanel::Update(float seconds) {
    m_refreshTime += seconds;
    // Exactly one second does not refresh yet. The time is reset and not reduced by one, so a long
    // frame of 5 seconds causes one refresh and not five. The clock also runs while the panel is
    // closed.
    if (m_refreshTime > 1.0f) {
        m_refreshTime = 0.0f;
        Refresh();
    }
    if (m_panel)
        PanelPumpMessage(m_panel, false);
}

void CDebugPanel::Refresh() {
    if (!m_panel || !m_form)
        return;
    m_form->Clear();
    m_form->SetLabelWidth(REFRESH_LABEL_WIDTH);
    m_form->Clear();
    m_form->BeginScroll();
    m_form->BeginColumn();
    AudioContext()->GetMusicStackText(&m_music.text);
    // The list control is given the index, so each text is fetched and indexed before its list is
    // added.
    m_music.Reindex();
    m_form->AddLabel(u"Music Stack");
    m_form->AddList(m_music.index.Count(), m_music.index.Ptr(), nullptr, LIST_HEIGHT, false, ListNotify, nullptr,
                    this);
    AudioContext()->GetCategoryNames(&m_categories.text);
    m_categories.Reindex();
    m_form->AddLabel(u"Category Names");
    m_form->AddList(m_categories.index.Count(), m_categories.index.Ptr(), nullptr, LIST_HEIGHT, false, ListNotify,
                    nullptr, this);
    // The first End closes the column and the second the scroll view around it.
    m_form->End();
    m_form->End();
}

void CContext::Update(float seconds) {
    if (!ContextReady())
        return;
    m_panel.Update(seconds);
    UpdateGraphs();
}

// When the engine is not ready the observer is not stored either, so the caller has to call again
// once it is.
void CContext::Initialize(IContextCloseNotify* closeNotify) {
    if (!ContextReady())
        return;
    m_panel.SetCloseNotify(closeNotify);
    CreateGraphs();
}

void CContext::OpenPanel() {
    if (ContextReady())
        m_panel.Open();
}

void CContext::ClosePanel() {
    if (ContextReady())
        m_panel.Close();
}

void CContext::Shutdown() {
    if (!ContextReady())
        return;
    m_panel.Close();
    ReleaseGraphs();
}

}  // namespace Audio::Services

namespace {
// Not owned: whoever installs a context keeps it alive until another one or null is set.
Audio::Services::IContext* s_installed = nullptr;
}

Audio::Services::IContext* AudioServicesContext() {
    return s_installed ? s_installed : &Audio::Services::s_context;
}

void AudioServicesContextSet(Audio::Services::IContext* context) {
    s_installed = context;
}
