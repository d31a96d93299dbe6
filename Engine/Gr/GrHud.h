#pragma once
// The performance HUD: an overlay the device draws over the finished frame,
// one page per performance graph that has sent a sample. A page is a line
// plot of the graph's series over a grid with value labels, a legend of the
// series names in their colours and a box of toggles switched from the
// keyboard (Alt + 0..9, a..z). One page shows at a time; Tab moves between
// pages. Drawn with pre-transformed fixed-function vertices from memory;
// every label is a 128 x 16 cell of a small text texture.

#include "Core/Collections/Array.h"
#include "Kits/Gfx/Rd9.h"

constexpr uint32_t GR_HUD_FVF_LINE = 0x44;    // XYZRHW | DIFFUSE
constexpr uint32_t GR_HUD_FVF_LABEL = 0x144;  // XYZRHW | DIFFUSE | TEX1
constexpr uint32_t GR_HUD_WHITE = 0xFFFFFFFFu;
constexpr uint32_t GR_HUD_GRID = 0xFF7F7F7Fu;
constexpr uint32_t GR_HUD_OFF = 0xFFC0C0C0u;
constexpr uint32_t GR_HUD_TEXT_WIDTH = 128;
constexpr uint32_t GR_HUD_TEXT_ROW = 16;
// Smaller back buffers are not laid out or drawn.
constexpr uint32_t GR_HUD_MIN_WIDTH = 240;
constexpr uint32_t GR_HUD_MIN_HEIGHT = 80;

struct GrHudLineVertex {
    float x, y, z, rhw;
    uint32_t color;
};
static_assert(sizeof(GrHudLineVertex) == 20);

struct GrHudLabelVertex {
    float x, y, z, rhw;
    uint32_t color;
    float u, v;
};
static_assert(sizeof(GrHudLabelVertex) == 28);

// Back-buffer pixels, y down (bottom > top).
struct GrHudRect {
    float left, bottom, right, top;
};

// A set of labels: the text texture (null when it could not be made) and
// its quads.
struct GrHudLabels {
    rd9::ITexture* texture = nullptr;
    uint32_t height = 0;
    TFArray<GrHudLabelVertex> quads;
};

struct GrHudPage {
    uint32_t graphId = 0;
    uint32_t ringIndex = 0;
    uint32_t layoutWidth = 0, layoutHeight = 0;
    GrHudRect plot = {};
    GrHudRect legend = {};
    GrHudRect toggles = {};
    GrHudLabels title, scale, legendLabels, toggleLabels;
    float minimum = 0, maximum = 0;
    TFArray<uint32_t> colors;
    uint32_t toggleCount = 0;
    uint32_t toggleMask = 0;
    bool redraw = false;
    TFArray<TFArray<GrHudLineVertex>> points;
    TFArray<GrHudLineVertex> lines;
};

struct GrHud {
    rd9::IDevice* device = nullptr;
    uint32_t current = 0;
    // By graph id; entry 0 stays null.
    TFArray<GrHudPage*> pages;
    bool visible = true;
};

// Text textures: 128 wide, 16 texel lines a row, the height a power of two.
uint32_t GrHudTextHeight(uint32_t rows);
// Null when the device cannot make the texture. Every texel is white with
// the glyph coverage of the HUD font in alpha.
rd9::ITexture* GrHudMakeTextTexture(rd9::IDevice* device, uint32_t rows, const wchar* const* strings);
// The scale's label format for a range: no decimals when it divides by ten.
const wchar* GrHudScaleFormat(float minimum, float maximum);

GrHud* GrHudCreate(rd9::IDevice* device);
void GrHudDestroy(GrHud* hud);
// Creates the page of a graph on its first sample (a graph without series
// gets none), then adds the sample.
void GrHudAddSample(GrHud* hud, uint32_t graphId, const float* values);
void GrHudReleaseGraph(GrHud* hud, uint32_t graphId);
// Draws the current page (the device is in fixed-function mode); the end of
// the scene's result, or the back buffer's failure.
rd9::Result GrHudDraw(GrHud* hud);
// Alt + key.
void GrHudOnChar(GrHud* hud, uint32_t key);
void GrHudCyclePage(GrHud* hud, bool backwards);

// A page on its own (tests lay out and sample them directly).
GrHudPage* GrHudPageCreate(rd9::IDevice* device, uint32_t graphId, const wchar* title, uint32_t seriesCount,
                           const wchar* const* seriesNames, const uint32_t* seriesColors, float minimum,
                           float maximum, uint32_t toggleCount, const wchar* const* toggleNames, uint32_t toggleMask);
void GrHudPageDestroy(GrHudPage* page);
// Lays out for a back buffer of width x height when its size changed or a
// toggle flipped; false when the buffer is too small to lay out.
bool GrHudPageLayout(GrHudPage* page, rd9::IDevice* device, uint32_t width, uint32_t height);
rd9::Result GrHudPageDraw(GrHudPage* page, rd9::IDevice* device);
void GrHudPageAddSample(GrHudPage* page, const float* values);
void GrHudPageToggle(GrHudPage* page, uint32_t bit);
