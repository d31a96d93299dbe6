#pragma once
// The guild's value formats as the portal service stores them: app data
// values (message of the day, emblem, influence, research levels, tech
// inventory, role permissions) and history event data, and the upgrade
// cost rules. Parsers never trust the text: a value that does not follow
// its format leaves the record empty and says so.

#include "Core/Basics/Types.h"
#include "Game/Guild/GuildClientContext.h"

#include <string>
#include <vector>

namespace GuildCommon {

// A raw app data value.
class CGuildAppData {
public:
    virtual ~CGuildAppData() = default;
    void SetRaw(const char* value) { m_raw = value ? value : ""; }
    const std::string& GetRaw() const { return m_raw; }

protected:
    std::string m_raw;
};

// A value that holds one unsigned decimal number (0 when it holds none).
class CGuildAppDataUnsigned : public CGuildAppData {
public:
    explicit CGuildAppDataUnsigned(const char* value = nullptr) { Parse(value); }
    void Parse(const char* value);
    uint32_t GetValue() const { return m_value; }

private:
    uint32_t m_value = 0;
};

// A message of the day: "1;<36-character GUID>;<UTF-8 text>". Any other
// version, or a malformed value, leaves the author zero and the text empty.
class CMotdEvent {
public:
    static constexpr uint32_t TEXT_MAX_CHARS = 256;
    explicit CMotdEvent(const char* value = nullptr) { Parse(value); }
    virtual ~CMotdEvent() = default;
    bool Parse(const char* value);
    const Guid& GetAuthorId() const { return m_authorId; }
    const std::u16string& GetText() const { return m_text; }

protected:
    Guid m_authorId{};
    std::u16string m_text;
};

class CMotdAppData : public CMotdEvent, public CGuildAppData {
public:
    explicit CMotdAppData(const char* value = nullptr) : CMotdEvent(value) { SetRaw(value); }
};

// "bg,fg,flags,c1,c2,c3", each a C integer literal.
class CEmblemEntry : public CGuildAppData {
public:
    explicit CEmblemEntry(const char* value);
    bool IsValid() const { return m_valid; }
    int32_t GetBackground() const { return m_values[0]; }
    int32_t GetForeground() const { return m_values[1]; }
    int32_t GetFlags() const { return m_values[2]; }
    int32_t GetColor(uint32_t index) const { return m_values[3 + index]; }

private:
    int32_t m_values[6] = {};
    bool m_valid = false;
};

// "inf_available": a signed 64-bit decimal amount.
class CInfluenceEntry : public CGuildAppData {
public:
    explicit CInfluenceEntry(const char* value = nullptr);
    bool IsValid() const { return m_valid; }
    int64_t GetValue() const { return m_influenceAvailable; }

private:
    int64_t m_influenceAvailable = 0;
    bool m_valid = false;
};

class CUpgradeResearchLevel : public CGuildAppDataUnsigned {
public:
    using CGuildAppDataUnsigned::CGuildAppDataUnsigned;
};

class CTechInventoryEntry : public CGuildAppDataUnsigned {
public:
    using CGuildAppDataUnsigned::CGuildAppDataUnsigned;
};

// A role's own data: its icon and permission bits.
class CRole {
public:
    // Bit n is bit n mod 8 of byte n / 8.
    bool TestBit(uint32_t bit) const {
        return bit / 8 < m_permissions.size() && (m_permissions[bit / 8] >> (bit % 8)) & 1;
    }
    uint32_t GetBitCount() const { return static_cast<uint32_t>(m_permissions.size() * 8); }
    // Base64 text of the bit bytes; false (set emptied) when it is not Base64.
    bool SetPermissionsValue(const char* value);
    const std::string& GetPermissionsRaw() const { return m_permissionsRaw; }

protected:
    uint32_t m_icon = 0;
    std::vector<uint8_t> m_permissions;
    std::string m_permissionsRaw;
};

// Combined influence: "1;" then groups "type;count;amount;".
class CInfluenceEventCombined {
public:
    explicit CInfluenceEventCombined(const char* data);
    const std::vector<GuildClient::InfluenceCombinedEntry>& GetEntries() const { return m_entries; }

protected:
    std::vector<GuildClient::InfluenceCombinedEntry> m_entries;
};

// Single influence: "v;type;a;b;c;" then 24-character Base64 ids, each with ';'.
class CInfluenceEventSingle {
public:
    explicit CInfluenceEventSingle(const char* data);
    virtual ~CInfluenceEventSingle() = default;

protected:
    uint32_t m_activityType = GuildClient::GUILD_INFLUENCE_ACTIVITY_TYPES;
    uint32_t m_values[3] = {};
    std::vector<Guid> m_ids;
};

// Upgrade: "1;dataId;unsigned;signed;<36-character GUID>".
class CUpgradeEvent {
public:
    explicit CUpgradeEvent(const char* data);

protected:
    int32_t m_signedValue = 0;
    uint32_t m_unsignedValue = 4;
    const Content::CGuildUpgradeDef* m_upgradeDef = nullptr;
    Guid m_id{};
};

// Brings single-influence data to the current version (1); false when the
// data's version is not one (0 or no number).
bool GuildInfluenceVersionUpgrade(const char* data, std::string* out);

// The low 16 bits of ((time + 30) / 60), exclusive-or the hash of the data.
uint32_t GuildHistoryEventId(uint32_t time, const char* data);

// Milliseconds to whole seconds, halves away from zero.
int64_t GuildMsToSeconds(int64_t ms);

}  // namespace GuildCommon

// The influence that boosting the upgrade by seconds costs.
uint32_t GuildUpgradeBoostCost(const Content::CGuildUpgradeDef* upgradeDef, uint32_t seconds);
// min(build seconds / 4, remaining seconds).
uint32_t GuildUpgradeBoostSeconds(const Content::CGuildUpgradeDef* upgradeDef, uint32_t remainingSeconds);
// The upgrade definition of a data id, or null.
const Content::CGuildUpgradeDef* GuildFindUpgradeDef(uint32_t dataId);
