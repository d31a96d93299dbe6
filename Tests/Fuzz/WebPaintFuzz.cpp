// Paint callbacks from the browser library (rectangles, scroll offsets and
// sizes chosen by the page): every copy and scroll stays inside the page
// texture, whatever the rectangles say, and resizes keep the texture a
// power of two at least the page size.

#include "Tests/Fuzz/FuzzTarget.h"

#include <cstring>

#include "Engine/TovekWeb/ChromeWebBrowser.h"

namespace {

// Stands in for the browser's window and ignores what it is told, so the paint code runs without a
// browser process. GetSize still writes both outputs, which gives its caller zeros instead of
// unset integers.
class CQuietWindow : public Web::IWindow {
public:
    void SetDelegate(Web::IWindowDelegate*) override {}
    void SetFlag(int32_t) override {}
    void Focus() override {}
    void Unfocus() override {}
    void MouseMoved(int32_t, int32_t) override {}
    void MouseButton(uint32_t, bool, uint32_t) override {}
    void MouseWheel(int32_t, int32_t) override {}
    void TextInput(const wchar*, uint32_t) override {}
    void Key(bool, uint32_t, uint32_t, uint32_t) override {}
    void Resize(int32_t, int32_t) override {}
    void ExecuteScript(const wchar*, uint32_t) override {}
    void Navigate(const char*, uint32_t) override {}
    void Reload() override {}
    void GetSize(int32_t* w, int32_t* h) override { *w = *h = 0; }
    void SetLanguage(int32_t) override {}
    void Signal() override {}
    void SendStrings(const char*, const char*) override {}
};

// Hands out its own member from CreateWindow, which is why DestroyWindow has nothing to free. The
// window lives exactly as long as the API object.
class CQuietApi : public Web::IBrowserApi {
public:
    int32_t Initialise(uint32_t, const wchar*, int32_t) override { return 0; }
    void Update() override {}
    void Shutdown() override {}
    Web::IWindow* CreateWindow() override { return &window; }
    void DestroyWindow(Web::IWindow*) override {}
    CQuietWindow window;
};

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    // Takes two bytes in the host's order and widens them with their sign, so FF FF gives -1. Past
    // the end it returns 0 but still advances, so a case cut off in mid-step is completed with
    // zeros and More() then ends the loop.
    int32_t Next() {
        int16_t v = 0;
        if (at + 2 <= size)
            std::memcpy(&v, data + at, 2);
        at += 2;
        return v;
    }
    bool More() const { return at < size; }
};

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    // Declared before the browser, which gets pointers to both objects, so that they are destroyed
    // after it.
    CQuietApi api;
    WebBrowser::IWebBrowserNotify notify;
    WebBrowser::CChromeWebBrowser browser(&notify, &api, nullptr);
    Reader in{data, size};
    // The largest rectangle a source may describe: its pixels are supplied.
    static std::vector<uint8_t> source(256 * 256 * 4, 0x5A);
    // The step limit bounds the time that one long input can take.
    for (int step = 0; in.More() && step < 64; ++step) {
        // Two bits pick the step: 0 resizes, while 1, 2 and 3 paint.
        const int32_t op = in.Next() & 3;
        if (op == 0) {
            // The mask also turns negatives into sizes from 0 to 2047; -1 becomes 2047.
            const int32_t w = in.Next() & 0x7FF;
            const int32_t h = in.Next() & 0x7FF;
            browser.Resize(w, h);
            const WebBrowser::WebSize* size = browser.GetTextureSize();
            FUZZ_CHECK(size->width >= w && size->height >= h);
            FUZZ_CHECK(browser.GetTexture()->GetWidth() == (uint32_t)size->width);
            continue;
        }
        Web::Rect rects[4];
        const uint32_t count = (uint32_t)(in.Next() & 3);
        for (uint32_t i = 0; i < count; ++i) {
            // Braced initialisers are evaluated from left to right, so the words land in a fixed
            // order. The positions keep their full signed range; the last two values stay at 255
            // or less, within the 256 by 256 source.
            rects[i] = {in.Next(), in.Next(), in.Next() & 0xFF, in.Next() & 0xFF};
        }
        const int32_t dx = in.Next();
        const int32_t dy = in.Next();
        // Left unmasked, so the scroll rectangle can be negative or far larger than the page.
        const Web::Rect scroll = {in.Next(), in.Next(), in.Next(), in.Next()};
        static_cast<Web::IWindowDelegate&>(browser).OnPaint(&api.window, source.data(), rects[0], count, rects, dx,
                                                            dy, scroll);
        FUZZ_CHECK(browser.GetDirtyList().empty());
    }
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    auto words = [](std::initializer_list<int16_t> values) {
        FuzzBytes bytes;
        // Low byte first, as Next() reads it on a little-endian host: 1100 (0x044C) becomes 4C 04.
        for (int16_t v : values) {
            bytes.push_back((uint8_t)(v & 0xFF));
            bytes.push_back((uint8_t)((v >> 8) & 0xFF));
        }
        return bytes;
    };
    seeds->push_back({"resize", words({0, 1100, 300, 0, 800, 600})});
    // Operation 1 with no rectangles, dx 0, dy 5 and the scroll area {0, 0, 100, 50}.
    seeds->push_back({"scroll", words({1, 0, 0, 5, 0, 0, 100, 50})});
    seeds->push_back({"copy", words({2, 1, 10, 20, 2, 3, 0, 0, 0, 0, 0, 0})});
    // Two rectangles, one starting at -32 and one at 1000, then a scroll by -7 and 9.
    seeds->push_back({"edges", words({1, 2, -32, -32, 64, 64, 1000, 1000, 64, 64, -7, 9, 1000, 1000, 500, 500})});
}
