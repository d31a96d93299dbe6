/*
 * Keeps alerts in one array per group and tells observers when one is added or dismissed. Attach
 * hooks the store up to the controlled character and player, the host and the large-scale PvP
 * context, with a flag bit per registration so that Detach undoes what was really made. Events
 * arrive in the On handlers, most of which build a temporary alert and pass it to Add, which
 * stores a clone. Dismissal has two steps: Dismiss tells observers and queues the alert, and
 * FlushDismissed later removes and deletes it. Add drops alerts unless Initialize has run.
 */
#include "Game/Char/Alert.h"

#include "Core/Platform/Common/Error.h"
#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Text/Text.h"
#include "Game/Char/CharCharacter.h"
#include "Game/Content/CfgTable.h"
#include "Game/Content/CfgTableRows.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

#include <algorithm>
#include <atomic>

namespace Alert {

namespace {

// Ids start at 1 because 0 means no alert in the lookups by id and in AddVoicedBanner. The counter
// is atomic, so alerts made on different threads do not draw the same value.
std::atomic<uint32_t> s_nextId{1};

IAlertHost s_builtInHost;
// Not null at any time, as AlertSetHost puts the built-in host back for null; callers use it
// without a test.
IAlertHost* s_host = &s_builtInHost;

// The outside registrations in bit order.
constexpr uint32_t OUTSIDE_REGISTRATIONS[] = {ALERT_REG_CHAT, ALERT_REG_EVENT,  ALERT_REG_POINT_OF_INTEREST,
                                              ALERT_REG_PORTAL, ALERT_REG_PVP,   ALERT_REG_SECTOR,
                                              ALERT_REG_VENDOR};

constexpr uint32_t ARRAY_GROWTH = 64;

// The key names a configuration value that holds the required level. A hotkey slot without use
// holds ALERT_HOTKEY_NONE.
struct UnlockRow {
    uint32_t levelKey;
    uint32_t hotkey0, hotkey1;
};

// The index of a row goes into the unlock alert and is compared with WEAPON_SWAP_ROW, so the order
// of the rows matters.
constexpr UnlockRow UNLOCK_ROWS[] = {
    {Content::CfgKey(u"Configuration.Alerts.UI Alert Level Up Unlock 1 Level Requirement"), 157, ALERT_HOTKEY_NONE},
    {Content::CfgKey(u"Configuration.Alerts.UI Alert Level Up Unlock 2 Level Requirement"), 157, 145},
    {Content::CfgKey(u"Configuration.Alerts.UI Alert Level Up Unlock 3 Level Requirement"), 157, ALERT_HOTKEY_NONE},
    {Content::CfgKey(u"Configuration.Alerts.UI Alert Level Up Unlock 4 Level Requirement"), 157, ALERT_HOTKEY_NONE},
    {Content::CfgKey(u"Configuration.Alerts.UI Alert Level Up Unlock 5 Level Requirement"), 157, ALERT_HOTKEY_NONE},
    {Content::CfgKey(u"Configuration.Alerts.UI Alert Level Up Unlock 6 Level Requirement"), 157, ALERT_HOTKEY_NONE},
};
// Professions without the weapon swap get no row 1.
constexpr uint32_t WEAPON_SWAP_ROW = 1;
constexpr uint32_t NOT_FOUND = 0xFFFFFFFFu;

// Compares addresses, not contents, so an equal alert at another address does not count.
template <typename T>
uint32_t IndexOf(const TFArray<T*>& array, const T* item) {
    for (uint32_t i = 0; i < array.Count(); ++i)
        if (array[i] == item)
            return i;
    return NOT_FOUND;
}

}  // namespace

// The host stays the caller's and has to outlive its use here. Detach unregisters with the host
// that is current then, so change hosts while the store is detached.
void AlertSetHost(IAlertHost* host) {
    s_host = host ? host : &s_builtInHost;
}

IAlertHost* AlertHost() {
    return s_host;
}

// AddVoicedBanner and OnTraitReport search group 1 by number, so the types they look for have to
// map to it. An unknown type asserts and falls back to group 5.
uint32_t AlertGroupOfType(uint32_t type) {
    switch (type) {
        case 0: case 3: return 0;
        case 4: case 8: case 11: case 16: return 1;
        case 2: return 2;
        case 6: case 9: return 3;
        case 7: return 4;
        case 1: case 5: case 10: case 12: case 13: case 14: case 15: return 5;
        default:
            AssertFail("No valid case for switch variable 'EAlertType'", __FILE__, __LINE__);
            return 5;
    }
}

// The group is worked out once and kept. The increment returns the old counter value, so the first
// alert gets id 1.
CAlert::CAlert(uint32_t type) : m_type(type), m_group(AlertGroupOfType(type)), m_id(s_nextId++) {}

// A copy is a new alert: it takes an id of its own.
CAlert::CAlert(const CAlert& other) : IAlert(), m_type(other.m_type), m_group(other.m_group), m_id(s_nextId++) {}

// The type is compared first because the cast is valid for that type alone. Two alerts are the
// same when they point at the same achievement definition.
bool CAlertAchievementGeneric::IsSameAs(const IAlert& other) const {
    return other.GetType() == ALERT_TYPE_ACHIEVEMENT_GENERIC &&
           static_cast<const CAlertAchievementGeneric&>(other).m_achievement == m_achievement;
}

//============================================================================
// The store
//============================================================================

CContext::~CContext() {
    // The process-wide store may still hold alerts, observers and
    // registrations at exit.
    Detach();
    // If the store was attached, Detach has already deleted the dismissed alerts, and this deletes
    // the rest. Observers hear nothing of it.
    Clear();
    while (!m_notify.IsEmpty())
        m_notify.Erase(m_notify.Head());
}

// The dismissed list points at alerts that the groups still hold, so it is emptied without
// deleting; deleting from both would free an alert twice.
void CContext::Clear() {
    for (TFArray<IAlert*>& group : m_groups) {
        for (IAlert* alert : group)
            delete alert;
        group.Free();
    }
    m_dismissed.Free();
}

// Walks all groups, since an id does not tell its group. A dismissed alert is still found until it
// is flushed. On failure both outputs keep their old values.
bool CContext::Find(uint32_t id, uint32_t* group, uint32_t* index) const {
    for (uint32_t g = 0; g < ALERT_GROUPS; ++g) {
        for (uint32_t i = 0; i < m_groups[g].Count(); ++i) {
            if (m_groups[g][i]->GetId() == id) {
                *group = g;
                *index = i;
                return true;
            }
        }
    }
    return false;
}

// The store keeps ownership: the pointer ends with the next flush of a dismissed alert or the next
// Clear. Id 0 and unknown ids give null.
const IAlert* CContext::GetAlertById(uint32_t id) const {
    ASSERTMSG(IsInitialized(), "m_flags.Test(FLAG_IS_INITIALIZED)");
    ASSERTMSG(id, "id");
    uint32_t group = 0, index = 0;
    return id && Find(id, &group, &index) ? m_groups[group][index] : nullptr;
}

// Dismissed alerts count until they are flushed. A group out of range gives 0.
uint32_t CContext::GetAlertCount(uint32_t group) const {
    ASSERTMSG(group < ALERT_GROUPS, "group < ALERT_GROUPS");
    return group < ALERT_GROUPS ? m_groups[group].Count() : 0;
}

const IAlert* CContext::GetAlert(uint32_t group, uint32_t index) const {
    ASSERTMSG(group < ALERT_GROUPS, "group < ALERT_GROUPS");
    // Has to come before the next assertion, which already reads the group's array.
    if (group >= ALERT_GROUPS)
        return nullptr;
    ASSERTMSG(index < m_groups[group].Count(), "index < alerts.Count()");
    return index < m_groups[group].Count() ? m_groups[group][index] : nullptr;
}

// An unknown id is ignored. The position found holds only until the arrays change, so it is used
// at once.
void CContext::DismissAlertById(uint32_t id) {
    ASSERTMSG(id, "id");
    uint32_t group = 0, index = 0;
    if (id && Find(id, &group, &index))
        Dismiss(group, index);
}

// A second registration of the same observer is refused, or it would hear each event twice. The
// store does not own observers.
void CContext::AddNotify(IAlertNotify* notify) {
    const bool known = m_notify.Find(notify).IsValid();
    ASSERTMSG(!known, "!m_notifyList.Contains(notify)");
    if (!known)
        m_notify.InsertAfter(notify, nullptr);
}

void CContext::RemoveNotify(IAlertNotify* notify) {
    const bool removed = m_notify.Remove(notify);
    ASSERTMSG(removed, "m_notifyList.Contains(notify)");
}

void CContext::Initialize() {
    ASSERTMSG(!IsInitialized(), "!m_flags.Test(FLAG_IS_INITIALIZED)");
    // Sets one bit and leaves the registration bits alone, so a Reset does not disturb what is
    // attached.
    m_flags |= ALERT_FLAG_INITIALIZED;
    for (TFArray<IAlert*>& group : m_groups)
        group.SetGrowStep(ARRAY_GROWTH);
    m_dismissed.SetGrowStep(ARRAY_GROWTH);
}

// Deletes the alerts without dismissal calls. Stop tells observers beforehand; Reset does not.
void CContext::Shutdown() {
    ASSERTMSG(IsInitialized(), "m_flags.Test(FLAG_IS_INITIALIZED)");
    m_flags &= ~ALERT_FLAG_INITIALIZED;
    Clear();
}

// Has no effect on an attached store. A character or player that is already controlled is picked
// up here, and later changes come through the change handlers.
void CContext::Attach() {
    if (IsAttached())
        return;
    // The bit is set only if the host accepts, so Detach does not unregister what was refused. A
    // refused registration is tried again at the next full Attach.
    for (uint32_t registration : OUTSIDE_REGISTRATIONS)
        if (!(m_flags & registration) && s_host->Register(registration, this))
            m_flags |= registration;
    // The large-scale PvP context lies below the store: no host is needed.
    if (!(m_flags & ALERT_REG_TVT) && TvtClientModule()) {
        // Remembered so that Detach removes the observer from this same object instead of asking
        // for the module again.
        m_tvt = TvtClientModule();
        m_tvt->AddObserver(this);
        m_flags |= ALERT_REG_TVT;
    }
    m_charContext = CharClientContext();
    m_charContext->AddNotify(this);
    // Either may be null, for instance before a character is controlled; the call then does
    // nothing.
    RegisterCharacter(m_charContext->GetControlledCharacter());
    RegisterPlayer(m_charContext->GetControlledPlayer());
    m_flags |= ALERT_FLAG_ATTACHED;
}

void CContext::Detach() {
    if (!IsAttached())
        return;
    // Character and player go before the context that handed them out is let go.
    UnregisterCharacter();
    UnregisterPlayer();
    if (m_charContext)
        m_charContext->RemoveNotify(this);
    m_charContext = nullptr;
    // The bit is set together with m_tvt, so it also vouches for the pointer.
    if (m_flags & ALERT_REG_TVT)
        m_tvt->RemoveObserver(this);
    m_tvt = nullptr;
    m_flags &= ~ALERT_REG_TVT;
    for (uint32_t registration : OUTSIDE_REGISTRATIONS) {
        if (m_flags & registration) {
            s_host->Unregister(registration, this);
            m_flags &= ~registration;
        }
    }
    m_flags &= ~ALERT_FLAG_ATTACHED;
    // Comes last, once the sources that could add or dismiss alerts are unhooked.
    FlushDismissed();
}

// Does not replace a registered character: the old one has to be unregistered first, as
// OnControlledCharacterChanged does.
void CContext::RegisterCharacter(CharClient::CCharacter* character) {
    if (!character || (m_flags & ALERT_REG_CHARACTER))
        return;
    character->AddNotify(static_cast<CharClient::ICharacterNotify*>(this));
    m_character = character;
    m_flags |= ALERT_REG_CHARACTER;
    // The character may have no core stats yet; OnCoreStatsRefresh tries again when they come.
    RegisterCoreStats();
}

void CContext::RegisterCoreStats() {
    CharClient::CCoreStats* coreStats = m_character ? m_character->GetCoreStats() : nullptr;
    if (!coreStats || (m_flags & ALERT_REG_CORE_STATS))
        return;
    coreStats->RegisterNotify(this);
    m_coreStats = coreStats;
    m_flags |= ALERT_REG_CORE_STATS;
}

// Each pointer is used only if its bit is set, so a call with nothing registered changes nothing.
// The core stats, registered last, go first.
void CContext::UnregisterCharacter() {
    if (m_flags & ALERT_REG_CORE_STATS)
        m_coreStats->UnregisterNotify(this);
    m_coreStats = nullptr;
    if (m_flags & ALERT_REG_CHARACTER)
        m_character->RemoveNotify(static_cast<CharClient::ICharacterNotify*>(this));
    m_character = nullptr;
    m_flags &= ~(ALERT_REG_CHARACTER | ALERT_REG_CORE_STATS);
}

// The managers get bits of their own because the skill and trait managers can go away while the
// player stays registered.
void CContext::RegisterPlayer(CharClient::CPlayer* player) {
    if (!player || (m_flags & ALERT_REG_PLAYER))
        return;
    m_player = player;
    player->RegisterNotify(static_cast<CharClient::IPlayerNotify*>(this));
    player->GetAchievementMgr()->RegisterNotify(this);
    player->GetSkillMgr()->AddNotify(this);
    player->GetTraitMgr()->AddNotify(this);
    m_flags |= ALERT_REG_PLAYER | ALERT_REG_ACHIEVEMENT_MGR | ALERT_REG_SKILL_MGR | ALERT_REG_TRAIT_MGR;
}

// Tests each bit by itself, since OnSkillMgrDestroy or OnTraitMgrDestroy may have cleared one
// already. The managers are reached through the player, so m_player is reset after them.
void CContext::UnregisterPlayer() {
    if (m_flags & ALERT_REG_TRAIT_MGR)
        m_player->GetTraitMgr()->RemoveNotify(this);
    if (m_flags & ALERT_REG_SKILL_MGR)
        m_player->GetSkillMgr()->RemoveNotify(this);
    if (m_flags & ALERT_REG_ACHIEVEMENT_MGR)
        m_player->GetAchievementMgr()->UnregisterNotify(this);
    if (m_flags & ALERT_REG_PLAYER)
        m_player->UnregisterNotify(static_cast<CharClient::IPlayerNotify*>(this));
    m_player = nullptr;
    m_flags &= ~(ALERT_REG_PLAYER | ALERT_REG_ACHIEVEMENT_MGR | ALERT_REG_SKILL_MGR | ALERT_REG_TRAIT_MGR);
}

// Ignores the argument and asks the context for the current character, which may be null.
void CContext::OnControlledCharacterChanged(CharClient::CCharacter*) {
    UnregisterCharacter();
    if (IsAttached() && m_charContext)
        RegisterCharacter(m_charContext->GetControlledCharacter());
}

void CContext::OnControlledPlayerChanged(CharClient::CPlayer*) {
    UnregisterPlayer();
    if (IsAttached() && m_charContext)
        RegisterPlayer(m_charContext->GetControlledPlayer());
}

void CContext::OnPlayerDestroyed(CharClient::CPlayer* player) {
    if (player == m_player)
        UnregisterPlayer();
}

void CContext::OnDestroy(CharClient::ICharacter* character) {
    // The null test keeps a null argument from matching when no character is registered. The cast
    // makes both sides pointers to the same base before they are compared.
    if (m_character && character == static_cast<CharClient::ICharacter*>(m_character))
        UnregisterCharacter();
}

void CContext::OnCoreStatsRefresh(CharClient::ICharacter* character) {
    if (m_character && character == static_cast<CharClient::ICharacter*>(m_character))
        RegisterCoreStats();
}

// The event brings the old level only, so the new one is read from the core stats; without them no
// alert is raised.
void CContext::OnLevelChanged(CharClient::ICharacter* character, uint32_t previous) {
    if (const CharClient::CCoreStats* coreStats = character->GetCoreStats())
        OnLevelChanged(previous, coreStats->GetLevel(), coreStats->GetProfessionValue());
}

// Clears this one bit, so that UnregisterPlayer later skips the skill manager but still releases
// the rest.
void CContext::OnSkillMgrDestroy(CharClient::CSkillMgr*) {
    if ((m_flags & ALERT_REG_SKILL_MGR) && m_player)
        m_player->GetSkillMgr()->RemoveNotify(this);
    m_flags &= ~ALERT_REG_SKILL_MGR;
}

void CContext::OnTraitMgrDestroy(CharClient::CTraitMgr*) {
    if ((m_flags & ALERT_REG_TRAIT_MGR) && m_player)
        m_player->GetTraitMgr()->RemoveNotify(this);
    m_flags &= ~ALERT_REG_TRAIT_MGR;
}

void CContext::OnTraitPointsChanged(CharClient::CTraitMgr* mgr, uint32_t previousUnspent) {
    if (mgr)
        OnTraitReport(mgr->GetUnspentTraitPoints(), previousUnspent);
}

// Without a content context, or for an id it does not know, no alert is raised.
void CContext::OnAchievementCompleted(uint32_t achievementId) {
    Content::IContext* content = ContentContext();
    if (const Content::IContentDef* achievement = content ? content->GetAchievementDef(achievementId) : nullptr)
        OnAchievementProgress(achievement);
}

void CContext::OnSkillAdded(CharClient::CSkillMgr*, const Content::CSkillDef* skill, bool, uint32_t flag) {
    if (skill)
        OnSkillUnlocked(TextEncodeId(skill->m_TextName), flag);
}

// Relies on the character still returning the core stats during this call. The character stays
// registered, so a later refresh can register new ones.
void CContext::OnCoreStatsDestroyed(CharClient::ICharacter* character) {
    CharClient::CCoreStats* coreStats = character->GetCoreStats();
    if (coreStats && coreStats == m_coreStats) {
        coreStats->UnregisterNotify(this);
        m_coreStats = nullptr;
        m_flags &= ~ALERT_REG_CORE_STATS;
    }
}

void CContext::FlushDismissed() {
    // Counts down without unsigned underflow: a count of 3 visits 2, 1, 0, and an empty list
    // visits nothing.
    for (uint32_t i = m_dismissed.Count(); i-- > 0;) {
        IAlert* alert = m_dismissed[i];
        TFArray<IAlert*>& group = m_groups[alert->GetGroup()];
        const uint32_t at = IndexOf(group, alert);
        // The pointer leaves its group before the delete, so the group does not keep a dangling
        // one. An alert no longer in its group is deleted all the same.
        if (at != NOT_FOUND)
            group.RemoveAt(at);
        delete alert;
    }
    m_dismissed.SetCount(0);
}

void CContext::Reset() {
    Shutdown();
    Initialize();
}

// The order matters: detaching first stops new events, observers then hear of the shutdown while
// the alerts still exist, and the alerts are deleted last.
void CContext::Stop() {
    Detach();
    // Listeners may remove themselves while they hear of the shutdown;
    // the others are forgotten after it.
    m_notify.ForEach(&IAlertNotify::OnAlertContextShutdown);
    while (!m_notify.IsEmpty())
        m_notify.Erase(m_notify.Head());
    if (IsInitialized())
        Shutdown();
}

// Unlike Stop, this keeps the observers and leaves an initialized store ready for new alerts.
void CContext::OnLeaveGame() {
    Detach();
    if (IsInitialized())
        Reset();
}

// The argument may be a temporary, as in the handlers below, because a clone is stored.
void CContext::Add(const IAlert& alert) {
    ASSERTMSG(IsInitialized(), "m_flags.Test(FLAG_IS_INITIALIZED)");
    if (!IsInitialized())
        return;
    const uint32_t group = alert.GetGroup();
    if (group >= ALERT_GROUPS) {
        AssertFail("No valid case for switch variable 'EAlertGroup'", __FILE__, __LINE__);
        return;
    }
    // The type test makes the cast valid. Banners leave here because they are placed by order and
    // not simply appended.
    if (group == 1 && alert.GetType() == ALERT_TYPE_VOICED_BANNER) {
        AddVoicedBanner(static_cast<const CAlertVoicedBanner&>(alert));
        return;
    }
    IAlert* stored = alert.Clone();
    m_groups[group].Add(stored);
    // Called after the alert is in its group, so an observer can already find it by id. It gets
    // the stored clone, which outlives this call.
    m_notify.ForEach(&IAlertNotify::OnAlertAdded, stored);
}

// Looks through the banners at the front of group 1. Say orders 10, 20 and 30 are queued and a
// banner of order 20 comes. If it shares its key with the 10, it is dropped. Otherwise it goes to
// index 2, before the 30, and a queued 20 or 30 with its key is dismissed afterwards.
void CContext::AddVoicedBanner(const CAlertVoicedBanner& banner) {
    TFArray<IAlert*>& group = m_groups[1];
    // The end of the group stands for no position found yet, and is where the banner goes if none
    // of higher order turns up.
    uint32_t at = group.Count();
    uint32_t replaced = 0;
    for (uint32_t i = 0; i < group.Count() && group[i]->GetType() == ALERT_TYPE_VOICED_BANNER; ++i) {
        const auto& queued = static_cast<const CAlertVoicedBanner&>(*group[i]);
        if (queued.Order() < banner.Order()) {
            // A banner of the same key that comes first wins.
            if (queued.Key() == banner.Key())
                return;
            continue;
        }
        // Zero can mark that nothing is to be replaced because ids start at 1.
        if (queued.Key() == banner.Key() && !replaced)
            replaced = queued.GetId();
        // A strict comparison puts the new banner behind those of equal order, which keeps their
        // order of arrival.
        if (queued.Order() > banner.Order() && at == group.Count())
            at = i;
    }
    IAlert* stored = banner.Clone();
    group.InsertAt(stored, at);
    m_notify.ForEach(&IAlertNotify::OnAlertAdded, stored);
    // Dismissed by id, since the insertion may have moved its index. Observers hear of the new
    // banner before the old one goes.
    if (replaced)
        DismissAlertById(replaced);
}

// The alert stays in its group with a valid pointer until FlushDismissed, so observers and callers
// that still hold it can read it.
void CContext::Dismiss(uint32_t group, uint32_t index) {
    ASSERTMSG(IsInitialized(), "m_flags.Test(FLAG_IS_INITIALIZED)");
    ASSERTMSG(group < ALERT_GROUPS, "group < ALERT_GROUPS");
    ASSERTMSG(index < m_groups[group].Count(), "index < m_groups[group].Count()");
    IAlert* alert = m_groups[group][index];
    // An alert already queued is not reported again, and a second entry would make the flush
    // delete it twice.
    if (IndexOf(m_dismissed, alert) != NOT_FOUND)
        return;
    m_notify.ForEach(&IAlertNotify::OnAlertDismissed, alert);
    m_dismissed.Add(alert);
}

//============================================================================
// Reactions
//============================================================================

void CContext::OnLevelChanged(uint32_t oldLevel, uint32_t newLevel, uint32_t profession) {
    // A level that falls or stays the same raises nothing.
    if (newLevel <= oldLevel)
        return;
    Add(CAlertLevel(newLevel));
    for (uint32_t row = 0; row < std::size(UNLOCK_ROWS); ++row) {
        if (row == WEAPON_SWAP_ROW && (profession == 3 || profession == 6))
            continue;
        const uint32_t required = ConfigGetInt(UNLOCK_ROWS[row].levelKey);
        // Tests whether the level crossed the requirement, so a jump can raise several unlocks at
        // once. From 4 to 10, requirements of 5 and 10 count and 4 does not. A requirement of 0 is
        // not crossed by any change.
        if (oldLevel < required && required <= newLevel)
            Add(CAlertLevelUpUnlock(row, UNLOCK_ROWS[row].hotkey0, UNLOCK_ROWS[row].hotkey1));
    }
}

void CContext::OnTraitReport(uint32_t current, uint32_t value) {
    if (current < value)
        return;
    // A pending level alert goes once the trait points are spent.
    const CAlertLevel probe(0);
    // At most one alert is dismissed per call, the first in the group that counts as the same as
    // the probe.
    for (IAlert* alert : m_groups[1]) {
        if (alert->IsSameAs(probe)) {
            DismissAlertById(alert->GetId());
            return;
        }
    }
}

void CContext::OnAchievementProgress(const Content::IContentDef* achievement) {
    Add(CAlertAchievementGeneric(achievement));
}

// Types other than 6 and 8 are ignored. A null text still raises an alert, with empty text.
void CContext::OnChatMessage(uint32_t type, const wchar* text) {
    if (type == 6)
        Add(CAlertError(text ? text : u""));
    else if (type == 8)
        Add(CAlertGenericUpdate(text ? text : u""));
}

void CContext::OnSectorDiscovered(const wchar* text) {
    Add(CAlertGenericUpdate(text ? text : u""));
}

void CContext::OnPoiRevealed(const wchar* text) {
    Add(CAlertRevealPoi(text ? text : u""));
}

// Raises an alert for a last value of 0 and for no other.
void CContext::OnSkillUnlocked(const wchar* name, uint32_t last) {
    if (last == 0)
        Add(CAlertSkillUnlock(name ? name : u""));
}

// Results 0, 3 and 4 raise the error unless flagged is set; any other result raises nothing.
void CContext::OnVendorTransaction(uint32_t result, bool flagged, const wchar* inventoryFullText) {
    if (!flagged && (result == 0 || result == 3 || result == 4))
        Add(CAlertError(inventoryFullText ? inventoryFullText : u""));
}

// The sector's name is encoded first and nested as a parameter of the surrounding text.
void CContext::OnSectorDiscovered(const Content::CSectorDef* sector) {
    if (!sector)
        return;
    OnSectorDiscovered(TextEncodeIdArgs(ALERT_TEXT_SECTOR_DISCOVERED,
                                        {TextParamString(TEXT_PARAM_SEGMENT_FIRST, TextEncodeId(sector->m_TextName))}));
}

void CContext::OnPoiRevealed(const Content::CPointOfInterestDef* poi, uint8_t flag) {
    if (!poi || !flag)
        return;
    // A detached store holds no characters context, so the current one is asked for instead.
    CharClient::CContext* characters = m_charContext ? m_charContext : CharClientContext();
    const CharClient::CPlayer* player = characters ? characters->GetControlledPlayer() : nullptr;
    const wchar* name = player && player->GetName() ? player->GetName() : u"Player";
    // Kept in a local variable so that the characters behind c_str() last until the text is
    // encoded.
    const std::u16string quoted = MarkupQuoted(name, MARKUP_QUOTE_ONE_LINE);
    OnPoiRevealed(TextEncodeIdArgs(poi->m_TextName, {TextParamString(TEXT_PARAM_LITERAL_FIRST, quoted.c_str())}));
}

void CContext::OnVendorTransaction(uint32_t result) {
    OnVendorTransaction(result, false, TextEncodeId(ALERT_TEXT_INVENTORY_FULL));
}

void CContext::OnBanner(uint32_t key, uint32_t order, const wchar* text, uint32_t value) {
    Add(CAlertVoicedBanner(text ? text : u"", key, order, value));
}

// Posts a chat line through the host and stores no alert, so it works without Initialize. The
// relation must be above the minimum, not equal to it, and a null or empty status posts nothing.
void CContext::OnContactStatusChanged(uint32_t relation, const wchar* name, const wchar* statusText) {
    if (relation <= ALERT_CONTACT_STATUS_MIN_RELATION || !statusText || !statusText[0])
        return;
    const std::u16string quoted = MarkupQuoted(name, MARKUP_QUOTE_ONE_LINE);
    const wchar* line = TextEncodeIdArgs(ALERT_TEXT_CONTACT_STATUS,
                                         {TextParamString(TEXT_PARAM_LITERAL_FIRST, quoted.c_str()),
                                          TextParamString(TEXT_PARAM_SEGMENT_FIRST + 1, statusText)});
    s_host->PostChatLine(ALERT_CONTACT_STATUS_CHANNEL, ALERT_CONTACT_STATUS_KIND, line);
}

}  // namespace Alert
