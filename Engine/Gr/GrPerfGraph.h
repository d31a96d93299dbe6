#pragma once
// Performance graphs: named time series with several series, a value range
// and up to 32 named toggles, which the performance HUD plots. Each sample
// goes to the device as a command carrying the graph's current values.

#include "Core/Basics/Vector.h"
#include "Engine/Gr/GrId.h"

constexpr uint32_t GR_PERF_GRAPH_TOGGLES = 32;

struct GrPerfGraphRange {
    float minimum, maximum;
};

class CIGrPerfGraph;

// With one reference; null (with the assertion's text logged) for bad
// arguments.
CIGrPerfGraph* GrPerfGraphCreate(const wchar* title, uint32_t seriesCount, const wchar* const* seriesNames,
                                 const uint32_t* seriesColors, const GrPerfGraphRange& range, uint32_t toggleCount,
                                 const wchar* const* toggleNames);
// The device's own graph: the same without the checks.
CIGrPerfGraph* GrPerfGraphCreateUnchecked(const wchar* title, uint32_t seriesCount, const wchar* const* seriesNames,
                                          const uint32_t* seriesColors, const GrPerfGraphRange& range,
                                          uint32_t toggleCount, const wchar* const* toggleNames);
void GrPerfGraphRelease(CIGrPerfGraph* graph);
uint32_t GrPerfGraphGetId(const CIGrPerfGraph* graph);

// Copies seriesCount values into the current sample and queues the sample
// for the device.
void GrPerfGraphAddSample(CIGrPerfGraph* graph, const float* values);
void GrPerfGraphAddSampleUnchecked(CIGrPerfGraph* graph, const float* values);

struct GrPerfGraphInfo {
    const wchar* title = nullptr;
    uint32_t seriesCount = 0;
    const wchar* const* seriesNames = nullptr;
    const uint32_t* seriesColors = nullptr;
    GrPerfGraphRange range = {0, 0};
    uint32_t toggleCount = 0;
    const wchar* const* toggleNames = nullptr;
    uint32_t toggleMask = 0;
    const float* sample = nullptr;  // the newest sample, one value a series
};
// For the HUD: a released or unknown id reports no series and no toggles.
GrPerfGraphInfo GrPerfGraphGetInfo(uint32_t id);
void GrPerfGraphSetToggleMask(uint32_t id, uint32_t mask);
