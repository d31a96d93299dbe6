#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "Core/Basics/Str.h"
#include "Engine/Gr/GrTexTestSupport.h"
#include "Engine/TovekWeb/ChromeWebBrowser.h"
#include "Engine/TovekWeb/WebBrowserContext.h"
#include "Tests/Support/LogLines.h"

namespace {

using namespace WebBrowser;
using Calls = std::vector<std::string>;

// A scripted library window: records what the browser sends it.
class CScriptWindow : public Web::IWindow {
public:
    void SetDelegate(Web::IWindowDelegate* d) override { delegate = d; }
    void SetFlag(int32_t v) override { Add("flag " + std::to_string(v)); }
    void Focus() override { Add("focus"); }
    void Unfocus() override { Add("unfocus"); }
    void MouseMoved(int32_t x, int32_t y) override { Add("move " + std::to_string(x) + " " + std::to_string(y)); }
    void MouseButton(uint32_t b, bool p, uint32_t c) override {
        Add("button " + std::to_string(b) + " " + std::to_string(p) + " " + std::to_string(c));
    }
    void MouseWheel(int32_t h, int32_t v) override { Add("wheel " + std::to_string(h) + " " + std::to_string(v)); }
    // Two units are read whatever the count is, so even a one-character text needs a second
    // readable unit. Recording it shows that a terminator follows: 'x' gives "text 120 0 1".
    void TextInput(const wchar* chars, uint32_t count) override {
        Add("text " + std::to_string(chars[0]) + " " + std::to_string(chars[1]) + " " + std::to_string(count));
    }
    void Key(bool p, uint32_t m, uint32_t k, uint32_t s) override {
        Add("key " + std::to_string(p) + " " + std::to_string(m) + " " + std::to_string(k) + " " + std::to_string(s));
    }
    void Resize(int32_t w, int32_t h) override {
        width = w;
        height = h;
        Add("resize " + std::to_string(w) + " " + std::to_string(h));
    }
    void ExecuteScript(const wchar*, uint32_t chars) override { Add("script " + std::to_string(chars)); }
    // The address is appended as a zero-terminated string and the length recorded beside it, so a
    // length that disagrees with the text shows up in the comparison.
    void Navigate(const char* url, uint32_t bytes) override { Add(std::string("navigate ") + url + " " + std::to_string(bytes)); }
    void Reload() override { Add("reload"); }
    // Answers with the last Resize, or 0 by 0 before one, and leaves no entry in the list, so size
    // queries do not disturb the expected calls.
    void GetSize(int32_t* w, int32_t* h) override {
        *w = width;
        *h = height;
    }
    void SetLanguage(int32_t l) override { Add("language " + std::to_string(l)); }
    void Signal() override { Add("signal"); }
    void SendStrings(const char* a, const char* b) override { Add(std::string("strings ") + a + " " + b); }

    void Add(const std::string& call) { calls.push_back(call); }
    // Points back at the browser that owns the window's events; not owned, and not cleared here
    // when that browser goes.
    Web::IWindowDelegate* delegate = nullptr;
    Calls calls;
    int32_t width = 0;
    int32_t height = 0;
};

// A scripted library that owns its windows until it is destroyed itself. Tests can therefore still
// read a window's calls after its browser has given the window back.
class CScriptApi : public Web::IBrowserApi {
public:
    ~CScriptApi() override {
        for (CScriptWindow* w : windows)
            delete w;
    }
    // Keeps its arguments for the tests and returns the preset result, which the context hands on
    // to its own caller.
    int32_t Initialise(uint32_t f, const wchar* profile, int32_t value) override {
        flags = f;
        profileFolder = profile;
        initValue = value;
        return result;
    }
    void Update() override { ++updates; }
    void Shutdown() override { ++shutdowns; }
    Web::IWindow* CreateWindow() override {
        windows.push_back(new CScriptWindow);
        return windows.back();
    }
    // Counts only. The window stays in the list and is deleted by the destructor; deleting it here
    // as well would free it twice.
    void DestroyWindow(Web::IWindow* w) override { ++destroyed, (void)w; }

    // In creation order, so the first browser's window is at 0 and a window opened by a page comes
    // after it.
    std::vector<CScriptWindow*> windows;
    uint32_t flags = 0;
    std::u16string profileFolder;
    int32_t initValue = 0;
    // Any nonzero value stands for success; a test sets 0 to play a library that fails to start.
    int32_t result = 7;
    int updates = 0;
    int shutdowns = 0;
    int destroyed = 0;
};

// Writes down the host callbacks in order of arrival. Events share one list, so a test also sees
// how different kinds interleave.
class CRecordingNotify : public IWebBrowserNotify {
public:
    void OnRelease() override { calls.push_back("release"); }
    void OnConsoleLine(const wchar*, const wchar*, int32_t line) override { calls.push_back("console " + std::to_string(line)); }
    void OnLoadingStarted() override { calls.push_back("started"); }
    void OnLoadingFinished() override { calls.push_back("finished"); }
    void OnRepaint() override { calls.push_back("repaint"); }
    // The brackets make a trailing space visible, as in the crash text.
    void OnShowText(const char* text) override { calls.push_back(std::string("text[") + text + "]"); }
    void OnFocusRequest() override { calls.push_back("focus7"); }
    void OnFocusCycle() override { calls.push_back("focus8"); }
    bool OnPageMessage(IWebBrowser*, const char* message, const wchar*, const wchar*) override {
        calls.push_back(std::string("message ") + message);
        return true;
    }
    // Keeps a borrowed pointer: the context made the browser and has it in its list.
    void OnNewBrowser(IWebBrowser* browser) override {
        calls.push_back("new");
        adopted = browser;
    }
    void OnAddressChanged(const char* url, bool committed) override {
        calls.push_back(std::string("address ") + url + (committed ? " committed" : ""));
    }
    void OnDocumentCommitted(const char* url) override { calls.push_back(std::string("document ") + url); }
    Calls calls;
    IWebBrowser* adopted = nullptr;
};

// The first eight rows are translated codes and the last nine map to themselves. Two inputs may
// share a result: both 20 and 13 give 13.
TEST(WebBrowser, KeyCodesAndPowersOfTwo) {
    const uint32_t table[][2] = {{19, 46}, {20, 13}, {23, 35}, {24, 36}, {28, 40}, {29, 37}, {30, 39}, {31, 38},
                                 {3, 3},   {4, 4},   {7, 7},   {10, 10}, {12, 12}, {13, 13}, {14, 14}, {15, 15}, {17, 17}};
    for (const auto& row : table)
        EXPECT_EQ(WebKeyCodeToBrowser(row[0]), row[1]) << row[0];
    // Zero stays zero here, so a caller that needs a usable size must raise it itself; the texture
    // does, as the zero-side resize test shows. An exact power is kept and not doubled.
    EXPECT_EQ(WebNextPowerOfTwo(0), 0u);
    EXPECT_EQ(WebNextPowerOfTwo(1024), 1024u);
    EXPECT_EQ(WebNextPowerOfTwo(1100), 2048u);
    EXPECT_EQ(WebNextPowerOfTwo(300), 512u);
}

TEST(WebBrowser, LoggedUrlsLoseQueryFragmentAndUser) {
    const char* cases[][2] = {
        {"https://shop.example/store/item?session=abc#top", "https://shop.example/store/item"},
        {"https://user:pw@host.example:8080/a/b?x=1", "https://host.example:8080/a/b"},
        {"http://host.example?token=1", "http://host.example"},
        {"about:blank#frag", "about:blank"},
        {"http://host.example/", "http://host.example/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebUrlForLog(c[0]), c[1]) << c[0];
}

// The context here never starts a library, which is the state a program is in before its first
// Initialise.
TEST(WebBrowserContext, WithoutLibraryEveryBrowserIsFake) {
    WebBrowserContext::CContext context;
    CRecordingNotify notify;
    IWebBrowser* a = context.CreateBrowser(&notify);
    EXPECT_EQ(notify.m_browser, a);
    EXPECT_EQ(a->IsFake(), 1);
    EXPECT_EQ(a->GetTexture(), nullptr);
    EXPECT_EQ(a->GetTextureSize()->width, 1024);
    EXPECT_EQ(a->GetTextureSize()->height, 1024);
    IWebBrowser* b = context.CreateBrowser(nullptr);
    IWebBrowser* c = context.CreateBrowser(nullptr);
    // The index is both input and output: a hit moves it on by one, so three hits leave 3, and the
    // fourth call returns null without moving it further.
    uint32_t index = 0;
    EXPECT_EQ(context.EnumerateBrowsers(&index), a);
    EXPECT_EQ(context.EnumerateBrowsers(&index), b);
    EXPECT_EQ(context.EnumerateBrowsers(&index), c);
    EXPECT_EQ(context.EnumerateBrowsers(&index), nullptr);
    EXPECT_EQ(index, 3u);
    // Removal fills the gap with the last entry, so a, b, c becomes c, b. A loop that destroys
    // while enumerating must not count on the order staying the same.
    context.DestroyBrowser(a);
    index = 0;
    EXPECT_EQ(context.EnumerateBrowsers(&index), c);  // the last took the first place
    EXPECT_EQ(context.EnumerateBrowsers(&index), b);
    index = 7;  // past the end: none, and the index comes back to the count
    EXPECT_EQ(context.EnumerateBrowsers(&index), nullptr);
    EXPECT_EQ(index, 2u);
    // The address of a plain int is no browser object, so the context has to find browsers by
    // comparing pointers and may not call through an unknown one.
    int stranger = 0;
    context.DestroyBrowser(reinterpret_cast<IWebBrowser*>(&stranger));  // ignored
    context.Update(0.1f);
    // Shutdown empties the list. That matters for the order of locals too: the notify was declared
    // after the context and is destroyed before it.
    context.Shutdown();
    index = 0;
    EXPECT_EQ(context.EnumerateBrowsers(&index), nullptr);
}

// Browsers in these tests are constructed directly and get the scripted library by hand. The
// context has none loaded and does not list them; it is there for windows that a page opens.
class ChromeBrowserTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the library outlives the notify and the context.
    CScriptApi api;
    CRecordingNotify notify;
    WebBrowserContext::CContext context;
};

TEST_F(ChromeBrowserTest, WindowAndTextureFollowResize) {
    CChromeWebBrowser browser(&notify, &api, &context);
    ASSERT_EQ(api.windows.size(), 1u);
    CScriptWindow* window = api.windows[0];
    EXPECT_EQ(window->delegate, &browser);
    // Construction sends exactly these two calls, in this order, before any request from the host.
    EXPECT_EQ(window->calls, (Calls{"flag 1", "resize 1024 1024"}));
    EXPECT_EQ(browser.GetTexture()->GetFlags(), WEB_TEXTURE_FLAGS_CREATE);
    EXPECT_EQ(browser.GetTexture()->GetFormat(), 2u);
    EXPECT_EQ(browser.GetTexture()->GetCategory(), 27u);
    // Page size, then expected texture size. 1100 by 300 rounds up to 2048 by 512. 800 by 600 is
    // too high for that, so the texture becomes 1024 by 1024. 500 by 500 fits, and the texture
    // stays at 1024 by 1024 although rounding alone would give 512.
    const struct {
        int32_t w, h, tw, th;
    } steps[] = {{1100, 300, 2048, 512}, {800, 600, 1024, 1024}, {500, 500, 1024, 1024}};
    for (const auto& s : steps) {
        browser.Resize(s.w, s.h);
        EXPECT_EQ(browser.GetTextureSize()->width, s.tw);
        EXPECT_EQ(browser.GetTextureSize()->height, s.th);
        EXPECT_EQ(browser.GetTexture()->GetWidth(), (uint32_t)s.tw);
        EXPECT_EQ(browser.GetTexture()->GetHeight(), (uint32_t)s.th);
        // The page keeps the requested size; just the texture is rounded up. Whoever draws the
        // page must use the ratio of the two, not the whole texture.
        EXPECT_EQ(browser.GetPageSize().width, s.w);
        EXPECT_EQ(browser.GetPageSize().height, s.h);
        EXPECT_EQ(browser.GetWindowSize().width, s.w);
        // A replaced texture (its address may be the old one's again).
        EXPECT_EQ(browser.GetTexture()->GetFlags(), WEB_TEXTURE_FLAGS_RESIZE);
    }
}

TEST_F(ChromeBrowserTest, InputGoesToTheWindow) {
    CChromeWebBrowser browser(&notify, &api, &context);
    CScriptWindow* window = api.windows[0];
    // Drops the two calls made during construction, so the expected list starts with the first
    // input.
    window->calls.clear();
    browser.MouseMove(3, 4);
    // The button call carries no position: 10 and 20 do not appear in the recorded call. The
    // window knows the pointer's place from MouseMove.
    browser.MouseDown(10, 20);
    browser.MouseUp(10, 20);
    browser.MouseWheel(-120);
    // KeyDown translates the code, so 20 arrives as 13, while KeyDownRaw below passes 20 through
    // as it is. The window takes the struct's second value before the code.
    browser.KeyDown({20, 2, 0});
    browser.KeyUp({12, 0, 0});
    browser.KeyDownRaw({20, 1, 0});
    browser.KeyChar({0, 0, u'x'});
    browser.ExecuteScript(u"go()");
    // The query is kept when navigating; it is removed for the log alone.
    browser.LoadUrl("https://h.example/p?t=1");
    // The strings are converted from UTF-16 to UTF-8 on the way, so the one unit 00E9 arrives as
    // the two bytes C3 A9.
    browser.SendWindowStrings(u"a\u00e9", u"b");
    EXPECT_EQ(window->calls, (Calls{"move 3 4", "button 0 1 1", "button 0 0 1", "wheel 0 -120", "key 1 2 13 0",
                                    "key 0 0 12 0", "key 1 1 20 0", "text 120 0 1", "script 4",
                                    "navigate https://h.example/p?t=1 23", "strings a\xc3\xa9 b"}));
    EXPECT_EQ(browser.IsFake(), 0);
}

TEST_F(ChromeBrowserTest, WithoutNotifyThereIsNoWindow) {
    // Without a notify no window is requested, and input, navigation and resizing must cope with
    // its absence. The page size is the browser's own and still follows Resize, while the window
    // size reads as 0.
    CChromeWebBrowser browser(nullptr, &api, &context);
    EXPECT_TRUE(api.windows.empty());
    browser.MouseDown(1, 1);
    browser.LoadUrl("https://h.example/");
    browser.Resize(100, 100);
    EXPECT_EQ(browser.GetWindowSize().width, 0);
    EXPECT_EQ(browser.GetPageSize().width, 100);
}

TEST_F(ChromeBrowserTest, PaintScrollsBottomFirstAndCopiesRectangles) {
    CChromeWebBrowser browser(&notify, &api, &context);
    CWebTexture* texture = browser.GetTexture();
    // The pointer is used again after the paints to look at the result. That holds as long as no
    // resize replaces the texture.
    uint8_t* pixels = texture->LockForWrite();
    // Rows are as far apart as the texture is wide, not the page: 1024 pixels of 4 bytes.
    const size_t stride = 1024 * 4;
    for (int y = 0; y < 50; ++y)
        pixels[y * stride] = (uint8_t)y;  // row marker in column 0
    Web::IWindowDelegate* d = &browser;
    // No pixels and no copy rectangles, just a scroll by 5 rows. Rows must move from the bottom
    // up: row 10 takes row 5, and going from the top, row 5 would already hold row 0, so row 10
    // would end up with 0 in place of 5.
    d->OnPaint(api.windows[0], nullptr, {0, 0, 0, 0}, 0, nullptr, 0, 5, {0, 0, 100, 50});
    // Dirty rectangles are edges with right and bottom excluded, while the library's are position
    // and size. The whole scrolled area comes first, then the part that received moved rows: 50
    // rows moved by 5 start at 5.
    EXPECT_EQ(texture->GetLastDirty(), (std::vector<WebDirtyRect>{{0, 0, 100, 50}, {0, 5, 100, 50}}));
    for (int y = 5; y < 50; ++y)
        EXPECT_EQ(pixels[y * stride], (uint8_t)(y - 5)) << y;
    // The browser's own list is emptied by the paint; the texture remembers what it was last
    // given.
    EXPECT_TRUE(browser.GetDirtyList().empty());
    EXPECT_EQ(notify.calls, (Calls{"repaint"}));

    // A copy rectangle is read with its own width as stride.
    const std::vector<uint8_t> source(2 * 3 * 4, 0xAB);
    const Web::Rect copy = {10, 20, 2, 3};
    // The source rows are 2 * 4 = 8 bytes apart, while the texture's are 4096. Position 10, 20
    // with size 2 by 3 turns into the edges 10, 20, 12, 23.
    d->OnPaint(api.windows[0], source.data(), copy, 1, &copy, 0, 0, {0, 0, 0, 0});
    EXPECT_EQ(texture->GetLastDirty(), (std::vector<WebDirtyRect>{{10, 20, 12, 23}}));
    EXPECT_EQ(pixels[20 * stride + 10 * 4], 0xAB);
    // The last byte of the last copied pixel, at column 11 of row 22. The two checks after it look
    // at the first row below and the first column to the right, which must stay untouched.
    EXPECT_EQ(pixels[22 * stride + 11 * 4 + 3], 0xAB);
    EXPECT_EQ(pixels[23 * stride + 10 * 4], 0);
    EXPECT_EQ(pixels[20 * stride + 12 * 4], 0);
}

// A scroll whose rectangle keeps no part of itself moves nothing and only
// marks the rectangle; a scroll of one row down still copies bottom first;
// a scroll rectangle without height or width is no rectangle.
TEST_F(ChromeBrowserTest, ScrollsThatKeepNothingMoveNothing) {
    CChromeWebBrowser browser(&notify, &api, &context);
    CWebTexture* texture = browser.GetTexture();
    uint8_t* pixels = texture->LockForWrite();
    const size_t stride = 1024 * 4;
    // Markers start at 1, so a row that was cleared cannot pass for row 0.
    for (int y = 0; y < 50; ++y)
        pixels[y * stride] = (uint8_t)(y + 1);
    Web::IWindowDelegate* d = &browser;
    const Web::Rect rect = {0, 0, 100, 50};
    // Distances equal to or beyond the rectangle's 100 by 50, in both directions. The boundary
    // values 50 and 100 matter, as nothing is left to move there either.
    const struct {
        int32_t dx, dy;
    } gone[] = {{0, 60}, {0, 50}, {100, 0}, {-100, 0}, {0, -50}};
    for (const auto& g : gone) {
        d->OnPaint(api.windows[0], nullptr, rect, 0, nullptr, g.dx, g.dy, rect);
        EXPECT_EQ(texture->GetLastDirty(), (std::vector<WebDirtyRect>{{0, 0, 100, 50}})) << g.dx << " " << g.dy;
    }
    for (int y = 0; y < 50; ++y)
        ASSERT_EQ(pixels[y * stride], (uint8_t)(y + 1)) << y;
    // Beyond the texture's right side: marked, nothing copied.
    const Web::Rect outside = {2000, 0, 100, 10};
    // The recorded rectangles are not cut to the texture: the right edge 2100 stays although the
    // texture ends at 1024. Only the copying has to respect that limit.
    d->OnPaint(api.windows[0], nullptr, outside, 0, nullptr, 10, 0, outside);
    EXPECT_EQ(texture->GetLastDirty(), (std::vector<WebDirtyRect>{{2000, 0, 2100, 10}, {2010, 0, 2100, 10}}));

    // Row y takes the marker of row y - 1, which is y. Copying from the top would spread row 0's
    // marker 1 over all the rows.
    d->OnPaint(api.windows[0], nullptr, rect, 0, nullptr, 0, 1, rect);
    for (int y = 1; y < 50; ++y)
        EXPECT_EQ(pixels[y * stride], (uint8_t)y) << y;

    // One column by five rows still counts; a zero in either size makes the rectangle empty, and
    // nothing is marked for it.
    const Web::Rect thin[] = {{0, 0, 1, 5}, {0, 0, 10, 0}, {0, 0, 0, 10}};
    d->OnPaint(api.windows[0], nullptr, thin[0], 0, nullptr, 0, 0, thin[0]);
    EXPECT_EQ(texture->GetLastDirty(), (std::vector<WebDirtyRect>{{0, 0, 1, 5}}));
    for (const Web::Rect& r : {thin[1], thin[2]}) {
        d->OnPaint(api.windows[0], nullptr, r, 0, nullptr, 0, 0, r);
        EXPECT_TRUE(texture->GetLastDirty().empty()) << r.width << " " << r.height;
    }
}

// A page of a browser with no host opens no window of its own.
TEST_F(ChromeBrowserTest, APageWithoutHostOpensNoBrowser) {
    CChromeWebBrowser browser(nullptr, &api, &context);
    // The new window belongs to the scripted library, which deletes it at the end, so the test
    // leaks nothing when no browser takes it.
    static_cast<Web::IWindowDelegate&>(browser).OnWindowCreated(nullptr, api.CreateWindow());
    uint32_t index = 0;
    EXPECT_EQ(context.EnumerateBrowsers(&index), nullptr);
}

TEST_F(ChromeBrowserTest, PaintOutsideTheTextureIsClipped) {
    CChromeWebBrowser browser(&notify, &api, &context);
    Web::IWindowDelegate* d = &browser;
    const std::vector<uint8_t> source(64 * 64 * 4, 1);
    // One rectangle over the bottom right corner, of which 24 by 24 pixels fit, one over the top
    // left corner, and one wholly outside. The parts outside must not be written, also for
    // negative positions.
    const Web::Rect rects[] = {{1000, 1000, 64, 64}, {-32, -32, 64, 64}, {5000, 0, 64, 64}};
    d->OnPaint(api.windows[0], source.data(), rects[0], 3, rects, 0, 0, {0, 0, 0, 0});
    d->OnPaint(api.windows[0], nullptr, rects[0], 0, nullptr, 3000, -4000, {-100, -100, 5000, 5000});
    d->OnPaint(api.windows[0], nullptr, rects[0], 0, nullptr, -7, 9, {1000, 1000, 500, 500});
    const uint8_t* pixels = browser.GetTexture()->GetPixels();
    // The corner pixel comes from the first rectangle and survives both scrolls, because its
    // source would lie outside: for the move by -7, 9 it would be column 1030, row 1014.
    EXPECT_EQ(pixels[1023 * 1024 * 4 + 1023 * 4], 1);
}

TEST_F(ChromeBrowserTest, ResizeToAZeroSideKeepsAPaintableTexture) {
    CChromeWebBrowser browser(&notify, &api, &context);
    // The size it has is no reason to replace the texture.
    browser.Resize(1024, 1024);
    EXPECT_EQ(browser.GetTexture()->GetFlags(), WEB_TEXTURE_FLAGS_CREATE);
    // A zero side gives a texture side of 1, since the rounding leaves 0 as 0 and a texture needs
    // at least one pixel. The page size itself stays 0.
    browser.Resize(0, 2048);
    EXPECT_EQ(browser.GetTextureSize()->width, 1);
    EXPECT_EQ(browser.GetTextureSize()->height, 2048);
    browser.Resize(1024, 1024);
    browser.Resize(1500, 0);
    EXPECT_EQ(browser.GetTextureSize()->width, 2048);
    EXPECT_EQ(browser.GetTextureSize()->height, 1);
    EXPECT_EQ(browser.GetPageSize().height, 0);
    ASSERT_NE(browser.GetTexture()->LockForWrite(), nullptr);
    const Web::Rect scroll = {0, 0, 10, 10};
    // The scroll rectangle is ten rows high but the texture has one. The paint must still finish,
    // empty the list and report a single repaint; the resizes before it report none.
    static_cast<Web::IWindowDelegate&>(browser).OnPaint(api.windows[0], nullptr, scroll, 0, nullptr, 0, 0, scroll);
    EXPECT_TRUE(browser.GetDirtyList().empty());
    EXPECT_EQ(notify.calls, (Calls{"repaint"}));
}

// With a texture device the painted rectangles reach the page's graphics
// texture; a resize makes a new one.
class ChromeBrowserGraphicsTest : public ChromeBrowserTest {
protected:
    // The device has to be in place before a test creates its browser, because the first texture
    // is made during construction.
    void SetUp() override {
        m_previous = GrTexGetDevice();
        GrTexSetDevice(&device);
    }
    // Puts back whatever was installed before, also when that was null. The test's browsers are
    // locals of its body and have released their textures on this device by now.
    void TearDown() override { GrTexSetDevice(m_previous); }
    GrTest::CFakeTexDevice device;
    IGrTexDevice* m_previous = nullptr;
};

TEST_F(ChromeBrowserGraphicsTest, PaintedRectanglesReachTheGraphicsTexture) {
    {
        // The inner block ends the browser's life before the last check, so the release of its
        // second texture can be counted.
        CChromeWebBrowser browser(&notify, &api, &context);
        ASSERT_NE(browser.GetTexture()->GetGrTexture(), nullptr);
        ASSERT_EQ(device.textures.size(), 1u);
        const GrTest::CFakeTexDevice::Texture* gr = device.textures[0];
        EXPECT_EQ(gr->width, 1024u);
        EXPECT_EQ(gr->height, 1024u);
        EXPECT_EQ(gr->format, 2u);
        EXPECT_EQ(gr->levels, 1u);

        std::vector<uint8_t> source(2 * 3 * 4);
        // Bytes 1 to 24, each different and none zero, so a swapped row or a shifted column cannot
        // go unnoticed.
        for (size_t i = 0; i < source.size(); ++i)
            source[i] = (uint8_t)(i + 1);
        const Web::Rect copy = {10, 20, 2, 3};
        Web::IWindowDelegate* d = &browser;
        d->OnPaint(api.windows[0], source.data(), copy, 1, &copy, 0, 0, {0, 0, 0, 0});
        ASSERT_EQ(gr->written.count(0), 1u);
        // A reference, not a copy: the later corner paint is seen through it without fetching it
        // again.
        const std::vector<uint8_t>& up = gr->written.at(0);
        const size_t stride = 1024 * 4;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(up[(20 + y) * stride + 10 * 4 + x], source[y * 8 + x]) << y << "," << x;
        EXPECT_EQ(up[23 * stride + 10 * 4], 0);
        EXPECT_EQ(up[20 * stride + 12 * 4], 0);
        // A rectangle reaching past the texture is cut to it.
        const uint32_t writes = device.rectWrites;
        const std::vector<uint8_t> edge(64 * 64 * 4, 7);
        const Web::Rect corner = {1000, 1000, 64, 64};
        d->OnPaint(api.windows[0], edge.data(), corner, 1, &corner, 0, 0, {0, 0, 0, 0});
        // The 64 by 64 rectangle starts at 1000, so 24 rows and columns remain, sent in one write.
        // Pixel 1023, 1023 is the last of them.
        EXPECT_EQ(device.rectWrites, writes + 1);
        EXPECT_EQ(up[1023 * stride + 1023 * 4], 7);

        browser.Resize(1100, 300);
        // The device keeps its record of a freed texture, so the list grows to two while the freed
        // count goes to one.
        ASSERT_EQ(device.textures.size(), 2u);
        EXPECT_EQ(device.textures[1]->width, 2048u);
        EXPECT_EQ(device.textures[1]->height, 512u);
        EXPECT_EQ(device.freed, 1u);
    }
    EXPECT_EQ(device.freed, 2u);
}

// A page's whole frame comes again and again; only what changed in it is
// uploaded, and a frame the same as the last one is neither uploaded nor
// reported.
TEST_F(ChromeBrowserGraphicsTest, OnlyTheRowsAPaintChangesReachTheGraphicsTexture) {
    CChromeWebBrowser browser(&notify, &api, &context);
    const GrTest::CFakeTexDevice::Texture* gr = device.textures.at(0);
    Web::IWindowDelegate* d = &browser;
    const Web::Rect page = {0, 0, 40, 30};
    const size_t row = 40 * 4;
    // The first frame is uploaded whole, also where it is all zeros.
    std::vector<uint8_t> frame(row * 30, 0);
    // Comparing alone would find no change here, as zeros meet a texture of zeros. A new texture
    // therefore needs its first frame sent regardless of content.
    d->OnPaint(api.windows[0], frame.data(), page, 1, &page, 0, 0, {0, 0, 0, 0});
    EXPECT_EQ(device.rectWrites, 1u);
    EXPECT_EQ(browser.GetTexture()->GetLastDirty(), (std::vector<WebDirtyRect>{{0, 0, 40, 30}}));
    EXPECT_EQ(notify.calls, (Calls{"repaint"}));

    // The same frame again: no upload, no dirty rectangle and no second repaint, so the host does
    // no work for a still page.
    d->OnPaint(api.windows[0], frame.data(), page, 1, &page, 0, 0, {0, 0, 0, 0});
    EXPECT_EQ(device.rectWrites, 1u);
    EXPECT_TRUE(browser.GetTexture()->GetLastDirty().empty());
    EXPECT_EQ(notify.calls, (Calls{"repaint"}));

    // Rows 7 and 12 change: the band between them goes up, and the texture
    // holds the new pixels.
    frame[7 * row + 5 * 4] = 0x11;
    frame[12 * row + 39 * 4 + 3] = 0x22;
    d->OnPaint(api.windows[0], frame.data(), page, 1, &page, 0, 0, {0, 0, 0, 0});
    EXPECT_EQ(device.rectWrites, 2u);
    // The comparison goes by rows: the band spans the full width of 40 and runs from row 7 up to
    // but not including 13, although single bytes changed in rows 7 and 12.
    EXPECT_EQ(browser.GetTexture()->GetLastDirty(), (std::vector<WebDirtyRect>{{0, 7, 40, 13}}));
    EXPECT_EQ(notify.calls, (Calls{"repaint", "repaint"}));
    const std::vector<uint8_t>& up = gr->written.at(0);
    const size_t stride = 1024 * 4;
    EXPECT_EQ(up[7 * stride + 5 * 4], 0x11);
    EXPECT_EQ(up[12 * stride + 39 * 4 + 3], 0x22);

    // Two changed rectangles of one paint (each read from the start of the
    // pixels) go up in one write of their bounds, which carries the
    // texture's pixels between them as they are.
    frame.assign(row * 30, 0x55);
    const Web::Rect pair[] = {{1, 1, 2, 2}, {30, 20, 3, 1}};
    d->OnPaint(api.windows[0], frame.data(), page, 2, pair, 0, 0, {0, 0, 0, 0});
    EXPECT_EQ(device.rectWrites, 3u);
    // The two rectangles are still listed separately. The single write covers their bounds,
    // columns 1 to 32 and rows 1 to 20.
    EXPECT_EQ(browser.GetTexture()->GetLastDirty(), (std::vector<WebDirtyRect>{{1, 1, 3, 3}, {30, 20, 33, 21}}));
    EXPECT_EQ(up[1 * stride + 1 * 4], 0x55);
    EXPECT_EQ(up[20 * stride + 32 * 4], 0x55);
    // Row 7, column 5 lies inside those bounds but in neither rectangle. The upload must take it
    // from the texture, so the earlier 0x11 remains; 0x55 would mean that the frame was copied
    // there.
    EXPECT_EQ(up[7 * stride + 5 * 4], 0x11);
    EXPECT_EQ(up[10 * stride + 10 * 4], 0);

    // A new texture (the page grew) takes its first frame whole again.
    browser.Resize(1100, 300);
    // Taken after the resize, so just the paint is counted. The earlier references describe the
    // replaced texture and are not used from here on.
    const uint32_t writes = device.rectWrites;
    frame.assign(row * 30, 0);
    d->OnPaint(api.windows[0], frame.data(), page, 1, &page, 0, 0, {0, 0, 0, 0});
    EXPECT_EQ(device.rectWrites, writes + 1);
}

TEST_F(ChromeBrowserTest, CallbacksReachTheNotify) {
    auto* browser = static_cast<CChromeWebBrowser*>(nullptr);
    {
        CChromeWebBrowser own(&notify, &api, &context);
        browser = &own;
        Web::IWindowDelegate* d = browser;
        Web::IWindow* w = api.windows[0];
        d->OnLoadingStarted(w);
        d->OnLoad(w);
        d->OnConsoleMessage(w, u"m", 1, u"s", 1, 42);
        d->OnCrashed(w);
        // The message arrives as UTF-16 with a length and reaches the host as UTF-8: three units
        // become the four bytes "hi", C3, BC.
        d->OnPageMessage(w, u"hi\u00fc", 3, u"a", 1, u"b", 1);
        d->OnFocusRequest(w);
        d->OnFocusCycleA(w);
        d->OnFocusCycleB(w);
        // The address is cut to its length.
        d->OnAddressChanged(w, "https://a/b#c", 11, false);
        d->OnAddressChanged(w, "https://a/b", 11, true);
        d->OnDocumentCommitted(w, "https://a/b#c", 11);
        EXPECT_EQ(notify.calls, (Calls{"started", "focus8", "finished", "console 42", "text[renderer instance has crashed ]",
                                       "message hi\xc3\xbc", "focus8", "focus7", "focus7", "address https://a/b",
                                       "address https://a/b committed", "document https://a/b"}));
        notify.calls.clear();
    }
    // Destroying the browser tells the host once and gives the window back to the library once.
    EXPECT_EQ(notify.calls, (Calls{"release"}));
    EXPECT_EQ(api.destroyed, 1);
}

// Installs the scripted library for the context's Initialise.
CScriptApi* s_api = nullptr;
// The loader is a plain function with no argument to carry the fixture, so the library reaches it
// through the global above. The path it is given is ignored.
Web::IBrowserApi* LoadScripted(const wchar*) {
    return s_api;
}

class WebInitialiseTest : public ::testing::Test {
protected:
    // Makes a private temporary folder with four small source files, points TMPDIR at it and
    // installs the scripted loader.
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the final name over the
        // X's.
        char pattern[] = "/tmp/vlwebtestXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        setenv("TMPDIR", (dir + "/").c_str(), 1);
        for (const char* name : {"lib", "proc", "icu", "wow"}) {
            // The contents name the file, so the size of an extracted file can tell which source
            // it came from.
            std::ofstream(dir + "/" + name) << "contents of " << name;
        }
        s_api = &api;
        Web::WebLibrarySetLoader(LoadScripted);
    }
    void TearDown() override {
        // The loader and the pointer are global while the library is a member of this fixture;
        // left in place they would point at a destroyed object in the next test.
        Web::WebLibrarySetLoader(nullptr);
        s_api = nullptr;
        unsetenv("TMPDIR");
        std::system(("rm -rf '" + dir + "'").c_str());
    }
    // Makes room for the terminator during the conversion and then drops it. Taking the byte count
    // as the length is right for ASCII paths, which these are; other characters would need fewer
    // units.
    std::u16string Wide(const std::string& path) {
        std::u16string out(path.size() + 1, u'\0');
        StrUtf8ToUtf16(out.data(), path.c_str(), (uint32_t)out.size());
        out.resize(path.size());
        return out;
    }
    int32_t Init(WebBrowserContext::CContext* context, const std::string& missing = "") {
        // Replaces the path of the named source by one that does not exist, to make extraction
        // stop at that file. The temporary strings live until the call has returned.
        auto src = [&](const char* name) { return Wide(dir + "/" + (missing == name ? "absent" : name)); };
        return context->Initialise(src("lib").c_str(), src("proc").c_str(), src("icu").c_str(), src("wow").c_str(),
                                   u"VlWeb", 5, 1);
    }

    std::string dir;
    CScriptApi api;
    // Lives in the fixture and so outlasts the contexts in the test bodies, whose browsers may
    // still refer to it.
    CRecordingNotify m_notify;
};

TEST_F(WebInitialiseTest, ExtractsIntoAFreshPrivateFolder) {
    WebBrowserContext::CContext context;
    EXPECT_EQ(Init(&context), 7);
    EXPECT_EQ(api.flags, WebBrowserContext::WEB_LIBRARY_ENABLE_FLAGS);
    EXPECT_EQ(api.initValue, 5);
    ASSERT_TRUE(context.IsLibraryLoaded());
    // A copy, because Shutdown clears the context's own string and the path is needed afterwards
    // to check that the folder is gone. Narrowing unit by unit is enough for ASCII.
    std::string folder(context.GetFolder().begin(), context.GetFolder().end());
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the ending after the dot differs from run to run.
    EXPECT_EQ(folder.rfind(dir + "/VlWeb.", 0), 0u) << folder;
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat((folder + "/berkelium.dll").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ((size_t)st.st_size, std::string("contents of lib").size());
    EXPECT_EQ(stat((folder + "/profile").c_str(), &st), 0);

    // A second call does nothing; browsers are now library-backed.
    const std::u16string before = context.GetFolder();
    // Here 0 means that nothing was started, not that no library is running; IsLibraryLoaded tells
    // the two apart.
    EXPECT_EQ(Init(&context), 0);
    EXPECT_EQ(context.GetFolder(), before);
    CRecordingNotify notify;
    IWebBrowser* browser = context.CreateBrowser(&notify);
    EXPECT_EQ(browser->IsFake(), 0);
    context.Update(0);
    EXPECT_EQ(api.updates, 1);

    // A window the page opens becomes a second browser.
    static_cast<Web::IWindowDelegate*>(static_cast<CChromeWebBrowser*>(browser))
        ->OnWindowCreated(api.windows[0], api.CreateWindow());
    ASSERT_NE(notify.adopted, nullptr);
    EXPECT_EQ(notify.adopted->IsFake(), 0);
    // The adopted browser has made itself the delegate of the window it was given, so that
    // window's events go to it and not to the opener.
    EXPECT_EQ(api.windows[1]->delegate, static_cast<CChromeWebBrowser*>(notify.adopted));
    uint32_t index = 0;
    context.EnumerateBrowsers(&index);
    context.EnumerateBrowsers(&index);
    EXPECT_EQ(index, 2u);
    // Called while the notify still exists: it was declared after the context and would otherwise
    // be destroyed while browsers refer to it.
    context.Shutdown();
    EXPECT_EQ(api.shutdowns, 1);
    EXPECT_FALSE(context.IsLibraryLoaded());
    // The private folder goes with the library.
    EXPECT_NE(stat(folder.c_str(), &st), 0);
    EXPECT_TRUE(context.GetFolder().empty());
}

TEST_F(WebInitialiseTest, MissingSourceStopsAndLeavesTheLibraryUnloaded) {
    WebBrowserContext::CContext context;
    EXPECT_EQ(Init(&context, "icu"), 0);
    EXPECT_FALSE(context.IsLibraryLoaded());
    std::string folder(context.GetFolder().begin(), context.GetFolder().end());
    struct stat st;
    // Shows the order of extraction: the process file is written before the ICU data and the
    // library after it. The missing ICU file stops the work in between, and the folder's name
    // stays readable.
    EXPECT_EQ(stat((folder + "/berkelium.exe").c_str(), &st), 0);
    EXPECT_NE(stat((folder + "/berkelium.dll").c_str(), &st), 0);
    EXPECT_EQ(context.CreateBrowser(nullptr)->IsFake(), 1);
}

TEST_F(WebInitialiseTest, UnusableTemporaryFolderIsLogged) {
    // Folders cannot be created under /proc, so making the private folder fails whichever user
    // runs the test.
    setenv("TMPDIR", "/proc/no-such-place/", 1);
    WebBrowserContext::CContext context;
    // Must exist before the call, since it collects the lines logged during its lifetime.
    TestSupport::CLogLines log;
    EXPECT_EQ(Init(&context), 0);
    EXPECT_EQ(log.Count("Engine Web Browser: unable to create directory '/proc/no-such-place/VlWeb'", LOG_ERROR), 1u);
    EXPECT_FALSE(context.IsLibraryLoaded());
    EXPECT_TRUE(context.GetFolder().empty());
}

TEST_F(WebInitialiseTest, AnEngineStartsWithoutFilesAndOneThatFailsIsNotKept) {
    WebBrowserContext::CContext context;
    EXPECT_EQ(context.InitialiseEngine(), 7);
    EXPECT_TRUE(context.IsLibraryLoaded());
    EXPECT_TRUE(context.GetFolder().empty());
    // The engine start passes no flags, unlike Initialise with its enable value set.
    EXPECT_EQ(api.flags, 0u);
    EXPECT_EQ(context.CreateBrowser(&m_notify)->IsFake(), 0);
    context.Shutdown();

    // A library that loads but answers 0 must be let go again; otherwise the context would make
    // browsers on a library that is not running.
    api.result = 0;
    WebBrowserContext::CContext failed;
    EXPECT_EQ(failed.InitialiseEngine(), 0);
    EXPECT_FALSE(failed.IsLibraryLoaded());
    EXPECT_EQ(failed.CreateBrowser(&m_notify)->IsFake(), 1);
}

TEST_F(WebInitialiseTest, NoLoaderMeansFakeBrowsers) {
    Web::WebLibrarySetLoader(nullptr);
    WebBrowserContext::CContext context;
    TestSupport::CLogLines log;
    EXPECT_EQ(Init(&context), 0);
    EXPECT_FALSE(context.IsLibraryLoaded());
    EXPECT_EQ(log.Count("failed to load berkelium.dll", LOG_ERROR), 1u);
}

// Without the enable value the library starts with no flags; an engine
// already running is not started again.
TEST_F(WebInitialiseTest, FlagsFollowTheEnableValueAndStartsHappenOnce) {
    WebBrowserContext::CContext context;
    auto src = [&](const char* name) { return Wide(dir + "/" + name); };
    EXPECT_EQ(context.Initialise(src("lib").c_str(), src("proc").c_str(), src("icu").c_str(), src("wow").c_str(),
                                 u"VlWeb", 5, 0),
              7);
    // The start still succeeds with 7; the enable value changes the flags and nothing else that is
    // checked here.
    EXPECT_EQ(api.flags, 0u);
    context.Shutdown();
    WebBrowserContext::CContext engine;
    EXPECT_EQ(engine.InitialiseEngine(), 7);
    // A marker the library would overwrite if it were started again. The first start left 0, so
    // without the marker a second start would look the same.
    api.flags = 99;
    EXPECT_EQ(engine.InitialiseEngine(), 0);
    EXPECT_EQ(api.flags, 99u);
}

}  // namespace
