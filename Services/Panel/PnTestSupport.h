#pragma once
// Test helpers of the tool panels: a root window without a native part, and
// a bounded pump of the window layer.

#include "Kits/Window/Window.h"
#include "Services/Panel/PnWindow.h"

#include <chrono>
#include <functional>

// A root with a public handle and no native window.
class CPanelTestRoot : public NPanel::CWindow {
public:
    int HasPublicHandle() override { return 1; }
};

// Pumps the window layer until the condition holds or five seconds pass.
inline bool PanelTestPumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        WindowPumpMessages(0);
    }
    return true;
}

// A painter over an offscreen window of the given size, for reading back
// what controls paint.
class CPanelTestPicture {
public:
    CPanelTestPicture(int32_t width, int32_t height)
        : m_window(new ::CWindow("Picture", static_cast<uint32_t>(width), static_cast<uint32_t>(height), 0)),
          m_painter(NPanel::PainterCreate(m_window, true)) {
        const NPanel::Rect all{0, 0, width, height};
        m_painter->FillRect(&all, 0xFF000000);
    }
    ~CPanelTestPicture() {
        delete m_painter;
        delete m_window;
    }
    CPanelTestPicture(const CPanelTestPicture&) = delete;
    CPanelTestPicture& operator=(const CPanelTestPicture&) = delete;

    NPanel::CPainter* Painter() const { return m_painter; }
    // The pixel as 0xRRGGBB.
    uint32_t At(int x, int y) const {
        const NPanel::PainterDc* dc = m_painter->GetDC();
        const uint8_t* p = dc->pixels + (static_cast<size_t>(y) * dc->width + x) * 4;
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }

private:
    ::CWindow* m_window;
    NPanel::CPainter* m_painter;
};
