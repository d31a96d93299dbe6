// The grid view: free column slots, the width distribution, cell placement
// in rows, sorting by header presses and by SortByColumn, re-sorting a row
// whose cell changed, hidden columns and rows.

#include "Game/Ui/Controls/CtlGridView.h"

#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ui::ICtlGridView;
using Ui::GridView::CColumnHeader;
using Ui::GridView::CCtlGridView;

// A cell (or header content) that holds a number and is as wide as it.
class INumberCell {
protected:
    // Protected and not virtual, so a cell cannot be deleted through this interface.
    ~INumberCell() = default;
};

// Value and width are one number, so a test that picks sort values also picks column widths.
class CNumberCell final : public TFrame<CNumberCell, INumberCell> {
public:
    // The height is fixed at 10. A query without a result pointer is ignored.
    int32_t NativeSize(FrameParam p1) {
        if (const FrameNativeSizeRec* q = p1.As<const FrameNativeSizeRec>(); q && q->nativeSize)
            *q->nativeSize = {static_cast<float>(value), 10};
        return 0;
    }
    // Marks the native size stale so that the cell is measured again. It does not tell the row: a
    // test that wants the row moved calls Resort itself.
    void Set(uint32_t v) {
        value = v;
        FrameInvalidateNativeSize(ThisFrame());
    }
    // 0 until Set is called, so a fresh cell is 0 wide and sorts as 0.
    uint32_t value = 0;
};

// Answers 1 or 0 and has no negative result: 30 against 10 gives 1, while 10 against 30 and 10
// against 10 both give 0. That is enough, since a positive result is what means "sorts after".
int32_t ByNumber(FrameId first, FrameId second) {
    // A row without a cell goes after one that has it: missing against present gives 1, present
    // against missing 0, both missing 0. This branch also keeps frame 0 away from FromFrameId
    // below.
    if (!first || !second)
        return !first && second;
    return CNumberCell::FromFrameId(first)->value > CNumberCell::FromFrameId(second)->value;
}

class CNotify final : public Ui::ICtlGridViewNotify {
public:
    void OnSortChanged(int32_t column, bool descending) override { heard.push_back({column, descending}); }
    // Notifications in arrival order with repeats kept, so a test can compare the entire sequence.
    std::vector<std::pair<int32_t, bool>> heard;
};

class GridViewTest : public CtlTest::CFixture {
protected:
    // The grid is 300 wide, which leaves spare width in the placement test: its columns need 40 +
    // 30 + 10 and three gaps of 8, 104 in all.
    void SetUp() override {
        CFixture::SetUp();
        const FrameId id = FrameCreate(parent, 0xB0, 3, &CCtlGridView::Proc, static_cast<Ui::ICtlGridViewNotify*>(&notify));
        FrameSetPlacement(id, {0, 0}, {300, 200});
        grid = CCtlGridView::FromFrameId(id);
    }
    // SetCell makes the row when it is missing, so tests fill a grid with this call alone. The
    // number goes in after the cell exists.
    FrameId Cell(int32_t row, int32_t col, uint32_t value) {
        const FrameId cell = grid->SetCell(row, col, &CNumberCell::Proc);
        CNumberCell::FromFrameId(cell)->Set(value);
        return cell;
    }
    // Copies the ids into a vector so that a test can compare the order with a literal list.
    // Hidden rows are not in it.
    std::vector<int32_t> Shown() const {
        TFArray<int32_t> ids;
        grid->GetShownRows(&ids);
        return std::vector<int32_t>(ids.Ptr(), ids.Ptr() + ids.Count());
    }
    // The result is relative to the row, so expected x values count from the row's left edge
    // wherever the grid lies. The row must exist: GetRow gives null for an unknown id and is
    // dereferenced here.
    RectF CellRect(int32_t row, int32_t col) const {
        const FrameId rowFrame = grid->GetRow(row)->GetFrame();
        return FrameRectToClient(rowFrame, FrameGetRect(grid->GetCellFrame(row, col)));
    }
    // Headers sort when the button goes down, so no release is sent.
    void Press(FrameId header) { Mouse(header, FRAME_MSG_MOUSE_DOWN, 0, true); }

    McTest::CRecordingMaterialCache materials;
    CNotify notify;
    CCtlGridView* grid = nullptr;
};

TEST_F(GridViewTest, AColumnPastTheEndLeavesFreeHiddenSlotsBeforeIt) {
    EXPECT_EQ(-1, grid->GetNextRow(-1));
    EXPECT_NE(0u, grid->AddColumnPlain(3, ByNumber, 0));
    // Index 3 in an empty grid makes 4 slots, of which 0 to 2 are free.
    EXPECT_EQ(4u, grid->GetColumnCount());
    for (int32_t col = 0; col < 3; ++col) {
        EXPECT_FALSE(grid->IsColumnShown(col)) << col;
        EXPECT_EQ(0u, grid->GetHeaderFrame(col)) << col;
    }
    EXPECT_TRUE(grid->IsColumnShown(3));
    // An index past the last slot is answered with false.
    EXPECT_FALSE(grid->IsColumnShown(9));
    // The free slots can still be added.
    EXPECT_NE(0u, grid->AddColumnPlain(1, nullptr, 0));
    EXPECT_TRUE(grid->IsColumnShown(1));
}

TEST_F(GridViewTest, SpareWidthGoesToStretchColumnsAndAShortageShrinksAllColumnsAlike) {
    constexpr uint32_t STRETCH = Ui::CTL_GRID_COLUMN_STRETCH;
    const struct {
        float available;
        uint32_t flags0, flags1;
        float extra0, extra1;
    } CASES[] = {
        // Two columns 40 and 60 wide, 8 after each: 116 is exactly enough;
        // with less than the gaps they are 0 wide.
        {116.0f, 0, 0, 0.0f, 0.0f},
        {216.0f, 0, 0, 0.0f, 0.0f},
        {216.0f, 0, STRETCH, 0.0f, 100.0f},
        {216.0f, STRETCH, 0, 100.0f, 0.0f},
        {66.0f, 0, 0, -20.0f, -30.0f},
        // A shortage shrinks stretch columns like the others.
        {66.0f, STRETCH, STRETCH, -20.0f, -30.0f},
        {10.0f, 0, 0, -40.0f, -60.0f},
    };
    // Each case gets a grid of its own: flags are given with AddColumn and a column keeps its
    // widest cell, so state from one case would carry into the next.
    for (const auto& c : CASES) {
        FrameDestroy(grid->ThisFrame());
        const FrameId id = FrameCreate(parent, 0x30, 3, &CCtlGridView::Proc, nullptr);
        grid = CCtlGridView::FromFrameId(id);
        grid->AddColumnPlain(0, ByNumber, c.flags0);
        grid->AddColumnPlain(1, ByNumber, c.flags1);
        // 40 and 60 both exceed the 22 of a plain header with an arrow, so the cells decide the
        // natural widths.
        Cell(1, 0, 40);
        Cell(1, 1, 60);
        // Laid out at 400 first, then at the tested width. At 66 the two gaps leave 50 for a
        // natural 100, so both columns lose half: 20 and 30. At 216 the spare 100 goes to the
        // stretch column, or stays unused when there is none.
        FrameSetPlacement(id, {0, 0}, {400, 200});
        Frame();
        FrameSetPlacement(id, {0, 0}, {c.available, 200});
        Frame();
        EXPECT_FLOAT_NEAR(40.0f, grid->GetColumnNaturalWidth(0)) << c.available;
        EXPECT_FLOAT_NEAR(c.extra0, grid->GetColumnExtra(0)) << c.available;
        EXPECT_FLOAT_NEAR(c.extra1, grid->GetColumnExtra(1)) << c.available;
    }
}

TEST_F(GridViewTest, CellsArePlacedByTheirColumnFlagsWithAGapAfterEveryShownColumn) {
    grid->AddColumnPlain(0, ByNumber, Ui::CTL_GRID_COLUMN_CENTER);
    grid->AddColumnPlain(1, nullptr, Ui::CTL_GRID_COLUMN_RIGHT);
    grid->AddColumnPlain(2, nullptr, Ui::CTL_GRID_COLUMN_STRETCH | Ui::CTL_GRID_COLUMN_FULL_WIDTH);
    Cell(1, 0, 40);
    Cell(1, 1, 30);
    Cell(1, 2, 10);
    Cell(2, 0, 20);
    Cell(2, 1, 10);
    // Cell widths go up to the grid through ReportCellWidth and come back to the rows through
    // GetColumnWidth, so positions are read after two frames.
    Frame();
    Frame();
    // Column 0 is 40 wide and centres 20; column 1 (30) starts at 48 and
    // puts 10 at its right; column 2 starts at 86 and fills what is left.
    EXPECT_FLOAT_NEAR(10.0f, CellRect(2, 0).x0);
    EXPECT_FLOAT_NEAR(68.0f, CellRect(2, 1).x0);
    const RectF full = CellRect(1, 2);
    EXPECT_FLOAT_NEAR(86.0f, full.x0);
    EXPECT_FLOAT_NEAR(86.0f + grid->GetColumnWidth(2), full.x1);
    EXPECT_GT(grid->GetColumnWidth(2), 10.0f);
    // Hiding column 1 moves column 2 left; its width stays its own.
    grid->ShowColumn(1, false);
    Frame();
    Frame();
    EXPECT_FALSE(FrameIsShown(grid->GetCellFrame(1, 1)));
    EXPECT_FLOAT_NEAR(48.0f, CellRect(1, 2).x0);
    // A cell made while its column is hidden starts hidden.
    EXPECT_FALSE(FrameIsShown(Cell(3, 1, 5)));
}

TEST_F(GridViewTest, AColumnKeepsItsWidestCellAfterTheCellGoes) {
    grid->AddColumnPlain(0, ByNumber, 0);
    Cell(1, 0, 20);
    Cell(2, 0, 70);
    Frame();
    Frame();
    EXPECT_FLOAT_NEAR(70.0f, grid->GetColumnNaturalWidth(0));
    grid->RemoveRow(2);
    Frame();
    EXPECT_EQ(nullptr, grid->GetRow(2));
    EXPECT_FLOAT_NEAR(70.0f, grid->GetColumnNaturalWidth(0));
}

TEST_F(GridViewTest, HeaderPressesSortAscendingThenReverseAndAnotherHeaderSortsAscending) {
    const FrameId h0 = grid->AddColumnPlain(0, ByNumber, 0);
    const FrameId h1 = grid->AddColumnPlain(1, ByNumber, 0);
    // Ascending order is 2, 3, 1 by column 0 (10, 20, 30) and 1, 3, 2 by column 1 (1, 2, 3).
    Cell(1, 0, 30), Cell(1, 1, 1);
    Cell(2, 0, 10), Cell(2, 1, 3);
    Cell(3, 0, 20), Cell(3, 1, 2);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), Shown());
    EXPECT_FLOAT_NEAR(0.4f, FrameGetOpacity(h0));

    Press(h0);
    EXPECT_EQ((std::vector<int32_t>{2, 3, 1}), Shown());
    EXPECT_FLOAT_NEAR(1.0f, FrameGetOpacity(h0));
    Press(h0);
    EXPECT_EQ((std::vector<int32_t>{1, 3, 2}), Shown());
    EXPECT_EQ(CColumnHeader::FLAG_SORTED | CColumnHeader::FLAG_DESCENDING | CColumnHeader::FLAG_ARROW,
              CColumnHeader::FromFrameId(h0)->GetFlags());
    // Column 1 ascending gives the same row order as column 0 descending, so the old header's
    // flags and opacity and the notifications are what show that the sort moved.
    Press(h1);
    EXPECT_EQ((std::vector<int32_t>{1, 3, 2}), Shown());
    EXPECT_EQ(CColumnHeader::FLAG_ARROW, CColumnHeader::FromFrameId(h0)->GetFlags());
    EXPECT_FLOAT_NEAR(0.4f, FrameGetOpacity(h0));
    // The same column chosen again is told again.
    grid->SortByColumn(1, false);
    EXPECT_EQ((std::vector<std::pair<int32_t, bool>>{{0, false}, {0, true}, {1, false}, {1, false}}), notify.heard);
    EXPECT_EQ(1, grid->GetSortColumn());
}

TEST_F(GridViewTest, ARowWhoseCellChangedTakesItsPlaceAgainAndLaterRowsAreSortedIn) {
    grid->AddColumnPlain(0, ByNumber, 0);
    Cell(1, 0, 10);
    Cell(2, 0, 20);
    grid->SortByColumn(0, false);
    // 99 puts row 1 behind the 20 of row 2 once Resort is called.
    CNumberCell::FromFrameId(grid->GetCellFrame(1, 0))->Set(99);
    grid->GetRow(1)->Resort();
    EXPECT_EQ((std::vector<int32_t>{2, 1}), Shown());
    // 50 falls between 20 and 99, so row 3 goes in the middle. The cell gets its number after it
    // is made, hence the Resort after Cell.
    Cell(3, 0, 50);
    grid->GetRow(3)->Resort();
    EXPECT_EQ((std::vector<int32_t>{2, 3, 1}), Shown());
    // Equal rows keep the order they came in.
    Cell(4, 0, 50);
    grid->GetRow(4)->Resort();
    EXPECT_EQ((std::vector<int32_t>{2, 3, 4, 1}), Shown());
    grid->ShowRow(3, false);
    EXPECT_EQ((std::vector<int32_t>{2, 4, 1}), Shown());
    grid->ClearRows();
    EXPECT_EQ(-1, grid->GetNextRow(-1));
}

TEST_F(GridViewTest, AHeaderWithContentShowsNoArrowAndOneWithoutShowsIt) {
    const FrameId plain = grid->AddColumnPlain(0, ByNumber, 0);
    const FrameId rich = grid->AddColumn(1, ByNumber, &CNumberCell::Proc, 0);
    // The checks below take child 0 of a header as its content and child 1 as its arrow.
    const FrameId content = FrameGetChild(rich, 0);
    ASSERT_NE(0u, content);
    CNumberCell::FromFrameId(content)->Set(50);
    EXPECT_TRUE(FrameIsShown(FrameGetChild(plain, 1)));
    EXPECT_FALSE(FrameIsShown(FrameGetChild(rich, 1)));
    Frame();
    Frame();
    // The plain header is the arrow's 22 wide; the content's 50 sets the other.
    EXPECT_FLOAT_NEAR(22.0f, FrameGetRect(plain).x1 - FrameGetRect(plain).x0);
    EXPECT_FLOAT_NEAR(50.0f, grid->GetColumnNaturalWidth(1));
    EXPECT_FLOAT_NEAR(30.0f, FrameGetRect(rich).x0 - FrameGetRect(grid->ThisFrame()).x0);
    // A column without a compare handler leaves the order alone.
    const FrameId unsorted = grid->AddColumnPlain(2, nullptr, 0);
    Press(unsorted);
    EXPECT_EQ(ICtlGridView::INVALID_COL, grid->GetSortColumn());
    EXPECT_TRUE(notify.heard.empty());
}

TEST_F(GridViewTest, TheHeaderStripLiesOnTopAndTheRowsBelowIt) {
    grid->AddColumnPlain(0, ByNumber, 0);
    grid->AddColumnPlain(1, ByNumber, 0);
    Cell(1, 0, 100);
    Cell(1, 1, 60);
    Frame();
    Frame();
    const RectF gridRect = FrameGetRect(grid->ThisFrame());
    // The y axis points up, so y1 is the top edge: the header reaches from the grid's top to 32
    // below it, and a row's top may not lie above header.y0.
    const RectF header = FrameGetRect(grid->GetHeaderFrame(0));
    EXPECT_FLOAT_NEAR(gridRect.y1, header.y1);
    EXPECT_FLOAT_NEAR(gridRect.y1 - Ui::CTL_GRID_HEADER_HEIGHT, header.y0);
    const RectF row = FrameGetRect(grid->GetRow(1)->GetFrame());
    EXPECT_LE(row.y1, header.y0 + 1e-3f);
}

}  // namespace
