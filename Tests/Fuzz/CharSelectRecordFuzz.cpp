// The account's character records as the character select screen reads
// them: any 580 bytes give a bounded name and either a valid summary in
// range or none, and no preview for a summary that is not valid.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Net/GcApi.h"
#include "Game/Net/GcInternal.h"
#include "Game/Ui/Widgets/CharSelect/CsPreview.h"
#include "Game/Ui/Widgets/CharSelect/CsSummary.h"

#include <cstring>

namespace {

// The one map id the content below answers for; the unknown-map seed uses 99 to miss it.
constexpr uint16_t MAP_KNOWN = 30;

class CContent final : public Content::IContext {
public:
    CContent() {
        m_map.m_header.m_contentType = Content::CMapDef::TYPE;
        m_map.m_DataId = MAP_KNOWN;
    }
    // Any other type or id gives null, as for a definition the content lacks. The pointer returned
    // lies inside this object.
    const Content::IContentDef* FindByDataId(uint32_t type, uint32_t dataId) override {
        return type == Content::CMapDef::TYPE && dataId == m_map.m_DataId ? &m_map.m_header : nullptr;
    }
    Content::CMapDef m_map = {};
};

// Static storage, because FuzzInit installs its address and every later run looks maps up through
// it.
CContent s_content;

}  // namespace

void FuzzInit() {
    ContentContextSet(&s_content);
}

void FuzzOne(const uint8_t* data, size_t size) {
    // Input shorter than the record leaves the remaining fields zero, and bytes beyond it are
    // ignored.
    GcCharacterRecord record = {};
    memcpy(&record, data, size < sizeof(record) ? size : sizeof(record));

    wchar name[CHAR_SELECT_NAME_CHARS];
    // The fill is not zero, so a name left without its terminator runs on through the buffer and
    // fails the length check.
    memset(name, 0xEE, sizeof(name));
    CharSelectCopyName(record, name);
    uint32_t length = 0;
    while (length < CHAR_SELECT_NAME_CHARS && name[length])
        ++length;
    FUZZ_CHECK(length <= GC_CHAR_NAME_CHARS);
    FUZZ_CHECK(CharSelectNameEquals(record, name));

    CharSummary summary;
    // The fill marks the summary as untouched. When dataBytes does not match, level must still
    // read 0xEE, which proves that nothing was written.
    memset(&summary, 0xEE, sizeof(summary));
    const int valid = CharSelectGetSummary(&record, &summary);
    if (record.dataBytes != sizeof(CharSummary))
        FUZZ_CHECK(!valid && summary.level == 0xEE);
    if (valid) {
        FUZZ_CHECK(summary.level <= CHAR_SUMMARY_MAX_LEVEL && summary.profession >= 1 &&
                   summary.profession <= CHAR_SUMMARY_PROFESSIONS && summary.mapId == MAP_KNOWN);
    }
    // Null is expected for a valid summary too, here where the content knows nothing but one map.
    Composite::IComposite* preview = CharSelectCreatePreview(nullptr, record, false);
    FUZZ_CHECK(!preview);

    // As the connection keeps it, with its name cut to fit.
    GcAccountReset();
    // The account was reset just before, so this character must come out at index 0 with a count
    // of 1.
    GcApiSetCharacterInfo(name, record.id, record.dataBytes, record.data);
    GcCharacterRecord stored;
    FUZZ_CHECK(CharSelectGetLive(0, &stored) && CharSelectCountLive() == 1);
    // The result is not checked; the stored copy only has to be readable.
    CharSelectGetSummary(&stored, &summary);
    // Account state is global, so it is emptied lest it reach the next input.
    GcAccountReset();
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    const struct {
        const char* name;
        const char16_t* character;
        uint8_t level, profession;
        uint16_t mapId;
        uint32_t bytes;
    } SAMPLES[] = {
        {"valid", u"Ann", 10, 2, MAP_KNOWN, sizeof(CharSummary)},
        {"full-name", u"ABCDEFGHIJKLMNOPQRS", 80, 8, MAP_KNOWN, sizeof(CharSummary)},
        {"level-81", u"Bob", 81, 2, MAP_KNOWN, sizeof(CharSummary)},
        {"unknown-map", u"Cyd", 10, 2, 99, sizeof(CharSummary)},
        {"short-summary", u"Dee", 10, 2, MAP_KNOWN, 100},
    };
    for (const auto& s : SAMPLES) {
        CharSummary summary = {};
        summary.level = s.level;
        summary.profession = s.profession;
        summary.mapId = s.mapId;
        summary.race = 2;
        summary.sex = 1;
        const uint8_t id[16] = {1, 2, 3};
        GcAccountReset();
        // Samples go through the account interface, so a seed has the very record layout that
        // FuzzOne copies back in.
        GcApiSetCharacterInfo(s.character, id, s.bytes, &summary);
        GcCharacterRecord record;
        GcApiGetCharacterInfo(0, &record);
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&record);
        seeds->push_back({s.name, FuzzBytes(bytes, bytes + sizeof(record))});
    }
    GcAccountReset();
}
