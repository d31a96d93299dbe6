// The bridge over the real page engine, with pages from a loopback server:
// a service page's call reaches the game and its answer reaches the page,
// a page of another origin (also one a service page was redirected to, or
// went back to the service from) is refused, what a page hands the system's
// opener, and the page's pixels reach the browser's texture.

#include "Engine/TovekWeb/WebBrowserContext.h"
#include "Game/Pref/Pref.h"
#include "Game/WebBrowser/WebBrowser.h"
#include "Game/WebBrowser/WebPageFunctions.h"
#include "Kits/Web/WebEngineWpe.h"
#include "Kits/Window/ShellLaunch.h"
#include "Services/Msg/MsgTestConn.h"
#include "Tests/Peers/HttpServer/HttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using WebBrowser::IWebBrowser;

constexpr int WAIT_MS = 20000;

// The page reports what it got back as console lines.
const char ASK_FOR_STATS[] =
    "<html><body style='margin:0;background:#f00'><script>"
    "function ok(s) { console.log('stats ' + s.earnedLevel); }"
    "function no(e) { console.log('refused ' + e); }"
    "client.send('<m><name>GetStats</name><onsuccess>ok</onsuccess><onerror>no</onerror></m>');"
    "</script></body></html>";

class CHost final : public WebBrowser::IWebBrowserMessageNotify {
public:
    void OnConsoleLine(const wchar*, const wchar* message, int32_t) override {
        lines.push_back(WebBrowser::WebToUtf8(message));
    }
    bool Heard(const std::string& start) const {
        for (const std::string& line : lines)
            if (line.rfind(start, 0) == 0)
                return true;
        return false;
    }
    void OnDocumentCommitted(const char* url) override { documents.push_back(url); }
    std::vector<std::string> lines;
    std::vector<std::string> documents;
};

std::vector<std::string> s_opened;

int RecordOpen(const char* const* argv) {
    s_opened.push_back(argv[1]);
    return 1;
}

class WebBridgePages : public testing::Test {
protected:
    void SetUp() override {
        PrefInit();
        WebPageFunctionsInit();
        ASSERT_TRUE(m_server.IsListening());
        Web::WebLibrarySetLoader(Web::WebEngineWpeLoad);
        WebContextSet(&m_context);
        ASSERT_NE(m_context.InitialiseEngine(), 0) << "the page engine did not start";
        WebBrowserSetServiceUrl(WebBrowser::WEB_SERVICE_TRADING_POST, Wide(Url("/tp")).c_str());
    }
    void TearDown() override {
        for (IWebBrowser* browser : m_made)
            WebBrowserDestroy(browser);
        m_context.Shutdown();
        WebContextSet(nullptr);
        Web::WebLibrarySetLoader(nullptr);
        WebBrowserSetServiceUrl(WebBrowser::WEB_SERVICE_TRADING_POST, nullptr);
    }
    static std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }
    std::string Url(const std::string& path, const char* host = "127.0.0.1") const {
        return std::string("http://") + host + ":" + std::to_string(m_server.GetPort()) + path;
    }
    IWebBrowser* Open(const std::string& url, CHost* host) {
        IWebBrowser* browser = WebBrowserCreate(Wide(url).c_str(), host);
        m_made.push_back(browser);
        browser->Resize(64, 64);
        return browser;
    }
    // Frames of the client until done says so; false on time-out.
    bool Until(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            m_context.Update(0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    std::map<std::string, std::string> m_pages = {
        {"/tp/stats", ASK_FOR_STATS},
        {"/other/stats", ASK_FOR_STATS},
        {"/tp/away", "REDIRECT"},
    };
    Peers::CHttpServer m_server{[this](const Peers::HttpServerRequest& request) {
        const size_t start = request.head.find(' ') + 1;
        const std::string path = request.head.substr(start, request.head.find(' ', start) - start);
        const auto page = m_pages.find(path);
        Peers::HttpServerReply reply;
        if (page == m_pages.end())
            reply.bytes = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
        else if (page->second == "REDIRECT")
            // To another host of this machine, at a path the service would cover.
            reply.bytes = "HTTP/1.1 302 Found\r\nLocation: " + Url("/tp/stats", "localhost") +
                          "\r\nContent-Length: 0\r\n\r\n";
        else
            reply.bytes = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: " +
                          std::to_string(page->second.size()) + "\r\n\r\n" + page->second;
        return reply;
    }};
    MsgTest::CScope m_table;
    WebBrowserContext::CContext m_context;
    std::vector<IWebBrowser*> m_made;
};

TEST_F(WebBridgePages, AServicePageGetsItsAnswerAndItsPixelsReachTheTexture) {
    CHost host;
    IWebBrowser* browser = Open(Url("/tp/stats"), &host);
    ASSERT_EQ(browser->IsFake(), 0);
    ASSERT_TRUE(Until([&] { return !host.lines.empty(); }));
    EXPECT_TRUE(host.Heard("stats 0")) << host.lines[0];
    // Red, as the texture keeps it (B, G, R, A), once past the blank frame.
    auto red = [&] {
        const WebBrowser::CWebTexture* texture = browser->GetTexture();
        const uint8_t* p = texture->GetPixels() + (10 * texture->GetWidth() + 10) * 4;
        return p[0] == 0 && p[1] == 0 && p[2] == 0xFF && p[3] == 0xFF;
    };
    EXPECT_TRUE(Until(red));
}

// Rights go to the service address's whole origin: a page of another host
// (also one a service page was redirected to) is refused, one of the
// service's origin outside its path is not.
// A page of another origin goes back to the service page that linked to it
// and asks for the player's data meanwhile, until it goes: the service's
// rights come with the service's document, not with its address.
TEST_F(WebBridgePages, APageGoingBackToAServicePageGetsNothingOnTheWay) {
    const std::string away = Url("/away", "localhost");
    m_pages["/tp/home"] = "<html><body><script>"
                          "if (history.state) console.log('home again');"
                          "else onload = () => setTimeout(() => { history.replaceState(1, ''); location.href = '" +
                          away + "'; }, 0);</script></body></html>";
    m_pages["/away"] = "<html><body><script>"
                       "function leak(s) { console.log('leaked ' + s.earnedLevel); } function no() {}"
                       "const ask = () => client.send("
                       "'<m><name>GetStats</name><onsuccess>leak</onsuccess><onerror>no</onerror></m>');"
                       "history.back(); ask(); setInterval(ask, 0);</script></body></html>";
    CHost host;
    Open(Url("/tp/home"), &host);
    ASSERT_TRUE(Until([&] { return host.Heard("home again"); }));
    EXPECT_FALSE(host.Heard("leaked"));
    // Each document that replaced another was told of: the home page, the
    // other origin's page, the home page again.
    EXPECT_EQ(host.documents, (std::vector<std::string>{Url("/tp/home"), away, Url("/tp/home")}));
}

// The system's opener gets only well-formed web addresses.
TEST_F(WebBridgePages, AServicePageOpensOnlyWebAddressesInTheDefaultBrowser) {
    m_pages["/tp/open"] = "<html><body><script>"
                          "for (const url of ['https://example.test/a?b=1#c', 'http://example.test/a b',"
                          "    'http://example.test/\\x07bell', 'https://example.test/\\tx', 'http://', "
                          "    'http://exa mple.test/', 'javascript:alert(1)', 'http://example.test\\\\@evil.test/',"
                          "    'http://127.0.0.1:8/ok'])"
                          "  client.send('<m><name>RequestOpenDefaultBrowser</name><params><url>' + url +"
                          "    '</url></params></m>');"
                          "console.log('asked');</script></body></html>";
    s_opened.clear();
    const WindowShellLauncher before = WindowSetShellLauncher(RecordOpen);
    CHost host;
    Open(Url("/tp/open"), &host);
    ASSERT_TRUE(Until([&] { return host.Heard("asked"); }));
    WindowSetShellLauncher(before);
    EXPECT_EQ(s_opened, (std::vector<std::string>{"https://example.test/a?b=1#c", "http://127.0.0.1:8/ok"}));
}

TEST_F(WebBridgePages, APageOfAnotherOriginAndOneRedirectedThereAreRefused) {
    CHost elsewhere;
    Open(Url("/tp/stats", "localhost"), &elsewhere);
    CHost redirected;
    Open(Url("/tp/away"), &redirected);
    CHost sameOrigin;
    Open(Url("/other/stats"), &sameOrigin);
    ASSERT_TRUE(Until(
        [&] { return !elsewhere.lines.empty() && !redirected.lines.empty() && !sameOrigin.lines.empty(); }));
    EXPECT_TRUE(elsewhere.Heard("refused")) << elsewhere.lines[0];
    EXPECT_TRUE(redirected.Heard("refused")) << redirected.lines[0];
    EXPECT_TRUE(sameOrigin.Heard("stats 0")) << sameOrigin.lines[0];
}

}  // namespace
