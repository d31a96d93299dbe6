/*
 * Gives panel tests a control tree to drive and two ways to check painting. A test holds a
 * frameless panel through its counted handle, adds controls under the root, and pumps messages
 * until a posted result shows. Pixels are checked by painting through a real painter and reading
 * its bitmap back. Draw calls are checked with a recording painter, which keeps texts and float
 * paths and answers text measures with fixed numbers, so that layout does not depend on a font.
 */
#pragma once
// Test helpers of the tool panels: a root window without a native part, and
// a bounded pump of the window layer.

#include "Kits/Window/Window.h"
#include "Services/Panel/Panel.h"
#include "Services/Panel/PnWindow.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// A root with a public handle and no native window.
class CPanelTestRoot : public NPanel::CWindow {
public:
    int HasPublicHandle() override { return 1; }
};

// A frameless tool panel of the given client size, for controls added to it
// by name; Root() is its control tree.
class CPanelTestPanel {
public:
    // PanelCreate returns the counted handle, and the dynamic_cast reaches the window side of the
    // same object. The cast is not checked, so creation has to succeed.
    CPanelTestPanel(int32_t width, int32_t height)
        : m_handle(PanelCreate(u"Test", static_cast<uint32_t>(width), static_cast<uint32_t>(height), nullptr,
                               nullptr, PANEL_FLAG_FRAMELESS, nullptr)),
          m_root(dynamic_cast<NPanel::CWindow*>(m_handle)) {
        m_root->SetSize(NPanel::Size{width, height});
    }
    // Gives back the reference from PanelCreate. The root is the same object and is not deleted on
    // its own.
    ~CPanelTestPanel() { m_handle->Release(); }
    // A copy would release the one reference twice.
    CPanelTestPanel(const CPanelTestPanel&) = delete;
    CPanelTestPanel& operator=(const CPanelTestPanel&) = delete;

    CRefObject* Handle() const { return m_handle; }
    NPanel::CWindow& Root() const { return *m_root; }

private:
    // Declared before m_root, whose initialiser casts it.
    CRefObject* m_handle;
    NPanel::CWindow* m_root;
};

// Pumps the window layer until the condition holds or five seconds pass.
inline bool PanelTestPumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The condition is tested before the clock, so one that already holds needs no pumping. The
    // deadline is looked at only between pumps, so a slow message handler can run past it.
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
        // Opaque black makes a pixel that no control painted read as 0 from At().
        m_painter->FillRect(&all, 0xFF000000);
    }
    ~CPanelTestPicture() {
        // The painter was made on the window, so it goes first.
        delete m_painter;
        delete m_window;
    }
    CPanelTestPicture(const CPanelTestPicture&) = delete;
    CPanelTestPicture& operator=(const CPanelTestPicture&) = delete;

    NPanel::CPainter* Painter() const { return m_painter; }
    // The pixel as 0xRRGGBB.
    uint32_t At(int x, int y) const {
        const NPanel::PainterDc* dc = m_painter->GetDC();
        // Four bytes a pixel, rows of dc->width pixels: in a bitmap 100 wide, x 3 and y 2 start at
        // byte (200 + 3) * 4 = 812. The point must lie inside the bitmap.
        const uint8_t* p = dc->pixels + (static_cast<size_t>(y) * dc->width + x) * 4;
        // The first byte is the lowest: bytes 11 22 33 (hex) give 0x332211. The fourth byte is
        // left out.
        return p[0] | (p[1] << 8) | (p[2] << 16);
    }

private:
    ::CWindow* m_window;
    NPanel::CPainter* m_painter;
};

// A painter that keeps the texts drawn and the colours of the strokes and
// fills, in logical coordinates, for tests of what an owner paints.
class CPanelRecordingPainter final : public NPanel::IPainter {
public:
    struct Op {
        enum EKind { TEXT, STROKE, FILL, IMAGE };
        EKind kind;
        uint32_t color;
        // Pairs of x and y: one pair for a text, one for each point of a path, none for an image.
        std::vector<float> xy;
        std::string text;
    };
    std::vector<Op> ops;

    // The colour must match in all 32 bits, alpha included.
    size_t Count(Op::EKind kind, uint32_t color) const {
        size_t n = 0;
        for (const Op& op : ops)
            n += op.kind == kind && op.color == color;
        return n;
    }
    // Matches a whole drawn text, not a part of one.
    bool HasText(const std::string& text) const {
        for (const Op& op : ops)
            if (op.kind == Op::TEXT && op.text == text)
                return true;
        return false;
    }

    // The empty overrides leave no trace in ops: a FillRect, for one, does not count as a FILL.
    void ClipRect(const NPanel::Rect*) override {}
    void PopClip() override {}
    void PushClip() override {}
    void DrawEllipse(const NPanel::Rect*, uint32_t, uint32_t) override {}
    void DrawImage(const NPanel::Rect*, PanelImage*) override {}
    void DrawImageAlpha(const NPanel::Rect*, PanelImage*) override {}
    void DrawLine(const NPanel::Point*, const NPanel::Point*, uint32_t) override {}
    void DrawXorLine(const NPanel::Point*, const NPanel::Point*) override {}
    void DrawPixel(int, int, uint32_t) override {}
    void DrawPolygon(int, const NPanel::Point*, uint32_t, uint32_t) override {}
    void DrawBevel(const NPanel::Rect*, uint32_t, bool, bool) override {}
    void FillRect(const NPanel::Rect*, uint32_t) override {}
    void XorRect(const NPanel::Rect*) override {}
    void FrameRect(const NPanel::Rect*, uint32_t) override {}
    void DrawFocusLine(const NPanel::Point*, const NPanel::Point*) override {}
    void DrawFocusRect(const NPanel::Rect*) override {}
    // Each character is cut to one byte, so only ASCII text compares as written. A null text is
    // recorded as an empty one.
    void DrawText(const wchar* text, const NPanel::Point* at, uint32_t color) override {
        std::string ascii;
        for (const wchar* p = text; p && *p; ++p)
            ascii.push_back(static_cast<char>(*p));
        ops.push_back(Op{Op::TEXT, color, {static_cast<float>(at->x), static_cast<float>(at->y)}, ascii});
    }
    void SetFont(const wchar*, int, int) override {}
    void PresentClient() override {}
    void PresentWindow() override {}
    void AttachWindowDC() override {}
    // Owners that skip hidden parts still draw everything.
    bool IsRectVisible(const NPanel::Rect*) override { return true; }
    int GetTextHeight(const wchar*) override { return 12; }
    // Seven units a character: "Save" measures 28.
    int GetTextWidth(const wchar* text) override {
        int n = 0;
        for (const wchar* p = text; p && *p; ++p)
            ++n;
        return 7 * n;
    }
    void ResetTransform() override {}
    void SetAdvancedMode(bool) override {}
    void PopTransform() override {}
    void PushTransform() override {}
    void Rotate(float) override {}
    void Scale(const float*) override {}
    void Translate(const NPanel::Point*) override {}
    // There is no bitmap behind this painter; code that reads pixels needs CPanelTestPicture.
    NPanel::PainterDc* GetDC() override { return nullptr; }
    void SetWorldTransform(const NPanel::PainterTransform*) override {}
    void FillPathF(int count, const float* xy, uint32_t color, bool) override {
        // The count is in points, so 3 points copy 6 floats. The copy lets the caller's array go
        // after the call.
        ops.push_back(Op{Op::FILL, color, std::vector<float>(xy, xy + 2 * count), {}});
    }
    void StrokePathF(int count, const float* xy, bool, uint32_t color, bool) override {
        ops.push_back(Op{Op::STROKE, color, std::vector<float>(xy, xy + 2 * count), {}});
    }
    void DrawImageF(const float*, const PanelImage*, bool) override {
        // Keeps only that an image was drawn; Count finds it under colour 0.
        ops.push_back(Op{Op::IMAGE, 0, {}, {}});
    }
};
