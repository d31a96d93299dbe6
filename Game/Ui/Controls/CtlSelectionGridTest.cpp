// The selection grid: page buttons shown by the room to scroll, page
// requests kept within the columns there are, elements faded and disabled
// at the edges while the position glides.

#include "Game/Ui/Controls/CtlSelectionGrid.h"

#include "Engine/Controls/CtlTestSupport.h"
#include "Engine/Frame/FrContent.h"
#include "Game/Ui/Services/MaterialCache/McMaterialTestSupport.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Ui::CCtlSelectionGrid;

// Keeps the child code of each page notice, so a test can check both how many came and from which
// grid.
class CScrolls final : public Ui::ICtlSelectionGridNotify {
public:
    void OnGridScrolled(int32_t childCode) override { codes.push_back(childCode); }
    std::vector<int32_t> codes;
};

class SelectionGridTest : public CtlTest::CFixture {
protected:
    // Builds a grid of 40 by 40 elements under child code 9 and gives it the size it asks for.
    // With both counts fixed that size does not depend on the room offered, so measuring with 0 by
    // 0 is enough: 3 columns and 2 rows make 209.7 by 100.
    CCtlSelectionGrid* Make(uint32_t elements, uint32_t columns, uint32_t rows) {
        const FrameId id = FrameCreate(parent, 0xB0, 9, &CCtlSelectionGrid::Proc,
                                       static_cast<Ui::ICtlSelectionGridNotify*>(&scrolls));
        CCtlSelectionGrid* grid = CCtlSelectionGrid::FromFrameId(id);
        grid->SetElementSize(40.0f, 40.0f);
        grid->SetGridSize(columns, rows);
        for (uint32_t i = 0; i < elements; ++i)
            grid->AddElement(0x30, FrTest::CProcs::Proc(0));
        FrameSetPlacement(id, {0, 0}, FrameMeasureNativeSize(id, {0, 0}));
        return grid;
    }
    FrameId Button(const CCtlSelectionGrid* grid, int32_t code) const { return FrameGetChild(grid->ThisFrame(), code); }
    // GetNextElement advances the index it is given, hence the copy.
    FrameId At(const CCtlSelectionGrid* grid, uint32_t index) const {
        uint32_t i = index;
        return grid->GetNextElement(&i);
    }

    CScrolls scrolls;
    McTest::CRecordingMaterialCache materials;
};

TEST_F(SelectionGridTest, ThreeElementsInFiveColumnsShowNeitherButtonAndPagesStayPut) {
    CCtlSelectionGrid* grid = Make(3, 5, 1);
    Frame();
    EXPECT_FALSE(FrameIsShown(Button(grid, Ui::CTL_SELECTION_GRID_CHILD_BACK)));
    EXPECT_FALSE(FrameIsShown(Button(grid, Ui::CTL_SELECTION_GRID_CHILD_FORWARD)));
    // With three columns against five shown the furthest target is 0, so neither request moves it,
    // yet both are reported with code 9.
    grid->OnScroll(1);
    grid->OnScroll(0);
    EXPECT_FLOAT_NEAR(0.0f, grid->GetScrollTarget());
    EXPECT_EQ((std::vector<int32_t>{9, 9}), scrolls.codes);
    uint32_t index = 3;
    EXPECT_EQ(0u, grid->GetNextElement(&index));
    // The button span is half an element and the gap.
    EXPECT_FLOAT_NEAR(20.0f + Ui::CTL_SELECTION_GRID_BUTTON_GAP, grid->GetButtonSpan());
}

TEST_F(SelectionGridTest, PagesMoveByTheVisibleColumnsUpToTheLastAndTheButtonsFollow) {
    // Two rows of six columns each, three visible.
    CCtlSelectionGrid* grid = Make(12, 3, 2);
    Frame();
    EXPECT_FALSE(FrameIsShown(Button(grid, Ui::CTL_SELECTION_GRID_CHILD_BACK)));
    EXPECT_TRUE(FrameIsShown(Button(grid, Ui::CTL_SELECTION_GRID_CHILD_FORWARD)));
    // The press travels through the button, whose code 1 pages forward: min(0 + 3, 6 - 3) = 3. The
    // direct request after it is held at the same limit.
    Mouse(Button(grid, Ui::CTL_SELECTION_GRID_CHILD_FORWARD), FRAME_MSG_MOUSE_DOWN, 0, true);
    EXPECT_FLOAT_NEAR(3.0f, grid->GetScrollTarget());
    grid->OnScroll(1);
    EXPECT_FLOAT_NEAR(3.0f, grid->GetScrollTarget());
    // Update shows and hides the buttons, so a frame has to pass first. Then 6 columns are not
    // more than 3 + 3, which hides the forward button.
    Frame();
    EXPECT_TRUE(FrameIsShown(Button(grid, Ui::CTL_SELECTION_GRID_CHILD_BACK)));
    EXPECT_FALSE(FrameIsShown(Button(grid, Ui::CTL_SELECTION_GRID_CHILD_FORWARD)));
    Mouse(Button(grid, Ui::CTL_SELECTION_GRID_CHILD_BACK), FRAME_MSG_MOUSE_DOWN, 0, true);
    // The press has already brought the target to 0; this further request back is clamped there.
    grid->OnScroll(0);
    EXPECT_FLOAT_NEAR(0.0f, grid->GetScrollTarget());
}

TEST_F(SelectionGridTest, WhileGlidingTheEdgeColumnsFadeAndOnlyTheClearOnesTakeInput) {
    CCtlSelectionGrid* grid = Make(6, 3, 1);
    Frame();
    EXPECT_FLOAT_NEAR(1.0f, FrameGetOpacity(At(grid, 0)));
    // Element 3 is the extra cell beyond the three shown, with opacity f * f, which is 0 at rest.
    EXPECT_FLOAT_NEAR(0.0f, FrameGetOpacity(At(grid, 3)));
    EXPECT_FALSE(FrameIsEnabled(At(grid, 3)));
    grid->OnScroll(1);
    bool seen = false;
    // The count of 200 frames ends the loop should the spring never arrive.
    for (int i = 0; i < 200 && grid->GetScrollPosition() < 2.999f; ++i) {
        Frame();
        const float p = grid->GetScrollPosition();
        const uint32_t first = static_cast<uint32_t>(p);
        // The same split as in Update: at position 1.4, element 1 has opacity 0.6 and element 4
        // has 0.16.
        const float f = p - static_cast<float>(first);
        // With f at most 0.9 the entering element has at most 0.81, under the input limit, so it
        // is expected disabled in each frame checked. The last condition keeps first + 3 an
        // existing element.
        if (f < 0.05f || f > 0.9f || first + 3 >= 6)
            continue;
        seen = true;
        EXPECT_FLOAT_NEAR(1.0f - f, FrameGetOpacity(At(grid, first)));
        EXPECT_FLOAT_NEAR(f * f, FrameGetOpacity(At(grid, first + 3)));
        EXPECT_EQ(1.0f - f > 0.9f, FrameIsEnabled(At(grid, first)));
        EXPECT_FALSE(FrameIsEnabled(At(grid, first + 3)));
    }
    // Fails if each frame was skipped, since the loop would then have checked nothing.
    EXPECT_TRUE(seen);
}

// Elements are kept row by row, as many in a row as there are columns in
// all: with one column shown of three in all, the second row starts at element 3.
TEST_F(SelectionGridTest, EachRowStartsAtItsFirstElementAndTheShownOnesAreOpaque) {
    CCtlSelectionGrid* grid = Make(5, 1, 2);
    Frame();
    const float left = grid->GetButtonSpan() + Ui::CTL_SELECTION_GRID_INSET_X;
    const RectF first = FrameGetRect(At(grid, 0));
    EXPECT_NEAR(left, first.x0, 0.5f);
    // Places from element 0's; the UI's y axis points up.
    const struct {
        uint32_t index;
        float dx, dy, opacity;
    } rows[] = {
        {0, 0.0f, 0.0f, 1.0f},
        {1, 40.0f, 0.0f, 0.0f},
        {3, 0.0f, -40.0f, 1.0f},
        {4, 40.0f, -40.0f, 0.0f},
    };
    for (const auto& row : rows) {
        const RectF at = FrameGetRect(At(grid, row.index));
        EXPECT_NEAR(row.dx, at.x0 - first.x0, 0.5f) << row.index;
        EXPECT_NEAR(row.dy, at.y0 - first.y0, 0.5f) << row.index;
        EXPECT_FLOAT_NEAR(row.opacity, FrameGetOpacity(At(grid, row.index))) << row.index;
    }
    // Element 2 is left out of the table because it is neither in the shown column nor in the
    // extra cell beside it: Update clears its opacity without placing it.
    EXPECT_FLOAT_NEAR(0.0f, FrameGetOpacity(At(grid, 2)));
    // Make uses child code 9 under the same parent each time, so the first grid goes before the
    // second is made.
    FrameDestroy(grid->ThisFrame());

    // Between the edge columns every element is opaque.
    CCtlSelectionGrid* wide = Make(6, 3, 1);
    Frame();
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_FLOAT_NEAR(1.0f, FrameGetOpacity(At(wide, i))) << i;
    EXPECT_FLOAT_NEAR(0.0f, FrameGetOpacity(At(wide, 3)));
}

}  // namespace
