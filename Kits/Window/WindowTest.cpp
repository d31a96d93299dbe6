/*
 * Checks the window kit through its public calls and real SDL windows. Painting tests hang a
 * lambda on CTestWindow::paint, call Redraw and then look at the back buffer, mostly through
 * Inked, which finds the box of pixels that are no longer button face. Message tests push SDL
 * events or post messages, pump, and compare what RecordMsg stored in s_seen. The SDL queue, the
 * input hook and s_seen are shared by the whole process, so the fixture resets them around each
 * test. Message tests also drain a new window and clear s_seen before they start, so that messages
 * from its creation are not counted.
 */
#include "Kits/Window/Window.h"

#include "Kits/Window/WindowMsg.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <sched.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Headless: SDL's offscreen driver unless the caller chose one.
[[maybe_unused]] const int s_driver = setenv("SDL_VIDEODRIVER", "offscreen", 0);

// A window whose painting can be swapped during a test: OnPaint counts the call, notes what it was
// given and then runs the paint function. It overrides neither OnMessage nor OnInput, so messages
// go on to the input hook and the default handling.
class CTestWindow : public CWindow {
public:
    CTestWindow(uint32_t width = 200, uint32_t height = 100) : CWindow("Test", width, height, 0) {}
    void OnIdle() override { ++idles; }
    // The first pixel is copied before paint runs, so firstPixelBefore shows the buffer as the
    // window handed it over, not as the test left it.
    void OnPaint(uint8_t* pixels, uint32_t stride) override {
        ++paints;
        lastStride = stride;
        firstPixelBefore[0] = pixels[0];
        firstPixelBefore[1] = pixels[1];
        firstPixelBefore[2] = pixels[2];
        // Calling an empty std::function throws, and tests do paint without one, so it is checked
        // first.
        if (paint)
            paint(pixels, stride);
    }

    uint32_t idles = 0;
    uint32_t paints = 0;
    uint32_t lastStride = 0;
    uint8_t firstPixelBefore[3] = {};
    // The lambdas put here often capture a test's locals by reference, some of them from inside a
    // loop. Such a lambda must be replaced or no longer painted once those locals are gone.
    std::function<void(uint8_t*, uint32_t)> paint;
};

// The fields of a WindowMsg that the tests compare; extra is left out.
struct SeenMsg {
    uint32_t window;
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
};
// Grows with each message that reaches the hook, in order of arrival. Tests clear it again after
// their set-up steps.
std::vector<SeenMsg> s_seen;

// Stands in for the input layer's translation. It makes no input record, so OnInput is not called
// from here. A message that was painted, swallowed or addressed to an unknown window leaves no
// entry, which is what several tests rely on.
void RecordMsg(CWindow*, const WindowMsg& msg) {
    s_seen.push_back({msg.window, msg.message, msg.wParam, msg.lParam});
}

class WindowTest : public testing::Test {
protected:
    void SetUp() override {
        // Asking this first also starts SDL's video, before the event queue is touched below. A
        // skip here returns from SetUp, and gtest then leaves out the test body.
        if (!WindowVideoAvailable())
            GTEST_SKIP() << "no SDL video";
        // Events left over from an earlier test would otherwise be dispatched in this one.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        s_seen.clear();
        WindowSetInputHook(RecordMsg);
    }
    // Runs after a skipped SetUp too, where clearing a hook that was not set does no harm.
    void TearDown() override { WindowSetInputHook(nullptr); }

    // Pumps until nothing waits (the first idle pass).
    static void Drain(CTestWindow& window) {
        // The idle count moves only in a pass that found no message, so a change means the queue
        // was empty at that moment. The window must still exist: a closed one no longer idles, and
        // the loop would run through all of its 1000 passes.
        const uint32_t idles = window.idles;
        for (int i = 0; i < 1000 && window.idles == idles; ++i)
            WindowPumpMessages(0);
    }

    // Takes a copy because SDL wants a pointer to a modifiable event, and the caller can go on
    // changing its own. SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped
    // it. A failed ASSERT leaves this function but not the calling test.
    static void Push(SDL_Event event) { ASSERT_EQ(1, SDL_PushEvent(&event)); }
};

// Compares in the buffer's byte order. Anything drawn in exactly the button face colour counts as
// not drawn.
bool IsFace(const uint8_t* px) {
    return px[0] == WINDOW_BUTTON_FACE_BLUE && px[1] == WINDOW_BUTTON_FACE_GREEN && px[2] == WINDOW_BUTTON_FACE_RED;
}

// Starts inverted, with left above right, so that the first pixel taken in sets all four edges and
// a box that met none reports Empty.
struct Box {
    int32_t left = INT32_MAX;
    int32_t top = INT32_MAX;
    int32_t right = INT32_MIN;  // exclusive
    int32_t bottom = INT32_MIN;
    bool Empty() const { return left > right; }
};

// The box of every pixel that differs from the button face.
Box Inked(const uint8_t* pixels, uint32_t width, uint32_t height) {
    // Rows are taken as width * 3 bytes without padding, so width must be the window's rounded
    // width. Pixel (7, 5) of a 64 wide buffer lies at byte (5 * 64 + 7) * 3 = 981, and alone gives
    // the box 7, 5, 8, 6.
    Box box;
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            if (IsFace(pixels + (y * width + x) * 3))
                continue;
            box.left = std::min<int32_t>(box.left, x);
            box.top = std::min<int32_t>(box.top, y);
            box.right = std::max<int32_t>(box.right, x + 1);
            box.bottom = std::max<int32_t>(box.bottom, y + 1);
        }
    }
    return box;
}

WindowTextDraw Draw(uint32_t font, int32_t l, int32_t t, int32_t r, int32_t b, uint32_t flags, const char* text,
                    const char** next = nullptr) {
    // Zeroing leaves the colour black, which differs from the button face, so text drawn with this
    // request shows up in Inked.
    WindowTextDraw draw{};
    draw.font = font;
    draw.left = l;
    draw.top = t;
    draw.right = r;
    draw.bottom = b;
    draw.flags = flags;
    draw.text = text;
    draw.next = next;
    return draw;
}

}  // namespace

// 301 goes up to 304 and 203 to 204. The SDL window itself must have the rounded size too, not
// just the object's own figures.
TEST_F(WindowTest, SizeRoundsUpToMultiplesOfFour) {
    CTestWindow window(301, 203);
    EXPECT_EQ(304u, window.GetWidth());
    EXPECT_EQ(204u, window.GetHeight());
    SDL_Window* sdl = SDL_GetWindowFromID(window.GetWindow());
    ASSERT_NE(nullptr, sdl);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    EXPECT_EQ(304, w);
    EXPECT_EQ(204, h);
    EXPECT_EQ(window.GetWindow(), WindowGetCurrentDialog());
    window.Close();
    EXPECT_EQ(0u, window.GetWindow());
    EXPECT_EQ(0u, WindowGetCurrentDialog());
}

TEST_F(WindowTest, PumpIdlesEveryOwnerAndEndsWithTheLastWindow) {
    // Holds only when earlier tests have destroyed their windows: with none left the pump reports
    // 0.
    EXPECT_EQ(0, WindowPumpMessages(0));
    CTestWindow a;
    CTestWindow b;
    Drain(a);
    EXPECT_GT(a.idles, 0u);
    // One idle pass calls both owners, and both windows existed before the first pump, so the
    // counts agree although only a was drained.
    EXPECT_EQ(a.idles, b.idles);
    EXPECT_EQ(1, WindowPumpMessages(0));
    a.Close();
    Drain(b);
    // Only owners whose window still exists idle.
    const uint32_t closedIdles = a.idles;
    EXPECT_EQ(1, WindowPumpMessages(0));
    EXPECT_EQ(closedIdles, a.idles);
    b.Close();
    // With wait 1 the pump would block for a message if a window were left. It has to notice that
    // there is none and return first.
    EXPECT_EQ(0, WindowPumpMessages(1));
    EXPECT_EQ(0, WindowPumpMessages(0));
}

TEST_F(WindowTest, IndexesAreReused) {
    // Made on the heap so that its destructor can run before that of b, which frees the lower
    // place while a later one is still in use.
    auto* a = new CTestWindow;
    CTestWindow b;
    const uint32_t index = a->GetIndex();
    delete a;
    CTestWindow c;
    EXPECT_EQ(index, c.GetIndex());
    EXPECT_NE(b.GetIndex(), c.GetIndex());
}

TEST_F(WindowTest, PaintStartsFromTheButtonFaceAndKeepsTheBuffer) {
    CTestWindow window(64, 32);
    EXPECT_EQ(nullptr, window.GetPixels());
    window.paint = [](uint8_t* pixels, uint32_t stride) {
        // Row 5, column 7, third byte of the pixel. One changed channel is enough for IsFace to
        // fail, so Inked must find exactly this pixel.
        pixels[(5 * stride + 7) * 3 + 2] = 0x12;  // one red channel
    };
    window.Redraw();
    ASSERT_EQ(1u, window.paints);
    EXPECT_EQ(64u, window.lastStride);
    EXPECT_EQ(WINDOW_BUTTON_FACE_BLUE, window.firstPixelBefore[0]);
    EXPECT_EQ(WINDOW_BUTTON_FACE_RED, window.firstPixelBefore[2]);
    const uint8_t* pixels = window.GetPixels();
    ASSERT_NE(nullptr, pixels);
    EXPECT_EQ(0x12, pixels[(5 * 64 + 7) * 3 + 2]);
    const Box box = Inked(pixels, 64, 32);
    EXPECT_EQ(7, box.left);
    EXPECT_EQ(5, box.top);
    EXPECT_EQ(8, box.right);
    // An exposure repaints from the face again.
    window.paint = nullptr;
    // The same repaint as Redraw, but reached through the event queue. With the paint function
    // gone, the pixel set before must have been overwritten by the face.
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    event.window.windowID = window.GetWindow();
    Push(event);
    Drain(window);
    EXPECT_EQ(2u, window.paints);
    EXPECT_TRUE(Inked(window.GetPixels(), 64, 32).Empty());
}

TEST_F(WindowTest, FontsMeasureOnlyWhilePainting) {
    CTestWindow window;
    const uint32_t normal = window.AddFont(-15, false, false);
    const uint32_t bold = window.AddFont(-15, true, false);
    const uint32_t fixed = window.AddFont(-12, false, false, WINDOW_FONT_FACE_FIXED);
    EXPECT_EQ(15u, window.GetFontHeight(normal));
    EXPECT_EQ(12u, window.GetFontHeight(fixed));
    // No paint is under way here, so the answer is 0 even though the font exists.
    EXPECT_EQ(0u, window.MeasureText(normal, "Hello"));
    // Layouts measure before painting; the line holds ascent and descent.
    const uint32_t hello = window.GetTextWidth(normal, "Hello", 5);
    // Holds because the widths of the characters simply add up, with no adjustment between the two
    // halves.
    EXPECT_EQ(window.GetTextWidth(normal, "He", 2) + window.GetTextWidth(normal, "llo", 3), hello);
    // The count of 99 goes past the end, so measuring has to stop at the terminator.
    EXPECT_EQ(window.GetTextWidth(normal, "Hello", 99), hello);
    EXPECT_GT(window.GetFontLineHeight(normal), 15u);
    EXPECT_LT(window.GetFontLineHeight(normal), 22u);
    // These checks run inside Redraw. The paint count tested afterwards proves that they ran at
    // all.
    window.paint = [&](uint8_t*, uint32_t) {
        EXPECT_EQ(hello, window.MeasureText(normal, "Hello"));
        const uint32_t ab = window.MeasureText(normal, "ab");
        EXPECT_GT(ab, 0u);
        EXPECT_EQ(ab, window.MeasureText(normal, "a") + window.MeasureText(normal, "b"));
        EXPECT_EQ(0u, window.MeasureText(normal, ""));
        EXPECT_GT(window.MeasureText(bold, "Hello"), window.MeasureText(normal, "Hello"));
        EXPECT_EQ(window.MeasureText(fixed, "iii"), window.MeasureText(fixed, "WWW"));
        EXPECT_LT(window.MeasureText(normal, "iii"), window.MeasureText(normal, "WWW"));
        EXPECT_EQ(0u, window.MeasureText(99, "Hello"));
        // UTF-8 text measures by character.
        EXPECT_EQ(window.MeasureText(normal, "\xC3\xA9"), window.MeasureText(normal, "\xC3\xA9\n") );
    };
    window.Redraw();
    EXPECT_EQ(1u, window.paints);
}

TEST_F(WindowTest, TextAlignsInItsRectangle) {
    CTestWindow window(200, 100);
    const uint32_t font = window.AddFont(-15, false, false);
    struct Case {
        uint32_t flags;
    };
    // One flag at a time, so the axis a flag does not concern must keep its default: left for the
    // vertical flags, top for the horizontal ones.
    for (uint32_t flags : {0u, WINDOW_TEXT_RIGHT, WINDOW_TEXT_CENTER, WINDOW_TEXT_BOTTOM, WINDOW_TEXT_VCENTER}) {
        uint32_t width = 0;
        window.paint = [&](uint8_t*, uint32_t) {
            // Measured inside the paint, since MeasureText answers 0 elsewhere; the result is
            // carried out by reference for the checks on the box.
            width = window.MeasureText(font, "Hxg");
            window.DrawText(Draw(font, 20, 10, 180, 90, flags, "Hxg"));
        };
        window.Redraw();
        const Box box = Inked(window.GetPixels(), 200, 100);
        ASSERT_FALSE(box.Empty()) << flags;
        EXPECT_GE(box.left, 20) << flags;
        EXPECT_LE(box.right, 180) << flags;
        EXPECT_LE(box.right - box.left, static_cast<int32_t>(width) + 1) << flags;
        // The rectangle runs from 20 to 180 and from 10 to 90, so its centre is (100, 50). The
        // checks allow a few pixels because ink does not fill the whole advance width or line
        // height.
        const int32_t centreX = (box.left + box.right) / 2;
        const int32_t centreY = (box.top + box.bottom) / 2;
        if (flags == WINDOW_TEXT_RIGHT)
            EXPECT_GE(box.right, 176);
        else if (flags == WINDOW_TEXT_CENTER)
            EXPECT_NEAR(100, centreX, 3);
        else
            EXPECT_LE(box.left, 23) << flags;
        if (flags == WINDOW_TEXT_BOTTOM)
            EXPECT_GE(box.bottom, 84);
        else if (flags == WINDOW_TEXT_VCENTER)
            EXPECT_NEAR(50, centreY, 5);
        else
            EXPECT_LE(box.top, 16) << flags;
    }
}

TEST_F(WindowTest, TextIsClippedUnlessWrapped) {
    CTestWindow window(200, 60);
    const uint32_t font = window.AddFont(-15, false, false);
    const char* text = "WWWWWWWWWWWWWWWWWWWWWWWW";
    // The rectangle is 40 by 10 pixels, too narrow for the text and too low for a line of this
    // font, so both the right and the bottom edge have to cut.
    window.paint = [&](uint8_t*, uint32_t) { window.DrawText(Draw(font, 10, 10, 50, 20, 0, text)); };
    window.Redraw();
    Box box = Inked(window.GetPixels(), 200, 60);
    EXPECT_GE(box.left, 10);
    EXPECT_LE(box.right, 50);
    EXPECT_GE(box.top, 10);
    EXPECT_LE(box.bottom, 20);
    // Aligned to the right and the bottom, it runs over the left and top
    // edges instead, and is cut there.
    window.paint = [&](uint8_t*, uint32_t) {
        window.DrawText(Draw(font, 10, 10, 50, 20, WINDOW_TEXT_RIGHT | WINDOW_TEXT_BOTTOM, text));
    };
    window.Redraw();
    box = Inked(window.GetPixels(), 200, 60);
    // An empty box would pass the upper limits below, since its right and bottom are INT32_MIN.
    ASSERT_FALSE(box.Empty());
    EXPECT_EQ(box.left, 10);
    EXPECT_LE(box.right, 50);
    EXPECT_EQ(box.top, 10);
    EXPECT_LE(box.bottom, 20);
    // Wrapped text that starts above and left of the buffer reaches its
    // first row and column.
    window.paint = [&](uint8_t*, uint32_t) {
        window.DrawText(Draw(font, -6, -10, 190, 50, WINDOW_TEXT_WRAP, "\xE2\x96\x88\xE2\x96\x88"));
    };
    window.Redraw();
    box = Inked(window.GetPixels(), 200, 60);
    // The drawing starts at negative coordinates, so the part outside the buffer must be dropped
    // while the rest of the same glyph is still drawn.
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    // Wrapped text is not clipped: a line too short for one letter still
    // shows that letter whole, and moves on by one.
    const char* next = nullptr;
    window.paint = [&](uint8_t*, uint32_t) {
        window.DrawText(Draw(font, 10, 10, 11, 12, WINDOW_TEXT_WRAP, text, &next));
    };
    window.Redraw();
    box = Inked(window.GetPixels(), 200, 60);
    EXPECT_GT(box.right, 11);
    EXPECT_GT(box.bottom, 12);
    // At least one character is taken even when none fits. A caller that loops on next would
    // otherwise stay at the same place for ever.
    EXPECT_EQ(text + 1, next);
}

TEST_F(WindowTest, LinesBreakAtBlanksAndFeeds) {
    CTestWindow window(300, 60);
    const uint32_t font = window.AddFont(-15, false, false);
    struct Case {
        const char* text;
        // Giving the width as a text keeps the cases independent of the font's real pixel widths.
        const char* fits;  // the width of this text is the rectangle's
        uint32_t flags;
        // Counted in bytes from the start of text.
        uint32_t nextOffset;
    };
    // For the first case the rectangle is as wide as "Hello Wo". The last blank that fits is at
    // offset 5, so the line is cut there and the next one starts after it, at 6.
    const Case cases[] = {
        {"Hello World", "Hello Wo", WINDOW_TEXT_WRAP, 6},        // the second word starts the next line
        {"Hello    World", "Hello  ", WINDOW_TEXT_WRAP, 9},      // blanks after the cut are skipped
        {"Hello World", "Hello World", WINDOW_TEXT_WRAP, 11},    // fits: the end
        {"Hello World", "Hello", 0, 11},                         // no wrap: the whole line
        {"ab\ncd", "ab", 0, 3},                                  // one line feed is skipped
        {"ab\n\ncd", "ab", WINDOW_TEXT_WRAP, 3},                 // only one
        {"Unbreakable", "Unbr", WINDOW_TEXT_WRAP, 4},            // no blank: cut where it stops fitting
        {"One two three", "One two th", WINDOW_TEXT_WRAP, 8},    // the last blank that fits, not the first
    };
    for (const Case& c : cases) {
        const char* next = nullptr;
        const char* returned = nullptr;
        window.paint = [&](uint8_t*, uint32_t) {
            const int32_t width = static_cast<int32_t>(window.MeasureText(font, c.fits));
            returned = window.DrawText(Draw(font, 0, 0, width, 40, c.flags, c.text, &next));
        };
        window.Redraw();
        // Compares addresses, not contents: DrawText must return a pointer into the caller's own
        // text, and store the same one through next.
        EXPECT_EQ(c.text + c.nextOffset, returned) << c.text;
        EXPECT_EQ(returned, next) << c.text;
    }
    // Only the first word is drawn when the line is cut after it.
    int32_t firstWord = 0;
    window.paint = [&](uint8_t*, uint32_t) {
        // Includes the blank, so the limit is the place where the second word would begin.
        firstWord = static_cast<int32_t>(window.MeasureText(font, "Hello "));
        const int32_t width = static_cast<int32_t>(window.MeasureText(font, "Hello Wo"));
        window.DrawText(Draw(font, 0, 0, width, 40, WINDOW_TEXT_WRAP, "Hello World"));
    };
    window.Redraw();
    EXPECT_LE(Inked(window.GetPixels(), 300, 60).right, firstWord);

    // The blank before the cut stays on the line: aligned to the right, the
    // first word ends a blank's width before the edge.
    int32_t right = 0;
    int32_t blank = 0;
    window.paint = [&](uint8_t*, uint32_t) {
        right = static_cast<int32_t>(window.MeasureText(font, "Hello Wo"));
        blank = static_cast<int32_t>(window.MeasureText(font, " "));
        window.DrawText(Draw(font, 0, 0, right, 40, WINDOW_TEXT_WRAP | WINDOW_TEXT_RIGHT, "Hello World"));
    };
    window.Redraw();
    // Above 2, half a blank is at least one whole pixel, so the next check really demands a gap.
    ASSERT_GT(blank, 2);
    // Half a blank instead of a whole one leaves room for ink that reaches slightly past its
    // advance width.
    EXPECT_LE(Inked(window.GetPixels(), 300, 60).right, right - blank / 2);

    // Outside a paint, or with a font it does not have, nothing is drawn and
    // the next line is the end of the text.
    const char* text = "ab\ncd";
    const char* next = nullptr;
    // The text is 5 bytes long. During a paint the same call would stop after the line feed, at
    // offset 3, so 5 shows that the text was not laid out.
    EXPECT_EQ(text + 5, window.DrawText(Draw(font, 0, 0, 100, 40, 0, text, &next)));
    EXPECT_EQ(text + 5, next);
    next = nullptr;
    const char* returned = nullptr;
    // The window has a single font, so font + 7 is an index that it never gave out.
    window.paint = [&](uint8_t*, uint32_t) { returned = window.DrawText(Draw(font + 7, 0, 0, 100, 40, 0, text, &next)); };
    window.Redraw();
    EXPECT_EQ(text + 5, returned);
    EXPECT_EQ(text + 5, next);
    EXPECT_TRUE(Inked(window.GetPixels(), 300, 60).Empty());
}

TEST_F(WindowTest, UnderlineRunsUnderTheText) {
    CTestWindow window(200, 40);
    const uint32_t plain = window.AddFont(-15, false, false);
    const uint32_t underlined = window.AddFont(-15, false, true);
    Box boxes[2];
    // The underlined text has to be painted last: after the loop the back buffer still holds it,
    // and the row check below reads from there.
    for (uint32_t i = 0; i < 2; ++i) {
        window.paint = [&](uint8_t*, uint32_t) {
            window.DrawText(Draw(i ? underlined : plain, 10, 5, 190, 35, 0, "acme"));
        };
        window.Redraw();
        boxes[i] = Inked(window.GetPixels(), 200, 40);
    }
    // "acme" has no descenders: the underline is the lowest ink, one row
    // inked across the whole word.
    EXPECT_GT(boxes[1].bottom, boxes[0].bottom);
    // The box's bottom is exclusive, so the lowest inked row is one above it. A row is 200 * 3
    // bytes.
    const uint8_t* row = window.GetPixels() + (boxes[1].bottom - 1) * 200 * 3;
    // The span comes from the plain text, less a pixel at each end, so the line must reach under
    // the whole word and not just under part of it.
    for (int32_t x = boxes[0].left + 1; x < boxes[0].right - 1; ++x)
        EXPECT_FALSE(IsFace(row + x * 3)) << x;
}

TEST_F(WindowTest, LineGapFollowsTheLocaleLanguage) {
    CTestWindow window;
    const uint32_t f11 = window.AddFont(-11, false, false);
    const uint32_t f12 = window.AddFont(-12, false, false);
    const uint32_t f17 = window.AddFont(-17, false, false);
    const uint32_t f18 = window.AddFont(-18, false, false);
    const char* saved[3];
    // Copies, because the text that getenv points to may change or go away once the environment is
    // modified. The pointers in saved are later used only to tell a set variable from an unset
    // one.
    std::string keep[3];
    const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (int i = 0; i < 3; ++i) {
        saved[i] = getenv(names[i]);
        if (saved[i])
            keep[i] = saved[i];
        // All three are removed so that LANG alone decides in the cases below.
        unsetenv(names[i]);
    }
    struct Case {
        const char* lang;
        uint32_t classes[4];
    };
    // The four heights sit on the borders of the classes: 11 is still class 1, 12 and 17 are class
    // 2, and 18 is class 3. The language alone does not decide: German with the ISO-8859-7
    // character set gives 0.
    const Case cases[] = {
        {"de_DE.UTF-8", {1, 2, 2, 3}},
        {"fr_FR", {1, 2, 2, 3}},
        {"en_US.UTF-8", {0, 0, 0, 0}},
        {"de_DE.ISO-8859-7", {0, 0, 0, 0}},
        {"C", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        // The fonts were made before this change, so the class has to be worked out from the
        // environment at the time of the call.
        setenv("LANG", c.lang, 1);
        EXPECT_EQ(c.classes[0], window.GetFontSizeClass(f11)) << c.lang;
        EXPECT_EQ(c.classes[1], window.GetFontSizeClass(f12)) << c.lang;
        EXPECT_EQ(c.classes[2], window.GetFontSizeClass(f17)) << c.lang;
        EXPECT_EQ(c.classes[3], window.GetFontSizeClass(f18)) << c.lang;
    }
    setenv("LC_ALL", "en_GB.UTF-8", 1);
    EXPECT_EQ(0u, window.GetFontSizeClass(f18));
    // The environment belongs to the whole process. A variable that was unset must become unset
    // again, since an empty one is not the same thing.
    for (int i = 0; i < 3; ++i) {
        if (saved[i])
            setenv(names[i], keep[i].c_str(), 1);
        else
            unsetenv(names[i]);
    }
}

TEST_F(WindowTest, EventsBecomeWindowMessages) {
    CTestWindow window;
    Drain(window);
    s_seen.clear();
    const uint32_t id = window.GetWindow();
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = id;
    // Only the scancode is filled in, since virtual keys go by key position; the key symbol stays
    // 0.
    event.key.keysym.scancode = SDL_SCANCODE_LEFT;
    Push(event);
    event.type = SDL_KEYUP;
    event.key.keysym.scancode = SDL_SCANCODE_RETURN;
    Push(event);
    // SDL_Event is a union, so it is cleared before another member is used; otherwise bytes of the
    // key event would show through as fields of the text event.
    event = SDL_Event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = id;
    // Three bytes but two characters, so two messages: C3 A9 decodes to (0x03 << 6) | 0x29 = 0xE9,
    // and the exclamation mark follows as a message of its own.
    SDL_strlcpy(event.text.text, "\xC3\xA9!", sizeof(event.text.text));
    Push(event);
    event = SDL_Event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.windowID = id;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = 10;
    event.button.y = 20;
    Push(event);
    // Button, position and window id are kept from the press; only the type changes.
    event.type = SDL_MOUSEBUTTONUP;
    Push(event);
    event = SDL_Event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = id;
    event.motion.x = 33;
    event.motion.y = 44;
    Push(event);
    // Another window's event goes nowhere.
    event.motion.windowID = id + 1000;
    Push(event);
    Drain(window);

    // The low bits of the key messages' lParam hold a repeat count of 1. A release also carries
    // the was-down bit. There is no entry for the motion sent to the unknown window id.
    const SeenMsg expected[] = {
        {id, WINDOW_MSG_KEYDOWN, WINDOW_VK_LEFT, 1 | WINDOW_KEY_EXTENDED},
        {id, WINDOW_MSG_KEYUP, WINDOW_VK_RETURN, 1 | WINDOW_KEY_WAS_DOWN | WINDOW_KEY_RELEASED},
        {id, WINDOW_MSG_CHAR, 0xE9, 1},
        {id, WINDOW_MSG_CHAR, '!', 1},
        {id, WINDOW_MSG_LBUTTONDOWN, 0, WindowMakePointParam(10, 20)},
        {id, WINDOW_MSG_LBUTTONUP, 0, WindowMakePointParam(10, 20)},
        {id, WINDOW_MSG_MOUSEMOVE, 0, WindowMakePointParam(33, 44)},
    };
    // Must stop the test on a mismatch, because the loop and the lines after it index s_seen by
    // position.
    ASSERT_EQ(arrsize(expected), s_seen.size());
    for (uint32_t i = 0; i < arrsize(expected); ++i) {
        EXPECT_EQ(expected[i].window, s_seen[i].window) << i;
        EXPECT_EQ(expected[i].message, s_seen[i].message) << i;
        EXPECT_EQ(expected[i].wParam, s_seen[i].wParam) << i;
        EXPECT_EQ(expected[i].lParam, s_seen[i].lParam) << i;
    }
    // Entry 6 is the motion. Its lParam is (44 << 16) | 33, or 0x002C0021, and must come apart
    // into the same two numbers.
    EXPECT_EQ(33, WindowPointParamX(s_seen[6].lParam));
    EXPECT_EQ(44, WindowPointParamY(s_seen[6].lParam));
}

// Another pump (the game's input) hands over what is the layer's: its
// windows' events and its posted messages; the rest stays with the caller.
TEST_F(WindowTest, AnotherPumpHandsOverOnlyTheLayersEvents) {
    CTestWindow window;
    Drain(window);
    s_seen.clear();
    const uint32_t id = window.GetWindow();
    struct Case {
        const char* name;
        SDL_Event event;
        bool taken;
    };
    std::vector<Case> cases;
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.windowID = id;
    event.button.button = SDL_BUTTON_LEFT;
    cases.push_back({"a click in the window", event, true});
    event.button.windowID = id + 1000;
    cases.push_back({"a click in another window", event, false});
    event = SDL_Event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = id;
    event.key.keysym.scancode = SDL_SCANCODE_A;
    cases.push_back({"a key of the window", event, true});
    event = SDL_Event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_EXPOSED;
    event.window.windowID = id;
    cases.push_back({"the window shown", event, true});
    event = SDL_Event{};
    event.type = SDL_QUIT;
    cases.push_back({"the quit request", event, false});
    // Read after the drain, so paints caused by creating the window are already included.
    const uint32_t paints = window.paints;
    for (const Case& c : cases)
        EXPECT_EQ(c.taken, WindowDispatchOwnEvent(c.event)) << c.name;
    // The exposure is painted within WindowDispatchOwnEvent itself, with no pump in between. It
    // does not reach the input hook, which is why three events are taken but only two are
    // recorded.
    EXPECT_EQ(paints + 1, window.paints);
    ASSERT_EQ(2u, s_seen.size());
    EXPECT_EQ(WINDOW_MSG_LBUTTONDOWN, s_seen[0].message);
    EXPECT_EQ(WINDOW_MSG_KEYDOWN, s_seen[1].message);
    // A posted message is the layer's as well.
    window.PostMessage(WINDOW_MSG_SYSCOMMAND, 0xF060, 0);
    SDL_Event posted{};
    // The queue was drained earlier and the cases were dispatched without being queued, so the
    // first event polled is expected to be the posted message.
    ASSERT_EQ(1, SDL_PollEvent(&posted));
    EXPECT_TRUE(WindowDispatchOwnEvent(posted));
    ASSERT_EQ(3u, s_seen.size());
    EXPECT_EQ(WINDOW_MSG_SYSCOMMAND, s_seen[2].message);
}

TEST_F(WindowTest, TheKeyMenuCommandIsSwallowed) {
    CTestWindow window;
    Drain(window);
    s_seen.clear();
    // The menu that Alt opens (the low four bits are the system's own), then
    // another system command.
    window.PostMessage(WINDOW_MSG_SYSCOMMAND, WINDOW_SC_KEYMENU | 0x000F, 0);
    window.PostMessage(WINDOW_MSG_SYSCOMMAND, 0xF060, 0);
    Drain(window);
    ASSERT_EQ(1u, s_seen.size());
    EXPECT_EQ(WINDOW_MSG_SYSCOMMAND, s_seen[0].message);
    EXPECT_EQ(0xF060u, s_seen[0].wParam);
}

TEST_F(WindowTest, CloseRequestDestroysTheWindow) {
    CTestWindow window;
    Drain(window);
    s_seen.clear();
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_CLOSE;
    event.window.windowID = window.GetWindow();
    Push(event);
    // A single pump is enough: it hands the close message to the hook and then destroys the
    // window. It still returns 1, and the next call is the first to report that no window is left.
    EXPECT_EQ(1, WindowPumpMessages(0));
    ASSERT_EQ(1u, s_seen.size());
    EXPECT_EQ(WINDOW_MSG_CLOSE, s_seen[0].message);
    EXPECT_EQ(0u, window.GetWindow());
    EXPECT_EQ(0, WindowPumpMessages(0));
}

TEST_F(WindowTest, TimerTicksUntilStopped) {
    CTestWindow window;
    Drain(window);
    s_seen.clear();
    // Adds a bool for each message, so it counts the ticks of timer 1 and ignores everything else.
    auto timerTicks = [] {
        uint32_t n = 0;
        for (const SeenMsg& m : s_seen)
            n += m.message == WINDOW_MSG_TIMER && m.wParam == 1;
        return n;
    };
    window.StartTimer(5);
    const uint32_t start = SDL_GetTicks();
    // Waiting with 1 blocks until a message comes, so the five second limit is looked at only when
    // something wakes the pump.
    while (timerTicks() < 2 && SDL_GetTicks() - start < 5000)
        WindowPumpMessages(1);
    EXPECT_GE(timerTicks(), 2u);
    window.StopTimer();
    // Six periods of the stopped timer. Ticks recorded so far are then cleared, so one that was
    // still queued or still being made would reach the hook in the drain and fail the test.
    SDL_Delay(30);
    s_seen.clear();
    Drain(window);
    EXPECT_EQ(0u, timerTicks());
}

TEST_F(WindowTest, DeactivationLowersThePriorityUntilReactivated) {
    // Losing the focus puts the thread into the idle scheduling class, and leaving that class
    // again may be refused without the privilege.
    if (geteuid() != 0)
        GTEST_SKIP() << "returning from the idle class needs the right to raise the priority";
    CTestWindow window;
    Drain(window);
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = window.GetWindow();
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(event);
    Drain(window);
    EXPECT_EQ(SCHED_IDLE, sched_getscheduler(0));
    // Needed beyond the check itself: without the return to the normal class, the tests that
    // follow would go on running at idle priority.
    event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    Push(event);
    Drain(window);
    EXPECT_EQ(SCHED_OTHER, sched_getscheduler(0));
}

TEST_F(WindowTest, ResizeKeepsTheCentre) {
    CTestWindow window(100, 100);
    SDL_Window* sdl = SDL_GetWindowFromID(window.GetWindow());
    int x0 = 0;
    int y0 = 0;
    SDL_GetWindowPosition(sdl, &x0, &y0);
    // 161 is rounded up to 164, so the window grows by 64 rows and its top moves up by half of
    // that, 32. The width stays the same, and so does x.
    window.Resize(100, 161);
    EXPECT_EQ(164u, window.GetHeight());
    int x1 = 0;
    int y1 = 0;
    SDL_GetWindowPosition(sdl, &x1, &y1);
    EXPECT_EQ(x0, x1);
    EXPECT_EQ(y0 - 32, y1);
    window.Redraw();
    // Reads all 164 rows, so the back buffer must have grown with the window, and the new rows
    // must have been filled with the face as well.
    EXPECT_TRUE(Inked(window.GetPixels(), 100, 164).Empty());
}

using WindowDeathTest = WindowTest;

// gtest runs suites whose name ends in DeathTest before the others. The block runs in a child
// process, so the window is made and lost there and the parent's state stays as it was. The child
// must die from the assertion, whose text is matched in its error output.
TEST_F(WindowDeathTest, DestroyingWhilePaintingAsserts) {
    EXPECT_DEATH(
        {
            auto* window = new CTestWindow;
            window->paint = [window](uint8_t*, uint32_t) { delete window; };
            window->Redraw();
        },
        "!data->memDc");
}
