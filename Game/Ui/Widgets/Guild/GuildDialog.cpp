/*
 * Implements the guild window's page frame and two widgets, a guild crest and an influence amount
 * display. The window registers as observer of the represented guild and the controlled player,
 * and its own handlers end those registrations when either goes away. Choosing a tab goes through
 * the dialog control, which answers with a tab-selected message; that message is what replaces the
 * page child. The two widgets keep their own state, update it through setters or callbacks, and
 * then invalidate content or layout so that drawing happens later in their frame messages. Free
 * functions at the end give access to the widgets by frame id.
 */
#include "Game/Ui/Widgets/Guild/GuildDialog.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Frame/FrText.h"
#include "Engine/Gr/GrMaterial.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentValue.h"
#include "Game/Net/GcApi.h"
#include "Game/Emblem/EmblemContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Guild/GdShared.h"
#include "Game/Ui/Widgets/Guild/GuildPages.h"

#include <algorithm>
#include <cstring>

// The header's extern declaration gives this array external linkage; a const at namespace scope
// would otherwise be private to this source file. The same list goes to AddEventListRefs and
// ReleaseEventListRefs, so the references taken and released match.
const uint32_t GUILD_EVENT_LIST_IDS_DIALOG[GUILD_EVENT_LIST_COUNT_DIALOG] = {0, 1, 2, 3};

namespace {

constexpr uint32_t DIALOG_ID = 15;
constexpr uint32_t BACKGROUND_BASE = 14;
constexpr uint32_t CORNER_ICON = 5;
constexpr uint32_t TEXT_NO_GUILD = 46688;
constexpr uint32_t TEXT_TITLE_WITH_WORLD = 195573;
constexpr uint32_t KEY_TITLE = 156;
constexpr float NATIVE_WIDTH = 950.0f;
constexpr float NATIVE_HEIGHT = 700.0f;
constexpr int32_t CHILD_PAGE = 0;
constexpr uint32_t PAGE_STYLES = 0x10;
constexpr uint32_t BIT_WATCHING_GUILD = 1;

// The row index must equal tabId: the dialog is given tabId when tabs are added, and ActivateTab
// uses the number it gets back as an index into this table. Reordering the rows without
// renumbering them trips the assertion there.
const GuildDialogTabInfo s_guildDialogTabs[GUILD_DIALOG_TABS] = {
    {0, GuildMainPageProc, 111352, 111351, 0, 48619, {0, 0, 0, 0}},
    {1, GuildRosterPageProc, 111356, 111355, 0, 49266, {0, 0, 0, 0}},
    {2, GuildInfluencePageProc, 111358, 111357, 0, 48741, {0, 0, 0, 0}},
    {3, GuildRanksPageProc, 356564, 356563, 0, 171652, {0, 0, 0, 0}},
};

// Compares the raw bytes with a value-initialized Guid, so an id counts as zero only if its whole
// storage is zero.
bool IsZero(const Guid& id) {
    static const Guid s_none{};
    return !memcmp(&id, &s_none, sizeof(Guid));
}

}  // namespace

namespace Ui::GuildDialog {

class CGuildDialogFrame final : public TCtlInstance<CGuildDialogFrame>,
                                public CDialogBase,
                                public CharClient::IPlayerNotify,
                                public GuildClient::IGuildNotify {
public:
    // Without a represented guild the constructor stops early and leaves BIT_WATCHING_GUILD clear,
    // which later makes StopWatching a no-op instead of a call through a null m_guild. The flag is
    // set last and stands for all three registrations together.
    CGuildDialogFrame() : CDialogBase(DIALOG_ID) {
        m_guild = GuildRepresented();
        if (!m_guild)
            return;
        m_guild->AddNotify(this);
        m_guild->Watch(GUILD_WATCH_FLAGS_DIALOG);
        m_guild->AddEventListRefs(GUILD_EVENT_LIST_COUNT_DIALOG, GUILD_EVENT_LIST_IDS_DIALOG);
        m_flags |= BIT_WATCHING_GUILD;
    }
    // Either registration may already be gone: OnPlayerDestroyed nulls m_player, and StopWatching
    // checks its flag. The destructor can therefore run after any of the notifications without
    // unregistering twice.
    ~CGuildDialogFrame() {
        PrefSetValue(PREF_VALUE_GUILD_DIALOG_LAST_TAB, m_activeTab);
        if (m_player)
            m_player->UnregisterNotify(this);
        StopWatching();
    }
    CGuildDialogFrame(const CGuildDialogFrame&) = delete;
    CGuildDialogFrame& operator=(const CGuildDialogFrame&) = delete;

    void Create(const FrameParam* createParam) {
        (void)createParam;
        // ControlMessage handles this message, so that a change of the stored tab preference can
        // switch the open window too.
        FrameRegisterMsg(ThisFrame(), PREF_MSG_VALUE_CHANGED);
        const FrameId dialog = Dialog();
        CtlDialogSetBackgroundBase(dialog, BACKGROUND_BASE);
        CtlDialogSetCornerIcon(dialog, CORNER_ICON);
        UpdateTitle();
        for (const GuildDialogTabInfo& tab : s_guildDialogTabs)
            CtlDialogAddTab(dialog, {static_cast<int32_t>(tab.tabId), tab.iconActive, tab.reserved, tab.iconActive,
                                     tab.iconInactive, TextEncodeId(tab.textId)});
        // Comes after the loop because the tab has to exist before it can be selected. No page is
        // created directly here: ActivateTab builds it when the tab-selected message reaches
        // ControlMessage.
        CtlDialogSelectTab(dialog, 0);
        CharClient::CContext* chars = CharClientContext();
        m_player = chars ? chars->GetControlledPlayer() : nullptr;
        if (m_player)
            m_player->RegisterNotify(this);
        else
            LogPrintf(LOG_ERROR, "Ui: the guild window has no controlled player (m_player)");
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT)
            WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
    }

    int32_t NativeSize(FrameParam p1) {
        Vec2* out = WidgetNativeSizeOut(p1);
        if (!out)
            return 0;
        // The fixed size is that of the page plus the dialog's margins, so the margins are taken
        // off. With 10 on the left and 10 on the right, the page asks for 950 - 10 - 10 = 930 in
        // width.
        const CtlDialogMargins m = CtlDialogGetMargins(Dialog());
        *out = {NATIVE_WIDTH - m.left - m.right, NATIVE_HEIGHT - m.top - m.bottom};
        return 0;
    }

    void ControlMessage(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (hdr.msgId == PREF_MSG_VALUE_CHANGED) {
            const PrefMsgValue* msg = p1.As<const PrefMsgValue>();
            // A value equal to the active tab is ignored, which avoids destroying and rebuilding
            // the page already on show. The value is unsigned, so the upper bound below is the
            // only range check it needs.
            if (msg && msg->pref == PREF_VALUE_GUILD_DIALOG_LAST_TAB && msg->value != m_activeTab) {
                // Only the dialog's selection is changed here. The page follows through the
                // tab-selected message, which keeps the tab strip and the page in step.
                if (msg->value < GUILD_DIALOG_TABS)
                    CtlDialogSelectTab(Dialog(), static_cast<int32_t>(msg->value));
                else
                    LogPrintf(LOG_ERROR, "Ui: the guild window has no tab %u", msg->value);
            }
        } else if (hdr.msgId == CTL_DIALOG_PAGE_MSG_TAB_SELECTED) {
            // A negative tab number turns into a large unsigned one, for example -1 into
            // 4294967295, and ActivateTab then refuses it as out of range.
            if (const int32_t* tab = p1.As<const int32_t>())
                ActivateTab(static_cast<uint32_t>(*tab));
        }
    }

    // IPlayerNotify
    void OnPlayerDestroyed(CharClient::CPlayer* player) override {
        ASSERTMSG(m_player == player, "m_player == player");
        if (m_player != player)
            return;
        // Clearing m_player after unregistering keeps the destructor from calling into a player
        // that no longer exists.
        m_player->UnregisterNotify(this);
        m_player = nullptr;
    }
    void OnGuildChanged(CharClient::CPlayer* player, const Guid* previous) override {
        (void)previous;
        ASSERTMSG(player == m_player, "player == m_player");
        if (player != m_player)
            return;
        // A nonzero id means the player still represents a guild, so the window stays open and
        // only the title is rebuilt. A zero id means there is none left, and the join dialog takes
        // over.
        if (!IsZero(*player->GetGuildGuid())) {
            UpdateTitle();
            return;
        }
        ASSERTMSG(m_flags & BIT_WATCHING_GUILD, "m_flags.TestBit(BIT_WATCHING_GUILD)");
        // Has to come before the toggle, while this object still exists. It also clears the
        // watching flag, so the destructor that runs during closing does not release the guild a
        // second time.
        StopWatching();
        UpdateTitle();
        // Closing the window destroys this widget: nothing of it is used after.
        CDialogMgr* manager = UiGetDialogMgr();
        manager->ToggleGuildWindow();
        manager->OpenGuildJoin();
    }

    // IGuildNotify
    void OnGuildDestroyed(GuildClient::IGuild* guild) override {
        ASSERTMSG(guild == m_guild, "guild == m_guild");
        if (guild != m_guild)
            return;
        // The guild calls on after this; it must not find this observer.
        StopWatching();
        // Kept last because destroying the frame ends this object; no member may be touched
        // afterwards.
        FrameDestroy(ThisFrame());
    }

private:
    FrameId Dialog() const { return FrameGetParent(ThisFrame()); }

    // Undoes the constructor's three registrations with the same flags and list. Clearing the bit
    // makes repeated calls harmless, which matters because a notification handler and then the
    // destructor both call this.
    void StopWatching() {
        if (!(m_flags & BIT_WATCHING_GUILD))
            return;
        m_guild->RemoveNotify(this);
        m_guild->Unwatch(GUILD_WATCH_FLAGS_DIALOG);
        m_guild->ReleaseEventListRefs(GUILD_EVENT_LIST_COUNT_DIALOG, GUILD_EVENT_LIST_IDS_DIALOG);
        m_flags &= ~BIT_WATCHING_GUILD;
    }

    // Asks for the represented guild afresh instead of using m_guild, so the title follows the
    // player's current state. There are three outcomes: a fixed text without a guild, name and
    // world combined when the world definition is found, and the bare guild name otherwise.
    void UpdateTitle() const {
        const GuildClient::IGuild* guild = GuildRepresented();
        const wchar* name = guild && guild->GetName() ? guild->GetName() : u"";
        Content::IContext* content = ContentContext();
        const auto* world = content ? reinterpret_cast<const Content::CWorldDef*>(
                                          content->FindByDataId(Content::CWorldDef::TYPE, GcApiGetShardId()))
                                    : nullptr;
        // Stays 0 if the definition supplies no text id, and the title then uses the unknown-name
        // text for the world.
        uint32_t worldName = 0;
        if (world)
            world->GetTextName(&worldName);
        const wchar* title = !guild ? TextEncodeId(TEXT_NO_GUILD)
                             : world ? TextEncodeIdArgs(TEXT_TITLE_WITH_WORLD,
                                                        {TextParamString(13, name),
                                                         TextParamString(14, worldName ? ContentTextToString(worldName)
                                                                                       : TextEncodeId(GUILD_TEXT_UNKNOWN_NAME))})
                                     : name;
        CtlDialogSetTitle(Dialog(), title, KEY_TITLE);
    }

    void ActivateTab(uint32_t tab) {
        ASSERTMSG(tab < GUILD_DIALOG_TABS, "tab < GUILD_DIALOG_TABS");
        if (tab >= GUILD_DIALOG_TABS)
            return;
        // Every page uses the same child code, so the old page must be destroyed before the new
        // one is created under it.
        if (const FrameId page = FrameGetChild(ThisFrame(), CHILD_PAGE))
            FrameDestroy(page);
        m_activeTab = tab;
        const GuildDialogTabInfo& info = s_guildDialogTabs[tab];
        ASSERTMSG(info.tabId == m_activeTab, "tabInfo.tabId == m_activeTab");
        FrameCreate(ThisFrame(), PAGE_STYLES, CHILD_PAGE, info.pageProc, nullptr);
        CtlDialogSetMargins(Dialog(), info.margins[0], info.margins[1], info.margins[2], info.margins[3]);
    }

    // GUILD_DIALOG_TABS is one past the last valid index and means that no tab has been activated
    // yet.
    uint32_t m_activeTab = GUILD_DIALOG_TABS;
    uint32_t m_flags = 0;
    // Assigned only in the constructor and not cleared when watching ends. Call through it only
    // while BIT_WATCHING_GUILD is set.
    GuildClient::IGuild* m_guild = nullptr;
    CharClient::CPlayer* m_player = nullptr;
};

// ----------------------------------------------------------------------------

class CGuildCrest final : public TFrame<CGuildCrest, IGuildCrest>, public CGuildFollower {
public:
    CGuildCrest() = default;
    // m_texture holds one reference owned by this widget, given back here or when FetchTexture
    // replaces it.
    ~CGuildCrest() {
        if (m_texture)
            m_texture->Release();
    }

    void SetGuild(const Guid& guildId) override {
        GuildClient::IContext* guilds = GuildClientContext();
        // The guild module refuses a zero id; no guild has one.
        Follow(guilds && !IsZero(guildId) ? guilds->FindGuild(guildId) : nullptr);
        if (m_guild)
            FetchTexture(guildId);
        FrameInvalidateContent(ThisFrame());
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_BUILD_CONTENT)
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>())
                BuildContent(*rec);
    }
    int32_t NativeSize(FrameParam p1) {
        if (Vec2* out = WidgetNativeSizeOut(p1))
            *out = {64.0f, 64.0f};
        return 0;
    }

    // The id is read from the guild itself, since SetGuild does not keep the one it was given.
    // Notifications for a guild other than the followed one are dropped.
    void OnGuildEmblemChanged(GuildClient::IGuild* guild) override {
        if (!Ours(guild))
            return;
        FetchTexture(guild->GetGroupId());
        FrameInvalidateContent(ThisFrame());
    }

    bool HasTexture() const { return m_texture != nullptr; }

private:
    void FetchTexture(const Guid& guildId) {
        if (m_texture)
            m_texture->Release();
        // Nulled before the fetch so that the released pointer cannot survive if no texture is
        // delivered. BuildContent takes null as the sign to draw the default crest.
        m_texture = nullptr;
        GetGuildEmblemTexture(reinterpret_cast<const uint8_t*>(&guildId), &m_texture);
    }

    void BuildContent(const FrameBuildContentRec& rec) const {
        if (!m_texture) {
            // The source rectangle cuts a 28-unit border off the 256-unit art, leaving the middle
            // 200 by 200 to fill the content area.
            WidgetDrawFileArt(ThisFrame(), GUILD_ART_DEFAULT_CREST, 256.0f, {28.0f, 28.0f, 228.0f, 228.0f},
                              rec.content, 0);
            return;
        }
        CIGrMaterial* material = GrMaterialCreateSimple(m_texture, 0, 0);
        if (!material)
            return;
        FrameContentParams params;
        params.Init();
        params.SetLayer(0);
        params.SetMaterial(material, {256.0f, 256.0f});
        params.SetModelRect(rec.content);
        FrameAddContent(ThisFrame(), params);
        // Gives up the reference obtained from GrMaterialCreateSimple; without this, each content
        // rebuild would leak a material.
        RefCountPtrRelease(material);
    }

    CIGrTexture* m_texture = nullptr;
};

// ----------------------------------------------------------------------------

class CGuildInfluenceDisplay final : public TFrame<CGuildInfluenceDisplay, IGuildInfluenceDisplay>,
                                     public ICtlTextNotify {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        FrameMouseEnable(ThisFrame(), 16);
        // With several base classes, the ICtlTextNotify part can lie at a different address from
        // this, so the cast selects the right one for the text control's callbacks.
        GuildCreateText(ThisFrame(), 0x4B0, GUILD_INFLUENCE_CHILD_TEXT, nullptr, 11,
                        static_cast<ICtlTextNotify*>(this));
        GuildCreateImage(ThisFrame(), 0xB0, GUILD_INFLUENCE_CHILD_ICON, GUILD_ART_INFLUENCE_POSITIVE, 32.0f);
    }

    void SetInfluence(uint32_t low, uint32_t high) override {
        // The halves are joined as unsigned and only then read as signed. For example, high
        // 0xFFFFFFFF with low 0xFFFFFFFE gives -2, which selects the negative icon.
        const int64_t amount = static_cast<int64_t>(static_cast<uint64_t>(high) << 32 | low);
        // The first amount is shown even when it is the initial 0.
        if (amount == m_amount && m_shown)
            return;
        m_amount = amount;
        m_shown = true;
        GuildSetImage(Child(GUILD_INFLUENCE_CHILD_ICON),
                      amount < 0 ? GUILD_ART_INFLUENCE_NEGATIVE : GUILD_ART_INFLUENCE_POSITIVE, 32.0f);
        // FullText passes the magnitude on as 32 bits, so larger ones must take the short form.
        // 4294967295 still fits, while 4294967296 would be cut down to 0.
        if (GuildMagnitude(amount) > UINT32_MAX) {
            ShowShortText();
        } else {
            // Set before the text is handed over: if OnTextDecoded came during that call, setting
            // the bit afterwards would leave the display waiting for good.
            m_flags |= BIT_WAITING_TEXT_RESOLVE;
            CtlTextSetText(Child(GUILD_INFLUENCE_CHILD_TEXT), FullText());
        }
        FrameInvalidateLayout(ThisFrame());
    }
    void SetTextColor(uint32_t color) override {
        if (auto* text = GuildObject<CtlText::CCtlText>(Child(GUILD_INFLUENCE_CHILD_TEXT)))
            text->SetTextColor(color);
    }
    void SetTextStyle(int32_t style) override {
        CtlTextSetStyle(Child(GUILD_INFLUENCE_CHILD_TEXT), style);
        // The icon's side equals the line height of the text style, so a new style changes the
        // icon's size as well as the text's.
        FrameInvalidateLayout(ThisFrame());
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
                Layout(*rec);
        } else if (msgId == FRAME_MSG_MOUSE_OVER) {
            if (GuildPointerInside(p1))
                ShowTooltip();
        }
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const float line = LineHeight();
        // One line height of width is set aside for the square icon. With a line of 16 and 100
        // available, the text is measured within 84; if it comes out as 40 by 14, the result is 56
        // by 16.
        Vec2 text = FrameMeasureNativeSize(Child(GUILD_INFLUENCE_CHILD_TEXT),
                                           {query->availableWidth - line, query->availableHeight});
        *query->nativeSize = {text.x + line, std::max(text.y, line)};
        return 0;
    }

    // ICtlTextNotify
    void OnLinkActivated(int32_t, const CtlTextLinkActivated*) override {}
    void OnLinkHover(int32_t, const CtlTextLinkHover*) override {}
    void OnFilterDecodedText(int32_t, TFArray<wchar>*) override {}
    void OnTextDecoded(int32_t, uint32_t) override {
        // Ends the wait begun in SetInfluence. The new layout matters because Layout skips its fit
        // check while the text is unresolved and can only now choose between full and short form.
        m_flags &= ~BIT_WAITING_TEXT_RESOLVE;
        FrameInvalidateLayout(ThisFrame());
    }

    bool IsWaiting() const { return m_flags & BIT_WAITING_TEXT_RESOLVE; }
    int64_t Amount() const { return m_amount; }

private:
    static constexpr uint32_t BIT_WAITING_TEXT_RESOLVE = 1;
    static constexpr uint32_t TEXT_TOOLTIP = 46205;

    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    bool Negative() const { return m_amount < 0; }
    const wchar* FullText() const {
        return GuildAmountText(Negative(), static_cast<uint32_t>(GuildMagnitude(m_amount)));
    }
    // Falls back to style 0 when the text child is not available. NativeSize and Layout both size
    // the icon from this value, so the measured and the placed size agree.
    float LineHeight() const {
        int32_t style = 0;
        if (auto* text = GuildObject<CtlText::CCtlText>(Child(GUILD_INFLUENCE_CHILD_TEXT)))
            text->GetTextStyle(&style);
        return FrameTextStyleLineHeight(style);
    }

    void ShowShortText() {
        // A full text still resolving is given up for the short one; a
        // second amount may arrive before the first text resolved.
        m_flags &= ~BIT_WAITING_TEXT_RESOLVE;
        CtlTextSetText(Child(GUILD_INFLUENCE_CHILD_TEXT), GuildShortAmountText(Negative(), GuildMagnitude(m_amount)));
    }

    void Layout(const FrameLayoutRec& rec) {
        RectF margins = rec.content;
        const float line = LineHeight();
        FrameMarginsParams icon = {FrameMarginsParams::INPUT_WIDTH | FrameMarginsParams::INPUT_HEIGHT, line, line, 0, 0, 0, 0};
        // The icon goes first because the same margins rectangle is passed on, and what is left of
        // it is the room for the text.
        FramePlaceInMargins(Child(GUILD_INFLUENCE_CHILD_ICON), 0x98, &margins, &icon);
        const FrameId text = Child(GUILD_INFLUENCE_CHILD_TEXT);
        // Checks the fit only for a resolved full text; larger amounts already show the short
        // form. The width is measured without a limit, so wrapping cannot hide an overflow.
        if (!IsWaiting() && GuildMagnitude(m_amount) <= UINT32_MAX && m_shown) {
            const float left = margins.x1 - margins.x0;
            // The half unit of tolerance absorbs rounding. With 84 left, a text 84.4 wide stays in
            // full and one 90 wide is replaced by the short form.
            if (FrameMeasureNativeSize(text, {FRAME_SIZE_UNLIMITED, FRAME_SIZE_UNLIMITED}).x > left + 0.5f)
                ShowShortText();
        }
        FrameMarginsParams place = {};
        FramePlaceInMargins(text, 0x8A, &margins, &place);
    }

    // Shows the full amount even where the label had to be shortened for lack of room. Magnitudes
    // beyond 32 bits get a fixed phrase, because FullText cannot carry them.
    void ShowTooltip() const {
        const wchar* text =
            GuildMagnitude(m_amount) > UINT32_MAX
                ? TextEncodeIdArgs(GUILD_TEXT_LITERAL, {TextParamString(7, u"A whole bunch (mkstr)")})
                : TextEncodeIdArgs(TEXT_TOOLTIP, {TextParamString(13, FullText())});
        CtlTooltipCreateText(ThisFrame(), GUILD_INFLUENCE_CHILD_TOOLTIP, nullptr, text, 0);
    }

    uint32_t m_flags = 0;
    int64_t m_amount = 0;
    // Tells an amount that was set to 0 from the initial 0, and keeps Layout from measuring before
    // any amount has arrived.
    bool m_shown = false;
};

int32_t GuildCrestProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CGuildCrest::Proc(hdr, p1, p2);
}
int32_t GuildInfluenceDisplayProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CGuildInfluenceDisplay::Proc(hdr, p1, p2);
}

IGuildCrest* GuildCrestFromFrame(FrameId frame) {
    return GuildObject<CGuildCrest>(frame);
}
IGuildInfluenceDisplay* GuildInfluenceFromFrame(FrameId frame) {
    return GuildObject<CGuildInfluenceDisplay>(frame);
}
void GuildSetInfluence(FrameId display, int64_t amount) {
    // The shift works on the unsigned value, so the upper half is taken without shifting a
    // negative number. -2 becomes low 0xFFFFFFFE and high 0xFFFFFFFF, which SetInfluence joins
    // back into -2.
    if (IGuildInfluenceDisplay* d = GuildInfluenceFromFrame(display))
        d->SetInfluence(static_cast<uint32_t>(amount), static_cast<uint32_t>(static_cast<uint64_t>(amount) >> 32));
}
bool GuildInfluenceIsWaiting(FrameId display) {
    auto* d = GuildInfluenceFromFrame(display);
    // The downcast holds because GuildInfluenceFromFrame gets its pointer as a
    // CGuildInfluenceDisplay. A second class behind that interface would break it, here and in
    // GuildInfluenceGetAmount.
    return d && static_cast<CGuildInfluenceDisplay*>(d)->IsWaiting();
}
int64_t GuildInfluenceGetAmount(FrameId display) {
    auto* d = GuildInfluenceFromFrame(display);
    // A result of 0 can mean either an amount of 0 or a frame that is not an influence display.
    return d ? static_cast<CGuildInfluenceDisplay*>(d)->Amount() : 0;
}
bool GuildCrestHasTexture(FrameId crest) {
    auto* c = GuildCrestFromFrame(crest);
    return c && static_cast<CGuildCrest*>(c)->HasTexture();
}

}  // namespace Ui::GuildDialog

int32_t GuildDialogFrameProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::GuildDialog::CGuildDialogFrame::Proc(hdr, p1, p2);
}

const GuildDialogTabInfo* GuildDialogGetTabs() {
    // Points at a constant table with static lifetime: callers do not free it and must keep their
    // index below GUILD_DIALOG_TABS.
    return s_guildDialogTabs;
}
