#pragma once
// The tooltip of the tool panels: a small pop-up panel window showing one
// line of ASCII text over its parent window, held through its reference-
// counted handle and gone with the last reference.

#include "Core/Basics/Ref.h"
#include "Services/Panel/PnWindow.h"

namespace NPanel {

constexpr uint32_t TOOL_TIP_TEXT_CHARS = 256;

class CToolTip : public CWindow, public CRefObject {
public:
    CToolTip(const wchar* text, Point screen, uintptr_t data);
    ~CToolTip() override;

    int HasPublicHandle() override;
    void Paint(IPainter* painter) override;
    void SetText(const wchar* text);
    const char* GetText() const { return m_text; }
    uintptr_t GetData() const { return m_data; }

private:
    void FitToText();

    uintptr_t m_data;
    char m_text[TOOL_TIP_TEXT_CHARS];
};

}  // namespace NPanel

// The point is in the parent window's client coordinates.
CRefObject* PanelToolTipCreate(const wchar* text, NPanel::Point point, uintptr_t data, NPanel::CWindow* parent);
void PanelToolTipSetText(CRefObject* tooltip, const wchar* text);
