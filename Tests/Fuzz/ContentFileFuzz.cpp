// Content files: any bytes load as one common set and, over it, as one map
// set, or are refused with a log line; every definition the loader indexed
// is found again by its name, uid and GUID.

#include "Tests/Fuzz/FuzzTarget.h"

#include "Core/Basics/Str.h"
#include "Core/Platform/Common/Mem.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentLoader.h"
#include "Game/Content/ContentTestSupport.h"

using namespace Content;

namespace {

// Loads the input as content and proves that the index agrees with itself. FuzzOne builds a common
// pool and then a map pool on top of it from the same bytes, and runs CheckPool over each.
// CheckPool walks the pool type by type and looks up what it finds by the other routes. A pool is
// expected even for bytes that hold no content, so a null pool is a failure. FuzzSeeds writes
// files that each exercise a different group of definitions and value formats.
void CheckPool(const CPool& pool) {
    for (uint32_t type = 0; type < CONTENT_TYPES; ++type) {
        uint32_t slot = 0;
        uint32_t named = 0;
        // IterateFrom moves slot forward itself, so it starts at 0 for each type and must not be
        // changed inside the loop.
        while (const IContentDef* def = pool.IterateFrom(type, &slot)) {
            ++named;
            FUZZ_CHECK(def->GetContentType() == type);
            // A local name with a '.' is indexed but split elsewhere by a lookup.
            const bool findable = !StrChr(def->GetLocalName().str, u'.') && StrLen(def->GetNamespace().str) < 511;
            FUZZ_CHECK(!findable || pool.FindByName(type, def->GetName()) == def);
            // Name and uid must lead back to this very definition, not merely to an equal one.
            FUZZ_CHECK(pool.FindByUid(type, def->GetUid()) == def);
            // Only some definition has to answer to the GUID, so this does not require it to be
            // the same one.
            FUZZ_CHECK(pool.FindByGuid(*def->GetGuid()) != nullptr);
            if (def->m_record->flags & FIELD_SPEC_FLAG_TRACK_REF_SOURCES) {
                uint32_t position = 0;
                // The body is empty because the walk itself is the test; 64 steps bound it for a
                // definition with many sources.
                for (uint32_t i = 0; i < 64 && pool.IterateRefSourcesFrom(def, &position); ++i) {
                }
            }
        }
        // Catches definitions that are counted but cannot be reached by walking, and the reverse.
        FUZZ_CHECK(named == pool.Count(type));
    }
}

}  // namespace

void FuzzOne(const uint8_t* data, size_t size) {
    if (size > (1u << 20))
        return;
    // The middle entry is null, so a file index within the table can still have no name behind it.
    const wchar* const fileNames[] = {u"a.file", nullptr, u"b.file"};
    const ContentFileNames names = {3, fileNames};
    const ContentFile file = {u"Fuzz.File", static_cast<uint32_t>(size), data};
    CPool* common = ContentLoadFiles(CONTENT_POOL_COMMON, nullptr, 1, &file, names);
    FUZZ_CHECK(common);
    CheckPool(*common);
    // The same file goes in again with the common pool as its base, so every definition name
    // occurs in both pools and the lookups must still return the map pool's own.
    CPool* map = ContentLoadFiles(CONTENT_POOL_MAP, common, 1, &file, names);
    FUZZ_CHECK(map);
    CheckPool(*map);
    // The map pool was built over the common one, so it is deleted first.
    MemDelete(map);
    MemDelete(common);
}

void FuzzSeeds(std::vector<FuzzSeed>* seeds) {
    using ContentTest::CFileWriter;
    {
        // Skills that refer to one another by short and by full name.
        CFileWriter file(u"Vlm.Common.Skill");
        file.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"Fear"}, {u"DataId", u"9"}, {u"FileIcon", u"2"}});
        Xml::CXmlNode* palette =
            file.Def(u"SkillPaletteDef", {{u"Name", u"Axe"}, {u"DataId", u"5"}, {u"Type", u"Standard"}});
        Xml::CXmlNode* group =
            CFileWriter::Add(palette, u"SkillGroup", {{u"Profession", u"Warrior"}, {u"SlotType", u"Main1"}});
        CFileWriter::Add(group, u"Skill", {{u"Name", u"Fear"}, {u"BuffSkill", u"Vlm.Common.Skill.Fear"}});
        // No definition has this name, so the seed contains a reference that cannot be resolved.
        CFileWriter::Add(group, u"Skill", {{u"Name", u"Missing"}});
        // The same type and name as the first skill but another DataId, which gives the loader a
        // duplicate to deal with.
        file.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"Fear"}, {u"DataId", u"10"}});
        const std::vector<uint8_t> bytes = file.Bytes();
        seeds->push_back({"skills", FuzzBytes(bytes.begin(), bytes.end())});
    }
    {
        CFileWriter file(u"Vlm.Common.Configuration");
        // Each row is a name, a type and a value, and becomes one ConfigurationDef. Among plain
        // values stand a "$Level" in place of a number, a range with its larger end first and a
        // reference to a skill that this file does not define.
        const wchar* rows[][3] = {
            {u"Int", u"Integer", u"5"},      {u"Time", u"Time", u"1:30.5"},   {u"Tod", u"TimeOfDay", u"12:30:15"},
            {u"Var", u"Integer", u"$Level"}, {u"Range", u"NumberRange", u"2,1"}, {u"Ref", u"Skill", u"Fear"},
            {u"Enum", u"WeaponType", u"Axe"}, {u"Pt", u"Point3d", u"1,2,3"},  {u"Str", u"String", u"x"},
        };
        for (const auto& row : rows)
            file.Def(u"ConfigurationDef", {{u"Name", row[0]}, {u"Type", row[1]}, {u"Value", row[2]}});
        Xml::CXmlNode* table = file.Def(u"TableIntDef", {{u"Name", u"Attributes"}});
        Xml::CXmlNode* list = CFileWriter::Add(table, u"Data", {});
        // Decimal, hexadecimal and negative spellings of an integer.
        for (const wchar* v : {u"1", u"0x10", u"-3"})
            CFileWriter::Add(list, u"V", {})->SetValue(v);
        file.Def(u"ItemDef", {{u"Name", u"Shield"}, {u"Type", u"Armor"}, {u"DataId", u"16"}, {u"Level", u"Random"}, {u"Rarity", u"Rare"}});
        file.Def(u"SurveyDef", {{u"Name", u"S"}, {u"DataId", u"1"}, {u"Guid", u"12345678-0000-0000-0000-000000000001"}});
        const std::vector<uint8_t> bytes = file.Bytes();
        seeds->push_back({"values", FuzzBytes(bytes.begin(), bytes.end())});
    }
    {
        CFileWriter file(u"Vlm.Common.Parts");
        // This seed is about nested parts: armor inside an item, conditions inside a vendor and
        // answers inside questions.
        Xml::CXmlNode* shield = file.Def(u"ItemDef", {{u"Name", u"Shield"}, {u"Type", u"Armor"}, {u"DataId", u"1"},
                                                      {u"Rarity", u"Exotic"}, {u"RestrictionFlags", u"Female Human"}});
        CFileWriter::Add(shield, u"Armor", {{u"CompositeToken", u"abc"}, {u"Type", u"Helm"}, {u"WeightClass", u"Heavy"}});
        file.Def(u"ConditionDef", {{u"Name", u"IsDay"}});
        Xml::CXmlNode* vendor = file.Def(u"VendorDef", {{u"Name", u"Trader"}});
        Xml::CXmlNode* conditions = CFileWriter::Add(vendor, u"InteractConditions", {});
        Xml::CXmlNode* condition = CFileWriter::Add(conditions, u"Condition", {{u"Name", u"IsDay"}});
        CFileWriter::Add(condition, u"Param", {{u"Key", u"Hour"}, {u"Type", u"Integer"}, {u"Value", u"3"}});
        // Add returns the new node, so the condition ends up inside the Or. The Not below stays
        // empty, which covers a group with nothing in it.
        CFileWriter::Add(CFileWriter::Add(conditions, u"Or", {}), u"Condition", {{u"Name", u"IsDay"}});
        CFileWriter::Add(conditions, u"Not", {});
        Xml::CXmlNode* lib = file.Def(u"MadLibDef", {{u"Name", u"Quiz"}});
        Xml::CXmlNode* question = CFileWriter::Add(lib, u"Question", {{u"Name", u"Colour"}});
        CFileWriter::Add(question, u"Answer", {{u"Name", u"Red"}});
        // The second point has two numbers where the first has three.
        file.Def(u"PathDef", {{u"Name", u"Route"}, {u"Points", u"1,2,3 4,5"}});
        const std::vector<uint8_t> bytes = file.Bytes();
        seeds->push_back({"parts", FuzzBytes(bytes.begin(), bytes.end())});
    }
    {
        CFileWriter file(u"Vlm.Common.World");
        file.Def(u"TriggerDef", {{u"Name", u"Pulsing"}});
        file.Def(u"TeamDef", {{u"Name", u"Guards"}, {u"Flags", u"Player FriendlyWithSelf"}});
        Xml::CXmlNode* multi = file.Def(u"LocationDef", {{u"Name", u"Route"}, {u"Type", u"Multipoint"}});
        // The three points have four, three and two numbers, so the parser meets a point with a
        // value more and one with a value less than the middle one.
        CFileWriter::Add(multi, u"Multipoint", {{u"Points", u"1,2,3,4 5,6,7 8,9"}});
        Xml::CXmlNode* point = file.Def(u"LocationDef", {{u"Name", u"Spot"}, {u"Type", u"Point"}});
        // The point node exists but carries no attributes, unlike the multipoint above.
        CFileWriter::Add(point, u"Point", {});
        const std::vector<uint8_t> bytes = file.Bytes();
        seeds->push_back({"locations", FuzzBytes(bytes.begin(), bytes.end())});
    }
    {
        CFileWriter file(u"Vlm.Common.Hints");
        // The flags are separated by commas here and by spaces in the map definition below, so
        // both separators are covered.
        file.Def(u"HintDef", {{u"Name", u"Tip"}, {u"DataId", u"1"}, {u"Hotkey", u"AutoRun"},
                              {u"Flags", u"ShowHotkeyOverlay,ShowWhileDowned"}, {u"UiAnchorPoint", u"Compass"}});
        // "Bogus" stands for a keyword the flag list does not know.
        file.Def(u"HintDef", {{u"Name", u"Bad"}, {u"DataId", u"2"}, {u"Flags", u"Bogus"}});
        file.Def(u"MapDef", {{u"Name", u"Town"}, {u"DataId", u"3"}, {u"Flags", u"Dungeon TestMap"}, {u"PvpFlags", u"Activity"}});
        const std::vector<uint8_t> bytes = file.Bytes();
        seeds->push_back({"keywords", FuzzBytes(bytes.begin(), bytes.end())});
    }
    const char text[] =
        "<Content Name=\"Vlm.Common.Table\"><TableFloatDef Name=\"F\"><Data><V>1.5</V></Data></TableFloatDef>"
        "<SkillDef Type=\"Buff\" Name=\"Named\" DataId=\"3\"><TextName Id=\"321\"/></SkillDef></Content>";
    // This seed is XML written out by hand instead of through CFileWriter. The length leaves out
    // the zero that ends the string literal.
    seeds->push_back({"text", FuzzBytes(text, text + sizeof(text) - 1)});
}
