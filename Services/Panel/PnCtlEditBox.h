#pragma once
// The multi-line edit box of the tool panels: an editor of its own text,
// drawn with the painter, whose every change is pulled into the caller's
// buffer (at most capacity characters) and told to the owner with 0; losing
// the focus after a change tells 1.

#include "Services/Panel/PnControl.h"

namespace NPanel {
namespace IEditBox {

class CEditBox : public CControl {
public:
    CEditBox(uint32_t capacity, wchar* buffer, uint32_t style);
    ~CEditBox() override;

    bool CanFocus() override;
    void OnFocus(bool gained) override;
    bool OnChar(int character, int modifiers) override;
    bool OnKeyDown(int key, int modifiers, int repeat) override;
    CControl* OnMouseDown(int button, int modifiers, Point point) override;
    void Paint(IPainter* painter) override;
    void RefreshValue() override;

    // The editor's text into the caller's buffer.
    void PullText();
    const wchar* GetEditorText() const { return m_text.Ptr(); }
    uint32_t GetCaret() const { return m_caret; }
    uint32_t GetStyle() const { return m_style; }

private:
    uint32_t Length() const { return m_text.Count() - 1; }
    void Changed();
    uint32_t LineStart(uint32_t index) const;
    uint32_t LineEnd(uint32_t index) const;

    uint32_t m_capacity;
    uint32_t m_style;
    wchar* m_buffer;
    TFArray<wchar> m_text;  // with its terminator
    uint32_t m_caret = 0;
    int32_t m_lineHeight = 12;
};

}  // namespace IEditBox
}  // namespace NPanel

NPanel::CControl* PanelEditBoxCreate(uint32_t capacity, wchar* buffer, uint32_t style);
void PanelEditBoxPullText(NPanel::CControl* editBox);
