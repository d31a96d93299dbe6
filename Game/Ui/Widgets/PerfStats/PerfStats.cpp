/*
 * Turns a table of measured quantities into coloured text lines and draws them over a frame.
 * PerfStatsOverlayProc receives the frame's messages: creation obtains a debug renderer shared
 * through a reference count, each rendered message runs Draw, and key presses flip the extended
 * display or switch on map measuring. Draw asks PerfStatsBuildLines for the lines, which calls
 * each chosen row's function and grades the result with PerfStatsColour. Figures are read through
 * s_sources, so replacing that table changes the input without touching the rows. The renderer,
 * the sources and the extended flag are file-wide state common to every overlay frame.
 */
#include "Game/Ui/Widgets/PerfStats/PerfStats.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Perf.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Gr/GrDebug.h"
#include "Engine/Gr/GrDevice.h"
#include "Engine/Gr/GrObjects.h"
#include "Engine/Gr/GrPerf.h"
#include "Engine/Map/MapTools.h"
#include "Game/Param/Param.h"
#include "Services/Msg/MsgPerf.h"

#include <initializer_list>

namespace {

// The levels travel with the value because their order carries meaning: warn below bad marks a
// quantity where more is worse.
struct Figure {
    uint32_t value;
    uint32_t warn;
    uint32_t bad;
};

uint32_t RealCounterFrame(uint32_t counter) {
    return GrPerfCounterFrameDelta(counter);
}
uint32_t RealVirtualMb() {
    return PerfGet(PERF_VIRTUAL_USED_MB);
}
constexpr PerfStatsSources REAL_SOURCES = {RealCounterFrame,  GrPerfCounterDeltaSinceMark, MsgPerfGetRate,
                                           RealVirtualMb,     MapPerfGetModelsAdvanced,    MapPerfGetModelsAnimated};
// Only the pointer is kept, so a table passed to PerfStatsSetSources must outlive its use here.
const PerfStatsSources* s_sources = &REAL_SOURCES;

CGrDebugRender2d* s_render = nullptr;
bool s_extended = false;

// An id outside the counter range reads as 0 and never reaches the source function.
uint32_t Counter(uint32_t counter) {
    return counter < GR_COUNTERS ? s_sources->counterFrame(counter) : 0;
}
uint32_t Sum(std::initializer_list<uint32_t> counters) {
    uint32_t total = 0;
    for (uint32_t counter : counters)
        total += Counter(counter);
    return total;
}
// Adding half a mebibyte before the shift rounds to nearest: 159 MiB plus 524288 bytes gives 160,
// one byte less gives 159. The 64-bit parameter keeps the addition from wrapping for 32-bit
// counters near their maximum.
uint32_t Mb(uint64_t bytes) {
    return static_cast<uint32_t>((bytes + 0x80000) >> 20);
}

struct Entry {
    const char16_t* label;
    Figure (*figure)();
};

// These two labels double as row identities: PerfStatsBuildLines compares pointers, not text, so
// the table rows must use these constants rather than an equal literal.
constexpr const char16_t* VIDEO_MEMORY = u"Video memory";
constexpr const char16_t* FPS = u"FPS";

// Row order is output order, and the indented rows belong to the total listed before them. A row
// too many fails to compile, but a row too few leaves a null function pointer that
// PerfStatsBuildLines would call.
const Entry ENTRIES[PERF_STATS_LINES] = {
    {u"BPS in", [] { return Figure{s_sources->messageRate(0), 2000, 3000}; }},
    {u"BPS out", [] { return Figure{s_sources->messageRate(1), 900, 1300}; }},
    {u"Triangles", [] { return Figure{Counter(34), 300000, 337500}; }},
    {u"    -Char", [] { return Figure{Counter(36), 80207, 100000}; }},
    {u"    -Map", [] { return Figure{Sum({40, 41, 42, 43, 46, 45}), 143404, 160000}; }},
    {u"Models Advanced", [] { return Figure{s_sources->modelsAdvanced(), 900, 1300}; }},
    {u"Models Animated", [] { return Figure{s_sources->modelsAnimated(), 300, 400}; }},
    {VIDEO_MEMORY, [] { return Figure{Mb(Counter(53)), 160, 192}; }},
    {u"Image memory", [] { return Figure{Mb(Counter(9)), 256, 512}; }},
    {u"Texture memory", [] { return Figure{Mb(Counter(33)), 512, 768}; }},
    {u"Buffer capacity", [] { return Figure{Mb(Counter(5)), 48, 64}; }},
    {u"Buffer used memory", [] { return Figure{Mb(Counter(6)), 48, 64}; }},
    {u"Draw Calls", [] { return Figure{Counter(2), 300, 500}; }},
    {u"Submodels", [] { return Figure{Counter(18), 500, 700}; }},
    {u"    -Char", [] { return Figure{Counter(20), 125, 150}; }},
    {u"    -Map", [] { return Figure{Sum({24, 25, 26, 27, 30, 29}), 300, 325}; }},
    {u"    -UI", [] { return Figure{Counter(28), 48, 64}; }},
    {u"Occluded queries", [] { return Figure{Counter(14), 300, 500}; }},
    {u"Unoccluded queries", [] { return Figure{Counter(16), 300, 500}; }},
    {u"Occlusion stalls", [] { return Figure{Counter(15), 300, 500}; }},
    {u"Lights", [] { return Figure{Counter(10), 32, 64}; }},
    {u"Effect lights", [] { return Figure{Counter(7), 2, 3}; }},
    {u"Materials", [] { return Figure{Counter(11), 150, 250}; }},
    {u"Vis Queries", [] { return Figure{Counter(GR_COUNTER_UMBRA_RESOLVE_VISIBILITY_CALLS), 5, 6}; }},
    {u"VisObj Updates", [] { return Figure{Counter(GR_COUNTER_UMBRA_OBJECT_MATRIX_UPDATES), 1000, 2500}; }},
    {u"Virtual memory", [] { return Figure{s_sources->virtualMemoryMb(), 1536, 2048}; }},
    {FPS, [] { return Figure{s_sources->counterSinceMark(GR_COUNTER_FRAMES), 29, 24}; }},
};

// The fallback lets the native size be answered when no renderer exists.
uint32_t LineHeight() {
    return s_render ? s_render->GetLineHeight() : GR_DEBUG_LINE_HEIGHT;
}

void Draw(FrameId frame) {
    if (!s_render || !FrameIsShown(frame))
        return;
    // Read once, at the first draw that gets past the check above; later changes to the flag have
    // no effect.
    static const bool s_all = ParamGetFlag(PARAM_FLAG_PERF) != 0;
    PerfStatsLine lines[PERF_STATS_LINES];
    const uint32_t count = PerfStatsBuildLines(s_all, lines);

    s_render->BeginFrame(0, 0, GrRect{0.0f, 0.0f, 1.0f, 1.0f});
    const Vec2 screen = FrameClientToScreen(frame, {0.0f, 0.0f});
    const Vec2 size = FrameGetSize(frame);
    const float s = FrameGetPixelSize();
    const int32_t x0 = MathRoundToInt(screen.x / s);
    // Measures from the root's bottom edge to the overlay's bottom edge, in renderer units. With a
    // root height of 1000, a top of 700, a height of 200 and a pixel size of 2, the result is 50.
    int32_t y0 = MathRoundToInt((FrameGetRootSize().y - (screen.y + size.y)) / s);
    for (uint32_t i = 0; i < count; ++i) {
        char text[sizeof(lines[i].text)];
        StrUtf16ToUtf8(text, lines[i].text, sizeof(text));
        // The shadow goes in first, shifted by one unit, so that the coloured text lands on top of
        // it.
        s_render->AddText(x0 + 1, y0 + 1, text, PERF_STATS_SHADOW);
        s_render->AddText(x0, y0, text, lines[i].colour);
        y0 += static_cast<int32_t>(LineHeight());
    }
    s_render->Render();
    if (s_extended) {
        CGrDebugTimeline timeline(s_render);
        GrPerfDrawTimeline(&timeline);
    }
}

void Key(const FrameKeyMsg& key) {
    if (key.key != PERF_STATS_KEY)
        return;
    // The extended modifiers toggle, whereas the map tool modifiers only ever switch measuring on.
    if (key.modifiers == PERF_STATS_MODIFIERS_EXTENDED)
        s_extended = !s_extended;
    else if (key.modifiers == PERF_STATS_MODIFIERS_MAP_TOOL)
        MapPerfSetEnabled(1);
}

}  // namespace

uint32_t PerfStatsColour(uint32_t value, uint32_t warn, uint32_t bad) {
    // Both branches test bad first, and reaching a level counts as crossing it. For 29 and 24, 30
    // is green, 29 to 25 yellow and 24 red. Equal levels take the second branch.
    if (warn < bad)
        return value >= bad ? PERF_STATS_RED : value >= warn ? PERF_STATS_YELLOW : PERF_STATS_GREEN;
    return value <= bad ? PERF_STATS_RED : value <= warn ? PERF_STATS_YELLOW : PERF_STATS_GREEN;
}

uint32_t PerfStatsBuildLines(bool all, PerfStatsLine out[PERF_STATS_LINES]) {
    uint32_t count = 0;
    for (const Entry& entry : ENTRIES) {
        if (!all && entry.label != VIDEO_MEMORY && entry.label != FPS)
            continue;
        const Figure figure = entry.figure();
        // The size is given in characters, not bytes. Kept lines are packed from index 0, and
        // elements past the returned count stay unwritten.
        StrPrintf(out[count].text, static_cast<uint32_t>(std::size(out[count].text)), u"%s: %u", entry.label,
                  figure.value);
        out[count].colour = PerfStatsColour(figure.value, figure.warn, figure.bad);
        ++count;
    }
    return count;
}

bool PerfStatsIsExtended() {
    return s_extended;
}

void PerfStatsSetSources(const PerfStatsSources* sources) {
    s_sources = sources ? sources : &REAL_SOURCES;
}

int32_t PerfStatsOverlayProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            FrameRegisterMsg(hdr.frameId, FRAME_MSG_RENDERED);
            for (uint32_t flags : PERF_STATS_KEY_FLAGS)
                FrameKeyRegister(hdr.frameId, PERF_STATS_KEY, flags);
            // Without a device there is nothing to draw with.
            if (s_render)
                s_render->AddRef();
            else if (GrDeviceIsAvailable())
                s_render = GrDebugRender2dCreate();
            return 0;
        case FRAME_MSG_DESTROY:
            if (s_render) {
                // The count must be read before Release, since the last release may destroy the
                // object; the shared pointer is then cleared so that a later create makes a new
                // renderer.
                const bool last = s_render->GetRefCount() <= 1;
                s_render->Release();
                if (last)
                    s_render = nullptr;
            }
            break;
        case FRAME_MSG_KEY_DOWN:
            if (const FrameKeyMsg* key = p1.As<const FrameKeyMsg>())
                Key(*key);
            return 0;
        case FRAME_MSG_NATIVE_SIZE:
            // Height is reserved for all 27 rows even when only two are drawn. A missing record or
            // target falls through to the default handling.
            if (const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>(); rec && rec->nativeSize) {
                *rec->nativeSize = {200.0f, static_cast<float>(PERF_STATS_LINES * LineHeight())};
                return 0;
            }
            break;
        case FRAME_MSG_RENDERED:
            Draw(hdr.frameId);
            return 0;
        default:
            break;
    }
    return FrameDefProc(hdr, p1, p2);
}
