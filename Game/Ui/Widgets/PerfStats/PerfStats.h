#pragma once
// The performance statistics overlay: one coloured line per measured
// quantity, drawn through the graphics layer's debug renderer on top of
// everything. Without the launch flag "perf" only the video memory and the
// frame rate are shown.

#include "Engine/Frame/Frame.h"

constexpr uint32_t PERF_STATS_LINES = 27;
constexpr uint32_t PERF_STATS_GREEN = 0xFF00FF00;
constexpr uint32_t PERF_STATS_YELLOW = 0xFFFFFF00;
constexpr uint32_t PERF_STATS_RED = 0xFFFF0000;
constexpr uint32_t PERF_STATS_SHADOW = 0xFF000000;
// The key and its registration flags; modifier values 6 and 5 of the key
// switch the extended display and open the map performance tool.
constexpr uint32_t PERF_STATS_KEY = 80;
constexpr uint32_t PERF_STATS_KEY_FLAGS[2] = {35, 41};
constexpr uint32_t PERF_STATS_MODIFIERS_EXTENDED = 6;
constexpr uint32_t PERF_STATS_MODIFIERS_MAP_TOOL = 5;

int32_t PerfStatsOverlayProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);

// Green, yellow or red against the levels: higher is worse when warn <
// bad, lower is worse otherwise.
uint32_t PerfStatsColour(uint32_t value, uint32_t warn, uint32_t bad);

struct PerfStatsLine {
    wchar text[48];
    uint32_t colour;
};
// The lines in drawing order (bottom up): every one with all, else the
// video memory and the frame rate. Returns the count.
uint32_t PerfStatsBuildLines(bool all, PerfStatsLine out[PERF_STATS_LINES]);
bool PerfStatsIsExtended();

// Where the figures come from (test seam; null restores the real ones).
struct PerfStatsSources {
    uint32_t (*counterFrame)(uint32_t counter);
    uint32_t (*counterSinceMark)(uint32_t counter);
    uint32_t (*messageRate)(uint32_t table);
    uint32_t (*virtualMemoryMb)();
    uint32_t (*modelsAdvanced)();
    uint32_t (*modelsAnimated)();
};
void PerfStatsSetSources(const PerfStatsSources* sources);
