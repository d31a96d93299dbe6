#pragma once
// NPanel::CControl: the base of every tool-panel control. A control is a
// rectangle in a tree, known by its name in its panel, placed relative to its
// parent, painted through the root window's painter and fed the input that
// the root translates from window messages. Only a root (a control with a
// public handle) owns a native window.

#include "Core/Basics/Types.h"
#include "Core/Collections/Hash.h"
#include "Core/Collections/List.h"
#include "Services/Panel/PnPainter.h"

namespace Xml {
class IXmlNode;
}

namespace NPanel {

enum EControlType : int {
    CONTROL_TYPE_CHECK_BOX = 0,
    CONTROL_TYPE_DROP_LIST = 1,
    CONTROL_TYPE_LIST = 2,
    CONTROL_TYPE_WINDOW = 3,
    CONTROL_TYPE_SCROLL_BAR = 4,
    CONTROL_TYPE_SCROLL_VIEW = 5,
    CONTROL_TYPE_SLIDER = 6,
    CONTROL_TYPE_SLIDER_GROUP = 7,
    CONTROL_TYPE_TOOL_TIP = 9,
    CONTROL_TYPE_GENERIC = 10,
};

// Placement words: bits 16-31 the relation, bits 0-15 a signed offset.
constexpr uint32_t PLACE_NEAR = 0;
constexpr uint32_t PLACE_FAR = 1;
constexpr uint32_t PLACE_CENTER = 2;
constexpr uint32_t PLACE_QUARTER = 3;
constexpr uint32_t PLACE_THREE_QUARTERS = 4;
constexpr uint32_t PLACE_REL(uint32_t word) {
    return word >> 16;
}
constexpr int32_t PLACE_OFFSET(uint32_t word) {
    return static_cast<int16_t>(word & 0xFFFF);
}
constexpr uint32_t PLACE(uint32_t relation, int32_t offset) {
    return (relation << 16) | (static_cast<uint32_t>(offset) & 0xFFFF);
}

struct Placement {
    uint32_t x0;
    uint32_t y0;
    uint32_t x1;
    uint32_t y1;
};

// Paint flags.
constexpr uint32_t CONTROL_PAINT_CLIP_CHILDREN = 0x1;

// Relations of GetRelative.
constexpr int CONTROL_FIRST_CHILD = 0;
constexpr int CONTROL_LAST_CHILD = 1;
constexpr int CONTROL_NEXT_SIBLING = 2;
constexpr int CONTROL_PREV_SIBLING = 3;

// Cursors of SetCursor.
constexpr int PANEL_CURSOR_ARROW = 0;
constexpr int PANEL_CURSOR_SIZE_WE = 1;
constexpr int PANEL_CURSOR_SIZE_NS = 2;

// Mouse buttons; mouse modifiers; keyboard modifiers.
constexpr int PANEL_BUTTON_LEFT = 0;
constexpr int PANEL_BUTTON_MIDDLE = 1;
constexpr int PANEL_BUTTON_RIGHT = 2;
constexpr int PANEL_MOUSE_CTRL = 1;
constexpr int PANEL_MOUSE_SHIFT = 2;
constexpr int PANEL_MOD_ALT = 1;
constexpr int PANEL_MOD_CTRL = 2;
constexpr int PANEL_MOD_SHIFT = 4;
// The repeat argument of OnKeyDown for an auto-repeated key.
constexpr int PANEL_KEY_REPEAT = 0x4000;

// Key codes of OnKeyDown and OnKeyUp, and the editing characters of OnChar.
constexpr int PANEL_KEY_CAPS_LOCK = 5;
constexpr int PANEL_KEY_PLUS = 8;
constexpr int PANEL_KEY_ESCAPE = 9;
constexpr int PANEL_KEY_LEFT_BRACKET = 10;
constexpr int PANEL_KEY_RIGHT_BRACKET = 13;
constexpr int PANEL_KEY_BACKSPACE = 18;
constexpr int PANEL_KEY_DELETE = 19;
constexpr int PANEL_KEY_ENTER = 20;
constexpr int PANEL_KEY_SPACE = 21;
constexpr int PANEL_KEY_TAB = 22;
constexpr int PANEL_KEY_END = 23;
constexpr int PANEL_KEY_HOME = 24;
constexpr int PANEL_KEY_PAGE_DOWN = 26;
constexpr int PANEL_KEY_PAGE_UP = 27;
constexpr int PANEL_KEY_DOWN = 28;
constexpr int PANEL_KEY_LEFT = 29;
constexpr int PANEL_KEY_RIGHT = 30;
constexpr int PANEL_KEY_UP = 31;
constexpr int PANEL_KEY_MINUS = 106;
constexpr int PANEL_KEY_COPY = 256;
constexpr int PANEL_KEY_CUT = 257;
constexpr int PANEL_KEY_PASTE = 258;

// A control's notification: (user data, control name, argument).
using ControlCallback = void (*)(void* user, const char* name, int argument);

class CControl : public THashKeyStrCopy<char, THashKeyStrCmp> {
public:
    explicit CControl(int type);
    ~CControl() override;
    CControl(const CControl&) = delete;
    CControl& operator=(const CControl&) = delete;

    virtual bool CanFocus();
    virtual void SetupFont(IPainter* painter);
    virtual void CreateCaret(Size size);
    virtual void DestroyCaret();
    virtual void SetCaretPos(Point point);
    virtual void SetCursor(int cursor);
    virtual void PostNotify(int argument);
    virtual void SendNotify(int argument);
    virtual void SetCapture(bool capture);
    virtual IPainter* BeginPaint();
    virtual void EndPaint(IPainter* painter);
    virtual void Layout();
    virtual Rect* CalcRect(Rect* out, Size parent);
    virtual bool GetOffset(int* x, int* y);
    virtual Size* GetPreferredSize(Size* out);
    virtual bool GetValueText(wchar* buffer, uint32_t chars);
    virtual int HasPublicHandle();
    virtual void InvalidateRect(Rect rect);
    virtual void Invalidate();
    virtual void InvalidateLayout();
    virtual bool IsCollapsed();
    virtual void ArrangeChildren();
    virtual bool OnClose();
    virtual bool OnDragBegin(Point point);
    virtual void OnDrop(Point point);
    virtual void OnFocus(bool gained);
    virtual bool OnChar(int character, int modifiers);
    virtual bool OnKeyDown(int key, int modifiers, int repeat);
    virtual bool OnKeyUp(int key, int modifiers);
    virtual void OnMouseDoubleClick(int button, int modifiers, Point point);
    virtual CControl* OnMouseDown(int button, int modifiers, Point point);
    virtual void OnMouseMove(int modifiers, Point point);
    virtual void OnMouseUp(int button, int modifiers, Point point);
    virtual bool OnMouseWheel(int delta, int modifiers, Point point);
    virtual void Paint(IPainter* painter);
    virtual void OnPaletteChanged();
    virtual void OnWindowMoved();
    virtual void LoadPrefs(Xml::IXmlNode* element);
    virtual void SavePrefs(Xml::IXmlNode* element);
    virtual void OnSize(Size size);
    virtual void SetSize(Size size);
    virtual void OnEvent(int event);
    virtual bool SetValueText(const wchar* text);
    virtual void RefreshValue();

    int GetType() const { return m_type; }
    void AddChild(CControl* child);
    CControl* GetRelative(int relation, CControl* control) const;
    void SetPlacement(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1);
    void SetCallback(ControlCallback callback, void* user);
    CControl* GetRoot();
    Point OffsetFrom(const CControl* ancestor) const;
    Point GetRootOffset() const;
    Point PlacePopup(Point point, Size size);
    static void SetFocusControl(CControl* control);
    static CControl* GetFocusControl();
    static CControl* GetCaptureControl();

    const char* GetName() const { return GetString(); }
    void SetName(const char* name) { SetString(name); }
    CControl* GetParent() const { return m_parent; }
    Point GetPosition() const { return m_position; }
    void SetPosition(Point position) { m_position = position; }
    // Moves the control and resizes it when its size differs.
    void Place(Point position, Size size);
    Size GetSize() const { return m_size; }
    const Placement& GetPlacement() const { return m_placement; }
    void SetPaintFlags(uint32_t flags) { m_paintFlags = flags; }
    bool IsLayoutDirty() const { return m_layoutDirty; }
    void* GetUserData() const { return m_user; }
    ControlCallback GetCallback() const { return m_callback; }

    THashNode<CControl> m_hashNode;

protected:
    // The root, which must not be this control (a root forwards nothing).
    CControl* GetForwardRoot();
    // The child that routed mouse events at point go to; null for none.
    CControl* HitTest(Point point);
    Point ToChild(CControl* target, Point point) const;
    // Paints one child at its position, clipped to it when the paint flags
    // ask; an empty or hidden child is skipped.
    void PaintChild(IPainter* painter, CControl* child);

    ControlCallback m_callback = nullptr;
    void* m_user = nullptr;
    TList<CControl> m_children;
    TLink<CControl> m_siblingLink;
    Size m_size{};
    bool m_layoutDirty = false;
    CControl* m_parent = nullptr;
    Placement m_placement;
    Point m_position{};
    uint32_t m_paintFlags = 0;
    int m_type;
};

// Writes a name no other control of the library was given: "__%u__" of
// the library's name counter.
void PanelMakeUniqueName(char* out, uint32_t bytes);

}  // namespace NPanel
