// The page engine with real pages from a loopback server: what it paints,
// where a click takes it, the calls between page and host, pop-ups, hidden
// windows, refused addresses, and that its processes end with it.

#include "Kits/Web/WebEngineWpe.h"
#include "Kits/Web/WebTestSupport.h"

#include <dirent.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Core/Platform/Common/Log.h"
#include "Tests/Peers/HttpServer/HttpServer.h"

namespace {

// An upper bound, not a delay: the waits below end as soon as their condition holds. It is the
// default limit of Until and also limits how long the shutdown test waits for the engine's
// processes to go.
constexpr int WAIT_MS = 20000;

std::string Narrow(const wchar* text, uint32_t chars) {
    std::string out;
    for (uint32_t i = 0; text && i < chars; ++i)
        out.push_back(text[i] < 0x80 ? static_cast<char>(text[i]) : '?');
    return out;
}

// Holds a page's call as it came, or a console line, in which case a is the source address and b
// the line number as text.
struct PageMessage {
    std::string message, a, b;
};

// Writes down what a window reports so that the tests can poll it between updates. The callbacks
// come on the thread that runs Update, the tests' own, so the fields need no lock. A pop-up that
// is taken gets a recorder of its own, owned by its opener's recorder.
class CRecorder final : public Web::IWindowDelegate {
public:
    // Goes into the same list as the address reports, so that a test can check the order of the
    // two. The list holds "started", an address with " (loading)" after it, a bare address once
    // committed, and "document " before the address of a new document.
    void OnLoadingStarted(Web::IWindow*) override { addresses.push_back("started"); }
    void OnLoad(Web::IWindow*) override { ++loads; }
    void OnConsoleMessage(Web::IWindow*, const wchar* message, uint32_t messageChars, const wchar* source,
                          uint32_t sourceChars, int32_t line) override {
        console.push_back({Narrow(message, messageChars), Narrow(source, sourceChars), std::to_string(line)});
    }
    void OnCrashed(Web::IWindow*) override { ++crashes; }
    void OnPageMessage(Web::IWindow*, const wchar* message, uint32_t messageChars, const wchar* a, uint32_t aChars,
                       const wchar* b, uint32_t bChars) override {
        // The next three pushes keep messages, heardOn and wideMessages in step, so one index
        // means the same call in all three. The 16-bit copy is there because Narrow loses
        // everything beyond ASCII.
        messages.push_back({Narrow(message, messageChars), Narrow(a, aChars), Narrow(b, bChars)});
        heardOn.push_back(address);
        wideMessages.push_back(std::u16string(message, messageChars));
    }
    void OnWindowCreated(Web::IWindow* opener, Web::IWindow* window) override {
        // Counts every offer, also one that is turned down. Returning without setting a delegate
        // on the new window is how this recorder turns it down.
        ++windowsOffered;
        if (!adoptPopups)
            return;
        // As a pop-up's window that opens the next one in its place.
        if (destroyOpener) {
            // The opener goes while the engine is still inside the call that reports the new
            // window, and before that window has a delegate. The pointer is cleared so that a
            // later pop-up does not destroy the opener a second time.
            destroyOpener->DestroyWindow(opener);
            destroyOpener = nullptr;
        }
        // The recorder keeps one pop-up at a time: taking another frees the recorder of the one
        // before, which that window would still have as its delegate. The tests therefore take one
        // pop-up for each recorder.
        popup = std::make_unique<CRecorder>();
        popupWindow = window;
        window->SetDelegate(popup.get());
    }
    void OnPaint(Web::IWindow*, const uint8_t* pixels, const Web::Rect& source, uint32_t copyCount,
                 const Web::Rect* copyRects, int32_t, int32_t, const Web::Rect&) override {
        // A failed assertion leaves only this callback, so a frame of another shape is neither
        // counted nor stored, and the test waiting for it fails too.
        ASSERT_EQ(copyCount, 1u);
        ASSERT_EQ(copyRects[0].width, source.width);
        ++paints;
        width = source.width;
        height = source.height;
        // The rows are taken as packed, four bytes a pixel with no padding, so a 64 by 48 frame is
        // 12288 bytes. The copy lets the tests read pixels after the callback has returned.
        frame.assign(pixels, pixels + static_cast<size_t>(source.width) * source.height * 4);
    }
    void OnAddressChanged(Web::IWindow*, const char* url, uint32_t bytes, bool committed) override {
        addresses.push_back(std::string(url, bytes) + (committed ? "" : " (loading)"));
        // Only a committed address counts as the window's. One still loading is just listed, since
        // that load may be stopped or redirected before any document comes from it.
        if (committed)
            address = std::string(url, bytes);
    }
    void OnDocumentCommitted(Web::IWindow*, const char* url, uint32_t bytes) override {
        addresses.push_back("document " + std::string(url, bytes));
    }
    // BGRA of the last frame at (x, y); 0 outside it.
    uint32_t Pixel(int32_t x, int32_t y) const {
        // Width and height are 0 until the first paint, so every point is outside then and a test
        // may poll for a colour from the start.
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        // In a frame of 64 by 48, the point (63, 47) is at (47 * 64 + 63) * 4 = 12284, the last
        // four of its 12288 bytes.
        const uint8_t* p = frame.data() + (static_cast<size_t>(y) * width + x) * 4;
        // Blue ends up in the top byte, so opaque blue reads 0xFF0000FF and opaque green
        // 0x00FF00FF. The cast matters for the first byte only: as a signed int, 0xFF shifted by
        // 24 would not fit.
        return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
    }
    bool HasConsole(const std::string& text) const {
        for (const PageMessage& m : console)
            if (m.message == text)
                return true;
        return false;
    }
    // Compares whole texts against every call since the recorder was made. The list is never
    // emptied, so waiting for a text that has already come succeeds at once; a test that waits for
    // a later event needs a text of its own for it.
    bool HasMessage(const std::string& text) const {
        for (const PageMessage& m : messages)
            if (m.message == text)
                return true;
        return false;
    }

    int loads = 0;
    int crashes = 0;
    int paints = 0;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> frame;
    std::vector<PageMessage> console;
    std::vector<PageMessage> messages;
    // The committed address when each message came.
    std::vector<std::string> heardOn;
    std::vector<std::u16string> wideMessages;
    std::vector<std::string> addresses;
    // The address committed last; empty until the first commit.
    std::string address;
    bool adoptPopups = false;
    // When set, the next pop-up this recorder takes has its opener destroyed through this API
    // first. It has no effect unless adoptPopups is set too, since OnWindowCreated returns before
    // looking at it.
    Web::IBrowserApi* destroyOpener = nullptr;
    int windowsOffered = 0;
    std::unique_ptr<CRecorder> popup;
    Web::IWindow* popupWindow = nullptr;
};

constexpr uint32_t RED = 0x0000FFFF;  // B, G, R, A

// Processes whose parent is this one and that still run.
std::vector<int> LiveChildren() {
    // Goes through /proc and keeps the direct children only; a process started by one of them has
    // another parent and is not listed. If /proc cannot be opened the list is empty.
    std::vector<int> out;
    DIR* dir = opendir("/proc");
    if (!dir)
        return out;
    while (dirent* entry = readdir(dir)) {
        // Names that are not numbers, such as "self" or "..", give 0 here and are skipped.
        const int pid = std::atoi(entry->d_name);
        if (pid <= 0)
            continue;
        char path[64];
        std::snprintf(path, sizeof(path), "/proc/%d/stat", pid);
        FILE* file = std::fopen(path, "r");
        // A process can end between the listing of the directory and this open, so a missing file
        // just means there is nothing to count.
        if (!file)
            continue;
        char line[512] = {};
        const size_t got = std::fread(line, 1, sizeof(line) - 1, file);
        std::fclose(file);
        line[got] = 0;
        // pid (name) state ppid: the name may hold blanks, so read after its ')'.
        const char* close = std::strrchr(line, ')');
        char state = 0;
        int parent = 0;
        // The sandbox's bus proxy is the engine's one for the process's life.
        std::snprintf(path, sizeof(path), "/proc/%d/cmdline", pid);
        file = std::fopen(path, "r");
        char command[512] = {};
        const size_t commandBytes = file ? std::fread(command, 1, sizeof(command) - 1, file) : 0;
        if (file)
            std::fclose(file);
        // The arguments in cmdline are separated by zero bytes, so a string search would stop
        // after the first one. This looks through all the bytes read, 14 being the length of the
        // name; with no file there are none, and the process counts as an ordinary one.
        const bool proxy = memmem(command, commandBytes, "xdg-dbus-proxy", 14) != nullptr;
        // From "1234 (Web Content) S 1200 ..." the scan starts behind the ')' and reads the state
        // S and the parent 1200. A zombie (state Z) has already ended and only waits to be reaped,
        // so it does not count as running.
        if (close && std::sscanf(close + 1, " %c %d", &state, &parent) == 2 && parent == getpid() && state != 'Z' &&
            !proxy)
            out.push_back(pid);
    }
    closedir(dir);
    return out;
}

// One server and one table of pages serve the whole suite, while each test starts the engine in
// SetUp and shuts it down in TearDown. A page that a test adds or replaces stays in the table for
// the tests after it.
class WebEngine : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_server = new Peers::CHttpServer([](const Peers::HttpServerRequest& request) {
            // From "GET /red HTTP/1.1" start is 4 and the next blank is at 8, so the path is
            // "/red". The table is read at each request, so a test can add a page once the port is
            // known, as long as it does so before it opens the page.
            const size_t start = request.head.find(' ') + 1;
            const std::string path = request.head.substr(start, request.head.find(' ', start) - start);
            const auto page = s_pages.find(path);
            Peers::HttpServerReply reply;
            if (page == s_pages.end()) {
                reply.bytes = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n";
            } else if (page->second == "BINARY") {
                // A type the engine cannot show, so the load is stopped before it commits instead
                // of replacing the document.
                reply.bytes = "HTTP/1.1 200 OK\r\nContent-Type: application/x-vl-binary\r\nContent-Length: 4\r\n\r\nabcd";
            } else if (page->second.rfind("REDIRECT ", 0) == 0) {
                // The 9 characters of "REDIRECT " are cut off and the rest becomes the target:
                // "REDIRECT /second" sends the browser to "/second".
                reply.bytes = "HTTP/1.1 302 Found\r\nLocation: " + page->second.substr(9) +
                              "\r\nContent-Length: 0\r\n\r\n";
            } else {
                // The length is counted in bytes, as HTTP wants it, and no-store keeps the engine
                // from answering a later request for the same path out of its cache.
                reply.bytes = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
                              std::to_string(page->second.size()) + "\r\nCache-Control: no-store\r\n\r\n" +
                              page->second;
            }
            return reply;
        });
    }
    static void TearDownTestSuite() {
        delete s_server;
        s_server = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(s_server->IsListening());
        m_api = Web::WebEngineWpeLoad(u"");
        ASSERT_NE(m_api, nullptr);
        ASSERT_EQ(m_api->Initialise(0, u"", 0), 1) << "the page engine did not start";
    }
    void TearDown() override { m_api->Shutdown(); }

    static std::string Url(const std::string& path, const char* host = "127.0.0.1") {
        return std::string("http://") + host + ":" + std::to_string(s_server->GetPort()) + path;
    }
    Web::IWindow* Open(Web::IWindowDelegate* recorder, const std::string& path, int32_t width = 64, int32_t height = 48) {
        Web::IWindow* window = m_api->CreateWindow();
        EXPECT_NE(window, nullptr);
        if (!window)
            return nullptr;
        // The delegate and the size are set before the address, so the recorder hears the load
        // from its first report and the window is not hidden when the page arrives. The caller may
        // destroy the window it gets, or leave it to the Shutdown in TearDown.
        window->SetDelegate(recorder);
        window->Resize(width, height);
        const std::string url = Url(path);
        window->Navigate(url.c_str(), static_cast<uint32_t>(url.size()));
        return window;
    }
    // Runs the engine's updates, as frames would, until done says so or the
    // time is up; false on time-out.
    bool Until(const std::function<bool()>& done, int ms = WAIT_MS) { return WebTest::RunUntil(m_api, done, ms); }

    static Peers::CHttpServer* s_server;
    static std::map<std::string, std::string> s_pages;
    Web::IBrowserApi* m_api = nullptr;
};

Peers::CHttpServer* WebEngine::s_server = nullptr;
// A value is the page's HTML, or one of the two words the server's handler turns into another
// reply. Most pages with scripts send a word such as 'ready' once they are set up, and the tests
// wait for it before they act. The entry for /framed is replaced by its test, because the frame's
// address needs the server's port.
std::map<std::string, std::string> WebEngine::s_pages = {
    {"/red", "<html><body style='margin:0;background:#ff0000'></body></html>"},
    {"/link", "<html><body style='margin:0'><a id=l href='/second' "
              "style='display:block;width:100%;height:100%;background:#00f'>go</a></body></html>"},
    {"/second", "<html><body style='margin:0;background:#0f0'>second</body></html>"},
    {"/talk", "<html><body><script>"
              "document.addEventListener('client-strings', e => client.send('echo', e.detail[0], e.detail[1]));"
              "document.addEventListener('client-signal', () => client.send('signal'));"
              "console.log('hello', 42);\n"
              "client.send('<m><name>GetStats</name></m>', 'x');"
              "</script></body></html>"},
    {"/framed", "<html><body><iframe src='FRAME'></iframe><script>"
                "addEventListener('message', e => { if (e.data === 'frame done') client.send('after frame'); });"
                "</script></body></html>"},
    {"/frame", "<html><body><script>"
               "document.dispatchEvent(new CustomEvent('client-message', {detail: JSON.stringify(['from frame','',''])}));"
               "try { parent.client.send('from frame'); } catch (e) {}"
               "try { webkit.messageHandlers.client.postMessage(['from frame', '', '']); } catch (e) {}"
               "parent.postMessage('frame done', '*');"
               "</script></body></html>"},
    {"/opener", "<html><body style='margin:0'><a href='/second' target='_blank' "
                "style='display:block;width:100%;height:100%;background:#00f'>open</a><script>"
                "window.open('/second'); client.send('ready');</script></body></html>"},
    {"/visibility", "<html><body><script>"
                    "document.addEventListener('visibilitychange', () => client.send(document.visibilityState));"
                    "client.send('ready');"
                    "</script></body></html>"},
    {"/redirect", "REDIRECT /second"},
    // Pages that take 1.5 GB, half as much again as a page may hold: in
    // steps, or in one go, holding their thread from then on.
    {"/hungry", "<html><body style='margin:0;background:#ff0000'><script>"
                "const kept = []; client.send('ready');"
                "(function eat() { for (let i = 0; i < 8; ++i) kept.push(new Float64Array(1 << 20).fill(i + 1));"
                " if (kept.length < 192) setTimeout(eat, 0); else client.send('full'); })();"
                "</script></body></html>"},
    {"/greedy", "<html><body style='margin:0;background:#ff0000'><script>"
                "const kept = []; client.send('ready');"
                "setTimeout(() => { while (kept.length < 192) kept.push(new Float64Array(1 << 20).fill(1));"
                " for (;;) {} }, 50);"
                "</script></body></html>"},
    {"/todownload", "<html><body><script>location.href = '/download';</script></body></html>"},
    {"/download", "BINARY"},
    {"/input", "<html><body style='margin:0'><input id=i style='width:100%;height:40px' "
               "oninput='client.send(\"value\", this.value)'><script>"
               "i.addEventListener('keydown', e => { if (e.key === 'Enter') client.send('enter', i.value); });"
               "i.focus(); client.send('ready');</script></body></html>"},
    {"/tall", "<html><body style='margin:0'><div style='height:5000px;width:5000px'></div><script>"
              "addEventListener('scroll', () => client.send(scrollY > 0 ? 'down' : 'top', String(scrollX > 0)));"
              "client.send('ready');</script></body></html>"},
    {"/gesture", "<html><body><script>function openIt() { window.open('/second'); }"
                 "document.addEventListener('client-signal', openIt);"
                 "document.addEventListener('client-strings', () => { openIt(); client.send('strings'); });"
                 "client.send('ready');</script></body></html>"},
    {"/consoleframe", "<html><body><script>"
                      "try { webkit.messageHandlers.clientConsole.postMessage(['forged', 'http://elsewhere/', 7]); }"
                      "catch (e) {}"
                      "parent.postMessage('frame done', '*');</script></body></html>"},
    {"/openpopup", "<html><body style='margin:0'><a href='#' onclick='window.open(\"/popup\"); return false' "
                   "style='display:block;width:100%;height:100%;background:#00f'>open</a><script>"
                   "client.send('ready');</script></body></html>"},
    {"/popup", "<html><body><script>"
               "try { opener.client.send('through opener'); client.send('opener reached'); } catch (e) {}"
               "client.send('popup ready');</script></body></html>"},
    {"/tofile", "<html><body><script>location.href = 'file:///etc/hostname';"
                "setTimeout(() => client.send('still here'), 300);</script></body></html>"},
};

TEST_F(WebEngine, ARedPageIsPaintedRedAtTheWindowsSize) {
    CRecorder page;
    Open(&page, "/red", 64, 48);
    // The first frame may be the blank one before the page commits.
    ASSERT_TRUE(Until([&] { return page.Pixel(10, 10) == RED; }))
        << "no red frame (paints " << page.paints << ", crashes " << page.crashes << ")";
    EXPECT_EQ(page.width, 64);
    EXPECT_EQ(page.height, 48);
    // The last pixel of the last row shows that the page fills the whole window, not just the part
    // around the point checked first.
    EXPECT_EQ(page.Pixel(63, 47), RED);
    EXPECT_EQ(page.address, Url("/red"));
}

TEST_F(WebEngine, AClickOnALinkGoesToItsAddressAndARedirectEndsAtItsTarget) {
    CRecorder page;
    Web::IWindow* window = Open(&page, "/link");
    // The link must have been painted before the click, or the click could land on a page that has
    // no link yet.
    ASSERT_TRUE(Until([&] { return page.loads >= 1 && page.Pixel(20, 20) == 0xFF0000FF; }));
    // MouseButton carries no position, so the click lands where the pointer was moved last.
    window->MouseMoved(20, 20);
    window->MouseButton(0, true, 1);
    window->MouseButton(0, false, 1);
    ASSERT_TRUE(Until([&] { return page.address == Url("/second"); })) << page.address;
    ASSERT_TRUE(Until([&] { return page.Pixel(5, 5) == 0x00FF00FF; }));

    CRecorder redirected;
    Open(&redirected, "/redirect");
    ASSERT_TRUE(Until([&] { return redirected.address == Url("/second"); })) << redirected.address;
    // The redirect's target was announced before the document came from it.
    EXPECT_NE(std::find(redirected.addresses.begin(), redirected.addresses.end(), Url("/second") + " (loading)"),
              redirected.addresses.end());
}

// A load the engine stops before it commits (what the page cannot show is
// not downloaded) leaves the shown document's address, asked for by the
// host or by the page.
TEST_F(WebEngine, ALoadStoppedBeforeItCommitsLeavesTheDocumentsAddress) {
    CRecorder page;
    Web::IWindow* window = Open(&page, "/second");
    ASSERT_TRUE(Until([&] { return page.loads >= 1; }));
    const std::string download = Url("/download");
    window->Navigate(download.c_str(), static_cast<uint32_t>(download.size()));
    // The stopped download raises the count to 2 as well: OnLoad tells that loading has ended, not
    // that a new document came. That makes it the moment to check that the address stayed.
    ASSERT_TRUE(Until([&] { return page.loads >= 2; }));
    EXPECT_NE(std::find(page.addresses.begin(), page.addresses.end(), download + " (loading)"), page.addresses.end());
    EXPECT_EQ(page.address, Url("/second"));

    CRecorder leaving;
    Open(&leaving, "/todownload");
    // The page's own load is the first to end and the download it starts from its script is the
    // second.
    ASSERT_TRUE(Until([&] { return leaving.loads >= 2; }));
    EXPECT_EQ(leaving.address, Url("/todownload"));
}

TEST_F(WebEngine, PageAndHostTalkBothWays) {
    CRecorder page;
    Web::IWindow* window = Open(&page, "/talk");
    ASSERT_TRUE(Until([&] { return !page.messages.empty() && !page.console.empty(); }));
    EXPECT_EQ(page.messages[0].message, "<m><name>GetStats</name></m>");
    EXPECT_EQ(page.messages[0].a, "x");
    // The page gave only two strings; the one left out arrives empty.
    EXPECT_EQ(page.messages[0].b, "");
    // The console's values are joined by a blank into one line, and the source and line number
    // come with it. The number is 1 because the page's first line end comes after the console.log
    // call.
    EXPECT_EQ(page.console[0].message, "hello 42");
    EXPECT_EQ(page.console[0].a, Url("/talk"));
    EXPECT_EQ(page.console[0].b, "1");

    // Quotes, backslashes and line ends arrive as they were sent.
    window->SendStrings("a\"b\\c", "d\n\xE2\x80\xA8" "e');x('");
    window->Signal();
    // The answer "3" shows that the text was run as a script with the page's client object in
    // reach.
    const std::u16string script = u"client.send(String(1 + 2))";
    window->ExecuteScript(script.c_str(), static_cast<uint32_t>(script.size()));
    // Characters beyond the 16-bit plane, both ways; a lone surrogate turns
    // into a replacement character.
    const std::u16string wide = u"client.send('\u00e9\U0001F600' + String.fromCharCode(0xD800).length + '\xD800')";
    // The page should send e acute, the emoji, the digit 1 (the length of a string of one
    // surrogate) and a lone surrogate. The host's script has to carry the surrogate to the page
    // unharmed for the last part to mean anything, and a C++ string can hold one only as a \x
    // escape.
    window->ExecuteScript(wide.c_str(), static_cast<uint32_t>(wide.size()));
    // Five calls in all: the one the page made on load, the echo, the signal, the "3" and the wide
    // text.
    ASSERT_TRUE(Until([&] { return page.HasMessage("echo") && page.HasMessage("signal") && page.HasMessage("3") &&
                                   page.wideMessages.size() >= 5; }));
    // Checked on the 16-bit copies, because Narrow would turn all but the digit into '?'.
    EXPECT_NE(std::find(page.wideMessages.begin(), page.wideMessages.end(), u"\u00e9\U0001F6001\uFFFD"),
              page.wideMessages.end());
    for (const PageMessage& m : page.messages) {
        if (m.message == "echo") {
            EXPECT_EQ(m.a, "a\"b\\c");
            // The bytes E2 80 A8 are U+2028, a line separator, which is one 16-bit unit and so one
            // '?' here, while the plain line feed is kept. The quote and bracket after it would
            // have ended a script literal if the text had been pasted in as it was.
            EXPECT_EQ(m.b, "d\n?e');x('");
        }
    }
}

TEST_F(WebEngine, TextAndKeysReachAFocusedField) {
    CRecorder page;
    Web::IWindow* window = Open(&page, "/input");
    ASSERT_TRUE(Until([&] { return page.HasMessage("ready") && page.paints > 0; }));
    window->Focus();
    // Two characters and a control character that gives no text.
    const std::u16string text = u"h\u00e9\r";
    window->TextInput(text.c_str(), static_cast<uint32_t>(text.size()));
    // The field sends its whole value on each input, so the last call shows what it holds: "h?"
    // for the two characters, with nothing added for the control character.
    ASSERT_TRUE(Until([&] { return !page.messages.empty() && page.messages.back().a == "h?"; }));
    // Backspace takes the second character away again and Return makes the page send 'enter' with
    // what is left, so the "h" checked below shows that both keys arrived, and in order.
    window->Key(true, 0, 0x08, 0);  // backspace
    window->Key(false, 0, 0x08, 0);
    window->Key(true, 0, 0x0D, 0);  // return
    window->Key(false, 0, 0x0D, 0);
    ASSERT_TRUE(Until([&] { return page.HasMessage("enter"); }));
    EXPECT_EQ(page.messages.back().a, "h");
}

// Windows wheel steps: up (away from the user) is positive.
TEST_F(WebEngine, TheWheelScrollsThePageItsWay) {
    CRecorder page;
    Web::IWindow* window = Open(&page, "/tall");
    ASSERT_TRUE(Until([&] { return page.HasMessage("ready") && page.paints > 0; }));
    window->MouseMoved(10, 10);
    // A step now and then until the page scrolls: the first may come before
    // the page can scroll.
    auto wheelUntil = [&](int32_t step, const char* heard) {
        // The step is sent on polls 0, 50, 100 and so on. Sending it on every poll would pile up
        // far more scrolling than the test needs.
        int polls = 0;
        return Until([&] {
            if (polls++ % 50 == 0)
                window->MouseWheel(0, step);
            return page.HasMessage(heard);
        });
    };
    ASSERT_TRUE(wheelUntil(-120, "down"));
    // The page is 5000 pixels wide as well, so it could have moved sideways; "false" shows that a
    // vertical step did not do that.
    EXPECT_EQ(page.messages.back().a, "false");
    // Several steps down may have been sent before the first was heard. One of 4800 up, forty
    // notches of 120, makes up for them, and the page sends 'top' only when it is back at 0.
    ASSERT_TRUE(wheelUntil(120 * 40, "top"));
}

TEST_F(WebEngine, AFrameInsideThePageCannotCallTheHost) {
    // The frame comes from another origin (localhost beside 127.0.0.1).
    s_pages["/framed"] = "<html><body><iframe src='http://localhost:" + std::to_string(s_server->GetPort()) +
                         "/frame'></iframe><script>"
                         "addEventListener('message', e => { if (e.data === 'frame done') client.send('after frame'); });"
                         "</script></body></html>";
    CRecorder page;
    Open(&page, "/framed");
    // The frame posts 'frame done' only after its three tries, so when the page passes that on,
    // all of them have been made and the check that none arrived has something to show.
    ASSERT_TRUE(Until([&] { return page.HasMessage("after frame"); }));
    EXPECT_FALSE(page.HasMessage("from frame"));
}

// A page opens a window only on a click: its script's own try on load
// opens none. A window nobody takes is not opened; the next click's is.
TEST_F(WebEngine, APopUpIsAWindowOfItsOwnOrNoneWhenNobodyTakesIt) {
    CRecorder page;
    Web::IWindow* window = Open(&page, "/opener");
    ASSERT_TRUE(Until([&] { return page.HasMessage("ready") && page.Pixel(5, 5) == 0xFF0000FF; }));
    // The page calls window.open before it sends 'ready', so its try without a click is already
    // over here.
    EXPECT_EQ(page.windowsOffered, 0);
    window->MouseMoved(20, 20);
    // The first click's window is turned down and the second's is taken, so the count of offers
    // goes to 1 and then 2. The second offer also shows that turning one down does not stop the
    // page from opening others.
    for (const bool adopt : {false, true}) {
        page.adoptPopups = adopt;
        window->MouseButton(0, true, 1);
        window->MouseButton(0, false, 1);
        ASSERT_TRUE(Until([&] { return page.windowsOffered == (adopt ? 2 : 1); }));
    }
    ASSERT_TRUE(page.popup);
    ASSERT_TRUE(Until([&] { return page.popup->address == Url("/second"); }));
    EXPECT_EQ(page.address, Url("/opener"));
    int32_t width = 0, height = 0;
    // The test never sizes the pop-up: it starts out with its opener's 64 by 48.
    page.popupWindow->GetSize(&width, &height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    ASSERT_TRUE(Until([&] { return page.popup->Pixel(5, 5) == 0x00FF00FF; }));
    m_api->DestroyWindow(page.popupWindow);
}

// The opener's window goes while the engine reports the window it opens:
// the engine still works with the opener then, and the new window lives on.
TEST_F(WebEngine, AnOpenerDestroyedAsItsPopUpOpensLeavesThePopUpWorking) {
    CRecorder page;
    Web::IWindow* window = Open(&page, "/opener");
    ASSERT_TRUE(Until([&] { return page.HasMessage("ready") && page.Pixel(5, 5) == 0xFF0000FF; }));
    page.adoptPopups = true;
    // From the moment the pop-up is offered the opener's window is gone, so after the click only
    // popupWindow may be used. The recorder itself stays, since it belongs to the test and owns
    // the pop-up's recorder.
    page.destroyOpener = m_api;
    window->MouseMoved(20, 20);
    window->MouseButton(0, true, 1);
    window->MouseButton(0, false, 1);
    ASSERT_TRUE(Until([&] { return page.windowsOffered == 1; }));
    ASSERT_TRUE(page.popup);
    ASSERT_TRUE(Until([&] { return page.popup->address == Url("/second") && page.popup->Pixel(5, 5) == 0x00FF00FF; }));
    // The opener's delegate hears nothing more.
    const int loads = page.loads;
    const int paints = page.paints;
    // The reload makes the engine report a new load and new frames, which would show up in the
    // opener's counts if they still went to its delegate.
    page.popupWindow->Reload();
    ASSERT_TRUE(Until([&] { return page.popup->loads >= 2; }));
    EXPECT_EQ(page.loads, loads);
    EXPECT_EQ(page.paints, paints);
    m_api->DestroyWindow(page.popupWindow);
}

// A delegate that destroys its window from inside one kind of callback.
class CSelfDestroyer final : public Web::IWindowDelegate {
public:
    enum Kind { ADDRESS, LOADING, LOAD, PAINT, MESSAGE, CONSOLE };
    CSelfDestroyer(Web::IBrowserApi* api, Kind kind) : m_api(api), m_kind(kind) {}
    void OnAddressChanged(Web::IWindow* w, const char*, uint32_t, bool) override { Hit(w, ADDRESS); }
    void OnLoadingStarted(Web::IWindow* w) override { Hit(w, LOADING); }
    void OnLoad(Web::IWindow* w) override { Hit(w, LOAD); }
    void OnPaint(Web::IWindow* w, const uint8_t*, const Web::Rect&, uint32_t, const Web::Rect*, int32_t, int32_t,
                 const Web::Rect&) override {
        Hit(w, PAINT);
    }
    void OnPageMessage(Web::IWindow* w, const wchar*, uint32_t, const wchar*, uint32_t, const wchar*,
                       uint32_t) override {
        Hit(w, MESSAGE);
    }
    void OnConsoleMessage(Web::IWindow* w, const wchar*, uint32_t, const wchar*, uint32_t, int32_t) override {
        Hit(w, CONSOLE);
    }

    bool destroyed = false;
    int callsAfter = 0;

private:
    // Every callback above ends here. The flag is set before the window is destroyed, so a
    // callback made from within DestroyWindow counts as a call after it too.
    void Hit(Web::IWindow* window, Kind kind) {
        if (destroyed) {
            ++callsAfter;
        } else if (kind == m_kind) {
            destroyed = true;
            m_api->DestroyWindow(window);
        }
    }
    Web::IBrowserApi* m_api;
    Kind m_kind;
};

// Whichever callback a window is destroyed from, the engine carries on and
// the window's delegate hears nothing after.
TEST_F(WebEngine, AWindowDestroyedFromAnyOfItsCallbacksGoesQuietly) {
    for (const CSelfDestroyer::Kind kind : {CSelfDestroyer::ADDRESS, CSelfDestroyer::LOADING, CSelfDestroyer::LOAD,
                                            CSelfDestroyer::PAINT, CSelfDestroyer::MESSAGE, CSelfDestroyer::CONSOLE}) {
        CSelfDestroyer doomed(m_api, kind);
        // This page brings about every kind in the list: it loads, paints, writes a console line
        // and calls the host.
        Open(&doomed, "/talk");
        ASSERT_TRUE(Until([&] { return doomed.destroyed; })) << kind;
        // A window opened after it loads and paints while the first one's
        // page would still be talking.
        CRecorder after;
        Web::IWindow* window = Open(&after, "/talk");
        ASSERT_TRUE(Until([&] { return !after.messages.empty() && after.paints > 0; })) << kind;
        // Destroyed before its recorder leaves the loop's scope, because the next round runs the
        // engine again and the window must not call a delegate that is gone.
        m_api->DestroyWindow(window);
        EXPECT_EQ(doomed.callsAfter, 0) << kind;
    }
}

// A page that takes memory without end loses its process, which its window
// reports as a crash; the window loads pages again afterwards.
TEST_F(WebEngine, APageThatTakesMemoryWithoutEndLosesItsProcess) {
    // Each array is 2^20 doubles of 8 bytes, so 8 MiB, and 192 of them are 1536 MiB. The fill
    // writes to all of it, so the memory is really used and not just reserved. The first page
    // takes eight arrays a turn and lets its thread go in between; the second never lets go.
    for (const char* path : {"/hungry", "/greedy"}) {
        CRecorder page;
        Web::IWindow* window = Open(&page, path);
        ASSERT_TRUE(Until([&] { return page.HasMessage("ready"); })) << path;
        // 'full' ends the wait early when the first page got all it asked for, so that the
        // assertion below fails with its own message instead of a time-out.
        ASSERT_TRUE(Until([&] { return page.crashes > 0 || page.HasMessage("full"); }, 30000)) << path;
        ASSERT_EQ(page.crashes, 1) << path << ": the page's process still runs";
        const std::string red = Url("/red");
        page.frame.clear();
        window->Navigate(red.c_str(), static_cast<uint32_t>(red.size()));
        ASSERT_TRUE(Until([&] { return page.address == red && page.Pixel(10, 10) == RED; })) << path;
        // The count is still 1: the crash was reported once, and the process that loads the new
        // page did not end as well.
        EXPECT_EQ(page.crashes, 1) << path;
        m_api->DestroyWindow(window);
    }
}

TEST_F(WebEngine, AHiddenWindowsPageIsToldItIsHidden) {
    CRecorder page;
    Web::IWindow* window = Open(&page, "/visibility");
    ASSERT_TRUE(Until([&] { return page.HasMessage("ready"); }));
    // An empty size is how a window is hidden, and any other size shows it again. The page hears
    // of both through its visibilitychange event and sends the new state.
    window->Resize(0, 0);
    ASSERT_TRUE(Until([&] { return page.HasMessage("hidden"); }));
    window->Resize(32, 32);
    ASSERT_TRUE(Until([&] { return page.HasMessage("visible"); }));
}

// A hidden page's busy timers (an interval and a chain of timeouts) run
// about once a second until it is shown, and at their own pace again after.
TEST_F(WebEngine, AHiddenPagesTimersRunRarelyUntilItIsShown) {
    // mark() notes the time and both counts, and counts() gives what has been added since:
    // interval runs, chain runs and milliseconds. The page measures itself for a second while
    // shown, from hiding to showing, and for half a second after that. 'long hidden' comes from
    // the interval itself, once more than 3000 ms have passed since it was hidden.
    s_pages["/busy"] = "<html><body><script>"
                       "let runs = 0, chain = 0, told = false, at = 0, runsAt = 0, chainAt = 0;"
                       "const mark = () => { at = performance.now(); runsAt = runs; chainAt = chain; };"
                       "const counts = () => [runs - runsAt, chain - chainAt, Math.round(performance.now() - at)];"
                       "setInterval(() => {"
                       "  ++runs;"
                       "  if (document.hidden && !told && performance.now() - at > 3000) {"
                       "    told = true; client.send('long hidden'); }"
                       "}, 0);"
                       "(function next() { ++chain; setTimeout(next, 0); })();"
                       "const after = (ms, name) => { mark();"
                       "  setTimeout(() => client.send(name, counts().join(' ')), ms); };"
                       "document.addEventListener('visibilitychange', () => {"
                       "  if (document.hidden) { mark(); client.send('hidden'); }"
                       "  else { client.send('shown', counts().join(' ')); after(500, 'again'); } });"
                       "after(1000, 'busy');"
                       "</script></body></html>";
    CRecorder page;
    Web::IWindow* window = Open(&page, "/busy");
    // Reads the three numbers out of the first call of that name. It gives an empty list when
    // there was none, which is why the size is checked before the hidden counts are used; a number
    // that cannot be read stays -1 and fails the bounds.
    auto counts = [&](const char* name) {
        for (const PageMessage& m : page.messages)
            if (m.message == name) {
                int runs = -1, chain = -1, ms = -1;
                std::sscanf(m.a.c_str(), "%d %d %d", &runs, &chain, &ms);
                return std::vector<int>{runs, chain, ms};
            }
        return std::vector<int>{};
    };
    ASSERT_TRUE(Until([&] { return page.HasMessage("busy"); }));
    const std::vector<int> busy = counts("busy");
    window->Resize(0, 0);
    ASSERT_TRUE(Until([&] { return page.HasMessage("long hidden"); }));
    window->Resize(64, 48);
    // 'shown' is sent from the same handler that starts the half second for 'again', so once
    // 'again' has come both are there to read.
    ASSERT_TRUE(Until([&] { return page.HasMessage("again"); }));
    const std::vector<int> hidden = counts("shown");
    const std::vector<int> again = counts("again");
    ASSERT_EQ(hidden.size(), 3u);
    // Shown, each runs every few milliseconds.
    for (const std::vector<int>& shown : {busy, again}) {
        // Asks for more than 20 runs a second without dividing: over 1000 ms that is at least 21
        // runs, over 500 ms at least 11.
        EXPECT_GT(shown[0] * 1000, 20 * shown[2]) << shown[0] << " runs in " << shown[2] << " ms";
        EXPECT_GT(shown[1] * 1000, 20 * shown[2]) << shown[1] << " runs in " << shown[2] << " ms";
    }
    EXPECT_GE(hidden[2], 3000);
    // About once a second, with room for a loaded machine's late and
    // bunched runs; unthrottled, the timers run hundreds of times a second.
    const int hiddenBound = (hidden[2] + 999) / 1000 * 2 + 3;
    // The seconds are rounded up, doubled, and 3 is added: 3200 ms hidden count as 4 seconds and
    // allow 11 runs. The interval and the chain are held to this separately, since a page can keep
    // busy with either.
    EXPECT_LE(hidden[0], hiddenBound) << hidden[0] << " runs in " << hidden[2] << " ms hidden";
    EXPECT_LE(hidden[1], hiddenBound) << hidden[1] << " runs in " << hidden[2] << " ms hidden";
}

TEST_F(WebEngine, OnlyWebAddressesAreLoaded) {
    CRecorder page;
    // Built by hand instead of with Open, so that this window is never given an address it may
    // load and its list of reports should stay empty.
    Web::IWindow* window = m_api->CreateWindow();
    window->SetDelegate(&page);
    window->Resize(16, 16);
    for (const char* url : {"file:///etc/hostname", "javascript:client.send('ran')", "ftp://127.0.0.1/"})
        window->Navigate(url, static_cast<uint32_t>(std::strlen(url)));
    // A page cannot go there either.
    CRecorder leaving;
    Open(&leaving, "/tofile");
    // The page waits 300 ms after its try before it sends this. The engine runs in the meantime,
    // so the first window's three addresses get the same time to show an effect.
    ASSERT_TRUE(Until([&] { return leaving.HasMessage("still here"); }));
    EXPECT_EQ(leaving.address, Url("/tofile"));
    EXPECT_TRUE(page.addresses.empty());
    EXPECT_FALSE(page.HasMessage("ran"));
}

// A page that goes back in its history: the view takes the earlier
// address before that document's load has even started. The document shown
// until the earlier one commits is still the one that went back, and it is
// the one whose messages come meanwhile.
TEST_F(WebEngine, GoingBackCommitsTheEarlierDocumentOnlyWhenItsLoadCommits) {
    const std::string away = Url("/away", "localhost");
    // On the first visit history.state is empty, so the page marks its history entry and leaves;
    // on the way back the mark is found and it says 'home again'. It leaves from a timer after the
    // load event, because an address set before that would replace the history entry and leave
    // nothing to go back to.
    s_pages["/home"] = "<html><body><script>"
                       "if (history.state) client.send('home again');"
                       "else onload = () => setTimeout(() => { history.replaceState(1, ''); location.href = '" +
                       away + "'; }, 0);</script></body></html>";
    // The page asks to go back first and sends second, so its call comes while the way back has
    // already begun but this document is still the one shown.
    s_pages["/away"] = "<html><body><script>history.back(); client.send('asked');</script></body></html>";
    CRecorder page;
    Web::IWindow* window = Open(&page, "/home");
    ASSERT_TRUE(Until([&] { return page.HasMessage("home again"); }));
    const auto left = std::find(page.addresses.begin(), page.addresses.end(), away);
    ASSERT_NE(left, page.addresses.end());
    // The search looks for the bare address, which is listed only on a commit, and starts after
    // the commit of the other page. The first visit to /home is thus passed over, and so is its
    // later report as loading.
    const auto back = std::find(left, page.addresses.end(), Url("/home"));
    ASSERT_NE(back, page.addresses.end());
    EXPECT_NE(std::find(left, back, "started"), back) << "the earlier document was committed before its load started";
    EXPECT_NE(std::find(back, page.addresses.end(), "document " + Url("/home")), page.addresses.end());
    // heardOn holds the address that was committed when each call came, so this fails if the way
    // back had already counted as committed by then.
    for (size_t i = 0; i < page.messages.size(); ++i) {
        if (page.messages[i].message == "asked") {
            EXPECT_EQ(page.heardOn[i], away);
        }
    }
    // An address within the document is committed at once, and is no new
    // document.
    page.addresses.clear();
    const std::u16string push = u"history.pushState(2, '', '/home/pushed'); client.send('pushed')";
    window->ExecuteScript(push.c_str(), static_cast<uint32_t>(push.size()));
    ASSERT_TRUE(Until([&] { return page.address == Url("/home/pushed"); }));
    for (const std::string& entry : page.addresses)
        EXPECT_EQ(entry.rfind("document", 0), std::string::npos) << entry;
}

// Scripts the host runs carry no click of the player's: a window the page
// opens from them is not opened.
TEST_F(WebEngine, TheHostsScriptsOpenNoWindow) {
    CRecorder page;
    Web::IWindow* window = Open(&page, "/gesture");
    ASSERT_TRUE(Until([&] { return page.HasMessage("ready"); }));
    // Both ways are tried, directly and from a timer the script sets, as a permission to open
    // windows could be carried over into the timer.
    for (const std::u16string& script : {std::u16string(u"openIt()"), std::u16string(u"setTimeout(openIt, 0)")})
        window->ExecuteScript(script.c_str(), static_cast<uint32_t>(script.size()));
    window->Signal();
    window->SendStrings("a", "b");
    // Set after the timer above and with a longer delay, so when 'ran' comes that timer has had
    // its turn. Waiting for 'strings' as well makes sure the listener that tries to open a window
    // has run before the count is checked.
    const std::u16string probe = u"setTimeout(() => client.send('ran'), 10)";
    window->ExecuteScript(probe.c_str(), static_cast<uint32_t>(probe.size()));
    ASSERT_TRUE(Until([&] { return page.HasMessage("ran") && page.HasMessage("strings"); }));
    EXPECT_EQ(page.windowsOffered, 0);
}

// Console lines come from the top document only, each cut to a bounded
// size; a frame cannot post one.
TEST_F(WebEngine, OnlyTheTopDocumentsConsoleLinesComeAndEachIsBounded) {
    s_pages["/consoletop"] = "<html><body><iframe src='" + Url("/consoleframe", "localhost") +
                             "'></iframe><script>"
                             "addEventListener('message', e => {"
                             "  if (e.data === 'frame done') console.log('top done'); });"
                             "console.log('x'.repeat(100000));</script></body></html>";
    CRecorder page;
    Open(&page, "/consoletop");
    // Logged when the frame says it is done, which is after its try to post a console line, so the
    // forged line would have been sent by now.
    ASSERT_TRUE(Until([&] { return page.HasConsole("top done"); }));
    EXPECT_FALSE(page.HasConsole("forged"));
    ASSERT_FALSE(page.console.empty());
    // Without this the last check would hold for an empty line as well, since no characters equal
    // zero times 'x'.
    EXPECT_GT(page.console[0].message.size(), 0u);
    EXPECT_LE(page.console[0].message.size(), 4096u);
    // What was kept has to be a plain piece of the 100000 characters, with no mark added to show
    // the cut.
    EXPECT_EQ(page.console[0].message, std::string(page.console[0].message.size(), 'x'));
}

// A window the page opened cannot reach the page that opened it.
TEST_F(WebEngine, APopUpCannotCallTheHostThroughItsOpener) {
    CRecorder page;
    page.adoptPopups = true;
    Web::IWindow* window = Open(&page, "/openpopup");
    ASSERT_TRUE(Until([&] { return page.HasMessage("ready") && page.Pixel(5, 5) == 0xFF0000FF; }));
    window->MouseMoved(20, 20);
    window->MouseButton(0, true, 1);
    window->MouseButton(0, false, 1);
    // The pop-up tries its opener first and sends this last. Its page has the opener's origin, so
    // only the missing opener stops it: with one, the first text would reach the opener's recorder
    // and the second the pop-up's.
    ASSERT_TRUE(Until([&] { return page.popup && page.popup->HasMessage("popup ready"); }));
    EXPECT_FALSE(page.HasMessage("through opener"));
    EXPECT_FALSE(page.popup->HasMessage("opener reached"));
    m_api->DestroyWindow(page.popupWindow);
}

std::vector<std::string> s_engineLog;

// Keeps only the engine's own errors, so that other log lines do not count against the limit on
// their number. It is a plain function writing to a global because the same name is used to take
// it off again.
void RecordEngineLog(int severity, const wchar* text) {
    std::string line;
    for (const wchar* p = text; p && *p; ++p)
        line.push_back(*p < 0x80 ? static_cast<char>(*p) : '?');
    if (severity == LOG_ERROR && line.find("Web engine:") != std::string::npos)
        s_engineLog.push_back(line);
}

// A page that floods the host with calls and console lines, too long ones
// among them, has an Update take no more than its share of them; the host
// still hears the page, and the page the host, afterwards, and the log
// counts what was dropped instead of telling of each.
TEST_F(WebEngine, AFloodingPageIsTakenAFrameAtATimeAndStillWorksAfter) {
    // With 'a' and 'b' the call comes to 65534 + 1 + 1 = 65536 characters, exactly the most a call
    // may have.
    const std::string longest = std::to_string(Web::PAGE_MESSAGE_CHARS - 2);
    // The flood goes over each limit: two of the longest calls already fill an Update's 131072
    // characters, three calls are too long by far, and thousands of short ones exceed the counts.
    // The presses then keep both kinds coming every 20 ms while the host waits to hear 'alive'.
    s_pages["/flood"] = "<html><body><script>"
                        "const longest = 'y'.repeat(" + longest + "), huge = 'x'.repeat(1 << 25);"
                        "function flood() {"
                        "  for (let i = 0; i < 200; ++i) client.send(longest, 'a', 'b');"
                        "  for (let i = 0; i < 3; ++i) client.send(huge, huge, huge);"
                        "  for (let i = 0; i < 300; ++i) console.log(huge.slice(0, 1 << 20));"
                        "  for (let i = 0; i < 5000; ++i) { client.send('short ' + i); console.log('line ' + i); }"
                        "}"
                        "function press() {"
                        "  client.send('alive'); console.log('alive'); client.send(longest, 'a', 'b');"
                        "  for (let i = 0; i < 50; ++i) { client.send('more ' + i); console.log('more ' + i); }"
                        "}"
                        "let timer = 0;"
                        "document.addEventListener('client-signal', () => { flood(); timer = setInterval(press, 20); });"
                        // The presses stop once the host answers, so that what they
                        // queued drains at any machine's pace; the echo goes again
                        // until the host's allowance lets one through.
                        "document.addEventListener('client-strings', e => {"
                        "  clearInterval(timer); const echo = () => client.send('echo', e.detail[0]);"
                        "  echo(); timer = setInterval(echo, 20); });"
                        "client.send('ready');</script></body></html>";
    s_engineLog.clear();
    LogAddCallback(RecordEngineLog);
    CRecorder page;
    Web::IWindow* window = Open(&page, "/flood");
    ASSERT_TRUE(Until([&] { return page.HasMessage("ready"); }));
    window->Signal();
    double slowestMs = 0;
    size_t mostMessages = 0, mostChars = 0, mostLines = 0, longestTaken = 0;
    auto frames = [&](const std::function<bool()>& done) {
        // The condition runs an Update of its own and reads the sizes just before it, so what is
        // measured is what that single Update delivered, whatever came in others.
        return Until([&] {
            const size_t messages = page.wideMessages.size(), lines = page.console.size();
            const auto start = std::chrono::steady_clock::now();
            m_api->Update();
            slowestMs = std::max(slowestMs, std::chrono::duration<double, std::milli>(
                                                std::chrono::steady_clock::now() - start).count());
            size_t chars = 0;
            for (size_t i = messages; i < page.wideMessages.size(); ++i) {
                // The narrowed strings can stand in for the originals here, because Narrow gives
                // one character for each 16-bit unit.
                const size_t one = page.wideMessages[i].size() + page.messages[i].a.size() + page.messages[i].b.size();
                chars += one;
                longestTaken = std::max(longestTaken, one);
            }
            mostMessages = std::max(mostMessages, page.wideMessages.size() - messages);
            mostChars = std::max(mostChars, chars);
            mostLines = std::max(mostLines, page.console.size() - lines);
            return done();
        });
    };
    // 'alive' is sent only by the presses, after the flood, so hearing it as a call and as a
    // console line shows that neither way stays blocked by what was dropped.
    ASSERT_TRUE(frames([&] { return page.HasMessage("alive") && page.HasConsole("alive"); }));
    const std::string echo = "answered";
    window->SendStrings(echo.c_str(), "");
    ASSERT_TRUE(frames([&] { return page.HasMessage("echo"); }));
    EXPECT_LE(mostMessages, Web::PAGE_MESSAGES_PER_UPDATE);
    EXPECT_LE(mostChars, Web::PAGE_MESSAGE_CHARS_PER_UPDATE);
    EXPECT_LE(mostLines, Web::CONSOLE_LINES_PER_UPDATE);
    // The longest call a page may make is taken; a longer one never is.
    EXPECT_EQ(longestTaken, Web::PAGE_MESSAGE_CHARS);
    for (const PageMessage& line : page.console)
        EXPECT_LE(line.message.size(), 1024u);
    // Well within a frame in a build without checks; here a bound that
    // only a flood taken whole would pass.
    EXPECT_LT(slowestMs, 1000.0);

    m_api->DestroyWindow(window);
    // The dropped calls are counted in the log when the document goes, and a destroyed window's
    // engine objects go at the next Update. The callback therefore has to stay on until this one
    // has run.
    m_api->Update();
    LogRemoveCallback(RecordEngineLog);
    // Three kinds, each with one line when it first happens and one with the count at the end,
    // make 6 at most, however many thousand were dropped.
    EXPECT_LE(s_engineLog.size(), 6u);
    // Each kind must have its line with the count. The notice given at the first drop also names
    // the kind, so the text "what is over" is used to leave it out.
    for (const char* kind : {"more calls", "more console lines", "too long"}) {
        const auto counted = std::find_if(s_engineLog.begin(), s_engineLog.end(), [&](const std::string& line) {
            return line.find(kind) != std::string::npos && line.find(" dropped") != std::string::npos &&
                   line.find("what is over") == std::string::npos;
        });
        EXPECT_NE(counted, s_engineLog.end()) << kind;
    }
}

TEST_F(WebEngine, ShutdownEndsTheEnginesProcesses) {
    CRecorder page;
    Open(&page, "/red");
    ASSERT_TRUE(Until([&] { return page.Pixel(10, 10) == RED; }));
    // Shows that the engine's processes can be seen this way at all; otherwise the empty list
    // after Shutdown would prove nothing.
    EXPECT_FALSE(LiveChildren().empty());
    m_api->Shutdown();
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MS);
    // The processes may take a moment to end after Shutdown returns, so the list is read again
    // every 10 ms. No Update is called here, as the engine is down.
    while (!LiveChildren().empty() && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(LiveChildren().empty()) << LiveChildren().size() << " processes still run";
    // It starts again.
    ASSERT_EQ(m_api->Initialise(0, u"", 0), 1);
    CRecorder again;
    Open(&again, "/red");
    ASSERT_TRUE(Until([&] { return again.Pixel(10, 10) == RED; }));
}

}  // namespace
