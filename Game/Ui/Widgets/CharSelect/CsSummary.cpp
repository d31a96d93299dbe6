/*
 * Reads character records for the select screen: checks and copies the packed summary, walks the
 * live records, and handles names that may lack a terminator. No list is cached; counting and
 * fetching each walk the records from index 0, so an index k holds only while the records stay the
 * same.
 */
#include "Game/Ui/Widgets/CharSelect/CsSummary.h"

#include "Core/Platform/Common/Log.h"

#include "Game/Char/CharConst.h"
#include "Game/Content/ContentContext.h"

#include <cstring>

int CharSelectGetSummary(const GcCharacterRecord* record, CharSummary* out) {
    if (!record || !out || record->dataBytes != sizeof(CharSummary))
        return 0;
    memcpy(out, record->data, sizeof(CharSummary));
    if (out->level > CHAR_SUMMARY_MAX_LEVEL || out->race >= CHAR_RACES || out->sex >= CHAR_SEXES ||
        out->profession < 1 || out->profession > CHAR_SUMMARY_PROFESSIONS || out->value34 > CHAR_SUMMARY_MAX_VALUE34)
        return 0;
    // Without a content context the map cannot be checked, and the summary counts as invalid.
    Content::IContext* content = ContentContext();
    return content && content->GetMapDef(out->mapId) ? 1 : 0;
}

bool CharSelectIsLive(const GcCharacterRecord& record) {
    return record.state == 0;
}

uint32_t CharSelectCountLive() {
    GcCharacterRecord record;
    uint32_t live = 0;
    for (uint32_t i = 0; GcApiGetCharacterInfo(i, &record); ++i)
        live += CharSelectIsLive(record) ? 1 : 0;
    return live;
}

bool CharSelectGetLive(uint32_t k, GcCharacterRecord* out) {
    for (uint32_t i = 0; GcApiGetCharacterInfo(i, out); ++i) {
        // The && lets k drop on live records only: for live, deleted, live, k = 1 becomes 0 at the
        // first and matches the third. Skipped records overwrite out too.
        if (CharSelectIsLive(*out) && k-- == 0)
            return true;
    }
    return false;
}

void CharSelectCopyName(const GcCharacterRecord& record, wchar out[CHAR_SELECT_NAME_CHARS]) {
    uint32_t n = 0;
    while (n < GC_CHAR_NAME_CHARS && record.name[n]) {
        out[n] = record.name[n];
        ++n;
    }
    out[n] = 0;
}

void CharSelectDisplayName(const wchar* name, wchar out[CHAR_SELECT_NAME_CHARS]) {
    uint32_t kept = 0;
    bool dropped = false;
    for (uint32_t n = 0; name && n < GC_CHAR_NAME_CHARS && name[n]; ++n) {
        if (name[n] < 10)
            dropped = true;
        else
            out[kept++] = name[n];
    }
    out[kept] = 0;
    if (dropped)
        LogPrintf(LOG_ERROR, "CharSelect: a character name holds control characters; they are not shown");
}

bool CharSelectNameEquals(const GcCharacterRecord& record, const wchar* name) {
    if (!name)
        return false;
    uint32_t n = 0;
    for (; n < GC_CHAR_NAME_CHARS && record.name[n]; ++n) {
        if (record.name[n] != name[n])
            return false;
    }
    // A shorter name already fails in the loop at its terminator; this catches a longer one, as
    // Anne against Ann.
    return name[n] == 0;
}
