/*
 * Tests the floor changer's geometry as plain functions and its behaviour on real frames. The
 * fixture puts a changer under a parent that fills the screen and gives it an owner that records
 * what it is told. Cases hand a floor list to SetFloors, then drive the changer through its
 * methods or send messages straight to a button or icon, and read back selection, art, opacity and
 * rects. Floor numbers mostly differ from child codes, so a mix-up of the two would show.
 */
#include "Game/Ui/Widgets/WorldMap/WmFloorChanger.h"

#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrTestHarness.h"
#include "Engine/Frame/FrTestProcs.h"
#include "Tests/Support/FloatNear.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Ui;

namespace {

// Keeps every floor in the order told, so a test sees repeated calls as well as missing ones.
class COwner final : public IFloorChangerNotify {
public:
    void FloorChosen(int32_t floor) override { chosen.push_back(floor); }
    std::vector<int32_t> chosen;
};

class FloorChangerTest : public testing::Test {
protected:
    void SetUp() override {
        parent = FrameCreate(0, FRAME_STYLE_FILL_PARENT, 1, FrTest::CProcs::Proc(0), nullptr);
        frame = FrameCreate(parent, 0, 5, &CFloorChanger::Proc, nullptr);
        changer = CFloorChanger::FromFrameId(frame);
        changer->SetOwner(&owner);
    }
    // The changer is the parent's child and holds a plain pointer to owner, so the frames go here,
    // before the fixture's members do.
    void TearDown() override { FrameDestroy(parent); }
    CFloorChangerFloorButton* Button(int32_t code) const {
        return CFloorChangerFloorButton::FromFrameId(FrameGetChild(frame, code));
    }

    FrTest::CProcs procs;
    FrTest::CHarness ui;
    COwner owner;
    FrameId parent = 0, frame = 0;
    CFloorChanger* changer = nullptr;
};

TEST(FloorChangerGeometry, ButtonsStackEvenlyAboutTheCentreAndHitOnlyTheirDiamond) {
    // Two floors stand half a step either side of 40: 40 - 8.5 and 40 + 8.5.
    EXPECT_FLOAT_NEAR(31.5f, FloorButtonY(0, 2));
    EXPECT_FLOAT_NEAR(48.5f, FloorButtonY(1, 2));
    EXPECT_FLOAT_NEAR(23.0f, FloorButtonY(0, 3));
    EXPECT_FLOAT_NEAR(40.0f, FloorButtonY(1, 3));
    EXPECT_FLOAT_NEAR(57.0f, FloorButtonY(2, 3));
    EXPECT_TRUE(FloorButtonHit(32.0f, 32.0f));
    // The first point lies exactly on the right corner. The second is within the bounding box but
    // outside the slope: 18 to the side allows less than 5 up, and it is 12 up.
    EXPECT_FALSE(FloorButtonHit(58.0f, 32.0f));
    EXPECT_FALSE(FloorButtonHit(50.0f, 44.0f));
}

TEST_F(FloorChangerTest, StepsClampToTheListAndAClickOnTheSelectedFloorStillTellsTheOwner) {
    const int32_t floors[3] = {4, 5, 6};
    changer->SetFloors(3, floors, 5, 5);
    EXPECT_TRUE(Button(2)->IsSelected());
    EXPECT_FALSE(Button(1)->IsSelected());
    // From index 1, five steps up are held at index 2, floor 6; nine steps down end at index 0,
    // floor 4.
    changer->StepFloor(+5);
    EXPECT_EQ(6, changer->GetSelectedFloor());
    changer->StepFloor(+1);
    EXPECT_EQ(6, changer->GetSelectedFloor());
    changer->StepFloor(-9);
    EXPECT_EQ(4, changer->GetSelectedFloor());

    // An unknown floor is refused and the selection stays.
    changer->SelectFloor(99);
    EXPECT_EQ(4, changer->GetSelectedFloor());

    // Floor 4 is already selected, so the selection does not move, yet the owner must hear of the
    // press.
    const FrameMouseMsg down{0, 0, 32.0f, 32.0f, 1, 1, 0};
    Button(1)->FrameMessage(FRAME_MSG_MOUSE_DOWN, &down, nullptr);
    EXPECT_EQ((std::vector<int32_t>{4}), owner.chosen);
    EXPECT_EQ(FLOOR_CHANGER_CHILD_PLAYER, changer->PlayerIconCode());
}

TEST_F(FloorChangerTest, ManyFloorsKeepThePlayerIconApartFromTheButtons) {
    const int32_t floors[7] = {1, 2, 3, 4, 5, 6, 7};
    // Seven buttons take codes 1 to 7, so code 7 has to be the last button and not the icon.
    changer->SetFloors(7, floors, 1, 7);
    EXPECT_NE(nullptr, Button(7));
    EXPECT_EQ(FLOOR_CHANGER_CHILD_PLAYER_MANY, changer->PlayerIconCode());
    EXPECT_NE(0u, FrameGetChild(frame, FLOOR_CHANGER_CHILD_PLAYER_MANY));
    EXPECT_EQ(7, Button(7)->GetFloor());
}

TEST(FloorChangerGeometry, ThePlayerIconIsHitOnlyOnItsMark) {
    struct Case {
        float x, y;
        bool inside;
    };
    // The mark spans x 9 to 23 and y 8 to 24, bounds excluded; 2, 2 is within the icon's square
    // but off its mark.
    const Case cases[] = {{16.0f, 16.0f, true},  {22.5f, 23.5f, true},  {9.5f, 8.5f, true},
                          {23.0f, 16.0f, false}, {16.0f, 24.0f, false}, {2.0f, 2.0f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, FloorPlayerIconHit(c.x, c.y)) << c.x << ", " << c.y;
}

TEST_F(FloorChangerTest, AHoveredButtonLightsItsArtAndNamesItsFloorWhileTheSelectionShowsByOpacity) {
    const int32_t floors[2] = {4, 5};
    changer->SetFloors(2, floors, 5, 5);
    ASSERT_NE(0u, FrameGetChild(frame, FLOOR_CHANGER_CHILD_IMAGE));
    // Floor 4 has code 1 and floor 5 code 2; the image looked at is the button's own child, not
    // the changer's background.
    const FrameId lower = FrameGetChild(Button(1)->ThisFrame(), FLOOR_CHANGER_CHILD_IMAGE);
    const FrameId upper = FrameGetChild(Button(2)->ThisFrame(), FLOOR_CHANGER_CHILD_IMAGE);
    ASSERT_NE(0u, lower);
    ASSERT_NE(0u, upper);
    EXPECT_FLOAT_NEAR(0.5f, FrameGetOpacity(lower));
    EXPECT_FLOAT_NEAR(1.0f, FrameGetOpacity(upper));

    // Read before the hover, so the test compares the art with itself and needs no colour value.
    const uint32_t normalArt = CFloorChangerImage::FromFrameId(lower)->GetArt();
    // A first parameter of 1 means the mouse enters, 0 that it leaves.
    Button(1)->FrameMessage(FRAME_MSG_MOUSE_OVER, 1u, nullptr);
    EXPECT_TRUE(Button(1)->IsHovered());
    EXPECT_NE(normalArt, CFloorChangerImage::FromFrameId(lower)->GetArt());
    EXPECT_NE(0u, FrameGetChild(Button(1)->ThisFrame(), FLOOR_BUTTON_CHILD_TOOLTIP));
    // The button's own opacity stays: only its image shows the selection.
    EXPECT_FLOAT_NEAR(1.0f, FrameGetOpacity(Button(1)->ThisFrame()));
    Button(1)->FrameMessage(FRAME_MSG_MOUSE_OVER, 0u, nullptr);
    EXPECT_FALSE(Button(1)->IsHovered());
    EXPECT_EQ(normalArt, CFloorChangerImage::FromFrameId(lower)->GetArt());
    EXPECT_EQ(0u, FrameGetChild(Button(1)->ThisFrame(), FLOOR_BUTTON_CHILD_TOOLTIP));

    // The player icon is a widget of its own with its tooltip.
    CFloorChangerPlayerIcon* icon =
        CFloorChangerPlayerIcon::FromFrameId(FrameGetChild(frame, FLOOR_CHANGER_CHILD_PLAYER));
    ASSERT_NE(nullptr, icon);
    icon->FrameMessage(FRAME_MSG_MOUSE_OVER, 1u, nullptr);
    EXPECT_NE(0u, FrameGetChild(icon->ThisFrame(), FLOOR_PLAYER_ICON_CHILD_TOOLTIP));
}

TEST(FloorChangerTooltipTest, AFloorTheLayoutDoesNotNameIsAnUnknownFloor) {
    // This case has no fixture, so it brings up the frame harness itself.
    FrTest::CHarness ui;
    const wchar* text = FloorTooltipText(12);
    ASSERT_NE(nullptr, text);
    std::u16string words(text);
    // The text is still encoded, with the literal carried inside it, so the words are searched for
    // and not compared as a whole.
    EXPECT_NE(std::u16string::npos, words.find(u"Unknown Floor"));
}

// The diamond's edges: 26 either side of the centre, 16 above and below,
// and the slope between.
TEST(FloorChangerGeometry, TheDiamondsEdgesBelongOutside) {
    struct Case {
        float x, y;
        bool inside;
    };
    // The slope is tested 13 to the side, where the limit is 8: y 39.5 is inside, while 40 on the
    // edge and 40.5 beyond it are not. The points at x 19 mirror this below the centre.
    const Case cases[] = {{6.5f, 32.0f, true},   {57.5f, 32.0f, true},  {6.0f, 32.0f, false},
                          {58.0f, 32.0f, false}, {32.0f, 47.5f, true},  {32.0f, 16.5f, true},
                          {32.0f, 48.0f, false}, {32.0f, 16.0f, false}, {45.0f, 39.5f, true},
                          {45.0f, 40.5f, false}, {19.0f, 24.5f, true},  {19.0f, 23.5f, false},
                          {45.0f, 40.0f, false}, {19.0f, 24.0f, false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.inside, FloorButtonHit(c.x, c.y)) << c.x << ", " << c.y;
}

// The buttons stand at x 59, 17 apart with the first floor lowest; the
// player icon stands at x 41, 16 above its floor's button, and stays where
// it is for a floor no button holds.
TEST_F(FloorChangerTest, ButtonsAndThePlayerIconStandInTheirPlaces) {
    const int32_t floors[3] = {4, 5, 6};
    changer->SetFloors(3, floors, 4, 5);
    ui.Advance();
    // Places are checked relative to the changer's own rect, so it does not matter where the
    // parent puts it.
    const RectF base = FrameGetRect(frame);
    auto expectAt = [&](FrameId child, float x, float y, float size, const char* what) {
        const RectF rect = FrameGetRect(child);
        EXPECT_FLOAT_NEAR(base.x0 + x, rect.x0) << what;
        EXPECT_FLOAT_NEAR(base.y0 + y, rect.y0) << what;
        EXPECT_FLOAT_NEAR(size, rect.x1 - rect.x0) << what;
        EXPECT_FLOAT_NEAR(size, rect.y1 - rect.y0) << what;
    };
    expectAt(FrameGetChild(frame, 1), 59.0f, 23.0f, 64.0f, "floor 4");
    expectAt(FrameGetChild(frame, 2), 59.0f, 40.0f, 64.0f, "floor 5");
    expectAt(FrameGetChild(frame, 3), 59.0f, 57.0f, 64.0f, "floor 6");
    const FrameId icon = FrameGetChild(frame, FLOOR_CHANGER_CHILD_PLAYER);
    // The icon stands 16 above its button's y: 40 + 16 = 56 for floor 5, then 73 for floor 6 and
    // 39 for floor 4.
    expectAt(icon, 41.0f, 56.0f, 32.0f, "player on 5");
    changer->SetPlayerFloor(6);
    ui.Advance();
    expectAt(icon, 41.0f, 73.0f, 32.0f, "player on 6");
    // Floor 99 has no button; the icon must stay at 73 and still move on for the next valid floor.
    changer->SetPlayerFloor(99);
    ui.Advance();
    expectAt(icon, 41.0f, 73.0f, 32.0f, "player on no button's floor");
    changer->SetPlayerFloor(4);
    ui.Advance();
    expectAt(icon, 41.0f, 39.0f, 32.0f, "player on 4");
    // Floor 4 was selected by SetFloors, and the player's moves to 6 and back must not have
    // touched it.
    EXPECT_EQ(4, changer->GetSelectedFloor()) << "the player's floor moved the selection";
}

}  // namespace
