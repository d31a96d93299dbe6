// vl_font_table <folder> <regular.ttf> <bold.ttf> <serif.ttf>: writes the
// program's font table, <folder>/Font.dat, and the glyph files it names,
// <folder>/Fonts/*.fnt: the UI's fourteen text styles at three scale steps
// (the options' normal, large and larger interface), rasterised with
// FreeType. The files are named relative to the program's folder, which is
// the client's current directory.

#include "Engine/Gr/GrFontMgr.h"
#include "Engine/Gr/GrGlyph.h"
#include "Game/Ui/Controls/UiTextStyles.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

enum Face : uint32_t { FACE_REGULAR, FACE_BOLD, FACE_SERIF, FACES };

// A style's face and its cell height at the normal step.
struct StyleFont {
    const char* name;
    Face face;
    uint32_t height;
};

// The first record's height at each step sets the interface's scale, so the
// table starts with the body text. The last record answers keys the table
// does not name.
constexpr StyleFont STYLE_FONTS[] = {
    {"NORMAL", FACE_REGULAR, 14},     {"NORMAL_EM", FACE_BOLD, 14},     {"NORMAL_SMALL", FACE_REGULAR, 12},
    {"HEADING_A", FACE_BOLD, 17},     {"HEADING_A_EM", FACE_BOLD, 17},  {"HEADING_B", FACE_BOLD, 15},
    {"HEADING_B_EM", FACE_BOLD, 15},  {"HEADING_C", FACE_REGULAR, 14},  {"HEADING_C_EM", FACE_BOLD, 14},
    {"BANNER_SUB", FACE_REGULAR, 16}, {"HW", FACE_SERIF, 14},           {"HW_LARGE", FACE_SERIF, 17},
    {"WORLD_MAP_LABEL", FACE_BOLD, 14}, {"NORMAL_LARGE", FACE_REGULAR, 16},
};
static_assert(std::size(STYLE_FONTS) == UI_TEXT_STYLES);

// Steps 0, 1 and 2 grow the cells by these sevenths.
constexpr uint32_t STEP_SEVENTHS[] = {7, 8, 9};
// The character ranges written: ASCII, Latin-1, Latin extended-A, Greek and
// Cyrillic, punctuation and symbols.
constexpr uint32_t RANGES_WRITTEN = 5;

// One range's glyph file for a face at a cell height; false on a FreeType
// failure. Characters the face lacks get an empty glyph, so every character
// of the range keeps its place.
bool WriteGlyphs(FT_Face face, uint32_t cellHeight, const FontCharRange& range, std::vector<uint8_t>* out,
                 uint32_t* maxWidth) {
    // The largest pixel size whose ascent and descent fit the cell.
    uint32_t size = cellHeight;
    int ascent = 0;
    for (; size > 4; --size) {
        if (FT_Set_Pixel_Sizes(face, 0, size))
            return false;
        ascent = int(face->size->metrics.ascender >> 6);
        const int descent = int(-(face->size->metrics.descender >> 6));
        if (uint32_t(ascent + descent) <= cellHeight)
            break;
    }
    for (uint32_t ch = range.first; ch < range.end; ++ch) {
        const uint8_t blank = 0;
        if (!FT_Get_Char_Index(face, ch) || FT_Load_Char(face, ch, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) {
            FntRleEncode(&blank, 1, 1, 0, out);
            continue;
        }
        const FT_Bitmap& bm = face->glyph->bitmap;
        const int top = std::clamp(ascent - face->glyph->bitmap_top, 0, int(cellHeight) - 1);
        const int left = std::max(0, face->glyph->bitmap_left);
        const int w = std::clamp(left + int(bm.width), 1, 128);
        const int h = std::clamp(int(bm.rows), 1, int(cellHeight) - top);
        std::vector<uint8_t> pixels(size_t(w) * h, 0);
        for (int y = 0; y < h && y < int(bm.rows); ++y)
            for (int x = 0; x < int(bm.width) && left + x < w; ++x)
                pixels[size_t(y) * w + left + x] = bm.buffer[y * bm.pitch + x];
        FntRleEncode(pixels.data(), uint32_t(w), uint32_t(h), uint32_t(top), out);
        *maxWidth = std::max(*maxWidth, uint32_t(w));
    }
    return true;
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "vl_font_table: %s cannot be written\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 + FACES) {
        std::fprintf(stderr, "usage: vl_font_table <folder> <regular.ttf> <bold.ttf> <serif.ttf>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder / "Fonts", error);
    FT_Library lib;
    if (FT_Init_FreeType(&lib)) {
        std::fprintf(stderr, "vl_font_table: FreeType does not start\n");
        return 1;
    }
    FT_Face faces[FACES];
    for (uint32_t f = 0; f < FACES; ++f) {
        if (FT_New_Face(lib, argv[2 + f], 0, &faces[f])) {
            std::fprintf(stderr, "vl_font_table: %s is not a font FreeType reads\n", argv[2 + f]);
            return 1;
        }
    }
    std::deque<std::u16string> names;  // the records point into it
    std::vector<FontMgr::TableRecord> records;
    for (uint32_t step = 0; step < std::size(STEP_SEVENTHS); ++step) {
        for (const StyleFont& style : STYLE_FONTS) {
            const uint32_t height = (style.height * STEP_SEVENTHS[step] + 3) / 7;
            const uint64_t token = TokenFromStringA(style.name);
            FontMgr::TableRecord record = {0, uint8_t(step), uint32_t(token), uint32_t(token >> 32), 0, 0,
                                           uint8_t(height), {}};
            uint32_t maxWidth = 1;
            for (uint32_t r = 0; r < RANGES_WRITTEN; ++r) {
                std::vector<uint8_t> glyphs;
                if (!WriteGlyphs(faces[style.face], height, s_fontCharRanges[r], &glyphs, &maxWidth)) {
                    std::fprintf(stderr, "vl_font_table: %s at %u pixels cannot be rasterised\n", style.name,
                                 height);
                    return 1;
                }
                const std::string name = "Fonts/" + std::string(style.name) + "-" + std::to_string(step) + "-" +
                                         std::to_string(r) + ".fnt";
                if (!WriteFile(folder / name, glyphs))
                    return 1;
                names.emplace_back(name.begin(), name.end());
                record.files[r] = reinterpret_cast<const wchar*>(names.back().c_str());
            }
            record.extentX = uint8_t(std::min<uint32_t>(maxWidth, 255));
            records.push_back(record);
        }
    }
    std::vector<uint8_t> table;
    if (!FontMgr::WriteTable(records.data(), uint32_t(records.size()), &table)) {
        std::fprintf(stderr, "vl_font_table: the font table cannot be packed\n");
        return 1;
    }
    for (FT_Face face : faces)
        FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return WriteFile(folder / "Font.dat", table) ? 0 : 1;
}
