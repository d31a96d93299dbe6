/*
 * Drives a panel window through its native window and checks what reached the controls, the frame
 * and the screen. The fixture builds one 64 x 32 window on a pretend 1024 x 768 screen, and the
 * test subclass records incoming events before passing them to the base class. Messages handed to
 * HandleMessage are handled at once. Posted messages, notices, painting and closing take effect
 * only while the pump runs, so tests wait on a condition or send a marker notice behind the work
 * they want finished.
 */
#include "Services/Panel/PnWindow.h"

#include "Kits/Window/Window.h"
#include "Kits/Window/WindowMsg.h"
#include "Services/Panel/PnNonClient.h"
#include "Services/Panel/PnPalette.h"
#include "Services/Panel/PnTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <stdlib.h>

using namespace NPanel;

namespace {

// Runs during static initialisation, ahead of the first fixture's video check. The last argument 0
// keeps a driver already set in the environment.
[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

// Each override notes its arguments and then, unless told to take the key, calls the base class,
// so the window still behaves as a real one while it is observed.
class CTestPanelWindow : public NPanel::CWindow {
public:
    int HasPublicHandle() override { return 1; }
    bool OnClose() override { return allowClose; }
    // Records the key even when it is not taken. With takeKeys false the base class's answer
    // decides whether the key travels on to the owner window.
    bool OnKeyDown(int key, int modifiers, int repeat) override {
        lastKey = key;
        lastRepeat = repeat;
        return takeKeys || NPanel::CWindow::OnKeyDown(key, modifiers, repeat);
    }
    CControl* OnMouseDown(int button, int modifiers, Point point) override {
        lastButton = button;
        return NPanel::CWindow::OnMouseDown(button, modifiers, point);
    }
    // The added 100 lets lastButton tell a double click from a plain press of the same button.
    void OnMouseDoubleClick(int button, int modifiers, Point point) override {
        lastButton = 100 + button;
        NPanel::CWindow::OnMouseDoubleClick(button, modifiers, point);
    }
    void OnPaletteChanged() override {
        ++paletteChanges;
        NPanel::CWindow::OnPaletteChanged();
    }
    bool allowClose = true;
    bool takeKeys = false;
    // -1 stands for "nothing arrived"; tests put it back before sending the next message.
    int lastKey = -1;
    int lastButton = -1;
    int lastRepeat = -1;
    int paletteChanges = 0;
};

// Fills its whole area with one colour. It paints from (0, 0) wherever it is placed, because the
// painter's coordinates are relative to the control.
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
    // A skip here leaves out the test body, but TearDown still runs. The screen must be set before
    // the window is created, since creation centres the window on it.
    void SetUp() override {
        if (!WindowVideoAvailable())
            GTEST_SKIP() << "no SDL video";
        const int32_t screen[2] = {1024, 768};
        // Left, top, right and bottom edges, not a size: the bottom 28 rows of the screen are
        // outside the work area.
        const int32_t work[4] = {0, 0, 1024, 740};
        WindowSetTestScreen(screen, work);
        m_window.SetSize(Size{64, 32});
        m_window.SetTitle(u"Panel");
        m_window.CreateNativeWindow(0, nullptr);
    }
    void TearDown() override { WindowSetTestScreen(nullptr, nullptr); }

    // A pixel of the window as last shown (0xRRGGBB), in window coordinates.
    uint32_t WindowPixel(int x, int y) {
        const ::CWindow* native = m_window.GetNativeHandle();
        // Three bytes a pixel, blue first, with no padding between rows. A red pixel is stored as
        // 00 00 FF and reads back as 0xFF0000.
        const uint8_t* p = native->GetPixels() + (static_cast<size_t>(y) * native->GetWidth() + x) * 3;
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }
    // The same in client coordinates.
    uint32_t PixelAt(int x, int y) { return WindowPixel(x + FRAME_BORDER, y + FRAME_TOP); }

    CTestPanelWindow m_window;
};

TEST_F(PanelWindowTest, PaintsTheTreeAndPresentsItLaterChildrenOnTop) {
    CFiller* back = new CFiller(0xFF0000FF);
    CFiller* front = new CFiller(0xFFFF0000);
    m_window.AddChild(back);
    m_window.AddChild(front);
    // Moves the front filler 32 to the right, so x = 50 shows it on top of the back one while x =
    // 10 still shows the back one.
    front->SetPlacement(32, 0, 0x10000, 0x10000);
    ASSERT_TRUE(PanelTestPumpUntil([&] {
        // The pixel pointer can be null until something has been presented, so it is tested before
        // PixelAt reads through it.
        const uint8_t* pixels = m_window.GetNativeHandle()->GetPixels();
        return pixels && PixelAt(50, 10) == 0xFF0000u;
    }));
    EXPECT_EQ(PixelAt(10, 10), 0x0000FFu);
    EXPECT_STREQ(m_window.GetTitle(), "Panel");
    // The frame around it in the palette's border and caption colours.
    uint32_t border = 0;
    uint32_t caption = 0;
    PanelGetColor(&border, 7);
    PanelGetColor(&caption, 10);
    // The mask drops the palette colour's top byte, as WindowPixel gives only 24 bits.
    EXPECT_EQ(WindowPixel(2, 20), border & 0xFFFFFF);
    EXPECT_EQ(WindowPixel(40, 30), caption & 0xFFFFFF);
}

TEST_F(PanelWindowTest, PostedNotificationsRunFromThePump) {
    int calls = 0;
    // The unary plus turns the captureless lambda into the plain function pointer a notice needs.
    // Adding the argument, rather than setting a flag, checks that user and argument both arrive.
    m_window.PostNotify(+[](void* user, const char*, int argument) { *static_cast<int*>(user) += argument; },
                        &calls, "x", 3);
    ASSERT_TRUE(PanelTestPumpUntil([&] { return calls == 3; }));
}

TEST_F(PanelWindowTest, KeysArriveTranslatedWithTheirRepeat) {
    // The was-down flag is what makes this a repeat; the same 1 without it gives lastRepeat 0, as
    // the owner test shows.
    m_window.GetNativeHandle()->PostMessage(WINDOW_MSG_KEYDOWN, WINDOW_VK_PRIOR, WINDOW_KEY_WAS_DOWN | 1);
    ASSERT_TRUE(PanelTestPumpUntil([&] { return m_window.lastKey == PANEL_KEY_PAGE_UP; }));
    EXPECT_EQ(m_window.lastRepeat, PANEL_KEY_REPEAT);
}

// Messages posted before a notice are handled before it is served.
void PumpPastQueuedMessages(NPanel::CWindow& window) {
    bool served = false;
    window.PostNotify(+[](void* user, const char*, int) { *static_cast<bool*>(user) = true; }, &served, "mark", 0);
    // A failed ASSERT leaves only this helper, and the calling test carries on.
    ASSERT_TRUE(PanelTestPumpUntil([&] { return served; }));
}

TEST_F(PanelWindowTest, OnlyAPopupClosesWhenItLosesActivation) {
    // Declared in the test body, so it is destroyed before m_window, the window that owns it.
    CTestPanelWindow popup;
    popup.SetPosition(Point{10, 10});
    popup.SetSize(Size{40, 20});
    popup.CreateNativeWindow(WINDOW_FLAG_POPUP, m_window.GetNativeHandle());
    ASSERT_NE(popup.GetNativeHandle(), nullptr);
    const WindowMsg activated{0, WINDOW_MSG_ACTIVATEAPP, 1, 0, 0};
    const WindowMsg deactivated{0, WINDOW_MSG_ACTIVATEAPP, 0, 0, 0};
    popup.HandleMessage(activated);
    popup.HandleMessage(WindowMsg{0, WINDOW_MSG_SIZE, WINDOW_SIZE_RESTORED, 0, 0});
    m_window.HandleMessage(deactivated);
    // A close would take effect only in the pump, so checking the handles without pumping first
    // would pass even if one had been queued.
    PumpPastQueuedMessages(popup);
    PumpPastQueuedMessages(m_window);
    EXPECT_NE(popup.GetNativeHandle(), nullptr);
    EXPECT_NE(m_window.GetNativeHandle(), nullptr);
    popup.HandleMessage(deactivated);
    ASSERT_TRUE(PanelTestPumpUntil([&] { return popup.GetNativeHandle() == nullptr; }));
    EXPECT_NE(m_window.GetNativeHandle(), nullptr);
}

// A key none of a window's controls takes goes to its owner panel's
// controls; one they take stays where it is.
TEST_F(PanelWindowTest, AKeyNoControlTakesGoesToTheOwnerPanel) {
    CTestPanelWindow owned;
    owned.SetSize(Size{40, 20});
    owned.CreateNativeWindow(WINDOW_FLAG_TOOL, m_window.GetNativeHandle());
    EXPECT_TRUE(owned.HasParentWindow());
    EXPECT_FALSE(m_window.HasParentWindow());
    owned.takeKeys = true;
    owned.HandleMessage(WindowMsg{0, WINDOW_MSG_KEYDOWN, WINDOW_VK_ESCAPE, 1, 0});
    EXPECT_EQ(owned.lastKey, PANEL_KEY_ESCAPE);
    EXPECT_EQ(m_window.lastKey, -1);
    owned.takeKeys = false;
    // Now the owned window declines the key, so both windows see it. This also covers the system
    // key message, which is translated like the ordinary one.
    owned.HandleMessage(WindowMsg{0, WINDOW_MSG_SYSKEYDOWN, WINDOW_VK_RETURN, 1, 0});
    EXPECT_EQ(m_window.lastKey, PANEL_KEY_ENTER);
    EXPECT_EQ(m_window.lastRepeat, 0);
    // Without an owner nothing else hears it.
    m_window.lastKey = -1;
    m_window.HandleMessage(WindowMsg{0, WINDOW_MSG_KEYDOWN, WINDOW_VK_HOME, 1, 0});
    EXPECT_EQ(m_window.lastKey, PANEL_KEY_HOME);
}

TEST_F(PanelWindowTest, AMinimizedWindowKeepsItsSize) {
    const Size client = m_window.GetSize();
    // A size the native window does not have, used as a marker: it survives the minimise message
    // and is replaced on restore. The restore message carries no size, so the right one must come
    // from the native window.
    m_window.SetSize(Size{10, 10});
    m_window.HandleMessage(WindowMsg{0, WINDOW_MSG_SIZE, WINDOW_SIZE_MINIMIZED, 0, 0});
    EXPECT_EQ(m_window.GetSize().cx, 10);
    m_window.HandleMessage(WindowMsg{0, WINDOW_MSG_SIZE, WINDOW_SIZE_RESTORED, 0, 0});
    EXPECT_EQ(m_window.GetSize().cx, client.cx);
    EXPECT_EQ(m_window.GetSize().cy, client.cy);
}

TEST_F(PanelWindowTest, ButtonsMapToTheirCodesAndOnlyLeftDoubleClicksArrive) {
    const struct {
        uint32_t message;
        int button;
    } cases[] = {
        {WINDOW_MSG_LBUTTONDOWN, PANEL_BUTTON_LEFT},    {WINDOW_MSG_RBUTTONDOWN, PANEL_BUTTON_RIGHT},
        {WINDOW_MSG_MBUTTONDOWN, PANEL_BUTTON_MIDDLE},  {WINDOW_MSG_LBUTTONDBLCLK, 100 + PANEL_BUTTON_LEFT},
        {WINDOW_MSG_XBUTTONDOWN, -1},
    };
    // Mouse points count from the native window's corner, so the frame is added to land 5 pixels
    // inside the client area.
    const intptr_t inClient = WindowMakePointParam(FRAME_BORDER + 5, FRAME_TOP + 5);
    for (const auto& c : cases) {
        m_window.lastButton = -1;
        m_window.HandleMessage(WindowMsg{0, c.message, 0, inClient, 0});
        EXPECT_EQ(m_window.lastButton, c.button) << c.message;
    }
}

// New windows are centred on the screen; one larger than the screen starts
// at its edge rather than far outside it.
TEST_F(PanelWindowTest, NewWindowsAreCentredOnTheScreen) {
    const struct {
        Size size;
        int32_t x, y;
    } cases[] = {{{100, 50}, 462, 359}, {{101, 51}, 461, 358}, {{2000, 50}, 0, 359}, {{100, 900}, 462, 0}};
    for (const auto& c : cases) {
        CTestPanelWindow window;
        window.SetSize(c.size);
        // Frameless, so that the frame's size does not enter the expected positions.
        window.CreateNativeWindow(WINDOW_FLAG_FRAMELESS, nullptr);
        int32_t x = -1;
        int32_t y = -1;
        window.GetNativeHandle()->GetPosition(&x, &y);
        EXPECT_EQ(x, c.x) << c.size.cx;
        EXPECT_EQ(y, c.y) << c.size.cy;
    }
}

TEST_F(PanelWindowTest, CloseFollowsOnClose) {
    m_window.allowClose = false;
    m_window.GetNativeHandle()->PostMessage(WINDOW_MSG_CLOSE, 0, 0);
    // This notice is served after the refused close. Its flag is allowClose itself, so it both
    // marks that point and permits the second close.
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
    EXPECT_EQ(m_window.GetSize().cx, 256 - 2 * FRAME_BORDER);  // the client area
    // The point is relative to the client area, so subtracting x asks for a place near 2000 on the
    // screen. The 100 wide rectangle must be pulled back to end at 1024, starting at 924.
    const Point placed = m_window.PlaceInWorkArea(Point{2000 - x, 0}, Size{100, 10});
    EXPECT_EQ(placed.x + x + FRAME_BORDER, 1024 - 100);  // from the client area's corner
}

TEST_F(PanelWindowTest, FrameButtonsActOnlyWhenReleasedOnThemselves) {
    PanelFrame* frame = m_window.GetFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(m_window.GetNativeHandle()->GetWidth(), 64u + 2 * FRAME_BORDER);  // placed smaller than a drag may
    const int32_t width = static_cast<int32_t>(m_window.GetNativeHandle()->GetWidth());
    // Two pixels inside the close button, measured from the window's right edge because the
    // buttons follow its width.
    WindowMsg down{0, WINDOW_MSG_LBUTTONDOWN, 0, WindowMakePointParam(width - 27 + 2, 13 + 2), 0};
    WindowMsg upOutside{0, WINDOW_MSG_LBUTTONUP, 0, WindowMakePointParam(2, 100), 0};
    EXPECT_TRUE(m_window.HandleMessage(down));
    EXPECT_EQ(frame->pressed, FRAME_PRESSED_CLOSE);
    m_window.HandleMessage(upOutside);
    EXPECT_EQ(frame->pressed, 0u);
    // Whatever the release outside queued is served before a later notice.
    bool served = false;
    m_window.PostNotify(+[](void* user, const char*, int) { *static_cast<bool*>(user) = true; }, &served, "after", 0);
    ASSERT_TRUE(PanelTestPumpUntil([&] { return served; }));
    ASSERT_NE(m_window.GetNativeHandle(), nullptr);  // still open
    // Reuses the press's point, so press and release fall on the same button.
    WindowMsg upOn{0, WINDOW_MSG_LBUTTONUP, 0, down.lParam, 0};
    m_window.HandleMessage(down);
    EXPECT_EQ(frame->pressed, FRAME_PRESSED_CLOSE);
    m_window.HandleMessage(upOn);
    EXPECT_EQ(frame->pressed, 0u);
    ASSERT_TRUE(PanelTestPumpUntil([&] { return m_window.GetNativeHandle() == nullptr; }));
}

// Works on a bare frame structure and needs no native window or video. Buttons sit 14 pixels apart
// from the right edge, corners win over sides, and the top border wins over the caption.
TEST(PanelFrameTest, HitTestsFollowTheGeometryAndStyle) {
    PanelFrame frame{FRAME_RESIZABLE | FRAME_MIN_MAX, nullptr, 0, nullptr, Size{300, 200}};
    const struct {
        Point p;
        int code;
    } cases[] = {
        {{300 - 20, 20}, FRAME_HT_CLOSE},  {{300 - 34, 20}, FRAME_HT_MAXIMIZE}, {{300 - 48, 20}, FRAME_HT_MINIMIZE},
        {{300 - 62, 20}, FRAME_HT_PALETTE}, {{100, 20}, FRAME_HT_CAPTION},      {{100, 35}, FRAME_HT_CLIENT},
        {{299, 199}, FRAME_HT_BOTTOM_RIGHT}, {{0, 199}, FRAME_HT_BOTTOM_LEFT}, {{0, 0}, FRAME_HT_TOP_LEFT},
        {{299, 0}, FRAME_HT_TOP_RIGHT},     {{100, 195}, FRAME_HT_BOTTOM},      {{295, 100}, FRAME_HT_RIGHT},
        {{3, 100}, FRAME_HT_LEFT},          {{100, 3}, FRAME_HT_TOP},           {{100, 100}, FRAME_HT_CLIENT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PanelFrameHitTest(&frame, c.p), c.code) << c.p.x << "," << c.p.y;
    frame.style = 0;  // fixed size, tool window: no borders, palette where maximise was
    EXPECT_EQ(PanelFrameHitTest(&frame, Point{3, 100}), FRAME_HT_CLIENT);
    // With the maximise and minimise buttons gone, the palette button moves from 62 to 34 pixels
    // from the right, and the place at 48 becomes caption.
    EXPECT_EQ(PanelFrameHitTest(&frame, Point{300 - 34, 20}), FRAME_HT_PALETTE);
    EXPECT_EQ(PanelFrameHitTest(&frame, Point{300 - 48, 20}), FRAME_HT_CAPTION);
    frame.style = FRAME_NONE;
    EXPECT_EQ(PanelFrameHitTest(&frame, Point{300 - 20, 20}), FRAME_HT_CLIENT);
    EXPECT_EQ(PanelFrameHitTest(&frame, Point{0, 0}), FRAME_HT_CLIENT);
}

TEST_F(PanelWindowTest, PaletteChangesReachEveryWindow) {
    const uint32_t start = PanelGetPaletteNumber();
    PanelCyclePalette();
    // The change arrives during the call, without pumping. EXPECT rather than ASSERT lets the test
    // go on to restore the palette, which all windows share.
    EXPECT_EQ(m_window.paletteChanges, 1);
    PanelSetPalette(start);
}

}  // namespace
