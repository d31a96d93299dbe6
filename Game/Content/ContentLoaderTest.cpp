/*
 * Builds small content sets in memory, loads them through ContentLoadFiles and checks the pools
 * that come back: uids, names, lookups, references, parsed field values and the log lines for what
 * was refused. A loader test writes elements with CFileWriter, stores the serialized file in a
 * Set, calls Load, then finds a definition in the pool and casts it to its class to read fields.
 * The log capture has to exist before Load runs, since refusals are seen through its lines. Other
 * tests skip the loader, fill records by hand and call the helper functions for collections, map
 * rectangles, locations, traits, objectives and bank bags directly.
 */
#include "Game/Content/ContentLoader.h"

#include "Core/Platform/Common/Mem.h"
#include "Game/Content/ContentDefLogic.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentTestSupport.h"
#include "Game/Content/ContentValue.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>

using namespace Content;
using ContentTest::CFileWriter;
using TestSupport::CLogLines;

namespace {

// Lets unique_ptr release a pool through MemDelete, as ContentLoadFiles asks of its callers. The
// default deleter would use plain delete, which need not match the pool's allocator.
struct PoolDelete {
    void operator()(CPool* pool) const { MemDelete(pool); }
};
using PoolPtr = std::unique_ptr<CPool, PoolDelete>;

// The two vectors run in parallel: names[i] is the manifest name of bytes[i]. Both add methods
// push to both vectors, and the order of the calls is the order in which the files reach the
// loader.
struct Set {
    std::vector<std::u16string> names;
    std::vector<std::vector<uint8_t>> bytes;

    // Takes the writer's bytes at the moment of the call, so definitions added to the writer
    // afterwards do not reach the set. The writer itself may go out of scope once this returns.
    void Add(const wchar* name, const CFileWriter& file) {
        names.emplace_back(name);
        bytes.push_back(file.Bytes());
    }
    // For content that CFileWriter does not produce: text XML, or bytes that are meant to fail
    // parsing. The vector is taken by value and moved in, so a temporary is not copied again.
    void AddBytes(const wchar* name, std::vector<uint8_t> data) {
        names.emplace_back(name);
        bytes.push_back(std::move(data));
    }
    // Builds the loader's file records afresh on each call and leaves the set unchanged, so one
    // set can be loaded several times, for instance first as the common pool and then as a map
    // pool. Without further arguments there is no common pool to fall back on and the file-name
    // table is empty.
    PoolPtr Load(uint32_t kind, const CPool* common = nullptr, ContentFileNames fileNames = {0, nullptr}) const {
        // These records only borrow pointers into names and bytes. They stay valid through the
        // call because nothing is added to the set between building the records and loading them.
        std::vector<ContentFile> files;
        for (size_t i = 0; i < names.size(); ++i)
            files.push_back({names[i].c_str(), static_cast<uint32_t>(bytes[i].size()), bytes[i].data()});
        return PoolPtr(ContentLoadFiles(kind, common, static_cast<uint32_t>(files.size()), files.data(), fileNames));
    }
};

// GoogleTest constructs a new fixture for each test, so the captured lines start afresh and a
// count of log lines covers one test alone. Tests of plain helpers use TEST instead and create a
// CLogLines themselves when they need one.
class ContentLoader : public ::testing::Test {
protected:
    // Being a member, it is constructed before the test body runs and so is in place for the first
    // Load.
    CLogLines m_log;
    void SetUp() override {
    }
};

// Looks up by full name, namespace and local name joined by a dot, within one type. The result is
// null for a missing definition and for a name without a dot; tests that dereference it at once
// therefore depend on the definition having loaded.
const IContentDef* Find(const CPool& pool, uint32_t type, const wchar* name) {
    return pool.FindByName(type, {name, ContentHashName(name)});
}

// A definition without a Uid draws the next number from a counter whose start depends on the pool
// kind: 0x40000001 in the common pool, 0x80000001 in a map pool. An explicit Uid is kept and uses
// up no number, so First, Given and Second get 0x40000001, 77 and 0x40000002.
TEST_F(ContentLoader, UidsComeFromTheKindsCounter) {
    CFileWriter file(u"Vlm.Common");
    file.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"First"}, {u"DataId", u"1"}});
    file.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"Given"}, {u"DataId", u"2"}, {u"Uid", u"77"}});
    file.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"Second"}, {u"DataId", u"3"}});
    Set set;
    set.Add(u"Vlm.Common", file);

    PoolPtr common = set.Load(CONTENT_POOL_COMMON);
    EXPECT_EQ(0x40000001u, Find(*common, 31, u"Vlm.Common.First")->GetUid());
    EXPECT_EQ(77u, Find(*common, 31, u"Vlm.Common.Given")->GetUid());
    EXPECT_EQ(0x40000002u, Find(*common, 31, u"Vlm.Common.Second")->GetUid());
    EXPECT_EQ(3u, common->Count(31));
    // All indexes must lead to the same object, so pointers are compared rather than field values.
    EXPECT_EQ(Find(*common, 31, u"Vlm.Common.Given"), common->FindByUid(31, 77));
    EXPECT_EQ(Find(*common, 31, u"Vlm.Common.Given"), common->FindByDataId(31, 2));
    // Three definitions come from one root, whose Name is their shared namespace; it is listed
    // once and not once for each definition.
    ASSERT_EQ(1u, common->Namespaces().Count());
    EXPECT_EQ(std::u16string(u"Vlm.Common"), common->Namespaces().Ptr()[0].str);

    // The same bytes loaded as the other kind: the names stay the same and just the start of the
    // uid counter moves.
    PoolPtr map = set.Load(CONTENT_POOL_MAP);
    EXPECT_EQ(0x80000001u, Find(*map, 31, u"Vlm.Common.First")->GetUid());
}

// Follows one definition through every way of finding it. The root's Name and the element's Name
// are joined with a dot into the full name, and both parts stay readable on their own. Spaces
// inside a local name are kept.
TEST_F(ContentLoader, NamesAndLookups) {
    CFileWriter file(u"Vlm.Common.Configuration");
    file.Def(u"ConfigurationDef", {{u"Name", u"Rally Health Percent"}, {u"Type", u"Number"}, {u"Value", u"25"},
                                   {u"Guid", u"01234567-89AB-CDEF-0123-456789ABCDEF"}});
    Set set;
    set.Add(u"Vlm.Common.Configuration", file);
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);

    const IContentDef* def = Find(*pool, 58, u"Vlm.Common.Configuration.Rally Health Percent");
    ASSERT_NE(nullptr, def);
    EXPECT_EQ(58u, def->GetContentType());
    EXPECT_EQ(std::u16string(u"Vlm.Common.Configuration.Rally Health Percent"), def->GetName().str);
    EXPECT_EQ(std::u16string(u"Rally Health Percent"), def->GetLocalName().str);
    EXPECT_EQ(std::u16string(u"Vlm.Common.Configuration"), def->GetNamespace().str);
    // The stored hash is the XOR of the hashes of the two name parts, local name and namespace.
    // Code that compares hashes has to combine them in the same way.
    EXPECT_EQ(ContentHashName(u"Rally Health Percent") ^ ContentHashName(u"Vlm.Common.Configuration"),
              def->m_name.hash);
    // The hash handed in is 0 here, so this lookup works from the text and does not depend on the
    // caller's hash.
    EXPECT_EQ(def, pool->FindByNameAnyType({u"Vlm.Common.Configuration.Rally Health Percent", 0}));
    EXPECT_EQ(def, pool->FindByGuid(*def->GetGuid()));
    // The first group of the GUID text is read as one hexadecimal number into data1.
    EXPECT_EQ(0x01234567u, def->GetGuid()->data1);
    // No '.': nothing; another type: nothing.
    EXPECT_EQ(nullptr, Find(*pool, 58, u"Rally Health Percent"));
    // The type is part of the key: the right name under another type finds nothing.
    EXPECT_EQ(nullptr, Find(*pool, 31, u"Vlm.Common.Configuration.Rally Health Percent"));

    const auto* config = ContentDefCast<CConfigurationDef>(def);
    ASSERT_NE(nullptr, config);
    EXPECT_EQ(CONTENT_TYPE_NUMBER, config->GetType());
    EXPECT_FLOAT_NEAR(25.0f, ContentVariantGetFloat(config->GetValue()));
    // Value getters do not convert between types. The text 25 was stored as a Number, a float, so
    // the unsigned getter answers 0 and not 25.
    EXPECT_EQ(0u, ContentVariantGetU32(config->GetValue()));

    // The caller owns the iteration state. It starts at 0, the call moves it past the definition
    // it returns, and null marks the end.
    uint32_t iterator = 0;
    EXPECT_EQ(def, pool->IterateFrom(58, &iterator));
    EXPECT_EQ(nullptr, pool->IterateFrom(58, &iterator));
    // The variable stands past the end of the previous walk, so it must go back to 0 before
    // another type is walked; otherwise a null would prove nothing.
    iterator = 0;
    EXPECT_EQ(nullptr, pool->IterateFrom(31, &iterator));
}

// Two text formats that are easy to misread. A boolean is judged by its first character, so True,
// true and 1 are set while yes is not, and neither is an empty or absent text. A colour is written
// red, green, blue but stored in the reverse order: 10,20,30 becomes the bytes 30, 20, 10.
TEST_F(ContentLoader, BooleansReadTheirFirstCharacterAndColoursAreStoredBlueFirst) {
    const struct {
        const wchar* name;
        const wchar* text;  // null: absent
        uint32_t value;
    } bools[] = {
        {u"One", u"1", 1},     {u"True", u"True", 1}, {u"Lower", u"true", 1}, {u"Zero", u"0", 0},
        {u"False", u"False", 0}, {u"Yes", u"yes", 0}, {u"Empty", u"", 0},     {u"Absent", nullptr, 0},
    };
    CFileWriter file(u"Vlm.Common.Test");
    for (const auto& b : bools) {
        // A null text leaves the attribute out altogether, which is a different input from an
        // attribute with empty text; both must read as 0.
        if (b.text)
            file.Def(u"TaskRegionDef", {{u"Name", b.name}, {u"Hidden", b.text}});
        else
            file.Def(u"TaskRegionDef", {{u"Name", b.name}});
    }
    // These four rows cover the separators and the number of components: commas or spaces both
    // work, a missing component is 0, and a fourth one is dropped because this field has no alpha.
    file.Def(u"ColorPaletteDef", {{u"Name", u"Commas"}, {u"BaseRGB", u"10,20,30"}});
    file.Def(u"ColorPaletteDef", {{u"Name", u"Spaces"}, {u"BaseRGB", u"40 50 60"}});
    file.Def(u"ColorPaletteDef", {{u"Name", u"Two"}, {u"BaseRGB", u"70,80"}});
    file.Def(u"ColorPaletteDef", {{u"Name", u"Four"}, {u"BaseRGB", u"1,2,3,4"}});
    // With alpha: four bytes, the fourth last.
    file.Def(u"EffectDef", {{u"Name", u"Alpha"}, {u"Type", u"Material"}, {u"Operation", u"Add"}, {u"Color", u"1,2,3,4"}});
    // The colour field of an effect does keep alpha, yet may be written without it. 5 6 7 is then
    // stored as 7, 6, 5 with a fourth byte of 0.
    file.Def(u"EffectDef", {{u"Name", u"NoAlpha"}, {u"Type", u"Material"}, {u"Operation", u"Add"}, {u"Color", u"5 6 7"}});
    Set set;
    set.Add(u"Vlm.Common.Test", file);
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);
    for (uint32_t i = 0; i < std::size(bools); ++i) {
        const std::u16string name = std::u16string(u"Vlm.Common.Test.") + bools[i].name;
        const auto* region = ContentDefCast<CTaskRegionDef>(Find(*pool, 106, name.c_str()));
        ASSERT_NE(nullptr, region) << i;
        EXPECT_EQ(bools[i].value, region->GetHidden()) << i;
    }
    // Expected bytes in storage order. For the row Two, the text 70,80 gives red and green, so
    // blue is the component that stays 0.
    const struct {
        const wchar* name;
        uint8_t blue, green, red;
    } colours[] = {{u"Commas", 30, 20, 10}, {u"Spaces", 60, 50, 40}, {u"Two", 0, 80, 70}, {u"Four", 3, 2, 1}};
    for (uint32_t i = 0; i < std::size(colours); ++i) {
        const std::u16string name = std::u16string(u"Vlm.Common.Test.") + colours[i].name;
        const auto* palette = ContentDefCast<CColorPaletteDef>(Find(*pool, 56, name.c_str()));
        ASSERT_NE(nullptr, palette) << i;
        const uint8_t* rgb = palette->GetBaseRGB();
        EXPECT_EQ(colours[i].blue, rgb[0]) << i;
        EXPECT_EQ(colours[i].green, rgb[1]) << i;
        EXPECT_EQ(colours[i].red, rgb[2]) << i;
        // Holds for the row Four as well: its text has a fourth number, 4, which must not leak
        // into this byte.
        EXPECT_EQ(0, rgb[3]) << i << ": a colour without alpha leaves its fourth byte";
    }
    const struct {
        const wchar* name;
        uint8_t bytes[4];
    } alphas[] = {{u"Alpha", {3, 2, 1, 4}}, {u"NoAlpha", {7, 6, 5, 0}}};
    // The Color attribute was written on the effect element itself and is read back through the
    // material part that Type selected, so the part has to exist before its colour can be
    // compared.
    for (uint32_t i = 0; i < std::size(alphas); ++i) {
        const std::u16string name = std::u16string(u"Vlm.Common.Test.") + alphas[i].name;
        const auto* effect = ContentDefCast<CEffectDef>(Find(*pool, 64, name.c_str()));
        ASSERT_NE(nullptr, effect) << i;
        ASSERT_NE(nullptr, effect->GetEffectMaterial()) << i;
        const uint8_t* bgra = effect->GetEffectMaterial()->GetColor();
        for (uint32_t k = 0; k < 4; ++k)
            EXPECT_EQ(alphas[i].bytes[k], bgra[k]) << i << " byte " << k;
    }
}

// An item must have a DataId. The sword lacks one, so it is logged with its full name and the
// failing field and is left out, while the shield after it in the same file still loads.
TEST_F(ContentLoader, MissingDataIdNamesTheField) {
    CFileWriter file(u"Vlm.Common.Items");
    file.Def(u"ItemDef", {{u"Name", u"Sword"}, {u"Type", u"Key"}, {u"Rarity", u"Basic"}});
    // Numbers may be written in hexadecimal: DataId 0x10 is 16, the value looked up below. Level
    // takes the word Random in place of a number.
    Xml::CXmlNode* shieldNode = file.Def(u"ItemDef", {{u"Name", u"Shield"}, {u"Type", u"Armor"}, {u"DataId", u"0x10"}, {u"Level", u"Random"}, {u"Rarity", u"Basic"}});
    CFileWriter::Add(shieldNode, u"Armor", {{u"Type", u"Helm"}, {u"WeightClass", u"Light"}});
    Set set;
    set.Add(u"Vlm.Common.Items", file);
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);

    EXPECT_TRUE(m_log.Has("2:Content: Failure parsing ItemDef: 'Vlm.Common.Items.Sword' field: DataId"));
    EXPECT_EQ(nullptr, Find(*pool, 16, u"Vlm.Common.Items.Sword"));
    // The first 16 is the content type of items, the second the data id parsed from 0x10.
    const auto* shield = ContentDefCast<CItemDef>(pool->FindByDataId(16, 16));
    ASSERT_NE(nullptr, shield);
    EXPECT_EQ(0u, shield->GetType());
    // Random is stored as the marker 0x40000000, so code that reads a level has to tell this value
    // from an ordinary one.
    EXPECT_EQ(0x40000000, shield->GetLevel());
    EXPECT_EQ(1u, pool->Count(16));
}

// A file field is an index into the file-name table: below its count and not
// an empty entry.
TEST_F(ContentLoader, FileFieldsIndexTheFileNameTable) {
    // Expected outcomes against a table of three names: 0 and 0x2 hit a name, 3 equals the count
    // and is out of range, 1 hits the empty entry, and a word is no index. The last row has no
    // attribute at all, which is allowed and differs from a bad index.
    const struct {
        const wchar* local;
        const wchar* index;
        const wchar* file;  // null: the definition fails
    } cases[] = {
        {u"First", u"0", u"icons/first.tga"}, {u"Hex", u"0x2", u"icons/third.tga"}, {u"Past", u"3", nullptr},
        {u"Empty", u"1", nullptr},            {u"Word", u"icon", nullptr},          {u"None", nullptr, nullptr},
    };
    // The null in the middle is deliberate. It makes index 1 lie within the count and still be
    // refused.
    const wchar* names[] = {u"icons/first.tga", nullptr, u"icons/third.tga"};
    CFileWriter file(u"Vlm.Common.Items");
    uint32_t dataId = 1;
    for (const auto& c : cases) {
        // Makes a one-digit data id from the row number, 1 for the first row up to 6 for the last.
        // A tenth row would run past the character 9 and stop being a number, so a longer table
        // needs another way to write the id.
        const std::u16string id = std::u16string(1, static_cast<char16_t>(u'0' + dataId++));
        if (c.index)
            file.Def(u"ItemDef", {{u"Name", c.local}, {u"Type", u"Key"}, {u"Rarity", u"Basic"}, {u"DataId", id.c_str()},
                                  {u"FileIcon", c.index}});
        else
            file.Def(u"ItemDef", {{u"Name", c.local}, {u"Type", u"Key"}, {u"Rarity", u"Basic"}, {u"DataId", id.c_str()}});
    }
    Set set;
    set.Add(u"Vlm.Common.Items", file);
    // Lends the local name table to the loader along with its count; the fields themselves carry
    // nothing but an index.
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON, nullptr, {static_cast<uint32_t>(std::size(names)), names});
    for (const auto& c : cases) {
        const std::u16string name = std::u16string(u"Vlm.Common.Items.") + c.local;
        const auto* item = ContentDefCast<CItemDef>(Find(*pool, 16, name.c_str()));
        // Three outcomes are told apart: no attribute gives an item with a null file, a bad index
        // drops the whole item and names FileIcon in the log, and a good index gives the table's
        // text.
        if (!c.index) {
            ASSERT_NE(nullptr, item) << "an absent file is no file";
            EXPECT_EQ(nullptr, item->GetFileIcon().str);
        } else if (!c.file) {
            EXPECT_EQ(nullptr, item) << std::u16string(c.index).size();
            EXPECT_TRUE(m_log.Has(u"Content: Failure parsing ItemDef: '" + name + u"' field: FileIcon"));
        } else {
            ASSERT_NE(nullptr, item) << std::u16string(c.index).size();
            EXPECT_EQ(std::u16string(c.file), item->GetFileIcon().str);
            // The resolved name carries its own hash, computed from the table's text and not from
            // the index.
            EXPECT_EQ(ContentHashName(c.file), item->GetFileIcon().hash);
        }
    }
}

// Keyword fields turn words into numbers through a table for each field. Absent keywords take the
// field's default, which is often not 0, and absent flags are 0. A word that the table does not
// know fails the whole definition, so two of these four hints remain.
TEST_F(ContentLoader, KeywordFieldsReadTheirTables) {
    CFileWriter file(u"Vlm.Common.Hints");
    // The keyword is written in lower case here and still resolves, to 5.
    file.Def(u"HintDef", {{u"Name", u"Tip"}, {u"DataId", u"1"}, {u"Hotkey", u"cycleweaponsets"},
                          {u"Flags", u"ShowHotkeyOverlay,ShowWhileDowned"}});
    file.Def(u"HintDef", {{u"Name", u"Plain"}, {u"DataId", u"2"}});
    // The first flag is valid and the second is not. One unknown word is enough to drop the hint;
    // the known bit is not kept on its own.
    file.Def(u"HintDef", {{u"Name", u"BadFlag"}, {u"DataId", u"3"}, {u"Flags", u"ShowWhileDowned Bogus"}});
    file.Def(u"HintDef", {{u"Name", u"BadKey"}, {u"DataId", u"4"}, {u"Hotkey", u"Nowhere"}});
    Set set;
    set.Add(u"Vlm.Common.Hints", file);
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);

    const auto* tip = ContentDefCast<CHintDef>(pool->FindByDataId(14, 1));
    ASSERT_NE(nullptr, tip);
    EXPECT_EQ(5u, tip->GetHotkey());
    // Flags in one text are joined with a bitwise OR: the two words contribute the bits 1 and 2,
    // which makes 3.
    EXPECT_EQ(3u, tip->GetFlags());
    // Absent: the defaults, and no flags.
    EXPECT_EQ(37u, tip->GetUiAnchorPoint());
    EXPECT_EQ(10u, tip->GetPrereqProf());
    const auto* plain = ContentDefCast<CHintDef>(pool->FindByDataId(14, 2));
    ASSERT_NE(nullptr, plain);
    // The default of an absent Hotkey is 58, so 0 must not be read as not set.
    EXPECT_EQ(58u, plain->GetHotkey());
    EXPECT_EQ(0u, plain->GetFlags());

    // A bad flag leaves two lines: one that names the unknown word and one that names the
    // definition and field it broke.
    EXPECT_TRUE(m_log.Has("2:Content: Unknown flag 'Bogus'"));
    EXPECT_TRUE(m_log.Has("2:Content: Failure parsing HintDef: 'Vlm.Common.Hints.BadFlag' field: Flags"));
    EXPECT_EQ(nullptr, pool->FindByDataId(14, 3));
    EXPECT_TRUE(m_log.Has("2:Content: Failure parsing HintDef: 'Vlm.Common.Hints.BadKey' field: Hotkey"));
    EXPECT_EQ(nullptr, pool->FindByDataId(14, 4));
    EXPECT_EQ(2u, pool->Count(14));
}

// The two words of the first mail contribute the bits 1 and 4, which makes 5. A mail without Flags
// still loads, with none set.
TEST_F(ContentLoader, MailTemplatesReadTheirFlags) {
    CFileWriter file(u"Vlm.Common.Mail");
    file.Def(u"MailDef", {{u"Name", u"Renown"}, {u"DataId", u"1"}, {u"Flags", u"RenownReward,HideBirds"}});
    file.Def(u"MailDef", {{u"Name", u"Plain"}, {u"DataId", u"2"}});
    Set set;
    set.Add(u"Vlm.Common.Mail", file);
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);
    const auto* renown = ContentDefCast<CMailDef>(pool->FindByDataId(CMailDef::TYPE, 1));
    ASSERT_NE(nullptr, renown);
    EXPECT_EQ(5u, renown->GetFlags());
    const auto* plain = ContentDefCast<CMailDef>(pool->FindByDataId(CMailDef::TYPE, 2));
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(0u, plain->GetFlags());
}

// Definition and part both have an attribute called Type, each read from its own table: Armor
// picks the kind of item on the outer element, Helm the kind of armour on the inner one. An error
// inside the part counts against the item that holds it.
TEST_F(ContentLoader, ItemKeywordsInTheDefinitionAndItsPart) {
    CFileWriter file(u"Vlm.Common.Items");
    Xml::CXmlNode* helm = file.Def(u"ItemDef", {{u"Name", u"Helm"}, {u"Type", u"Armor"}, {u"DataId", u"1"},
                                                {u"Rarity", u"Exotic"}, {u"RestrictionFlags", u"Female Human"}});
    CFileWriter::Add(helm, u"Armor", {{u"Type", u"Helm"}, {u"WeightClass", u"Heavy"}});
    file.Def(u"ItemDef", {{u"Name", u"NoRarity"}, {u"Type", u"Key"}, {u"DataId", u"2"}});
    Xml::CXmlNode* odd = file.Def(u"ItemDef", {{u"Name", u"OddArmor"}, {u"Type", u"Armor"}, {u"DataId", u"3"},
                                               {u"Rarity", u"Basic"}});
    // Hat is no known armour type. The item around it is correct in every field given here, so its
    // absence from the pool shows that the failure travels up from the part.
    CFileWriter::Add(odd, u"Armor", {{u"Type", u"Hat"}, {u"WeightClass", u"Heavy"}});
    Set set;
    set.Add(u"Vlm.Common.Items", file);
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);

    const auto* item = ContentDefCast<CItemDef>(pool->FindByDataId(16, 1));
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(5u, item->GetRarity());
    // Female gives 1 and Human 16, or the reverse; the stored value 17 has both bits.
    EXPECT_EQ(1u | 16u, item->GetRestrictionFlags());
    EXPECT_EQ(0u, item->GetGoldScale());
    ASSERT_NE(nullptr, item->GetItemArmor());
    EXPECT_EQ(3u, item->GetItemArmor()->GetType());
    EXPECT_EQ(3u, item->GetItemArmor()->GetWeightClass());
    // An enumeration without a default is required; an unknown keyword in a
    // part fails the definition.
    EXPECT_TRUE(m_log.Has("2:Content: Failure parsing ItemDef: 'Vlm.Common.Items.NoRarity' field: Rarity"));
    EXPECT_EQ(nullptr, pool->FindByDataId(16, 2));
    EXPECT_EQ(nullptr, pool->FindByDataId(16, 3));
    EXPECT_EQ(1u, pool->Count(16));
}

// The attribute name Flags occurs at three depths, each with its own table: 2 for the
// conversation's MapWide, 8 and 2 for the state's Start and Exit, 2 and 4 for the transition's
// Default and Hidden. Reading one level with another level's table would give wrong bits or an
// unknown word.
TEST_F(ContentLoader, ConversationStatesAndTransitionsReadTheirOwnFlags) {
    CFileWriter file(u"Vlm.Common.Talk");
    Xml::CXmlNode* talk = file.Def(u"ConversationDef", {{u"Name", u"Greet"}, {u"Compatibility", u"Creature"},
                                                       {u"ParticipationMode", u"Solo"}, {u"Flags", u"MapWide"},
                                                       {u"Type", u"Shared"}});
    Xml::CXmlNode* state = CFileWriter::Add(talk, u"State", {{u"Flags", u"Start Exit"}});
    // A container element without attributes. The state holds one Transitions part, and that part
    // holds the list of transitions.
    Xml::CXmlNode* transitions = CFileWriter::Add(state, u"Transitions", {});
    CFileWriter::Add(transitions, u"Transition", {{u"Flags", u"Default Hidden"}});
    Set set;
    set.Add(u"Vlm.Common.Talk", file);
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);

    const auto* def = ContentDefCast<CConversationDef>(Find(*pool, 59, u"Vlm.Common.Talk.Greet"));
    ASSERT_NE(nullptr, def);
    EXPECT_EQ(2u, def->GetFlags());
    EXPECT_EQ(1u, def->GetType());
    ASSERT_EQ(1u, def->GetStateCount());
    const CConversationState* first = def->GetState(0);
    EXPECT_EQ(8u | 2u, first->GetFlags());
    // The state gives no mode of its own and reports 4, its default.
    EXPECT_EQ(4u, first->GetParticipationMode());
    ASSERT_NE(nullptr, first->GetTransitions());
    ASSERT_EQ(1u, first->GetTransitions()->GetTransitionCount());
    const CConversationStateTransition* transition = first->GetTransitions()->GetTransition(0);
    EXPECT_EQ(2u | 4u, transition->GetFlags());
    // Absent in the text, so 24 is the default icon value of a transition.
    EXPECT_EQ(24u, transition->GetIcon());
}

TEST_F(ContentLoader, Durations) {
    const struct {
        const wchar* text;
        bool ok;
        uint64_t ms;
    } cases[] = {
        {u"1:90", true, 150000}, {u"1.5", true, 1500},     {u"infinite", true, 0},   {u"INFINITE", true, 0},
        {u"2:03:04.05", true, 7384050}, {u"-5", true, 5000}, {u"0.1234", true, 123}, {u"90", true, 90000},
        {u"1:2:3:4", false, 0},  {u"1m", false, 0},        {u"", true, 0},
    };
    for (const auto& c : cases) {
        // Starts at 99 so that the rows expecting 0 show that the function wrote a result. Both
        // infinite and an empty text succeed with 0, so a caller cannot tell them apart by the
        // milliseconds. After a failure the value is not looked at.
        uint64_t ms = 99;
        // Streams cannot print char16_t strings as text, so the message gives the length of the
        // text as a hint to the failing row.
        EXPECT_EQ(c.ok, ContentParseDuration(c.text, &ms)) << std::u16string(c.text).size();
        if (c.ok) {
            EXPECT_EQ(c.ms, ms);
        }
    }
    uint32_t h, m, s;
    EXPECT_TRUE(ContentParseTimeOfDay(u"12:30:15", &h, &m, &s));
    // Packs the three parts into one number so that one comparison checks them all: 12:30:15
    // becomes 123015. This works because minutes and seconds stay below 100.
    EXPECT_EQ(12u * 10000 + 30 * 100 + 15, h * 10000 + m * 100 + s);
    EXPECT_TRUE(ContentParseTimeOfDay(u"0:00", &h, &m, &s));
    EXPECT_TRUE(ContentParseTimeOfDay(u"23:59:59", &h, &m, &s));
    EXPECT_EQ(23u * 10000 + 59 * 100 + 59, h * 10000 + m * 100 + s);
    // Parts are decimal: a leading zero is no octal.
    EXPECT_TRUE(ContentParseTimeOfDay(u"08:09", &h, &m, &s));
    // 08 and 09 would be invalid in octal; read as decimal they give 80900.
    EXPECT_EQ(8u * 10000 + 9 * 100, h * 10000 + m * 100 + s);
    // Unlike a duration, a time of day is strict: hours end at 23, minutes and seconds at 59, and
    // there must be two or three parts with none of them empty.
    for (const wchar* bad : {u"24:00", u"12", u"12:60", u"1:2:60", u"x:10", u"1:2:3:4", u"12:", u":30", u"1::2"}) {
        // Set to 7 before each call, because the function must clear all three outputs on failure
        // and not merely leave them alone.
        h = m = s = 7;
        EXPECT_FALSE(ContentParseTimeOfDay(bad, &h, &m, &s)) << std::u16string(bad).size();
        EXPECT_EQ(0u, h + m + s) << "a failed time of day is zero";
    }
}

// A configuration value is stored as a variant, and the Type attribute decides how its text is
// read and which bytes it fills. An unknown type drops the definition, whereas a text that does
// not fit a known type is logged and leaves the definition in the pool.
TEST_F(ContentLoader, ParameterValues) {
    CFileWriter file(u"Vlm.Common.Configuration");
    const struct {
        const wchar* name;
        const wchar* type;
        const wchar* value;
    } rows[] = {
        {u"Int", u"Integer", u"0x20"},     {u"Time", u"Time", u"1:30"},       {u"Tod", u"TimeOfDay", u"12:30:15"},
        {u"Var", u"Integer", u"$Level"},   {u"Pair", u"IntegerPair", u"7"},   {u"Text", u"TextData", u"42"},
        {u"BadType", u"Bogus", u"1"},      {u"BadTod", u"TimeOfDay", u"25:00"},
        {u"Range", u"NumberRange", u"2,1"}, {u"IntRange", u"IntegerRange", u"5,9"}, {u"NoRange", u"IntegerRange", u"x"},
        {u"LongRange", u"IntegerRange", u"3,4,5"},
    };
    for (const auto& row : rows)
        file.Def(u"ConfigurationDef", {{u"Name", row.name}, {u"Type", row.type}, {u"Value", row.value}});
    Set set;
    set.Add(u"Vlm.Common.Configuration", file);
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);

    // Returns null when the definition is absent, so a dropped definition can be told from one
    // that was kept with a bad value.
    auto value = [&](const wchar* local) {
        std::u16string name = std::u16string(u"Vlm.Common.Configuration.") + local;
        const auto* def = ContentDefCast<CConfigurationDef>(Find(*pool, 58, name.c_str()));
        return def ? def->GetValue() : nullptr;
    };
    EXPECT_EQ(32u, ContentVariantGetU32(value(u"Int")));
    // One minute and thirty seconds, stored in milliseconds.
    EXPECT_EQ(90000u, ContentVariantGetTime(value(u"Time")));
    ASSERT_NE(nullptr, value(u"Tod"));
    // A time of day is packed into four bytes with the hour in the top byte, the minute in the
    // next and the second at the bottom: 12:30:15 is 0x0C1E000F. The raw bytes are copied out,
    // which avoids reading the buffer through a pointer of another type.
    uint32_t packed;
    std::memcpy(&packed, value(u"Tod")->value, 4);
    EXPECT_EQ(12u << 24 | 30u << 16 | 15u, packed);
    // A leading dollar sign makes the value a variable whatever type is declared; this row says
    // Integer. The name is stored without the sign.
    EXPECT_EQ(CONTENT_TYPE_VARIABLE, value(u"Var")->type);
    EXPECT_EQ(std::u16string(u"Level"), ContentVariantGetVariable(value(u"Var")).str);
    // A pair written as a single number has that number in both halves.
    int32_t pair[2];
    ContentVariantGetPair(value(u"Pair"), pair);
    EXPECT_EQ(7, pair[0]);
    EXPECT_EQ(7, pair[1]);
    EXPECT_EQ(CONTENT_TYPE_TEXT, value(u"Text")->type);
    float range[2];
    // The text is 2,1, with the upper bound below the lower one. The stored range is 2 to 2: the
    // upper bound is raised to the lower. The range 5,9 further down is already in order and stays
    // as written.
    std::memcpy(range, value(u"Range")->value, sizeof(range));
    EXPECT_FLOAT_NEAR(2.0f, range[0]);
    EXPECT_FLOAT_NEAR(2.0f, range[1]);
    int32_t intRange[2];
    std::memcpy(intRange, value(u"IntRange")->value, sizeof(intRange));
    EXPECT_EQ(5, intRange[0]);
    EXPECT_EQ(9, intRange[1]);
    // The text x has no number to read, so the value is reported; its definition is not what
    // fails.
    EXPECT_TRUE(m_log.Has("Content: Failed parsing variant value 'x'"));
    // The enum getter answers all bits set when the variant is of another type, because 0 could be
    // a real enum value.
    EXPECT_EQ(0xFFFFFFFFu, ContentVariantGetEnum(value(u"Int")));
    // An unknown type fails the definition; a bad value is logged and kept.
    EXPECT_EQ(nullptr, value(u"BadType"));
    EXPECT_TRUE(m_log.Has("Content: Failure parsing ConfigurationDef: 'Vlm.Common.Configuration.BadType' field: Type"));
    // In contrast to the unknown type, the definition survives 25:00 and its four value bytes are
    // 0.
    EXPECT_NE(nullptr, value(u"BadTod"));
    EXPECT_TRUE(m_log.Has("2:Content: Failed parsing variant value '25:00' (active ns='Vlm.Common.Configuration')"));
    std::memcpy(&packed, value(u"BadTod")->value, 4);
    EXPECT_EQ(0u, packed);
    // A range of three numbers keeps its first two.
    std::memcpy(intRange, value(u"LongRange")->value, sizeof(intRange));
    EXPECT_EQ(3, intRange[0]);
    EXPECT_EQ(4, intRange[1]);
    // Only the two bad values failed.
    EXPECT_EQ(2u, m_log.Count("Content: Failed parsing variant value"));
}

// A palette in the map set whose skill lives in the common set.
CFileWriter* AddPalette(CFileWriter* file, const wchar* name, std::initializer_list<const wchar*> skills) {
    // Every palette gets the data id 5. Tests that add two of them therefore look palettes up by
    // name; sharing the id does not keep the second palette out of the pool.
    Xml::CXmlNode* palette = file->Def(u"SkillPaletteDef", {{u"Name", name}, {u"DataId", u"5"}, {u"Type", u"Standard"}});
    // One group holds all the skills of the palette, so the position in the argument list is the
    // index passed to GetSkill.
    Xml::CXmlNode* group = CFileWriter::Add(palette, u"SkillGroup", {{u"Profession", u"Warrior"}, {u"SlotType", u"Main1"}});
    // A name without a namespace is looked up in the namespace of the file that uses it; a dotted
    // one names its target in full. The callers use both forms.
    for (const wchar* skill : skills)
        CFileWriter::Add(group, u"Skill", {{u"Name", skill}});
    return file;
}

// The palette in the map set refers to one skill of the common pool and one of its own. The
// references are plain pointers to definitions, so the map pool points into the common pool, which
// must outlive it; here the common pool is declared first and thus destroyed last.
TEST_F(ContentLoader, MapReferencesResolveIntoTheCommonPoolAndTrackSources) {
    CFileWriter commonFile(u"Vlm.Common.Skill");
    commonFile.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"Fear"}, {u"DataId", u"9"}});
    Set commonSet;
    commonSet.Add(u"Vlm.Common.Skill", commonFile);
    PoolPtr common = commonSet.Load(CONTENT_POOL_COMMON);
    const IContentDef* fear = Find(*common, 31, u"Vlm.Common.Skill.Fear");
    ASSERT_NE(nullptr, fear);

    CFileWriter mapFile(u"World.Map");
    mapFile.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"Local"}, {u"DataId", u"10"}});
    AddPalette(&mapFile, u"Axe", {u"Vlm.Common.Skill.Fear", u"Local"});
    Set mapSet;
    mapSet.Add(u"World.Map", mapFile);
    PoolPtr map = mapSet.Load(CONTENT_POOL_MAP, common.get());

    const auto* palette = ContentDefCast<CSkillPaletteDef>(Find(*map, 32, u"World.Map.Axe"));
    ASSERT_NE(nullptr, palette);
    ASSERT_EQ(1u, palette->GetSkillGroupCount());
    const CSkillPaletteSkillGroup* group = palette->GetSkillGroup(0);
    EXPECT_EQ(2u, group->GetProfession());
    ASSERT_EQ(2u, group->GetSkillCount());
    // Nothing in the map set is called Vlm.Common.Skill.Fear, so this pointer can come from the
    // common pool alone.
    EXPECT_EQ(fear, group->GetSkill(0)->GetName());
    EXPECT_EQ(Find(*map, 31, u"World.Map.Local"), group->GetSkill(1)->GetName());
    // Level and weapon are not given on the entry; 1 and 23 are their defaults.
    EXPECT_EQ(1, group->GetSkill(0)->GetLevel());
    EXPECT_EQ(23u, group->GetSkill(0)->GetWeaponMainhand());

    uint32_t position = 0;
    // The recorded source is the whole palette definition, not the group or skill entry that
    // contains the reference. The second call goes on from the same position and finds no further
    // source.
    EXPECT_EQ(&palette->m_header, map->IterateRefSourcesFrom(fear, &position));
    EXPECT_EQ(nullptr, map->IterateRefSourcesFrom(fear, &position));
    // One pair for each resolved reference, ordered by the address of the target so that the
    // sources of one target lie next to each other.
    ASSERT_EQ(2u, map->RefSources().Count());
    EXPECT_LE(map->RefSources().Ptr()[0].target, map->RefSources().Ptr()[1].target);
}

// An unresolved reference is milder than a field that fails to parse: the definition stays in the
// pool, the pointer is null and the log names both the text and the namespace it was used in. Code
// that follows a reference has to expect null.
TEST_F(ContentLoader, OneMissingReferenceLeavesTheOthersResolved) {
    CFileWriter file(u"Vlm.Common.Skill");
    file.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"Fear"}, {u"DataId", u"9"}});
    AddPalette(&file, u"First", {u"Nowhere.Missing"});
    AddPalette(&file, u"Second", {u"Fear"});
    Set set;
    set.Add(u"Vlm.Common.Skill", file);
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);

    EXPECT_TRUE(m_log.Has("2:Content: Can't find referenced object 'Nowhere.Missing' (ns=Vlm.Common.Skill)"));
    const auto* first = ContentDefCast<CSkillPaletteDef>(Find(*pool, 32, u"Vlm.Common.Skill.First"));
    const auto* second = ContentDefCast<CSkillPaletteDef>(Find(*pool, 32, u"Vlm.Common.Skill.Second"));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(nullptr, first->GetSkillGroup(0)->GetSkill(0)->GetName());
    EXPECT_EQ(Find(*pool, 31, u"Vlm.Common.Skill.Fear"), second->GetSkillGroup(0)->GetSkill(0)->GetName());
}

// A file that does not parse costs its own content and nothing else. Definitions from the readable
// file load, and the references among them are resolved as usual.
TEST_F(ContentLoader, AnUnreadableFileLeavesTheRestOfTheSetWhole) {
    CFileWriter file(u"Vlm.Common.Skill");
    file.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"Fear"}, {u"DataId", u"9"}});
    AddPalette(&file, u"Palette", {u"Fear"});
    file.Def(u"ConfigurationDef", {{u"Name", u"Cap"}, {u"Type", u"Integer"}, {u"Value", u"12"}});
    Set set;
    // Listed first on purpose, so that the good file has to be read after a failure.
    set.AddBytes(u"Vlm.Common.Broken", {'b', 'x', 'm', '2', 0xFF, 0xFF});
    set.Add(u"Vlm.Common.Skill", file);
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);

    EXPECT_TRUE(m_log.Has("2:Content: Failure to read content file: Vlm.Common.Broken"));
    const auto* palette = ContentDefCast<CSkillPaletteDef>(Find(*pool, 32, u"Vlm.Common.Skill.Palette"));
    ASSERT_NE(nullptr, palette);
    EXPECT_EQ(Find(*pool, 31, u"Vlm.Common.Skill.Fear"), palette->GetSkillGroup(0)->GetSkill(0)->GetName());
    const auto* cap = ContentDefCast<CConfigurationDef>(Find(*pool, 58, u"Vlm.Common.Skill.Cap"));
    ASSERT_NE(nullptr, cap);
    EXPECT_EQ(12u, ContentVariantGetU32(cap->GetValue()));
}

// The first definition of a full name wins and a later one is left out entirely, including its uid
// and data id, although 6 and 2 are not taken by anything else. Full names are unique across types
// too, which is why the configuration called Fear is refused next to a skill of that name.
TEST_F(ContentLoader, DuplicateNamesKeepTheFirst) {
    CFileWriter file(u"Vlm.Common.Skill");
    file.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"Fear"}, {u"DataId", u"1"}, {u"Uid", u"5"}});
    file.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"Fear"}, {u"DataId", u"2"}, {u"Uid", u"6"}});
    // Another type with the same name clashes in the all-types index.
    file.Def(u"ConfigurationDef", {{u"Name", u"Fear"}, {u"Type", u"Integer"}, {u"Value", u"1"}});
    Set set;
    set.Add(u"Vlm.Common.Skill", file);
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);

    EXPECT_EQ(5u, Find(*pool, 31, u"Vlm.Common.Skill.Fear")->GetUid());
    EXPECT_EQ(nullptr, pool->FindByUid(31, 6));
    EXPECT_EQ(nullptr, pool->FindByDataId(31, 2));
    EXPECT_EQ(nullptr, Find(*pool, 58, u"Vlm.Common.Skill.Fear"));
    EXPECT_TRUE(m_log.Has("2:Content: Duplicate definition 'Vlm.Common.Skill.Fear' skipped"));
}

// A palette left out as a duplicate records no reference of its own.
TEST_F(ContentLoader, ADuplicateLeavesNoReferenceSources) {
    // The two palettes are identical and both refer to Fear. Were the skipped one's reference
    // recorded, the count at the end would be 2.
    CFileWriter file(u"Vlm.Common.Skill");
    file.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"Fear"}, {u"DataId", u"1"}});
    AddPalette(&file, u"Axe", {u"Fear"});
    AddPalette(&file, u"Axe", {u"Fear"});
    Set set;
    set.Add(u"Vlm.Common.Skill", file);
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);
    EXPECT_EQ(1u, pool->RefSources().Count());
}

// Each target finds its own sources, however many pairs sort before it.
TEST_F(ContentLoader, ReferenceSourcesAreFoundPerTarget) {
    // Three pairs arise here: Axe to Second, Bow to First and Bow to Second. First has one source
    // and Second has two, so whichever target sorts first, the other has to be found behind it.
    CFileWriter file(u"Vlm.Common.Skill");
    file.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"First"}, {u"DataId", u"1"}});
    file.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"Second"}, {u"DataId", u"2"}});
    AddPalette(&file, u"Axe", {u"Second"});
    AddPalette(&file, u"Bow", {u"First", u"Second"});
    Set set;
    set.Add(u"Vlm.Common.Skill", file);
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);
    const IContentDef* axe = Find(*pool, 32, u"Vlm.Common.Skill.Axe");
    const IContentDef* bow = Find(*pool, 32, u"Vlm.Common.Skill.Bow");
    ASSERT_TRUE(axe && bow);

    // Collects the sources of one skill by calling until null comes back. The position starts at 0
    // for each skill, as it belongs to the search for one target.
    const auto sources = [&](const wchar* skill) {
        std::vector<const IContentDef*> found;
        uint32_t position = 0;
        while (const IContentDef* source = pool->IterateRefSourcesFrom(Find(*pool, 31, skill), &position))
            found.push_back(source);
        return found;
    };
    EXPECT_EQ((std::vector<const IContentDef*>{bow}), sources(u"Vlm.Common.Skill.First"));
    // The vectors are compared in order, so the two sources must come in the order of the palettes
    // in the file.
    EXPECT_EQ((std::vector<const IContentDef*>{axe, bow}), sources(u"Vlm.Common.Skill.Second"));
}

// Data ids use all four bytes; a type past the content types has no table.
TEST_F(ContentLoader, DataIdsOfFourBytesAndTypesOutOfRange) {
    // The lower three bytes of 0x01000002 are just 2. If an index kept no more than those, the
    // lookup of data id 2 below would wrongly find this skill.
    CFileWriter file(u"Vlm.Common.Skill");
    file.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"Wide"}, {u"DataId", u"0x01000002"}});
    // The first type past the data types: no data-id table.
    file.Def(u"AchievementRotationDef", {{u"Name", u"Daily"}});
    Set set;
    set.Add(u"Vlm.Common.Skill", file);
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);
    EXPECT_EQ(Find(*pool, 31, u"Vlm.Common.Skill.Wide"), pool->FindByDataId(31, 0x01000002));
    EXPECT_EQ(nullptr, pool->FindByDataId(31, 2));
    EXPECT_NE(nullptr, Find(*pool, 45, u"Vlm.Common.Skill.Daily"));
    uint32_t slot = 0;
    // CONTENT_TYPES is one past the last valid type. The walk must answer null for it rather than
    // index beyond the tables.
    EXPECT_EQ(nullptr, pool->IterateFrom(CONTENT_TYPES, &slot));
}

// Shows which elements become definitions at all, and how a definition without a name can still be
// reached. Elements that are no definition are passed over, and a file whose root has no Name adds
// nothing.
TEST_F(ContentLoader, SkippedElementsAndNamelessDefinitions) {
    CFileWriter file(u"Vlm.Common.Misc");
    // Three names that are no definition type: one lacks the Def ending, one names a value type,
    // and one is shorter than the ending itself, which a check of the last three characters has to
    // allow for.
    file.Def(u"Skill", {{u"Name", u"NotADefinition"}});
    file.Def(u"IntegerDef", {{u"Name", u"ValueType"}});
    file.Def(u"Xy", {});
    // Has no Name, but a data id and a GUID to find it by.
    file.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"DataId", u"44"}, {u"Guid", u"00000000-0000-0000-0000-00000000002A"}});
    Set set;
    set.Add(u"Vlm.Common.Misc", file);
    // A root without a Name contributes nothing.
    CFileWriter nameless(nullptr);
    nameless.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"Lost"}, {u"DataId", u"45"}});
    set.Add(u"Vlm.Common.Nameless", nameless);
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);

    // The nameless skill is in the pool, yet neither the count nor the iteration includes it. Code
    // that walks a type will not meet such a definition.
    EXPECT_EQ(0u, pool->Count(31));
    const IContentDef* unnamed = pool->FindByDataId(31, 44);
    ASSERT_NE(nullptr, unnamed);
    // The text is all zeros except for its final 2A, which is the last byte of data4.
    Guid guid = {};
    guid.data4[7] = 0x2A;
    EXPECT_EQ(unnamed, pool->FindByGuid(guid));
    uint32_t iterator = 0;
    EXPECT_EQ(nullptr, pool->IterateFrom(31, &iterator));
    EXPECT_EQ(nullptr, pool->FindByDataId(31, 45));
}

// A survey reads its uid from the same "Guid" text as its GUID: the leading
// decimal digits of the text, or the pool's next uid when there are none.
TEST_F(ContentLoader, SurveyUidComesFromTheGuidText) {
    // The same text is read twice, as a hexadecimal GUID and as a decimal number that ends at the
    // first character that is no digit. The first survey thus gets the uid 12345678. The second
    // begins with a letter, gives no number and takes the first value of the counter.
    CFileWriter file(u"Vlm.Common.Survey");
    file.Def(u"SurveyDef", {{u"Name", u"Digits"}, {u"DataId", u"1"}, {u"Guid", u"12345678-0000-0000-0000-000000000001"}});
    file.Def(u"SurveyDef", {{u"Name", u"Letters"}, {u"DataId", u"2"}, {u"Guid", u"ABCDEF01-0000-0000-0000-000000000002"}});
    Set set;
    set.Add(u"Vlm.Common.Survey", file);
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);
    EXPECT_EQ(12345678u, Find(*pool, 34, u"Vlm.Common.Survey.Digits")->GetUid());
    EXPECT_EQ(0x40000001u, Find(*pool, 34, u"Vlm.Common.Survey.Letters")->GetUid());
}

// Nothing in the file record tells text XML from the binary form; the loader has to recognise it
// from the bytes. The test also covers list items written as element content and a text id written
// as a child element.
TEST_F(ContentLoader, TextXmlAndTextIdsAndLists) {
    const char text[] =
        "<Content Name=\"Vlm.Common.Table\">"
        "<TableIntDef Name=\"Attributes\"><Data><V>3</V><V>0x10</V><V>-2</V></Data></TableIntDef>"
        "<SkillDef Type=\"Buff\" Name=\"Named\" DataId=\"3\"><TextName Id=\"321\"/></SkillDef>"
        "</Content>";
    Set set;
    // Leaves out the terminating zero of the literal, which is not part of the document.
    set.AddBytes(u"Vlm.Common.Table", std::vector<uint8_t>(text, text + sizeof(text) - 1));
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);
    const auto* table = ContentDefCast<CTableIntDef>(Find(*pool, 105, u"Vlm.Common.Table.Attributes"));
    ASSERT_NE(nullptr, table);
    ASSERT_EQ(3u, table->GetDataCount());
    // List items use the same number format as attributes: 0x10 is 16, and the sign of -2 is kept.
    EXPECT_EQ(16, table->GetData(1));
    EXPECT_EQ(-2, table->GetData(2));
    uint32_t textId = 0;
    // The text id comes back through the pointer. It was written as the Id of a TextName child and
    // not as an attribute of the skill.
    ContentDefCast<CSkillDef>(Find(*pool, 31, u"Vlm.Common.Table.Named"))->GetTextName(&textId);
    EXPECT_EQ(321u, textId);
}

// An index equal to the count is already out of range and must stop the program, not return a
// neighbouring value. A table without a Data element has no entries, so even index 0 is too high.
TEST(ContentLoaderDeath, ArrayIndexAtCountStops) {
    CFileWriter file(u"Vlm.Common.Table");
    file.Def(u"TableIntDef", {{u"Name", u"Empty"}});
    Set set;
    set.Add(u"Vlm.Common.Table", file);
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);
    const auto* table = ContentDefCast<CTableIntDef>(Find(*pool, 105, u"Vlm.Common.Table.Empty"));
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(0u, table->GetDataCount());
    // GoogleTest runs the call in a child process and matches the text against its error output.
    // The test thus depends on the index check being active and on the wording of its condition.
    EXPECT_DEATH(table->GetData(0), "index < m_count");
}

}  // namespace

namespace {

// The text of Type decides which child element is read as the item's part. Armor gives an armour
// part and leaves the weapon accessor null, while Key is a valid kind without a part. The selector
// is compared with case, so armor is an unknown kind and the item is dropped.
TEST_F(ContentLoader, PolymorphicPartsFollowTheSelectorText) {
    CFileWriter file(u"Vlm.Common.Items");
    Xml::CXmlNode* shield = file.Def(u"ItemDef", {{u"Name", u"Shield"}, {u"Type", u"Armor"}, {u"DataId", u"1"}, {u"Rarity", u"Rare"}});
    CFileWriter::Add(shield, u"Armor", {{u"CompositeToken", u"abc"}, {u"Type", u"Coat"}, {u"WeightClass", u"Heavy"}});
    file.Def(u"ItemDef", {{u"Name", u"Key"}, {u"Type", u"Key"}, {u"DataId", u"2"}, {u"Rarity", u"Junk"}});
    file.Def(u"ItemDef", {{u"Name", u"Odd"}, {u"Type", u"armor"}, {u"DataId", u"3"}, {u"Rarity", u"Junk"}});
    Set set;
    set.Add(u"Vlm.Common.Items", file);
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);

    const auto* armored = ContentDefCast<CItemDef>(pool->FindByDataId(16, 1));
    ASSERT_NE(nullptr, armored);
    ASSERT_NE(nullptr, armored->GetItemArmor());
    EXPECT_EQ(nullptr, armored->GetItemWeapon());
    const auto* key = ContentDefCast<CItemDef>(pool->FindByDataId(16, 2));
    ASSERT_NE(nullptr, key);
    EXPECT_EQ(nullptr, key->GetTypePart());
    // Selector texts compare with case.
    EXPECT_EQ(nullptr, pool->FindByDataId(16, 3));
    // Where the selector itself matches no kind, the log line has the word NULL in place of a
    // field name.
    EXPECT_TRUE(m_log.Has("2:Content: Failure parsing ItemDef: 'Vlm.Common.Items.Odd' field: NULL"));
}

// A capture point holds its tripwire locations; an effect reads its part
// before its flags, so a failing part is the failure it names.
TEST_F(ContentLoader, CapturePointTripwiresAndTheEffectsPartBeforeItsFlags) {
    // The effect has two errors: the unknown word in Flags, and a TimeDelay that is no duration in
    // its Decal part. Reading stops at the first failure, so the log shows which one is read
    // first.
    CFileWriter file(u"Vlm.Map.Keep");
    Xml::CXmlNode* flag = file.Def(u"PlacedGadgetDef", {{u"Name", u"Flag"}});
    // Two levels of selection: the gadget's Type picks the CapturePoint child, and the Type of
    // each location inside it picks the Point child.
    Xml::CXmlNode* gadget = CFileWriter::Add(flag, u"Gadget", {{u"Type", u"CapturePoint"}});
    Xml::CXmlNode* point = CFileWriter::Add(gadget, u"CapturePoint", {});
    for (const wchar* at : {u"1,2,3", u"4,5,6"}) {
        // Elements with the same name under one parent form a list, in document order. Here Point
        // is the kind, the child element and the attribute at once.
        Xml::CXmlNode* location = CFileWriter::Add(point, u"TripwireLocation", {{u"Type", u"Point"}});
        CFileWriter::Add(location, u"Point", {{u"Point", at}});
    }
    Xml::CXmlNode* effect = file.Def(u"EffectDef", {{u"Name", u"Smoke"}, {u"Type", u"Decal"}, {u"Flags", u"Bogus"}});
    CFileWriter::Add(effect, u"Decal", {{u"TimeDelay", u"soon"}});
    Set set;
    set.Add(u"Vlm.Map.Keep", file);
    PoolPtr pool = set.Load(CONTENT_POOL_MAP);

    const auto* placed = ContentDefCast<CPlacedGadgetDef>(Find(*pool, 74, u"Vlm.Map.Keep.Flag"));
    ASSERT_NE(nullptr, placed);
    ASSERT_NE(nullptr, placed->GetGadget());
    const CGadgetCapturePoint* capture = placed->GetGadget()->GetGadgetCapturePoint();
    ASSERT_NE(nullptr, capture);
    ASSERT_EQ(2u, capture->GetTripwireLocationCount());
    const CLocationPoint* second = capture->GetTripwireLocation(1)->GetLocationPoint();
    ASSERT_NE(nullptr, second);
    // Component 1 of the second location, written as 4,5,6.
    EXPECT_FLOAT_NEAR(5.0f, second->GetPoint()[1]);

    EXPECT_EQ(nullptr, Find(*pool, 64, u"Vlm.Map.Keep.Smoke"));
    EXPECT_TRUE(m_log.Has("Content: Failure parsing EffectDef: 'Vlm.Map.Keep.Smoke' field: TimeDelay"));
    // Flags was never reached, so its bad word must not appear in the log.
    EXPECT_FALSE(m_log.Has("Unknown flag 'Bogus'"));
}

// A colour's material of a type, else its default material, else a neutral
// one; its stored values become the colour matrix's adjustment.
TEST_F(ContentLoader, ColourMaterialsFallBackAndConvertTheirStoredValues) {
    // Stored values are centred on 128: brightness is (value - 128) / 128, while contrast,
    // saturation and lightness are value / 128. Hue goes from degrees to radians. Brightness 192
    // thus becomes 0.5, contrast 192 becomes 1.5 and hue 90 becomes 1.5707964.
    CFileWriter file(u"Vlm.Common.Color");
    Xml::CXmlNode* red = file.Def(u"ColorDef", {{u"Name", u"Red"}, {u"DataId", u"1"}});
    CFileWriter::Add(red, u"Material", {{u"Type", u"Default"}, {u"Brightness", u"192"}, {u"Contrast", u"128"},
                                        {u"Hue", u"-180"}, {u"Saturation", u"128"}, {u"Lightness", u"128"}});
    CFileWriter::Add(red, u"Material", {{u"Type", u"Leather"}, {u"Brightness", u"64"}, {u"Contrast", u"192"},
                                        {u"Hue", u"90"}, {u"Saturation", u"32"}, {u"Lightness", u"256"}});
    // A child named with other case leaves an empty slot; leather is no default.
    Xml::CXmlNode* plain = file.Def(u"ColorDef", {{u"Name", u"Plain"}, {u"DataId", u"2"}});
    CFileWriter::Add(plain, u"Material", {{u"Type", u"Leather"}, {u"Brightness", u"0"}});
    // Differs from its sibling in the case of its first letter. It counts as a second material but
    // its slot is null, so code that walks the materials has to check each one.
    CFileWriter::Add(plain, u"material", {{u"Type", u"Cloth"}, {u"Brightness", u"0"}});
    Set set;
    set.Add(u"Vlm.Common.Color", file);
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);
    const auto* redDef = ContentDefCast<CColorDef>(pool->FindByDataId(4, 1));
    const auto* plainDef = ContentDefCast<CColorDef>(pool->FindByDataId(4, 2));
    ASSERT_NE(nullptr, redDef);
    ASSERT_NE(nullptr, plainDef);
    ASSERT_EQ(2u, plainDef->GetMaterialCount());
    EXPECT_EQ(nullptr, plainDef->GetMaterial(1));

    // The rows run through the fallback: an exact match for the type, then the material marked
    // Default, then a neutral one with brightness and hue 0 and the rest 1. The plain colour has a
    // leather material, which must not be used for another type.
    const struct {
        const CColorDef* color;
        uint32_t type;
        float values[5];  // brightness, contrast, hue, saturation, lightness
    } cases[] = {
        {redDef, 2, {-0.5f, 1.5f, 1.5707964f, 0.25f, 2.0f}},
        {redDef, 1, {0.5f, 1.0f, -3.1415927f, 1.0f, 1.0f}},  // no cloth: the default material
        {plainDef, 1, {0.0f, 1.0f, 0.0f, 1.0f, 1.0f}},       // neither cloth nor default: neutral
    };
    for (const auto& c : cases) {
        const MaterialRecord* material = ContentColorMaterial(c.color, c.type);
        ASSERT_NE(nullptr, material) << c.type;
        const ContentMaterialAdjustment adjust = ContentMaterialAdjust(material);
        const float got[5] = {adjust.brightness, adjust.contrast, adjust.hue, adjust.saturation, adjust.lightness};
        for (uint32_t i = 0; i < 5; ++i)
            EXPECT_FLOAT_NEAR(c.values[i], got[i]) << c.type << " " << i;
    }
    // Neutral is for a colour that lacks a matching material. With no colour at all the result is
    // null, so callers must check it.
    EXPECT_EQ(nullptr, ContentColorMaterial(nullptr, 0));
}

// Collectibles are found by slot index (negative slots never) and by item,
// the first match winning.
TEST(ContentCollection, CollectiblesAreFoundBySlotAndByItem) {
    // The items need nothing but distinct addresses, so empty collection definitions serve as the
    // sword and the shield.
    CCollectionDef sword{}, shield{}, collection{};
    const IContentDef* swordItem = &sword.m_header;
    const IContentDef* shieldItem = &shield.m_header;
    // The last number of each entry is its slot. Slot 3 and both items occur twice, which makes it
    // visible that the first match wins.
    CCollectible entries[] = {
        {nullptr, {shieldItem, 0}, 0}, {nullptr, {swordItem, 0}, 3}, {nullptr, {shieldItem, 0}, 3},
        {nullptr, {swordItem, 0}, -1},
    };
    // Contains a null entry, which both searches have to step over.
    const CCollectible* slots[] = {&entries[0], nullptr, &entries[1], &entries[2], &entries[3]};
    collection.m_Collectible = {slots, 5};

    // 0xFFFFFFFF has the same bits as the slot -1 of the last entry. Comparing them as unsigned
    // numbers would match, so negative slots must be ruled out first.
    const struct {
        uint32_t slot;
        const CCollectible* entry;
    } bySlot[] = {{3, &entries[1]}, {0, &entries[0]}, {0xFFFFFFFFu, nullptr}, {1, nullptr}};
    for (const auto& c : bySlot) {
        EXPECT_EQ(c.entry, ContentCollectibleAt(&collection, c.slot)) << c.slot;
        EXPECT_EQ(c.entry ? c.entry->GetItem() : nullptr, ContentCollectibleItem(&collection, c.slot)) << c.slot;
    }
    // The sword is in slot 3 and in slot -1, the shield in slots 0 and 3; the search follows the
    // order of the array and returns the earlier entry.
    EXPECT_EQ(&entries[1], ContentCollectibleOf(&collection, swordItem));
    EXPECT_EQ(&entries[0], ContentCollectibleOf(&collection, shieldItem));
    EXPECT_EQ(nullptr, ContentCollectibleOf(&collection, &collection.m_header));
    // A null item finds nothing, and so does a null collection.
    EXPECT_EQ(nullptr, ContentCollectibleOf(&collection, nullptr));
    EXPECT_EQ(nullptr, ContentCollectibleAt(nullptr, 0));
}

// Each corner is cut to a whole number, so 1.9 becomes 1. Negative corners are refused, even
// -0.25, which would have been cut to 0, and so are NaN and 2147483648, one more than an int32 can
// hold. 2147483520 is the largest float below that limit and is accepted.
TEST(ContentMapLayout, TheContinentRectangleTakesOnlyCornersAnIntHolds) {
    const struct {
        float corners[4];
        bool taken;
        int32_t rect[4];
    } cases[] = {
        {{0, 0, 1024, 512}, true, {0, 0, 1024, 512}},
        {{1.9f, 2.5f, 2147483520.0f, 3}, true, {1, 2, 2147483520, 3}},
        {{0, -1, 1024, 512}, false, {7, 7, 7, 7}},
        {{0, 0, -0.25f, 512}, false, {7, 7, 7, 7}},
        {{0, 0, 1024, 2147483648.0f}, false, {7, 7, 7, 7}},
        {{std::nanf(""), 0, 1024, 512}, false, {7, 7, 7, 7}},
    };
    for (const auto& c : cases) {
        CMapLayoutMap map{};
        memcpy(map.m_ContinentRectColor, c.corners, sizeof(c.corners));
        // The 7s show that a refused map leaves the caller's rectangle untouched, including the
        // corners that were valid.
        int32_t rect[4] = {7, 7, 7, 7};
        EXPECT_EQ(c.taken, ContentMapContinentRect(&map, rect)) << c.corners[0] << " " << c.corners[2];
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(c.rect[i], rect[i]) << i;
    }
}

// A condition list holds its direct conditions and, apart from them, the nested Or and Not groups,
// each of which is again a list. The top list and the Or list have mode 0, the Not list has mode
// 2.
TEST_F(ContentLoader, ConditionListsNestInOrAndNot) {
    CFileWriter file(u"Vlm.Common.Vendor");
    // Conditions refer to their definition by name, so IsDay has to be in the set for the
    // references to resolve.
    file.Def(u"ConditionDef", {{u"Name", u"IsDay"}});
    Xml::CXmlNode* vendor = file.Def(u"VendorDef", {{u"Name", u"Trader"}});
    Xml::CXmlNode* conditions = CFileWriter::Add(vendor, u"InteractConditions", {});
    Xml::CXmlNode* first = CFileWriter::Add(conditions, u"Condition", {{u"Name", u"IsDay"}});
    CFileWriter::Add(first, u"Param", {{u"Key", u"Hour"}, {u"Type", u"Integer"}, {u"Value", u"3"}});
    // Written before the Or group and left empty. The order checked at the end therefore cannot be
    // the document's, and an empty group must still appear.
    CFileWriter::Add(conditions, u"Not", {});
    Xml::CXmlNode* either = CFileWriter::Add(conditions, u"Or", {});
    CFileWriter::Add(either, u"Condition", {{u"Name", u"IsDay"}});
    Set set;
    set.Add(u"Vlm.Common.Vendor", file);
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);

    const auto* trader = ContentDefCast<CVendorDef>(Find(*pool, 112, u"Vlm.Common.Vendor.Trader"));
    ASSERT_NE(nullptr, trader);
    const ContentConditionList* list = trader->GetInteractConditions()->GetConditionList();
    EXPECT_EQ(0u, list->mode);
    // Just the direct child counts here; the condition inside Or belongs to the nested list.
    ASSERT_EQ(1u, list->conditions.count);
    const auto* condition = static_cast<const CCondition*>(list->conditions.Get(0));
    EXPECT_EQ(Find(*pool, 57, u"Vlm.Common.Vendor.IsDay"), condition->GetName());
    ASSERT_EQ(1u, condition->GetParamCount());
    EXPECT_EQ(std::u16string(u"Hour"), condition->GetParam(0)->GetKey().str);
    EXPECT_EQ(3u, ContentVariantGetU32(condition->GetParam(0)->GetValue()));
    // "Or" lists come before "Not" lists whatever the document order.
    ASSERT_EQ(2u, list->groups.count);
    const ContentConditionList* orList = static_cast<const CConditions*>(list->groups.Get(0))->GetConditionList();
    const ContentConditionList* notList = static_cast<const CConditions*>(list->groups.Get(1))->GetConditionList();
    EXPECT_EQ(0u, orList->mode);
    EXPECT_EQ(1u, orList->conditions.count);
    EXPECT_EQ(2u, notList->mode);
    EXPECT_EQ(0u, notList->conditions.count);
}

}  // namespace

namespace {

// Blanks separate the points and commas their components. Leading, doubled and trailing blanks add
// no empty points, so the text yields three. A point may have two components: 4,5 gets 0 as its
// third.
TEST_F(ContentLoader, PointLists) {
    CFileWriter file(u"Vlm.Common.Path");
    file.Def(u"PathDef", {{u"Name", u"Route"}, {u"Points", u" 1,2,3  4,5 -6.5,0x10,7 "}});
    Set set;
    set.Add(u"Vlm.Common.Path", file);
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);
    const auto* route = ContentDefCast<CPathDef>(Find(*pool, 86, u"Vlm.Common.Path.Route"));
    ASSERT_NE(nullptr, route);
    ASSERT_EQ(3u, route->GetPointsCount());
    EXPECT_FLOAT_NEAR(3.0f, route->GetPoints(0).v[2]);
    EXPECT_FLOAT_NEAR(5.0f, route->GetPoints(1).v[1]);
    EXPECT_FLOAT_NEAR(0.0f, route->GetPoints(1).v[2]);
    EXPECT_FLOAT_NEAR(-6.5f, route->GetPoints(2).v[0]);
}

}  // namespace

namespace {

// A biography question and its answers also say to whom they are shown in
// the same words: races, and professions or all of them.
TEST_F(ContentLoader, SubPartNamesFollowTheNameStack) {
    // A part's name extends that of its owner with a colon for each level, so the answer Blue is
    // called Vlm.Common.Lib.Quiz:Colour:Blue. The owner's name must be complete before its parts
    // are read.
    CFileWriter file(u"Vlm.Common.Lib");
    Xml::CXmlNode* lib = file.Def(u"MadLibDef", {{u"Name", u"Quiz"}});
    Xml::CXmlNode* question =
        CFileWriter::Add(lib, u"Question", {{u"Name", u"Colour"}, {u"Flags", u"ShowHuman ShowAllProfessions"}});
    CFileWriter::Add(question, u"Answer", {{u"Name", u"Red"}, {u"Flags", u"ShowHuman ShowZoze ShowWarrior"}});
    CFileWriter::Add(question, u"Answer", {{u"Name", u"Blue"}});
    Xml::CXmlNode* table = file.Def(u"TableIntDef", {{u"Name", u"Levels"}});
    Xml::CXmlNode* data = CFileWriter::Add(table, u"Data", {});
    // The numbers are the content of the V elements and not an attribute, hence SetValue.
    for (const wchar* v : {u"10", u"20"})
        CFileWriter::Add(data, u"V", {})->SetValue(v);
    Set set;
    set.Add(u"Vlm.Common.Lib", file);
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);

    const auto* quiz = ContentDefCast<CMadLibDef>(Find(*pool, 81, u"Vlm.Common.Lib.Quiz"));
    ASSERT_NE(nullptr, quiz);
    ASSERT_EQ(1u, quiz->GetQuestionCount());
    const CMadLibQuestion* colour = quiz->GetQuestion(0);
    EXPECT_EQ(std::u16string(u"Vlm.Common.Lib.Quiz:Colour"), colour->GetName().str);
    ASSERT_EQ(2u, colour->GetAnswerCount());
    EXPECT_EQ(std::u16string(u"Vlm.Common.Lib.Quiz:Colour:Blue"), colour->GetAnswer(1)->GetName().str);
    // The hash of a part's name is taken over the whole text, with the namespace and the colons.
    EXPECT_EQ(ContentHashName(u"Vlm.Common.Lib.Quiz:Colour:Red"), colour->GetAnswer(0)->GetName().hash);
    // The key is the last piece of the name, after the final colon.
    EXPECT_EQ(std::u16string(u"Red"), ContentMadLibAnswerKey(colour->GetAnswer(0)).str);
    // All professions is a bit of its own, 8192, and not the union of the single profession bits.
    // Code that tests for one profession has to check this bit as well.
    EXPECT_EQ(4u | 8192u, colour->m_Flags);
    EXPECT_EQ(4u | 8u | 4096u, colour->GetAnswer(0)->GetFlags());

    const auto* levels = ContentDefCast<CTableIntDef>(Find(*pool, 105, u"Vlm.Common.Lib.Levels"));
    ASSERT_NE(nullptr, levels);
    EXPECT_EQ(10, ContentTableValue(levels, 0));
    EXPECT_EQ(20, ContentTableValue(levels, 1));
    // An index past the end gives the last entry: 7 in a table of two values returns 20. This is
    // the lenient counterpart to GetData, which stops the program in that case.
    EXPECT_EQ(20, ContentTableValue(levels, 7));
}

}  // namespace

// Fields of the schema's last additions: keyword fields with their defaults,
// a named enumeration's table, and groups of four numbers.
TEST_F(ContentLoader, TriggerTeamLocationAndGroupsOfFourNumbers) {
    // Covers defaults that are not zero: a trigger without a Type reads as 1, while the word Edge
    // reads as 0. A zero-filled trigger would thus be an edge trigger and not the default one.
    CFileWriter file(u"Vlm.Common.World");
    file.Def(u"TriggerDef", {{u"Name", u"Pulsing"}});
    file.Def(u"TriggerDef", {{u"Name", u"Edged"}, {u"Type", u"Edge"}});
    file.Def(u"TeamDef", {{u"Name", u"Guards"}, {u"Flags", u"Player FriendlyWithSelf"}});
    Xml::CXmlNode* multi = file.Def(u"LocationDef", {{u"Name", u"Route"}, {u"Type", u"Multipoint"}});
    // The second group has three numbers. Its fourth becomes 1e30, a value that marks it as not
    // given and must not be used as a measure.
    CFileWriter::Add(multi, u"Multipoint", {{u"Points", u"1,2,3,4  5,6,7"}});
    // A point that is not given is the origin with a random fourth value.
    Xml::CXmlNode* point = file.Def(u"LocationDef", {{u"Name", u"Spot"}, {u"Type", u"Point"}});
    CFileWriter::Add(point, u"Point", {});
    Xml::CXmlNode* bad = file.Def(u"LocationDef", {{u"Name", u"Broken"}, {u"Type", u"Multipoint"}});
    // Stricter than the path list above, where two components are accepted: here the group 4,5
    // makes the whole definition fail.
    CFileWriter::Add(bad, u"Multipoint", {{u"Points", u"1,2,3 4,5"}});
    Set set;
    set.Add(u"Vlm.Common.World", file);
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);

    const auto* pulsing = ContentDefCast<CTriggerDef>(Find(*pool, 110, u"Vlm.Common.World.Pulsing"));
    const auto* edged = ContentDefCast<CTriggerDef>(Find(*pool, 110, u"Vlm.Common.World.Edged"));
    ASSERT_NE(nullptr, pulsing);
    ASSERT_NE(nullptr, edged);
    EXPECT_EQ(1u, pulsing->GetType());
    EXPECT_EQ(0u, edged->GetType());
    const auto* team = ContentDefCast<CTeamDef>(Find(*pool, 107, u"Vlm.Common.World.Guards"));
    ASSERT_NE(nullptr, team);
    // Two words with the bits 2 and 4.
    EXPECT_EQ(6u, team->GetFlags());

    const auto* route = ContentDefCast<CLocationDef>(Find(*pool, 79, u"Vlm.Common.World.Route"));
    ASSERT_NE(nullptr, route);
    ASSERT_NE(nullptr, route->GetLocationMultiPoint());
    const TContentArray<Float4> points = route->GetLocationMultiPoint()->GetPoints();
    ASSERT_EQ(2u, points.count);
    EXPECT_FLOAT_NEAR(4.0f, points.data[0].v[3]);
    EXPECT_FLOAT_NEAR(7.0f, points.data[1].v[2]);
    EXPECT_FLOAT_NEAR(1e30f, points.data[1].v[3]);
    const auto* spot = ContentDefCast<CLocationDef>(Find(*pool, 79, u"Vlm.Common.World.Spot"));
    ASSERT_NE(nullptr, spot);
    ASSERT_NE(nullptr, spot->GetLocationPoint());
    EXPECT_FLOAT_NEAR(0.0f, spot->GetLocationPoint()->GetPoint()[0]);
    EXPECT_FLOAT_NEAR(1e30f, spot->GetLocationPoint()->GetPoint()[3]);
    // A group of fewer than three numbers fails its definition.
    EXPECT_EQ(nullptr, Find(*pool, 79, u"Vlm.Common.World.Broken"));
}

// An enumeration is looked up by its type name and leads to its table of words. The lookup takes
// male in lower case, and 0 is a real result, so success is told by the return value and not by
// the number.
TEST(ContentTypeTable, GenderTypeNamesItsKeywords) {
    const TypeNameEntry* gender = ContentTypeTableFind(u"GenderType");
    ASSERT_NE(nullptr, gender);
    ASSERT_NE(nullptr, gender->valueTokenTable);
    // Starts at 99, so neither 1 nor 0 can be there by chance.
    uint32_t value = 99;
    ASSERT_TRUE(TokenTableFind(gender->valueTokenTable, u"Female", &value));
    EXPECT_EQ(1u, value);
    ASSERT_TRUE(TokenTableFind(gender->valueTokenTable, u"male", &value));
    EXPECT_EQ(0u, value);
}

// A map's type reads the game constants' map-type table; absent, the map is
// public; an unknown keyword fails that map alone.
TEST_F(ContentLoader, MapTypeReadsTheMapTypeKeywords) {
    // Type and PvpGameType are separate tables. Lobby is valid in the second, where it reads as 7,
    // and unknown in the first, so using it as a Type drops that map and leaves the other three.
    CFileWriter file(u"Vlm.Common.Maps");
    file.Def(u"MapDef", {{u"Name", u"Arena"}, {u"DataId", u"1"}, {u"Type", u"TvtRedHome"}, {u"PvpGameType", u"Lobby"}});
    file.Def(u"MapDef", {{u"Name", u"Town"}, {u"DataId", u"2"}});
    file.Def(u"MapDef", {{u"Name", u"Start"}, {u"DataId", u"3"}, {u"Type", u"AutoRedirect"}});
    file.Def(u"MapDef", {{u"Name", u"Odd"}, {u"DataId", u"4"}, {u"Type", u"Lobby"}});
    Set set;
    set.Add(u"Vlm.Common.Maps", file);
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);

    const auto* arena = ContentDefCast<CMapDef>(pool->FindByDataId(20, 1));
    const auto* town = ContentDefCast<CMapDef>(pool->FindByDataId(20, 2));
    const auto* start = ContentDefCast<CMapDef>(pool->FindByDataId(20, 3));
    ASSERT_NE(nullptr, arena);
    ASSERT_NE(nullptr, town);
    ASSERT_NE(nullptr, start);
    EXPECT_EQ(12u, arena->GetType());
    EXPECT_EQ(7u, arena->GetPvpGameType());
    // Town gives no Type: the default is 5, whereas 0 belongs to AutoRedirect. A map type of 0 is
    // therefore a real type and does not mean absent.
    EXPECT_EQ(5u, town->GetType());
    EXPECT_EQ(0u, start->GetType());
    // "Lobby" is a PvP game type, not a map type.
    EXPECT_TRUE(m_log.Has("2:Content: Failure parsing MapDef: 'Vlm.Common.Maps.Odd' field: Type"));
    EXPECT_EQ(nullptr, pool->FindByDataId(20, 4));
    EXPECT_EQ(3u, pool->Count(20));
}

// The name text of a definition found by uid alone, whatever its type.
TEST_F(ContentLoader, ANameTextIsReadFromADefinitionOfAnyType) {
    // Uids are given for the skill and the maps, while the table takes one from the counter, which
    // starts far above 73 and cannot collide with them.
    const char text[] =
        "<Content Name=\"Vlm.Common.Names\">"
        "<SkillDef Type=\"Buff\" Name=\"Skill\" DataId=\"3\" Uid=\"71\"><TextName Id=\"321\"/></SkillDef>"
        "<MapDef Name=\"Town\" DataId=\"2\" Uid=\"72\"><TextName Id=\"654\"/><TextDescription Id=\"9\"/></MapDef>"
        "<MapDef Name=\"Nameless\" DataId=\"5\" Uid=\"73\"><TextDescription Id=\"9\"/></MapDef>"
        "<TableIntDef Name=\"Table\"><Data><V>3</V></Data></TableIntDef>"
        "</Content>";
    Set set;
    set.AddBytes(u"Vlm.Common.Names", std::vector<uint8_t>(text, text + sizeof(text) - 1));
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);
    struct Case {
        const wchar* name;
        uint32_t type;
        uint32_t textName;
    };
    // The last two rows expect 0 for different reasons: a map that has a description text but no
    // name text, and a definition whose content holds no name text at all. The description's id 9
    // must not be returned in its place.
    const Case cases[] = {{u"Vlm.Common.Names.Skill", 31, 321},
                          {u"Vlm.Common.Names.Town", 20, 654},
                          {u"Vlm.Common.Names.Nameless", 20, 0},
                          {u"Vlm.Common.Names.Table", 105, 0}};
    for (const Case& c : cases) {
        const IContentDef* named = Find(*pool, c.type, c.name);
        ASSERT_NE(nullptr, named) << c.type;
        // Looks up again by uid without saying the type, so that the helper gets a definition
        // whose class it has to work out itself.
        const IContentDef* def = pool->FindByUidAnyType(named->GetUid());
        EXPECT_EQ(named, def) << c.type;
        EXPECT_EQ(c.textName, ContentDefTextName(def)) << c.type;
    }
    EXPECT_EQ(0u, ContentDefTextName(nullptr));
}

// A quest has two GUID attributes. Guid identifies the quest and is the one the pool indexes;
// MadLibAnswer is an ordinary field that must not overwrite it. When absent it is all zero.
TEST_F(ContentLoader, AQuestKeepsItsOwnGuidBesideItsMadLibAnswer) {
    CFileWriter file(u"Vlm.Common.Quests");
    file.Def(u"QuestDef", {{u"Name", u"Plain"}, {u"DataId", u"1"}, {u"Guid", u"11111111-2222-3333-4444-555555555555"}});
    file.Def(u"QuestDef", {{u"Name", u"Biography"}, {u"DataId", u"2"}, {u"Guid", u"66666666-2222-3333-4444-555555555555"},
                           {u"MadLibAnswer", u"77777777-2222-3333-4444-555555555555"}});
    Set set;
    set.Add(u"Vlm.Common.Quests", file);
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);

    const auto* plain = ContentDefCast<CQuestDef>(pool->FindByDataId(CQuestDef::TYPE, 1));
    const auto* biography = ContentDefCast<CQuestDef>(pool->FindByDataId(CQuestDef::TYPE, 2));
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, biography);
    EXPECT_EQ(0x11111111u, plain->m_header.GetGuid()->data1);
    EXPECT_EQ(0x66666666u, biography->m_header.GetGuid()->data1);
    EXPECT_EQ(&plain->m_header, pool->FindByGuid(*plain->m_header.GetGuid()));
    // The biography is found by its own GUID, the one starting with 66666666, even though its
    // other GUID was read too.
    EXPECT_EQ(&biography->m_header, pool->FindByGuid(*biography->m_header.GetGuid()));
    EXPECT_EQ(0u, plain->GetMadLibAnswer()->data1);
    EXPECT_EQ(0x77777777u, biography->GetMadLibAnswer()->data1);
}

// A lookup splits its name at the last dot and its namespace must fit the
// split buffer; a null or dotless name finds nothing.
TEST_F(ContentLoader, LookupsSplitAtTheLastDotWithinTheNamespaceBuffer) {
    // Lookups copy the namespace into a fixed buffer: 511 characters fit, 512 do not. The limit
    // applies to looking up alone, since both definitions load and are counted.
    const std::u16string fits(511, u'n');
    const std::u16string tooLong(512, u'n');
    Set set;
    for (const std::u16string* ns : {&fits, &tooLong}) {
        CFileWriter file(ns->c_str());
        file.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"Fear"}, {u"DataId", u"1"}});
        set.Add(ns->c_str(), file);
    }
    CFileWriter dotted(u"Vlm.Common");
    // The local name itself has a dot. A lookup of the full name splits at the last dot into
    // Vlm.Common.Rally and Health, which matches nothing, so this skill can be reached by its data
    // id but not by name.
    dotted.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"Rally.Health"}, {u"DataId", u"2"}});
    set.Add(u"Vlm.Common", dotted);
    PoolPtr pool = set.Load(CONTENT_POOL_COMMON);
    EXPECT_EQ(3u, pool->Count(31));

    const std::u16string fitsName = fits + u".Fear";
    const std::u16string longName = tooLong + u".Fear";
    EXPECT_NE(nullptr, Find(*pool, 31, fitsName.c_str()));
    EXPECT_NE(nullptr, pool->FindByNameAnyType({fitsName.c_str(), 0}));
    // The overlong name is refused as a whole. Cutting it to 511 characters would have found the
    // other skill.
    EXPECT_EQ(nullptr, Find(*pool, 31, longName.c_str()));
    // Indexed under its dotted local name, which a lookup splits apart.
    const IContentDef* rally = pool->FindByDataId(31, 2);
    ASSERT_NE(nullptr, rally);
    EXPECT_EQ(std::u16string(u"Rally.Health"), rally->GetLocalName().str);
    EXPECT_EQ(nullptr, Find(*pool, 31, u"Vlm.Common.Rally.Health"));
    EXPECT_EQ(nullptr, pool->FindByName(31, {nullptr, 0}));
    EXPECT_EQ(nullptr, Find(*pool, 31, u"Fear"));
}

namespace {

// A part of a polymorphic field: its record names it.
template <typename Part>
struct TPart {
    // The part points at this record inside the same object. Copying or moving a TPart would leave
    // the new part pointing at the old record, so the tests build each one in place and pass its
    // address.
    TypeRecord record;
    Part part{};
    explicit TPart(const wchar* name) : record{} {
        record.name = name;
        part.m_record = &record;
    }
};

// Lets a test assign four values to a plain array member with a braced list. The target must have
// room for four floats.
void Set4(float* out, std::array<float, 4> values) {
    std::copy(values.begin(), values.end(), out);
}

}  // namespace

// Each kind of location has its centre: the mean of a multipoint's points,
// a polygon's mean corner at the middle of its height, the others' own.
TEST(ContentLocation, TheCentreFollowsTheKindOfLocation) {
    TPart<CLocationCylinder> cylinder(u"Cylinder");
    // The fourth value is there to show that it does not affect the centre.
    Set4(cylinder.part.m_Center, {1, 2, 3, 9});
    TPart<CLocationSphere> sphere(u"Sphere");
    Set4(sphere.part.m_Center, {-4, 5, -6, 0});
    TPart<CLocationPoint> point(u"Point");
    Set4(point.part.m_Point, {7, 8, 9, 1});
    // The mean of the three points is worked out for each axis: (-3 + 2 + 7) / 3 = 2, (1 + 4 - 2)
    // / 3 = 1 and (2 + 6 + 1) / 3 = 3.
    Float4 spots[] = {{{-3, 1, 2, 5}}, {{2, 4, 6, 6}}, {{7, -2, 1, 7}}};
    TPart<CLocationMultiPoint> multi(u"Multipoint");
    multi.part.m_Points = {spots, 3};
    // The corners average to 3 and 2. The height comes from the range and not from the corners:
    // the middle of 10 and -2 is 4.
    Float2 corners[] = {{{1, 1}}, {{5, 1}}, {{5, 3}}, {{1, 3}}};
    TPart<CLocationPoly> poly(u"Poly");
    poly.part.m_Points = {corners, 4};
    poly.part.m_ZRange[0] = 10;
    poly.part.m_ZRange[1] = -2;

    // The kind number and the name in the part's record have to agree; the row pairs each of the
    // five kinds with its own part.
    const struct {
        uint32_t type;
        const void* part;
        float center[3];
    } cases[] = {
        {0, &cylinder.part, {1, 2, 3}},  {1, &sphere.part, {-4, 5, -6}}, {2, &point.part, {7, 8, 9}},
        {3, &multi.part, {2, 1, 3}},     {4, &poly.part, {3, 2, 4}},
    };
    for (const auto& c : cases) {
        CLocationDef location{};
        location.m_Type = c.type;
        location.m_TypePart = c.part;
        float center[3] = {};
        ASSERT_TRUE(ContentLocationCenter(&location, center)) << c.type;
        // Compares the three components as one value, so that a failure shows the whole centre.
        EXPECT_FLOAT_NEAR((std::array<float, 3>{c.center[0], c.center[1], c.center[2]}),
                          (std::array<float, 3>{center[0], center[1], center[2]}))
            << c.type;
    }

    // A kind past the five, or a part of another kind than the selector's,
    // is refused with a log line and leaves the centre alone.
    CLogLines log;
    // Two separate checks are covered. A kind of 5 is out of range and the line names
    // m_locationType; a null part, or one whose record names another kind, leads to a line with
    // m_ptr.
    const struct {
        uint32_t type;
        const void* part;
        const char* line;
    } refused[] = {{5, &cylinder.part, "m_locationType"}, {0, &sphere.part, "m_ptr"}, {4, nullptr, "m_ptr"},
                   {3, &poly.part, "m_ptr"}};
    for (const auto& c : refused) {
        CLocationDef location{};
        location.m_Type = c.type;
        location.m_TypePart = c.part;
        float center[3] = {7, 7, 7};
        // Counts are taken before the call because the log grows over the rows and three of them
        // produce the same text. A plain search could be satisfied by an earlier row's line.
        const size_t before = log.Count("Content: a location");
        const size_t lines = log.Count(c.line);
        EXPECT_FALSE(ContentLocationCenter(&location, center)) << c.type;
        EXPECT_FLOAT_EQ(7.0f, center[0]) << c.type;
        EXPECT_EQ(lines + 1, log.Count(c.line)) << c.type;
        EXPECT_EQ(before + 1, log.Count("Content: a location")) << c.type;
    }
}

// Points and outlines come back relative to their centre, the multipoint's
// fourth component untouched, a polygon's height as its range's extent, and
// never more than the caller has room for.
TEST(ContentLocation, PointsAndOutlinesAreRelativeToTheCentre) {
    Float4 spots[] = {{{-3, 1, 2, 5}}, {{2, 4, 6, 6}}, {{7, -2, 1, 7}}};
    CLocationMultiPoint multi{};
    multi.m_Points = {spots, 3};
    float center[3] = {};
    Float4 relative[3] = {};
    // The function works out the centre first and then subtracts it. With the centre 2, 1, 3 the
    // first point -3, 1, 2 becomes -5, 0, -1, and its fourth value 5 is copied as it is.
    ASSERT_EQ(3u, ContentLocationRelativePoints(&multi, center, relative, 3));
    EXPECT_FLOAT_NEAR((std::array<float, 4>{-5, 0, -1, 5}),
                      (std::array<float, 4>{relative[0].v[0], relative[0].v[1], relative[0].v[2], relative[0].v[3]}));
    EXPECT_FLOAT_NEAR((std::array<float, 4>{5, -3, -2, 7}),
                      (std::array<float, 4>{relative[2].v[0], relative[2].v[1], relative[2].v[2], relative[2].v[3]}));
    // With room for two points the result is 2, but the centre is still the mean of all three. The
    // limit cuts the output and not the calculation.
    Float4 two[2] = {};
    EXPECT_EQ(2u, ContentLocationRelativePoints(&multi, center, two, 2));
    EXPECT_FLOAT_NEAR((std::array<float, 3>{2, 1, 3}), (std::array<float, 3>{center[0], center[1], center[2]}));

    Float2 corners[] = {{{1, 1}}, {{5, 1}}, {{5, 3}}, {{1, 3}}};
    // The height range may come in either order.
    const float ranges[][2] = {{10, -2}, {-2, 10}};
    for (const auto& range : ranges) {
        CLocationPoly poly{};
        poly.m_Points = {corners, 4};
        poly.m_ZRange[0] = range[0];
        poly.m_ZRange[1] = range[1];
        float height = 0;
        Float2 outline[4] = {};
        ASSERT_EQ(4u, ContentLocationRelativeOutline(&poly, center, &height, outline, 4));
        // The extent is the distance between the two ends, 10 - (-2) = 12, and stays positive for
        // both orders of the range.
        EXPECT_FLOAT_NEAR(12.0f, height) << range[0];
        EXPECT_FLOAT_NEAR((std::array<float, 3>{3, 2, 4}), (std::array<float, 3>{center[0], center[1], center[2]}));
        // Corner 1, 1 minus the centre 3, 2 gives -2, -1; the opposite corner 5, 3 gives 2, 1.
        EXPECT_FLOAT_NEAR((std::array<float, 2>{-2, -1}), (std::array<float, 2>{outline[0].v[0], outline[0].v[1]}));
        EXPECT_FLOAT_NEAR((std::array<float, 2>{2, 1}), (std::array<float, 2>{outline[2].v[0], outline[2].v[1]}));
        EXPECT_EQ(1u, ContentLocationRelativeOutline(&poly, center, &height, outline, 1));
    }

    // No points: the centre is the origin (the polygon's at its middle height).
    CLocationPoly empty{};
    // The range runs from 0 to 6, so the middle height is 3 although there is no corner. A mean
    // over zero points must not divide by the count.
    empty.m_ZRange[1] = 6;
    float height = 0;
    Float2 outline[1] = {};
    EXPECT_EQ(0u, ContentLocationRelativeOutline(&empty, center, &height, outline, 1));
    EXPECT_FLOAT_NEAR((std::array<float, 3>{0, 0, 3}), (std::array<float, 3>{center[0], center[1], center[2]}));
}

// Whether a weapon is for the off hand is bit 0 of the entry's flags: 0x6 has it clear and 0x3 has
// it set. The weapon type is returned as stored, 3 or 9.
TEST(ContentTrait, AWeaponEntryGivesItsOffHandBitAndItsType) {
    WeaponRecord mainHand{nullptr, 0x6, 3}, offHand{nullptr, 0x3, 9};
    const WeaponRecord* weapons[] = {&mainHand, &offHand, nullptr};
    CTraitProficiency proficiency{};
    proficiency.m_Weapon = {weapons, 3};
    // Index 2 is a null entry and index 3 lies past the end. Both return false and leave the
    // outputs as they were, which is why their rows repeat the starting values true and 77.
    const struct {
        uint32_t index;
        bool found, offHand;
        uint32_t type;
    } cases[] = {{0, true, false, 3}, {1, true, true, 9}, {2, false, true, 77}, {3, false, true, 77}};
    for (const auto& c : cases) {
        // Starts as true, so the false expected for the main hand must have been written by the
        // call.
        bool off = true;
        uint32_t type = 77;
        EXPECT_EQ(c.found, ContentTraitWeapon(&proficiency, c.index, &off, &type)) << c.index;
        EXPECT_EQ(c.offHand, off) << c.index;
        EXPECT_EQ(c.type, type) << c.index;
    }
    uint32_t type = 0;
    // Index 0 is valid, but without a place for the off-hand result the call is refused.
    EXPECT_FALSE(ContentTraitWeapon(&proficiency, 0, nullptr, &type));
}

// An objective aims at a spawn or species list, or at one family or family
// group, by its target kind; an unknown kind or a missing part is refused.
TEST(ContentObjective, TheTargetFollowsTheKind) {
    // The definitions are left empty, as the target is checked by address alone.
    CSpawnDef spawnDef{};
    CFamilyDef familyDef{};
    CFamilyGroupDef groupDef{};
    ContentRef spawnRefs[] = {{&spawnDef.m_header, 0}};
    TPart<SpawnListRecord> spawns(u"SpawnList");
    spawns.part.m_Spawn = {spawnRefs, 1};
    TPart<SpeciesListRecord> species(u"SpeciesList");
    TPart<FamilyRecord> family(u"Family");
    family.part.m_Name = {&familyDef.m_header, 0};
    TPart<FamilyGroupRecord> group(u"FamilyGroup");
    group.part.m_Name = {&groupDef.m_header, 0};

    // The first two kinds yield a list and the last two a definition, with the other pointer null.
    // A list target is the address of the list inside the part, so the part must live as long as
    // the target. The species list is empty and is still a valid target.
    const struct {
        uint32_t kind;
        const void* part;
        const void* list;
        const IContentDef* def;
    } cases[] = {
        {0, &spawns.part, &spawns.part.m_Spawn, nullptr},
        {1, &species.part, &species.part.m_Species, nullptr},
        {2, &family.part, nullptr, &familyDef.m_header},
        {3, &group.part, nullptr, &groupDef.m_header},
    };
    for (const auto& c : cases) {
        // Later the same function is called with an escort objective. Both classes have a kind and
        // a part, and the target is worked out from those.
        CObjectiveTripwire tripwire{};
        tripwire.m_Type = c.kind;
        tripwire.m_TypePart = c.part;
        ContentObjectiveTarget target{};
        ASSERT_TRUE(ContentObjectiveTargetOf(&tripwire, &target)) << c.kind;
        EXPECT_EQ(c.kind, target.kind);
        EXPECT_EQ(c.list, target.list) << c.kind;
        EXPECT_EQ(c.def, target.def) << c.kind;
    }

    CLogLines log;
    // A kind past the last is reported by the name of the kind field. A missing part, or one whose
    // record names another kind, is reported as lacking its target.
    const struct {
        uint32_t kind;
        const void* part;
        const char* line;
    } refused[] = {{4, &spawns.part, "'m_type'"}, {2, &group.part, "lacks its target"},
                   {0, nullptr, "lacks its target"}};
    for (const auto& c : refused) {
        CObjectiveEscort escort{};
        escort.m_Type = c.kind;
        escort.m_TypePart = c.part;
        ContentObjectiveTarget target{};
        const size_t before = log.Count("Content: an objective");
        EXPECT_FALSE(ContentObjectiveTargetOf(&escort, &target)) << c.kind;
        EXPECT_TRUE(log.Has(c.line)) << c.kind;
        // Two rows share the text searched for above, so this count is what shows that each
        // refused call adds exactly one line.
        EXPECT_EQ(before + 1, log.Count("Content: an objective")) << c.kind;
    }
}

// The amount is stored unsigned and returned signed. Values up to INT64_MAX pass unchanged;
// 0x8000000000000000 and above would turn negative, so they are held at INT64_MAX and logged.
// Exactly INT64_MAX is still valid and leaves no line.
TEST(ContentGuildUpgrade, ABankBagsMaximumCoinsIsSigned) {
    CLogLines log;
    const struct {
        uint64_t stored;
        int64_t max;
        bool logged;
    } cases[] = {{0, 0, false}, {250000, 250000, false}, {0x7FFFFFFFFFFFFFFFull, INT64_MAX, false},
                 {0x8000000000000000ull, INT64_MAX, true}, {~0ull, INT64_MAX, true}};
    for (const auto& c : cases) {
        CGuildUpgradeBankBag bag{};
        bag.m_MaxCoins = c.stored;
        // The log is shared by all rows, so a new line is recognised by a growing count.
        const size_t before = log.Count("MAX_INT64");
        EXPECT_EQ(c.max, ContentBankBagMaxCoins(&bag)) << c.stored;
        EXPECT_EQ(c.logged, log.Count("MAX_INT64") > before) << c.stored;
    }
}
