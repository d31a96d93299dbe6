#pragma once
// The engine side of a web page: IWebBrowser, the host's notify interface,
// the fake browser that stands in while no browser library is loaded, and
// the page texture the library-backed browser paints into.

#include <string>
#include <vector>

#include "Core/Basics/Types.h"

class CIGrTexture;

namespace WebBrowser {

class IWebBrowser;

// The key event the host passes on.
struct WebKeyEvent {
    uint32_t keyCode;    // engine key code
    uint32_t modifiers;  // passed to the library as they are
    wchar character;     // for KeyChar
};

// Engine key code to the library's: editing and arrow keys to their virtual
// keys, a few codes unchanged, every other through the character the key
// gives under the US layout.
uint32_t WebKeyCodeToBrowser(uint32_t keyCode);

// What the host (the web view widget) hears from its browser.
class IWebBrowserNotify {
public:
    virtual ~IWebBrowserNotify() = default;
    virtual void OnRelease() {}                                                  // 0: the browser goes away
    virtual void OnReserved() {}                                                 // 1
    virtual void OnConsoleLine(const wchar* source, const wchar* message, int32_t line) {
        (void)source, (void)message, (void)line;
    }                                                                            // 2
    virtual void OnLoadingStarted() {}                                           // 3
    virtual void OnLoadingFinished() {}                                          // 4
    virtual void OnRepaint() {}                                                  // 5
    virtual void OnShowText(const char* text) { (void)text; }                    // 6
    virtual void OnFocusRequest() {}                                             // 7
    virtual void OnFocusCycle() {}                                               // 8
    // 9: a message from the page; true when handled.
    virtual bool OnPageMessage(IWebBrowser* browser, const char* message, const wchar* a, const wchar* b) {
        (void)browser, (void)message, (void)a, (void)b;
        return false;
    }
    virtual void OnNewBrowser(IWebBrowser* browser) { (void)browser; }         // 10
    // 11: the page's address (UTF-8) changed: committed when the shown
    // document now comes from it, otherwise a load is on its way there.
    virtual void OnAddressChanged(const char* url, bool committed) { (void)url, (void)committed; }
    // 12: a new document, from url, replaced the shown one (its address was
    // reported committed just before).
    virtual void OnDocumentCommitted(const char* url) { (void)url; }

    // Set by the context when the browser is made for this notify.
    IWebBrowser* m_browser = nullptr;
};

struct WebDirtyRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
    bool operator==(const WebDirtyRect&) const = default;
};

// Texture format 2 (32-bit colour with alpha), flags at creation and on
// resize, and the allocation category of page textures.
constexpr uint32_t WEB_TEXTURE_FORMAT = 2;
constexpr uint32_t WEB_TEXTURE_FLAGS_CREATE = 0x60;
constexpr uint32_t WEB_TEXTURE_FLAGS_RESIZE = 0x40;
constexpr uint32_t WEB_TEXTURE_CATEGORY = 27;

// A page texture kept in main memory (4 bytes a pixel, rows of width * 4)
// and, while the graphics layer has a texture device, a graphics texture of
// the same size that each unlock brings up to date in the changed
// rectangles' bounds (cut to the texture), in one write.
class CWebTexture {
public:
    CWebTexture(uint32_t width, uint32_t height, uint32_t flags);
    ~CWebTexture();
    CWebTexture(const CWebTexture&) = delete;
    CWebTexture& operator=(const CWebTexture&) = delete;
    // The graphics texture the page is drawn with; null without a device.
    CIGrTexture* GetGrTexture() const { return m_grTexture; }
    uint32_t GetWidth() const { return m_width; }
    uint32_t GetHeight() const { return m_height; }
    uint32_t GetFlags() const { return m_flags; }
    uint32_t GetFormat() const { return WEB_TEXTURE_FORMAT; }
    uint32_t GetCategory() const { return WEB_TEXTURE_CATEGORY; }
    // Null when the texture has no pixels.
    uint8_t* LockForWrite();
    void UnlockDirty(uint32_t count, const WebDirtyRect* rects);
    const std::vector<WebDirtyRect>& GetLastDirty() const { return m_lastDirty; }
    const uint8_t* GetPixels() const { return m_pixels.data(); }

private:
    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_flags;
    std::vector<uint8_t> m_pixels;
    std::vector<WebDirtyRect> m_lastDirty;
    CIGrTexture* m_grTexture = nullptr;
};

struct WebSize {
    int32_t width;
    int32_t height;
};

// The size every library-backed browser's texture starts with, and the
// size the fake browser reports.
const WebSize* WebDefaultTextureSize();

class IWebBrowser {
public:
    virtual void LoadUrl(const char* url) = 0;
    virtual void Reload() = 0;
    virtual void Resize(int32_t width, int32_t height) = 0;
    virtual WebSize GetPageSize() = 0;
    virtual WebSize GetWindowSize() = 0;
    virtual CWebTexture* GetTexture() = 0;
    virtual const WebSize* GetTextureSize() = 0;
    virtual void MouseMove(int32_t x, int32_t y) = 0;
    virtual void MouseDown(int32_t x, int32_t y) = 0;
    virtual void MouseUp(int32_t x, int32_t y) = 0;
    virtual void MouseWheel(int32_t delta) = 0;
    virtual void KeyDown(const WebKeyEvent& event) = 0;
    virtual void KeyUp(const WebKeyEvent& event) = 0;
    virtual void KeyChar(const WebKeyEvent& event) = 0;
    virtual void KeyDownRaw(const WebKeyEvent& event) = 0;
    virtual void ExecuteScript(const wchar* script) = 0;
    virtual IWebBrowserNotify* GetNotify() = 0;
    virtual void SetNotify(IWebBrowserNotify* notify) = 0;
    virtual void Focus() = 0;
    virtual void Unfocus() = 0;
    virtual int32_t IsFake() = 0;
    virtual void SetWindowFlag(int32_t value) = 0;
    virtual void SetLanguage(int32_t language) = 0;
    virtual void SendWindowSignal() = 0;
    virtual void SendWindowStrings(const wchar* a, const wchar* b) = 0;
    virtual ~IWebBrowser() = default;
};

// Does nothing; stands in while no browser library is loaded.
class CFakeWebBrowser final : public IWebBrowser {
public:
    void LoadUrl(const char*) override {}
    void Reload() override {}
    void Resize(int32_t, int32_t) override {}
    WebSize GetPageSize() override { return {0, 0}; }
    WebSize GetWindowSize() override { return {0, 0}; }
    CWebTexture* GetTexture() override { return nullptr; }
    const WebSize* GetTextureSize() override { return WebDefaultTextureSize(); }
    void MouseMove(int32_t, int32_t) override {}
    void MouseDown(int32_t, int32_t) override {}
    void MouseUp(int32_t, int32_t) override {}
    void MouseWheel(int32_t) override {}
    void KeyDown(const WebKeyEvent&) override {}
    void KeyUp(const WebKeyEvent&) override {}
    void KeyChar(const WebKeyEvent&) override {}
    void KeyDownRaw(const WebKeyEvent&) override {}
    void ExecuteScript(const wchar*) override {}
    IWebBrowserNotify* GetNotify() override { return nullptr; }
    void SetNotify(IWebBrowserNotify*) override {}
    void Focus() override {}
    void Unfocus() override {}
    int32_t IsFake() override { return 1; }
    void SetWindowFlag(int32_t) override {}
    void SetLanguage(int32_t) override {}
    void SendWindowSignal() override {}
    void SendWindowStrings(const wchar*, const wchar*) override {}
};

// The URL as it may be logged: scheme, host and path, without the user
// part, the query and the fragment (they can carry session tokens).
std::string WebUrlForLog(const char* url);

// 16-bit text as UTF-8 (empty for null).
std::string WebToUtf8(const wchar* text);

// The next power of two at or above value (0 and powers of two unchanged).
uint32_t WebNextPowerOfTwo(uint32_t value);

}  // namespace WebBrowser
