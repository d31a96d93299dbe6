// The party root, the party frame and the requests frame.

#include "Game/Ui/Widgets/Party/Party.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentWorld.h"
#include "Engine/Controls/CtlFrameList.h"
#include "Engine/Controls/CtlText.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Frame/FrContent.h"
#include "Engine/Frame/FrRect.h"
#include "Engine/Text/Text.h"
#include "Game/AgentView/AuContext.h"
#include "Game/AgentView/AvAgent.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Chat/ChatClientContext.h"
#include "Game/Chat/ChatConst.h"
#include "Game/Content/ConstKeys.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Pref/Pref.h"
#include "Game/Ui/Controls/CtlBtnIcon.h"
#include "Game/Ui/Widgets/Common/WidgetLayout.h"

#include <algorithm>

namespace Ui::Party {

namespace {

constexpr uint32_t CHILD_STYLES = 0x30;
constexpr uint32_t TEXT_STYLES = 0x430;
constexpr uint32_t LIST_STYLES = 0x230;
constexpr uint32_t ITEM_STYLES = 0x30;
// Adds bit 0x100 to ITEM_STYLES. AddMember picks one of the two when it creates an item, so an
// item keeps its style until the list is rebuilt.
constexpr uint32_t ITEM_STYLES_SIMPLE = 0x130;
constexpr uint32_t NAME_COLOUR = 0xFF058AEA;
constexpr uint32_t MESSAGE_COLOUR = 0xFFFFFFFF;
constexpr uint32_t TEXT_FORMAT_FLAGS = 0x10;
// Text ids for the message of a pending entry. CRequestsFrame::Show picks one by two questions: is
// the user invited or asking, and is the entry the local user's own.
constexpr uint32_t TEXT_INVITED_OWN = 49283;
constexpr uint32_t TEXT_INVITED_OTHER = 46481;
constexpr uint32_t TEXT_ASKED_OWN = 46648;
constexpr uint32_t TEXT_ASKED_OTHER = 48079;
constexpr uint32_t TEXT_EMPTY = 49789;
const uint32_t ART_NEXT[4] = {111664, 111665, 111664, 111664};
const uint32_t ART_PREVIOUS[4] = {111666, 111667, 111666, 111666};
// Icon buttons are this square; the paging buttons are placed smaller.
constexpr float BUTTON_SIZE = 32.0f;
constexpr float PAGER_SIZE = 20.0f;

PortalClient::IContext* Portal() {
    return PortalModelContext();
}

// Pending covers both directions: a user who asked to join and a user who was invited. Neither
// counts as a member yet, so IsMember and IsPending never hold for the same role.
bool IsPending(uint32_t role) {
    return role == PortalClient::PORTAL_CHANNEL_ROLE_REQUESTED || role == PortalClient::PORTAL_CHANNEL_ROLE_INVITED;
}

bool IsMember(uint32_t role) {
    return role == PortalClient::PORTAL_CHANNEL_ROLE_MEMBER || role == PortalClient::PORTAL_CHANNEL_ROLE_ADMIN;
}

// A colour of 0 means that no colour message is sent and the control keeps its own; the counter
// relies on this. Returns 0 when the frame cannot be created.
FrameId MakeText(FrameId parent, int32_t code, int32_t style, uint32_t colour, bool format) {
    const FrameId text = FrameCreate(parent, TEXT_STYLES, code, CtlTextProc, nullptr);
    if (!text)
        return 0;
    CtlTextSetStyle(text, style);
    if (format)
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_FORMAT, TEXT_FORMAT_FLAGS, nullptr);
    if (colour)
        FrameSendMsg(text, CTL_TEXT_MSG_SET_TEXT_COLOR, &colour, nullptr);
    return text;
}

}  // namespace

// The artwork is set only on a button that was really created; a failed creation is passed back to
// the caller as a null id.
FrameId PartyMakeIconButton(FrameId parent, int32_t code, const uint32_t art[4]) {
    const FrameId button = FrameCreate(parent, CHILD_STYLES, code, CtlBtnIconProc, nullptr);
    if (button) {
        CtlBtnIconSetFiles(button, art, BUTTON_SIZE);
    }
    return button;
}

namespace {

// The rectangle is both input and output: with a CONSUME flag the placed child takes its share, so
// the order of calls is the order on screen. A missing child leaves the rectangle untouched and
// the next child moves into its place.
void Place(FrameId parent, int32_t code, uint32_t flags, RectF* rect) {
    if (const FrameId child = FrameGetChild(parent, code))
        FramePlaceInMargins(child, flags, rect, nullptr);
}

// A missing or hidden child measures as zero, which lets the NativeSize methods add up all
// candidates without asking which of them are visible.
Vec2 NativeOf(FrameId parent, int32_t code) {
    const FrameId child = FrameGetChild(parent, code);
    return child && FrameIsShown(child) ? FrameGetNativeSize(child) : Vec2{0.0f, 0.0f};
}

// The key bound to the call-out action; false without one.
bool CallOutKey(uint32_t* key) {
    // The player's own bindings win as a whole table; the defaults are read only when there is no
    // such table, not for single unbound actions.
    const uint32_t* keys = PrefGetKeys();
    const uint32_t* table = keys ? keys : ConstKeyGetDefaultBindings();
    for (uint32_t k = 0; k < CONST_KEY_BINDINGS; ++k) {
        // The lowest key index wins if several keys carry the action. The CONST_KEY_UNBOUND slot
        // is skipped because an action stored there has no key that could be named in the chat
        // line.
        if (table[k] == PARTY_INPUT_CALL_OUT && k != CONST_KEY_UNBOUND) {
            *key = k;
            return true;
        }
    }
    return false;
}

// The coded text of the name the agent's view shows (the empty text for
// none), or null when it cannot be shown: a player's name is the player's
// own words, shown as text; any other name is coded text.
const wchar* CalledAgentName(Agent::IAgent* agent, AgentView::IAvBase* view) {
    const wchar* name = view->GetName();
    if (!name || !name[0])
        return TextEncodeId(TEXT_EMPTY);
    // Whether the agent is a player decides how its name must be treated, so the character is
    // looked up first. Without a character context or a character the name goes down the stricter
    // path and must pass as coded text.
    CharClient::CContext* chars = CharClientContext();
    const CharClient::CCharacter* character =
        chars ? chars->CharacterFindByAgent(agent) : nullptr;
    if (character && character->IsPlayer())
        return PartyQuotedCoded(name);
    return TextValidateCoded(name) ? name : nullptr;
}

}  // namespace

const uint32_t PARTY_ART_ACCEPT[4] = {110167, 110169, 110168, 110167};
const uint32_t PARTY_ART_DECLINE[4] = {110170, 110172, 110171, 110170};

// Decides which channel the widget follows: the team channel when true, the normal party channel
// when false. Outside a match it is false. Inside a match it is true unless the map's mode is
// PARTY_MAP_MODE_KEEPS_PARTY; a map definition that is absent or of another type also gives true.
bool PartyShowsPvpTeam() {
    const PvpClient::IContext* pvp = PvpClientContext();
    if (!pvp || !pvp->IsInMatch())
        return false;
    const auto* map = Content::ContentDefCast<Content::CMapDef>(MissionGetMapDef());
    return !map || map->m_PvpGameType != PARTY_MAP_MODE_KEEPS_PARTY;
}

// EnumChannels starts at null and continues from the channel handed back to it, so the loop walks
// the portal's channels and stops at the first team channel. Null means no portal or no such
// channel.
PortalClient::IChannel* PartyPvpTeamChannel() {
    PortalClient::IContext* portal = Portal();
    for (PortalClient::IChannel* channel = portal ? portal->EnumChannels(nullptr) : nullptr; channel;
         channel = portal->EnumChannels(channel))
        if (channel->GetType() == PARTY_CHANNEL_TYPE_PVP_TEAM)
            return channel;
    return nullptr;
}

// Player text is checked before it is quoted, so control words never reach the markup step. On
// failure the output array is emptied, and callers must test the result rather than use the array.
bool PartyQuoted(const wchar* text, TFArray<wchar>* quoted) {
    if (!TextValidateLiteral(text ? text : u"")) {
        LogPrintf(LOG_ERROR, "Party: a player's text holds control words; it is not shown");
        quoted->SetCount(0);
        return false;
    }
    MarkupQuote(text, quoted, MARKUP_QUOTE_ONE_LINE);
    return true;
}

// Wraps the quoted text as the literal argument of a coded text, the form that text controls and
// the chat line take. Null means the text was rejected.
const wchar* PartyQuotedCoded(const wchar* text) {
    TFArray<wchar> quoted;
    if (!PartyQuoted(text, &quoted))
        return nullptr;
    return TextEncodeIdArgs(PARTY_TEXT_LITERAL, {TextParamString(TEXT_PARAM_LITERAL_FIRST, quoted.Ptr())});
}

// Prefers the character name, but only for a user who has a player in the game; otherwise the
// user's own name is used. An empty character name falls through to the second choice, whereas one
// rejected by the quoting returns null at once.
const wchar* PartyUserName(const PortalClient::IUser* user) {
    if (!user)
        return nullptr;
    if (user->GetPlayer() && user->GetCharacterName() && user->GetCharacterName()[0])
        return PartyQuotedCoded(user->GetCharacterName());
    if (user->GetName() && user->GetName()[0])
        return PartyQuotedCoded(user->GetName());
    return nullptr;
}

CharClient::ICharacter* PartyUserCharacter(const PortalClient::IUser* user) {
    // Only the local player controls a character; every player in the game
    // owns one.
    CharClient::CPlayer* player = user ? user->GetPlayer() : nullptr;
    return player ? player->GetOwnedCharacter() : nullptr;
}

//============================================================================
// Root
//============================================================================

CPartyRoot::CPartyRoot() : m_portal(Portal()), m_pvp(PvpClientContext()) {
    // The context pointers are fetched once and kept, so the destructor unregisters from the same
    // objects. The portal needs two registrations, one for channel events and one for party
    // events, and both must be undone.
    if (m_portal) {
        m_portal->AddNotify(this);
        m_portal->AddPartyNotify(this);
    }
    if (m_pvp)
        m_pvp->AddNotify(this);
}

CPartyRoot::~CPartyRoot() {
    if (m_portal) {
        m_portal->RemoveNotify(this);
        m_portal->RemovePartyNotify(this);
    }
    if (m_pvp)
        m_pvp->RemoveNotify(this);
}

// The channel travels as the creation parameter and reaches CPartyFrame::Create. A null channel
// creates nothing, which is the normal case for a player without a party. The root holds at most
// one party frame, so callers that want to switch channels must destroy the old one first.
void CPartyRoot::CreateParty(PortalClient::IChannel* channel) {
    if (!channel)
        return;
    if (FrameGetChild(ThisFrame(), CHILD_PARTY)) {
        LogPrintf(LOG_ERROR, "Party: the party frame exists already (GetChildFrame(CHILD_PARTY) == 0).");
        return;
    }
    FrameCreate(ThisFrame(), CHILD_STYLES, CHILD_PARTY, WidgetObjectProc<CPartyFrame>, channel);
    FrameInvalidateLayout(ThisFrame());
}

// May be called repeatedly: an existing requests frame is kept, and it follows later changes
// through its own portal registration.
void CPartyRoot::CreateRequests() {
    if (!FrameGetChild(ThisFrame(), CHILD_REQUESTS))
        FrameCreate(ThisFrame(), CHILD_STYLES, CHILD_REQUESTS, WidgetObjectProc<CRequestsFrame>, nullptr);
    FrameInvalidateLayout(ThisFrame());
}

void CPartyRoot::Create(const FrameParam* createParam) {
    (void)createParam;
    if (!m_portal)
        return;
    // In team mode only the team frame is made. Requests belong to the normal party, so the method
    // leaves before looking for them.
    const bool pvpTeam = PartyShowsPvpTeam();
    PortalClient::IChannel* channel = pvpTeam ? PartyPvpTeamChannel() : m_portal->GetPartyChannel();
    CreateParty(channel);
    if (pvpTeam)
        return;
    // An existing party may already hold pending members when the widget is created, and no event
    // will announce them again here. Only an admin gets the frame for those, since they concern
    // other users.
    PortalClient::IUser* local = m_portal->GetClientUser();
    if (local && channel && local->GetChannelRole(channel) == PortalClient::PORTAL_CHANNEL_ROLE_ADMIN &&
        channel->CountPendingMembers() > 0)
        CreateRequests();
    // The second reason for the frame is a pending entry of the local user. One call with a fresh
    // cursor is enough to learn whether there is any; the requests frame does its own full
    // enumeration.
    uint32_t cursor = 0, role = 0;
    if (local && local->EnumPendingChannels(&cursor, &role))
        CreateRequests();
}

void CPartyRoot::OnClientPartyJoin(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) {
    (void)user, (void)role;
    // Tested here as well as in CreateParty, because an existing frame is an expected case on this
    // path and should not be logged as an error.
    if (!FrameGetChild(ThisFrame(), CHILD_PARTY))
        CreateParty(channel);
}

void CPartyRoot::OnClientPartyLeave(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) {
    (void)channel, (void)user, (void)role;
    // In team mode the frame shows the team channel, so leaving the normal party must not remove
    // it.
    if (PartyShowsPvpTeam())
        return;
    if (const FrameId party = FrameGetChild(ThisFrame(), CHILD_PARTY))
        FrameDestroy(party);
}

void CPartyRoot::OnChannelMemberPending(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) {
    (void)role;
    if (!channel || channel->GetType() != PARTY_CHANNEL_TYPE_PARTY || !m_portal)
        return;
    PortalClient::IUser* local = m_portal->GetClientUser();
    // The local user's own pending entries always matter; those of other users matter only when
    // the local user is admin of that channel. For example, a plain member sees no new frame when
    // a stranger asks to join.
    if (!local || (user != local && local->GetChannelRole(channel) != PortalClient::PORTAL_CHANNEL_ROLE_ADMIN))
        return;
    if (!PartyShowsPvpTeam())
        CreateRequests();
}

void CPartyRoot::OnClientChannelJoin(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) {
    (void)user, (void)role;
    if (!channel || channel->GetType() != PARTY_CHANNEL_TYPE_PVP_TEAM || !PartyShowsPvpTeam())
        return;
    // The old party frame has to go before CreateParty, which refuses to work while CHILD_PARTY
    // exists. The requests frame goes too, as team mode does not show one.
    for (int32_t code : {CHILD_PARTY, CHILD_REQUESTS})
        if (const FrameId child = FrameGetChild(ThisFrame(), code))
            FrameDestroy(child);
    CreateParty(channel);
}

void CPartyRoot::OnMatchPhaseStarted() {
    if (!PartyShowsPvpTeam())
        return;
    // The team is looked up before anything is destroyed, so a match phase without a team channel
    // leaves the present frame in place.
    PortalClient::IChannel* team = PartyPvpTeamChannel();
    if (!team)
        return;
    if (const FrameId party = FrameGetChild(ThisFrame(), CHILD_PARTY))
        FrameDestroy(party);
    CreateParty(team);
}

void CPartyRoot::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>();
    if (!rec)
        return;
    RectF rect = rec->content;
    // Keeps 32 units free at the top. NativeSize adds the same amount, so the two values must
    // change together.
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &rect, 32.0f);
    const uint32_t flags = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT;
    // Both children share one rectangle and consume its height, which stacks the requests below
    // the party frame. Without a party frame the requests start directly under the top margin.
    Place(ThisFrame(), CHILD_PARTY, flags, &rect);
    Place(ThisFrame(), CHILD_REQUESTS, flags, &rect);
}

int32_t CPartyRoot::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    // Stacked children: the wider one sets the width and the heights add up. A party of 200 by 150
    // with requests of 180 by 70 gives 200 by 252, including the top margin.
    const Vec2 party = NativeOf(ThisFrame(), CHILD_PARTY), requests = NativeOf(ThisFrame(), CHILD_REQUESTS);
    *query->nativeSize = {std::max(party.x, requests.x), party.y + requests.y + 32.0f};
    return 0;
}

//============================================================================
// Party frame
//============================================================================

// Hands the preference events to the party frame.
class CPartyFrame::CPrefListener final : public IPrefNotify {
public:
    // Registration lasts exactly as long as the object. The owner is held as a plain pointer, so
    // the listener must be destroyed before the frame it reports to.
    explicit CPrefListener(CPartyFrame* owner) : m_owner(owner) { PrefRegisterNotify(this); }
    ~CPrefListener() { PrefUnregisterNotify(this); }
    void PrefFlagChanged(uint32_t pref, uint32_t value) override { m_owner->PrefFlagChanged(pref, value); }

private:
    CPartyFrame* m_owner;
};

CPartyFrame::CPartyFrame() : m_portal(Portal()), m_prefs(std::make_unique<CPrefListener>(this)) {
    CharClient::CContext* chars = CharClientContext();
    m_player = chars ? chars->GetControlledPlayer() : nullptr;
    // The flags record which registrations were really made, so that the destructor undoes just
    // those. FLAG_PLAYER can be cleared earlier, in OnPlayerDestroyed.
    if (m_player) {
        m_player->RegisterNotify(this);
        m_flags |= FLAG_PLAYER;
    }
    if (m_portal) {
        m_portal->AddNotify(this);
        m_flags |= FLAG_PORTAL;
    }
}

CPartyFrame::~CPartyFrame() {
    // The listener goes first, so that no preference change can start a Rebuild while the rest of
    // the frame is being taken down.
    m_prefs.reset();
    if ((m_flags & FLAG_PLAYER) && m_player)
        m_player->UnregisterNotify(this);
    if ((m_flags & FLAG_PORTAL) && m_portal)
        m_portal->RemoveNotify(this);
    m_memberMap.clear();
}

void CPartyFrame::Create(const FrameParam* createParam) {
    m_channel = createParam ? createParam->As<PortalClient::IChannel>() : nullptr;
    if (!m_channel)
        LogPrintf(LOG_ERROR, "Party: a party frame without a channel (m_channel).");
    // The list must exist before AddAll, which adds its items to it. Without a channel the list
    // stays empty, since AddAll and Admits both give up on a null channel.
    FrameCreate(ThisFrame(), LIST_STYLES, CHILD_LIST, CtlFrameListProc, nullptr);
    AddAll();
}

// The one filter for who gets an entry. The local user is left out, and the channel must be the
// user's current party or team. Invited and requesting users fail the role test, so they appear
// only in the requests frame.
bool CPartyFrame::Admits(const PortalClient::IUser* user) const {
    if (!user || !m_channel || !m_portal || user == m_portal->GetClientUser())
        return false;
    if (user->GetPartyChannel() != m_channel && user->GetTeamChannel() != m_channel)
        return false;
    return IsMember(user->GetChannelRole(m_channel));
}

// Zero stands for "not listed", so a code handed out by AddMember must never be zero.
int32_t CPartyFrame::GetEntryCode(const PortalClient::IUser* user) const {
    if (!user)
        return 0;
    const auto at = m_memberMap.find(user->GetUserId());
    return at == m_memberMap.end() ? 0 : at->second;
}

void CPartyFrame::AddMember(PortalClient::IUser* user) {
    const Guid& key = user->GetUserId();
    // The user id is the identity of an entry. AddAll and a join event can both offer the same
    // user, and a second item would leave the first one without a code to remove it by.
    if (m_memberMap.count(key)) {
        LogPrintf(LOG_ERROR, "Party: a member joined twice (!m_memberMap.Contains(key)); the second join is ignored.");
        return;
    }
    // Codes only count up and are not reused, not even after a Rebuild, so a stale code cannot
    // point at a different member.
    const int32_t code = m_nextEntryCode++;
    m_memberMap[key] = code;
    // The compact style applies when the preference asks for it and also to every PvP team,
    // whatever the preference says.
    const bool simple = PrefGetFlag(PARTY_PREF_SIMPLE_UI) != 0 || PartyShowsPvpTeam();
    const FrameId member =
        CtlFrameListAddItem(List(), simple ? ITEM_STYLES_SIMPLE : ITEM_STYLES, code, &CMemberFrame::Proc, user);
    // The member frame gets only the user at creation, so its code within the list follows in a
    // message.
    if (member)
        FrameSendMsg(member, MEMBER_MSG_SET_ENTRY_CODE, &code, nullptr);
    FrameInvalidateLayout(ThisFrame());
}

void CPartyFrame::RemoveMember(const PortalClient::IUser* user) {
    const auto at = m_memberMap.find(user->GetUserId());
    // A user without an entry is a normal case here, for instance one who was only pending or is
    // the local user.
    if (at == m_memberMap.end())
        return;
    // The list item is removed before the map entry, because the map holds the code that names the
    // item.
    if (const FrameId list = List())
        FrameSendMsg(list, CTL_FRAME_LIST_MSG_REMOVE_ITEM, at->second, nullptr);
    m_memberMap.erase(at);
    FrameInvalidateLayout(ThisFrame());
}

void CPartyFrame::AddAll() {
    if (!m_channel)
        return;
    uint32_t cursor = 0;
    while (PortalClient::IUser* user = m_channel->EnumMembers(&cursor))
        if (Admits(user))
            AddMember(user);
}

void CPartyFrame::Rebuild() {
    if (const FrameId list = List())
        FrameSendMsg(list, CTL_FRAME_LIST_MSG_CLEAR, nullptr, nullptr);
    // The map has to be emptied before AddAll; otherwise AddMember would take each user for a
    // duplicate and the cleared list would stay empty.
    m_memberMap.clear();
    AddAll();
}

void CPartyFrame::OnChannelMemberAdd(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) {
    (void)role;
    // The role is not taken from the event: Admits reads the user's present role in the channel.
    if (channel == m_channel && Admits(user))
        AddMember(user);
}

void CPartyFrame::OnChannelMemberRemove(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t oldRole) {
    (void)oldRole;
    // Admits is not asked here, because a user who has just left may no longer pass it and the
    // entry would then remain.
    if (channel == m_channel && user)
        RemoveMember(user);
}

void CPartyFrame::SetBuffs(PortalClient::IUser* user, bool show) {
    if (!Admits(user))
        return;
    const int32_t code = GetEntryCode(user);
    if (!code) {
        // The portal's events come in the server's order: a member can
        // gain a character before its join reached the list.
        LogPrintf(LOG_ERROR, "Party: a member's character changed before the member was listed (m_memberMap.Contains(key)).");
        return;
    }
    // The code found in the map leads to the item's frame through the list; the member frame
    // itself handles the change of its buffs.
    if (const FrameId member = CtlFrameListGetItemFrameId(List(), code))
        FrameSendMsg(member, MEMBER_MSG_SET_BUFFS, show ? 1 : 0, nullptr);
}

void CPartyFrame::OnCalledTargetChanged(CharClient::CPlayer* player, uint32_t playerId, AgentId target) {
    (void)player;
    CharClient::CContext* chars = CharClientContext();
    const CharClient::CPlayer* caller = chars ? chars->PlayerFind(playerId) : nullptr;
    // A target of 0 leaves agent and view null, so a cleared call ends at the next test without a
    // chat line or an error.
    Agent::IAgent* agent = target ? AgentGet(target) : nullptr;
    AgentView::IAvBase* view = agent ? AvGetFromAgent(agent) : nullptr;
    if (!caller || !view)
        return;
    const wchar* callerText = caller->GetDisplayName();
    const wchar* agentText = CalledAgentName(agent, view);
    // Both names become segments inside another coded text, so each must be valid coded text
    // itself. One bad name drops the whole line rather than showing half of it.
    if (!callerText || !TextValidateCoded(callerText) || !agentText) {
        LogPrintf(LOG_ERROR, "Party: the names of the call of agent %u by player %u cannot be shown; no line",
                  target, playerId);
        return;
    }
    uint32_t key = 0;
    // Two texts exist because the one with a key has a third segment for the key's name. With no
    // bound key that segment could not be filled, so the shorter text with two segments is used.
    const wchar* line =
        CallOutKey(&key)
            ? TextEncodeIdArgs(PARTY_TEXT_CALL_OUT, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, callerText),
                                                     TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1, agentText),
                                                     TextParamString(TEXT_PARAM_SEGMENT_FIRST + 2, ConstKeyGetText(key))})
            : TextEncodeIdArgs(PARTY_TEXT_CALL_OUT_NO_KEY, {TextParamString(TEXT_PARAM_SEGMENT_FIRST, callerText),
                                                            TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1, agentText)});
    if (ChatClient::IContext* chat = ChatClientContext())
        chat->AddChannelLine(CHAT_CHANNEL_PARTY, PARTY_CHAT_KIND_CALL_OUT, line, nullptr, Guid{});
}

void CPartyFrame::OnPlayerDestroyed(CharClient::CPlayer* player) {
    // Ends the registration while the player still exists, then clears pointer and flag together
    // so that the destructor does not touch the destroyed player.
    if (player != m_player || !(m_flags & FLAG_PLAYER))
        return;
    m_player->UnregisterNotify(this);
    m_player = nullptr;
    m_flags &= ~FLAG_PLAYER;
}

void CPartyFrame::PrefFlagChanged(uint32_t pref, uint32_t value) {
    (void)value;
    // The style of an item is fixed when it is created, so a changed preference takes effect only
    // by building all items anew.
    if (pref == PARTY_PREF_SIMPLE_UI)
        Rebuild();
}

void CPartyFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId != FRAME_MSG_LAYOUT)
        return;
    if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>()) {
        RectF rect = rec->content;
        Place(ThisFrame(), CHILD_LIST, FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_HEIGHT,
              &rect);
    }
}

int32_t CPartyFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    const FrameId list = List();
    // The frame is as large as its list, measured within the space on offer. Without a list the
    // caller's value is left as it was.
    if (query && query->nativeSize && list)
        *query->nativeSize = FrameMeasureNativeSize(list, {query->availableWidth, query->availableHeight});
    return 0;
}

//============================================================================
// Requests
//============================================================================

CRequestsFrame::CRequestsFrame() : m_portal(Portal()) {
    if (m_portal)
        m_portal->AddNotify(this);
}

CRequestsFrame::~CRequestsFrame() {
    if (m_portal)
        m_portal->RemoveNotify(this);
}

void CRequestsFrame::Create(const FrameParam* createParam) {
    (void)createParam;
    // All children are created before Refresh at the end, since Show looks them up by code to fill
    // them.
    const FrameId self = ThisFrame();
    if (const FrameId portrait = FrameCreate(self, LIST_STYLES | PORTRAIT_STYLE_SINGLE, CHILD_PORTRAIT,
                                             WidgetObjectProc<CPortraitFrame>, nullptr))
        FrameSetZOrder(portrait, 0);
    MakeText(self, CHILD_NAME, 5, NAME_COLOUR, true);
    MakeText(self, CHILD_MESSAGE, 6, MESSAGE_COLOUR, true);
    MakeText(self, CHILD_COUNTER, 6, 0, false);
    PartyMakeIconButton(self, CHILD_NEXT, ART_NEXT);
    PartyMakeIconButton(self, CHILD_PREVIOUS, ART_PREVIOUS);
    PartyMakeIconButton(self, CHILD_ACCEPT, PARTY_ART_ACCEPT);
    PartyMakeIconButton(self, CHILD_DECLINE, PARTY_ART_DECLINE);
    // Shares its artwork with the decline button. Show makes sure that the two are never visible
    // together.
    PartyMakeIconButton(self, CHILD_CANCEL, PARTY_ART_DECLINE);
    AuPlayUiSound(PARTY_SOUND_REQUEST);
    m_index = 0;
    FrameSetOpacity(self, 0.0f);
    FrameFadeOpacity(self, 0, 0.0f, 1.0f, 1.0f);
    // Must stay the last step: with nothing pending, Refresh destroys this frame, and no member
    // may be used after that.
    Refresh();
}

// An entry is the pair of user and channel. The local user may be pending in several channels, so
// the user alone would not identify it.
bool CRequestsFrame::Listed(const PortalClient::IUser* user, const PortalClient::IChannel* channel) const {
    for (uint32_t i = 0; i < m_entries.Count(); ++i)
        if (m_entries[i].user == user && m_entries[i].channel == channel)
            return true;
    return false;
}

// Reads the whole list anew from the portal instead of patching it. False means that nothing was
// pending and the frame has been destroyed, so a caller must then leave without touching it.
bool CRequestsFrame::Refresh() {
    m_entries.SetCount(0);
    PortalClient::IUser* local = m_portal ? m_portal->GetClientUser() : nullptr;
    // The local user's own entries come first, then the users pending in the current party. This
    // order is also the paging order.
    if (local) {
        uint32_t cursor = 0, role = 0;
        while (PortalClient::IChannel* channel = local->EnumPendingChannels(&cursor, &role))
            m_entries.Add(Entry{local, channel});
        if (PortalClient::IChannel* party = m_portal->GetPartyChannel()) {
            uint32_t member = 0;
            while (PortalClient::IUser* user = party->EnumPendingMembers(&member))
                m_entries.Add(Entry{user, party});
        }
    }
    if (!m_entries.Count()) {
        FrameDestroy(ThisFrame());
        return false;
    }
    // Keeps the selected position where possible and wraps it when the list has shrunk: index 2
    // with two entries left becomes 0, index 1 stays 1. The test for an empty list above keeps the
    // divisor from being zero.
    m_index = static_cast<int32_t>(static_cast<uint32_t>(std::max(m_index, 0)) % m_entries.Count());
    Show();
    return true;
}

void CRequestsFrame::Show() {
    if (m_index < 0 || static_cast<uint32_t>(m_index) >= m_entries.Count())
        return;
    const FrameId self = ThisFrame();
    const Entry entry = m_entries[m_index];
    PortalClient::IUser* local = m_portal ? m_portal->GetClientUser() : nullptr;
    const uint32_t state = entry.user->GetChannelRole(entry.channel);
    const bool own = entry.user == local;
    // Whoever started the matter can only withdraw it. Own request: true against false gives
    // cancel. Own invitation: true against true gives accept and decline. For another user it is
    // reversed: an invited one can only be cancelled, while one who asks can be accepted or
    // declined.
    const bool onlyCancel = own != (state == PortalClient::PORTAL_CHANNEL_ROLE_INVITED);
    FrameShow(FrameGetChild(self, CHILD_CANCEL), onlyCancel);
    FrameShow(FrameGetChild(self, CHILD_ACCEPT), !onlyCancel);
    FrameShow(FrameGetChild(self, CHILD_DECLINE), !onlyCancel);
    const bool paging = m_entries.Count() > 1;
    for (int32_t code : {CHILD_NEXT, CHILD_PREVIOUS, CHILD_COUNTER})
        FrameShow(FrameGetChild(self, code), paging);
    // The counter shows the position counted from one, so index 0 appears as 1.
    if (const FrameId counter = FrameGetChild(self, CHILD_COUNTER))
        CtlTextSetText(counter, TextEncodeIdArgs(PARTY_TEXT_NUMBER, {TextParamNumber(TEXT_PARAM_NUMERIC_FIRST,
                                                                                     static_cast<uint32_t>(m_index) + 1)}));
    // For an own entry the player wants to see who is on the other side, so the first active
    // member of that channel is shown. If the channel yields none, the local user remains.
    PortalClient::IUser* shown = entry.user;
    if (own) {
        uint32_t cursor = 0;
        if (PortalClient::IUser* first = entry.channel->EnumActiveMembers(&cursor))
            shown = first;
    }
    if (const FrameId portrait = FrameGetChild(self, CHILD_PORTRAIT))
        FrameSendMsg(portrait, PORTRAIT_MSG_SET_USER, shown, nullptr);
    if (const FrameId name = FrameGetChild(self, CHILD_NAME))
        CtlTextSetText(name, PartyUserName(shown));
    const uint32_t message = state == PortalClient::PORTAL_CHANNEL_ROLE_INVITED ? (own ? TEXT_INVITED_OWN : TEXT_INVITED_OTHER)
                                                                                : (own ? TEXT_ASKED_OWN : TEXT_ASKED_OTHER);
    if (const FrameId text = FrameGetChild(self, CHILD_MESSAGE))
        CtlTextSetText(text, TextEncodeId(message));
    // Buttons, names and messages may have changed in size or visibility, so both the placement of
    // the children and the frame's own size must be worked out again.
    FrameInvalidateLayout(self);
    FrameInvalidateNativeSize(self);
}

// Repaints the currently selected entry if the user has an entry anywhere in the list; the
// selection does not move to that user.
void CRequestsFrame::ShowIfListed(const PortalClient::IUser* user) {
    for (uint32_t i = 0; i < m_entries.Count(); ++i) {
        if (m_entries[i].user == user) {
            Show();
            return;
        }
    }
}

void CRequestsFrame::OnChannelMemberPending(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) {
    (void)role;
    // An entry that is already listed is ignored, so a repeated event does not play the sound a
    // second time.
    if (!channel || channel->GetType() != PARTY_CHANNEL_TYPE_PARTY || Listed(user, channel))
        return;
    AuPlayUiSound(PARTY_SOUND_REQUEST);
    Refresh();
}

void CRequestsFrame::OnChannelMemberAdd(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) {
    (void)user, (void)role;
    // Someone who has joined is no longer pending, so the list is read again and the frame may
    // close itself.
    if (channel && channel->GetType() == PARTY_CHANNEL_TYPE_PARTY)
        Refresh();
}

void CRequestsFrame::OnChannelMemberRemove(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t oldRole) {
    (void)user;
    // Only the loss of a pending role can shorten this list; a full member who leaves does not
    // affect it.
    if (channel && channel->GetType() == PARTY_CHANNEL_TYPE_PARTY && IsPending(oldRole))
        Refresh();
}

void CRequestsFrame::ChildNotify(const FrameNotifyRec& rec) {
    if (rec.notifyId != 3 || m_entries.Count() == 0 || m_index < 0)
        return;
    const uint32_t count = m_entries.Count();
    // The entry is copied, because the calls below may lead to channel events that rebuild
    // m_entries or destroy the frame. The list is not changed here; entries disappear when those
    // events arrive.
    const Entry entry = m_entries[static_cast<uint32_t>(m_index) % count];
    const bool own = m_portal && entry.user == m_portal->GetClientUser();
    switch (rec.childCode) {
        // Accepting is expressed as an invitation in either direction: the local user invites
        // himself into the channel, or the asking user is invited to the party.
        case CHILD_ACCEPT:
            if (own)
                entry.channel->InviteSelf();
            else
                entry.user->InviteToParty();
            break;
        // Cancelling and declining end the pending state by the same calls, so both buttons share
        // one path: leave an own channel, or remove the other user.
        case CHILD_CANCEL:
        case CHILD_DECLINE:
            if (own)
                entry.channel->Leave();
            else
                entry.user->KickFromParty();
            break;
        case CHILD_NEXT:
            m_index = static_cast<int32_t>((static_cast<uint32_t>(m_index) + 1) % count);
            Show();
            break;
        case CHILD_PREVIOUS:
            // The count is added before subtracting, because the arithmetic is unsigned and 0 - 1
            // would wrap. With three entries, index 0 gives (3 + 0 - 1) % 3 = 2, the last entry.
            m_index = static_cast<int32_t>((count + static_cast<uint32_t>(m_index) - 1) % count);
            Show();
            break;
        default:
            break;
    }
}

void CRequestsFrame::Layout(const FrameLayoutRec& rec) {
    const FrameId self = ThisFrame();
    RectF rect = rec.content;
    FrameMarginsConsume(FRAME_MARGINS_EDGE_FLAGS, &rect, 2.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &rect, 20.0f);
    const uint32_t topLeft = FRAME_MARGINS_PLACE_TOP | FRAME_MARGINS_PLACE_LEFT;
    Place(self, CHILD_PORTRAIT, topLeft | FRAME_MARGINS_PLACE_CONSUME_WIDTH, &rect);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &rect, 5.0f);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &rect, 5.0f);
    Place(self, CHILD_NAME, topLeft | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &rect);
    FrameMarginsConsume(FRAME_MARGINS_PLACE_TOP, &rect, 4.0f);
    Place(self, CHILD_MESSAGE, topLeft | FRAME_MARGINS_PLACE_CONSUME_HEIGHT, &rect);
    // The buttons use a copy of what is left below the message. Cancel consumes nothing, so accept
    // starts at the same spot; that works because Show never displays both. Decline follows to the
    // right of accept.
    RectF buttons = rect;
    Place(self, CHILD_CANCEL, topLeft, &buttons);
    Place(self, CHILD_ACCEPT, topLeft | FRAME_MARGINS_PLACE_CONSUME_WIDTH, &buttons);
    Place(self, CHILD_DECLINE, topLeft | FRAME_MARGINS_PLACE_CONSUME_WIDTH, &buttons);

    // The paging row starts again from the full content rectangle, so it sits at the bottom edge
    // independently of the portrait and the texts above.
    RectF paging = rec.content;
    FrameMarginsConsume(FRAME_MARGINS_PLACE_LEFT, &paging, 30.0f);
    const uint32_t bottomLeft = FRAME_MARGINS_PLACE_BOTTOM | FRAME_MARGINS_PLACE_LEFT | FRAME_MARGINS_PLACE_CONSUME_WIDTH;
    FrameMarginsParams pager = {FrameMarginsParams::INPUT_WIDTH | FrameMarginsParams::INPUT_HEIGHT, PAGER_SIZE, PAGER_SIZE,
                                0.0f, 0.0f, 0.0f, 0.0f};
    // The order gives the row from left to right. The buttons are forced to PAGER_SIZE, while the
    // counter gets no parameters and so keeps to its own size.
    for (int32_t code : {CHILD_PREVIOUS, CHILD_COUNTER, CHILD_NEXT})
        if (const FrameId child = FrameGetChild(self, code))
            FramePlaceInMargins(child, bottomLeft, &paging, code == CHILD_COUNTER ? nullptr : &pager);
}

void CRequestsFrame::FrameMessage(uint32_t msgId, FrameParam p1, FrameParam p2) {
    (void)p2;
    if (msgId == FRAME_MSG_CHILD_NOTIFY) {
        if (const FrameNotifyRec* rec = p1.As<const FrameNotifyRec>())
            ChildNotify(*rec);
    } else if (msgId == FRAME_MSG_LAYOUT) {
        if (const FrameLayoutRec* rec = p1.As<const FrameLayoutRec>())
            Layout(*rec);
    }
}

int32_t CRequestsFrame::NativeSize(FrameParam p1) {
    const FrameNativeSizeRec* query = p1.As<const FrameNativeSizeRec>();
    if (!query || !query->nativeSize)
        return 0;
    const FrameId self = ThisFrame();
    const Vec2 portrait = NativeOf(self, CHILD_PORTRAIT), name = NativeOf(self, CHILD_NAME),
               message = NativeOf(self, CHILD_MESSAGE), accept = NativeOf(self, CHILD_ACCEPT),
               decline = NativeOf(self, CHILD_DECLINE), cancel = NativeOf(self, CHILD_CANCEL),
               counter = NativeOf(self, CHILD_COUNTER);
    // Left margin, portrait, gap and the widest row, with at least 120 before the 4 for both
    // edges. A portrait of 64 and a message of 150 as widest row give 20 + 64 + 5 + 150 + 4 = 243.
    // Hidden buttons count as zero, so only the visible set matters.
    const float width =
        std::max(20.0f + portrait.x + 5.0f + std::max({name.x, message.x, accept.x + decline.x, cancel.x}), 120.0f) + 4.0f;
    const float buttons = std::max({accept.y, decline.y, cancel.y});
    // The paging row counts at least 20 even when hidden, so the height does not jump when a
    // second entry arrives. With no counter, a message of 16, buttons of 32 and a portrait of 64:
    // 20 - 5 + max(53, 64) + 4 = 83.
    const float height =
        std::max(counter.y, 20.0f) - 5.0f + std::max(message.y + 5.0f + buttons, portrait.y) + 4.0f;
    *query->nativeSize = {width, height};
    return 0;
}

}  // namespace Ui::Party
