/*
 * Checks the content schema end to end: it walks every type record reachable from the content
 * types and confirms that each enumeration and flag field points at a keyword table meant for it.
 * AllRecords gathers the records, the test reads the table number from each keyword field, and
 * TableServes compares the field's name with the expected names in TABLE_FIELD_NAMES. That list is
 * indexed by table number, so its order must follow the build order of the tables; an inserted or
 * moved table shifts each later entry. The map type field and the Sex fields are checked
 * separately, because their names alone do not settle which table is right.
 */
#include "Game/Content/ConstTokens.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentTokens.h"
#include "Game/Content/ContentTypes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace Content;

namespace {

// The field names that each keyword table serves, by place; empty for the
// tables that no field reads.
constexpr const char16_t* TABLE_FIELD_NAMES[CONTENT_TOKEN_TABLES] = {
    u"", u"", u"Flags", u"Consider", u"ParamDef, Flags", u"Attitude, DefaultAttitude", u"AreaType", u"InteractType",
    u"Type", u"Flags", u"Type", u"", u"Type", u"WeightClass", u"AudioOverrideMode", u"Type", u"Intensity", u"Type",
    u"AggroType", u"LeashType", u"Flags", u"MoraleBehavior", u"EvasionFlags, Flags", u"AffectedEvaluation",
    u"ScalingFormula", u"StackingType", u"Status", u"", u"Type", u"", u"Flags", u"Attribute", u"Type",
    u"AdjustmentType", u"Option, Flags", u"Slot", u"Type", u"", u"Profession, ProfessionFilter, PrereqProf, Type",
    u"RaceFlags, ProfessionFlags", u"ProfessionState, State", u"", u"", u"RestrictionFlags", u"Race", u"RaceFlags",
    u"Type", u"Flags", u"Collectible, Flags", u"Type", u"", u"Type", u"Compatibility", u"Flags", u"Type", u"",
    u"ParticipationMode", u"Icon", u"Aggregation", u"Flags", u"Diplomacy, Flags", u"Type", u"Type", u"Flags", u"Type",
    u"Flags", u"DamageType, Type", u"AttributeRequirement", u"Type", u"Type", u"Flags", u"Operation", u"Flags",
    u"Flags", u"Flags", u"Flags", u"Flags", u"EvasionFlags", u"", u"Flags", u"Conditions, Flags", u"", u"Type",
    u"RequirementType", u"Formation", u"Gadget, Flags", u"Gadget, Flags", u"Type", u"Flags, DamageAdjustment",
    u"Flags", u"Type", u"Activate, Deactivate, Flags", u"Flags", u"Flags", u"Flags", u"TargetType", u"Flags",
    u"Flags", u"Flags", u"Type", u"Type, GatherType", u"Permission", u"CategoryType", u"Flags", u"Flags",
    u"UpgradeType", u"Type", u"Flags", u"Type", u"ResumePolicy", u"Flags", u"Hotkey", u"BindType", u"Flags", u"Type",
    u"Flags", u"Type", u"Type", u"Flags", u"Flags", u"Flags", u"Type", u"ItemRarity, Rarity",
    u"Rentable, RestrictionFlags", u"DefenseScale, PowerScale, GoldScale", u"RentableType", u"Type, ItemType",
    u"Flags", u"Flags", u"", u"Flags", u"Flags, Options", u"Target", u"Type", u"BodyEmote", u"FacialEmote", u"",
    u"MoodMusic", u"Type", u"PlayerType", u"Race", u"Options, Race", u"Race", u"Type", u"Flags", u"Flags, Answer",
    u"Flags", u"", u"Type", u"Type", u"DevelopmentFlags", u"Flags", u"PvpFlags", u"PvpGameType",
    u"InfoInstruction, Flags", u"Keywords, Flags", u"Flags", u"TargetType", u"", u"", u"Type", u"ObjectiveType, Type",
    u"Type", u"Flags", u"Flags", u"Flags", u"Flags", u"Type", u"Flags", u"SpawnList, Flags", u"Flags", u"Type",
    u"Flags", u"Flags", u"SpawnList, Flags", u"GoalType", u"SpawnList, Flags", u"GoalType", u"Flags", u"Flags",
    u"Type", u"Flags", u"Flags", u"InstanceEntryGroup, Flags", u"Type", u"", u"DataType", u"DisplayType", u"Lifetime",
    u"LifetimeType", u"ProgressNotification", u"PvpFlags, Flags", u"RespawnType", u"Flags", u"Flags", u"Type",
    u"Flags", u"Conditions, Flags", u"ItemCategory, Flags", u"CategoryType", u"TableType, Type", u"Type", u"Flags",
    u"Type", u"Type", u"ObjectiveLevelUp, Flags", u"SiegeType", u"Type", u"Orient, OrientType", u"ObstacleAttach",
    u"Type", u"Flags", u"Type", u"Flags", u"GameType", u"Type", u"SlotType", u"TargetPreference", u"Type",
    u"WeaponSoundType", u"Type", u"DailyCycle, Flags", u"Type", u"Type", u"Flags", u"Flags", u"Chatter, Flags",
    u"Flags", u"", u"ProfessionFlags, GenderFlags", u"Habitat", u"", u"", u"", u"Flags", u"ResponseType", u"Flags",
    u"", u"Type", u"Type", u"Type", u"Line, LineType", u"Type", u"SlotType", u"Flags", u"Type", u"Camera, Flags",
    u"Type", u"Type", u"UiAnchorPoint", u"AvailableSortTypeFlags", u"CurrencyType", u"Type",
    u"Type, WeaponMainhand, WeaponOffhand, WeaponType", u"Type", u"LineType", u"Flags", u"",
};

// Tells whether the field name is one of the names listed for the table. The table number indexes
// TABLE_FIELD_NAMES directly, so the caller must have checked it against CONTENT_TOKEN_TABLES
// first. A table with an empty entry serves no field, as the loop is then not entered.
bool TableServes(uint32_t table, const std::u16string& field) {
    const std::u16string names = TABLE_FIELD_NAMES[table];
    size_t start = 0;
    // Walks the list one name at a time. For "ParamDef, Flags" and the field "Flags", the first
    // pass compares the 8 characters from 0 to 8 and fails, start becomes 10, and the second pass
    // compares "Flags" and succeeds.
    while (start < names.size()) {
        size_t end = names.find(u", ", start);
        // The last name has no separator after it, so it runs to the end of the string.
        if (end == std::u16string::npos)
            end = names.size();
        // The whole piece must be equal. A plain substring search would let "Type" match inside
        // "GatherType" or "LineType".
        if (names.compare(start, end - start, field) == 0)
            return true;
        // Steps over the comma and the space. After the last name this lands past the end of the
        // string, which ends the loop.
        start = end + 2;
    }
    return false;
}

// Every record reachable from the content types, each once.
std::vector<const TypeRecord*> AllRecords() {
    // The vector doubles as the result and as the queue of records still to be expanded, while the
    // set remembers what has been queued. Records may refer to each other or be shared by several
    // parents, so without the set a cycle would never end.
    std::vector<const TypeRecord*> records;
    std::set<const TypeRecord*> seen;
    // Accepts null, so callers can pass optional record pointers unchecked. The insert reports
    // whether the pointer was new, so a record is queued at its first sighting only.
    auto visit = [&](const TypeRecord* record) {
        if (record && seen.insert(record).second)
            records.push_back(record);
    };
    // The starting points are the records of the content types themselves; a type without a field
    // spec adds nothing.
    for (uint32_t type = 0; type < CONTENT_TYPES; ++type)
        visit(ContentGetFieldSpec(type));
    // Goes by index and reads the size anew on each pass, because visit appends to the same vector
    // inside the loop. An iterator or a range loop would be invalidated when the vector grows. The
    // loop ends once the last queued record has brought up no new ones.
    for (size_t i = 0; i < records.size(); ++i) {
        const TypeRecord* record = records[i];
        for (uint32_t f = 0; f < record->fieldCount; ++f) {
            const FieldRecord& field = record->fields[f];
            // Without a descriptor there is nothing to follow, and the casts below would yield a
            // null pointer to read through. A keyword field with no descriptor is passed over here
            // and reported by the test instead.
            if (!field.aux)
                continue;
            // The field type decides what aux points at, so each cast must agree with its case. A
            // new field type that nests records needs a case here, or the records below it stay
            // out of the test.
            switch (field.fieldType) {
            case FIELD_STRUCT_ARRAY:
            case FIELD_STRUCT:
                // A single struct and an array of structs share one descriptor type, so both lead
                // to the element record in the same way.
                visit(static_cast<const StructDesc*>(field.aux)->record);
                break;
            case FIELD_POLY: {
                const auto* poly = static_cast<const PolyDesc*>(field.aux);
                // Which alternative applies depends on the data, so each one's record is queued.
                for (uint32_t a = 0; a < poly->count; ++a)
                    visit(poly->alternatives[a].record);
                break;
            }
            case FIELD_CONDITIONS: {
                const auto* conditions = static_cast<const ConditionsDesc*>(field.aux);
                // A conditions field names two records, and both are followed; either may be null.
                visit(conditions->condition);
                visit(conditions->conditions);
                break;
            }
            default:
                break;
            }
        }
    }
    // The order is breadth first: the content types' own records come first, then the nested ones
    // in the order they were found.
    return records;
}

// Each enumeration and flag field reads a built table that serves a field of
// its name, and no record reads one attribute twice.
TEST(ContentSchema, KeywordFieldsReadTablesOfTheirName) {
    const std::vector<const TypeRecord*> records = AllRecords();
    // Guards against an empty pass: if the walk broke and found few records, the loop below would
    // have little to check and would still succeed.
    EXPECT_LT(400u, records.size());
    uint32_t keywordFields = 0;
    for (const TypeRecord* record : records) {
        // Made anew for each record, so the same field name may recur in different records but not
        // twice among the keyword fields of one.
        std::set<std::u16string> names;
        for (uint32_t f = 0; f < record->fieldCount; ++f) {
            const FieldRecord& field = record->fields[f];
            // Other field types hold no keyword table. They are skipped before the name is
            // recorded, so the duplicate check covers enumeration and flag fields only.
            if (field.fieldType != FIELD_ENUM && field.fieldType != FIELD_FLAGS)
                continue;
            ++keywordFields;
            // Adds "Record.Field" to each failure message in this pass, since one loop covers
            // hundreds of fields. The names are narrowed unit by unit, which keeps ASCII names
            // intact.
            SCOPED_TRACE(std::string(record->name, record->name + std::char_traits<char16_t>::length(record->name)) +
                         "." + std::string(field.name, field.name + std::char_traits<char16_t>::length(field.name)));
            // An ASSERT, not an EXPECT, because the descriptor is read just below; a null one ends
            // the test here.
            ASSERT_NE(nullptr, field.aux);
            // The insert returns false when the record already had a keyword field of this name.
            EXPECT_TRUE(names.insert(field.name).second);
            // The two kinds of field have different descriptor types, so the cast must follow the
            // field type before the table number can be read.
            const uint32_t table = field.fieldType == FIELD_ENUM ? static_cast<const EnumDesc*>(field.aux)->tokenTable
                                                                 : static_cast<const FlagsDesc*>(field.aux)->tokenTable;
            // A field of a named enumeration reads that enumeration's table.
            const std::string where =
                std::string(record->name, record->name + std::char_traits<char16_t>::length(record->name)) + "." +
                std::string(field.name, field.name + std::char_traits<char16_t>::length(field.name));
            // Taken out before the range check and the name lookup, because this table comes from
            // the game constants and not from the keyword tables listed at the top.
            if (where == "MapDef.Type") {
                // The map types are the game constants' table.
                EXPECT_EQ(CONTENT_TOKEN_TABLE_MAP_TYPE, table);
                // Compares addresses: the schema must hand out the very table the constants use,
                // not a copy with equal rows.
                EXPECT_EQ(ConstGetMapTypeTable(), ContentGetFieldTokenTable(table));
                continue;
            }
            // Must stop the test on failure, because TableServes uses this number as an index
            // without checking it.
            ASSERT_LT(table, CONTENT_TOKEN_TABLES);
            EXPECT_NE(nullptr, ContentGetTokenTable(table));
            // The field name "Sex" occurs nowhere in TABLE_FIELD_NAMES, so the name check would
            // fail for these two fields. They are tied to the value table of the GenderType type
            // instead.
            const bool gender = where == "SpeciesDef.Sex" || where == "LimitedCinematicDefRole.Sex";
            if (gender)
                EXPECT_EQ(ContentTypeTableFind(u"GenderType")->valueTokenTable, ContentGetTokenTable(table));
            else if (where == "LimitedCinematicAnimationDef.Sex") {
                // A mask of sexes: bit n for sex n (its table carries the name Race).
                uint32_t female = 0;
                // Looks up one keyword to tell a mask from a plain value. With Male as sex 0 and
                // Female as sex 1, the mask gives Male 1 and Female 1 << 1 = 2, while a table of
                // plain values would give Female 1. The variable starts at 0, so a failed lookup
                // fails the next check too.
                EXPECT_TRUE(TokenTableFind(ContentGetTokenTable(table), u"Female", &female));
                EXPECT_EQ(2u, female);
            }
            else
                EXPECT_TRUE(TableServes(table, field.name)) << "table " << table;
        }
    }
    // Like the record count above, this makes sure the loop really met keyword fields and did not
    // succeed by skipping them.
    EXPECT_LT(200u, keywordFields);
}

}  // namespace
