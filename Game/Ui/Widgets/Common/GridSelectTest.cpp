// The grid select: its panel around the current entry, the grid's rows and
// cells, the way it opens in the upper half of the screen, what takes the
// pointer, and the entry chosen.

#include "Game/Ui/Widgets/Common/GridSelect.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ui::GridSelectPanel;
using Ui::GridSelect::CGridSelect;

// Allowed difference for coordinates that come out of float arithmetic.
constexpr float EPS = 1e-3f;

// An entry of a fixed native size.
class CEntry final : public TCtlInstance<CEntry> {
public:
    int32_t NativeSize(FrameParam p1) {
        if (const FrameNativeSizeRec* q = p1.As<const FrameNativeSizeRec>(); q && q->nativeSize)
            *q->nativeSize = {43, 43};
        return 0;
    }
};

// The fixture is itself the grid's notify target, so a test reads the reported codes from chosen
// in the order they came.
class GridSelectTest : public CtlTest::CFixture, public Ui::IGridSelectNotify {
protected:
    void OnGridItemSelected(FrameId, uint32_t entryCode) override { chosen.push_back(entryCode); }

    // A grid of the style at the position (frame coordinates, y up) with
    // the entries' codes; the entry of index current is the selection.
    CGridSelect* Make(uint32_t style, Vec2 at, uint32_t entries, uint32_t current) {
        // The grid is created under child code 2 each time, so a test that makes several destroys
        // one before making the next.
        const FrameId id = FrameCreate(parent, 0xB0, 2, &CGridSelect::Proc, nullptr);
        // With two base classes, the cast picks the IGridSelectNotify part of the fixture, whose
        // address differs from that of the whole object if the other base comes first.
        FrameSetNotify(id, static_cast<Ui::IGridSelectNotify*>(this));
        FrameSetPlacement(id, at, {43, 43});
        CGridSelect* grid = CGridSelect::FromFrameId(id);
        grid->SetGridStyle(style);
        // Entry i gets code 100 + i and, as the lookups in the tests show, child code i + 1. A
        // current that is not below entries, such as 99, leaves nothing selected.
        for (uint32_t i = 0; i < entries; ++i)
            grid->AddEntry(0, 100 + i, &CEntry::Proc, nullptr, i == current);
        // Tests read child rectangles right after Make returns, so a frame is run first.
        Frame();
        return grid;
    }
    // The panel is computed in the widget's own coordinates, with the origin at its lower left
    // corner; for a 43 unit widget the centre is (21.5, 21.5).
    static RectF Local(FrameId id) { return {0, 0, FrameGetSize(id).x, FrameGetSize(id).y}; }

    McTest::CRecordingMaterialCache cache;
    std::vector<uint32_t> chosen;
};

TEST_F(GridSelectTest, FourEntriesWithOneSelectedMakeOneRowOfThreeAroundTheSelection) {
    CGridSelect* grid = Make(0, {300, 100}, 4, 1);
    const FrameId id = grid->ThisFrame();
    EXPECT_FALSE(grid->OpensDownwards());
    GridSelectPanel panel;
    grid->ComputePanel(Local(id), false, &panel);
    EXPECT_EQ(1u, panel.rows);
    // Centre (21.5, 21.5); the near cap starts half a cell and the offset below it.
    EXPECT_NEAR(21.5f - 21.5f - 10.0f, panel.nearCap.y0, EPS);
    // In numbers: the near cap runs from -10 to 54, the middle from 54 to 57 and the far cap from
    // 57 to 121.
    EXPECT_NEAR(panel.nearCap.y0 + 64.0f, panel.middle.y0, EPS);
    // One row of cells, less the reduction: 43 - 40.
    EXPECT_NEAR(3.0f, panel.middle.y1 - panel.middle.y0, EPS);
    EXPECT_NEAR(64.0f, panel.farCap.y1 - panel.farCap.y0, EPS);
    // The panel is 256 wide and centred on the widget, from -106.5 to 149.5, whatever the number
    // of cells.
    EXPECT_NEAR(21.5f - 128.0f, panel.nearCap.x0, EPS);
    EXPECT_NEAR(21.5f + 128.0f, panel.nearCap.x1, EPS);
    EXPECT_FALSE(panel.flipped);

    // The selection sits in the widget, moved by the style's offset; the
    // other three share the first row, left to right, 7 apart.
    const RectF selected = FrameRectToClient(id, FrameGetRect(FrameGetChild(id, 2)));
    EXPECT_NEAR(-1.0f, selected.x0, EPS);
    EXPECT_NEAR(0.0f, selected.y0, EPS);
    // The left edge comes from a full row of four columns even when fewer are filled: the width is
    // 193, so the edge is 21.5 - 96.5 = -75 and the three cells start at -75, -25 and 25.
    const float gridLeft = 21.5f - (4 * 43.0f + 3 * 7.0f) / 2.0f;
    // Cells start 10 above the near cap's end, at -10 + 64 + 10 = 64.
    const float rowBottom = panel.nearCap.y0 + 64.0f + 10.0f;
    // Child codes of the entries that are not selected. Code 2 is the selection, and code 0
    // belongs to the title.
    const int32_t cells[] = {1, 3, 4};
    for (int i = 0; i < 3; ++i) {
        const RectF r = FrameRectToClient(id, FrameGetRect(FrameGetChild(id, cells[i])));
        EXPECT_NEAR(gridLeft + i * 50.0f, r.x0, EPS) << i;
        EXPECT_NEAR(rowBottom, r.y0, EPS) << i;
        EXPECT_NEAR(43.0f, r.x1 - r.x0, EPS) << i;
    }
    EXPECT_NEAR(43.0f, FrameGetNativeSize(id).x, EPS);
}

TEST_F(GridSelectTest, RowsGrowWithTheEntriesAndAnEmptyGridIsStillOneRowHigh) {
    // The selected entry takes no cell. With style 0, six entries and one selected leave five
    // cells, which at four to a row need two rows: 2 * 43 + 7 - 40 = 53. Style 1 has six to a row,
    // so 13 cells make three rows.
    const struct {
        uint32_t style;
        uint32_t entries;
        uint32_t current;
        uint32_t rows;
        float middle;
    } cases[] = {
        {0, 0, 99, 1, 43 - 40},
        {0, 5, 0, 1, 43 - 40},
        {0, 6, 0, 2, 2 * 43 + 7 - 40},
        {0, 9, 99, 3, 3 * 43 + 2 * 7 - 40},
        {2, 9, 99, 3, 3 * 32 + 2 * 7 - 40},
        {1, 7, 0, 1, 54 - 100},
        {1, 14, 0, 3, 3 * 54 + 2 * 7 - 100},
        {2, 3, 0, 1, 32 - 40},
    };
    for (const auto& c : cases) {
        CGridSelect* grid = Make(c.style, {300, 100}, c.entries, c.current);
        GridSelectPanel panel;
        grid->ComputePanel(Local(grid->ThisFrame()), false, &panel);
        EXPECT_EQ(c.rows, panel.rows) << c.style << " " << c.entries;
        EXPECT_NEAR(c.middle, panel.middle.y1 - panel.middle.y0, EPS) << c.style << " " << c.entries;
        // One row of style 1 gives 54 - 100 = -46. The height is kept as it is, negative, and only
        // the flag says that no middle is drawn.
        EXPECT_EQ(c.middle > 0, panel.middleShown) << c.style << " " << c.entries;
        // The far cap follows the middle, even where the middle has a negative height.
        EXPECT_NEAR(panel.middle.y1, panel.farCap.y0, EPS) << c.style << " " << c.entries;
        EXPECT_NEAR(panel.nearCap.y1 - panel.nearCap.y0, panel.farCap.y1 - panel.farCap.y0, EPS) << c.style;
        FrameDestroy(grid->ThisFrame());
    }
    // Nothing selected: the widget asks for a large size.
    CGridSelect* none = Make(0, {300, 100}, 2, 99);
    EXPECT_NEAR(1000.0f, FrameGetNativeSize(none->ThisFrame()).x, EPS);
}

// Position 600 lies in the upper half where 100 did not. The flipped argument is handed to
// ComputePanel separately, so the test checks both the grid's own decision and the geometry that
// follows from it.
TEST_F(GridSelectTest, InTheUpperHalfThePanelOpensBelowWithItsTexturesFlipped) {
    CGridSelect* grid = Make(0, {300, 600}, 4, 0);
    const FrameId id = grid->ThisFrame();
    EXPECT_TRUE(grid->OpensDownwards());
    GridSelectPanel panel;
    grid->ComputePanel(Local(id), true, &panel);
    EXPECT_TRUE(panel.flipped);
    // Mirrored about the centre line: the near cap now ends 10 above the cell's lower half.
    EXPECT_NEAR(21.5f + 21.5f + 10.0f, panel.nearCap.y1, EPS);
    // With y running up, a panel that opens below has its far cap lowest: the near cap spans -11
    // to 53, the middle -14 to -11 and the far cap -78 to -14.
    EXPECT_LT(panel.farCap.y0, panel.middle.y0);
    for (int32_t code : {2, 3, 4}) {
        const RectF r = FrameRectToClient(id, FrameGetRect(FrameGetChild(id, code)));
        EXPECT_LT(r.y1, 0.0f) << code;
    }
    // Requests from the first build are dropped, so the counts below come from the rebuild alone.
    cache.requests.clear();
    FrameInvalidateContent(id);
    Frame();
    EXPECT_EQ(1u, cache.Count(111780, 1));
    EXPECT_EQ(1u, cache.Count(111782, 1));
}

TEST_F(GridSelectTest, OnlyTheWidgetTheMiddleAndTheFarCapTakeThePointerInsideTheHitWidth) {
    CGridSelect* grid = Make(0, {300, 100}, 9, 0);
    const RectF local = Local(grid->ThisFrame());
    GridSelectPanel panel;
    grid->ComputePanel(local, false, &panel);
    // Nine entries with one selected give two rows, so the middle spans 54 to 107 and the far cap
    // 107 to 171. The probes use the mid heights 80.5 and 139, well away from the shared edge.
    const float midY = (panel.middle.y0 + panel.middle.y1) / 2.0f;
    const float farY = (panel.farCap.y0 + panel.farCap.y1) / 2.0f;
    const float nearY = (panel.nearCap.y0 + panel.middle.y0) / 2.0f;
    // The pairs at 19 and 21 units bracket the edge of the hit width, about 20 in from each side
    // of the panel. The last point is as far inside as the far cap's hit but lies in the near cap
    // beside the widget, and so misses.
    const struct {
        Vec2 point;
        bool hit;
    } cases[] = {
        {{10, 10}, true},
        {{panel.middle.x0 + 19, midY}, false},
        {{panel.middle.x0 + 21, midY}, true},
        {{panel.middle.x1 - 21, midY}, true},
        {{panel.farCap.x1 - 19, farY}, false},
        {{panel.farCap.x0 + 30, farY}, true},
        {{panel.nearCap.x0 + 30, nearY}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.hit, grid->Hit(local, c.point)) << c.point.x << "," << c.point.y;
}

TEST_F(GridSelectTest, RemovingTheTitleShrinksTheMiddleByItsHeightAndGap) {
    CGridSelect* grid = Make(0, {300, 100}, 3, 0);
    grid->SetTitle(u"x");
    Frame();
    GridSelectPanel with, without;
    grid->ComputePanel(Local(grid->ThisFrame()), false, &with);
    // The title's height is read while child 0 still exists, as SetTitle(nullptr) removes that
    // child.
    const float title = FrameGetNativeSize(FrameGetChild(grid->ThisFrame(), 0)).y;
    grid->SetTitle(nullptr);
    Frame();
    EXPECT_FALSE(FrameGetChild(grid->ThisFrame(), 0));
    grid->ComputePanel(Local(grid->ThisFrame()), false, &without);
    EXPECT_NEAR(title + 9.0f, (with.middle.y1 - with.middle.y0) - (without.middle.y1 - without.middle.y0), EPS);
}

TEST_F(GridSelectTest, TheTitleStandsCentredNineUnitsAboveTheLastRow) {
    CGridSelect* grid = Make(0, {300, 100}, 6, 0);  // five cells: two rows
    grid->SetTitle(u"x");
    Frame();
    const FrameId id = grid->ThisFrame();
    // Child 2 is the first cell and child 6 the fifth, alone in the second row. It spans 114 to
    // 157, so the title starts at 166.
    const RectF lastRow = FrameRectToClient(id, FrameGetRect(FrameGetChild(id, 6)));
    const RectF firstRow = FrameRectToClient(id, FrameGetRect(FrameGetChild(id, 2)));
    ASSERT_GT(lastRow.y0, firstRow.y1);
    const RectF title = FrameRectToClient(id, FrameGetRect(FrameGetChild(id, 0)));
    EXPECT_NEAR(lastRow.y1 + 9.0f, title.y0, EPS);
    EXPECT_NEAR(21.5f, (title.x0 + title.x1) / 2.0f, EPS);
}

TEST_F(GridSelectTest, AChosenEntryReportsItsCode) {
    CGridSelect* grid = Make(0, {300, 100}, 3, 0);
    Ui::GridSelectEntryChosen(FrameGetChild(grid->ThisFrame(), 3));
    Ui::GridSelectEntryChosen(FrameGetChild(grid->ThisFrame(), 1));
    // Child 3 was chosen before child 1, and the codes must arrive in that order: 102, then 100.
    EXPECT_EQ((std::vector<uint32_t>{102, 100}), chosen);
    EXPECT_EQ(FrameGetChild(grid->ThisFrame(), 2), grid->GetEntryFrame(101));
}

}  // namespace
