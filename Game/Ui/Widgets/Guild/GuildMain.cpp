/*
 * Builds the guild window's main page for the represented guild: crest, name, tag, influence,
 * message of the day, feed selector, history, upgrade queue and a join button. A press on a feed
 * entry travels from the entry to the selector, which tells the page, and the page retitles the
 * history view and passes the type to the history list inside it. The selector holds the one
 * selection its entries share. The page and the message box each follow the guild on their own and
 * redraw their part when it reports a change. The history view has to exist before the selector is
 * filled, because filling it announces the first feed at once.
 */
#include "Game/Ui/Widgets/Guild/GuildMain.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlGridView.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"
#include "Game/Ui/Controls/CtlTextDataLink.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Common/EntryHighlight.h"
#include "Game/Ui/Widgets/Common/InsetView.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Dialog/DlgGuild.h"
#include "Game/Ui/Widgets/Guild/GdHistory.h"
#include "Game/Ui/Widgets/Guild/GdShared.h"
#include "Game/Ui/Widgets/Guild/GuildDialog.h"
#include "Game/Ui/Widgets/Guild/GuildPages.h"
#include "Game/Ui/Widgets/Guild/GuildQueue.h"

#include <algorithm>

namespace Ui::GuildMain {

using GuildDialog::GuildCreateText;
using GuildDialog::GuildObject;
using GuildDialog::GuildMeasure;
using GuildDialog::GuildPlace;
using GuildHistory::HISTORY_LIST_UI_TYPES;

namespace {

constexpr uint32_t TEXT_FEEDS = 189990;
constexpr uint32_t TEXT_JOIN = 47896;
constexpr uint32_t TEXT_TAG = 189995;
constexpr uint32_t TEXT_HISTORY_TITLE = 189989;
constexpr uint32_t TEXT_MOTD_HEADING = 46580;
constexpr uint32_t ART_MOTD = 111116;
constexpr uint32_t ART_MOTD_HOVER = 111117;
// Width of the left column. The history view starts 265 from the left edge, which leaves 15 units
// between the two.
constexpr float COLUMN_WIDTH = 250.0f;


}  // namespace

// Declared ahead because the selection and the entry interfaces refer to each other.
class IFeedsEntry;

// Receives the chosen feed. The selector gets its listener back as an untyped pointer and casts it
// to this type, so exactly an IFeedsNotify pointer must be registered.
class IFeedsNotify {
public:
    virtual void OnFeedSelected(uint32_t uiType) = 0;

protected:
    // Protected and not virtual, so an object cannot be deleted through this interface. The other
    // interfaces here do the same.
    ~IFeedsNotify() = default;
};

// The feed selector's selection, which its entries share.
class IFeedsSelection {
public:
    // Announces a choice but does not store it; callers use SetSelected first, so that GetSelected
    // already gives the new entry when the listener runs.
    virtual void OnSelected(IFeedsEntry* entry) = 0;
    virtual IFeedsEntry* GetSelected() const = 0;
    virtual void SetSelected(IFeedsEntry* entry) = 0;

protected:
    ~IFeedsSelection() = default;
};

class IFeedsEntry {
public:
    virtual void SetSelected(bool selected) = 0;
    virtual void Init(IFeedsSelection* selection, uint32_t uiType) = 0;
    virtual uint32_t GetType() const = 0;

protected:
    ~IFeedsEntry() = default;
};

// One line of the selector, with the highlight as child 0 and the label as child 1. It keeps no
// selected flag of its own: the shared selection decides, and the entry only shows the result.
class CFeedsEntry final : public TFrame<CFeedsEntry, IFeedsEntry>, public GuildDialog::CGuildTextNotifyNone {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        FrameMouseEnable(ThisFrame(), 17);
        // The label gets the higher z-order, 1 against 0, so the highlight created after it still
        // lies behind the text.
        FrameSetZOrder(GuildCreateText(ThisFrame(), 0x4B0, 1, nullptr, -1, static_cast<ICtlTextNotify*>(this)), 1);
        FrameSetZOrder(FrameCreate(ThisFrame(), 0x88, 0, UiEntryHighlightProc, nullptr), 0);
    }
    // Changes the highlight only while the pointer is elsewhere, since hovering already lights the
    // entry. This also covers a press on the entry that is already selected: it is first told to
    // deselect itself, and the pointer over it keeps the highlight from going out.
    void SetSelected(bool selected) override {
        if (FrameIsMouseOver(ThisFrame()))
            return;
        GuildDialog::GuildHighlight(FrameGetChild(ThisFrame(), 0), selected);
    }
    // Needs the label made in Create, and must come before any press, because the press handler
    // refuses to work without a selection.
    void Init(IFeedsSelection* selection, uint32_t uiType) override {
        m_selection = selection;
        m_type = uiType;
        CtlTextSetText(FrameGetChild(ThisFrame(), 1), TextEncodeId(GuildHistory::GuildHistoryUiTypeName(uiType)));
    }
    uint32_t GetType() const override { return m_type; }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_MOUSE_DOWN) {
            ASSERTMSG(m_selection, "m_selection");
            if (!m_selection)
                return;
            // The old entry is switched off before the selection moves and the listener is told
            // last, so there are never two marked entries when it runs. Pressing the selected
            // entry again goes the same way and announces its type once more.
            if (IFeedsEntry* previous = m_selection->GetSelected())
                previous->SetSelected(false);
            m_selection->SetSelected(this);
            SetSelected(true);
            m_selection->OnSelected(this);
        } else if (msgId == FRAME_MSG_MOUSE_OVER) {
            // The selected entry ignores hovering; otherwise its highlight would go out as soon as
            // the pointer left it.
            if (!m_selection || m_selection->GetSelected() == this)
                return;
            GuildDialog::GuildHighlight(FrameGetChild(ThisFrame(), 0), GuildDialog::GuildPointerInside(p1));
        } else if (msgId == FRAME_MSG_LAYOUT) {
            const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
            if (!rec)
                return;
            // Insets the label by 5 on all four sides; NativeSize allows for the same border with
            // its 10 per axis.
            RectF margins = {rec->content.x0 + 5.0f, rec->content.y0 + 5.0f, rec->content.x1 - 5.0f,
                             rec->content.y1 - 5.0f};
            GuildPlace(FrameGetChild(ThisFrame(), 1), 6, &margins);
        }
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (query && query->nativeSize) {
            // The label is measured at the width left inside the border, because wrapping decides
            // its height. With 230 available it is measured at 220, and a text 14 high makes the
            // entry 24 high.
            const Vec2 text = GuildMeasure(FrameGetChild(ThisFrame(), 1), query->availableWidth - 10.0f, query->availableHeight);
            *query->nativeSize = {query->availableWidth + 10.0f, text.y + 10.0f};
        }
        return 0;
    }


private:
    // Not owned: it is the selector whose list contains this entry. It is null until Init.
    IFeedsSelection* m_selection = nullptr;
    // One past the last valid type, meaning that no type has been given yet.
    uint32_t m_type = HISTORY_LIST_UI_TYPES;
};

class IFeeds {
public:
    virtual void Populate() = 0;

protected:
    ~IFeeds() = default;
};

// Owns the list of feeds as child 0 and the selection its entries share. Entries reach it as
// IFeedsSelection, while the page hears of a choice through the frame's notify pointer.
class CFeeds final : public TFrame<CFeeds, IFeeds>, public IFeedsSelection {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        FrameCreate(ThisFrame(), 0x30, 0, CtlStripedListProc, nullptr);
    }
    // Rebuilds the list with one entry per type and selects the first. The listener must be
    // registered before this call, or it misses that first selection.
    void Populate() override {
        if (m_selected)
            m_selected->SetSelected(false);
        // Forgotten before the list is cleared, so that the selection does not go on pointing at
        // an entry the clear removes.
        m_selected = nullptr;
        const FrameId list = FrameGetChild(ThisFrame(), 0);
        FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, 0, 0);
        for (uint32_t i = 0; i < HISTORY_LIST_UI_TYPES; ++i) {
            // The type doubles as the item code, so codes run from 0 to HISTORY_LIST_UI_TYPES - 1.
            const FrameId item = CtlFrameListAddItem(list, 0x230, static_cast<int32_t>(i), &CFeedsEntry::Proc, nullptr);
            CFeedsEntry* entry = GuildObject<CFeedsEntry>(item);
            if (!entry)
                continue;
            entry->Init(this, i);
            if (i == 0) {
                // Follows the same order as a press: store, mark, announce. The announcement
                // happens inside the loop, while the later entries do not exist yet, so a listener
                // must not count on a full list.
                m_selected = entry;
                entry->SetSelected(true);
                OnSelected(entry);
            }
        }
    }
    void OnSelected(IFeedsEntry* entry) override {
        // Without a registered listener the choice is kept but goes no further.
        if (IFeedsNotify* notify = static_cast<IFeedsNotify*>(GetNotify()); notify && entry)
            notify->OnFeedSelected(entry->GetType());
    }
    IFeedsEntry* GetSelected() const override { return m_selected; }
    void SetSelected(IFeedsEntry* entry) override { m_selected = entry; }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT)
            WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
    }
    int32_t NativeSize(FrameParam p1) {
        WidgetMeasureFirstChild(ThisFrame(), p1.As<const FrameNativeSizeRec>());
        return 0;
    }

    // Returns HISTORY_LIST_UI_TYPES, which is no valid type, when nothing is selected.
    uint32_t SelectedType() const { return m_selected ? m_selected->GetType() : HISTORY_LIST_UI_TYPES; }

private:
    IFeedsEntry* m_selected = nullptr;
};

// ----------------------------------------------------------------------------

class IGuildMainPanel {
public:
    virtual void SetType(uint32_t uiType) = 0;

protected:
    ~IGuildMainPanel() = default;
};

// The page inside the history view. It wraps the history list as its child 0, fits it to its own
// area and hands the chosen type on to it.
class CGuildMainPanel final : public TFrame<CGuildMainPanel, IGuildMainPanel> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        FrameCreate(ThisFrame(), 0xB0, 0, GuildHistory::GuildHistoryListProc, static_cast<ITFrameNotify*>(this));
    }
    void SetType(uint32_t uiType) override {
        // Does nothing if the frame holds no list, so a type given then is not remembered.
        if (GuildHistory::IList* list = GuildHistory::GuildHistoryListFromFrame(FrameGetChild(ThisFrame(), 0)))
            list->SetType(uiType);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT)
            WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
    }
    int32_t NativeSize(FrameParam p1) {
        WidgetMeasureFirstChild(ThisFrame(), p1.As<const FrameNativeSizeRec>());
        return 0;
    }
};

// ----------------------------------------------------------------------------

class IGuildMainMotd {
public:
    virtual void SetGuild(GuildClient::IGuild* guild) = 0;

protected:
    ~IGuildMainMotd() = default;
};

// The message of the day box: a heading that acts as the button for editing, the message in a
// scrolling view and the author's name. It takes its guild once and follows it from then on.
class CGuildMainMotd final : public TFrame<CGuildMainMotd, IGuildMainMotd>, public GuildDialog::CGuildFollower {
public:

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        GuildCreateText(self, 0x410, GUILD_MOTD_CHILD_HEADING, TextEncodeId(TEXT_MOTD_HEADING), 5);
        const FrameId view = FrameCreate(self, 0x5010, GUILD_MOTD_CHILD_VIEW, CtlViewSkinProc, nullptr);
        // The message is the view's page and not a direct child of the box, so Refresh has to ask
        // the view for that page to set the text.
        if (view)
            CtlTextSetStyle(CtlViewSetPage(view, 0, CtlTextDataLinkProc, nullptr), 4);
        GuildCreateText(self, 0x10, GUILD_MOTD_CHILD_AUTHOR, nullptr, 4);
    }
    // Accepts a guild once. A null guild or a second call is asserted and then refused, which
    // leaves the first one followed. Follow comes before Refresh, because Refresh reads m_guild.
    void SetGuild(GuildClient::IGuild* guild) override {
        ASSERTMSG(guild && !m_guild, "!m_guild");
        if (!guild || m_guild)
            return;
        Follow(guild);
        Refresh();
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        switch (msgId) {
            case FRAME_MSG_BUILD_CONTENT:
                // The art depends on whether the pointer is over the box, which is why the
                // mouse-over message below invalidates the content.
                if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                    WidgetDrawFileArt(ThisFrame(), FrameIsMouseOver(ThisFrame()) ? ART_MOTD_HOVER : ART_MOTD, 256.0f,
                                      {28.0f, 42.0f, 228.0f, 224.0f}, rec->content, 0);
                break;
            case FRAME_MSG_HIT_TEST:
                // Answers 0 outside the heading band, so that resting on or pressing the message
                // itself does not count as touching the button.
                if (const FrameHitTestRec* rec = p1.As<const FrameHitTestRec>(); rec && rec->result)
                    *rec->result = GuildMotdHitTest(rec->x, rec->y, rec->width, rec->height) ? 1 : 0;
                break;
            case FRAME_MSG_MOUSE_OVER:
                FrameInvalidateContent(ThisFrame());
                break;
            case FRAME_MSG_MOUSE_DOWN:
                // Only button 0 opens the editor, and it opens at the point of the press.
                if (const FrameMouseMsg* mouse = p1.As<const FrameMouseMsg>(); mouse && mouse->button == 0)
                    OpenEditor({mouse->x, mouse->y});
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                    Layout(rec->content);
                break;
            default:
                break;
        }
    }
    int32_t NativeSize(FrameParam p1) {
        if (Vec2* out = WidgetNativeSizeOut(p1))
            *out = {200.0f, 182.0f};
        return 0;
    }

    void OnMotdChanged(GuildClient::IGuild* guild) override {
        if (Ours(guild))
            Refresh();
    }
    // A change to the player's own role may grant or take away the right to set the message, so
    // the mouse setting has to be worked out again. Changes to other roles are ignored.
    void OnRoleChanged(GuildClient::IGuild* guild, GuildClient::IRole* role) override {
        if (Ours(guild) && role && role == GuildDialog::GuildOwnRole())
            Refresh();
    }

private:
    // Brings the message, the author and the permission to edit up to date together, so callers
    // need not know which of them changed. A guild without a message shows an empty text.
    void Refresh() {
        ASSERTMSG(m_guild, "m_guild");
        if (!m_guild)
            return;
        const FrameId self = ThisFrame();
        const FrameId view = FrameGetChild(self, GUILD_MOTD_CHILD_VIEW);
        if (view)
            CtlTextSetText(CtlViewGetPageFrameId(view), m_guild->GetMotd() ? m_guild->GetMotd() : u"");
        PortalClient::IContext* portal = PortalModelContext();
        const Guid* authorId = m_guild->GetMotdAuthorId();
        // The guild gives only the author's id. The name stays null when there is no portal, no id
        // or no such user.
        const PortalClient::IUser* author = portal && authorId ? portal->FindUser(*authorId) : nullptr;
        const wchar* name = author ? author->GetDisplayName() : nullptr;
        TFArray<wchar> quoted;
        // The display name goes in as raw text, so it is quoted first; markup characters in a name
        // then show as characters, on one line.
        MarkupQuote(name, &quoted, MARKUP_QUOTE_ONE_LINE);
        CtlTextSetRawText(FrameGetChild(self, GUILD_MOTD_CHILD_AUTHOR), quoted.Ptr());
        // Without the right to set the message the box takes no mouse input at all, which also
        // keeps the editor from opening.
        FrameMouseEnable(self, m_guild->CanSetMotd() ? 0x17 : 0);
        FrameInvalidateContent(self);
    }
    void OpenEditor(Vec2 at) const {
        const FrameId self = ThisFrame();
        // An editor that is still open is destroyed first, since the new one takes the same child
        // code. There is at most one at a time.
        if (const FrameId old = FrameGetChild(self, GUILD_MOTD_CHILD_EDITOR))
            FrameDestroy(old);
        const FrameId editor = CtlDialogCreate(self, 0x15, GUILD_MOTD_CHILD_EDITOR, 0, DlgGuildMotdProc, nullptr);
        if (editor)
            FrameSetPlacement(editor, at, FrameGetNativeSize(editor));
    }
    void Layout(const RectF& rect) const {
        const FrameId self = ThisFrame();
        const float height = rect.y1 - rect.y0;
        RectF heading = rect;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &heading, 5.0f);
        // Taking everything but the heading's height from the bottom leaves the band at the top,
        // the same band GuildMotdHitTest accepts.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &heading, height - GUILD_MOTD_HEADING_HEIGHT);
        GuildPlace(FrameGetChild(self, GUILD_MOTD_CHILD_HEADING), 6, &heading);
        RectF body = rect;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &body, GUILD_MOTD_HEADING_HEIGHT);
        // The author's line is placed first and takes its room out of the body; the message view
        // then gets what remains.
        GuildPlace(FrameGetChild(self, GUILD_MOTD_CHILD_AUTHOR), 0x109, &body);
        GuildPlace(FrameGetChild(self, GUILD_MOTD_CHILD_VIEW), 2, &body);
    }
};

// ----------------------------------------------------------------------------

class IGuildMain {
protected:
    ~IGuildMain() = default;
};

// The page itself. It follows the guild for influence and tag, listens to the feed selector and
// lays out all the children.
class CGuildMain final : public TFrame<CGuildMain, IGuildMain>, public GuildDialog::CGuildFollower, public IFeedsNotify {
public:
    // Follows the represented guild already at construction, because Create decides by m_guild
    // whether there is anything to build.
    CGuildMain() { Follow(GuildDialog::GuildRepresented()); }

    void Create(const FrameParam* createParam) {
        (void)createParam;
        // With no represented guild, or one without its group, the page stays empty.
        if (!m_guild || !m_guild->GetGroup())
            return;
        const FrameId self = ThisFrame();
        const FrameId crest = FrameCreate(self, 0x90, GUILD_MAIN_CHILD_CREST, GuildDialog::GuildCrestProc, nullptr);
        if (IGuildCrest* c = GuildDialog::GuildCrestFromFrame(crest))
            c->SetGuild(m_guild->GetGroupId());
        const FrameId motd = FrameCreate(self, 0x90, GUILD_MAIN_CHILD_MOTD, &CGuildMainMotd::Proc, nullptr);
        if (CGuildMainMotd* box = GuildObject<CGuildMainMotd>(motd))
            box->SetGuild(m_guild);
        FrameCreate(self, 0x30, GUILD_MAIN_CHILD_JOIN, CtlBtnStandardProc, TextEncodeId(TEXT_JOIN));
        GuildCreateText(self, 0x10, GUILD_MAIN_CHILD_NAME, nullptr, 7);
        GuildCreateText(self, 0x10, GUILD_MAIN_CHILD_TAG, nullptr, 7);
        // Has to come after both texts are created, as it looks them up by their child codes.
        UpdateNameAndTag();
        const FrameId influence =
            FrameCreate(self, 0x90, GUILD_MAIN_CHILD_INFLUENCE, GuildDialog::GuildInfluenceDisplayProc, nullptr);
        FrameMouseEnable(influence, 0x17);
        GuildDialog::GuildSetInfluence(influence, Influence());
        if (IGuildInfluenceDisplay* display = GuildDialog::GuildInfluenceFromFrame(influence))
            display->SetTextStyle(11);
        // Created before the feeds, because filling the selector below calls OnFeedSelected, which
        // looks up this view. In the other order the first feed would find no view and the list
        // would get no type.
        const FrameId history = FrameCreate(self, 0x90, GUILD_MAIN_CHILD_HISTORY, &CInsetView::Proc, nullptr);
        if (CInsetView* view = GuildObject<CInsetView>(history)) {
            // A first title only: selecting the first feed replaces it with one made from that
            // feed's name.
            view->SetTitle(TextEncodeIdArgs(GuildDialog::GUILD_TEXT_LITERAL, {TextParamString(7, u"Roster History")}));
            view->SetPage(0x30, 0x5000, &CGuildMainPanel::Proc, nullptr);
        }
        const FrameId feeds = FrameCreate(self, 0x90, GUILD_MAIN_CHILD_FEEDS, &CInsetView::Proc, nullptr);
        if (CInsetView* view = GuildObject<CInsetView>(feeds)) {
            view->SetTitle(TextEncodeId(TEXT_FEEDS));
            const FrameId selector = view->SetPage(0x30, 0, &CFeeds::Proc, nullptr);
            // Registered before Populate so that the first selection arrives. The cast matters, as
            // this class has several bases at different addresses and the selector casts the
            // stored pointer straight back to IFeedsNotify.
            FrameSetNotify(selector, static_cast<IFeedsNotify*>(this));
            if (CFeeds* f = GuildObject<CFeeds>(selector))
                f->Populate();
        }
        const FrameId queue = FrameCreate(self, 0x190, GUILD_MAIN_CHILD_QUEUE, GuildInfluence::GuildUpgradeQueueProc,
                                          nullptr);
        if (GuildInfluence::IGuildUpgradeQueue* q = GuildInfluence::GuildUpgradeQueueFromFrame(queue))
            q->SetGuild(m_guild);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_CHILD_NOTIFY) {
            const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
            if (rec && rec->childCode == GUILD_MAIN_CHILD_JOIN && rec->notifyId == CTL_BTN_NOTIFY_CLICKED) {
                // Closing the window destroys this page: nothing of it is used after.
                CDialogMgr* manager = UiGetDialogMgr();
                // The click came from the open guild window, so the toggle closes it here. It runs
                // before the join dialog is opened.
                manager->ToggleGuild();
                manager->OpenGuildJoin();
            }
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
        }
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        // Asks for all the space on offer; Layout then divides it.
        if (query && query->nativeSize)
            *query->nativeSize = {query->availableWidth, query->availableHeight};
        return 0;
    }

    // IFeedsNotify
    void OnFeedSelected(uint32_t uiType) override {
        const FrameId history = FrameGetChild(ThisFrame(), GUILD_MAIN_CHILD_HISTORY);
        CInsetView* view = GuildObject<CInsetView>(history);
        if (!view)
            return;
        // The feed's name is itself a coded text, nested as an argument in the title.
        view->SetTitle(TextEncodeIdArgs(
            TEXT_HISTORY_TITLE, {TextParamString(13, TextEncodeId(GuildHistory::GuildHistoryUiTypeName(uiType)))}));
        // The view's page is the panel, which passes the type to the history list.
        if (CGuildMainPanel* panel = GuildObject<CGuildMainPanel>(view->GetPage()))
            panel->SetType(uiType);
    }

    // IGuildNotify
    void OnInfluenceChanged(GuildClient::IGuild* guild, int64_t previous) override {
        (void)previous;
        // Reads the current amount again instead of working it out from the previous value.
        if (Ours(guild))
            GuildDialog::GuildSetInfluence(FrameGetChild(ThisFrame(), GUILD_MAIN_CHILD_INFLUENCE), Influence());
    }
    void OnTagChanged(GuildClient::IGuild* guild) override {
        if (Ours(guild))
            UpdateNameAndTag();
    }

private:
    // Gives 0 when there is no guild or no influence data, so the display has a number to show in
    // either case.
    int64_t Influence() const {
        const GuildClient::IInfluence* influence = m_guild ? m_guild->GetInfluence() : nullptr;
        return influence ? influence->GetInfluenceAvailable() : 0;
    }
    void UpdateNameAndTag() const {
        ASSERTMSG(m_guild, "m_guild");
        if (!m_guild)
            return;
        const FrameId self = ThisFrame();
        CtlTextSetText(FrameGetChild(self, GUILD_MAIN_CHILD_NAME), m_guild->GetName() ? m_guild->GetName() : u"");
        CtlTextSetText(FrameGetChild(self, GUILD_MAIN_CHILD_TAG),
                       TextEncodeIdArgs(TEXT_TAG, {TextParamString(13, m_guild->GetTag() ? m_guild->GetTag() : u"")}));
    }

    // Splits the page into a header and a body with two columns. Each placement takes its room
    // from the rectangle passed to it, so the order of the calls decides who gets what is left.
    void Layout(const FrameLayoutRec& rec) const {
        const FrameId self = ThisFrame();
        const RectF rect = rec.content;
        RectF header = rect;
        FrameMarginsParams crest = {};
        if (const FrameId c = FrameGetChild(self, GUILD_MAIN_CHILD_CREST))
            FramePlaceInMargins(c, 0x94, &header, &crest);
        // Stays 0 when there is no crest, as the record starts out empty, and a negative width is
        // raised to 0. The width is used below as the crest's height too.
        const float crestWidth = std::max(crest.placedWidth, 0.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &header, 8.0f);
        RectF texts = header;
        const FrameId tag = FrameGetChild(self, GUILD_MAIN_CHILD_TAG);
        const FrameId influence = FrameGetChild(self, GUILD_MAIN_CHILD_INFLUENCE);
        // Measured before it is placed, since placing it shrinks the rectangle. The influence is
        // then measured against what the tag left over.
        const Vec2 tagSize = GuildMeasure(tag, texts.x1 - texts.x0, texts.y1 - texts.y0);
        GuildPlace(tag, 0x118, &texts);
        const Vec2 influenceSize = GuildMeasure(influence, texts.x1 - texts.x0, texts.y1 - texts.y0);
        GuildPlace(influence, 0x118, &texts);
        // The tag and the influence are stacked, so the wider one sets the column and their
        // heights add up. With a tag of 60 by 20, an influence of 90 by 24 and a crest of 64, the
        // column is 90 and the header max(64, 44) = 64, so the body starts 68 below the top.
        const float column = std::max(tagSize.x, influenceSize.x);
        const float headerHeight = std::max(crestWidth, tagSize.y + influenceSize.y);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &header, column);
        // The name comes last and gets the space between the crest and the column just taken off.
        GuildPlace(FrameGetChild(self, GUILD_MAIN_CHILD_NAME), 0x14, &header);

        RectF body = rect;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &body, headerHeight + 4.0f);
        RectF history = body;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &history, 265.0f);
        GuildPlace(FrameGetChild(self, GUILD_MAIN_CHILD_HISTORY), 0x160, &history);
        RectF left = body;
        // Trims from the right whatever exceeds the column: on a page 800 wide it takes 550 and
        // leaves 250.
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &left, (rect.x1 - rect.x0) - COLUMN_WIDTH);
        GuildPlace(FrameGetChild(self, GUILD_MAIN_CHILD_FEEDS), 0x130, &left);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &left, 4.0f);
        GuildPlace(FrameGetChild(self, GUILD_MAIN_CHILD_MOTD), 0x130, &left);
        // The button takes the lower end of the column before the queue is placed. The queue then
        // fills the rest, with 4 units kept free above and below it; placed earlier, it could take
        // the button's room.
        GuildPlace(FrameGetChild(self, GUILD_MAIN_CHILD_JOIN), 0x121, &left);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &left, 4.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &left, 4.0f);
        GuildPlace(FrameGetChild(self, GUILD_MAIN_CHILD_QUEUE), 0x130, &left);
    }
};

// Accepts the heading band at the top of the box, with y growing upwards and the edges included.
// In a box 182 high, y runs from 182 minus the heading's height up to 182.
bool GuildMotdHitTest(float x, float y, float width, float height) {
    return x >= 0.0f && x <= width && y >= height - GUILD_MOTD_HEADING_HEIGHT && y <= height;
}

// Goes through the inset view to its page and takes child 0 of that, which is the striped list.
// Gives 0 when the page was built without a guild and so has no such view.
FrameId GuildMainGetFeedList(FrameId page) {
    const CInsetView* view = GuildObject<CInsetView>(FrameGetChild(page, GUILD_MAIN_CHILD_FEEDS));
    return view ? FrameGetChild(view->GetPage(), 0) : 0;
}
FrameId GuildMainGetHistoryList(FrameId page) {
    const CInsetView* view = GuildObject<CInsetView>(FrameGetChild(page, GUILD_MAIN_CHILD_HISTORY));
    return view ? FrameGetChild(view->GetPage(), 0) : 0;
}
// Gives HISTORY_LIST_UI_TYPES both when the selector is missing and when it has no selection, so
// callers must check for that value before using it as a type.
uint32_t GuildMainGetSelectedFeed(FrameId page) {
    const CInsetView* view = GuildObject<CInsetView>(FrameGetChild(page, GUILD_MAIN_CHILD_FEEDS));
    const CFeeds* feeds = view ? GuildObject<CFeeds>(view->GetPage()) : nullptr;
    return feeds ? feeds->SelectedType() : HISTORY_LIST_UI_TYPES;
}

}  // namespace Ui::GuildMain

int32_t GuildMainPageProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::GuildMain::CGuildMain::Proc(hdr, p1, p2);
}
