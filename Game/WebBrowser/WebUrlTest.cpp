/*
 * Checks the two append functions on short and very long text, and WebUrlOrigin against a table of
 * good and bad addresses. The append tests first put some text in the buffer where it matters, so
 * they also show that it is kept.
 */
#include "Game/WebBrowser/WebUrl.h"

#include "Core/Basics/Str.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives a string object, so EXPECT_EQ compares characters and not pointers.
std::u16string Text(const TStrBuf<wchar>& url) {
    return url.Str();
}

TEST(WebUrl, PathGetsOneLeadingSlash) {
    TStrBuf<wchar> plain;
    plain.PrintfAppend(u"https://tp.example");
    WebUrlAppendPath(&plain, u"sell");
    TStrBuf<wchar> slashed;
    slashed.PrintfAppend(u"https://tp.example");
    WebUrlAppendPath(&slashed, u"/sell");
    EXPECT_EQ(u"https://tp.example/sell", Text(plain));
    EXPECT_EQ(Text(plain), Text(slashed));

    TStrBuf<wchar> empty;
    empty.PrintfAppend(u"base");
    WebUrlAppendPath(&empty, u"");
    EXPECT_EQ(u"base/", Text(empty));
}

TEST(WebUrl, EscapedTextIsUtf8UrlEncoded) {
    // A blank becomes "+", and "-" and "." are escaped while "_" is not. Other characters are
    // escaped byte by byte in UTF-8, so U+20AC gives three groups.
    const struct {
        const char16_t* text;
        const char16_t* appended;
    } cases[] = {
        {u"a b", u"a+b"},
        {u"\u00E9", u"%C3%A9"},
        {u"-", u"%2D"},
        {u".", u"%2E"},
        {u"Az09_", u"Az09_"},
        {u"\u20AC/?", u"%E2%82%AC%2F%3F"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        TStrBuf<wchar> url;
        url.PrintfAppend(u"q=");
        WebUrlAppendEscaped(&url, c.text);
        EXPECT_EQ(std::u16string(u"q=") + c.appended, Text(url));
    }
}

TEST(WebUrl, LongTextIsEscapedWhole) {
    // Far more than any stack buffer would hold.
    std::u16string text(200000, u'\u00E9');
    TStrBuf<wchar> url;
    WebUrlAppendEscaped(&url, text.c_str());
    const std::u16string result = Text(url);
    // Each U+00E9 is two UTF-8 bytes of three characters each, so 200000 of them give 1200000.
    // ASSERT stops the test here on a wrong size, since size() - 6 would wrap on a shorter result.
    ASSERT_EQ(text.size() * 6, result.size());
    // The last group is whole, so the text was not cut inside an escape.
    EXPECT_EQ(u"%C3%A9", result.substr(result.size() - 6));
}

// An origin as the engine gives a page's: lower case, the scheme's own
// port left out; anything that is no well-formed web address has none.
TEST(WebUrl, AnAddresssOriginIsItsSchemeHostAndPort) {
    struct Case {
        const char* url;
        const char* origin;  // null: none
    };
    for (const Case& c : {Case{"https://Post.Example/tp?x#y", "https://post.example"},
                          Case{"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
                          Case{"http://a.example:80/", "http://a.example"},
                          Case{"https://a.example:/", "https://a.example"},
                          Case{"https://a.example:080", "https://a.example:80"},
                          Case{"http://[::1]:99/x", "http://[::1]:99"}, Case{"HTTP://[FE80::1]/", "http://[fe80::1]"},
                          Case{"ftp://a.example/", nullptr}, Case{"https://", nullptr}, Case{"https:///x", nullptr},
                          Case{"https://a.example:65536/", nullptr}, Case{"https://a.example:8a/", nullptr},
                          Case{"https://u:p@a.example/", nullptr}, Case{"https://[::1/", nullptr},
                          Case{"https://a.example/\x01", nullptr}, Case{"https://a.example/ x", nullptr},
                          Case{"https://a.example\\b/", nullptr}, Case{"https://a.ex\xC3\xA9/", nullptr},
                          Case{"https://./", nullptr}, Case{nullptr, nullptr}}) {
        // Filled beforehand, so a refusal that did not empty origin would show.
        std::string origin = "left over";
        EXPECT_EQ(c.origin != nullptr, WebUrlOrigin(c.url, &origin)) << (c.url ? c.url : "null");
        EXPECT_EQ(c.origin ? c.origin : "", origin) << (c.url ? c.url : "null");
    }
}

}  // namespace
