#pragma once
// The self-drawn scroll bar of the tool panels, vertical or horizontal,
// optionally bound to the caller's int, which it keeps equal to its
// position. Owners hear it through SendNotify: 0 while the position moves,
// 1 at the end of a drag and after a wheel step.

#include "Services/Panel/PnControl.h"

namespace NPanel {

// State bits.
constexpr uint32_t SCROLL_LINE_BACK = 0x1;
constexpr uint32_t SCROLL_LINE_FORWARD = 0x2;
constexpr uint32_t SCROLL_THUMB = 0x4;
constexpr uint32_t SCROLL_PAGE_BACK = 0x8;
constexpr uint32_t SCROLL_PAGE_FORWARD = 0x10;

constexpr uint32_t SCROLL_BUTTON_REPEAT_MS = 100;
constexpr uint32_t SCROLL_PAGE_REPEAT_MS = 200;

class CScrollBar : public CControl {
public:
    CScrollBar(bool vertical, int* bound);
    ~CScrollBar() override;

    void OnMouseDoubleClick(int button, int modifiers, Point point) override;
    CControl* OnMouseDown(int button, int modifiers, Point point) override;
    void OnMouseMove(int modifiers, Point point) override;
    void OnMouseUp(int button, int modifiers, Point point) override;
    bool OnMouseWheel(int delta, int modifiers, Point point) override;
    void Paint(IPainter* painter) override;
    void RefreshValue() override;

    void SetRange(int range, int page, int line);
    int GetPosition() const { return m_position; }
    uint32_t GetState() const { return m_state; }
    // The thumb rectangle.
    Rect GetThumb() const;

private:
    static void OnRepeat(void* owner, uint32_t id);
    int ButtonLength() const;
    void Step();
    void SetPosition(int position);
    void StopRepeat();

    int m_line = 10;
    int m_grab = 0;
    int m_range = 1000;
    uint32_t m_state = 0;
    int m_position = 0;
    int* m_bound;
    uint32_t m_timer = 0;
    bool m_vertical;
    int m_page = 100;
};

}  // namespace NPanel

NPanel::CControl* PanelScrollBarCreate(bool vertical, int* bound);
void PanelScrollBarSetRange(NPanel::CControl* bar, int range, int page, int line);
