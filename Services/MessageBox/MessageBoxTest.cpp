#include "Services/MessageBox/MessageBox.h"

#include "Core/Platform/Common/Mem.h"
#include "Engine/Input/Input.h"
#include "Kits/Window/ShellLaunch.h"
#include "Services/Url/Url.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdlib.h>
#include <string>
#include <vector>

using namespace MessageBox;

namespace {

[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

std::vector<std::string> s_opened;
int RecordingLauncher(const char* const* argv) {
    s_opened.emplace_back(argv[1] ? argv[1] : "");
    return 1;
}

const char* const MESSAGE = "Your graphics hardware is not supported.";
const char* const SUPPORT_PAGE = "https://www.velgrimmar2.com/support/unsupported-hardware.html";

enum { FILL, TEXT, BUTTON, LINK };

class MessageBoxTest : public testing::Test {
protected:
    void SetUp() override {
        if (!WindowVideoAvailable())
            GTEST_SKIP() << "no SDL video";
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        s_opened.clear();
        WindowSetShellLauncher(RecordingLauncher);
        UrlSetLanguage(0);
        InputInstallWindowHooks();
    }
    void TearDown() override {
        WindowSetShellLauncher(nullptr);
        MessageBoxSetOpenNotify(nullptr);
        MessageBoxSetMinimizeGameWindowHook(nullptr);
    }

    // Dispatches everything queued, then lets the dialogs repaint.
    static void Pump() {
        for (int i = 0; i < 1000 && SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0; ++i)
            WindowPumpMessages(0);
        WindowPumpMessages(0);
    }
    static void Key(const CWindow& dlg, SDL_Scancode code, bool down) {
        SDL_Event event{};
        event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        event.key.windowID = dlg.GetWindow();
        event.key.keysym.scancode = code;
        SDL_PushEvent(&event);
    }
    static void Tap(const CWindow& dlg, SDL_Scancode code) {
        Key(dlg, code, true);
        Key(dlg, code, false);
        Pump();
    }
    static void Mouse(const CWindow& dlg, uint32_t type, int32_t x, int32_t y) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.windowID = dlg.GetWindow();
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.windowID = dlg.GetWindow();
            event.button.button = SDL_BUTTON_LEFT;
            event.button.x = x;
            event.button.y = y;
        }
        SDL_PushEvent(&event);
    }
    static uint32_t Flags(const CDlg& dlg, uint32_t index) { return dlg.GetControl(index)->GetFlags(); }
};

const uint8_t* Pixel(const CWindow& window, int32_t x, int32_t y) {
    return window.GetPixels() + (static_cast<size_t>(y) * window.GetWidth() + static_cast<size_t>(x)) * 3;
}

bool IsBlack(const uint8_t* px) {
    return px[0] == 0 && px[1] == 0 && px[2] == 0;
}

// Whether some pixel of the rectangle is within tolerance of the colour.
bool HasColor(const CWindow& window, const Rect& rect, uint8_t r, uint8_t g, uint8_t b, int tolerance = 8) {
    for (int32_t y = rect.top; y < rect.bottom; ++y) {
        for (int32_t x = rect.left; x < rect.right; ++x) {
            const uint8_t* px = Pixel(window, x, y);
            if (abs(px[2] - r) <= tolerance && abs(px[1] - g) <= tolerance && abs(px[0] - b) <= tolerance)
                return true;
        }
    }
    return false;
}

// A dialog of hand-picked controls.
class CTestDlg : public CDlg {
public:
    CTestDlg(uint32_t width, uint32_t height) : CDlg("Test", width, height) {}
    void OnCommand(uint32_t id) override { commands.push_back(id); }
    void Add(std::initializer_list<CCtl*> list) {
        std::vector<CCtl*> controls(list);
        controls.push_back(nullptr);
        DlgAddControls(controls.data());
    }
    std::vector<uint32_t> commands;
};

template <typename T, typename... Args>
CCtl* New(Args&&... args) {
    return MEM_NEW(MEM_ARENA_DEFAULT, MEM_CATEGORY_UI, T)(std::forward<Args>(args)...);
}

}  // namespace

TEST_F(MessageBoxTest, OpensWithTheFocusAndDefaultOnTheButton) {
    CErrorDlg dlg("Velgrimmar", MESSAGE, "OK", URL_ID_UNSUPPORTED_HARDWARE);
    ASSERT_NE(0u, dlg.GetWindow());
    EXPECT_EQ(ERROR_DLG_WIDTH, dlg.GetWidth());
    EXPECT_EQ(ERROR_DLG_HEIGHT, dlg.GetHeight());
    EXPECT_EQ(0x1Du | CTL_FLAG_FOCUS | CTL_FLAG_DEFAULT, Flags(dlg, BUTTON));
    EXPECT_EQ(0x19u, Flags(dlg, LINK));
    EXPECT_EQ(0u, Flags(dlg, FILL));
    EXPECT_EQ(0u, Flags(dlg, TEXT));
    EXPECT_STREQ(SUPPORT_PAGE, dlg.GetControl(LINK)->GetText());
    Pump();
    ASSERT_NE(nullptr, dlg.GetPixels());
    EXPECT_FALSE(dlg.IsDirty());
    // The default button's black frame and its dotted focus frame.
    EXPECT_TRUE(IsBlack(Pixel(dlg, 262, 167)));
    EXPECT_TRUE(IsBlack(Pixel(dlg, 337, 189)));
    EXPECT_TRUE(IsBlack(Pixel(dlg, 266, 171)));
    EXPECT_FALSE(IsBlack(Pixel(dlg, 267, 171)));
    EXPECT_TRUE(IsBlack(Pixel(dlg, 268, 171)));
    // The fill, the message in black and the link in its colour.
    const uint8_t* corner = Pixel(dlg, 2, 2);
    EXPECT_EQ(236, corner[2]);
    EXPECT_EQ(233, corner[1]);
    EXPECT_EQ(216, corner[0]);
    EXPECT_TRUE(HasColor(dlg, Rect{16, 16, 584, 128}, 0, 0, 0, 0));
    EXPECT_TRUE(HasColor(dlg, Rect{16, 128, 584, 144}, 0, 51, 153, 0));
    EXPECT_FALSE(HasColor(dlg, Rect{16, 128, 584, 144}, 255, 51, 0));
}

TEST_F(MessageBoxTest, EnterOrSpaceClosesOnRelease) {
    for (SDL_Scancode key : {SDL_SCANCODE_RETURN, SDL_SCANCODE_SPACE}) {
        CErrorDlg dlg("Velgrimmar", MESSAGE, "OK", URL_ID_UNSUPPORTED_HARDWARE);
        Pump();
        Key(dlg, key, true);
        Pump();
        EXPECT_TRUE(Flags(dlg, BUTTON) & CTL_FLAG_PRESSED) << key;
        EXPECT_FALSE(dlg.IsClosed()) << key;
        Key(dlg, key, false);
        Pump();
        EXPECT_TRUE(dlg.IsClosed()) << key;
        EXPECT_EQ(0u, dlg.GetWindow()) << key;
    }
    EXPECT_TRUE(s_opened.empty());
}

TEST_F(MessageBoxTest, TabMovesFocusAndDefaultBetweenButtonAndLink) {
    CErrorDlg dlg("Velgrimmar", MESSAGE, "OK", URL_ID_UNSUPPORTED_HARDWARE);
    Pump();
    Tap(dlg, SDL_SCANCODE_TAB);
    EXPECT_EQ(0x19u | CTL_FLAG_FOCUS | CTL_FLAG_DEFAULT, Flags(dlg, LINK));
    EXPECT_EQ(0x1Du, Flags(dlg, BUTTON));
    // The button lost its black frame; the link shows a focus frame.
    EXPECT_FALSE(IsBlack(Pixel(dlg, 262, 167)));
    EXPECT_FALSE(IsBlack(Pixel(dlg, 266, 171)));
    EXPECT_TRUE(IsBlack(Pixel(dlg, 16, 128)));
    Tap(dlg, SDL_SCANCODE_TAB);
    EXPECT_TRUE(Flags(dlg, BUTTON) & CTL_FLAG_FOCUS);
    // Shift+Tab and the arrows step as well, wrapping around.
    Key(dlg, SDL_SCANCODE_LSHIFT, true);
    Tap(dlg, SDL_SCANCODE_TAB);
    EXPECT_TRUE(Flags(dlg, LINK) & CTL_FLAG_FOCUS);
    Key(dlg, SDL_SCANCODE_LSHIFT, false);
    Tap(dlg, SDL_SCANCODE_LEFT);
    EXPECT_TRUE(Flags(dlg, BUTTON) & CTL_FLAG_FOCUS);
    Tap(dlg, SDL_SCANCODE_DOWN);
    EXPECT_TRUE(Flags(dlg, LINK) & CTL_FLAG_FOCUS);
    // Enter on the link opens the page and keeps the dialog; the game's
    // window, where the layer above has one, is minimised first.
    static int s_minimized = 0;
    s_minimized = 0;
    MessageBoxSetMinimizeGameWindowHook([] { s_minimized += s_opened.empty() ? 1 : 100; });
    Tap(dlg, SDL_SCANCODE_RETURN);
    ASSERT_EQ(1u, s_opened.size());
    EXPECT_EQ(SUPPORT_PAGE, s_opened[0]);
    EXPECT_EQ(1, s_minimized);
    EXPECT_FALSE(dlg.IsClosed());
    MessageBoxSetMinimizeGameWindowHook(nullptr);
    Tap(dlg, SDL_SCANCODE_SPACE);
    EXPECT_EQ(2u, s_opened.size());
    EXPECT_EQ(1, s_minimized);
    EXPECT_NE(0u, dlg.GetWindow());
}

TEST_F(MessageBoxTest, CommandsNeedPressAndReleaseOnOneControl) {
    CErrorDlg dlg("Velgrimmar", MESSAGE, "OK", URL_ID_UNSUPPORTED_HARDWARE);
    Pump();
    Mouse(dlg, SDL_MOUSEBUTTONDOWN, 20, 135);
    Pump();
    EXPECT_TRUE(Flags(dlg, LINK) & CTL_FLAG_PRESSED);
    Mouse(dlg, SDL_MOUSEBUTTONUP, 300, 178);
    Pump();
    EXPECT_FALSE(Flags(dlg, LINK) & CTL_FLAG_PRESSED);
    EXPECT_TRUE(s_opened.empty());
    EXPECT_FALSE(dlg.IsClosed());
    // A click on the link opens the page; one on the button closes.
    Mouse(dlg, SDL_MOUSEBUTTONDOWN, 20, 135);
    Mouse(dlg, SDL_MOUSEBUTTONUP, 21, 136);
    Pump();
    EXPECT_EQ(1u, s_opened.size());
    EXPECT_FALSE(dlg.IsClosed());
    // Pressing the text and releasing over the button runs nothing either.
    Mouse(dlg, SDL_MOUSEBUTTONDOWN, 100, 50);
    Mouse(dlg, SDL_MOUSEBUTTONUP, 300, 178);
    Pump();
    EXPECT_FALSE(dlg.IsClosed());
    // Pressed on the button, it is drawn pressed; released over the text it
    // runs nothing and is drawn raised again.
    Mouse(dlg, SDL_MOUSEBUTTONDOWN, 300, 178);
    Pump();
    EXPECT_EQ(236 - 64, Pixel(dlg, 263, 178)[2]);
    Mouse(dlg, SDL_MOUSEBUTTONUP, 100, 50);
    Pump();
    EXPECT_EQ(255, Pixel(dlg, 263, 178)[2]);
    EXPECT_FALSE(dlg.IsClosed());
    // Moving the pointer while pressed is no release.
    Mouse(dlg, SDL_MOUSEBUTTONDOWN, 300, 178);
    Mouse(dlg, SDL_MOUSEMOTION, 301, 179);
    Pump();
    EXPECT_FALSE(dlg.IsClosed());
    Mouse(dlg, SDL_MOUSEBUTTONUP, 301, 179);
    Pump();
    EXPECT_TRUE(dlg.IsClosed());
}

TEST_F(MessageBoxTest, HoveringTheLinkMovesTheFocusToIt) {
    CErrorDlg dlg("Velgrimmar", MESSAGE, "OK", URL_ID_UNSUPPORTED_HARDWARE);
    Pump();
    Mouse(dlg, SDL_MOUSEMOTION, 30, 135);
    Pump();
    EXPECT_TRUE(Flags(dlg, LINK) & CTL_FLAG_HOT);
    EXPECT_FALSE(Flags(dlg, LINK) & CTL_FLAG_FOCUS);
    EXPECT_TRUE(HasColor(dlg, Rect{16, 128, 584, 144}, 255, 51, 0, 0));
    const uint32_t start = SDL_GetTicks();
    while (!(Flags(dlg, LINK) & CTL_FLAG_FOCUS) && SDL_GetTicks() - start < 5000)
        WindowPumpMessages(1);
    EXPECT_TRUE(Flags(dlg, LINK) & CTL_FLAG_FOCUS);
    EXPECT_GE(SDL_GetTicks() - start, 450u);
    EXPECT_FALSE(Flags(dlg, BUTTON) & CTL_FLAG_FOCUS);
    // The picture follows: the link's focus frame, none on the button.
    Pump();
    EXPECT_TRUE(IsBlack(Pixel(dlg, 16, 128)));
    EXPECT_FALSE(IsBlack(Pixel(dlg, 266, 171)));
    // Leaving it ends the hot state; the text and the fill never get hot.
    Mouse(dlg, SDL_MOUSEMOTION, 100, 50);
    Pump();
    EXPECT_FALSE(Flags(dlg, LINK) & CTL_FLAG_HOT);
    EXPECT_FALSE(Flags(dlg, TEXT) & CTL_FLAG_HOT);
}

TEST_F(MessageBoxTest, WrappedTextStopsAtTheRectangleBottom) {
    CTestDlg dlg(200, 200);
    dlg.Add({New<CCtlText>(0u, Rect{0, 0, 200, 50}, 0xFF000000u, TEXT_FLAG_WRAP, "X\nX\nX\nX\nX\nX\nX\nX")});
    Pump();
    // Lines start at 0, 15, 30 and 45; the one at 60 is not drawn, and the
    // last one drawn is not clipped.
    int32_t lowest = -1;
    for (int32_t y = 0; y < 200; ++y) {
        for (int32_t x = 0; x < 200; ++x) {
            if (IsBlack(Pixel(dlg, x, y)))
                lowest = y;
        }
    }
    EXPECT_GE(lowest, 50);
    EXPECT_LT(lowest, 61);
}

TEST_F(MessageBoxTest, DrawingPrimitives) {
    CTestDlg dlg(40, 40);
    std::vector<std::vector<uint8_t>> snapshot;
    struct CProbe : CCtl {
        CProbe() : CCtl(0, 0, Rect{0, 0, 40, 40}, nullptr) {}
        void Draw(const CDrawContext& context) override {
            context.Fill(ColorBgra{0, 0, 0, 255}, Rect{0, 0, 40, 40});
            // Blend: (old x (255 - a) + new x a + 128) / 255.
            context.Fill(ColorBgra{30, 20, 10, 255}, Rect{0, 0, 2, 1});
            context.BlendPixel(0, 0, ColorBgra{50, 100, 200, 128});
            context.Bevel(ColorBgra{100, 100, 100, 255}, Rect{10, 10, 20, 20}, 1, 2, 64, -64);
            context.DottedFrame(ColorBgra{255, 255, 255, 255}, Rect{24, 24, 30, 30});
            context.Frame(ColorBgra{7, 7, 7, 255}, Rect{30, 0, 40, 10}, 2);
        }
    };
    dlg.Add({New<CProbe>()});
    Pump();
    auto px = [&](int32_t x, int32_t y) { return Pixel(dlg, x, y); };
    EXPECT_EQ((30 * 127 + 50 * 128 + 128) / 255, px(0, 0)[0]);
    EXPECT_EQ((20 * 127 + 100 * 128 + 128) / 255, px(0, 0)[1]);
    EXPECT_EQ((10 * 127 + 200 * 128 + 128) / 255, px(0, 0)[2]);
    EXPECT_EQ(30, px(1, 0)[0]);
    // Bevel: light band left and top, shadow bands right and bottom with a
    // dark outer line, the colour inside.
    EXPECT_EQ(164, px(10, 10)[0]);
    EXPECT_EQ(164, px(10, 17)[0]);
    EXPECT_EQ(100, px(12, 12)[0]);
    EXPECT_EQ(36, px(18, 12)[0]);
    EXPECT_EQ(18, px(19, 12)[0]);
    EXPECT_EQ(36, px(12, 18)[0]);
    EXPECT_EQ(18, px(12, 19)[0]);
    EXPECT_EQ(18, px(19, 10)[0]);
    // Dotted frame: every second pixel of each edge.
    EXPECT_EQ(255, px(24, 24)[0]);
    EXPECT_EQ(0, px(25, 24)[0]);
    EXPECT_EQ(255, px(26, 24)[0]);
    EXPECT_EQ(255, px(24, 26)[0]);
    EXPECT_EQ(0, px(24, 25)[0]);
    EXPECT_EQ(255, px(28, 29)[0]);
    EXPECT_EQ(0, px(27, 27)[0]);
    // Frame of thickness 2.
    EXPECT_EQ(7, px(30, 1)[0]);
    EXPECT_EQ(7, px(38, 5)[0]);
    EXPECT_EQ(0, px(33, 5)[0]);
    EXPECT_EQ(7, px(35, 8)[0]);
}

TEST_F(MessageBoxTest, ShowErrorReturnsWhenClosed) {
    // By the button: Enter.
    MessageBoxSetOpenNotify([](CErrorDlg* dlg) {
        Key(*dlg, SDL_SCANCODE_RETURN, true);
        Key(*dlg, SDL_SCANCODE_RETURN, false);
    });
    MessageBoxShowError("Velgrimmar", MESSAGE, "OK", URL_ID_3D_INIT_FAILURE);
    // By the window's close box.
    MessageBoxSetOpenNotify([](CErrorDlg* dlg) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        event.window.windowID = dlg->GetWindow();
        SDL_PushEvent(&event);
    });
    MessageBoxShowError("Velgrimmar", MESSAGE, "OK", URL_ID_GRAPHICS_DRIVER_FAILURE);
    EXPECT_EQ(0, WindowPumpMessages(0));
    EXPECT_TRUE(s_opened.empty());
}

// Without a display nobody could close the dialog: the message goes to
// stderr and the call returns. Run in a child, which must end by itself.
TEST(MessageBoxHeadless, ShowErrorWithoutADisplayWritesTheMessageAndReturns) {
    int out[2];
    ASSERT_EQ(0, pipe(out));
    const pid_t child = fork();
    ASSERT_NE(-1, child);
    if (child == 0) {
        close(out[0]);
        dup2(out[1], 2);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        UrlSetLanguage(0);
        MessageBoxShowError("Velgrimmar", MESSAGE, "OK", URL_ID_UNSUPPORTED_HARDWARE);
        _exit(0);
    }
    close(out[1]);
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    pid_t done = 0;
    while (done != child && std::chrono::steady_clock::now() < deadline) {
        pollfd readable = {out[0], POLLIN, 0};
        if (poll(&readable, 1, 100) > 0) {
            char buffer[256];
            const ssize_t got = read(out[0], buffer, sizeof(buffer));
            if (got > 0)
                text.append(buffer, static_cast<size_t>(got));
        }
        done = waitpid(child, &status, WNOHANG);
    }
    if (done != child) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    char buffer[256];
    for (ssize_t got; (got = read(out[0], buffer, sizeof(buffer))) > 0;)
        text.append(buffer, static_cast<size_t>(got));
    close(out[0]);
    ASSERT_EQ(child, done) << "the call did not return";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_NE(std::string::npos, text.find(std::string("Velgrimmar: ") + MESSAGE)) << text;
}

using MessageBoxDeathTest = MessageBoxTest;

TEST_F(MessageBoxDeathTest, FindControlRejectsValueOutsideMask) {
    CTestDlg dlg(40, 40);
    EXPECT_DEATH(dlg.DlgFindControl(CTL_FLAG_FOCUS, CTL_FLAG_FOCUS | CTL_FLAG_HOT), "!\\(value & ~mask\\)");
}

// The button's bevel by state: the face (inset by 1 inside a black frame
// when default), the light band's width and sign, the shadow band's width.
TEST_F(MessageBoxTest, ButtonFaceFollowsPressedAndDefault) {
    struct Case {
        uint32_t flags;
        uint8_t row[20];  // blue channel along y = 10
    };
    // Face 100: light 164 or 36, shadow 36, dark shadow 18, frame 0.
    const Case cases[] = {
        {0, {164, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 36, 18}},
        {CTL_FLAG_DEFAULT, {0, 164, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 36, 18, 0}},
        {CTL_FLAG_PRESSED, {36, 36, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 36, 18}},
        {CTL_FLAG_PRESSED | CTL_FLAG_DEFAULT,
         {0, 36, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 18, 0}},
    };
    for (const Case& c : cases) {
        CTestDlg dlg(20, 20);
        CCtl* button = New<CCtlButton>(1u, Rect{0, 0, 20, 20}, 0xFF646464u, 0xFF000000u, 0u, nullptr);
        dlg.Add({button});
        button->CtlSetFlags(c.flags, CTL_FLAG_DEFAULT | CTL_FLAG_PRESSED | CTL_FLAG_FOCUS);
        dlg.SetDirty();
        Pump();
        for (int32_t x = 0; x < 20; ++x)
            EXPECT_EQ(c.row[x], Pixel(dlg, x, 10)[0]) << "flags " << c.flags << " x " << x;
        // The same bands run along the top and the bottom.
        for (int32_t y = 0; y < 20; ++y)
            EXPECT_EQ(c.row[y], Pixel(dlg, 10, y)[0]) << "flags " << c.flags << " y " << y;
        EXPECT_NE(0, Pixel(dlg, 4, 4)[0]) << "no focus frame without the focus";
    }
}

TEST_F(MessageBoxTest, ButtonFocusFrameAndTextPlace) {
    // The focus frame lies 4 pixels inside a button larger than 8 pixels
    // each way; smaller buttons have none, and one below 2 draws nothing.
    const struct {
        Rect rect;
        bool frame;
    } sizes[] = {{Rect{0, 0, 20, 20}, true}, {Rect{0, 0, 20, 8}, false}, {Rect{0, 0, 8, 20}, false},
                 {Rect{0, 0, 9, 9}, true},   {Rect{0, 0, 20, 9}, true},  {Rect{0, 0, 9, 20}, true}};
    for (const auto& size : sizes) {
        CTestDlg dlg(20, 20);
        dlg.Add({New<CCtlButton>(1u, size.rect, 0xFF646464u, 0xFF000000u, 0u, nullptr)});
        Pump();
        ASSERT_TRUE(Flags(dlg, 0) & CTL_FLAG_FOCUS);
        EXPECT_EQ(size.frame, IsBlack(Pixel(dlg, 4, 4))) << size.rect.right << "x" << size.rect.bottom;
        // Nothing else of a button without text or default mark is black.
        dlg.GetControl(0)->CtlSetFlags(0, CTL_FLAG_DEFAULT);
        dlg.SetDirty();
        Pump();
        EXPECT_EQ(size.frame, HasColor(dlg, Rect{0, 0, 20, 20}, 0, 0, 0, 0)) << size.rect.right << "x"
                                                                             << size.rect.bottom;
    }
    {
        // The frame's black pixels span exactly the rectangle inset by 4.
        CTestDlg dlg(20, 20);
        dlg.Add({New<CCtlButton>(1u, Rect{0, 0, 20, 20}, 0xFF646464u, 0xFF000000u, 0u, nullptr)});
        dlg.GetControl(0)->CtlSetFlags(0, CTL_FLAG_DEFAULT);
        Pump();
        Rect span{20, 20, -1, -1};
        for (int32_t y = 0; y < 20; ++y) {
            for (int32_t x = 0; x < 20; ++x) {
                if (IsBlack(Pixel(dlg, x, y))) {
                    span = Rect{std::min(span.left, x), std::min(span.top, y), std::max(span.right, x + 1),
                                std::max(span.bottom, y + 1)};
                }
            }
        }
        EXPECT_EQ(4, span.left);
        EXPECT_EQ(4, span.top);
        EXPECT_EQ(16, span.right);
        EXPECT_EQ(16, span.bottom);
    }
    // Over white: a button 2 pixels wide or high is drawn, one of 1 is not.
    const struct {
        Rect rect;
        bool drawn;
    } thin[] = {{Rect{0, 0, 1, 20}, false}, {Rect{0, 0, 20, 1}, false}, {Rect{0, 0, 2, 20}, true},
                {Rect{0, 0, 20, 2}, true}};
    for (const auto& c : thin) {
        CTestDlg dlg(20, 20);
        dlg.Add({New<CCtlFill>(0u, Rect{0, 0, 20, 20}, 0xFFFFFFFFu),
                 New<CCtlButton>(1u, c.rect, 0xFF646464u, 0xFF000000u, 0u, "X")});
        Pump();
        EXPECT_EQ(c.drawn, Pixel(dlg, 0, 0)[0] != 255) << c.rect.right << "x" << c.rect.bottom;
    }
    // The text, centred both ways, moves 1 pixel right and down when the
    // button is pressed; not pressed, its rectangle loses 1 pixel at the
    // right and the bottom.
    auto textCorner = [](uint32_t flags) {
        CTestDlg dlg(40, 24);
        CCtl* button = New<CCtlButton>(1u, Rect{0, 0, 40, 24}, 0xFFFFFFFFu, 0xFFFF0000u, 0u, "I");
        dlg.Add({button});
        button->CtlSetFlags(flags, CTL_FLAG_DEFAULT | CTL_FLAG_PRESSED | CTL_FLAG_FOCUS);
        dlg.SetDirty();
        Pump();
        int32_t left = 40;
        int32_t top = 24;
        for (int32_t y = 0; y < 24; ++y) {
            for (int32_t x = 0; x < 40; ++x) {
                const uint8_t* px = Pixel(dlg, x, y);
                if (px[2] > 200 && px[1] < 100 && px[0] < 100) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                }
            }
        }
        return std::pair<int32_t, int32_t>(left, top);
    };
    const auto up = textCorner(0);
    const auto down = textCorner(CTL_FLAG_PRESSED);
    ASSERT_LT(up.first, 40);
    EXPECT_GT(up.first, 10) << "centred";
    EXPECT_GT(up.second, 2) << "centred vertically";
    // (0 + 39) / 2 against (1 + 41) / 2; the height 23 against 24 from a
    // top 1 lower.
    EXPECT_EQ(2, down.first - up.first);
    EXPECT_EQ(1, down.second - up.second);
    // Against plain centred text in the rectangle each state gives, for both
    // parities of size: moved by 1 when pressed, 1 smaller when not.
    auto corner = [](uint32_t width, uint32_t height, CCtl* control, uint32_t flags) {
        CTestDlg dlg(width + 2, height + 2);
        dlg.Add({control});
        control->CtlSetFlags(flags, CTL_FLAG_DEFAULT | CTL_FLAG_PRESSED | CTL_FLAG_FOCUS);
        dlg.SetDirty();
        Pump();
        int32_t left = 1000;
        int32_t top = 1000;
        for (int32_t y = 0; y < static_cast<int32_t>(height + 2); ++y) {
            for (int32_t x = 0; x < static_cast<int32_t>(width + 2); ++x) {
                const uint8_t* px = Pixel(dlg, x, y);
                if (px[2] > 200 && px[1] < 100 && px[0] < 100) {
                    left = std::min(left, x);
                    top = std::min(top, y);
                }
            }
        }
        return std::pair<int32_t, int32_t>(left, top);
    };
    for (const auto& size : {std::pair<int32_t, int32_t>{40, 24}, {41, 25}}) {
        const int32_t w = size.first;
        const int32_t h = size.second;
        const Rect button{0, 0, w, h};
        const auto raised = corner(w, h, New<CCtlButton>(1u, button, 0xFFFFFFFFu, 0xFFFF0000u, 0u, "I"), 0);
        const auto plainRaised = corner(w, h, New<CCtlText>(0u, Rect{0, 0, w - 1, h - 1}, 0xFFFF0000u, 0x05u, "I"), 0);
        const auto pushed =
            corner(w, h, New<CCtlButton>(1u, button, 0xFFFFFFFFu, 0xFFFF0000u, 0u, "I"), CTL_FLAG_PRESSED);
        const auto plainPushed = corner(w, h, New<CCtlText>(0u, Rect{1, 1, w + 1, h + 1}, 0xFFFF0000u, 0x05u, "I"), 0);
        EXPECT_EQ(plainRaised, raised) << w << "x" << h;
        EXPECT_EQ(plainPushed, pushed) << w << "x" << h;
    }
}

// With the focus on a control that is no push button, the button with the
// default style holds the default mark and Enter acts on it; Space acts on
// the focused control only, and nothing moves the focus while a control is
// pressed.
TEST_F(MessageBoxTest, EnterFallsBackToTheStyleDefaultButton) {
    CTestDlg dlg(150, 40);
    CCtl* stop = New<CCtlFill>(0u, Rect{0, 0, 50, 40}, 0xFFFFFFFFu);
    stop->CtlSetFlags(CTL_FLAG_TAB_STOP, CTL_FLAG_TAB_STOP);
    CCtl* plain = New<CCtlButton>(5u, Rect{50, 0, 100, 20}, 0xFF646464u, 0xFF000000u, 0u, "A");
    CCtl* styled = New<CCtlButton>(7u, Rect{50, 20, 100, 40}, 0xFF646464u, 0xFF000000u, CTL_FLAG_STYLE_DEFAULT, "B");
    CCtl* later = New<CCtlButton>(9u, Rect{100, 0, 150, 40}, 0xFF646464u, 0xFF000000u, CTL_FLAG_STYLE_DEFAULT, "C");
    dlg.Add({stop, plain, styled, later});
    EXPECT_EQ(CTL_FLAG_TAB_STOP | CTL_FLAG_FOCUS, Flags(dlg, 0));
    EXPECT_FALSE(Flags(dlg, 1) & CTL_FLAG_DEFAULT);
    EXPECT_TRUE(Flags(dlg, 2) & CTL_FLAG_DEFAULT);
    EXPECT_FALSE(Flags(dlg, 3) & CTL_FLAG_DEFAULT) << "the first default-style button only";
    Tap(dlg, SDL_SCANCODE_SPACE);
    EXPECT_TRUE(dlg.commands.empty());
    Tap(dlg, SDL_SCANCODE_RETURN);
    EXPECT_EQ(std::vector<uint32_t>{7}, dlg.commands);
    EXPECT_EQ(CTL_FLAG_TAB_STOP | CTL_FLAG_FOCUS, Flags(dlg, 0));
    // Pressed by the mouse, the focus stays put under Tab and the arrows.
    Mouse(dlg, SDL_MOUSEBUTTONDOWN, 60, 10);
    Pump();
    ASSERT_TRUE(Flags(dlg, 1) & CTL_FLAG_PRESSED);
    Tap(dlg, SDL_SCANCODE_TAB);
    Tap(dlg, SDL_SCANCODE_RIGHT);
    EXPECT_TRUE(Flags(dlg, 0) & CTL_FLAG_FOCUS);
    Mouse(dlg, SDL_MOUSEBUTTONUP, 60, 10);
    Pump();
    EXPECT_EQ((std::vector<uint32_t>{7, 5}), dlg.commands);
    // Focused, a push button takes the default mark from the styled one,
    // and Enter acts on it.
    Tap(dlg, SDL_SCANCODE_TAB);
    EXPECT_EQ(0x19u | CTL_FLAG_FOCUS | CTL_FLAG_DEFAULT, Flags(dlg, 1));
    EXPECT_EQ(0x1Du, Flags(dlg, 2));
    Tap(dlg, SDL_SCANCODE_RETURN);
    EXPECT_EQ((std::vector<uint32_t>{7, 5, 5}), dlg.commands);
    // A step of 0 keeps the focus where it is, either way.
    for (bool backward : {false, true}) {
        dlg.DlgMoveFocus(0, backward);
        EXPECT_EQ(0x19u | CTL_FLAG_FOCUS | CTL_FLAG_DEFAULT, Flags(dlg, 1)) << backward;
    }
}

// Tab and Right and Down step forward, Shift+Tab and Left and Up backward,
// wrapping at the ends.
TEST_F(MessageBoxTest, KeysStepTheFocusEachWay) {
    const struct {
        SDL_Scancode key;
        bool shift;
        uint32_t focused;
    } cases[] = {
        {SDL_SCANCODE_TAB, false, 1},   {SDL_SCANCODE_RIGHT, false, 1}, {SDL_SCANCODE_DOWN, false, 1},
        {SDL_SCANCODE_TAB, true, 2},    {SDL_SCANCODE_LEFT, false, 2},  {SDL_SCANCODE_UP, false, 2},
        {SDL_SCANCODE_LEFT, true, 2},   {SDL_SCANCODE_RIGHT, true, 1},
    };
    for (const auto& c : cases) {
        CTestDlg dlg(90, 20);
        dlg.Add({New<CCtlButton>(1u, Rect{0, 0, 30, 20}, 0xFF646464u, 0xFF000000u, 0u, "A"),
                 New<CCtlButton>(2u, Rect{30, 0, 60, 20}, 0xFF646464u, 0xFF000000u, 0u, "B"),
                 New<CCtlButton>(3u, Rect{60, 0, 90, 20}, 0xFF646464u, 0xFF000000u, 0u, "C")});
        ASSERT_TRUE(Flags(dlg, 0) & CTL_FLAG_FOCUS);
        if (c.shift)
            Key(dlg, SDL_SCANCODE_LSHIFT, true);
        Tap(dlg, c.key);
        if (c.shift)
            Key(dlg, SDL_SCANCODE_LSHIFT, false);
        Pump();
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(i == c.focused, (Flags(dlg, i) & CTL_FLAG_FOCUS) != 0) << c.key << " shift " << c.shift << " " << i;
    }
}
