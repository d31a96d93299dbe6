#pragma once
// The drop-down list of the tool panels: the selected text in one line with
// an arrow button; a press opens every item in a pop-up list under it.

#include "Core/Basics/Ref.h"
#include "Services/Panel/PnWindow.h"

#include <string>
#include <vector>

namespace NPanel {

constexpr int32_t DROP_LIST_MAX_POPUP_HEIGHT = 400;

namespace IDropList {

class CDropList : public CControl {
public:
    CDropList(uint32_t count, const wchar* const* texts, int* bound, int style);
    ~CDropList() override;

    CControl* OnMouseDown(int button, int modifiers, Point point) override;
    void OnMouseDoubleClick(int button, int modifiers, Point point) override;
    bool OnKeyDown(int key, int modifiers, int repeat) override;
    void OnFocus(bool gained) override;
    void Paint(IPainter* painter) override;
    void RefreshValue() override;

    int GetSelected() const { return m_selected; }
    bool IsOpen() const { return m_open; }
    // The last pop-up opened, or null.
    CWindow* GetPopup() const;

private:
    static void OnPopupNotify(void* user, const char* name, int argument);
    void Select(int index);
    void ReleasePopup();

    std::vector<std::u16string> m_items;
    CRefObject* m_popup = nullptr;
    bool m_open = false;
    int m_style;
    int m_selected;
    int* m_bound;
};

}  // namespace IDropList
}  // namespace NPanel

NPanel::CControl* PanelDropListCreate(uint32_t count, const wchar* const* texts, int* index, int style);
