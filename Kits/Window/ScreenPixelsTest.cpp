#include "Kits/Window/ScreenPixels.h"

#include "Core/Platform/Common/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

int s_unavailableLines = 0;

void CountLines(int severity, const wchar* text) {
    (void)severity;
    const std::u16string line(text);
    if (line.find(u"Screen pixels cannot be read") != std::u16string::npos)
        ++s_unavailableLines;
}

// Tests run without an X11 display: every read fails, with one log line
// for the process however often it is tried.
TEST(ScreenPixelsTest, WithoutX11ReadsFailAndSaySoOnce) {
    LogAddCallback(CountLines);
    uint32_t pixel = 0x12345678;
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(WindowReadScreenPixels(0, 0, 1, 1, &pixel));
    // A failed read leaves the caller's buffer as it was.
    EXPECT_EQ(pixel, 0x12345678u);
    EXPECT_EQ(s_unavailableLines, 1);
    LogRemoveCallback(CountLines);
}

TEST(ScreenPixelsTest, TestReaderTakesThePlaceOfTheDesktop) {
    WindowSetScreenReader(
        [](int32_t x, int32_t y, int32_t w, int32_t h, uint32_t* argb) {
            for (int i = 0; i < w * h; ++i)
                argb[i] = 0xFF000000u | static_cast<uint32_t>(x * 16 + y);
            return true;
        },
        [](int32_t* x, int32_t* y) {
            *x = 3;
            *y = 4;
            return true;
        });
    int32_t x = 0;
    int32_t y = 0;
    ASSERT_TRUE(WindowGetCursorScreenPosition(&x, &y));
    uint32_t block[9] = {};
    ASSERT_TRUE(WindowReadScreenPixels(x - 1, y - 1, 3, 3, block));
    EXPECT_EQ(block[8], 0xFF000000u | (2 * 16 + 3));
    WindowSetScreenReader(nullptr, nullptr);
}

}  // namespace
