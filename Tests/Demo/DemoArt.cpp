#include "Tests/Demo/DemoArt.h"

#include "Engine/Gr/Img/ImgAtex.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Tests/Demo/DemoArtPaint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

namespace Demo {
namespace {

// The palette.
constexpr uint32_t INK = 0xFF0E1118;          // deepest background
// Colours are 32-bit words with alpha in the top byte, then red, green and blue. The alpha here is
// 0xF0, 240 of 255, so a panel lets about six percent of what lies behind it through.
constexpr uint32_t PANEL_FILL = 0xF01A2230;   // panels
constexpr uint32_t PANEL_LIGHT = 0xF02C3A52;  // hovered and selected panels
constexpr uint32_t BORDER = 0xFF8C9BB0;       // light borders
constexpr uint32_t BORDER_DIM = 0xFF3E4A5E;   // the inner line of a border
constexpr uint32_t ACCENT = 0xFFD8B45A;       // gold: focus, press, marks
constexpr uint32_t FACE_TOP = 0xFFDCE3EC;     // button faces: light, for dark labels
constexpr uint32_t FACE_BOTTOM = 0xFFA9B6C8;
// Only a default for the strip's upper colour: a row with its own colour replaces it, while
// TITLE_BOTTOM stays fixed. The hovered strips pass 0xFF4A5E80 this way and still end in the same
// dark tone at the bottom.
constexpr uint32_t TITLE_TOP = 0xFF34445E;
constexpr uint32_t TITLE_BOTTOM = 0xFF1E2838;
constexpr uint32_t WHITE = 0xFFFFFFFF;

// Tile colours of icons, chosen by the id.
constexpr uint32_t TILES[] = {0xFF3F6FB0, 0xFF3F9A6A, 0xFFB0573F, 0xFF8A4FB0, 0xFFB09A3F, 0xFF3F9AB0};

// A colour of 0 in a table row means that the look picks its own default. The test is on the whole
// word and not on the alpha, so 0x20000000, the faint black of the endurance meter's under-layer,
// is kept as given. The price is that a row cannot ask for fully clear black, since that is the
// word 0.
uint32_t Or(uint32_t color, uint32_t fallback) {
    return color ? color : fallback;
}

// A dark panel whose border lies in the outer third, as a nine-part frame
// needs.
void Panel(CArtCanvas& c, uint32_t fill, uint32_t border) {
    // The sizes are turned into signed numbers before any arithmetic, since painters subtract
    // insets and thicknesses from them and an unsigned result would wrap round instead of going
    // below zero.
    const int32_t w = static_cast<int32_t>(c.Width()), h = static_cast<int32_t>(c.Height());
    // The border is a sixteenth of the shorter side and at least one texel, so that small art
    // still gets an edge. A 128 x 128 panel gets 8, a 512 x 64 one gets 64 / 16 = 4, and a 16 x 16
    // one gets 1. Two such lines are drawn, about an eighth of the shorter side together, which
    // stays well inside the outer third.
    const int32_t t = std::max(1, std::min(w, h) / 16);
    c.Fill(0, 0, w, h, fill);
    c.Border(0, 0, w, h, t, border);
    // The dim line starts exactly where the outer border ends, so the two touch without a gap or
    // an overlap. On a 128 x 128 panel the outer line takes texels 0 to 7 and the dim one 8 to 15.
    c.Border(t, t, w - t, h - t, t, BORDER_DIM);
}

// A push button's face: the band {35, 26} to {512, 46} (y up from the
// bottom row, so rows 18 to 38 from the top), light with a darker rim,
// clear around it.
void Face(CArtCanvas& c, uint32_t top, uint32_t bottom, uint32_t rim) {
    // The numbers are fixed texels of a 512 x 64 picture and are not scaled, so a row with this
    // look has to keep that size. GLOW in Paint fills the same band, columns from 35 and rows 18
    // to 37, and has to move with it or the glow will no longer cover the face.
    c.Gradient(35, 18, 512, 38, top, bottom);
    // The right edge is put at 514, two columns beyond the 512 of the art, so the one-texel rim on
    // that side would fall on column 513, outside the picture. What shows is a rim along the top,
    // the bottom and the left, and the face runs open to the right. With 512 here a dark column
    // would stand at the right end of the art.
    c.Border(35, 18, 512 + 2, 38, 1, rim);
}

// Draws the check box and the radio button in the same place of a 32 x 32 picture, so a widget can
// swap between the states without the mark moving. The coordinates are absolute and need that
// size. The border colour tells the hovered, pushed and disabled states apart, while the mark
// inside keeps ACCENT in all of them.
void Check(CArtCanvas& c, uint32_t border, bool checked, bool round) {
    // The box {8, 9} to {23, 24}, y up from the bottom row: rows 8 to 23
    // from the top.
    if (round) {
        // Ring takes the centre, the outer radius and the inner radius, and an inner radius of 0
        // gives a full disc. The dark disc goes first as the button's well, and the border is then
        // laid on its outer two texels, from 5.5 to 7.5.
        c.Ring(16.0f, 15.5f, 7.5f, 0.0f, INK);
        c.Ring(16.0f, 15.5f, 7.5f, 5.5f, border);
        // The dot's radius of 3.5 leaves two texels of the dark well visible before the border
        // begins at 5.5, which keeps the dot readable when the border has the same gold.
        if (checked)
            c.Ring(16.0f, 15.5f, 3.5f, 0.0f, ACCENT);
        return;
    }
    // Rectangles run from the first column and row up to, but not including, the second pair: 8 to
    // 24 covers the sixteen texels 8 to 23. The whole file counts this way, so a width is simply
    // the difference of the two ends.
    c.Fill(8, 8, 24, 24, INK);
    c.Border(8, 8, 24, 24, 2, border);
    if (checked) {
        // The tick is two strokes that share the point (14.5, 20). The first goes down to it from
        // the left and the second rises from it to the upper right. Moving one end of the shared
        // point without the other would open the corner.
        c.Line(11.0f, 16.0f, 14.5f, 20.0f, 2.5f, ACCENT);
        c.Line(14.5f, 20.0f, 21.0f, 10.5f, 2.5f, ACCENT);
    }
}

// The health bar's pieces, laid out on 256 x 32 and scaled to the canvas.
// The bar spans columns 15 to 231 and rows 7 to 25, so that it fills the
// bar's place whichever way up the texture is read; the back is a little
// larger, with a darker rim.
void HealthBar(CArtCanvas& c, ArtLook look) {
    // All three pieces are placed by the same scaled coordinates, which is what keeps them aligned
    // when the interface lays the back, the bar and the ramp on top of one another. A change to
    // the span 15 to 231 has to be made in the bar and in the ramp together.
    const int32_t w = static_cast<int32_t>(c.Width()), h = static_cast<int32_t>(c.Height());
    // Multiplying before dividing keeps the precision in whole numbers. On a 256-wide canvas the
    // positions come out unchanged; on a 128-wide one x(15) is 15 * 128 / 256 = 7, rounded down
    // from 7.5.
    const auto x = [w](int32_t v) { return v * w / 256; };
    const auto y = [h](int32_t v) { return v * h / 32; };
    if (look == ArtLook::HEALTH_BACK) {
        // The back reaches three texels past the bar on each side, 12 against 15 on the left and
        // 234 against 231 on the right, and three rows above and below. The bar therefore sits
        // inside the back and leaves a margin, of which the rim takes two texels at a height of
        // 32.
        c.Fill(x(12), y(4), x(234), y(28), WHITE);
        c.Border(x(12), y(4), x(234), y(28), std::max(1, h / 16), 0xFF808080);
    } else if (look == ArtLook::HEALTH_BAR) {
        c.Gradient(x(15), y(7), x(231), y(25), WHITE, 0xFFC0C0C0);
    } else {
        // The ramp is written over the full height and over columns outside the bar as well. Left
        // of the bar the value is held at 0 and right of it at 255, so a lookup a little outside
        // the span still gives a sensible end value.
        for (int32_t px = 0; px < w; ++px) {
            // The column's centre is measured in the 256-wide layout, whatever the canvas's width
            // is. That is the half added before scaling: column 123 of a 256-wide canvas counts as
            // 123.5.
            const float at = (static_cast<float>(px) + 0.5f) * 256.0f / static_cast<float>(w);
            // 216 is the bar's length, 231 - 15, so the ramp runs from 0 to 1 across the bar alone
            // and not across the picture. For column 123 it is (123.5 - 15) / 216, about 0.50,
            // which the next line stores as 128.
            const float ramp = std::min(1.0f, std::max(0.0f, (at - 15.0f) / 216.0f));
            // The added 0.5 turns the cut of the cast into rounding to the nearest value. The
            // shift binds more tightly than the bitwise or, so the value lands in the red byte and
            // the alpha stays 255.
            c.Fill(px, 0, px + 1, h, 0xFF000000u | static_cast<uint32_t>(ramp * 255.0f + 0.5f) << 16);
        }
    }
}

// A mask of one value per texel from its centre's place in 0-1 across the
// canvas, the value v becoming the texel colour(v).
template <typename F, typename C>
void Field(CArtCanvas& c, F value, C colour) {
    // Runs value once for each texel and paints the result as a one-texel rectangle, so the rule
    // for a picture can be written as a plain function of the position. Both callables are
    // template parameters, which lets the painters pass small lambdas, with or without captures.
    const int32_t w = static_cast<int32_t>(c.Width()), h = static_cast<int32_t>(c.Height());
    for (int32_t py = 0; py < h; ++py)
        for (int32_t px = 0; px < w; ++px) {
            // The half puts the sample at the texel's centre. On a 64-wide canvas x goes from 0.5
            // / 64 to 63.5 / 64, so it does not reach 0 or 1 exactly, and a plain ramp stores 2 at
            // the left end and 253 at the right.
            const float v = value((static_cast<float>(px) + 0.5f) / static_cast<float>(w),
                                  (static_cast<float>(py) + 0.5f) / static_cast<float>(h));
            // The value is clamped to 0-1 before it becomes a byte, so a formula may run past
            // either end and simply stay at the limit. The downed ramp, the corner backdrop and
            // the bracket count on this. Without it a negative number would be cast to an unsigned
            // one, which C++ leaves undefined. A value of 0.5 becomes 127.5 + 0.5 = 128.
            c.Fill(px, py, px + 1, py + 1, colour(static_cast<uint32_t>(std::min(1.0f, std::max(0.0f, v)) * 255.0f + 0.5f)));
        }
}

// Paints the masks that tell how full or how far along something is. Most of them store the
// position as a number in the red byte with full alpha. DISC_RAMP and DOWNED_RAMP also shape the
// alpha, and the last branch stores its value in the alpha alone. Which channel carries the number
// therefore depends on the look, and a new mask has to choose the one that its reader samples.
void FillMask(CArtCanvas& c, ArtLook look) {
    // Puts the value in the red byte under full alpha and leaves green and blue at 0. Field hands
    // it a number from 0 to 255, so the shift by 16 cannot spill into the alpha.
    const auto red = [](uint32_t v) { return 0xFF000000u | v << 16; };
    if (look == ArtLook::RAMP) {
        Field(c, [](float x, float) { return x; }, red);
    } else if (look == ArtLook::DOWNED_RAMP) {
        // The downed bars' picture is 512 x 128 with the bar at 68-427 x
        // 36-97 (y up: rows 31 to 92 from the top): the mask is clear
        // around the bar, so that the fill shows only on it.
        Field(c, [](float x, float) { return (x * 512.0f - 68.0f) / (427.0f - 68.0f); }, red);
        // The ramp has already been written over the whole canvas by now, so what follows only
        // takes away the parts outside the bar. In the other order the ramp would paint over the
        // cleared margins again.
        const int32_t w = static_cast<int32_t>(c.Width()), h = static_cast<int32_t>(c.Height());
        // The near edges round down and the far edges round up, so a texel that the bar covers
        // only in part is kept. The table's 256 x 32 mask gives x0 = 34, x1 = 214 (rounded up from
        // 213.5), y0 = 7 (down from 7.75) and y1 = 23. These fractions are the same rectangle as
        // the trough's entry in PART_ROWS, {68, 36, 427, 97} counted from the bottom, so the two
        // must change together.
        const int32_t x0 = w * 68 / 512, x1 = (w * 427 + 511) / 512, y0 = h * 31 / 128, y1 = (h * 92 + 127) / 128;
        c.Fill(0, 0, w, y0, 0);
        c.Fill(0, y1, w, h, 0);
        c.Fill(0, y0, x0, y1, 0);
        // The right margin is as clear as the other three but keeps red at 255, the value at which
        // the ramp ends. The left margin's 0 likewise matches the value at which the ramp starts.
        // Along the bar's row only the alpha changes at the two ends, while the number in red
        // carries on without a jump.
        c.Fill(x1, y0, w, y1, 0x00FF0000u);
    } else if (look == ArtLook::SWEEP) {
        // One full turn in radians, by which the angle is divided to give a share of a turn.
        constexpr float TURN = 6.28318531f;
        // Measures the angle clockwise from twelve o'clock. Handing atan2 the sideways distance
        // first and the upward one second puts zero at the top. It gives 0.25 at the right and 0.5
        // at the bottom, but the left half comes out negative: the point at nine o'clock is -0.25.
        // Adding 1 wherever x is below 0.5 turns that into 0.75, so the value climbs from 0 to 1
        // in one round, with its single jump at the top.
        Field(c, [](float x, float y) { return std::atan2(x - 0.5f, 0.5f - y) / TURN + (x < 0.5f ? 1.0f : 0.0f); },
              red);
    } else if (look == ArtLook::RAMP_DOWN) {
        // The mirror of RAMP: high at the left end and falling to the right. The three adrenaline
        // masks use it, and as each of them is painted as a part, the fall runs over that bar's
        // own 68 columns and not over the whole panel.
        Field(c, [](float x, float) { return 1.0f - x; }, red);
    } else if (look == ArtLook::ENDURANCE_RAMP) {
        // Reaches 1 at column 227 of a 256-wide picture and stays there, so the last 29 columns
        // hold 255. Column 113 has its centre at 113.5, which is half of 227, and stores about
        // 128. Dividing by the full width instead would leave a full meter short of the top value
        // at column 227.
        Field(c, [](float x, float) { return x * 256.0f / 227.0f; }, red);
    } else if (look == ArtLook::DISC_RAMP) {
        // Works out the coverage and the height for each texel itself instead of using Field,
        // because it has to write two separate values, one into the alpha and one into red.
        const float w = static_cast<float>(c.Width()), h = static_cast<float>(c.Height());
        // The factor 0.82 is the same as in the DISC look, so this mask covers exactly the disc
        // that is painted as the orb's fill. For a 128 x 128 orb the radius is 64 * 0.82 = 52.48.
        // Change both or neither.
        const float r = std::min(w, h) / 2.0f * 0.82f, cx = w / 2.0f, cy = h / 2.0f;
        for (uint32_t py = 0; py < c.Height(); ++py)
            for (uint32_t px = 0; px < c.Width(); ++px) {
                // Distances are taken from texel centres, which keeps the disc symmetrical on a
                // canvas with an even number of texels, whose middle lies between two of them.
                const float x = static_cast<float>(px) + 0.5f, y = static_cast<float>(py) + 0.5f;
                // Gives the disc a soft edge one texel wide. With a radius of 52.48, a centre
                // 51.98 or less from the middle is fully covered, one at 52.48 is half covered and
                // one at 52.98 or more is not covered at all.
                const float cover = std::clamp(r - std::hypot(x - cx, y - cy) + 0.5f, 0.0f, 1.0f);
                // Rises from 0 at the bottom of the disc to 1 at its top, since rows are counted
                // downwards. On the 128 x 128 orb the bottom lies at y = 116.48, the middle at 64
                // with 0.5, and the top at 11.52.
                const float ramp = std::clamp((cy + r - y) / (2.0f * r), 0.0f, 1.0f);
                // Texels outside the disc are left as the canvas began. Inside the soft edge the
                // ramp is stored at its full value and is not scaled down by the coverage, so the
                // number read there is still the right height.
                if (cover > 0.0f)
                    c.Set(static_cast<int32_t>(px), static_cast<int32_t>(py),
                          static_cast<uint32_t>(cover * 255.0f + 0.5f) << 24 |
                              static_cast<uint32_t>(ramp * 255.0f + 0.5f) << 16);
            }
    } else {
        // What is left for this branch is FADE, the one look that Paint sends here without a test
        // of its own. It is white throughout and carries the fall from left to right in its alpha.
        // A new look added to Paint's group of masks but not to the chain above would silently
        // come out as this fade.
        Field(c, [](float x, float) { return 1.0f - x; }, [](uint32_t v) { return v << 24 | 0xFFFFFFu; });
    }
}

// The input icon atlas: 8 x 4 cells of 32 x 32. A key's label is a light
// letter or digit on a small dark tile in the cell's lower half; the badges
// that go over a label are a dot in the cell's top-right corner.
void KeyAtlas(CArtCanvas& c) {
    // Cells are numbered along the rows from the top left, and the canvas has to be 256 x 128 to
    // hold eight of them across and four down. The code does not scale them to another size.
    constexpr int32_t CELL = 32;
    // Ties a badge's colour to the cell it belongs in. No cell number occurs twice in the list,
    // and the six cells that are named have an empty label in DemoArtKeyLabel, so a cell holds a
    // label, a badge or nothing. Keep it so, as a badge is meant to be laid over another cell's
    // label.
    struct Badge {
        uint32_t cell;
        uint32_t color;
    } const badges[] = {{22, ACCENT}, {23, 0xFF5FA0D8}, {8, 0xFFA0A8B4},
                        {19, ACCENT}, {20, 0xFF5FA0D8}, {21, 0xFFA0A8B4}};
    for (uint32_t cell = 0; cell < 32; ++cell) {
        // The remainder gives the column and the quotient the row. Cell 25, for example, starts at
        // x = 1 * 32 and y = 3 * 32 = 96 and holds the label "1".
        const int32_t x = static_cast<int32_t>(cell % 8) * CELL, y = static_cast<int32_t>(cell / 8) * CELL;
        // A cell without a label yields an empty string and not a null pointer, so its first
        // character can be read directly. The test below skips the tile as well as the text for
        // such a cell, which leaves it clear.
        const char* label = DemoArtKeyLabel(cell);
        if (*label) {
            // Low in the cell: the skill image stands the cell near the
            // bottom of its picture, so the label sits under the icon's mark.
            c.Fill(x + 8, y + 13, x + 24, y + 31, ArtAlpha(INK, 0xD0));
            c.Border(x + 8, y + 13, x + 24, y + 31, 1, BORDER_DIM);
            // The text's box is a little larger than the tile: a digit
            // fills the tile at twice the font's size.
            c.Text(label, x + 9, y + 12, x + 23, y + 31, WHITE);
        }
        for (const Badge& badge : badges)
            if (badge.cell == cell) {
                // The dark disc of radius 5 goes under the coloured one of radius 4, which leaves
                // a dark rim one texel wide. Around the centre (24, 8) the dot takes columns 19 to
                // 28 and rows 3 to 12 of the cell, so it ends just above the label's tile, which
                // starts at row 13.
                c.Ring(static_cast<float>(x) + 24.0f, static_cast<float>(y) + 8.0f, 5.0f, 0.0f, INK);
                c.Ring(static_cast<float>(x) + 24.0f, static_cast<float>(y) + 8.0f, 4.0f, 0.0f, badge.color);
            }
    }
}

// The creation's profession icons: 4 x 2 cells of 128 x 128 from the top
// left, each a tile of its profession's colour with the profession's first
// letters; the selected atlas rings each tile in gold.
void ProfessionAtlas(CArtCanvas& c, bool selected) {
    // Eight cells of this size need a canvas of 512 x 256. The rows for these two atlases also
    // give 128 as their cell value, but the drawing takes the size from this constant, so changing
    // the row alone has no effect.
    constexpr int32_t CELL = 128;
    for (uint32_t cell = 0; cell < 8; ++cell) {
        const int32_t x = static_cast<int32_t>(cell % 4) * CELL, y = static_cast<int32_t>(cell / 4) * CELL;
        // Each tile keeps 12 texels clear on all sides, so neighbouring cells stay 24 texels apart
        // and do not bleed into one another when one of them is cut out. There are six colours for
        // eight cells, so the colour index wraps: cells 6 and 7 repeat the colours of cells 0 and
        // 1, and only their letters tell them apart.
        c.Fill(x + 12, y + 12, x + CELL - 12, y + CELL - 12, TILES[cell % (sizeof(TILES) / sizeof(TILES[0]))]);
        // Both versions put the outer edge of the border in the same place and let the selected
        // one grow inwards, 6 texels against 3. Switching between the two atlases therefore
        // changes the ring but does not shift the tile.
        c.Border(x + 12, y + 12, x + CELL - 12, y + CELL - 12, selected ? 6 : 3, selected ? ACCENT : ArtAlpha(WHITE, 0xC0));
        // The text's box is 72 x 56 texels in the middle of the cell. It starts 28 in from the
        // side, while the thicker of the two borders ends at 12 + 6 = 18, so the letters stay
        // clear of the ring.
        c.Text(DemoArtProfessionMark(cell), x + 28, y + 36, x + CELL - 28, y + CELL - 36, WHITE);
    }
}

// A light stroke with a dark rim.
void Stroke(CArtCanvas& c, float x0, float y0, float x1, float y1) {
    // The dark line must come first, because the light one is laid on top of it. The widths of 5
    // and 2 leave 1.5 texels of dark on either side, which keeps the stroke visible on a light
    // background as well as on a dark one.
    c.Line(x0, y0, x1, y1, 5.0f, INK);
    c.Line(x0, y0, x1, y1, 2.0f, WHITE);
}

// A line through the 32 x 32 cursor's centre with an arrowhead at each
// end, from (x0, y0) to (x1, y1).
void DoubleArrow(CArtCanvas& c, float x0, float y0, float x1, float y1) {
    // The two ends must differ. The length is a divisor on the next line, and for equal points it
    // would be 0 and turn all the arrowheads' coordinates into values that are not numbers. The
    // calls below all pass distinct ends.
    const float dx = x1 - x0, dy = y1 - y0, length = std::hypot(dx, dy);
    // The direction from the first end to the second, scaled to 5 texels, so that the arrowheads
    // are the same size however long the shaft is.
    const float ux = dx / length * 5.0f, uy = dy / length * 5.0f;
    // Draws the whole figure in dark first and then the whole figure in light. If each line got
    // its dark and light strokes at once, as Stroke does, the dark rims of the arrowheads would
    // cut across the light shaft where they meet it.
    for (int pass = 0; pass < 2; ++pass) {
        const float width = pass ? 2.0f : 5.0f;
        const uint32_t colour = pass ? WHITE : INK;
        c.Line(x0, y0, x1, y1, width, colour);
        // Visits the two ends with a step that points inwards, towards the other end. The second
        // end therefore takes the direction with its signs turned round.
        for (const auto& [tx, ty, sx, sy] : {std::array{x0, y0, ux, uy}, std::array{x1, y1, -ux, -uy}}) {
            // Each barb goes 5 texels inwards and 5 to one side; swapping the step's two parts and
            // turning one sign gives the sideways direction. For the arrow from (3, 16) to (29,
            // 16) the step at the left end is (5, 0), so the barbs run from (3, 16) to (8, 21) and
            // to (8, 11).
            c.Line(tx, ty, tx + sx - sy, ty + sy + sx, width, colour);
            c.Line(tx, ty, tx + sx + sy, ty + sy - sx, width, colour);
        }
    }
}

// The system cursors other than the arrow, 32 x 32 about their hot spot:
// 'P' a pointing finger with its tip at (8, 0), 'I' a text beam, '+' a
// four-way move cross, '-' and '|' the resize arrows across and up and
// down, '/' and '\\' the diagonal ones.
void CursorShape(CArtCanvas& c, char mark) {
    // Paint calls this only for a mark other than a space, and the coordinates are fixed to a 32 x
    // 32 canvas. Except for the pointing hand, the shapes are symmetrical about (16, 16).
    switch (mark) {
    case 'P':
        // Both dark shapes go down before the two light ones, each of which is one texel smaller.
        // The light finger reaches down to row 15 and so runs over the top edge of the dark hand
        // at row 12, which opens the joint: finger and hand read as one figure with an outline
        // only on the outside.
        c.Fill(5, 0, 12, 16, INK);
        c.Fill(3, 12, 22, 28, INK);
        c.Fill(6, 1, 11, 16, WHITE);
        c.Fill(4, 13, 21, 27, WHITE);
        break;
    case 'I':
        // The stem goes first and the two serifs over its ends. The light part of each serif
        // covers the place where its own dark rim crossed the stem, so the letter looks joined.
        Stroke(c, 16.0f, 6.0f, 16.0f, 26.0f);
        Stroke(c, 11.0f, 6.0f, 21.0f, 6.0f);
        Stroke(c, 11.0f, 26.0f, 21.0f, 26.0f);
        break;
    case '+':
        // The cross is two complete arrows, one after the other, so the dark rim of the upright
        // one crosses the light shaft of the level one near the centre.
        DoubleArrow(c, 4.0f, 16.0f, 28.0f, 16.0f);
        DoubleArrow(c, 16.0f, 4.0f, 16.0f, 28.0f);
        break;
    case '-':
        DoubleArrow(c, 3.0f, 16.0f, 29.0f, 16.0f);
        break;
    case '|':
        DoubleArrow(c, 16.0f, 3.0f, 16.0f, 29.0f);
        break;
    case '/':
        // Rows count downwards, so going from (6, 26) to (26, 6) means from the lower left to the
        // upper right.
        DoubleArrow(c, 6.0f, 26.0f, 26.0f, 6.0f);
        break;
    // The falling diagonal, for the backslash, is also what any mark without a case of its own
    // gets. A mistyped mark in the table therefore shows up as this cursor and not as an empty
    // picture.
    default:
        DoubleArrow(c, 6.0f, 6.0f, 26.0f, 26.0f);
        break;
    }
}

// Draws one row's look into a canvas that may be smaller than the row's picture, so sizes are read
// from the canvas. What the row's cell and mark mean depends on the look. The cell is an inset
// from the edges for OUTLINE, ICON, RING and BORDER but the side of a cell for ICON_LIST. The mark
// is a letter to write for ICON and COIN, a shape for CURSOR and a flag for PROFESSION_ATLAS.
// Looks that take neither ignore them.
void Paint(CArtCanvas& c, const ArtRow& row) {
    const int32_t w = static_cast<int32_t>(c.Width()), h = static_cast<int32_t>(c.Height());
    switch (row.look) {
    // The lit variant below differs only in its default fill and in having a white outer border. A
    // row's own colour replaces the fill and not the border, so both looks keep their edge when
    // they are tinted.
    case ArtLook::PANEL:
        Panel(c, Or(row.color, PANEL_FILL), BORDER);
        break;
    case ArtLook::PANEL_LIGHT:
        Panel(c, Or(row.color, PANEL_LIGHT), WHITE);
        break;
    // The two wells are flat colours without a border and ignore the row's colour, so tinting an
    // edit box means changing the numbers here and not in the table.
    case ArtLook::FIELD:
        c.Fill(0, 0, w, h, 0xFF46546E);
        break;
    case ArtLook::FIELD_FOCUS:
        c.Fill(0, 0, w, h, 0xFF5A6E92);
        break;
    case ArtLook::OUTLINE: {
        // The inset shrinks the frame on all sides, and the thickness is then taken from what is
        // left and not from the whole picture. An equipment slot of 128 with an inset of 33 leaves
        // 62 texels and a border of 62 / 8 = 7. Twice the inset has to stay below the shorter
        // side, or the rectangles turn inside out.
        const int32_t i = row.cell, iw = w - 2 * i, ih = h - 2 * i;
        const int32_t t = std::max(1, std::min(iw, ih) / 8);
        c.Border(i, i, w - i, h - i, t, Or(row.color, BORDER));
        // A thin wash of the border's colour, at alpha 0x30, fills the inside, starting where the
        // border ends. For the equipment slot that is the square from 40 to 88. This is what sets
        // the look apart from BORDER, whose inside stays as it was.
        c.Fill(i + t, i + t, w - i - t, h - i - t, ArtAlpha(Or(row.color, BORDER), 0x30));
        break;
    }
    case ArtLook::FACE:
        Face(c, FACE_TOP, FACE_BOTTOM, 0xFF5A6A82);
        break;
    // Here the palette's gold is the lower end of the gradient, under a lighter tone at the top.
    // The three faces share one shape, so the normal, emphasised and disabled states can replace
    // one another in place.
    case ArtLook::FACE_STRONG:
        Face(c, 0xFFF4E2B0, ACCENT, 0xFF806020);
        break;
    case ArtLook::FACE_OFF:
        Face(c, 0xFF6A7280, 0xFF545C68, 0xFF3E4450);
        break;
    case ArtLook::FACE_END:
        // Opaque up to the button's right end at column 108, the end
        // rounded off over two columns.
        c.Fill(0, 0, 107, h, WHITE);
        // The last column of the strip is half transparent, which softens the end of the button.
        // Everything from column 108 on stays untouched, so the strip cuts the face off there.
        c.Fill(107, 0, 108, h, ArtAlpha(WHITE, 0x80));
        break;
    case ArtLook::GLOW:
        // Covers the same rows as the button face and the same left edge, but runs to the right
        // end of the canvas, whatever its width. The default and the colours in the table are
        // partly transparent, so what is beneath shows through.
        c.Fill(35, 18, w, 38, Or(row.color, 0x60FFFFFF));
        break;
    case ArtLook::EDGE: {
        // The line sits on the middle of the height. For a 16-row band the middle is 8, so rows 7
        // and 8 are solid while rows 6 and 9 get alpha 0x60, which gives a soft line four texels
        // thick.
        const int32_t mid = h / 2;
        c.Fill(0, mid - 1, w, mid + 1, WHITE);
        c.Fill(0, mid - 2, w, mid - 1, ArtAlpha(WHITE, 0x60));
        c.Fill(0, mid + 1, w, mid + 2, ArtAlpha(WHITE, 0x60));
        break;
    }
    // One call serves both states: the case label has already narrowed the look to two values, so
    // the comparison tells whether the mark is drawn. The radio button below works in the same
    // way.
    case ArtLook::CHECK_OFF:
    case ArtLook::CHECK_ON:
        Check(c, Or(row.color, BORDER), row.look == ArtLook::CHECK_ON, false);
        break;
    case ArtLook::RADIO_OFF:
    case ArtLook::RADIO_ON:
        Check(c, Or(row.color, BORDER), row.look == ArtLook::RADIO_ON, true);
        break;
    case ArtLook::TITLE:
        // Rows 16 to 48 hold the strip: a band with a light line below it.
        c.Gradient(0, 16, w, 46, Or(row.color, TITLE_TOP), TITLE_BOTTOM);
        // The light line takes rows 46 and 47, directly after the gradient's last row. The
        // half-transparent highlight on row 16 is laid over the gradient's first row, so it has to
        // be drawn after it. Rows 0 to 15 and 48 onwards stay untouched.
        c.Fill(0, 46, w, 48, BORDER);
        c.Fill(0, 16, w, 17, ArtAlpha(BORDER, 0x80));
        break;
    // Repeats the rows, the colours and both lines of TITLE, so that the cap continues the strip
    // without a step. A change to the band in one of the two has to be made in the other as well.
    case ArtLook::TITLE_CAP:
        c.Gradient(0, 16, 110, 46, Or(row.color, TITLE_TOP), TITLE_BOTTOM);
        c.Fill(0, 46, 110, 48, BORDER);
        c.Fill(0, 16, 110, 17, ArtAlpha(BORDER, 0x80));
        // Closes the right end with a border two columns wide, the last two of the 110 that the
        // cap covers. The left end gets none, because the strip joins on there. It is drawn last
        // so that it runs through the gradient and both lines.
        c.Fill(108, 16, 110, 48, BORDER);
        break;
    case ArtLook::CLOSE:
        // The box keeps four texels clear all round. A row's colour goes to the border and to the
        // cross but not to this dark red, so the hovered version lights up in its lines only.
        c.Fill(4, 4, w - 4, h - 4, 0xFF402028);
        c.Border(4, 4, w - 4, h - 4, 2, Or(row.color, BORDER));
        // The cross is inset by 10 from the edges: on a 32 x 32 canvas its strokes go from (10,
        // 10) to (22, 22) and from (22, 10) to (10, 22).
        c.Line(10.0f, 10.0f, static_cast<float>(w) - 10.0f, static_cast<float>(h) - 10.0f, 3.0f,
               Or(row.color, WHITE));
        c.Line(static_cast<float>(w) - 10.0f, 10.0f, 10.0f, static_cast<float>(h) - 10.0f, 3.0f,
               Or(row.color, WHITE));
        break;
    case ArtLook::GRIP:
        // Three diagonal strokes in the bottom-right corner cell.
        for (int32_t i = 0; i < 3; ++i) {
            // Moves each stroke 8 texels nearer to the corner. On a 128 x 128 canvas they run from
            // (124, 102) to (102, 124), from (124, 110) to (110, 124) and from (124, 118) to (118,
            // 124): parallel, at 45 degrees, and shorter towards the corner.
            const float o = 8.0f * static_cast<float>(i);
            c.Line(static_cast<float>(w) - 4.0f, static_cast<float>(h) - 26.0f + o,
                   static_cast<float>(w) - 26.0f + o, static_cast<float>(h) - 4.0f, 2.0f, Or(row.color, BORDER));
        }
        break;
    case ArtLook::MASK:
        // Black and opaque: an alpha mask that keeps all, a wipe mask that
        // shows first.
        c.Fill(0, 0, w, h, 0xFF000000);
        break;
    case ArtLook::EDGE_MASK:
        // The dialog's edge lies on the middle row: kept above, cut below.
        c.Fill(0, 0, w, h / 2, WHITE);
        break;
    // One colour over the whole canvas, used for bar fills and tints. The alpha of the row's
    // colour is written as it is, so a value such as 0x40FFFFFF gives a see-through overlay.
    case ArtLook::SOLID:
        c.Fill(0, 0, w, h, Or(row.color, 0xFFB04040));
        break;
    case ArtLook::NAV_BAR: {
        // The bar takes the lower 44 of 64 rows, scaled to the height, and the thickness comes
        // from the bar's height and not the picture's. At a height of 64 the bar starts at row 20
        // and its lines are 44 / 16 = 2 thick. The rows above it are left alone.
        const int32_t top = h - h * 44 / 64, t = std::max(1, (h - top) / 16);
        c.Fill(0, top, w, h, PANEL_FILL);
        c.Border(0, top, w, h, t, BORDER);
        c.Border(t, top + t, w - t, h - t, t, BORDER_DIM);
        break;
    }
    case ArtLook::BAR:
        c.Fill(0, 0, w, h, 0xE0101620);
        // The rim is an eighth of the height and at least one texel: 2 for a 16-row bar, 4 for one
        // of 32 rows. Since it goes by the height alone, a long bar does not get a thicker rim.
        c.Border(0, 0, w, h, std::max(1, h / 8), BORDER_DIM);
        break;
    case ArtLook::ICON: {
        // The inset leaves a margin clear round the tile. Skill icons use 8 of 64, an eighth on
        // each side, and the equipment slots use 33 of 128, the same as their OUTLINE frames, so
        // that the empty and the filled pictures cover the same square.
        const int32_t i = row.cell;
        // Without a colour of its own an icon gets one of six by its file id, so it looks the same
        // in every run and neighbouring ids differ. For id 37561 the remainder by 6 is 1, which is
        // the second colour. The size is computed from the array, so adding a colour needs no
        // other change but does recolour most of these icons.
        const uint32_t tile = Or(row.color, TILES[row.fileId % (sizeof(TILES) / sizeof(TILES[0]))]);
        c.Fill(i, i, w - i, h - i, tile);
        // The thickness follows the tile's width after the inset and not the shorter side. A full
        // 64-wide icon gets 4 and a skill icon with an inset of 8 gets 48 / 16 = 3.
        c.Border(i, i, w - i, h - i, std::max(1, (w - 2 * i) / 16), ArtAlpha(WHITE, 0xC0));
        // Text takes a terminated string, so the single character is paired with a zero. The array
        // lives on the stack and only has to last for the call.
        const char text[2] = {row.mark, 0};
        c.Text(text, i, i, w - i, h - i, WHITE);
        break;
    }
    case ArtLook::COIN: {
        // The radius comes from the shorter side, so the coin stays round on a canvas that is not
        // square. One texel is held back from it below, which keeps the edge from touching the
        // border of the picture.
        const float r = static_cast<float>(std::min(w, h)) / 2.0f;
        const float cx = static_cast<float>(w) / 2.0f, cy = static_cast<float>(h) / 2.0f;
        c.Ring(cx, cy, r - 1.0f, 0.0f, Or(row.color, ACCENT));
        // The rim is a seventh of the radius and at least one texel. On a 64 x 64 coin it runs
        // from 31 inwards by about 4.6. It is laid in translucent dark over the coin's colour, so
        // one drawing serves copper, silver and gold.
        c.Ring(cx, cy, r - 1.0f, r - 1.0f - std::max(1.0f, r / 7.0f), ArtAlpha(INK, 0x90));
        const char text[2] = {row.mark, 0};
        // A fifth of the width is kept free on all four sides for the letter: 12 texels on a 64 x
        // 64 coin, which leaves a box from 12 to 52, inside the rim.
        const int32_t inset = w / 5;
        c.Text(text, inset, inset, w - inset, h - inset, ArtAlpha(INK, 0xD0));
        break;
    }
    case ArtLook::MESSAGE_ICONS: {
        static constexpr struct {
            const char* mark;
            uint32_t tile;
        } ICONS[] = {{"I", 0xFF3F6FB0}, {"?", 0xFF3F9A6A}, {"!", 0xFFB0573F}, {"!", 0xFFB09A3F}};
        // The cells are squares as high as the canvas, laid out from the left. The second test
        // stops before a cell that would not fit in full, so a 256 x 64 canvas gets all four and a
        // 128 x 64 one would get two. The row's own cell value is not read here.
        for (int32_t i = 0; i < 4 && (i + 1) * h <= w; ++i) {
            const int32_t x = i * h;
            // Dividing by 2.0f makes the centre and the radius fractions, so an odd height is not
            // cut to a whole texel. At a height of 64 the disc has a radius of 30, and the light
            // ring on the next line takes its outer three texels.
            c.Ring(static_cast<float>(x) + h / 2.0f, h / 2.0f, h / 2.0f - 2.0f, 0.0f, ICONS[i].tile);
            c.Ring(static_cast<float>(x) + h / 2.0f, h / 2.0f, h / 2.0f - 2.0f, h / 2.0f - 5.0f, ArtAlpha(WHITE, 0xC0));
            c.Text(ICONS[i].mark, x, 0, x + h, h, WHITE);
        }
        break;
    }
    case ArtLook::ICON_LIST: {
        // Holds the cell's side at 4 or more. A row with a cell value of 0 would otherwise add
        // nothing in either loop and never end, and below 3 the tile's one-texel margins would
        // leave nothing to fill.
        const int32_t cell = std::max<int32_t>(row.cell, 4);
        int32_t n = 0;
        // Only whole cells are drawn, and what is left over at the right and at the bottom stays
        // untouched. A 128 x 32 picture with cells of 21 holds six in one row, which end at column
        // 126; a 512 x 256 one with cells of 128 holds four across and two down.
        for (int32_t y = 0; y + cell <= h; y += cell) {
            // The counter moves with the column and is not reset for a new row, so the cells are
            // numbered through from the top left. It picks the colour, repeating after six, and
            // gives the label.
            for (int32_t x = 0; x + cell <= w; x += cell, ++n) {
                c.Fill(x + 1, y + 1, x + cell - 1, y + cell - 1, TILES[n % (sizeof(TILES) / sizeof(TILES[0]))]);
                c.Border(x + 1, y + 1, x + cell - 1, y + cell - 1, 1, ArtAlpha(WHITE, 0xC0));
                // The label counts from 1 while the cell index counts from 0: the cell marked 1 is
                // index 0. The string is held in a variable so that its buffer stays valid during
                // the call that takes the bare pointer.
                const std::string label = std::to_string(n + 1);
                c.Text(label.c_str(), x, y, x + cell, y + cell, WHITE);
            }
        }
        break;
    }
    case ArtLook::ARROW: {
        // A chevron pointing right, made of two strokes that share the tip at 70 percent of the
        // width and half the height. The fractions scale it: on a 32 x 32 canvas it goes from
        // (9.6, 6.4) to (22.4, 16) and back to (9.6, 25.6) with a stroke about 3.8 wide.
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        c.Line(fw * 0.3f, fh * 0.2f, fw * 0.7f, fh * 0.5f, fw * 0.12f, Or(row.color, BORDER));
        c.Line(fw * 0.7f, fh * 0.5f, fw * 0.3f, fh * 0.8f, fw * 0.12f, Or(row.color, BORDER));
        break;
    }
    case ArtLook::CURSOR: {
        // A space stands for the plain arrow, which most of the cursor rows use. Any other mark
        // goes to CursorShape, which takes no colour, so a row's colour counts for the arrow only.
        if (row.mark != ' ') {
            CursorShape(c, row.mark);
            break;
        }
        // An arrow with its tip at the top-left pixel, dark outline.
        const uint32_t fill = Or(row.color, WHITE);
        // Three quarters of the height are used: 24 rows on a 32 x 32 canvas. Each row starts at
        // column 0 and reaches two thirds of its own number, so the last one, row 23, ends at
        // column 15. Dividing in whole numbers gives the slanted edge its steps.
        for (int32_t y = 0; y < h * 3 / 4; ++y) {
            const int32_t span = y * 2 / 3;
            for (int32_t x = 0; x <= span && x < w; ++x) {
                // The outline is the left column, the last texel of a row and the whole bottom
                // row. Row 0 has a single texel that is both the first and the last, so the tip is
                // dark; row 3 gets dark, fill, dark.
                const bool edge = x == 0 || x == span || y == h * 3 / 4 - 1;
                c.Set(x, y, edge ? INK : fill);
            }
        }
        break;
    }
    case ArtLook::RING: {
        // The cell value is taken off the radius, which makes the ring smaller around the same
        // centre. A 128 x 128 picture with a cell of 32 gives 64 - 32 = 32, the same ring as a 64
        // x 64 picture without an inset.
        const float r = static_cast<float>(std::min(w, h)) / 2.0f - static_cast<float>(row.cell);
        // The ring runs from 70 percent of the radius out to one texel short of it. On a 128 x 128
        // orb frame that is 44.8 to 63, so the edge of a DISC fill, at 52.48, lies hidden beneath
        // the frame.
        c.Ring(static_cast<float>(w) / 2.0f, static_cast<float>(h) / 2.0f, r - 1.0f, r * 0.7f, Or(row.color, BORDER));
        break;
    }
    case ArtLook::SILHOUETTE: {
        // Head, trunk, arms and legs, from the top row down to the bottom.
        const uint32_t ink = Or(row.color, WHITE);
        // The figure is laid out on 256 x 256 and scaled by the width in both directions, so it
        // needs a square canvas. On one that is wider than it is high the legs would run past the
        // bottom.
        const float u = static_cast<float>(w) / 256.0f;
        const auto at = [u](float v) { return static_cast<int32_t>(v * u); };
        c.Ring(128.0f * u, 34.0f * u, 20.0f * u, 0.0f, ink);
        // The trunk is followed by both arms and both legs, mirrored about column 128. Gaps of
        // three texels between arms and trunk and of six between the legs keep the limbs apart in
        // a single flat colour. The legs end at 256, the bottom edge.
        c.Fill(at(104), at(58), at(152), at(150), ink);
        c.Fill(at(90), at(60), at(101), at(140), ink);
        c.Fill(at(155), at(60), at(166), at(140), ink);
        c.Fill(at(106), at(150), at(125), at(256), ink);
        c.Fill(at(131), at(150), at(150), at(256), ink);
        break;
    }
    case ArtLook::DISC: {
        const float r = static_cast<float>(std::min(w, h)) / 2.0f;
        // The radius is 82 percent of half the shorter side, the same factor as DISC_RAMP in
        // FillMask uses. A fill with this look and its mask therefore cover the same texels.
        c.Ring(static_cast<float>(w) / 2.0f, static_cast<float>(h) / 2.0f, r * 0.82f, 0.0f, Or(row.color, WHITE));
        break;
    }
    // A translucent dark sheet with a lighter line along its top. The line is a thirty-second of
    // the height and at least one texel: 2 rows on a 64-high picture and 4 on one of 128.
    case ArtLook::SHADE:
        c.Fill(0, 0, w, h, ArtAlpha(INK, 0x90));
        c.Fill(0, 0, w, std::max(1, h / 32), ArtAlpha(BORDER, 0xC0));
        break;
    case ArtLook::FILL:
        // The row's colour sets only the upper end of the gradient. The lower end is fixed, so the
        // passive, active and hovered chat backgrounds differ at the top and come together at the
        // bottom.
        c.Gradient(0, 0, w, h, Or(row.color, 0xF0202A3A), 0xF0161C28);
        break;
    case ArtLook::BACKDROP_ACROSS:
    case ArtLook::BACKDROP_DOWN: {
        // Both directions share one formula, with the look choosing the axis. The lambda takes the
        // flag by value, and the darkness falls from the left to the right or from the top to the
        // bottom.
        const bool across = row.look == ArtLook::BACKDROP_ACROSS;
        // Full strength is reached at the starting edge, where the value 255 becomes alpha 255 *
        // 0xA0 / 255 = 160. Halfway, 128 becomes 80. Multiplying first matters: dividing 128 by
        // 255 in whole numbers would give 0.
        Field(c, [across](float x, float y) { return 1.0f - (across ? x : y); },
              [](uint32_t v) { return ArtAlpha(INK, v * 0xA0 / 255); });
        break;
    }
    case ArtLook::TRIM:
        // The top half stays clear, and the darkness then grows down to the last eighth of the
        // height, which gets one even tone. At a height of 64 the gradient covers rows 32 to 55
        // and the solid band rows 56 to 63.
        c.Gradient(0, h / 2, w, h - h / 8, ArtAlpha(INK, 0x00), ArtAlpha(INK, 0xB0));
        c.Fill(0, h - h / 8, w, h, ArtAlpha(INK, 0xD0));
        break;
    case ArtLook::EDGE_GLOW:
        // Squaring the height keeps the glow close to the bottom edge: halfway down it has a
        // quarter of its strength, an alpha of about 40 out of 160. It is white, which leaves its
        // colour to whoever tints it.
        Field(c, [](float, float y) { return y * y; }, [](uint32_t v) { return ArtAlpha(WHITE, v * 0xA0 / 255); });
        break;
    case ArtLook::EDGE_WIPE:
        // Writes the same value into red, green and blue under full alpha, so a reader gets the
        // same number from any of the three colours. It is lightest at the top and falls to dark
        // at the bottom, the edge where EDGE_GLOW is strongest.
        Field(c, [](float, float y) { return 1.0f - y; }, [](uint32_t v) { return 0xFF000000u | v << 16 | v << 8 | v; });
        break;
    case ArtLook::DIALOG_BASE:
        // Leaves a margin at the left and at the top, given in 1024ths of the size: 15 columns and
        // 12 rows on a 512 x 512 picture. The right and bottom sides are filled to the edge.
        c.Gradient(w * 30 / 1024, h * 24 / 1024, w, h, Or(row.color, 0xF0202A3A), 0xF0161C28);
        break;
    case ArtLook::HEALTH_BACK:
    case ArtLook::HEALTH_BAR:
    case ArtLook::HEALTH_RAMP:
        HealthBar(c, row.look);
        break;
    // All of these are masks and go to one painter, which looks at the row's look again to choose
    // the formula. The row's colour is not passed on, as the texels here are numbers and not
    // colours to be seen.
    case ArtLook::RAMP:
    case ArtLook::DOWNED_RAMP:
    case ArtLook::SWEEP:
    case ArtLook::FADE:
    case ArtLook::RAMP_DOWN:
    case ArtLook::ENDURANCE_RAMP:
    case ArtLook::DISC_RAMP:
        FillMask(c, row.look);
        break;
    case ArtLook::CORNER_BACKDROP: {
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        // The distance to the bottom-right corner is measured in texels and divided by the height.
        // Using the 0-1 coordinates directly would stretch the circle into an ellipse on a 512 x
        // 256 canvas. The darkness is full at the corner and gone 256 texels away, so the left
        // half of that picture stays clear.
        Field(c, [fw, fh](float x, float y) { return 1.0f - std::hypot((1.0f - x) * fw, (1.0f - y) * fh) / fh; },
              [](uint32_t v) { return ArtAlpha(INK, v * 0xA0 / 255); });
        break;
    }
    case ArtLook::GLOW_SPOT:
        // Strongest in the centre and down to nothing at a distance of half the picture, where the
        // circle touches the middle of each side. The corners lie further out and come out
        // negative, which Field holds at 0. The peak alpha is only 0x28, or 40 of 255.
        Field(c, [](float x, float y) { return 1.0f - 2.0f * std::hypot(x - 0.5f, y - 0.5f); },
              [](uint32_t v) { return ArtAlpha(WHITE, v * 0x28 / 255); });
        break;
    case ArtLook::BORDER: {
        const int32_t i = row.cell;
        // Draws a frame alone and leaves its inside untouched, so that it can lie over a skill
        // icon. The thickness is a twenty-fourth of the inset width: with 7 taken off each side of
        // 64 that is 50 / 24 = 2.
        c.Border(i, i, w - i, h - i, std::max(1, (w - 2 * i) / 24), Or(row.color, BORDER));
        break;
    }
    case ArtLook::HEADING_STRIP: {
        // The strip ends at column 414 of 512 and the rest of the picture stays clear. It has the
        // tones of SHADE, a translucent dark with a lighter line on top.
        const int32_t used = w * 414 / 512;
        c.Fill(0, 0, used, h, ArtAlpha(INK, 0x90));
        c.Fill(0, 0, used, std::max(1, h / 32), ArtAlpha(BORDER, 0xC0));
        break;
    }
    case ArtLook::TEAM_BANNER: {
        // Only the top-left part, 210 x 80 of 256 x 128, is painted, and both edges scale with the
        // canvas. The dark line beneath takes the last rows of that part, 78 and 79 at full size,
        // and not rows below it.
        const int32_t x1 = w * 210 / 256, y1 = h * 80 / 128;
        c.Fill(0, 0, x1, y1, Or(row.color, 0xC0505868));
        c.Fill(0, y1 - std::max(1, h / 64), x1, y1, ArtAlpha(INK, 0xC0));
        break;
    }
    case ArtLook::SCROLL_DOWN:
    case ArtLook::SCROLL_UP: {
        // The chevron in the cut-out 12 x 11 texels, scaled to the canvas.
        const float sx = static_cast<float>(w) / 32.0f, sy = static_cast<float>(h) / 32.0f;
        const bool down = row.look == ArtLook::SCROLL_DOWN;
        // The two arrows are mirror images about the middle row: the tips at 29 and 3 add up to
        // 32, and so do the bases at 23 and 9. Keep those sums when moving one of them, or the two
        // arrows will sit unevenly.
        const float tip = down ? 29.0f : 3.0f, base = down ? 23.0f : 9.0f;
        c.Line(11.5f * sx, base * sy, 16.0f * sx, tip * sy, 2.0f * sx, Or(row.color, BORDER));
        c.Line(16.0f * sx, tip * sy, 20.5f * sx, base * sy, 2.0f * sx, Or(row.color, BORDER));
        break;
    }
    case ArtLook::SCROLL_TRACK:
        // The track takes the middle quarter of the height, rows 6 to 9 of a 16-row picture, with
        // a lighter line on its first row. The rest stays clear, so the track is thinner than the
        // thumb that runs over it.
        c.Fill(0, h * 6 / 16, w, h * 10 / 16, ArtAlpha(INK, 0xC0));
        c.Fill(0, h * 6 / 16, w, h * 6 / 16 + 1, ArtAlpha(BORDER_DIM, 0xE0));
        break;
    // The three thumb pieces share one column of body and side lines, so they fit together end to
    // end. They differ in what is added afterwards, and the plain piece gets nothing.
    case ArtLook::SCROLL_THUMB:
    case ArtLook::SCROLL_THUMB_CAP:
    case ArtLook::SCROLL_THUMB_GRIP: {
        const auto x = [w](int32_t v) { return v * w / 32; };
        const auto y = [h](int32_t v) { return v * h / 32; };
        // The body covers columns 11 to 20 of 32, and its dim side lines take the first and the
        // last of these. It reaches from the top of the canvas to the bottom, so the plain piece
        // can be stretched without showing an end.
        c.Fill(x(11), 0, x(21), h, FACE_BOTTOM);
        c.Fill(x(11), 0, x(12), h, BORDER_DIM);
        c.Fill(x(20), 0, x(21), h, BORDER_DIM);
        if (row.look == ArtLook::SCROLL_THUMB_CAP) {
            c.Fill(x(11), 0, x(21), y(1), BORDER_DIM);
            c.Fill(x(11), y(31), x(21), h, BORDER_DIM);
            for (int32_t edge : {y(1), y(31) - 1})
                for (int32_t col : {x(11), x(20)})
                    c.Set(col, edge, 0);
        } else if (row.look == ArtLook::SCROLL_THUMB_GRIP) {
            // Three short grooves across the middle of the thumb. They start two columns in from
            // either side of the body, so they do not touch the side lines.
            for (int32_t line : {10, 15, 20})
                c.Fill(x(13), y(line), x(19), y(line) + std::max(1, h / 32), BORDER_DIM);
        }
        break;
    }
    case ArtLook::BRACKET: {
        const float fw = static_cast<float>(w), fh = static_cast<float>(h);
        Field(
            c,
            [fw, fh](float x, float y) {
                // The sizes turn the 0-1 position back into texels, so the two arms are three
                // texels thick on a canvas of any size. The lambda holds them as copies.
                const bool top = y * fh < 3.0f, left = x * fw < 3.0f;
                // The arm along the top is tested first and so owns the corner, where both would
                // be near full strength anyway. Each fades with its length and is gone at 80
                // percent of it, as 1 - 0.8 * 1.25 = 0. Past that the value turns negative and
                // Field holds it at 0.
                return top ? 1.0f - x * 1.25f : left ? 1.0f - y * 1.25f : 0.0f;
            },
            [](uint32_t v) { return ArtAlpha(BORDER, v * 0xE0 / 255); });
        break;
    }
    case ArtLook::BADGE: {
        const float r = static_cast<float>(std::min(w, h)) / 2.0f;
        const float cx = static_cast<float>(w) / 2.0f, cy = static_cast<float>(h) / 2.0f;
        c.Ring(cx, cy, r - 1.0f, 0.0f, Or(row.color, 0xFFB83A3A));
        // A light rim an eighth of the radius wide, laid on the outer part of the disc. On a 64 x
        // 64 badge the disc has a radius of 31 and the rim takes it from 27 outwards.
        c.Ring(cx, cy, r - 1.0f, r - 1.0f - std::max(1.0f, r / 8.0f), ArtAlpha(WHITE, 0xE0));
        break;
    }
    case ArtLook::KEY_ATLAS:
        KeyAtlas(c);
        break;
    case ArtLook::PROFESSION_ATLAS:
        // The mark serves as a switch here and is not drawn: an S asks for the version with gold
        // rings.
        ProfessionAtlas(c, row.mark == 'S');
        break;
    case ArtLook::NUMBER_ATLAS:
        for (uint32_t cell = 0; cell < 14; ++cell) {
            // Gives the character for a cell: the digits in cells 0 to 9, the minus sign in 10 and
            // the plus sign in 13. Cells 11 and 12 get 0 and are skipped below, so they stay clear
            // but keep their places. Cell 13 sits in the second column of the fourth row.
            const char mark = cell < 10 ? static_cast<char>('0' + cell) : cell == 10 ? '-' : cell == 13 ? '+' : 0;
            if (!mark)
                continue;
            // A 5 x 7 glyph at six times its size, centred in the cell.
            const int32_t x = static_cast<int32_t>(cell % 4) * 64 + 17, y = static_cast<int32_t>(cell / 4) * 64 + 11;
            // Four dark copies, moved by two texels to the left, right, up and down, form an
            // outline. The light glyph has to come after all of them, or the last copies would
            // cover part of it.
            for (const int32_t d : {-2, 2}) {
                c.Glyph(mark, x + d, y, 6, ArtAlpha(INK, 0xC0));
                c.Glyph(mark, x, y + d, 6, ArtAlpha(INK, 0xC0));
            }
            c.Glyph(mark, x, y, 6, Or(row.color, WHITE));
        }
        break;
    case ArtLook::ACTIVATION_ATLAS:
        // Eight frames of an animation in four columns and two rows of 64 x 64 cells, which
        // together fill a 256 x 128 canvas. Each frame shows a dim square ring with a bright run
        // on it that has moved on.
        for (int32_t cell = 0; cell < 8; ++cell) {
            const int32_t x = cell % 4 * 64, y = cell / 4 * 64;
            c.Border(x + 8, y + 8, x + 56, y + 56, 3, ArtAlpha(ACCENT, 0xC0));
            // The run: a quarter of the ring's length, starting an eighth
            // further round in each cell, clockwise from the top-left.
            for (int32_t step = 0; step < 48; ++step) {
                // The ring is unrolled into 192 steps, 48 for each side. A frame starts 24 steps
                // after the one before it, so eight frames make one full round and the animation
                // repeats without a jump. The remainder carries a run past the end back to the
                // start: frame 7 covers steps 168 to 191 and then 0 to 23. Frame 3 starts at 72,
                // which is side 1, halfway down.
                const int32_t along = (cell * 24 + step) % 192, side = along / 48, at = along % 48;
                // Turns the step back into a position: right along the top, down the right side,
                // left along the bottom and up the left side. The 53 is 56 - 3, which keeps the
                // three-texel dot on the ring along the right and bottom sides.
                const int32_t px = side == 0 ? x + 8 + at : side == 1 ? x + 53 : side == 2 ? x + 55 - at : x + 8;
                const int32_t py = side == 0 ? y + 8 : side == 1 ? y + 8 + at : side == 2 ? y + 53 : y + 55 - at;
                // Near a corner the dot would reach past the ring, since its left edge can be at x
                // + 55. The limits cut it off at 56, so it stays inside the ring and out of the
                // cell's clear margin.
                c.Fill(px, py, std::min(px + 3, x + 56), std::min(py + 3, y + 56), 0xFFFFF0C0);
            }
        }
        break;
    case ArtLook::COMPASS_RIM: {
        // The centre and the radius come from shared constants given for a 256-wide picture, and
        // this factor scales them along with all the widths below.
        const float k = static_cast<float>(w) / 256.0f;
        const float x = DEMO_ART_COMPASS_X * k, y = DEMO_ART_COMPASS_Y * k, r = DEMO_ART_COMPASS_RADIUS * k;
        // The broad dark band goes first, and the light inner line and the dim outer line are then
        // laid on its two edges. All three begin at least one texel outside the compass's radius,
        // so the area within it stays clear for the map.
        c.Ring(x, y, r + 22.0f * k, r + 1.0f * k, ArtAlpha(INK, 0xB0));
        c.Ring(x, y, r + 4.0f * k, r + 1.0f * k, BORDER);
        c.Ring(x, y, r + 22.0f * k, r + 20.0f * k, BORDER_DIM);
        break;
    }
    }
}

// One row per art file the UI draws, ascending by file id.
const ArtRow ART_ROWS[] = {
    {24960, 64, 64, ArtLook::ICON, 0xFF8C9BB0, 'S', 0, "item icon: sword"},
    {24961, 64, 64, ArtLook::ICON, 0xFF3F6FB0, 'D', 0, "item icon: shield"},
    {24962, 64, 64, ArtLook::ICON, 0xFF8A8F9A, 'H', 0, "item icon: helm"},
    {24963, 64, 64, ArtLook::ICON, 0xFF3F6FB0, 'C', 0, "item icon: coat"},
    {24964, 64, 64, ArtLook::ICON, 0xFF6A4A2A, 'B', 0, "item icon: boots"},
    {24965, 64, 64, ArtLook::ICON, 0xFFB0573F, 'P', 0, "item icon: potion"},
    {24966, 64, 64, ArtLook::ICON, 0xFFD0C8B0, 'F', 0, "item icon: fang"},
    {24967, 64, 64, ArtLook::ICON, 0xFF7A6A5A, 'O', 0, "item icon: ore"},
    {24968, 64, 64, ArtLook::ICON, 0xFF8A5A2A, 'G', 0, "item icon: bag"},
    // Skill icons fill the inner square of the skill image's art, which
    // overhangs the slot by an eighth of the art on every side.
    {24976, 64, 64, ArtLook::ICON, 0xFFB0573F, 'S', 8, "skill icon: strike"},
    {24977, 64, 64, ArtLook::ICON, 0xFFD07A3F, 'F', 8, "skill icon: firebolt"},
    {24978, 64, 64, ArtLook::ICON, 0xFF3F6FB0, 'D', 8, "skill icon: shield"},
    {24979, 64, 64, ArtLook::ICON, 0xFF3F9A6A, 'R', 8, "skill icon: sprint"},
    {24980, 64, 64, ArtLook::ICON, 0xFF8A4FB0, 'T', 8, "skill icon: root"},
    {24981, 64, 64, ArtLook::ICON, 0xFF4FB06A, 'H', 8, "skill icon: heal"},
    {24982, 64, 64, ArtLook::ICON, 0xFFB03F4F, 'L', 8, "skill icon: slash"},
    {24983, 64, 64, ArtLook::ICON, 0xFF9A6A3F, 'U', 8, "skill icon: lunge"},
    {24984, 64, 64, ArtLook::ICON, 0xFF5A6A8A, 'B', 8, "skill icon: bash"},
    {24985, 64, 64, ArtLook::ICON, 0xFF6A8AB0, 'K', 8, "skill icon: block"},
    // The appearance editor's buttons draw their icons at twice their
    // size: a group's at 256 x 128, an entry's at 128 x 128; the
    // buttons cover the middle rows.
    {24986, 256, 128, ArtLook::ICON, 0xFF5A7A9A, 'B', 32, "appearance icon: body group"},
    {24987, 128, 128, ArtLook::ICON, 0xFF7A9A5A, 'H', 32, "appearance icon: height"},
    {24988, 256, 128, ArtLook::ICON, 0xFF9A5A7A, 'D', 32, "appearance icon: the dyes"},
    {37561, 64, 64, ArtLook::ICON, 0, 'T', 0, "MailDialog mail icon template"},
    {37576, 64, 64, ArtLook::ICON, 0, 'E', 0, "OblEvent art event icon"},
    {37627, 64, 64, ArtLook::ICON, 0, 'R', 0, "OblTask art row icon"},
    {37667, 64, 64, ArtLook::ICON, 0, 'D', 0, "AsCombatEvent skill icon default"},
    {101556, 32, 32, ArtLook::ICON, 0, '7', 0, "profession icon 7, small"},
    {110353, 256, 256, ArtLook::NUMBER_ATLAS, 0xFFF0F0F0, ' ', 0, "AsCombatEvent numbers: white"},
    {110354, 256, 256, ArtLook::NUMBER_ATLAS, 0xFFE85050, ' ', 0, "AsCombatEvent numbers: red"},
    {110355, 256, 256, ArtLook::NUMBER_ATLAS, 0xFF60D060, ' ', 0, "AsCombatEvent numbers: green"},
    {110356, 256, 256, ArtLook::NUMBER_ATLAS, 0xFFF0C040, ' ', 0, "AsCombatEvent numbers: gold"},
    {110357, 256, 256, ArtLook::NUMBER_ATLAS, 0xFF70A8F0, ' ', 0, "AsCombatEvent numbers: blue"},
    {110358, 256, 256, ArtLook::NUMBER_ATLAS, 0xFFC080F0, ' ', 0, "AsCombatEvent numbers: violet"},
    // The system cursors beside the arrow: the pointing hand, the text
    // beam and the dialogs' resize edges.
    {53396, 32, 32, ArtLook::CURSOR, 0, 'P', 0, "system cursor: pointing hand"},
    {53401, 32, 32, ArtLook::CURSOR, 0, '-', 0, "system cursor: resize across"},
    {53402, 32, 32, ArtLook::CURSOR, 0, '|', 0, "system cursor: resize up and down"},
    {53403, 32, 32, ArtLook::CURSOR, 0, '/', 0, "system cursor: resize the rising diagonal"},
    {53404, 32, 32, ArtLook::CURSOR, 0, '\\', 0, "system cursor: resize the falling diagonal"},
    {53465, 128, 32, ArtLook::ICON_LIST, 0x00000000, ' ', 21, "window buttons pictures"},
    {53500, 256, 64, ArtLook::MESSAGE_ICONS, 0x00000000, ' ', 64, "message box and reconnect icons"},
    {53505, 128, 128, ArtLook::ICON_LIST, 0x00000000, ' ', 17, "edit box input-method indicators"},
    {53507, 16, 16, ArtLook::OUTLINE, 0x00000000, ' ', 0, "entry highlight hovered"},
    {53508, 16, 16, ArtLook::OUTLINE, 0xFFD8B45A, ' ', 0, "entry highlight selected"},
    {53509, 16, 16, ArtLook::OUTLINE, 0xFFF0D890, ' ', 0, "entry highlight selected hovered"},
    // Tinted by race and by profession into the creation steps' name
    // plates and the race panel's backdrops; the backdrop is also the
    // picture of the wipe behind the creation panels.
    {53674, 512, 128, ArtLook::PANEL, 0xC0A8503C, ' ', 0, "creation name plate"},
    {53676, 1024, 512, ArtLook::PANEL, 0x80406080, ' ', 0, "creation backdrop: race panel and wipe picture"},
    {53677, 64, 64, ArtLook::MASK, 0, ' ', 0, "creation wipe mask"},
    // The name step's light field under the typed name and the see-through
    // light page behind the story and the name's label, both written black.
    {53678, 256, 32, ArtLook::PANEL_LIGHT, 0xFFE8E2D0, ' ', 0, "creation name field"},
    {53679, 512, 512, ArtLook::PANEL_LIGHT, 0xC0E8E2D0, ' ', 0, "creation story page"},
    {53700, 512, 256, ArtLook::PROFESSION_ATLAS, 0, ' ', 128, "CcProfession art icons"},
    {53701, 512, 256, ArtLook::PROFESSION_ATLAS, 0, 'S', 128, "CcProfession art icons selected"},
    {53702, 128, 128, ArtLook::PANEL, 0, ' ', 0, "CcMadlib art button frame"},
    {53703, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: profession answers"},
    {53704, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: profession answers"},
    {53705, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: profession answers"},
    {53706, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: race answers"},
    {53707, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: race answers"},
    {53708, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: the race's later questions answers"},
    {53709, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: the race's later questions answers"},
    {53710, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: the race's later questions answers"},
    {53711, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: the race's later questions answers"},
    {53712, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: the race's later questions answers"},
    {53713, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: the race's later questions answers"},
    {53714, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: every race answers"},
    {53933, 64, 64, ArtLook::PANEL, 0, ' ', 0, "ScnCharCreate art skip"},
    {53934, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "ScnCharCreate art skip hover"},
    {53938, 1024, 64, ArtLook::NAV_BAR, 0, ' ', 0, "character screens' navigation bar"},
    {53944, 64, 64, ArtLook::PANEL, 0, ' ', 0, "ScnCharCreate art button"},
    {54095, 32, 32, ArtLook::CLOSE, 0xFFD8B45A, ' ', 0, "close box hovered"},
    {54096, 32, 32, ArtLook::CLOSE, 0x00000000, ' ', 0, "close box"},
    {54106, 1024, 64, ArtLook::TITLE, 0xFF4A5E80, ' ', 0, "window title strip hovered"},
    {54225, 128, 128, ArtLook::OUTLINE, 0, ' ', 33, "equipment slot filled"},
    {54226, 128, 128, ArtLook::ICON, 0xFF3E4A5E, 'K', 33, "equipment slot empty: back"},
    {54228, 128, 128, ArtLook::OUTLINE, 0, ' ', 33, "item icon frame of tooltips and dye trays"},
    {54230, 128, 128, ArtLook::ICON, 0xFF3E4A5E, 'C', 33, "equipment slot empty: coat"},
    {54231, 128, 128, ArtLook::ICON, 0xFF3E4A5E, 'A', 33, "equipment slot empty: accessory"},
    {54232, 128, 128, ArtLook::ICON, 0xFF3E4A5E, 'A', 33, "equipment slot empty: accessory"},
    {54233, 128, 128, ArtLook::ICON, 0xFF3E4A5E, 'B', 33, "equipment slot empty: boots"},
    {54234, 128, 128, ArtLook::ICON, 0xFF3E4A5E, 'R', 33, "equipment slot empty: ring"},
    {54235, 128, 128, ArtLook::ICON, 0xFF3E4A5E, 'R', 33, "equipment slot empty: ring"},
    {54236, 128, 128, ArtLook::ICON, 0xFF3E4A5E, 'G', 33, "equipment slot empty: gloves"},
    {54237, 128, 128, ArtLook::ICON, 0xFF3E4A5E, 'H', 33, "equipment slot empty: helm"},
    {54238, 128, 128, ArtLook::ICON, 0xFF3E4A5E, 'L', 33, "equipment slot empty: leggings"},
    {54239, 128, 128, ArtLook::ICON, 0xFF3E4A5E, 'N', 33, "equipment slot empty: amulet"},
    {54240, 128, 128, ArtLook::ICON, 0xFF3E4A5E, 'S', 33, "equipment slot empty: shoulders"},
    {54241, 128, 128, ArtLook::ICON, 0xFF3E4A5E, 'W', 33, "equipment slot empty: main hand"},
    {54242, 128, 128, ArtLook::OUTLINE, 0xFFD8B45A, ' ', 33, "weapon slot filled, active set"},
    {54243, 128, 128, ArtLook::OUTLINE, 0, ' ', 33, "weapon slot filled"},
    {54244, 128, 128, ArtLook::ICON, 0xFF3E4A5E, 'O', 33, "equipment slot empty: off hand"},
    {54245, 128, 128, ArtLook::OUTLINE, 0xFFD8B45A, ' ', 33, "off-hand slot filled, active set"},
    {54246, 128, 128, ArtLook::OUTLINE, 0, ' ', 33, "off-hand slot filled"},
    {54504, 256, 32, ArtLook::SOLID, 0xFF4A5064, ' ', 0, "loading bar trough"},
    {54505, 256, 32, ArtLook::SOLID, 0xFFD8B45A, ' ', 0, "loading bar fill"},
    {54506, 256, 32, ArtLook::RAMP, 0x00000000, ' ', 0, "loading bar fill ramp"},
    {54507, 256, 64, ArtLook::PANEL, 0x00000000, ' ', 0, "loading bar border"},
    {55046, 64, 64, ArtLook::RING, 0, ' ', 0, "GtrWidgets art circle"},
    {55047, 64, 64, ArtLook::SWEEP, 0, ' ', 0, "GtrWidgets art circle fill sweep"},
    {110156, 32, 32, ArtLook::SCROLL_DOWN, 0, ' ', 0, "CtlScrollSkin art low arrow"},
    {110157, 32, 32, ArtLook::SCROLL_UP, 0, ' ', 0, "CtlScrollSkin art high arrow"},
    {110158, 128, 16, ArtLook::SCROLL_TRACK, 0, ' ', 0, "CtlScrollSkin art track"},
    {110159, 32, 32, ArtLook::SCROLL_THUMB_CAP, 0, ' ', 0, "CtlScrollSkin art thumb low cap"},
    {110160, 32, 32, ArtLook::SCROLL_THUMB, 0, ' ', 0, "CtlScrollSkin art thumb low"},
    {110161, 32, 32, ArtLook::SCROLL_THUMB_GRIP, 0, ' ', 0, "CtlScrollSkin art thumb centre"},
    {110163, 32, 32, ArtLook::SCROLL_THUMB_CAP, 0, ' ', 0, "CtlScrollSkin art thumb high cap"},
    {110164, 32, 32, ArtLook::SCROLL_THUMB, 0, ' ', 0, "CtlScrollSkin art thumb high"},
    {110166, 64, 64, ArtLook::PANEL, 0, ' ', 0, "CtlSliderSkin ctl slider art thumb"},
    {110167, 64, 64, ArtLook::ICON, 0, 'P', 0, "NameCreator art passed"},
    {110170, 64, 64, ArtLook::ICON, 0, 'F', 0, "NameCreator art failed"},
    {110202, 64, 64, ArtLook::ICON, 0, 'I', 0, "ErrorResponse icon"},
    {110207, 64, 64, ArtLook::ICON, 0, 'F', 0, "ErrorResponse icon flag"},
    {110210, 64, 64, ArtLook::ICON, 0, 'C', 0, "LootWindow loot art coin"},
    {110211, 64, 64, ArtLook::ICON, 0xFF8A4FB0, 'K', 0, "karma meter icon"},
    {110215, 64, 64, ArtLook::PANEL, 0, ' ', 0, "GdShared guild art influence positive"},
    {110216, 64, 64, ArtLook::PANEL, 0, ' ', 0, "GdShared guild art influence negative"},
    {110217, 64, 64, ArtLook::ICON, 0, 'R', 0, "ChtrPage art refund"},
    {110219, 16, 16, ArtLook::ARROW, 0xFFB8C4D4, ' ', 0, "context menu entry marker"},
    {110220, 16, 16, ArtLook::ARROW, 0xFFFFEAB8, ' ', 0, "context menu entry marker, hovered"},
    {110254, 64, 64, ArtLook::PANEL, 0, ' ', 0, "ScnCharCreate art exit"},
    {110275, 64, 64, ArtLook::PANEL, 0, ' ', 0, "AlContents art achievement back"},
    {110287, 64, 64, ArtLook::BADGE, 0, ' ', 0, "quick-launch alert badge under its count or mark"},
    {110309, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "AttentionAnimation art glow"},
    {110313, 64, 64, ArtLook::ICON, 0, 'R', 0, "OblBlocks art medal rays"},
    {110314, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "AttentionAnimation art glow reverse"},
    {110315, 64, 64, ArtLook::RING, 0, ' ', 0, "AttentionAnimation art ring 2"},
    {110317, 64, 64, ArtLook::RING, 0, ' ', 0, "AttentionAnimation art ring 1"},
    {110319, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "AttentionAnimation art glow still"},
    {110323, 64, 64, ArtLook::OUTLINE, 0xFFFFFFFF, ' ', 0, "vendor row warning and item icon border (tinted)"},
    {110330, 64, 64, ArtLook::PANEL, 0, ' ', 0, "QlInventoryAnnouncement art background"},
    {110332, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "vendor row hovered"},
    {110334, 64, 64, ArtLook::PANEL, 0, ' ', 0, "ChatTabBar art background"},
    {110337, 32, 32, ArtLook::ICON, 0xFF3F7F5A, '+', 0, "chat new-tab button"},
    {110338, 32, 32, ArtLook::ICON, 0xFF5AA07A, '+', 0, "chat new-tab button, second image"},
    {110339, 16, 16, ArtLook::PANEL, 0, ' ', 0, "chat tab not selected"},
    {110340, 16, 16, ArtLook::PANEL_LIGHT, 0, ' ', 0, "chat tab not selected, under the mouse"},
    {110341, 64, 64, ArtLook::MASK, 0, ' ', 0, "ChatTabBar art mask"},
    {110342, 64, 16, ArtLook::BAR, 0, ' ', 0, "ChatTabBar art bar"},
    {110343, 32, 32, ArtLook::CLOSE, 0x00000000, ' ', 0, "chat tab close button"},
    {110344, 32, 32, ArtLook::CLOSE, 0xFFD8B45A, ' ', 0, "chat tab close button, second image"},
    {110345, 32, 32, ArtLook::ICON, 0xFF4A5A7A, 'O', 0, "chat options button"},
    {110346, 32, 32, ArtLook::ICON, 0xFF6A7FA8, 'O', 0, "chat options button, second image"},
    {110347, 32, 32, ArtLook::ARROW, 0x00000000, ' ', 0, "chat tab list button"},
    {110348, 32, 32, ArtLook::ARROW, 0xFFD8B45A, ' ', 0, "chat tab list button, second image"},
    {110349, 64, 64, ArtLook::SHADE, 0x00000000, ' ', 0, "chat view when passive"},
    {110350, 32, 32, ArtLook::FILL, 0xF0304A6A, ' ', 0, "chat view when passive, lit"},
    {110351, 32, 32, ArtLook::FILL, 0xF0283850, ' ', 0, "chat view when active"},
    {110352, 32, 32, ArtLook::FILL, 0xF0406080, ' ', 0, "chat view when active, under the mouse"},
    {110365, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: race answers"},
    {110366, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: the race's later questions answers"},
    {110367, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: the race's later questions answers"},
    {110368, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: the race's later questions answers"},
    {110742, 512, 16, ArtLook::EDGE, 0x00000000, ' ', 0, "edge band"},
    {110743, 512, 16, ArtLook::EDGE, 0x00000000, ' ', 0, "column divider"},
    {110744, 64, 64, ArtLook::ICON, 0, 'I', 0, "GuildRoster art invite"},
    {110745, 64, 64, ArtLook::ICON, 0, 'I', 0, "GuildRoster art invite"},
    {110746, 64, 64, ArtLook::ICON, 0, 'I', 0, "GuildRoster art invite"},
    {110759, 32, 32, ArtLook::CHECK_ON, 0xFF505868, ' ', 0, "check box checked disabled"},
    {110760, 32, 32, ArtLook::CHECK_ON, 0xFFE0E8F4, ' ', 0, "check box checked hovered"},
    {110761, 32, 32, ArtLook::CHECK_ON, 0xFF8C9BB0, ' ', 0, "check box checked"},
    {110762, 32, 32, ArtLook::CHECK_ON, 0xFFD8B45A, ' ', 0, "check box checked pushed"},
    {110763, 32, 32, ArtLook::CHECK_OFF, 0xFF505868, ' ', 0, "check box unchecked disabled"},
    {110764, 32, 32, ArtLook::CHECK_OFF, 0xFFE0E8F4, ' ', 0, "check box unchecked hovered"},
    {110765, 32, 32, ArtLook::CHECK_OFF, 0xFF8C9BB0, ' ', 0, "check box unchecked"},
    {110766, 32, 32, ArtLook::CHECK_OFF, 0xFFD8B45A, ' ', 0, "check box unchecked pushed"},
    {110771, 512, 64, ArtLook::FACE_STRONG, 0x00000000, ' ', 0, "push button face emphasised"},
    {110772, 512, 64, ArtLook::FACE_OFF, 0x00000000, ' ', 0, "push button face disabled"},
    {110773, 512, 64, ArtLook::FACE, 0x00000000, ' ', 0, "push button face"},
    {110774, 512, 64, ArtLook::GLOW, 0x60FFFFFF, ' ', 0, "push button hover glow"},
    {110775, 512, 64, ArtLook::GLOW, 0x90FFF0C0, ' ', 0, "push button press glow"},
    {110776, 256, 64, ArtLook::FACE_END, 0x00000000, ' ', 0, "push button end strip"},
    {110777, 512, 64, ArtLook::GLOW, 0x60FFFFFF, ' ', 0, "push button hover glow, second"},
    {110778, 512, 64, ArtLook::GLOW, 0x90FFF0C0, ' ', 0, "push button press glow, second"},
    {110779, 64, 64, ArtLook::ICON, 0, 'R', 0, "KenPetDetails rename files"},
    {110780, 64, 64, ArtLook::ICON, 0, 'R', 0, "KenPetDetails rename files"},
    {110781, 64, 64, ArtLook::ICON, 0, 'R', 0, "KenPetDetails rename files"},
    {110782, 64, 64, ArtLook::ICON, 0, 'R', 0, "KenPetDetails rename files"},
    {110783, 32, 32, ArtLook::RADIO_ON, 0xFF505868, ' ', 0, "radio button on disabled"},
    {110784, 32, 32, ArtLook::RADIO_ON, 0xFFE0E8F4, ' ', 0, "radio button on hovered"},
    {110785, 32, 32, ArtLook::RADIO_ON, 0xFF8C9BB0, ' ', 0, "radio button on"},
    {110786, 32, 32, ArtLook::RADIO_ON, 0xFFD8B45A, ' ', 0, "radio button on pushed"},
    {110787, 32, 32, ArtLook::RADIO_OFF, 0xFF505868, ' ', 0, "radio button off disabled"},
    {110788, 32, 32, ArtLook::RADIO_OFF, 0xFFE0E8F4, ' ', 0, "radio button off hovered"},
    {110789, 32, 32, ArtLook::RADIO_OFF, 0xFF8C9BB0, ' ', 0, "radio button off"},
    {110790, 32, 32, ArtLook::RADIO_OFF, 0xFFD8B45A, ' ', 0, "radio button off pushed"},
    {110795, 512, 512, ArtLook::DIALOG_BASE, 0x00000000, ' ', 0, "window background"},
    {110802, 256, 256, ArtLook::EDGE_MASK, 0x00000000, ' ', 0, "window background edge mask 1"},
    {110803, 256, 256, ArtLook::EDGE_MASK, 0x00000000, ' ', 0, "window background edge mask 2"},
    {110804, 256, 256, ArtLook::EDGE_MASK, 0x00000000, ' ', 0, "window background edge mask 3"},
    {110805, 256, 256, ArtLook::EDGE_MASK, 0x00000000, ' ', 0, "window background edge mask 4"},
    {110806, 256, 256, ArtLook::EDGE_MASK, 0x00000000, ' ', 0, "window background edge mask 5"},
    {110807, 256, 256, ArtLook::EDGE_MASK, 0x00000000, ' ', 0, "window background edge mask 6"},
    {110809, 256, 256, ArtLook::MASK, 0x00000000, ' ', 0, "window background wipe"},
    {110810, 256, 256, ArtLook::MASK, 0x00000000, ' ', 0, "window background wipe, second kind"},
    {110818, 64, 64, ArtLook::GLOW_SPOT, 0, ' ', 0, "Common ui corner glow files"},
    {110819, 64, 64, ArtLook::GLOW_SPOT, 0, ' ', 0, "Common ui corner glow files"},
    {110820, 64, 64, ArtLook::GLOW_SPOT, 0, ' ', 0, "Common ui corner glow files"},
    {110821, 64, 64, ArtLook::GLOW_SPOT, 0, ' ', 0, "Common ui corner glow files"},
    {110831, 512, 512, ArtLook::DIALOG_BASE, 0x00000000, ' ', 0, "window background, second kind"},
    {110832, 128, 128, ArtLook::GRIP, 0x00000000, ' ', 0, "window corner ornament"},
    {110833, 128, 128, ArtLook::GRIP, 0x00000000, ' ', 0, "window resize grip"},
    {110834, 128, 128, ArtLook::GRIP, 0xFFD8B45A, ' ', 0, "window resize grip hovered"},
    {110851, 64, 64, ArtLook::PANEL, 0, ' ', 0, "Kennel kennel art background"},
    {110855, 512, 64, ArtLook::PANEL, 0x00000000, ' ', 0, "window side column"},
    {110856, 512, 64, ArtLook::PANEL, 0x00000000, ' ', 0, "window side column filler"},
    {110859, 1024, 64, ArtLook::TITLE, 0x00000000, ' ', 0, "window title strip"},
    {110860, 128, 64, ArtLook::TITLE_CAP, 0xFF4A5E80, ' ', 0, "window title strip end hovered"},
    {110861, 128, 64, ArtLook::TITLE_CAP, 0x00000000, ' ', 0, "window title strip end"},
    {110863, 1024, 64, ArtLook::MASK, 0x00000000, ' ', 0, "window title strip mask"},
    {110864, 512, 16, ArtLook::EDGE, 0, ' ', 0, "OblBlocks art title underline"},
    {110866, 64, 64, ArtLook::PANEL, 0, ' ', 0, "ChatTabBar art cap"},
    {110867, 512, 16, ArtLook::EDGE, 0, ' ', 0, "KenCommon kennel art divider"},
    {110869, 32, 32, ArtLook::ARROW, 0, ' ', 0, "CtlDropListSkin art arrow"},
    {110870, 32, 32, ArtLook::ARROW, 0, ' ', 0, "CtlDropListSkin art arrow lit"},
    // The drop list stretches these over itself as 1 x 1 materials and
    // draws its edges itself: each is one colour.
    {110871, 64, 64, ArtLook::SOLID, 0xFF46546E, ' ', 0, "drop list background"},
    {110872, 64, 64, ArtLook::SOLID, 0x30FFFFFF, ' ', 0, "drop list background under the mouse"},
    {110873, 64, 64, ArtLook::SOLID, 0x70D8B45A, ' ', 0, "drop list selected entry"},
    {110874, 64, 64, ArtLook::SOLID, 0xF01A2230, ' ', 0, "drop list popup background"},
    {110877, 64, 64, ArtLook::ICON, 0, 'F', 0, "CtlDropListSkin art filter"},
    {110878, 64, 64, ArtLook::ICON, 0, 'O', 0, "CtlDropListSkin art filter over"},
    {110881, 64, 64, ArtLook::FIELD, 0x00000000, ' ', 0, "edit box well"},
    {110882, 64, 64, ArtLook::FIELD_FOCUS, 0x00000000, ' ', 0, "edit box well focused"},
    {110883, 64, 16, ArtLook::BAR, 0, ' ', 0, "GuildRanks art stripe"},
    {110884, 128, 32, ArtLook::BAR, 0x00000000, ' ', 0, "progress bar trough"},
    {110885, 128, 32, ArtLook::SOLID, 0xFF5FA0D8, ' ', 0, "progress bar fill"},
    {110886, 32, 32, ArtLook::FADE, 0x00000000, ' ', 0, "progress bar fill edge"},
    {110887, 32, 32, ArtLook::EDGE, 0x00000000, ' ', 0, "progress bar tick"},
    {110888, 32, 32, ArtLook::PANEL, 0x00000000, ' ', 0, "progress bar cap"},
    {110901, 32, 32, ArtLook::CLOSE, 0, ' ', 0, "HintPanels art close"},
    {110915, 64, 64, ArtLook::MASK, 0, ' ', 0, "GtrWidgets art portrait mask"},
    {110923, 64, 64, ArtLook::ICON, 0, 'V', 0, "personality value icon"},
    {110924, 64, 64, ArtLook::ICON, 0, 'V', 0, "personality value icon"},
    {110940, 64, 64, ArtLook::ICON, 0, 'V', 0, "personality value icon"},
    {110948, 64, 64, ArtLook::PANEL, 0, ' ', 0, "AsChatBubble art body"},
    {110949, 64, 64, ArtLook::PANEL, 0, ' ', 0, "AsChatBubble art body light"},
    {110950, 64, 64, ArtLook::PANEL, 0, ' ', 0, "AsChatBubble art side"},
    {110951, 64, 64, ArtLook::PANEL, 0, ' ', 0, "AsChatBubble art top"},
    {110953, 32, 32, ArtLook::CURSOR, 0, ' ', 0, "GpCursor art nothing"},
    {110954, 32, 32, ArtLook::CURSOR, 0, ' ', 0, "GpCursor art attack in reach"},
    {110955, 32, 32, ArtLook::CURSOR, 0, ' ', 0, "GpCursor art attack out of reach"},
    {110956, 32, 32, ArtLook::CURSOR, 0, ' ', 0, "OblEvent art result cursor"},
    {110961, 32, 32, ArtLook::CURSOR, 0, ' ', 0, "GpCursor art service first"},
    {110962, 32, 32, ArtLook::CURSOR, 0, ' ', 0, "GpCursor art target valid"},
    {110963, 32, 32, ArtLook::CURSOR, 0, ' ', 0, "GpCursor art target invalid"},
    {110964, 32, 32, ArtLook::CURSOR, 0, ' ', 0, "GpCursor art use"},
    {110965, 32, 32, ArtLook::CURSOR, 0, ' ', 0, "GpCursor art use not selected"},
    {110966, 32, 32, ArtLook::CURSOR, 0, ' ', 0, "GpCursor art loot"},
    {110967, 32, 32, ArtLook::CURSOR, 0, ' ', 0, "GpCursor art loot not now"},
    {110968, 32, 32, ArtLook::CURSOR, 0, ' ', 0, "GpCursor art body"},
    {110969, 32, 32, ArtLook::CURSOR, 0, ' ', 0, "GpCursor art body not now"},
    {110970, 32, 32, ArtLook::CURSOR, 0, ' ', 0, "OblQuest art cursor"},
    {110971, 32, 32, ArtLook::CURSOR, 0, ' ', 0, "GpCursor art service second"},
    {110975, 32, 32, ArtLook::CURSOR, 0, '+', 0, "system cursor: move"},
    {111033, 64, 64, ArtLook::PANEL, 0, ' ', 0, "DwnBanner art banner"},
    {111034, 64, 64, ArtLook::MASK, 0, ' ', 0, "DwnBanner art banner mask"},
    {111035, 64, 64, ArtLook::BADGE, 0xFFB83A3A, ' ', 0, "downed health bar icon"},
    {111036, 512, 128, ArtLook::PANEL, 0, ' ', 0, "downed health bar panel"},
    {111037, 512, 128, ArtLook::BAR, 0, ' ', 0, "downed health bar trough"},
    {111038, 256, 32, ArtLook::SOLID, 0xFFC83232, ' ', 0, "DwnHealth health fill"},
    {111039, 256, 32, ArtLook::DOWNED_RAMP, 0, ' ', 0, "DwnHealth health fill ramp"},
    {111040, 64, 64, ArtLook::BADGE, 0xFF3CA064, ' ', 0, "downed life force bar icon"},
    {111041, 512, 128, ArtLook::PANEL, 0, ' ', 0, "downed life force bar panel"},
    {111042, 512, 128, ArtLook::BAR, 0, ' ', 0, "downed life force bar trough"},
    {111043, 256, 32, ArtLook::SOLID, 0xFF3CC878, ' ', 0, "DwnNecroLifeForce life force fill"},
    {111044, 256, 32, ArtLook::DOWNED_RAMP, 0, ' ', 0, "DwnNecroLifeForce life force fill ramp"},
    {111048, 32, 32, ArtLook::ARROW, 0, ' ', 0, "DwnRally art back"},
    {111049, 64, 64, ArtLook::MASK, 0, ' ', 0, "DwnBanner art rally mask"},
    {111050, 64, 64, ArtLook::PANEL, 0, ' ', 0, "DwnSkillbar art background"},
    {111051, 64, 64, ArtLook::PANEL, 0, ' ', 0, "DwnBanner art banner spirit"},
    {111054, 64, 64, ArtLook::PANEL, 0, ' ', 0, "EqpAttributes art rows"},
    {111055, 64, 64, ArtLook::PANEL, 0, ' ', 0, "EqpPage art doll base"},
    {111067, 128, 128, ArtLook::ICON, 0xFF3E4A5E, 'T', 33, "equipment slot empty: tool"},
    {111068, 128, 128, ArtLook::ICON, 0xFF3E4A5E, 'T', 33, "equipment slot empty: tool"},
    {111069, 128, 128, ArtLook::ICON, 0xFF3E4A5E, 'T', 33, "equipment slot empty: tool"},
    {111075, 128, 128, ArtLook::ICON, 0xFF3E4A5E, 'U', 33, "equipment slot empty: underwater weapon"},
    {111076, 128, 128, ArtLook::OUTLINE, 0xFFD8B45A, ' ', 33, "underwater slot filled, active set"},
    {111077, 128, 128, ArtLook::OUTLINE, 0, ' ', 33, "underwater slot filled"},
    {111084, 64, 64, ArtLook::ICON, 0x00000000, 'A', 16, "hero sheet weapon set A"},
    {111085, 64, 64, ArtLook::ICON, 0x00000000, 'B', 16, "hero sheet weapon set B"},
    {111086, 64, 64, ArtLook::ICON, 0x00000000, 'A', 16, "hero sheet aquatic weapon set A"},
    {111087, 64, 64, ArtLook::ICON, 0x00000000, 'B', 16, "hero sheet aquatic weapon set B"},
    {111088, 64, 64, ArtLook::ICON, 0, 'S', 0, "EqpWeaponSets swap art"},
    {111089, 64, 64, ArtLook::ICON, 0, 'S', 0, "EqpWeaponSets swap art"},
    {111090, 64, 64, ArtLook::ICON, 0, 'S', 0, "EqpWeaponSets swap art"},
    {111097, 32, 32, ArtLook::PANEL, 0x00000000, ' ', 0, "experience bar right cap"},
    {111098, 128, 64, ArtLook::PANEL, 0x00000000, ' ', 0, "experience bar left cap"},
    {111101, 512, 64, ArtLook::EDGE_GLOW, 0, ' ', 0, "damage trimming wide band"},
    {111102, 512, 64, ArtLook::EDGE_GLOW, 0, ' ', 0, "damage trimming low-health vignette"},
    {111103, 512, 64, ArtLook::EDGE_WIPE, 0, ' ', 0, "damage trimming vignette wipe"},
    {111104, 512, 64, ArtLook::EDGE_GLOW, 0, ' ', 0, "damage trimming hit flash"},
    {111105, 512, 64, ArtLook::EDGE_WIPE, 0, ' ', 0, "damage trimming flash and wide band wipe"},
    {111108, 1024, 64, ArtLook::TRIM, 0, ' ', 0, "screen edge trimming"},
    {111112, 64, 64, ArtLook::PANEL, 0, ' ', 0, "GuildJoin art info"},
    {111113, 64, 64, ArtLook::ICON, 0, 'C', 0, "GuildDialog guild art default crest"},
    {111116, 256, 256, ArtLook::PANEL, 0, ' ', 0, "GuildMain art motd"},
    {111117, 256, 256, ArtLook::OUTLINE, 0, ' ', 0, "GuildMain art motd hover"},
    {111118, 64, 64, ArtLook::ICON, 0, 'L', 0, "GuildJoin art leave"},
    {111119, 64, 64, ArtLook::ICON, 0, 'L', 0, "GuildJoin art leave"},
    {111120, 64, 64, ArtLook::ICON, 0, 'L', 0, "GuildJoin art leave"},
    {111163, 256, 32, ArtLook::HEALTH_BACK, 0, ' ', 0, "health bar back (party, floaters)"},
    {111164, 256, 32, ArtLook::HEALTH_BAR, 0, ' ', 0, "health bar (party, floaters)"},
    {111165, 256, 32, ArtLook::HEALTH_RAMP, 0, ' ', 0, "health bar fill ramp (party, floaters)"},
    {111170, 256, 128, ArtLook::BACKDROP_ACROSS, 0, ' ', 0, "AsTarget art character"},
    {111171, 256, 128, ArtLook::BACKDROP_ACROSS, 0, ' ', 0, "AsTarget art gadget"},
    {111180, 64, 64, ArtLook::PANEL, 0, ' ', 0, "AsProfession necro background"},
    {111181, 256, 64, ArtLook::SOLID, 0xFF6FD08A, ' ', 0, "necromancer life force fill"},
    {111182, 256, 64, ArtLook::MASK, 0, ' ', 0, "necromancer life force fill mask"},
    {111184, 64, 64, ArtLook::RING, 0xFF8C9BB0, ' ', 0, "thief initiative pip empty"},
    {111185, 64, 64, ArtLook::DISC, 0xFFD8B45A, ' ', 0, "thief initiative pip full"},
    {111186, 256, 64, ArtLook::BAR, 0, ' ', 0, "warrior adrenaline trough"},
    {111187, 256, 64, ArtLook::SOLID, 0xFFD07A3F, ' ', 0, "warrior adrenaline bar 1"},
    {111188, 256, 64, ArtLook::SOLID, 0xFFD07A3F, ' ', 0, "warrior adrenaline bar 2"},
    {111189, 256, 64, ArtLook::SOLID, 0xFFD07A3F, ' ', 0, "warrior adrenaline bar 3"},
    {111190, 256, 64, ArtLook::SOLID, 0x80FFF0C0, ' ', 0, "warrior adrenaline bar 1 glow"},
    {111191, 256, 64, ArtLook::SOLID, 0x80FFF0C0, ' ', 0, "warrior adrenaline bar 2 glow"},
    {111192, 256, 64, ArtLook::SOLID, 0x80FFF0C0, ' ', 0, "warrior adrenaline bar 3 glow"},
    {111193, 256, 64, ArtLook::RAMP_DOWN, 0, ' ', 0, "warrior adrenaline bar 1 mask"},
    {111194, 256, 64, ArtLook::RAMP_DOWN, 0, ' ', 0, "warrior adrenaline bar 2 mask"},
    {111195, 256, 64, ArtLook::RAMP_DOWN, 0, ' ', 0, "warrior adrenaline bar 3 mask"},
    {111196, 64, 64, ArtLook::ICON, 0, 'F', 0, "SkillImage skill image art warrior fill"},
    {111197, 64, 64, ArtLook::ICON, 0, 'F', 0, "SkillImage skill image art warrior fill"},
    {111198, 64, 64, ArtLook::ICON, 0, 'F', 0, "SkillImage skill image art warrior fill"},
    {111199, 64, 64, ArtLook::ICON, 0, 'G', 0, "SkillImage skill image art warrior glow"},
    {111200, 64, 64, ArtLook::ICON, 0, 'G', 0, "SkillImage skill image art warrior glow"},
    {111201, 64, 64, ArtLook::ICON, 0, 'G', 0, "SkillImage skill image art warrior glow"},
    {111203, 256, 128, ArtLook::BACKDROP_ACROSS, 0, ' ', 0, "AsTarget art prop boss"},
    {111207, 256, 32, ArtLook::BAR, 0x00000000, ' ', 0, "endurance meter trough"},
    {111208, 256, 32, ArtLook::SOLID, 0xFFD8B45A, ' ', 0, "endurance meter fill"},
    {111209, 256, 32, ArtLook::SOLID, 0x40FFFFFF, ' ', 0, "endurance meter remaining"},
    {111210, 256, 32, ArtLook::EDGE, 0x00000000, ' ', 0, "endurance meter edge"},
    {111211, 256, 32, ArtLook::SOLID, 0x20000000, ' ', 0, "endurance meter under-layer"},
    {111212, 256, 32, ArtLook::ENDURANCE_RAMP, 0x00000000, ' ', 0, "endurance meter mask and fill ramp"},
    {111213, 128, 128, ArtLook::RING, 0xFF8C9BB0, ' ', 0, "health orb frame"},
    {111215, 128, 128, ArtLook::DISC, 0xFFB83A3A, ' ', 0, "health orb fill"},
    {111216, 128, 128, ArtLook::DISC, 0x40FFFFFF, ' ', 0, "health orb remaining"},
    {111217, 128, 128, ArtLook::RING, 0x80FFFFFF, ' ', 0, "health orb edge"},
    {111218, 128, 128, ArtLook::DISC, 0x20000000, ' ', 0, "health orb under-layer"},
    {111219, 128, 128, ArtLook::DISC_RAMP, 0x00000000, ' ', 0, "health orb mask and fill ramp"},
    {111220, 64, 64, ArtLook::PANEL, 0, ' ', 0, "HintPanels art background"},
    {111221, 64, 64, ArtLook::PANEL, 0, ' ', 0, "HintPanels art background"},
    {111222, 64, 64, ArtLook::PANEL, 0, ' ', 0, "HintPanels art background"},
    {111223, 32, 32, ArtLook::ARROW, 0, ' ', 0, "HintPanels art arrow first"},
    {111227, 512, 256, ArtLook::CORNER_BACKDROP, 0x00000000, ' ', 0, "HUD backdrop of the bottom-right corner"},
    {111229, 512, 64, ArtLook::BACKDROP_ACROSS, 0, ' ', 0, "HUD remote backdrop behind the quick-launch tray"},
    {111235, 64, 64, ArtLook::ICON, 0, 'O', 0, "SbCombatStance combat stance art out"},
    {111236, 64, 64, ArtLook::ICON, 0, 'O', 0, "SbCombatStance combat stance art out"},
    {111237, 64, 64, ArtLook::ICON, 0, 'O', 0, "SbCombatStance combat stance art out"},
    {111238, 64, 64, ArtLook::ICON, 0, 'N', 0, "SbCombatStance combat stance art none"},
    {111239, 64, 64, ArtLook::ICON, 0, 'I', 0, "SbCombatStance combat stance art in"},
    {111240, 64, 64, ArtLook::ICON, 0, 'I', 0, "SbCombatStance combat stance art in"},
    {111241, 64, 64, ArtLook::ICON, 0, 'I', 0, "SbCombatStance combat stance art in"},
    {111281, 64, 64, ArtLook::ICON, 0, 'F', 0, "AsPortrait portrait frame art"},
    // The selection status: rings round a selected agent's frame, and the
    // overlays of the current selection a little outside them.
    {111285, 128, 128, ArtLook::RING, 0xC0FFFFFF, ' ', 0, "selection overlay"},
    {111286, 128, 128, ArtLook::RING, 0xFFFFFFFF, ' ', 0, "selection overlay hovered"},
    {111287, 128, 128, ArtLook::RING, 0xFFD04A3A, ' ', 0, "selection ring, attitude group 1"},
    {111292, 128, 128, ArtLook::RING, 0xFF5AC878, ' ', 0, "selection ring, attitude group 0 in skill range"},
    {111293, 128, 128, ArtLook::RING, 0xFF3A7A50, ' ', 0, "selection ring, attitude group 0 out of range"},
    {111294, 128, 128, ArtLook::RING, 0xFF8C9BB0, ' ', 0, "selection ring of a gadget or attack target"},
    {111295, 128, 128, ArtLook::RING, 0xFFE0C040, ' ', 0, "selection ring, attitude group 2"},
    {111296, 128, 128, ArtLook::RING, 0xC0D8B45A, ' ', 0, "selection overlay of the locked target"},
    {111297, 128, 128, ArtLook::RING, 0xFFF4E2B0, ' ', 0, "selection overlay of the locked target hovered"},
    {111330, 64, 64, ArtLook::ICON, 0x00000000, '1', 0, "skill fact buff modifier 1"},
    {111331, 64, 64, ArtLook::ICON, 0x00000000, '2', 0, "skill fact buff modifier 2"},
    {111332, 64, 64, ArtLook::ICON, 0x00000000, '3', 0, "skill fact buff modifier 3"},
    {111333, 64, 64, ArtLook::ICON, 0x00000000, '4', 0, "skill fact buff modifier 4"},
    {111334, 32, 32, ArtLook::ICON, 0, '1', 0, "profession icon 1, small"},
    {111335, 64, 64, ArtLook::ICON, 0, '1', 0, "profession icon 1"},
    {111336, 32, 32, ArtLook::ICON, 0, '2', 0, "profession icon 2, small"},
    {111337, 64, 64, ArtLook::ICON, 0, '2', 0, "profession icon 2"},
    {111338, 32, 32, ArtLook::ICON, 0, '3', 0, "profession icon 3, small"},
    {111339, 64, 64, ArtLook::ICON, 0, '3', 0, "profession icon 3"},
    {111340, 32, 32, ArtLook::ICON, 0, '4', 0, "profession icon 4, small"},
    {111341, 64, 64, ArtLook::ICON, 0, '4', 0, "profession icon 4"},
    {111342, 32, 32, ArtLook::ICON, 0, '5', 0, "profession icon 5, small"},
    {111343, 64, 64, ArtLook::ICON, 0, '5', 0, "profession icon 5"},
    {111344, 32, 32, ArtLook::ICON, 0, '6', 0, "profession icon 6, small"},
    {111345, 64, 64, ArtLook::ICON, 0, '6', 0, "profession icon 6"},
    {111346, 64, 64, ArtLook::ICON, 0, '7', 0, "profession icon 7"},
    {111347, 32, 32, ArtLook::ICON, 0, '8', 0, "profession icon 8, small"},
    {111348, 64, 64, ArtLook::ICON, 0, '8', 0, "profession icon 8"},
    {111351, 64, 64, ArtLook::ICON, 0xFF5A7AB0, 'M', 0, "guild main tab hovered"},
    {111352, 64, 64, ArtLook::ICON, 0x00000000, 'M', 0, "guild main tab"},
    {111355, 64, 64, ArtLook::ICON, 0xFF5A7AB0, 'R', 0, "guild roster tab hovered"},
    {111356, 64, 64, ArtLook::ICON, 0x00000000, 'R', 0, "guild roster tab"},
    {111357, 64, 64, ArtLook::ICON, 0xFF5A7AB0, 'I', 0, "guild influence tab hovered"},
    {111358, 64, 64, ArtLook::ICON, 0x00000000, 'I', 0, "guild influence tab"},
    {111359, 64, 64, ArtLook::ICON, 0xFF5A7AB0, 'C', 0, "hero sheet crafting tab hovered"},
    {111360, 64, 64, ArtLook::ICON, 0x00000000, 'C', 0, "hero sheet crafting tab"},
    {111361, 64, 64, ArtLook::ICON, 0xFF505868, 'C', 0, "hero sheet crafting tab disabled"},
    {111362, 64, 64, ArtLook::ICON, 0xFF5A7AB0, 'E', 0, "hero sheet equipment tab hovered"},
    {111363, 64, 64, ArtLook::ICON, 0x00000000, 'E', 0, "hero sheet equipment tab"},
    {111364, 64, 64, ArtLook::ICON, 0xFF5A7AB0, 'S', 0, "hero sheet story tab hovered"},
    {111365, 64, 64, ArtLook::ICON, 0x00000000, 'S', 0, "hero sheet story tab"},
    {111369, 64, 64, ArtLook::ICON, 0, 'U', 0, "MailDialog mail icon unread"},
    {111374, 64, 64, ArtLook::ICON, 0, 'R', 0, "MailDialog mail icon read"},
    {111385, 64, 64, ArtLook::ICON, 0xFF505868, 'R', 0, "vendor buy-back tab inactive"},
    {111386, 64, 64, ArtLook::ICON, 0x00000000, 'R', 0, "vendor buy-back tab"},
    {111387, 64, 64, ArtLook::ICON, 0xFF505868, 'W', 0, "vendor wares tab inactive"},
    {111388, 64, 64, ArtLook::ICON, 0x00000000, 'W', 0, "vendor wares tab"},
    {111389, 64, 64, ArtLook::ICON, 0xFF505868, 'S', 0, "vendor sell tab inactive"},
    {111390, 64, 64, ArtLook::ICON, 0x00000000, 'S', 0, "vendor sell tab"},
    {111391, 64, 64, ArtLook::ICON, 0xFF6A8A5A, 'M', 0, "commerce tab: exchange, trading post tab: my listings"},
    {111392, 64, 64, ArtLook::ICON, 0xFF3F6FB0, 'G', 0, "commerce tab: gem store, trading post tab: browse"},
    {111393, 64, 64, ArtLook::ICON, 0x00000000, 'S', 0, "trading post sell tab"},
    {111417, 64, 64, ArtLook::ICON, 0, 'P', 0, "Kennel kennel art empty portrait"},
    {143553, 32, 32, ArtLook::ICON, 0, '1', 0, "guild rank icon 0"},
    {143554, 32, 32, ArtLook::ICON, 0, '2', 0, "guild rank icon 1"},
    {143555, 32, 32, ArtLook::ICON, 0, '3', 0, "guild rank icon 2"},
    {143556, 32, 32, ArtLook::ICON, 0, '4', 0, "guild rank icon 3"},
    {143557, 32, 32, ArtLook::ICON, 0, '5', 0, "guild rank icon 4"},
    {157185, 64, 64, ArtLook::ICON, 0xFF5A4A7A, 'W', 0, "pet bar swap button"},
    {157186, 64, 64, ArtLook::ICON, 0xFF6A5A8A, 'W', 0, "pet bar swap button hovered"},
    {157187, 64, 64, ArtLook::ICON, 0xFF7A6A9A, 'W', 0, "pet bar swap button pressed"},
    {111312, 64, 64, ArtLook::ICON, 0xFF505868, 'W', 0, "pet bar swap button disabled"},
    {111418, 64, 64, ArtLook::ICON, 0xFF6A5A3A, 'K', 0, "pet bar kennel button"},
    {111419, 64, 64, ArtLook::ICON, 0xFF8A7A5A, 'K', 0, "pet bar kennel button pressed"},
    {111420, 64, 64, ArtLook::ICON, 0xFF7A6A4A, 'K', 0, "pet bar kennel button hovered"},
    {111421, 64, 64, ArtLook::ICON, 0xFF505868, 'S', 0, "pet bar summon button disabled"},
    {111422, 64, 64, ArtLook::ICON, 0xFF4A8A5A, 'S', 0, "pet bar summon button hovered"},
    {111423, 64, 64, ArtLook::ICON, 0xFF3A7A4A, 'S', 0, "pet bar summon button"},
    {111424, 64, 64, ArtLook::ICON, 0xFF5A9A6A, 'S', 0, "pet bar summon button pressed"},
    {111433, 64, 64, ArtLook::ICON, 0xFF505868, 'A', 0, "pet bar attack button disabled"},
    {111434, 64, 64, ArtLook::ICON, 0xFF9A4A4A, 'A', 0, "pet bar attack button hovered"},
    {111435, 64, 64, ArtLook::ICON, 0xFF8A3A3A, 'A', 0, "pet bar attack button"},
    {111436, 64, 64, ArtLook::ICON, 0xFFAA5A5A, 'A', 0, "pet bar attack button pressed"},
    {111446, 64, 64, ArtLook::ICON, 0xFF505868, 'X', 0, "skill slot locked"},
    {111449, 64, 64, ArtLook::ICON, 0xFF4A6A9A, 'G', 0, "pet bar guard mode hovered"},
    {111450, 64, 64, ArtLook::ICON, 0xFF3A5A8A, 'G', 0, "pet bar guard mode"},
    {111451, 64, 64, ArtLook::ICON, 0xFF5A7AAA, 'G', 0, "pet bar guard mode pressed"},
    {111459, 64, 64, ArtLook::ICON, 0xFF9A6A4A, 'F', 0, "pet bar attack mode hovered"},
    {111460, 64, 64, ArtLook::ICON, 0xFF8A5A3A, 'F', 0, "pet bar attack mode"},
    {111461, 64, 64, ArtLook::ICON, 0xFFAA7A5A, 'F', 0, "pet bar attack mode pressed"},
    {111470, 64, 64, ArtLook::PANEL, 0, ' ', 0, "LootWindow loot art row"},
    {111471, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "LootWindow loot art row hover"},
    {111091, 64, 64, ArtLook::ICON, 0, 'F', 0, "DyePage art favourites button"},
    {111529, 64, 64, ArtLook::ICON, 0, 'B', 0, "DyePage art brush"},
    {111530, 64, 64, ArtLook::PANEL, 0, ' ', 0, "DyeEntryGroup art swatch light"},
    {111531, 64, 64, ArtLook::PANEL, 0, ' ', 0, "DyeEntryGroup art swatch dark"},
    {111532, 64, 64, ArtLook::ICON, 0, 'F', 0, "DyeEntryGroup art favorite"},
    {111533, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "DyeEntryGroup art hover"},
    {111540, 64, 64, ArtLook::ICON, 0x00000000, 'D', 0, "dye toggle"},
    {111541, 64, 64, ArtLook::ICON, 0x00000000, 'D', 0, "dye toggle, second"},
    {111542, 64, 64, ArtLook::ICON, 0x00000000, 'D', 0, "dye toggle, third"},
    {111543, 64, 64, ArtLook::ICON, 0x00000000, 'D', 0, "dye toggle, fourth"},
    {111544, 64, 64, ArtLook::ICON, 0x00000000, 'D', 0, "dye toggle, fifth"},
    {111545, 64, 64, ArtLook::ICON, 0x00000000, 'D', 0, "dye toggle, sixth"},
    {111546, 64, 64, ArtLook::ICON, 0, 'R', 0, "EqpPage art dye revert"},
    {111547, 64, 64, ArtLook::ICON, 0, 'R', 0, "EqpPage art dye revert"},
    {111548, 64, 64, ArtLook::ICON, 0, 'R', 0, "EqpPage art dye revert"},
    {111549, 64, 64, ArtLook::ICON, 0, 'R', 0, "EqpPage art dye revert"},
    {111550, 64, 64, ArtLook::PANEL, 0, ' ', 0, "DyeSlotTray art large"},
    {111551, 64, 64, ArtLook::PANEL, 0, ' ', 0, "DyeSlotTray art small"},
    {111552, 64, 64, ArtLook::PANEL, 0, ' ', 0, "DyeSlotTray art wide"},
    {111553, 64, 64, ArtLook::ICON, 0x00000000, '1', 0, "dye grouping 1"},
    {111555, 64, 64, ArtLook::ICON, 0x00000000, '2', 0, "dye grouping 2"},
    {111557, 64, 64, ArtLook::ICON, 0x00000000, '3', 0, "dye grouping 3"},
    {111569, 64, 64, ArtLook::COIN, DEMO_ART_COIN_COPPER, 'C', 0, "coin of the low unit: copper"},
    {111571, 64, 64, ArtLook::COIN, DEMO_ART_COIN_GOLD, 'G', 0, "coin of the high unit: gold"},
    {111574, 64, 64, ArtLook::COIN, DEMO_ART_COIN_SILVER, 'S', 0, "coin of the middle unit: silver"},
    {111576, 64, 64, ArtLook::ICON, 0, 'N', 0, "AsCollection art no icon"},
    {111597, 64, 64, ArtLook::ICON, 0, 'M', 0, "MailCompose coin marker art"},
    {111598, 32, 32, ArtLook::ARROW, 0, ' ', 0, "CaDollButtons art back"},
    {111599, 32, 32, ArtLook::ARROW, 0, ' ', 0, "CaDollButtons art back hover"},
    {111600, 32, 32, ArtLook::ARROW, 0, ' ', 0, "CaDollButtons art forward"},
    {111601, 32, 32, ArtLook::ARROW, 0, ' ', 0, "CaDollButtons art forward hover"},
    {111603, 512, 256, ArtLook::BACKDROP_DOWN, 0, ' ', 0, "objective list backdrop"},
    {111604, 512, 256, ArtLook::RAMP, 0, ' ', 0, "objective list backdrop wipe"},
    {111607, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "OblDungeon art highlight"},
    {111608, 64, 64, ArtLook::ICON, 0, 'I', 0, "OblDungeon art icon"},
    {111609, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "OblBlocks art announcement highlight"},
    {111610, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "OblBlocks art corner hovered"},
    {111611, 64, 64, ArtLook::PANEL, 0, ' ', 0, "OblBlocks art corner"},
    {111612, 64, 64, ArtLook::ICON, 0, 'M', 0, "OblEvent art medals"},
    {111613, 64, 64, ArtLook::ICON, 0, 'M', 0, "OblEvent art medals"},
    {111614, 64, 64, ArtLook::ICON, 0, 'F', 0, "OblBlocks art medal frame"},
    {111615, 64, 64, ArtLook::ICON, 0, 'M', 0, "OblTask art task medal"},
    {111616, 64, 64, ArtLook::ICON, 0, 'M', 0, "OblEvent art medals"},
    {111622, 64, 64, ArtLook::PANEL, 0, ' ', 0, "OblBlocks art bullet done"},
    {111632, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "AlContents sweep art"},
    {111634, 64, 64, ArtLook::ICON, 0, 'B', 0, "OblBlocks art level badge"},
    {111641, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "OblQuest art highlight"},
    {111643, 64, 64, ArtLook::ICON, 0, 'O', 0, "OblQuest art icon own"},
    {111653, 64, 64, ArtLook::PANEL, 0, ' ', 0, "PtyParts art level back"},
    {111654, 64, 64, ArtLook::PANEL, 0, ' ', 0, "PtyParts art frame"},
    {111656, 64, 64, ArtLook::ICON, 0, 'D', 0, "PtyParts art downed"},
    {111657, 64, 64, ArtLook::PANEL, 0, ' ', 0, "PtyParts art single frame"},
    {111659, 64, 64, ArtLook::PANEL, 0, ' ', 0, "PtyParts art placeholder"},
    {111676, 64, 64, ArtLook::ICON, 0, 'A', 0, "party icon 1"},
    {111677, 64, 64, ArtLook::ICON, 0, 'B', 0, "party icon 2"},
    {111678, 64, 64, ArtLook::ICON, 0, 'C', 0, "party icon 3"},
    {111679, 64, 64, ArtLook::ICON, 0, 'D', 0, "party icon 4"},
    {111696, 64, 64, ArtLook::ICON, 0, '0', 0, "personality type 0"},
    {111697, 64, 64, ArtLook::ICON, 0, '1', 0, "personality type 1"},
    {111698, 64, 64, ArtLook::ICON, 0, '2', 0, "personality type 2"},
    {111699, 64, 64, ArtLook::ICON, 0, '3', 0, "personality type 3"},
    {111700, 64, 64, ArtLook::ICON, 0, '4', 0, "personality type 4"},
    {111701, 64, 64, ArtLook::ICON, 0, '5', 0, "personality type 5"},
    {111702, 64, 64, ArtLook::ICON, 0, '6', 0, "personality type 6"},
    {111703, 64, 64, ArtLook::ICON, 0, '7', 0, "personality type 7"},
    {111704, 64, 64, ArtLook::ICON, 0, '8', 0, "personality type 8"},
    {111705, 64, 64, ArtLook::ICON, 0, '9', 0, "personality type 9"},
    {111727, 64, 64, ArtLook::ICON, 0, 'S', 0, "InvDialog sort art"},
    {111728, 64, 64, ArtLook::ICON, 0, 'S', 0, "InvDialog sort art"},
    {111729, 64, 64, ArtLook::ICON, 0, 'S', 0, "InvDialog sort art"},
    {111734, 64, 64, ArtLook::ICON, 0, 'H', 0, "InvDialog hero art"},
    {111735, 64, 64, ArtLook::ICON, 0, 'H', 0, "InvDialog hero art"},
    {111736, 64, 64, ArtLook::ICON, 0, 'H', 0, "InvDialog hero art"},
    {111737, 64, 64, ArtLook::ICON, 0xFF3F9A6A, 'S', 0, "quick launch store"},
    {111738, 64, 64, ArtLook::ICON, 0xFF5FC08A, 'S', 0, "quick launch store hovered"},
    {111739, 64, 64, ArtLook::ICON, 0xFF2F7A5A, 'S', 0, "quick launch store pushed"},
    {111740, 64, 64, ArtLook::ICON, 0xFF505868, 'S', 0, "quick launch store disabled"},
    {111744, 64, 64, ArtLook::ICON, 0xFF3F6FB0, 'I', 0, "quick launch inventory"},
    {111745, 64, 64, ArtLook::ICON, 0xFF5F8FD0, 'I', 0, "quick launch inventory hovered"},
    {111746, 64, 64, ArtLook::ICON, 0xFF2F5F90, 'I', 0, "quick launch inventory pushed"},
    {111747, 64, 64, ArtLook::ICON, 0xFFB09A3F, '!', 0, "quick launch nearly full"},
    {111748, 64, 64, ArtLook::ICON, 0xFFB0573F, '!', 0, "quick launch full"},
    {111752, 64, 64, ArtLook::ICON, 0xFFB0573F, 'M', 0, "quick launch mail"},
    {111753, 64, 64, ArtLook::ICON, 0xFFD0775F, 'M', 0, "quick launch mail hovered"},
    {111754, 64, 64, ArtLook::ICON, 0xFF90472F, 'M', 0, "quick launch mail pushed"},
    {111755, 64, 64, ArtLook::ICON, 0xFFE0A040, 'M', 0, "quick launch mail with news"},
    {111756, 64, 64, ArtLook::ICON, 0, 'G', 0, "quick launch game menu; guild roster filter"},
    {111757, 64, 64, ArtLook::ICON, 0, 'G', 0, "quick launch game menu hovered; guild roster filter"},
    {111758, 64, 64, ArtLook::ICON, 0, 'G', 0, "quick launch game menu pushed; guild roster filter"},
    {111759, 64, 64, ArtLook::ICON, 0xFF8A4FB0, 'F', 0, "quick launch contacts"},
    {111760, 64, 64, ArtLook::ICON, 0xFFAA6FD0, 'F', 0, "quick launch contacts hovered"},
    {111761, 64, 64, ArtLook::ICON, 0xFF6A3F90, 'F', 0, "quick launch contacts pushed"},
    {111762, 64, 64, ArtLook::ICON, 0xFFE0A040, 'F', 0, "quick launch contacts with news"},
    {111763, 64, 64, ArtLook::ICON, 0, 'P', 0, "quick launch party"},
    {111764, 64, 64, ArtLook::ICON, 0xFF5A7AB0, 'P', 0, "quick launch party hovered"},
    {111765, 64, 64, ArtLook::ICON, 0xFF2F4A70, 'P', 0, "quick launch party pushed"},
    {111770, 64, 64, ArtLook::PANEL, 0, ' ', 0, "InteractButton interact art reaction"},
    // The interact button's wipe masks: it wipes in and out across itself.
    {111771, 64, 64, ArtLook::RAMP, 0, ' ', 0, "InteractButton art reaction mask"},
    {111772, 64, 64, ArtLook::MASK, 0, ' ', 0, "InteractButton art icon mask"},
    {111776, 64, 64, ArtLook::ICON, 0, 'S', 0, "SbZivozaviSmite smite files"},
    {111777, 64, 64, ArtLook::ICON, 0, 'S', 0, "SbZivozaviSmite smite files"},
    {111778, 64, 64, ArtLook::ICON, 0, 'S', 0, "SbZivozaviSmite smite files"},
    {111779, 256, 128, ArtLook::KEY_ATLAS, 0x00000000, ' ', 0, "skill input icons: key labels and badges"},
    {111783, 64, 64, ArtLook::ICON, 0, 'B', 0, "SbSlot skillbar select button art"},
    {111784, 64, 64, ArtLook::ICON, 0, 'B', 0, "SbSlot skillbar select button art"},
    {111785, 64, 64, ArtLook::ICON, 0, 'B', 0, "SbSlot skillbar select button art"},
    {111786, 64, 64, ArtLook::BORDER, 0xFFD8B45A, ' ', 7, "skill image border: auto-attack"},
    {111787, 64, 64, ArtLook::BORDER, 0xFFE0E8F4, ' ', 7, "skill image border, third style"},
    {111788, 64, 64, ArtLook::BORDER, 0x00000000, ' ', 7, "skill image border"},
    {111790, 64, 64, ArtLook::ICON, 0xFF303848, '?', 8, "skill without an icon"},
    {111791, 64, 64, ArtLook::OUTLINE, 0xFFF0D890, ' ', 8, "skill image hovered"},
    {111792, 64, 64, ArtLook::MASK, 0x00000000, ' ', 0, "skill icon mask"},
    {111793, 64, 64, ArtLook::SHADE, 0, ' ', 0, "skill image energy needed"},
    {111794, 64, 64, ArtLook::SHADE, 0, ' ', 0, "skill image recharge sweep"},
    {111795, 64, 64, ArtLook::MASK, 0, ' ', 0, "skill image recharge sweep mask"},
    {111796, 256, 128, ArtLook::ACTIVATION_ATLAS, 0, ' ', 0, "skill activation animation atlas"},
    {111798, 64, 64, ArtLook::OUTLINE, 0xFFD8B45A, ' ', 8, "skill image pressed"},
    {111800, 64, 64, ArtLook::BORDER, 0x90FFFFFF, ' ', 8, "skill ready shine, over every ready skill"},
    {111801, 512, 64, ArtLook::PANEL, 0x00000000, ' ', 0, "skill bar frame, widest"},
    {111802, 128, 64, ArtLook::PANEL, 0x00000000, ' ', 0, "skill bar frame, one slot"},
    {111803, 256, 64, ArtLook::PANEL, 0x00000000, ' ', 0, "skill bar frame, three slots"},
    {111804, 128, 64, ArtLook::PANEL, 0x00000000, ' ', 0, "skill bar frame, two slots"},
    {111807, 64, 64, ArtLook::PANEL, 0, ' ', 0, "SkpSegment file back"},
    {111808, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "SkpSegment file flash"},
    {111809, 64, 16, ArtLook::SOLID, 0xFFD8B45A, ' ', 0, "SkpSegment file fill cast"},
    {111810, 64, 16, ArtLook::SOLID, 0xFFE8D08A, ' ', 0, "SkpSegment file fill"},
    {111811, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "SkpSegment file glow d"},
    {111812, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "SkpSegment file glow c"},
    {111813, 256, 64, ArtLook::MASK, 0, ' ', 0, "SkpSegment cast, warmup and first stage art, along the bar"},
    {111814, 64, 64, ArtLook::MASK, 0, ' ', 0, "SkpSegment cast, warmup and first stage art, at the fill point"},
    {111815, 256, 64, ArtLook::MASK, 0, ' ', 0, "SkpSegment channel and second stage art, along the bar"},
    {111816, 64, 64, ArtLook::MASK, 0, ' ', 0, "SkpSegment channel and second stage art, at the fill point"},
    {111817, 256, 64, ArtLook::MASK, 0, ' ', 0, "SkpSegment third stage art, along the bar"},
    {111818, 64, 64, ArtLook::MASK, 0, ' ', 0, "SkpSegment third stage art, at the fill point"},
    {111819, 256, 64, ArtLook::MASK, 0, ' ', 0, "SkpSegment later stages art, along the bar"},
    {111820, 64, 64, ArtLook::MASK, 0, ' ', 0, "SkpSegment later stages art, at the fill point"},
    {111829, 512, 16, ArtLook::EDGE, 0, ' ', 0, "QpQuestInfo art divider"},
    {112043, 64, 64, ArtLook::PANEL, 0, ' ', 0, "ItemToolTip file empty upgrade"},
    {143379, 64, 64, ArtLook::PANEL, 0, ' ', 0, "InvBagSlot bag slot art background"},
    {156427, 64, 64, ArtLook::PANEL, 0, ' ', 0, "PvpGameStatus pvp status art"},
    {156428, 64, 64, ArtLook::PANEL, 0, ' ', 0, "PvpRespawnTimer pvp respawn art"},
    {156430, 64, 64, ArtLook::PANEL, 0, ' ', 0, "PvpScoreboard pvp scoreboard art header"},
    {156431, 64, 64, ArtLook::PANEL, 0, ' ', 0, "PvpScoreboard pvp scoreboard art header mirrored"},
    {156432, 64, 64, ArtLook::PANEL, 0, ' ', 0, "PvpScoreboard pvp scoreboard art marker"},
    {156433, 64, 64, ArtLook::PANEL, 0, ' ', 0, "PvpScoreDetails pvp score details art heading"},
    {156434, 64, 64, ArtLook::PANEL, 0, ' ', 0, "PvpKillFeed pvp kill feed art background"},
    {156435, 64, 64, ArtLook::ICON, 0, 'S', 0, "PvpKillFeed pvp kill feed art default skill"},
    {156436, 64, 64, ArtLook::PANEL, 0, ' ', 0, "PvpBanners pvp game state art"},
    {156439, 64, 64, ArtLook::PANEL, 0, ' ', 0, "PvpScoreboard pvp scoreboard art top"},
    {156740, 64, 64, ArtLook::PANEL, 0, ' ', 0, "DlgGameMenu art background normal"},
    {156741, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "DlgGameMenu art background hovered"},
    {156742, 64, 64, ArtLook::PANEL, 0, ' ', 0, "DlgGameMenu art background pressed"},
    {156743, 64, 64, ArtLook::ICON, 0, 'A', 0, "DlgGameMenu art icon account"},
    {156744, 64, 64, ArtLook::ICON, 0, 'R', 0, "DlgGameMenu art icon resume"},
    {156745, 64, 64, ArtLook::ICON, 0, 'O', 0, "DlgGameMenu art icon options"},
    {156746, 64, 64, ArtLook::ICON, 0, 'C', 0, "DlgGameMenu art icon commerce"},
    {156747, 64, 64, ArtLook::ICON, 0, 'E', 0, "DlgGameMenu art icon demo end"},
    {156748, 64, 64, ArtLook::ICON, 0, 'O', 0, "DlgGameMenu art icon log out"},
    {156749, 64, 64, ArtLook::ICON, 0, 'E', 0, "DlgGameMenu art icon exit"},
    {156750, 64, 64, ArtLook::ICON, 0, 'L', 0, "DlgGameMenu art icon language"},
    {156751, 64, 64, ArtLook::ICON, 0, 'S', 0, "DlgGameMenu art icon start"},
    {157043, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: profession answers"},
    {157044, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: profession answers"},
    {157045, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: profession answers"},
    {157133, 32, 32, ArtLook::ARROW, 0, ' ', 0, "CtlCollapsible ctl collapsible art arrow"},
    {157134, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "CtlCollapsible ctl collapsible art flash"},
    {157135, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "CtlCollapsible ctl collapsible art hover"},
    {157136, 64, 64, ArtLook::PANEL, 0, ' ', 0, "CtlCollapsible ctl collapsible art background"},
    {157150, 64, 64, ArtLook::PANEL, 0, ' ', 0, "CtlProgress spinner art"},
    {157158, 64, 64, ArtLook::ICON, 0, '0', 0, "EqpPage art outfit 0"},
    {157159, 64, 64, ArtLook::ICON, 0, '0', 0, "EqpPage art outfit 0"},
    {157160, 64, 64, ArtLook::ICON, 0, '0', 0, "EqpPage art outfit 0"},
    {157161, 64, 64, ArtLook::ICON, 0, '1', 0, "EqpPage art outfit 1"},
    {157162, 64, 64, ArtLook::ICON, 0, '1', 0, "EqpPage art outfit 1"},
    {157163, 64, 64, ArtLook::ICON, 0, '1', 0, "EqpPage art outfit 1"},
    {157165, 128, 128, ArtLook::ICON, 0xFF3E4A5E, 'Y', 33, "equipment slot empty: aquatic helm"},
    {157166, 128, 128, ArtLook::ICON, 0xFF3E4A5E, 'X', 33, "equipment slot empty: outfit"},
    {157167, 1024, 128, ArtLook::SHADE, 0x00000000, ' ', 0, "HUD bottom strip left"},
    {157168, 1024, 128, ArtLook::SHADE, 0x00000000, ' ', 0, "HUD bottom strip right"},
    {157171, 1024, 128, ArtLook::SHADE, 0x00000000, ' ', 0, "HUD bottom strip middle"},
    {157172, 1024, 128, ArtLook::MASK, 0x00000000, ' ', 0, "HUD bottom strip middle mask"},
    {157173, 1024, 256, ArtLook::GLOW, 0x60FFC080, ' ', 0, "HUD overlay sweep: combat, first"},
    {157174, 1024, 256, ArtLook::GLOW, 0x60FFC080, ' ', 0, "HUD overlay sweep: combat, second"},
    {157175, 1024, 256, ArtLook::MASK, 0x00000000, ' ', 0, "HUD overlay sweep mask: combat"},
    {157176, 1024, 256, ArtLook::GLOW, 0x60FFFFFF, ' ', 0, "HUD overlay sweep: first"},
    {157177, 1024, 256, ArtLook::GLOW, 0x60FFFFFF, ' ', 0, "HUD overlay sweep: second"},
    {157178, 1024, 256, ArtLook::MASK, 0x00000000, ' ', 0, "HUD overlay sweep mask"},
    {157194, 64, 64, ArtLook::ICON, 0, 'E', 0, "SkillDescription sd icon endurance"},
    {157196, 64, 64, ArtLook::ICON, 0, 'R', 0, "SkillDescription sd icon resource"},
    {157198, 64, 64, ArtLook::ICON, 0, 'R', 0, "SkillDescription sd icon recharge"},
    {157209, 32, 32, ArtLook::ARROW, 0, ' ', 0, "AsBank art next"},
    {157211, 64, 64, ArtLook::PANEL, 0, ' ', 0, "AsBank art owned"},
    {157214, 64, 64, ArtLook::ICON, 0xFF505868, 'A', 0, "hero sheet achievements tab disabled"},
    {157215, 64, 64, ArtLook::ICON, 0x00000000, 'A', 0, "hero sheet achievements tab"},
    {157216, 64, 64, ArtLook::ICON, 0xFF5A7AB0, 'A', 0, "hero sheet achievements tab hovered"},
    {157233, 64, 64, ArtLook::RAMP, 0, ' ', 0, "InteractButton art picture mask"},
    // A character's interact picture and its hovered form: a tile within the
    // button's part {0, 29, 243, 100} of 256 x 128, dark behind its label.
    {157246, 256, 128, ArtLook::ICON, 0xE0263044, ' ', 29, "InteractButton character"},
    {157247, 256, 128, ArtLook::ICON, 0xE0344466, ' ', 29, "InteractButton character hovered"},
    {157248, 64, 64, ArtLook::ICON, 0, 'S', 0, "AsPropBossTarget prop boss icon selected"},
    {157249, 64, 64, ArtLook::ICON, 0, 'B', 0, "AsPropBossTarget prop boss icon"},
    {157254, 64, 64, ArtLook::PANEL, 0, ' ', 0, "AsCollection art cell"},
    {157296, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "AsCollection art highlight"},
    {157297, 64, 64, ArtLook::PANEL, 0, ' ', 0, "InvItemSlot item slot art drop refused"},
    {157298, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "AsCollection art hover"},
    {157299, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "AsCollection art hover stack"},
    {157301, 64, 64, ArtLook::PANEL, 0, ' ', 0, "QpStoryEntry art"},
    {157302, 64, 64, ArtLook::PANEL, 0, ' ', 0, "QpStoryEntry art"},
    {157303, 64, 64, ArtLook::PANEL, 0, ' ', 0, "QpStoryEntry art"},
    {157304, 64, 64, ArtLook::PANEL, 0, ' ', 0, "QpStoryEntry art"},
    {157305, 64, 64, ArtLook::PANEL, 0, ' ', 0, "QpStoryEntry art"},
    {157306, 64, 64, ArtLook::PANEL, 0, ' ', 0, "QpStoryEntry art"},
    {157307, 64, 64, ArtLook::PANEL, 0, ' ', 0, "QpStoryEntry art"},
    {157308, 64, 64, ArtLook::PANEL, 0, ' ', 0, "QpStoryEntry art"},
    {157318, 64, 64, ArtLook::ICON, 0, 'P', 0, "QpQuestInfo art default picture"},
    {157321, 64, 64, ArtLook::ICON, 0, 'F', 0, "QpQuestInfo art trophy frame"},
    {193566, 64, 64, ArtLook::PANEL, 0, ' ', 0, "CtlSliderSkin ctl slider art track v"},
    {193567, 64, 64, ArtLook::PANEL, 0, ' ', 0, "CtlSliderSkin ctl slider art track h"},
    {193568, 64, 64, ArtLook::PANEL, 0, ' ', 0, "CtlSliderSkin ctl slider art track end"},
    {193573, 64, 64, ArtLook::PANEL, 0, ' ', 0, "CtlColorSwatch ctl color swatch art tile odd"},
    {193574, 64, 64, ArtLook::PANEL, 0, ' ', 0, "CtlColorSwatch ctl color swatch art tile even"},
    {193575, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "CtlColorSwatch ctl color swatch art hover"},
    {193576, 64, 64, ArtLook::MASK, 0, ' ', 0, "CtlColorSwatch ctl color swatch art hover mask"},
    {193577, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "CtlColorSwatch ctl color swatch art selected"},
    {193578, 64, 64, ArtLook::MASK, 0, ' ', 0, "CtlColorSwatch ctl color swatch art selected mask"},
    {193579, 128, 128, ArtLook::OUTLINE, 0xFFE0E8F4, ' ', 0, "character list slot hovered"},
    {193580, 128, 128, ArtLook::MASK, 0, ' ', 0, "character list slot hover wipe mask"},
    {193581, 128, 128, ArtLook::OUTLINE, 0xFFD8B45A, ' ', 0, "character list slot selected"},
    {193582, 128, 128, ArtLook::MASK, 0, ' ', 0, "character list slot selection wipe mask"},
    // The appearance editor's button rings and glows: each round the
    // middle of its button's icon art, where the icon's tile sits, and
    // clear round it, where the neighbours' icon areas reach.
    {193583, 128, 128, ArtLook::RING, 0xFFD8B45A, ' ', 32, "appearance button selection ring"},
    {193584, 128, 128, ArtLook::RING, 0xFFE0E8F4, ' ', 32, "appearance button hover glow"},
    {193585, 128, 128, ArtLook::BRACKET, 0, ' ', 0, "CtlSelectionGrid art background"},
    {193586, 32, 32, ArtLook::ARROW, 0, ' ', 0, "CtlSelectionGrid art back"},
    {193587, 32, 32, ArtLook::ARROW, 0, ' ', 0, "CtlSelectionGrid art back hover"},
    {193588, 32, 32, ArtLook::ARROW, 0, ' ', 0, "CtlSelectionGrid art forward"},
    {193589, 32, 32, ArtLook::ARROW, 0, ' ', 0, "CtlSelectionGrid art forward hover"},
    {193590, 256, 128, ArtLook::OUTLINE, 0xFFD8B45A, ' ', 32, "appearance main button selection ring"},
    {193591, 256, 128, ArtLook::OUTLINE, 0xFFE0E8F4, ' ', 32, "appearance main button hover glow"},
    {193592, 256, 256, ArtLook::SILHOUETTE, 0xC0E0E8F4, ' ', 0, "appearance height slider's figure"},
    {193610, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: race answers"},
    {193611, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: race answers"},
    {193612, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: the race's later questions answers"},
    {193613, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: the race's later questions answers"},
    {193614, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: the race's later questions answers"},
    {193615, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: the race's later questions answers"},
    {193616, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: the race's later questions answers"},
    {193617, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: the race's later questions answers"},
    {193721, 64, 64, ArtLook::PANEL, 0, ' ', 0, "CrRecipe page background"},
    {193737, 64, 64, ArtLook::ARROW, 0xFFB8C4D4, ' ', 0, "evade button: a dodge arrow"},
    {193738, 64, 64, ArtLook::ARROW, 0xFFFFEAB8, ' ', 0, "evade button: a dodge arrow, hovered"},
    {193739, 64, 64, ArtLook::ARROW, 0xFFFFFFFF, ' ', 0, "evade button: a dodge arrow, pressed"},
    {193740, 64, 64, ArtLook::ARROW, 0xFF606870, ' ', 0, "evade button: a dodge arrow, disabled"},
    {193747, 64, 64, ArtLook::ICON, 0, 'F', 0, "SdFact icon flag"},
    {193752, 64, 64, ArtLook::ICON, 0, 'D', 0, "SdFact sd icon default"},
    {193770, 64, 64, ArtLook::PANEL, 0, ' ', 0, "AsName art sidekick up"},
    {193771, 64, 64, ArtLook::PANEL, 0, ' ', 0, "AsName art sidekick down"},
    {193773, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "SlotHighlight slot highlight art corner inside"},
    {193774, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "SlotHighlight slot highlight art edge"},
    {193775, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "SlotHighlight slot highlight art corner outside"},
    {323796, 64, 64, ArtLook::ICON, 0, 'O', 0, "OblQuest art icon other"},
    {354957, 64, 16, ArtLook::BAR, 0, ' ', 0, "InsetView inset view art bar"},
    {354958, 32, 32, ArtLook::ARROW, 0, ' ', 0, "CtlGridView ctl grid art arrow sorted"},
    {354959, 32, 32, ArtLook::ARROW, 0, ' ', 0, "CtlGridView ctl grid art arrow"},
    {355025, 64, 64, ArtLook::ICON, 0, 'I', 0, "SupplyMeter icon file"},
    {355049, 64, 64, ArtLook::ICON, 0, 'D', 0, "AchList art category default"},
    {355050, 64, 64, ArtLook::PANEL, 0, ' ', 0, "AchEntry files"},
    {355051, 64, 64, ArtLook::PANEL, 0, ' ', 0, "AchEntry files"},
    {355052, 64, 64, ArtLook::PANEL, 0, ' ', 0, "AchEntry files"},
    {355053, 64, 64, ArtLook::PANEL, 0, ' ', 0, "AchList art rotation open"},
    {355054, 64, 64, ArtLook::PANEL, 0, ' ', 0, "AchList art rotation done"},
    {355055, 64, 64, ArtLook::ICON, 0, 'O', 0, "AchEntry art check open"},
    {355057, 64, 64, ArtLook::ICON, 0, 'B', 0, "AchEntry art badges"},
    {355797, 64, 64, ArtLook::MASK, 0, ' ', 0, "CsAwards art wipe 0"},
    {355798, 64, 64, ArtLook::MASK, 0, ' ', 0, "CsAwards art wipe 1"},
    {355799, 64, 64, ArtLook::ICON, 0, 'P', 0, "CsAwards art points icon"},
    {355804, 128, 128, ArtLook::PANEL, 0, ' ', 0, "character list slot background"},
    {355809, 64, 64, ArtLook::PANEL, 0, ' ', 0, "CsAwards glory art"},
    {355810, 64, 64, ArtLook::PANEL, 0, ' ', 0, "CsAwards glory art"},
    {355812, 64, 64, ArtLook::PANEL, 0, ' ', 0, "CsAwards glory art"},
    {355813, 64, 64, ArtLook::PANEL, 0, ' ', 0, "CsAwards glory art"},
    {355814, 64, 64, ArtLook::PANEL, 0, ' ', 0, "CsAwards glory art"},
    {355815, 64, 64, ArtLook::PANEL, 0, ' ', 0, "CsAwards glory art"},
    {355827, 64, 64, ArtLook::PANEL, 0, ' ', 0, "CsAwards tvt art"},
    {355828, 64, 64, ArtLook::PANEL, 0, ' ', 0, "CsAwards tvt art"},
    {355830, 64, 64, ArtLook::PANEL, 0, ' ', 0, "CsAwards tvt art"},
    {355831, 64, 64, ArtLook::PANEL, 0, ' ', 0, "CsAwards tvt art"},
    {355832, 64, 64, ArtLook::PANEL, 0, ' ', 0, "CsAwards tvt art"},
    {355886, 64, 64, ArtLook::PANEL, 0, ' ', 0, "CsAwards art collapse"},
    {355887, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "CsAwards art collapse over"},
    {355998, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "EntryHighlight entry highlight art 0"},
    {355999, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "EntryHighlight entry highlight art 1"},
    {356194, 64, 64, ArtLook::PANEL, 0, ' ', 0, "DwnBanner art rally banner"},
    {356196, 64, 64, ArtLook::PANEL, 0, ' ', 0, "EqpBrokenOverlay art figure"},
    {356239, 64, 64, ArtLook::PANEL, 0, ' ', 0, "EqpPage art aquatic band"},
    {356266, 64, 64, ArtLook::ICON, 0, 'C', 0, "GuildQueue art cancel"},
    {356267, 64, 64, ArtLook::ICON, 0, 'C', 0, "GuildQueue art cancel"},
    {356268, 64, 64, ArtLook::ICON, 0, 'A', 0, "GuildQueue art accept"},
    {356269, 64, 64, ArtLook::ICON, 0, 'A', 0, "GuildQueue art accept"},
    {356270, 64, 64, ArtLook::ICON, 0, 'R', 0, "GuildQueue art remove"},
    {356271, 64, 64, ArtLook::ICON, 0, 'R', 0, "GuildQueue art remove"},
    {356272, 64, 64, ArtLook::ICON, 0, 'E', 0, "GuildQueue art edit"},
    {356273, 64, 64, ArtLook::ICON, 0, 'E', 0, "GuildQueue art edit"},
    {356274, 32, 32, ArtLook::ARROW, 0, ' ', 0, "GuildQueue art arrow"},
    {356275, 32, 32, ArtLook::ARROW, 0, ' ', 0, "GuildQueue art arrow"},
    {356276, 64, 64, ArtLook::ICON, 0, 'B', 0, "GuildQueue art boost"},
    {356277, 64, 64, ArtLook::ICON, 0, 'B', 0, "GuildQueue art boost"},
    {356278, 64, 64, ArtLook::ICON, 0, 'B', 0, "GuildQueue art boost"},
    {356280, 64, 64, ArtLook::PANEL, 0, ' ', 0, "GuildInfluence art levels"},
    {356286, 64, 64, ArtLook::ICON, 0, 'P', 0, "GuildRoster art header points"},
    {356287, 64, 64, ArtLook::ICON, 0, 'C', 0, "GuildRoster art header craft"},
    {356297, 64, 64, ArtLook::ICON, 0, 'A', 0, "EmdPreview flag art a"},
    {356298, 64, 64, ArtLook::ICON, 0, 'A', 0, "EmdPreview flag art a"},
    {356299, 64, 64, ArtLook::ICON, 0, 'A', 0, "EmdPreview flag art a"},
    {356300, 64, 64, ArtLook::ICON, 0, 'B', 0, "EmdPreview flag art b"},
    {356301, 64, 64, ArtLook::ICON, 0, 'B', 0, "EmdPreview flag art b"},
    {356302, 64, 64, ArtLook::ICON, 0, 'B', 0, "EmdPreview flag art b"},
    {356470, 64, 64, ArtLook::ICON, 0, 'I', 0, "AsDeathPenalty art icons"},
    {356504, 64, 64, ArtLook::ICON, 0, 'F', 0, "MailDialog mail icon template flagged"},
    {356521, 64, 64, ArtLook::PANEL, 0, ' ', 0, "CsList art banner"},
    {356539, 64, 64, ArtLook::ICON, 0, 'R', 0, "contacts tab: recent"},
    {356540, 64, 64, ArtLook::ICON, 0xFF5A7AB0, 'R', 0, "contacts tab: recent, hovered"},
    {356541, 64, 64, ArtLook::ICON, 0, 'B', 0, "contacts tab: blocked"},
    {356542, 64, 64, ArtLook::ICON, 0xFF5A7AB0, 'B', 0, "contacts tab: blocked, hovered"},
    {356543, 64, 64, ArtLook::ICON, 0, 'F', 0, "contacts tab: friends"},
    {356544, 64, 64, ArtLook::ICON, 0xFF5A7AB0, 'F', 0, "contacts tab: friends, hovered"},
    {356563, 64, 64, ArtLook::ICON, 0xFF5A7AB0, 'N', 0, "guild ranks tab hovered"},
    {356564, 64, 64, ArtLook::ICON, 0x00000000, 'N', 0, "guild ranks tab"},
    {356575, 64, 64, ArtLook::ICON, 0xFF5A7AB0, 'K', 0, "hero sheet skills tab hovered"},
    {356576, 64, 64, ArtLook::ICON, 0x00000000, 'K', 0, "hero sheet skills tab"},
    {356686, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "Kennel kennel art entry hover"},
    {356736, 64, 64, ArtLook::PANEL, 0, ' ', 0, "EqpBrokenOverlay art broken"},
    {356737, 64, 64, ArtLook::PANEL, 0, ' ', 0, "EqpBrokenOverlay art damaged"},
    {356823, 64, 64, ArtLook::ICON, 0, 'V', 0, "PtyMember vote art"},
    {356945, 64, 64, ArtLook::ICON, 0xFFB0573F, 'P', 0, "quick launch player versus player"},
    {356946, 64, 64, ArtLook::ICON, 0xFFD0775F, 'P', 0, "quick launch player versus player hovered"},
    {356947, 64, 64, ArtLook::ICON, 0xFF90472F, 'P', 0, "quick launch player versus player pushed"},
    {356995, 32, 32, ArtLook::ARROW, 0, ' ', 0, "SkGrid art equip arrow"},
    {356996, 64, 64, ArtLook::ICON, 0, 'L', 0, "SkSkill art locked"},
    {356997, 64, 64, ArtLook::ICON, 0, 'P', 0, "SkSkill art skill point"},
    {356998, 64, 64, ArtLook::ICON, 0, 'P', 0, "SkGrid art trait points"},
    {356999, 64, 64, ArtLook::PANEL, 0, ' ', 0, "SkSkill art tray"},
    {357001, 64, 64, ArtLook::ICON, 0, 'A', 0, "SkSkill art not armed"},
    {357003, 64, 64, ArtLook::ICON, 0, 'A', 0, "SkSkill art armed"},
    {357068, 64, 64, ArtLook::PANEL, 0, ' ', 0, "ChtrTraitLine art effect 0"},
    {357069, 64, 64, ArtLook::PANEL, 0, ' ', 0, "ChtrTraitLine art effect 1"},
    {357070, 64, 64, ArtLook::ICON, 0, 'P', 0, "ChtrTraitLine art plus"},
    {357077, 64, 64, ArtLook::PANEL, 0, ' ', 0, "ChtrTraitSlot art select"},
    {357081, 64, 64, ArtLook::PANEL, 0, ' ', 0, "ChtrTraitLine banner art first"},
    {457718, 64, 64, ArtLook::ICON, 0, 'S', 0, "QlPartyPopup art squad"},
    {464679, 128, 128, ArtLook::RING, 0xFF3F9AB0, ' ', 0, "selection ring of the player's own agent"},
    {464653, 512, 16, ArtLook::EDGE, 0, ' ', 0, "GuildRanks art drop edge"},
    {464664, 64, 64, ArtLook::PANEL, 0, ' ', 0, "AlContents art unlock back"},
    {464665, 64, 64, ArtLook::PANEL, 0, ' ', 0, "AlContents art unlock image"},
    {464705, 512, 256, ArtLook::ICON_LIST, 0, ' ', 128, "biography and story icons: profession answers"},
    {465003, 32, 32, ArtLook::ICON, 0xFF4A5A7A, 'v', 0, "chat tab options button"},
    {465004, 32, 32, ArtLook::ICON, 0xFF6A7FA8, 'v', 0, "chat tab options button, second image"},
    {465037, 256, 256, ArtLook::COMPASS_RIM, 0, ' ', 0, "HUD corner image: the compass's rim"},
    {465051, 64, 64, ArtLook::ICON, 0, 'L', 0, "UsrGridCells art lfg"},
    {465101, 64, 64, ArtLook::ICON, 0, 'R', 0, "DwnRally downed rally art"},
    {465102, 64, 64, ArtLook::ICON, 0, 'H', 0, "DwnRally downed rally art hover"},
    {465103, 64, 64, ArtLook::ICON, 0, 'H', 0, "DwnRally downed rally art held"},
    {465110, 128, 128, ArtLook::ICON, 0xFF6A3040, '-', 33, "equipment slot locked"},
    {465132, 32, 32, ArtLook::ICON, 0, '6', 0, "guild rank icon 5"},
    {465133, 32, 32, ArtLook::ICON, 0, '7', 0, "guild rank icon 6"},
    {465134, 32, 32, ArtLook::ICON, 0, '8', 0, "guild rank icon 7"},
    {465135, 32, 32, ArtLook::ICON, 0, '9', 0, "guild rank icon 8"},
    {465136, 32, 32, ArtLook::ICON, 0, 'A', 0, "guild rank icon 9"},
    {465137, 32, 32, ArtLook::ICON, 0, 'B', 0, "guild rank icon 10"},
    {465138, 32, 32, ArtLook::ICON, 0, 'C', 0, "guild rank icon 11"},
    {465213, 64, 64, ArtLook::ICON, 0, 'A', 0, "SdFact icon area"},
    {465214, 64, 64, ArtLook::ICON, 0, 'I', 0, "SdFact icon interact"},
    {465225, 64, 64, ArtLook::ICON, 0, 'L', 0, "contacts tab: looking for a group"},
    {465226, 64, 64, ArtLook::ICON, 0xFF5A7AB0, 'L', 0, "contacts tab: looking for a group, hovered"},
    {465232, 64, 64, ArtLook::ICON, 0xFF6A8A5A, 'M', 0, "trading post tab: my listings"},
    {465233, 64, 64, ArtLook::ICON, 0xFF3F6FB0, 'B', 0, "trading post tab: browse"},
    {465234, 64, 64, ArtLook::ICON, 0xFF9A6A3F, 'P', 0, "trading post tab: pick up"},
    {465235, 64, 64, ArtLook::ICON, 0xFF9A6A3F, 'P', 0, "trading post tab: pick up, selected"},
    {465236, 64, 64, ArtLook::ICON, 0xFFB0573F, 'S', 0, "trading post tab: sell"},
    {465254, 64, 64, ArtLook::PANEL, 0, ' ', 0, "OblEvent art major background"},
    {465255, 64, 64, ArtLook::PANEL, 0, ' ', 0, "OblEvent art major background"},
    {465256, 64, 64, ArtLook::PANEL, 0, ' ', 0, "OblBlocks art title banner"},
    {465271, 64, 64, ArtLook::ICON, 0xFF3F9AB0, 'W', 0, "world map button"},
    {465272, 64, 64, ArtLook::ICON, 0xFF5FBAD0, 'W', 0, "world map button hovered"},
    {465273, 64, 64, ArtLook::ICON, 0xFF2F7A90, 'W', 0, "world map button pushed"},
    {465287, 256, 256, ArtLook::SILHOUETTE, 0xC0E0E8F4, ' ', 0, "story page portrait, sex 1 race 0"},
    {465288, 256, 256, ArtLook::SILHOUETTE, 0xC0E0E8F4, ' ', 0, "story page portrait, sex 0 race 0"},
    {465289, 256, 256, ArtLook::SILHOUETTE, 0xC0E0E8F4, ' ', 0, "story page portrait, sex 1 race 1"},
    {465290, 256, 256, ArtLook::SILHOUETTE, 0xC0E0E8F4, ' ', 0, "story page portrait, sex 0 race 1"},
    {465291, 256, 256, ArtLook::SILHOUETTE, 0xC0E0E8F4, ' ', 0, "story page portrait, sex 1 race 2"},
    {465292, 256, 256, ArtLook::SILHOUETTE, 0xC0E0E8F4, ' ', 0, "story page portrait, sex 0 race 2"},
    {465293, 256, 256, ArtLook::SILHOUETTE, 0xC0E0E8F4, ' ', 0, "story page portrait, sex 1 race 3"},
    {465294, 256, 256, ArtLook::SILHOUETTE, 0xC0E0E8F4, ' ', 0, "story page portrait, sex 0 race 3"},
    {465295, 256, 256, ArtLook::SILHOUETTE, 0xC0E0E8F4, ' ', 0, "story page portrait, sex 1 race 4"},
    {465296, 256, 256, ArtLook::SILHOUETTE, 0xC0E0E8F4, ' ', 0, "story page portrait, sex 0 race 4"},
    {465302, 64, 64, ArtLook::ICON, 0, 'L', 0, "ChtrTraitLine art locked"},
    {465303, 64, 64, ArtLook::OUTLINE, 0, ' ', 0, "ChtrTraitLine art overlay"},
    {1401033, 64, 64, ArtLook::PANEL, 0, ' ', 0, "ConvArt list background"},
    {1401034, 64, 64, ArtLook::PANEL, 0, ' ', 0, "ConvArt list background"},
    {1401035, 64, 64, ArtLook::PANEL, 0, ' ', 0, "ConvArt list background"},
    {1401040, 64, 64, ArtLook::PANEL, 0, ' ', 0, "ConvArt line background"},
    {1401049, 64, 64, ArtLook::ICON, 0, 'T', 0, "ConvArt timer icon"},
    {16814708, 32, 32, ArtLook::ICON, 0xFF3F9AB0, 'P', 0, "world map point of interest"},
    {16832495, 32, 32, ArtLook::RING, 0xFFE0E8F4, ' ', 0, "world map timed state"},
    {16832496, 32, 32, ArtLook::DISC, 0xFF3FB04F, ' ', 0, "world map friendly agent"},
    {16832497, 32, 32, ArtLook::DISC, 0xFFE0D040, ' ', 0, "world map neutral agent"},
    {16832498, 32, 32, ArtLook::DISC, 0xFFD04040, ' ', 0, "world map hostile agent"},
    {16832500, 32, 32, ArtLook::DISC, 0xFF8ABFF0, ' ', 0, "world map own minion"},
    {16832501, 32, 32, ArtLook::DISC, 0xFF5FB4F0, ' ', 0, "world map party member"},
    {16832502, 32, 32, ArtLook::MASK, 0x00000000, ' ', 0, "world map instance mask"},
    {16832503, 32, 32, ArtLook::ARROW, 0xFFE0E8F4, ' ', 0, "world map height arrow"},
    {16832506, 32, 32, ArtLook::DISC, 0x80FFFFFF, ' ', 0, "world map trail"},
    {16888616, 32, 32, ArtLook::ARROW, 0xFFD8B45A, ' ', 0, "world map controlled character"},
    {16888622, 64, 64, ArtLook::RING, 0xFFE0E8F4, ' ', 0, "world map ping"},
    {16888623, 64, 64, ArtLook::RING, 0xFFD8B45A, ' ', 0, "world map ping ring"},
    {16889103, 64, 64, ArtLook::ICON, 0xFF5A7AB0, 'K', 0, "options controls tab hovered"},
    {16889104, 64, 64, ArtLook::ICON, 0x00000000, 'K', 0, "options controls tab"},
    {16889105, 64, 64, ArtLook::ICON, 0xFF5A7AB0, 'G', 0, "options general tab hovered"},
    {16889106, 64, 64, ArtLook::ICON, 0x00000000, 'G', 0, "options general tab"},
    {16889107, 64, 64, ArtLook::ICON, 0xFF5A7AB0, 'S', 0, "options sound tab hovered"},
    {16889108, 64, 64, ArtLook::ICON, 0x00000000, 'S', 0, "options sound tab"},
    {16889109, 64, 64, ArtLook::ICON, 0xFF5A7AB0, 'V', 0, "options graphics tab hovered"},
    {16889110, 64, 64, ArtLook::ICON, 0x00000000, 'V', 0, "options graphics tab"},
    {16889780, 32, 32, ArtLook::ICON, 0xFF3F9A6A, 'R', 0, "world map resource node 1"},
    {16889781, 32, 32, ArtLook::ICON, 0xFF3F9A6A, 'R', 0, "world map resource node 2"},
    {16889782, 32, 32, ArtLook::ICON, 0xFF3F9A6A, 'R', 0, "world map resource node 3"},
    {17102304, 64, 64, ArtLook::ICON, 0xFF3F6FB0, 'B', 0, "team scores: objective kind 1, first team"},
    {17102305, 64, 64, ArtLook::ICON, 0xFF3F9A6A, 'B', 0, "team scores: objective kind 1, second team"},
    {17102306, 64, 64, ArtLook::ICON, 0xFFB03F3F, 'B', 0, "team scores: objective kind 1, third team"},
    {17133708, 512, 32, ArtLook::HEADING_STRIP, 0, ' ', 0, "team windows: section heading strip"},
    {17135932, 64, 64, ArtLook::ICON, 0xFF3F6FB0, 'A', 0, "team scores: objective kind 0, first team"},
    {17135933, 64, 64, ArtLook::ICON, 0xFF3F9A6A, 'A', 0, "team scores: objective kind 0, second team"},
    {17135934, 64, 64, ArtLook::ICON, 0xFFB03F3F, 'A', 0, "team scores: objective kind 0, third team"},
    {17135935, 256, 256, ArtLook::RING, 0, ' ', 0, "team scores: the score-rate pie's frame"},
    {17135936, 256, 256, ArtLook::DISC, 0xFF3F6FB0, ' ', 0, "team scores: the pie's first team"},
    {17135937, 256, 256, ArtLook::EDGE, 0, ' ', 0, "team scores: the pie's separator"},
    {17135938, 256, 256, ArtLook::DISC, 0xFF3F9A6A, ' ', 0, "team scores: the pie's second team"},
    {17135939, 256, 256, ArtLook::DISC, 0xFFB03F3F, ' ', 0, "team scores: the pie's third team"},
    {17135940, 256, 256, ArtLook::SWEEP, 0, ' ', 0, "team scores: the pie's sector mask"},
    {17135944, 32, 32, ArtLook::RING, 0xFFFFEAB8, ' ', 0, "team scores: the player's marker"},
    {17135945, 64, 64, ArtLook::ICON, 0xFF3F6FB0, 'C', 0, "team scores: objective kind 2, first team"},
    {17135946, 64, 64, ArtLook::ICON, 0xFF3F9A6A, 'C', 0, "team scores: objective kind 2, second team"},
    {17135947, 64, 64, ArtLook::ICON, 0xFFB03F3F, 'C', 0, "team scores: objective kind 2, third team"},
    {17135949, 256, 128, ArtLook::TEAM_BANNER, 0xC0505868, ' ', 0, "team scores: banner of no team"},
    {17135950, 256, 128, ArtLook::TEAM_BANNER, 0xC03F9A6A, ' ', 0, "team scores: banner of the second team"},
    {17135951, 256, 128, ArtLook::TEAM_BANNER, 0xC0B03F3F, ' ', 0, "team scores: banner of the third team"},
    {17135952, 256, 128, ArtLook::TEAM_BANNER, 0xC03F6FB0, ' ', 0, "team scores: banner of the first team"},
    {17135953, 64, 64, ArtLook::ICON, 0xFF3F6FB0, 'D', 0, "team scores: objective kind 4, first team"},
    {17135954, 64, 64, ArtLook::ICON, 0xFF3F9A6A, 'D', 0, "team scores: objective kind 4, second team"},
    {17135955, 64, 64, ArtLook::ICON, 0xFFB03F3F, 'D', 0, "team scores: objective kind 4, third team"},
    {17135956, 64, 8, ArtLook::SOLID, 0xFF404850, ' ', 0, "team upgrades: connector, unlit"},
    {17135957, 64, 8, ArtLook::SOLID, 0xFFFFD060, ' ', 0, "team upgrades: connector, lit"},
    {17135959, 64, 64, ArtLook::ICON, 0xFF505868, 'L', 0, "team upgrades: lock"},
    {17135960, 256, 256, ArtLook::PANEL, 0, ' ', 0, "team upgrades: details placeholder"},
};

// The files of which only a part is painted.
struct PartRow {
    // The key that is compared with a table row's file id. An id that occurs in no table row is
    // simply not asked for.
    uint32_t fileId;
    // The part in texels of the full picture, as left, lower, right and upper edge. The two
    // vertical values count up from the bottom row, unlike the canvas, whose rows count down from
    // the top; DemoArtPixels turns them round. The right and upper edges lie just outside the
    // part, so the differences are its width and height.
    ArtPart part;
};
// A file not listed here is painted over its full size. The part has to lie within the size given
// in the file's table row and stay larger than nothing. Pictures that are laid over one another
// repeat the same numbers: the three adrenaline bars, for instance, are 68 wide with gaps of 2,
// and their glows and masks use identical parts, so an edit to one bar means three edits.
const PartRow PART_ROWS[] = {
    // The guild's message of the day: the page maps this inner area onto
    // the panel; the margins round it stay clear.
    {111116, {28, 42, 228, 224}},
    {111117, {28, 42, 228, 224}},
    // The experience bar's caps: the source rects that the bar maps onto
    // its ends.
    {111097, {4, 4, 28, 24}},
    {111098, {4, 2, 56, 24}},
    // The warrior's adrenaline: one slim trough along the bottom of the
    // panel, left of its skill slot, and three bars in it with their glows
    // and masks.
    {111186, {0, 6, 212, 26}},
    {111187, {2, 8, 70, 24}},
    {111188, {72, 8, 140, 24}},
    {111189, {142, 8, 210, 24}},
    {111190, {2, 8, 70, 24}},
    {111191, {72, 8, 140, 24}},
    {111192, {142, 8, 210, 24}},
    {111193, {2, 8, 70, 24}},
    {111194, {72, 8, 140, 24}},
    {111195, {142, 8, 210, 24}},
    // The downed bars: a panel round the bar at 68-427 x 36-97 that the
    // widget maps onto its frame, and the bar's trough.
    {111036, {56, 26, 440, 108}},
    {111037, {68, 36, 427, 97}},
    {111041, {56, 26, 440, 108}},
    {111042, {68, 36, 427, 97}},
    // The selection status maps the inner part 44-84 x 48-87 of its 128 x
    // 128 pictures onto its frame: the rings lie round that part, the
    // overlays a little further out.
    {111287, {38, 42, 90, 94}},
    {111292, {38, 42, 90, 94}},
    {111293, {38, 42, 90, 94}},
    {111294, {38, 42, 90, 94}},
    {111295, {38, 42, 90, 94}},
    {464679, {38, 42, 90, 94}},
    {111285, {34, 38, 94, 98}},
    {111286, {34, 38, 94, 98}},
    {111296, {34, 38, 94, 98}},
    {111297, {34, 38, 94, 98}},
};

}  // namespace

// Answers for any row, with the whole picture as the default, so a caller does not have to tell a
// missing entry from a full one. Only the file id is compared; the size is used for the default.
ArtPart DemoArtPart(const ArtRow& row) {
    // A plain search from the front. The list is short, and if an id were entered twice the first
    // entry would count.
    for (const PartRow& p : PART_ROWS)
        if (p.fileId == row.fileId)
            return p.part;
    // From the bottom-left corner to the full size. DemoArtPixels finds the part as large as the
    // row and paints straight into the final canvas.
    return {0, 0, row.width, row.height};
}

// Gives the text that KeyAtlas writes into a cell, so other code can learn what a cell shows
// without reading the picture. The strings are literals and stay valid for the whole run; a caller
// does not free them.
const char* DemoArtKeyLabel(uint32_t cell) {
    // Keys 0 to 7, 8 and 9; space, page up, page down and end; the slots'
    // own icons.
    static const char* const LABELS[32] = {"SP", "PU", "PD", "EN", "", "", "", "",  //
                                           "",   "1",  "2",  "3",  "4", "5", "", "",  //
                                           "8",  "9",  "",   "",   "", "", "", "",  //
                                           "0",  "1",  "2",  "3",  "4", "5", "6", "7"};
    // A number past the last cell gives an empty string and not a null pointer. KeyAtlas reads the
    // first character without a check and depends on that. The parameter is unsigned, so this one
    // comparison covers all values outside the table.
    return cell < 32 ? LABELS[cell] : "";
}

// The order is that of the atlas's cells and not of the profession numbers: cell 0 belongs to
// profession 2 and cell 4 to profession 1. Code that starts from a profession has to find its cell
// first.
const char* DemoArtProfessionMark(uint32_t cell) {
    // By cell: the professions 2, 8, 6, 4, 1, 5, 3 and 7.
    static constexpr const char* MARKS[8] = {"Wa", "Ne", "Ra", "De", "Zi", "Th", "Ze", "Di"};
    // As with the key labels, a cell outside the table yields an empty string, which a caller can
    // draw or test without checking for null.
    return cell < 8 ? MARKS[cell] : "";
}

const std::vector<ArtRow>& DemoArtTable() {
    // The vector is filled from the array on the first call and kept from then on; C++ makes sure
    // that this happens once even if several threads call at the same time. Callers get a constant
    // reference to the same rows and not a copy, so addresses of rows stay valid between calls.
    static const std::vector<ArtRow> s_rows(std::begin(ART_ROWS), std::end(ART_ROWS));
    return s_rows;
}

// Returns the finished texels of a row's full picture, row by row from the top, as 32-bit colours.
// The result has the row's width times its height entries, whether the whole picture or only a
// part of it was painted.
std::vector<uint32_t> DemoArtPixels(const ArtRow& row) {
    CArtCanvas canvas(row.width, row.height);
    const ArtPart part = DemoArtPart(row);
    // The copy keeps the look, the colour, the mark, the cell and the file id and changes only the
    // size. The id matters too, since an icon without a colour takes its tile from it.
    ArtRow inner = row;
    // For the guild's message of the day, {28, 42, 228, 224}, this gives 200 x 182. The casts
    // bring the signed differences back to the 16-bit size fields, which is why a part's right
    // edge must lie beyond its left one.
    inner.width = static_cast<uint16_t>(part.x1 - part.x0);
    inner.height = static_cast<uint16_t>(part.y1 - part.y0);
    // Comparing the sizes is enough: a part as large as the picture can only lie at its corner as
    // long as it stays inside. The second canvas and the copying are then left out.
    if (inner.width == row.width && inner.height == row.height) {
        Paint(canvas, row);
        return canvas.Pixels();
    }
    // The part gets a canvas of its own so that the painters take their proportions from it. The
    // 200 x 182 panel gets a border of 182 / 16 = 11 texels along its own edges, where painting
    // the full 256 x 256 would have put one of 16 at the picture's edge, outside the area that is
    // shown.
    CArtCanvas piece(inner.width, inner.height);
    Paint(piece, inner);
    // The part's top row lies y1 rows above the bottom one.
    const int32_t top = row.height - part.y1;
    // Copies the piece texel by texel and replaces what is there, alpha included. The index steps
    // through whole rows of the piece's width. In the example the part starts 256 - 224 = 32 rows
    // from the top and ends at row 32 + 182 = 214, which leaves the 42 rows below it as the canvas
    // began.
    for (int32_t y = 0; y < inner.height; ++y)
        for (int32_t x = 0; x < inner.width; ++x)
            canvas.Set(part.x0 + x, top + y, piece.Pixels()[static_cast<size_t>(y) * inner.width + x]);
    return canvas.Pixels();
}

// Turns a row into the bytes of an ATEX file. An empty vector means that the buffer could not be
// had or that the encoder wrote nothing, so a caller should test for it before using the result.
std::vector<uint8_t> DemoArtFile(const ArtRow& row) {
    const std::vector<uint32_t> pixels = DemoArtPixels(row);
    // The size of the full picture and not of its painted part, matching the number of texels that
    // DemoArtPixels returns.
    const Coord2u dims(row.width, row.height);
    ImgBits bits = ImgMemAlloc(GR_FORMAT_ARGB_8888, dims, 1, IMG_MEM_CATEGORY);
    // Nothing has been taken yet when the allocation fails, so this exit has nothing to release.
    if (!bits)
        return {};
    // Copies all texels in one go, which needs the buffer to have the same layout as the vector:
    // rows from the top without padding, and 4 bytes for a texel. A 64 x 64 picture is 4096 texels
    // or 16384 bytes. The format named in the allocation has to stay one of 32 bits, or the copy
    // would run past the end.
    std::memcpy(bits[0], pixels.data(), pixels.size() * sizeof(uint32_t));
    ImgByteArray out;
    const uint32_t written = ImgAtexEncode(TARGET_PLATFORM_WIN32, GR_FORMAT_ARGB_8888, bits, dims, 1, &out, 0);
    // The buffer is released right after the encoder is done with it and before the result is
    // looked at, so the failing path and the good one both give it back.
    ImgMemFree(bits);
    if (!written)
        return {};
    // Copies the encoded bytes into a standard vector, because the encoder's own array ends with
    // this function and a pointer into it would not outlive the return.
    return std::vector<uint8_t>(out.Ptr(), out.Ptr() + out.Count());
}

}  // namespace Demo
