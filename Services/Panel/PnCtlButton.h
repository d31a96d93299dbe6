#pragma once
// The push button of the tool panels, and the bevelled face image that the
// button and the check box draw.

#include "Services/Panel/PnControl.h"

namespace NPanel {
namespace IButton {

class CButton : public CControl {
public:
    explicit CButton(const wchar* caption);
    ~CButton() override;

    bool OnKeyDown(int key, int modifiers, int repeat) override;
    bool OnKeyUp(int key, int modifiers) override;
    void OnMouseDoubleClick(int button, int modifiers, Point point) override;
    CControl* OnMouseDown(int button, int modifiers, Point point) override;
    void OnMouseUp(int button, int modifiers, Point point) override;
    void Paint(IPainter* painter) override;
    void OnPaletteChanged() override;
    void OnSize(Size size) override;

    bool IsPressed() const { return m_pressed; }
    const wchar* GetCaption() const { return m_caption.Ptr(); }

private:
    void SetPressed(bool pressed);

    PanelImage* m_face = nullptr;
    bool m_pressed = false;
    TFArray<wchar> m_caption;
};

}  // namespace IButton

// The face of a button of size in the face colour (null when the width or
// height is 5 or less), over the panel background of the palette.
PanelImage* PanelButtonFaceCreate(Size size, uint32_t face, bool pressed);

// A copy of the text with its terminator.
void PanelCopyText(TFArray<wchar>* out, const wchar* text);

}  // namespace NPanel

NPanel::CControl* PanelButtonCreate(const wchar* caption);
