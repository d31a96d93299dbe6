#pragma once
// The browser that drives one window of the browser library: page pixels go
// into a texture, the host's input goes to the window, and the window's
// callbacks become texture updates and notify calls.

#include <memory>

#include "Engine/TovekWeb/WebBrowserContext.h"
#include "Kits/Web/WebLibrary.h"

namespace WebBrowser {

class CChromeWebBrowser final : public IWebBrowser, public Web::IWindowDelegate {
public:
    // With a notify the browser makes its window at once; without one it has
    // none until it adopts one (a window the page opened).
    CChromeWebBrowser(IWebBrowserNotify* notify, Web::IBrowserApi* api, WebBrowserContext::IWebBrowserContext* context);
    ~CChromeWebBrowser() override;

    void LoadUrl(const char* url) override;
    void Reload() override;
    void Resize(int32_t width, int32_t height) override;
    WebSize GetPageSize() override { return m_pageSize; }
    WebSize GetWindowSize() override;
    CWebTexture* GetTexture() override { return m_texture.get(); }
    const WebSize* GetTextureSize() override { return &m_textureSize; }
    void MouseMove(int32_t x, int32_t y) override;
    void MouseDown(int32_t x, int32_t y) override;
    void MouseUp(int32_t x, int32_t y) override;
    void MouseWheel(int32_t delta) override;
    void KeyDown(const WebKeyEvent& event) override;
    void KeyUp(const WebKeyEvent& event) override;
    void KeyChar(const WebKeyEvent& event) override;
    void KeyDownRaw(const WebKeyEvent& event) override;
    void ExecuteScript(const wchar* script) override;
    IWebBrowserNotify* GetNotify() override { return m_notify; }
    void SetNotify(IWebBrowserNotify* notify) override { m_notify = notify; }
    void Focus() override;
    void Unfocus() override;
    int32_t IsFake() override { return 0; }
    void SetWindowFlag(int32_t value) override;
    void SetLanguage(int32_t language) override;
    void SendWindowSignal() override;
    void SendWindowStrings(const wchar* a, const wchar* b) override;

    // The window the page opened becomes this browser's.
    void AdoptWindow(Web::IWindow* window);
    Web::IWindow* GetWindow() const { return m_window; }
    const std::vector<WebDirtyRect>& GetDirtyList() const { return m_dirty; }

    void OnLoadingStarted(Web::IWindow*) override;
    void OnLoad(Web::IWindow*) override;
    void OnConsoleMessage(Web::IWindow*, const wchar* message, uint32_t messageChars, const wchar* source,
                          uint32_t sourceChars, int32_t line) override;
    void OnCrashed(Web::IWindow*) override;
    void OnPageMessage(Web::IWindow*, const wchar* message, uint32_t messageChars, const wchar* a, uint32_t aChars,
                       const wchar* b, uint32_t bChars) override;
    void OnWindowCreated(Web::IWindow*, Web::IWindow* created) override;
    void OnPaint(Web::IWindow*, const uint8_t* pixels, const Web::Rect& sourceRect, uint32_t copyCount,
                 const Web::Rect* copyRects, int32_t dx, int32_t dy, const Web::Rect& scrollRect) override;
    void OnAddressChanged(Web::IWindow*, const char* url, uint32_t bytes, bool committed) override;
    void OnDocumentCommitted(Web::IWindow*, const char* url, uint32_t bytes) override;
    void OnFocusRequest(Web::IWindow*) override;
    void OnFocusCycleA(Web::IWindow*) override;
    void OnFocusCycleB(Web::IWindow*) override;

private:
    void ScrollTexture(uint8_t* pixels, int32_t dx, int32_t dy, const Web::Rect& scroll);
    void CopyRect(uint8_t* pixels, const uint8_t* source, const Web::Rect& rect);

    Web::IWindow* m_window = nullptr;
    IWebBrowserNotify* m_notify;
    WebSize m_textureSize;
    std::unique_ptr<CWebTexture> m_texture;
    WebSize m_pageSize = {0, 0};
    std::vector<WebDirtyRect> m_dirty;
    // The texture has had a paint: its rows hold what was uploaded.
    bool m_painted = false;
    Web::IBrowserApi* m_api;
    WebBrowserContext::IWebBrowserContext* m_context;
};

}  // namespace WebBrowser
