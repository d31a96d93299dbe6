#include "Services/Panel/PnWindow.h"

#include "Kits/Window/Window.h"
#include "Kits/Window/WindowMsg.h"
#include "Services/Panel/PnPalette.h"
#include "Services/Panel/PnTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdlib.h>

using namespace NPanel;

namespace {

[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

class CTestPanelWindow : public NPanel::CWindow {
public:
    int HasPublicHandle() override { return 1; }
    bool OnClose() override { return allowClose; }
    bool OnKeyDown(int key, int modifiers, int repeat) override {
        lastKey = key;
        lastRepeat = repeat;
        return NPanel::CWindow::OnKeyDown(key, modifiers, repeat);
    }
    void OnPaletteChanged() override {
        ++paletteChanges;
        NPanel::CWindow::OnPaletteChanged();
    }
    bool allowClose = true;
    int lastKey = -1;
    int lastRepeat = -1;
    int paletteChanges = 0;
};

class CFiller : public CControl {
public:
    explicit CFiller(uint32_t color) : CControl(CONTROL_TYPE_GENERIC), m_color(color) {}
    void Paint(IPainter* painter) override {
        const Rect all{0, 0, m_size.cx, m_size.cy};
        painter->FillRect(&all, m_color);
    }

private:
    uint32_t m_color;
};

class PanelWindowTest : public testing::Test {
protected:
    void SetUp() override {
        if (!WindowVideoAvailable())
            GTEST_SKIP() << "no SDL video";
        const int32_t screen[2] = {1024, 768};
        const int32_t work[4] = {0, 0, 1024, 740};
        WindowSetTestScreen(screen, work);
        m_window.SetSize(Size{64, 32});
        m_window.SetTitle(u"Panel");
        m_window.CreateNativeWindow(0, nullptr);
    }
    void TearDown() override { WindowSetTestScreen(nullptr, nullptr); }

    uint32_t PixelAt(int x, int y) {
        const uint8_t* p = m_window.GetNativeHandle()->GetPixels() + (static_cast<size_t>(y) * 64 + x) * 3;
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }

    CTestPanelWindow m_window;
};

TEST_F(PanelWindowTest, PaintsTheTreeAndPresentsItLaterChildrenOnTop) {
    CFiller* back = new CFiller(0xFF0000FF);
    CFiller* front = new CFiller(0xFFFF0000);
    m_window.AddChild(back);
    m_window.AddChild(front);
    front->SetPlacement(32, 0, 0x10000, 0x10000);
    ASSERT_TRUE(PanelTestPumpUntil([&] {
        const uint8_t* pixels = m_window.GetNativeHandle()->GetPixels();
        return pixels && PixelAt(50, 10) == 0xFF0000u;
    }));
    EXPECT_EQ(PixelAt(10, 10), 0x0000FFu);
    EXPECT_STREQ(m_window.GetTitle(), "Panel");
}

TEST_F(PanelWindowTest, PostedNotificationsRunFromThePump) {
    int calls = 0;
    m_window.PostNotify(+[](void* user, const char*, int argument) { *static_cast<int*>(user) += argument; },
                        &calls, "x", 3);
    ASSERT_TRUE(PanelTestPumpUntil([&] { return calls == 3; }));
}

TEST_F(PanelWindowTest, KeysArriveTranslatedWithTheirRepeat) {
    m_window.GetNativeHandle()->PostMessage(WINDOW_MSG_KEYDOWN, WINDOW_VK_PRIOR, WINDOW_KEY_WAS_DOWN | 1);
    ASSERT_TRUE(PanelTestPumpUntil([&] { return m_window.lastKey == PANEL_KEY_PAGE_UP; }));
    EXPECT_EQ(m_window.lastRepeat, PANEL_KEY_REPEAT);
}

TEST_F(PanelWindowTest, CloseFollowsOnClose) {
    m_window.allowClose = false;
    m_window.GetNativeHandle()->PostMessage(WINDOW_MSG_CLOSE, 0, 0);
    m_window.PostNotify(+[](void* user, const char*, int) { *static_cast<bool*>(user) = true; },
                        &m_window.allowClose, "after", 0);
    ASSERT_TRUE(PanelTestPumpUntil([&] { return m_window.allowClose; }));
    ASSERT_NE(m_window.GetNativeHandle(), nullptr);
    m_window.GetNativeHandle()->PostMessage(WINDOW_MSG_CLOSE, 0, 0);
    ASSERT_TRUE(PanelTestPumpUntil([&] { return m_window.GetNativeHandle() == nullptr; }));
}

TEST_F(PanelWindowTest, MoveToHonoursTheWorkAreaAndPlacementReadsBack) {
    const int32_t screen[2] = {1024, 768};
    const int32_t work[4] = {50, 20, 1024, 740};
    WindowSetTestScreen(screen, work);
    m_window.MoveTo(0, 0, 256, 256, false);
    int32_t x, y, width, height;
    bool maximized;
    m_window.GetPlacement(&x, &y, &width, &height, &maximized);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 256);
    EXPECT_FALSE(maximized);
    EXPECT_EQ(m_window.GetSize().cx, 256);
    const Point placed = m_window.PlaceInWorkArea(Point{2000 - x, 0}, Size{100, 10});
    EXPECT_EQ(placed.x + x, 1024 - 100);
}

TEST_F(PanelWindowTest, PaletteChangesReachEveryWindow) {
    const uint32_t start = PanelGetPaletteNumber();
    PanelCyclePalette();
    EXPECT_EQ(m_window.paletteChanges, 1);
    PanelSetPalette(start);
}

}  // namespace
