// The guild's portal data: key and event-list elements as the portal
// client hands them to the guild's packers, and packed entries and lists as
// the guild context unpacks them. The first byte picks the reader: 0 a
// group key, 1 a role key, 2 an event list (the rest is XML text), 3 an
// app data entry, 4 an event list record (the rest is packed bytes).

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Guild/GuildAppData.h"
#include "Game/Guild/GuildDefaults.h"
#include "Services/Xml/RapidXml.h"

#include <cstring>
#include <string>

namespace {

// Sends each input down one of two paths. The record modes hand the raw bytes straight to the
// unpackers, where a refusal is a normal outcome. The XML modes go through PackXml first, and what
// a packer made must then be recognised: a list has to unpack, an entry has to have a known type.
// RegisterOnce has to run before event lists are packed, so both FuzzInit and FuzzSeeds call it.
enum : uint8_t { MODE_KEY, MODE_ROLE_KEY, MODE_EVENT_LIST, MODE_ENTRY, MODE_LIST_RECORD, MODES };

// A fixed time, so that the packing of an event list does not depend on when it runs.
constexpr uint32_t NOW = 100000;

// Packs the XML text by the mode's packer; empty when nothing packs.
FuzzBytes PackXml(uint8_t mode, std::string text) {
    RapidXml::CXParser parser(16384, 16384);
    // The parser gets a writable, terminated buffer: text is passed by value, so the caller's
    // string stays unchanged, and the copy lives until the packing is done.
    const RapidXml::IXElem* root = parser.Parse(text.data());
    if (!root)
        return {};
    TFArray<uint8_t> buffer;
    const void* data = nullptr;
    uint32_t bytes = 0;
    bool packed = false;
    if (mode == MODE_KEY)
        packed = GuildPackAppDataKey(1, root, &buffer, &data, &bytes);
    else if (mode == MODE_ROLE_KEY)
        packed = GuildPackRoleAppDataKey(1, root, &buffer, &data, &bytes);
    else
        packed = GuildPackEventList(root, &buffer, &data, &bytes, NOW);
    if (!packed)
        return {};
    // A packer that reports success must give at least one byte. This also lets callers take an
    // empty result to mean that nothing was packed.
    FUZZ_CHECK(data && bytes);
    // The bytes are copied out because data may point into buffer, which ends with this call.
    return FuzzBytes(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + bytes);
}

void ReadEntry(const FuzzBytes& bytes) {
    TFArray<uint8_t> scratch;
    // An empty body goes in as null with a length of 0, a pair the unpackers have to accept.
    const uint8_t* p = bytes.empty() ? nullptr : bytes.data();
    const uint32_t n = static_cast<uint32_t>(bytes.size());
    // Both unpackers try the same bytes, whichever form they are in. They share scratch, so the
    // first entry is checked before the second call can reuse it.
    if (const AppDataEntryUnindexed* entry = AppDataEntryUnpackUnindexed(&scratch, p, n))
        FUZZ_CHECK(entry->value && strlen(entry->value) < APP_DATA_ENTRY_VALUE_MAX_LENGTH + 1);
    if (const AppDataEntryIndexed* entry = AppDataEntryUnpackIndexed(&scratch, p, n))
        FUZZ_CHECK(entry->value && strlen(entry->value) < APP_DATA_ENTRY_VALUE_MAX_LENGTH + 1);
}

void ReadList(const FuzzBytes& bytes) {
    TFArray<uint8_t> scratch;
    const GuildEventListData* list =
        GuildEventListUnpack(&scratch, bytes.empty() ? nullptr : bytes.data(), static_cast<uint32_t>(bytes.size()));
    if (!list)
        return;
    FUZZ_CHECK(list->historyListId < GUILD_HISTORY_LIST_TYPES);
    // The count is checked before the loop relies on it to walk the events.
    FUZZ_CHECK(list->eventCount <= GUILD_EVENT_LIST_MAX_EVENTS);
    for (uint32_t i = 0; i < list->eventCount; ++i)
        FUZZ_CHECK(list->events[i].data && strlen(list->events[i].data) <= GUILD_EVENT_DATA_MAX_LENGTH);
}

FuzzBytes WithMode(uint8_t mode, const FuzzBytes& body) {
    // The braces make a vector of one element, the mode; parentheses would make one of mode zero
    // bytes.
    FuzzBytes out{mode};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

FuzzBytes Text(const std::string& text) {
    return FuzzBytes(text.begin(), text.end());
}

// The event-list tag names come with the packers' registration.
void RegisterOnce() {
    // Seeds can be made after FuzzInit in the same process, so a second call must do nothing.
    if (!GuildHistoryListTokens()->IsBuilt())
        GuildRegisterPortalPackers();
}

}  // namespace

void FuzzInit() {
    RegisterOnce();
}

void FuzzOne(const uint8_t* data, size_t size) {
    CFuzzInput in(data, size);
    // Values 0 to 4 pick a mode directly and 5 wraps to 0. An empty input reads as 0, the group
    // key.
    const uint8_t mode = in.U8() % MODES;
    const FuzzBytes body = in.Rest();
    if (mode == MODE_ENTRY)
        return ReadEntry(body);
    if (mode == MODE_LIST_RECORD)
        return ReadList(body);
    const FuzzBytes packed = PackXml(mode, std::string(body.begin(), body.end()));
    if (packed.empty())
        return;
    if (mode == MODE_EVENT_LIST) {
        ReadList(packed);
        TFArray<uint8_t> scratch;
        // ReadList returns quietly when a list is refused, so this second unpacking is what
        // demands that the packer's output is accepted.
        FUZZ_CHECK(GuildEventListUnpack(&scratch, packed.data(), static_cast<uint32_t>(packed.size())));
        return;
    }
    ReadEntry(packed);
    // ReadEntry likewise passes over bytes that neither unpacker takes, so the type is checked
    // here.
    FUZZ_CHECK(GetUnpackedAppDataEntryType(packed.data(), static_cast<uint32_t>(packed.size())) !=
               APP_DATA_ENTRY_TYPE_UNKNOWN);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    RegisterOnce();
    const std::pair<uint8_t, const char*> xml[] = {
        {MODE_KEY, "<motd scope=\"vlm\">1;00000000-0000-0000-0000-000000000001;hello</motd>"},
        {MODE_KEY, "<emblem scope=\"vlm\">1,2,0,0x10,0x20,0x30</emblem>"},
        {MODE_KEY, "<tech_inventory_7 scope=\"vlm.12\">3</tech_inventory_7>"},
        {MODE_KEY, "<inf_available scope=\"vlm.1\">250</inf_available>"},
        {MODE_ROLE_KEY, "<permissions scope=\"vlm\">IQA=</permissions>"},
        {MODE_EVENT_LIST, "<Events type=\"inf_combined\" scope=\"vlm.1\"><Event age=\"60\">1;3;2;50;</Event>"
                          "<Event age=\"5\">1;4;1;10;</Event></Events>"},
        {MODE_EVENT_LIST, "<Events type=\"motd\" scope=\"vlm\"><Event age=\"1\">"
                          "1;00000000-0000-0000-0000-000000000001;hi</Event></Events>"},
    };
    // An XML seed and its packed form share a number, which leaves a gap among the packed names
    // where nothing packs.
    int n = 0;
    for (const auto& [mode, text] : xml) {
        const std::string name = std::to_string(++n);
        seeds->push_back({"xml-" + name, WithMode(mode, Text(text))});
        const FuzzBytes packed = PackXml(mode, text);
        // The packed form gets a record mode, 4 for a list and 3 for an entry, so that FuzzOne
        // unpacks it instead of parsing it as XML.
        if (!packed.empty())
            seeds->push_back({"packed-" + name, WithMode(mode == MODE_EVENT_LIST ? MODE_LIST_RECORD : MODE_ENTRY, packed)});
    }
}
