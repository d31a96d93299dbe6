// The character menu (a player character in the world or a member of a
// roster) and the dedera-pet menu, and the operations that open them on an
// agent, a character or a user. The entries come from the portal client's
// view of the target and of the player's party; a chosen entry sends its
// request and closes the menu. The portal and guild services stay the
// judges of every request.

#include "Game/Ui/Widgets/ContextMenu/ContextMenu.h"

#include "Core/Basics/Ref.h"
#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentTypes.h"
#include "Engine/Controls/CtlInstance.h"
#include "Engine/Frame/FrInput.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharNotify.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Portal/PortalModel.h"
#include "Game/Ui/Services/DialogManager/DialogMgr.h"
#include "Game/Ui/Widgets/MailDialog/MailDialog.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"


namespace Ui::ContextMenu {

namespace {

// Bit 9, so entry 9 is created but disabled in every character menu opened from here.
constexpr uint32_t DISABLED_MASK = 0x200;
// The lowest contact kind that counts as a friend; the test is "at least", so higher kinds count
// too.
constexpr uint32_t CONTACT_FRIEND = 5;
// Channel roles as compared below. The facts hold 0 when there is no channel or user to ask, and 0
// matches neither role.
constexpr uint32_t ROLE_REQUESTED = 1;
constexpr uint32_t ROLE_INVITED = 2;

// The code has three uses: the bit number in the entry and disabled masks, the child code of the
// entry's frame, and the case in Choose. A new code must therefore be below 32 and be handled in
// all three places.
struct CharacterEntry {
    int32_t code;
    uint32_t text;
};
// In creation order.
constexpr CharacterEntry CHARACTER_ENTRIES[] = {
    {0, 49443},  {1, 49288},  {2, 48486},  {3, 49160},  {4, 47916}, {5, 48289},  {6, 48639}, {7, 29863},
    {8, 49687},  {9, 47850},  {11, 47134}, {10, 48747}, {12, 47592}, {13, 47085}, {14, 46271},
};

// Returns the first pending channel of the party type and passes over other types. Null means no
// user or no such channel, and callers have to allow for it.
PortalClient::IChannel* PendingParty(const PortalClient::IUser* user) {
    if (!user)
        return nullptr;
    uint32_t cursor = 0;
    while (PortalClient::IChannel* channel = user->EnumPendingChannels(&cursor, nullptr)) {
        if (channel->GetType() == PortalClient::PORTAL_CHANNEL_TYPE_PARTY)
            return channel;
    }
    return nullptr;
}

// Compares object addresses, not user ids. A null channel or user is no member.
bool IsMember(const PortalClient::IChannel* channel, const PortalClient::IUser* user) {
    if (!channel || !user)
        return false;
    uint32_t cursor = 0;
    while (const PortalClient::IUser* member = channel->EnumMembers(&cursor)) {
        if (member == user)
            return true;
    }
    return false;
}

// Gathers all that decides the entries. The target may be null when the portal does not know the
// player; its portal facts are then false or 0, and the player record fills in what it can. The
// portal and the character client's context must exist, which OpenForTarget checks first.
TargetFacts Facts(PortalClient::IContext* portal, PortalClient::IUser* target, const CharClient::CPlayer* player,
                  const CharClient::CCharacter* character) {
    TargetFacts f;
    PortalClient::IUser* me = portal->GetClientUser();
    PortalClient::IChannel* party = portal->GetPartyChannel();
    PortalClient::IChannel* second = portal->GetSquadChannel();
    PortalClient::IChannel* pending = PendingParty(target);
    // Without the first test an unknown target would equal an unknown local user, and the menu
    // would take the target for the player.
    f.self = target && target == me;
    f.inParty = party != nullptr;
    f.inSecond = second != nullptr;
    f.pending = pending != nullptr;
    f.grouped = target && target->GetPartyChannel();
    f.listed = IsMember(pending, target);
    // The two roles look in opposite directions: the target's role in the player's party, and the
    // player's role in the party the target has pending.
    f.kindTargetInMine = target && party ? target->GetChannelRole(party) : 0;
    f.kindMeInTheirs = me && pending ? me->GetChannelRole(pending) : 0;
    f.samePending = pending && pending == party;
    f.secondMatches = target && second && target->GetPartyChannel() == second;
    const PortalClient::IContact* contact = target ? portal->FindContact(target->GetUserId()) : nullptr;
    f.isFriend = contact && contact->GetKind() >= CONTACT_FRIEND;
    GuildFacts(GuildClientContext(), target, &f);
    // Has to come after pending and grouped are set above, because it adds to them and does not
    // replace them.
    PlayerFacts(player, character, CharClientContext()->GetControlledCharacter(), &f);
    return f;
}

}  // namespace

// Each step depends on the one before, so without a guild context or a guild all three facts end
// up false. All three are written on every call.
void GuildFacts(const GuildClient::IContext* guilds, const PortalClient::IUser* target, TargetFacts* facts) {
    const GuildClient::IGuild* guild = guilds ? guilds->GetPlayerGuild() : nullptr;
    const GuildClient::IRole* rank = guild ? guilds->GetPlayerRole() : nullptr;
    const PortalClient::IGroup* group = guild ? guild->GetGroup() : nullptr;
    facts->guildRole = rank != nullptr;
    facts->guildInvite = rank && rank->HasPermission(GuildClient::GUILD_PERMISSION_ADMIN);
    facts->targetInGuild = group && target && group->GetMemberRole(target);
}

// Pending and grouped are only ever turned on here, so facts already known from the portal
// survive. With no player they stay as they were; sameTeam is set in any case.
void PlayerFacts(const CharClient::CPlayer* player, const CharClient::CCharacter* character,
                 const CharClient::CCharacter* controlled, TargetFacts* facts) {
    if (player) {
        // The server's group-pending value and group flag of the player.
        facts->pending = facts->pending || player->GetServerValue1() != 0;
        facts->grouped = facts->grouped || player->IsServerFlag3Set();
    }
    // The team is the large-scale PvP side value; 0 is none.
    const uint32_t team = character ? character->GetServerValue() : 0;
    // Two characters without a side do not count as one team: 0 and 0 gives false, 2 and 2 gives
    // true.
    facts->sameTeam = team && controlled && controlled->GetServerValue() == team;
}

// Depends on the facts alone. A stranger with no fact set gets entries 1, 8, 9 and 10, which is
// mask 0x702. The player's own character can get only 6 and 14, so without a party and a guild
// rank the mask is 0 and no menu opens.
uint32_t CharacterEntryMask(const TargetFacts& f) {
    uint32_t mask = 0;
    auto offer = [&mask](int32_t code, bool on) {
        if (on)
            mask |= 1u << code;
    };
    // Either role already ties the target to the player's party, which rules out a new invitation
    // through entry 1.
    const bool member = f.kindTargetInMine == ROLE_REQUESTED || f.kindTargetInMine == ROLE_INVITED;
    const bool other = !f.self;
    // Accepting covers both directions: the target asked to join the player's party, or the player
    // was invited to the target's.
    offer(2, other && (f.kindTargetInMine == ROLE_REQUESTED || f.kindMeInTheirs == ROLE_INVITED));
    offer(3, other && f.kindMeInTheirs == ROLE_INVITED);
    // Offered only to a player without a party. Someone already invited gets entries 2 and 3
    // instead.
    offer(4, other && f.pending && !f.inParty && f.kindMeInTheirs != ROLE_INVITED);
    offer(0, other && f.kindTargetInMine == ROLE_INVITED);
    offer(1, other && !f.pending && !member);
    // The target's pending party is the player's own, but the target is not yet among its members.
    offer(5, other && f.samePending && !f.listed);
    offer(6, f.self && f.inParty);
    offer(7, other && !f.inSecond && f.grouped && !f.secondMatches && f.sameTeam);
    offer(11, other && f.sameTeam);
    offer(8, other && !f.isFriend);
    // Offered for every other player but always disabled through DISABLED_MASK.
    offer(9, other);
    offer(10, other);
    offer(14, f.self && f.guildRole);
    // This entry and the next exclude each other by whether the target is in the guild already.
    offer(12, other && f.guildRole && f.guildInvite && !f.targetInGuild);
    offer(13, other && f.guildRole && f.guildInvite && f.targetInGuild);
    return mask;
}


//============================================================================
// Character menu
//============================================================================

class ICharacterMenu {
protected:
    ~ICharacterMenu() = default;
};

// Holds the character as a plain pointer, which stays valid because the menu listens for the
// character's destruction and closes with it. The user is held by reference instead and needs no
// such notify.
class CCharacterMenu final : public TFrame<CCharacterMenu, ICharacterMenu>,
                             public CharClient::ICharacterNotify,
                             public IEntryNotify {
public:
    // The menu can also close while the character lives on; without this the character would keep
    // a notify to an object that is gone.
    ~CCharacterMenu() { StopListening(); }
    void Create(const FrameParam* createParam);
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) { ContextMenuFrameMessage(ThisFrame(), msgId, p1); }
    int32_t NativeSize(FrameParam p1) { return ContextMenuNativeSize(ThisFrame(), p1); }

    void OnDestroy(CharClient::ICharacter* character) override {
        if (character != m_character)
            return;
        // Listening stops while m_character is still set, since removing the notify needs the
        // pointer. The frame is destroyed last, as that can end this object. The destructor's
        // second StopListening then finds nothing to do.
        StopListening();
        m_character = nullptr;
        FrameDestroy(ThisFrame());
    }
    void EntryHovered(int32_t, bool) override {}
    void EntryChosen(int32_t entryCode) override;

private:
    // May be called repeatedly: the flag makes sure that the notify is removed once.
    void StopListening() {
        if (m_listening && m_character)
            m_character->RemoveNotify(this);
        m_listening = false;
    }
    void Choose(int32_t entryCode, const Guid& userId);

    CharClient::CCharacter* m_character = nullptr;
    TRef<PortalClient::IUser> m_user;
    bool m_listening = false;
};

// Needs a character or a user; with neither it logs and leaves the menu without entries. The
// parameters are read only during this call, and just the character and the user are kept.
void CCharacterMenu::Create(const FrameParam* createParam) {
    const CharacterMenuParams* params = createParam ? createParam->As<const CharacterMenuParams>() : nullptr;
    if (!params || (!params->character && !params->user)) {
        LogPrintf(LOG_ERROR, "m_targetChar || m_targetUser");
        return;
    }
    m_character = params->character;
    m_user.Set(params->user);
    if (m_character) {
        m_character->AddNotify(this);
        m_listening = true;
    }
    // Entries appear in the table's order, not by code, so 11 stands before 10.
    for (const CharacterEntry& entry : CHARACTER_ENTRIES) {
        if (!(params->entryMask & (1u << entry.code)))
            continue;
        // The cast selects the IEntryNotify base. The class has several bases, and the parameter
        // must carry the address of that one.
        const FrameId frame =
            FrameCreate(ThisFrame(), 0xB0, entry.code, UiContextMenuEntryProc, static_cast<IEntryNotify*>(this));
        if (IEntry* object = static_cast<IEntry*>(FrameGetObject(frame)))
            object->SetText(TextEncodeId(entry.text));
        // A disabled entry is still created and keeps its place in the menu. With mask 0x200 this
        // applies to code 9.
        if (params->disabledMask & (1u << entry.code))
            FrameEnable(frame, false);
    }
    FrameMouseEnable(ThisFrame(), 1);
}

// Finds the target's user id from the best source at hand: the user the menu was opened with, then
// the portal's user for the player, then the id in the player record. The menu closes whether or
// not a request was sent.
void CCharacterMenu::EntryChosen(int32_t entryCode) {
    PortalClient::IContext* portal = PortalModelContext();
    PortalClient::IUser* user = m_user.Get();
    CharClient::CPlayer* player = m_character ? m_character->GetPlayer() : (user ? user->GetPlayer() : nullptr);
    const Guid* userId = nullptr;
    if (user)
        userId = &user->GetUserId();
    else if (PortalClient::IUser* found = portal && player ? portal->FindUserByPlayer(player) : nullptr)
        userId = &found->GetUserId();
    else if (player)
        userId = player->GetUserGuid();
    // The player's record may not have arrived yet: no request then.
    if (!userId || !portal)
        LogPrintf(LOG_ERROR, "Do not have a proper portal user name for the character");
    else
        Choose(entryCode, *userId);
    // Comes last because it can end this object and release the user, and userId may point into
    // that user.
    FrameDestroy(ThisFrame());
}

// The caller has already checked the portal. Requests by id work even when only the player is
// known, while codes 0, 2, 3, 5 and 6 act on the user object and do nothing without one.
void CCharacterMenu::Choose(int32_t entryCode, const Guid& userId) {
    PortalClient::IContext* portal = PortalModelContext();
    PortalClient::IUser* user = m_user.Get();
    CharClient::CPlayer* player = m_character ? m_character->GetPlayer() : (user ? user->GetPlayer() : nullptr);
    // Party and pending channels are read again at the click, because they may have changed while
    // the menu was open.
    PortalClient::IChannel* party = portal->GetPartyChannel();
    auto needUser = [user]() {
        if (!user)
            LogPrintf(LOG_ERROR, "targetUser");
        return user != nullptr;
    };
    switch (entryCode) {
        case 0:
            if (needUser())
                user->KickFromParty();
            break;
        case 1:
            portal->InviteToPartyById(userId);
            break;
        case 2:
            if (needUser()) {
                // A party pending on the target's side goes first; the player's own party is used
                // only when there is none. With neither, nothing is sent.
                if (PortalClient::IChannel* pending = PendingParty(user))
                    pending->InviteSelf();
                else if (party)
                    user->InviteToParty();
            }
            break;
        case 3:
            if (needUser()) {
                // Mirrors the case above: leave the target's pending party if there is one,
                // otherwise remove the target from the player's own.
                if (PortalClient::IChannel* pending = PendingParty(user))
                    pending->Leave();
                else if (party)
                    user->KickFromParty();
            }
            break;
        case 4:
            portal->JoinPartyOfUser(userId);
            break;
        case 5:
            if (party && needUser())
                party->SetMemberRole(user, 0);
            break;
        case 6:
            // Leaving applies to the player alone, so the user is compared with the local one
            // again before the party is left.
            if (!user || user != portal->GetClientUser())
                LogPrintf(LOG_ERROR, "targetUser == PortalClientContext()->ClientGetUser()");
            else if (party)
                party->Leave();
            break;
        case 7:
            portal->InviteToSquadById(userId);
            break;
        case 8:
            portal->AddFriendById(userId);
            break;
        case 9:
            portal->BlockUser(userId);
            break;
        case 10:
            // Prefers the character's name and falls back to the user's display name. With neither
            // the mail window opens without a recipient.
            ContextMenuOpenMail(player && player->GetName() ? player->GetName()
                                                            : (user ? user->GetDisplayName() : nullptr));
            break;
        case 11:
            if (ChatClient::IContext* chat = ChatClientContext()) {
                // A user with an account name is whispered by id. Otherwise the request goes out
                // with the character's name, and without a name nothing happens.
                if (user && user->GetName())
                    chat->OpenWhisper(user->GetUserId(), user->GetName());
                else if (player && player->GetName())
                    chat->RequestWhisper(player->GetName());
            }
            break;
        case 12:
            portal->InviteToGuildById(userId);
            break;
        case 13:
            // The guild is looked up again here; if the player has left it since the menu opened,
            // no request is sent.
            if (const GuildClient::IGuild* guild = GuildClientContext() ? GuildClientContext()->GetPlayerGuild()
                                                                           : nullptr)
                portal->SetGroupMemberRole(guild->GetGroupId(), userId, nullptr);
            break;
        case 14:
            portal->RepresentGuild(nullptr);
            break;
        default:
            break;
    }
}

//============================================================================
// Dedera-pet menu
//============================================================================

class CDederaPetMenu final : public TCtlInstance<CDederaPetMenu> {
public:
    // Bit 0 of the flags adds the entry and bit 1 disables it: 1 gives a usable entry, 3 a
    // disabled one, and 0 or 2 a menu without entries.
    void Create(const FrameParam* createParam) {
        if (!createParam) {
            LogPrintf(LOG_ERROR, "msg.createParam");
            return;
        }
        const uint32_t flags = createParam->U32();
        const FrameId menu = ContextMenuCreateInner(ThisFrame(), 0);
        if (flags & 1)
            ContextMenuAddEntry(menu, 0, TextEncodeId(46311), (flags & 2) ? CONTEXT_MENU_FLAG_DISABLED : 0);
    }
    // This frame only wraps the inner menu, its child 0: it fits that child to its own rect and
    // closes when the child is destroyed or an entry is chosen.
    void FrameMessage(uint32_t msgId, FrameParam p1, FrameParam) {
        if (msgId == FRAME_MSG_LAYOUT) {
            WidgetFitFirstChild(ThisFrame(), p1.As<const FrameLayoutRec>());
            return;
        }
        const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>();
        if (msgId != FRAME_MSG_CHILD_NOTIFY || !rec || rec->childCode != 0)
            return;
        if (rec->notifyId == FRAME_NOTIFY_DESTROYED) {
            FrameDestroy(ThisFrame());
        } else if (rec->notifyId == CONTEXT_MENU_NOTIFY_CHOSEN) {
            // The value is the code of the chosen entry, 0 being the one added in Create. Any
            // other choice just closes the menu.
            if (rec->value == 0) {
                if (Ui::CDialogMgr* dialogs = UiGetDialogMgr())
                    dialogs->OpenKennel();
            }
            FrameDestroy(ThisFrame());
        }
    }
    int32_t NativeSize(FrameParam p1) {
        // The size is written into the record; the return value is 0 either way.
        if (const FrameNativeSizeRec* rec = p1.As<const FrameNativeSizeRec>(); rec && rec->nativeSize)
            WidgetNativeSizeOfFirstChild(ThisFrame(), rec);
        return 0;
    }
};

}  // namespace Ui::ContextMenu

//============================================================================
// Opening
//============================================================================

int32_t UiCharacterMenuProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::ContextMenu::CCharacterMenu::Proc(hdr, p1, p2);
}

int32_t UiDederaPetMenuProc(const FrameMsgHdr& hdr, FrameParam p1, FrameParam p2) {
    return Ui::ContextMenu::CDederaPetMenu::Proc(hdr, p1, p2);
}

void ContextMenuOpenMail(const wchar* recipient) {
    Ui::CDialogMgr* dialogs = UiGetDialogMgr();
    if (!dialogs)
        return;
    // The window is opened before its dialog is fetched, so there is one to fill in. A null
    // recipient leaves the name field untouched.
    dialogs->OpenMail();
    if (auto* mail = static_cast<Ui::Mail::CMailDialogFrame*>(dialogs->GetMailDialog()); mail && recipient)
        mail->SetRecipientName(recipient);
}

void ContextMenuOpenDederaPet(FrameId parent, int32_t childCode, Vec2 point) {
    // A child code holds one menu at a time, so reopening replaces the earlier one.
    if (const FrameId old = FrameGetChild(parent, childCode))
        FrameDestroy(old);
    // The 1 is the flags value: the entry is present and enabled.
    const FrameId menu = FrameCreate(parent, 5, childCode, UiDederaPetMenuProc, 1u);
    ContextMenuPlaceAt(menu, point);
}

namespace {

// Takes a character or a user and looks up the other half, so that both ways of opening lead to
// the same entries. Either half may stay null.
void OpenForTarget(FrameId parent, int32_t childCode, Vec2 point, CharClient::CCharacter* character,
                   PortalClient::IUser* user) {
    // Done before any check, so a request that ends without a menu still closes the old one.
    if (const FrameId old = FrameGetChild(parent, childCode))
        FrameDestroy(old);
    PortalClient::IContext* portal = PortalModelContext();
    CharClient::CContext* chars = CharClientContext();
    if (!portal || !chars)
        return;
    // From a character the way leads over its player to the portal user; from a user over the
    // player to the character that player owns. A user without a player in reach is judged by
    // portal facts alone.
    if (character) {
        CharClient::CPlayer* player = character->GetPlayer();
        if (!user && player)
            user = portal->FindUserByPlayer(player);
    } else if (user) {
        if (CharClient::CPlayer* player = user->GetPlayer())
            character = player->GetCharOwned();
    }
    // Characters that no player controls have no character menu.
    if (character && !character->IsPlayer())
        return;
    if (!chars->GetControlledPlayer()) {
        LogPrintf(LOG_ERROR, "clientPlayer");
        return;
    }
    const CharClient::CPlayer* player = character ? character->GetPlayer() : nullptr;
    const uint32_t mask = Ui::ContextMenu::CharacterEntryMask(Ui::ContextMenu::Facts(portal, user, player, character));
    if (!mask)
        return;
    // A local is enough, since the menu reads the record while it is being created.
    Ui::ContextMenu::CharacterMenuParams params = {mask, Ui::ContextMenu::DISABLED_MASK, character, user};
    const FrameId menu = FrameCreate(parent, 5, childCode, UiCharacterMenuProc, &params);
    ContextMenuPlaceAt(menu, point);
}

}  // namespace

void ContextMenuOpenForCharacter(FrameId parent, int32_t childCode, Vec2 point, CharClient::CCharacter* character) {
    OpenForTarget(parent, childCode, point, character, nullptr);
}

void ContextMenuOpenForUser(FrameId parent, int32_t childCode, Vec2 point, PortalClient::IUser* user) {
    OpenForTarget(parent, childCode, point, nullptr, user);
}

void ContextMenuOpenForAgent(FrameId parent, int32_t childCode, Vec2 point, Agent::IAgent* agent) {
    if (!agent) {
        LogPrintf(LOG_ERROR, "agent");
        return;
    }
    // Agents of other types are an ordinary case and return without a log line, unlike a null
    // agent.
    if (agent->GetAgentType() != AGENT_TYPE_CHAR)
        return;
    CharClient::CContext* chars = CharClientContext();
    CharClient::CCharacter* character = chars ? chars->CharacterFindByAgent(agent) : nullptr;
    // The character may not have reached the client yet: no menu then.
    if (!character) {
        LogPrintf(LOG_ERROR, "character");
        return;
    }
    CharClient::CCharacter* controlled = chars->GetControlledCharacter();
    // Only the controlled character's own creature with this species flag gets the pet menu. Other
    // monsters go on to the character menu, which opens for player characters only and so shows
    // nothing for them.
    if (character->IsMonster() && character->HasOwner() && character->IsSpeciesFlag26() && controlled &&
        character->GetOwner() == controlled) {
        ContextMenuOpenDederaPet(parent, childCode, point);
        return;
    }
    ContextMenuOpenForCharacter(parent, childCode, point, character);
}
