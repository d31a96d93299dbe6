#pragma once
// The text label of the tool panels.

#include "Services/Panel/PnControl.h"

namespace NPanel {
namespace NLabel {

class CLabel : public CControl {
public:
    explicit CLabel(const wchar* text);
    ~CLabel() override;

    void Paint(IPainter* painter) override;

    const wchar* GetText() const { return m_text.Ptr(); }
    int GetMeasuredWidth() const { return m_textWidth; }

private:
    int m_textWidth = 0;
    TFArray<wchar> m_text;
};

}  // namespace NLabel
}  // namespace NPanel

NPanel::CControl* PanelLabelCreate(const wchar* text);
