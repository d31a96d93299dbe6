/*
 * Turns one raw history record into a typed event and gives read access to its parts. The event's
 * constructor picks the parsed object by list type, and the acceptance test later relies on that
 * choice when it reads the object without a null check. Lists inside an event are walked with an
 * index that the caller owns.
 */
#include "Game/Guild/GuildHistory.h"

#include "Engine/Controls/CtlTextMarkup.h"
#include "Engine/Text/Text.h"

namespace GuildClient {

namespace {

constexpr uint32_t TEXT_LITERAL_WRAP = 49804;

}  // namespace

// The caller starts at 0 and each hit advances the index. With two entries the calls give entry 0,
// entry 1, then null, with the index left at 2.
const InfluenceCombinedEntry* CGuildHistoryListEventInfluenceCombined::EnumEntries(uint32_t* index) const {
    if (!index || *index >= m_entries.size())
        return nullptr;
    return &m_entries[(*index)++];
}

// Adds in 64 bits so that large partial sums cancel out before the total is narrowed.
int32_t CGuildHistoryListEventInfluenceCombined::GetAmountSum() const {
    int64_t sum = 0;
    for (const InfluenceCombinedEntry& entry : m_entries)
        sum += entry.amount;
    return static_cast<int32_t>(sum);
}

uint32_t CGuildHistoryListEventInfluenceCombined::GetCountSum() const {
    uint32_t sum = 0;
    for (const InfluenceCombinedEntry& entry : m_entries)
        sum += entry.count;
    return sum;
}

const Guid* CGuildHistoryListEventInfluenceSingle::EnumIds(uint32_t* index) const {
    if (!index || *index >= m_ids.size())
        return nullptr;
    return &m_ids[(*index)++];
}

const wchar* CGuildHistoryListEventMotd::GetText() const {
    return MarkupQuoteCoded(TEXT_LITERAL_WRAP, m_text.c_str());
}

// The id comes from time and data alone; the list type has no part in it.
CGuildHistoryListEvent::CGuildHistoryListEvent(uint32_t type, uint32_t time, const char* data)
    : m_id(GuildCommon::GuildHistoryEventId(time, data)), m_time(time), m_type(type) {
    switch (type) {
        case GUILD_HISTORY_LIST_TYPE_INFLUENCE_COMBINED:
            m_combined = std::make_unique<CGuildHistoryListEventInfluenceCombined>(data);
            break;
        case GUILD_HISTORY_LIST_TYPE_INFLUENCE_SINGLE:
            m_single = std::make_unique<CGuildHistoryListEventInfluenceSingle>(data);
            break;
        case GUILD_HISTORY_LIST_TYPE_MOTD:
            m_motd = std::make_unique<CGuildHistoryListEventMotd>(data);
            break;
        case GUILD_HISTORY_LIST_TYPE_UPGRADES:
            m_upgrade = std::make_unique<CGuildHistoryListEventUpgrade>(data);
            break;
        // An unknown type leaves all four pointers null, and IsAcceptable then answers false.
        default:
            break;
    }
}

bool CGuildHistoryListEvent::IsAcceptable() const {
    switch (m_type) {
        case GUILD_HISTORY_LIST_TYPE_INFLUENCE_COMBINED:
        case GUILD_HISTORY_LIST_TYPE_MOTD:
            return true;
        case GUILD_HISTORY_LIST_TYPE_INFLUENCE_SINGLE:
            // m_single is set here because the constructor builds it for this very type.
            return m_single->GetActivityType() < GUILD_INFLUENCE_ACTIVITY_TYPES;
        case GUILD_HISTORY_LIST_TYPE_UPGRADES:
            return m_upgrade->GetUpgradeDef() != nullptr;
        default:
            return false;
    }
}

}  // namespace GuildClient
