#pragma once
// The directory tree of the tools panels: shows the named nodes of a tree
// the caller's source provides, expands and collapses them with a double
// click and writes the text of a clicked node into the caller's buffer.

#include "Core/Collections/Array.h"
#include "Services/Panel/PnControl.h"

// The caller's tree; nodes are opaque words of the source.
class IPanelDirSource {
public:
    virtual void Reserved0() {}
    virtual void Collapse(uintptr_t node, int flag) = 0;
    virtual uint32_t GetChildCount(uintptr_t node) = 0;
    virtual uintptr_t GetChild(uintptr_t node, uint32_t index) = 0;
    virtual void GetNodeText(uintptr_t node, wchar* buffer, uint32_t capacity) = 0;
    virtual void Reserved5() {}
    virtual uintptr_t GetRoot() = 0;
    virtual void Expand(uintptr_t node, int flag) = 0;
    virtual bool IsExpanded(uintptr_t node, int flag) = 0;
    virtual ~IPanelDirSource() = default;
};

namespace NPanel {
namespace IFileBrowser {

constexpr int32_t DIR_TREE_INDENT = 10;
constexpr uint32_t DIR_TREE_TEXT_CHARS = 260;

class CPanelDirTree : public CControl {
public:
    CPanelDirTree(IPanelDirSource* source, uint32_t capacity, wchar* path, uint32_t style);
    ~CPanelDirTree() override;

    CControl* OnMouseDown(int button, int modifiers, Point point) override;
    void OnMouseDoubleClick(int button, int modifiers, Point point) override;
    bool OnMouseWheel(int delta, int modifiers, Point point) override;
    void Paint(IPainter* painter) override;
    void OnSize(Size size) override;

    const TFArray<uintptr_t>& GetRows() const { return m_rows; }
    int GetPicked() const { return m_picked; }
    CControl* GetScrollBar() const { return m_scrollBar; }
    IPanelDirSource* GetSource() const { return m_source; }

private:
    static void OnScroll(void* user, const char* name, int argument);
    void BuildRows();
    void AddRows(uintptr_t node);
    int RowAt(Point point) const;
    void DrawNode(IPainter* painter, uintptr_t node, uint32_t color);

    uint32_t m_style;
    wchar* m_path;
    uint32_t m_capacity;
    IPanelDirSource* m_source;
    uintptr_t m_root = 0;
    CControl* m_scrollBar;
    int m_scroll = 0;
    int m_picked = -1;
    TFArray<uintptr_t> m_rows;
};

}  // namespace IFileBrowser
}  // namespace NPanel

NPanel::CControl* PanelDirTreeCreate(IPanelDirSource* source, uint32_t capacity, wchar* path, uint32_t style);
