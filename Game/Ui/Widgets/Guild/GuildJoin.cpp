/*
 * Builds the dialog a player uses to see guild memberships, answer pending guild requests and
 * create a new guild. CGuildJoin supplies the dialog shell and hosts CGuildJoinMain, which owns
 * the collapsible sections and fills two lists with one CGuildJoinListItem per guild group. Clicks
 * in a row or in the create form send requests to the portal or guild context, and the interface
 * is brought up to date later, when notifications come back. CGuildJoinMain holds the shared
 * state: the tracked player and the list of watched guilds, both of which must be unregistered
 * before it goes away. Once the player represents a guild, this dialog closes and the guild dialog
 * opens in its place.
 */
#include "Game/Ui/Widgets/Guild/GuildJoin.h"

#include "Core/Basics/Str.h"
#include "Core/Collections/Array.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlView.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Portal/PortalNotify.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlCollapsible.h"
#include "Game/Ui/Controls/CtlDialog.h"
#include "Game/Ui/Controls/CtlGridView.h"
#include "Game/Ui/Controls/CtlTooltip.h"
#include "Game/Ui/Controls/CtlScrollSkin.h"
#include "Game/Ui/Services/Common/Common.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Services/MaterialCache/McMaterial.h"
#include "Game/Ui/Widgets/Common/WidgetArt.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Guild/GdShared.h"
#include "Game/Ui/Widgets/Guild/GuildDialog.h"
#include "Game/Ui/Widgets/NameCreator/NameCreator.h"
#include "Game/Ui/Widgets/ToolTip/TtGuild.h"
#include "Services/File3/FileArchive.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Ui::GuildJoin {

using GuildDialog::GuildCreateText;
using GuildDialog::GuildMeasure;
using GuildDialog::GuildObject;
using GuildDialog::GuildPlace;

namespace {

// Used both to construct CGuildJoin's dialog base and to close the dialog in OnGuildChanged, so
// the two uses must keep the same id.
constexpr uint32_t DIALOG_ID = 14;
// The same flags go to Watch and Unwatch, which keeps each guild's watch request balanced.
constexpr uint32_t WATCH_FLAGS = 3;
constexpr uint32_t WATCH_GROW_STEP = 64;
constexpr uint32_t GROUP_KIND_GUILD = 0;
constexpr uint32_t TIMER_BUSY = 0;
constexpr uint32_t TEXT_MEMBERSHIPS = 47697;
constexpr uint32_t TEXT_PENDING = 49386;
constexpr uint32_t TEXT_CREATE_SECTION = 47655;
constexpr uint32_t TEXT_INFO_SECTION = 47480;
constexpr uint32_t TEXT_ROW = 49027;
constexpr uint32_t TEXT_REPRESENTED = 46755;
constexpr uint32_t TEXT_REPRESENT = 47748;
constexpr uint32_t TEXT_ACCEPT = 49180;
constexpr uint32_t TEXT_LEAVE_TOOLTIP = 49395;
constexpr uint32_t TEXT_NAME_LABEL = 46507;
constexpr uint32_t TEXT_TAG_LABEL = 48385;
constexpr uint32_t TEXT_CREATE = 47717;
constexpr uint32_t TEXT_INFO = 46307;
constexpr uint32_t ART_INFO = 111112;
constexpr uint32_t ART_LEAVE[4] = {111118, 111120, 111119, 111118};

// Compares raw bytes with a value-initialised Guid, which stands here for "no guild".
bool IsZero(const Guid& id) {
    static const Guid s_none{};
    return !memcmp(&id, &s_none, sizeof(Guid));
}
bool SameId(const Guid& a, const Guid& b) {
    return !memcmp(&a, &b, sizeof(Guid));
}
bool RoleIs(const wchar* role, const wchar* name) {
    // The null check comes first so that callers can pass a missing role, which then matches no
    // name.
    return role && StrCmp(role, name) == 0;
}

PortalClient::IContext* Portal() {
    return PortalModelContext();
}

// The controlled player's represented guild id, all zero for none.
Guid RepresentedId(const CharClient::CPlayer* player) {
    return player ? *player->GetGuildGuid() : Guid{};
}

GuildClient::IGuild* GuildOfGroup(const PortalClient::IGroup* group) {
    GuildClient::IContext* guilds = GuildClientContext();
    // Groups of another kind and groups without an id give null here, and callers treat null as
    // "skip this group".
    if (!group || !guilds || group->GetType() != GROUP_KIND_GUILD || IsZero(group->GetGroupId()))
        return nullptr;
    return guilds->FindGuild(group->GetGroupId());
}

}  // namespace

// A null role is not pending, because RoleIs rejects null.
bool GuildRoleIsPending(const wchar* role) {
    return RoleIs(role, u"applied") || RoleIs(role, u"invited");
}

bool GuildRoleIsMember(const wchar* role) {
    // Membership is decided by exclusion: any non-empty role other than "applied", "invited" and
    // "none" counts. A role such as "leader" gives true, while "invited", an empty string and null
    // give false. A new non-member role name would have to be excluded here as well.
    return role && role[0] && !GuildRoleIsPending(role) && !RoleIs(role, u"none");
}

// ----------------------------------------------------------------------------

class IGuildJoinListItem {
public:
    virtual void Init(GuildClient::IGuild* guild, const wchar* role) = 0;

protected:
    // Protected and non-virtual, so a row cannot be deleted through this interface.
    ~IGuildJoinListItem() = default;
};

// One row of the memberships or pending list. It has no content until Init supplies a guild, so
// its handlers check m_guild first. Its buttons only send requests; moving or removing the row is
// left to CGuildJoinMain, which rebuilds the lists on group notifications.
class CGuildJoinListItem final : public TFrame<CGuildJoinListItem, IGuildJoinListItem>,
                                 public GuildDialog::CGuildFollower {
public:
    void Init(GuildClient::IGuild* guild, const wchar* role) override {
        if (!guild)
            return;
        // Kept as a string of its own because Build runs again on tag changes, after Init has
        // returned. Null becomes an empty string, since a std::u16string must not be assigned from
        // null.
        m_role = role ? role : u"";
        // Follow has to run before Build, which reads m_guild and returns early while it is null.
        Follow(guild);
        Build();
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        // A zero p1, or a row that has no guild yet, falls through to the shared routing below.
        if (msgId == FRAME_MSG_MOUSE_OVER && p1.Value() != 0 && m_guild) {
            GuildClient::IGuild* guild = m_guild;
            // The creation parameter is the address of a guild pointer, not the guild itself, so
            // it has one more level of indirection.
            CtlDialogCreateDefault(ThisFrame(), GUILD_JOIN_ROW_CHILD_TOOLTIP, 0, ToolTip::TtGuildProc, &guild);
            return;
        }
        WidgetRouteChildAndLayout(this, msgId, p1);
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        // The starting width of 20 covers the two 10-unit side margins that Layout consumes. Each
        // child is then measured against what is left: with 400 available and a leave button 32
        // wide, the button is offered 380 and the next child 348.
        float width = 20.0f, height = 0.0f;
        for (int32_t code : {GUILD_JOIN_ROW_CHILD_LEAVE, GUILD_JOIN_ROW_CHILD_REPRESENT, GUILD_JOIN_ROW_CHILD_NAME}) {
            const Vec2 size = GuildMeasure(Child(code), query->availableWidth - width, query->availableHeight);
            width += size.x;
            height = std::max(height, size.y);
        }
        *query->nativeSize = {width, height};
        return 0;
    }
    void ChildNotify(const FrameNotifyRec& rec) {
        if (rec.notifyId != CTL_BTN_NOTIFY_CLICKED || !m_guild)
            return;
        PortalClient::IContext* portal = Portal();
        if (rec.childCode == GUILD_JOIN_ROW_CHILD_REPRESENT) {
            if (!portal)
                return;
            // The button toggles: it clears the representation if this guild is already
            // represented and otherwise requests it. Pending rows take the second path too, with
            // the same call.
            if (Represented()) {
                portal->RepresentGuild(nullptr);
                // The label is changed by hand because OnGuildChanged does not rebuild the rows
                // when the player ends up representing no guild.
                FrameSendMsg(Child(GUILD_JOIN_ROW_CHILD_REPRESENT), CTL_BTN_MSG_SET_LABEL, TextEncodeId(TEXT_REPRESENT),
                             0);
            } else {
                portal->RepresentGuild(&m_guild->GetGroupId());
            }
            // Passes the click upwards so that CGuildJoinMain can disable the content while the
            // request is under way. The leave branch sends no such notification and disables only
            // its own two buttons.
            FrameNotifyParent(ThisFrame(), CTL_BTN_NOTIFY_CLICKED, 0, nullptr);
        } else if (rec.childCode == GUILD_JOIN_ROW_CHILD_LEAVE) {
            const PortalClient::IUser* user = portal ? portal->GetClientUser() : nullptr;
            if (!user)
                return;
            // Leaving is expressed as a null role. The row stays until OnGroupMemberRemove reaches
            // CGuildJoinMain and the lists are rebuilt.
            portal->SetGroupMemberRole(m_guild->GetGroupId(), user->GetUserId(), nullptr);
            FrameEnable(Child(GUILD_JOIN_ROW_CHILD_LEAVE), false);
            FrameEnable(Child(GUILD_JOIN_ROW_CHILD_REPRESENT), false);
        }
    }
    void Layout(const FrameLayoutRec& rec) {
        RectF margins = rec.content;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &margins, 10.0f);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 10.0f);
        // The buttons take their space from the shared margins first and the name gets the
        // remainder. NativeSize measures in the same order, so a change here belongs there too.
        GuildPlace(Child(GUILD_JOIN_ROW_CHILD_LEAVE), 0x8A, &margins);
        GuildPlace(Child(GUILD_JOIN_ROW_CHILD_REPRESENT), 0x8A, &margins);
        GuildPlace(Child(GUILD_JOIN_ROW_CHILD_NAME), 0x86, &margins);
    }

    void OnTagChanged(GuildClient::IGuild* guild) override {
        // Ours filters out notifications about other guilds before the row is rebuilt with the new
        // tag.
        if (Ours(guild))
            Build();
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    // Asks the controlled player afresh on each call, so the answer follows the current
    // representation and not the one at row creation.
    bool Represented() const {
        const CharClient::CContext* chars = CharClientContext();
        const Guid represented = RepresentedId(chars ? chars->GetControlledPlayer() : nullptr);
        // The zero check keeps "represents nothing" from being treated as a match.
        return m_guild && !IsZero(represented) && SameId(represented, m_guild->GetGroupId());
    }

    void Build() {
        if (!m_guild)
            return;
        const FrameId self = ThisFrame();
        // Children are recreated from scratch, so the first build and a tag change share one path
        // and no child code is used twice.
        FrameDestroyChildren(self);
        const wchar* name = m_guild->GetName() ? m_guild->GetName() : u"";
        const wchar* tag = m_guild->GetTag() ? m_guild->GetTag() : u"";
        GuildCreateText(self, 0x30, GUILD_JOIN_ROW_CHILD_NAME,
                        TextEncodeIdArgs(TEXT_ROW, {TextParamString(13, name), TextParamString(14, tag)}), 5);
        // Members see the represented or represent label depending on the current state. Any other
        // role sees the accept label, so an "invited" row shows TEXT_ACCEPT whatever the player
        // represents.
        const uint32_t label = GuildRoleIsMember(m_role.c_str()) ? (Represented() ? TEXT_REPRESENTED : TEXT_REPRESENT)
                                                                 : TEXT_ACCEPT;
        FrameCreate(self, 0x30, GUILD_JOIN_ROW_CHILD_REPRESENT, CtlBtnStandardProc, TextEncodeId(label));
        const FrameId leave = GuildDialog::GuildCreateIconButton(self, GUILD_JOIN_ROW_CHILD_LEAVE, ART_LEAVE, 32.0f);
        FrameSendMsg(leave, CTL_BTN_ICON_MSG_SET_TOOLTIP, TextEncodeId(TEXT_LEAVE_TOOLTIP), 0);
    }

    std::u16string m_role;
};

// ----------------------------------------------------------------------------

class IGuildCreate {
protected:
    ~IGuildCreate() = default;
};

// The form for founding a guild. The name and tag editors report each change through
// INameEditNotify, which updates the button; a click sends one request, and the answer arrives
// through OnRequestResult. While m_pending is set, no second request can be sent.
class CGuildCreate final : public TFrame<CGuildCreate, IGuildCreate>,
                           public INameEditNotify,
                           public GuildClient::IContextNotify {
public:
    CGuildCreate() {
        if (GuildClient::IContext* guilds = GuildClientContext())
            guilds->AddNotify(this);
    }
    ~CGuildCreate() {
        // The context is fetched again instead of being stored, so a context that is gone by now
        // is simply skipped.
        if (GuildClient::IContext* guilds = GuildClientContext())
            guilds->RemoveNotify(this);
    }
    // Copying is disabled because the object's address is registered with the guild context, and a
    // copy would not be registered.
    CGuildCreate(const CGuildCreate&) = delete;
    CGuildCreate& operator=(const CGuildCreate&) = delete;

    void Create(const FrameParam* createParam) {
        (void)createParam;
        const FrameId self = ThisFrame();
        for (auto [code, label] : {std::pair{GUILD_CREATE_CHILD_NAME, TEXT_NAME_LABEL},
                                   std::pair{GUILD_CREATE_CHILD_TAG, TEXT_TAG_LABEL}}) {
            // The cast selects the INameEditNotify base explicitly. With several bases, its
            // address can differ from that of the whole object, so passing plain this could hand
            // over the wrong pointer.
            const FrameId id = FrameCreate(self, 0xB0, code, &CNameEdit::Proc, static_cast<INameEditNotify*>(this));
            if (INameEdit* edit = Edit(code))
                edit->SetHint(TextEncodeId(label));
            ASSERTMSG(id, "nameEdit");
        }
        // Starts disabled because nothing has been entered yet; UpdateButton enables it once both
        // editors report valid text.
        FrameEnable(FrameCreate(self, 0x30, GUILD_CREATE_CHILD_BUTTON, CtlBtnStandardProc, TextEncodeId(TEXT_CREATE)),
                    false);
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        WidgetRouteChildAndLayout(this, msgId, p1);
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const float w = query->availableWidth;
        const float button = GuildMeasure(Child(GUILD_CREATE_CHILD_BUTTON), w, 0).y;
        // The extra 10 matches the top margin that Layout consumes before placing the editors. The
        // button is placed before that margin and gets no extra. A button 34 high beside editors
        // 20 high gives max(34, 30, 30) = 34.
        const float name = GuildMeasure(Child(GUILD_CREATE_CHILD_NAME), w, 0).y + 10.0f;
        // Measured at the fixed width of 100 that Layout gives the tag editor.
        const float tag = GuildMeasure(Child(GUILD_CREATE_CHILD_TAG), 100.0f, 0).y + 10.0f;
        *query->nativeSize = {w, std::max({button, name, tag})};
        return 0;
    }
    void ChildNotify(const FrameNotifyRec& rec) {
        if (rec.childCode != GUILD_CREATE_CHILD_BUTTON || rec.notifyId != CTL_BTN_NOTIFY_CLICKED || m_pending)
            return;
        INameEdit* name = Edit(GUILD_CREATE_CHILD_NAME);
        INameEdit* tag = Edit(GUILD_CREATE_CHILD_TAG);
        GuildClient::IContext* guilds = GuildClientContext();
        // Validity is tested again at the moment of sending, so the request does not depend on the
        // button state being current.
        if (!name || !tag || !guilds || !name->IsValid() || !tag->IsValid())
            return;
        wchar nameText[GUILD_NAME_CHARS] = {};
        wchar tagText[GUILD_TAG_CHARS] = {};
        // The limit passed to GetText is the constant that sizes the buffer, so the two must
        // change together.
        name->GetText(GUILD_NAME_CHARS, nameText);
        tag->GetText(GUILD_TAG_CHARS, tagText);
        // The returned id is what ties a later OnRequestResult to this form. Results are ignored
        // until m_pending is set on the next line.
        m_requestId = guilds->CreateGuild(nameText, tagText);
        m_pending = true;
        UpdateButton();
    }
    void Layout(const FrameLayoutRec& rec) {
        RectF margins = rec.content;
        FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 10.0f);
        // Placed before the top margin is consumed, so the button works with the full height while
        // both editors start 10 lower.
        GuildPlace(Child(GUILD_CREATE_CHILD_BUTTON), 0xC8, &margins);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 10.0f);
        FrameMarginsParams tag = {FrameMarginsParams::INPUT_WIDTH, 100.0f, 0, 0, 0, 0, 0};
        if (const FrameId child = Child(GUILD_CREATE_CHILD_TAG))
            FramePlaceInMargins(child, 0xC8, &margins, &tag);
        // The name editor comes last and receives the width left over by the button and the tag
        // editor.
        GuildPlace(Child(GUILD_CREATE_CHILD_NAME), 0x60, &margins);
    }

    // INameEditNotify
    uint32_t GetCreatorType(int32_t childCode, INameEdit* edit) override {
        (void)edit;
        // Any child code other than the name editor's is treated as the tag editor.
        return childCode == GUILD_CREATE_CHILD_NAME ? NAME_CREATOR_GUILD : NAME_CREATOR_GUILD_TAG;
    }
    void OnNameChanged(int32_t childCode, INameEdit* edit) override {
        (void)childCode, (void)edit;
        UpdateButton();
    }
    void OnNameSubmitted(int32_t childCode, INameEdit* edit) override { (void)childCode, (void)edit; }
    void OnNameTab(int32_t childCode, INameEdit* edit) override {
        (void)edit;
        // With two fields, Tab simply alternates: name to tag, then tag back to name.
        if (INameEdit* next = Edit(childCode == GUILD_CREATE_CHILD_NAME ? GUILD_CREATE_CHILD_TAG : GUILD_CREATE_CHILD_NAME))
            next->SetFocus();
    }
    void OnNameModeChanged(int32_t childCode, INameEdit* edit, uint32_t nameMode) override {
        (void)childCode, (void)edit, (void)nameMode;
    }

    // GuildClient::IContextNotify
    void OnRequestResult(uint32_t requestId, const uint8_t* result) override {
        // The context may report results of requests made elsewhere, so the id must match the one
        // sent. A null result is ignored and leaves the form pending.
        if (!m_pending || requestId != m_requestId || !result)
            return;
        // The result is read as eight bytes, and one nonzero byte is enough to count as failure.
        // Eight zeros mean success; {0, 0, 0, 5, 0, 0, 0, 0} is a failure.
        bool failed = false;
        for (uint32_t i = 0; i < 8; ++i)
            failed |= result[i] != 0;
        // A success leaves the form disabled: the dialog closes once the
        // player represents the new guild.
        if (!failed)
            return;
        // After a failure the form can be used again. The editors are not touched, so the player
        // can correct the entry and resubmit.
        m_pending = false;
        UpdateButton();
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }
    INameEdit* Edit(int32_t code) const { return GuildObject<CNameEdit>(Child(code)); }

    void UpdateButton() const {
        INameEdit* name = Edit(GUILD_CREATE_CHILD_NAME);
        INameEdit* tag = Edit(GUILD_CREATE_CHILD_TAG);
        // This is the one condition for enabling the button: no request under way, both editors
        // present and both texts valid.
        FrameEnable(Child(GUILD_CREATE_CHILD_BUTTON), !m_pending && name && tag && name->IsValid() && tag->IsValid());
    }

    bool m_pending = false;
    uint32_t m_requestId = 0;
};

// ----------------------------------------------------------------------------

class IGuildJoinInfo {
protected:
    ~IGuildJoinInfo() = default;
};

// The information section: a crest (child 0) and a text (child 1) side by side over a picture.
// Layout and NativeSize use the same margins and must be changed together.
class CGuildJoinInfo final : public TFrame<CGuildJoinInfo, IGuildJoinInfo> {
public:
    void Create(const FrameParam* createParam) {
        (void)createParam;
        GuildCreateText(ThisFrame(), 0x30, 1, TextEncodeId(TEXT_INFO), 3);
        FrameCreate(ThisFrame(), 0x90, 0, GuildDialog::GuildCrestProc, nullptr);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_BUILD_CONTENT) {
            if (const FrameBuildContentRec* rec = p1.As<const FrameBuildContentRec>()) {
                RectF model;
                // The marked region of the 512 by 256 picture runs from (6, 7) to (506, 249), so
                // it covers 500 by 242.
                MathRectMapExtent(&model, rec->content, {512.0f, 256.0f}, {6.0f, 7.0f, 506.0f, 249.0f});
                WidgetDrawFilePicture(ThisFrame(), ART_INFO, UI_SHADER_TEXTURED, {512.0f, 256.0f}, model, 0);
            }
        } else if (msgId == FRAME_MSG_LAYOUT) {
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF margins = rec->content;
                FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &margins, 5.0f);
                FrameMarginsConsume(FRAME_MARGINS_PLACE_BOTTOM, &margins, 10.0f);
                FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 12.0f);
                // The crest is placed first; the 5-unit gap and the text then use what remains to
                // its right.
                GuildPlace(FrameGetChild(ThisFrame(), 0), 0x86, &margins);
                FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &margins, 5.0f);
                GuildPlace(FrameGetChild(ThisFrame(), 1), 0x14, &margins);
            }
        }
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        const Vec2 crest = GuildMeasure(FrameGetChild(ThisFrame(), 0), query->availableWidth, query->availableHeight);
        // The 17 is the left margin of 12 plus the gap of 5. With 600 available and a crest 64
        // wide, the text is offered 600 - 17 - 64 = 519. The 15 added to the height below is the
        // top margin of 5 plus the bottom margin of 10.
        const Vec2 text = GuildMeasure(FrameGetChild(ThisFrame(), 1), query->availableWidth - 17.0f - crest.x,
                                       query->availableHeight);
        *query->nativeSize = {12.0f + crest.x + 5.0f + text.x, std::max(crest.y, text.y) + 15.0f};
        return 0;
    }
};

// ----------------------------------------------------------------------------

class CGuildJoinMain final : public TCtlInstance<CGuildJoinMain>,
                             public CharClient::IPlayerNotify,
                             public PortalClient::IGroupNotify,
                             public GuildClient::IGuildNotify {
public:
    // Registers for group events and watches the guild of each guild group the user already has.
    // Roles are not checked here, so a guild can be watched without having a row. The rows
    // themselves are made later, in Create.
    CGuildJoinMain() {
        m_watched.SetGrowStep(WATCH_GROW_STEP);
        PortalClient::IContext* portal = Portal();
        if (!portal)
            return;
        portal->AddGroupNotify(this);
        const PortalClient::IUser* user = portal->GetClientUser();
        uint32_t cursor = 0;
        // Without a portal user the loop ends at once, and only the group registration remains.
        while (const PortalClient::IGroup* group = user ? user->EnumGroups(&cursor) : nullptr)
            if (GuildClient::IGuild* guild = GuildOfGroup(group))
                Watch(guild);
    }
    ~CGuildJoinMain() {
        // Each Unwatch removes the entry it is given, so the loop ends with an empty list and no
        // guild keeps a pointer to this object.
        while (m_watched.Count())
            Unwatch(m_watched[m_watched.Count() - 1]);
        m_watched.Free();
        if (PortalClient::IContext* portal = Portal())
            portal->RemoveGroupNotify(this);
        // m_player is null if no player was found or if it was destroyed earlier;
        // OnPlayerDestroyed clears it so that it is not used here.
        if (m_player)
            m_player->UnregisterNotify(this);
    }
    // The object's address is held by the portal, the player and the guilds, so a copy would not
    // share these registrations.
    CGuildJoinMain(const CGuildJoinMain&) = delete;
    CGuildJoinMain& operator=(const CGuildJoinMain&) = delete;

    void Create(const FrameParam* createParam) {
        (void)createParam;
        Build();
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        switch (msgId) {
            case FRAME_MSG_CHILD_NOTIFY:
                if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
                    rec && rec->notifyId == CTL_BTN_NOTIFY_CLICKED &&
                    (rec->childCode == GUILD_JOIN_CHILD_MEMBERSHIPS || rec->childCode == GUILD_JOIN_CHILD_PENDING)) {
                    // A click forwarded by a row disables the whole content, so no other row can
                    // be used while the request is under way. The timer limits the wait in case no
                    // answer comes.
                    FrameEnable(ThisFrame(), false);
                    FrameTimerSet(ThisFrame(), TIMER_BUSY, GUILD_JOIN_BUSY_SECONDS);
                }
                break;
            case FRAME_MSG_TIMER:
                if (const FrameTimerMsg* timer = p1.As<const FrameTimerMsg>(); timer && timer->timerId == TIMER_BUSY)
                    FrameEnable(ThisFrame(), true);
                break;
            case FRAME_MSG_LAYOUT:
                if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                    RectF margins = rec->content;
                    // Sections are placed by code in this fixed order, whatever order they were
                    // created in.
                    for (int32_t code : {GUILD_JOIN_CHILD_MEMBERSHIPS, GUILD_JOIN_CHILD_PENDING, GUILD_JOIN_CHILD_CREATE,
                                         GUILD_JOIN_CHILD_INFO})
                        GuildPlace(FrameGetChild(ThisFrame(), code), 0x130, &margins);
                }
                break;
            default:
                break;
        }
    }
    int32_t NativeSize(FrameParam p1) {
        const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
        if (!query || !query->nativeSize)
            return 0;
        Vec2 size = {0.0f, 0.0f};
        for (int32_t code : {GUILD_JOIN_CHILD_MEMBERSHIPS, GUILD_JOIN_CHILD_PENDING, GUILD_JOIN_CHILD_CREATE,
                             GUILD_JOIN_CHILD_INFO}) {
            const Vec2 child = GuildMeasure(FrameGetChild(ThisFrame(), code), query->availableWidth, 0);
            // Sections are stacked, so the widest one sets the width and the heights add up: 300
            // by 40 and 280 by 60 give 300 by 100.
            size = {std::max(size.x, child.x), size.y + child.y};
        }
        *query->nativeSize = size;
        return 0;
    }

    // IPlayerNotify
    void OnPlayerDestroyed(CharClient::CPlayer* player) override {
        if (player != m_player)
            return;
        m_player->UnregisterNotify(this);
        m_player = nullptr;
    }
    void OnGuildChanged(CharClient::CPlayer* player, const Guid* previous) override {
        (void)previous;
        ASSERTMSG(player == m_player, "m_player == player");
        // Repeats the asserted condition so that an event for another player is ignored even where
        // the assertion does not stop the program.
        if (player != m_player)
            return;
        if (!IsZero(RepresentedId(player))) {
            // Closing the dialog destroys this content: nothing of it is used after.
            CDialogMgr* manager = UiGetDialogMgr();
            manager->CloseDialog(DIALOG_ID);
            manager->OpenGuild();
            return;
        }
        // Reached when the player no longer represents a guild: the create section comes back and
        // the content is enabled without waiting for the timer. If the timer still fires, it only
        // enables the content again.
        UpdateCreateSection();
        FrameEnable(ThisFrame(), true);
    }

    // IGroupNotify
    void OnGroupMemberPending(PortalClient::IGroup* group, PortalClient::IUser* user) override { Joined(group, user); }
    // An accepted request can follow a pending one for the same guild. Watch ignores the repeat,
    // and the rebuild moves the row to the section for its new role.
    void OnGroupMemberAdd(PortalClient::IGroup* group, PortalClient::IUser* user) override { Joined(group, user); }
    void OnGroupMemberRemove(PortalClient::IGroup* group, PortalClient::IUser* user, const wchar* oldRole,
                             uint32_t oldChars) override {
        (void)oldRole, (void)oldChars;
        // Removals of other members give null here and leave the lists alone.
        if (GuildClient::IGuild* guild = OwnMembership(group, user)) {
            Unwatch(guild);
            Build();
        }
    }

    // IGuildNotify
    void OnGuildDestroyed(GuildClient::IGuild* guild) override { Unwatch(guild); }

    FrameId List(int32_t section) const {
        const FrameId collapsible = FrameGetChild(ThisFrame(), section);
        // Rows live in the collapsible's content frame, not in the collapsible itself, so that
        // inner frame is returned, or 0 if the section does not exist.
        return collapsible ? CtlCollapsibleGetContentFrame(collapsible) : 0;
    }
    uint32_t WatchedCount() const { return m_watched.Count(); }

private:
    // The guild of a membership event about the local user, or null.
    GuildClient::IGuild* OwnMembership(const PortalClient::IGroup* group, const PortalClient::IUser* user) const {
        PortalClient::IContext* portal = Portal();
        // Group events also concern other users, so the user pointer is compared with the local
        // one before anything is rebuilt.
        if (!group || !user || !portal || user != portal->GetClientUser())
            return nullptr;
        return GuildOfGroup(group);
    }
    void Joined(PortalClient::IGroup* group, PortalClient::IUser* user) {
        if (GuildClient::IGuild* guild = OwnMembership(group, user)) {
            Watch(guild);
            Build();
        }
    }

    void Watch(GuildClient::IGuild* guild) {
        if (!guild)
            return;
        // A guild is entered at most once, so one Unwatch fully undoes its Watch and AddNotify.
        // Without this check, a pending event followed by an add event would register twice.
        for (GuildClient::IGuild* watched : m_watched)
            if (watched == guild)
                return;
        m_watched.Add(guild);
        guild->Watch(WATCH_FLAGS);
        guild->AddNotify(this);
    }
    void Unwatch(GuildClient::IGuild* guild) {
        for (uint32_t i = 0; i < m_watched.Count(); ++i) {
            if (m_watched[i] != guild)
                continue;
            guild->Unwatch(WATCH_FLAGS);
            guild->RemoveNotify(this);
            // The order of the list carries no meaning, so an unordered delete is enough.
            // Returning right after it avoids continuing over a changed array, and a guild that is
            // not in the list is left untouched.
            m_watched.DeleteUnordered(i);
            return;
        }
    }

    // Brings the create section in line with the player's state and does nothing if it already is.
    // A missing player counts as representing no guild, so the section is shown.
    void UpdateCreateSection() const {
        const FrameId existing = FrameGetChild(ThisFrame(), GUILD_JOIN_CHILD_CREATE);
        const bool represents = !IsZero(RepresentedId(m_player));
        if (!represents && !existing)
            CtlCollapsibleCreate(ThisFrame(), 0x10, GUILD_JOIN_CHILD_CREATE, 0x30, &CGuildCreate::Proc, nullptr,
                                 TextEncodeId(TEXT_CREATE_SECTION));
        else if (represents && existing)
            FrameDestroy(existing);
    }

    void Build() {
        const FrameId self = ThisFrame();
        if (!self)
            return;
        // Rows and sections are not updated in place: every rebuild discards them, including the
        // create form and its state. Frame ids obtained from List before a rebuild must not be
        // used after it.
        FrameDestroyChildren(self);
        // Both lists are created before the user is looked up, so without a portal user the dialog
        // still shows two empty sections.
        CtlCollapsibleCreate(self, 0x130, GUILD_JOIN_CHILD_MEMBERSHIPS, 0x30, CtlStripedListProc, nullptr,
                             TextEncodeId(TEXT_MEMBERSHIPS));
        CtlCollapsibleCreate(self, 0x130, GUILD_JOIN_CHILD_PENDING, 0x30, CtlStripedListProc, nullptr,
                             TextEncodeId(TEXT_PENDING));
        PortalClient::IContext* portal = Portal();
        const PortalClient::IUser* user = portal ? portal->GetClientUser() : nullptr;
        if (!user) {
            LogPrintf(LOG_ERROR, "Ui: the guild join dialog has no portal user (user)");
            return;
        }
        CharClient::CPlayer* player = user->GetPlayer();
        // The controlled player is the fallback when the portal user has no player object.
        if (!player)
            if (CharClient::CContext* chars = CharClientContext())
                player = chars->GetControlledPlayer();
        // The registration moves only when the player changes, so repeated rebuilds do not
        // register this object twice with the same one.
        if (player != m_player) {
            if (m_player)
                m_player->UnregisterNotify(this);
            m_player = player;
            if (m_player)
                m_player->RegisterNotify(this);
        }
        uint32_t cursor = 0;
        while (const PortalClient::IGroup* group = user->EnumGroups(&cursor)) {
            GuildClient::IGuild* guild = GuildOfGroup(group);
            if (!guild)
                continue;
            const wchar* role = user->GetGroupRole(group, nullptr);
            // Roles that are neither member nor pending, such as "none" or a null role, give -1
            // and get no row.
            const int32_t section = GuildRoleIsMember(role)    ? GUILD_JOIN_CHILD_MEMBERSHIPS
                                    : GuildRoleIsPending(role) ? GUILD_JOIN_CHILD_PENDING
                                                               : -1;
            if (section < 0)
                continue;
            // The row code comes from the cursor after EnumGroups has used it: a cursor of 3 gives
            // code 2.
            const FrameId row = CtlFrameListAddItem(List(section), 0x30, static_cast<int32_t>(cursor - 1),
                                                    &CGuildJoinListItem::Proc, nullptr);
            FrameMouseEnable(row, 16);
            // The row is created without parameters, so Init is what gives it its guild, role and
            // children.
            if (CGuildJoinListItem* item = GuildObject<CGuildJoinListItem>(row))
                item->Init(guild, role);
        }
        // Has to follow the update of m_player above, because the section depends on which guild
        // that player represents.
        UpdateCreateSection();
        CtlCollapsibleCreate(self, 0x10, GUILD_JOIN_CHILD_INFO, 0x30, &CGuildJoinInfo::Proc, nullptr,
                             TextEncodeId(TEXT_INFO_SECTION));
    }

    CharClient::CPlayer* m_player = nullptr;
    TFArray<GuildClient::IGuild*> m_watched;
};

// ----------------------------------------------------------------------------

class IGuildJoin {
protected:
    ~IGuildJoin() = default;
};

// The outer shell of the dialog. It nests an inner dialog with a scrollable view, whose page is
// the CGuildJoinMain that does the actual work.
class CGuildJoin final : public TFrame<CGuildJoin, IGuildJoin>, public CDialogBase {
public:
    CGuildJoin() : CDialogBase(DIALOG_ID) {}

    void Create(const FrameParam* createParam) {
        (void)createParam;
        // This object is the page inside the dialog, so the frame styling is applied to its
        // parent.
        const FrameId dialog = FrameGetParent(ThisFrame());
        CtlDialogSetBackgroundBase(dialog, 15);
        CtlDialogSetCornerIcon(dialog, 5);
        CtlDialogSetMargins(dialog, 15.0f, 30.0f, 15.0f, 17.0f);  // 30 below, 17 above
        // Created as child 0, the code that Content uses to find it again.
        const FrameId inner = CtlDialogCreate(ThisFrame(), 0x210, 0, 0x11000, CtlViewSkinProc, nullptr);
        if (!inner)
            return;
        CtlDialogSetMargins(inner, 1.0f, 1.0f, 1.0f, 1.0f);
        CtlViewSetPage(CtlDialogGetPageFrame(inner), 0, WidgetObjectProc<CGuildJoinMain>, nullptr);
    }
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        if (msgId == FRAME_MSG_LAYOUT)
            WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
    }
    int32_t NativeSize(FrameParam p1) {
        // The dialog asks for a fixed size, and longer content is left to the inner view.
        if (Vec2* out = WidgetNativeSizeOut(p1))
            *out = {650.0f, 550.0f};
        return 0;
    }
    // Follows the path built in Create: inner dialog, its page frame, then the view's current
    // page. It returns 0 if the inner dialog was not created.
    FrameId Content() const {
        const FrameId inner = FrameGetChild(ThisFrame(), 0);
        return inner ? CtlViewGetPageFrameId(CtlDialogGetPageFrame(inner)) : 0;
    }
};

int32_t GuildJoinDialogProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return CGuildJoin::Proc(hdr, p1, p2);
}
// First step for outside callers: the frame returned here is the content argument that
// GuildJoinGetList and GuildJoinWatchedCount expect.
FrameId GuildJoinGetContent(FrameId dialogPage) {
    const CGuildJoin* join = GuildObject<CGuildJoin>(dialogPage);
    return join ? join->Content() : 0;
}
// The section is a child code such as GUILD_JOIN_CHILD_PENDING. The result is 0 if the content
// object or the section is not found.
FrameId GuildJoinGetList(FrameId content, int32_t section) {
    const CGuildJoinMain* main = GuildObject<CGuildJoinMain>(content);
    return main ? main->List(section) : 0;
}
uint32_t GuildJoinWatchedCount(FrameId content) {
    const CGuildJoinMain* main = GuildObject<CGuildJoinMain>(content);
    // A result of 0 can mean either that no guild is watched or that the frame holds no
    // CGuildJoinMain.
    return main ? main->WatchedCount() : 0;
}

}  // namespace Ui::GuildJoin
