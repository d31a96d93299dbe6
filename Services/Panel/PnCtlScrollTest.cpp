/*
 * Drives the scroll bar through a test root with synthetic mouse events, checking the bound value,
 * the thumb and the notifications. The tests that need timer ticks open a window and pump until a
 * condition holds, and are skipped where no video is available.
 */
#include "Services/Panel/PnCtlScroll.h"

#include "Kits/Window/Window.h"
#include "Services/Panel/PnTestSupport.h"
#include "Services/Panel/PnTimer.h"
#include "Services/Panel/PnWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdlib.h>
#include <vector>

using namespace NPanel;

namespace {

// Runs during static initialisation, before any test starts, and the final 0 leaves a driver
// already set in the environment alone.
[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

using CRoot = CPanelTestRoot;

// A vertical bar with buttons of 20 and a track of 180, bound to value. Each notification argument
// is appended to notes.
struct Fixture {
    CRoot root;
    int value = 0;
    std::vector<int> notes;
    CControl* bar;
    Fixture() {
        root.SetSize(Size{20, 220});
        bar = PanelScrollBarCreate(true, &value);
        bar->SetCallback(+[](void* user, const char*, int argument) {
            static_cast<Fixture*>(user)->notes.push_back(argument);
        }, this);
        root.AddChild(bar);
        root.Layout();
    }
    CScrollBar* Bar() { return static_cast<CScrollBar*>(bar); }
};

TEST(PanelScrollBarTest, WheelAndTrackMoveWithinTheRange) {
    Fixture f;
    EXPECT_EQ(f.Bar()->GetThumb().top, 20);
    EXPECT_EQ(f.Bar()->GetThumb().bottom, 20 + 18);  // 180 * 100 / 1000
    f.root.OnMouseWheel(-240, 0, Point{5, 100});
    // The wheel moves by half its delta.
    EXPECT_EQ(f.value, 120);
    f.root.OnMouseWheel(120, 0, Point{5, 100});
    EXPECT_EQ(f.value, 60);
    EXPECT_EQ(f.notes, (std::vector<int>{1, 1}));
    f.root.OnMouseWheel(100000, 0, Point{5, 100});
    EXPECT_EQ(f.value, 0);
    f.root.OnMouseWheel(-100000, 0, Point{5, 100});
    EXPECT_EQ(f.value, 900);  // range - page

    PanelScrollBarSetRange(f.bar, 50, 100, 10);  // range below page
    f.root.OnMouseWheel(-240, 0, Point{5, 100});
    // With the page above the range the highest position is 0, so the old 900 falls back to it.
    EXPECT_EQ(f.value, 0);
}

TEST(PanelScrollBarTest, ThumbDragFollowsThePointerAndNotifiesOnceAtTheEnd) {
    Fixture f;
    // The thumb starts at 20, so this grabs it 5 pixels in. At 115 its start would be 110, which
    // is 90 of the 180 track pixels, or 500 of 1000.
    f.root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{5, 25});
    EXPECT_EQ(f.Bar()->GetState(), SCROLL_THUMB);
    f.root.OnMouseMove(0, Point{50, 25 + 90});  // captured: outside still reaches it
    EXPECT_EQ(f.value, 500);
    f.root.OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{50, 115});
    int ones = 0;
    for (int note : f.notes)
        ones += note == 1;
    EXPECT_EQ(ones, 1);
    EXPECT_EQ(f.Bar()->GetState(), 0u);
}

TEST(PanelScrollBarTest, HoldingTheForwardButtonRepeatsToTheEnd) {
    if (!WindowVideoAvailable())
        GTEST_SKIP() << "no SDL video";
    ::CWindow window("Scroll", 8, 8, 0);
    Fixture f;
    // The last position is 140 - 100 = 40, so after the step at the press three more ticks reach
    // the end.
    PanelScrollBarSetRange(f.bar, 140, 100, 10);
    f.root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{5, 210});
    EXPECT_EQ(f.value, 10);  // one step at once
    ASSERT_TRUE(PanelTestPumpUntil([&] { return f.value == 40; }));
    f.root.OnMouseUp(PANEL_BUTTON_LEFT, 0, Point{5, 210});
    EXPECT_EQ(f.value, 40);
}

TEST(PanelTimerTest, TicksCallBackUntilStoppedAndUnknownIdsAreFatal) {
    if (!WindowVideoAvailable())
        GTEST_SKIP() << "no SDL video";
    ::CWindow window("Timers", 8, 8, 0);  // the pump serves threads with a window
    int ticks = 0;
    const uint32_t id = PanelTimerStart(+[](void* owner, uint32_t) { ++*static_cast<int*>(owner); }, &ticks, 5);
    ASSERT_NE(id, 0u);
    const bool ticked = PanelTestPumpUntil([&] { return ticks >= 2; });
    // Stopped before the assertion, which may leave the test while the timer still points at the
    // local counter.
    PanelTimerStop(id);
    ASSERT_TRUE(ticked);
    const int stopped = ticks;
    // A second timer of the same interval ticks twice: the first would have
    // ticked again by then, but late ticks find no record.
    int later = 0;
    const uint32_t second = PanelTimerStart(+[](void* owner, uint32_t) { ++*static_cast<int*>(owner); }, &later, 5);
    ASSERT_NE(second, 0u);
    ASSERT_TRUE(PanelTestPumpUntil([&] { return later >= 2; }));
    PanelTimerStop(second);
    EXPECT_EQ(ticks, stopped);
    // The id was stopped above, so stopping it again has to end the process.
    EXPECT_DEATH(PanelTimerStop(id), "ptr");
}

}  // namespace
