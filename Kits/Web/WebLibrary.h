#pragma once
// Our layer in place of the browser library: the API object, its windows
// and the delegate through which a window calls back. The page engine
// beneath it (WebEngineWpe.h) comes through a loader the client installs;
// tests install a scripted one. Without a loader, loading the library fails
// (logged by the caller) and the web view uses its fake browsers.

#include "Core/Basics/Types.h"

namespace Web {

struct Rect {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
};

class IWindow;

// Window callbacks; every one does nothing unless overridden.
class IWindowDelegate {
public:
    virtual ~IWindowDelegate() = default;
    virtual void OnLoadingStarted(IWindow*) {}
    virtual void OnLoad(IWindow*) {}
    virtual void OnConsoleMessage(IWindow*, const wchar* message, uint32_t messageChars, const wchar* source,
                                  uint32_t sourceChars, int32_t line) {
        (void)message, (void)messageChars, (void)source, (void)sourceChars, (void)line;
    }
    virtual void OnCrashed(IWindow*) {}
    // A message from the page with two further strings (pointer and length each).
    virtual void OnPageMessage(IWindow*, const wchar* message, uint32_t messageChars, const wchar* a,
                               uint32_t aChars, const wchar* b, uint32_t bChars) {
        (void)message, (void)messageChars, (void)a, (void)aChars, (void)b, (void)bChars;
    }
    // The page opened a window.
    virtual void OnWindowCreated(IWindow*, IWindow* created) { (void)created; }
    // Page pixels (4 bytes each) for the copy rectangles; a scroll of the
    // scroll rectangle by (dx, dy) comes first.
    virtual void OnPaint(IWindow*, const uint8_t* pixels, const Rect& sourceRect, uint32_t copyCount,
                         const Rect* copyRects, int32_t dx, int32_t dy, const Rect& scrollRect) {
        (void)pixels, (void)sourceRect, (void)copyCount, (void)copyRects, (void)dx, (void)dy, (void)scrollRect;
    }
    // The page's address changed: committed when the shown document now comes
    // from it, otherwise a load (or its redirect) is on its way there.
    virtual void OnAddressChanged(IWindow*, const char* url, uint32_t bytes, bool committed) {
        (void)url, (void)bytes, (void)committed;
    }
    // A new document, from url, replaced the shown one (after its address
    // was reported committed); a change within a document is no new one.
    virtual void OnDocumentCommitted(IWindow*, const char* url, uint32_t bytes) { (void)url, (void)bytes; }
    virtual void OnFocusRequest(IWindow*) {}
    virtual void OnFocusCycleA(IWindow*) {}
    virtual void OnFocusCycleB(IWindow*) {}
};

class IWindow {
public:
    virtual ~IWindow() = default;
    virtual void SetDelegate(IWindowDelegate* delegate) = 0;
    virtual void SetFlag(int32_t value) = 0;
    virtual void Focus() = 0;
    virtual void Unfocus() = 0;
    virtual void MouseMoved(int32_t x, int32_t y) = 0;
    virtual void MouseButton(uint32_t button, bool pressed, uint32_t clicks) = 0;
    virtual void MouseWheel(int32_t horizontal, int32_t vertical) = 0;
    virtual void TextInput(const wchar* chars, uint32_t count) = 0;
    // keyCode: a Windows virtual key; modifiers: 1 Alt, 2 Control, 4 Shift.
    virtual void Key(bool pressed, uint32_t modifiers, uint32_t keyCode, uint32_t scanCode) = 0;
    virtual void Resize(int32_t width, int32_t height) = 0;
    virtual void ExecuteScript(const wchar* script, uint32_t chars) = 0;
    virtual void Navigate(const char* url, uint32_t bytes) = 0;
    virtual void Reload() = 0;
    virtual void GetSize(int32_t* width, int32_t* height) = 0;
    virtual void SetLanguage(int32_t language) = 0;
    virtual void Signal() = 0;
    virtual void SendStrings(const char* a, const char* b) = 0;
};

class IBrowserApi {
public:
    virtual ~IBrowserApi() = default;
    virtual int32_t Initialise(uint32_t flags, const wchar* profileFolder, int32_t value) = 0;
    virtual void Update() = 0;
    virtual void Shutdown() = 0;
    virtual IWindow* CreateWindow() = 0;
    virtual void DestroyWindow(IWindow* window) = 0;
};

// Loads the library at a path and gives its API object; null when it
// cannot. The library stays loaded until WebLibraryUnload.
using BrowserLibraryLoader = IBrowserApi* (*)(const wchar* libraryPath);

void WebLibrarySetLoader(BrowserLibraryLoader loader);
// Null when no loader is installed or the loader fails.
IBrowserApi* WebLibraryLoad(const wchar* libraryPath);
void WebLibraryUnload(IBrowserApi* api);

}  // namespace Web
