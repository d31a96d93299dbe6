/*
 * Checks the configuration lookups against an empty context, against a small set of definitions
 * written in memory, and with wrong arguments. The fixture installs the empty context and captures
 * the log; tests that need content load it and install their own context over the first. Results
 * are compared together with the logged lines, since a fallback to a built-in value is otherwise
 * hard to tell from a value found in content.
 */
#include "Game/Content/CfgTable.h"

#include "Core/Platform/Common/Mem.h"
#include "Game/Content/ContentContext.h"
#include "Game/Content/ContentDefs.h"
#include "Game/Content/ContentLoader.h"
#include "Game/Content/ContentTestSupport.h"
#include "Tests/Support/FloatNear.h"
#include "Tests/Support/LogLines.h"

#include <gtest/gtest.h>

#include <string>

using namespace Content;
using TestSupport::CLogLines;

namespace {


// Starts each test with a context that finds nothing, so that the built-in values show until a
// test installs content.
class CfgTable : public ::testing::Test {
protected:
    CLogLines m_log;
    void SetUp() override {
        ContentContextSet(&m_empty);
    }
    void TearDown() override {
        // The context is a global pointer, so it is cleared before m_empty goes away with the
        // fixture.
        ContentContextSet(nullptr);
    }
    IContext m_empty;
};

// Each definition here drives one branch of the lookups: a plain override, a wrong value type, a
// negative, a zero, a direct definition and a reference to one.
CPool* LoadConfiguration() {
    ContentTest::CFileWriter file(u"Vlm.Common.Configuration");
    // 9 differs from the built-in 5 of key 130, so the test can tell which of the two was used.
    file.Def(u"ConfigurationDef", {{u"Name", u"Skill Point On Level Minimum Level"}, {u"Type", u"Integer"},
                                   {u"Value", u"9"}});
    // Key 99 asks for a Number, so this Integer has the right name but the wrong type.
    file.Def(u"ConfigurationDef", {{u"Name", u"Rally Health Percent"}, {u"Type", u"Integer"}, {u"Value", u"30"}});
    file.Def(u"ConfigurationDef", {{u"Name", u"Skillbar Slot Min Level Elite"}, {u"Type", u"Integer"},
                                   {u"Value", u"-4"}});
    // Key 110 asks for a Skill. This entry is found by name and then refused for the type of its
    // value.
    file.Def(u"ConfigurationDef", {{u"Name", u"Skill Fear"}, {u"Type", u"Integer"}, {u"Value", u"1"}});
    file.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"Condition Fear"}, {u"DataId", u"3"}});
    file.Def(u"ConfigurationDef", {{u"Name", u"Skillbar Slot Min Level Utility 1"}, {u"Type", u"Integer"},
                                   {u"Value", u"0"}});
    // The value is the full name of the skill defined above, which makes this the indirect case:
    // key 4 leads to the configuration, and that leads to the skill.
    file.Def(u"ConfigurationDef", {{u"Name", u"Cinematic Invulnerable Buff"}, {u"Type", u"Skill"},
                                   {u"Value", u"Vlm.Common.Configuration.Condition Fear"}});
    // The name of a key that asks for an item, given to a skill.
    file.Def(u"SkillDef", {{u"Type", u"Buff"}, {u"Name", u"Deleted Item Replacement"}, {u"DataId", u"4"}});
    const std::vector<uint8_t> bytes = file.Bytes();
    // Points into bytes, which therefore has to stay alive until ContentLoadFiles returns.
    const ContentFile one = {u"Vlm.Common.Configuration", static_cast<uint32_t>(bytes.size()), bytes.data()};
    return ContentLoadFiles(CONTENT_POOL_COMMON, nullptr, 1, &one, {0, nullptr});
}

TEST_F(CfgTable, DefaultsWithoutContent) {
    const ParamValue* value = CfgTableGetValue(130, CONTENT_TYPE_INTEGER);
    EXPECT_EQ(CONTENT_TYPE_INTEGER, value->type);
    EXPECT_EQ(5u, ContentVariantGetU32(value));
    const std::vector<std::string> lines = m_log.Lines();
    // Exactly one line is expected, so this has to come before the other lookups, each of which
    // may log its own.
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("2:CfgTable: Unable to find Vlm.Common.Configuration.Skill Point On Level Minimum Level or type "
              "mismatch, using default value.",
              lines[0]);

    EXPECT_FLOAT_NEAR(0.04f, ContentVariantGetFloat(CfgTableGetValue(16, CONTENT_TYPE_NUMBER)));
    EXPECT_EQ(15000u, ContentVariantGetTime(CfgTableGetValue(14, CONTENT_TYPE_TIME)));
    EXPECT_EQ(0u, ContentVariantGetTime(CfgTableGetValue(45, CONTENT_TYPE_TIME)));
    EXPECT_EQ(7u, ConfigGetInt(161));
    // 162 and 1 are the two ends of the table, and 163 and 0 lie just outside it. The names also
    // show that only "Vlm.Common." is added, the rest coming from the row.
    EXPECT_EQ(std::u16string(u"Vlm.Common.Configuration.TvT.Siege Suit Transform"), CfgTableGetName(162));
    EXPECT_EQ(std::u16string(u"Vlm.Common.AchievementCategory.Monthly Feats"), CfgTableGetName(1));
    EXPECT_EQ(nullptr, CfgTableGetName(163));
    EXPECT_EQ(nullptr, CfgTableGetName(0));
    // A key that names a definition has the Integer 0 as its value.
    const ParamValue* definitionKey = CfgTableGetValue(4, CONTENT_TYPE_SKILL);
    // The type differs from the Skill that was asked for, so a caller that needs a definition
    // should use CfgTableGetDef or CfgTableGetTargetDef.
    EXPECT_EQ(CONTENT_TYPE_INTEGER, definitionKey->type);
    EXPECT_EQ(0u, ContentVariantGetU32(definitionKey));
    // The first and the last key.
    uint32_t isConfiguration = 7;
    EXPECT_EQ(nullptr, CfgTableGetDef(1, 1 /* AchievementCategoryDef */, &isConfiguration));
    EXPECT_TRUE(m_log.Has("2:CfgTable: Unable to find Vlm.Common.AchievementCategory.Monthly Feats in content."));
    EXPECT_EQ(nullptr, CfgTableGetDef(162, 109 /* TransformationDef */, &isConfiguration));
    EXPECT_TRUE(m_log.Has("2:CfgTable: Unable to find Vlm.Common.Configuration.TvT.Siege Suit Transform in content."));
}

TEST_F(CfgTable, ContentValuesAndTypeMismatch) {
    // Declared in the test body so that it outlives all the lookups below, which reach it through
    // the global pointer.
    ContentTest::CPoolContext context(LoadConfiguration());
    ContentContextSet(&context);
    EXPECT_EQ(9u, ConfigGetInt(130));
    // A content value of 0 is taken over a default of 5.
    EXPECT_EQ(0u, ConfigGetInt(133));
    // Key 99 is a Number: an Integer definition of that name gives the default.
    EXPECT_FLOAT_NEAR(25.0f, ContentVariantGetFloat(CfgTableGetValue(99, CONTENT_TYPE_NUMBER)));
    EXPECT_TRUE(m_log.Has("CfgTable: Unable to find Vlm.Common.Configuration.Rally Health Percent"));
    // A negative value from the content falls back instead of stopping.
    m_log.Clear();
    // The content holds -4 for key 131, so the built-in 30 comes back.
    EXPECT_EQ(30u, ConfigGetInt(131));
    EXPECT_TRUE(m_log.Has("2:CfgTable: Vlm.Common.Configuration.Skillbar Slot Min Level Elite is negative"));
}

TEST_F(CfgTable, DefinitionsMissingOrMistypedAreNull) {
    // Starts at 7, neither of the two values the call writes, so that a flag left untouched would
    // show up in the checks.
    uint32_t isConfiguration = 7;
    // Runs while the empty context is still installed; the same key is asked again below once the
    // content is loaded.
    EXPECT_EQ(nullptr, CfgTableGetDef(18, CONTENT_TYPE_SKILL, &isConfiguration));
    EXPECT_TRUE(m_log.Has("2:CfgTable: Unable to find Vlm.Common.Configuration.Condition Fear in content."));
    EXPECT_TRUE(m_log.Has("2:CfgTable: Could not find specified content object."));

    ContentTest::CPoolContext context(LoadConfiguration());
    ContentContextSet(&context);
    // Key 18 names the SkillDef itself, so no configuration is involved and the flag is 0.
    const IContentDef* fear = CfgTableGetDef(18, CONTENT_TYPE_SKILL, &isConfiguration);
    ASSERT_NE(nullptr, fear);
    EXPECT_EQ(CONTENT_TYPE_SKILL, fear->GetContentType());
    EXPECT_EQ(0u, isConfiguration);
    // A ConfigurationDef holding an Integer where a Skill is asked for.
    m_log.Clear();
    EXPECT_EQ(nullptr, CfgTableGetDef(110, CONTENT_TYPE_SKILL, &isConfiguration));
    EXPECT_TRUE(m_log.Has("(configurationDef->GetType() == contentType)"));
    // A ConfigurationDef holding the asked type.
    const IContentDef* buff = CfgTableGetDef(4, CONTENT_TYPE_SKILL, &isConfiguration);
    ASSERT_NE(nullptr, buff);
    // CfgTableGetDef stops at the ConfigurationDef and doesn't follow it; the flag tells the
    // caller that one more step is needed.
    EXPECT_EQ(CONTENT_TYPE_CONFIGURATION, buff->GetContentType());
    EXPECT_EQ(1u, isConfiguration);
    // Compares pointers: the reference resolves to the very object that the direct lookup of key
    // 18 returned.
    EXPECT_EQ(fear, ContentVariantGetDef(ContentDefCast<CConfigurationDef>(buff)->GetValue(), CONTENT_TYPE_SKILL));
    // The target: the definition itself, or the one the configuration names.
    EXPECT_EQ(fear, CfgTableGetTargetDef(4, CONTENT_TYPE_SKILL));
    EXPECT_EQ(fear, CfgTableGetTargetDef(18, CONTENT_TYPE_SKILL));
    // A type mismatch stays null through the target lookup too, as there is no definition to
    // follow.
    EXPECT_EQ(nullptr, CfgTableGetTargetDef(110, CONTENT_TYPE_SKILL));
    // A definition of another type under the name is none.
    m_log.Clear();
    // The name exists but belongs to a SkillDef, while key 36 asks for an Item. That is logged in
    // the same words as a name that isn't there.
    EXPECT_EQ(nullptr, CfgTableGetDef(36, CONTENT_TYPE_ITEM, &isConfiguration));
    EXPECT_TRUE(m_log.Has("2:CfgTable: Unable to find Vlm.Common.Configuration.Deleted Item Replacement in content."));
}

// Needs no fixture or context, because the key checks stop the call before any content is
// searched.
TEST(CfgTableDeath, CallerMistakesStop) {
    // Key 99 is a Number and ConfigGetInt asks for an Integer. Content of the wrong type only
    // causes a fallback, but a caller asking for the wrong type is stopped.
    EXPECT_DEATH(ConfigGetInt(99), "configMapping.contentType == contentType");
    EXPECT_DEATH(CfgTableGetValue(0, CONTENT_TYPE_INTEGER), "configMapping.config == config");
}

}  // namespace
