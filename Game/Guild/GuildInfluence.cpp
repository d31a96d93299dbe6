/*
 * Keeps one guild's influence up to date: its available amount, research levels, owned tech items,
 * build queue and timed active upgrades. App data values replace single entries, while the queue
 * arrives as a whole between a begin and an end call, so that items left out can be dropped. State
 * is changed first and listeners are told through the guild afterwards, with removed objects kept
 * alive until they have heard. Queued upgrades count down on the system clock, active ones on the
 * agent world's clock with a timer that ends them.
 */
#include "Game/Guild/GuildInternal.h"

#include "Core/Platform/Common/Log.h"
#include "Core/Platform/Common/Time.h"
#include "Engine/Agent/AgentWorld.h"
#include "Game/Content/ContentDefs.h"

#include <algorithm>

namespace GuildClient {

namespace {

constexpr uint32_t APP_DATA_KEY_INF_AVAILABLE = 5;
constexpr uint32_t APP_DATA_KEY_TECH_INVENTORY = 8;
constexpr uint32_t APP_DATA_KEY_UPGRADE_LEVEL = 9;
constexpr uint32_t QUEUE_UNIQUE_IDS = 32;

// Walks a map by position for a caller-owned index and returns a pointer the map still owns. Order
// is by ascending key. The index is a plain count, so adding or removing an item between calls can
// make the walk skip or repeat one.
template <typename Map>
typename Map::mapped_type::element_type* EnumMap(const Map& map, uint32_t* index) {
    if (!index || *index >= map.size())
        return nullptr;
    auto it = map.begin();
    std::advance(it, *index);
    ++*index;
    return it->second.get();
}

}  // namespace

// Queued upgrade.

uint32_t CUpgradeQueued::GetRemainingMs() const {
    // An upgrade that is not running reports its full build time, or 0 without a definition.
    const uint32_t buildMs = m_upgradeDef ? static_cast<uint32_t>(m_upgradeDef->GetBuildTime()) : 0;
    if (!m_running)
        return buildMs;
    // Unsigned subtraction wraps once the end has passed: with an end of 5000 and a clock of 5100
    // it gives 4294967196, which exceeds the build time and so reads as 0. The same subtraction
    // stays right when the clock itself wraps.
    const uint32_t remaining = m_endTime - TimeGetMs();
    return remaining > buildMs ? 0 : remaining;
}

void CUpgradeQueued::SetSeconds(uint32_t seconds) {
    // Zero seconds means waiting, not finished: the old end time stays but is ignored, and
    // GetRemainingMs gives the full build time again.
    m_running = seconds != 0;
    if (m_running)
        m_endTime = TimeGetMs() + seconds * 1000;
}

// Active upgrade.

uint32_t CActiveUpgrade::GetRemainingMs() const {
    if (!m_upgradeDef)
        return 0;
    uint64_t duration = 0;
    switch (m_upgradeDef->GetUpgradeType()) {
        case GUILD_UPGRADE_TYPE_BOOST:
            // A boost lasts for its buff duration and a consumable for its recharge time; other
            // types have no time to show and return 0.
            if (const Content::CGuildUpgradeBoost* boost = m_upgradeDef->GetGuildUpgradeBoost())
                duration = boost->GetBuffDuration();
            break;
        case GUILD_UPGRADE_TYPE_CONSUMABLE:
            if (const Content::CGuildUpgradeConsumable* consumable = m_upgradeDef->GetGuildUpgradeConsumable())
                duration = consumable->GetRechargeTime();
            break;
        default:
            return 0;
    }
    if (!IsLinked())
        return 0;
    // A due time already past wraps to a huge value, exceeds the duration and reads as 0.
    const uint32_t remaining = GetDue() - AgentWorldGetTime();
    return remaining > duration ? 0 : remaining;
}

void CActiveUpgrade::OnTimer() {
    // The parent destroys this object during the call, so nothing may touch a member after it.
    if (m_parent)
        m_parent->ExpireActiveUpgrade(this);
}

void CActiveUpgrade::Restart(uint32_t seconds) {
    // Without an agent world the timer is left as it was; SetActiveUpgrade still adds a new
    // upgrade to the map, just with no expiry scheduled.
    if (!AgentWorldGet()) {
        LogPrintf(LOG_ERROR, "Guild: no agent world to time an active upgrade");
        return;
    }
    const uint64_t ms = static_cast<uint64_t>(seconds) * 1000;
    // Zero seconds becomes 1 ms, so an upgrade that has run out still ends through the timer. The
    // upper bound keeps the delay within 31 bits: 3,000,000 seconds would be 3,000,000,000 ms and
    // is cut to 2,147,483,647.
    Schedule(ms ? static_cast<uint32_t>(std::min<uint64_t>(ms, 0x7FFFFFFF)) : 1);
}

// Influence.

CInfluence::~CInfluence() {
    // Active upgrades go first, and their destructors cancel the timers while the rest of this
    // object still stands. No listener is told.
    m_activeUpgrades.clear();
    m_queue.clear();
    m_researchLevels.clear();
    m_techInventory.clear();
}

IActiveUpgrade* CInfluence::EnumActiveUpgrades(uint32_t* index) const {
    return EnumMap(m_activeUpgrades, index);
}

IUpgradeQueued* CInfluence::EnumQueue(uint32_t* index) const {
    // Follows the vector's order, which matches the queue indexes once QueueEnd has sorted it.
    if (!index || *index >= m_queue.size())
        return nullptr;
    return m_queue[(*index)++].upgrade.get();
}

ITechInventoryItem* CInfluence::EnumTechInventory(uint32_t* index) const {
    return EnumMap(m_techInventory, index);
}

// A category out of range or not yet reported counts as level 0.
uint32_t CInfluence::GetResearchLevel(uint32_t category) const {
    if (category >= GUILD_CATEGORY_TYPES)
        return 0;
    auto it = m_researchLevels.find(category);
    return it == m_researchLevels.end() ? 0 : it->second->GetValue();
}

uint32_t CInfluence::GetTechItemCount(const Content::CGuildUpgradeDef* upgradeDef) const {
    if (!upgradeDef)
        return 0;
    auto it = m_techInventory.find(upgradeDef->GetDataId());
    return it == m_techInventory.end() ? 0 : it->second->GetValue();
}

uint32_t CInfluence::GetOwnedAndQueuedCount(const Content::CGuildUpgradeDef* upgradeDef) const {
    return GetQueuedCount(upgradeDef) + GetTechItemCount(upgradeDef);
}

uint32_t CInfluence::GetQueuedCount(const Content::CGuildUpgradeDef* upgradeDef) const {
    if (!upgradeDef)
        return 0;
    return static_cast<uint32_t>(std::count_if(m_queue.begin(), m_queue.end(), [&](const QueueEntry& entry) {
        return entry.upgrade->GetUpgradeDef() == upgradeDef;
    }));
}

bool CInfluence::MeetsPrerequisites(const Content::CGuildUpgradeDef* upgradeDef) const {
    if (!upgradeDef)
        return false;
    // The research level must reach the upgrade's own level: 3 is enough for an upgrade of level
    // 3, 2 is not.
    if (static_cast<int64_t>(GetResearchLevel(upgradeDef->GetCategoryType())) < upgradeDef->GetUpgradeLevel())
        return false;
    for (uint32_t i = 0; i < upgradeDef->GetPrerequisiteCount(); ++i) {
        const auto* prerequisite = Content::ContentDefCast<Content::CGuildUpgradeDef>(upgradeDef->GetPrerequisite(i));
        // Only owned items satisfy a prerequisite; a queued one does not count. A prerequisite
        // that is no upgrade definition fails the whole check.
        if (!prerequisite || !GetTechItemCount(prerequisite))
            return false;
    }
    return true;
}

IActiveUpgrade* CInfluence::FindActiveUpgrade(const Content::CGuildUpgradeDef* upgradeDef) const {
    if (!upgradeDef)
        return nullptr;
    auto it = m_activeUpgrades.find(upgradeDef->GetDataId());
    return it == m_activeUpgrades.end() ? nullptr : it->second.get();
}

ITechInventoryItem* CInfluence::FindTechItem(const Content::CGuildUpgradeDef* upgradeDef) const {
    if (!upgradeDef)
        return nullptr;
    auto it = m_techInventory.find(upgradeDef->GetDataId());
    return it == m_techInventory.end() ? nullptr : it->second.get();
}

void CInfluence::ApplyAppData(uint32_t key, const char* value) {
    if (key != APP_DATA_KEY_INF_AVAILABLE)
        return;
    // Read before the assignment, because listeners get the old amount as an argument and can ask
    // the getter for the new one.
    const int64_t old = m_influence.GetValue();
    // Parsed into a local first, so a malformed or negative amount leaves the current one
    // untouched.
    GuildCommon::CInfluenceEntry entry(value);
    if (!entry.IsValid() || entry.GetValue() < 0) {
        LogPrintf(LOG_ERROR, "Guild: influence \"%.32s\" is not a valid amount; dropped", value ? value : "");
        return;
    }
    m_influence = entry;
    m_guild->Notify(&IGuildNotify::OnInfluenceChanged, old);
}

void CInfluence::ApplyIndexedAppData(uint32_t key, uint32_t index, const char* value) {
    // A null or empty value deletes the entry; a value that parses to zero keeps it with a count
    // of 0.
    const bool remove = !value || !*value;
    if (key == APP_DATA_KEY_UPGRADE_LEVEL) {
        auto it = m_researchLevels.find(index);
        const uint32_t old = it == m_researchLevels.end() ? 0 : it->second->GetValue();
        if (remove) {
            if (it != m_researchLevels.end())
                m_researchLevels.erase(it);
        } else if (it != m_researchLevels.end()) {
            it->second->Parse(value);
        } else {
            m_researchLevels.emplace(index, std::make_unique<GuildCommon::CUpgradeResearchLevel>(value));
        }
        // The map keeps the raw index, but listeners get GUILD_CATEGORY_TYPES for one out of
        // range. They are told even if the level did not change.
        const uint32_t category = index < GUILD_CATEGORY_TYPES ? index : GUILD_CATEGORY_TYPES;
        m_guild->Notify(&IGuildNotify::OnResearchLevelChanged, category, old);
        return;
    }
    if (key != APP_DATA_KEY_TECH_INVENTORY)
        return;
    auto it = m_techInventory.find(index);
    const bool existed = it != m_techInventory.end();
    const uint32_t old = existed ? it->second->GetValue() : 0;
    // The index is the upgrade's data id, the same key that FindTechItem and GetTechItemCount use.
    const Content::CGuildUpgradeDef* def = GuildFindUpgradeDef(index);
    if (remove) {
        if (existed)
            m_techInventory.erase(it);
        // Passes the definition because the item itself is already destroyed; it is sent even if
        // the guild had no such item.
        m_guild->Notify(&IGuildNotify::OnTechItemRemoved, def);
        return;
    }
    if (!existed)
        it = m_techInventory.emplace(index, std::make_unique<CTechInventoryItem>()).first;
    CTechInventoryItem* item = it->second.get();
    // An existing item is parsed in place, so pointers to it that callers hold stay good.
    item->Parse(value);
    item->m_upgradeDef = def;
    // The old count decides, not whether the entry existed: going from 0 to 2 is an addition, from
    // 2 to 5 a change with old count 2.
    if (!old)
        m_guild->Notify(&IGuildNotify::OnTechItemAdded, static_cast<ITechInventoryItem*>(item));
    else
        m_guild->Notify(&IGuildNotify::OnTechItemChanged, static_cast<ITechInventoryItem*>(item), old);
}

void CInfluence::QueueItem(uint32_t uniqueId, uint32_t queueIndex, const Content::CGuildUpgradeDef* upgradeDef,
                           uint32_t seconds) {
    // Each id owns one bit of a 32-bit mask. The range test must come first, since shifting by 32
    // or more is undefined.
    if (uniqueId >= QUEUE_UNIQUE_IDS || (m_updatedQueueItems >> uniqueId) & 1 || !upgradeDef) {
        LogPrintf(LOG_ERROR, "Guild: queued upgrade %u is out of range, repeated or unknown; dropped", uniqueId);
        return;
    }
    m_updatedQueueItems |= 1u << uniqueId;
    auto it = std::find_if(m_queue.begin(), m_queue.end(),
                           [uniqueId](const QueueEntry& entry) { return entry.upgrade->GetUniqueId() == uniqueId; });
    // Remembered before the push, because the iterator is then pointed at the new entry and can no
    // longer tell.
    const bool added = it == m_queue.end();
    if (added) {
        m_queue.push_back({queueIndex, std::make_unique<CUpgradeQueued>(uniqueId, upgradeDef)});
        it = m_queue.end() - 1;
    }
    it->upgrade->SetSeconds(seconds);
    // Only records the position; the vector is not put in order until QueueEnd.
    it->queueIndex = queueIndex;
    IUpgradeQueued* upgrade = it->upgrade.get();
    if (added)
        m_guild->Notify(&IGuildNotify::OnUpgradeQueued, upgrade);
    else
        m_guild->Notify(&IGuildNotify::OnQueuedUpgradeChanged, upgrade);
}

void CInfluence::QueueEnd() {
    // Holds the dropped upgrades alive until their notifications are done, by which time the queue
    // no longer contains them.
    std::vector<std::unique_ptr<CUpgradeQueued>> removed;
    for (size_t i = 0; i < m_queue.size();) {
        if ((m_updatedQueueItems >> m_queue[i].upgrade->GetUniqueId()) & 1) {
            ++i;
            continue;
        }
        removed.push_back(std::move(m_queue[i].upgrade));
        // Fills the gap with the last entry and leaves i alone so that entry is tested too. With
        // ids 4, 7, 9 and marks for 4 and 9, 7 is taken out, 9 moves into its slot and is then
        // kept.
        m_queue[i] = std::move(m_queue.back());
        m_queue.pop_back();
    }
    // With the marks cleared, another QueueEnd without items in between would empty the queue.
    m_updatedQueueItems = 0;
    // Needed because indexes may have changed and filling gaps disturbs the order.
    std::stable_sort(m_queue.begin(), m_queue.end(),
                     [](const QueueEntry& a, const QueueEntry& b) { return a.queueIndex < b.queueIndex; });
    for (auto& upgrade : removed)
        m_guild->Notify(&IGuildNotify::OnUpgradeDequeued, static_cast<IUpgradeQueued*>(upgrade.get()));
}

void CInfluence::SetActiveUpgrade(const Content::CGuildUpgradeDef* upgradeDef, uint32_t seconds) {
    if (!upgradeDef)
        return;
    auto it = m_activeUpgrades.find(upgradeDef->GetDataId());
    if (it != m_activeUpgrades.end()) {
        // An upgrade already active only gets a new time, with no notification.
        it->second->Restart(seconds);
        return;
    }
    auto upgrade = std::make_unique<CActiveUpgrade>(this, upgradeDef);
    upgrade->Restart(seconds);
    // Taken before the move below, which leaves the local pointer null.
    CActiveUpgrade* added = upgrade.get();
    m_activeUpgrades.emplace(upgradeDef->GetDataId(), std::move(upgrade));
    m_guild->Notify(&IGuildNotify::OnActiveUpgradeAdded, static_cast<IActiveUpgrade*>(added));
}

void CInfluence::ExpireActiveUpgrade(CActiveUpgrade* upgrade) {
    // Searches by address, so an object that is no longer in the map is ignored.
    auto it = std::find_if(m_activeUpgrades.begin(), m_activeUpgrades.end(),
                           [upgrade](const auto& entry) { return entry.second.get() == upgrade; });
    if (it == m_activeUpgrades.end())
        return;
    // Ownership moves to a local before the erase: listeners receive a live object that lookups no
    // longer find, and it is destroyed on return.
    std::unique_ptr<CActiveUpgrade> expired = std::move(it->second);
    m_activeUpgrades.erase(it);
    m_guild->Notify(&IGuildNotify::OnActiveUpgradeExpired, static_cast<IActiveUpgrade*>(expired.get()));
}

}  // namespace GuildClient
