/*
 * Checks the content name hash, the lookups from element and type names to type indices, and the
 * type records that the loader reads. The hash is compared with fixed values and with a second
 * implementation written in plain arithmetic. The name lookups are tried on good and near-miss
 * spellings, and the record test walks the top-level types 0 to 112. One further test looks at
 * when the tables are built; the others call the lookups directly.
 */
#include "Game/Content/ContentTypes.h"

#include "Game/Content/ContentPool.h"
#include "Game/Content/ContentTokens.h"
#include "Tests/Support/LogLines.h"
#include "Tests/Support/StartupCheck.h"

#include <gtest/gtest.h>

using namespace Content;

namespace {

// The hash written out from its definition, to check the built one against.
uint32_t ReferenceHash(const char16_t* s) {
    static const uint32_t T[16] = {0x92B9A528, 0x25D4FC88, 0xEDCBEFB8, 0x51063A80, 0x91341C61, 0x0261229D,
                                   0x726F48ED, 0xCE1C088C, 0x76253EB5, 0x31E3A0DE, 0xA2AAD215, 0xCA7D6D27,
                                   0xA5F98970, 0x0541C365, 0x3C14FF04, 0x5056AF4F};
    // The state is held in 64 bits and reduced modulo 2^32 explicitly, so the wrap-around is
    // spelled out. h needs no reduction, since it is only XORed with values already below 2^32.
    uint64_t b = 0xE2C15C9D, c = 0x2170A28A, h = 0x325D1EAE;
    for (; *s; ++s) {
        // A dot leaves all three state words untouched, which is why "a.b.c" hashes like "abc".
        if (*s == '.')
            continue;
        b = ((b * 8) ^ *s) % 0x100000000ull;
        c = (c + T[b % 16]) % 0x100000000ull;
        h = (h ^ ((c + b) % 0x100000000ull));
    }
    // A computed zero is replaced by the start value. An empty name reaches the same value without
    // this, because h still holds its seed.
    return h ? static_cast<uint32_t>(h) : 0x325D1EAEu;
}

TEST(ContentHash, DotsSkippedAndEmptyNeverZero) {
    EXPECT_EQ(0x34EA71C8u, ContentHashName(u"abc"));
    EXPECT_EQ(0x34EA71C8u, ContentHashName(u"a.b.c"));
    EXPECT_EQ(0x325D1EAEu, ContentHashName(u""));
    EXPECT_EQ(0u, ContentHashName(nullptr));
    // The last two names cover characters with high bits set and a name made only of a dot, which
    // must hash like the empty one.
    for (const char16_t* s : {u"abc", u"Vlm.Common.Configuration", u"Rally Health Percent", u"\xFFFF\x1234", u"."})
        EXPECT_EQ(ReferenceHash(s), ContentHashName(s)) << std::u16string(s).size();
}

TEST(ContentTypes, ElementNames) {
    // The "Def" suffix is required and case-sensitive, yet "itemDef" still finds 16, so the first
    // letter of the stem may differ in case. "Def" alone leaves an empty stem and gives 148.
    const struct {
        const wchar* name;
        uint32_t type;
    } cases[] = {
        {u"ItemDef", 16},      {u"Item", 148},          {u"IntegerDef", 116}, {u"FlagsDef", 115},
        {u"Def", 148},         {u"SkillDef", 31},       {u"VendorDef", 112},  {u"NoSuchThingDef", 148},
        {u"ConfigurationDef", 58}, {u"itemdef", 148},   {u"itemDef", 16},
        // 40 characters and more never reach the fixed buffer.
        {u"AVeryLongElementNameThatDoesNotFitAnyDef", 148},
        {u"AnElementNameLongerThanTheBufferForItsDef", 148},
        {u"AnElementNameLongerThanTheBufferForItsOwnDef", 148},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.type, ContentTypeFromElementName(c.name)) << std::u16string(c.name).size();
}

TEST(ContentTypes, ShortElementNameIsLoggedNotFatal) {
    TestSupport::CLogLines log;
    EXPECT_EQ(148u, ContentTypeFromElementName(u"De"));
    EXPECT_EQ(148u, ContentTypeFromElementName(u""));
    EXPECT_TRUE(log.Has("2:Content: Element name 'De' too short"));
}

TEST(ContentTypes, TypeTable) {
    EXPECT_EQ(182u, ContentTypeTableCount());
    ASSERT_NE(nullptr, ContentTypeTableFind(u"Map"));
    EXPECT_EQ(20u, ContentTypeTableFind(u"Map")->type);
    EXPECT_EQ(114u, ContentTypeTableFind(u"MapType")->type);
    // This table holds bare type names; the suffixed spelling belongs to
    // ContentTypeFromElementName.
    EXPECT_EQ(nullptr, ContentTypeTableFind(u"MapDef"));
    EXPECT_EQ(nullptr, ContentTypeTableFind(u"TextData"));
    EXPECT_EQ(nullptr, ContentTypeTableFind(u"map"));
    EXPECT_EQ(128u, ContentTypeTableFind(u"AnimationToneCode")->type);
    EXPECT_EQ(ContentHashName(u"TvtTeamId"), ContentTypeTableFind(u"TvtTeamId")->hash);
    // Each enumeration a value may hold has its own keywords; other names none.
    EXPECT_EQ(ContentGetTokenTable(253), ContentTypeTableFind(u"WeaponType")->valueTokenTable);
    EXPECT_EQ(ContentGetTokenTable(228), ContentTypeTableFind(u"GenderType")->valueTokenTable);
    // The entry itself must be found, because it is dereferenced; only its token table is null.
    EXPECT_EQ(nullptr, ContentTypeTableFind(u"Boolean")->valueTokenTable);
    EXPECT_EQ(nullptr, ContentTypeTableFind(u"DamageType")->valueTokenTable);
}

// The field specifications are checked and the type dictionary built before
// the client runs.
TEST(ContentTypesStartupDeathTest, CheckedAndBuiltAtStartUp) {
    // GoogleTest runs suites whose name ends in DeathTest ahead of the others.
    TestSupport::ExpectStartUpBuilds([] { return TestSupport::StartUpEntryWaits("Game.ContentTypes"); },
                                     [] {
                                         return TestSupport::StartUpEntryRan("Game.ContentTypes") &&
                                                ContentTypeTableCount() == 182u;
                                     });
}

TEST(ContentTypes, FieldSpecsInPlace) {
    EXPECT_TRUE(ContentCheckFieldSpecs());
    for (uint32_t i = 0; i < CONTENT_TYPES; ++i) {
        const TypeRecord* record = ContentGetFieldSpec(i);
        // A missing record has to stop the test here, as the checks below dereference it.
        ASSERT_NE(nullptr, record);
        EXPECT_EQ(i == CONTENT_TYPE_SKILL ? FIELD_SPEC_FLAG_TRACK_REF_SOURCES : 0u, record->flags) << i;
        EXPECT_GE(record->instanceSize, sizeof(IContentDef));
        // Every field lies inside the instance.
        for (uint32_t f = 0; f < record->fieldCount; ++f)
            EXPECT_LT(record->fields[f].offset, record->instanceSize) << i << " " << f;
    }
    // The upper bound is exclusive: 113 is the first value type and has no record.
    EXPECT_EQ(nullptr, ContentGetFieldSpec(CONTENT_TYPES));
    // Record names are not uniform: type 31 carries the bare name, type 58 the suffixed one.
    EXPECT_EQ(std::u16string(u"Skill"), ContentGetFieldSpec(31)->name);
    EXPECT_EQ(std::u16string(u"ConfigurationDef"), ContentGetFieldSpec(58)->name);
}

}  // namespace
