/*
 * Turns stored guild text into typed records and works out what speeding up an upgrade costs. The
 * small readers in the unnamed namespace do the strict number and GUID parsing: those taking a
 * cursor move it past the field only on success, so the record parsers can chain them with || and
 * stop at the first bad field. Most records fill local variables first and copy them to members
 * once the fields are read. Event data about upgrades also looks up its definition in the content
 * while it is parsed, and the two boost functions share GuildMsToSeconds for the build time.
 */
#include "Game/Guild/GuildCommon.h"

#include "Core/Basics/Hash.h"
#include "Core/Basics/Math.h"
#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Services/Base64/Base64.h"
#include "Services/Guid/Guid.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace GuildCommon {

namespace {

constexpr uint32_t GUID_TEXT_CHARS = 36;
constexpr uint32_t ID_BASE64_CHARS = 24;

// Reads a decimal number ended by ';' and steps past it.
bool ReadUnsigned(const char** cursor, uint32_t* value) {
    const char* p = *cursor;
    uint64_t number = 0;
    const char* start = p;
    while (*p >= '0' && *p <= '9') {
        number = number * 10 + static_cast<uint32_t>(*p - '0');
        // Checked after each digit, so the 64-bit number never grows past ten times the 32-bit
        // limit and cannot wrap.
        if (number > 0xFFFFFFFFu)
            return false;
        ++p;
    }
    // At least one digit and the ';' are required. On failure neither the value nor the cursor has
    // been written.
    if (p == start || *p != ';')
        return false;
    *value = static_cast<uint32_t>(number);
    *cursor = p + 1;
    return true;
}

bool ReadSigned(const char** cursor, int32_t* value) {
    const char* p = *cursor;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    uint32_t magnitude = 0;
    // The negative side reaches one further: "-2147483648;" is read, "2147483648;" is refused. The
    // sign is applied in unsigned arithmetic, because negating that lowest value as an int32_t
    // would overflow.
    if (!ReadUnsigned(&p, &magnitude) || magnitude > (negative ? 0x80000000u : 0x7FFFFFFFu))
        return false;
    *value = negative ? static_cast<int32_t>(0u - magnitude) : static_cast<int32_t>(magnitude);
    *cursor = p;
    return true;
}

// A whole decimal text (digits only) of at most max.
bool ParseWhole(const char* text, uint64_t max, uint64_t* value) {
    if (!text || !*text)
        return false;
    uint64_t number = 0;
    for (; *text; ++text) {
        if (*text < '0' || *text > '9')
            return false;
        const uint64_t digit = static_cast<uint64_t>(*text - '0');
        // Tests for overflow before multiplying. With max 4294967295 and number 429496729, digit 5
        // passes, but digit 6 gives (max - 6) / 10 = 429496728 and fails. The test needs max to be
        // at least 9, or max - digit would wrap.
        if (number > (max - digit) / 10)
            return false;
        number = number * 10 + digit;
    }
    *value = number;
    return true;
}

bool ReadGuid(const char* text, Guid* guid) {
    // The bounded length check comes first, so the copy cannot run past a short text.
    // GuidFromString then sees exactly 36 characters; what follows them is left to the caller.
    if (strnlen(text, GUID_TEXT_CHARS + 1) < GUID_TEXT_CHARS)
        return false;
    char buffer[GUID_TEXT_CHARS + 1];
    memcpy(buffer, text, GUID_TEXT_CHARS);
    buffer[GUID_TEXT_CHARS] = 0;
    return GuidFromString(buffer, guid);
}

}  // namespace

void CGuildAppDataUnsigned::Parse(const char* value) {
    SetRaw(value);
    uint64_t number = 0;
    m_value = ParseWhole(value, 0xFFFFFFFFu, &number) ? static_cast<uint32_t>(number) : 0;
    // ParseWhole writes number only on success, so a zero here with text other than "0" points to
    // a failed parse. Null and empty text give 0 without a log line.
    if (value && *value && !number && strcmp(value, "0") != 0)
        LogPrintf(LOG_ERROR, "Guild: value \"%.32s\" is not a number", value);
}

bool CMotdEvent::Parse(const char* value) {
    // Cleared before any check, so parsing a bad value into a used record does not leave the old
    // message behind.
    m_authorId = Guid{};
    m_text.clear();
    if (!value || strncmp(value, "1;", 2) != 0)
        return false;
    const char* p = value + 2;
    Guid author{};
    // ReadGuid has to run first: its success proves that 36 characters are there, so index 36 is
    // at worst the terminator.
    if (!ReadGuid(p, &author) || p[GUID_TEXT_CHARS] != ';') {
        LogPrintf(LOG_ERROR, "Guild: message of the day without a valid author");
        return false;
    }
    p += GUID_TEXT_CHARS + 1;
    wchar text[TEXT_MAX_CHARS + 1];
    StrUtf8ToUtf16(text, p, TEXT_MAX_CHARS + 1);
    m_authorId = author;
    m_text = text;
    return true;
}

CEmblemEntry::CEmblemEntry(const char* value) {
    SetRaw(value);
    const char* p = value ? value : "";
    for (uint32_t i = 0; i < 6; ++i) {
        char* end = nullptr;
        // strtol sets errno on overflow but does not reset it on success, so an old error would
        // otherwise fail a good number.
        errno = 0;
        const long number = strtol(p, &end, 0);
        // Each number must be followed by its own separator: a comma after the first five, the end
        // of the text after the sixth. That refuses both missing and extra numbers. Values stored
        // before a bad one stay, so readers must go by IsValid.
        if (end == p || errno || number < INT32_MIN || number > INT32_MAX || *end != (i < 5 ? ',' : '\0')) {
            LogPrintf(LOG_ERROR, "Guild: emblem value \"%.64s\" is malformed", value ? value : "");
            return;
        }
        m_values[i] = static_cast<int32_t>(number);
        p = end + 1;
    }
    m_valid = true;
}

CInfluenceEntry::CInfluenceEntry(const char* value) {
    SetRaw(value);
    if (!value || !*value)
        return;
    const bool negative = value[0] == '-';
    uint64_t magnitude = 0;
    // The sign is skipped here, so a lone "-" leaves empty text and fails. The limit is 2^63 for
    // negative amounts and 2^63 - 1 for the others, which covers the whole int64_t range.
    if (!ParseWhole(value + (negative ? 1 : 0), negative ? (1ull << 63) : INT64_MAX, &magnitude)) {
        LogPrintf(LOG_ERROR, "Guild: influence value \"%.32s\" is not a number", value);
        return;
    }
    m_influenceAvailable = negative ? static_cast<int64_t>(0ull - magnitude) : static_cast<int64_t>(magnitude);
    m_valid = true;
}

bool CRole::SetPermissionsValue(const char* value) {
    m_permissionsRaw = value ? value : "";
    m_permissions.clear();
    const uint32_t chars = static_cast<uint32_t>(m_permissionsRaw.size());
    if (!chars)
        return true;
    // Padded Base64 comes in groups of four characters. The raw text is kept even when this check
    // fails, while the bits stay empty.
    if (chars % 4) {
        LogPrintf(LOG_ERROR, "Guild: role permissions are not Base64");
        return false;
    }
    m_permissions.resize(Base64DecodeSize(chars));
    const uint32_t bytes = Base64Decode(m_permissionsRaw.c_str(), chars, m_permissions.data(),
                                        static_cast<uint32_t>(m_permissions.size()));
    // Cuts the buffer from the size reckoned by text length to the bytes really written; "IQA="
    // ends as two bytes, or 16 bits.
    m_permissions.resize(bytes);
    return true;
}

CInfluenceEventCombined::CInfluenceEventCombined(const char* data) {
    if (!data || strncmp(data, "1;", 2) != 0)
        return;
    const char* p = data + 2;
    while (*p) {
        GuildClient::InfluenceCombinedEntry entry{};
        // A group that does not read ends the list, and the groups before it are kept. A group
        // left out for its type has been read in full, so the cursor still stands at the next one.
        if (!ReadUnsigned(&p, &entry.activityType) || !ReadUnsigned(&p, &entry.count) ||
            !ReadSigned(&p, &entry.amount))
            break;
        if (entry.activityType <= GuildClient::GUILD_INFLUENCE_ACTIVITY_TYPES)
            m_entries.push_back(entry);
    }
}

CInfluenceEventSingle::CInfluenceEventSingle(const char* data) {
    std::string text;
    if (!GuildInfluenceVersionUpgrade(data, &text))
        return;
    const char* p = text.c_str();
    uint32_t version = 0;
    uint32_t type = 0;
    uint32_t values[3] = {};
    // Empty data passes the version step and fails here on the missing version. Reading into
    // locals means that a short record such as "1;4;7;" leaves the members at their defaults.
    if (!ReadUnsigned(&p, &version) || !version || !ReadUnsigned(&p, &type) || !ReadUnsigned(&p, &values[0]) ||
        !ReadUnsigned(&p, &values[1]) || !ReadUnsigned(&p, &values[2]))
        return;
    m_activityType = type < GuildClient::GUILD_INFLUENCE_ACTIVITY_TYPES ? type
                                                                         : GuildClient::GUILD_INFLUENCE_ACTIVITY_TYPES;
    memcpy(m_values, values, sizeof(m_values));
    // Asks for 25 characters, the id and its ';', before looking at index 24.
    while (strnlen(p, ID_BASE64_CHARS + 1) > ID_BASE64_CHARS && p[ID_BASE64_CHARS] == ';') {
        uint8_t bytes[Base64DecodeSize(ID_BASE64_CHARS)] = {};
        // An id must decode to exactly the size of a Guid. Any other length ends the list and
        // keeps the ids already read.
        if (Base64Decode(p, ID_BASE64_CHARS, bytes, sizeof(bytes)) != sizeof(Guid))
            break;
        Guid id;
        memcpy(&id, bytes, sizeof(id));
        m_ids.push_back(id);
        p += ID_BASE64_CHARS + 1;
    }
}

CUpgradeEvent::CUpgradeEvent(const char* data) {
    if (!data || strncmp(data, "1;", 2) != 0)
        return;
    const char* p = data + 2;
    uint32_t dataId = 0;
    uint32_t unsignedValue = 0;
    int32_t signedValue = 0;
    Guid id{};
    if (!ReadUnsigned(&p, &dataId) || !ReadUnsigned(&p, &unsignedValue) || !ReadSigned(&p, &signedValue) ||
        !ReadGuid(p, &id))
        return;
    // The lookup happens once, at construction. An id without a definition leaves this null,
    // though the other fields are still filled.
    m_upgradeDef = GuildFindUpgradeDef(dataId);
    m_unsignedValue = unsignedValue;
    m_signedValue = signedValue;
    m_id = id;
}

bool GuildInfluenceVersionUpgrade(const char* data, std::string* out) {
    out->assign(data ? data : "");
    if (out->empty())
        return true;
    const char* p = out->c_str();
    uint32_t version = 0;
    if (!ReadUnsigned(&p, &version) || version < 1) {
        LogPrintf(LOG_ERROR, "Guild: influence event of no valid version");
        out->clear();
        return false;
    }
    return true;
}

uint32_t GuildHistoryEventId(uint32_t time, const char* data) {
    // Widened to 64 bits so that adding 30 cannot wrap near the largest time. Times 119 and 121
    // both give minute 2.
    const uint32_t minute = static_cast<uint32_t>((static_cast<uint64_t>(time) + 30) / 60) & 0xFFFF;
    return minute ^ (data ? StrHash(data) : 0);
}

int64_t GuildMsToSeconds(int64_t ms) {
    // Division truncates toward zero, so the half second is added with the sign of the value: 1500
    // gives 2 and -1500 gives -2.
    return ms >= 0 ? (ms + 500) / 1000 : (ms - 500) / 1000;
}

}  // namespace GuildCommon

const Content::CGuildUpgradeDef* GuildFindUpgradeDef(uint32_t dataId) {
    Content::IContext* content = ContentContext();
    return content ? Content::ContentDefCast<Content::CGuildUpgradeDef>(content->GetGuildUpgradeDef(dataId)) : nullptr;
}

uint32_t GuildUpgradeBoostCost(const Content::CGuildUpgradeDef* upgradeDef, uint32_t seconds) {
    if (!upgradeDef)
        return 0;
    const int64_t buildSeconds = GuildCommon::GuildMsToSeconds(static_cast<int64_t>(upgradeDef->GetBuildTime()));
    // A build time under half a second rounds to 0 and would divide by zero below.
    if (buildSeconds <= 0)
        return 0;
    const float r = static_cast<float>(static_cast<double>(seconds) / static_cast<double>(buildSeconds));
    const float cost = static_cast<float>(upgradeDef->GetCost() * 10) * r;
    // A cost of 100 with a 60 second build, boosted by 15 seconds, gives 1000 * 0.25 = 250 and is
    // rounded here. Larger costs take the slower path, which stops at 0xFFFFFFFF.
    if (cost >= -0.5f && cost <= 4194303.0f)
        return MathRoundToUnsigned(cost);
    // Beyond the fast rounding's range.
    return cost < 0 ? 0 : cost >= 4294967295.0f ? 0xFFFFFFFFu : static_cast<uint32_t>(std::lround(cost));
}

uint32_t GuildUpgradeBoostSeconds(const Content::CGuildUpgradeDef* upgradeDef, uint32_t remainingSeconds) {
    if (!upgradeDef)
        return 0;
    const int64_t buildSeconds = GuildCommon::GuildMsToSeconds(static_cast<int64_t>(upgradeDef->GetBuildTime()));
    const uint64_t quarter = buildSeconds > 0 ? static_cast<uint64_t>(buildSeconds) >> 2 : 0;
    // Compared in 64 bits; the narrowing cannot lose anything, as the quarter is then below a
    // 32-bit number.
    return quarter < remainingSeconds ? static_cast<uint32_t>(quarter) : remainingSeconds;
}
