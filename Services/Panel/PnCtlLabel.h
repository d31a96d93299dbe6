/*
 * Draws a text and, once a paint has found it wider than the label, shows it whole in a tooltip
 * under the mouse.
 */
#pragma once
// The text label of the tool panels.

#include "Services/Panel/PnControl.h"

class CRefObject;

namespace NPanel {
namespace NLabel {

class CLabel : public CControl {
public:
    explicit CLabel(const wchar* text);
    ~CLabel() override;

    void OnMouseMove(int modifiers, Point point) override;
    void Paint(IPainter* painter) override;

    const wchar* GetText() const { return m_text.Ptr(); }
    CRefObject* GetToolTip() const { return m_tooltip; }
    int GetMeasuredWidth() const { return m_textWidth; }

private:
    // Set by Paint, so no tooltip opens before the label is first painted.
    int m_textWidth = 0;
    uint32_t m_hover = 0;
    TFArray<wchar> m_text;
    CRefObject* m_tooltip = nullptr;
};

}  // namespace NLabel
}  // namespace NPanel

NPanel::CControl* PanelLabelCreate(const wchar* text);
