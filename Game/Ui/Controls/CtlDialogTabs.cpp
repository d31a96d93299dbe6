// The dialog's tab group: a column of icon tabs (child code = tab id)
// stacked in id order below a 32-unit top strip, with one selected tab.

#include "Game/Ui/Controls/CtlDialogInt.h"

#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Game/AgentView/AuContext.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"

#include <algorithm>
#include <cmath>

namespace {

// Tab messages and notifications.
enum : uint32_t {
    // These numbers overlap the group's own messages: 72 sets a tab active here but is
    // CTL_TABS_MSG_GET_SELECTED_RECT when sent to the group. Only the receiving frame tells them
    // apart, so send them to a tab and never to the group.
    TAB_MSG_SET_ACTIVE = 72,
    TAB_MSG_SET_DISABLED = 73,
    TAB_MSG_SET_BADGE = 74,
};
enum : uint32_t {
    // Sent by a tab to the group. The group's notifications to the dialog reuse the same values, 3
    // and 4, one level up.
    TAB_NOTIFY_CLICKED = 3,
    TAB_NOTIFY_ACTIVE = 4,
};
enum : uint32_t {
    // Independent bits: a tab can be active and disabled at once, and clearing one leaves the
    // other as it was.
    TAB_FLAG_ACTIVE = 1,
    TAB_FLAG_DISABLED = 2,
};

constexpr uint32_t TAB_STYLES = 0x30;
constexpr uint32_t TAB_MOUSE_BUTTONS = 0x17;
constexpr uint32_t SOUND_TAB = 46;
constexpr uint32_t SOUND_TAB_DISABLED = 153;
// Height kept free above the first tab. NativeSize adds it and Layout consumes it, so both must go
// on using the same value.
constexpr float TOP_STRIP = 32.0f;
constexpr float GROUP_WIDTH = 42.0f;
constexpr float ICON = 32.0f;
constexpr Vec2 TAB_SIZE = {32.0f, 44.0f};
// Each placement consumes its height from the top of the remaining area, so placing tabs one after
// another with the same area stacks them downwards.
constexpr uint32_t PLACE_TAB =
    FRAME_MARGINS_PLACE_CONSUME_HEIGHT | FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER;

void AddImage(FrameId id, uint32_t layer, uint32_t file, const RectF& rect) {
    // File id 0 draws nothing, which is how a disabled tab made without iconDisabled ends up with
    // no icon.
    if (file)
        CtlDialogAddArt(id, {layer, {file}, 1, UI_SHADER_TEXTURED, {rect.x1 - rect.x0, rect.y1 - rect.y0}, rect,
                             0xFFFFFFFF, {{0.0f, 0.0f, 1.0f, 1.0f}}, nullptr, nullptr});
}

// One icon tab. It never selects itself: a click only notifies the group, which decides and sends
// TAB_MSG_SET_ACTIVE back. The active flag therefore follows the group's m_selected and should not
// be set from the mouse handling.
class CTab : public TCtlInstance<CTab> {
public:
    ~CTab() {
        if (m_badge)
            MemFree(m_badge);
    }

    void Create(const FrameParam* createParam) {
        const CtlDialogTab* tab = createParam ? createParam->As<const CtlDialogTab>() : nullptr;
        ASSERTMSG(tab, "msg.createParam");
        if (!tab)
            return;
        ASSERTMSG(tab->iconActive, "createParams.iconActive");
        ASSERTMSG(tab->iconHovered, "createParams.iconHovered");
        ASSERTMSG(tab->iconInactive, "createParams.iconInactive");
        m_iconActive = tab->iconActive;
        m_iconDisabled = tab->iconDisabled;
        m_iconHovered = tab->iconHovered;
        m_iconInactive = tab->iconInactive;
        // The label is copied with its terminator, so the tab does not depend on the caller's
        // string. An empty label is stored as no label at all, which lets Count() alone decide
        // whether there is text to show: "Map" gives a count of 4, "" gives 0.
        if (tab->label && tab->label[0]) {
            for (const wchar* c = tab->label; *c; ++c)
                m_label.Add(*c);
            m_label.Add(0);
        }
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameId id = ThisFrame();
        switch (msgId) {
            case FRAME_MSG_BUILD_CONTENT:
                if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                    Draw(*rec);
                break;
            case FRAME_MSG_MOUSE_DOWN: {
                const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>();
                // Buttons other than 0 are ignored.
                if (!mouse || mouse->button != 0)
                    break;
                // A disabled tab still receives the click, so that it can answer with its own
                // sound; the group hears nothing and the selection stays.
                if (m_flags & TAB_FLAG_DISABLED)
                    AuPlayUiSound(SOUND_TAB_DISABLED);
                else
                    FrameNotifyParent(id, TAB_NOTIFY_CLICKED, 0, nullptr);
                break;
            }
            case FRAME_MSG_MOUSE_OVER:
                // The message alone is not taken as proof that the pointer is over the tab, hence
                // the query. The text control is made only for a tab with a label.
                if (FrameIsMouseOver(id) && m_label.Count())
                    CtlDialogCreateDefault(id, 0, 0, CtlTextProc, m_label.Ptr());
                // Draw picks the hovered icon at build time, so a change of hover needs new
                // content.
                if (FrameIsValid(id))
                    FrameInvalidateContent(id);
                break;
            default:
                break;
        }
    }

    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
        if (rec && rec->nativeSize)
            *rec->nativeSize = TAB_SIZE;
        return 0;
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p2;
        const FrameId id = ThisFrame();
        switch (hdr.msgId) {
            case TAB_MSG_SET_ACTIVE:
                // The flag is set before the group is told, and the data sent is the tab's own
                // label buffer, or null without a label. The group passes that pointer on to the
                // dialog as CTL_TABS_NOTIFY_LABEL.
                if (const uint32_t* active = p1.As<const uint32_t>()) {
                    m_flags = *active ? m_flags | TAB_FLAG_ACTIVE : m_flags & ~TAB_FLAG_ACTIVE;
                    if (*active)
                        FrameNotifyParent(id, TAB_NOTIFY_ACTIVE, 0, m_label.Count() ? m_label.Ptr() : nullptr);
                }
                break;
            case TAB_MSG_SET_DISABLED:
                if (const CtlDialogTabDisabled* record = p1.As<const CtlDialogTabDisabled>())
                    m_flags = record->disabled ? m_flags | TAB_FLAG_DISABLED : m_flags & ~TAB_FLAG_DISABLED;
                break;
            case TAB_MSG_SET_BADGE:
                if (const CtlDialogTabBadge* badge = p1.As<const CtlDialogTabBadge>()) {
                    // A non-null image adds or replaces the badge in one reused block; a null
                    // image removes it.
                    if (badge->image) {
                        // A copy of the whole record, made once and then overwritten.
                        if (!m_badge)
                            m_badge = static_cast<CtlDialogTabBadge*>(
                                MemAlloc(MEM_ARENA_DEFAULT, sizeof(CtlDialogTabBadge), 0, 0, __FILE__, __LINE__,
                                         MEM_CATEGORY_UI, 0));
                        *m_badge = *badge;
                    } else if (m_badge) {
                        MemFree(m_badge);
                        // Cleared so that Draw skips the badge and the destructor does not free
                        // the block a second time.
                        m_badge = nullptr;
                    }
                }
                break;
            default:
                // Unknown messages return here and cause no redraw; the handled ones fall through
                // to the invalidation below.
                return;
        }
        // The notification above can run the dialog's handlers, so the frame is checked again
        // through the local id before it is used.
        if (FrameIsValid(id))
            FrameInvalidateContent(id);
    }

    const CtlDialogTabBadge* Badge() const { return m_badge; }

private:
    void Draw(const FrameBuildContentRec& rec) {
        const FrameId id = ThisFrame();
        const float cx = rec.width / 2.0f;
        const float cy = rec.height / 2.0f;
        // Disabled wins over active, and active over hovered, so neither a disabled nor an active
        // tab changes its icon under the pointer.
        const uint32_t icon = (m_flags & TAB_FLAG_DISABLED)                          ? m_iconDisabled
                              : (m_flags & TAB_FLAG_ACTIVE)                          ? m_iconActive
                              : FrameIsMouseOver(id) && FrameIsEnabled(id) ? m_iconHovered
                                                                                     : m_iconInactive;
        // Centred at a fixed size whatever the frame's: in a 32 by 44 tab the centre is (16, 22)
        // and the icon covers (0, 6) to (32, 38).
        AddImage(id, 0, icon, {cx - ICON / 2.0f, cy - ICON / 2.0f, cx + ICON / 2.0f, cy + ICON / 2.0f});
        if (m_badge) {
            // The badge's x and y are offsets from the tab's centre to the badge's centre. In a 32
            // by 44 tab, a 16 by 16 badge at offset (8, 12) is centred on (24, 34) and covers (16,
            // 26) to (32, 42), on the layer after the icon's.
            const float x = cx + m_badge->x;
            const float y = cy + m_badge->y;
            AddImage(id, 1, m_badge->image,
                     {x - m_badge->width / 2.0f, y - m_badge->height / 2.0f, x + m_badge->width / 2.0f,
                      y + m_badge->height / 2.0f});
        }
    }

    // Null-terminated when present; a count of 0 means no label.
    TFArray<wchar> m_label;
    uint32_t m_flags = 0;
    uint32_t m_iconActive = 0;
    uint32_t m_iconDisabled = 0;
    uint32_t m_iconHovered = 0;
    uint32_t m_iconInactive = 0;
    // Owned by the tab, null while there is no badge.
    CtlDialogTabBadge* m_badge = nullptr;
};

int32_t TabProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return TCtlInstance<CTab>::Proc(hdr, p1, p2);
}

// Owns the selection and the order of the tabs. Clicks and CTL_TABS_MSG_SELECT both end in Select,
// which updates the tabs and then tells the dialog.
class CTabGroup : public TCtlInstance<CTabGroup> {
public:
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
        } else if (msgId == FRAME_MSG_CHILD_NOTIFY) {
            const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
            if (!rec)
                return;
            // The child code is the tab id, so it goes to Select unchanged.
            if (rec->notifyId == TAB_NOTIFY_CLICKED)
                Select(rec->childCode);
            else if (rec->notifyId == TAB_NOTIFY_ACTIVE)
                FrameNotifyParent(ThisFrame(), CTL_TABS_NOTIFY_LABEL, 0, rec->data);
        }
    }

    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>();
        if (!rec || !rec->nativeSize)
            return 0;
        float height = TOP_STRIP;
        float available = rec->availableHeight;
        // Walks ids rather than children, so gaps are skipped and the cost grows with the largest
        // id, not the number of tabs. With three tabs measuring 44 each, the height is 32 + 3 * 44
        // = 164.
        for (int32_t tabId = 0; tabId <= m_largestTabId; ++tabId) {
            if (const FrameId tab = FrameGetChild(ThisFrame(), tabId)) {
                const float h = FrameMeasureNativeSize(tab, {rec->availableWidth, available}).y;
                height += h;
                available -= h;
            }
        }
        *rec->nativeSize = {GROUP_WIDTH, height};
        return 0;
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        const FrameId id = ThisFrame();
        switch (hdr.msgId) {
            case CTL_TABS_MSG_GET_SELECTED:
                ASSERTMSG(p2, "tab");
                if (int32_t* out = p2.As<int32_t>())
                    *out = m_selected;
                break;
            case CTL_TABS_MSG_GET_SELECTED_RECT:
                if (RectF* out = p2.As<RectF>()) {
                    *out = {0.0f, 0.0f, 0.0f, 0.0f};
                    // The rectangle is relative to the group's origin and takes the tab's native
                    // size, not its laid-out size. It stays all zero when nothing is selected or
                    // no child has the selected id.
                    if (const FrameId tab = m_selected >= 0 ? FrameGetChild(id, m_selected) : 0) {
                        const RectF r = FrameGetRect(tab);
                        const RectF g = FrameGetRect(id);
                        const Vec2 native = FrameGetNativeSize(tab);
                        *out = {r.x0 - g.x0, r.y0 - g.y0, r.x0 - g.x0 + native.x, r.y0 - g.y0 + native.y};
                    }
                }
                break;
            case CTL_TABS_MSG_SELECT:
                // Goes straight to Select, which does not look at the disabled flag; that flag
                // stops clicks only.
                Select(p1.I32());
                break;
            case CTL_TABS_MSG_ADD:
                if (const CtlDialogTab* tab = p1.As<const CtlDialogTab>())
                    Add(*tab);
                break;
            case CTL_TABS_MSG_SET_DISABLED:
                if (const CtlDialogTabDisabled* record = p1.As<const CtlDialogTabDisabled>())
                    if (const FrameId tab = FrameGetChild(id, record->tabId))
                        FrameSendMsg(tab, TAB_MSG_SET_DISABLED, p1, nullptr);
                break;
            case CTL_TABS_MSG_GET_CENTER: {
                const FrameId tab = FrameGetChild(id, p1.I32());
                ASSERTMSG(p2, "position");
                ASSERTMSG(tab, "frameId");
                // The centre is first made relative to the group, because FrameClientToScreen is
                // called with the group's id. Without such a tab the output is left untouched.
                if (Vec2* out = p2.As<Vec2>(); out && tab) {
                    const Vec2 size = FrameGetSize(tab);
                    const RectF r = FrameGetRect(tab);
                    const RectF g = FrameGetRect(id);
                    *out = FrameClientToScreen(id, {r.x0 - g.x0 + size.x / 2.0f, r.y0 - g.y0 + size.y / 2.0f});
                }
                break;
            }
            case CTL_TABS_MSG_SET_BADGE:
                if (const CtlDialogTabBadge* badge = p1.As<const CtlDialogTabBadge>()) {
                    const FrameId tab = FrameGetChild(id, badge->tabId);
                    ASSERTMSG(tab, "frameId");
                    if (tab)
                        FrameSendMsg(tab, TAB_MSG_SET_BADGE, p1, nullptr);
                }
                break;
            case CTL_TABS_MSG_REMOVE:
                Remove(p1.I32());
                break;
            default:
                break;
        }
    }

private:
    void Add(const CtlDialogTab& tab) {
        const FrameId id = ThisFrame();
        ASSERTMSG(!FrameGetChild(id, tab.tabId), "!GetChildFrame(data.tabId)");
        // Negative ids are refused because -1 marks no selection and the loops over tabs start at
        // 0. A duplicate id leaves the existing tab as it is.
        if (tab.tabId < 0 || FrameGetChild(id, tab.tabId))
            return;
        const FrameId frame = FrameCreate(id, TAB_STYLES, tab.tabId, TabProc, &tab);
        if (!frame || !FrameIsValid(id))
            return;
        FrameMouseEnable(frame, TAB_MOUSE_BUTTONS);
        // Adding ids 3 and then 1 keeps 3 here, and Layout still puts tab 1 above tab 3.
        m_largestTabId = std::max(m_largestTabId, tab.tabId);
        // The first tab added becomes the selection, whatever its id, and without the sound that
        // Select plays.
        if (m_selected == -1) {
            m_selected = tab.tabId;
            const uint32_t active = 1;
            FrameSendMsg(frame, TAB_MSG_SET_ACTIVE, &active, nullptr);
            if (FrameIsValid(id))
                FrameNotifyParent(id, CTL_TABS_NOTIFY_SELECTED, 0, &m_selected);
        }
        if (FrameIsValid(id))
            FrameInvalidateNativeSize(id);
    }

    void Select(int32_t tabId) {
        const FrameId id = ThisFrame();
        // Selecting the current tab again gives no sound and no notification.
        if (tabId == m_selected)
            return;
        const FrameId tab = FrameGetChild(id, tabId);
        ASSERTMSG(tab, "frameId");
        if (!tab)
            return;
        // The sound marks a change from one tab to another, so it is skipped when nothing was
        // selected.
        if (m_selected != -1) {
            AuPlayUiSound(SOUND_TAB);
            if (const FrameId old = FrameGetChild(id, m_selected)) {
                const uint32_t inactive = 0;
                FrameSendMsg(old, TAB_MSG_SET_ACTIVE, &inactive, nullptr);
            }
        }
        // Stored before the new tab is activated: activation sends the label notification at once,
        // and a handler that asks for the selected tab then must get the new id. The dialog thus
        // hears the label first and CTL_TABS_NOTIFY_SELECTED second.
        m_selected = tabId;
        const uint32_t active = 1;
        FrameSendMsg(tab, TAB_MSG_SET_ACTIVE, &active, nullptr);
        if (FrameIsValid(id))
            FrameNotifyParent(id, CTL_TABS_NOTIFY_SELECTED, 0, &m_selected);
    }

    void Remove(int32_t tabId) {
        const FrameId id = ThisFrame();
        if (const FrameId tab = FrameGetChild(id, tabId))
            FrameDestroy(tab);
        // Steps down by one without searching for the next tab. With ids 0, 1 and 5, removing 5
        // leaves 4, which still covers every remaining tab; the loops skip the empty ids.
        if (tabId == m_largestTabId)
            --m_largestTabId;
        FrameInvalidateNativeSize(id);
    }

    void Layout(const FrameLayoutRec& rec) {
        RectF area = rec.content;
        // The strip must be consumed before the first tab is placed, since the tabs take what is
        // left of the area.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &area, TOP_STRIP);
        for (int32_t tabId = 0; tabId <= m_largestTabId; ++tabId)
            if (const FrameId tab = FrameGetChild(ThisFrame(), tabId))
                FramePlaceInMargins(tab, PLACE_TAB, &area, nullptr);
    }

    int32_t m_selected = -1;
    // An upper bound on the tab ids in use, not always an existing id; -1 makes the loops run zero
    // times.
    int32_t m_largestTabId = -1;
};

}  // namespace

int32_t CtlDialogTabGroupProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return TCtlInstance<CTabGroup>::Proc(hdr, p1, p2);
}
