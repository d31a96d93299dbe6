#pragma once
// The colour swatch of the tool panels: shows a colour bound to four bytes
// (blue, green, red, alpha) or four floats {red, green, blue, alpha}, over
// a checkerboard when it has alpha, and edits it in a pop-up colour picker.

#include "Core/Basics/Ref.h"
#include "Services/Panel/PnWindow.h"

namespace NPanel {
namespace NColor {

class CColor : public CControl {
public:
    CColor(uint8_t* bytes, float* floats, bool alpha);
    ~CColor() override;

    void OnMouseDoubleClick(int button, int modifiers, Point point) override;
    CControl* OnMouseDown(int button, int modifiers, Point point) override;
    void Paint(IPainter* painter) override;
    void RefreshValue() override;

    bool IsOpen() const { return m_open; }
    CWindow* GetPopup() const;
    // The picker in the pop-up, or null.
    CControl* GetPicker() const;
    const uint8_t* GetColor() const { return m_color; }

private:
    static void OnPicker(void* user, const char* name, int argument);
    static void OnPopupEvent(void* user, uint32_t event, void* args);
    void DropImage();
    void ReleasePopup();

    bool m_alpha;
    uint8_t m_color[4] = {};
    uint8_t* m_bytes;
    float* m_floats;
    PanelImage* m_image = nullptr;
    CRefObject* m_popup = nullptr;
    bool m_open = false;
};

}  // namespace NColor
}  // namespace NPanel

NPanel::CControl* PanelColorCreate(uint8_t* bytes, bool alpha);
NPanel::CControl* PanelColorCreateFloat(float* rgba);
