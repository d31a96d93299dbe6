/*
 * Runs two guild dialogs built in different ways. The invitation is an object: CGuildInviteFrame
 * takes a guild at creation, listens to it for changes and goes away with it. The message of the
 * day editor keeps no state of its own; its procedure looks up the child frames again for each
 * message it handles. In both, the layout and the native size rest on the same gaps, so a change
 * to one has to be carried over to the other.
 */
#include "Game/Ui/Widgets/Dialog/DlgGuild.h"

#include "Engine/Controls/CtlBtn.h"
#include "Engine/Controls/CtlEdit.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Ui/Controls/CtlBtnStandard.h"
#include "Game/Ui/Controls/CtlEditBox.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"
#include "Game/Ui/Widgets/Social/GuildMotd.h"

#include <algorithm>

namespace {

constexpr uint32_t DIALOG_GUILD_INVITE = 13;
constexpr uint32_t CHILD_STYLES = FRAME_STYLE_PARENT_LAYOUT;
constexpr int32_t INVITE_TEXT_STYLE = 5;
constexpr float INVITE_GAP = 3.0f;
constexpr float MOTD_GAP = 5.0f;
constexpr Vec2 MOTD_EDIT_SIZE = {230.0f, 150.0f};
constexpr uint32_t TEXT_INVITE = 48761;
constexpr uint32_t TEXT_CLOSE = 47127;
constexpr uint32_t TEXT_VIEW = 47604;
constexpr uint32_t TEXT_LITERAL = 49787;

// A guild's coded text, or an empty literal when it has none.
const wchar* Coded(const wchar* text) {
    return text ? text : TextEncodeIdArgs(TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, u"")});
}

// The guild the player belongs to now, or null.
GuildClient::IGuild* PlayerGuild() {
    // A missing guild context counts as belonging to no guild.
    GuildClient::IContext* guilds = GuildClientContext();
    return guilds ? guilds->GetPlayerGuild() : nullptr;
}

bool HasText(FrameId edit) {
    // Room for one character and the terminator is enough to tell empty from not empty, however
    // long the text is.
    wchar first[2] = {};
    CtlEditGetText(edit, 2, first);
    return first[0] != 0;
}

}  // namespace

namespace Ui::DialogGuildInvite {

class CGuildInviteFrame final : public TCtlInstance<CGuildInviteFrame>, public GuildClient::IGuildNotify {
public:
    CGuildInviteFrame() : m_dialog(DIALOG_GUILD_INVITE) {}
    ~CGuildInviteFrame() {
        // Null when creation was refused or the guild was destroyed first; in both cases no
        // registration is left to remove.
        if (m_guild)
            m_guild->RemoveNotify(this);
    }
    // The guild knows this object by its address, so a copy would carry m_guild without being
    // registered itself.
    CGuildInviteFrame(const CGuildInviteFrame&) = delete;
    CGuildInviteFrame& operator=(const CGuildInviteFrame&) = delete;

    void Create(const FrameParam* createParam) {
        // The parameter points at a slot that holds the guild pointer, hence the two levels.
        // Without a guild the frame closes with no children and no registration, and m_guild stays
        // null.
        const void* const* param = createParam ? createParam->As<const void* const>() : nullptr;
        ASSERTMSG(param, "msg.createParam");
        GuildClient::IGuild* guild = param ? static_cast<GuildClient::IGuild*>(const_cast<void*>(*param)) : nullptr;
        ASSERTMSG(guild, "m_guild");
        if (!guild) {
            FrameClose(ThisFrame());
            return;
        }
        m_guild = guild;
        m_guild->AddNotify(this);
        const FrameId self = ThisFrame();
        // InviteText reads m_guild, so the guild must be stored before this child is created.
        CtlTextSetStyle(FrameCreate(self, CHILD_STYLES, GUILD_INVITE_CHILD_TEXT, CtlTextProc, InviteText()),
                        INVITE_TEXT_STYLE);
        FrameCreate(self, CHILD_STYLES, GUILD_INVITE_CHILD_CLOSE, CtlBtnStandardProc, TextEncodeId(TEXT_CLOSE));
        FrameCreate(self, CHILD_STYLES, GUILD_INVITE_CHILD_VIEW, CtlBtnStandardProc, TextEncodeId(TEXT_VIEW));
    }

    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
        (void)p2;
        WidgetRouteChildAndLayout(this, msgId, p1);
    }

    void ChildNotify(const FrameNotifyRec& rec) {
        if (rec.notifyId != CTL_BTN_NOTIFY_CLICKED)
            return;
        if (rec.childCode == GUILD_INVITE_CHILD_VIEW) {
            auto* dialogs = UiGetDialogMgr();
            // The choice rests on the player's own guild at the moment of the click, not on the
            // inviting one. A join dialog that is already open is left as it is, and the
            // invitation closes all the same.
            if (PlayerGuild())
                dialogs->OpenGuild();
            else if (!dialogs->IsDialogOpen(DIALOG_GUILD_JOIN))
                dialogs->OpenGuildJoin();
        } else if (rec.childCode != GUILD_INVITE_CHILD_CLOSE) {
            return;
        }
        FrameDestroy(ThisFrame());
    }

    void Layout(const FrameLayoutRec& rec) {
        RectF m = rec.content;
        FramePlaceInMargins(Child(GUILD_INVITE_CHILD_TEXT),
                            FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &m,
                            nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, INVITE_GAP);
        constexpr uint32_t RIGHT =
            FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_RIGHT | FRAME_MARGINS_PLACE_CONSUME_WIDTH;
        // Close goes to the right edge and takes its width out of m, so View lands 3 to the left
        // of it in the same row.
        FramePlaceInMargins(Child(GUILD_INVITE_CHILD_CLOSE), RIGHT, &m, nullptr);
        FrameMarginsConsume(FRAME_MARGINS_PLACE_RIGHT, &m, INVITE_GAP);
        FramePlaceInMargins(Child(GUILD_INVITE_CHILD_VIEW), RIGHT, &m, nullptr);
    }

    int32_t NativeSize(FrameParam p1) {
        if (Vec2* out = WidgetNativeSizeOut(p1)) {
            // With a text of 200 by 40 and buttons of 80 by 20 and 60 by 20 the width is max(200,
            // 140) + 6 = 206 and the height 40 + 3 + 20 = 63.
            const Vec2 text = FrameGetNativeSize(Child(GUILD_INVITE_CHILD_TEXT));
            const Vec2 close = FrameGetNativeSize(Child(GUILD_INVITE_CHILD_CLOSE));
            const Vec2 view = FrameGetNativeSize(Child(GUILD_INVITE_CHILD_VIEW));
            *out = {std::max(text.x, close.x + view.x) + 2.0f * INVITE_GAP,
                    text.y + INVITE_GAP + std::max(close.y, view.y)};
        }
        return 0;
    }

    // Guild notification 10.
    void OnTagChanged(GuildClient::IGuild* guild) override {
        // The tag is part of the sentence, so the whole text is encoded again.
        if (guild == m_guild)
            CtlTextSetText(Child(GUILD_INVITE_CHILD_TEXT), InviteText());
    }

    // Guild notification 17.
    void OnGuildDestroyed(GuildClient::IGuild* guild) override {
        ASSERTMSG(guild == m_guild, "guild == m_guild");
        if (guild != m_guild)
            return;
        // Unregistering and clearing the pointer come before FrameDestroy, so that the destructor
        // finds null and does not call into a guild that is going away.
        m_guild->RemoveNotify(this);
        m_guild = nullptr;
        FrameDestroy(ThisFrame());
    }

private:
    FrameId Child(int32_t code) const { return FrameGetChild(ThisFrame(), code); }

    const wchar* InviteText() const {
        // Needs a guild in m_guild. The tag is the first segment and the name the second; Coded
        // replaces a missing one, so neither parameter is null.
        return TextEncodeIdArgs(TEXT_INVITE,
                                {TextParamString(TEXT_PARAM_SEGMENT_FIRST, Coded(m_guild->GetTag())),
                                 TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1, Coded(m_guild->GetName()))});
    }

    Ui::CDialogBase m_dialog;
    // Not null exactly while this object is registered with the guild.
    GuildClient::IGuild* m_guild = nullptr;
};

}  // namespace Ui::DialogGuildInvite

int32_t DlgGuildInviteProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::DialogGuildInvite::CGuildInviteFrame::Proc(hdr, p1, p2);
}

//============================================================================
// Message of the day
//============================================================================

int32_t DlgGuildMotdProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    const FrameId self = hdr.frameId;
    switch (hdr.msgId) {
        case FRAME_MSG_CREATE:
            GuildMotdDialogBuildChildren(self);
            break;
        case FRAME_MSG_CHILD_NOTIFY: {
            const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
            const FrameId edit = FrameGetChild(self, GUILD_MOTD_CHILD_EDIT);
            if (!rec)
                break;
            if (rec->childCode == GUILD_MOTD_CHILD_EDIT && rec->notifyId == CTL_EDIT_NOTIFY_CHANGED) {
                // Send is set anew on each change, so deleting the last character disables it
                // again.
                FrameEnable(FrameGetChild(self, GUILD_MOTD_CHILD_SEND), HasText(edit));
            } else if (rec->childCode == GUILD_MOTD_CHILD_SEND && rec->notifyId == CTL_BTN_NOTIFY_CLICKED) {
                ASSERTMSG(edit, "motdFrameId");
                if (!edit)
                    break;
                // One more than the limit, for the terminator.
                wchar text[GUILD_MOTD_CHARS + 1] = {};
                CtlEditGetText(edit, GUILD_MOTD_CHARS + 1, text);
                // Focus is dropped only if the edit holds it, so focus elsewhere is not disturbed.
                if (FrameGetFocusFrame() == edit)
                    FrameSetFocus(0);
                // The server checks the right again; the editor only asks.
                if (GuildClient::IGuild* guild = PlayerGuild(); guild && guild->CanSetMotd())
                    guild->SetMotd(text);
                // Happens whether or not the guild was given the text.
                CtlEditSetText(edit, u"");
                FrameClose(self);
            }
            break;
        }
        case FRAME_MSG_LAYOUT:
            if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
                RectF m = rec->content;
                // y grows upward: content from y 0 to 200 puts the edit at 50 to 200, and the 155
                // consumed next leaves the button's top at 45.
                FrameSetRect(FrameGetChild(self, GUILD_MOTD_CHILD_EDIT),
                             {m.x0, m.y1 - MOTD_EDIT_SIZE.y, m.x0 + MOTD_EDIT_SIZE.x, m.y1});
                FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &m, MOTD_EDIT_SIZE.y + MOTD_GAP);
                FramePlaceInMargins(FrameGetChild(self, GUILD_MOTD_CHILD_SEND),
                                    FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_CENTER, &m, nullptr);
            }
            break;
        case FRAME_MSG_NATIVE_SIZE:
            if (Vec2* out = WidgetNativeSizeOut(p1)) {
                // A button of 100 by 20 gives 230 by 175. Returning 1 keeps an answered request
                // from reaching the default procedure.
                const Vec2 button = FrameGetNativeSize(FrameGetChild(self, GUILD_MOTD_CHILD_SEND));
                *out = {std::max(MOTD_EDIT_SIZE.x, button.x), MOTD_EDIT_SIZE.y + MOTD_GAP + button.y};
                return 1;
            }
            break;
        default:
            break;
    }
    // Messages handled above also end here, except an answered size request.
    return FrameDefProc(hdr, p1, p2);
}
