#pragma once
// The roll-out of the tool panels: a titled header that opens and closes
// the children under it; the roll-out is as tall as what it shows.

#include "Services/Panel/PnControl.h"

#include <string>

namespace NPanel {

constexpr int32_t ROLL_OUT_HEADER = 16;

namespace NRollOut {

class CRollOut : public CControl {
public:
    explicit CRollOut(const wchar* title);
    ~CRollOut() override;

    bool IsCollapsed() override;
    Rect* CalcRect(Rect* out, Size parent) override;
    void ArrangeChildren() override;
    void OnMouseDoubleClick(int button, int modifiers, Point point) override;
    CControl* OnMouseDown(int button, int modifiers, Point point) override;
    void Paint(IPainter* painter) override;

    bool IsOpen() const { return (m_flags & 1) != 0; }
    void SetOpen(bool open);
    int32_t GetContentHeight() const { return m_contentHeight; }
    const wchar* GetTitle() const { return m_title.c_str(); }

private:
    uint32_t m_flags = 1;
    int32_t m_contentHeight = 0;
    std::u16string m_title;
};

}  // namespace NRollOut
}  // namespace NPanel

NPanel::CControl* PanelRollOutCreate(const wchar* title);
void RollOutSetOpen(NPanel::CControl* rollOut, bool open);
