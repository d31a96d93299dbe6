/*
 * Holds the client's state for an instance entrance with its entries, for an invitation with each
 * player's answer, and for a boundary with its flags. Calls such as SetJoinable and ReceiveInvite
 * change that state and tell the listeners in m_notifyList, while the request and answer calls
 * check it and send a message. An entrance is announced as ready once Advance has found it in
 * front of the camera and ConfirmJoinable has come, in either order. SetJoinable must precede the
 * entries and confirmation of its group, or they are dropped. INSTANCE_GROUP_NONE means no
 * entrance, and invite id 0 means no invitation.
 */
#include "Game/Instance/InsCliContext.h"

#include "Core/Basics/Vector.h"
#include "Core/Common/Startup.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Mem.h"
#include "Engine/Agent/Agent.h"
#include "Engine/Agent/AgentWorld.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharConst.h"
#include "Game/Char/CharPlayer.h"
#include "Game/Content/ContentContext.h"
#include "Game/Mission/MissionContext.h"
#include "Game/Portal/PortalModel.h"
#include "Game/WorldView/WvContext.h"

namespace InstanceClient {

namespace {

constexpr uint32_t MAP_TYPE_INSTANCE = 4;
constexpr uint16_t MSG_LEAVE = 0x51;
constexpr uint16_t MSG_RETURN = 0x52;
constexpr uint16_t MSG_CANCEL_INVITE = 0x98;
constexpr uint16_t MSG_REQUEST_99 = 0x99;

CharClient::CContext* Chars() {
    return CharClientContext();
}

// The current map is an instance map (or one of the three that may return).
bool OnInstanceMap(bool allowReturnMaps, const char* what) {
    const Content::IContentDef* mapDef = MissionGetMapDef();
    // These maps pass whatever their content type is, and only for callers that allow them:
    // RequestReturn does, RequestLeave does not.
    if (allowReturnMaps && mapDef && MapDefIsMap688To690(mapDef))
        return true;
    const auto* map = Content::ContentDefCast<Content::CMapDef>(mapDef);
    if (map && ContentContext()->GetMapContentType(map->GetDataId()) == MAP_TYPE_INSTANCE)
        return true;
    LogPrintf(LOG_ERROR, "Instance: %s off an instance map; nothing sent (mapDef->GetMapType() == Content::MAP_TYPE_INSTANCE)",
              what);
    return false;
}

}  // namespace

CContext::CContext() {
    m_instanceJoinable.validInstanceEntries.SetCapacity(2, 0);
    m_instanceBoundary.SetGrowStep(32);
    m_invitePlayers.SetGrowStep(32);
}

CContext::~CContext() {
    // The list is emptied first, so no listener can be called while the rest is taken down. After
    // that the context withdraws from the character, the party and the timer, which would
    // otherwise keep a pointer to a destroyed object.
    while (!m_notifyList.IsEmpty())
        m_notifyList.Erase(m_notifyList.Head());
    ForgetPlayerCharacter();
    if (m_partyObserved)
        if (PortalClient::IContext* portal = PortalModelContext())
            portal->RemovePartyNotify(this);
    Cancel();
}

// The group index marks whether an entrance exists at all, so resetting it makes GetJoinable
// return null and Advance do nothing.
void CContext::ClearJoinable() {
    m_instanceJoinable.joinableFlags = 0;
    m_instanceJoinable.instanceEntryGroupIndex = INSTANCE_GROUP_NONE;
    m_instanceJoinable.validInstanceEntries.SetCount(0);
}

// Stops the timeout as well as clearing the data; a timer left running would later wipe an
// invitation that arrived in the meantime. It tells no listener, so callers that need to do so
// notify afterwards.
void CContext::ForgetInvite() {
    Cancel();
    m_inviteId = 0;
    m_inviteMapId = 0;
    m_invitePlayers.SetCount(0);
}

// Leaves the listeners, the boundary, the flags and the observed character as they are.
void CContext::Reset() {
    m_entrance.ClearPosition();
    ClearJoinable();
    ForgetInvite();
}

void CContext::Advance(float elapsed) {
    (void)elapsed;
    // Once reached, an entrance stays reached until it is cleared, so the camera test below stops
    // running and the ready notice is sent from here at most once per entrance.
    if (m_instanceJoinable.instanceEntryGroupIndex == INSTANCE_GROUP_NONE ||
        (m_instanceJoinable.joinableFlags & INSTANCE_JOINABLE_REACHED))
        return;
    CharClient::CContext* chars = Chars();
    CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    if (!character)
        return;
    if (!character->IsAlive()) {
        m_instanceJoinable.joinableFlags &= ~INSTANCE_JOINABLE_REACHED;
        return;
    }
    IWorldView* view = WorldViewFind();
    Agent::IAgent* agent = character->GetAgent();
    if (!view || !view->IsCameraAvailable() || !agent)
        return;
    Vec3 eye{}, center{};
    float fov = 0.0f;
    view->GetCameraPose(1, &eye, &center, &fov);
    Point3f at;
    agent->GetPosition(&at);
    Vec2 look, toward;
    // Only x and y count, so looking up or down does not matter. Both directions are normalized;
    // the test below needs just the sign of their dot product.
    MathVec2NormalizeMin(&look, Vec2{center.x - eye.x, center.y - eye.y}, 1e-6f);
    MathVec2NormalizeMin(&toward,
                         Vec2{m_instanceJoinable.position[0] - at.x, m_instanceJoinable.position[1] - at.y}, 1e-6f);
    // A negative product means the entrance lies behind the view. With a look of (1, 0), an
    // entrance towards (-0.6, 0.8) gives -0.6 and waits, while one towards (0, 1), exactly to the
    // side, gives 0 and passes. Distance plays no part.
    if (look.x * toward.x + look.y * toward.y < 0.0f)
        return;
    m_instanceJoinable.joinableFlags |= INSTANCE_JOINABLE_REACHED;
    // If the confirmation has not come yet, ConfirmJoinable sends the notice when it does.
    if (m_instanceJoinable.joinableFlags & INSTANCE_JOINABLE_CONFIRMED)
        m_notifyList.Notify(&IContextNotify::OnJoinableReady, static_cast<const InstanceJoinable*>(&m_instanceJoinable));
}

void CContext::RequestJoin(uint32_t groupIndex, uint32_t dataId) {
    // A request for a group that is no longer the current one is dropped without a log line,
    // unlike an entry the entrance does not offer.
    if (groupIndex != m_instanceJoinable.instanceEntryGroupIndex)
        return;
    bool found = false;
    for (const InstanceEntry& entry : m_instanceJoinable.validInstanceEntries)
        found = found || entry.instanceEntryDataId == dataId;
    if (!found) {
        LogPrintf(LOG_ERROR, "Instance: join by entry %u that the entrance does not offer; nothing sent (iter != term)",
                  dataId);
        return;
    }
    // The message has 8 bits for the group and 16 for the entry. Group 255 and entry 65535 still
    // fit; entry 65536 would be cut to 0 and ask for another entry.
    if (groupIndex > 0xFF || dataId > 0xFFFF) {
        LogPrintf(LOG_ERROR,
                  "Instance: join of group %u by entry %u does not fit the message; nothing sent "
                  "(message.instanceEntryDataId == instanceEntryDataId)",
                  groupIndex, dataId);
        return;
    }
    InsCliSendJoin(groupIndex, dataId);
}

void CContext::RequestLeave() {
    if (OnInstanceMap(false, "leave"))
        InsCliSendEmpty(MSG_LEAVE);
}

void CContext::RequestReturn() {
    if (OnInstanceMap(true, "return"))
        InsCliSendEmpty(MSG_RETURN);
}

void CContext::CancelInvite() {
    CharClient::CContext* chars = Chars();
    CharClient::CPlayer* player = chars ? chars->GetControlledPlayer() : nullptr;
    // The invite id is the player id of the one who sent the invitation, so only that player can
    // cancel it here.
    if (!player || !m_inviteId || player->GetPlayerId() != m_inviteId)
        return;
    // Copied because ForgetInvite sets m_inviteId to 0 before the listeners are told which
    // invitation ended.
    const uint32_t inviteId = m_inviteId;
    InsCliSendEmpty(MSG_CANCEL_INVITE);
    ForgetInvite();
    m_notifyList.Notify(&IContextNotify::OnInviteCancelled, inviteId);
}

void CContext::SendRequest99() {
    InsCliSendEmpty(MSG_REQUEST_99);
}

void CContext::DeclineInvite() {
    if (m_inviteId)
        InsCliSendAnswer(m_inviteId, false);
}

void CContext::AcceptInvite() {
    if (m_inviteId)
        InsCliSendAnswer(m_inviteId, true);
}

// The caller starts with index 0 and passes the same variable until null comes back. The index
// moves on before the player is looked up, so ids that find no player are skipped: for 7, 8 and 9
// with 8 unknown, the calls give 7, then 9, then null.
CharClient::CPlayer* CContext::GetNextInvitePlayer(uint32_t& index) const {
    CharClient::CContext* chars = Chars();
    while (chars && index < m_invitePlayers.Count()) {
        if (CharClient::CPlayer* player = chars->PlayerFind(m_invitePlayers[index++].playerId))
            return player;
    }
    return nullptr;
}

const InstanceJoinable* CContext::GetJoinable() const {
    return m_instanceJoinable.instanceEntryGroupIndex == INSTANCE_GROUP_NONE ? nullptr : &m_instanceJoinable;
}

const Content::IContentDef* CContext::GetInviteMapDef() const {
    return m_inviteMapId ? ContentContext()->GetMapDef(m_inviteMapId) : nullptr;
}

uint32_t CContext::GetInviteTimeLeftMs() const {
    if (!IsLinked())
        return 0;
    // The signed difference stays right when the clock wraps: due at 5 with the clock at
    // 0xFFFFFFFB leaves 10 ms. A due time already past comes out negative and is returned as 0.
    const int32_t left = static_cast<int32_t>(GetDue() - AgentWorldGetTime());
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

CharClient::CPlayer* CContext::GetInvitePlayer() const {
    CharClient::CContext* chars = Chars();
    return m_inviteId && chars ? chars->PlayerFind(m_inviteId) : nullptr;
}

InstanceInvitePlayer* CContext::FindInvitePlayer(uint32_t playerId) {
    for (InstanceInvitePlayer& pair : m_invitePlayers)
        if (pair.playerId == playerId)
            return &pair;
    return nullptr;
}

const InstanceInvitePlayer* CContext::FindInvitePlayer(uint32_t playerId) const {
    // The other overload only searches and changes nothing, so casting const away here alters no
    // state, and the result is const again.
    return const_cast<CContext*>(this)->FindInvitePlayer(playerId);
}

bool CContext::HasPlayerAccepted(uint32_t playerId) const {
    const InstanceInvitePlayer* pair = FindInvitePlayer(playerId);
    // False covers a player who declined, one who has not answered and one who is not invited;
    // HasPlayerDeclined tells the first apart, IsInvitePlayer the last.
    return pair && (pair->answerFlags & INSTANCE_ANSWER_ACCEPTED);
}

bool CContext::IsInvitePlayer(uint32_t playerId) const {
    return FindInvitePlayer(playerId) != nullptr;
}

bool CContext::HasPlayerDeclined(uint32_t playerId) const {
    const InstanceInvitePlayer* pair = FindInvitePlayer(playerId);
    return pair && (pair->answerFlags & INSTANCE_ANSWER_DECLINED);
}

void CContext::AddNotify(IContextNotify* notify) {
    // A listener may be registered only once, and RemoveNotify in turn requires that it is
    // registered.
    ASSERTMSG(!m_notifyList.Find(notify).IsValid(), "!iterator.IsValid()");
    m_notifyList.InsertAfter(notify, nullptr);
}

void CContext::RemoveNotify(IContextNotify* notify) {
    TagListIterator iterator = m_notifyList.Find(notify);
    ASSERTMSG(iterator.IsValid(), "iterator.IsValid()");
    m_notifyList.Erase(iterator);
}

void CContext::SetFlagBit(uint32_t bit, bool set) {
    if (set)
        m_flags |= 1u << bit;
    else
        m_flags &= ~(1u << bit);
    // Bit and new state form one key, twice the bit plus 1 when set: setting bit 1 gives 3,
    // clearing bit 2 gives 4, setting bit 3 gives 7. Bit 0 and the clearing of bit 1 tell nobody.
    // The old value is not compared, so setting a bit that is already set notifies again.
    switch (bit * 2 + (set ? 1 : 0)) {
        case 3:
            m_notifyList.ForEach(&IContextNotify::OnFlag1Set);
            break;
        case 4:
            m_notifyList.ForEach(&IContextNotify::OnFlag2Cleared);
            break;
        case 5:
            m_notifyList.ForEach(&IContextNotify::OnFlag2Set);
            break;
        case 6:
            m_notifyList.ForEach(&IContextNotify::OnFlag3Cleared);
            break;
        case 7:
            m_notifyList.ForEach(&IContextNotify::OnFlag3Set);
            break;
        default:
            break;
    }
}

void CContext::SetBoundary(uint8_t flags, const InstanceBoundaryPoint* points, uint32_t count) {
    // Replaces all the flags at once without the notices SetFlagBit sends; listeners hear only
    // that the boundary changed. Flags and points are both in place before that call, so listeners
    // can read the new state.
    m_flags = flags;
    m_instanceBoundary.SetCount(0);
    if (count)
        m_instanceBoundary.AddArray(points, count);
    m_notifyList.ForEach(&IContextNotify::OnInstanceBoundaryChanged);
    ObservePlayerCharacter();
    m_entrance.Refresh(IsFlagBit0Set());
}

void CContext::ObservePlayerCharacter() {
    CharClient::CContext* chars = Chars();
    CharClient::CCharacter* character = chars ? chars->GetControlledCharacter() : nullptr;
    if (!character) {
        LogPrintf(LOG_ERROR, "Instance: boundary without a controlled character (m_playerCharacter)");
        return;
    }
    // A repeated boundary while the same character is observed registers nothing twice.
    if (character == m_playerCharacter)
        return;
    // The previous character is released first, so that at most one character is observed and each
    // registration has its matching removal.
    ForgetPlayerCharacter();
    m_playerCharacter = character;
    m_playerCharacter->AddNotify(this);
}

void CContext::ForgetPlayerCharacter() {
    if (m_playerCharacter)
        m_playerCharacter->RemoveNotify(this);
    m_playerCharacter = nullptr;
}

void CContext::OnDestroy(CharClient::ICharacter* character) {
    if (character != m_playerCharacter) {
        LogPrintf(LOG_ERROR, "Instance: a character it does not observe went away (m_playerCharacter == character)");
        return;
    }
    ForgetPlayerCharacter();
    // Bit 1 is cleared directly here and in OnRevive, with no notice, just as SetFlagBit has none
    // for clearing it.
    m_flags &= ~(1u << 1);
}

void CContext::OnRevive(CharClient::ICharacter* character, uint32_t previousLifeState, uint32_t value) {
    (void)previousLifeState;
    (void)value;
    if (character != m_playerCharacter) {
        LogPrintf(LOG_ERROR, "Instance: a character it does not observe revived (m_playerCharacter == character)");
        return;
    }
    m_flags &= ~(1u << 1);
}

void CContext::AddValidEntry(uint32_t groupIndex, uint32_t dataId, const wchar* text) {
    if (m_instanceJoinable.instanceEntryGroupIndex != groupIndex) {
        LogPrintf(LOG_ERROR,
                  "Instance: entry of group %u for the joinable of group %u dropped "
                  "(m_instanceJoinable.instanceEntryGroupIndex == instanceEntryGroupIndex)",
                  groupIndex, m_instanceJoinable.instanceEntryGroupIndex);
        return;
    }
    // Checked before adding, so the list never grows past the limit and later entries are dropped,
    // not swapped in.
    if (m_instanceJoinable.validInstanceEntries.Count() >= InstanceCommon::MAX_VALID_INSTANCE_ENTRIES_PER_GROUP) {
        LogPrintf(LOG_ERROR,
                  "Instance: a third entry of group %u dropped (m_instanceJoinable.validInstanceEntries.Count() <= "
                  "InstanceCommon::MAX_VALID_INSTANCE_ENTRIES_PER_GROUP)",
                  groupIndex);
        return;
    }
    InstanceEntry entry;
    // The text is cut at INSTANCE_ENTRY_TEXT_CHARS characters, and a null text leaves it empty.
    for (uint32_t i = 0; text && text[i] && i < INSTANCE_ENTRY_TEXT_CHARS; ++i)
        entry.text.push_back(text[i]);
    entry.instanceEntryDataId = dataId;
    m_instanceJoinable.validInstanceEntries.Add(std::move(entry));
}

void CContext::SetJoinable(uint32_t groupIndex, const float* position, uint8_t flag) {
    // Clearing drops the old entries and the reached and confirmed flags, so each new entrance,
    // even one of the same group, has to earn both again.
    ClearJoinable();
    m_instanceJoinable.instanceEntryGroupIndex = groupIndex;
    m_instanceJoinable.position[0] = position[0];
    m_instanceJoinable.position[1] = position[1];
    m_instanceJoinable.position[2] = position[2];
    if (flag)
        m_instanceJoinable.joinableFlags |= INSTANCE_JOINABLE_FLAG2;
}

void CContext::ConfirmJoinable(uint32_t groupIndex) {
    if (m_instanceJoinable.instanceEntryGroupIndex != groupIndex) {
        LogPrintf(LOG_ERROR,
                  "Instance: confirmation of group %u for the joinable of group %u dropped "
                  "(m_instanceJoinable.instanceEntryGroupIndex == instanceEntryGroupIndex)",
                  groupIndex, m_instanceJoinable.instanceEntryGroupIndex);
        return;
    }
    m_instanceJoinable.joinableFlags |= INSTANCE_JOINABLE_CONFIRMED;
    // If the view test has not passed yet, Advance sends the notice later.
    if (m_instanceJoinable.joinableFlags & INSTANCE_JOINABLE_REACHED)
        m_notifyList.Notify(&IContextNotify::OnJoinableReady, static_cast<const InstanceJoinable*>(&m_instanceJoinable));
}

void CContext::RemoveJoinable(uint32_t groupIndex) {
    if (m_instanceJoinable.instanceEntryGroupIndex == groupIndex)
        ClearJoinable();
    // Listeners are told even when the group is not the current one, in which case the current
    // entrance stays.
    m_notifyList.Notify(&IContextNotify::OnJoinableRemoved, groupIndex);
}

void CContext::Refresh148() {
    m_notifyList.ForEach(&IContextNotify::OnRefresh148);
}

void CContext::PlaceEntranceMarker(const float* position) {
    m_entrance.SetPosition(position);
}

void CContext::ReceiveInvite(uint32_t inviteId, uint32_t mapId, const uint32_t* playerIds, uint32_t count) {
    // The first invitation wins: another one is ignored until this one is cancelled or times out.
    if (m_inviteId)
        return;
    m_inviteId = inviteId;
    m_inviteMapId = mapId;
    m_invitePlayers.SetCount(0);
    // Answer flags of 0 mean that the player has neither accepted nor declined.
    for (uint32_t i = 0; i < count; ++i)
        m_invitePlayers.Add(InstanceInvitePlayer{0, playerIds[i]});
    // The party is registered with once, at the first invitation that finds a portal context, and
    // stays observed until the destructor. Later invitations therefore do not add this listener
    // twice.
    if (!m_partyObserved)
        if (PortalClient::IContext* portal = PortalModelContext()) {
            portal->AddPartyNotify(this);
            m_partyObserved = true;
        }
    m_notifyList.Notify2(&IContextNotify::OnInviteReceived, inviteId, mapId);
    // Without an agent world no timeout runs, so the invitation stays until it is cancelled or
    // reset.
    if (AgentWorldGet())
        Schedule(INSTANCE_INVITE_TIMEOUT_MS);
    else
        LogPrintf(LOG_ERROR, "Instance: invitation %u without an agent world to time it", inviteId);
}

void CContext::AnswerInvite(uint32_t inviteId, uint32_t playerId, bool accepted) {
    // The test for 0 matters because m_inviteId is 0 when there is no invitation, and an id of 0
    // would then match.
    InstanceInvitePlayer* pair = inviteId && inviteId == m_inviteId ? FindInvitePlayer(playerId) : nullptr;
    if (!pair)
        return;
    // Assigned, not combined, so a later answer replaces the earlier one and a player is never
    // both accepted and declined.
    pair->answerFlags = accepted ? INSTANCE_ANSWER_ACCEPTED : INSTANCE_ANSWER_DECLINED;
    if (accepted)
        m_notifyList.Notify2(&IContextNotify::OnPlayerAccepted, inviteId, playerId);
    else
        m_notifyList.Notify2(&IContextNotify::OnPlayerDeclined, inviteId, playerId);
}

void CContext::CancelInviteById(uint32_t inviteId) {
    if (!inviteId || inviteId != m_inviteId)
        return;
    // The invitation is gone before listeners hear of it, so one that asks for the invite player
    // or map gets null.
    ForgetInvite();
    m_notifyList.Notify(&IContextNotify::OnInviteCancelled, inviteId);
}

// The timeout scheduled by ReceiveInvite has run out. The data is dropped as in ForgetInvite, but
// no listener is called.
void CContext::OnTimer() {
    m_inviteId = 0;
    m_inviteMapId = 0;
    m_invitePlayers.SetCount(0);
}

void CContext::OnPartyMemberRemove(PortalClient::IChannel* channel, PortalClient::IUser* user, uint32_t role) {
    (void)channel;
    (void)role;
    if (!user || !m_inviteId)
        return;
    const uint32_t playerId = user->GetPlayerId();
    for (uint32_t i = 0; i < m_invitePlayers.Count(); ++i) {
        if (m_invitePlayers[i].playerId == playerId) {
            // The order of the remaining players may change, so an index held for
            // GetNextInvitePlayer does not carry over a removal.
            m_invitePlayers.DeleteUnordered(i);
            m_notifyList.Notify2(&IContextNotify::OnInvitePlayerLeft, m_inviteId, playerId);
            // Returning right after the notice keeps the loop from going on over a list that a
            // listener may have changed.
            return;
        }
    }
}

namespace {

// Only registers how the context is made and destroyed, along with the message handlers; no
// context is created here.
StartupExitFn Startup() {
    PropSetCreateFunc(PROP_SLOT_INSTANCE_CLIENT, InstanceClientContextCreate);
    PropSetDestroyFunc(PROP_SLOT_INSTANCE_CLIENT, InstanceClientContextDestroy);
    InstanceClientRegisterMsgs();
    return nullptr;
}

STARTUP_INIT(STARTUP_GAME_INSTANCE, "Game.Instance.Client", Startup);

}  // namespace

}  // namespace InstanceClient

void* InstanceClientContextCreate() {
    // The pointer is turned into IContext before it becomes void*, and the destroy function goes
    // back through the same type. CContext also serves as a listener for other modules, so its
    // bases can lie at different addresses, and a direct cast from void* to CContext could miss
    // the start of the object.
    return static_cast<InstanceClient::IContext*>(
        MEM_NEW(MEM_ARENA_DEFAULT, InstanceClient::INSTANCE_MEM_CATEGORY, InstanceClient::CContext)());
}

void InstanceClientContextDestroy(void* context) {
    MemDelete(static_cast<InstanceClient::CContext*>(static_cast<InstanceClient::IContext*>(context)));
}
