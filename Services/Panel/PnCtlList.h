#pragma once
// The list of the tool panels: lines of text in a scrolling box, bound to
// the caller's selected index or to an array of selected indices. It can
// sort its items, frame the line under the mouse and report a double click.

#include "Core/Collections/Array.h"
#include "Services/Panel/PnControl.h"

#include <string>
#include <vector>

// Items a list re-reads on every refresh.
struct PanelListSource {
    const wchar* const* items;
    uint32_t count;
};

namespace NPanel {

// Style bits.
constexpr uint32_t LIST_HOT_TRACK = 0x1;
constexpr uint32_t LIST_SORTED = 0x2;

constexpr int32_t LIST_ROW_HEIGHT = 12;
constexpr int32_t LIST_SCROLL_WIDTH = 14;

namespace IList {

class CList : public CControl {
public:
    CList(uint32_t style, int* boundIndex, TFArray<int>* boundArray, const PanelListSource* source);
    ~CList() override;

    bool OnKeyDown(int key, int modifiers, int repeat) override;
    CControl* OnMouseDown(int button, int modifiers, Point point) override;
    void OnMouseDoubleClick(int button, int modifiers, Point point) override;
    void OnMouseMove(int modifiers, Point point) override;
    bool OnMouseWheel(int delta, int modifiers, Point point) override;
    void Paint(IPainter* painter) override;
    void OnSize(Size size) override;
    void RefreshValue() override;

    virtual void SetActivateCallback(ControlCallback callback, void* user);

    void SetItems(uint32_t count, const wchar* const* texts);
    uint32_t GetCount() const { return static_cast<uint32_t>(m_items.size()); }
    const wchar* GetItem(uint32_t row) const { return m_items[row].c_str(); }
    // The item index shown on a display row.
    int GetItemIndex(uint32_t row) const { return m_order[row]; }
    const TFArray<int>& GetSelection() const { return m_selection; }
    int GetHoverRow() const { return m_hover; }
    int GetScrollPosition() const { return m_scroll; }

private:
    static void OnScroll(void* user, const char* name, int argument);
    void TakeSelection();
    void SelectRow(int row);
    bool IsSelected(int row) const;
    int FirstSelected() const;
    void StoreArray();
    bool IsRow(int row) const { return row >= 0 && row < static_cast<int>(m_items.size()); }

    uint32_t m_style;
    std::vector<std::u16string> m_items;
    int m_hover;
    bool m_scrollIntoView = false;
    TFArray<int> m_order;
    CControl* m_scrollBar;
    int m_scroll = 0;
    TFArray<int> m_selection;
    int* m_boundIndex;
    TFArray<int>* m_boundArray;
    const PanelListSource* m_source;
    ControlCallback m_activate = nullptr;
    void* m_activateUser = nullptr;
};

}  // namespace IList
}  // namespace NPanel

NPanel::CControl* PanelListCreate(uint32_t count, const wchar* const* texts, int* index, uint32_t style);
NPanel::CControl* PanelListCreateSource(const PanelListSource* source, int* index, uint32_t style);
NPanel::CControl* PanelListCreateMulti(uint32_t count, const wchar* const* texts, TFArray<int>* selection,
                                       uint32_t style);
