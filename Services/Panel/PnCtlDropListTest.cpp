/*
 * Drives the drop-down list through a test root with simulated presses and keys, and checks the
 * pop-up's geometry, the bound int, the focus and the notices. The fixture fixes the screen at 800
 * by 600 so that positions are predictable, and Calls records each notice as name and argument.
 * Notices are queued, so a test must flush them before it looks at the record.
 */
#include "Services/Panel/PnCtlDropList.h"

#include "Kits/Window/Window.h"
#include "Services/Panel/PnCtlList.h"
#include "Services/Panel/PnTestSupport.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <string>
#include <vector>

using namespace NPanel;
using NPanel::IDropList::CDropList;

namespace {

// Set during static initialisation, before any test runs; the final 0 keeps a value already in the
// environment.
[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

struct Calls {
    std::vector<std::string> seen;
    static void Record(void* user, const char* name, int argument) {
        static_cast<Calls*>(user)->seen.push_back(std::string(name) + ":" + std::to_string(argument));
    }
};

class DropListTest : public testing::Test {
protected:
    void SetUp() override {
        const int32_t screen[2] = {800, 600};
        const int32_t area[4] = {0, 0, 800, 600};
        WindowSetTestScreen(screen, area);
    }
    // The focus and the test screen are shared by all tests, so both are reset to keep one test
    // from affecting the next.
    void TearDown() override {
        CControl::SetFocusControl(nullptr);
        WindowSetTestScreen(nullptr, nullptr);
    }
    // Adds a control 100 wide and 15 high at x = 10 to the shared root. It can be called again
    // within a test, because the control has copied its texts by the time m_names is cleared.
    CDropList* Make(uint32_t count, int* bound, int32_t y = 10) {
        m_names.clear();
        for (uint32_t i = 0; i < count; ++i)
            m_names.push_back(u"item" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)));
        std::vector<const wchar*> texts;
        for (const auto& name : m_names)
            texts.push_back(name.c_str());
        CControl* drop = PanelDropListCreate(count, texts.data(), bound, 0);
        drop->SetName("drop");
        drop->SetCallback(Calls::Record, &m_calls);
        drop->SetPlacement(10, static_cast<uint32_t>(y), 110, static_cast<uint32_t>(y + 15));
        m_root.SetSize(Size{200, 600});
        m_root.AddChild(drop);
        m_root.Layout();
        return static_cast<CDropList*>(drop);
    }
    // Presses 3 pixels inside the control's corner, going through the root so that the hit test is
    // covered too.
    void Press(CDropList* drop) {
        m_root.OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{drop->GetPosition().x + 3, drop->GetPosition().y + 3});
    }

    CPanelTestRoot m_root;
    Calls m_calls;
    std::vector<std::u16string> m_names;
};

// Forty items ask for 40 * 12 + 4 = 484 pixels and get 400. The pop-up starts at the control's
// lower edge, 10 + 15 = 25.
TEST_F(DropListTest, PopupHeightFollowsTheItemCountUpToTheLimit) {
    int many = 0;
    CDropList* drop = Make(40, &many);
    Press(drop);
    ASSERT_NE(drop->GetPopup(), nullptr);
    EXPECT_TRUE(drop->IsOpen());
    EXPECT_EQ(drop->GetPopup()->GetSize().cy, 400);
    EXPECT_EQ(drop->GetPopup()->GetSize().cx, 100);
    EXPECT_EQ(drop->GetPopup()->GetPosition().x, 10);
    EXPECT_EQ(drop->GetPopup()->GetPosition().y, 25);  // under the control
    Press(drop);                                       // a press while open only closes
    EXPECT_EQ(drop->GetPopup(), nullptr);
    EXPECT_FALSE(drop->IsOpen());
}

// The control ends at 580 + 15 = 595, where a pop-up 40 high would reach 635. It is moved up to
// end at 600, hence y = 560.
TEST_F(DropListTest, PopupNearTheBottomIsShiftedIntoTheWorkArea) {
    int bound = 0;
    CDropList* drop = Make(3, &bound, 580);
    Press(drop);
    ASSERT_NE(drop->GetPopup(), nullptr);
    EXPECT_EQ(drop->GetPopup()->GetSize().cy, 40);
    EXPECT_EQ(drop->GetPopup()->GetPosition().y, 560);
}

TEST_F(DropListTest, ChoosingALineWritesTheBoundIntAndClosesEvenWhenUnchanged) {
    int bound = 1;
    CDropList* drop = Make(3, &bound);
    for (const int row : {1, 2}) {
        Press(drop);
        NPanel::CWindow* popup = drop->GetPopup();
        ASSERT_NE(popup, nullptr);
        bound = -7;  // shows that the choice is written again
        // Skips the 2-pixel border and lands 1 pixel into the row: y = 15 for row 1 and 27 for row
        // 2.
        popup->OnMouseDown(PANEL_BUTTON_LEFT, 0, Point{5, 2 + LIST_ROW_HEIGHT * row + 1});
        // The order matters: flushing the pop-up runs the drop list's handler, which posts the
        // control's own notice, and flushing the root then delivers that one.
        popup->FlushNotifies();
        m_root.FlushNotifies();
        EXPECT_EQ(bound, row);
        EXPECT_EQ(drop->GetSelected(), row);
        EXPECT_FALSE(drop->IsOpen());
        EXPECT_EQ(CControl::GetFocusControl(), drop);
    }
    EXPECT_EQ(m_calls.seen, (std::vector<std::string>{"drop:1", "drop:1"}));
}

// Sends the keys through the root, which passes them to the focused control. Down on the last item
// and Up on the first are taken but change nothing.
TEST_F(DropListTest, KeysStepWithinTheItems) {
    int bound = 0;
    CDropList* drop = Make(3, &bound);
    CControl::SetFocusControl(drop);
    EXPECT_TRUE(m_root.OnKeyDown(PANEL_KEY_END, 0, 0));
    EXPECT_EQ(bound, 2);
    EXPECT_TRUE(m_root.OnKeyDown(PANEL_KEY_DOWN, 0, 0));
    EXPECT_EQ(bound, 2);
    EXPECT_TRUE(m_root.OnKeyDown(PANEL_KEY_UP, 0, 0));
    EXPECT_EQ(bound, 1);
    EXPECT_TRUE(m_root.OnKeyDown(PANEL_KEY_HOME, 0, 0));
    EXPECT_TRUE(m_root.OnKeyDown(PANEL_KEY_UP, 0, 0));
    EXPECT_EQ(bound, 0);
    EXPECT_FALSE(m_root.OnKeyDown(PANEL_KEY_SPACE, 0, 0));
    m_root.FlushNotifies();
    EXPECT_EQ(m_calls.seen.size(), 3u);  // End, Up, Home
    // Writing the int alone does not move the selection; RefreshValue has to fetch it.
    bound = 2;
    drop->RefreshValue();
    EXPECT_EQ(drop->GetSelected(), 2);
}

// Each key in turn: the selection it leaves, its answer, and a notice (1)
// only when the selection moved.
TEST_F(DropListTest, KeysMoveTheSelectionStepByStep) {
    int bound = 1;
    CDropList* drop = Make(4, &bound);
    CControl::SetFocusControl(drop);
    // The steps build on each other, starting from index 1, so changing or reordering one shifts
    // what the later ones expect.
    const struct {
        int key;
        int selected;
        bool answer;
        bool notified;
    } steps[] = {
        {PANEL_KEY_DOWN, 2, true, true},  {PANEL_KEY_DOWN, 3, true, true},  {PANEL_KEY_DOWN, 3, true, false},
        {PANEL_KEY_HOME, 0, true, true},  {PANEL_KEY_HOME, 0, true, false}, {PANEL_KEY_UP, 0, true, false},
        {PANEL_KEY_DOWN, 1, true, true},  {PANEL_KEY_UP, 0, true, true},    {PANEL_KEY_END, 3, true, true},
        {PANEL_KEY_UP, 2, true, true},    {PANEL_KEY_ENTER, 2, false, false},
    };
    for (const auto& step : steps) {
        // Cleared for each step, so that the comparison sees only the notice of that key.
        m_calls.seen.clear();
        EXPECT_EQ(drop->OnKeyDown(step.key, 0, 0), step.answer) << step.key;
        m_root.FlushNotifies();
        EXPECT_EQ(drop->GetSelected(), step.selected) << step.key;
        EXPECT_EQ(bound, step.selected);
        EXPECT_EQ(m_calls.seen, step.notified ? std::vector<std::string>{"drop:1"} : std::vector<std::string>{})
            << step.key;
    }
    // Escape gives up the focus it has and is not taken; another control's
    // focus stays.
    EXPECT_FALSE(drop->OnKeyDown(PANEL_KEY_ESCAPE, 0, 0));
    EXPECT_EQ(CControl::GetFocusControl(), nullptr);
    int other = 0;
    // Placed at y = 40, clear of the first control, which ends at 25.
    CDropList* second = Make(2, &other, 40);
    CControl::SetFocusControl(second);
    EXPECT_FALSE(drop->OnKeyDown(PANEL_KEY_ESCAPE, 0, 0));
    EXPECT_EQ(CControl::GetFocusControl(), second);
}

// Only the left button opens; a press while open closes and takes the focus.
TEST_F(DropListTest, OnlyALeftPressOpensAndAPressWhileOpenOnlyCloses) {
    int bound = 0;
    CDropList* drop = Make(3, &bound);
    // Called on the control directly, since its own null answer is what counts here.
    EXPECT_EQ(drop->OnMouseDown(PANEL_BUTTON_RIGHT, 0, Point{3, 3}), nullptr);
    EXPECT_EQ(drop->GetPopup(), nullptr);
    Press(drop);
    ASSERT_TRUE(drop->IsOpen());
    // Drops the focus first, so that the last check can pass only if the closing press takes it.
    CControl::SetFocusControl(nullptr);
    Press(drop);
    EXPECT_FALSE(drop->IsOpen());
    EXPECT_EQ(drop->GetPopup(), nullptr);
    EXPECT_EQ(CControl::GetFocusControl(), drop);
}

}  // namespace
