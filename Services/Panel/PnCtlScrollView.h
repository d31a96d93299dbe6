#pragma once
// The scroll view of the tool panels: fills its parent downwards and
// scrolls its children vertically, with a scroll bar shown only while the
// content is taller than the view.

#include "Services/Panel/PnControl.h"

namespace NPanel {
namespace NScrollView {

class CScrollView : public CControl {
public:
    CScrollView();

    Rect* CalcRect(Rect* out, Size parent) override;
    void ArrangeChildren() override;
    bool OnMouseWheel(int delta, int modifiers, Point point) override;
    void Paint(IPainter* painter) override;

    CControl* GetScrollBar() const { return m_scrollBar; }
    int GetScrollPosition() const { return m_scroll; }

private:
    static void OnScroll(void* user, const char* name, int argument);

    CControl* m_scrollBar;
    int m_scroll = 0;
};

}  // namespace NScrollView
}  // namespace NPanel

NPanel::CControl* PanelScrollViewCreate();
