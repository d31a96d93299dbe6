/*
 * Lets tests drive code that needs a browser without loading a page: a call is stored in a public
 * field, answered with a fixed or stored value, or ignored. The context wires each new browser
 * both ways, its notify set to the caller's object and that object's m_browser set to the browser.
 * LoadUrl then reports to that object before it returns, so a test has nothing to wait for. The
 * context owns its browsers and hands out raw pointers, good until DestroyBrowser or the end of
 * the context.
 */
#pragma once
// Test support of the web browser bridge: a browser that records the
// addresses it loads and the scripts it runs, and a web view context that
// makes such browsers.

#include "Engine/TovekWeb/WebBrowserContext.h"
#include "Game/WebBrowser/WebBrowser.h"

#include <memory>
#include <string>
#include <vector>

namespace WebTest {

using WebBrowser::IWebBrowser;

class CRecordingBrowser final : public WebBrowser::IWebBrowser {
public:
    // The page's document comes from the address at once.
    void LoadUrl(const char* url) override {
        // Stored before the notify calls, so a callback that looks at loaded already finds this
        // address last. url must not be null, as a std::string is built from it.
        loaded.push_back(url);
        if (notify) {
            notify->OnAddressChanged(url, true);
            notify->OnDocumentCommitted(url);
        }
    }
    void Reload() override {}
    // One size answers for both page and window, {0, 0} until the first call.
    void Resize(int32_t width, int32_t height) override { size = {width, height}; }
    WebBrowser::WebSize GetPageSize() override { return size; }
    WebBrowser::WebSize GetWindowSize() override { return size; }
    WebBrowser::CWebTexture* GetTexture() override { return nullptr; }
    const WebBrowser::WebSize* GetTextureSize() override { return WebBrowser::WebDefaultTextureSize(); }
    // Moves, presses and releases share one list, which keeps their order: MouseMove(3, 4) then
    // MouseDown(3, 4) gives {'m', 3, 4}, {'d', 3, 4}.
    void MouseMove(int32_t x, int32_t y) override { mouse.push_back({'m', x, y}); }
    void MouseDown(int32_t x, int32_t y) override { mouse.push_back({'d', x, y}); }
    void MouseUp(int32_t x, int32_t y) override { mouse.push_back({'u', x, y}); }
    void MouseWheel(int32_t) override {}
    void KeyDown(const WebBrowser::WebKeyEvent&) override {}
    void KeyUp(const WebBrowser::WebKeyEvent&) override {}
    void KeyChar(const WebBrowser::WebKeyEvent&) override {}
    void KeyDownRaw(const WebBrowser::WebKeyEvent&) override {}
    void ExecuteScript(const wchar* script) override { scripts.push_back(script); }
    WebBrowser::IWebBrowserNotify* GetNotify() override { return notify; }
    void SetNotify(WebBrowser::IWebBrowserNotify* value) override { notify = value; }
    void Focus() override { focused = 1; }
    void Unfocus() override { focused = 0; }
    int32_t IsFake() override { return 1; }
    void SetWindowFlag(int32_t value) override { windowFlag = value; }
    void SetLanguage(int32_t value) override { language = value; }
    void SendWindowSignal() override {}
    void SendWindowStrings(const wchar*, const wchar*) override {}

    struct MouseEvent {
        char kind;  // 'm' move, 'd' down, 'u' up
        int32_t x;
        int32_t y;
        // Lets a test compare the whole mouse list with an expected one.
        bool operator==(const MouseEvent&) const = default;
    };
    std::vector<MouseEvent> mouse;
    WebBrowser::WebSize size = {0, 0};
    int32_t windowFlag = 0;
    // 1 focused, 0 unfocused, -1 neither asked yet.
    int32_t focused = -1;
    std::vector<std::string> loaded;
    std::vector<std::u16string> scripts;
    WebBrowser::IWebBrowserNotify* notify = nullptr;
    // Starts at -1, so SetLanguage(0) can be told from no call.
    int32_t language = -1;
};

class CRecordingContext final : public WebBrowserContext::IWebBrowserContext {
public:
    int32_t Initialise(const wchar*, const wchar*, const wchar*, const wchar*, const wchar*, int32_t,
                       int32_t) override {
        return 0;
    }
    void Update(float) override {}
    void Shutdown() override {}
    IWebBrowser* CreateBrowser(WebBrowser::IWebBrowserNotify* notify) override {
        // Each browser is its own allocation, so growth of the vector leaves earlier raw pointers
        // good.
        browsers.push_back(std::make_unique<CRecordingBrowser>());
        browsers.back()->notify = notify;
        // Written without a check, so notify must not be null here, though a browser by itself
        // works without one.
        notify->m_browser = browsers.back().get();
        return browsers.back().get();
    }
    void DestroyBrowser(IWebBrowser* browser) override {
        // Empties the slot rather than erasing it, so later browsers keep their index: destroying
        // the first of two leaves {null, second}. A pointer that is not in the list changes
        // nothing.
        for (auto& owned : browsers)
            if (owned.get() == browser)
                owned.reset();
    }
    IWebBrowser* EnumerateBrowsers(uint32_t* index) override {
        *index = 0;
        return nullptr;
    }
    std::vector<std::unique_ptr<CRecordingBrowser>> browsers;
};

}  // namespace WebTest
