#pragma once
// The column of the tool panels: children flow in rows from the top, a
// child placed at x = 0 (or left of the row's end) starting a new row; the
// column is as tall as its content.

#include "Services/Panel/PnControl.h"

namespace NPanel {

constexpr int32_t LAYOUT_GAP = 4;

namespace NColumnLayout {

class CColumnLayout : public CControl {
public:
    CColumnLayout() : CControl(CONTROL_TYPE_GENERIC) {}

    Rect* CalcRect(Rect* out, Size parent) override;
    Size* GetPreferredSize(Size* out) override;
    void ArrangeChildren() override;
    void Paint(IPainter* painter) override;

    int32_t GetContentHeight() const { return m_contentHeight; }

protected:
    int32_t m_contentHeight = 0;
};

}  // namespace NColumnLayout
}  // namespace NPanel

NPanel::CControl* PanelColumnCreate();
