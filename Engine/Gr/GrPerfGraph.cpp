/*
 * Implements performance graphs as id objects that own copies of their title, names and colours
 * together with the newest sample and the toggle mask. A producer creates a graph and adds
 * samples; each one overwrites the graph's sample and, if a device is active, queues a command
 * that refers to it. The reader works from the id alone: it fetches a GrPerfGraphInfo, whose
 * pointers lead into the graph, and may set the mask. Creation hands one reference to the caller,
 * and GrPerfGraphRelease gives it back.
 */
#include "Engine/Gr/GrPerfGraph.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Gr/Dev/GrDevCommand.h"
#include "Engine/Gr/GrDevice.h"

namespace {

constexpr uint32_t PERF_GRAPH_CATEGORY = 33;

// The count of StrLen + 1 takes the terminator along, so Ptr() can serve as a plain string. Null
// is copied as an empty text.
TFArray<wchar> Copy(const wchar* text) {
    TFArray<wchar> copy;
    const wchar* source = text ? text : u"";
    copy.AddArray(source, StrLen(source) + 1);
    return copy;
}

}  // namespace

class CIGrPerfGraph final : public CIGrIdObject {
public:
    // Null arrays are accepted here: names become empty and colours 0. The sample gets one zero
    // per series, which fixes how many values AddSample reads.
    CIGrPerfGraph(const wchar* title, uint32_t seriesCount, const wchar* const* names, const uint32_t* colors,
                  const GrPerfGraphRange& range, uint32_t toggleCount, const wchar* const* toggles)
        : CIGrIdObject(DDI_ID_PERF_GRAPH), m_title(Copy(title)), m_range(range) {
        for (uint32_t i = 0; i < seriesCount; ++i) {
            m_seriesNames.Add(Copy(names ? names[i] : nullptr));
            m_seriesColors.Add(colors ? colors[i] : 0);
            m_sample.Add(0.0f);
        }
        for (uint32_t i = 0; i < toggleCount; ++i)
            m_toggleNames.Add(Copy(toggles ? toggles[i] : nullptr));
        // The pointers are collected only once all names are in, so no later Add to the name
        // arrays can leave them stale.
        for (const TFArray<wchar>& name : m_seriesNames)
            m_seriesNamePtrs.Add(name.Ptr());
        for (const TFArray<wchar>& name : m_toggleNames)
            m_toggleNamePtrs.Add(name.Ptr());
    }

    // The values must number at least the series count. They are stored before the device test, so
    // Info reports the newest sample even when no device is active.
    void AddSample(const float* values) {
        for (uint32_t i = 0; i < m_sample.Count(); ++i)
            m_sample[i] = values[i];
        if (!GrGetActiveDevice())
            return;
        auto* cmd = static_cast<GrCmdPerfGraph*>(GrQueueAlloc(GR_QUEUE_MAIN, sizeof(GrCmdPerfGraph)));
        cmd->type = GR_CMD_PERF_GRAPH;
        cmd->graphId = GetId();
        // The command refers to m_sample rather than holding a copy, so commands still queued show
        // the newest values: after samples 10 and 20 both read 20.
        cmd->values.Set(m_sample.Ptr());
        GrQueueCommit(GR_QUEUE_MAIN);
    }

    // Copies no text or values: the pointers are good only while the graph lives.
    GrPerfGraphInfo Info() const {
        GrPerfGraphInfo info;
        info.title = m_title.Ptr();
        info.seriesCount = m_seriesNames.Count();
        info.seriesNames = m_seriesNamePtrs.Ptr();
        info.seriesColors = m_seriesColors.Ptr();
        info.range = m_range;
        info.toggleCount = m_toggleNames.Count();
        info.toggleNames = m_toggleNamePtrs.Ptr();
        info.toggleMask = m_toggleMask;
        info.sample = m_sample.Ptr();
        return info;
    }

    // All toggles start on. The mask has 32 bits, which is as many toggles as
    // GR_PERF_GRAPH_TOGGLES allows.
    uint32_t m_toggleMask = 0xFFFFFFFFu;

private:
    TFArray<wchar> m_title;
    TFArray<TFArray<wchar>> m_seriesNames;
    TFArray<uint32_t> m_seriesColors;
    GrPerfGraphRange m_range;
    TFArray<TFArray<wchar>> m_toggleNames;
    TFArray<float> m_sample;
    TFArray<const wchar*> m_seriesNamePtrs, m_toggleNamePtrs;
};

CIGrPerfGraph* GrPerfGraphCreateUnchecked(const wchar* title, uint32_t seriesCount, const wchar* const* seriesNames,
                                          const uint32_t* seriesColors, const GrPerfGraphRange& range,
                                          uint32_t toggleCount, const wchar* const* toggleNames) {
    CIGrPerfGraph* graph =
        new CIGrPerfGraph(title, seriesCount, seriesNames, seriesColors, range, toggleCount, toggleNames);
    graph->AddRef();
    return graph;
}

CIGrPerfGraph* GrPerfGraphCreate(const wchar* title, uint32_t seriesCount, const wchar* const* seriesNames,
                                 const uint32_t* seriesColors, const GrPerfGraphRange& range, uint32_t toggleCount,
                                 const wchar* const* toggleNames) {
    // The first check that fails names the assertion: 33 toggles with everything else in order
    // give "toggleCount <= 32". Toggle names may be null when the count is 0.
    const char* failed = !title                                 ? "title"
                         : !seriesCount                         ? "seriesCount"
                         : !seriesNames                         ? "seriesName"
                         : !seriesColors                        ? "seriesColor"
                         : toggleCount > GR_PERF_GRAPH_TOGGLES  ? "toggleCount <= 32"
                         : toggleCount && !toggleNames          ? "toggleName"
                                                                : nullptr;
    if (failed) {
        AssertFail(failed, __FILE__, __LINE__);
        return nullptr;
    }
    return GrPerfGraphCreateUnchecked(title, seriesCount, seriesNames, seriesColors, range, toggleCount,
                                      toggleNames);
}

void GrPerfGraphRelease(CIGrPerfGraph* graph) {
    if (graph)
        graph->Release();
}

uint32_t GrPerfGraphGetId(const CIGrPerfGraph* graph) {
    return graph ? graph->GetId() : DDI_INVALID_ID;
}

// A null graph asserts, while null values are passed over without a word.
void GrPerfGraphAddSample(CIGrPerfGraph* graph, const float* values) {
    ASSERTMSG(graph, "ptr");
    if (graph && values)
        graph->AddSample(values);
}

// Both pointers must be valid, as nothing is tested here.
void GrPerfGraphAddSampleUnchecked(CIGrPerfGraph* graph, const float* values) {
    graph->AddSample(values);
}

GrPerfGraphInfo GrPerfGraphGetInfo(uint32_t id) {
    if (CIGrIdObject* object = GrIdFind(DDI_ID_PERF_GRAPH, id))
        return static_cast<CIGrPerfGraph*>(object)->Info();
    // The empty info has zero counts, so a loop over series or toggles does nothing.
    return {};
}

void GrPerfGraphSetToggleMask(uint32_t id, uint32_t mask) {
    CIGrIdObject* object = GrIdLookup(DDI_ID_PERF_GRAPH, id);
    // The type is tested before the cast, so an id that belongs to another kind of object changes
    // nothing.
    if (object && object->m_type == DDI_ID_PERF_GRAPH)
        static_cast<CIGrPerfGraph*>(object)->m_toggleMask = mask;
}
