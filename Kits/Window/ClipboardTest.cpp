#include "Kits/Window/Clipboard.h"

#include "Core/Basics/Str.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

std::u16string Read(uint32_t maxChars) {
    TFArray<wchar> text;
    ClipboardGetText(maxChars, &text);
    // Always terminated, and only there.
    EXPECT_GE(text.Count(), 1u);
    EXPECT_EQ(text.Ptr()[text.Count() - 1], 0);
    return std::u16string(text.Ptr(), text.Count() - 1);
}

// Through whichever clipboard this process has.
TEST(ClipboardTest, TextComesBackCutToTheMaximum) {
    // The in-process store is only used while no window has started video.
    if (SDL_WasInit(SDL_INIT_VIDEO))
        GTEST_SKIP() << "video already started by an earlier test in this process";
    ASSERT_TRUE(ClipboardSetText(u"0123456789"));
    EXPECT_EQ(Read(STR_NO_LIMIT), u"0123456789");
    EXPECT_EQ(Read(11), u"0123456789");
    EXPECT_EQ(Read(5), u"0123");
    EXPECT_EQ(Read(1), u"");

    // A later text replaces the earlier one; an empty text is a text.
    ASSERT_TRUE(ClipboardSetText(u"\u00e9\U0001F600\r\nx"));
    EXPECT_EQ(Read(STR_NO_LIMIT), u"\u00e9\U0001F600\r\nx");
    ASSERT_TRUE(ClipboardSetText(u""));
    EXPECT_EQ(Read(STR_NO_LIMIT), u"");
}

// Without the window kit's video the text stays in this process; a fresh
// one has put nothing there.
TEST(ClipboardTest, WithoutVideoTheTextStaysInTheProcess) {
    EXPECT_EXIT(
        {
            int bad = SDL_WasInit(SDL_INIT_VIDEO) != 0;
            bad |= Read(100) != u"";
            bad |= !ClipboardSetText(u"0123456789😀");
            bad |= Read(5) != u"0123";
            bad |= Read(STR_NO_LIMIT) != u"0123456789😀";
            bad |= !ClipboardSetText(u"");
            bad |= Read(STR_NO_LIMIT) != u"";
            exit(bad);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ClipboardTest, MisuseIsAnAssertion) {
    TFArray<wchar> full;
    const wchar one = u'x';
    full.AddArray(&one, 1);
    TFArray<wchar> empty;
    EXPECT_DEATH(ClipboardSetText(nullptr), "text");
    EXPECT_DEATH(ClipboardGetText(0, &empty), "maxChars");
    EXPECT_DEATH(ClipboardGetText(10, nullptr), "text");
    EXPECT_DEATH(ClipboardGetText(10, &full), "!text->Count\\(\\)");
}

// With video running the text goes through SDL's clipboard as UTF-8.
TEST(ClipboardTest, WithVideoTheTextTravelsAsUtf8) {
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            if (SDL_InitSubSystem(SDL_INIT_VIDEO))
                exit(2);
            int bad = 0;
            bad |= !ClipboardSetText(u"a\u00e9\u4e2d\U0001F600");
            char* utf8 = SDL_GetClipboardText();
            bad |= std::string(utf8) != "a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80";
            SDL_free(utf8);
            bad |= Read(STR_NO_LIMIT) != u"a\u00e9\u4e2d\U0001F600";
            // A pair is not split by the maximum; a lone surrogate is replaced.
            bad |= Read(5) != u"a\u00e9\u4e2d";
            bad |= !ClipboardSetText(u"x\xd800y");
            bad |= Read(STR_NO_LIMIT) != u"x\ufffdy";
            SDL_SetClipboardText("bad \xff\xc3 end \xed\xa0\x80");
            bad |= Read(STR_NO_LIMIT) != u"bad \ufffd\ufffd end \ufffd";
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            exit(bad);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
