#pragma once
// The check box of the tool panels, bound to bits of the caller's int, and
// its radio form: one button of a group of which exactly one is on and
// whose value goes to a second int.

#include "Services/Panel/PnControl.h"

namespace NPanel {

// Style bits.
constexpr uint32_t CHECK_BOX_GROUP_START = 0x1;
constexpr uint32_t CHECK_BOX_RADIO = 0x2;
constexpr uint32_t CHECK_BOX_FLAT = 0x4;

namespace ICheckBox {

class CCheckBox : public CControl {
public:
    // on: the starting state.
    CCheckBox(uint32_t style, int* value, int mask, bool on);
    ~CCheckBox() override;

    bool OnKeyDown(int key, int modifiers, int repeat) override;
    bool OnKeyUp(int key, int modifiers) override;
    CControl* OnMouseDown(int button, int modifiers, Point point) override;
    void OnMouseDoubleClick(int button, int modifiers, Point point) override;
    void OnMouseUp(int button, int modifiers, Point point) override;
    void Paint(IPainter* painter) override;
    void OnPaletteChanged() override;
    void OnSize(Size size) override;
    void RefreshValue() override;

    void SetRadio(int* variable, int value);
    bool IsOn() const { return m_on != 0; }
    bool IsPressed() const { return m_pressed; }

private:
    bool IsRadio() const { return (m_style & CHECK_BOX_RADIO) != 0; }
    void DropFace();
    void SetPressed(bool pressed);
    // Sets the state and the mask bits of the bound int.
    void SetOn(bool on);
    void Toggle();
    CCheckBox* FindGroupStart();

    int m_mask;
    uint32_t m_style;
    PanelImage* m_face = nullptr;
    bool m_pressed = false;
    int m_on = 0;
    int* m_value;
    int m_radioValue = 0;
    int* m_radioVariable = nullptr;
};

}  // namespace ICheckBox
}  // namespace NPanel

NPanel::CControl* PanelCheckBoxCreate(uint32_t style, int* value);
NPanel::CControl* PanelCheckBoxCreateMask(uint32_t style, int* value, int mask);
void CheckBoxSetRadio(NPanel::CControl* control, int* variable, int value);
