/*
 * Ties one library window to one texture. Host calls go to the window and are dropped while there
 * is none; the window's callbacks come back through the delegate interface and go on to m_notify,
 * if one is set. A paint first scrolls pixels the texture already holds, then copies new
 * rectangles over them, gathering the touched areas in m_dirty, which is handed to the texture and
 * emptied before the host hears of the repaint. m_painted tells the copy step whether the
 * texture's old rows may be compared with the new ones.
 */
#include "Engine/TovekWeb/ChromeWebBrowser.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"

namespace WebBrowser {

namespace {

// Counts wchar units up to the terminator, for library calls that take a length beside the text;
// null counts as 0.
uint32_t WideLength(const wchar* text) {
    uint32_t n = 0;
    while (text && text[n])
        ++n;
    return n;
}

}  // namespace

// Only a browser with a notify makes a window here, at the texture's size; m_pageSize stays 0 by 0
// until the first Resize. The notify, the api and the context are not owned: the destructor still
// uses the first two, so they must outlive the browser, or the notify be replaced through
// SetNotify.
CChromeWebBrowser::CChromeWebBrowser(IWebBrowserNotify* notify, Web::IBrowserApi* api,
                                     WebBrowserContext::IWebBrowserContext* context)
    : m_notify(notify), m_api(api), m_context(context) {
    const WebSize* size = WebDefaultTextureSize();
    m_textureSize = {(int32_t)WebNextPowerOfTwo((uint32_t)size->width), (int32_t)WebNextPowerOfTwo((uint32_t)size->height)};
    m_texture = std::make_unique<CWebTexture>(m_textureSize.width, m_textureSize.height, WEB_TEXTURE_FLAGS_CREATE);
    m_dirty.reserve(16);
    if (notify && m_api) {
        m_window = m_api->CreateWindow();
        if (m_window) {
            m_window->SetDelegate(this);
            m_window->SetFlag(1);
            m_window->Resize(m_textureSize.width, m_textureSize.height);
        }
    }
}

// The notify hears of the release while the window still exists. An adopted window is destroyed
// here just like one made by the constructor.
CChromeWebBrowser::~CChromeWebBrowser() {
    if (m_notify)
        m_notify->OnRelease();
    if (m_window && m_api)
        m_api->DestroyWindow(m_window);
}

// Runs the window's own size through Resize, so that the texture and m_pageSize fit a window that
// was made elsewhere. Null leaves the browser without a window, and later input does nothing.
void CChromeWebBrowser::AdoptWindow(Web::IWindow* window) {
    m_window = window;
    if (!window)
        return;
    window->SetDelegate(this);
    int32_t width = 0;
    int32_t height = 0;
    window->GetSize(&width, &height);
    Resize(width, height);
}

void CChromeWebBrowser::LoadUrl(const char* url) {
    if (!url)
        return;
    // Only the log gets the shortened URL; the window navigates to the full one.
    LogPrintf(LOG_PERF, "Loading URL: %s", WebUrlForLog(url).c_str());
    if (m_window)
        m_window->Navigate(url, (uint32_t)std::strlen(url));
}

void CChromeWebBrowser::Reload() {
    if (m_window)
        m_window->Reload();
}

void CChromeWebBrowser::Resize(int32_t width, int32_t height) {
    // A zero (or negative) side counts as one pixel, so that a replaced
    // texture always has pixels to paint into.
    const int32_t tw = (int32_t)WebNextPowerOfTwo((uint32_t)std::max(width, 1));
    const int32_t th = (int32_t)WebNextPowerOfTwo((uint32_t)std::max(height, 1));
    // A texture large enough on both sides is kept, so shrinking a page allocates nothing. If
    // either side is short, both are taken anew: going from 1024x1024 to a 1500x300 page gives
    // 2048x512. The old texture is destroyed, so a pointer from an earlier GetTexture must not be
    // used after a Resize.
    if (m_textureSize.width < tw || m_textureSize.height < th) {
        m_texture = std::make_unique<CWebTexture>(tw, th, WEB_TEXTURE_FLAGS_RESIZE);
        m_textureSize = {tw, th};
        // The new texture's memory starts as zeros that were never reported; comparing against it
        // would let an all-zero row pass as already painted.
        m_painted = false;
    }
    m_pageSize = {width, height};
    if (m_window)
        m_window->Resize(width, height);
}

// Asks the window itself, so the answer can differ from GetPageSize, which repeats the last size
// given to Resize.
WebSize CChromeWebBrowser::GetWindowSize() {
    WebSize size = {0, 0};
    if (m_window)
        m_window->GetSize(&size.width, &size.height);
    return size;
}

void CChromeWebBrowser::MouseMove(int32_t x, int32_t y) {
    if (m_window)
        m_window->MouseMoved(x, y);
}

// The coordinates are dropped, as the button call carries no position: a click at a new place
// needs a MouseMove first.
void CChromeWebBrowser::MouseDown(int32_t, int32_t) {
    if (m_window)
        m_window->MouseButton(0, true, 1);
}

void CChromeWebBrowser::MouseUp(int32_t, int32_t) {
    if (m_window)
        m_window->MouseButton(0, false, 1);
}

void CChromeWebBrowser::MouseWheel(int32_t delta) {
    if (m_window)
        m_window->MouseWheel(0, delta);
}

void CChromeWebBrowser::KeyDown(const WebKeyEvent& event) {
    if (m_window)
        m_window->Key(true, event.modifiers, WebKeyCodeToBrowser(event.keyCode), 0);
}

void CChromeWebBrowser::KeyUp(const WebKeyEvent& event) {
    if (m_window)
        m_window->Key(false, event.modifiers, WebKeyCodeToBrowser(event.keyCode), 0);
}

void CChromeWebBrowser::KeyChar(const WebKeyEvent& event) {
    if (!m_window)
        return;
    // One wchar unit is sent as text; the terminator is there but not counted in the length.
    const wchar text[2] = {event.character, 0};
    m_window->TextInput(text, 1);
}

// Unlike KeyDown, passes the key code on untranslated, for a caller that already has the library's
// code: 37 stays 37 here, while KeyDown turns engine code 29 into 37.
void CChromeWebBrowser::KeyDownRaw(const WebKeyEvent& event) {
    if (m_window)
        m_window->Key(true, event.modifiers, event.keyCode, 0);
}

void CChromeWebBrowser::ExecuteScript(const wchar* script) {
    if (m_window && script)
        m_window->ExecuteScript(script, WideLength(script));
}

void CChromeWebBrowser::Focus() {
    if (m_window)
        m_window->Focus();
}

void CChromeWebBrowser::Unfocus() {
    if (m_window)
        m_window->Unfocus();
}

void CChromeWebBrowser::SetWindowFlag(int32_t value) {
    if (m_window)
        m_window->SetFlag(value);
}

void CChromeWebBrowser::SetLanguage(int32_t language) {
    if (m_window)
        m_window->SetLanguage(language);
}

void CChromeWebBrowser::SendWindowSignal() {
    if (m_window)
        m_window->Signal();
}

void CChromeWebBrowser::SendWindowStrings(const wchar* a, const wchar* b) {
    // Null strings arrive as empty ones. The converted copies live only until the call returns.
    if (m_window)
        m_window->SendStrings(WebToUtf8(a).c_str(), WebToUtf8(b).c_str());
}

//----------------------------------------------------------------------------
// Window callbacks

void CChromeWebBrowser::OnLoadingStarted(Web::IWindow*) {
    if (m_notify) {
        m_notify->OnLoadingStarted();
        m_notify->OnFocusCycle();
    }
}

void CChromeWebBrowser::OnLoad(Web::IWindow*) {
    if (m_notify)
        m_notify->OnLoadingFinished();
}

void CChromeWebBrowser::OnConsoleMessage(Web::IWindow*, const wchar* message, uint32_t, const wchar* source, uint32_t,
                                         int32_t line) {
    if (m_notify)
        m_notify->OnConsoleLine(source, message, line);
}

void CChromeWebBrowser::OnCrashed(Web::IWindow*) {
    static const char text[] = "renderer instance has crashed ";
    LogPrintf(LOG_DEBUG, "%s", text);
    if (m_notify)
        m_notify->OnShowText(text);
}

void CChromeWebBrowser::OnPageMessage(Web::IWindow*, const wchar* message, uint32_t, const wchar* a, uint32_t,
                                      const wchar* b, uint32_t) {
    if (!m_notify)
        return;
    const std::string utf8 = WebToUtf8(message);
    // The UTF-8 copy ends with this method, so a notify that needs the message later has to copy
    // it. Its handled result is not passed back to the window.
    m_notify->OnPageMessage(this, utf8.c_str(), a, b);
}

void CChromeWebBrowser::OnWindowCreated(Web::IWindow*, Web::IWindow* created) {
    if (!m_notify || !m_context)
        return;
    // Without a notify the new browser makes no window of its own, which leaves room for the one
    // the page opened. The context owns the browser, so it ends through DestroyBrowser or the
    // context's Shutdown.
    IWebBrowser* browser = m_context->CreateBrowser(nullptr);
    if (!browser)
        return;
    // The context gives a fake browser when it has no library, and the cast below would be wrong
    // for it.
    if (!browser->IsFake())
        static_cast<CChromeWebBrowser*>(browser)->AdoptWindow(created);
    // The new browser has no notify yet; until the host sets one, its callbacks reach nobody.
    m_notify->OnNewBrowser(browser);
}

void CChromeWebBrowser::OnAddressChanged(Web::IWindow*, const char* url, uint32_t bytes, bool committed) {
    // The text is cut at bytes or at an earlier zero, so it need not end in a zero itself; the
    // copy gives the notify a terminated string, valid during the call only.
    if (m_notify && url)
        m_notify->OnAddressChanged(std::string(url, strnlen(url, bytes)).c_str(), committed);
}

void CChromeWebBrowser::OnDocumentCommitted(Web::IWindow*, const char* url, uint32_t bytes) {
    if (m_notify && url)
        m_notify->OnDocumentCommitted(std::string(url, strnlen(url, bytes)).c_str());
}

void CChromeWebBrowser::OnFocusRequest(Web::IWindow*) {
    if (m_notify)
        m_notify->OnFocusCycle();
}

void CChromeWebBrowser::OnFocusCycleA(Web::IWindow*) {
    if (m_notify)
        m_notify->OnFocusRequest();
}

void CChromeWebBrowser::OnFocusCycleB(Web::IWindow*) {
    if (m_notify)
        m_notify->OnFocusRequest();
}

// Moves the part of the scroll rectangle that stays visible by (dx, dy),
// rows in the order that overwrites none before it is read. Both ends are
// kept inside the texture.
void CChromeWebBrowser::ScrollTexture(uint8_t* pixels, int32_t dx, int32_t dy, const Web::Rect& s) {
    // Works on source coordinates: the pixels whose source and destination both lie in the scroll
    // rectangle. For a 100x100 rectangle at 0,0 and dy = -10, rows 10 to 99 move to rows 0 to 89.
    // The 64-bit sums keep large offsets from overflowing.
    int64_t left = std::max<int64_t>(s.x, (int64_t)s.x - dx);
    int64_t top = std::max<int64_t>(s.y, (int64_t)s.y - dy);
    int64_t right = std::min<int64_t>((int64_t)s.x + s.width, (int64_t)s.x + s.width - dx);
    int64_t bottom = std::min<int64_t>((int64_t)s.y + s.height, (int64_t)s.y + s.height - dy);
    if (right <= left || bottom <= top)
        return;
    // The destination is marked before the cut to the texture; UnlockDirty cuts it again for the
    // upload.
    m_dirty.push_back({(int32_t)(left + dx), (int32_t)(top + dy), (int32_t)(right + dx), (int32_t)(bottom + dy)});
    const int64_t tw = m_textureSize.width;
    const int64_t th = m_textureSize.height;
    // Source and destination both inside the texture.
    left = std::max<int64_t>({left, 0, -(int64_t)dx});
    top = std::max<int64_t>({top, 0, -(int64_t)dy});
    right = std::min<int64_t>({right, tw, tw - dx});
    bottom = std::min<int64_t>({bottom, th, th - dy});
    if (right <= left || bottom <= top)
        return;
    const size_t rowBytes = (size_t)(right - left) * 4;
    const size_t stride = (size_t)tw * 4;
    auto moveRow = [&](int64_t y) {
        std::memmove(pixels + (size_t)(y + dy) * stride + (size_t)(left + dx) * 4, pixels + (size_t)y * stride + (size_t)left * 4,
                     rowBytes);
    };
    // Moving down starts at the bottom row: with dy = 5, row 10 lands on row 15, which must have
    // moved by then. With dy = 0 a row overlaps itself, which memmove allows.
    if (dy > 0) {
        for (int64_t y = bottom - 1; y >= top; --y)
            moveRow(y);
    } else {
        for (int64_t y = top; y < bottom; ++y)
            moveRow(y);
    }
}

// Copies one rectangle of page pixels (rows of its own width) into the
// texture; the part outside the texture is dropped. Once the texture has had
// its first paint, rows that already hold those pixels are left alone, and
// only the band of rows that changed is marked dirty.
void CChromeWebBrowser::CopyRect(uint8_t* pixels, const uint8_t* source, const Web::Rect& r) {
    if (r.width <= 0 || r.height <= 0 || !source)
        return;
    const int64_t x0 = std::max<int64_t>(r.x, 0);
    const int64_t y0 = std::max<int64_t>(r.y, 0);
    const int64_t x1 = std::min<int64_t>((int64_t)r.x + r.width, m_textureSize.width);
    const int64_t y1 = std::min<int64_t>((int64_t)r.y + r.height, m_textureSize.height);
    if (x1 <= x0 || y1 <= y0)
        return;
    const size_t sourceStride = (size_t)r.width * 4;
    const size_t stride = (size_t)m_textureSize.width * 4;
    const size_t rowBytes = (size_t)(x1 - x0) * 4;
    // Starts as an empty band, so first stays at or above last if no row differs. If only rows 12
    // and 15 change, the band is 12 to 16, end excluded, with the equal rows between them
    // included.
    int64_t first = y1;
    int64_t last = y0;
    for (int64_t y = y0; y < y1; ++y) {
        // The source offset counts from the uncut rectangle: with r.x = -3, x0 is 0 and the first
        // 3 pixels, 12 bytes, of each source row are skipped.
        const uint8_t* from = source + (size_t)(y - r.y) * sourceStride + (size_t)(x0 - r.x) * 4;
        uint8_t* to = pixels + (size_t)y * stride + (size_t)x0 * 4;
        if (m_painted && std::memcmp(to, from, rowBytes) == 0)
            continue;
        std::memcpy(to, from, rowBytes);
        first = std::min(first, y);
        last = y + 1;
    }
    if (first < last)
        m_dirty.push_back({r.x, (int32_t)first, r.x + r.width, (int32_t)last});
}

void CChromeWebBrowser::OnPaint(Web::IWindow*, const uint8_t* source, const Web::Rect&, uint32_t copyCount,
                                const Web::Rect* copyRects, int32_t dx, int32_t dy, const Web::Rect& scroll) {
    if (scroll.x + scroll.width != 0 && scroll.y + scroll.height != 0)
        m_dirty.push_back({scroll.x, scroll.y, scroll.x + scroll.width, scroll.y + scroll.height});
    uint8_t* pixels = m_texture ? m_texture->LockForWrite() : nullptr;
    if (!pixels) {
        // The paint is dropped, and so are its rectangles.
        m_dirty.clear();
        return;
    }
    // Scrolling comes before copying: the new rectangles belong to the scrolled picture, and
    // CopyRect compares against what the scroll left in place. The other way round, fresh pixels
    // would be moved away.
    if (dx || dy)
        ScrollTexture(pixels, dx, dy, scroll);
    const uint8_t* from = source;
    for (uint32_t i = 0; copyRects && i < copyCount; ++i) {
        // Each rectangle's rows are read from the start of the pixels.
        CopyRect(pixels, from, copyRects[i]);
    }
    // The texture takes its own copy of the list, so m_dirty can be emptied for the next paint.
    // The upload is done before OnRepaint, so a host that draws from that call finds the new
    // pixels.
    m_texture->UnlockDirty((uint32_t)m_dirty.size(), m_dirty.data());
    const bool changed = !m_dirty.empty();
    m_dirty.clear();
    // A paint that changed nothing is neither uploaded nor reported.
    if (!changed)
        return;
    m_painted = true;
    if (m_notify)
        m_notify->OnRepaint();
}

}  // namespace WebBrowser
