/*
 * Joins the parsed event records of GuildCommon to the read-only interfaces that clients see. Each
 * detail class inherits a parser with its fields on one side and an interface on the other, and
 * adds just the getters between them. The list event owns the detail object that fits its type and
 * adds the time, type and id common to all events.
 */
#pragma once
// One event of a guild's history: its time, its list type, an id that
// finds repeats, and its data parsed by type.

#include "Game/Guild/GuildAppData.h"
#include "Game/Guild/GuildClientContext.h"
#include "Game/Guild/GuildCommon.h"

#include <memory>

namespace GuildClient {

// The inherited constructor parses the raw data into m_entries; the sums are worked out from these
// entries on every call, not stored.
class CGuildHistoryListEventInfluenceCombined final : public GuildCommon::CInfluenceEventCombined,
                                                      public IGuildHistoryListEventInfluenceCombined {
public:
    using CInfluenceEventCombined::CInfluenceEventCombined;
    const InfluenceCombinedEntry* EnumEntries(uint32_t* index) const override;
    int32_t GetAmountSum() const override;
    uint32_t GetCountSum() const override;
};

class CGuildHistoryListEventInfluenceSingle final : public GuildCommon::CInfluenceEventSingle,
                                                    public IGuildHistoryListEventInfluenceSingle {
public:
    using CInfluenceEventSingle::CInfluenceEventSingle;
    uint32_t GetActivityType() const override { return m_activityType; }
    // The interface counts its values from 1 and the array from 0, so GetValue1 reads element 0.
    uint32_t GetValue1() const override { return m_values[0]; }
    uint32_t GetValue2() const override { return m_values[1]; }
    uint32_t GetIdCount() const override { return static_cast<uint32_t>(m_ids.size()); }
    const Guid* EnumIds(uint32_t* index) const override;
};

class CGuildHistoryListEventMotd final : public GuildCommon::CMotdEvent, public IGuildHistoryListEventMotd {
public:
    using CMotdEvent::CMotdEvent;
    // Points into this event, so the pointer must not be kept longer than the event lives.
    const Guid* GetAuthorId() const override { return &m_authorId; }
    const wchar* GetText() const override;
};

class CGuildHistoryListEventUpgrade final : public GuildCommon::CUpgradeEvent, public IGuildHistoryListEventUpgrade {
public:
    using CUpgradeEvent::CUpgradeEvent;
    uint32_t GetUnsignedValue() const override { return m_unsignedValue; }
    int32_t GetSignedValue() const override { return m_signedValue; }
    const Guid* GetId() const override { return &m_id; }
    // May be null; IsAcceptable rejects an upgrade event without a definition.
    const Content::CGuildUpgradeDef* GetUpgradeDef() const override { return m_upgradeDef; }
};

class CGuildHistoryListEvent final : public IGuildHistoryListEvent {
public:
    // type must be below GUILD_HISTORY_LIST_TYPES.
    CGuildHistoryListEvent(uint32_t type, uint32_t time, const char* data);
    uint32_t GetEventTime() const override { return m_time; }
    uint32_t GetType() const override { return m_type; }
    // These four getters return null unless the event has that type, so a caller can test the
    // pointer instead of comparing GetType.
    const IGuildHistoryListEventInfluenceCombined* GetInfluenceCombined() const override { return m_combined.get(); }
    const IGuildHistoryListEventInfluenceSingle* GetInfluenceSingle() const override { return m_single.get(); }
    const IGuildHistoryListEventMotd* GetMotdEvent() const override { return m_motd.get(); }
    const IGuildHistoryListEventUpgrade* GetUpgrade() const override { return m_upgrade.get(); }
    uint32_t GetId() const { return m_id; }
    // Whether the merge keeps it.
    bool IsAcceptable() const;

private:
    // Made from the event's time and raw data when it is built, and fixed from then on.
    uint32_t m_id;
    uint32_t m_time;
    uint32_t m_type;
    // At most one of these four is set, chosen by the constructor from m_type. They make the event
    // movable but not copyable.
    std::unique_ptr<CGuildHistoryListEventInfluenceCombined> m_combined;
    std::unique_ptr<CGuildHistoryListEventInfluenceSingle> m_single;
    std::unique_ptr<CGuildHistoryListEventMotd> m_motd;
    std::unique_ptr<CGuildHistoryListEventUpgrade> m_upgrade;
};

}  // namespace GuildClient
