#pragma once
// The single-line text field of the tool panels: a self-drawn editor over
// the caller's buffer, with a caret, a selection, horizontal scrolling,
// character filters and the clipboard. Owners hear argument 0 while the text
// changes and 1 when the edit is committed (Enter, focus loss, paste).

#include "Services/Panel/PnControl.h"

namespace NPanel {

// Style flags.
constexpr uint32_t PANEL_EDIT_LETTERS = 0x1;
constexpr uint32_t PANEL_EDIT_MULTILINE = 0x2;
constexpr uint32_t PANEL_EDIT_DIGITS = 0x4;
constexpr uint32_t PANEL_EDIT_READ_ONLY = 0x8;
constexpr uint32_t PANEL_EDIT_CARET_AT_END = 0x10;
constexpr uint32_t PANEL_EDIT_TOKEN = 0x20;
constexpr uint32_t PANEL_EDIT_MOUSE_FOCUS = 0x20000000;
constexpr uint32_t PANEL_EDIT_MODIFIED = 0x40000000;
constexpr uint32_t PANEL_EDIT_UNPAINTED = 0x80000000;

namespace IEdit {

class CEdit : public CControl {
public:
    CEdit(uint32_t capacity, wchar* buffer, uint32_t style);
    ~CEdit() override;

    bool CanFocus() override;
    void PostNotify(int argument) override;
    void SendNotify(int argument) override;
    void OnFocus(bool gained) override;
    bool OnChar(int character, int modifiers) override;
    bool OnKeyDown(int key, int modifiers, int repeat) override;
    void OnMouseDoubleClick(int button, int modifiers, Point point) override;
    CControl* OnMouseDown(int button, int modifiers, Point point) override;
    void OnMouseMove(int modifiers, Point point) override;
    void OnMouseUp(int button, int modifiers, Point point) override;
    void Paint(IPainter* painter) override;
    void RefreshValue() override;

    uint32_t GetCaret() const { return m_caret; }
    uint32_t GetAnchor() const { return m_anchor; }
    uint32_t GetFirstVisible() const { return m_firstVisible; }
    uint32_t GetStyle() const { return m_style; }
    const wchar* GetText() const { return m_buffer; }

private:
    uint32_t Length() const;
    void Analyse();
    int LeadingX(uint32_t index);
    int TrailingX(uint32_t index);
    uint32_t IndexAt(int x, bool* trailingHalf);
    bool Insert(uint32_t index, wchar character);
    bool InsertText(uint32_t index, const wchar* text);
    bool Delete(uint32_t index);
    bool DeleteSelection();
    bool Accepts(uint32_t character) const;
    void SetCaret(uint32_t position);
    void NotePainter(IPainter* painter);
    void BorrowPainter();
    void CopySelection();
    void TakeFocusByMouse();
    void CaretToPoint(Point point);

    // Leading x of every index, the end included; empty until analysed.
    TFArray<int> m_xs;
    wchar* m_buffer;
    IPainter* m_painter = nullptr;
    uint32_t m_capacity;
    bool m_stale = true;
    uint32_t m_caret = 0;
    bool m_mouseSelect = false;
    uint32_t m_style;
    bool m_focus = false;
    uint32_t m_firstVisible = 0;
    uint32_t m_anchor = 0;
    int m_firstX = 0;
};

}  // namespace IEdit
}  // namespace NPanel

NPanel::CControl* PanelEditCreate(uint32_t capacity, wchar* buffer, uint32_t style);
