#include "Game/Ui/Widgets/Guild/GuildRoster.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Portal/PortalNotify.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Guild/GdShared.h"
#include "Game/Ui/Widgets/Guild/GuildPages.h"

#include <algorithm>

namespace Ui::GuildRoster {

using GuildDialog::GuildMeasure;
using GuildDialog::GuildObject;
using GuildDialog::GuildPlace;

namespace {

constexpr uint32_t s_columnNames[GUILD_ROSTER_COLUMNS] = {68547,  68554,  140017, 141288, 194257,
                                                          141291, 141290, 141289, 141289, 177201};
constexpr uint32_t TEXT_EDIT_HINT = 49528;
constexpr uint32_t TEXT_INVITE = 48234;
constexpr uint32_t TEXT_FILTER = 141292;
constexpr uint32_t EDIT_MAX_CHARS = 0x40;
constexpr int32_t EDIT_TEXT_STYLE = 3;
constexpr float EDIT_WIDTH = 200.0f;
constexpr uint32_t ART_INVITE[4] = {110744, 110746, 110744, 110745};
constexpr uint32_t ART_FILTER[4] = {111756, 111757, 111758, 111756};

}  // namespace

uint32_t GuildRosterColumnName(uint32_t column) {
    return column < GUILD_ROSTER_COLUMNS ? s_columnNames[column] : 0;
}

uint32_t GuildRosterFilterNormalize(uint32_t bits) {
    bits |= 1u << GUILD_ROSTER_COLUMN_NAME;
    bits &= ~(1u << GUILD_ROSTER_COLUMN_CRAFT_SECOND);
    if (bits & (1u << GUILD_ROSTER_COLUMN_CRAFT_FIRST))
        bits |= 1u << GUILD_ROSTER_COLUMN_CRAFT_SECOND;
    return bits;
}

uint32_t GuildRosterFilterSet(uint32_t bits, uint32_t column, bool visible) {
    if (column >= GUILD_ROSTER_COLUMNS)
        return bits;
    uint32_t mask = 1u << column;
    if (column == GUILD_ROSTER_COLUMN_CRAFT_FIRST)
        mask |= 1u << GUILD_ROSTER_COLUMN_CRAFT_SECOND;
    return visible ? bits | mask : bits & ~mask;
}

void GuildRosterSortFromPref(uint32_t value, uint32_t* column, bool* descending) {
    const uint32_t c = value & ~GUILD_ROSTER_SORT_DESCENDING;
    if (c < GUILD_ROSTER_COLUMNS) {
        *column = c;
        *descending = (value & GUILD_ROSTER_SORT_DESCENDING) != 0;
    } else {
        *column = GUILD_ROSTER_COLUMN_NAME;
        *descending = false;
    }
}

uint32_t GuildRosterSortToPref(uint32_t column, bool descending) {
    return column | (descending ? GUILD_ROSTER_SORT_DESCENDING : 0);
}

// ----------------------------------------------------------------------------

class IFilterMenu {
protected:
    ~IFilterMenu() = default;
};

class CFilterMenu final : public TFrame<CFilterMenu, IFilterMenu> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        m_bits = GuildRosterFilterNormalize(PrefGetValue(PREF_VALUE_GUILD_ROSTER_FILTER));
        PrefSetValue(PREF_VALUE_GUILD_ROSTER_FILTER, m_bits);
        for (uint32_t column : GUILD_ROSTER_FILTERABLE) {
            const FrameId box = FrameCreate(ThisFrame(), 0x430, static_cast<int32_t>(column), CtlBtnStandardProc,
                                            TextEncodeId(GuildRosterColumnName(column)));
            FrameSendMsg(box, CTL_BTN_MSG_SET_CHECKED, (m_bits >> column) & 1, 0);
        }
        FrameMouseEnable(ThisFrame(), 1);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_CHILD_NOTIFY) {
            const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
            if (!rec || rec->childCode < 0 || static_cast<uint32_t>(rec->childCode) >= GUILD_ROSTER_COLUMNS)
                return;
            if (rec->notifyId != CTL_BTN_NOTIFY_CHECKED && rec->notifyId != CTL_BTN_NOTIFY_UNCHECKED)
                return;
            m_bits = GuildRosterFilterSet(m_bits, static_cast<uint32_t>(rec->childCode),
                                          rec->notifyId == CTL_BTN_NOTIFY_CHECKED);
            PrefSetValue(PREF_VALUE_GUILD_ROSTER_FILTER, m_bits);
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF margins = rec->content;
                for (uint32_t column : GUILD_ROSTER_FILTERABLE)
                    GuildPlace(FrameGetChild(ThisFrame(), static_cast<int32_t>(column)), 0x130, &margins);
            }
        }
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        Vec2 size = {0.0f, 0.0f};
        for (uint32_t column : GUILD_ROSTER_FILTERABLE) {
            const Vec2 box = GuildMeasure(FrameGetChild(ThisFrame(), static_cast<int32_t>(column)), 0, 0);
            size = {std::max(size.x, box.x), size.y + box.y};
        }
        *query->nativeSize = size;
        return 0;
    }

private:
    uint32_t m_bits = 0;
};

// ----------------------------------------------------------------------------

class IGuildRosterHeaderNotify {
public:
    virtual void OnSearchChanged(FrameId header) = 0;

protected:
    ~IGuildRosterHeaderNotify() = default;
};

class IGuildRosterHeader {
public:
    virtual void GetSearchText(TFArray<wchar>* text) const = 0;

protected:
    ~IGuildRosterHeader() = default;
};

class CGuildRosterHeader final : public TFrame<CGuildRosterHeader, IGuildRosterHeader>,
                                 public PortalClient::IContextNotify {
public:
    CGuildRosterHeader() {
        if (PortalClient::IContext* portal = PortalModelContext())
            portal->AddNotify(this);
    }
    ~CGuildRosterHeader() {
        if (PortalClient::IContext* portal = PortalModelContext())
            portal->RemoveNotify(this);
    }
    CGuildRosterHeader(const CGuildRosterHeader&) = delete;
    CGuildRosterHeader& operator=(const CGuildRosterHeader&) = delete;

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        const FrameId edit = FrameCreate(self, 0x30, GUILD_ROSTER_HEADER_CHILD_EDIT, CtlEditBoxProc, nullptr);
        FrameSendMsg(edit, CTL_EDIT_MSG_SET_TEXT_STYLE, EDIT_TEXT_STYLE, 0);
        FrameSendMsg(edit, CTL_EDIT_MSG_SET_HINT, TextEncodeId(TEXT_EDIT_HINT), 0);
        FrameSendMsg(edit, CTL_EDIT_MSG_SET_MAX_CHARS, EDIT_MAX_CHARS, 0);
        const FrameId invite = GuildDialog::GuildCreateIconButton(self, GUILD_ROSTER_HEADER_CHILD_INVITE, ART_INVITE, 32.0f);
        FrameSendMsg(invite, CTL_BTN_ICON_MSG_SET_TOOLTIP, TextEncodeId(TEXT_INVITE), 0);
        FrameEnable(invite, false);
        const FrameId filter = GuildDialog::GuildCreateIconButton(self, GUILD_ROSTER_HEADER_CHILD_FILTER, ART_FILTER, 32.0f);
        FrameSendMsg(filter, CTL_BTN_ICON_MSG_SET_TOOLTIP, TextEncodeId(TEXT_FILTER), 0);
    }

    void GetSearchText(TFArray<wchar>* text) const override {
        CtlEditGetTextToArray(Child(GUILD_ROSTER_HEADER_CHILD_EDIT), text);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_CHILD_NOTIFY) {
            if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
                ChildNotify(*rec);
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(rec->content);
        }
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const Vec2 edit = GuildMeasure(Child(GUILD_ROSTER_HEADER_CHILD_EDIT), EDIT_WIDTH, 0);
        const Vec2 invite = GuildMeasure(Child(GUILD_ROSTER_HEADER_CHILD_INVITE), 0, 0);
        const Vec2 filter = GuildMeasure(Child(GUILD_ROSTER_HEADER_CHILD_FILTER), 0, 0);
        *query->nativeSize = {std::max(edit.x, EDIT_WIDTH) + invite.x + filter.x,
                              std::max({edit.y, invite.y, filter.y}) + 10.0f};
        return 0;
    }

    // IContextNotify
    void OnRequestResult(uint32_t requestId, const ClientErrInfo& error) override {
        if (!m_inviteSent || requestId != m_inviteId)
            return;
        const FrameId edit = Child(GUILD_ROSTER_HEADER_CHILD_EDIT);
        FrameEnable(edit, true);
        if (error.error == 0) {
            CtlEditSetText(edit, u"");
            SearchChanged();
            FrameEnable(Child(GUILD_ROSTER_HEADER_CHILD_INVITE), true);
        }
        m_inviteSent = false;
    }

    bool InviteSent() const { return m_inviteSent; }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    void SearchChanged() {
        if (auto* notify = static_cast<IGuildRosterHeaderNotify*>(GetNotify()))
            notify->OnSearchChanged(ThisFrame());
    }

    void ChildNotify(const FrameNotifyRec& rec) {
        if (rec.childCode == GUILD_ROSTER_HEADER_CHILD_FILTER && rec.notifyId == CTL_BTN_NOTIFY_CLICKED) {
            OpenFilterMenu();
        } else if (rec.childCode == GUILD_ROSTER_HEADER_CHILD_INVITE && rec.notifyId == CTL_BTN_NOTIFY_CLICKED) {
            Invite();
        } else if (rec.childCode == GUILD_ROSTER_HEADER_CHILD_EDIT) {
            if (rec.notifyId == CTL_EDIT_NOTIFY_CHANGED) {
                TFArray<wchar> text;
                GetSearchText(&text);
                FrameEnable(Child(GUILD_ROSTER_HEADER_CHILD_INVITE), !m_inviteSent && text.Count() > 1);
                SearchChanged();
            } else if (rec.notifyId == CTL_EDIT_NOTIFY_ENTER) {
                if (FrameIsEnabled(Child(GUILD_ROSTER_HEADER_CHILD_INVITE)))
                    Invite();
            }
        }
    }

    void Invite() {
        // One invitation at a time: the button stays disabled while one is pending.
        if (m_inviteSent)
            return;
        PortalClient::IContext* portal = PortalModelContext();
        TFArray<wchar> text;
        GetSearchText(&text);
        if (!portal || text.Count() < 2)
            return;
        m_inviteId = portal->InviteToGuildByName(text.Ptr());
        m_inviteSent = true;
        FrameEnable(Child(GUILD_ROSTER_HEADER_CHILD_INVITE), false);
        FrameEnable(Child(GUILD_ROSTER_HEADER_CHILD_EDIT), false);
    }

    void OpenFilterMenu() const {
        if (const FrameId old = Child(GUILD_ROSTER_HEADER_CHILD_MENU))
            FrameDestroy(old);
        const FrameId menu = FrameCreate(ThisFrame(), 0x85, GUILD_ROSTER_HEADER_CHILD_MENU, &CFilterMenu::Proc, nullptr);
        const RectF button = FrameGetRect(Child(GUILD_ROSTER_HEADER_CHILD_FILTER));
        if (menu)
            FrameSetPlacement(menu, {button.x0, button.y0}, FrameMeasureNativeSize(menu, {0.0f, 0.0f}));
    }

    void Layout(const RectF& rect) const {
        RectF margins = rect;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, 10.0f);
        FrameMarginsParams edit = {FrameMarginsParams::INPUT_WIDTH, EDIT_WIDTH, 0, 0, 0, 0, 0};
        if (const FrameId child = Child(GUILD_ROSTER_HEADER_CHILD_EDIT))
            FramePlaceInMargins(child, 0x86, &margins, &edit);
        GuildPlace(Child(GUILD_ROSTER_HEADER_CHILD_INVITE), 0x86, &margins);
        GuildPlace(Child(GUILD_ROSTER_HEADER_CHILD_FILTER), 0x0A, &margins);
    }

    bool m_inviteSent = false;
    uint32_t m_inviteId = 0;
};

// ----------------------------------------------------------------------------

class IGuildRoster {
protected:
    ~IGuildRoster() = default;
};

// The page holds the header; the member grid needs the grid view and the
// user grid cells, which are not built yet, so the page shows no members.
class CGuildRoster final : public TFrame<CGuildRoster, IGuildRoster>, public IGuildRosterHeaderNotify {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        FrameCreate(ThisFrame(), 0xB0, GUILD_ROSTER_CHILD_HEADER, &CGuildRosterHeader::Proc,
                    static_cast<IGuildRosterHeaderNotify*>(this));
    }
    void OnSearchChanged(FrameId header) override { (void)header; }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT)
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF margins = rec->content;
                GuildPlace(FrameGetChild(ThisFrame(), GUILD_ROSTER_CHILD_HEADER), 0x130, &margins);
            }
    }
};

int32_t GuildRosterHeaderProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CGuildRosterHeader::Proc(hdr, p1, p2);
}
int32_t GuildRosterFilterMenuProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CFilterMenu::Proc(hdr, p1, p2);
}

}  // namespace Ui::GuildRoster

int32_t GuildRosterPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::GuildRoster::CGuildRoster::Proc(hdr, p1, p2);
}
