/*
 * Shows one selected item and lets the user change it with keys or through a pop-up list. Keys go
 * through Select, which acts only on a change. The pop-up's list instead writes m_selected
 * directly, and OnPopupNotify then copies it to the bound int, tells the owner and closes the
 * pop-up. m_open says whether the pop-up is showing, while m_popup may keep its reference after
 * closing.
 */
#include "Services/Panel/PnCtlDropList.h"

#include "Core/Platform/Common/Error.h"
#include "Kits/Window/Window.h"
#include "Kits/Window/WindowMsg.h"
#include "Services/Panel/PnCtlList.h"
#include "Services/Panel/PnPalette.h"
#include "Services/Panel/PnPopup.h"

#include <algorithm>

namespace NPanel {


namespace IDropList {

// Copies the texts, so the caller's array need only last for this call. A null entry still takes a
// place, which keeps the indices in step with the caller's. The bound int is optional and its
// value is taken unchecked.
CDropList::CDropList(uint32_t count, const wchar* const* texts, int* bound, int style)
    : CControl(CONTROL_TYPE_DROP_LIST), m_style(style), m_selected(bound ? *bound : 0), m_bound(bound) {
    m_items.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
        m_items.emplace_back(texts[i] ? texts[i] : u"");
}

CDropList::~CDropList() {
    ReleasePopup();
}

void CDropList::ReleasePopup() {
    if (m_popup)
        m_popup->Release();
    m_popup = nullptr;
}

CWindow* CDropList::GetPopup() const {
    return PanelPopupRoot(m_popup);
}

// Returning early on an unchanged index is what keeps keys at either end of the list from sending
// a notice.
void CDropList::Select(int index) {
    if (index == m_selected)
        return;
    m_selected = index;
    if (m_bound)
        *m_bound = index;
    PostNotify(1);
    Invalidate();
}

// A left press toggles the pop-up. Closing this way leaves the bound int alone and sends no notice
// from here.
CControl* CDropList::OnMouseDown(int button, int modifiers, Point point) {
    (void)modifiers;
    (void)point;
    if (button != PANEL_BUTTON_LEFT)
        return nullptr;
    if (m_open) {
        ReleasePopup();
        m_open = false;
        SetFocusControl(this);
        return this;
    }
    // A pop-up closed by a choice is still referenced here, so it is released before m_popup is
    // overwritten.
    ReleasePopup();
    const int count = static_cast<int>(m_items.size());
    // Three items need 3 * 12 + 4 = 40 pixels; 40 items would need 484 and are held to 400.
    const Size size{m_size.cx, std::min(count * LIST_ROW_HEIGHT + 4, DROP_LIST_MAX_POPUP_HEIGHT)};
    Point corner = GetRootOffset();
    corner.y += m_size.cy;
    m_popup = PanelOpenPopup(this, corner, size, nullptr, nullptr);

    std::vector<const wchar*> texts;
    texts.reserve(m_items.size());
    for (const auto& item : m_items)
        texts.push_back(item.c_str());
    // The list works on m_selected itself, so the choice is already there when OnPopupNotify runs.
    CControl* list = PanelListCreate(static_cast<uint32_t>(count), texts.data(), &m_selected,
                                     m_style ? (LIST_HOT_TRACK | LIST_SORTED) : LIST_HOT_TRACK);
    PanelAddControl(m_popup, "list", nullptr, list);
    list->SetPlacement(0, 0, PLACE(PLACE_FAR, 0), PLACE(PLACE_FAR, 0));
    list->SetCallback(OnPopupNotify, this);
    GetPopup()->Layout();
    m_open = true;
    return this;
}

// Runs for any choice in the list, even of the line already selected, so the bound int is
// rewritten and the owner told each time. An argument of 0 is ignored.
void CDropList::OnPopupNotify(void* user, const char* name, int argument) {
    (void)name;
    if (!argument)
        return;
    CDropList* ptr = static_cast<CDropList*>(user);
    ASSERTMSG(ptr->m_popup, "ptr->m_popup");
    if (ptr->m_bound)
        *ptr->m_bound = ptr->m_selected;
    ptr->PostNotify(1);
    ptr->m_open = false;
    // Closes the pop-up but keeps the reference, which the next opening press or the destructor
    // gives up.
    PanelClose(ptr->m_popup);
    SetFocusControl(ptr);
    ptr->Invalidate();
}

void CDropList::OnMouseDoubleClick(int button, int modifiers, Point point) {
    OnMouseDown(button, modifiers, point);
}

bool CDropList::OnKeyDown(int key, int modifiers, int repeat) {
    (void)modifiers;
    (void)repeat;
    const int count = static_cast<int>(m_items.size());
    switch (key) {
    case PANEL_KEY_ESCAPE:
        // Gives up the focus only if this control holds it; the false answer leaves the key marked
        // as not handled.
        if (GetFocusControl() == this)
            SetFocusControl(nullptr);
        return false;
    case PANEL_KEY_END:
        Select(count - 1);
        return true;
    case PANEL_KEY_HOME:
        Select(0);
        return true;
    case PANEL_KEY_DOWN:
        if (m_selected + 1 < count)
            Select(m_selected + 1);
        return true;
    case PANEL_KEY_UP:
        if (m_selected > 0)
            Select(m_selected - 1);
        return true;
    default:
        return false;
    }
}

void CDropList::OnFocus(bool gained) {
    (void)gained;
    Invalidate();
}

// Takes over a value the caller has put in the bound int. No notice is sent, since the change came
// from outside.
void CDropList::RefreshValue() {
    if (m_bound)
        m_selected = *m_bound;
    Invalidate();
}

void CDropList::Paint(IPainter* painter) {
    uint32_t c = 0;
    uint32_t arrow = 0;
    uint32_t text = 0;
    PanelGetColor(&c, 0);
    PanelGetColor(&arrow, 4);
    PanelGetColor(&text, 2);
    uint32_t light = 0;
    uint32_t dark = 0;
    uint32_t focused = 0;
    PanelScaleColor(&light, 170, c, 99);
    PanelScaleColor(&dark, 41, c, 99);
    PanelScaleColor(&focused, 5, c, 4);
    const int w = m_size.cx;
    const int h = m_size.cy;
    const Rect box{0, 0, w - h, h};
    painter->DrawBevel(&box, GetFocusControl() == this ? focused : c, false, true);
    const Rect button{w - h, 0, w, h};
    painter->DrawBevel(&button, c, true, true);
    const int l = button.left;
    const int t = button.top;
    const int r = button.right;
    const int b = button.bottom;
    // The button is a square at the right end. For a 100 by 15 control it spans x 85 to 100, and
    // the corners (92, 11), (96, 3) and (88, 3) form an arrow pointing down.
    const Point p[3] = {{(l + r) / 2, t + 3 * (b - t) / 4}, {l + 3 * (r - l) / 4, t + (b - t) / 4},
                        {l + (r - l) / 4, t + (b - t) / 4}};
    painter->DrawPolygon(3, p, arrow, arrow);
    painter->DrawLine(&p[0], &p[2], dark);
    painter->DrawLine(&p[2], &p[1], dark);
    painter->DrawLine(&p[1], &p[0], light);
    // The index can come unchecked from the bound int, so one outside the items draws no text
    // instead of reading past them.
    if (m_selected >= 0 && m_selected < static_cast<int>(m_items.size())) {
        painter->PushClip();
        painter->ClipRect(&box);
        const Point at{2, 2};
        painter->DrawText(m_items[static_cast<size_t>(m_selected)].c_str(), &at, text);
        painter->PopClip();
    }
}

}  // namespace IDropList
}  // namespace NPanel

NPanel::CControl* PanelDropListCreate(uint32_t count, const wchar* const* texts, int* index, int style) {
    return new NPanel::IDropList::CDropList(count, texts, index, style);
}
