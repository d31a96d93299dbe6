/*
 * Answers lookups of game rules by a fixed key number, taking the value from the loaded content or
 * else from a built-in row. The first call of any lookup turns the rows into entries with full
 * names and typed defaults, which stay unchanged afterwards. Each lookup then checks the key and
 * its type, searches the current content context by name, and logs when it has to fall back or
 * give up.
 */
#include "Game/Content/CfgTable.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Error.h"
#include "Core/Platform/Common/Log.h"
#include "Game/Content/CfgTableRows.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"

#include <iterator>
#include <mutex>
#include <string>

using namespace Content;

namespace {

// Row 0 is a filler, so that a key is its own index; keys run from 1 to CFG_TABLE_KEYS.
static_assert(std::size(CFG_ROWS) == CFG_TABLE_KEYS + 1);

// contentType is what callers must ask for. It can differ from the type inside defaultValue, which
// is Integer for keys that name a definition.
struct CfgEntry {
    uint32_t config;
    uint32_t contentType;
    std::u16string name;
    ParamValue defaultValue;
};

CfgEntry s_entries[CFG_TABLE_KEYS + 1];
std::once_flag s_built;

// Runs once, under s_built. A row named "Configuration.Rally Health Percent" gets the prefix and
// becomes "Vlm.Common.Configuration.Rally Health Percent".
void Build() {
    for (uint32_t i = 1; i <= CFG_TABLE_KEYS; ++i) {
        const CfgRow& row = CFG_ROWS[i];
        CfgEntry& entry = s_entries[i];
        entry.config = i;
        entry.contentType = row.type;
        entry.name = std::u16string(u"Vlm.Common.") + row.name;
        switch (row.type) {
        case CONTENT_TYPE_NUMBER:
            entry.defaultValue = ContentVariantMakeFloat(row.type, static_cast<float>(row.value));
            break;
        case CONTENT_TYPE_TIME:
        case CONTENT_TYPE_TOKEN64:
            entry.defaultValue = ContentVariantMakeU64(row.type, static_cast<uint64_t>(row.value));
            break;
        case CONTENT_TYPE_INTEGER:
            entry.defaultValue = ContentVariantMakeU32(row.type, static_cast<uint32_t>(row.value));
            break;
        default:
            // Keys that name a definition.
            entry.defaultValue = ContentVariantMakeU32(CONTENT_TYPE_INTEGER, 0);
            break;
        }
    }
}

// Asserts on a key outside the table or a type other than the row's, as both are caller mistakes
// and not content errors. The range is tested before the array is indexed.
const CfgEntry& Entry(uint32_t config, uint32_t contentType) {
    std::call_once(s_built, Build);
    ASSERTMSG(config >= 1 && config <= CFG_TABLE_KEYS && s_entries[config].config == config,
              "configMapping.config == config");
    const CfgEntry& entry = s_entries[config];
    ASSERTMSG(entry.contentType == contentType, "configMapping.contentType == contentType");
    return entry;
}

NameKey Key(const CfgEntry& entry) {
    return {entry.name.c_str(), ContentHashName(entry.name.c_str())};
}

}  // namespace

// Gives null for 0 or 163 where Entry would assert, so it can be used to probe a key.
const wchar* CfgTableGetName(uint32_t config) {
    std::call_once(s_built, Build);
    return config >= 1 && config <= CFG_TABLE_KEYS ? s_entries[config].name.c_str() : nullptr;
}

// The result belongs to the content or to the static table, so the caller must not free it.
const ParamValue* CfgTableGetValue(uint32_t config, uint32_t contentType) {
    const CfgEntry& entry = Entry(config, contentType);
    const auto* def =
        ContentDefCast<CConfigurationDef>(ContentContext()->FindByName(CONTENT_TYPE_CONFIGURATION, Key(entry)));
    if (def && def->GetType() == contentType)
        return def->GetValue();
    LogPrintf(LOG_ERROR, u"CfgTable: Unable to find %s or type mismatch, using default value.", entry.name.c_str());
    return &entry.defaultValue;
}

const IContentDef* CfgTableGetDef(uint32_t config, uint32_t contentType, uint32_t* isConfiguration) {
    const CfgEntry& entry = Entry(config, contentType);
    *isConfiguration = 0;
    // Searched without a type because the name may belong to the wanted definition itself or to a
    // ConfigurationDef that refers to it.
    const IContentDef* def = ContentContext()->FindByNameAnyType(Key(entry));
    if (!def || (def->GetContentType() != contentType && def->GetContentType() != CONTENT_TYPE_CONFIGURATION)) {
        LogPrintf(LOG_ERROR, u"CfgTable: Unable to find %s in content.", entry.name.c_str());
        LogPrintf(LOG_ERROR, u"CfgTable: Could not find specified content object.");
        return nullptr;
    }
    if (const auto* configuration = ContentDefCast<CConfigurationDef>(def)) {
        if (configuration->GetType() != contentType) {
            LogPrintf(LOG_ERROR, u"CfgTable: %s holds another type (configurationDef->GetType() == contentType)",
                      entry.name.c_str());
            // isConfiguration is still 0 here; it becomes 1 only together with a non-null result.
            return nullptr;
        }
        *isConfiguration = 1;
    }
    return def;
}

const IContentDef* CfgTableGetTargetDef(uint32_t config, uint32_t contentType) {
    uint32_t isConfiguration = 0;
    const IContentDef* def = CfgTableGetDef(config, contentType, &isConfiguration);
    // Covers both a failed lookup, where def is null, and a definition found directly under the
    // key's name.
    if (!def || !isConfiguration)
        return def;
    const auto* configuration = ContentDefCast<CConfigurationDef>(def);
    return configuration ? ContentVariantGetDef(configuration->GetValue(), contentType) : nullptr;
}

uint32_t ConfigGetInt(uint32_t config) {
    const ParamValue* value = CfgTableGetValue(config, CONTENT_TYPE_INTEGER);
    // The stored bits are read as signed to detect negatives: content of -4 arrives as 0xFFFFFFFC
    // and is turned down, while 0 is accepted.
    const auto valueInt = static_cast<int32_t>(ContentVariantGetU32(value));
    if (valueInt < 0) {
        LogPrintf(LOG_ERROR, u"CfgTable: %s is negative (valueInt >= 0), using default value.",
                  CfgTableGetName(config));
        // Indexing directly is fine at this point, because CfgTableGetValue has already built the
        // table and checked the key.
        return ContentVariantGetU32(&s_entries[config].defaultValue);
    }
    return static_cast<uint32_t>(valueInt);
}
