#include "Core/Basics/StrBuf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Grows an empty buffer to capacity c exactly (the first allocation takes
// the request as it is).
template <typename C>
void MakeCapacity(TStrBuf<C>& buffer, uint32_t c) {
    buffer.SetAlloc(c);
    ASSERT_EQ(buffer.Alloc(), c);
}

TEST(TStrBuf, CalcAllocGrowthRule) {
    struct Case {
        uint32_t capacity;
        uint32_t requested;
        uint32_t expected;
    };
    // Wide buffers: the power-of-two bound is 128 characters.
    const Case wideCases[] = {
        {0, 11, 11},     {10, 11, 32},    {200, 201, 256}, {200, 300, 384}, {100, 300, 300},
        {64, 65, 128},   {100, 127, 256}, {300, 450, 512}, {256, 257, 384}, {384, 385, 512},
        {1000, 1025, 1536}, {100, 128, 192},
    };
    for (const Case& c : wideCases) {
        TStrBuf<wchar> buffer;
        MakeCapacity(buffer, c.capacity);
        EXPECT_EQ(buffer.CalcAlloc(c.requested), c.expected) << c.capacity << " " << c.requested;
    }
    // 8-bit buffers: the bound is 256.
    const Case narrowCases[] = {
        {200, 201, 512}, {10, 11, 32}, {300, 301, 384}, {300, 700, 700}, {0, 5, 5},
    };
    for (const Case& c : narrowCases) {
        TStrBuf<char> buffer;
        MakeCapacity(buffer, c.capacity);
        EXPECT_EQ(buffer.CalcAlloc(c.requested), c.expected) << c.capacity << " " << c.requested;
    }
}

TEST(TStrBuf, PrintfAppendKeepsOneTerminator) {
    TStrBuf<char> buffer;
    EXPECT_EQ(buffer.Printf("%s", "ab"), 2);
    EXPECT_EQ(buffer.Count(), 3u);
    // The first offer is 256 characters.
    EXPECT_EQ(buffer.Alloc(), 256u);
    EXPECT_EQ(buffer.PrintfAppend("%d", 42), 2);
    EXPECT_EQ(buffer.Count(), 5u);
    EXPECT_STREQ(buffer.Str(), "ab42");
    // Then 256 behind the text: 258 characters grow the 256 to 384.
    EXPECT_EQ(buffer.Alloc(), 384u);

    // Printf replaces the old text.
    EXPECT_EQ(buffer.Printf("%c", 'z'), 1);
    EXPECT_EQ(buffer.Count(), 2u);
    EXPECT_STREQ(buffer.Str(), "z");
}

TEST(TStrBuf, PrintfOfExactlyTheFirstRoomIsRetried) {
    TStrBuf<wchar> buffer;
    const std::u16string text127(127, u'a');
    EXPECT_EQ(buffer.Printf(u"%s", text127.c_str()), 127);
    EXPECT_EQ(buffer.Alloc(), 128u);

    TStrBuf<wchar> exact;
    const std::u16string text128(128, u'b');
    EXPECT_EQ(exact.Printf(u"%s", text128.c_str()), 128);
    EXPECT_EQ(exact.Count(), 129u);
    EXPECT_EQ(exact.Alloc(), 256u);
    EXPECT_EQ(std::u16string(exact.Str()), text128);

    // A long append onto existing text.
    const std::u16string text1000(1000, u'c');
    EXPECT_EQ(exact.PrintfAppend(u"%s!", text1000.c_str()), 1001);
    EXPECT_EQ(exact.Count(), 128u + 1001u + 1u);
    EXPECT_EQ(std::u16string(exact.Str()), text128 + text1000 + u"!");
}

TEST(TStrBuf, Substrings) {
    TStrBuf<char> buffer;
    EXPECT_EQ(buffer.AssignSubstring("hello world", 5, 6), 5u);
    EXPECT_STREQ(buffer.Str(), "world");
    EXPECT_EQ(buffer.Count(), 6u);
    EXPECT_EQ(buffer.AssignSubstring("hello", 100, 1), 4u);
    EXPECT_STREQ(buffer.Str(), "ello");

    // An offset beyond the source leaves the buffer empty.
    const std::string abc = "abc";
    EXPECT_EQ(buffer.AssignSubstring(abc.c_str(), 2, 5), 3u);
    EXPECT_EQ(buffer.Count(), 0u);
    EXPECT_STREQ(buffer.Str(), "");
    EXPECT_EQ(buffer.AssignSubstring(nullptr, 2, 0), 0u);
    EXPECT_EQ(buffer.Count(), 0u);
    // The offset at the end gives an empty text with its terminator.
    EXPECT_EQ(buffer.AssignSubstring("abc", 2, 3), 0u);
    EXPECT_EQ(buffer.Count(), 1u);

    TStrBuf<wchar> wide;
    wide.AppendSubstring(u"abcdef", 2, 0);
    wide.AppendSubstring(u"abcdef", 10, 4);
    EXPECT_EQ(std::u16string(wide.Str()), u"abef");
    EXPECT_EQ(wide.Count(), 5u);
    // An offset at or past the end appends nothing.
    wide.AppendSubstring(u"xy", 1, 2);
    EXPECT_EQ(wide.Count(), 5u);
    EXPECT_EQ(wide.Pop(), 0);
    EXPECT_EQ(wide.Pop(), u'f');
    EXPECT_EQ(wide.Count(), 3u);

    // An empty buffer stays empty when nothing is appended: no terminator
    // alone, whether the offset is at the end, past it, or the source null.
    TStrBuf<char> empty;
    empty.AppendSubstring("ab", 5, 2);
    empty.AppendSubstring("ab", 5, 7);
    empty.AppendSubstring(nullptr, 5, 0);
    EXPECT_EQ(empty.Count(), 0u);
    EXPECT_EQ(empty.Alloc(), 0u);
}

// Room that fits the first offer exactly is kept; an empty text is a text.
TEST(TStrBuf, PrintfKeepsRoomThatFits) {
    TStrBuf<wchar> buffer;
    EXPECT_EQ(buffer.Printf(u"%d", 1), 1);
    ASSERT_EQ(buffer.Alloc(), 128u);
    EXPECT_EQ(buffer.Printf(u"%d", 2), 1);
    EXPECT_EQ(buffer.Alloc(), 128u);
    EXPECT_EQ(buffer.Printf(u"%s", u""), 0);
    EXPECT_EQ(buffer.Count(), 1u);
    EXPECT_EQ(buffer.Str()[0], 0);
}

TEST(TStrBuf, AppendCharsFromItsOwnText) {
    TStrBuf<char> buffer;
    buffer.AppendChars("abcd", 4);
    EXPECT_EQ(buffer.Count(), 4u);
    EXPECT_EQ(buffer.Alloc(), 4u);
    // The block moves while the source lies in it.
    buffer.AppendChars(buffer.Ptr(), 4);
    buffer.AppendChars("", 1);
    EXPECT_STREQ(buffer.Str(), "abcdabcd");
    EXPECT_EQ(buffer.Alloc(), 16u);

    buffer.SetAlloc(9);
    EXPECT_EQ(buffer.Alloc(), 9u);
    EXPECT_STREQ(buffer.Str(), "abcdabcd");
}

TEST(TStrBuf, AssignUtf8StaysInsideTheView) {
    TStrBuf<wchar> buffer;
    buffer.AssignUtf8("a\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(std::u16string(buffer.Str()), u"a\u00E9\u20AC");
    EXPECT_EQ(buffer.Count(), 4u);

    // A view without a terminator, at the very end of a heap block, made
    // only of bytes that write nothing: decoding must stop at the view's end.
    char* block = static_cast<char*>(MEM_ALLOC(MEM_ARENA_DEFAULT, 4, MEM_CATEGORY_STRING));
    memcpy(block, "\x80\x80\x80\x80", 4);
    buffer.AssignUtf8(TStringConstPtr<char>(block, 4));
    EXPECT_EQ(buffer.Count(), 1u);
    EXPECT_EQ(buffer.Str()[0], 0);
    MemFree(block);

    buffer.AssignUtf8(TStringConstPtr<char>());
    EXPECT_EQ(buffer.Count(), 0u);
    EXPECT_STREQ(reinterpret_cast<const char*>(buffer.Str()), "");
}

TEST(TStringConstPtr, ViewsAndFind) {
    const TStringConstPtr<char> none;
    EXPECT_TRUE(none.IsEmpty());
    EXPECT_EQ(none.Count(), 0u);
    const TStringConstPtr<char> empty("");
    EXPECT_EQ(empty.Count(), 1u);
    EXPECT_TRUE(empty.IsEmpty());

    const TStringConstPtr<wchar> view(u"abcabc");
    EXPECT_EQ(view.Count(), 7u);
    EXPECT_FALSE(view.IsEmpty());
    EXPECT_EQ(view[2], u'c');
    EXPECT_EQ(view.At(6), 0);
    EXPECT_EQ(view.Find(u"ab"), 0);
    EXPECT_EQ(view.Find(u"bc"), 1);
    EXPECT_EQ(view.Find(u"bc", 2), 4);
    EXPECT_EQ(view.Find(u"bc", 5), -1);
    EXPECT_EQ(view.Find(u"", 3), 3);
    EXPECT_EQ(view.Find(u"", 7), -1);
    EXPECT_EQ(view.Find(u"a", 100), -1);
    EXPECT_EQ(view.Find(nullptr), -1);
    EXPECT_EQ(view.Find(u"abcabcabc"), -1);

    // A view of part of a text finds nothing beyond its count.
    const TStringConstPtr<char> part("abcdef", 3);
    EXPECT_EQ(part.Find("cd"), -1);
    EXPECT_EQ(part.Find("bc"), 1);
}

using TStrBufDeathTest = testing::Test;

TEST_F(TStrBufDeathTest, MisuseAsserts) {
    EXPECT_DEATH(
        {
            TStrBuf<char> buffer;
            buffer.Pop();
        },
        "TStringConstPtr<C>::m_count");
    EXPECT_DEATH(
        {
            const std::string text = "ab";
            const TStringConstPtr<char> view(text.c_str());
            (void)view[3];
        },
        "index < TStringConstPtr<C>::m_count");
    EXPECT_DEATH(
        {
            const std::string text = "ab";
            const TStringConstPtr<char> view(text.c_str());
            (void)view.At(3);
        },
        "offset < m_count");
}

}  // namespace
