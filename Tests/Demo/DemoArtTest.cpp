#include "Tests/Demo/DemoArt.h"

#include "Engine/Gr/GrTexFile.h"
#include "Engine/Gr/Img/ImgFormat.h"
#include "Engine/Gr/Img/ImgMem.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Widgets/CharAppearance/CaGroupBar.h"
#include "Game/Ui/Widgets/CharSelect/CsList.h"
#include "Game/Ui/Widgets/Skill/SkillImage.h"
#include "Game/Ui/Widgets/Skillbar/SbSlot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

using Demo::ArtRow;
using Demo::DemoArtTable;

const ArtRow* Find(uint32_t id) {
    for (const ArtRow& row : DemoArtTable())
        if (row.fileId == id)
            return &row;
    return nullptr;
}

bool IsPow2(uint32_t v) {
    return v && !(v & (v - 1));
}

// Every texture reads back through the client's texture file reader with
// the table's size, as ARGB pixels equal to the painted ones (a swapped
// channel order or a flipped image would differ).
TEST(DemoArt, EveryTextureReadsBackThroughTheTextureReaderAtItsSize) {
    std::set<uint32_t> seen;
    for (const ArtRow& row : DemoArtTable()) {
        SCOPED_TRACE(row.fileId);
        EXPECT_TRUE(seen.insert(row.fileId).second) << "the id stands twice";
        // The nine-part frames need powers of two, at least as wide as high.
        EXPECT_TRUE(IsPow2(row.width) && IsPow2(row.height));
        EXPECT_GE(row.width, row.height);
        const std::vector<uint8_t> file = Demo::DemoArtFile(row);
        ASSERT_FALSE(file.empty());
        GrTexImage image;
        ASSERT_TRUE(GrTex2dDecodeFile(file.data(), static_cast<uint32_t>(file.size()), "demo", 0, 0, 0, nullptr,
                                      IMG_MEM_CATEGORY, 2, &image));
        EXPECT_EQ(GR_FORMAT_ARGB_8888, image.format);
        EXPECT_EQ(row.width, image.dims.x);
        EXPECT_EQ(row.height, image.dims.y);
        const std::vector<uint32_t> painted = Demo::DemoArtPixels(row);
        EXPECT_EQ(0, std::memcmp(painted.data(), image.bits[0], painted.size() * sizeof(uint32_t)));
        // Nothing is blank: every texture shows something.
        bool shows = false;
        for (uint32_t p : painted)
            shows = shows || (p >> 24) != 0;
        EXPECT_TRUE(shows);
        ImgMemFree(image.bits);
    }
}

// The art of the first screens, by the ids the controls name, and the
// layout each caller cuts it by.
TEST(DemoArt, TheFirstScreensFindTheirArtInTheLayoutTheirControlsExpect) {
    struct Want {
        uint32_t id;
        uint32_t width, height;
    } const wants[] = {
        {CTL_EDIT_BOX_ART_BACKGROUND, 0, 0},
        {CTL_EDIT_BOX_ART_FOCUSED, 0, 0},
        {CTL_EDIT_BOX_ART_IME_INDICATOR, 128, 128},
        // Push button faces, strip and glows; check boxes and radio buttons.
        {110773, 512, 64}, {110771, 512, 64}, {110772, 512, 64}, {110776, 256, 64},
        {110774, 512, 64}, {110775, 512, 64}, {110777, 512, 64}, {110778, 512, 64},
        {110759, 32, 32}, {110766, 32, 32}, {110783, 32, 32}, {110790, 32, 32},
        // The edge bands and the highlights of entries.
        {110742, 512, 16}, {53507, 16, 16}, {53508, 16, 16}, {53509, 16, 16},
        // Window frames: title strip, its mask and end, close box, corner.
        {110859, 1024, 64}, {110863, 1024, 64}, {110861, 128, 64}, {54096, 32, 32}, {110832, 128, 128},
        // The character list's wipes, the skill bar's slot buttons.
        {Ui::CHAR_SELECT_ART_SELECTION_WIPE[0], 0, 0}, {Ui::CHAR_SELECT_ART_HOVER_WIPE[0], 0, 0},
        {Ui::Skillbar::SKILLBAR_SELECT_BUTTON_ART[0], 0, 0},
        // Message box icons: three 64 x 64 cells of 256 x 64.
        {53500, 256, 64},
        // The HUD overlay's sweeps and their masks, each the overlay's size.
        {157173, 1024, 256}, {157174, 1024, 256}, {157175, 1024, 256},
        {157176, 1024, 256}, {157177, 1024, 256}, {157178, 1024, 256},
    };
    for (const Want& want : wants) {
        SCOPED_TRACE(want.id);
        const ArtRow* row = Find(want.id);
        ASSERT_NE(nullptr, row);
        if (want.width) {
            EXPECT_EQ(want.width, row->width);
            EXPECT_EQ(want.height, row->height);
        }
    }
}

// The appearance editor's buttons draw their rings and glows over icon
// areas that overlap their neighbours' on the arc; the art shows only the
// middle half, where the button's own icon sits, and is clear round it.
TEST(DemoArt, AppearanceRingsAndGlowsKeepToTheMiddleOfTheirButtonsIconArt) {
    using namespace Ui::CharAppearance;
    for (const uint32_t* art : {ARC_ART_RING_WIDE, ARC_ART_GLOW_WIDE, ARC_ART_RING_ROUND, ARC_ART_GLOW_ROUND}) {
        SCOPED_TRACE(art[0]);
        const ArtRow* row = Find(art[0]);
        ASSERT_NE(nullptr, row);
        ASSERT_NE(nullptr, Find(art[1]));
        const bool wide = art == ARC_ART_RING_WIDE || art == ARC_ART_GLOW_WIDE;
        EXPECT_EQ(wide ? 256u : 128u, row->width);
        EXPECT_EQ(128u, row->height);
        const std::vector<uint32_t> px = Demo::DemoArtPixels(*row);
        const uint32_t w = row->width, h = row->height;
        size_t shown = 0, outside = 0;
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                if (!(px[y * w + x] >> 24))
                    continue;
                ++shown;
                outside += x < 32 || x >= w - 32 || y < 32 || y >= h - 32;
            }
        EXPECT_LT(0u, shown);
        EXPECT_EQ(0u, outside);
    }
}

// The fill masks carry what the fill programs read: the loading bar's and
// the downed bars' red rises from 0 where their bar starts to 1 where it
// ends, the task circle's rises with the angle round its centre, and the
// progress bar's fill edge fades its alpha from opaque to clear.
TEST(DemoArt, FillMasksRiseAcrossTheBarTheyReveal) {
    const auto red = [](uint32_t p) { return int(p >> 16 & 0xFF); };
    struct Ramp {
        uint32_t id;
        float start, end;  // the bar's share of the width
    } const ramps[] = {{54506, 0.0f, 1.0f}, {111039, 68.0f / 512, 427.0f / 512}, {111044, 68.0f / 512, 427.0f / 512}};
    for (const Ramp& r : ramps) {
        SCOPED_TRACE(r.id);
        const ArtRow* row = Find(r.id);
        ASSERT_NE(nullptr, row);
        const std::vector<uint32_t> px = Demo::DemoArtPixels(*row);
        const uint32_t w = row->width, mid = row->height / 2 * w;
        const auto at = [&](float f) { return red(px[mid + std::min(w - 1, uint32_t(f * float(w)))]); };
        EXPECT_LE(at(r.start), 8);
        EXPECT_GE(at(r.end - 0.5f / float(w)), 247);
        EXPECT_NEAR(128, at((r.start + r.end) / 2), 8);
        for (uint32_t x = 1; x < w; ++x)
            EXPECT_LE(red(px[mid + x - 1]), red(px[mid + x])) << "column " << x;
    }
    // The circle: each quarter turn round the centre a quarter of the ramp.
    const ArtRow* circle = Find(55047);
    ASSERT_NE(nullptr, circle);
    const std::vector<uint32_t> c = Demo::DemoArtPixels(*circle);
    const uint32_t n = circle->width, q = n / 4;
    EXPECT_LE(red(c[q * n + n / 2]), 8);
    EXPECT_NEAR(64, red(c[(n / 2) * n + n - q]), 8);
    EXPECT_NEAR(128, red(c[(n - q) * n + n / 2]), 8);
    EXPECT_NEAR(192, red(c[(n / 2) * n + q]), 8);
    // The progress fill's edge.
    const ArtRow* edge = Find(110886);
    ASSERT_NE(nullptr, edge);
    const std::vector<uint32_t> e = Demo::DemoArtPixels(*edge);
    const uint32_t mid = edge->height / 2 * edge->width;
    EXPECT_GE(e[mid] >> 24, 240u);
    EXPECT_LE(e[mid + edge->width - 1] >> 24, 15u);
}

// A downed bar's fill covers its whole 512 x 128 picture: the fill mask is
// clear around the bar (68-427 x 36-97, y up), so that a full bar does not
// paint the panel.
TEST(DemoArt, DownedFillMasksAreClearAroundTheBar) {
    for (uint32_t id : {111039u, 111044u}) {
        SCOPED_TRACE(id);
        const ArtRow* row = Find(id);
        ASSERT_NE(nullptr, row);
        const std::vector<uint32_t> px = Demo::DemoArtPixels(*row);
        const uint32_t w = row->width, h = row->height;
        const auto alpha = [&](float x, float up) {
            const uint32_t y = h - 1 - uint32_t(up / 128.0f * float(h));
            return int(px[y * w + uint32_t(x / 512.0f * float(w))] >> 24);
        };
        EXPECT_EQ(255, alpha(250, 66)) << "on the bar";
        EXPECT_EQ(255, alpha(70, 38));
        EXPECT_EQ(255, alpha(424, 95));
        for (const auto& [x, y] : {std::pair{250.0f, 10.0f}, {250.0f, 120.0f}, {20.0f, 66.0f}, {480.0f, 66.0f}})
            EXPECT_EQ(0, alpha(x, y)) << x << ", " << y;
    }
}

// A check box's art shows its box where the control places it ({8, 9} to
// {23, 24} of 32 x 32, y up: rows 8 to 23 from the top) and a checked one
// differs from an unchecked one inside it.
TEST(DemoArt, CheckBoxesDrawTheirBoxWhereTheControlLooksAndShowTheirMark) {
    const std::vector<uint32_t> off = Demo::DemoArtPixels(*Find(110765));
    const std::vector<uint32_t> on = Demo::DemoArtPixels(*Find(110761));
    auto at = [](const std::vector<uint32_t>& p, int x, int y) { return p[static_cast<size_t>(y) * 32 + x]; };
    EXPECT_EQ(0xFFu, at(off, 8, 8) >> 24);
    EXPECT_EQ(0xFFu, at(off, 23, 23) >> 24);
    EXPECT_EQ(0u, at(off, 23, 24) >> 24);
    EXPECT_EQ(0u, at(off, 2, 2) >> 24);
    int differ = 0;
    for (int y = 11; y < 23; ++y)
        for (int x = 10; x < 22; ++x)
            differ += at(off, x, y) != at(on, x, y);
    EXPECT_GT(differ, 10);
}

// An equipment slot maps the inner area {33, 33} to {95, 95} of its 128 x 128
// background onto itself, and so do the item icon frames of the tooltips
// and dye trays: the art draws inside it and is clear around it, so that it
// does not spill over its neighbours.
// Art that a widget hangs from its corner or stretches by a part of it is
// clear beyond that part, which lies past the widget's edges: the team
// windows' heading strip (columns 0 to 414 of 512 over the heading) and the
// team banners (210 x 80 of 256 x 128 over their box).
TEST(DemoArt, HungArtIsClearBeyondThePartOverItsWidget) {
    const struct {
        uint32_t id;
        uint32_t usedWidth, usedHeight;  // of a 512- or 256-wide picture
    } CASES[] = {
        {17133708, 414, 32}, {17135949, 210, 80}, {17135950, 210, 80}, {17135951, 210, 80}, {17135952, 210, 80},
    };
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.id);
        const ArtRow* row = Find(c.id);
        ASSERT_NE(nullptr, row);
        const uint32_t full = c.id == 17133708 ? 512 : 256, tall = c.id == 17133708 ? 32 : 128;
        const uint32_t x1 = row->width * c.usedWidth / full, y1 = row->height * c.usedHeight / tall;
        const std::vector<uint32_t> pixels = Demo::DemoArtPixels(*row);
        size_t beyond = 0, used = 0;
        for (uint32_t y = 0; y < row->height; ++y)
            for (uint32_t x = 0; x < row->width; ++x) {
                const bool shown = (pixels[static_cast<size_t>(y) * row->width + x] >> 24) != 0;
                (x < x1 && y < y1 ? used : beyond) += shown;
            }
        EXPECT_EQ(0u, beyond);
        EXPECT_GT(used, size_t{x1} * y1 / 2);
    }
}

TEST(DemoArt, EquipmentSlotArtStaysInsideTheAreaTheSlotShows) {
    const uint32_t ids[] = {54228, 54225, 54226, 54230, 54231, 54232, 54233, 54234, 54235, 54236, 54237,
                            54238, 54239, 54240, 54241, 54242, 54243, 54244, 54245, 54246, 111067,
                            111068, 111069, 111075, 111076, 111077, 157165, 157166, 465110};
    for (uint32_t id : ids) {
        SCOPED_TRACE(id);
        const ArtRow* row = Find(id);
        ASSERT_NE(nullptr, row);
        ASSERT_EQ(128u, row->width);
        ASSERT_EQ(128u, row->height);
        const std::vector<uint32_t> pixels = Demo::DemoArtPixels(*row);
        size_t outside = 0, inside = 0;
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                const bool shown = (pixels[static_cast<size_t>(y) * 128 + x] >> 24) != 0;
                const bool in = x >= 33 && x < 95 && y >= 33 && y < 95;
                (in ? inside : outside) += shown;
            }
        EXPECT_EQ(0u, outside);
        EXPECT_GT(inside, 62u * 4u);
    }
}

}  // namespace

namespace {

// A dialog's edge masks lie centred on its edges with their top rows inside:
// they keep the background there and cut it on their bottom rows, outside
// the dialog, so that its background ends at its edges.
TEST(DemoArt, TheDialogEdgeMasksKeepTheInsideAndCutTheOutside) {
    for (uint32_t id = 110802; id <= 110807; ++id) {
        SCOPED_TRACE(id);
        const ArtRow* row = Find(id);
        ASSERT_NE(nullptr, row);
        const std::vector<uint32_t> pixels = Demo::DemoArtPixels(*row);
        const uint32_t w = row->width, h = row->height;
        for (uint32_t x : {0u, w / 2, w - 1}) {
            EXPECT_EQ(0xFFu, pixels[x] >> 24) << "top row, column " << x;
            EXPECT_EQ(0xFFu, pixels[(h / 2 - 1) * w + x] >> 24) << "just inside, column " << x;
            EXPECT_EQ(0u, pixels[(h / 2) * w + x] >> 24) << "just outside, column " << x;
            EXPECT_EQ(0u, pixels[(h - 1) * w + x] >> 24) << "bottom row, column " << x;
        }
    }
}

}  // namespace

namespace {

// A dialog's background base is anchored with its usable part's top-left
// corner on the dialog body's: the margins left of and above that part lie
// outside the dialog and are clear, the part itself is painted, and so is
// the strip right of it, which a body wider than the usable part (the hero
// sheet's, 950 wide beside its tabs) shows.
TEST(DemoArt, TheDialogBackgroundsAreClearBesideTheBody) {
    for (uint32_t id : {110795u, 110831u}) {
        SCOPED_TRACE(id);
        const ArtRow* row = Find(id);
        ASSERT_NE(nullptr, row);
        const std::vector<uint32_t> pixels = Demo::DemoArtPixels(*row);
        const uint32_t w = row->width, h = row->height;
        // Columns and rows counted from the top-left, in 1024ths.
        const auto alpha = [&](uint32_t x, uint32_t y) { return pixels[(y * h / 1024) * w + x * w / 1024] >> 24; };
        const struct {
            uint32_t x, y;
            bool shown;
        } cases[] = {
            {0, 500, false},   {29, 500, false},  {500, 0, false},  {500, 23, false}, {960, 500, true},
            {1020, 500, true}, {31, 25, true},    {500, 500, true},  {940, 1020, true}, {31, 1020, true},
        };
        for (const auto& c : cases)
            EXPECT_EQ(c.shown, alpha(c.x, c.y) != 0) << "at (" << c.x << ", " << c.y << ")";
    }
}

}  // namespace

namespace {

// The art that lies over the world view all the time: the screen-edge
// trimming, the HUD remote's backdrop behind the quick-launch tray, the
// objective list's backdrop with its wipe and the target plates of a
// character, a gadget and a boss prop. Each has the size its caller
// draws it at, keeps the view clear where it reaches into the screen and
// has no light pixel (no veil over the world).
TEST(DemoArt, TheArtOverTheWorldViewLeavesTheViewClear) {
    constexpr uint32_t LIGHT = 0x60;  // a mean channel above this reads as light
    const struct {
        uint32_t id;
        uint32_t width, height;
        uint32_t clearX, clearY;  // a point, in 1024ths, that must be clear
    } cases[] = {
        {111108, 1024, 64, 500, 300},  // the trimming's inner half (top rows)
        {111229, 512, 64, 1020, 500},  // the remote's right end
        {111603, 512, 256, 500, 1020}, // the objective backdrop's far side
        {111227, 512, 256, 500, 480},  // the HUD corner's backdrop above the second skill bar
        {111170, 256, 128, 1020, 500}, // the character target's plate toward its portrait
        {111171, 256, 128, 1020, 500}, // the gadget target's plate
        {111203, 256, 128, 1020, 500}, // the boss prop target's plate
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const ArtRow* row = Find(c.id);
        ASSERT_NE(nullptr, row);
        EXPECT_EQ(c.width, row->width);
        EXPECT_EQ(c.height, row->height);
        const std::vector<uint32_t> pixels = Demo::DemoArtPixels(*row);
        const uint32_t w = row->width, h = row->height;
        EXPECT_EQ(0u, pixels[(c.clearY * h / 1024) * w + c.clearX * w / 1024] >> 24);
        uint32_t light = 0, seen = 0;
        for (uint32_t p : pixels) {
            if ((p >> 24) < 0x10)
                continue;
            ++seen;
            if ((((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3 > LIGHT)
                ++light;
        }
        EXPECT_GT(seen, 0u) << "nothing shows at all";
        EXPECT_LE(light, seen / 50) << "light pixels veil the view";
    }
    // The objective backdrop is wiped in by the list's height (the UI wipe:
    // a texel of mask value m shows once 9 v - 8 m > 0): an empty list shows
    // none of it, half a list about the first half of its length.
    const ArtRow* wipe = Find(111604);
    ASSERT_NE(nullptr, wipe);
    const std::vector<uint32_t> mask = Demo::DemoArtPixels(*wipe);
    const auto shown = [&](uint32_t x, float v) {
        const float m = static_cast<float>((mask[x] >> 16) & 0xFF) / 255.0f;
        return 9.0f * v - 8.0f * m > 0.0f;
    };
    const uint32_t w = wipe->width;
    for (uint32_t x : {0u, w / 4, w / 2, w - 1})
        EXPECT_FALSE(shown(x, 0.0f)) << "column " << x << " shows for an empty list";
    EXPECT_TRUE(shown(w / 4, 0.5f));
    EXPECT_FALSE(shown(w * 3 / 4, 0.5f));
}

}  // namespace

namespace {

// The interact button maps its picture's part {0, 29, 243, 100} of 256 x
// 128 onto the button and prints the target's name over {53, 58, 207, 80}
// in light text: a character's picture, plain and hovered, stays inside the
// button's part and is opaque and dark behind the name.
TEST(DemoArt, TheInteractPictureFillsTheButtonAndLetsItsNameRead) {
    for (uint32_t id : {157246u, 157247u}) {
        SCOPED_TRACE(id);
        const ArtRow* row = Find(id);
        ASSERT_NE(nullptr, row);
        ASSERT_EQ(256u, row->width);
        ASSERT_EQ(128u, row->height);
        const std::vector<uint32_t> pixels = Demo::DemoArtPixels(*row);
        uint32_t outside = 0;
        for (uint32_t y = 0; y < 128; ++y)
            for (uint32_t x = 0; x < 256; ++x)
                if ((x >= 243 || y < 29 || y >= 100) && (pixels[y * 256 + x] >> 24))
                    ++outside;
        EXPECT_EQ(0u, outside) << "the picture spills out of the button";
        for (uint32_t y : {58u, 69u, 79u})
            for (uint32_t x : {53u, 130u, 206u}) {
                const uint32_t p = pixels[y * 256 + x];
                EXPECT_GE(p >> 24, 0xC0u) << x << "," << y;
                EXPECT_LT((((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3, 0x60u) << x << "," << y;
            }
    }
}

// The interact button wipes its picture through its masks (the UI wipe: a
// texel of mask value m shows by sat(9 i - 8 m) (1 - sat(9 o - 8 m)) for
// the wipe-in i and wipe-out o), and its label shows from a wipe-in of
// 0.85: shown, the whole picture shows; halfway in and halfway out, part
// of it shows and part not, so that the button wipes across itself rather
// than standing whole and empty from the wipe's first step.
TEST(DemoArt, TheInteractButtonWipesAcrossItsPicture) {
    for (uint32_t id : {157233u, 111771u}) {
        SCOPED_TRACE(id);
        const ArtRow* row = Find(id);
        ASSERT_NE(nullptr, row);
        const std::vector<uint32_t> mask = Demo::DemoArtPixels(*row);
        const auto shows = [&](uint32_t x, float in, float out) {
            const float m = static_cast<float>((mask[x] >> 16) & 0xFF) / 255.0f;
            const auto sat = [](float v) { return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v; };
            return sat(9.0f * in - 8.0f * m) * (1.0f - sat(9.0f * out - 8.0f * m)) > 0.0f;
        };
        uint32_t shown = 0, halfwayIn = 0, halfwayOut = 0;
        for (uint32_t x = 0; x < row->width; ++x) {
            shown += shows(x, 1.0f, 0.0f);
            halfwayIn += shows(x, 0.5f, 0.0f);
            halfwayOut += shows(x, 1.0f, 0.5f);
        }
        EXPECT_EQ(row->width, shown) << "part of the shown button is wiped";
        for (uint32_t halfway : {halfwayIn, halfwayOut}) {
            EXPECT_GT(halfway, row->width / 8) << "nothing shows halfway";
            EXPECT_LT(halfway, row->width * 7 / 8) << "halfway the whole picture stands";
        }
    }
}

// The damage trimming tints its bands (the low-health vignette, the hit
// flashes, the wide band) with their colour and wipes them in by their
// value: each band is white fading from the screen's edge (its bottom row)
// to clear inside, and its wipe mask lets a small value show the edge
// alone and a full one the whole band. Without the art a band draws the
// grey stand-in texture over the view.
TEST(DemoArt, TheDamageTrimmingGlowsFromTheScreenEdgeInwards) {
    const struct {
        uint32_t art, mask;
    } layers[] = {{111102, 111103}, {111104, 111105}, {111101, 111105}};
    for (const auto& layer : layers) {
        SCOPED_TRACE(layer.art);
        const ArtRow* art = Find(layer.art);
        const ArtRow* mask = Find(layer.mask);
        ASSERT_NE(nullptr, art);
        ASSERT_NE(nullptr, mask);
        const std::vector<uint32_t> glow = Demo::DemoArtPixels(*art);
        const uint32_t w = art->width, h = art->height;
        const auto alpha = [&](uint32_t y) { return glow[y * w + w / 2] >> 24; };
        EXPECT_EQ(0xFFFFFFu, glow[(h - 1) * w] & 0xFFFFFF) << "the glow is not white";
        EXPECT_GE(alpha(h - 1), 0x80u) << "the edge row";
        EXPECT_EQ(0u, alpha(0)) << "the inner row";
        for (uint32_t y = 1; y < h; ++y)
            EXPECT_LE(alpha(y - 1), alpha(y)) << "row " << y;
        // The UI wipe shows a texel of mask value m once 9 v - 8 m > 0.
        const std::vector<uint32_t> wipe = Demo::DemoArtPixels(*mask);
        const uint32_t mw = mask->width, mh = mask->height;
        const auto shown = [&](uint32_t y, float v) {
            const float m = static_cast<float>((wipe[y * mw + mw / 2] >> 16) & 0xFF) / 255.0f;
            return 9.0f * v - 8.0f * m > 0.0f;
        };
        EXPECT_FALSE(shown(mh - 1, 0.0f)) << "a band of value 0 shows";
        EXPECT_TRUE(shown(mh - 1, 0.2f)) << "a weak band leaves the edge clear";
        EXPECT_FALSE(shown(0, 0.2f)) << "a weak band reaches inside";
        EXPECT_TRUE(shown(0, 1.0f)) << "a full band leaves its inside clear";
    }
}

// Art of which the HUD shows only a part: the experience bar maps the
// source rects of its caps onto its ends, and the warrior's panel draws
// its adrenaline troughs and bars from the panel's corner. Outside that
// part the art is clear, so that the whole texture, which overhangs the
// bar or reaches under the panel's skill slot, shows no dark box.
TEST(DemoArt, HudArtShowsOnlyThePartItsWidgetMapsOntoTheScreen) {
    const struct {
        uint32_t id;
        uint32_t x0, y0, x1, y1;  // y up from the bottom row
    } cases[] = {
        {111098, 4, 2, 56, 24},    // experience bar's left cap
        {111097, 4, 4, 28, 24},    // its right cap
        {111186, 0, 6, 212, 26},   // adrenaline trough, left of the slot at columns 215 to 255
        {111187, 2, 8, 70, 24},    {111188, 72, 8, 140, 24},  {111189, 142, 8, 210, 24},
        {111190, 2, 8, 70, 24},    {111193, 2, 8, 70, 24},    {111195, 142, 8, 210, 24},
        // The downed bars' 512 x 128 pictures, mapped so that the bar at
        // 68-427 x 36-97 covers the frame: a panel a little round the bar
        // and the bar's trough, not a box over the whole picture.
        {111036, 56, 26, 440, 108}, {111041, 56, 26, 440, 108},
        {111037, 68, 36, 427, 97},  {111042, 68, 36, 427, 97},
        // The guild's message of the day, whose page maps this inner area
        // onto the panel: nothing spills over the tabs beside it.
        {111116, 28, 42, 228, 224},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const ArtRow* row = Find(c.id);
        ASSERT_NE(nullptr, row);
        const std::vector<uint32_t> pixels = Demo::DemoArtPixels(*row);
        size_t inside = 0, shownInside = 0, shownOutside = 0;
        for (uint32_t y = 0; y < row->height; ++y)
            for (uint32_t x = 0; x < row->width; ++x) {
                const uint32_t up = row->height - 1 - y;
                const bool in = x >= c.x0 && x < c.x1 && up >= c.y0 && up < c.y1;
                const bool shown = (pixels[y * row->width + x] >> 24) != 0;
                inside += in;
                (in ? shownInside : shownOutside) += shown;
            }
        EXPECT_EQ(inside, shownInside);
        EXPECT_EQ(0u, shownOutside);
    }
}

// The warrior's bars empty from the right: a texel of a bar's mask shows
// while the empty value stays below its red, so that red falls across the
// bar from the left end to the right.
TEST(DemoArt, TheAdrenalineBarsEmptyFromTheirRightEnd) {
    const ArtRow* mask = Find(111194);
    ASSERT_NE(nullptr, mask);
    const std::vector<uint32_t> px = Demo::DemoArtPixels(*mask);
    const uint32_t row = (mask->height - 16) * mask->width;  // 16 up, inside the bar
    const auto red = [&](uint32_t x) { return int(px[row + x] >> 16 & 0xFF); };
    EXPECT_GE(red(72), 240);
    EXPECT_NEAR(128, red(106), 12);
    EXPECT_LE(red(139), 15);
    for (uint32_t x = 73; x < 140; ++x)
        EXPECT_LE(red(x), red(x - 1)) << "column " << x;
}

// Marks that go under a text or over a picture: the quick-launch badge is
// a plain disc for its count or "!" (no letter of its own), and a skill
// image's border is a ring round the picture, clear inside so that the
// skill's icon shows.
TEST(DemoArt, BadgesAndBordersLeaveRoomForWhatTheyFrame) {
    const ArtRow* badge = Find(110287);
    ASSERT_NE(nullptr, badge);
    const std::vector<uint32_t> b = Demo::DemoArtPixels(*badge);
    const uint32_t n = badge->width;
    EXPECT_EQ(0u, b[0] >> 24);
    EXPECT_EQ(0u, b[n * n - 1] >> 24);
    const uint32_t middle = b[(n / 2) * n + n / 2];
    EXPECT_EQ(0xFFu, middle >> 24);
    for (uint32_t y = n / 4; y < n * 3 / 4; ++y)
        for (uint32_t x = n / 4; x < n * 3 / 4; ++x)
            ASSERT_EQ(middle, b[y * n + x]) << "a mark at (" << x << ", " << y << ")";
    for (uint32_t id : Ui::SkillImage::SKILL_IMAGE_ART_BORDER) {
        SCOPED_TRACE(id);
        const ArtRow* row = Find(id);
        ASSERT_NE(nullptr, row);
        const std::vector<uint32_t> p = Demo::DemoArtPixels(*row);
        const uint32_t w = row->width;
        // The image's own square is the inner three quarters of the art.
        const uint32_t in0 = w / 8, in1 = w - w / 8;
        size_t ring = 0;
        for (uint32_t y = 0; y < w; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const bool shown = (p[y * w + x] >> 24) != 0;
                const bool deep = x >= in0 + 3 && x < in1 - 3 && y >= in0 + 3 && y < in1 - 3;
                const bool far = x + 2 < in0 || x >= in1 + 2 || y + 2 < in0 || y >= in1 + 2;
                if (deep || far) {
                    ASSERT_FALSE(shown) << "at (" << x << ", " << y << ")";
                }
                ring += shown;
            }
        EXPECT_GT(ring, size_t(4 * (in1 - in0)));
    }
}

// The input icon atlas has the size the skill image cuts it by, and the
// cell that the skill image picks for each digit key shows that digit.
TEST(DemoArt, TheInputIconOfEachDigitKeyShowsThatDigit) {
    const ArtRow* atlas = Find(Ui::SkillImage::SKILL_IMAGE_ART_INPUT_ICONS);
    ASSERT_NE(nullptr, atlas);
    EXPECT_EQ(256u, atlas->width);
    EXPECT_EQ(128u, atlas->height);
    const std::vector<uint32_t> p = Demo::DemoArtPixels(*atlas);
    std::set<std::vector<uint32_t>> looks;
    for (uint32_t key = 0; key < 10; ++key) {
        SCOPED_TRACE(key);
        // Keys '0' to '9' are input icons 7 to 16.
        const int32_t cell = Ui::SkillImage::SkillImageInputIconCell(7 + key);
        ASSERT_GE(cell, 0);
        EXPECT_EQ(std::to_string(key), Demo::DemoArtKeyLabel(static_cast<uint32_t>(cell)));
        std::vector<uint32_t> look;
        const uint32_t x0 = static_cast<uint32_t>(cell) % 8 * 32, y0 = static_cast<uint32_t>(cell) / 8 * 32;
        for (uint32_t y = y0; y < y0 + 32; ++y)
            look.insert(look.end(), p.begin() + y * 256 + x0, p.begin() + y * 256 + x0 + 32);
        EXPECT_TRUE(std::any_of(look.begin(), look.end(), [](uint32_t v) { return v == 0xFFFFFFFFu; }));
        looks.insert(look);
    }
    EXPECT_EQ(10u, looks.size()) << "two keys share a picture";
}

}  // namespace

namespace {

// The HUD corner's image frames the compass: a ring round the compass's
// disc, the disc itself and the image's far corners clear, so that the
// map shows and no box stands round it.
TEST(DemoArt, TheCornerImageIsARimRoundTheCompassDisc) {
    const ArtRow* row = Find(465037);
    ASSERT_NE(nullptr, row);
    ASSERT_EQ(256u, row->width);
    ASSERT_EQ(256u, row->height);
    const std::vector<uint32_t> p = Demo::DemoArtPixels(*row);
    const auto alpha = [&](float dx, float dy) {
        const int x = static_cast<int>(Demo::DEMO_ART_COMPASS_X + dx), y = static_cast<int>(Demo::DEMO_ART_COMPASS_Y + dy);
        return x < 0 || y < 0 || x >= 256 || y >= 256 ? 0u : p[static_cast<size_t>(y) * 256 + x] >> 24;
    };
    const float r = Demo::DEMO_ART_COMPASS_RADIUS;
    for (float f : {0.0f, 0.5f, 0.97f}) {
        EXPECT_EQ(0u, alpha(f * r, 0.0f)) << f;
        EXPECT_EQ(0u, alpha(0.0f, -f * r)) << f;
        EXPECT_EQ(0u, alpha(-f * 0.7f * r, f * 0.7f * r)) << f;
    }
    for (const auto& dir : {std::pair{-1.0f, 0.0f}, {0.0f, -1.0f}, {0.0f, 1.0f}, {0.707f, 0.707f}})
        EXPECT_GT(alpha(dir.first * (r + 10.0f), dir.second * (r + 10.0f)), 0x80u) << dir.first << "," << dir.second;
    EXPECT_EQ(0u, p[0] >> 24);
    EXPECT_EQ(0u, p[255 * 256] >> 24);
}

}  // namespace

namespace {

// A skill image maps its art square onto a rect that overhangs the slot by
// an eighth of the art on every side: the skills' icons, the icon of a
// skill without one and the highlights drawn over them stay inside the
// inner square, so that neighbouring slots do not cover each other.
TEST(DemoArt, SkillPicturesStayInsideTheSlotTheyShowIn) {
    for (uint32_t id : {24976u, 24977u, 24978u, 24979u, 24980u, 24981u, 24982u, 24983u, 24984u, 24985u, 111790u,
                        111791u, 111798u, 111800u}) {
        SCOPED_TRACE(id);
        const ArtRow* row = Find(id);
        ASSERT_NE(nullptr, row);
        const std::vector<uint32_t> pixels = Demo::DemoArtPixels(*row);
        const uint32_t w = row->width, in0 = w / 8, in1 = w - w / 8;
        size_t outside = 0, inside = 0;
        for (uint32_t y = 0; y < w; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const bool shown = (pixels[y * w + x] >> 24) != 0;
                const bool in = x >= in0 && x < in1 && y >= in0 && y < in1;
                (in ? inside : outside) += shown;
            }
        EXPECT_EQ(0u, outside);
        EXPECT_GT(inside, size_t(4 * (in1 - in0 - 2)));
    }
}

}  // namespace

namespace {

// The activation animation is an atlas of the size the skill image cuts
// it by; every one of its eight cells stays inside the inner square of its
// 64 x 64 cell and no two cells are alike, so that the animation moves.
TEST(DemoArt, TheActivationAtlasHasEightMovingCellsInsideTheSlot) {
    const ArtRow* row = Find(Ui::SkillImage::SKILL_IMAGE_ART_ACTIVATION);
    ASSERT_NE(nullptr, row);
    ASSERT_EQ(256u, row->width);
    ASSERT_EQ(128u, row->height);
    const std::vector<uint32_t> p = Demo::DemoArtPixels(*row);
    std::set<std::vector<uint32_t>> cells;
    for (uint32_t cell = 0; cell < 8; ++cell) {
        SCOPED_TRACE(cell);
        const uint32_t x0 = cell % 4 * 64, y0 = cell / 4 * 64;
        std::vector<uint32_t> look;
        size_t outside = 0;
        for (uint32_t y = 0; y < 64; ++y)
            for (uint32_t x = 0; x < 64; ++x) {
                const uint32_t v = p[(y0 + y) * 256 + x0 + x];
                look.push_back(v);
                outside += (v >> 24) != 0 && (x < 8 || x >= 56 || y < 8 || y >= 56);
            }
        EXPECT_EQ(0u, outside);
        cells.insert(look);
    }
    EXPECT_EQ(8u, cells.size());
}

// The money meter's three coin units each show their own coin: the coins
// differ in colour and letter from each other, so that "1 80" reads as one
// silver and 80 copper.
TEST(DemoArt, EachCoinUnitHasACoinOfItsOwnColour) {
    const uint32_t coins[] = {111571, 111574, 111569};  // high, middle, low
    std::set<uint32_t> centres;
    std::set<char> marks;
    for (uint32_t id : coins) {
        SCOPED_TRACE(id);
        const ArtRow* row = Find(id);
        ASSERT_NE(nullptr, row);
        const std::vector<uint32_t> px = Demo::DemoArtPixels(*row);
        // A round coin: clear in the corners, opaque inside the rim.
        EXPECT_EQ(0u, px[0] >> 24);
        EXPECT_EQ(0u, px[row->width - 1] >> 24);
        const uint32_t inside = px[(row->height / 2) * row->width + row->width / 8];
        EXPECT_EQ(0xFFu, inside >> 24);
        centres.insert(inside);
        marks.insert(row->mark);
    }
    EXPECT_EQ(3u, centres.size());
    EXPECT_EQ(3u, marks.size()) << "two coins carry the same letter";
}

// Each of the frame system's seven cursors has art of 32 x 32 that shows its
// shape under its hot spot, and no two look alike (the resize edges' arrows
// tell their direction).
TEST(DemoArt, EverySystemCursorHasItsOwnShapeUnderItsHotSpot) {
    const struct {
        uint32_t id;
        uint32_t x, y;  // the hot spot, from the top left
    } cursors[] = {{110953, 0, 0},   {53396, 8, 0},    {110975, 16, 16}, {53401, 16, 16},
                   {53402, 16, 16},  {53403, 16, 16},  {53404, 16, 16}};
    std::set<std::vector<uint32_t>> looks;
    for (const auto& cursor : cursors) {
        SCOPED_TRACE(cursor.id);
        const ArtRow* row = Find(cursor.id);
        ASSERT_NE(nullptr, row);
        EXPECT_EQ(32u, row->width);
        EXPECT_EQ(32u, row->height);
        const std::vector<uint32_t> px = Demo::DemoArtPixels(*row);
        EXPECT_EQ(0xFFu, px[cursor.y * row->width + cursor.x] >> 24);
        looks.insert(px);
    }
    EXPECT_EQ(std::size(cursors), looks.size());
}

// The selection status maps the inner part 44-84 x 48-87 (y up) of its 128
// x 128 pictures onto its 40 x 39 frame: each ring or overlay lies round
// that part, clear in its middle (the agent shows through) and clear far
// outside it (not a box three times the frame's size).
TEST(DemoArt, SelectionPicturesRingTheFrameTheyAreMappedOnto) {
    for (uint32_t id : {111285u, 111286u, 111287u, 111292u, 111293u, 111294u, 111295u, 111296u, 111297u, 464679u}) {
        SCOPED_TRACE(id);
        const ArtRow* row = Find(id);
        ASSERT_NE(nullptr, row);
        ASSERT_EQ(128u, row->width);
        ASSERT_EQ(128u, row->height);
        const std::vector<uint32_t> px = Demo::DemoArtPixels(*row);
        const auto alpha = [&](uint32_t x, uint32_t up) { return px[(127 - up) * 128 + x] >> 24; };
        EXPECT_EQ(0u, alpha(64, 67)) << "the middle";
        for (const auto& [x, up] : {std::pair{10u, 10u}, {118u, 118u}, {64u, 20u}, {20u, 67u}})
            EXPECT_EQ(0u, alpha(x, up)) << x << ", " << up;
        uint32_t shown = 0;
        for (uint32_t up = 30; up < 105; ++up)
            for (uint32_t x = 30; x < 98; ++x)
                shown += alpha(x, up) != 0;
        EXPECT_GT(shown, 200u);
    }
}

// The message boxes' four icons, 64 x 64 side by side, are round marks
// that differ from each other (the log-out question shows the second, not
// a number).
TEST(DemoArt, TheMessageBoxIconsAreFourDistinctMarks) {
    const ArtRow* row = Find(53500);
    ASSERT_NE(nullptr, row);
    ASSERT_EQ(256u, row->width);
    ASSERT_EQ(64u, row->height);
    const std::vector<uint32_t> px = Demo::DemoArtPixels(*row);
    std::set<std::vector<uint32_t>> icons;
    for (uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        std::vector<uint32_t> icon;
        for (uint32_t y = 0; y < 64; ++y)
            icon.insert(icon.end(), px.begin() + y * 256 + i * 64, px.begin() + y * 256 + i * 64 + 64);
        EXPECT_EQ(0u, icon[4 * 64 + 4] >> 24) << "a round mark leaves its corners clear";
        EXPECT_EQ(0xFFu, icon[32 * 64 + 8] >> 24);
        icons.insert(icon);
    }
    EXPECT_EQ(4u, icons.size());
}

// The edit box stretches its well over itself as a 1 x 1 material and draws
// its edges with the edge bands: each well is one opaque colour all over,
// so that no part of a border spreads across the field, and the focused
// well differs from the other. The drop list's 1 x 1 backgrounds are
// likewise one colour each.
TEST(DemoArt, EditBoxWellsAreOneColourAndTheFocusedOneDiffers) {
    for (uint32_t id : {110871u, 110872u, 110873u, 110874u}) {
        SCOPED_TRACE(id);
        const ArtRow* row = Find(id);
        ASSERT_NE(nullptr, row);
        const std::vector<uint32_t> px = Demo::DemoArtPixels(*row);
        EXPECT_TRUE(std::all_of(px.begin(), px.end(), [&](uint32_t p) { return p == px[0]; }));
    }
    uint32_t colours[2] = {};
    int i = 0;
    for (uint32_t id : {CTL_EDIT_BOX_ART_BACKGROUND, CTL_EDIT_BOX_ART_FOCUSED}) {
        SCOPED_TRACE(id);
        const ArtRow* row = Find(id);
        ASSERT_NE(nullptr, row);
        const std::vector<uint32_t> px = Demo::DemoArtPixels(*row);
        EXPECT_EQ(0xFFu, px[0] >> 24);
        EXPECT_TRUE(std::all_of(px.begin(), px.end(), [&](uint32_t p) { return p == px[0]; }));
        colours[i++] = px[0];
    }
    EXPECT_NE(colours[0], colours[1]);
    // The unfocused well stands out from the panel it lies on.
    const ArtRow* panel = Find(111050);
    ASSERT_NE(nullptr, panel);
    ASSERT_EQ(Demo::ArtLook::PANEL, panel->look);
    const uint32_t fill = Demo::DemoArtPixels(*panel)[(panel->height / 2) * panel->width + panel->width / 2];
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8)
        most = std::max(most, std::abs(int(colours[0] >> shift & 0xFF) - int(fill >> shift & 0xFF)));
    EXPECT_GT(most, 40) << "the field is hard to tell from the panel";
}

}  // namespace
