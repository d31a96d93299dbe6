// The context menu control: a stack of entries, each a highlight, an icon
// and a coded text, which reports the chosen entry to its parent frame and
// then destroys itself; and the operations that create, fill and place it.

#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"

#include "Core/Basics/Ref.h"
#include "Engine/Gr/GrMaterial.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Widgets/Common/EntryHighlight.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Services/UiServices.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>

namespace Ui::ContextMenu {

namespace {

constexpr uint32_t ART_EDGE_BAND = 110742;
constexpr uint32_t SHADER_EDGE_BAND = 5;
// Sent to an entry, these switch its highlight without the mouse; CEntry::ControlMessage handles
// them.
constexpr uint32_t CONTROL_HIGHLIGHT_OFF = 71;
constexpr uint32_t CONTROL_HIGHLIGHT_ON = 72;
// Has the same number as CONTROL_HIGHLIGHT_OFF without a clash, because this one goes to the menu
// and the other to an entry. ContextMenuAddEntryWithIcons sends the number, so the two must agree.
constexpr uint32_t MENU_MSG_ADD_ENTRY = 71;

// Child codes within one entry: SetContent creates the children under them, and Child finds them
// again.
enum : int32_t {
    ENTRY_CHILD_HIGHLIGHT = 0,
    ENTRY_CHILD_ICON = 1,
    ENTRY_CHILD_LABEL = 2,
};

}  // namespace

//============================================================================
// Icon
//============================================================================

class CIcon final : public TFrame<CIcon, IIcon> {
public:
    // Starts in the normal state, whatever the hover state was before. The invalidation is needed
    // because the icon is chosen only when the content is built.
    void SetIcons(uint32_t hoverIcon, uint32_t normalIcon) override {
        m_hover = hoverIcon;
        m_normal = normalIcon;
        m_isHover = false;
        FrameInvalidateContent(ThisFrame());
    }
    void SetHover(bool hover) override {
        m_isHover = hover;
        FrameInvalidateContent(ThisFrame());
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        if (msgId != FRAME_MSG_BUILD_CONTENT)
            return;
        const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>();
        // An id of 0 for the current state draws nothing, so an entry can have an icon in one
        // state only.
        const uint32_t icon = m_isHover ? m_hover : m_normal;
        wchar path[FILE_ID_PATH_CHARS];
        if (!rec || !icon || !FileMakeIdPath(icon, path))
            return;
        CIGrMaterial* material = UiGetMaterialCache()->GetMaterial(path, UI_SHADER_TEXTURED);
        if (!material)
            return;
        FrameContentParams params;
        params.Init();
        params.SetLayer(0);
        params.SetMaterial(material, {16.0f, 16.0f});
        params.SetModelRect({0.0f, 0.0f, rec->width, rec->height});
        FrameAddContent(ThisFrame(), params);
        // Gives back the reference obtained from the cache, only after the content has been added.
        // The early returns above hold no material and have nothing to release.
        RefCountPtrRelease(material);
    }
    // The size is fixed and does not depend on the ids, so labels line up even beside an entry
    // that shows no icon.
    int32_t NativeSize(FrameParam p1) {
        if (const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>(); rec && rec->nativeSize)
            *rec->nativeSize = {16.0f, 16.0f};
        return 0;
    }

    bool IsHover() const { return m_isHover; }

private:
    uint32_t m_hover = 0;
    uint32_t m_normal = 0;
    bool m_isHover = false;
};

//============================================================================
// Entry
//============================================================================

class CEntry final : public TFrame<CEntry, IEntry>, public Ui::CTextNotifyNone {
public:
    void SetContent(const wchar* codedText, uint32_t hoverIcon, uint32_t normalIcon) override;
    // The short form of SetContent, with the standard pair of icons.
    void SetText(const wchar* codedText) override {
        SetContent(codedText, CONTEXT_MENU_ICON_HOVER, CONTEXT_MENU_ICON_NORMAL);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2);
    int32_t NativeSize(FrameParam p1);
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2);


private:
    // Looks the child up on each use instead of keeping its id, because SetContent destroys and
    // recreates the children.
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    // Reads the current enabled state, so it is run both for a new label and whenever that state
    // changes. The message carries a pointer to a local, which is valid only during the call.
    void SetLabelColour() {
        const uint32_t colour = FrameIsEnabled(ThisFrame()) ? 0xFFFFFFFFu : 0xFFAAAAAAu;
        FrameSendMsg(Child(ENTRY_CHILD_LABEL), CTL_TEXT_MSG_SET_TEXT_COLOR, &colour, 0);
    }
    void SetHighlight(bool on);
};

// Builds the entry from scratch, so a second call replaces the earlier icon and text instead of
// adding to them.
void CEntry::SetContent(const wchar* codedText, uint32_t hoverIcon, uint32_t normalIcon) {
    FrameMouseEnable(ThisFrame(), 17);
    FrameDestroyChildren(ThisFrame());
    const FrameId highlight = FrameCreate(ThisFrame(), 0, ENTRY_CHILD_HIGHLIGHT, UiEntryHighlightProc, 0);
    // The highlight lies at order 0 and the icon and label at 1, which keeps the bar behind them.
    FrameSetZOrder(highlight, 0);
    const FrameId icon = FrameCreate(ThisFrame(), 0xB0, ENTRY_CHILD_ICON, UiContextMenuIconProc,
                                     static_cast<ITFrameNotify*>(this));
    if (IIcon* object = static_cast<IIcon*>(FrameGetObject(icon)))
        object->SetIcons(hoverIcon, normalIcon);
    FrameSetZOrder(icon, 1);
    const FrameId label = FrameCreate(ThisFrame(), 0x4B0, ENTRY_CHILD_LABEL, CtlTextProc,
                                      static_cast<ICtlTextNotify*>(this));
    CtlTextSetText(label, codedText);
    // The entry may already be disabled when its content is replaced, so the new label takes its
    // colour from the present state.
    SetLabelColour();
    FrameSendMsg(label, CTL_TEXT_MSG_SET_TEXT_FORMAT, 16, 0);
    FrameSetZOrder(label, 1);
}

// Switches the bar and the icon together, so both show the same state whether the mouse or a
// control message caused it.
void CEntry::SetHighlight(bool on) {
    const uint32_t flag = on ? 1 : 0;
    FrameSendMsg(Child(ENTRY_CHILD_HIGHLIGHT), ENTRY_HIGHLIGHT_MSG_SET, &flag, 0);
    if (IIcon* icon = static_cast<IIcon*>(FrameGetObject(Child(ENTRY_CHILD_ICON))))
        icon->SetHover(on);
}

// Unlike a mouse-over, this path changes only the look and does not tell the owner that the entry
// is hovered.
void CEntry::ControlMessage(const FrameMsgHdr& hdr, FrameParam, FrameParam) {
    if (hdr.msgId == CONTROL_HIGHLIGHT_OFF)
        SetHighlight(false);
    else if (hdr.msgId == CONTROL_HIGHLIGHT_ON)
        SetHighlight(true);
    else
        LogPrintf(LOG_ERROR, "No valid case for switch variable 'hdr.msgId'");
}

// Turns frame messages into calls on the owner, identified by the child code that the menu gave
// this frame. Without an owner the entry still highlights and lays itself out, but reports
// nothing.
void CEntry::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
    IEntryNotify* owner = static_cast<IEntryNotify*>(GetNotify());
    const int32_t code = FrameGetChildCode(ThisFrame());
    switch (msgId) {
        case FRAME_MSG_ENABLED:
            SetLabelColour();
            break;
        case FRAME_MSG_MOUSE_OVER:
            if (const FrameMouseMsg* msg = FrameMouseOverRecord(p1)) {
                const bool entered = msg->inside != 0;
                SetHighlight(entered);
                if (owner)
                    owner->EntryHovered(code, entered);
            }
            break;
        case FRAME_MSG_MOUSE_UP:
            // Releasing the button counts as a choice only with the pointer inside, so dragging
            // off the entry cancels it. EntryChosen destroys the menu that holds this entry, so no
            // member may be used after the call.
            if (const FrameMouseMsg* msg = p1.As<const FrameMouseMsg>(); msg && msg->inside && owner)
                owner->EntryChosen(code);
            break;
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                // Two copies of the content rectangle: margins is used up from the left as the
                // icon and label are placed, while whole keeps the full area for the highlight.
                RectF margins = rec->content;
                RectF whole = margins;
                if (const FrameId highlight = Child(ENTRY_CHILD_HIGHLIGHT)) {
                    FrameMarginsParams fit = {};
                    // The bar's art is wider than most menus: it takes the
                    // entry's width, not its own.
                    fit.inputMask = FrameMarginsParams::INPUT_WIDTH | FrameMarginsParams::INPUT_HEIGHT;
                    fit.width = rec->width;
                    fit.height = rec->height;
                    FramePlaceInMargins(highlight, 6, &whole, &fit);
                }
                // This gap and the one before the label are the two 5.0f that NativeSize adds to
                // the width; they must change together, or the label no longer gets the width it
                // asked for.
                FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 5.0f);
                FramePlaceInMargins(Child(ENTRY_CHILD_ICON), 0x86, &margins, nullptr);
                FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 5.0f);
                FramePlaceInMargins(Child(ENTRY_CHILD_LABEL), 0x86, &margins, nullptr);
            }
            break;
        default:
            break;
    }
}

// The width is icon, label and two gaps of 5, but at least 75; the height is the taller of the
// two, but at least 20. With the 16 by 16 icon, a label 40 wide gives 16 + 10 + 40 = 66, raised to
// 75, and a label 100 wide gives 126.
int32_t CEntry::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
    if (!rec || !rec->nativeSize)
        return 0;
    const Vec2 icon = FrameGetNativeSize(Child(ENTRY_CHILD_ICON));
    const Vec2 label = FrameGetNativeSize(Child(ENTRY_CHILD_LABEL));
    *rec->nativeSize = {std::max(75.0f, icon.x + 5.0f + 5.0f + label.x), std::max({icon.y, label.y, 20.0f})};
    return 0;
}

//============================================================================
// Menu
//============================================================================

class CContextMenu final : public TFrame<CContextMenu, IContextMenu>, public IEntryNotify {
public:
    void AddEntry(int32_t entryCode, const wchar* codedText, uint32_t hoverIcon, uint32_t normalIcon,
                  uint32_t flags) override;
    // Only entering is passed on. A parent hears nothing when the pointer leaves, so it must not
    // wait for that.
    void EntryHovered(int32_t entryCode, bool entered) override {
        if (entered)
            FrameNotifyParent(ThisFrame(), CONTEXT_MENU_NOTIFY_HOVERED, static_cast<uint32_t>(entryCode), nullptr);
    }
    // The parent is told first, while the menu still exists. The id is copied beforehand, so the
    // object itself is not read after the parent's handler has run.
    void EntryChosen(int32_t entryCode) override {
        const FrameId self = ThisFrame();
        FrameNotifyParent(self, CONTEXT_MENU_NOTIFY_CHOSEN, static_cast<uint32_t>(entryCode), nullptr);
        FrameDestroy(self);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) { ContextMenuFrameMessage(ThisFrame(), msgId, p1); }
    int32_t NativeSize(FrameParam p1) { return ContextMenuNativeSize(ThisFrame(), p1); }
    // Lets code that holds only a frame id add entries. Other messages and an absent record are
    // ignored.
    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam) {
        if (hdr.msgId != MENU_MSG_ADD_ENTRY)
            return;
        if (const ContextMenuEntryRec* rec = p1.As<const ContextMenuEntryRec>())
            AddEntry(rec->entryCode, rec->codedText, rec->hoverIcon, rec->normalIcon, rec->flags);
    }
};

// The entry code becomes the child code of the new frame, and that is the value which returns
// through EntryHovered and EntryChosen.
void CContextMenu::AddEntry(int32_t entryCode, const wchar* codedText, uint32_t hoverIcon, uint32_t normalIcon,
                            uint32_t flags) {
    const FrameId entry =
        FrameCreate(ThisFrame(), 0xB0, entryCode, UiContextMenuEntryProc, static_cast<IEntryNotify*>(this));
    IEntry* object = static_cast<IEntry*>(FrameGetObject(entry));
    if (!object)
        return;
    // The standard icons are used only if both ids are 0. If just one is 0, it is passed on as it
    // is, and the entry shows no icon in that state.
    if (hoverIcon || normalIcon)
        object->SetContent(codedText, hoverIcon, normalIcon);
    else
        object->SetText(codedText);
    // Done after the content is set, so that the label exists when the entry reacts to being
    // disabled.
    if (flags & CONTEXT_MENU_FLAG_DISABLED)
        FrameEnable(entry, false);
}

}  // namespace Ui::ContextMenu

//============================================================================
// Operations
//============================================================================

int32_t UiContextMenuProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::ContextMenu::CContextMenu::Proc(hdr, p1, p2);
}

int32_t UiContextMenuEntryProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::ContextMenu::CEntry::Proc(hdr, p1, p2);
}

int32_t UiContextMenuIconProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::ContextMenu::CIcon::Proc(hdr, p1, p2);
}

// Replaces a menu already open under the same child code, so a parent has one menu per code and an
// id kept from the earlier one is no longer valid.
FrameId ContextMenuCreate(FrameId parent, int32_t childCode) {
    if (const FrameId old = FrameGetChild(parent, childCode))
        FrameDestroy(old);
    return FrameCreate(parent, 5, childCode, UiContextMenuProc, 0);
}

// Works like ContextMenuCreate and differs only in the frame styles, for a menu that sits inside
// another frame.
FrameId ContextMenuCreateInner(FrameId parent, int32_t childCode) {
    if (const FrameId old = FrameGetChild(parent, childCode))
        FrameDestroy(old);
    return FrameCreate(parent, 0x30, childCode, UiContextMenuProc, 0);
}

void ContextMenuAddEntry(FrameId menu, int32_t entryCode, const wchar* codedText, uint32_t flags) {
    ContextMenuAddEntryWithIcons(menu, entryCode, codedText, flags, Ui::CONTEXT_MENU_ICON_HOVER,
                                 Ui::CONTEXT_MENU_ICON_NORMAL);
}

// The record lives on the stack, so its pointer is valid only during the send. Its flags come
// before the icon ids, whereas IContextMenu::AddEntry takes them last.
void ContextMenuAddEntryWithIcons(FrameId menu, int32_t entryCode, const wchar* codedText, uint32_t flags,
                                  uint32_t hoverIcon, uint32_t normalIcon) {
    const Ui::ContextMenuEntryRec rec = {entryCode, codedText, flags, hoverIcon, normalIcon};
    FrameSendMsg(menu, 71, &rec, 0);
}

// The entries must be added first, because the size is measured here and not updated later. The
// menu extends from point.y - size.y to point.y: a menu 60 high placed at (10, 200) gets the
// origin (10, 140).
void ContextMenuPlaceAt(FrameId menu, Vec2 point) {
    ASSERTMSG(menu, "menuFrameId");
    if (!menu)
        return;
    const Vec2 size = FrameGetNativeSize(menu);
    FrameSetPlacement(menu, {point.x, point.y - size.y}, size);
}

// Does nothing if the parent has no such child, so it may be called after the menu has closed.
void ContextMenuPlaceChildAt(FrameId parent, int32_t childCode, Vec2 point) {
    ASSERTMSG(parent, "parentFrameId");
    if (!parent)
        return;
    if (const FrameId menu = FrameGetChild(parent, childCode))
        ContextMenuPlaceAt(menu, point);
}

// The fill comes first and does not depend on the edge art: if the path or the material cannot be
// had, the menu still has its plain background.
void ContextMenuDrawBackground(FrameId menu, const RectF& rect) {
    WidgetDrawSolid(menu, 0xFF202020u, rect, 0, {4.0f, 4.0f});
    wchar path[FILE_ID_PATH_CHARS];
    if (!FileMakeIdPath(Ui::ContextMenu::ART_EDGE_BAND, path))
        return;
    if (CIGrMaterial* material = UiGetMaterialCache()->GetMaterial(path, Ui::ContextMenu::SHADER_EDGE_BAND)) {
        FrameContentParams params;
        params.Init();
        params.SetLayer(1);
        params.SetMaterial(material, {512.0f, 16.0f});
        params.SetModelRect(rect);
        UiCommonDrawEdgeBands(menu, params);
        RefCountPtrRelease(material);
    }
}

// Stacks the children in creation order, each taking its place from what the earlier ones left of
// the margins. The gap taken after the last child moves nothing, since no child follows it.
void ContextMenuLayoutEntries(FrameId menu, const RectF& content) {
    RectF margins = content;
    for (FrameId child = FrameGetRelative(menu, FRAME_REL_FIRST_CREATED, 0); child;
         child = FrameGetRelative(menu, FRAME_REL_NEXT_CREATED, child)) {
        FramePlaceInMargins(child, 0x130, &margins, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, Ui::CONTEXT_MENU_GAP);
    }
}

// Has to mirror ContextMenuLayoutEntries, with the same children and the same gap. An empty menu
// measures the minimum width and height 0.
Vec2 ContextMenuMeasureEntries(FrameId menu) {
    float width = Ui::CONTEXT_MENU_MIN_WIDTH;
    float height = 0.0f;
    uint32_t count = 0;
    for (FrameId child = FrameGetRelative(menu, FRAME_REL_FIRST_CREATED, 0); child;
         child = FrameGetRelative(menu, FRAME_REL_NEXT_CREATED, child)) {
        const Vec2 size = FrameGetNativeSize(child);
        width = std::max(width, size.x);
        // The gap is added before each child but the first, so three entries of height 20 give 60
        // plus two gaps.
        height += size.y + (count ? Ui::CONTEXT_MENU_GAP : 0.0f);
        ++count;
    }
    return {width, height};
}

// Shared by CContextMenu and CUserMenu, which gives both the same look and stacking. Messages
// other than these two are ignored.
void ContextMenuFrameMessage(FrameId menu, uint32_t msgId, FrameParam p1) {
    if (msgId == FRAME_MSG_BUILD_CONTENT) {
        if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
            ContextMenuDrawBackground(menu, {0.0f, 0.0f, rec->width, rec->height});
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            ContextMenuLayoutEntries(menu, rec->content);
    }
}

// Answers through the record's pointer and not the return value; without a record or a target it
// writes nothing.
int32_t ContextMenuNativeSize(FrameId menu, FrameParam p1) {
    if (const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>(); rec && rec->nativeSize)
        *rec->nativeSize = ContextMenuMeasureEntries(menu);
    return 0;
}
