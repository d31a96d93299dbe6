#pragma once
// The web view context: owns every browser, makes library-backed ones while
// the browser library is loaded and fake ones otherwise, and pumps the
// library once per frame. The client starts its page engine through
// InitialiseEngine; until something starts a library, every browser is a
// fake one.

#include <string>
#include <vector>

#include "Engine/TovekWeb/WebBrowser.h"

namespace Web {
class IBrowserApi;
}

namespace WebBrowserContext {

class IWebBrowserContext {
public:
    // Writes the library's files into a fresh private folder under the
    // temporary folder, loads the library and initialises it; the library's
    // result, or 0 when any step failed (logged).
    virtual int32_t Initialise(const wchar* libraryFile, const wchar* processFile, const wchar* icuDataFile,
                               const wchar* wowFile, const wchar* folderName, int32_t value, int32_t enableFlags) = 0;
    // Starts the page engine of the installed loader, which is linked in and
    // has no files to write; its result, or 0 when it did not start (logged).
    virtual int32_t InitialiseEngine() { return 0; }
    // Pumps the library (dt is not used).
    virtual void Update(float dt) = 0;
    virtual void Shutdown() = 0;
    virtual WebBrowser::IWebBrowser* CreateBrowser(WebBrowser::IWebBrowserNotify* notify) = 0;
    virtual void DestroyBrowser(WebBrowser::IWebBrowser* browser) = 0;
    // browser[index] and index + 1, or null with index set to the count.
    virtual WebBrowser::IWebBrowser* EnumerateBrowsers(uint32_t* index) = 0;
    virtual ~IWebBrowserContext() = default;
};

// Library initialisation flags when the host enables its features.
constexpr uint32_t WEB_LIBRARY_ENABLE_FLAGS = 0x2406;

class CContext final : public IWebBrowserContext {
public:
    CContext() = default;
    ~CContext() override;
    CContext(const CContext&) = delete;
    CContext& operator=(const CContext&) = delete;

    int32_t Initialise(const wchar* libraryFile, const wchar* processFile, const wchar* icuDataFile,
                       const wchar* wowFile, const wchar* folderName, int32_t value, int32_t enableFlags) override;
    int32_t InitialiseEngine() override;
    void Update(float dt) override;
    void Shutdown() override;
    WebBrowser::IWebBrowser* CreateBrowser(WebBrowser::IWebBrowserNotify* notify) override;
    void DestroyBrowser(WebBrowser::IWebBrowser* browser) override;
    WebBrowser::IWebBrowser* EnumerateBrowsers(uint32_t* index) override;

    bool IsLibraryLoaded() const { return m_api != nullptr; }
    // The private folder the library's files went to (empty before).
    const std::u16string& GetFolder() const { return m_folder; }

private:
    std::vector<WebBrowser::IWebBrowser*> m_browsers;
    Web::IBrowserApi* m_api = nullptr;
    std::u16string m_folder;
};

// Copies a file of the game's file system to a new disk file (never an
// existing one, never through a link, mode 0600); false when the source is
// missing (logged; the caller stops), true otherwise, also when the write
// failed (logged).
bool WebExtractFile(const wchar* source, const wchar* destination);

}  // namespace WebBrowserContext

// The process-wide context (the built-in one unless another is installed).
WebBrowserContext::IWebBrowserContext* WebContextGet();
// Installs a context in place of the built-in one (null: the built-in one again).
void WebContextSet(WebBrowserContext::IWebBrowserContext* context);
