#pragma once
// The demo's art: one texture for every art file the UI draws, painted in
// one palette (dark panels, light borders, readable marks) and written as
// ATEX files with the image library's own encoder. The table says, per file
// id, what the art is and the size and layout its caller expects.

#include <cstdint>
#include <vector>

namespace Demo {

// How a texture is painted.
enum class ArtLook : uint8_t {
    PANEL,         // dark fill inside a light border, borders within the outer third
    PANEL_LIGHT,   // the same, lighter: hovered and selected panels
    // An edit field's well, one colour all over (the edit box stretches
    // it over itself as a 1 x 1 material and draws its edges itself),
    // lighter than the panels round it, and the lighter well of the field
    // with the focus.
    FIELD,
    FIELD_FOCUS,
    OUTLINE,       // a light border on a clear inside: highlights and hover frames
    FACE,          // a push button's face: the band {35, 26, 512, 46} of 512 x 64
    FACE_STRONG,   // the emphasised face
    FACE_OFF,      // the disabled face
    FACE_END,      // the face's end strip: opaque to column 108 of 256, then clear
    GLOW,          // a soft white band over the face
    EDGE,          // a thin line along the middle rows: edge bands
    CHECK_OFF,     // a check box's box {8, 9, 23, 24} of 32 x 32, empty
    CHECK_ON,      // the same with its mark
    RADIO_OFF,     // a radio button's ring
    RADIO_ON,      // the same with its dot
    TITLE,         // a window's title strip: rows 16 to 48 of 1024 x 64
    TITLE_CAP,     // the strip's right end
    CLOSE,         // a close box: a cross in a square
    GRIP,          // the corner ornament or resize grip in {96, 96, 128, 128}
    MASK,          // opaque white: masks and wipes that show everything
    EDGE_MASK,     // a dialog's edge mask: opaque top half, clear bottom half
    SOLID,         // one colour: fills of bars and meters
    BAR,           // a bar's trough: a dark band with a light rim
    // The character screens' bottom bar, 1024 x 64: a panel over the bottom
    // 44 rows, which the screens keep for the bar's buttons (their height
    // and 12 more), clear above, where the steps' pages reach down.
    NAV_BAR,
    ICON,          // a coloured tile with a letter
    COIN,          // a coin: a disc of the colour with a dark rim and a dark letter
    ICON_LIST,     // a grid of numbered tiles of the cell size
    // The message boxes' icons, tiles of the height side by side: a note,
    // a question, a warning and a second warning.
    MESSAGE_ICONS,
    ARROW,         // a light arrow pointing right on a clear ground
    CURSOR,        // a pointer arrow with its tip at the top left
    RING,          // a light ring on a clear ground: round frames and compass (cell: clear margin)
    SILHOUETTE,    // a light standing figure in the middle half of the columns, clear round it
    DISC,          // a filled disc of the colour: round meters and their masks
    SHADE,         // a see-through dark band with a light top line: HUD strips
    FILL,          // one dark panel colour, no border: window backgrounds seen in part
    // See-through dark backdrops with no border that fade out to clear:
    // from the left column to the right, and from the top row to the bottom.
    BACKDROP_ACROSS,
    BACKDROP_DOWN,
    // A screen edge's trimming: a dark rim along the bottom rows (the
    // screen's edge) fading to clear by the middle rows, so that the view
    // inside stays clear.
    TRIM,
    // The damage trimming's bands, the screen's edge on the bottom rows:
    // white whose alpha falls from the edge to clear on the top row, for
    // the band's colour to tint, and its wipe mask, whose value rises from
    // 0 on the edge to 1 on the top row, so that a band's value shows it
    // from the edge inwards.
    EDGE_GLOW,
    EDGE_WIPE,
    // A dialog's background base: FILL from the body's top-left corner,
    // texel (30, 1000) of 1024 x 1024 (y up), to the right and bottom
    // edges, clear in the margins left of and above it, so that the
    // background starts at the body's corner and a body wider than the
    // usable part {30, 0, 950, 1000} (the hero sheet's) is painted too.
    DIALOG_BASE,
    // Health bars of 256 x 32 whose bar lies in columns 15 to 231: the
    // back, the bar (both white, for the widget's colour to tint) and the
    // fill ramp (red rising from 0 at column 15 to 1 at column 231).
    HEALTH_BACK,
    HEALTH_BAR,
    HEALTH_RAMP,
    // Fill masks: red rising from 0 at the left edge to 1 at the right
    // (bars filled up to a fraction), red rising with the angle around the
    // centre (circles filled up to a fraction), and white whose alpha falls
    // from 1 at the left to 0 at the right (a soft end of a fill).
    RAMP,
    DOWNED_RAMP,  // RAMP over the downed bars' columns 68 to 427 of 512
    SWEEP,
    FADE,
    RAMP_DOWN,     // red falling from 1 at the left edge to 0 at the right: bars that empty from the right
    ENDURANCE_RAMP,  // RAMP over the endurance meter's columns 0 to 227 of 256
    DISC_RAMP,     // the disc of DISC, its red rising from the disc's bottom (0) to its top (1): round meters
    // A see-through dark backdrop, darkest in the bottom-right corner and
    // clear by the canvas height's distance from it.
    CORNER_BACKDROP,
    // A faint light spot in the middle, clear at every edge: the corner
    // glow of inner panels, which stretches its edges over the panel.
    GLOW_SPOT,
    BORDER,        // a light border inset by the cell size, clear inside and around: frames of icons
    // The scroll bar's pieces, 32 x 32 unless said, as the bar cuts them:
    // its arrows (a chevron pointing down in columns 10 to 22 of the bottom
    // rows 21 to 32, and one pointing up in the top rows 0 to 11), its
    // track (128 x 16 along the bar: a dark groove in the middle rows), and
    // its thumb (a light column 11 to 21, the same in every row so that its
    // stretched pieces join; its caps rounded off in the top and bottom two
    // rows, its centre with grip lines).
    SCROLL_DOWN,
    SCROLL_UP,
    SCROLL_TRACK,
    SCROLL_THUMB,
    SCROLL_THUMB_CAP,
    SCROLL_THUMB_GRIP,
    // The team windows' section heading: SHADE over columns 0 to 414 of
    // 512, clear beyond, where the heading stretches that part over itself
    // and the rest hangs past its right edge.
    HEADING_STRIP,
    // A team's banner, 256 x 128 hung from its box's top-left corner: the
    // colour over the box's 210 x 80 (columns 0 to 210, rows 0 to 80), clear
    // where the picture reaches past the box.
    TEAM_BANNER,
    // A corner bracket: light lines along the top rows and the left
    // columns that fade out away from the top-left corner, clear elsewhere.
    // The selection grid draws it at its top-left and, turned half round,
    // at its bottom-right, so the two frame its row between them.
    BRACKET,
    BADGE,         // a round red badge with a light rim, for a number or mark drawn over it
    KEY_ATLAS,     // the skill images' input icons: key labels and badges in 32 x 32 cells
    // The HUD corner's image: the compass's rim, a dark ring with light
    // edges round the place where the compass's disc lies, clear elsewhere.
    COMPASS_RIM,
    // A skill's activation: 4 x 2 cells of 64 x 64 (from the top-left), each
    // a gold ring round the inner square of the skill image's art with a
    // bright run that travels once round it over the eight cells.
    ACTIVATION_ATLAS,
    // The creation's profession icons: 4 x 2 cells of 128 x 128 (from the
    // top-left), a tile with the profession's mark each; mark 'S' the
    // selected version, ringed in gold.
    PROFESSION_ATLAS,
    // The floating combat numbers: 4 x 4 cells of 64 x 64 (from the
    // top-left), the digits 0 to 9 in cells 0 to 9, a minus in cell 10 and
    // a plus in cell 13, in the row's colour with a dark edge.
    NUMBER_ATLAS,
};

// Where the HUD's corner image has the compass's centre (texels from its
// top-left corner of 256 x 256) and the disc's radius: the compass stands
// 15 in from the right edge and 27 up from the bottom, the image 9 up.
constexpr float DEMO_ART_COMPASS_X = 256.0f - 15.0f - 95.0f;
constexpr float DEMO_ART_COMPASS_Y = 256.0f - (27.0f + 95.0f - 9.0f);
constexpr float DEMO_ART_COMPASS_RADIUS = 95.0f;

// The coins' colours, one per coin unit.
constexpr uint32_t DEMO_ART_COIN_GOLD = 0xFFE0B830;
constexpr uint32_t DEMO_ART_COIN_SILVER = 0xFFC8D0DA;
constexpr uint32_t DEMO_ART_COIN_COPPER = 0xFFC07040;

struct ArtRow {
    uint32_t fileId;
    uint16_t width;
    uint16_t height;
    ArtLook look;
    uint32_t color;  // the tile's or fill's colour (0xAARRGGBB); 0 for the palette's
    char mark;       // the letter of an icon
    // The cell size of an icon list; for an icon or an outline, the clear
    // margin around it, for callers that map an inner area of the texture
    // onto their rect.
    uint16_t cell;
    const char* what;
};

// The part of a texture that its caller draws (texels, y up from the
// bottom row), for art of which only a part shows: the look is painted
// there and the rest stays clear.
struct ArtPart {
    uint16_t x0;
    uint16_t y0;
    uint16_t x1;
    uint16_t y1;
};
// The part of the file's texture that is painted; the whole texture for
// most files.
ArtPart DemoArtPart(const ArtRow& row);

// The label of a cell of the input icon atlas (cells numbered row by row
// from the top row of the image, 8 a row); empty for a cell without one.
const char* DemoArtKeyLabel(uint32_t cell);

// The mark of a cell of the profession icons (the profession's first
// letters); empty past the eighth.
const char* DemoArtProfessionMark(uint32_t cell);

// Every row, one per file id, ascending.
const std::vector<ArtRow>& DemoArtTable();

// The ATEX file of a row; empty when it cannot be written.
std::vector<uint8_t> DemoArtFile(const ArtRow& row);

// The row's pixels, top row first, 0xAARRGGBB.
std::vector<uint32_t> DemoArtPixels(const ArtRow& row);

}  // namespace Demo
