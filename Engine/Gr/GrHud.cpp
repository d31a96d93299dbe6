/*
 * Turns performance-graph samples into an on-screen plot. The first sample of a graph builds its
 * page; later ones move one point per series along a ring of ready-made vertices. Layout rebuilds
 * the lines and label quads when the back buffer's size or a toggle changes, and drawing submits
 * those arrays from memory. Samples that arrive before a page's first layout are dropped, since
 * the point arrays are still empty then. The HUD owns its pages and a page owns its label
 * textures, while the device is borrowed.
 */
#include "Engine/Gr/GrHud.h"

#include "Core/Basics/Math.h"
#include "Core/Basics/Str.h"
#include "Engine/Gr/GrHudText.h"
#include "Engine/Gr/GrId.h"
#include "Engine/Gr/GrPerfGraph.h"

#include <cmath>

namespace {

// Ten labels, one for each tenth of the range above the minimum; the grid and the texture step in
// LayOut count on ten as well.
constexpr uint32_t SCALE_ROWS = 10;
constexpr uint32_t SCALE_CHARS = 16;
constexpr uint32_t TITLE_ROWS = 3;

// Clears the pointer after the release, so a second call or a texture that was never made does
// nothing.
void ReleaseTexture(rd9::ITexture** texture) {
    if (*texture) {
        (*texture)->Release();
        *texture = nullptr;
    }
}

// The height is stored even when the texture could not be made: LayOut divides by it and tests it
// to see whether the label set exists. An earlier texture is not released here, so call this once
// per set.
void MakeLabels(GrHudLabels* labels, rd9::IDevice* device, uint32_t rows, const wchar* const* strings) {
    labels->texture = GrHudMakeTextTexture(device, rows, strings);
    labels->height = GrHudTextHeight(rows);
}

// step is the share of the texture's height that one row takes. In a texture 64 high it is 0.25,
// so row 2 covers v from 0.5 to 0.75. A label adds six vertices, two triangles, so label n begins
// at vertex 6 * n.
void AddLabel(TFArray<GrHudLabelVertex>* quads, uint32_t x, uint32_t y, uint32_t row, float step, uint32_t color) {
    const float x0 = static_cast<float>(x), y0 = static_cast<float>(y);
    const float x1 = x0 + GR_HUD_TEXT_WIDTH, y1 = y0 + GR_HUD_TEXT_ROW;
    const float v0 = static_cast<float>(row) * step, v1 = static_cast<float>(row + 1) * step;
    const GrHudLabelVertex topLeft = {x0, y0, 0.0f, 1.0f, color, 0.0f, v0};
    const GrHudLabelVertex topRight = {x1, y0, 0.0f, 1.0f, color, 1.0f, v0};
    const GrHudLabelVertex bottomLeft = {x0, y1, 0.0f, 1.0f, color, 0.0f, v1};
    const GrHudLabelVertex bottomRight = {x1, y1, 0.0f, 1.0f, color, 1.0f, v1};
    quads->Add(topLeft);
    quads->Add(topRight);
    quads->Add(bottomLeft);
    quads->Add(bottomLeft);
    quads->Add(topRight);
    quads->Add(bottomRight);
}

// Vertices go in as pairs, as a line list needs; an odd one would shift every segment after it.
void AddSegment(TFArray<GrHudLineVertex>* lines, float x0, float y0, float x1, float y1, uint32_t color) {
    lines->Add({x0, y0, 0.0f, 1.0f, color});
    lines->Add({x1, y1, 0.0f, 1.0f, color});
}

void AddBox(TFArray<GrHudLineVertex>* lines, const GrHudRect& r, uint32_t color) {
    AddSegment(lines, r.left, r.top, r.left, r.bottom, color);
    AddSegment(lines, r.left, r.bottom, r.right, r.bottom, color);
    AddSegment(lines, r.right, r.bottom, r.right, r.top, color);
    AddSegment(lines, r.right, r.top, r.left, r.top, color);
}

// A short stroke from the middle of the left side down to a third of the width, then a long one up
// to the top right corner. The offsets keep it inside the outline.
void AddCheck(TFArray<GrHudLineVertex>* lines, const GrHudRect& box, uint32_t color) {
    const float third = box.left + (box.right - box.left) / 3.0f;
    AddSegment(lines, box.left + 1.0f, (box.top + box.bottom) / 2.0f, third, box.bottom - 2.0f, color);
    AddSegment(lines, third, box.bottom - 2.0f, box.right - 1.0f, box.top + 1.0f, color);
}

// Negative values and NaN fail the comparison and give 0, so neither reaches the unsigned
// conversion.
uint32_t Floor(float value) {
    return value > 0.0f ? MathFloorToUnsigned(value) : 0u;
}

// Row k holds the value k + 1 tenths up the range: for 0..100 row 0 reads 10 and row 9 reads 100.
// The minimum itself gets no label. LayOut calls this while the scale has no height, so the
// texture is made once and kept through later resizes.
void MakeScale(GrHudPage* page, rd9::IDevice* device) {
    const wchar* format = GrHudScaleFormat(page->minimum, page->maximum);
    wchar text[SCALE_ROWS][SCALE_CHARS];
    const wchar* rows[SCALE_ROWS];
    for (uint32_t k = 0; k < SCALE_ROWS; ++k) {
        const float value =
            page->minimum + (static_cast<float>(k + 1) / 10.0f) * (page->maximum - page->minimum);
        StrPrintf(text[k], SCALE_CHARS, format, static_cast<double>(value));
        rows[k] = text[k];
    }
    MakeLabels(&page->scale, device, SCALE_ROWS, rows);
}

// Needs w >= 192 and h >= 80, which GrHudPageLayout ensures; below that the unsigned subtractions
// would wrap. The order matters: legend and scale hang off the plot, the toggles off the legend,
// and the titles off all three.
void LayOut(GrHudPage* page, rd9::IDevice* device, uint32_t w, uint32_t h, bool resized) {
    // Plot.
    const uint32_t g = 60 * h / 100;
    // For h = 720 the plot is 432 high, from 144 to 576. For h = 333 it is 199 high, from 67 to
    // 266.
    const uint32_t top = (h - g) / 2;
    // GrHudRect lists its members as left, bottom, right, top, hence the bottom edge in second
    // place.
    page->plot = {4.0f, static_cast<float>(top + g), static_cast<float>(w - 188), static_cast<float>(top)};
    const GrHudRect& plot = page->plot;
    if (resized) {
        // One point every two pixels: w = 1024 gives 416 points at x = 4 to 834, and w = 192 gives
        // none.
        const uint32_t n = (w - 192) / 2;
        // A new size puts every point back on the bottom edge, so the old samples are lost.
        // ringIndex stays as it was; GrHudPageAddSample brings it back into range.
        for (uint32_t s = 0; s < page->points.Count(); ++s) {
            TFArray<GrHudLineVertex>& points = page->points[s];
            points.SetCount(n);
            for (uint32_t j = 0; j < n; ++j)
                points[j] = {static_cast<float>(4 + 2 * j), plot.bottom, 0.0f, 1.0f, page->colors[s]};
        }
    }
    // Grid.
    page->lines.SetCount(0);
    AddBox(&page->lines, plot, GR_HUD_WHITE);
    for (uint32_t i = 1; i <= 9; ++i) {
        // Nine inner lines; the box already draws the top and bottom edges. They start one pixel
        // in, beside the left border.
        const float y = plot.top + (static_cast<float>(i) / 10.0f) * (plot.bottom - plot.top);
        AddSegment(&page->lines, plot.left + 1.0f, y, plot.right, y, GR_HUD_GRID);
    }
    // Scale.
    if (!page->scale.height)
        MakeScale(page, device);
    // Quads are emptied before each rebuild, otherwise every layout would add a second copy of the
    // labels.
    page->scale.quads.SetCount(0);
    // The loop runs from the top down while the texture rows rise in value, so label i takes row 9
    // - i. Moving up 8 pixels centres the 16-pixel label on its grid line: with the plot at
    // 144..576, label 0 sits at y = 136 and label 9 at 532 - 8 = 524.
    for (uint32_t i = 0; i < SCALE_ROWS; ++i) {
        const uint32_t y = Floor(plot.top + (static_cast<float>(i) / 10.0f) * (plot.bottom - plot.top));
        AddLabel(&page->scale.quads, Floor(plot.right) + 1, y - 8, 9 - i, 16.0f / 256.0f, GR_HUD_WHITE);
    }
    // Legend.
    const uint32_t series = page->colors.Count();
    page->legend.left = static_cast<float>(w - 124);
    page->legend.right = page->legend.left + 120.0f;
    page->legend.top = plot.top;
    page->legend.bottom = plot.top + 16.0f * static_cast<float>(series);
    AddBox(&page->lines, page->legend, GR_HUD_WHITE);
    page->legendLabels.quads.SetCount(0);
    // The texture height is rounded up to a power of two, so the step comes from the height and
    // not from the number of series: three series use 16 / 64.
    const float legendStep = 16.0f / static_cast<float>(page->legendLabels.height);
    for (uint32_t i = 0; i < series; ++i)
        AddLabel(&page->legendLabels.quads, Floor(page->legend.left) + 2, Floor(page->legend.top) + 16 * i, i,
                 legendStep, page->colors[i]);
    // Toggles.
    page->toggleLabels.quads.SetCount(0);
    // The height tells whether the page has toggles. The texture cannot, as it is also null when
    // the device failed to make it.
    if (page->toggleLabels.height) {
        GrHudRect& box = page->toggles;
        box.left = page->legend.left;
        box.right = page->legend.right;
        // The gap of 20 pixels holds the 16-pixel "Toggles" title drawn above the box.
        box.top = page->legend.bottom + 20.0f;
        box.bottom = box.top + 20.0f * static_cast<float>(page->toggleCount);
        AddBox(&page->lines, box, GR_HUD_WHITE);
        const float step = 16.0f / static_cast<float>(page->toggleLabels.height);
        for (uint32_t i = 0; i < page->toggleCount; ++i) {
            // Toggles are 20 pixels apart, each with a 16-pixel check box set 2 pixels in. With
            // the box at 196, toggle 1 starts at y = 218.
            const uint32_t y = Floor(box.top) + 2 + 20 * i;
            const GrHudRect check = {box.left + 2.0f, static_cast<float>(y + 16), box.left + 18.0f,
                                     static_cast<float>(y)};
            AddBox(&page->lines, check, GR_HUD_WHITE);
            // Bit i belongs to toggle i, the same numbering GrHudPageToggle flips.
            const bool on = (page->toggleMask >> i) & 1;
            if (on)
                AddCheck(&page->lines, check, GR_HUD_WHITE);
            AddLabel(&page->toggleLabels.quads, Floor(box.left) + 20, y, i, step, on ? GR_HUD_WHITE : GR_HUD_OFF);
        }
    } else {
        // An all-zero rectangle tells the title step below that there is no toggle box.
        page->toggles = {};
    }
    // Titles: the labels above the plot are at least 16 pixels down (the
    // plot starts at 20 % of a height of 80 or more).
    page->title.quads.SetCount(0);
    // Three title rows need 48 lines, which GrHudTextHeight rounds up to 64. More than four rows
    // would need another divisor.
    const float titleStep = 16.0f / 64.0f;
    AddLabel(&page->title.quads, Floor(plot.left) + 1, Floor(plot.top) - 16, 0, titleStep, GR_HUD_WHITE);
    AddLabel(&page->title.quads, Floor(page->legend.left) + 1, Floor(page->legend.top) - 16, 1, titleStep,
             GR_HUD_WHITE);
    const GrHudRect& t = page->toggles;
    if (t.left || t.right || t.top || t.bottom)
        AddLabel(&page->title.quads, Floor(t.left) + 1, Floor(t.top) - 16, 2, titleStep, GR_HUD_WHITE);
}

// Three vertices make a triangle, so each label counts as two primitives. A null texture is passed
// on as it is and the quads are still drawn.
void DrawLabels(rd9::IDevice* device, const GrHudLabels& labels) {
    device->SetFVF(GR_HUD_FVF_LABEL);
    device->SetTexture(0, labels.texture);
    device->DrawPrimitiveUP(rd9::PRIMITIVE_TRIANGLELIST, labels.quads.Count() / 3, labels.quads.Ptr(),
                            sizeof(GrHudLabelVertex));
}

void DestroyLabels(GrHudLabels* labels) {
    ReleaseTexture(&labels->texture);
    labels->quads.Free();
}

}  // namespace

//============================================================================
// Text textures
//============================================================================

uint32_t GrHudTextHeight(uint32_t rows) {
    // A power of two shares no bit with the number below it and is returned unchanged, as is 0 for
    // no rows. Three rows give 48, which is doubled up from 1 to 64.
    uint32_t height = GR_HUD_TEXT_ROW * rows;
    if (height & (height - 1)) {
        uint32_t power = 1;
        while (power < height)
            power <<= 1;
        height = power;
    }
    return height;
}

// Renders the strings into an 8-bit coverage buffer, one per 16-line row, then widens each byte to
// a texel. The colour of a label comes from its vertices, so one texture serves rows of different
// colours. The caller releases the result.
rd9::ITexture* GrHudMakeTextTexture(rd9::IDevice* device, uint32_t rows, const wchar* const* strings) {
    const uint32_t height = GrHudTextHeight(rows);
    rd9::ITexture* texture = nullptr;
    if (!height || rd9::Failed(device->CreateTexture(rd9::TEXTURE_2D, GR_HUD_TEXT_WIDTH, height, 1, 1, 0,
                                                     rd9::FORMAT_A8R8G8B8, rd9::POOL_MANAGED, &texture)) ||
        !texture)
        return nullptr;
    // Zeroed so that rows without text, including those added by the rounding, stay fully
    // transparent.
    TFArray<uint8_t> coverage;
    coverage.SetCount(GR_HUD_TEXT_WIDTH * height);
    MemZero(coverage.Ptr(), coverage.Bytes());
    {
        wchar file[GR_FONT_PATH_CHARS];
        GrHudGetFontFile(file, GR_FONT_PATH_CHARS);
        CGrTextFace face(file, GR_HUD_TEXT_ROW, true);
        for (uint32_t i = 0; i < rows; ++i)
            face.Draw(coverage.Ptr(), GR_HUD_TEXT_WIDTH, height, GR_HUD_TEXT_WIDTH, 0,
                      static_cast<int32_t>(GR_HUD_TEXT_ROW * i), strings[i]);
    }
    rd9::LockedBox box = {};
    // A failed lock still hands back the texture, without the text written to it.
    if (rd9::Failed(texture->LockLevel(0, 0, &box)) || !box.bits)
        return texture;
    for (uint32_t y = 0; y < height; ++y) {
        // rowPitch is in bytes and may be larger than 128 * 4, so each row is found from it.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(box.bits) + static_cast<size_t>(y) * box.rowPitch);
        for (uint32_t x = 0; x < GR_HUD_TEXT_WIDTH; ++x)
            row[x] = static_cast<uint32_t>(coverage[y * GR_HUD_TEXT_WIDTH + x]) << 24 | 0x00FFFFFFu;
    }
    texture->UnlockLevel(0, 0);
    return texture;
}

const wchar* GrHudScaleFormat(float minimum, float maximum) {
    // For 0..100 the remainder is 0 and the labels are whole numbers; for 0..33.3 it is about 3.3
    // and they get two decimals. The small tolerance absorbs float rounding.
    return std::fmod(maximum - minimum, 10.0f) < 0.01f ? u"%0.0f" : u"%0.2f";
}

//============================================================================
// Pages
//============================================================================

GrHudPage* GrHudPageCreate(rd9::IDevice* device, uint32_t graphId, const wchar* title, uint32_t seriesCount,
                           const wchar* const* seriesNames, const uint32_t* seriesColors, float minimum,
                           float maximum, uint32_t toggleCount, const wchar* const* toggleNames,
                           uint32_t toggleMask) {
    // The strings are rendered during the call and not kept; the colours are copied. The layout
    // size starts at 0, so the first successful GrHudPageLayout counts as a resize and fills the
    // point arrays.
    GrHudPage* page = new GrHudPage;
    page->graphId = graphId;
    page->minimum = minimum;
    page->maximum = maximum;
    page->colors.AddArray(seriesColors, seriesCount);
    page->toggleCount = toggleCount;
    page->toggleMask = toggleMask;
    MakeLabels(&page->legendLabels, device, seriesCount, seriesNames);
    if (toggleCount)
        MakeLabels(&page->toggleLabels, device, toggleCount, toggleNames);
    // LayOut picks these titles by row number, so their order is fixed. The third row exists even
    // on a page without toggles.
    const wchar* titles[TITLE_ROWS] = {title ? title : u"", u"Legend", u"Toggles"};
    MakeLabels(&page->title, device, TITLE_ROWS, titles);
    page->points.SetCount(seriesCount);
    return page;
}

// Accepts null because the HUD's page array has gaps.
void GrHudPageDestroy(GrHudPage* page) {
    if (!page)
        return;
    DestroyLabels(&page->title);
    DestroyLabels(&page->scale);
    DestroyLabels(&page->legendLabels);
    DestroyLabels(&page->toggleLabels);
    delete page;
}

// A buffer that is too small leaves the previous layout untouched. The minimum width of 240 gives
// w = 192, the least LayOut can take.
bool GrHudPageLayout(GrHudPage* page, rd9::IDevice* device, uint32_t width, uint32_t height) {
    if (width < GR_HUD_MIN_WIDTH || height < GR_HUD_MIN_HEIGHT)
        return false;
    const uint32_t w = 8 * width / 10;
    // Compares the scaled width: 1280 and 1281 both give 1024, so going from one to the other
    // keeps the layout and its samples.
    const bool resized = w != page->layoutWidth || height != page->layoutHeight;
    if (resized || page->redraw) {
        page->layoutWidth = w;
        page->layoutHeight = height;
        page->redraw = false;
        LayOut(page, device, w, height, resized);
    }
    return true;
}

// Reads the back buffer's size every frame, so a resize is picked up without being told.
rd9::Result GrHudPageDraw(GrHudPage* page, rd9::IDevice* device) {
    rd9::ISurface* backBuffer = nullptr;
    const rd9::Result got = device->GetBackBuffer(&backBuffer);
    if (rd9::Failed(got) || !backBuffer)
        return rd9::Failed(got) ? got : rd9::RESULT_INVALID_CALL;
    rd9::SurfaceDesc desc = {};
    backBuffer->GetDesc(&desc);
    // Only the description is needed, so the reference goes back before any early return.
    backBuffer->Release();
    // Comes before BeginScene, so a page that is not drawn leaves no scene open.
    if (!GrHudPageLayout(page, device, desc.width, desc.height))
        return rd9::RESULT_OK;
    const rd9::Result began = device->BeginScene();
    if (rd9::Failed(began))
        return began;
    device->SetFVF(GR_HUD_FVF_LINE);
    device->DrawPrimitiveUP(rd9::PRIMITIVE_LINELIST, page->lines.Count() / 2, page->lines.Ptr(),
                            sizeof(GrHudLineVertex));
    device->SetFVF(GR_HUD_FVF_LINE);
    // A strip needs two points, and narrow buffers may have fewer. The strip follows array order,
    // not age, so new samples sweep across the old ones from left to right.
    for (const TFArray<GrHudLineVertex>& points : page->points)
        if (points.Count() >= 2)
            device->DrawPrimitiveUP(rd9::PRIMITIVE_LINESTRIP, points.Count() - 1, points.Ptr(),
                                    sizeof(GrHudLineVertex));
    DrawLabels(device, page->scale);
    DrawLabels(device, page->title);
    DrawLabels(device, page->legendLabels);
    if (page->toggleLabels.quads.Count())
        DrawLabels(device, page->toggleLabels);
    return device->EndScene();
}

// values holds one number per series, in the order of the colours.
void GrHudPageAddSample(GrHudPage* page, const float* values) {
    if (!page->points.Count() || !page->points[0].Count())
        return;
    const uint32_t count = page->points[0].Count();
    // A narrower layout can leave the index past the end: after 300 samples, a change from 416
    // points to 160 starts again at 0.
    if (page->ringIndex >= count)
        page->ringIndex = 0;
    const float range = page->maximum - page->minimum;
    for (uint32_t i = 0; i < page->points.Count(); ++i) {
        // An empty range has no position: its values sit on the bottom edge.
        float t = range != 0.0f ? (values[i] - page->minimum) / range : 0.0f;
        // Written as a negation so that NaN also ends up on the bottom edge.
        if (!(t > 0.0f))
            t = 0.0f;
        else if (t > 1.0f)
            t = 1.0f;
        // y grows downwards, hence 1 - t: with a range of 0..100 and a plot at 144..576, the value
        // 25 lands at 576 - 108 = 468.
        if (page->ringIndex < page->points[i].Count())
            page->points[i][page->ringIndex].y = page->plot.top + (page->plot.bottom - page->plot.top) * (1.0f - t);
    }
    // The series share one index, so it moves on after all of them are written.
    if (++page->ringIndex >= count)
        page->ringIndex = 0;
}

// Wraps the bit at 32 to keep the shift defined; it is not held to toggleCount. The check marks
// are part of the laid-out vertices, hence the redraw, and the graph's own mask is kept in step
// with the page's.
void GrHudPageToggle(GrHudPage* page, uint32_t bit) {
    page->toggleMask ^= 1u << (bit % 32);
    page->redraw = true;
    GrPerfGraphSetToggleMask(page->graphId, page->toggleMask);
}

//============================================================================
// The HUD
//============================================================================

GrHud* GrHudCreate(rd9::IDevice* device) {
    GrHud* hud = new GrHud;
    hud->device = device;
    // Slot 0 stays empty because id 0 is no graph, which lets current == 0 mean that no page is
    // chosen yet.
    hud->pages.Add(nullptr);
    return hud;
}

void GrHudDestroy(GrHud* hud) {
    if (!hud)
        return;
    for (GrHudPage* page : hud->pages)
        GrHudPageDestroy(page);
    delete hud;
}

// With null values the page is still created, but no point is written.
void GrHudAddSample(GrHud* hud, uint32_t graphId, const float* values) {
    // Must come before the loop below, which grows the array up to whatever id it gets.
    if (!graphId || graphId == DDI_INVALID_ID)
        return;
    while (hud->pages.Count() <= graphId)
        hud->pages.Add(nullptr);
    // The reference is taken after the array has grown, since growing may move its entries.
    GrHudPage*& page = hud->pages[graphId];
    if (!page) {
        const GrPerfGraphInfo info = GrPerfGraphGetInfo(graphId);
        // The slot stays null, so the next sample asks for the graph's description again.
        if (!info.seriesCount)
            return;
        page = GrHudPageCreate(hud->device, graphId, info.title, info.seriesCount, info.seriesNames,
                               info.seriesColors, info.range.minimum, info.range.maximum, info.toggleCount,
                               info.toggleNames, info.toggleMask);
        GrIdMarkLive(DDI_ID_PERF_GRAPH, graphId);
    }
    if (values)
        GrHudPageAddSample(page, values);
}

void GrHudReleaseGraph(GrHud* hud, uint32_t graphId) {
    if (graphId >= hud->pages.Count() || !hud->pages[graphId])
        return;
    GrHudPageDestroy(hud->pages[graphId]);
    // Emptied before the cycling below, which would otherwise see a page that is gone. If no other
    // page exists, current stays on this empty slot and GrHudDraw skips it.
    hud->pages[graphId] = nullptr;
    if (hud->current == graphId)
        GrHudCyclePage(hud, false);
}

rd9::Result GrHudDraw(GrHud* hud) {
    if (!hud->visible)
        return rd9::RESULT_OK;
    if (!hud->current)
        GrHudCyclePage(hud, false);
    // Cycling may have found no page at all, so the slot is checked again.
    if (!hud->current || hud->current >= hud->pages.Count() || !hud->pages[hud->current])
        return rd9::RESULT_OK;
    return GrHudPageDraw(hud->pages[hud->current], hud->device);
}

void GrHudOnChar(GrHud* hud, uint32_t key) {
    if (!hud->visible || hud->current >= hud->pages.Count() || !hud->pages[hud->current])
        return;
    // Only the low byte counts. Digits give bits 0 to 9 and lower-case letters go on from 10;
    // capitals and other characters do nothing.
    const uint32_t c = key & 0xFF;
    if (c >= '0' && c <= '9')
        GrHudPageToggle(hud->pages[hud->current], c - '0');
    else if (c >= 'a' && c <= 'z')
        GrHudPageToggle(hud->pages[hud->current], c - 'a' + 10);
}

// Steps through the slots with wrap-around until it meets a page or is back at its start. With
// pages in slots 2 and 4 of 6, going forward from 4 passes 5, 0 and 1 and stops at 2.
void GrHudCyclePage(GrHud* hud, bool backwards) {
    const uint32_t count = hud->pages.Count();
    if (!count)
        return;
    // A current index beyond the array counts as 0.
    const uint32_t start = hud->current < count ? hud->current : 0;
    uint32_t index = start;
    do {
        index = backwards ? (index ? index - 1 : count - 1) : (index + 1) % count;
    } while (!hud->pages[index] && index != start);
    hud->current = index;
}
