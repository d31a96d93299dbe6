// The grid view's least form: rows sorted by the sort column's comparison
// in either direction, hidden rows left out, cells told to their row, and
// the sharing columns taking the width left over.

#include "Game/Ui/Controls/CtlGridView.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ui::GridView::CCtlGridView;

// A cell that holds a number and is as wide as its number.
class INumberCell {
protected:
    ~INumberCell() = default;
};

class CNumberCell final : public TFrame<CNumberCell, INumberCell> {
public:
    int32_t NativeSize(FrameParam p1) {
        if (const FrameNativeSizeRec* q = p1.As<const FrameNativeSizeRec>(); q && q->nativeSize)
            *q->nativeSize = {static_cast<float>(value), 10};
        return 0;
    }
    uint32_t value = 0;
};

// Larger numbers sort after smaller ones.
bool ByNumber(FrameId first, FrameId second) {
    if (!first || !second)
        return !first && second;
    return CNumberCell::FromFrameId(first)->value > CNumberCell::FromFrameId(second)->value;
}

class GridViewTest : public CtlTest::CFixture {
protected:
    void SetUp() override {
        CFixture::SetUp();
        const FrameId id = FrameCreate(parent, 0x30, 3, &CCtlGridView::Proc, nullptr);
        FrameSetPlacement(id, {0, 0}, {300, 200});
        grid = CCtlGridView::FromFrameId(id);
        grid->AddColumn(ByNumber, Ui::CTL_GRID_VIEW_COLUMN_CENTER, nullptr, nullptr);
        grid->AddColumn(nullptr, Ui::CTL_GRID_VIEW_COLUMN_SHARE, nullptr, nullptr);
    }
    void Add(uint64_t key, uint32_t value) {
        grid->AddRow(key, FrTest::CProcs::Proc(0), nullptr);
        const FrameId cell = grid->CreateCell(key, 0, 0, &CNumberCell::Proc);
        CNumberCell::FromFrameId(cell)->value = value;
        grid->CreateCell(key, 1, 0, &CNumberCell::Proc);
    }
    std::vector<uint64_t> Shown() const {
        TFArray<uint64_t> keys;
        grid->GetShownKeys(&keys);
        return std::vector<uint64_t>(keys.Ptr(), keys.Ptr() + keys.Count());
    }

    CCtlGridView* grid = nullptr;
};

TEST_F(GridViewTest, RowsFollowTheSortColumnInEitherDirectionAndHiddenRowsAreLeftOut) {
    Add(1, 30);
    Add(2, 10);
    Add(3, 20);
    EXPECT_EQ((std::vector<uint64_t>{2, 3, 1}), Shown());
    grid->SetSort(0, true);
    EXPECT_EQ((std::vector<uint64_t>{1, 3, 2}), Shown());
    grid->SetRowVisible(3, false);
    EXPECT_EQ((std::vector<uint64_t>{1, 2}), Shown());
    EXPECT_FALSE(grid->IsRowVisible(3));
    // A cell's new value sorts its row again.
    CNumberCell::FromFrameId(grid->GetCell(2, 0))->value = 99;
    grid->GetRowObject(2)->OnCellChanged();
    EXPECT_EQ((std::vector<uint64_t>{2, 1}), Shown());
    grid->RemoveRow(1);
    EXPECT_EQ(2u, grid->GetRowCount());
    EXPECT_EQ(0u, grid->GetRow(1));
    // Adding a known key finds its row.
    EXPECT_EQ(grid->GetRow(2), grid->AddRow(2, FrTest::CProcs::Proc(0), nullptr));
}

TEST_F(GridViewTest, RowsStackDownwardsAndTheSharingColumnTakesTheRest) {
    Add(1, 40);
    Add(2, 20);
    Frame();
    const RectF first = FrameGetRect(grid->GetRow(2));
    const RectF second = FrameGetRect(grid->GetRow(1));
    EXPECT_GT(first.y0, second.y0);
    // Column 0 is 40 wide and centres the 20-wide cell; column 1 takes 260.
    const RectF small = FrameRectToClient(grid->GetRow(2), FrameGetRect(grid->GetCell(2, 0)));
    EXPECT_NEAR(10.0f, small.x0, 1e-3f);
    const RectF rest = FrameRectToClient(grid->GetRow(2), FrameGetRect(grid->GetCell(2, 1)));
    EXPECT_NEAR(40.0f, rest.x0, 1e-3f);
    EXPECT_NEAR(300.0f, rest.x1, 1e-3f);
}

TEST_F(GridViewTest, AHiddenColumnTakesNoWidthAndHidesItsCells) {
    Add(1, 40);
    grid->SetColumnVisible(0, false);
    Add(2, 20);
    Frame();
    EXPECT_FALSE(grid->IsColumnVisible(0));
    EXPECT_FALSE(FrameIsShown(grid->GetCell(1, 0)));
    // Cells made while the column is hidden start hidden.
    EXPECT_FALSE(FrameIsShown(grid->GetCell(2, 0)));
    const RectF rest = FrameRectToClient(grid->GetRow(1), FrameGetRect(grid->GetCell(1, 1)));
    EXPECT_NEAR(0.0f, rest.x0, 1e-3f);
    grid->SetColumnVisible(0, true);
    Frame();
    EXPECT_TRUE(FrameIsShown(grid->GetCell(2, 0)));
    const RectF back = FrameRectToClient(grid->GetRow(1), FrameGetRect(grid->GetCell(1, 1)));
    EXPECT_NEAR(40.0f, back.x0, 1e-3f);
}

class INotify final : public Ui::ICtlGridViewNotify {
public:
    void OnSortChanged(uint32_t column, bool descending) override { heard.push_back({column, descending}); }
    std::vector<std::pair<uint32_t, bool>> heard;
};

TEST_F(GridViewTest, AHeaderClickSortsByItsColumnAndASecondTurnsTheDirection) {
    INotify notify;
    FrameSetNotify(grid->ThisFrame(), static_cast<Ui::ICtlGridViewNotify*>(&notify));
    const FrameId header = FrameCreate(grid->ThisFrame(), 0x30, Ui::CTL_GRID_VIEW_CHILD_HEADER_FIRST + 1,
                                       &CNumberCell::Proc, nullptr);
    CNumberCell::FromFrameId(header)->value = 50;
    Add(1, 40);
    Frame();
    const RectF rect = FrameGetRect(header);
    FrameMouseMsg mouse = {};
    mouse.x = (rect.x0 + rect.x1) / 2;
    mouse.y = (rect.y0 + rect.y1) / 2;
    Send(grid->ThisFrame(), FRAME_MSG_MOUSE_DOWN, &mouse);
    Send(grid->ThisFrame(), FRAME_MSG_MOUSE_DOWN, &mouse);
    // A click beside every header changes nothing.
    mouse.y = rect.y0 - 5;
    Send(grid->ThisFrame(), FRAME_MSG_MOUSE_DOWN, &mouse);
    EXPECT_EQ((std::vector<std::pair<uint32_t, bool>>{{1, false}, {1, true}}), notify.heard);
    EXPECT_EQ(1u, grid->GetSortColumn());
    EXPECT_TRUE(grid->IsSortDescending());
}

TEST_F(GridViewTest, RemoveAllRowsLeavesAnEmptyGrid) {
    Add(5, 1);
    Add(3, 2);
    TFArray<uint64_t> keys;
    grid->GetRowKeys(&keys);
    EXPECT_EQ((std::vector<uint64_t>{5, 3}), std::vector<uint64_t>(keys.Ptr(), keys.Ptr() + keys.Count()));
    const FrameId row = grid->GetRow(5);
    grid->RemoveAllRows();
    EXPECT_EQ(0u, grid->GetRowCount());
    EXPECT_FALSE(FrameIsValid(row));
}

}  // namespace
