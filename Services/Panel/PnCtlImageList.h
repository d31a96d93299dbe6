#pragma once
// The image list of the tool panels: a grid of equal thumbnails that the
// caller's source draws on demand, with a tooltip per item, hover feedback,
// single or multiple selection bound to the caller and activation by a
// double click.

#include "Core/Basics/Ref.h"
#include "Core/Collections/Array.h"
#include "Services/Panel/PnControl.h"

#include <vector>

class IPanelImageSource {
public:
    // pixels: cell width x cell height x 4 bytes (blue, green, red, alpha).
    virtual void GetPixels(uintptr_t user, const char* name, int index, uint8_t* pixels) = 0;
    virtual const wchar* GetToolTip(const char* name, int index) = 0;
    virtual void OnActivate(const char* name, int index) = 0;
    virtual void OnHoverBegin(uintptr_t user, const char* name, int index) = 0;
    virtual void OnHoverEnd(uintptr_t user, const char* name, int index) = 0;
    virtual ~IPanelImageSource() = default;
};

namespace NPanel {
namespace IImageList {

class CImageList : public CControl {
public:
    CImageList(Size cell, int* index, TFArray<int>* selection, uintptr_t user);
    ~CImageList() override;

    CControl* OnMouseDown(int button, int modifiers, Point point) override;
    void OnMouseUp(int button, int modifiers, Point point) override;
    void OnMouseMove(int modifiers, Point point) override;
    void OnMouseDoubleClick(int button, int modifiers, Point point) override;
    bool OnMouseWheel(int delta, int modifiers, Point point) override;
    void Paint(IPainter* painter) override;
    void OnSize(Size size) override;
    void RefreshValue() override;

    void SetCount(int count, bool relayout);
    void SetSource(IPanelImageSource* source) { m_source = source; }
    int GetColumns() const { return m_columns; }
    int GetHover() const { return m_hover; }
    bool IsSelected(int item) const { return m_selected[static_cast<size_t>(item)] != 0; }
    int GetScrollPosition() const { return m_scroll; }
    CRefObject* GetToolTip() const { return m_tooltip; }
    // The item under a point, -1 for none.
    int ItemAt(Point point) const;

private:
    static void OnScroll(void* user, const char* name, int argument);
    void StoreSelection();
    void EndHover();

    std::vector<PanelImage*> m_images;
    int m_count = 0;
    int m_columns = 1;
    Size m_cell;
    uint32_t m_inside = 0;
    IPanelImageSource* m_source = nullptr;
    bool m_pressed = false;
    int m_hover = -1;
    CControl* m_scrollBar;
    int m_scroll = 0;
    CRefObject* m_tooltip = nullptr;
    std::vector<int> m_selected;
    int* m_index;
    TFArray<int>* m_selection;
    uintptr_t m_user;
};

}  // namespace IImageList
}  // namespace NPanel

NPanel::CControl* PanelImageListCreate(NPanel::Size cell, int* index, TFArray<int>* selection, uintptr_t user);
void ImageListSetCount(NPanel::CControl* list, int count, bool relayout);
void ImageListSetSource(NPanel::CControl* list, IPanelImageSource* source);
