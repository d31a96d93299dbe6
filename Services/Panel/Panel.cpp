#include "Services/Panel/Panel.h"

#include "Core/Basics/Str.h"

#include <mutex>

struct Panel {
    std::u16string title;
    uint32_t width;
    uint32_t height;
};

namespace {

class CRecordingCanvas final : public IPanelCanvas {
public:
    CRecordingCanvas(float width, float height, IPanelCanvasNotify* notify)
        : m_width(width), m_height(height), m_notify(notify) {}

    float Width() const override { return m_width; }
    float Height() const override { return m_height; }
    void FillRect(float x0, float y0, float x1, float y1, uint32_t color) override {
        m_ops.push_back(PanelDrawOp{PanelDrawOp::FILL, x0, y0, x1, y1, color, {}});
    }
    void Line(float x0, float y0, float x1, float y1, uint32_t color) override {
        m_ops.push_back(PanelDrawOp{PanelDrawOp::LINE, x0, y0, x1, y1, color, {}});
    }
    void Text(float x, float y, const char* text, uint32_t color) override {
        m_ops.push_back(PanelDrawOp{PanelDrawOp::TEXT, x, y, x, y, color, text ? text : ""});
    }
    void Invalidate() override {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        m_ops.clear();
        if (m_notify)
            m_notify->OnPaint(this);
        m_last = m_ops;
    }
    std::vector<PanelDrawOp> LastPaint() const override {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        return m_last;
    }
    void DeliverSize(float width, float height) override {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        m_width = width;
        m_height = height;
        if (m_notify)
            m_notify->OnSize(this, width, height);
    }
    void DeliverMouseMove(uint32_t x, uint32_t y) override {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        if (m_notify)
            m_notify->OnMouseMove(this, x, y);
    }
    void DeliverButtonDown(uint32_t button, uint32_t x, uint32_t y) override {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        if (m_notify)
            m_notify->OnButtonDown(this, button, x, y);
    }
    void DeliverButtonUp(uint32_t button) override {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        if (m_notify)
            m_notify->OnButtonUp(this, button);
    }
    void DeliverWheel(int32_t delta, uint32_t x, uint32_t y) override {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        if (m_notify)
            m_notify->OnWheel(this, delta, x, y);
    }

private:
    mutable std::recursive_mutex m_lock;
    float m_width;
    float m_height;
    IPanelCanvasNotify* m_notify;
    std::vector<PanelDrawOp> m_ops;
    std::vector<PanelDrawOp> m_last;
};

}  // namespace

Panel* PanelCreate(const wchar* title, uint32_t width, uint32_t height) {
    Panel* panel = new Panel;
    panel->title = title ? title : u"";
    panel->width = width;
    panel->height = height;
    return panel;
}

IPanelCanvas* PanelCanvasCreate(Panel* panel, IPanelCanvasNotify* notify) {
    if (!panel)
        return nullptr;
    return PanelCanvasCreateSized(static_cast<float>(panel->width), static_cast<float>(panel->height), notify);
}

IPanelCanvas* PanelCanvasCreateSized(float width, float height, IPanelCanvasNotify* notify) {
    CRecordingCanvas* canvas = new CRecordingCanvas(width, height, notify);
    canvas->DeliverSize(width, height);
    return canvas;
}

void PanelCanvasDestroy(IPanelCanvas* canvas) {
    delete canvas;
}

void PanelClose(Panel* panel) {
    delete panel;
}

const wchar* PanelGetTitle(const Panel* panel) {
    return panel ? panel->title.c_str() : u"";
}
