/*
 * Keeps one player's record in step with the server and tells listeners what changed. Values the
 * server sends, such as the title or the guild, are stored first and then announced through
 * m_notify; user actions such as SelectTitle or BuyItem check their input and just send a request.
 * A character can be owned, controlled or both, and TakeControl ties the controlled one to the
 * context, the texts and the quest markers. The map markers in m_waypoints belong to the record,
 * which frees them when they are replaced, cleared or left at destruction.
 */
#include "Game/Char/CharPlayer.h"

#include "Core/Platform/Common/Log.h"
#include "Engine/Agent/AgentWorld.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Frame/FrameSystem.h"
#include "Engine/Text/Text.h"
#include "Engine/Text/TextDecode.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Char/CharClient.h"
#include "Game/Char/CharComponents.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

namespace CharClient {

namespace {

// Client marker types of the waypoint types 0 to 3.
constexpr uint32_t WAYPOINT_MARKER_TYPES[PLAYER_WAYPOINT_TYPES] = {5, 6, 7, 8};

}  // namespace

// Members are built in declaration order, so m_achievements gets the address of m_progress before
// m_progress exists, and the managers that take this see a record still under construction. Their
// constructors may keep the pointer but must not use what it points to.
CPlayer::CPlayer(uint32_t playerId, const wchar* name, const Guid& userGuid)
    : m_playerId(playerId),
      m_userGuid(userGuid),
      m_notify(2),
      m_achievements(&m_progress),
      m_account(this),
      m_collections(this),
      m_crafting(this),
      m_dyes(this),
      m_quests(this),
      m_skills(this),
      m_traits(this) {
    // A null name leaves m_named false, so GetName answers null; an empty name would count as set.
    if (name)
        SetName(name);
}

// Listeners must have unregistered by now; NotifyDestroyed gives them the chance while the record
// is still whole. ClearWaypoints leaves type 0 alone, so its marker is freed separately.
CPlayer::~CPlayer() {
    ASSERTMSG(!m_notify.Head().IsValid(), "!m_notifyList.Head().IsValid()");
    ClearWaypoints();
    if (m_waypoints[0])
        CharHost()->FreeMapMarker(m_waypoints[0]);
}

ICharacter* CPlayer::GetControlledCharacter() const {
    return m_charControlled && m_charControlled->IsFinalized() ? m_charControlled : nullptr;
}

ICharacter* CPlayer::GetOwnedCharacter() const {
    return m_charOwned && m_charOwned->IsFinalized() ? m_charOwned : nullptr;
}

// An empty name counts as unnamed here, although GetName tells it apart from one never set. The
// team label is tried just when a finalized owned character exists, and a null label falls through
// to the fixed text.
const wchar* CPlayer::GetDisplayName() const {
    if (!m_name.empty())
        return MarkupQuoteCoded(49787, m_name.c_str(), MARKUP_QUOTE_ONE_LINE);
    if (GetOwnedCharacter())
        if (const wchar* label = CharHost()->TeamLabel(this))
            return label;
    return TextEncodeId(PLAYER_TEXT_UNNAMED);
}

// A default guid, the value m_guildId starts with, stands for no guild and skips the host lookup.
const void* CPlayer::GetGuild() const {
    static const Guid s_none{};
    return GuidNotEqual(m_guildId, s_none) ? CharHost()->FindGuild(m_guildId) : nullptr;
}

// For use once the server has reported the quest state. Message handlers fill the manager earlier
// and go through GetQuestMgrForServer, which has no such assert.
CQuestMgr* CPlayer::GetQuestMgr() {
    ASSERTMSG(IsQuestMgrReported(), "IsQuestMgrReported()");
    return &m_quests;
}

const CQuestMgr* CPlayer::GetQuestMgr() const {
    ASSERTMSG(IsQuestMgrReported(), "IsQuestMgrReported()");
    return &m_quests;
}

// Ignores a zero id and a target that is already called, so a repeated call neither announces nor
// sends again. Otherwise the local record changes at once, under this player's own id, without
// waiting for the server.
void CPlayer::CallTarget(AgentId target) {
    if (!target)
        return;
    Agent::IAgent* current = m_calledTarget.Get();
    if (current && current->GetAgentId() == target)
        return;
    CharHost()->AnnounceCalledTarget(this, target);
    SetCalledTarget(m_playerId, target);
    CharSendCallTarget(target);
}

// playerId is reported to the listeners as the one who called the target and may differ from
// m_playerId. A zero id or a missing agent context stores null. Listeners run just when the
// resolved agent differs from the one before.
void CPlayer::SetCalledTarget(uint32_t playerId, AgentId target) {
    Agent::IAgent* previous = m_calledTarget.Get();
    Agent::IAgent* agent = target && AgentContextGet() ? AgentGet(target) : nullptr;
    m_calledTarget.Set(agent);
    if (agent != previous)
        m_notify.ForEach(&IPlayerNotify::OnCalledTargetChanged, this, playerId, target);
}

// Starts at 1, so the type 0 marker, which the server's waypoint message sets, is kept. Unlike
// ClearWaypoint it sends nothing.
void CPlayer::ClearWaypoints() {
    for (uint32_t type = 1; type < PLAYER_WAYPOINT_TYPES; ++type) {
        if (m_waypoints[type])
            CharHost()->FreeMapMarker(m_waypoints[type]);
        m_waypoints[type] = 0;
    }
}

// Accepts type 0 too. The range is tested again after the assert, so a bad type cannot index past
// m_waypoints where execution goes on. The message is sent even if no marker was set.
void CPlayer::ClearWaypoint(uint32_t type) {
    ASSERTMSG(type < PLAYER_WAYPOINT_TYPES, "type < PLAYER_WAYPOINT_TYPES");
    if (type >= PLAYER_WAYPOINT_TYPES)
        return;
    if (m_waypoints[type])
        CharHost()->FreeMapMarker(m_waypoints[type]);
    m_waypoints[type] = 0;
    CharSendClearWaypoint(type);
}

void CPlayer::SendPlayerCommand() {
    CharSendPlayerCommand();
}

// A listener stands in the list at most once: a second registration trips the assert and adds
// nothing, so one UnregisterNotify removes it.
void CPlayer::RegisterNotify(IPlayerNotify* notify) {
    ASSERTMSG(!m_notify.Find(notify).IsValid(), "!iterator.IsValid()");
    if (!m_notify.Find(notify).IsValid())
        m_notify.InsertAfter(notify, nullptr);
}

void CPlayer::UnregisterNotify(IPlayerNotify* notify) {
    ASSERTMSG(m_notify.Find(notify).IsValid(), "iterator.IsValid()");
    m_notify.Remove(notify);
}

// Requests title 0, meaning none, and leaves m_title as it is; SetTitle changes it when the
// server's title message arrives.
void CPlayer::ClearTitle() {
    if (m_title)
        CharSendSelectTitle(0);
}

// Sends a request just for a title that differs from the current one, is unlocked in m_account and
// has a title definition. m_title itself waits for SetTitle.
void CPlayer::SelectTitle(uint32_t titleId) {
    if (titleId == m_title || !m_account.IsTitleUnlocked(titleId))
        return;
    if (!Content::ContentDefCast<Content::CTitleDef>(ContentContext()->GetTitleDef(titleId)))
        return;
    CharSendSelectTitle(titleId);
}

void CPlayer::SetGuildGuid(const Guid& guid) {
    if (!GuidNotEqual(guid, m_guildId))
        return;
    // The old guid is copied before it is overwritten, because listeners get a pointer to it. They
    // must copy it if they need it after the callback.
    const Guid previous = m_guildId;
    m_guildId = guid;
    m_notify.ForEach(&IPlayerNotify::OnGuildChanged, this, &previous);
}

// Each type has one marker slot, so a new waypoint replaces the one before. The slot is zeroed
// between free and create, so it does not hold a freed marker while the message is sent.
void CPlayer::SetWaypoint(const float pos[2], uint32_t type) {
    ASSERTMSG(type < PLAYER_WAYPOINT_TYPES, "type < PLAYER_WAYPOINT_TYPES");
    if (type >= PLAYER_WAYPOINT_TYPES)
        return;
    ICharHost* host = CharHost();
    if (m_waypoints[type])
        host->FreeMapMarker(m_waypoints[type]);
    m_waypoints[type] = 0;
    CharSendSetWaypoint(pos[0], pos[1], type);
    const float at[3] = {pos[0], pos[1], 0.0f};
    m_waypoints[type] = host->CreateMapMarker(at, WAYPOINT_MARKER_TYPES[type], nullptr);
}

void CPlayer::SendMapChangeRequest(uint32_t mapId, const float vec[4], float facing) {
    CharSendMapChangeRequest(mapId, vec, facing);
}

// The cast result is tested after the assert, so content that is not an item sends nothing.
void CPlayer::BuyItem(const Content::IContentDef* item, uint8_t currency, uint32_t count) {
    const Content::CItemDef* def = Content::ContentDefCast<Content::CItemDef>(item);
    ASSERTMSG(def, "itemDef");
    if (def)
        CharSendBuyItem(def->GetDataId(), currency, count);
}

void CPlayer::SendBossChoice(uint8_t bossId) {
    CharSendBossChoice(bossId);
}

void CPlayer::RequestDialog(uint32_t dialog) {
    m_notify.ForEach(&IPlayerNotify::OnDialogRequested, this, dialog);
}

// A null name becomes an empty one, and m_named then makes GetName return an empty string instead
// of null. A name with text codes is refused before anything is stored, so the earlier name stays.
bool CPlayer::SetName(const wchar* name) {
    const wchar* text = name ? name : u"";
    if (!TextValidateLiteral(text)) {
        LogPrintf(LOG_ERROR, u"CharClient: the name of player %u holds text codes; it is dropped.", m_playerId);
        return false;
    }
    m_named = true;
    m_name.assign(text);
    return true;
}

// The server can name the owned character once; a second naming is refused, even for the same
// agent, until ForgetCharacter resets m_ownedNamed. A character set by AdoptCharacter or
// TakeControl does not count as named and can be replaced.
bool CPlayer::SetOwnedCharacter(AgentId agentId) {
    CCharacter* character = CharClientContext()->CharacterFindAny(agentId);
    const bool named = m_charOwned && m_ownedNamed;
    if (named || !character) {
        LogPrintf(LOG_ERROR, u"CharClient: player %u cannot own character %u (%s).", m_playerId, agentId,
                  named ? u"it owns one already" : u"no such character");
        return false;
    }
    m_ownedNamed = true;
    if (m_charOwned == character)
        return true;
    // The character taken until now gives way, and the trait points follow
    // the named one's level.
    if (m_charOwned)
        m_traits.UnregisterCoreStats(m_charOwned->GetCoreStats());
    m_charOwned = character;
    if (character->IsFinalized() && character->GetCoreStats())
        m_traits.RegisterCoreStats(character->GetCoreStats());
    return true;
}

// The checks run in order and the first that fits is logged; the finalized test relies on the null
// test before it. The first check also secures what TakeControl asserts.
bool CPlayer::SetControlledCharacter(AgentId agentId) {
    CCharacter* character = CharClientContext()->CharacterFindAny(agentId);
    const wchar* refused = m_charControlled ? u"it controls one already"
                           : !character     ? u"no such character"
                           : !character->IsFinalized() ? u"the character is not finalized"
                                                       : nullptr;
    if (refused) {
        LogPrintf(LOG_ERROR, u"CharClient: player %u cannot control character %u (%s).", m_playerId, agentId,
                  refused);
        return false;
    }
    TakeControl(character);
    return true;
}

// Needs a non-null character. A player without an owned character gets this one as owned too,
// still open to replacement when the server names another.
void CPlayer::TakeControl(CCharacter* character) {
    ASSERTMSG(!m_charControlled, "!m_charControlled");
    m_charControlled = character;
    if (!m_charOwned)
        m_charOwned = character;
    CContext* context = CharClientContext();
    context->SetControlledCharacter(character);
    context->SetControlledPlayer(this);
    m_flags |= PLAYER_FLAG_CONTROLLED;
    // Texts take the controlled character's grammatical gender.
    const CCoreStats* stats = character->GetCoreStats();
    // The gender has to be set before FrameReloadText, or the reloaded texts would use the former
    // one. Missing core stats count as false.
    TextSetGender(stats && stats->GetSex() == 1);
    FrameReloadText();
    m_quests.RefreshFloorMarkers();
}

// Must run before the character is deleted, since the record holds raw pointers. Resetting
// m_ownedNamed lets the server name a new one; PLAYER_FLAG_CONTROLLED stays set.
void CPlayer::ForgetCharacter(const CCharacter* character) {
    if (m_charControlled == character)
        m_charControlled = nullptr;
    if (m_charOwned == character) {
        m_charOwned = nullptr;
        m_ownedNamed = false;
    }
}

// The bits are crossed: bit 0 sets flag 3 and bit 1 sets flag 2. A value of 1 gives 0x8, 2 gives
// 0x4 and 3 gives 0xC. Other flags are kept, and listeners are not told.
void CPlayer::SetServerFlags23(uint8_t bits) {
    m_flags = (m_flags & ~(PLAYER_FLAG_SERVER_2 | PLAYER_FLAG_SERVER_3)) | ((bits & 1) ? PLAYER_FLAG_SERVER_3 : 0) |
              ((bits & 2) ? PLAYER_FLAG_SERVER_2 : 0);
}

// Uses just the lowest bit, so 2 clears the flag, whereas SetServerFlag5 takes any nonzero value
// as set. Listeners are called even if nothing changed.
void CPlayer::SetServerFlag0(uint8_t value) {
    m_flags = (m_flags & ~PLAYER_FLAG_SERVER_0) | (value & 1);
    m_notify.ForEach(&IPlayerNotify::OnServerFlag0Changed, this, (value & 1) != 0);
}

void CPlayer::SetServerFlag5(uint8_t value) {
    m_flags = value ? m_flags | PLAYER_FLAG_SERVER_5 : m_flags & ~PLAYER_FLAG_SERVER_5;
    m_notify.ForEach(&IPlayerNotify::OnServerFlag5Changed, this, value != 0);
}

void CPlayer::SetServerValue1(uint8_t value) {
    m_serverValue1 = value;
    m_notify.ForEach(&IPlayerNotify::OnServerValue1Changed, this, static_cast<uint32_t>(value));
}

void CPlayer::SetServerValue2(uint8_t value) {
    m_serverValue2 = value;
    m_notify.ForEach(&IPlayerNotify::OnServerValue2Changed, this, static_cast<uint32_t>(value));
}

void CPlayer::SetTitle(uint32_t titleId) {
    if (titleId == m_title)
        return;
    m_title = titleId;
    m_notify.ForEach(&IPlayerNotify::OnTitleChanged, this, titleId);
}

void CPlayer::NotifyQuestMgrReported() {
    m_notify.ForEach(&IPlayerNotify::OnQuestMgrReported, this);
}

// The inventory is updated before the listeners run. A missing character or inventory does not
// hold back the notification.
void CPlayer::NotifyBankTabCountChanged() {
    // The owned character's bank grows even before it is finalized.
    if (!m_charOwned)
        LogPrintf(LOG_ERROR, u"CharClient: m_charOwned: player %u has no owned character for its bank tabs.",
                  m_playerId);
    else if (CInventory* inventory = m_charOwned->GetInventory())
        inventory->UpdateAccountSlotCount(m_account.GetBankTabCount());
    m_notify.ForEach(&IPlayerNotify::OnBankTabCountChanged, this);
}

void CPlayer::NotifyBankCoinsChanged() {
    m_notify.ForEach(&IPlayerNotify::OnBankCoinsChanged, this);
}

void CPlayer::NotifyCommerceBalanceChanged() {
    m_notify.ForEach(&IPlayerNotify::OnCommerceBalanceChanged, this);
}

void CPlayer::NotifyAccountCountersChanged() {
    m_notify.ForEach(&IPlayerNotify::OnAccountCountersChanged, this);
}

void CPlayer::NotifyDestroyed() {
    m_notify.ForEach(&IPlayerNotify::OnPlayerDestroyed, this);
}

// The owned character comes first and the controlled one stands in when there is none. Neither has
// to be finalized.
const CInventory* CPlayer::CraftingInventory() const {
    const CCharacter* character = m_charOwned ? m_charOwned : m_charControlled;
    return character ? character->GetInventory() : nullptr;
}

uint32_t CPlayer::CountHeld(const Content::IContentDef* item) const {
    const CInventory* inventory = CraftingInventory();
    const auto* itemDef = Content::ContentDefCast<Content::CItemDef>(item);
    return inventory && itemDef ? inventory->CountItemDef(itemDef) : 0;
}

// A count of 0 gives false, as do a missing inventory and content that is not an item.
bool CPlayer::CanHold(const Content::IContentDef* item, uint32_t count) const {
    const CInventory* inventory = CraftingInventory();
    const auto* itemDef = Content::ContentDefCast<Content::CItemDef>(item);
    return inventory && itemDef && count && inventory->CanAddItemDef(itemDef, count);
}

uint32_t CPlayer::SelectedStationDiscipline() const {
    return CharHost()->SelectedCraftingStation();
}

// The crafting screen stores the discipline it showed last in the
// preferences; the manager corrects it when that one is no longer active.
uint32_t CPlayer::ShownDiscipline() const {
    return CharHost()->GetPrefValue(CRAFTING_PREF_LAST_DISCIPLINE);
}

void CPlayer::SetShownDiscipline(uint32_t discipline) {
    CharHost()->SetPrefValue(CRAFTING_PREF_LAST_DISCIPLINE, discipline);
}

}  // namespace CharClient
