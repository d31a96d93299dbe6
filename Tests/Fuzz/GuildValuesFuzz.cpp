// The guild's portal value formats: the first byte picks the reader (the
// message of the day, the emblem, the influence amount, a number, role
// permissions, or a history event of one of the four list types); the rest
// is the value text. Whatever arrives, the parsed records stay in their
// bounds.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Guild/GuildHistory.h"

#include <cstring>
#include <string>

namespace {

// The order is part of the input format, since the first byte modulo MODES selects the reader. A
// mode put in the middle changes what stored inputs mean. MODES stays last because it serves as
// the count.
enum : uint8_t { MODE_MOTD, MODE_EMBLEM, MODE_INFLUENCE, MODE_UNSIGNED, MODE_PERMISSIONS, MODE_HISTORY, MODES };

constexpr uint32_t HISTORY_MODES = 4;

// The using-declaration makes the inherited setter public, so the permission text can be fed to it
// directly.
struct CPermissions : GuildCommon::CRole {
    using GuildCommon::CRole::SetPermissionsValue;
};

// Asks the event for each of its views in turn; a view that is null does not apply to this event
// and is skipped.
void ReadHistory(uint32_t type, const char* data) {
    const GuildClient::CGuildHistoryListEvent event(type, 1000, data);
    FUZZ_CHECK(event.GetType() == type);
    (void)event.IsAcceptable();
    uint32_t index = 0;
    if (const auto* combined = event.GetInfluenceCombined()) {
        uint32_t count = 0;
        while (const GuildClient::InfluenceCombinedEntry* entry = combined->EnumEntries(&index)) {
            FUZZ_CHECK(entry->activityType <= GuildClient::GUILD_INFLUENCE_ACTIVITY_TYPES);
            ++count;
        }
        // Ties the number of entries to the text's length, so a count written in the text cannot
        // produce more than the text could hold. The 16 characters of the history-combined seed
        // allow 16 / 6 + 1 = 3.
        FUZZ_CHECK(count <= strlen(data) / 6 + 1);
    }
    if (const auto* single = event.GetInfluenceSingle()) {
        FUZZ_CHECK(single->GetActivityType() <= GuildClient::GUILD_INFLUENCE_ACTIVITY_TYPES);
        uint32_t ids = 0;
        while (single->EnumIds(&index))
            ++ids;
        // The enumeration and the stored count must agree.
        FUZZ_CHECK(ids == single->GetIdCount());
    }
    if (const auto* motd = event.GetMotdEvent())
        FUZZ_CHECK(motd->GetAuthorId() != nullptr);
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    CFuzzInput in(data, size);
    const uint8_t mode = in.U8();
    const FuzzBytes rest = in.Rest();
    // The readers take a C string, and the copy supplies the terminator the input lacks. A zero
    // byte inside ends the value early for them, while text.size() still counts everything.
    const std::string text(rest.begin(), rest.end());
    const char* value = text.c_str();
    switch (mode % MODES) {
        case MODE_MOTD: {
            const GuildCommon::CMotdAppData motd(value);
            FUZZ_CHECK(motd.GetText().size() <= GuildCommon::CMotdEvent::TEXT_MAX_CHARS);
            FUZZ_CHECK(motd.GetRaw() == value);
            break;
        }
        case MODE_EMBLEM:
            (void)GuildCommon::CEmblemEntry(value).IsValid();
            break;
        case MODE_INFLUENCE: {
            const GuildCommon::CInfluenceEntry entry(value);
            // An amount that did not parse must read as 0.
            FUZZ_CHECK(entry.IsValid() || entry.GetValue() == 0);
            break;
        }
        case MODE_UNSIGNED:
            (void)GuildCommon::CGuildAppDataUnsigned(value).GetValue();
            break;
        case MODE_PERMISSIONS: {
            CPermissions role;
            role.SetPermissionsValue(value);
            // Four characters carry at most three bytes of eight bits, so the seed's 4 characters
            // allow 24 bits and fewer than 4 allow none. The bit just past the end must read as
            // clear.
            FUZZ_CHECK(role.GetBitCount() <= text.size() / 4 * 3 * 8);
            FUZZ_CHECK(!role.TestBit(role.GetBitCount()));
            break;
        }
        default:
            // The quotient left over from the mode picks the list type: 11 is 11 % 6 = 5, history,
            // and 11 / 6 = 1, type 1.
            ReadHistory(mode / MODES % HISTORY_MODES, value);
            break;
    }
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    const std::string author = "00000007-0000-0000-0000-000000000009";
    const std::string id = "AQIDBAUGBwgJCgsMDQ4PEA==";
    // Inverse of the split in FuzzOne: types 0 to 3 give the bytes 5, 11, 17 and 23.
    auto history = [](uint32_t type) { return static_cast<uint8_t>(MODE_HISTORY + MODES * type); };
    struct Value {
        const char* name;
        uint8_t mode;
        std::string text;
    };
    const Value values[] = {
        {"motd", MODE_MOTD, "1;" + author + ";Hello guild"},
        {"emblem", MODE_EMBLEM, "1,2,0,10,0x0B,014"},
        {"influence", MODE_INFLUENCE, "9000000000"},
        {"unsigned", MODE_UNSIGNED, "42"},
        {"permissions", MODE_PERMISSIONS, "IQA="},
        {"history-combined", history(0), "1;3;2;50;11;1;5;"},
        {"history-single", history(1), "1;4;7;8;9;" + id + ";" + id + ";"},
        {"history-motd", history(2), "1;" + author + ";New text"},
        {"history-upgrade", history(3), "1;40;2;-3;" + author},
    };
    for (const Value& value : values) {
        // Braces make one element holding the mode; parentheses would make that many zero bytes.
        FuzzBytes bytes{value.mode};
        bytes.insert(bytes.end(), value.text.begin(), value.text.end());
        seeds->push_back({value.name, bytes});
    }
}
